// Message, input and chooser boxes: every question the program asks goes through here, so that
// tests can answer them (see CaixasRoteiro) and the program never blocks on a dialog nobody sees.
#pragma once

#include <QString>

// Buttons, icons and default button of MsgBox; add one of each group.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    // The program's own: "Tentar de novo" (vbRetry) and "Sair" (vbCancel), for a read the disk refused.
    vbTentarDeNovoSair = 6,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// What MsgBox returns: the button that was pressed.
enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Shows a message box and returns the button pressed (vbOK ... vbNo). A box without a title
// carries the program's title (ui::Programa::titulo()). Captions are Portuguese: "OK",
// "Cancelar", "Sim", "Não", "Anular", "Repetir", "Ignorar", "Tentar de novo", "Sair".
int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = {});

// Asks for one line of text; returns "" when the user cancels.
QString InputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});
// The same for a secret (a database key): what is typed is not shown, and nothing is offered.
QString InputBoxOculta(const QString &prompt, const QString &title = {});

// Asks for an existing file to open; returns its full path, or "" when the user cancels.
// `filtro` is a Qt name filter such as "Planilhas (*.xls)".
QString EscolheArquivo(const QString &titulo, const QString &pastaInicial = {}, const QString &filtro = {});

// Asks for the name of a file to write (the file may exist); returns its full path, or "" when
// the user cancels. It does not ask before an existing file: the file is written through
// ui::Gravacao, which asks by the name it really writes.
QString EscolheArquivoSalvar(const QString &titulo, const QString &pastaInicial = {}, const QString &filtro = {});

// Asks for a folder; returns its full path, or "" when the user cancels.
QString EscolhePasta(const QString &titulo, const QString &pastaInicial = {});
