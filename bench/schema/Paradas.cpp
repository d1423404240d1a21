#include "bench/schema/Paradas.h"

#include "platform/ui/AosPoucos.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

VigiaDoLaco::VigiaDoLaco(std::function<bool()> conta, std::function<void()> aCadaVolta) : conta_(std::move(conta))
{
    tique_.setTimerType(Qt::PreciseTimer);
    tique_.setInterval(1);
    QObject::connect(&tique_, &QTimer::timeout, [this, aCadaVolta = std::move(aCadaVolta)] {
        nota();
        if (aCadaVolta) aCadaVolta();
    });
}

void VigiaDoLaco::comeca()
{
    maior_ = 0;
    desde_.start();
    tique_.start();
}

void VigiaDoLaco::para()
{
    if (!tique_.isActive()) return;
    nota();
    tique_.stop();
}

void VigiaDoLaco::nota()
{
    if (!conta_ || conta_()) maior_ = std::max(maior_, double(desde_.nsecsElapsed()) / 1e6);
    desde_.restart();
}

double maiorParada(const std::function<bool()> &termina, int limiteMs, const std::function<bool()> &conta)
{
    QEventLoop laco;
    QElapsedTimer total;
    VigiaDoLaco vigia(conta, [&] {
        if (termina() || total.elapsed() > limiteMs) laco.quit();
    });
    total.start();
    vigia.comeca();
    laco.exec();
    vigia.para();
    return vigia.maior();
}

double mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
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
            if (::pread(fd, pagina.data(), pagina.size(), onde) <= 0)
                onde = 0;
            else
                onde += off_t(pagina.size());
            if (k % 16 == 0 && ui::agoraNs() >= ate) break;
        }
        return double(t.nsecsElapsed()) / 1e6 < ms;
    });
    const double parada = maiorParada([&trabalho] { return !trabalho || trabalho->terminou(); }, int(ms) + 1000);
    ::close(fd);
    return parada;
}

}   // namespace bench
