// Templates a school may put in the program folder: a number past what any page holds, a formula
// built to break the reader, a file far larger than a template, or a name that is no file at all are
// refused as every other bad template is, with what is wrong, before anything is drawn.
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Modelo.h"
#include "tests/support/ArquivosHostis.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A people list: one numbered field in the detail, a formula, two columns.
QJsonObject modeloBase()
{
    const QJsonObject campo{{u("tipo"), u("campo")},
                            {u("campo"), u("pessoal.turma")},
                            {u("x"), 10},
                            {u("y"), 0},
                            {u("largura"), 40},
                            {u("formato"), u("numero")},
                            {u("casas"), 2},
                            {u("espessura"), 0.2},
                            {u("fonte"), QJsonObject{{u("tamanho"), 10}}}};
    const QJsonObject detalhe{{u("altura"), 5}, {u("elementos"), QJsonArray{campo}}};
    return {{u("pagina"), QJsonObject{{u("papel"), u("A4")}, {u("margens"), QJsonArray{12, 12, 12, 12}}}},
            {u("tabela"), u("pessoal")},
            {u("formulas"), QJsonObject{{u("VAGAS"), u("{pessoal.turma} + 1")}}},
            {u("colunas"), 2},
            {u("larguraColuna"), 90},
            {u("bandas"), QJsonObject{{u("detalhe"), detalhe}}}};
}

// The template with one change made to it.
using Mudanca = std::function<void(QJsonObject &)>;

// A change to the detail band and its one element.
Mudanca naFaixa(const std::function<void(QJsonObject &faixa, QJsonObject &elemento)> &muda)
{
    return [muda](QJsonObject &m) {
        QJsonObject bandas = m[u("bandas")].toObject(), detalhe = bandas[u("detalhe")].toObject();
        QJsonArray elementos = detalhe[u("elementos")].toArray();
        QJsonObject e = elementos[0].toObject();
        muda(detalhe, e);
        elementos[0] = e;
        detalhe[u("elementos")] = elementos;
        bandas[u("detalhe")] = detalhe;
        m[u("bandas")] = bandas;
    };
}

Mudanca noCampo(const char *chave, const QJsonValue &v)
{
    return naFaixa([chave, v](QJsonObject &, QJsonObject &e) {
        if (QLatin1String(chave) == QLatin1String("tamanho"))
            e[u("fonte")] = QJsonObject{{u("tamanho"), v}};
        else
            e[u(chave)] = v;
    });
}

Mudanca alturaDaFaixa(const QJsonValue &v)
{
    return naFaixa([v](QJsonObject &faixa, QJsonObject &) { faixa[u("altura")] = v; });
}

Mudanca noModelo(const char *chave, const QJsonValue &v)
{
    return [chave, v](QJsonObject &m) { m[u(chave)] = v; };
}

// What loading `conteudo` as relação2.rpt gives: "" when it loads, else the refusal's text.
QString carrega(const QByteArray &conteudo)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u("relação2.rpt"));
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    try {
        report::Modelo::carrega(arquivo, [](const QString &, const QString &) { return true; });
    } catch (const report::ErroRelatorio &e) {
        EXPECT_EQ(e.number(), report::errModeloInvalido);
        return e.description();
    }
    return {};
}

QString carrega(const Mudanca &mudanca)
{
    QJsonObject m = modeloBase();
    mudanca(m);
    return carrega(QJsonDocument(m).toJson());
}

}   // namespace

TEST(Modelo, NumbersPastAPageAreRefused)
{
    const QString prefixo = u("Modelo inválido (relação2.rpt): ");
    ASSERT_EQ(carrega([](QJsonObject &) {}), QString());
    const struct {
        const char *descricao;
        Mudanca mudanca;
        const char *recusa;   // after the prefix; "" when the template loads
    } casos[] = {
        {"decimais sem fim", noCampo("casas", 2147483647), "\"casas\" fora dos limites (de 0 a 15): 2147483647"},
        {"decimais negativos", noCampo("casas", -1), "\"casas\" fora dos limites (de 0 a 15): -1"},
        {"meia casa", noCampo("casas", 2.5), "\"casas\" não é um número inteiro: 2.5"},
        {"quinze casas", noCampo("casas", 15), ""},
        {"letra enorme", noCampo("tamanho", 1e6), "\"tamanho\" fora dos limites (de 1 a 200): 1000000"},
        {"letra de tamanho zero", noCampo("tamanho", 0), "\"tamanho\" fora dos limites (de 1 a 200): 0"},
        {"posição fora do mundo", noCampo("x", 1e12), "\"x\" fora dos limites (de -1000 a 1000): 1000000000000"},
        {"largura sem fim", noCampo("largura", -5000), "\"largura\" fora dos limites (de -1000 a 1000): -5000"},
        {"altura sem fim", noCampo("altura", 1e300), "\"altura\" fora dos limites (de -1000 a 1000): 1e+300"},
        {"linha de um quilômetro", noCampo("espessura", 1e6), "\"espessura\" fora dos limites (de 0 a 10): 1000000"},
        {"faixa sem fim", alturaDaFaixa(1e9), "\"altura\" fora dos limites (de 0 a 1000): 1000000000"},
        {"faixa negativa", alturaDaFaixa(-3), "\"altura\" fora dos limites (de 0 a 1000): -3"},
        {"margem sem fim", noModelo("pagina", QJsonObject{{u("margens"), QJsonArray{8, 8, 8, 1e9}}}),
         "\"margens\" fora dos limites (de 0 a 100): 1000000000"},
        {"colunas sem fim", noModelo("colunas", 2147483647), "\"colunas\" fora dos limites (de 1 a 20): 2147483647"},
        {"nenhuma coluna", noModelo("colunas", 0), "\"colunas\" fora dos limites (de 1 a 20): 0"},
        {"coluna larga demais", noModelo("larguraColuna", 1e9),
         "\"larguraColuna\" fora dos limites (de 0 a 1000): 1000000000"},
        {"quatro etiquetas", noModelo("colunas", 4), ""},
        {"parênteses sem fim",
         noModelo("formulas", QJsonObject{{u("VAGAS"), u("(").repeated(10000) + u("1") + u(")").repeated(10000)}}),
         "Erro na fórmula: fórmula longa demais (mais de 4000 caracteres)"},
        {"parênteses demais",
         noModelo("formulas", QJsonObject{{u("VAGAS"), u("(").repeated(500) + u("1") + u(")").repeated(500)}}),
         "Erro na fórmula: fórmula complexa demais (mais de 100 níveis)"},
        {"soma sem fim", noModelo("formulas", QJsonObject{{u("VAGAS"), u("1") + u("+1").repeated(50000)}}),
         "Erro na fórmula: fórmula longa demais (mais de 4000 caracteres)"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.descricao);
        EXPECT_EQ(carrega(c.mudanca).toStdString(), (*c.recusa ? prefixo + u(c.recusa) : QString()).toStdString());
    }
    // A file far larger than any template is not read whole.
    QByteArray grande = QJsonDocument(modeloBase()).toJson();
    grande.insert(grande.lastIndexOf('}'), ", \"texto\": \"" + QByteArray(2 * 1024 * 1024, 'x') + "\"");
    EXPECT_EQ(carrega(grande).toStdString(), (prefixo + u("arquivo grande demais (mais de 1024 KB)")).toStdString());
}

// A named pipe (or a device) in a template's place is refused without a read that never ends.
TEST(Modelo, NoFileInTheTemplatesPlaceIsRefused)
{
    const hostis::Cano cano(u("relação2.rpt"));
    ASSERT_TRUE(cano.criado());
    try {
        report::Modelo::carrega(cano.caminho(), [](const QString &, const QString &) { return true; });
        ADD_FAILURE() << "carregou";
    } catch (const report::ErroRelatorio &e) {
        EXPECT_EQ(e.number(), report::errModeloInvalido);
        EXPECT_EQ(e.description().toStdString(), "Modelo inválido (relação2.rpt): não é um arquivo comum");
    }
}
