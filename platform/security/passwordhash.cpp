/*
 * Hashes and checks operator passwords with libsodium's crypto_pwhash string format, which keeps
 * the salt and parameters in the stored text, and still accepts stored plain passwords.
 */
#include "passwordhash.h"

#include <sodium.h>
#include <stdexcept>

namespace PasswordHash {
namespace {
void ensureInitialised()
{
    // A function-local static, so sodium_init runs once even across threads; a failure is
    // remembered, and every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hash(const QString &password)
{
    ensureInitialised();
    const QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated ASCII string that fits in crypto_pwhash_STRBYTES
    // bytes, hence fromLatin1.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verify(const QString &password, const QString &stored)
{
    // A stored value without the hash prefix is compared as plain text; an empty stored value
    // never matches, not even an empty password.
    if (!isHash(stored))
        return !stored.isEmpty() && password == stored;
    ensureInitialised();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray hashText = stored.toLatin1();
    return crypto_pwhash_str_verify(hashText.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace PasswordHash
