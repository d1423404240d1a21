#include "courses/Turmas.h"

#include "core/Lotacao.h"
#include "platform/dao/Database.h"
#include "platform/Texto.h"

namespace turmas {

using dao::Variant;

namespace {

dao::Database &banco() { return dao::Database::instance(); }

// People are matched to a class by their class name trimmed, character for character; the index
// on that expression makes the look-up read only the class's own people.
const char *const daTurma = "TRIM(\"turma\") = ?";

// The columns an archive row and a people row share, in the order the archive row is filled.
const char *const copiaArquivo[] = {
    "nome", "matrícula", "turma", "curso", "série", "ativo", "cargo", "sexo", "nascimento", "data_adm",
    "estado_nasc", "cidade_nasc", "endereço", "bairro", "cidade_end", "sangue", "cep", "nome_mãe",
    "estado_mãe", "nome_pai", "estado_pai", "tel1", "tel2", "observação", "resppgt", "cpfpgt", "tiporesppgt",
};

// The personal and payer columns a recovery carries back, after the class columns it sets itself.
const char *const copiaRecuperacao[] = {
    "cargo", "sexo", "nascimento", "data_adm", "estado_nasc", "cidade_nasc", "endereço", "bairro",
    "cidade_end", "sangue", "cep", "nome_mãe", "estado_mãe", "nome_pai", "estado_pai", "tel1", "tel2",
    "observação", "resppgt", "cpfpgt", "tiporesppgt",
};

dao::Recordset achaPorChave(const QString &tabela, const Variant &chave)
{
    dao::Recordset rs = banco().openTable(tabela);
    rs.setIndex(QStringLiteral("Primarykey"));
    rs.seek(QStringLiteral("="), chave);
    return rs;
}

// The course's name as the course row writes it: the course box finds it whatever the letter case,
// but people, classes and reports link to a course by its exact name.
Variant nomeDoCurso(const QString &nome)
{
    dao::Recordset rs = banco().openTable(n("cursos"));
    rs.setIndex(n("Secundarykey"));
    rs.seek(n("="), nome);
    return rs.noMatch() ? Variant(nome) : rs[n("Nome_Curso")].value();
}

Recusa critica(const char *texto, const char *foco) { return {n(texto), true, n(foco)}; }

} // namespace

qint64 valorNumerico(const QString &texto)
{
    int i = 0;
    while (i < texto.size() && texto.at(i) == u' ') ++i;
    bool negativo = false;
    if (i < texto.size() && (texto.at(i) == u'-' || texto.at(i) == u'+')) negativo = texto.at(i++) == u'-';
    qint64 v = 0;
    for (; i < texto.size() && texto.at(i) >= u'0' && texto.at(i) <= u'9'; ++i)
        v = qMin<qint64>(v * 10 + (texto.at(i).unicode() - u'0'), Q_INT64_C(1) << 40);
    return negativo ? -v : v;
}

Recusa checaAntesDeReabrir(const DadosTurma &d)
{
    if (d.serie.trimmed().size() > 10)
        return {n("O Campo série/ano deve ter no máximo 10 caracteres"), false, n("CBOSÉRIE")};
    if (d.turma.trimmed().isEmpty()) return critica("Faltou o nome da turma", "txtturma");
    return {};
}

Recusa checaDados(const DadosTurma &d)
{
    if (d.turno.trimmed().isEmpty()) return critica("Faltou o turno", "txtturno");
    if (d.maximo.trimmed().isEmpty()) return critica("Faltou a quantidade máxima de alunos na turma.", "txtmáximo");
    if (d.curso.trimmed().isEmpty()) return critica("Faltou o curso.", "CBOCURSO");
    if (d.serie.trimmed().isEmpty()) return critica("Faltou a série ou o ano.", "CBOSÉRIE");
    if (d.matriculado.trimmed().isEmpty())
        return critica("Faltou a quantidade de alunos matriculados na turma.", "txtmáximo");
    const qint64 maximo = valorNumerico(d.maximo);
    if (maximo < valorNumerico(d.matriculado))
        return critica("A quantidade de vagas não pode ser menor do que a quantidade de alunos matriculados.",
                       "txtmáximo");
    if (maximo < 10 || maximo > 150) return critica("Entre 10 e 150 alunos", "txtmáximo");
    return {};
}

Gravacao gravaTurma(const DadosTurma &d, bool edicao)
{
    dao::Transacao t;
    dao::Recordset rs = achaPorChave(n("turmas"), d.turma.trimmed());
    if (!edicao && !rs.noMatch()) return Gravacao::JaCadastrada;
    if (edicao && rs.noMatch()) return Gravacao::NaoEncontrada;
    if (edicao) {
        rs.edit();
    } else {
        rs.addNew();
        rs[n("Turma")] = d.turma.trimmed();
        rs[n("totaldealuno")] = 0;   // no one is enrolled in a new class yet
    }
    rs[n("curso")] = nomeDoCurso(d.curso.trimmed());
    rs[n("turno")] = d.turno.trimmed();
    rs[n("série")] = d.serie.trimmed().toUpper();
    rs[n("máximodealuno")] = valorNumerico(d.maximo);
    rs.update();
    t.commit();
    return Gravacao::Gravada;
}

QStringList nomesTurmas()
{
    QStringList nomes;
    const auto r = banco().select(n("SELECT \"Turma\" FROM \"turmas\" ORDER BY \"Turma\", rowid"));
    for (const auto &linha : r.rows) nomes << linha[0].toString();
    return nomes;
}

bool trocaTurma(const TrocaTurma &t)
{
    dao::Transacao tr;
    dao::Recordset pessoa = achaPorChave(n("pessoal"), t.matricula.trimmed());
    if (pessoa.noMatch()) return false;
    pessoa.edit();
    pessoa[n("turma")] = t.turmaNova;
    pessoa[n("curso")] = t.curso;
    pessoa[n("série")] = t.serie;
    pessoa[n("turno")] = t.turno;
    pessoa.update();
    moveLotacao(t.turmaNova, +1);
    moveLotacao(t.turmaVelha, -1);
    tr.commit();
    return true;
}

bool turmaNoArquivo(const QString &matricula, Variant &turma)
{
    dao::Recordset morto = achaPorChave(n("morto"), matricula);
    if (morto.noMatch()) return false;
    turma = morto[n("turma")].value();
    return true;
}

bool recuperaDoArquivo(const Recuperacao &r)
{
    dao::Transacao t;
    dao::Recordset morto = achaPorChave(n("morto"), r.matriculamorto);
    if (morto.noMatch()) return false;
    // A number the people table already holds would give two people one number.
    if (!achaPorChave(n("pessoal"), morto[n("matrícula")].value().toString().trimmed()).noMatch()) return false;
    dao::Recordset pessoa = banco().openTable(n("pessoal"));
    pessoa.addNew();
    pessoa[n("nome")] = morto[n("nome")].value();
    pessoa[n("matrícula")] = morto[n("matrícula")].value();
    pessoa[n("turma")] = r.turma.trimmed();
    pessoa[n("curso")] = r.curso.trimmed();
    pessoa[n("série")] = r.serie;
    pessoa[n("turno")] = r.turno;
    pessoa[n("ativo")] = true;
    for (const char *c : copiaRecuperacao) pessoa[n(c)] = morto[n(c)].value();
    pessoa.update();

    const QString numero = r.matriculamorto.right(11);
    if (numero.startsWith(u'A')) moveLotacao(r.turma, +1);

    // Looked up again by the number as the finder's list gives it: gone means someone else took the
    // row in the meantime, and the person must not be in both tables or in neither.
    dao::Recordset denovo = achaPorChave(n("morto"), numero.trimmed());
    if (denovo.noMatch()) return false;
    denovo.del();
    t.commit();
    return true;
}

qint64 pessoasDaTurma(const QString &turma)
{
    return banco()
        .scalar(n("SELECT COUNT(*) FROM \"pessoal\" WHERE ") + n(daTurma), {turma.trimmed()})
        .toLong();
}

QString existemAlunos(qint64 quantos)
{
    return n("Existe ") + QString::number(quantos)
        + (quantos == 1 ? n(" aluno matriculado nesta turma.") : n(" alunos matriculados nesta turma."));
}

int arquivaTurma(const QString &turma)
{
    dao::Transacao t;
    dao::Recordset pessoas = banco().openQuery(n("pessoal"), n(daTurma), {turma.trimmed()});
    dao::Recordset morto = banco().openTable(n("morto"));
    int movidos = 0;
    while (!pessoas.eof()) {
        morto.addNew();
        for (const char *c : copiaArquivo) morto[n(c)] = pessoas[n(c)].value();
        morto.update();
        pessoas.del();
        ++movidos;
        pessoas.moveNext();
    }
    banco().execute(n("UPDATE \"turmas\" SET \"totaldealuno\" = 0 WHERE \"Turma\" = ?"), {turma.trimmed()});
    t.commit();
    return movidos;
}

QString numeroDiario(int n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

int renumeraDiario(const QString &turma)
{
    dao::Transacao t;
    // Name order as the name index gives it; people of the same name keep the order they were added.
    dao::Recordset pessoas = banco().openQuery(n("pessoal"), n(daTurma), {turma.trimmed()}, n("\"nome\", rowid"));
    int contador = 0;
    while (!pessoas.eof()) {
        pessoas.edit();
        pessoas[n("numero_no_diário")] = numeroDiario(++contador);
        pessoas.update();
        pessoas.moveNext();
    }
    t.commit();
    return contador;
}

} // namespace turmas
