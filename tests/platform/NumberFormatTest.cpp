/*
 * Checks the conversions between numbers or dates and their texts, mostly by tables of input and
 * exact result. Refused texts go through expectRefused, which holds the Try form and the throwing
 * form to the same verdict; numbers also have a Def form that returns a fallback. The last two
 * tests run one shared set of checks under a German Qt default locale and a German C locale, and
 * put the earlier locale back at the end because both settings are process-wide.
 */
#include "platform/NumberFormat.h"

#include "platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The Try form refuses the text and leaves the value alone; the throwing form
// raises the conversion error with its message.
template <typename T>
void expectRefused(const char *text, bool (*tryParse)(const QString &, T &), T (*parse)(const QString &),
                   const T &untouched, const char *what)
{
    const QString q = QString::fromUtf8(text);
    // Starts at the caller's value, so a refusal that still wrote a result would show as a
    // difference below.
    T value = untouched;
    EXPECT_FALSE(tryParse(q, value)) << text;
    EXPECT_EQ(value, untouched) << text;
    try {
        parse(q);
        ADD_FAILURE() << "no error for " << text;
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("“%1”不是有效的%2!").arg(q, QString::fromUtf8(what))) << text;
        EXPECT_EQ(std::string(e.what()), e.message().toStdString());
    }
}

} // namespace

TEST(FormatFloat, PicturesGiveTheTextsOfTheFormatTable)
{
    struct Case
    {
        const char *format;
        double value;
        const char *expected;
    };
    // Sections are split by semicolons: positive, negative, zero. A negative value with its own
    // section gets just what that section writes, so -1234 gives (1,234.00); an empty section
    // falls back to the first and its minus sign. The zero section is chosen after rounding: 0.04
    // at one decimal is 0.0 and gives zero. Ties are judged on the stored double: 0.125 is a true
    // tie and gives 0.13, while 1.005 is stored slightly lower and gives 1.00.
    const Case cases[] = {
        // The classic table: 1234, -1234, 0.5, 0 in each picture.
        {"", 1234, "1234"},
        {"", -1234, "-1234"},
        {"", 0.5, "0.5"},
        {"", 0, "0"},
        {"0", 1234, "1234"},
        {"0", -1234, "-1234"},
        {"0", 0.5, "1"},
        {"0", 0, "0"},
        {"0.00", 1234, "1234.00"},
        {"0.00", -1234, "-1234.00"},
        {"0.00", 0.5, "0.50"},
        {"0.00", 0, "0.00"},
        {"#.##", 1234, "1234"},
        {"#.##", -1234, "-1234"},
        {"#.##", 0.5, ".5"},
        {"#.##", 0, ""},
        {"#,##0.00", 1234, "1,234.00"},
        {"#,##0.00", -1234, "-1,234.00"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00;(#,##0.00)", 1234, "1,234.00"},
        {"#,##0.00;(#,##0.00)", -1234, "(1,234.00)"},
        {"#,##0.00;(#,##0.00)", 0.5, "0.50"},
        {"#,##0.00;(#,##0.00)", 0, "0.00"},
        {"#,##0.00;;Zero", 1234, "1,234.00"},
        {"#,##0.00;;Zero", -1234, "-1,234.00"},
        {"#,##0.00;;Zero", 0.5, "0.50"},
        {"#,##0.00;;Zero", 0, "Zero"},
        {"0.000E+00", 1234, "1.234E+03"},
        {"0.000E+00", -1234, "-1.234E+03"},
        {"0.000E+00", 0.5, "5.000E-01"},
        {"0.000E+00", 0, "0.000E+00"},
        {"#.###E-0", 1234, "1.234E3"},
        {"#.###E-0", -1234, "-1.234E3"},
        {"#.###E-0", 0.5, "5E-1"},
        {"#.###E-0", 0, "0E0"},
        // Half away from zero on the value's decimal digits.
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 3.5, "4"},
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.125, "-0.13"},
        {"0.00", 2.675, "2.67"}, // the double lies below 2.675
        {"0.00", 1.005, "1.00"},
        {"0.0", 0.25, "0.3"},
        {"0.000E+00", 12345, "1.235E+04"},
        {"0.00E+00", 9.995e7, "1.00E+08"},
        // Sections: a value that rounds to zero is zero, without its sign.
        {"0.0;-0.0;zero", 1.25, "1.3"},
        {"0.0;-0.0;zero", -1.25, "-1.3"},
        {"0.0;-0.0;zero", 0, "zero"},
        {"0.0;-0.0;zero", 0.04, "zero"},
        {"0.0;-0.0;zero", -0.04, "zero"},
        {"0.00", -0.001, "0.00"},
        {"0.00", -0.0, "0.00"},
        // Grouping, carries, forced and optional digits.
        {"#,##0.0", 1234567.25, "1,234,567.3"},
        {"#,##0.0", 999.95, "1,000.0"},
        {"#,##0.0", -999.96, "-1,000.0"},
        {"#,##0", 100, "100"},
        {"#,##0", 1000, "1,000"},
        {"00000", 42, "00042"},
        {"0.0##", 1.5, "1.5"},
        {"0.0##", 1.23456, "1.235"},
        {"#", 0, ""},
        {".00", 12.5, "12.50"},
        {"0.00", 99.995, "100.00"},
        {"0.000000000000000000", 0.1, "0.100000000000000006"},
        // Literal text.
        {"\"Total: \"0.0\" kN\"", 12.34, "Total: 12.3 kN"},
        {"0.0'%'", 5, "5.0%"},
        {"\"[\"0.0\";]\"", 1.5, "[1.5;]"},
        {"0 mm", -3, "-3 mm"},
        // More than 18 integer digits falls back to the general form.
        {"0", 1e20, "1E20"},
        {"0", 123456789012345678.0, "123456789012345680"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected)
            << "format \"" << c.format << "\" value " << c.value;
}

TEST(FormatFixed, SevenSignificantDigitsThenZerosAndTheExponentFormFromTenMillion)
{
    struct Case
    {
        double value;
        int decimals;
        const char *expected;
    };
    // The value is rounded once, at the seventh significant digit or the last decimal asked for,
    // whichever comes first. 654321.789 stops at 654321.8 and is filled up with a zero.
    // double(2.675f) stops at the second decimal and gives 2.67; rounding to seven digits first
    // would make 2.675000 and then 2.68. The form follows the rounded value, so 9999999.4 stays
    // fixed and 9999999.6 becomes 1E7.
    const Case cases[] = {
        {45.6789, 2, "45.68"},
        {0.5, 2, "0.50"},
        {654321.789, 2, "654321.80"}, // seven digits, then zeros
        {2345.6789, 5, "2345.67900"},
        {1234567.891, 2, "1234568.00"},
        {0.04, 1, "0.0"},
        {20345.6, 0, "20346"},
        {0.5, 0, "1"},
        {0.006, 2, "0.01"},
        {0.004, 2, "0.00"},
        {-12.345, 1, "-12.3"},
        {-0.001, 2, "0.00"}, // rounds to zero: no sign
        {0, 3, "0.000"},
        // Binary ties round away from zero.
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        // Floats widened: the stored value decides.
        {double(2.675f), 2, "2.67"},         // 2.67499995...
        {double(0.1235f), 3, "0.123"},       // 0.12349999...
        {double(56.2345f), 3, "56.235"},     // 56.23450088...
        {double(0.00012f), 2, "0.00"},
        {double(35210.7f), 5, "35210.70000"}, // seven digits, then zeros
        // From 10^7 on the general form with seven digits.
        {9999999.4, 2, "9999999.00"},
        {9999999.6, 2, "1E7"},
        {10000000, 2, "1E7"},
        {12345678.9, 1, "1.234568E7"},
        {-1e8 * 1000, 2, "-1E11"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals).toStdString(), c.expected)
            << c.value << " with " << c.decimals;
}

TEST(FormatFloat, ResultPatternsRoundTheStoredFloat)
{
    struct Case
    {
        const char *format;
        double value;
        const char *expected;
    };
    // A # after the point writes a digit just where one is left after rounding, and the point goes
    // when none is: 235.0 in ###0.## gives 235. A 0 keeps its place, so 12 in ###0.0# gives 12.0.
    const Case cases[] = {
        {"###0.##", 235.0, "235"},
        {"###0.##", 235.456, "235.46"},
        {"###0.##", 0.004, "0"},
        {"###0.##", double(2.675f), "2.67"},
        {"###0.##", 0.125, "0.13"},
        {"###0.0#", 12, "12.0"},
        {"###0.0#", 0.5, "0.5"},
        {"###0.0##", 21.5, "21.5"},
        {"###0.0##", 21.5678, "21.568"},
        {"####0.0##", double(0.00005f), "0.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected)
            << c.format << " " << c.value;
}

TEST(FloatToStr, GeneralFormWithFifteenSignificantDigits)
{
    struct Case
    {
        double value;
        const char *expected;
    };
    // Trailing zeros are dropped after the fifteenth digit is rounded. Plain notation starts at
    // 0.0001, so 0.00005 gives 5E-5, and ends below 1E15. The form follows the rounded value:
    // 999999999999999.9 rounds up to a sixteen-digit number and gives 1E15.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {double(0.1f), "0.100000001490116"},
        {double(0.5f), "0.5"},
        {double(2.675f), "2.67499995231628"},
        {0.005, "0.005"},
        {1.03, "1.03"},
        {600, "600"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789012345, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E15"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {-1.5e20, "-1.5E20"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-5"},
        {5e-5, "5E-5"},
        {1e-6, "1E-6"},
        {2.5e-7, "2.5E-7"},
        {-2.5e-7, "-2.5E-7"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStr(c.value).toStdString(), c.expected);
}

TEST(FloatToStr, FloatTextsReadBackAsTheSameFloat)
{
    // Nine significant digits are enough to tell one float from another, so the fifteen written
    // here must lead back to the same float after narrowing.
    for (float f : {0.1f, 0.2f, 1.03f, 2.675f, 0.0005f, 123.456f, 1e-6f, 3.4e38f}) {
        const QString text = FloatToStr(double(f));
        EXPECT_EQ(float(StrToFloat(text)), f) << text.toStdString();
    }
}

TEST(FloatToStrFixed, SevenSignificantDigitsThenFixedDecimals)
{
    // The seven is an argument of the call below, and the results follow the rules of FormatFixed.
    // 0.000123456789 runs out of decimals at 0.0001, before its seven digits are used.
    const struct
    {
        double value;
        int digits;
        const char *text;
    } cases[] = {
        {78.53981633974483, 2, "78.54"}, {0.0, 2, "0.00"},          {10.0, 2, "10.00"},
        {113.0973, 2, "113.10"},         {0.005, 2, "0.01"},       {-0.004, 2, "0.00"},
        {-2.3451, 2, "-2.35"},           {123456.789, 2, "123456.80"}, {9999999.4, 2, "9999999.00"},
        {12345678.9, 2, "1.234568E7"},   {126.67686, 0, "127"},    {126.67686, 4, "126.6769"},
        {0.000123456789, 4, "0.0001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrFixed(c.value, 7, c.digits), c.text) << c.value << " " << c.digits;
}

TEST(NarrowToFloat, ValuesBeyondTheFloatRangeAreNone)
{
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(NarrowToFloat(2.5), 2.5f);
    EXPECT_EQ(NarrowToFloat(-0.1), -0.1f);
    EXPECT_EQ(NarrowToFloat(double(largest)), largest);
    // FloatToStr rounds the largest float, 3.4028234663852886E38, up to 3.40282346638529E38. That
    // text lies slightly above the range but has to come back as the largest float, with either
    // sign.
    EXPECT_EQ(NarrowToFloat(StrToFloat(FloatToStr(double(largest)))), largest); // its own text
    EXPECT_EQ(NarrowToFloat(-StrToFloat(FloatToStr(double(largest)))), -largest);
    // One step further in the fifteenth digit is refused, so the allowance for the rounded text
    // ends within that step.
    EXPECT_EQ(NarrowToFloat(3.4028234663853e38), std::nullopt);
    EXPECT_EQ(NarrowToFloat(1e39), std::nullopt);
    EXPECT_EQ(NarrowToFloat(-1e39), std::nullopt);
    EXPECT_EQ(NarrowToFloat(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(NarrowToFloat(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(StrToFloat, AcceptsSignsPointsExponentsAndSurroundingBlanks)
{
    struct Case
    {
        const char *text;
        double expected;
    };
    // Digits on one side of the point are enough, as in .5 and 5. A number too small for a double
    // is no error: 1e-400 gives 0.
    const Case cases[] = {
        {"1.5", 1.5},
        {" 2 ", 2},
        {"-0.5", -0.5},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1E3", 1000},
        {"1e-3", 0.001},
        {"2.5E+2", 250},
        {"-7e0", -7},
        {"0005", 5},
        {"1e-400", 0.0},
        {"0.100000001490116", 0.100000001490116},
        // FloatToStr rounds the largest doubles' last digit up; they read back.
        {"1.79769313486232E308", 1.7976931348623157e308},
        {"-1.79769313486232E308", -1.7976931348623157e308},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StrToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
        double value = -99;
        EXPECT_TRUE(TryStrToFloat(QString::fromUtf8(c.text), value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(StrToFloat, RejectsTextsThatAreNoNumber)
{
    // Blanks around a number are taken, but a tab or a blank inside is not. Overflow is an error
    // where underflow is not: 1.79769313486233E308 is one step past the text that still reads as
    // the largest double.
    for (const char *text : {"", " ", "abc", "1,5", "1.2.3", "1e", "e5", "--1", "1 2", "0x10", "1e400",
                             "1.79769313486233E308", "1e309", ".",
                             "-", "1.5kN", "\t1.5", "１.５"}) {
        expectRefused(text, TryStrToFloat, StrToFloat, 42.0, "数字");
        EXPECT_EQ(StrToFloatDef(QString::fromUtf8(text), -1.25), -1.25) << text;
    }
}

TEST(StrToInt, DecimalAndHexadecimalWithinThirtyTwoBits)
{
    struct Case
    {
        const char *text;
        int expected;
    };
    // Hexadecimal covers the full 32-bit pattern, so $80000000 gives the smallest int and
    // $FFFFFFFF gives -1, while a decimal text has to lie within the signed range. A sign goes
    // before the prefix: -$10 gives -16.
    const Case cases[] = {
        {"42", 42},
        {"  42", 42},
        {"-42", -42},
        {"+7", 7},
        {"007", 7},
        {"$FF", 255},
        {"$ff", 255},
        {"0x1A", 26},
        {"0X1a", 26},
        {"x10", 16},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", std::numeric_limits<int>::min()},
        {"$FFFFFFFF", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.text)), c.expected) << c.text;
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.text), -99), c.expected) << c.text;
    }
}

TEST(StrToInt, RejectsFractionsOverflowAndTrailingText)
{
    // 2147483648 and -2147483649 lie one past either end, and $1FFFFFFFF needs 33 bits. A trailing
    // blank is refused, although leading ones are taken.
    for (const char *text : {"", " ", "42 ", "2147483648", "-2147483649", "1.5", "2.5", "abc", "$", "0x",
                             "$1FFFFFFFF", "1e3", "12a", "- 1", "１２"}) {
        expectRefused(text, TryStrToInt, StrToInt, 5, "整数");
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(text), -3), -3) << text;
    }
    EXPECT_EQ(IntToStr(-2147483647 - 1), QStringLiteral("-2147483648"));
}

TEST(DateTexts, OneFixedFormWrittenAndParsed)
{
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
              QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 12, 31), QTime(23, 0, 0))),
              QStringLiteral("2024-12-31 23:00:00"));
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0))),
              QStringLiteral("2024-03-05 00:00:00"));

    // Reading is looser than writing: single-digit months, days and hours pass, missing seconds
    // count as 0, and a date alone is midnight of that day.
    EXPECT_EQ(StrToDate("2024-03-05"), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDate("2024-3-5"), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDateTime("2024-03-05 07:08:09"), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(StrToDateTime("2024-03-05 7:08"), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 0)));
    EXPECT_EQ(StrToDateTime("2024-03-05"), QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0)));

    // The year needs four digits and comes first, the separator is a hyphen, and the day must
    // exist: 2024-02-30 is refused, not moved on to March.
    for (const char *text : {"", "2024-02-30", "05-03-2024", "2024/03/05", "2024-03-05x", "24-03-05"})
        expectRefused(text, TryStrToDate, StrToDate, QDate(2000, 1, 1), "日期");
    for (const char *text :
         {"2024-03-05 25:00:00", "2024-03-05 10:60", "2024-03-05 10", "2024-03-05T10:00:00"})
        expectRefused(text, TryStrToDateTime, StrToDateTime, QDateTime(QDate(2000, 1, 1), QTime(1, 2, 3)),
                      "日期时间");
}

namespace {

// The texts that must not follow the user's locale.
void expectLocaleFreeTexts()
{
    // German writes a decimal comma and groups with points, so a conversion that asked the locale
    // would give 1,5 here and could read 1.5 differently.
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(FloatToStr(1234567.25), QStringLiteral("1234567.25"));
    EXPECT_EQ(FloatToStr(2.5e-7), QStringLiteral("2.5E-7"));
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(StrToFloat("1.5"), 1.5);
    double value = 0;
    EXPECT_FALSE(TryStrToFloat("1,5", value));
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
}

} // namespace

TEST(NumberFormatLocale, GermanQtDefaultLocaleChangesNothing)
{
    // A default-constructed QLocale holds the current default, so it is taken before setDefault()
    // and can restore it for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectLocaleFreeTexts();
    QLocale::setDefault(before);
}

TEST(NumberFormatLocale, GermanCLocaleChangesNothing)
{
    // The machine has no German locale installed: build one for this test only.
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        GTEST_SKIP() << "localedef is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Builds the compiled locale in the temporary directory, under the name setlocale() asks for
    // below. A result other than 0 skips the test, which cannot run without that locale.
    if (QProcess::execute(localedef,
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))}) != 0)
        GTEST_SKIP() << "the de_DE locale sources are not installed";
    ScopedEnvironment environment;
    // glibc looks in LOCPATH for locales, so this must be set before setlocale() is called with
    // the new name.
    environment.set("LOCPATH", dir.path().toLocal8Bit());
    // A null name asks for the current setting without changing it. The result is copied because a
    // later setlocale() may overwrite the returned buffer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Proves that the C library now uses a comma; without this the checks below could pass in the
    // wrong locale.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    expectLocaleFreeTexts();
    std::setlocale(LC_ALL, before.c_str());
}
