#include "reports/frmCompactador.h"

#include "platform/archive/ArquivoZip.h"
#include "platform/dao/Database.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "reports/modAddZip.h"
#include "schema/BancoDaEscola.h"
#include "core/AbreBanco.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// Error numbers the handlers have always answered, for what the archive layer reports.
constexpr int errArquivoNaoEncontrado = 53;
constexpr int errDispositivoIndisponivel = 68;
constexpr int errAcessoArquivo = 75;

int numeroDoErro(const archive::ArchiveError &e)
{
    switch (e.tipo()) {
    case archive::ArchiveError::PastaIndisponivel: return errDispositivoIndisponivel;
    case archive::ArchiveError::NaoEncontrado: return errArquivoNaoEncontrado;
    default: return errAcessoArquivo;
    }
}

// A restore that cannot be trusted stops before the database in use is touched.
const char *const msgBackupDanificado =
    "O arquivo de backup está danificado ou incompleto. O banco de dados atual não foi alterado.";
const char *const msgBackupEstranho =
    "O arquivo de backup não contém o banco de dados do programa. O banco de dados atual não foi alterado.";
const char *const msgSenhaBackup =
    "O banco de dados do backup não abre com a senha do programa. O banco de dados atual não foi alterado.";
const char *const msgNaoAlterado = " O banco de dados atual não foi alterado.";

// The temporary folder in the program folder where a restore checks the file it brings back.
const char *const prefixoRestaura = ".restaura-";

// Raised inside the restore for a refusal that has its own message.
struct Recusa {
    const char *mensagem;
};

} // namespace

QString mensagemErroBackup(int numero)
{
    const QString num = QString::number(numero);
    switch (numero) {
    case 52: return n("Erro") + num + n("  - Erro no drive ou não há backup no disco.");
    case 68: return n("Erro ") + num + n(" - Erro no drive ou não há backup no disco.");
    case 75: return n("Erro ") + num + n(" - Disco com erro ou está protegido.");
    default: return num;
    }
}

QString mensagemErroRestauracao(int numero, const QString &arquivo)
{
    const QString num = QString::number(numero);
    switch (numero) {
    case 52:
    case 68: return n("Erro ") + num + n(" Erro no drive ou não há backup no disco.");
    case 75:
        return n("Erro ") + num + n(" - Disco cheio ou protegido") +
               (arquivo.isEmpty() ? n(".") : n(": ") + QDir::toNativeSeparators(arquivo) + n(".")) + n(msgNaoAlterado);
    default: return num;
    }
}

QString mensagemDiscoCheio(const QString &arquivo)
{
    return n("Disco cheio: não há espaço para gravar ") + QDir::toNativeSeparators(arquivo) + n(".") + n(msgNaoAlterado);
}

QString mensagemErroBancoRestauracao(const dao::DaoError &e)
{
    return n("Erro ") + QString::number(e.number()) + n(" - ") + e.description() + n(msgNaoAlterado);
}

bool eMidiaRemovivel(const QString &raiz)
{
    for (const char *base : {"/media", "/run/media", "/mnt"}) {
        const QString b = n(base);
        if (raiz == b || raiz.startsWith(b + u'/'))
            return true;
    }
    return false;
}

QStringList unidadesDeBackup()
{
    QStringList removiveis, outras;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || v.isReadOnly())
            continue;
        const QString raiz = v.rootPath();
        if (eMidiaRemovivel(raiz))
            removiveis << raiz;
        else if (v.device().startsWith("/dev/") && raiz != n("/") && !raiz.startsWith(n("/boot")))
            outras << raiz;
    }
    removiveis.sort();
    outras.sort();
    QStringList r = removiveis;
    r << QDir::homePath();
    for (const QString &o : std::as_const(outras))
        if (!r.contains(o))
            r << o;
    return r;
}

frmCompactador::frmCompactador()
{
    using ui::cria;
    setObjectName(n("frmCompactador"));
    setWindowTitle(n("Korvandile - Backup"));
    // A fixed dialog without control box; it stays off the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(5400), ui::twips(2640));

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 60, 5160, 1020);
    Label2 = cria<QLabel>(Frame1, n("Label2"), 120, 180, 3000, 255);
    Label2->setText(n("Selecione a Unidade:"));
    d1 = cria<QComboBox>(Frame1, n("d1"), 120, 480, 4920, 315);

    cmdCompactar = cria<QPushButton>(this, n("cmdCompactar"), 120, 1200, 1620, 495);
    cmdCompactar->setText(n("&Fazer Backup"));
    cmdCompactar->setToolTip(n("Compacta os arquivos"));
    cmdcancelar = cria<QPushButton>(this, n("cmdcancelar"), 1890, 1200, 1620, 495);
    cmdcancelar->setText(n("&Sair"));
    cmdcancelar->setToolTip(n("Cancela a operação"));
    cmdDescompacta = cria<QPushButton>(this, n("cmdDescompacta"), 3660, 1200, 1620, 495);
    cmdDescompacta->setText(n("&Recuperar Backup"));
    cmdDescompacta->setToolTip(n("Descompacta arquivos de backup"));

    Line1 = cria<QFrame>(this, n("Line1"), 120, 1860, 5160, 30);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    Label1 = cria<QLabel>(this, n("Label1"), 120, 2085, 900, 255);
    Label1->setText(n("Progresso"));
    lblProgresso = cria<QLabel>(this, n("lblProgresso"), 1080, 2025, 4200, 375);
    lblProgresso->setFrameStyle(QFrame::Box | QFrame::Plain);

    txtArqCompactado = new QLineEdit(n("kvd_bck.qbk"), this);
    txtArqCompactado->setObjectName(n("txtArqCompactado"));
    txtArqOrigem = new QLineEdit(n("escola.mdb"), this);
    txtArqOrigem->setObjectName(n("txtArqOrigem"));
    txtZip = new QLineEdit(this);
    txtZip->setObjectName(n("txtZip"));
    for (QLineEdit *t : {txtArqCompactado, txtArqOrigem, txtZip})
        t->setVisible(false);

    LigaTratador(cmdCompactar, &QPushButton::clicked, this, &frmCompactador::cmdCompactar_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frmCompactador::cmdcancelar_Click);
    defineSaida(cmdcancelar);
    LigaTratador(cmdDescompacta, &QPushButton::clicked, this, &frmCompactador::cmdDescompacta_Click);
    LigaTratador(txtZip, &QLineEdit::textChanged, this, &frmCompactador::txtZip_Change);
}

void frmCompactador::Form_Load()
{
    // The registry has centred the window already.
    for (const QString &u : unidadesDeBackup())
        d1->addItem(QDir::toNativeSeparators(u), u);
    IniciaZip(this, txtZip);
}

QString frmCompactador::caminhoArquivo() const
{
    return QDir(d1->currentData().toString()).filePath(txtArqCompactado->text());
}

void frmCompactador::cmdcancelar_Click()
{
    if (ocupado_)
        return;
    Unload(this);
}

void frmCompactador::txtZip_Change()
{
    const QString registro = txtZip->text();
    lblProgresso->setText(DescreveAcao(ObtemAcao(registro)) + n(" ") + ObtemArquivo(registro) + n(" -> ") +
                          QString::number(ObtemPercentual(registro)) + n("%"));
    QCoreApplication::processEvents();
}

void frmCompactador::cmdCompactar_Click()
{
    if (ocupado_ || !cmdCompactar->isEnabled())
        return;
    const QScopedValueRollback<bool> ocupado(ocupado_, true);   // free again however this ends
    const QString arquivo = caminhoArquivo();
    const QString pasta = ui::Configuracao::pastaPrograma();
    try {
        // The archive replaces an older one only once it is complete, so nothing is deleted first.
        // The connection stays open throughout: another instance may be saving while we copy, and
        // the engine's online copy is what keeps its half-written pages out of the archive.
        auto &db = dao::Database::instance();
        if (!db.isOpen()) {
            const QString origem = ui::achaSemCaixa(pasta, txtArqOrigem->text());
            if (origem.isEmpty())
                throw archive::ArchiveError(archive::ArchiveError::NaoEncontrado, txtArqOrigem->text());
            db.open(origem, ui::Configuracao::senhaBanco());
        }
        if (!CompactaBanco(arquivo, db, txtArqOrigem->text())) {
            MsgBox(n(msgCopiaDanificada), vbOKOnly + vbCritical);
            return;
        }
        lblProgresso->setText(QString());
        AbreBanco();
    } catch (const archive::ArchiveError &e) {
        MsgBox(mensagemErroBackup(numeroDoErro(e)), vbOKOnly);
        return;
    } catch (const dao::DaoError &e) {
        MsgBox(mensagemErroBackup(e.number()), vbOKOnly);
        return;
    }
    Unload(this);
}

void frmCompactador::cmdDescompacta_Click()
{
    if (ocupado_)
        return;
    const QString arquivo = caminhoArquivo();
    if (!ui::arquivoComum(arquivo)) {
        // Something else in the archive's place (a pipe, a device) is never opened.
        MsgBox(QFileInfo::exists(arquivo) ? ui::mensagemNaoEArquivoComum(arquivo) + n(msgNaoAlterado)
                                          : n("Não há backup no disco."),
               vbOKOnly);
        return;
    }
    const QScopedValueRollback<bool> ocupado(ocupado_, true);   // free again however this ends
    auto &db = dao::Database::instance();
    const bool estavaAberto = db.isOpen();
    QString falha;
    int botoes = vbOKOnly;
    try {
        restaura(arquivo);
    } catch (const Recusa &r) {
        falha = n(r.mensagem);
        botoes = vbOKOnly + vbCritical;
    } catch (const archive::ArchiveError &e) {
        botoes = vbOKOnly + vbCritical;
        if (e.tipo() == archive::ArchiveError::Danificado)
            falha = n(msgBackupDanificado);
        else if (e.tipo() == archive::ArchiveError::NaoEZip)
            falha = n(msgBackupEstranho);
        else if (e.tipo() == archive::ArchiveError::SemEspaco)
            falha = mensagemDiscoCheio(e.arquivo());
        else {
            falha = mensagemErroRestauracao(numeroDoErro(e), e.arquivo());
            botoes = vbOKOnly;
        }
    } catch (const dao::DaoError &e) {
        // The engine's errors all come before the restored file takes escola.mdb's place.
        falha = mensagemErroBancoRestauracao(e);
    }
    AvisaArquivosSeparados(separados_);
    if (!falha.isEmpty()) {
        // The school's database is as it was: open it again for the windows that go on using it.
        if (estavaAberto && !db.isOpen()) {
            try {
                AbreBanco();
            } catch (const dao::DaoError &) {
                // The next operation's own AbreBanco meets and reports the same error.
            }
        }
        MsgBox(falha, botoes);
        return;
    }
    lblProgresso->setText(QString());
    MsgBox(n("O programa será fechado para atualização. Favor Reiniciá-lo."), vbOKOnly);
    EncerraPrograma();
}

// Takes the database out of the archive into a folder of its own, makes sure it is a database that
// opens with the program's password, and only then puts it in place of escola.mdb.
void frmCompactador::restaura(const QString &arquivo)
{
    separados_.clear();
    const QString pasta = ui::Configuracao::pastaPrograma();
    const QString nome = txtArqOrigem->text();
    const QString alvo = QDir(pasta).filePath(nome);
    // Beside the database, so that the final rename stays on one file system.
    archive::removeSobras(pasta, n(prefixoRestaura));
    QTemporaryDir temporaria(QDir(pasta).filePath(n(prefixoRestaura) + n("XXXXXX")));
    if (!temporaria.isValid())
        throw archive::ArchiveError(archive::ArchiveError::AcessoNegado, pasta, alvo);
    QStringList escritos;
    try {
        escritos = DescompactaArquivo(arquivo, {nome}, temporaria.path());
    } catch (const archive::ArchiveError &e) {
        // What could not be written is, as the user sees it, the database of the program folder.
        if (e.arquivo().startsWith(temporaria.path()))
            throw archive::ArchiveError(e.tipo(), e.descricao(), alvo);
        throw;
    }
    if (escritos.isEmpty())
        throw Recusa{msgBackupEstranho};
    const QString novo = escritos.first();

    // A file that opens with the password may still be damaged or hold another program's tables:
    // either would stop the program from ever starting again, so it never takes escola.mdb's place.
    // Only a whole file whose first page does not open may be a database of another password: a
    // file cut short, or one that fails past its first page, is damaged.
    if (QFileInfo(novo).size() % dao::Database::pageSize != 0)
        throw Recusa{msgBackupDanificado};
    auto &db = dao::Database::instance();
    if (db.isOpen())
        db.close();
    schema::EstadoBanco estado = schema::EstadoBanco::Estranho;
    try {
        db.open(novo, ui::Configuracao::senhaBanco());
        estado = schema::examinaBanco(db, true);
        db.close();
    } catch (const dao::DaoError &e) {
        const bool aberto = db.isOpen();
        if (aberto)
            db.close();
        if (!aberto && e.number() == dao::errNotValidPassword)
            throw Recusa{msgSenhaBackup};
        if (aberto || e.number() == dao::errNotADatabase)
            throw Recusa{msgBackupDanificado};
        throw;
    }
    if (estado == schema::EstadoBanco::Danificado)
        throw Recusa{msgBackupDanificado};
    if (estado == schema::EstadoBanco::Estranho)
        throw Recusa{msgBackupEstranho};

    // What the engine keeps beside the current file (saves still in its log, the undo of a save cut
    // short) belongs to that file: settled into it or put aside, never played into the restored one.
    const QString senha = ui::Configuracao::senhaBanco();
    const QDateTime agora = ui::Relogio::agora();
    const QString atual = ui::achaSemCaixa(pasta, nome);
    if (!atual.isEmpty() && QFileInfo(atual) != QFileInfo(alvo))
        separados_ += schema::assentaArquivosLaterais(atual, senha, agora);
    separados_ += schema::assentaArquivosLaterais(alvo, senha, agora);

    // The file it replaces stays beside it, one copy, whole now that its log is in it: a wrong
    // archive chosen by mistake loses nothing. A second name for it, so that escola.mdb never goes
    // missing on the way.
    if (!atual.isEmpty() && QFileInfo(atual).isFile()) {
        const QString anterior = alvo + n(".anterior");
        const QString temporario = anterior + n(".tmp");
        QFile::remove(temporario);
        if (::link(QFile::encodeName(atual).constData(), QFile::encodeName(temporario).constData()) != 0 ||
            std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(anterior).constData()) != 0) {
            QFile::remove(temporario);
            throw archive::ArchiveError(archive::ArchiveError::AcessoNegado, anterior, anterior);
        }
        QFile::setPermissions(anterior, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The school's data: for this user only.
    QFile::setPermissions(novo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(alvo).constData()) != 0)
        throw archive::ArchiveError(errno == ENOENT ? archive::ArchiveError::PastaIndisponivel
                                                    : archive::ArchiveError::AcessoNegado,
                                    alvo, alvo);
    // The file keeps one spelling: an old copy spelt otherwise would linger as a stale second database.
    for (const QString &outro : QDir(pasta).entryList(QDir::Files | QDir::Hidden))
        for (const char *lado : {"", "-wal", "-shm", "-journal"})
            if (outro != nome + n(lado) && outro.compare(nome + n(lado), Qt::CaseInsensitive) == 0)
                QFile::remove(QDir(pasta).filePath(outro));
}

void RegistraJanelaBackup()
{
    GanchosAbreBanco::compactador() = [] {
        auto &janela = Form<frmCompactador>();
        janela.cmdCompactar->setEnabled(false);
        janela.ShowModal();
    };
}
