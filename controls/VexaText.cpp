// The library's text field.
#include "VexaText.h"

#include "VexaKeyRoutines.h"

#include <QKeyEvent>
#include <QTimer>

VexaText::VexaText(QWidget *parent) : VexaFieldFrame(parent, 210, 0)
{
    setObjectName(QStringLiteral("VexaText"));
    // The values set below equal the defaults readProperties and writeProperties use for
    // ControlKeys, ControlStyle, EnterTab, Sound and Text, so a new control writes none of those
    // keys.
    auto *box = new VexaInnerEdit(this, frame_.pct);
    box->setObjectName(QStringLiteral("Txt_Texto"));
    setInner(box);
    watchPart(box);
    // creation values
    inner_->setText(vexaClassName());
    related_ = false;
    style_ = AlfaNumerico;
    keys_ = VexaMaiusculas;
    enterTab_ = true;
    sound_ = true;
    setBorder(BorderIdle);
}

void VexaText::initNewProperties()
{
    // readProperties defaults SoundFileName to empty, so only new controls get this path beside
    // the library file.
    letSoundFileName(Vexa::libraryFolder() + QStringLiteral("/Digito.wav"));
}

void VexaText::applyAlignment() { inner_->setAlignment(Vexa::horizontalAlignment(alignment_)); }

void VexaText::letAlignment(short value)
{
    letAlignmentOf(alignment_, value, [this] { applyAlignment(); });
}

void VexaText::letControlKeys(int value)
{
    // Stored as given with no range check; innerKeyPress converts case only for VexaMaiusculas and
    // VexaMinusculas.
    keys_ = value;
    notify(QStringLiteral("ControlKeys"));
}

void VexaText::letControlStyle(int value)
{
    // Stored unchecked; Nenhum or any number the key switch does not list lets keys through
    // unfiltered.
    style_ = value;
    notify(QStringLiteral("ControlStyle"));
}

void VexaText::letLocked(bool value)
{
    // The locked state lives only in the edit box; Locked() reads it back from there.
    inner_->setReadOnly(value);
    notify(QStringLiteral("Locked"));
}

void VexaText::applyPassword()
{
    // Only whether a character is set matters: any single character switches the box to password
    // echo.
    inner_->setEchoMode(password_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void VexaText::letPasswordChar(const QString &value)
{
    if (value.size() > 1) {
        // the box takes one character at most; it keeps its previous one
        notify(QStringLiteral("PasswordChar"));
        setError(Vexa::errInvalidValue());
        Vexa::showMessage(Vexa::errInvalidValue(), Vexa::errorTitle());
        return;
    }
    // An empty value clears the password and returns the box to normal echo.
    password_ = value;
    applyPassword();
    notify(QStringLiteral("PasswordChar"));
}

void VexaText::innerKeyPress(VexaInnerEdit *box, QKeyEvent *e)
{
    const short original = raiseKeyDown(e);
    // A zero from raiseKeyDown leaves the key to the edit box's own handler, unchanged.
    if (!original) {
        box->baseKeyPress(e);
        return;
    }
    // k is what raiseKeyPress returns; the style filter and the case conversion below work on it
    // before deliverKey receives both k and the original code.
    short k = raiseKeyPress(box, original);
    switch (style_) {
    case Numerico: Vexa::FiltraNumerico(k, true); break;
    case Alfabetico: Vexa::FiltraAlfabetico(k, false); break;
    case AlfabeticoEspecial: Vexa::FiltraAlfabeticoEspecial(k, true); break;
    case AlfabeticoAcentuado: Vexa::FiltraAlfabetico(k, true); break;
    case AlfaNumerico: Vexa::FiltraAlfaNumerico(k, false); break;
    case AlfaNumericoEspecial: Vexa::FiltraAlfaNumericoEspecial(k, true); break;
    case AlfaNumericoAcentuado: Vexa::FiltraAlfaNumerico(k, true); break;
    case Data:
        // For a date the slash insertion runs first, then the numeric filter.
        Vexa::InsereBarraData(box, k);
        Vexa::FiltraNumerico(k, true);
        break;
    case Moeda:
    // Money and percentage share one decimal filter, given the box's current text.
    case Porcentagem: Vexa::FiltraDecimal(k, false, box->text(), false, false); break;
    default: break;
    }
    // Under VexaAmbas or any other value no conversion runs and nothing is resent.
    short resend = 0;
    if (keys_ == VexaMaiusculas)
        resend = Vexa::ConverteMaiuscula(k);
    else if (keys_ == VexaMinusculas)
        resend = Vexa::ConverteMinuscula(k);
    if (resend)
        resendKey(box, resend);
    deliverKey(box, e, original, k);
}

void VexaText::innerFocusOut(Qt::FocusReason reason)
{
    // When the focus only went to another window, the field is neither formatted nor checked.
    if (isWindowSwitch(reason))
        return;
    colourLabel(false); // a missing label is ignored here
    switch (style_) {
    case Moeda:
        inner_->setText(Vexa::FormataMoeda(inner_->text()));
        break;
    case Porcentagem:
        inner_->setText(Vexa::FormataPorcentagem(inner_->text()));
        break;
    case Data:
        if (!Vexa::ValidaData(inner_)) {
            // The box is already empty; the focus comes back and the message shows once this
            // focus change is over, never as a modal box inside it.
            QTimer::singleShot(0, this, [this] {
                inner_->setFocus(Qt::OtherFocusReason);
                Vexa::showMessage(QStringLiteral("Data Inválida!"), QStringLiteral("Atenção"), 16);
            });
        }
        break;
    default:
        break;
    }
}

void VexaText::readProperties(const VexaPropertyBag &bag)
{
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    // Every key is read into fields or the box first; the apply calls below then push them to the
    // box together.
    alignment_ = readAlignment(r, 0);
    readBackColor(r);
    keys_ = r.int32(QStringLiteral("ControlKeys"), 0);
    style_ = r.int32(QStringLiteral("ControlStyle"), 4);
    setEnabled(r.boolean(QStringLiteral("Enabled"), true));
    enterTab_ = r.boolean(QStringLiteral("EnterTab"), true);
    inner_->setFont(Vexa::readFontKeys(r, inner_->font(), ambientFont().family()));
    fore_ = r.color(QStringLiteral("ForeColor"), 0x800000);
    inner_->setReadOnly(r.boolean(QStringLiteral("Locked"), false));
    const qint32 ml = r.int32(QStringLiteral("MaxLength"), 0);
    // A negative MaxLength counts as 0, and 0 means no limit of its own, given to the box as
    // 32767: -5 becomes 0 and a box limit of 32767.
    maxLength_ = ml < 0 ? 0 : ml;
    inner_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
    icon_ = r.picture(QStringLiteral("MouseIcon"));
    pointer_ = r.int16(QStringLiteral("MousePointer"), 0);
    const QString pw = r.text(QStringLiteral("PasswordChar"), QString());
    // A PasswordChar longer than one character is dropped without a report.
    password_ = pw.size() <= 1 ? pw : QString();
    readRelated(r);
    readSelection(r);
    sound_ = r.boolean(QStringLiteral("Sound"), true);
    soundFile_ = r.text(QStringLiteral("SoundFileName"), QString());
    inner_->setText(r.text(QStringLiteral("Text"), vexaClassName()));
    applyInnerColors();
    applyAlignment();
    applyPassword();
    applyPointer();
    // Every key the reader refused goes to setErrors; layout comes last, once font and text are
    // final.
    setErrors(r.problems());
    layout();
}

void VexaText::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    const QFont f = inner_->font();
    // Each default here equals the one readProperties uses, so a key left out reads back to the
    // same value.
    bag.write(QStringLiteral("Alignment"), alignment_, 0, K::Int16);
    writeBackColor(bag);
    bag.write(QStringLiteral("ControlKeys"), keys_, 0, K::Int32);
    bag.write(QStringLiteral("ControlStyle"), style_, 4, K::Int32);
    bag.write(QStringLiteral("Enabled"), isEnabled(), true, K::Bool);
    bag.write(QStringLiteral("EnterTab"), enterTab_, true, K::Bool);
    // the write default is the host's own font object, never the box's: always stored
    bag.put(QStringLiteral("Font"), QVariant::fromValue(f), K::Font);
    Vexa::writeFontKeys(bag, f, ambientFont().family());
    bag.write(QStringLiteral("ForeColor"), fore_, 0x800000, K::Int32);
    bag.write(QStringLiteral("Locked"), inner_->isReadOnly(), false, K::Bool);
    // maxLength_ is stored rather than the box limit, so 0 stays 0 and is not written as 32767.
    bag.write(QStringLiteral("MaxLength"), maxLength_, 0, K::Int32);
    bag.write(QStringLiteral("MouseIcon"), Vexa::pictureValue(icon_), QVariant(), K::Picture);
    bag.write(QStringLiteral("MousePointer"), pointer_, 0, K::Int16);
    bag.write(QStringLiteral("PasswordChar"), password_, QString(), K::Text);
    writeRelated(bag);
    writeSelection(bag);
    bag.write(QStringLiteral("Sound"), sound_, true, K::Bool);
    bag.write(QStringLiteral("SoundFileName"), soundFile_, QString(), K::Text);
    bag.write(QStringLiteral("Text"), inner_->text(), vexaClassName(), K::Text);
}
