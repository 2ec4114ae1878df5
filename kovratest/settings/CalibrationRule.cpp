/*
 * Computes a new calibration value from a reading and a typed target, with the limits and wording
 * taken from a row for each quantity. CalibratedValue runs its checks in a fixed order and stops
 * at the first that fails. Nothing here changes a setting: the caller stores what comes back and
 * keeps the old value when the result is empty. SteppedGain is the separate path for fine steps
 * and shows no message.
 */
#include "kovratest/settings/CalibrationRule.h"

#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <cmath>
#include <limits>

namespace {

const QString Warning = QStringLiteral("警告");

void warn(const QString &text, const QString &caption = Warning)
{
    MessageBox(text, caption, MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace

// The force, deformation and displacement readings are floats: their smallest
// reading is the float nearest 0.1, so that a reading of 0.1 is too small.
constexpr double SmallestFloatReading = double(0.1f);

const CalibrationRow &ForceCalibrationRow()
{
    // Built on the first call and shared afterwards. Minus infinity as applyAbove lets every
    // finite reading through the last test.
    static const CalibrationRow row{SmallestFloatReading,
                                    5,
                                    -std::numeric_limits<double>::infinity(),
                                    true,
                                    QStringLiteral("数值太小，不能进行运算!"),
                                    QStringLiteral("增益系数太大，确信你的误操作？"),
                                    Warning};
    return row;
}

const CalibrationRow &DeforCalibrationRow()
{
    // Its empty-target message and question come in the standard warning
    // dialog, whose caption is the plain "Warning".
    static const CalibrationRow row{SmallestFloatReading,
                                    5,
                                    -std::numeric_limits<double>::infinity(),
                                    true,
                                    QStringLiteral("数值太小，不能进行运算!"),
                                    QStringLiteral("增益系数太大，确信你的误操作？"),
                                    QStringLiteral("Warning")};
    return row;
}

const CalibrationRow &StrokeCalibrationRow()
{
    static const CalibrationRow row{SmallestFloatReading,
                                    1,
                                    -std::numeric_limits<double>::infinity(),
                                    false,
                                    QStringLiteral("数值太小，不能进行准确运算!"),
                                    QStringLiteral("增益系数太大，确信你的操作？"),
                                    Warning};
    return row;
}

const CalibrationRow &StrokeRateCalibrationRow()
{
    // The positive applyAbove makes negative readings harmless to the factor: reading -0.5 with
    // target -1 gives ratio 2 and passes the checks, yet the old value comes back.
    static const CalibrationRow row{0.0005,
                                    1000,
                                    0.000001,
                                    false,
                                    QStringLiteral("数值太小，不能进行准确运算!"),
                                    QStringLiteral("增益系数太大，确信你的操作？"),
                                    Warning};
    return row;
}

std::optional<long double> CalibratedValue(const CalibrationRow &row, double reading,
                                           const QString &targetText, long double old)
{
    // Written as a negated comparison so that a NaN reading is refused as well. It also keeps zero
    // out of the division below.
    if (!(std::fabs(reading) > row.smallestReading)) {
        warn(row.tooSmallText);
        return std::nullopt;
    }
    if (targetText.isEmpty()) {
        warn(EmptyTargetText, row.askCaption);
        return std::nullopt;
    }
    double target = 0;
    try {
        target = StrToFloat(targetText);
    } catch (const EConvertError &error) {
        ShowConvertError(error);
        return std::nullopt;
    }
    const double ratio = target / reading;
    if (!(ratio > 0)) {
        warn(TargetSignText);
        return std::nullopt;
    }
    // The limit itself does not ask: with askAbove 5 and a reading of 10, a target of 50 goes
    // straight on and 51 brings up the question.
    if (ratio > row.askAbove &&
        MessageBox(row.questionText, row.askCaption, MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return std::nullopt;
    if (!(reading > row.applyAbove))
        return old;
    // Target 100, reading 98 and old gain 10000 give 10204.08, stored as 10204 for a whole gain.
    long double value = (long double)target / (long double)reading * old;
    if (row.wholeGain) {
        value = std::trunc(value);
        // Compared before any conversion, since casting a value that does not fit int32_t is
        // undefined.
        if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())) {
            warn(ResultRangeText);
            return std::nullopt;
        }
    } else if (!std::isfinite(double(value))) {
        // The test narrows to double first, so a result that only long double can hold counts as
        // infinite and ends here.
        warn(ResultRangeText);
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> SteppedGain(int32_t gain, int delta)
{
    // Added in 64 bits, so the sum cannot overflow before it is compared.
    const int64_t stepped = int64_t(gain) + delta;
    if (stepped < std::numeric_limits<int32_t>::min() || stepped > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(stepped);
}
