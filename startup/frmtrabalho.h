// The main window: the menu bar and toolbar that reach every other window, and the status bar
// with the operator, the post, the insert state, the date and the time.
#pragma once

#include "platform/ui/FormularioPrincipal.h"
#include "startup/MenusBarraStatus.h"

#include <QList>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;

class frmtrabalho : public ui::FormularioPrincipal {
    Q_OBJECT
public:
    frmtrabalho();
    void Form_Load() override;
    // Caption: the program's title and the school's legal name, as they stand now.
    void mostraTitulo();

    // Menu entries, by their names. An entry that opens a sub-menu is that sub-menu's action.
    QAction *mencadastrar, *mnusupaluno, *mensupcurso, *mnuincluircurso, *mnualterarcurso,
        *mnuexcluircurso, *mnusupturma, *mnualterarturma, *mnuincluirturma, *mnuexcluirturma,
        *mnubackup, *mnumatérias, *mnunotas, *mnupesquisar, *mnuoperador;
    QAction *mnusupconfiguração, *mnuimpressora, *mnupágina, *mnuestabelecimento, *mnufinanceira,
        *mnusituação;
    QAction *mnusuprelatórios, *mnuaniversariantes, *mnuaniversariantesdomes,
        *mnuaniversariantesdoDia, *mnucapaboleto, *mnucarteiras, *mnutodascarteiras,
        *mnucarteiraumaluno, *mnucarteriaturma, *mnuetiqueta_end, *mnutodasetiquetas,
        *mnuumaetiqueta, *mnuturmaetiqueta, *mnufrequência, *mnu_Ver_freq, *mnurelaçãogeral,
        *mnurelaçãoturmas, *mnutabela, *mnucodigobarras, *mnutodasbarras, *mnubarrasumaturma,
        *mnunotaimp, *menunotasgeral, *mnunotasturma;
    QAction *mnusupfinanceiro, *mnuboletos, *mnuremessa, *mnufluxo, *mnupgto, *mnupgtoturma,
        *mnu_sempagamento, *mnuptosrecebidos, *mnupgtonoperíodo, *mnuinadiplentes;
    QAction *mnusupoutros, *mnuminimizar, *mnuficha, *mnufoto, *mnuhistorico, *mnurecuperamorto,
        *mnuenviamorto, *mnuenviaturmaarqmorto, *mnuregistrafrequência, *mnufotoporturma,
        *mnu_ajustar_diário, *mnu_importa_alunos_excel;
    QAction *mnusupajuda, *mnusobre, *mnuescola, *mnudeclaração, *mnu_declara_técnico, *mnusair;

    QToolBar *Toolbar1;
    QToolBar *Tbr1;               // hidden, and nothing shows it
    BarraStatus *Status;          // Status->Panels(1) = operator, Panels(2) = post
    QPushButton *Command1;        // "Sai&r"

    // The toolbar's buttons, 1 to 9; each carries its key in data().
    QAction *Buttons(int indice) const { return botoes_.value(indice - 1); }

    // Enables the entries that need rows: people (more than `ajustecontagem`), two classes, courses.
    // The database-opening routine calls it on every run through LigaMenusPrincipais().
    void HabilitaMenusPorContagem(bool pessoas, bool duasTurmas, bool cursos);

    // Handlers, named after the entry or button they serve.
    void Command1_Click();
    void Toolbar1_ButtonClick(const QString &chave);
    void mnusupaluno_Click();
    void mnuincluircurso_Click();
    void mnualterarcurso_Click();
    void mnuexcluircurso_Click();
    void mnualterarturma_Click();
    void mnuincluirturma_Click();
    void mnuexcluirturma_Click();
    void mnubackup_Click();
    void mnumatérias_Click();
    void mnunotas_Click();
    void mnupesquisar_Click();
    void mnuoperador_Click();
    void mnuimpressora_Click();
    void mnupágina_Click();
    void mnuestabelecimento_Click();
    void mnufinanceira_Click();
    void mnusituação_Click();
    void mnuaniversariantesdomes_Click();
    void mnuaniversariantesdoDia_Click();
    void mnucapaboleto_Click();
    void mnutodascarteiras_Click();
    void mnucarteiraumaluno_Click();
    void mnucarteriaturma_Click();
    void mnutodasetiquetas_Click();
    void mnuumaetiqueta_Click();
    void mnuturmaetiqueta_Click();
    void mnufrequência_Click();
    void mnu_Ver_freq_Click();
    void mnurelaçãogeral_Click();
    void mnurelaçãoturmas_Click();
    void mnutabela_Click();
    void mnutodasbarras_Click();
    void mnubarrasumaturma_Click();
    void menunotasgeral_Click();
    void mnunotasturma_Click();
    void mnuboletos_Click();
    void mnuremessa_Click();
    void mnufluxo_Click();
    void mnupgto_Click();
    void mnupgtoturma_Click();
    void mnu_sempagamento_Click();
    void mnupgtonoperíodo_Click();
    void mnuinadiplentes_Click();
    void mnuminimizar_Click();
    void mnuficha_Click();
    void mnufoto_Click();
    void mnuhistorico_Click();
    void mnurecuperamorto_Click();
    void mnuenviaturmaarqmorto_Click();
    void mnuregistrafrequência_Click();
    void mnufotoporturma_Click();
    void mnu_ajustar_diário_Click();
    void mnu_importa_alunos_excel_Click();
    void mnusupajuda_Click();
    void mnusobre_Click();
    void mnu_declara_técnico_Click();
    void mnusair_Click();

protected:
    // The window has no close box: a close the window manager asks for acts as "Sai&r", and a
    // close from code is refused.
    void closeEvent(QCloseEvent *e) override;
    // "Sai&r" stays centred across the window, whatever size the screen gave it.
    void resizeEvent(QResizeEvent *e) override;
    // No pop-up to hide the toolbar or show the hidden one.
    QMenu *createPopupMenu() override { return nullptr; }

private:
    using Tratador = void (frmtrabalho::*)();
    QMenu *submenu(QMenu *pai, QAction *&entrada, const char *nome, const QString &legenda);
    QAction *item(QMenu *pai, QAction *&entrada, const char *nome, const QString &legenda,
                  Tratador tratador);
    void montaMenus();
    void montaBarras();
    void configuraImpressora();

    QList<QAction *> botoes_;
};

// Shows or hides the finance entries and buttons by the school type: hidden for a public school.
void AjustaMenusFinanceiros();

// Enables the finance menu, the "Pagamentos" and "Boleto" buttons and the operators entry by the
// rights and post of the operator who has just logged in with his own password.
void AplicaDireitosMenus();

// Lets the database-opening routine set the main window's menus by row counts (its first run thus
// creates and loads the main window, hidden), and the school settings re-apply the finance
// entries after a save. Called once at start, before the first opening.
void LigaMenusPrincipais();
