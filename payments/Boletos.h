// What the bank slips, the payment reports and the remittance file compute without a window: due
// dates and slip keys, the refills of the payment-status scratch table, the cash-book count of a
// period and the bytes of the bank remittance file.
#pragma once

#include "platform/dao/Variant.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pagamentos {

// ---- Due dates and slip keys ----

// The first due date of a slip prepared today: the due day of the settings in this month, or in the
// next one when that day has passed. A day the month lacks becomes the month's last day.
QDate primeiroVencimento(const QString &diavencto, const QDate &hoje);
// The due dates from the first one's month to December of its year, each on the first one's day
// (or the month's last day when the month is shorter).
QList<QDate> vencimentosAteDezembro(const QDate &primeiro);
// The registration number, trimmed, followed by the due month (two digits) and the year's last two.
QString chaveBoleto(const QString &matricula, const QDate &vencimento);

// ---- Payment reports ----

// Each empties `atemp_sempgt` and refills it, in one transaction, from the whole people and payment
// tables, and returns the rows written. Students only (registration number beginning with "A"); a
// payment row is of the year when its `Ano` equals `ano`.
// The students without a payment row of the year.
int preencheSemPagamento(int ano);
// One row per payment row of the year, with its monthly amounts.
int preencheComPagamento(int ano);
// Every student: one row per payment row of the year, or one row without amounts when none.
int preenchePorTurma(int ano);
// Cash-book rows dated from `de` to `ate`, both days included.
int contaMovimentos(const QDate &de, const QDate &ate);

// ---- Remittance file ----

struct PessoaRemessa {
    QString matricula;
    dao::Variant nome, curso, serie, turma, turno, resppgt, cpfpgt, endereco, cep;
};

struct CursoRemessa {
    QString nome;
    dao::Variant valor;
};

struct DadosRemessa {
    QList<PessoaRemessa> pessoas;   // the people table in name order
    QList<CursoRemessa> cursos;     // the course table in code order
    QString razaosocial;
    QString identificacaoBanco;     // "0", carteira (3), agency (5), account (7), check digit (1)
};

// The school's data for the file: people, courses, legal name and bank identification.
DadosRemessa leDadosRemessa();
// True when the bank identification has its 17 digits.
bool identificacaoBancoValida(const QString &identificacao);
// The collection remittance file: a header, a title and a message record per student in name order,
// and a trailer; 400 characters a line, CR LF, ISO-8859-1. A student whose course is missing or
// names no course is left out and listed in `pulados` ("registration - name"). Empty when there is
// no student to send.
QByteArray geraRemessa(const DadosRemessa &d, const QDate &hoje, const QDate &vencimento, QStringList *pulados);
// "CB" + today as DDMMYY + ".rem".
QString nomeArquivoRemessa(const QDate &hoje);

} // namespace pagamentos

namespace pagamentos {

// ---- Slip rows ----

// What the slip window shows, as its boxes' texts.
struct Boleto {
    QString matricula, nome, cedente, localpgt;
    QString valordoc, outros, desconto, multas, juros, total;   // amounts as typed ("1.500,00")
    QString instrucao;
};

// The stored slip of a key, as the replace question shows it.
struct BoletoGuardado {
    dao::Currency valordoc;
    QDate vencimento;
};

std::optional<BoletoGuardado> procuraBoleto(const QString &chave);
// Writes the slip due on `vencimento` as the row of its key, in a transaction of its own: the row
// found is edited (whatever month-year it holds), else one is added. The discount, fine, interest
// and amount charged are written when their box is not empty, the other amounts when not blank, and
// the instruction (trimmed) when not empty; on a replaced row `instrucaoVaziaComoEspaco` writes a
// blank instruction as " ". A box that holds no amount raises error 13 and writes nothing.
void gravaBoleto(const Boleto &b, const QDate &vencimento, const QDate &hoje, bool instrucaoVaziaComoEspaco = false);
// The instruction with the other amounts noted once: " R$ " and the amount after it, unless the
// amount is not above zero or the instruction already carries it.
QString instrucaoComOutros(const QString &instrucao, const QString &outros);

} // namespace pagamentos
