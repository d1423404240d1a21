// The backup window: writes escola.mdb into kvd_bck.qbk on a chosen volume, and brings it back.
#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Formulario.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QDateTime;
class QFile;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCompactador : public ui::Formulario {
    Q_OBJECT
public:
    frmCompactador();
    void Form_Load() override;

    QGroupBox *Frame1;
    QLabel *Label2;                 // "Selecione a Unidade:"
    QComboBox *d1;                  // item data: the volume's folder
    QPushButton *cmdCompactar;
    QPushButton *cmdcancelar;
    QPushButton *cmdDescompacta;
    QFrame *Line1;
    QLabel *Label1;                 // "Progresso"
    QLabel *lblProgresso;
    QLineEdit *txtArqCompactado;
    QLineEdit *txtArqOrigem;
    QLineEdit *txtZip;

    void cmdCompactar_Click();
    void cmdcancelar_Click();
    void cmdDescompacta_Click();
    void txtZip_Change();

    // The archive on the chosen volume.
    QString caminhoArquivo() const;

private:
    struct Ocupada;
    void restaura(const QFile &aberto, const QString &arquivo);   // the archive `arquivo`, open in `aberto`
    QList<dao::Database::SideFile> separados_;   // what the restore put aside beside the database
    QString avisoDaChave_;                       // what the restore kept of the school's key, to be told
    QString configuracoesNaoVoltaram_;           // why the settings could not be taken back after a refusal
    bool ocupado_ = false;                       // a backup or restore is running: its event loop lets clicks through
};

// True for a volume mounted where removable media go: /media, /run/media or /mnt, or below them.
bool eMidiaRemovivel(const QString &raiz);

// The folders offered as drives: removable media first (/media, /run/media, /mnt), then the home
// folder, then the other writable volumes.
QStringList unidadesDeBackup();

// The messages of a failed backup and a failed restore, by error number. A restore that cannot
// write or read (75) names `arquivo`, the file it could not use, and why, as the system said it
// (`erro`, an errno); without it, that the disk is full or protected.
QString mensagemErroBackup(int numero);
QString mensagemErroRestauracao(int numero, const QString &arquivo = {}, int erro = 0);
// A restore whose database does not fit on the disk, naming the file it was to write.
QString mensagemDiscoCheio(const QString &arquivo);
// A restore stopped by the database engine before it replaced anything: the error's number and its
// own description.
QString mensagemErroBancoRestauracao(const dao::DaoError &e);

// The question before a restore: the archive's date and, when a database is in place, that the
// school's current data will be replaced and kept as `anterior` ("" when there is none to replace), and,
// with `substituiCopia`, that the copy an earlier restore kept there is replaced.
QString perguntaRestauracao(const QDateTime &data, const QString &anterior, bool substituiCopia = false);

// What a restore cut short (the program killed, the power gone) left in the program folder is put
// right; the start calls it before anything opens the school's file. The file the restore was
// replacing becomes escola.mdb.anterior when the restored file had taken escola.mdb's place, and goes
// otherwise (the copy kept before stays); the restore's temporary folder, which holds a backup's data
// (another computer's school, perhaps), goes. Only what a restore leaves is touched: anything else at
// those names stays, and no link is followed. The names are put right here; what goes (a school or
// two of gigabytes) is freed on a thread of its own, which the first window does not wait for. A look at
// those names that the system refused (a disk error) raises dao::DaoError::readFailure before anything
// is moved on its account: the start tells it and tries again.
void ConcluiRestauracaoInterrompida();
// Waits for what ConcluiRestauracaoInterrompida left to its thread: the program calls it before it
// ends, and a restore before it begins.
void EsperaConclusaoDaRestauracao();

// Lets AbreBanco offer the restore when the database file is missing: the backup window, modal,
// with "&Fazer Backup" disabled.
void RegistraJanelaBackup();
