// The grade window: one student's grades of the school year, one row per subject of the course,
// with the averages, results and recovery boxes that follow every keystroke, the save of the year,
// the grade sheets and the hand-over of the year to the transcript.
#pragma once

#include "grades/Medias.h"
#include "platform/ui/Formulario.h"

#include <array>

class CaixaMascara;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmnotas : public ui::Formulario {
    Q_OBJECT
public:
    frmnotas();
    ~frmnotas() override;
    void Form_Load() override;

    struct Linha {
        QLabel *lbl = nullptr;                    // lblK (row 1: Lbl1)
        std::array<QLineEdit *, 4> nota{};        // txtmatK_nota1 … 4
        QLineEdit *media = nullptr;               // txtmatK_média1
        QLineEdit *rec = nullptr;                 // txtrecK
        QLineEdit *situacao = nullptr;            // txtsituaçãoK
        QLineEdit *carga = nullptr;               // txtcargaK
    };

    QGroupBox *Frame1, *Frame2, *frmopt;
    QLabel *Label1, *Label2, *Label3, *Label12, *Label13, *lblsérie, *lblmediapor, *blbmediapornota;
    QComboBox *cbonome, *cbomediapor;
    QLineEdit *txtmatrícula, *txtcurso, *txtcódigocurso, *txtano;
    QPushButton *cmdlocalizar, *CmdVoltar, *cmdconfirma, *cmdimprimir, *cmdhistorico, *cmdindividual;
    QRadioButton *opt1, *opt2;
    QLabel *lblmatéria, *lblmédia, *lblrec, *lblsituação, *Lblcarga;
    std::array<QLabel *, 4> lblnota{};
    std::array<Linha, 18> linhas;
    // Hidden carriers of the student's details, read by the sheets and the hand-over.
    QLineEdit *txtturma, *txtsérie, *txtturno, *txtnascimento, *txtpai, *txtmãe, *txtcidadenasc, *txtestado,
        *txtdatamatricula, *txtdata_conclusão;
    CaixaMascara *msknascimento;

    // Recomputes all eighteen rows from their boxes and the grading rules.
    void CalculaMedias();
    // Loads the year's grades of the student into the shown rows.
    void CarregaNotas();
    // The reset when the registration box or the name box gets the focus.
    void LimpaGrade();

    void cmdlocalizar_Click();
    void cmdconfirma_Click();
    void cmdimprimir_Click();
    void cmdindividual_Click();
    void cmdhistorico_Click();
    void CmdVoltar_Click();
    void cbonome_GotFocus();
    void cbonome_LostFocus();
    void txtmatricula_GotFocus();
    void cbomediapor_Change();

    // Whether row k (1 to 18) shows a subject.
    bool linhaMostrada(int k) const;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void criaLinhas();
    void ordemTab();
    void mostraCabecalhos(bool mostra);
    void preencheCabecalho();
    bool gravaNotas();
    void imprimeFicha(bool individual);
    QLineEdit *caixaNota(int linha, int coluna) const;   // coluna 0..3 grades, 4 recovery
    bool calculando_ = false;
    bool carregando_ = false;
    std::array<QString, 18> materias_;   // the course's subject names of the laid-out rows
};
