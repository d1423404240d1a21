// A fresh school with an operator who holds every right of the "Cadastro" group, and helpers
// that put people, archived people and classes in place.
#pragma once

#include "tests/registration/FixtureCadastro.h"

class FixtureMatricula : public FixtureCadastro {
protected:
    void pessoa(const QString &matricula, const QString &nome = u("FULANO"), const QString &turma = u("T1"))
    {
        insere(u("pessoal"), {{u("matrícula"), matricula}, {u("nome"), nome}, {u("turma"), turma},
                              {u("ativo"), true}, {u("nascimento"), QDate(2010, 5, 4)}});
    }
    void arquivado(const QString &matricula, const QString &nome = u("ANTIGO"))
    {
        insere(u("morto"), {{u("Matrícula"), matricula}, {u("Nome"), nome}, {u("Nascimento"), QDate(2009, 1, 2)}});
    }
    void turma(const QString &nome, const QString &serie = u("1° ANO"), int maximo = 30, int total = 0)
    {
        insere(u("turmas"), {{u("Turma"), nome}, {u("curso"), u("FUNDAMENTAL")}, {u("série"), serie},
                             {u("turno"), u("MANHÃ")}, {u("máximodealuno"), maximo}, {u("totaldealuno"), total}});
    }
};
