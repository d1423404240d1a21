#include "startup/MenusBarraStatus.h"

#include "platform/ui/Relogio.h"
#include "core/ExecutaTratador.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

BarraStatus::BarraStatus(QWidget *pai) : QStatusBar(pai), relogio_(new QTimer(this))
{
    setObjectName(QStringLiteral("Status"));
    setSizeGripEnabled(false);
    // Widths in pixels; the texts of panels 1 and 2 are names and posts of up to 50 characters.
    const int larguras[7] = {260, 260, 40, 40, 40, 80, 50};
    for (int i = 0; i < 7; ++i) {
        auto *p = new QLabel(this);
        p->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setMinimumWidth(larguras[i]);
        p->setIndent(3);
        paineis_ << p;
        if (i < 2)
            addWidget(p, i == 0 ? 1 : 0);
        else
            addPermanentWidget(p);
    }
    paineis_[1]->setText(QStringLiteral("Korvandile") + QString(30, u' '));
    paineis_[2]->setText(QStringLiteral("CAPS"));
    paineis_[3]->setText(QStringLiteral("NUM"));
    paineis_[2]->hide();
    paineis_[3]->hide();
    paineis_[4]->setText(QStringLiteral("INS"));
    paineis_[4]->setAlignment(Qt::AlignCenter);
    paineis_[4]->setEnabled(false);
    paineis_[5]->setAlignment(Qt::AlignCenter);
    paineis_[6]->setAlignment(Qt::AlignCenter);

    atualizaRelogio();
    LigaTratador(relogio_, &QTimer::timeout, this, &BarraStatus::atualizaRelogio);
    relogio_->start(1000);
    qApp->installEventFilter(this);
}

BarraStatus::~BarraStatus()
{
    qApp->removeEventFilter(this);
}

void BarraStatus::alternaInsercao()
{
    insercao_ = !insercao_;
    paineis_[4]->setEnabled(insercao_);
}

void BarraStatus::atualizaRelogio()
{
    // The program's short date and time, whatever locale the session runs in.
    const QDateTime agora = ui::Relogio::agora();
    paineis_[5]->setText(agora.toString(QStringLiteral("dd/MM/yyyy")));
    paineis_[6]->setText(agora.toString(QStringLiteral("HH:mm")));
}

bool BarraStatus::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Insert && !k->isAutoRepeat() && obj->isWidgetType()) {
            // A key the focus widget ignores travels up to its parents: count it once, where it
            // was first delivered.
            QWidget *foco = QApplication::focusWidget();
            auto *w = static_cast<QWidget *>(obj);
            if (w == foco || (!foco && w->isWindow()))
                alternaInsercao();
        }
    }
    return QStatusBar::eventFilter(obj, e);
}
