// What the registration window does without needing a widget: the CPF check, the field
// validation, the save, delete and archive of a person, the yearly payment summary, the photo
// files, the fixed pick lists and browsing in name order.
#pragma once

#include "platform/dao/Recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace cadastro {

// The window's program-wide flags: "sim" while a stored person is being changed; "não" after a
// validation check failed.
extern QString modoalteracao;
extern QString resultadovalidacao;

QString mascaraCpf();           // "999 999 999-99"
QString mascaraCep();           // "99 999-999"
QString mascaraTelefone();      // "(999)999999999"
QString mascaraData(bool ano4); // "99/99/9999" or "99/99/99"

// ---- CPF ----

// True when the eleven characters carry the right modulus-11 check digits (a character that is
// not a digit counts as 0; a text that is not 11 characters long after trimming is refused).
bool CheckCPF(const QString &cpf);
// The eleven digit positions of a "999 999 999-99" box's text, joined.
QString juntaDigitosCPF(const QString &textoMascara);
// The payer's CPF checks of the save, on the joined digits: "" when it passes, else the message.
QString confereCpfResponsavel(const QString &digitos);

// ---- Field validation ----

struct EntradaValidacao {
    QString matricula, nome, cidadeNasc, turmaCargo, endereco, bairro, sangue;
    QString nomePai, nomeMae, tipoResp, nomeResp, cpfResp;
    int linhaSexo = 0;                 // the row each one-row list shows
    std::array<int, 3> linhaEstado{};  // birth, father, mother
    std::array<QString, 3> textoEstado; // the selected item's text, "" with no selection
    bool escolaPublica = false;
};

struct Falha {
    QString mensagem;
    QString foco;   // objectName of the control that gets the focus; "" keeps it where it is
};

struct SaidaValidacao {
    QList<Falha> falhas;           // in the order the boxes are shown
    bool valido = true;
    int selSexo = -1;              // row to select, -1 leaves the list
    std::array<int, 3> selEstado{-1, -1, -1};
    bool limpaResponsavel = false; // payer kind and name back to " "
    bool habilitaCpfResp = false;
};

SaidaValidacao validaCadastro(const EntradaValidacao &e);

// ---- Save, delete, archive ----

struct Documentos {
    QString matricula, identidade, cpf, ctps, pis, escolaridade, curso, titulo, zona, secao, obs,
        horario, disciplina1, disciplina2, disciplina3;
};

// A person's values in the form the save stores them (the window builds it from its boxes).
struct Pessoa {
    QString matricula, nome;   // the name trimmed, as every table stores it
    bool comTurma = false;   // new student: class columns written
    QString turma, curso, serie, turno;
    bool ativo = true;
    bool comCargo = false;
    QString cargo;
    QString sexo, estadoNasc, cidadeNasc, endereco, bairro, cidadeEnd, sangue, cep;
    QString nomeMae, estadoMae, nomePai, estadoPai, tel1, tel2, observacao;
    QString resppgt, cpfpgt, tiporesppgt, numeroDiario;
    QDate nascimento, admissao;
    QString turmaContagem;   // new student: the class whose headcount goes up
    Documentos doc;
};

// The documents row as the save forms it from the boxes' texts.
Documentos formaDocumentos(const QString &mat, const QString &rg, const QString &cpf, const QString &ctps,
                           const QString &pis, const QString &escolaridade, const QString &curso,
                           const QString &titulo, const QString &zona, const QString &secao, const QString &obs,
                           const QString &horario, const QString &d1, const QString &d2, const QString &d3);

// Writes the person, the documents row, the month rows and (new student) the headcount in one
// transaction. False when a change finds the person no longer stored (nothing written). Storage
// errors are raised after everything was rolled back; a new person whose number is already stored
// raises 3022.
bool gravaPessoa(const Pessoa &p, bool alteracao);

// Deletes the person's rows (people, month tables, documents; for a student one place of the
// class (the stored class), grades and payments) in one transaction. False when the person is
// not stored. Nobody else's rows are touched, however few people are left.
bool excluiPessoa(const QString &matricula);

// Moves the stored row of the person into the archive, lowers a student's class headcount and
// removes the person from `pessoal`, in one transaction. False when the person is not stored.
bool arquivaPessoa(const QString &matricula);

// ---- Yearly payment summary ----

struct MesPago {
    QString valor = QStringLiteral("0,00");
    QString data = QStringLiteral(" ");
    QString local = QStringLiteral(" ");
};

struct ResumoAno {
    std::array<MesPago, 12> meses;
    QString mensagem;
};

// The months and the count message for one student and year; `hoje` decides the admission rule,
// `formatoData` is the short-date form the payment dates are shown in.
ResumoAno resumoPagamentos(const QString &matricula, int ano, const QDate &admissao, const QDate &hoje,
                           const QString &formatoData = QStringLiteral("dd/MM/yyyy"));

// ---- Photo ----

struct Foto {
    QString caminho;      // "" when none
    QString tipo = QStringLiteral(" ");   // "BMP", "JPG" or " "
    QString arquivo;      // number & ".bmp" / ".JPG"
    bool naPastaFotos = false;
};

// Looks for the person's picture: program folder .BMP, .JPG, then FOTOS .JPG, .BMP, names without case.
Foto achaFoto(const QString &pastaPrograma, const QString &numero);
// True for a registration number: "A" or "F", four digits, "-", five digits.
bool numeroValido(const QString &numero);
// Stores a chosen .jpg/.bmp picture in FOTOS as the person's photo, once it reads as a picture: one
// larger than 1024 pixels on its longer side is stored scaled down to that, in the format its name
// gives; "" when done, else the reason (naming the file when it is no picture or too large to read).
QString guardaFoto(const QString &pastaPrograma, const QString &numero, const QString &origem);
// Removes the person's photo file of that type from FOTOS (never outside it).
void removeFoto(const QString &pastaPrograma, const QString &numero, const QString &tipo);

// ---- Fixed lists ----

QStringList estados();          // " " and the 27 codes, "TO" last so that stored rows keep their place
QStringList sexos();            // " ", "M", "F"
QStringList cidades();          // 84 items, " " first
QStringList escolaridades();    // " ", "FUNDAMENTAL", "MÉDIO", "SUPERIOR"
QStringList tiposSangue();      // 10 items, " " first
QStringList horarios();         // "", "MANHÃ", ... "NOITE"
QStringList tiposResponsavel(); // "Pai", "Mãe", "Aluno", "Outro", " "

// ---- Browsing ----

// Puts `rs` (the people recordset) on the person before or after the one shown, in name order,
// wrapping at the ends and stepping over the shown person when the first move lands on it.
// False when the shown name has no row (nothing moves).
bool vizinhoPorNome(dao::Recordset &rs, const QString &nome, const QString &matricula, bool proximo);

} // namespace cadastro
