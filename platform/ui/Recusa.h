// Which errors are a refusal of the system's: a read, an opening, a look or a listing that the disk or
// the system refused. Nothing was judged of what lies there, and tried again it may go through; every
// place that tells one apart from other errors asks here.
#pragma once

#include "platform/dao/DaoError.h"
#include "platform/ui/Configuracao.h"

#include <QString>
#include <exception>
#include <optional>

namespace ui {

// A refusal of the system's, as it is told: why, in words naming the file; the system's error (an errno)
// and the file refused, where they are known.
struct RecusaDoSistema {
    QString porque;
    int erro = 0;
    QString arquivo;
};

// The refusal `erro` is (ui::LeituraRecusada; a dao::DaoError the system refused, refusedBySystem);
// nothing for any other error.
inline std::optional<RecusaDoSistema> recusaDoSistema(const std::exception_ptr &erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const LeituraRecusada &e) {
        return RecusaDoSistema{e.description(), 0, {}};
    } catch (const dao::DaoError &e) {
        if (e.refusedBySystem()) return RecusaDoSistema{e.description(), e.systemError(), e.file()};
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace ui
