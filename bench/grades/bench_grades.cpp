// The grade window on the school of 20,000 people with ten years of grades: opening it lists every
// student (also at 2,000, and at 100,000 with KVD_BENCH_100000=1, see bench/schema/EscolaGrande.h);
// a lookup, a save and the recompute after a keystroke are one student's work. Dropping the name
// list down, on the window as shown, is timed at the same sizes.
#include "bench/schema/EscolaGrande.h"
#include "core/Globais.h"
#include "grades/frmnotas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

void preparaEscola(int pessoas = 20000)
{
    // A day inside the generated years, so that the student's year has its row.
    ui::Relogio::fixa(QDate(2024, 6, 1));
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
    g.diraltera_A = true;
    g.operadoratual = QStringLiteral("ANA");
}

// A student of the generated school (person 10001).
const QString aluno = QStringLiteral("A2016-10002");

frmnotas &comAluno()
{
    auto &f = Form<frmnotas>();
    f.cbonome->setEditText(QString());
    f.txtmatrícula->setText(aluno);
    f.cmdlocalizar_Click();
    return f;
}

void BM_AbreNotas(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola(int(state.range(0)));
    bench::aberturas(
        state, __func__, [] { return &Form<frmnotas>(); }, [] { Unload<frmnotas>(); });
}
BENCHMARK(BM_AbreNotas)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

void BM_DesceLista(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola(int(state.range(0)));
    auto &f = Form<frmnotas>();
    f.show();
    QCoreApplication::processEvents();
    // The first drop-down at once after the window opened reads the rest of the list too.
    QElapsedTimer primeira;
    primeira.start();
    f.cbonome->showPopup();
    QCoreApplication::processEvents();
    state.counters["logo_apos_abrir_ms"] = double(primeira.nsecsElapsed()) / 1e6;
    f.cbonome->hidePopup();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        f.cbonome->showPopup();
        QCoreApplication::processEvents();
        state.PauseTiming();
        f.cbonome->hidePopup();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    Unload<frmnotas>();
}
BENCHMARK(BM_DesceLista)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

void BM_Localizar(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola();
    auto &f = Form<frmnotas>();
    for (auto _ : state) {
        state.PauseTiming();
        f.LimpaGrade();
        f.txtmatrícula->setText(aluno);
        state.ResumeTiming();
        f.cmdlocalizar_Click();
    }
    if (!f.linhaMostrada(1)) state.SkipWithError("aluno sem grade");
    Unload<frmnotas>();
}
BENCHMARK(BM_Localizar)->Unit(benchmark::kMillisecond);

void BM_Grava(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola();
    auto &f = comAluno();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.cmdconfirma_Click();   // "Lançar &Notas"
        f.linhas[0].nota[0]->setText(QString::number(5 + i++ % 5));
        state.ResumeTiming();
        f.cmdconfirma_Click();   // "Con&firma"
    }
    Unload<frmnotas>();
}
BENCHMARK(BM_Grava)->Unit(benchmark::kMillisecond);

void BM_RecalculoPorTecla(benchmark::State &state)
{
    bench::alvo(state, 2);
    preparaEscola();
    auto &f = comAluno();
    QLineEdit *c = f.linhas[0].nota[1];
    int i = 0;
    for (auto _ : state) c->setText(QString::number(i++ % 10));
    Unload<frmnotas>();
}
BENCHMARK(BM_RecalculoPorTecla)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
