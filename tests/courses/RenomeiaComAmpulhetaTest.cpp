// A course rename rewrites the row of every person of the course, which at a large school takes a
// good fraction of a second: the window shows the wait cursor while it writes, and gives the pointer
// back before it asks whether to go on.
#include "FixtureCursos.h"

#include "courses/Cursos.h"
#include "courses/frmcadastracursos.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/CursorNasCaixas.h"

#include <QApplication>
#include <QLineEdit>
#include <QThread>
#include <atomic>
#include <dlfcn.h>

namespace {

// The pointer the window's thread shows when the save's log is synced (the save's own write to
// the disk); -1 for the default pointer, -2 before any sync was seen.
std::atomic<bool> vigiando{false};
int cursorNaSincronia = -2;

int sincroniza(int fd, const char *nome)
{
    using Real = int (*)(int);
    const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, nome));
    if (vigiando && QThread::currentThread() == qApp->thread() && cursorNaSincronia == -2)
        cursorNaSincronia = cursorAgora();
    return real(fd);
}

}   // namespace

// The engine's syncs land here before the C library's.
extern "C" int fsync(int fd) { return sincroniza(fd, "fsync"); }
extern "C" int fdatasync(int fd) { return sincroniza(fd, "fdatasync"); }

namespace {

TEST_F(FixtureCursos, RenomearMostraAAmpulhetaEnquantoGrava)
{
    curso(u("01"), u("MATEMÁTICA"), "10");
    for (int i = 0; i < 20; ++i) pessoa(u("A%1").arg(i), u("MATEMÁTICA"));
    auto &f = Form<frmcadastracursos>();
    g.modocurso = u("Alterar");
    g.rscursos = cursos::cursoPorCodigo(u("01"));
    f.TxtCód_Curso->setText(u("01"));
    f.TxtNome_Curso->setText(u("ÁLGEBRA"));
    f.txtvalor->setText(u("20,00"));
    caixas->espera(u("Curso alterado com sucesso. Deseja contiunar???"), vbNo);
    CursorNasCaixas nasCaixas;
    cursorNaSincronia = -2;
    vigiando = true;
    f.cmdconfirma_Click();
    vigiando = false;
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(cursoDe(u("pessoal")).at(u("A7")), u("ÁLGEBRA"));
    EXPECT_EQ(cursorNaSincronia, int(Qt::WaitCursor));
    EXPECT_EQ(nasCaixas.cursores, QList<int>{-1});
}

}   // namespace
