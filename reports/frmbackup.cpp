#include "reports/frmbackup.h"

#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/VerificaAcesso.h"
#include "platform/dao/Database.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/Texto.h"
#include "platform/dao/DaoError.h"
#include "reports/modAddZip.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>

#include <memory>
#include <sys/stat.h>

using ui::cria;

namespace {

const char *observe = "Observe o término pelo drive escolhido.";

// The files of the program folder whose extension is `ext`, letter case not counting. The archiver
// reads every name it is given as a pattern and follows links: a file named "*.mdb" would bring every
// database in twice, a link the content of whatever it points at. Only plain files whose names hold
// no pattern character are handed to it, hidden ones (a dot first) left out. A listing of the folder,
// or a look at one of its files, that the system refused raises DaoError (refusedBySystem): the
// photos and the other databases are never taken for none.
QStringList arquivos(const QString &pasta, const char *ext)
{
    static const QRegularExpression curinga(QStringLiteral("[*?\\[\\]]"));
    QStringList nomes = ui::nomesNaPasta(pasta);
    nomes.sort();
    QStringList r;
    for (const QString &nome : std::as_const(nomes)) {
        if (nome.startsWith(u'.') || !nome.endsWith(n(ext), Qt::CaseInsensitive) || nome.contains(curinga)) continue;
        const QString caminho = QDir(pasta).filePath(nome);
        struct stat st {};
        if (dao::Database::lookAt(caminho, st) && S_ISREG(st.st_mode)) r << caminho;
    }
    return r;
}

// The archiver's exit code for a disk it could not write to ("Disk full?").
constexpr int arjDiscoCheio = 5;

// One archiver run, waited for: "" or what went wrong.
QString roda(const QString &arj, const QString &arquivo, const QStringList &origens)
{
    if (origens.isEmpty())
        return {};
    QProcess p;
    // The archives hold the school's data, the photos unencrypted: for this user only, as the zip
    // backup, from the moment the archiver creates them.
    p.setChildProcessModifier([] { ::umask(077); });
    // Add, volumes by free space, yes to every question, names without their folders.
    p.start(arj, QStringList{n("a"), n("-va"), n("-y"), n("-e"), arquivo} + origens);
    if (!p.waitForStarted())
        return n("Não foi possível iniciar o arquivador arj.");
    p.waitForFinished(-1);
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    // It says no more than that it could not write: the drive is full when it has not the room for
    // what was to go in.
    qint64 tamanho = 0;
    for (const QString &o : origens) tamanho += QFileInfo(o).size();
    const QString unidade = QFileInfo(arquivo).absolutePath();
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == arjDiscoCheio &&
        archive::bytesLivres(unidade) < tamanho)
        return mensagemDiscoCheioNoBackup(DiscoCheio::Unidade, unidade, tamanho);
    return n("O arquivador arj falhou ao gravar %1 (código %2).")
        .arg(QDir::toNativeSeparators(arquivo))
        .arg(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1);
}

} // namespace

QString ArquivaComArj(const QString &destino)
{
    // An empty choice would leave the archives in whatever folder the program runs from.
    const QFileInfo lugar(destino);
    if (destino.trimmed().isEmpty() || !lugar.isAbsolute() || !lugar.isDir())
        return n("Não é possível o acesso!");
    const QString arj = QStandardPaths::findExecutable(n("arj"));
    if (arj.isEmpty())
        return n("O arquivador arj não está instalado.");
    const QString pasta = ui::Configuracao::pastaPrograma();
    ui::CursorEspera espera;
    // The file alone may lack the last saves, still in the log beside it (another reader can keep
    // them there even through a close): the archive takes the engine's copy of the database instead.
    auto &db = dao::Database::instance();
    if (!db.isOpen()) AbreBanco();
    std::unique_ptr<CopiaDoBanco> copia;
    QStringList bancos, fotos;
    try {
        // What goes beside the school's file, listed before anything is written: a listing refused tells so
        // and leaves the archives on the drive as they were.
        for (const QString &outro : arquivos(pasta, ".mdb"))
            if (QFileInfo(outro) != QFileInfo(db.path())) bancos << outro;
        fotos = arquivos(pasta, ".jpg");
        copia = std::make_unique<CopiaDoBanco>(db, QFileInfo(db.path()).fileName());
        if (!copia->inteira()) return n(msgCopiaDanificada);
    } catch (const dao::DaoError &e) {
        if (e.number() == dao::errDiskFull) return mensagemDiscoCheioNoBackup(DiscoCheio::PastaDoPrograma, pasta, db);
        // A read the system refused (of the school's file, of the copy while it is checked), or a listing of
        // the program folder, judged nothing.
        if (e.refusedBySystem()) return mensagemLeituraRecusadaNoBackup(e);
        return n("O backup não foi feito: ") + e.description();
    } catch (const archive::ArchiveError &e) {
        // The copy's temporary folder could not be made.
        return n("O backup não foi feito: não foi possível gravar a cópia do banco de dados em ") +
               QDir::toNativeSeparators(e.arquivo()) + n(".");
    }
    bancos.prepend(copia->arquivo());
    QString erro = roda(arj, QDir(destino).filePath(n("korv_bck")), bancos);
    if (erro.isEmpty()) erro = roda(arj, QDir(destino).filePath(n("ftos_bck")), fotos);
    return erro;
}

frmbackup::frmbackup()
{
    setObjectName(n("frmbackup"));
    setWindowTitle(n("Korvandile - Backup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(5430), ui::twips(4320));

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 120, 5175, 975);
    Label1 = cria<QLabel>(Frame1, n("Label1"), 120, 240, 2295, 255);
    Label1->setText(n("Selecione a Unidade:"));
    A1 = cria<QComboBox>(Frame1, n("A1"), 120, 540, 4935, 315);
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.isReadOnly())
            A1->addItem(v.rootPath());

    Frame2 = cria<QGroupBox>(this, n("Frame2"), 120, 1200, 5175, 1215);
    const char *passos[] = {"1º Coloque o disquete na Unidade..", "2º Selecione a unidade de disquete.",
                            "3º Clique no botão Backup."};
    QLabel **rotulos[] = {&Label2, &Label3, &Label4};
    for (int i = 0; i < 3; ++i) {
        *rotulos[i] = cria<QLabel>(Frame2, n("Label%1").arg(i + 2), 120, 240 + 300 * i, 4935, 255);
        (*rotulos[i])->setText(n(passos[i]));
    }
    Frame3 = cria<QGroupBox>(this, n("Frame3"), 120, 2520, 5175, 735);
    Label5 = cria<QLabel>(Frame3, n("Label5"), 120, 240, 4935, 435);
    Label5->setText(n("Obs: Por medida de segurança aconselha-se mais de uma cópia."));
    Label5->setWordWrap(true);
    QFont f = Label5->font();
    f.setItalic(true);
    Label5->setFont(f);
    Label5->setStyleSheet(n("color: #800000"));

    cmdbackup = cria<QPushButton>(this, n("cmdbackup"), 120, 3480, 1695, 495);
    cmdbackup->setText(n("  &Fazer   Backup"));
    cmdrecuperar = cria<QPushButton>(this, n("cmdrecuperar"), 1860, 3480, 1695, 495);
    cmdrecuperar->setText(n("&Recuperar Backup"));
    cmdvoltar = cria<QPushButton>(this, n("cmdvoltar"), 3600, 3480, 1695, 495);
    cmdvoltar->setText(n("&Voltar"));
    LigaTratador(cmdbackup, &QPushButton::clicked, this, &frmbackup::cmdbackup_Click);
    LigaTratador(cmdrecuperar, &QPushButton::clicked, this, &frmbackup::cmdrecuperar_Click);
    LigaTratador(cmdvoltar, &QPushButton::clicked, this, &frmbackup::cmdvoltar_Click);
    defineSaida(cmdvoltar);
}

void frmbackup::cmdbackup_Click()
{
    const QString erro = ArquivaComArj(A1->currentText());
    if (erro.isEmpty())
        MsgBox(n(observe), vbOKOnly);
    else
        MsgBox(erro, vbCritical);
    Unload(this);
}

void frmbackup::cmdrecuperar_Click()
{
    // Restoring is for an operator who may change everything, here as in the zip backup window.
    if (!VerificaAcesso(acessoRecuperaBackup)) return;
    MsgBox(n(observe), vbOKOnly);
    Unload(this);
}

void frmbackup::cmdvoltar_Click() { Unload(this); }

void MostraBackupArj() { Form<frmbackup>().ShowModal(); }
