// The report entries' own work on the large school (100 classes, 20,000 people): the class
// recount, a birthday count, a 300-row class list imported, and every address label to PDF.
#include "bench/schema/EscolaGrande.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "platform/dao/Database.h"
#include "platform/report/Controle.h"
#include "platform/sheet/Planilha.h"
#include "platform/ui/Configuracao.h"
#include "reports/AbreLancadores.h"
#include "reports/Importacao.h"

#include <benchmark/benchmark.h>

namespace {

QString pastaPrograma;

void preparaEscola()
{
    if (!pastaPrograma.isEmpty()) return;
    pastaPrograma = bench::programaComEscolaGrande(QStringLiteral(KVD_BENCH_DADOS));
    ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
    AbreBanco();
}

// Every class's stored count off by one, so that each run writes all of them.
void BM_RecontaTurmas(benchmark::State &state)
{
    bench::alvo(state, 100);
    preparaEscola();
    auto &db = dao::Database::instance();
    for (auto _ : state) {
        state.PauseTiming();
        db.execute(QStringLiteral("UPDATE turmas SET totaldealuno = COALESCE(totaldealuno, 0) + 1"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(RecontaTurmas());
    }
}
BENCHMARK(BM_RecontaTurmas)->Unit(benchmark::kMillisecond);

void BM_ContaAniversariantes(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola();
    for (auto _ : state)
        benchmark::DoNotOptimize(ContaAniversariantes(15, 3));
}
BENCHMARK(BM_ContaAniversariantes)->Unit(benchmark::kMillisecond);

void BM_Importa300(benchmark::State &state)
{
    bench::alvo(state, 2000);
    preparaEscola();
    auto &db = dao::Database::instance();
    // A course of the generated school, as a class made in the program names one of the courses.
    db.execute(QStringLiteral("INSERT INTO turmas (\"Turma\", \"curso\", \"máximodealuno\", \"totaldealuno\") "
                              "VALUES ('IMPORTADA', 'CURSO 1', 100000, 0)"));
    const sheet::Planilha p = sheet::Planilha::abre(QStringLiteral(KVD_PLANILHAS "/trezentas.xls"), QStringLiteral("Plan1"));
    for (auto _ : state) {
        const importacao::Resultado r = importacao::importa(p, QStringLiteral("IMPORTADA"));
        if (!r.gravado) state.SkipWithError(r.mensagem.toStdString().c_str());
    }
}
BENCHMARK(BM_Importa300)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every person's address label, 20,000 of them, at the label sheet's budget of 1 ms a label.
void BM_EtiquetasTodasPdf(benchmark::State &state)
{
    bench::alvo(state, 20000);
    preparaEscola();
    for (auto _ : state) {
        report::Controle c;
        c.setModelo(QStringLiteral("etiqueta.rpt"));
        c.setDestino(report::Controle::ArquivoPdf);
        c.setArquivoPdf(bench::arquivoNovoDoOperador(QStringLiteral("etiquetas.pdf")));
        c.executa();
    }
}
BENCHMARK(BM_EtiquetasTodasPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
