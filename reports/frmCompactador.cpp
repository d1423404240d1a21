#include "reports/frmCompactador.h"

#include "platform/archive/ArquivoZip.h"
#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "platform/dao/Statistics.h"
#include "platform/dao/SystemErrors.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/ForaDaJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Recusa.h"
#include "platform/ui/Relogio.h"
#include "reports/modAddZip.h"
#include "schema/BancoDaEscola.h"
#include "core/AbreBanco.h"
#include "core/ChaveDaEscola.h"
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
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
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
const char *const msgPedeChave =
    "Este backup foi gravado com outra chave, que o programa não guarda: a do computador em que ele foi feito, ou uma "
    "que este computador teve antes. Ela está na linha senha_banco do arquivo de configurações (korvandile.conf) do "
    "computador em que o backup foi feito, ou na cópia desse arquivo guardada junto com os backups. Digite a chave "
    "do banco de dados com que o backup foi gravado.";
const char *const msgChaveErrada =
    "A chave digitada não abre o banco de dados do backup. O banco de dados atual não foi alterado.";
const char *const msgChaveNaoMudou = "O banco de dados do backup não pôde ser gravado com a chave desta escola: %1. O "
                                     "banco de dados atual não foi alterado.";
const char *const msgChaveNaoGuardada =
    "Esta instalação não tem chave do banco de dados própria, e a chave sorteada para ela não pôde ser guardada "
    "nas configurações do programa, em:\n%1\nMotivo: %2.\nSem ela, a escola do backup ficaria gravada com a chave "
    "com que o programa é distribuído, a mesma em todas as instalações, e o backup não foi posto no lugar. Nada foi "
    "alterado.";
const char *const msgChaveDoBackupNaoGuardada =
    "A chave do banco de dados com que o backup foi gravado não pôde ser guardada nas configurações do programa, "
    "em:\n%1\nMotivo: %2.\nSem ela guardada, a escola do backup não abriria no próximo início, e o backup não foi "
    "posto no lugar. Nada foi alterado.";
const char *const msgConfiguracoesIlegiveis =
    "As configurações do programa não puderam ser lidas: %1.\nElas guardam a chave do banco de dados da escola, e o "
    "backup não foi posto no lugar. Nada foi alterado.";
const char *const msgConfiguracoesNaoVoltaram =
    "\n\nAs configurações do programa, porém, não puderam voltar a ser como eram (%1): elas guardam também a chave "
    "do banco de dados do backup, e continuam a guardar todas as chaves que já guardavam.";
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
const char *const msgGravacoesNaoEntram =
    "As últimas gravações da escola, guardadas no registro de gravações ao lado do banco de dados, em:\n%1\nnão "
    "puderam ser passadas para ele: %2. Sem elas, a cópia dos dados atuais que a recuperação guarda ficaria "
    "incompleta, e o backup não foi posto no lugar: o banco de dados atual e essas gravações ficaram como estavam. "
    "Resolva isso (libere espaço no disco, se for o caso) e recupere o backup de novo.";

const char *const msgLeituraRecusada =
    "\n\nO sistema não deixou ler o que a recuperação do backup precisa, e nada foi alterado: o backup não foi "
    "posto no lugar. Verifique o disco (ou peça a quem cuida do computador que o verifique) e recupere o backup de "
    "novo.";

// The temporary folder in the program folder where a restore checks the file it brings back.
const char *const prefixoRestaura = ".restaura-";

// Raised inside the restore for a refusal that has its own message.
struct Recusa {
    QString mensagem;
    int botoes = vbOKOnly + vbCritical;   // the box's buttons and icon
};

// What the restore says of a read (or an opening) the system refused on the way, `oQue` saying of which
// file and why in the system's words: nothing of that file was judged, nothing was changed, and tried
// again it may go through. The user checks the disk and clicks "Recuperar Backup" again, as after every
// refusal here: the question names the backup's date again before anything is done.
QString mensagemLeituraRecusada(const QString &oQue) { return oQue + n(msgLeituraRecusada); }
// The same for the archive `arquivo`, which the system would not let be read (`erro`).
QString mensagemLeituraDoBackupRecusada(const QString &arquivo, int erro)
{
    return mensagemLeituraRecusada(n("O arquivo de backup %1 não pôde ser lido: %2.")
                                       .arg(QDir::toNativeSeparators(arquivo), ui::motivoDoSistema(erro ? erro : EIO)));
}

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
    const auto lida = ui::foraDaJanelaCedendo([&] { return dao::Database::fileKey(novo, {digitada}); });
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
    int pastaNaoConfirmada = 0;
    if (dao::Database::rewriteUnderKey(novo, chave, senha, &porque, &pastaNaoConfirmada)) return;
    // The copy under the school's key is in place in the restore's folder, which the disk did not
    // confirm: the restore does not go on with it, and the user knows that folder as the program's.
    if (pastaNaoConfirmada)
        porque = n("o sistema não confirmou a gravação no disco, na pasta do programa (%1): %2")
                     .arg(QDir::toNativeSeparators(ui::Configuracao::pastaPrograma()),
                          ui::motivoDoSistema(pastaNaoConfirmada));
    throw Recusa{n(msgChaveNaoMudou).arg(porque)};
}

// Renames `de` to `para` within one file system, replacing what is there; false with errno set when
// it cannot.
bool renomeia(const QString &de, const QString &para)
{
    return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0;
}

// Copies `de` to the new file `para`, for its owner alone, and syncs it, off the window's thread; 0,
// or the system's error on `para`. A read of `de` the system refuses raises DaoError::readFailure.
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

// A plain file of this user with no other name: what a restore makes and leaves in its own names, as
// against anything else found there (a folder, a link, another user's file, another name of some
// other file), which the program did not make and leaves where it is.
bool soDestaRestauracao(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Whether anything lies at `caminho`, and what (`st`), a link not followed unless `seguindo`. A look the
// system refused (a disk error) says nothing of what lies there: it raises DaoError::readFailure, never
// taken for nothing.
bool olha(const QString &caminho, struct stat &st, bool seguindo = false)
{
    const QByteArray c = QFile::encodeName(caminho);
    if ((seguindo ? ::stat(c.constData(), &st) : ::lstat(c.constData(), &st)) == 0) return true;
    if (dao::nothingThere(errno)) return false;
    throw dao::DaoError::readFailure(caminho, errno);
}

bool haAlgoEm(const QString &caminho)
{
    struct stat st {};
    return olha(caminho, st);
}

// A folder of the restore's own made in `pasta` to take what the repair lets go (a copy kept before,
// a copy of a school): renamed into it, a file of gigabytes goes with the folder, off the thread that
// renames it. "" when it cannot be made.
QString pastaDoDescarte(const QString &pasta)
{
    QTemporaryDir descarte(QDir(pasta).filePath(n(prefixoRestaura) + n("XXXXXX")));
    descarte.setAutoRemove(false);
    return descarte.isValid() ? descarte.path() : QString();
}

// What a restore cut short (the program killed, the power gone) left in the program folder `pasta`,
// put right by renames alone. The file a restore was replacing, under its own name beside escola.mdb
// (`nome`), is the data to keep once the restored file has taken escola.mdb's place: it becomes
// escola.mdb.anterior, in place of the copy kept before. While the restore's folder still holds the
// file it brought back, the restore never got that far: that name is a second name (or a copy) of the
// school's file, and goes, the copy kept before staying. What goes is renamed into a restore's folder
// (`descarte`, made when first needed), to be freed with the restore's folders, which hold a backup's
// data (another computer's school perhaps) that nothing else will remove: removeSobras. Only what a
// restore leaves is acted on; anything else at those names stays. A look or a listing of `pasta` the
// system refused says nothing of what lies there (a restore's folder it could not see may still hold
// the file brought back): it raises the refusal (DaoError, errDiskIo), never taken for nothing. Whether
// anything was renamed in `pasta`, which is then to be synced.
bool poeEmOrdem(const QString &pasta, const QString &nome)
{
    const QString alvo = QDir(pasta).filePath(nome), anterior = alvo + n(".anterior"), segundo = anterior + n(".tmp");
    bool posto = true;
    // An earlier version of the program moved the copy kept before into the restore's folder, as
    // `anterior`, while it gave its name to the file it replaced: killed in between, that copy lies
    // there alone. It is the school's earlier data.
    QString velho;
    for (const QFileInfo &f : archive::sobras(pasta, n(prefixoRestaura))) {
        struct stat st {};
        if (!olha(f.absoluteFilePath(), st) || !S_ISDIR(st.st_mode)) continue;
        const QDir restauracao(f.absoluteFilePath());
        if (haAlgoEm(restauracao.filePath(nome))) posto = false;
        const QString copia = restauracao.filePath(n("anterior"));
        if (velho.isEmpty() && olha(copia, st) && soDestaRestauracao(st)) velho = copia;
    }
    QString descarte;
    // Renames `arquivo` into the folder of what goes, or removes it where that folder cannot be made.
    auto descarta = [&](const QString &arquivo, const QString &como) {
        if (descarte.isEmpty()) descarte = pastaDoDescarte(pasta);
        if (descarte.isEmpty() || !renomeia(arquivo, QDir(descarte).filePath(como))) QFile::remove(arquivo);
    };
    bool renomeou = false;
    struct stat lado {};
    if (olha(segundo, lado) && S_ISREG(lado.st_mode) && lado.st_uid == ::geteuid()) {
        const QString atual = ui::achaSemCaixa(pasta, nome);
        struct stat escola {};
        const bool mesmo = !atual.isEmpty() && olha(atual, escola, true) && escola.st_dev == lado.st_dev &&
                           escola.st_ino == lado.st_ino;
        if (mesmo)
            QFile::remove(segundo);   // a second name of the school's file: it frees nothing as it goes
        else if (lado.st_nlink == 1 && !posto)
            descarta(segundo, QFileInfo(segundo).fileName());   // a copy of the school's file
        else if (lado.st_nlink == 1) {
            // The copy kept before goes into the folder of what goes (a second name, where the disk
            // has them, so that escola.mdb.anterior is never missing), and the rename frees nothing.
            struct stat kept {};
            if (olha(anterior, kept) && soDestaRestauracao(kept)) {
                if (descarte.isEmpty()) descarte = pastaDoDescarte(pasta);
                const QString la = QDir(descarte).filePath(n("anterior"));
                if (!descarte.isEmpty() && ::link(QFile::encodeName(anterior).constData(), QFile::encodeName(la).constData()) != 0)
                    renomeia(anterior, la);
            }
            renomeou = renomeia(segundo, anterior);
        }
    }
    // The earlier version's copy takes its name again where nothing has it.
    if (!velho.isEmpty() && !haAlgoEm(anterior) && renomeia(velho, anterior)) renomeou = true;
    return renomeou;
}

// The same, with the folder synced and the restore's folders removed here.
void concluiRestauracao(const QString &pasta, const QString &nome)
{
    if (poeEmOrdem(pasta, nome)) ui::sincronizaNoDisco(pasta);
    archive::removeSobras(pasta, n(prefixoRestaura));
}

// What the start's repair left to a thread of its own: the folder's sync and the restore's folders
// freed, a school or two of gigabytes, which the first window does not wait for.
struct ConclusaoAoFundo {
    std::mutex mutex;
    std::jthread fio;
    // Waits for it, from whichever thread asks first.
    void espera()
    {
        const std::lock_guard<std::mutex> trava(mutex);
        if (fio.joinable()) fio.join();
    }
};
ConclusaoAoFundo &conclusaoAoFundo()
{
    static ConclusaoAoFundo c;
    return c;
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

// What the restore says when the restored file is in place but the data it replaced could not take
// the place of the copy kept before, `anterior` (`erro`): that copy stays as it was until the next
// start, which puts the replaced data there.
QString mensagemAnteriorNaoGuardado(const QString &anterior, int erro)
{
    return n("Erro 75 - O backup foi posto no lugar do banco de dados, mas os dados substituídos não puderam ser "
             "guardados em %1: %2. Por enquanto, %1 continua a ser a cópia de antes; os dados substituídos passam a "
             "ser guardados nele quando o programa for aberto de novo. O programa será fechado para atualização. "
             "Favor Reiniciá-lo.")
        .arg(QDir::toNativeSeparators(anterior), ui::motivoDoSistema(erro));
}

// The names a restore works with in the program folder.
struct Lugares {
    QString pasta;      // the program folder
    QString nome;       // the database's name there (escola.mdb)
    QString alvo;       // where the restored file goes
    QString atual;      // the school's file as it is spelt now ("" when there is none)
    bool guarda;        // there is a file in place, whose data is kept when the restored file replaces it
    QString anterior;   // where that data is kept: escola.mdb.anterior
    QString segundo;    // the name it takes first, beside it: escola.mdb.anterior.tmp
};

Lugares lugaresDaRestauracao(const QString &nome)
{
    Lugares l;
    l.pasta = ui::Configuracao::pastaPrograma();
    l.nome = nome;
    l.alvo = QDir(l.pasta).filePath(nome);
    // The school's file as it is spelt now: what it holds is kept when the restored file takes its place.
    l.atual = ui::achaSemCaixa(l.pasta, nome);
    // (A look the disk refuses is raised: the file's data are never let go for it.)
    struct stat st {};
    l.guarda = !l.atual.isEmpty() && olha(l.atual, st, true) && S_ISREG(st.st_mode);
    l.anterior = l.alvo + n(".anterior");
    l.segundo = l.anterior + n(".tmp");
    return l;
}

// The restore's folder, beside the database so that the final rename stays on one file system; for
// its owner alone. A folder that cannot be made is told with the system's reason, naming the program
// folder.
QString criaPastaDaRestauracao(const Lugares &l)
{
    QByteArray modelo = QFile::encodeName(QDir(l.pasta).filePath(n(prefixoRestaura) + n("XXXXXX")));
    if (!::mkdtemp(modelo.data())) {
        const int erro = errno;
        throw archive::ArchiveError(archive::ArchiveError::AcessoNegado, l.pasta, l.pasta, erro);
    }
    return QFile::decodeName(modelo);
}

// Runs `trabalho` off the window's thread: while the school's database is open as usual, and while
// this restore has it closed (`fechado`) without the user's input, so that nothing reaches it.
template <class Trabalho>
auto longeDaJanela(bool fechado, Trabalho trabalho)
{
    return fechado ? ui::foraDaJanelaSemOUsuario(std::move(trabalho)) : foraDaJanela(std::move(trabalho));
}

// Removes the restore's folder `temporaria` with what it holds at the end (the file refused, what was
// set aside, the copy kept before), off the window's thread.
void esvaziaPastaDaRestauracao(const QString &temporaria, bool fechado)
{
    try {
        longeDaJanela(fechado, [&] { archive::removeSemSeguirLinks(temporaria); });
    } catch (...) {
        // Left for the next restore to remove.
    }
}

// The key decision: which key the database brought back `novo` is under (one the installation knows, or
// the key of the computer it was made on, typed), that it is whole, and the key it is under from here
// on. A school has one key, and it travels with the school: a backup under a key other than the one
// the program ships with keeps it, and it becomes the installation's key (the earlier one kept beside
// it, so that the copy kept before and older backups still open); one under the program's key goes
// under the installation's key, drawn where it has none. What the settings keep for it is kept, read
// back and synced, before the file is written under it or put in place, and told in `adotada` and
// `origem`, to be taken back when the restore does not come to pass. Recusa, or Desistencia, when it
// is not to be put in place.
void decideAChave(const QString &novo, const QString &nome, ui::Configuracao::ChaveAdotada &adotada,
                  OrigemDaChave &origem)
{
    // Settings that cannot be read may hold the school's key: nothing is decided over them.
    if (const QString porque = ui::Configuracao::erroDeLeitura(); !porque.isEmpty())
        throw Recusa{n(msgConfiguracoesIlegiveis).arg(porque)};
    const QStringList chaves = ui::Configuracao::senhasBancoConhecidas();
    QString chave = ui::foraDaJanelaCedendo([&] { return chaveDoBackup(novo, chaves); });
    origem = OrigemDaChave::Anterior;
    if (chave.isEmpty()) {
        chave = pedeChaveDoBackup(novo);
        origem = OrigemDaChave::DoBackup;
    }
    ui::foraDaJanelaCedendo([&] {
        confere(novo, nome, chave);
        return true;
    });
    // The settings' write waits for the disk off the window's thread, the user's input held meanwhile.
    adotada = ui::foraDaJanelaSemOUsuario([&] { return ui::Configuracao::adotaChave(chave); });
    if (!adotada.guardada)
        throw Recusa{n(chave == ui::Configuracao::senhaBancoOriginal() ? msgChaveNaoGuardada : msgChaveDoBackupNaoGuardada)
                         .arg(QDir::toNativeSeparators(ui::Configuracao::arquivo()), ui::Configuracao::erroAoGuardar())};
    if (adotada.reescreve)
        ui::foraDaJanelaCedendo([&] {
            poeSobAChave(novo, chave, adotada.chave);
            return true;
        });
}

// Why the system would not make the files the engine keeps beside the database `novo` (its log, the
// log's index), as it says it now; 0 when it makes them.
int porQueNaoFazOsLaterais(const QString &novo)
{
    for (const char *lado : {"-shm", "-wal"}) {
        const int fd = ::open(QFile::encodeName(novo + n(lado)).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd < 0) return errno;
        ::close(fd);
    }
    return 0;
}

// What the restore says when the disk failed the copy of the backup's database `novo` it checks in
// the program folder `pasta` (the engine's error `e`): why, as the system said it, and what stands.
// Where the engine kept no reason (it makes its log's index without telling why that failed), the
// system is asked again.
QString mensagemDaCopiaDoBackup(const dao::DaoError &e, const QString &novo, const QString &pasta)
{
    int erro = e.systemError();
    if (erro == 0) erro = porQueNaoFazOsLaterais(novo);
    if (erro == 0) erro = e.number() == dao::errDiskFull ? ENOSPC : e.number() == dao::errReadOnly ? EROFS : EIO;
    return n("Erro %1 - O banco de dados do backup não pôde ser conferido na pasta do programa (%2): %3.")
               .arg(QString::number(e.number()), QDir::toNativeSeparators(pasta), ui::motivoDoSistema(erro)) +
           n(msgNaoAlterado);
}

// The key decision on the backup's copy `novo` in the restore's folder: a disk that fails that copy
// while it is checked (its log's index cannot be made, say), or refuses a read of it, is told in the words
// of the program folder.
void decideAChaveDaCopia(const QString &novo, const Lugares &l, ui::Configuracao::ChaveAdotada &adotada,
                         OrigemDaChave &origem)
{
    try {
        decideAChave(novo, l.nome, adotada, origem);
    } catch (const dao::DaoError &e) {
        // A read of the copy the system refused is told so, the copy named as the user knows it.
        if (e.refusedBySystem())
            throw Recusa{mensagemLeituraRecusada(
                n("O banco de dados do backup, conferido na pasta do programa (%1), não pôde ser lido: %2.")
                    .arg(QDir::toNativeSeparators(l.pasta), ui::motivoDoSistema(e.systemError() ? e.systemError() : EIO)))};
        if (e.number() != dao::errDiskFull && e.number() != dao::errReadOnly && e.number() != dao::errCannotOpenFile)
            throw;
        throw Recusa{mensagemDaCopiaDoBackup(e, novo, l.pasta), vbOKOnly};
    }
}

// What the restore says when the school's saves still in its log beside `arquivo` cannot go into it
// (`erro`, as the system says it): the restore goes no further, and nothing has moved.
Recusa gravacoesNaoEntram(const QString &arquivo, int erro)
{
    return Recusa{
        n(msgGravacoesNaoEntram).arg(QDir::toNativeSeparators(arquivo + n("-wal")), ui::motivoDoSistema(erro)),
        vbOKOnly + vbCritical};
}

// The school's saves that are still in its log go into its file before it takes its second name: what
// the restore keeps as escola.mdb.anterior must hold every save told done. The log's copy and its sync
// run off the window's thread with the file still open. Where the disk does not let them go in (full,
// failing), the restore is refused in words before anything moves, the school and its log as they were.
void assentaOLogDaEscola(const Lugares &l)
{
    auto &db = dao::Database::instance();
    if (!l.guarda || !db.isOpen() || QFileInfo(db.path()) != QFileInfo(l.atual)) return;
    int erro = 0;
    if (!db.checkpoint([](const std::function<void()> &espera) { foraDaJanela(espera); }, &erro))
        throw gravacoesNaoEntram(l.atual, erro ? erro : EBUSY);
}

// The file it replaces stays beside it, one copy: a wrong archive chosen by mistake loses
// nothing. It takes a name of its own first: a second name for the file, so that escola.mdb never
// goes missing on the way, or, on a file system without links (FAT, exFAT), a copy of it made while
// the program's connection still keeps every save whole (read with `chaveAtual`). The copy the last
// restore kept stays escola.mdb.anterior until the restored file is in place: a restore refused on
// the way leaves both as they were, the extra name gone (a kill leaves that to the next start).
void daSegundoNome(const Lugares &l, const QString &chaveAtual)
{
    auto &db = dao::Database::instance();
    int erro = ::link(QFile::encodeName(l.atual).constData(), QFile::encodeName(l.segundo).constData()) == 0 ? 0 : errno;
    if (erro == EPERM || erro == EOPNOTSUPP || erro == EMLINK) {
        const bool aberto = db.isOpen() && QFileInfo(db.path()) == QFileInfo(l.atual);
        erro = foraDaJanela([&] {
            return aberto ? copiaDoBancoAberto(l.atual, l.segundo, chaveAtual) : copiaSincronizada(l.atual, l.segundo);
        });
    }
    if (erro != 0)
        throw archive::ArchiveError(ui::discoCheio(erro) ? archive::ArchiveError::SemEspaco
                                                                     : archive::ArchiveError::AcessoNegado,
                                    l.anterior, l.anterior, erro);
    // The school's data, for this user alone (a second name shares the file's own rights).
    QFile::setPermissions(l.segundo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A restore that does not come to pass takes the second name (or the copy) away again. Nothing lies
// there but what this restore put there (the name was free before it began), so nothing is looked at
// first: a look the disk refused would leave it there as if there were none. What the system refuses
// to remove is left for the next start to remove.
void tiraOSegundoNome(const Lugares &l) { ::unlink(QFile::encodeName(l.segundo).constData()); }

// Closes the school's database for the last steps; whether it was open. What the close would wait for
// (the log's copy into the file and its sync, a second on a busy disk; a refresh of the statistics
// under way) is done off the window's thread while the file is still open.
bool fechaOBanco()
{
    auto &db = dao::Database::instance();
    if (!db.isOpen()) return false;
    db.close([](const std::function<void()> &espera) { foraDaJanela(espera); });
    return true;
}

// Puts the restored file `novo` in escola.mdb's place, on the window's thread with the school's
// database closed. What the engine keeps beside the current file (saves still in its log, the undo of
// a save cut short) belongs to that file: settled into it (read with `chaveAtual`) or put aside (told
// in `separados`), never played into the restored one; the second name is the same file, and takes
// them with it. On a failure the school's file is as it was, and stays closed: the restore's failure
// path opens it again, under the key it is under, before anything turns the event loop.
void poeNoLugar(const Lugares &l, const QString &novo, const QString &chaveAtual,
                QList<dao::Database::SideFile> &separados)
{
    const QDateTime agora = ui::Relogio::agora();
    // The school's own saves made since its log went in (before its second name) go in as well, or
    // nothing moves: the copy kept is to hold every one of them.
    int naoEntrou = 0;
    if (!l.atual.isEmpty() && QFileInfo(l.atual) != QFileInfo(l.alvo))
        separados += schema::assentaArquivosLaterais(l.atual, chaveAtual, agora, l.guarda ? &naoEntrou : nullptr);
    if (naoEntrou) throw gravacoesNaoEntram(l.atual, naoEntrou);
    separados += schema::assentaArquivosLaterais(
        l.alvo, chaveAtual, agora, l.guarda && QFileInfo(l.atual) == QFileInfo(l.alvo) ? &naoEntrou : nullptr);
    if (naoEntrou) throw gravacoesNaoEntram(l.alvo, naoEntrou);

    if (!renomeia(novo, l.alvo)) {
        const int erro = errno;
        throw archive::ArchiveError(dao::nothingThere(erro) ? archive::ArchiveError::PastaIndisponivel
                                                              : archive::ArchiveError::AcessoNegado,
                                    l.alvo, l.alvo, erro);
    }
}

// The school's file, which a restore that did not come to pass closed, opened again on the program's
// connection under the key it is under (`chaveAtual`), whatever the settings name: nothing of it moves,
// and nothing of the restore reaches it. What still lies beside it and is not its own (the restore
// stopped while putting it aside) goes aside first, as at every opening (told in `separados`). A
// failure leaves it closed, for the next operation's own AbreBanco to meet and report.
void reabreComAChaveEmQueEsta(const Lugares &l, const QString &chaveAtual, QList<dao::Database::SideFile> &separados)
{
    auto &db = dao::Database::instance();
    try {
        if (l.atual.isEmpty()) return;
        separados += dao::Database::setAsideSideFiles(l.atual, chaveAtual, ui::Relogio::agora());
        schema::abreSeDaEscola(db, l.atual, chaveAtual);
    } catch (const dao::DaoError &) {
        if (db.isOpen()) db.close();
    }
}

// The file keeps one spelling: an old copy spelt otherwise (with what the engine keeps beside it) would
// linger as a stale second database. Those files of the program folder, found before the restored file
// takes escola.mdb's place: a listing of the folder or a look at one of them that the system refused
// raises (a refused read, for the restore's box), and nothing has moved.
QStringList outrasGrafias(const Lugares &l)
{
    QStringList outras;
    for (const QString &outro : ui::nomesNaPasta(l.pasta))
        for (const char *lado : {"", "-wal", "-shm", "-journal"}) {
            struct stat st {};
            if (outro != l.nome + n(lado) && outro.compare(l.nome + n(lado), Qt::CaseInsensitive) == 0 &&
                dao::Database::lookAt(QDir(l.pasta).filePath(outro), st, true) && S_ISREG(st.st_mode))
                outras << outro;
        }
    return outras;
}

// Once the restored file is in place, they go into the restore's folder `temporaria`, with the folder.
void afastaOutrasGrafias(const Lugares &l, const QStringList &outras, const QString &temporaria)
{
    for (const QString &outro : outras) renomeia(QDir(l.pasta).filePath(outro), QDir(temporaria).filePath(outro));
}

// The restored file is in place once the folder is on the disk: until then a power cut may bring
// the school's file back. Only then does the file it replaced take escola.mdb.anterior's place
// (never before: the copy kept before would go while escola.mdb could still come back as the
// file it replaced), and that is synced too. "" when the disk confirmed both, else what to say.
QString confirmaNoDisco(const Lugares &l)
{
    if (const int erro = ui::sincronizaNoDisco(l.pasta)) return mensagemPostoSemConfirmar(l.pasta, erro);
    if (!l.guarda) return {};
    if (!renomeia(l.segundo, l.anterior)) return mensagemAnteriorNaoGuardado(l.anterior, errno);
    if (const int erro = ui::sincronizaNoDisco(l.pasta)) return mensagemPostoSemConfirmar(l.pasta, erro, l.anterior);
    return {};
}

// The copy the restore kept (`anterior`: the school it replaced, under `chaveAtual`) stays under the key
// it is under, which the program keeps with every key it has held; but one under the key the program
// ships with, which anyone with the source reads, is written anew under the school's key from here on,
// `chave`, with its progress, once it is in place and on the disk (`noLugar`). What the box of the
// school's key is to say of it: "" when it was not to move. Where it could not be moved (nor tried), it
// stays under the key it was under, and the next start moves it.
QString poeOAnteriorSobAChave(const Lugares &l, const QString &chaveAtual, const QString &chave, bool noLugar)
{
    if (!l.guarda || chave.isEmpty() || chave == chaveAtual || chaveAtual != ui::Configuracao::senhaBancoOriginal())
        return {};
    const QString onde = QDir::toNativeSeparators(l.anterior);
    QString porque;
    if (noLugar) {
        const QString nome = QFileInfo(l.anterior).fileName();
        int pastaNaoConfirmada = 0;
        bool feito = false, tentado = false;
        try {
            struct stat st {};
            if (dao::Database::lookAt(l.anterior, st, true) && S_ISREG(st.st_mode)) {
                tentado = true;
                AvisaProgresso({archive::acaoCopiando, nome, 0});
                feito = dao::Database::rewriteUnderKey(l.anterior, chaveAtual, chave, &porque, &pastaNaoConfirmada);
            }
        } catch (const dao::DaoError &e) {
            // A read, or a look at the copy, the disk refused leaves the copy as it was, for the next start
            // to move: the restored file is in place, and this is only told.
            porque = n("o sistema não deixou ler o arquivo: %1")
                         .arg(ui::motivoDoSistema(e.systemError() ? e.systemError() : EIO));
        }
        if (tentado) AvisaProgresso({archive::acaoCopiando, nome, 100});
        // Put in place without the folder on the disk, the copy under the school's key is there: a power
        // cut may bring back the one under the earlier key, which the next start moves again.
        if (feito || pastaNaoConfirmada)
            return n("Os dados que estavam aqui ficaram guardados em %1, já gravados com a chave do banco de dados "
                     "da escola.")
                .arg(onde);
    }
    if (porque.isEmpty())
        return n("Os dados que estavam aqui ficam com a chave que esta instalação tinha antes até o programa ser "
                 "aberto de novo, que os passa para a chave nova, em %1.")
            .arg(onde);
    return n("Os dados que estavam aqui ficaram guardados em %1, ainda com a chave que esta instalação tinha antes, "
             "pois não puderam ser gravados com a chave nova: %2. O programa tentará de novo ao ser aberto.")
        .arg(onde, porque);
}

// The restore's temporary name for the school's file, `segundo`, held by something that is not the
// restore's own (a folder, a link, a file of another user or with other names): what to say, naming
// it and what to do.
QString mensagemNomeTomado(const QString &segundo)
{
    struct stat st {};
    ::lstat(QFile::encodeName(segundo).constData(), &st);
    const char *oQue = S_ISDIR(st.st_mode)   ? "uma pasta chamada %1"
                       : S_ISLNK(st.st_mode) ? "um link simbólico chamado %1"
                                             : "um arquivo chamado %1";
    const char *esse = S_ISDIR(st.st_mode) ? "essa pasta" : S_ISLNK(st.st_mode) ? "esse link" : "esse arquivo";
    return n("Há ") + n(oQue).arg(QFileInfo(segundo).fileName()) +
           n(" ao lado do banco de dados, em:\n%1\nÉ o nome que o programa dá ao banco de dados atual enquanto "
             "recupera um backup, e o que está ali não foi posto pelo programa. Mova ou renomeie %2 e recupere o "
             "backup de novo.")
               .arg(QDir::toNativeSeparators(QFileInfo(segundo).absolutePath()), n(esse)) +
           n(msgNaoAlterado);
}

// The school's database, which a restore that did not come to pass leaves as it was, opened again as the
// program opens it, for the windows that go on using it. What keeps it from opening (a read the system
// refused, damage) is met and told by the next operation's own AbreBanco.
void abreParaAsJanelas()
{
    try {
        AbreBanco();
    } catch (const dao::DaoError &) {
    } catch (const ui::LeituraRecusada &) {
    }
}

// What a refused restore says: its text, and the box's buttons and icon.
struct Falha {
    QString mensagem;
    int botoes = vbOKOnly;
};

// What a restore stopped by `erro` (a refusal, the archive's error, the engine's) says; any other
// error goes on up from here.
Falha falhaDaRestauracao(const std::exception_ptr &erro)
{
    // A read or an opening the system refused (the settings', a file of the keys', the engine's, all before
    // the restored file takes escola.mdb's place): the text names the file, and says why.
    if (const auto recusa = ui::recusaDoSistema(erro))
        return {mensagemLeituraRecusada(recusa->porque), vbOKOnly + vbCritical};
    try {
        std::rethrow_exception(erro);
    } catch (const Recusa &r) {
        return {r.mensagem, r.botoes};
    } catch (const archive::ArchiveError &e) {
        if (e.tipo() == archive::ArchiveError::LeituraRecusada)
            return {mensagemLeituraDoBackupRecusada(e.arquivo(), e.erroDoSistema()), vbOKOnly + vbCritical};
        if (e.tipo() == archive::ArchiveError::Danificado) return {n(msgBackupDanificado), vbOKOnly + vbCritical};
        if (e.tipo() == archive::ArchiveError::NaoEZip) return {n(msgBackupEstranho), vbOKOnly + vbCritical};
        if (e.tipo() == archive::ArchiveError::SemEspaco) return {mensagemDiscoCheio(e.arquivo()), vbOKOnly + vbCritical};
        return {mensagemErroRestauracao(numeroDoErro(e), e.arquivo(), e.erroDoSistema())};
    } catch (const dao::DaoError &e) {
        // The engine's errors all come before the restored file takes escola.mdb's place.
        return {mensagemErroBancoRestauracao(e)};
    }
}

// The date the question gives the backup: its database's, as the archive keeps it (the archive's own
// file takes the time it was copied at, unless the copy kept it); an entry without one is dated by the
// file. A date the archive cannot hold, or one still to come by the program's clock, is no date of a
// whole backup: Recusa, as damaged; and so is an archive whose directory does not read.
QDateTime dataDoBackup(const QFile &aberto, const QString &arquivo, const QString &nome)
{
    const archive::DataDaEntrada d = archive::dataDaEntrada(aberto, arquivo, nome);
    if (d.estado == archive::DataDaEntrada::Impossivel ||
        (d.estado == archive::DataDaEntrada::Gravada && d.data > ui::Relogio::agora()))
        throw Recusa{n(msgBackupDanificado)};
    return d.estado == archive::DataDaEntrada::Gravada ? d.data : aberto.fileTime(QFileDevice::FileModificationTime);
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
    // A backup not made leaves no work in the progress line that did not come to pass ("-> 100%").
    auto falha = [&](const QString &texto, int botoes) {
        lblProgresso->setText(QString());
        MsgBox(texto, botoes);
    };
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
            falha(n(msgCopiaDanificada), vbOKOnly + vbCritical);
            return;
        }
    } catch (const archive::ArchiveError &e) {
        // The copy of the database is made in the program folder first: what fills up on the way
        // to the archive is the chosen drive.
        if (e.tipo() == archive::ArchiveError::SemEspaco)
            falha(mensagemDiscoCheioNoBackup(DiscoCheio::Unidade, QFileInfo(arquivo).absolutePath(),
                                             dao::Database::instance()),
                  vbOKOnly + vbCritical);
        else if (e.tipo() == archive::ArchiveError::LeituraRecusada)
            falha(mensagemLeituraRecusadaNoBackup(e.arquivo(), e.erroDoSistema()), vbOKOnly + vbCritical);
        else
            falha(mensagemErroBackup(numeroDoErro(e)), vbOKOnly);
        return;
    } catch (const dao::DaoError &e) {
        // A read the system refused (of the school's file, of the copy while it is checked) judged
        // nothing: said so, never as a copy that did not pass the check.
        if (e.number() == dao::errDiskFull)
            falha(mensagemDiscoCheioNoBackup(DiscoCheio::PastaDoPrograma, pasta, dao::Database::instance()),
                  vbOKOnly + vbCritical);
        else if (e.refusedBySystem())
            falha(mensagemLeituraRecusadaNoBackup(e), vbOKOnly + vbCritical);
        else
            falha(mensagemErroBackup(e.number()), vbOKOnly);
        return;
    }
    // The backup is made: what keeps the school from opening again now is no failure of it.
    lblProgresso->setText(QString());
    abreParaAsJanelas();
    Unload(this);
}

void frmCompactador::cmdDescompacta_Click()
{
    if (ocupado_)
        return;
    // The archive's database replaces the school's whole data, its operators and their rights with
    // it: only an operator who may change everything puts one in place. With no database there is
    // nothing to replace and nobody to log in (the start offers the restore then).
    // A listing of the program folder the system refused is told as such: the school's file may be there.
    QString atual;
    try {
        atual = ui::achaSemCaixa(ui::Configuracao::pastaPrograma(), txtArqOrigem->text());
    } catch (...) {
        const Falha f = falhaDaRestauracao(std::current_exception());
        MsgBox(f.mensagem, f.botoes);
        return;
    }
    if (!atual.isEmpty() && !VerificaAcesso(acessoRecuperaBackup)) return;
    // A refusal says what stands: nothing of the current database changed, where there is one. The
    // progress line no longer shows work that did not come to pass.
    auto recusa = [&](QString texto, int botoes) {
        lblProgresso->setText(QString());
        if (atual.isEmpty()) texto.remove(n(msgNaoAlterado));
        MsgBox(texto, botoes);
    };
    const QString arquivo = caminhoArquivo();
    // The archive is opened once, here: the file whose date the question gives is the one restored,
    // whatever takes its name while the question waits (another archive, a pipe).
    QFile arquivoZip;
    if (!ui::abreArquivoComum(arquivo, arquivoZip)) {
        const int erro = errno;
        // Something else in the archive's place (a pipe, a device) is never opened. An archive the system
        // would not open for a disk error is a read it refused; one this user may not read says so.
        if (ui::arquivoComum(arquivo) && erro != 0 && erro != EACCES && erro != EPERM)
            recusa(mensagemLeituraDoBackupRecusada(arquivo, erro), vbOKOnly + vbCritical);
        else if (ui::arquivoComum(arquivo))
            recusa(mensagemErroRestauracao(errAcessoArquivo, arquivo, erro), vbOKOnly);
        else
            recusa(QFileInfo::exists(arquivo) ? ui::mensagemNaoEArquivoComum(arquivo) + n(msgNaoAlterado)
                                              : n("Não há backup no disco."),
                   vbOKOnly);
        return;
    }
    const QString anterior = atual.isEmpty() ? QString() : txtArqOrigem->text() + n(".anterior");
    QDateTime gravado;
    bool substituiCopia = false;
    try {
        gravado = dataDoBackup(arquivoZip, arquivo, txtArqOrigem->text());
        // A copy an earlier restore kept there goes, and the question says so.
        struct stat st {};
        substituiCopia = !anterior.isEmpty() &&
                         dao::Database::lookAt(QFileInfo(atual).dir().filePath(anterior), st, true) &&
                         S_ISREG(st.st_mode);
    } catch (...) {
        // An archive whose directory does not read, or whose date cannot be, and a look at the copy kept
        // before that the disk refused (the question could not say whether it goes), are told before
        // anything else.
        const Falha f = falhaDaRestauracao(std::current_exception());
        recusa(f.mensagem, f.botoes);
        return;
    }
    if (MsgBox(perguntaRestauracao(gravado, anterior, substituiCopia), vbYesNo + vbQuestion + vbDefaultButton2) !=
        vbYes)
        return;
    const Ocupada ocupada(*this);
    auto &db = dao::Database::instance();
    const bool estavaAberto = db.isOpen();
    QString fechando = n("O programa será fechado para atualização. Favor Reiniciá-lo.");
    int botoes = vbOKOnly;
    std::optional<Falha> falha;
    bool desistiu = false;
    try {
        restaura(arquivoZip, arquivo);
    } catch (const Desistencia &) {
        desistiu = true;
    } catch (const PostoSemConfirmar &p) {
        // The restored file is in place: the program closes as after any restore, saying what stands.
        fechando = p.mensagem;
        botoes = vbOKOnly + vbCritical;
    } catch (...) {
        falha = falhaDaRestauracao(std::current_exception());   // what it does not know goes on up
    }
    AvisaArquivosSeparados(separados_);
    if (desistiu || falha) {
        // The school's database is as it was: open it again for the windows that go on using it.
        if (estavaAberto && !db.isOpen()) abreParaAsJanelas();
        if (falha) {
            if (!configuracoesNaoVoltaram_.isEmpty())
                falha->mensagem += n(msgConfiguracoesNaoVoltaram).arg(configuracoesNaoVoltaram_);
            recusa(falha->mensagem, falha->botoes);
        } else {
            lblProgresso->setText(QString());
        }
        return;
    }
    lblProgresso->setText(QString());
    // Which key the school is under now and where it lies, without which neither the school nor its
    // backups open elsewhere. Told, they stay marked as not told where the disk would not let the settings
    // be read: the next start tells them again.
    try {
        AvisaChaveAdotada(avisoDaChave_);
    } catch (const ui::LeituraRecusada &) {
    }
    MsgBox(fechando, botoes);
    EncerraPrograma();
}

// Takes the database out of the archive into a folder of its own, makes sure it is a whole database
// of the program that opens with the program's password, and only then puts it in place of
// escola.mdb. What takes long (reading the archive, checking the file, copying or removing files of
// gigabytes) runs off the window's thread while the school's database is still open, what keeps
// processors busy (the archive's reading, the keys tried, the check, the file written under the school's
// key) on threads that give way to the window's; it is closed only for the last steps. Until the restored file is in place they run on the window's thread without
// a turn of the event loop, so that nothing else can touch the database while it is closed, and a
// failure opens it again before anything else is done; what is left then (the disk's confirmation,
// the copy kept before let go) runs off the window's thread with the user's input held.
void frmCompactador::restaura(const QFile &aberto, const QString &arquivo)
{
    separados_.clear();
    avisoDaChave_.clear();
    configuracoesNaoVoltaram_.clear();
    const Lugares lugares = lugaresDaRestauracao(txtArqOrigem->text());
    auto &db = dao::Database::instance();
    // The key the school's file is under now, which a move to the school's key that could not be made
    // at the start left another: it reads the file and its log until the restored file takes its place.
    const QString chaveAtual = db.isOpen() ? db.key() : ui::Configuracao::senhaBanco();
    // Another program with the file open (reading or saving it) would keep it from being closed and
    // replaced: nothing is taken out or touched.
    if (lugares.guarda) dao::Database::refuseIfOpenElsewhere(lugares.atual);
    // What a restore cut short left is put right first, off the window's thread (a file of gigabytes
    // takes its time to go), once what the start left to a thread of its own has ended.
    foraDaJanela([&] {
        EsperaConclusaoDaRestauracao();
        concluiRestauracao(lugares.pasta, lugares.nome);
    });
    // The name the school's file takes on the way held by what the program did not put there.
    if (lugares.guarda && haAlgoEm(lugares.segundo)) throw Recusa{mensagemNomeTomado(lugares.segundo)};
    const QString temporaria = criaPastaDaRestauracao(lugares);

    ui::Configuracao::ChaveAdotada adotada;
    OrigemDaChave origem = OrigemDaChave::Anterior;
    bool fechado = false;   // this restore has closed the school's database, and it stays closed
    QStringList outras;     // the school's file spelt otherwise, to go with the restore's folder
    try {
        const QString novo =
            ui::foraDaJanelaCedendo([&] { return traz(aberto, arquivo, lugares.nome, temporaria, lugares.alvo); });
        decideAChaveDaCopia(novo, lugares, adotada, origem);
        AvisaProgresso({archive::acaoTestando, lugares.nome, 100});
        if (lugares.guarda) {
            assentaOLogDaEscola(lugares);
            daSegundoNome(lugares, chaveAtual);
        }
        fechado = fechaOBanco();
        outras = outrasGrafias(lugares);
        poeNoLugar(lugares, novo, chaveAtual, separados_);
    } catch (...) {
        // Nothing of the restore stays, undone in the reverse order of the doing. The school's file is
        // opened again first, on the window's thread before anything turns the event loop, under the key
        // it is under, not the settings' (which still name the restore's): nothing of it moves. Then its
        // second name goes and the settings are as they were, byte for byte (a key drawn or taken for the
        // school goes with them), off the window's thread with the user's input held; and what the
        // program keeps of the settings is read from them again. The restore's folder goes last.
        if (fechado) reabreComAChaveEmQueEsta(lugares, chaveAtual, separados_);
        auto desfaz = [&] {
            tiraOSegundoNome(lugares);
            if (!ui::Configuracao::desfaz(adotada)) configuracoesNaoVoltaram_ = ui::Configuracao::erroAoGuardar();
        };
        try {
            // With the school's file still closed (it would not open), no turn of the event loop may reach
            // it meanwhile.
            if (fechado && !db.isOpen())
                desfaz();
            else
                ui::foraDaJanelaSemOUsuario(desfaz);
        } catch (...) {
            // What could not be taken back is left for the next start, as after a kill.
        }
        if (fechado && db.isOpen()) abreParaAsJanelas();
        esvaziaPastaDaRestauracao(temporaria, fechado && !db.isOpen());
        throw;
    }
    // From here the file it replaced is the data to keep: a kill leaves it to the next start. What is
    // left waits for the disk and frees the copy kept before and the restore's folder (files of
    // gigabytes), and moves the copy kept off the key the program ships with: off the window's thread,
    // the user's input held while the database is closed.
    QString sobreOAnterior;
    const QString semConfirmar = ui::foraDaJanelaSemOUsuario([&] {
        afastaOutrasGrafias(lugares, outras, temporaria);
        const QString oQueDizer = confirmaNoDisco(lugares);
        archive::removeSemSeguirLinks(temporaria);
        sobreOAnterior = poeOAnteriorSobAChave(lugares, chaveAtual, adotada.chave, oQueDizer.isEmpty());
        return oQueDizer;
    });
    // The restored file is in place: settings the disk would not read now leave the secrets kept marked as
    // not told, for the next start to tell them.
    try {
        avisoDaChave_ = DescreveChaveAdotada(adotada, origem, sobreOAnterior);
    } catch (const ui::LeituraRecusada &) {
    }
    if (!semConfirmar.isEmpty()) throw PostoSemConfirmar{semConfirmar};
}

void ConcluiRestauracaoInterrompida()
{
    auto &fundo = conclusaoAoFundo();
    fundo.espera();
    const QString pasta = ui::Configuracao::pastaPrograma();
    const bool sincroniza = poeEmOrdem(pasta, n("escola.mdb"));
    if (!sincroniza && archive::sobras(pasta, n(prefixoRestaura)).isEmpty()) return;
    const std::lock_guard<std::mutex> trava(fundo.mutex);
    fundo.fio = std::jthread([pasta, sincroniza] {
        // Nothing leaves a thread of its own: what could not be freed stays for the next start.
        try {
            if (sincroniza) ui::sincronizaNoDisco(pasta);
            archive::removeSobras(pasta, n(prefixoRestaura));
        } catch (const std::exception &) {
        }
    });
}

void EsperaConclusaoDaRestauracao() { conclusaoAoFundo().espera(); }

QString perguntaRestauracao(const QDateTime &data, const QString &anterior, bool substituiCopia)
{
    const QString quando = data.toString(n("dd/MM/yyyy 'às' HH:mm"));
    if (anterior.isEmpty()) return n("Recuperar o backup gravado em %1?").arg(quando);
    if (substituiCopia)
        return n("O backup gravado em %1 vai substituir os dados atuais da escola, que ficarão guardados em %2, no "
                 "lugar da cópia que uma recuperação anterior guardou ali: essa cópia será apagada. Recuperar o "
                 "backup?")
            .arg(quando, anterior);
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
