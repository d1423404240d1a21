// The registration window: shows, takes, changes, deletes and archives one person, student or
// employee, with the person's documents, yearly payments and photo.
#pragma once

#include "platform/ui/Formulario.h"

#include <QString>
#include <array>

class CaixaMascara;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmcadastraaluno : public ui::Formulario {
    Q_OBJECT
public:
    frmcadastraaluno();
    void Form_Load() override;

    // Title band and tabs.
    QLabel *lbltítulo;
    QTabWidget *sstabcadastraaluno;
    QMenu *mnusobdemo;
    QAction *menususpenso_morto;

    // Tab 0: personal data.
    QGroupBox *frmpessoal, *frmendereço, *frmfiliação, *frmcomplemento, *frmpagamento, *frmsangue;
    QFrame *frmfoto;
    QLineEdit *txtnome, *txtmatrícula, *txtcidade_nasc, *txtturmacargo, *txt_diário;
    CaixaMascara *msknascimento, *mskadmissão;
    std::array<QListWidget *, 4> lstestado{};   // indexes 1 to 3 (birth, father, mother)
    QListWidget *lstsexo;
    QLabel *lblnome, *Label10, *Label1, *Label8, *Label5, *Label9, *lblturmaoufunc, *Label33, *lbladmissãomatrícula;
    QLineEdit *txtendereço, *txtbairro;
    CaixaMascara *mskcep, *msktel1, *msktel2;
    QComboBox *cbocidade;
    QLabel *Label7, *Label6, *Label14, *Label13, *lbltel;
    QLineEdit *txtnomepai, *txtnomemãe;
    QLabel *Label3, *Label12, *Label4, *Label11;
    QLineEdit *txtcomplemento1, *txtcomplemento2, *txtturno;
    QLabel *lblcomplemento1, *lblcomplemento2;
    QComboBox *cboresppgt;
    QLineEdit *txtresppgt;
    CaixaMascara *mskcpfpgt;
    QLabel *lblresppgt, *lblcpf;
    QComboBox *cbosangue;
    QPushButton *cmdfotoexcluir;
    QLabel *pctfoto, *txttipofoto;
    QPlainTextEdit *txtobs;
    QRadioButton *optativo, *optinativo;
    QLabel *lblaluno;
    QLineEdit *txtcursoaluno;

    // Tab 1: documents.
    QGroupBox *Frame1;
    QLineEdit *txtnomedoc, *txtmat, *txtrg, *txtctps, *txtcurso, *txtdisciplina1, *txtdisciplina2,
        *txtdisciplina3, *txttítulo, *txtseção, *txtzona, *txtpis;
    CaixaMascara *mskcpf;
    QComboBox *cboescolaridade, *cbohorário;
    QLabel *lbl1, *Label2, *lbl2, *lbl3, *lbl4, *lbl5, *lbl6, *lbl7, *lbl8, *lbl9, *lbl10, *lbl11, *lbl12;
    QLabel *Label32;
    QPlainTextEdit *txtobs2;

    // Tab 2: situation and yearly payments.
    QPushButton *cmdescolar;
    QGroupBox *frm1, *frmmensagem;
    QFrame *frmfinanceira;
    QLineEdit *txtnomesitu, *txtmat2, *txtanopgt;
    QLabel *Label30, *Label29, *lblmensagem;
    QPushButton *cmdanomenor, *cmdanomaior;
    std::array<QLineEdit *, 12> txtvalor{}, txtdatapgt{}, txtlocal{};

    // Command buttons.
    QPushButton *Cmdfotografar, *cmdfotolocalizar, *cmdcarteira, *cmdtrocadeturma, *cmdbarraimp, *cmdnomes,
        *cmdlocalizar, *cmdalterar, *cmdexcluir, *cmdanterior, *cmdpróximo, *Command1, *sscmdmatricular;

    // Routines other windows call on this one.
    void LimpaCadastro();
    void CarregaCadastro();
    // False when the photo file found does not decode as a picture (the box is left empty).
    bool CarregaFoto();
    void MostraPagamentosAno();
    void PreencheCidadesEscolaridade();
    void PreencheTiposSangue();
    bool CheckCPF(const QString &cpf) const;
    void ValidaCadastro();
    // A new registration: every box emptied, documents and remarks too (first step of the enrolment).
    void IniciaNovoCadastro();
    // Sets the window up for the new person once the number (and a student's class) is in place,
    // and shows it modeless.
    void MostraNovoCadastro(const QString &matricula, const QString &curso = {}, const QString &serie = {});
    // The browsing state the window returns to after a save.
    void EstadoPesquisa();

    // Handlers.
    void sscmdmatricular_Click();
    void cmdalterar_Click();
    void cmdexcluir_Click();
    void menususpenso_morto_Click();
    void cmdanterior_Click();
    void cmdproximo_Click();
    void cmdlocalizar_Click();
    void cmdnomes_Click();
    void cmdtrocadeturma_Click();
    void cmdescolar_Click();
    void Command1_Click();
    void cmdfotolocalizar_Click();
    void cmdcarteira_Click();
    void cmdbarraimp_Click();
    void cboresppgt_Click();
    void cmdanomaior_Click();
    void cmdanomenor_Click();
    void txtanopgt_LostFocus();

    // The state list of 1 (birth), 2 (father) or 3 (mother): the selected item's text, "" for none.
    static QString textoLista(const QListWidget *l);
    static int linhaMostrada(const QListWidget *l);
    static void selecionaLinha(QListWidget *l, int linha);
    static void selecionaTexto(QListWidget *l, const QString &texto);

    // True when the window shows nobody; the buttons that need a person are then disabled.
    bool SemPessoaMostrada();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void constroiDadosPessoais(QWidget *aba);
    void constroiDocumentos(QWidget *aba);
    void constroiSituacao(QWidget *aba);
    void constroiBotoes();
    void defineOrdemDoFoco();
    void ligaTeclado();
    void focaControle(const QString &nome);
    bool dataValida(const QString &texto, QDate *data = nullptr) const;
    QString pastaFoto_;
    // The right-button press that opened mnusobdemo is still held.
    bool botaoDoMenuPreso_ = false;
};
