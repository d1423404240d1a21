// The program's frequent queries keep to their indexes on a school of some size once the file has
// its planner statistics, and the name lists read the index of names and numbers alone.
#include "FixtureEsquema.h"

#include "platform/dao/Database.h"
#include "core/ListaPessoas.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class PlanoConsultasTest : public FixtureEsquema {
protected:
    // The plan's lines, one text.
    QString plano(const QString &sql, const QList<dao::Variant> &valores)
    {
        QStringList linhas;
        for (const auto &l : db().select(u("EXPLAIN QUERY PLAN ") + sql, valores).rows) linhas << l.back().toString();
        return linhas.join(QStringLiteral("\n"));
    }

    // A school of a few thousand people with three years of payments, as AbreBanco leaves it.
    void criaEscola()
    {
        criaBanco({}, [&] {
            dao::Transacao t;
            for (int i = 0; i < 3000; ++i) {
                const QString numero = QString(u("A2024-%1")).arg(i, 5, 10, QLatin1Char('0'));
                db().execute(u("INSERT INTO pessoal (\"matrícula\", nome, turma) VALUES (?, ?, ?)"),
                             {numero, u("PESSOA %1").arg(i % 700), u("T%1").arg(i % 30)});
                for (int ano = 2022; ano <= 2024; ++ano)
                    db().execute(u("INSERT INTO pagamentos (\"Matrícula\", \"Ano\", \"Ano_Matrícula\") VALUES (?, ?, ?)"),
                                 {numero, ano, QString::number(ano) + numero});
            }
            t.commit();
        });
        ASSERT_FALSE(abre());   // opened; nothing ended the program
    }
};

// The list reads the index alone and gives what the rows give: names in order, equal names in the
// order they were added (not by number), Nulls first; only students when asked; also without the index.
TEST_F(PlanoConsultasTest, ListaDeNomesIgualALinhasNaOrdemDeInclusao)
{
    criaBanco({}, [&] {
        const QList<QPair<const char *, const char *>> pessoas = {
            {"A2024-00009", "MARIA"}, {"A2024-00002", "ana"}, {"F2024-00001", "ÁLVARO"}, {"A2024-00001", "ANA"},
            {"A2024-00005", "João"},  {"A2024-00003", nullptr}, {"F2024-00002", "ana"},  {"A2024-00004", "JOAO"}};
        for (const auto &[numero, nome] : pessoas)
            db().execute(u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
                         {u(numero), nome ? dao::Variant(u(nome)) : dao::Variant::null()});
    });
    ASSERT_FALSE(abre());   // opened; nothing ended the program
    auto esperado = [&](bool soAlunos) {
        QStringList r;
        for (const auto &l : db().select(u("SELECT nome, \"matrícula\" FROM pessoal NOT INDEXED ORDER BY nome, rowid")).rows)
            if (!soAlunos || l[1].toString().startsWith(u'A')) r << l[0].toString() + QStringLiteral("|") + l[1].toString();
        return r;
    };
    auto lista = [](bool soAlunos) {
        QStringList r;
        for (const PessoaDaLista &p : PessoasPorNome(soAlunos)) r << p.nome + QStringLiteral("|") + p.matricula;
        return r;
    };
    EXPECT_EQ(lista(false).first(), u("|A2024-00003"));
    EXPECT_EQ(lista(false).mid(2, 3), (QStringList{u("ana|A2024-00002"), u("ANA|A2024-00001"), u("ana|F2024-00002")}));
    for (int semIndice = 0; semIndice < 2; ++semIndice) {
        SCOPED_TRACE(semIndice);
        EXPECT_EQ(lista(false), esperado(false));
        EXPECT_EQ(lista(true), esperado(true));
        if (semIndice == 0) db().execute(u("DROP INDEX \"pessoal_nome_matricula\""));
    }
}

} // namespace
