// Who may read the school's data: the program folder, FOTOS, the settings and the database are the
// user's alone after a first start, and wider modes left by a copy or an older version are tightened.
#include "platform/ui/Configuracao.h"
#include "schema/Esquema.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Configuracoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The mode each file had at the moment it took its name, while a test watches: what is written anew
// beside a file and renamed over it, or written unnamed and then given a name (the settings, by Qt),
// has a mode before it is seen under its name.
std::atomic<bool> olhandoNomes{false};
QMutex nomeadosTrava;
QList<QPair<QString, int>> nomeados;

void anota(const char *arquivo, const char *nome)
{
    struct stat st {};
    if (!olhandoNomes || ::stat(arquivo, &st) != 0) return;
    QMutexLocker trava(&nomeadosTrava);
    nomeados.append({QFile::decodeName(nome), int(st.st_mode & 07777)});
}

}   // namespace

extern "C" int rename(const char *de, const char *para)
{
    static const auto real = reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "rename"));
    anota(de, para);
    return real(de, para);
}

extern "C" int linkat(int pastaDe, const char *de, int pastaPara, const char *para, int opcoes)
{
    static const auto real =
        reinterpret_cast<int (*)(int, const char *, int, const char *, int)>(dlsym(RTLD_NEXT, "linkat"));
    if (pastaDe == AT_FDCWD) anota(de, para);
    return real(pastaDe, de, pastaPara, para, opcoes);
}

namespace {

class ModosArquivoTest : public AmbienteTeste {
protected:
    static int modo(const QString &caminho)
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0)
            return -1;
        return int(st.st_mode & 07777);
    }
    static void poeModo(const QString &caminho, int m) { ::chmod(QFile::encodeName(caminho).constData(), mode_t(m)); }
    static void cria(const QString &caminho)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
};

TEST_F(ModosArquivoTest, FirstStartMakesEverythingTheUsersAlone)
{
    // Nothing there yet: folders that do not exist, as on a new computer.
    const QString programa = pasta.filePath(u("novo/korvandile"));
    const QString configuracao = pasta.filePath(u("novo/config"));
    qputenv("KORVANDILE_HOME", programa.toUtf8());
    qputenv("XDG_CONFIG_HOME", configuracao.toUtf8());
    qputenv("XDG_STATE_HOME", pasta.filePath(u("novo/estado")).toUtf8());

    EXPECT_EQ(ui::Configuracao::pastaPrograma(), programa);
    criaBancoVazioEm(programa + u("/escola.mdb"), senhaBanco());   // as the installation writes it
    ui::Configuracao::defineNomeFantasia(u("ESCOLA ALFA"));
    ASSERT_FALSE(abreBanco());

    EXPECT_EQ(modo(programa), 0700);
    EXPECT_EQ(modo(programa + u("/escola.mdb")), 0600);
    EXPECT_EQ(modo(configuracao + u("/korvandile")), 0700);
    EXPECT_EQ(modo(ui::Configuracao::arquivo()), 0600);
}

TEST_F(ModosArquivoTest, StartTightensWhatOthersCouldRead)
{
    criaBancoVazio();
    ui::Configuracao::defineNomeFantasia(u("ESCOLA ALFA"));
    const QString programa = pastaPrograma();
    const QString fotos = programa + u("/FOTOS");
    ASSERT_TRUE(QDir().mkdir(fotos));
    cria(fotos + u("/A2024-00001.JPG"));
    cria(fotos + u("/A2024-00002.JPG"));
    cria(pasta.filePath(u("fora.txt")));
    ASSERT_TRUE(QFile::link(pasta.filePath(u("fora.txt")), fotos + u("/atalho.JPG")));
    const QString configuracao = QFileInfo(ui::Configuracao::arquivo()).absolutePath();
    // The program's own files of the keys, beside the settings and out of their folder, as a copy left them.
    const QStringList chaves = ui::Configuracao::arquivosDasChaves();
    const QString estado = QFileInfo(chaves[1]).absolutePath();
    for (const QString &f : chaves) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).absolutePath()));
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(configuracoes::textoDasChaves({u("chave guardada")}));
    }
    const struct {
        QString caminho;
        int antes, depois;
    } casos[] = {
        {programa, 0755, 0700},
        {arquivoBanco(), 0644, 0600},
        {fotos, 0775, 0700},
        {fotos + u("/A2024-00001.JPG"), 0664, 0600},
        {configuracao, 0755, 0700},
        {ui::Configuracao::arquivo(), 0644, 0600},
        {chaves[0], 0644, 0600},
        {estado, 0755, 0700},
        {chaves[1], 0644, 0600},
        {pasta.filePath(u("fora.txt")), 0644, 0644},   // reached only through a link in FOTOS: not ours
        {fotos + u("/A2024-00002.JPG"), 0400, 0400},   // narrower stays
        // What a write of the settings cut short left beside them (it holds the key): gone.
        {configuracao + u("/korvandile.conf.novo"), 0644, -1},
        {chaves[1] + u(".novo"), 0644, -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(qPrintable(c.caminho));
        if (!QFileInfo::exists(c.caminho)) cria(c.caminho);
        poeModo(c.caminho, c.antes);
        reinicia();
        ASSERT_FALSE(abreBanco());
        EXPECT_EQ(modo(c.caminho), c.depois);
    }
}

// The settings hold the database key and the master password: the file is readable by its owner alone
// from its first byte (each write makes it anew beside it and then gives it the settings' name), never
// made so afterwards, whatever the user's umask. The key and the master password drawn for a new
// installation go in in one write.
TEST_F(ModosArquivoTest, SettingsAreTheUsersAloneFromTheirFirstByte)
{
    // None yet, and one an older version or a copy left readable by everyone.
    for (const bool existente : {false, true}) {
        SCOPED_TRACE(existente ? "existente" : "nova");
        QFile::remove(ui::Configuracao::arquivo());
        if (existente) {
            QDir().mkpath(QFileInfo(ui::Configuracao::arquivo()).absolutePath());
            QFile f(ui::Configuracao::arquivo());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[escola]\nrazao_social=ESCOLA ALFA LTDA\n");
            f.close();
            ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ReadOther));
        }
        const mode_t umaskAntes = ::umask(022);
        {
            QMutexLocker trava(&nomeadosTrava);
            nomeados.clear();
        }
        olhandoNomes = true;
        const QString chave = ui::Configuracao::guardaChaveDaEscola();   // key and master password, one write
        ui::Configuracao::defineNomeFantasia(u("ESCOLA ALFA"));
        olhandoNomes = false;
        ::umask(umaskAntes);
        ASSERT_FALSE(chave.isEmpty());
        QMutexLocker trava(&nomeadosTrava);
        int nasConfiguracoes = 0, nasChaves = 0;
        for (const auto &[para, m] : std::as_const(nomeados)) {
            // The files of the keys (beside the settings and out of their folder) take the key first.
            if (ui::Configuracao::arquivosDasChaves().contains(para)) {
                ++nasChaves;
                EXPECT_EQ(m, 0600) << para.toStdString();
            }
            if (QFileInfo(para) != QFileInfo(ui::Configuracao::arquivo())) continue;
            ++nasConfiguracoes;
            EXPECT_EQ(m, 0600) << "escrita " << nasConfiguracoes;
        }
        EXPECT_EQ(nasConfiguracoes, 2);
        EXPECT_EQ(nasChaves, 2);
        EXPECT_EQ(modo(ui::Configuracao::arquivo()), 0600);
        EXPECT_EQ(ui::Configuracao::razaoSocial(), existente ? u("ESCOLA ALFA LTDA") : QString());
    }
}

}   // namespace
