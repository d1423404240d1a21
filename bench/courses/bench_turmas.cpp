// The class work on the large school: each touches one class's people, never all 20,000.
#include "bench/schema/EscolaGrande.h"
#include "bench/courses/EscolaPreparada.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "courses/Turmas.h"
#include "courses/frmescolhaturma.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"

#include <QComboBox>
#include <benchmark/benchmark.h>

namespace {

const QString turma = QStringLiteral("TURMA 042");

// Runs `trabalho` inside a transaction that is rolled back untimed, so every iteration finds the
// school as it was.
template<class F>
void desfeito(benchmark::State &state, F trabalho)
{
    auto &db = dao::Database::instance();
    for (auto _ : state) {
        db.beginTrans();
        benchmark::DoNotOptimize(trabalho());
        state.PauseTiming();
        db.rollback();
        state.ResumeTiming();
    }
}

void BM_ContaPessoasDaTurma(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscolaGrande();
    for (auto _ : state) benchmark::DoNotOptimize(turmas::pessoasDaTurma(turma));
}
BENCHMARK(BM_ContaPessoasDaTurma)->Unit(benchmark::kMillisecond);

void BM_ArquivaTurma(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscolaGrande();
    desfeito(state, [] { return turmas::arquivaTurma(turma); });
}
BENCHMARK(BM_ArquivaTurma)->Unit(benchmark::kMillisecond);

void BM_RenumeraDiario(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscolaGrande();
    desfeito(state, [] { return turmas::renumeraDiario(turma); });
}
BENCHMARK(BM_RenumeraDiario)->Unit(benchmark::kMillisecond);

// Choosing a class in the chooser: AbreBanco, the class, its course and the boxes filled.
void BM_EscolheTurma(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscolaGrande();
    auto &f = Form<frmescolhaturma>();
    f.cboturma->setCurrentIndex(f.cboturma->findText(turma + QLatin1Char(' ')));
    for (auto _ : state) {
        f.cboturma_Click();
        benchmark::DoNotOptimize(f.txtvagas);
    }
    Unload<frmescolhaturma>();
}
BENCHMARK(BM_EscolheTurma)->Unit(benchmark::kMillisecond);

} // namespace
