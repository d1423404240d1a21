// Files from outside made to hurt, written by the tests themselves: a named pipe where a file is
// expected, pictures whose text inflates far past their pixels, pictures cut short, database files
// whose pages still decrypt with the key but say what the program never writes. And two guards:
// a call that would wait for good ends the test process instead of stalling the run, and the memory
// a step takes is measured in a process of its own.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <utility>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace hostis {

inline bool criaFifo(const QString &caminho) { return ::mkfifo(QFile::encodeName(caminho).constData(), 0600) == 0; }

// While it lives, a call that never returns (the open of a pipe nobody writes to) ends the test
// process with SIGALRM after `segundos`, so that the run reports the test instead of stalling.
class SemEsperaSemFim {
public:
    explicit SemEsperaSemFim(unsigned segundos = 60) { ::alarm(segundos); }
    ~SemEsperaSemFim() { ::alarm(0); }
    SemEsperaSemFim(const SemEsperaSemFim &) = delete;
    SemEsperaSemFim &operator=(const SemEsperaSemFim &) = delete;
};

// A named pipe called `nome` in a folder of its own, for as long as it lives; meanwhile a call that
// would wait on it ends the test process instead (SemEsperaSemFim).
class Cano {
public:
    explicit Cano(const QString &nome) : caminho_(pasta_.filePath(nome)), criado_(criaFifo(caminho_)) {}
    const QString &caminho() const { return caminho_; }
    bool criado() const { return criado_; }

private:
    QTemporaryDir pasta_;
    QString caminho_;
    bool criado_;
    SemEsperaSemFim guarda_;
};

// What `passo` did when run in a child process of its own (so that nothing the test did before
// counts): its answer, and how much the peak memory of the process grew meanwhile, in KB (-1 when the
// child died). The step reports through its answer only: a gtest check inside it would not reach
// the test. The child is a copy of the calling thread alone, with every lock as it stood: no other
// thread may be at work then in what the step uses (a refresh of the statistics in the engine),
// or the child waits for a lock nobody will let go.
struct Medida {
    bool certo = false;
    long kb = -1;
};

inline Medida medeMemoria(const std::function<bool()> &passo)
{
    auto pico = [] {
        struct rusage r {};
        ::getrusage(RUSAGE_SELF, &r);
        return long(r.ru_maxrss);
    };
    // Memory the tests before freed is still held by the allocator, and resident: a step that took it
    // would not grow the process. The child hands it back first, and its peak starts from there.
    auto limpaOPico = [] {
        ::malloc_trim(0);
        if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
    };
    int canal[2];
    if (::pipe(canal) != 0) return {};
    // Qt scales and converts large pictures on the threads of its pool, which a child does not
    // inherit: with them still about, it would wait for them for good. Let them go first.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(canal[0]);
        limpaOPico();
        const long antes = pico();
        Medida m;
        try {
            m.certo = passo();
        } catch (...) {
        }
        m.kb = pico() - antes;
        [[maybe_unused]] const auto escrito = ::write(canal[1], &m, sizeof m);
        ::_exit(0);
    }
    ::close(canal[1]);
    Medida m;
    if (filho < 0 || ::read(canal[0], &m, sizeof m) != sizeof m) m = {};
    ::close(canal[0]);
    if (filho > 0) ::waitpid(filho, nullptr, 0);
    return m;
}

inline quint32 crc32(const QByteArray &dados)
{
    return quint32(
        ::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(dados.constData()), uInt(dados.size())));
}

inline QByteArray grandeEndian32(quint32 v)
{
    QByteArray r(4, '\0');
    qToBigEndian(v, r.data());
    return r;
}

// One PNG chunk of type `tipo` (four letters) holding `dados`.
inline QByteArray pedacoPng(const char *tipo, const QByteArray &dados)
{
    const QByteArray corpo = QByteArray(tipo, 4) + dados;
    return grandeEndian32(quint32(dados.size())) + corpo + grandeEndian32(crc32(corpo));
}

// A part of a zlib stream: `dados` repeated `vezes` times.
struct Parte {
    QByteArray dados;
    qint64 vezes = 1;
};

// The zlib stream of `partes` one after another. Each part is compressed once, to blocks that a full
// flush leaves whole by themselves, and their bytes repeated: a stream that inflates to GB is made
// at once.
inline QByteArray zlibDe(const QList<Parte> &partes)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const auto comprime = [&z](const QByteArray &dados, int flush) {
        QByteArray saida;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
        z.avail_in = uInt(dados.size());
        do {
            char bloco[64 * 1024];
            z.next_out = reinterpret_cast<Bytef *>(bloco);
            z.avail_out = sizeof bloco;
            deflate(&z, flush);
            saida.append(bloco, qsizetype(sizeof bloco - z.avail_out));
        } while (z.avail_out == 0);
        return saida;
    };
    QByteArray r("\x78\xDA", 2);
    uLong soma = adler32(0, nullptr, 0);
    for (const Parte &p : partes) {
        const QByteArray blocos = comprime(p.dados, Z_FULL_FLUSH);
        const uLong somaDaParte =
            adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(p.dados.constData()), uInt(p.dados.size()));
        r.reserve(r.size() + blocos.size() * p.vezes);
        for (qint64 i = 0; i < p.vezes; ++i) {
            r += blocos;
            soma = adler32_combine(soma, somaDaParte, z_off_t(p.dados.size()));
        }
    }
    r += comprime({}, Z_FINISH);
    deflateEnd(&z);
    return r + grandeEndian32(quint32(soma));
}

// The zlib stream of `dados` in one block of deflate's fixed codes, every byte a literal, as the
// simplest encoders write it: bytes from 144 up take nine bits, so noise comes out longer than it
// went in.
inline QByteArray zlibDeCodigosFixos(const QByteArray &dados)
{
    QByteArray r("\x78\x01", 2);
    quint64 bits = 0;
    int quantos = 0;
    const auto poe = [&](quint32 valor, int n) {   // deflate's fields, first bit first
        bits |= quint64(valor) << quantos;
        for (quantos += n; quantos >= 8; quantos -= 8, bits >>= 8) r += char(bits & 0xFF);
    };
    const auto codigo = [&](quint32 valor, int n) {   // a code, its highest bit first
        for (int i = n - 1; i >= 0; --i) poe((valor >> i) & 1, 1);
    };
    poe(1, 1);   // the last block
    poe(1, 2);   // of fixed codes
    for (const char c : dados) {
        const quint8 b = quint8(c);
        b < 144 ? codigo(0x30 + b, 8) : codigo(0x190 + b - 144, 9);
    }
    codigo(0, 7);   // the block's end
    if (quantos > 0) poe(0, 8 - quantos);
    const uLong soma =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(dados.constData()), uInt(dados.size()));
    return r + grandeEndian32(quint32(soma));
}

// A PNG of `largura` x `altura` pixels of colour type `cor` (0 grey, 2 RGB, 4 grey and transparency,
// 6 RGB and transparency) and `bits` a channel, whose image data is `fluxo` (see zlibDe).
inline QByteArray pngDe(quint32 largura, quint32 altura, int bits, int cor, const QByteArray &fluxo,
                        bool entrelacada = false)
{
    QByteArray ihdr = grandeEndian32(largura) + grandeEndian32(altura);
    ihdr += char(bits);
    ihdr += char(cor);
    ihdr += QByteArray(2, '\0');
    ihdr += char(entrelacada ? 1 : 0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pedacoPng("IHDR", ihdr) + pedacoPng("IDAT", fluxo) +
           pedacoPng("IEND", {});
}

// A `lado` x `lado` PNG of one grey whose compressed image data goes on past its rows with `mb` MB
// of zeros, each compressed to about 1 KB: its decoder inflates them all.
inline QByteArray pngComZerosAlemDasLinhas(int lado, qint64 mb)
{
    const QByteArray linha = '\0' + QByteArray(lado, char(200));
    return pngDe(quint32(lado), quint32(lado), 8, 0, zlibDe({{linha, lado}, {QByteArray(1 << 20, '\0'), mb}}));
}

// A grey PNG of `largura` x `altura` pixels of `bits` 8 or 16, black on the first half of its longer
// side and white on the other: a few KB for millions of pixels.
inline QByteArray pngMeioAMeio(qint64 largura, qint64 altura, int bits = 8)
{
    const int bytes = bits / 8;
    const auto linha = [&](qint64 pretos) {
        return '\0' + QByteArray(pretos * bytes, '\0') + QByteArray((largura - pretos) * bytes, '\xFF');
    };
    QList<Parte> partes;
    if (largura >= altura) {
        partes = {{linha(largura / 2), altura}};
    } else {   // rows a thousand at a time, or each would be a block of its own
        for (const auto &[pretos, linhas] : {std::pair(largura, altura / 2), std::pair(qint64(0), altura - altura / 2)})
            partes << Parte{linha(pretos).repeated(1000), linhas / 1000} << Parte{linha(pretos), linhas % 1000};
    }
    return pngDe(quint32(largura), quint32(altura), bits, 0, zlibDe(partes));
}

// The rows of `cinza` (one grey byte a pixel, each row after its filter byte 0) in the seven passes of
// an interlaced PNG.
inline QByteArray linhasEntrelacadas(const QImage &cinza)
{
    static const int passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                     {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};   // x, step, y, step
    QByteArray r;
    for (const auto &p : passes)
        for (int y = p[2]; y < cinza.height(); y += p[3]) {
            QByteArray linha;
            for (int x = p[0]; x < cinza.width(); x += p[1]) linha += char(qGray(cinza.pixel(x, y)));
            if (!linha.isEmpty()) r += '\0' + linha;
        }
    return r;
}

// The bytes of `imagem` written as `formato` ("PNG", "JPG", "BMP").
inline QByteArray bytesDe(const QImage &imagem, const char *formato, int qualidade = -1)
{
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, formato, qualidade);
    return b;
}

// The bytes of `imagem` as a progressive JPEG (sent in several scans) of `qualidade`.
inline QByteArray jpegProgressivo(const QImage &imagem, int qualidade = -1)
{
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, "jpeg");
    w.setQuality(qualidade);
    w.setProgressiveScanWrite(true);
    w.write(imagem);
    return b;
}

// A picture of `lado` x `lado` pixels of noise: its compressed data is as long as a photo's.
inline QImage ruido(int lado)
{
    QImage r(lado, lado, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < lado; ++y)
        for (int i = 0; i < lado; ++i) r.setPixel(i, y, (x = x * 1103515245u + 12345u) >> 8);
    return r;
}

// A 64 x 64 PNG carrying `textos` text chunks of 1 MiB each once inflated, compressed ones (zTXt
// and iTXt in turn) with a short plain one (tEXt) every tenth: about 1 KB of file per MiB of text.
inline QByteArray pngComTextos(int textos)
{
    QImage pixels(64, 64, QImage::Format_RGB32);
    pixels.fill(qRgb(200, 120, 40));
    const QByteArray png = bytesDe(pixels, "PNG");
    const QByteArray comprimido = qCompress(QByteArray(1 << 20, 'A'), 9).mid(4);   // zlib stream, no length
    QByteArray texto;
    for (int i = 0; i < textos; ++i) {
        const QByteArray chave = "Comment" + QByteArray::number(i);
        if (i % 10 == 9)
            texto += pedacoPng("tEXt", chave + '\0' + QByteArray(1000, 'B'));
        else if (i % 2)
            texto += pedacoPng("iTXt", chave + QByteArray("\0\1\0\0\0", 5) + comprimido);
        else
            texto += pedacoPng("zTXt", chave + QByteArray("\0\0", 2) + comprimido);
    }
    return png.left(33) + texto + png.mid(33);   // right after the 8-byte signature and IHDR
}

// One JPEG segment: the marker 0xFF `marcador`, its length and `dados`.
inline QByteArray segmentoJpeg(int marcador, const QByteArray &dados)
{
    QByteArray s("\xFF", 1);
    s += char(marcador);
    QByteArray comprimento(2, '\0');
    qToBigEndian(quint16(dados.size() + 2), comprimento.data());
    return s + comprimento + dados;
}

// `jpeg` with `quantos` comments of `tamanho` bytes each and an EXIF block, right after its start.
inline QByteArray jpegComComentarios(const QByteArray &jpeg, int quantos, int tamanho)
{
    QByteArray extra = segmentoJpeg(0xE1, QByteArray("Exif\0\0", 6) + QByteArray(2000, 'E'));
    for (int i = 0; i < quantos; ++i) extra += segmentoJpeg(0xFE, QByteArray(tamanho, char('a' + i % 26)));
    return jpeg.left(2) + extra + jpeg.mid(2);
}

// `jpeg` with `quantos` segments of `marcador` (0xE0: JFIF's, which the decoder is given) of
// `tamanho` bytes of text each, right after its start.
inline QByteArray jpegComSegmentos(const QByteArray &jpeg, int marcador, int quantos, int tamanho)
{
    QByteArray extra;
    for (int i = 0; i < quantos; ++i) extra += segmentoJpeg(marcador, QByteArray(tamanho, char('a' + i % 26)));
    return jpeg.left(2) + extra + jpeg.mid(2);
}

// `jpeg` with the EXIF block a camera writes, saying the picture was taken held at `orientacao`
// (1 to 8), its numbers in Intel's byte order or Motorola's; a few other tags around it.
inline QByteArray jpegComOrientacao(const QByteArray &jpeg, int orientacao, bool intel = true)
{
    auto n16 = [intel](quint16 v) {
        QByteArray r(2, '\0');
        intel ? qToLittleEndian(v, r.data()) : qToBigEndian(v, r.data());
        return r;
    };
    auto n32 = [intel](quint32 v) {
        QByteArray r(4, '\0');
        intel ? qToLittleEndian(v, r.data()) : qToBigEndian(v, r.data());
        return r;
    };
    auto entrada = [&](quint16 tag, quint16 tipo, quint32 quantos, const QByteArray &valor) {
        return n16(tag) + n16(tipo) + n32(quantos) + valor.leftJustified(4, '\0');
    };
    QByteArray tiff = QByteArray(intel ? "II" : "MM") + n16(42) + n32(8);
    tiff += n16(3);
    tiff += entrada(0x010F, 2, 4, "Foo");                      // the maker
    tiff += entrada(0x0112, 3, 1, n16(quint16(orientacao)));   // the orientation
    tiff += entrada(0x011A, 5, 1, n32(0));                     // a resolution, elsewhere
    tiff += n32(0);
    return jpeg.left(2) + segmentoJpeg(0xE1, QByteArray("Exif\0\0", 6) + tiff) + jpeg.mid(2);
}

// `jpeg` whose frame claims `tamanho` pixels, its data left as it was: a picture far shorter than
// the size it says.
inline QByteArray jpegQueDiz(QByteArray jpeg, QSize tamanho)
{
    for (const char *sof : {"\xFF\xC0", "\xFF\xC2"}) {
        const qsizetype p = jpeg.indexOf(QByteArray(sof, 2));
        if (p < 0) continue;
        qToBigEndian(quint16(tamanho.height()), jpeg.data() + p + 5);
        qToBigEndian(quint16(tamanho.width()), jpeg.data() + p + 7);
    }
    return jpeg;
}

// `png` whose header claims `tamanho` pixels (its checksum right), its image data left as it was.
inline QByteArray pngQueDiz(const QByteArray &png, QSize tamanho)
{
    QByteArray ihdr = png.mid(16, 13);
    qToBigEndian(quint32(tamanho.width()), ihdr.data());
    qToBigEndian(quint32(tamanho.height()), ihdr.data() + 4);
    return png.left(8) + pedacoPng("IHDR", ihdr) + png.mid(33);
}

// A progressive `jpeg` (as Qt writes it) whose first scan is sent `vezes` more times: a decoder runs
// through the whole picture once for each.
inline QByteArray jpegComVarredurasRepetidas(const QByteArray &jpeg, int vezes)
{
    const qsizetype inicio = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    if (inicio < 0) return jpeg;
    qsizetype fim = inicio + 2 + qFromBigEndian<quint16>(jpeg.constData() + inicio + 2);
    while (fim + 1 < jpeg.size() && !(quint8(jpeg[fim]) == 0xFF && quint8(jpeg[fim + 1]) != 0 &&
                                      (quint8(jpeg[fim + 1]) < 0xD0 || quint8(jpeg[fim + 1]) > 0xD7)))
        ++fim;
    return jpeg.left(fim) + jpeg.mid(inicio, fim - inicio).repeated(vezes) + jpeg.mid(fim);
}

// How many scans a JPEG holds.
inline int varredurasDe(const QByteArray &jpeg) { return int(jpeg.count(QByteArray("\xFF\xDA", 2))); }

// A BMP of `largura` x `altura` pixels of 256 greys, its rows coded in runs (RLE8) as `codigos` give;
// with `bits` 4, of 16 greys coded in runs of four bits (RLE4).
inline QByteArray bmpRle8(qint32 largura, qint32 altura, const QByteArray &codigos, int bits = 8)
{
    const int cores = 1 << bits;
    QByteArray b(54 + 4 * cores, '\0');
    auto poe32 = [&](int pos, quint32 v) { qToLittleEndian(v, b.data() + pos); };
    b[0] = 'B';
    b[1] = 'M';
    poe32(2, quint32(b.size() + codigos.size()));
    poe32(10, quint32(b.size()));
    poe32(14, 40);
    poe32(18, quint32(largura));
    poe32(22, quint32(altura));
    qToLittleEndian(quint16(1), b.data() + 26);
    qToLittleEndian(quint16(bits), b.data() + 28);
    poe32(30, bits == 8 ? 1 : 2);   // RLE8, RLE4
    poe32(46, quint32(cores));
    for (int i = 0; i < cores; ++i) poe32(54 + 4 * i, quint32(i * (255 / (cores - 1)) * 0x010101));
    return b + codigos;
}

// The runs of an RLE8 picture that write `largura` pixels of `cor`.
inline QByteArray corridas(qint64 largura, quint8 cor)
{
    QByteArray r;
    for (; largura > 0; largura -= 255) r += QByteArray(1, char(qMin<qint64>(255, largura))) + char(cor);
    return r;
}

// An RLE8 BMP of `largura` x `altura` pixels, each row black on its left half and white on its right,
// in runs of 255.
inline QByteArray bmpRleMeioAMeio(qint32 largura, qint32 altura)
{
    const QByteArray linha = corridas(largura / 2, 0) + corridas(largura - largura / 2, 255);
    return bmpRle8(largura, altura,
                   (linha + QByteArray(2, '\0')).repeated(altura - 1) + linha + QByteArray("\x00\x01", 2));
}

// A 24-bit BMP of `largura` x `altura` pixels of `cor` whose pixels begin `antes` bytes of text past
// its headers.
inline QByteArray bmpComTextoAntes(int largura, int altura, QRgb cor, qint64 antes)
{
    QImage pixels(largura, altura, QImage::Format_RGB32);
    pixels.fill(cor);
    const QByteArray bmp = bytesDe(pixels, "BMP");
    QByteArray r = bmp.left(54) + QByteArray(antes, 'T') + bmp.mid(54);
    qToLittleEndian(quint32(r.size()), r.data() + 2);
    qToLittleEndian(quint32(54 + antes), r.data() + 10);
    return r;
}

// The keys of a database file whose first 16 bytes are `sal`, encrypted under `chave` as the cipher's
// third version writes it with its defaults (1,024-byte pages, PBKDF2-HMAC-SHA1 over 64,000 rounds
// from the file's first 16 bytes, AES-256-CBC, then a 16-byte vector and an HMAC-SHA1 at the end of
// each page): the page's key, and the key of its check.
struct ChavesDaCifra {
    QByteArray pagina, verificacao;
};
inline ChavesDaCifra chavesDaCifra(const QByteArray &chave, const QByteArray &sal)
{
    ChavesDaCifra c{QByteArray(32, '\0'), QByteArray(32, '\0')};
    QByteArray salVerificacao = sal;
    for (char &b : salVerificacao) b = char(b ^ 0x3a);
    PKCS5_PBKDF2_HMAC(chave.constData(), int(chave.size()), reinterpret_cast<const unsigned char *>(sal.constData()),
                      int(sal.size()), 64000, EVP_sha1(), 32, reinterpret_cast<unsigned char *>(c.pagina.data()));
    PKCS5_PBKDF2_HMAC(c.pagina.constData(), 32, reinterpret_cast<const unsigned char *>(salVerificacao.constData()),
                      int(salVerificacao.size()), 2, EVP_sha1(), 32,
                      reinterpret_cast<unsigned char *>(c.verificacao.data()));
    return c;
}

// Page `n` as it lies on the disk (`bruta`, 1,024 bytes), decrypted with `c` and given to `muda`
// (the first page with the engine's header at its start, in place of the salt), then encrypted
// again in its place with a check that holds, so that the key still decrypts it. False when its
// check does not hold.
inline bool recifra(QByteArray &bruta, quint32 n, const ChavesDaCifra &c, const std::function<void(QByteArray &)> &muda)
{
    constexpr int tamanho = 1024, cifrado = tamanho - 48, vetor = 16, verificacao = 20;
    if (bruta.size() != tamanho) return false;
    auto u8 = [](const QByteArray &b, int em = 0) {
        return reinterpret_cast<const unsigned char *>(b.constData()) + em;
    };
    const int de = n == 1 ? 16 : 0;
    auto verifica = [&](const QByteArray &pagina) {
        QByteArray b = pagina.mid(de, cifrado + vetor - de);
        b.resize(b.size() + 4);
        qToLittleEndian(n, b.data() + b.size() - 4);
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int tam = 0;
        HMAC(EVP_sha1(), c.verificacao.constData(), 32, u8(b), size_t(b.size()), mac, &tam);
        return QByteArray(reinterpret_cast<const char *>(mac), verificacao);
    };
    if (verifica(bruta) != bruta.mid(cifrado + vetor, verificacao)) return false;
    auto cifra = [&](bool decifrando, const QByteArray &entrada) {
        QByteArray saida(entrada.size() + 16, '\0');
        int feito = 0, fim = 0;
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, u8(c.pagina), u8(bruta, cifrado), decifrando ? 0 : 1);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(saida.data()), &feito, u8(entrada),
                         int(entrada.size()));
        EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char *>(saida.data()) + feito, &fim);
        EVP_CIPHER_CTX_free(ctx);
        return saida.left(feito + fim);
    };
    QByteArray pagina =
        (n == 1 ? QByteArray("SQLite format 3\0", 16) : QByteArray()) + cifra(true, bruta.mid(de, cifrado - de));
    muda(pagina);
    bruta.replace(de, cifrado - de, cifra(false, pagina.mid(de, cifrado - de)));
    bruta.replace(cifrado + vetor, verificacao, verifica(bruta));
    return true;
}

// Rewrites the pages `paginas` (the first is 1) of the database file `arquivo`, encrypted under
// `chave`, each through recifra: `muda` is given each page's number and the page decrypted. False
// when a page is not there or the key does not decrypt it.
inline bool reescrevePaginas(const QString &arquivo, const QByteArray &chave, const QList<quint32> &paginas,
                             const std::function<void(quint32 n, QByteArray &pagina)> &muda)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadWrite)) return false;
    const QByteArray sal = f.read(16);
    if (sal.size() != 16) return false;
    const ChavesDaCifra c = chavesDaCifra(chave, sal);
    for (const quint32 n : paginas) {
        if (!f.seek(qint64(n - 1) * 1024)) return false;
        QByteArray bruta = f.read(1024);
        if (!recifra(bruta, n, c, [&](QByteArray &pagina) { muda(n, pagina); })) return false;
        if (!f.seek(qint64(n - 1) * 1024) || f.write(bruta) != bruta.size()) return false;
    }
    return true;
}

// The same for page `n` alone.
inline bool reescrevePagina(const QString &arquivo, const QByteArray &chave, quint32 n,
                            const std::function<void(QByteArray &pagina)> &muda)
{
    return reescrevePaginas(arquivo, chave, {n}, [&](quint32, QByteArray &pagina) { muda(pagina); });
}

// Page `n` of the database file `arquivo` decrypted with `chave` (the first with the engine's header
// at its start); empty when it is not there or the key does not decrypt it. The file is left as it
// was.
inline QByteArray lePagina(const QString &arquivo, const QByteArray &chave, quint32 n)
{
    QByteArray lida;
    return reescrevePagina(arquivo, chave, n, [&](QByteArray &pagina) { lida = pagina; }) ? lida : QByteArray();
}

// Rewrites, through recifra, the last frame of page `n` in the log of saves beside the database file
// `arquivo` (its "-wal"), encrypted under `chave` as the file's pages are (with the file's salt), and
// makes the running checksum of that frame and of every one after it anew, so that the engine takes
// the log as it stands. False when the log holds no frame of the page, or the key does not decrypt it.
inline bool reescrevePaginaNoLog(const QString &arquivo, const QByteArray &chave, quint32 n,
                                 const std::function<void(QByteArray &pagina)> &muda)
{
    constexpr int cabecalho = 32, quadro = 24 + 1024;
    QFile banco(arquivo), log(arquivo + "-wal");
    if (!banco.open(QIODevice::ReadOnly) || !log.open(QIODevice::ReadWrite)) return false;
    QByteArray b = log.readAll();
    qsizetype ultimo = -1;
    for (qsizetype em = cabecalho; em + quadro <= b.size(); em += quadro)
        if (b.mid(em + 8, 8) == b.mid(16, 8) && qFromBigEndian<quint32>(b.constData() + em) == n) ultimo = em;
    if (ultimo < 0) return false;
    QByteArray bruta = b.mid(ultimo + 24, 1024);
    if (!recifra(bruta, n, chavesDaCifra(chave, banco.read(16)), muda)) return false;
    b.replace(ultimo + 24, 1024, bruta);
    // The checksum runs from the header through every frame, in the byte order the log's magic names.
    const bool grande = qFromBigEndian<quint32>(b.constData()) & 1;
    quint32 s1 = 0, s2 = 0;
    const auto soma = [&](qsizetype de, qsizetype ate) {
        for (qsizetype i = de; i < ate; i += 8) {
            const char *p = b.constData() + i;
            s1 += (grande ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p)) + s2;
            s2 += (grande ? qFromBigEndian<quint32>(p + 4) : qFromLittleEndian<quint32>(p + 4)) + s1;
        }
    };
    soma(0, 24);
    for (qsizetype em = cabecalho; em + quadro <= b.size() && b.mid(em + 8, 8) == b.mid(16, 8); em += quadro) {
        soma(em, em + 8);
        soma(em + 24, em + quadro);
        if (em >= ultimo) {
            qToBigEndian(s1, b.data() + em + 16);
            qToBigEndian(s2, b.data() + em + 20);
        }
    }
    return log.seek(0) && log.write(b) == b.size();
}

// `n` as the engine's header and pages keep numbers: four bytes, the highest first, at `em` in `b`.
inline void poe32(QByteArray &b, int em, quint32 n) { qToBigEndian(n, b.data() + em); }

inline bool grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

}   // namespace hostis
