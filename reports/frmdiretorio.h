// The file chooser "Localizar Arquivo". In picture mode (modoescolha holding anything but 15) it
// picks a .bmp or .jpg file, starting in the program folder, for the school-settings window.
#pragma once

#include <QString>
#include <functional>

class frmdiretorio {
public:
    static QString titulo() { return QStringLiteral("Localizar Arquivo"); }

    // Shows the chooser and waits. In picture mode a chosen file sets caminhoimagem to its full
    // path and goes to the window that shows it (mostraImagem); a cancel changes nothing.
    // modoescolha is left as it was.
    static void ShowModal();

    // Where a chosen picture is shown: set by the school-settings window, which shows it in its
    // logo box (loading the window when it is not loaded).
    static std::function<void(const QString &caminho)> &mostraImagem();
};
