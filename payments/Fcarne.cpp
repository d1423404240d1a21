/*
 * Builds and fills the installment-booklet page and its print confirmation. `Fcarne` lays out, in
 * twips, a receipt stub, a cashier stub and a slip on white panels, and its public methods copy
 * the sale held in `venda` into those labels. `parcela` writes one installment's number and its
 * due and fine dates, counted from today. Each plan calls `imprimeParcelas`, which refills the
 * page before printing each installment. `Fconf` shows the same sale as rows of captions and
 * values; on confirmation it unloads itself and shows the page, and the page unloads itself once
 * it becomes active.
 */
#include "payments/Fcarne.h"

#include "core/Globais.h"
#include "payments/frmcarne.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImpressaoDireta.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Relogio.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"
#include "reports/AbreRelatorio.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A named label with its starting text, placed at a twips rectangle. The default 2400 by 255 is
// the size used by every call that passes no size, such as the slip's instruction lines and the
// dialog's fields.
QLabel *campo(QWidget *pai, const char *nome, const char *texto, int x, int y, int w = 2400, int h = 255)
{
    QLabel *l = ui::cria<QLabel>(pai, n(nome), x, y, w, h);
    l->setText(n(texto));
    return l;
}

// Frameless, white and right-aligned, so an amount reads as printed text on the page and lines up
// on its right edge.
QLineEdit *valor(QWidget *pai, const char *nome, int x, int y, int w, int h)
{
    QLineEdit *t = ui::cria<QLineEdit>(pai, n(nome), x, y, w, h);
    t->setFrame(false);
    t->setStyleSheet(n("background-color: white;"));
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

// Day, month and a two-digit year, separated by slashes; this is the format of every due and fine
// date on the page.
QString dataCurta(const QDate &d) { return d.toString(n("dd/MM/yy")); }
// Brazilian grouping and decimals with two places: 1500.5 becomes "1.500,50".
QString moeda(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// The page's type faces: the field captions, the panels' head and foot texts, the slip's payee lines.
QFont arial(double pontos, bool negrito = false) { return ui::fonteVB(n("Arial"), pontos, negrito); }

// A fixed text of the page; its height follows its face.
QLabel *legenda(QWidget *painel, const char *texto, int x, int y, int w, const QFont &fonte, int h = 135)
{
    // The label gets no object name: fixed texts are never looked up, unlike the fields that
    // `campo` names.
    QLabel *l = ui::cria<QLabel>(painel, QString(), x, y, w, h);
    l->setText(n(texto));
    l->setFont(fonte);
    return l;
}

// A rule of the page, one pixel wide, across (w > h) or down.
void traco(QWidget *painel, int x, int y, int w, int h)
{
    // The longer side picks the direction: 2175 by 15 gives a rule across, 15 by 360 a rule down.
    auto *l = ui::cria<QFrame>(painel, n("Linha"), x, y, w, h);
    l->setFrameShape(w > h ? QFrame::HLine : QFrame::VLine);
    l->setFrameShadow(QFrame::Plain);
}

// The rows of a stub and of the slip's right column start here, below the panel's top.
constexpr int topoCaixa = 240, alturaCaixa = 4395, pe = 4650;

// A borderless white panel with the company head, the booklet mark, the box its rows are ruled in
// and its two foot texts.
QFrame *painel(QWidget *pai, const char *nome, int x, int y, int w, int h, int larguraCaixa, const char *peEsquerda,
               const char *peDireita, QLabel **direita = nullptr)
{
    // Panels paint their own white background, so the page prints white whatever the window's
    // palette is.
    auto *p = ui::cria<QFrame>(pai, n(nome), x, y, w, h);
    p->setFrameShape(QFrame::NoFrame);
    p->setAutoFillBackground(true);
    QPalette cores = p->palette();
    cores.setColor(QPalette::Window, Qt::white);
    p->setPalette(cores);
    legenda(p, "EMPRESA", 30, 0, 1500, arial(9, true), 240);
    // The mark is right-aligned in a 1200-wide label that ends 30 twips before the panel's right
    // edge (w - 1230 + 1200).
    legenda(p, "carnê off-line", w - 1230, 45, 1200, arial(6.75, true), 195)->setAlignment(Qt::AlignRight);
    // The box is centred across the panel: a stub gives (2235 - 2175) / 2 = 30 and the slip gives
    // (6915 - 6825) / 2 = 45.
    auto *caixa = ui::cria<QFrame>(p, n("Caixa"), (w - larguraCaixa) / 2, topoCaixa, larguraCaixa, alturaCaixa);
    caixa->setFrameShape(QFrame::Box);
    caixa->setFrameShadow(QFrame::Plain);
    caixa->setLineWidth(2);
    legenda(p, peEsquerda, 75, pe, 1500, arial(6.75, true), 195);
    // The right foot text ends 75 twips before the panel's edge (w - 2475 + 2400 = w - 75),
    // matching the left one's 75-twip inset.
    QLabel *d = legenda(p, peDireita, w - 2475, pe, 2400, arial(6.75, true), 195);
    d->setAlignment(Qt::AlignRight);
    // The optional out-parameter lets the slip rename its foot label after the panel is built.
    if (direita) *direita = d;
    return p;
}

// A stub: twelve rows ruled every 360 twips; the fields it fills are made by the caller.
QFrame *canhoto(QWidget *pai, const char *nome, int x, const char *peEsquerda)
{
    // Both stubs stand at y 2130, are 2235 wide and 4875 high, and always carry "carnê off-line"
    // as their right foot text.
    QFrame *p = painel(pai, nome, x, 2130, 2235, 4875, 2175, peEsquerda, "carnê off-line");
    // There are eleven rules, from 600 to 4200. With the box top at 240 this gives eleven 360-twip
    // rows, plus a last row that reaches the box bottom at 240 + 4395 = 4635.
    for (int y = 600; y <= 4200; y += 360) traco(p, 30, y, 2175, 15);
    traco(p, 1020, topoCaixa, 15, 360);   // Parcela/Plano | Vencimento
    traco(p, 1020, 960, 15, 360);         // Moeda | Quantidade
    const QFont f = arial(6);
    legenda(p, "Parcela/Plano", 75, 255, 930, arial(6, true));
    legenda(p, "Vencimento", 1080, 255, 1080, f);
    const char *linhas[] = {"Agência / Cód. do Cedente", "Moeda", "Valor do Documento", "(-) Desconto / Abatimento",
                            "(-) Outras Deduções", "(+) Mora / Multa", "(+) Outros Acréscimos", "(=) Valor Cobrado",
                            "Nosso Número", "Nº do Documento ", "Nome do Cliente"};
    // Each caption sits 15 twips below its rule: the first at 615 under the rule at 600, then one
    // every 360 twips.
    int y = 615;
    for (const char *t : linhas) {
        // The test compares pointers, so it picks the third entry, "Valor do Documento". That
        // caption is cut to 1320 wide and ends at 1395, which leaves room for the amount box that
        // its caller puts at x 1425 in the same row.
        legenda(p, t, 75, y, t == linhas[2] ? 1320 : 2070, f);
        y += 360;
    }
    legenda(p, "Quantidade", 1080, 975, 1080, f);
    return p;
}

} // namespace

Fcarne::Fcarne()
{
    // The window is 11880 by 8595 twips and has no caption.
    ui::preparaJanela(this, "Fcarne", "", 11880, 8595);
    setStyleSheet(n("Fcarne { background-color: white; }"));
    // Field texts under a caption start 150 twips below their row's top.
    auto campoDoCanhoto = [](QFrame *p, const char *par, const char *venc, QLineEdit *&valorDoc, const char *nomeValor,
                             QLabel *&cont10, const char *n10, QLabel *&cont11, const char *n11, QLabel *&nome,
                             const char *nNome, QLabel *&lpar, QLabel *&lvenc) {
        // Parcela and vencimento go under the first row's two captions, at 390 = 240 + 150.
        lpar = campo(p, par, "parcela", 75, 390, 930, 195);
        lvenc = campo(p, venc, "vencimento", 1080, 390, 1080, 195);
        // The amount box sits in the "Valor do Documento" row (caption at 1335), right of the
        // shortened caption.
        valorDoc = valor(p, nomeValor, 1425, 1350, 765, 285);
        // The two contract labels fall 135 twips under the "Nosso Número" (3495) and "Nº do
        // Documento" (3855) captions. The name falls under "Nome do Cliente" (4215).
        cont10 = campo(p, n10, "contrato", 75, 3630, 2070, 195);
        cont11 = campo(p, n11, "contrato", 75, 3990, 2070, 195);
        nome = campo(p, nNome, "Nome", 75, 4350, 2070, 195);
        // The client's name uses a 4.5-point Terminal face, smaller than the 6-point captions.
        nome->setFont(ui::fonteVB(n("Terminal"), 4.5));
    };
    // The receipt stub starts 30 twips from the left. The cashier stub follows at 2310 = 30 + 2235
    // + 45, and the slip at 4620, 75 twips after the cashier stub's right edge.
    QFrame *recibo = canhoto(this, "FRrecibo", 30, "Recibo");
    campoDoCanhoto(recibo, "LparR", "LvencR", TvalorR, "TvalorR", Lcont4, "Lcont4", Lcont5, "Lcont5", Lnome1, "Lnome1",
                   LparR, LvencR);
    QFrame *caixa = canhoto(this, "Frame1", 2310, "Ficha de Caixa");
    campoDoCanhoto(caixa, "LparF", "LvencF", TvalorF, "TvalorF", Lcont6, "Lcont6", Lcont7, "Lcont7", Lnome2, "Lnome2",
                   LparF, LvencF);

    // The slip: a right column of nine rows, the payer's data on the left, the drawee across the foot.
    QLabel *autenticacao = nullptr;
    QFrame *p = painel(this, "Frame2", 4620, 2130, 6915, 4905, 6825, "carnê off-line", "Autenticação Mecânica    ",
                       &autenticacao);
    // The slip's right foot text is renamed so it can be found as Label1; the stubs' foot labels
    // stay unnamed.
    autenticacao->setObjectName(n("Label1"));
    // `meio` is the x of the vertical rule that splits off the right column. `sacado` is the y of
    // the rule above the drawee block, which is also where that vertical rule stops.
    constexpr int meio = 5250, sacado = 3480, esquerda = 45, largura = 6825;
    traco(p, meio, topoCaixa, 15, sacado - topoCaixa);
    for (int y : {600, 960, 1320, 1710, sacado}) traco(p, esquerda, y, largura, 15);
    // These rules run only across the right column, from `meio` to the box's right edge at 45 +
    // 6825 = 6870, because the left side holds the instruction lines there.
    for (int y : {2040, 2400, 2760, 3120}) traco(p, meio, y, esquerda + largura - meio, 15);
    const QFont f = arial(6);
    const struct {
        const char *texto;
        int y;
    } coluna[] = {{"Vencimento", 255},
                  {"Agência / Cód. do Cedente", 615},
                  {"Nosso Número", 975},
                  {"(=) Valor do Documento", 1335},
                  {"(-) Desconto / Abatimento", 1725},
                  {"(-) Outras Deduções", 2055},
                  {"(+) Mora / Multa", 2415},
                  {"(+) Outros Acréscimos", 2775},
                  {"(=) Valor Cobrado", 3135}};
    // Column captions stand 60 twips right of the dividing rule, at 5310.
    for (const auto &c : coluna) legenda(p, c.texto, meio + 60, c.y, 1500, f);
    LvencA = campo(p, "LvencA", "vencimento", meio + 60, 390, 1500, 195);
    Lcont2 = campo(p, "Lcont2", "contrato", meio + 60, 1110, 1500, 195);

    legenda(p, "Local de Pagamento", 105, 255, 2500, arial(6, true));
    Label6 = campo(p, "Label6", "LOCAL DE PAGAMENTO", 105, 390, 5085, 195);
    legenda(p, "Cedente ", 105, 615, 2500, f);
    Label22 = campo(p, "Label22", "CEDENTE", 105, 750, 5085, 195);
    // Both payee lines are set to 6.75-point Arial, over the window face that `campo` leaves them
    // in.
    for (QLabel *l : {Label6, Label22}) l->setFont(arial(6.75));
    // Two rows of boxes: the document's data, then the bank's.
    const struct {
        const char *texto;
        int x;
    } documento[] = {{"Data do Documento", esquerda},
                     {"Número do Documento", 1230},
                     {"Esp.Documento", 2580},
                     {"Aceite", 3480},
                     {"Data Processamento", 3930}},
      banco[] = {{"Uso do Banco", esquerda}, {"Carteira", 1020}, {"Moeda", 1800}, {"Quantidade", 2460}, {"Valor", 3600}};
    for (const auto *linha : {documento, banco}) {
        // The document row starts on the rule at 960 and the bank row on the rule at 1320. The
        // bank row is 390 high because the next full-width rule is at 1710.
        const int y = linha == documento ? 960 : 1320;
        for (int i = 0; i < 5; ++i) {
            // The first box of a row has no dividing rule of its own, because the box's left edge
            // bounds it.
            if (i > 0) traco(p, linha[i].x, y, 15, linha == documento ? 360 : 390);
            const int fim = i < 4 ? linha[i + 1].x : meio;
            // Each caption runs from 30 past its box's left to 15 short of the next box, or of
            // `meio` for the last box. For example, "Aceite" spans 3510 to 3915 (width 405).
            legenda(p, linha[i].texto, linha[i].x + 30, y + 15, fim - linha[i].x - 45, f);
        }
    }
    // A bold mark placed inside the bank row's "Quantidade" box.
    legenda(p, "X", 3360, 1455, 180, ui::fonteVB(n("Arial"), 8.25, true), 210);
    // These values fall 150 twips under the document row's top, under "Data do Documento", "Número
    // do Documento" and "Data Processamento".
    Ldata = campo(p, "Ldata", "Data", 75, 1110, 1140, 195);
    Lcont1 = campo(p, "Lcont1", "contrato", 1260, 1110, 1305, 195);
    Ldata1 = campo(p, "Ldata1", "Data", 3960, 1110, 1275, 195);
    // The instruction lines, in the window's own face.
    campo(p, "", "Taxa de Permanência:  R$  ", 105, 1770, 3000);
    Lmulta = campo(p, "Lmulta", "multa", 105, 2055, 5085);
    Lcont = campo(p, "Lcont", "Contrato", 105, 2340, 3555);
    LparA = campo(p, "LparA", "parcela", 3720, 2340, 1470);
    campo(p, "", "Carne de pagamento de mensalidade", 105, 2625, 2895);
    Lloja = campo(p, "Lloja", "loja", 3060, 2625, 2130);
    Lcartao = campo(p, "Lcartao", "cartão", 105, 2910, 5085);
    legenda(p, "Sacado", 105, sacado + 15, 1000, f);
    Lnome = campo(p, "Lnome", "Nome", 105, 3630, 4200);
    Lcpf = campo(p, "Lcpf", "CPF", 4380, 3630, 2400);
    Lend = campo(p, "Lend", "endereço", 105, 3900, 6690);
    legenda(p, "Sacador Avalista", 105, 4260, 2000, f);

    // On the window itself, over the slip's document value row.
    tvalordoc = valor(this, "tvalordoc", 10560, 3600, 765, 195);
}

void Fcarne::Form_Load()
{
    // The page first takes the slip window's boxes. Both receipt contract labels get the
    // registration number, and all three amount boxes get the same document value.
    frmcarne &c = Form<frmcarne>();
    Lnome->setText(c.txtaluno->text());
    Lcont4->setText(c.txtmatrícula->text());
    Lcont5->setText(c.txtmatrícula->text());
    Label6->setText(c.txtlocalpgt->text());
    Label22->setText(g.razaosocial.toString());
    for (QLineEdit *t : {TvalorR, TvalorF, tvalordoc}) t->setText(c.txtvalordoc->text());
    // The default is a single installment, "01 / 01", due 30 days from today.
    parcela(n("01 / 01"), 30);
}

void Fcarne::changeEvent(QEvent *e)
{
    // The base handler runs first, so ordinary activation handling is done before the page goes.
    ui::Formulario::changeEvent(e);
    // The page is only a print image: once shown, it goes.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Unload(this);
}

void Fcarne::parcela(const QString &numero, int dias)
{
    // All three parts get the same number and due date. For example, dias = 30 gives a due date of
    // today + 30 and a fine line dated today + 35.
    const QDate hoje = ui::Relogio::hoje();
    for (QLabel *l : {LparR, LparF, LparA}) l->setText(numero);
    for (QLabel *l : {LvencR, LvencF, LvencA}) l->setText(dataCurta(hoje.addDays(dias)));
    Lmulta->setText(n("Após   ") + dataCurta(hoje.addDays(dias + 5)) + n("   cobrar  multa  de  R$  0,71."));
}

// A plan is one document of one page per installment, on the one path of the direct printouts.
static void imprimeParcelas(QWidget *pagina, int total, const std::function<void(int)> &preenche)
{
    // The failure handler comes from the common error trap and carries the booklet's title.
    const ui::FalhaImpressao falha = ArmadilhaErro::comum().falhaImpressao(n("Korvandile - Carnê"));
    // Everything goes to the default printer in a single job. Pages are separated only between
    // installments, so a three-installment plan gives three pages, and a total of 0 prints no
    // page.
    ui::ImprimeDireto(ui::Printer::padrao(), falha, [&](ui::Printer &p) {
        for (int i = 1; i <= total; ++i) {
            if (i > 1) p.NewPage();
            // The page is refilled before each capture, so each printed page shows its own
            // installment number and dates.
            preenche(i);
            p.ImprimeJanela(pagina);
        }
    });
}

void Fcarne::imprimePlano(int total, const std::function<int(int)> &dias)
{
    // The number gets a leading zero on both sides: installment 2 of 3 prints "02 / 03".
    imprimeParcelas(this, total, [&](int i) {
        parcela(n("0") + QString::number(i) + n(" / 0") + QString::number(total), dias(i));
    });
}

// The fixed plans differ only in count and days: one at 30 days; two at 30 and 60; three at 30, 60
// and 90; or three at 15, 45 and 75.
void Fcarne::Plano_21() { imprimePlano(1, [](int) { return 30; }); }
void Fcarne::Plano_22() { imprimePlano(2, [](int i) { return 30 * i; }); }
void Fcarne::Plano_30() { imprimePlano(3, [](int i) { return 30 * i; }); }
void Fcarne::Plano_33() { imprimePlano(3, [](int i) { return i == 1 ? 15 : i == 2 ? 45 : 75; }); }

void Fcarne::Plano_pro()
{
    // The day table holds twelve installments: a plan is bounded to them.
    const int total = qBound(0, venda.parcelas, 12);
    imprimeParcelas(this, total, [&](int i) {
        parcela(QString::number(i) + n(" / ") + QString::number(total), diasparcela[size_t(i - 1)]);
    });
}

// With 600 financed in 4 installments the result is 150. A count of zero or less gives 0 instead
// of dividing.
double Fcarne::Calculo_Parcela() const { return venda.parcelas > 0 ? venda.financiado / venda.parcelas : 0; }

void Fcarne::Autenticacao_Mecanica()
{
    // This format adds leading spaces and spaced slashes, unlike the due dates' compact
    // "dd/MM/yy".
    const QString hoje = ui::Relogio::hoje().toString(n("  dd / MM / yy"));
    Ldata->setText(hoje);
    Lcont1->setText(venda.contrato);
    Ldata1->setText(hoje);
    Lcont2->setText(venda.contrato);
    // The line ends at "Parcela:", and `LparA`, placed at x 3720 on the same row, completes it
    // with the installment number.
    Lcont->setText(n("Contrato:  ") + venda.loja + n("   ") + venda.contrato + n("  -  Parcela:"));
    Lloja->setText(venda.loja);
    Lcartao->setText(n("Cartão:   ") + venda.cartao);
    Lnome->setText(venda.nome);
    Lcpf->setText(venda.cpf);
    Lend->setText(venda.endereco);
}

void Fcarne::Recibo()
{
    // These overwrite what `Form_Load` put there: the registration number becomes the contract and
    // the document value becomes the installment amount.
    TvalorR->setText(moeda(venda.parcela));
    Lcont4->setText(venda.contrato);
    Lcont5->setText(venda.contrato);
    Lnome1->setText(venda.nome);
}

void Fcarne::Ficha_Caixa()
{
    // The cashier stub gets the same data as the receipt, in its own labels.
    TvalorF->setText(moeda(venda.parcela));
    Lcont6->setText(venda.contrato);
    Lcont7->setText(venda.contrato);
    Lnome2->setText(venda.nome);
}

Fconf::Fconf()
{
    // The dialog is 7110 by 6090 twips with a fixed caption.
    ui::preparaJanela(this, "Fconf", "CONFIRMAÇÃO DE IMPRESSÃO", 7110, 6090);
    // Single fixed border with the control box and its icon, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setStyleSheet(n("Fconf { background-color: rgb(192,255,192); }"));
    const QColor marinho(0, 0, 128);
    // Only captions pass `azul`, so they turn navy; values keep the palette's text colour but take
    // the given face.
    auto pinta = [&](QWidget *w, const QFont &f, bool azul) {
        w->setFont(f);
        QPalette pal = w->palette();
        if (azul) pal.setColor(QPalette::WindowText, marinho);
        w->setPalette(pal);
    };
    QLabel *titulo = campo(this, "Label1", "CONFIRMAR IMPRESSÃO", 120, 240, 6840);
    pinta(titulo, ui::fonteVB(n("MS Sans Serif"), 18, true, true), true);
    titulo->setAlignment(Qt::AlignCenter);
    // The title's height is fixed to what its 18-point face needs, so the text is not clipped.
    titulo->setFixedHeight(titulo->sizeHint().height());

    // The box of the sale: five 2-pixel lines, the top one broken by its caption.
    auto linha = [this](const char *nome, int x1, int y1, int x2, int y2) {
        // Lines are black-filled frames. Each side is at least 30 twips, and then the side along
        // which the line does not run is cut to 2 pixels. For example, Line3 (120,960)-(120,5280)
        // becomes 2 pixels wide and 4320 twips high.
        auto *l = ui::cria<QFrame>(this, n(nome), x1, y1, qMax(x2 - x1, 30), qMax(y2 - y1, 30));
        l->resize(x1 == x2 ? 2 : l->width(), y1 == y2 ? 2 : l->height());
        l->setStyleSheet(n("background-color: black;"));
    };
    linha("Line1", 120, 960, 360, 960);
    // The top line is broken between x 360 and 1560, which is exactly where the 1200-wide "Dados
    // da Venda" caption sits.
    linha("Line2", 1560, 960, 6960, 960);
    linha("Line3", 120, 960, 120, 5280);
    linha("Line4", 6960, 960, 6960, 5280);
    linha("Line5", 120, 5280, 6990, 5280);
    QLabel *dados = campo(this, "Label2", "Dados da Venda", 360, 960, 1200);
    pinta(dados, ui::fonteVB(n("MS Serif"), 6.75, true, true), true);
    dados->setAlignment(Qt::AlignCenter);
    dados->setFixedHeight(dados->sizeHint().height());
    // The caption is moved so its middle sits on the top line at 960, which makes it look as if it
    // interrupts the line.
    dados->move(dados->x(), ui::twips(960) + 1 - dados->height() / 2);

    // Captions and their values, one row after another; each value starts where its caption ends.
    const QFont fLegenda = ui::fonteVB(n("MS Sans Serif"), 12, true), fValor = ui::fonteVB(n("MS Sans Serif"), 9.75);
    const int alturaLinha = QFontMetrics(fLegenda).height();
    // x: where the next value starts; fim: where the row's last value ends (pixels).
    int y = 1200, x = 0, fim = 0;
    // The caption is sized to its text and kept to the row height. If it would overlap the row's
    // previous value, it is pushed 120 twips past that value's end; the next value then starts 60
    // twips after the caption.
    auto legenda = [&](const char *texto, int xt) {
        QLabel *l = campo(this, "", texto, xt, y, 600);
        pinta(l, fLegenda, true);
        l->adjustSize();
        l->setFixedHeight(alturaLinha);
        if (fim > 0) l->move(qMax(l->x(), fim + ui::twips(120)), l->y());
        x = l->geometry().right() + 1 + ui::twips(60);
        return l;
    };
    // The row step, in twips, is the caption height times 15 plus 120, and at least 480. A
    // 20-pixel caption gives 420, so 480 is used; a 26-pixel caption gives 510.
    const int passo = qMax(480, alturaLinha * 15 + 120);
    // Each caption with where it stands and its value: a label, or (Valor) an amount box.
    enum Tipo { Rotulo, Valor };
    const struct {
        int linha;
        const char *legenda;
        int x;
        const char *nome;
        int largura;
        Tipo tipo;
    } campos[] = {
        {0, "Loja:", 240, "Lloja", 4500, Rotulo},           {1, "Nome: ", 240, "Lnome", 4500, Rotulo},
        {2, "Cartão:", 240, "Lcartao", 2000, Rotulo},        {2, "CPF:", 4080, "Lcpf", 1900, Rotulo},
        {3, "Data da Compra:", 240, "Ldia", 1000, Rotulo},   {3, "1º Vencimento:", 3960, "Lvenc", 960, Rotulo},
        {4, "Valor da Compra:", 240, "Tvalor", 1000, Valor}, {4, "Plano:", 3960, "Lplano", 400, Rotulo},
        {4, "Parcelas:", 5220, "Lpar", 400, Rotulo},         {5, "Valor da Entrada:", 240, "Tentrada", 1000, Valor},
        {6, "Valor Financiado:", 240, "Tfinan", 1000, Valor}, {7, "Contrato:", 240, "Lcont", 1800, Rotulo},
        {7, "Autorização:", 3960, "Laut", 1200, Rotulo},
    };
    int atual = -1;
    for (const auto &c : campos) {
        // A new row resets `y` and clears `fim`, so the first caption of a row keeps its own x.
        if (c.linha != atual) {
            atual = c.linha;
            y = 1200 + atual * passo;
            fim = 0;
        }
        legenda(c.legenda, c.x);
        QWidget *w;
        if (c.tipo == Valor) {
            // Amount boxes take the dialog's green and lose their border, so they look like the
            // labels around them.
            QLineEdit *t = valor(this, c.nome, 0, y, c.largura, 255);
            t->setStyleSheet(n("background-color: rgb(192,255,192); border: none;"));
            w = t;
        } else {
            w = campo(this, c.nome, "", 0, y, c.largura);
        }
        pinta(w, fValor, false);
        // The value's x comes from its caption's end, in pixels; its y and width are converted
        // from twips; its height matches the caption's.
        w->setGeometry(x, ui::twips(y), ui::twips(c.largura), alturaLinha);
        // Recording the value's end lets the next caption on the same row be pushed clear of it.
        fim = w->geometry().right() + 1;
    }
    // The fields were created only by name inside the loop, so they are found back by that name; a
    // name not in the table would give null.
    auto acha = [this](const char *nome) { return findChild<QLabel *>(n(nome)); };
    Lloja = acha("Lloja");
    Lnome = acha("Lnome");
    Lcartao = acha("Lcartao");
    Lcpf = acha("Lcpf");
    Ldia = acha("Ldia");
    Lvenc = acha("Lvenc");
    Lplano = acha("Lplano");
    Lpar = acha("Lpar");
    Lcont = acha("Lcont");
    Laut = acha("Laut");
    Tvalor = findChild<QLineEdit *>(n("Tvalor"));
    Tentrada = findChild<QLineEdit *>(n("Tentrada"));
    Tfinan = findChild<QLineEdit *>(n("Tfinan"));
    const QFont fBotao = ui::fonteVB(n("MS Sans Serif"), 8.25, true);
    Bconf = ui::botao(this, "Bconf", n("CONFIRMAR"), 600, 5460, 1335, 375);
    Bconf->setStyleSheet(n("background-color: rgb(192,255,255);"));
    Banul = ui::botao(this, "Banul", n("ANULAR"), 5160, 5460, 1335, 375);
    Banul->setStyleSheet(n("background-color: rgb(255,192,192);"));
    for (QPushButton *b : {Bconf, Banul}) b->setFont(fBotao);
    LigaTratador(Banul, &QPushButton::clicked, this, [this] { Unload(this); });
    defineSaida(Banul);
    LigaTratador(Bconf, &QPushButton::clicked, this, [this] {
        Unload(this);
        // The page loads and unloads itself: nothing is printed here.
        Form<Fcarne>().Show();
        // The page unloads itself when it becomes active. This check unloads it here only if it is
        // still loaded after being shown.
        if (IsLoaded<Fcarne>()) Unload<Fcarne>();
    });
}

void Fconf::Form_Load()
{
    Lloja->setText(venda.loja);
    Lnome->setText(venda.nome);
    Lcartao->setText(venda.cartao);
    Lcpf->setText(venda.cpf);
    // The purchase date shown is today, not a field of the sale. The first due date is shown as
    // the sale's text, unchanged.
    Ldia->setText(ui::Relogio::hoje().toString(n("dd/MM/yy")));
    Lplano->setText(venda.plano);
    Lpar->setText(QString::number(venda.parcelas));
    Lvenc->setText(venda.vencimento);
    // Amounts use Brazilian formatting, as on the page.
    Tvalor->setText(moeda(venda.valor));
    Tentrada->setText(moeda(venda.entrada));
    Tfinan->setText(moeda(venda.financiado));
    Laut->setText(venda.autorizacao);
    Lcont->setText(venda.contrato);
}
