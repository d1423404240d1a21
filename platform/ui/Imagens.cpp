#include "platform/ui/Imagens.h"

#include "platform/ui/Arquivos.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <QtEndian>
#include <cstring>
#include <limits>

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

    // Where the next 0xFF byte lies from `p` on; -1 when the file ends first.
    qint64 proximoFF(qint64 p)
    {
        while (carrega(p)) {
            const char *de = dados_.constData() + (p - inicio_);
            const qint64 resto = dados_.size() - (p - inicio_);
            if (const void *achado = std::memchr(de, 0xFF, size_t(resto)))
                return p + (static_cast<const char *>(achado) - de);
            p += resto;
        }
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
struct Exame {
    QSize tamanho;
    Trechos trechos;
    int orientacao = 1;
    bool reduzLendo = false;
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

// PNG: chunks of a length, a type, the data and a checksum, from IHDR to IEND. The critical chunks
// (a capital first letter: header, palette, image data, end) and the transparency are the picture;
// text (tEXt, zTXt, iTXt), colour profiles, times and every other ancillary chunk are left out.
// Deflate codes at most 258 bytes in two bits, so the image data of a whole picture is at least
// 1/1032 of its pixels' bytes, a picture of one colour included: less is a picture cut short, or
// one that only claims its size. What the rows inflate to is weighed before (decoded, they take no
// more than reading may hold).
Estado png(Janela &j, Exame &e)
{
    guarda(e.trechos, 0, 8);
    qint64 bytesDosPixels = 0, dados = 0;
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
            const int profundidade = ihdr[8], cor = ihdr[9], entrelacada = ihdr[12];
            const int canais = cor == 0 || cor == 3 ? 1 : cor == 2 ? 3 : cor == 4 ? 2 : cor == 6 ? 4 : 0;
            if (canais == 0 || profundidade < 1 || profundidade > 16) return ArquivoDeImagem::Ilegivel;
            bytesDosPixels = qint64(e.tamanho.width()) * e.tamanho.height() * profundidade * canais / 8;
            if (bytesDosPixels > trabalhoMaximo) return ArquivoDeImagem::GrandeDemais;
            // Rows of eight-bit colour, not interlaced, are scaled down as they are read.
            e.reduzLendo = profundidade == 8 && entrelacada == 0 && (cor == 2 || cor == 6);
        }
        if (tipo == "IDAT") dados += comprimento;
        if ((tipo.at(0) >= 'A' && tipo.at(0) <= 'Z') || tipo == "tRNS")
            if (!guarda(e.trechos, p, fim - p)) return ArquivoDeImagem::Ilegivel;
        if (tipo == "IEND")
            return dados * 1032 < bytesDosPixels ? ArquivoDeImagem::Incompleto : ArquivoDeImagem::Legivel;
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

// BMP: the headers give the size, the bits per pixel and the coding. Rows not compressed have a
// known length: a file shorter than its rows is cut short (or only claims its size). Compressed
// rows (RLE) run up to their end-of-picture mark, which a file cut short lacks, and must reach the
// picture's last row: runs, row ends and jumps that stop short of it leave the rest of a picture
// that only claims its size blank.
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
        for (qint64 p = inicioPixels;;) {
            uchar par[2];
            if (!j.bytes(p, par, 2)) return ArquivoDeImagem::Incompleto;
            p += 2;
            if (par[0] != 0) {   // a run of one colour
                x += par[0];
                continue;
            }
            if (par[1] == 0) {   // the end of a row
                x = 0;
                ++y;
                continue;
            }
            if (par[1] == 1) {   // the end of the picture
                if (y * largura + qMin(x, largura) < (altura - 1) * largura) return ArquivoDeImagem::Incompleto;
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
            x += par[1];
            p += literais + (literais & 1);
        }
    }
    return ArquivoDeImagem::Ilegivel;
}

// The parts of a file that make its picture, read as one file.
class TrechosDoArquivo : public QIODevice {
public:
    TrechosDoArquivo(QIODevice &arquivo, const Trechos &trechos) : arquivo_(arquivo), trechos_(trechos)
    {
        for (const auto &t : trechos_) total_ += t.second;
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return total_; }

protected:
    qint64 readData(char *dados, qint64 maximo) override
    {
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
    qint64 total_ = 0;
};

// The reader's allocation limit is program-wide: raised for one read only.
struct LimiteDeLeitura {
    int antes = QImageReader::allocationLimit();
    explicit LimiteDeLeitura(int mb) { QImageReader::setAllocationLimit(mb); }
    ~LimiteDeLeitura() { QImageReader::setAllocationLimit(antes); }
};

// `imagem` scaled down to `alvo` a band of rows at a time: scaling a whole picture at once first
// turns it into four bytes a pixel (eight with its transparency), which for a picture of a byte a
// pixel is five times what it holds.
QImage reduz(const QImage &imagem, const QSize &alvo)
{
    const bool alfa = imagem.hasAlphaChannel();
    QImage r(alvo, alfa ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (r.isNull()) return {};
    const int faixa = 64;   // rows of the result made at a time
    for (int y = 0; y < alvo.height(); y += faixa) {
        const int linhas = qMin(faixa, alvo.height() - y);
        const int de = int(qint64(y) * imagem.height() / alvo.height());
        const int ate = int(qint64(y + linhas) * imagem.height() / alvo.height());
        const QImage parte = imagem.copy(0, de, imagem.width(), qMax(1, ate - de))
                                 .convertToFormat(r.format())
                                 .scaled(alvo.width(), linhas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (parte.isNull()) return {};
        for (int i = 0; i < linhas; ++i)
            std::memcpy(r.scanLine(y + i), parte.constScanLine(i), size_t(parte.bytesPerLine()));
    }
    return r;
}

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
    }
    if (estado_ != Legivel) arquivo_.reset();
}

QImage ArquivoDeImagem::le(const QSize &caber) const
{
    if (estado_ != Legivel) return {};
    QSize limite = caber.isValid() ? caber.boundedTo(QSize(ladoMaximo, ladoMaximo)) : QSize(ladoMaximo, ladoMaximo);
    if (orientacao_ >= 5) limite.transpose();   // turned a quarter once read
    const QSize alvo = tamanho_.width() > limite.width() || tamanho_.height() > limite.height()
                           ? tamanho_.scaled(limite, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                           : tamanho_;
    TrechosDoArquivo dispositivo(*arquivo_, trechos_);
    const LimiteDeLeitura limiteDeLeitura(limiteDecodificacaoMb);
    QImageReader leitor(&dispositivo, formato_);
    leitor.setAutoTransform(false);
    if (alvo != tamanho_ && reduzLendo_) leitor.setScaledSize(alvo);
    QImage imagem = leitor.read();
    if (imagem.isNull()) return {};
    if (imagem.size() != alvo) imagem = reduz(imagem, alvo);
    return endireita(imagem, orientacao_);
}

QByteArray ArquivoDeImagem::comoGuardada(const char *formato) const
{
    const QImage imagem = le();
    if (imagem.isNull()) return {};
    QImage opaca(imagem.size(), QImage::Format_RGB32);
    opaca.fill(Qt::white);
    {
        QPainter p(&opaca);
        p.drawImage(0, 0, imagem);
    }
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    if (!opaca.save(&destino, formato, 90)) return {};
    return bytes;
}

QImage leImagem(const QString &caminho) { return ArquivoDeImagem(caminho).le(); }

}   // namespace ui
