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
    return carrega(QJsonDocument(m).toJson(QJsonDocument::Compact));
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

namespace {

// `n` copies of `item` in a list.
QJsonArray vezes(int n, const QJsonValue &item)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i) a.append(item);
    return a;
}

// The band `faixa` with `n` copies of `elemento` more.
Mudanca naFaixa(int n, const QJsonObject &elemento, const QString &faixa = u("detalhe"))
{
    return [n, elemento, faixa](QJsonObject &m) {
        QJsonObject bandas = m[u("bandas")].toObject(), b = bandas[faixa].toObject();
        QJsonArray elementos = b[u("elementos")].toArray();
        for (int i = 0; i < n; ++i) elementos.append(elemento);
        b[u("elementos")] = elementos;
        bandas[faixa] = b;
        m[u("bandas")] = bandas;
    };
}

// The same, each a field in its fewest words.
Mudanca camposNoDetalhe(int n)
{
    return naFaixa(n, QJsonObject{{u("tipo"), u("campo")}, {u("campo"), u("pessoal.turma")}});
}

// `n` texts of `tamanho` characters, broken into lines in a box, in the detail band; with `formula`,
// each prints the template's formula of that name (in other letters' case) after its text.
Mudanca textosNoDetalhe(int n, int tamanho, const QString &formula = {})
{
    QJsonObject e{{u("tipo"), formula.isEmpty() ? u("texto") : u("formula")},
                  {u("texto"), QString(tamanho, u'W')},
                  {u("quebra"), true},
                  {u("largura"), 150},
                  {u("altura"), 150}};
    if (!formula.isEmpty()) e[u("formula")] = formula.toLower();
    return naFaixa(n, e);
}

// A text element of `palavras` short words.
Mudanca textoDe(int palavras) { return noCampo("texto", QStringList(palavras, u("ab")).join(u' ')); }

}   // namespace

// Each item of a template is drawn for its rows or becomes a term of the report's query: a list past
// what the query takes, or a template that would cost a run far more than its rows, is refused
// naming the bound, before anything is drawn or queried.
TEST(Modelo, ListsAndTextsPastTheirBoundsAreRefused)
{
    const QString prefixo = u("Modelo inválido (relação2.rpt): ");
    const QJsonObject ligacao{{u("tabela"), u("turmas")}, {u("campo"), u("turma")}, {u("com"), u("pessoal.turma")}};
    const QJsonObject grupo{{u("campo"), u("pessoal.turma")}};
    QJsonObject formulas;
    for (int i = 0; i < 100; ++i) formulas[u("F%1").arg(i)] = u("1");
    QJsonObject formulasDemais = formulas;
    formulasDemais[u("F100")] = u("1");
    const QJsonObject longa{{u("LONGA"), u("\"") + QString(3998, u'W') + u("\"")}};
    const auto juntas = [](const Mudanca &a, const Mudanca &b) -> Mudanca {
        return [a, b](QJsonObject &m) {
            a(m);
            b(m);
        };
    };
    const struct {
        const char *descricao;
        Mudanca mudanca;
        const char *recusa;   // after the prefix; "" when the template loads
    } casos[] = {
        {"70 ligações", noModelo("ligacoes", vezes(70, ligacao)), "\"ligacoes\" com itens demais (mais de 20): 70"},
        {"21 ligações", noModelo("ligacoes", vezes(21, ligacao)), "\"ligacoes\" com itens demais (mais de 20): 21"},
        {"20 ligações", noModelo("ligacoes", vezes(20, ligacao)), ""},
        {"2.001 campos de ordem", noModelo("ordem", vezes(2001, u("pessoal.nome"))),
         "\"ordem\" com itens demais (mais de 20): 2001"},
        {"20 campos de ordem", noModelo("ordem", vezes(20, u("pessoal.nome"))), ""},
        {"2.001 grupos", noModelo("grupos", vezes(2001, grupo)), "\"grupos\" com itens demais (mais de 20): 2001"},
        {"20 grupos", noModelo("grupos", vezes(20, grupo)), ""},
        {"101 fórmulas", noModelo("formulas", formulasDemais), "\"formulas\" com itens demais (mais de 100): 101"},
        {"100 fórmulas", noModelo("formulas", formulas), ""},
        {"13.000 campos no detalhe", camposNoDetalhe(12999), "elementos demais (mais de 500): 13000"},
        {"501 elementos", camposNoDetalhe(500), "elementos demais (mais de 500): 501"},
        {"500 elementos", camposNoDetalhe(499), ""},
        {"30.000 palavras", textoDe(30000), "\"texto\" longo demais (mais de 4000 caracteres): 89999"},
        {"4.000 caracteres", noCampo("texto", QString(4000, u'x')), ""},
        // Texts that are each within their bound, but not together: 240 of 4,000 characters (31 s
        // a row to fit into their boxes).
        {"240 textos de 4.000 caracteres", textosNoDetalhe(240, 4000),
         "texto demais por linha (mais de 8000 caracteres): 960000"},
        {"2 textos de 4.000 caracteres", textosNoDetalhe(2, 4000), ""},
        {"2 textos de 4.000 e 1 caractere", juntas(textosNoDetalhe(2, 4000), noCampo("texto", u("x"))),
         "texto demais por linha (mais de 8000 caracteres): 8001"},
        // A formula prints its value, as long as its text where that is a text of its own.
        {"3 fórmulas de 4.000 caracteres", juntas(noModelo("formulas", longa), textosNoDetalhe(3, 0, u("LONGA"))),
         "texto demais por linha (mais de 8000 caracteres): 12000"},
        {"2 fórmulas de 4.000 caracteres", juntas(noModelo("formulas", longa), textosNoDetalhe(2, 0, u("LONGA"))), ""},
        // The page's header opens a page for each band of a row that goes past the page: with 8
        // groups, 17 times a row.
        {"30 elementos no cabeçalho da página e 8 grupos",
         juntas(noModelo("grupos", vezes(8, grupo)),
                naFaixa(30, QJsonObject{{u("tipo"), u("pagina")}}, u("cabecalhoPagina"))),
         "elementos demais por linha (mais de 500): 511"},
        {"30 elementos no cabeçalho da página e 7 grupos",
         juntas(noModelo("grupos", vezes(7, grupo)),
                naFaixa(30, QJsonObject{{u("tipo"), u("pagina")}}, u("cabecalhoPagina"))),
         ""},
        {"um texto de 500 caracteres no rodapé da página e 8 grupos",
         juntas(noModelo("grupos", vezes(8, grupo)),
                naFaixa(1, QJsonObject{{u("tipo"), u("texto")}, {u("texto"), QString(500, u'W')}}, u("rodapePagina"))),
         "texto demais por linha (mais de 8000 caracteres): 8500"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.descricao);
        EXPECT_EQ(carrega(c.mudanca).toStdString(), (*c.recusa ? prefixo + u(c.recusa) : QString()).toStdString());
    }
    // The elements of the groups' bands count with the others'.
    QJsonObject cheio = grupo;
    cheio[u("cabecalho")] = QJsonObject{{u("elementos"), vezes(250, QJsonObject{{u("tipo"), u("linha")}})}};
    cheio[u("rodape")] = cheio[u("cabecalho")];
    EXPECT_EQ(carrega(noModelo("grupos", QJsonArray{cheio})).toStdString(),
              (prefixo + u("elementos demais (mais de 500): 501")).toStdString());
}

// The template's own texts, its elements' and its formulas', are drawn as a typed text is kept: a
// control character a blank, an invisible one or half a character gone. A name is refused as it was
// read: cut at its NUL where the message is shown, it would name a field that exists.
TEST(Modelo, ItsTextsAreCleanedAndNamesShownAsRead)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u("relação2.rpt"));
    const auto grava = [&arquivo](const QByteArray &conteudo) {
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    };
    const auto conhecidos = [](const QString &tabela, const QString &campo) {
        return tabela == u("pessoal") && (campo.isEmpty() || campo == u("nome") || campo == u("turma"));
    };
    grava(R"({"tabela": "pessoal", "formulas": {"T": "\"DE\u0000CLARA\u200bÇÃO\ud800\""},
              "bandas": {"detalhe": {"altura": 5, "elementos": [
                  {"tipo": "texto", "texto": "NO\u0000ME\u202e:\tx\udc00"},
                  {"tipo": "campo", "campo": "pessoal.nome", "texto": "\u00adALUNO\u2028: "}]}}})");
    const report::Modelo m = report::Modelo::carrega(arquivo, conhecidos);
    ASSERT_EQ(m.detalhe.elementos.size(), 2);
    EXPECT_EQ(m.detalhe.elementos[0].texto.toStdString(), "NO ME: x");
    EXPECT_EQ(m.detalhe.elementos[1].texto.toStdString(), "ALUNO : ");
    ASSERT_EQ(m.formulas.size(), 1);
    EXPECT_EQ(m.formulas[0].valor.avalia().toString().toStdString(), "DE CLARAÇÃO");

    const struct {
        const char *descricao;
        const char *modelo;
        const char *recusa;
    } nomes[] = {
        {"campo com NUL", R"({"tabela": "pessoal", "ordem": ["pessoal.nome\u0000x"]})",
         R"(campo desconhecido: pessoal.nome\u0000x)"},
        {"campo com marca invisível", R"({"tabela": "pessoal", "ordem": ["pessoal.nome\u200b"]})",
         R"(campo desconhecido: pessoal.nome\u200B)"},
        {"metade de um caractere", R"({"tabela": "pessoal", "ordem": ["pessoal.nome\ud83d"]})",
         R"(campo desconhecido: pessoal.nome\uD83D)"},
        {"campo de fórmula com NUL", R"({"tabela": "pessoal", "formulas": {"T": "{pessoal.turma\u0000}"}})",
         R"(campo desconhecido: pessoal.turma\u0000)"},
        {"tabela com NUL", R"({"tabela": "pessoal\u0000"})", R"(tabela desconhecida: "pessoal\u0000")"},
        {"um caractere inteiro fica", R"({"tabela": "pessoal", "ordem": ["pessoal.nomé😀"]})",
         "campo desconhecido: pessoal.nomé😀"},
    };
    for (const auto &c : nomes) {
        SCOPED_TRACE(c.descricao);
        grava(c.modelo);
        try {
            report::Modelo::carrega(arquivo, conhecidos);
            ADD_FAILURE() << "carregou";
        } catch (const report::ErroRelatorio &e) {
            EXPECT_EQ(e.number(), report::errModeloInvalido);
            EXPECT_EQ(e.description().toStdString(), "Modelo inválido (relação2.rpt): " + std::string(c.recusa));
        }
    }
}
