// The report control: the settings of one report run (selection, formula list, preview title,
// template, destination) and the run itself. The main window has one for its launchers, and a
// window that prints reports of its own has its own. Every run starts from cleared settings.
//
//     auto &c = controle;
//     c.limpa();
//     c.setSelecao(u"{pessoal.turma}>= ?1and {pessoal.turma}<=?1", {turma});
//     c.setJanela(&Form<frmrelatório>());          // the preview fills that window
//     c.setModelo(u"relação2.rpt");
//     c.executa();                                 // raises ErroRelatorio with its number
#pragma once

#include "Formula.h"
#include "Modelo.h"
#include "Motor.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include <QWidget>

namespace report {

class Visualizacao;

class Controle {
public:
    enum Destino { Tela = 0, Impressora = 1, ArquivoPdf = 2 };

    // What a run was asked for, with the bound values written into the formulas' text.
    struct Pedido {
        QString modelo;
        QString selecao;
        QStringList formulas;
        QString legenda;   // the caption of the window that holds the preview
        QString titulo;    // the preview title
        Destino destino = Tela;
    };

    Controle();
    ~Controle();
    Controle(const Controle &) = delete;
    Controle &operator=(const Controle &) = delete;

    // Back to no selection (every row), no formulas, no title, no template, the preview.
    void limpa();

    // The record-selection formula; " " or "" takes every row. ?N in it stands for valores[N-1].
    void setSelecao(const QString &formula, const QList<dao::Variant> &valores = {});
    // Item `indice` of the formula list, "nome=valor", with ?N as for the selection.
    void setFormula(int indice, const QString &item, const QList<dao::Variant> &valores = {});
    void setTitulo(const QString &titulo);
    // The template's file name ("capaboleto.rpt").
    void setModelo(const QString &nome);
    void setDestino(Destino d) { destino_ = d; }
    void setArquivoPdf(const QString &caminho) { arquivoPdf_ = caminho; }
    // The window the preview fills.
    void setJanela(QWidget *janela) { janela_ = janela; }

    // Runs the report. To the preview: the pages are drawn into the preview inside the window;
    // to the printer: onto ui::Printer::padrao(); to a PDF file. Raises ErroRelatorio:
    // errModeloAusente, errModeloInvalido, errFormula, errBanco, errSemImpressora.
    void executa();

    // Closes the preview of the last run, if it is still open.
    void fechaVisualizacao();
    Visualizacao *visualizacao() const;

    // Every run's request, oldest first (for tests of the launchers).
    static QList<Pedido> &pedidos();

    // The full path of the template file: the program folder's own copy first, then the installed
    // one; "" when neither exists.
    static QString arquivoModelo(const QString &nome);

    // Whether the names a template or formula uses exist; unset, in the open database.
    static Modelo::VerificaNome &verificaNome();
    // The file of a picture; by default "foto" looks in the program folder's FOTOS and "arquivo"
    // takes the value as a path.
    static Motor::AchaFigura &achaFigura();
    // Values of `empresa` fields, by lower-case name, that win over the school record's (the
    // school's identity kept in the installation's settings); unset, the record's own.
    static std::function<QHash<QString, dao::Variant>()> &empresaFixa();
    // Whether a printer is installed (tests put their own answer).
    static std::function<bool()> &haImpressora();

private:
    Motor preparaMotor(Modelo &modelo) const;

    QString selecao_;
    QList<dao::Variant> valoresSelecao_;
    QList<QString> formulas_;
    QList<QList<dao::Variant>> valoresFormulas_;
    QString titulo_, modelo_, arquivoPdf_;
    Destino destino_ = Tela;
    QPointer<QWidget> janela_;
    QPointer<Visualizacao> visualizacao_;
};

} // namespace report
