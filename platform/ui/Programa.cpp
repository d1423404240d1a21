#include "Programa.h"

namespace ui {

namespace {
QString &tituloAtual()
{
    static QString t = QStringLiteral("KORVANDILE / 2017");
    return t;
}
} // namespace

QString Programa::titulo() { return tituloAtual(); }

void Programa::defineTitulo(const QString &titulo) { tituloAtual() = titulo; }

} // namespace ui
