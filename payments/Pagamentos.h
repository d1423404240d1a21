// What the payment desk computes without a window: the financial settings as the payment window
// loads them, the month grid of one student and year, the charges of the marked month, the
// surcharge and discount of the two small dialogs, and the write of a received payment.
#pragma once

#include "platform/dao/Variant.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QComboBox;

namespace pagamentos {

using dao::Variant;

// The month suffixes that name the fields of a payment row and the month controls of the window.
extern const char *const sufixos[12];

// ---- Financial settings ----

// The fifteen settings variables. An Empty value (before the first load) reads as zero and an
// empty flag as not "SIM"; interest by rate is charged only with a period "D", "M" or "A".
struct ConfigFinanceira {
    Variant valormulta, taxamulta, valorjuros, taxajuros, valordesconto, taxadesconto;
    Variant periodojuros, diavencto, localpagamento;
    // Which of them apply, read once from the row's "SIM"/"NAO" options (the program-wide copies keep the texts).
    bool usavalormulta = false, usataxamulta = false, usavalorjuros = false, usataxajuros = false,
         usavalordesconto = false, usataxadesconto = false;
};

// The settings from the first row of `financeira` (the defaults when it has none). A value whose
// option is off keeps what `anterior` held.
ConfigFinanceira leConfigFinanceira(const ConfigFinanceira &anterior);
// The same settings as the slip command of the main window loads them: interest by rate only when
// its option is set, whatever rate the row stores.
ConfigFinanceira leConfigBoletos(const ConfigFinanceira &anterior);
// The program-wide copies the payment window and the slip window read.
ConfigFinanceira configGlobal();
void guardaConfigGlobal(const ConfigFinanceira &c);

// Puts the students, in name order, into a pick-list box: the name padded to 51 characters (one
// blank after a longer one) followed by the registration number.
void listaAlunos(QComboBox *caixa);

// The caption of the payment window for this year, day and settings.
QString tituloPagamentos(const QDate &hoje, const ConfigFinanceira &c);
// The caption of the slip window opened from the main window: the program's title, then the rest
// as the payment window's.
QString tituloBoletos(const QString &titulosistema, const QDate &hoje, const ConfigFinanceira &c);

// ---- Charges ----

struct EntradaEncargos {
    int mes = 0;              // the month the arrow marks, 1 to 12; 0 when none
    int ano = 0;              // the year shown
    QString mensalidade;      // the fee box's text
    ConfigFinanceira config;
    QDate hoje;               // the day they are worked out for: today, or the day the money came in
    QDate admissao;           // the student's admission date; none: admitted before every month
};

struct Encargos {
    QString vencimento, dias, valordia, juros, multas, desconto, dividas, total, instrucao;
    bool receber = false;     // "&Receber" enabled
};

// The month's charges as of `e.hoje`. Interest by rate is charged only with its period; in the
// admission month the fee is not late before the admission date.
Encargos calculaEncargos(const EntradaEncargos &e);
// The same month's charges worked out again for another day (the day the money was received),
// keeping what the operator set by hand on the charges worked out before (`calculado`): the other
// amounts ("&Outros", which are never worked out) and a discount other than the one worked out.
Encargos recalculaNoDia(const EntradaEncargos &e, const Encargos &calculado, const QString &dividas,
                        const QString &desconto);
// Other amounts + fee + interest + fine - discount, each as shown: the amount to collect.
dao::Currency totalCobrado(const QString &dividas, const QString &mensalidade, const QString &juros,
                           const QString &multas, const QString &desconto);

// ---- Month grid ----

struct LinhaPagamento {
    Variant ano;
    QString matricula;
    std::array<Variant, 12> valor, data, local;
};

struct MesGrade {
    QString valor = QStringLiteral(" "), data = QStringLiteral(" "), local = QStringLiteral(" ");
    bool localVisivel = false;
    bool pago = false;
};

struct GradeMeses {
    std::array<MesGrade, 12> meses;
    int seta = 0;             // the month whose arrow shows, 1 to 12; 0 when none
    QString mensagem;
};

// The year the grid shows: never earlier than the admission year.
int anoMostrado(int ano, const QDate &admissao);
// The row of this payment key (year text followed by the registration number), if any.
std::optional<LinhaPagamento> leLinhaPagamento(const QString &chave);
GradeMeses calculaMeses(const std::optional<LinhaPagamento> &linha, const QString &matricula, int ano,
                        const QDate &admissao);
// In the admission year: the months before the admission month blanked, an unpaid December
// blanked, and the paid months counted again.
void recontaAdmissao(GradeMeses &g, int ano, const QDate &admissao);
// " Não houve pagamento neste ano.", " 1 Pagamento neste ano.", " 3 Pagamentos neste ano."
QString mensagemPagos(int pagos);

// ---- Surcharge and discount dialogs ----

struct EntradaAjuste {
    QString valor, percentual;                                   // the dialog's two boxes
    QString mensalidade, juros, multas, desconto, dividas, total; // the payment window's boxes
};

struct AjusteCobranca {
    bool aplicado = false;    // false: the dialog stays open
    QString mensagem;         // the refusal shown; "" for a silent stop
    QString foco;             // objectName of the dialog box to focus; "" leaves the focus
    QString valor;            // the new other amounts ("&Outros") or discount ("&Desc.")
    QString total;
};

AjusteCobranca aplicaAcrescimo(const EntradaAjuste &e);
AjusteCobranca aplicaDesconto(const EntradaAjuste &e);

// ---- Receiving ----

struct Recebimento {
    QString matricula, ano, nome, curso, turma;
    int mes = 0;                          // 1 to 12
    QString local;
    QDate datapagamento;
    QString mensalidade, desconto, multas, dividas, total, dias, vencimento;
    QDateTime agora;                      // when it is recorded
};

// Checks every value first; "" when the write can go ahead, else what is wrong.
QString confereRecebimento(const Recebimento &r);
// The month into the payment row (added when the year has none) and one credit row into the cash
// book, in one transaction: any failure leaves both tables as they were and is raised.
void gravaRecebimento(const Recebimento &r);
// Whether month `mes` (1 to 12) stands paid in the payment row `chave` (year and registration
// number) as the database holds it now; nothing when it cannot be read.
std::optional<bool> mesEstaPago(const QString &chave, int mes);

} // namespace pagamentos
