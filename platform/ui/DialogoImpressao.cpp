#include "platform/ui/DialogoImpressao.h"

#include "platform/ui/MsgBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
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
    // The file printed to, chosen or typed, is looked at where the printer opens it (ui::Gravacao),
    // which refuses the program's files and asks, in the program's boxes, before replacing one: the
    // toolkit's own look as the dialog closes would ask a second time, in a box of its own (and make
    // the file to see whether it could). Printing to a printer keeps the toolkit's checks.
    auto *botoes = dialogo.findChild<QDialogButtonBox *>();
    if (arquivo && botoes) {
        QObject::disconnect(botoes, &QDialogButtonBox::accepted, &dialogo, nullptr);
        QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, [&dialogo, arquivo] {
            if (arquivo->isEnabled() || !QMetaObject::invokeMethod(&dialogo, "_q_checkFields")) dialogo.accept();
        });
    }
    return dialogo.exec() == QDialog::Accepted;
}

}   // namespace ui
