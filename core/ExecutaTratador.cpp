/*
 * Wraps window handlers so that an uncaught database error either offers a restore or is shown
 * with its number and ends the program. It also teaches the application's error net to read
 * database error numbers.
 */
#include "core/ExecutaTratador.h"

#include "core/AbreBanco.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/MsgBox.h"

void ExecutaTratador(const std::function<void()> &tratador)
{
    try {
        tratador();
    } catch (const dao::DaoError &e) {
        // A school's file the engine finds damaged takes no more saves: the restore is offered.
        if (e.number() == dao::errDamagedDatabase) RecuperaBancoDanificado(e);
        MsgBox(e.description() + QStringLiteral(" ") + QString::number(e.number()), vbCritical);
        EncerraPrograma();
    }
}

void NumeraErrosDoBanco()
{
    // The static initializer makes the registration run once per process, however often this is
    // called.
    static const bool feito = [] {
        ui::Aplicacao::descreveErros([](std::exception_ptr erro, int &numero, QString &descricao) {
            try {
                std::rethrow_exception(erro);
            } catch (const dao::DaoError &e) {
                numero = e.number();
                descricao = e.description();
                return true;
            } catch (...) {
                // Any other exception is reported back as not described here.
                return false;
            }
        });
        return true;
    }();
    (void)feito;
}
