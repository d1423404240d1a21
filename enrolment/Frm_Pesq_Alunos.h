// The person search window: the people, or the archive, in a read-only grid narrowed while the
// operator types a name prefix, a birth-date range or a class text.
#pragma once

#include "enrolment/Pesquisa.h"
#include "platform/ui/Formulario.h"

#include <QEvent>
#include <map>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimer;
class ModeloPesquisa;

class Frm_Pesq_Alunos : public ui::Formulario {
    Q_OBJECT
public:
    Frm_Pesq_Alunos();
    void Form_Load() override;

    // Library controls, reached by their members' names (Text, Caption, SubCaption).
    QWidget *CTit_Top;
    std::map<int, QWidget *> Txt_Campo;   // 3 name, 4 and 5 birth-date range, 8 class
    QWidget *Btn_Consultar, *Btn_Limpar, *Btn_Sair, *Btn_Imprimir, *Btn_Up, *Btn_Down;
    // "&Mapa": the day-month prompt; nothing shows the button.
    QPushButton *cmdmapa;

    QTabWidget *Tab_Beneficiarios;
    std::map<int, QGroupBox *> Frame;
    std::map<int, QLabel *> Lbl_Campo;
    QTableView *Grd_Pessoal;
    QLabel *Lbl_Tot, *Lbl_Total;
    QRadioButton *Opt_Ativos, *Opt_Cancelados, *Opt_Nome, *Opt_Matricula, *Opt_Turma, *Opt_nascimento, *Opt_Crescente,
        *Opt_Decrescente;

    // Runs the query now, from the boxes and options as they stand.
    void Consulta();
    // Runs it once the operator pauses typing.
    void agendaConsulta();
    pesquisa::Criterios criterios() const;
    // The rows the grid shows.
    int linhas() const;
    QString celula(int linha, int coluna) const;

public slots:
    void Btn_Consultar_Click();
    void Btn_Limpar_Click();
    void Btn_Sair_Click();
    void cmdmapa_Click();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void teclaSolta(int tecla);
    void legendasNormais();
    ModeloPesquisa *modelo_;
    struct TeclaVista {
        const QEvent *evento = nullptr;
        int tipo = 0, tecla = 0;
        quint64 quando = 0;
        bool operator==(const TeclaVista &) const = default;
    };
    TeclaVista ultimaTecla_;
    QTimer *espera_;
};
