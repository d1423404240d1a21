// korvandile: school administration for small schools.
#include "platform/ui/Aplicacao.h"
#include "startup/Inicio.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The process holds the school's database key and rows in memory: a crash writes no core file of
// them (the limit cannot be raised again, by this process or the archiver it starts), and no other
// process of the same user reads that memory through the debugging interface.
void SemDespejoDeMemoria()
{
    // Lowering them never fails.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit nenhum{0, 0};
    setrlimit(RLIMIT_CORE, &nenhum);
}

}   // namespace

int main(int argc, char **argv)
{
    SemDespejoDeMemoria();
    ui::Aplicacao app(argc, argv);
    PreparaAplicacao();
    return IniciaPrograma();
}
