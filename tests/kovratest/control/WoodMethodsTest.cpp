// The wood-panel machine's thirteen test methods: their table, the command
// each start hands to the tick, and the built-in hardness programs run on the
// tick from the wood page to their end.

#include "kovratest/control/WoodMethods.h"
#include "ControlFixture.h"
#include "kovratest/control/ProgramRun.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int WoodPage = 5;

class WoodMethodsTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        sys.MachineType = 4;
        sys.LoadFullScale = 100;
        sys.LoadRangeFullScale = 50;
        activeModePage.store(WoodPage);
    }
    void TearDown() override
    {
        activeModePage.store(0);
        nWoodTestItem.store(-1);
        ControlFixture::TearDown();
    }

    // The start of method `index` with the edits' texts, as the panel takes them.
    WoodStart start(int index, std::array<QString, 4> texts, double fSo = 0)
    {
        const WoodMethod &m = *WoodMethodAt(index);
        std::array<double, WoodValueCount> values{};
        for (int i = 0; i < WoodValuesUsed(m); ++i) {
            const auto v = WoodValue(m, i, texts[size_t(i)]);
            EXPECT_TRUE(v.has_value()) << index << " edit " << i;
            values[size_t(i)] = v.value_or(0);
        }
        return WoodStartCommand(m, values, sys, fSo, CopyOfProgram(t), r);
    }

    // The panel's part that reaches the tick: the direction setting, then the command.
    void begin(int index, const WoodStart &s)
    {
        nWoodTestItem.store(index);
        sys.LoadDirection = s.loadDirection;
        ApplyControlCommand(s.command, t, drive);
    }

    // Control periods on the wood page until the test end is asked for; the
    // number of periods run, or -1 when it was not asked within `limit`.
    int periodsUntilEnd(int limit)
    {
        for (int n = 1; n <= limit; ++n) {
            period(WoodPage);
            if (countRequests(takeRequests(), ControlTestEnd) > 0)
                return n;
        }
        return -1;
    }
};

TEST_F(WoodMethodsTest, ThirteenMethodsWithTheirSectionsKeysAndRuns)
{
    struct Row
    {
        const char *name, *section;
        bool tension;
        WoodRun run;
        const char *keys;
    };
    const Row rows[] = {
        {"内结合强度", "内结合强度试验", true, WoodRun::PreloadForceRate, "预紧速度 加载速度"},
        {"静曲强度", "静曲强度试验", false, WoodRun::PreloadStressRate, "预紧速度 加载速度"},
        {"弹性模量", "弹性模量试验", false, WoodRun::ConstantSpeed, "加载速度"},
        {"静曲强度和弹性模量", "静曲强度和弹性模量试验", false, WoodRun::ConstantSpeed, "加载速度"},
        {"握螺钉力", "握螺钉力试验", true, WoodRun::ConstantSpeed, "拔除速度"},
        {"表面结合强度", "表面结合强度试验", true, WoodRun::PreloadForceRate, "预紧速度 加载速度"},
        {"表面胶合强度", "表面胶合强度试验", true, WoodRun::ConstantSpeed, "加载速度"},
        {"胶合强度", "胶合强度试验", true, WoodRun::PreloadStressRate, "预紧速度 加载速度"},
        {"胶层剪切强度", "胶层剪切强度试验", false, WoodRun::ConstantSpeed, "加载速度"},
        {"顺纹抗压强度", "顺纹抗压强度试验", false, WoodRun::ConstantSpeed, "加载速度"},
        {"表面抗拉强度", "平面抗拉强度试验", true, WoodRun::ConstantSpeed, "加载速度"},
        {"布氏硬度", "布氏硬度测定试验", false, WoodRun::Brinell, "预紧速度 加载速度 保持载荷 保持时间"},
        {"木材硬度", "木材硬度测定试验", false, WoodRun::Hardness, "预紧速度 加载速度 压入深度"},
    };
    for (int i = 0; i < WoodMethodCount; ++i) {
        const WoodMethod &m = *WoodMethodAt(i);
        const Row &row = rows[i];
        EXPECT_STREQ(m.name, row.name);
        EXPECT_STREQ(m.section, row.section);
        EXPECT_EQ(m.tension, row.tension) << i;
        EXPECT_EQ(m.run, row.run) << i;
        QStringList keys;
        for (int k = 0; k < WoodValuesUsed(m); ++k)
            keys << QString::fromUtf8(m.keys[size_t(k)]);
        EXPECT_EQ(keys.join(' '), QString::fromUtf8(row.keys)) << i;
    }
    EXPECT_EQ(WoodMethodAt(-1), nullptr);
    EXPECT_EQ(WoodMethodAt(13), nullptr);
}

TEST_F(WoodMethodsTest, EmptyEditsTakeTheirDefaultsButTheStressRateHasNone)
{
    const WoodMethod &bond = *WoodMethodAt(0);
    EXPECT_EQ(WoodValue(bond, 0, ""), 20.0);
    EXPECT_EQ(WoodValue(bond, 1, "12.5"), 12.5);
    EXPECT_EQ(WoodValue(bond, 1, "-"), std::nullopt);
    for (int stressRate : {1, 7}) {
        EXPECT_EQ(WoodValue(*WoodMethodAt(stressRate), 1, ""), std::nullopt) << stressRate;
        EXPECT_EQ(WoodValue(*WoodMethodAt(stressRate), 0, ""), 20.0) << stressRate;
    }
    const WoodMethod &brinell = *WoodMethodAt(11);
    EXPECT_EQ(WoodValue(brinell, 1, ""), 0.0);
    EXPECT_EQ(WoodValue(brinell, 2, ""), 2450.0);
    EXPECT_EQ(WoodValue(brinell, 3, ""), 1.0); // minutes: 60 s
    EXPECT_EQ(WoodValue(*WoodMethodAt(12), 2, ""), 5.64);
}

TEST_F(WoodMethodsTest, PreloadMethodsRunAtAForceRateAfterOnePercentOfTheRange)
{
    // Method 0, empty loading speed, a machine showing kN: 0.05 kN/s after a
    // pre-load at 20 mm/min up to 1 % of the present range.
    WoodStart s = start(0, {"", "", "", ""});
    const ControlCommand &c = s.command;
    EXPECT_EQ(s.loadDirection, 1);
    EXPECT_TRUE(s.hideRateTabs);
    EXPECT_DOUBLE_EQ(*c.fSpeed, 0.05);
    EXPECT_EQ(*c.fCurPreloadSpeed, 20);
    EXPECT_DOUBLE_EQ(*c.fPreloadEnd, 0.5);
    EXPECT_EQ(*c.fTarget, 100);
    EXPECT_EQ(*c.nCtrlState, CtrlStatePreload);
    EXPECT_EQ(*c.nCtrlMode, ControlModeLoad);
    EXPECT_EQ(*c.nNextCtrlMode, ControlModeLoad);
    EXPECT_EQ(*c.Count, 1);
    EXPECT_EQ(*c.nCurStep, 0);
    EXPECT_FALSE(*c.bAutoJump);
    EXPECT_EQ(*c.LoadPlusDirect, 1);
    EXPECT_EQ(c.drive, DriveGate::Run);

    // Method 1 on a machine showing N, loading speed 6 (MPa/min), no area: 10 N/s.
    sys.CurMaxLoad = 5;
    s = start(1, {"", "6", "", ""});
    EXPECT_DOUBLE_EQ(*s.command.fSpeed, 10.0);
    EXPECT_EQ(s.loadDirection, 2);
    EXPECT_EQ(*s.command.LoadPlusDirect, 2);
    // With an area of 50 mm²: 6 × 50 / 60.
    s = start(7, {"", "6", "", ""}, 50);
    EXPECT_DOUBLE_EQ(*s.command.fSpeed, 5.0);
    EXPECT_EQ(s.loadDirection, 1);
    // Method 5 on the N machine: 3000 N/min is 50 N/s.
    EXPECT_DOUBLE_EQ(*start(5, {"", "", "", ""}).command.fSpeed, 50.0);
}

TEST_F(WoodMethodsTest, ConstantSpeedMethodsSetTheDriveSpeedOnlyInTensionWithoutAStepper)
{
    struct Case
    {
        int method;
        int32_t motorType;
        int32_t direction;
        std::optional<float> speed;
    };
    const Case cases[] = {
        {4, 1, 1, std::nullopt}, {4, 0, 1, 12.0f},        {6, 0, 1, 12.0f},        {10, 0, 1, 12.0f},
        {2, 0, 2, std::nullopt}, {3, 0, 2, std::nullopt}, {8, 0, 2, std::nullopt}, {9, 0, 2, std::nullopt},
    };
    for (const Case &k : cases) {
        sys.MotorType = k.motorType;
        const WoodStart s = start(k.method, {"-12", "", "", ""});
        EXPECT_EQ(s.command.motorDirection, k.direction) << k.method;
        EXPECT_EQ(s.command.motorSpeed, k.speed) << k.method;
        EXPECT_EQ(*s.command.fSpeed, -12) << k.method;
        EXPECT_EQ(*s.command.nCtrlMode, ControlModeOpenLoop) << k.method;
        EXPECT_EQ(*s.command.nCtrlState, CtrlStateRunning) << k.method;
        EXPECT_EQ(s.command.drive, DriveGate::Run) << k.method;
    }

    // A compression run gets its speed, with its direction, in its first
    // control period, even where an earlier open-loop run sent the same.
    sys.MotorType = 0;
    fOpenLoopSpeed = -12;
    begin(2, start(2, {"-12", "", "", ""}));
    EXPECT_EQ(drive.take(), (std::vector{RecordingDrive::direction(2), RecordingDrive::run()}));
    period(WoodPage);
    const auto calls = drive.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), RecordingDrive::speed(12)), calls.end());
}

TEST_F(WoodMethodsTest, BrinellProgramRunsThroughItsHoldToTheEndOnAMachineShowingNewton)
{
    sys.CurMaxLoad = 5;
    sys.LoadFullScale = 5000;
    sys.LoadRangeFullScale = 5000; // 1 %: 50 N
    const WoodStart s = start(11, {"", "", "", ""});
    EXPECT_EQ(s.brinellForce, 2450.0f);
    EXPECT_FALSE(s.hideRateTabs);
    EXPECT_EQ(s.loadDirection, 2);
    begin(11, s);
    EXPECT_EQ(t.Count, 3);
    EXPECT_EQ(t.Step[3].ControlMode, ControlModeStop);
    EXPECT_EQ(drive.take(), (std::vector{RecordingDrive::direction(2), RecordingDrive::run()}));
    // Approach at 20 mm/min; the force jump counts upwards, so it waits for 50 N.
    EXPECT_EQ(t.fSpeed, 20);
    EXPECT_EQ(t.fJumpValue, 50);
    EXPECT_EQ(t.nApproachDir, 1);
    period(WoodPage);
    EXPECT_EQ(t.nCurStep, 0);
    r.fLoadValue = 50;
    period(WoodPage);
    EXPECT_EQ(t.nCurStep, 1);
    EXPECT_EQ(t.fSpeed, 0);
    EXPECT_DOUBLE_EQ(t.fJumpValue, 2327.5);
    r.fLoadValue = 2327.4f;
    period(WoodPage);
    EXPECT_EQ(t.nCurStep, 1);
    r.fLoadValue = 2327.5f;
    period(WoodPage);
    EXPECT_EQ(t.nCurStep, 2);
    EXPECT_EQ(t.nCtrlMode, ControlModeLoad);
    EXPECT_DOUBLE_EQ(t.fSpeed, 0.5);
    EXPECT_DOUBLE_EQ(t.fTarget, 2450);
    EXPECT_EQ(t.nJumpOption, JumpOptionHoldTime);
    EXPECT_EQ(t.fJumpValue, 60);

    // The force follows the set point up to the hold load, then 60 s at 50 ms.
    int toTarget = 0;
    while (t.nTargetState != TargetHeld && toTarget < 10000) {
        r.fLoadValue = fSetPoint;
        period(WoodPage);
        ++toTarget;
    }
    ASSERT_EQ(t.nTargetState, TargetHeld);
    takeRequests();
    const int held = periodsUntilEnd(2000);
    EXPECT_GE(held, 1200);
    EXPECT_LE(held, 1202);
}

TEST_F(WoodMethodsTest, WoodHardnessEndsWhenTheIndentationReachesItsDepth)
{
    const WoodStart s = start(12, {"30", "2", "", ""});
    begin(12, s);
    EXPECT_EQ(t.Count, 2);
    EXPECT_EQ(t.Step[2].ControlMode, ControlModeStop);
    EXPECT_EQ(t.Step[2].JumpOption, JumpOptionNone);
    r.fLoadValue = 0.5f; // 1 % of 50 kN
    period(WoodPage);
    EXPECT_EQ(t.nCurStep, 1);
    EXPECT_EQ(t.fSpeed, 2);
    r.fDeforValue = 5.63f;
    EXPECT_EQ(periodsUntilEnd(5), -1);
    r.fDeforValue = 5.65f; // the float reading nearest 5.64 lies just below it
    takeRequests();
    EXPECT_GT(periodsUntilEnd(5), 0);
}

TEST_F(WoodMethodsTest, BuiltInProgramsStayPutOnTheWoodPageOfOtherMachines)
{
    const WoodStart s = start(12, {"", "", "", ""});
    begin(12, s);
    sys.MachineType = 0;
    r.fLoadValue = 10;
    period(WoodPage);
    EXPECT_EQ(t.nCurStep, 0);
    sys.MachineType = 4;
    period(WoodPage);
    EXPECT_EQ(t.nCurStep, 1);
}

TEST_F(WoodMethodsTest, BuiltInProgramKeepsTheLimitsOfTheRecordsItOverwrites)
{
    ProgramCopy loaded;
    loaded.Step[1].UpLimitvalue = 7;
    loaded.Step[1].DownLimitvalue = 3;
    loaded.Step[5].Speed = 99;
    const ProgramCopy p = WoodHardnessProgram(*WoodMethodAt(11), {20, 0, 2450, 1}, sys, loaded);
    EXPECT_EQ(p.Step[1].UpLimitvalue, 7);
    EXPECT_EQ(p.Step[1].DownLimitvalue, 3);
    EXPECT_EQ(p.Step[5].Speed, 99);
    // kN machine: the hold load 2450 N is 2.45 kN, the jump 0.95 of it.
    EXPECT_DOUBLE_EQ(p.Step[2].Target, 2.45);
    EXPECT_DOUBLE_EQ(p.Step[1].JumpValue, 2.3275);
    EXPECT_DOUBLE_EQ(p.Step[2].Speed, 0.5);
    EXPECT_DOUBLE_EQ(p.Step[0].JumpValue, 0.5);
}

} // namespace
