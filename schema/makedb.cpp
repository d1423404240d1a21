// Writes the empty database at the latest layout that a fresh installation starts from. The key never
// comes on the command line, where every user of the machine sees it while the program runs:
//     kvd_makedb <arquivo>                     the school's key: $KORVANDILE_DB_PASSWORD, else the
//                                              settings'; with neither (a new installation; the key
//                                              the program ships with in the settings is none) a key
//                                              is drawn at random and kept in the settings, and a
//                                              master password where the settings name none
//     kvd_makedb --senha-na-entrada <arquivo>  the key as the first line of standard input
//     kvd_makedb --original <arquivo>          the empty database the program ships, under the key it
//                                              ships with (the build's copy; never a school's file, never
//                                              in the program folder)
// A file already in the place is a school: it is left as it is unless --substituir is given as well.
// A school made for the program folder (not --original) prints what its office needs to know.
#include "platform/ui/Configuracao.h"
#include "platform/ui/Programa.h"
#include "schema/Esquema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <exception>

namespace {

void escreve(std::FILE *saida, const QString &texto) { std::fputs(texto.toUtf8().constData(), saida); }

// How the office gets in the first time, and where the key lies without which neither the file nor
// any backup of it opens on another computer, and that the key the program ships with, named in the
// settings, was put aside (`tirouDistribuida`). Neither the key nor the master password is shown.
void avisaEscolaNova(const QString &arquivo, bool dizOndeEstao, bool tirouDistribuida)
{
    QString aviso = QStringLiteral("Banco de dados da escola criado em:\n  %1\n"
                                   "Código de primeiro acesso: %2\n"
                                   "  (o botão \"Abrir\" o pede enquanto nenhum operador estiver cadastrado)\n")
                        .arg(QFileInfo(arquivo).absoluteFilePath(), ui::Configuracao::codigoPrimeiroAcesso());
    if (tirouDistribuida) aviso += ui::Configuracao::avisoDaChaveDistribuidaTirada() + u'\n';
    // The settings' key, or the environment's with the master password kept for it: where they lie.
    aviso += dizOndeEstao ? ui::Configuracao::ondeEstaoOsSegredos()
                                 : QStringLiteral("O banco está sob a chave dada, que não fica nas configurações: o "
                                                  "banco e os\nbackups só abrem, aqui ou em outro computador, com "
                                                  "essa chave.\n");
    escreve(stdout, aviso);
}

// Makes the school's file as the arguments `args` say: the exit code.
int criaEscola(QStringList args)
{
    QString modo;
    bool substitui = false;
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString opcao = args.takeFirst();
        if (opcao == QStringLiteral("--substituir")) {
            substitui = true;
        } else if (modo.isEmpty() &&
                   (opcao == QStringLiteral("--senha-na-entrada") || opcao == QStringLiteral("--original"))) {
            modo = opcao;
        } else {
            args.clear();
            break;
        }
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "uso: kvd_makedb [--substituir] [--senha-na-entrada | --original] <arquivo>\n");
        return 2;
    }
    const QString destino = args.at(0);
    if (!substitui && (QFileInfo::exists(destino) || QFileInfo(destino).isSymLink())) {
        escreve(stderr, QStringLiteral("kvd_makedb: %1 já existe e ficou como estava; para trocá-lo por um banco "
                                       "vazio, dê também --substituir\n")
                            .arg(destino));
        return 1;
    }
    QString senha;
    bool dizOndeEstao = false, tirouDistribuida = false;
    if (modo == QStringLiteral("--senha-na-entrada")) {
        senha = QTextStream(stdin).readLine();
        if (senha.isEmpty()) {
            std::fprintf(stderr, "kvd_makedb: nenhuma senha na entrada\n");
            return 2;
        }
    } else if (modo.isEmpty()) {
        // Settings that cannot be read may hold the school's key: nothing is drawn over them.
        if (const QString porque = ui::Configuracao::erroDeLeitura(); !porque.isEmpty()) {
            escreve(stderr, QStringLiteral("kvd_makedb: %1; nenhum banco foi criado\n").arg(porque));
            return 1;
        }
        // The key the program ships with is no key of a school's own: given in the environment, it makes
        // no school (--original is the build's copy under it).
        if (qEnvironmentVariable("KORVANDILE_DB_PASSWORD") == ui::Configuracao::senhaBancoOriginal()) {
            escreve(stderr, QStringLiteral("kvd_makedb: a chave dada em KORVANDILE_DB_PASSWORD é a com que o programa "
                                           "é distribuído, a mesma em todas as instalações, e não guarda escola "
                                           "nenhuma; nenhum banco foi criado\n"));
            return 1;
        }
        ui::Configuracao::limpaSobras();
        // The installation's key (the environment's, the settings'), or, in a new installation, a key
        // drawn at random; and a master password of its own where the settings name none. Kept in the
        // settings before any file.
        const ui::Configuracao::ChaveAdotada adotada = ui::Configuracao::adotaChave(ui::Configuracao::senhaBancoOriginal());
        senha = adotada.chave;
        if (senha.isEmpty()) {
            escreve(stderr,
                    QStringLiteral("kvd_makedb: não foi possível guardar a chave da escola e a senha mestre em %1 "
                                   "(%2); nenhum banco foi criado\n")
                        .arg(ui::Configuracao::arquivo(), ui::Configuracao::erroAoGuardar()));
            return 1;
        }
        if (!adotada.guardada)
            escreve(stderr, QStringLiteral("kvd_makedb: a senha mestre sorteada não pôde ser guardada em %1 (%2); o "
                                           "programa fica sem senha mestre\n")
                                .arg(ui::Configuracao::arquivo(), ui::Configuracao::erroAoGuardar()));
        dizOndeEstao = true;
        tirouDistribuida = adotada.tirouDistribuida;
    }
    const QString provisorio = destino + QStringLiteral(".novo");
    QFile::remove(provisorio);
    try {
        if (modo == QStringLiteral("--original"))
            schema::criaBancoDistribuido(provisorio);
        else
            schema::criaBancoVazio(provisorio, senha);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kvd_makedb: %s\n", e.what());
        QFile::remove(provisorio);
        return 1;
    }
    // Without --substituir the rename refuses a file that came in the meantime.
    if (substitui) QFile::remove(destino);
    if (!QFile::rename(provisorio, destino)) {
        QFile::remove(provisorio);
        escreve(stderr, QStringLiteral("kvd_makedb: não foi possível gravar %1\n").arg(destino));
        return 1;
    }
    if (modo != QStringLiteral("--original")) {
        avisaEscolaNova(destino, dizOndeEstao, tirouDistribuida);
        ui::Configuracao::avisouSegredos();
    }
    return 0;
}

}   // namespace

int main(int argc, char **argv)
{
    // It reads a key from its input and draws keys: no core file of them, ever.
    ui::Programa::semDespejoDeMemoria();
    QCoreApplication app(argc, argv);
    try {
        return criaEscola(app.arguments().mid(1));
    } catch (const ui::LeituraRecusada &e) {
        // Settings or a file of the keys the disk would not read: nothing is decided over them.
        escreve(stderr, QStringLiteral("kvd_makedb: %1\n").arg(e.description()));
        return 1;
    }
}
