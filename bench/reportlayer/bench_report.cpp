// relação2.rpt on a large school: 1,000 people to PDF, all 20,000 streamed to PDF (time and peak
// memory against the 1,000-row run), a selection evaluated over every row, and one class's list
// to PDF (200 students at 20,000 people; 1,000 at 100,000, opt-in) against reading that class.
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
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QString limite1000;   // the 1,000th registration number in order

void abre(int pessoas)
{
    ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
}

void preparaEscola()
{
    abre(20000);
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
    c.setArquivoPdf(QDir(qEnvironmentVariable("KORVANDILE_HOME")).filePath(QStringLiteral("relacao.pdf")));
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

// One class's list as the class launchers ask for it, to PDF: the whole run the user waits for,
// from the template's loading to the finished file. Beside it: the bare query of that class (its
// people's list columns, found as the class windows find them), the pages' drawing (the same run
// over a copy of the class's rows alone, which costs next to nothing to read), and the budget,
// three bare queries plus the drawing.
const QString turmaMedida = QStringLiteral("TURMA 007");

void listaDaTurma() { paraPdf(QStringLiteral("{pessoal.turma}>= ?1and {pessoal.turma}<=?1"), {turmaMedida}); }

// The class's rows alone, in a temporary table of the people table's own layout that stands in for
// it on this connection while the object lives.
class SoATurma {
public:
    explicit SoATurma(dao::Database &db) : db_(db)
    {
        QString tabela =
            db.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = 'pessoal'"))
                .toString();
        tabela.replace(0, int(qstrlen("CREATE TABLE")), QStringLiteral("CREATE TEMP TABLE"));
        db.execute(tabela);
        db.execute(QStringLiteral("INSERT INTO temp.\"pessoal\" SELECT * FROM main.\"pessoal\" WHERE \"turma\" = ?"),
                   {turmaMedida});
    }
    ~SoATurma() { db_.execute(QStringLiteral("DROP TABLE temp.\"pessoal\"")); }

private:
    dao::Database &db_;
};

template <class F>
double ms(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

void BM_TurmaPdf(benchmark::State &state)
{
    abre(int(state.range(0)));
    auto &db = dao::Database::instance();
    listaDaTurma();   // the template and the fonts loaded once, as after the program's first report
    double consulta = 0, desenho = 0;
    qint64 alunos = 0;
    for (auto _ : state) {
        listaDaTurma();
        // Beside each run, untimed, so that the three figures meet the same load on the machine.
        state.PauseTiming();
        consulta += ms([&] {
            alunos = qint64(
                db.select(QStringLiteral("SELECT \"matrícula\", \"nome\", \"curso\", \"série\", \"turno\", \"turma\" "
                                         "FROM \"pessoal\" WHERE TRIM(\"turma\") = ? ORDER BY \"nome\""),
                          {turmaMedida})
                    .rows.size());
        });
        {
            SoATurma so(db);
            desenho += ms(listaDaTurma);
        }
        state.ResumeTiming();
    }
    const double vezes = qMax<double>(1, double(state.iterations()));
    state.counters["alunos"] = double(alunos);
    state.counters["consulta_ms"] = consulta / vezes;
    state.counters["desenho_ms"] = desenho / vezes;
    bench::alvo(state, 3 * consulta / vezes + desenho / vezes);
}

void tamanhosDaTurma(benchmark::internal::Benchmark *b)
{
    b->Arg(20000);
    if (!qEnvironmentVariableIsEmpty("KVD_BENCH_100000")) b->Arg(100000);
}
BENCHMARK(BM_TurmaPdf)->Apply(tamanhosDaTurma)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
