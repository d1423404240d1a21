// relação2.rpt on a large school: 1,000 people to PDF, all 20,000 streamed to PDF (time and peak
// memory against the 1,000-row run), a selection evaluated over every row, and one class's list
// to PDF (200 students at 20,000 people; 1,000 at 100,000, opt-in) against reading that class and
// against drawing its texts plainly; and the worst templates within every bound for a class of
// thirty.
#include "bench/schema/EscolaGrande.h"
#include "platform/dao/Database.h"
#include "platform/report/Controle.h"
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Formula.h"
#include "platform/report/Modelo.h"
#include "platform/report/Motor.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Geometria.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QString limite1000;   // the 1,000th registration number in order

void abre(int pessoas)
{
    ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
}

void preparaEscola()
{
    abre(20000);
    limite1000 = dao::Database::instance()
                     .scalar(QStringLiteral("SELECT \"matrícula\" FROM \"pessoal\" ORDER BY \"matrícula\" LIMIT 1 OFFSET 999"))
                     .toString();
}

double picoMiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

void paraPdf(const QString &selecao, const QList<dao::Variant> &valores)
{
    report::Controle c;
    c.setModelo(QStringLiteral("relação2.rpt"));
    c.setSelecao(selecao, valores);
    c.setDestino(report::Controle::ArquivoPdf);
    c.setArquivoPdf(bench::arquivoNovoDoOperador(QStringLiteral("relacao.pdf")));
    c.executa();
}

// Registered first, so that the 20,000-row run's peak is measured against this one's.
void BM_Relacao1000Pdf(benchmark::State &state)
{
    preparaEscola();
    for (auto _ : state)
        paraPdf(QStringLiteral("{pessoal.matrícula}<=?1"), {limite1000});
    state.counters["pico_MiB"] = picoMiB();
}
BENCHMARK(BM_Relacao1000Pdf)->Unit(benchmark::kMillisecond);

void BM_Relacao20000Pdf(benchmark::State &state)
{
    preparaEscola();
    for (auto _ : state)
        paraPdf(QStringLiteral(" "), {});
    state.counters["pico_MiB"] = picoMiB();
}
BENCHMARK(BM_Relacao20000Pdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Selecao20000(benchmark::State &state)
{
    preparaEscola();
    auto &db = dao::Database::instance();
    const report::Modelo modelo = report::Modelo::carrega(report::Controle::arquivoModelo(QStringLiteral("relação2.rpt")),
                                                          [](const QString &, const QString &) { return true; });
    const report::Formula selecao = report::Formula::analisa(
        QStringLiteral("left({pessoal.matrícula},1)=\"A\" and {pessoal.turma}>= ?1and {pessoal.turma}<=?1"), {QStringLiteral("TURMA 007")});
    report::Motor motor(modelo, selecao, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(motor.contaLinhas(db));
}
BENCHMARK(BM_Selecao20000)->Unit(benchmark::kMillisecond);

// One class's list as the class launchers ask for it, to PDF: the whole run the user waits for,
// from the template's loading to the finished file. Beside it: the bare query of that class (its
// people's list columns, found as the class windows find them), the pages' drawing (the same run
// over a copy of the class's rows alone, which costs next to nothing to read), and a plain
// reference: the same texts drawn with a painter straight onto as many PDF pages, one call a text,
// in the template's faces (referencia_ms). The budget is three bare queries and, for each page drawn, twice the
// reference's page (alvo_pagina_ms): slow drawing fails it, whatever the machine's load.
const QString turmaMedida = QStringLiteral("TURMA 007");

void listaDaTurma() { paraPdf(QStringLiteral("{pessoal.turma}>= ?1and {pessoal.turma}<=?1"), {turmaMedida}); }

// The class's rows alone, in a temporary table of the people table's own layout that stands in for
// it on this connection while the object lives.
class SoATurma {
public:
    explicit SoATurma(dao::Database &db) : db_(db)
    {
        QString tabela =
            db.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = 'pessoal'"))
                .toString();
        tabela.replace(0, int(qstrlen("CREATE TABLE")), QStringLiteral("CREATE TEMP TABLE"));
        db.execute(tabela);
        db.execute(QStringLiteral("INSERT INTO temp.\"pessoal\" SELECT * FROM main.\"pessoal\" WHERE \"turma\" = ?"),
                   {turmaMedida});
    }
    ~SoATurma() { db_.execute(QStringLiteral("DROP TABLE temp.\"pessoal\"")); }

private:
    dao::Database &db_;
};

template <class F>
double ms(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The pages of a PDF file: the writer gives each page its own "/Type /Page" object.
int paginasDoPdf(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page/"));
}

// The face a template gives a text.
QFont face(const report::Fonte &f) { return ui::fonteVB(f.nome, f.tamanho, f.negrito, f.italico, f.sublinhado); }

// The plain reference: the texts the list prints drawn with a painter straight onto as many A4
// pages of a PDF file at the printer's resolution, one call a text, each in the face the template
// gives it: on each page the page heading's texts, then as many rows as the list put on a page
// (`linhas`: each of its texts in the detail's face), the class's heading and its total. A file
// holds each face it draws with, in its own right, and so the reference draws with every face the
// list does: a reference in one face made the list's bold and italic texts (the headings, the
// total) cost it two fonts more to embed than the reference, a third of a page's budget.
void referencia(const report::Modelo &modelo, const QList<QStringList> &linhas, int paginas, const QString &arquivo)
{
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(1200);
    QPainter p(&pdf);
    const double mm = pdf.resolution() / 25.4;
    // Each text of a band (the element's own text, or its value's place held by the row's first
    // text) at its place from `y` down.
    const auto banda = [&](const report::Banda &b, double y, const QString &valor) {
        for (const report::Elemento &e : b.elementos) {
            if (e.tipo == report::Elemento::Linha || e.tipo == report::Elemento::Caixa ||
                e.tipo == report::Elemento::Figura)
                continue;
            p.setFont(face(e.fonte));
            p.drawText(QPointF(e.x * mm, (y + e.y) * mm + p.fontMetrics().ascent()), e.texto + valor);
        }
        return y + b.altura;
    };
    const report::Banda &detalhe = modelo.detalhe;
    p.setFont(face(detalhe.elementos.value(0).fonte));
    const QFont daLinha = p.font();
    const double acima = p.fontMetrics().ascent();
    const int porPagina = int(qMax<qsizetype>(1, (linhas.size() + paginas - 1) / qMax(1, paginas)));
    const double coluna = pdf.width() / 6.0;
    const QString total = QString::number(linhas.size());
    double y = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (i % porPagina == 0) {
            if (i > 0) pdf.newPage();
            y = banda(modelo.cabecalhoPagina, 0, linhas[i].value(0));
            if (i == 0)
                for (const report::Grupo &g : modelo.grupos) y = banda(g.cabecalho, y, linhas[i].value(0));
            p.setFont(daLinha);
        }
        for (qsizetype k = 0; k < linhas[i].size(); ++k)
            p.drawText(QPointF(double(k) * coluna, y * mm + acima), linhas[i][k]);
        y += detalhe.altura;
    }
    for (const report::Grupo &g : modelo.grupos) y = banda(g.rodape, y, total);
    banda(modelo.rodapeRelatorio, y, total);
}

void BM_TurmaPdf(benchmark::State &state)
{
    abre(int(state.range(0)));
    auto &db = dao::Database::instance();
    const QString pasta = qEnvironmentVariable("KORVANDILE_HOME");
    listaDaTurma();   // the template and the fonts loaded once, as after the program's first report
    const report::Modelo modelo =
        report::Modelo::carrega(report::Controle::arquivoModelo(QStringLiteral("relação2.rpt")),
                                [](const QString &, const QString &) { return true; });
    const int paginas = paginasDoPdf(QDir(pasta).filePath(QStringLiteral("relacao.pdf")));
    QList<QStringList> linhas;
    double consulta = 0, desenho = 0, plano = 0;
    for (auto _ : state) {
        listaDaTurma();
        // Beside each run, untimed, so that the figures meet the same load on the machine.
        state.PauseTiming();
        consulta += ms([&] {
            linhas.clear();
            for (const auto &l :
                 db.select(QStringLiteral("SELECT \"matrícula\", \"nome\", \"curso\", \"série\", \"turno\", \"turma\" "
                                          "FROM \"pessoal\" WHERE TRIM(\"turma\") = ? ORDER BY \"nome\""),
                           {turmaMedida})
                     .rows) {
                QStringList textos;
                for (const dao::Variant &v : l) textos << v.toString();
                linhas << textos;
            }
        });
        {
            SoATurma so(db);
            desenho += ms(listaDaTurma);
        }
        plano +=
            ms([&] { referencia(modelo, linhas, paginas, QDir(pasta).filePath(QStringLiteral("referencia.pdf"))); });
        state.ResumeTiming();
    }
    const double vezes = qMax<double>(1, double(state.iterations()));
    state.counters["alunos"] = double(linhas.size());
    state.counters["paginas"] = paginas;
    state.counters["consulta_ms"] = consulta / vezes;
    state.counters["desenho_ms"] = desenho / vezes;
    state.counters["referencia_ms"] = plano / vezes;
    const double alvoPagina = 2 * plano / vezes / qMax(1, paginas);
    state.counters["alvo_pagina_ms"] = alvoPagina;
    bench::alvo(state, 3 * consulta / vezes + alvoPagina * paginas);
}

BENCHMARK(BM_TurmaPdf)->Apply(bench::tamanhosGrandes)->Unit(benchmark::kMillisecond);

// The worst templates within every bound a template file is held to (platform/report/Modelo.cpp),
// each from its loading to the finished PDF file for a class of thirty (the first thirty people by
// registration number), against a few seconds (alvo_ms):
// - textos: fixed texts of as many characters as a row may lay out, each as long as a text may be,
//   broken into a box they fill only at a small size, found among 1,940 sizes;
// - prefixos: the same texts written before fields, which change from row to row;
// - campos: as many elements as a row may have, each a person's name broken into such a box;
// - tudo: both, the texts before two of the fields;
// - paginas: the most groups, each band a page long on a field that changes on every row, so that
//   each band opens a page, under a page header of as many of those fields as a row may draw.
// Texts are of words of two letters, the most words a text holds, seldom the same two in a row:
// a width measured once is kept while its face is.
enum PiorModelo { Textos, Prefixos, Campos, Tudo, Paginas };

QByteArray piorModelo(PiorModelo qual)
{
    const int elementosPorLinha = 500, texto = 4000, textoPorLinha = 8000, grupos = 20;
    QString longo;
    quint32 semente = 12345;
    while (longo.size() < texto - 2) {
        for (int i = 0; i < 2; ++i) longo += QChar(u'A' + int((semente = semente * 1103515245u + 12345u) >> 16) % 26);
        longo += QLatin1Char(' ');
    }
    longo = longo.leftJustified(texto, QLatin1Char('W'));
    // The 4,000 letters fill 150 mm square only at about 8 points; a name fills 30 mm by 8 at about 9.
    const auto elemento = [&](bool comTexto, bool campo) {
        QJsonObject e{{"quebra", true},
                      {"x", 0},
                      {"y", 0},
                      {"largura", comTexto ? 150 : 30},
                      {"altura", comTexto ? 150 : 8},
                      {"fonte", QJsonObject{{"tamanho", 200}}},
                      {"tipo", campo ? "campo" : "texto"}};
        if (campo) e["campo"] = "pessoal.nome";
        if (comTexto) e["texto"] = longo;
        return e;
    };
    const int comTexto = qual == Campos || qual == Paginas ? 0 : textoPorLinha / texto;
    QJsonArray detalhe, pagina;
    for (int i = 0; i < comTexto; ++i) detalhe << elemento(true, qual != Textos);
    if (qual == Campos || qual == Tudo)
        while (detalhe.size() < elementosPorLinha) detalhe << elemento(false, true);
    QJsonArray gruposDoModelo;
    if (qual == Paginas) {
        const QJsonObject faixa{{"altura", 300}};
        for (int i = 0; i < grupos; ++i)
            gruposDoModelo << QJsonObject{{"campo", "pessoal.matrícula"}, {"cabecalho", faixa}, {"rodape", faixa}};
        detalhe << elemento(false, true);
        while ((pagina.size() + 1) * (1 + 2 * grupos) + detalhe.size() <= elementosPorLinha)
            pagina << elemento(false, true);
    }
    const QJsonObject modelo{
        {"tabela", "pessoal"},
        {"grupos", gruposDoModelo},
        {"bandas", QJsonObject{{"cabecalhoPagina", QJsonObject{{"altura", 10}, {"elementos", pagina}}},
                               {"detalhe", QJsonObject{{"altura", 160}, {"elementos", detalhe}}}}}};
    return QJsonDocument(modelo).toJson(QJsonDocument::Compact);
}

void BM_PiorModeloTurma30(benchmark::State &state)
{
    abre(20000);
    auto &db = dao::Database::instance();
    const QString limite =
        db.scalar(QStringLiteral("SELECT \"matrícula\" FROM \"pessoal\" ORDER BY \"matrícula\" LIMIT 1 OFFSET 29"))
            .toString();
    const QDir pasta(qEnvironmentVariable("KORVANDILE_HOME"));
    QFile arquivo(pasta.filePath(QStringLiteral("piormodelo.rpt")));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        arquivo.write(piorModelo(PiorModelo(state.range(0)))) < 0) {
        state.SkipWithError("o modelo não foi gravado");
        return;
    }
    arquivo.close();
    for (auto _ : state) {
        report::Controle c;
        c.setModelo(QStringLiteral("piormodelo.rpt"));
        c.setSelecao(QStringLiteral("{pessoal.matrícula}<=?1"), {limite});
        c.setDestino(report::Controle::ArquivoPdf);
        c.setArquivoPdf(bench::arquivoNovoDoOperador(QStringLiteral("piormodelo.pdf")));
        try {
            c.executa();
        } catch (const report::ErroRelatorio &e) {   // past a bound: this is no longer the worst one
            state.SkipWithError(e.description().toStdString().c_str());
            return;
        }
    }
    state.counters["paginas"] = paginasDoPdf(pasta.filePath(QStringLiteral("piormodelo.pdf")));
    bench::alvo(state, 5000);
}
BENCHMARK(BM_PiorModeloTurma30)
    ->ArgName("textos_prefixos_campos_tudo_paginas")
    ->DenseRange(Textos, Paginas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}   // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
