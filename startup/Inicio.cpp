#include "startup/Inicio.h"

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/report/Controle.h"
#include "platform/ui/Aparencia.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Traducoes.h"
#include "attendance/AbreFrequencia.h"
#include "grades/AbreNotas.h"
#include "registration/AbreCadastro.h"
#include "registration/Cadastro.h"
#include "reports/AbreRelatorio.h"
#include "reports/frmCompactador.h"
#include "reports/frmdata.h"
#include "reports/frmdiretorio.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "courses/AbreCursos.h"
#include "enrolment/AbreMatricula.h"
#include "startup/frmempresa.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmrosto.h"
#include "startup/frmtrabalho.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

void PreparaAplicacao()
{
    NumeraErrosDoBanco();
    ui::PreparaAparencia();
    ui::CarregaTraducoes();
    QApplication::setApplicationName(QStringLiteral("korvandile"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void LigaModulos()
{
    static bool ligados = false;
    if (ligados)
        return;
    ligados = true;
    ui::Encerramento::aoEncerrar([] {
        // The close empties the log into the file; a refresh of the statistics under way is stopped,
        // and the next start takes them again.
        auto &db = dao::Database::instance();
        if (db.isOpen()) db.close();
    });
    RegistraJanelaBackup();
    // What the start's repair of a cut-short restore left to a thread of its own ends before the program.
    ui::Encerramento::aoEncerrar(EsperaConclusaoDaRestauracao);
    LigaMenusPrincipais();
    // The registration window hands the office back to the main window when it closes.
    GanchosCadastro::principal() = [] { Form<frmtrabalho>().Show(); };
    // "Trocar de &Turma" of the registration window: the class chooser, in the mode it set.
    GanchosCadastro::trocaTurma() = AbreEscolhaTurma;
    // "&Localizar Foto" of the registration window: the program's file chooser, picture mode.
    GanchosCadastro::escolheFoto() = [] { return frmdiretorio::Escolhe(1); };
    // The reports' school-record guard sends the user to the school settings.
    GanchosRelatorio::empresa() = [] { Form<frmempresa>().ShowModal(); };
    // A template's photo is the person's photo, found by registration number as the registration
    // window finds it; other pictures as the report layer finds them.
    report::Controle::achaFigura() = [padrao = report::Controle::achaFigura()](const QString &figura,
                                                                              const dao::Variant &valor) {
        if (figura == QLatin1String("foto")) {
            const cadastro::Foto f = cadastro::achaFoto(ui::Configuracao::pastaPrograma(), valor.toString().trimmed());
            if (!f.caminho.isEmpty())
                return f.caminho;
        }
        return padrao(figura, valor);
    };
    // The time clock from the entry window, the number lookup from the registration window.
    GanchosEntrada::relogioPonto() = AbreRelogioPonto;
    GanchosCadastro::localizaMatricula() = AbreLocalizaMatricula;
    // "Notas" of the registration window: the grade window for the person shown.
    GanchosCadastro::notas() = AbreNotasPara;
    // Enrolment: going on enrolling, the person finder, the card and the label of the registration window.
    LigaMatricula();
    // "&Mapa" of the search window: the day-month prompt.
    GanchosMatricula::dataDiaMes() = [] { Form<frmdata>().ShowModal(); };
    GanchosCadastro::empresa() = [] { Form<frmempresa>().ShowModal(); };
}

namespace {

// A lock file that names no process (empty or cut short: a kill or a power cut between its making and
// its writing left it so) is taken over at once when nobody holds it, instead of barring every start
// for the stale time. An instance writes its file in the moment after it makes it: one that still
// names nobody a tenth of a second later is none on its way. Whether `trava` is now held.
bool semDonoAoVivo(QLockFile &trava)
{
    qint64 pid = 0;
    QString maquina, programa;
    if (trava.getLockInfo(&pid, &maquina, &programa)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (trava.getLockInfo(&pid, &maquina, &programa)) return false;
    // The toolkit removes it only once it holds its flock: never a running instance's.
    return trava.removeStaleLockFile() && trava.tryLock(0);
}

// Whether a running instance holds the lock file `arquivo`: the toolkit's lock keeps a flock on it as
// long as its owner lives, and a kill lets it go.
bool seguradaAoVivo(const QString &arquivo)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool segurada = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return segurada;
}

// Why a new file cannot be written in `pasta` now: the system's error for a byte written into a file
// of its own, which leaves no name behind, or 0 when it can. A file system without such files is
// asked for its free room.
int porQueNaoGrava(const QString &pasta)
{
    const QByteArray p = QFile::encodeName(pasta);
    const int fd = ::open(p.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        struct statvfs vfs {};
        return ::statvfs(p.constData(), &vfs) == 0 && vfs.f_bavail == 0 ? ENOSPC : 0;
    }
    if (fd < 0) return ui::erroDaChamada();
    const int erro = ui::escreveTudo(fd, QByteArray(1, '\n'));
    ::close(fd);
    return erro;
}

// What the user is told of a lock file that could not be written in the program folder `pasta`
// (`erro`, the system's error): on a full disk, where and how much room the program needs to start,
// a block of that disk.
QString mensagemTravaNaoGravada(const QString &pasta, int erro)
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("korvandile.lock"));
    if (erro != ENOSPC && erro != EDQUOT)
        return QStringLiteral("Não foi possível gravar o arquivo %1, que o programa grava ao ser aberto: %2.")
            .arg(QDir::toNativeSeparators(arquivo), ui::motivoDoSistema(erro));
    struct statvfs vfs {};
    const qint64 bloco =
        ::statvfs(QFile::encodeName(pasta).constData(), &vfs) == 0 && vfs.f_frsize > 0 ? qint64(vfs.f_frsize) : 4096;
    return QStringLiteral("Disco cheio: não há espaço no disco da pasta do programa (%1) para gravar o arquivo "
                          "korvandile.lock, que o programa grava ao ser aberto. Libere pelo menos %2 KB nesse disco "
                          "e abra o programa de novo.")
        .arg(QDir::toNativeSeparators(pasta), QString::number((bloco + 1023) / 1024));
}

// A start cut short by a read the system refused (`porque`, in words naming the file): what it loaded is
// put away, the database closed, and, at the user's word, the start is tried again; else the program ends.
void TentaDeNovo(const QString &porque)
{
    UnloadAll();
    auto &db = dao::Database::instance();
    if (db.isOpen()) db.close();
    TentaDeNovoOuSai(porque);
}

}   // namespace

bool TravaPastaPrograma()
{
    // Two instances would share one database file: their saves would wait on each other, and a
    // backup or a restore of one would pull the file from under the other.
    static std::unique_ptr<QLockFile> trava;
    const QString pasta = ui::Configuracao::pastaPrograma();
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("korvandile.lock"));
    if (trava && trava->fileName() == arquivo && trava->isLocked())
        return true;
    auto nova = std::make_unique<QLockFile>(arquivo);
    // Held for the whole run, and never taken over while its instance runs: the toolkit's lock holds a
    // flock on the file as long as its owner lives, and removes no file that someone holds so. A file
    // nobody holds is taken over once it names a process that has gone, or is older than the stale time,
    // whatever it says.
    nova->setStaleLockTime(std::chrono::seconds(30));
    if (!nova->tryLock(0) && nova->error() == QLockFile::LockFailedError && !semDonoAoVivo(*nova)) {
        // Either a running instance holds it, or nobody does and a new lock could not be written in its
        // place (a full disk keeps the one a kill left there for good): that is told for what it is.
        if (const int erro = seguradaAoVivo(arquivo) ? 0 : porQueNaoGrava(pasta)) {
            MsgBox(mensagemTravaNaoGravada(pasta, erro), vbCritical);
            return false;
        }
        MsgBox(QStringLiteral("O Sistema já está aberto neste computador."), vbExclamation);
        return false;
    }
    if (!nova->isLocked()) return true;
    // It holds the host's name and the machine's id: for the user alone, as the rest of the folder.
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    trava = std::move(nova);
    return true;
}

int IniciaPrograma()
{
    if (!TravaPastaPrograma())
        return 1;
    const auto espera = qScopeGuard(EsperaConclusaoDaRestauracao);
    // A read the system refuses on the way to the first window (the settings', the school's file's, its
    // log's, the engine's own) is told as such and the start tried again from its beginning, with nothing
    // of it kept; no error of the program's own leaves the start untold.
    for (;;) {
        try {
            ConcluiRestauracaoInterrompida();   // before anything opens the school's file
            LigaModulos();
            // Loading the splash opens the database; that first opening also loads the main window,
            // hidden. Whatever it reports comes before anything of the program is on the screen.
            Form<frmrosto>();
            break;
        } catch (const dao::DaoError &e) {
            // A school's file the engine finds damaged on the way to the first window: the restore is offered.
            if (e.number() == dao::errDamagedDatabase) RecuperaBancoDanificado(e);
            if (!e.refusedBySystem()) {
                MsgBox(e.description() + QStringLiteral(" ") + QString::number(e.number()), vbCritical);
                return 1;
            }
            TentaDeNovo(e.description());
        } catch (const ui::LeituraRecusada &e) {
            TentaDeNovo(e.description());
        } catch (const std::exception &) {
            // Any other error of the program's, in words and with its number, as the last trap tells it.
            MsgBox(ui::Aplicacao::textoDoErro(std::current_exception()), vbCritical);
            return 1;
        }
    }
    // Leaving the main window ends the program.
    QObject::connect(&Form<frmtrabalho>(), &QObject::destroyed, qApp, &QCoreApplication::quit);

    // The splash opens the entry window once it is active; a window manager that never activates
    // a title-less window must not leave the program standing at the splash.
    Form<frmrosto>().Show();
    QPointer<frmrosto> rosto(&Form<frmrosto>());
    QTimer::singleShot(0, [rosto] {
        if (rosto)
            rosto->AbreEntrada();
    });
    return QApplication::exec();
}
