// The file chooser "Localizar Arquivo": the system's file dialog, starting in the program folder,
// in one of two modes taken from modoescolha: 15 picks an .xls workbook, anything else a .bmp or
// .jpg picture. The chosen path goes back to the caller; a cancel changes nothing.
#pragma once

#include <QString>
#include <functional>

class frmdiretorio {
public:
    static QString titulo() { return QStringLiteral("Localizar Arquivo"); }

    // The modes' patterns, letter case not counting.
    static QString padrao(int modo);

    // Shows the chooser in the mode `modo` and waits: the full path of a readable file, or "" when
    // cancelled. A chosen place that cannot be read says "Não é possível o acesso!" and asks again
    // with the same pattern.
    static QString Escolhe(int modo);

    // The school-settings window's "Localizar": a picture, shown as the logo (mostraImagem) and
    // kept in caminhoimagem. modoescolha is left as it was.
    static void ShowModal();

    // Where a chosen logo is shown: set by the school-settings window.
    static std::function<void(const QString &caminho)> &mostraImagem();
};
