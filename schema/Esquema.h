// The schema as a whole: the creators and upgrade steps in their fixed order, the memory that the
// schema is current, and the empty database at the latest layout.
#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace dao {
class Database;
}

namespace schema {

// An index the program makes outside the table layouts, at every start (see atualizaEsquema): the
// engine's planner uses it, the program's own index lists never show it.
struct IndiceForaDosLayouts {
    QString tabela;
    QString nome;
    QString colunas;   // what it holds, as the statement gives it: ("nome", "matrícula")
    bool unico = false;
    // The statement that makes it, as the file keeps it.
    QString sql() const;
};
const QList<IndiceForaDosLayouts> &indicesForaDosLayouts();
// Whether the file holds the index of that name, as the engine names it (one of those above): a
// file opened some other way than the program's start may lack them.
bool temIndice(dao::Database &db, const QString &nome);

// Runs every creator and upgrade step in the order the database-opening routine has always used.
// A step that changes the database ends the program (with its restart message); when all of them
// pass, the schema is remembered as current and later calls return at once.
void atualizaEsquema();

// Told, on the window's thread, how far atualizaEsquema() has come (0 to 100) while it makes what
// an older file lacks off that thread: seconds on a large school. Called with 0 before the work
// starts and 100 once it has ended, nothing at all when the file lacks nothing; the splash shows it.
std::function<void(int percentual)> &andamentoDaAtualizacao();

// True once atualizaEsquema() has found everything in place in this run.
bool esquemaAtual();
// Forgets that the schema is current, so that the next opening probes again (after a restore).
void esqueceEsquemaAtual();

// Re-runs the database-opening routine; set by the start-up module (no-op until then).
std::function<void()> &reabreBanco();

// Writes a new school's database file at the latest layout, with every table empty, encrypted with
// `senha`. The file must not exist; the program-wide connection must not be open. Whatever its caller
// decided, no school starts under the key the program ships with: given that key, it writes nothing and
// raises DaoError, saying why.
void criaBancoVazio(const QString &caminho, const QString &senha);
// The empty database the program ships beside its resources, as the one it always shipped: the same,
// under the key the program ships with. No school's file: it refuses the program folder (raises
// DaoError, nothing written), where a new school goes under a key of its own (criaBancoVazio).
void criaBancoDistribuido(const QString &caminho);

} // namespace schema
