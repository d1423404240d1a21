// The main window: its menu tree and toolbar, the three rules that enable or hide entries (row
// counts, the operator's rights and post, the school type), its caption, status bar and exits.
#include "courses/FrmAlteraCursos.h"
#include "courses/frmAjustar_diário_turma.h"
#include "courses/frmcadastracursos.h"
#include "courses/frmcadastraturma.h"
#include "courses/frmescolhaturma.h"
#include "courses/frmexcluir_turma.h"
#include "courses/frmmaterias.h"
#include "enrolment/Frm_Pesq_Alunos.h"
#include "platform/report/Controle.h"
#include "platform/report/Visualizacao.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Relogio.h"
#include "registration/frmcadastraaluno.h"
#include "reports/frmCompactador.h"
#include "reports/frmdata.h"
#include "reports/frmrelatorio.h"
#include "reports/frmexcel_proced.h"
#include "core/Globais.h"
#include "core/ListaPessoas.h"
#include "startup/frmempresa.h"
#include "startup/frmlogin.h"
#include "startup/frmoperador.h"
#include "startup/frmsenha2.h"
#include "startup/Inicio.h"
#include "startup/frmtrabalho.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Modal.h"
#include "tests/support/ServicoDeImpressao.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <sqlcipher/sqlite3.h>

namespace {

class PrincipalTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        UnloadAll();
        LigaMenusPrincipais();
        criaBancoVazio();
    }
    void TearDown() override
    {
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        AmbienteTeste::TearDown();
    }

    frmtrabalho &janela() { return Form<frmtrabalho>(); }
    QAction *entrada(const QString &nome)
    {
        auto *a = janela().findChild<QAction *>(nome);
        EXPECT_NE(a, nullptr) << nome.toStdString();
        return a;
    }
    void insere(const char *tabela, int linhas = 1)
    {
        for (int i = 0; i < linhas; ++i)
            db().execute(u("INSERT INTO \"%1\" DEFAULT VALUES").arg(u(tabela)));
    }
    void apagaUma(const char *tabela)
    {
        db().execute(u("DELETE FROM \"%1\" WHERE rowid = (SELECT MIN(rowid) FROM \"%1\")").arg(u(tabela)));
    }
    // Enabled state of each named entry, as "name=0/1" so a failure lists every mismatch.
    QStringList habilitadas(const QStringList &nomes)
    {
        QStringList r;
        for (const QString &n : nomes)
            if (QAction *a = entrada(n)) r << n + (a->isEnabled() ? QStringLiteral("=1") : QStringLiteral("=0"));
        return r;
    }
    static QStringList comValor(const QStringList &nomes, bool v)
    {
        QStringList r;
        for (const QString &n : nomes) r << n + (v ? QStringLiteral("=1") : QStringLiteral("=0"));
        return r;
    }

    const QStringList porPessoas{u("mnuboletos"),    u("mnucarteiras"), u("mnuetiqueta_end"),
                                 u("mnucodigobarras"), u("mnunotas"),   u("mnu_Ver_freq"),
                                 u("mnurelaçãogeral")};
    const QStringList porCursos{u("mnualterarcurso"), u("mnuexcluircurso"), u("mnumatérias"),
                                u("mnurelaçãoturmas"), u("mnutabela")};
    const QStringList financeiras{u("mnusupfinanceiro"), u("mnutabela"), u("mnucapaboleto"),
                                  u("mnufinanceira"), u("Toolbar1_Pagamentos"), u("Toolbar1_Boleto")};
};

struct Entrada {
    const char *pai;        // "" for the menu bar
    const char *nome;
    const char *legenda;
    bool visivel = true;
    bool habilitada = true;
    QKeySequence atalho = {};
};

// The whole tree, in order under each parent, with the design state of each entry.
const Entrada arvore[] = {
    {"", "mencadastrar", "&Cadastro"},
    {"mencadastrar", "mnusupaluno", "&Aluno ou Funcionário"},
    {"mencadastrar", "mensupcurso", "C&urso"},
    {"mensupcurso", "mnuincluircurso", "&Incluir"},
    {"mensupcurso", "mnualterarcurso", "&Alterar"},
    {"mensupcurso", "mnuexcluircurso", "&Excluir"},
    {"mencadastrar", "mnusupturma", "&Turma"},
    {"mnusupturma", "mnualterarturma", "&Alterar"},
    {"mnusupturma", "mnuincluirturma", "&Incluir"},
    {"mnusupturma", "mnuexcluirturma", "&Excluir"},
    {"mencadastrar", "mnubackup", "Bac&kup"},
    {"mencadastrar", "mnumatérias", "&Matérias"},
    {"mencadastrar", "mnunotas", "&Notas"},
    {"mencadastrar", "mnupesquisar", "&Pesquisar"},
    {"mencadastrar", "mnuoperador", "Operador"},
    {"", "mnusupconfiguração", "Confi&guração"},
    {"mnusupconfiguração", "mnuimpressora", "Impressora"},
    {"mnusupconfiguração", "mnupágina", "Pá&gina", false, false},
    {"mnusupconfiguração", "mnuestabelecimento", "&Estabelecimento"},
    {"mnusupconfiguração", "mnufinanceira", "&Financeira"},
    {"mnusupconfiguração", "mnusituação", "&Situação"},
    {"", "mnusuprelatórios", "Re&latórios/Impressos"},
    {"mnusuprelatórios", "mnuaniversariantes", "&Aniversariantes"},
    {"mnuaniversariantes", "mnuaniversariantesdomes", "Do &mês"},
    {"mnuaniversariantes", "mnuaniversariantesdoDia", "&Do dia"},
    {"mnusuprelatórios", "mnucapaboleto", "Capa de &Boleto"},
    {"mnusuprelatórios", "mnucarteiras", "&Carteiras"},
    {"mnucarteiras", "mnutodascarteiras", "Todos os alunos"},
    {"mnucarteiras", "mnucarteiraumaluno", "Um aluno"},
    {"mnucarteiras", "mnucarteriaturma", "Uma Turma"},
    {"mnusuprelatórios", "mnuetiqueta_end", "Eti&queta de endereço"},
    {"mnuetiqueta_end", "mnutodasetiquetas", "Todas as etiquetas"},
    {"mnuetiqueta_end", "mnuumaetiqueta", "Uma etiqueta"},
    {"mnuetiqueta_end", "mnuturmaetiqueta", "De uma turma"},
    {"mnusuprelatórios", "mnufrequência", "&Folha de Freqüência"},
    {"mnusuprelatórios", "mnu_Ver_freq", "Verificar Frequência"},
    {"mnusuprelatórios", "mnurelaçãogeral", "Relação Geral de Alunos e Funcionários"},
    {"mnusuprelatórios", "mnurelaçãoturmas", "Relação de Turmas / Vagas"},
    {"mnusuprelatórios", "mnutabela", "&Tabela de Preço"},
    {"mnusuprelatórios", "mnucodigobarras", "Etiquetas de Có&digo de barras "},
    {"mnucodigobarras", "mnutodasbarras", "Todas"},
    {"mnucodigobarras", "mnubarrasumaturma", "De uma turma"},
    {"mnusuprelatórios", "mnunotaimp", "Notas", false},
    {"mnunotaimp", "menunotasgeral", "&Geral"},
    {"mnunotaimp", "mnunotasturma", "&Por turma"},
    {"", "mnusupfinanceiro", "Fi&nanceiro"},
    {"mnusupfinanceiro", "mnuboletos", "&Boletos"},
    {"mnusupfinanceiro", "mnuremessa", "Arquivo de Remessa", false, false},
    {"mnusupfinanceiro", "mnufluxo", "Fluxo de Caixa", false, false},
    {"mnusupfinanceiro", "mnupgto", "Pagamentos do Ano"},
    {"mnusupfinanceiro", "mnupgtoturma", "Pagamentos por Turma"},
    {"mnusupfinanceiro", "mnu_sempagamento", "Sem Pagamento"},
    {"mnusupfinanceiro", "mnuptosrecebidos", "Movimento de Caixa"},
    {"mnuptosrecebidos", "mnupgtonoperíodo", "No Período ..."},
    {"mnusupfinanceiro", "mnuinadiplentes", "Inadiplentes", false, false},
    {"", "mnusupoutros", "&Outros"},
    {"mnusupoutros", "mnuminimizar", "Minimi&zar", true, true, QKeySequence(Qt::CTRL | Qt::Key_M)},
    {"mnusupoutros", "mnuficha", "&Ficha Individual (Pessoal)"},
    {"mnusupoutros", "mnufoto", "Folha de fo&tos para scanear"},
    {"mnusupoutros", "mnuhistorico", "&Histórico"},
    {"mnusupoutros", "mnurecuperamorto", "&Recuperar do Arq. Morto"},
    {"mnusupoutros", "mnuenviamorto", "Enviar para Arq. Morto"},
    {"mnuenviamorto", "mnuenviaturmaarqmorto", "Todos Alunos da Turma..."},
    {"mnusupoutros", "mnuregistrafrequência", "Re&gistrar Frequência"},
    {"mnusupoutros", "mnufotoporturma", "Fotos por Turma", false},
    {"mnusupoutros", "mnu_ajustar_diário", "Acertar Numeração do Diário"},
    {"mnusupoutros", "mnu_importa_alunos_excel", "Importar alunos Listagem em Excel"},
    {"", "mnusupajuda", "A&juda"},
    {"", "mnusobre", "&Sobre"},
    {"", "mnuescola", "&Escola"},
    {"mnuescola", "mnudeclaração", "Declaração"},
    {"mnudeclaração", "mnu_declara_técnico", "Conclusão de Técnico"},
    {"", "mnusair", "Sai&r"},
};

TEST_F(PrincipalTest, MenuTreeCaptionsShortcutsAndDesignState)
{
    frmtrabalho &f = janela();
    QMap<QString, QStringList> filhosEsperados;
    for (const Entrada &e : arvore) {
        SCOPED_TRACE(e.nome);
        QAction *a = entrada(u(e.nome));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), u(e.legenda));
        EXPECT_EQ(a->shortcut(), e.atalho);
        EXPECT_EQ(a->isVisible(), e.visivel);
        // A hidden action reports itself disabled; its own Enabled shows once it is visible.
        a->setVisible(true);
        EXPECT_EQ(a->isEnabled(), e.habilitada);
        a->setVisible(e.visivel);
        filhosEsperados[u(e.pai)] << u(e.nome);
    }
    // Each parent holds exactly its entries, in order.
    for (auto it = filhosEsperados.cbegin(); it != filhosEsperados.cend(); ++it) {
        QList<QAction *> acoes;
        if (it.key().isEmpty()) {
            acoes = f.menuBar()->actions();
        } else {
            auto *m = f.findChild<QMenu *>(it.key());
            ASSERT_NE(m, nullptr) << it.key().toStdString();
            acoes = m->actions();
        }
        QStringList nomes;
        for (QAction *a : acoes) nomes << a->objectName();
        EXPECT_EQ(nomes, it.value()) << it.key().toStdString();
    }
}

TEST_F(PrincipalTest, EveryMenuBarEntryShowsTheLineUnderItsAccessKey)
{
    frmtrabalho &f = janela();
    f.Show();
    QMenuBar *barra = f.menuBar();
    // The line is the ink the caption adds over the same caption without its "&": a run of dark
    // pixels along one row where there was none (the "j" of "A&juda" hid its line in its tail).
    auto linhaMaisLonga = [barra](QAction *a) {
        const QRect lugar = barra->actionGeometry(a);
        const QString legenda = a->text();
        const QImage com = barra->grab(lugar).toImage();
        a->setText(QString(legenda).remove(u'&'));
        const QImage sem = barra->grab(lugar).toImage();
        a->setText(legenda);
        int maior = 0;
        for (int y = 0; y < com.height(); ++y)
            for (int x = 0, corrida = 0; x < com.width(); ++x) {
                const bool nova = qGray(com.pixel(x, y)) < 128 && qGray(sem.pixel(x, y)) > 192;
                corrida = nova ? corrida + 1 : 0;
                maior = std::max(maior, corrida);
            }
        return maior;
    };
    for (QAction *a : barra->actions()) {
        if (!a->isVisible() || !a->text().contains(u'&')) continue;
        EXPECT_GE(linhaMaisLonga(a), 2) << a->text().toStdString();
    }
}

TEST_F(PrincipalTest, ToolbarButtonsKeysAndTooltips)
{
    struct Botao {
        const char *chave, *dica;
    };
    const Botao botoes[] = {
        {"Cadastrar", "Cadastrar"}, {"Pesquisar", "Pesquisar"}, {"Turma", "Cadastrar Turma"},
        {"Pagamentos", "Pagamentos"}, {"Backup", "Backup"}, {"Notas", "Notas e Boletins"},
        {"Boleto", "Emissão de Boleto"}, {"Logoff", "Trocar de usuário"},
        {"Cadastros", "Alunos e Funcionários cadastrados"},
    };
    frmtrabalho &f = janela();
    ASSERT_EQ(f.Toolbar1->actions().size(), 9);
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        QAction *b = f.Buttons(i);
        ASSERT_EQ(b, f.Toolbar1->actions().at(i - 1));
        EXPECT_EQ(b->data().toString(), u(botoes[i - 1].chave));
        EXPECT_EQ(b->toolTip(), u(botoes[i - 1].dica));
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_TRUE(b->isVisible() && b->isEnabled());
    }
    EXPECT_TRUE(f.Tbr1->isHidden());
    EXPECT_EQ(f.Tbr1->actions().size(), 6);
}

// The first opening of the database loads the main window, hidden; every opening sets the
// entries that need people, classes and courses by the rows there are at that moment.
TEST_F(PrincipalTest, RowCountsEnableEntriesOnEveryOpening)
{
    ASSERT_FALSE(IsLoaded<frmtrabalho>());
    ASSERT_FALSE(abreBanco());
    ASSERT_TRUE(IsLoaded<frmtrabalho>());
    EXPECT_FALSE(janela().isVisible());
    EXPECT_EQ(habilitadas(porPessoas), comValor(porPessoas, false));
    EXPECT_EQ(habilitadas(porCursos), comValor(porCursos, false));
    EXPECT_FALSE(entrada(u("mnuexcluirturma"))->isEnabled());
    // Entries without a rule stay as designed.
    EXPECT_TRUE(entrada(u("mnuincluirturma"))->isEnabled());
    EXPECT_TRUE(entrada(u("mnusupaluno"))->isEnabled());

    // One person, two classes, no course: "Relação de Turmas / Vagas" follows courses, not classes.
    insere("pessoal");
    insere("turmas", 2);
    ASSERT_FALSE(abreBanco());
    EXPECT_EQ(habilitadas(porPessoas), comValor(porPessoas, true));
    EXPECT_TRUE(entrada(u("mnuexcluirturma"))->isEnabled());
    EXPECT_EQ(habilitadas(porCursos), comValor(porCursos, false));

    // One class is not enough to delete one; a course enables the course entries.
    apagaUma("turmas");
    insere("cursos");
    ASSERT_FALSE(abreBanco());
    EXPECT_FALSE(entrada(u("mnuexcluirturma"))->isEnabled());
    EXPECT_EQ(habilitadas(porCursos), comValor(porCursos, true));

    // Back to no people: disabled again.
    apagaUma("pessoal");
    ASSERT_FALSE(abreBanco());
    EXPECT_EQ(habilitadas(porPessoas), comValor(porPessoas, false));
}

TEST_F(PrincipalTest, RightsAndPostGateFinanceAndOperators)
{
    struct Caso {
        Variant inclui_C;
        const char *cargo;
        bool financeiro, operador;
    };
    // Applied one after another on the same window: each login rewrites what the last one set.
    const Caso casos[] = {
        {Variant(false), "USUARIO", false, false},
        {Variant(true), "ADMINISTRADOR", true, true},
        {Variant(), "PROFESSOR", false, false},
        {Variant(true), "administrador", true, true},
        {Variant(true), "Supervisor", true, true},
        {Variant(false), "SUPERVISOR", false, true},
        {Variant(true), "USUARIO", true, false},
    };
    ASSERT_FALSE(abreBanco());   // no people: the count rules disable their entries
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cargo);
        g.dirinclui_C = c.inclui_C;
        g.cargooperador = u(c.cargo);
        AplicaDireitosMenus();
        EXPECT_EQ(entrada(u("mnusupfinanceiro"))->isEnabled(), c.financeiro);
        EXPECT_EQ(janela().Buttons(4)->isEnabled(), c.financeiro);
        EXPECT_EQ(janela().Buttons(7)->isEnabled(), c.financeiro);
        EXPECT_EQ(entrada(u("mnuoperador"))->isEnabled(), c.operador);
        // Nothing else moves.
        EXPECT_EQ(habilitadas(porPessoas), comValor(porPessoas, false));
        EXPECT_TRUE(janela().Buttons(1)->isEnabled());
    }
}

TEST_F(PrincipalTest, PublicSchoolHidesFinanceEntriesAndButtons)
{
    struct Caso {
        const char *tipo;
        bool visivel;
    };
    const Caso casos[] = {{"Público", false}, {"Privado", true}, {"PÚBLICO", false}, {"PRIVADO", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        g.tipoescola = u(c.tipo);
        AjustaMenusFinanceiros();
        for (const QString &nome : financeiras)
            EXPECT_EQ(entrada(nome)->isVisible(), c.visivel) << nome.toStdString();
        EXPECT_TRUE(entrada(u("mnuboletos"))->isVisible());   // hidden with its menu, not by itself
    }

    // Visible and Enabled are separate: a finance menu disabled by the login stays disabled.
    g.dirinclui_C = false;
    AplicaDireitosMenus();
    g.tipoescola = u("Privado");
    AjustaMenusFinanceiros();
    EXPECT_TRUE(entrada(u("mnusupfinanceiro"))->isVisible());
    EXPECT_FALSE(entrada(u("mnusupfinanceiro"))->isEnabled());

    // What the count rules set while an entry is hidden shows when it comes back.
    g.tipoescola = u("Público");
    AjustaMenusFinanceiros();
    janela().HabilitaMenusPorContagem(false, false, true);
    g.tipoescola = u("Privado");
    AjustaMenusFinanceiros();
    EXPECT_TRUE(entrada(u("mnutabela"))->isEnabled());

    // A repaint follows the school type by itself.
    g.tipoescola = u("Público");
    janela().grab();
    for (const QString &nome : financeiras) EXPECT_FALSE(entrada(nome)->isVisible()) << nome.toStdString();

    // So does a save in the school settings.
    ASSERT_TRUE(frmempresa::ajustaMenusFinanceiros());
    g.tipoescola = u("PRIVADO");
    frmempresa::ajustaMenusFinanceiros()();
    for (const QString &nome : financeiras) EXPECT_TRUE(entrada(nome)->isVisible()) << nome.toStdString();
}

TEST_F(PrincipalTest, LoadSetsCaptionFromLegalNameAndCentresExitButton)
{
    ui::Configuracao::defineRazaoSocial(u("ESCOLA MODELO LTDA"));
    ASSERT_FALSE(abreBanco());
    frmtrabalho &f = janela();
    EXPECT_EQ(f.windowTitle(), u("KORVANDILE / 2017 - ESCOLA MODELO LTDA"));
    EXPECT_EQ(f.Command1->text(), u("Sai&r"));
    EXPECT_EQ(f.Command1->toolTip(), u("Abandonar o Programa"));
    EXPECT_EQ(f.Command1->x(), (f.width() - f.Command1->width()) / 2);
    EXPECT_EQ(f.centralWidget()->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);

    // The caption is taken once, at load; with no legal name it ends in " - ".
    UnloadAll();
    ui::Configuracao::defineRazaoSocial(QString());
    reinicia();
    ASSERT_FALSE(abreBanco());
    EXPECT_EQ(janela().windowTitle(), u("KORVANDILE / 2017 - "));
}

// The backup entries open the backup window modally, after a fresh opening of the database.
TEST_F(PrincipalTest, BackupEntryAndButtonOpenBackupWindow)
{
    ASSERT_FALSE(abreBanco());
    for (QAction *origem : {entrada(u("mnubackup")), janela().Buttons(5)}) {
        SCOPED_TRACE(origem->objectName().toStdString());
        g.cancelado = u("sim");
        bool aberta = false, modal = false;
        Variant canceladoAoAbrir;
        QTimer::singleShot(0, [&] {
            aberta = IsLoaded<frmCompactador>() && Form<frmCompactador>().isVisible();
            modal = Form<frmCompactador>().isModal();
            canceladoAoAbrir = g.cancelado;
            Form<frmCompactador>().cmdcancelar_Click();
        });
        origem->trigger();
        EXPECT_TRUE(aberta);
        EXPECT_TRUE(modal);
        EXPECT_EQ(canceladoAoAbrir.toString(), u("NÃO"));
        EXPECT_FALSE(Form<frmCompactador>().isVisible());
    }
}

// "Cadastros" opens the search window; its "&Mapa", which nothing shows, would open the day-month
// prompt as designed, with nothing handed in or read back.
TEST_F(PrincipalTest, SearchWindowMapaOpensTheDayMonthPrompt)
{
    ASSERT_FALSE(abreBanco());
    LigaModulos();
    ui::Relogio::fixa(QDate(2024, 3, 15));
    bool escondido = false, modal = false, comoDesenhado = false;
    QString consulta;
    quandoAbrir<Frm_Pesq_Alunos>([&](Frm_Pesq_Alunos &p) {
        escondido = p.cmdmapa->text() == u("&Mapa") && !p.cmdmapa->isVisible();
        consulta = p.Lbl_Total->text();
        quandoAbrir<frmdata>([&](frmdata &d) {
            modal = d.isModal();
            comoDesenhado = d.lblescolha->text().isEmpty() && d.cbodia->isVisibleTo(&d) &&
                            d.cbodia->currentText() == u("15") && d.cbomes->currentText() == u("Março");
            d.cbodia->setCurrentIndex(9);
            d.cmdok->click();
        });
        p.cmdmapa->click();
        EXPECT_FALSE(IsLoaded<frmdata>());
        EXPECT_EQ(p.Lbl_Total->text(), consulta);
        p.Btn_Sair_Click();
    });
    COM_CAIXAS(janela().Toolbar1_ButtonClick(u("Cadastros")));
    EXPECT_TRUE(escondido);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(comoDesenhado);
    EXPECT_EQ(g.resultadoescolha.toDouble(), 10.0);
    EXPECT_FALSE(IsLoaded<Frm_Pesq_Alunos>());
}

// "&Pesquisar" and the toolbar's "Pesquisar" open the registration window on the first person by
// name; with nobody registered they say so and open nothing.
TEST_F(PrincipalTest, SearchEntryAndButtonOpenRegistrationWindow)
{
    ASSERT_FALSE(abreBanco());
    caixas->espera(u("Não há registros no banco de dados."));
    COM_CAIXAS(entrada(u("mnupesquisar"))->trigger());
    EXPECT_FALSE(IsLoaded<frmcadastraaluno>() && Form<frmcadastraaluno>().isVisible());

    for (const auto &[mat, nome] : {std::pair{u("F2024-00001"), u("ZULMIRA")}, std::pair{u("F2024-00002"), u("BEATRIZ")}}) {
        dao::Recordset rs = db().openTable(u("pessoal"));
        rs.addNew();
        rs["matrícula"] = mat;
        rs["nome"] = nome;
        rs.update();
    }
    COM_CAIXAS(entrada(u("mnupesquisar"))->trigger());
    ASSERT_TRUE(IsLoaded<frmcadastraaluno>());
    EXPECT_TRUE(Form<frmcadastraaluno>().isVisible());
    EXPECT_FALSE(Form<frmcadastraaluno>().isModal());
    EXPECT_EQ(Form<frmcadastraaluno>().txtnome->text().trimmed(), u("BEATRIZ"));
    Unload<frmcadastraaluno>();

    bool modal = false;
    QString nome;
    QTimer::singleShot(0, [&] {
        modal = Form<frmcadastraaluno>().isModal();
        nome = Form<frmcadastraaluno>().txtnome->text().trimmed();
        Unload<frmcadastraaluno>();
    });
    COM_CAIXAS(janela().Buttons(2)->trigger());
    EXPECT_TRUE(modal);
    EXPECT_EQ(nome, u("BEATRIZ"));
    EXPECT_CAIXAS_OK(*caixas);
}

// The import's access code is checked against the master password; a cancel says nothing, and the
// prompt leaves the operator as he was.
TEST_F(PrincipalTest, ImportAccessCodePrompt)
{
    struct Caso {
        QString digitado;   // "" = Cancela&r
        bool negado;
        bool libera;
    };
    const Caso casos[] = {
        {QString(), false, false},
        {u("ERRADA"), true, false},
        {ui::Configuracao::senhaMestre(), false, true},
    };
    ASSERT_FALSE(abreBanco());
    g.operadoratual = u("MARIA");
    g.cargooperador = u("USUARIO");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        g.modoescolha = 0;
        if (c.negado) caixas->espera(u("Acesso negado"));
        QTimer::singleShot(0, [&] {
            frmsenha2 &p = Form<frmsenha2>();
            if (c.digitado.isEmpty()) {
                p.cmdcancelar_Click();
            } else {
                p.txtsenha->setText(c.digitado);
                p.Command1_Click();
            }
        });
        int importacoes = 0;
        if (c.libera) fechaAoAbrir<frmexcel_proced>(&importacoes);
        COM_CAIXAS(janela().mnu_importa_alunos_excel_Click());
        EXPECT_FALSE(Form<frmsenha2>().isVisible());
        EXPECT_EQ(g.modoescolha == Variant(15), c.libera);
        EXPECT_EQ(importacoes, c.libera ? 1 : 0);
        if (c.negado) {
            ASSERT_FALSE(caixas->vistas().isEmpty());
            EXPECT_EQ(caixas->vistas().last().icone, int(vbCritical));
        }
        EXPECT_EQ(g.senhamestre, ui::Configuracao::senhaMestre());
        EXPECT_EQ(g.operadoratual.toString(), u("MARIA"));
        EXPECT_EQ(g.cargooperador.toString(), u("USUARIO"));
    }
}

TEST_F(PrincipalTest, ImportStaysShutWhenTheMasterPasswordIsSwitchedOff)
{
    ASSERT_FALSE(abreBanco());
    g.senhamestre.clear();
    g.modoescolha = 0;
    caixas->espera(u("Acesso negado"));
    QTimer::singleShot(0, [] {
        frmsenha2 &p = Form<frmsenha2>();
        p.txtsenha->clear();
        p.Command1_Click();
    });
    COM_CAIXAS(janela().mnu_importa_alunos_excel_Click());
    EXPECT_TRUE(g.modoescolha == Variant(0));
    EXPECT_CAIXAS_OK(*caixas);
}

TEST_F(PrincipalTest, ExitEndsProgramAndTitleBarCannotClose)
{
    frmtrabalho &f = janela();
    EXPECT_THROW(f.Command1_Click(), ui::ProgramaEncerrado);
    EXPECT_THROW(f.mnusair_Click(), ui::ProgramaEncerrado);
    EXPECT_EQ(ui::Encerramento::vezes(), 2);

    f.Show();
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);

    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // "Sai&r" is both a menu bar entry and the button: the key is the menu bar's, at every press.
    for (int vez = 3; vez <= 4; ++vez) {
        EXPECT_THROW(QTest::keyClick(f.windowHandle(), Qt::Key_R, Qt::AltModifier), ui::ProgramaEncerrado);
        EXPECT_EQ(ui::Encerramento::vezes(), vez);
    }
    QTest::keyClick(f.Command1, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(f.windowState() & Qt::WindowMinimized);
}

// The "..." beside the file printed to in the print dialog opens the program's save chooser (whose
// folder view only chooses), not the toolkit's, and what it chose is the file printed to, wherever
// the program shows the dialog: a report's "Imprimir" in the report window, with a printer in reach,
// and the printer setup of the main window's menu.
TEST_F(PrincipalTest, ThePrintDialogsFileChooserIsTheProgramsFromEachCaller)
{
    ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
    const auto recursos = qScopeGuard([] { ui::Configuracao::definePastaRecursos({}); });
    ASSERT_FALSE(abreBanco());
    ServicoDeImpressaoComFila servico(doOperador.path());
    ASSERT_TRUE(servico.emUso());
    report::Controle relatorio;
    relatorio.setModelo(u("capaboleto.rpt"));
    relatorio.setJanela(&Form<frmrelatório>());
    relatorio.executa();
    const QString escolhido = doOperador.filePath(u("boletim.pdf"));
    const struct {
        const char *nome;
        std::function<void()> abre;
    } chamadores[] = {
        {"Imprimir do relatório", [&] { relatorio.visualizacao()->findChild<QAction *>(u("imprimir"))->trigger(); }},
        {"Impressora do menu", [&] { entrada(u("mnuimpressora"))->trigger(); }},
    };
    for (const auto &c : chamadores) {
        SCOPED_TRACE(c.nome);
        caixas->esperaSalvar(QPrintDialog::tr("Print To File ..."), escolhido);
        bool dialogo = false, escolhedorDoToolkit = false;
        QString impressoEm;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!d) return;
            dialogo = true;
            QTimer::singleShot(0, d, [&] {
                if (auto *escolhedor = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                    escolhedorDoToolkit = true;
                    escolhedor->reject();
                }
            });
            d->findChild<QAbstractButton *>(u("fileBrowser"))->click();
            impressoEm = d->findChild<QLineEdit *>(u("filename"))->text();
            d->reject();   // nothing is printed
        });
        c.abre();
        EXPECT_TRUE(dialogo);
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_FALSE(escolhedorDoToolkit);
        EXPECT_EQ(impressoEm, escolhido);
        caixas->limpa();
    }
}

TEST_F(PrincipalTest, StatusBarPanels)
{
    frmtrabalho &f = janela();
    BarraStatus *s = f.Status;
    EXPECT_EQ(s->Panels(1)->text(), QString());
    EXPECT_EQ(s->Panels(2)->text(), u("Korvandile") + QString(30, u' '));
    // Caps and Num Lock cannot be read here: their panels are never shown.
    EXPECT_TRUE(s->Panels(3)->isHidden());
    EXPECT_TRUE(s->Panels(4)->isHidden());
    EXPECT_EQ(s->Panels(6)->text(), u("15/03/2024"));
    EXPECT_EQ(s->Panels(7)->text(), u("12:00"));

    EXPECT_EQ(s->Panels(5)->text(), u("INS"));
    EXPECT_FALSE(s->insercao());
    QTest::keyClick(&f, Qt::Key_Insert);
    EXPECT_TRUE(s->insercao());
    EXPECT_TRUE(s->Panels(5)->isEnabled());
    QTest::keyClick(&f, Qt::Key_Insert);
    EXPECT_FALSE(s->insercao());
}

// The course entries open the course windows modally; without a course, "&Alterar", "&Excluir" and
// "&Matérias" say so and open nothing.
TEST_F(PrincipalTest, CourseEntriesOpenCourseWindows)
{
    ASSERT_FALSE(abreBanco());
    g.dirinclui_A = true;
    caixas->espera(u("Não há cursos cadastrados.")).espera(u("Não há cursos cadastrados.")).espera(u("Não existe curso cadastrado."));
    COM_CAIXAS(janela().mnualterarcurso_Click());
    COM_CAIXAS(janela().mnuexcluircurso_Click());
    COM_CAIXAS(janela().mnumatérias_Click());
    ASSERT_CAIXAS_OK(*caixas);

    QString legenda;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto &f = Form<frmcadastracursos>();
        legenda = f.cmdconfirma->text();
        modal = f.isVisible() && f.isModal();
        f.cmdsair_Click();
    });
    COM_CAIXAS(entrada(u("mnuincluircurso"))->trigger());
    EXPECT_EQ(legenda, u("&Incluir"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(g.modocurso.toString(), u(" "));

    insere("cursos");
    ASSERT_FALSE(abreBanco());
    modal = false;
    QTimer::singleShot(0, [&] {
        auto &f = Form<frmmatérias>();
        modal = f.isVisible() && f.isModal();
        f.CmdVoltar_Click();
    });
    COM_CAIXAS(entrada(u("mnumatérias"))->trigger());
    EXPECT_TRUE(modal);
    EXPECT_FALSE(IsLoaded<frmmatérias>());
}

// A new operator starts with no "Cadastro" right. Each entry whose window's action asks for one
// tells him so when it is chosen, with that action's message, and opens nothing: nothing is typed
// in vain.
TEST_F(PrincipalTest, NewOperatorIsToldAMissingRightBeforeAnyWindowOpens)
{
    ASSERT_FALSE(abreBanco());
    g.operadoratual = u("ADM");
    g.cargooperador = u("ADMINISTRADOR");
    auto &op = Form<frmoperador>();
    op.Cmdnovo_Click();
    op.txtoperador->setText(u("DANI"));
    op.cbocargo->setEditText(u("ADMINISTRADOR"));
    op.txtlogin->setText(u("DANI"));
    op.txtsenha->setText(u("123"));
    COM_CAIXAS(op.cmdconfirmar_Click());
    ASSERT_CAIXAS_OK(*caixas);
    Unload<frmoperador>();

    // Something to work on, so that only the right can refuse.
    db().execute(u("INSERT INTO \"empresa\" (\"fantasia\") VALUES ('ESCOLA')"));
    db().execute(u("INSERT INTO \"cursos\" (\"Cód_Curso\", \"Nome_Curso\") VALUES ('01', 'FUNDAMENTAL')"));
    for (const char *turma : {"T1", "T2"})   // deleting classes is offered while more than one is left
        db().execute(u("INSERT INTO \"turmas\" (\"Turma\", \"curso\", \"totaldealuno\") VALUES (?, 'FUNDAMENTAL', 0)"),
                     {u(turma)});
    ASSERT_FALSE(abreBanco());
    auto &login = Form<frmlogin>();
    login.cbologin->setCurrentIndex(login.cbologin->findText(u("DANI")));
    login.txtsenha->setText(u("123"));
    COM_CAIXAS(login.cmdok_Click());
    ASSERT_EQ(g.operadoratual.toString(), u("DANI"));

    const auto negado = [](const char *modulo) {
        return u("O Usuário DANI -  não tem Acesso  aos Módulos de %1  do Sistema %2.")
            .arg(u(modulo), g.titulosistema.toString());
    };
    const auto algumaJanela = [] {
        return IsLoaded<frmcadastracursos>() || IsLoaded<FrmAlteraCursos>() || IsLoaded<frmcadastraturma>()
            || IsLoaded<frmescolhaturma>() || IsLoaded<frmexcluir_turma>() || IsLoaded<frmAjustar_diário_turma>();
    };
    struct Caso {
        const char *entrada;   // a menu entry, or "Turma" for the toolbar's key
        const char *modulo;
    };
    for (const Caso &c : {Caso{"mnuincluircurso", "INCLUSÃO"}, Caso{"mnualterarcurso", "ALTERAÇÃO"},
                          Caso{"mnuexcluircurso", "EXCLUSÃO"}, Caso{"mnuincluirturma", "INCLUSÃO"},
                          Caso{"Turma", "INCLUSÃO"}, Caso{"mnualterarturma", "ALTERAÇÃO"},
                          Caso{"mnuexcluirturma", "EXCLUSÃO"}, Caso{"mnuenviaturmaarqmorto", "EXCLUSÃO"},
                          Caso{"mnu_ajustar_diário", "ALTERAÇÃO"}}) {
        SCOPED_TRACE(c.entrada);
        caixas->espera(negado(c.modulo));
        if (u(c.entrada) == u("Turma")) {
            COM_CAIXAS(janela().Toolbar1_ButtonClick(u("Turma")));
        } else {
            QAction *a = entrada(u(c.entrada));
            ASSERT_TRUE(a->isEnabled());
            COM_CAIXAS(a->trigger());
        }
        ASSERT_CAIXAS_OK(*caixas);
        EXPECT_FALSE(algumaJanela());
    }

    // With the right the same entry opens its window.
    g.dirinclui_A = true;
    bool abriu = false;
    QTimer::singleShot(0, [&] {
        abriu = Form<frmcadastracursos>().isVisible();
        Form<frmcadastracursos>().cmdsair_Click();
    });
    COM_CAIXAS(entrada(u("mnuincluircurso"))->trigger());
    EXPECT_TRUE(abriu);
}


// Once it is on the screen the main window waits for the user, and meanwhile the index of names is
// read: the first list of everybody by name then reads nothing from the file.
TEST_F(PrincipalTest, OnceOnTheScreenTheNameIndexIsReadWhileTheUserLooks)
{
    ASSERT_FALSE(abreBanco());
    db().execute(u("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                   "INSERT INTO pessoal (\"matrícula\", nome) SELECT printf('A2024-%05d', i), "
                   "printf('PESSOA DE NOME COMPRIDO %04d', (i * 7919) % 2000) FROM n"));
    db().close();
    ASSERT_FALSE(abreBanco());   // nothing of the index in the connection's cache
    const auto lidas = [] {
        int atual = 0, maximo = 0;
        sqlite3_db_status(dao::Database::instance().handle(), SQLITE_DBSTATUS_CACHE_MISS, &atual, &maximo, 0);
        return atual;
    };
    janela().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela()));
    bool comecou = false;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        comecou = comecou || AntecipandoIndiceDeNomes();
        return comecou && !AntecipandoIndiceDeNomes();
    }));
    const int antes = lidas();
    EXPECT_EQ(PessoasPorNome(false).size(), 2000);
    EXPECT_EQ(lidas() - antes, 0);
}

} // namespace
