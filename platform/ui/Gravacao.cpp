#include "Gravacao.h"

#include "Arquivos.h"
#include "Configuracao.h"
#include "MsgBox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

// What a file of each kind looks like: its name's extension, the mark its first bytes carry (after a
// ZIP's first entry header for the kinds that are ZIP archives), and what the last bytes of a whole
// one hold.
struct Formato {
    const char *nome;   // in words: "... não é <nome>"
    const char *extensao;
    bool zip;   // a ZIP archive: its first entry's name is the mark
    QByteArray marca;
    QByteArray fim;   // "" for a document the program writes itself, whole or not at all
};

const Formato &formato(Gravacao::Tipo tipo)
{
    static const Formato formatos[] = {
        {"um documento PDF", "pdf", false, QByteArrayLiteral("%PDF-"), QByteArrayLiteral("%%EOF")},
        {"uma planilha", "xlsx", true, QByteArrayLiteral("[Content_Types].xml"), QByteArrayLiteral("PK\x05\x06")},
        {"um arquivo de remessa", "rem", false, QByteArrayLiteral("01REMESSA"), {}},
        {"um documento de texto", "odt", true, QByteArrayLiteral("mimetypeapplication/vnd.oasis.opendocument.text"),
         QByteArrayLiteral("PK\x05\x06")},
    };
    return formatos[tipo];
}

// Where a ZIP archive's first entry's name begins: after its local header's 30 bytes.
constexpr int inicioDoNome = 30;

// Whether the plain file `caminho` holds a document of the kind `f`: its name's extension and its
// first bytes. An empty file of that name holds nothing to lose.
bool mesmoTipo(const QString &caminho, const Formato &f)
{
    if (QFileInfo(caminho).suffix().compare(QLatin1String(f.extensao), Qt::CaseInsensitive) != 0) return false;
    QFile arquivo;
    if (!abreArquivoComum(caminho, arquivo)) return false;
    if (arquivo.size() == 0) return true;
    const int antes = f.zip ? inicioDoNome : 0;
    const QByteArray inicio = arquivo.read(antes + f.marca.size());
    return (!f.zip || inicio.startsWith("PK\x03\x04")) && inicio.mid(antes) == f.marca;
}

// `caminho` absolute, with every symbolic link on its way followed (its folders' and its own), as
// the system would write it; "" when the links go round.
QString semLinks(const QString &caminho)
{
    QString atual = QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
    for (int voltas = 0; voltas < 40; ++voltas) {
        const QFileInfo info(atual);
        if (const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath(); !pasta.isEmpty())
            atual = QDir(pasta).filePath(info.fileName());
        char alvo[PATH_MAX];
        const ssize_t n = ::readlink(QFile::encodeName(atual).constData(), alvo, sizeof alvo);
        if (n < 0 || n == ssize_t(sizeof alvo)) return atual;
        atual = QDir::cleanPath(
            QFileInfo(atual).absoluteDir().absoluteFilePath(QFile::decodeName(QByteArray(alvo, int(n)))));
    }
    return {};
}

// A folder as the system reaches it (links followed), so that a file reached another way is seen in it.
QString pastaReal(const QString &pasta)
{
    const QString real = QFileInfo(pasta).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()) : real;
}

bool dentro(const QString &caminho, const QString &pasta)
{
    return caminho == pasta || caminho.startsWith(pasta.endsWith(u'/') ? pasta : pasta + u'/');
}

// The names of the school's backups, wherever they lie: the backup window's archive and the
// archiver's (with the volumes it adds by free space).
bool nomeDeBackup(const QString &nome)
{
    static const QRegularExpression backups(QStringLiteral("^(kvd_bck\\.qbk|(korv|ftos)_bck(\\.(arj|a\\d\\d))?)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return backups.match(nome).hasMatch();
}

// Whether the file open as `fd` ends as a whole document of its kind does.
bool terminaInteiro(int fd, const QByteArray &fim)
{
    if (fim.isEmpty()) return true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
    // A ZIP archive's closing record may be followed by a comment of up to 64 KB.
    const qint64 tamanho = qMin<qint64>(st.st_size, 64 * 1024 + 22);
    QByteArray cauda(int(tamanho), '\0');
    return ::pread(fd, cauda.data(), size_t(tamanho), st.st_size - tamanho) == ssize_t(tamanho) && cauda.contains(fim);
}

}   // namespace

Gravacao::Gravacao(const QString &arquivo, Tipo tipo) : tipo_(tipo)
{
    destino_ = arquivo.isEmpty() ? QString() : semLinks(arquivo);
    if (destino_.isEmpty()) {
        falha(arquivo.isEmpty() ? ENOENT : ELOOP);
        return;
    }
    if (julga(arquivo, tipo)) criaTemporario();
}

Gravacao::~Gravacao() { descarta(); }

bool Gravacao::julga(const QString &nome, Tipo tipo)
{
    const QString dado = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(nome).absoluteFilePath()));
    const QString real = QDir::toNativeSeparators(destino_);
    const QString mostrado = dado == real ? real : dado + QStringLiteral(" (um link para ") + real + u')';
    const auto recusa = [&](const QString &porque) {
        MsgBox(QStringLiteral("Nada foi gravado em ") + mostrado + QStringLiteral(": ") + porque,
               vbOKOnly | vbExclamation);
        estado_ = Recusada;
        return false;
    };
    if (dentro(destino_, pastaReal(QFileInfo(Configuracao::arquivo()).absolutePath())))
        return recusa(QStringLiteral("ele fica na pasta das configurações do programa, onde está a chave do banco "
                                     "de dados da escola. Escolha outra pasta."));
    if (dentro(destino_, pastaReal(Configuracao::pastaPrograma())))
        return recusa(QStringLiteral("ele fica na pasta do programa, onde estão o banco de dados da escola e os "
                                     "arquivos dele. Escolha outra pasta."));
    if (nomeDeBackup(QFileInfo(destino_).fileName()))
        return recusa(
            QStringLiteral("esse é o nome de um backup da escola, que só o backup grava. Escolha outro nome."));
    const QByteArray caminho = QFile::encodeName(destino_);
    struct stat st {};
    // Nothing there (or nothing this user can see): a new file, which the folder lets be made or not.
    if (::lstat(caminho.constData(), &st) != 0) return true;
    if (!S_ISREG(st.st_mode))
        return recusa(
            QStringLiteral("já existe ali uma pasta, ou outra coisa que não um arquivo comum. Escolha outro nome."));
    const Formato &f = formato(tipo);
    if (!mesmoTipo(destino_, f))
        return recusa(
            QStringLiteral("já existe um arquivo com esse nome, e ele não é %1: seria perdido. Escolha outro nome.")
                .arg(QLatin1String(f.nome)));
    if (::access(caminho.constData(), W_OK) != 0)
        return recusa(QStringLiteral("o arquivo que está lá é protegido contra gravação. Escolha outro nome."));
    if (MsgBox(QStringLiteral("O arquivo ") + real + QStringLiteral(" já existe. Deseja substituí-lo?"),
               vbYesNo | vbQuestion | vbDefaultButton2) != vbYes) {
        estado_ = Desistida;
        return false;
    }
    return true;
}

bool Gravacao::criaTemporario()
{
    // Beside the file, so that giving it the file's name is one rename on one file system; hidden, and
    // named after it, so that what a killed run leaves behind says what it was.
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QFileInfo info(destino_);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        QString sufixo;
        for (int i = 0; i < 6; ++i) sufixo += QLatin1Char(letras[QRandomGenerator::global()->bounded(62)]);
        const QString nome = info.absoluteDir().filePath(u'.' + info.fileName() + u'.' + sufixo);
        fd_ = criaArquivoPrivado(nome);
        if (fd_ >= 0) {
            temporario_ = nome;
            estado_ = Aberta;
            return true;
        }
        if (errno != EEXIST) break;
    }
    falha(errno);
    return false;
}

void Gravacao::falha(int erro)
{
    erro_ = erro;
    estado_ = Falhou;
}

bool Gravacao::escreve(const QByteArray &bytes)
{
    if (estado_ != Aberta) return false;
    if (const int erro = escreveTudo(fd_, bytes)) {
        erro_ = erro;
        incompleto_ = true;
        return false;
    }
    return true;
}

bool Gravacao::conclui()
{
    if (estado_ != Aberta) return estado_ == Concluida;
    const QByteArray temporario = QFile::encodeName(temporario_);
    struct stat nosso {};
    struct stat nome {};
    int erro = incompleto_ ? erro_ : 0;
    if (!erro && ::fstat(fd_, &nosso) != 0) erro = erroDaChamada();
    // The temporary's name still names the file made for the document (a writer opens it by name).
    if (!erro &&
        (::lstat(temporario.constData(), &nome) != 0 || nome.st_dev != nosso.st_dev || nome.st_ino != nosso.st_ino))
        erro = ENOENT;
    if (!erro) {
        const int leitura = ::open(temporario.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat lido {};
        const bool inteiro = leitura >= 0 && ::fstat(leitura, &lido) == 0 && lido.st_ino == nosso.st_ino &&
                             lido.st_dev == nosso.st_dev && terminaInteiro(leitura, formato(tipo_).fim);
        if (leitura >= 0) ::close(leitura);
        if (!inteiro) {
            incompleto_ = true;
            descarta();
            erro_ = 0;
            return false;
        }
    }
    if (!erro && ::fsync(fd_) != 0) erro = erroDaChamada();
    if (!erro && std::rename(temporario.constData(), QFile::encodeName(destino_).constData()) != 0)
        erro = erroDaChamada();
    if (erro) {
        descarta();
        erro_ = erro;
        incompleto_ = false;
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    estado_ = Concluida;
    erro_ = 0;
    sincronizaNoDisco(QFileInfo(destino_).absolutePath());
    return true;
}

void Gravacao::descarta()
{
    if (estado_ != Aberta) return;
    const QByteArray temporario = QFile::encodeName(temporario_);
    struct stat nosso {};
    struct stat nome {};
    // Only the file made here goes, never what took its name meanwhile.
    if (::fstat(fd_, &nosso) == 0 && ::lstat(temporario.constData(), &nome) == 0 && nome.st_dev == nosso.st_dev &&
        nome.st_ino == nosso.st_ino)
        ::unlink(temporario.constData());
    ::close(fd_);
    fd_ = -1;
    estado_ = Falhou;
}

QString Gravacao::motivo() const
{
    if (erro_) return motivoDoSistema(erro_);
    if (incompleto_) return QStringLiteral("o documento não chegou inteiro ao disco (ele pode estar cheio)");
    return {};
}

}   // namespace ui
