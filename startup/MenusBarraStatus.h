// The main window's status bar: seven panels as the program always numbered them.
#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;
class QTimer;

// Panels 1 to 7: operator, post, Caps Lock, Num Lock, Insert, date, time. The window's users
// write panels 1 and 2; the others keep themselves. The lock states cannot be read portably on
// this platform, so panels 3 and 4 exist but are never shown; Insert ("INS") follows the Insert
// key as typed in the program's windows, starting off.
class BarraStatus : public QStatusBar {
public:
    explicit BarraStatus(QWidget *pai = nullptr);
    ~BarraStatus() override;

    QLabel *Panels(int indice) const { return paineis_.value(indice - 1); }

    bool insercao() const { return insercao_; }
    void alternaInsercao();
    // Date and time panels from the program's clock.
    void atualizaRelogio();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QList<QLabel *> paineis_;
    QTimer *relogio_;
    bool insercao_ = false;
};
