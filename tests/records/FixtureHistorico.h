// Transcript rows written by the tests themselves: one student's year with its subjects.
#pragma once

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "tests/support/Ambiente.h"
#include "tests/support/ServicoDeImpressao.h"

#include <QDate>
#include <map>

class FixtureHistorico : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        abreEscolaComOperador();
        // The files written for the user (the declaration) go to this test's own folder.
        DefinePastaDocumentos(documentos());
    }
    QString documentos() const { return doOperador.filePath(u("Documentos")); }

    // A year of `matricula` with three subjects (80, 40 and a blank workload) unless `campos` says
    // otherwise; a field given as Null is stored Null.
    void ano(const QString &matricula, int ano, const QString &nome = u("MARIA DA SILVA"),
             std::map<QString, dao::Variant> campos = {})
    {
        std::map<QString, dao::Variant> v{
            {u("matrícula"), matricula + QString::number(ano)},
            {u("matrícula2"), matricula},
            {u("Nome"), nome},
            {u("série"), u("5ª")},
            {u("curso"), u("FUNDAMENTAL")},
            {u("nome_pai"), u("JOSÉ DA SILVA")},
            {u("nome_mãe"), u("CONCEIÇÃO DA SILVA")},
            {u("cidade_nasc"), u("SÃO PAULO")},
            {u("estado_nasc"), u("SP")},
            {u("nascimento"), QDate(2010, 4, 7)},
            {u("cidade"), u("CAMPINAS ") + QString::number(ano)},
            {u("estado"), u("SP")},
            {u("firma"), u("ESCOLA ESTRELA")},
            {u("data_conclusão"), QDate(ano, 12, 10)},
            {u("matéria1"), u("PORTUGUÊS")},
            {u("médiafin1"), u("8,5")},
            {u("carga1"), u("80")},
            {u("matéria2"), u("MATEMÁTICA")},
            {u("médiafin2"), u("7,0")},
            {u("carga2"), u("40")},
            {u("matéria3"), u("HISTÓRIA")},
            {u("médiafin3"), u("9,0")},
            {u("carga3"), u(" ")},
        };
        for (auto &[k, x] : campos)
            v[k] = x;
        insere(u("historico"), v);
    }
};
