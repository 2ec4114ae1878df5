#include "common/Password.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(Password, DigestFormIsSelfDescribingSaltedAndChecks)
{
    const QString stored = HashPassword("846");
    const QStringList parts = stored.split('$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_EQ(parts[1].toInt(), PasswordIterations);
    EXPECT_EQ(parts[2].size(), 32); // 16 bytes of salt
    EXPECT_EQ(parts[3].size(), 64); // SHA-256
    // The salt and digest are hex, which may hold "846" by chance; a password
    // with letters outside hex shows that the text itself is never stored.
    EXPECT_FALSE(HashPassword("kovra-secret").contains("kovra-secret"));
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckPassword("846", stored));
    EXPECT_FALSE(CheckPassword("847", stored));
    EXPECT_FALSE(CheckPassword("", stored));
    // A fresh salt each time: the same password never gives the same text.
    EXPECT_NE(HashPassword("846", 1000), HashPassword("846", 1000));
}

TEST(Password, KnownDigestIsVerified)
{
    // PBKDF2-HMAC-SHA256("password", "salt", 1 iteration, 32 bytes), the
    // published test vector.
    const QString stored = "pbkdf2-sha256$1$73616c74$"
                           "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b";
    EXPECT_TRUE(CheckPassword("password", stored));
    EXPECT_FALSE(CheckPassword("Password", stored));
}

TEST(Password, PlainStoredValueIsLegacyAndMalformedDigestsMatchNothing)
{
    EXPECT_FALSE(IsHashedPassword("846"));
    EXPECT_TRUE(CheckPassword("846", "846"));
    EXPECT_FALSE(CheckPassword("84", "846"));
    EXPECT_FALSE(CheckPassword("8460", "846"));
    EXPECT_TRUE(CheckPassword("密码", "密码"));

    const QString bad[] = {
        "pbkdf2-sha256$",
        "pbkdf2-sha256$1$73616c74",
        "pbkdf2-sha256$0$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
        "pbkdf2-sha256$x$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
        "pbkdf2-sha256$1$zz$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
        "pbkdf2-sha256$1$73616c74$120fb6",
        "pbkdf2-sha256$999999999$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
    };
    for (const QString &stored : bad) {
        EXPECT_TRUE(IsHashedPassword(stored)) << stored.toStdString();
        EXPECT_FALSE(CheckPassword(stored, stored)) << stored.toStdString();
        EXPECT_FALSE(CheckPassword("password", stored)) << stored.toStdString();
    }
}
