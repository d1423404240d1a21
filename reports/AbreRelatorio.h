// What every report launcher shares: the report control of the main window, the school-record
// guard, the error traps and the common launch sequence that shows a preview in frmrelatório.
//
//     Lancamento l;
//     l.legenda = "Korvandile - Relatórios - Relação Geral";
//     l.modelo = "relação2.rpt";
//     LancaRelatorio(l);
#pragma once

#include "platform/dao/Variant.h"
#include "platform/report/Controle.h"
#include "platform/ui/ImpressaoDireta.h"

#include <QList>
#include <QString>
#include <functional>

// The main window's report control, shared by its launchers.
report::Controle &CrystalReport1();

// How a launcher words a trapped error. The message is `antes`, the number (with a blank in the
// place of its sign when `branco`), then `depois`. With `semImpressora` set, error 20526 shows that
// text instead.
struct ArmadilhaErro {
    QString semImpressora;
    QString antes;
    bool branco = true;
    QString depois;
    int icone = 0;
    // With it, error 20510 (the database failed during the run) shows the number followed by this
    // text instead of `depois`, with the critical and information icons.
    QString falhaBanco;

    // "Não há uma impressora instalada." / "Número " ... " - Informe este número ao suporte. "
    static ArmadilhaErro comum();
    QString mensagem(int numero) const;
    // The same words for a printout drawn straight on the printer (ui::ImprimeDireto) named
    // `titulo`, and the program's words for a printer that cannot start the document.
    ui::FalhaImpressao falhaImpressao(const QString &titulo) const;
};

// One item of the formula list: "nome=valor" with ?N for the bound values.
struct ItemLista {
    QString item;
    QList<dao::Variant> valores;
};

struct Lancamento {
    bool guardaEmpresa = true;              // the school-record guard first
    std::function<bool()> passos;           // the launcher's own steps; false ends it
    QString selecao = QStringLiteral(" ");  // every row unless the launcher selects
    QList<dao::Variant> valoresSelecao;
    QList<ItemLista> formulas;
    QString legenda;                        // the report window's caption, whole
    QString titulo;                         // the preview title, whole ("" = the caption)
    QString modelo;                         // the template's file name
    ArmadilhaErro armadilha = ArmadilhaErro::comum();
};

// The school-record guard: with no row in the school record, "Favor fazer a Configuraração do
// estabelecimento.", AbreBanco, the school-settings window modally, and true (the launcher ends).
bool GuardaEmpresa();

// Runs the launch sequence on `controle` (cleared first: nothing of an earlier report carries
// over): guard, own steps, settings, the run into frmrelatório, and the window shown modally.
// A trapped error shows its message and ends the launcher without the report window.
void LancaRelatorio(const Lancamento &l, report::Controle &controle = CrystalReport1());

// The period prompt frmduasdatas, modal: true when the operator accepted a period, which is then in
// g.datainicial and g.datafinal.
bool PedePeriodo();

// Runs `passos` under the trap: an error shows its message; false when one was trapped.
bool ComArmadilha(const ArmadilhaErro &a, const std::function<void()> &passos);

// The completion-date prompt frmumadata, modally; true when a date was given (the grade window's
// completion-date box then holds it), false when the operator cancelled.
bool PedeDataConclusao();

// What the reports reach of other modules, set by them at start.
struct GanchosRelatorio {
    // Shows the school-settings window modally.
    static std::function<void()> &empresa();
    // The grade window's enrolment-date box (read) and completion-date box (written), for the
    // completion-date prompt; unset while the grade window does not offer them.
    static std::function<QString()> &dataMatricula();
    static std::function<void(const QString &)> &dataConclusao();
};
