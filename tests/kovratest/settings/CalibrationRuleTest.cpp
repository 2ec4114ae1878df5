/*
 * Checks the arithmetic behind four calibration dialogs and the messages it shows on the way. A
 * table of cases runs each dialog's row through CalibratedValue with a reading, a typed target and
 * the old factor, and compares both the result and the exact sequence of messages. The new factor
 * is target / reading * old, cut to a whole number for force and deformation and kept in extended
 * precision for stroke and rate. Two smaller tests pin rounded figures and the limits of stepping
 * a gain by one.
 */
#include "kovratest/settings/CalibrationRule.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Lets the case table name a row by a plain value; row() turns it into the rule's own object when
// the case runs.
enum class Row { Force, Defor, Stroke, Rate };

const CalibrationRow &row(Row r)
{
    switch (r) {
    case Row::Force:
        return ForceCalibrationRow();
    case Row::Defor:
        return DeforCalibrationRow();
    case Row::Stroke:
        return StrokeCalibrationRow();
    case Row::Rate:
        break;
    }
    // Rate leaves the switch by break and ends here, so that every path returns a reference.
    return StrokeRateCalibrationRow();
}

// The deformation row shares this text, and the rate row shares the stroke's.
const char *const ForceSmall = "数值太小，不能进行运算!";
const char *const StrokeSmall = "数值太小，不能进行准确运算!";
const char *const Empty = "设定点为空，请重新选择设定点...";
const char *const ForceAsk = "增益系数太大，确信你的误操作？";
const char *const StrokeAsk = "增益系数太大，确信你的操作？";
const char *const Sign = "目标值为零或与测量值符号相反，不能校准!";
const char *const Range = "校准结果超出范围，不能校准!";

// What a case compares of a shown message. The icon is not a member; the loop derives it from the
// caption. The defaulted comparison is what lets whole vectors be compared.
struct Message
{
    std::string text;
    std::string caption;
    MsgButtons buttons;
    bool operator==(const Message &) const = default;
};

// The caption is a parameter because the deformation row shows its warnings under "Warning".
Message warned(const char *text, const char *caption = "警告")
{
    return {text, caption, MsgButtons::Ok};
}
Message asked(const char *text, const char *caption = "警告")
{
    return {text, caption, MsgButtons::YesNo};
}

} // namespace

// The four dialogs' rows through one rule: the guards in their order, the
// question answered both ways, extended precision with truncation of the
// gains, and the refusals of a result that would be 0, of the other sign or
// out of range.
TEST(CalibratedValue, TheFourRowsOfTheRule)
{
    struct Case
    {
        const char *what;
        Row row;
        double reading; // as the dialog passes it (a float reading widened)
        const char *target;
        long double old;
        // Left empty when no question is expected.
        std::optional<MsgAnswer> answer;
        std::optional<long double> expected; // nothing: stopped
        // In the order shown: a question answered with Yes can still be followed by a refusal.
        std::vector<Message> messages;
    };
    // Some figures to trace: 2.5 / 2.46 * 10000 is 10162.6 and gives 10162. The float -0.2 is
    // slightly larger in magnitude than 0.2, so -0.3 gives just under 15000 and is cut to 14999. A
    // target of -0.007 on 100 gives -0.7, which would be cut to 0 and is refused. 1e9 on 0.2 gives
    // 5e13, far past 32 bits, and 1e308 on 0.001 exceeds the largest double.
    const Case cases[] = {
        {"force: truncated, not rounded", Row::Force, double(100.7f), "105", 10000, {}, 10427, {}},
        {"force: a reading of 0.1 is too small",
         Row::Force,
         double(0.1f),
         "105",
         10000,
         {},
         {},
         {warned(ForceSmall)}},
        {"force: 0 is too small", Row::Force, 0, "105", 10000, {}, {}, {warned(ForceSmall)}},
        {"force: -0.2 passes, float magnitude", Row::Force, double(-0.2f), "-0.3", 10000, {}, 14999, {}},
        {"force: ratio 6 asked, No", Row::Force, 100, "600", 10000, MsgAnswer::No, {}, {asked(ForceAsk)}},
        {"force: ratio 6 asked, Yes",
         Row::Force,
         100,
         "600",
         10000,
         MsgAnswer::Yes,
         60000,
         {asked(ForceAsk)}},
        {"force: ratio 5 not asked", Row::Force, 100, "500", 10000, {}, 50000, {}},
        {"force: empty target first", Row::Force, 1000, "", 10000, {}, {}, {warned(Empty)}},
        {"force: too small before empty", Row::Force, 0.05, "", 10000, {}, {}, {warned(ForceSmall)}},
        {"force: opposite sign refused", Row::Force, 100, "-100", 10000, {}, {}, {warned(Sign)}},
        {"force: a result of -0.7 refused", Row::Force, 100, "-0.007", 10000, {}, {}, {warned(Sign)}},
        {"force: target 0 refused", Row::Force, 100, "0", 10000, {}, {}, {warned(Sign)}},
        {"force: compression, same sign", Row::Force, double(-100.7f), "-105", 10000, {}, 10427, {}},
        {"force: beyond 32 bits refused",
         Row::Force,
         double(0.2f),
         "1e9",
         10000,
         MsgAnswer::Yes,
         {},
         {asked(ForceAsk), warned(Range)}},
        {"force: a second point",
         Row::Force,
         100,
         "1.0.5",
         10000,
         {},
         {},
         {{"“1.0.5”不是有效的数字!", "错误", MsgButtons::Ok}}},
        {"defor: truncated", Row::Defor, double(2.46f), "2.5", 10000, {}, 10162, {}},
        {"defor: 0.08 too small", Row::Defor, double(0.08f), "2.5", 10000, {}, {}, {warned(ForceSmall)}},
        {"defor: ratio 5.2 asked in the standard warning",
         Row::Defor,
         2.5,
         "13",
         10000,
         MsgAnswer::No,
         {},
         {asked(ForceAsk, "Warning")}},
        {"defor: ratio 5 not asked", Row::Defor, 2.5, "12.5", 10000, {}, 50000, {}},
        {"defor: empty in the standard warning",
         Row::Defor,
         2.5,
         "",
         10000,
         {},
         {},
         {warned(Empty, "Warning")}},
        {"stroke: every larger target asks",
         Row::Stroke,
         double(99.5f),
         "100",
         0.0025L,
         MsgAnswer::Yes,
         100 / (long double)99.5f * 0.0025L,
         {asked(StrokeAsk)}},
        {"stroke: smaller target",
         Row::Stroke,
         double(100.3f),
         "100",
         0.0025L,
         {},
         100 / (long double)100.3f * 0.0025L,
         {}},
        {"stroke: 0.05 too small", Row::Stroke, double(0.05f), "100", 0.0025L, {}, {}, {warned(StrokeSmall)}},
        {"stroke: opposite sign refused", Row::Stroke, -50, "50", 0.0025L, {}, {}, {warned(Sign)}},
        {"rate: 100 on 97", Row::Rate, 97, "100", 1, {}, 100 / 97.0L, {}},
        {"rate: ratio 2000 asked, Yes",
         Row::Rate,
         0.05,
         "100",
         1,
         MsgAnswer::Yes,
         100 / (long double)0.05,
         {asked(StrokeAsk)}},
        {"rate: 0.0005 too small", Row::Rate, 0.0005, "100", 1, {}, {}, {warned(StrokeSmall)}},
        {"rate: 0.00051 passes", Row::Rate, 0.00051, "0.00051", 1, {}, 1, {}},
        {"rate: opposite sign refused", Row::Rate, -50, "100", 1, {}, {}, {warned(Sign)}},
        {"rate: both negative leaves the factor", Row::Rate, -50, "-100", 1.5L, {}, 1.5L, {}},
        {"rate: an infinite factor refused",
         Row::Rate,
         0.001,
         "1e308",
         1,
         MsgAnswer::Yes,
         {},
         {asked(StrokeAsk), warned(Range)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each case, so neither messages nor unused answers carry over.
        AnsweringMessageService messages;
        if (c.answer)
            messages.answers.push_back(*c.answer);
        const auto value = CalibratedValue(row(c.row), c.reading, QString::fromUtf8(c.target), c.old);
        // An ASSERT, as the lines below read both values; a mismatch ends the whole test and the
        // remaining cases do not run.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            // Exact equality on long double, so the expected values in the table have to divide
            // first and multiply by the old factor afterwards, as the rule does.
            EXPECT_EQ(*value, *c.expected);
        }
        std::vector<Message> shown;
        for (const auto &m : messages.shown) {
            shown.push_back({m.text.toStdString(), m.caption.toStdString(), m.buttons});
            EXPECT_EQ(m.icon, m.caption == "错误" ? MsgIcon::Error : MsgIcon::Warning);
        }
        // Compares number, order and content at once, so an unexpected extra message fails the
        // case too.
        EXPECT_EQ(shown, c.messages);
    }
}

TEST(CalibratedValue, StatedFiguresOfTheDialogs)
{
    AnsweringMessageService messages;
    // 100 is above 99.5, so the first stroke figure raises the question; without Yes there would
    // be no value to dereference.
    messages.defaultAnswer = MsgAnswer::Yes;
    EXPECT_NEAR(double(*CalibratedValue(StrokeCalibrationRow(), double(99.5f), "100", 0.0025L)), 0.0025125628,
                1e-10);
    EXPECT_NEAR(double(*CalibratedValue(StrokeCalibrationRow(), double(100.3f), "100", 0.0025L)),
                0.0024925224, 1e-10);
    EXPECT_NEAR(double(*CalibratedValue(StrokeRateCalibrationRow(), 97, "100", 1)), 1.0309278, 1e-7);
}

TEST(SteppedGain, StopsAtTheEndsOf32Bits)
{
    EXPECT_EQ(SteppedGain(10000, 1), 10001);
    // Stepping passes through 0 into negative gains; the ends of the 32-bit range are what stop
    // it.
    EXPECT_EQ(SteppedGain(0, -1), -1);
    EXPECT_EQ(SteppedGain(2147483647, 1), std::nullopt);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
    // has no direct literal of that type.
    EXPECT_EQ(SteppedGain(-2147483647 - 1, -1), std::nullopt);
}
