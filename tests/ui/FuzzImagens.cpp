// The picture reader under the fuzz driver: the look at a file's structure and the decode into
// what the program keeps of it, over the pictures the tests build (whole, cut short, carrying text,
// claiming more than they hold, data past their rows, runs that jump over them, far wider than tall)
// and their mutations. Whatever comes in, what is read is at most
// ui::ladoMaximo a side, and what is kept is an opaque picture of the same size.
#include "platform/ui/Imagens.h"
#include "tests/support/ArquivosHostis.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const ui::ArquivoDeImagem arquivo(QByteArray::fromRawData(reinterpret_cast<const char *>(dados), qsizetype(tamanho)));
    if (arquivo.estado() != ui::ArquivoDeImagem::Legivel) return 0;
    const QImage lida = arquivo.le();
    if (lida.width() > ui::ladoMaximo || lida.height() > ui::ladoMaximo) std::abort();
    const QByteArray guardada = arquivo.comoGuardada("JPG");
    if (lida.isNull() != guardada.isEmpty()) std::abort();
    if (!guardada.isEmpty()) {
        const QImage relida = QImage::fromData(guardada);
        if (relida.size() != lida.size() || relida.hasAlphaChannel()) std::abort();
    }
    return 0;
}

std::vector<std::string> kvdSementes()
{
    const QImage foto = hostis::ruido(24);
    const QByteArray jpeg = hostis::bytesDe(foto, "JPG", 90), png = hostis::bytesDe(foto, "PNG"),
                     bmp = hostis::bytesDe(foto, "BMP");
    const QByteArray progressivo = hostis::jpegProgressivo(foto);
    QImage transparente(12, 10, QImage::Format_ARGB32);
    transparente.fill(qRgba(255, 0, 0, 128));
    QImage cinza(16, 16, QImage::Format_Grayscale8), mono(16, 16, QImage::Format_Mono), profunda(8, 8, QImage::Format_RGBA64);
    cinza.fill(77);
    mono.fill(1);
    profunda.fill(Qt::blue);
    const QByteArray runs("\x04\x01\x00\x00\x04\x02\x00\x00\x00\x01", 10);
    const QByteArray saltos =
        QByteArray("\x00\x02\x00\xFF", 4).repeated(32) + QByteArray("\x00\x02\x00\x1F\x00\x01", 6);
    const QByteArray sementes[] = {
        jpeg,
        png,
        bmp,
        progressivo,
        hostis::bytesDe(cinza, "JPG"),
        hostis::bytesDe(cinza, "PNG"),
        hostis::bytesDe(mono, "PNG"),
        hostis::bytesDe(mono, "BMP"),
        hostis::bytesDe(profunda, "PNG"),
        hostis::bytesDe(transparente, "PNG"),
        hostis::jpegComOrientacao(jpeg, 6),
        hostis::jpegComOrientacao(jpeg, 5, false),
        hostis::jpegComComentarios(jpeg, 3, 100),
        hostis::jpegComSegmentos(jpeg, 0xE0, 3, 100),
        hostis::jpegComVarredurasRepetidas(progressivo, 3),
        hostis::pngComTextos(3),
        hostis::bmpRle8(4, 2, runs),
        hostis::bmpRle8(8192, 8192, runs.right(2)),
        hostis::bmpRle8(8192, 8192, saltos),
        hostis::bmpRle8(8192, 8192, saltos, 4),
        hostis::bmpRle8(8192, 8192, QByteArray("\x00\x00", 2).repeated(8191) + runs.right(2)),
        hostis::bmpRleMeioAMeio(2097152, 32),
        hostis::pngComZerosAlemDasLinhas(64, 16),
        hostis::pngMeioAMeio(1000000, 67),
        hostis::pngDe(13, 11, 8, 0, hostis::zlibDe({{hostis::linhasEntrelacadas(cinza.copy(0, 0, 13, 11))}}), true),
        hostis::bmpComTextoAntes(4, 2, qRgb(0, 128, 0), 100),
        hostis::jpegQueDiz(jpeg, {8000, 8000}),
        hostis::jpegQueDiz(progressivo, {8192, 8192}),
        hostis::pngQueDiz(png, {8000, 8000}),
        jpeg.left(jpeg.size() / 2),
        png.left(png.size() - 12),
        bmp.left(bmp.size() / 2),
    };
    std::vector<std::string> r;
    for (const QByteArray &s : sementes) r.emplace_back(s.constData(), size_t(s.size()));
    return r;
}
