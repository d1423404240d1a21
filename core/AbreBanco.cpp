#include "core/AbreBanco.h"

#include "platform/dao/Database.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Recusa.h"
#include "platform/ui/Relogio.h"
#include "schema/BancoDaEscola.h"
#include "schema/Esquema.h"
#include "core/ChaveDaEscola.h"
#include "core/Globais.h"
#include "core/LeNota.h"
#include "platform/Texto.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// The school's database file of the program folder, found without regard to letter case, empty or
// not; "" when there is none.
QString arquivoDaEscola() { return ui::achaSemCaixa(ui::Configuracao::pastaPrograma(), QStringLiteral("escola.mdb")); }

// The same, "" when empty as well: an empty file holds no database, and opening it would start writing
// one into it.
QString arquivoBanco()
{
    const QString arquivo = arquivoDaEscola();
    if (arquivo.isEmpty()) return {};
    // (A look the disk refused is raised: never taken for a file that is missing.)
    struct stat st {};
    return dao::Database::lookAt(arquivo, st, true) && st.st_size > 0 ? arquivo : QString();
}

// What the opening of the school has done on its way since its last try began, in words, each told in a
// box of its own when it was done, besides what it wrote into the settings and the files of the keys
// (ui::Configuracao::gravadosDesdeAMarca): what a refusal after it leaves done.
QStringList &feitoNaAbertura()
{
    static QStringList feito;
    return feito;
}

// A try of the opening begins: nothing of it is done yet.
void comecaAAbertura()
{
    feitoNaAbertura().clear();
    ui::Configuracao::marcaGravacoes();
}

// The file of the school `arquivo` went under the school's key.
void notaSobAChaveDaEscola(const QString &arquivo)
{
    feitoNaAbertura() << n("gravou o arquivo %1 com a chave desta escola").arg(QDir::toNativeSeparators(arquivo));
}

// Everything the opening has done since its try began (comecaAAbertura), in words.
QStringList oQueAAberturaFez()
{
    QStringList feito;
    const ui::Configuracao::Gravados gravados = ui::Configuracao::gravadosDesdeAMarca();
    if (gravados.configuracoes)
        feito << n("gravou as configurações do programa, em %1")
                     .arg(QDir::toNativeSeparators(ui::Configuracao::arquivo()));
    if (gravados.chaves) feito << n("gravou as chaves do banco de dados nos arquivos em que o programa as guarda");
    return feito + feitoNaAbertura();
}

// Writes `arquivo` anew under `nova` in place of its copy under `antiga`: the key it is under
// afterwards. A move whose folder the disk did not confirm has put the copy in place all the same (a
// power cut may still take it back): it is under the new key, and `motivo` says so.
QString MudaDeChave(const QString &arquivo, const QString &antiga, const QString &nova, QString &motivo)
{
    const bool mudou = dao::Database::rewriteUnderKey(arquivo, antiga, nova, &motivo) ||
                       dao::Database::fileKey(arquivo, {nova, antiga}).key == 0;
    if (!mudou) return antiga;
    notaSobAChaveDaEscola(arquivo);
    return nova;
}

// Moves the school's file `arquivo` from the key `antiga` it is still under to the school's own,
// `nova`: what its log holds goes into it first, judged and read with the key the log was written
// under, then the file is written anew under the school's key and takes its place in one rename, so
// that a kill at any moment leaves the file as it was (its log with it) or the file under the
// school's key. While another program has the file open, or when it is not the school's, it stays
// as it is for this run. Gives the key the file is under, and in `motivo` what kept a school's file
// from moving.
QString MudaParaAChaveDaEscola(dao::Database &db, const QString &arquivo, const QString &antiga, const QString &nova,
                               QString &motivo)
{
    if (dao::Database::openElsewhere(arquivo)) {
        motivo = n("outro programa está com o banco de dados aberto");
        return antiga;
    }
    // Both keys are kept where no edit of the settings reaches them before the file moves.
    if (!ui::Configuracao::guardaChaves({antiga, nova})) {
        motivo = n("as chaves do banco de dados não puderam ser guardadas nos arquivos em que o programa as guarda: %1")
                     .arg(ui::Configuracao::erroAoGuardar());
        return antiga;
    }
    if (!schema::abreSeDaEscola(db, arquivo, antiga)) return antiga;
    const bool assentado = db.checkpoint();
    db.close();
    if (!assentado || dao::Database::hasSideFiles(arquivo)) {
        motivo = n("as gravações guardadas ao lado do banco de dados não puderam ser passadas para ele");
        return antiga;
    }
    return MudaDeChave(arquivo, antiga, nova, motivo);
}

// Says what came of moving a file of the school from the key `antiga` it had before to the school's
// own: where the file is and where the key that opens it now lies once it moved; what kept it from
// moving (`motivo`), at each start until it is done, when it did not (`sob`, the key it is under now,
// is `antiga`). Moved all the same (the disk not confirming it), it is said so: a power cut may take
// it back, and the next start moves it again.
void AvisaMudancaDeChave(const QString &arquivo, const QString &antiga, const QString &sob, const QString &motivo)
{
    const QString qual = antiga == ui::Configuracao::senhaBancoOriginal()
                             ? n("com que o programa é distribuído, a mesma em todas as instalações")
                             : n("que esta instalação tinha antes");
    const QString configuracoes = QDir::toNativeSeparators(ui::Configuracao::arquivo());
    if (sob != antiga) {
        QString texto = n("O arquivo da escola em:\n%1\nestava gravado com a chave do banco de dados %2, e foi passado "
                          "para a chave desta escola, guardada nas configurações do programa, em:\n%3\nDaqui em "
                          "diante ele só abre com essa chave (em outro computador, só com esse arquivo de "
                          "configurações).")
                            .arg(QDir::toNativeSeparators(arquivo), qual, configuracoes);
        if (!motivo.isEmpty()) texto += n("\n\nMas: %1.").arg(motivo);
        MsgBox(texto, (motivo.isEmpty() ? vbInformation : vbExclamation) + vbOKOnly);
        return;
    }
    if (motivo.isEmpty()) return;
    MsgBox(n("O arquivo da escola em:\n%1\nainda está gravado com a chave %2, e não pôde ser passado para a chave "
             "desta escola, guardada em:\n%3\nMotivo: %4.\n\nO programa continua a usá-lo como está, e tentará de "
             "novo ao ser aberto da próxima vez; até que consiga, este aviso aparece a cada início.")
               .arg(QDir::toNativeSeparators(arquivo), qual, configuracoes, motivo),
           vbExclamation + vbOKOnly);
}

// The copy of the school's data that the last restore replaced (escola.mdb.anterior) is a whole school
// as well. Under any key the program holds it stays as it is, but under the key the program ships
// with, which anyone with the source reads, it moves to the school's own (`chave`) with the file, and
// is told like it when it cannot (a restore over a school installed before keys of its own does that
// itself, unless it was cut short).
void MudaAnteriorDaChaveDistribuida(const QString &arquivo, const QString &chave)
{
    const QString anterior = arquivo + QStringLiteral(".anterior"), original = ui::Configuracao::senhaBancoOriginal();
    // (A look the disk refused is raised: never taken for no copy there.)
    struct stat st {};
    if (chave == original || !dao::Database::lookAt(anterior, st, true) || !S_ISREG(st.st_mode)) return;
    // Only a whole copy moves: a damaged one would fail at every start.
    const dao::Database::FileKey lida = dao::Database::fileKey(anterior, {original});
    if (lida.outcome != dao::Database::FileKey::Whole) return;
    // What lies beside it and is not provably its own (a log whose first page is not the program's) goes
    // aside first, and is told, as beside the school's file: it would keep the copy from moving for good.
    if (dao::Database::hasSideFiles(anterior))
        AvisaArquivosSeparados(dao::Database::setAsideSideFiles(anterior, original, ui::Relogio::agora()));
    QString motivo;
    if (!ui::Configuracao::guardaChaves({chave})) {
        motivo = n("a chave do banco de dados não pôde ser guardada nos arquivos em que o programa guarda as chaves: %1")
                     .arg(ui::Configuracao::erroAoGuardar());
        AvisaMudancaDeChave(anterior, original, original, motivo);
        return;
    }
    AvisaMudancaDeChave(anterior, original, MudaDeChave(anterior, original, chave, motivo), motivo);
}

// The key of `chaves` the file `arquivo` is under, as `lida` judged it: its place in `chaves` (0 for a
// file without a password, which the first key is to be given). A damaged file, or one no key reads,
// raises as the opening of a file does.
int chaveJulgada(const dao::Database::FileKey &lida, const QString &arquivo)
{
    if (lida.outcome == dao::Database::FileKey::Damaged)
        throw dao::DaoError::make(dao::errDamagedDatabase, arquivo, lida.damage);
    if (lida.outcome == dao::Database::FileKey::Unencrypted && !lida.damage.isEmpty())
        throw dao::DaoError::make(dao::errDamagedDatabase, arquivo,
                                  n("o arquivo não é cifrado, como o programa grava o banco de dados, e ") +
                                      lida.damage);
    if (lida.outcome == dao::Database::FileKey::NoKey)
        throw dao::DaoError::make(QFileInfo(arquivo).size() % dao::Database::pageSize == 0 ? dao::errNotValidPassword
                                                                                           : dao::errNotADatabase,
                                  arquivo);
    return lida.outcome == dao::Database::FileKey::Unencrypted ? 0 : lida.key;
}

// Runs `passo`, which comes after adotaChave kept `adotada` and before anything else is done with it.
// Where the disk refuses a read in it, the settings are put back as they were (the files of the keys
// keep what they took) before the refusal goes on to the box that offers to try again, which says what
// stays done (the files of the keys written) and that nothing else was changed: the next try does it all
// anew.
template <typename Passo>
auto DesfazSeRecusado(const ui::Configuracao::ChaveAdotada &adotada, Passo passo) -> decltype(passo())
{
    try {
        return passo();
    } catch (...) {
        if (ui::recusaDoSistema(std::current_exception())) ui::Configuracao::desfaz(adotada);
        throw;
    }
}

// The text of what `adotada` kept, read before its box; see DesfazSeRecusado.
QString DescreveOuDesfaz(const ui::Configuracao::ChaveAdotada &adotada, OrigemDaChave origem)
{
    return DesfazSeRecusado(adotada, [&] { return DescreveChaveAdotada(adotada, origem); });
}

// The school's file was found under `chave`, a key the program holds, while the settings name no key
// of the school's own (they were carried from elsewhere or edited): that key is the school's again,
// kept in the settings and told, never the key the program ships with put in its place. Where the
// settings cannot keep it, it is the key of this run, and that is told.
void RetomaChaveDaEscola(const QString &chave)
{
    const ui::Configuracao::ChaveAdotada adotada = ui::Configuracao::adotaChave(chave);
    if (adotada.guardada) {
        AvisaChaveAdotada(DescreveOuDesfaz(adotada, OrigemDaChave::Anterior));
        return;
    }
    ui::Configuracao::defineSenhaBancoDestaExecucao(chave);
    MsgBox(n("O banco de dados da escola está gravado com uma chave que o programa guarda, mas que as configurações "
             "do programa, em:\n%1\nnão nomeiam, e ela não pôde ser guardada nelas: %2.\nO programa usa essa chave "
             "até ser fechado, sem senha mestre. Peça a quem cuida do computador que resolva isso.")
               .arg(QDir::toNativeSeparators(ui::Configuracao::arquivo()), ui::Configuracao::erroAoGuardar()),
           vbExclamation + vbOKOnly);
}

// Opens `arquivo` when it holds the school's tables; otherwise leaves the connection closed, the
// file untouched, and the caller treats it as a missing database. `senha` is the school's key; a
// file still under another key the program holds (a previous one, the one the program shipped with)
// is moved to it first. `peloMotor`, when given, is the place in the keys (senha, then
// senhasBancoAnteriores) of the one the engine itself opened the file with (chaveQueOMotorAbre).
bool abreBancoDaEscola(dao::Database &db, const QString &arquivo, const QString &senha, int peloMotor = -1)
{
    if (arquivo.isEmpty()) return false;
    // Before anything touches the file: a side file the engine must write and cannot would fail every
    // save, and what lies beside it and is not provably its own goes aside. That is judged by the
    // file's key: with none of the keys nothing of it can be told, and the opening then stops at the
    // password, everything left where it lies.
    RecusaArquivosLateraisInutilizaveis(arquivo);
    const QStringList chaves = QStringList{senha} + ui::Configuracao::senhasBancoAnteriores();
    const bool aoLado = dao::Database::hasSideFiles(arquivo);
    // The file's first page as the engine will read it (from the log beside it where the file's own
    // copy is not read by the key), read by the program itself, tells the key and whether the file is
    // the program's, before anything beside it is moved or the engine reads it. A damaged file is never
    // opened; a whole file that none of the keys reads is under another key: not even its log's index
    // is opened with a key that cannot be the file's. (A file without a password is the first key's to
    // be given, below.)
    dao::Database::FileKey lida;
    if (peloMotor >= 0 && peloMotor < chaves.size()) {
        lida.outcome = dao::Database::FileKey::Whole;
        lida.key = peloMotor;
    } else {
        lida = dao::Database::fileKey(arquivo, chaves);
    }
    int qual = chaveJulgada(lida, arquivo);
    if (aoLado && qual >= 0) {
        RecusaArquivosEstranhosEmUso(arquivo, chaves[qual]);
        const auto separados = dao::Database::setAsideSideFiles(arquivo, chaves[qual], ui::Relogio::agora());
        AvisaArquivosSeparados(separados);
        // A log put aside may have held the first page the key was judged by: the file alone is judged now.
        if (!separados.isEmpty()) qual = chaveJulgada(dao::Database::fileKey(arquivo, chaves), arquivo);
    }
    // A file the program itself last wrote (sealed at its close, or with its own log beside it: what
    // else lay there was put aside) is the engine's to keep whole; any other has its structure looked
    // at. One written anew below is looked at too.
    const bool doPrograma = lida.outcome == dao::Database::FileKey::Whole && qual == 0 &&
                            (dao::Database::hasLog(arquivo) ? aoLado : dao::Database::lastClosedHere(arquivo));
    QString motivo;
    QString chave = senha;
    if (lida.outcome == dao::Database::FileKey::Unencrypted) {
        chave = CifraArquivoSemSenha(arquivo, senha);
    } else if (qual > 0 && senha == ui::Configuracao::senhaBancoOriginal() && ui::Configuracao::semChavePropria()) {
        RetomaChaveDaEscola(chaves[qual]);
        chave = chaves[qual];
    } else if (qual > 0) {
        chave = MudaParaAChaveDaEscola(db, arquivo, chaves[qual], senha, motivo);
        AvisaMudancaDeChave(arquivo, chaves[qual], chave, motivo);
    }
    if (!schema::abreSeDaEscola(db, arquivo, chave, doPrograma)) return false;
    MudaAnteriorDaChaveDistribuida(arquivo, senha);
    return true;
}

// Before a box that leads to setting the school aside or to restoring a backup, the engine itself is
// given the school's file `arquivo` with every key of `chaves`: the place of the one with which it
// opens the file and the start's look (schema and structure) passes, with the log beside it only where
// that is the file's own under that key; -1 when none does. The program's own reading of the first page
// and of the log's origin goes ahead of the engine's, and a whole school is never set aside where the
// two would disagree. Nothing is written into the file or beside it; a read the disk refuses is raised
// as such (DaoError::readFailure), never taken for a file that does not open.
int chaveQueOMotorAbre(dao::Database &db, const QString &arquivo, const QStringList &chaves)
{
    for (int i = 0; i < chaves.size(); ++i) {
        if (chaves[i].isEmpty() || chaves.indexOf(chaves[i]) != i) continue;
        try {
            if (dao::Database::hasSideFiles(arquivo) && !dao::Database::unprovenSideFiles(arquivo, chaves[i]).isEmpty())
                continue;
            if (schema::escolaQueAbre(db, arquivo, chaves[i])) return i;
        } catch (const dao::DaoError &e) {
            if (db.isOpen()) db.close();
            if (e.refusedBySystem()) throw;
        }
    }
    return -1;
}

// The keys a start tries on the school's file: the school's, then every other key the program holds.
QStringList chavesDaPartida()
{
    return QStringList{ui::Configuracao::senhaBanco()} + ui::Configuracao::senhasBancoAnteriores();
}

// The school's file does not open with the key the program has for it: the settings are another
// school's (or were lost, and the key the program ships with is tried), or the file is damaged. Says
// so, and asks for the school's key in a box that hides it, again after a key that does not open
// the file. A key that opens it becomes the school's key: kept in the settings with every key they
// kept before (for this run alone when the key came from the environment, or when the settings cannot
// keep it, which is said). False when the user gives up. Nothing is written to the file or beside it
// here.
bool PedeChaveDoBanco(const QString &arquivo)
{
    // A key given for the run is the user's word that it is the school's: one that opens no file is
    // refused, and no other key is asked for in its place (Cancel would set a healthy school aside).
    if (!qEnvironmentVariableIsEmpty("KORVANDILE_DB_PASSWORD")) {
        MsgBox(n("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados dada na variável de "
                 "ambiente KORVANDILE_DB_PASSWORD: ou essa chave não é desta escola, ou o banco de dados está "
                 "danificado. Nada foi gravado no banco de dados.\n\nAbra o programa sem essa variável (ele usa então "
                 "a chave guardada nas suas configurações), ou com a chave desta escola nela.\n\nO programa será "
                 "fechado agora.")
                   .arg(QDir::toNativeSeparators(arquivo)),
               vbCritical + vbOKOnly);
        EncerraPrograma();
    }
    const QString configuracoes = QDir::toNativeSeparators(ui::Configuracao::arquivo());
    QString causa;
    // (A look the disk refused is raised: never said to be no settings file.)
    struct stat st {};
    if (!dao::Database::lookAt(ui::Configuracao::arquivo(), st, true))
        causa = n("com que o programa é distribuído: não há arquivo de configurações do programa, que guardaria a "
                  "chave desta escola, em:\n%1\nOu esse arquivo se perdeu (ou ficou no computador de onde a escola "
                  "veio), ou o banco de dados está danificado.")
                    .arg(configuracoes);
    else if (ui::Configuracao::senhaBancoDaEscola().isEmpty())
        causa = n("com que o programa é distribuído: as configurações do programa, em:\n%1\nnão guardam chave de "
                  "escola nenhuma. Ou essas configurações não são desta escola, ou o banco de dados está danificado.")
                    .arg(configuracoes);
    else
        causa = n("guardada nas configurações do programa, em:\n%1\nOu essas configurações não são desta escola (o "
                  "arquivo de configurações se perdeu, ou veio de outra escola ou de outro computador), ou o banco de "
                  "dados está danificado.")
                    .arg(configuracoes);
    const QString pedido = n("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados %2 Nada foi "
                             "gravado no banco de dados.\n\nSe você tem a chave do banco de dados desta escola, "
                             "digite-a abaixo. Sem ela, Cancelar leva a recuperar um backup da escola.")
                               .arg(QDir::toNativeSeparators(arquivo), causa);
    for (;;) {
        const QString chave = InputBoxOculta(pedido);
        if (chave.isEmpty()) return false;
        const dao::Database::FileKey lida = dao::Database::fileKey(arquivo, {chave});
        // A key that decrypts the first page is the file's; a file it shows damaged is not opened, and
        // the key is not kept.
        if (lida.outcome == dao::Database::FileKey::Damaged)
            throw dao::DaoError::make(dao::errDamagedDatabase, arquivo, lida.damage);
        if (lida.outcome != dao::Database::FileKey::Whole) {
            MsgBox(n("A chave digitada não abre o banco de dados da escola."), vbExclamation + vbOKOnly);
            continue;
        }
        // The typed key is the school's: kept with every key the settings kept before, and a master
        // password of its own where they name none (the built-in one opens no school that has a key of
        // its own).
        const ui::Configuracao::ChaveAdotada adotada = ui::Configuracao::adotaChave(chave);
        if (!adotada.guardada) {
            ui::Configuracao::defineSenhaBancoDestaExecucao(chave);
            MsgBox(n("A chave digitada abre o banco de dados, mas não pôde ser guardada nas configurações do "
                     "programa, em:\n%1\nMotivo: %2.\nAs configurações ficaram como estavam. O programa usa a chave "
                     "digitada até ser fechado, sem senha mestre, e a pedirá de novo no próximo início. Peça a quem "
                     "cuida do computador que resolva isso.")
                       .arg(configuracoes, ui::Configuracao::erroAoGuardar()),
                   vbExclamation + vbOKOnly);
            return true;
        }
        AvisaChaveAdotada(DescreveOuDesfaz(adotada, OrigemDaChave::Digitada));
        return true;
    }
}

// What came of opening the school's file.
enum class Abertura {
    Aberto,
    NaoDaEscola,   // a database without the school's tables
    SemChave,      // no key at hand opens it, and the user typed none
};

// abreBancoDaEscola with the key the settings give, or the one the user types when that does not open
// the file.
Abertura abreComAChaveDaEscola(dao::Database &db, const QString &arquivo)
{
    for (;;) {
        try {
            return abreBancoDaEscola(db, arquivo, ui::Configuracao::senhaBanco()) ? Abertura::Aberto
                                                                                  : Abertura::NaoDaEscola;
        } catch (const dao::DaoError &e) {
            if (e.number() != dao::errNotValidPassword) throw;
        }
        // Cancel in the key's box leads to setting the school aside: the engine is asked first.
        if (const int k = chaveQueOMotorAbre(db, arquivo, chavesDaPartida()); k >= 0)
            return abreBancoDaEscola(db, arquivo, ui::Configuracao::senhaBanco(), k) ? Abertura::Aberto
                                                                                     : Abertura::NaoDaEscola;
        if (!PedeChaveDoBanco(arquivo)) return Abertura::SemChave;
    }
}

struct RecordsetDaTabela {
    dao::Recordset Globais::*rs;
    const char *tabela;
    const char *indice;   // nullptr: none
};

// The order in which the recordsets have always been opened, with their default index.
const RecordsetDaTabela recordsets[] = {
    {&Globais::rspessoal, "pessoal", "Primarykey"},
    {&Globais::rsempresa, "empresa", "Primarykey"},
    {&Globais::rsturmas, "turmas", "Primarykey"},
    {&Globais::rsjaneiro, "janeiro", "Primarykey"},
    {&Globais::rsfevereiro, "fevereiro", "Primarykey"},
    {&Globais::rsmarco, "marco", "Primarykey"},
    {&Globais::rsabril, "abril", "Primarykey"},
    {&Globais::rsmaio, "maio", "Primarykey"},
    {&Globais::rsjunho, "junho", "Primarykey"},
    {&Globais::rsjulho, "julho", "Primarykey"},
    {&Globais::rsagosto, "agosto", "Primarykey"},
    {&Globais::rssetembro, "setembro", "Primarykey"},
    {&Globais::rsoutubro, "outubro", "Primarykey"},
    {&Globais::rsnovembro, "novembro", "Primarykey"},
    {&Globais::rsdezembro, "dezembro", "Primarykey"},
    {&Globais::rscursos, "cursos", "Primarykey"},
    {&Globais::rsdocumentos, "documentos", "Primarykey"},
    {&Globais::rsfinanceira, "financeira", nullptr},
    {&Globais::rsnotas, "notas", nullptr},
    {&Globais::rspagamentos, "pagamentos", "Secundarykey"},
    {&Globais::rssituacao, "situação", nullptr},
    {&Globais::rshistorico, "historico", "Primarykey"},
    {&Globais::rsmorto, "morto", "Primarykey"},
    {&Globais::rsboleto, "boleto", "Primarykey"},
    {&Globais::rscaixa, "caixa", nullptr},
    {&Globais::rsopusua, "opusua", nullptr},
    {&Globais::rsatempsempgt, "atemp_sempgt", nullptr},
};

void naoRecuperado()
{
    MsgBox(n("Não Recuperado o backup."), vbOKOnly);
    EncerraPrograma();
}

// The restore offered by the start: the backup window, with no school's file in place, and so no
// login asked for.
void faltaBanco()
{
    // Secrets a cut-short run kept (a key drawn or typed in its restore) are told before the restore is
    // offered again.
    AvisaSegredosNaoAvisados();
    MsgBox(n("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."),
           vbCritical + vbOKOnly);
    if (MsgBox(n("Recuperar backup"), vbYesNo) != vbYes) EncerraPrograma();
    if (GanchosAbreBanco::compactador()) GanchosAbreBanco::compactador()();
}

// The names beside the school's file that go with it when it is set aside: what the engine keeps next
// to it belongs to it.
const char *const ladosDoArquivo[] = {"", "-wal", "-shm", "-walid", "-journal"};

// Renames `de` and what lies beside it to `para`; false, with what was renamed put back, when the
// system refuses (errno kept). What lies there is looked at before anything is renamed: a look the
// system refused is raised (never taken for nothing there, which would part the file from its log).
bool renomeiaComOsLados(const QString &de, const QString &para)
{
    QStringList lados;
    for (const char *lado : ladosDoArquivo) {
        struct stat st {};
        if (dao::Database::lookAt(de + n(lado), st)) lados << n(lado);
    }
    QStringList feitos;
    for (const QString &lado : std::as_const(lados)) {
        const QString a = de + lado, b = para + lado;
        if (std::rename(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) != 0) {
            const int erro = errno;
            for (const QString &f : std::as_const(feitos))
                std::rename(QFile::encodeName(para + f).constData(), QFile::encodeName(de + f).constData());
            errno = erro;
            return false;
        }
        feitos << lado;
    }
    ui::sincronizaNoDisco(QFileInfo(de).absolutePath());
    return true;
}

// Sets the school's file `arquivo` aside as `aParte` (renomeiaComOsLados), whatever led there: never a
// file whose opening or read the system refuses now, which tells nothing of it (a refusal that made a
// healthy school look unusable): raised as that refusal, nothing renamed.
bool poeAParte(const QString &arquivo, const QString &aParte)
{
    (void)dao::Database::fileKey(arquivo, {});
    return renomeiaComOsLados(arquivo, aParte);
}

// A name of its own beside `arquivo` for a school's file the start cannot use, never one in use.
QString nomeAParte(const QString &arquivo)
{
    return ui::nomeLivre(arquivo + n(".inutilizavel-") + ui::Relogio::agora().toString(n("yyyyMMdd-HHmmss")));
}

// Why the school's file cannot be used when only its key is missing.
const char *const semChaveQueAbra =
    "nenhuma chave do banco de dados que o programa conhece o abre, e nenhuma foi digitada";

// The school's file `arquivo` cannot be used (`motivo`): says so, and offers the restore as for a
// missing file. The file is set aside under a name of its own in the program folder, never deleted, so
// that the restore puts the backup in its place with no school open; when no backup is brought back it
// takes its name again.
void recuperaNoLugarDe(const QString &arquivo, const QString &motivo)
{
    const QString aParte = nomeAParte(arquivo);
    AvisaSegredosNaoAvisados();
    QString texto = n("O banco de dados da escola, em:\n%1\nnão pode ser usado pelo programa: %2.\n\nSe você tem um "
                      "backup da escola, recupere-o: esse arquivo será guardado à parte, sem ser apagado, como:\n%3\nO "
                      "que foi gravado na escola depois desse backup fica só nesse arquivo: não o apague.")
                        .arg(QDir::toNativeSeparators(arquivo), motivo, QDir::toNativeSeparators(aParte));
    // Kept aside only for want of its key, it is the school whole: it comes back once the key is found.
    if (motivo == n(semChaveQueAbra))
        texto += n("\n\nQuando tiver a chave do banco de dados com que ele foi gravado, ele pode voltar a ser usado: "
                   "feche o programa, mova para outro lugar, sem apagá-lo, o banco de dados que estiver em %1, dê a "
                   "esse arquivo o nome %2 e abra o programa de novo; digite a chave quando ela for pedida.")
                     .arg(QDir::toNativeSeparators(arquivo), QFileInfo(arquivo).fileName());
    MsgBox(texto, vbCritical + vbOKOnly);
    if (MsgBox(n("Recuperar backup"), vbYesNo) != vbYes) EncerraPrograma();
    if (!poeAParte(arquivo, aParte)) {
        MsgBox(n("O banco de dados da escola, em:\n%1\nnão pôde ser guardado à parte: %2.\nNada foi alterado. O "
                 "programa será fechado agora.")
                   .arg(QDir::toNativeSeparators(arquivo), ui::motivoDoSistema(errno)),
               vbCritical + vbOKOnly);
        EncerraPrograma();
    }
    if (GanchosAbreBanco::compactador()) GanchosAbreBanco::compactador()();
    if (arquivoDaEscola().isEmpty()) {
        renomeiaComOsLados(aParte, arquivo);
        naoRecuperado();
    }
    feitoNaAbertura() << n("guardou à parte o banco de dados da escola, como %1, e pôs no lugar dele o backup "
                           "recuperado")
                             .arg(QDir::toNativeSeparators(aParte));
}

// Opens the school's file `arquivo`; "" once it is open, else why it cannot be used, in words. Errors
// that say nothing of the file itself (another program holding it, a file this user may not read)
// are raised to the caller.
QString abreOuDizPorQue(dao::Database &db, const QString &arquivo)
{
    // (A look the disk refused tells nothing of the file, and is raised: never a reason to set it aside.)
    struct stat st {};
    if (!dao::Database::lookAt(arquivo, st, true))
        return n("no lugar do arquivo há algo que não pôde ser lido, e não um arquivo comum");
    if (!S_ISREG(st.st_mode)) return n("no lugar do arquivo há %1, e não um arquivo comum").arg(ui::oQueE(st.st_mode));
    if (st.st_size == 0) return n("o arquivo está vazio (0 bytes)");
    try {
        switch (abreComAChaveDaEscola(db, arquivo)) {
        case Abertura::Aberto: return {};
        case Abertura::NaoDaEscola:
            return n("ele não é o banco de dados do programa (faltam nele as tabelas de uma escola)");
        case Abertura::SemChave: return n(semChaveQueAbra);
        }
    } catch (const dao::DaoError &e) {
        if (e.number() != dao::errNotADatabase && e.number() != dao::errDamagedDatabase) throw;
        // What the program's look found is said only once the engine itself does not open the file.
        if (const int k = chaveQueOMotorAbre(db, arquivo, chavesDaPartida()); k >= 0) {
            if (abreBancoDaEscola(db, arquivo, ui::Configuracao::senhaBanco(), k)) return {};
            return n("ele não é o banco de dados do programa (faltam nele as tabelas de uma escola)");
        }
        if (e.number() == dao::errDamagedDatabase && !e.damage().isEmpty())
            return n("ele está danificado ou foi modificado fora do programa (%1)").arg(e.damage());
    }
    return n("ele está danificado, ou não é um banco de dados do programa");
}

// The files of a school that the program keeps in its folder beside the school's file `arquivo` (the
// copy the last restore kept, a school's file the start set aside as unusable) which look like a
// database of the program (whole pages) and which no key at hand opens: under a key the settings no
// longer keep (settings carried whole from another computer replaced this installation's). Said at each
// start, naming each, with what to do, until it opens or is taken away.
void AvisaArquivosSemChave(const QString &arquivo)
{
    const QFileInfo escola(arquivo);
    QStringList candidatos{arquivo + n(".anterior")};
    const QDir pasta = escola.absoluteDir();
    // (A listing or a look the disk refused is raised: never taken for no file there.)
    const QString aParte = escola.fileName() + n(".inutilizavel-");
    QStringList nomes = ui::nomesNaPasta(pasta.path());
    nomes.sort(Qt::CaseInsensitive);
    for (const QString &f : std::as_const(nomes)) {
        bool lateral = false;
        for (const char *lado : ladosDoArquivo) lateral |= *lado && f.endsWith(n(lado));
        if (f.startsWith(aParte, Qt::CaseInsensitive) && !lateral) candidatos << pasta.filePath(f);
    }
    const QStringList chaves = ui::Configuracao::senhasBancoConhecidas();
    QStringList semChave;
    for (const QString &c : std::as_const(candidatos)) {
        struct stat st {};
        if (!dao::Database::lookAt(c, st) || !S_ISREG(st.st_mode) || st.st_size == 0 ||
            st.st_size % dao::Database::pageSize != 0)
            continue;
        if (dao::Database::fileKey(c, chaves).outcome == dao::Database::FileKey::NoKey)
            semChave << QDir::toNativeSeparators(c);
    }
    if (semChave.isEmpty()) return;
    const bool um = semChave.size() == 1;
    MsgBox(
        n(um ? "Na pasta do programa há um arquivo da escola que nenhuma chave do banco de dados guardada nas "
               "configurações do programa abre:\n%1\nEle foi gravado com uma chave que essas configurações não "
               "guardam (a de outro computador, ou uma que estava num arquivo de configurações que foi "
               "substituído), ou não é um banco de dados do programa."
             : "Na pasta do programa há arquivos da escola que nenhuma chave do banco de dados guardada nas "
               "configurações do programa abre:\n%1\nEles foram gravados com uma chave que essas configurações "
               "não guardam (a de outro computador, ou uma que estava num arquivo de configurações que foi "
               "substituído), ou não são bancos de dados do programa.")
                .arg(semChave.join(u'\n')) +
            n("\n\nSe você tem a chave com que %1, acrescente-a às configurações do programa, em:\n%2\nna "
              "seção [seguranca], numa linha senha_banco_anterior (ou senha_banco_anterior2, e assim por diante, "
              "se essa já existe). Um arquivo de que a escola não precisa mais pode ser movido para fora da pasta do "
              "programa; enquanto estiver nela, este aviso aparece a cada início.")
                .arg(n(um ? "ele foi gravado" : "eles foram gravados"),
                     QDir::toNativeSeparators(ui::Configuracao::arquivo())),
        vbExclamation + vbOKOnly);
}

// Opens the school's file, or, when there is none or it cannot be used, offers the restore of a backup
// in its place; the program ends when none is brought back. A read the system refuses is raised.
void abreOuRecupera(dao::Database &db)
{
    QString arquivo = arquivoDaEscola();
    if (arquivo.isEmpty()) {
        faltaBanco();
        arquivo = arquivoDaEscola();
        if (arquivo.isEmpty()) naoRecuperado();
        feitoNaAbertura() << n("pôs no lugar do banco de dados da escola o backup recuperado");
    }
    for (;;) {
        // A read the system refuses goes up to the start's own trap, which tells it and tries again.
        const QString motivo = abreOuDizPorQue(db, arquivo);
        if (motivo.isEmpty()) {
            AvisaArquivosSemChave(arquivo);
            return;
        }
        recuperaNoLugarDe(arquivo, motivo);
        arquivo = arquivoDaEscola();
    }
}

Variant ouPadrao(const dao::Recordset &rs, const char *campo, const char *padrao)
{
    const Variant v = rs.value(n(campo));
    return v.isNull() ? Variant(n(padrao)) : v;
}

void carregaSituacao()
{
    auto &rs = g.rssituacao;
    if (rs.recordCount() == 0) {
        g.notaaprovacao = n("5");
        g.notarecuperacao = n("3");
        g.notaminimarec = 5;
        g.textoaprovado = n("Aprovado");
        g.textorecuperacao = n("Recuperação");
        g.textoreprovado = n("Reprovado");
        g.arredondamedia = n("S");
        return;
    }
    rs.moveFirst();
    g.notaaprovacao = ouPadrao(rs, "nota1", "5");
    g.notarecuperacao = ouPadrao(rs, "nota2", "3");
    g.textoaprovado = ouPadrao(rs, "texto1", "Aprovado");
    g.textorecuperacao = ouPadrao(rs, "texto2", "Recuperação");
    g.textoreprovado = ouPadrao(rs, "texto3", "Reprovado");
    const Variant texto4 = rs.value(n("texto4"));
    g.arredondamedia = texto4.isNull() ? n("S") : texto4.toString().toUpper();
    // The minimum recovery grade is loaded with the others, decimals and all, so that what the grade
    // window computes with is what the grade rules window shows; an unset one is the usual 5.
    const QString notarec = rs.hasField(n("notarec")) ? rs.value(n("notarec")).toString() : QString();
    g.notaminimarec = notarec.trimmed().isEmpty() ? 5.0 : leNota(notarec);
    const QString a = g.arredondamedia.toUpper();
    if (a != n("S") && a != n("N")) g.arredondamedia = n("S");
}

// School type from the first row of the school record, and the identity: the record's, unless the
// installation's settings name it.
void carregaEmpresa()
{
    auto &rs = g.rsempresa;
    if (rs.recordCount() == 0) {
        g.tipoescola = n("Privado");
        g.razaosocial = g.nomefantasia = g.cnpjescola = g.inscestadual = Variant();
    } else {
        rs.moveFirst();
        g.tipoescola = rs.value(n("publico")).toBool() ? n("Público") : n("Privado");
        g.razaosocial = rs.value(n("razão_social"));
        g.nomefantasia = rs.value(n("fantasia"));
        g.cnpjescola = rs.value(n("cnpj"));
        g.inscestadual = rs.value(n("insc_estadual"));
    }
    CarregaIdentidadeEscola();
}

} // namespace

void TentaDeNovoOuSai(const QString &porque, int erro, const QString &arquivo)
{
    // What the opening did before the refusal stays done: said, where it did anything.
    const QStringList feito = oQueAAberturaFez();
    const QString alterado =
        feito.isEmpty() ? n(", e nada foi alterado: nenhum arquivo foi mudado de lugar nem gravado.")
                        : n(". Antes disso, o programa:\n- %1.\nIsso continua feito, e nada mais foi alterado.")
                              .arg(feito.join(n(";\n- ")));
    QString depois = n("\n\nO sistema não deixou ler o que o programa precisa para abrir a escola") + alterado +
                     n(" Verifique o disco (ou peça a quem cuida do computador que o verifique) e tente de novo.");
    if (ui::discoCheio(erro)) {
        const QFileInfo refusado(arquivo.isEmpty() ? arquivoDaEscola() : arquivo);
        const QString pasta = refusado.absolutePath();
        // What the engine makes beside the school's file as it opens it: the log's index (32 KB), and the
        // log's header with its first pages.
        const qint64 precisa = 32 * 1024 + 2 * dao::Database::pageSize;
        depois = n("\n\nDisco cheio: não há espaço no disco da pasta %1 para o arquivo %2, que o programa grava ao "
                   "abrir a escola")
                     .arg(QDir::toNativeSeparators(pasta), refusado.fileName()) +
                 alterado +
                 n(" Libere pelo menos %1 KB nesse disco e tente de novo.")
                     .arg(QString::number(ui::kbNoDisco(pasta, precisa)));
    }
    if (MsgBox(porque + depois, vbTentarDeNovoSair + vbCritical) != vbRetry) EncerraPrograma();
}

void RecuperaBancoDanificado(const dao::DaoError &e)
{
    auto &db = dao::Database::instance();
    const QString arquivo = db.isOpen() ? db.path() : arquivoDaEscola();
    if (db.isOpen()) db.close();   // an open save is rolled back, and nothing of it reaches the file
    if (!arquivo.isEmpty()) {
        const QString porque = e.damage().isEmpty() ? e.description() : e.damage();
        recuperaNoLugarDe(arquivo, n("ele está danificado ou foi modificado fora do programa (%1)").arg(porque));
    }
    EncerraPrograma();
}

void AtualizaEstatisticas(bool espera)
{
    auto &db = dao::Database::instance();
    try {
        // Inside a save, the statistics' own short save would wait for it.
        if (!db.isOpen() || db.transactionLevel() > 0) return;
        db.refreshStatistics({n("pessoal"), n("pagamentos")}, espera);
    } catch (const dao::DaoError &) {
        // The plans stay as they were.
    }
}

void CarregaIdentidadeEscola()
{
    auto copia = [](Variant &destino, const QString &valor) {
        if (!valor.trimmed().isEmpty()) destino = valor;
    };
    copia(g.razaosocial, ui::Configuracao::razaoSocial());
    copia(g.nomefantasia, ui::Configuracao::nomeFantasia());
    copia(g.cnpjescola, ui::Configuracao::cnpj());
    copia(g.inscestadual, ui::Configuracao::inscEstadual());
}

std::function<void(bool, bool, bool)> &GanchosAbreBanco::menus()
{
    static std::function<void(bool, bool, bool)> f;
    return f;
}

std::function<void()> &GanchosAbreBanco::compactador()
{
    static std::function<void()> f;
    return f;
}

void AvisaArquivosSeparados(const QList<dao::Database::SideFile> &separados)
{
    // By kind of what was found: a link, a log not provably the file's own, the replaced file's own log,
    // a log an earlier version recorded.
    static const char *const textos[] = {
        "Havia um link simbólico no lugar de %1, ao lado do banco de dados. Ele não foi seguido e foi renomeado "
        "para:\n%2",
        "Havia ao lado do banco de dados um registro de gravações (%1) que não se pode confirmar como sendo deste "
        "banco de dados. Ele não foi aplicado ao banco de dados e foi guardado como:\n%2",
        "O registro de gravações (%1) do banco de dados substituído não pôde ser aplicado a ele e foi guardado "
        "como:\n%2",
        "Havia ao lado do banco de dados um registro de gravações (%1) deixado por uma versão anterior do programa, "
        "que o anotava de um modo que não permite confirmar que ele seja deste banco de dados. Ele guarda gravações "
        "que o programa deu como feitas e que não estão no banco de dados. Ele não foi aplicado ao banco de dados e "
        "foi guardado como:\n%2\nNão apague esse arquivo: quem cuida do computador pode precisar dele para "
        "recuperar essas gravações.",
    };
    QStringList partes;
    for (const auto &s : separados) {
        partes << n(textos[s.kind]).arg(s.found, QDir::toNativeSeparators(s.keptAs));
        feitoNaAbertura() << n("guardou %1, que estava ao lado do banco de dados, como %2")
                                 .arg(s.found, QDir::toNativeSeparators(s.keptAs));
    }
    if (!partes.isEmpty()) MsgBox(partes.join(n("\n\n")), vbExclamation + vbOKOnly);
}

void RecusaArquivosLateraisInutilizaveis(const QString &arquivo)
{
    const auto inutilizaveis = dao::Database::unusableSideFiles(arquivo);
    if (inutilizaveis.isEmpty()) return;
    // By kind: a folder in the side file's place, a file this user may not write.
    static const char *const textos[] = {
        "Há uma pasta chamada %1 ao lado do banco de dados, em:\n%2\nO programa guarda nesse lugar um arquivo "
        "seu enquanto trabalha e, com a pasta ali, nenhuma gravação poderia ser feita. Mova ou renomeie essa pasta "
        "e abra o programa de novo.",
        "O arquivo %1, ao lado do banco de dados, em:\n%2\nnão pode ser gravado por este usuário do computador (é "
        "de outro usuário ou está protegido contra gravação) e, sem ele, nenhuma gravação poderia ser feita. Peça a "
        "quem cuida do computador que dê a este usuário o direito de gravar esse arquivo e abra o programa de novo.",
    };
    const QString pasta = QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath());
    QStringList partes;
    for (const auto &a : inutilizaveis) partes << n(textos[a.kind]).arg(a.name, pasta);
    partes << n("O programa será fechado agora. Nada foi alterado no banco de dados.");
    MsgBox(partes.join(n("\n\n")), vbCritical + vbOKOnly);
    EncerraPrograma();
}

void RecusaArquivosEstranhosEmUso(const QString &arquivo, const QString &senha)
{
    if (!dao::Database::openElsewhere(arquivo)) return;
    const auto estranhos = dao::Database::unprovenSideFiles(arquivo, senha);
    if (estranhos.isEmpty()) return;
    QStringList nomes;
    for (const auto &e : estranhos) nomes << e.found;
    MsgBox(n("Outro programa está com o banco de dados aberto e, ao lado dele, em:\n%1\nhá o que não se pode "
             "confirmar como sendo deste banco de dados:\n%2\nEnquanto o outro programa estiver com o banco de dados "
             "aberto, nada disso pode ser posto de lado, e o que ali está poderia entrar no banco de dados. Feche o "
             "outro programa e abra este programa de novo.\n\nO programa será fechado agora. Nada foi alterado no "
             "banco de dados.")
               .arg(QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath()), nomes.join(u'\n')),
           vbCritical + vbOKOnly);
    EncerraPrograma();
}

QString CifraArquivoSemSenha(const QString &arquivo, const QString &senha)
{
    if (!dao::Database::isPlainDatabase(arquivo)) return senha;
    // Never under the key the program ships with, which anyone with the source reads: an installation
    // without a key of its own gets one first.
    ui::Configuracao::ChaveAdotada adotada;
    adotada.guardada = true;
    adotada.chave = senha;
    if (senha == ui::Configuracao::senhaBancoOriginal()) {
        adotada = ui::Configuracao::adotaChave(senha);
        if (!adotada.guardada) {
            MsgBox(n("O banco de dados da escola, em:\n%1\nnão é cifrado, e esta instalação não tem chave do banco de "
                     "dados própria para cifrá-lo: a chave sorteada para ela não pôde ser guardada nas configurações "
                     "do programa, em:\n%2\nMotivo: %3.\n\nO programa será fechado agora. Nada foi alterado.")
                       .arg(QDir::toNativeSeparators(arquivo), QDir::toNativeSeparators(ui::Configuracao::arquivo()),
                            ui::Configuracao::erroAoGuardar()),
                   vbCritical + vbOKOnly);
            EncerraPrograma();
        }
    }
    QString porque, aviso;
    bool cifrado = false;
    int pastaNaoConfirmada = 0;
    try {
        // A read the system refused is no reason the file cannot be encrypted: told, and tried again.
        DesfazSeRecusado(adotada, [&] {
            // What the box after it says is read before the file is written: a refusal then changes nothing.
            if (adotada.sorteouChave)
                aviso = n("O banco de dados da escola, em:\n%1\nnão era cifrado, e agora é. ")
                            .arg(QDir::toNativeSeparators(arquivo)) +
                        DescreveChaveAdotada(adotada, OrigemDaChave::Digitada);
            // The key is kept where no edit of the settings reaches it before the file goes under it.
            if (!ui::Configuracao::guardaChaves({adotada.chave}))
                porque = n("a chave não pôde ser guardada nos arquivos em que o programa guarda as chaves: %1")
                             .arg(ui::Configuracao::erroAoGuardar());
            else
                cifrado = dao::Database::rewriteUnderKey(QFileInfo(arquivo).absoluteFilePath(), QString(),
                                                         adotada.chave, &porque, &pastaNaoConfirmada);
        });
    } catch (const dao::DaoError &e) {
        if (e.refusedBySystem()) throw;
        porque = e.description();
    }
    if (!cifrado && !pastaNaoConfirmada) {
        // The school stays as it was, unencrypted, and is not used so: said with the reason.
        ui::Configuracao::desfaz(adotada);
        MsgBox(n("O banco de dados da escola, em:\n%1\nnão é cifrado, e não pôde ser gravado cifrado com a chave do "
                 "banco de dados da escola: %2.\n\nO programa será fechado agora. Nada foi alterado no banco de dados.")
                   .arg(QDir::toNativeSeparators(arquivo), porque),
               vbCritical + vbOKOnly);
        EncerraPrograma();
        return senha;
    }
    notaSobAChaveDaEscola(arquivo);
    // A file whose folder the disk did not confirm is under the key all the same (a power cut may yet take
    // it back): it is used so, and that is said.
    if (pastaNaoConfirmada) {
        if (aviso.isEmpty())
            aviso = n("O banco de dados da escola, em:\n%1\nnão era cifrado, e agora é, com a chave do banco de dados "
                      "da escola.")
                        .arg(QDir::toNativeSeparators(arquivo));
        aviso += n("\n\nMas: %1.").arg(porque);
    }
    AvisaChaveAdotada(aviso);
    return adotada.chave;
}

namespace {

// A file in the place of one of the program's own files of the keys that holds what the program never
// writes there (`porque` says which, and where) may hold keys of the installation's. Where the other file
// of the keys holds keys, it is kept beside itself under a name of its own, the keys are written anew in
// its place, and the box says where it lies now; true then, and the start goes on. Otherwise the box says
// what it is and to keep it, and the program ends with nothing moved or written.
bool SeparaArquivoEstranhoDasChaves(const QString &porque)
{
    using Impedimento = ui::Configuracao::Impedimento;
    const QString oQueE = porque[0].toUpper() + porque.mid(1);
    const ui::Configuracao::ArquivoDasChavesSeparado separado = ui::Configuracao::separaArquivoEstranhoDasChaves();
    if (separado.guardadoComo.isEmpty()) {
        // Another instance may have set it aside meanwhile: then there is nothing to say of it.
        Impedimento agora = Impedimento::Nenhum;
        ui::Configuracao::erroDeLeitura(&agora);
        if (agora != Impedimento::ArquivoEstranho) return true;
        MsgBox(n("%1.\n\nNesse lugar o programa guarda as chaves do banco de dados que esta instalação já teve (as "
                 "que abrem a escola, a cópia que uma recuperação guardou e os backups feitos aqui), e esse arquivo "
                 "guarda, ou pode guardar, algumas delas: não o apague. Peça a quem cuida do computador que veja o que "
                 "há com ele, sem apagá-lo (o programa grava nele uma primeira linha korvandile-chaves 1 e, depois "
                 "dela, uma chave por linha), e abra o programa de novo.\n\nO programa será fechado agora. Nada foi "
                 "alterado.")
                   .arg(oQueE),
               vbCritical + vbOKOnly);
        EncerraPrograma();
        return false;
    }
    const QString chavesDe = QDir::toNativeSeparators(separado.chavesDe);
    MsgBox(n("%1. Ele pode guardar chaves do banco de dados desta instalação, e foi guardado, sem ser apagado, como:"
             "\n%2\nNão apague esse arquivo.\n\n")
                   .arg(oQueE, QDir::toNativeSeparators(separado.guardadoComo)) +
               (separado.regravado ? n("As chaves do banco de dados que o programa guarda também em:\n%1\nforam "
                                       "gravadas de novo no lugar dele.")
                                         .arg(chavesDe)
                                   : n("As chaves do banco de dados continuam guardadas em:\n%1\nmas não puderam ser "
                                       "gravadas de novo no lugar dele: %2. O programa tenta de novo a cada início.")
                                         .arg(chavesDe, ui::Configuracao::erroAoGuardar())),
           vbExclamation + vbOKOnly);
    return true;
}

// Settings that cannot be read may hold the school's key: nothing is drawn or written over them, and
// the program does not go on as if there were none. The box says what lies where, and what to do about
// it. (A file of the keys that holds what the program never writes there is told in words of its own; a
// read the disk refused raises LeituraRecusada, told as the disk's error and tried again.)
void RecusaConfiguracoesIlegiveis()
{
    using Impedimento = ui::Configuracao::Impedimento;
    Impedimento impedimento = Impedimento::Nenhum;
    QString porque = ui::Configuracao::erroDeLeitura(&impedimento);
    // A file of the keys set aside leaves the rest to be looked at again.
    while (impedimento == Impedimento::ArquivoEstranho && SeparaArquivoEstranhoDasChaves(porque))
        porque = ui::Configuracao::erroDeLeitura(&impedimento);
    if (porque.isEmpty()) return;
    QString oQueFazer;
    switch (impedimento) {
    case Impedimento::SemPermissao:
        oQueFazer = n("Peça a quem cuida do computador que dê a este usuário o direito de ler esse arquivo (um arquivo "
                      "gravado por outro usuário, ou pelo programa aberto com sudo, fica assim) e abra o programa de "
                      "novo.");
        break;
    case Impedimento::OutraCoisaNoLugar:
        oQueFazer = n("Peça a quem cuida do computador que mova o que está nesse lugar para outro, sem apagar nada (o "
                      "arquivo de configurações desta escola pode estar lá dentro), e que ponha ali o arquivo de "
                      "configurações desta escola, se houver uma cópia dele. Então abra o programa de novo.");
        break;
    case Impedimento::ArquivoNoLugarDaPasta:
        oQueFazer =
            n("Peça a quem cuida do computador que mova esse arquivo para outro lugar, sem apagá-lo (se ele for "
              "o arquivo de configurações desta escola, que o ponha na pasta que deve haver ali, com o nome "
              "korvandile.conf). Então abra o programa de novo.");
        break;
    case Impedimento::LinkSemDestino:
        oQueFazer = n("Se o link leva a um disco que não está ligado ao computador, ligue-o. Se não, peça a quem cuida "
                      "do computador que ponha no lugar do link o que ele deveria mostrar (o arquivo de configurações "
                      "desta escola, ou a pasta dele), ou que o remova, se não houver nada a pôr. Então abra o "
                      "programa de novo.");
        break;
    case Impedimento::Nenhum:
    case Impedimento::Sistema:
    case Impedimento::ArquivoEstranho:
        oQueFazer =
            n("Peça a quem cuida do computador que veja o que há com esse arquivo e com o disco em que ele está, "
              "e abra o programa de novo.");
        break;
    }
    MsgBox(n("As configurações do programa não puderam ser lidas: %1.\n\nElas guardam a chave do banco de dados da "
             "escola e a senha mestre, e sem elas o programa não abre a escola. %2\n\nO programa será fechado agora. "
             "Nada foi alterado.")
               .arg(porque, oQueFazer),
           vbCritical + vbOKOnly);
    EncerraPrograma();
}

// Every key the settings hold is kept in the program's own files of the keys as well, where no edit of
// the settings reaches it (keys from before those files, or a line a clerk typed). A keep that fails (a
// full disk) is told, and the start goes on: the settings hold those keys still, and the next start tries
// again. (A read the disk refuses raises LeituraRecusada, told as the disk's error.)
void GuardaChavesDasConfiguracoes()
{
    if (ui::Configuracao::guardaChavesDasConfiguracoes()) return;
    MsgBox(n("As chaves do banco de dados guardadas nas configurações do programa, em:\n%1\nnão puderam ser "
             "guardadas também nos arquivos em que o programa guarda as chaves: %2.\n\nAs configurações continuam "
             "guardando essas chaves, e o programa tenta guardá-las de novo a cada início. Peça a quem cuida do "
             "computador que resolva isso.")
               .arg(QDir::toNativeSeparators(ui::Configuracao::arquivo()), ui::Configuracao::erroAoGuardar()),
           vbExclamation + vbOKOnly);
}

// A school with a key of its own never runs with the built-in master password: where the settings name
// none, one is drawn, kept and told. (Where they cannot keep it, the school runs with none.)
void GaranteSenhaMestre()
{
    if (ui::Configuracao::senhaBanco() == ui::Configuracao::senhaBancoOriginal() || ui::Configuracao::temSenhaMestre() ||
        !qEnvironmentVariableIsEmpty("KORVANDILE_MASTER_PASSWORD"))
        return;
    const ui::Configuracao::ChaveAdotada adotada = ui::Configuracao::adotaChave(ui::Configuracao::senhaBanco());
    AvisaChaveAdotada(DescreveOuDesfaz(adotada, OrigemDaChave::Digitada));
}

} // namespace

namespace {

// What every opening of the school reloads once its file is open: the schema brought up to date (once a
// run), every table recordset of `g` opened again with its default index, the fixed values, the school's
// identity and type, the menus, the grading settings.
void recarrega(dao::Database &db)
{
    g.wspadrao = &db;
    g.dbescola = &db;
    g.dbconsulta = &db;

    if (!schema::esquemaAtual()) {
        // Nothing may hold a table while its layout changes.
        for (const auto &r : recordsets) (g.*(r.rs)).close();
        schema::atualizaEsquema();
        // Without statistics the planner may take a year's index for a look-up by number and year;
        // taking them reads every index, which the start does not wait for.
        AtualizaEstatisticas(false);
    }
    for (const auto &r : recordsets) g.*(r.rs) = db.openTable(n(r.tabela));

    g.avisotroca = n("N");
    for (const auto &r : recordsets)
        if (r.indice) (g.*(r.rs)).setIndex(n(r.indice));
    const QString hojeCurto = QLocale::system().toString(ui::Relogio::hoje(), QLocale::ShortFormat);
    g.ano4digitos = hojeCurto.length() == 10;
    g.titulosistema = n("KORVANDILE / 2017");
    g.versaosistema = g.titulosistema.toString() + n("    -     14/01/11");
    g.ajustecontagem = 0;

    // The identity must be in place before the main window first loads, from the hook below.
    carregaEmpresa();
    if (GanchosAbreBanco::menus())
        GanchosAbreBanco::menus()(g.rspessoal.hasMoreRowsThan(g.ajustecontagem), g.rsturmas.hasMoreRowsThan(1),
                                  g.rscursos.hasRows());
    carregaSituacao();
}

}   // namespace

void AbreBanco()
{
    auto &db = dao::Database::instance();
    if (!schema::reabreBanco()) schema::reabreBanco() = AbreBanco;

    // Once the connection is open on the file, the file carries the password: no need to look. A listing
    // of the program folder the system refused (the file spelt another way) is told and looked at again,
    // the connection kept: it says nothing of whether the file is still the one open.
    bool aberto = false;
    TentaAteIr(
        [&db, &aberto] {
            const QString arquivo = arquivoBanco();
            aberto = db.isOpen() && !arquivo.isEmpty() && QFileInfo(db.path()) == QFileInfo(arquivo);
            // Files that a copy or an older version left readable by everyone are closed first.
            if (!aberto) ui::Configuracao::protegeArquivos();
        },
        [] {});

    g.simbolomoeda = n("R$ ");
    g.arquivoajuda = QDir(ui::Configuracao::pastaPrograma()).filePath(QStringLiteral("korvand.hlp"));
    g.cancelado = n("NÃO");

    // One connection for the whole run: later calls keep it, so a caller's open transaction and
    // its pending writes stay exactly as they were.
    if (aberto) {
        // The master password is read again at each opening: an edit of the settings needs no restart.
        g.senhamestre = ui::Configuracao::senhaMestre();
        recarrega(db);
        return;
    }
    // The seal of the school's file the program last closed lies beside the installation's settings.
    dao::Database::keepSealIn(QFileInfo(ui::Configuracao::arquivo()).absolutePath() + n("/korvandile.selo"));
    // Whatever read the system refuses on the way (the settings', the school's file's, its log's, the
    // engine's own) is told as such and tried again from the start, the connection closed: nothing
    // read before it is taken for what it was.
    TentaAteIr(
        [&db] {
            if (db.isOpen()) db.close();
            comecaAAbertura();
            RecusaConfiguracoesIlegiveis();
            ui::Configuracao::limpaSobras();
            // Every key the settings hold is kept where no edit of them reaches it (told when it
            // cannot be, before any file moves under a key).
            GuardaChavesDasConfiguracoes();
            abreOuRecupera(db);
            schema::esqueceEsquemaAtual();
            GaranteSenhaMestre();
            AvisaSegredosNaoAvisados();
            // Read once the file is open: the opening may have kept the school's secrets in the settings.
            g.senhamestre = ui::Configuracao::senhaMestre();
            recarrega(db);
        },
        [&db] {
            if (db.isOpen()) db.close();
        });
}

void TentaAteIr(const std::function<void()> &passo, const std::function<void()> &desfaz)
{
    for (;;) {
        std::optional<ui::RecusaDoSistema> recusa;
        try {
            passo();
            return;
        } catch (...) {
            recusa = ui::recusaDoSistema(std::current_exception());
            if (!recusa) throw;
        }
        desfaz();
        TentaDeNovoOuSai(recusa->porque, recusa->erro, recusa->arquivo);
    }
}
