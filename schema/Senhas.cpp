/*
 * Turns operator passwords into libsodium crypto_pwhash strings and checks typed passwords against
 * stored ones. Both paths start libsodium once, on first use. A stored value without the hash
 * prefix never matches, so SenhaConfere refuses stored plain text.
 */
#include "schema/Senhas.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace {

void iniciaSodium()
{
    // Initialised once; if it failed, every later call throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium não pôde ser iniciada");
}

} // namespace

QString HashSenha(const QString &senha)
{
    iniciaSodium();
    const QByteArray clara = senha.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // Interactive limits: a login stays quick and the hash still costs an attacker real memory.
    if (crypto_pwhash_str(hash, clara.constData(), quint64(clara.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Memória insuficiente para proteger a senha");
    // The string is printable and NUL-terminated within the buffer.
    return QString::fromLatin1(hash);
}

bool EhHashSenha(const QString &armazenada)
{
    return armazenada.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool SenhaConfere(const QString &digitada, const QString &armazenada)
{
    if (!EhHashSenha(armazenada)) return false;
    iniciaSodium();
    // Trailing or leading blanks in the stored value are removed before verification.
    const QByteArray hash = armazenada.trimmed().toLatin1();
    const QByteArray clara = digitada.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), clara.constData(), quint64(clara.size())) == 0;
}
