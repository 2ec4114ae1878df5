#pragma once
// Passwords kept in the settings file are stored as salted PBKDF2-SHA256
// digests in the self-describing form
//     pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>
// A stored value in any other form is an old plain password, still accepted.

#include <QString>
#include <QtGlobal>

constexpr int PasswordIterations = 100000;

// How many digests this process has computed: the costly step, which a
// window runs only where the operator waits for it.
quint64 PasswordDigestsComputed();

// Digest of a password with a fresh random salt, in the stored form.
QString HashPassword(const QString &password, int iterations = PasswordIterations);

// True when the stored value is in the digest form (not a plain old password).
bool IsHashedPassword(const QString &stored);

// Checks a typed password against a stored value, digest or plain. A digest
// value that is malformed matches nothing.
bool CheckPassword(const QString &typed, const QString &stored);
