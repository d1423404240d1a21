// Counts the disk syncs of the process. A program that links this file defines fsync and fdatasync
// itself, so the database engine's calls (from its shared library) land here before the C
// library's; the count agrees with `strace -f -c -e trace=fsync,fdatasync` on the same run.
#include "bench/schema/EscolaGrande.h"

#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<long> contagem{0};

template<class F>
F original(const char *nome)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = original<int (*)(int)>("fsync");
    const int r = real(fd);
    ++contagem;   // once it has returned: whoever waits for it sees what it made durable
    return r;
}

extern "C" int fdatasync(int fd)
{
    static const auto real = original<int (*)(int)>("fdatasync");
    const int r = real(fd);
    ++contagem;
    return r;
}

namespace bench {

long sincronias() { return contagem.load(); }

void registraSincronias(benchmark::State &state, long antes, double alvo)
{
    if (state.iterations())
        state.counters["syncs"] = double(sincronias() - antes) / double(state.iterations());
    state.counters["alvo_syncs"] = alvo;
}

} // namespace bench
