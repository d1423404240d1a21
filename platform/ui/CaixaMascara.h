// A masked input box: "9" in the mask is one digit, every other character is shown as it stands,
// and a digit not typed yet shows as "_". Its text always has the mask's length, literals and "_"
// included, which is the form the tables store.
//
// Whenever the box gets the focus (Tab, Enter moving on, a click, setFocus after a refusal, the
// window coming back) its whole text is selected, literals and "_" included, so that typing the
// value again replaces it instead of overwriting from wherever the caret stood.
#pragma once

#include <QLineEdit>

class CaixaMascara : public QLineEdit {
    Q_OBJECT
public:
    explicit CaixaMascara(QWidget *pai = nullptr);

    QString mascara() const { return mascara_; }
    // A new mask empties the box: literals in place, "_" in every digit position.
    void defineMascara(const QString &mascara);
    // The box's text, literals and "_" included.
    QString texto() const { return text(); }
    // Puts a value in the box. It must fit the mask (same length, the mask's literals in place, a
    // digit, "_" or a blank in each digit position); false and nothing changed when it does not.
    bool defineTexto(const QString &valor);
    // Shows a stored value as it stands: under the working mask when it fits, else with the value
    // itself as the mask (an older stored form), so that saving again stores the same text.
    void mostraValor(const QString &mascaraDeTrabalho, const QString &valor);

    // True when `valor` fits `mascara` as defineTexto() wants.
    static bool cabe(const QString &mascara, const QString &valor);
    static QString vazio(const QString &mascara);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool ehDigito(int pos) const { return pos >= 0 && pos < mascara_.size() && mascara_.at(pos) == u'9'; }
    void digita(QChar c);
    QString mascara_;
    // The click that brought the focus is still going on: it places no caret and drags no selection.
    bool cliqueDeFoco_ = false;
};
