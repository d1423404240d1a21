/*
 * Opens worksheet "Plan1" of the workbook named by `arquivoPlanilha` into `planilha_`, moves to
 * its first row and shows it. The "<" and ">" buttons step that cursor and redisplay the row. Each
 * stepping button first refuses to act while nothing has been opened. `MostraLinha` fills the
 * three boxes from cells 2, 1 and 0, in that reversed order.
 */
#include "reports/frmexcel2.h"

#include "core/ExecutaTratador.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/Texto.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ui::cria;


QString frmexcel2::arquivoPlanilha()
{
    // An empty setting falls back to `planilha.xls` in the program folder.
    const QString caminho = ui::Configuracao::planilhaDoNavegador();
    return caminho.isEmpty() ? QDir(ui::Configuracao::pastaPrograma()).filePath(n("planilha.xls")) : caminho;
}

frmexcel2::frmexcel2()
{
    setObjectName(n("frmexcel2"));
    setWindowTitle(n("Form3"));
    // A window of the default make: control box, minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(ui::twips(6000), ui::twips(3600));
    Text1 = cria<QLineEdit>(this, n("Text1"), 240, 240, 5415, 375);
    Text1->setText(n("Text1"));
    Text2 = cria<QLineEdit>(this, n("Text2"), 240, 720, 5415, 375);
    Text2->setText(n("Text2"));
    Text3 = cria<QLineEdit>(this, n("Text3"), 240, 1200, 5415, 375);
    Text3->setText(n("Text3"));
    lbl = cria<QLabel>(this, n("lbl"), 240, 1800, 2415, 375);
    lbl->setText(n("Label1"));
    Command1 = cria<QPushButton>(this, n("Command1"), 240, 2520, 1575, 495);
    Command1->setText(n("Command1"));
    Command2 = cria<QPushButton>(this, n("Command2"), 2160, 2520, 615, 495);
    Command2->setText(n("<"));
    Command3 = cria<QPushButton>(this, n("Command3"), 2880, 2520, 615, 495);
    Command3->setText(n(">"));
    LigaTratador(Command1, &QPushButton::clicked, this, &frmexcel2::Command1_Click);
    LigaTratador(Command2, &QPushButton::clicked, this, &frmexcel2::Command2_Click);
    LigaTratador(Command3, &QPushButton::clicked, this, &frmexcel2::Command3_Click);
}

void frmexcel2::Command1_Click()
{
    const QString caminho = arquivoPlanilha();
    try {
        // `planilha_` is assigned only when the open succeeds, so after a failure any workbook
        // opened earlier stays in place.
        planilha_ = sheet::Planilha::abre(caminho, n("Plan1"), 3);
    } catch (const sheet::ErroPlanilha &) {
        MsgBox(n("Não foi possível abrir a planilha ") + QDir::toNativeSeparators(caminho) + n("."), vbExclamation);
        return;
    }
    // The cursor starts on the first row before the first display.
    planilha_->moveFirst();
    MostraLinha();
}

void frmexcel2::MostraLinha()
{
    // When no workbook is open, or the cursor lies past either end, the boxes keep their previous
    // text.
    if (!planilha_ || planilha_->bof() || planilha_->eof())
        return;
    Text1->setText(planilha_->celula(2).toString());
    Text2->setText(planilha_->celula(1).toString());
    Text3->setText(planilha_->celula(0).toString());
}

void frmexcel2::Command2_Click()
{
    if (!planilha_) {
        MsgBox(n("Favor abrir o arquivo."));
        return;
    }
    // Here the label shows the row count, while ">" puts a position there. The label's meaning
    // therefore depends on the last button pressed.
    lbl->setText(QString::number(planilha_->recordCount()));
    // The check runs before moving: only a cursor already at the start is refused. Otherwise it
    // moves, and `MostraLinha` decides whether there is a row to show.
    if (planilha_->bof()) {
        MsgBox(n("Início de arquivo."));
        return;
    }
    planilha_->movePrevious();
    MostraLinha();
}

void frmexcel2::Command3_Click()
{
    if (!planilha_) {
        MsgBox(n("Favor abrir o arquivo."));
        return;
    }
    // The row reached, counted from 1.
    lbl->setText(QString::number(planilha_->posicao() + 1));
    // The position is read before `moveNext`; for example, with the cursor at position 2 the label
    // shows 3.
    if (planilha_->eof()) {
        MsgBox(n("Fim de arquivo."));
        return;
    }
    planilha_->moveNext();
    MostraLinha();
}
