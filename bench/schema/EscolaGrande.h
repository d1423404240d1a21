// A large school for the benchmarks: 20,000 people with their documents and twelve month rows,
// 100 classes, and ten years of grades and payments for every student.
#pragma once

#include <QString>

namespace bench {

struct TamanhoEscola {
    int pessoas = 20000;
    int turmas = 100;
    int cursos = 10;
    int anos = 10;        // years of grades and payments per student
    int primeiroAno = 2015;
};

// Writes the database file `arquivo` (replacing it) at the latest layout, filled as above,
// encrypted with `senha`. The program-wide connection must not be open.
void geraEscolaGrande(const QString &arquivo, const QString &senha, const TamanhoEscola &t = {});

// The file under `pasta` named for the size, generated the first time it is asked for and kept
// for later runs. Returns its path.
QString escolaGrandeEmCache(const QString &pasta, const QString &senha, const TamanhoEscola &t = {});

// A temporary program folder, with KORVANDILE_HOME and the settings pointed at it, holding a copy
// of the cached large school (kept under `pastaDados`) as escola.mdb. Made on the first call and
// removed when the benchmarks end; returns its path.
QString programaComEscolaGrande(const QString &pastaDados);

// The body of every benchmark program's main(): runs the registered benchmarks under a
// QCoreApplication and then removes the program folder.
int rodaBenchmarks(int argc, char **argv);

} // namespace bench
