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
#include "enrolment/frmloc_nome.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/Printer.h"
#include "platform/ui/RecordingPrinterBackend.h"
#include "platform/Texto.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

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

// "MAR" typed key by key into the name box of the shown window, until the grid is repainted with
// what it found: what the user waits for after the last key. The window waits for a pause in the
// typing before it queries (pausa_ms, printed beside the figure), and that wait is part of the
// figure: its budget is the pause and 50 ms for the query and the grid.
void BM_PesquisaMAR(benchmark::State &state)
{
    preparaEscola(int(state.range(0)));
    auto &f = Form<Frm_Pesq_Alunos>();
    bench::mostraPintada(&f);
    auto *caixa = f.Txt_Campo[3]->findChild<QLineEdit *>();
    auto *pausa = f.findChild<QTimer *>();
    const double pausaMs = pausa ? pausa->interval() : 0;
    bench::alvo(state, pausaMs + 50);
    bool consultou = false;
    QObject::connect(f.Grd_Pessoal->model(), &QAbstractItemModel::modelReset, &f, [&consultou] { consultou = true; });
    for (auto _ : state) {
        state.PauseTiming();
        f.Txt_Campo[3]->setProperty("Text", QString());
        f.Consulta();
        caixa->setFocus();
        QCoreApplication::processEvents();
        consultou = false;
        state.ResumeTiming();
        bench::esperaPintura(
            f.Grd_Pessoal->viewport(),
            [&] {
                for (const char letra : {'M', 'A', 'R'}) {
                    QTest::keyClick(caixa, letra);
                    QCoreApplication::processEvents();
                }
            },
            [&consultou] { return consultou; });
    }
    state.counters["linhas"] = f.linhas();
    state.counters["pausa_ms"] = pausaMs;
    if (f.linhas() == 0 || !f.celula(0, 1).startsWith(n("MAR"))) state.SkipWithError("MAR não achou ninguém");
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
