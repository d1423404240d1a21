// Where a Printer's drawing goes: a real printer, a PDF file, or a recording for tests.
#pragma once

#include "PrinterOp.h"

#include <QString>

class QPaintDevice;
class QPainter;

namespace ui {

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;

    // The device whose resolution and printable page the coordinates map onto (valid before
    // the document is opened: text is measured before anything is drawn).
    virtual QPaintDevice *dispositivo() = 0;
    // Opens a document; returns the painter to draw with, or nullptr when nothing is painted.
    virtual QPainter *abre() = 0;
    virtual void novaPagina() = 0;
    // Ends the document (a real printer then prints it).
    virtual void fecha() = 0;
    // Drops the open document: nothing of it is printed.
    virtual void aborta() { fecha(); }
    // Every operation, before it is drawn.
    virtual void registra(const PrinterOp &op) {}

    // The printout's name, given before its document opens: the job's title in the printer's queue,
    // the title a PDF carries.
    void defineTitulo(const QString &titulo) { titulo_ = titulo; }
    const QString &titulo() const { return titulo_; }

private:
    QString titulo_;
};

} // namespace ui
