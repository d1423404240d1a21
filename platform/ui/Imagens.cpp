#include "platform/ui/Imagens.h"

#include "platform/ui/Arquivos.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <zlib.h>

namespace ui {

namespace {

// A file read through a window of its bytes: the walks below look at headers here and there and
// run over a JPEG's compressed data, never holding more than one window.
class Janela {
public:
    explicit Janela(QIODevice &f) : f_(f), tamanho_(f.size()) {}

    qint64 tamanho() const { return tamanho_; }

    // The byte at `p`; -1 past the end or when the read fails.
    int byte(qint64 p)
    {
        if (!carrega(p)) return -1;
        return quint8(dados_.at(p - inicio_));
    }

    // `n` bytes at `p` into `d`; false when the file ends first.
    bool bytes(qint64 p, uchar *d, int n)
    {
        for (int i = 0; i < n; ++i) {
            const int b = byte(p + i);
            if (b < 0) return false;
            d[i] = uchar(b);
        }
        return true;
    }

    // `n` bytes at `p` into `d`, a window at a time; false when the file ends first.
    bool copia(qint64 p, char *d, qint64 n)
    {
        for (QByteArrayView v; n > 0; p += v.size(), d += v.size(), n -= v.size()) {
            v = trecho(p, n);
            if (v.isEmpty()) return false;
            std::memcpy(d, v.data(), size_t(v.size()));
        }
        return true;
    }

    // The bytes from `p` on that the window holds, at most `n`; empty past the end.
    QByteArrayView trecho(qint64 p, qint64 n)
    {
        if (n <= 0 || !carrega(p)) return {};
        const qint64 dentro = p - inicio_;
        return QByteArrayView(dados_.constData() + dentro, qMin(n, dados_.size() - dentro));
    }

    // Where the next 0xFF byte lies from `p` on; -1 when the file ends first.
    qint64 proximoFF(qint64 p)
    {
        for (QByteArrayView v; !(v = trecho(p, tamanho_ - p)).isEmpty(); p += v.size())
            if (const void *achado = std::memchr(v.data(), 0xFF, size_t(v.size())))
                return p + (static_cast<const char *>(achado) - v.data());
        return -1;
    }

private:
    bool carrega(qint64 p)
    {
        if (p < 0 || p >= tamanho_) return false;
        if (p >= inicio_ && p < inicio_ + dados_.size()) return true;
        if (!f_.seek(p)) return false;
        dados_ = f_.read(64 * 1024);
        inicio_ = p;
        return !dados_.isEmpty();
    }

    QIODevice &f_;
    qint64 tamanho_;
    qint64 inicio_ = 0;
    QByteArray dados_;
};

using Estado = ArquivoDeImagem::Estado;
using Trechos = QList<QPair<qint64, qint64>>;

// What a walk found out besides the state.
class LinhasDoPng;
struct Exame {
    QSize tamanho;
    Trechos trechos;
    int orientacao = 1;
    bool reduzLendo = false;
    // A PNG's rows and its image data, which the walk weighs and leaves to be inflated.
    std::shared_ptr<LinhasDoPng> linhasPng;
    QByteArray dadosPng;
};

// A part of the file that makes the picture, joined to the one before when they touch. A file cut
// into more parts than any picture has is no picture (a chunk of text between every two of its
// pixels' chunks).
bool guarda(Trechos &t, qint64 de, qint64 tamanho)
{
    if (tamanho <= 0) return true;
    if (!t.isEmpty() && t.last().first + t.last().second == de) {
        t.last().second += tamanho;
        return true;
    }
    t.append({de, tamanho});
    return t.size() <= 4096;
}

QSize tamanhoValido(qint64 largura, qint64 altura)
{
    if (largura <= 0 || altura <= 0 || largura > std::numeric_limits<int>::max() ||
        altura > std::numeric_limits<int>::max())
        return {};
    return QSize(int(largura), int(altura));
}

bool grandeDemais(const QSize &s) { return qint64(s.width()) * s.height() > pixelsMaximos; }

// The rows of a PNG: how many (over the seven passes of an interlaced picture), and the bytes they
// inflate to, for each a byte naming its filter and its pixels' bytes.
struct LinhasPng {
    qint64 linhas = 0, bytes = 0;
};

LinhasPng linhasPng(qint64 largura, qint64 altura, int bitsPorPixel, bool entrelacada)
{
    LinhasPng l;
    const auto passe = [&](qint64 x0, qint64 dx, qint64 y0, qint64 dy) {
        const qint64 colunas = largura > x0 ? (largura - x0 + dx - 1) / dx : 0;
        const qint64 linhas = altura > y0 ? (altura - y0 + dy - 1) / dy : 0;
        if (colunas == 0) return;
        l.linhas += linhas;
        l.bytes += linhas * (1 + (colunas * bitsPorPixel + 7) / 8);
    };
    if (!entrelacada) {
        passe(0, 1, 0, 1);
    } else {
        passe(0, 8, 0, 8);
        passe(4, 8, 0, 8);
        passe(0, 4, 4, 8);
        passe(2, 4, 0, 4);
        passe(0, 2, 2, 4);
        passe(1, 2, 0, 2);
        passe(0, 1, 1, 2);
    }
    return l;
}

// What may follow the last row in a PNG's compressed stream: the end of its last block, an empty
// block or two that a flush leaves, its checksum.
constexpr qint64 fimDoFluxo = 64;

// A PNG's image data, inflated as the walk meets it up to its last row. The decoder inflates the
// stream to its end, and deflate packs zeros about 1,000 to 1: a few MB of them past the rows would
// take minutes that show nothing. Data past the rows is only counted. The data is also weighed
// before it is inflated against the most its rows may take: their bytes as they are in deflate's
// stored blocks (of up to 65,535 bytes, and five more each), with a ninth bit a byte for an encoder
// that codes by deflate's fixed codes alone and a block of its own for every row for one that
// flushes each; so empty blocks, which inflate to nothing, cost no more than the rows.
class LinhasDoPng {
public:
    explicit LinhasDoPng(LinhasPng l)
            : esperados_(l.bytes), maximo_(l.bytes + l.bytes / 8 + 5 * (l.bytes / 65535 + l.linhas + 1) + fimDoFluxo)
    {
        // The stream's checksum is left to the decoder: the walk only weighs the rows.
        erro_ = inflateInit(&z_) != Z_OK || inflateValidate(&z_, 0) != Z_OK;
    }
    ~LinhasDoPng() { inflateEnd(&z_); }
    LinhasDoPng(const LinhasDoPng &) = delete;
    LinhasDoPng &operator=(const LinhasDoPng &) = delete;

    // Whether `n` more bytes of image data stay within what the rows may take.
    bool cabe(qint64 n)
    {
        dados_ += n;
        erro_ = erro_ || dados_ > maximo_;
        return !erro_;
    }

    // The whole image data `v` (no more than a file holds), inflated up to the last row and counted
    // past it.
    void passa(QByteArrayView v)
    {
        if (erro_ || v.isEmpty()) return;
        z_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(v.data()));
        z_.avail_in = uInt(v.size());
        while (z_.avail_in > 0 && !fim_ && !erro_) {
            const qint64 faltam = esperados_ - inflados_;
            fim_ = faltam == 0;
            if (fim_) break;
            z_.next_out = saida_;
            z_.avail_out = uInt(qMin<qint64>(sizeof saida_, faltam));
            const uInt antes = z_.avail_out;
            const int r = inflate(&z_, Z_NO_FLUSH);
            inflados_ += antes - z_.avail_out;
            fim_ = r == Z_STREAM_END;
            erro_ = r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR;
        }
        alem_ += z_.avail_in;
    }

    // The bytes the rows inflate to.
    qint64 esperados() const { return esperados_; }

    // Damaged (more data than the rows take, or a stream that does not inflate), cut short, or whole.
    Estado estado() const
    {
        if (erro_ || alem_ > fimDoFluxo) return ArquivoDeImagem::Ilegivel;
        return inflados_ < esperados_ ? ArquivoDeImagem::Incompleto : ArquivoDeImagem::Legivel;
    }

private:
    z_stream z_{};
    const qint64 esperados_, maximo_;
    qint64 dados_ = 0, inflados_ = 0, alem_ = 0;
    bool fim_ = false, erro_ = false;
    Bytef saida_[64 * 1024];
};

// The bits a pixel of a PNG of colour type `cor` and `profundidade` bits a channel takes once
// decoded, in the decoder's own format: grey and palettes of up to eight bits take a byte (one bit, a
// bit), grey of 16 two bytes, but eight with a transparent shade; colour, or grey with transparency,
// four bytes at eight bits a channel and eight at 16.
int bitsDecodificados(int cor, int profundidade, bool transparencia)
{
    if (cor == 0 || cor == 3) {
        if (profundidade == 16) return transparencia ? 64 : 16;
        return profundidade == 1 ? 1 : 8;
    }
    return profundidade == 16 ? 64 : 32;
}

// PNG: chunks of a length, a type, the data and a checksum, from IHDR to IEND. The critical chunks
// (a capital first letter: header, palette, image data, end) and the transparency are the picture;
// text (tEXt, zTXt, iTXt), colour profiles, times and every other ancillary chunk are left out.
// What the rows inflate to is weighed before, and the picture they decode to, whole, with what
// scaling it down holds (reducaoMb) after, unless it is scaled as its rows are read: the decoder
// counts a picture at four bytes a pixel, and some take more. The image data is inflated as far as
// the rows go: a stream that ends before them (a picture cut short, or one that only claims its
// size) is incomplete, one that goes on past them is no picture.
Estado png(Janela &j, Exame &e)
{
    guarda(e.trechos, 0, 8);
    std::shared_ptr<LinhasDoPng> linhas;
    int cor = 0, profundidade = 0;
    bool transparencia = false;
    for (qint64 p = 8;;) {
        uchar cabecalho[8];
        if (!j.bytes(p, cabecalho, 8)) return ArquivoDeImagem::Incompleto;
        const quint32 comprimento = qFromBigEndian<quint32>(cabecalho);
        const QByteArray tipo(reinterpret_cast<const char *>(cabecalho + 4), 4);
        if (comprimento > 0x7FFFFFFFu) return ArquivoDeImagem::Ilegivel;
        const qint64 fim = p + 12 + comprimento;
        if (fim > j.tamanho()) return ArquivoDeImagem::Incompleto;
        if (p == 8) {
            uchar ihdr[13];
            if (tipo != "IHDR" || comprimento != 13 || !j.bytes(p + 8, ihdr, 13)) return ArquivoDeImagem::Ilegivel;
            e.tamanho = tamanhoValido(qFromBigEndian<quint32>(ihdr), qFromBigEndian<quint32>(ihdr + 4));
            if (!e.tamanho.isValid()) return ArquivoDeImagem::Ilegivel;
            if (grandeDemais(e.tamanho)) return ArquivoDeImagem::GrandeDemais;
            profundidade = ihdr[8];
            cor = ihdr[9];
            const int entrelacada = ihdr[12];
            const int canais = cor == 0 || cor == 3 ? 1 : cor == 2 ? 3 : cor == 4 ? 2 : cor == 6 ? 4 : 0;
            if (canais == 0 || profundidade < 1 || profundidade > 16) return ArquivoDeImagem::Ilegivel;
            const LinhasPng l =
                linhasPng(e.tamanho.width(), e.tamanho.height(), profundidade * canais, entrelacada != 0);
            if (l.bytes > trabalhoMaximo) return ArquivoDeImagem::GrandeDemais;
            linhas = std::make_shared<LinhasDoPng>(l);
            // Rows of eight-bit colour, not interlaced, are scaled down as they are read.
            e.reduzLendo = profundidade == 8 && entrelacada == 0 && (cor == 2 || cor == 6);
        }
        if (tipo == "IDAT") {
            if (!linhas->cabe(comprimento)) return ArquivoDeImagem::Ilegivel;
            const qsizetype antes = e.dadosPng.size();
            e.dadosPng.resize(antes + comprimento);
            if (!j.copia(p + 8, e.dadosPng.data() + antes, comprimento)) return ArquivoDeImagem::Incompleto;
        }
        if ((tipo.at(0) >= 'A' && tipo.at(0) <= 'Z') || tipo == "tRNS")
            if (!guarda(e.trechos, p, fim - p)) return ArquivoDeImagem::Ilegivel;
        transparencia = transparencia || tipo == "tRNS";
        if (tipo == "IEND") {
            const qint64 decodificada = qint64(e.tamanho.width()) * e.tamanho.height() *
                                        bitsDecodificados(cor, profundidade, transparencia) / 8;
            if (!e.reduzLendo && decodificada > qint64(limiteDecodificacaoMb - reducaoMb) * 1024 * 1024)
                return ArquivoDeImagem::GrandeDemais;
            e.linhasPng = linhas;
            return ArquivoDeImagem::Legivel;
        }
        p = fim;
    }
}

bool sof(int c) { return c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC; }

// The EXIF orientation in an APP1 segment of `comprimento` bytes at `p` (from its length on); 0
// when it holds none.
int orientacaoExif(Janela &j, qint64 p, int comprimento)
{
    uchar cab[14];
    if (comprimento < 2 + 14 || !j.bytes(p + 2, cab, 14) || std::memcmp(cab, "Exif\0\0", 6) != 0) return 0;
    const qint64 tiff = p + 8, fim = p + comprimento;   // offsets count from the TIFF header
    const bool intel = cab[6] == 'I' && cab[7] == 'I';
    if (!intel && !(cab[6] == 'M' && cab[7] == 'M')) return 0;
    const auto le16 = [intel](const uchar *d) {
        return intel ? qFromLittleEndian<quint16>(d) : qFromBigEndian<quint16>(d);
    };
    const auto le32 = [intel](const uchar *d) {
        return intel ? qFromLittleEndian<quint32>(d) : qFromBigEndian<quint32>(d);
    };
    const qint64 ifd = tiff + le32(cab + 10);
    uchar n[2];
    if (ifd + 2 > fim || !j.bytes(ifd, n, 2)) return 0;
    const int entradas = le16(n);
    for (int i = 0; i < entradas && ifd + 2 + 12 * (i + 1) <= fim; ++i) {
        uchar entrada[12];
        if (!j.bytes(ifd + 2 + 12 * i, entrada, 12)) return 0;
        if (le16(entrada) != 0x0112) continue;
        const int valor = le16(entrada + 2) == 3 ? le16(entrada + 8) : 0;   // one SHORT
        return valor >= 1 && valor <= 8 ? valor : 0;
    }
    return 0;
}

// The frame of a JPEG: its components' sampling, from which the blocks of 8 x 8 samples follow.
struct Quadro {
    int componentes = 0;
    int h[4] = {}, v[4] = {};
    bool progressivo = false, aritmetico = false;

    bool le(Janela &j, qint64 p, int comprimento, int codigo, QSize tamanho)
    {
        uchar n;
        if (comprimento < 8 || !j.bytes(p + 9, &n, 1)) return false;
        componentes = n;
        if (componentes < 1 || componentes > 4 || comprimento != 8 + 3 * componentes) return false;
        for (int i = 0; i < componentes; ++i) {
            uchar c[3];
            if (!j.bytes(p + 10 + 3 * i, c, 3)) return false;
            h[i] = c[1] >> 4;
            v[i] = c[1] & 15;
            if (h[i] < 1 || h[i] > 4 || v[i] < 1 || v[i] > 4) return false;
        }
        progressivo = codigo == 0xC2 || codigo == 0xC6 || codigo == 0xCA || codigo == 0xCE;
        aritmetico = codigo >= 0xC9;
        tamanho_ = tamanho;
        return true;
    }

    // The blocks of the whole picture, each component's own (`redondo`: as the decoder holds them,
    // rounded up to its sampling).
    qint64 blocos(bool redondo) const
    {
        int hMax = 1, vMax = 1;
        for (int i = 0; i < componentes; ++i) {
            hMax = qMax(hMax, h[i]);
            vMax = qMax(vMax, v[i]);
        }
        qint64 total = 0;
        for (int i = 0; i < componentes; ++i) {
            qint64 largura = (qint64(tamanho_.width()) * h[i] + 8 * hMax - 1) / (8 * hMax);
            qint64 altura = (qint64(tamanho_.height()) * v[i] + 8 * vMax - 1) / (8 * vMax);
            if (redondo) {
                largura = (largura + h[i] - 1) / h[i] * h[i];
                altura = (altura + v[i] - 1) / v[i] * v[i];
            }
            total += largura * altura;
        }
        return total;
    }

private:
    QSize tamanho_;
};

// JPEG: markers and their segments from SOI to EOI, each scan followed by its compressed data up to
// the next marker. The comments (COM) and the application blocks (EXIF, XMP, profiles...) are left
// out, but for JFIF's (APP0) and Adobe's (APP14), which say how the colours are coded, and the
// orientation, read from the EXIF block before it goes. A file that ends before EOI was cut short:
// the decoder would fill the rest with grey. So is one whose compressed data is shorter than a bit
// for every block (the least a Huffman code can spend on one, in a picture of one colour too).
// A picture in several scans is decoded by holding every coefficient of every block (128 bytes
// each) until its last scan, and going through its data once for each: both are weighed before
// anything is decoded.
Estado jpeg(Janela &j, Exame &e)
{
    guarda(e.trechos, 0, 2);
    Quadro quadro;
    int varreduras = 0, orientacao = 0;
    qint64 dados = 0;
    for (qint64 p = 2;;) {
        p = j.proximoFF(p);   // stray bytes before a marker are passed over, as the decoder does
        if (p < 0) return ArquivoDeImagem::Incompleto;
        while (j.byte(p + 1) == 0xFF) ++p;   // fill bytes
        const int codigo = j.byte(p + 1);
        if (codigo < 0) return ArquivoDeImagem::Incompleto;
        if (codigo == 0x00) return ArquivoDeImagem::Ilegivel;
        if (codigo == 0xD9) {
            guarda(e.trechos, p, 2);
            if (varreduras == 0) return ArquivoDeImagem::Ilegivel;
            if ((quadro.progressivo || varreduras > 1) && quadro.blocos(true) * 128 + 6 * dados > trabalhoMaximo)
                return ArquivoDeImagem::GrandeDemais;
            if (!quadro.aritmetico && dados * 8 < quadro.blocos(false)) return ArquivoDeImagem::Incompleto;
            if (orientacao) e.orientacao = orientacao;
            return ArquivoDeImagem::Legivel;
        }
        if (codigo == 0xD8 || codigo == 0x01 || (codigo >= 0xD0 && codigo <= 0xD7)) {   // no segment
            if (!guarda(e.trechos, p, 2)) return ArquivoDeImagem::Ilegivel;
            p += 2;
            continue;
        }
        uchar c[2];
        if (!j.bytes(p + 2, c, 2)) return ArquivoDeImagem::Incompleto;
        const int comprimento = qFromBigEndian<quint16>(c);
        if (comprimento < 2) return ArquivoDeImagem::Ilegivel;
        const qint64 fim = p + 2 + comprimento;
        if (fim > j.tamanho()) return ArquivoDeImagem::Incompleto;
        if (sof(codigo)) {
            uchar s[5];
            // One frame a picture: the decoder refuses a second.
            if (e.tamanho.isValid() || comprimento < 7 || !j.bytes(p + 4, s, 5)) return ArquivoDeImagem::Ilegivel;
            e.tamanho = tamanhoValido(qFromBigEndian<quint16>(s + 3), qFromBigEndian<quint16>(s + 1));
            if (!e.tamanho.isValid()) return ArquivoDeImagem::Ilegivel;
            if (grandeDemais(e.tamanho)) return ArquivoDeImagem::GrandeDemais;
            if (!quadro.le(j, p, comprimento, codigo, e.tamanho)) return ArquivoDeImagem::Ilegivel;
        }
        if (codigo == 0xE1 && !orientacao) orientacao = orientacaoExif(j, p + 2, comprimento);
        const bool metadados = codigo == 0xFE || (codigo >= 0xE1 && codigo <= 0xEF && codigo != 0xEE);
        if (!metadados && !guarda(e.trechos, p, fim - p)) return ArquivoDeImagem::Ilegivel;
        p = fim;
        if (codigo != 0xDA) continue;
        if (!e.tamanho.isValid()) return ArquivoDeImagem::Ilegivel;
        if (++varreduras > varredurasMaximas) return ArquivoDeImagem::Ilegivel;
        // The compressed data: a 0xFF in it is followed by 0x00 (a stuffed byte) or a restart marker.
        qint64 q = p;
        for (;;) {
            q = j.proximoFF(q);
            if (q < 0) return ArquivoDeImagem::Incompleto;
            const int seguinte = j.byte(q + 1);
            if (seguinte < 0) return ArquivoDeImagem::Incompleto;
            if (seguinte == 0x00 || (seguinte >= 0xD0 && seguinte <= 0xD7)) {
                q += 2;
                continue;
            }
            if (seguinte == 0xFF) {   // fill before a marker
                ++q;
                continue;
            }
            break;
        }
        dados += q - p;
        if (!guarda(e.trechos, p, q - p)) return ArquivoDeImagem::Ilegivel;
        p = q;
    }
}

// The share of an RLE picture's pixels its runs must write: the decoder fills what row ends and
// jumps pass over with the first colour, so a file of a few jumps that claims a camera's size would
// cost as much as its photo and show as a black square.
constexpr qint64 parteEscrita = 64;

// BMP: the headers give the size, the bits per pixel and the coding. Rows not compressed have a
// known length: a file shorter than its rows is cut short (or only claims its size). Compressed
// rows (RLE) run up to their end-of-picture mark, which a file cut short lacks, and must reach the
// picture's last row, writing at least one pixel in parteEscrita of it with their runs and groups
// of pixels as they are: runs, row ends and jumps that stop short of it, or that pass over the
// picture instead of writing it, leave the rest of a picture that only claims its size blank.
Estado bmp(Janela &j, Exame &e)
{
    uchar c[26];
    if (!j.bytes(0, c, 18)) return ArquivoDeImagem::Ilegivel;
    const qint64 inicioPixels = qFromLittleEndian<quint32>(c + 10);
    const quint32 cabecalho = qFromLittleEndian<quint32>(c + 14);
    qint64 largura = 0, altura = 0;
    int bits = 0;
    quint32 codificacao = 0;
    if (cabecalho == 12) {   // the oldest header: sizes of 16 bits
        if (!j.bytes(18, c, 8)) return ArquivoDeImagem::Ilegivel;
        largura = qFromLittleEndian<quint16>(c);
        altura = qFromLittleEndian<quint16>(c + 2);
        bits = qFromLittleEndian<quint16>(c + 6);
    } else if (cabecalho >= 40 && cabecalho <= 124) {
        if (!j.bytes(18, c, 16)) return ArquivoDeImagem::Ilegivel;
        largura = qFromLittleEndian<qint32>(c);
        altura = qFromLittleEndian<qint32>(c + 4);   // negative: rows from the top down
        bits = qFromLittleEndian<quint16>(c + 10);
        codificacao = qFromLittleEndian<quint32>(c + 12);
        altura = altura < 0 ? -altura : altura;
    } else {
        return ArquivoDeImagem::Ilegivel;
    }
    e.tamanho = tamanhoValido(largura, altura);
    if (!e.tamanho.isValid()) return ArquivoDeImagem::Ilegivel;
    if (grandeDemais(e.tamanho)) return ArquivoDeImagem::GrandeDemais;
    if (inicioPixels < 14 + cabecalho) return ArquivoDeImagem::Ilegivel;
    if (inicioPixels >= j.tamanho()) return ArquivoDeImagem::Incompleto;
    if (codificacao == 0 || codificacao == 3 || codificacao == 6) {   // rows as they are, or by masks
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return ArquivoDeImagem::Ilegivel;
        const qint64 linha = (largura * bits + 31) / 32 * 4;
        // The last row's padding may be missing.
        const qint64 fim = inicioPixels + linha * (altura - 1) + (largura * bits + 7) / 8;
        if (j.tamanho() < fim) return ArquivoDeImagem::Incompleto;
        guarda(e.trechos, 0, qMin(j.tamanho(), inicioPixels + linha * altura));
        return ArquivoDeImagem::Legivel;
    }
    if ((codificacao == 1 && bits == 8) || (codificacao == 2 && bits == 4)) {
        qint64 x = 0, y = 0;   // where the next pixel goes, in rows from the first one coded
        qint64 escritos = 0;   // the pixels of the picture that runs and groups wrote
        const auto escreve = [&](qint64 pixels) {   // the rest of a row is cut off
            if (y < altura && x < largura) escritos += qMin(pixels, largura - x);
            x += pixels;
        };
        for (qint64 p = inicioPixels;;) {
            uchar par[2];
            if (!j.bytes(p, par, 2)) return ArquivoDeImagem::Incompleto;
            p += 2;
            if (par[0] != 0) {   // a run of one colour
                escreve(par[0]);
                continue;
            }
            if (par[1] == 0) {   // the end of a row
                x = 0;
                ++y;
                continue;
            }
            if (par[1] == 1) {   // the end of the picture
                if (y * largura + qMin(x, largura) < (altura - 1) * largura ||
                    escritos * parteEscrita < largura * altura)
                    return ArquivoDeImagem::Incompleto;
                guarda(e.trechos, 0, p);
                return ArquivoDeImagem::Legivel;
            }
            if (par[1] == 2) {   // a jump: two bytes more
                uchar salto[2];
                if (!j.bytes(p, salto, 2)) return ArquivoDeImagem::Incompleto;
                x += salto[0];
                y += salto[1];
                p += 2;
                continue;
            }
            // Pixels as they are, to an even length.
            const qint64 literais = codificacao == 1 ? par[1] : (par[1] + 1) / 2;
            escreve(par[1]);
            p += literais + (literais & 1);
        }
    }
    return ArquivoDeImagem::Ilegivel;
}

// The parts of a file that make its picture, read as one file.
class TrechosDoArquivo : public QIODevice {
public:
    // `recusado`, when set (by the look at a PNG's data that runs beside the decoder), ends every read.
    TrechosDoArquivo(QIODevice &arquivo, const Trechos &trechos, const std::atomic<bool> *recusado = nullptr)
            : arquivo_(arquivo), trechos_(trechos), recusado_(recusado)
    {
        for (const auto &t : trechos_) total_ += t.second;
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return total_; }

protected:
    qint64 readData(char *dados, qint64 maximo) override
    {
        if (recusado_ && recusado_->load()) return -1;
        if (const auto &antes = aCadaLeituraDoDecodificador()) antes();
        qint64 lidos = 0, inicio = 0;
        const qint64 onde = pos();
        for (const auto &[de, comprimento] : trechos_) {
            const qint64 fim = inicio + comprimento;
            if (lidos < maximo && onde + lidos < fim) {
                const qint64 dentro = onde + lidos - inicio;
                const qint64 n = qMin(comprimento - dentro, maximo - lidos);
                if (!arquivo_.seek(de + dentro)) return lidos > 0 ? lidos : -1;
                const qint64 r = arquivo_.read(dados + lidos, n);
                if (r <= 0) return lidos > 0 ? lidos : -1;
                lidos += r;
                if (r < n) break;
            }
            inicio = fim;
        }
        return lidos;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &arquivo_;
    Trechos trechos_;
    const std::atomic<bool> *recusado_;
    qint64 total_ = 0;
};

// The reader's allocation limit is program-wide: raised for one read only.
struct LimiteDeLeitura {
    int antes = QImageReader::allocationLimit();
    explicit LimiteDeLeitura(int mb) { QImageReader::setAllocationLimit(mb); }
    ~LimiteDeLeitura() { QImageReader::setAllocationLimit(antes); }
};

}   // namespace

// Scaling a whole picture at once first turns it into four bytes a pixel (eight with its
// transparency), which for a picture of a byte a pixel is five times what it holds. The result is
// made a band of its rows at a time; the source rows of a band are scaled across to the result's
// width a piece at a time, then down to the band's rows. So however wide the rows or many of them go
// into one row of the result (a picture a million pixels wide and 67 tall makes one row of 1024), no
// more than a piece is converted at once, and what the band holds scaled across stays about a piece
// too.
QImage reduzAosPedacos(const QImage &imagem, const QSize &alvo)
{
    const QImage::Format formato =
        imagem.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage r(alvo, formato);
    if (r.isNull()) return {};
    const qint64 largura = imagem.width(), altura = imagem.height(), larguraAlvo = alvo.width();
    // Whole rows of the source when one fits in a piece; else one row, cut between the columns of
    // the result.
    const qint64 linhasPorPeca = qBound(qint64(1), pecaMaxima / (4 * largura), altura);
    const qint64 colunasPorPeca =
        4 * largura <= pecaMaxima ? larguraAlvo : qMax<qint64>(1, pecaMaxima / (4 * (largura / larguraAlvo + 2)));
    const qint64 linhasPorFaixa =
        qBound(qint64(1), pecaMaxima * alvo.height() / (4 * larguraAlvo * altura), qint64(64));
    const auto linhaDaFonte = [&](qint64 y) { return int(y * altura / alvo.height()); };
    for (int y = 0; y < alvo.height();) {
        const int linhas = int(qMin<qint64>(linhasPorFaixa, alvo.height() - y));
        const int de = linhaDaFonte(y), ate = qMax(de + 1, linhaDaFonte(y + linhas));
        QImage atravessada(alvo.width(), ate - de, formato);
        if (atravessada.isNull()) return {};
        for (int y0 = de; y0 < ate; y0 += int(linhasPorPeca)) {
            const int k = int(qMin<qint64>(linhasPorPeca, ate - y0));
            for (qint64 j0 = 0; j0 < larguraAlvo; j0 += colunasPorPeca) {
                const qint64 j1 = qMin(larguraAlvo, j0 + colunasPorPeca);
                const int x0 = int(j0 * largura / larguraAlvo), x1 = int(j1 * largura / larguraAlvo);
                const QImage peca = imagem.copy(x0, y0, qMax(1, x1 - x0), k)
                                        .convertToFormat(formato)
                                        .scaled(int(j1 - j0), k, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                if (peca.isNull()) return {};
                for (int i = 0; i < k; ++i)
                    std::memcpy(atravessada.scanLine(y0 - de + i) + 4 * j0, peca.constScanLine(i),
                                size_t(4 * (j1 - j0)));
            }
        }
        const QImage parte = atravessada.scaled(alvo.width(), linhas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (parte.isNull()) return {};
        for (int i = 0; i < linhas; ++i)
            std::memcpy(r.scanLine(y + i), parte.constScanLine(i), size_t(parte.bytesPerLine()));
        y += linhas;
    }
    return r;
}

namespace {

// `imagem` as a camera held it at `orientacao` (EXIF: 2 mirrored, 3 upside down, 4 flipped, 5 turned
// over its diagonal, 6 turned a quarter to the left, 7 over its other diagonal, 8 a quarter to the
// right), turned upright.
QImage endireita(const QImage &imagem, int orientacao)
{
    const QTransform quarto = QTransform().rotate(90);
    switch (orientacao) {
    case 2: return imagem.mirrored(true, false);
    case 3: return imagem.mirrored(true, true);
    case 4: return imagem.mirrored(false, true);
    case 5: return imagem.mirrored(false, true).transformed(quarto);
    case 6: return imagem.transformed(quarto);
    case 7: return imagem.mirrored(true, false).transformed(quarto);
    case 8: return imagem.transformed(QTransform().rotate(270));
    default: return imagem;
    }
}

// `imagem` laid on white, as it shows on paper; null when it is null.
QImage sobreBranco(const QImage &imagem)
{
    if (imagem.isNull()) return {};
    QImage opaca(imagem.size(), QImage::Format_RGB32);
    opaca.fill(Qt::white);
    {
        QPainter p(&opaca);
        p.drawImage(0, 0, imagem);
    }
    return opaca;
}

}   // namespace

ArquivoDeImagem::ArquivoDeImagem(const QString &caminho)
{
    auto arquivo = std::make_shared<QFile>();
    // A pipe or a device would never end the open or the read.
    if (!abreArquivoComum(caminho, *arquivo)) {
        estado_ = NaoEArquivo;
        return;
    }
    arquivo_ = std::move(arquivo);
    examina();
}

ArquivoDeImagem::ArquivoDeImagem(const QByteArray &dados)
{
    auto buffer = std::make_shared<QBuffer>();
    buffer->setData(dados);
    buffer->open(QIODevice::ReadOnly);
    arquivo_ = std::move(buffer);
    examina();
}

void ArquivoDeImagem::examina()
{
    Janela j(*arquivo_);
    uchar assinatura[8] = {};
    j.bytes(0, assinatura, 8);
    Estado (*anda)(Janela &, Exame &) = nullptr;
    if (std::memcmp(assinatura, "\x89PNG\r\n\x1a\n", 8) == 0) {
        formato_ = "png";
        anda = png;
    } else if (assinatura[0] == 0xFF && assinatura[1] == 0xD8 && assinatura[2] == 0xFF) {
        formato_ = "jpeg";
        anda = jpeg;
    } else if (assinatura[0] == 'B' && assinatura[1] == 'M') {
        formato_ = "bmp";
        anda = bmp;
    }
    if (!anda) {
        estado_ = Ilegivel;
    } else if (j.tamanho() > bytesMaximos) {   // refused before its bytes are read
        estado_ = GrandeDemais;
    } else {
        Exame e;
        estado_ = anda(j, e);
        tamanho_ = e.tamanho;
        if (estado_ == Legivel) {
            trechos_ = e.trechos;
            orientacao_ = e.orientacao;
            reduzLendo_ = formato_ == "jpeg" || e.reduzLendo;
        }
        // A PNG's image data, inflated as far as its rows go, tells whether it is whole and no more.
        // That is a second inflating of it besides the decoder's: for a large picture it runs on a
        // thread of its own, beside the decoding (le) or while the caller goes on, and its refusal ends
        // the decoder's reads, since data past the rows may inflate for minutes. A small one is looked
        // at here.
        if (estado_ == Legivel && e.linhasPng) {
            const bool naHora = e.linhasPng->esperados() < linhasPngNaHora;
            auto olha = [linhas = std::move(e.linhasPng), dados = std::move(e.dadosPng)] {
                linhas->passa(dados);
                return linhas->estado();
            };
            if (naHora) {
                estado_ = olha();
            } else {
                auto recusado = std::make_shared<std::atomic<bool>>(false);
                verificacao_ = {recusado, std::async(std::launch::async, [olha = std::move(olha), recusado] {
                                              const Estado r = olha();
                                              if (r != Legivel) recusado->store(true);
                                              return r;
                                          }).share()};
            }
        }
    }
    if (estado_ != Legivel) arquivo_.reset();
}

ArquivoDeImagem::Estado ArquivoDeImagem::estado() const
{
    if (verificacao_.resultado.valid()) {
        if (estado_ == Legivel) estado_ = verificacao_.resultado.get();
    }
    return estado_;
}

QImage ArquivoDeImagem::le(const QSize &caber) const
{
    // (A PNG whose data is still being looked at is decoded meanwhile, and given only once it passes.)
    if (estado_ != Legivel) return {};
    QSize limite = caber.isValid() ? caber.boundedTo(QSize(ladoMaximo, ladoMaximo)) : QSize(ladoMaximo, ladoMaximo);
    if (orientacao_ >= 5) limite.transpose();   // turned a quarter once read
    const QSize alvo = tamanho_.width() > limite.width() || tamanho_.height() > limite.height()
                           ? tamanho_.scaled(limite, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                           : tamanho_;
    TrechosDoArquivo dispositivo(*arquivo_, trechos_, verificacao_.recusado.get());
    const LimiteDeLeitura limiteDeLeitura(limiteDecodificacaoMb);
    QImageReader leitor(&dispositivo, formato_);
    leitor.setAutoTransform(false);
    if (alvo != tamanho_ && reduzLendo_) leitor.setScaledSize(alvo);
    QImage imagem = leitor.read();
    if (estado() != Legivel || imagem.isNull()) return {};
    if (imagem.size() != alvo) imagem = reduzAosPedacos(imagem, alvo);
    return endireita(imagem, orientacao_);
}

QByteArray ArquivoDeImagem::comoGuardada(const char *formato) const
{
    const QImage opaca = sobreBranco(le());
    if (opaca.isNull()) return {};
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    if (!opaca.save(&destino, formato, 90)) return {};
    return bytes;
}

std::function<void()> &aCadaLeituraDoDecodificador()
{
    static std::function<void()> f;
    return f;
}

QImage leImagem(const QString &caminho) { return sobreBranco(ArquivoDeImagem(caminho).le()); }

}   // namespace ui
