// The payment desk on the large school (20,000 people, ten years of payments for every student):
// opening the window and the slip window lists every student (also at 2,000, and at 100,000 with
// KVD_BENCH_100000=1, see bench/schema/EscolaGrande.h); a search and a receipt are one student's
// work and must not grow with the payment table, and a receipt is one disk sync.
#include "bench/schema/EscolaGrande.h"
#include "bench/schema/Gravacoes.h"
#include "core/Globais.h"
#include "payments/Boletos.h"
#include "payments/Pagamentos.h"
#include "payments/frmcarne.h"
#include "payments/frmpagamentos.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"

#include <QComboBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

void preparaEscola(int pessoas = 20000)
{
    // Inside the generated years, so that the grid finds a row with paid months.
    ui::Relogio::fixa(QDate(2024, 6, 15));
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
    if (g.rspessoal.recordCount() == 0) std::fprintf(stderr, "escola vazia?\n");
}

// The generator's registration number of person i (0-based); every tenth is an employee.
QString matricula(int i)
{
    const bool aluno = i % 10 != 0;
    return QString(aluno ? QLatin1Char('A') : QLatin1Char('F')) + QString::number(2015 + i % 10) + QLatin1Char('-')
           + QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
}

void BM_AbrePagamentos(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola(int(state.range(0)));
    bench::aberturas(
        state, __func__, [] { return &Form<frmpagamentos>(); }, [] { Unload<frmpagamentos>(); });
}
BENCHMARK(BM_AbrePagamentos)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

void BM_Localizar(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola();
    frmpagamentos &f = Form<frmpagamentos>();
    int i = 1;
    for (auto _ : state) {
        state.PauseTiming();
        f.cmdoutro_Click();
        if (i % 10 == 0) ++i;
        f.txtmatrícula->setText(matricula(i));
        i = (i + 997) % 20000;
        f.txtanopgt->setText(QStringLiteral("2024"));
        state.ResumeTiming();
        f.cmdlocalizar_Click();
    }
    Unload<frmpagamentos>();
}
BENCHMARK(BM_Localizar)->Unit(benchmark::kMillisecond);

// One receipt of a month still open: kept across the runs the library makes.
void gravaUmRecebimento()
{
    static int i = 1, mes = 1;
    if (i % 10 == 0) ++i;
    pagamentos::Recebimento r;
    r.matricula = matricula(i);
    r.ano = QStringLiteral("2025");
    r.nome = QStringLiteral("ALUNO");
    r.mes = mes;
    r.local = QStringLiteral("ESCOLA");
    r.datapagamento = QDate(2024, 6, 14);
    r.mensalidade = r.total = QStringLiteral("350,00");
    r.desconto = r.multas = r.dividas = QStringLiteral("0,00");
    r.dias = QStringLiteral("0");
    r.vencimento = QStringLiteral("05/06/2024");
    r.agora = QDateTime(QDate(2024, 6, 15), QTime(10, 0));
    pagamentos::gravaRecebimento(r);
    if (++i >= 20000) {
        i = 1;
        ++mes;
    }
}

void BM_GravaRecebimento(benchmark::State &state)
{
    bench::alvo(state, 5);
    preparaEscola();
    const long syncs = bench::sincronias();
    for (auto _ : state) gravaUmRecebimento();
    bench::registraSincronias(state, syncs);
}
BENCHMARK(BM_GravaRecebimento)->Unit(benchmark::kMillisecond);

// The receipt with the event loop running after it, as in the program, until its log has gone into
// the file: the syncs counted with the checkpoint's, and the loop's longest stall.
void BM_GravaRecebimentoComCheckpoint(benchmark::State &state)
{
    preparaEscola();
    bench::gravacoesComCheckpoint(state, gravaUmRecebimento, 5, bench::syncsPorGravacao);
}
BENCHMARK(BM_GravaRecebimentoComCheckpoint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The three refills of the payment reports' scratch table.
void BM_PreencheRelatorio(benchmark::State &state)
{
    bench::alvo(state, 500);
    preparaEscola();
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: benchmark::DoNotOptimize(pagamentos::preencheSemPagamento(2024)); break;
        case 1: benchmark::DoNotOptimize(pagamentos::preencheComPagamento(2024)); break;
        default: benchmark::DoNotOptimize(pagamentos::preenchePorTurma(2024)); break;
        }
    }
}
BENCHMARK(BM_PreencheRelatorio)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// "&Boletos" up to the modal show: settings, the slip window and its list of every student.
void BM_AbreBoletos(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscola(int(state.range(0)));
    bench::aberturas(
        state, __func__,
        [] {
            frmcarne &f = Form<frmcarne>();
            f.txtanopgt->setText(QStringLiteral("2024"));
            pagamentos::listaAlunos(f.cbonome);
            return &f;
        },
        [] { Unload<frmcarne>(); });
}
BENCHMARK(BM_AbreBoletos)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

void BM_GeraRemessa(benchmark::State &state)
{
    bench::alvo(state, 1000);
    preparaEscola();
    for (auto _ : state) {
        pagamentos::DadosRemessa d = pagamentos::leDadosRemessa();
        d.identificacaoBanco = QStringLiteral("00060123401234567");
        QStringList pulados;
        benchmark::DoNotOptimize(pagamentos::geraRemessa(d, QDate(2024, 6, 15), QDate(2024, 6, 20), &pulados));
    }
}
BENCHMARK(BM_GeraRemessa)->Unit(benchmark::kMillisecond);

// The cash count of a 180-day period.
void BM_ContaMovimentos(benchmark::State &state)
{
    bench::alvo(state, 100);
    preparaEscola();
    for (auto _ : state)
        benchmark::DoNotOptimize(pagamentos::contaMovimentos(QDate(2023, 12, 18), QDate(2024, 6, 15)));
}
BENCHMARK(BM_ContaMovimentos)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
