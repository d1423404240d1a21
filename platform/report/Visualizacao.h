// The preview of a report run: its pages in a QPrintPreviewWidget under a toolbar (pages, zoom,
// print, save as PDF). It fills the window it is put in.
#pragma once

#include "Modelo.h"
#include "Motor.h"

#include <QDate>
#include <QPrinter>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QPrintPreviewWidget;
class QToolBar;

namespace ui {
class Printer;
}

namespace report {

class ErroRelatorio;

class Visualizacao : public QWidget {
    Q_OBJECT
public:
    Visualizacao(std::shared_ptr<Motor> motor, const Modelo &modelo, const QString &titulo, const QDate &hoje,
                 QWidget *pai);
    ~Visualizacao() override;

    // Draws the pages now; raises the run's ErroRelatorio if drawing failed.
    void gera();

    QPrintPreviewWidget *previa() const { return previa_; }
    int paginas() const;
    QString titulo() const;

    // The toolbar's print and save buttons. Printing goes the way of the printouts drawn straight on
    // the printer (ui::ImprimeDireto): a printer that cannot start gets their message and the same
    // pages offered as a PDF.
    void imprime();
    void salvaPdf(const QString &arquivo);

    // Sets the page, paper and margins of the template on a printer.
    static void aplicaPagina(QPrinter &printer, const Modelo &modelo);

private slots:
    void desenhaEm(QPrinter *printer);
    void atualizaPagina();

private:
    void desenhaNaImpressora(QPrinter &printer);
    // The run onto one of the program's printers (the system's, or the PDF offered in its place).
    void imprimeEm(ui::Printer &p);

    std::shared_ptr<Motor> motor_;
    Modelo modelo_;
    QDate hoje_;
    QPrinter printer_;
    QToolBar *barra_ = nullptr;
    QPrintPreviewWidget *previa_ = nullptr;
    QLabel *pagina_ = nullptr, *titulo_ = nullptr;
    std::unique_ptr<ErroRelatorio> erro_;
};

} // namespace report
