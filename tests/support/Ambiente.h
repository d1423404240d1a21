// The fixture every program test starts from: a temporary program folder and settings folder, a
// fresh database at the latest layout, scripted message boxes, a fixed today, a recording printer
// and test-mode ending, with the program-wide state at its start values.
#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/Printer.h"
#include "platform/ui/RecordingPrinterBackend.h"
#include "tests/support/Caixas.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

inline QString u(const char *s) { return QString::fromUtf8(s); }

// A new database file at `caminho`, at the latest layout with every table empty, under `senha`: as the
// program makes a school's (schema::criaBancoVazio), or, under the key the program ships with (a school
// installed before keys of its own), as the empty database the program ships is made: a file of its own,
// with its own salt, as every new file.
void criaBancoVazioEm(const QString &caminho, const QString &senha);

class AmbienteTeste : public ::testing::Test {
protected:
    // The day every test lives on, unless it fixes another.
    static QDate hojePadrao() { return QDate(2024, 3, 15); }

    void SetUp() override;
    void TearDown() override;

    // A new run of the program: connection closed, program-wide state and schema memory forgotten.
    void reinicia();
    // Creates escola.mdb at the latest layout (empty tables) in the program folder.
    void criaBancoVazio();
    // Runs AbreBanco as the program does; true when it ended the program.
    bool abreBanco();
    // An empty school, opened, with the operator ANA holding the "Cadastro" group's rights to
    // include, alter and exclude.
    void abreEscolaComOperador();

    dao::Database &db() { return dao::Database::instance(); }
    QString pastaPrograma() const { return pasta.path(); }
    QString arquivoBanco() const { return pasta.filePath(QStringLiteral("escola.mdb")); }
    QString senhaBanco() const;
    // Adds one row to the table with these fields set, through a table recordset.
    void insere(const QString &tabela, const std::map<QString, dao::Variant> &valores);

    QTemporaryDir pasta;
    // A folder of the operator's, outside the program folder: where the files an operator chooses to
    // write go (the program writes none of them into its own folders).
    QTemporaryDir doOperador;
    std::unique_ptr<ui::CaixasRoteiro> caixas;
    std::shared_ptr<ui::RecordingPrinterBackend> impressora;
};
