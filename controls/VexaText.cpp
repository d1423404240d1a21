// The library's text field.
#include "VexaText.h"

#include "VexaKeyRoutines.h"

#include <QKeyEvent>
#include <QTimer>

VexaText::VexaText(QWidget *parent) : VexaFieldFrame(parent, 210, 0)
{
    setObjectName(QStringLiteral("VexaText"));
    auto *box = new VexaInnerEdit(this, pct_);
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
    letSoundFileName(Vexa::libraryFolder() + QStringLiteral("/Digito.wav"));
}

void VexaText::applyAlignment()
{
    inner_->setAlignment(alignment_ == 1 ? Qt::AlignRight : alignment_ == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
}

void VexaText::letAlignment(short value)
{
    if (value < 0 || value > 2) {
        setError(Vexa::errInvalidValue());
        return;
    }
    alignment_ = value;
    applyAlignment();
    notify(QStringLiteral("Alignment"));
}

void VexaText::letControlKeys(int value)
{
    keys_ = value;
    notify(QStringLiteral("ControlKeys"));
}

void VexaText::letControlStyle(int value)
{
    style_ = value;
    notify(QStringLiteral("ControlStyle"));
}

void VexaText::letLocked(bool value)
{
    inner_->setReadOnly(value);
    notify(QStringLiteral("Locked"));
}

void VexaText::applyPassword()
{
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
    password_ = value;
    applyPassword();
    notify(QStringLiteral("PasswordChar"));
}

void VexaText::innerKeyPress(VexaInnerEdit *box, QKeyEvent *e)
{
    short keyCode = Vexa::vbKeyCode(e->key()), shift = Vexa::vbShift(e->modifiers());
    emit KeyDown(keyCode, shift);
    const short original = keyAsciiOf(e);
    if (!original) {
        box->baseKeyPress(e);
        return;
    }
    short k = original;
    emit KeyPress(k);
    enterTabStep(box, k);
    switch (style_) {
    case Numerico: Vexa::FiltraNumerico(k, true); break;
    case Alfabetico: Vexa::FiltraAlfabetico(k, false); break;
    case AlfabeticoEspecial: Vexa::FiltraAlfabeticoEspecial(k, true); break;
    case AlfabeticoAcentuado: Vexa::FiltraAlfabetico(k, true); break;
    case AlfaNumerico: Vexa::FiltraAlfaNumerico(k, false); break;
    case AlfaNumericoEspecial: Vexa::FiltraAlfaNumericoEspecial(k, true); break;
    case AlfaNumericoAcentuado: Vexa::FiltraAlfaNumerico(k, true); break;
    case Data:
        Vexa::InsereBarraData(box, k);
        Vexa::FiltraNumerico(k, true);
        break;
    case Moeda:
    case Porcentagem: Vexa::FiltraDecimal(k, false, box->text(), false, false); break;
    default: break;
    }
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
    const short al = r.int16(QStringLiteral("Alignment"), 0);
    alignment_ = (al >= 0 && al <= 2) ? al : 0;
    back_ = r.color(QStringLiteral("BackColor"), Vexa::SysHighlightText);
    back_ = r.color(QStringLiteral("BackColor"), Vexa::SysHighlightText); // Pct_Campo: same key
    keys_ = r.int32(QStringLiteral("ControlKeys"), 0);
    style_ = r.int32(QStringLiteral("ControlStyle"), 4);
    setEnabled(r.boolean(QStringLiteral("Enabled"), true));
    enterTab_ = r.boolean(QStringLiteral("EnterTab"), true);
    QFont f = r.font(QStringLiteral("Font"), inner_->font());
    f.setBold(r.boolean(QStringLiteral("FontBold"), true));
    f.setItalic(r.boolean(QStringLiteral("FontItalic"), false));
    f.setFamily(r.text(QStringLiteral("FontName"), ambientFont().family()));
    const float size = r.single(QStringLiteral("FontSize"), 8);
    if (size > 0)
        f.setPointSizeF(size);
    f.setStrikeOut(r.boolean(QStringLiteral("FontStrikethru"), false));
    f.setUnderline(r.boolean(QStringLiteral("FontUnderline"), false));
    inner_->setFont(f);
    fore_ = r.color(QStringLiteral("ForeColor"), 0x800000);
    inner_->setReadOnly(r.boolean(QStringLiteral("Locked"), false));
    const qint32 ml = r.int32(QStringLiteral("MaxLength"), 0);
    maxLength_ = ml < 0 ? 0 : ml;
    inner_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
    icon_ = r.picture(QStringLiteral("MouseIcon"));
    pointer_ = r.int16(QStringLiteral("MousePointer"), 0);
    const QString pw = r.text(QStringLiteral("PasswordChar"), QString());
    password_ = pw.size() <= 1 ? pw : QString();
    related_ = r.boolean(QStringLiteral("RelatedControl"), false);
    relBackFocus_ = r.color(QStringLiteral("RelatedBackColorFocus"), Vexa::SysWindowBackground);
    relBackNoFocus_ = r.color(QStringLiteral("RelatedBackColorNoFocus"), Vexa::SysWindowBackground);
    relForeFocus_ = r.color(QStringLiteral("RelatedForeColorFocus"), Vexa::SysWindowText);
    relForeNoFocus_ = r.color(QStringLiteral("RelatedForeColorNoFocus"), Vexa::SysWindowText);
    // the selection keys come before Text, which replaces whatever they did
    r.int32(QStringLiteral("SelLength"), 0);
    r.int32(QStringLiteral("SelStart"), 0);
    r.text(QStringLiteral("SelText"), QString());
    sound_ = r.boolean(QStringLiteral("Sound"), true);
    soundFile_ = r.text(QStringLiteral("SoundFileName"), QString());
    inner_->setText(r.text(QStringLiteral("Text"), vexaClassName()));
    applyInnerColors();
    applyAlignment();
    applyPassword();
    Vexa::applyPointer({inner_, pct_, fra_, this}, pointer_, icon_);
    setErrors(r.problems());
    layout();
}

void VexaText::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    const QFont f = inner_->font();
    bag.write(QStringLiteral("Alignment"), alignment_, 0, K::Int16);
    bag.write(QStringLiteral("BackColor"), back_, Vexa::SysHighlightText, K::Int32);
    bag.write(QStringLiteral("BackColor"), pct_->backColor(), Vexa::SysHighlightText, K::Int32);
    bag.write(QStringLiteral("ControlKeys"), keys_, 0, K::Int32);
    bag.write(QStringLiteral("ControlStyle"), style_, 4, K::Int32);
    bag.write(QStringLiteral("Enabled"), isEnabled(), true, K::Bool);
    bag.write(QStringLiteral("EnterTab"), enterTab_, true, K::Bool);
    // the write default is the host's own font object, never the box's: always stored
    bag.put(QStringLiteral("Font"), QVariant::fromValue(f), K::Font);
    bag.write(QStringLiteral("FontBold"), f.bold(), true, K::Bool);
    bag.write(QStringLiteral("FontItalic"), f.italic(), false, K::Bool);
    bag.write(QStringLiteral("FontName"), f.family(), ambientFont().family(), K::Text);
    bag.write(QStringLiteral("FontSize"), float(f.pointSizeF()), 8, K::Single);
    bag.write(QStringLiteral("FontStrikethru"), f.strikeOut(), false, K::Bool);
    bag.write(QStringLiteral("FontUnderline"), f.underline(), false, K::Bool);
    bag.write(QStringLiteral("ForeColor"), fore_, 0x800000, K::Int32);
    bag.write(QStringLiteral("Locked"), inner_->isReadOnly(), false, K::Bool);
    bag.write(QStringLiteral("MaxLength"), maxLength_, 0, K::Int32);
    bag.write(QStringLiteral("MouseIcon"), icon_.isNull() ? QVariant() : QVariant::fromValue(icon_), QVariant(), K::Picture);
    bag.write(QStringLiteral("MousePointer"), pointer_, 0, K::Int16);
    bag.write(QStringLiteral("PasswordChar"), password_, QString(), K::Text);
    bag.write(QStringLiteral("RelatedControl"), related_, false, K::Bool);
    bag.write(QStringLiteral("RelatedBackColorFocus"), relBackFocus_, Vexa::SysWindowBackground, K::Int32);
    bag.write(QStringLiteral("RelatedBackColorNoFocus"), relBackNoFocus_, Vexa::SysWindowBackground, K::Int32);
    bag.write(QStringLiteral("RelatedForeColorFocus"), relForeFocus_, Vexa::SysWindowText, K::Int32);
    bag.write(QStringLiteral("RelatedForeColorNoFocus"), relForeNoFocus_, Vexa::SysWindowText, K::Int32);
    bag.write(QStringLiteral("SelLength"), inner_->selectedText().size(), 0, K::Int32);
    bag.write(QStringLiteral("SelStart"), inner_->hasSelectedText() ? inner_->selectionStart() : inner_->cursorPosition(), 0, K::Int32);
    bag.write(QStringLiteral("SelText"), inner_->selectedText(), QString(), K::Text);
    bag.write(QStringLiteral("Sound"), sound_, true, K::Bool);
    bag.write(QStringLiteral("SoundFileName"), soundFile_, QString(), K::Text);
    bag.write(QStringLiteral("Text"), inner_->text(), vexaClassName(), K::Text);
}
