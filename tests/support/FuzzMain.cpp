// The driver of a fuzz target: runs a reader of outside files over its seeds, then over mutations
// of them, for a few seconds, and ends the process (with the input that did it kept in a file) when
// one of them crashes, aborts or takes more of the processor's time than an input may.
//
// A target defines the one entry point libFuzzer knows,
//     extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho);
// and may give seeds made in code (the hostile files the tests build) by defining
//     std::vector<std::string> kvdSementes();
// Arguments are seed files or folders of them. Settings, from the environment:
//     KVD_FUZZ_SEGUNDOS   how long the mutations run (3 unless set; 0 runs the seeds only)
//     KVD_FUZZ_SEMENTE    the random generator's seed (a fixed one unless set, so a run repeats)
//     KVD_FUZZ_LIMITE_S   the most processor time one input may take before it counts as a fault
//                         (10 s; the time it ran, not the time it waited for the processor, so that
//                         a busy machine does not make a slow input of a fast one)
//     KVD_FUZZ_ARTEFATO   where the input that failed is written (fuzz-falha-<program> in the
//                         working folder unless set)
#include "platform/ui/Aplicacao.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho);
std::vector<std::string> kvdSementes() __attribute__((weak));

namespace {

// The input under test and where it goes when the process dies of it; set before each run, read
// only by the signal handler.
const std::string *entradaAtual = nullptr;
char caminhoArtefato[4096];

void guardaEntrada()
{
    if (!entradaAtual) return;
    const int fd = ::open(caminhoArtefato, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    size_t feito = 0;
    while (feito < entradaAtual->size()) {
        const ssize_t n = ::write(fd, entradaAtual->data() + feito, entradaAtual->size() - feito);
        if (n <= 0) break;
        feito += size_t(n);
    }
    ::close(fd);
}

extern "C" void aoMorrer(int sinal)
{
    guardaEntrada();
    static const char aviso[] = "\nfuzz: a entrada que falhou foi guardada em ";
    [[maybe_unused]] ssize_t r = ::write(2, aviso, sizeof aviso - 1);
    r = ::write(2, caminhoArtefato, strlen(caminhoArtefato));
    r = ::write(2, sinal == SIGPROF ? " (demorou demais)\n" : "\n", sinal == SIGPROF ? 18 : 1);
    ::signal(sinal, SIG_DFL);
    ::raise(sinal == SIGPROF ? SIGABRT : sinal);
}

void leSementes(const QString &caminho, std::vector<std::string> &sementes)
{
    const auto le = [&](const QString &arquivo) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray b = f.readAll();
            sementes.emplace_back(b.constData(), size_t(b.size()));
        }
    };
    if (QFileInfo(caminho).isDir()) {
        QDirIterator it(caminho, QDir::Files, QDirIterator::Subdirectories);
        QStringList arquivos;
        while (it.hasNext()) arquivos << it.next();
        arquivos.sort();   // the same order on every machine, so a run repeats
        for (const QString &a : arquivos) le(a);
    } else {
        le(caminho);
    }
}

// One mutation of the kinds that find faults in readers of binary formats: bits flipped, bytes set
// to boundary values, numbers of 2 and 4 bytes set to boundary values, stretches cut, repeated,
// inserted or spliced from another seed.
class Mutador {
public:
    Mutador(const std::vector<std::string> &sementes, uint64_t semente) : sementes_(sementes), r_(semente) {}

    std::string proxima()
    {
        std::string s = sementes_[escolhe(sementes_.size())];
        const size_t passos = 1 + escolhe(4);
        for (size_t i = 0; i < passos; ++i) muda(s);
        if (s.size() > limite) s.resize(limite);
        return s;
    }

private:
    static constexpr size_t limite = 4u << 20;

    size_t escolhe(size_t n) { return n == 0 ? 0 : size_t(r_() % n); }

    void muda(std::string &s)
    {
        static const uint32_t limites[] = {0, 1, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000, 0xffff,
                                           0x10000, 0x7fffffff, 0x80000000u, 0xffffffffu};
        switch (escolhe(s.empty() ? 1 : 8)) {
        case 0: {   // insert random bytes
            const size_t n = 1 + escolhe(64);
            std::string b(n, '\0');
            for (char &c : b) c = char(r_());
            s.insert(escolhe(s.size() + 1), b);
            break;
        }
        case 1: s[escolhe(s.size())] ^= char(1u << escolhe(8)); break;
        case 2: s[escolhe(s.size())] = char(limites[escolhe(std::size(limites))]); break;
        case 3: {   // a boundary number, either byte order
            const uint32_t v = limites[escolhe(std::size(limites))];
            const size_t largura = escolhe(2) ? 2 : 4;
            if (s.size() < largura) break;
            const size_t p = escolhe(s.size() - largura + 1);
            const bool grande = escolhe(2);
            for (size_t i = 0; i < largura; ++i)
                s[p + i] = char(v >> (8 * (grande ? largura - 1 - i : i)));
            break;
        }
        case 4: {   // cut a stretch
            const size_t p = escolhe(s.size());
            s.erase(p, 1 + escolhe(std::min<size_t>(s.size() - p, 256)));
            break;
        }
        case 5: {   // repeat a stretch
            const size_t p = escolhe(s.size());
            const std::string trecho = s.substr(p, 1 + escolhe(std::min<size_t>(s.size() - p, 256)));
            const size_t vezes = 1 + escolhe(8);
            for (size_t i = 0; i < vezes; ++i) s.insert(p, trecho);
            break;
        }
        case 6: {   // a stretch of another seed in place of the rest
            const std::string &outra = sementes_[escolhe(sementes_.size())];
            if (outra.empty()) break;
            const size_t de = escolhe(outra.size());
            s = s.substr(0, escolhe(s.size() + 1)) + outra.substr(de);
            break;
        }
        default:   // the end cut off
            s.resize(escolhe(s.size() + 1));
            break;
        }
    }

    const std::vector<std::string> &sementes_;
    std::mt19937_64 r_;
};

double numero(const char *nome, double padrao)
{
    const QByteArray v = qgetenv(nome);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : padrao;
}

}   // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Aplicacao app(argc, argv);

    const QByteArray artefato = qEnvironmentVariableIsSet("KVD_FUZZ_ARTEFATO")
                                    ? qgetenv("KVD_FUZZ_ARTEFATO")
                                    : "fuzz-falha-" + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit();
    std::snprintf(caminhoArtefato, sizeof caminhoArtefato, "%s", artefato.constData());
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGPROF}) ::signal(s, aoMorrer);

    std::vector<std::string> sementes;
    if (kvdSementes) sementes = kvdSementes();
    for (int i = 1; i < argc; ++i) leSementes(QString::fromLocal8Bit(argv[i]), sementes);
    if (sementes.empty()) sementes.emplace_back();

    // The profiling timer counts the processor time of the whole process (every thread of it, the
    // system's work on its behalf included) and raises SIGPROF once the input has used it up.
    const long limiteMs = long(std::max(1.0, numero("KVD_FUZZ_LIMITE_S", 10)) * 1000);
    const auto limiteDeTempo = [](long ms) {
        itimerval t{};
        t.it_value.tv_sec = ms / 1000;
        t.it_value.tv_usec = (ms % 1000) * 1000;
        ::setitimer(ITIMER_PROF, &t, nullptr);
    };
    const auto roda = [&](const std::string &entrada) {
        entradaAtual = &entrada;
        limiteDeTempo(limiteMs);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(entrada.data()), entrada.size());
        limiteDeTempo(0);
        entradaAtual = nullptr;
    };

    for (const std::string &s : sementes) roda(s);

    const qint64 ms = qint64(numero("KVD_FUZZ_SEGUNDOS", 3) * 1000);
    Mutador mutador(sementes, uint64_t(numero("KVD_FUZZ_SEMENTE", 20261213)));
    QElapsedTimer relogio;
    relogio.start();
    qint64 execucoes = 0;
    while (relogio.elapsed() < ms) {
        roda(mutador.proxima());
        ++execucoes;
    }
    std::fprintf(stderr, "fuzz: %zu sementes, %lld mutações em %lld ms, nenhuma falha\n", sementes.size(),
                 static_cast<long long>(execucoes), static_cast<long long>(relogio.elapsed()));
    return 0;
}
