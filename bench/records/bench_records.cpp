// The transcript window on the large school, ten transcript years per student: opening it lists
// every student's year (under 100 ms, also at 2,000, and at 100,000 with KVD_BENCH_100000=1, see
// bench/schema/EscolaGrande.h); the whole list read at once; a search reads one student's years
// (under 50 ms).
#include "bench/schema/EscolaGrande.h"
#include "core/Globais.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"
#include "records/Historico.h"
#include "records/frmhistorico.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {

void abreEscola(int pessoas = 20000)
{
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
    // The generator's years are 2015 to 2024: all ten within the probed range.
    ui::Relogio::fixa(QDate(2024, 6, 1));
}

void BM_AbreJanela(benchmark::State &state)
{
    bench::alvo(state, 100);
    abreEscola(int(state.range(0)));
    bench::aberturas(
        state, __func__, [] { return &Form<frmhistorico>(); }, [] { Unload<frmhistorico>(); });
}
BENCHMARK(BM_AbreJanela)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

// The whole list at once: what the window reads behind its opening, a piece at a time.
void BM_Lista(benchmark::State &state)
{
    bench::alvo(state, 1000);
    abreEscola();
    for (auto _ : state)
        benchmark::DoNotOptimize(historico::listaAlunos().size());
}
BENCHMARK(BM_Lista)->Unit(benchmark::kMillisecond);

void BM_Busca(benchmark::State &state)
{
    bench::alvo(state, 50);
    abreEscola();
    frmhistorico &f = Form<frmhistorico>();
    const QString item = f.cbonome->itemText(f.cbonome->count() / 2);
    f.cbonome->setEditText(item);
    f.txtmatrícula->setText(historico::matriculaDoItem(item));
    for (auto _ : state)
        f.cmdlocalizar_Click();
    if (f.SSnotas->tabText(9).trimmed().isEmpty())
        state.SkipWithError("the student's ten years were not found");
    Unload<frmhistorico>();
}
BENCHMARK(BM_Busca)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
