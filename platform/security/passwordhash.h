#pragma once

#include <QString>

// Operator passwords are kept as salted Argon2id hashes.
namespace PasswordHash {

QString hash(const QString &password);
bool isHash(const QString &stored);
// True when the password matches what is stored: a hash, or (rows from before hashing) the
// plain password itself.
bool verify(const QString &password, const QString &stored);

} // namespace PasswordHash
