// GoogleTest glue for the scripted message boxes: run a piece of code and turn an unexpected
// box or a scripted box that never came into a test failure carrying its text.
//
// An unexpected box throws ui::CaixaInesperada, which is no std::exception (so that the code under
// test cannot swallow it): thrown through a modal dialog's event loop, gtest only reports an
// "unknown exception". The failure is also recorded, so a fixture should end every test with
// EXPECT_CAIXAS_OK(caixas) in its TearDown, which prints the box's text.
#pragma once

#include "platform/ui/CaixaInesperada.h"
#include "platform/ui/CaixasRoteiro.h"

#include <gtest/gtest.h>

// Every scripted box was shown and no unexpected box came up.
#define EXPECT_CAIXAS_OK(caixas) \
    EXPECT_TRUE((caixas).verificaFim().isEmpty()) << (caixas).verificaFim().join(u'\n').toStdString()
#define ASSERT_CAIXAS_OK(caixas) \
    ASSERT_TRUE((caixas).verificaFim().isEmpty()) << (caixas).verificaFim().join(u'\n').toStdString()

// Runs `codigo`; an unexpected box fails the test with its text instead of escaping the test.
#define COM_CAIXAS(codigo)                                                   \
    do {                                                                     \
        try {                                                                \
            codigo;                                                          \
        } catch (const ui::CaixaInesperada &e_) {                            \
            ADD_FAILURE() << e_.mensagem().toStdString();                    \
        }                                                                    \
    } while (0)
