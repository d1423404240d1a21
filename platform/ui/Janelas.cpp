#include "Janelas.h"

#include "Formulario.h"
#include "Geometria.h"
#include "RegistroFormularios.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace ui {

namespace {

// The size a window was designed with, kept the first time it is fitted: a maximised window no
// longer has it.
QSize tamanhoDesenhado(QWidget *janela)
{
    const char *chave = "kvd_tamanho_desenhado";
    if (!janela->property(chave).isValid())
        janela->setProperty(chave, janela->size());
    return janela->property(chave).toSize();
}

QRect areaDaTela(const QWidget *janela)
{
    const QScreen *tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect();
}

// The widest border and title bar a window manager has put around a window of the program, side
// by side (nothing without a window manager). A maximised window's frame does not count: the
// window manager leaves its borders out.
QMargins &molduraVista()
{
    static QMargins m;
    return m;
}

QMargins molduraDe(const QWidget *janela)
{
    const QWindow *w = janela->windowHandle();
    return w && janela->isVisible() ? w->frameMargins() : QMargins();
}

void anotaMoldura(const QWidget *janela)
{
    if (!janela || (janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QMargins m = molduraDe(janela);
    QMargins &v = molduraVista();
    v = QMargins(qMax(v.left(), m.left()), qMax(v.top(), m.top()), qMax(v.right(), m.right()),
                 qMax(v.bottom(), m.bottom()));
}

// The width and height the window manager's frame adds to `janela`: its own frame once it has one,
// before that the widest one seen on the program's windows.
QSize molduraPrevista(const QWidget *janela)
{
    if (janela->windowFlags() & Qt::FramelessWindowHint) return {};
    QMargins m = molduraDe(janela);
    if (m.isNull()) m = molduraVista();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Centres the window with `bordas` (the frame's width and height) round it on the area.
void centraComBordas(QWidget *janela, const QRect &area, const QSize &bordas)
{
    janela->move(area.x() + (area.width() - janela->width() - bordas.width()) / 2,
                 area.y() + (area.height() - janela->height() - bordas.height()) / 2);
}

// Set while a shown window waits for the window manager to frame and place it; the placement is
// checked against the screen once, when it comes.
const char *const aColocar = "kvd_a_colocar";

// The program's windows, the one active last first.
QList<QPointer<QWidget>> &ativadas()
{
    static QList<QPointer<QWidget>> l;
    return l;
}

} // namespace

void centraNaTela(QWidget *janela)
{
    const QRect area = areaDaTela(janela);
    if (!area.isEmpty()) centraComBordas(janela, area, molduraPrevista(janela));
}

void cabeNaTela(QWidget *janela)
{
    const QRect area = areaDaTela(janela);
    const QSize desenho = tamanhoDesenhado(janela);
    if (area.isEmpty())
        return;
    // The frame counts: a window whose frame would reach past the area takes the area.
    const QSize inteira = desenho + molduraPrevista(janela);
    if (inteira.width() > area.width() || inteira.height() > area.height()) {
        maximiza(janela);
        return;
    }
    janela->setWindowState(Qt::WindowNoState);
    janela->resize(desenho);
    centraComBordas(janela, area, inteira - desenho);
}

void rolaSeMaior(QWidget *janela, const QSize &bordasPrevistas)
{
    // Windows sized from the screen, and windows whose layout manager places their controls, are
    // the screen's size already.
    const QRect area = areaDaTela(janela);
    if (area.isEmpty() || janela->layout() || (janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // Shown and framed, the window's frame is known; before, the widest one seen stands in, and
    // a window still waiting for its frame is placed by the window manager, checked when it is.
    QSize bordas = bordasPrevistas.expandedTo(molduraPrevista(janela));
    if (janela->isVisible() && !molduraDe(janela).isNull()) {
        if (area.contains(janela->frameGeometry()))
            return;
        bordas = janela->frameGeometry().size() - janela->size();
    }
    const QSize util = area.size() - bordas;
    auto centra = [&] { centraComBordas(janela, area, bordas); };
    auto *rolagem = janela->findChild<QScrollArea *>(QStringLiteral("kvd_rolagem"), Qt::FindDirectChildrenOnly);
    if (rolagem) {
        const QSize cabe = janela->size().boundedTo(util);
        janela->setFixedSize(cabe);
        rolagem->setGeometry(0, 0, cabe.width(), cabe.height());
        centra();
        return;
    }
    const QSize desenho = janela->size();
    if (desenho.width() <= util.width() && desenho.height() <= util.height()) {
        if (janela->isVisible() && !molduraDe(janela).isNull())   // whole on the screen, frame counted
            centra();
        return;
    }

    // The scroll bars take room from the area they scroll: one may bring the other.
    const int barra = janela->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, janela);
    bool rolaX = desenho.width() > util.width();
    const bool rolaY = desenho.height() + (rolaX ? barra : 0) > util.height();
    rolaX = rolaX || desenho.width() + (rolaY ? barra : 0) > util.width();
    const QSize cabe = QSize(desenho.width() + (rolaY ? barra : 0), desenho.height() + (rolaX ? barra : 0)).boundedTo(util);

    // The scroll area goes in first, so that the controls moving into it stay inside the same
    // window and keep their tab order.
    rolagem = new QScrollArea(janela);
    rolagem->setObjectName(QStringLiteral("kvd_rolagem"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setFocusPolicy(Qt::NoFocus);   // Tab goes from control to control, scrolling to each
    rolagem->viewport()->setAutoFillBackground(false);
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("kvd_conteudo"));
    conteudo->setFixedSize(desenho);
    rolagem->setWidget(conteudo);
    conteudo->setAutoFillBackground(false);
    for (QWidget *w : janela->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w == rolagem || w->isWindow())
            continue;
        const bool escondido = w->isHidden();
        const QRect lugar = w->geometry();
        w->setParent(conteudo);
        w->setGeometry(lugar);
        w->setVisible(!escondido);
    }
    janela->setMinimumSize(0, 0);
    janela->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    janela->setFixedSize(cabe);
    rolagem->setGeometry(0, 0, cabe.width(), cabe.height());
    rolagem->show();
    centra();
}

namespace janelas {

QWidget *abridor(QWidget *janela)
{
    QWidget *ativa = QApplication::activeWindow();
    if (ativa && ativa != janela && ativa->isVisible())
        return ativa;
    for (const QPointer<QWidget> &w : ativadas())
        if (w && w != janela && w->isVisible())
            return w;
    return nullptr;
}

void preparaParaMostrar(QWidget *janela, QWidget *abridor)
{
    if (janela->isVisible()) return;
    if (abridor) anotaMoldura(abridor->window());
    janela->setProperty(aColocar, true);
    rolaSeMaior(janela);
    if (!abridor || !abridor->window()->windowHandle())
        return;
    janela->winId();
    if (QWindow *w = janela->windowHandle())
        w->setTransientParent(abridor->window()->windowHandle());
}

namespace {

// The shown windows that stand over `janela`: those tied to it and, in turn, those tied to them,
// each one's own in the order they were active (the one active last at the end).
QList<QWidget *> dependentes(QWidget *janela)
{
    QList<QWidget *> r;
    if (!janela->windowHandle()) return r;
    const auto recencia = [](QWidget *w) {
        const qsizetype i = ativadas().indexOf(w);
        return i < 0 ? qsizetype(-1) : i;   // a box never activated as a window: the newest
    };
    QList<QWidget *> donos{janela};
    for (qsizetype d = 0; d < donos.size(); ++d) {
        QList<QWidget *> seus;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const Qt::WindowType tipo = w->windowType();
            if (w == janela || !w->isVisible() || tipo == Qt::Popup || tipo == Qt::ToolTip || r.contains(w) ||
                !w->windowHandle() || w->windowHandle()->transientParent() != donos[d]->windowHandle())
                continue;
            seus << w;
        }
        std::stable_sort(seus.begin(), seus.end(), [&](QWidget *a, QWidget *b) { return recencia(a) > recencia(b); });
        r << seus;
        donos << seus;
    }
    return r;
}

}   // namespace

void trazAFrente(QWidget *janela)
{
    if (janela->isMinimized())
        janela->showNormal();
    janela->raise();
    // A window manager keeps the windows tied to this one above it; without one they are raised
    // again here, and the keyboard goes to the one on top, as a click on it would give it.
    QWidget *topo = janela;
    for (QWidget *w : dependentes(janela)) {
        w->raise();
        topo = w;
    }
    topo->activateWindow();
}

// Once control is back in the event loop, the modal dialog comes to the front if it still is one.
void trazDeVolta(QWidget *modal)
{
    QPointer<QWidget> m(modal);
    QTimer::singleShot(0, modal, [m] {
        if (m && m == QApplication::activeModalWidget())
            trazAFrente(m);
    });
}

void aoAtivar(QWidget *janela, QEvent *e)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (e->type() == QEvent::WindowStateChange) {
        // A maximised window without a maximise button stays maximised: a window manager that draws
        // the button anyway would give it back its designed size, past the screen's edges where it
        // was maximised for not fitting, its title bar above the top.
        const auto *mudanca = static_cast<QWindowStateChangeEvent *>(e);
        if (e->spontaneous() && (mudanca->oldState() & Qt::WindowMaximized) &&
            !(janela->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
            !(janela->windowFlags() & Qt::WindowMaximizeButtonHint)) {
            QPointer<QWidget> j(janela);
            QTimer::singleShot(0, janela, [j] {
                if (j && !(j->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
                    j->setWindowState(j->windowState() | Qt::WindowMaximized);
            });
        }
        // A modal dialog that a window manager minimises anyway (some draw the button whatever the
        // window asks) would leave the program with no window that takes input: it comes back.
        if (modal && modal->isMinimized() && (modal == janela || !janela->isMinimized()))
            trazDeVolta(modal);
        return;
    }
    if (e->type() != QEvent::WindowActivate)
        return;
    anotaMoldura(janela);
    if (modal && modal != janela && !modal->isAncestorOf(janela)) {
        // A window a modal dialog blocks takes no input: the dialog, even minimised, comes back over it.
        trazDeVolta(modal);
        return;
    }
    ativadas().removeAll(janela);
    ativadas().removeAll(nullptr);
    ativadas().prepend(janela);
}

void aoMover(QWidget *janela, QEvent *e)
{
    if (!e->spontaneous() || !janela->isVisible() || molduraDe(janela).isNull()) return;
    anotaMoldura(janela);
    if (!janela->property(aColocar).toBool()) return;
    janela->setProperty(aColocar, false);
    rolaSeMaior(janela);
}

void aoEsconder(QWidget *janela, QWidget *abridor)
{
    if (!abridor || !abridor->isVisible() || abridor == janela)
        return;
    QWidget *ativa = QApplication::activeWindow();
    if (ativa && ativa != janela)
        return;
    abridor->activateWindow();
}

namespace {

// Watches every dialog of the toolkit being hidden; the program's windows see to their own.
class DevolveTeclado : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::Hide || e->spontaneous()) return false;
        auto *dialogo = qobject_cast<QDialog *>(obj);
        if (!dialogo || !dialogo->isWindow() || qobject_cast<Formulario *>(dialogo)) return false;
        // The window it was opened over; one opened over none stood over the window active last.
        QWidget *dono = dialogo->parentWidget() ? dialogo->parentWidget()->window() : abridor(dialogo);
        if (!dono || dono == dialogo || !dono->isVisible()) return false;
        // A box answered at once may close before the window system has told it has the keyboard:
        // the window under it still counts as active, and nobody would give it back.
        QWidget *ativa = QApplication::activeWindow();
        if (!ativa || ativa == dialogo || ativa == dono) dono->activateWindow();
        return false;
    }
};

}   // namespace

void devolveTecladoDosDialogos(QCoreApplication *app)
{
    const QString nome = QStringLiteral("kvd_devolve_teclado");
    if (app->findChild<QObject *>(nome, Qt::FindDirectChildrenOnly)) return;
    auto *vigia = new DevolveTeclado(app);
    vigia->setObjectName(nome);
    app->installEventFilter(vigia);
}

void fechaPeloGerenciador(QWidget *janela, QObject *saida, QCloseEvent *e)
{
    e->ignore();
    if (saida) {
        if (auto *acao = qobject_cast<QAction *>(saida)) {
            if (acao->isEnabled() && acao->isVisible())
                acao->trigger();
            return;
        }
        auto *controle = qobject_cast<QWidget *>(saida);
        if (!controle || !controle->isEnabled() || !controle->isVisibleTo(janela))
            return;
        if (auto *botao = qobject_cast<QAbstractButton *>(controle))
            botao->click();
        else   // a control of the plugin: its Click is what a click on it raises
            QMetaObject::invokeMethod(controle, "Click", Qt::DirectConnection);
        return;
    }
    if (janela->windowFlags() & Qt::WindowCloseButtonHint) {
        e->accept();
        RegistroFormularios::descarrega(janela);
    }
}

} // namespace janelas

} // namespace ui
