// Small pieces the dialog windows build their controls with and report storage failures by.
#pragma once

#include "platform/dao/DaoError.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"

#include <QLabel>
#include <QPushButton>

namespace ui {

// A fixed window without control box, minimise or maximise button, `largura` x `altura` twips,
// in the program's dialog font.
inline void preparaJanela(QWidget *janela, const char *nome, const char *titulo, int largura, int altura)
{
    janela->setObjectName(QString::fromUtf8(nome));
    janela->setWindowTitle(QString::fromUtf8(titulo));
    janela->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    janela->setFixedSize(ui::twips(largura), ui::twips(altura));
    janela->setFont(ui::fonteVB(QStringLiteral("MS Sans Serif"), 8.25));
}

// A command button placed in twips; Enter in a box moves on and never presses it.
inline QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, int left, int top, int width,
                          int height)
{
    auto *b = ui::cria<QPushButton>(pai, QString::fromUtf8(nome), left, top, width, height);
    b->setText(texto);
    b->setAutoDefault(false);
    return b;
}

inline QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int left, int top, int width,
                      int height = 255)
{
    auto *l = ui::cria<QLabel>(pai, QString::fromUtf8(nome), left, top, width, height);
    l->setText(QString::fromUtf8(texto));
    return l;
}

// A write the database refused (and that was rolled back): its text and number.
inline void mostraErroBanco(const dao::DaoError &e)
{
    MsgBox(e.description() + QStringLiteral(" ") + QString::number(e.number()), vbCritical);
}

} // namespace ui
