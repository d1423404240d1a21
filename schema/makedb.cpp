// Writes the empty database at the latest layout that a fresh installation starts from.
//     kvd_makedb <path of escola.mdb> [password]
// The password defaults to the program's database password setting.
#include "platform/ui/Configuracao.h"
#include "schema/Esquema.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: kvd_makedb <arquivo> [senha]\n");
        return 2;
    }
    const QString destino = args.at(1);
    const QString provisorio = destino + QStringLiteral(".novo");
    QFile::remove(provisorio);
    try {
        const QString senha = args.size() > 2 ? args.at(2) : ui::Configuracao::senhaBanco();
        schema::criaBancoVazio(provisorio, senha);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kvd_makedb: %s\n", e.what());
        QFile::remove(provisorio);
        return 1;
    }
    QFile::remove(destino);
    if (!QFile::rename(provisorio, destino)) {
        std::fprintf(stderr, "kvd_makedb: não foi possível gravar %s\n", qPrintable(destino));
        return 1;
    }
    return 0;
}
