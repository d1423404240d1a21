// The course window: taking new courses (fee checks, duplicates, the blank boxes between courses),
// a public school, the fee box's keys, rights, and a change through the picker with its rename.
#include "FixtureCursos.h"

#include "courses/AbreCadastroCursos.h"
#include "courses/Cursos.h"
#include "platform/dao/DaoError.h"
#include "courses/FrmAlteraCursos.h"
#include "courses/frmcadastracursos.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class JanelaCurso : public FixtureCursos {
protected:
    // Sets the three boxes through setText, which puts the text in directly without any typing
    // filter, so every check the tests make here happens only when confirm is clicked.
    static void preenche(frmcadastracursos &f, const char *codigo, const char *nome, const char *valor)
    {
        f.TxtCód_Curso->setText(u(codigo));
        f.TxtNome_Curso->setText(u(nome));
        f.txtvalor->setText(u(valor));
    }
    // Returns the boxes in the order code, name, fee, which is the same order used by brancos and
    // by every expected list in these tests.
    static QStringList caixasDe(frmcadastracursos &f)
    {
        return {f.TxtCód_Curso->text(), f.TxtNome_Curso->text(), f.txtvalor->text()};
    }
};

// The blank state is one space per box, not an empty string, and the comparisons against it are
// exact.
const QStringList brancos{u(" "), u(" "), u(" ")};

// No public-school row is inserted, so the fee box stays shown and every fee goes through the
// zero, negative and format checks.
TEST_F(JanelaCurso, InclusaoPrivadaConfereValorEDuplicados)
{
    // Course 09 exists before the window opens, so a repeated code (09) and a repeated name
    // (INGLÊS) can both be refused.
    curso(u("09"), u("INGLÊS"), "80");
    QStringList aoAbrir, depoisDoPrimeiro;
    bool moldura = false;
    QString legenda;
    // The lambda runs while AbreInclusaoCurso below holds the window open; what it captures is
    // checked after the window has closed.
    quandoAberta<frmcadastracursos>([&](frmcadastracursos &f) {
        aoAbrir = caixasDe(f);
        legenda = f.cmdconfirma->text();
        // isVisibleTo asks whether the fee box would show once the form is shown, so this works
        // before the window is painted.
        moldura = f.frmcad_curso->isEnabled() && f.txtvalor->isVisibleTo(&f);

        // A fee of 0,00 only asks a question; answering No stores nothing, so 09 stays the only
        // course.
        preenche(f, "01", "MATEMÁTICA", "0,00");
        caixas->espera(u("Curso com valor 0,00. Continua"), vbNo);
        f.cmdconfirma_Click();
        EXPECT_EQ(cursos().size(), 1u);

        // Yes to the zero fee stores course 01, Yes to continue blanks the boxes for the next
        // course, and the plural reminder follows.
        caixas->espera(u("Curso com valor 0,00. Continua"), vbYes)
            .espera(u("Curso cadastrado com sucesso. Deseja contiunar???"), vbYes)
            .espera(u("Não esqueça de lançar as matérias para o(s) cursos(s) cadastrado(s)."));
        f.cmdconfirma_Click();
        depoisDoPrimeiro = caixasDe(f);

        // A code or a name another course holds, whatever the letter case and blanks of the name.
        for (const auto &[codigo, nome] : {std::pair{"09", "OUTRO"}, {"02", " inglês "}}) {
            preenche(f, codigo, nome, "10,00");
            caixas->espera(u("Curso já cadastrado."));
            f.cmdconfirma_Click();
        }
        // Both repeats were refused, so only 09 and 01 are stored.
        EXPECT_EQ(cursos().size(), 2u);

        // A negative fee is refused outright with "Valor zero", unlike 0,00, which the user may
        // accept.
        preenche(f, "-5", "X", "-5,00");
        caixas->espera(u("Valor zero"));
        f.cmdconfirma_Click();
        // "1.2,3" puts a thousands dot in the wrong place and is refused as invalid.
        preenche(f, "02", "FÍSICA", "1.2,3");
        caixas->espera(u("Valor do curso inválido."));
        f.cmdconfirma_Click();

        // The code and name are trimmed before they are stored, and "1.234,50" is stored as
        // 1234,5; answering No brings the singular reminder and closes the window.
        preenche(f, " 02 ", " FÍSICA ", "1.234,50");
        caixas->espera(u("Curso cadastrado com sucesso. Deseja contiunar???"), vbNo)
            .espera(u("Não esqueça de lançar as matérias para este curso."));
        f.cmdconfirma_Click();
    });
    COM_CAIXAS(AbreInclusaoCurso());
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(aoAbrir, brancos);
    EXPECT_EQ(depoisDoPrimeiro, brancos);
    EXPECT_EQ(legenda, u("&Incluir"));
    EXPECT_TRUE(moldura);
    // The third box shown is the first success question; its botaoPadrao must be 2.
    EXPECT_EQ(caixas->vistas()[2].botaoPadrao, 2);
    // Each value is "name|fee", with the fee written without trailing zeros: 0,00 becomes 0,
    // 1.234,50 becomes 1234,5, and 80 stays 80.
    EXPECT_EQ(cursos(), (std::map<QString, QString>{
                            {u("01"), u("MATEMÁTICA|0")}, {u("02"), u("FÍSICA|1234,5")}, {u("09"), u("INGLÊS|80")}}));
    EXPECT_FALSE(IsLoaded<frmcadastracursos>());
}

TEST_F(JanelaCurso, EscolaPublicaGuardaValorZero)
{
    // An empresa row with publico true makes the window hide both the fee box and its label.
    insere(u("empresa"), {{u("cnpj"), u("1")}, {u("publico"), true}});
    auto &f = Form<frmcadastracursos>();
    EXPECT_TRUE(f.txtvalor->isHidden());
    EXPECT_TRUE(f.lblvalor->isHidden());
    // Form alone does not set the mode, so the test sets Incluir the way the opener would.
    g.modocurso = u("Incluir");

    // A code of one blank is refused first, with a critical icon and the title Atenção.
    preenche(f, " ", "QUÍMICA", "abc");
    caixas->espera(u("Faltou preencher o código do curso."));
    f.cmdconfirma_Click();
    ASSERT_FALSE(caixas->vistas().isEmpty());
    EXPECT_EQ(caixas->vistas().last().titulo, u("Atenção"));
    EXPECT_EQ(caixas->vistas().last().icone, int(vbCritical));

    // With a public school the fee "abc" is never checked and the course is stored with fee 0.
    preenche(f, "03", "QUÍMICA", "abc");
    caixas->espera(u("Curso cadastrado com sucesso. Deseja contiunar???"), vbNo)
        .espera(u("Não esqueça de lançar as matérias para este curso."));
    f.cmdconfirma_Click();
    EXPECT_EQ(cursos(), (std::map<QString, QString>{{u("03"), u("QUÍMICA|0")}}));
}

TEST_F(JanelaCurso, CaixaDoValorTeclasEFormato)
{
    auto &f = Form<frmcadastracursos>();
    // Focusing a fee box that holds only a blank fills it with 0,00.
    f.txtvalor->setText(u(" "));
    QFocusEvent entra(QEvent::FocusIn);
    QCoreApplication::sendEvent(f.txtvalor, &entra);
    EXPECT_EQ(f.txtvalor->text(), u("0,00"));

    f.txtvalor->clear();
    // Traced: letters, '.' and '-' are dropped, only the first ',' is kept, and typing stops at
    // eight characters, so the trailing 8 and 9 are lost.
    digita(f.txtvalor, u("1a23.4,5-6789"));
    EXPECT_EQ(f.txtvalor->text(), u("123,4567"));   // one separator, eight characters
    QFocusEvent sai(QEvent::FocusOut);
    // Leaving the box rounds to two decimals: 123,4567 becomes 123,46.
    QCoreApplication::sendEvent(f.txtvalor, &sai);
    EXPECT_EQ(f.txtvalor->text(), u("123,46"));
    // Leaving the box groups thousands with dots and adds ,00, so 12345678 becomes 12.345.678,00.
    f.txtvalor->setText(u("12345678"));
    QCoreApplication::sendEvent(f.txtvalor, &sai);
    EXPECT_EQ(f.txtvalor->text(), u("12.345.678,00"));   // longer than typing allows, kept whole

    f.TxtNome_Curso->clear();
    // The name box turns typed letters to capitals, accented ones included.
    digita(f.TxtNome_Curso, u("ção técnica"));
    EXPECT_EQ(f.TxtNome_Curso->text(), u("ÇÃO TÉCNICA"));
}

// The window opens even without the insert right; the right is only checked when confirm is
// clicked.
TEST_F(JanelaCurso, DireitosConferidosAoGravar)
{
    // %1 is filled with the name of the module that was refused.
    const QString negado = u("O Usuário ANA -  não tem Acesso  aos Módulos de %1  do Sistema KORVANDILE / 2017.");
    g.dirinclui_A = false;
    auto &f = Form<frmcadastracursos>();
    g.modocurso = u("Incluir");
    preenche(f, "01", "MATEMÁTICA", "10,00");
    caixas->espera(negado.arg(u("INCLUSÃO")));
    f.cmdconfirma_Click();
    EXPECT_TRUE(cursos().empty());
    // After the refusal the boxes keep what was typed, so the user loses nothing.
    EXPECT_EQ(caixasDe(f), (QStringList{u("01"), u("MATEMÁTICA"), u("10,00")}));
}

// A repaint keeps what is typed; after "Cancela&r" a new code only blanks the boxes, an existing
// one is still refused.
TEST_F(JanelaCurso, CancelarDeixaSoEmBranco)
{
    curso(u("01"), u("MATEMÁTICA"));
    auto &f = Form<frmcadastracursos>();
    g.modocurso = u("Incluir");
    // Show in Incluir mode blanks the boxes.
    f.Show();
    EXPECT_EQ(caixasDe(f), brancos);
    preenche(f, "02", "FÍSICA", "10,00");
    // Repainting and running pending events must not repeat that blanking.
    f.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(caixasDe(f), (QStringList{u("02"), u("FÍSICA"), u("10,00")}));

    // Cancel sets the mode to a single blank but leaves the window visible.
    f.cmdcancela_Click();
    EXPECT_EQ(g.modocurso.toString(), u(" "));
    EXPECT_TRUE(f.isVisible());
    f.cmdconfirma_Click();
    EXPECT_EQ(caixasDe(f), brancos);
    // Even in the cancelled mode, a code already stored is still refused.
    preenche(f, "01", "OUTRO", "10,00");
    caixas->espera(u("Curso já cadastrado."));
    f.cmdconfirma_Click();
    EXPECT_EQ(cursos().size(), 1u);
}

// A change the database refuses is reported with its number, nothing stays changed, and the
// window stays open with what was typed; no success message comes.
TEST_F(JanelaCurso, AlteracaoRecusadaNaoAnunciaSucesso)
{
    curso(u("01"), u("MATEMÁTICA"), "10");
    turma(u("T1"), u("MATEMÁTICA"));
    // The trigger aborts every update of turmas; the rename carries the course name into classes,
    // so any rename of a course that has a class fails.
    db().execute(u("CREATE TRIGGER falha BEFORE UPDATE ON \"turmas\" BEGIN SELECT RAISE(ABORT, 'falha'); END"));
    QString erro;
    // The expected text, description plus number, is taken by calling the same data functions
    // directly, so the window's message can be compared word for word.
    try {
        dao::Recordset rs = cursos::cursoPorCodigo(u("01"));
        cursos::alteraCurso(rs, u("ÁLGEBRA"), dao::Currency{0});
    } catch (const dao::DaoError &e) {
        erro = e.description() + u(" ") + QString::number(e.number());
    }
    ASSERT_FALSE(erro.isEmpty());

    auto &f = Form<frmcadastracursos>();
    g.modocurso = u("Alterar");
    // In Alterar mode the window works on the recordset held in g.rscursos, so it is loaded with
    // course 01.
    g.rscursos = cursos::cursoPorCodigo(u("01"));
    preenche(f, "01", "ÁLGEBRA", "20,00");
    caixas->espera(erro);
    f.cmdconfirma_Click();
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(caixas->vistas().last().icone, int(vbCritical));
    // The course row keeps its old name and fee even though only the turmas update failed, so the
    // change is all or nothing.
    EXPECT_EQ(cursos(), (std::map<QString, QString>{{u("01"), u("MATEMÁTICA|10")}}));
    EXPECT_TRUE(IsLoaded<frmcadastracursos>());
    EXPECT_EQ(f.TxtNome_Curso->text(), u("ÁLGEBRA"));
}

TEST_F(JanelaCurso, SemCursosNadaAbre)
{
    // Each of the three openers shows its own message when there are no courses, and none of them
    // loads the picker.
    caixas->espera(u("Não há cursos cadastrados.")).espera(u("Não há cursos cadastrados.")).espera(u("Não existe curso cadastrado."));
    COM_CAIXAS(AbreAlteracaoCurso());
    COM_CAIXAS(AbreExclusaoCurso());
    COM_CAIXAS(AbreMaterias());
    EXPECT_FALSE(IsLoaded<FrmAlteraCursos>());
}

// "C&urso" / "&Alterar": the picker loads the chosen course (list item or typed code) into the
// course window, whose change carries the new name to people and classes; Yes brings the picker back.
TEST_F(JanelaCurso, AlteracaoPeloSeletorRenomeiaEVolta)
{
    // A fee stored as 1234,5 must be loaded into the window as 1.234,50.
    curso(u("01"), u("MATEMÁTICA"), "1234,5");
    curso(u("02"), u("FÍSICA"), "50");
    // A person and a class that refer to the course by its name, to check that the rename reaches
    // them.
    pessoa(u("A1"), u("MATEMÁTICA"));
    turma(u("T1"), u("MATEMÁTICA"));
    QStringList itens, carregado;
    QString rotulo;
    quandoAberta<FrmAlteraCursos>([&](FrmAlteraCursos &p) {
        rotulo = p.Lbl1->text();
        for (int i = 0; i < p.CboCód_Curso->count(); ++i) itens << p.CboCód_Curso->itemText(i);
        // Typed "code-name" text in the picker's editable list is accepted the same way as a
        // chosen item.
        p.CboCód_Curso->setEditText(u("01-MATEMÁTICA"));
        quandoAberta<frmcadastracursos>([&](frmcadastracursos &f) {
            carregado = caixasDe(f);
            // Loaded for a change, the window is expected to show "&Alterar" with the code box and
            // Cancel disabled, both read as "0".
            carregado << f.cmdconfirma->text() << QString::number(f.TxtCód_Curso->isEnabled())
                      << QString::number(f.cmdcancela->isEnabled());
            // " física" matches course 02 once trimmed and compared without letter case, so the
            // rename is refused.
            f.TxtNome_Curso->setText(u(" física"));
            caixas->espera(u("Curso já cadastrado."));
            f.cmdconfirma_Click();
            f.TxtNome_Curso->setText(u("ÁLGEBRA"));
            f.txtvalor->setText(u("99,90"));
            // Answering Yes to continue reopens the picker; its inner callback records the renamed
            // first item and leaves through Voltar.
            caixas->espera(u("Curso alterado com sucesso. Deseja contiunar???"), vbYes);
            quandoAberta<FrmAlteraCursos>([&](FrmAlteraCursos &p2) {
                itens << p2.CboCód_Curso->itemText(0);
                p2.CmdVoltar_Click();
            });
            f.cmdconfirma_Click();
        });
        // Confirming in the picker opens the course window, which runs the callbacks nested above.
        p.CmdComfirma_Click();
    });
    COM_CAIXAS(AbreAlteracaoCurso());
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(rotulo, u("Digite o código do curso a ser alterado"));
    // Two items come from the first picker and the third from the reopened one, which already
    // shows the new name.
    EXPECT_EQ(itens, (QStringList{u("01-MATEMÁTICA"), u("02-FÍSICA"), u("01-ÁLGEBRA")}));
    EXPECT_EQ(carregado, (QStringList{u("01"), u("MATEMÁTICA"), u("1.234,50"), u("&Alterar"), u("0"), u("0")}));
    EXPECT_EQ(cursos(), (std::map<QString, QString>{{u("01"), u("ÁLGEBRA|99,9")}, {u("02"), u("FÍSICA|50")}}));
    EXPECT_EQ(cursoDe(u("pessoal")).at(u("A1")), u("ÁLGEBRA"));
    EXPECT_EQ(cursoDe(u("turmas")).at(u("T1")), u("ÁLGEBRA"));
    EXPECT_FALSE(IsLoaded<FrmAlteraCursos>());
    EXPECT_FALSE(IsLoaded<frmcadastracursos>());
}

} // namespace

namespace {

TEST_F(JanelaCurso, Capturas)
{
    // The test only saves screenshots, and only when KVD_CAPTURAS names a folder; otherwise it is
    // skipped.
    const QByteArray pasta = qgetenv("KVD_CAPTURAS");
    if (pasta.isEmpty()) GTEST_SKIP() << "KVD_CAPTURAS not set";
    curso(u("01"), u("MATEMÁTICA"), "1234,5");
    auto &f = Form<frmcadastracursos>();
    // Nothing sets the caption when the window is opened through Form, so the test sets "&Incluir"
    // itself.
    f.cmdconfirma->setText(u("&Incluir"));
    g.modocurso = u("Incluir");
    f.Show();
    preenche(f, "02", "FÍSICA", "1.234,50");
    QApplication::processEvents();
    f.grab().save(QString::fromUtf8(pasta) + u("/curso_incluir.png"));
    Unload<frmcadastracursos>();

    // The course window is loaded again and put in Alterar mode before the picker is confirmed, so
    // the picker has a window to fill.
    Form<frmcadastracursos>();
    g.modocurso = u("Alterar");
    auto &p = Form<FrmAlteraCursos>();
    p.Show();
    p.CboCód_Curso->setEditText(u("01"));
    QApplication::processEvents();
    p.grab().save(QString::fromUtf8(pasta) + u("/curso_seletor.png"));
    p.CmdComfirma_Click();
    Form<frmcadastracursos>().Show();
    QApplication::processEvents();
    Form<frmcadastracursos>().grab().save(QString::fromUtf8(pasta) + u("/curso_alterar.png"));
}

} // namespace
