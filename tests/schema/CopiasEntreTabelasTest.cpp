// Every place the program copies a value read from one table's field into another table, checked
// against the latest layouts: the widest value the first field takes fits whole where it goes (a
// narrower field refuses it with 3163 and the whole save is lost). A copy added to the program is
// added here.
#include "schema/Layouts.h"
#include "tests/support/Ambiente.h"

#include <gtest/gtest.h>

using schema::TabelaLayout;

namespace {

// "tabela.campo" of the latest layouts; null when there is no such field.
const dao::FieldDef *campo(const QString &tabelaCampo)
{
    const QString tabela = tabelaCampo.section(u'.', 0, 0), nome = tabelaCampo.section(u'.', 1);
    return schema::layoutAtual(tabela).campo(nome);
}

struct Copia {
    QString de, para;
    int largura = 0;   // the widest text a field that is no text gives, where it goes into one
};

QList<Copia> numeradas(const char *de, const char *para, int primeira, int ultima, int largura = 0)
{
    QList<Copia> l;
    for (int k = primeira; k <= ultima; ++k)
        l.append({u(de) + QString::number(k), u(para) + QString::number(k), largura});
    return l;
}

QList<Copia> copias()
{
    QList<Copia> l{
        // The year's row of the transcript ("Enviar p/a Histórico", grades/FichaNotas.cpp), from the
        // grade window's boxes: the student's record, the course of the student's class and the
        // school's record. A student's série, curso and turma are ever the class's (registration,
        // class change, import, recovery from the archive), so they come from `turmas` and `cursos`.
        {u("pessoal.matrícula"), u("historico.Matrícula2")},
        {u("pessoal.nome"), u("historico.Nome")},
        {u("turmas.série"), u("historico.série")},
        {u("cursos.Nome_Curso"), u("historico.curso")},
        {u("pessoal.nome_pai"), u("historico.Nome_pai")},
        {u("pessoal.nome_mãe"), u("historico.Nome_mãe")},
        {u("pessoal.cidade_nasc"), u("historico.cidade_nasc")},
        {u("pessoal.estado_nasc"), u("historico.estado_nasc")},
        {u("pessoal.nascimento"), u("historico.nascimento")},
        {u("notas.ano"), u("historico.ano")},
        {u("empresa.firma"), u("historico.firma")},
        {u("empresa.razão_social"), u("historico.firma")},
        {u("empresa.cidade"), u("historico.cidade")},
        {u("empresa.estado"), u("historico.estado")},
        // Classes and people (courses/Cursos.cpp, courses/Turmas.cpp, registration/Cadastro.cpp,
        // reports/Importacao.cpp): the course named by a class, renamed in people and classes; the
        // class's values in its students; the school's city as an imported student's.
        {u("cursos.Nome_Curso"), u("turmas.curso")},
        {u("cursos.Nome_Curso"), u("pessoal.curso")},
        {u("turmas.Turma"), u("pessoal.turma")},
        {u("turmas.curso"), u("pessoal.curso")},
        {u("turmas.série"), u("pessoal.série")},
        {u("turmas.turno"), u("pessoal.turno")},
        {u("empresa.cidade"), u("pessoal.cidade_end")},
        // Grades (grades/frmnotas.cpp).
        {u("pessoal.matrícula"), u("notas.matrícula")},
        // A month received and its cash-book row (payments/Pagamentos.cpp gravaRecebimento).
        {u("pessoal.matrícula"), u("pagamentos.Matrícula")},
        {u("pessoal.nome"), u("caixa.nome")},
        {u("pessoal.matrícula"), u("caixa.matrícula")},
        {u("pessoal.curso"), u("caixa.curso")},
        {u("pessoal.turma"), u("caixa.turma")},
        {u("pagamentos.localjan"), u("caixa.local")},
        // A slip (payments/Boletos.cpp gravaBoleto, from the slip window): the student, the school's
        // trade name as the beneficiary, the settings' place of payment.
        {u("pessoal.nome"), u("boleto.Nome")},
        {u("pessoal.matrícula"), u("boleto.Matrícula")},
        {u("empresa.fantasia"), u("boleto.cedente")},
        {u("financeira.local_pgt"), u("boleto.localpgt")},
        // The payment reports' scratch table (payments/Boletos.cpp preenche).
        {u("pessoal.nome"), u("Atemp_sempgt.nome")},
        {u("pessoal.matrícula"), u("Atemp_sempgt.matrícula")},
        {u("pessoal.turma"), u("Atemp_sempgt.turma")},
    };
    // The course's subjects and workloads on the transcript; a workload the subjects window takes
    // is at most 32767, five digits.
    l << numeradas("cursos.matéria", "historico.matéria", 1, 20)
      << numeradas("cursos.carga", "historico.carga", 1, 20, 5);
    for (const char *m : {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"}) {
        l.append({u("pagamentos.local") + u(m), u("caixa.local")});
        l.append({u("pagamentos.vlpg_") + u(m), u("Atemp_sempgt.vlpg_") + u(m)});
    }
    // The month tables' row of each person (registration/Cadastro.cpp gravaPessoa).
    for (const QString &mes : schema::tabelasMeses())
        for (const char *c : {"matrícula", "nome", "data_adm"}) l.append({u("pessoal.") + u(c), mes + u'.' + u(c)});
    // The archive (registration/Cadastro.cpp, courses/Turmas.cpp, enrolment/Localiza.cpp) moves a
    // person's fields by name, both ways: every field the two tables share.
    for (const auto &f : schema::layoutAtual(u("pessoal")).campos)
        if (schema::layoutAtual(u("morto")).campo(f.name)) {
            l.append({u("pessoal.") + f.name, u("morto.") + f.name});
            l.append({u("morto.") + f.name, u("pessoal.") + f.name});
        }
    return l;
}

// Keys and texts the program makes of several values, with their fixed characters.
struct Composta {
    QString para;
    QStringList partes;
    int fixos = 0;
};

const QList<Composta> compostas{
    // registration number and four-digit year
    {u("historico.Matrícula"), {u("pessoal.matrícula")}, 4},
    {u("pagamentos.Ano_Matrícula"), {u("pessoal.matrícula")}, 4},
    {u("caixa.Ano_Matrícula"), {u("pessoal.matrícula")}, 4},
    // registration number and the due date's MMyy
    {u("boleto.Matrícula2"), {u("pessoal.matrícula")}, 4},
    // "PAGTO. MENSALIDADE <matrícula> VENC. EM dd/MM/yyyy"
    {u("caixa.histórico"), {u("pessoal.matrícula")}, 19 + 10 + 10},
};

}   // namespace

TEST(CopiasEntreTabelas, OMaisLargoQueOPrimeiroCampoTomaCabeOndeECopiado)
{
    const QList<Copia> todas = copias();
    for (const Copia &c : todas) {
        SCOPED_TRACE((c.de + u(" -> ") + c.para).toStdString());
        const dao::FieldDef *de = campo(c.de), *para = campo(c.para);
        ASSERT_NE(de, nullptr);
        ASSERT_NE(para, nullptr);
        if (para->type != dao::dbText) {
            EXPECT_EQ(para->type, de->type);
            continue;
        }
        const int largura = de->type == dao::dbText ? de->size : c.largura;
        EXPECT_GT(largura, 0) << "largura do valor que não é texto";
        EXPECT_GE(para->size, largura);
    }
    for (const Composta &c : compostas) {
        SCOPED_TRACE(c.para.toStdString());
        int largura = c.fixos;
        for (const QString &p : c.partes) {
            ASSERT_NE(campo(p), nullptr) << p.toStdString();
            largura += campo(p)->size;
        }
        ASSERT_NE(campo(c.para), nullptr);
        EXPECT_GE(campo(c.para)->size, largura);
    }
}

// Each field a later layout widened is still the one a copy needs: as wide as its widest source.
TEST(CopiasEntreTabelas, CadaCampoAlargadoTemAFonteQueOPede)
{
    const QList<Copia> todas = copias();
    for (const auto &a : schema::camposAlargados()) {
        SCOPED_TRACE((a.tabela + u'.' + a.campo).toStdString());
        int maisLarga = 0;
        for (const Copia &c : todas)
            if (c.para.compare(a.tabela + u'.' + a.campo, Qt::CaseInsensitive) == 0 && campo(c.de))
                maisLarga = qMax(maisLarga, campo(c.de)->size);
        EXPECT_GT(maisLarga, a.antes);
        EXPECT_EQ(a.agora, maisLarga);
        EXPECT_EQ(schema::layoutAtual(a.tabela).campo(a.campo)->size, a.agora);
    }
}
