#include "Modelo.h"

#include "ErroRelatorio.h"

#include "platform/ui/Arquivos.h"
#include "platform/ui/TextoLimpo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace report {

namespace {

// What a template may give. The program's own stay far inside; a file of the program folder that
// goes past them is refused before anything is drawn or allocated by what it says.
constexpr qint64 tamanhoMaximoArquivo = 1024 * 1024;   // bytes
constexpr double medidaMaxima = 1000;                  // mm: positions, sizes, band heights
constexpr double margemMaxima = 100;                   // mm
constexpr double espessuraMaxima = 10;                 // mm
constexpr double fonteMaxima = 200;                    // points
constexpr int casasMaximas = 15;                       // the digits a double holds
constexpr int colunasMaximas = 20;
// Each element is drawn for every row of its band, each link, group and sort field is a term of
// the report's query (the database takes at most 64 tables and 2,000 sort terms), and a text is
// measured again at each size tried: bounds that keep a run in proportion to its rows.
constexpr qsizetype elementosMaximos = 500;
constexpr qsizetype ligacoesMaximas = 20;
constexpr qsizetype gruposMaximos = 20;
constexpr qsizetype ordemMaxima = 20;
constexpr qsizetype formulasMaximas = 100;
constexpr qsizetype textoMaximo = 4000;   // characters, as a formula's
// Each bound above holds alone, but not their product: the most elements, each with the longest
// text fitted into its box on every row, took a quarter of an hour for a class of thirty; the most
// groups, each band opening a page, drew the page's header and footer forty-one times a row. What
// a row lays out in all is bounded as well: its elements, and the characters of their texts and of
// the formulas they print, those of the page's header and footer counted once for each band of the
// row that may open a page.
constexpr qsizetype textoPorLinhaMaximo = 8000;   // characters

struct Leitura {
    QString arquivo;
    const Modelo::VerificaNome &verifica;

    // What is wrong, with what was read as it was read: a name cut short at a NUL where the
    // message is shown would name something else, a field that exists, say.
    [[noreturn]] void falha(const QString &oque) const
    {
        throw ErroRelatorio(errModeloInvalido, visivel(QStringLiteral("Modelo inválido (") +
                                                       QFileInfo(arquivo).fileName() + QStringLiteral("): ") + oque));
    }

    // `s` with each character that shows nothing (a control, a format character, half of a pair)
    // written as its code, \uXXXX for each of its UTF-16 units, as JSON writes it.
    static QString visivel(const QString &s)
    {
        QString r;
        r.reserve(s.size());
        for (qsizetype i = 0, n = 1; i < s.size(); i += n) {
            const QChar c = s.at(i);
            const bool par = c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
            n = par ? 2 : 1;
            const char32_t u = par ? QChar::surrogateToUcs4(c, s.at(i + 1)) : c.unicode();
            if ((!par && c.isSurrogate()) || ui::ehControle(u) || ui::ehInvisivel(u))
                for (qsizetype k = i; k < i + n; ++k)
                    r += QStringLiteral("\\u") +
                         QString::number(s.at(k).unicode(), 16).toUpper().rightJustified(4, u'0');
            else
                r += QStringView(s).mid(i, n);
        }
        return r;
    }

    // `n` items of `chave` when it may hold at most `maximo`: refused past that.
    void contaItens(const char *chave, qsizetype n, qsizetype maximo) const
    {
        if (n > maximo)
            falha(QStringLiteral("\"%1\" com itens demais (mais de %2): %3")
                      .arg(QLatin1String(chave))
                      .arg(maximo)
                      .arg(n));
    }

    // A list of at most `maximo` items.
    QJsonArray lista(const QJsonObject &o, const char *chave, qsizetype maximo) const
    {
        const QJsonArray a = o.value(QLatin1String(chave)).toArray();
        contaItens(chave, a.size(), maximo);
        return a;
    }

    // A text the template draws: cleaned as a typed text is, and within the bound.
    QString texto(const QJsonObject &o) const
    {
        const QString t = o.value(QLatin1String("texto")).toString();
        if (t.size() > textoMaximo)
            falha(QStringLiteral("\"texto\" longo demais (mais de %1 caracteres): %2").arg(textoMaximo).arg(t.size()));
        return ui::semControles(t);
    }

    // The number `v` (named `nome` in the message) within [minimo, maximo]; `padrao` when it is
    // absent or holds no number.
    double numero(const QJsonValue &v, const QString &nome, double padrao, double minimo, double maximo) const
    {
        const double d = v.toDouble(padrao);
        if (!std::isfinite(d) || d < minimo || d > maximo)
            falha(QStringLiteral("\"%1\" fora dos limites (de %2 a %3): %4")
                      .arg(nome)
                      .arg(minimo)
                      .arg(maximo)
                      .arg(v.toVariant().toString()));
        return d;
    }
    double numero(const QJsonObject &o, const char *chave, double padrao, double minimo, double maximo) const
    {
        return numero(o.value(QLatin1String(chave)), QLatin1String(chave), padrao, minimo, maximo);
    }

    // A whole number within [minimo, maximo], as numero().
    int inteiro(const QJsonObject &o, const char *chave, int padrao, int minimo, int maximo) const
    {
        const double v = numero(o, chave, padrao, minimo, maximo);
        if (v != std::floor(v))
            falha(QStringLiteral("\"%1\" não é um número inteiro: %2").arg(QLatin1String(chave)).arg(v));
        return int(v);
    }

    NomeCampo campo(const QJsonValue &v) const
    {
        const QString t = v.toString().trimmed();
        const qsizetype ponto = t.indexOf(QLatin1Char('.'));
        if (ponto <= 0)
            falha(QStringLiteral("campo sem tabela: \"") + t + QLatin1Char('"'));
        NomeCampo c{t.left(ponto), t.mid(ponto + 1)};
        if (!verifica(c.tabela, c.campo))
            falha(QStringLiteral("campo desconhecido: ") + t);
        return c;
    }

    Fonte fonte(const QJsonObject &o, const Fonte &base) const
    {
        Fonte f = base;
        if (o.isEmpty())
            return f;
        f.nome = o.value(QLatin1String("nome")).toString(f.nome);
        f.tamanho = numero(o, "tamanho", f.tamanho, 1, fonteMaxima);
        f.negrito = o.value(QLatin1String("negrito")).toBool(f.negrito);
        f.italico = o.value(QLatin1String("italico")).toBool(f.italico);
        f.sublinhado = o.value(QLatin1String("sublinhado")).toBool(f.sublinhado);
        return f;
    }

    Elemento elemento(const QJsonObject &o) const
    {
        static const QStringList tipos{"texto", "campo", "formula", "pagina", "hoje", "contagem", "soma", "linha", "caixa", "figura"};
        Elemento e;
        const QString tipo = o.value(QLatin1String("tipo")).toString();
        const qsizetype t = tipos.indexOf(tipo);
        if (t < 0)
            falha(QStringLiteral("elemento de tipo desconhecido: \"") + tipo + QLatin1Char('"'));
        e.tipo = Elemento::Tipo(t);
        e.x = numero(o, "x", 0, -medidaMaxima, medidaMaxima);
        e.y = numero(o, "y", 0, -medidaMaxima, medidaMaxima);
        e.largura = numero(o, "largura", 0, -medidaMaxima, medidaMaxima);
        e.altura = numero(o, "altura", 0, -medidaMaxima, medidaMaxima);
        e.texto = texto(o);
        e.formato = o.value(QLatin1String("formato")).toString();
        if (!QStringList{"", "numero", "moeda", "data", "mascara"}.contains(e.formato))
            falha(QStringLiteral("formato desconhecido: \"") + e.formato + QLatin1Char('"'));
        e.casas = inteiro(o, "casas", 0, 0, casasMaximas);
        e.espessura = numero(o, "espessura", e.espessura, 0, espessuraMaxima);
        e.quebra = o.value(QLatin1String("quebra")).toBool(false);
        e.fonte = fonte(o.value(QLatin1String("fonte")).toObject(), Fonte{});
        const QString al = o.value(QLatin1String("alinhamento")).toString(QStringLiteral("esquerda"));
        e.alinhamento = al == QLatin1String("centro") ? Elemento::Centro
                      : al == QLatin1String("direita") ? Elemento::Direita : Elemento::Esquerda;
        e.escopo = o.value(QLatin1String("escopo")).toString() == QLatin1String("grupo") ? Elemento::Grupo : Elemento::Relatorio;
        if (e.tipo == Elemento::Campo || e.tipo == Elemento::Soma || e.tipo == Elemento::Figura)
            e.campo = campo(o.value(QLatin1String("campo")));
        if (e.tipo == Elemento::Campo && o.contains(QLatin1String("omiteSeIgualA")))
            e.omiteSeIgualA = campo(o.value(QLatin1String("omiteSeIgualA")));
        if (e.tipo == Elemento::Formula) {
            e.formula = o.value(QLatin1String("formula")).toString();
            if (e.formula.isEmpty())
                falha(QStringLiteral("fórmula sem nome"));
        }
        if (e.tipo == Elemento::Figura) {
            e.figura = o.value(QLatin1String("figura")).toString(QStringLiteral("arquivo"));
            if (e.figura != QLatin1String("foto") && e.figura != QLatin1String("arquivo"))
                falha(QStringLiteral("figura desconhecida: \"") + e.figura + QLatin1Char('"'));
        }
        return e;
    }

    Banda banda(const QJsonValue &v) const
    {
        Banda b;
        const QJsonObject o = v.toObject();
        b.altura = numero(o, "altura", 0, 0, medidaMaxima);
        for (const QJsonValue &e : o.value(QLatin1String("elementos")).toArray())
            b.elementos << elemento(e.toObject());
        for (Elemento &e : b.elementos)
            if (e.largura > 0) e.livre = livre(b, e);
        return b;
    }

    // The height the lines of text `e` may fill: its own height, else down to the first element
    // under it that shares part of its width, or to the foot of a box around it, or to the band's.
    static double livre(const Banda &b, const Elemento &e)
    {
        if (e.altura > 0) return e.altura;
        double r = b.altura - e.y;
        const double x1 = e.x, x2 = e.x + e.largura;
        for (const Elemento &o : b.elementos) {
            if (&o == &e) continue;
            const double ox1 = qMin(o.x, o.x + o.largura), ox2 = qMax(o.x, o.x + o.largura);
            // An element without a width is as wide as its start.
            const bool sob = ox2 > ox1 ? ox1 < x2 - 1e-6 && ox2 > x1 + 1e-6 : ox1 >= x1 && ox1 < x2;
            if (!sob) continue;
            const double topo = qMin(o.y, o.y + o.altura), pe = qMax(o.y, o.y + o.altura);
            if (topo > e.y + 1e-6)
                r = qMin(r, topo - e.y);
            else if (o.tipo == Elemento::Caixa && pe > e.y + 1e-6)
                r = qMin(r, pe - e.y);
        }
        return qMax(0.0, r);
    }
};

// Every band of the template: the report's, then each group's.
QList<const Banda *> bandasDe(const Modelo &m)
{
    QList<const Banda *> r{&m.cabecalhoRelatorio, &m.rodapeRelatorio, &m.cabecalhoPagina, &m.rodapePagina, &m.detalhe};
    for (const Grupo &g : m.grupos) r << &g.cabecalho << &g.rodape;
    return r;
}

QList<NomeCampo> camposDe(const Modelo &m, bool empresa)
{
    QList<NomeCampo> r;
    auto junta = [&](const NomeCampo &c) {
        if (c.campo.isEmpty() || (c.tabela.compare(QLatin1String("empresa"), Qt::CaseInsensitive) == 0) != empresa)
            return;
        if (!r.contains(c))
            r << c;
    };
    for (const Grupo &g : m.grupos)
        junta(g.campo);
    for (const NomeCampo &c : m.ordem)
        junta(c);
    for (const Banda *b : bandasDe(m))
        for (const Elemento &e : b->elementos) {
            junta(e.campo);
            junta(e.omiteSeIgualA);
        }
    for (const ItemFormula &f : m.formulas)
        for (const NomeCampo &c : f.valor.campos())
            junta(c);
    return r;
}

} // namespace

QList<NomeCampo> Modelo::campos() const { return camposDe(*this, false); }

QList<NomeCampo> Modelo::camposEmpresa() const { return camposDe(*this, true); }

Modelo Modelo::carrega(const QString &arquivo, const VerificaNome &verifica)
{
    Leitura l{arquivo, verifica};
    // A device or a pipe in the template's place would never end a read.
    if (!ui::arquivoComum(arquivo)) l.falha(QStringLiteral("não é um arquivo comum"));
    QFile f;
    if (!ui::abreArquivoComum(arquivo, f)) l.falha(QStringLiteral("não foi possível ler o arquivo"));
    return le(f.read(tamanhoMaximoArquivo + 1), arquivo, verifica);
}

Modelo Modelo::le(const QByteArray &texto, const QString &arquivo, const VerificaNome &verifica)
{
    Leitura l{arquivo, verifica};
    if (texto.size() > tamanhoMaximoArquivo)
        l.falha(QStringLiteral("arquivo grande demais (mais de %1 KB)").arg(tamanhoMaximoArquivo / 1024));
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &erro);
    if (doc.isNull() || !doc.isObject())
        l.falha(erro.errorString());
    const QJsonObject o = doc.object();

    Modelo m;
    m.arquivo = arquivo;
    const QJsonObject pagina = o.value(QLatin1String("pagina")).toObject();
    const QString papel = pagina.value(QLatin1String("papel")).toString(QStringLiteral("A4"));
    if (papel == QLatin1String("A4"))
        m.papel = QPageSize::A4;
    else if (papel == QLatin1String("Carta"))
        m.papel = QPageSize::Letter;
    else if (papel == QLatin1String("Oficio"))
        m.papel = QPageSize::Legal;
    else
        l.falha(QStringLiteral("papel desconhecido: \"") + papel + QLatin1Char('"'));
    if (pagina.value(QLatin1String("orientacao")).toString() == QLatin1String("paisagem"))
        m.orientacao = QPageLayout::Landscape;
    const QJsonArray margens = pagina.value(QLatin1String("margens")).toArray();
    if (margens.size() == 4) {
        double lado[4];
        for (int i = 0; i < 4; ++i) lado[i] = l.numero(margens[i], QStringLiteral("margens"), 0, 0, margemMaxima);
        m.margens = QMarginsF(lado[0], lado[1], lado[2], lado[3]);
    }

    m.tabela = o.value(QLatin1String("tabela")).toString();
    if (m.tabela.isEmpty() || !verifica(m.tabela, {}))
        l.falha(QStringLiteral("tabela desconhecida: \"") + m.tabela + QLatin1Char('"'));
    const QJsonArray ligacoes = l.lista(o, "ligacoes", ligacoesMaximas), ordem = l.lista(o, "ordem", ordemMaxima),
                     grupos = l.lista(o, "grupos", gruposMaximos);
    const QJsonObject bandas = o.value(QLatin1String("bandas")).toObject();
    const QJsonObject formulas = o.value(QLatin1String("formulas")).toObject();
    l.contaItens("formulas", formulas.size(), formulasMaximas);
    // Every band's elements together, before any is read.
    qsizetype elementos = 0;
    const auto conta = [&elementos](const QJsonValue &banda) {
        elementos += banda.toObject().value(QLatin1String("elementos")).toArray().size();
    };
    for (const char *b : {"cabecalhoRelatorio", "cabecalhoPagina", "detalhe", "rodapePagina", "rodapeRelatorio"})
        conta(bandas.value(QLatin1String(b)));
    for (const QJsonValue &g : grupos) {
        conta(g.toObject().value(QLatin1String("cabecalho")));
        conta(g.toObject().value(QLatin1String("rodape")));
    }
    if (elementos > elementosMaximos)
        l.falha(QStringLiteral("elementos demais (mais de %1): %2").arg(elementosMaximos).arg(elementos));

    for (const QJsonValue &v : ligacoes) {
        const QJsonObject lo = v.toObject();
        Ligacao lg{lo.value(QLatin1String("tabela")).toString(), lo.value(QLatin1String("campo")).toString(),
                   l.campo(lo.value(QLatin1String("com")))};
        if (!verifica(lg.tabela, lg.campo))
            l.falha(QStringLiteral("ligação desconhecida: ") + lg.tabela + QLatin1Char('.') + lg.campo);
        m.ligacoes << lg;
    }
    for (const QJsonValue &v : ordem) m.ordem << l.campo(v);
    for (const QJsonValue &v : grupos) {
        const QJsonObject go = v.toObject();
        m.grupos << Grupo{l.campo(go.value(QLatin1String("campo"))), l.banda(go.value(QLatin1String("cabecalho"))),
                          l.banda(go.value(QLatin1String("rodape")))};
    }
    m.cabecalhoRelatorio = l.banda(bandas.value(QLatin1String("cabecalhoRelatorio")));
    m.cabecalhoPagina = l.banda(bandas.value(QLatin1String("cabecalhoPagina")));
    m.detalhe = l.banda(bandas.value(QLatin1String("detalhe")));
    m.rodapePagina = l.banda(bandas.value(QLatin1String("rodapePagina")));
    m.rodapeRelatorio = l.banda(bandas.value(QLatin1String("rodapeRelatorio")));
    for (auto f = formulas.begin(); f != formulas.end(); ++f) {
        ItemFormula item;
        try {
            item = ItemFormula::analisa(f.key() + QLatin1Char('=') + f.value().toString());
        } catch (const ErroRelatorio &e) {
            l.falha(e.description());
        }
        for (const NomeCampo &c : item.valor.campos())
            l.campo(QJsonValue(c.tabela + QLatin1Char('.') + c.campo));
        m.formulas << item;
    }
    // A formula's value is no longer than its text, where that is a text of the template's own.
    qsizetype porLinha = 0, caracteres = 0;
    for (const Banda *b : bandasDe(m)) {
        const qsizetype vezes = b == &m.cabecalhoPagina || b == &m.rodapePagina ? 1 + 2 * m.grupos.size() : 1;
        porLinha += vezes * b->elementos.size();
        for (const Elemento &e : b->elementos) {
            caracteres += vezes * e.texto.size();
            if (e.tipo == Elemento::Formula)
                for (auto f = formulas.begin(); f != formulas.end(); ++f)
                    if (f.key().compare(e.formula, Qt::CaseInsensitive) == 0)
                        caracteres += vezes * f.value().toString().size();
        }
    }
    if (porLinha > elementosMaximos)
        l.falha(QStringLiteral("elementos demais por linha (mais de %1): %2").arg(elementosMaximos).arg(porLinha));
    if (caracteres > textoPorLinhaMaximo)
        l.falha(QStringLiteral("texto demais por linha (mais de %1 caracteres): %2")
                    .arg(textoPorLinhaMaximo)
                    .arg(caracteres));
    m.colunas = l.inteiro(o, "colunas", 1, 1, colunasMaximas);
    m.larguraColuna = l.numero(o, "larguraColuna", 0, 0, medidaMaxima);

    // A table a field names must be the main one, a linked one or empresa: the rows hold no other.
    auto tabelaLida = [&](const NomeCampo &c) {
        if (c.tabela.compare(m.tabela, Qt::CaseInsensitive) == 0 || c.tabela.compare(QLatin1String("empresa"), Qt::CaseInsensitive) == 0)
            return true;
        for (const Ligacao &lg : m.ligacoes)
            if (lg.tabela.compare(c.tabela, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const QList<NomeCampo> &lista : {m.campos(), m.camposEmpresa()})
        for (const NomeCampo &c : lista)
            if (!tabelaLida(c))
                l.falha(QStringLiteral("tabela fora do relatório: ") + c.tabela);
    return m;
}

} // namespace report
