/*
 * Each report entry fills a Lancamento with its caption, template, selection with bound ?N values,
 * trap wording and own steps, then hands it to LancaRelatorio. The steps run guards such as
 * semNinguem or semLinhas and open choosers. The choosers answer through globals (g.modoescolha,
 * g.resultadoescolha, g.turmaescolhida, g.mesescolhido), and the steps copy those answers into the
 * bound values. ContaAniversariantes and RecontaTurmas work directly on the school database, for
 * the birthday messages and for the class report.
 */
#include "reports/AbreLancadores.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "courses/AbreCursos.h"
#include "enrolment/AbreMatricula.h"
#include "platform/dao/Database.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "reports/AbreRelatorio.h"
#include "reports/frmdata.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QRadioButton>

namespace {

dao::Database &banco() { return *g.dbescola; }

const QString semPessoas = n("Não há alunos ou funcionários cadastrados.");

// Every people guard wants one person: a school with one or two people registered is no empty school.
bool semNinguem()
{
    // The check passes when the people recordset has more rows than g.ajustecontagem; otherwise
    // the message is shown and true ends the launcher.
    if (g.rspessoal.hasMoreRowsThan(g.ajustecontagem)) return false;
    MsgBox(semPessoas, vbOKOnly);
    return true;
}

bool abreComPessoas()
{
    AbreBanco();
    return !semNinguem();
}

// "{tabela.campo}>= ?1and {tabela.campo}<=?1": both bounds the same value, passed bound.
QString entre(const char *campo)
{
    // Example: entre("{pessoal.turma}") gives "{pessoal.turma}>= ?1and {pessoal.turma}<=?1".
    // FolhaDeFrequencia and CarteirasTodas replace "<=?1" in this exact text to get a range.
    const QString c = n(campo);
    return c + n(">= ?1and ") + c + n("<=?1");
}

// Shows the class chooser (mode 3 or 65) or the person finder (mode 2); false when cancelled.
// A chooser closed without a choice (the window manager's close) hands back nothing, so the value
// is cleared first: what an earlier chooser left must not be taken for this one's choice.
bool escolhe(int modo)
{
    g.modoescolha = modo;
    g.resultadoescolha = QString();
    if (modo == 2)
        AbreLocalizaNome();
    else
        AbreEscolhaTurma();
    // Mode 65 reads the class from g.turmaescolhida and the other modes read g.resultadoescolha. A
    // g.modoescolha of 0 after the chooser, or a blank choice, counts as cancelled.
    const QString escolhido = (modo == 65 ? g.turmaescolhida : g.resultadoescolha.toString()).trimmed();
    return g.modoescolha.toLong() != 0 && !escolhido.isEmpty();
}

// An empty table recordset: its message, and the launcher ends.
bool semLinhas(dao::Recordset &rs, const char *mensagem)
{
    if (rs.hasRows()) return false;
    MsgBox(n(mensagem), vbOKOnly);
    return true;
}

Lancamento lancamento(const char *legenda, const char *modelo)
{
    Lancamento l;
    l.legenda = n(legenda);
    l.modelo = n(modelo);
    return l;
}

ArmadilhaErro armadilha(const char *semImpressora, const char *antes, bool branco, const char *depois, int icone = 0)
{
    return {n(semImpressora), n(antes), branco, n(depois), icone, QString()};
}

// The launchers of one student (person finder) or one class (class chooser): the chosen value
// bounds the selection both ways.
void lancaUm(const char *campo, int modo, const char *legenda, const char *titulo, const char *modelo,
             const ArmadilhaErro &a = ArmadilhaErro::comum())
{
    Lancamento l;
    l.selecao = entre(campo);
    // The lambda holds l by reference and is called only inside LancaRelatorio(l) below. It runs
    // before the selection is applied, so the value it writes reaches setSelecao.
    l.passos = [&l, modo] {
        if (semNinguem() || !escolhe(modo))
            return false;
        l.valoresSelecao = {g.resultadoescolha.toString().trimmed()};
        return true;
    };
    l.legenda = n(legenda);
    l.titulo = n(titulo);
    l.modelo = n(modelo);
    l.armadilha = a;
    LancaRelatorio(l);
}

ArmadilhaErro armadilhaEtiquetas()
{
    return armadilha("Não há uma impressora instalada.", "Número ", true, " Informe este número ao suporte. ",
                     vbInformation);
}

void aniversariantes(bool doDia)
{
    Lancamento l;
    l.legenda = n("Korvandile - Aniversariantes");
    l.titulo = doDia ? l.legenda : QString();
    l.passos = [&l, doDia] {
        if (semNinguem())
            return false;
        g.modoescolha = 3;
        frmdata &p = Form<frmdata>();
        p.lblescolha->setText(n(doDia ? "Escolha o dia e o mês" : "Escolha o mês"));
        // The day box is offered only for the day report.
        p.mesSo(!doDia);
        // Closed by any other way than O&k (the window manager's close), the prompt reads as cancelled
        // rather than handing back the values some earlier chooser left.
        g.resultadoescolha = 999;
        p.ShowModal();
        // If 999 is still there, the prompt wrote no day.
        if (g.resultadoescolha.toLong() == 999)
            return false;
        const int dia = int(g.resultadoescolha.toLong());
        const int mes = int(g.mesescolhido.toLong());
        // For the month report the day is passed as 0, so the whole month is counted.
        const int conta = ContaAniversariantes(doDia ? dia : 0, mes);
        // The prompt, loaded again hidden, keeps the month chosen for its next opening.
        frmdata &de_novo = Form<frmdata>();
        // The combo's index is the month minus 1 (month 3 is index 2); its text gives the month
        // name for the boxes below.
        de_novo.cbomes->setCurrentIndex(mes - 1);
        const QString nomeMes = de_novo.cbomes->currentText();
        if (conta < 1) {
            MsgBox(n(doDia ? "Não há aniversariantes nesta data" : "Não há aniversariantes nesta mês"), vbOKOnly);
            return false;
        }
        const QString quantos = QString::number(conta) + n(" Aniversariante(s) em ");
        if (doDia) {
            MsgBox(quantos + QString::number(dia) + n(" de ") + nomeMes, vbOKOnly);
            // Example: day 15 of month 3 binds {15, 3}; the day is bounded both ways by ?1 and the
            // month must equal ?2.
            l.selecao = n("day({pessoal.nascimento})>= ?1 and day({pessoal.nascimento})<=?1 and month({pessoal.nascimento})=?2");
            l.valoresSelecao = {dia, mes};
        } else {
            MsgBox(quantos + nomeMes, vbOKOnly);
            g.resultadoescolha = mes;
            l.selecao = n("month({pessoal.nascimento})>= ?1 and month({pessoal.nascimento})<=?1");
            l.valoresSelecao = {mes};
        }
        // With g.porturma "sim" the template is aniversarios.rpt; with any other value it is
        // 2aniversarios.rpt.
        l.modelo = g.porturma.toString() == n("sim") ? n("aniversarios.rpt") : n("2aniversarios.rpt");
        return true;
    };
    LancaRelatorio(l);
}

} // namespace

int ContaAniversariantes(int dia, int mes)
{
    // Dates are kept as "yyyy-MM-dd HH:mm:ss" text.
    const QString sql = n("SELECT COUNT(*) FROM pessoal WHERE \"nascimento\" IS NOT NULL AND \"nascimento\" <> '' "
                          "AND CAST(substr(\"nascimento\", 6, 2) AS INTEGER) = ? "
                          "AND (? = 0 OR CAST(substr(\"nascimento\", 9, 2) AS INTEGER) = ?)");
    // Characters 6–7 of the stored text are the month and 9–10 the day. The day is bound twice, so
    // dia 0 makes the day test true for every row.
    return int(banco().scalar(sql, {mes, dia, dia}).toLong());
}

int RecontaTurmas()
{
    // Counts are keyed by the trimmed class name, with letter case counting.
    QHash<QString, int> contas;
    const dao::QueryResult pessoas = banco().select(n("SELECT \"turma\" FROM pessoal WHERE \"turma\" IS NOT NULL"));
    for (const auto &linha : pessoas.rows)
        ++contas[linha[0].toString().trimmed()];
    const dao::QueryResult turmas = banco().select(n("SELECT \"Turma\", \"totaldealuno\" FROM turmas"));
    int escritas = 0;
    dao::Transacao t;
    for (const auto &linha : turmas.rows) {
        // A class that no one belongs to gets 0. A null total is always written, even when the
        // count is 0.
        const int conta = contas.value(linha[0].toString().trimmed());
        if (!linha[1].isNull() && linha[1].toLong() == conta)
            continue;
        banco().execute(n("UPDATE turmas SET \"totaldealuno\" = ? WHERE \"Turma\" = ?"), {conta, linha[0]});
        ++escritas;
    }
    t.commit();
    return escritas;
}

void NotasGeral()
{
    Lancamento l;
    l.passos = abreComPessoas;
    l.legenda = n("Korvandile - Relatórios");
    l.titulo = n("Korvandile - Notas por Turma");
    l.modelo = n("notas3.rpt");
    LancaRelatorio(l);
}

void NotasPorTurma()
{
    Lancamento l;
    // This trap has no no-printer text, so that error shows the general message, "Erro" with no
    // blank before the number.
    l.armadilha = armadilha("", "Erro ", false, " - Informe este erro ao programador.");
    l.selecao = entre("{pessoal.turma}");
    l.passos = [&l] {
        if (semNinguem())
            return false;
        // The blank preset trims to empty in escolhe, so a chooser that sets nothing counts as
        // cancelled.
        g.turmaescolhida = n(" ");
        if (!escolhe(65))
            return false;
        // The course by a bound look-up on the open connection.
        const dao::QueryResult curso = banco().select(n("SELECT * FROM cursos WHERE \"Cód_Curso\" = ?"),
                                                      {g.resultadoescolha.toString()});
        // A missing course only brings a warning; the report still runs for the class.
        if (curso.rows.empty()) {
            MsgBox(n("Curso não encontrado."), vbOKOnly);
        } else {
            bool alguma = false;
            // The loop checks columns opt1 to opt18 and stops at the first true one; a missing
            // column counts as false.
            for (int k = 1; k <= 18 && !alguma; ++k) {
                const int c = curso.column(n("opt") + QString::number(k));
                alguma = c >= 0 && curso.rows[0][size_t(c)].toBool();
            }
            if (!alguma) {
                MsgBox(n("Não existe Matéria cadastrada ou válida para este curso."), vbOKOnly);
                return false;
            }
            MsgBox(n("Existe Matéria cadastrada e válida para este curso."), vbOKOnly);
        }
        l.valoresSelecao = {g.turmaescolhida.trimmed()};
        return true;
    };
    l.legenda = n("Korvandile - Notas");
    l.titulo = n("Korvandile - Notas por Turma");
    l.modelo = n("notas3.rpt");
    LancaRelatorio(l);
}

void RelacaoGeral()
{
    Lancamento l;
    l.armadilha = armadilha("Não há uma impressora instalada.", "Erro número ", true, " - Informe este erro ao suporte. ");
    l.passos = abreComPessoas;
    l.legenda = n("Korvandile - Relatórios - Relação Geral");
    l.modelo = n("relação2.rpt");
    LancaRelatorio(l);
}

void RelacaoTurmas()
{
    Lancamento l = lancamento("Korvandile - Relação Turmas & Vagas", "turmas.rpt");
    l.passos = [] {
        AbreBanco();
        if (semLinhas(g.rsturmas, "Não há Turmas cadastradas. "))
            return false;
        // The wait cursor lasts until the lambda returns, covering the recount and the second
        // AbreBanco.
        ui::CursorEspera espera;
        RecontaTurmas();
        AbreBanco();
        return true;
    };
    LancaRelatorio(l);
}

void TabelaDePreco()
{
    Lancamento l = lancamento("Korvandile - Tabela de Preço", "tabeladepreço2.rpt");
    l.passos = [] {
        AbreBanco();
        return !semLinhas(g.rscursos, "Favor cadastrar pelo menos mais um curso.");
    };
    LancaRelatorio(l);
}

void AniversariantesDoDia() { aniversariantes(true); }
void AniversariantesDoMes() { aniversariantes(false); }

void FolhaDeFrequencia()
{
    Lancamento l;
    // The result is "{pessoal.matrícula}>= ?1and {pessoal.matrícula}<=?2" with "A" and "B", so
    // registration numbers from "A" up to "B" are selected.
    l.selecao = entre("{pessoal.matrícula}").replace(n("<=?1"), n("<=?2"));
    l.valoresSelecao = {n("A"), n("B")};
    l.passos = [] {
        // One student is enough for a sheet.
        if (banco().scalar(n("SELECT COUNT(*) FROM pessoal WHERE \"matrícula\" >= 'A' AND \"matrícula\" < 'B'")).toLong() > 0)
            return true;
        MsgBox(n("Não há Alunos cadastrados."), vbOKOnly);
        return false;
    };
    l.legenda = n("Korvandile - Folha de Freqüência");
    l.modelo = n("frequencia.rpt");
    LancaRelatorio(l);
}

void CarteirasTodas()
{
    Lancamento l;
    l.armadilha = armadilha("Não há uma impressora instalada.", "Número ", false, " Informme este número ao suporte. ");
    l.selecao = entre("{pessoal.matrícula}").replace(n("<=?1"), n("<=?2"));
    l.valoresSelecao = {n("A"), n("B")};
    // Same range as the frequency sheet, but the guard is semNinguem rather than a count of that
    // range.
    l.passos = [] { return !semNinguem(); };
    l.legenda = n("Korvandile - Carteiras");
    l.modelo = n("carteira2.rpt");
    LancaRelatorio(l);
}

// Mode 2 (the person finder) bounds the registration number, and mode 3 (the class chooser) bounds
// the class.
void CarteiraUmAluno() { lancaUm("{pessoal.matrícula}", 2, "Korvandile - Carteiras", "", "carteira2.rpt"); }
void CarteirasTurma() { lancaUm("{pessoal.turma}", 3, "Korvandile - Carteiras", "", "carteira2.rpt"); }

void EtiquetasTodas()
{
    Lancamento l;
    l.armadilha = armadilhaEtiquetas();
    l.passos = [] { return !semNinguem(); };
    l.legenda = n("Korvandile - Etiquetas de endereço");
    // The preview title is the caption itself.
    l.titulo = l.legenda;
    l.modelo = n("etiqueta.rpt");
    LancaRelatorio(l);
}

void EtiquetaUma()
{
    lancaUm("{pessoal.matrícula}", 2, "Korvandile - Etiquetas", "", "etiqueta.rpt", armadilhaEtiquetas());
}
void EtiquetasTurma()
{
    lancaUm("{pessoal.turma}", 3, "Korvandile - Etiquetas", "", "etiqueta.rpt", armadilhaEtiquetas());
}

void FichaIndividual()
{
    lancaUm("{pessoal.matrícula}", 2, "Korvandile - Ficha Individual", "Korvandile - Ficha Individual Pessoal",
            "pessoal.rpt");
}
void FolhaDeFotos()
{
    lancaUm("{pessoal.turma}", 3, "Korvandile - Fotos para scanear", "Korvandile - Fotos para scanear", "fotos.rpt");
}
