// The transcript window: the students with transcript rows, one tab per school year of the one
// searched, printing the transcript, deleting years and, in its declaration mode (caption
// "Declaração"), the course-completion declaration.
#pragma once

#include "platform/report/Controle.h"
#include "platform/ui/Formulario.h"
#include "records/Historico.h"

#include <QList>
#include <array>

class CaixaMascara;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class frmhistorico : public ui::Formulario {
    Q_OBJECT
public:
    frmhistorico();
    void Form_Load() override;

    template<class T>
    using Matriz = std::array<T *, historico::nAbas>;
    template<class T>
    using Linhas = std::array<Matriz<T>, historico::nMaterias>;

    QGroupBox *Frame1;
    QComboBox *cbonome;
    QLineEdit *txtmatrícula;
    QPushButton *cmdlocalizar;
    QPushButton *cmddeclaração;   // "Declaração"
    QPushButton *cmdsair;         // "Sai&r"
    QPushButton *cmdimprimir;     // "Im&primir"
    QPushButton *cmdexcluir;      // "E&xcluir"
    QPushButton *cmdobs;          // "OBS."
    QLineEdit *txtobs;
    QPushButton *cmdalterar;
    QPushButton *Command1;        // "Padrão do Word"
    QLineEdit *txtanofinal;
    QLineEdit *txtseriefinal;
    QPlainTextEdit *txtcertificamos;
    QTabWidget *SSnotas;
    report::Controle CrystalReport1;

    // Per tab: control arrays indexed by the tab.
    Matriz<QGroupBox> framenotas, Frame2, Frame3, Frame4, Frame5;
    Matriz<QLineEdit> txtpai, txtmãe, txtcidadenasc, txtestadonasc, txtcurso;
    Matriz<CaixaMascara> msknascimento;
    Matriz<QLineEdit> txtdatadeconclusão, txtcargatotal, txtsérie, txtcidade, txtfirma, txtestado;
    // Subject rows: lbl[k - 1][t] is lbl<k>(t).
    Linhas<QLabel> lbl;
    Linhas<QLineEdit> txtmat_média1, txtcarga;

    bool modoDeclaracao() const;
    // Whether a tab's frame takes input (cmdalterar turns it); its boxes are display only otherwise.
    static bool quadroHabilitado(const QGroupBox *f);

    void cmdlocalizar_Click();
    void cmdimprimir_Click();
    void cmdexcluir_Click();
    void cmdobs_Click();
    void cmdalterar_Click();
    void cmddeclaracao_Click();
    void Command1_Click();
    void cmdsair_Click();
    void cbonome_GotFocus();
    void cbonome_LostFocus();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void criaAba(int t);
    static void habilitaQuadro(QGroupBox *f, bool habilitado);
    void limpaAbas();
    void preencheAno(int t, const historico::Ano &a);
    void preencheLista();
    void habilitaBotoes(bool b);
    QList<historico::AnoVerso> anosDoVerso() const;

    // The years on the tabs, as the last search read them.
    QList<historico::Ano> anos_;
};
