// The backup window: backup and restore of escola.mdb, refusals that keep the database, its messages.
#include "platform/archive/ArquivoZip.h"
#include "platform/dao/Collation.h"
#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "platform/dao/VerificacaoParalela.h"
#include "platform/ui/CaixasReais.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Relogio.h"
#include "reports/frmCompactador.h"
#include "reports/modAddZip.h"
#include "platform/ui/Arquivos.h"
#include "schema/BancoDaEscola.h"
#include "schema/Esquema.h"
#include "schema/Layouts.h"
#include "core/AbreBanco.h"
#include "core/ChaveDaEscola.h"
#include "core/Globais.h"
#include "tests/reports/AmbienteCompactador.h"
#include "tests/support/AberturasDeConexao.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/Caixas.h"
#include "tests/support/Capturas.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/DiscoComFalhas.h"
#include "tests/support/SemCopiaOciosa.h"
#include "tests/support/SemPoderSobreArquivos.h"
#include "tests/support/DiscoPequeno.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/EventosReais.h"
#include "tests/support/Queda.h"
#include "tests/support/VoltasDoLaco.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStorageInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sqlcipher/sqlite3.h>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <zip.h>

namespace {

// A file system without hard links (FAT, exFAT) under the program folder, while it is set.
std::atomic<bool> semLinks{false};
// A link fails with this system error, while it is set (a disk error, say).
std::atomic<int> erroNoLink{0};
// The restored file cannot be put in escola.mdb's place (a protected folder), while it is set.
std::atomic<bool> naoPoeNoLugar{false};
// The restored file cannot be put in escola.mdb's place for this system error (a failing or full disk),
// while it is set.
std::atomic<int> erroAoPorNoLugar{0};
// Putting aside what lies beside the school's file (a rollback journal) fails once with this system error.
std::atomic<int> erroAoPorDeLado{0};
// Told of each rename once it is done, while it is set.
std::function<void(const QByteArray &de, const QByteArray &para)> aoRenomear;
// Told of each link before it is made, while it is set.
std::function<void()> aoLigar;
// Opening the index of a file in a restore's folder (its name ends with -shm) fails with this system
// error, while it is set.
std::atomic<int> erroNoIndice{0};
// Making a restore's folder fails with this system error, while it is set.
std::atomic<int> erroNaPasta{0};
// Giving escola.mdb.anterior to another file fails with this system error, while it is set.
std::atomic<int> erroNoAnterior{0};
// Told of each file whose last name is about to go, which frees it (a school's file frees gigabytes),
// with whether the window's thread lets it go, while it is set (defineAoLiberar). Called from any
// thread: a thread of the program's may be telling it while the test sets it, so it is read and set
// under its lock, and the test takes it away only once no thread of the program's can tell it any more.
using AoLiberar = std::function<void(const struct stat &, bool naJanela)>;
std::mutex travaAoLiberar;
AoLiberar aoLiberar;

void defineAoLiberar(AoLiberar f)
{
    const std::lock_guard trava(travaAoLiberar);
    aoLiberar = std::move(f);
}

// Tells aoLiberar of the file `nome` of the folder `pasta` when its last name is about to go.
void seLibera(int pasta, const char *nome)
{
    AoLiberar avisa;
    {
        const std::lock_guard trava(travaAoLiberar);
        avisa = aoLiberar;
    }
    struct stat st {};
    if (!avisa || ::fstatat(pasta, nome, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
        return;
    avisa(st, QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
}

}   // namespace

// The program's calls land here before the C library's; each is a step the failing disk's stand-in
// counts, where it can kill the program.
extern "C" int rename(const char *de, const char *para)
{
    DiscoComFalhas::operacaoDoSistema("renomeacao", para);
    if (naoPoeNoLugar && std::strstr(de, "/.restaura-") && QByteArray(para).endsWith("/escola.mdb")) {
        errno = EACCES;
        return -1;
    }
    if (erroAoPorNoLugar && std::strstr(de, "/.restaura-") && !std::strstr(para, "/.restaura-") &&
        QByteArray(para).endsWith("/escola.mdb")) {
        errno = erroAoPorNoLugar;
        return -1;
    }
    if (erroAoPorDeLado && QByteArray(de).endsWith("/escola.mdb-journal")) {
        errno = erroAoPorDeLado.exchange(0);
        return -1;
    }
    if (erroNoAnterior && QByteArray(para).endsWith("/escola.mdb.anterior")) {
        errno = erroNoAnterior;
        return -1;
    }
    seLibera(AT_FDCWD, para);
    using Real = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "rename"));
    const int r = real(de, para);
    if (r == 0 && aoRenomear) aoRenomear(de, para);
    return r;
}

extern "C" int link(const char *de, const char *para)
{
    DiscoComFalhas::operacaoDoSistema("link", para);
    if (aoLigar) aoLigar();
    if (semLinks || erroNoLink) {
        errno = semLinks ? EPERM : erroNoLink.load();
        return -1;
    }
    using Real = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "link"));
    return real(de, para);
}

// The engine opens files by one name of the system's open, the program by the other: one function
// answers both.
extern "C" int open64(const char *nome, int flags, ...)
{
    mode_t modo = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list argumentos;
        va_start(argumentos, flags);
        modo = mode_t(va_arg(argumentos, int));
        va_end(argumentos);
    }
    if (erroNoIndice && std::strstr(nome, "/.restaura-") && QByteArray(nome).endsWith("-shm")) {
        errno = erroNoIndice;
        return -1;
    }
    using Real = int (*)(const char *, int, ...);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "open64"));
    return real(nome, flags, modo);
}
extern "C" int open(const char *nome, int flags, ...) __attribute__((alias("open64")));

extern "C" char *mkdtemp(char *modelo)
{
    if (erroNaPasta && std::strstr(modelo, "/.restaura-")) {
        errno = erroNaPasta;
        return nullptr;
    }
    using Real = char *(*)(char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mkdtemp"));
    return real(modelo);
}

extern "C" int unlink(const char *nome)
{
    seLibera(AT_FDCWD, nome);
    using Real = int (*)(const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "unlink"));
    return real(nome);
}

extern "C" int unlinkat(int pasta, const char *nome, int flags)
{
    if (!(flags & AT_REMOVEDIR)) seLibera(pasta, nome);
    using Real = int (*)(int, const char *, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "unlinkat"));
    return real(pasta, nome, flags);
}

extern "C" int fsync(int fd)
{
    if (const int erro = DiscoComFalhas::sincroniaDoPrograma(fd)) {
        errno = erro;
        return -1;
    }
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

const char *const msgFechar = "O programa será fechado para atualização. Favor Reiniciá-lo.";
const char *const msgDanificado =
    "O arquivo de backup está danificado ou incompleto. O banco de dados atual não foi alterado.";
const char *const msgEstranho =
    "O arquivo de backup não contém o banco de dados do programa. O banco de dados atual não foi alterado.";
const char *const msgPedeChave =
    "Este backup foi gravado com outra chave, que o programa não guarda: a do computador em que ele foi feito, ou uma "
    "que este computador teve antes. Ela está na linha senha_banco do arquivo de configurações (korvandile.conf) do "
    "computador em que o backup foi feito, ou na cópia desse arquivo guardada junto com os backups. Digite a chave "
    "do banco de dados com que o backup foi gravado.";
const char *const msgChaveErrada =
    "A chave digitada não abre o banco de dados do backup. O banco de dados atual não foi alterado.";

// Writes the date and time fields of the one entry of the archive `arquivo` as they come (`dia`, `hora`
// in the archive's format: they need not hold a date), in the entry's header, first in the file, and
// in the directory at its end.
void camposDeData(const QString &arquivo, quint16 hora, quint16 dia)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    ASSERT_TRUE(b.startsWith("PK\x03\x04"));
    const qsizetype central = b.lastIndexOf(QByteArray("PK\x01\x02"));
    ASSERT_GT(central, 0);
    for (const qsizetype onde : {qsizetype(10), central + 12}) {
        qToLittleEndian(hora, b.data() + onde);
        qToLittleEndian(dia, b.data() + onde + 2);
    }
    f.seek(0);
    ASSERT_EQ(f.write(b), b.size());
}

// The fields of the archive's format for `ano`-`mes`-`dia` `hora`:`minuto`, taken as they come.
quint16 diaDoZip(int ano, int mes, int dia) { return quint16((ano - 1980) << 9 | mes << 5 | dia); }
quint16 horaDoZip(int hora, int minuto) { return quint16(hora << 11 | minuto << 5); }

// Dates the backup `arquivo`: the time its escola.mdb entry keeps (`doBanco`; an invalid one leaves the
// entry the zeros of no date), then the archive file's own modification time (`doArquivo`).
void dataDoBackup(const QString &arquivo, const QDateTime &doBanco, const QDateTime &doArquivo)
{
    if (doBanco.isValid()) {
        int erro = 0;
        zip_t *za = zip_open(QFile::encodeName(arquivo).constData(), 0, &erro);
        ASSERT_NE(za, nullptr);
        const zip_int64_t i = zip_name_locate(za, "escola.mdb", ZIP_FL_NOCASE);
        ASSERT_GE(i, 0);
        ASSERT_EQ(zip_file_set_mtime(za, zip_uint64_t(i), time_t(doBanco.toSecsSinceEpoch()), 0), 0);
        ASSERT_EQ(zip_close(za), 0);
    } else {
        camposDeData(arquivo, 0, 0);
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(doArquivo, QFileDevice::FileModificationTime));
}

// When the files the tests put in archives by hand were written, by the program's clock: the day
// before the one the tests live on (an archive's date still to come is no whole backup's).
const QDateTime antesDeHoje(QDate(2024, 3, 14), QTime(9, 0));
void escritoAntesDeHoje(const QString &arquivo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.setFileTime(antesDeHoje, QFileDevice::FileModificationTime));
}

TEST_F(CompactadorTest, BackupERestauracaoDevolvemAsMesmasLinhas)
{
    criaBanco({u("ANA"), u("JOÃO")});
    const QStringList antes = pessoas();
    {   // an older archive on the drive is replaced by one that holds only the database
        QFile velho(drive.filePath("velho.txt"));
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("velho");
        velho.close();
        archive::compacta(arquivoBackup(), {velho.fileName()});
    }
    // What an interrupted backup left behind goes; a name that only looks like it stays.
    for (const QString &sobra : {drive.filePath(".kvd_bck.qbk.a1B2c3"), pasta.filePath(".copia-Zz9Yy8/escola.mdb"),
                                 drive.filePath(".kvd_bck.qbk.nota")}) {
        QDir().mkpath(QFileInfo(sobra).path());
        QFile f(sobra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("meio backup");
    }

    // The database stays open while it is copied, and the progress names it, not its copy.
    auto &fb = janela();
    QStringList registros;
    bool abertoAoCompactar = true;
    QObject::connect(fb.txtZip, &QLineEdit::textChanged, [&](const QString &t) {
        registros << t;
        abertoAoCompactar = abertoAoCompactar && db().isOpen();
    });
    COM_CAIXAS(fb.cmdCompactar_Click());
    EXPECT_CAIXAS_OK(*caixas);   // no message on success
    ASSERT_FALSE(registros.isEmpty());
    EXPECT_TRUE(abertoAoCompactar);
    EXPECT_EQ(ObtemArquivo(registros.first()), QFileInfo(banco()).absoluteFilePath());
    EXPECT_EQ(ObtemPercentual(registros.last()), 100);
    EXPECT_FALSE(IsLoaded<frmCompactador>());
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(QFileInfo(db().path()), QFileInfo(banco()));
    const auto entradas = archive::lista(arquivoBackup());
    ASSERT_EQ(entradas.size(), 1);
    EXPECT_EQ(entradas[0].nome, u("escola.mdb"));
    {   // its encrypted pages stored as they are: deflate would only take time
        int erro = 0;
        zip_t *za = zip_open(QFile::encodeName(arquivoBackup()).constData(), ZIP_RDONLY, &erro);
        ASSERT_NE(za, nullptr);
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
        zip_discard(za);
    }
    EXPECT_EQ(arquivosSob(drive.path()), (QStringList{".kvd_bck.qbk.nota", "kvd_bck.qbk", "velho.txt"}));
    EXPECT_EQ(noPrograma(), abertoNoPrograma);

    // Changes after the backup are undone by the restore, which then ends the program.
    insere(u("MARIA"));
    reinicia();
    ASSERT_TRUE(QFile::rename(banco(), pasta.filePath("Escola.mdb")));   // an old copy spelt otherwise
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(".restaura-Ab12Cd")));       // an interrupted restore
    AbreBanco();
    ASSERT_EQ(g.rspessoal.recordCount(), 3);
    caixas->espera(u(msgFechar));
    auto &f = janela();
    QString linhaNaMensagem = u("?");
    caixas->aoMostrar = [&] { linhaNaMensagem = f.lblProgresso->text(); };
    EXPECT_TRUE(restaura(f));
    caixas->aoMostrar = nullptr;
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(ui::Encerramento::vezes(), 1);
    EXPECT_TRUE(caixas->vistas()[0].icone == 0);
    EXPECT_EQ(ObtemAcao(f.txtZip->text()), archive::acaoTestando);
    EXPECT_EQ(ObtemArquivo(f.txtZip->text()), u("escola.mdb"));
    EXPECT_EQ(ObtemPercentual(f.txtZip->text()), 100);
    EXPECT_EQ(linhaNaMensagem, QString());   // emptied before the message

    reinicia();
    EXPECT_EQ(noPrograma(), (QStringList{"escola.mdb", "escola.mdb.anterior"}));
    EXPECT_EQ(modoDoArquivo(banco()), 0600);
    AbreBanco();
    EXPECT_EQ(pessoas(), antes);

    // The archive of an older backup, its database compressed, is restored the same way.
    reinicia();
    escritoAntesDeHoje(banco());
    archive::compacta(arquivoBackup(), {banco()}, 3);
    AbreBanco();
    insere(u("MARIA"));
    UnloadAll();
    caixas->limpa();
    caixas->espera(u(msgFechar));
    ui::Encerramento::limpa();
    EXPECT_TRUE(restaura(janela()));
    EXPECT_CAIXAS_OK(*caixas);
    reinicia();
    AbreBanco();
    EXPECT_EQ(pessoas(), antes);
}

// The file a restore replaced stays beside the restored one, whole, for the user alone: one copy,
// replaced at the next restore; on a file system without links (FAT, exFAT) as a copy of it.
TEST_F(CompactadorTest, RestauracaoGuardaOArquivoQueSubstituiu)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    const QString anterior = banco() + ".anterior";
    auto pessoasDoAnterior = [&] {
        reinicia();
        db().open(anterior, ui::Configuracao::senhaBanco());
        const QStringList r = pessoas();
        db().close();
        return r;
    };
    struct Caso {
        const char *depois;
        bool links;
    };
    for (const Caso &c : {Caso{"MARIA", true}, Caso{"PEDRO", false}, Caso{"JOANA", false}}) {
        SCOPED_TRACE(c.depois);
        AbreBanco();
        insere(u(c.depois));   // a save after the backup, still in the log when the restore comes
        ASSERT_GT(QFileInfo(banco() + "-wal").size(), 0);
        const QStringList substituido = pessoas();
        ::chmod(QFile::encodeName(banco()).constData(), 0644);
        caixas->limpa();
        caixas->espera(u(msgFechar));
        semLinks = !c.links;
        EXPECT_TRUE(restaura(janela()));
        semLinks = false;
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();

        reinicia();
        EXPECT_EQ(noPrograma(), (QStringList{"escola.mdb", "escola.mdb.anterior"}));
        EXPECT_EQ(modoDoArquivo(anterior), 0600);
        EXPECT_EQ(pessoasDoAnterior(), substituido);
        EXPECT_EQ(noPrograma(), (QStringList{"escola.mdb", "escola.mdb.anterior"}));
        AbreBanco();
        EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
    }
}

// A school's file followed by what is no part of it: restored as its pages alone, so that what every
// later backup copies is the school's file. Zeros after it, stored as they are, and noise, deflated,
// which cannot shrink; the same zeros deflated shrink as no file of the program does, and are refused
// by what the archive says of them before anything is written.
TEST_F(CompactadorTest, RestauracaoLevaSoAsPaginasDoArquivo)
{
    criaBanco({u("ANA"), u("JOÃO")});
    const QStringList antes = pessoas();
    db().close();   // its log emptied into it
    const QByteArray original = bytes(banco());
    ASSERT_EQ(original.size() % 1024, 0);
    QByteArray ruido(1 << 20, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(ruido.data()), ruido.size() / 4);
    struct Caso {
        const char *descricao;
        QByteArray cauda;
        bool deflate;
        bool restaurado;
    };
    const QList<Caso> casos = {
        {"zeros guardados", QByteArray(8 << 20, '\0'), false, true},
        {"ruído fora de página, comprimido", ruido + "fim de arquivo", true, true},
        {"zeros comprimidos", QByteArray(8 << 20, '\0'), true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        const QByteArray conteudo = original + c.cauda;
        qint64 comprimido = 0;
        {
            int erro = 0;
            zip_t *za = zip_open(QFile::encodeName(arquivoBackup()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
            ASSERT_NE(za, nullptr);
            zip_source_t *fonte = zip_source_buffer(za, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
            const zip_int64_t i = zip_file_add(za, "escola.mdb", fonte, 0);
            ASSERT_GE(i, 0);
            ASSERT_EQ(zip_file_set_mtime(za, zip_uint64_t(i), time_t(antesDeHoje.toSecsSinceEpoch()), 0), 0);
            ASSERT_EQ(zip_set_file_compression(za, zip_uint64_t(i), c.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0), 0);
            ASSERT_EQ(zip_close(za), 0);
            za = zip_open(QFile::encodeName(arquivoBackup()).constData(), ZIP_RDONLY, &erro);
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
            comprimido = qint64(st.comp_size);
            zip_discard(za);
        }
        AbreBanco();
        caixas->limpa();
        caixas->espera(c.restaurado
                           ? u(msgFechar)
                           : u("O arquivo de backup não contém um banco de dados do programa: o escola.mdb que está "
                               "nele diz ter %1 bytes guardados em %2, e o banco de dados do programa, cifrado, não se "
                               "comprime. O banco de dados atual não foi alterado.")
                                 .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(conteudo.size()),
                                      QLocale(QLocale::Portuguese, QLocale::Brazil).toString(comprimido)));
        EXPECT_EQ(restaura(janela()), c.restaurado);
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        reinicia();
        // Its pages (without the planner statistics, which the next start takes again).
        EXPECT_EQ(QFileInfo(banco()).size(), original.size());
        // The next backup copies the school's file, nothing after it.
        AbreBanco();
        AtualizaEstatisticas();
        EXPECT_EQ(pessoas(), antes);
        janela().cmdCompactar_Click();
        const auto entradas = archive::lista(arquivoBackup());
        ASSERT_EQ(entradas.size(), 1);
        EXPECT_EQ(entradas[0].tamanho, original.size());
        reinicia();
        QFile::remove(banco() + u(".anterior"));
    }
}

// The school's database is closed only for the last steps of a restore. Until the restored file is in
// its place they never turn the event loop (a timer, a repaint or a click could reach the closed
// database): the copy of the file it replaces, on a file system without links, is made while it is
// still open, what the temporary folder holds goes while it is open, and a failure after the close
// opens it again first. Once the restored file is in place, what is left (the folder's syncs, on a slow
// disk here, and the copy kept before let go) is waited for with the loop turning and the database
// closed, the user's input held: whatever the user tries starts nothing, and nothing opens the
// database before the closing box.
TEST_F(CompactadorTest, RestauracaoComOBancoFechadoNaoDeixaOUsuarioAgir)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    struct Caso {
        const char *descricao;
        bool links, poeNoLugar;
    };
    const QList<Caso> casos = {
        {"com links", true, true},
        {"sem links", false, true},
        {"com links, escola.mdb protegido", true, false},
        {"sem links, escola.mdb protegido", false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        DiscoComFalhas disco;
        disco.lentoNaSincronia(QFileInfo(pasta.path()).canonicalFilePath(), 200);
        AbreBanco();
        insere(u("MARIA"));   // a save after the backup, which the restore takes back
        const QStringList antes = pessoas();
        bool posto = false;   // the restored file in escola.mdb's place
        aoRenomear = [&](const QByteArray &de, const QByteArray &para) {
            posto = posto || (de.contains("/.restaura-") && para.endsWith("/escola.mdb"));
        };
        auto &f = janela();
        f.show();
        int voltasAntesDePor = 0, voltasDepois = 0;
        bool abriu = false, comecou = false;
        QTimer tique;
        tique.setInterval(0);
        QObject::connect(&tique, &QTimer::timeout, [&] {
            if (db().isOpen()) {
                abriu = abriu || posto;
                return;
            }
            if (!posto) {
                ++voltasAntesDePor;
                return;
            }
            if (++voltasDepois == 1) tentaInterromper(f);
            comecou = comecou || !desligada(f);
        });
        caixas->limpa();
        caixas->aceita = true;
        caixas->aoMostrar = [&] { tique.stop(); };
        tique.start();
        semLinks = !c.links;
        naoPoeNoLugar = !c.poeNoLugar;
        EXPECT_EQ(restaura(f), c.poeNoLugar);
        semLinks = false;
        naoPoeNoLugar = false;
        aoRenomear = nullptr;
        caixas->aoMostrar = nullptr;
        caixas->aceita = false;
        EXPECT_EQ(voltasAntesDePor, 0);
        EXPECT_EQ(voltasDepois > 0, c.poeNoLugar);
        EXPECT_FALSE(abriu);
        EXPECT_FALSE(comecou);
        ASSERT_EQ(caixas->vistas().size(), 1);
        EXPECT_EQ(caixas->vistas()[0].texto,
                  c.poeNoLugar ? u(msgFechar) : mensagemErroRestauracao(75, banco(), EACCES));
        if (!c.poeNoLugar) {
            ASSERT_TRUE(db().isOpen());
            EXPECT_EQ(pessoas(), antes);
        }
        UnloadAll();
        reinicia();
        EXPECT_EQ(noPrograma(), (QStringList{"escola.mdb", "escola.mdb.anterior"}));
        AbreBanco();
        EXPECT_EQ(pessoas(), c.poeNoLugar ? QStringList{u("A2024-00001 ANA")} : antes);
        reinicia();
    }
}

// The full check of what a restore brings back reads the whole file, a minute on a large school: it
// runs off the window's thread, so the window goes on turning its event loop (here while the disk
// stalls in the middle of the check, until the loop has turned), with the check's progress on its
// line.
// Meanwhile nothing in the window starts a second backup or restore or closes it, and the school's
// file is replaced only once the check has passed.
TEST_F(CompactadorTest, RestauracaoConfereComAJanelaRespondendo)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    AbreBanco();
    insere(u("MARIA"));

    auto &f = janela();
    f.show();
    QList<int> percentuais;   // of the check, as its progress line shows them
    QObject::connect(f.txtZip, &QLineEdit::textChanged, [&](const QString &t) {
        if (ObtemAcao(t) == archive::acaoTestando && f.lblProgresso->text().startsWith(u("Testando escola.mdb -> ")))
            percentuais << ObtemPercentual(t);
    });
    bool desligados = true, intacto = true, tentou = false;
    // While the check runs.
    auto conferindo = [&] {
        const QString registro = f.txtZip->text();
        return ObtemAcao(registro) == archive::acaoTestando && ObtemPercentual(registro) != 100;
    };
    VoltasDoLaco laco(conferindo, [&] {
        desligados = desligados && desligada(f);
        intacto = intacto && db().isOpen() && QFileInfo(db().path()) == QFileInfo(banco()) &&
                  !QFile::exists(banco() + ".anterior");
        if (!tentou) {
            tentou = true;
            tentaInterromper(f);
        }
    });
    DiscoComFalhas disco;
    disco.paraNaLeitura(u("/.restaura-"), 60, laco.parada());
    caixas->espera(u(msgFechar));
    caixas->aoMostrar = [&] { laco.para(); };
    laco.comeca();
    EXPECT_TRUE(restaura(f));
    caixas->aoMostrar = nullptr;
    EXPECT_CAIXAS_OK(*caixas);   // the one closing box: nothing else started

    // The check waited for the disk, and the loop turned meanwhile.
    EXPECT_TRUE(tentou);
    EXPECT_EQ(laco.paradas(), 1);
    EXPECT_EQ(laco.respondidas(), laco.paradas()) << laco.paradasNaJanela() << " na janela";
    ASSERT_GE(percentuais.size(), 3);
    EXPECT_EQ(percentuais.last(), 100);
    for (qsizetype i = 1; i < percentuais.size(); ++i) EXPECT_GT(percentuais[i], percentuais[i - 1]);
    EXPECT_TRUE(desligados);
    EXPECT_TRUE(intacto);
    EXPECT_EQ(ui::Encerramento::vezes(), 1);

    reinicia();
    AbreBanco();
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
}

// Where the disk stalls during a backup: in the check of the copy (the file copied as it lies), or in
// the engine's copy page by page (another program reading keeps the log from being emptied).
struct ParadaNoBackup {
    const char *nome;
    bool outroLendo;
};
void PrintTo(const ParadaNoBackup &p, std::ostream *os) { *os << p.nome; }

class BackupRespondendo : public CompactadorTest, public ::testing::WithParamInterface<ParadaNoBackup> {};

// Copying and archiving the school's file takes seconds on a large school: both run off the window's
// thread, so the window goes on turning its event loop (here while the disk stalls, until the loop
// has turned),
// with the copy's and then the archive's progress on its line. Meanwhile nothing in the window
// starts a second backup or a restore or closes it, and the school's file stays open; the archive
// holds every save.
TEST_P(BackupRespondendo, ComAJanelaRespondendo)
{
    criaBanco({u("ANA")});
    insere(u("MARIA"));   // still in the log when the backup comes

    auto &f = janela();
    f.show();
    DiscoComFalhas disco;
    sqlite3 *leitor = nullptr;
    if (GetParam().outroLendo) {
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(banco()).constData(), &leitor, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const QByteArray chave = ui::Configuracao::senhaBanco().toUtf8();
        sqlite3_key(leitor, chave.constData(), int(chave.size()));
        ASSERT_EQ(sqlite3_exec(leitor, "BEGIN; SELECT count(*) FROM pessoal", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    QStringList registros;          // the progress, each step once
    bool percentualAVista = true;   // the line shows each step's percentage within its width
    QObject::connect(f.txtZip, &QLineEdit::textChanged, [&](const QString &t) {
        if (registros.isEmpty() || registros.last() != t) registros << t;
        const QString linha = f.lblProgresso->text();
        percentualAVista =
            percentualAVista && linha.endsWith(u(" -> %1%").arg(ObtemPercentual(t))) &&
            f.lblProgresso->fontMetrics().horizontalAdvance(linha) <= f.lblProgresso->contentsRect().width();
    });
    bool desligados = true, aberto = true, tentou = false;
    // While the backup runs: it turns the buttons off.
    VoltasDoLaco laco([&] { return !f.cmdCompactar->isEnabled(); },
                      [&] {
                          desligados = desligados && desligada(f);
                          aberto = aberto && db().isOpen() && QFileInfo(db().path()) == QFileInfo(banco());
                          if (!tentou) {
                              tentou = true;
                              tentaInterromper(f);
                          }
                      });
    if (GetParam().outroLendo)
        disco.paraNaLeitura(QFileInfo(banco()).fileName(), 40, laco.parada());
    else
        disco.paraNaLeitura(u("/.copia-"), 5, laco.parada());
    laco.comeca();
    COM_CAIXAS(f.cmdCompactar_Click());
    laco.para();
    sqlite3_close(leitor);
    EXPECT_CAIXAS_OK(*caixas);   // no box: nothing else started, and the backup went well
    EXPECT_EQ(disco.falhas(), 0);

    // The work waited for the disk, and the loop turned meanwhile.
    EXPECT_TRUE(tentou);
    EXPECT_EQ(laco.paradas(), 1);
    EXPECT_EQ(laco.respondidas(), laco.paradas()) << laco.paradasNaJanela() << " na janela";
    EXPECT_TRUE(desligados);
    EXPECT_TRUE(aberto);
    // The copy's progress, then the archive's, each naming the database.
    ASSERT_GE(registros.size(), 3);
    QList<qint16> acoes;
    for (const QString &r : std::as_const(registros)) {
        if (acoes.isEmpty() || acoes.last() != ObtemAcao(r)) acoes << ObtemAcao(r);
        EXPECT_EQ(ObtemArquivo(r), QFileInfo(banco()).absoluteFilePath());
    }
    EXPECT_EQ(acoes, (QList<qint16>{archive::acaoCopiando, archive::acaoCompactando, archive::acaoZipado}));
    EXPECT_EQ(ObtemPercentual(registros.last()), 100);
    EXPECT_TRUE(percentualAVista);
    EXPECT_FALSE(IsLoaded<frmCompactador>());

    // What it archived comes back.
    reinicia();
    caixas->espera(u(msgFechar));
    AbreBanco();
    EXPECT_TRUE(restaura(janela()));
    EXPECT_CAIXAS_OK(*caixas);
    reinicia();
    AbreBanco();
    EXPECT_EQ(pessoas(), (QStringList{u("A2024-00001 ANA"), u("A2024-00002 MARIA")}));
}

INSTANTIATE_TEST_SUITE_P(Paradas, BackupRespondendo,
                         ::testing::Values(ParadaNoBackup{"NaVerificacao", false}, ParadaNoBackup{"NaCopia", true}),
                         [](const auto &p) { return std::string(p.param.nome); });

// A restore replaces the operators and their rights with the school's data: only the posts that may
// change everything restore, whatever rights the operator holds, and they are asked first, in
// words that name the archive's date and where the current data stays. "Não" changes nothing.
TEST_F(CompactadorTest, SoQuemPodeAlterarTudoRecuperaEDepoisDeConfirmar)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    ASSERT_TRUE(QFile::exists(arquivoBackup()));
    dataDoBackup(arquivoBackup(), QDateTime(QDate(2024, 3, 10), QTime(14, 35)),
                 QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
    insere(u("MARIA"));
    {
        dao::Recordset rs = db().openTable(u("opusua"));
        rs.addNew();
        rs.setValue(u("cod_operador"), u("0001"));
        rs.setValue(u("login_operador"), u("JOÃO"));
        rs.update();
    }
    const QStringList atuais = pessoas();
    caixas->confirmaRestauracao = false;
    const QString recusa = u("O Usuário JOÃO -  não tem Acesso  ao Módulo de RECUPERAÇÃO DE BACKUP  do Sistema ") +
                           g.titulosistema.toString() + u(".");
    const QString pergunta = u("O backup gravado em 10/03/2024 às 14:35 vai substituir os dados atuais da escola, que "
                               "ficarão guardados em escola.mdb.anterior. Recuperar o backup?");
    struct Caso {
        const char *cargo;
        bool pergunta;
    } casos[] = {
        {"USUARIO", false},      {"PROFESSOR", false}, {"", false},
        {"ADMINISTRADOR", true}, {"SUPERVISOR", true}, {"administrador", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cargo);
        caixas->limpa();
        g.operadoratual = u("JOÃO");
        g.cargooperador = u(c.cargo);
        // Every right of both groups: the post decides.
        for (Variant *d :
             {&g.dirinclui_A, &g.diraltera_A, &g.direxclui_A, &g.dirinclui_C, &g.diraltera_C, &g.direxclui_C})
            *d = true;
        caixas->espera(c.pergunta ? pergunta : recusa, c.pergunta ? vbNo : vbOK);
        auto &f = janela();
        EXPECT_FALSE(restaura(f));
        EXPECT_CAIXAS_OK(*caixas);
        if (c.pergunta && caixas->vistas().size() == 1) {
            EXPECT_EQ(caixas->vistas()[0].icone, vbQuestion);
            EXPECT_EQ(caixas->vistas()[0].botoes, vbYesNo);
            EXPECT_EQ(caixas->vistas()[0].botaoPadrao, 2);
        }
        EXPECT_TRUE(IsLoaded<frmCompactador>());
        EXPECT_TRUE(f.cmdDescompacta->isEnabled());
        EXPECT_EQ(ui::Encerramento::vezes(), 0);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(pessoas(), atuais);
        EXPECT_FALSE(QFile::exists(banco() + u(".anterior")));
        UnloadAll();
    }
    // The copy an earlier restore kept is replaced by this one's: the question says so.
    {
        QFile copia(banco() + u(".anterior"));
        ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
        copia.write("uma cópia guardada antes");
    }
    caixas->limpa();
    g.cargooperador = u("ADMINISTRADOR");
    caixas->espera(u("O backup gravado em 10/03/2024 às 14:35 vai substituir os dados atuais da escola, que ficarão "
                     "guardados em escola.mdb.anterior, no lugar da cópia que uma recuperação anterior guardou ali: "
                     "essa cópia será apagada. Recuperar o backup?"),
                   vbNo);
    EXPECT_FALSE(restaura(janela()));
    EXPECT_CAIXAS_OK(*caixas);
    QFile copia(banco() + u(".anterior"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), QByteArray("uma cópia guardada antes"));
}

// With no database in place there is nothing to replace and nobody logged in (the start offers the
// restore): the question names the archive's date alone.
TEST_F(CompactadorTest, SemBancoARecuperacaoSoPerguntaPelaData)
{
    criaBanco({u("ANA")});
    const QStringList antes = pessoas();
    janela().cmdCompactar_Click();
    dataDoBackup(arquivoBackup(), QDateTime(QDate(2023, 12, 1), QTime(8, 5)),
                 QDateTime(QDate(2023, 12, 1), QTime(8, 20)));
    reinicia();
    reiniciaGlobais();   // no login
    QFile::remove(banco());
    caixas->confirmaRestauracao = false;
    caixas->espera(u("Recuperar o backup gravado em 01/12/2023 às 08:05?"), vbYes).espera(u(msgFechar));
    EXPECT_TRUE(restaura(janela()));
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_FALSE(QFile::exists(banco() + u(".anterior")));
    reinicia();
    AbreBanco();
    EXPECT_EQ(pessoas(), antes);
}

// The start's restore on a folder with no database says nothing of a current database in any
// refusal (there is none), and the progress line keeps nothing of what did not come to pass: a key
// typed that does not open the backup, the key box cancelled, a backup cut short.
TEST_F(CompactadorTest, SemBancoAsRecusasNaoFalamDeUmBancoAtual)
{
    auto define = [](const char *chave) {
        QSettings(ui::Configuracao::arquivo(), QSettings::IniFormat).setValue(u("seguranca/senha_banco"), u(chave));
    };
    define("chave do computador antigo");
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    const QByteArray backup = bytes(arquivoBackup());
    reinicia();
    for (const QString &a : noPrograma()) QFile::remove(pasta.filePath(a));
    // Another computer's: this installation never held its key.
    configuracoes::esqueceChaves();
    define("chave desta escola");
    struct Caso {
        const char *descricao;
        QByteArray arquivo;
        const char *digitada;   // the key typed ("" Cancel; nullptr: none is asked for)
        const char *mensagem;   // nullptr: none
    };
    const QList<Caso> casos = {
        {"uma chave que não abre o backup", backup, "chave errada",
         "A chave digitada não abre o banco de dados do backup."},
        {"Cancelar", backup, "", nullptr},
        {"um backup cortado", backup.left(backup.size() / 2), nullptr,
         "O arquivo de backup está danificado ou incompleto."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        ASSERT_TRUE(hostis::grava(arquivoBackup(), c.arquivo));
        reiniciaGlobais();   // no login
        caixas->limpa();
        if (c.digitada) caixas->esperaEntrada(u(msgPedeChave), u(c.digitada));
        if (c.mensagem) caixas->espera(u(c.mensagem));
        auto &f = janela();
        EXPECT_FALSE(restaura(f));
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(f.lblProgresso->text(), QString());
        EXPECT_FALSE(QFile::exists(banco()));
        UnloadAll();
    }
}

// The question dates the backup by its database's time as the archive keeps it, not by the archive
// file's, which a copy to the drive that did not keep times has made later; an entry without a date is
// dated by the file. A date the archive does not hold is never shown: fields that hold no date (a 13th
// month, 2107-15-31, the 31st of April, the 24th hour), never carried over into another one, a date
// still to come by the program's clock, or an archive cut short whose directory does not read, are
// told as a damaged backup before the question and before anything is taken out.
TEST_F(CompactadorTest, PerguntaDataOBackupPeloSeuBanco)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    const QByteArray inteiro = bytes(arquivoBackup());
    const QDateTime copiado(QDate(2024, 3, 15), QTime(6, 34));
    struct Caso {
        const char *descricao;
        std::function<void()> data;
        const char *quando;   // in the question; nullptr: told as damaged
    };
    const QList<Caso> casos = {
        {"a hora do banco",
         [&] { dataDoBackup(arquivoBackup(), QDateTime(QDate(2024, 3, 15), QTime(6, 23)), copiado); },
         "15/03/2024 às 06:23"},
        {"um banco sem hora", [&] { dataDoBackup(arquivoBackup(), QDateTime(), copiado); }, "15/03/2024 às 06:34"},
        {"um 13º mês", [&] { camposDeData(arquivoBackup(), horaDoZip(10, 0), diaDoZip(2023, 13, 1)); }, nullptr},
        {"o dia 31 do 15º mês de 2107", [&] { camposDeData(arquivoBackup(), horaDoZip(10, 0), diaDoZip(2107, 15, 31)); },
         nullptr},
        {"31 de abril", [&] { camposDeData(arquivoBackup(), horaDoZip(10, 0), diaDoZip(2024, 4, 31)); }, nullptr},
        {"a 24ª hora", [&] { camposDeData(arquivoBackup(), horaDoZip(24, 0), diaDoZip(2024, 3, 1)); }, nullptr},
        {"uma data por vir", [&] { camposDeData(arquivoBackup(), horaDoZip(10, 0), diaDoZip(2024, 3, 16)); }, nullptr},
        {"um backup cortado", [&] { ASSERT_TRUE(hostis::grava(arquivoBackup(), inteiro.left(inteiro.size() / 2))); },
         nullptr},
        {"um diretório que não se lê como a biblioteca o leu",
         [&] {
             // The archive's comment holds what looks like its end record, which leads nowhere.
             QByteArray b = inteiro;
             ASSERT_TRUE(b.right(22).startsWith(QByteArray("PK\x05\x06", 4)));   // its end record, with no comment
             const QByteArray comentario = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\xFF');
             qToLittleEndian(quint16(comentario.size()), b.data() + b.size() - 2);
             ASSERT_TRUE(hostis::grava(arquivoBackup(), b + comentario));
         },
         nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        ASSERT_TRUE(hostis::grava(arquivoBackup(), inteiro));
        c.data();
        caixas->limpa();
        caixas->confirmaRestauracao = false;
        if (c.quando)
            caixas->espera(u("O backup gravado em %1 vai substituir os dados atuais da escola, que ficarão guardados "
                             "em escola.mdb.anterior. Recuperar o backup?")
                               .arg(u(c.quando)),
                           vbNo);
        else
            caixas->espera(u(msgDanificado));
        bool tirado = false;
        EXPECT_FALSE(restaura(janela(), tirado));
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_FALSE(tirado);
        EXPECT_TRUE(db().isOpen());
        UnloadAll();
    }
}

TEST_F(CompactadorTest, SemBackupNoDiscoAJanelaFicaEOBancoAberto)
{
    criaBanco({u("ANA")});
    caixas->espera(u("Não há backup no disco."));
    auto &f = janela();
    EXPECT_FALSE(restaura(f));
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(caixas->vistas()[0].botoes, vbOKOnly);
    EXPECT_EQ(caixas->vistas()[0].icone, 0);
    EXPECT_TRUE(IsLoaded<frmCompactador>());
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(ui::Encerramento::vezes(), 0);

    // A drive that went away: the backup says so, the window stays, and the next window finds the
    // database and its recordsets as they were.
    f.d1->addItem(drive.filePath("sumiu"), drive.filePath("sumiu"));
    f.d1->setCurrentIndex(f.d1->count() - 1);
    caixas->espera(u("Erro 68 - Erro no drive ou não há backup no disco."));
    COM_CAIXAS(f.cmdCompactar_Click());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_TRUE(IsLoaded<frmCompactador>());
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(g.rspessoal.recordCount(), 1);

    // Writes not yet committed are neither rolled back nor left out of a backup.
    f.d1->setCurrentIndex(f.d1->count() - 2);
    db().beginTrans();
    insere(u("JOÃO"));
    caixas->espera(u("3045"));
    COM_CAIXAS(f.cmdCompactar_Click());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(db().transactionLevel(), 1);
    db().commitTrans();
    EXPECT_EQ(pessoas().size(), 2);
    EXPECT_FALSE(QFile::exists(arquivoBackup()));
}

// A named pipe in the archive's place is said in words and never opened: the window and the
// database stay as they were.
TEST_F(CompactadorTest, CanoNoLugarDoBackupNaoEAberto)
{
    criaBanco({u("ANA")});
    ASSERT_TRUE(hostis::criaFifo(arquivoBackup()));
    const hostis::SemEsperaSemFim guarda;
    caixas->espera(arquivoBackup() + u(" não é um arquivo comum e não pode ser aberto. Escolha outro arquivo. "
                                       "O banco de dados atual não foi alterado."));
    auto &f = janela();
    EXPECT_FALSE(restaura(f));
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_TRUE(IsLoaded<frmCompactador>());
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(ui::Encerramento::vezes(), 0);
}

// The program's own close leaves nothing beside the file a restore replaces: it is not opened again
// to settle what lies beside it (the key takes a while, on the window's thread, with the school's
// file closed). Only the file brought back is opened, to be checked; and the school's file by the
// log's own thread alone, while it is still open, to copy the log into it off the window's thread.
TEST_F(CompactadorTest, RestauracaoNaoAbreDeNovoOArquivoQueSubstitui)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    insere(u("MARIA"));
    caixas->espera(u(msgFechar));
    auto &f = janela();
    QStringList abertos, naJanela;
    {
        aberturas::Olha olha;
        EXPECT_TRUE(restaura(f));
        for (const auto &[arquivo, camada] : olha.vistas())
            abertos << QFileInfo(QFile::decodeName(arquivo)).absoluteFilePath();
        for (const QByteArray &arquivo : olha.vistasNesteFio())
            naJanela << QFileInfo(QFile::decodeName(arquivo)).absoluteFilePath();
    }
    EXPECT_CAIXAS_OK(*caixas);
    const QString escola = QFileInfo(banco()).absoluteFilePath();
    EXPECT_GT(abertos.size(), abertos.count(escola));
    EXPECT_LE(abertos.count(escola), 1) << abertos.join(u' ').toStdString();
    EXPECT_FALSE(naJanela.contains(escola)) << naJanela.join(u' ').toStdString();
}

// The backup the question names is the one restored: the archive is opened once, when it is chosen,
// and read through that opening, though its name is given meanwhile to a pipe (never opened) or to
// another backup.
TEST_F(CompactadorTest, RestauraOBackupQueAPerguntaNomeia)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    const QString escolhido = drive.filePath("escolhido.qbk"), outro = drive.filePath("outro.qbk");
    ASSERT_TRUE(QFile::copy(arquivoBackup(), escolhido));
    dataDoBackup(escolhido, QDateTime(QDate(2024, 3, 10), QTime(14, 35)), QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
    insere(u("MARIA"));
    janela().cmdCompactar_Click();
    ASSERT_TRUE(QFile::rename(arquivoBackup(), outro));
    // The second restore replaces the copy the first kept, and says so.
    const auto pergunta = [&] {
        return QFile::exists(banco() + u(".anterior"))
                   ? u("O backup gravado em 10/03/2024 às 14:35 vai substituir os dados atuais da escola, que ficarão "
                       "guardados em escola.mdb.anterior, no lugar da cópia que uma recuperação anterior guardou ali: "
                       "essa cópia será apagada. Recuperar o backup?")
                   : u("O backup gravado em 10/03/2024 às 14:35 vai substituir os dados atuais da escola, que ficarão "
                       "guardados em escola.mdb.anterior. Recuperar o backup?");
    };
    struct Caso {
        const char *descricao;
        std::function<void()> tomaONome;
    };
    const Caso casos[] = {
        {"um cano",
         [&] {
             ASSERT_TRUE(QFile::remove(arquivoBackup()));
             ASSERT_TRUE(hostis::criaFifo(arquivoBackup()));
         }},
        {"outro backup", [&] { ASSERT_EQ(::rename(QFile::encodeName(outro), QFile::encodeName(arquivoBackup())), 0); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        const hostis::SemEsperaSemFim guarda;
        QFile::remove(arquivoBackup());
        ASSERT_TRUE(QFile::copy(escolhido, arquivoBackup()));
        reinicia();
        AbreBanco();
        caixas->limpa();
        caixas->confirmaRestauracao = false;
        caixas->espera(pergunta(), vbYes).espera(u(msgFechar));
        bool tomado = false;
        caixas->aoMostrar = [&] {
            if (!std::exchange(tomado, true)) c.tomaONome();
        };
        EXPECT_TRUE(restaura(janela()));
        caixas->aoMostrar = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        reinicia();
        AbreBanco();
        EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
        ui::Encerramento::limpa();
    }
}

// Writes an archive with the given entries (name, file to store) by hand, as any other program might.
void zipa(const QString &arquivo, const QList<QPair<QString, QString>> &entradas)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto &[nome, origem] : entradas) {
        zip_source_t *s = zip_source_file(za, QFile::encodeName(origem).constData(), 0, 0);
        const zip_int64_t i = zip_file_add(za, nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        ASSERT_EQ(zip_file_set_mtime(za, zip_uint64_t(i), time_t(antesDeHoje.toSecsSinceEpoch()), 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

TEST_F(CompactadorTest, BackupRuimOuEstranhoNaoTocaNoBanco)
{
    criaBanco({u("ANA"), u("JOÃO")});
    const QStringList antes = pessoas();

    // Material for the bad archives, made outside the program folder.
    QTemporaryDir outra;
    const QString outraSenha = outra.filePath("escola.mdb");
    db().close();
    const QByteArray original = bytes(banco());
    db().open(outraSenha, u("outra senha qualquer"), true);
    db().createTable(u("pessoal"), {{u("nome"), dao::dbText, 50}});
    db().close();
    QDir(outra.path()).mkdir("lixo");
    const QString lixo = outra.filePath("lixo/escola.mdb");
    { QFile f(lixo); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write(QByteArray(8192, 'x')); }
    const QString notas = outra.filePath("notas.txt");
    { QFile f(notas); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("nada"); }
    // Files that open with the program's password but must never become escola.mdb: the school's
    // database with a page garbled, another program's database, an empty file.
    QDir(outra.path()).mkpath("danificado");
    const QString danificado = outra.filePath("danificado/escola.mdb");
    ASSERT_TRUE(QFile::copy(banco(), danificado));
    // A page of the people's rows, so that the file still opens (1,024-byte pages).
    db().open(banco(), ui::Configuracao::senhaBanco());
    const qint64 paginaPessoas = db().scalar(u("SELECT rootpage FROM sqlite_master WHERE name = 'pessoal'")).toLong();
    db().close();
    {
        QFile f(danificado);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 8 * 1024);
        f.seek((paginaPessoas - 1) * 1024 + 424);
        f.write(QByteArray(100, '\x5a'));
    }
    // The school's database with an eighth of it garbled in the middle, cut in half (at a page and off
    // one), 4 KB long:
    // their first page opens with the password, so the fault is the file's, not the password's.
    auto variante = [&](const char *pastaVariante, const std::function<QByteArray(QByteArray)> &muda) {
        QDir(outra.path()).mkpath(pastaVariante);
        const QString caminho = outra.filePath(QString(pastaVariante) + "/escola.mdb");
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(muda(original));
        return caminho;
    };
    ASSERT_GT(original.size(), 16 * 1024);
    const QString noMeio = variante("meio", [](QByteArray b) {
        for (qsizetype i = b.size() / 2; i < b.size() / 2 + b.size() / 8; ++i) b[i] = char(b[i] ^ 0x5a);
        return b;
    });
    const QString metade = variante("metade", [](QByteArray b) { return b.left(b.size() / 2 / 1024 * 1024); });
    const QString metadeTorta = variante("metade-torta", [](QByteArray b) { return b.left(b.size() / 2 + 100); });
    const QString quatroKb = variante("4kb", [](QByteArray b) { return b.left(4096); });
    QDir(outra.path()).mkpath("estranho");
    const QString estranho = outra.filePath("estranho/escola.mdb");
    db().open(estranho, ui::Configuracao::senhaBanco(), true);
    db().createTable(u("clientes"), {{u("nome"), dao::dbText, 50}});
    db().close();
    QDir(outra.path()).mkpath("vazio");
    const QString vazio = outra.filePath("vazio/escola.mdb");
    { QFile f(vazio); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    // Noise, as a file of another password looks to the program.
    QDir(outra.path()).mkpath("ruido");
    const QString ruido = outra.filePath("ruido/escola.mdb");
    {
        QFile f(ruido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray b(8192, '\0');
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(b.data()), b.size() / 4);
        f.write(b);
    }
    // Databases of the engine that the program did not write: without a password, and with the
    // program's password but pages of 4,096 bytes.
    auto bancoDoMotor = [&](const char *nome, const QByteArray &preparo) {
        QDir(outra.path()).mkpath(nome);
        const QString caminho = outra.filePath(QString(nome) + "/escola.mdb");
        sqlite3 *c = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(caminho).constData(), &c,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(c, preparo + "CREATE TABLE pessoal (nome TEXT); INSERT INTO pessoal VALUES ('ANA');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(c);
        sqlite3_close(c);
        return caminho;
    };
    const QString semSenha = bancoDoMotor("sem-senha", "");
    const QString pagina4k = bancoDoMotor("pagina-4k", "PRAGMA key = '" + ui::Configuracao::senhaBanco().toUtf8() +
                                                           "'; PRAGMA cipher_page_size = 4096; ");
    // The school's own database with something in it that the program never made.
    auto alterado = [&](const char *nome, const std::function<void()> &muda) {
        QDir(outra.path()).mkpath(nome);
        const QString caminho = outra.filePath(QString(nome) + "/escola.mdb");
        EXPECT_TRUE(QFile::copy(banco(), caminho));
        db().open(caminho, ui::Configuracao::senhaBanco());
        muda();
        db().close();
        return caminho;
    };
    const QString comGatilho = alterado("gatilho", [&] {
        db().execute(u("CREATE TRIGGER apaga_os_outros AFTER INSERT ON pessoal BEGIN "
                       "DELETE FROM pessoal WHERE rowid <> new.rowid; END"));
    });
    const QString umaColuna = alterado("uma-coluna", [&] {
        db().dropTable(u("pessoal"));
        db().createTable(u("pessoal"), {{u("nome"), dao::dbText, 50}});
    });
    // A check no row passes: once it took the school's place nobody could be registered.
    const QString comRestricao = alterado("restricao", [&] {
        db().execute(u("PRAGMA writable_schema = ON"));
        db().execute(u("UPDATE sqlite_master SET sql = substr(sql, 1, length(sql) - 1) || ', CHECK(0))' "
                       "WHERE name = 'pessoal'"));
    });
    // 64 MiB of zeros in a few kilobytes, as escola.mdb; and the same after 64 KiB of noise, which
    // look like an encrypted page.
    auto bombaDe = [&](const char *nome, const QByteArray &inicio) {
        const QString caminho = outra.filePath(QString::fromUtf8(nome));
        int erro = 0;
        zip_t *za = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
        EXPECT_NE(za, nullptr);
        static QByteArray dados;
        dados = inicio + QByteArray(64 << 20, '\0');
        zip_source_t *fonte = zip_source_buffer(za, dados.constData(), zip_uint64_t(dados.size()), 0);
        const zip_int64_t i = zip_file_add(za, "escola.mdb", fonte, 0);
        EXPECT_GE(i, 0);
        EXPECT_EQ(zip_file_set_mtime(za, zip_uint64_t(i), time_t(antesDeHoje.toSecsSinceEpoch()), 0), 0);
        EXPECT_EQ(zip_close(za), 0);
        EXPECT_LT(QFileInfo(caminho).size(), 1 << 20);
        zip_stat_t st;
        za = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
        EXPECT_EQ(zip_stat_index(za, 0, 0, &st), 0);
        zip_discard(za);
        return qMakePair(caminho, qint64(st.comp_size));
    };
    const QString bomba = bombaDe("bomba.qbk", {}).first;
    QByteArray ruidoInicial(64 * 1024, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(ruidoInicial.data()), ruidoInicial.size() / 4);
    const auto [bombaDeRuido, ruidoComprimido] = bombaDe("bomba-ruido.qbk", ruidoInicial);
    escritoAntesDeHoje(banco());
    archive::compacta(outra.filePath("bom.qbk"), {banco()});
    const QByteArray bom = bytes(outra.filePath("bom.qbk"));

    struct Caso {
        const char *descricao;
        std::function<void()> prepara;
        QString mensagem;
        bool tirado;             // the file was taken out of the archive, to be looked at whole
        bool pedeChave = false;  // its key is asked for (a key that does not open it is typed)
    };
    auto grava = [&](const QByteArray &conteudo) {
        QFile f(arquivoBackup());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    };
    auto comEscola = [&](const QString &origem) {
        return [&, origem] { zipa(arquivoBackup(), {{u("escola.mdb"), origem}}); };
    };
    const QString naoAlterado = u(" O banco de dados atual não foi alterado.");
    const QList<Caso> casos = {
        {"cortado ao meio", [&] { grava(bom.left(bom.size() / 2)); }, u(msgDanificado), false},
        {"sem os últimos bytes", [&] { grava(bom.left(bom.size() - 30)); }, u(msgDanificado), false},
        {"não é zip", [&] { grava("texto qualquer\n"); }, u(msgEstranho), false},
        {"zip sem o banco",
         [&] {
             zipa(arquivoBackup(), {{u("notas.txt"), notas}});
         },
         u(msgEstranho), false},
        {"banco só fora da pasta",
         [&] {
             zipa(arquivoBackup(), {{u("../escola.mdb"), banco()}, {u("x/escola.mdb"), banco()}});
         },
         u(msgEstranho), false},
        {"banco de outra senha", comEscola(outraSenha), u(msgChaveErrada), true, true},
        {"ruído, que pode ser um banco de outra senha", comEscola(ruido), u(msgChaveErrada), true, true},
        {"arquivo que não é banco",
         [&] {
             zipa(arquivoBackup(), {{u("ESCOLA.MDB"), lixo}});
         },
         u("O arquivo de backup não contém um banco de dados: o escola.mdb que está nele é outro tipo de arquivo.") +
             naoAlterado,
         false},
        {"zeros que enchem o disco",
         [&] {
             QFile::remove(arquivoBackup());
             QFile::copy(bomba, arquivoBackup());
         },
         u("O arquivo de backup não contém um banco de dados: o escola.mdb que está nele só tem zeros.") + naoAlterado,
         false},
        {"ruído e zeros que enchem o disco",
         [&] {
             QFile::remove(arquivoBackup());
             QFile::copy(bombaDeRuido, arquivoBackup());
         },
         u("O arquivo de backup não contém um banco de dados do programa: o escola.mdb que está nele diz ter "
           "67.174.400 bytes guardados em %1, e o banco de dados do programa, cifrado, não se comprime.")
                 .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ruidoComprimido)) +
             naoAlterado,
         false},
        {"banco sem senha", comEscola(semSenha),
         u("O banco de dados do backup não é protegido por senha, como os do programa são: não foi gravado pelo "
           "programa.") +
             naoAlterado,
         false},
        {"banco de páginas de outro tamanho", comEscola(pagina4k),
         u("O banco de dados do backup abre com a senha do programa, mas foi gravado em outro formato (páginas de 4096 "
           "bytes; o programa usa 1024) e o programa não pode usá-lo.") +
             naoAlterado,
         true},
        {"banco danificado", comEscola(danificado), u(msgDanificado), true},
        {"banco danificado no meio", comEscola(noMeio), u(msgDanificado), true},
        {"banco cortado ao meio", comEscola(metade), u(msgDanificado), true},
        {"banco cortado fora de página", comEscola(metadeTorta), u(msgDanificado), true},
        {"banco de 4 KB", comEscola(quatroKb), u(msgDanificado), true},
        {"banco de outro programa", comEscola(estranho), u(msgEstranho), true},
        {"arquivo vazio", comEscola(vazio), u(msgEstranho), true},
        {"banco com um gatilho que apaga as outras pessoas", comEscola(comGatilho),
         u("O banco de dados do backup foi modificado fora do programa e não pode ser usado: há um gatilho "
           "(\"apaga_os_outros\", na tabela \"pessoal\"), que o programa não cria.") +
             naoAlterado,
         true},
        {"pessoas com uma restrição que o programa não faz", comEscola(comRestricao),
         u("O banco de dados do backup foi modificado fora do programa e não pode ser usado: a definição da tabela "
           "\"pessoal\" não é a do programa.") +
             naoAlterado,
         true},
        {"pessoas com uma coluna só", comEscola(umaColuna),
         u("O banco de dados do backup foi modificado fora do programa e não pode ser usado: falta o campo "
           "\"matrícula\" na tabela \"pessoal\"; falta o campo \"turma\" na tabela \"pessoal\"; falta o campo "
           "\"curso\" na tabela \"pessoal\"; e mais 22 diferenças.") +
             naoAlterado,
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        c.prepara();
        AbreBanco();
        caixas->limpa();
        if (c.pedeChave) caixas->esperaEntrada(u(msgPedeChave), u("uma chave qualquer"));
        caixas->espera(c.mensagem);
        auto &f = janela();
        bool tirado = false;
        EXPECT_FALSE(restaura(f, tirado));
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(tirado, c.tirado);
        EXPECT_EQ(f.lblProgresso->text(), QString());   // nothing of what did not come to pass
        EXPECT_TRUE(IsLoaded<frmCompactador>());
        EXPECT_EQ(ui::Encerramento::vezes(), 0);
        // The school's database is open again for the next window, its recordsets in place.
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(QFileInfo(db().path()), QFileInfo(banco()));
        EXPECT_EQ(g.rspessoal.recordCount(), 2);
        db().close();
        EXPECT_EQ(bytes(banco()), original);
        EXPECT_EQ(noPrograma(), QStringList{"escola.mdb"});   // no temporary folder left behind
        EXPECT_TRUE(QDir(drive.path()).entryList(QDir::Files).size() == 1);
        UnloadAll();
    }
    AbreBanco();
    EXPECT_EQ(pessoas(), antes);
}

// A school's backup cut short (half of it, or its first pages), kept in the rollback mode of the files
// an older version wrote, where nothing asks for a log: its first page still opens with its key, so it
// is that key's file, damaged. It is told so, and no key is asked for; nor is the right key blamed when
// it is a backup of another computer.
TEST_F(CompactadorTest, BackupCortadoEDanificadoNaoDeOutraChave)
{
    criaBanco({u("ANA")});
    insereMuitas(3000);
    db().close();
    QTemporaryDir outra;
    const QString senha = ui::Configuracao::senhaBanco(), chaveDoOutro = u("chave do outro computador");
    const QString daEscola = outra.filePath("escola.mdb"), doOutro = outra.filePath("outro.mdb");
    ASSERT_TRUE(QFile::copy(banco(), daEscola));
    {
        sqlite3 *c = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(daEscola).constData(), &c, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_key(c, senha.toUtf8().constData(), int(senha.toUtf8().size()));
        EXPECT_EQ(sqlite3_exec(c, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(c);
    }
    ASSERT_TRUE(QFile::copy(daEscola, doOutro));
    ASSERT_TRUE(dao::Database::rewriteUnderKey(doOutro, senha, chaveDoOutro));
    struct Caso {
        const char *descricao;
        QString origem;
        qint64 paginas;     // kept from its start; 0: half of them
        QString digitada;   // the key typed, when one is asked for
    };
    const QList<Caso> casos = {
        {"metade", daEscola, 0, {}},
        {"as primeiras páginas", daEscola, 4, {}},
        {"de outro computador, as primeiras páginas", doOutro, 4, chaveDoOutro},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        const QByteArray inteiro = bytes(c.origem);
        const QString cortado = outra.filePath("cortado.mdb");
        {
            QFile f(cortado);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(inteiro.left((c.paginas ? c.paginas : inteiro.size() / 1024 / 2) * 1024));
        }
        zipa(arquivoBackup(), {{u("escola.mdb"), cortado}});
        AbreBanco();
        caixas->limpa();
        if (!c.digitada.isEmpty()) caixas->esperaEntrada(u(msgPedeChave), c.digitada);
        caixas->espera(u(msgDanificado));
        EXPECT_FALSE(restaura(janela()));
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().count(u("pessoal")), 3001);
        UnloadAll();
    }
}

// A backup whose first page the school's key (or the key typed for a backup of another computer)
// decrypts, with a header the program never writes, is that key's file, damaged: told so, no key
// asked for and the key typed not blamed, and never given to the engine, whose library reads past
// its buffer for a header of pages smaller than its cipher's. One without a password, whole or not,
// is no file of the program's.
TEST_F(CompactadorTest, BackupQueAChaveDecifraComUmCabecalhoQueOProgramaNaoGravaEDanificado)
{
    criaBanco({u("ANA")});
    insereMuitas(300);
    db().close();
    QTemporaryDir outra;
    const QString senha = ui::Configuracao::senhaBanco(), chaveDoOutro = u("chave do outro computador");
    const QString daEscola = outra.filePath("escola.mdb"), doOutro = outra.filePath("outro.mdb");
    ASSERT_TRUE(QFile::copy(banco(), daEscola));
    ASSERT_TRUE(QFile::copy(banco(), doOutro));
    ASSERT_TRUE(dao::Database::rewriteUnderKey(doOutro, senha, chaveDoOutro));
    const QString plana = outra.filePath("plana.mdb");
    {
        QFile f(plana);   // the connection may not create files
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    db().open(daEscola, senha);
    db().execute(u("ATTACH DATABASE ? AS plana KEY ''"), {plana});
    db().execute(u("SELECT sqlcipher_export('plana')"));
    db().execute(u("DETACH DATABASE plana"));
    db().close();

    const QString caso = outra.filePath("caso.mdb");
    struct Caso {
        const char *descricao;
        std::function<void(QByteArray &)> muda;   // the first page's header
    };
    const QList<Caso> cabecalhos = {
        {"páginas de 512 bytes", [](QByteArray &h) { qToBigEndian(quint16(512), h.data() + 16); }},
        {"páginas de 2048 bytes", [](QByteArray &h) { qToBigEndian(quint16(2048), h.data() + 16); }},
        {"páginas de 65536 bytes", [](QByteArray &h) { qToBigEndian(quint16(1), h.data() + 16); }},
        {"outros bytes reservados", [](QByteArray &h) { h[20] = 32; }},
        {"formato de esquema 0", [](QByteArray &h) { hostis::poe32(h, 44, 0); }},
        {"formato de esquema 5", [](QByteArray &h) { hostis::poe32(h, 44, 5); }},
        {"formato de arquivo 3", [](QByteArray &h) { h[18] = h[19] = 3; }},
    };
    auto recusa = [&](const QString &digitada, const QString &mensagem) {
        zipa(arquivoBackup(), {{u("escola.mdb"), caso}});
        AbreBanco();
        caixas->limpa();
        if (!digitada.isEmpty()) caixas->esperaEntrada(u(msgPedeChave), digitada);
        caixas->espera(mensagem);
        EXPECT_FALSE(restaura(janela()));
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().count(u("pessoal")), 301);
        UnloadAll();
    };
    for (const auto &[origem, chave, digitada] :
         {std::tuple(daEscola, senha, QString()), std::tuple(doOutro, chaveDoOutro, chaveDoOutro)})
        for (const Caso &c : cabecalhos) {
            SCOPED_TRACE(c.descricao + (digitada.isEmpty() ? std::string() : ", de outro computador"));
            QFile::remove(caso);
            ASSERT_TRUE(QFile::copy(origem, caso));
            ASSERT_TRUE(hostis::reescrevePagina(caso, chave.toUtf8(), 1, c.muda));
            recusa(digitada, u(msgDanificado));
        }
    const QString semSenha = u("O banco de dados do backup não é protegido por senha, como os do programa são: não foi "
                               "gravado pelo programa. O banco de dados atual não foi alterado.");
    for (const auto &[descricao, conteudo] :
         {std::pair("cabeçalho sem cifra e lixo", QByteArray("SQLite format 3\0", 16) + QByteArray(8176, '\xa5')),
          std::pair("escola sem cifra cortada", bytes(plana).left(int(QFileInfo(plana).size() / 2)))}) {
        SCOPED_TRACE(descricao);
        ASSERT_TRUE(hostis::grava(caso, conteudo));
        recusa({}, semSenha);
    }
}

// The schema of a backup is judged before anything reads its rows: an index on an expression that
// costs a while a row, which the engine's full check would compute for every row, refuses the
// backup at once, the check never begun.
TEST_F(CompactadorTest, BackupComUmIndiceSobreUmaExpressaoERecusadoSemAVerificacaoInteira)
{
    criaBanco({u("ANA")});
    insereMuitas(300);
    db().close();
    QTemporaryDir outra;
    const QString lento = outra.filePath("escola.mdb");
    ASSERT_TRUE(QFile::copy(banco(), lento));
    db().open(lento, ui::Configuracao::senhaBanco());
    db().execute(u("CREATE INDEX \"pessoal.lento\" ON pessoal (length(hex(zeroblob(1000000)) || nome))"));
    db().close();
    zipa(arquivoBackup(), {{u("escola.mdb"), lento}});
    AbreBanco();
    caixas->espera(u("O banco de dados do backup foi modificado fora do programa e não pode ser usado: o índice "
                     "\"pessoal.lento\" não é do programa. O banco de dados atual não foi alterado."));
    int verificacoes = 0;
    {
        aberturas::Olha olha;
        EXPECT_FALSE(restaura(janela()));
        for (const auto &[arquivo, camada] : olha.vistas()) verificacoes += camada == dao::camadaQueConta();
    }
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(verificacoes, 0);
    EXPECT_EQ(db().count(u("pessoal")), 301);
}

// A backup of the version before, with the fields made wider since at their older widths, is the
// program's own: restored, and widened by the next start. The same file with a constraint on one of
// those tables that the program never writes is refused.
TEST_F(CompactadorTest, BackupDaVersaoAnteriorERestauradoEAlargadoNaPartida)
{
    criaBanco({u("ANA"), u("JOÃO")});
    const QStringList antes = pessoas();
    reinicia();
    QTemporaryDir outra;
    auto daVersaoAnterior = [&](const char *nome, const QString &restricao) {
        QDir(outra.path()).mkpath(nome);
        const QString caminho = outra.filePath(QString(nome) + "/escola.mdb");
        db().open(caminho, ui::Configuracao::senhaBanco(), true);
        for (schema::TabelaLayout t : schema::layoutsAtuais()) {
            for (const auto &a : schema::camposAlargados())
                for (auto &c : t.campos)
                    if (t.nome == a.tabela && c.name == a.campo) c.size = a.antes;
            db().createTable(t.nome, t.campos, t.indices);
        }
        insere(u("PEDRO"));
        if (!restricao.isEmpty()) {
            db().execute(u("PRAGMA writable_schema = ON"));
            db().execute(u("UPDATE sqlite_master SET sql = substr(sql, 1, length(sql) - 1) || ', %1)' "
                           "WHERE name = 'historico'")
                             .arg(restricao));
        }
        db().close();
        escritoAntesDeHoje(caminho);
        return caminho;
    };
    const QString comRestricao = daVersaoAnterior("restricao", u("CHECK(length(curso) <= 40)"));
    const QString anterior = daVersaoAnterior("anterior", {});

    archive::compacta(arquivoBackup(), {comRestricao}, 0);
    AbreBanco();
    caixas->espera(u("O banco de dados do backup foi modificado fora do programa e não pode ser usado: a definição "
                     "da tabela \"historico\" não é a do programa. O banco de dados atual não foi alterado."));
    EXPECT_FALSE(restaura(janela()));
    EXPECT_CAIXAS_OK(*caixas);
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(pessoas(), antes);
    UnloadAll();

    reinicia();
    archive::compacta(arquivoBackup(), {anterior}, 0);
    AbreBanco();
    caixas->limpa();
    caixas->espera(u(msgFechar));
    EXPECT_TRUE(restaura(janela()));
    EXPECT_CAIXAS_OK(*caixas);
    UnloadAll();
    reinicia();
    AbreBanco();
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 PEDRO")});
    for (const auto &a : schema::camposAlargados()) {
        SCOPED_TRACE((a.tabela + QLatin1Char('.') + a.campo).toStdString());
        qsizetype largura = -1;
        for (const auto &c : db().fields(a.tabela))
            if (c.name == a.campo) largura = c.size;
        EXPECT_EQ(largura, a.agora);
    }
}

// The planner statistics of a restored file are whatever was written in it: a layout of their own (a
// check no row passes) and four billion people, which every list would reserve memory for until the
// next refresh. None of it is put in place: the file comes without statistics, and the next start takes
// them from its rows, in the engine's own table.
TEST_F(CompactadorTest, EstatisticasDoBackupSaoTomadasDeNovoNaPartida)
{
    criaBanco({u("ANA")});   // its statistics taken
    ASSERT_EQ(db().analyzedRows(u("pessoal")), std::optional<qint64>(1));
    db().close();
    QTemporaryDir outra;
    const QString hostil = outra.filePath("escola.mdb");
    ASSERT_TRUE(QFile::copy(banco(), hostil));
    db().open(hostil, ui::Configuracao::senhaBanco());
    db().execute(u("UPDATE sqlite_stat1 SET stat = '4000000000 1' WHERE tbl = 'pessoal'"));
    db().execute(u("PRAGMA writable_schema = ON"));
    db().execute(u("UPDATE sqlite_master SET sql = 'CREATE TABLE sqlite_stat1(tbl,idx,stat,conferida CHECK(0))' "
                   "WHERE name = 'sqlite_stat1'"));
    db().close();
    zipa(arquivoBackup(), {{u("escola.mdb"), hostil}});

    AbreBanco();
    caixas->espera(u(msgFechar));
    EXPECT_TRUE(restaura(janela()));
    EXPECT_CAIXAS_OK(*caixas);
    UnloadAll();
    reinicia();
    // As it was put in place.
    db().open(banco(), ui::Configuracao::senhaBanco());
    EXPECT_EQ(db().scalar(u("SELECT count(*) FROM sqlite_master WHERE name LIKE 'sqlite_stat%'")),
              dao::Variant(qint64(0)));
    EXPECT_EQ(db().analyzedRows(u("pessoal")), std::nullopt);
    db().close();
    AbreBanco();
    AtualizaEstatisticas();   // the start's refresh, ended
    EXPECT_EQ(db().analyzedRows(u("pessoal")), std::optional<qint64>(1));
    EXPECT_EQ(db().scalar(u("SELECT sql FROM sqlite_master WHERE name = 'sqlite_stat1'")),
              dao::Variant(u("CREATE TABLE sqlite_stat1(tbl,idx,stat)")));
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
}

// The last steps of a restore (the school's file closed, the restored one put in its place) run without
// a turn of the event loop, so what waits for the disk at the close is done before it, off the window's
// thread while the file is still open: the copy of the saves in the log into the file, and its sync (a
// second on a busy disk). What waits for the disk after them (the folder's syncs) and the copy kept
// before, which the file it replaced takes the place of, are left off the window's thread as well:
// each of these syncs (here each lasting until the window's loop has turned) is made off it while
// the window answers, the copy kept before is freed elsewhere, and the file set aside holds every
// save.
TEST_F(CompactadorTest, FimDaRestauracaoComAJanelaRespondendo)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    reinicia();
    ASSERT_TRUE(QFile::copy(banco(), banco() + u(".anterior")));   // the copy an earlier restore kept
    struct stat anterior {};
    ASSERT_EQ(::stat(QFile::encodeName(banco() + u(".anterior")).constData(), &anterior), 0);
    auto &f = janela();
    f.show();

    VoltasDoLaco laco([] { return true; });
    std::atomic<int> anteriorLiberado{0};   // 1 off the window's thread, 2 on it
    {
        DiscoComFalhas disco;
        AbreBanco();          // its connections on the slow disk
        insere(u("MARIA"));   // a save in the log, for the close to copy into the file
        disco.paraNaSincronia(banco(), laco.parada());
        disco.paraNaSincronia(QFileInfo(pasta.path()).canonicalFilePath(), laco.parada());
        defineAoLiberar([&](const struct stat &st, bool naJanela) {
            if (st.st_dev == anterior.st_dev && st.st_ino == anterior.st_ino) anteriorLiberado = naJanela ? 2 : 1;
        });
        caixas->espera(u(msgFechar));
        caixas->aoMostrar = [&] { laco.para(); };
        laco.comeca();
        EXPECT_TRUE(restaura(f));
        defineAoLiberar(nullptr);
        caixas->aoMostrar = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
    }
    // The file's sync and the folder's two were waited for, the window answering.
    EXPECT_GE(laco.paradas(), 3);
    EXPECT_EQ(laco.respondidas(), laco.paradas()) << laco.paradasNaJanela() << " na janela";
    EXPECT_EQ(anteriorLiberado, 1);

    UnloadAll();
    reinicia();
    AbreBanco();
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
    reinicia();
    db().open(banco() + u(".anterior"), ui::Configuracao::senhaBanco());
    EXPECT_EQ(pessoas(), (QStringList{u("A2024-00001 ANA"), u("A2024-00002 MARIA")}));
}

// A restore of another computer's backup leaves the copy it keeps under the key it was under, this
// installation's, which the program keeps with every key it has held: the box of the key taken on says
// nothing of moving it, no start moves it (a file of gigabytes written anew would hold the window up),
// and it opens with a key the program holds.
TEST_F(CompactadorTest, AnteriorFicaSobAChaveEmQueEstava)
{
    const QString velha = backupDeOutroComputador({u("ANA")});
    instalacaoComChave();
    criaBanco({u("BIA")});
    caixas->limpa();
    caixas->avisos.clear();
    caixas->aceita = true;         // the closing box
    caixas->aceitaAvisos = true;   // the box of the key taken on
    caixas->entrada = velha;
    EXPECT_TRUE(restaura(janela()));
    caixas->aceita = caixas->aceitaAvisos = false;
    ASSERT_EQ(caixas->avisos.size(), 1);
    EXPECT_FALSE(caixas->avisos[0].contains(u("escola.mdb.anterior"))) << caixas->avisos[0].toStdString();
    UnloadAll();
    reinicia();
    const QString anterior = banco() + u(".anterior");
    const QByteArray guardado = bytes(anterior);
    caixas->limpa();
    caixas->aceitaAvisos = true;
    COM_CAIXAS(AbreBanco());
    caixas->aceitaAvisos = false;
    EXPECT_CAIXAS_OK(*caixas);
    reinicia();
    EXPECT_EQ(bytes(anterior), guardado);
    EXPECT_EQ(dao::Database::fileKey(anterior, {u(chaveDaInstalacao)}).outcome, dao::Database::FileKey::Whole);
    EXPECT_TRUE(ui::Configuracao::senhasBancoConhecidas().contains(u(chaveDaInstalacao)));
    db().open(anterior, u(chaveDaInstalacao));
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 BIA")});
}

// A restore of another computer's backup takes its key on: the settings it writes for that (before the
// file goes in place, and once its box is shown, three syncs each) wait for a slow disk off the
// window's thread, the user's input held: the window answers while each sync waits (here until the
// window's loop has turned).
TEST_F(CompactadorTest, ChaveDoBackupGuardadaComAJanelaRespondendo)
{
    const QString velha = backupDeOutroComputador({u("ANA")});
    instalacaoComChave();
    criaBanco({u("BIA")});
    auto &f = janela();
    f.show();

    VoltasDoLaco laco([] { return true; });
    const QString configuracao = QFileInfo(ui::Configuracao::arquivo()).absolutePath();
    {
        DiscoComFalhas disco;
        for (const QString &fim :
             {ui::Configuracao::arquivo() + u(".novo"), configuracao, QFileInfo(configuracao).absolutePath()})
            disco.paraNaSincronia(fim, laco.parada());
        caixas->limpa();
        caixas->avisos.clear();
        caixas->aceitaAvisos = true;   // the box of the key taken on
        caixas->esperaEntrada(u(msgPedeChave), velha).espera(u(msgFechar));
        int mostradas = 0;   // the key's box, then the closing one, which ends the count
        caixas->aoMostrar = [&] {
            if (++mostradas == 2) laco.para();
        };
        laco.comeca();
        EXPECT_TRUE(restaura(f));
        caixas->aoMostrar = nullptr;
        caixas->aceitaAvisos = false;
        EXPECT_CAIXAS_OK(*caixas);
    }
    EXPECT_EQ(caixas->avisos.size(), 1);
    // Both writes of the settings were waited for, the window answering.
    EXPECT_GE(laco.paradas(), 6);
    EXPECT_EQ(laco.respondidas(), laco.paradas()) << laco.paradasNaJanela() << " na janela";
    EXPECT_EQ(ui::Configuracao::senhaBancoDaEscola(), velha);
    EXPECT_FALSE(ui::Configuracao::segredosAAvisar());
}

// A school with a key of its own restores an archive made before it had one (under the key the program
// ships with) or under the key it had before, and the file put in place is under the school's key
// alone, with the archive's rows. An archive under a key the program no longer holds anywhere (neither
// the settings nor its own file of the keys) asks for that key, the school's file as it was.
TEST_F(CompactadorTest, BackupSobUmaChaveAntigaVoltaSobAChaveDaEscola)
{
    semConfiguracoes();   // a school installed before keys of its own
    auto define = [](const char *chave, const QString &valor) {
        QSettings s(ui::Configuracao::arquivo(), QSettings::IniFormat);
        s.setValue(u(chave), valor);
    };
    auto sob = [&](const QString &chave) { return dao::Database::fileKey(banco(), {chave}).key == 0; };
    auto guardaBackup = [&](const char *nome) {
        janela().cmdCompactar_Click();
        UnloadAll();
        ASSERT_TRUE(QFile::rename(arquivoBackup(), drive.filePath(u(nome))));
    };
    const QString original = ui::Configuracao::senhaBancoOriginal();
    const QString primeira = u("primeira chave da escola"), segunda = u("segunda chave da escola");
    criaBanco({u("ANA")});
    guardaBackup("original.qbk");
    define("seguranca/senha_banco", primeira);
    define("seguranca/senha_mestre", u(mestreDaInstalacao));
    reinicia();
    caixas->espera(configuracoes::avisoDeMudanca(banco(), true));
    AbreBanco();
    insere(u("MARIA"));
    guardaBackup("primeira.qbk");
    define("seguranca/senha_banco", segunda);
    define("seguranca/senha_banco_anterior", primeira);
    reinicia();
    caixas->espera(configuracoes::avisoDeMudanca(banco(), false));
    AbreBanco();
    EXPECT_CAIXAS_OK(*caixas);
    insere(u("JOANA"));
    ASSERT_TRUE(sob(segunda));

    struct Caso {
        const char *backup;
        QStringList pessoas;
    };
    const QList<Caso> casos = {
        {"original.qbk", {u("A2024-00001 ANA")}},
        {"primeira.qbk", {u("A2024-00001 ANA"), u("A2024-00002 MARIA")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.backup);
        reinicia();
        AbreBanco();
        QFile::remove(arquivoBackup());
        ASSERT_TRUE(QFile::copy(drive.filePath(u(c.backup)), arquivoBackup()));
        caixas->limpa();
        caixas->espera(u(msgFechar));
        EXPECT_TRUE(restaura(janela()));
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        reinicia();
        EXPECT_TRUE(sob(segunda));
        EXPECT_FALSE(sob(primeira));
        EXPECT_FALSE(sob(original));
        AbreBanco();
        EXPECT_EQ(pessoas(), c.pessoas);
    }

    SCOPED_TRACE("a chave anterior esquecida, nas configurações e nos arquivos das chaves");
    define("seguranca/senha_banco_anterior", {});
    configuracoes::esqueceChaves();
    reinicia();
    AbreBanco();
    QFile::remove(arquivoBackup());
    ASSERT_TRUE(QFile::copy(drive.filePath(u("primeira.qbk")), arquivoBackup()));
    caixas->limpa();
    caixas->esperaEntrada(u(msgPedeChave), {});   // Cancel
    EXPECT_FALSE(restaura(janela()));
    EXPECT_CAIXAS_OK(*caixas);
    UnloadAll();
    EXPECT_EQ(pessoas(), (QStringList{u("A2024-00001 ANA"), u("A2024-00002 MARIA")}));
    reinicia();
    EXPECT_TRUE(sob(segunda));
}

// Another program on the school's file, in a process of its own: it opens the file and reads it when
// told, and keeps it open until it is ended. Made while this process has nothing of the file open (the
// engine's note of what this process holds on it would go with the copy of the process).
class OutroPrograma {
public:
    OutroPrograma(const QString &arquivo, const QString &chave)
    {
        if (::pipe(pedido_) != 0 || ::pipe(resposta_) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        char c = 0;
        if (::read(pedido_[0], &c, 1) != 1) std::_Exit(1);
        sqlite3 *h = nullptr;
        const QByteArray k = chave.toUtf8();
        const bool ok =
            sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_key(h, k.constData(), int(k.size())) == SQLITE_OK && (dao::PtBrCollation::registerOn(h), true) &&
            sqlite3_exec(h, "SELECT count(*) FROM pessoal", nullptr, nullptr, nullptr) == SQLITE_OK;
        c = ok ? 's' : 'n';
        if (::write(resposta_[1], &c, 1) != 1) std::_Exit(1);
        for (;;) ::pause();
    }
    ~OutroPrograma()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {pedido_[0], pedido_[1], resposta_[0], resposta_[1]})
            if (fd >= 0) ::close(fd);
    }
    OutroPrograma(const OutroPrograma &) = delete;
    OutroPrograma &operator=(const OutroPrograma &) = delete;
    // Opens the file; true once it has read it.
    bool abre()
    {
        char c = 'a';
        return pid_ > 0 && ::write(pedido_[1], &c, 1) == 1 && ::read(resposta_[0], &c, 1) == 1 && c == 's';
    }

private:
    int pedido_[2] = {-1, -1}, resposta_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// How many names the file `arquivo` has; -1 when there is none.
int nomesDoArquivo(const QString &arquivo)
{
    struct stat st {};
    return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? int(st.st_nlink) : -1;
}

// A restore refused once it has begun (another program has the school's file open from the start or
// opens it while the backup is checked, escola.mdb cannot be replaced), with or without links, leaves
// both files as they were: the school's, and the copy the last restore kept, byte for byte the earlier
// data and no second name of the school's file (which every later save would change too). Another
// program holding the file from the start is told before anything is taken out of the archive.
TEST_F(CompactadorTest, RestauracaoRecusadaDeixaOAnteriorComoEra)
{
    const EscolaComAnterior antes = escolaComAnterior();
    const QString anterior = banco() + u(".anterior");
    const QString emUso = u("Erro 3045 - Outro programa está com o arquivo '%1' aberto: feche-o e tente de novo. O "
                            "banco de dados atual não foi alterado.")
                              .arg(banco());
    const QString protegido =
        u("Erro 75 - Não foi possível usar %1: este usuário do computador não tem permissão para isso (%2). O banco "
          "de dados atual não foi alterado.")
            .arg(banco(), QString::fromLocal8Bit(std::strerror(EACCES)));
    // Once the check of the backup is under way.
    auto naConferencia = [](frmCompactador &f, const std::function<void()> &faz) {
        auto feito = std::make_shared<bool>(false);
        QObject::connect(f.txtZip, &QLineEdit::textChanged, [feito, faz](const QString &t) {
            if (ObtemAcao(t) == archive::acaoTestando && !std::exchange(*feito, true)) faz();
        });
    };
    struct Caso {
        const char *descricao;
        bool links;
        std::function<void(frmCompactador &, OutroPrograma &)> prepara;
        QString mensagem;
        bool tirado;   // the backup was taken out of the archive before the refusal
    };
    const QList<Caso> casos = {
        {"outro programa com o banco aberto", true, [](frmCompactador &, OutroPrograma &o) { ASSERT_TRUE(o.abre()); },
         emUso, false},
        {"outro programa que o abre durante a conferência", true,
         [&](frmCompactador &f, OutroPrograma &o) { naConferencia(f, [&o] { EXPECT_TRUE(o.abre()); }); }, emUso, true},
        {"outro programa que o abre durante a conferência, sem links", false,
         [&](frmCompactador &f, OutroPrograma &o) { naConferencia(f, [&o] { EXPECT_TRUE(o.abre()); }); }, emUso, true},
        {"escola.mdb protegido", true, [](frmCompactador &, OutroPrograma &) { naoPoeNoLugar = true; }, protegido,
         true},
        {"escola.mdb protegido, sem links", false, [](frmCompactador &, OutroPrograma &) { naoPoeNoLugar = true; },
         protegido, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        poe(antes);   // the other program starts as a process of its own, with nothing of ours open
        OutroPrograma outro(banco(), ui::Configuracao::senhaBanco());
        AbreBanco();
        auto &f = janela();
        c.prepara(f, outro);
        semLinks = !c.links;
        caixas->limpa();
        caixas->espera(c.mensagem);
        bool tirado = false;
        EXPECT_FALSE(restaura(f, tirado));
        EXPECT_EQ(tirado, c.tirado);
        semLinks = false;
        naoPoeNoLugar = false;
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(pessoas(), antes.pessoas);
        EXPECT_TRUE(bytes(anterior) == antes.anterior);
        EXPECT_EQ(nomesDoArquivo(anterior), 1);
        EXPECT_EQ(nomesDoArquivo(banco()), 1);
        EXPECT_FALSE(QFile::exists(anterior + u(".tmp")));
        UnloadAll();
    }
}

// Where a restore is killed in RestauracaoMortaEmCadaPasso: on a disk with links or on one without,
// at every `partes`-th step it takes from the `parte`-th on (from 0). Each part is a test of its own,
// so that none runs long, and together they kill it at every step.
struct PassosDaRestauracao {
    bool links;
    int parte, partes;
};
void PrintTo(const PassosDaRestauracao &p, std::ostream *os)
{
    *os << (p.links ? "com links, " : "sem links, ") << "parte " << p.parte + 1 << " de " << p.partes;
}

class RestauracaoMortaEmCadaPasso : public CompactadorTest,
                                    public ::testing::WithParamInterface<PassosDaRestauracao> {};

// A restore killed at each step it takes (each sync of a file or a folder, each rename and link, the first
// and the last write of each run of writes to one file), with the copy an earlier restore kept in place,
// on a disk with links and on one without (where the file it replaces takes its second name as a copy):
// once the next start has put right what it left, the school's file is the one it replaced, with the copy
// kept before beside it as it was, or the restored one, with the file it replaced as the copy; never
// anything else, and nothing of the restore's left in the program folder. The start frees nothing
// itself (what goes, a school or two, goes on a thread of its own).
TEST_P(RestauracaoMortaEmCadaPasso, DeixaUmAnteriorInteiro)
{
    const PassosDaRestauracao &partes = GetParam();
    const EscolaComAnterior antes = escolaComAnterior();
    // The settings' key in the program's own file of the keys already, as the start keeps it: each run
    // takes the same steps.
    ASSERT_TRUE(ui::Configuracao::guardaChavesDasConfiguracoes());
    const QString anterior = banco() + u(".anterior");
    // The restore, on the failing disk dying at step `passo` of those it takes from its start (0: never).
    auto restauracao = [&](int passo, QStringList *operacoes) {
        return morrendoNoPasso(
            [&](DiscoComFalhas &disco, QStringList &feitas) {
                AbreBanco();
                AtualizaEstatisticas();   // the start's refresh, ended: each run takes the same steps
                const qsizetype antes = disco.operacoes().size();
                disco.morreNaOperacao(passo);
                caixas->limpa();
                caixas->espera(u(msgFechar));
                const bool restaurou = restaura(janela()) && caixas->verificaFim().isEmpty();
                feitas = disco.operacoes().mid(antes);
                return restaurou;
            },
            operacoes);
    };

    semLinks = !partes.links;
    const auto comLinks = qScopeGuard([] { semLinks = false; });
    poe(antes);
    QStringList operacoes;
    const int inteira = restauracao(0, &operacoes);
    ASSERT_TRUE(WIFEXITED(inteira) && WEXITSTATUS(inteira) == 0) << inteira;
    const QList<int> todos = passosParaMorrer(operacoes);
    QList<int> passos;
    for (qsizetype i = partes.parte; i < todos.size(); i += partes.partes) passos << todos[i];
    ASSERT_FALSE(passos.isEmpty()) << todos.size() << " passos";
    for (const int passo : passos) {
        SCOPED_TRACE(operacoes[passo - 1].toStdString() + " (" + std::to_string(passo) + ")");
        poe(antes);
        const int estado = restauracao(passo, nullptr);
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "não morreu: " << estado;
        std::atomic<int> liberadosNaPartida{0};
        defineAoLiberar([&](const struct stat &, bool naJanela) { liberadosNaPartida += naJanela ? 1 : 0; });
        ConcluiRestauracaoInterrompida();
        EsperaConclusaoDaRestauracao();
        defineAoLiberar(nullptr);   // once the start's thread, which may tell it, has ended
        EXPECT_EQ(liberadosNaPartida, 0);
        QStringList sobra = noPrograma();
        sobra.removeIf(
            [](const QString &a) { return a.startsWith(u("escola.mdb-")); });   // the engine's, for the start
        EXPECT_EQ(sobra, (QStringList{"escola.mdb", "escola.mdb.anterior"}));
        EXPECT_EQ(nomesDoArquivo(anterior), 1);
        caixas->limpa();
        AbreBanco();
        EXPECT_CAIXAS_OK(*caixas);
        const QStringList agora = pessoas();
        reinicia();
        if (agora == antes.pessoas) {
            EXPECT_TRUE(bytes(anterior) == antes.anterior);
        } else {
            EXPECT_EQ(agora, antes.doBackup);
            db().open(anterior, ui::Configuracao::senhaBanco());
            EXPECT_EQ(pessoas(), antes.pessoas);
            db().close();
        }
    }
}

// Six parts for each disk: each kills the restore at a sixth of its steps, well within the time a test
// may take on a busy machine.
constexpr int kPartesDosPassos = 6;
std::vector<PassosDaRestauracao> partesDosPassos()
{
    std::vector<PassosDaRestauracao> r;
    for (const bool links : {true, false})
        for (int parte = 0; parte < kPartesDosPassos; ++parte) r.push_back({links, parte, kPartesDosPassos});
    return r;
}
INSTANTIATE_TEST_SUITE_P(Partes, RestauracaoMortaEmCadaPasso, ::testing::ValuesIn(partesDosPassos()),
                         [](const auto &p) {
                             return std::string(p.param.links ? "ComLinks" : "SemLinks") +
                                    std::to_string(p.param.parte + 1) + "de" + std::to_string(p.param.partes);
                         });

// An earlier version of the program, killed between its two renames, left no escola.mdb.anterior: the
// copy kept before lay in the restore's folder as `anterior`, the school's file with a second name
// beside it. The next start gives that copy its name back before the folder goes.
TEST_F(CompactadorTest, AnteriorDeixadoNaPastaDaRestauracaoVoltaAoSeuNome)
{
    const EscolaComAnterior antes = escolaComAnterior();
    poe(antes);
    const QString anterior = banco() + u(".anterior"), velha = pasta.filePath(u(".restaura-abc123"));
    ASSERT_TRUE(QDir().mkdir(velha));
    ASSERT_TRUE(QFile::rename(anterior, velha + u("/anterior")));
    ASSERT_TRUE(hostis::grava(velha + u("/escola.mdb"), antes.escola));   // what it was bringing back
    ASSERT_EQ(::link(QFile::encodeName(banco()).constData(), QFile::encodeName(anterior + u(".tmp")).constData()), 0);
    ConcluiRestauracaoInterrompida();
    EsperaConclusaoDaRestauracao();
    EXPECT_EQ(noPrograma(), (QStringList{"escola.mdb", "escola.mdb.anterior"}));
    EXPECT_TRUE(bytes(anterior) == antes.anterior);
    EXPECT_TRUE(bytes(banco()) == antes.escola);
    EXPECT_EQ(nomesDoArquivo(banco()), 1);
}

// What the start puts right is only what a restore leaves at its names: a second name of the school's
// file, or the file it replaced (or a copy) with no other name. Anything else planted there (a link,
// a link to nothing, another name of a file elsewhere, a folder) never takes the copy kept before's
// place and is left where it is; nor does a link in the restore's folder where it keeps what it brings
// back make the start take that file for put in place. A restore that then finds its temporary name
// held refuses, naming what holds it and what to do, before anything is taken out, nothing changed.
TEST_F(CompactadorTest, PartidaSoMexeNoQueARestauracaoDeixa)
{
    const EscolaComAnterior antes = escolaComAnterior();
    const QString anterior = banco() + u(".anterior"), segundo = anterior + u(".tmp");
    const QString restauracao = pasta.filePath(u(".restaura-abc123"));
    QTemporaryDir fora;
    const QString deFora = fora.filePath(u("de-fora.mdb"));
    const QString naoAlterado = u(" O banco de dados atual não foi alterado.");
    auto tomado = [&](const char *oQue, const char *esse) {
        return u("Há %1 ao lado do banco de dados, em:\n%2\nÉ o nome que o programa dá ao banco de dados atual "
                 "enquanto recupera um backup, e o que está ali não foi posto pelo programa. Mova ou renomeie %3 e "
                 "recupere o backup de novo.")
                   .arg(u(oQue), pasta.path(), u(esse)) +
               naoAlterado;
    };
    auto liga = [](const QString &de, const QString &para) {
        ASSERT_EQ(::symlink(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()), 0);
    };
    auto outroNome = [](const QString &de, const QString &para) {
        ASSERT_EQ(::link(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()), 0);
    };
    struct Caso {
        const char *descricao;
        std::function<void()> planta;
        bool semAnterior;       // no copy kept before
        QString recusa;         // what a restore then says ("" none is tried)
        QStringList sobra;      // the program folder after the start
    };
    const QStringList escolaEAnterior{"escola.mdb", "escola.mdb.anterior"};
    const QList<Caso> casos = {
        {"um link no nome temporário", [&] { liga(deFora, segundo); }, false,
         tomado("um link simbólico chamado escola.mdb.anterior.tmp", "esse link"),
         escolaEAnterior + QStringList{"escola.mdb.anterior.tmp"}},
        {"um link para nada no nome temporário", [&] { liga(fora.filePath(u("nada")), segundo); }, false,
         tomado("um link simbólico chamado escola.mdb.anterior.tmp", "esse link"),
         escolaEAnterior + QStringList{"escola.mdb.anterior.tmp"}},
        {"outro nome de um arquivo de fora no nome temporário", [&] { outroNome(deFora, segundo); }, false,
         tomado("um arquivo chamado escola.mdb.anterior.tmp", "esse arquivo"),
         escolaEAnterior + QStringList{"escola.mdb.anterior.tmp"}},
        {"uma pasta no nome temporário", [&] { ASSERT_TRUE(QDir().mkpath(segundo + u("/dentro"))); }, false,
         tomado("uma pasta chamada escola.mdb.anterior.tmp", "essa pasta"),
         escolaEAnterior + QStringList{"escola.mdb.anterior.tmp"}},
        {"um link para nada no lugar do banco trazido, o substituído copiado",
         [&] {
             ASSERT_TRUE(QDir().mkdir(restauracao));
             liga(fora.filePath(u("nada")), restauracao + u("/escola.mdb"));
             ASSERT_TRUE(hostis::grava(segundo, antes.escola));   // a copy, on a disk without links
         },
         false, {}, escolaEAnterior},
        {"outro nome de um arquivo de fora como a cópia de antes na pasta da restauração",
         [&] {
             ASSERT_TRUE(QDir().mkdir(restauracao));
             outroNome(deFora, restauracao + u("/anterior"));
         },
         true, {}, QStringList{"escola.mdb"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        poe(antes);
        if (c.semAnterior) QFile::remove(anterior);
        ASSERT_TRUE(hostis::grava(deFora, "de fora"));
        c.planta();
        ConcluiRestauracaoInterrompida();
        EsperaConclusaoDaRestauracao();
        QStringList sobra = noPrograma();
        sobra.sort();
        EXPECT_EQ(sobra, c.sobra);
        EXPECT_TRUE(bytes(banco()) == antes.escola);
        EXPECT_TRUE(c.semAnterior || bytes(anterior) == antes.anterior);
        EXPECT_EQ(bytes(deFora), QByteArray("de fora"));
        if (!c.recusa.isEmpty()) {
            AbreBanco();
            caixas->limpa();
            caixas->espera(c.recusa);
            bool tirado = false;
            EXPECT_FALSE(restaura(janela(), tirado));
            EXPECT_CAIXAS_OK(*caixas);
            EXPECT_FALSE(tirado);
            EXPECT_TRUE(db().isOpen() && pessoas() == antes.pessoas);
            UnloadAll();
            reinicia();
            sobra = noPrograma();
            sobra.sort();
            EXPECT_EQ(sobra, c.sobra);
            EXPECT_TRUE(bytes(anterior) == antes.anterior);
        }
        QDir(segundo).removeRecursively();
        QFile::remove(segundo);
        QFile::remove(deFora);
    }
}

// Run by an ordinary user, a restore's folder that this user may not write, holding links to files
// elsewhere that may only be read and a folder of its own, and a link in the place of another, are
// removed by the start without following any link: what they lead to keeps its place and its rights.
TEST_F(CompactadorTest, PartidaNaoSegueLinksDaPastaDaRestauracao)
{
    QTemporaryDir base;   // where the ordinary user makes everything
    ::chmod(QFile::encodeName(base.path()).constData(), 0777);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            std::_Exit(100);
        const QString programa = base.filePath(u("programa")), fora = base.filePath(u("fora"));
        const QString restauracao = programa + u("/.restaura-abc123");
        auto cria = [](const QString &arquivo, mode_t modo) {
            return hostis::grava(arquivo, "de fora") && ::chmod(QFile::encodeName(arquivo).constData(), modo) == 0;
        };
        auto liga = [](const QString &de, const QString &para) {
            return ::symlink(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0;
        };
        if (!QDir().mkpath(restauracao + u("/dentro")) || !QDir().mkpath(fora + u("/pasta")) ||
            !cria(fora + u("/so-dono.mdb"), 0400) || !cria(fora + u("/todos.mdb"), 0444) ||
            !cria(fora + u("/pasta/guardado"), 0400) || !liga(fora + u("/so-dono.mdb"), restauracao + u("/escola.mdb")) ||
            !liga(fora + u("/todos.mdb"), restauracao + u("/anterior")) ||
            !liga(fora + u("/pasta"), restauracao + u("/dentro/pasta")) ||
            !liga(fora + u("/pasta"), programa + u("/.restaura-def456")) ||
            ::chmod(QFile::encodeName(fora + u("/pasta")).constData(), 0500) != 0 ||
            ::chmod(QFile::encodeName(restauracao + u("/dentro")).constData(), 0500) != 0 ||
            ::chmod(QFile::encodeName(restauracao).constData(), 0500) != 0)
            std::_Exit(101);
        qputenv("KORVANDILE_HOME", QFile::encodeName(programa));
        ConcluiRestauracaoInterrompida();
        EsperaConclusaoDaRestauracao();
        int falhas = 0;
        if (QFileInfo::exists(restauracao)) falhas |= 1;
        if (modoDoArquivo(fora + u("/so-dono.mdb")) != 0400) falhas |= 2;
        if (modoDoArquivo(fora + u("/todos.mdb")) != 0444) falhas |= 4;
        if (modoDoArquivo(fora + u("/pasta")) != 0500 || !QFile::exists(fora + u("/pasta/guardado"))) falhas |= 8;
        ::chmod(QFile::encodeName(fora + u("/pasta")).constData(), 0700);   // for the test's folder to go
        std::_Exit(falhas);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado)) << estado;
    // 1: the restore's folder stayed; 2, 4: a file elsewhere got rights; 8: a folder elsewhere did.
    EXPECT_EQ(WEXITSTATUS(estado), 0);
}

// The restored file is in place once the program folder is on the disk, and the data it replaced in
// escola.mdb.anterior once the folder is on the disk again: a sync of the folder that fails after either
// rename, or the data it replaced that cannot take escola.mdb.anterior's place, is told with the system's
// reason and what stands, and the program closes as after any restore. What a power cut may leave, or
// the rename left undone, is what the next start puts right.
TEST_F(CompactadorTest, RestauracaoSemAPastaNoDiscoDizOQueFica)
{
    const EscolaComAnterior antes = escolaComAnterior();
    const QString anterior = banco() + u(".anterior");
    const QString erroDeDisco = u("erro de leitura ou gravação no disco (%1)").arg(QString::fromLocal8Bit(std::strerror(EIO)));
    const QString naoConfirmou =
        u("Erro 75 - O backup foi posto no lugar do banco de dados, mas o sistema não confirmou a gravação da pasta do "
          "programa (%1) no disco: %2. ")
            .arg(pasta.path(), erroDeDisco);
    const QString fecha = u(" O programa será fechado para atualização. Favor Reiniciá-lo.");
    struct Caso {
        const char *descricao;
        const char *depoisDe;   // the name the rename gives, after which the folder's sync fails ("": none)
        int erroNoAnterior;     // the rename that gives escola.mdb.anterior fails with it
        QString mensagem;
        bool anteriorComoEra;   // escola.mdb.anterior is the copy kept before until the next start
    };
    const QList<Caso> casos = {
        {"pasta não confirmada com o banco restaurado", "/escola.mdb", 0,
         naoConfirmou +
             u("Se o computador for desligado antes que o disco a grave, o banco de dados pode voltar a ser o de antes "
               "da recuperação.") +
             fecha,
         true},
        {"pasta não confirmada com o anterior", "/escola.mdb.anterior", 0,
         naoConfirmou +
             u("Se o computador for desligado antes que o disco a grave, os dados substituídos voltam a ser guardados "
               "em %1 quando o programa for aberto de novo.")
                 .arg(anterior) +
             fecha,
         false},
        {"anterior que não pode ser substituído", "", EIO,
         u("Erro 75 - O backup foi posto no lugar do banco de dados, mas os dados substituídos não puderam ser guardados "
           "em %1: %2. Por enquanto, %1 continua a ser a cópia de antes; os dados substituídos passam a ser guardados "
           "nele quando o programa for aberto de novo.")
                 .arg(anterior, erroDeDisco) +
             fecha,
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        poe(antes);
        AbreBanco();
        {
            DiscoComFalhas disco;
            aoRenomear = [&](const QByteArray &, const QByteArray &para) {
                if (*c.depoisDe && para.endsWith(c.depoisDe))
                    disco.falhaSincroniaDoPrograma(QFileInfo(pasta.path()).canonicalFilePath(), EIO);
            };
            erroNoAnterior = c.erroNoAnterior;
            caixas->limpa();
            ui::Encerramento::limpa();
            caixas->espera(c.mensagem);
            EXPECT_TRUE(restaura(janela()));
            aoRenomear = nullptr;
            erroNoAnterior = 0;
            EXPECT_CAIXAS_OK(*caixas);
            EXPECT_EQ(caixas->vistas().value(0).icone, vbCritical);
            EXPECT_EQ(disco.falhas(), *c.depoisDe ? 1 : 0);
        }
        UnloadAll();
        reinicia();
        EXPECT_EQ(bytes(anterior) == antes.anterior, c.anteriorComoEra);
        ConcluiRestauracaoInterrompida();
        EsperaConclusaoDaRestauracao();
        EXPECT_EQ(noPrograma(), (QStringList{"escola.mdb", "escola.mdb.anterior"}));
        AbreBanco();
        EXPECT_EQ(pessoas(), antes.doBackup);
        reinicia();
        db().open(anterior, ui::Configuracao::senhaBanco());
        EXPECT_EQ(pessoas(), antes.pessoas);
        db().close();
    }
}

// A school whose file is still under the key the program ships with (its move to the school's own key
// could not be made at the start) restores a backup: the file it replaces is read with the key it is
// under. Its copy on a file system without links is made with it, and the save still in its log goes
// into it with that key before it takes its second name (a disk that fails the file's syncs from then
// on finds nothing of it left to sync). Either way escola.mdb.anterior holds every save, moved off the
// key the program ships with to the school's once the restored file is in place, and nothing is set
// aside. The save before the restore stays in the log until the restore, however long it waits for
// the disk.
TEST_F(CompactadorTest, RestauracaoLeOArquivoComAChaveEmQueEsta)
{
    semConfiguracoes();   // a school installed before keys of its own
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    reinicia();
    const QByteArray escola = bytes(banco());
    const QString original = ui::Configuracao::senhaBancoOriginal(), anterior = banco() + u(".anterior");
    {
        QSettings s(ui::Configuracao::arquivo(), QSettings::IniFormat);
        s.setValue(u("seguranca/senha_banco"), u("chave desta escola"));
        s.setValue(u("seguranca/senha_mestre"), u(mestreDaInstalacao));
    }
    struct Caso {
        const char *descricao;
        bool links;
        int syncsQueFalham;   // of the school's file, from the moment it takes its second name
    };
    const QList<Caso> casos = {
        {"sem links", false, 0},
        {"com links, e o disco falhando as sincronias do arquivo depois que as gravações entraram nele", true, 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        for (const QString &a : noPrograma()) QFile::remove(pasta.filePath(a));
        ASSERT_TRUE(hostis::grava(banco(), escola));
        ASSERT_TRUE(QDir(pasta.path()).mkpath(u("escola.mdb.cifrando")));   // the move cannot be made
        DiscoComFalhas disco;
        caixas->limpa();
        caixas->aceita = true;   // the start says why it could not move the file
        AbreBanco();
        caixas->aceita = false;
        ASSERT_EQ(caixas->vistas().size(), 1);
        ASSERT_EQ(db().key(), original);
        const SemCopiaOciosa semCopia;
        insere(u("MARIA"));   // in its log
        aoLigar = [&] {
            if (c.syncsQueFalham) disco.falhaSync(u("/escola.mdb"), 0, c.syncsQueFalham);
        };
        semLinks = !c.links;
        caixas->limpa();
        caixas->espera(u(msgFechar));
        EXPECT_TRUE(restaura(janela()));
        semLinks = false;
        aoLigar = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        // The school's saves went into its file before it took its second name: no sync of it is left to fail.
        EXPECT_EQ(disco.falhas(), 0);
        disco.falhaSync(u("/escola.mdb"), 0, 0);
        UnloadAll();
        reinicia();
        QStringList sobra = noPrograma();
        sobra.sort();
        EXPECT_EQ(sobra, (QStringList{"escola.mdb", "escola.mdb.anterior", "escola.mdb.cifrando"}));
        EXPECT_EQ(dao::Database::fileKey(anterior, {original}).key, -1);
        db().open(anterior, u("chave desta escola"));
        EXPECT_EQ(pessoas(), (QStringList{u("A2024-00001 ANA"), u("A2024-00002 MARIA")}));
        db().close();
    }
    QDir(pasta.filePath(u("escola.mdb.cifrando"))).removeRecursively();
}

// The day the school's computer dies: a new installation (a key of its own, an empty school, no
// operator yet) brings back the backup of the old computer, made under that computer's key. The first
// access may restore; the old key is asked for in a box that hides it, and the school comes back
// under the new installation's key. Cancel, or a key that does not open the backup, changes nothing.
TEST_F(CompactadorTest, NovaInstalacaoRecuperaNoPrimeiroAcessoOBackupDeOutroComputador)
{
    auto define = [](const QString &chave) {
        QSettings s(ui::Configuracao::arquivo(), QSettings::IniFormat);
        s.setValue(u("seguranca/senha_banco"), chave);
    };
    auto sob = [&](const QString &chave) { return dao::Database::fileKey(banco(), {chave}).key == 0; };
    const QString velha = u("chave do computador antigo"), nova = u("chave do computador novo");
    define(velha);
    criaBanco({u("ANA"), u("JOÃO")});
    janela().cmdCompactar_Click();
    UnloadAll();
    ASSERT_TRUE(QFile::exists(arquivoBackup()));

    // The new computer.
    reinicia();
    for (const QString &a : QDir(pasta.path()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
        QFile::remove(pasta.filePath(a));
    configuracoes::esqueceChaves();
    define(nova);
    criaBanco({});
    auto primeiroAcesso = [&] {
        reinicia();
        g.operadoratual = u("CADASTRE");
        g.cargooperador = u("");
        AbreBanco();
    };

    struct Caso {
        const char *descricao;
        QString digitada;   // "" Cancel
        QString mensagem;   // "" none
    };
    const QList<Caso> casos = {
        {"Cancelar", {}, {}},
        {"uma chave que não abre o backup", u("chave errada"), u(msgChaveErrada)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        primeiroAcesso();
        caixas->limpa();
        caixas->esperaEntrada(u(msgPedeChave), c.digitada);
        if (!c.mensagem.isEmpty()) caixas->espera(c.mensagem);
        auto &f = janela();
        EXPECT_FALSE(restaura(f));
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_FALSE(caixas->vistas().isEmpty());
        EXPECT_TRUE(caixas->vistas()[0].oculta);
        EXPECT_TRUE(f.cmdDescompacta->isEnabled());
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(pessoas(), QStringList());
        db().close();
        EXPECT_TRUE(sob(nova));
        EXPECT_EQ(noPrograma(), QStringList{"escola.mdb"});
        UnloadAll();
    }

}

// A school has one key, and it travels with it: a backup of another computer, its key typed, is put in
// place under that key, which becomes the installation's (the key it had before kept beside it, so
// that the copy kept before still opens), whichever way the restore comes: the start's on an empty
// folder, the first access on the school a new installation made, the menu's in an installation with
// no settings or on a school with data. The settings file is the clerk's to edit and carry, and the
// program keeps every key it has held in a file of its own as well: the old computer's settings carried
// whole, or its senha_banco and senha_mestre lines, before the restore (the backup then opens with
// nothing typed) or after it, or a blank senha_banco line typed last, lose no key. The next start opens
// the school with nothing typed, the copy kept before and a backup made here before open with a key the
// program holds (that backup restores with nothing typed), and nothing ever lies under the key the
// program ships with.
TEST_F(CompactadorTest, BackupDeOutroComputadorTrazSuaChave)
{
    const QString original = ui::Configuracao::senhaBancoOriginal(), velha = u("chave do computador antigo");
    const QString anterior = banco() + u(".anterior");
    const QString doAntigo = drive.filePath(u("do computador antigo.qbk")),
                  desta = drive.filePath(u("desta instalação.qbk"));
    const QByteArray configuracoesVelhas = QByteArray("[seguranca]\nsenha_banco=") + velha.toUtf8() +
                                           "\nsenha_mestre=MESTREDOANTIGO\n\n[escola]\nnome_fantasia=ESCOLA ALFA\n";
    gravaConfiguracoes(configuracoesVelhas);
    criaBanco({u("ANA"), u("JOÃO")});
    janela().cmdCompactar_Click();
    UnloadAll();
    reinicia();
    ASSERT_TRUE(QFile::rename(arquivoBackup(), doAntigo));
    const QStringList doBackup{u("A2024-00001 ANA"), u("A2024-00002 JOÃO")};
    auto sob = [](const QString &arquivo, const QString &chave) {
        return dao::Database::fileKey(arquivo, {chave}).key == 0;
    };

    // What a clerk does with the settings file.
    enum class Edicao { Nenhuma, Inteiras, DuasLinhas, LinhaVazia };
    auto edita = [&](Edicao e) {
        if (e == Edicao::Inteiras) gravaConfiguracoes(configuracoesVelhas);
        if (e == Edicao::DuasLinhas) {
            ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), velha));
            ASSERT_TRUE(configuracoes::define(u("seguranca/senha_mestre"), u("MESTREDOANTIGO")));
        }
        if (e == Edicao::LinhaVazia) gravaConfiguracoes(configuracoes::bytes() + "senha_banco=\n");
    };
    enum class Via { PartidaSemBanco, PrimeiroAcesso, MenuSemConfiguracoes, MenuComChave };
    struct Caso {
        const char *descricao;
        Via via;
        bool guardaAnterior;   // a school was in place, kept as the copy kept before
        Edicao antes, depois;   // the settings edited before the restore, and after it
    };
    const QList<Caso> casos = {
        {"a partida numa pasta vazia", Via::PartidaSemBanco, false, Edicao::Nenhuma, Edicao::Inteiras},
        {"o primeiro acesso na escola que a instalação nova fez", Via::PrimeiroAcesso, true, Edicao::Nenhuma,
         Edicao::Inteiras},
        {"o menu numa instalação sem configurações", Via::MenuSemConfiguracoes, true, Edicao::Nenhuma,
         Edicao::Inteiras},
        {"o menu sobre uma escola com dados, numa instalação com chave própria", Via::MenuComChave, true,
         Edicao::Nenhuma, Edicao::Inteiras},
        {"as configurações do outro computador trazidas inteiras antes", Via::MenuComChave, true, Edicao::Inteiras,
         Edicao::Nenhuma},
        {"as linhas senha_banco e senha_mestre do outro computador trazidas antes", Via::MenuComChave, true,
         Edicao::DuasLinhas, Edicao::Nenhuma},
        {"as linhas senha_banco e senha_mestre do outro computador trazidas depois", Via::MenuComChave, true,
         Edicao::Nenhuma, Edicao::DuasLinhas},
        {"uma linha senha_banco vazia por último", Via::MenuComChave, true, Edicao::LinhaVazia, Edicao::Nenhuma},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        const bool chaveTrazidaAntes = c.antes == Edicao::Inteiras || c.antes == Edicao::DuasLinhas;
        const bool mestreDoAntigo = chaveTrazidaAntes || c.depois == Edicao::Inteiras || c.depois == Edicao::DuasLinhas;
        // The new computer.
        reinicia();
        for (const QString &a : noPrograma()) QFile::remove(pasta.filePath(a));
        QFile::remove(desta);
        semConfiguracoes();
        if (c.via == Via::PrimeiroAcesso || c.via == Via::MenuComChave) {
            // Its key kept as the program keeps a new installation's.
            gravaConfiguracoes("[seguranca]\nsenha_banco=chave do computador novo\nsenha_mestre=MESTREDONOVO\n");
            ASSERT_TRUE(ui::Configuracao::guardaChavesDasConfiguracoes());
        }
        if (c.via != Via::PartidaSemBanco)
            criaBanco(c.via == Via::MenuComChave ? QStringList{u("BIA")} : QStringList{});
        if (c.via == Via::MenuComChave) {
            // The clerk has worked here: a backup made on this computer.
            janela().cmdCompactar_Click();
            UnloadAll();
            ASSERT_TRUE(QFile::rename(arquivoBackup(), desta));
        }
        QFile::remove(arquivoBackup());
        ASSERT_TRUE(QFile::copy(doAntigo, arquivoBackup()));
        if (c.antes != Edicao::Nenhuma) {
            // The start after the edit asks no key (it says what it moved to the carried key).
            edita(c.antes);
            reinicia();
            caixas->limpa();
            caixas->aceitaAvisos = true;
            AbreBanco();
            caixas->aceitaAvisos = false;
            EXPECT_CAIXAS_OK(*caixas);
            EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 BIA")});
        }
        caixas->limpa();
        caixas->avisos.clear();
        caixas->aceitaAvisos = true;
        bool encerrou = false;
        if (c.via == Via::PartidaSemBanco) {
            reinicia();
            reiniciaGlobais();   // no login
            RegistraJanelaBackup();
            QTimer::singleShot(0, [&] {
                encerrou = restaura(janela());
                Unload<frmCompactador>();
            });
            caixas->espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."))
                .espera(u("Recuperar backup"), vbYes)
                .esperaEntrada(u(msgPedeChave), velha)
                .espera(u(msgFechar));
            try {
                COM_CAIXAS(AbreBanco());
            } catch (const ui::ProgramaEncerrado &) {
            }
        } else {
            if (c.via == Via::PrimeiroAcesso) {
                reiniciaGlobais();
                g.operadoratual = u("CADASTRE");
                AbreBanco();
            }
            if (!chaveTrazidaAntes) caixas->esperaEntrada(u(msgPedeChave), velha);
            caixas->espera(u(msgFechar));
            encerrou = restaura(janela());
        }
        caixas->aceitaAvisos = false;
        EXPECT_TRUE(encerrou);
        EXPECT_CAIXAS_OK(*caixas);
        // Said: the key the school is under now and what the installation keeps (nothing to say where the
        // key came with the settings).
        ASSERT_EQ(caixas->avisos.size(), chaveTrazidaAntes ? 0 : 1);
        if (!chaveTrazidaAntes)
            EXPECT_TRUE(caixas->avisos[0].contains(u("passou a ser a chave do banco de dados desta instalação")))
                << caixas->avisos[0].toStdString();
        UnloadAll();
        reinicia();
        EXPECT_TRUE(sob(banco(), velha));
        EXPECT_FALSE(sob(banco(), original));
        EXPECT_EQ(ui::Configuracao::senhaBancoDaEscola(), velha);
        // The copy kept before stays under the key it was under, which the program keeps (one under the
        // key the program ships with is moved to the school's).
        const QString chaveDoAnterior =
            c.via == Via::MenuSemConfiguracoes || chaveTrazidaAntes ? velha : u("chave do computador novo");
        EXPECT_EQ(QFileInfo::exists(anterior), c.guardaAnterior);
        if (c.guardaAnterior) EXPECT_TRUE(sob(anterior, chaveDoAnterior));
        if (c.via == Via::MenuComChave && !chaveTrazidaAntes) {
            // The box says what carrying the old computer's settings whole replaces: no key.
            EXPECT_TRUE(caixas->avisos[0].contains(u("substitui as outras configurações desta instalação, mas "
                                                     "nenhuma chave")))
                << caixas->avisos[0].toStdString();
            EXPECT_FALSE(caixas->avisos[0].contains(anterior)) << caixas->avisos[0].toStdString();
        }
        const QString mestre = ui::Configuracao::senhaMestre();
        EXPECT_FALSE(mestre.isEmpty());
        EXPECT_NE(mestre, u("TOLVEK58143629"));

        // The settings edited after the restore (the old computer's carried whole, or its two lines): the
        // next start opens the school, nothing typed.
        edita(c.depois);
        if (c.guardaAnterior) EXPECT_TRUE(sob(anterior, chaveDoAnterior));
        caixas->limpa();
        caixas->aceitaAvisos = true;   // the copy kept before under the program's key moves, and that is said
        AbreBanco();
        caixas->aceitaAvisos = false;
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(pessoas(), doBackup);
        EXPECT_EQ(g.senhamestre, mestreDoAntigo ? u("MESTREDOANTIGO") : u("MESTREDONOVO"));
        db().close();
        // Every file of the school opens with a key the program holds, none under the program's key.
        const QStringList chaves = ui::Configuracao::senhasBancoConhecidas();
        for (const QString &f : {banco(), anterior}) {
            if (!QFileInfo::exists(f)) continue;
            EXPECT_EQ(dao::Database::fileKey(f, chaves).outcome, dao::Database::FileKey::Whole) << f.toStdString();
            EXPECT_FALSE(sob(f, original)) << f.toStdString();
        }
        if (c.via == Via::MenuComChave) {
            // The backup made here before comes back with nothing typed.
            QFile::remove(arquivoBackup());
            ASSERT_TRUE(QFile::copy(desta, arquivoBackup()));
            AbreBanco();
            caixas->limpa();
            caixas->avisos.clear();
            caixas->aceitaAvisos = true;
            caixas->espera(u(msgFechar));
            EXPECT_TRUE(restaura(janela()));
            caixas->aceitaAvisos = false;
            EXPECT_CAIXAS_OK(*caixas);
            UnloadAll();
            reinicia();
            caixas->limpa();
            AbreBanco();
            EXPECT_CAIXAS_OK(*caixas);
            EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 BIA")});
            db().close();
            EXPECT_FALSE(sob(banco(), original));
        }
    }
}

// The key the program ships with and its built-in master password serve only a school that was
// under them already: a school the program puts in place or opens with a key of its own (the
// environment's, the settings') never lies under the program's key, and where the settings name no
// master password one is drawn, kept and told; the built-in one is refused.
TEST_F(CompactadorTest, NenhumaEntradaDeixaAEscolaSobAChaveOuAMestreEmbutidas)
{
    const QString original = ui::Configuracao::senhaBancoOriginal(), propria = u("chave própria da escola");
    RegistraJanelaBackup();
    struct Caso {
        const char *descricao;
        bool noAmbiente;     // the key in KORVANDILE_DB_PASSWORD, no settings; else the settings' key, no master
        bool recuperacao;    // the start's restore on a folder without a database; else a plain start
    };
    const Caso casos[] = {
        {"a chave no ambiente, a recuperação da partida", true, true},
        {"a chave nas configurações sem senha mestre, a recuperação da partida", false, true},
        {"a chave nas configurações sem senha mestre, a partida", false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        for (const QString &a : noPrograma()) QFile::remove(pasta.filePath(a));
        semConfiguracoes();
        if (c.noAmbiente) qputenv("KORVANDILE_DB_PASSWORD", propria.toUtf8());
        else gravaConfiguracoes("[seguranca]\nsenha_banco=" + propria.toUtf8() + "\n");
        {
            // The school and its backup, made under that key before the settings lost their master password.
            configuracoes::define(u("seguranca/senha_mestre"), u("PARAFAZER"));
            criaBanco({u("ANA")});
            janela().cmdCompactar_Click();
            UnloadAll();
            reinicia();
            c.noAmbiente ? semConfiguracoes() : void(configuracoes::define(u("seguranca/senha_mestre"), std::nullopt));
        }
        if (c.recuperacao) QFile::remove(banco());
        reiniciaGlobais();   // no login
        caixas->limpa();
        caixas->avisos.clear();
        caixas->aceitaAvisos = true;
        if (c.recuperacao) recuperacaoNaPartida().espera(u(msgFechar));
        COM_CAIXAS(AbreBanco());
        caixas->aceitaAvisos = false;
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_EQ(caixas->avisos.size(), 1);
        EXPECT_TRUE(caixas->avisos[0].contains(u("não tinham senha mestre: o programa sorteou uma"))) << caixas->avisos[0].toStdString();
        EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
        const QString mestre = configuracoes::valor(u("seguranca/senha_mestre")).value_or(QString());
        EXPECT_TRUE(QRegularExpression(u("^[A-HJ-NP-Z2-9]{16}$")).match(mestre).hasMatch()) << mestre.toStdString();
        EXPECT_EQ(g.senhamestre, mestre);
        EXPECT_EQ(configuracoes::valor(u("seguranca/senha_banco")).has_value(), !c.noAmbiente);
        reinicia();
        EXPECT_EQ(dao::Database::fileKey(banco(), {original}).key, -1);
        EXPECT_EQ(dao::Database::fileKey(banco(), {propria}).key, 0);
        // Told once: the next start says nothing.
        caixas->limpa();
        AbreBanco();
        EXPECT_CAIXAS_OK(*caixas);
        qunsetenv("KORVANDILE_DB_PASSWORD");
    }
}

// The key the program ships with, given in the environment, is no key of a school's own: the start's
// restore of another computer's backup, its key typed, leaves the school under that key and draws a
// master password (the built-in one enters nothing); the next start with that environment is refused
// in words, the school neither asked a key for nor set aside.
TEST_F(CompactadorTest, ChaveDistribuidaNoAmbienteNaoPoeEscolaNenhumaSobEla)
{
    const QString original = ui::Configuracao::senhaBancoOriginal(), velha = backupDeOutroComputador({u("ANA")});
    semConfiguracoes();
    qputenv("KORVANDILE_DB_PASSWORD", original.toUtf8());
    RegistraJanelaBackup();
    reiniciaGlobais();   // no login
    caixas->limpa();
    caixas->avisos.clear();
    caixas->aceitaAvisos = true;
    bool encerrou = false;
    QTimer::singleShot(0, [&] {
        encerrou = restaura(janela());
        Unload<frmCompactador>();
    });
    const QString recusada =
        u("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados dada na variável de ambiente "
          "KORVANDILE_DB_PASSWORD: ou essa chave não é desta escola, ou o banco de dados está danificado. Nada foi "
          "gravado no banco de dados.\n\nAbra o programa sem essa variável (ele usa então a chave guardada nas suas "
          "configurações), ou com a chave desta escola nela.\n\nO programa será fechado agora.")
            .arg(banco());
    // (The program ends from the window; here the start goes on, and meets the environment's key.)
    caixas->espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."))
        .espera(u("Recuperar backup"), vbYes)
        .esperaEntrada(u(msgPedeChave), velha)
        .espera(u(msgFechar))
        .espera(recusada);
    try {
        COM_CAIXAS(AbreBanco());
    } catch (const ui::ProgramaEncerrado &) {
    }
    caixas->aceitaAvisos = false;
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_TRUE(encerrou);
    UnloadAll();
    reinicia();
    EXPECT_EQ(dao::Database::fileKey(banco(), {original, velha}).key, 1);
    EXPECT_EQ(ui::Configuracao::senhaBancoDaEscola(), velha);
    const QString mestre = configuracoes::valor(u("seguranca/senha_mestre")).value_or(QString());
    EXPECT_TRUE(QRegularExpression(u("^[A-HJ-NP-Z2-9]{16}$")).match(mestre).hasMatch()) << mestre.toStdString();

    const QByteArray escola = bytes(banco());
    caixas->limpa();
    caixas->espera(recusada);
    EXPECT_THROW(COM_CAIXAS(AbreBanco()), ui::ProgramaEncerrado);
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(noPrograma(), QStringList{u("escola.mdb")});
    EXPECT_EQ(bytes(banco()), escola);
    qunsetenv("KORVANDILE_DB_PASSWORD");
    reinicia();
    caixas->limpa();
    AbreBanco();
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
    EXPECT_EQ(g.senhamestre, mestre);
}

// Settings whose senha_banco line holds the key the program ships with (a person typed it from the source),
// on a school under a key of its own: the restore from the start, the school's file gone, takes the
// school's key back from the files of the keys as with no line at all and puts the backup in place under
// it (nothing goes under the key the program ships with, and nothing had to); its box says what the line
// held and what stands there now. The next start says nothing.
TEST_F(CompactadorTest, ChaveDistribuidaNasConfiguracoesNaoRecusaARecuperacao)
{
    const QString original = ui::Configuracao::senhaBancoOriginal(), propria = u(chaveDaInstalacao);
    RegistraJanelaBackup();
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    reinicia();
    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), original));
    QFile::remove(banco());
    reiniciaGlobais();   // no login
    caixas->limpa();
    caixas->avisos.clear();
    caixas->aceitaAvisos = true;
    recuperacaoNaPartida().espera(u(msgFechar));
    COM_CAIXAS(AbreBanco());
    caixas->aceitaAvisos = false;
    EXPECT_CAIXAS_OK(*caixas);
    ASSERT_EQ(caixas->avisos.size(), 1);
    EXPECT_TRUE(caixas->avisos[0].startsWith(
        u("A linha senha_banco das configurações do programa guardava a chave com que o programa é distribuído, a "
          "mesma em todas as instalações, que não guarda escola nenhuma: no lugar dela está agora a chave do banco "
          "de dados desta escola. O banco de dados da escola está gravado com uma chave que esta instalação teve "
          "antes, e ela passou a ser a chave do banco de dados desta instalação")))
        << caixas->avisos[0].toStdString();
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
    EXPECT_EQ(ui::Configuracao::senhaBancoDaEscola(), propria);
    EXPECT_EQ(g.senhamestre, u(mestreDaInstalacao));
    reinicia();
    EXPECT_EQ(dao::Database::fileKey(banco(), {original, propria}).key, 1);
    caixas->limpa();
    AbreBanco();
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
}

// The start's restore in an installation without a key of its own: the key and master password drawn
// for it are in the settings, the settings file and its folders synced, before the first page of the
// school is written under that key, and so is the program's own file of the keys; a restore that then
// does not come to pass takes them back, the settings as they were byte for byte (a settings file made
// for them removed; the file of the keys keeps the key drawn, as it keeps every key). And a run cut
// short before the secrets were told: the next start tells them, once.
TEST_F(CompactadorTest, ChaveSorteadaNaRecuperacaoGuardadaAntesEDevolvidaQuandoRecusada)
{
    semConfiguracoes();   // a school installed before keys of its own, and its backup
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    reinicia();
    RegistraJanelaBackup();
    const QString configuracao = QFileInfo(ui::Configuracao::arquivo()).absolutePath();
    // Restores the backup from the start on a folder without a database; whether it came to pass.
    auto restauraNaPartida = [&] {
        reinicia();
        reiniciaGlobais();
        QFile::remove(banco());
        caixas->limpa();
        caixas->avisos.clear();
        // The refusal, and what is told of the key, whatever their words.
        caixas->foraDoRoteiro = [](const ui::CaixaVista &c) {
            return (c.icone == vbCritical && !c.texto.startsWith(u("Faltando"))) || c.icone == vbInformation;
        };
        bool encerrou = false;
        QTimer::singleShot(0, [&] {
            encerrou = restaura(janela());
            Unload<frmCompactador>();
        });
        caixas->espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."))
            .espera(u("Recuperar backup"), vbYes);
        if (naoPoeNoLugar) caixas->espera(u("Não Recuperado o backup."));
        else caixas->espera(u(msgFechar));
        try {
            COM_CAIXAS(AbreBanco());
        } catch (const ui::ProgramaEncerrado &) {
        }
        caixas->foraDoRoteiro = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        return encerrou;
    };
    struct Caso {
        const char *descricao;
        std::optional<QByteArray> configuracoes;   // none: no settings folder at all
    };
    const QList<Caso> casos = {
        {"sem configurações", std::nullopt},
        {"configurações sem chave", QByteArray("; à mão\n[escola]\nnome_fantasia=ESCOLA ALFA\n")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        semConfiguracoes();
        if (c.configuracoes) gravaConfiguracoes(*c.configuracoes);
        naoPoeNoLugar = true;
        EXPECT_FALSE(restauraNaPartida());
        naoPoeNoLugar = false;
        EXPECT_FALSE(QFileInfo::exists(banco()));
        if (c.configuracoes) EXPECT_EQ(configuracoes::bytes(), *c.configuracoes);
        else
            EXPECT_EQ(QDir(configuracao).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList{u("korvandile.chaves")});
        EXPECT_EQ(ui::Configuracao::senhasBancoGuardadas().size(), 1);
    }

    SCOPED_TRACE("a recuperação que se faz");
    semConfiguracoes();
    QStringList operacoes;
    {
        DiscoComFalhas disco;
        EXPECT_TRUE(restauraNaPartida());
        operacoes = disco.operacoes();
    }
    const QString chave = ui::Configuracao::senhaBancoDaEscola();
    ASSERT_FALSE(chave.isEmpty());
    reinicia();
    EXPECT_EQ(dao::Database::fileKey(banco(), {chave}).key, 0);
    // The backup's file written anew under the drawn key: its first page under it.
    const qsizetype escola = operacoes.indexOf(QRegularExpression(u("^escrita escola\\.mdb\\.cifrando")));
    ASSERT_GE(escola, 0) << operacoes.join(u("\n")).toStdString();
    for (const char *sincronia : {"sincronia korvandile.chaves.novo", "sincronia korvandile.conf.novo",
                                  "sincronia korvandile", "sincronia config"}) {
        const qsizetype i = operacoes.indexOf(u(sincronia));
        EXPECT_GE(i, 0) << sincronia;
        EXPECT_LT(i, escola) << sincronia;
    }

    SCOPED_TRACE("segredos de uma partida cortada antes de avisar");
    const QString segredos = u("Da última vez em que foi aberto, o programa guardou nas configurações uma chave do "
                               "banco de dados ou uma senha mestre novas e foi fechado antes de dizer onde elas "
                               "estão.\n\n") +
                             ui::Configuracao::ondeEstaoOsSegredos();
    ASSERT_TRUE(configuracoes::define(u("seguranca/segredos_a_avisar"), u("1")));
    caixas->limpa();
    caixas->espera(segredos);
    AbreBanco();
    EXPECT_CAIXAS_OK(*caixas);
    reinicia();
    caixas->limpa();
    AbreBanco();
    EXPECT_CAIXAS_OK(*caixas);
    // Cut short in the start's restore, before the school was put in place: the start that finds no
    // school tells them too, before it offers the restore again.
    reinicia();
    ASSERT_TRUE(QFile::rename(banco(), banco() + u(".guardado")));
    ASSERT_TRUE(configuracoes::define(u("seguranca/segredos_a_avisar"), u("1")));
    caixas->limpa();
    caixas->espera(segredos)
        .espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."))
        .espera(u("Recuperar backup"), vbNo);
    EXPECT_THROW(COM_CAIXAS(AbreBanco()), ui::ProgramaEncerrado);
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_FALSE(ui::Configuracao::segredosAAvisar());
}

// Settings this user cannot read (another user's file, one written under sudo) may hold the school's
// key: the start refuses in words, and so does a restore, neither drawing a key over them nor taking
// them for an installation without one; the settings and the school stay byte for byte.
TEST_F(CompactadorTest, ConfiguracoesIlegiveisRecusadasNaPartidaENaRecuperacao)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    const QByteArray configuracao = configuracoes::bytes();
    ASSERT_FALSE(configuracao.isEmpty());
    auto ilegiveis = [] { return QFile::setPermissions(ui::Configuracao::arquivo(), QFileDevice::Permissions()); };
    auto legiveis = [] {
        return QFile::setPermissions(ui::Configuracao::arquivo(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const QString recusa = u("não pôde ser lido: este usuário do computador não tem permissão para isso");

    SCOPED_TRACE("a recuperação pelo menu");
    ASSERT_TRUE(ilegiveis());
    {
        const SemPoderSobreArquivos comoUsuario;
        caixas->limpa();
        caixas->foraDoRoteiro = [](const ui::CaixaVista &c) { return c.icone == vbCritical; };
        caixas->avisos.clear();
        EXPECT_FALSE(restaura(janela()));
        caixas->foraDoRoteiro = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_EQ(caixas->avisos.size(), 1);
        EXPECT_TRUE(caixas->avisos[0].contains(recusa)) << caixas->avisos[0].toStdString();
        EXPECT_TRUE(caixas->avisos[0].contains(u("Nada foi alterado")));
        EXPECT_TRUE(db().isOpen());
        UnloadAll();
    }
    reinicia();
    const QByteArray escola = bytes(banco());

    SCOPED_TRACE("a partida");
    for (const bool comBanco : {true, false}) {
        if (!comBanco) QFile::remove(banco());
        const SemPoderSobreArquivos comoUsuario;
        caixas->limpa();
        caixas->foraDoRoteiro = [](const ui::CaixaVista &c) { return c.icone == vbCritical; };
        caixas->avisos.clear();
        EXPECT_THROW(COM_CAIXAS(AbreBanco()), ui::ProgramaEncerrado);
        caixas->foraDoRoteiro = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_EQ(caixas->avisos.size(), 1);
        EXPECT_TRUE(caixas->avisos[0].contains(recusa)) << caixas->avisos[0].toStdString();
        EXPECT_FALSE(db().isOpen());
        if (comBanco) EXPECT_EQ(bytes(banco()), escola);
        reinicia();
    }
    ASSERT_TRUE(legiveis());
    EXPECT_EQ(configuracoes::bytes(), configuracao);
    EXPECT_EQ(noPrograma(), QStringList{});
    ASSERT_TRUE(hostis::grava(banco(), escola));
    caixas->limpa();
    AbreBanco();
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
}

// A school whose settings name its own key while its file is still under the key the program ships
// with, where the move cannot be made (a folder lies where it writes the new copy): every start says
// so and why, the school works on under the old key, and its backups are checked with that key and
// made. The copy the last restore kept (escola.mdb.anterior) moves to the school's key as well; once
// the way is clear the next start moves the file, and says where the key that opens it lies.
TEST_F(CompactadorTest, MudancaDeChaveQueNaoPodeSerFeitaEDitaACadaPartida)
{
    semConfiguracoes();   // a school installed before keys of its own
    const QString original = ui::Configuracao::senhaBancoOriginal(), daEscola = u("chave desta escola");
    auto sob = [](const QString &arquivo, const QString &chave) {
        return dao::Database::fileKey(arquivo, {chave}).key == 0;
    };
    criaBanco({u("ANA")});
    db().close();
    ASSERT_TRUE(QFile::copy(banco(), banco() + u(".anterior")));
    {
        QSettings s(ui::Configuracao::arquivo(), QSettings::IniFormat);
        s.setValue(u("seguranca/senha_banco"), daEscola);
        s.setValue(u("seguranca/senha_mestre"), u(mestreDaInstalacao));
    }
    ASSERT_TRUE(QDir(pasta.path()).mkdir(u("escola.mdb.cifrando")));
    const QString aviso =
        u("O arquivo da escola em:\n%1\nainda está gravado com a chave com que o programa é distribuído, a mesma em "
          "todas as instalações, e não pôde ser passado para a chave desta escola, guardada em:\n%2\nMotivo: há uma "
          "pasta chamada escola.mdb.cifrando ao lado do banco de dados, no lugar em que o programa grava a cópia; "
          "mova ou renomeie essa pasta.\n\nO programa continua a usá-lo como está, e tentará de novo ao ser aberto "
          "da próxima vez; até que consiga, este aviso aparece a cada início.")
            .arg(banco(), ui::Configuracao::arquivo());
    for (int partida = 1; partida <= 2; ++partida) {
        SCOPED_TRACE(partida);
        reinicia();
        caixas->limpa();
        caixas->espera(aviso);
        // The copy the last restore kept moves, and that is said once.
        if (partida == 1) caixas->espera(configuracoes::avisoDeMudanca(banco() + u(".anterior"), true));
        AbreBanco();
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
        EXPECT_EQ(caixas->vistas().value(0).icone, vbExclamation);
    }
    EXPECT_TRUE(sob(banco() + u(".anterior"), daEscola));

    SCOPED_TRACE("o backup");
    caixas->limpa();
    janela().cmdCompactar_Click();
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_FALSE(IsLoaded<frmCompactador>());
    ASSERT_TRUE(QFile::exists(arquivoBackup()));
    db().close();
    EXPECT_TRUE(sob(banco(), original));

    SCOPED_TRACE("o caminho livre, a pasta não confirmada no disco");
    ASSERT_TRUE(QDir(pasta.path()).rmdir(u("escola.mdb.cifrando")));
    reinicia();
    caixas->limpa();
    {
        // The copy is in place when the disk fails to confirm the folder: the file opens under the
        // school's key, and the box says what stands rather than that it stays under the old one.
        DiscoComFalhas disco;
        disco.falhaSincroniaDoPrograma(QFileInfo(pasta.path()).canonicalFilePath(), EIO);
        caixas->espera(configuracoes::avisoDeMudanca(banco(), true) +
                       u("\n\nMas: o arquivo já foi gravado com a nova chave, mas a gravação da pasta %1 no disco não "
                         "foi confirmada: erro de leitura ou gravação no disco (%2); se o computador for desligado, ele "
                         "pode voltar a ser o de antes.")
                           .arg(pasta.path(), QString::fromLocal8Bit(std::strerror(EIO))));
        AbreBanco();
        EXPECT_EQ(disco.falhas(), 1);
    }
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
    EXPECT_EQ(db().key(), daEscola);
    db().close();
    EXPECT_TRUE(sob(banco(), daEscola));
    EXPECT_FALSE(sob(banco(), original));
    reinicia();
    caixas->limpa();
    AbreBanco();
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
}

// An unencrypted school whose encrypted copy is in place when the disk fails to confirm the folder: the
// file is under the drawn key, so it is used so, the settings keep that key, and the box says what stands
// and what the disk did not confirm (the settings were once taken back, leaving the drawn key in the files
// of the keys alone, and the box said nothing was changed in the school's file).
TEST_F(CompactadorTest, EscolaSemCifraComAPastaNaoConfirmadaFicaSobAChaveSorteada)
{
    semConfiguracoes();
    db().open(banco(), QString(), true);
    for (const auto &t : schema::layoutsAtuais()) db().createTable(t.nome, t.campos, t.indices);
    insere(u("ANA"));
    db().close();
    ASSERT_TRUE(dao::Database::isPlainDatabase(banco()));
    reinicia();
    caixas->foraDoRoteiro = [](const ui::CaixaVista &) { return true; };
    {
        DiscoComFalhas disco;
        disco.falhaSincroniaDoPrograma(QFileInfo(pasta.path()).canonicalFilePath(), EIO);
        AbreBanco();
        EXPECT_EQ(disco.falhas(), 1);
    }
    ASSERT_EQ(caixas->avisos.size(), 1) << caixas->avisos.join(u("\n---\n")).toStdString();
    const QString texto = caixas->avisos[0];
    EXPECT_TRUE(texto.startsWith(u("O banco de dados da escola, em:\n%1\nnão era cifrado, e agora é.").arg(banco())))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(u("\n\nMas: o arquivo já foi gravado com a nova chave, mas a gravação da pasta %1 no "
                                 "disco não foi confirmada")
                                   .arg(pasta.path())))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(u("Nada foi alterado"))) << texto.toStdString();
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
    db().close();
    EXPECT_FALSE(dao::Database::isPlainDatabase(banco()));
    EXPECT_EQ(dao::Database::fileKey(banco(), {ui::Configuracao::senhaBancoDaEscola()}).key, 0);
    reinicia();
    caixas->foraDoRoteiro = nullptr;
    caixas->limpa();
    AbreBanco();
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
}

TEST_F(CompactadorTest, AbreBancoSemArquivoMostraAJanelaSemFazerBackup)
{
    semConfiguracoes();   // a school installed before keys of its own
    criaBanco({u("ANA")});
    const QStringList antes = pessoas();
    janela().cmdCompactar_Click();
    reinicia();
    QFile::remove(banco());
    RegistraJanelaBackup();

    // Leaving the window without restoring ends the program.
    bool desabilitado = true;
    QTimer::singleShot(0, [&] {
        auto &f = Form<frmCompactador>();
        desabilitado = !f.cmdCompactar->isEnabled();
        f.cmdcancelar->click();
    });
    caixas->espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."))
        .espera(u("Recuperar backup"), vbYes)
        .espera(u("Não Recuperado o backup."));
    EXPECT_THROW(COM_CAIXAS(AbreBanco()), ui::ProgramaEncerrado);
    EXPECT_CAIXAS_OK(*caixas);
    ASSERT_EQ(caixas->vistas().size(), 3);
    EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);
    EXPECT_EQ(caixas->vistas()[0].botoes, vbOKOnly);
    EXPECT_EQ(caixas->vistas()[1].icone, 0);
    EXPECT_EQ(caixas->vistas()[1].botoes, vbYesNo);
    EXPECT_EQ(caixas->vistas()[2].icone, 0);
    EXPECT_EQ(caixas->vistas()[2].botoes, vbOKOnly);
    EXPECT_TRUE(desabilitado);
    EXPECT_EQ(ui::Encerramento::vezes(), 1);

    // Restoring from there, in an installation whose settings name no key of its own (none at all
    // here): the school would lie under the key the program ships with. It goes under a key drawn for
    // the installation, with a master password, both kept in the settings before the file is written;
    // settings that cannot keep them put nothing in place and change nothing.
    const QString original = ui::Configuracao::senhaBancoOriginal();
    const QString configuracao = QFileInfo(ui::Configuracao::arquivo()).absolutePath();
    ASSERT_FALSE(QFileInfo::exists(ui::Configuracao::arquivo()));
    // The start's offer taken, the window restoring from the drive and closing.
    bool encerrou = false;
    auto restauraNaPartida = [&] {
        caixas->limpa();
        ui::Encerramento::limpa();
        encerrou = false;
        QTimer::singleShot(0, [&] {
            auto &f = Form<frmCompactador>();
            f.d1->addItem(drive.path(), drive.path());
            f.d1->setCurrentIndex(f.d1->count() - 1);
            encerrou = restaura(f);
            Unload<frmCompactador>();
        });
        caixas->espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."))
            .espera(u("Recuperar backup"), vbYes);
    };
    {
        SCOPED_TRACE("configurações que não podem ser gravadas");
        // A symbolic link where the file goes, to settings without a key: never written through.
        const QString alvo = QFileInfo(configuracao).absolutePath() + u("/outro.conf");
        ASSERT_TRUE(QDir().mkpath(configuracao));
        ASSERT_TRUE(hostis::grava(alvo, {}));
        ASSERT_TRUE(QFile::link(alvo, ui::Configuracao::arquivo()));
        restauraNaPartida();
        caixas
            ->espera(u("Esta instalação não tem chave do banco de dados própria, e a chave sorteada para ela não pôde "
                       "ser guardada nas configurações do programa, em:\n%1\nMotivo: o arquivo de configurações é um "
                       "link simbólico, e o programa só grava a chave do banco de dados e a senha mestre num arquivo "
                       "que ele mesmo fez legível só por este usuário.\nSem ela, a escola do backup ficaria gravada "
                       "com a chave com que o programa é distribuído, a mesma em todas as instalações, e o backup não "
                       "foi posto no lugar. Nada foi alterado.")
                         .arg(ui::Configuracao::arquivo()))
            .espera(u("Não Recuperado o backup."));
        EXPECT_THROW(COM_CAIXAS(AbreBanco()), ui::ProgramaEncerrado);
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_FALSE(encerrou);
        EXPECT_FALSE(QFileInfo::exists(banco()));
        // (The seal of the school's file the program closed before lies there too: no setting.)
        QStringList naConfiguracao =
            QDir(configuracao).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        naConfiguracao.removeAll(u("korvandile.selo"));
        EXPECT_EQ(naConfiguracao, QStringList{u("korvandile.conf")});
        EXPECT_TRUE(QFileInfo(ui::Configuracao::arquivo()).isSymLink());
        EXPECT_EQ(bytes(alvo), QByteArray());
        ASSERT_TRUE(QFile::remove(ui::Configuracao::arquivo()));
        reinicia();
    }

    restauraNaPartida();
    caixas
        ->espera(u("Esta instalação não tinha chave do banco de dados própria: antes de pôr a escola do backup no "
                   "lugar, o programa sorteou uma para ela.\n\nA chave do banco de dados da escola (senha_banco) e a "
                   "senha mestre (senha_mestre: letras maiúsculas e algarismos; entra como SUPERVISOR, com todos os "
                   "direitos) estão guardadas, legíveis só por este usuário, em:\n  %1\nO banco e os backups só "
                   "abrem em outro computador com essa chave: guarde uma cópia desse arquivo de configurações junto "
                   "com os backups.\n")
                     .arg(ui::Configuracao::arquivo()))
        .espera(u(msgFechar));
    COM_CAIXAS(AbreBanco());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_TRUE(encerrou);
    EXPECT_EQ(pessoas(), antes);
    const QSettings conf(ui::Configuracao::arquivo(), QSettings::IniFormat);
    const QString chave = conf.value(u("seguranca/senha_banco")).toString();
    const QString mestre = conf.value(u("seguranca/senha_mestre")).toString();
    EXPECT_GE(chave.size(), 40);
    EXPECT_TRUE(QRegularExpression(u("^[A-HJ-NP-Z2-9]{16}$")).match(mestre).hasMatch()) << mestre.toStdString();
    EXPECT_EQ(g.senhamestre, mestre);   // the built-in master password is refused
    db().close();
    EXPECT_EQ(dao::Database::fileKey(banco(), {chave}).key, 0);
    EXPECT_EQ(dao::Database::fileKey(banco(), {original}).key, -1);
}

// A second connection in the middle of a long save, as another instance of the program: its cache
// is small, so the save's pages reach the file before it commits. The save marks every person's
// `bairro` and adds two people, in one transaction, so that a copy holding part of it shows it.
class Escritor {
public:
    Escritor(const QString &arquivo, const QString &senha)
    {
        fio_ = std::thread([this, caminho = QFile::encodeName(arquivo), chave = senha.toUtf8()] {
            sqlite3 *c = nullptr;
            sqlite3_open_v2(caminho.constData(), &c, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_key(c, chave.constData(), int(chave.size()));
            dao::PtBrCollation::registerOn(c);
            sqlite3_busy_timeout(c, 10000);
            const char *salva = "PRAGMA cache_size = 10; BEGIN IMMEDIATE; UPDATE pessoal SET bairro = 'SALVAMENTO'; "
                                "INSERT INTO pessoal (\"matrícula\", nome, bairro) VALUES ('W0000001', 'ESCRITOR', 'SALVAMENTO'); "
                                "INSERT INTO pessoal (\"matrícula\", nome, bairro) VALUES ('W0000002', 'ESCRITOR', 'SALVAMENTO');";
            if (sqlite3_exec(c, salva, nullptr, nullptr, nullptr) != SQLITE_OK) erro_ = sqlite3_errmsg(c);
            noMeio_ = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            salvou_ = erro_.empty() && sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close_v2(c);
        });
    }
    ~Escritor() { termina(); }
    // Waits until the save is under way, its pages in the file (gives up after a few seconds).
    bool esperaOMeio()
    {
        for (int i = 0; i < 500 && !noMeio_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return noMeio_ && erro_.empty();
    }
    // Waits for the save to end; true when it was committed.
    bool termina()
    {
        if (fio_.joinable()) fio_.join();
        return salvou_;
    }
    const std::string &erro() const { return erro_; }

private:
    std::atomic<bool> noMeio_{false};
    std::atomic<bool> salvou_{false};
    std::string erro_;
    std::thread fio_;
};

TEST_F(CompactadorTest, BackupDuranteAsGravacoesDeOutroProgramaEhUmBancoInteiro)
{
    criaBanco({u("ANA")});
    {   // enough people that the save spans many pages
        dao::Transacao t;
        insereMuitas(3000);
        db().execute(u("UPDATE pessoal SET bairro = 'ANTES'"));
        t.commit();
    }
    // The program's recordsets stand on a row and so keep a read open on the file, which a writer
    // elsewhere must wait for before its pages reach the file; let them go, as a rollback does.
    db().beginTrans();
    db().rollback();
    Escritor escritor(banco(), ui::Configuracao::senhaBanco());
    ASSERT_TRUE(escritor.esperaOMeio()) << escritor.erro();
    auto &f = janela();
    COM_CAIXAS(f.cmdCompactar_Click());
    EXPECT_TRUE(escritor.termina());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_FALSE(IsLoaded<frmCompactador>());

    // The archive's database is whole, the school's, and holds the save whole or not at all.
    QTemporaryDir fora;
    ASSERT_EQ(archive::extrai(arquivoBackup(), {u("escola.mdb")}, fora.path()).size(), 1);
    reinicia();
    db().open(fora.filePath("escola.mdb"), ui::Configuracao::senhaBanco());
    EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
    EXPECT_EQ(schema::examinaEsquema(dao::leEsquema(db())), schema::EstadoBanco::DaEscola);
    const auto marcas = db().select(u("SELECT bairro, count(*) FROM pessoal GROUP BY bairro")).rows;
    ASSERT_EQ(marcas.size(), 1u);
    const bool comOSalvamento = marcas[0][0].toString() == u("SALVAMENTO");
    EXPECT_EQ(marcas[0][1].toLong(), comOSalvamento ? 3003 : 3001) << marcas[0][0].toString().toStdString();
    db().close();
}

// Runs `sql` on the school's database in a process of its own that is then killed, as a crash or a
// power cut would end the program: what the engine kept beside the file stays there.
void salvaEMorre(const QString &arquivo, const QString &senha, const char *sql)
{
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        sqlite3 *c = nullptr;
        sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &c, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray chave = senha.toUtf8();
        sqlite3_key(c, chave.constData(), int(chave.size()));
        dao::PtBrCollation::registerOn(c);
        if (sqlite3_exec(c, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::_Exit(1);
        ::raise(SIGKILL);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado));
}

// The restored file opens with exactly the backup's rows, whatever lay in escola.mdb's place or
// beside it: the engine's side files of the old file are never played into the new one. The old
// file's own saves go into it, and it stays as escola.mdb.anterior; a log that cannot go into it,
// or that is not provably its own, is kept under a dated name and the user is told where.
TEST_F(CompactadorTest, RestauracaoSobreArquivosDeixadosPorUmaQuedaOuEstranhos)
{
    criaBanco({u("ANA"), u("JOÃO")});
    janela().cmdCompactar_Click();
    const QStringList antes = pessoas();
    insereMuitas(2000);   // the school goes on: many more pages than the backup holds
    reinicia();
    QTemporaryDir outra;
    const QString grande = outra.filePath("grande.mdb");
    ASSERT_TRUE(QFile::copy(banco(), grande));
    const QString senha = ui::Configuracao::senhaBanco();
    const QString anterior = banco() + ".anterior";
    const QString guardado = banco() + "-wal.2024-03-15_12-00-00";
    const QString naoAplicado =
        u("O registro de gravações (escola.mdb-wal) do banco de dados substituído não pôde ser aplicado a ele e foi "
          "guardado como:\n%1")
            .arg(guardado);
    const QString estranhoNoLugarDe =
        u("Havia ao lado do banco de dados um registro de gravações (%1) que não se pode confirmar como sendo deste "
          "banco de dados. Ele não foi aplicado ao banco de dados e foi guardado como:\n%2");
    const QString estranho = estranhoNoLugarDe.arg(u("escola.mdb-wal"), guardado);
    // The journal of a save cut short is another file's beside a file that is not provably in rollback
    // mode (the program's are in log mode): it is kept aside too, and the box tells of it.
    const QString diario = estranhoNoLugarDe.arg(u("escola.mdb-journal"), banco() + "-journal.2024-03-15_12-00-00");
    const QString estranhoEDiario = estranho + u("\n\n") + diario;

    // Side files as a crash leaves them, taken once and laid again beside the other cases; and the file
    // the last crash left them beside (its log's beginning marked it: a copy of the file from before is
    // not that file).
    QMap<QString, QByteArray> lados;
    QByteArray arquivoDaQueda;
    auto guardaLados = [&] {
        for (const char *lado : {"-wal", "-shm", "-journal", "-walid"})
            if (QFile::exists(banco() + lado)) lados[u(lado)] = bytes(banco() + lado);
        arquivoDaQueda = bytes(banco());
    };
    auto poeLados = [&](const QStringList &quais) {
        for (const QString &lado : quais) {
            QFile f(banco() + lado);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(lados.value(lado));
        }
    };
    const QStringList todos{"-wal", "-shm", "-journal", "-walid"};
    auto grava = [&](const QString &arquivo, const QByteArray &conteudo) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    };
    const QStringList restaurado{"escola.mdb"}, comAnterior{"escola.mdb", "escola.mdb.anterior"},
        comGuardado{"escola.mdb", "escola.mdb-wal.2024-03-15_12-00-00"},
        comOsDois{"escola.mdb", "escola.mdb-wal.2024-03-15_12-00-00", "escola.mdb.anterior"};
    struct Caso {
        const char *descricao;
        std::function<void()> prepara;
        QString aviso;         // the box about a log kept aside, before the closing one
        QStringList sobra;     // the program folder afterwards
        int pessoasAnterior;   // in escola.mdb.anterior, when it is a school's database (else -1)
        const char *marca;     // the bairro its people carry ("" for none)
    };
    const QList<Caso> casos = {
        {"salvamento interrompido no meio (-journal)",
         [&] {
             QFile::copy(grande, banco());
             salvaEMorre(banco(), senha, "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 10; BEGIN IMMEDIATE; "
                                         "UPDATE pessoal SET bairro = 'MEIO', endereço = 'MEIO';");
             ASSERT_GT(QFileInfo(banco() + "-journal").size(), 0);
             guardaLados();
         },
         {},
         comAnterior,
         2002,
         ""},
        {"salvamentos ainda no -wal",
         [&] {
             QFile::copy(grande, banco());
             quedaDepoisDeSalvar(
                 banco(), senha,
                 {u("UPDATE pessoal SET bairro = 'DEPOIS', endereço = 'DEPOIS'"),
                  u("INSERT INTO pessoal (\"matrícula\", nome, bairro) VALUES ('X1', 'DEPOIS', 'DEPOIS')")});
             ASSERT_GT(QFileInfo(banco() + "-wal").size(), 0);
             ASSERT_TRUE(QFile::exists(banco() + "-shm"));
             guardaLados();
         },
         {},
         comAnterior,
         2003,
         "DEPOIS"},
        {"arquivo faltando",
         [&] { poeLados(todos); },
         estranhoEDiario,
         {"escola.mdb", "escola.mdb-journal.2024-03-15_12-00-00", "escola.mdb-wal.2024-03-15_12-00-00"},
         -1,
         ""},
        {"zero bytes",
         [&] {
             grava(banco(), {});
             poeLados(todos);
         },
         estranho, comOsDois, -1, ""},
        {"banco de outro programa",
         [&] {
             db().open(banco(), senha, true);
             db().createTable(u("clientes"), {{u("nome"), dao::dbText, 50}});
             db().close();
             poeLados(todos);
         },
         estranho, comOsDois, -1, ""},
        {"arquivo que não é banco",
         [&] {
             grava(banco(), QByteArray(8192, 'x'));
             poeLados(todos);
         },
         estranhoEDiario,
         {"escola.mdb", "escola.mdb-journal.2024-03-15_12-00-00", "escola.mdb-wal.2024-03-15_12-00-00",
          "escola.mdb.anterior"},
         -1,
         ""},
        {"banco danificado",
         [&] {
             grava(banco(), arquivoDaQueda);
             QFile f(banco());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(f.size() / 2);
             f.write(QByteArray(3000, '\x5a'));
             f.close();
             poeLados(todos);
         },
         diario,
         {"escola.mdb", "escola.mdb-journal.2024-03-15_12-00-00", "escola.mdb.anterior"},
         -1,
         ""},
        {"log sem registro do dono ao lado do banco",
         [&] {
             QFile::copy(grande, banco());
             poeLados({"-wal", "-shm"});
         },
         estranho, comOsDois, 2002, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        for (const QString &a : noPrograma()) QFile::remove(pasta.filePath(a));
        c.prepara();
        caixas->limpa();
        if (!c.aviso.isEmpty()) caixas->espera(c.aviso);
        caixas->espera(u(msgFechar));
        ui::Encerramento::limpa();
        EXPECT_TRUE(restaura(janela()));
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();

        reinicia();
        QStringList sobra = noPrograma();
        sobra.sort();
        EXPECT_EQ(sobra, c.sobra);
        if (c.sobra.contains(QFileInfo(guardado).fileName())) {
            EXPECT_EQ(bytes(guardado), lados.value("-wal"));
        }
        // A copy kept before that no key opens (no database at all) is named at the start.
        caixas->limpa();
        caixas->avisos.clear();
        caixas->foraDoRoteiro = [](const ui::CaixaVista &v) {
            return v.texto.contains(u("que nenhuma chave do banco de dados guardada nas configurações"));
        };
        COM_CAIXAS(AbreBanco());
        caixas->foraDoRoteiro = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(caixas->avisos.size(), std::string(c.descricao) == "arquivo que não é banco" ? 1 : 0);
        EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
        EXPECT_EQ(pessoas(), antes);
        if (c.pessoasAnterior >= 0) {
            reinicia();
            db().open(anterior, senha);
            EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
            EXPECT_EQ(db().count(u("pessoal")), c.pessoasAnterior);
            EXPECT_EQ(db().scalar(u("SELECT count(*) FROM pessoal WHERE bairro = ?"), {u(c.marca)}).toLong(),
                      *c.marca ? c.pessoasAnterior : 0);
        }
    }
    EXPECT_EQ(lados.keys(), (QStringList{"-journal", "-shm", "-wal", "-walid"}));
}

// Backups taken while another program saves without pause: the copy is one moment of the file, taken
// without waiting for the saves (the log lets it read past them), and they wait at most for a copy of
// the file as it lies on disk.
TEST_F(CompactadorTest, BackupsDuranteSalvamentosSemPausaSaoTodosInteiros)
{
    criaBanco({u("ANA")});
    insereMuitas(2000);
    std::atomic<bool> parar{false};
    std::atomic<int> salvos{0}, falhas{0};
    std::thread outro([&, caminho = QFile::encodeName(banco()), chave = ui::Configuracao::senhaBanco().toUtf8()] {
        sqlite3 *c = nullptr;
        sqlite3_open_v2(caminho.constData(), &c, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_key(c, chave.constData(), int(chave.size()));
        dao::PtBrCollation::registerOn(c);
        sqlite3_busy_timeout(c, 5000);
        for (int i = 0; !parar; ++i) {
            const QByteArray sql = "BEGIN IMMEDIATE; UPDATE pessoal SET bairro = 'S" + QByteArray::number(i) +
                                   "'; INSERT INTO pessoal (\"matrícula\", nome) VALUES ('W" + QByteArray::number(i) +
                                   "', 'ESCRITOR'); COMMIT;";
            if (sqlite3_exec(c, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) ++salvos;
            else { ++falhas; sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr); }
        }
        sqlite3_close(c);
    });
    constexpr int kBackups = 6;
    for (int i = 0; i < kBackups; ++i) {
        SCOPED_TRACE(i);
        caixas->limpa();
        COM_CAIXAS(janela().cmdCompactar_Click());
        EXPECT_CAIXAS_OK(*caixas);   // neither 3045 nor a copy that failed its check
        EXPECT_FALSE(IsLoaded<frmCompactador>());
        QTemporaryDir fora;
        ASSERT_EQ(archive::extrai(arquivoBackup(), {u("escola.mdb")}, fora.path()).size(), 1);
        const QString copia = fora.filePath("escola.mdb");
        EXPECT_EQ(dao::verificaIntegridade(copia, ui::Configuracao::senhaBanco()), QStringList());
    }
    parar = true;
    outro.join();
    EXPECT_GT(salvos.load(), 0);
    EXPECT_EQ(falhas.load(), 0);
}

TEST_F(CompactadorTest, AposBackupRecusadoOBancoSegueAbertoEOBackupAnteriorFica)
{
    // A backup whose copy does not pass the integrity check is a failure that says so, keeps the
    // archive before it, and leaves the database open as it was.
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    const QByteArray anterior = bytes(arquivoBackup());
    ASSERT_FALSE(anterior.isEmpty());
    // A table the schema no longer lists: its pages are still in the file, but no longer used.
    db().execute(u("CREATE TABLE lixo (x)"));
    for (int i = 0; i < 50; ++i) db().execute(u("INSERT INTO lixo VALUES (?)"), {QString(500, u'x')});
    db().close();
    {
        sqlite3 *d = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(banco()).constData(), &d, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const QByteArray chave = ui::Configuracao::senhaBanco().toUtf8();
        sqlite3_key(d, chave.constData(), int(chave.size()));
        EXPECT_EQ(sqlite3_exec(d, "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = 'lixo'",
                               nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(d);
        sqlite3_close(d);
    }
    AbreBanco();
    caixas->espera(u("A cópia do banco de dados não passou na verificação de integridade. O backup não foi feito."));
    auto &f = janela();
    // The archive was written whole before the check said no: its "-> 100%" is gone from the progress line
    // before the box.
    QString linhaNaCaixa = u("?");
    caixas->aoMostrar = [&] { linhaNaCaixa = f.lblProgresso->text(); };
    COM_CAIXAS(f.cmdCompactar_Click());
    caixas->aoMostrar = nullptr;
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(ObtemAcao(f.txtZip->text()), archive::acaoCompactando);
    EXPECT_EQ(ObtemPercentual(f.txtZip->text()), 100);
    EXPECT_EQ(linhaNaCaixa, QString());
    EXPECT_EQ(f.lblProgresso->text(), QString());
    EXPECT_TRUE(IsLoaded<frmCompactador>());
    EXPECT_EQ(bytes(arquivoBackup()), anterior);
    EXPECT_EQ(arquivosSob(drive.path()), QStringList{"kvd_bck.qbk"});
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(g.rspessoal.recordCount(), 1);
    // Open, and nothing saved since it opened: no header of a log to record yet.
    EXPECT_EQ(noPrograma(), (QStringList{"escola.mdb", "escola.mdb-shm", "escola.mdb-wal"}));
}

// A backup that meets a full disk says so, which disk (the program folder, where the copy of the
// database is made first, or the chosen drive), and that the school's data is as it was; the older
// archive on the drive stays and nothing is left behind. The disks' free space is given to the
// program first; then a real small disk is the drive, where the system lets the test mount one.
TEST_F(CompactadorTest, BackupComDiscoCheioDizQualDisco)
{
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    const QByteArray anterior = bytes(arquivoBackup());
    AbreBanco();
    insere(u("JOÃO"));
    const QString msgUnidade = u("Disco cheio: não há espaço na unidade escolhida (%1) para gravar o backup. O backup "
                                 "não foi feito. Os dados da escola não foram alterados.");
    const QString msgPasta =
        u("Disco cheio: não há espaço no disco da pasta do programa (%1) para a cópia do banco de "
          "dados que vai no backup. O backup não foi feito. Os dados da escola não foram alterados.");
    // How much the box says to free on the full disk: what its free space lacks of the copy of the school,
    // in KB of its whole blocks, as the start says it.
    auto libere = [&](const QString &disco) {
        const qint64 precisa = espacoDaCopia(db()), livres = archive::bytesLivres(disco);
        EXPECT_GT(precisa, QFileInfo(banco()).size() - 1);
        return u(" Libere pelo menos %1 KB nesse disco e faça o backup de novo.")
            .arg(ui::kbNoDisco(disco, livres < precisa ? precisa - livres : precisa));
    };
    auto confere = [&](const QString &unidade, const QString &mensagem) {
        caixas->limpa();
        caixas->aceita = true;
        auto &f = janela();
        f.d1->addItem(unidade, unidade);
        f.d1->setCurrentIndex(f.d1->count() - 1);
        COM_CAIXAS(f.cmdCompactar_Click());
        caixas->aceita = false;
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_EQ(caixas->vistas().size(), 1);
        const QString disco = mensagem.contains(u("unidade escolhida")) ? unidade : pasta.path();
        EXPECT_EQ(caixas->vistas()[0].texto, mensagem + libere(disco));
        EXPECT_EQ(caixas->vistas().value(0).icone, vbCritical);
        EXPECT_TRUE(IsLoaded<frmCompactador>());
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(pessoas(), (QStringList{u("A2024-00001 ANA"), u("A2024-00002 JOÃO")}));
        EXPECT_FALSE(noPrograma().join(u(" ")).contains(u(".copia-")));
        UnloadAll();
    };
    struct Caso {
        const char *descricao;
        QString cheia;
        QString mensagem;
    };
    for (const Caso &c : {Caso{"a unidade escolhida", drive.path(), msgUnidade.arg(drive.path())},
                          Caso{"a pasta do programa", pasta.path(), msgPasta.arg(pasta.path())}}) {
        SCOPED_TRACE(c.descricao);
        archive::espacoLivre() = [cheia = c.cheia](const QString &p) {
            return p.startsWith(cheia) ? qint64(1000) : QStorageInfo(p).bytesAvailable();
        };
        confere(drive.path(), c.mensagem);
        EXPECT_EQ(bytes(arquivoBackup()), anterior);
        EXPECT_EQ(arquivosSob(drive.path()), QStringList{"kvd_bck.qbk"});
    }
    archive::espacoLivre() = nullptr;

    DiscoPequeno pequeno(32);
    if (!pequeno.montado()) GTEST_SKIP() << "o sistema não deixa montar um disco pequeno";
    confere(pequeno.path(), msgUnidade.arg(pequeno.path()));
    EXPECT_EQ(arquivosSob(pequeno.path()), QStringList());
}

// A restore the disk stops says why in words, the system's reason, naming only what the user knows
// (the program folder, escola.mdb, never the restore's own hidden folder), and leaves the school's
// database as it was: a disk too full for the file, a disk error while the restore checks the file it
// brought back, or makes its log's index there (a disk error, a full disk), while it takes it out of
// the archive, makes its own folder or gives the file it replaces a name of its own, a disk that fills
// up while it writes the backup of the key the school had before under the school's key, or does not
// confirm the folder that holds that copy. A failure at the last steps, the school's database closed
// (the restored file put in escola.mdb's place, what lies beside the school's file put aside), in an
// installation under the key the program ships with and in one that takes another computer's key with
// its backup, leaves the settings as they were, byte for byte, and the school under the key it is under:
// the next start opens it with nothing typed.
TEST_F(CompactadorTest, RestauracaoQueODiscoImpedeDizPorQueENaoTocaNoBanco)
{
    // Another computer's backup, under that computer's key, which a restore here asks to be typed.
    const QString chaveDoOutro = backupDeOutroComputador({u("ANA")});
    const QString doOutro = drive.filePath(u("outro.qbk")), desta = drive.filePath(u("desta.qbk"));
    ASSERT_TRUE(QFile::rename(arquivoBackup(), doOutro));

    semConfiguracoes();   // a school installed before keys of its own, given one in some cases
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    db().close();
    ASSERT_TRUE(QFile::copy(arquivoBackup(), desta));
    const QByteArray original = bytes(banco());
    auto motivo = [](int erro, const char *texto) {
        return u(texto) + u(" (%1)").arg(QString::fromLocal8Bit(std::strerror(erro)));
    };
    const QString erroDeDisco = motivo(EIO, "erro de leitura ou gravação no disco");
    auto naConferencia = [&](int numero, const QString &porque) {
        return u("Erro %1 - O banco de dados do backup não pôde ser conferido na pasta do programa (%2): %3. O banco de "
                 "dados atual não foi alterado.")
            .arg(QString::number(numero), pasta.path(), porque);
    };
    auto sobAChaveDaEscola = [](DiscoComFalhas &) {
        QSettings(ui::Configuracao::arquivo(), QSettings::IniFormat)
            .setValue(u("seguranca/senha_banco"), u("chave desta escola"));
    };
    const QString naoAlterado = u(" O banco de dados atual não foi alterado.");
    auto naoUsou = [&](const QString &arquivo, const QString &porque) {
        return u("Erro 75 - Não foi possível usar %1: %2.").arg(arquivo, porque) + naoAlterado;
    };
    // The last steps, the school's database closed: a journal left beside it (a save of another program
    // cut short) that cannot be put aside, once. (It is put aside as the school opens again: said too.)
    auto aoLadoNaoSai = [&](DiscoComFalhas &) {
        ASSERT_TRUE(hostis::grava(banco() + u("-journal"), QByteArray(4096, 'j')));
        erroAoPorDeLado = EIO;
    };
    auto naoSaiDoLado = [&](const QString &t) {
        return t.startsWith(u("Erro 3051 - ")) && t.contains(banco() + u("-journal")) && t.endsWith(naoAlterado);
    };
    struct Caso {
        const char *descricao;
        std::function<void(DiscoComFalhas &)> prepara;
        std::function<bool(const QString &)> confere;   // the message's text
        int icone;
        bool deOutroComputador = false;   // the backup is another computer's, its key typed
        int caixas = 1;                   // the boxes shown, the refusal last
    };
    const QList<Caso> casos = {
        {"erro de disco ao pôr o backup no lugar", [](DiscoComFalhas &) { erroAoPorNoLugar = EIO; },
         [&](const QString &t) { return t == naoUsou(banco(), erroDeDisco); }, 0},
        {"disco cheio ao pôr o backup no lugar", [](DiscoComFalhas &) { erroAoPorNoLugar = ENOSPC; },
         [&](const QString &t) { return t == naoUsou(banco(), motivo(ENOSPC, "não há espaço no disco")); }, 0},
        {"erro de disco ao pôr de lado o que está junto do banco", aoLadoNaoSai, naoSaiDoLado, 0, false, 2},
        {"erro de disco ao pôr no lugar o backup de outro computador", [](DiscoComFalhas &) { erroAoPorNoLugar = EIO; },
         [&](const QString &t) { return t == naoUsou(banco(), erroDeDisco); }, 0, true},
        {"erro de disco ao pôr de lado, com o backup de outro computador", aoLadoNaoSai, naoSaiDoLado, 0, true, 2},
        {"disco cheio ao pôr no lugar o backup de outro computador, numa instalação com chave própria",
         [&](DiscoComFalhas &d) {
             sobAChaveDaEscola(d);
             erroAoPorNoLugar = ENOSPC;
         },
         [&](const QString &t) { return t == naoUsou(banco(), motivo(ENOSPC, "não há espaço no disco")); }, 0, true},
        {"não cabe no disco",
         [](DiscoComFalhas &) { archive::espacoLivre() = [](const QString &) { return qint64(1000); }; },
         [&](const QString &t) { return t == mensagemDiscoCheio(banco()); }, vbCritical},
        {"erro de disco ao conferir a cópia", [](DiscoComFalhas &d) { d.falhaAbertura(u("/.restaura-")); },
         [&](const QString &t) {
             return t == u("O banco de dados do backup, conferido na pasta do programa (%1), não pôde ser lido: %2.")
                                 .arg(pasta.path(), erroDeDisco) +
                             depoisDaLeituraRecusada;
         },
         vbCritical},
        {"erro de disco no índice da cópia", [](DiscoComFalhas &) { erroNoIndice = EIO; },
         [&](const QString &t) { return t == naConferencia(3051, erroDeDisco); }, 0},
        {"disco cheio no índice da cópia", [](DiscoComFalhas &) { erroNoIndice = ENOSPC; },
         [&](const QString &t) { return t == naConferencia(3051, motivo(ENOSPC, "não há espaço no disco")); }, 0},
        {"erro de disco ao fazer a pasta da restauração", [](DiscoComFalhas &) { erroNaPasta = EIO; },
         [&](const QString &t) {
             return t == u("Erro 75 - Não foi possível usar %1: %2. O banco de dados atual não foi alterado.")
                             .arg(pasta.path(), erroDeDisco);
         },
         0},
        {"erro de disco ao tirar o banco do backup",
         [](DiscoComFalhas &d) { d.falhaSincroniaDoPrograma(u("/escola.mdb"), EIO); },
         [&](const QString &t) {
             return t == u("Erro 75 - Não foi possível usar %1: %2. O banco de dados atual não foi alterado.")
                             .arg(banco(), erroDeDisco);
         },
         0},
        {"erro de disco ao dar nome ao banco substituído", [](DiscoComFalhas &) { erroNoLink = EIO; },
         [&](const QString &t) {
             return t == u("Erro 75 - Não foi possível usar %1.anterior: %2. O banco de dados atual não foi alterado.")
                             .arg(banco(), erroDeDisco);
         },
         0},
        {"disco cheio ao gravar com a chave da escola",
         [&](DiscoComFalhas &d) {
             sobAChaveDaEscola(d);
             d.falhaEscrita(u(".cifrando"), SQLITE_FULL);
         },
         [&](const QString &t) {
             return t == u("O banco de dados do backup não pôde ser gravado com a chave desta escola: não há espaço no "
                           "disco para a cópia do banco de dados. O banco de dados atual não foi alterado.");
         },
         vbCritical},
        {"pasta da cópia com a chave da escola não confirmada no disco",
         [&](DiscoComFalhas &d) {
             sobAChaveDaEscola(d);
             aoRenomear = [&d](const QByteArray &de, const QByteArray &para) {
                 if (de.endsWith(".cifrando"))
                     d.falhaSincroniaDoPrograma(QFileInfo(QFileInfo(QFile::decodeName(para)).absolutePath()).canonicalFilePath(),
                                                EIO);
             };
         },
         [&](const QString &t) {
             return t == u("O banco de dados do backup não pôde ser gravado com a chave desta escola: o sistema não "
                           "confirmou a gravação no disco, na pasta do programa (%1): %2. O banco de dados atual não "
                           "foi alterado.")
                             .arg(pasta.path(), erroDeDisco);
         },
         vbCritical},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        AbreBanco();
        QFile::remove(arquivoBackup());
        ASSERT_TRUE(QFile::copy(c.deOutroComputador ? doOutro : desta, arquivoBackup()));
        {
            DiscoComFalhas disco;
            c.prepara(disco);
            const bool haviaConfiguracoes = QFileInfo::exists(ui::Configuracao::arquivo());
            const QByteArray configuracoes = bytes(ui::Configuracao::arquivo());
            caixas->limpa();
            caixas->aceita = true;
            caixas->entrada = chaveDoOutro;
            EXPECT_FALSE(restaura(janela()));
            QList<ui::CaixaVista> mensagens = caixas->vistas();
            mensagens.removeIf([](const ui::CaixaVista &v) { return v.tipo != ui::CaixaVista::Mensagem; });
            ASSERT_EQ(mensagens.size(), c.caixas);
            EXPECT_TRUE(c.confere(mensagens.last().texto)) << mensagens.last().texto.toStdString();
            EXPECT_EQ(mensagens.last().icone, c.icone);
            EXPECT_EQ(ui::Encerramento::vezes(), 0);
            ASSERT_TRUE(db().isOpen());
            EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
            db().close();
            EXPECT_EQ(bytes(banco()), original);
            // The settings as they were, byte for byte (or none, where there were none).
            EXPECT_EQ(QFileInfo::exists(ui::Configuracao::arquivo()), haviaConfiguracoes);
            EXPECT_EQ(bytes(ui::Configuracao::arquivo()), configuracoes);
        }
        archive::espacoLivre() = nullptr;
        erroNoLink = 0;
        erroNoIndice = 0;
        erroNaPasta = 0;
        erroAoPorNoLugar = 0;
        erroAoPorDeLado = 0;
        aoRenomear = nullptr;
        // What the refusal put aside (the journal that was not the file's own) goes with the case.
        for (const QString &a : noPrograma())
            if (a.startsWith(u("escola.mdb-journal."))) QFile::remove(pasta.filePath(a));
        EXPECT_EQ(noPrograma(), QStringList{"escola.mdb"});
        UnloadAll();
        // The next start opens the school with nothing typed (a move to the settings' key is told), and a
        // save told done after the refusal is there at the start after it.
        reinicia();
        caixas->limpa();
        caixas->aceita = false;
        caixas->aceitaAvisos = true;
        COM_CAIXAS(AbreBanco());
        EXPECT_CAIXAS_OK(*caixas);
        insere(u("BIA"));
        reinicia();
        COM_CAIXAS(AbreBanco());
        EXPECT_EQ(pessoas(), (QStringList{u("A2024-00001 ANA"), u("A2024-00002 BIA")}));
        caixas->aceitaAvisos = false;
        reinicia();
        ASSERT_TRUE(hostis::grava(banco(), original));
        semConfiguracoes();
    }
}

// Saves told done just before a restore are still in the school's log. They go into the school's file
// before it takes its second name, so the copy the restore keeps holds them even when the disk is full
// from then on; where the disk is full before (they cannot go in), the restore is refused in words
// before anything moves, and the school and its saves stay as they were. With this installation's own
// backup and with another computer's.
TEST_F(CompactadorTest, GravacoesNoRegistroFicamNaCopiaGuardadaMesmoComODiscoCheio)
{
    const QString chaveDoOutro = backupDeOutroComputador({u("ANA")});
    const QString doOutro = drive.filePath(u("outro.qbk")), desta = drive.filePath(u("desta.qbk"));
    ASSERT_TRUE(QFile::rename(arquivoBackup(), doOutro));
    instalacaoComChave();
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    ASSERT_TRUE(QFile::rename(arquivoBackup(), desta));
    UnloadAll();
    reinicia();
    const QByteArray escola = bytes(banco()), configuracoes = bytes(ui::Configuracao::arquivo());
    const QString registro = QFileInfo(banco()).absoluteFilePath() + u("-wal");
    const QString naoEntram =
        u("As últimas gravações da escola, guardadas no registro de gravações ao lado do banco de dados, em:\n%1\nnão "
          "puderam ser passadas para ele: não há espaço no disco (%2). Sem elas, a cópia dos dados atuais que a "
          "recuperação guarda ficaria incompleta, e o backup não foi posto no lugar: o banco de dados atual e essas "
          "gravações ficaram como estavam. Resolva isso (libere espaço no disco, se for o caso) e recupere o backup "
          "de novo.")
            .arg(registro, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    for (const bool deOutroComputador : {false, true})
        for (const bool cheioAntes : {false, true}) {
            SCOPED_TRACE(deOutroComputador ? "backup de outro computador" : "backup desta instalação");
            SCOPED_TRACE(cheioAntes ? "disco cheio desde antes da restauração" : "disco cheio desde o link");
            reinicia();
            QFile::remove(banco() + u(".anterior"));
            ASSERT_TRUE(hostis::grava(banco(), escola));
            gravaConfiguracoes(configuracoes);
            QFile::remove(arquivoBackup());
            ASSERT_TRUE(QFile::copy(deOutroComputador ? doOutro : desta, arquivoBackup()));
            {
                DiscoComFalhas disco;   // under the school's connection too, opened after it
                AbreBanco();
                insereMuitas(300);   // pages past the file's end, in the log
                ASSERT_GT(QFileInfo(registro).size(), 0);
                if (cheioAntes)
                    disco.discoCheio(u("/escola.mdb"));
                else
                    aoLigar = [&disco] { disco.discoCheio(u("/escola.mdb")); };
                caixas->limpa();
                caixas->aceita = true;
                caixas->aceitaAvisos = true;
                caixas->entrada = chaveDoOutro;
                const bool fechou = restaura(janela());
                aoLigar = nullptr;
                disco.discoCheio({});
                QList<ui::CaixaVista> mensagens = caixas->vistas();
                mensagens.removeIf([](const ui::CaixaVista &v) { return v.tipo != ui::CaixaVista::Mensagem; });
                ASSERT_FALSE(mensagens.isEmpty());
                if (cheioAntes) {
                    EXPECT_FALSE(fechou);
                    EXPECT_EQ(mensagens.last().texto, naoEntram);
                    ASSERT_TRUE(db().isOpen());
                    EXPECT_EQ(db().count(u("pessoal")), 301);
                } else {
                    EXPECT_TRUE(fechou);
                    EXPECT_EQ(mensagens.last().texto, u(msgFechar));
                }
            }
            caixas->aceita = caixas->aceitaAvisos = false;
            UnloadAll();
            reinicia();
            if (cheioAntes) {
                // The school as it was, its saves still beside it for the next start; nothing set aside.
                EXPECT_EQ(noPrograma(), QStringList{u("escola.mdb")});
                EXPECT_EQ(bytes(ui::Configuracao::arquivo()), configuracoes);
                AbreBanco();
                EXPECT_EQ(db().count(u("pessoal")), 301);
                continue;
            }
            // The copy kept holds every save: it opens with a key the program holds.
            const QString anterior = banco() + u(".anterior");
            const QStringList chaves = ui::Configuracao::senhasBancoConhecidas();
            const dao::Database::FileKey lida = dao::Database::fileKey(anterior, chaves);
            ASSERT_EQ(lida.outcome, dao::Database::FileKey::Whole);
            db().open(anterior, chaves[lida.key]);
            EXPECT_EQ(db().count(u("pessoal")), 301);
            EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
            reinicia();
            AbreBanco();
            EXPECT_EQ(pessoas(), QStringList{u("A2024-00001 ANA")});
        }
}

// A school's file the start cannot use (empty, without the school's tables, written over by another
// file) is said so, and the restore is offered as for a missing file: answered No, the program ends
// with the file as it was, start after start; taken and left, the file is back as it was; taken, the
// backup comes back with no school open (no login asked), and the file that could not be used stays
// in the program folder under a name of its own, byte for byte.
TEST_F(CompactadorTest, BancoQueAPartidaNaoUsaVaiAParteEOBackupVolta)
{
    RegistraJanelaBackup();
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    const QStringList doBackup = pessoas();
    struct Caso {
        const char *descricao;
        std::function<void()> prepara;
        const char *motivo;
    };
    const QList<Caso> casos = {
        {"zero bytes",
         [&] {
             QFile f(banco());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "o arquivo está vazio (0 bytes)"},
        {"sem as tabelas da escola",
         [&] {
             db().open(banco(), ui::Configuracao::senhaBanco(), true);
             db().createTable(u("clientes"), {{u("nome"), dao::dbText, 50}});
             db().close();
         },
         "ele não é o banco de dados do programa (faltam nele as tabelas de uma escola)"},
        {"escrito por cima", [&] { ASSERT_TRUE(hostis::grava(banco(), "%PDF-1.4\n" + QByteArray(5000, 'x'))); },
         "ele está danificado, ou não é um banco de dados do programa"},
        {"um pipe no seu lugar", [&] { ASSERT_TRUE(hostis::criaFifo(banco())); },
         "no lugar do arquivo há um pipe (FIFO), e não um arquivo comum"},
    };
    const QString aParte = banco() + u(".inutilizavel-20240315-120000");
    // What lies there, read only from a plain file (a pipe would hold the read for good).
    auto conteudo = [](const QString &arquivo) { return QFileInfo(arquivo).isFile() ? bytes(arquivo) : QByteArray(); };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        for (const QString &a : noPrograma()) QFile::remove(pasta.filePath(a));
        c.prepara();
        const QByteArray antes = conteudo(banco());
        const QString naoUsa =
            u("O banco de dados da escola, em:\n%1\nnão pode ser usado pelo programa: %2.\n\nSe você "
              "tem um backup da escola, recupere-o: esse arquivo será guardado à parte, sem ser "
              "apagado, como:\n%3\nO que foi gravado na escola depois desse backup fica só "
              "nesse arquivo: não o apague.")
                .arg(banco(), u(c.motivo), aParte);

        // Start after start, the same offer; nothing is ever created in the file.
        for (int partida = 0; partida < 2; ++partida) {
            caixas->limpa();
            caixas->espera(naoUsa).espera(u("Recuperar backup"), vbNo);
            EXPECT_THROW(COM_CAIXAS(AbreBanco()), ui::ProgramaEncerrado);
            EXPECT_CAIXAS_OK(*caixas);
            EXPECT_FALSE(db().isOpen());
            EXPECT_EQ(caixas->vistas().value(0).icone, vbCritical);
        }
        EXPECT_EQ(noPrograma(), QStringList{u("escola.mdb")});
        caixas->limpa();
        bool desabilitado = false;
        QTimer::singleShot(0, [&] {
            auto &f = Form<frmCompactador>();
            desabilitado = !f.cmdCompactar->isEnabled();
            f.cmdcancelar->click();
        });
        caixas->espera(naoUsa).espera(u("Recuperar backup"), vbYes).espera(u("Não Recuperado o backup."));
        EXPECT_THROW(COM_CAIXAS(AbreBanco()), ui::ProgramaEncerrado);
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_TRUE(desabilitado);
        EXPECT_FALSE(db().isOpen());
        EXPECT_EQ(conteudo(banco()), antes);
        EXPECT_EQ(noPrograma(), QStringList{u("escola.mdb")});

        // The restore, with nobody logged in.
        reinicia();
        reiniciaGlobais();
        caixas->limpa();
        bool encerrou = false;
        QTimer::singleShot(0, [&] {
            encerrou = restaura(janela());
            Unload<frmCompactador>();
        });
        caixas->espera(naoUsa).espera(u("Recuperar backup"), vbYes).espera(u(msgFechar));
        COM_CAIXAS(AbreBanco());   // the program ended from the window; here the start goes on
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_TRUE(encerrou);
        EXPECT_EQ(pessoas(), doBackup);
        reinicia();
        EXPECT_EQ(conteudo(aParte), antes);
        QStringList sobra = noPrograma();
        sobra.sort();
        EXPECT_EQ(sobra, (QStringList{u("escola.mdb"), u("escola.mdb.inutilizavel-20240315-120000")}));
    }
}

// The window while a restore checks the file it brought back, and the boxes of a refused restore
// (its temporary name held among them), of one whose replaced data could not be kept, and of a backup
// stopped by a full disk, as the program draws them.
TEST_F(CompactadorTest, Capturas)
{
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS")) GTEST_SKIP();
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    auto &f = janela();
    f.Show();
    {   // refused to an operator who may not change everything (while none is registered, anyone restores)
        db().execute(u("INSERT INTO opusua (login_operador, cargo) VALUES ('JOÃO', 'USUARIO')"));
        AbreBanco();
        g.operadoratual = u("JOÃO");
        g.cargooperador = u("USUARIO");
        CaixasDesenhadas caixasReais;
        EXPECT_FALSE(restaura(f));
        reinicia();
        AbreBanco();
    }
    DiscoComFalhas disco;
    disco.paraNaLeitura(u("/.restaura-"), 60, 1500);
    bool tirou = false;
    QTimer tique;
    tique.setInterval(200);
    QObject::connect(&tique, &QTimer::timeout, [&] {
        if (tirou || ObtemAcao(f.txtZip->text()) != archive::acaoTestando) return;
        tirou = true;
        f.grab().save(pastaCapturas() + u("frmCompactador-conferindo.png"));
    });
    tique.start();
    {
        CaixasDesenhadas caixasReais;
        EXPECT_TRUE(restaura(f));
    }
    tique.stop();
    UnloadAll();

    // The window, and the screen, while a backup copies and packs the file.
    {
        reinicia();
        AbreBanco();
        auto &b = janela();
        b.Show();
        disco.paraNaLeitura(u("/.copia-"), 5, 1500);
        bool tirouBackup = false;
        QTimer olho;
        olho.setInterval(300);
        QObject::connect(&olho, &QTimer::timeout, [&] {
            if (tirouBackup || b.cmdCompactar->isEnabled()) return;
            tirouBackup = true;
            b.grab().save(pastaCapturas() + u("frmCompactador-backup.png"));
            QGuiApplication::primaryScreen()->grabWindow(0).save(pastaCapturas() + u("frmCompactador-backup-tela.png"));
        });
        olho.start();
        b.cmdCompactar_Click();
        EXPECT_TRUE(tirouBackup);
    }
    UnloadAll();

    // A restored file whose folder the disk did not confirm, and a disk error's reason.
    {
        reinicia();
        AbreBanco();
        janela().cmdCompactar_Click();
        aoRenomear = [&](const QByteArray &, const QByteArray &para) {
            if (para.endsWith("/escola.mdb"))
                disco.falhaSincroniaDoPrograma(QFileInfo(pasta.path()).canonicalFilePath(), EIO);
        };
        CaixasDesenhadas caixasReais;
        EXPECT_TRUE(restaura(janela()));
        aoRenomear = nullptr;
        MsgBox(mensagemErroRestauracao(75, u("/home/secretaria/.local/share/korvandile/escola.mdb"), EIO), vbOKOnly);
        // A read the disk refused at the start, with its two answers.
        MsgBox(u("O arquivo '/home/secretaria/.local/share/korvandile/escola.mdb' não pôde ser lido: erro de leitura "
                 "ou gravação no disco (Erro de entrada/saída).\n\nO sistema não deixou ler o que o programa precisa "
                 "para abrir a escola, e nada foi alterado: nenhum arquivo foi mudado de lugar nem gravado. Verifique "
                 "o disco (ou peça a quem cuida do computador que o verifique) e tente de novo."),
               vbTentarDeNovoSair + vbCritical);
        // The question of a restore that replaces the copy an earlier one kept, the key box of a backup
        // under a key the program does not hold, and the box of a school set aside for want of its key.
        MsgBox(perguntaRestauracao(QDateTime(QDate(2024, 3, 10), QTime(14, 35)), u("escola.mdb.anterior"), true),
               vbYesNo + vbQuestion + vbDefaultButton2);
        InputBoxOculta(u(msgPedeChave));
        MsgBox(u("O banco de dados da escola, em:\n/home/secretaria/.local/share/korvandile/escola.mdb\nnão pode ser "
                 "usado pelo programa: nenhuma chave do banco de dados que o programa conhece o abre, e nenhuma foi "
                 "digitada.\n\nSe você tem um backup da escola, recupere-o: esse arquivo será guardado à parte, sem "
                 "ser apagado, como:\n/home/secretaria/.local/share/korvandile/escola.mdb.inutilizavel-20240315-"
                 "120000\nO que foi gravado na escola depois desse backup fica só nesse arquivo: não o apague.\n\n"
                 "Quando tiver a chave do banco de dados com que ele foi gravado, ele pode voltar a ser usado: feche o "
                 "programa, mova para outro lugar, sem apagá-lo, o banco de dados que estiver em "
                 "/home/secretaria/.local/share/korvandile/escola.mdb, dê a esse arquivo o nome escola.mdb e abra o "
                 "programa de novo; digite a chave quando ela for pedida."),
               vbCritical + vbOKOnly);
    }
    UnloadAll();

    // A restore whose temporary name a folder holds, and one whose replaced data could not take the
    // kept copy's place.
    {
        reinicia();
        ConcluiRestauracaoInterrompida();   // what the restore before left, as the next start would
        EsperaConclusaoDaRestauracao();
        AbreBanco();
        janela().cmdCompactar_Click();
        ASSERT_TRUE(QDir().mkpath(banco() + u(".anterior.tmp")));
        CaixasDesenhadas caixasReais;
        EXPECT_FALSE(restaura(janela()));
        QDir(banco() + u(".anterior.tmp")).removeRecursively();
        erroNoAnterior = EIO;
        EXPECT_TRUE(restaura(janela()));
        erroNoAnterior = 0;
    }
    UnloadAll();

    {
        CaixasDesenhadas caixasReais;
        // What the restore of another computer's backup tells of the key it took on (the longest box it
        // shows), and the start's box of a file of the school that no key opens.
        ui::Configuracao::ChaveAdotada adotada;
        adotada.guardada = adotada.trocou = adotada.guardouAnterior = true;
        MsgBox(DescreveChaveAdotada(adotada, OrigemDaChave::DoBackup,
                                    u("Os dados que estavam aqui ficaram guardados em "
                                      "/home/secretaria/.local/share/korvandile/escola.mdb.anterior, já gravados com a "
                                      "chave do banco de dados da escola.")),
               vbInformation + vbOKOnly);
        reinicia();
        QFile::remove(banco() + u(".anterior"));
        schema::criaBancoVazio(banco() + u(".anterior"), u("chave de outro computador"));
        AbreBanco();
        UnloadAll();
        QFile::remove(banco() + u(".anterior"));
    }

    reinicia();
    AbreBanco();
    db().execute(u("CREATE TRIGGER apaga_os_outros AFTER INSERT ON pessoal BEGIN "
                   "DELETE FROM pessoal WHERE rowid <> new.rowid; END"));
    janela().cmdCompactar_Click();
    CaixasDesenhadas caixasReais;
    restaura(janela());
    MsgBox(mensagemDiscoCheioNoBackup(DiscoCheio::PastaDoPrograma, u("/home/secretaria/.local/share/korvandile"),
                                      qint64(300) << 20),
           vbOKOnly + vbCritical);
    MsgBox(mensagemDiscoCheioNoBackup(DiscoCheio::Unidade, u("/media/secretaria/PENDRIVE"), qint64(300) << 20),
           vbOKOnly + vbCritical);
    UnloadAll();
}

TEST(JanelaBackup, ControlesAoCarregar)
{
    auto &f = Form<frmCompactador>();
    EXPECT_EQ(f.windowTitle(), u("Korvandile - Backup"));
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint));
    struct Caso {
        const char *nome, *texto, *dica;
        bool visivel;
    };
    const Caso casos[] = {
        {"cmdCompactar", "&Fazer Backup", "Compacta os arquivos", true},
        {"cmdcancelar", "&Sair", "Cancela a operação", true},
        {"cmdDescompacta", "&Recuperar Backup", "Descompacta arquivos de backup", true},
        {"Label2", "Selecione a Unidade:", "", true},
        {"Label1", "Progresso", "", true},
        {"lblProgresso", "", "", true},
        {"txtArqCompactado", "kvd_bck.qbk", "", false},
        {"txtArqOrigem", "escola.mdb", "", false},
        {"txtZip", "", "", false},
    };
    f.show();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget *w = f.findChild<QWidget *>(u(c.nome));
        ASSERT_NE(w, nullptr);
        QString texto;
        if (auto *b = qobject_cast<QPushButton *>(w)) texto = b->text();
        else if (auto *l = qobject_cast<QLabel *>(w)) texto = l->text();
        else if (auto *t = qobject_cast<QLineEdit *>(w)) texto = t->text();
        EXPECT_EQ(texto, u(c.texto));
        EXPECT_EQ(w->toolTip(), u(c.dica));
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(w->isVisible(), c.visivel);
    }
    EXPECT_TRUE(f.d1->isEnabled() && f.d1->isVisible());
    EXPECT_EQ(f.d1->parentWidget(), static_cast<QWidget *>(f.Frame1));
    EXPECT_GT(f.d1->count(), 0);   // the home folder at least
    // Buttons left to right, the line under them, the progress line under the line.
    EXPECT_LT(f.cmdCompactar->x(), f.cmdcancelar->x());
    EXPECT_LT(f.cmdcancelar->x(), f.cmdDescompacta->x());
    EXPECT_GT(f.Line1->y(), f.cmdCompactar->geometry().bottom());
    EXPECT_GT(f.lblProgresso->y(), f.Line1->y());
    EXPECT_GT(f.lblProgresso->x(), f.Label1->x());
    EXPECT_NE(f.lblProgresso->frameShape(), QFrame::NoFrame);
    UnloadAll();
}

TEST(JanelaBackup, MidiaRemovivelPrimeiro)
{
    struct Caso { const char *raiz; bool removivel; };
    const Caso casos[] = {
        {"/media/ana/PENDRIVE", true}, {"/run/media/ana/SD", true}, {"/mnt", true}, {"/mnt/usb", true},
        {"/media", true}, {"/mntx", false}, {"/media2/x", false}, {"/home", false}, {"/", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(eMidiaRemovivel(u(c.raiz)), c.removivel) << c.raiz;
    const QStringList unidades = unidadesDeBackup();
    const qsizetype casa = unidades.indexOf(QDir::homePath());
    ASSERT_GE(casa, 0);
    for (qsizetype i = 0; i < unidades.size(); ++i)
        EXPECT_EQ(eMidiaRemovivel(unidades[i]), i < casa) << unidades[i].toStdString();
}

TEST(ProgressoBackup, LinhaDeProgressoLidaDoRegistro)
{
    struct Caso { const char *registro; const char *linha; };
    const Caso casos[] = {
        {"kvd|12||/prog/escola.mdb|||45", "Compactando /prog/escola.mdb -> 45%"},
        {"a|14|b|escola.mdb|c|d| 100 |e", "Descompactando escola.mdb -> 100%"},
        {"a|0|b|f|c|d|7", "-=Desconhecido=- f -> 7%"},
        {"a|27|b|f|c|d|7", "-=Desconhecido=- f -> 7%"},
        {"a|254|b|f|c|d|7", "-=Desconhecido=- f -> 7%"},
        {"a|255|b|f|c|d|12.5", "Abortando f -> 12%"},
        {"a|13|b|f|c|d", "Zipado f -> 0%"},
        {"a|11|b", "Comentário  -> 0%"},
        {"", "-=Desconhecido=-  -> 0%"},
    };
    auto &f = Form<frmCompactador>();
    for (const Caso &c : casos) {
        f.txtZip->setText(u("?"));
        f.txtZip->setText(u(c.registro));
        EXPECT_EQ(f.lblProgresso->text(), u(c.linha)) << c.registro;
    }
    EXPECT_EQ(ObtemCampo(u("a|b"), u("|"), 0), QString());
    EXPECT_EQ(ObtemCampo(u("abc"), u("|"), 1), u("abc"));
    // What the archive layer reports reaches the line through the same record.
    f.txtZip->setText(RegistroProgresso({archive::acaoDescompactando, u("escola.mdb"), 37}));
    EXPECT_EQ(f.lblProgresso->text(), u("Descompactando escola.mdb -> 37%"));
    UnloadAll();
}

TEST(MensagensBackup, TextosPorNumeroDeErro)
{
    EXPECT_EQ(mensagemErroBackup(52), u("Erro52  - Erro no drive ou não há backup no disco."));
    EXPECT_EQ(mensagemErroBackup(68), u("Erro 68 - Erro no drive ou não há backup no disco."));
    EXPECT_EQ(mensagemErroBackup(75), u("Erro 75 - Disco com erro ou está protegido."));
    EXPECT_EQ(mensagemErroBackup(3045), u("3045"));
    EXPECT_EQ(mensagemErroRestauracao(52), u("Erro 52 Erro no drive ou não há backup no disco."));
    EXPECT_EQ(mensagemErroRestauracao(68), u("Erro 68 Erro no drive ou não há backup no disco."));
    EXPECT_EQ(mensagemErroRestauracao(75, u("/escola/escola.mdb")),
              u("Erro 75 - Disco cheio ou protegido: /escola/escola.mdb. O banco de dados atual não foi alterado."));
    EXPECT_EQ(mensagemDiscoCheio(u("/escola/escola.mdb")),
              u("Disco cheio: não há espaço para gravar /escola/escola.mdb. O banco de dados atual não foi alterado."));
}

}   // namespace
