#include "common/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

char charAt(std::string_view text, int index)
{
    return index >= 0 && index < static_cast<int>(text.size()) ? text[index] : '\0';
}

// One line of the case table of a float rounding: for a point at index p of
// the printed text, the kept, first dropped and next printed digits lie at
// p + offset; unit is the value of the kept position.
struct PrintedCase
{
    int pFrom, pTo;
    int kept, dropped, next;
    double unit;
};

float roundPrinted(float x, int decimals, std::initializer_list<PrintedCase> cases)
{
    if (x < 0)
        return -roundPrinted(-x, decimals, cases);

    // "%-7.3f" / "%-7.2f" into a 20-character buffer, but always with a "."
    // and never past the buffer: a value too long for it is far beyond the
    // rounded ranges and comes back unchanged.
    char buf[20];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(x), std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return x;
    int len = static_cast<int>(end - buf);
    while (len < 7)
        buf[len++] = ' ';
    const std::string_view text(buf, len);

    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point >= 7)
        return x;
    const int p = static_cast<int>(point);
    const PrintedCase *c = nullptr;
    for (const PrintedCase &candidate : cases) {
        if (p >= candidate.pFrom && p <= candidate.pTo)
            c = &candidate;
    }
    if (!c)
        return x;

    const bool up = NeedsRoundUp(text, p + c->dropped, p + c->next, p + c->kept);
    for (int i = p + c->dropped; i < len; ++i) {
        if (buf[i] != '.')
            buf[i] = '0';
    }
    double cut = 0;
    std::from_chars(buf, buf + len, cut);
    // The unit is added to the decimal value read back, before it is narrowed,
    // so 2.35 gives the float nearest to 2.4 and not one step below it.
    return static_cast<float>(up ? cut + c->unit : cut);
}

// 1-based positions of the first character that is neither "0" nor "." (q)
// and of the point (r); 0 when there is none.
struct Marks
{
    int q = 0;
    int r = 0;
};

Marks marksOf(const QString &t)
{
    Marks m;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == u'.') {
            if (m.r == 0)
                m.r = i + 1;
        } else if (t[i] != u'0' && m.q == 0) {
            m.q = i + 1;
        }
    }
    return m;
}

// Rounds t at kept position k (the first k characters stay), the first dropped
// digit at position dropped and the kept last digit at position keptDigit.
QString roundAt(const QString &t, int k, int dropped, int keptDigit, int32_t n)
{
    const QChar d = dropped <= t.size() ? t[dropped - 1] : QChar(u'0');
    bool up = false;
    if (d >= u'6' && d <= u'9')
        up = true;
    else if (d == u'5')
        up = !AllZerosAfter(t, dropped) || IsEvenDigitAt(t, keptDigit) == 0;
    QString kept = t.left(k);
    if (up)
        kept = ReverseString(IncrementReversedDigits(ReverseString(kept)));
    return CutToSignificant(kept, n);
}

} // namespace

bool NeedsRoundUp(std::string_view text, int firstDropped, int nextPrinted, int keptLast)
{
    const char dropped = charAt(text, firstDropped);
    if (!isDigit(dropped) || dropped < '5')
        return false;
    if (dropped > '5')
        return true;
    if (charAt(text, nextPrinted) != '0')
        return true;
    const char kept = charAt(text, keptLast);
    return isDigit(kept) && (kept - '0') % 2 == 1;
}

float RoundToUnitOrTen(float x)
{
    return roundPrinted(x, 3, {{1, 3, -1, 1, 2, 1.0}, {4, 4, -2, -1, 1, 10.0}});
}

float RoundToTen(float x)
{
    return roundPrinted(x, 2, {{3, 4, -2, -1, 1, 10.0}});
}

float RoundToTenth(float x)
{
    return roundPrinted(x, 3, {{1, 3, 1, 2, 3, 0.1}});
}

QString DecimalGeneralText(double x)
{
    if (!std::isfinite(x)) {
        char buf[8];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
        return QString::fromLatin1(buf, ec == std::errc() ? end - buf : 0);
    }
    if (x == 0)
        return QStringLiteral("0");

    // 15 significant digits as d.dddddddddddddde±x, then laid out in place.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    const std::string_view sci(buf, ec == std::errc() ? end - buf : 0);
    const std::size_t e = sci.find('e');
    if (e == std::string_view::npos)
        return {};
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);

    const bool negative = sci.front() == '-';
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (isDigit(c))
            digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        text += "0." + std::string(-exponent - 1, '0') + digits;
    } else if (exponent + 1 >= count) {
        text += digits + std::string(exponent + 1 - count, '0');
    } else {
        text += digits.substr(0, exponent + 1) + '.' + digits.substr(exponent + 1);
    }
    return QString::fromLatin1(text);
}

bool AllZerosAfter(const QString &text, int position)
{
    for (int i = std::max(position, 0); i < text.size(); ++i) {
        if (text[i] != u'0')
            return false;
    }
    return true;
}

int IsEvenDigitAt(const QString &text, int position)
{
    if (position < 1 || position > text.size() || !isDigit(text[position - 1]))
        return -1;
    return (text[position - 1].unicode() - u'0') % 2 == 0 ? 1 : 0;
}

QString ReverseString(const QString &text)
{
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QString IncrementReversedDigits(const QString &text)
{
    QString out;
    bool carry = true;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!carry || !isDigit(c)) {
            out += c;
        } else if (c != u'9') {
            out += QChar(c.unicode() + 1);
            carry = false;
        } else if (i == text.size() - 1) {
            out += QStringLiteral("01");
            carry = false;
        } else {
            out += u'0';
        }
    }
    return out;
}

QString CutToSignificant(const QString &text, int32_t n)
{
    n = std::max<int32_t>(n, 1);
    const Marks m = marksOf(text);
    if (m.r == 0)
        return text;
    int b;
    if (m.q > m.r)
        b = n + m.q - 1;
    else if (n < m.r)
        b = m.r - 1;
    else
        b = n + m.q;
    return text.size() <= b ? text : text.left(b);
}

QString RoundDecimalString(double x, int32_t n)
{
    if (!std::isfinite(x))
        return DecimalGeneralText(x);
    n = std::max<int32_t>(n, 1);
    if (x < 0) {
        const QString magnitude = RoundDecimalString(-x, n);
        return magnitude == u"0" ? magnitude : u'-' + magnitude;
    }

    const QString t = DecimalGeneralText(x);
    const int L = static_cast<int>(t.size());
    const Marks m = marksOf(t);
    if (m.q == 0)
        return QStringLiteral("0");

    if (m.r == 0) {
        if (L < n)
            return t + u'.' + QString(n - L, u'0');
        if (L == n)
            return t;
        return roundAt(t, n, n + 1, n, n) + QString(L - n, u'0');
    }

    if (m.q < m.r) {
        if (n >= m.r) {
            const int s = m.q + n;
            if (L <= s)
                return t + QString(s - L, u'0');
            return roundAt(t, s, s + 1, s, n);
        }
        // Fewer digits than the integer part has: the fraction goes and the
        // integer digits beyond n become zeros. When the point directly follows
        // digit n, the first dropped digit is the one behind the point.
        const int k = (m.r == n + 1) ? n + 1 : n;
        return roundAt(t, k, k + 1, n, n) + QString(m.r - 1 - n, u'0');
    }

    const int s = m.q + n - 1;
    if (L <= s)
        return t + QString(s - L, u'0');
    return roundAt(t, s, s + 1, s, n);
}
