/*
 * Scans a byte array from front to back through one moving pointer, which each read leaves where
 * the next one starts. The number readers first measure the number without moving, then convert
 * exactly those bytes and step over them. Nothing moves the pointer back, so a failed match keeps
 * consumed what it had already matched.
 */
#include "common/TextScanner.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool isSpace(char c)
{
    // Bytes are compared directly, so the result does not depend on the locale and GBK bytes above
    // 127 never count as space.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void TextScanner::skipSpace()
{
    while (p_ < end_ && isSpace(*p_))
        ++p_;
}

bool TextScanner::match(const QByteArray &pattern)
{
    for (const char c : pattern) {
        if (isSpace(c)) {
            skipSpace();
            continue;
        }
        if (p_ >= end_ || *p_ != c)
            return false;
        ++p_;
    }
    return true;
}

void TextScanner::skipLine()
{
    while (p_ < end_ && *p_ != '\r' && *p_ != '\n')
        ++p_;
    // CR LF counts as one line end; after a lone LF, a second LF stays as an empty line.
    if (p_ < end_ && *p_++ == '\r' && p_ < end_ && *p_ == '\n')
        ++p_;
}

qsizetype TextScanner::numberLength(bool fraction) const
{
    const char *q = p_;
    if (q < end_ && (*q == '+' || *q == '-'))
        ++q;
    qsizetype digits = 0;
    for (; q < end_ && isDigit(*q); ++q)
        ++digits;
    if (fraction && q < end_ && *q == '.')
        for (++q; q < end_ && isDigit(*q); ++q)
            ++digits;
    if (!digits)
        return 0;
    // An exponent counts only with a digit after it: "2e5" has length 3, but "2e+" ends after the
    // 2.
    if (fraction && q < end_ && (*q == 'e' || *q == 'E')) {
        const char *e = q + 1;
        if (e < end_ && (*e == '+' || *e == '-'))
            ++e;
        if (e < end_ && isDigit(*e)) {
            while (e < end_ && isDigit(*e))
                ++e;
            q = e;
        }
    }
    return q - p_;
}

std::optional<long long> TextScanner::readInt()
{
    skipSpace();
    const qsizetype n = numberLength(false);
    if (!n)
        return std::nullopt;
    // from_chars accepts a minus sign but no plus sign.
    const char *from = p_ + (*p_ == '+' ? 1 : 0);
    long long value = 0;
    const auto r = std::from_chars(from, p_ + n, value);
    // On overflow from_chars leaves the value unchanged, so the sign picks the limit to return.
    if (r.ec == std::errc::result_out_of_range)
        value = *p_ == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    p_ += n;
    return value;
}

std::optional<double> TextScanner::readFloat()
{
    skipSpace();
    const qsizetype n = numberLength(true);
    if (!n)
        return std::nullopt;
    const char *from = p_ + (*p_ == '+' ? 1 : 0);
    double value = 0;
    const auto r = std::from_chars(from, p_ + n, value);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond double: what strtod gives (a huge value becomes infinite, a tiny one 0).
        value = std::strtod(std::string(from, p_ + n).c_str(), nullptr);
    }
    p_ += n;
    return value;
}
