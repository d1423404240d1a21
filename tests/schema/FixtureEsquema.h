// The shared test fixture, plus what schema tests need: databases of older layouts written from
// the latest layouts with changes, and rows put in them.
#pragma once

#include "platform/ui/Encerramento.h"
#include "platform/ui/MsgBox.h"
#include "schema/Esquema.h"
#include "schema/Layouts.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "tests/support/Ambiente.h"

#include <QFile>
#include <functional>

class FixtureEsquema : public AmbienteTeste {
protected:
    QString arquivo() const { return arquivoBanco(); }
    QString senha() const { return senhaBanco(); }
    bool abre() { return abreBanco(); }

    // Writes escola.mdb with the latest layouts as changed by `muda`, then `preenche` adds rows.
    void criaBanco(const std::function<void(QList<schema::TabelaLayout> &)> &muda = {},
                   const std::function<void()> &preenche = {})
    {
        QList<schema::TabelaLayout> l = schema::layoutsAtuais();
        if (muda) muda(l);
        db().open(arquivo(), senha(), true);
        for (const auto &t : l) db().createTable(t.nome, t.campos, t.indices);
        if (preenche) preenche();
        db().close();
    }

    // Opens the file again for checks, after a run that may have ended.
    void reabreParaConferir()
    {
        reinicia();
        db().open(arquivo(), senha());
    }

    void insere(const QString &tabela, const QList<QPair<QString, dao::Variant>> &valores)
    {
        dao::Recordset rs = db().openTable(tabela);
        rs.addNew();
        for (const auto &[campo, valor] : valores) rs.setValue(campo, valor);
        rs.update();
        rs.close();
    }

    dao::Variant primeiro(const QString &tabela, const QString &campo)
    {
        dao::Recordset rs = db().openTable(tabela);
        rs.moveFirst();
        return rs.value(campo);
    }
};

// Removes the named fields from a table of a layout list.
inline void tiraCampos(QList<schema::TabelaLayout> &l, const QString &tabela, const QStringList &campos)
{
    for (auto &t : l)
        if (t.nome.compare(tabela, Qt::CaseInsensitive) == 0) {
            t.campos.removeIf([&](const dao::FieldDef &f) { return campos.contains(f.name, Qt::CaseInsensitive); });
            t.indices.removeIf([&](const dao::IndexDef &i) { return campos.contains(i.field, Qt::CaseInsensitive); });
        }
}

inline void tiraTabela(QList<schema::TabelaLayout> &l, const QString &tabela)
{
    l.removeIf([&](const schema::TabelaLayout &t) { return t.nome.compare(tabela, Qt::CaseInsensitive) == 0; });
}

inline QStringList nomes(const QList<dao::FieldDef> &campos)
{
    QStringList r;
    for (const auto &c : campos) r << c.name;
    return r;
}

// The fields a later layout widened, at the size older files gave them.
inline void camposAntesDeAlargados(QList<schema::TabelaLayout> &l)
{
    for (const auto &a : schema::camposAlargados())
        for (auto &t : l)
            if (t.nome == a.tabela)
                for (auto &c : t.campos)
                    if (c.name == a.campo) c.size = a.antes;
}

// A whole file's bytes ("" when it cannot be read), and a file written with `conteudo`.
inline QByteArray bytes(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void grava(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}
