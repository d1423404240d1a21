// What the school-settings window needs that is no widget: the state codes it offers.
#pragma once

#include <QStringList>

// The items of the state list, in the order the office has always seen them: a blank for "none",
// then the state codes, "TO" last.
const QStringList &EstadosEmpresa();
