// relação2.rpt on a large school: 1,000 people to PDF, all 20,000 streamed to PDF (time and peak
// memory against the 1,000-row run), and a selection evaluated over every row.
#include "bench/schema/EscolaGrande.h"
#include "platform/dao/Database.h"
#include "platform/report/Controle.h"
#include "platform/report/Formula.h"
#include "platform/report/Modelo.h"
#include "platform/report/Motor.h"
#include "platform/ui/Configuracao.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QTemporaryDir *pastaPrograma = nullptr;
QString limite1000;   // the 1,000th registration number in order

void preparaEscola()
{
    if (pastaPrograma) return;
    pastaPrograma = new QTemporaryDir;
    qputenv("KORVANDILE_HOME", pastaPrograma->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (pastaPrograma->path() + QStringLiteral("/config")).toUtf8());
    ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
    const QString senha = ui::Configuracao::senhaBanco();
    const QString origem = bench::escolaGrandeEmCache(QStringLiteral(KVD_BENCH_DADOS), senha);
    QFile::copy(origem, QDir(pastaPrograma->path()).filePath(QStringLiteral("escola.mdb")));
    AbreBanco();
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
    c.setArquivoPdf(pastaPrograma->filePath(QStringLiteral("relacao.pdf")));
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

} // namespace

int main(int argc, char **argv)
{
    const int r = bench::rodaBenchmarksComJanelas(argc, argv);
    delete pastaPrograma;
    return r;
}
