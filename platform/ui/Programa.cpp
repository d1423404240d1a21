/*
 * Keeps the program's title in one static string that Programa reads and replaces, and turns off
 * core files and debugger access for the process.
 */
#include "Programa.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace ui {

namespace {
// A function-local static, so the title is set up on first use whatever order static objects start
// in.
QString &tituloAtual()
{
    static QString t = QStringLiteral("KORVANDILE / 2017");
    return t;
}
} // namespace

QString Programa::titulo() { return tituloAtual(); }

void Programa::defineTitulo(const QString &titulo) { tituloAtual() = titulo; }

void Programa::semDespejoDeMemoria()
{
    // Lowering them never fails.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit nenhum{0, 0};
    setrlimit(RLIMIT_CORE, &nenhum);
}

} // namespace ui
