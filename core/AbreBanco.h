// The database-opening routine that the program runs at start and before most table work.
#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// A school's database file `arquivo` that carries no password (an older version's, a copy) is written
// anew under the school's key `senha` before anything else reads it: the key it is under afterwards.
// In an installation without a key of its own, a key is drawn and kept first, and told; when the
// settings cannot keep it, or the file cannot be written anew under it (no room, a disk error), the
// program ends saying so and why, the file as it was.
QString CifraArquivoSemSenha(const QString &arquivo, const QString &senha);

// Tells the user, in one box, what was found beside the database and put aside instead of used,
// and where each now lies; shows nothing when the list is empty.
void AvisaArquivosSeparados(const QList<dao::Database::SideFile> &separados);

// Before the database file `arquivo` is opened: when a side file that the engine must write for
// saves to work is a folder or a file this user may not write, says so in one box (what lies where,
// what to do) and ends the program, the file untouched.
void RecusaArquivosLateraisInutilizaveis(const QString &arquivo);

// Before the database file `arquivo` (its key `senha`) is opened: while another program has it open,
// nothing beside it may be moved, and the engine would read what lies there as that program left it.
// When something there is not provably the file's own, says so in one box (what lies where, and to
// close the other program and start again) and ends the program, nothing applied, nothing moved.
void RecusaArquivosEstranhosEmUso(const QString &arquivo, const QString &senha);

// Opens the school's database (once per run: later calls keep the connection), makes sure the
// schema is current, reopens every table recordset of `g` with its default index, and reloads the
// fixed values, the flags, the school identity and type, and the grading settings. A database file
// that is missing, empty or without the school's tables leads to the backup window, or ends the
// program; nothing is written into such a file. Storage errors go to the caller.
void AbreBanco();

// A save or a read the engine refused as damage (`e`, errDamagedDatabase) met the school's file: nothing
// more goes into it (a save under way is undone, the file closed), and, as the start does for a file it
// cannot use, the user is told so, naming the file and why, and offered the restore of a backup in its
// place. The program ends afterwards.
[[noreturn]] void RecuperaBancoDanificado(const dao::DaoError &e);

// A read or an opening of the school's files, or of the settings, that the system refused at the start (a
// disk error, a file this user may not read), `porque` in words naming the file: told as such, with
// "Tentar de novo" and "Sair"; where the system's error `erro` says the disk is full, where (the folder of
// `arquivo`, the file refused) and how much room the opening needs. Nothing is asked in its place, set
// aside or offered: a disk well again opens the school at the next try. Returns when the user tries
// again; the program ends otherwise.
void TentaDeNovoOuSai(const QString &porque, int erro = 0, const QString &arquivo = {});

// Runs `passo`, a step on the way to the school's first window, until it goes through: a read or an
// opening the system refuses in it (ui::LeituraRecusada, a dao::DaoError refusedBySystem) is never taken
// for an answer; `desfaz` puts away what the step left, the refusal is told as TentaDeNovoOuSai tells it,
// and the step runs again at the user's word (the program ends otherwise). Any other error goes up.
void TentaAteIr(const std::function<void()> &passo, const std::function<void()> &desfaz);

// Brings the planner statistics up to date when the file has none, or when the people or the
// payments have grown or shrunk by more than a quarter since they were taken: taking them reads every
// index, seconds on a large school, so it runs only when the plans could have gone stale, and on a
// thread of its own (see dao::Database::refreshStatistics). With `espera` it returns once they are
// written, otherwise at once; nothing in the program waits for them (a close stops a refresh under
// way, and the next start takes them again). Ignores every failure.
void AtualizaEstatisticas(bool espera = true);

// The school's identity (legal name, trade name, CNPJ, state registration) is installation data
// kept in korvandile.conf, section [escola]: copies it into razaosocial, nomefantasia, cnpjescola and
// inscestadual. A key the file does not set keeps the value read from the school record, so an
// older database brought to a new installation keeps its identity.
void CarregaIdentidadeEscola();

// What the routine calls on modules that are not its own.
struct GanchosAbreBanco {
    // The main window enables its menu entries by the rows the tables hold: more people than
    // `ajustecontagem`, more than one class, any course. Called on every AbreBanco, so each is a
    // look-up of a row or two, never a count of the table; does nothing until the main window sets it.
    static std::function<void(bool pessoas, bool duasTurmas, bool cursos)> &menus();
    // Shows the backup window frmCompactador modally with its "&Fazer Backup" button disabled.
    // Set by the backup module; does nothing until then.
    static std::function<void()> &compactador();
};
