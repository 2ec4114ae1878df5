#pragma once
// Calibration by a standard value, the rule the four calibration dialogs
// share: a known force, extension, distance or speed is applied, its value is
// typed as the target, and the value calibrated is rescaled by
// target / reading. Each dialog differs only by its row below.

#include <QString>

#include <cstdint>
#include <optional>

struct CalibrationRow
{
    // The reading's absolute value must be above this.
    double smallestReading;
    // A target / reading above this asks whether it was meant.
    double askAbove;
    // The new value is used only while the reading is above this (the
    // displacement rate); the others take every reading that passed.
    double applyAbove;
    // An integer gain, truncated toward zero; otherwise a double factor.
    bool wholeGain;
    QString tooSmallText;
    QString questionText;
    // Caption of the empty-target message and of the question.
    QString askCaption;
};

// The force and the deformation gains (1/10000), StrokePerPulse and
// StrokeRateSoftwareAdjust.
const CalibrationRow &ForceCalibrationRow();
const CalibrationRow &DeforCalibrationRow();
const CalibrationRow &StrokeCalibrationRow();
const CalibrationRow &StrokeRateCalibrationRow();

// Messages of the guards every row shares.
inline const QString EmptyTargetText = QStringLiteral("设定点为空，请重新选择设定点...");
// The target is 0 or of the other sign than the reading: the gain would turn
// 0 or negative (a force read as 0 leaves the overload protection blind, a
// displacement of the wrong sign never reaches a return's target).
inline const QString TargetSignText = QStringLiteral("目标值为零或与测量值符号相反，不能校准!");
// The result does not fit the value calibrated.
inline const QString ResultRangeText = QStringLiteral("校准结果超出范围，不能校准!");

// One press of "校准": the new value, or nothing when a step stopped (its
// message shown, nothing to change). reading is the window's reading widened
// to double; old the value calibrated now. Steps, in order: a reading not
// above the smallest, an empty target, a target that does not convert (the
// conversion error), a target / reading not above 0, the question (anything
// but Yes stops), then new = target / reading x old in extended precision,
// truncated for a whole gain; a result that is not finite or does not fit a
// gain is refused. Below applyAbove the old value comes back unchanged.
std::optional<long double> CalibratedValue(const CalibrationRow &row, double reading,
                                           const QString &targetText, long double old);

// The gain one fine step away, or nothing where it would leave 32 bits.
std::optional<int32_t> SteppedGain(int32_t gain, int delta);
