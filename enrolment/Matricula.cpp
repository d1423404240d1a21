#include "enrolment/Matricula.h"

#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"
#include "platform/ui/MsgBox.h"
#include "schema/Layouts.h"
#include "platform/Texto.h"

#include <QStringList>
#include <vector>

namespace matricula {

namespace {

// Every table whose rows are kept under a registration number; a number any of them still holds
// is not given to a new person (their grades, payments or slips would become the new person's).
const QStringList &tabelasComMatricula()
{
    static const QStringList t = [] {
        QStringList l{n("pessoal"), n("morto"), n("notas"), n("pagamentos"), n("boleto"), n("caixa")};
        l << schema::tabelasMeses();
        l << n("historico") << n("declara_e_diploma");
        return l;
    }();
    return t;
}

// Calls `f` with each key of `tabela` that begins with `prefixo` (as an index seek compares:
// without regard to case), in key order, until it returns false. The range is read through the
// table's index on the number.
template <class F>
void percorreFaixa(const QString &tabela, const QString &prefixo, F f)
{
    auto &db = dao::Database::instance();
    if (!db.tableExists(tabela)) return;
    dao::Cursor c(db,
                  n("SELECT \"matrícula\" FROM \"") + tabela + n("\" WHERE \"matrícula\" >= ? ORDER BY \"matrícula\""),
                  {prefixo});
    while (c.next()) {
        const QString chave = c.row()[0].toString();
        if (!chave.startsWith(prefixo, Qt::CaseInsensitive)) return;
        if (!f(chave)) return;
    }
}

// The sequence number of a key that begins with `prefixo` and five digits; 0 otherwise.
int sequencia(const QString &chave, qsizetype inicio)
{
    if (chave.size() < inicio + 5) return 0;
    int v = 0;
    for (qsizetype i = inicio; i < inicio + 5; ++i) {
        const QChar c = chave[i];
        if (c < u'0' || c > u'9') return 0;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

QString CincoDigitos(int v) { return QString::number(v).rightJustified(5, u'0'); }

int ProximaLivre(const QString &letraAno)
{
    const QString prefixo = letraAno.trimmed() + u'-';
    std::vector<bool> ocupado(ultimoNumero + 1, false);
    for (const QString &t : tabelasComMatricula())
        percorreFaixa(t, prefixo, [&](const QString &chave) {
            if (int s = sequencia(chave, prefixo.size())) ocupado[s] = true;
            return true;
        });
    for (int s = 1; s <= ultimoNumero; ++s)
        if (!ocupado[s]) return s;
    return 0;
}

Uso UsoDe(const QString &numero)
{
    const QString chave = numero.trimmed();
    bool achou = false;
    auto procura = [&](const QString &tabela) {
        achou = false;
        percorreFaixa(tabela, chave, [&](const QString &k) {
            // Transcripts and diplomas keep the number at the start of a longer key.
            const bool prefixoBasta = tabela == n("historico") || tabela == n("declara_e_diploma");
            if (prefixoBasta || k.trimmed().compare(chave, Qt::CaseInsensitive) == 0) achou = true;
            return !achou;
        });
        return achou;
    };
    if (procura(n("morto"))) return Uso::Morto;
    for (const QString &t : tabelasComMatricula())
        if (t != n("morto") && procura(t)) return Uso::Outra;
    return Uso::Livre;
}

QString CompletaNumero(const QString &texto)
{
    const qsizetype k = texto.trimmed().size();
    if (k >= 1 && k <= 4) return QString(5 - k, u'0') + texto;
    return texto;
}

QString NormalizaAno(const QString &texto, bool aluno)
{
    QString t = texto;
    const qsizetype k = t.trimmed().size();
    if (k >= 1 && k <= 4) {
        const QString resto = t.trimmed().mid(1);
        t = QString(4 - resto.size(), u'0') + resto;
    }
    if (t.isEmpty()) return t;
    if (t[0] >= u'0' && t[0] <= u'9') t = QChar(aluno ? u'A' : u'F') + t;
    return t;
}

QString AnoClicado(const QString &texto, QChar letra)
{
    const qsizetype l = texto.size();
    const qsizetype k = (l >= 2 && l <= 5) ? l - 1 : 0;
    return letra + texto.right(k);
}

std::optional<Recusa> ChecaAnoNumero(bool aluno, bool funcionario, const QString &ano, const QString &numero, int anoAtual)
{
    if (!aluno && !funcionario) return Recusa{n("Informe Aluno ou Funcionário"), 0, {}};
    if (!ano.startsWith(u'F') && !ano.startsWith(u'A'))
        return Recusa{n("Letra inicial da matrícula deve ser (F) para funcionário ou (A) para aluno."), vbCritical,
                      n("txtanomatrícula")};
    // Pasted text can leave anything among the last four: only digits make a year.
    const QString quatro = ano.right(4);
    bool ok = quatro.size() == 4;
    for (QChar c : quatro) ok = ok && c >= u'0' && c <= u'9';
    const int a = ok ? quatro.toInt() : -1;
    if (!ok || a < anoAtual - 60 || a > anoAtual)
        return Recusa{n("Ano de matrícula inválido"), vbCritical, n("txtanomatrícula")};
    // The number box read as a number: its leading digits, none counting as 0.
    int v = 0;
    for (QChar c : numero.trimmed()) {
        if (c < u'0' || c > u'9') break;
        v = v * 10 + (c.unicode() - u'0');
        if (v > ultimoNumero) break;
    }
    if (v == 0) return Recusa{n("Matrícula ou cadastro Inválido"), 0, n("mskmatrícula")};
    if (ano.mid(1, 4).toInt() < anoAtual - 60) return Recusa{n("Ano de matrícula inválido"), 0, n("txtanomatrícula")};
    return std::nullopt;
}

} // namespace matricula
