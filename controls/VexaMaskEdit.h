// The masked edit box inside VexaMask. Mask characters: # digit, 9 optional digit, ? letter,
// A letter or digit, a optional letter or digit, & any character, C optional any character,
// > following letters to capitals, < following letters to small letters, \ takes the next
// character literally; every other character is a literal that the box shows and skips.
// Letters include every accented letter. With no mask the box is a plain edit box with MaxLength.
#pragma once

#include "VexaFieldFrame.h"

class VexaMaskEdit : public VexaInnerEdit
{
    Q_OBJECT
public:
    VexaMaskEdit(VexaFieldFrame *owner, QWidget *parent);

    QString mask() const { return mask_; }
    // False (and nothing changed) when the mask cannot be parsed.
    bool setMask(const QString &mask);
    QChar promptChar() const { return prompt_; }
    void setPromptChar(QChar c);
    bool promptInclude() const { return promptInclude_; }
    void setPromptInclude(bool v) { promptInclude_ = v; }
    bool allowPrompt() const { return allowPrompt_; }
    void setAllowPrompt(bool v) { allowPrompt_ = v; }
    bool autoTab() const { return autoTab_; }
    void setAutoTab(bool v) { autoTab_ = v; }

    // The text as the host reads it: with the prompt characters when PromptInclude is on.
    QString maskedText() const;
    // False when the text does not fit the mask; the box keeps its text.
    bool setMaskedText(const QString &text);
    // Only the characters typed into the placeholders.
    QString clipText() const;
    bool setClipText(const QString &text);
    bool hasMask() const { return !slots_.isEmpty(); }
    // Handles a typed character or Backspace; true when the key was taken by the mask.
    bool typeKey(short k);

private:
    struct Slot {
        QChar literal;     // literal position when kind is 0
        char kind = 0;     // placeholder kind ('#', '9', '?', 'A', 'a', '&', 'C'), 0 for a literal
        int caseMode = 0;  // 1 capitals, -1 small letters
        QChar value;       // typed character, null when empty
    };
    bool accepts(const Slot &s, QChar c) const;
    QChar converted(const Slot &s, QChar c) const;
    void render(int cursor);
    int nextPlaceholder(int from) const;

    QString mask_;
    QList<Slot> slots_;
    QChar prompt_ = u'_';
    bool promptInclude_ = true;
    bool allowPrompt_ = false;
    bool autoTab_ = false;
};
