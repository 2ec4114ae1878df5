/*
 * Turns numbers and dates into text and back, with a point for decimals and a comma for thousands.
 * A double to be printed becomes a Decimal of up to 18 digits, which is rounded and written out
 * digit by digit. FormatFloat splits its format into sections, reads one into a Picture, renders
 * the digits for it and lays them between the section's literals. The TryStrTo functions do the
 * parsing and leave their output argument unchanged on failure; the throwing and defaulting
 * variants wrap them.
 */
#include "platform/NumberFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

EConvertError::EConvertError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

namespace {

// A finite value as significant decimal digits: value = 0.d1d2d3... * 10^exponent,
// so `exponent` is the number of integer digits (0 or less below 1). Zero has
// no digits. Digits carry no trailing zeros.
struct Decimal
{
    bool negative = false;
    QByteArray digits;
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
};

// Keeps the digit count meaningful: generalText writes a fraction whenever there are more digits
// than the exponent counts, so 5.0 must be held as "5", and a value of nothing but zeros must end
// up empty for isZero().
void dropTrailingZeros(QByteArray &digits)
{
    qsizetype n = digits.size();
    while (n > 0 && digits[n - 1] == '0')
        --n;
    digits.truncate(n);
}

// The value's first 18 significant digits (what the 80-bit conversion gave),
// from which every text below is rounded half away from zero.
Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0.0)
        return d;
    // to_chars ignores the C locale: "d.ddddddddddddddddde[+-]xx".
    char buffer[40];
    // Precision 17 fixes the layout read below: the first digit at 0, the point at 1, 17 more
    // digits from 2, the 'e' at 19 and the signed exponent from 20. One byte is held back for the
    // terminator atoi needs.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value), std::chars_format::scientific, 17)
            .ptr;
    *end = '\0';
    d.digits.append(buffer[0]);
    d.digits.append(buffer + 2, 17);
    // The printed exponent belongs to d.ddd, this one to 0.ddd, hence the 1 added: 250 prints as
    // 2.5e+02 and becomes "25" with exponent 3.
    d.exponent = std::atoi(buffer + 20) + 1;
    dropTrailingZeros(d.digits);
    return d;
}

// Keeps `count` significant digits, half away from zero. A count of 0 or less
// keeps digits left of the first one (only a carry from a 5 survives).
void roundToDigits(Decimal &d, int count)
{
    if (d.isZero() || count >= d.digits.size())
        return;
    // The rounding place is so far left that even a 9 cannot round up: 0.009 to one decimal has
    // exponent -2 and count -1, and becomes zero.
    if (count < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[count] >= '5';
    d.digits.truncate(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // The kept digits were nines, or none was kept, so the value gains a digit: 99.5 at
            // count 2 ends as "1" with exponent 3, and 0.5 at count 0 as "1" with exponent 1.
            d.digits.prepend('1');
            ++d.exponent;
        }
    }
    dropTrailingZeros(d.digits);
}

// Digit i of the value counted from the first significant one, '0' past the end.
char digitAt(const Decimal &d, qsizetype i)
{
    // A negative index gives the zeros between the point and the first digit: 0.05 has exponent
    // -1, so its first decimal asks for index -1 and its second for index 0.
    return i >= 0 && i < d.digits.size() ? d.digits[i] : '0';
}

QString nonFiniteText(double value)
{
    // NaN must be tested first: it compares false with 0 and would come out as INF.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString generalText(double value, int precision)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    Decimal d = toDecimal(value);
    roundToDigits(d, precision);
    // Tested before the sign is written, so negative zero prints as "0", and before digits[0] is
    // read.
    if (d.isZero())
        return QStringLiteral("0");
    QString text;
    if (d.negative)
        text += QLatin1Char('-');
    // Uses the exponent left by rounding, as a carry can raise it. At precision 15, 0.0001 has
    // exponent -3 and stays fixed, 0.00001 has -4 and becomes "1E-5", and 1e15 has 16 and becomes
    // "1E15".
    if (d.exponent > precision || d.exponent < -3) {
        text += QLatin1Char(d.digits[0]);
        if (d.digits.size() > 1)
            text += QLatin1Char('.') + QString::fromLatin1(d.digits.mid(1));
        text += QLatin1Char('E') + QString::number(d.exponent - 1);
    } else if (d.exponent <= 0) {
        text += QStringLiteral("0.") + QString(-d.exponent, QLatin1Char('0')) + QString::fromLatin1(d.digits);
    } else {
        for (int i = 0; i < d.exponent; ++i)
            text += QLatin1Char(digitAt(d, i));
        if (d.digits.size() > d.exponent)
            text += QLatin1Char('.') + QString::fromLatin1(d.digits.mid(d.exponent));
    }
    return text;
}

// ---- picture formats ----

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// An E without a sign right behind it is literal text. Picture, applyPicture and exponentSignOf
// share this test so that they agree on where the exponent sits.
bool isExponentAt(const QString &s, qsizetype i)
{
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size() &&
           (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

// Index just past the quoted text that starts at i (an open quote runs to the end).
qsizetype skipQuoted(const QString &s, qsizetype i)
{
    const qsizetype close = s.indexOf(s[i], i + 1);
    return close < 0 ? s.size() : close + 1;
}

QString quotedText(const QString &s, qsizetype i)
{
    const qsizetype close = s.indexOf(s[i], i + 1);
    return close < 0 ? s.mid(i + 1) : s.mid(i + 1, close - i - 1);
}

// Returns one to three sections; a ";" inside quotes does not split. Empty sections keep their
// place, because FormatFloat picks sections by index: "0.0;;zero" gives "0.0", "" and "zero".
QStringList splitSections(const QString &format)
{
    QStringList sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < format.size() && sections.size() < 2;) {
        if (isQuote(format[i])) {
            i = skipQuoted(format, i);
        } else if (format[i] == QLatin1Char(';')) {
            sections << format.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    // A third ";" ends the zero section.
    QString last = format.mid(start);
    if (sections.size() == 2) {
        for (qsizetype i = 0; i < last.size();) {
            if (isQuote(last[i])) {
                i = skipQuoted(last, i);
            } else if (last[i] == QLatin1Char(';')) {
                last.truncate(i);
                break;
            } else {
                ++i;
            }
        }
    }
    sections << last;
    return sections;
}

// What one section asks for. "#,##0.0#" gives 4 integer places with 1 required digit, 2 decimal
// places with 1 required, and thousands separators. This walk and the one in applyPicture must
// skip quotes and the exponent alike, or digits land in the wrong places.
struct Picture
{
    int intPlaces = 0;    // "0"/"#" before the decimal point
    int minIntDigits = 0; // from the first integer "0" to the point
    int decPlaces = 0;    // "0"/"#" after the point
    int minDecDigits = 0; // up to the last "0" after the point
    bool thousands = false;
    bool scientific = false;
    int exponentDigits = 0;

    explicit Picture(const QString &s)
    {
        bool afterPoint = false;
        int firstZero = -1;
        for (qsizetype i = 0; i < s.size();) {
            const QChar c = s[i];
            if (isQuote(c)) {
                i = skipQuoted(s, i);
                continue;
            }
            if (!scientific && isExponentAt(s, i)) {
                scientific = true;
                i += 2;
                // These zeros set the exponent's width and must not count as digit places.
                // applyPicture later steps over the same number of them.
                while (i < s.size() && s[i] == QLatin1Char('0') && exponentDigits < 4) {
                    ++exponentDigits;
                    ++i;
                }
                continue;
            }
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                if (afterPoint) {
                    ++decPlaces;
                    if (c == QLatin1Char('0'))
                        minDecDigits = decPlaces;
                } else {
                    if (c == QLatin1Char('0') && firstZero < 0)
                        firstZero = intPlaces;
                    ++intPlaces;
                }
            } else if (c == QLatin1Char('.')) {
                afterPoint = true;
            } else if (c == QLatin1Char(',')) {
                thousands = true;
            }
            ++i;
        }
        // From the first "0" on, each place is required, later "#" marks included: "#0##" has
        // firstZero 1 of 4 places and requires 3 digits.
        minIntDigits = firstZero < 0 ? 0 : intPlaces - firstZero;
    }
};

// The digits a section shows, already rounded, and the exponent text.
struct Rendered
{
    QString intDigits;
    QString fracDigits;
    QString exponent; // without the "E"
    bool isZero = false;
    bool tooLargeForFixed = false;
};

// Expects a finite magnitude; the sign of the value is left to FormatFloat.
Rendered renderDigits(const Picture &p, double magnitude, QChar exponentSign)
{
    Rendered r;
    Decimal d = toDecimal(magnitude);
    d.negative = false;
    if (p.scientific) {
        const int intPlaces = std::max(p.intPlaces, 1);
        roundToDigits(d, intPlaces + p.decPlaces);
        r.isZero = d.isZero();
        int exponent = 0;
        if (r.isZero) {
            r.intDigits = QString(std::max(p.minIntDigits, 1), QLatin1Char('0'));
        } else {
            for (int i = 0; i < intPlaces; ++i)
                r.intDigits += QLatin1Char(digitAt(d, i));
            // The digits shown before the point come off the exponent: 12345 in "00.0E+0" rounds
            // to "123" with exponent 5, two digits go before the point, and 5 - 2 gives 12.3E+3.
            exponent = d.exponent - intPlaces;
        }
        for (int i = 0; i < p.decPlaces; ++i)
            r.fracDigits += QLatin1Char(r.isZero ? '0' : digitAt(d, intPlaces + i));
        if (exponent < 0)
            r.exponent = QStringLiteral("-");
        else if (exponentSign == QLatin1Char('+'))
            r.exponent = QStringLiteral("+");
        r.exponent += QStringLiteral("%1").arg(std::abs(exponent), p.exponentDigits, 10, QLatin1Char('0'));
    } else {
        // The count starts at the first significant digit, so the integer digits are added: 12.75
        // with one decimal has exponent 2, keeps 3 digits and becomes 12.8.
        roundToDigits(d, d.exponent + p.decPlaces);
        r.isZero = d.isZero();
        // toDecimal supplies 18 digits; a longer integer part would end in filler zeros.
        // FormatFloat falls back to FloatToStr on this flag.
        if (!r.isZero && d.exponent > 18) {
            r.tooLargeForFixed = true;
            return r;
        }
        if (!r.isZero) {
            for (int i = 0; i < d.exponent; ++i)
                r.intDigits += QLatin1Char(digitAt(d, i));
            for (int i = 0; i < p.decPlaces; ++i)
                r.fracDigits += QLatin1Char(digitAt(d, d.exponent + i));
        } else {
            r.fracDigits = QString(p.decPlaces, QLatin1Char('0'));
        }
        if (r.intDigits.size() < p.minIntDigits)
            r.intDigits.prepend(QString(p.minIntDigits - r.intDigits.size(), QLatin1Char('0')));
    }
    // Drops zeros from optional places only: 1.5 in "0.0##" goes from "500" to "5", while "0.00#"
    // keeps "50".
    qsizetype keep = r.fracDigits.size();
    while (keep > p.minDecDigits && r.fracDigits[keep - 1] == QLatin1Char('0'))
        --keep;
    r.fracDigits.truncate(keep);
    return r;
}

// Lays the digits into the picture's placeholders and literal text.
QString applyPicture(const QString &s, const Picture &p, const Rendered &r)
{
    QString out;
    const qsizetype intCount = r.intDigits.size();
    auto emitIntDigit = [&](qsizetype position) { // position: power of ten
        out += r.intDigits[intCount - 1 - position];
        if (p.thousands && position > 0 && position % 3 == 0)
            out += QLatin1Char(',');
    };
    int intSeen = 0;
    int decSeen = 0;
    bool afterPoint = false;
    bool exponentDone = false;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (isQuote(c)) {
            out += quotedText(s, i);
            i = skipQuoted(s, i);
            continue;
        }
        if (p.scientific && !exponentDone && isExponentAt(s, i)) {
            exponentDone = true;
            out += c;
            out += r.exponent;
            i += 2 + p.exponentDigits;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                if (decSeen < r.fracDigits.size())
                    out += r.fracDigits[decSeen];
                ++decSeen;
            } else {
                // Digits that outnumber the places go out at the first place, so none is lost:
                // 1234567 in "#,##0" has 7 digits for 4 places, so positions 6 to 4 are written
                // here and 3 to 0 fill the places, giving 1,234,567.
                if (intSeen == 0) {
                    for (qsizetype pos = intCount - 1; pos >= p.intPlaces; --pos)
                        emitIntDigit(pos);
                }
                // Positions count from the right, so a short number leaves the leftmost places
                // empty: 12 in "####" writes nothing until position 1.
                const qsizetype position = p.intPlaces - 1 - intSeen;
                if (position < intCount)
                    emitIntDigit(position);
                ++intSeen;
            }
        } else if (c == QLatin1Char('.')) {
            if (!afterPoint) {
                afterPoint = true;
                // A picture without integer placeholders still shows the integer digits.
                if (p.intPlaces == 0) {
                    for (qsizetype pos = intCount - 1; pos >= 0; --pos)
                        emitIntDigit(pos);
                }
                // The point goes too when no decimals are left: 3 in "0.##" reads "3".
                if (!r.fracDigits.isEmpty())
                    out += QLatin1Char('.');
            }
        } else if (c != QLatin1Char(',')) {
            out += c;
        }
        ++i;
    }
    return out;
}

QChar exponentSignOf(const QString &s)
{
    for (qsizetype i = 0; i < s.size();) {
        if (isQuote(s[i])) {
            i = skipQuoted(s, i);
            continue;
        }
        if (isExponentAt(s, i))
            return s[i + 1];
        ++i;
    }
    // With no exponent in the picture, '-' stands for "show no plus".
    return QLatin1Char('-');
}

QString formatSection(const QString &section, double magnitude, bool *isZero, bool *tooLarge)
{
    const Picture picture(section);
    const Rendered r = renderDigits(picture, magnitude, exponentSignOf(section));
    *isZero = r.isZero;
    *tooLarge = r.tooLargeForFixed;
    if (r.tooLargeForFixed)
        return {};
    return applyPicture(section, picture, r);
}

// ---- parsers ----

// Moves i past leading blanks and an optional sign; true for "-".
bool skipBlanksAndSign(const QString &text, qsizetype &i, qsizetype end)
{
    while (i < end && text[i] == QLatin1Char(' '))
        ++i;
    if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        return text[i++] == QLatin1Char('-');
    return false;
}

QString notAValidText(const QString &text, const char *what)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the text is not taken
    // for a marker.
    return QStringLiteral("“%1”不是有效的%2!").arg(text, QString::fromUtf8(what));
}

template <typename T>
T parsedOrThrow(bool (*tryParse)(const QString &, T &), const QString &text, const char *what)
{
    T value{};
    if (!tryParse(text, value))
        throw EConvertError(notAValidText(text, what));
    return value;
}

template <typename T> T parsedOr(bool (*tryParse)(const QString &, T &), const QString &text, T defaultValue)
{
    T value{};
    return tryParse(text, value) ? value : defaultValue;
}

} // namespace

QString FloatToStr(double value)
{
    // 15 digits hide the binary tail, so 0.1 + 0.2 prints as 0.3; the text need not read back as
    // the identical double.
    return generalText(value, 15);
}

QString FloatToStrFixed(double value, int precision, int digits)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    digits = std::max(0, digits);
    Decimal d = toDecimal(value);
    // Whichever limit is reached first decides, and the places beyond it are padded: 1234.5678 at
    // precision 7 with 5 places keeps 7 digits and gives 1234.56800.
    roundToDigits(d, std::min(precision, d.exponent + digits));
    // Tested after rounding because a carry can add a digit: 9999999.6 at precision 7 with 0
    // places reaches 8 integer digits and goes out as 1E7.
    if (d.exponent > precision)
        return generalText(value, precision);
    QString text;
    if (d.negative && !d.isZero())
        text += QLatin1Char('-');
    if (d.isZero() || d.exponent <= 0)
        text += QLatin1Char('0');
    for (int i = 0; i < d.exponent && !d.isZero(); ++i)
        text += QLatin1Char(digitAt(d, i));
    if (digits > 0) {
        text += QLatin1Char('.');
        for (int k = 0; k < digits; ++k)
            text += QLatin1Char(d.isZero() ? '0' : digitAt(d, d.exponent + k));
    }
    return text;
}

QString FormatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return FloatToStr(value);
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const QStringList sections = splitSections(format);
    // An empty section counts as missing, and the first section stands in for it.
    auto present = [&](int index) { return index < sections.size() && !sections[index].isEmpty(); };
    const int zeroSection = present(2) ? 2 : 0;

    int index = 0;
    if (value == 0.0)
        index = zeroSection;
    else if (value < 0 && present(1))
        index = 1;

    bool isZero = false;
    bool tooLarge = false;
    // Only the magnitude goes in, as a negative section brings its own marks: -2.5 gives (2.5) in
    // "0.0;(0.0)", and -2.5 in "0.0", where the minus is added below.
    QString text = formatSection(sections[index], std::fabs(value), &isZero, &tooLarge);
    if (tooLarge)
        return FloatToStr(value);
    if (isZero && value != 0.0) {
        // Rounded away entirely: shown as zero, without a sign.
        index = zeroSection;
        text = formatSection(sections[index], 0.0, &isZero, &tooLarge);
        return text;
    }
    if (value < 0 && index == 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString FormatFixed(double value, int decimals)
{
    return FloatToStrFixed(value, 7, std::clamp(decimals, 0, 18));
}

namespace {
// The largest double and float as FloatToStr prints them (15 digits, rounded up).
constexpr long double LargestDoubleText = 1.79769313486232e308L;
constexpr double LargestFloatText = 3.40282346638529e38;
} // namespace

std::optional<float> NarrowToFloat(double value)
{
    const double magnitude = std::fabs(value);
    // Negated so that NaN, which fails the comparison, is refused along with values too large.
    if (!(magnitude <= LargestFloatText))
        return std::nullopt;
    // FloatToStr rounds the largest float up a little; clamping lets that text read back as the
    // same float.
    if (magnitude > double(std::numeric_limits<float>::max()))
        return std::copysign(std::numeric_limits<float>::max(), float(value > 0 ? 1 : -1));
    return static_cast<float>(value);
}

// Checks the form by hand and leaves the conversion to from_chars. Blanks may surround the number,
// digits on one side of the point are enough ("5." or ".5"), and leftover characters fail.
bool TryStrToFloat(const QString &text, double &value)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    qsizetype i = 0;
    const bool negative = skipBlanksAndSign(text, i, end);

    std::string number; // digits, point and exponent for from_chars (no sign)
    int intDigits = 0, leadingFracZeros = 0, fracDigits = 0;
    bool nonZeroSeen = false;
    // isDigit() also accepts digits of other scripts; the test against 128 keeps to ASCII, which
    // from_chars reads.
    while (i < end && text[i].isDigit() && text[i].unicode() < 128) {
        number += char(text[i].unicode());
        if (text[i] != QLatin1Char('0') || nonZeroSeen) {
            nonZeroSeen = true;
            ++intDigits;
        }
        ++i;
    }
    const bool hadIntDigits = !number.empty();
    if (i < end && text[i] == QLatin1Char('.')) {
        number += '.';
        ++i;
        while (i < end && text[i].isDigit() && text[i].unicode() < 128) {
            number += char(text[i].unicode());
            if (!nonZeroSeen && text[i] == QLatin1Char('0'))
                ++leadingFracZeros;
            else
                nonZeroSeen = true;
            ++fracDigits;
            ++i;
        }
    }
    if (!hadIntDigits && fracDigits == 0)
        return false;
    int exponent = 0;
    if (i < end && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        number += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            negativeExponent = text[i] == QLatin1Char('-');
            number += char(text[i++].unicode());
        }
        const qsizetype expStart = i;
        while (i < end && text[i].isDigit() && text[i].unicode() < 128) {
            number += char(text[i].unicode());
            // Stops growing at six digits so that a long exponent cannot overflow the int;
            // `number` still receives the full text.
            if (exponent < 100000)
                exponent = exponent * 10 + text[i].digitValue();
            ++i;
        }
        if (i == expStart)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != end)
        return false;

    double parsed = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (result.ptr != number.data() + number.size())
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large is no value; too small for a double is zero. FloatToStr
        // prints the largest doubles with their last digit rounded up
        // ("1.79769313486232E308"): what it writes reads back as that double.
        const int magnitude = (intDigits > 0 ? intDigits : -leadingFracZeros) + exponent;
        // from_chars reports both ends of the range with one error, so the power of ten decides:
        // "1e400" gives 1 + 400, too large, and "0.001e-400" gives -2 - 400, too small.
        if (magnitude > 0) {
            if (std::strtold(number.c_str(), nullptr) > LargestDoubleText)
                return false;
            parsed = std::numeric_limits<double>::max();
        } else {
            parsed = 0.0;
        }
    } else if (result.ec != std::errc()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

QString NotANumberText(const QString &text)
{
    return notAValidText(text, "数字");
}

double StrToFloat(const QString &text)
{
    return parsedOrThrow(TryStrToFloat, text, "数字");
}

double StrToFloatDef(const QString &text, double defaultValue)
{
    return parsedOr(TryStrToFloat, text, defaultValue);
}

// True for text that is no number yet but may become one with more typing; empty text is not among
// them.
bool IsNumberStart(const QString &text)
{
    const QString typed = text.trimmed();
    static const QStringList starts{".", "-", "+", "-.", "+."};
    return starts.contains(typed);
}

// Trailing blanks are refused here, unlike in TryStrToFloat. "$1F", "x1F" and "0x1F" each read as
// 31, and a sign may precede the prefix.
bool TryStrToInt(const QString &text, int &value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = skipBlanksAndSign(text, i, n);

    int base = 10;
    if (i < n &&
        (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return false;

    // Decimal allows the int32 range; hexadecimal any 32-bit pattern.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        // Checked at each digit: the limit is below 2^32, so the next step cannot overflow 64 bits
        // however long the text is.
        if (magnitude > limit)
            return false;
    }
    // Negating in unsigned arithmetic covers -2147483648, whose magnitude an int cannot hold.
    // Without a sign, "$FFFFFFFF" keeps its bits and becomes -1.
    const quint32 bits = negative ? quint32(0u - quint32(magnitude)) : quint32(magnitude);
    value = static_cast<int>(bits);
    return true;
}

int StrToInt(const QString &text)
{
    return parsedOrThrow(TryStrToInt, text, "整数");
}

int StrToIntDef(const QString &text, int defaultValue)
{
    return parsedOr(TryStrToInt, text, defaultValue);
}

QString IntToStr(int value)
{
    return QString::number(value);
}

QString DateToStr(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateTimeToStr(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool TryStrToDate(const QString &text, QDate &date)
{
    static const QRegularExpression pattern(QStringLiteral("^ *(\\d{4})-(\\d{1,2})-(\\d{1,2}) *$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    // The pattern checks only the shape; QDate refuses days the calendar lacks, such as
    // 2023-02-30.
    const QDate parsed(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!parsed.isValid())
        return false;
    date = parsed;
    return true;
}

bool TryStrToDateTime(const QString &text, QDateTime &dateTime)
{
    static const QRegularExpression pattern(
        QStringLiteral("^ *(\\d{4})-(\\d{1,2})-(\\d{1,2})(?: +(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)? *$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A group that did not take part captures empty text, which toInt() turns into 0: "2024-5-1"
    // means midnight, and "2024-5-1 8:30" gets 0 seconds.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return false;
    dateTime = QDateTime(date, time);
    return true;
}

QDate StrToDate(const QString &text)
{
    return parsedOrThrow(TryStrToDate, text, "日期");
}

QDateTime StrToDateTime(const QString &text)
{
    return parsedOrThrow(TryStrToDateTime, text, "日期时间");
}
