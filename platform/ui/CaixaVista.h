// One box the program put in front of the user: what it said, how, and what it was answered.
#pragma once

#include <QString>

namespace ui {

struct CaixaVista {
    enum Tipo { Mensagem, Entrada, Arquivo, Pasta, Salvar };

    Tipo tipo = Mensagem;
    QString texto;          // the prompt; for the choosers, their title
    QString titulo;         // the title as shown (the program's title when none was given)
    int icone = 0;          // 0, vbCritical, vbQuestion, vbExclamation or vbInformation
    int botoes = 0;         // vbOKOnly ... vbTentarDeNovoSair
    int botaoPadrao = 1;    // 1, 2 or 3: the button Enter presses
    QString padrao;         // input box: the text offered; choosers: the starting folder
    QString filtro;         // file chooser: the name filter
    bool oculta = false;    // input box: what is typed is not shown (a key, a password)

    int resposta = 0;       // message box: vbOK ... vbNo
    QString respostaTexto;  // input box and choosers: the text or path, "" on cancel
};

// A readable one-line description, for failure messages.
QString descreve(const CaixaVista &c);

} // namespace ui
