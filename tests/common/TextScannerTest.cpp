#include "common/TextScanner.h"
#include "common/CurveFile.h"
#include "platform/Gbk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// White space in a pattern takes any run (none too); another character must
// match and a mismatch is not consumed.
TEST(TextScanner, PatternsMatchWhiteSpaceRunsAndStopBeforeAMismatch)
{
    TextScanner in(" \r\n\tab  c|x");
    EXPECT_TRUE(in.match(" ab\tc"));
    EXPECT_FALSE(in.match("|y"));
    EXPECT_EQ(in.remaining(), 1); // "x": the "|" matched, "y" did not
    TextScanner none("abc");
    EXPECT_TRUE(none.match("a \n b\t\tc"));
    EXPECT_TRUE(none.atEnd());
    TextScanner stop("zq");
    EXPECT_FALSE(stop.match("q"));
    EXPECT_EQ(stop.remaining(), 2);
}

TEST(TextScanner, NumbersTakeSignDigitsPointAndExponent)
{
    struct Case
    {
        const char *text;
        std::optional<double> value;
        qsizetype left;
    };
    const Case cases[] = {
        {"  12.5\t", 12.5, 1}, {"-0.0010x", -0.001, 1}, {"+3", 3.0, 0},          {"1e3,", 1000.0, 1},
        {"2.5E-2", 0.025, 0},  {".5", 0.5, 0},          {"7.", 7.0, 0},          {"1e", 1.0, 1},
        {"1e+", 1.0, 2},       {"-", std::nullopt, 1},  {"x1", std::nullopt, 2}, {"nan", std::nullopt, 3},
        {"", std::nullopt, 0}, {"1e999", HUGE_VAL, 0},
    };
    for (const Case &c : cases) {
        TextScanner in(c.text);
        EXPECT_EQ(in.readFloat(), c.value) << c.text;
        EXPECT_EQ(in.remaining(), c.left) << c.text;
    }
    TextScanner ints(" 30000 -4 5.5");
    EXPECT_EQ(ints.readInt(), 30000);
    EXPECT_EQ(ints.readInt(), -4);
    EXPECT_EQ(ints.readInt(), 5);
    EXPECT_FALSE(ints.readInt()); // ".5": no digit before the point
}

// The stored curve read back: the header is matched, a broken row keeps what
// it read and ends the reading, the capacity bounds the rows.
TEST(TextScanner, CurveTextFollowsTheMatchingRules)
{
    float a[4] = {-1, -1, -1, -1}, b[4] = {-1, -1, -1, -1};
    float *columns[2] = {a, b};
    const QString header = QStringLiteral("甲\t\t乙");
    auto scan = [&](const QString &text, int32_t capacity = 4) {
        return ScanCurveText(toGbk(text), header, columns, 2, capacity);
    };
    CurveScan s = scan(QStringLiteral("数据量：3\n甲\t\t乙\n1\t\t2\n3 4\r\n5\t\tz\n"));
    EXPECT_TRUE(s.countRead);
    EXPECT_EQ(s.named, 3);
    EXPECT_EQ(s.rows, 2);
    EXPECT_EQ(a[2], 5.0f); // the broken row's first value was read
    EXPECT_EQ(b[2], -1.0f);

    a[0] = -1;
    s = scan(QStringLiteral("数据量：2\n甲\t\t丙\n1\t\t2\n"));
    EXPECT_EQ(s.rows, 0); // a header that does not match: no row
    EXPECT_EQ(a[0], -1.0f);

    s = scan(QStringLiteral("数据量：9\n甲乙\n1 1 2 2 3 3 4 4 5 5"), 3);
    EXPECT_EQ(s.named, 9);
    EXPECT_EQ(s.rows, 3);

    EXPECT_FALSE(scan(QString()).countRead);
    EXPECT_FALSE(scan(QStringLiteral("数据量：x")).countRead);
}

// tmp.crv as the writer makes it reads back bit for bit at four decimals.
TEST(TextScanner, TheCurveWritersBytesReadBack)
{
    float load[3] = {1.25f, -2.5f, 1000.0625f}, time[3] = {0, 0.5f, 1};
    const QByteArray bytes = CurveFileBytes({load, load, load, load, load, time}, 3);
    float l[3], d[3], s[3], st[3], sn[3], t[3];
    float *columns[6] = {l, d, s, st, sn, t};
    const CurveScan scan = ScanCurveText(bytes, CurveFileHeader(), columns, 6, 3);
    EXPECT_EQ(scan.rows, 3);
    EXPECT_EQ(l[2], 1000.0625f);
    EXPECT_EQ(t[1], 0.5f);
}

} // namespace
