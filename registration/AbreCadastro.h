// How the registration window is reached from the main window, and the windows of later work
// that it hands a person to (each a hook that does nothing until that window is there).
#pragma once

#include <QPixmap>
#include <QDate>
#include <QString>
#include <functional>

struct GanchosCadastro {
    // The enrolment dialog, shown modally for the next person ("Continuar Matriculando ?").
    static std::function<void()> &matricula();
    // The registration-number lookup window, modal, in its lookup mode.
    static std::function<void()> &localizaMatricula();
    // The person finder by name, modal.
    static std::function<void()> &localizaNome();
    // The class chooser in class-change mode, modal.
    static std::function<void()> &trocaTurma();
    // The grade window for this student: the person pick-list item and the registration number.
    static std::function<void(const QString &item, const QString &matricula)> &notas();
    // The student card and the bar-code label of the person shown.
    static std::function<void()> &carteira();
    static std::function<void()> &etiqueta();
    // Shows the main window again (modeless) when the registration window closes.
    static std::function<void()> &principal();
    // The photo window, modal ("Fotografar", a button nothing enables).
    static std::function<void()> &fotografar();
    // The school-settings window, modal, for a card asked for before the school is configured.
    static std::function<void()> &empresa();
    // The file chooser of "&Localizar Foto": the chosen picture's path, "" when cancelled.
    static std::function<QString()> &escolheFoto();
};

// The main window's "&Pesquisar" (menu) and toolbar "Pesquisar": opens the registration window
// on the first person in name order for browsing. The toolbar shows it modally and afterwards
// tidies the buttons of the reloaded window.
void AbreCadastroPesquisa(bool barraDeFerramentas);

// The class boxes of the registration window, as the class chooser reads and fills them (touching
// the window loads it).
struct TurmaNoCadastro {
    QString turma;       // the class (of a student) shown, trimmed
    QString serie;       // the grade shown beside it, trimmed
    QString nome;        // the person's name, trimmed
    QString matricula;   // the registration number, trimmed
};
TurmaNoCadastro LeTurmaDoCadastro();
// Enrolment: the chosen class, its course and shift go into the new person's boxes and the
// documents frame opens.
void MatriculaNaTurma(const QString &turma, const QString &curso, const QString &turno);
// Class change: the class, course, shift and grade the person's row now holds.
void MostraTrocaDeTurma(const QString &turma, const QString &curso, const QString &turno, const QString &serie);
// Shows the person of the current row of the people recordset in the registration window (loading
// it when it is not loaded), as the registration-number lookup hands a found person over.
void MostraPessoaAtualNoCadastro();

// The enrolment's steps on the registration window (touching it loads it, hidden).
// Every box emptied for the next person (the number search and the enrolment checks clear it).
void LimpaCadastroParaNovo();
// The window set up for the new person under `matricula`, a student's course and grade beside the
// class the chooser wrote, and shown modeless.
void AbreNovoCadastro(const QString &matricula, const QString &curso = {}, const QString &serie = {});
// The photo of the number shown, looked up again in the photo files. A photo file that does not
// decode as a picture raises ui::ErroNumerado errImagemInvalida (the box is left empty).
constexpr int errImagemInvalida = 50003;
void RecarregaFotoDoCadastro();
// What the registration window shows of the person, as the card and the label read it.
struct PessoaNoCadastro {
    QString nome, matricula, turmacargo, complemento1, complemento2;
    QString rg, sangue, nascimento, cpf, naturalidade, admissao, pai, mae;
};
PessoaNoCadastro LePessoaDoCadastro();
// The photo the registration window shows (null when none).
QPixmap FotoDoCadastro();

// A student brought in from a class list, with what the list gives; the rest of the record blank.
struct AlunoImportado {
    QString matricula, nome, turma, curso, serie, turno, cidadeEnd;
    QDate nascimento, admissao;
};
// Saves the new student as the registration window's save does (documents row, month rows, one
// place in the class), inside the caller's transaction when there is one; raises storage errors.
void GravaAlunoImportado(const AlunoImportado &a);
