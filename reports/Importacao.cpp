/*
 * Reads a worksheet whose column 0 holds names and column 1 birth dates, checks every row, and
 * saves the rows that pass as new students of one class. importa looks up the class and its
 * course, collects refusals from confere and counts the remaining rows against the class's free
 * places. It then reserves registration numbers and saves each student inside one dao::Transacao,
 * which is committed only after the last save. dataDaCelula and nomeDaCelula read cells the same
 * way for checking and for saving, and linhaVazia uses both to skip rows that hold neither a name
 * nor a date.
 */
#include "reports/Importacao.h"

#include "core/Globais.h"
#include "enrolment/AbreMatricula.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/TextoLimpo.h"
#include "registration/AbreCadastro.h"
#include "platform/Texto.h"

#include <QSet>

namespace importacao {

namespace {

// The width of `pessoal.nome`.
constexpr int tamanhoNome = 50;

} // namespace

QDate dataDaCelula(const dao::Variant &v, bool *vazia)
{
    // A null cell or one holding only blanks counts as empty; vazia reports this even when the
    // caller asks for no date.
    const bool semNada = v.isNull() || v.toString().trimmed().isEmpty();
    if (vazia)
        *vazia = semNada;
    if (semNada)
        return {};
    // A date cell keeps only its date part. A cell of any type other than date or text gives an
    // invalid date with vazia false, so confere refuses it.
    if (v.type() == dao::Variant::Type::Date)
        return v.toDateTime().date();
    if (v.type() != dao::Variant::Type::Text)
        return {};
    // Leading and trailing blanks are dropped first; for example, " 05/03/2010 " reads as 5 March
    // 2010.
    return QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString nomeDaCelula(const dao::Variant &v)
{
    if (v.isNull())
        return {};
    return ui::semControles(v.toString()).trimmed();
}

bool linhaVazia(const sheet::Planilha &p, int i)
{
    bool vazia = false;
    dataDaCelula(p.celula(i, 1), &vazia);
    return vazia && nomeDaCelula(p.celula(i, 0)).isEmpty();
}

QList<Recusa> confere(const sheet::Planilha &p)
{
    QList<Recusa> r;
    for (int i = 0; i < p.recordCount(); ++i) {
        if (linhaVazia(p, i))
            continue;
        const QString nome = nomeDaCelula(p.celula(i, 0));
        bool vazia = false;
        const QDate nascimento = dataDaCelula(p.celula(i, 1), &vazia);
        // The checks run in order, and each row is refused for its first failing reason only. The
        // length is counted in code points through toUcs4, so a character outside the basic plane
        // counts as one, not as two UTF-16 units. An empty birth cell is allowed.
        if (nome.isEmpty())
            r.append({i + 2, n("sem nome")});
        else if (!ui::temLetraOuDigito(nome))
            r.append({i + 2, n("nome sem letras")});
        else if (nome.toUcs4().size() > tamanhoNome)
            r.append({i + 2, n("nome com mais de %1 letras").arg(tamanhoNome)});
        else if (!vazia && !nascimento.isValid())
            r.append({i + 2, n("data de nascimento inválida")});
    }
    return r;
}

Resultado importa(const sheet::Planilha &p, const QString &turmaTexto)
{
    Resultado r;
    dao::Database &db = *g.dbescola;
    const QString turma = turmaTexto.trimmed();
    const dao::QueryResult classe = db.select(
        n("SELECT \"Turma\", \"curso\", \"turno\", \"série\", \"máximodealuno\", \"totaldealuno\" FROM turmas WHERE \"Turma\" = ?"),
        {turma});
    // Only the given text is trimmed; the stored class name must equal it exactly.
    if (classe.rows.empty()) {
        r.mensagem = n("Não há turma.");
        return r;
    }
    const auto &c = classe.rows[0];
    r.turmaAchada = true;
    QString curso, serie, turno;
    // The class's course column, trimmed, must equal a course name. If it does not, turno and
    // serie stay empty as well, even though the class row holds them.
    const dao::Variant nomeCurso = db.scalar(n("SELECT \"Nome_Curso\" FROM cursos WHERE \"Nome_Curso\" = ?"),
                                             {c[1].toString().trimmed()});
    if (!nomeCurso.isEmpty() && !nomeCurso.isNull()) {
        curso = nomeCurso.toString();
        turno = c[2].toString();
        serie = c[3].toString();
    } else {
        // Said on its own, before anything is written: the students go without course, grade and shift.
        MsgBox(n("Curso não encontrado"));
    }
    r.curso = curso;
    r.turno = turno;
    r.serie = serie;

    const QList<Recusa> recusas = confere(p);
    QSet<int> recusadas;
    for (const Recusa &x : recusas)
        recusadas.insert(x.linha);
    // The refusal set is keyed by worksheet line, so row i is looked up as i + 2.
    QList<int> linhas;
    for (int i = 0; i < p.recordCount(); ++i)
        if (!recusadas.contains(i + 2) && !linhaVazia(p, i))
            linhas.append(i);
    // A long list of refusals would make a box taller than the screen: the first ones stand for it.
    constexpr int mostradas = 20;
    QString listaRecusas;
    for (qsizetype k = 0; k < recusas.size() && k < mostradas; ++k)
        listaRecusas += n("\nLinha %1: %2").arg(recusas[k].linha).arg(recusas[k].motivo);
    if (recusas.size() > mostradas)
        listaRecusas += n("\n… e mais %1 linha(s).").arg(recusas.size() - mostradas);

    // A class with a null maximum takes any number of rows, and a null total counts as 0. Example:
    // maximum 30, total 28 and 3 rows give vagas 2; since 3 > 2, nothing is imported. A negative
    // vagas is shown as 0.
    if (!c[4].isNull()) {
        const int vagas = int(c[4].toLong() - (c[5].isNull() ? 0 : c[5].toLong()));
        if (linhas.size() > vagas) {
            r.mensagem = n("A turma %1 tem %2 vaga(s) e a planilha traz %3 aluno(s). Nada foi importado.")
                             .arg(turma).arg(qMax(vagas, 0)).arg(linhas.size());
            r.icone = vbExclamation;
            return r;
        }
    }

    // The city from the school record becomes the address city of every student imported.
    const QString cidade = db.scalar(n("SELECT \"cidade\" FROM empresa")).toString();
    const QDate hoje = ui::Relogio::hoje();
    const QString letraAno = n("A") + QString::number(hoje.year());
    // The transaction spans the number look-up and every save; the early return just below leaves
    // it uncommitted.
    dao::Transacao t;
    const QStringList numeros = MatriculasLivres(letraAno, int(linhas.size()));
    if (numeros.size() < linhas.size()) {
        r.mensagem = n("Não há mais números de matrícula livres neste ano. Nada foi importado.");
        r.icone = vbCritical;
        r.matriculas.clear();
        return r;
    }
    // linhas[k] and numeros[k] pair by position, so the numbers follow row order.
    for (qsizetype k = 0; k < linhas.size(); ++k) {
        const int i = linhas[k];
        const QString &numero = numeros[k];
        AlunoImportado aluno;
        aluno.matricula = numero;
        // The name is stored upper-cased.
        aluno.nome = nomeDaCelula(p.celula(i, 0)).toUpper();
        aluno.turma = turma;
        aluno.curso = curso;
        aluno.serie = serie;
        aluno.turno = turno;
        aluno.nascimento = dataDaCelula(p.celula(i, 1));
        // The student joins the class today: the payments count from here, not from January.
        aluno.admissao = hoje;
        aluno.cidadeEnd = cidade;
        // An exception here leaves the loop before commit, so no student of this import is kept.
        GravaAlunoImportado(aluno);
        r.matriculas.append(numero);
    }
    t.commit();
    r.gravado = true;
    // Example: 5 students saved and 2 rows refused give "5 aluno(s) importado(s) para a turma X.",
    // then "2 linha(s) não importada(s):" and the listed lines.
    r.mensagem = n("%1 aluno(s) importado(s) para a turma %2.").arg(r.matriculas.size()).arg(turma);
    if (!recusas.isEmpty())
        r.mensagem += n("\n%1 linha(s) não importada(s):").arg(recusas.size()) + listaRecusas;
    return r;
}

} // namespace importacao
