// Real message boxes in a test: each box is shown modally, as the program shows it in use, and
// answered by one key pressed on it as soon as its own event loop runs. The focus changes a real
// box brings (the window losing the keyboard, then getting it back) happen as they do in use,
// which a scripted box cannot show.
//
//     CaixasReaisComTecla caixasReais;      // in charge until it goes out of scope
//     ... the code shows "O CEP está errado." ...
//     EXPECT_EQ(caixasReais.textos, QStringList{"O CEP está errado."});
#pragma once

#include "platform/ui/CaixasReais.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

class CaixasReaisComTecla : public ui::RespondeCaixas {
public:
    explicit CaixasReaisComTecla(Qt::Key tecla = Qt::Key_Return) : tecla_(tecla), anterior_(instala(this)) {}
    ~CaixasReaisComTecla() override { instala(anterior_); }
    CaixasReaisComTecla(const CaixasReaisComTecla &) = delete;
    CaixasReaisComTecla &operator=(const CaixasReaisComTecla &) = delete;

    void responde(ui::CaixaVista &c) override
    {
        textos << c.texto;
        QTimer::singleShot(0, [t = tecla_] {
            if (QWidget *caixa = QApplication::activeModalWidget())
                QTest::keyClick(caixa, t);
        });
        ui::CaixasReais().responde(c);
    }

    // The texts of the boxes shown, in order.
    QStringList textos;

private:
    Qt::Key tecla_;
    ui::RespondeCaixas *anterior_;
};
