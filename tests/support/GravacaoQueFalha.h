// A disk that refuses one write: the system's calls that open a file for writing (open, whose stand-in
// is LeituraQueFalha's) and that write into one (write) stand in for the C library's in the test
// programs that link kvd_discoquerecusa, and pass every call through to it but the one a test arms.
#pragma once

#include <QString>

#include <cerrno>

namespace gravacao {

// The next opening for writing of the file whose path ends with `fim`, by anyone (the program's own and
// the toolkit's), fails with the system's error `erro`; the calls after it go through. Another call of
// either replaces what was armed.
void falhaNaAbertura(const QString &fim, int erro = EIO);
// The same for the next write into such a file, or, with `todas`, for every write into one until disarmed.
void falhaNaEscrita(const QString &fim, int erro = EIO, bool todas = false);
// For the stand-in of the system's open (in LeituraQueFalha.cpp, which answers every refused opening):
// whether the opening of `caminho` with `opcoes` about to be made is the one armed to fail (errno set).
bool aberturaFalhaAgora(const char *caminho, int opcoes);
// Whether the call armed (and not disarmed since) has failed.
bool falhou();
// Nothing armed any more.
void desarma();

}   // namespace gravacao
