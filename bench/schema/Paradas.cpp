/*
 * Measures how long the event loop goes without turning: a local loop driven by a 1 ms precise
 * timer keeps the largest gap between its ticks. paradaOciosa runs it with nothing else to do,
 * paradaComPedacos alongside page reads done in timed pieces through ui::AosPoucos, and mediana
 * sums up several runs.
 */
#include "bench/schema/Paradas.h"

#include "platform/ui/AosPoucos.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

double maiorParada(const std::function<bool()> &termina, int limiteMs, const std::function<bool()> &conta)
{
    QEventLoop laco;
    QTimer tique;
    tique.setTimerType(Qt::PreciseTimer);
    tique.setInterval(1);
    QElapsedTimer desde, total;
    double maior = 0;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        // The timer restarts on uncounted ticks too, so a counted gap never spans them.
        if (!conta || conta()) maior = std::max(maior, double(desde.nsecsElapsed()) / 1e6);
        desde.restart();
        if (termina() || total.elapsed() > limiteMs) laco.quit();
    });
    total.start();
    desde.start();
    tique.start();
    laco.exec();
    return maior;
}

double mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // For sorted {1, 2, 3, 9}, index 2 gives 3, the upper middle one.
    return v[v.size() / 2];
}

double paradaOciosa(double ms)
{
    QElapsedTimer t;
    t.start();
    return maiorParada([&t, ms] { return double(t.nsecsElapsed()) / 1e6 >= ms; }, int(ms) + 1000);
}

double paradaComPedacos(double ms, qint64 pedacoNs, const QString &arquivo)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY);
    if (fd < 0) return 0;
    std::vector<char> pagina(4096);
    off_t onde = 0;
    QElapsedTimer t;
    t.start();
    QObject dono;
    const QPointer<ui::AosPoucos> trabalho = ui::AosPoucos::inicia(&dono, 0, pedacoNs, [&](qint64 ate) {
        for (int k = 1;; ++k) {
            // A read at or past the end wraps back to the first page, so reading lasts as long as
            // `ms` asks.
            if (::pread(fd, pagina.data(), pagina.size(), onde) <= 0)
                onde = 0;
            else
                onde += off_t(pagina.size());
            if (k % 16 == 0 && ui::agoraNs() >= ate) break;
        }
        // False once `ms` has passed ends the work, which ends the loop below.
        return double(t.nsecsElapsed()) / 1e6 < ms;
    });
    const double parada = maiorParada([&trabalho] { return !trabalho || trabalho->terminou(); }, int(ms) + 1000);
    ::close(fd);
    return parada;
}

}   // namespace bench
