// Pictures from outside the program (a person's photo, the school's logo, a picture a report draws)
// are read by one rule, so that a small file never costs more than its pixels: the file is looked at
// before a pixel is decoded (a regular file, a JPEG, PNG or BMP, whole, of a size memory takes), and
// its pixels are decoded from it without its text and metadata (JPEG comments and EXIF, PNG text
// chunks, compressed or not), which the decoder would otherwise inflate and keep beside them.
//
//     const ui::ArquivoDeImagem a(caminho);
//     if (a.estado() != ui::ArquivoDeImagem::Legivel) ...   // say why, keep what was there
//     const QImage foto = a.le(QSize(1024, 1024));          // scaled down to fit, when larger
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

class QIODevice;

namespace ui {

// What a picture decoded whole may take: 256 MB is a camera's 8000 x 8000 photo, and refuses a file
// of a few bytes that claims a size nobody's memory holds.
constexpr int limiteDecodificacaoMb = 256;
constexpr qint64 pixelsMaximos = qint64(limiteDecodificacaoMb) * 1024 * 1024 / 4;

class ArquivoDeImagem {
public:
    enum Estado {
        Legivel,        // a JPEG, PNG or BMP, whole, of a size the reader takes
        NaoEArquivo,    // missing, or a folder, device, named pipe or socket (never opened)
        Ilegivel,       // none of these formats, or damaged
        GrandeDemais,   // claims more pixels than pixelsMaximos
        Incompleto,     // ends before its picture does: a copy cut short, or data far shorter than its size claims
    };

    // Looks at the file's structure; decodes nothing.
    explicit ArquivoDeImagem(const QString &caminho);

    Estado estado() const { return estado_; }
    QByteArray formato() const { return formato_; }   // "jpeg", "png" or "bmp"
    QSize tamanho() const { return tamanho_; }        // as the file claims

    // The pixels, without the file's text and metadata; scaled to fit `caber` (keeping the
    // proportions) when they are larger. Null when the file is not Legivel or does not decode.
    QImage le(const QSize &caber = {}) const;
    // Writes the file as it stands without its text and metadata (and without anything past the
    // end of its picture) to `destino`, open for writing. False when it is not Legivel or a write fails.
    bool copia(QIODevice &destino) const;

private:
    QString caminho_;
    Estado estado_ = Ilegivel;
    QByteArray formato_;
    QSize tamanho_;
    QList<QPair<qint64, qint64>> trechos_;   // the parts of the file (start, length) that make the picture
};

// The picture of the file `caminho`, pixels only; null when it is no whole picture the reader takes.
QImage leImagem(const QString &caminho);

}   // namespace ui
