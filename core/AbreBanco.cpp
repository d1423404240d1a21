#include "core/AbreBanco.h"

#include "platform/dao/Database.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "schema/BancoDaEscola.h"
#include "schema/Esquema.h"
#include "core/Globais.h"
#include "core/LeNota.h"
#include "platform/Texto.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The database file of the program folder, found without regard to letter case; "" when missing
// or empty: an empty file holds no database, and opening it would start writing one into it.
QString arquivoBanco()
{
    const QString arquivo = ui::achaSemCaixa(ui::Configuracao::pastaPrograma(), QStringLiteral("escola.mdb"));
    return !arquivo.isEmpty() && QFileInfo(arquivo).size() > 0 ? arquivo : QString();
}

// Writes `arquivo` anew under `nova` in place of its copy under `antiga`: the key it is under
// afterwards. A move whose folder the disk did not confirm has put the copy in place all the same (a
// power cut may still take it back): it is under the new key, and `motivo` says so.
QString MudaDeChave(const QString &arquivo, const QString &antiga, const QString &nova, QString &motivo)
{
    if (dao::Database::rewriteUnderKey(arquivo, antiga, nova, &motivo)) return nova;
    return dao::Database::fileKey(arquivo, {nova, antiga}).key == 0 ? nova : antiga;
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
    if (!schema::abreSeDaEscola(db, arquivo, antiga)) return antiga;
    const bool assentado = db.checkpoint();
    db.close();
    if (!assentado || dao::Database::hasSideFiles(arquivo)) {
        motivo = n("as gravações guardadas ao lado do banco de dados não puderam ser passadas para ele");
        return antiga;
    }
    return MudaDeChave(arquivo, antiga, nova, motivo);
}

// Says what kept a file of the school from moving from the key `antiga` it had before (`motivo`), at
// each start until it is done; `sob` is the key it is under now. Moved all the same (the disk not
// confirming it), it is said so: a power cut may take it back, and the next start moves it again.
void AvisaChaveNaoMudou(const QString &arquivo, const QString &antiga, const QString &sob, const QString &motivo)
{
    if (motivo.isEmpty()) return;
    if (sob != antiga) {
        MsgBox(n("O arquivo da escola em:\n%1\nfoi passado para a chave desta escola, mas: %2.")
                   .arg(QDir::toNativeSeparators(arquivo), motivo),
               vbExclamation + vbOKOnly);
        return;
    }
    const QString qual = antiga == ui::Configuracao::senhaBancoOriginal()
                             ? n("com que o programa é distribuído, a mesma em todas as instalações")
                             : n("anterior desta escola");
    MsgBox(n("O arquivo da escola em:\n%1\nainda está gravado com a chave %2, e não pôde ser passado para a chave "
             "desta escola, guardada em:\n%3\nMotivo: %4.\n\nO programa continua a usá-lo como está, e tentará de "
             "novo ao ser aberto da próxima vez; até que consiga, este aviso aparece a cada início.")
               .arg(QDir::toNativeSeparators(arquivo), qual, QDir::toNativeSeparators(ui::Configuracao::arquivo()),
                    motivo),
           vbExclamation + vbOKOnly);
}

// The copy of the school's data that the last restore replaced (escola.mdb.anterior) is a whole school
// as well: under a key the school had before, it moves to the school's own (the first of `chaves`)
// with the file, and is told like it when it cannot.
void MudaAnteriorParaAChaveDaEscola(const QString &arquivo, const QStringList &chaves)
{
    const QString anterior = arquivo + QStringLiteral(".anterior");
    if (chaves.size() < 2 || !QFileInfo(anterior).isFile()) return;
    const int qual = dao::Database::fileKey(anterior, chaves).key;
    if (qual <= 0) return;
    QString motivo;
    AvisaChaveNaoMudou(anterior, chaves[qual], MudaDeChave(anterior, chaves[qual], chaves[0], motivo), motivo);
}

// Opens `arquivo` when it holds the school's tables; otherwise leaves the connection closed, the
// file untouched, and the caller treats it as a missing database. `senha` is the school's key; a
// file still under another key the settings name (a previous one, the one the program shipped with)
// is moved to it first.
bool abreBancoDaEscola(dao::Database &db, const QString &arquivo, const QString &senha)
{
    if (arquivo.isEmpty()) return false;
    // Before anything touches the file: a side file the engine must write and cannot would fail every
    // save, and what lies beside it and is not provably its own goes aside. That is judged by the
    // file's key: with none of the keys nothing of it can be told, and the opening then stops at the
    // password, everything left where it lies.
    RecusaArquivosLateraisInutilizaveis(arquivo);
    const QStringList chaves = QStringList{senha} + ui::Configuracao::senhasBancoAnteriores();
    const bool aoLado = dao::Database::hasSideFiles(arquivo);
    // (A file without a password is the first key's to be given, below.)
    const auto lida = [&] {
        const auto chave = dao::Database::fileKey(arquivo, chaves);
        return chave.outcome == dao::Database::FileKey::Unencrypted ? 0 : chave.key;
    };
    const int qual = aoLado || chaves.size() > 1 ? lida() : 0;
    // A whole file that none of the keys reads is under another key (or damaged): not even its log's
    // index is opened with a key that cannot be the file's.
    if (qual < 0 && QFileInfo(arquivo).size() % dao::Database::pageSize == 0)
        throw dao::DaoError::make(dao::errNotValidPassword, arquivo);
    if (aoLado && qual >= 0) {
        RecusaArquivosEstranhosEmUso(arquivo, chaves[qual]);
        AvisaArquivosSeparados(dao::Database::setAsideSideFiles(arquivo, chaves[qual], ui::Relogio::agora()));
    }
    ProtegeBanco(senha);
    QString motivo;
    const QString chave = qual > 0 ? MudaParaAChaveDaEscola(db, arquivo, chaves[qual], senha, motivo) : senha;
    if (qual > 0) AvisaChaveNaoMudou(arquivo, chaves[qual], chave, motivo);
    if (!schema::abreSeDaEscola(db, arquivo, chave)) return false;
    MudaAnteriorParaAChaveDaEscola(arquivo, chaves);
    return true;
}

// The school's file does not open with the key the program has for it: the settings are another
// school's (or were lost, and the key the program ships with is tried), or the file is damaged. Says
// so, and asks for the school's key in a box that hides it, again after a key that does not open
// the file. A key that opens it becomes the school's key: kept in the settings (for this run alone
// when the key came from the environment, or when the settings cannot keep it, which is said). False
// when the user gives up. Nothing is written to the file or beside it here.
bool PedeChaveDoBanco(const QString &arquivo)
{
    const bool doAmbiente = !qEnvironmentVariableIsEmpty("KORVANDILE_DB_PASSWORD");
    const QString causa =
        doAmbiente ? n("dada na variável de ambiente KORVANDILE_DB_PASSWORD. Ou essa chave não é desta escola, ou o "
                       "banco de dados está danificado.")
                   : n("guardada nas configurações do programa, em:\n%1\nOu essas configurações não são desta escola "
                       "(o arquivo de configurações se perdeu, ou veio de outra escola ou de outro computador), ou o "
                       "banco de dados está danificado.")
                         .arg(QDir::toNativeSeparators(ui::Configuracao::arquivo()));
    const QString pedido = n("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados %2 Nada foi "
                             "gravado no banco de dados.\n\nSe você tem a chave do banco de dados desta escola, "
                             "digite-a abaixo. Cancelar fecha o programa.")
                               .arg(QDir::toNativeSeparators(arquivo), causa);
    for (;;) {
        const QString chave = InputBoxOculta(pedido);
        if (chave.isEmpty()) return false;
        if (dao::Database::fileKey(arquivo, {chave}).key == 0) {
            // Settings that keep the school's key keep a master password of its own with it (lost
            // settings have none): the built-in one opens no school that has a key of its own.
            bool sorteouMestre = false;
            if (doAmbiente) {
                ui::Configuracao::defineSenhaBancoDestaExecucao(chave);
            } else if (ui::Configuracao::guardaChaveDaEscola(chave, &sorteouMestre).isEmpty()) {
                ui::Configuracao::defineSenhaBancoDestaExecucao(chave);
                MsgBox(
                    n("A chave digitada abre o banco de dados, mas não pôde ser guardada nas configurações do "
                      "programa, em:\n%1\nMotivo: %2.\nO programa a usa até ser fechado, e a "
                      "pedirá de novo no próximo início. Peça a quem cuida do computador que resolva isso.")
                        .arg(QDir::toNativeSeparators(ui::Configuracao::arquivo()), ui::Configuracao::erroAoGuardar()),
                    vbExclamation + vbOKOnly);
            } else if (sorteouMestre) {
                MsgBox(n("A chave digitada foi guardada nas configurações do programa, e, como elas não tinham "
                         "senha mestre, o programa sorteou uma para esta escola.\n\n") +
                           ui::Configuracao::ondeEstaoOsSegredos(),
                       vbInformation + vbOKOnly);
            }
            return true;
        }
        MsgBox(n("A chave digitada não abre o banco de dados da escola."), vbExclamation + vbOKOnly);
    }
}

// abreBancoDaEscola with the key the settings give, or the one the user types when that does not open
// the file; the program ends when the user gives up.
bool abreComAChaveDaEscola(dao::Database &db, const QString &arquivo)
{
    for (;;) {
        try {
            return abreBancoDaEscola(db, arquivo, ui::Configuracao::senhaBanco());
        } catch (const dao::DaoError &e) {
            if (e.number() != dao::errNotValidPassword) throw;
        }
        if (!PedeChaveDoBanco(arquivo)) {
            EncerraPrograma();
            return false;
        }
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

void faltaBanco()
{
    MsgBox(n("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."),
           vbCritical + vbOKOnly);
    if (MsgBox(n("Recuperar backup"), vbYesNo) != vbYes) EncerraPrograma();
    if (GanchosAbreBanco::compactador()) GanchosAbreBanco::compactador()();
}

void naoRecuperado()
{
    MsgBox(n("Não Recuperado o backup."), vbOKOnly);
    EncerraPrograma();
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
    for (const auto &s : separados) partes << n(textos[s.kind]).arg(s.found, QDir::toNativeSeparators(s.keptAs));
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

void ProtegeBanco(const QString &senha)
{
    try {
        const QString arquivo = arquivoBanco();
        if (arquivo.isEmpty()) return;
        if (dao::Database::isPlainDatabase(arquivo)) dao::Database::encryptPlainFile(arquivo, senha);
    } catch (...) {
        // Whatever fails here leaves the file as it was; the open that follows reports the problem.
    }
}

void AbreBanco()
{
    auto &db = dao::Database::instance();
    if (!schema::reabreBanco()) schema::reabreBanco() = AbreBanco;

    // Once the connection is open on the file, the file carries the password: no need to look.
    const QString arquivo = arquivoBanco();
    const bool aberto = db.isOpen() && !arquivo.isEmpty() && QFileInfo(db.path()) == QFileInfo(arquivo);
    // Files that a copy or an older version left readable by everyone are closed first.
    if (!aberto) ui::Configuracao::protegeArquivos();

    g.simbolomoeda = n("R$ ");
    g.arquivoajuda = QDir(ui::Configuracao::pastaPrograma()).filePath(QStringLiteral("korvand.hlp"));
    g.cancelado = n("NÃO");

    // One connection for the whole run: later calls keep it, so a caller's open transaction and
    // its pending writes stay exactly as they were.
    if (!aberto) {
        if (db.isOpen()) db.close();
        if (!abreComAChaveDaEscola(db, arquivo)) {
            faltaBanco();
            if (!abreComAChaveDaEscola(db, arquivoBanco())) naoRecuperado();
        }
        schema::esqueceEsquemaAtual();
    }
    // Read once the file is open: the opening may have kept the school's secrets in the settings.
    g.senhamestre = ui::Configuracao::senhaMestre();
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
