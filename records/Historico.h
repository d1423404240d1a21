// What the transcript window does without a widget: the student list, the years of one student
// and the values of each tab, the certificate sentence and its write, the back page, deleting
// years and the course-completion declaration.
#pragma once

#include "core/ListaPessoas.h"
#include "platform/dao/Variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace dao {
class Recordset;
}
namespace ui {
class Printer;
}
class QTextDocument;

// Puts `texto` with its accented letters made plain into g.textosemacento.
void RetiraAcentos(const QString &texto);

namespace historico {

constexpr int nAbas = 10;
constexpr int nMaterias = 18;

// The registration number an item ends with (its last 11 characters).
QString matriculaDoItem(const QString &item);
// The name part of an item: its first 50 characters, trimmed.
QString nomeDoItem(const QString &item);

// The list of every student's year in g.rshistorico, in key order (students only), each item the
// name padded to 50 characters, one blank and the registration number (a row without a name is
// still listed: blanks where the name would be); the recordset is left on "Primarykey".
ListaDePessoas listaAlunos();
// The same list read a piece at a time (a hundred thousand students have about a million years).
LeitorPessoas leitorAlunos();
// Whether some transcript row's key begins with `matricula`: the first key from it on, as a Seek ">="
// on "Primarykey" finds it, does. Reads the key from an index alone; g.rshistorico stays where it was.
bool haMatricula(const QString &matricula);

// The leading number of a text ("80", " 12,5h" -> 12.5; none -> 0), "," or "." as the point.
double numeroInicial(const QString &texto);
// A number as the program writes it: no grouping, "," as the point.
QString numeroTexto(double v);

struct Materia {
    bool preenche = false;   // a workload: the row is shown
    bool mostra = false;     // shown (row 1 with no subject stays hidden)
    QString materia;         // the whole stored name
    QString media, carga;
};

// The values one transcript row puts on its tab.
struct Ano {
    QString matricula;       // the row's key
    int ano = 0;
    QString nome;
    QString serie, curso, pai, mae, cidadeNasc, estadoNasc, cidade, estado, firma;
    QString nascimento;      // dd/MM/yyyy, "" when none
    QString conclusao;       // completion date, "" when no row 1 to 3 is shown
    QString total = QStringLiteral(" ");
    std::array<Materia, nMaterias> materias;
};
// Reads the current row of `rs` (a Null or missing field is blank).
Ano leAno(const dao::Recordset &rs, int ano);

// The years of one student from today's year - 10 to + 2, ascending.
struct Sondagem {
    enum Tipo { Ausente, Invalida, Achado };
    int ano = 0;
    Tipo tipo = Ausente;
    Ano dados;
};
// Probes every year with Seek on "Primarykey" of g.rshistorico; stops after an Invalida.
QList<Sondagem> sondaAnos(const QString &matricula);

// The certificate sentence in its four parts. The student is named by the list's item, or by the
// transcript row's `nome` when the list is empty (a search by registration number).
struct DadosCertificado {
    QString item, pai, mae, cidadeNasc, estadoNasc, nascimento, anoFinal, serieFinal, nome;
};
QStringList partesCertificado(const DadosCertificado &d);

enum class Gravacao { NaoAchado, Invalida, Gravado };
// Stores the four parts (cut to 100 characters) in the row `chave`, in one transaction.
Gravacao gravaCertificado(const QString &chave, const QStringList &partes);

// Month names of the date line.
QString mesExtenso(int mes);
// "<cidade>, 5 de setembro de 2024".
QString linhaData(const QString &cidade, const QDate &d);

// What the back page prints of one tab.
struct AnoVerso {
    QString serie, firma, ano, total, cidade;
    struct Linha {
        int slot;
        QString materia, media, carga;
    };
    QList<Linha> linhas;
};
// Draws the back page and ends the print job.
void imprimeVerso(ui::Printer &p, const QList<AnoVerso> &anos, const QString &obs, const QDate &hoje);

// Deletes the rows `matricula` + each caption, asking `confirma` before each. Stops at the first
// false answer; a failed delete throws (dao::DaoError) with the rows deleted before it gone.
// TabelaVazia: the table held no row to begin with.
enum class Exclusao { TabelaVazia, Parou, Concluida };
Exclusao excluiAnos(const QString &matricula, const QStringList &legendas, const std::function<bool()> &confirma);

// The course-completion declaration.
struct DadosDeclaracao {
    QString escola, razaoSocial, cidadeEscola;
    QString nome, matricula, curso, serie, ano, conclusao, cidade;
    QDate hoje;
};
// Its paragraphs, top to bottom: the school's trade name, its legal name where that is another
// name, the school's city, the title, the body, the date and the signatures.
QStringList textoDeclaracao(const DadosDeclaracao &d);
// The file's name: "declaração-<registration>-<year>.odt", with anything but letters, digits and
// "-" in those two made "_" so that it stays a plain name.
QString nomeArquivoDeclaracao(const QString &matricula, const QString &ano);
// Writes the declaration into the user's documents folder (readable by the user alone) and opens
// it, or says where it lies when nothing opens it; the file's full path, or "" when the file there
// was not to be replaced (office::gravaOdt, which says why).
QString escreveDeclaracao(const DadosDeclaracao &d);

} // namespace historico
