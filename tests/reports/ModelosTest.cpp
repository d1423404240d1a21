// Every template of the catalogue drawn with the longest values its fields hold: within a row no two
// texts overlap, no fixed text is cut, nothing leaves the page; and the two lists the office reads
// most (cash movement, classes and places) with their columns as printed.
#include "platform/dao/Database.h"
#include "platform/report/Controle.h"
#include "platform/report/Modelo.h"
#include "platform/ui/CabeTexto.h"
#include "platform/ui/Printer.h"
#include "schema/Layouts.h"
#include "tests/reports/AmbienteRelatorio.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <algorithm>

namespace {

using dao::Variant;
using report::Elemento;

// A text of `tamanho` characters in words of the widest capital, so that no real value of the field
// is wider; row `k` ends in its own letter, so no two rows are one.
QString textoMaisLongo(int tamanho, int k)
{
    QString t;
    while (t.size() < tamanho)
        t += (t.size() % 10 == 9) ? QLatin1Char(' ') : QLatin1Char('W');
    t = t.left(tamanho);
    if (!t.isEmpty())
        t[t.size() - 1] = QChar(u'A' + k);
    return t;
}

// The widest value of each type a field holds: negative, as a sign is one more character.
Variant valorMaisLongo(const dao::FieldDef &c, int k)
{
    switch (c.type) {
    case dao::dbText: return textoMaisLongo(c.size, k);
    case dao::dbMemo: return textoMaisLongo(255, k);
    case dao::dbBoolean: return true;
    case dao::dbInteger: return -32768 + k;
    case dao::dbLong: return -2147483647 + k;
    case dao::dbCurrency: return dao::Currency{-922337203685477LL * 10000 + k};
    case dao::dbSingle:
    case dao::dbDouble: return -1.0e15 - k;
    case dao::dbDate: return QDateTime(QDate(2088, 12, 28), QTime(23, 58));
    default: return Variant::null();
    }
}

QList<const report::Banda *> bandas(const report::Modelo &m)
{
    QList<const report::Banda *> r{&m.cabecalhoRelatorio, &m.cabecalhoPagina, &m.detalhe, &m.rodapePagina,
                                   &m.rodapeRelatorio};
    for (const report::Grupo &g : m.grupos)
        r << &g.cabecalho << &g.rodape;
    return r;
}

class ModelosTest : public AmbienteRelatorio {
protected:
    static QStringList catalogo()
    {
        return QDir(QStringLiteral(KVD_FONTE_RECURSOS "/reports")).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    }

    static report::Modelo carrega(const QString &nome)
    {
        return report::Modelo::carrega(QStringLiteral(KVD_FONTE_RECURSOS "/reports/") + nome,
                                       [](const QString &tabela, const QString &campo) {
                                           try {
                                               const schema::TabelaLayout &t = schema::layoutAtual(tabela);
                                               return campo.isEmpty() || t.campo(campo) != nullptr;
                                           } catch (const dao::DaoError &) {
                                               return false;
                                           }
                                       });
    }

    // Every table the template reads gets `linhas` rows of the longest values (the school record one),
    // the linked tables' rows carrying the values that join them to the main one.
    void preenche(const report::Modelo &m, int linhas)
    {
        QStringList tabelas{m.tabela};
        for (const report::Ligacao &l : m.ligacoes)
            tabelas << l.tabela;
        if (!tabelas.contains(u("empresa"), Qt::CaseInsensitive))
            tabelas << u("empresa");
        QHash<QString, QList<std::map<QString, Variant>>> linhasDe;
        for (const QString &t : tabelas) {
            const schema::TabelaLayout &lay = schema::layoutAtual(t);
            if (!db().tableExists(lay.nome))
                db().createTable(lay.nome, lay.campos, lay.indices);
            db().execute(u("DELETE FROM \"") + lay.nome + u("\""));
            const int n = t.compare(u("empresa"), Qt::CaseInsensitive) == 0 ? 1 : linhas;
            for (int k = 0; k < n; ++k) {
                std::map<QString, Variant> r;
                for (const dao::FieldDef &c : lay.campos)
                    if (c.type != dao::dbBinary)
                        r[c.name] = valorMaisLongo(c, k);
                linhasDe[t.toLower()] << r;
            }
        }
        for (const report::Ligacao &l : m.ligacoes) {
            const dao::FieldDef *deles = schema::layoutAtual(l.tabela).campo(l.campo);
            const dao::FieldDef *nosso = schema::layoutAtual(l.com.tabela).campo(l.com.campo);
            auto &principal = linhasDe[l.com.tabela.toLower()];
            auto &ligada = linhasDe[l.tabela.toLower()];
            for (qsizetype k = 0; k < principal.size() && k < ligada.size(); ++k) {
                Variant v = principal[k][nosso->name];
                if (v.isText() && deles->type == dao::dbText && v.toString().size() > deles->size)
                    v = v.toString().right(deles->size);
                principal[k][nosso->name] = v;
                ligada[k][deles->name] = v;
            }
        }
        for (auto t = linhasDe.cbegin(); t != linhasDe.cend(); ++t)
            for (const auto &r : *t)
                insere(t.key(), r);
    }

    // The formula-list items the launchers hand the template, at their longest.
    static void formulas(report::Controle &c, const report::Modelo &m)
    {
        QStringList nomes;
        for (const report::Banda *b : bandas(m))
            for (const Elemento &e : b->elementos)
                if (e.tipo == Elemento::Formula && !nomes.contains(e.formula, Qt::CaseInsensitive))
                    nomes << e.formula;
        int i = 0;
        for (const QString &nome : nomes) {
            bool doModelo = false;
            for (const report::ItemFormula &f : m.formulas)
                doModelo = doModelo || f.nome.compare(nome, Qt::CaseInsensitive) == 0;
            if (doModelo)
                continue;
            // The cash period as the launcher writes it; the certificate's two 100-character lines.
            const QString valor = nome == u("DIAS")
                                      ? u("*   *   *    P E R Í O D O   D E:  28/12/2088  A  28/12/2088    *   *   *")
                                      : textoMaisLongo(200, 0);
            c.setFormula(i++, nome + u("=?1"), {valor});
        }
    }

    // Two texts of one page overlap when they share more than a sliver both across and down.
    static QStringList sobreposicoes(const QList<ui::PrinterOp> &ops, double larguraPagina)
    {
        QStringList r;
        QList<ui::PrinterOp> textos;
        for (const ui::PrinterOp &op : ops)
            if (op.tipo == ui::PrinterOp::Texto && !op.texto.isEmpty())
                textos << op;
        for (qsizetype i = 0; i < textos.size(); ++i) {
            const ui::PrinterOp &a = textos[i];
            if (a.x1 < -0.01 || a.x2 > larguraPagina + 0.01)
                r << QStringLiteral("\"%1\" fora da página (%2 a %3 mm)").arg(a.texto).arg(a.x1).arg(a.x2);
            for (qsizetype j = i + 1; j < textos.size(); ++j) {
                const ui::PrinterOp &b = textos[j];
                if (a.pagina != b.pagina)
                    continue;
                const double dx = qMin(a.x2, b.x2) - qMax(a.x1, b.x1);
                const double dy = qMin(a.y2, b.y2) - qMax(a.y1, b.y1);
                if (dx > 0.2 && dy > 0.4 * qMin(a.y2 - a.y1, b.y2 - b.y1))
                    r << QStringLiteral("\"%1\" (%2 a %3 mm, y %4) sobre \"%5\" (%6 a %7 mm, y %8)")
                             .arg(a.texto).arg(a.x1, 0, 'f', 1).arg(a.x2, 0, 'f', 1).arg(a.y1, 0, 'f', 1)
                             .arg(b.texto).arg(b.x1, 0, 'f', 1).arg(b.x2, 0, 'f', 1).arg(b.y1, 0, 'f', 1);
            }
        }
        return r;
    }

    // A fixed text of the template that does not fit its own width would print cut.
    static QStringList textosCortados(const report::Modelo &m)
    {
        QStringList r;
        ui::Printer p(std::make_shared<ui::RecordingPrinterBackend>());
        p.setScaleMode(ui::Printer::vbMillimeters);
        for (const report::Banda *b : bandas(m))
            for (const Elemento &e : b->elementos) {
                if (e.tipo != Elemento::Texto || e.largura <= 0 || e.quebra)
                    continue;
                p.setFontName(e.fonte.nome);
                p.setFontSize(e.fonte.tamanho);
                p.setFontBold(e.fonte.negrito);
                p.setFontItalic(e.fonte.italico);
                if (p.TextWidth(e.texto) > e.largura + 1e-9)
                    r << QStringLiteral("\"%1\" precisa de %2 mm e tem %3").arg(e.texto).arg(p.TextWidth(e.texto), 0, 'f', 1).arg(e.largura);
            }
        return r;
    }

    static double larguraUtil(const report::Modelo &m)
    {
        const QSizeF papel = QPageSize(m.papel).size(QPageSize::Millimeter);
        const double largura = m.orientacao == QPageLayout::Landscape ? papel.height() : papel.width();
        return largura - m.margens.left() - m.margens.right();
    }

    void roda(const QString &modelo, const std::function<void(report::Controle &)> &ajusta = {})
    {
        impressora->limpa();
        report::Controle c;
        c.setModelo(modelo);
        c.setDestino(report::Controle::Impressora);
        if (ajusta)
            ajusta(c);
        c.executa();
    }

    QStringList textos() const { return impressora->textos(); }

    // With KVD_CAPTURAS=<folder>, the same run as a PDF there, to look at.
    static void captura(const QString &modelo, const QString &arquivo,
                        const std::function<void(report::Controle &)> &ajusta = {})
    {
        if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS"))
            return;
        report::Controle c;
        c.setModelo(modelo);
        if (ajusta)
            ajusta(c);
        c.setDestino(report::Controle::ArquivoPdf);
        c.setArquivoPdf(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(arquivo));
        c.executa();
    }
};

TEST_F(ModelosTest, NoTwoTextsOfARowOverlapWithTheLongestValues)
{
    const QStringList modelos = catalogo();
    ASSERT_GE(modelos.size(), 21);
    for (const QString &nome : modelos) {
        SCOPED_TRACE(nome.toStdString());
        const report::Modelo m = carrega(nome);
        preenche(m, m.colunas > 1 ? m.colunas + 1 : 3);
        roda(nome, [&](report::Controle &c) { formulas(c, m); });
        ASSERT_FALSE(textos().isEmpty());
        const QStringList falhas = sobreposicoes(impressora->operacoes(), larguraUtil(m)) + textosCortados(m);
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u("\n")).toStdString();
    }
}

// The people's names a school really has, at the 50 characters the name box holds: plain capitals,
// accented ones, and the widest letters.
const QStringList &nomesLongos()
{
    static const QStringList n{u("MARIA APARECIDA DOS SANTOS DE OLIVEIRA CAVALCANTI"),
                               u("JOÃO VITÓRIO CONCEIÇÃO GONÇALVES DE ASSUNÇÃO ÁVILA"),
                               u("WAGNER WILLIAM MOMM WERNECK DE MELLO MAXWELL WOLFF")};
    return n;
}

// The printed lines that start one of `nomes`, each joined to the lines under it that go on with
// the same name (a name printed on several lines): every one must end as the whole name. A line
// cut short, with or without "…", ends as less.
QStringList nomesCortados(const QList<ui::PrinterOp> &ops, const QStringList &nomes)
{
    QStringList cortados;
    QList<QString> linhas;
    for (const ui::PrinterOp &op : ops)
        if (op.tipo == ui::PrinterOp::Texto && !op.texto.trimmed().isEmpty()) linhas << op.texto.trimmed();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        QString inicio = linhas[i];
        for (const QString &reticencias : {u("…"), u("...")})
            if (inicio.endsWith(reticencias)) inicio.chop(reticencias.size());
        for (const QString &nome : nomes) {
            if (inicio.size() < 3 || !nome.startsWith(inicio)) continue;
            QString junto = linhas[i];
            for (qsizetype j = i + 1; junto != nome && j < linhas.size() && nome.startsWith(junto + u(" ") + linhas[j]);
                 ++j)
                junto += u(" ") + linhas[j];
            if (junto != nome) cortados << u("\"") + junto + u("\" em vez de \"") + nome + u("\"");
        }
    }
    return cortados;
}

// Every template prints each person's name whole wherever it prints one (on one line or on several,
// never below 6 points): the student's, the father's and the mother's, each its own name, so that
// none is taken for another printed whole; and the transcript's certificate sentence built from
// three of them whole in its box. With the longest values everywhere else, nothing overlaps.
TEST_F(ModelosTest, EveryNameOfUpTo50CharactersPrintsWhole)
{
    const QStringList &nomes = nomesLongos();
    for (const QString &nome : nomes) ASSERT_LE(nome.size(), 50);
    for (qsizetype rodada = 0; rodada < nomes.size(); ++rodada) {
        for (const QString &modelo : catalogo()) {
            SCOPED_TRACE((modelo + u(" / rodada ") + QString::number(rodada)).toStdString());
            const report::Modelo m = carrega(modelo);
            preenche(m, m.colunas > 1 ? m.colunas + 1 : 3);
            // Each name field of the template, by its key, and the name it holds.
            QList<std::pair<QString, QString>> impressos;
            qsizetype proximo = rodada;
            for (const report::NomeCampo &c : m.campos()) {
                const QString campo = c.campo.toLower();
                // Amounts a school takes in: three rows whose totals reach 9.999.999,99; counts and
                // numbers of their own size.
                const dao::FieldDef *f = schema::layoutAtual(c.tabela).campo(c.campo);
                const bool ehNome = campo == u("nome") || campo == u("nome_pai") || campo == u("nome_mãe");
                const Variant valor = f->type == dao::dbCurrency ? Variant(dao::Currency::fromDouble(3333333.33))
                                      : f->type == dao::dbLong || f->type == dao::dbInteger  ? Variant(999)
                                      : f->type == dao::dbDouble || f->type == dao::dbSingle ? Variant(99.99)
                                      : ehNome ? Variant(nomes[proximo++ % nomes.size()])
                                               : Variant();
                if (valor.isNull() || valor.isEmpty()) continue;
                db().execute(u("UPDATE \"") + c.tabela + u("\" SET \"") + c.campo + u("\" = ?"), {valor});
                bool impresso = false;
                for (const report::Banda *b : bandas(m))
                    for (const Elemento &e : b->elementos)
                        impresso = impresso || (e.tipo == Elemento::Campo && e.campo == c);
                if (ehNome && impresso) impressos.append({c.chave(), valor.toString()});
            }
            ASSERT_LE(proximo - rodada, nomes.size()) << "mais campos de nome que nomes distintos";
            const QString &nome = nomes[rodada];
            const QString certificado = u("Certificamos que ") + nome + u(", Filho(a) de ") + nome + u(" e de ") +
                                        nome + u(", natural de ") + nome.left(40) +
                                        u(" - RJ, nascido(a) em 28/12/2088.");
            roda(modelo, [&](report::Controle &c) {
                formulas(c, m);
                if (modelo == u("historico.rpt")) c.setFormula(0, u("certificado=?1"), {certificado});
            });
            const QStringList falhas = sobreposicoes(impressora->operacoes(), larguraUtil(m));
            EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u("\n")).toStdString();
            const QString impresso = textos().join(QLatin1Char(' '));
            for (const auto &[campo, seu] : impressos)
                EXPECT_TRUE(impresso.contains(seu)) << campo.toStdString() << ": " << seu.toStdString() << "\n"
                                                    << textos().join(u(" | ")).toStdString();
            const QStringList cortados = nomesCortados(impressora->operacoes(), nomes);
            EXPECT_TRUE(cortados.isEmpty()) << cortados.join(u("\n")).toStdString();
            if (modelo == u("historico.rpt")) {
                EXPECT_TRUE(impresso.contains(certificado)) << textos().join(u(" | ")).toStdString();
            }
            for (const ui::PrinterOp &op : impressora->operacoes()) {
                if (op.tipo != ui::PrinterOp::Texto) continue;
                const bool deNome =
                    std::any_of(nomes.cbegin(), nomes.cend(), [&](const QString &n) { return n.contains(op.texto); });
                if (op.texto.size() > 3 && (deNome || certificado.contains(op.texto))) {
                    EXPECT_GE(op.tamanho, 6.0) << op.texto.toStdString();
                }
                EXPECT_FALSE(op.texto.startsWith(u("#"))) << textos().join(u(" | ")).toStdString();
            }
        }
    }
}

// "Somente as turmas com os Valores" prints a class's totals and no person: no "Matrícula" or
// "Nome" heads over columns that never print; the layout with the people keeps them.
TEST_F(ModelosTest, ClassTotalsCarryNoHeadsOfPeopleColumns)
{
    for (const char *modelo : {"pgtoturmavlrB.rpt", "pgtoturmavlr.rpt"}) {
        SCOPED_TRACE(modelo);
        preenche(carrega(u(modelo)), 2);
        roda(u(modelo));
        const QStringList t = textos();
        const bool pessoas = u(modelo) == u("pgtoturmavlr.rpt");
        EXPECT_TRUE(t.contains(u("Jan")) && t.contains(u("Dez")));
        EXPECT_EQ(t.contains(u("Matrícula")), pessoas);
        EXPECT_EQ(t.contains(u("Nome")), pessoas);
    }
}

// The transcript's front page names the school once when its legal and trade names are one name
// (blanks at the ends and letter case aside), and both when they differ.
TEST_F(ModelosTest, TranscriptFrontNamesTheSchoolOnceWhenBothNamesAreOne)
{
    insere(u("historico"), {{u("Matrícula"), u("A2024-000012024")}, {u("Nome"), u("ANA")}});
    const struct {
        const char *fantasia, *razao;
        int vezes;
    } casos[] = {{"COLÉGIO ALFA", "COLÉGIO ALFA", 1},
                 {"COLÉGIO ALFA", " Colégio Alfa ", 1},
                 {"COLÉGIO ALFA", "ALFA ENSINO LTDA", 2}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.razao);
        db().execute(u("DELETE FROM \"empresa\""));
        insere(u("empresa"), {{u("fantasia"), u(c.fantasia)}, {u("razão_social"), u(c.razao)}});
        roda(u("historico.rpt"));
        int vezes = 0;
        for (const QString &t : textos())
            vezes += t.trimmed().compare(u("COLÉGIO ALFA"), Qt::CaseInsensitive) == 0 || t == u("ALFA ENSINO LTDA");
        EXPECT_EQ(vezes, c.vezes) << textos().join(u(" | ")).toStdString();
    }
}

// What a value too wide for its element prints: a text whole in a smaller face of its own, else on
// the lines its room holds, else (no room at 6 points) its start and "…"; a number smaller, else "#"
// across the width (never a part of it); a broken text with a height no more lines than that holds.
TEST_F(ModelosTest, AValueTooWideIsPrintedWholeWhereItCanBe)
{
    QFile modelo(pasta.filePath(u("estreito.rpt")));
    ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
    modelo.write(R"({"tabela": "caixa", "bandas": {"detalhe": {"altura": 14, "elementos": [
        {"tipo": "campo", "campo": "caixa.nome", "x": 0, "y": 0, "largura": 30},
        {"tipo": "campo", "campo": "caixa.turma", "x": 35, "y": 0, "largura": 25},
        {"tipo": "campo", "campo": "caixa.usuário", "x": 35, "y": 5, "largura": 12},
        {"tipo": "campo", "campo": "caixa.histórico", "x": 65, "y": 0, "largura": 25},
        {"tipo": "campo", "campo": "caixa.matrícula", "x": 65, "y": 3.5, "largura": 25},
        {"tipo": "campo", "campo": "caixa.valor_entrada", "formato": "moeda", "x": 95, "y": 0, "largura": 20},
        {"tipo": "campo", "campo": "caixa.valor_saída", "formato": "moeda", "x": 95, "y": 5, "largura": 8},
        {"tipo": "campo", "campo": "caixa.data", "formato": "data", "x": 120, "y": 0, "largura": 6},
        {"tipo": "campo", "campo": "caixa.obs", "quebra": true, "x": 130, "y": 0, "largura": 30, "altura": 5},
        {"tipo": "campo", "campo": "caixa.documento", "x": 165, "y": 0, "largura": 30}]}}})");
    modelo.close();
    const QString nome = u("MARIA APARECIDA DOS SANTOS DE OLIVEIRA CAVALCANTI");
    const QString historico = u("PAGTO. MENSALIDADE A2024-00001 VENC. EM 10/03/2024");
    const QString obs = u("WAGNER WILLIAM MOMM WERNECK DE MELLO MAXWELL WOLFF");
    insere(u("caixa"), {{u("nome"), nome},
                        {u("turma"), u("3º ANO B - MANHÃ")},
                        {u("usuário"), u("ADMINISTRADOR")},
                        {u("histórico"), historico},
                        {u("matrícula"), u("A2024-00001")},
                        {u("valor_entrada"), dao::Currency::fromDouble(9999999.99)},
                        {u("valor_saída"), dao::Currency::fromDouble(1234567.89)},
                        {u("data"), QDate(2024, 3, 11)},
                        {u("obs"), obs},
                        {u("documento"), u("RECIBO 123")}});
    roda(u("estreito.rpt"));
    QList<ui::PrinterOp> t;
    for (const ui::PrinterOp &op : impressora->operacoes())
        if (op.tipo == ui::PrinterOp::Texto) t << op;
    // The lines of the element at `x` (the first row of elements: above `ate`).
    auto de = [&](double x, double ate = 3) {
        QList<ui::PrinterOp> r;
        for (const ui::PrinterOp &op : t)
            if (op.x1 >= x - 1e-6 && op.x1 < x + 25 && op.y1 < ate) r << op;
        return r;
    };
    auto junto = [](const QList<ui::PrinterOp> &ops) {
        QStringList l;
        for (const ui::PrinterOp &op : ops) l << op.texto;
        return l.join(u' ');
    };
    // Too wide even at 6 points, with the band under it: on lines, whole, each within its width and
    // all within the band, in one face no smaller than 6 points.
    const QList<ui::PrinterOp> n = de(0, 14);
    ASSERT_GE(n.size(), 2);
    EXPECT_EQ(junto(n).toStdString(), nome.toStdString());
    for (const ui::PrinterOp &op : n) {
        EXPECT_LE(op.x2, 30.0 + 1e-9) << op.texto.toStdString();
        EXPECT_EQ(op.tamanho, n[0].tamanho);
        EXPECT_GE(op.tamanho, 6.0);
        EXPECT_LE(op.y2, 14.0 + 1e-9);
    }
    // A little too wide: one line, a smaller face just small enough.
    const QList<ui::PrinterOp> turma = de(35);
    ASSERT_EQ(turma.size(), 1);
    EXPECT_EQ(turma[0].texto, u("3º ANO B - MANHÃ"));
    EXPECT_LT(turma[0].tamanho, 10.0);
    EXPECT_GE(turma[0].tamanho, 6.0);
    EXPECT_LE(turma[0].x2, 60.0 + 1e-9);
    EXPECT_GT(turma[0].x2, 59.0);
    // No room for a second line and too wide at 6 points: its start and "…".
    const QList<ui::PrinterOp> h = de(65);
    ASSERT_EQ(h.size(), 1);
    EXPECT_TRUE(h[0].texto.endsWith(u("…")));
    EXPECT_TRUE(historico.startsWith(h[0].texto.chopped(1)));
    EXPECT_EQ(h[0].tamanho, 6.0);
    EXPECT_LE(h[0].x2, 90.0 + 1e-9);
    // Money: 9.999.999,99 whole in a smaller face; where not even 6 points hold it, "#".
    const QList<ui::PrinterOp> v = de(95);
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(v[0].texto, u("R$ 9.999.999,99"));
    EXPECT_LE(v[0].x2, 115.0 + 1e-9);
    for (const ui::PrinterOp &op : t)
        if ((op.x1 >= 95 && op.y1 >= 3 && op.x1 < 104) || (op.x1 >= 120 && op.x1 < 127)) {
            EXPECT_FALSE(op.texto.isEmpty());
            EXPECT_EQ(op.texto, QString(op.texto.size(), u'#'));
            EXPECT_LE(op.x2 - op.x1, op.x1 >= 120 ? 6.0 : 8.0);
        }
    // A broken text keeps to its height: the lines that fit at 6 points, the last ending in "…".
    const QList<ui::PrinterOp> l = de(130);
    ASSERT_GE(l.size(), 2);
    EXPECT_TRUE(l.last().texto.endsWith(u("…")));
    EXPECT_TRUE(obs.startsWith(junto(l).chopped(1)));
    EXPECT_LE(l.last().y2, 5.0 + 1e-9);
    EXPECT_EQ(de(165).value(0).texto, u("RECIBO 123"));   // one that fits is left as it is
    EXPECT_EQ(de(165).value(0).tamanho, 10.0);
}

// A text fitted into its box takes the largest size, in tenths of a point, at which its lines fit:
// at a tenth more they would not. Whichever sizes are tried to find it, a fixed text of 4,000
// characters into a square, a name into a small box, words into a width without a height, a value
// on one line; and the fixed text prints the same lines in the same size on every row.
TEST_F(ModelosTest, AFittedTextTakesTheLargestSizeThatFits)
{
    QString longo;
    quint32 semente = 7;
    while (longo.size() < 3998) {
        for (int i = 0; i < 2; ++i) longo += QChar(u'A' + int((semente = semente * 1103515245u + 12345u) >> 16) % 26);
        longo += u' ';
    }
    longo = longo.trimmed();
    QFile modelo(pasta.filePath(u("caixas.rpt")));
    ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
    modelo.write(R"({"tabela": "caixa", "bandas": {"detalhe": {"altura": 160, "elementos": [
        {"tipo": "texto", "quebra": true, "x": 0, "y": 0, "largura": 150, "altura": 150, "fonte": {"tamanho": 200},
         "texto": ")" +
                 longo.toUtf8() + R"("},
        {"tipo": "campo", "campo": "caixa.nome", "quebra": true, "x": 155, "y": 0, "largura": 30, "altura": 8,
         "fonte": {"tamanho": 200}},
        {"tipo": "campo", "campo": "caixa.obs", "quebra": true, "x": 155, "y": 20, "largura": 30,
         "fonte": {"tamanho": 60, "negrito": true}},
        {"tipo": "campo", "campo": "caixa.histórico", "x": 155, "y": 60, "largura": 25, "altura": 3,
         "fonte": {"tamanho": 12}}]}}})");
    modelo.close();
    const QStringList nomes{u("MARIA APARECIDA DOS SANTOS DE OLIVEIRA CAVALCANTI"), u("ANA LIMA"),
                            u("JOSÉ WILLIAM WERNECK DE MELLO")};
    const QStringList obs{u("PAGO EM DINHEIRO NA SECRETARIA"), u("WWWWWWWWWWWW W"), u("DESCONTO DE IRMÃOS")};
    const QStringList historicos{u("PAGTO. MENSALIDADE"), u("MATRÍCULA 2024"), u("MULTA E JUROS")};
    for (int i = 0; i < 3; ++i)
        insere(u("caixa"), {{u("nome"), nomes[i]}, {u("obs"), obs[i]}, {u("histórico"), historicos[i]}});
    roda(u("caixas.rpt"));

    ui::Printer p(impressora);
    p.setScaleMode(ui::Printer::vbMillimeters);
    // Whether `texto` fits a box of `largura` by `altura` (0: as many lines as it needs; -1: one line)
    // at `tamanho` points.
    const auto cabe = [&p](const QString &texto, double largura, double altura, const ui::PrinterOp &face,
                           double tamanho) {
        p.setFontName(face.fonte);
        p.setFontBold(face.negrito);
        p.setFontSize(tamanho);
        const auto mede = [&p](const QString &s) { return p.TextWidth(s); };
        const QStringList linhas = altura < 0 ? QStringList{texto} : ui::quebraEmLinhas(texto, largura, mede);
        const qsizetype cabem = altura < 0    ? 1
                                : altura == 0 ? linhas.size()
                                              : qMax(1, int(altura / p.TextHeight() + 1e-9));
        return linhas.size() <= cabem &&
               std::all_of(linhas.begin(), linhas.end(), [&](const QString &l) { return mede(l) <= largura + 1e-9; });
    };
    const struct {
        double x, y, largura, altura, tamanho;   // the element's box and its own size
        double ate;                              // where the next box below it begins
    } caixas[] = {
        {0, 0, 150, 150, 200, 160}, {155, 0, 30, 8, 200, 20}, {155, 20, 30, 0, 60, 60}, {155, 60, 25, -1, 12, 160}};
    QList<ui::PrinterOp> primeiras;   // the fixed text's lines on the first page
    for (int pagina = 1; pagina <= 3; ++pagina)
        for (const auto &c : caixas) {
            QList<ui::PrinterOp> linhas;
            for (const ui::PrinterOp &op : impressora->operacoes())
                if (op.tipo == ui::PrinterOp::Texto && op.pagina == pagina && std::abs(op.x1 - c.x) < 1 &&
                    op.y1 >= c.y - 1e-6 && op.y1 < c.ate)
                    linhas << op;
            SCOPED_TRACE(QStringLiteral("página %1, x %2, y %3").arg(pagina).arg(c.x).arg(c.y).toStdString());
            ASSERT_FALSE(linhas.isEmpty());
            QStringList textos;
            for (const ui::PrinterOp &op : linhas) {
                textos << op.texto;
                EXPECT_EQ(op.tamanho, linhas[0].tamanho);
            }
            const QString texto = textos.join(u' ');
            const QString esperado = c.x == 0    ? longo
                                     : c.y == 0  ? nomes[pagina - 1]
                                     : c.y == 20 ? obs[pagina - 1]
                                                 : historicos[pagina - 1];
            EXPECT_EQ(texto.toStdString(), esperado.toStdString());
            const double tamanho = linhas[0].tamanho;
            EXPECT_GE(tamanho, 6.0);
            EXPECT_LT(tamanho, c.tamanho);
            EXPECT_TRUE(cabe(texto, c.largura, c.altura, linhas[0], tamanho)) << tamanho;
            EXPECT_FALSE(cabe(texto, c.largura, c.altura, linhas[0], tamanho + 0.1)) << tamanho;
            if (c.x == 0) {
                if (pagina == 1) primeiras = linhas;
                ASSERT_EQ(linhas.size(), primeiras.size());
                for (qsizetype i = 0; i < linhas.size(); ++i) {
                    EXPECT_EQ(linhas[i].texto, primeiras[i].texto);
                    EXPECT_EQ(linhas[i].tamanho, primeiras[i].tamanho);
                }
            }
        }
}

// The cash book as the payment desk writes it: every value whole, in its own column.
TEST_F(ModelosTest, CashMovementPrintsEachValueWholeInItsColumn)
{
    insere(u("empresa"), {{u("fantasia"), u("COLÉGIO ALFA")}});
    const QString historico = u("PAGTO. MENSALIDADE A2024-00001 VENC. EM 10/03/2024");
    ASSERT_EQ(historico.size(), 50);   // the whole field
    insere(u("caixa"), {{u("data"), QDate(2024, 3, 11)}, {u("matrícula"), u("A2024-00001")},
                        {u("nome"), u("MARIA APARECIDA DOS SANTOS OLIVEIRA")}, {u("turma"), u("3º ANO B - MANHÃ")},
                        {u("histórico"), historico}, {u("local"), u("SECRETARIA")},
                        {u("valor_entrada"), dao::Currency::fromDouble(1514.9)}});
    const auto dias = [](report::Controle &c) { c.setFormula(0, u("DIAS=?1"), {u("*   P E R Í O D O   *")}); };
    roda(u("caixa.rpt"), dias);
    captura(u("caixa.rpt"), u("caixa-escola.pdf"), dias);
    const QStringList t = textos();
    for (const QString &v : {u("11/03/2024"), u("A2024-00001"), u("MARIA APARECIDA DOS SANTOS OLIVEIRA"),
                             u("3º ANO B - MANHÃ"), historico, u("SECRETARIA"), u("1.514,90")})
        EXPECT_TRUE(t.contains(v)) << v.toStdString() << "\n" << t.join(u(" | ")).toStdString();
    const report::Modelo m = carrega(u("caixa.rpt"));
    const QStringList falhas = sobreposicoes(impressora->operacoes(), larguraUtil(m));
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u("\n")).toStdString();
}

// Free places: capacity less the enrolled; a class whose count is empty shows none.
TEST_F(ModelosTest, ClassesPrintTheirFreePlaces)
{
    insere(u("empresa"), {{u("fantasia"), u("COLÉGIO ALFA")}});
    const struct {
        const char *turma;
        Variant maximo, total;
    } turmas[] = {{"1A", 30, 12}, {"1B", 25, Variant::null()}, {"1C", 20, 22}, {"1D", 0, 0}};
    for (const auto &c : turmas)
        insere(u("turmas"), {{u("Turma"), u(c.turma)}, {u("curso"), u("INFANTIL")}, {u("turno"), u("MANHÃ")},
                             {u("série"), u("1º")}, {u("máximodealuno"), c.maximo}, {u("totaldealuno"), c.total}});
    roda(u("turmas.rpt"));
    captura(u("turmas.rpt"), u("turmas-escola.pdf"));
    const QStringList t = textos();
    const qsizetype cabecalho = t.indexOf(u("Vagas"));
    ASSERT_GE(cabecalho, 0) << t.join(u(" | ")).toStdString();
    EXPECT_EQ(t.mid(cabecalho + 1, 25),
              (QStringList{u("1A"), u("INFANTIL"), u("MANHÃ"), u("1º"), u("30"), u("12"), u("18"),
                           u("1B"), u("INFANTIL"), u("MANHÃ"), u("1º"), u("25"),
                           u("1C"), u("INFANTIL"), u("MANHÃ"), u("1º"), u("20"), u("22"), u("-2"),
                           u("1D"), u("INFANTIL"), u("MANHÃ"), u("1º"), u("0"), u("0")}));
    EXPECT_EQ(t.value(cabecalho + 26), u("0"));
    // Each number right-aligned under its heading.
    auto direita = [&](const QString &texto, int ocorrencia = 0) {
        for (const ui::PrinterOp &op : impressora->operacoes())
            if (op.tipo == ui::PrinterOp::Texto && op.texto == texto && ocorrencia-- == 0)
                return op.x2;
        return -1.0;
    };
    EXPECT_NEAR(direita(u("18")), direita(u("Vagas")), 0.01);
    EXPECT_NEAR(direita(u("12")), direita(u("Matriculados")), 0.01);
    EXPECT_NEAR(direita(u("30")), direita(u("Máximo")), 0.01);
}

// Pages to look at: KVD_CAPTURAS=<folder> writes each template with its longest values as a PDF.
TEST_F(ModelosTest, Captura)
{
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS"))
        GTEST_SKIP();
    for (const QString &nome : catalogo()) {
        const report::Modelo m = carrega(nome);
        preenche(m, m.colunas > 1 ? m.colunas + 1 : 3);
        captura(nome, nome + u(".pdf"), [&](report::Controle &c) { formulas(c, m); });
    }
}

} // namespace
