// Enrolment, search and labels on the large school: the next free number of a year with 2,000
// taken, the search window opened (it lists everybody) and narrowed by typing "MAR" into its name
// box (both also at 2,000 and 20,000 people, and at 100,000 with KVD_BENCH_100000=1, see
// bench/schema/EscolaGrande.h), the finder opened with everyone in its list (at the same sizes)
// and that list read whole, and a sheet of 1,000 labels on the recording printer (20,000 people).
#include "bench/schema/EscolaGrande.h"
#include "core/Globais.h"
#include "enrolment/Codigo39.h"
#include "enrolment/Frm_Pesq_Alunos.h"
#include "enrolment/Localiza.h"
#include "enrolment/Matricula.h"
#include "enrolment/Pesquisa.h"
#include "enrolment/frmloc_nome.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/Printer.h"
#include "platform/ui/RecordingPrinterBackend.h"
#include "platform/Texto.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace {

void preparaEscola(int pessoas = 20000)
{
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
    if (g.rspessoal.recordCount() == 0) std::fprintf(stderr, "escola vazia?\n");
}

// The school of 20,000 people with a year whose first 2,000 numbers are taken.
void preparaAno2030()
{
    preparaEscola();
    static bool pronto = false;
    if (pronto) return;
    pronto = true;
    auto &db = dao::Database::instance();
    dao::Transacao t;
    for (int i = 1; i <= 2000; ++i)
        db.execute(n("INSERT INTO \"pessoal\" (\"matrícula\", \"nome\") VALUES (?, ?)"),
                   {n("A2030-") + matricula::CincoDigitos(i), n("ALUNO 2030 %1").arg(i)});
    t.commit();
}

void BM_ProximaMatriculaLivre(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaAno2030();
    int livre = 0;
    for (auto _ : state) livre = matricula::ProximaLivre(n("A2030"));
    state.counters["numero"] = livre;
}
BENCHMARK(BM_ProximaMatriculaLivre)->Unit(benchmark::kMillisecond);

void BM_AbrePesquisa(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola(int(state.range(0)));
    int linhas = 0;
    bench::aberturas(
        state, __func__,
        [&linhas] {
            auto &f = Form<Frm_Pesq_Alunos>();
            linhas = f.linhas();
            return &f;
        },
        [] { Unload<Frm_Pesq_Alunos>(); });
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_AbrePesquisa)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

// Calls `aoVer` when an event of `tipo` reaches `alvo`, before the object handles it.
class AoChegar : public QObject {
public:
    AoChegar(QObject *alvo, QEvent::Type tipo, std::function<void()> aoVer) : tipo_(tipo), aoVer_(std::move(aoVer))
    {
        if (alvo) alvo->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == tipo_) aoVer_();
        return false;
    }

private:
    QEvent::Type tipo_;
    std::function<void()> aoVer_;
};

// "MAR" typed key by key into the name box of the shown window, until the grid is repainted with
// what it found: what the user waits for after the last key. The window waits for a pause in the
// typing before it queries (pausa_ms), and that wait is part of the figure. Beside the figure, in
// the same run: the pause as the event loop gave it (pausa_medida_ms: the timer is let run up to a
// twentieth early or late, and a busy machine turns the loop later still), the rest of the figure
// after it (busca_ms), and the search's own work without the window (referencia_ms: its query run
// bare and the rows of one screen read, after each run, outside the timing). The budget is the
// pause as given and, for the keys, the query and the grid, 50 ms or four times the bare work,
// the more of the two: a busy machine slows the window's work and the bare one alike, while a
// window that reads or draws more than the screen it shows, or queries at each key, goes past it.
void BM_PesquisaMAR(benchmark::State &state)
{
    preparaEscola(int(state.range(0)));
    auto &f = Form<Frm_Pesq_Alunos>();
    bench::mostraPintada(&f);
    auto *caixa = f.Txt_Campo[3]->findChild<QLineEdit *>();
    auto *pausa = f.findChild<QTimer *>();
    const double pausaMs = pausa ? pausa->interval() : 0;
    bool consultou = false;
    QObject::connect(f.Grd_Pessoal->model(), &QAbstractItemModel::modelReset, &f, [&consultou] { consultou = true; });
    // The end of the pause: the timer's event reaching it, before the window's query runs.
    QElapsedTimer relogio;
    double devida = 0, fimDaPausa = -1;
    AoChegar fimDaEspera(pausa, QEvent::Timer, [&] { fimDaPausa = double(relogio.nsecsElapsed()) / 1e6; });
    double pausaMedida = 0, busca = 0, referencia = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Txt_Campo[3]->setProperty("Text", QString());
        f.Consulta();
        caixa->setFocus();
        QCoreApplication::processEvents();
        consultou = false;
        fimDaPausa = -1;
        state.ResumeTiming();
        relogio.start();
        bench::esperaPintura(
            f.Grd_Pessoal->viewport(),
            [&] {
                for (const char letra : {'M', 'A', 'R'}) {
                    QTest::keyClick(caixa, letra);
                    QCoreApplication::processEvents();
                }
                // When the pause the last key began is due.
                devida = double(relogio.nsecsElapsed()) / 1e6 + (pausa ? pausa->remainingTime() : 0);
            },
            [&consultou] { return consultou; });
        const double fim = double(relogio.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        pausaMedida += pausaMs + fimDaPausa - devida;
        busca += fim - fimDaPausa;
        pesquisa::Criterios c = f.criterios();
        QElapsedTimer t;
        t.start();
        pesquisa::Resultado r(pesquisa::MontaConsulta(c));
        for (qsizetype i = 0; i < qMin<qsizetype>(r.size(), 40); ++i) benchmark::DoNotOptimize(r.linha(i));
        referencia += double(t.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    const double vezes = std::max(1.0, double(state.iterations()));
    state.counters["linhas"] = f.linhas();
    state.counters["pausa_ms"] = pausaMs;
    state.counters["pausa_medida_ms"] = pausaMedida / vezes;
    state.counters["busca_ms"] = busca / vezes;
    state.counters["referencia_ms"] = referencia / vezes;
    bench::alvo(state, pausaMedida / vezes + std::max(50.0, 4 * referencia / vezes));
    if (f.linhas() == 0 || !f.celula(0, 1).startsWith(n("MAR"))) state.SkipWithError("MAR não achou ninguém");
    if (fimDaPausa < 0) state.SkipWithError("a pausa da janela não terminou");
    Unload<Frm_Pesq_Alunos>();
}
BENCHMARK(BM_PesquisaMAR)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

void BM_ListaDoLocalizador(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola(int(state.range(0)));
    bench::aberturas(
        state, __func__,
        [] {
            g.modoescolha = 1;
            return &Form<frmloc_nome>();
        },
        [] { Unload<frmloc_nome>(); });
}
BENCHMARK(BM_ListaDoLocalizador)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

void BM_ItensDoLocalizador(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaAno2030();
    for (auto _ : state) benchmark::DoNotOptimize(localiza::ItensDoModo(1));
}
BENCHMARK(BM_ItensDoLocalizador)->Unit(benchmark::kMillisecond);

void BM_FolhaDe1000Etiquetas(benchmark::State &state)
{
    bench::alvo(state, 1000);
    preparaAno2030();
    auto gravadora = std::make_shared<ui::RecordingPrinterBackend>();
    ui::Printer::padrao().usaDestino(gravadora);
    QStringList numeros;
    for (int i = 1; i <= 1000; ++i) numeros << n("A2030-") + matricula::CincoDigitos(i);
    for (auto _ : state) {
        gravadora->limpa();
        etiquetas::ImprimeFolha(ui::Printer::padrao(), numeros, etiquetas::Folha::Todas);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["paginas"] = gravadora->paginas();
}
BENCHMARK(BM_FolhaDe1000Etiquetas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
