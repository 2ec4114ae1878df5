#pragma once
// What the value boards write: the LED texts of each display tick, the
// captions of the range buttons and the rows they are laid out in. No widgets;
// the boards put these onto their controls.

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

struct SYSPARA;

// Characters of a text the LEDs show (cell 0 holds the sign).
constexpr int32_t LedTextCells = 6;

// The sign cell's character and the magnitude drawn in the other cells: a
// negative value shows '-' and its magnitude; 0 and -0 show no sign.
struct SignedReading
{
    QChar sign;
    float magnitude;
};
SignedReading SplitSign(float value);

// printf "%06.<decimals>f": zero-padded to six characters (a negative count of
// decimals counts as none given, that is six).
QString FixedDecimalsText(double value, int32_t decimals);

// Force and peak texts of a display tick. Nothing with the automatic format
// below a current full scale of 0.05: the LEDs then keep what they show.
struct LoadLedTexts
{
    QString load;
    QString peak;
};
std::optional<LoadLedTexts> FormatLoadTexts(const SYSPARA &sp, double loadMagnitude, double peak);
// The automatic force and peak pictures for the current force range's full scale.
std::optional<LoadLedTexts> AutoLoadPictures(double rangeFullScale);
// Deformation text of a display tick (the magnitude; the sign has its own cell).
QString FormatDeforText(const SYSPARA &sp, double deforMagnitude);
QString AutoDeforPicture(double rangeFullScale);
// Displacement text of a display tick.
QString FormatStrokeText(const SYSPARA &sp, double strokeMagnitude);

// Quantity caption and range-button captions of the force half. Nothing for a
// machine type whose captions stay as they are.
struct LoadRangeLabels
{
    QString title; // DispLoadStaticText
    std::array<QString, 6> captions;
};
std::optional<LoadRangeLabels> LoadRangeLabelsFor(const SYSPARA &sp);
// Captions of the four deformation range buttons for a deformation full scale;
// nothing for the machine types that keep theirs.
std::optional<std::array<QString, 4>> DeforRangeCaptionsFor(int32_t machineType, double deforFullScale);

// One range button's place in its row: left edge after the first button's, width.
struct RangeButtonPlace
{
    int32_t offset;
    int32_t width;
};
// The buttons shown in a range row, from the first; the others are hidden.
// single: the one button of a one-range sensor, without caption and disabled.
struct RangeRowLayout
{
    int32_t count = 0;
    std::array<RangeButtonPlace, 6> places{};
    bool single = false;
};
// Force row by CurLoadSelRange (0..5), deformation row by CurDeforSelRange
// (0..3); nothing for another value (the row keeps its layout).
std::optional<RangeRowLayout> LoadRangeRowFor(int32_t curLoadSelRange);
std::optional<RangeRowLayout> DeforRangeRowFor(int32_t curDeforSelRange);
// Width of the deformation row: the single button of a merged row.
constexpr int32_t DeforRowWidth = 212;
