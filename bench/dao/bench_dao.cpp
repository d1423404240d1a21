// Seek and index walks through the storage layer against the same work done with bare prepared
// statements on the same connection; prints how much the layer costs on top. The budget of the
// 1,000-row walk is 1.2x bare statements. The wall-clock ratio swings with the machine's load, so the
// one printed beside the budget is taken from the fastest of many repetitions. The steady figure is
// instructions per row under callgrind; the benchmark takes it itself when asked:
//     bin/bench_dao --instrucoes
// runs each walk once more under `valgrind --tool=callgrind --toggle-collect='*BM_Walk_X*'`, 60 walks
// from the same starts for both (the school is built before any benchmark runs, so its generation is
// left out), divides the instructions collected by the rows walked and prints both figures and their
// ratio beside the budget. valgrind is a developer's tool here, not a build dependency.
#include "platform/dao/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sqlcipher/sqlite3.h>

using namespace dao;

namespace {

constexpr int kPeople = 20000;
constexpr int kWalk = 1000;

// Rows walked by every run of each walk (the runs that size the iteration count too): what the
// instructions counted under callgrind are divided by.
long long walkedLayer = 0, walkedBare = 0;

struct School {
    QTemporaryDir dir;
    QStringList keys;     // matrículas in random order
    QStringList starts;   // names to start walks from

    School()
    {
        Database &db = Database::instance();
        db.open(dir.filePath("escola.mdb"), "5827405128372051", true);
        db.createTable("pessoal",
                       {{"matrícula", dbText, 11}, {"nome", dbText, 50}, {"endereço", dbText, 50}, {"nascimento", dbDate},
                        {"mensalidade", dbCurrency}, {"ativo", dbBoolean}, {"turma", dbLong}},
                       {{"Primarykey", "matrícula"}, {"IndNome", "nome"}});
        const QStringList first = {"Ana", "João", "José", "Maria", "Ângela", "Antônio", "Conceição", "Luís", "Márcia",
                                   "Paulo", "Sérgio", "Beatriz", "Carlos", "Fábio", "Helena", "Ítalo", "Otávio", "Rita"};
        const QStringList last = {"Silva", "Souza", "Gonçalves", "Araújo", "Pereira", "Lima", "Simões", "Costa",
                                  "Ribeiro", "Nóbrega", "Almeida", "Fernandes", "Brandão", "Moraes"};
        QRandomGenerator rng(42);
        sqlite3 *h = db.handle();
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO pessoal VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &ins, nullptr);
        db.beginTrans();
        for (int i = 0; i < kPeople; ++i) {
            const QByteArray mat = QByteArray::number(100000 + int(rng.bounded(900000)) * 10 + i % 10).rightJustified(11, '0');
            QString nome = first[int(rng.bounded(first.size()))] + ' ' + last[int(rng.bounded(last.size()))] + ' '
                + last[int(rng.bounded(last.size()))];
            if (i % 3 == 0)
                nome = nome.toUpper();
            const QByteArray n = nome.toUtf8();
            sqlite3_bind_text(ins, 1, mat.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, n.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, "Rua das Flores, 100", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 4, "2010-05-17 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_int64(ins, 5, 3500000);
            sqlite3_bind_int(ins, 6, 1);
            sqlite3_bind_int(ins, 7, i % 40);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            keys << QString::fromLatin1(mat);
            if (i % 97 == 0)
                starts << nome.left(6);
        }
        db.commitTrans();
        sqlite3_finalize(ins);
    }
};

School &school()
{
    static School s;
    return s;
}

QString text(sqlite3_stmt *st, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}

// One person's row by number: a small part of the work a window does for one person (5 ms), so
// a seek's budget is 50 µs, the layer's as the bare statement's.
constexpr double kSeekBudgetMs = 0.05;

void BM_Seek_Layer(benchmark::State &state)
{
    state.counters["alvo_ms"] = kSeekBudgetMs;
    School &s = school();
    Recordset rs = Database::instance().openTable("pessoal");
    rs.setIndex("Primarykey");
    int i = 0;
    for (auto _ : state) {
        rs.seek("=", s.keys[i++ % kPeople]);
        if (rs.noMatch())
            state.SkipWithError("no match");
        benchmark::DoNotOptimize(rs["nome"].toString());
    }
}

void BM_Seek_Bare(benchmark::State &state)
{
    state.counters["alvo_ms"] = kSeekBudgetMs;
    School &s = school();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(Database::instance().handle(), "SELECT * FROM pessoal WHERE \"matrícula\" = ?1", -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray k = s.keys[i++ % kPeople].toUtf8();
        sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW)
            state.SkipWithError("no match");
        benchmark::DoNotOptimize(text(st, 1));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void BM_Walk_Layer(benchmark::State &state)
{
    School &s = school();
    Recordset rs = Database::instance().openTable("pessoal");
    rs.setIndex("IndNome");
    int i = 0;
    for (auto _ : state) {
        rs.seek(">=", s.starts[i++ % s.starts.size()]);
        for (int n = 0; n < kWalk && !rs.eof(); ++n) {
            benchmark::DoNotOptimize(rs["matrícula"].toString());
            benchmark::DoNotOptimize(rs["nome"].toString());
            rs.moveNext();
            ++walkedLayer;
        }
    }
}

void BM_Walk_Bare(benchmark::State &state)
{
    School &s = school();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(Database::instance().handle(), "SELECT * FROM pessoal WHERE nome >= ?1 ORDER BY nome, rowid", -1, &st,
                       nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray k = s.starts[i++ % s.starts.size()].toUtf8();
        sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        for (int n = 0; n < kWalk && sqlite3_step(st) == SQLITE_ROW; ++n) {
            benchmark::DoNotOptimize(text(st, 0));
            benchmark::DoNotOptimize(text(st, 1));
            ++walkedBare;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

BENCHMARK(BM_Seek_Layer);
BENCHMARK(BM_Seek_Bare);
// The walks repeat: the fastest repetition of each is the one least disturbed by the machine's load.
// Counted under callgrind they walk a fixed number of times instead, from the same starts, so that
// both count the same rows and the figure is the same on every run.
constexpr const char *kCounting = "KVD_BENCH_DAO_CONTAGEM";
void registerWalks()
{
    for (auto [name, fn] : {std::pair{"BM_Walk_Layer", &BM_Walk_Layer}, std::pair{"BM_Walk_Bare", &BM_Walk_Bare}}) {
        benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
        if (std::getenv(kCounting))
            b->Iterations(60);
        else
            b->MinTime(0.01)->Repetitions(60);
    }
}

// Keeps each benchmark's fastest run so the ratios can be printed at the end; of a repeated one only
// the summary lines are shown.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerIteration;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const double ns = r.real_accumulated_time * 1e9 / double(r.iterations);
                const std::string name = r.run_name.function_name;
                auto it = nsPerIteration.find(name);
                if (it == nsPerIteration.end() || ns < it->second)
                    nsPerIteration[name] = ns;
            }
        std::vector<Run> shown;
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Aggregate || r.repetitions <= 1)
                shown.push_back(r);
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }
};

// Instructions per walked row of one walk, counted by callgrind over a run of this same program;
// 0 when valgrind is missing or the run failed.
double instructionsPerRow(const char *self, const std::string &walk)
{
    const std::string out = QDir::temp().filePath(QStringLiteral("bench_dao.%1.callgrind").arg(QCoreApplication::applicationPid()))
                                .toStdString();
    const std::string cmd = std::string(kCounting) + "=1 valgrind --tool=callgrind --callgrind-out-file='" + out + "' --toggle-collect='*" + walk + "*' '"
        + self + "' --benchmark_filter='" + walk + "' 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return 0;
    long long rows = 0;
    char line[512];
    while (std::fgets(line, sizeof line, p))
        if (const char *at = std::strstr(line, "linhas percorridas: "))
            std::sscanf(at, "linhas percorridas: %lld", &rows);
    const int rc = pclose(p);
    long long instructions = 0;
    if (FILE *f = std::fopen(out.c_str(), "r")) {
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "summary: %lld", &instructions) == 1)
                break;
        std::fclose(f);
    }
    std::remove(out.c_str());
    return rc == 0 && rows > 0 ? double(instructions) / double(rows) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool instructions = argc > 1 && std::strcmp(argv[argc - 1], "--instrucoes") == 0;
    if (instructions) {
        QCoreApplication app(argc, argv);
        const double layer = instructionsPerRow(argv[0], "BM_Walk_Layer"), bare = instructionsPerRow(argv[0], "BM_Walk_Bare");
        if (layer <= 0 || bare <= 0) {
            std::printf("Walk: callgrind não rodou (valgrind instalado?)\n");
            return 1;
        }
        std::printf("Walk (instruções por linha, callgrind): layer %.0f, bare %.0f, ratio %.3fx (alvo <= 1.2x)\n", layer, bare,
                    layer / bare);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    registerWalks();
    school();   // built before any benchmark runs: no run's count or time carries the generation
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("linhas percorridas: %lld\n", walkedLayer + walkedBare);
    for (const char *what : {"Seek", "Walk"}) {
        const std::string layer = std::string("BM_") + what + "_Layer", bare = std::string("BM_") + what + "_Bare";
        if (reporter.nsPerIteration.count(layer) && reporter.nsPerIteration.count(bare))
            std::printf("%s: layer %.0f ns, bare %.0f ns, ratio %.2fx (alvo <= %.1fx%s)\n", what, reporter.nsPerIteration[layer],
                        reporter.nsPerIteration[bare], reporter.nsPerIteration[layer] / reporter.nsPerIteration[bare],
                        std::string(what) == "Walk" ? 1.2 : 1.5,
                        std::string(what) == "Walk" ? "; a repetição mais rápida de cada; instruções: --instrucoes" : "");
    }
    Database::instance().close();
    return 0;
}
