// A small school for the grade windows: one course with subjects in slots 1, 3, 5 and 10 (slot 5
// without a workload), a course without a valid subject, students of each, and an employee.
#pragma once

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "grades/frmnotas.h"
#include "platform/ui/Form.h"
#include "tests/support/Ambiente.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A school and an operator are opened in SetUp, then courses and people are written, and the
// database is opened last so every row is there.
class FixtureNotas : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        abreEscolaComOperador();
        std::map<QString, dao::Variant> curso{{u("Cód_Curso"), u("01")}, {u("Nome_Curso"), u("INFORMÁTICA")}};
        // Course "01" gets, for each slot k, optk set true and the subject name in matériak. Every
        // slot but 5 also gets a workload of 80 in cargak.
        const std::pair<int, const char *> materias[] = {{1, "PORTUGUÊS"}, {3, "MATEMÁTICA"}, {5, "HISTÓRIA"}, {10, "ARTES"}};
        for (const auto &[k, nome] : materias) {
            const QString sk = QString::number(k);
            curso[u("opt") + sk] = true;
            curso[u("matéria") + sk] = u(nome);
            if (k != 5) curso[u("carga") + sk] = 80;
        }
        insere(u("cursos"), curso);
        // Course "02" has no subject slots at all.
        insere(u("cursos"), {{u("Cód_Curso"), u("02")}, {u("Nome_Curso"), u("SEM MATÉRIA")}});
        aluno("A2024-00001", "MARIA SILVA", "INFORMÁTICA");
        // JOÃO's course name is not a row of "cursos", and it contains an apostrophe.
        aluno("A2024-00002", "JOÃO", "CURSO D'ÁGUA");
        aluno("A2024-00003", "ANA", "SEM MATÉRIA");
        // The employee row has only a number and a name.
        insere(u("pessoal"), {{u("matrícula"), u("F2024-00001")}, {u("nome"), u("ZÉ")}});
        AbreBanco();
    }

    // All forms are unloaded first, so messages raised while they close are counted before the
    // expected message boxes are checked.
    void TearDown() override
    {
        UnloadAll();
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }

    // Every student gets the same series (with a trailing space), class "1A", father, birthplace
    // and dates; only the number, name and course vary.
    void aluno(const char *matricula, const char *nome, const char *curso)
    {
        insere(u("pessoal"), {{u("matrícula"), u(matricula)}, {u("nome"), u(nome)}, {u("curso"), u(curso)},
                              {u("série"), u("1ª SÉRIE ")}, {u("turma"), u("1A")}, {u("nome_pai"), u("PEDRO")},
                              {u("nascimento"), QDateTime(QDate(2010, 5, 4), QTime())}, {u("cidade_nasc"), u("RECIFE")},
                              {u("estado_nasc"), u("PE")}, {u("data_adm"), QDateTime(QDate(2024, 2, 1), QTime())}});
    }

    frmnotas &janela() { return Form<frmnotas>(); }

    void localiza(const char *matricula)
    {
        auto &f = janela();
        // The name box is emptied so that the lookup goes by the number alone. The Localizar click
        // runs inside COM_CAIXAS.
        f.cbonome->setEditText(QString());
        f.txtmatrícula->setText(u(matricula));
        COM_CAIXAS(f.cmdlocalizar_Click());
    }
};
