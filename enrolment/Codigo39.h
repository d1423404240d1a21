// Code 39 bar codes of registration numbers: the encoder, one label drawn on the printer, and the
// label sheets that place 30 labels a page, three to a row and ten rows deep.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ui {
class Printer;
}

namespace etiquetas {

// Where the next label goes, besides the column, row and width factor of the program-wide
// variables colunaetiqueta, linhaetiqueta and larguraetiqueta. Kept here, not in a variable other
// windows use, so that no other window can move a label.
struct Grade {
    double barrax = 0;           // x of the next module, in the label scale
    double barray = 0;           // top of the bars of the current row
    int alturabarra = 0;
    bool novaLinha = true;       // the next label begins a new row
    QString codigobarras;        // module string of the last encoding
};
Grade &grade();

// The module string ("1" bar, "0" space, a narrow element one module) of `texto` between the start
// and stop characters, one narrow space between characters, no check character. Letters are
// taken in either case. Empty for 18 or more characters and for a character Code 39 cannot encode
// ("*" included). A result that is not empty also goes into grade().codigobarras.
QString GeraCodigo39(const QString &texto);

// Draws `modulos` at the next label position, each bar one solid rectangle its modules wide, and
// moves the position on.
void ImprimeEtiquetaBarras(ui::Printer &p, const QString &modulos);

enum class Folha { Turma, Todas };

// The text column of the number under a label of `coluna`.
int colunaTexto(Folha folha, int coluna);

// The people a sheet walks, one row at a time: `inicio` starts the walk again before the first
// row, `proxima` steps to the next row (false past the last), `matricula` reads the number of the
// row it stands on, or nothing when the row is not the sheet's.
struct Pessoas {
    std::function<void()> inicio;
    std::function<bool()> proxima;
    std::function<std::optional<QString>()> matricula;
};

// Prints one label per person, in the order walked, from column 1 of row 1, as one document, on the
// one print path of the direct printouts. A database error reading a row shows its message and the
// sheet goes on with the next; one in the walk itself ends the sheet with the labels drawn so far; a
// printer error drops the document. Returns false when it stopped with a message.
bool ImprimeFolha(ui::Printer &p, const Pessoas &pessoas, Folha folha);
bool ImprimeFolha(ui::Printer &p, const QStringList &matriculas, Folha folha);

// The numbers of the people table in registration-number order: every one, or those of a class.
QStringList matriculasDeTodos();
QStringList matriculasDaTurma(const QString &turma);

// The main window's sheets: everyone, and one class chosen in the class chooser.
void ImprimeTodasEtiquetas();
void ImprimeEtiquetasDaTurma();
// The registration window's single label of the person it shows, where the last sheet left the grid.
void ImprimeUmaEtiqueta(const QString &matricula);

} // namespace etiquetas
