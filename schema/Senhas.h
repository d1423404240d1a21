// Operator passwords are kept as libsodium password hashes (Argon2id), never in clear.
#pragma once

#include <QString>

// The stored form of a password typed by an operator.
QString HashSenha(const QString &senha);

// True when `digitada` is the password whose hash is `armazenada`. A stored value that is not a
// hash (a clear password left in an older file) never matches.
bool SenhaConfere(const QString &digitada, const QString &armazenada);

// True when the stored value is already a hash made by HashSenha.
bool EhHashSenha(const QString &armazenada);
