// VexaText: the library's single-line text field. Every typed key passes the filter of the
// input style and the forced letter case; money, percentages and dates are formatted or
// checked when the field is left.
#pragma once

#include "VexaFieldFrame.h"

class VexaText : public VexaFieldFrame
{
    Q_OBJECT
    Q_PROPERTY(short Alignment READ Alignment WRITE letAlignment)
    Q_PROPERTY(int ControlKeys READ ControlKeys WRITE letControlKeys)
    Q_PROPERTY(int ControlStyle READ ControlStyle WRITE letControlStyle)
    Q_PROPERTY(bool Locked READ Locked WRITE letLocked)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE letPasswordChar)
public:
    // VexaControlStyleConstants
    enum Style { Numerico = 0, Alfabetico, AlfabeticoEspecial, AlfabeticoAcentuado, AlfaNumerico,
                 AlfaNumericoEspecial, AlfaNumericoAcentuado, Data, Moeda, Nenhum, Porcentagem };
    // VexaControlKeysConstants
    enum Keys { VexaMaiusculas = 0, VexaMinusculas = 1, VexaAmbas = 2 };

    explicit VexaText(QWidget *parent = nullptr);

    QString vexaClassName() const override { return QStringLiteral("VexaText"); }
    void initNewProperties() override;
    void readProperties(const VexaPropertyBag &bag) override;
    void writeProperties(VexaPropertyBag &bag) override;

    short Alignment() const { return alignment_; }
    void letAlignment(short value);
    int ControlKeys() const { return keys_; }
    void letControlKeys(int value);
    int ControlStyle() const { return style_; }
    void letControlStyle(int value);
    // Read from the edit box; there is no field of its own.
    bool Locked() const { return inner_->isReadOnly(); }
    void letLocked(bool value);
    QString PasswordChar() const { return password_; }
    void letPasswordChar(const QString &value);

    void innerKeyPress(VexaInnerEdit *box, QKeyEvent *e) override;
    void innerFocusOut(Qt::FocusReason reason) override;

protected:
    // The frame's picture part frame_.pct starts no hover; every other part does.
    bool startsHover(QWidget *part) const override { return part != frame_.pct; }

private:
    void applyAlignment();
    void applyPassword();

    // Held as int rather than the enums, so numbers read from a bag outside Style or Keys are kept
    // as read.
    int style_ = AlfaNumerico;
    int keys_ = VexaMaiusculas;
    // horizontalAlignment treats 1 and 2 as right and centre and anything else as left.
    short alignment_ = 0;
    // Empty or one character: letPasswordChar and readProperties both keep longer values out.
    QString password_;
};
