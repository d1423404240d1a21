#include "Configuracao.h"

#include "Arquivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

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

// False when the file could not be written (a settings folder or file this user may not write).
bool grava(const char *chave, const QString &valor)
{
    // A database password may be added to this file: nobody else reads it.
    criaPastaPrivada(pastaConfiguracao());
    QSettings::Status estado;
    {
        QSettings s(Configuracao::arquivo(), QSettings::IniFormat);
        s.setValue(QLatin1String(chave), valor);
        s.sync();
        estado = s.status();
    }
    tornaPrivado(Configuracao::arquivo());
    return estado == QSettings::NoError;
}

// A secret drawn for a new installation is given only once the file holds it: a school under a key
// that was never kept is lost at its next start.
bool guarda(const char *chave, const QString &valor) { return grava(chave, valor) && le(chave, nullptr, {}) == valor; }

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

QString Configuracao::criaSenhaBanco()
{
    QByteArray bruta(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bruta.data()), bruta.size() / 4);
    const QString senha =
        QString::fromLatin1(bruta.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    return defineSenhaBanco(senha) ? senha : QString();
}

bool Configuracao::defineSenhaBanco(const QString &senha) { return guarda("seguranca/senha_banco", senha); }

QString Configuracao::senhaMestre()
{
    return le("seguranca/senha_mestre", "KORVANDILE_MASTER_PASSWORD", QStringLiteral("TOLVEK58143629"));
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
