/*
 * Builds the registration-number window, which serves both as the time clock and as the lookup.
 * Form_Load shows today's date and pre-types "A", the current year and "-" in the number box, and
 * typing in that box clears the last name and result. O&k checks the people table and the number.
 * When modofrequencia is "SIM", it records through frequencia::registraPonto and shows the result
 * while the window stays open for the next person. In any other mode it shows the person in the
 * registration window and unloads. Cancela&r resets the mode to "NÃO" and unloads.
 */
#include "attendance/frmlocalizar.h"

#include "attendance/Frequencia.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/CabeTexto.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "registration/AbreCadastro.h"
#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "platform/Texto.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ui::cria;

namespace {

// Every label made here wraps and is centred at the top, with its own font and its text colour
// converted by ui::corVB.
QLabel *rotulo(QWidget *pai, const char *nome, int left, int top, int width, int height, const QFont &fonte,
               quint32 cor)
{
    auto *l = cria<QLabel>(pai, n(nome), left, top, width, height);
    l->setFont(fonte);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::corVB(cor));
    l->setPalette(p);
    return l;
}

// Set again before each name, because estreitaParaCaber may have narrowed the font for the name
// before.
QFont fonteDoNome() { return ui::fonteVB(n("MS Sans Serif"), 8.25, true); }

} // namespace

frmlocalizar::frmlocalizar()
{
    setObjectName(n("frmlocalizar"));
    setWindowTitle(n("   "));
    // No control box and not movable: the window is left through "Cancela&r".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(4680), ui::twips(3960));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25));
    QPalette pj = palette();
    pj.setColor(QPalette::WindowText, ui::corVB(0xC0C0C0));
    setPalette(pj);

    Label1 = rotulo(this, "Label1", 480, 120, 3735, 735, ui::fonteVB(n("Arial"), 14.25, true), 0x800080);
    Label1->setText(n("Digite o número da mátricula ou cadastro."));
    lblnome = rotulo(this, "lblnome", 120, 1080, 4455, 375, fonteDoNome(), 0x00FFFF);
    // One line, narrowed to fit where a name runs long: a second line would be cut off above the message.
    lblnome->setWordWrap(false);
    lblnome->setAutoFillBackground(true);
    QPalette pn = lblnome->palette();
    pn.setColor(QPalette::Window, ui::corVB(0xC0C0C0));
    lblnome->setPalette(pn);
    lblmensagem = rotulo(this, "lblmensagem", 240, 1440, 4215, 840, ui::fonteVB(n("MS Sans Serif"), 13.5), 0xFF0000);
    txtmatrícula = cria<QLineEdit>(this, n("txtmatrícula"), 1560, 2400, 1455, 315);
    txtmatrícula->setMaxLength(11);
    sscmdok = cria<QPushButton>(this, n("sscmdok"), 240, 3000, 1215, 615);
    sscmdok->setText(n("O&k"));
    lbldata = rotulo(this, "lbldata", 1560, 3120, 1455, 495, ui::fonteVB(n("MS Sans Serif"), 13.5, true), 0x000080);
    // The date must fit its narrow label whatever face stands in for the system font.
    QFont fd = lbldata->font();
    // The stretch scales the glyph width by label width over the width of a ten-character date. A
    // label 100 wide and a date 125 wide give 100 × 100 / 125 = 80, and a date that fits keeps
    // 100.
    fd.setStretch(QFontMetrics(fd).horizontalAdvance(n("00/00/0000")) > lbldata->width()
                      ? 100 * lbldata->width() / QFontMetrics(fd).horizontalAdvance(n("00/00/0000"))
                      : 100);
    lbldata->setFont(fd);
    sscmdcancelar = cria<QPushButton>(this, n("sscmdcancelar"), 3120, 3000, 1215, 615);
    sscmdcancelar->setText(n("Cancela&r"));
    // Neither button is the window's default: Enter in the box moves on to "O&k", and Enter on a
    // button presses that button.
    for (QPushButton *b : {sscmdok, sscmdcancelar}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }

    ui::Teclado::selecionaAoFocar(txtmatrícula);
    ui::Teclado::maiusculas(txtmatrícula);
    ui::Teclado::enterComoTab(txtmatrícula);
    txtmatrícula->installEventFilter(this);
    setTabOrder(txtmatrícula, sscmdok);
    setTabOrder(sscmdok, sscmdcancelar);

    LigaTratador(sscmdok, &QPushButton::clicked, this, &frmlocalizar::sscmdok_Click);
    LigaTratador(sscmdcancelar, &QPushButton::clicked, this, &frmlocalizar::sscmdcancelar_Click);
    defineSaida(sscmdcancelar);
}

void frmlocalizar::Form_Load()
{
    lbldata->setText(frequencia::dataCurta(ui::Relogio::hoje()));
    // Pre-types the letter, the current year and a dash, so only the rest of the number needs
    // typing.
    txtmatrícula->setText(n("A") + QString::number(ui::Relogio::hoje().year()) + n("-"));
    txtmatrícula->setFocus();
}

bool frmlocalizar::eventFilter(QObject *obj, QEvent *e)
{
    // A key typed for the next person clears the last one's name and result; Tab types nothing.
    const auto *k = static_cast<QKeyEvent *>(e);
    if (obj == txtmatrícula && e->type() == QEvent::KeyPress && ui::Teclado::digita(k)) {
        lblnome->setText(n(" "));
        lblmensagem->setText(n(" "));
    }
    return ui::Formulario::eventFilter(obj, e);
}

void frmlocalizar::sscmdok_Click()
{
    // Refreshed on each press, so a window left open past midnight shows the day that the
    // recording uses.
    lbldata->setText(frequencia::dataCurta(ui::Relogio::hoje()));
    // Counted on a fresh opening: whatever recordset the last window left says nothing.
    AbreBanco();
    if (!g.rspessoal.hasMoreRowsThan(g.ajustecontagem)) {
        MsgBox(n("Não há arquivos no banco de dados."));
        return;
    }
    // Refused before any seek. The six-character prefix of letter, four-digit year and dash still
    // needs five more characters.
    if (txtmatrícula->text().trimmed().size() < 11) {
        MsgBox(n("Faltando caracter."), vbCritical);
        txtmatrícula->setFocus();
        return;
    }
    const QString numero = txtmatrícula->text();
    // On a match, this leaves g.rspessoal on the person's row, which is current when
    // MostraPessoaAtualNoCadastro is called.
    g.rspessoal.seek(n("="), numero);
    if (g.rspessoal.noMatch()) {
        // A number starting with neither A nor F is reported as not valid here, rather than as not
        // found.
        if (!numero.startsWith(u'A') && !numero.startsWith(u'F'))
            MsgBox(n("O codigo ") + numero + n(" não é válido para este estabelecimento"), vbCritical);
        else
            MsgBox(n("Matrícula ou cadastro ") + numero + n(" não encontrado"));
        txtmatrícula->setFocus();
        return;
    }
    // Any mode but "SIM", "NÃO" included, means the lookup.
    if (g.modofrequencia.toString() != n("SIM")) {
        MostraPessoaAtualNoCadastro();
        Unload(this);
        return;
    }

    frequencia::Marcacao m;
    try {
        // One clock reading supplies the day, the month table and the time written.
        m = frequencia::registraPonto(numero, ui::Relogio::agora());
    } catch (const dao::DaoError &e) {
        // Rolled back: nothing of this recording is kept, and the next person can go on.
        MsgBox(e.description() + n(" ") + QString::number(e.number()), vbCritical);
        txtmatrícula->setFocus();
        return;
    }
    using M = frequencia::Marcacao;
    // Here SemLinha means that the person is in the people table but has no row in this month's
    // table.
    if (m.resultado == M::SemLinha) {
        MsgBox(n("Matrícula ou cadastro não encontrado"));
    } else {
        lblnome->setFont(fonteDoNome());
        lblnome->setText(m.nome);
        ui::estreitaParaCaber(lblnome, {m.nome});
        if (m.resultado == M::AdmissaoFutura) {
            MsgBox(n("Data do sistema errada ou data deste cadastro."));
            MsgBox(m.matricula + n(" cadastrado em: ") + frequencia::dataCurta(m.dataAdm.toDateTime().date())
                   + n(" a data do sistema é: ") + frequencia::dataCurta(ui::Relogio::hoje()));
            // Returns without clearing the box, so the number stays for checking.
            return;
        }
        QApplication::beep();
        lblmensagem->setText(m.mensagem);
    }
    // Cleared for the next person, while the window stays open in time-clock mode.
    txtmatrícula->setText(QString());
    txtmatrícula->setFocus();
}

void frmlocalizar::sscmdcancelar_Click()
{
    // Reset before unloading, so the next opening is a lookup unless its opener sets "SIM" again.
    g.modofrequencia = n("NÃO");
    Unload(this);
}
