// The import window with the file chooser in workbook mode: opening a workbook, its rows and
// counts, stepping, the import and the refusals that change nothing.
#include "core/Globais.h"
#include "platform/ui/Form.h"
#include "reports/frmdiretorio.h"
#include "reports/frm_exportar_excel.h"
#include "reports/frmbackup.h"
#include "reports/frmdata.h"
#include "reports/frmexcel2.h"
#include "reports/frmexcel_proced.h"
#include "tests/reports/AmbienteRelatorio.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds a path under the `KVD_PLANILHAS` folder; for example, `planilha("uma.xls")` gives that
// folder followed by "/uma.xls".
QString planilha(const char *nome) { return QStringLiteral(KVD_PLANILHAS "/") + QString::fromUtf8(nome); }

class ImportacaoJanelaTest : public AmbienteRelatorio {
protected:
    // Seeds one company, one course and one class "1A" of that course, so the class box has one
    // entry and the course, shift and series can be looked up. It then reopens the database and
    // resets `rsplanilha()`, so that no workbook carries over from an earlier test.
    void SetUp() override
    {
        AmbienteRelatorio::SetUp();
        insere(u("empresa"), {{u("firma"), u("ESCOLA")}, {u("cidade"), u("RECIFE")}});
        insere(u("cursos"), {{u("Cód_Curso"), u("001")}, {u("Nome_Curso"), u("INFANTIL")}});
        insere(u("turmas"), {{u("Turma"), u("1A")}, {u("curso"), u("INFANTIL")}, {u("turno"), u("MANHÃ")},
                             {u("série"), u("1ª")}, {u("máximodealuno"), 30}, {u("totaldealuno"), 0}});
        abreBanco();
        rsplanilha() = sheet::Planilha();
    }
    // Counts the rows of `pessoal`, which is where the import writes the students.
    qint64 pessoas() { return db().scalar(u("SELECT COUNT(*) FROM pessoal")).toLong(); }
};

} // namespace

TEST_F(ImportacaoJanelaTest, ChooserPatternsByModeAndUnreadablePlaces)
{
    EXPECT_EQ(frmdiretorio::padrao(15), u("Planilhas (*.xls *.XLS)"));
    EXPECT_EQ(frmdiretorio::padrao(1), u("Imagens (*.bmp *.jpg *.BMP *.JPG)"));
    // Any mode other than 15 gets the image pattern; mode 0 gives the same pattern as mode 1.
    EXPECT_EQ(frmdiretorio::padrao(0), frmdiretorio::padrao(1));

    // The first choice is a file that does not exist: the chooser shows the access box and asks
    // again, and the second choice is the one returned.
    caixas->esperaArquivo(frmdiretorio::titulo(), pasta.filePath(u("sumiu.xls")));
    caixas->espera(u("Não é possível o acesso!"));
    caixas->esperaArquivo(frmdiretorio::titulo(), planilha("uma.xls"));
    EXPECT_EQ(frmdiretorio::Escolhe(15), planilha("uma.xls"));
    // Entry 0 is the file chooser; entry 1 is the refusal box, titled "Erro".
    EXPECT_EQ(caixas->vistas()[1].titulo, u("Erro"));
    caixas->esperaArquivo(frmdiretorio::titulo(), QString());
    EXPECT_EQ(frmdiretorio::Escolhe(15), QString());

    // The logo: shown by the school-settings window and kept in caminhoimagem, whatever mode is left.
    QString mostrada;
    // Replaces the image display with a capture of the path. It is reset after the check so that
    // later tests get the real display back.
    frmdiretorio::mostraImagem() = [&mostrada](const QString &c) { mostrada = c; };
    g.modoescolha = 15;
    g.caminhoimagem = u(" ");
    caixas->esperaArquivo(frmdiretorio::titulo(), planilha("uma.xls"));
    // Mode 15 is set beforehand to show that the logo path is shown and kept whatever mode is
    // left; the mode is not changed by this call.
    frmdiretorio::ShowModal();
    EXPECT_EQ(mostrada, planilha("uma.xls"));
    EXPECT_EQ(g.caminhoimagem.toString(), planilha("uma.xls"));
    EXPECT_EQ(g.modoescolha.toLong(), 15);
    frmdiretorio::mostraImagem() = nullptr;
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
}

TEST_F(ImportacaoJanelaTest, OpensAWorkbookStepsThroughItAndImports)
{
    frmexcel_proced &f = Form<frmexcel_proced>();
    EXPECT_EQ(f.Cbo_turma->count(), 1);
    EXPECT_FALSE(f.cmdgravarBD->isEnabled());

    // A cancelled chooser keeps the mode and changes nothing.
    caixas->esperaArquivo(frmdiretorio::titulo(), QString());
    f.cmdimportar->click();
    // A cancelled chooser leaves mode 15 in place and keeps the import button enabled.
    EXPECT_EQ(g.modoescolha.toLong(), 15);
    EXPECT_TRUE(f.cmdimportar->isEnabled());

    // Foreign or broken files, or no "Plan1": a message, nothing opened.
    for (const char *arquivo : {"semplan1.xls", "corrompida.xls"}) {
        caixas->esperaArquivo(frmdiretorio::titulo(), planilha(arquivo));
        // "semplan1.xls" lacks the "Plan1" sheet, and "corrompida.xls" cannot be read; each has
        // its own box, and the buttons stay as they were.
        caixas->espera(QString::fromUtf8(QByteArray(arquivo) == "semplan1.xls"
                                             ? "A planilha não tem a folha \"Plan1\" com a lista dos alunos."
                                             : "O arquivo não é uma planilha do Excel (.xls) que se possa ler, ou está danificado."));
        f.cmdimportar->click();
        EXPECT_TRUE(f.cmdimportar->isEnabled());
        EXPECT_FALSE(f.cmdgravarBD->isEnabled());
    }

    caixas->esperaArquivo(frmdiretorio::titulo(), planilha("varias.xls"));
    f.cmdimportar->click();
    // A workbook opened successfully sets the chooser mode back to 0.
    EXPECT_EQ(g.modoescolha.toLong(), 0);
    EXPECT_EQ(f.lbl->text(), u("6  Registros encontrados."));
    EXPECT_EQ(f.Lbl_Total->text(), u("6"));
    EXPECT_EQ(f.Text2->text(), u("ANA SOUZA"));
    EXPECT_EQ(f.Text6->text(), u("15/03/2010"));
    EXPECT_FALSE(f.cmdimportar->isEnabled());
    // Once a workbook is open, importing again is disabled, while saving and stepping are enabled.
    EXPECT_TRUE(f.cmdgravarBD->isEnabled() && f.Command6->isEnabled());

    // A row without a name keeps the name shown before it; a long name shows cut to 40.
    f.Command6->click();
    EXPECT_EQ(f.Text2->text(), u("ANA SOUZA"));
    EXPECT_EQ(f.Text6->text(), u("02/01/2011"));
    f.Command7->click();
    EXPECT_EQ(f.Text2->text(), u("ÉRICA MÜLLER"));
    f.Command6->click();
    // The end and start boxes are expected only at these clicks; the other clicks must show no
    // box.
    caixas->espera(u("Fim de arquivo."));
    f.Command6->click();
    f.Command4->click();
    f.Command5->click();
    caixas->espera(u("Início de arquivo."));
    f.Command5->click();

    // With no class chosen, the save only asks for one and writes nothing.
    caixas->espera(u("Escolher a turma."));
    f.cmdgravarBD->click();
    EXPECT_EQ(pessoas(), 0);

    // The trailing blank in "1A " is not kept: the summary and the lookup use "1A".
    f.Cbo_turma->setEditText(u("1A "));
    // Of the six rows, three are imported and three are listed with a reason each, numbered by
    // their row in the workbook.
    caixas->espera(u("3 aluno(s) importado(s) para a turma 1A.\n3 linha(s) não importada(s):\n"
                     "Linha 3: sem nome\nLinha 5: data de nascimento inválida\nLinha 6: nome com mais de 50 letras"));
    f.cmdgravarBD->click();
    EXPECT_EQ(pessoas(), 3);
    EXPECT_FALSE(f.cmdgravarBD->isEnabled());
    // The course, shift and series boxes are filled from class 1A and its course.
    EXPECT_EQ(f.txtcurso->text(), u("INFANTIL"));
    EXPECT_EQ(f.txtturno->text(), u("MANHÃ"));
    EXPECT_EQ(f.txtsérie->text(), u("1ª"));
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
}

// The class's course is gone: its own box first, then the summary; the three boxes stay empty.
TEST_F(ImportacaoJanelaTest, CourseNotFoundHasItsOwnBoxAndLeavesTheBoxesEmpty)
{
    // The class now names a course that is not in `cursos`, so the course lookup fails while the
    // import still goes on.
    db().execute(u("UPDATE turmas SET curso = 'EXTINTO'"));
    frmexcel_proced &f = Form<frmexcel_proced>();
    caixas->esperaArquivo(frmdiretorio::titulo(), planilha("uma.xls"));
    f.cmdimportar->click();
    f.Cbo_turma->setEditText(u("1A"));
    // The order matters: the course box comes first, then the summary.
    caixas->espera(u("Curso não encontrado"));
    caixas->espera(u("1 aluno(s) importado(s) para a turma 1A."));
    f.cmdgravarBD->click();
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
    EXPECT_EQ(pessoas(), 1);
    for (QLineEdit *t : {f.txtcurso, f.txtturno, f.txtsérie})
        EXPECT_TRUE(t->text().isEmpty()) << t->objectName().toStdString();
}

// A name with a line break shows with a blank in its place, as it will be stored.
TEST_F(ImportacaoJanelaTest, NamesShowWithoutControlCharacters)
{
    frmexcel_proced &f = Form<frmexcel_proced>();
    caixas->esperaArquivo(frmdiretorio::titulo(), planilha("controles.xls"));
    f.cmdimportar->click();
    // The original blank plus the one replacing the line break give two blanks between the names.
    EXPECT_EQ(f.Text2->text(), u("JOAO  SILVA"));
    EXPECT_EQ(f.lbl->text(), u("9  Registros encontrados."));
}

TEST_F(ImportacaoJanelaTest, OneRowAndTitleOnly)
{
    frmexcel_proced &f = Form<frmexcel_proced>();
    caixas->esperaArquivo(frmdiretorio::titulo(), planilha("uma.xls"));
    f.cmdimportar->click();
    EXPECT_EQ(f.lbl->text(), u("1  Registro encontrado."));
    EXPECT_EQ(f.Lbl_Total->text(), u("1"));
    // With a single row there is nothing to step to, so the next-row button is disabled.
    EXPECT_FALSE(f.Command6->isEnabled());
    Unload<frmexcel_proced>();

    // A new instance after `Unload`, so no row or label state is left from the one-row workbook.
    frmexcel_proced &g2 = Form<frmexcel_proced>();
    caixas->esperaArquivo(frmdiretorio::titulo(), planilha("titulo.xls"));
    g2.cmdimportar->click();
    // A workbook with only its title row leaves both labels holding a single blank.
    EXPECT_EQ(g2.lbl->text(), u(" "));
    EXPECT_EQ(g2.Lbl_Total->text(), u(" "));
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

TEST_F(ImportacaoJanelaTest, NameBoxInsideItsUncaptionedFrame)
{
    frmexcel_proced &f = Form<frmexcel_proced>();
    EXPECT_EQ(f.Frame2->title(), QString());
    // The name box must lie wholly inside the frame's contents area.
    EXPECT_TRUE(f.Frame2->contentsRect().contains(f.Text2->geometry())) << f.Text2->geometry().x();
}

// Pictures to look at: KVD_CAPTURAS=<folder> under a real display writes them there.
TEST_F(ImportacaoJanelaTest, Captura)
{
    // Runs only when `KVD_CAPTURAS` names a folder.
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS"))
        GTEST_SKIP();
    frmexcel_proced &f = Form<frmexcel_proced>();
    caixas->esperaArquivo(frmdiretorio::titulo(), planilha("varias.xls"));
    f.cmdimportar->click();
    f.Show();
    // Each form is shown, then grabbed into a PNG named after it in that folder.
    f.grab().save(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u("frmexcel_proced.png")));
    Form<frmdata>().lblescolha->setText(u("Escolha o dia e o mês"));
    Form<frmdata>().Show();
    Form<frmdata>().grab().save(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u("frmdata.png")));
    Form<frmbackup>().Show();
    Form<frmbackup>().grab().save(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u("frmbackup.png")));
    Form<frmexcel2>().Show();
    Form<frmexcel2>().grab().save(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u("frmexcel2.png")));
    Form<frm_exportar_excel>().Show();
    Form<frm_exportar_excel>().grab().save(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u("frm_exportar_excel.png")));
}
