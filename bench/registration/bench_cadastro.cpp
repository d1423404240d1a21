// The registration save on the large school (20,000 people): a change of a stored person and a new
// student, each the person, documents and twelve month rows in one transaction, one disk sync.
#include "bench/schema/EscolaGrande.h"
#include "bench/schema/Gravacoes.h"
#include "registration/Cadastro.h"

#include <benchmark/benchmark.h>

namespace {

cadastro::Pessoa pessoa(const QString &matricula, const QString &nome)
{
    cadastro::Pessoa p;
    p.matricula = matricula;
    p.nome = nome;
    p.turma = p.turmaContagem = QStringLiteral("TURMA 042");
    p.curso = QStringLiteral("CURSO 2");
    p.serie = QStringLiteral("1º ANO");
    p.turno = QStringLiteral("MANHÃ");
    p.sexo = QStringLiteral("F");
    p.endereco = QStringLiteral("RUA DAS FLORES 10");
    p.cidadeEnd = QStringLiteral("RECIFE");
    p.resppgt = QStringLiteral("RESPONSÁVEL");
    p.nascimento = QDate(2010, 3, 4);
    p.admissao = QDate(2024, 2, 1);
    p.doc.matricula = matricula;
    p.doc.identidade = QStringLiteral("1234567");
    return p;
}

void BM_GravaAlteracao(benchmark::State &state)
{
    bench::alvo(state, 5);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    // A stored student (person 1002 of the generator), given one of two names by turns.
    const QString nomes[2] = {QStringLiteral("JOÃO SILVA ALTERADO"), QStringLiteral("JOÃO SILVA SANTOS")};
    int vez = 0;
    const long syncs = bench::sincronias();
    for (auto _ : state) {
        if (!cadastro::gravaPessoa(pessoa(QStringLiteral("A2016-01002"), nomes[vez ^= 1]), true))
            state.SkipWithError("pessoa não encontrada");
    }
    bench::registraSincronias(state, syncs);
}
BENCHMARK(BM_GravaAlteracao)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_GravaNovoAluno(benchmark::State &state)
{
    bench::alvo(state, 5);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    static int seq = 0;   // kept across the library's runs: every number is new
    const long syncs = bench::sincronias();
    for (auto _ : state) {
        ++seq;
        cadastro::gravaPessoa(pessoa(QStringLiteral("A2031-%1").arg(seq, 5, 10, QLatin1Char('0')),
                                     QStringLiteral("ALUNO NOVO %1").arg(seq)),
                              false);
    }
    bench::registraSincronias(state, syncs);
}
BENCHMARK(BM_GravaNovoAluno)->Arg(20000)->Unit(benchmark::kMillisecond);

// The change of a stored person with the event loop running after it, as in the program, until its
// log has gone into the file: the syncs counted with the checkpoint's, and the loop's longest stall.
void BM_GravaAlteracaoComCheckpoint(benchmark::State &state)
{
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    const QString nomes[2] = {QStringLiteral("JOÃO SILVA ALTERADO"), QStringLiteral("JOÃO SILVA SANTOS")};
    int vez = 0;
    bench::gravacoesComCheckpoint(
        state,
        [&] {
            if (!cadastro::gravaPessoa(pessoa(QStringLiteral("A2016-01002"), nomes[vez ^= 1]), true))
                state.SkipWithError("pessoa não encontrada");
        },
        5, bench::syncsPorGravacao);
}
BENCHMARK(BM_GravaAlteracaoComCheckpoint)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarks(argc, argv); }
