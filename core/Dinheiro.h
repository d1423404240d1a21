// Money as the school office types and reads it: Brazilian amount texts ("1.234,56") read into the
// exact currency type and written back with the program's two masks, and the plain number reading
// of a text that percentage and rate boxes use.
#pragma once

#include "platform/dao/Variant.h"

#include <QString>

namespace dinheiro {

// The number the text begins with, read with "." as the only decimal point: blanks are skipped,
// reading stops at the first other character, a text without a leading number gives 0.
double numeroInicial(const QString &texto);
// A Brazilian amount: "1.234,56", "1234,5", "12", ",50", with "R$" and a sign allowed in front and at
// most four decimals. False for anything else ("1,2,3", "1.5", "12a").
bool valorBR(const QString &texto, dao::Currency &valor);
// The amount a box shows; a blank box or a text that is no amount counts as zero.
dao::Currency leValor(const QString &texto);
// "###,###,##0.00": 1234,5 gives "1.234,50", 0 gives "0,00" (halves away from zero).
QString formataValor(const dao::Currency &valor);
// The same mask over an amount computed in floating point, rounded once, on its exact value: a
// charge of 147,044949… shows 147,04, where going through four decimals first would give 147,05.
QString formataValor(double valor);
// "###,###.00": as above without a forced digit before the comma: 0,5 gives ",50", 0 gives ",00".
QString formataValorCurto(const dao::Currency &valor);

// A month counts as paid when an amount is stored for it, zero included.
inline bool mesPago(const dao::Variant &valorPago) { return !valorPago.isNull() && !valorPago.isEmpty(); }

} // namespace dinheiro
