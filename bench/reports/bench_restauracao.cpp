// The restore of the large school's zip backup through the backup window ("&Recuperar Backup"),
// from the click to its closing message, as the user waits for it: the archive read, the file it
// brings back checked whole, and put in the school file's place. Beside the figure, the longest time
// the window's event loop went without turning meanwhile (parada_max_ms, budget alvo_parada_ms: 100
// ms, past which the window is seen to freeze). At 20,000 people, and at 100,000 with
// KVD_BENCH_100000=1. Each iteration restores the same backup, taken once before them (untimed).
#include "bench/schema/EscolaGrande.h"
#include "core/AbreBanco.h"
#include "platform/dao/Database.h"
#include "platform/ui/CaixaInesperada.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "reports/frmCompactador.h"
#include "reports/modAddZip.h"
#include "schema/Esquema.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr double kParadaMaximaMs = 100;

QTemporaryDir *drive = nullptr;

// The window's boxes answered from a script, noting when one comes up: no benchmark waits on a box.
struct Caixas : ui::CaixasRoteiro {
    std::function<void()> aoMostrar;
    void responde(ui::CaixaVista &c) override
    {
        if (aoMostrar) aoMostrar();
        CaixasRoteiro::responde(c);
    }
};

void tamanhos(benchmark::internal::Benchmark *b)
{
    b->Arg(20000);
    if (!qEnvironmentVariableIsEmpty("KVD_BENCH_100000")) b->Arg(100000);
}

void BM_RecuperaBackup(benchmark::State &state)
{
    const int pessoas = int(state.range(0));
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
    if (!drive) drive = new QTemporaryDir;
    const QString nome = QStringLiteral("escola.mdb");
    if (!CompactaBanco(QDir(drive->path()).filePath(QStringLiteral("kvd_bck.qbk")), dao::Database::instance(), nome)) {
        state.SkipWithError("cópia danificada");
        return;
    }
    ui::Encerramento::modoTeste(true);   // the restore ends the program: here it only says so
    double paradaMax = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Caixas caixas;
        caixas.espera(QStringLiteral("O programa será fechado para atualização. Favor Reiniciá-lo."));
        auto &janela = Form<frmCompactador>();
        janela.d1->addItem(drive->path(), drive->path());
        janela.d1->setCurrentIndex(janela.d1->count() - 1);
        bench::mostraPintada(&janela);
        bench::ParadaDoLaco parada;
        caixas.aoMostrar = [&] { parada.termina(); };
        state.ResumeTiming();

        parada.comeca();
        bool encerrou = false;
        try {
            janela.cmdDescompacta_Click();
        } catch (const ui::ProgramaEncerrado &) {
            encerrou = true;
        } catch (const ui::CaixaInesperada &e) {
            state.SkipWithError(e.mensagem().toStdString().c_str());
        }

        state.PauseTiming();
        paradaMax = std::max(paradaMax, parada.termina());
        UnloadAll();
        if (encerrou) {
            // The next start of the program, on the restored file.
            schema::esqueceEsquemaAtual();
            AbreBanco();
        } else if (!caixas.verificaFim().isEmpty()) {
            state.SkipWithError(caixas.verificaFim().join(QStringLiteral(" | ")).toStdString().c_str());
        }
        state.ResumeTiming();
        if (!encerrou) break;
    }
    ui::Encerramento::modoTeste(false);
    state.counters["parada_max_ms"] = paradaMax;
    state.counters["alvo_parada_ms"] = kParadaMaximaMs;
    state.counters["MiB"] = double(QFileInfo(dao::Database::instance().path()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RecuperaBackup)->Apply(tamanhos)->Unit(benchmark::kMillisecond)->Iterations(2);

}   // namespace

int main(int argc, char **argv)
{
    const int r = bench::rodaBenchmarksComJanelas(argc, argv);
    delete drive;
    return r;
}
