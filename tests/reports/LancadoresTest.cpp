// The main window's report entries: guards, choosers, the recorded request of each run, the class
// recount, the birthday count and the day-month prompt.
#include "core/Globais.h"
#include "courses/frmescolhaturma.h"
#include "enrolment/frmloc_nome.h"
#include "platform/report/Controle.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "reports/AbreLancadores.h"
#include "reports/AbreRelatorio.h"
#include "reports/frmdata.h"
#include "reports/frmrelatorio.h"
#include "tests/reports/AmbienteRelatorio.h"
#include "tests/support/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Fixture whose helpers insert rows straight into the empresa, pessoal, turmas and cursos tables.
// Every test inserts first and calls abreBanco afterwards, and calls it again after any later
// insert or delete, before launching an entry.
class LancadoresTest : public AmbienteRelatorio {
protected:
    void escola() { insere(u("empresa"), {{u("firma"), u("ESCOLA")}, {u("fantasia"), u("COLÉGIO ALFA")}}); }
    // The birth date defaults to a null Variant, which no birthday count matches. In these tests
    // an "A" matrícula is a student and an "F" one an employee: the attendance guard treats JOSÉ
    // as no student.
    void pessoa(const char *matricula, const char *nome, const Variant &turma, const Variant &nascimento = Variant())
    {
        insere(u("pessoal"), {{u("matrícula"), u(matricula)}, {u("nome"), u(nome)}, {u("turma"), turma},
                              {u("nascimento"), nascimento}});
    }
    // The total is a Variant so that a class can start with a null count, as 1B does in the
    // recount test. The maximum is fixed at 30.
    void turma(const char *nome, const Variant &total, const char *curso = "INFANTIL")
    {
        insere(u("turmas"), {{u("Turma"), u(nome)}, {u("curso"), u(curso)}, {u("máximodealuno"), 30},
                             {u("totaldealuno"), total}});
    }
    // A school with a course, one class and one student.
    void pequenaEscola()
    {
        escola();
        // opt16 true is what lets NotasPorTurma report a valid subject for course 001. The
        // no-subjects test clears both opt16 and opt15 to get the opposite message.
        insere(u("cursos"), {{u("Cód_Curso"), u("001")}, {u("Nome_Curso"), u("INFANTIL")}, {u("opt16"), true}});
        turma("1A", 1);
        // ANA is the one student, so both the class range on "1A" and the student range on
        // "A2024-00001" select exactly her.
        pessoa("A2024-00001", "ANA", u("1A"));
    }
    static QDateTime dia(int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(0, 0)); }
};

// What a chooser does when it opens: answers with a value, or cancels.
struct Escolha {
    // 2 makes responde answer frmloc_nome. Any other non-zero mode, here 3 or 65, makes it answer
    // frmescolhaturma.
    int modo = 0;            // 0: no chooser expected
    // A cancel sets g.modoescolha to 0, and a launcher then records no request.
    const char *valor = "";  // nullptr: cancel
    const char *turma = "";  // the class name beside a course code (mode 65)
};

// Registers, through quandoAbrir, a one-shot answer for the chooser the launcher will open. Mode 0
// registers nothing, so a chooser opened anyway is not answered. The answer writes the globals the
// launcher reads back, then unloads the form.
void responde(const Escolha &e, int *modoVisto)
{
    auto age = [e, modoVisto](QWidget &w) {
        *modoVisto = int(g.modoescolha.toLong());
        if (e.valor) {
            g.resultadoescolha = QString::fromUtf8(e.valor);
            g.turmaescolhida = QString::fromUtf8(e.turma);
        } else {
            g.modoescolha = 0;
        }
        Unload(&w);
    };
    if (e.modo == 2)
        quandoAbrir<frmloc_nome>([age](frmloc_nome &w) { age(w); });
    else if (e.modo)
        quandoAbrir<frmescolhaturma>([age](frmescolhaturma &w) { age(w); });
}

} // namespace

// Runs every menu entry against the small school. Each case queues the boxes it expects, arms the
// chooser answer and a closer for the report window, launches, then compares the single recorded
// request field by field.
TEST_F(LancadoresTest, EachEntryGuardsChoosesAndRecordsItsRequest)
{
    struct Caso {
        const char *nome;
        void (*lanca)();
        Escolha escolha;
        const char *selecao, *legenda, *titulo, *modelo;
        QStringList mensagens;
    };
    const char *turmaSel = "{pessoal.turma}>= \"1A\"and {pessoal.turma}<=\"1A\"";
    const char *alunoSel = "{pessoal.matrícula}>= \"A2024-00001\"and {pessoal.matrícula}<=\"A2024-00001\"";
    const char *todosSel = "{pessoal.matrícula}>= \"A\"and {pessoal.matrícula}<=\"B\"";
    // A selection of " " marks a whole-school report. A case with a null model is a cancelled
    // chooser: it expects no request and no report window.
    const QList<Caso> casos{
        {"notas geral", NotasGeral, {}, " ", "Korvandile - Relatórios", "Korvandile - Notas por Turma", "notas3.rpt", {}},
        {"notas turma", NotasPorTurma, {65, "001", "1A"}, turmaSel, "Korvandile - Notas", "Korvandile - Notas por Turma",
         "notas3.rpt", {u("Existe Matéria cadastrada e válida para este curso.")}},
        {"notas turma sem curso", NotasPorTurma, {65, "999", "1A"}, turmaSel, "Korvandile - Notas",
         "Korvandile - Notas por Turma", "notas3.rpt", {u("Curso não encontrado.")}},
        {"notas turma cancelada", NotasPorTurma, {65, nullptr}, nullptr, nullptr, nullptr, nullptr, {}},
        {"relação geral", RelacaoGeral, {}, " ", "Korvandile - Relatórios - Relação Geral", "", "relação2.rpt", {}},
        {"turmas", RelacaoTurmas, {}, " ", "Korvandile - Relação Turmas & Vagas", "",
         "turmas.rpt", {}},
        {"tabela", TabelaDePreco, {}, " ", "Korvandile - Tabela de Preço", "",
         "tabeladepreço2.rpt", {}},
        {"frequência", FolhaDeFrequencia, {}, todosSel, "Korvandile - Folha de Freqüência", "", "frequencia.rpt", {}},
        {"carteiras todas", CarteirasTodas, {}, todosSel, "Korvandile - Carteiras", "",
         "carteira2.rpt", {}},
        {"carteira um", CarteiraUmAluno, {2, "A2024-00001"}, alunoSel, "Korvandile - Carteiras", "", "carteira2.rpt", {}},
        {"carteira um cancelada", CarteiraUmAluno, {2, nullptr}, nullptr, nullptr, nullptr, nullptr, {}},
        {"carteiras turma", CarteirasTurma, {3, "1A"}, turmaSel, "Korvandile - Carteiras", "",
         "carteira2.rpt", {}},
        {"etiquetas todas", EtiquetasTodas, {}, " ", "Korvandile - Etiquetas de endereço",
         "Korvandile - Etiquetas de endereço", "etiqueta.rpt", {}},
        {"etiqueta uma", EtiquetaUma, {2, "A2024-00001"}, alunoSel, "Korvandile - Etiquetas", "",
         "etiqueta.rpt", {}},
        {"etiquetas turma", EtiquetasTurma, {3, "1A"}, turmaSel, "Korvandile - Etiquetas", "",
         "etiqueta.rpt", {}},
        {"etiquetas turma cancelada", EtiquetasTurma, {3, nullptr}, nullptr, nullptr, nullptr, nullptr, {}},
        {"ficha", FichaIndividual, {2, "A2024-00001"}, alunoSel, "Korvandile - Ficha Individual",
         "Korvandile - Ficha Individual Pessoal", "pessoal.rpt", {}},
        {"fotos", FolhaDeFotos, {3, "1A"}, turmaSel, "Korvandile - Fotos para scanear", "Korvandile - Fotos para scanear",
         "fotos.rpt", {}},
        {"fotos cancelada", FolhaDeFotos, {3, nullptr}, nullptr, nullptr, nullptr, nullptr, {}},
    };
    pequenaEscola();
    abreBanco();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The recorded requests persist between launches, so they are cleared before each case can
        // count exactly one of its own.
        report::Controle::pedidos().clear();
        for (const QString &m : c.mensagens)
            caixas->espera(m);
        // Starts at -1 so that a chooser that never opened can never equal the expected mode.
        int modoVisto = -1;
        responde(c.escolha, &modoVisto);
        int relatorios = 0;
        // Only cases expecting a report arm the closer, which counts each report window into
        // relatorios.
        if (c.modelo)
            fechaAoAbrir<frmrelatório>(&relatorios);
        c.lanca();
        // In gtest the streamed message is built only when the check fails, so verificaFim's
        // second call runs only then.
        EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
        if (c.escolha.modo) {
            EXPECT_EQ(modoVisto, c.escolha.modo);
        }
        if (!c.modelo) {
            EXPECT_TRUE(report::Controle::pedidos().isEmpty());
            continue;
        }
        // ASSERT stops the whole test here, so first() below never runs on an empty list.
        ASSERT_EQ(report::Controle::pedidos().size(), 1);
        const report::Controle::Pedido &p = report::Controle::pedidos().first();
        EXPECT_EQ(p.modelo.toStdString(), c.modelo);
        EXPECT_EQ(p.selecao.toStdString(), c.selecao);
        EXPECT_EQ(p.legenda.toStdString(), c.legenda);
        EXPECT_EQ(p.titulo.toStdString(), c.titulo);
        EXPECT_EQ(relatorios, 1);
    }
}

// With only the school record, each entry shows its guard box and nothing else. The boxes pile up
// in the queue and are checked once at the end.
TEST_F(LancadoresTest, GuardsAnswerBeforeAnyChooser)
{
    const QString semPessoas = u("Não há alunos ou funcionários cadastrados.");
    const QList<std::pair<void (*)(), QString>> casos{
        {NotasGeral, semPessoas},       {NotasPorTurma, semPessoas},   {RelacaoGeral, semPessoas},
        {CarteirasTodas, semPessoas},   {CarteiraUmAluno, semPessoas}, {CarteirasTurma, semPessoas},
        {EtiquetasTodas, semPessoas},   {EtiquetaUma, semPessoas},     {EtiquetasTurma, semPessoas},
        {FichaIndividual, semPessoas},  {FolhaDeFotos, semPessoas},    {AniversariantesDoDia, semPessoas},
        {AniversariantesDoMes, semPessoas}, {FolhaDeFrequencia, u("Não há Alunos cadastrados.")},
        {RelacaoTurmas, u("Não há Turmas cadastradas. ")}, {TabelaDePreco, u("Favor cadastrar pelo menos mais um curso.")},
    };
    escola();
    abreBanco();
    for (const auto &[lanca, mensagem] : casos) {
        caixas->espera(mensagem);
        lanca();
    }
    // An employee alone makes no attendance sheet.
    pessoa("F2024-00001", "JOSÉ", u("1A"));
    abreBanco();
    caixas->espera(u("Não há Alunos cadastrados."));
    FolhaDeFrequencia();
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
    EXPECT_TRUE(report::Controle::pedidos().isEmpty());
    // Guards come first: no chooser or date prompt was ever loaded.
    EXPECT_FALSE(IsLoaded<frmescolhaturma>() || IsLoaded<frmloc_nome>() || IsLoaded<frmdata>());

    // Without the school record: the settings window instead of any report.
    db().execute(u("DELETE FROM empresa"));
    abreBanco();
    int janelas = 0;
    // Replaces the settings-window hook with a counter, so the test sees that the hook ran once
    // and no report followed.
    GanchosRelatorio::empresa() = [&janelas] { ++janelas; };
    caixas->espera(u("Favor fazer a Configuraração do estabelecimento."));
    CarteirasTodas();
    EXPECT_EQ(janelas, 1);
    EXPECT_TRUE(report::Controle::pedidos().isEmpty());
}

// Each chooser is closed rather than answered, while the globals still hold the values of an
// earlier choice. A launcher must not take those stale values as a choice.
TEST_F(LancadoresTest, ChooserClosedWithoutAChoicePrintsNothing)
{
    pequenaEscola();
    abreBanco();
    const QList<std::pair<void (*)(), int>> casos{
        {CarteiraUmAluno, 2}, {FichaIndividual, 2}, {CarteirasTurma, 3}, {FolhaDeFotos, 3}, {NotasPorTurma, 65}};
    // A report window that opens all the same is closed and counted, for this test only.
    int relatorios = 0;
    // An interval of 0 fires whenever events are processed, including inside a chooser's modal
    // loop. Any report window shown during a launch is therefore caught and counted.
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&relatorios] {
        if (IsLoaded<frmrelatório>() && Form<frmrelatório>().isVisible()) {
            ++relatorios;
            Unload<frmrelatório>();
        }
    });
    vigia.start();
    for (const auto &[lanca, modo] : casos) {
        SCOPED_TRACE(modo);
        // What an earlier choice left behind.
        g.resultadoescolha = u("A2024-00001");
        g.turmaescolhida = u("1A");
        if (modo == 2)
            quandoAbrir<frmloc_nome>([](frmloc_nome &w) { w.close(); });
        else
            quandoAbrir<frmescolhaturma>([](frmescolhaturma &w) { w.close(); });
        lanca();
        // Both choosers are unloaded after every run, whichever one opened.
        Unload<frmloc_nome>();
        Unload<frmescolhaturma>();
        EXPECT_TRUE(report::Controle::pedidos().isEmpty());
    }
    EXPECT_EQ(relatorios, 0);
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
}

TEST_F(LancadoresTest, ClassReportOfACourseWithoutSubjectsStops)
{
    pequenaEscola();
    // Clearing both opt16 and opt15 leaves the course without a valid subject.
    db().execute(u("UPDATE cursos SET opt16 = 0"));
    db().execute(u("UPDATE cursos SET opt15 = 0"));
    abreBanco();
    int modo = 0;
    responde({65, "001", "1A"}, &modo);
    caixas->espera(u("Não existe Matéria cadastrada ou válida para este curso."));
    NotasPorTurma();
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
    EXPECT_TRUE(report::Controle::pedidos().isEmpty());
}

// Recount rules traced: " 1A " is trimmed and counts for 1A, while "1a" keeps its case and does
// not. So 1A gets ANA and BIA for 2, and 1B gets JOSÉ for 1 (employees count here). DORA, with no
// class, counts nowhere.
TEST_F(LancadoresTest, RecountTrimsNamesKeepsCaseAndWritesOnlyWhatDiffers)
{
    escola();
    turma("1A", 5);
    turma("1B", Variant());
    turma("1C", 0);
    pessoa("A2024-00001", "ANA", u(" 1A "));
    pessoa("A2024-00002", "BIA", u("1A"));
    pessoa("A2024-00003", "CAIO", u("1a"));
    pessoa("F2024-00001", "JOSÉ", u("1B"));
    pessoa("A2024-00004", "DORA", Variant());
    abreBanco();
    // Two rows are written: 1A changes 5→2 and 1B changes null→1. 1C already holds 0, so it is not
    // counted.
    EXPECT_EQ(RecontaTurmas(), 2);
    auto total = [this](const char *t) {
        return db().scalar(u("SELECT totaldealuno FROM turmas WHERE Turma = ?"), {u(t)});
    };
    EXPECT_EQ(total("1A").toLong(), 2);
    EXPECT_EQ(total("1B").toLong(), 1);
    EXPECT_EQ(total("1C").toLong(), 0);
    // The counts now match, so a second recount writes nothing.
    EXPECT_EQ(RecontaTurmas(), 0);

    // Through the menu entry, the report follows the corrected counts.
    db().execute(u("UPDATE turmas SET totaldealuno = 9 WHERE Turma = '1C'"));
    fechaAoAbrir<frmrelatório>();
    RelacaoTurmas();
    EXPECT_EQ(total("1C").toLong(), 0);
    EXPECT_EQ(report::Controle::pedidos().size(), 1);
}

TEST_F(LancadoresTest, BirthdaysByDayAndMonthThroughThePrompt)
{
    escola();
    pessoa("A2024-00001", "ANA", u("1A"), dia(2010, 3, 15));
    pessoa("F2024-00001", "JOSÉ", u("1A"), dia(1980, 3, 15));
    pessoa("A2024-00002", "BIA", u("1A"), dia(2008, 2, 29));
    pessoa("A2024-00003", "CAIO", u("1B"), dia(2011, 7, 1));
    pessoa("A2024-00004", "DORA", u("1B"));
    abreBanco();
    struct Conta { int dia, mes, esperado; };
    // A day of 0 means the whole month. March holds ANA and JOSÉ, both on the 15th, so the count
    // is 2. 29 February finds BIA. Days no one has, and months with no one, give 0.
    for (const Conta &c : {Conta{15, 3, 2}, {0, 3, 2}, {29, 2, 1}, {30, 2, 0}, {31, 4, 0}, {0, 7, 1}, {0, 12, 0}})
        EXPECT_EQ(ContaAniversariantes(c.dia, c.mes), c.esperado) << c.dia << "/" << c.mes;

    // "Do dia": 15 March, general print mode.
    quandoAbrir<frmdata>([](frmdata &p) {
        EXPECT_EQ(p.lblescolha->text(), u("Escolha o dia e o mês"));
        EXPECT_FALSE(p.cbodia->isHidden());
        EXPECT_EQ(p.cbodia->currentText(), u("15"));   // today
        // Index 2 is the third month, which the message below names Março.
        p.cbomes->setCurrentIndex(2);
        p.optgeral->setChecked(true);
        p.cmdok->click();
    });
    fechaAoAbrir<frmrelatório>();
    caixas->espera(u("2 Aniversariante(s) em 15 de Março"));
    AniversariantesDoDia();
    ASSERT_EQ(report::Controle::pedidos().size(), 1);
    // With the general mode chosen, the day entry records 2aniversarios.rpt. The month entry
    // below, left at "Por turma", records aniversarios.rpt.
    EXPECT_EQ(report::Controle::pedidos()[0].modelo, u("2aniversarios.rpt"));
    EXPECT_EQ(report::Controle::pedidos()[0].selecao,
              u("day({pessoal.nascimento})>= 15 and day({pessoal.nascimento})<=15 and month({pessoal.nascimento})=3"));
    EXPECT_EQ(report::Controle::pedidos()[0].titulo, u("Korvandile - Aniversariantes"));

    // "Do mês": the month chosen last comes back, the print mode is "Por turma" again.
    g.mesescolhido = Variant();
    quandoAbrir<frmdata>([](frmdata &p) {
        EXPECT_EQ(p.lblescolha->text(), u("Escolha o mês"));
        EXPECT_TRUE(p.cbodia->isHidden());
        EXPECT_EQ(p.cbomes->currentText(), u("Março"));
        EXPECT_TRUE(p.optporturma->isChecked());
        p.cmdok->click();
    });
    fechaAoAbrir<frmrelatório>();
    caixas->espera(u("2 Aniversariante(s) em Março"));
    AniversariantesDoMes();
    ASSERT_EQ(report::Controle::pedidos().size(), 2);
    EXPECT_EQ(report::Controle::pedidos()[1].modelo, u("aniversarios.rpt"));
    EXPECT_EQ(report::Controle::pedidos()[1].selecao,
              u("month({pessoal.nascimento})>= 3 and month({pessoal.nascimento})<=3"));
    // After the month run, g.resultadoescolha holds the month number.
    EXPECT_EQ(g.resultadoescolha.toLong(), 3);

    // A day the month lacks finds nobody; a cancel says nothing.
    quandoAbrir<frmdata>([](frmdata &p) {
        p.cbodia->setCurrentIndex(30);
        // Index 3 is one past Março, the month after it.
        p.cbomes->setCurrentIndex(3);
        p.cmdok->click();
    });
    // A count of zero shows this box and records no request, so the total below stays at 2.
    caixas->espera(u("Não há aniversariantes nesta data"));
    AniversariantesDoDia();
    quandoAbrir<frmdata>([](frmdata &p) { p.cmdcancela->click(); });
    AniversariantesDoMes();
    EXPECT_EQ(report::Controle::pedidos().size(), 2);
    EXPECT_FALSE(IsLoaded<frmdata>());
    // Closed by the window manager, with values an earlier choice left behind: a cancel too.
    g.resultadoescolha = 15;
    g.mesescolhido = 3;
    quandoAbrir<frmdata>([](frmdata &p) { p.close(); });
    AniversariantesDoDia();
    EXPECT_EQ(report::Controle::pedidos().size(), 2);
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
}

// Pages to look at: KVD_CAPTURAS=<folder> writes every template's PDF there.
TEST_F(LancadoresTest, Captura)
{
    // Skipped unless the variable names a folder.
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS"))
        GTEST_SKIP();
    pequenaEscola();
    // Two more people with birth dates, in March and July, so that the birthday templates have
    // rows.
    pessoa("A2024-00002", "BRUNO DE SOUZA", u("1A"), dia(2012, 3, 2));
    pessoa("F2024-00001", "CARLA MENDES", u("1A"), dia(1985, 7, 9));
    for (const char *m : {"notas3.rpt", "turmas.rpt", "tabeladepreço2.rpt", "aniversarios.rpt", "2aniversarios.rpt",
                          "frequencia.rpt", "carteira2.rpt", "etiqueta.rpt", "pessoal.rpt", "fotos.rpt"}) {
        // Each template is run straight through the report controller, bypassing the launchers.
        // Its PDF is named after the template, for example notas3.rpt.pdf.
        report::Controle c;
        c.setModelo(u(m));
        c.setDestino(report::Controle::ArquivoPdf);
        c.setArquivoPdf(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u(m) + u(".pdf")));
        c.executa();
    }
}
