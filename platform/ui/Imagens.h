// Pictures from outside the program (a person's photo, the school's logo, a picture a report draws)
// are read by one rule, so that a small file never costs more than its pixels: the file is looked at
// before a pixel is decoded (a regular file, a JPEG, PNG or BMP, whole, of a size memory and time
// take, its data enough for the size it claims and no more than a PNG's rows take: for a large PNG
// that last look goes on beside the decoding, whose reads it ends when it refuses the data), and its
// pixels are decoded from it without its text and metadata (JPEG comments and EXIF, PNG text chunks,
// compressed or not), which the decoder would otherwise inflate and keep beside them. Only the way a
// camera held the picture is taken from its metadata, so that what shows is upright. What is kept of
// a picture is always written anew from its pixels: nothing the file carried besides them comes
// along. What shows or prints of it is laid on white, as on paper.
//
//     const ui::ArquivoDeImagem a(caminho);
//     if (a.estado() != ui::ArquivoDeImagem::Legivel) ...   // say why, keep what was there
//     const QImage foto = a.le();                           // upright, at most ladoMaximo a side
//     const QByteArray guardada = a.comoGuardada("JPG");     // the same, opaque, as a new file
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <future>
#include <memory>

class QIODevice;

namespace ui {

// What reading one picture may hold in memory, the decoder's own buffers included: 256 MB is a
// camera's 8000 x 8000 photo, and refuses a file of a few bytes that claims a size nobody's memory
// holds.
constexpr int limiteDecodificacaoMb = 256;
constexpr qint64 pixelsMaximos = qint64(limiteDecodificacaoMb) * 1024 * 1024 / 4;
// What scaling a decoded picture down holds besides it (pieces of it in four bytes a pixel, its rows
// scaled across, the result), within limiteDecodificacaoMb: a picture decoded whole and scaled after
// gets the rest.
constexpr int reducaoMb = 32;
// What scaling a picture down converts at a time, in four bytes a pixel: a piece of its rows, and
// of their columns when one row is wider than that.
constexpr qint64 pecaMaxima = 4 * 1024 * 1024;
// A picture is kept and shown at most this many pixels a side: the photo shows at 116 x 140 pixels in
// the registration window and about 3 x 2.8 cm on the card, the logo and a report's pictures a few
// centimetres wide; 1024 pixels keep them sharp there even when printed at 600 dpi and more.
constexpr int ladoMaximo = 1024;
// The picture that takes longest to read is read on the window's thread within a second: the
// bounds below keep it so, with some room for a busy machine.
//
// The bytes a picture file may hold, looked at before any is read: a phone's photo takes a few MB,
// a camera's of pixelsMaximos some tens at its finest.
constexpr qint64 bytesMaximos = qint64(24) * 1024 * 1024;
// What decoding a picture may work through besides its file's bytes: the bytes a PNG's rows inflate
// to, and for a JPEG in several scans (a progressive one) the coefficients its decoder holds until
// the last scan (128 bytes for every block of 8 x 8 samples of every colour), with six bytes for
// each byte of its compressed data, which the decoder goes through about six times slower. Both
// also bound the memory the decoder holds.
constexpr qint64 trabalhoMaximo = qint64(96) * 1024 * 1024;
// The scans a JPEG may hold. A progressive one is sent in several, each over the whole picture (a
// camera's or a browser's about ten, the JPEG library's own for four colour channels eighteen); the
// decoder runs through the picture once per scan.
constexpr int varredurasMaximas = 20;
// A PNG whose rows inflate to at least this many bytes has its image data looked at on a thread of
// its own, beside the decoding; a smaller one at once.
constexpr qint64 linhasPngNaHora = 4 * 1024 * 1024;

class ArquivoDeImagem {
public:
    enum Estado {
        Legivel,        // a JPEG, PNG or BMP, whole, of a size the reader takes
        NaoEArquivo,    // missing, or a folder, device, named pipe or socket (never opened)
        Ilegivel,       // none of these formats, or damaged
        GrandeDemais,   // more bytes than bytesMaximos, more pixels than pixelsMaximos, more work
                        // for the decoder than trabalhoMaximo, or decoded (scaling down included)
                        // more memory than limiteDecodificacaoMb
        Incompleto,     // ends before its picture does, or its data cannot cover the size it claims
    };

    // Opens the file and looks at its structure; decodes nothing. The file stays open for le().
    explicit ArquivoDeImagem(const QString &caminho);
    // The same for a picture's bytes already in memory.
    explicit ArquivoDeImagem(const QByteArray &dados);

    // (For a large PNG, waits for the look at its data, which goes on beside the caller.)
    Estado estado() const;
    QByteArray formato() const { return formato_; }   // "jpeg", "png" or "bmp"
    QSize tamanho() const { return tamanho_; }        // as the file claims, before it is turned upright
    // How the camera held the picture (a JPEG's EXIF orientation, 1 to 8); 1 when the file does not say.
    int orientacao() const { return orientacao_; }

    // The pixels, upright, without the file's text and metadata; scaled down to fit `caber` and
    // ladoMaximo (keeping the proportions) when they are larger, decoded at a reduced scale where the
    // format allows. Null when the file is not Legivel or does not decode.
    QImage le(const QSize &caber = QSize(ladoMaximo, ladoMaximo)) const;
    // What the program keeps of the picture: le() put on white, as it shows on paper, and written
    // anew as `formato` ("JPG" or "BMP"). Empty when it is not Legivel or does not decode.
    QByteArray comoGuardada(const char *formato) const;

private:
    void examina();

    std::shared_ptr<QIODevice> arquivo_;
    mutable Estado estado_ = Ilegivel;   // Legivel until a PNG's data, looked at meanwhile, says otherwise
    // The look at a large PNG's data, on a thread of its own: its answer, and the mark it sets when it
    // refuses the data (which ends the decoder's reads).
    struct Verificacao {
        std::shared_ptr<std::atomic<bool>> recusado;
        std::shared_future<Estado> resultado;
    } verificacao_;
    QByteArray formato_;
    QSize tamanho_;
    int orientacao_ = 1;
    bool reduzLendo_ = false;                // the decoder scales down as it reads
    QList<QPair<qint64, qint64>> trechos_;   // the parts of the file (start, length) that make the picture
};

// `imagem` scaled down to `alvo` a piece at a time: no more than pecaMaxima of it in four bytes a
// pixel at once (ArquivoDeImagem::le scales so what it decoded whole).
QImage reduzAosPedacos(const QImage &imagem, const QSize &alvo);

// Tests put a function of their own here: it runs before each read the decoder makes of a picture's
// file (those a refusal of its data has not ended), on the decoder's thread; empty, nothing.
std::function<void()> &aCadaLeituraDoDecodificador();

// The picture of the file `caminho` as it shows and prints: pixels only, upright, at most ladoMaximo a
// side, laid on white as on paper (a window or a report never shows through what is transparent in
// it); null when it is no whole picture the reader takes.
QImage leImagem(const QString &caminho);

}   // namespace ui
