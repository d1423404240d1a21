// The worst pictures the photo reader takes, each chosen as a person's photo (looked at, decoded at
// a reduced scale, written anew at 1024 pixels a side and put in FOTOS) on the window's thread,
// under the wait cursor: each must answer within a second (alvo_ms). Each is at the limits the
// reader sets: up to 8192 x 8192 pixels (pixelsMaximos), the file's bytes just under bytesMaximos
// where its data can be that long, the scans a JPEG may have (varredurasMaximas), the work a
// progressive JPEG or a PNG gives its decoder just under trabalhoMaximo, the pixels of a picture
// read whole and scaled down after in every shape, a square and a stripe. The pictures are made
// once, before the first benchmark; `mb_arquivo` is the file's size, `referencia_ms` the time of
// Qt's decoder alone reading the same file at the same reduced scale, for the machine's speed, and
// `mb_memoria` what storing the photo takes in memory, against what reading a picture may hold
// (`alvo_mb`).
#include "bench/schema/EscolaGrande.h"
#include "platform/ui/Imagens.h"
#include "registration/Cadastro.h"
#include "tests/support/ArquivosHostis.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>

namespace {

quint32 proximo(quint32 &s) { return s = s * 1103515245u + 12345u; }

// `lado` x `lado` pixels of `cor(semente, x, y)`.
QImage pixels(int lado, const std::function<QRgb(quint32 &semente, int x, int y)> &cor,
              QImage::Format formato = QImage::Format_RGB32)
{
    QImage r(lado, lado, QImage::Format_ARGB32);
    quint32 semente = 12345;
    for (int y = 0; y < r.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x) linha[x] = cor(semente, x, y);
    }
    return r.convertToFormat(formato);
}

QRgb ruido(quint32 &s, int, int) { return QRgb(proximo(s) >> 8) | 0xFF000000u; }

QByteArray jpeg(const QImage &imagem, int qualidade, bool progressivo)
{
    return progressivo ? hostis::jpegProgressivo(imagem, qualidade) : hostis::bytesDe(imagem, "JPG", qualidade);
}

// `imagem` as the JPEG of the highest quality (in steps of 5) that the reader still takes.
QByteArray jpegNoLimite(const QImage &imagem, bool progressivo)
{
    for (int q = 100;; q -= 5) {
        QByteArray b = jpeg(imagem, q, progressivo);
        if (q <= 5 || ui::ArquivoDeImagem(b).estado() == ui::ArquivoDeImagem::Legivel) return b;
    }
}

// A BMP of 8192 x 6000 pixels of 256 colours coded in runs of four pixels each (RLE8), every row
// whole: as many bytes of runs as the file may hold.
QByteArray bmpDeCorridas()
{
    QByteArray linhas;
    quint32 s = 1;
    for (int y = 0; y < 6000; ++y) {
        for (int x = 0; x < 8192; x += 4) linhas += QByteArray(1, 4) + char(proximo(s) >> 24);
        linhas += QByteArray("\x00\x00", 2);
    }
    return hostis::bmpRle8(8192, 6000, linhas + QByteArray("\x00\x01", 2));
}

struct Fotos {
    QTemporaryDir pasta;
    QString escola = pasta.filePath(QStringLiteral("escola"));
    std::map<std::string, QString> arquivos;

    void guarda(const char *nome, const QByteArray &dados)
    {
        const QString caminho = pasta.filePath(QString::fromUtf8(nome) + (dados.startsWith("BM") ? ".bmp" : ".jpg"));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(dados);
        arquivos[nome] = caminho;
    }

    Fotos()
    {
        // Noise: as much compressed data as a JPEG of its size takes.
        guarda("jpeg_sequencial", jpegNoLimite(pixels(8192, ruido), false));
        guarda("jpeg_progressivo_ruido", jpegNoLimite(pixels(4096, ruido), true));
        // Shades of grey: the most coefficients the decoder of a progressive picture may hold (the
        // largest side, in steps of 64, that the reader still takes), in as many scans as it may have.
        for (int lado = 8192;; lado -= 64) {
            const QImage cinza = pixels(lado, [](quint32 &, int x, int y) { return qRgb(x / 32, y / 32, 128); },
                                        QImage::Format_Grayscale8);
            const QByteArray progressivo = jpeg(cinza, 90, true);
            const QByteArray b = hostis::jpegComVarredurasRepetidas(
                progressivo, ui::varredurasMaximas - hostis::varredurasDe(progressivo));
            if (ui::ArquivoDeImagem(b).estado() == ui::ArquivoDeImagem::Legivel || lado <= 64) {
                guarda("jpeg_progressivo_varreduras", b);
                break;
            }
        }
        // Noise in the low bits of two colours, a transparency: the most a PNG's rows may inflate
        // to, deflated at zlib's quickest to under bytesMaximos.
        {
            const QImage png = pixels(5016, [](quint32 &s, int x, int y) {
                const quint32 r = proximo(s);
                return qRgba(x / 32 + (r >> 31), y / 32 + ((r >> 30) & 1), 128, 200);
            }, QImage::Format_ARGB32);
            QByteArray b;
            QBuffer buffer(&b);
            buffer.open(QIODevice::WriteOnly);
            png.save(&buffer, "PNG", 80);   // zlib level 1
            guarda("png", b);
        }
        guarda("bmp_corridas", bmpDeCorridas());
        // The most pixels a picture may have, in a few KB: grey rows, and runs of 255 (RLE8), read
        // whole and scaled down after.
        guarda("png_cinza_8192", hostis::pngMeioAMeio(8192, 8192));
        guarda("bmp_rle_8192", hostis::bmpRleMeioAMeio(8192, 8192));
        // As many, far wider than tall, each a stripe of 1024 x 1 once read: a grey PNG of a million
        // pixels by 67 (65 KB), a 16-bit one by 48, an RLE BMP of 2,097,152 by 32.
        guarda("png_cinza_larga", hostis::pngMeioAMeio(1000000, 67));
        guarda("png_16_larga", hostis::pngMeioAMeio(1000000, 48, 16));
        guarda("bmp_rle_larga", hostis::bmpRleMeioAMeio(2097152, 32));
    }
};

Fotos &fotos()
{
    static Fotos f;
    return f;
}

void foto(benchmark::State &state, const char *nome)
{
    bench::alvo(state, 1000);
    const QString origem = fotos().arquivos.at(nome);
    const ui::ArquivoDeImagem a(origem);
    if (a.estado() != ui::ArquivoDeImagem::Legivel) {
        state.SkipWithError(("a imagem não seria aceita: estado " + std::to_string(a.estado()) + ", " + std::to_string(QFileInfo(origem).size()) + " bytes").c_str());
        return;
    }
    for (auto _ : state) {
        const QString erro = cadastro::guardaFoto(fotos().escola, QStringLiteral("A2024-00001"), origem);
        if (!erro.isEmpty()) state.SkipWithError(erro.toStdString().c_str());
    }
    // What storing it takes in memory, in a process of its own, beside what reading a picture may hold.
    const hostis::Medida memoria = hostis::medeMemoria(
        [&] { return cadastro::guardaFoto(fotos().escola, QStringLiteral("A2024-00001"), origem).isEmpty(); });
    state.counters["mb_memoria"] = memoria.certo ? memoria.kb / 1024.0 : -1;
    state.counters["alvo_mb"] = ui::limiteDecodificacaoMb;
    state.counters["mb_arquivo"] = QFileInfo(origem).size() / 1048576.0;
    state.counters["lado"] = a.tamanho().width();
    // The decoder alone on the same file, scaled the same way, nothing looked at before nor written
    // after: what this machine takes for the pixels themselves.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 3; ++i) {
        QImageReader r(origem);
        QImageReader::setAllocationLimit(0);
        r.setScaledSize(a.tamanho().scaled(ui::ladoMaximo, ui::ladoMaximo, Qt::KeepAspectRatio));
        benchmark::DoNotOptimize(r.read());
    }
    state.counters["referencia_ms"] = t.elapsed() / 3.0;
}

void BM_FotoJpegSequencial(benchmark::State &state) { foto(state, "jpeg_sequencial"); }
void BM_FotoJpegProgressivoDeRuido(benchmark::State &state) { foto(state, "jpeg_progressivo_ruido"); }
void BM_FotoJpegProgressivoNasVarredurasMaximas(benchmark::State &state) { foto(state, "jpeg_progressivo_varreduras"); }
void BM_FotoPng(benchmark::State &state) { foto(state, "png"); }
void BM_FotoBmpDeCorridas(benchmark::State &state) { foto(state, "bmp_corridas"); }
void BM_FotoPngCinza8192(benchmark::State &state) { foto(state, "png_cinza_8192"); }
void BM_FotoBmpRle8192(benchmark::State &state) { foto(state, "bmp_rle_8192"); }
void BM_FotoPngCinzaLarga(benchmark::State &state) { foto(state, "png_cinza_larga"); }
void BM_FotoPng16Larga(benchmark::State &state) { foto(state, "png_16_larga"); }
void BM_FotoBmpRleLarga(benchmark::State &state) { foto(state, "bmp_rle_larga"); }
BENCHMARK(BM_FotoJpegSequencial)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoJpegProgressivoDeRuido)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoJpegProgressivoNasVarredurasMaximas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoPng)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoBmpDeCorridas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoPngCinza8192)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoBmpRle8192)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoPngCinzaLarga)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoPng16Larga)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FotoBmpRleLarga)->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
