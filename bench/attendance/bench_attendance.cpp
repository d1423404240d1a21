// The attendance viewer and the time clock on a school of 2,000 and of 20,000 people (and 100,000
// with KVD_BENCH_100000=1, see bench/schema/EscolaGrande.h): opening the viewer lists everybody;
// a search and a recording are one row's work and must not grow with it, and a recording is one
// disk sync; every repetition of the recording writes an entry.
#include "attendance/frmfrequencia.h"
#include "attendance/frmlocalizar.h"
#include "bench/schema/EscolaGrande.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"
#include "core/Globais.h"

#include <QLabel>
#include <QLineEdit>
#include <map>
#include <benchmark/benchmark.h>

namespace {

void abreEscola(int pessoas) { bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas); }

// The generator's registration number of person i (0-based).
QString matricula(int i)
{
    const bool aluno = i % 10 != 0;
    return QString(aluno ? QLatin1Char('A') : QLatin1Char('F')) + QString::number(2015 + i % 10) + QLatin1Char('-')
           + QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
}

void BM_AbreVisor(benchmark::State &state)
{
    bench::alvo(state, 50);
    abreEscola(int(state.range(0)));
    bench::aberturas(
        state, __func__, [] { return &Form<frmfrequencia>(); }, [] { Unload<frmfrequencia>(); });
}
BENCHMARK(BM_AbreVisor)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

void BM_BuscaNoVisor(benchmark::State &state)
{
    bench::alvo(state, 5);
    const int pessoas = int(state.range(0));
    abreEscola(pessoas);
    frmfrequencia &f = Form<frmfrequencia>();
    f.txtmatrícula->setText(matricula(pessoas / 2 + 1));
    for (auto _ : state) f.cmdlocalizar_Click();
    Unload<frmfrequencia>();
}
BENCHMARK(BM_BuscaNoVisor)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMicrosecond);

void BM_RegistroDePonto(benchmark::State &state)
{
    bench::alvo(state, 5);
    const int pessoas = int(state.range(0));
    abreEscola(pessoas);
    g.modofrequencia = QStringLiteral("SIM");
    frmlocalizar &f = Form<frmlocalizar>();
    // Every recording writes an entry: a person of the first thousand on a day nobody has come in yet,
    // one day after another, kept across the library's runs of this benchmark (a second recording of
    // the same person and day would write the exit, a third nothing).
    static std::map<int, qint64> seguinte;
    qint64 &k = seguinte[pessoas];
    long naoGravados = 0;
    const long syncs = bench::sincronias();
    for (auto _ : state) {
        if (k % 1000 == 0) ui::Relogio::fixa(QDateTime(QDate(2025, 1, 1).addDays(k / 1000), QTime(8, 0)));
        f.txtmatrícula->setText(matricula(int(k++ % 1000) + 1));
        f.sscmdok_Click();
        if (!f.lblmensagem->text().startsWith(QStringLiteral("Entrada"))) ++naoGravados;
    }
    bench::registraSincronias(state, syncs);
    state.counters["sem_gravar"] = double(naoGravados);
    if (naoGravados) state.SkipWithError("uma repetição não gravou a entrada");
    Unload<frmlocalizar>();
}
BENCHMARK(BM_RegistroDePonto)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
