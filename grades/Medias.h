// The grade arithmetic of the grade window without the window: one row's average, result and
// recovery box from its texts and the school's grading rules, and the rules every grade box applies
// to what is typed into it.
#pragma once

#include "core/LeNota.h"

#include <QString>
#include <array>

namespace notas {

// What one grade row holds before a computation.
struct LinhaNotas {
    std::array<QString, 4> notas;   // the four grade boxes
    QString rec;                    // the recovery box
    int limiteMedia = 5;            // characters the average box keeps (row 10 keeps ten)
};

// The grading rules as the computation reads them.
struct RegrasNotas {
    double aprovacao = 5;           // pass mark
    double recuperacao = 3;         // lowest average of the recovery band
    double minimaRec = 5;           // minimum recovery grade
    QString textoAprovado, textoRecuperacao, textoReprovado;
    QString arredonda;              // exactly "S" rounds up to the next half point
    int mediapor = 1;               // divisor of the sum of the four grades
};

// What the row shows after the computation.
struct ResultadoLinha {
    std::array<QString, 4> notas;   // blank boxes filled with "0.00"
    QString media;                  // empty when the divisor cannot divide
    QString situacao;
    QString rec;                    // a recovery box of blanks is emptied
    bool recVisivel = false;
};

// The rules in force: the program-wide settings and divisor.
RegrasNotas regrasAtuais();

ResultadoLinha calculaLinha(const LinhaNotas &linha, const RegrasNotas &regras);

// A grade text as a number (the program's one reading rule).
using ::leNota;

// What a grade box makes of its text when the focus leaves it.
QString normalizaNota(const QString &texto);

// The key filter of a grade box: the code kept (a point becomes a comma), or 0 to drop the key.
int filtraTeclaNota(int codigo);

// The divisor the grade window starts with in a month (1 to 12).
int mediaPorMes(int mes);

// A number written with a decimal comma and exactly two decimals, taken half up to the hundredth.
QString formataNota(double valor);

} // namespace notas
