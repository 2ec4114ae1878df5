#pragma once
// Reads text the way the formatted reads of the stored files did: a pattern's
// white space matches any run of white space in the input (none too, line
// ends included); every other character must match exactly, and the first one
// that does not ends that pattern without being consumed. A number skips white
// space, then takes an optional sign, digits, an optional point with digits
// and an optional exponent, and ends at the first character that cannot
// belong to it; "inf" and "nan" are no numbers. The curve file and the curve
// imports read through it; the exported test-data file has a stricter reader
// of its own (whole words, values to the line's end).

#include <QByteArray>

#include <optional>

class TextScanner
{
public:
    // Keeps its own (shared) copy of the bytes.
    explicit TextScanner(const QByteArray &bytes)
        : bytes_(bytes), p_(bytes_.constData()), end_(p_ + bytes_.size())
    {
    }

    // The pattern (bytes as stored, GBK for Chinese text). False at the first
    // character that does not match; the input stays just before it.
    bool match(const QByteArray &pattern);
    // %d and %f. Nothing (and nothing consumed but white space) when no digit
    // follows.
    std::optional<long long> readInt();
    std::optional<double> readFloat();

    // Moves past the rest of the line and its line end (CR LF, LF or a lone CR).
    void skipLine();

    bool atEnd() const { return p_ >= end_; }
    qsizetype remaining() const { return end_ - p_; }

private:
    void skipSpace();
    // The length of a number at p_ (sign, digits, point, exponent), 0 for none.
    qsizetype numberLength(bool fraction) const;

    const QByteArray bytes_;
    const char *p_;
    const char *end_;
};
