#include "platform/ui/DialogoImpressao.h"

#include "platform/ui/MsgBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>

namespace ui {

bool MostraDialogoImpressao(QPrinter &impressora, QWidget *janela)
{
    QPrintDialog dialogo(&impressora, janela);
    // The toolkit's own chooser there would rename, delete and make folders: the program's is shown in
    // its place, and the file chosen is put where the toolkit puts it, with the PDF entry, last in the
    // list of printers, chosen.
    auto *procura = dialogo.findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
    auto *arquivo = dialogo.findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *impressoras = dialogo.findChild<QComboBox *>(QStringLiteral("printers"));
    if (procura && arquivo && impressoras) {
        QObject::disconnect(procura, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(procura, &QAbstractButton::clicked, &dialogo, [arquivo, impressoras] {
            const QString escolhido = EscolheArquivoSalvar(QPrintDialog::tr("Print To File ..."), arquivo->text());
            if (escolhido.isEmpty()) return;
            arquivo->setText(escolhido);
            impressoras->setCurrentIndex(impressoras->count() - 1);
        });
    }
    return dialogo.exec() == QDialog::Accepted;
}

}   // namespace ui
