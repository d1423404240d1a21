// A fresh school with an operator who holds every right of the "Cadastro" group, a course, and
// helpers that put classes, people and archived people in place and read them back.
#pragma once

#include "tests/registration/FixtureCadastro.h"

class FixtureTurmas : public FixtureCadastro {
protected:
    void SetUp() override
    {
        FixtureCadastro::SetUp();
        curso(u("FUN"), u("FUNDAMENTAL"), 350.5);
    }

    void curso(const QString &codigo, const QString &nome, double valor)
    {
        insere(u("cursos"), {{u("Cód_Curso"), codigo}, {u("Nome_Curso"), nome}, {u("Valor_Curso"), valor}});
    }
    void turma(const QString &nome, const QString &serie, int maximo, int total, const QString &curso = u("FUNDAMENTAL"),
               const QString &turno = u("MANHÃ"))
    {
        insere(u("turmas"), {{u("Turma"), nome}, {u("curso"), curso}, {u("série"), serie}, {u("turno"), turno},
                             {u("máximodealuno"), maximo}, {u("totaldealuno"), total}});
    }
    void pessoa(const QString &matricula, const QString &nome, const QString &classe, bool ativo = true)
    {
        insere(u("pessoal"), {{u("matrícula"), matricula}, {u("nome"), nome}, {u("turma"), classe},
                              {u("curso"), u("FUNDAMENTAL")}, {u("série"), u("1° ANO")}, {u("turno"), u("MANHÃ")},
                              {u("ativo"), ativo}, {u("cep"), u("20 040-020")}, {u("nascimento"), QDate(2010, 5, 4)},
                              {u("cpfpgt"), u("529 982 247-25")}, {u("numero_no_diário"), u("99")}});
    }
    void arquivado(const QString &matricula, const QString &nome, const Variant &classe)
    {
        insere(u("morto"), {{u("Matrícula"), matricula}, {u("Nome"), nome}, {u("turma"), classe},
                            {u("curso"), u("ANTIGO")}, {u("série"), u("9° ANO")}, {u("turno"), u("NOITE")},
                            {u("Ativo"), false}, {u("Cep"), u("24 020-000")}, {u("Nascimento"), QDate(2009, 1, 2)},
                            {u("cpfpgt"), u("529 982 247-25")}, {u("Sexo"), u("F")}, {u("Estado_end"), u("RJ")}});
    }
    qint64 total(const QString &nome)
    {
        return db().scalar(u("SELECT \"totaldealuno\" FROM \"turmas\" WHERE \"Turma\" = ?"), {nome}).toLong();
    }
    Variant campo(const QString &tabela, const QString &coluna, const QString &matricula)
    {
        return db().scalar(u("SELECT \"%1\" FROM \"%2\" WHERE \"matrícula\" = ?").arg(coluna, tabela), {matricula});
    }
    // Every row of every table the class windows write, to see that nothing changed.
    QString fotografia()
    {
        QString s;
        for (const char *t : {"pessoal", "morto", "turmas"}) {
            const auto r = db().select(u("SELECT * FROM \"%1\" ORDER BY rowid").arg(u(t)));
            for (const auto &linha : r.rows) {
                for (const auto &v : linha) s += v.toString() + QLatin1Char('|');
                s += QLatin1Char('\n');
            }
        }
        return s;
    }
    // A write the engine refuses from now on, to see that a half-done job leaves nothing behind.
    void falhaAo(const char *evento, const char *tabela)
    {
        db().execute(u("CREATE TEMP TRIGGER \"falha\" BEFORE %1 ON \"%2\" BEGIN SELECT RAISE(ABORT, 'falha'); END")
                         .arg(u(evento), u(tabela)));
    }
};
