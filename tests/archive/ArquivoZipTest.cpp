// The backup archive layer: round trip, safe replacement, and what a hostile or broken archive may not do.
#include "platform/archive/ArquivoZip.h"
#include "tests/support/LeituraQueFalha.h"
#include "tests/support/ModoArquivo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

using namespace archive;

namespace {

class ArquivoZipTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString caminho(const QString &nome) const { return tmp.filePath(nome); }

    QByteArray grava(const QString &nome, qsizetype tamanho)
    {
        QByteArray dados(tamanho, Qt::Uninitialized);
        // Half random, half repetitive: deflate has real work and the progress more than one step.
        for (qsizetype i = 0; i < tamanho; ++i)
            dados[i] = i % 2 ? char(QRandomGenerator::global()->generate()) : char(i / 1000);
        QFile f(caminho(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
        return dados;
    }

    static QByteArray le(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file under the temporary folder, relative to it.
    QStringList arquivosSob(const QString &raiz) const
    {
        QStringList r;
        QDirIterator it(raiz, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << QDir(raiz).relativeFilePath(it.next());
        r.sort();
        return r;
    }

    // An archive whose entry names we choose freely, as a hostile archive would.
    void zipComNomes(const QString &arquivo, const QStringList &nomes, const QByteArray &conteudo)
    {
        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        for (const QString &n : nomes) {
            zip_source_t *s = zip_source_buffer(za, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
            ASSERT_GE(zip_file_add(za, n.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0) << n.toStdString();
        }
        ASSERT_EQ(zip_close(za), 0);
    }
};

// The method the archive's first entry was written with.
int metodo(const QString &arquivo)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &err);
    zip_stat_t st;
    zip_stat_init(&st);
    const int m = za && zip_stat_index(za, 0, 0, &st) == 0 ? int(st.comp_method) : -1;
    if (za) zip_discard(za);
    return m;
}

TEST_F(ArquivoZipTest, IdaEVoltaDevolveOsMesmosBytesComProgresso)
{
    const QByteArray dados = grava("escola.mdb", 600 * 1024);
    // Compressed, as the older archives are, and stored as it is (level 0).
    for (const auto &[nivel, metodoGravado] : {std::pair{3, ZIP_CM_DEFLATE}, std::pair{0, ZIP_CM_STORE}}) {
        SCOPED_TRACE(nivel);
        QList<Progresso> avisos;
        compacta(caminho("kvd_bck.qbk"), {caminho("escola.mdb")}, nivel, [&](const Progresso &p) { avisos << p; });

        ASSERT_FALSE(avisos.isEmpty());
        EXPECT_EQ(avisos.first().acao, acaoCompactando);
        EXPECT_EQ(avisos.first().arquivo, caminho("escola.mdb"));
        EXPECT_EQ(avisos.last().acao, acaoZipado);
        EXPECT_EQ(avisos.last().percentual, 100);

        EXPECT_EQ(metodo(caminho("kvd_bck.qbk")), metodoGravado);
        const QList<Entrada> entradas = lista(caminho("kvd_bck.qbk"));
        ASSERT_EQ(entradas.size(), 1);
        EXPECT_EQ(entradas[0].nome, QStringLiteral("escola.mdb"));
        EXPECT_EQ(entradas[0].tamanho, dados.size());

        QDir(caminho("rest")).removeRecursively();
        QDir(tmp.path()).mkdir("rest");
        avisos.clear();
        // What it takes out is its owner's alone from its first byte (with no umask, a file made the
        // usual way is anyone's), looked at while it is being written.
        QList<int> modos;
        const mode_t mascara = ::umask(0);
        const QStringList escritos =
            extrai(caminho("kvd_bck.qbk"), {"escola.mdb"}, caminho("rest"), [&](const Progresso &p) {
                avisos << p;
                modos << modoDoArquivo(caminho("rest/escola.mdb"));
            });
        ::umask(mascara);
        EXPECT_EQ(modos, QList<int>(modos.size(), 0600));
        EXPECT_EQ(escritos, QStringList{caminho("rest/escola.mdb")});
        EXPECT_EQ(le(caminho("rest/escola.mdb")), dados);
        ASSERT_FALSE(avisos.isEmpty());
        EXPECT_EQ(avisos.last().acao, acaoDescompactando);
        EXPECT_EQ(avisos.last().arquivo, QStringLiteral("escola.mdb"));
        EXPECT_EQ(avisos.last().percentual, 100);
    }
}

TEST_F(ArquivoZipTest, ArquivoAntigoSoESubstituidoQuandoONovoEstaCompleto)
{
    grava("velho.mdb", 1000);
    compacta(caminho("kvd_bck.qbk"), {caminho("velho.mdb")});
    const QByteArray antigo = le(caminho("kvd_bck.qbk"));

    // While the new one is being written, the old archive is still whole at its name.
    grava("escola.mdb", 400 * 1024);
    int vistos = 0;
    compacta(caminho("kvd_bck.qbk"), {caminho("escola.mdb")}, 3, [&](const Progresso &p) {
        if (p.acao != acaoCompactando)
            return;
        ++vistos;
        EXPECT_EQ(le(caminho("kvd_bck.qbk")), antigo);
    });
    EXPECT_GT(vistos, 0);
    ASSERT_EQ(lista(caminho("kvd_bck.qbk")).size(), 1);
    EXPECT_EQ(lista(caminho("kvd_bck.qbk"))[0].nome, QStringLiteral("escola.mdb"));

    // A backup that fails leaves the archive before it, and no temporary file, behind.
    const QByteArray atual = le(caminho("kvd_bck.qbk"));
    const QStringList antes = arquivosSob(tmp.path());
    try {
        compacta(caminho("kvd_bck.qbk"), {caminho("sumiu.mdb")});
        FAIL() << "sem erro";
    } catch (const ArchiveError &e) {
        EXPECT_EQ(e.tipo(), ArchiveError::NaoEncontrado);
    }
    EXPECT_EQ(le(caminho("kvd_bck.qbk")), atual);
    EXPECT_EQ(arquivosSob(tmp.path()), antes);

    try {
        compacta(caminho("semdrive/kvd_bck.qbk"), {caminho("escola.mdb")});
        FAIL() << "sem erro";
    } catch (const ArchiveError &e) {
        EXPECT_EQ(e.tipo(), ArchiveError::PastaIndisponivel);
    }
}

// A read of the file going into the archive that the system refuses is told as such, naming that file, not
// as the archive's drive refusing the archive; the archive before it stays, and nothing is left.
TEST_F(ArquivoZipTest, LeituraRecusadaDaOrigemEDitaNomeandoAOrigem)
{
    grava("escola.mdb", 400 * 1024);
    compacta(caminho("kvd_bck.qbk"), {caminho("escola.mdb")});
    const QByteArray antes = le(caminho("kvd_bck.qbk"));
    const QStringList arquivos = arquivosSob(tmp.path());
    for (const int nivel : {0, 3}) {
        SCOPED_TRACE(nivel);
        leitura::falhaNaLeituraDoFluxo(caminho("escola.mdb"));
        try {
            compacta(caminho("kvd_bck.qbk"), {caminho("escola.mdb")}, nivel);
            ADD_FAILURE() << "sem erro";
        } catch (const ArchiveError &e) {
            EXPECT_EQ(e.tipo(), ArchiveError::LeituraRecusada) << e.descricao().toStdString();
            EXPECT_EQ(e.arquivo(), caminho("escola.mdb"));
            EXPECT_EQ(e.erroDoSistema(), EIO);
        }
        EXPECT_TRUE(leitura::falhouFluxo());
        leitura::desarma();
        EXPECT_EQ(le(caminho("kvd_bck.qbk")), antes);
        EXPECT_EQ(arquivosSob(tmp.path()), arquivos);
    }
}

TEST_F(ArquivoZipTest, NomesInsegurosNuncaSaoGravados)
{
    struct Caso { const char *nome; bool seguro; };
    const Caso casos[] = {
        {"escola.mdb", true}, {"ESCOLA.MDB", true}, {"..", false}, {".", false}, {"", false},
        {"../x", false}, {"..\\x", false}, {"/etc/x", false}, {"\\x", false}, {"C:x", false},
        {"C:\\escola.mdb", false}, {"sub/escola.mdb", false}, {"escola.mdb/", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(nomeSeguro(QString::fromUtf8(c.nome)), c.seguro) << c.nome;

    // A hostile archive: every name below asks for "x" or the database somewhere else.
    QTemporaryDir fora;
    const QString absoluto = fora.filePath("x");
    zipComNomes(caminho("mau.qbk"),
                {"../x", "..\\x", absoluto, "sub/escola.mdb", "../escola.mdb", "ESCOLA.MDB", "escola.mdb"},
                QByteArray("conteudo"));
    QDir(tmp.path()).mkpath("a/b");
    const QStringList escritos = extrai(caminho("mau.qbk"), {"x", "escola.mdb"}, caminho("a/b"));

    // Only the bare database name, once, under our own spelling; nothing beside or above the folder.
    EXPECT_EQ(escritos, QStringList{caminho("a/b/escola.mdb")});
    EXPECT_EQ(arquivosSob(tmp.path()), (QStringList{"a/b/escola.mdb", "mau.qbk"}));
    EXPECT_FALSE(QFile::exists(absoluto));
    EXPECT_TRUE(QDir(fora.path()).isEmpty());
}

TEST_F(ArquivoZipTest, ArquivoDanificadoOuEstranhoEhRecusadoSemDeixarNada)
{
    grava("escola.mdb", 300 * 1024);
    compacta(caminho("bom.qbk"), {caminho("escola.mdb")});
    const QByteArray bom = le(caminho("bom.qbk"));
    auto escreve = [&](const QString &nome, const QByteArray &conteudo) {
        QFile f(caminho(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    escreve("cortado.qbk", bom.left(bom.size() / 2));
    escreve("sem_fim.qbk", bom.left(bom.size() - 10));
    QByteArray estragado = bom;
    for (qsizetype i = 2000; i < 2100; ++i)   // inside the compressed data of the only entry
        estragado[i] = char(~estragado[i]);
    escreve("estragado.qbk", estragado);
    // Stored as it is, a damaged byte is still told, by the entry's CRC.
    compacta(caminho("guardado.qbk"), {caminho("escola.mdb")}, 0);
    QByteArray guardado = le(caminho("guardado.qbk"));
    guardado[guardado.size() / 2] = char(~guardado[guardado.size() / 2]);
    escreve("guardado_estragado.qbk", guardado);
    escreve("texto.qbk", "isto nao e um zip\n");
    escreve("vazio.qbk", "");

    struct Caso { const char *arquivo; ArchiveError::Tipo tipo; };
    const Caso casos[] = {
        {"cortado.qbk", ArchiveError::Danificado},   {"sem_fim.qbk", ArchiveError::Danificado},
        {"estragado.qbk", ArchiveError::Danificado}, {"guardado_estragado.qbk", ArchiveError::Danificado},
        {"texto.qbk", ArchiveError::NaoEZip},        {"vazio.qbk", ArchiveError::NaoEZip},
        {"nenhum.qbk", ArchiveError::NaoEncontrado},
    };
    QDir(tmp.path()).mkdir("rest");
    for (const Caso &c : casos) {
        try {
            extrai(caminho(c.arquivo), {"escola.mdb"}, caminho("rest"));
            ADD_FAILURE() << c.arquivo << ": sem erro";
        } catch (const ArchiveError &e) {
            EXPECT_EQ(e.tipo(), c.tipo) << c.arquivo << ": " << e.what();
        }
        EXPECT_TRUE(QDir(caminho("rest")).isEmpty()) << c.arquivo;
    }
}

// Sets the uncompressed size that the local header and the central directory declare for the
// archive's only entry, as a crafted archive would.
// Makes the first entry of `zip` declare `tamanho` bytes inflated or, with `comprimido`, in the archive.
void declaraTamanho(QByteArray &zip, quint32 tamanho, bool comprimido = false)
{
    auto poe = [&](qsizetype pos) {
        for (int i = 0; i < 4; ++i)
            zip[pos + i] = char((tamanho >> (8 * i)) & 0xff);
    };
    const qsizetype local = zip.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(local, 0);
    ASSERT_GT(central, local);
    poe(local + (comprimido ? 18 : 22));
    poe(central + (comprimido ? 20 : 24));
}

TEST_F(ArquivoZipTest, EntradaQueNaoCabeOuPassaDoTamanhoDeclaradoParaAntesDeEncherODisco)
{
    // 4 MB of zeros deflate to a few kilobytes: a small bomb.
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    zipComNomes(caminho("bomba.qbk"), {"escola.mdb"}, zeros);
    QByteArray bomba = le(caminho("bomba.qbk"));
    ASSERT_LT(bomba.size(), 64 * 1024);
    const QByteArray honesta = bomba;
    declaraTamanho(bomba, 100 * 1024);
    {
        QFile f(caminho("mentirosa.qbk"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bomba);
    }
    QDir(tmp.path()).mkdir("rest");
    const QString saida = caminho("rest/escola.mdb");

    // More data than declared: stopped once the declared size is passed, nothing left behind.
    qint64 maior = 0;
    try {
        extrai(caminho("mentirosa.qbk"), {"escola.mdb"}, caminho("rest"),
               [&](const Progresso &) { maior = qMax(maior, QFileInfo(saida).size()); });
        ADD_FAILURE() << "sem erro";
    } catch (const ArchiveError &e) {
        EXPECT_EQ(e.tipo(), ArchiveError::Danificado) << e.what();
    }
    EXPECT_LE(maior, 100 * 1024);
    EXPECT_TRUE(QDir(caminho("rest")).isEmpty());

    // A compressed size past the end of the archive, which would let the bomb pass for an entry that
    // does not compress: refused as damaged before anything of it is shown or written.
    QByteArray longa = honesta;
    declaraTamanho(longa, quint32(zeros.size()), true);
    {
        QFile f(caminho("longa.qbk"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(longa);
    }
    bool vista = false;
    try {
        extrai(caminho("longa.qbk"), {"escola.mdb"}, caminho("rest"), {},
               [&](const InicioDaEntrada &) { vista = true; });
        ADD_FAILURE() << "sem erro";
    } catch (const ArchiveError &e) {
        EXPECT_EQ(e.tipo(), ArchiveError::Danificado) << e.what();
    }
    EXPECT_FALSE(vista);
    EXPECT_TRUE(QDir(caminho("rest")).isEmpty());

    // A declared size larger than the free space: refused before a byte is written, naming the file.
    struct Caso { qint64 livre; bool cabe; };
    for (const Caso &c : {Caso{zeros.size() - 1, false}, Caso{zeros.size(), true}}) {
        QStringList pastasVistas;
        espacoLivre() = [&](const QString &pasta) {
            pastasVistas << pasta;
            return c.livre;
        };
        bool escreveu = false;
        try {
            extrai(caminho("bomba.qbk"), {"escola.mdb"}, caminho("rest"), [&](const Progresso &) { escreveu = true; });
            EXPECT_TRUE(c.cabe);
            EXPECT_EQ(le(saida), zeros);
        } catch (const ArchiveError &e) {
            EXPECT_FALSE(c.cabe);
            EXPECT_EQ(e.tipo(), ArchiveError::SemEspaco);
            EXPECT_EQ(e.arquivo(), saida);
            EXPECT_FALSE(escreveu);
            EXPECT_TRUE(QDir(caminho("rest")).isEmpty());
        }
        EXPECT_EQ(pastasVistas, QStringList{QDir(caminho("rest")).absolutePath()});
        QFile::remove(saida);
    }
    espacoLivre() = nullptr;
    EXPECT_EQ(le(caminho("bomba.qbk")), honesta);
}

// What an entry is can be told from its first bytes: they are shown before anything of it is
// written, whole for a short entry and the first 64 KiB of a long one (64 MB of zeros are never
// inflated to find out), and what the look raises stops everything, nothing left behind. The space
// a file needs is looked at after that look.
TEST_F(ArquivoZipTest, OInicioDeCadaEntradaEhVistoAntesDeSerGravado)
{
    struct Para {};
    const QByteArray curto = grava("curto.txt", 1000);
    const QByteArray longo = grava("longo.txt", 200 * 1024);
    {
        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(caminho("varios.qbk")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        static const QByteArray zeros(64 << 20, '\0');
        const QList<QPair<const char *, const QByteArray *>> entradas{
            {"curto.txt", &curto}, {"longo.txt", &longo}, {"zeros.mdb", &zeros}};
        for (const auto &[nome, dados] : entradas)
            ASSERT_GE(
                zip_file_add(za, nome, zip_source_buffer(za, dados->constData(), zip_uint64_t(dados->size()), 0), 0),
                0);
        ASSERT_EQ(zip_close(za), 0);
    }
    QDir(tmp.path()).mkdir("rest");
    // Each entry's sizes as the archive keeps them: inflated, and in the archive.
    QList<QPair<qint64, qint64>> tamanhos;
    {
        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(caminho("varios.qbk")).constData(), ZIP_RDONLY, &err);
        ASSERT_NE(za, nullptr);
        for (zip_uint64_t i = 0; i < 3; ++i) {
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(za, i, 0, &st), 0);
            tamanhos.append({qint64(st.size), qint64(st.comp_size)});
        }
        zip_discard(za);
    }
    ASSERT_LT(tamanhos[2].second, 1 << 20);   // 64 MiB of zeros in a few kilobytes
    QList<InicioDaEntrada> vistos;
    QStringList escritos;
    const auto olha = [&](const InicioDaEntrada &e) {
        vistos.append(e);
        if (e.bytes.count('\0') == e.bytes.size()) throw Para{};
    };
    EXPECT_THROW(extrai(
                     caminho("varios.qbk"), {"curto.txt", "longo.txt", "zeros.mdb"}, caminho("rest"),
                     [&](const Progresso &p) { escritos << p.arquivo; }, olha),
                 Para);
    ASSERT_EQ(vistos.size(), 3);
    const QList<QPair<QString, QByteArray>> esperados{
        {"curto.txt", curto}, {"longo.txt", longo.left(64 * 1024)}, {"zeros.mdb", QByteArray(64 * 1024, '\0')}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vistos[i].nome, esperados[i].first);
        EXPECT_EQ(vistos[i].bytes, esperados[i].second);
        EXPECT_EQ(vistos[i].tamanho, tamanhos[i].first);
        EXPECT_EQ(vistos[i].comprimido, tamanhos[i].second);
    }
    EXPECT_FALSE(escritos.contains("zeros.mdb"));
    EXPECT_TRUE(QDir(caminho("rest")).isEmpty());

    // Seen even where it would not fit; what passes the look is then refused for its size.
    espacoLivre() = [](const QString &) { return qint64(10); };
    vistos.clear();
    try {
        extrai(caminho("varios.qbk"), {"longo.txt"}, caminho("rest"), {}, olha);
        ADD_FAILURE() << "sem erro";
    } catch (const ArchiveError &e) {
        EXPECT_EQ(e.tipo(), ArchiveError::SemEspaco);
    }
    espacoLivre() = nullptr;
    EXPECT_EQ(vistos.size(), 1);
    EXPECT_TRUE(QDir(caminho("rest")).isEmpty());

    // Nothing raised: written as ever.
    EXPECT_EQ(extrai(caminho("varios.qbk"), {"longo.txt", "curto.txt"}, caminho("rest"), {}, [](auto &) {}).size(), 2);
    EXPECT_EQ(le(caminho("rest/longo.txt")), longo);
    EXPECT_EQ(le(caminho("rest/curto.txt")), curto);
}

// A stored archive takes its files' whole size: a drive without it is told before anything is
// written, the older archive untouched. Deflated files may shrink, so their room is not guessed.
TEST_F(ArquivoZipTest, ArquivoGuardadoQueNaoCabeNaUnidadeNemComeca)
{
    const QByteArray dados = grava("dados.bin", 100 * 1024);
    QDir(tmp.path()).mkdir("unidade");
    const QString arquivo = caminho("unidade/kvd_bck.qbk");
    ASSERT_TRUE(compacta(arquivo, {caminho("dados.bin")}, 0));
    const QByteArray anterior = le(arquivo);
    espacoLivre() = [&](const QString &) { return qint64(dados.size() - 1); };
    try {
        compacta(arquivo, {caminho("dados.bin")}, 0);
        ADD_FAILURE() << "sem erro";
    } catch (const ArchiveError &e) {
        EXPECT_EQ(e.tipo(), ArchiveError::SemEspaco);
        EXPECT_EQ(e.arquivo(), arquivo);
    }
    EXPECT_EQ(le(arquivo), anterior);
    EXPECT_EQ(arquivosSob(caminho("unidade")), QStringList{"kvd_bck.qbk"});
    EXPECT_TRUE(compacta(arquivo, {caminho("dados.bin")}, 3));
    espacoLivre() = nullptr;
}

TEST_F(ArquivoZipTest, SobrasDeUmaExecucaoInterrompidaSaem)
{
    struct Caso { const char *nome; bool pasta; bool sai; };
    const Caso casos[] = {
        {".kvd_bck.qbk.a1B2c3", false, true}, {".kvd_bck.qbk.ZZZZZZ", true, true},
        {".kvd_bck.qbk.abc", false, false},   {".kvd_bck.qbk.a1B2c3.x", false, false},
        {"kvd_bck.qbk", false, false},        {".kvd_bck.qbk.a1-2c3", false, false},
        {"x.kvd_bck.qbk.a1B2c3", false, false}, {".kvd_bck.qbk.a1B2c3.Zz9Yy8", false, true},
        {".kvd_bck.qbk.a1B2c3.Zz9Yy", false, false}, {".kvd_bck.qbk.a1B2c3.Zz9Yy8.x", false, false},
    };
    for (const Caso &c : casos) {
        if (c.pasta) {
            QDir(tmp.path()).mkpath(QString::fromUtf8(c.nome) + "/dentro");
        } else {
            QFile f(caminho(QString::fromUtf8(c.nome)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir fora;   // a link that matches is removed as a link, never followed
    QFile(fora.filePath("guardado")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(fora.path(), caminho(".kvd_bck.qbk.link00")));

    removeSobras(tmp.path(), ".kvd_bck.qbk.");
    for (const Caso &c : casos)
        EXPECT_EQ(QFileInfo::exists(caminho(QString::fromUtf8(c.nome))), !c.sai) << c.nome;
    EXPECT_FALSE(QFileInfo(caminho(".kvd_bck.qbk.link00")).isSymLink());
    EXPECT_TRUE(QFile::exists(fora.filePath("guardado")));
}

} // namespace
