/*
 * Checks toGbk and fromGbk against fixed code page 936 bytes in both directions, and the one-way
 * replacement of a character that the code page lacks.
 */
#include "platform/Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, ChineseTextHasItsCodePage936BytesBothWays)
{
    struct Case
    {
        const char *utf8;
        QByteArray gbk;
    };
    const Case cases[] = {
        {"力", QByteArray("\xC1\xA6")},
        {"拉伸试验", QByteArray("\xC0\xAD\xC9\xEC\xCA\xD4\xD1\xE9")},
        {"数据板类型=1", QByteArray("\xCA\xFD\xBE\xDD\xB0\xE5\xC0\xE0\xD0\xCD=1")},
        {"€", QByteArray("\x80")}, // the one single-byte addition of code page 936
        {"Dir=C:\\Kovra", QByteArray("Dir=C:\\Kovra")},
        {"", QByteArray()},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(toGbk(text).toHex(' '), c.gbk.toHex(' ')) << c.utf8;
        EXPECT_EQ(fromGbk(c.gbk), text) << c.utf8;
    }
}

TEST(Gbk, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // The emoji is a surrogate pair in the QString, two UTF-16 units, yet it yields a single
    // question mark.
    EXPECT_EQ(toGbk(QString::fromUtf8("a😀b")), QByteArray("a?b"));
}
