// The transcript window on the large school, ten transcript years per student: opening it lists
// every student's year (under 100 ms, also at 2,000, and at 100,000 with KVD_BENCH_100000=1, see
// bench/schema/EscolaGrande.h); a name typed at once after it opened, each key answered while the
// list is still being read (under 50 ms, at the same sizes), and a key while it is read from a slow
// disk (the same); the whole list read at once; a search reads one student's
// years (under 50 ms).
#include "bench/schema/EscolaGrande.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "platform/ui/AosPoucos.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"
#include "records/Historico.h"
#include "records/frmhistorico.h"
#include "tests/support/DiscoComFalhas.h"

#include "platform/dao/Database.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

void abreEscola(int pessoas = 20000)
{
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
    // The generator's years are 2015 to 2024: all ten within the probed range.
    ui::Relogio::fixa(QDate(2024, 6, 1));
}

void BM_AbreJanela(benchmark::State &state)
{
    bench::alvo(state, 100);
    abreEscola(int(state.range(0)));
    bench::aberturas(
        state, __func__, [] { return &Form<frmhistorico>(); }, [] { Unload<frmhistorico>(); });
}
BENCHMARK(BM_AbreJanela)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

// The name of the student the list shows last, typed key by key into the window's name box at once
// after the window was painted, as the user types it: from the key pressed to the box painted with
// what it completed to. The list is read behind the window a piece at a time; this student is in
// the last piece, so the keys are answered from the index of names. The figure is the slowest key;
// the first one is printed beside it (primeira_tecla_ms), with the share of the runs in which the
// list had been read whole before it (lida_antes: 0 from 20,000 people on).
void BM_TeclasLogoAposAbrir(benchmark::State &state)
{
    bench::alvo(state, 50);
    abreEscola(int(state.range(0)));
    const auto ultimo = dao::Database::instance()
                            .select(QString::fromUtf8("SELECT \"Nome\", \"matrícula\" FROM \"historico\" WHERE "
                                                      "\"matrícula\" LIKE 'A%' ORDER BY \"matrícula\" DESC LIMIT 1"))
                            .rows;
    if (ultimo.empty()) {
        state.SkipWithError("sem histórico");
        return;
    }
    const QString nome = ultimo[0][0].toString(), item = ItemDaLista(nome, ultimo[0][1].toString().left(11));
    double primeira = 0, lidaAntes = 0;
    for (auto _ : state) {
        frmhistorico &f = Form<frmhistorico>();
        bench::mostraPintada(&f);
        auto *lista = dynamic_cast<ModeloPessoas *>(f.cbonome->model());
        QLineEdit *caixa = f.cbonome->lineEdit();
        QTest::mouseClick(caixa, Qt::LeftButton);
        QCoreApplication::processEvents();   // the click's own work, done before a hand reaches a key
        double maisLenta = 0;
        for (qsizetype i = 0; i < nome.size(); ++i) {
            const QChar c = nome[i];
            const Qt::Key k = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QElapsedTimer t;
            t.start();
            bench::esperaPintura(caixa,
                                 [&] { QTest::sendKeyEvent(QTest::Click, f.cbonome, k, QString(c), Qt::NoModifier); });
            const double ms = double(t.nsecsElapsed()) / 1e6;
            maisLenta = std::max(maisLenta, ms);
            if (i == 0) {
                primeira += ms;
                lidaAntes += lista && lista->completo() ? 1 : 0;
            }
        }
        state.SetIterationTime(maisLenta / 1000);
        if (f.cbonome->currentText() != item) state.SkipWithError("o nome digitado não deu o item do aluno");
        Unload<frmhistorico>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double vezes = std::max<double>(1, double(state.iterations()));
    state.counters["primeira_tecla_ms"] = primeira / vezes;
    state.counters["lida_antes"] = lidaAntes / vezes;
    state.counters["teclas"] = double(nome.size());
}
BENCHMARK(BM_TeclasLogoAposAbrir)->Apply(bench::tamanhosEscola)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole list at once: what the window reads behind its opening, a piece at a time.
void BM_Lista(benchmark::State &state)
{
    bench::alvo(state, 1000);
    abreEscola();
    for (auto _ : state)
        benchmark::DoNotOptimize(historico::listaAlunos().size());
}
BENCHMARK(BM_Lista)->Unit(benchmark::kMillisecond);

// Alt+R ("Sai&r") with a student's name in the window's name box, on a file that was not in the
// system's cache when the program opened it (a file just restored): the key moves the keyboard to the
// button, the name box's leaving runs (it opens the database again and asks whether the transcripts
// hold any row), and the button closes the window. Timed from the key to the window gone (budget
// 50 ms). Each iteration takes the file out of the system's cache, opens a connection on it as the
// program's start does, then opens the window, reads its list whole (as it is by the time a name
// has been typed) and puts a name in the box: what they read is in the cache then, as it is for the
// user, and the rest of the file is not. The start does not look at the file's structure (the program
// sealed the file as it closed it), which would have read the inner pages of every table and index:
// the key reads no page of the file that the start and the list did not read (each such page would
// wait for the disk, which another program's work makes slow).
void BM_AltRFrio(benchmark::State &state)
{
    bench::alvo(state, 50);
    abreEscola(int(state.range(0)));
    auto &db = dao::Database::instance();
    const QString arquivo = db.path();
    for (auto _ : state) {
        state.PauseTiming();
        db.close();
        bench::tiraDoCacheDoSistema(arquivo);
        AbreBanco();
        AtualizaEstatisticas();   // the start's look at the statistics, ended before the window
        frmhistorico &f = Form<frmhistorico>();
        bench::mostraPintada(&f);
        if (auto *lista = dynamic_cast<ModeloPessoas *>(f.cbonome->model())) lista->completa();
        f.activateWindow();
        f.cbonome->setFocus();
        f.cbonome->setEditText(f.cbonome->itemText(f.cbonome->count() / 2));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QTest::keyClick(f.windowHandle(), Qt::Key_R, Qt::AltModifier);
        QCoreApplication::processEvents();

        state.PauseTiming();
        const bool fechou = !IsLoaded<frmhistorico>();
        UnloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!fechou) {
            state.SkipWithError("Alt+R não fechou a janela");
            break;
        }
    }
}
BENCHMARK(BM_AltRFrio)->Apply(bench::tamanhosGrandes)->Unit(benchmark::kMillisecond)->Iterations(5);

// A key typed into the transcript window's name box while the rest of its list is still being read
// behind it from a slow disk (one that another program keeps busy copying a large file: every read
// of the file `lento_ms` slower, by the tests' stand-in for the disk) and a file out of the system's
// cache (a file just restored): timed from the key pressed to the box painted with what it
// completed to (budget 50 ms). The key comes at a moment of its own, from another thread as the
// window system's keys come, while a piece of the reading is under way: it waits for that piece,
// then the box looks the name up in the index of names. Each iteration takes the file out of the
// system's cache, opens a connection on it as the program's start does, opens the window and, once
// the reading behind it has begun, presses the key; `lida_antes` is the share of the runs in which
// the list had been read whole before the key (0: every key met the reading).
void BM_TeclaComDiscoLento(benchmark::State &state)
{
    constexpr int kLentoUs = 300;
    bench::alvo(state, 50);
    abreEscola(int(state.range(0)));
    auto &db = dao::Database::instance();
    const QString arquivo = db.path();
    DiscoComFalhas disco;   // under every connection opened from here on
    double lidaAntes = 0;
    for (auto _ : state) {
        db.close();
        bench::tiraDoCacheDoSistema(arquivo);
        AbreBanco();
        AtualizaEstatisticas();   // the start's look at the statistics, ended before the window
        disco.lentoEmCadaLeitura(QFileInfo(arquivo).fileName(), kLentoUs);
        frmhistorico &f = Form<frmhistorico>();
        bench::mostraPintada(&f);
        auto *lista = dynamic_cast<ModeloPessoas *>(f.cbonome->model());
        if (!lista) {
            state.SkipWithError("a lista de nomes não é lida aos poucos");
            break;
        }
        f.activateWindow();
        f.cbonome->setFocus();
        // The reading behind the window begins a moment after it is painted.
        const int primeiras = lista->rowCount();
        QElapsedTimer comeco;
        comeco.start();
        while (lista->rowCount() == primeiras && !lista->completo() && comeco.elapsed() < 10000)
            QCoreApplication::processEvents();
        lidaAntes += lista->completo() ? 1 : 0;

        QLineEdit *caixa = f.cbonome->lineEdit();
        std::atomic<qint64> teclada{0};
        std::thread mao;
        bench::esperaPintura(
            caixa,
            [&] {
                mao = std::thread([&] {
                    // Into the piece that has just begun.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    teclada = ui::agoraNs();
                    QCoreApplication::postEvent(
                        f.cbonome, new QKeyEvent(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("M")));
                    QCoreApplication::postEvent(
                        f.cbonome, new QKeyEvent(QEvent::KeyRelease, Qt::Key_M, Qt::NoModifier, QStringLiteral("M")));
                });
            },
            [&] { return !caixa->text().isEmpty(); });
        state.SetIterationTime(double(ui::agoraNs() - teclada) / 1e9);
        mao.join();
        disco.lentoEmCadaLeitura(QString(), 0);
        const bool completou = caixa->text().startsWith(QLatin1Char('M')) && caixa->text().size() > 1;
        Unload<frmhistorico>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!completou) {
            state.SkipWithError("a tecla não completou o nome de um aluno");
            break;
        }
    }
    state.counters["lida_antes"] = lidaAntes / std::max<double>(1, double(state.iterations()));
    state.counters["lento_ms"] = kLentoUs / 1000.0;
}
BENCHMARK(BM_TeclaComDiscoLento)
    ->Apply(bench::tamanhosGrandes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_Busca(benchmark::State &state)
{
    bench::alvo(state, 50);
    abreEscola();
    frmhistorico &f = Form<frmhistorico>();
    const QString item = f.cbonome->itemText(f.cbonome->count() / 2);
    f.cbonome->setEditText(item);
    f.txtmatrícula->setText(historico::matriculaDoItem(item));
    for (auto _ : state)
        f.cmdlocalizar_Click();
    if (f.SSnotas->tabText(9).trimmed().isEmpty())
        state.SkipWithError("the student's ten years were not found");
    Unload<frmhistorico>();
}
BENCHMARK(BM_Busca)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
