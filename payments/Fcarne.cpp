#include "payments/Fcarne.h"

#include "core/Globais.h"
#include "payments/frmcarne.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Relogio.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString n(const char *s) { return QString::fromUtf8(s); }

QLabel *campo(QWidget *pai, const char *nome, const char *texto, int x, int y, int w = 2400)
{
    QLabel *l = ui::cria<QLabel>(pai, n(nome), x, y, w, 255);
    l->setText(n(texto));
    return l;
}

QLineEdit *valor(QWidget *pai, const char *nome, int x, int y, int w, int h)
{
    QLineEdit *t = ui::cria<QLineEdit>(pai, n(nome), x, y, w, h);
    t->setFrame(false);
    t->setStyleSheet(n("background-color: white;"));
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

QString dataCurta(const QDate &d) { return d.toString(n("dd/MM/yy")); }
QString moeda(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

} // namespace

Fcarne::Fcarne()
{
    ui::preparaJanela(this, "Fcarne", "Carnê", 15000, 4500);
    setStyleSheet(n("Fcarne { background-color: white; }"));
    // Receipt stub, cashier stub, slip.
    LparR = campo(this, "LparR", "parcela", 120, 240, 1200);
    LvencR = campo(this, "LvencR", "vencimento", 1440, 240, 1200);
    TvalorR = valor(this, "TvalorR", 1440, 1080, 765, 285);
    Lcont4 = campo(this, "Lcont4", "contrato", 120, 2640);
    Lcont5 = campo(this, "Lcont5", "contrato", 120, 3000);
    Lnome1 = campo(this, "Lnome1", "Nome", 120, 3360);
    LparF = campo(this, "LparF", "parcela", 2760, 240, 1200);
    LvencF = campo(this, "LvencF", "vencimento", 4080, 240, 1200);
    TvalorF = valor(this, "TvalorF", 4080, 1080, 765, 285);
    Lcont6 = campo(this, "Lcont6", "contrato", 2760, 2640);
    Lcont7 = campo(this, "Lcont7", "contrato", 2760, 3000);
    Lnome2 = campo(this, "Lnome2", "Nome", 2760, 3360);
    Label6 = campo(this, "Label6", "LOCAL DE PAGAMENTO", 5520, 360, 5000);
    Label22 = campo(this, "Label22", "CEDENTE", 5520, 840, 5000);
    Ldata = campo(this, "Ldata", "Data", 5520, 1200, 1300);
    Lcont1 = campo(this, "Lcont1", "contrato", 6900, 1200, 1500);
    Ldata1 = campo(this, "Ldata1", "Data", 9300, 1200, 1300);
    Lmulta = campo(this, "Lmulta", "multa", 5520, 2040, 5000);
    Lcont = campo(this, "Lcont", "Contrato", 5520, 2400, 4000);
    LparA = campo(this, "LparA", "parcela", 9600, 2400, 1000);
    Lloja = campo(this, "Lloja", "loja", 8400, 2760, 2000);
    Lcartao = campo(this, "Lcartao", "cartão", 5520, 3120, 5000);
    Lnome = campo(this, "Lnome", "Nome", 5520, 3600, 5000);
    Lcpf = campo(this, "Lcpf", "CPF", 10800, 3600, 2000);
    Lend = campo(this, "Lend", "endereço", 5520, 3900, 7000);
    LvencA = campo(this, "LvencA", "vencimento", 10800, 240, 2000);
    Lcont2 = campo(this, "Lcont2", "contrato", 10800, 960, 2000);
    tvalordoc = valor(this, "tvalordoc", 10560, 3600 - 2400, 765, 195);
    campo(this, "Label1", "Autenticação Mecânica    ", 10800, 4200, 2400);
}

void Fcarne::Form_Load()
{
    frmcarne &c = Form<frmcarne>();
    Lnome->setText(c.txtaluno->text());
    Lcont4->setText(c.txtmatrícula->text());
    Lcont5->setText(c.txtmatrícula->text());
    Label6->setText(c.txtlocalpgt->text());
    Label22->setText(g.razaosocial.toString());
    for (QLineEdit *t : {TvalorR, TvalorF, tvalordoc}) t->setText(c.txtvalordoc->text());
    parcela(n("01 / 01"), 30);
}

void Fcarne::changeEvent(QEvent *e)
{
    ui::Formulario::changeEvent(e);
    // The page is only a print image: once shown, it goes.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Unload(this);
}

void Fcarne::parcela(const QString &numero, int dias)
{
    const QDate hoje = ui::Relogio::hoje();
    for (QLabel *l : {LparR, LparF, LparA}) l->setText(numero);
    for (QLabel *l : {LvencR, LvencF, LvencA}) l->setText(dataCurta(hoje.addDays(dias)));
    Lmulta->setText(n("Após   ") + dataCurta(hoje.addDays(dias + 5)) + n("   cobrar  multa  de  R$  0,71."));
}

void Fcarne::imprimePlano(int total, const std::function<int(int)> &dias)
{
    for (int i = 1; i <= total; ++i) {
        parcela(n("0") + QString::number(i) + n(" / 0") + QString::number(total), dias(i));
        ui::Printer::padrao().ImprimeJanela(this);
    }
}

void Fcarne::Plano_21() { imprimePlano(1, [](int) { return 30; }); }
void Fcarne::Plano_22() { imprimePlano(2, [](int i) { return 30 * i; }); }
void Fcarne::Plano_30() { imprimePlano(3, [](int i) { return 30 * i; }); }
void Fcarne::Plano_33() { imprimePlano(3, [](int i) { return i == 1 ? 15 : i == 2 ? 45 : 75; }); }

void Fcarne::Plano_pro()
{
    // The day table holds twelve installments: a plan is bounded to them.
    const int total = qBound(0, venda.parcelas, 12);
    for (int i = 1; i <= total; ++i) {
        parcela(QString::number(i) + n(" / ") + QString::number(total), diasparcela[size_t(i - 1)]);
        ui::Printer::padrao().ImprimeJanela(this);
    }
}

double Fcarne::Calculo_Parcela() const { return venda.parcelas > 0 ? venda.financiado / venda.parcelas : 0; }

void Fcarne::Autenticacao_Mecanica()
{
    const QString hoje = ui::Relogio::hoje().toString(n("  dd / MM / yy"));
    Ldata->setText(hoje);
    Lcont1->setText(venda.contrato);
    Ldata1->setText(hoje);
    Lcont2->setText(venda.contrato);
    Lcont->setText(n("Contrato:  ") + venda.loja + n("   ") + venda.contrato + n("  -  Parcela:"));
    Lloja->setText(venda.loja);
    Lcartao->setText(n("Cartão:   ") + venda.cartao);
    Lnome->setText(venda.nome);
    Lcpf->setText(venda.cpf);
    Lend->setText(venda.endereco);
}

void Fcarne::Recibo()
{
    TvalorR->setText(moeda(venda.parcela));
    Lcont4->setText(venda.contrato);
    Lcont5->setText(venda.contrato);
    Lnome1->setText(venda.nome);
}

void Fcarne::Ficha_Caixa()
{
    TvalorF->setText(moeda(venda.parcela));
    Lcont6->setText(venda.contrato);
    Lcont7->setText(venda.contrato);
    Lnome2->setText(venda.nome);
}

Fconf::Fconf()
{
    ui::preparaJanela(this, "Fconf", "CONFIRMAÇÃO DE IMPRESSÃO", 7110, 6090);
    setStyleSheet(n("Fconf { background-color: rgb(192,255,192); } QLabel { color: rgb(0,0,128); }"));
    QLabel *titulo = campo(this, "Label1", "CONFIRMAR IMPRESSÃO", 120, 240, 6840);
    QFont ft = titulo->font();
    ft.setPointSizeF(18);
    ft.setBold(true);
    ft.setItalic(true);
    titulo->setFont(ft);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setFixedHeight(titulo->sizeHint().height());
    int y = 1200;
    auto linha = [&](const char *legenda, int x) { return campo(this, "", legenda, x, y, 1800); };
    linha("Loja:", 240);
    Lloja = campo(this, "Lloja", "", 2040, y, 4500);
    y += 480;
    linha("Nome: ", 240);
    Lnome = campo(this, "Lnome", "", 2040, y, 4500);
    y += 480;
    linha("Cartão:", 240);
    Lcartao = campo(this, "Lcartao", "", 2040, y, 2000);
    linha("CPF:", 4080);
    Lcpf = campo(this, "Lcpf", "", 4800, y, 2000);
    y += 480;
    linha("Data da Compra:", 240);
    Ldia = campo(this, "Ldia", "", 2040, y, 1500);
    linha("1º Vencimento:", 3600);
    Lvenc = campo(this, "Lvenc", "", 5400, y, 1500);
    y += 480;
    linha("Valor da Compra:", 240);
    Tvalor = valor(this, "Tvalor", 2040, y, 1200, 255);
    linha("Plano:", 3360);
    Lplano = campo(this, "Lplano", "", 4080, y, 800);
    linha("Parcelas:", 4920);
    Lpar = campo(this, "Lpar", "", 6120, y, 700);
    y += 480;
    linha("Valor da Entrada:", 240);
    Tentrada = valor(this, "Tentrada", 2040, y, 1200, 255);
    y += 480;
    linha("Valor Financiado:", 240);
    Tfinan = valor(this, "Tfinan", 2040, y, 1200, 255);
    y += 480;
    linha("Contrato:", 240);
    Lcont = campo(this, "Lcont", "", 2040, y, 1800);
    linha("Autorização:", 3960);
    Laut = campo(this, "Laut", "", 5400, y, 1500);
    for (QLineEdit *t : {Tvalor, Tentrada, Tfinan}) t->setStyleSheet(n("background-color: rgb(192,255,192); border: none;"));
    Bconf = ui::botao(this, "Bconf", n("CONFIRMAR"), 600, 5460, 1335, 375);
    Bconf->setStyleSheet(n("background-color: rgb(192,255,255); font-weight: bold;"));
    Banul = ui::botao(this, "Banul", n("ANULAR"), 5160, 5460, 1335, 375);
    Banul->setStyleSheet(n("background-color: rgb(255,192,192); font-weight: bold;"));
    connect(Banul, &QPushButton::clicked, this, [this] { Unload(this); });
    connect(Bconf, &QPushButton::clicked, this, [this] {
        Unload(this);
        // The page loads and unloads itself: nothing is printed here.
        Form<Fcarne>().Show();
        if (IsLoaded<Fcarne>()) Unload<Fcarne>();
    });
}

void Fconf::Form_Load()
{
    Lloja->setText(venda.loja);
    Lnome->setText(venda.nome);
    Lcartao->setText(venda.cartao);
    Lcpf->setText(venda.cpf);
    Ldia->setText(ui::Relogio::hoje().toString(n("dd/MM/yy")));
    Lplano->setText(venda.plano);
    Lpar->setText(QString::number(venda.parcelas));
    Lvenc->setText(venda.vencimento);
    Tvalor->setText(moeda(venda.valor));
    Tentrada->setText(moeda(venda.entrada));
    Tfinan->setText(moeda(venda.financiado));
    Laut->setText(venda.autorizacao);
    Lcont->setText(venda.contrato);
}
