#include "tests/support/Ambiente.h"

#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Relogio.h"
#include "schema/Esquema.h"
#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"

#include <QFile>

namespace {

// The empty database under the key the program ships with, as the program ships it: made once per test
// binary, in a folder of its own, and copied for each test (making it costs more than copying it).
QString modeloBancoVazio()
{
    static QTemporaryDir pastaModelo;
    static QString modelo;
    if (modelo.isEmpty()) {
        const QString caminho = pastaModelo.filePath(QStringLiteral("modelo.mdb"));
        schema::criaBancoDistribuido(caminho);
        modelo = caminho;
    }
    return modelo;
}

// A copy of `origem` at `caminho`, readable by its owner only.
void copiaPrivada(const QString &origem, const QString &caminho)
{
    ASSERT_TRUE(QFile::copy(origem, caminho));
    QFile(caminho).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

void criaBancoVazioEm(const QString &caminho, const QString &senha)
{
    if (senha != ui::Configuracao::senhaBancoOriginal()) {
        schema::criaBancoVazio(caminho, senha);
        return;
    }
    // A file of its own (its own salt), made apart from the program folder.
    QTemporaryDir pasta;
    const QString novo = pasta.filePath(QStringLiteral("escola.mdb"));
    schema::criaBancoDistribuido(novo);
    copiaPrivada(novo, caminho);
}

void AmbienteTeste::SetUp()
{
    ASSERT_TRUE(pasta.isValid());
    qputenv("KORVANDILE_HOME", pasta.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (pasta.path() + QStringLiteral("/config")).toUtf8());
    // The second file of the keys out of the settings folder, and out of the program folder's listing too.
    qputenv("XDG_STATE_HOME", (pasta.path() + QStringLiteral("/config/estado")).toUtf8());
    qunsetenv("KORVANDILE_DB_PASSWORD");
    ui::Configuracao::defineSenhaBancoDestaExecucao({});
    qunsetenv("KORVANDILE_MASTER_PASSWORD");
    qunsetenv("KORVANDILE_FIRST_ACCESS_CODE");
    ui::Encerramento::modoTeste(true);
    ui::Encerramento::limpa();
    NumeraErrosDoBanco();
    ui::Relogio::fixa(hojePadrao());
    impressora = std::make_shared<ui::RecordingPrinterBackend>();
    ui::Printer::padrao().usaDestino(impressora);
    reinicia();
    caixas = std::make_unique<ui::CaixasRoteiro>();
}

void AmbienteTeste::TearDown()
{
    caixas.reset();
    reinicia();
    ui::Relogio::solta();
    GanchosAbreBanco::menus() = nullptr;
    GanchosAbreBanco::compactador() = nullptr;
}

QString AmbienteTeste::senhaBanco() const
{
    return ui::Configuracao::senhaBanco();
}

void AmbienteTeste::abreEscolaComOperador()
{
    criaBancoVazio();
    ASSERT_FALSE(abreBanco());
    g.dirinclui_A = true;
    g.diraltera_A = true;
    g.direxclui_A = true;
    g.operadoratual = QStringLiteral("ANA");
}

void AmbienteTeste::insere(const QString &tabela, const std::map<QString, dao::Variant> &valores)
{
    dao::Recordset rs = db().openTable(tabela);
    rs.addNew();
    for (const auto &[campo, valor] : valores) rs[campo] = valor;
    rs.update();
}

void AmbienteTeste::reinicia()
{
    reiniciaGlobais();
    if (db().isOpen())
        db().close();
    schema::esqueceEsquemaAtual();
}

void AmbienteTeste::criaBancoVazio()
{
    QFile::remove(arquivoBanco());
    if (senhaBanco() == ui::Configuracao::senhaBancoOriginal())
        copiaPrivada(modeloBancoVazio(), arquivoBanco());
    else
        criaBancoVazioEm(arquivoBanco(), senhaBanco());
}

bool AmbienteTeste::abreBanco()
{
    try {
        AbreBanco();
        return false;
    } catch (const ui::ProgramaEncerrado &) {
        return true;
    }
}
