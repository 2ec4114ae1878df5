/*
 * Checks the Chinese texts that describe a step of a test program: the name of its control mode,
 * its speed with target or direction, its jump condition and its loop. Small builders fill
 * TestStep records, the tests hand them over as a span together with a machine type, and the
 * answer must match a UTF-8 literal to the character. Types 5 and 6 read a step from three
 * records, while the plain types 0 and 8 can do with one. Each test builds its own records, so no
 * test depends on another having run.
 */
#include "kovraprogram/StepText.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Fields not set here keep TestStep's own initial values. The target may be left out for mode 0,
// whose text gives a direction in its place.
TestStep plainStep(int32_t mode, double speed, double target = 0)
{
    TestStep s;
    s.ControlMode = mode;
    s.Speed = speed;
    s.Target = target;
    return s;
}

// autoJump is on unless a test turns it off, because the jump text is empty without it.
TestStep jumpStep(int32_t option, double value, bool autoJump = true)
{
    TestStep s;
    s.AutoJump = autoJump;
    s.JumpOption = option;
    s.JumpValue = value;
    return s;
}

// Approach, final approach and hold records of a spring step.
std::array<TestStep, 3> springStep(int32_t mode, double speed, int32_t option, double rated, double hold)
{
    std::array<TestStep, 3> r{};
    r[0].ControlMode = mode;
    r[0].Speed = speed;
    r[0].AutoJump = true;
    r[0].JumpOption = option;
    // The approach record jumps slightly before the rated value: a rated 10 gives 9.95 here and 10
    // in the second record. The expected texts say 10, so reading the wrong record makes the tests
    // fail.
    r[0].JumpValue = rated * 0.995;
    r[1].JumpOption = option;
    r[1].JumpValue = rated;
    // The hold record has the same option whatever the step jumps on; its value is read as
    // seconds.
    r[2].JumpOption = JumpOptionHoldTime;
    r[2].JumpValue = hold;
    return r;
}

} // namespace

TEST(StepText, ModeNamesComeFromTheFixedListWithTheTorsionNameForOpenLoop)
{
    // The position in this array is the mode number, so the order must stay.
    const char *names[] = {"开环等速位移", "等速位移", "等速力",   "等速应力",
                           "等速变形",     "等速应变", "开环锁定", "停止"};
    for (int32_t mode = 0; mode < 8; ++mode) {
        EXPECT_EQ(StepModeName(mode, 0), QString::fromUtf8(names[mode])) << mode;
        EXPECT_EQ(StepModeName(mode, 8), QString::fromUtf8(names[mode])) << mode;
    }
    // Machine type 6 shortens the name of mode 0 only; type 5 keeps the long one, and mode 7 reads
    // the same on type 6.
    EXPECT_EQ(StepModeName(0, 5), "开环等速位移");
    EXPECT_EQ(StepModeName(0, 6), "开环等速");
    EXPECT_EQ(StepModeName(7, 6), "停止");
    // One past the last name and one before the first: both give an empty text.
    EXPECT_EQ(StepModeName(8, 0), "");
    EXPECT_EQ(StepModeName(-1, 0), "");
}

namespace {
struct ParameterCase
{
    int32_t machineType;
    int32_t mode;
    // Shown without its sign. In mode 0 the sign can turn the direction instead, except on type 6.
    double speed;
    // Keeps its sign, unlike the speed: mode 2 with speed -2 and target -3 reads 速度:2kN/s,目标:-3kN.
    double target;
    bool doubleSpace;
    // On types 0 and 8 with one space, 2 reverses the direction, while 0 and 3 read like 1. A
    // double-space frame has already swapped it and 2 does not swap it back: speed 5 reads 向下 with
    // either 1 or 2.
    int32_t loadPlusDirect;
    const char *text;
};
} // namespace

class StepParameterTextTest : public testing::TestWithParam<ParameterCase>
{
};

TEST_P(StepParameterTextTest, ReadsSpeedTargetAndDirection)
{
    const ParameterCase &c = GetParam();
    // The later records carry other speeds, so a text taken from them shows up: a first speed of
    // 10 must not read 5 or 0.005. All three are passed because type 6 gives no text for one
    // alone.
    std::array<TestStep, 3> records{plainStep(c.mode, c.speed, c.target), plainStep(0, 5),
                                    plainStep(0, 0.005)};
    EXPECT_EQ(StepParameterText(records, c.machineType, c.doubleSpace, c.loadPlusDirect),
              QString::fromUtf8(c.text));
}

// Modes 6 and 7 have names but neither speed nor target to show, so they read empty like 9 and -1,
// which lie outside the list.
INSTANTIATE_TEST_SUITE_P(
    AllModes, StepParameterTextTest,
    testing::Values(
        // Open loop: the sign of the speed is the direction, swapped on a double-space frame.
        ParameterCase{0, 0, 5, 0, false, 1, "速度:5mm/min,方向:向上"},
        ParameterCase{0, 0, -5, 0, false, 1, "速度:5mm/min,方向:向下"},
        ParameterCase{0, 0, 5, 0, true, 1, "速度:5mm/min,方向:向下"},
        ParameterCase{0, 0, -5, 0, true, 1, "速度:5mm/min,方向:向上"},
        // One space: the program's 拉伸 (1) reads 5 upwards, its 压缩 (2)
        // downwards, as KovraTest's program page and the drive take them;
        // neither keeps the sign's own wording.
        ParameterCase{0, 0, 5, 0, false, 2, "速度:5mm/min,方向:向下"},
        ParameterCase{0, 0, -5, 0, false, 2, "速度:5mm/min,方向:向上"},
        ParameterCase{8, 0, 5, 0, false, 1, "速度:5mm/min,方向:向上"},
        ParameterCase{8, 0, -5, 0, false, 1, "速度:5mm/min,方向:向下"},
        ParameterCase{8, 0, 5, 0, false, 2, "速度:5mm/min,方向:向下"},
        ParameterCase{8, 0, -5, 0, false, 2, "速度:5mm/min,方向:向上"},
        ParameterCase{0, 0, 5, 0, false, 0, "速度:5mm/min,方向:向上"},
        ParameterCase{8, 0, -5, 0, false, 3, "速度:5mm/min,方向:向下"},
        ParameterCase{0, 0, 5, 0, true, 2, "速度:5mm/min,方向:向下"},
        ParameterCase{0, 0, 0, 0, false, 1, "速度:0mm/min,方向:向上"},
        ParameterCase{0, 1, 10, 25, false, 1, "速度:10mm/min,目标:25mm"},
        ParameterCase{0, 2, 0.5, 100, false, 1, "速度:0.5kN/s,目标:100kN"},
        ParameterCase{0, 3, 10, 300, false, 1, "速度:10MPa/s,目标:300MPa"},
        ParameterCase{0, 4, 0.01, 2.5, false, 1, "速度:0.01mm/s,目标:2.5mm"},
        ParameterCase{0, 5, 0.025, -1.5, false, 1, "速度:0.025%/s,目标:-1.5%"},
        ParameterCase{8, 2, -2, -3, false, 1, "速度:2kN/s,目标:-3kN"},
        ParameterCase{0, 6, 5, 5, false, 1, ""}, ParameterCase{0, 7, 5, 5, false, 1, ""},
        ParameterCase{0, 9, 5, 5, false, 1, ""}, ParameterCase{0, -1, 5, 5, false, 1, ""},
        // Three decimals at most, rounded; trailing zeros dropped.
        ParameterCase{0, 1, 12.3456, 0.0004, false, 1, "速度:12.346mm/min,目标:0mm"},
        ParameterCase{0, 0, 0.0004, 0, false, 1, "速度:0mm/min,方向:向上"},
        ParameterCase{0, 1, 1234.5, 10.1, false, 1, "速度:1234.5mm/min,目标:10.1mm"},
        // Spring machines press downwards for a speed of 0 or more, whatever the frame.
        ParameterCase{5, 0, 5, 0, false, 1, "速度:5mm/min,方向:向下"},
        ParameterCase{5, 0, -5, 0, true, 1, "速度:5mm/min,方向:向上"},
        ParameterCase{5, 0, 5, 0, false, 1, "速度:5mm/min,方向:向下"},
        ParameterCase{5, 0, 5, 0, false, 2, "速度:5mm/min,方向:向下"},
        ParameterCase{5, 7, 0, 0, false, 1, ""},
        // The torsion direction is the program's, not the speed's sign.
        ParameterCase{6, 0, 1, 0, false, 1, "速度:1r/min,方向:左旋"},
        ParameterCase{6, 0, 1, 0, false, 2, "速度:1r/min,方向:右旋"},
        ParameterCase{6, 0, -2.5, 0, true, 2, "速度:2.5r/min,方向:右旋"},
        ParameterCase{6, 7, 0, 0, false, 1, ""},
        // Machine types without step programs show nothing.
        ParameterCase{2, 0, 5, 0, false, 1, ""}, ParameterCase{7, 1, 5, 5, false, 1, ""}));

namespace {
struct JumpCase
{
    // Selects both the wording and the unit; -1 and 7 lie just outside the known options and give
    // an empty text.
    int32_t option;
    double value;
    const char *text;
};
} // namespace

class PlainJumpTextTest : public testing::TestWithParam<JumpCase>
{
};

TEST_P(PlainJumpTextTest, ReadsConditionValueAndUnit)
{
    const JumpCase &c = GetParam();
    // The span passed below does not own its record, so the step needs a named local that outlives
    // the calls.
    const TestStep step = jumpStep(c.option, c.value);
    // Plain steps have one wording: two machine types and two forms make four checks for each
    // case.
    for (int32_t machine : {0, 8})
        for (StepTextForm form : {StepTextForm::Loaded, StepTextForm::Edited})
            EXPECT_EQ(StepJumpText({&step, 1}, machine, form), QString::fromUtf8(c.text)) << machine;
}

INSTANTIATE_TEST_SUITE_P(
    AllOptions, PlainJumpTextTest,
    testing::Values(JumpCase{0, 30, "当保持时间达到30s"}, JumpCase{1, 2.5, "当位移达到2.5mm"},
                    JumpCase{2, 10, "当力值达到10kN"}, JumpCase{3, 235, "当应力达到235MPa"},
                    JumpCase{4, 0.125, "当变形达到0.125mm"}, JumpCase{5, -0.5, "当应变达到-0.5%"},
                    JumpCase{6, 1.23456, "当试验力峰值下降1.235kN"}, JumpCase{-1, 5, ""},
                    JumpCase{7, 5, ""}));

TEST(StepText, JumpTextIsEmptyWhileAutoJumpIsOff)
{
    const TestStep step = jumpStep(JumpOptionLoad, 10, false);
    EXPECT_EQ(StepJumpText({&step, 1}, 0, StepTextForm::Edited), "");
    auto spring = springStep(0, 5, JumpOptionLoad, 10, 5);
    spring[0].AutoJump = false;
    // With the flag on in the second record and off in the first, the empty text shows that the
    // first record's flag decides.
    spring[1].AutoJump = true;
    EXPECT_EQ(StepJumpText(spring, 5, StepTextForm::Loaded), "");
}

namespace {
struct SpringJumpCase
{
    int32_t machineType;
    // Its meaning depends on the machine type: 1 is a height in mm on type 5 and an angle in
    // degrees on type 6. Option 4 has a text on type 5 only.
    int32_t option;
    double rated;
    // A hold of 0 is still written out, as 保持0s.
    double hold;
    const char *loaded;
    const char *edited;
};
} // namespace

class SpringJumpTextTest : public testing::TestWithParam<SpringJumpCase>
{
};

TEST_P(SpringJumpTextTest, ReadsRatedValueOfTheSecondRecordAndHoldTimeOfTheThird)
{
    const SpringJumpCase &c = GetParam();
    // Mode 0 and speed 5 only fill the records; the jump text shows neither.
    const auto records = springStep(0, 5, c.option, c.rated, c.hold);
    EXPECT_EQ(StepJumpText(records, c.machineType, StepTextForm::Loaded), QString::fromUtf8(c.loaded));
    EXPECT_EQ(StepJumpText(records, c.machineType, StepTextForm::Edited), QString::fromUtf8(c.edited));
}

INSTANTIATE_TEST_SUITE_P(
    SpringAndTorsion, SpringJumpTextTest,
    testing::Values(
        SpringJumpCase{5, 2, 10, 5, "当力值达到10kN保持5s后跳转", "当力值达到10kN保持5s后跳转"},
        SpringJumpCase{5, 1, 40, 2.5, "当高度达到40mm保持2.5s后跳转", "当高度达到40mm保持2.5s后跳转"},
        SpringJumpCase{5, 4, 12.5, 0, "当变形达到12.5mm保持0s后跳转", "当变形达到12.5mm保持0s后跳转"},
        SpringJumpCase{5, 0, 10, 5, "", ""}, SpringJumpCase{5, 3, 10, 5, "", ""},
        SpringJumpCase{6, 1, -30, 5, "当角度达到-30°保持5s后跳转", "当角度达到-30°保持5s后跳转"},
        // The older wording of a loaded torsion step stays.
        SpringJumpCase{6, 2, 1.5, 3, "当扭转达到1.5kN.m保持3s后跳转", "当扭距达到1.5kN.m保持3s后跳转"},
        SpringJumpCase{6, 4, 10, 5, "", ""}));

TEST(StepText, SpringTextsNeedAllThreeRecords)
{
    const auto records = springStep(0, 5, JumpOptionLoad, 10, 5);
    // Without the hold record the text is empty, not cut short after the rated value.
    EXPECT_EQ(StepJumpText(std::span(records).first(2), 5, StepTextForm::Loaded), "");
    EXPECT_EQ(StepParameterText(std::span(records).first(1), 6, false, 1), "");
    // An empty span is valid input and gives an empty text, even for a plain machine.
    EXPECT_EQ(StepParameterText({}, 0, false, 1), "");
}

TEST(StepText, ForcesReadInKilonewtonsAsTheProgramsHoldThem)
{
    // Programs store forces in kN on every machine; only KovraTest's run time
    // scales them for a machine that shows N.
    const TestStep force = plainStep(ControlModeLoad, 0.05, 0.5);
    // Values below 1 show a conversion at once: scaled to N they would read 50 and 500.
    EXPECT_EQ(StepParameterText({&force, 1}, 0, false, 1), "速度:0.05kN/s,目标:0.5kN");
    const TestStep drop = jumpStep(JumpOptionLoadDrop, 0.2);
    EXPECT_EQ(StepJumpText({&drop, 1}, 0, StepTextForm::Loaded), "当试验力峰值下降0.2kN");
}

TEST(StepText, LoopTextHasTwoWordings)
{
    TestStep step;
    step.RunTimes = 2;
    step.ReturnStep = 1;
    // The count and the return step are already set, so only LoopFlag keeps the text empty.
    EXPECT_EQ(StepLoopText(step, StepTextForm::Loaded), "");
    step.LoopFlag = true;
    EXPECT_EQ(StepLoopText(step, StepTextForm::Loaded), "返回2次,返回到步骤1");
    // The edited form differs by a single blank after the comma.
    EXPECT_EQ(StepLoopText(step, StepTextForm::Edited), "返回2次, 返回到步骤1");
    // A negative count is printed as it stands, with no wording of its own.
    step.RunTimes = -1;
    step.ReturnStep = 12;
    EXPECT_EQ(StepLoopText(step, StepTextForm::Loaded), "返回-1次,返回到步骤12");
}
