#include "Configuracao.h"

#include "Arquivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

QString pastaRecursosDefinida;

QString pastaConfiguracao()
{
    // XDG: a relative value is invalid and is ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/korvandile"));
}

QString le(const char *chave, const char *variavel, const QString &padrao)
{
    if (variavel && !qEnvironmentVariableIsEmpty(variavel))
        return qEnvironmentVariable(variavel);
    QSettings s(Configuracao::arquivo(), QSettings::IniFormat);
    return s.value(QLatin1String(chave), padrao).toString();
}

// Why the last write of the settings failed, in words for the user; "" after one that went well.
QString erroDaUltimaGravacao;

// The settings file as a file the program made readable by its owner alone: created so from its first
// byte when missing, tightened when it is there (Qt writes the file anew beside it and gives the new
// one the old one's mode). The file holds the database key and the master password, and every write
// rewrites it whole: never into a symbolic link's target (another file, with its own mode), nor into
// anything but a plain file. "" when it may be written, else why not.
QString preparaArquivoPrivado()
{
    const QString pasta = pastaConfiguracao(), arquivo = Configuracao::arquivo();
    if (!criaPastaPrivada(pasta))
        return QStringLiteral("a pasta %1 não pôde ser criada").arg(QDir::toNativeSeparators(pasta));
    const int fd = criaArquivoPrivado(arquivo);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const int erro = errno;
    const QFileInfo info(arquivo);
    if (info.isSymLink())
        return QStringLiteral("o arquivo de configurações é um link simbólico, e o programa só grava a chave do "
                              "banco de dados e a senha mestre num arquivo que ele mesmo fez legível só por este "
                              "usuário");
    if (erro != EEXIST || !info.isFile())
        return erro == EEXIST
                   ? QStringLiteral("há outra coisa que não um arquivo comum no lugar do arquivo de "
                                    "configurações")
                   : QStringLiteral("o arquivo de configurações não pôde ser criado: %1").arg(motivoDoSistema(erro));
    tornaPrivado(arquivo);
    return {};
}

// False when the file could not be written (why: erroDaUltimaGravacao).
bool grava(const char *chave, const QString &valor)
{
    erroDaUltimaGravacao = preparaArquivoPrivado();
    if (!erroDaUltimaGravacao.isEmpty()) return false;
    QSettings::Status estado;
    {
        QSettings s(Configuracao::arquivo(), QSettings::IniFormat);
        s.setValue(QLatin1String(chave), valor);
        s.sync();
        estado = s.status();
    }
    if (estado != QSettings::NoError)
        erroDaUltimaGravacao = QStringLiteral("o sistema não deixou gravar o arquivo de configurações");
    return erroDaUltimaGravacao.isEmpty();
}

// A secret drawn for a new installation is given only once the file holds it: a school under a key
// that was never kept is lost at its next start.
// It is on the disk, the file and its folder synced, before anything is written under it: a power cut
// that took the key back would leave the school's file unreadable.
bool guarda(const char *chave, const QString &valor)
{
    if (!grava(chave, valor)) return false;
    if (le(chave, nullptr, {}) != valor) {
        erroDaUltimaGravacao =
            QStringLiteral("o arquivo de configurações, lido de volta, não tem o que foi gravado nele");
        return false;
    }
    for (const QString &caminho : {Configuracao::arquivo(), pastaConfiguracao()})
        if (const int erro = sincronizaNoDisco(caminho)) {
            erroDaUltimaGravacao = QStringLiteral("o arquivo de configurações não pôde ser confirmado no disco: %1")
                                       .arg(motivoDoSistema(erro));
            return false;
        }
    return true;
}

} // namespace

QString Configuracao::arquivo() { return pastaConfiguracao() + QStringLiteral("/korvandile.conf"); }

QString Configuracao::pastaPrograma()
{
    const QString home = qEnvironmentVariable("KORVANDILE_HOME");
    const QString pasta = QDir::cleanPath(
        !home.isEmpty() ? QDir(home).absolutePath() : QDir::homePath() + QStringLiteral("/.local/share/korvandile"));
    if (!QFileInfo(pasta).isDir())
        criaPastaPrivada(pasta);
    return pasta;
}

QString Configuracao::pastaDocumentos() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

void Configuracao::protegeArquivos()
{
    const QString programa = pastaPrograma();
    tornaPrivado(programa);
    tornaPrivado(achaSemCaixa(programa, QStringLiteral("escola.mdb")));
    if (const QString fotos = achaSemCaixa(programa, QStringLiteral("FOTOS")); !fotos.isEmpty()) {
        tornaPrivado(fotos);
        QDirIterator it(fotos, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        while (it.hasNext())
            tornaPrivado(it.next());
    }
    if (QFileInfo(pastaConfiguracao()).isDir())
        tornaPrivado(pastaConfiguracao());
    if (QFileInfo::exists(arquivo()))
        tornaPrivado(arquivo());
}

QString Configuracao::pastaRecursos()
{
    if (!pastaRecursosDefinida.isEmpty())
        return pastaRecursosDefinida;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/korvandile"));
}

void Configuracao::definePastaRecursos(const QString &pasta)
{
    pastaRecursosDefinida = pasta.isEmpty() ? QString() : QDir::cleanPath(pasta);
}

namespace {
// A key given for this run alone (the user typed it and the settings could not keep it, or the
// environment's did not open the file): it wins over the environment and the settings.
QString senhaDestaExecucao;
} // namespace

QString Configuracao::senhaBanco()
{
    if (!senhaDestaExecucao.isEmpty()) return senhaDestaExecucao;
    return le("seguranca/senha_banco", "KORVANDILE_DB_PASSWORD", senhaBancoOriginal());
}

void Configuracao::defineSenhaBancoDestaExecucao(const QString &senha) { senhaDestaExecucao = senha; }

QString Configuracao::senhaBancoOriginal() { return QStringLiteral("5827405128372051"); }

QString Configuracao::senhaBancoDaEscola() { return le("seguranca/senha_banco", nullptr, {}); }

QStringList Configuracao::senhasBancoAnteriores()
{
    // A key given for one run only (the environment) moves nothing: the next run without it would
    // find the file under a key nobody keeps.
    if (!qEnvironmentVariableIsEmpty("KORVANDILE_DB_PASSWORD") || !senhaDestaExecucao.isEmpty()) return {};
    const QString escola = senhaBancoDaEscola();
    if (escola.isEmpty()) return {};
    QStringList r;
    for (const QString &k : {le("seguranca/senha_banco_anterior", nullptr, {}), senhaBancoOriginal()})
        if (!k.isEmpty() && k != escola && !r.contains(k)) r << k;
    return r;
}

bool Configuracao::semChavePropria()
{
    return senhaDestaExecucao.isEmpty() && qEnvironmentVariableIsEmpty("KORVANDILE_DB_PASSWORD") &&
           senhaBancoDaEscola().isEmpty();
}

QString Configuracao::guardaChaveDaEscola(const QString &senha, bool *sorteouMestre)
{
    const bool semMestre =
        !QSettings(arquivo(), QSettings::IniFormat).contains(QStringLiteral("seguranca/senha_mestre"));
    // Said before it is drawn, so that a caller taking back a failure takes back a master password
    // written and not confirmed as well.
    if (sorteouMestre) *sorteouMestre = semMestre;
    // The master password first: once the key is there, the next run takes the installation as made.
    if (!criaSenhaMestre()) return {};
    QString chave = senha;
    if (chave.isEmpty()) {
        QByteArray bruta(32, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bruta.data()), bruta.size() / 4);
        chave = QString::fromLatin1(bruta.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }
    return guarda("seguranca/senha_banco", chave) ? chave : QString();
}

void Configuracao::esqueceChaveDaEscola(bool mestreTambem)
{
    if (!preparaArquivoPrivado().isEmpty()) return;
    bool vazio;
    {
        QSettings s(arquivo(), QSettings::IniFormat);
        s.remove(QStringLiteral("seguranca/senha_banco"));
        if (mestreTambem) s.remove(QStringLiteral("seguranca/senha_mestre"));
        s.sync();
        vazio = s.allKeys().isEmpty();
    }
    // Settings made for them alone go with them.
    if (vazio) QFile::remove(arquivo());
}

QString Configuracao::erroAoGuardar() { return erroDaUltimaGravacao; }

bool Configuracao::arquivoPrivado()
{
    struct stat st {};
    return ::lstat(QFile::encodeName(arquivo()).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString Configuracao::ondeEstaoOsSegredos()
{
    const QString mestre = le("seguranca/senha_mestre", nullptr, {});
    QString texto = mestre.isEmpty() ? QStringLiteral("A chave do banco de dados da escola (senha_banco) está guardada")
                                     : QStringLiteral("A chave do banco de dados da escola (senha_banco) e a senha "
                                                      "mestre (senha_mestre: letras maiúsculas e algarismos; entra "
                                                      "como SUPERVISOR, com todos os direitos) estão guardadas");
    const bool privado = arquivoPrivado();
    if (privado)
        texto += mestre.isEmpty() ? QStringLiteral(", legível só por este usuário")
                                  : QStringLiteral(", legíveis só por este usuário");
    texto += QStringLiteral(", em:\n  %1\n").arg(QDir::toNativeSeparators(arquivo()));
    if (!privado)
        texto += QStringLiteral("Atenção: o sistema não deixou fazer esse arquivo legível só por este usuário; outros "
                                "usuários deste computador podem lê-lo.\n");
    return texto + QStringLiteral("O banco e os backups só abrem em outro computador com essa chave: guarde uma cópia "
                                  "desse arquivo de configurações junto com os backups.\n");
}

QString Configuracao::senhaMestre()
{
    // A key given for this run alone because the settings could not keep it belongs to a school that
    // has secrets of its own: the built-in master password does not open it.
    const QString padrao = senhaDestaExecucao.isEmpty() ? QStringLiteral("TOLVEK58143629") : QString();
    return le("seguranca/senha_mestre", "KORVANDILE_MASTER_PASSWORD", padrao);
}

bool Configuracao::criaSenhaMestre()
{
    if (QSettings(arquivo(), QSettings::IniFormat).contains(QStringLiteral("seguranca/senha_mestre"))) return true;
    // Capitals and digits, since the login box gives capitals whatever is typed, and none that reads as
    // another (0 and O, 1 and I): 80 bits.
    static const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString senha;
    for (int i = 0; i < 16; ++i) senha += QLatin1Char(letras[QRandomGenerator::system()->bounded(32)]);
    return guarda("seguranca/senha_mestre", senha);
}

QString Configuracao::codigoPrimeiroAcesso()
{
    return le("seguranca/codigo_primeiro_acesso", "KORVANDILE_FIRST_ACCESS_CODE", QStringLiteral("8047"));
}

QString Configuracao::razaoSocial() { return le("escola/razao_social", nullptr, {}); }
QString Configuracao::nomeFantasia() { return le("escola/nome_fantasia", nullptr, {}); }
QString Configuracao::cnpj() { return le("escola/cnpj", nullptr, {}); }
QString Configuracao::inscEstadual() { return le("escola/insc_estadual", nullptr, {}); }
void Configuracao::defineRazaoSocial(const QString &v) { grava("escola/razao_social", v); }
void Configuracao::defineNomeFantasia(const QString &v) { grava("escola/nome_fantasia", v); }
void Configuracao::defineCnpj(const QString &v) { grava("escola/cnpj", v); }
void Configuracao::defineInscEstadual(const QString &v) { grava("escola/insc_estadual", v); }
QString Configuracao::identificacaoBanco() { return le("escola/identificacao_banco", nullptr, {}); }
void Configuracao::defineIdentificacaoBanco(const QString &v) { grava("escola/identificacao_banco", v); }

} // namespace ui
