#include "Teclado.h"

#include "Aparencia.h"
#include "CaixaMascara.h"
#include "TextoLimpo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// The widget whose text the idiom works on: an editable combo's line edit, else the control.
QObject *alvoDoTexto(QWidget *w)
{
    if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->lineEdit())
        return cb->lineEdit();
    return w;
}

void selecionaTudo(QWidget *w)
{
    QMetaObject::invokeMethod(alvoDoTexto(w), "selectAll", Qt::DirectConnection);
    if (auto *le = qobject_cast<QLineEdit *>(alvoDoTexto(w))) mostraDoInicio(le);
}

// Text of the control without what is selected (what stays after a key replaces the selection).
QString textoQueFica(QWidget *w)
{
    if (auto *le = qobject_cast<QLineEdit *>(alvoDoTexto(w))) {
        QString t = le->text();
        if (le->hasSelectedText())
            t.remove(le->selectionStart(), le->selectedText().size());
        return t;
    }
    if (auto *pe = qobject_cast<QPlainTextEdit *>(w)) {
        QString t = pe->toPlainText();
        auto c = pe->textCursor();
        if (c.hasSelection())
            t.remove(c.selectionStart(), c.selectionEnd() - c.selectionStart());
        return t;
    }
    if (auto *te = qobject_cast<QTextEdit *>(w)) {
        QString t = te->toPlainText();
        auto c = te->textCursor();
        if (c.hasSelection())
            t.remove(c.selectionStart(), c.selectionEnd() - c.selectionStart());
        return t;
    }
    if (auto *sb = qobject_cast<QAbstractSpinBox *>(w))
        return sb->text();
    return {};
}

QString emMaiusculas(const QString &s)
{
    // Letter by letter, so that nothing grows ("ß" stays) and only letters change.
    QString r = s;
    for (QChar &c : r)
        if (c.isLetter() && c.isLower())
            c = c.toUpper();
    return r;
}

bool temMinuscula(const QString &s)
{
    for (QChar c : s)
        if (c.isLetter() && c.isLower() && c.toUpper() != c)
            return true;
    return false;
}

// The focus came from the keyboard: Tab, Shift+Tab, or Enter moving on (which moves as Tab does).
bool focoPeloTeclado(Qt::FocusReason r)
{
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason;
}

void abreListaDepois(QComboBox *cb)
{
    // After the focus change has run its course: a popup opened inside it would take the focus
    // while the box is still being given it.
    QMetaObject::invokeMethod(cb, [c = QPointer<QComboBox>(cb)] {
        if (c && c->hasFocus() && !c->view()->isVisible())
            c->showPopup();
    }, Qt::QueuedConnection);
}

bool ehEnter(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}

// A key that types its text: printable, without Ctrl, Alt or Meta (editing keys and shortcuts
// type nothing).
bool imprimivel(const QKeyEvent *k)
{
    const QString texto = k->text();
    return !texto.isEmpty() && texto.at(0).isPrint() &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

Teclado *tecladoDe(QWidget *w)
{
    return w->findChild<Teclado *>(QStringLiteral("kvd_teclado"), Qt::FindDirectChildrenOnly);
}

// Qt's own value for a line edit that sets no limit.
constexpr int semLimiteDoQt = 32767;

}   // namespace

// The rules of every window, watched on the application: access keys, Enter on a button, and what
// a box with a length limit takes.
class Teclado::RegrasGerais : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Shortcut: return teclaDeAcesso(obj, static_cast<QShortcutEvent *>(e));
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            return altSemDestino(obj, k) || enterNoBotao(obj, k) || teclaNaCaixa(obj, k);
        }
        case QEvent::InputMethod: return textoDoMetodo(obj, static_cast<QInputMethodEvent *>(e));
        case QEvent::ContextMenu: return menuDaCaixa(obj, static_cast<QContextMenuEvent *>(e));
        case QEvent::MouseButtonRelease: parteDaDataClicada(obj, static_cast<QMouseEvent *>(e)); return false;
        default: return false;
        }
    }

private:
    // A click in a date box chooses the part it falls in (the day, the month, the year), which the
    // digits typed next replace, as they replace what they are typed over in a masked date box: Qt
    // only puts the caret there, and digits at a caret inside a part already full make no date and
    // are dropped. After the click's own handling, which drops a selection clicked inside; a
    // selection the user dragged or double-clicked stays.
    static void parteDaDataClicada(QObject *obj, const QMouseEvent *m)
    {
        auto *texto = qobject_cast<QLineEdit *>(obj);
        auto *data = texto ? qobject_cast<QDateTimeEdit *>(texto->parentWidget()) : nullptr;
        if (!data || m->button() != Qt::LeftButton) return;
        QMetaObject::invokeMethod(
            data,
            [data, texto] {
                if (data->hasFocus() && !texto->hasSelectedText()) data->setSelectedSection(data->currentSection());
            },
            Qt::QueuedConnection);
    }

    // The button whose access key was pressed gets the focus first, so that the control leaving it
    // runs its focus-out handler (which may fill what the button reads) before the click. The
    // click comes at once, whatever that handler did with the focus, as long as the button can
    // still be pressed. Two buttons with the same key only pass the focus between them.
    static bool teclaDeAcesso(QObject *obj, QShortcutEvent *e)
    {
        if (e->isAmbiguous()) return entradaDoMenuGanha(e->key());
        auto *botao = qobject_cast<QAbstractButton *>(obj);
        if (botao && e->key() != botao->shortcut()) return false;
        QWidget *alvo = botao;
        if (!alvo)
            if (auto *atalho = qobject_cast<QShortcut *>(obj))   // a plugin button's access key
                alvo = qobject_cast<QWidget *>(atalho->parent());
        if (!alvo) return false;
        QPointer<QWidget> vivo(alvo);
        if ((alvo->focusPolicy() & Qt::TabFocus) && !alvo->hasFocus()) alvo->setFocus(Qt::ShortcutFocusReason);
        if (!botao) return !vivo;   // the shortcut raises the plugin button's Click itself
        if (vivo && botao->isEnabled() && botao->isVisible()) botao->click();
        return true;
    }

    // An access key that an entry of the window's menu bar shares with a control goes to the menu
    // bar, as an Alt+letter did on the system the program comes from; Qt would give each press to
    // the next of them in turn, and a button only takes the focus from an ambiguous key (the main
    // window's "Sai&r" is both an entry and a button: Alt+R ended nothing). An entry that is an
    // action runs it; one that holds a menu opens it. Two entries with the key stay Qt's to cycle.
    static bool entradaDoMenuGanha(const QKeySequence &tecla)
    {
        QWidget *janela = QApplication::activeWindow();
        if (!janela) return false;
        QMenuBar *barraDaEntrada = nullptr;
        QAction *entrada = nullptr;
        for (QMenuBar *barra : janela->findChildren<QMenuBar *>()) {
            if (barra->window() != janela || !barra->isVisible() || !barra->isEnabled()) continue;
            for (QAction *a : barra->actions()) {
                if (!a->isVisible() || !a->isEnabled() || QKeySequence::mnemonic(a->text()) != tecla) continue;
                if (entrada) return false;
                barraDaEntrada = barra;
                entrada = a;
            }
        }
        if (!entrada) return false;
        if (entrada->menu())
            barraDaEntrada->setActiveAction(entrada);
        else
            entrada->trigger();
        return true;
    }

    // Alt with a letter reaches the focused control only when no window took it as its access
    // key: there it types nothing (a box would otherwise take the letter in place of its text).
    // Menus read their own letters.
    static bool altSemDestino(QObject *obj, QKeyEvent *k)
    {
        const auto m = k->modifiers();
        if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier))) return false;
        if (k->text().isEmpty() || !k->text().at(0).isPrint()) return false;
        return obj->isWidgetType() && !qobject_cast<QMenu *>(obj) && !qobject_cast<QMenuBar *>(obj);
    }

    // Enter on a command button that has the focus presses it, whatever the window's default
    // button: the windows move the focus onto a button so that the next Enter presses it. Held
    // down, it presses once, as Space does. The plugin's buttons are not pressed by keys.
    static bool enterNoBotao(QObject *obj, QKeyEvent *k)
    {
        auto *botao = qobject_cast<QPushButton *>(obj);
        if (!botao || !ehEnter(k)) return false;
        if (!k->isAutoRepeat() && botao->isEnabled() && botao->isVisible()) botao->click();
        return true;
    }

    // The one-line box that what reaches `obj` is typed into, when it limits its length (a
    // maximum length, or a limit on typing); nullptr otherwise. A masked box has its own places.
    static QLineEdit *caixaComLimite(QObject *obj, QWidget **controle = nullptr)
    {
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w) return nullptr;
        if (auto *le = qobject_cast<QLineEdit *>(w); le && qobject_cast<QComboBox *>(le->parentWidget()))
            w = le->parentWidget();   // a drop-down's box: the idiom sits on the drop-down
        auto *le = qobject_cast<QLineEdit *>(alvoDoTexto(w));
        if (!le || le->isReadOnly() || !le->inputMask().isEmpty() || qobject_cast<CaixaMascara *>(le)) return nullptr;
        const Teclado *t = tecladoDe(w);
        if (le->maxLength() >= semLimiteDoQt && !(t && t->limite_ > 0)) return nullptr;
        if (controle) *controle = w;
        return le;
    }

    // A box that holds only the blank the program put there holds nothing (the blank stands for
    // an empty value): what is typed or pasted into it replaces the blank instead of coming beside
    // it, where it would take one of the box's places and be trimmed away on saving, taking the
    // last letter's place. A blank the user typed is the user's.
    static void brancoDaLugar(QLineEdit *le)
    {
        if (!le->isModified() && le->text() == QStringLiteral(" ")) le->selectAll();
    }

    // The places a text arriving now may take in the box, without what is selected (which it
    // replaces).
    static qsizetype lugares(QWidget *controle, QLineEdit *le)
    {
        return le->maxLength() - textoQueFica(controle).size();
    }

    // Whether the box's maximum length would cut `texto` inside a character: Qt keeps as many
    // places as are left, half an emoji or a letter without its accent included. A cut between
    // two characters, or none, is Qt's to make (a box that writes over its places takes its keys
    // itself).
    static bool partiria(const QString &texto, qsizetype lugar)
    {
        return lugar >= 0 && lugar < texto.size() && inicioQueCabe(texto, lugar).size() != lugar;
    }

    static bool teclaNaCaixa(QObject *obj, QKeyEvent *k)
    {
        QWidget *controle = nullptr;
        QLineEdit *le = caixaComLimite(obj, &controle);
        if (!le) return false;
        if (k->matches(QKeySequence::Paste)) return cola(controle, le);
        if (!imprimivel(k)) return false;
        brancoDaLugar(le);
        const QString texto = comoFica(controle, k->text());
        const qsizetype lugar = lugares(controle, le);
        if (texto == k->text() && !partiria(texto, lugar)) return false;
        const QString inteiro = inicioQueCabe(texto, lugar);
        if (inteiro.isEmpty()) return true;
        QKeyEvent troca(k->type(), k->key(), k->modifiers(), inteiro, k->isAutoRepeat(), k->count());
        QCoreApplication::sendEvent(obj, &troca);
        return true;
    }

    static bool textoDoMetodo(QObject *obj, QInputMethodEvent *im)
    {
        QWidget *controle = nullptr;
        QLineEdit *le = caixaComLimite(obj, &controle);
        if (!le || im->commitString().isEmpty()) return false;
        brancoDaLugar(le);
        const QString texto = comoFica(controle, im->commitString());
        const qsizetype lugar = lugares(controle, le);
        if (texto == im->commitString() && !partiria(texto, lugar)) return false;
        QInputMethodEvent troca(im->preeditString(), im->attributes());
        troca.setCommitString(inicioQueCabe(texto, lugar), im->replacementStart(), im->replacementLength());
        QCoreApplication::sendEvent(obj, &troca);
        return true;
    }

    // What arrives in the box as it will stay there: where the box takes no control or invisible
    // characters and keeps one form of a letter (semControles), cleaned and composed first, so
    // that it takes the places it will hold.
    static QString comoFica(QWidget *controle, const QString &texto)
    {
        const Teclado *t = tecladoDe(controle);
        return t && t->semControles_ ? ui::semControles(texto) : texto;
    }

    // A paste takes the clipboard's text into the place of the selection or of the lone blank.
    // Where the box takes no control or invisible characters they leave first, so that they take
    // no places, and what does not fit is cut between characters. False when Qt's own paste does
    // the same.
    static bool cola(QWidget *controle, QLineEdit *le)
    {
        const QString copiado = QGuiApplication::clipboard()->text();
        QString texto = comoFica(controle, copiado);
        brancoDaLugar(le);
        const qsizetype lugar = lugares(controle, le);
        if (texto == copiado && !partiria(texto, lugar)) return false;
        texto = inicioQueCabe(texto, lugar);
        if (!texto.isEmpty() || le->hasSelectedText()) le->insert(texto);
        return true;
    }

    // The box's own menu, whose "Colar" pastes as the keys do.
    static bool menuDaCaixa(QObject *obj, QContextMenuEvent *e)
    {
        QWidget *controle = nullptr;
        QLineEdit *le = caixaComLimite(obj, &controle);
        if (!le || obj != le || le->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        QMenu *menu = le->createStandardContextMenu();
        // Qt wires its "Colar" by the slot's name in some versions and by pointer in others.
        for (QAction *acao : menu->actions())
            if (QObject::disconnect(acao, &QAction::triggered, le, &QLineEdit::paste) |
                QObject::disconnect(acao, SIGNAL(triggered()), le, SLOT(paste())))
                QObject::connect(acao, &QAction::triggered, le, [c = QPointer<QWidget>(controle), le] {
                    if (!c || !cola(c, le)) le->paste();
                });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return true;
    }
};

void Teclado::regrasGerais(QCoreApplication *app)
{
    const QString nome = QStringLiteral("kvd_regras_gerais");
    if (app->findChild<QObject *>(nome, Qt::FindDirectChildrenOnly)) return;
    auto *regras = new RegrasGerais(app);
    regras->setObjectName(nome);
    app->installEventFilter(regras);
}

Teclado::Teclado(QWidget *w) : QObject(w)
{
    setObjectName(QStringLiteral("kvd_teclado"));
    w->installEventFilter(this);
    if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->lineEdit())
        cb->lineEdit()->installEventFilter(this);
    // Plain and rich text boxes take their keys in the viewport's owner; focus goes there too.
}

Teclado *Teclado::de(QWidget *w)
{
    Q_ASSERT(w);
    if (Teclado *t = tecladoDe(w)) return t;
    return new Teclado(w);
}

void Teclado::selecionaAoFocar(QWidget *w) { de(w)->seleciona_ = true; }
void Teclado::maiusculas(QWidget *w) { de(w)->maiusculas_ = true; }
QString Teclado::comoDigitado(const QString &s) { return emMaiusculas(s); }
void Teclado::enterComoTab(QWidget *w) { de(w)->enter_ = true; }

void Teclado::somenteDigitos(QWidget *w, bool decimal)
{
    Teclado *t = de(w);
    t->digitos_ = true;
    t->decimal_ = t->decimal_ || decimal;
}

void Teclado::limiteDigitado(QWidget *w, int limite) { de(w)->limite_ = limite; }

bool Teclado::cabe(QWidget *w, const QString &texto)
{
    const Teclado *t = tecladoDe(w);
    return !t || t->limite_ <= 0 || textoQueFica(w).size() + texto.size() <= t->limite_;
}

void Teclado::abreListaAoFocar(QComboBox *cb)
{
    Teclado *t = de(cb);
    if (t->abreLista_)
        return;
    t->abreLista_ = true;
    // Ahead of the list's own handling of Enter, which chooses the item and closes the list.
    cb->view()->installEventFilter(t);
    connect(cb, &QComboBox::activated, t, [t, cb] {
        if (!t->segueAposEscolha_)
            return;
        t->segueAposEscolha_ = false;
        proximoCampo(cb);
    });
}

void Teclado::semControles(QWidget *w)
{
    Teclado *t = de(w);
    auto *le = qobject_cast<QLineEdit *>(alvoDoTexto(w));
    if (t->semControles_ || !le)
        return;
    t->semControles_ = true;
    // After the edit, whatever brought the text (a key, a paste, an input method, a drop); text
    // the program puts there itself is not an edit and stays as given.
    connect(le, &QLineEdit::textEdited, t, [le](const QString &texto) {
        const QString limpo = ui::semControles(texto);
        if (limpo == texto)
            return;
        // The caret stays after the same character: before it, the characters that left are gone.
        const int cursor = int(ui::semControles(texto.left(le->cursorPosition())).size());
        le->setText(limpo);
        le->setModified(true);   // still the user's edit, with the caret where it was
        le->setCursorPosition(cursor);
    });
}

void Teclado::padrao(QWidget *w)
{
    selecionaAoFocar(w);
    maiusculas(w);
    enterComoTab(w);
    semControles(w);
}

bool Teclado::digita(const QKeyEvent *k)
{
    return !k->text().isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab;
}

void Teclado::proximoCampo(QWidget *w)
{
    QWidget *janela = w->window();
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (n->window() != janela || n->focusProxy() || !n->isEnabled() || !n->isVisibleTo(janela))
            continue;
        if (!(n->focusPolicy() & Qt::TabFocus))
            continue;
        n->setFocus(Qt::TabFocusReason);
        return;
    }
}

bool Teclado::eventFilter(QObject *obj, QEvent *e)
{
    auto *controle = qobject_cast<QWidget *>(parent());
    if (!controle)
        return false;

    auto *combo = qobject_cast<QComboBox *>(controle);
    if (abreLista_ && combo && obj == combo->view()) {
        // Enter in the open list chooses there (the list acts on the key's shortcut check, before
        // the key itself reaches it), and then moves on like Enter in the box.
        if (e->type() == QEvent::ShortcutOverride && enter_ && ehEnter(static_cast<QKeyEvent *>(e))) {
            const QModelIndex i = combo->view()->currentIndex();
            segueAposEscolha_ = i.isValid() && (i.flags() & Qt::ItemIsEnabled);
        }
        return false;
    }

    switch (e->type()) {
    case QEvent::FocusIn: {
        if (obj != controle)
            return false;
        const auto razao = static_cast<QFocusEvent *>(e)->reason();
        cliqueDeFoco_ = razao == Qt::MouseFocusReason;
        if (seleciona_) {
            selecionaTudo(controle);
            // A box that places its caret on focus (a masked QLineEdit on Tab) does so after this
            // filter: select again once the focus change is over.
            QPointer<QWidget> c(controle);
            QTimer::singleShot(0, this, [c] {
                if (c && c->hasFocus())
                    selecionaTudo(c);
            });
        }
        // Back from its own list (PopupFocusReason) or from another window, the list stays shut.
        if (abreLista_ && combo && focoPeloTeclado(razao))
            abreListaDepois(combo);
        return false;
    }

    case QEvent::FocusOut:
        if (obj == controle)
            cliqueDeFoco_ = false;
        return false;

    // The click that gave the focus to the text: no caret placed, no selection dragged; its
    // release selects everything (and opens the list of a box that opens on focus).
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!cliqueDeFoco_ || obj != alvoDoTexto(controle))
            return false;
        if (e->type() == QEvent::MouseButtonRelease) {
            cliqueDeFoco_ = false;
            if (seleciona_)
                selecionaTudo(controle);
            if (abreLista_ && combo)
                abreListaDepois(combo);
        }
        return seleciona_;
    }

    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        if (enter_ && ehEnter(k)) {
            proximoCampo(controle);
            return true;
        }
        if (!imprimivel(k)) return false;   // editing and navigation keys, shortcuts
        const QString texto = k->text();
        if (!cabe(controle, texto))
            return true;
        if (digitos_) {
            QString t = texto;
            if (decimal_ && t == QStringLiteral("."))
                t = QStringLiteral(",");
            const bool digito = t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9';
            const bool virgula = decimal_ && t == QStringLiteral(",")
                && !textoQueFica(controle).contains(u',');
            if (!digito && !virgula)
                return true;
            if (t != texto) {
                QKeyEvent troca(k->type(), Qt::Key_Comma, k->modifiers(), t, k->isAutoRepeat(), k->count());
                QCoreApplication::sendEvent(obj, &troca);
                return true;
            }
            return false;
        }
        if (maiusculas_ && temMinuscula(texto)) {
            QKeyEvent troca(k->type(), k->key(), k->modifiers(), emMaiusculas(texto), k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(obj, &troca);
            return true;
        }
        return false;
    }

    case QEvent::InputMethod: {
        // Accented letters typed with dead keys or an input method arrive committed, not as keys.
        auto *im = static_cast<QInputMethodEvent *>(e);
        const QString commit = im->commitString();
        if (commit.isEmpty())
            return false;
        QString novo = commit;
        if (digitos_) {
            novo.clear();
            bool temVirgula = textoQueFica(controle).contains(u',');
            for (QChar c : commit) {
                if (decimal_ && c == u'.')
                    c = u',';
                if (c.isDigit() && c.unicode() < 128)
                    novo += c;
                else if (decimal_ && c == u',' && !temVirgula) {
                    novo += c;
                    temVirgula = true;
                }
            }
        } else if (maiusculas_) {
            novo = emMaiusculas(commit);
        }
        if (novo == commit)
            return false;
        QInputMethodEvent troca(im->preeditString(), im->attributes());
        troca.setCommitString(novo, im->replacementStart(), im->replacementLength());
        QCoreApplication::sendEvent(obj, &troca);
        return true;
    }

    default:
        return false;
    }
}

} // namespace ui
