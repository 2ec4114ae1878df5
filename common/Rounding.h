#pragma once
// Rounding of results by the rule for numerical values (数值修约): a dropped
// digit below 5 is cut, above 5 raises the kept digit, and a dropped 5 with
// nothing but zeros behind it raises the kept digit only when it is odd.
//
// The float functions work on the value's printed text, as results have always
// been rounded, so a float that prints as 2.501 rounds like 2.501 and not like
// its binary value. Steps of 5 and 0.5 are made by rounding twice the value to
// tens or units and halving. Negative values are rounded by their magnitude.

#include <QString>

#include <cstdint>
#include <string_view>

// The digit rule on a printed value (0-based indices into text): the first
// dropped digit decides; a dropped 5 rounds up when the next printed digit is
// not 0, and otherwise only when the kept last digit is odd. A position that
// holds no digit counts as 0 for the dropped digit and as even for the kept one.
bool NeedsRoundUp(std::string_view text, int firstDropped, int nextPrinted, int keptLast);

// Below 1000 to a whole number, from 1000 to below 10000 to tens; otherwise unchanged.
float RoundToUnitOrTen(float x);
// From 100 to below 10000 to tens; otherwise unchanged.
float RoundToTen(float x);
// Below 1000 to tenths; otherwise unchanged.
float RoundToTenth(float x);

// Text of x with n significant digits, rounded half to even on x's decimal text
// with 15 significant digits, padded with zeros to n digits (20 at n = 3 is
// "20.0"). A float widened to double keeps its representation error in that
// text: 2.675f gives "2.67" at n = 3. n below 1 counts as 1.
QString RoundDecimalString(double x, int32_t n);

// The decimal text RoundDecimalString works on: x rounded to 15 significant
// digits, trailing zeros and a bare point dropped, "." whatever the locale
// (78.53981633974483 gives "78.5398163397448"). Where the general form would
// switch to an exponent (below 1e-5, from 1e15) the digits are written out in
// full instead, so the rounding always sees plain positional digits.
QString DecimalGeneralText(double x);

// Steps of RoundDecimalString; positions are 1-based.
// True when every character after position is "0", or there is none.
bool AllZerosAfter(const QString &text, int position);
// 1 when the character at position is an even digit, 0 when odd, -1 when no digit.
int IsEvenDigitAt(const QString &text, int position);
QString ReverseString(const QString &text);
// Adds one unit to a digit text given least significant character first;
// points are copied, a carry out of the last digit adds a new digit 1.
QString IncrementReversedDigits(const QString &text);
// Cuts a rounded text back to n significant digits; the integer part is never cut.
QString CutToSignificant(const QString &text, int32_t n);
