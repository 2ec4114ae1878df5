/*
 * Checks rounding half to even, done on the printed decimal digits of a number and not on its
 * binary value. The float functions rest on the decision tested with NeedsRoundUp, which looks at
 * one digit after the dropped one. RoundDecimalString works on significant digits, and its helper
 * steps are tested at the end: reverse the text, add one with carry, reverse back and cut surplus
 * digits.
 */
#include "common/Rounding.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

struct FloatCase
{
    float in;
    float out;
};

// Compares exactly, without a tolerance: a result must be the very float that the decimal literal
// gives.
void expectRounded(float (*round)(float), std::initializer_list<FloatCase> cases)
{
    for (const FloatCase &c : cases)
        EXPECT_EQ(round(c.in), c.out) << "input " << c.in;
}

} // namespace

TEST(NeedsRoundUp, DroppedDigitNextPrintedDigitAndParityOfTheKeptDigit)
{
    // The three numbers are character positions in the text, counted from 0. In "2.500" the
    // dropped 5 is followed by 0 and the kept 2 is even, so it stays; in "3.500" the kept 3 is
    // odd, so it goes up. A next position past the end rounds up even though the kept 2 is even.
    struct Case
    {
        const char *text;
        int dropped, next, kept;
        bool up;
    } cases[] = {
        {"2.400", 2, 3, 0, false},  {"2.600", 2, 3, 0, true},
        {"2.510", 2, 3, 0, true},   {"2.500", 2, 3, 0, false},
        {"3.500", 2, 3, 0, true},   {"2.501", 2, 3, 0, false}, // only one digit looked at
        {"2.500", 1, 3, 0, false},                             // the point is no digit
        {"5.000", 0, 2, -1, false},                            // no kept digit: even
        {"2.5", 2, 7, 0, true},                                // nothing printed after
    };
    for (const Case &c : cases)
        EXPECT_EQ(NeedsRoundUp(c.text, c.dropped, c.next, c.kept), c.up) << c.text << " at " << c.dropped;
}

TEST(FloatRounding, ToUnitBelowThousandAndToTensBelowTenThousand)
{
    // 1435 lies halfway and its kept 3 is odd, giving 1440; 1445 keeps its even 4. 2.501 counts as
    // a half because the digit after the 5 is 0. From 10000 on the value passes through unchanged.
    expectRounded(RoundToUnitOrTen, {{2.5f, 2.0f},
                                     {3.5f, 4.0f},
                                     {2.51f, 3.0f},
                                     {2.501f, 2.0f},
                                     {0.5f, 0.0f},
                                     {9.5f, 10.0f},
                                     {999.5f, 1000.0f},
                                     {1434.5f, 1430.0f},
                                     {1435.0f, 1440.0f},
                                     {1445.0f, 1440.0f},
                                     {14345.6f, 14345.6f},
                                     {2000000.7f, 2000000.7f}});
}

TEST(FloatRounding, ToTensFromHundredToTenThousand)
{
    // 125 is a half and keeps the even 2, but in 125.5 the digit after the dropped 5 is not 0, so
    // it becomes 130. Values below 100 and from 10000 on are left alone.
    expectRounded(RoundToTen, {{125.0f, 120.0f},
                               {135.0f, 140.0f},
                               {126.0f, 130.0f},
                               {125.5f, 130.0f},
                               {995.0f, 1000.0f},
                               {1255.0f, 1260.0f},
                               {1265.0f, 1260.0f},
                               {99.5f, 99.5f},
                               {10000.0f, 10000.0f}});
}

TEST(FloatRounding, ToTenthsBelowThousand)
{
    // 2.35f is slightly below 2.35 in binary; printed with three decimals it is "2.350", a half
    // with an odd 3, hence 2.4. In the same way 2.2501 prints as "2.250" and goes down to 2.2,
    // while 2.251 goes up.
    expectRounded(RoundToTenth, {{2.25f, 2.2f},
                                 {2.35f, 2.4f},
                                 {2.251f, 2.3f},
                                 {2.2501f, 2.2f},
                                 {0.05f, 0.0f},
                                 {9.96f, 10.0f},
                                 {999.95f, 1000.0f},
                                 {1000.3f, 1000.3f}});
}

TEST(FloatRounding, StepOfFiveByRoundingTheDoubleToTensAndHalving)
{
    // 625 is a half and goes to the even 620, so 310 results; 635 goes to 640, so 320.
    EXPECT_EQ(RoundToTen(2 * 312.5f) / 2, 310.0f);
    EXPECT_EQ(RoundToTen(2 * 317.5f) / 2, 320.0f);
}

TEST(FloatRounding, NegativeValuesRoundByTheirMagnitude)
{
    EXPECT_EQ(RoundToUnitOrTen(-2.7f), -3.0f);
    EXPECT_EQ(RoundToTen(-135.0f), -140.0f);
    EXPECT_EQ(RoundToTenth(-2.25f), -2.2f);
}

TEST(FloatRounding, DecimalCommaLocaleChangesNothing)
{
    // The programs run with the user's locale; under a German one the C
    // library prints 2.35 as "2,350" and reads "2.300" as 2.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString localeName = QStringLiteral("de_DE.UTF-8");
    QProcess localedef;
    // The locale is built into the temporary folder, so the test does not depend on the locales
    // installed on the machine.
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), dir.filePath(localeName)});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        GTEST_SKIP() << "cannot build a German locale here";
    const QByteArray savedPath = qgetenv("LOCPATH");
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Must be set before setlocale, which searches this folder for the locale.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    const bool german = std::setlocale(LC_NUMERIC, localeName.toLatin1().constData()) != nullptr;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);

    // The results are collected first and checked after the locale is restored: a failed ASSERT
    // returns at once and would leave the comma in force for the tests that follow.
    const float tenth = RoundToTenth(2.35f);
    const float ten = RoundToTen(1255.0f);
    const float unit = RoundToUnitOrTen(2.51f);
    const QString text = RoundDecimalString(12.345, 3);

    std::setlocale(LC_NUMERIC, saved.c_str());
    // A null array means the variable was not set, which differs from being set to an empty text.
    if (savedPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", savedPath);
    ASSERT_TRUE(german);
    ASSERT_STREQ(probe, "2,5"); // the locale really is in force
    EXPECT_EQ(tenth, 2.4f);
    EXPECT_EQ(ten, 1260.0f);
    EXPECT_EQ(unit, 3.0f);
    EXPECT_EQ(text, "12.3");
}

TEST(DecimalGeneralText, FifteenSignificantDigitsWithoutTrailingZeros)
{
    // Fifteen digits expose a widened float: 0.1f becomes 0.100000001490116. Negative zero loses
    // its sign.
    struct Case
    {
        double in;
        const char *text;
    } cases[] = {
        {78.53981633974483, "78.5398163397448"},
        {20.0, "20"},
        {0.5, "0.5"},
        {static_cast<double>(12.57f), "12.5699996948242"},
        {static_cast<double>(0.1f), "0.100000001490116"},
        {static_cast<double>(2.675f), "2.67499995231628"},
        {9.995, "9.995"},
        {0.0, "0"},
        {-0.0, "0"},
        {1234567.0, "1234567"},
        {0.00012, "0.00012"},
        // Beyond the general form's plain range the digits are written out.
        {0.0000012, "0.0000012"},
        {1e16, "10000000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecimalGeneralText(c.in), c.text);
}

TEST(RoundDecimalString, SignificantDigitsHalfToEven)
{
    // A half is judged by all the remaining digits: 1250 gives 1200, but 1250.5 gives 1300. A
    // carry may add an integer digit, and a decimal is then dropped: 9.995 becomes 10.0, not
    // 10.00. Zero is "0" whatever n is.
    struct Case
    {
        double in;
        int32_t n;
        const char *text;
    } cases[] = {
        {12.345, 3, "12.3"}, {12.35, 3, "12.4"},
        {12.25, 3, "12.2"},  {12.67, 3, "12.7"},
        {9.995, 3, "10.0"},  {1.5, 3, "1.50"},
        {20, 3, "20.0"},     {1434.5, 2, "1400"},
        {1250, 2, "1200"},   {1350, 2, "1400"},
        {1270, 2, "1300"},   {995, 2, "1000"},
        {9.97, 2, "10"},     {99.7, 2, "100"},
        {12.5, 2, "12"},     {13.5, 2, "14"},
        {12.7, 2, "13"},     {0.014345, 2, "0.014"},
        {0.125, 2, "0.12"},  {0.135, 2, "0.14"},
        {0.25, 1, "0.2"},    {0.35, 1, "0.4"},
        {0.27, 1, "0.3"},    {2.5, 1, "2"},
        {3.5, 1, "4"},       {0, 4, "0"},
        {5, 4, "5.000"},     {78.53981633974483, 4, "78.54"},
        {0.5, 3, "0.500"},   {1434, 2, "1400"},
        {20, 2, "20"},       {999.7, 2, "1000"},
        {99.96, 3, "100"},   {0.96, 1, "1"},
        {0.096, 1, "0.1"},   {1250.5, 2, "1300"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundDecimalString(c.in, c.n), c.text) << c.in << " with n = " << c.n;
}

TEST(RoundDecimalString, FloatAreasCarryTheirRepresentationError)
{
    // The widened value is 12.5699996948242, so the dropped digit is a 9 and the carry restores
    // 12.57.
    EXPECT_EQ(RoundDecimalString(12.57f, 4), "12.57");
    EXPECT_EQ(RoundDecimalString(0.1f, 3), "0.100");
    // 2.675f is 2.67499995..., so the dropped digit is a 4, not a 5.
    EXPECT_EQ(RoundDecimalString(2.675f, 3), "2.67");
}

TEST(RoundDecimalString, InputsOutsideTheAreaRangeGiveSoundTexts)
{
    EXPECT_EQ(RoundDecimalString(12.345, 0), "10"); // n below 1 counts as 1
    EXPECT_EQ(RoundDecimalString(12.345, -3), "10");
    EXPECT_EQ(RoundDecimalString(-12.35, 3), "-12.4");
    // Zeros before the first non-zero digit do not count toward n.
    EXPECT_EQ(RoundDecimalString(0.0000012345, 3), "0.00000123");
    EXPECT_EQ(RoundDecimalString(1.5e16, 2), "15000000000000000");
    // Digits beyond the available ones are filled with zeros, up to twenty here.
    EXPECT_EQ(RoundDecimalString(1.5, 20), "1.5000000000000000000");
}

TEST(RoundDecimalString, Steps)
{
    EXPECT_TRUE(AllZerosAfter("1250", 3));
    EXPECT_TRUE(AllZerosAfter("125", 3));
    EXPECT_FALSE(AllZerosAfter("1250.5", 3));
    EXPECT_FALSE(AllZerosAfter("12.5", 2)); // the point counts as a non-zero character

    // Positions count from 1: place 2 of "1234" is the 2. The answer is 1 for even, 0 for odd and
    // -1 for a point or a place past the end.
    EXPECT_EQ(IsEvenDigitAt("1234", 2), 1);
    EXPECT_EQ(IsEvenDigitAt("1234", 3), 0);
    EXPECT_EQ(IsEvenDigitAt("12.4", 3), -1);
    EXPECT_EQ(IsEvenDigitAt("12", 5), -1);

    // Reversed, the text starts with its last digit, so a carry can run from left to right: 99.9
    // is "99.9", becomes "00.01" and reads 100.0 when turned back.
    EXPECT_EQ(ReverseString("12.3"), "3.21");

    struct Case
    {
        const char *in, *out;
    } increments[] = {
        {"3.21", "4.21"}, {"99.9", "00.01"}, {"9", "01"}, {".21", ".31"}, {"99", "001"}, {"90.0", "01.0"},
    };
    for (const Case &c : increments)
        EXPECT_EQ(IncrementReversedDigits(c.in), c.out) << c.in;

    // A point left with nothing after it goes as well, and the leading zero of "0.10" does not
    // count as a significant digit.
    EXPECT_EQ(CutToSignificant("10.0", 2), "10");
    EXPECT_EQ(CutToSignificant("10.00", 3), "10.0");
    EXPECT_EQ(CutToSignificant("100.", 2), "100"); // the integer part is never cut
    EXPECT_EQ(CutToSignificant("0.10", 1), "0.1");
    EXPECT_EQ(CutToSignificant("1000", 2), "1000");
}
