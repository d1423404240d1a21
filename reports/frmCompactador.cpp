#include "reports/frmCompactador.h"

#include "platform/archive/ArquivoZip.h"
#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "platform/dao/Statistics.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/ForaDaJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "reports/modAddZip.h"
#include "schema/BancoDaEscola.h"
#include "core/AbreBanco.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"
#include "core/VerificaAcesso.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <bitset>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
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
const char *const msgPedeChave = "Este backup foi gravado com outra chave. Digite a chave do banco de dados do "
                                 "computador em que ele foi feito.";
const char *const msgChaveErrada =
    "A chave digitada não abre o banco de dados do backup. O banco de dados atual não foi alterado.";
const char *const msgChaveNaoMudou = "O banco de dados do backup não pôde ser gravado com a chave desta escola: %1. O "
                                     "banco de dados atual não foi alterado.";
const char *const msgChaveNaoGuardada =
    "Esta instalação não tem chave do banco de dados própria, e a chave sorteada para ela não pôde ser guardada "
    "nas configurações do programa, em:\n%1\nMotivo: %2.\nSem ela, a escola do backup ficaria gravada com a chave "
    "com que o programa é distribuído, a mesma em todas as instalações, e o backup não foi posto no lugar. Nada foi "
    "alterado.";
const char *const msgChaveSorteada =
    "Esta instalação não tinha chave do banco de dados própria: antes de pôr a escola do backup no lugar, o "
    "programa sorteou uma para ela.\n\n";
const char *const msgSoZeros = "O arquivo de backup não contém um banco de dados: o escola.mdb que está nele só tem "
                               "zeros. O banco de dados atual não foi alterado.";
const char *const msgOutroArquivo = "O arquivo de backup não contém um banco de dados: o escola.mdb que está nele é "
                                    "outro tipo de arquivo. O banco de dados atual não foi alterado.";
const char *const msgSemSenha = "O banco de dados do backup não é protegido por senha, como os do programa são: não "
                                "foi gravado pelo programa. O banco de dados atual não foi alterado.";
const char *const msgOutraPagina =
    "O banco de dados do backup abre com a senha do programa, mas foi gravado em outro formato (páginas de %1 "
    "bytes; o programa usa %2) e o programa não pode usá-lo. O banco de dados atual não foi alterado.";
const char *const msgComprimido =
    "O arquivo de backup não contém um banco de dados do programa: o escola.mdb que está nele diz ter %1 bytes "
    "guardados em %2, e o banco de dados do programa, cifrado, não se comprime. O banco de dados atual não foi "
    "alterado.";
const char *const msgOutroEsquema = "O banco de dados do backup foi modificado fora do programa e não pode ser "
                                    "usado: %1. O banco de dados atual não foi alterado.";
const char *const msgNaoAlterado = " O banco de dados atual não foi alterado.";

// The temporary folder in the program folder where a restore checks the file it brings back.
const char *const prefixoRestaura = ".restaura-";

// Raised inside the restore for a refusal that has its own message.
struct Recusa {
    QString mensagem;
};
// Raised inside the restore when the user gives it up at a question: nothing to say.
struct Desistencia {};
// Raised inside the restore once the restored file has taken escola.mdb's place, when the disk did not
// confirm what was done: what to say in place of the closing message (the program closes all the same).
struct PostoSemConfirmar {
    QString mensagem;
};

// What the start of the database taken out of an archive shows it is not: a database of the program
// is encrypted from its first byte, and encrypted pages look like noise. Nothing when it may be one
// (an empty file is told once it shows no tables).
void confereInicio(const archive::InicioDaEntrada &entrada)
{
    const QByteArray &inicio = entrada.bytes;
    if (!inicio.isEmpty() && inicio.count('\0') == inicio.size()) throw Recusa{n(msgSoZeros)};
    if (inicio.startsWith(QByteArray("SQLite format 3\0", 16))) throw Recusa{n(msgSemSenha)};
    // Nearly every byte value turns up in a page of noise (240 or more of the 256 in every page of a
    // school's file); text, pictures, documents and zeros come nowhere near.
    if (inicio.size() >= dao::Database::pageSize) {
        std::bitset<256> vistos;
        for (qint64 i = 0; i < dao::Database::pageSize; ++i) vistos.set(uchar(inicio[i]));
        if (vistos.count() < 200) throw Recusa{n(msgOutroArquivo)};
    }
    // Noise does not compress: deflated, a school's file comes out a little larger than it went in.
    // An entry that claims more than a hundredth and a page over what it takes in the archive is
    // no such file, whatever its start (noise followed by gigabytes of zeros): nothing of it is written.
    if (entrada.tamanho > entrada.comprimido + entrada.comprimido / 100 + dao::Database::pageSize) {
        const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        throw Recusa{n(msgComprimido).arg(brasil.toString(entrada.tamanho), brasil.toString(entrada.comprimido))};
    }
}

using ui::foraDaJanela;

// Takes the database `nome` out of the archive `arquivo` (open in `aberto`) into `pasta`, off the
// window's thread (nothing here touches a window or the program's connection): the file brought
// back, or Recusa. `alvo` is where it is to go, as the user is told.
QString traz(const QFile &aberto, const QString &arquivo, const QString &nome, const QString &pasta,
             const QString &alvo)
{
    QStringList escritos;
    try {
        escritos = DescompactaArquivo(aberto, arquivo, {nome}, pasta, confereInicio);
    } catch (const archive::ArchiveError &e) {
        // What could not be written is, as the user sees it, the database of the program folder.
        if (e.arquivo().startsWith(pasta))
            throw archive::ArchiveError(e.tipo(), e.descricao(), alvo, e.erroDoSistema());
        throw;
    }
    if (escritos.isEmpty()) throw Recusa{n(msgBackupEstranho)};
    return escritos.first();
}

// Which of `chaves` (the school's, then the keys it had before) the database brought back `novo` is
// under, off the window's thread; "" when none is and it may be the program's under another key (a
// backup of another computer): a whole file whose first page no other page size decrypts. A file
// whose first page a key decrypts is that key's, whatever is wrong past it: one cut short, or whose
// header is not the program's, is damaged, and no key is asked for. One of another page size is
// refused.
QString chaveDoBackup(const QString &novo, const QStringList &chaves)
{
    const auto lida = dao::Database::fileKey(novo, chaves);
    switch (lida.outcome) {
    case dao::Database::FileKey::Whole: return chaves[lida.key];
    case dao::Database::FileKey::Damaged: throw Recusa{n(msgBackupDanificado)};
    case dao::Database::FileKey::Unencrypted: throw Recusa{n(msgSemSenha)};
    case dao::Database::FileKey::NoKey: break;
    }
    // An empty file holds no tables, whatever the key.
    if (QFileInfo(novo).size() == 0) throw Recusa{n(msgBackupEstranho)};
    if (QFileInfo(novo).size() % dao::Database::pageSize != 0) throw Recusa{n(msgBackupDanificado)};
    if (const int pagina = dao::paginaQueAbre(novo, chaves.first()))
        throw Recusa{n(msgOutraPagina).arg(pagina).arg(dao::Database::pageSize)};
    return {};
}

// A backup under a key the school does not keep: its key, typed in a box that hides it, when it opens
// the file (the check off the window's thread). A key that decrypts nothing of it is refused; one
// that decrypts its first page is its key, and the file, when that page is not the program's, is
// damaged. Cancel gives the restore up.
QString pedeChaveDoBackup(const QString &novo)
{
    const QString digitada = InputBoxOculta(n(msgPedeChave));
    if (digitada.isEmpty()) throw Desistencia{};
    const auto lida = foraDaJanela([&] { return dao::Database::fileKey(novo, {digitada}); });
    if (lida.outcome == dao::Database::FileKey::Damaged) throw Recusa{n(msgBackupDanificado)};
    if (lida.outcome != dao::Database::FileKey::Whole) throw Recusa{n(msgChaveErrada)};
    return digitada;
}

// Checks whole the database brought back `novo`, read with `chave`, off the window's thread: Recusa
// with what is wrong.
void confere(const QString &novo, const QString &nome, const QString &chave)
{
    // A file that opens with its key may still be damaged: it would stop the program from ever
    // starting again, so it never takes escola.mdb's place. What lies past its last page (a school's
    // file followed by gigabytes of zeros) is no part of the database, and every later backup would
    // copy it: it is cut off.
    // A whole database may still hold another program's tables, or the program's with something
    // else in them: either would stop the program from ever starting again, or run someone else's
    // code at the next save. Its schema is judged first, before anything reads its rows: the full
    // check computes every index, and an index on an expression that costs a while a row would keep
    // it busy for minutes.
    QStringList problemas, diferencas;
    AvisaProgresso({archive::acaoTestando, nome, 0});
    try {
        dao::cortaAlemDasPaginas(novo, chave);
        if (QFileInfo(novo).size() % dao::Database::pageSize != 0) throw Recusa{n(msgBackupDanificado)};
        const schema::EstadoBanco estado = schema::examinaEsquema(dao::leEsquema(novo, chave), &diferencas);
        if (estado == schema::EstadoBanco::Estranho) throw Recusa{n(msgBackupEstranho)};
        if (estado == schema::EstadoBanco::Alterado)
            throw Recusa{n(msgOutroEsquema).arg(schema::resumoDasDiferencas(diferencas))};
        problemas = dao::verificaIntegridade(novo, chave, [&nome](int percentual) {
            AvisaProgresso({archive::acaoTestando, nome, percentual});
        });
    } catch (const dao::DaoError &e) {
        // Its first page opened with the key: what does not open past it is damage.
        if (e.number() != dao::errNotADatabase && e.number() != dao::errDamagedDatabase) throw;
        throw Recusa{n(msgBackupDanificado)};
    }
    if (!problemas.isEmpty()) throw Recusa{n(msgBackupDanificado)};
    // Its planner statistics are whatever was written there: the next start takes them from its rows.
    dao::dropStatistics(novo, chave);
}

// Writes the database brought back `novo`, checked under `chave`, anew under the school's key `senha`,
// off the window's thread: Recusa when it cannot.
void poeSobAChave(const QString &novo, const QString &chave, const QString &senha)
{
    QString porque;
    if (!dao::Database::rewriteUnderKey(novo, chave, senha, &porque)) throw Recusa{n(msgChaveNaoMudou).arg(porque)};
}

// Renames `de` to `para` within one file system, replacing what is there; false with errno set when
// it cannot.
bool renomeia(const QString &de, const QString &para)
{
    return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0;
}

// Copies `de` to the new file `para`, for its owner alone, and syncs it, off the window's thread; 0,
// or the system's error.
int copiaSincronizada(const QString &de, const QString &para)
{
    const QString nome = QFileInfo(de).fileName();
    const int erro = dao::copiaArquivo(de, para, [&nome](int percentual) {
        AvisaProgresso({archive::acaoCopiando, nome, percentual});
    });
    return erro ? erro : ui::sincronizaNoDisco(para);
}

// The school's file open on the program's connection `db`, copied to `para` whole as it stands, with
// every save up to now, and synced, off the window's thread while the connection stays open (the
// engine's copy keeps any save under way out of it); 0, or the system's error. What else keeps the
// engine from copying it is raised as the engine says it.
int copiaDoBancoAberto(const QString &de, const QString &para, const QString &senha)
{
    AvisaProgresso({archive::acaoCopiando, QFileInfo(de).fileName(), 0});
    try {
        dao::copiaOnline(de, para, senha);
    } catch (const dao::DaoError &e) {
        if (e.number() != dao::errDiskFull) throw;
        return ENOSPC;
    }
    AvisaProgresso({archive::acaoCopiando, QFileInfo(de).fileName(), 100});
    return ui::sincronizaNoDisco(para);
}

// What a restore cut short (the program killed, the power gone) left in the program folder `pasta`,
// put right. The file a restore was replacing, under its own name beside escola.mdb (`nome`), is the
// data to keep once the restored file has taken escola.mdb's place: it becomes escola.mdb.anterior,
// in place of the copy kept before. While the restore's folder still holds the file it brought back,
// the restore never got that far: that name is a second name (or a copy) of the school's file, and
// goes, the copy kept before staying. The restore's folder goes as well: it holds a backup's data,
// another computer's school perhaps, which nothing else will remove.
void concluiRestauracao(const QString &pasta, const QString &nome)
{
    const QString alvo = QDir(pasta).filePath(nome), segundo = alvo + n(".anterior.tmp");
    bool posto = true;
    // An earlier version of the program moved the copy kept before into the restore's folder, as
    // `anterior`, while it gave its name to the file it replaced: killed in between, that copy lies
    // there alone. It is the school's earlier data.
    QString velho;
    for (const QFileInfo &f : archive::sobras(pasta, n(prefixoRestaura))) {
        if (!f.isDir() || f.isSymLink()) continue;
        const QDir restauracao(f.absoluteFilePath());
        if (QFileInfo::exists(restauracao.filePath(nome))) posto = false;
        const QFileInfo copia(restauracao.filePath(n("anterior")));
        if (velho.isEmpty() && copia.isFile() && !copia.isSymLink()) velho = copia.absoluteFilePath();
    }
    struct stat lado {};
    if (::lstat(QFile::encodeName(segundo).constData(), &lado) == 0) {
        // Never a second name of the school's file in the place of the copy kept before; and what cannot
        // take its place stays where it is.
        const QString atual = ui::achaSemCaixa(pasta, nome);
        struct stat escola {};
        const bool mesmo = !atual.isEmpty() && ::stat(QFile::encodeName(atual).constData(), &escola) == 0 &&
                           escola.st_dev == lado.st_dev && escola.st_ino == lado.st_ino;
        if (!posto || !S_ISREG(lado.st_mode) || mesmo)
            QFile::remove(segundo);
        else if (renomeia(segundo, alvo + n(".anterior")))
            ui::sincronizaNoDisco(pasta);
    }
    // The earlier version's copy takes its name again where nothing has it.
    if (!velho.isEmpty() && !QFileInfo::exists(alvo + n(".anterior")) && renomeia(velho, alvo + n(".anterior")))
        ui::sincronizaNoDisco(pasta);
    archive::removeSobras(pasta, n(prefixoRestaura));
}

// What the restore says when the restored file is in place but the system did not confirm that the
// program folder `pasta` is on the disk (`erro`): that it may come back as it was, or, once the
// restored file was confirmed, that the data it replaced is kept by the next start as `anterior`.
QString mensagemPostoSemConfirmar(const QString &pasta, int erro, const QString &anterior = {})
{
    const QString naoConfirmou = n("o sistema não confirmou a gravação da pasta do programa (%1) no disco: %2.")
                                     .arg(QDir::toNativeSeparators(pasta), ui::motivoDoSistema(erro));
    const QString oQueFica =
        anterior.isEmpty()
            ? n("Se o computador for desligado antes que o disco a grave, o banco de dados pode voltar a ser o de "
                "antes da recuperação.")
            : n("Se o computador for desligado antes que o disco a grave, os dados substituídos voltam a ser "
                "guardados em %1 quando o programa for aberto de novo.")
                  .arg(QDir::toNativeSeparators(anterior));
    return n("Erro 75 - O backup foi posto no lugar do banco de dados, mas ") + naoConfirmou + n(" ") + oQueFica +
           n(" O programa será fechado para atualização. Favor Reiniciá-lo.");
}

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

QString mensagemErroRestauracao(int numero, const QString &arquivo, int erro)
{
    const QString num = QString::number(numero);
    switch (numero) {
    case 52:
    case 68: return n("Erro ") + num + n(" Erro no drive ou não há backup no disco.");
    case 75:
        if (erro != 0 && !arquivo.isEmpty())
            return n("Erro ") + num + n(" - Não foi possível usar ") + QDir::toNativeSeparators(arquivo) + n(": ") +
                   ui::motivoDoSistema(erro) + n(".") + n(msgNaoAlterado);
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

// While a backup or a restore runs the window's buttons and drive list are off: nothing starts a
// second one, and the window cannot be closed (a close from the window manager is "&Sair"'s).
// Everything is as it was again however the work ends.
struct frmCompactador::Ocupada {
    explicit Ocupada(frmCompactador &f) : janela(f)
    {
        janela.ocupado_ = true;
        for (QWidget *w : std::initializer_list<QWidget *>{f.d1, f.cmdCompactar, f.cmdcancelar, f.cmdDescompacta}) {
            antes.append({w, w->isEnabled()});
            w->setEnabled(false);
        }
    }
    ~Ocupada()
    {
        for (const auto &[w, ligado] : std::as_const(antes)) w->setEnabled(ligado);
        janela.ocupado_ = false;
    }
    Ocupada(const Ocupada &) = delete;
    Ocupada &operator=(const Ocupada &) = delete;

    frmCompactador &janela;
    QList<QPair<QWidget *, bool>> antes;
};

void frmCompactador::cmdcancelar_Click()
{
    if (ocupado_)
        return;
    Unload(this);
}

void frmCompactador::txtZip_Change()
{
    const QString registro = txtZip->text();
    const QString acao = DescreveAcao(ObtemAcao(registro)) + n(" ");
    const QString percentual = n(" -> ") + QString::number(ObtemPercentual(registro)) + n("%");
    // A path longer than the line gives up its middle, so that the percentage stays in sight (the
    // backup names the database by its whole path).
    const QFontMetrics fm(lblProgresso->font());
    const int cabe =
        lblProgresso->contentsRect().width() - lblProgresso->margin() * 2 - fm.horizontalAdvance(acao + percentual);
    lblProgresso->setText(acao + fm.elidedText(ObtemArquivo(registro), Qt::ElideMiddle, qMax(0, cabe)) + percentual);
    // Work on the window's thread lets the line repaint here; work off it is told through the event
    // loop, which already turns (and would take the next step in here, and the next, one inside
    // the other).
    if (!ui::lacoGirando()) QCoreApplication::processEvents();
}

void frmCompactador::cmdCompactar_Click()
{
    if (ocupado_ || !cmdCompactar->isEnabled())
        return;
    const Ocupada ocupada(*this);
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
        // The copy of the database is made in the program folder first: what fills up on the way
        // to the archive is the chosen drive.
        if (e.tipo() == archive::ArchiveError::SemEspaco)
            MsgBox(mensagemDiscoCheioNoBackup(DiscoCheio::Unidade, QFileInfo(arquivo).absolutePath()),
                   vbOKOnly + vbCritical);
        else
            MsgBox(mensagemErroBackup(numeroDoErro(e)), vbOKOnly);
        return;
    } catch (const dao::DaoError &e) {
        if (e.number() == dao::errDiskFull)
            MsgBox(mensagemDiscoCheioNoBackup(DiscoCheio::PastaDoPrograma, pasta), vbOKOnly + vbCritical);
        else
            MsgBox(mensagemErroBackup(e.number()), vbOKOnly);
        return;
    }
    Unload(this);
}

void frmCompactador::cmdDescompacta_Click()
{
    if (ocupado_)
        return;
    // The archive's database replaces the school's whole data, its operators and their rights with
    // it: only an operator who may change everything puts one in place. With no database there is
    // nothing to replace and nobody to log in (the start offers the restore then).
    const QString atual = ui::achaSemCaixa(ui::Configuracao::pastaPrograma(), txtArqOrigem->text());
    if (!atual.isEmpty() && !VerificaAcesso(acessoRecuperaBackup)) return;
    const QString arquivo = caminhoArquivo();
    // The archive is opened once, here: the file whose date the question gives is the one restored,
    // whatever takes its name while the question waits (another archive, a pipe).
    QFile arquivoZip;
    if (!ui::abreArquivoComum(arquivo, arquivoZip)) {
        // Something else in the archive's place (a pipe, a device) is never opened.
        if (ui::arquivoComum(arquivo))
            MsgBox(mensagemErroRestauracao(errAcessoArquivo, arquivo), vbOKOnly);
        else
            MsgBox(QFileInfo::exists(arquivo) ? ui::mensagemNaoEArquivoComum(arquivo) + n(msgNaoAlterado)
                                              : n("Não há backup no disco."),
                   vbOKOnly);
        return;
    }
    const QString anterior = atual.isEmpty() ? QString() : txtArqOrigem->text() + n(".anterior");
    // The backup's date is its database's, as the archive keeps it: the archive's own file takes the
    // time it was copied at, unless the copy kept it. An entry without one is dated by the file.
    QDateTime gravado = archive::dataDaEntrada(arquivoZip, arquivo, txtArqOrigem->text());
    if (!gravado.isValid()) gravado = arquivoZip.fileTime(QFileDevice::FileModificationTime);
    if (MsgBox(perguntaRestauracao(gravado, anterior), vbYesNo + vbQuestion + vbDefaultButton2) != vbYes) return;
    const Ocupada ocupada(*this);
    auto &db = dao::Database::instance();
    const bool estavaAberto = db.isOpen();
    QString falha, fechando = n("O programa será fechado para atualização. Favor Reiniciá-lo.");
    int botoes = vbOKOnly;
    bool desistiu = false;
    try {
        restaura(arquivoZip, arquivo);
    } catch (const Desistencia &) {
        desistiu = true;
    } catch (const PostoSemConfirmar &p) {
        // The restored file is in place: the program closes as after any restore, saying what stands.
        fechando = p.mensagem;
        botoes = vbOKOnly + vbCritical;
    } catch (const Recusa &r) {
        falha = r.mensagem;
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
            falha = mensagemErroRestauracao(numeroDoErro(e), e.arquivo(), e.erroDoSistema());
            botoes = vbOKOnly;
        }
    } catch (const dao::DaoError &e) {
        // The engine's errors all come before the restored file takes escola.mdb's place.
        falha = mensagemErroBancoRestauracao(e);
    }
    AvisaArquivosSeparados(separados_);
    if (desistiu || !falha.isEmpty()) {
        // The school's database is as it was: open it again for the windows that go on using it.
        if (estavaAberto && !db.isOpen()) {
            try {
                AbreBanco();
            } catch (const dao::DaoError &) {
                // The next operation's own AbreBanco meets and reports the same error.
            }
        }
        if (!falha.isEmpty()) MsgBox(falha, botoes);
        return;
    }
    lblProgresso->setText(QString());
    // Where the key drawn for it lies, without which neither the school nor its backups open elsewhere.
    if (chaveSorteada_) MsgBox(n(msgChaveSorteada) + ui::Configuracao::ondeEstaoOsSegredos(), vbInformation + vbOKOnly);
    MsgBox(fechando, botoes);
    EncerraPrograma();
}

// Takes the database out of the archive into a folder of its own, makes sure it is a whole database
// of the program that opens with the program's password, and only then puts it in place of
// escola.mdb. What takes long (reading the archive, checking the file, copying or removing files of
// gigabytes) runs off the window's thread while the school's database is still open; it is closed
// only for the last steps, which run on the window's thread without a turn of the event loop, so
// that nothing else can touch the database while it is closed. A failure after the close opens it
// again before anything else is done.
void frmCompactador::restaura(const QFile &aberto, const QString &arquivo)
{
    separados_.clear();
    const QString pasta = ui::Configuracao::pastaPrograma();
    const QString nome = txtArqOrigem->text();
    const QString alvo = QDir(pasta).filePath(nome);
    QString senha = ui::Configuracao::senhaBanco();
    auto &db = dao::Database::instance();
    // The key the school's file is under now, which a move to the school's key that could not be made
    // at the start left another: it reads the file and its log until the restored file takes its place.
    const QString chaveAtual = db.isOpen() ? db.key() : senha;
    // The school's file as it is spelt now: what it holds is kept when the restored file takes its place.
    const QString atual = ui::achaSemCaixa(pasta, nome);
    const bool guarda = !atual.isEmpty() && QFileInfo(atual).isFile();
    // Another program with the file open (reading or saving it) would keep it from being closed and
    // replaced: nothing is taken out or touched.
    if (guarda) dao::Database::refuseIfOpenElsewhere(atual);
    // What a restore cut short left is put right first, off the window's thread (a file of gigabytes
    // takes its time to go).
    foraDaJanela([&] {
        concluiRestauracao(pasta, nome);
        return true;
    });
    // Beside the database, so that the final rename stays on one file system.
    QTemporaryDir temporaria(QDir(pasta).filePath(n(prefixoRestaura) + n("XXXXXX")));
    if (!temporaria.isValid())
        throw archive::ArchiveError(archive::ArchiveError::AcessoNegado, pasta, alvo);
    // What the folder holds at the end (the file refused, what was set aside) goes too: off the
    // window's thread, unless this restore has closed the school's database (the restored file in
    // place), when it is only what was spelt otherwise beside it.
    bool fechado = false;
    struct Esvazia {
        QTemporaryDir &pasta;
        const bool &fechado;
        ~Esvazia()
        {
            pasta.setAutoRemove(false);
            try {
                if (fechado)
                    pasta.remove();
                else
                    foraDaJanela([this] { return pasta.remove(); });
            } catch (...) {
                // Left for the next restore to remove.
            }
        }
    } esvazia{temporaria, fechado};
    const QString novo = foraDaJanela([&] { return traz(aberto, arquivo, nome, temporaria.path(), alvo); });
    // A backup made under a key the school had before (the one the program ships with, the previous one
    // the settings keep) is read with it; one of another computer, with the key the user types.
    const QStringList chaves = QStringList{senha} + ui::Configuracao::senhasBancoAnteriores();
    QString chave = foraDaJanela([&] { return chaveDoBackup(novo, chaves); });
    if (chave.isEmpty()) chave = pedeChaveDoBackup(novo);
    foraDaJanela([&] {
        confere(novo, nome, chave);
        return true;
    });
    // A school put where none is open (the start's restore) in an installation whose settings name no
    // key of its own would lie under the key the program ships with, which anyone with the program
    // reads: the installation gets its own key and master password first, kept before the file is
    // written under them, and taken back if the restore does not come to pass.
    struct ChaveSorteada {
        bool desfaz = false, mestre = false;
        ~ChaveSorteada()
        {
            if (desfaz) ui::Configuracao::esqueceChaveDaEscola(mestre);
        }
    } sorteada;
    chaveSorteada_ = false;
    if (!db.isOpen() && ui::Configuracao::semChavePropria()) {
        sorteada.desfaz = true;
        senha = ui::Configuracao::guardaChaveDaEscola({}, &sorteada.mestre);
        if (senha.isEmpty())
            throw Recusa{
                n(msgChaveNaoGuardada)
                    .arg(QDir::toNativeSeparators(ui::Configuracao::arquivo()), ui::Configuracao::erroAoGuardar())};
    }
    if (chave != senha)
        foraDaJanela([&] {
            poeSobAChave(novo, chave, senha);
            return true;
        });
    AvisaProgresso({archive::acaoTestando, nome, 100});

    // The file it replaces stays beside it, one copy: a wrong archive chosen by mistake loses
    // nothing. It takes a name of its own first: a second name for the file, so that escola.mdb never
    // goes missing on the way, or, on a file system without links (FAT, exFAT), a copy of it made while
    // the program's connection still keeps every save whole. The copy the last restore kept stays
    // escola.mdb.anterior until the restored file is in place: a restore refused on the way leaves
    // both as they were, the extra name gone (a kill leaves that to the next start).
    const QString anterior = alvo + n(".anterior"), segundo = anterior + n(".tmp");
    struct SegundoNome {
        const QString &caminho;
        const bool &fechado;
        bool fica = false;
        ~SegundoNome()
        {
            if (fica || !QFileInfo::exists(caminho)) return;
            try {
                if (fechado)
                    QFile::remove(caminho);
                else
                    foraDaJanela([this] { return QFile::remove(caminho); });
            } catch (...) {
                // Left for the next start to remove.
            }
        }
    } segundoNome{segundo, fechado};
    if (guarda) {
        int erro =
            ::link(QFile::encodeName(atual).constData(), QFile::encodeName(segundo).constData()) == 0 ? 0 : errno;
        if (erro == EPERM || erro == EOPNOTSUPP || erro == EMLINK) {
            const bool aberto = db.isOpen() && QFileInfo(db.path()) == QFileInfo(atual);
            erro = foraDaJanela([&] {
                return aberto ? copiaDoBancoAberto(atual, segundo, chaveAtual) : copiaSincronizada(atual, segundo);
            });
        }
        if (erro != 0)
            throw archive::ArchiveError(erro == ENOSPC || erro == EDQUOT ? archive::ArchiveError::SemEspaco
                                                                         : archive::ArchiveError::AcessoNegado,
                                        anterior, anterior, erro);
        // The school's data, for this user alone (a second name shares the file's own rights).
        QFile::setPermissions(segundo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // What the engine keeps beside the current file (saves still in its log, the undo of a save cut
    // short) belongs to that file: settled into it or put aside, never played into the restored one.
    // The second name above is the same file, and takes them with it. What the close would wait for
    // (the log's copy into the file and its sync, a second on a busy disk; a refresh of the statistics
    // under way) is done off the window's thread while the file is still open.
    const bool estavaAberto = db.isOpen();
    if (estavaAberto) db.close([](const std::function<void()> &espera) { foraDaJanela(espera); });
    fechado = estavaAberto;
    try {
        const QDateTime agora = ui::Relogio::agora();
        if (!atual.isEmpty() && QFileInfo(atual) != QFileInfo(alvo))
            separados_ += schema::assentaArquivosLaterais(atual, chaveAtual, agora);
        separados_ += schema::assentaArquivosLaterais(alvo, chaveAtual, agora);

        if (!renomeia(novo, alvo)) {
            const int erro = errno;
            throw archive::ArchiveError(erro == ENOENT ? archive::ArchiveError::PastaIndisponivel
                                                       : archive::ArchiveError::AcessoNegado,
                                        alvo, alvo, erro);
        }
    } catch (...) {
        // The school's file is as it was: open again before anything turns the event loop.
        if (estavaAberto) {
            try {
                AbreBanco();
                fechado = false;
            } catch (const dao::DaoError &) {
                // The next operation's own AbreBanco meets and reports the same error.
            }
        }
        throw;
    }
    // From here the file it replaced is the data to keep: a kill leaves it to the next start.
    segundoNome.fica = true;
    chaveSorteada_ = sorteada.desfaz;
    sorteada.desfaz = false;
    // The file keeps one spelling: an old copy spelt otherwise would linger as a stale second database.
    for (const QString &outro : QDir(pasta).entryList(QDir::Files | QDir::Hidden))
        for (const char *lado : {"", "-wal", "-shm", "-journal"})
            if (outro != nome + n(lado) && outro.compare(nome + n(lado), Qt::CaseInsensitive) == 0)
                renomeia(QDir(pasta).filePath(outro), QDir(temporaria.path()).filePath(outro));
    // The restored file is in place once the folder is on the disk: until then a power cut may bring
    // the school's file back. Only then does the file it replaced take escola.mdb.anterior's place
    // (never before: the copy kept before would go while escola.mdb could still come back as the
    // file it replaced), and that is synced too.
    if (const int erro = ui::sincronizaNoDisco(pasta)) throw PostoSemConfirmar{mensagemPostoSemConfirmar(pasta, erro)};
    if (guarda && renomeia(segundo, anterior))
        if (const int erro = ui::sincronizaNoDisco(pasta))
            throw PostoSemConfirmar{mensagemPostoSemConfirmar(pasta, erro, anterior)};
}

void ConcluiRestauracaoInterrompida() { concluiRestauracao(ui::Configuracao::pastaPrograma(), n("escola.mdb")); }

QString perguntaRestauracao(const QDateTime &data, const QString &anterior)
{
    const QString quando = data.toString(n("dd/MM/yyyy 'às' HH:mm"));
    if (anterior.isEmpty()) return n("Recuperar o backup gravado em %1?").arg(quando);
    return n("O backup gravado em %1 vai substituir os dados atuais da escola, que ficarão guardados em %2. "
             "Recuperar o backup?")
        .arg(quando, anterior);
}

void RegistraJanelaBackup()
{
    GanchosAbreBanco::compactador() = [] {
        auto &janela = Form<frmCompactador>();
        janela.cmdCompactar->setEnabled(false);
        janela.ShowModal();
    };
}
