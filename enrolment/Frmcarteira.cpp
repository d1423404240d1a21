/*
 * Lays out a two-sided ID card on a white, frameless, fixed-size dialog in twips: Frame2 holds the
 * front, with the school's data, the role band, the name, the photo, the validity and the number,
 * and Frame1 the back, with the identity, blood group, birth date, CPF, birthplace, start date,
 * parents, course and signature lines. Four hidden labels sit below both faces. Preenche reads the
 * establishment record and, when that fails, shows a message, runs the company setup hook and
 * returns false. Otherwise it loads the logo, reads the person and turns both into texts with
 * carteira::TextosDaCarteira and today's date. It writes each into its label, fitted to the
 * label's width, replacing the sample texts the constructor put in.
 */
#include "enrolment/Frmcarteira.h"

#include "enrolment/Carteira.h"
#include "platform/ui/CabeTexto.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Logo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/TextoLimpo.h"
#include "platform/Texto.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

// Times New Roman at the given point size, the card's type face.
QFont tnr(double tamanho, bool negrito = false) { return ui::fonteVB(n("Times New Roman"), tamanho, negrito); }

// A null fonte keeps the inherited font; centro centres the text horizontally at the top.
QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int l, int t, int w, int h, const QFont *fonte = nullptr,
               bool centro = false)
{
    auto *r = ui::cria<QLabel>(pai, n(nome), l, t, w, h);
    r->setText(n(texto));
    if (fonte) r->setFont(*fonte);
    if (centro) r->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return r;
}

// A rounded, black-bordered box; opaca false draws only the border. lower sends it beneath the
// siblings made so far, and later siblings stack above it anyway, so the labels of its row stay
// visible.
QFrame *caixa(QWidget *pai, const char *nome, int l, int t, int w, int h, bool opaca = true)
{
    auto *f = ui::cria<QFrame>(pai, n(nome), l, t, w, h);
    f->setStyleSheet(n("QFrame { border: 1px solid black; border-radius: 8px; background: ") +
                     (opaca ? n("white") : n("transparent")) + n("; }"));
    f->lower();
    return f;
}

// A black strip 15 twips high, used as a signature line.
QFrame *linha(QWidget *pai, const char *nome, int l, int t, int w)
{
    auto *f = ui::cria<QFrame>(pai, n(nome), l, t, w, 15);
    f->setStyleSheet(n("background: black;"));
    return f;
}

// Shows a value with no frame, centred and read-only, on a transparent background.
QLineEdit *caixaTexto(QWidget *pai, const char *nome, const char *texto, int l, int t, int w, int h)
{
    auto *e = ui::cria<QLineEdit>(pai, n(nome), l, t, w, h);
    e->setText(n(texto));
    e->setFrame(false);
    e->setAlignment(Qt::AlignCenter);
    e->setReadOnly(true);
    e->setStyleSheet(n("background: transparent;"));
    return e;
}

} // namespace

Frmcarteira::Frmcarteira()
{
    setObjectName(n("Frmcarteira"));
    setFixedSize(ui::twips(11880), ui::twips(8655));
    // Frameless, so the dialog shows only the card.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // White is set both through the style sheet and through the palette with automatic fill.
    setStyleSheet(n("Frmcarteira { background: white; }"));
    setAutoFillBackground(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    const QFont tnr975b = tnr(9.75, true), tnr825 = tnr(8.25), tnr825b = tnr(8.25, true), tnr675 = tnr(6.75), tnr6 = tnr(6);

    // Frame1 starts 135 twips before Frame2 ends (5760 against 0 + 5895) and, made later, lies
    // over that strip.
    Frame2 = ui::cria<QFrame>(this, n("Frame2"), 0, 240, 5895, 4095);
    Frame1 = ui::cria<QFrame>(this, n("Frame1"), 5760, 240, 6015, 4095);
    for (QFrame *f : {Frame1, Frame2}) {
        f->setAutoFillBackground(true);
        f->setPalette(branco);
    }

    // Front.
    Image1 = ui::cria<QLabel>(Frame2, n("Image1"), 0, 120, 5865, 3915);
    Image1->setStyleSheet(n("border: 2px solid #000080; border-radius: 10px;"));
    Shape8 = caixa(Frame2, "Shape8", 240, 1920, 5295, 375, false);
    Shape14 = caixa(Frame2, "Shape14", 2040, 2400, 3495, 375);
    Shape30 = caixa(Frame2, "Shape30", 2040, 2880, 3495, 1095);
    // The logo is scaled into the 1215-twip square.
    Image3 = ui::cria<QLabel>(Frame2, n("Image3"), 240, 240, 1215, 1215);
    Image3->setScaledContents(true);
    lblfirma = rotulo(Frame2, "lblfirma", "lblfirma", 1560, 360, 4095, 255, &tnr975b, true);
    lblendempresa = rotulo(Frame2, "lblendempresa", "Endereço empresa", 1560, 600, 4095, 255, &tnr825, true);
    lblend2empresa = rotulo(Frame2, "lblend2empresa", "Endereço empresa", 1560, 840, 4095, 255, &tnr825, true);
    lbltelempresa = rotulo(Frame2, "lbltelempresa", "tel empresa", 1560, 1080, 3975, 255, &tnr825, true);
    lblcnpj = rotulo(Frame2, "lblcnpj", "cnpj", 1560, 1320, 3975, 255, &tnr825, true);
    lblcargo = rotulo(Frame2, "lblcargo", "E S T U D A N T E", 240, 1560, 5295, 255, &tnr825b, true);
    // The role band gets a grey fill from its palette, which shows only with automatic fill on.
    lblcargo->setAutoFillBackground(true);
    QPalette cinza = lblcargo->palette();
    cinza.setColor(QPalette::Window, ui::corVB(0x00C0C0C0));
    lblcargo->setPalette(cinza);
    Label4 = rotulo(Frame2, "Label4", "Nome:", 360, 1920, 1935, 255);
    lblempregado = rotulo(Frame2, "lblempregado", "", 960, 1920, 4455, 255, &tnr675, true);
    // The photo is scaled to fill its frame.
    pctfoto = ui::cria<QLabel>(Frame2, n("pctfoto"), 240, 2400, 1695, 1575);
    pctfoto->setScaledContents(true);
    Shape10 = caixa(Frame2, "Shape10", 240, 2400, 1695, 1575);
    Shape10->raise();
    lblvalidade = rotulo(Frame2, "lblvalidade", "Válida até:", 2400, 2520, 1455, 255, nullptr, true);
    txtvalidade = caixaTexto(Frame2, "txtvalidade", "31/12/2006", 3600, 2520, 1215, 195);
    Label27 = rotulo(Frame2, "Label27", "Matrícula", 3000, 3000, 1335, 255, nullptr, true);
    lblmatrícula = rotulo(Frame2, "lblmatrícula", "", 3000, 3480, 1335, 255, &tnr975b, true);

    // Back.
    Image2 = ui::cria<QLabel>(Frame1, n("Image2"), 0, 120, 5865, 3915);
    Image2->setStyleSheet(n("border: 2px solid #000080; border-radius: 10px;"));
    caixa(Frame1, "Shape16", 240, 240, 2295, 495);
    caixa(Frame1, "Shape1", 2760, 240, 975, 495);
    caixa(Frame1, "Shape18", 3960, 240, 1575, 495);
    caixa(Frame1, "Shape9", 240, 840, 2295, 495);
    caixa(Frame1, "Shape46", 2760, 840, 975, 495);
    caixa(Frame1, "Shape17", 3960, 840, 1575, 495);
    caixa(Frame1, "Shape11", 240, 1440, 5295, 735);
    caixa(Frame1, "Shape2", 240, 2280, 5295, 615, false);
    // Each box was lowered beneath Image2 as it was made; lowering Image2 now puts the bordered
    // background beneath all of them.
    Image2->lower();
    rotulo(Frame1, "Label8(25)", "Carteira de Identidade", 360, 240, 2055, 255);
    lblidentidade = rotulo(Frame1, "lblidentidade", "", 360, 480, 2055, 255, &tnr825, true);
    rotulo(Frame1, "Label8(3)", "Grupo/Rh", 2760, 240, 975, 255, nullptr, true);
    lblsangue = rotulo(Frame1, "lblsangue", "", 2760, 480, 855, 255, &tnr825, true);
    rotulo(Frame1, "Label8(1)", "Data de nascimento", 3960, 240, 1575, 255, nullptr, true);
    lblnascimento = rotulo(Frame1, "lblnascimento", "", 4080, 480, 1215, 255, &tnr825, true);
    Label10 = rotulo(Frame1, "Label10", "CPF N°.", 360, 840, 1935, 255);
    lblcpf = rotulo(Frame1, "lblcpf", "", 360, 1080, 2055, 255, &tnr825, true);
    rotulo(Frame1, "Label8(28)", "Natural", 2760, 840, 975, 255, nullptr, true);
    lblnaturalidade = rotulo(Frame1, "lblnaturalidade", "", 2760, 1080, 975, 255, &tnr825, true);
    lbldesde = rotulo(Frame1, "lbldesde", "Aluno desde", 3960, 840, 1455, 255, nullptr, true);
    lbladmissão = rotulo(Frame1, "lbladmissão", "", 3960, 1080, 1455, 255, &tnr825, true);
    Label9 = rotulo(Frame1, "Label9", "Filiação", 360, 1440, 1935, 255);
    // The parents' names take the box's whole width: a name of 50 characters fits.
    lblpai = rotulo(Frame1, "lblpai", "", 360, 1680, 5055, 255, &tnr6);
    lblmãe = rotulo(Frame1, "lblmãe", "", 360, 1920, 5055, 255, &tnr6);
    Label13 = rotulo(Frame1, "Label13", "Curso/Série/Turma", 360, 2280, 1935, 255);
    txtcursoserie = caixaTexto(Frame1, "txtcursoserie", "", 360, 2520, 5055, 255);
    Line12 = linha(Frame1, "Line12", 1320, 3240, 3360);
    lblassinatura = rotulo(Frame1, "lblassinatura", "Assinatura  do aluno", 1680, 3240, 2895, 255, nullptr, true);
    Line6 = linha(Frame1, "Line6", 1320, 3720, 3360);
    Label15 = rotulo(Frame1, "Label15", "Dirigente Responsável", 1680, 3720, 2775, 255, nullptr, true);

    // They sit at y 4560, below both faces, which end at 240 + 4095 = 4335, and start hidden.
    marcadaguaSUPER = ui::cria<QLabel>(this, n("marcadaguaSUPER"), 240, 4560, 2400, 1800);
    marcadaguaAUTOR = ui::cria<QLabel>(this, n("marcadaguaAUTOR"), 2880, 4560, 2400, 1800);
    marcadaguaSECRET = ui::cria<QLabel>(this, n("marcadaguaSECRET"), 5520, 4560, 2400, 1800);
    marcadaguaSUBSE = ui::cria<QLabel>(this, n("marcadaguaSUBSE"), 8160, 4560, 2400, 1800);
    for (QLabel *m : {marcadaguaSUPER, marcadaguaAUTOR, marcadaguaSECRET, marcadaguaSUBSE}) m->hide();
}

bool Frmcarteira::Preenche()
{
    carteira::Escola e;
    // The message asks for the establishment setup, the setup hook runs when one is set, and false
    // tells the caller that the card was not filled.
    if (!carteira::LeEscola(&e)) {
        MsgBox(n("Favor fazer a Configuraração do estabelecimento."));
        if (GanchosCadastro::empresa()) GanchosCadastro::empresa()();
        return false;
    }
    // A logo that is no readable picture leaves the place empty.
    const QImage logo = ui::ImagemDoLogo(e.logomarca);
    if (!logo.isNull()) Image3->setPixmap(QPixmap::fromImage(logo));
    const PessoaNoCadastro p = LePessoaDoCadastro();
    const carteira::Textos t = carteira::TextosDaCarteira(p, e, ui::Relogio::hoje());
    // Every value whole, as it is kept; a masked one (a CNPJ, a phone, a date, a CPF) never typed
    // as nothing, and typed short without its placeholders.
    auto poe = [](QLabel *r, const QString &valor) {
        r->setText(valor);
        ui::cabeNoRotulo(r);
    };
    poe(lblcargo, t.cargo);
    // txtcursoserie is a line edit, not a label, so it is fitted with estreitaParaCaber on its own
    // text.
    txtcursoserie->setText(t.cursoSerie);
    ui::estreitaParaCaber(txtcursoserie, {t.cursoSerie});
    poe(Label13, t.label13);
    poe(lbldesde, t.desde);
    poe(lblassinatura, t.assinatura);
    poe(lblmatrícula, t.matricula);
    // The validity goes in as it comes, without fitting.
    txtvalidade->setText(t.validade);
    poe(lblfirma, t.firma);
    // Masked values (CNPJ, phone, dates, CPF) go through valorImpresso; plain ones go in as read.
    poe(lblcnpj, ui::valorImpresso(t.cnpj));
    poe(lblendempresa, t.endEmpresa);
    poe(lblend2empresa, t.end2Empresa);
    poe(lbltelempresa, ui::valorImpresso(t.telEmpresa));
    // From here the values come straight from the person record, not from the derived texts.
    poe(lblidentidade, p.rg);
    poe(lblpai, p.pai);
    poe(lblmãe, p.mae);
    poe(lbladmissão, ui::valorImpresso(p.admissao));
    poe(lblnascimento, ui::valorImpresso(p.nascimento));
    poe(lblcpf, ui::valorImpresso(p.cpf));
    poe(lblempregado, p.nome);
    poe(lblnaturalidade, p.naturalidade);
    poe(lblsangue, p.sangue);
    return true;
}
