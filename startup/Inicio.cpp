#include "startup/Inicio.h"

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/SystemErrors.h"
#include "platform/report/Controle.h"
#include "platform/ui/Aparencia.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Recusa.h"
#include "platform/ui/Traducoes.h"
#include "attendance/AbreFrequencia.h"
#include "grades/AbreNotas.h"
#include "registration/AbreCadastro.h"
#include "registration/Cadastro.h"
#include "reports/AbreRelatorio.h"
#include "reports/frmCompactador.h"
#include "reports/frmdata.h"
#include "reports/frmdiretorio.h"
#include "reports/modAddZip.h"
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
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// The one-instance lock is the system's flock on korvandile.lock in the program folder, held for the
// whole run: the system lets it go when its process ends however it ends, so that nothing a kill or a
// power cut leaves in the file bars a start, and nobody takes it while its instance runs. Its text only
// names who holds it, in the lines the toolkit's QLockFile writes (what QLockFile::getLockInfo reads):
// the process, the program, the host, the machine's id and the boot's.
QByteArray textoDaTrava()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
           '\n';
}

// Opens `nome` (`modo`, following no link; a file it makes for its owner only) and takes its flock: the
// descriptor, or -1 with the system's error in errno (EWOULDBLOCK: a live process holds it).
int abreETrava(const QByteArray &nome, int modo)
{
    const int fd = ::open(nome.constData(), modo | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int erro = errno;
    ::close(fd);
    errno = erro;
    return -1;
}

// What the name of a file open as a descriptor leads to now (a close removes the lock, and a start that
// opened it a moment before holds a file that no longer counts): that file, another file or nothing, or
// the system would not say (its error in errno).
enum class ONome { ChamaEsse, NaoChamaEsse, Recusado };

// What the name `nome` leads to, against the file open as `fd`.
ONome oQueONomeChama(int fd, const QByteArray &nome)
{
    struct stat aberto {};
    struct stat nomeado {};
    if (::fstat(fd, &aberto) != 0) return ONome::Recusado;
    if (::lstat(nome.constData(), &nomeado) != 0)
        return dao::nothingThere(errno) ? ONome::NaoChamaEsse : ONome::Recusado;
    return aberto.st_dev == nomeado.st_dev && aberto.st_ino == nomeado.st_ino ? ONome::ChamaEsse : ONome::NaoChamaEsse;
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
        if (::statvfs(p.constData(), &vfs) != 0) return ui::erroDaChamada();
        return vfs.f_bavail == 0 ? ENOSPC : 0;
    }
    if (fd < 0) return ui::erroDaChamada();
    const int erro = ui::escreveTudo(fd, QByteArray(1, '\n'));
    ::close(fd);
    return erro;
}

// What follows the system's refusal in the box of a lock that could not be taken: the start is tried
// again at the user's word.
const char *const verifiqueODisco =
    "\n\nVerifique o disco (ou peça a quem cuida do computador que o verifique) e tente de novo.";

// What the user is told of a lock file that could not be written in the program folder `pasta`
// (`erro`, the system's error): on a full disk, where and how much room the program needs to start,
// a block of that disk.
QString mensagemTravaNaoGravada(const QString &pasta, int erro)
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("korvandile.lock"));
    if (!ui::discoCheio(erro))
        return QStringLiteral("Não foi possível gravar o arquivo %1, que o programa grava ao ser aberto: %2.")
                   .arg(QDir::toNativeSeparators(arquivo), ui::motivoDoSistema(erro)) +
               QString::fromUtf8(verifiqueODisco);
    return QStringLiteral("Disco cheio: não há espaço no disco da pasta do programa (%1) para gravar o arquivo "
                          "korvandile.lock, que o programa grava ao ser aberto. Libere pelo menos %2 KB nesse disco "
                          "e tente de novo.")
        .arg(QDir::toNativeSeparators(pasta), QString::number(ui::kbNoDisco(pasta, 1)));
}

// What the user is told of a look at the lock file `nome` that the system refused (`erro`): a read it
// refused, which says nothing of who holds the lock.
QString mensagemTravaNaoLida(const QByteArray &nome, int erro)
{
    return dao::DaoError::readFailure(QFile::decodeName(nome), erro).description() + QString::fromUtf8(verifiqueODisco);
}

// What the user is told of the takeover guard an earlier version leaves beside the lock (`nomeGuarda`)
// when the system would not let it be opened, looked at or removed (`erro`, the system's error).
QString mensagemGuardaRecusada(const QByteArray &nomeGuarda, int erro)
{
    return QStringLiteral("Não foi possível usar o arquivo %1, que uma versão anterior do programa deixa ao lado do "
                          "arquivo korvandile.lock: %2.")
               .arg(QDir::toNativeSeparators(QFile::decodeName(nomeGuarda)), ui::motivoDoSistema(erro)) +
           QString::fromUtf8(verifiqueODisco);
}

// The lock as this start found it: taken (its descriptor), held by a live process, or one that could not
// be taken (the system's error, of a look at it when `aoOlhar`); none of these, a folder where no lock can
// be made.
struct Tomada {
    int fd = -1;
    bool deOutro = false;
    int erro = 0;
    bool aoOlhar = false;
};

// Whether the system's refusal `erro` to make a file says the folder cannot hold one at all: a read-only
// disk, or no right to make files there.
bool semComoFazer(int erro) { return erro == EROFS || erro == EACCES || erro == EPERM; }

// Takes the lock file `nome` of the program folder `pasta`. One nobody holds, whatever a kill or a power
// cut left in it, is taken over at once and written anew in its place once the disk is found to take a
// new file; else, or when the disk refuses the opening or the writing, the system's error (a full disk
// is found before anything is written over). A file just made is nobody's until its maker holds its
// flock: of two starts at once, the first to hold it is the instance. None there and none can be made
// in the folder (a read-only disk, no right to make files there): neither taken nor an error; any other
// refusal of its making (a disk error, a full disk) is the system's error.
Tomada tomaTrava(const QString &pasta, const QByteArray &nome)
{
    // Another start may make, take or remove the file between two steps: it is looked at again, a few
    // times at the most (a start that keeps changing it is an instance on its way).
    for (int volta = 0; volta < 10; ++volta) {
        int fd = abreETrava(nome, O_RDWR);
        const bool nova = fd < 0 && dao::nothingThere(errno);
        if (nova) fd = abreETrava(nome, O_RDWR | O_CREAT | O_EXCL);
        if (fd < 0 && errno == EWOULDBLOCK) return {.deOutro = true};
        if (fd < 0 && nova && errno == EEXIST) continue;
        if (fd < 0 && nova && semComoFazer(errno)) return {};
        if (fd < 0) return {.erro = ui::erroDaChamada()};
        const ONome chama = oQueONomeChama(fd, nome);
        if (chama != ONome::ChamaEsse) {
            const int erro = chama == ONome::Recusado ? ui::erroDaChamada() : 0;
            ::close(fd);
            if (erro) return {.erro = erro, .aoOlhar = true};
            continue;
        }
        // The lock holds the host's name and the machine's id: for the user alone, as the rest of the
        // folder, before they are written into it.
        const QByteArray texto = textoDaTrava();
        int erro = nova ? 0 : porQueNaoGrava(pasta);
        if (!erro && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) erro = ui::erroDaChamada();
        if (!erro) erro = ui::escreveTudo(fd, texto);
        if (!erro && ::ftruncate(fd, texto.size()) != 0) erro = ui::erroDaChamada();
        if (erro && !nova) {
            ::close(fd);
            return {.erro = erro};
        }
        // A lock just made holds by its flock even where the disk would not take its text.
        return {.fd = fd};
    }
    return {.deOutro = true};
}

// The lock held for the run. The close removes it while still holding it, so that no start takes it
// in between and loses it to the removal; a kill leaves it, for the next start to take over, and so does
// a close where the system would not say whether it is still in its place.
class TravaDaPasta {
public:
    TravaDaPasta(QByteArray nome, int fd) : nome_(std::move(nome)), fd_(fd) {}
    ~TravaDaPasta()
    {
        if (oQueChama(nome_) == ONome::ChamaEsse) ::unlink(nome_.constData());
        ::close(fd_);
    }
    TravaDaPasta(const TravaDaPasta &) = delete;
    TravaDaPasta &operator=(const TravaDaPasta &) = delete;

    // What the lock file's name `nome` leads to, against this lock (oQueONomeChama): never this lock where
    // it is another name.
    ONome oQueChama(const QByteArray &nome) const
    {
        return nome == nome_ ? oQueONomeChama(fd_, nome_) : ONome::NaoChamaEsse;
    }

private:
    QByteArray nome_;
    int fd_;
};

// The lock this run holds, if any. The close removes it last, once everything else the close does is
// done (the database closed, its log emptied into it): till then no other start takes the folder. A
// program that returns from main runs the close as well; the static's own end is for one that does not.
std::unique_ptr<TravaDaPasta> &travaDaPasta()
{
    static std::unique_ptr<TravaDaPasta> trava;
    [[maybe_unused]] static const bool soltaAoFechar = [] {
        ui::Encerramento::porUltimo([] { trava.reset(); });
        return true;
    }();
    return trava;
}

// Whether the start acts on `erro` and goes again: a school's file the engine finds damaged on the way to
// the first window (the restore is offered), a read or an opening the system refused (told, and tried
// again at the user's word). Any other error ends the start.
bool AgeENovamente(std::exception_ptr erro)
{
    if (ui::recusaDoSistema(erro)) return true;
    try {
        std::rethrow_exception(erro);
    } catch (const dao::DaoError &e) {
        return e.number() == dao::errDamagedDatabase;
    } catch (...) {
        return false;
    }
}

// What a start cut short by `erro` (AgeENovamente) leads to, once out of the trap that caught it: what it
// loaded is put away and the database closed; for a damaged file, the restore offered in its place (the
// program ends when none is brought back); for a refused read (in words naming the file), at the user's
// word, the start is tried again; else the program ends. Whatever this meets itself (a read refused while
// the restore is offered) is raised to the start's trap like the rest.
void AgeSobre(std::exception_ptr erro)
{
    std::optional<dao::DaoError> recusa;
    QString porque;
    try {
        std::rethrow_exception(erro);
    } catch (const dao::DaoError &e) {
        recusa = e;
    } catch (const ui::LeituraRecusada &e) {
        porque = e.description();
    }
    UnloadAll();
    auto &db = dao::Database::instance();
    if (db.isOpen()) db.close();
    if (!recusa) return TentaDeNovoOuSai(porque);
    if (recusa->number() == dao::errDamagedDatabase) RecuperaBancoDanificado(*recusa);
    TentaDeNovoOuSai(recusa->description(), recusa->systemError(), recusa->file());
}

// An error of the program's that ends the start (the one being handled), in words and with its number, as
// the last trap tells it: the start's exit code.
int ErroDaPartida()
{
    MsgBox(ui::Aplicacao::textoDoErro(std::current_exception()), vbCritical);
    return 1;
}

}   // namespace

// One try at the folder's lock (TravaPastaPrograma): whether it is this run's, or, when the system refused
// what it takes, false with `mensagem` saying so to the user.
static bool tentaTravar(QString &mensagem)
{
    // Two instances would share one database file: their saves would wait on each other, and a
    // backup or a restore of one would pull the file from under the other.
    auto &trava = travaDaPasta();
    const QString pasta = ui::Configuracao::pastaPrograma();
    const QByteArray nome = QFile::encodeName(QDir(pasta).filePath(QStringLiteral("korvandile.lock")));
    const auto recusa = [&mensagem](const QString &porque) {
        mensagem = porque;
        return false;
    };
    const ONome segura = trava ? trava->oQueChama(nome) : ONome::NaoChamaEsse;
    if (segura == ONome::ChamaEsse) return true;
    if (segura == ONome::Recusado) return recusa(mensagemTravaNaoLida(nome, ui::erroDaChamada()));
    // Earlier versions took a lock nobody held over through the toolkit's guard file beside it: one a
    // live process holds is such a start taking the folder now; one nobody holds, which a kill in the
    // middle left, is held while this start takes the lock and removed once the folder is its own (a
    // start that had only just made it finds the lock held). Only a guard that is not there is none.
    const QByteArray nomeGuarda = nome + ".rmlock";
    const int guarda = abreETrava(nomeGuarda, O_RDONLY);
    const int erroDaGuarda = guarda >= 0 || dao::nothingThere(errno) ? 0 : ui::erroDaChamada();
    const auto fechaGuarda = qScopeGuard([guarda] {
        if (guarda >= 0) ::close(guarda);
    });
    if (erroDaGuarda && erroDaGuarda != EWOULDBLOCK) return recusa(mensagemGuardaRecusada(nomeGuarda, erroDaGuarda));
    const Tomada tomada = erroDaGuarda ? Tomada{.deOutro = true} : tomaTrava(pasta, nome);
    if (tomada.deOutro) {
        MsgBox(QStringLiteral("O Sistema já está aberto neste computador."), vbExclamation);
        return false;
    }
    if (tomada.erro)
        return recusa(tomada.aoOlhar ? mensagemTravaNaoLida(nome, tomada.erro)
                                     : mensagemTravaNaoGravada(pasta, tomada.erro));
    if (tomada.fd < 0) return true;   // a folder where no lock can be made: its saves say what fails
    if (guarda >= 0) {
        ONome chama = oQueONomeChama(guarda, nomeGuarda);
        if (chama == ONome::ChamaEsse && ::unlink(nomeGuarda.constData()) != 0 && errno != ENOENT)
            chama = ONome::Recusado;
        if (chama == ONome::Recusado) {
            const int erro = ui::erroDaChamada();
            ::close(tomada.fd);   // nobody's again, for the next start to take over
            return recusa(mensagemGuardaRecusada(nomeGuarda, erro));
        }
    }
    trava = std::make_unique<TravaDaPasta>(nome, tomada.fd);
    return true;
}

bool TravaPastaPrograma()
{
    // What the system refused may go through once the disk is checked or room freed: tried again at the
    // user's word.
    for (;;) {
        QString mensagem;
        const bool tomada = tentaTravar(mensagem);
        if (mensagem.isEmpty()) return tomada;
        if (MsgBox(mensagem, vbTentarDeNovoSair + vbCritical) != vbRetry) return false;
    }
}

int IniciaPrograma()
{
    if (!TravaPastaPrograma())
        return 1;
    const auto espera = qScopeGuard(EsperaConclusaoDaRestauracao);
    // A read the system refuses on the way to the first window (the settings', the school's file's, its
    // log's, the engine's own) is told as such and the start tried again from its beginning, with nothing
    // of it kept; a school's file found damaged leads to the restore. Each is acted on at the next turn,
    // inside the trap, so that what the action meets is caught as well: no error of the program's own
    // leaves the start untold.
    std::exception_ptr interrompida;
    for (;;) {
        try {
            if (interrompida) AgeSobre(std::exchange(interrompida, nullptr));
            ConcluiRestauracaoInterrompida();   // before anything opens the school's file
            // What a backup, or a move of the school under a key, cut short left in the program folder.
            RemoveCopiasDeBackupsInterrompidos();
            dao::Database::removeSuperJournals(
                QDir(ui::Configuracao::pastaPrograma()).filePath(QStringLiteral("escola.mdb")));
            LigaModulos();
            // Loading the splash opens the database; that first opening also loads the main window,
            // hidden. Whatever it reports comes before anything of the program is on the screen.
            Form<frmrosto>();
            // Leaving the main window ends the program.
            QObject::connect(&Form<frmtrabalho>(), &QObject::destroyed, qApp, &QCoreApplication::quit);
            break;
        } catch (const std::exception &) {
            if (!AgeENovamente(std::current_exception())) return ErroDaPartida();
            interrompida = std::current_exception();
        }
    }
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
