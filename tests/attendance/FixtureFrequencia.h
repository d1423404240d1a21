// A fresh school with people and month rows put in place directly, and a clock fixed at will.
#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"
#include "core/Globais.h"
#include "tests/support/Ambiente.h"

#include <QDateTime>
#include <map>

class FixtureFrequencia : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
    }
    void TearDown() override
    {
        UnloadAll();
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }

    static QDateTime hora(int h, int m, int s) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s), Qt::UTC); }
    static void agora(int a, int m, int d, int h = 12, int mi = 0, int s = 0)
    {
        ui::Relogio::fixa(QDateTime(QDate(a, m, d), QTime(h, mi, s)));
    }

    void insere(const QString &tabela, const std::map<QString, Variant> &valores)
    {
        dao::Recordset rs = db().openTable(tabela);
        rs.addNew();
        for (const auto &[campo, valor] : valores) rs[campo] = valor;
        rs.update();
    }
    void pessoa(const QString &matricula, const QString &nome)
    {
        insere(u("pessoal"), {{u("matrícula"), matricula}, {u("nome"), nome}});
    }
    // A person with a row in every month table, as the registration window adds them.
    void pessoaComMeses(const QString &matricula, const QString &nome, const Variant &admissao = QDate(2020, 2, 1))
    {
        pessoa(matricula, nome);
        for (const QString &t : {u("janeiro"), u("fevereiro"), u("marco"), u("abril"), u("maio"), u("junho"),
                                 u("julho"), u("agosto"), u("setembro"), u("outubro"), u("novembro"), u("dezembro")})
            insere(t, {{u("matrícula"), matricula}, {u("nome"), nome}, {u("data_adm"), admissao}});
    }
    // Sets fields of a person's row in one month table.
    void muda(const QString &tabela, const QString &matricula, const std::map<QString, Variant> &valores)
    {
        dao::Recordset rs = db().openTable(tabela);
        rs.setIndex(u("Primarykey"));
        rs.seek(u("="), matricula);
        ASSERT_FALSE(rs.noMatch());
        rs.edit();
        for (const auto &[campo, valor] : valores) rs[campo] = valor;
        rs.update();
    }
    Variant campo(const QString &tabela, const QString &matricula, const QString &nome)
    {
        dao::Recordset rs = db().openTable(tabela);
        rs.setIndex(u("Primarykey"));
        rs.seek(u("="), matricula);
        if (rs.noMatch() || !rs.hasField(nome)) return Variant();
        return rs.value(nome);
    }
    // Every day field and the year of a row, to show what a step left untouched.
    QStringList linha(const QString &tabela, const QString &matricula)
    {
        QStringList r;
        for (int d = 1; d <= 31; ++d)
            for (const char *s : {"entrada", "saida"})
                r << campo(tabela, matricula, QString::number(d) + u(s)).toString();
        r << campo(tabela, matricula, u("ano")).toString();
        return r;
    }
};
