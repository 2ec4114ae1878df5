/*
 * Checks how the text of a hold edit becomes a target, a label or a refusal, and how a hold time
 * becomes a number and a caption. ApplyHoldTarget works from the page, the text and the machine's
 * parameters, and its result says whether a target is to be set. HoldTargetOrNone and
 * HoldTimeOrNone read the same edits for a run and give plain numbers. Empty text is valid
 * throughout and stands for no target or no time.
 */
#include "kovratest/panel/HoldTargets.h"

#include "common/SysPara.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

// The range is half the full scale, so the lower limit (taken from the range) and the upper limit
// (taken from the maximum) can't be confused by a test.
SYSPARA Machine(int machineType, double curMaxLoad = 600)
{
    SYSPARA para;
    para.MachineType = machineType;
    para.CurMaxLoad = curMaxLoad;
    para.LoadFullScale = LoadFullScaleFor(curMaxLoad);
    para.LoadRangeFullScale = para.LoadFullScale * 0.5; // range 2
    para.DeforFullScale = 10;
    return para;
}

} // namespace

TEST(HoldTargets, ForceTargetLimits)
{
    const SYSPARA para = Machine(0); // range full scale 300 kN, maximum 600 kN
    struct Case
    {
        const char *text;
        const char *refusal;
    } cases[] = {
        {"3", ""}, // exactly 1 % of the current range
        {"2.99", "保持目标值不能小于当前量程的1%!"},
        {"600", ""},
        {"600.01", "保持目标值不能大于最大量程!"},
        {"-5", "保持目标值不能小于当前量程的1%!"},
    };
    for (const Case &c : cases) {
        // The limits are inclusive: 1 % of 300 is 3, so 3 passes and 2.99 is refused, and 600
        // passes while 600.01 is refused.
        const HoldTargetApply apply = ApplyHoldTarget(RatePage::Load, c.text, para);
        EXPECT_EQ(apply.refusal, QString::fromUtf8(c.refusal)) << c.text;
        EXPECT_EQ(apply.setTarget, apply.refusal.isEmpty()) << c.text;
        if (apply.setTarget) {
            EXPECT_EQ(apply.target, StrToFloat(c.text));
            EXPECT_EQ(apply.label, QStringLiteral("负荷保持目标：") + c.text + " kN");
        } else {
            EXPECT_FALSE(apply.label);
        }
    }

    // A zero range full scale lets 0 past the first test; the last catches it.
    SYSPARA zeroRange = para;
    zeroRange.LoadRangeFullScale = 0;
    EXPECT_EQ(ApplyHoldTarget(RatePage::Load, "0", zeroRange).refusal, "保持目标值不能小于当前量程的1%!");
}

TEST(HoldTargets, ForceLabelOnlyOnMachineTypesZeroAndFour)
{
    // The unit follows CurMaxLoad: 5 gives N where 600 gives kN.
    EXPECT_EQ(ApplyHoldTarget(RatePage::Load, "30", Machine(4, 5)).label, "负荷保持目标：30 N");
    const HoldTargetApply spring = ApplyHoldTarget(RatePage::Load, "200", Machine(5));
    // Type 5 takes the target all the same; only the label is left out.
    EXPECT_TRUE(spring.setTarget);
    EXPECT_FALSE(spring.label);
    EXPECT_FALSE(ApplyHoldTarget(RatePage::Load, "", Machine(6)).label);
    EXPECT_EQ(ApplyHoldTarget(RatePage::Load, "", Machine(0)).label, "负荷保持目标：无");
}

TEST(HoldTargets, EmptyTargetsMeanNoTarget)
{
    const SYSPARA para = Machine(0);
    const HoldTargetApply stroke = ApplyHoldTarget(RatePage::Stroke, "", para);
    EXPECT_TRUE(stroke.setTarget);
    EXPECT_EQ(stroke.target, 1000.0);
    EXPECT_EQ(stroke.label, "位移保持目标：无");
    // With no target the value lies beyond full scale: 720 is 120 % of 600, and the 12 below is
    // 120 % of 10.
    EXPECT_DOUBLE_EQ(ApplyHoldTarget(RatePage::Load, "", para).target, 720.0);
    const HoldTargetApply defor = ApplyHoldTarget(RatePage::Defor, "", para);
    EXPECT_DOUBLE_EQ(defor.target, 12.0);
    EXPECT_EQ(defor.label, "变形保持目标：无");
}

TEST(HoldTargets, DisplacementAndDeformationTargets)
{
    EXPECT_EQ(ApplyHoldTarget(RatePage::Stroke, "-25.5", Machine(0)).label, "位移保持目标：-25.5 mm");
    EXPECT_EQ(ApplyHoldTarget(RatePage::Stroke, "-25.5", Machine(0)).target, -25.5);
    // Type 6 uses the stroke page for an angle, so the wording and the unit change but the page
    // doesn't.
    EXPECT_EQ(ApplyHoldTarget(RatePage::Stroke, "90", Machine(6)).label, "角度保持目标：90 °");
    EXPECT_EQ(ApplyHoldTarget(RatePage::Stroke, "", Machine(6)).label, "角度保持目标：无");

    const HoldTargetApply defor = ApplyHoldTarget(RatePage::Defor, "1.5", Machine(0));
    EXPECT_TRUE(defor.setTarget);
    EXPECT_EQ(defor.label, "变形保持目标：1.5 mm");
    // Zero or below: only the label; the target in force stays.
    const HoldTargetApply zero = ApplyHoldTarget(RatePage::Defor, "-1", Machine(0));
    EXPECT_FALSE(zero.setTarget);
    EXPECT_EQ(zero.label, "变形保持目标：无");
}

TEST(HoldTargets, HoldTimes)
{
    EXPECT_EQ(ApplyHoldTime("30").holdTime, 30);
    EXPECT_EQ(ApplyHoldTime("30").caption, " 保持时间：30 s");
    EXPECT_EQ(ApplyHoldTime("").holdTime, 0);
    EXPECT_EQ(ApplyHoldTime("").caption, " 保持时间：无");
    // Half-typed numbers are neither empty nor refused with a text: the conversion error reaches
    // the caller, for times and for targets.
    EXPECT_THROW(ApplyHoldTime("."), EConvertError);
    EXPECT_THROW(ApplyHoldTarget(RatePage::Load, "-", Machine(0)), EConvertError);
}

TEST(HoldTargets, EditsAsTheyStandForARun)
{
    const SYSPARA para = Machine(0);
    // The values for empty edits must match those of ApplyHoldTarget, or a run would hold at
    // another target than the one applied.
    EXPECT_EQ(HoldTargetOrNone(RatePage::Stroke, "", para), 1000.0);
    EXPECT_DOUBLE_EQ(HoldTargetOrNone(RatePage::Load, "", para), 720.0);
    EXPECT_EQ(HoldTargetOrNone(RatePage::Defor, "2", para), 2.0);
    EXPECT_EQ(HoldTimeOrNone(""), 0);
    EXPECT_EQ(HoldTimeOrNone("4.5"), 4.5);
}
