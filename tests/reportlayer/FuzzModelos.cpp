// Fuzz target: a template a school may put in the program folder, and the selection formulas and
// formula-list items the templates and the launchers hand to the report layer. Any bytes are read
// as a template (its formulas then evaluated on a row), and as a formula parsed, tied to a row of
// every kind of value and evaluated on it: each is refused in words or taken, never a crash or a
// read without end. Seeds: the installed templates (the folder given to the program), and the
// templates past their bounds and the formulas below, as the launchers and the tests write them.
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Formula.h"
#include "platform/report/Modelo.h"

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <string>
#include <vector>

using dao::Variant;

namespace {

// A row with one value of each kind a field holds, a Null and an empty text among them.
const std::vector<Variant> &linha()
{
    static const std::vector<Variant> l{QStringLiteral("A2024-00001"),
                                        QStringLiteral("1º ANO A"),
                                        QDateTime(QDate(2012, 2, 29), QTime(0, 0)),
                                        Variant(static_cast<long long>(30)),
                                        Variant(2.5),
                                        dao::Currency{100100},
                                        Variant(true),
                                        Variant::null(),
                                        QString(),
                                        QStringLiteral("05/03/2010")};
    return l;
}

const QList<Variant> &valores()
{
    static const QList<Variant> v{QStringLiteral("1º ANO A"), QDate(2024, 3, 1), Variant(static_cast<long long>(29))};
    return v;
}

// Each field on a column of the row, by its name; a name of letters, digits, blanks and "_" is
// known, any other is not, so that both ways out of the reader are taken.
int coluna(const report::NomeCampo &c) { return int(qHash(c.chave()) % linha().size()); }

bool conhecido(const QString &tabela, const QString &campo)
{
    for (const QString &s : {tabela, campo})
        for (const QChar c : s)
            if (!c.isLetterOrNumber() && c != u'_' && c != u' ') return false;
    return !tabela.isEmpty();
}

// Whatever the formula is, each way of using it either gives a value or is refused in words.
void avalia(report::Formula f)
{
    f.comparacoesIniciais();
    f.liga(coluna);
    for (const auto &uso :
         {+[](const report::Formula &x) { x.aceita(linha()); }, +[](const report::Formula &x) { x.avalia(linha()); }}) {
        try {
            uso(f);
        } catch (const report::ErroRelatorio &) {
        }
    }
}

// Templates whose parts are each within their bound but not together: `n` texts of 4,000
// characters, each fitted into its box at the largest size that holds it; `grupos` groups, each
// band a page long, under a page header of `n` fields, drawn for each page a band opens.
std::string textosDemais(int n)
{
    const std::string texto = "{\"tipo\": \"texto\", \"quebra\": true, \"largura\": 150, \"altura\": 150, "
                              "\"fonte\": {\"tamanho\": 200}, \"texto\": \"" +
                              std::string(4000, 'W') + "\"}";
    std::string elementos;
    for (int i = 0; i < n; ++i) elementos += (i ? ", " : "") + texto;
    return "{\"tabela\": \"pessoal\", \"bandas\": {\"detalhe\": {\"altura\": 160, \"elementos\": [" + elementos +
           "]}}}";
}

std::string paginasDemais(int grupos, int n)
{
    std::string g, campos;
    for (int i = 0; i < grupos; ++i)
        g += std::string(i ? ", " : "") + "{\"campo\": \"pessoal.matricula\", \"cabecalho\": {\"altura\": 300}}";
    for (int i = 0; i < n; ++i)
        campos += std::string(i ? ", " : "") + "{\"tipo\": \"campo\", \"campo\": \"pessoal.nome\", \"largura\": 30}";
    return "{\"tabela\": \"pessoal\", \"grupos\": [" + g +
           "], \"bandas\": {\"cabecalhoPagina\": {\"altura\": 10, "
           "\"elementos\": [" +
           campos + "]}}}";
}

}   // namespace

std::vector<std::string> kvdSementes()
{
    return {
        textosDemais(2),
        textosDemais(3),
        paginasDemais(20, 12),
        paginasDemais(20, 13),
        "{pessoal.matrícula}>= \"A\"and {pessoal.matrícula}<=\"B\"",
        "{pessoal.matrícula}>= ?1 AND {pessoal.matrícula}<= ?2",
        "left({pessoal.matrícula},1)=\"F\" or LEFT({pessoal.turma},2)<>\"1º\"",
        "{pessoal.turma}>= ?1and {pessoal.turma}<=?1",
        "{pessoal.turma}=?1 and not_a_function(1)",
        "day({pessoal.nascimento})>= ?3 and day({pessoal.nascimento})<=?3 and month({pessoal.nascimento})=2",
        "{caixa.data}>=Date(2012,2,29) and {caixa.data}<=Date(2012,3,31)",
        "{caixa.data}>=?2 and ({caixa.data}<=?2 or {caixa.data} > Date(2099,12,31))",
        "{turmas.máximodealuno} - ({turmas.totaldealuno} + 2)",
        "{turmas.máximodealuno} + {turmas.totaldealuno} - 2 = 40",
        "certificado=?1",
        "DIAS=\"de \"\"1\"\" a 31\"",
        "{pessoal.matrícula}=\"A1\"; DROP TABLE pessoal",
        "((((((1))))))",
        "{caixa.valor} + 1000000000000000",
        "{caixa.valor} - 1844674407370956 = 0",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    try {
        const report::Modelo m = report::Modelo::le(bytes, QStringLiteral("relação2.rpt"), conhecido);
        for (const report::ItemFormula &f : m.formulas) avalia(f.valor);
    } catch (const report::ErroRelatorio &) {
    }
    const QString texto = QString::fromUtf8(bytes);
    try {
        avalia(report::Formula::analisa(texto, valores()));
    } catch (const report::ErroRelatorio &) {
    }
    try {
        avalia(report::ItemFormula::analisa(texto, valores()).valor);
    } catch (const report::ErroRelatorio &) {
    }
    report::Formula::preenche(texto, valores());
    return 0;
}
