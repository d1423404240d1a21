#include "platform/ui/ForaDaJanela.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace ui {

namespace {
bool girando = false;
}

bool lacoGirando() { return girando; }

detalhe::Girando::Girando() : antes(girando) { girando = true; }

detalhe::Girando::~Girando() { girando = antes; }

void detalhe::cedeAJanela()
{
    // The system keeps a niceness for each thread: this one's is raised (which any thread may do, and
    // none may take back; the thread ends with its work), and the threads it starts take it. Enough
    // for the window's thread to be given the processor as soon as it wakes, not so much that the work
    // waits behind the rest of the machine.
    constexpr int kMaisGentil = 5;
    const id_t fio = id_t(::gettid());
    errno = 0;
    const int agora = ::getpriority(PRIO_PROCESS, fio);
    if (errno == 0) ::setpriority(PRIO_PROCESS, fio, std::min(agora + kMaisGentil, 19));
}

}   // namespace ui
