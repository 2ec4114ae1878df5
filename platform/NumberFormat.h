#pragma once
// Number and date texts as the programs store, show and compare them. The
// decimal point is always "." and there is never a thousands separator unless
// a picture asks for one, whatever the user's locale: the settings file, the
// control programs and the database hold these texts and must read back the
// same on every machine.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

#include <stdexcept>

// A text that is not a number or date of the asked kind.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Picture format: "0" digit or zero, "#" digit or nothing, "." decimal point,
// "," thousands separators, "E+00"/"E-0" exponent, text in '"' or "'" taken
// literally, up to three sections "positive;negative;zero". Values round half
// away from zero on their decimal digits; a value that rounds to zero takes the
// zero section and no minus sign. An empty picture gives FloatToStr's text.
QString FormatFloat(const QString &format, double value);

// Fixed notation with exactly `decimals` decimals (0 to 18): the value rounded
// half away from zero, on its own binary value, to at most 7 significant
// digits and at most `decimals` decimals, zeros filling the places the 7
// digits leave ("654321.80" for 654321.789 with 2), no point for 0 decimals.
// From 10^7 on (after rounding) the general form with 7 digits ("1.234568E7").
// A value that rounds to zero is printed without a sign.
// FloatToStrFixed at precision 7.
QString FormatFixed(double value, int decimals);

// The general form with 15 significant digits and no trailing zeros: fixed
// notation for up to 15 integer digits and down to 0.0001, otherwise "1E-5",
// "1.5E20". A float widened to double shows its binary error: 0.1f gives
// "0.100000001490116".
QString FloatToStr(double value);

// Fixed notation with exactly `digits` decimals of the value rounded to
// `precision` significant digits, half away from zero (78.54, 0.00, 123456.80
// at 7 and 2); more integer digits than `precision` give the general form with
// that many digits ("1.234568E8").
QString FloatToStrFixed(double value, int precision, int digits);

// What a conversion says of a text that is no number (it names the text).
QString NotANumberText(const QString &text);
// Optional blanks, sign, digits with an optional "." and an optional exponent,
// optional blanks. StrToFloat throws NotANumberText.
double StrToFloat(const QString &text);
bool TryStrToFloat(const QString &text, double &value);
double StrToFloatDef(const QString &text, double defaultValue);

// What the operator types on the way to a number and is none yet: a lone
// sign or point, or a sign and a point ("." "-" "+" "-." "+."), blanks aside.
bool IsNumberStart(const QString &text);

// The value as a float, or nothing when it lies beyond the float range (or is
// no number). FloatToStr's text of the largest float, whose last digit is
// rounded up, still gives the largest float.
std::optional<float> NarrowToFloat(double value);

// Optional leading blanks, sign, then decimal digits or hexadecimal digits
// after "$", "x" or "0x" (up to 32 bits). StrToInt throws
// "“text”不是有效的整数!".
int StrToInt(const QString &text);
bool TryStrToInt(const QString &text, int &value);
int StrToIntDef(const QString &text, int defaultValue);

QString IntToStr(int value);

// "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss" (24-hour clock), the one form of every
// stored or compared date. The parsers also take single-digit month, day and
// hour, and a date-time without seconds or without any time (midnight).
QString DateToStr(const QDate &date);
QString DateTimeToStr(const QDateTime &dateTime);
QDate StrToDate(const QString &text);         // throws "“text”不是有效的日期!"
QDateTime StrToDateTime(const QString &text); // throws "“text”不是有效的日期时间!"
bool TryStrToDate(const QString &text, QDate &date);
bool TryStrToDateTime(const QString &text, QDateTime &dateTime);
