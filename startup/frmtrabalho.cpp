/*
 * Builds the main window: a blue client area with a centred exit button, a menu bar and an icon
 * toolbar that open the program's other windows, and a status bar. The constructor lays out the
 * controls, then calls montaMenus and montaBarras, which create every entry through submenu and
 * item so that each named QAction member is filled before anything reads it. The entries' state is
 * set from outside: HabilitaMenusPorContagem by row counts through the hook that
 * LigaMenusPrincipais installs, AjustaMenusFinanceiros by school type on every repaint and after a
 * settings save, and AplicaDireitosMenus by the operator's rights. Most handlers hand off to
 * routines elsewhere, and several open the database before showing a modal window.
 */
#include "startup/frmtrabalho.h"

#include "platform/ui/DialogoImpressao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "courses/AbreCadastroCursos.h"
#include "attendance/AbreFrequencia.h"
#include "payments/AbrePagamentos.h"
#include "grades/AbreNotas.h"
#include "records/AbreHistorico.h"
#include "registration/AbreCadastro.h"
#include "reports/AbreLancadores.h"
#include "reports/AbreRelatorio.h"
#include "reports/frmCompactador.h"
#include "core/AbreBanco.h"
#include "courses/AbreCursos.h"
#include "enrolment/AbreMatricula.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "startup/Inicio.h"
#include "startup/MenusIcones.h"
#include "startup/frmajuda.h"
#include "startup/frmempresa.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmlogin.h"
#include "startup/frmoperador.h"
#include "startup/frmsenha2.h"
#include "startup/frmsobre2.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"
#include "core/ListaPessoas.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

namespace {

// The blue client area. Every repaint brings the finance entries in line with the school type, so
// a change made in a dialog shows as soon as the dialog closes over the window. Once it is first on
// the screen the program waits for the user: the index of names is read meanwhile, so that the
// first list of everybody by name opens as fast as the later ones.
class FundoTrabalho : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // Runs before the base paint, so a finance entry shown or hidden here is already right
        // when this repaint finishes.
        AjustaMenusFinanceiros();
        QWidget::paintEvent(e);
        if (!pintado_) {
            pintado_ = true;
            // window() passes the top-level main window, not this blue area.
            AntecipaIndiceDeNomes(window());
        }
    }

private:
    // Set on the first paint and never cleared, so the index of names is read at most once per
    // window.
    bool pintado_ = false;
};

// Design height of the toolbar: the controls' tops count from under the menu bar, toolbar included.
constexpr int alturaToolbar = 420;

} // namespace

frmtrabalho::frmtrabalho()
{
    setObjectName(QStringLiteral("frmtrabalho"));
    // Fixed border, no control box, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(IconePrograma());
    // Only the starting size: Form_Load centres the window and then maximises it.
    resize(ui::twips(19110), ui::twips(13680));

    auto *fundo = new FundoTrabalho(this);
    fundo->setObjectName(QStringLiteral("fundo"));
    // Without autoFillBackground the palette's Window colour would not be painted behind the
    // children.
    fundo->setAutoFillBackground(true);
    QPalette pal = fundo->palette();
    pal.setColor(QPalette::Window, ui::corVB(0x00FF0000));
    fundo->setPalette(pal);
    setCentralWidget(fundo);

    Command1 = new QPushButton(n("Sai&r"), fundo);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(n("Abandonar o Programa"));
    Command1->setFont(ui::fonteVB(QStringLiteral("MS Sans Serif"), 8.25, true));
    // The top has alturaToolbar taken off because design tops count from under the menu bar with
    // the toolbar included, while the central widget starts below the toolbar: 7440 - 420 gives
    // 7020. The left of 5400 does not last, since Form_Load and resizeEvent re-centre the button.
    ui::colocaTwips(Command1, 5400, 7440 - alturaToolbar, 1335, 375);
    LigaTratador(Command1, &QPushButton::clicked, this, &frmtrabalho::Command1_Click);
    defineSaida(Command1);

    // Every QAction member and botoes_ are filled by these two calls, so no rule that touches them
    // may run before the constructor ends.
    montaMenus();
    montaBarras();

    Status = new BarraStatus(this);
    setStatusBar(Status);
}

void frmtrabalho::Form_Load()
{
    // Centres the window on its screen: a 1024-wide screen at x 0 and a 900-wide window give x =
    // 62.
    const QRect tela = screen()->geometry();
    move(tela.x() + (tela.width() - width()) / 2, tela.y() + (tela.height() - height()) / 2);
    mostraTitulo();
    // Horizontal centring only; the top set in the constructor is kept.
    Command1->move((width() - Command1->width()) / 2, Command1->y());
    if (IsLoaded<frmentradatormelan>())
        Unload<frmentradatormelan>();
    // Maximised by design; placing the window above dropped that state, so it is set last.
    setWindowState(Qt::WindowMaximized);
}

void frmtrabalho::mostraTitulo()
{
    // Reads both globals at call time, so calling it again after the school settings change
    // refreshes the caption.
    setWindowTitle(g.titulosistema.toString() + n(" - ") + g.razaosocial.toString());
}

// Creates a menu under pai, or on the menu bar when pai is null, writes its menuAction into the
// caller's member through entrada, and gives the menu and the action the same object name.
// Enabling or hiding that action later acts on the whole sub-menu.
QMenu *frmtrabalho::submenu(QMenu *pai, QAction *&entrada, const char *nome, const QString &legenda)
{
    // The cast is needed because the two branches are QMenu* and QMenuBar*; both become the
    // QWidget parent that owns the menu.
    auto *m = new QMenu(legenda, pai ? static_cast<QWidget *>(pai) : menuBar());
    m->setObjectName(QString::fromUtf8(nome));
    entrada = m->menuAction();
    entrada->setObjectName(QString::fromUtf8(nome));
    if (pai)
        pai->addMenu(m);
    else
        menuBar()->addMenu(m);
    return m;
}

// Same pattern for a leaf entry: the action is owned by its menu, or by the window when pai is
// null, and is placed in the menu or straight on the bar. Its triggered signal goes through
// LigaTratador to the member handler.
QAction *frmtrabalho::item(QMenu *pai, QAction *&entrada, const char *nome, const QString &legenda,
                           Tratador tratador)
{
    // Cast for the same reason as in submenu: QMenu* and frmtrabalho* share only QObject as the
    // parent type.
    entrada = new QAction(legenda, pai ? static_cast<QObject *>(pai) : this);
    entrada->setObjectName(QString::fromUtf8(nome));
    if (pai)
        pai->addAction(entrada);
    else
        menuBar()->addAction(entrada);
    LigaTratador(entrada, &QAction::triggered, this, tratador);
    return entrada;
}

void frmtrabalho::montaMenus()
{
    using F = frmtrabalho;
    menuBar()->setObjectName(QStringLiteral("menubar"));

    // Each call fills the member named by its second argument, so any setVisible or setEnabled on
    // an entry must come after the call that creates it.
    QMenu *cad = submenu(nullptr, mencadastrar, "mencadastrar", n("&Cadastro"));
    item(cad, mnusupaluno, "mnusupaluno", n("&Aluno ou Funcionário"), &F::mnusupaluno_Click);
    QMenu *curso = submenu(cad, mensupcurso, "mensupcurso", n("C&urso"));
    item(curso, mnuincluircurso, "mnuincluircurso", n("&Incluir"), &F::mnuincluircurso_Click);
    item(curso, mnualterarcurso, "mnualterarcurso", n("&Alterar"), &F::mnualterarcurso_Click);
    item(curso, mnuexcluircurso, "mnuexcluircurso", n("&Excluir"), &F::mnuexcluircurso_Click);
    QMenu *turma = submenu(cad, mnusupturma, "mnusupturma", n("&Turma"));
    item(turma, mnualterarturma, "mnualterarturma", n("&Alterar"), &F::mnualterarturma_Click);
    item(turma, mnuincluirturma, "mnuincluirturma", n("&Incluir"), &F::mnuincluirturma_Click);
    item(turma, mnuexcluirturma, "mnuexcluirturma", n("&Excluir"), &F::mnuexcluirturma_Click);
    item(cad, mnubackup, "mnubackup", n("Bac&kup"), &F::mnubackup_Click);
    item(cad, mnumatérias, "mnumatérias", n("&Matérias"), &F::mnumatérias_Click);
    item(cad, mnunotas, "mnunotas", n("&Notas"), &F::mnunotas_Click);
    item(cad, mnupesquisar, "mnupesquisar", n("&Pesquisar"), &F::mnupesquisar_Click);
    item(cad, mnuoperador, "mnuoperador", n("Operador"), &F::mnuoperador_Click);

    QMenu *conf = submenu(nullptr, mnusupconfiguração, "mnusupconfiguração", n("Confi&guração"));
    item(conf, mnuimpressora, "mnuimpressora", n("Impressora"), &F::mnuimpressora_Click);
    item(conf, mnupágina, "mnupágina", n("Pá&gina"), &F::mnupágina_Click);
    // Built but hidden and disabled, so its handler can run only if code shows and enables the
    // entry again.
    mnupágina->setVisible(false);
    mnupágina->setEnabled(false);
    item(conf, mnuestabelecimento, "mnuestabelecimento", n("&Estabelecimento"), &F::mnuestabelecimento_Click);
    item(conf, mnufinanceira, "mnufinanceira", n("&Financeira"), &F::mnufinanceira_Click);
    item(conf, mnusituação, "mnusituação", n("&Situação"), &F::mnusituação_Click);

    QMenu *rel = submenu(nullptr, mnusuprelatórios, "mnusuprelatórios", n("Re&latórios/Impressos"));
    QMenu *aniv = submenu(rel, mnuaniversariantes, "mnuaniversariantes", n("&Aniversariantes"));
    item(aniv, mnuaniversariantesdomes, "mnuaniversariantesdomes", n("Do &mês"), &F::mnuaniversariantesdomes_Click);
    item(aniv, mnuaniversariantesdoDia, "mnuaniversariantesdoDia", n("&Do dia"), &F::mnuaniversariantesdoDia_Click);
    item(rel, mnucapaboleto, "mnucapaboleto", n("Capa de &Boleto"), &F::mnucapaboleto_Click);
    QMenu *cart = submenu(rel, mnucarteiras, "mnucarteiras", n("&Carteiras"));
    item(cart, mnutodascarteiras, "mnutodascarteiras", n("Todos os alunos"), &F::mnutodascarteiras_Click);
    item(cart, mnucarteiraumaluno, "mnucarteiraumaluno", n("Um aluno"), &F::mnucarteiraumaluno_Click);
    item(cart, mnucarteriaturma, "mnucarteriaturma", n("Uma Turma"), &F::mnucarteriaturma_Click);
    QMenu *etiq = submenu(rel, mnuetiqueta_end, "mnuetiqueta_end", n("Eti&queta de endereço"));
    item(etiq, mnutodasetiquetas, "mnutodasetiquetas", n("Todas as etiquetas"), &F::mnutodasetiquetas_Click);
    item(etiq, mnuumaetiqueta, "mnuumaetiqueta", n("Uma etiqueta"), &F::mnuumaetiqueta_Click);
    item(etiq, mnuturmaetiqueta, "mnuturmaetiqueta", n("De uma turma"), &F::mnuturmaetiqueta_Click);
    item(rel, mnufrequência, "mnufrequência", n("&Folha de Freqüência"), &F::mnufrequência_Click);
    item(rel, mnu_Ver_freq, "mnu_Ver_freq", n("Verificar Frequência"), &F::mnu_Ver_freq_Click);
    item(rel, mnurelaçãogeral, "mnurelaçãogeral", n("Relação Geral de Alunos e Funcionários"),
         &F::mnurelaçãogeral_Click);
    item(rel, mnurelaçãoturmas, "mnurelaçãoturmas", n("Relação de Turmas / Vagas"), &F::mnurelaçãoturmas_Click);
    item(rel, mnutabela, "mnutabela", n("&Tabela de Preço"), &F::mnutabela_Click);
    QMenu *barras = submenu(rel, mnucodigobarras, "mnucodigobarras", n("Etiquetas de Có&digo de barras "));
    item(barras, mnutodasbarras, "mnutodasbarras", n("Todas"), &F::mnutodasbarras_Click);
    item(barras, mnubarrasumaturma, "mnubarrasumaturma", n("De uma turma"), &F::mnubarrasumaturma_Click);
    QMenu *notasimp = submenu(rel, mnunotaimp, "mnunotaimp", n("Notas"));
    // Hiding the sub-menu's action also takes its two items below out of reach from the menu.
    mnunotaimp->setVisible(false);
    item(notasimp, menunotasgeral, "menunotasgeral", n("&Geral"), &F::menunotasgeral_Click);
    item(notasimp, mnunotasturma, "mnunotasturma", n("&Por turma"), &F::mnunotasturma_Click);

    QMenu *fin = submenu(nullptr, mnusupfinanceiro, "mnusupfinanceiro", n("Fi&nanceiro"));
    item(fin, mnuboletos, "mnuboletos", n("&Boletos"), &F::mnuboletos_Click);
    item(fin, mnuremessa, "mnuremessa", n("Arquivo de Remessa"), &F::mnuremessa_Click);
    mnuremessa->setVisible(false);
    mnuremessa->setEnabled(false);
    item(fin, mnufluxo, "mnufluxo", n("Fluxo de Caixa"), &F::mnufluxo_Click);
    mnufluxo->setVisible(false);
    mnufluxo->setEnabled(false);
    item(fin, mnupgto, "mnupgto", n("Pagamentos do Ano"), &F::mnupgto_Click);
    item(fin, mnupgtoturma, "mnupgtoturma", n("Pagamentos por Turma"), &F::mnupgtoturma_Click);
    item(fin, mnu_sempagamento, "mnu_sempagamento", n("Sem Pagamento"), &F::mnu_sempagamento_Click);
    QMenu *caixa = submenu(fin, mnuptosrecebidos, "mnuptosrecebidos", n("Movimento de Caixa"));
    item(caixa, mnupgtonoperíodo, "mnupgtonoperíodo", n("No Período ..."), &F::mnupgtonoperíodo_Click);
    item(fin, mnuinadiplentes, "mnuinadiplentes", n("Inadiplentes"), &F::mnuinadiplentes_Click);
    mnuinadiplentes->setVisible(false);
    mnuinadiplentes->setEnabled(false);

    QMenu *outros = submenu(nullptr, mnusupoutros, "mnusupoutros", n("&Outros"));
    item(outros, mnuminimizar, "mnuminimizar", n("Minimi&zar"), &F::mnuminimizar_Click);
    // This is the only entry given a keyboard shortcut.
    mnuminimizar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    item(outros, mnuficha, "mnuficha", n("&Ficha Individual (Pessoal)"), &F::mnuficha_Click);
    item(outros, mnufoto, "mnufoto", n("Folha de fo&tos para scanear"), &F::mnufoto_Click);
    item(outros, mnuhistorico, "mnuhistorico", n("&Histórico"), &F::mnuhistorico_Click);
    item(outros, mnurecuperamorto, "mnurecuperamorto", n("&Recuperar do Arq. Morto"), &F::mnurecuperamorto_Click);
    QMenu *morto = submenu(outros, mnuenviamorto, "mnuenviamorto", n("Enviar para Arq. Morto"));
    item(morto, mnuenviaturmaarqmorto, "mnuenviaturmaarqmorto", n("Todos Alunos da Turma..."),
         &F::mnuenviaturmaarqmorto_Click);
    item(outros, mnuregistrafrequência, "mnuregistrafrequência", n("Re&gistrar Frequência"),
         &F::mnuregistrafrequência_Click);
    item(outros, mnufotoporturma, "mnufotoporturma", n("Fotos por Turma"), &F::mnufotoporturma_Click);
    mnufotoporturma->setVisible(false);
    item(outros, mnu_ajustar_diário, "mnu_ajustar_diário", n("Acertar Numeração do Diário"),
         &F::mnu_ajustar_diário_Click);
    item(outros, mnu_importa_alunos_excel, "mnu_importa_alunos_excel", n("Importar alunos Listagem em Excel"),
         &F::mnu_importa_alunos_excel_Click);

    // Ajuda, Sobre and Sair are actions placed straight on the bar (pai null), so one click runs
    // them with no menu opening; Escola, between them, is a real menu.
    item(nullptr, mnusupajuda, "mnusupajuda", n("A&juda"), &F::mnusupajuda_Click);
    item(nullptr, mnusobre, "mnusobre", n("&Sobre"), &F::mnusobre_Click);
    QMenu *escola = submenu(nullptr, mnuescola, "mnuescola", n("&Escola"));
    QMenu *decl = submenu(escola, mnudeclaração, "mnudeclaração", n("Declaração"));
    item(decl, mnu_declara_técnico, "mnu_declara_técnico", n("Conclusão de Técnico"), &F::mnu_declara_técnico_Click);
    item(nullptr, mnusair, "mnusair", n("Sai&r"), &F::mnusair_Click);
}

void frmtrabalho::montaBarras()
{
    struct Botao {
        const char *chave;
        const char *dica;
    };
    // Order matters: button i + 1 gets IconeBotaoPrincipal(i + 1) and is what Buttons(i + 1)
    // returns, so Buttons(4) is Pagamentos and Buttons(7) is Boleto, the two that the finance and
    // rights rules change.
    static const Botao botoes[9] = {
        {"Cadastrar", "Cadastrar"},
        {"Pesquisar", "Pesquisar"},
        {"Turma", "Cadastrar Turma"},
        {"Pagamentos", "Pagamentos"},
        {"Backup", "Backup"},
        {"Notas", "Notas e Boletins"},
        {"Boleto", "Emissão de Boleto"},
        {"Logoff", "Trocar de usuário"},
        {"Cadastros", "Alunos e Funcionários cadastrados"},
    };

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    // The bound of 9 must match the array's size.
    for (int i = 0; i < 9; ++i) {
        const QString chave = n(botoes[i].chave);
        auto *b = Toolbar1->addAction(IconeBotaoPrincipal(i + 1), QString());
        b->setObjectName(QStringLiteral("Toolbar1_") + chave);
        b->setData(chave);
        b->setToolTip(n(botoes[i].dica));
        // The key is captured by value, so each button passes its own key. The button's text stays
        // empty, and the key is kept in its data and its object name.
        LigaTratador(b, &QAction::triggered, this, [this, chave] { Toolbar1_ButtonClick(chave); });
        // botoes_ keeps creation order; Buttons() reads it with value(indice - 1), which yields
        // null for 0 or for anything above 9.
        botoes_ << b;
    }

    // The captioned toolbar of old: kept hidden, and nothing shows it.
    Tbr1 = new QToolBar(centralWidget());
    Tbr1->setObjectName(QStringLiteral("Tbr1"));
    Tbr1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *legenda : {"Cadastrar", "Pesquisar", "Cadastrar Turma", "Pagamentos", "Backup", "Notas"})
        Tbr1->addAction(n(legenda));
    // The same design-to-client offset as the exit button: 1320 - 420 gives a top of 900.
    ui::colocaTwips(Tbr1, 600, 1320 - alturaToolbar, 9270, 630);
    Tbr1->hide();
}

void frmtrabalho::closeEvent(QCloseEvent *e)
{
    // spontaneous() is true only for a close sent by the window system. The exit entries call
    // EncerraPrograma instead of close(), because a close raised by code is ignored here and the
    // window stays.
    if (e->spontaneous())
        ui::FormularioPrincipal::closeEvent(e);
    else
        e->ignore();
}

void frmtrabalho::resizeEvent(QResizeEvent *e)
{
    ui::FormularioPrincipal::resizeEvent(e);
    // Same centring as Form_Load: a 1280-pixel window and an 89-pixel button give x = 595 (integer
    // division of 1191 by 2).
    Command1->move((width() - Command1->width()) / 2, Command1->y());
}

// ----- Rules that set the entries' state -----

void frmtrabalho::HabilitaMenusPorContagem(bool pessoas, bool duasTurmas, bool cursos)
{
    // mnucarteiras, mnuetiqueta_end and mnucodigobarras are sub-menu actions, so disabling them
    // closes off every item below them.
    for (QAction *a : {mnuboletos, mnucarteiras, mnuetiqueta_end, mnucodigobarras, mnunotas, mnu_Ver_freq,
                       mnurelaçãogeral})
        a->setEnabled(pessoas);
    // "Excluir" needs two classes: the last class cannot be deleted from here.
    mnuexcluirturma->setEnabled(duasTurmas);
    for (QAction *a : {mnualterarcurso, mnuexcluircurso, mnumatérias, mnurelaçãoturmas, mnutabela})
        a->setEnabled(cursos);
}

void AjustaMenusFinanceiros()
{
    frmtrabalho &f = Form<frmtrabalho>();
    // Visibility only: enabling stays with AplicaDireitosMenus, so a private school shows these
    // entries, but they may still be disabled for the operator.
    const bool visivel = !g.escolaPublica();
    // Buttons(4) and Buttons(7) are Pagamentos and Boleto, in montaBarras's order.
    for (QAction *a : {f.mnusupfinanceiro, f.mnutabela, f.mnucapaboleto, f.mnufinanceira, f.Buttons(4), f.Buttons(7)})
        a->setVisible(visivel);
}

void AplicaDireitosMenus()
{
    frmtrabalho &f = Form<frmtrabalho>();
    // A right allows only when it holds True; an empty right denies.
    const Variant &acesso = g.dirinclui_C;
    // Any non-numeric value denies, whatever toBool would make of it; a numeric value allows only
    // when it converts to true.
    const bool financeiro = acesso.isNumeric() && acesso.toBool();
    // Enabling does not undo hiding: for a public school AjustaMenusFinanceiros still keeps these
    // hidden.
    for (QAction *a : {f.mnusupfinanceiro, f.Buttons(7), f.Buttons(4)})
        a->setEnabled(financeiro);
    // The operators entry follows the administrator check alone, not dirinclui_C.
    f.mnuoperador->setEnabled(OperadorAdministrador());
}

void LigaMenusPrincipais()
{
    // The lambda keeps no pointer to the window; it looks the window up through Form on each call.
    GanchosAbreBanco::menus() = [](bool pessoas, bool duasTurmas, bool cursos) {
        Form<frmtrabalho>().HabilitaMenusPorContagem(pessoas, duasTurmas, cursos);
    };
    // A save in the school settings shows or hides the finance entries at once.
    frmempresa::ajustaMenusFinanceiros() = AjustaMenusFinanceiros;
}

// ----- The window's own entries -----

void frmtrabalho::Command1_Click() { EncerraPrograma(); }

void frmtrabalho::mnusair_Click() { EncerraPrograma(); }

// OR-ing keeps the maximised flag, so restoring brings the window back maximised.
void frmtrabalho::mnuminimizar_Click() { setWindowState(windowState() | Qt::WindowMinimized); }

void frmtrabalho::configuraImpressora()
{
    // A new QPrinter on each call; nothing here keeps it after the dialog returns.
    QPrinter impressora;
    ui::MostraDialogoImpressao(impressora, this);
}

void frmtrabalho::mnuimpressora_Click() { configuraImpressora(); }

// Same dialog as Impressora, although this entry is built hidden and disabled.
void frmtrabalho::mnupágina_Click() { configuraImpressora(); }

void frmtrabalho::Toolbar1_ButtonClick(const QString &chave)
{
    // Keys are compared after n(), the same conversion montaBarras applied to each button's key; a
    // key that matches none of these does nothing.
    if (chave == n("Cadastrar")) {
        AbreMatriculaBarra();
    } else if (chave == n("Pesquisar")) {
        AbreCadastroPesquisa(true);
    } else if (chave == n("Turma")) {
        IncluiTurma();
    } else if (chave == n("Pagamentos")) {
        AbrePagamentos();
    } else if (chave == n("Backup")) {
        // Same two steps, in the same order, as mnubackup_Click.
        AbreBanco();
        Form<frmCompactador>().ShowModal();
    } else if (chave == n("Notas")) {
        // Notas and Boleto reuse the menu handlers, so the button and the entry behave the same.
        mnunotas_Click();
    } else if (chave == n("Boleto")) {
        mnuboletos_Click();
    } else if (chave == n("Logoff")) {
        // Logoff shows the login window modally over the main window.
        Form<frmlogin>().ShowModal();
    } else if (chave == n("Cadastros")) {
        AbrePesquisaPessoas();
    }
}

// ----- Entries whose windows are in this part of the program -----

void frmtrabalho::mnubackup_Click()
{
    AbreBanco();
    Form<frmCompactador>().ShowModal();
}

void frmtrabalho::mnuoperador_Click() { Form<frmoperador>().ShowModal(); }

void frmtrabalho::mnuestabelecimento_Click()
{
    AbreBanco();
    Form<frmempresa>().ShowModal();
}

// Show, not ShowModal: the main window stays usable while the about box is open.
void frmtrabalho::mnusobre_Click() { Form<frmsobre2>().Show(); }

void frmtrabalho::mnusupajuda_Click() { AbreAjuda(); }

// The Pesquisar button passes true and this entry passes false to the same routine.
void frmtrabalho::mnupesquisar_Click() { AbreCadastroPesquisa(false); }

void frmtrabalho::mnu_importa_alunos_excel_Click()
{
    AbreBanco();
    // Seeded before the dialog so that a value left from an earlier password prompt is never the
    // one compared.
    g.senhadigitada = n(" ");
    Form<frmsenha2>().ShowModal();
    // An empty master-password setting switches the master password off, here as at the login.
    if (!g.senhamestre.isEmpty() && g.senhadigitada.toString() == g.senhamestre) {
        AbreImportacao();
    } else if (g.senhadigitada.toString() != n("CANCELAR")) {
        MsgBox(n("Acesso negado"), vbCritical);
    }
}

// ----- Entries whose windows are in the other parts of the program -----

void frmtrabalho::mnusupaluno_Click() { AbreMatricula(); }
void frmtrabalho::mnuincluircurso_Click() { AbreInclusaoCurso(); }
void frmtrabalho::mnualterarcurso_Click() { AbreAlteracaoCurso(); }
void frmtrabalho::mnuexcluircurso_Click() { AbreExclusaoCurso(); }
void frmtrabalho::mnualterarturma_Click()
{
    // With no school record, the settings window opens and the class is not edited even if a
    // record is saved there; the user has to choose the entry again.
    if (g.rsempresa.recordCount() <= 0) {
        MsgBox(n("Favor fazer a Configuraração do estabelecimento."));
        AbreBanco();
        Form<frmempresa>().ShowModal();
        return;
    }
    AlteraTurma();
}
void frmtrabalho::mnuincluirturma_Click() { IncluiTurma(); }
void frmtrabalho::mnuexcluirturma_Click() { ExcluiTurma(); }
void frmtrabalho::mnumatérias_Click() { AbreMaterias(); }
void frmtrabalho::mnunotas_Click() { AbreNotas(); }
void frmtrabalho::mnufinanceira_Click() { AbreFinanceiro(); }
void frmtrabalho::mnusituação_Click() { AbreSituacao(); }
void frmtrabalho::mnuaniversariantesdomes_Click() { AniversariantesDoMes(); }
void frmtrabalho::mnuaniversariantesdoDia_Click() { AniversariantesDoDia(); }
void frmtrabalho::mnucapaboleto_Click()
{
    // Every row, no guard and no chooser: the cover prints whatever school record there is.
    Lancamento l;
    l.guardaEmpresa = false;
    l.legenda = n("Korvandile - Capa de Boleto");
    l.modelo = n("capaboleto.rpt");
    LancaRelatorio(l);
}
void frmtrabalho::mnutodascarteiras_Click() { CarteirasTodas(); }
void frmtrabalho::mnucarteiraumaluno_Click() { CarteiraUmAluno(); }
void frmtrabalho::mnucarteriaturma_Click() { CarteirasTurma(); }
void frmtrabalho::mnutodasetiquetas_Click() { EtiquetasTodas(); }
void frmtrabalho::mnuumaetiqueta_Click() { EtiquetaUma(); }
void frmtrabalho::mnuturmaetiqueta_Click() { EtiquetasTurma(); }
void frmtrabalho::mnufrequência_Click() { FolhaDeFrequencia(); }
void frmtrabalho::mnu_Ver_freq_Click() { AbreVerificaFrequencia(); }
void frmtrabalho::mnurelaçãogeral_Click() { RelacaoGeral(); }
void frmtrabalho::mnurelaçãoturmas_Click() { RelacaoTurmas(); }
void frmtrabalho::mnutabela_Click() { TabelaDePreco(); }
void frmtrabalho::mnutodasbarras_Click() { EtiquetasDeTodos(); }
void frmtrabalho::mnubarrasumaturma_Click() { EtiquetasDeUmaTurma(); }
void frmtrabalho::menunotasgeral_Click() { NotasGeral(); }
void frmtrabalho::mnunotasturma_Click() { NotasPorTurma(); }
void frmtrabalho::mnuboletos_Click() { AbreBoletos(); }
void frmtrabalho::mnuremessa_Click() { GeraArquivoRemessa(); }
void frmtrabalho::mnufluxo_Click() {}
void frmtrabalho::mnupgto_Click() { RelatorioPagamentosAno(); }
void frmtrabalho::mnupgtoturma_Click() { RelatorioPagamentosTurma(); }
void frmtrabalho::mnu_sempagamento_Click() { RelatorioSemPagamento(); }
void frmtrabalho::mnupgtonoperíodo_Click() { RelatorioMovimentoCaixa(); }
void frmtrabalho::mnuinadiplentes_Click() {}
void frmtrabalho::mnuficha_Click() { FichaIndividual(); }
void frmtrabalho::mnufoto_Click() { FolhaDeFotos(); }
// The personal record opens the history with false; the Escola declaration entry below passes true
// to the same routine.
void frmtrabalho::mnuhistorico_Click() { AbreHistorico(false); }
void frmtrabalho::mnurecuperamorto_Click() { RecuperaDoArquivoMorto(); }
void frmtrabalho::mnuenviaturmaarqmorto_Click() { EnviaTurmaArquivoMorto(); }
void frmtrabalho::mnuregistrafrequência_Click() { RegistraFrequencia(); }
void frmtrabalho::mnufotoporturma_Click() { AbreFotosPorTurma(); }
void frmtrabalho::mnu_ajustar_diário_Click() { AjustaDiarioTurma(); }
// Shares AbreHistorico with mnuhistorico_Click and differs from it only in the flag passed.
void frmtrabalho::mnu_declara_técnico_Click() { AbreHistorico(true); }
