// Enrolment, search and labels on the large school (20,000 people): the next free number of a
// year with 2,000 taken, a name-prefix search in the search window, the finder's list of everyone,
// and a sheet of 1,000 labels on the recording printer.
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

#include <QComboBox>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The large school, opened once, with a year whose first 2,000 numbers are taken.
void preparaEscola()
{
    static bool pronta = false;
    if (pronta) return;
    pronta = true;
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), 20000);
    auto &db = dao::Database::instance();
    dao::Transacao t;
    for (int i = 1; i <= 2000; ++i)
        db.execute(n("INSERT INTO \"pessoal\" (\"matrícula\", \"nome\") VALUES (?, ?)"),
                   {n("A2030-") + matricula::CincoDigitos(i), n("ALUNO 2030 %1").arg(i)});
    t.commit();
    if (g.rspessoal.recordCount() == 0) std::fprintf(stderr, "escola vazia?\n");
}

void BM_ProximaMatriculaLivre(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola();
    int livre = 0;
    for (auto _ : state) livre = matricula::ProximaLivre(n("A2030"));
    state.counters["numero"] = livre;
}
BENCHMARK(BM_ProximaMatriculaLivre)->Unit(benchmark::kMillisecond);

void BM_PesquisaPorPrefixo(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola();
    auto &f = Form<Frm_Pesq_Alunos>();
    f.Txt_Campo[3]->setProperty("Text", n("MAR"));
    for (auto _ : state) f.Consulta();
    state.counters["linhas"] = f.linhas();
    Unload<Frm_Pesq_Alunos>();
}
BENCHMARK(BM_PesquisaPorPrefixo)->Unit(benchmark::kMillisecond);

void BM_ListaDoLocalizador(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola();
    int itens = 0;
    bench::aberturas(
        state, "localizador",
        [&itens] {
            g.modoescolha = 1;
            itens = Form<frmloc_nome>().cbonome->count();
        },
        [] { Unload<frmloc_nome>(); });
    state.counters["itens"] = itens;
}
BENCHMARK(BM_ListaDoLocalizador)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ItensDoLocalizador(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola();
    for (auto _ : state) benchmark::DoNotOptimize(localiza::ItensDoModo(1));
}
BENCHMARK(BM_ItensDoLocalizador)->Unit(benchmark::kMillisecond);

void BM_FolhaDe1000Etiquetas(benchmark::State &state)
{
    bench::alvo(state, 1000);
    preparaEscola();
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
