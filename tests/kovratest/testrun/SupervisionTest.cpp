// The display timer's supervision on the edge cases of its limits: overload
// at 1.03 × range, the break by peak drop, the peel end, the load target,
// the automatic start's latch, the rate period and the growth of the axes.

#include "kovratest/testrun/Supervision.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/tick/LiveValues.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Supervision : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTest = TestPara;
        TestPara = test.get();
        ResetLiveValues();
        ResetControlCommands();
        ResetCardIo();
        sp.MachineType = 0;
        sp.CardType = 1;
        sp.LoadFullScale = 100;
        sp.LoadRangeFullScale = 50;
        sp.OverloadFactor = 1.2;
        sp.DisplayPeriod = 400;
        sink.stopTest = [this] { ++stops; };
        sink.handStop = [this] { ++handStops; };
        sink.autoStart = [this] { ++starts; };
        sink.postOverload = [this] { ++overloadPosts; };
        sink.postJogLimit = [this] { ++jogPosts; };
        sink.rebuildCurveAxes = [this] { ++rebuilds; };
        sink.timeAxisSpan = [] { return 100.0f; };
    }
    void TearDown() override
    {
        ResetLiveValues();
        ResetControlCommands();
        ResetCardIo();
        ReleaseAnalysisResult();
        TestPara = savedTest;
    }
    void event(float load)
    {
        fLoadValue = load;
        DisplaySupervisionEvent(s, sp, sink);
    }

    SYSPARA sp{};
    SupervisionState s;
    SupervisionSink sink;
    std::unique_ptr<TESTPARAMETER> test = std::make_unique<TESTPARAMETER>();
    TESTPARAMETER *savedTest = nullptr;
    int stops = 0, handStops = 0, starts = 0, overloadPosts = 0, jogPosts = 0, rebuilds = 0;
};

TEST_F(Supervision, OverloadAtTheRangeLimit)
{
    // 1.03 as a double lies a hair above 1.03, so exactly 51.5 kN is no overload.
    struct Case
    {
        float load;
        bool overload;
    };
    for (const Case c : {Case{51.4f, false}, Case{51.5f, false}, Case{-51.5f, false}, Case{51.6f, true},
                         Case{-51.6f, true}}) {
        s = SupervisionState{};
        stops = handStops = 0;
        event(c.load);
        EXPECT_EQ(handStops, c.overload ? 1 : 0) << c.load; // no test runs: the jog stops
        EXPECT_EQ(s.fOverloadLast, c.overload ? c.load : 0.0f) << c.load;
        // ISA: the protection output (bit 0 of 0x302) is active low.
        EXPECT_EQ(nPort302 & Isa::OverloadOutput, c.overload ? 0 : Isa::OverloadOutput) << c.load;
    }
    // With automatic ranges the limit is OverloadFactor × full scale of range 1.
    sp.LoadAutoRange = true;
    s = SupervisionState{};
    handStops = 0;
    event(119.9f);
    event(120.1f);
    EXPECT_EQ(handStops, 1);
}

TEST_F(Supervision, OverloadHandledPerChangeAndPostedOncePerArming)
{
    s.bOverloadArmed = true;
    bTestRunning = true;
    event(60);
    event(60);
    EXPECT_EQ(stops, 1); // a constant force is handled once, and ends the test
    EXPECT_EQ(overloadPosts, 1);
    event(61);
    EXPECT_EQ(stops, 2); // a changing force is handled again
    EXPECT_EQ(overloadPosts, 1);
    EXPECT_EQ(s.fOverloadForce, 61.0f);
    EXPECT_FALSE(s.strOverloadTime.isEmpty());
    s.bOverloadArmed = true; // the log dialog was closed
    event(61);
    EXPECT_EQ(overloadPosts, 2);
    // Cancelled protection: nothing detected, the output left as it was.
    bOverloadCancelled = true;
    const int32_t port = nPort302;
    event(70);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(nPort302, port);
}

TEST_F(Supervision, BreakByPeakDropAndPeelEnd)
{
    sp.RuptureCheck = true;
    sp.RuptureMode = 1;
    sp.RuptureScale = 80;
    sp.RuptureStart = 10;
    sp.LoadRangeFullScale = 200; // keeps 100 kN below the overload limit
    bTestRunning = true;
    fLoadPeak = 100;
    event(100); // arms
    EXPECT_TRUE(s.bRuptureArmed);
    event(21);
    EXPECT_EQ(stops, 0);
    event(19);
    EXPECT_EQ(stops, 1);
    bTestRunning = false;
    event(19);
    EXPECT_FALSE(s.bRuptureArmed);

    ASSERT_TRUE(CreateAnalysisResult());
    sp.RuptureCheck = false;
    sp.CurrentTestType = 6;
    AnalysisResult->fPeelEnd = 50;
    AnalysisResult->nPeelType = 0;
    bTestRunning = true;
    stops = 0;
    fStrokeValue = 99.9f;
    event(1);
    EXPECT_EQ(stops, 0);
    fStrokeValue = 100;
    event(1);
    EXPECT_EQ(stops, 1);
}

TEST_F(Supervision, LoadTargetAndJogLimit)
{
    sp.btmpLoadTarget = true;
    sp.ftmpLoadTarget = 50; // % of the 50 kN range
    bTestRunning = true;
    // 0.01 as a double lies a hair above 0.01: exactly 25 kN is not yet the target.
    event(25);
    EXPECT_EQ(stops, 0);
    event(25.01f);
    EXPECT_EQ(stops, 1);

    bTestRunning = false;
    sp.bRunLoadValue = true;
    sp.fRunLoadValue = 10;
    ControlCommand jog;
    jog.nCtrlState = CtrlStateJogUp;
    PostControlCommand(jog);
    s.bJogLimitArmed = true;
    event(4.9f);
    EXPECT_EQ(handStops, 0);
    event(5);
    event(6);
    EXPECT_EQ(handStops, 1); // until the next jog arms it again
    EXPECT_EQ(jogPosts, 1);
}

TEST_F(Supervision, AutomaticStartFiresOncePerRise)
{
    sp.MachineType = 2;
    sp.bAutoRunByValue = true;
    sp.fAutoRunByValue = 2; // 1 kN on the 50 kN range
    event(0.9f);
    event(1.0f);
    event(1.5f);
    EXPECT_EQ(starts, 1);
    event(0.5f);
    event(1.2f);
    EXPECT_EQ(starts, 2);
}

TEST_F(Supervision, RatesEverySecond)
{
    sink.panelVisible = [] { return true; };
    struct Case
    {
        int32_t period;
        int eventsPerRate;
    };
    for (const Case c : {Case{400, 3}, Case{500, 2}}) {
        s = SupervisionState{};
        sp.DisplayPeriod = c.period;
        for (int i = 0; i < c.eventsPerRate - 1; ++i)
            event(0);
        EXPECT_FALSE(s.bRateSampled) << c.period;
        event(0);
        EXPECT_TRUE(s.bRateSampled) << c.period;
        fStrokeValue = 1;
        for (int i = 0; i < c.eventsPerRate; ++i)
            event(0);
        EXPECT_FLOAT_EQ(s.fLiveStrokeRate, 60) << c.period; // 1 mm in a rate period, per minute
        fStrokeValue = 0;
    }
}

TEST_F(Supervision, AxesGrowAtNinetyPercent)
{
    bTestRunning = true;
    sp.DeforFullScale = 10;
    sp.CurveMaxTime = 100;
    fDeforValue = 8.9f;
    event(0);
    EXPECT_TRUE(s.bAxisGrowArmed);
    fDeforValue = 9.0f; // 0.9 as a double lies a hair above 0.9
    event(0);
    EXPECT_EQ(sp.DeforFullScale, 10);
    fDeforValue = 9.01f;
    event(0);
    EXPECT_EQ(sp.DeforFullScale, 20);
    EXPECT_EQ(rebuilds, 1);
    fDeforValue = 1;
    event(0);
    fCurveTime = 91; // beyond 0.9 × 100 s
    event(0);
    EXPECT_EQ(sp.CurveMaxTime, 200);
    EXPECT_EQ(rebuilds, 2);
}

TEST(SupervisionTexts, ObservationPanelsAndDialFrame)
{
    EXPECT_EQ(ControlModeText(8), QStringLiteral("自动程控"));
    EXPECT_TRUE(ControlModeText(11).isEmpty());
    EXPECT_EQ(JumpOptionText(6), QStringLiteral("按负荷峰降"));
    EXPECT_EQ(JumpOptionText(9), QStringLiteral("无"));
    EXPECT_EQ(RunStateText(3), QStringLiteral("返回(复位)"));
    EXPECT_TRUE(RunStateText(6).isEmpty());
    EXPECT_EQ(StepStateText(1), QStringLiteral("正在保持"));
    EXPECT_EQ(ByteToText(0x101), QStringLiteral("1"));

    ControlSnapshot view{};
    view.nReturnStep = 3;
    view.fRampStep = 0.0000125;
    view.nCtrlMode = 6;
    view.nCtrlState = 6; // unknown to the panel: left as it was
    SupervisionState s;
    for (int i = 0; i < 10; ++i)
        s.rateWindows[1][i] = i < 5 ? 3 : 4; // mean 3.5 by integer division: 3
    const auto texts = ObservationTexts(view, s, 12.34f);
    auto text = [&](const char *name) {
        for (const auto &[n, t] : texts)
            if (n == QLatin1StringView(name))
                return t;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(text("ReturnStepPanel"), QStringLiteral("2"));
    EXPECT_EQ(text("TrendStepPanel"), QStringLiteral("0.000013"));
    EXPECT_EQ(text("LoadRatePanel"), QStringLiteral("3"));
    EXPECT_EQ(text("ControlModePanel"), QStringLiteral("开环锁定"));
    EXPECT_EQ(text("RunStatePanel"), QStringLiteral("<none>"));
    EXPECT_EQ(text("TimePanel"), QStringLiteral("12.3"));

    EXPECT_EQ(DialFrame(100, 25, 50), 50);
    EXPECT_EQ(DialFrame(100, 24.99f, 50), 49);
    EXPECT_EQ(DialFrame(100, 5, 0), 0);
}

} // namespace
