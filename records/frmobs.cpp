/*
 * A small dialog for the transcript window's observation text. On load it centres itself on the
 * primary screen and copies that window's observation box into its own box. Ok writes the edited
 * text back and closes; Cancel closes and leaves the transcript window's box as it was.
 */
#include "records/frmobs.h"

#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Teclado.h"
#include "records/frmhistorico.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using ui::cria;


frmobs::frmobs()
{
    setObjectName(n("frmobs"));
    setWindowTitle(n("Korvandile - OBS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(7200), ui::twips(1560));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25));
    txtobs = cria<QLineEdit>(this, n("txtobs"), 120, 240, 6960, 315);
    // The 100-character limit matches the cut made in Form_Load, so text longer than 100
    // characters in the transcript window arrives shortened.
    txtobs->setMaxLength(100);
    ui::Teclado::padrao(txtobs);
    cmdok = cria<QPushButton>(this, n("cmdok"), 3720, 840, 1575, 495);
    cmdok->setText(n("O&k"));
    cmdcancelar = cria<QPushButton>(this, n("cmdcancelar"), 5505, 840, 1575, 495);
    cmdcancelar->setText(n("Cancela&r"));
    // Auto-default makes Enter press whichever of the two buttons has focus, while neither is the
    // dialog's fixed default.
    for (QPushButton *b : {cmdok, cmdcancelar}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    setTabOrder(txtobs, cmdok);
    setTabOrder(cmdok, cmdcancelar);
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmobs::cmdok_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frmobs::cmdcancelar_Click);
    defineSaida(cmdcancelar);
}

void frmobs::Form_Load()
{
    // With no primary screen the window is not moved.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    txtobs->setText(Form<frmhistorico>().txtobs->text().left(100));
}

void frmobs::cmdok_Click()
{
    // The text goes back only here, so Cancel or closing the dialog discards the edits.
    Form<frmhistorico>().txtobs->setText(txtobs->text());
    Unload(this);
}

void frmobs::cmdcancelar_Click() { Unload(this); }
