// The attendance viewer and the time clock on a school of 2,000 and of 20,000 people: opening the
// viewer lists everybody; a search and a recording are one row's work and must not grow with it.
#include "attendance/frmfrequencia.h"
#include "attendance/frmlocalizar.h"
#include "bench/schema/EscolaGrande.h"
#include "platform/dao/Database.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"
#include "schema/Esquema.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

int escolaAberta = 0;
std::map<int, std::unique_ptr<QTemporaryDir>> pastas;

// The school of `pessoas` people, opened as the program opens it.
void abreEscola(int pessoas)
{
    if (escolaAberta == pessoas) return;
    UnloadAll();
    auto &db = dao::Database::instance();
    if (db.isOpen()) db.close();
    auto &pasta = pastas[pessoas];
    if (!pasta) {
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", (pasta->path() + QStringLiteral("/config")).toUtf8());
        bench::TamanhoEscola t;
        t.pessoas = pessoas;
        const QString origem =
            bench::escolaGrandeEmCache(QStringLiteral(KVD_BENCH_DADOS), ui::Configuracao::senhaBanco(), t);
        QFile::copy(origem, QDir(pasta->path()).filePath(QStringLiteral("escola.mdb")));
    }
    qputenv("KORVANDILE_HOME", pasta->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (pasta->path() + QStringLiteral("/config")).toUtf8());
    schema::esqueceEsquemaAtual();
    GanchosAbreBanco::menus() = [](qint64 p, qint64 t, qint64 c) { benchmark::DoNotOptimize(p + t + c); };
    AbreBanco();   // the first opening probes (and on a new file completes) the schema
    escolaAberta = pessoas;
}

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
    for (auto _ : state) {
        benchmark::DoNotOptimize(&Form<frmfrequencia>());
        state.PauseTiming();
        Unload<frmfrequencia>();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbreVisor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_BuscaNoVisor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_RegistroDePonto(benchmark::State &state)
{
    bench::alvo(state, 5);
    const int pessoas = int(state.range(0));
    abreEscola(pessoas);
    g.modofrequencia = QStringLiteral("SIM");
    frmlocalizar &f = Form<frmlocalizar>();
    int i = 0, dia = 1;
    for (auto _ : state) {
        // A new person each time, and a new day once a thousand have come in, so that every
        // recording writes a time.
        if (i % 1000 == 0) ui::Relogio::fixa(QDateTime(QDate(2024, 3, dia++ % 28 + 1), QTime(8, 0)));
        f.txtmatrícula->setText(matricula(i++ % 1000 + 1));
        f.sscmdok_Click();
    }
    Unload<frmlocalizar>();
}
BENCHMARK(BM_RegistroDePonto)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
