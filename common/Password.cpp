/*
 * Turns passwords into salted digests and checks typed ones against them. HashPassword draws a
 * salt and runs derive; CheckPassword gets the count and salt back from the stored text through
 * parse, derives again and compares the bytes. Text without the scheme prefix is compared directly
 * as UTF-8. Both paths compute digests through derive, which is also where the counter goes up.
 */
#include "common/Password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int digestBytes = 32;
// A stored count beyond this is refused rather than run: the settings file is
// editable, and a huge count would hang the password dialog.
constexpr int maxIterations = 1'000'000;

std::atomic<quint64> digestsComputed{0};

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // Relaxed order is enough, as the counter guards no other data.
    digestsComputed.fetch_add(1, std::memory_order_relaxed);
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              digestBytes);
}

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

bool isHex(const QString &text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (QChar c : text)
        if (!c.isDigit() && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F'))
            return false;
    return true;
}

bool parse(const QString &stored, Parsed &out)
{
    // A refused text can leave out partly filled, so its fields count only when the result is
    // true.
    const QStringList parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > maxIterations)
        return false;
    // This has to come before fromHex, which skips characters that are not hex digits instead of
    // failing.
    if (!isHex(parts[2]) || !isHex(parts[3]))
        return false;
    out.salt = QByteArray::fromHex(parts[2].toLatin1());
    out.digest = QByteArray::fromHex(parts[3].toLatin1());
    return out.digest.size() == digestBytes;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

quint64 PasswordDigestsComputed()
{
    return digestsComputed.load(std::memory_order_relaxed);
}

// The iterations must lie in 1 to maxIterations, or parse refuses the stored text later.
QString HashPassword(const QString &password, int iterations)
{
    quint32 words[saltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    // Four 32-bit words give the 16 salt bytes; the hex text records them exactly as derive used
    // them.
    const QByteArray salt(reinterpret_cast<const char *>(words), saltBytes);
    const QByteArray digest = derive(password, salt, iterations);
    return scheme + '$' + QString::number(iterations) + '$' + QString::fromLatin1(salt.toHex()) + '$' +
           QString::fromLatin1(digest.toHex());
}

bool IsHashedPassword(const QString &stored)
{
    return stored.startsWith(scheme + '$');
}

bool CheckPassword(const QString &typed, const QString &stored)
{
    if (!IsHashedPassword(stored))
        return sameBytes(typed.toUtf8(), stored.toUtf8());
    Parsed p;
    if (!parse(stored, p))
        return false;
    return sameBytes(derive(typed, p.salt, p.iterations), p.digest);
}
