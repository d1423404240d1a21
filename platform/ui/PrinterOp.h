// One drawing operation on the printer, as the recording backend keeps it for tests.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>

namespace ui {

struct PrinterOp {
    enum Tipo { Texto, Linha, Caixa, CaixaCheia, Imagem, Janela, NovaPagina, FimDocumento, DocumentoAbortado };

    Tipo tipo = Texto;
    int pagina = 1;              // page of the document it landed on (1 = first)
    // Coordinates in the program's units (ScaleMode / Scale in force): text and pictures give
    // their top-left corner in x1,y1 (pictures also their bottom-right in x2,y2); lines and
    // boxes their two corners.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString texto;
    QString fonte;
    double tamanho = 0;
    bool negrito = false, italico = false, sublinhado = false;
    QColor cor;
    int largura = 1;             // DrawWidth, in device pixels
    QSize tamanhoImagem;         // pictures and windows: their size in pixels
};

} // namespace ui
