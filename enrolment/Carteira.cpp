/*
 * Reads the school's first stored row and turns it, together with the person shown in the
 * registration window, into the texts of an identity card. LeEscola lets non-blank settings
 * replace the stored name and cnpj. TextosDaCarteira picks student or employee wording from the
 * registration number.
 */
#include "enrolment/Carteira.h"

#include "core/Globais.h"
#include "platform/dao/Database.h"
#include "platform/Texto.h"

namespace carteira {


bool LeEscola(Escola *e)
{
    const auto r = dao::Database::instance().select(
        n("SELECT \"logomarca\", \"razão_social\", \"cnpj\", \"endereco\", \"bairro\", \"cidade\", \"estado\", \"tel1\" "
          "FROM \"empresa\" ORDER BY rowid LIMIT 1"));
    // With no row, false is returned and *e is left as the caller passed it.
    if (r.rows.empty()) return false;
    const auto &v = r.rows[0];
    *e = {v[0].toString(), v[1].toString(), v[2].toString(), v[3].toString(),
          v[4].toString(), v[5].toString(), v[6].toString(), v[7].toString()};
    // The installation's settings name the school when they hold its identity.
    if (!g.razaosocial.toString().trimmed().isEmpty()) e->razaoSocial = g.razaosocial.toString();
    if (!g.cnpjescola.toString().trimmed().isEmpty()) e->cnpj = g.cnpjescola.toString();
    return true;
}

Textos TextosDaCarteira(const PessoaNoCadastro &p, const Escola &e, const QDate &hoje)
{
    Textos t;
    const bool aluno = p.matricula.startsWith(u'A');
    if (aluno) {
        t.cargo = n("E S T U D A N T E");
        t.cursoSerie = p.complemento1 + n(" / ") + p.complemento2 + n(" / ") + p.turmacargo;
        t.label13 = n("Curso/Série/Turma");
        t.desde = n("Aluno desde");
        t.assinatura = n("Assinatura  do aluno");
    } else {
        t.cargo = p.turmacargo;
        t.cursoSerie = n(" ");
        t.label13 = n(" ");
        t.desde = n("Data de admissão");
        t.assinatura = n("Assinatura do funcionário");
    }
    t.matricula = p.matricula;
    // The card is valid to the last day of the year of hoje.
    t.validade = n("31/12/") + QString::number(hoje.year());
    t.firma = e.razaoSocial;
    // Each part is trimmed before the two are joined with " - ".
    t.endEmpresa = e.endereco.trimmed() + n(" - ") + e.bairro.trimmed();
    t.end2Empresa = e.cidade.trimmed() + n(" - ") + e.estado.trimmed();
    t.telEmpresa = e.tel1;
    t.cnpj = e.cnpj;
    return t;
}

} // namespace carteira
