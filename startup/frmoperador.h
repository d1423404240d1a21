// The operators window: the people who may log in, with their post and rights, one at a time.
#pragma once

#include "platform/ui/Formulario.h"

#include <QMap>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class frmoperador : public ui::Formulario {
    Q_OBJECT
public:
    frmoperador();
    void Form_Load() override;

    QGroupBox *Frame1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label11;
    QLineEdit *txtcódigo;
    QLineEdit *txtoperador;
    QComboBox *cbocargo;
    QLineEdit *txtlogin;
    QLineEdit *txtsenha;
    QLabel *Foto;
    QPushButton *cmdfotolocalizar, *cmdfotoexcluir, *cmdfoto;

    QTabWidget *SSTab1;
    QGroupBox *Frame2;
    QGroupBox *Frame3;
    QLabel *lbl_A, *lbl_B, *lbl_C;
    QLabel *Image1;
    QFrame *Line1;
    // The twelve rights boxes by field name ("inclui_A" ... "visualiza_C").
    QMap<QString, QCheckBox *> chk;

    QPushButton *Cmdnovo;
    QPushButton *cmdalterar;
    QPushButton *cmdconfirmar;
    QPushButton *cmdexcluir;
    QPushButton *cmdesquerda;
    QPushButton *cmddireita;
    QPushButton *cmdsair;

    void Cmdnovo_Click();
    void cmdalterar_Click();
    void cmdconfirmar_Click();
    void cmdexcluir_Click();
    void cmdesquerda_Click();
    void cmddireita_Click();
    void cmdsair_Click();
    void txtoperador_LostFocus();

    // Shows the current row of rsopusua; never the stored password.
    void MostraOperador();
    // Empties the boxes and clears every right: a new operator starts with none.
    void LimpaOperador();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void reposiciona();
    void habilitaQuadros(bool sim);
    void navegacao(bool sim);
    // Saving and deleting operators is for administrators, supervisors and the first access.
    bool podeCadastrar() const;
    void recusa(const QString &texto, QWidget *foco = nullptr);
};
