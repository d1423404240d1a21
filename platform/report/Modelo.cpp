#include "Modelo.h"

#include "ErroRelatorio.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace report {

namespace {

struct Leitura {
    QString arquivo;
    const Modelo::VerificaNome &verifica;

    [[noreturn]] void falha(const QString &oque) const
    {
        throw ErroRelatorio(errModeloInvalido,
                            QStringLiteral("Modelo inválido (") + QFileInfo(arquivo).fileName() + QStringLiteral("): ") + oque);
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
        f.tamanho = o.value(QLatin1String("tamanho")).toDouble(f.tamanho);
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
        e.x = o.value(QLatin1String("x")).toDouble();
        e.y = o.value(QLatin1String("y")).toDouble();
        e.largura = o.value(QLatin1String("largura")).toDouble();
        e.altura = o.value(QLatin1String("altura")).toDouble();
        e.texto = o.value(QLatin1String("texto")).toString();
        e.formato = o.value(QLatin1String("formato")).toString();
        if (!QStringList{"", "numero", "moeda", "data"}.contains(e.formato))
            falha(QStringLiteral("formato desconhecido: \"") + e.formato + QLatin1Char('"'));
        e.casas = o.value(QLatin1String("casas")).toInt();
        e.espessura = o.value(QLatin1String("espessura")).toDouble(e.espessura);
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
        b.altura = o.value(QLatin1String("altura")).toDouble();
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

QList<NomeCampo> camposDe(const Modelo &m, bool empresa)
{
    QList<NomeCampo> r;
    auto junta = [&](const NomeCampo &c) {
        if (c.campo.isEmpty() || (c.tabela.compare(QLatin1String("empresa"), Qt::CaseInsensitive) == 0) != empresa)
            return;
        if (!r.contains(c))
            r << c;
    };
    auto banda = [&](const Banda &b) {
        for (const Elemento &e : b.elementos) {
            junta(e.campo);
            junta(e.omiteSeIgualA);
        }
    };
    for (const Grupo &g : m.grupos)
        junta(g.campo);
    for (const NomeCampo &c : m.ordem)
        junta(c);
    for (const Banda *b : {&m.cabecalhoRelatorio, &m.rodapeRelatorio, &m.cabecalhoPagina, &m.rodapePagina, &m.detalhe})
        banda(*b);
    for (const Grupo &g : m.grupos) {
        banda(g.cabecalho);
        banda(g.rodape);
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
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        l.falha(QStringLiteral("não foi possível ler o arquivo"));
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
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
    if (margens.size() == 4)
        m.margens = QMarginsF(margens[0].toDouble(), margens[1].toDouble(), margens[2].toDouble(), margens[3].toDouble());

    m.tabela = o.value(QLatin1String("tabela")).toString();
    if (m.tabela.isEmpty() || !verifica(m.tabela, {}))
        l.falha(QStringLiteral("tabela desconhecida: \"") + m.tabela + QLatin1Char('"'));
    for (const QJsonValue &v : o.value(QLatin1String("ligacoes")).toArray()) {
        const QJsonObject lo = v.toObject();
        Ligacao lg{lo.value(QLatin1String("tabela")).toString(), lo.value(QLatin1String("campo")).toString(),
                   l.campo(lo.value(QLatin1String("com")))};
        if (!verifica(lg.tabela, lg.campo))
            l.falha(QStringLiteral("ligação desconhecida: ") + lg.tabela + QLatin1Char('.') + lg.campo);
        m.ligacoes << lg;
    }
    for (const QJsonValue &v : o.value(QLatin1String("ordem")).toArray())
        m.ordem << l.campo(v);
    for (const QJsonValue &v : o.value(QLatin1String("grupos")).toArray()) {
        const QJsonObject go = v.toObject();
        m.grupos << Grupo{l.campo(go.value(QLatin1String("campo"))), l.banda(go.value(QLatin1String("cabecalho"))),
                          l.banda(go.value(QLatin1String("rodape")))};
    }
    const QJsonObject bandas = o.value(QLatin1String("bandas")).toObject();
    m.cabecalhoRelatorio = l.banda(bandas.value(QLatin1String("cabecalhoRelatorio")));
    m.cabecalhoPagina = l.banda(bandas.value(QLatin1String("cabecalhoPagina")));
    m.detalhe = l.banda(bandas.value(QLatin1String("detalhe")));
    m.rodapePagina = l.banda(bandas.value(QLatin1String("rodapePagina")));
    m.rodapeRelatorio = l.banda(bandas.value(QLatin1String("rodapeRelatorio")));
    const QJsonObject formulas = o.value(QLatin1String("formulas")).toObject();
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
    m.colunas = qMax(1, o.value(QLatin1String("colunas")).toInt(1));
    m.larguraColuna = o.value(QLatin1String("larguraColuna")).toDouble();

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
