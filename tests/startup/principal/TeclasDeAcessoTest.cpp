// The windows whose "&Localizar" reads the registration number that the name list's focus-out
// handler fills: chosen in the list, the name is found with Alt+L as with a click on the button.
#include "attendance/AbreFrequencia.h"
#include "attendance/frmfrequencia.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/ListaPessoas.h"
#include "grades/AbreNotas.h"
#include "grades/frmnotas.h"
#include "platform/ui/Form.h"
#include "records/AbreHistorico.h"
#include "records/frmhistorico.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace {

// ANA's registration number, the key in "pessoal" and in every month table. The history row is
// keyed by this number plus "2020" and holds the bare number in "matrícula2".
const QString numero = QStringLiteral("A2014-00001");

class TeclasDeAcesso : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        abreEscolaComOperador();
        insere(u("cursos"), {{u("Cód_Curso"), u("01")},
                             {u("Nome_Curso"), u("INFORMÁTICA")},
                             {u("opt1"), true},
                             {u("matéria1"), u("PORTUGUÊS")},
                             {u("carga1"), 80}});
        insere(u("pessoal"), {{u("matrícula"), numero},
                              {u("nome"), u("ANA")},
                              {u("curso"), u("INFORMÁTICA")},
                              {u("série"), u("1ª SÉRIE")},
                              {u("turma"), u("1A")}});
        // One attendance row per month table for the same person and year, so the attendance
        // viewer finds her in any month.
        for (const char *mes : {"janeiro", "fevereiro", "marco", "abril", "maio", "junho", "julho", "agosto",
                                "setembro", "outubro", "novembro", "dezembro"})
            insere(u(mes), {{u("matrícula"), numero}, {u("nome"), u("ANA")}, {u("ano"), 2024}});
        insere(u("historico"), {{u("matrícula"), numero + u("2020")},
                                {u("matrícula2"), numero},
                                {u("Nome"), u("ANA")},
                                {u("série"), u("5ª")},
                                {u("curso"), u("FUNDAMENTAL")},
                                {u("cidade_nasc"), u("RECIFE")},
                                {u("estado_nasc"), u("PE")},
                                {u("nascimento"), QDate(2010, 4, 7)}});
        // The database is opened only after every row is written, so each window's name list holds
        // ANA.
        AbreBanco();
    }
    void TearDown() override
    {
        // Windows are unloaded first, so any message box they raise while closing is counted
        // before the boxes are checked.
        UnloadAll();
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }

    // The window as the user has it once the name is chosen: the focus in the list, the item in it.
    static void escolheNoNome(QWidget &janela, QComboBox *cbonome)
    {
        // The Alt key goes to the active window, so the press waits until this window is the
        // active one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &janela; }));
        cbonome->setFocus();
        ASSERT_EQ(cbonome->count(), 1);
        cbonome->setCurrentIndex(0);
        // The item's text ends with the number. This is what the focus-out handler passes on to
        // "&Localizar".
        ASSERT_TRUE(cbonome->currentText().endsWith(numero));
        // Alt+L moves the focus off the list, which runs its focus-out handler before the button's
        // action.
        QTest::keyClick(janela.windowHandle(), Qt::Key_L, Qt::AltModifier);
    }
};

TEST_F(TeclasDeAcesso, LocalizarByItsKeyReadsTheNumberTheNameListLeaves)
{
    // What the search shows once it has found the person: the first year's tab and the mode's
    // button, the month grid, the course.
    QString achado;
    const auto historico = [&](frmhistorico &f) {
        escolheNoNome(f, f.cbonome);
        // Builds the result from the first tab's text and the caption of whichever mode button is
        // enabled, e.g. "2020" + " declaração" for the declaration mode.
        achado = f.SSnotas->tabText(0) + (f.cmdimprimir->isEnabled() ? u(" impressão") : QString()) +
                 (f.cmddeclaração->isEnabled() && f.cmddeclaração->isVisible() ? u(" declaração") : QString());
    };
    struct Caso {
        const char *janela;
        std::function<void()> abre;   // as the main window opens it, modally
        QString esperado;
    };
    const Caso casos[] = {
        {"Histórico",
         [&] {
             // The handler is registered before the window is opened, because the opening call
             // blocks until the modal window closes. "Unload" is what lets it return.
             quandoAbrir<frmhistorico>([&](frmhistorico &f) {
                 historico(f);
                 Unload(&f);
             });
             AbreHistorico(false);
         },
         u("2020 impressão")},
        {"Declaração",
         [&] {
             quandoAbrir<frmhistorico>([&](frmhistorico &f) {
                 historico(f);
                 Unload(&f);
             });
             AbreHistorico(true);
         },
         u("2020 declaração")},
        {"attendance viewer",
         [&] {
             quandoAbrir<frmfrequencia>([&](frmfrequencia &f) {
                 escolheNoNome(f, f.cbonome);
                 // The number only counts while its frame is shown. Otherwise the result stays
                 // empty and the case fails.
                 achado = f.Frame1->isVisible() ? f.txtmatrícula->text() : QString();
                 Unload(&f);
             });
             AbreVerificaFrequencia();
         },
         numero},
        {"grades",
         [&] {
             quandoAbrir<frmnotas>([&](frmnotas &f) {
                 escolheNoNome(f, f.cbonome);
                 // The course comes from ANA's "curso" column.
                 achado = f.txtcurso->text();
                 Unload(&f);
             });
             AbreNotas();
         },
         u("INFORMÁTICA")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.janela);
        // Cleared so that a case whose handler never runs fails rather than keep the last case's
        // value.
        achado.clear();
        c.abre();
        EXPECT_EQ(achado, c.esperado);
        EXPECT_CAIXAS_OK(*caixas);
    }
}

}   // namespace
