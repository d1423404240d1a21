// A masked input box: "9" in the mask is one digit, every other character is shown as it stands,
// and a digit not typed yet shows as "_". Its text always has the mask's length, literals and "_"
// included, which is the form the tables store.
//
// Whenever the box gets the focus (Tab, Enter moving on, a click, setFocus after a refusal, the
// window coming back) its whole text is selected, literals and "_" included, so that typing the
// value again replaces it instead of overwriting from wherever the caret stood. A box that holds a
// date proposed to be changed in part has a click choose the part instead (cliqueEscolheParte).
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

    // From now on a click chooses the part of the mask it falls in (a run of digits between
    // literals: a date's day, month or year), which the digits typed next replace, as a click does
    // in a date box of the other windows (ui::Teclado); the click that brings the focus as well,
    // instead of selecting the whole text. A selection dragged or double-clicked stays.
    void cliqueEscolheParte() { cliqueEscolheParte_ = true; }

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
    // Selects the run of digit positions at `pos`, or the one that ends just before it.
    void selecionaParte(int pos);
    QString mascara_;
    bool cliqueEscolheParte_ = false;
    // The click that brought the focus is still going on: it places no caret and drags no selection.
    bool cliqueDeFoco_ = false;
};
