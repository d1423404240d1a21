// Writes the empty database at the latest layout that a fresh installation starts from. The key never
// comes on the command line, where every user of the machine sees it while the program runs:
//     kvd_makedb <arquivo>                     the school's key: $KORVANDILE_DB_PASSWORD, else the
//                                              settings'; with neither (a new installation) a key is
//                                              drawn at random and kept in the settings
//     kvd_makedb --senha-na-entrada <arquivo>  the key as the first line of standard input
//     kvd_makedb --original <arquivo>          the key the program ships with (the build's copy)
#include "platform/ui/Configuracao.h"
#include "schema/Esquema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString modo = args.value(0).startsWith(QStringLiteral("--")) ? args.takeFirst() : QString();
    if (args.size() != 1 ||
        !(modo.isEmpty() || modo == QStringLiteral("--senha-na-entrada") || modo == QStringLiteral("--original"))) {
        std::fprintf(stderr, "uso: kvd_makedb [--senha-na-entrada | --original] <arquivo>\n");
        return 2;
    }
    QString senha;
    if (modo == QStringLiteral("--original")) {
        senha = ui::Configuracao::senhaBancoOriginal();
    } else if (modo == QStringLiteral("--senha-na-entrada")) {
        senha = QTextStream(stdin).readLine();
        if (senha.isEmpty()) {
            std::fprintf(stderr, "kvd_makedb: nenhuma senha na entrada\n");
            return 2;
        }
    } else if (qEnvironmentVariableIsEmpty("KORVANDILE_DB_PASSWORD") &&
               ui::Configuracao::senhaBancoDaEscola().isEmpty()) {
        // The settings name no key of the school's own: a new installation's.
        senha = ui::Configuracao::criaSenhaBanco();
    } else {
        senha = ui::Configuracao::senhaBanco();
    }
    const QString destino = args.at(0);
    const QString provisorio = destino + QStringLiteral(".novo");
    QFile::remove(provisorio);
    try {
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
