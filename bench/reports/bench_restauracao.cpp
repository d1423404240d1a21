// The restore of the large school's zip backup through the backup window ("&Recuperar Backup"),
// from the click to its closing message, as the user waits for it: the archive read, the file it
// brings back checked whole, and put in the school file's place. Beside it, in the same iteration,
// its reference: the least a restore of that file costs, a plain copy of the school's file with its
// sync (copia_ms) and the engine's check that reads every page once (quick_check_ms), both off the
// window's thread; the restore may take 2.5 times their sum (alvo_ms, the ratio in
// vezes_referencia). Beside the pause figure, the longest time the window's event loop went without
// turning during the restore (parada_max_ms) and during the reference (parada_referencia_ms): the
// budget (alvo_parada_ms) is 100 ms, past which the window is seen to freeze, over what the machine
// alone made the loop wait meanwhile. At 20,000 people, and at 100,000 with KVD_BENCH_100000=1.
// Each iteration restores the same backup, taken once before them (untimed), with the copy an earlier
// restore kept (escola.mdb.anterior, a whole school) in place, which the restore lets go. With the
// second argument 1, the backup is another computer's: before each iteration (untimed) the installation
// takes a key of its own that is not the backup's (and no other key), its school written anew under it;
// the restore asks for the backup's key (typed at once) and takes it on as the installation's key, the
// school it replaces kept under the key it is under.
// Beside it, the start's repair of a restore killed once the restored file was in place
// (ConcluiRestauracaoInterrompida), timed on the thread that calls it, before any window: the file it
// replaced takes escola.mdb.anterior's place, and that copy kept before goes (ms, with alvo_ms the
// first window's 500 ms); what it left to its own thread (ao_fundo_ms) is waited for untimed.
#include "bench/schema/EscolaGrande.h"
#include "bench/schema/Paradas.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/CaixaInesperada.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "reports/frmCompactador.h"
#include "reports/modAddZip.h"
#include "schema/Esquema.h"
#include "tests/support/Configuracoes.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <thread>

namespace {

constexpr double kParadaMaximaMs = 100;
constexpr double kVezesAReferencia = 2.5;

QTemporaryDir *drive = nullptr;

// The window's boxes answered from a script, noting when one comes up: no benchmark waits on a box.
// The question before the restore is answered "Sim" at once, as the user who clicked would.
struct Caixas : ui::CaixasRoteiro {
    std::function<void()> aoMostrar;
    QString chaveDoBackup;   // typed when the restore asks for the key of the computer the backup came from
    void responde(ui::CaixaVista &c) override
    {
        if (c.icone == vbQuestion && c.texto.contains(QStringLiteral("backup gravado em"))) {
            c.resposta = vbYes;
            return;
        }
        if (!chaveDoBackup.isEmpty() && c.tipo == ui::CaixaVista::Entrada) {
            c.respostaTexto = chaveDoBackup;
            return;
        }
        // What the restore tells of the school's key it took on.
        if (!chaveDoBackup.isEmpty() && c.icone == vbInformation) {
            c.resposta = vbOK;
            return;
        }
        if (aoMostrar) aoMostrar();
        CaixasRoteiro::responde(c);
    }
};

// What the reference took: the copy with its sync, the check of the copy, and the longest pause of
// the event loop meanwhile, in ms.
struct Referencia {
    double copiaMs = 0, verificaMs = 0, paradaMs = 0;
};

// The school's file (its log emptied into it first) copied to the drive and synced there, then checked
// with the engine's quick_check, off this thread while its event loop turns; the copy is removed after.
Referencia referencia()
{
    auto &db = dao::Database::instance();
    db.checkpoint();
    const QString origem = db.path(), copia = QDir(drive->path()).filePath(QStringLiteral("referencia.mdb"));
    const QString senha = ui::Configuracao::senhaBanco();
    QFile::remove(copia);
    Referencia r;
    bench::VigiaDoLaco paradas;
    QEventLoop laco;
    paradas.comeca();
    std::thread fio([&] {
        r.copiaMs = bench::copiaSincronizadaMs(origem, copia);
        QElapsedTimer t;
        t.start();
        if (!dao::verificaEstrutura(copia, senha).isEmpty())
            r.verificaMs = -1;
        else
            r.verificaMs = double(t.nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
    });
    laco.exec();
    fio.join();
    paradas.para();
    r.paradaMs = paradas.maior();
    QFile::remove(copia);
    return r;
}

void tamanhos(benchmark::internal::Benchmark *b)
{
    b->Arg(20000);
    if (!qEnvironmentVariableIsEmpty("KVD_BENCH_100000")) b->Arg(100000);
}

// The same, for a backup of this installation's (0) and one of another computer's (1).
void tamanhosEChaves(benchmark::internal::Benchmark *b)
{
    for (const int outro : {0, 1}) {
        b->Args({20000, outro});
        if (!qEnvironmentVariableIsEmpty("KVD_BENCH_100000")) b->Args({100000, outro});
    }
}

// This installation given a key of its own, `chave`, which is not the backup's: the settings hold it
// alone, and the school's file open now is written anew under it and opened again, with a copy of it
// as the copy an earlier restore kept.
void outraInstalacao(const QString &chave)
{
    auto &db = dao::Database::instance();
    const QString arquivo = db.path(), antiga = db.key(), anterior = arquivo + QStringLiteral(".anterior");
    db.close();
    QFile::remove(anterior);
    // Another installation: the keys this one's program held are not among its own.
    configuracoes::esqueceChaves();
    QFile configuracoes(ui::Configuracao::arquivo());
    configuracoes.open(QIODevice::WriteOnly | QIODevice::Truncate);
    configuracoes.write("[seguranca]\nsenha_banco=" + chave.toUtf8() + "\nsenha_mestre=MESTREDAOUTRA\n");
    configuracoes.close();
    dao::Database::rewriteUnderKey(arquivo, antiga, chave);
    schema::esqueceEsquemaAtual();
    AbreBanco();
    db.checkpoint();
    QFile::copy(arquivo, anterior);
}

// The installation as the program sets one up: a key and master password of its own in the settings,
// the school's file under that key (the generated school is under the program's own key), so that a
// restore of its backup keeps the key it is under and draws none.
void comChavePropria()
{
    if (!ui::Configuracao::semChavePropria()) return;
    auto &db = dao::Database::instance();
    const QString arquivo = db.path();
    db.close();
    const QString chave = ui::Configuracao::guardaChaveDaEscola(QStringLiteral("chave desta escola grande"));
    ui::Configuracao::avisouSegredos();
    dao::Database::rewriteUnderKey(arquivo, ui::Configuracao::senhaBancoOriginal(), chave);
    AbreBanco();
}

void BM_RecuperaBackup(benchmark::State &state)
{
    const int pessoas = int(state.range(0));
    const bool deOutroComputador = state.range(1) != 0;
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
    comChavePropria();
    const QString chaveDoBackup = dao::Database::instance().key();
    if (!drive) drive = new QTemporaryDir;
    const QString nome = QStringLiteral("escola.mdb");
    if (!CompactaBanco(QDir(drive->path()).filePath(QStringLiteral("kvd_bck.qbk")), dao::Database::instance(), nome)) {
        state.SkipWithError("cópia danificada");
        return;
    }
    ui::Encerramento::modoTeste(true);   // the restore ends the program: here it only says so
    // The copy an earlier restore kept, for the first restore as for the others.
    const QString anterior = dao::Database::instance().path() + QStringLiteral(".anterior");
    if (!QFileInfo::exists(anterior)) {
        dao::Database::instance().checkpoint();
        QFile::copy(dao::Database::instance().path(), anterior);
    }
    double paradaMax = 0, restauraMs = 0;
    Referencia ref;
    for (auto _ : state) {
        state.PauseTiming();
        const Referencia r = referencia();
        if (r.verificaMs < 0) {
            state.SkipWithError("a cópia de referência não passou na verificação");
            break;   // (the timing may be neither paused nor resumed after an error)
        }
        ref.copiaMs += r.copiaMs;
        ref.verificaMs += r.verificaMs;
        ref.paradaMs = std::max(ref.paradaMs, r.paradaMs);
        if (deOutroComputador) outraInstalacao(QStringLiteral("chave desta outra instalação"));
        Caixas caixas;
        if (deOutroComputador) caixas.chaveDoBackup = chaveDoBackup;
        caixas.espera(QStringLiteral("O programa será fechado para atualização. Favor Reiniciá-lo."));
        g.cargooperador = QStringLiteral("ADMINISTRADOR");   // the one who may restore
        auto &janela = Form<frmCompactador>();
        janela.d1->addItem(drive->path(), drive->path());
        janela.d1->setCurrentIndex(janela.d1->count() - 1);
        bench::mostraPintada(&janela);
        bench::VigiaDoLaco paradas;
        caixas.aoMostrar = [&] { paradas.para(); };
        QElapsedTimer relogio;
        state.ResumeTiming();

        relogio.start();
        paradas.comeca();
        bool encerrou = false;
        try {
            janela.cmdDescompacta_Click();
        } catch (const ui::ProgramaEncerrado &) {
            encerrou = true;
        } catch (const ui::CaixaInesperada &e) {
            state.SkipWithError(e.mensagem().toStdString().c_str());
            break;
        }

        state.PauseTiming();
        restauraMs += double(relogio.nsecsElapsed()) / 1e6;
        paradas.para();
        paradaMax = std::max(paradaMax, paradas.maior());
        UnloadAll();
        if (encerrou) {
            // The next start of the program, on the restored file, which comes without planner
            // statistics: their refresh, ended before the next restore, as a user who goes on working.
            schema::esqueceEsquemaAtual();
            AbreBanco();
            AtualizaEstatisticas();
        } else {
            state.SkipWithError(("a restauração não terminou: " + caixas.verificaFim().join(QStringLiteral(" | ")))
                                    .toStdString()
                                    .c_str());
            break;
        }
        state.ResumeTiming();
    }
    ui::Encerramento::modoTeste(false);
    const double n = double(state.iterations());
    const double referenciaMs = (ref.copiaMs + ref.verificaMs) / n;
    state.counters["copia_ms"] = ref.copiaMs / n;
    state.counters["quick_check_ms"] = ref.verificaMs / n;
    state.counters["referencia_ms"] = referenciaMs;
    state.counters["vezes_referencia"] = restauraMs / n / referenciaMs;
    bench::alvo(state, kVezesAReferencia * referenciaMs);
    state.counters["parada_max_ms"] = paradaMax;
    state.counters["parada_referencia_ms"] = ref.paradaMs;
    state.counters["alvo_parada_ms"] = kParadaMaximaMs + ref.paradaMs;
    state.counters["MiB"] = double(QFileInfo(dao::Database::instance().path()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RecuperaBackup)->Apply(tamanhosEChaves)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ConcluiRestauracaoNaPartida(benchmark::State &state)
{
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    auto &db = dao::Database::instance();
    db.checkpoint();
    const QString escola = db.path(), anterior = escola + QStringLiteral(".anterior");
    double aoFundoMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What a restore killed between its two renames leaves: the file it replaced under its own name,
        // the copy kept before, and the restore's folder.
        for (const QString &copia : {anterior, anterior + QStringLiteral(".tmp")}) {
            QFile::remove(copia);
            bench::copiaSincronizadaMs(escola, copia);
        }
        QDir(QFileInfo(escola).absolutePath()).mkdir(QStringLiteral(".restaura-Ab12Cd"));
        state.ResumeTiming();

        ConcluiRestauracaoInterrompida();

        state.PauseTiming();
        QElapsedTimer fundo;
        fundo.start();
        EsperaConclusaoDaRestauracao();
        aoFundoMs += double(fundo.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    bench::alvo(state, 500);
    state.counters["ao_fundo_ms"] = aoFundoMs / double(state.iterations());
    state.counters["MiB"] = double(QFileInfo(escola).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ConcluiRestauracaoNaPartida)->Apply(tamanhos)->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace

int main(int argc, char **argv)
{
    const int r = bench::rodaBenchmarksComJanelas(argc, argv);
    delete drive;
    return r;
}
