// A fresh encrypted database in a temporary folder for each test.
#pragma once

#include "platform/dao/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class DaoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db().open(file(), password, true);
    }
    void TearDown() override { db().close(); }

    static dao::Database &db() { return dao::Database::instance(); }
    QString file(const QString &name = QStringLiteral("escola.mdb")) const { return dir.filePath(name); }

    // Runs `f` and gives the DaoError number it raised (0 when none).
    template <typename F>
    static int errorOf(F &&f)
    {
        try {
            f();
        } catch (const dao::DaoError &e) {
            return e.number();
        }
        return 0;
    }

    QTemporaryDir dir;
    const QString password = QStringLiteral("58'27\"40");   // quotes must not matter
};
