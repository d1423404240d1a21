// Pictures of the class windows for checking them by eye (set KVD_CAPTURAS to a folder).
#include "FixtureTurmas.h"
#include "tests/support/Capturas.h"

#include "courses/frmAjustar_diário_turma.h"
#include "courses/frmcadastraturma.h"
#include "courses/frmescolhaturma.h"
#include "courses/frmexcluir_turma.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {

// An empty subclass gives the screenshot test its own suite name over the class-window fixture.
class CapturasTurmas : public FixtureTurmas {};

TEST_F(CapturasTurmas, Capturas)
{
    const QString destino = pastaCapturas();
    // With no folder set, the test is skipped instead of failing, so ordinary runs write no
    // pictures.
    if (destino.isEmpty()) GTEST_SKIP() << "KVD_CAPTURAS not set";
    auto salva = [](QWidget &w, const char *nome) { salvaCaptura(w, u(nome)); };
    // The class is inserted before the database is opened, so the windows read a class with 12 of
    // its 30 places taken.
    turma(u("1º ANO A"), u("1° ANO"), 30, 12);
    ASSERT_FALSE(abreBanco());

    salva(Form<frmcadastraturma>(), "turma_inclusao.png");
    Unload<frmcadastraturma>();

    // The choice mode is set before the picker is first loaded through Form.
    g.modoescolha = 100;
    auto &e = Form<frmescolhaturma>();
    e.cboturma->setCurrentIndex(0);
    // The first item is selected and the click handler is called directly, since setting the index
    // from code does not run it.
    e.cboturma_Click();
    salva(e, "escolha_privada.png");
    // The same loaded picker is captured again after only the school type changes.
    g.tipoescola = u("Público");
    salva(e, "escolha_publica.png");

    auto &t = Form<frmcadastraturma>();
    t.txtmatriculado->setText(u("12"));
    t.txtturma->setText(u("1º ANO A"));
    t.txtturno->setText(u("MANHÃ"));
    t.CBOCURSO->setEditText(u("FUNDAMENTAL"));
    t.CBOSÉRIE->setEditText(u("1° ANO"));
    t.txtmáximo->setText(u("30"));
    t.cbocod_curso->setEditText(u("FUN"));
    // These three boxes are disabled by hand, so the picture shows them greyed the way the edit
    // state shows them.
    for (QWidget *w : std::initializer_list<QWidget *>{t.cbocod_curso, t.txtturma, t.CBOSÉRIE}) w->setEnabled(false);
    salva(t, "turma_edicao.png");
    // Every window is closed before the last two are captured, so each is loaded fresh.
    UnloadAll();

    salva(Form<frmexcluir_turma>(), "excluir_turma.png");
    salva(Form<frmAjustar_diário_turma>(), "ajustar_diario.png");
}

} // namespace
