#include "Configuracao.h"

#include "ArquivoIni.h"
#include "Arquivos.h"
#include "Relogio.h"
#include "platform/ChaveDistribuida.h"
#include "platform/dao/FileStart.h"
#include "platform/dao/SystemErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

QString pastaRecursosDefinida;

// The program's folder under the base folder the XDG variable `variavel` names, else under `padrao` in
// the home folder. XDG: a relative value is invalid and is ignored.
QString pastaXdg(const char *variavel, const QString &padrao)
{
    const QString xdg = qEnvironmentVariable(variavel);
    const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + padrao;
    return QDir::cleanPath(base + QStringLiteral("/korvandile"));
}

QString pastaConfiguracao() { return pastaXdg("XDG_CONFIG_HOME", QStringLiteral("/.config")); }

// Where the second copy of the program's own file of the keys lies: neither in the settings folder nor in
// the program folder, so that a settings folder copied over from another computer, or tidied by hand, and
// a program folder replaced, leave it as it was.
QString pastaEstado() { return pastaXdg("XDG_STATE_HOME", QStringLiteral("/.local/state")); }

QByteArray codificado(const QString &caminho) { return QFile::encodeName(caminho); }

// The program's own file of the database keys: a header line, then each key the program has held, the
// oldest first, one a line in base64 (a key may hold any character, a line break too).
const QByteArray cabecalhoDasChaves = QByteArrayLiteral("korvandile-chaves 1\n");

QByteArray textoDasChaves(const QStringList &chaves)
{
    QByteArray r = cabecalhoDasChaves;
    for (const QString &k : chaves) r += k.toUtf8().toBase64() + '\n';
    return r;
}

// The keys in `texto`, the oldest first, or nothing when it is not what the program writes in the file
// of the keys (another file, or one a disk error garbled). Read as leniently as the settings are, for a
// file an editor saved: a UTF-8 byte-order mark, a CR before each newline, blank lines, spaces around a
// line and a last line without its newline change no key; the header again (two files run together) is
// skipped. A file with nothing in it holds no key.
std::optional<QStringList> chavesDoTexto(const QByteArray &texto)
{
    static const QByteArray marca = QByteArrayLiteral("\xEF\xBB\xBF"), cabecalho = cabecalhoDasChaves.trimmed();
    std::optional<QStringList> r;
    for (const QByteArray &bruta : (texto.startsWith(marca) ? texto.sliced(marca.size()) : texto).split('\n')) {
        const QByteArray linha = bruta.trimmed();
        if (linha.isEmpty() || (r && linha == cabecalho)) continue;
        if (!r) {
            if (linha != cabecalho) return std::nullopt;
            r.emplace();
            continue;
        }
        const auto chave = QByteArray::fromBase64Encoding(linha, QByteArray::AbortOnBase64DecodingErrors);
        if (!chave) return std::nullopt;
        *r << QString::fromUtf8(*chave);
    }
    if (!r) r.emplace();
    return r;
}

bool textoDeChaves(const QByteArray &texto) { return chavesDoTexto(texto).has_value(); }

// A file the program keeps (the settings, its own files of the keys), as the user is told of it.
struct Lugar {
    QString caminho;
    QString nome;                                    // what it is, without its article: "arquivo de configurações"
    QString guarda;                                  // what the program writes in it, in words
    bool (*legivel)(const QByteArray &) = nullptr;   // whether it holds what the program writes there (none: anything)
};

Lugar lugarDasConfiguracoes()
{
    return {Configuracao::arquivo(), QStringLiteral("arquivo de configurações"),
            QStringLiteral("a chave do banco de dados e a senha mestre")};
}

// The program's own files of the keys: the one beside the settings, and the second one out of the settings
// folder (pastaEstado), which hold the same keys. Whatever reads or writes the keys walks them all alike.
QList<Lugar> lugaresDasChaves()
{
    const QStringList caminhos = Configuracao::arquivosDasChaves();
    const QString guarda = QStringLiteral("as chaves do banco de dados");
    return {{caminhos[0], QStringLiteral("arquivo das chaves do banco de dados"), guarda, textoDeChaves},
            {caminhos[1], QStringLiteral("arquivo reserva das chaves do banco de dados"), guarda, textoDeChaves}};
}

// A file as it lies on the disk: its bytes, or why it cannot be read. Read through a symbolic link, but
// only from a plain file: only a file that is not there at all is "no settings" (or no keys kept);
// anything else in its place (a folder, a pipe, where reading would hold the program forever, a file
// where its folder should be, a link to nothing) holds none that can be read, and no write goes there
// either.
struct Leitura {
    bool existe = false;   // a plain file was read
    QByteArray bytes;
    Configuracao::Impedimento impedimento = Configuracao::Impedimento::Nenhum;
    QString motivo;   // what keeps it from being read, and where, in words ("" when nothing does)
};

Leitura impedida(Configuracao::Impedimento impedimento, const QString &motivo)
{
    Leitura r;
    r.impedimento = impedimento;
    r.motivo = motivo;
    return r;
}

// The file `l` cannot be read for the system's error `erro`.
Leitura impedidaPeloSistema(const Lugar &l, int erro)
{
    return impedida(erro == EACCES || erro == EPERM ? Configuracao::Impedimento::SemPermissao
                                                    : Configuracao::Impedimento::Sistema,
                    QStringLiteral("o %1, em %2, não pôde ser lido: %3")
                        .arg(l.nome, QDir::toNativeSeparators(l.caminho), motivoDoSistema(erro)));
}

// The file `l` is not found: nothing lies in its place (none), or something on the way to it is not the
// folder it should be (a file, or a symbolic link to nothing, at the settings folder or one above it),
// or the file is itself a link to nothing (a disk not plugged in may hold its target).
Leitura semOArquivo(const Lugar &l)
{
    const QString arquivo = l.caminho;
    for (QString p = arquivo;; p = QFileInfo(p).path()) {
        const QByteArray c = codificado(p);
        struct stat proprio {};
        if (::lstat(c.constData(), &proprio) != 0) {
            if (!dao::nothingThere(errno)) return impedidaPeloSistema(l, erroDaChamada());
            if (QFileInfo(p).path() == p) return {};
            continue;
        }
        struct stat alvo {};
        if (::stat(c.constData(), &alvo) != 0) {
            if (!dao::nothingThere(errno)) return impedidaPeloSistema(l, erroDaChamada());
            const QString link = QStringLiteral("um link simbólico para %1, que não existe")
                                     .arg(QDir::toNativeSeparators(QFile::symLinkTarget(p)));
            return impedida(
                Configuracao::Impedimento::LinkSemDestino,
                p == arquivo ? QStringLiteral("o %1, em %2, é %3").arg(l.nome, QDir::toNativeSeparators(p), link)
                             : QStringLiteral("em %1, no caminho do %2 (%3), há %4")
                                   .arg(QDir::toNativeSeparators(p), l.nome, QDir::toNativeSeparators(arquivo), link));
        }
        // The file came in the meantime: never taken for none, it is read at the next look.
        if (p == arquivo) return impedidaPeloSistema(l, EAGAIN);
        if (S_ISDIR(alvo.st_mode)) return {};   // the folder is there, and the file is not in it
        return impedida(
            Configuracao::Impedimento::ArquivoNoLugarDaPasta,
            QStringLiteral("em %1 há %2, onde deveria haver a pasta em que fica o %3 (%4)")
                .arg(QDir::toNativeSeparators(p), oQueE(alvo.st_mode), l.nome, QDir::toNativeSeparators(arquivo)));
    }
}

Leitura leArquivo(const Lugar &l)
{
    const QString arquivo = l.caminho;
    const QByteArray c = codificado(arquivo);
    // Looked at before it is opened: opening a device may do something, and a pipe would hold the read.
    struct stat st {};
    if (::stat(c.constData(), &st) != 0)
        return dao::nothingThere(errno) ? semOArquivo(l) : impedidaPeloSistema(l, erroDaChamada());
    const int fd = S_ISREG(st.st_mode) ? ::open(c.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (S_ISREG(st.st_mode) && fd < 0)
        return dao::nothingThere(errno) ? semOArquivo(l) : impedidaPeloSistema(l, erroDaChamada());
    // What was opened is looked at again: a name swapped between the look and the open is never read.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return impedida(Configuracao::Impedimento::OutraCoisaNoLugar,
                        QStringLiteral("em %1, onde fica o %2, há %3, e não um arquivo comum")
                            .arg(QDir::toNativeSeparators(arquivo), l.nome, oQueE(st.st_mode)));
    }
    Leitura r;
    r.existe = true;
    if (int erro = 0; !dao::readToEnd(fd, r.bytes, &erro)) r = impedidaPeloSistema(l, erro);
    ::close(fd);
    if (r.existe && l.legivel && !l.legivel(r.bytes))
        return impedida(Configuracao::Impedimento::ArquivoEstranho,
                        QStringLiteral("o %1, em %2, não tem o que o programa grava nele")
                            .arg(l.nome, QDir::toNativeSeparators(arquivo)));
    return r;
}

// `l` as leArquivo reads it, for a decision: a read the disk refused (a disk error) says nothing of what
// the file holds, and raises LeituraRecusada saying why. What else keeps it from being read (no right to
// read it, something else in its place) stands, and is told by the caller.
Leitura leituraComImpedimento(const Lugar &l)
{
    Leitura lida = leArquivo(l);
    if (lida.impedimento == Configuracao::Impedimento::Sistema) throw LeituraRecusada(lida.motivo);
    return lida;
}

// What `l` holds, read for a value (a key, the master password, the first-access code, the school's
// names): a file that cannot be read is never taken for one without it, and raises LeituraRecusada
// saying why.
QByteArray lidoOuRecusa(const Lugar &l)
{
    Leitura lida = leArquivo(l);
    if (!lida.motivo.isEmpty()) throw LeituraRecusada(lida.motivo);
    return lida.bytes;
}

// The value of `chave` in the settings, or none (no such line, or no settings file at all). Settings
// that cannot be read raise LeituraRecusada.
std::optional<QString> valorNoArquivo(const char *chave)
{
    return ArquivoIni::le(lidoOuRecusa(lugarDasConfiguracoes())).valor(QLatin1String(chave));
}

QString le(const char *chave, const char *variavel, const QString &padrao)
{
    if (variavel && !qEnvironmentVariableIsEmpty(variavel))
        return qEnvironmentVariable(variavel);
    return valorNoArquivo(chave).value_or(padrao);
}

bool temNoArquivo(const char *chave) { return valorNoArquivo(chave).has_value(); }

// Why the last write of the settings failed, in words for the user; "" after one that went well.
QString erroDaUltimaGravacao;

// What each of the program's own files (by path) held when marcaGravacoes() was called, known once the
// program first writes it since (none: there was no file; unknown: a file set aside in its place), and
// what it holds now. Writes come from the window's thread and from work off it.
struct Gravado {
    std::optional<std::optional<QByteArray>> antes;
    std::optional<QByteArray> agora;
};
std::mutex travaDosGravados;
QMap<QString, Gravado> gravados;

// The program has left `agora` in its own file `caminho` (none: no file there), where the file held
// `antes` before it did.
void notaGravado(const QString &caminho, const std::optional<std::optional<QByteArray>> &antes,
                 const std::optional<QByteArray> &agora)
{
    const std::lock_guard guarda(travaDosGravados);
    auto i = gravados.find(caminho);
    if (i == gravados.end()) i = gravados.insert(caminho, Gravado{antes, {}});
    i->agora = agora;
}
// Whether a write of the keys failed on a file that could not be read (set by the reads that stop one).
bool leituraRecusadaAoGuardar = false;

// Why `l`, read before a write, cannot be read (`l.motivo`: what stands in the way, never a read the disk
// refused, which leituraComImpedimento raised), noted as a read that stopped the write.
QString recusaDaLeitura(const Leitura &l)
{
    leituraRecusadaAoGuardar = true;
    return l.motivo;
}

// What a write changes: a value for each key, or none to remove it.
using Mudancas = QList<QPair<QString, std::optional<QString>>>;

// Writes `bytes` whole into the new file `caminho`, for its owner alone, and syncs it: 0 or the
// system's error (the new file removed).
int escreveNovo(const QString &caminho, const QByteArray &bytes)
{
    const QByteArray c = codificado(caminho);
    ::unlink(c.constData());   // what a write cut short left: nothing of it was told done
    const int fd = criaArquivoPrivado(caminho);
    if (fd < 0) return erroDaChamada();
    int erro = escreveTudo(fd, bytes);
    if (!erro && ::fsync(fd) != 0) erro = erroDaChamada();
    if (::close(fd) != 0 && !erro && errno != EINTR) erro = erroDaChamada();
    if (erro) ::unlink(c.constData());
    return erro;
}

// Puts `bytes` in the place of the file `l`: a new file beside it, synced, renamed over it, its folder
// and the one above it synced (so that a folder made now is on the disk as well). "" or why not.
QString poeNoLugar(const Lugar &l, const QByteArray &bytes)
{
    const QString novo = l.caminho + QStringLiteral(".novo"), pasta = QFileInfo(l.caminho).absolutePath();
    if (const int erro = escreveNovo(novo, bytes))
        return QStringLiteral("o %1 não pôde ser gravado: %2").arg(l.nome, motivoDoSistema(erro));
    if (std::rename(codificado(novo).constData(), codificado(l.caminho).constData()) != 0) {
        const int erro = erroDaChamada();
        ::unlink(codificado(novo).constData());
        return QStringLiteral("o %1 não pôde ser posto no lugar: %2").arg(l.nome, motivoDoSistema(erro));
    }
    for (const QString &p : {pasta, QFileInfo(pasta).absolutePath()})
        if (const int erro = sincronizaNoDisco(p))
            return QStringLiteral("o %1 não pôde ser confirmado no disco: %2").arg(l.nome, motivoDoSistema(erro));
    return {};
}

// The folder of the settings or of a file of the keys, locked for this process's write until the object
// goes: another program folder's instance may write the same files, and each write reads what is there
// first.
struct TravaDaPasta {
    int fd = -1;
    explicit TravaDaPasta(const QString &pasta)
    {
        fd = ::open(codificado(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~TravaDaPasta()
    {
        if (fd >= 0) ::close(fd);
    }
    TravaDaPasta(const TravaDaPasta &) = delete;
    TravaDaPasta &operator=(const TravaDaPasta &) = delete;
};

// Whether the file `l` may be written: a plain file (or none), never a symbolic link (the key would land
// in the link's target, with its own rights). "" or why not.
QString podeGravar(const Lugar &l)
{
    struct stat st {};
    if (::lstat(codificado(l.caminho).constData(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("o %1 é um link simbólico, e o programa só grava %2 num arquivo que ele mesmo fez "
                              "legível só por este usuário")
            .arg(l.nome, l.guarda);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("há outra coisa que não um arquivo comum no lugar do %1").arg(l.nome);
    return {};
}

// The one way anything reaches a file of the program (`l`: the settings, a file of the keys): `muda` makes
// its new text from what it holds now, read under its folder's lock (nothing: it stays as it is, and
// nothing is written or synced); that is written whole into a new file of the owner's alone, synced, put
// in its place in one rename, the folders synced, and read back, which `confere` judges. Its folder is
// made, readable by its owner only, where it is missing. A write that fails leaves the file as it was
// (what a failure after the rename put there is put back), so nothing the program holds in memory reaches
// the disk later; a file there that cannot be read is never written over. "" or why not, in words. A read
// the disk refuses, before the write or of what it wrote (which then goes back to what it was), raises
// LeituraRecusada: nothing is known of what the file holds.
QString reescreve(const Lugar &l, const std::function<std::optional<QByteArray>(const QByteArray &)> &muda,
                  const std::function<bool(const QByteArray &)> &confere)
{
    const QString pasta = QFileInfo(l.caminho).absolutePath();
    if (!criaPastaPrivada(pasta))
        return QStringLiteral("a pasta %1 não pôde ser criada").arg(QDir::toNativeSeparators(pasta));
    const TravaDaPasta trava(pasta);
    const Leitura antes = leituraComImpedimento(l);
    if (!antes.motivo.isEmpty()) return recusaDaLeitura(antes);
    if (QString porque = podeGravar(l); !porque.isEmpty()) return porque;
    const std::optional<QByteArray> novo = muda(antes.bytes);
    if (!novo) return {};
    QString porque = poeNoLugar(l, *novo);
    const std::optional<QByteArray> tinha = antes.existe ? std::optional(antes.bytes) : std::nullopt;
    QString recusada;
    if (porque.isEmpty()) {
        notaGravado(l.caminho, tinha, *novo);
        const Leitura depois = leArquivo(l);
        if (depois.impedimento == Configuracao::Impedimento::Sistema)
            porque = recusada = depois.motivo;
        else if (!depois.existe || !confere(depois.bytes))
            porque = QStringLiteral("o %1, lido de volta, não tem o que foi gravado nele").arg(l.nome);
    }
    if (porque.isEmpty()) return {};
    // What stands on the disk is what was there before, as far as the disk lets it be.
    if (antes.existe ? poeNoLugar(l, antes.bytes).isEmpty()
                     : leArquivo(l).bytes == *novo && ::unlink(codificado(l.caminho).constData()) == 0)
        notaGravado(l.caminho, tinha, tinha);
    if (!recusada.isEmpty()) throw LeituraRecusada(recusada);
    return porque;
}

// The settings: `mudancas` made to what they hold now, written as above. False with erroDaUltimaGravacao
// saying why.
bool grava(const Mudancas &mudancas)
{
    erroDaUltimaGravacao = reescreve(
        lugarDasConfiguracoes(),
        [&](const QByteArray &antes) -> std::optional<QByteArray> {
            ArquivoIni ini = ArquivoIni::le(antes);
            for (const auto &[chave, valor] : mudancas) {
                if (valor)
                    ini.define(chave, *valor);
                else
                    ini.remove(chave);
            }
            return ini.texto();
        },
        [&](const QByteArray &depois) {
            const ArquivoIni lido = ArquivoIni::le(depois);
            return std::all_of(mudancas.begin(), mudancas.end(),
                               [&](const auto &m) { return lido.valor(m.first) == m.second; });
        });
    return erroDaUltimaGravacao.isEmpty();
}

bool grava(const char *chave, const QString &valor) { return grava(Mudancas{{QLatin1String(chave), valor}}); }

QString sorteiaChave()
{
    QByteArray bruta(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bruta.data()), bruta.size() / 4);
    return QString::fromLatin1(bruta.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString sorteiaSenhaMestre()
{
    // Capitals and digits, since the login box gives capitals whatever is typed, and none that reads as
    // another (0 and O, 1 and I): 80 bits.
    static const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString senha;
    for (int i = 0; i < 16; ++i) senha += QLatin1Char(letras[QRandomGenerator::system()->bounded(32)]);
    return senha;
}

const char *const chaveDoBanco = "seguranca/senha_banco";
const char *const chaveMestre = "seguranca/senha_mestre";
const char *const chaveAviso = "seguranca/segredos_a_avisar";
const QString prefixoAnterior = QStringLiteral("senha_banco_anterior");

// The names of the earlier keys in the settings, by their order: senha_banco_anterior,
// senha_banco_anterior2, ...
QString nomeDaAnterior(int i)
{
    return QStringLiteral("seguranca/") + prefixoAnterior + (i == 0 ? QString() : QString::number(i + 1));
}

} // namespace

QString Configuracao::arquivo() { return pastaConfiguracao() + QStringLiteral("/korvandile.conf"); }

QString Configuracao::pastaPrograma()
{
    const QString home = qEnvironmentVariable("KORVANDILE_HOME");
    const QString pasta = QDir::cleanPath(
        !home.isEmpty() ? QDir(home).absolutePath() : QDir::homePath() + QStringLiteral("/.local/share/korvandile"));
    if (!QFileInfo(pasta).isDir())
        criaPastaPrivada(pasta);
    return pasta;
}

QString Configuracao::pastaDocumentos() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

void Configuracao::protegeArquivos()
{
    const QString programa = pastaPrograma();
    tornaPrivado(programa);
    tornaPrivado(achaSemCaixa(programa, QStringLiteral("escola.mdb")));
    if (const QString fotos = achaSemCaixa(programa, QStringLiteral("FOTOS")); !fotos.isEmpty()) {
        tornaPrivado(fotos);
        QDirIterator it(fotos, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        while (it.hasNext())
            tornaPrivado(it.next());
    }
    for (const QString &pasta : {pastaConfiguracao(), pastaEstado()})
        if (QFileInfo(pasta).isDir()) tornaPrivado(pasta);
    // Only a plain file: whatever else lies in the place of the settings or of one of the program's own
    // files of the keys stays as it is, and stops the start.
    for (const QString &f : QStringList{arquivo()} + arquivosDasChaves())
        if (arquivoComum(f)) tornaPrivado(f);
}

QString Configuracao::pastaRecursos()
{
    if (!pastaRecursosDefinida.isEmpty())
        return pastaRecursosDefinida;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/korvandile"));
}

void Configuracao::definePastaRecursos(const QString &pasta)
{
    pastaRecursosDefinida = pasta.isEmpty() ? QString() : QDir::cleanPath(pasta);
}

namespace {
// A key given for this run alone (the user typed it and the settings could not keep it, or the
// environment's did not open the file): it wins over the environment and the settings.
QString senhaDestaExecucao;

// The key this run has besides the settings (this run's, else the environment's); "" when none.
QString chaveDaExecucao()
{
    return !senhaDestaExecucao.isEmpty() ? senhaDestaExecucao : qEnvironmentVariable("KORVANDILE_DB_PASSWORD");
}

// The database key when the settings' own is `daEscola`: this run's, the environment's, the settings',
// the original.
QString senhaBancoCom(const QString &daEscola)
{
    if (const QString k = chaveDaExecucao(); !k.isEmpty()) return k;
    return daEscola.isEmpty() ? Configuracao::senhaBancoOriginal() : daEscola;
}

// The settings as they lie on the disk, read once, for their keys: settings that cannot be read raise
// LeituraRecusada, never taken for settings without a key.
ArquivoIni configuracoesLidas() { return ArquivoIni::le(lidoOuRecusa(lugarDasConfiguracoes())); }

// `chaves` once each, in their order, none empty.
QStringList umaVezCada(const QStringList &chaves)
{
    QStringList r;
    for (const QString &k : chaves)
        if (!k.isEmpty() && !r.contains(k)) r << k;
    return r;
}

// The keys the program keeps in its own files, the latest of each first, each once: every key either of
// them holds. One that cannot be read raises LeituraRecusada.
QStringList chavesDoArquivoProprio()
{
    QStringList r;
    for (const Lugar &l : lugaresDasChaves()) {
        QStringList deste = chavesDoTexto(lidoOuRecusa(l)).value_or(QStringList());
        std::reverse(deste.begin(), deste.end());
        r += deste;
    }
    return umaVezCada(r);
}

// Where the name `nome` under [seguranca] stands among the earlier keys: 1 for senha_banco_anterior, N
// for senha_banco_anteriorN; -1 for a name of no key.
qint64 ordemDaAnterior(const QString &nome)
{
    if (!nome.startsWith(prefixoAnterior)) return -1;
    const QString numero = nome.mid(prefixoAnterior.size());
    if (numero.isEmpty()) return 1;
    for (const QChar c : numero)
        if (c < u'0' || c > u'9') return -1;
    bool cabe = false;
    const qint64 n = numero.toLongLong(&cabe);
    return cabe ? n : std::numeric_limits<qint64>::max();
}

// The keys the settings hold, read one way for every caller.
struct ChavesDasConfiguracoes {
    QString daEscola;         // their own: the last senha_banco line that is not blank ("" none)
    QStringList anteriores;   // every other, the latest first, once each
    bool distribuida = false;   // their last senha_banco line that is not blank held the key the program ships with
    QStringList todas() const { return umaVezCada(QStringList{daEscola} + anteriores); }
};

// The full name of `nome` under `secao`, as ArquivoIni names it.
QString nomeNaSecao(const QString &secao, const QString &nome) { return secao.isEmpty() ? nome : secao + u'/' + nome; }

// Whether a line of the name `nome` holds a key: senha_banco, or one of the earlier keys.
bool nomeDeChave(const QString &nome)
{
    return QStringLiteral("seguranca/") + nome == QLatin1String(chaveDoBanco) || ordemDaAnterior(nome) >= 0;
}

// A blank value is no key and hides none: the settings' own key is their last senha_banco line that is
// not blank. The earlier keys are the earlier lines of senha_banco (a key written by hand over another),
// then the numbered ones by their number, each name's last line first. Every line of a key counts, in
// any [seguranca] section, with or without a gap in the numbers. A line of a key in any other section (one
// typed at the end of the file lands in the section the program writes last there, [escola]) is a key held
// before, tried and kept like the numbered ones, never the settings' own: a line typed in the wrong place
// moves no school to another key. A line that holds the key the program ships with (a person typed it
// from the source) holds no key of the school's own, nor any key kept: it counts as no line at all.
ChavesDasConfiguracoes chavesEm(const ArquivoIni &ini)
{
    ChavesDasConfiguracoes r;
    const QString original = Configuracao::senhaBancoOriginal();
    QStringList linhas = ini.valores(QLatin1String(chaveDoBanco));
    linhas.removeAll(QString());
    r.distribuida = !linhas.isEmpty() && linhas.constLast() == original;
    linhas.removeAll(original);
    if (!linhas.isEmpty()) r.daEscola = linhas.takeLast();
    std::reverse(linhas.begin(), linhas.end());
    QList<QPair<qint64, QString>> numeradas;
    for (const QString &nome : ini.nomes(QStringLiteral("seguranca")))
        if (const qint64 ordem = ordemDaAnterior(nome); ordem >= 0) numeradas << qMakePair(ordem, nome);
    std::stable_sort(numeradas.begin(), numeradas.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[ordem, nome] : std::as_const(numeradas)) {
        QStringList deste = ini.valores(QStringLiteral("seguranca/") + nome);
        std::reverse(deste.begin(), deste.end());
        linhas += deste;
    }
    QStringList foraDoLugar;
    for (const QString &secao : ini.secoes())
        if (secao != QLatin1String("seguranca"))
            for (const QString &nome : ini.nomes(secao))
                if (nomeDeChave(nome)) foraDoLugar += ini.valores(nomeNaSecao(secao, nome));
    std::reverse(foraDoLugar.begin(), foraDoLugar.end());
    r.anteriores = umaVezCada(linhas + foraDoLugar);
    r.anteriores.removeAll(r.daEscola);
    r.anteriores.removeAll(original);
    return r;
}

// What makes `chave` the settings' key: senha_banco, and every other key they hold (the one they had
// first) as the numbered list of earlier keys in [seguranca], each once; no other line of a key is left
// (a blank one neither, nor one in another section), and none is lost.
Mudancas mudancasDaChave(const ArquivoIni &ini, const QString &chave)
{
    QStringList guardadas = chavesEm(ini).todas();
    guardadas.removeAll(chave);
    Mudancas r{qMakePair(QString::fromLatin1(chaveDoBanco), std::optional<QString>(chave))};
    QStringList escritas{QString::fromLatin1(chaveDoBanco)};
    for (int i = 0; i < guardadas.size(); ++i) {
        r << qMakePair(nomeDaAnterior(i), std::optional<QString>(guardadas[i]));
        escritas << nomeDaAnterior(i);
    }
    for (const QString &secao : ini.secoes())
        for (const QString &nome : ini.nomes(secao))
            if (const QString chaveDoNome = nomeNaSecao(secao, nome);
                nomeDeChave(nome) && !escritas.contains(chaveDoNome))
                r << qMakePair(chaveDoNome, std::optional<QString>());
    return r;
}

// The first of `lugares` that cannot be read, as leArquivo tells it; nothing when every one reads. A read
// the disk refuses raises LeituraRecusada.
Leitura primeiraRecusa(const QList<Lugar> &lugares)
{
    for (const Lugar &l : lugares)
        if (Leitura lida = leituraComImpedimento(l); !lida.motivo.isEmpty()) return lida;
    return {};
}

// Adds `chaves` to each of the program's own files of the keys, after those it holds, once each, and what
// any of them holds to the others (a folder copied over, or a file removed, loses no key while the other
// holds it), written as the settings are, each only when a key is new to it. Neither "" nor the key the
// program ships with is a key to keep, nor a key given for the run alone (this run's, the environment's)
// unless the settings hold it (`dasConfiguracoes`). A file there that cannot be read is never written
// over, nor is any of them then. Each is written even where another failed: "" or why the first that
// failed did.
QString guardaNoArquivoProprio(const QStringList &chaves, const QStringList &dasConfiguracoes)
{
    const QList<Lugar> lugares = lugaresDasChaves();
    QStringList novas;
    for (const Lugar &l : lugares) {
        const Leitura lida = leituraComImpedimento(l);
        if (!lida.motivo.isEmpty()) return recusaDaLeitura(lida);
        novas += chavesDoTexto(lida.bytes).value_or(QStringList());
    }
    const QString daExecucao = chaveDaExecucao();
    for (const QString &k : chaves)
        if (k != daExecucao || dasConfiguracoes.contains(k)) novas << k;
    novas.removeAll(Configuracao::senhaBancoOriginal());
    novas = umaVezCada(novas);
    if (novas.isEmpty()) return {};
    QString porque;
    std::optional<LeituraRecusada> recusada;
    for (const Lugar &l : lugares) {
        QStringList todas;
        QString deste;
        try {
            deste = reescreve(
                l,
                [&](const QByteArray &antes) -> std::optional<QByteArray> {
                    const QStringList tinha = chavesDoTexto(antes).value_or(QStringList());
                    todas = umaVezCada(tinha + novas);
                    if (todas == umaVezCada(tinha)) return std::nullopt;
                    return textoDasChaves(todas);
                },
                [&](const QByteArray &depois) { return chavesDoTexto(depois) == todas; });
        } catch (const LeituraRecusada &e) {
            // Raised once the others have taken the keys too.
            if (!recusada) recusada.emplace(e);
        }
        if (porque.isEmpty()) porque = deste;
    }
    if (recusada) throw *recusada;
    return porque;
}

} // namespace

QString Configuracao::arquivoDasChaves() { return arquivosDasChaves().constFirst(); }

QStringList Configuracao::arquivosDasChaves()
{
    return {pastaConfiguracao() + QStringLiteral("/korvandile.chaves"),
            pastaEstado() + QStringLiteral("/korvandile.chaves")};
}

QString Configuracao::erroDeLeitura(Impedimento *impedimento)
{
    const Leitura l = primeiraRecusa(QList<Lugar>{lugarDasConfiguracoes()} + lugaresDasChaves());
    if (impedimento) *impedimento = l.impedimento;
    return l.motivo;
}

QString Configuracao::senhaBanco() { return senhaBancoCom(chavesEm(configuracoesLidas()).daEscola); }

void Configuracao::defineSenhaBancoDestaExecucao(const QString &senha) { senhaDestaExecucao = senha; }

QString Configuracao::senhaBancoOriginal() { return chaveDistribuida(); }

QString Configuracao::senhaBancoDaEscola() { return chavesEm(configuracoesLidas()).daEscola; }

QStringList Configuracao::senhasBancoGuardadas()
{
    const ChavesDasConfiguracoes c = chavesEm(configuracoesLidas());
    QStringList r = umaVezCada(c.anteriores + chavesDoArquivoProprio());
    r.removeAll(c.daEscola);
    return r;
}

QStringList Configuracao::senhasBancoAnteriores()
{
    // A key given for one run only (the environment) moves nothing: the next run without it would
    // find the file under a key nobody keeps.
    if (!chaveDaExecucao().isEmpty()) return {};
    const ChavesDasConfiguracoes c = chavesEm(configuracoesLidas());
    QStringList r = umaVezCada(c.anteriores + chavesDoArquivoProprio() + QStringList{senhaBancoOriginal()});
    r.removeAll(senhaBancoCom(c.daEscola));
    return r;
}

QStringList Configuracao::senhasBancoConhecidas()
{
    const ChavesDasConfiguracoes c = chavesEm(configuracoesLidas());
    return umaVezCada(QStringList{senhaBancoCom(c.daEscola), c.daEscola} + c.anteriores + chavesDoArquivoProprio() +
                      QStringList{senhaBancoOriginal()});
}

namespace {
// guardaNoArquivoProprio of `chaves`, and of every key the settings hold as well with `asDasConfiguracoes`;
// settings that cannot be read refuse first (they may hold a key). False with erroDaUltimaGravacao saying
// why.
bool guardaComAsConfiguracoes(const QStringList &chaves, bool asDasConfiguracoes)
{
    leituraRecusadaAoGuardar = false;
    const Leitura l = leituraComImpedimento(lugarDasConfiguracoes());
    const QStringList dasConfiguracoes = chavesEm(ArquivoIni::le(l.bytes)).todas();
    erroDaUltimaGravacao =
        !l.motivo.isEmpty()
            ? recusaDaLeitura(l)
            : guardaNoArquivoProprio(asDasConfiguracoes ? dasConfiguracoes + chaves : chaves, dasConfiguracoes);
    return erroDaUltimaGravacao.isEmpty();
}
}   // namespace

bool Configuracao::guardaChaves(const QStringList &chaves) { return guardaComAsConfiguracoes(chaves, false); }

bool Configuracao::guardaChavesDasConfiguracoes()
{
    if (guardaComAsConfiguracoes({}, true)) return true;
    // A file that cannot be read is refused as a read of a key is.
    if (leituraRecusadaAoGuardar) throw LeituraRecusada(erroDaUltimaGravacao);
    return false;
}

Configuracao::ArquivoDasChavesSeparado Configuracao::separaArquivoEstranhoDasChaves()
{
    ArquivoDasChavesSeparado r;
    erroDaUltimaGravacao.clear();
    const QList<Lugar> lugares = lugaresDasChaves();
    for (const Lugar &estranho : lugares) {
        if (leituraComImpedimento(estranho).impedimento != Impedimento::ArquivoEstranho) continue;
        for (const Lugar &outro : lugares) {
            const Leitura lida = leituraComImpedimento(outro);
            if (lida.motivo.isEmpty() && !chavesDoTexto(lida.bytes).value_or(QStringList()).isEmpty()) {
                r.chavesDe = outro.caminho;
                break;
            }
        }
        if (r.chavesDe.isEmpty()) return r;
        r.arquivo = estranho.caminho;
        const QString pasta = QFileInfo(estranho.caminho).absolutePath();
        {
            const TravaDaPasta trava(pasta);
            // Looked at again under the lock: another instance may have set it aside already.
            if (leituraComImpedimento(estranho).impedimento != Impedimento::ArquivoEstranho) return {};
            // Named as the files set aside beside the school's file are, never over anything.
            const QString como =
                nomeLivre(estranho.caminho + u'.' + Relogio::agora().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
            if (std::rename(codificado(estranho.caminho).constData(), codificado(como).constData()) != 0) {
                erroDaUltimaGravacao = QStringLiteral("o %1 não pôde ser guardado à parte: %2")
                                           .arg(estranho.nome, motivoDoSistema(erroDaChamada()));
                return r;
            }
            // Whatever it holds (keys, maybe) is its owner's alone; a link moved is left as it is.
            struct stat st {};
            if (::lstat(codificado(como).constData(), &st) == 0 && S_ISREG(st.st_mode))
                ::chmod(codificado(como).constData(), S_IRUSR | S_IWUSR);
            sincronizaNoDisco(pasta);
            r.guardadoComo = como;
            notaGravado(estranho.caminho, std::nullopt, std::nullopt);
        }
        r.regravado = guardaComAsConfiguracoes({}, true);
        return r;
    }
    return r;
}

bool Configuracao::semChavePropria()
{
    if (!chaveDaExecucao().isEmpty()) return false;
    // Settings, or a file of the keys, that cannot be read are no settings without a key.
    if (const QString porque = erroDeLeitura(); !porque.isEmpty()) throw LeituraRecusada(porque);
    return senhaBancoDaEscola().isEmpty();
}

Configuracao::ChaveAdotada Configuracao::adotaChave(const QString &chaveDoArquivo)
{
    ChaveAdotada r;
    erroDaUltimaGravacao.clear();
    const QString pasta = pastaConfiguracao();
    r.pastaExistia = QFileInfo(pasta).isDir();
    // Nothing is decided over settings, or a file of the keys, that cannot be read.
    const Leitura antes = leituraComImpedimento(lugarDasConfiguracoes());
    if (const QString porque = antes.motivo.isEmpty() ? primeiraRecusa(lugaresDasChaves()).motivo : antes.motivo;
        !porque.isEmpty()) {
        erroDaUltimaGravacao = porque;
        return r;
    }
    r.estavaSemArquivo = !antes.existe;
    r.antes = antes.bytes;
    const ArquivoIni ini = ArquivoIni::le(antes.bytes);
    const QString original = senhaBancoOriginal();
    const ChavesDasConfiguracoes dasConfiguracoes = chavesEm(ini);
    const QString daEscola = dasConfiguracoes.daEscola;
    // The keys the installation had before: the settings' earlier ones and those of the program's own file.
    QStringList guardadasAntes = umaVezCada(dasConfiguracoes.anteriores + chavesDoArquivoProprio());
    guardadasAntes.removeAll(daEscola);
    // A key for this run alone, or the environment's, is the installation's key for the run: a file under
    // another goes under it, and nothing of it is written. The key the program ships with is no key of
    // the school's own, wherever it is given: it puts no school under it.
    QString daExecucao = chaveDaExecucao();
    if (daExecucao == original) daExecucao.clear();
    const QString arquivo = chaveDoArquivo.isEmpty() ? original : chaveDoArquivo;
    Mudancas mudancas;
    if (!daExecucao.isEmpty()) {
        r.chave = daExecucao;
    } else if (arquivo != original && (daEscola.isEmpty() || !guardadasAntes.contains(arquivo))) {
        r.chave = arquivo;
        if (arquivo != daEscola) {
            // The file's key becomes the settings'; the one they had, and every one before it, stay.
            mudancas << mudancasDaChave(ini, arquivo);
            r.trocou = true;
            r.guardouAnterior = !daEscola.isEmpty();
        }
    } else if (!daEscola.isEmpty()) {
        r.chave = daEscola;
    } else {
        r.chave = sorteiaChave();
        mudancas << mudancasDaChave(ini, r.chave);
        r.sorteouChave = true;
    }
    r.reescreve = r.chave != arquivo;
    // The settings' senha_banco held the key the program ships with: the key written there takes its place.
    r.tirouDistribuida = dasConfiguracoes.distribuida && (r.trocou || r.sorteouChave);
    // Settings that keep a key of the school's own never leave the built-in master password in force.
    const bool propria = r.chave != original;
    if (propria && !ini.valor(QLatin1String(chaveMestre)) && qEnvironmentVariableIsEmpty("KORVANDILE_MASTER_PASSWORD")) {
        mudancas << qMakePair(QString::fromLatin1(chaveMestre), std::optional<QString>(sorteiaSenhaMestre()));
        r.sorteouMestre = true;
    }
    // Every key the settings hold, the file's and one drawn go into the program's own file of the keys
    // first, synced: no file goes under a key that file does not hold, whatever becomes of the settings.
    // (Settings that are no file the program writes take nothing in: the write would fail.)
    QStringList aGuardar = dasConfiguracoes.todas();
    aGuardar << arquivo << (r.sorteouChave ? r.chave : QString());
    erroDaUltimaGravacao = mudancas.isEmpty() ? QString() : podeGravar(lugarDasConfiguracoes());
    if (erroDaUltimaGravacao.isEmpty())
        erroDaUltimaGravacao = guardaNoArquivoProprio(aGuardar, dasConfiguracoes.todas());
    r.guardada = erroDaUltimaGravacao.isEmpty();
    if (r.guardada && !mudancas.isEmpty()) {
        mudancas << qMakePair(QString::fromLatin1(chaveAviso), std::optional<QString>(QStringLiteral("1")));
        r.guardada = grava(mudancas);
    }
    if (!r.guardada) {
        // Nothing was kept: the file stays under the key it is under.
        r.chave = r.trocou || r.sorteouChave ? QString() : r.chave;
        r.trocou = r.guardouAnterior = r.sorteouChave = r.sorteouMestre = r.tirouDistribuida = false;
        // A folder made for the settings goes with them (not while it holds the program's own file of the
        // keys, which never gives a key up).
        if (!r.pastaExistia) QDir().rmdir(pasta);
    }
    return r;
}

bool Configuracao::desfaz(const ChaveAdotada &adotada)
{
    if (!adotada.guardada || !adotada.mudou()) return true;
    const QString pasta = pastaConfiguracao();
    erroDaUltimaGravacao.clear();
    // The program's own files of the keys (the one beside the settings, and the one out of their folder)
    // stay as they are: no key they hold is ever given up.
    if (adotada.estavaSemArquivo) {
        // Made by adotaChave alone: it goes, with the folder made for it when nothing else lies there.
        if (::unlink(codificado(arquivo()).constData()) != 0 && errno != ENOENT) {
            erroDaUltimaGravacao = QStringLiteral("o arquivo de configurações não pôde ser removido: %1")
                                       .arg(motivoDoSistema(errno));
            return false;
        }
        notaGravado(lugarDasConfiguracoes().caminho, std::optional<QByteArray>(), std::nullopt);
        const bool foiAPasta = !adotada.pastaExistia && QDir().rmdir(pasta);
        sincronizaNoDisco(foiAPasta ? QFileInfo(pasta).absolutePath() : pasta);
        return true;
    }
    const TravaDaPasta trava(pasta);
    erroDaUltimaGravacao = poeNoLugar(lugarDasConfiguracoes(), adotada.antes);
    if (!erroDaUltimaGravacao.isEmpty()) return false;
    notaGravado(lugarDasConfiguracoes().caminho, adotada.antes, adotada.antes);
    return true;
}

void Configuracao::marcaGravacoes()
{
    const std::lock_guard guarda(travaDosGravados);
    gravados.clear();
}

Configuracao::Gravados Configuracao::gravadosDesdeAMarca()
{
    const std::lock_guard guarda(travaDosGravados);
    Gravados r;
    const QString configuracoes = lugarDasConfiguracoes().caminho;
    for (auto i = gravados.cbegin(); i != gravados.cend(); ++i) {
        if (i->antes && *i->antes == i->agora) continue;
        (i.key() == configuracoes ? r.configuracoes : r.chaves) = true;
    }
    return r;
}

QString Configuracao::guardaChaveDaEscola(const QString &senha, bool *sorteouMestre)
{
    const ChaveAdotada a = adotaChave(senha.isEmpty() ? senhaBancoOriginal() : senha);
    if (sorteouMestre) *sorteouMestre = a.sorteouMestre;
    return a.guardada ? a.chave : QString();
}

QString Configuracao::erroAoGuardar() { return erroDaUltimaGravacao; }

bool Configuracao::arquivoPrivado()
{
    struct stat st {};
    return ::lstat(codificado(arquivo()).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString Configuracao::ondeEstaoOsSegredos()
{
    const QString mestre = le(chaveMestre, nullptr, {});
    // A key given in the environment is not in the settings: only the master password is.
    const bool chaveDoAmbiente = !qEnvironmentVariableIsEmpty("KORVANDILE_DB_PASSWORD");
    const QString doAmbiente =
        QStringLiteral("A chave do banco de dados desta escola é a dada na variável de ambiente KORVANDILE_DB_PASSWORD, "
                       "e não fica nas configurações: o banco e os backups só abrem, aqui ou em outro computador, com "
                       "essa chave.\n");
    if (chaveDoAmbiente && mestre.isEmpty()) return doAmbiente;
    const QString descricaoMestre = QStringLiteral("a senha mestre (senha_mestre: letras maiúsculas e algarismos; entra "
                                                   "como SUPERVISOR, com todos os direitos)");
    QString texto;
    if (chaveDoAmbiente)
        texto = QStringLiteral("A") + descricaoMestre.mid(1) + QStringLiteral(" está guardada");
    else if (mestre.isEmpty())
        texto = QStringLiteral("A chave do banco de dados da escola (senha_banco) está guardada");
    else
        texto = QStringLiteral("A chave do banco de dados da escola (senha_banco) e ") + descricaoMestre +
                QStringLiteral(" estão guardadas");
    const bool uma = chaveDoAmbiente || mestre.isEmpty();
    const bool privado = arquivoPrivado();
    if (privado) texto += uma ? QStringLiteral(", legível só por este usuário") : QStringLiteral(", legíveis só por este usuário");
    texto += QStringLiteral(", em:\n  %1\n").arg(QDir::toNativeSeparators(arquivo()));
    if (!privado)
        texto += QStringLiteral("Atenção: o sistema não deixou fazer esse arquivo legível só por este usuário; outros "
                                "usuários deste computador podem lê-lo.\n");
    if (chaveDoAmbiente) return texto + doAmbiente;
    if (!chavesEm(configuracoesLidas()).anteriores.isEmpty())
        texto += QStringLiteral("As chaves que esta instalação teve antes continuam guardadas nele (senha_banco_anterior): "
                                "abrem as cópias e os backups feitos com elas.\n");
    return texto + QStringLiteral("O banco e os backups só abrem em outro computador com essa chave: guarde uma cópia "
                                  "desse arquivo de configurações junto com os backups.\n");
}

QString Configuracao::avisoDaChaveDistribuidaTirada()
{
    return QStringLiteral("A linha senha_banco das configurações do programa guardava a chave com que o programa é "
                          "distribuído, a mesma em todas as instalações, que não guarda escola nenhuma: no lugar "
                          "dela está agora a chave do banco de dados desta escola.");
}

bool Configuracao::segredosAAvisar() { return temNoArquivo(chaveAviso); }

void Configuracao::avisouSegredos()
{
    if (segredosAAvisar()) grava(Mudancas{{QString::fromLatin1(chaveAviso), std::nullopt}});
}

void Configuracao::limpaSobras()
{
    // This program's own copies not yet in place (of the settings and of its files of the keys), and the
    // lock earlier versions took (it holds no secret). Copies those versions left under a name of six
    // random letters cannot be told from a copy the user made, and stay.
    QStringList sobras{arquivo() + QStringLiteral(".novo"), arquivo() + QStringLiteral(".lock")};
    QStringList pastas{pastaConfiguracao()};
    for (const QString &f : arquivosDasChaves()) {
        sobras << f + QStringLiteral(".novo");
        pastas << QFileInfo(f).absolutePath();
    }
    pastas.removeDuplicates();
    for (const QString &pasta : std::as_const(pastas)) {
        if (!QFileInfo(pasta).isDir()) continue;
        const TravaDaPasta trava(pasta);
        bool removeu = false;
        for (const QString &f : std::as_const(sobras)) {
            struct stat st {};
            const QByteArray c = codificado(f);
            if (QFileInfo(f).absolutePath() == pasta && ::lstat(c.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_uid == ::geteuid())
                removeu |= ::unlink(c.constData()) == 0;
        }
        if (removeu) sincronizaNoDisco(pasta);
    }
}

QString Configuracao::senhaMestre()
{
    // Only a school under the key the program ships with (one installed before keys of their own) takes
    // the built-in master password: a school with a key of its own, whoever gives the key, does not.
    const QString padrao = senhaBanco() == senhaBancoOriginal() ? QStringLiteral("TOLVEK58143629") : QString();
    return le(chaveMestre, "KORVANDILE_MASTER_PASSWORD", padrao);
}

bool Configuracao::temSenhaMestre() { return temNoArquivo(chaveMestre); }

bool Configuracao::criaSenhaMestre()
{
    erroDaUltimaGravacao.clear();
    if (const QString e = erroDeLeitura(); !e.isEmpty()) {
        erroDaUltimaGravacao = e;
        return false;
    }
    if (temSenhaMestre()) return true;
    return grava(Mudancas{{QString::fromLatin1(chaveMestre), sorteiaSenhaMestre()},
                          {QString::fromLatin1(chaveAviso), QStringLiteral("1")}});
}

QString Configuracao::codigoPrimeiroAcesso()
{
    return le("seguranca/codigo_primeiro_acesso", "KORVANDILE_FIRST_ACCESS_CODE", QStringLiteral("8047"));
}

QString Configuracao::razaoSocial() { return le("escola/razao_social", nullptr, {}); }
QString Configuracao::nomeFantasia() { return le("escola/nome_fantasia", nullptr, {}); }
QString Configuracao::cnpj() { return le("escola/cnpj", nullptr, {}); }
QString Configuracao::inscEstadual() { return le("escola/insc_estadual", nullptr, {}); }
void Configuracao::defineRazaoSocial(const QString &v) { grava("escola/razao_social", v); }
void Configuracao::defineNomeFantasia(const QString &v) { grava("escola/nome_fantasia", v); }
void Configuracao::defineCnpj(const QString &v) { grava("escola/cnpj", v); }
void Configuracao::defineInscEstadual(const QString &v) { grava("escola/insc_estadual", v); }
QString Configuracao::identificacaoBanco() { return le("escola/identificacao_banco", nullptr, {}); }
void Configuracao::defineIdentificacaoBanco(const QString &v) { grava("escola/identificacao_banco", v); }
QString Configuracao::planilhaDoNavegador() { return le("planilhas/navegador", nullptr, {}).trimmed(); }

} // namespace ui
