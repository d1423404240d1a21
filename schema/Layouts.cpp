/*
 * Describes every table of the school's database as field and index lists, built from two small
 * field makers and a helper that appends numbered runs of fields. Public functions give the
 * layouts the creators use and the column lists the upgrade steps append. layoutsAtuais assembles
 * the full set at the latest layout once, from private builders and those same lists. It then
 * raises each text field named in camposAlargados to its current width. Most layouts live in
 * function-local statics that are built on first call and returned by reference. layoutAtual finds
 * one table of that set by name, ignoring case.
 */
#include "schema/Layouts.h"

#include "platform/dao/DaoError.h"
#include "platform/Texto.h"

namespace schema {

using dao::FieldDef;
using dao::IndexDef;

namespace {

// A text field with the given width.
FieldDef txt(const QString &n, int tamanho) { return {n, dao::dbText, tamanho}; }
// A field of a non-text type, whose size is always 0.
FieldDef tipo(const QString &n, int t) { return {n, t, 0}; }

// Appends one field for each k from `de` to `ate` inclusive, named prefix, then k, then suffix.
// Only text fields keep `tamanho`, and every other type gets size 0. For example, prefix "carga"
// with 16 to 20 and dbInteger appends five fields numbered 16 to 20, all of size 0. When `de` is
// greater than `ate`, nothing is appended.
void numeradas(QList<FieldDef> &campos, const char *prefixo, int de, int ate, int t, int tamanho = 0,
               const char *sufixo = "")
{
    for (int k = de; k <= ate; ++k)
        campos << FieldDef{n(prefixo) + QString::number(k) + n(sufixo), t, t == dao::dbText ? tamanho : 0};
}

// The transcript's 63 fields, shared by `historico` and `declara_e_diploma`.
QList<FieldDef> camposHistorico()
{
    // Thirteen fixed fields. Then come 4 certifica, obs, emissão, 13 matéria, matéria15, 15
    // médiafin and 15 carga: 13+4+2+13+1+15+15 = 63.
    QList<FieldDef> c{
        txt(n("Matrícula"), 15), txt(n("Matrícula2"), 15), txt(n("Nome"), 50), txt(n("cidade_nasc"), 40),
        txt(n("estado_nasc"), 2), tipo(n("nascimento"), dao::dbDate), txt(n("Nome_mãe"), 50),
        txt(n("Nome_pai"), 50), txt(n("ano"), 4), txt(n("série"), 10), txt(n("firma"), 50),
        txt(n("cidade"), 40), txt(n("estado"), 2),
    };
    numeradas(c, "certifica", 1, 4, dao::dbText, 100);
    c << txt(n("obs"), 100) << tipo(n("emissão"), dao::dbDate);
    // Subjects 1 to 13 only, then 15. Matéria14 is left out here and appended by
    // colunasHistoricoMaterias in the current transcript.
    numeradas(c, "matéria", 1, 13, dao::dbText, 40);
    c << txt(n("matéria15"), 40);
    numeradas(c, "médiafin", 1, 15, dao::dbText, 5);
    numeradas(c, "carga", 1, 15, dao::dbText, 5);
    return c;
}

QList<IndexDef> indicesHistorico()
{
    return {{n("Primarykey"), n("Matrícula")}, {n("secundarykey"), n("matrícula2")}};
}

TabelaLayout montaPessoal()
{
    QList<FieldDef> c{
        txt(n("matrícula"), 11), txt(n("nome"), 50), txt(n("turma"), 50), txt(n("curso"), 50),
        txt(n("série"), 50), txt(n("turno"), 50), txt(n("cargo"), 50), tipo(n("ativo"), dao::dbBoolean),
        txt(n("sexo"), 1), tipo(n("data_adm"), dao::dbDate), txt(n("estado_nasc"), 2),
        txt(n("cidade_nasc"), 40), txt(n("endereço"), 50), txt(n("bairro"), 50), txt(n("cidade_end"), 40),
        txt(n("sangue"), 15), txt(n("cep"), 10), txt(n("tel1"), 14), txt(n("tel2"), 14),
        txt(n("nome_pai"), 50), txt(n("estado_pai"), 2), txt(n("nome_mãe"), 50), txt(n("estado_mãe"), 2),
        txt(n("observação"), 200),
    };
    // The payer columns sit between observação and the four fields below.
    c << colunasPagador();
    // The people-table conversion leaves these four last, in this order.
    c << tipo(n("nascimento_ant"), dao::dbDate) << txt(n("numero_no_diário"), 3)
      << tipo(n("mudança_de_turma"), dao::dbMemo) << tipo(n("nascimento"), dao::dbDate);
    return {n("pessoal"), c, {{n("Primarykey"), n("matrícula")}, {n("indnome"), n("nome")}}};
}

TabelaLayout montaDocumentos()
{
    // Widths: the longest text each box lets through plus the blank the save appends.
    QList<FieldDef> c{
        txt(n("matrícula"), 11), txt(n("identidade"), 15), txt(n("cpf"), 14), txt(n("ctps"), 21),
        txt(n("pis"), 20), txt(n("escolaridade"), 20), txt(n("curso"), 31), txt(n("título"), 21),
        txt(n("zona"), 21), txt(n("seção"), 21), txt(n("hor_disponível"), 26), txt(n("disciplina1"), 31),
        txt(n("disciplina2"), 31), txt(n("disciplina3"), 31),
    };
    // obs comes after the fourteen boxed fields, at 200 wide.
    c << txt(n("obs"), 200);
    return {n("documentos"), c, {{n("Primarykey"), n("matrícula")}}};
}

TabelaLayout montaCursos()
{
    QList<FieldDef> c{txt(n("Cód_Curso"), 3), txt(n("Nome_Curso"), 50), tipo(n("Valor_Curso"), dao::dbCurrency)};
    // For subjects 1 to 15: names as text 40, then hours as integers, then optional flags as
    // booleans. Each run is a full block of 15.
    numeradas(c, "matéria", 1, 15, dao::dbText, 40);
    numeradas(c, "carga", 1, 15, dao::dbInteger);
    numeradas(c, "opt", 1, 15, dao::dbBoolean);
    // Subjects 16 to 20 follow, in the same three blocks, from the list the upgrade step appends.
    c << colunasCursosMaterias();
    return {n("cursos"), c, {{n("Primarykey"), n("Cód_Curso")}, {n("Secundarykey"), n("Nome_Curso")}}};
}

TabelaLayout montaTurmas()
{
    return {n("turmas"),
            {txt(n("Turma"), 50), txt(n("curso"), 50), txt(n("turno"), 10), txt(n("série"), 10),
             tipo(n("máximodealuno"), dao::dbInteger), tipo(n("totaldealuno"), dao::dbInteger)},
            {{n("Primarykey"), n("Turma")}, {n("Secundarykey"), n("curso")}}};
}

TabelaLayout montaSituacao()
{
    return {n("situação"),
            {txt(n("nota1"), 5), txt(n("nota2"), 5), txt(n("nota3"), 5), txt(n("texto1"), 11),
             txt(n("texto2"), 11), txt(n("texto3"), 11), txt(n("texto4"), 1), colunaSituacaoNotarec()},
            {}};
}

TabelaLayout montaNotas()
{
    QList<FieldDef> c{txt(n("matrícula"), 11), txt(n("ano"), 4)};
    // For each subject 1 to 15, four grade fields numbered 1 to 4, text 5 wide: 60 fields in
    // subject order. The per-subject prefix is passed to numeradas as UTF-8 bytes, which live only
    // for that call.
    for (int k = 1; k <= 15; ++k)
        numeradas(c, (n("matéria") + QString::number(k) + n("_nota")).toUtf8().constData(), 1, 4, dao::dbText, 5);
    // Recovery grades rec1 to rec15, then subjects 16 to 20, appended as the same lists the
    // upgrade steps add.
    c << colunasNotasRecuperacao() << colunasNotasMaterias();
    // The only index is the one on matrícula. There is no primary key, since a student has one row
    // per year.
    return {n("notas"), c, {indiceNotasMatricula()}};
}

TabelaLayout montaFinanceira()
{
    QList<FieldDef> c{
        tipo(n("optmulta"), dao::dbBoolean), tipo(n("vl_multa"), dao::dbCurrency),
        tipo(n("opttxmulta"), dao::dbBoolean), tipo(n("tx_multa"), dao::dbInteger),
        tipo(n("optjuros"), dao::dbBoolean), tipo(n("vl_juros"), dao::dbCurrency),
        tipo(n("opttxjuros"), dao::dbBoolean), tipo(n("tx_juros"), dao::dbInteger), txt(n("tipojuros"), 1),
        tipo(n("optdesconto"), dao::dbBoolean), tipo(n("vl_desconto"), dao::dbCurrency),
        tipo(n("opttxdesconto"), dao::dbBoolean), tipo(n("tx_desconto"), dao::dbInteger),
        txt(n("vencimento"), 2), txt(n("local_pgt"), 40),
    };
    c << colunasFinanceiraTaxas();
    return {n("financeira"), c, {}};
}

// Month suffixes in calendar order. pagamentos and Atemp_sempgt build one column per month from
// them.
const char *sufixosMes[12] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

TabelaLayout montaPagamentos()
{
    QList<FieldDef> c{txt(n("Matrícula"), 11), tipo(n("Ano"), dao::dbLong)};
    // Twelve paid amounts, then twelve payment dates, then twelve places, each group from jan to
    // dez.
    for (auto s : sufixosMes) c << tipo(n("vlpg_") + n(s), dao::dbCurrency);
    for (auto s : sufixosMes) c << tipo(n("dtpg_") + n(s), dao::dbDate);
    for (auto s : sufixosMes) c << txt(n("local") + n(s), 10);
    // The year-and-student key column and its IndGeral index come from the same functions the
    // upgrade step uses.
    c << colunaPagamentosChave();
    return {n("pagamentos"), c,
            {{n("Primarykey"), n("Matrícula")}, {n("Secundarykey"), n("Ano")}, indicePagamentosChave()}};
}

// One month table: three fixed fields, then an entrada and saida date pair for days 1 to 31 (62
// fields), then ano. That makes 66 fields. It is built once for each of the twelve names in
// tabelasMeses.
TabelaLayout montaMes(const QString &tabela)
{
    QList<FieldDef> c{txt(n("matrícula"), 11), txt(n("nome"), 50), tipo(n("data_adm"), dao::dbDate)};
    for (int d = 1; d <= 31; ++d)
        c << tipo(QString::number(d) + n("entrada"), dao::dbDate) << tipo(QString::number(d) + n("saida"), dao::dbDate);
    c << colunaMesAno();
    return {tabela, c, {{n("Primarykey"), n("matrícula")}}};
}

TabelaLayout montaEmpresa()
{
    QList<FieldDef> c{
        txt(n("firma"), 100), txt(n("razão_social"), 100), txt(n("fantasia"), 100), txt(n("cnpj"), 18),
        txt(n("insc_estadual"), 10), txt(n("endereco"), 40), txt(n("bairro"), 40), txt(n("cidade"), 40),
        txt(n("estado"), 2), txt(n("cep"), 10), txt(n("tel1"), 14), txt(n("tel2"), 14), txt(n("logomarca"), 255),
    };
    // diretor1 to diretor4, then secretário1 to secretário4, all text 50.
    numeradas(c, "diretor", 1, 4, dao::dbText, 50);
    numeradas(c, "secretário", 1, 4, dao::dbText, 50);
    c << tipo(n("publico"), dao::dbBoolean);
    return {n("empresa"), c, {{n("Primarykey"), n("cnpj")}}};
}

TabelaLayout montaHistoricoAtual()
{
    // Starts from the creation fields and indexes of the transcript.
    TabelaLayout t{n("historico"), camposHistorico(), indicesHistorico()};
    // Index 0 is Matrícula only because it is the first field camposHistorico lists.
    t.campos[0].size = 80;   // the key widened to 80 by the operator-columns step
    t.campos << colunasHistoricoMaterias() << colunasHistoricoConclusao();
    // Of the operator-step columns, only operador and ocorrência are appended. Its matrícula is
    // the existing key, so only its width changes, on the line above.
    t.campos << txt(n("operador"), 50) << txt(n("ocorrência"), 100);
    return t;
}

TabelaLayout montaBoletoAtual()
{
    // A copy of the creation layout plus outros and Justifica_outros; the static creation layout
    // keeps its 19 fields.
    TabelaLayout t = layoutBoletoCriacao();
    t.campos << colunasBoletoOutros();
    return t;
}

} // namespace

// Linear search in field order, and the first case-insensitive match wins. The pointer refers into
// `campos` and stays valid only while that list is unchanged.
const FieldDef *TabelaLayout::campo(const QString &nomeCampo) const
{
    for (const auto &f : campos)
        if (f.name.compare(nomeCampo, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const TabelaLayout &layoutMorto()
{
    // Built once on first use. It has 29 fixed fields (Foto binary, Ativo boolean) and then the
    // three payer columns: 32 in all.
    static const TabelaLayout t = [] {
        QList<FieldDef> c{
            tipo(n("Código"), dao::dbLong), txt(n("Matrícula"), 11), txt(n("Nome"), 50),
            tipo(n("Nascimento"), dao::dbDate), txt(n("Bairro"), 50), txt(n("Endereço"), 50),
            txt(n("Cidade_nasc"), 40), txt(n("estado_nasc"), 2), FieldDef{n("Foto"), dao::dbBinary, 0},
            txt(n("Cidade_end"), 40), txt(n("Estado_end"), 2), txt(n("Cep"), 10), txt(n("Tel1"), 14),
            txt(n("Tel2"), 14), txt(n("Nome_mãe"), 50), txt(n("Nome_pai"), 50), txt(n("Estado_mãe"), 2),
            txt(n("Estado_pai"), 2), txt(n("turma"), 50), txt(n("série"), 50), txt(n("curso"), 50),
            txt(n("turno"), 50), txt(n("cargo"), 50), tipo(n("data_adm"), dao::dbDate), txt(n("sangue"), 15),
            txt(n("observação"), 200), txt(n("Sexo"), 1), tipo(n("Ativo"), dao::dbBoolean),
            txt(n("Diavencimento"), 2),
        };
        c << colunasPagador();
        return TabelaLayout{n("morto"), c, {{n("Primarykey"), n("Matrícula")}, {n("Secundarykey"), n("nome")}}};
    }();
    return t;
}

const TabelaLayout &layoutHistoricoCriacao()
{
    // A separate static from layoutDeclaraDiploma, so the two tables share field lists but not
    // storage.
    static const TabelaLayout t{n("historico"), camposHistorico(), indicesHistorico()};
    return t;
}

const TabelaLayout &layoutDeclaraDiploma()
{
    static const TabelaLayout t{n("declara_e_diploma"), camposHistorico(), indicesHistorico()};
    return t;
}

const TabelaLayout &layoutBoletoCriacao()
{
    // 19 fields with three indexes: Matrícula, nome and matrícula2.
    static const TabelaLayout t{
        n("boleto"),
        {txt(n("Matrícula"), 11), txt(n("Matrícula2"), 15), txt(n("mesano"), 6), txt(n("Nome"), 50),
         txt(n("cedente"), 50), txt(n("localpgt"), 50), tipo(n("valordoc"), dao::dbCurrency),
         tipo(n("valordesconto"), dao::dbCurrency), tipo(n("valormultas"), dao::dbCurrency),
         tipo(n("valorjuros"), dao::dbCurrency), tipo(n("valorcobrado"), dao::dbCurrency), txt(n("Via"), 200),
         txt(n("instrução"), 100), txt(n("instrução2"), 100), txt(n("instrução3"), 100), txt(n("obs"), 200),
         tipo(n("emissão"), dao::dbDate), tipo(n("vencimento"), dao::dbDate), tipo(n("datapgt"), dao::dbDate)},
        {{n("Primarykey"), n("Matrícula")}, {n("secundarykey"), n("nome")}, {n("matricula2"), n("matrícula2")}}};
    return t;
}

const TabelaLayout &layoutAtempSempgt()
{
    static const TabelaLayout t = [] {
        // Four fields, twelve monthly amounts, then bolsa and vlr_bolsa. The only index is on
        // nome.
        QList<FieldDef> c{tipo(n("Código"), dao::dbLong), txt(n("nome"), 50), txt(n("matrícula"), 11),
                          txt(n("turma"), 50)};
        for (auto s : sufixosMes) c << tipo(n("vlpg_") + n(s), dao::dbCurrency);
        c << tipo(n("bolsa"), dao::dbBoolean) << txt(n("vlr_bolsa"), 8);
        return TabelaLayout{n("Atemp_sempgt"), c, {{n("Primarykey"), n("nome")}}};
    }();
    return t;
}

const TabelaLayout &layoutCaixa()
{
    static const TabelaLayout t{
        n("caixa"),
        {tipo(n("Código_Numérico"), dao::dbLong), txt(n("Código_alfanúmerico"), 2), txt(n("dsc_código"), 50),
         txt(n("usuário"), 50), txt(n("nome"), 50), txt(n("matrícula"), 11), txt(n("turma"), 50),
         txt(n("curso"), 50), txt(n("documento"), 30), tipo(n("data"), dao::dbDate), txt(n("hora"), 50),
         tipo(n("data_vencimento"), dao::dbDate), tipo(n("data_lançamento"), dao::dbDate),
         tipo(n("dias_de_atraso"), dao::dbLong), tipo(n("valor_entrada"), dao::dbCurrency),
         tipo(n("valor_saída"), dao::dbCurrency), tipo(n("valor_desconto"), dao::dbCurrency),
         tipo(n("valor_outros"), dao::dbCurrency), tipo(n("valor_multa"), dao::dbCurrency),
         tipo(n("mensalidade"), dao::dbCurrency), tipo(n("sim_ou_não"), dao::dbBoolean),
         tipo(n("vencimento"), dao::dbDate), txt(n("local"), 15), txt(n("obs"), 50), txt(n("Ano_Matrícula"), 15),
         txt(n("histórico"), 50)},
        {{n("Primarykey"), n("data")}, {n("IndNome"), n("nome")}, {n("Indmatrícula"), n("matrícula")}}};
    return t;
}

const TabelaLayout &layoutOpusua()
{
    static const TabelaLayout t = [] {
        // senha is tamanhoSenha wide so that a hash string fits.
        QList<FieldDef> c{txt(n("cod_operador"), 4), txt(n("senha"), tamanhoSenha), txt(n("login_operador"), 50),
                          txt(n("operador"), 50), txt(n("cargo"), 50), tipo(n("data_cadastro"), dao::dbDate),
                          FieldDef{n("img"), dao::dbBinary, 0}, txt(n("foto"), 100)};
        // Eight boolean permission flags.
        for (auto f : {"venda", "cad_prod", "cad_cli", "relatorio1", "relatorio2", "relatorio3", "exclui", "contas"})
            c << tipo(n(f), dao::dbBoolean);
        // 4 rights × 5 groups = 20 booleans, grouped by right: inclui_A to inclui_E, then the
        // altera_ run, and so on.
        for (auto direito : {"inclui_", "altera_", "exclui_", "visualiza_"})
            for (auto grupo : {"A", "B", "C", "D", "E"}) c << tipo(n(direito) + n(grupo), dao::dbBoolean);
        // outros1 to outros30, booleans. With the 8 fixed fields the table has 66.
        numeradas(c, "outros", 1, 30, dao::dbBoolean);
        return TabelaLayout{n("opusua"), c,
                            {{n("Primarykey"), n("cod_operador")}, {n("IndLogin"), n("login_operador")},
                             {n("Indcargo"), n("cargo")}}};
    }();
    return t;
}

QList<FieldDef> colunasBoletoOutros()
{
    return {tipo(n("outros"), dao::dbCurrency), txt(n("Justifica_outros"), 50)};
}

QList<FieldDef> colunasCursosMaterias()
{
    QList<FieldDef> c;
    // Subjects 16 to 20 in three blocks: names as text 40, hours as integers, flags as booleans.
    // That is 15 fields, matching the run in montaCursos.
    numeradas(c, "Matéria", 16, 20, dao::dbText, 40);
    numeradas(c, "carga", 16, 20, dao::dbInteger);
    numeradas(c, "opt", 16, 20, dao::dbBoolean);
    return c;
}

QList<FieldDef> colunasNotasMaterias()
{
    QList<FieldDef> c;
    // Four grades for each subject 16 to 20 (20 fields), then Rec16 to Rec20: 25 fields in all.
    for (int k = 16; k <= 20; ++k)
        numeradas(c, (n("Matéria") + QString::number(k) + n("_nota")).toUtf8().constData(), 1, 4, dao::dbText, 5);
    numeradas(c, "Rec", 16, 20, dao::dbText, 5);
    return c;
}

QList<FieldDef> colunasHistoricoMaterias()
{
    // Matéria14, then subjects 16 to 20 for matéria, médiafin and carga. The last two are text 5,
    // as in camposHistorico: 16 fields.
    QList<FieldDef> c{txt(n("Matéria14"), 40)};
    numeradas(c, "Matéria", 16, 20, dao::dbText, 40);
    numeradas(c, "Médiafin", 16, 20, dao::dbText, 5);
    numeradas(c, "carga", 16, 20, dao::dbText, 5);
    return c;
}

QList<FieldDef> colunasHistoricoConclusao()
{
    // The course as wide as a course's name; older versions added it 40 wide (camposAlargados).
    return {tipo(n("data_conclusão"), dao::dbDate), txt(n("curso"), 50), tipo(n("declaração"), dao::dbMemo)};
}

QList<FieldDef> colunasHistoricoOperador()
{
    // matrícula at 80 is the width montaHistoricoAtual gives the transcript's first field.
    return {txt(n("matrícula"), 80), txt(n("operador"), 50), txt(n("ocorrência"), 100)};
}

QList<FieldDef> colunasPagador()
{
    return {txt(n("resppgt"), 50), txt(n("cpfpgt"), 14), txt(n("tiporesppgt"), 5)};
}

QList<FieldDef> colunasNotasRecuperacao()
{
    QList<FieldDef> c;
    numeradas(c, "rec", 1, 15, dao::dbText, 5);
    return c;
}

// notarec in `situação`, text 5 like its grade fields.
FieldDef colunaSituacaoNotarec() { return txt(n("notarec"), 5); }

QList<FieldDef> colunasFinanceiraTaxas()
{
    // Currency, so that a rate such as 2,5 % keeps its decimals.
    return {tipo(n("tx_juros2"), dao::dbCurrency), tipo(n("tx_multa2"), dao::dbCurrency),
            tipo(n("tx_desconto2"), dao::dbCurrency)};
}

FieldDef colunaPagamentosChave() { return txt(n("Ano_Matrícula"), 15); }
// IndGeral indexes the Ano_Matrícula column that colunaPagamentosChave makes.
IndexDef indicePagamentosChave() { return {n("IndGeral"), n("Ano_Matrícula")}; }
IndexDef indiceNotasMatricula() { return {n("indmatrícula"), n("matrícula")}; }

FieldDef colunaMesAno() { return tipo(n("ano"), dao::dbInteger); }

// Suppose `dia` falls in March of year Y. Then mes 1 to 3 gives Y, and mes 4 to 12 gives Y−1. The
// value of `mes` is not checked against 1 to 12.
int anoDoMes(int mes, const QDate &dia) { return mes <= dia.month() ? dia.year() : dia.year() - 1; }

const QStringList &tabelasMeses()
{
    // These names become the month tables' names through montaMes, in this order.
    static const QStringList m{n("janeiro"), n("fevereiro"), n("marco"),    n("abril"),   n("maio"),     n("junho"),
                               n("julho"),   n("agosto"),    n("setembro"), n("outubro"), n("novembro"), n("dezembro")};
    return m;
}

const QList<CampoAlargado> &camposAlargados()
{
    // Each entry gives the table, the field, the width in older files and the current width.
    static const QList<CampoAlargado> l{
        // The course's name, as `cursos.Nome_Curso` holds it, reaches the transcript through the
        // student's class.
        {n("historico"), n("curso"), 40, 50},
        // The school's name, as `empresa` holds it: the transcript's establishment and the slip's
        // beneficiary.
        {n("historico"), n("firma"), 50, 100},
        {n("boleto"), n("cedente"), 50, 100},
    };
    return l;
}

const QList<TabelaLayout> &layoutsAtuais()
{
    static const QList<TabelaLayout> todas = [] {
        // The order is pessoal, empresa, turmas, the twelve month tables, then thirteen more
        // tables: 28 in all.
        QList<TabelaLayout> l{montaPessoal(), montaEmpresa(), montaTurmas()};
        for (const auto &m : tabelasMeses()) l << montaMes(m);
        l << montaCursos() << montaDocumentos() << montaFinanceira() << montaNotas() << montaPagamentos()
          << montaSituacao() << montaHistoricoAtual() << layoutMorto() << montaBoletoAtual() << layoutCaixa()
          << layoutOpusua() << layoutAtempSempgt() << layoutDeclaraDiploma();
        // The match on table and field name is exact here, unlike the case-insensitive lookups
        // elsewhere. For example, historico.firma goes from 50 to 100, and boleto.cedente from 50
        // to 100. historico.curso is already 50 from colunasHistoricoConclusao.
        // declara_e_diploma's firma is in another table and stays 50. Only this list changes: the
        // static creation layouts keep their widths.
        for (const CampoAlargado &a : camposAlargados())
            for (auto &t : l)
                if (t.nome == a.tabela)
                    for (auto &c : t.campos)
                        if (c.name == a.campo) c.size = a.agora;
        return l;
    }();
    return todas;
}

const TabelaLayout &layoutAtual(const QString &tabela)
{
    for (const auto &t : layoutsAtuais())
        if (t.nome.compare(tabela, Qt::CaseInsensitive) == 0) return t;
    // An unknown name raises errTableNotFound, with the name in the text.
    throw dao::DaoError(dao::errTableNotFound, QStringLiteral("Tabela desconhecida: ") + tabela);
}

} // namespace schema
