// A fresh school with an operator who holds every right of the "Cadastro" group, and helpers
// that put rows in place and read whole rows back.
#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "registration/Cadastro.h"
#include "schema/Layouts.h"
#include "core/Globais.h"
#include "tests/support/Ambiente.h"

#include <QStringList>
#include <map>

class FixtureCadastro : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        abreEscolaComOperador();
        g.direxclui_C = true;
        cadastro::modoalteracao.clear();
        cadastro::resultadovalidacao.clear();
    }
    void TearDown() override
    {
        UnloadAll();
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }

    void turma(const QString &nome, int total)
    {
        insere(u("turmas"), {{u("Turma"), nome}, {u("curso"), u("FUNDAMENTAL")}, {u("série"), u("1º ANO")},
                             {u("turno"), u("MANHÃ")}, {u("totaldealuno"), total}});
    }
    int totalTurma(const QString &nome)
    {
        return int(db().scalar(u("SELECT \"totaldealuno\" FROM \"turmas\" WHERE \"Turma\" = ?"), {nome}).toLong());
    }
    // A person written through the save itself, as a new registration.
    void pessoa(const QString &matricula, const QString &nome, const QString &classe = u("T1"))
    {
        cadastro::Pessoa p;
        p.matricula = matricula;
        p.nome = nome;
        p.comTurma = matricula.startsWith(u'A');
        p.turma = p.turmaContagem = classe;
        p.comCargo = !p.comTurma;
        p.cargo = u("PROFESSOR");
        p.sexo = u("F");
        p.nascimento = QDate(2010, 5, 4);
        p.admissao = QDate(2024, 2, 1);
        p.estadoNasc = u("RJ");
        p.cep = u("20 040-020");
        p.tel1 = p.tel2 = u("(___)_________");
        p.cpfpgt = u("529 982 247-25");
        p.doc = cadastro::formaDocumentos(matricula, u("123"), u("___ ___ ___-__"), {}, {}, {}, {}, {}, {}, {}, {},
                                          {}, {}, {}, {});
        ASSERT_TRUE(cadastro::gravaPessoa(p, false));
    }
    qint64 linhas(const QString &tabela, const QString &matricula = {})
    {
        if (matricula.isEmpty()) return db().count(tabela);
        const QString campo = tabela == u("pagamentos") || tabela == u("morto") ? u("Matrícula") : u("matrícula");
        return db().scalar(u("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?").arg(tabela, campo), {matricula}).toLong();
    }
    // Every column of the table's rows for the number, as text with its type, for exact comparison.
    QStringList linhaCompleta(const QString &tabela, const QString &matricula)
    {
        const auto r = db().select(u("SELECT * FROM \"%1\" WHERE \"matrícula\" = ?").arg(tabela), {matricula});
        QStringList l;
        for (const auto &row : r.rows)
            for (int i = 0; i < int(row.size()); ++i)
                l << r.columns[i] + u("=") + QString::number(int(row[i].type())) + u(":") + row[i].toString();
        return l;
    }
    // The row count of every table, to see that an operation wrote nothing it should not have.
    std::map<QString, qint64> contagens()
    {
        std::map<QString, qint64> m;
        for (const auto &t : schema::layoutsAtuais()) m[t.nome] = db().count(t.nome);
        return m;
    }
};
