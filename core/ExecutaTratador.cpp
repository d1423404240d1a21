#include "core/ExecutaTratador.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/MsgBox.h"

void ExecutaTratador(const std::function<void()> &tratador)
{
    try {
        tratador();
    } catch (const dao::DaoError &e) {
        MsgBox(e.description() + QStringLiteral(" ") + QString::number(e.number()), vbCritical);
        EncerraPrograma();
    }
}
