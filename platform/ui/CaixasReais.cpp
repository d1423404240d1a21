#include "CaixasReais.h"

#include "Arquivos.h"
#include "Configuracao.h"
#include "Janelas.h"
#include "MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ui {

namespace {

struct Botao {
    QString legenda;
    int resultado;
};

std::vector<Botao> botoesDe(int botoes)
{
    switch (botoes) {
    case vbOKCancel: return {{QStringLiteral("OK"), vbOK}, {QStringLiteral("Cancelar"), vbCancel}};
    case vbAbortRetryIgnore:
        return {{QStringLiteral("Anular"), vbAbort}, {QStringLiteral("Repetir"), vbRetry},
                {QStringLiteral("Ignorar"), vbIgnore}};
    case vbYesNoCancel:
        return {{QStringLiteral("Sim"), vbYes}, {QStringLiteral("Não"), vbNo},
                {QStringLiteral("Cancelar"), vbCancel}};
    case vbYesNo: return {{QStringLiteral("Sim"), vbYes}, {QStringLiteral("Não"), vbNo}};
    case vbRetryCancel: return {{QStringLiteral("Repetir"), vbRetry}, {QStringLiteral("Cancelar"), vbCancel}};
    case vbTentarDeNovoSair: return {{QStringLiteral("Tentar de novo"), vbRetry}, {QStringLiteral("Sair"), vbCancel}};
    default: return {{QStringLiteral("OK"), vbOK}};
    }
}

QMessageBox::Icon iconeDe(int icone)
{
    switch (icone) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The title-bar buttons of a box: none to minimise or maximise it, and a close box only where the
// box has an answer for a close (Esc's).
void pedeBotoes(QDialog &caixa, bool fecha)
{
    caixa.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         (fecha ? Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint : Qt::WindowFlags()));
}

int mostraMensagem(const CaixaVista &c, QWidget *janela)
{
    QMessageBox box(iconeDe(c.icone), c.titulo, c.texto, QMessageBox::NoButton, janela);
    const auto botoes = botoesDe(c.botoes);
    pedeBotoes(box, botoes.size() == 1 || std::any_of(botoes.begin(), botoes.end(),
                                                      [](const Botao &b) { return b.resultado == vbCancel; }));
    std::vector<std::pair<QAbstractButton *, int>> mapa;
    for (const Botao &b : botoes) {
        QPushButton *pb = box.addButton(b.legenda, QMessageBox::ActionRole);
        mapa.emplace_back(pb, b.resultado);
        // Esc answers Cancel where there is one, OK on a lone OK, and nothing otherwise.
        if (b.resultado == vbCancel || (botoes.size() == 1))
            box.setEscapeButton(pb);
    }
    const size_t padrao = std::min<size_t>(c.botaoPadrao, botoes.size()) - 1;
    box.setDefaultButton(static_cast<QPushButton *>(mapa[padrao].first));
    box.exec();
    for (const auto &[botao, resultado] : mapa)
        if (box.clickedButton() == botao)
            return resultado;
    // Closed without a button (only possible where Esc is allowed): the escape answer.
    return botoes.size() == 1 ? vbOK : vbCancel;
}

QString mostraEntrada(const CaixaVista &c, QWidget *janela)
{
    QInputDialog d(janela);
    pedeBotoes(d, true);
    d.setWindowTitle(c.titulo);
    d.setLabelText(c.texto);
    d.setTextValue(c.padrao);
    if (c.oculta) d.setTextEchoMode(QLineEdit::Password);
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    // A long prompt breaks into lines, as a message box's does, so that the box and its buttons stay on
    // the screen.
    if (auto *rotulo = d.findChild<QLabel *>()) {
        rotulo->setWordWrap(true);
        const QFontMetrics fm(rotulo->font());
        const QRect tela = (janela && janela->screen() ? janela->screen() : QGuiApplication::primaryScreen())
                               ->availableGeometry();
        rotulo->setMinimumWidth(qMin(fm.horizontalAdvance(QLatin1Char('x')) * 70, tela.width() * 3 / 4));
    }
    // A box of its own size, as the question always was: nothing to stretch or maximise.
    if (d.layout()) d.layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.textValue();
}

// Qt's file dialog keeps the folders it went through (the school's among them) in a settings file
// of its own. It goes beside korvandile.conf, in the folder only this user reads, and is made
// readable by its owner alone before the dialog first writes it: the dialog's rewrites keep the
// file's mode.
void guardaEstadoDoDialogoComAConfiguracao()
{
    const QString pasta = QFileInfo(Configuracao::arquivo()).absolutePath();
    if (!criaPastaPrivada(pasta)) return;
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, pasta);
    const QString arquivo = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    if (const int fd = criaArquivoPrivado(arquivo); fd >= 0)
        ::close(fd);
    else
        tornaPrivado(arquivo);
}

// A chooser picks a file or a folder and does nothing else. Its folder view is read-only: no rename,
// no delete (nor by the Delete key), no new folder, and no drop that moves or copies a file into a
// folder; the entries for those are not even offered. It is always Qt's own dialog, as a desktop's
// dialog would offer all of that whatever the program asks.
QString mostraEscolha(const CaixaVista &c, QWidget *janela)
{
    const bool pasta = c.tipo == CaixaVista::Pasta, salvar = c.tipo == CaixaVista::Salvar;
    QFileDialog d(janela, c.titulo, c.padrao, c.filtro);
    // A file to write is asked about where it is written (ui::Gravacao), by the name it is written
    // under: the chooser does not ask before a name it may not even be written by.
    d.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly | QFileDialog::DontConfirmOverwrite |
                 (pasta ? QFileDialog::ShowDirsOnly : QFileDialog::Options()));
    d.setFileMode(pasta ? QFileDialog::Directory : salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    for (const char *nome : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"})
        if (auto *acao = d.findChild<QAction *>(QLatin1String(nome))) acao->setVisible(false);
    if (auto *novaPasta = d.findChild<QWidget *>(QStringLiteral("newFolderButton"))) novaPasta->hide();
    if (d.exec() != QDialog::Accepted) return {};
    return d.selectedFiles().value(0);
}

void mostra(CaixaVista &c, QWidget *janela)
{
    switch (c.tipo) {
    case CaixaVista::Mensagem: c.resposta = mostraMensagem(c, janela); break;
    case CaixaVista::Entrada: c.respostaTexto = mostraEntrada(c, janela); break;
    case CaixaVista::Arquivo:
    case CaixaVista::Pasta:
    case CaixaVista::Salvar:
        guardaEstadoDoDialogoComAConfiguracao();
        c.respostaTexto = mostraEscolha(c, janela);
        break;
    }
}

} // namespace

void CaixasReais::responde(CaixaVista &c)
{
    // The box stands over the window that shows it, which gets the keyboard back when it closes
    // (janelas::devolveTecladoDosDialogos). Between one box closing and the next one of a series,
    // the keyboard may be on its way back and no window active: the box then stands over the
    // window active last.
    mostra(c, janelas::abridor(nullptr));
}

} // namespace ui
