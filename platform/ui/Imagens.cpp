#include "platform/ui/Imagens.h"

#include "platform/ui/Arquivos.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>
#include <cstring>
#include <limits>

namespace ui {

namespace {

// A file read through a window of its bytes: the walks below look at headers here and there and
// run over a JPEG's compressed data, never holding more than one window.
class Janela {
public:
    explicit Janela(QFile &f) : f_(f), tamanho_(f.size()) {}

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

    QFile &f_;
    qint64 tamanho_;
    qint64 inicio_ = 0;
    QByteArray dados_;
};

using Estado = ArquivoDeImagem::Estado;
using Trechos = QList<QPair<qint64, qint64>>;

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
Estado png(Janela &j, QSize &tamanho, Trechos &t)
{
    guarda(t, 0, 8);
    for (qint64 p = 8;;) {
        uchar cabecalho[8];
        if (!j.bytes(p, cabecalho, 8)) return ArquivoDeImagem::Incompleto;
        const quint32 comprimento = qFromBigEndian<quint32>(cabecalho);
        const QByteArray tipo(reinterpret_cast<const char *>(cabecalho + 4), 4);
        if (comprimento > 0x7FFFFFFFu) return ArquivoDeImagem::Ilegivel;
        const qint64 fim = p + 12 + comprimento;
        if (fim > j.tamanho()) return ArquivoDeImagem::Incompleto;
        if (p == 8) {
            uchar ihdr[8];
            if (tipo != "IHDR" || comprimento != 13 || !j.bytes(p + 8, ihdr, 8)) return ArquivoDeImagem::Ilegivel;
            tamanho = tamanhoValido(qFromBigEndian<quint32>(ihdr), qFromBigEndian<quint32>(ihdr + 4));
            if (!tamanho.isValid()) return ArquivoDeImagem::Ilegivel;
            if (grandeDemais(tamanho)) return ArquivoDeImagem::GrandeDemais;
        }
        if ((tipo.at(0) >= 'A' && tipo.at(0) <= 'Z') || tipo == "tRNS")
            if (!guarda(t, p, fim - p)) return ArquivoDeImagem::Ilegivel;
        if (tipo == "IEND") return ArquivoDeImagem::Legivel;
        p = fim;
    }
}

bool sof(int c) { return c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC; }

// JPEG: markers and their segments from SOI to EOI, each scan followed by its compressed data up to
// the next marker. The comments (COM) and the application blocks (EXIF, XMP, profiles...) are left
// out, but for JFIF's (APP0) and Adobe's (APP14), which say how the colours are coded. A file that
// ends before EOI was cut short: the decoder would fill the rest with grey.
Estado jpeg(Janela &j, QSize &tamanho, Trechos &t)
{
    guarda(t, 0, 2);
    for (qint64 p = 2;;) {
        p = j.proximoFF(p);   // stray bytes before a marker are passed over, as the decoder does
        if (p < 0) return ArquivoDeImagem::Incompleto;
        while (j.byte(p + 1) == 0xFF) ++p;   // fill bytes
        const int codigo = j.byte(p + 1);
        if (codigo < 0) return ArquivoDeImagem::Incompleto;
        if (codigo == 0x00) return ArquivoDeImagem::Ilegivel;
        if (codigo == 0xD9) {
            guarda(t, p, 2);
            return tamanho.isValid() ? ArquivoDeImagem::Legivel : ArquivoDeImagem::Ilegivel;
        }
        if (codigo == 0xD8 || codigo == 0x01 || (codigo >= 0xD0 && codigo <= 0xD7)) {   // no segment
            if (!guarda(t, p, 2)) return ArquivoDeImagem::Ilegivel;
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
            if (comprimento < 7 || !j.bytes(p + 4, s, 5)) return ArquivoDeImagem::Ilegivel;
            tamanho = tamanhoValido(qFromBigEndian<quint16>(s + 3), qFromBigEndian<quint16>(s + 1));
            if (!tamanho.isValid()) return ArquivoDeImagem::Ilegivel;
            if (grandeDemais(tamanho)) return ArquivoDeImagem::GrandeDemais;
        }
        const bool metadados = codigo == 0xFE || (codigo >= 0xE1 && codigo <= 0xEF && codigo != 0xEE);
        if (!metadados && !guarda(t, p, fim - p)) return ArquivoDeImagem::Ilegivel;
        p = fim;
        if (codigo != 0xDA) continue;
        // The compressed data: a 0xFF in it is followed by 0x00 (a stuffed byte) or a restart marker.
        if (!tamanho.isValid()) return ArquivoDeImagem::Ilegivel;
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
        if (!guarda(t, p, q - p)) return ArquivoDeImagem::Ilegivel;
        p = q;
    }
}

// BMP: the headers give the size, the bits per pixel and the coding. Rows not compressed have a
// known length: a file shorter than its rows is cut short (or only claims its size). Compressed
// rows (RLE) run up to their end-of-picture mark, which a file cut short lacks.
Estado bmp(Janela &j, QSize &tamanho, Trechos &t)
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
    tamanho = tamanhoValido(largura, altura);
    if (!tamanho.isValid()) return ArquivoDeImagem::Ilegivel;
    if (grandeDemais(tamanho)) return ArquivoDeImagem::GrandeDemais;
    if (inicioPixels < 14 + cabecalho) return ArquivoDeImagem::Ilegivel;
    if (inicioPixels >= j.tamanho()) return ArquivoDeImagem::Incompleto;
    if (codificacao == 0 || codificacao == 3 || codificacao == 6) {   // rows as they are, or by masks
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return ArquivoDeImagem::Ilegivel;
        const qint64 linha = (largura * bits + 31) / 32 * 4;
        // The last row's padding may be missing.
        const qint64 fim = inicioPixels + linha * (altura - 1) + (largura * bits + 7) / 8;
        if (j.tamanho() < fim) return ArquivoDeImagem::Incompleto;
        guarda(t, 0, qMin(j.tamanho(), inicioPixels + linha * altura));
        return ArquivoDeImagem::Legivel;
    }
    if ((codificacao == 1 && bits == 8) || (codificacao == 2 && bits == 4)) {
        for (qint64 p = inicioPixels;;) {
            uchar par[2];
            if (!j.bytes(p, par, 2)) return ArquivoDeImagem::Incompleto;
            p += 2;
            if (par[0] != 0 || par[1] == 0) continue;   // a run of one colour; the end of a row
            if (par[1] == 1) {                          // the end of the picture
                guarda(t, 0, p);
                return ArquivoDeImagem::Legivel;
            }
            if (par[1] == 2) {   // a jump: two bytes more
                p += 2;
                continue;
            }
            qint64 literais = codificacao == 1 ? par[1] : (par[1] + 1) / 2;   // pixels as they are, to an even length
            p += literais + (literais & 1);
        }
    }
    return ArquivoDeImagem::Ilegivel;
}

// The parts of a file that make its picture, read as one file.
class TrechosDoArquivo : public QIODevice {
public:
    TrechosDoArquivo(const QString &caminho, const Trechos &trechos) : arquivo_(caminho), trechos_(trechos)
    {
        for (const auto &t : trechos_) total_ += t.second;
    }

    bool abre() { return arquivo_.open(QIODevice::ReadOnly) && open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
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
    QFile arquivo_;
    Trechos trechos_;
    qint64 total_ = 0;
};

// The reader's allocation limit is program-wide: raised for one read only.
struct LimiteDeLeitura {
    int antes = QImageReader::allocationLimit();
    explicit LimiteDeLeitura(int mb) { QImageReader::setAllocationLimit(mb); }
    ~LimiteDeLeitura() { QImageReader::setAllocationLimit(antes); }
};

}   // namespace

ArquivoDeImagem::ArquivoDeImagem(const QString &caminho) : caminho_(caminho)
{
    // A pipe or a device would never end the open or the read.
    if (!arquivoComum(caminho)) {
        estado_ = NaoEArquivo;
        return;
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        estado_ = NaoEArquivo;
        return;
    }
    Janela j(f);
    uchar assinatura[8] = {};
    j.bytes(0, assinatura, 8);
    if (std::memcmp(assinatura, "\x89PNG\r\n\x1a\n", 8) == 0) {
        formato_ = "png";
        estado_ = png(j, tamanho_, trechos_);
    } else if (assinatura[0] == 0xFF && assinatura[1] == 0xD8 && assinatura[2] == 0xFF) {
        formato_ = "jpeg";
        estado_ = jpeg(j, tamanho_, trechos_);
    } else if (assinatura[0] == 'B' && assinatura[1] == 'M') {
        formato_ = "bmp";
        estado_ = bmp(j, tamanho_, trechos_);
    }
    if (estado_ != Legivel) trechos_.clear();
}

QImage ArquivoDeImagem::le(const QSize &caber) const
{
    if (estado_ != Legivel) return {};
    TrechosDoArquivo dispositivo(caminho_, trechos_);
    if (!dispositivo.abre()) return {};
    const LimiteDeLeitura limite(limiteDecodificacaoMb);
    QImageReader leitor(&dispositivo, formato_);
    if (caber.isValid() && (tamanho_.width() > caber.width() || tamanho_.height() > caber.height()))
        leitor.setScaledSize(tamanho_.scaled(caber, Qt::KeepAspectRatio));
    return leitor.read();
}

bool ArquivoDeImagem::copia(QIODevice &destino) const
{
    if (estado_ != Legivel) return false;
    TrechosDoArquivo origem(caminho_, trechos_);
    if (!origem.abre()) return false;
    for (;;) {
        const QByteArray bloco = origem.read(256 * 1024);
        if (bloco.isEmpty()) return origem.atEnd();
        if (destino.write(bloco) != bloco.size()) return false;
    }
}

QImage leImagem(const QString &caminho) { return ArquivoDeImagem(caminho).le(); }

}   // namespace ui
