#include "payments/Boletos.h"

#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/TextoLimpo.h"
#include "platform/Texto.h"

#include <QHash>
#include <QStringConverter>

namespace pagamentos {

namespace {

dao::Database &banco() { return dao::Database::instance(); }

// The day of a month, or its last day when the month is shorter.
QDate diaNoMes(int ano, int mes, int dia)
{
    const QDate primeiro(ano, mes, 1);
    return QDate(ano, mes, qBound(1, dia, primeiro.daysInMonth()));
}

} // namespace

// ---- Due dates and slip keys ----

QDate primeiroVencimento(const QString &diavencto, const QDate &hoje)
{
    const int dia = diavencto.trimmed().toInt();
    const QDate candidato = diaNoMes(hoje.year(), hoje.month(), dia);
    if (candidato >= hoje) return candidato;
    const QDate proximo = QDate(hoje.year(), hoje.month(), 1).addMonths(1);
    return diaNoMes(proximo.year(), proximo.month(), dia);
}

QList<QDate> vencimentosAteDezembro(const QDate &primeiro)
{
    QList<QDate> r;
    if (!primeiro.isValid()) return r;
    for (int m = primeiro.month(); m <= 12; ++m) r << diaNoMes(primeiro.year(), m, primeiro.day());
    return r;
}

QString chaveBoleto(const QString &matricula, const QDate &vencimento)
{
    return matricula.trimmed() + vencimento.toString(n("MMyy"));
}

// ---- Payment reports ----

namespace {

const char *const meses[12] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

QString colunasMeses(const QString &prefixo)
{
    QStringList c;
    for (auto m : meses) c << prefixo + n("\"vlpg_") + n(m) + n("\"");
    return c.join(n(", "));
}

// The students with their payment rows of the year (amounts copied), and/or the students without
// any (names only), written in one transaction after the table is emptied.
int preenche(int ano, bool comPagamento, bool semPagamento)
{
    dao::Transacao t;
    banco().execute(n("DELETE FROM \"atemp_sempgt\""));
    // The year's payment rows are read once through the year's index, and each one finds its
    // person by the people table's key (CROSS JOIN keeps that order); the students without a row
    // are tested against the year's numbers gathered once.
    const QString aluno = n("substr(p.\"matrícula\", 1, 1) = 'A'");
    if (comPagamento)
        banco().execute(n("INSERT INTO \"atemp_sempgt\" (\"nome\", \"matrícula\", \"turma\", ") + colunasMeses({}) +
                            n(") SELECT p.\"nome\", p.\"matrícula\", p.\"turma\", ") + colunasMeses(n("g.")) +
                            n(" FROM \"pagamentos\" g CROSS JOIN \"pessoal\" p ON p.\"matrícula\" = g.\"matrícula\" "
                              "WHERE ") + aluno + n(" AND g.\"ano\" = ?"),
                        {ano});
    if (semPagamento)
        banco().execute(n("INSERT INTO \"atemp_sempgt\" (\"nome\", \"matrícula\", \"turma\") "
                          "SELECT p.\"nome\", p.\"matrícula\", p.\"turma\" FROM \"pessoal\" p WHERE ") + aluno +
                            n(" AND p.\"matrícula\" NOT IN (SELECT g.\"matrícula\" FROM \"pagamentos\" g "
                              "WHERE g.\"ano\" = ? AND g.\"matrícula\" IS NOT NULL)"),
                        {ano});
    const int escritas = int(banco().count(n("atemp_sempgt")));
    t.commit();
    return escritas;
}

} // namespace

int preencheSemPagamento(int ano) { return preenche(ano, false, true); }
int preencheComPagamento(int ano) { return preenche(ano, true, false); }
int preenchePorTurma(int ano) { return preenche(ano, true, true); }

int contaMovimentos(const QDate &de, const QDate &ate)
{
    return int(banco()
                   .scalar(n("SELECT count(*) FROM \"caixa\" WHERE \"data\" >= ? AND \"data\" < ?"),
                           {dao::Variant(de), dao::Variant(ate.addDays(1))})
                   .toLong());
}

// ---- Remittance file ----

DadosRemessa leDadosRemessa()
{
    DadosRemessa d;
    const dao::QueryResult r = banco().select(
        n("SELECT \"matrícula\", \"nome\", \"curso\", \"série\", \"turma\", \"turno\", \"resppgt\", \"cpfpgt\", "
          "\"endereço\", \"cep\" FROM \"pessoal\" ORDER BY \"nome\""));
    d.pessoas.reserve(qsizetype(r.rows.size()));
    for (const auto &l : r.rows)
        d.pessoas.append({l[0].toString(), l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9]});
    dao::Recordset c = banco().openTable(n("cursos"));
    c.setIndex(n("Primarykey"));
    for (; !c.eof(); c.moveNext()) d.cursos.append({c.value(n("Nome_Curso")).toString(), c.value(n("Valor_Curso"))});
    d.razaosocial = g.razaosocial.toString();
    d.identificacaoBanco = ui::Configuracao::identificacaoBanco().trimmed();
    return d;
}

bool identificacaoBancoValida(const QString &identificacao)
{
    if (identificacao.size() != 17) return false;
    for (QChar c : identificacao)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString nomeArquivoRemessa(const QDate &hoje) { return n("CB") + hoje.toString(n("ddMMyy")) + n(".rem"); }

namespace {

// A text the file can carry: every character of ISO-8859-1 as it is, any other as its plain letter
// (or "?"), one character for each, so that the widths stay exact. A control character (older rows
// may hold a line break or a tab) becomes a blank: inside a record it would end the line early.
QString simples(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (char32_t c : s.toUcs4()) {
        if (ui::ehControle(c)) {
            r += u' ';
            continue;
        }
        if (c < 256) {
            r += QChar(char16_t(c));
            continue;
        }
        const QString base = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        r += (!base.isEmpty() && base[0].unicode() < 256) ? base[0] : QChar(u'?');
    }
    return r;
}

QString texto(const dao::Variant &v) { return simples(v.toString()); }

// Cut or padded with spaces on the right to exactly `largura`.
QString campo(const QString &s, int largura) { return s.left(largura).leftJustified(largura, u' '); }
// The first `largura` characters, trimmed, padded to `largura`.
QString campoAparado(const QString &s, int largura) { return campo(s.left(largura).trimmed(), largura); }
// As above, except that an empty value stays empty.
QString livre(const QString &s, int largura)
{
    const QString t = s.left(largura).trimmed();
    return t.isEmpty() ? t : campo(t, largura);
}
QString numero(qint64 v, int largura) { return QString::number(v).rightJustified(largura, u'0'); }

// a × num / den in currency units (0 < num <= den), halves to even as the currency type rounds. Taken
// a part at a time, a = q·den + r giving q·num + r·num / den, each term no larger than a: the product
// a × num would pass 64 bits for any amount over a num-th of the largest.
dao::Currency parte(const dao::Currency &a, qint64 num, qint64 den)
{
    const qint64 r = a.scaled % den * num;
    qint64 q = a.scaled / den * num + r / den;
    const qint64 resto = r % den;
    if (2 * std::abs(resto) > den || (2 * std::abs(resto) == den && (q % 2) != 0)) q += (a.scaled < 0 ? -1 : 1);
    return {q};
}

QString valor(const dao::Currency &c) { return dinheiro::formataValorCurto(c); }

// The bank's modulo-11 check digit over the carteira's last two digits and the nosso número.
QString digitoNossoNumero(const QString &identificacao, const QString &nossoNumero)
{
    int soma = (identificacao[2].digitValue()) * 2 + (identificacao[3].digitValue()) * 7;
    static const int pesos[11] = {6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    // A blank (a registration number too short to fill its places) weighs nothing.
    for (int i = 0; i < 11; ++i) soma += qMax(0, nossoNumero[i].digitValue()) * pesos[i];
    const int r = soma % 11;
    if (r == 0) return n("0");
    if (r == 1) return n("P");
    return QString::number(11 - r);
}

// The digits of a masked value: the places of its mask not typed ("_", blanks) are no part of it.
QString digitos(const dao::Variant &v)
{
    QString r;
    for (QChar c : v.toString())
        if (c.isDigit() && c.unicode() < 128) r += c;
    return r;
}

QString cpfPagador(const dao::Variant &cpf)
{
    const QString d = digitos(cpf);
    if (d.size() < 5) return n("00000000000---");
    return campo(d, 11) + n("---");
}

QString cepPagador(const dao::Variant &cep)
{
    const QString d = digitos(cep);
    if (d.size() < 5) return n("00000000");
    return campo(d, 8);
}

} // namespace

QByteArray geraRemessa(const DadosRemessa &d, const QDate &hoje, const QDate &vencimento, QStringList *pulados)
{
    const QString codigoData = hoje.toString(n("ddMMyy"));
    const QString mesAno = vencimento.toString(n("MM/yyyy"));
    QHash<QString, dao::Currency> taxas;
    for (const CursoRemessa &c : d.cursos)
        if (!taxas.contains(c.nome)) taxas.insert(c.nome, dinheiro::leValor(valor(c.valor.toCurrency())));

    QString saida;
    int registro = 0;
    auto linha = [&](const QString &conteudo) {
        saida += campo(conteudo, 394) + numero(++registro, 6) + n("\r\n");
    };

    for (const PessoaRemessa &p : d.pessoas) {
        if (!p.matricula.startsWith(u'A')) continue;
        const QString curso = p.curso.isNull() ? QString() : p.curso.toString();
        const auto taxa = taxas.constFind(curso);
        if (p.curso.isNull() || p.curso.isEmpty() || taxa == taxas.constEnd()) {
            if (pulados) *pulados << p.matricula.trimmed() + n(" - ") + p.nome.toString().trimmed();
            continue;
        }
        if (registro == 0)
            linha(n("01REMESSA01COBRANCA       00000000000000000000") + campoAparado(simples(d.razaosocial), 30) +
                  n("237") + campo(n("BRADESCO"), 15) + codigoData + QString(8, u' ') + n("MX") + n("0") + codigoData);

        const QString matricula = simples(p.matricula.trimmed());
        // A registration number shorter than its eleven places is read with blanks in the missing
        // ones, so the nosso número keeps its width and every later field its position.
        const QString onze = matricula.leftJustified(11, u' ');
        const QString nossoNumero = n("0") + onze.mid(3, 2) + onze.right(5) +
                                    QString::number(hoje.year() % 10) + vencimento.toString(n("MM"));
        const QString digito = digitoNossoNumero(d.identificacaoBanco, nossoNumero);
        const dao::Variant pagador = p.resppgt.isNull() || p.resppgt.isEmpty() ? p.nome : p.resppgt;
        // The course goes in as it stands, leading blanks included; only the whole text is trimmed.
        const QString cursoLivre = curso.isEmpty() ? curso : campo(simples(curso), 4);
        const QString livreTexto = (matricula + livre(texto(p.nome), 20) + n("-") + cursoLivre + n("-") +
                                    livre(texto(p.serie), 5) + n("/Trm.") + livre(texto(p.turma), 4) + n("/Trn.") +
                                    livre(texto(p.turno), 4))
                                       .trimmed();
        linha(n("1") + n("00000 000000000000 ") + d.identificacaoBanco + campo(matricula, 24) + n("000000000") +
              nossoNumero + digito + n("00000000002            2  01") + nossoNumero.right(9) + digito +
              vencimento.toString(n("ddMMyy")) + n("00000000000000000000099N") + codigoData + QString(62, u'0') +
              n("98") + cpfPagador(p.cpfpgt) + campoAparado(texto(pagador), 40) + campoAparado(texto(p.endereco), 40) +
              n("**Boleto-000") + cepPagador(p.cep) + campo(livreTexto, 60));

        const dao::Currency f = *taxa;
        auto mensagem = [&](const char *dia, int pct) {
            dao::Currency preco{f.scaled - parte(f, pct, 100).scaled};
            return campo(n(" Valor a pagar com desconto até ") + n(dia) + n("/") + mesAno + n(" R$ ") + valor(preco), 80);
        };
        linha(n("2") + mensagem("05", 20) + mensagem("10", 12) + mensagem("20", 8) + n(" APÓS 25/") + mesAno +
              n(" - Cobrar ") + valor(f) + n(" + multa de R$ ") + valor(parte(f, 2, 100)) + n(" + R$ ") +
              valor(parte(f, 1, 1000)) + n(" ao Dia."));
    }
    if (registro == 0) return {};
    linha(n("9"));
    return saida.toLatin1();
}

} // namespace pagamentos

namespace pagamentos {

namespace {

// The amount a filled box holds; a blank one holds none.
dao::Variant valorDaCaixa(const QString &texto)
{
    if (texto.trimmed().isEmpty()) return dao::Variant::null();
    dao::Currency c;
    if (!dinheiro::valorBR(texto.trimmed(), c)) throw dao::DaoError(dao::errTypeMismatch, QStringLiteral("Tipos incompatíveis"));
    return c;
}

} // namespace

std::optional<BoletoGuardado> procuraBoleto(const QString &chave)
{
    dao::Recordset rs = banco().openQuery(n("boleto"), n("\"matrícula2\" = ?"), {chave});
    if (rs.eof()) return std::nullopt;
    return BoletoGuardado{rs.value(n("valordoc")).toCurrency(), rs.value(n("vencimento")).toDateTime().date()};
}

void gravaBoleto(const Boleto &b, const QDate &vencimento, const QDate &hoje, bool instrucaoVaziaComoEspaco)
{
    const QString chave = chaveBoleto(b.matricula, vencimento);
    // Every amount is read before anything is written.
    const dao::Variant valordoc = valorDaCaixa(b.valordoc);
    const dao::Variant outros = valorDaCaixa(b.outros);
    const dao::Variant desconto = valorDaCaixa(b.desconto), multas = valorDaCaixa(b.multas),
                       juros = valorDaCaixa(b.juros), total = valorDaCaixa(b.total);

    dao::Transacao t;
    dao::Recordset rs = banco().openQuery(n("boleto"), n("\"matrícula2\" = ?"), {chave});
    const bool novo = rs.eof();
    if (novo) rs.addNew();
    else rs.edit();
    rs[n("matrícula")] = b.matricula.trimmed();
    rs[n("matrícula2")] = chave;
    rs[n("mesano")] = vencimento.toString(n("MMyy"));
    rs[n("nome")] = b.nome.trimmed();
    rs[n("cedente")] = b.cedente.trimmed();
    rs[n("localpgt")] = b.localpgt.trimmed();
    rs[n("valordoc")] = valordoc;
    if (!b.outros.trimmed().isEmpty()) rs[n("outros")] = outros;
    if (!b.desconto.isEmpty()) rs[n("valordesconto")] = desconto;
    if (!b.multas.isEmpty()) rs[n("valormultas")] = multas;
    if (!b.juros.isEmpty()) rs[n("valorjuros")] = juros;
    if (!b.total.isEmpty()) rs[n("valorcobrado")] = total;
    rs[n("emissão")] = hoje;
    rs[n("vencimento")] = vencimento;
    if (!b.instrucao.isEmpty()) rs[n("instrução")] = b.instrucao.trimmed();
    else if (!novo && instrucaoVaziaComoEspaco) rs[n("instrução")] = n(" ");
    rs.update();
    t.commit();
}

QString instrucaoComOutros(const QString &instrucao, const QString &outros)
{
    const QString nota = n(" R$ ") + outros.trimmed();
    if (dinheiro::leValor(outros) <= dao::Currency{} || instrucao.contains(nota) ||
        instrucao.contains(n("Acrescentado: R$ ") + outros.trimmed()))
        return instrucao;
    return instrucao + nota;
}

} // namespace pagamentos
