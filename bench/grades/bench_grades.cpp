// The grade window on the school of 20,000 people with ten years of grades: opening it lists every
// student (also at 2,000, and at 100,000 with KVD_BENCH_100000=1, see bench/schema/EscolaGrande.h);
// a lookup, a save and the recompute after a keystroke are one student's work. Dropping the name
// list down, on the window as shown, is timed at the same sizes, until the drop-down is painted: at
// once after the window opened (logo_apos_abrir_ms), and in a fresh program (primeira_ms).
#include "bench/schema/EscolaGrande.h"
#include "core/Globais.h"
#include "grades/frmnotas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"

#include <QAbstractItemView>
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

// The drop-down opened at once after the window was shown and painted, until it is painted: it
// reads the rest of the list first.
double primeiraDescida()
{
    auto &f = Form<frmnotas>();
    bench::mostraPintada(&f);
    QElapsedTimer t;
    t.start();
    bench::esperaPintura(f.cbonome->view()->viewport(), [&f] { f.cbonome->showPopup(); });
    const double ms = double(t.nsecsElapsed()) / 1e6;
    f.cbonome->hidePopup();
    QCoreApplication::processEvents();
    return ms;
}

void BM_DesceLista(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola(int(state.range(0)));
    // In a fresh program, the first drop-down of all.
    const double primeira = bench::primeiraAbertura(state, __func__, primeiraDescida);
    state.counters["logo_apos_abrir_ms"] = primeiraDescida();
    auto &f = Form<frmnotas>();
    for (auto _ : state) {
        bench::esperaPintura(f.cbonome->view()->viewport(), [&f] { f.cbonome->showPopup(); });
        state.PauseTiming();
        f.cbonome->hidePopup();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    Unload<frmnotas>();
    if (primeira >= 0) state.counters["primeira_ms"] = primeira;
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
