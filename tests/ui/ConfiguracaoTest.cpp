// The settings file: read and written in the toolkit's format by the program's own writer, which keeps
// every line it does not change, writes a whole new file beside it and renames it into place, and
// leaves the file as it was when any step fails; the school's keys kept, never dropped; settings that
// cannot be read never taken for settings without a key.
#include "platform/ui/ArquivoIni.h"
#include "platform/ui/Configuracao.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/SemPoderSobreArquivos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fault armed for the next call of the writer of the settings, or of the program's own files of the
// keys (`alvo`, the end of its path: both, or the one out of the settings folder alone): on the write into
// the new file, its sync, its rename into place,
// the sync of its folder, or the read of the file put in place, which then finds other bytes in it (a disk
// that does not give back what it was given).
enum class Falha { Nenhuma, Escrita, Sincronia, Renomeacao, SincroniaDaPasta, Releitura };
std::atomic<Falha> falha{Falha::Nenhuma};
std::atomic<int> erroDaFalha{0};
std::atomic<bool> postoNoLugar{false};   // the new file took the file's name since Releitura was armed
const std::string kConfiguracoes = "/korvandile.conf", kChaves = "/korvandile.chaves",
                  kReserva = "/estado/korvandile/korvandile.chaves";
std::atomic<const std::string *> alvo{&kConfiguracoes};
std::atomic<int> pastasAntes{0};   // syncs of the settings folder that go through before the one that fails
// Reads of the file `alvo` that give nothing, as a disk may before the file's end, from now on; and, with
// releituraVazia, every read of it once a write has put a new file in its place.
std::atomic<int> leiturasVazias{0};
std::atomic<bool> releituraVazia{false}, postoSemReleitura{false};

std::string caminhoDe(int fd)
{
    char c[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), c, sizeof c - 1);
    return std::string(c, n > 0 ? size_t(n) : 0);
}

bool falhaAgora(Falha qual) { return falha == qual && (falha = Falha::Nenhuma, true); }
bool falhaNaPasta()
{
    return falha == Falha::SincroniaDaPasta && pastasAntes-- <= 0 && falhaAgora(Falha::SincroniaDaPasta);
}

} // namespace

extern "C" ssize_t write(int fd, const void *dados, size_t n)
{
    if (falha == Falha::Escrita && caminhoDe(fd).ends_with(*alvo + ".novo") && falhaAgora(Falha::Escrita)) {
        errno = erroDaFalha;
        return -1;
    }
    using Real = ssize_t (*)(int, const void *, size_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "write"));
    return real(fd, dados, n);
}

extern "C" int fsync(int fd)
{
    const std::string c = caminhoDe(fd);
    if ((c.ends_with(*alvo + ".novo") && falhaAgora(Falha::Sincronia)) ||
        (c.ends_with("/korvandile") && falhaNaPasta())) {
        errno = erroDaFalha;
        return -1;
    }
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int rename(const char *de, const char *para)
{
    if (std::string(para).ends_with(*alvo) && falhaAgora(Falha::Renomeacao)) {
        errno = erroDaFalha;
        return -1;
    }
    using Real = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "rename"));
    const int r = real(de, para);
    if (r == 0 && falha == Falha::Releitura && std::string(para).ends_with(*alvo)) postoNoLugar = true;
    if (r == 0 && releituraVazia && std::string(para).ends_with(*alvo)) postoSemReleitura = true;
    return r;
}

namespace {

// What a read (read, pread) of `fd` into `dados` gives where a fault is armed for it; nothing where none is.
std::optional<ssize_t> leituraArmada(int fd, void *dados, size_t n)
{
    if (postoNoLugar && caminhoDe(fd).ends_with(*alvo) && falhaAgora(Falha::Releitura)) {
        postoNoLugar = false;
        std::memset(dados, 'x', n);
        return ssize_t(n);
    }
    if ((leiturasVazias > 0 || (releituraVazia && postoSemReleitura)) && caminhoDe(fd).ends_with(*alvo)) {
        if (leiturasVazias > 0) --leiturasVazias;
        return 0;
    }
    return std::nullopt;
}

} // namespace

extern "C" ssize_t read(int fd, void *dados, size_t n)
{
    if (const auto armada = leituraArmada(fd, dados, n)) return *armada;
    using Real = ssize_t (*)(int, void *, size_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "read"));
    return real(fd, dados, n);
}

extern "C" ssize_t pread64(int fd, void *dados, size_t n, off_t de)
{
    if (const auto armada = leituraArmada(fd, dados, n)) return *armada;
    using Real = ssize_t (*)(int, void *, size_t, off_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pread64"));
    return real(fd, dados, n, de);
}
extern "C" ssize_t pread(int fd, void *dados, size_t n, off_t de) __attribute__((alias("pread64")));

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class ConfiguracaoGravada : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QByteArray antigos[5];
    static constexpr const char *variaveis[5] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "KORVANDILE_DB_PASSWORD",
                                                 "KORVANDILE_MASTER_PASSWORD", "KORVANDILE_HOME"};
    void SetUp() override
    {
        for (int i = 0; i < 5; ++i) {
            antigos[i] = qgetenv(variaveis[i]);
            qunsetenv(variaveis[i]);
        }
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("XDG_STATE_HOME", dir.filePath("estado").toUtf8());
        qputenv("KORVANDILE_HOME", dir.filePath("programa").toUtf8());
        ui::Configuracao::defineSenhaBancoDestaExecucao({});
    }
    void TearDown() override
    {
        falha = Falha::Nenhuma;
        postoNoLugar = false;
        leiturasVazias = 0;
        releituraVazia = postoSemReleitura = false;
        alvo = &kConfiguracoes;
        pastasAntes = 0;
        for (int i = 0; i < 5; ++i) {
            if (antigos[i].isNull())
                qunsetenv(variaveis[i]);
            else
                qputenv(variaveis[i], antigos[i]);
        }
    }
    static QByteArray bytes() { return configuracoes::bytes(); }
    static QByteArray bytesDasChaves(const QString &arquivo = ui::Configuracao::arquivoDasChaves())
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void grava(const QByteArray &b) { ASSERT_TRUE(configuracoes::grava(b)); }
    // The file `arquivo` holding `b`, readable by its owner alone.
    static void gravaEm(const QString &arquivo, const QByteArray &b)
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(b), b.size());
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    // What lies under `raiz`, each entry with its kind and, for a plain file, what it holds.
    static QStringList oQueHa(const QString &raiz)
    {
        QStringList r;
        QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            QFile conteudo(f.filePath());
            r << f.filePath() + (f.isSymLink()                                      ? u(" -> ") + f.symLinkTarget()
                                 : f.isDir()                                        ? u("/")
                                 : f.isFile() && conteudo.open(QIODevice::ReadOnly) ? u(": ") + conteudo.readAll()
                                                                                    : u(" (outro)"));
        }
        r.sort();
        return r;
    }
    // What lies in the settings folder, or in `pasta`.
    static QStringList naPasta(const QString &pasta = QFileInfo(ui::Configuracao::arquivo()).absolutePath())
    {
        QStringList r = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        r.sort();
        return r;
    }
    static QString pastaDaReserva() { return QFileInfo(ui::Configuracao::arquivosDasChaves()[1]).absolutePath(); }
    // A fresh installation: no settings, no file of the keys anywhere.
    void semNada()
    {
        QDir(dir.filePath(u("config"))).removeRecursively();
        QDir(dir.filePath(u("estado"))).removeRecursively();
    }
};

// What the toolkit's settings write, the program's reader reads as it does, and the other way round;
// a change leaves every other line of the file as it was, comments, order and spelling.
TEST_F(ConfiguracaoGravada, FormatoDoToolkitLidoEEscritoComoEle)
{
    const QStringList valores = {
        u("simples"),
        u("ESCOLA SÃO JOÃO LTDA"),
        u("Colégio \"Pequeno Príncipe\", unidade 2; turno = manhã"),
        u("  espaços nas pontas  "),
        u("@começa com arroba"),
        u("barra \\ invertida e / barra"),
        u("linha\nquebrada\ttab"),
        u("x\x01y0a"),
        u("emoji 😀 fora do plano básico"),
        u(""),
    };
    for (const QString &v : valores) {
        SCOPED_TRACE(v.toStdString());
        QFile::remove(ui::Configuracao::arquivo());
        {
            QDir().mkpath(QFileInfo(ui::Configuracao::arquivo()).absolutePath());
            QSettings s(ui::Configuracao::arquivo(), QSettings::IniFormat);
            s.setValue(u("escola/razao_social"), v);
        }
        EXPECT_EQ(ui::ArquivoIni::le(bytes()).valor(u("escola/razao_social")), v);
        ui::ArquivoIni ini;
        ini.define(u("escola/razao_social"), v);
        grava(ini.texto());
        EXPECT_EQ(QSettings(ui::Configuracao::arquivo(), QSettings::IniFormat).value(u("escola/razao_social")).toString(),
                  v);
        ui::Configuracao::defineRazaoSocial(v);
        EXPECT_EQ(ui::Configuracao::razaoSocial(), v);
    }

    // Files written by hand: a comment, spaces, a second section; the mark an editor puts at the start
    // of a UTF-8 file, skipped as the toolkit skips it and kept as it was.
    const struct {
        const char *descricao;
        QByteArray aMao, depois;   // after the school's key is kept
    } arquivos[] = {
        {"comentários e espaços",
         "; feito à mão\n[seguranca]\nsenha_mestre = MinhaSenha2024 ; a de sempre\ncodigo_primeiro_acesso=1234\n\n"
         "[outra]\nchave=\"a, b\"\n",
         "; feito à mão\n[seguranca]\nsenha_mestre = MinhaSenha2024 ; a de sempre\ncodigo_primeiro_acesso=1234\n"
         "senha_banco=chave da escola\nsegredos_a_avisar=1\n\n[outra]\nchave=\"a, b\"\n"},
        {"marca UTF-8 no início", "\xEF\xBB\xBF[seguranca]\nsenha_mestre=MinhaSenha2024\n\n[outra]\nchave=\"a, b\"\n",
         "\xEF\xBB\xBF[seguranca]\nsenha_mestre=MinhaSenha2024\nsenha_banco=chave da escola\nsegredos_a_avisar=1\n\n"
         "[outra]\nchave=\"a, b\"\n"},
    };
    for (const auto &a : arquivos) {
        SCOPED_TRACE(a.descricao);
        grava(a.aMao);
        for (const char *chave : {"seguranca/senha_mestre", "outra/chave"})
            EXPECT_EQ(ui::ArquivoIni::le(a.aMao).valor(u(chave)),
                      QSettings(ui::Configuracao::arquivo(), QSettings::IniFormat).value(u(chave)).toString());
        EXPECT_EQ(ui::Configuracao::senhaMestre(), u("MinhaSenha2024"));
        EXPECT_EQ(ui::ArquivoIni::le(a.aMao).valor(u("outra/chave")), u("a, b"));
        ASSERT_FALSE(ui::Configuracao::guardaChaveDaEscola(u("chave da escola")).isEmpty());
        EXPECT_EQ(bytes(), a.depois);
    }
}

// A write that fails at any step (a disk error or a full disk on the new file's write, its sync, its
// rename into place, the folder's sync, a file that read back does not hold what was written), of the
// settings or of one of the program's own files of the keys (written first, and synced before the settings
// are touched), says which file and why, leaves the file that failed byte for byte as it was and nothing
// beside the files, and the settings as they were; and nothing the failed write meant reaches the settings
// later, neither when they are read again nor when another value is written. The other file of the keys
// takes the key still: a key is never held in fewer places for a failure elsewhere.
TEST_F(ConfiguracaoGravada, GravacaoQueFalhaNaoDeixaNadaParaDepois)
{
    struct Caso {
        const char *descricao;
        Falha onde;
        int erro;
        const char *motivo;
    };
    const Caso casos[] = {
        {"erro de disco ao gravar", Falha::Escrita, EIO, "erro de leitura ou gravação no disco"},
        {"disco cheio ao gravar", Falha::Escrita, ENOSPC, "não há espaço no disco"},
        {"erro de disco ao sincronizar", Falha::Sincronia, EIO, "erro de leitura ou gravação no disco"},
        {"renomeação recusada", Falha::Renomeacao, EIO, "erro de leitura ou gravação no disco"},
        {"pasta não confirmada no disco", Falha::SincroniaDaPasta, EIO, "erro de leitura ou gravação no disco"},
        // A sync that fails without saying why is a disk error, never a success.
        {"sincronia que falha sem erro", Falha::Sincronia, 0, "erro de leitura ou gravação no disco"},
        {"pasta que falha sem erro", Falha::SincroniaDaPasta, 0, "erro de leitura ou gravação no disco"},
        {"arquivo lido de volta sem o que foi gravado", Falha::Releitura, 0,
         "lido de volta, não tem o que foi gravado"},
    };
    const QStringList arquivosDasChaves = ui::Configuracao::arquivosDasChaves();
    for (const std::string *arquivo : {&kConfiguracoes, &kChaves, &kReserva})
        for (const Caso &c : casos) {
            SCOPED_TRACE(*arquivo + ": " + c.descricao);
            semNada();
            grava("[seguranca]\nsenha_banco=chave de antes\nsenha_mestre=MESTRE\n");
            ASSERT_TRUE(ui::Configuracao::guardaChavesDasConfiguracoes());
            const QByteArray antes = bytes(), chavesAntes = bytesDasChaves(arquivosDasChaves[0]),
                             reservaAntes = bytesDasChaves(arquivosDasChaves[1]);
            alvo = arquivo;
            // The folders of the files of the keys are synced first, each after its file.
            pastasAntes = arquivo == &kConfiguracoes ? 2 : arquivo == &kReserva ? 1 : 0;
            erroDaFalha = c.erro;
            falha = c.onde;
            const ui::Configuracao::ChaveAdotada a = ui::Configuracao::adotaChave(u("chave digitada"));
            EXPECT_EQ(falha, Falha::Nenhuma) << "a falha não aconteceu";
            EXPECT_FALSE(a.guardada);
            const QString erro = ui::Configuracao::erroAoGuardar();
            EXPECT_TRUE(erro.contains(u(c.motivo))) << erro.toStdString();
            EXPECT_TRUE(erro.startsWith(arquivo == &kConfiguracoes ? u("o arquivo de configurações")
                                        : arquivo == &kChaves      ? u("o arquivo das chaves do banco de dados")
                                                              : u("o arquivo reserva das chaves do banco de dados")))
                << erro.toStdString();
            EXPECT_EQ(bytes(), antes);
            // The file of the keys that failed is as it was; the other, and both where the settings failed,
            // hold the key typed as well, never less.
            if (arquivo == &kChaves) EXPECT_EQ(bytesDasChaves(arquivosDasChaves[0]), chavesAntes);
            if (arquivo == &kReserva) EXPECT_EQ(bytesDasChaves(arquivosDasChaves[1]), reservaAntes);
            for (const QString &f : arquivosDasChaves) {
                EXPECT_TRUE(configuracoes::temChave(f, u("chave de antes"))) << f.toStdString();
                EXPECT_EQ(configuracoes::temChave(f, u("chave digitada")),
                          !(f == arquivosDasChaves[0] && arquivo == &kChaves) &&
                              !(f == arquivosDasChaves[1] && arquivo == &kReserva))
                    << f.toStdString();
            }
            EXPECT_EQ(ui::Configuracao::senhasBancoGuardadas(), QStringList{u("chave digitada")});
            EXPECT_EQ(naPasta(), (QStringList{u("korvandile.chaves"), u("korvandile.conf")}));
            EXPECT_EQ(naPasta(pastaDaReserva()), QStringList{u("korvandile.chaves")});
            EXPECT_EQ(ui::Configuracao::senhaBanco(), u("chave de antes"));
            ui::Configuracao::defineNomeFantasia(u("ESCOLA ALFA"));
            EXPECT_EQ(bytes(), antes + "\n[escola]\nnome_fantasia=ESCOLA ALFA\n");
            EXPECT_FALSE(bytes().contains("chave digitada"));
        }
}

// A read that gives nothing before the end of a file that is not empty is a read the disk refused, never a
// file shorter than it is (settings without a key, a file of the keys that holds none): tried again, and
// where it gives nothing still, raised as a refused read, nothing written. Before a write, and of the file
// a write put in place, which then goes back to what it was.
TEST_F(ConfiguracaoGravada, LeituraQueNaoDaNadaNaoEArquivoVazio)
{
    grava("[seguranca]\nsenha_banco=chave de antes\nsenha_mestre=MESTRE\n[escola]\nnome_fantasia=ALFA\n");
    ASSERT_TRUE(ui::Configuracao::guardaChavesDasConfiguracoes());
    const QByteArray antes = bytes(), chavesAntes = bytesDasChaves();
    const QStringList conhecidas = ui::Configuracao::senhasBancoConhecidas();
    struct Chamada {
        bool soAsConfiguracoes;   // it reads no file of the keys
        std::function<void()> faz;
    };
    const Chamada chamadas[] = {
        {true, [] { ui::Configuracao::senhaBanco(); }},
        {true, [] { ui::Configuracao::razaoSocial(); }},
        {false, [] { ui::Configuracao::senhasBancoConhecidas(); }},
        {false, [] { ui::Configuracao::semChavePropria(); }},
        {false, [] { ui::Configuracao::erroDeLeitura(); }},
        {false, [] { ui::Configuracao::adotaChave(u("chave digitada")); }},
        {false, [] { ui::Configuracao::guardaChaves({u("chave digitada")}); }},
    };
    for (const std::string *arquivo : {&kConfiguracoes, &kChaves}) {
        SCOPED_TRACE(*arquivo);
        alvo = arquivo;
        // Once: tried again, and read whole.
        leiturasVazias = 1;
        EXPECT_EQ(ui::Configuracao::senhasBancoConhecidas(), conhecidas);
        leiturasVazias = 1;
        EXPECT_EQ(ui::Configuracao::nomeFantasia(), u("ALFA"));
        // Every time: refused, for a value and for a write, and nothing written.
        for (const Chamada &chamada : chamadas) {
            if (chamada.soAsConfiguracoes && arquivo != &kConfiguracoes) continue;
            leiturasVazias = 1000;
            EXPECT_THROW(chamada.faz(), ui::LeituraRecusada);
            leiturasVazias = 0;
            EXPECT_EQ(bytes(), antes);
            EXPECT_EQ(bytesDasChaves(), chavesAntes);
        }
    }
    // Of the file a write put in place: it goes back to what it was.
    alvo = &kConfiguracoes;
    releituraVazia = true;
    EXPECT_THROW(ui::Configuracao::adotaChave(u("chave digitada")), ui::LeituraRecusada);
    releituraVazia = false;
    EXPECT_EQ(bytes(), antes);
}

// The school's keys are never dropped: a key that takes the settings' place keeps the one before among
// the earlier keys, and every one before it stays; a key the installation changed from does not come
// back as its key.
TEST_F(ConfiguracaoGravada, ChavesDaInstalacaoNuncaSaoPerdidas)
{
    grava("[seguranca]\nsenha_banco=primeira\nsenha_mestre=MESTRE\n");
    for (const char *nova : {"segunda", "terceira"}) {
        const ui::Configuracao::ChaveAdotada a = ui::Configuracao::adotaChave(u(nova));
        EXPECT_TRUE(a.guardada && a.trocou && a.guardouAnterior && !a.reescreve && !a.sorteouMestre);
    }
    EXPECT_EQ(ui::Configuracao::senhaBanco(), u("terceira"));
    EXPECT_EQ(ui::Configuracao::senhasBancoGuardadas(), (QStringList{u("segunda"), u("primeira")}));
    EXPECT_EQ(ui::Configuracao::senhasBancoConhecidas(),
              (QStringList{u("terceira"), u("segunda"), u("primeira"), ui::Configuracao::senhaBancoOriginal()}));
    const ui::Configuracao::ChaveAdotada volta = ui::Configuracao::adotaChave(u("primeira"));
    EXPECT_TRUE(volta.guardada && volta.reescreve && !volta.trocou);
    EXPECT_EQ(volta.chave, u("terceira"));
    const ui::Configuracao::ChaveAdotada original = ui::Configuracao::adotaChave(ui::Configuracao::senhaBancoOriginal());
    EXPECT_TRUE(original.reescreve);
    EXPECT_EQ(original.chave, u("terceira"));

    // Taken back: the settings as they were, byte for byte; the program's own file of the keys keeps the
    // key taken.
    const QByteArray antes = bytes();
    const ui::Configuracao::ChaveAdotada outra = ui::Configuracao::adotaChave(u("quarta"));
    ASSERT_TRUE(outra.guardada);
    EXPECT_TRUE(ui::Configuracao::desfaz(outra));
    EXPECT_EQ(bytes(), antes);
    EXPECT_TRUE(ui::Configuracao::senhasBancoConhecidas().contains(u("quarta")));

    // Settings edited by hand: every line of a key holds one the program tries (the settings' own the
    // last senha_banco line that is not blank: a blank line is no key and hides none; a line of a key
    // outside [seguranca], as one typed at the end of the file lands in [escola], holds a key held before),
    // and the next write of the keys keeps them all, once each, in the numbered list of [seguranca], and no
    // blank line. (The files of the keys are taken away: what is looked at here is what the settings hold.)
    struct Caso {
        const char *descricao;
        QByteArray aMao;
        const char *daEscola;
        QStringList guardadas;
        const char *nova;   // the key the write makes the settings' (nullptr: one drawn)
        QStringList guardadasDepois;
    };
    const Caso casos[] = {
        {"duas linhas de senha_banco",
         "[seguranca]\nsenha_banco=primeira\nsenha_mestre=MESTRE\nsenha_banco=segunda\n",
         "segunda",
         {u("primeira")},
         "terceira",
         {u("segunda"), u("primeira")}},
        {"duas linhas de senha_banco_anterior",
         "[seguranca]\nsenha_banco=atual\nsenha_banco_anterior=velha\nsenha_mestre=MESTRE\nsenha_banco_anterior=mais "
         "velha\n",
         "atual",
         {u("mais velha"), u("velha")},
         "nova",
         {u("atual"), u("mais velha"), u("velha")}},
        {"outra seção [seguranca], números com lacuna",
         "[seguranca]\nsenha_banco=atual\nsenha_banco_anterior3=c\nsenha_mestre=MESTRE\n[escola]\nnome_fantasia=ALFA\n"
         "[seguranca]\nsenha_banco_anterior=a\n",
         "atual",
         {u("a"), u("c")},
         "nova",
         {u("atual"), u("a"), u("c")}},
        {"a última senha_banco e uma anterior vazias",
         "[seguranca]\nsenha_banco=velha\nsenha_banco=atual\nsenha_banco_anterior=antiga\nsenha_mestre=MESTRE\n"
         "senha_banco_anterior2=\nsenha_banco=\n",
         "atual",
         {u("velha"), u("antiga")},
         "nova",
         {u("atual"), u("velha"), u("antiga")}},
        {"só uma senha_banco vazia", "[seguranca]\nsenha_banco=\nsenha_mestre=MESTRE\n", "", {}, nullptr, {}},
        {"senha_banco acrescentada no fim do arquivo, na seção [escola]",
         "[seguranca]\nsenha_banco=atual\nsenha_mestre=MESTRE\n\n[escola]\nnome_fantasia=ALFA\nsenha_banco=do outro\n",
         "atual",
         {u("do outro")},
         "nova",
         {u("atual"), u("do outro")}},
        {"linhas de chaves antes de qualquer seção e em [escola], sem senha_banco em [seguranca]",
         "senha_banco=sem seção\n[seguranca]\nsenha_mestre=MESTRE\n"
         "[escola]\nsenha_banco_anterior=velha\nsenha_banco=\n",
         "",
         {u("velha"), u("sem seção")},
         nullptr,
         {u("velha"), u("sem seção")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        configuracoes::esqueceChaves();
        grava(c.aMao);
        EXPECT_EQ(ui::Configuracao::senhaBancoDaEscola(), u(c.daEscola));
        EXPECT_EQ(ui::Configuracao::senhaBanco(), *c.daEscola ? u(c.daEscola) : ui::Configuracao::senhaBancoOriginal());
        EXPECT_EQ(ui::Configuracao::senhasBancoGuardadas(), c.guardadas);
        EXPECT_EQ(ui::Configuracao::senhasBancoAnteriores(),
                  *c.daEscola ? c.guardadas + QStringList{ui::Configuracao::senhaBancoOriginal()} : c.guardadas);
        for (const QString &k : c.guardadas) EXPECT_TRUE(ui::Configuracao::senhasBancoConhecidas().contains(k));
        const ui::Configuracao::ChaveAdotada a =
            ui::Configuracao::adotaChave(c.nova ? u(c.nova) : ui::Configuracao::senhaBancoOriginal());
        ASSERT_TRUE(a.guardada) << ui::Configuracao::erroAoGuardar().toStdString();
        EXPECT_EQ(ui::Configuracao::senhaBanco(), a.chave);
        EXPECT_EQ(ui::Configuracao::senhasBancoGuardadas(), c.guardadasDepois);
        for (const QString &k : c.guardadasDepois)
            EXPECT_EQ(bytes().count("=" + k.toUtf8() + "\n"), 1) << k.toStdString();
        EXPECT_FALSE(bytes().contains("=\n"));
    }
}

// Every key the program has held is kept in files of its own, beside the settings and out of their
// folder, where no edit of the settings reaches it: key lines replaced or removed by hand, the settings
// file replaced whole by another computer's or removed, a blank senha_banco line typed last, the settings
// folder copied over by another computer's (its file of the keys with it) or the file of the keys beside
// the settings removed; every key is still tried, and the next write of each file holds what it held, what
// the other holds and what is new (never fewer). A write is made only for a key that is new to the file;
// never for the key the program ships with, "" or a key given for one run; the files are their owner's
// alone from their first byte, and the start tightens a wider mode.
TEST_F(ConfiguracaoGravada, ChavesFicamNoArquivoProprioQualquerQueSejaAEdicaoDasConfiguracoes)
{
    const QString original = ui::Configuracao::senhaBancoOriginal(), outro = u("do outro computador"),
                  antigaDoOutro = u("antiga do outro computador");
    const QStringList arquivosDasChaves = ui::Configuracao::arquivosDasChaves();
    enum class Chaves { Ficam, DoOutro, Apagadas };   // the file of the keys beside the settings
    struct Caso {
        const char *descricao;
        std::optional<QByteArray> configuracoes;   // none: the file removed
        QString senhaBanco;
        QStringList anteriores;
        QStringList guardadasNoFim;   // once the next key is kept and the settings removed
        Chaves chaves = Chaves::Ficam;
    };
    const QByteArray doOutro =
        "[seguranca]\nsenha_banco=" + outro.toUtf8() + "\nsenha_mestre=DOOUTRO\n\n[escola]\nnome_fantasia=OUTRA\n";
    const Caso casos[] = {
        {"o arquivo de outro computador, inteiro",
         doOutro,
         outro,
         {u("segunda"), u("primeira"), original},
         {u("terceira"), outro, u("segunda"), u("primeira")}},
        {"as linhas das chaves apagadas",
         "[seguranca]\nsenha_mestre=MESTRE\n",
         original,
         {u("segunda"), u("primeira")},
         {u("terceira"), u("segunda"), u("primeira")}},
        {"o arquivo apagado",
         std::nullopt,
         original,
         {u("segunda"), u("primeira")},
         {u("terceira"), u("segunda"), u("primeira")}},
        {"uma senha_banco vazia por último",
         "[seguranca]\nsenha_banco=segunda\nsenha_banco_anterior=primeira\nsenha_mestre=MESTRE\nsenha_banco=\n",
         u("segunda"),
         {u("primeira"), original},
         {u("terceira"), u("segunda"), u("primeira")}},
        {"a pasta das configurações de outro computador copiada por cima desta",
         doOutro,
         outro,
         {antigaDoOutro, u("segunda"), u("primeira"), original},
         {u("terceira"), u("segunda"), u("primeira"), outro, antigaDoOutro},
         Chaves::DoOutro},
        {"as configurações de outro computador, e o arquivo das chaves apagado",
         doOutro,
         outro,
         {u("segunda"), u("primeira"), original},
         {u("terceira"), outro, u("segunda"), u("primeira")},
         Chaves::Apagadas},
        {"a pasta das configurações apagada",
         std::nullopt,
         original,
         {u("segunda"), u("primeira")},
         {u("terceira"), u("segunda"), u("primeira")},
         Chaves::Apagadas},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        semNada();
        grava("[seguranca]\nsenha_banco=primeira\nsenha_mestre=MESTRE\n");
        const mode_t mascara = ::umask(0);
        ASSERT_TRUE(ui::Configuracao::adotaChave(u("segunda")).guardada);
        ::umask(mascara);
        for (const QString &f : arquivosDasChaves) EXPECT_EQ(modoDoArquivo(f), 0600) << f.toStdString();
        EXPECT_EQ(modoDoArquivo(pastaDaReserva()), 0700);
        if (c.configuracoes)
            grava(*c.configuracoes);
        else
            ASSERT_TRUE(QFile::remove(ui::Configuracao::arquivo()));
        if (c.chaves == Chaves::DoOutro)
            gravaEm(arquivosDasChaves[0], configuracoes::textoDasChaves({antigaDoOutro, outro}));
        if (c.chaves == Chaves::Apagadas) ASSERT_TRUE(QFile::remove(arquivosDasChaves[0]));
        EXPECT_EQ(ui::Configuracao::senhaBanco(), c.senhaBanco);
        EXPECT_EQ(ui::Configuracao::senhasBancoAnteriores(), c.anteriores);
        EXPECT_EQ(ui::Configuracao::senhasBancoConhecidas(), QStringList{c.senhaBanco} + c.anteriores);
        // The next key kept: every key held before stays beside it in each file, whatever the settings and
        // the other file hold then.
        ASSERT_TRUE(ui::Configuracao::adotaChave(u("terceira")).guardada);
        ASSERT_TRUE(QFile::remove(ui::Configuracao::arquivo()));
        EXPECT_EQ(ui::Configuracao::senhasBancoGuardadas(), c.guardadasNoFim);
        for (const QString &f : arquivosDasChaves)
            for (const QString &k : c.guardadasNoFim)
                EXPECT_TRUE(configuracoes::temChave(f, k)) << f.toStdString() << ": " << k.toStdString();
    }

    // Nothing new, nothing written: each file is the same file (a write puts a new one in its place).
    grava("[seguranca]\nsenha_banco=terceira\nsenha_mestre=MESTRE\n");
    const QList<ino_t> antes = configuracoes::inodesDasChaves();
    EXPECT_TRUE(ui::Configuracao::guardaChaves({u("primeira"), {}, original}));
    EXPECT_TRUE(ui::Configuracao::guardaChavesDasConfiguracoes());
    qputenv("KORVANDILE_DB_PASSWORD", "do ambiente");
    const ui::Configuracao::ChaveAdotada doAmbiente = ui::Configuracao::adotaChave(u("do ambiente"));
    EXPECT_TRUE(doAmbiente.guardada && doAmbiente.chave == u("do ambiente"));
    EXPECT_TRUE(ui::Configuracao::guardaChaves({u("do ambiente")}));
    qunsetenv("KORVANDILE_DB_PASSWORD");
    ui::Configuracao::defineSenhaBancoDestaExecucao(u("desta execução"));
    EXPECT_TRUE(ui::Configuracao::guardaChaves({u("desta execução")}));
    ui::Configuracao::defineSenhaBancoDestaExecucao({});
    EXPECT_EQ(configuracoes::inodesDasChaves(), antes);
    for (const QString &k : ui::Configuracao::senhasBancoConhecidas())
        EXPECT_TRUE(k != u("do ambiente") && k != u("desta execução")) << k.toStdString();
    EXPECT_TRUE(ui::Configuracao::guardaChaves({u("quarta")}));
    const QList<ino_t> depois = configuracoes::inodesDasChaves();
    for (int i = 0; i < arquivosDasChaves.size(); ++i) EXPECT_NE(depois[i], antes[i]) << i;

    // A wider mode, as a copy may leave it, is tightened at the start.
    for (const QString &f : arquivosDasChaves)
        ASSERT_TRUE(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther));
    ASSERT_EQ(::chmod(QFile::encodeName(pastaDaReserva()).constData(), 0755), 0);
    ui::Configuracao::protegeArquivos();
    for (const QString &f : arquivosDasChaves) EXPECT_EQ(modoDoArquivo(f), 0600) << f.toStdString();
    EXPECT_EQ(modoDoArquivo(pastaDaReserva()), 0700);
}

// What a write cut short left beside the settings (this program's new files not yet in place, of the
// settings and of its file of the keys; the lock earlier versions took), and beside the other file of the
// keys, goes; the settings and the keys stay, and so does a copy of them the user may have made.
TEST_F(ConfiguracaoGravada, SobrasDeUmaGravacaoCortadaSaoRemovidas)
{
    grava("[seguranca]\nsenha_banco=chave\n");
    ASSERT_TRUE(ui::Configuracao::guardaChavesDasConfiguracoes());
    ASSERT_TRUE(QFile::remove(ui::Configuracao::arquivoDasChaves()));
    const QString pasta = QFileInfo(ui::Configuracao::arquivo()).absolutePath();
    for (const char *sobra :
         {"korvandile.conf.novo", "korvandile.conf.lock", "korvandile.conf.aB3xY9", "korvandile.chaves.novo"}) {
        QFile f(QDir(pasta).filePath(u(sobra)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[seguranca]\nsenha_banco=chave\n");
    }
    QFile outro(QDir(pasta).filePath(u("QtProject.conf")));
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    gravaEm(ui::Configuracao::arquivosDasChaves()[1] + u(".novo"), configuracoes::textoDasChaves({u("chave")}));
    ui::Configuracao::limpaSobras();
    EXPECT_EQ(naPasta(), (QStringList{u("QtProject.conf"), u("korvandile.conf"), u("korvandile.conf.aB3xY9")}));
    EXPECT_EQ(naPasta(pastaDaReserva()), QStringList{u("korvandile.chaves")});
    EXPECT_EQ(bytes(), "[seguranca]\nsenha_banco=chave\n");
}

// A file of the keys as an editor saves it (a byte-order mark, CR LF line ends, blank lines, spaces around a
// line, the last line without its newline) holds the keys it held: they are tried, nothing refuses it, the
// other file takes them with nothing written into it, and the program's next write of it holds every one.
TEST_F(ConfiguracaoGravada, ArquivoDasChavesSalvoPorUmEditorGuardaAsChaves)
{
    const QStringList chaves{u("primeira chave"), u("segunda chave")};
    const QByteArray a = chaves[0].toUtf8().toBase64(), b = chaves[1].toUtf8().toBase64();
    const struct {
        const char *descricao;
        QByteArray texto;
    } casos[] = {
        {"linhas terminadas em CR LF", "korvandile-chaves 1\r\n" + a + "\r\n" + b + "\r\n"},
        {"marca UTF-8 no início", "\xEF\xBB\xBFkorvandile-chaves 1\n" + a + "\n" + b + "\n"},
        {"linhas em branco", "\nkorvandile-chaves 1\n\n" + a + "\n\n\n" + b + "\n\n"},
        {"a última linha sem fim de linha", "korvandile-chaves 1\n" + a + "\n" + b},
        {"espaços em volta das linhas", "  korvandile-chaves 1 \n\t" + a + "  \n " + b + "\t\n"},
        {"tudo junto", "\xEF\xBB\xBF\r\nkorvandile-chaves 1 \r\n\r\n " + a + "\r\n" + b},
    };
    const QStringList arquivos = ui::Configuracao::arquivosDasChaves();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.descricao);
        for (int i = 0; i < arquivos.size(); ++i) {
            SCOPED_TRACE(arquivos[i].toStdString());
            semNada();
            grava("[seguranca]\nsenha_mestre=MESTRE\n");   // no key in the settings: the edited file alone holds them
            ASSERT_TRUE(QDir().mkpath(QFileInfo(arquivos[i]).absolutePath()));
            gravaEm(arquivos[i], c.texto);
            EXPECT_EQ(ui::Configuracao::erroDeLeitura(), QString());
            EXPECT_EQ(ui::Configuracao::senhasBancoGuardadas(), (QStringList{chaves[1], chaves[0]}));
            EXPECT_TRUE(ui::Configuracao::guardaChavesDasConfiguracoes());
            EXPECT_EQ(bytesDasChaves(arquivos[i]), c.texto);
            EXPECT_EQ(bytesDasChaves(arquivos[1 - i]), configuracoes::textoDasChaves(chaves));
            EXPECT_TRUE(ui::Configuracao::guardaChaves({u("terceira chave")}));
            for (const QString &f : arquivos)
                EXPECT_EQ(bytesDasChaves(f), configuracoes::textoDasChaves(chaves + QStringList{u("terceira chave")}))
                    << f.toStdString();
        }
    }
}

// Only settings that are not there at all are none: a file this user cannot read (another user's, or
// written under sudo), or anything else in its place, is a refusal naming what lies where, never
// settings without a key: nothing is drawn, nothing written over it or through it, and what lies there
// stays as it was. So is either of the program's own files of the keys that cannot be read, or holds what
// the program never writes there, even as an editor would leave it (a file of another kind, a line that
// holds no key).
TEST_F(ConfiguracaoGravada, ConfiguracoesIlegiveisNuncaSaoConfiguracoesSemChave)
{
    using Impedimento = ui::Configuracao::Impedimento;
    const QString arquivo = ui::Configuracao::arquivo(), pasta = QFileInfo(arquivo).absolutePath(),
                  chaves = ui::Configuracao::arquivoDasChaves(), reserva = ui::Configuracao::arquivosDasChaves()[1];
    const QString fora = dir.filePath(u("pendrive/korvandile.conf"));   // on a disk not plugged in
    struct Caso {
        const char *descricao;
        std::function<void()> prepara;
        Impedimento impedimento;
        QString motivo;
        bool comoUsuario = false;
        bool soAsChaves = false;   // the settings read and keep the key; only the file of the keys does not
    };
    const Caso casos[] = {
        {"arquivo que este usuário não pode ler",
         [&] {
             grava("[seguranca]\nsenha_banco=chave da escola\nsenha_mestre=MESTRE\n[escola]\nnome_fantasia=ALFA\n");
             ASSERT_TRUE(QFile::setPermissions(arquivo, QFileDevice::Permissions()));
         },
         Impedimento::SemPermissao,
         u("o arquivo de configurações, em %1, não pôde ser lido: este usuário do computador não tem permissão para "
           "isso")
             .arg(arquivo),
         true},
        {"uma pasta no lugar do arquivo", [&] { ASSERT_TRUE(QDir().mkpath(arquivo)); }, Impedimento::OutraCoisaNoLugar,
         u("em %1, onde fica o arquivo de configurações, há uma pasta, e não um arquivo comum").arg(arquivo)},
        {"um pipe no lugar do arquivo",
         [&] {
             ASSERT_TRUE(QDir().mkpath(pasta));
             ASSERT_EQ(::mkfifo(QFile::encodeName(arquivo).constData(), 0600), 0);
         },
         Impedimento::OutraCoisaNoLugar,
         u("em %1, onde fica o arquivo de configurações, há um pipe (FIFO), e não um arquivo comum").arg(arquivo)},
        {"um arquivo no lugar da pasta",
         [&] {
             ASSERT_TRUE(QDir().mkpath(QFileInfo(pasta).absolutePath()));
             QFile f(pasta);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[seguranca]\nsenha_banco=chave da escola\n");
         },
         Impedimento::ArquivoNoLugarDaPasta,
         u("em %1 há um arquivo, onde deveria haver a pasta em que fica o arquivo de configurações (%2)")
             .arg(pasta, arquivo)},
        {"um link para um disco desligado",
         [&] {
             ASSERT_TRUE(QDir().mkpath(pasta));
             ASSERT_TRUE(QFile::link(fora, arquivo));
         },
         Impedimento::LinkSemDestino,
         u("o arquivo de configurações, em %1, é um link simbólico para %2, que não existe").arg(arquivo, fora)},
        // The settings read; the program's own file of the keys does not.
        {"o arquivo das chaves, que este usuário não pode ler",
         [&] { ASSERT_TRUE(QFile::setPermissions(chaves, QFileDevice::Permissions())); }, Impedimento::SemPermissao,
         u("o arquivo das chaves do banco de dados, em %1, não pôde ser lido: este usuário do computador não tem "
           "permissão para isso")
             .arg(chaves),
         true, true},
        {"uma pasta no lugar do arquivo das chaves",
         [&] {
             ASSERT_TRUE(QFile::remove(chaves));
             ASSERT_TRUE(QDir().mkpath(chaves));
         },
         Impedimento::OutraCoisaNoLugar,
         u("em %1, onde fica o arquivo das chaves do banco de dados, há uma pasta, e não um arquivo comum").arg(chaves),
         false, true},
        {"outra coisa dentro do arquivo das chaves",
         [&] { gravaEm(chaves, "[seguranca]\nsenha_banco=chave da escola\n"); }, Impedimento::ArquivoEstranho,
         u("o arquivo das chaves do banco de dados, em %1, não tem o que o programa grava nele").arg(chaves), false,
         true},
        {"uma linha que não é chave no arquivo das chaves",
         [&] { gravaEm(chaves, configuracoes::textoDasChaves({u("chave da escola")}) + "senha_banco=outra\n"); },
         Impedimento::ArquivoEstranho,
         u("o arquivo das chaves do banco de dados, em %1, não tem o que o programa grava nele").arg(chaves), false,
         true},
        // The second file of the keys, out of the settings folder, as the first.
        {"uma pasta no lugar do arquivo reserva das chaves",
         [&] {
             ASSERT_TRUE(QFile::remove(reserva));
             ASSERT_TRUE(QDir().mkpath(reserva));
         },
         Impedimento::OutraCoisaNoLugar,
         u("em %1, onde fica o arquivo reserva das chaves do banco de dados, há uma pasta, e não um arquivo comum")
             .arg(reserva),
         false, true},
        {"outra coisa dentro do arquivo reserva das chaves", [&] { gravaEm(reserva, "korvandile-chaves 2\n"); },
         Impedimento::ArquivoEstranho,
         u("o arquivo reserva das chaves do banco de dados, em %1, não tem o que o programa grava nele").arg(reserva),
         false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        semNada();
        if (c.soAsChaves) {
            grava("[seguranca]\nsenha_banco=chave da escola\nsenha_mestre=MESTRE\n");
            ASSERT_TRUE(ui::Configuracao::guardaChavesDasConfiguracoes());
        }
        c.prepara();
        const QStringList antes = oQueHa(dir.path());
        {
            std::optional<SemPoderSobreArquivos> comoUsuario;
            if (c.comoUsuario) comoUsuario.emplace();
            Impedimento impedimento = Impedimento::Nenhum;
            const QString erro = ui::Configuracao::erroDeLeitura(&impedimento);
            EXPECT_TRUE(erro.startsWith(c.motivo)) << erro.toStdString();   // and the system's words
            EXPECT_EQ(impedimento, c.impedimento);
            EXPECT_THROW(ui::Configuracao::semChavePropria(), ui::LeituraRecusada);
            const ui::Configuracao::ChaveAdotada a =
                ui::Configuracao::adotaChave(ui::Configuracao::senhaBancoOriginal());
            EXPECT_FALSE(a.guardada);
            EXPECT_TRUE(a.chave.isEmpty());
            EXPECT_FALSE(ui::Configuracao::criaSenhaMestre());
            EXPECT_THROW(ui::Configuracao::guardaChavesDasConfiguracoes(), ui::LeituraRecusada);
            EXPECT_FALSE(ui::Configuracao::guardaChaves({u("chave nova")}));
            EXPECT_TRUE(ui::Configuracao::erroAoGuardar().startsWith(c.motivo));
            // The school's identity is no key: it is written where only the file of the keys cannot be read.
            if (!c.soAsChaves) {
                ui::Configuracao::defineNomeFantasia(u("BETA"));
                EXPECT_FALSE(ui::Configuracao::erroAoGuardar().isEmpty());
            }
        }
        EXPECT_EQ(oQueHa(dir.path()), antes);
    }
}

// "Readable by this user only" is said only when the file's mode says so; a file the program writes is
// its owner's alone from its first byte, whatever it was before.
TEST_F(ConfiguracaoGravada, LegivelSoPorEsteUsuarioSoQuandoEAssim)
{
    grava("[seguranca]\nsenha_banco=chave\nsenha_mestre=MESTRE\n");
    struct Caso {
        QFileDevice::Permissions modo;
        bool privado;
    };
    const Caso casos[] = {
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner, true},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup, false},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther, false},
    };
    for (const Caso &c : casos) {
        ASSERT_TRUE(QFile::setPermissions(ui::Configuracao::arquivo(), c.modo));
        EXPECT_EQ(ui::Configuracao::ondeEstaoOsSegredos().contains(u("legíveis só por este usuário")), c.privado);
        EXPECT_EQ(ui::Configuracao::ondeEstaoOsSegredos().contains(u("outros usuários deste computador podem lê-lo")),
                  !c.privado);
    }
    ui::Configuracao::defineNomeFantasia(u("ALFA"));
    EXPECT_EQ(modoDoArquivo(ui::Configuracao::arquivo()), 0600);
    EXPECT_TRUE(ui::Configuracao::ondeEstaoOsSegredos().contains(u("legíveis só por este usuário")));
}

} // namespace
