#include "Motor.h"

#include "ErroRelatorio.h"

#include "platform/dao/Collation.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/SqlValue.h"
#include "platform/ui/CabeTexto.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/Imagens.h"
#include "platform/ui/TextoLimpo.h"

#include <QImage>
#include <QLocale>
#include <QPaintDevice>
#include <cmath>
#include <limits>
#include <optional>

namespace report {

using dao::Variant;

namespace {

bool ehEmpresa(const NomeCampo &c) { return c.tabela.compare(QLatin1String("empresa"), Qt::CaseInsensitive) == 0; }

// Two values of a group field belong to one group: texts by the database's order (case does not count).
bool mesmoValor(const Variant &a, const Variant &b)
{
    const bool na = a.isNull() || a.isEmpty(), nb = b.isNull() || b.isEmpty();
    if (na || nb)
        return na == nb;
    if (a.isText() && b.isText())
        return dao::PtBrCollation::instance().compare(a.toString(), b.toString()) == 0;
    return a == b;
}

QString formata(const Variant &v, const Elemento &e)
{
    if (v.isNull() || v.isEmpty())
        return {};
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (e.formato == QLatin1String("data"))
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (e.formato == QLatin1String("moeda"))
        return QStringLiteral("R$ ") + br.toString(v.toDouble(), 'f', 2);
    if (e.formato == QLatin1String("numero"))
        return br.toString(v.toDouble(), 'f', e.casas);
    // A masked box's value never typed prints nothing; one typed short, without its placeholders.
    // Any other text ("-", "...", "2024_01") prints as it is kept.
    if (e.formato == QLatin1String("mascara")) return ui::valorImpresso(v.toString());
    return v.toString();
}

} // namespace

struct Motor::Estado {
    struct Totais {
        qint64 contagem = 0;
        QHash<QString, double> somas;   // by field key
        void soma(const QList<NomeCampo> &campos, const QList<int> &indices, const std::vector<Variant> &linha)
        {
            ++contagem;
            for (qsizetype i = 0; i < campos.size(); ++i)
                somas[campos[i].chave()] += linha[size_t(indices[i])].toDouble();
        }
    };

    Estado(ui::Printer &p, const Motor &m, const QDate &hoje) : p(p), m(m), hoje(hoje) {}

    ui::Printer &p;
    const Motor &m;
    QDate hoje;
    double altura = 0, largura = 0, limite = 0, y = 0;
    int pagina = 1;
    int coluna = 0;
    std::vector<Totais> grupos;
    Totais relatorio;
    QString ultimaFigura;
    QImage figura;

    // The column of a field the template names, found once a run: a field is matched by its name
    // without case, which cost more than drawing it when it was done again for every row.
    QHash<const NomeCampo *, int> colunas;
    int indice(const NomeCampo &c)
    {
        if (const auto achada = colunas.constFind(&c); achada != colunas.constEnd()) return *achada;
        const QList<NomeCampo> &lista = ehEmpresa(c) ? m.colunasEmpresa_ : m.colunas_;
        qsizetype i = lista.indexOf(c);
        if (i >= 0 && ehEmpresa(c)) i += m.colunas_.size();
        colunas.insert(&c, int(i));
        return int(i);
    }

    // The lines each text with a width printed last, in the size they were found at: a fixed text
    // prints the same lines on every row, and finding them again (a dozen line-breakings of the text
    // where it is fitted into its box) cost more than the rest of the row.
    struct Arranjo {
        QString texto;
        bool numero = false;
        QStringList linhas;
        double tamanho = 0;
    };
    QHash<const Elemento *, Arranjo> arranjos;
    QStringList arranja(const QString &texto, const Elemento &e, bool numero)
    {
        Arranjo &a = arranjos[&e];
        if (a.tamanho > 0 && a.numero == numero && a.texto == texto) {
            p.setFontSize(a.tamanho);
            return a.linhas;
        }
        a = {texto, numero, ajusta(texto, e, numero), p.FontSize()};
        return a.linhas;
    }

    void elemento(const Elemento &e, double x0, double y0, const std::vector<Variant> &linha, const Totais &t)
    {
        const double x = x0 + e.x, yy = y0 + e.y;
        auto caneta = [&] {
            const double dpi = p.destino().dispositivo()->logicalDpiX();
            p.setDrawWidth(qMax(1, qRound(e.espessura * dpi / 25.4)));
        };
        QString texto;
        bool numero = false;   // a number or a date: cut, it would read as another one
        switch (e.tipo) {
        case Elemento::Linha:
            caneta();
            p.Line(x, yy, x + e.largura, yy + e.altura);
            return;
        case Elemento::Caixa:
            caneta();
            p.Line(x, yy, x + e.largura, yy + e.altura, {}, ui::Printer::Caixa);
            return;
        case Elemento::Figura: {
            const QString arquivo = m.achaFigura_ ? m.achaFigura_(e.figura, linha[size_t(indice(e.campo))]) : QString();
            if (arquivo.isEmpty())
                return;
            if (arquivo != ultimaFigura) {
                ultimaFigura = arquivo;
                figura = ui::leImagem(arquivo);
            }
            if (figura.isNull())
                return;
            // Fitted inside its box, keeping its proportions.
            QSizeF s = QSizeF(figura.size()).scaled(QSizeF(e.largura, e.altura), Qt::KeepAspectRatio);
            p.PaintPicture(figura, x + (e.largura - s.width()) / 2, yy + (e.altura - s.height()) / 2, s.width(), s.height());
            return;
        }
        case Elemento::Texto: texto = e.texto; break;
        case Elemento::Campo: {
            const Variant &v = linha[size_t(indice(e.campo))];
            // A name the template gives twice (the school's legal and trade names) prints once.
            if (!e.omiteSeIgualA.campo.isEmpty() && !v.isNull() && !v.isEmpty() && v.isText() &&
                mesmoValor(Variant(v.toString().trimmed()),
                           Variant(linha[size_t(indice(e.omiteSeIgualA))].toString().trimmed())))
                return;
            numero = inteiro(v);
            texto = e.texto + formata(v, e);
            break;
        }
        case Elemento::Formula:
            for (const ItemFormula &f : m.formulas_)
                if (f.nome.compare(e.formula, Qt::CaseInsensitive) == 0) {
                    const Variant v = f.valor.avalia(linha);
                    numero = inteiro(v);
                    texto = e.texto + formata(v, e);
                }
            break;
        case Elemento::Pagina: texto = e.texto + QString::number(pagina); break;
        case Elemento::Hoje: texto = e.texto + hoje.toString(QStringLiteral("dd/MM/yyyy")); break;
        case Elemento::Contagem:
            numero = true;
            texto = e.texto + QString::number((e.escopo == Elemento::Grupo ? t : relatorio).contagem);
            break;
        case Elemento::Soma:
            numero = true;
            texto = e.texto + formata((e.escopo == Elemento::Grupo ? t : relatorio).somas.value(e.campo.chave()), e);
            break;
        }
        if (texto.isEmpty())
            return;
        p.setFontName(e.fonte.nome);
        p.setFontSize(e.fonte.tamanho);
        p.setFontBold(e.fonte.negrito);
        p.setFontItalic(e.fonte.italico);
        p.setFontUnderline(e.fonte.sublinhado);
        QStringList linhas{texto};
        if (e.largura > 0) linhas = arranja(texto, e, numero);
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            double xt = x;
            if (e.largura > 0 && e.alinhamento != Elemento::Esquerda) {
                const double tw = p.TextWidth(linhas[i]);
                xt += e.alinhamento == Elemento::Centro ? (e.largura - tw) / 2 : e.largura - tw;
            }
            p.setCurrentX(xt);
            p.setCurrentY(yy + double(i) * p.TextHeight());
            p.PrintContinua(linhas[i]);
        }
    }

    static bool inteiro(const Variant &v)
    {
        return v.type() == Variant::Type::Long || v.type() == Variant::Type::Currency
            || v.type() == Variant::Type::Double || v.type() == Variant::Type::Date;
    }

    // The smallest face a text is made before it goes on more lines or loses its end: still read
    // without effort on paper.
    static constexpr double piso = 6;

    bool cabe(const QString &texto, double largura) const { return p.TextWidth(texto) <= largura + 1e-9; }

    // Lines of `altura` at the current face; `semLimite` when no height was given (as many as needed).
    int linhasEm(double altura, bool semLimite) const
    {
        if (semLimite && altura <= 0) return std::numeric_limits<int>::max();
        return qMax(1, int(altura / p.TextHeight() + 1e-9));
    }

    // `texto` broken at blanks within `largura` at the current face, when that gives no more than
    // `maximo` lines and each fits (`confere`: measured whole); none otherwise.
    QStringList emLinhas(const QString &texto, double largura, int maximo, bool confere) const
    {
        if (maximo <= 1) return cabe(texto, largura) ? QStringList{texto} : QStringList{};
        const QStringList l = quebraLinhas(texto, largura, maximo);
        if (l.size() > maximo) return {};
        if (confere)
            for (const QString &s : l)
                if (!cabe(s, largura)) return {};
        return l;
    }

    // A text's lines for a size, at the current face with its widths and heights `escala` times
    // what they measure (1: as they measure, each line checked); none where it does not fit.
    using Arruma = std::function<QStringList(double escala)>;

    // The largest size, in tenths of a point from `de` down to `ate`, at which `arruma` gives lines
    // (a text that fits at one size fits at every smaller one); the face is left at that size.
    // Empty when not even `ate` does. Each size measured costs a breaking of the whole text in its
    // own face, and halving the range took a dozen of them: the answer is first looked for with
    // the widths at `de` scaled to each size (measured once for all of them), then settled by
    // measuring from there, a step twice the last each time, and halving what is left.
    QStringList maiorQueCabe(double de, double ate, const Arruma &arruma)
    {
        p.setFontSize(de);
        QStringList l = arruma(1);
        if (!l.isEmpty()) return l;
        // The largest size measured to fit (none yet: below `menor`) and the smallest measured not to.
        const int menor = int(std::ceil(ate * 10 - 1e-9));
        int sim = menor - 1, nao = qRound(de * 10);
        if (menor >= nao) return {};
        int palpite = menor;
        for (int n = nao; n - palpite > 1;) {
            const int meio = (palpite + n) / 2;
            (arruma(meio / (de * 10)).isEmpty() ? n : palpite) = meio;
        }
        // `l`: the lines at `sim`, kept rather than found again at the end.
        const auto tenta = [&](int tamanho) {
            p.setFontSize(tamanho / 10.0);
            QStringList m = arruma(1);
            if (m.isEmpty()) {
                nao = tamanho;
                return false;
            }
            sim = tamanho;
            l = std::move(m);
            return true;
        };
        int passo = 1;
        if (tenta(palpite))
            while (sim + passo < nao && tenta(sim + passo)) passo *= 2;
        else
            while (nao > menor && !tenta(qMax(menor, nao - passo))) passo *= 2;
        if (sim < menor) return {};
        while (nao - sim > 1) tenta((sim + nao) / 2);
        p.setFontSize(sim / 10.0);
        return l;
    }

    // The lines a text of element `e` prints as, in the face they leave on the printer. A text that
    // does not fit its width is printed whole: first on one line in a smaller size of its own face,
    // just small enough, down to `piso`; else on as many lines as the element's room holds, in the
    // largest size that lets them fit; only where neither does it end with "…", so that a cut is
    // never silent. A number or a date is never broken or cut: past `piso` it is "#" across the
    // width, so no part of it passes for the whole.
    QStringList ajusta(const QString &texto, const Elemento &e, bool numero)
    {
        const double proprio = e.fonte.tamanho, minimo = qMin(piso, proprio);
        const double altura = e.quebra ? e.altura : e.livre;
        if (!e.quebra || numero) {
            QStringList l = maiorQueCabe(proprio, minimo,
                                         [&](double escala) { return emLinhas(texto, e.largura / escala, 1, true); });
            if (!l.isEmpty()) return l;
            if (numero) {
                p.setFontSize(proprio);
                const double w = p.TextWidth(QStringLiteral("#"));
                return {QString(w > 0 ? qMax(0, int(e.largura / w)) : 0, u'#')};
            }
        }
        // Whether the room holds more than one line of the smallest face.
        p.setFontSize(minimo);
        const bool variasLinhas = e.quebra || linhasEm(altura, false) > 1;
        if (variasLinhas) {
            const QStringList l = maiorQueCabe(proprio, minimo, [&](double escala) {
                return emLinhas(texto, e.largura / escala, linhasEm(altura / escala, e.quebra), escala == 1);
            });
            if (!l.isEmpty()) return l;
        }
        // Not even the smallest face holds it: what fits, the last line ending in "…".
        p.setFontSize(minimo);
        QStringList l = variasLinhas ? quebraLinhas(texto, e.largura) : QStringList{texto};
        const int maximo = variasLinhas ? linhasEm(altura, e.quebra) : 1;
        if (l.size() > maximo) {
            l[maximo - 1] = l.mid(maximo - 1).join(u' ');
            l = l.mid(0, maximo);
        }
        for (QString &s : l) s = comReticencias(s, e.largura);
        return l;
    }

    // `texto` whole when it fits `largura`, else its longest start that fits followed by "…".
    QString comReticencias(const QString &texto, double largura) const
    {
        if (cabe(texto, largura)) return texto;
        const QString fim = QStringLiteral("…");
        qsizetype cabem = 0, nao = texto.size();   // the longest start that fits lies in [cabem, nao)
        while (nao - cabem > 1) {
            const qsizetype meio = (cabem + nao) / 2;
            if (cabe(texto.left(meio) + fim, largura))
                cabem = meio;
            else
                nao = meio;
        }
        return texto.left(cabem) + fim;
    }

    QStringList quebraLinhas(const QString &texto, double largura,
                             qsizetype maximo = std::numeric_limits<qsizetype>::max()) const
    {
        return ui::quebraEmLinhas(
            texto, largura, [this](const QString &s) { return p.TextWidth(s); }, maximo);
    }

    void banda(const Banda &b, double x0, double y0, const std::vector<Variant> &linha, const Totais &t)
    {
        for (const Elemento &e : b.elementos)
            elemento(e, x0, y0, linha, t);
    }

    void fimPagina(const std::vector<Variant> &linha)
    {
        banda(m.modelo_.rodapePagina, 0, altura - m.modelo_.rodapePagina.altura, linha, relatorio);
        p.NewPage();
        ++pagina;
        y = 0;
        banda(m.modelo_.cabecalhoPagina, 0, y, linha, relatorio);
        y += m.modelo_.cabecalhoPagina.altura;
    }

    // Room for `h` more on this page, else a new page; a band taller than a page goes on as it is.
    void espaco(double h, const std::vector<Variant> &linha)
    {
        if (y + h > limite && y > m.modelo_.cabecalhoPagina.altura + 1e-6)
            fimPagina(linha);
    }

    // `junto`: room kept below the band, so that a group header does not end a page alone.
    void coloca(const Banda &b, const std::vector<Variant> &linha, const Totais &t, double junto = 0)
    {
        if (b.vazia())
            return;
        fechaLinhaDeColunas();
        espaco(b.altura + junto, linha);
        banda(b, 0, y, linha, t);
        y += b.altura;
    }

    void fechaLinhaDeColunas()
    {
        if (coluna > 0) {
            y += m.modelo_.detalhe.altura;
            coluna = 0;
        }
    }

    void detalhe(const std::vector<Variant> &linha)
    {
        const Modelo &mo = m.modelo_;
        if (coluna == 0)
            espaco(mo.detalhe.altura, linha);
        const double lc = mo.larguraColuna > 0 ? mo.larguraColuna : largura / mo.colunas;
        banda(mo.detalhe, coluna * lc, y, linha, relatorio);
        if (++coluna >= mo.colunas) {
            coluna = 0;
            y += mo.detalhe.altura;
        }
    }
};

Motor::Motor(const Modelo &modelo, const Formula &selecao, const QList<ItemFormula> &formulas, AchaFigura achaFigura,
             QHash<QString, Variant> empresaFixa)
    : modelo_(modelo), selecao_(selecao), formulas_(modelo.formulas), achaFigura_(std::move(achaFigura)),
      empresaFixa_(std::move(empresaFixa))
{
    for (const ItemFormula &f : formulas) {
        auto igual = [&](const ItemFormula &o) { return o.nome.compare(f.nome, Qt::CaseInsensitive) == 0; };
        formulas_.removeIf(igual);
        formulas_ << f;
    }
    prepara();
}

Motor::~Motor() = default;

void Motor::prepara()
{
    auto junta = [&](const QList<NomeCampo> &campos) {
        for (const NomeCampo &c : campos) {
            QList<NomeCampo> &lista = ehEmpresa(c) ? colunasEmpresa_ : colunas_;
            if (!lista.contains(c))
                lista << c;
        }
    };
    junta(modelo_.campos());
    junta(modelo_.camposEmpresa());
    junta(selecao_.campos());
    for (const ItemFormula &f : formulas_)
        junta(f.valor.campos());

    tabelas_ = QStringList{modelo_.tabela.toLower()};
    for (const Ligacao &l : modelo_.ligacoes) tabelas_ << l.tabela.toLower();
    // SELECT of `campos` over the main and linked tables.
    auto consulta = [&](const QList<NomeCampo> &campos) {
        QStringList select;
        for (const NomeCampo &c : campos)
            if (!ehEmpresa(c))
                select << coluna(c);
        if (select.isEmpty())
            select << QStringLiteral("t0.rowid");
        QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                      + QString::fromUtf8(dao::SqlValue::quote(modelo_.tabela)) + QStringLiteral(" AS t0");
        for (qsizetype i = 0; i < modelo_.ligacoes.size(); ++i) {
            const Ligacao &l = modelo_.ligacoes[i];
            sql += QStringLiteral(" LEFT JOIN %1 AS t%2 ON t%2.%3 = %4")
                       .arg(QString::fromUtf8(dao::SqlValue::quote(l.tabela)))
                       .arg(i + 1)
                       .arg(QString::fromUtf8(dao::SqlValue::quote(l.campo)), coluna(l.com));
        }
        return sql;
    };
    QStringList ordem;
    for (const Grupo &g : modelo_.grupos)
        ordem << coluna(g.campo);
    for (const NomeCampo &c : modelo_.ordem)
        ordem << coluna(c);
    ordem << QStringLiteral("t0.rowid");
    sql_ = consulta(colunas_);
    ordem_ = QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "));
    sqlConta_ = consulta(selecao_.campos());
    // The count's rows: the selection's own fields, then empresa's as in the report's rows.
    QList<NomeCampo> camposConta;
    for (const NomeCampo &c : selecao_.campos())
        if (!ehEmpresa(c))
            camposConta << c;
    selecaoConta_ = selecao_;
    selecaoConta_.liga([&](const NomeCampo &c) {
        const qsizetype i = ehEmpresa(c) ? colunasEmpresa_.indexOf(c) : camposConta.indexOf(c);
        return i < 0 ? -1 : int(ehEmpresa(c) ? camposConta.size() + i : i);
    });

    auto indice = [this](const NomeCampo &c) {
        const QList<NomeCampo> &lista = ehEmpresa(c) ? colunasEmpresa_ : colunas_;
        const qsizetype i = lista.indexOf(c);
        return i < 0 ? -1 : int(ehEmpresa(c) ? colunas_.size() + i : i);
    };
    selecao_.liga(indice);
    for (ItemFormula &f : formulas_)
        f.valor.liga(indice);
}

QString Motor::coluna(const NomeCampo &c) const
{
    const qsizetype t = tabelas_.indexOf(c.tabela.toLower());
    if (t < 0)
        throw ErroRelatorio(errFormula, QStringLiteral("Erro na fórmula: a tabela ") + c.tabela +
                                            QStringLiteral(" não faz parte do relatório"));
    return QStringLiteral("t%1.").arg(t) + QString::fromUtf8(dao::SqlValue::quote(c.campo));
}

namespace {

// The form of the dates the program writes, the first ten characters of its text.
const QString formaDasDatas = QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*");

// Whether the date field `c` holds a value that the selection may read as a day although it is not
// kept in the program's form: a text that reads as a date only once the blanks around it are gone
// (these sort before the digits, or after them for the wider blanks), one of the form "d/m/aaaa"
// or "dd/mm/aaaa", or a binary value. Wherever the index puts other texts, these lie in a few
// ranges of it, so the common answer, none, costs a look at each range and no row of the table.
bool outrasFormas(dao::Database &db, const NomeCampo &c)
{
    const QString tabela = QString::fromUtf8(dao::SqlValue::quote(c.tabela));
    const QString campo = QString::fromUtf8(dao::SqlValue::quote(c.campo)) + QStringLiteral(" COLLATE BINARY");
    const QString de = QStringLiteral("SELECT 1 FROM ") + tabela + QStringLiteral(" WHERE ") + campo;
    QStringList partes{de + QStringLiteral(" > '' AND ") + campo + QStringLiteral(" < ?"),
                       de + QStringLiteral(" >= ?")};
    QList<Variant> valores{QStringLiteral("0"), QStringLiteral(":")};
    // Each text that starts with the digits `d` and "/": from d + "/" up to d + "0", the next character.
    const auto digitosEBarra = [&](const QString &d) {
        partes << de + QStringLiteral(" >= ? AND ") + campo + QStringLiteral(" < ?");
        valores << d + QLatin1Char('/') << d + QLatin1Char('0');
    };
    for (char a = '0'; a <= '9'; ++a) {
        digitosEBarra(QString(QLatin1Char(a)));
        for (char b = '0'; b <= '9'; ++b) digitosEBarra(QString(QLatin1Char(a)) + QLatin1Char(b));
    }
    return !db.select(partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1"), valores).rows.empty();
}

// The field's type as its table declares it; -1 when the table has no such field.
int tipoDoCampo(dao::Database &db, const NomeCampo &c)
{
    for (const dao::FieldDef &f : db.fields(c.tabela))
        if (f.name.compare(c.campo, Qt::CaseInsensitive) == 0) return f.type;
    return -1;
}

}   // namespace

// The selection's leading comparisons, as far as the database compares like the selection:
// - a text field with a text: the database orders texts by the selection's own comparison (the
//   PTBR collation, named in the condition whatever the column declares), and a Null fails both;
//   the condition is exact.
// - a date field with a date: the selection compares calendar days (a stored time of day does not
//   count) and also reads a date kept as a number, or as text in another form ("05/03/2010", as
//   data from outside may hold). The condition takes the range of days over the dates kept as the
//   program writes them ("yyyy-MM-dd HH:mm:ss" text, in the order of that text) and every date kept
//   as a number; when the field also holds values in another form (outrasFormas), every value that
//   is not a text of the program's form as well. It may keep more, never less, and the selection
//   decides on each row.
// The first comparison of any other kind (numbers, yes/no, a Null, an empresa field, kinds the
// selection refuses to compare) ends the condition, so that no row left out would have reached
// a later part of the selection. Values are bound, never written into the text.
QString Motor::condicao(dao::Database &db, QList<Variant> &valores) const
{
    struct Dias {
        std::optional<QDate> de, ate;   // both included
    };
    QList<NomeCampo> datas;
    QList<Dias> dias;
    QStringList partes;
    static const char *const operadores[] = {" = ?", " < ?", " > ?", " <= ?", " >= ?"};
    for (const Formula::Comparacao &c : selecao_.comparacoesIniciais()) {
        if (ehEmpresa(c.campo)) break;
        const int tipo = tipoDoCampo(db, c.campo);
        if (dao::SqlValue::isTextType(tipo) && c.valor.isText()) {
            partes << coluna(c.campo) + QStringLiteral(" COLLATE PTBR") + QLatin1String(operadores[c.op]);
            valores << c.valor;
            continue;
        }
        const QDate d = c.valor.type() == Variant::Type::Date ? c.valor.toDateTime().date() : QDate();
        // Four-digit years, one day either side included: the text order is the order of the days.
        if (tipo != dao::dbDate || !d.isValid() || d.year() < 1000 || d.year() > 9998) break;
        qsizetype k = datas.indexOf(c.campo);
        if (k < 0) {
            datas << c.campo;
            dias << Dias{};
            k = datas.size() - 1;
        }
        Dias &r = dias[k];
        const auto de = [&r](const QDate &x) { r.de = r.de ? qMax(*r.de, x) : x; };
        const auto ate = [&r](const QDate &x) { r.ate = r.ate ? qMin(*r.ate, x) : x; };
        switch (c.op) {
        case Formula::Comparacao::Igual:
            de(d);
            ate(d);
            break;
        case Formula::Comparacao::Menor: ate(d.addDays(-1)); break;
        case Formula::Comparacao::Maior: de(d.addDays(1)); break;
        case Formula::Comparacao::MenorIgual: ate(d); break;
        case Formula::Comparacao::MaiorIgual: de(d); break;
        }
    }
    // Two ranges the index serves: the texts from the first day to the day after the last, and every
    // number (numbers come before any text); and only where the field holds other forms, the values
    // that are no text of the program's form, which the whole table is read for.
    for (qsizetype k = 0; k < datas.size(); ++k) {
        const QString c = coluna(datas[k]) + QStringLiteral(" COLLATE BINARY");
        const Dias &r = dias[k];
        QString p =
            QStringLiteral("((") + c + QStringLiteral(" >= ") + (r.de ? QStringLiteral("?") : QStringLiteral("''"));
        if (r.de) valores << r.de->toString(QStringLiteral("yyyy-MM-dd"));
        p +=
            QStringLiteral(" AND ") + c + QStringLiteral(" < ") + (r.ate ? QStringLiteral("?") : QStringLiteral("X''"));
        if (r.ate) valores << r.ate->addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        p += QStringLiteral(") OR (") + c + QStringLiteral(" >= ? AND ") + c + QStringLiteral(" < '')");
        valores << -std::numeric_limits<double>::infinity();
        if (outrasFormas(db, datas[k])) {
            const QString campo = coluna(datas[k]);
            p += QStringLiteral(" OR NOT (typeof(") + campo + QStringLiteral(") = 'text' AND ") + campo +
                 QStringLiteral(" GLOB ?)");
            valores << formaDasDatas;
        }
        partes << p + QLatin1Char(')');
    }
    return partes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

Motor::Consulta Motor::consulta(dao::Database &db) const
{
    Consulta c;
    c.sql = sql_ + condicao(db, c.valores) + ordem_;
    return c;
}

std::vector<Variant> Motor::empresa(dao::Database &db) const
{
    std::vector<Variant> r(size_t(colunasEmpresa_.size()), Variant::null());
    if (colunasEmpresa_.isEmpty())
        return r;
    QStringList campos;
    for (const NomeCampo &c : colunasEmpresa_)
        campos << QString::fromUtf8(dao::SqlValue::quote(c.campo));
    const dao::QueryResult q = db.select(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
                                         + QStringLiteral(" FROM \"empresa\" ORDER BY rowid LIMIT 1"));
    if (!q.rows.empty())
        r = q.rows.front();
    for (qsizetype i = 0; i < colunasEmpresa_.size(); ++i) {
        const auto fixo = empresaFixa_.constFind(colunasEmpresa_[i].campo.toLower());
        if (fixo != empresaFixa_.constEnd())
            r[size_t(i)] = *fixo;
    }
    return r;
}

qint64 Motor::contaLinhas(dao::Database &db)
{
    try {
        QList<Variant> valores;
        const QString onde = condicao(db, valores);
        dao::Cursor c(db, sqlConta_ + onde, valores);
        qint64 n = 0;
        std::vector<Variant> linha = empresa(db);
        const size_t base = c.row().size();
        linha.insert(linha.begin(), base, Variant());
        while (c.next()) {
            std::copy(c.row().begin(), c.row().end(), linha.begin());
            if (selecaoConta_.aceita(linha))
                ++n;
        }
        return n;
    } catch (const dao::DaoError &e) {
        throw ErroRelatorio(errBanco, e.description());
    }
}

void Motor::desenha(dao::Database &db, ui::Printer &p, const QDate &hoje)
{
    Estado s(p, *this, hoje);
    p.setScaleMode(ui::Printer::vbMillimeters);
    s.altura = p.ScaleHeight();
    s.largura = p.ScaleWidth();
    s.limite = s.altura - modelo_.rodapePagina.altura;
    s.grupos.resize(size_t(modelo_.grupos.size()));
    QList<int> indicesSoma;
    QList<NomeCampo> camposSoma;
    auto somas = [&](const Banda &b) {
        for (const Elemento &e : b.elementos)
            if (e.tipo == Elemento::Soma && !camposSoma.contains(e.campo)) {
                camposSoma << e.campo;
                indicesSoma << s.indice(e.campo);
            }
    };
    for (const Banda *b : {&modelo_.rodapeRelatorio, &modelo_.rodapePagina, &modelo_.cabecalhoPagina})
        somas(*b);
    for (const Grupo &g : modelo_.grupos) {
        somas(g.cabecalho);
        somas(g.rodape);
    }
    QList<int> indicesGrupo;
    for (const Grupo &g : modelo_.grupos)
        indicesGrupo << s.indice(g.campo);

    try {
        const Consulta q = consulta(db);
        dao::Cursor c(db, q.sql, q.valores);
        const size_t base = size_t(colunas_.size());
        std::vector<Variant> linha = empresa(db);
        linha.insert(linha.begin(), base, Variant::null());
        std::vector<Variant> anterior = linha;
        bool primeira = true;

        s.banda(modelo_.cabecalhoRelatorio, 0, 0, linha, s.relatorio);
        s.y = modelo_.cabecalhoRelatorio.altura;
        s.banda(modelo_.cabecalhoPagina, 0, s.y, linha, s.relatorio);
        s.y += modelo_.cabecalhoPagina.altura;

        while (c.next()) {
            std::copy(c.row().begin(), c.row().begin() + qsizetype(base), linha.begin());
            if (!selecao_.aceita(linha))
                continue;
            // The outermost group whose value changed closes itself and every group inside it.
            qsizetype quebra = primeira ? 0 : indicesGrupo.size();
            for (qsizetype g = 0; !primeira && g < indicesGrupo.size(); ++g)
                if (!mesmoValor(linha[size_t(indicesGrupo[g])], anterior[size_t(indicesGrupo[g])])) {
                    quebra = g;
                    break;
                }
            if (!primeira)
                for (qsizetype g = indicesGrupo.size() - 1; g >= quebra; --g)
                    s.coloca(modelo_.grupos[g].rodape, anterior, s.grupos[size_t(g)]);
            for (qsizetype g = quebra; g < indicesGrupo.size(); ++g) {
                s.grupos[size_t(g)] = {};
                s.coloca(modelo_.grupos[g].cabecalho, linha, s.grupos[size_t(g)], modelo_.detalhe.altura);
            }
            primeira = false;
            s.detalhe(linha);
            for (auto &t : s.grupos)
                t.soma(camposSoma, indicesSoma, linha);
            s.relatorio.soma(camposSoma, indicesSoma, linha);
            anterior = linha;
        }
        if (!primeira)
            for (qsizetype g = indicesGrupo.size() - 1; g >= 0; --g)
                s.coloca(modelo_.grupos[g].rodape, anterior, s.grupos[size_t(g)]);
        s.coloca(modelo_.rodapeRelatorio, anterior, s.relatorio);
        s.banda(modelo_.rodapePagina, 0, s.altura - modelo_.rodapePagina.altura, anterior, s.relatorio);
        // Every element may have come out empty (a picture not found): the page is still printed.
        p.AbrePagina();
        p.EndDoc();
    } catch (const dao::DaoError &e) {
        // A run cut short is dropped: a printer prints none of it, a file keeps what it held.
        p.KillDoc();
        throw ErroRelatorio(errBanco, e.description());
    } catch (const ui::ErroArquivoImpresso &) {
        // The file printed to that could not be written: said as it is, with the system's reason.
        p.KillDoc();
        throw;
    } catch (const ui::ErroImpressora &e) {
        p.KillDoc();
        throw ErroRelatorio(errSemImpressora, e.description());
    } catch (...) {
        p.KillDoc();
        throw;
    }
}

} // namespace report
