// A fresh private school with an operator who holds every right of the "Cadastro" group, and
// helpers that put courses, classes and people in place and read them back.
#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "core/Globais.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Digita.h"

#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

class FixtureCursos : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        abreEscolaComOperador();
    }
    void TearDown() override
    {
        UnloadAll();
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }

    // Runs `acao` on the window of class F once it shows (modal windows run their own loop); gives
    // up after two seconds, closing every window so that the test ends.
    template<class F>
    static void quandoAberta(std::function<void(F &)> acao)
    {
        auto *t = new QTimer;
        auto vezes = std::make_shared<int>(0);
        QObject::connect(t, &QTimer::timeout, [t, acao, vezes] {
            const bool aberta = IsLoaded<F>() && Form<F>().isVisible();
            if (!aberta && ++*vezes < 400) return;
            t->stop();
            t->deleteLater();
            if (!aberta) {
                ADD_FAILURE() << "a janela esperada não abriu";
                UnloadAll();
                return;
            }
            acao(Form<F>());
        });
        t->start(5);
    }

    void curso(const QString &codigo, const QString &nome, const char *valor = "0")
    {
        insere(u("cursos"), {{u("Cód_Curso"), codigo}, {u("Nome_Curso"), nome},
                             {u("Valor_Curso"), dao::Variant(u(valor)).toCurrency()}});
    }
    void turma(const QString &nome, const QString &nomeCurso)
    {
        insere(u("turmas"), {{u("Turma"), nome}, {u("curso"), nomeCurso}, {u("totaldealuno"), 0}});
    }
    void pessoa(const QString &matricula, const QString &nomeCurso)
    {
        insere(u("pessoal"), {{u("matrícula"), matricula}, {u("nome"), matricula}, {u("curso"), nomeCurso}});
    }
    // code -> name|fee of every course.
    std::map<QString, QString> cursos()
    {
        std::map<QString, QString> m;
        for (const auto &r : db().select(u("SELECT \"Cód_Curso\", \"Nome_Curso\", \"Valor_Curso\" FROM \"cursos\"")).rows)
            m[r[0].toString()] = r[1].toString() + u("|") + r[2].toString();
        return m;
    }
    // The course column of the table's rows, keyed by the row's key column.
    std::map<QString, QString> cursoDe(const QString &tabela)
    {
        const QString chave = tabela == u("pessoal") ? u("matrícula") : u("Turma");
        std::map<QString, QString> m;
        for (const auto &r : db().select(u("SELECT \"%1\", \"curso\" FROM \"%2\"").arg(chave, tabela)).rows)
            m[r[0].toString()] = r[1].toString();
        return m;
    }
};
