/*
 * Brings an older database file's tables up to the current layout, one public step per change.
 * Each step first checks `banco()` for what is missing: a column, an index, a column's type or
 * width, plain-text passwords, or keys and years left empty. Only when something is missing does
 * it make the change inside `altera`, and some steps then ask for a restart through
 * `pedeReinicio`. The creators make a missing table from its layout. `convertePessoal` is the one
 * step that rebuilds columns; it keeps each row's values by copying them through temporary columns
 * and back.
 */
#include "schema/AlteraTabelas.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "schema/Layouts.h"
#include "schema/Passos.h"
#include "schema/Senhas.h"
#include "platform/Texto.h"

#include <QDateTime>

using namespace schema;
using namespace schema::passos;

namespace {

// The restart message for the steps that give no text of their own, the `boleto` and `caixa`
// steps.
const QString reinicioSimples = n("O seu Sistema Korvandile foi atualizado com sucesso. Precisa ser reiniciado.");

// The common shape of a step: probe, and when the column is missing append the step's columns in
// one transaction, then ask for a restart.
void passoColunas(const QString &tabela, const QString &sonda_, const QList<dao::FieldDef> &colunas,
                  const QString &reinicio, const TextosErro &textos = {})
{
    // Only a probe that reports the column missing goes on; a present column, or a probe failure
    // reported with `textos`, leaves the table untouched and asks for no restart.
    if (sonda(tabela, sonda_, textos) != Sonda::Falta) return;
    altera([&] { adicionaFaltantes(tabela, colunas); });
    pedeReinicio(reinicio);
}

// `tabela91` names the table only in the error-91 text, so it may differ from `tabela`: the
// `empresa` step passes "empres" there.
TextosErro textosDaTabela(const QString &tabela, const QString &tabela91)
{
    TextosErro t;
    t.erro91 = n("Tabela ") + tabela91 + n(". O erro é -> ");
    t.outro = n("Tabela ") + tabela + n(". Não programado. O erro é -> ");
    return t;
}

// A birth date of an older file, as a date: Null and blank stay Null; anything else must read
// as a date, or the conversion stops (and rolls back) rather than lose it.
dao::Variant comoData(const dao::Variant &v, const QString &matricula)
{
    // Null and empty values become Null before any type check.
    if (v.isNull() || v.isEmpty()) return dao::Variant::null();
    if (v.type() == dao::Variant::Type::Date) return v;
    // Text of blanks alone, such as "   ", also counts as no date rather than as an invalid one.
    if (v.isText() && v.toString().trimmed().isEmpty()) return dao::Variant::null();
    const QDateTime d = v.toDateTime();
    // The row's matrícula goes into the error so the user can find the row the conversion stopped
    // at.
    if (!d.isValid())
        throw dao::DaoError(dao::errTypeMismatch, n("Data de nascimento inválida (\"") + v.toString() + n("\") na matrícula ")
                                    + matricula);
    return dao::Variant(d);
}

// Brings `pessoal` to its current layout from either older state, keeping every row's birth date,
// diary number and class-change note: the last four columns become nascimento_ant,
// numero_no_diário (Text 3), mudança_de_turma (Memo) and nascimento (Date/Time).
void convertePessoal()
{
    // Plain copies here; every schema call below works on this one database.
    auto &db = banco();
    const QString T = n("pessoal");
    const QString ant = n("nascimento_ant"), diario = n("numero_no_diário"), mudanca = n("mudança_de_turma"),
                  nasc = n("nascimento");
    const QString diarioProv = diario + n("_provisório"), mudancaProv = mudanca + n("_provisório");

    const bool temDiario = db.fieldExists(T, diario), temMudanca = db.fieldExists(T, mudanca),
               temNasc = db.fieldExists(T, nasc);
    // `nascimento_ant` is never dropped. When it already existed, its stored values are what the
    // second pass writes into `nascimento`.
    if (!db.fieldExists(T, ant)) db.addField(T, {ant, dao::dbDate, 0});
    // The temporary copies are Memo, so any old diary number or note fits while its column is
    // dropped and added again.
    if (temDiario) db.addField(T, {diarioProv, dao::dbMemo, 0});
    if (temMudanca) db.addField(T, {mudancaProv, dao::dbMemo, 0});

    // Edits and saves each row once, in table order; the `recordCount` check keeps an empty table
    // from being walked at all.
    auto percorre = [&](const std::function<void(dao::Recordset &)> &f) {
        dao::Recordset rs = db.openTable(T);
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            while (!rs.eof()) {
                rs.edit();
                f(rs);
                rs.update();
                rs.moveNext();
            }
        }
        rs.close();
    };

    // First pass: each row's values move into `nascimento_ant` and the temporary columns, with the
    // birth date converted by `comoData`.
    percorre([&](dao::Recordset &rs) {
        if (temNasc) rs.setValue(ant, comoData(rs.value(nasc), rs.value(n("matrícula")).toString()));
        if (temDiario) rs.setValue(diarioProv, rs.value(diario));
        if (temMudanca) rs.setValue(mudancaProv, rs.value(mudanca));
    });
    // The originals are dropped and added again in their final order, so the last four columns
    // come out as the layout wants.
    if (temDiario) db.dropField(T, diario);
    if (temMudanca) db.dropField(T, mudanca);
    if (temNasc) db.dropField(T, nasc);
    db.addField(T, {diario, dao::dbText, 3});
    db.addField(T, {mudanca, dao::dbMemo, 0});
    db.addField(T, {nasc, dao::dbDate, 0});
    // Second pass: `nascimento` always takes `nascimento_ant`, so it ends up holding the Date that
    // `comoData` produced, or Null.
    percorre([&](dao::Recordset &rs) {
        rs.setValue(nasc, rs.value(ant));
        if (temDiario) rs.setValue(diario, rs.value(diarioProv));
        if (temMudanca) rs.setValue(mudanca, rs.value(mudancaProv));
    });
    if (temDiario) db.dropField(T, diarioProv);
    if (temMudanca) db.dropField(T, mudancaProv);
}

const QString reinicioPessoal =
    n("O seu Sistema Korvandile foi atualizado para incluir o número do diário para os alunos. Precisa ser reiniciado.");

// Either probe column starts the whole conversion. Because the conversion adds `numero_no_diário`
// every time, once one step has run, the other step's probe finds nothing missing.
void passoPessoal(const QString &sonda_)
{
    if (sonda(n("pessoal"), sonda_, {}) != Sonda::Falta) return;
    altera(convertePessoal);
    pedeReinicio(reinicioPessoal);
}

// Creators of this module stay silent on any failure but a missing table, and one the system made (a
// read or an opening refused), which goes up to the caller.
void criaSeFaltarEmSilencio(const TabelaLayout &layout)
{
    try {
        if (banco().tableExists(layout.nome)) return;
    } catch (const dao::DaoError &e) {
        // A failure that the system refused, such as a read or an opening, goes up to the caller
        // instead.
        if (e.refusedBySystem()) throw;
        return;
    }
    criaTabela(layout);
}

} // namespace

void AtualizaBoletoOutros()
{
    passoColunas(n("boleto"), n("Outros"), colunasBoletoOutros(), reinicioSimples);
}

void AtualizaCursosMaterias()
{
    passoColunas(n("cursos"), n("Matéria16"), colunasCursosMaterias(),
                 n("O seu Sistema Korvandile foi atualizado para cadastrar 3 ou 5 Matérias em cada curso com "
                   "sucesso. Precisa ser reiniciado."));
}

void AtualizaNotasMaterias()
{
    passoColunas(n("notas"), n("Matéria16_nota1"), colunasNotasMaterias(),
                 n("O seu Sistema Korvandile foi atualizado para cadastrar as notas em mais 3 ou 5 Matérias. "
                   "Precisa ser reiniciado."));
}

const QString reinicioHistorico =
    n("O seu Sistema Korvandile foi atualizado para inclusão no histórico de mais 3 ou 5 Matérias. Precisa ser "
      "reiniciado.");

void AtualizaHistoricoMaterias()
{
    passoColunas(n("historico"), n("médiafin16"), colunasHistoricoMaterias(), reinicioHistorico);
}

void AtualizaHistoricoConclusao()
{
    passoColunas(n("historico"), n("data_conclusão"), colunasHistoricoConclusao(), reinicioHistorico);
}

void AtualizaHistoricoOperador()
{
    // Any probe error but a missing column passes in silence.
    if (sonda(n("historico"), n("operador"), {QString(), QString(), QString()}) != Sonda::Falta) return;
    altera([] {
        const QString T = n("historico");
        // The key widens to 80 characters and keeps every row's value; `Primarykey` is made again on it.
        recriaColuna(T, colunasHistoricoOperador().at(0));
        adicionaFaltantes(T, colunasHistoricoOperador().mid(1));
        // The index name is compared without regard to case, so an existing "PRIMARYKEY" is kept
        // and not created twice.
        bool temIndice = false;
        for (const auto &i : banco().indexes(T))
            if (i.name.compare(n("Primarykey"), Qt::CaseInsensitive) == 0) temIndice = true;
        if (!temIndice) banco().createIndex(T, {n("Primarykey"), n("matrícula")});
    });
    pedeReinicio(n("O Sistema Korvandile foi atualizado com sucesso na tabela Histórico. O mesmo precisa ser "
                   "reiniciado."));
}

void CriaTabelaAtempSempgt() { criaSeFaltarEmSilencio(layoutAtempSempgt()); }
void CriaTabelaCaixa() { criaSeFaltarEmSilencio(layoutCaixa()); }

void AtualizaCaixaLancamento()
{
    // Keeps the default texts except the one for error 91, which is emptied.
    TextosErro t;
    t.erro91.clear();
    passoColunas(n("caixa"), n("data_lançamento"), {{n("data_lançamento"), dao::dbDate, 0}}, reinicioSimples, t);
}

void AtualizaSituacaoTexto4()
{
    passoColunas(n("situação"), n("texto4"), {{n("texto4"), dao::dbText, 1}},
                 n("O seu Sistema Korvandile foi atualizado com sucesso. Tabela situação. Precisa ser reiniciado."),
                 textosDaTabela(n("situação"), n("situação")));
}

void AtualizaEmpresaPublico()
{
    passoColunas(n("empresa"), n("publico"), {{n("publico"), dao::dbBoolean, 0}},
                 n("O seu Sistema Korvandile foi atualizado com sucesso. Tabela empresa. Precisa ser reiniciado."),
                 textosDaTabela(n("empresa"), n("empres")));
}

void AtualizaDocumentosObs()
{
    passoColunas(n("documentos"), n("obs"), {{n("obs"), dao::dbText, 200}},
                 n("O seu Sistema Korvandile foi atualizado com sucesso. Tabela documentos. Precisa ser reiniciado."),
                 textosDaTabela(n("documentos"), n("documentos")));
}

// Unlike the silent creators, this one tells the user the error number, and tells when the table
// was created.
void CriaTabelaOpusua()
{
    try {
        if (banco().tableExists(n("opusua"))) return;
    } catch (const dao::DaoError &e) {
        if (e.refusedBySystem()) throw;
        MsgBox(n("Ao criar tabela de usuário gerou o erro ") + QString::number(e.number()));
        return;
    }
    criaTabela(layoutOpusua());
    MsgBox(n("Tabela Criada de Usuário."));
}

void AtualizaOpusuaSenha()
{
    auto &db = banco();
    const QString T = n("opusua"), S = n("senha");
    if (!db.tableExists(T) || !db.fieldExists(T, S)) return;
    // The column is narrow unless it is Memo or Text of at least `tamanhoSenha` characters. If
    // more than one field matches the name, the last one decides.
    bool estreita = false;
    for (const auto &f : db.fields(T))
        if (f.name.compare(S, Qt::CaseInsensitive) == 0)
            estreita = f.type != dao::dbMemo && !(f.type == dao::dbText && f.size >= tamanhoSenha);
    bool claras = false;
    {
        dao::Recordset rs = db.openTable(T);
        if (rs.recordCount() > 0)
            for (rs.moveFirst(); !rs.eof() && !claras; rs.moveNext()) {
                const dao::Variant v = rs.value(S);
                claras = !v.isNull() && !EhHashSenha(v.toString());
            }
        rs.close();
    }
    // Neither reason to change was found, so no transaction is started.
    if (!estreita && !claras) return;
    altera([&] {
        if (estreita) recriaColuna(T, {S, dao::dbText, tamanhoSenha});
        // Null values and values already hashed are kept as they are, so running this again never
        // hashes a hash.
        copiaValores(T, S, S, [](const dao::Variant &v) {
            if (v.isNull() || EhHashSenha(v.toString())) return v;
            return dao::Variant(HashSenha(v.toString()));
        });
    });
}

void AtualizaPessoalNascimento() { passoPessoal(n("nascimento_ant")); }
void AtualizaPessoalDiario() { passoPessoal(n("numero_no_diário")); }

void AtualizaColunasJanelas()
{
    auto &db = banco();
    struct Falta {
        QString tabela;
        QList<dao::FieldDef> colunas;
    };
    const QList<Falta> candidatas{
        {n("pessoal"), colunasPagador()},
        {n("morto"), colunasPagador()},
        {n("notas"), colunasNotasRecuperacao()},
        {n("situação"), {colunaSituacaoNotarec()}},
        {n("financeira"), colunasFinanceiraTaxas()},
        {n("pagamentos"), {colunaPagamentosChave()}},
    };
    struct Indice {
        QString tabela;
        dao::IndexDef indice;
    };
    const QList<Indice> indices{{n("pagamentos"), indicePagamentosChave()}, {n("notas"), indiceNotasMatricula()}};

    auto temIndice = [&](const Indice &i) {
        for (const auto &x : db.indexes(i.tabela))
            if (x.name.compare(i.indice.name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    // A first pass only looks, so no transaction starts when nothing is missing. A table the file
    // lacks is skipped in both passes.
    bool falta = false;
    for (const auto &c : candidatas) {
        if (!db.tableExists(c.tabela)) continue;
        for (const auto &f : c.colunas) falta = falta || !db.fieldExists(c.tabela, f.name);
    }
    for (const auto &i : indices)
        if (db.tableExists(i.tabela) && !temIndice(i)) falta = true;
    if (!falta) return;
    altera([&] {
        for (const auto &c : candidatas)
            if (db.tableExists(c.tabela)) adicionaFaltantes(c.tabela, c.colunas);
        for (const auto &i : indices)
            if (db.tableExists(i.tabela) && !temIndice(i)) db.createIndex(i.tabela, i.indice);
    });
}

void AtualizaFinanceiraTaxas()
{
    auto &db = banco();
    const QString T = n("financeira");
    if (!db.tableExists(T)) return;
    QList<dao::FieldDef> mudar;
    // Only a column present under the same name, ignoring case, but with a different type is
    // rebuilt. Missing columns are left to `AtualizaColunasJanelas`.
    for (const auto &nova : colunasFinanceiraTaxas())
        for (const auto &f : db.fields(T))
            if (f.name.compare(nova.name, Qt::CaseInsensitive) == 0 && f.type != nova.type) mudar << nova;
    if (mudar.isEmpty()) return;
    altera([&] {
        for (const auto &nova : mudar) recriaColuna(T, nova);
    });
}

void AtualizaPagamentosChaves()
{
    // Older rows carry no key and the payment window finds them only by it. Rows of year 0 are
    // left alone: they may hold paid months, and no year gives them a key.
    auto &db = banco();
    const QString T = n("pagamentos"), K = colunaPagamentosChave().name;
    if (!db.tableExists(T) || !db.fieldExists(T, K)) return;
    // The rows that can take a key: key Null, a non-zero year, and a matrícula.
    const QString onde = n("\"") + K + n("\" IS NULL AND \"Ano\" IS NOT NULL AND \"Ano\" <> 0 AND \"Matrícula\" IS NOT NULL");
    // The count keeps a file with no such row from opening a transaction.
    if (db.scalar(n("SELECT COUNT(*) FROM \"") + T + n("\" WHERE ") + onde).toLong() == 0) return;
    altera([&] {
        // The key is the trimmed year followed by the trimmed matrícula. For example, Ano 2023
        // with Matrícula " 0451 " gives "20230451".
        db.execute(n("UPDATE \"") + T + n("\" SET \"") + K
                       + n("\" = TRIM(CAST(\"Ano\" AS TEXT)) || TRIM(\"Matrícula\") WHERE ") + onde);
    });
}

void AtualizaMesesAno()
{
    auto &db = banco();
    const QString ano = colunaMesAno().name;
    QList<int> faltam;   // month numbers whose table lacks the year
    for (int m = 1; m <= 12; ++m) {
        // `tabelasMeses` is indexed from 0, so month 1 reads entry 0.
        const QString &t = tabelasMeses().at(m - 1);
        if (db.tableExists(t) && !db.fieldExists(t, ano)) faltam << m;
    }
    if (faltam.isEmpty()) return;
    // An older file's times were read as this year's for the months begun so far and as last
    // year's for the others; the rows that hold one keep that reading, the others stay Null.
    const QDate hoje = ui::Relogio::hoje();
    altera([&] {
        for (int m : faltam) {
            const QString &t = tabelasMeses().at(m - 1);
            QStringList comHora;
            for (const auto &f : db.fields(t)) {
                const QString nome = f.name.toLower();
                // Fields whose lowercased name ends in "entrada" or "saida" hold the times. A row
                // with any of them filled gets the year; the others stay Null.
                if (nome.endsWith(n("entrada")) || nome.endsWith(n("saida")))
                    comHora << u'"' + f.name + n("\" IS NOT NULL");
            }
            // The year column must exist before the UPDATE writes `anoDoMes(m, hoje)` into it.
            db.addField(t, colunaMesAno());
            if (!comHora.isEmpty())
                db.execute(n("UPDATE \"") + t + n("\" SET \"") + ano + n("\" = ? WHERE ") + comHora.join(n(" OR ")),
                           {anoDoMes(m, hoje)});
        }
    });
}

void AtualizaCamposAlargados()
{
    // A field an older file holds narrower than the layout refuses a value another table gives it.
    auto &db = banco();
    QList<CampoAlargado> estreitos;
    for (const CampoAlargado &a : camposAlargados()) {
        if (!db.tableExists(a.tabela)) continue;
        for (const auto &f : db.fields(a.tabela))
            if (f.name.compare(a.campo, Qt::CaseInsensitive) == 0 && f.type == dao::dbText && f.size < a.agora)
                estreitos << a;
    }
    if (estreitos.isEmpty()) return;
    altera([&] {
        for (const CampoAlargado &a : estreitos) db.widenField(a.tabela, {a.campo, dao::dbText, a.agora});
    });
}
