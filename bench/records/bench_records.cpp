// The transcript window on the large school, ten transcript years per student: opening lists every
// student's year in one ordered read (under 1 s); a search reads one student's years (under 50 ms).
#include "bench/schema/EscolaGrande.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "platform/dao/Database.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"
#include "records/Historico.h"
#include "records/frmhistorico.h"
#include "schema/Esquema.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> pasta;

void abreEscola()
{
    if (pasta)
        return;
    pasta = std::make_unique<QTemporaryDir>();
    qputenv("KORVANDILE_HOME", pasta->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (pasta->path() + QStringLiteral("/config")).toUtf8());
    const QString origem = bench::escolaGrandeEmCache(QStringLiteral(KVD_BENCH_DADOS), ui::Configuracao::senhaBanco());
    QFile::copy(origem, QDir(pasta->path()).filePath(QStringLiteral("escola.mdb")));
    schema::esqueceEsquemaAtual();
    GanchosAbreBanco::menus() = [](qint64 p, qint64 t, qint64 c) { benchmark::DoNotOptimize(p + t + c); };
    AbreBanco();
    // The generator's years are 2015 to 2024: all ten within the probed range.
    ui::Relogio::fixa(QDate(2024, 6, 1));
}

void BM_AbreJanela(benchmark::State &state)
{
    bench::alvo(state, 1000);
    abreEscola();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Form<frmhistorico>().cbonome->count());
        state.PauseTiming();
        Unload<frmhistorico>();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbreJanela)->Unit(benchmark::kMillisecond);

void BM_Lista(benchmark::State &state)
{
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
