// One test from start to end through a recording panel and recording
// neighbours: the refusals of the start, the order of the calls, the end's
// single run, the curve file, the elongation after fracture and the return.

#include "kovratest/testrun/TestRun.h"

#include "ScopedValue.h"
#include "common/CodeTables.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/analysis/PointPlacement.h"
#include "kovratest/analysis/ResultCalculators.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/PanelMachine.h"
#include "kovratest/shell/ModalAnswers.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/NetLine.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

class RecordingPanel : public TestRunPanel
{
public:
    explicit RecordingPanel(QStringList &log) : log(log) {}
    int activePage() const override { return page; }
    QString programName() const override { return program; }
    bool pageRefusesStart() override
    {
        log << "pageRefusesStart";
        if (pageChecked)
            pageChecked();
        return refuse;
    }
    void showRunning(bool running) override { log << (running ? "pictures running" : "pictures idle"); }
    void lockForTest() override { log << "lockForTest"; }
    void startPageControl(int p) override
    {
        log << QStringLiteral("startPageControl %1").arg(p);
        if (pageStarted)
            pageStarted(p);
    }
    void idleAfterTest() override { log << "idleAfterTest"; }
    bool writeRecord(const RecordFields &fields) override
    {
        for (const auto &[name, value] : fields)
            log << "record " + name + "=" + value;
        return recordOpen;
    }
    void setMainStatus(const QString &text) override { log << "status " + text; }
    void postReturn() override { log << "postReturn"; }

    QStringList &log;
    int page = 0;
    QString program = QStringLiteral("p");
    bool refuse = false;
    bool recordOpen = true;
    std::function<void(int)> pageStarted; // what the page's own start does
    std::function<void()> pageChecked;    // what the page's check reads
};

class TestRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSys = SysPara;
        savedTest = TestPara;
        SysPara = &sys;
        TestPara = test.get();
        SetPanelMachine(sys);
        SetLiveControlDefaults(*test);
        install = UseInstallFolder(dir, env);
        ASSERT_TRUE(CreateAnalysisResult());
        ResetLiveValues();
        ResetSampleTick();
        ResetControlCommands();
        ResetLiveControl();
        TestRunHooks &h = testRunHooks();
        h = TestRunHooks{};
        h.setLockItemEnabled = [this](const InterfaceLockItem &item, bool on) {
            if (QLatin1StringView(item.name) == "UpDownSpeedBtn" || QLatin1StringView(item.name) == "TestModeToolBtn")
                log << QStringLiteral("%1 %2").arg(QLatin1StringView(item.name)).arg(on);
        };
        h.readRecordField = [this](const QString &field) -> std::optional<QString> {
            if (!panel.recordOpen)
                return std::nullopt;
            return field == QStringLiteral("试验状态") ? recordState : QString();
        };
        h.postBoardStatus = [this](int32_t type, int32_t message) { log << QStringLiteral("board %1 status %2").arg(type).arg(message); };
        h.boardSave = [this](int32_t type) { log << QStringLiteral("save %1").arg(type); };
        h.boardFindNext = [this](int32_t) { log << "findNext"; };
        h.reopenDataBoard = [this](int32_t) { log << "reopen"; };
        h.pressFreshDeforTake = [this](bool down) { log << QStringLiteral("freshDeforTake %1").arg(down); };
        h.zeroDeforAd = [this] { log << "zeroDeforAd"; };
        h.setRunTip = [this](const QString &t) { log << "runTip " + t; };
        h.hideDispPp = [this] { log << "hideDispPp"; };
        h.restoreCurveAxes = [this] { log << "restoreCurveAxes"; };
        h.startCurveZoom = [this] { log << "startCurveZoom"; };
        h.clearCurveForStart = [this](bool always) { log << (always ? "clearCurve always" : "clearCurve"); };
        h.autoCalculate = [this] { log << "autoCalculate"; };
        h.evaluateSpring = [this](int32_t m) { log << QStringLiteral("evaluateSpring %1").arg(m); };
        h.storeResults = [this] { log << "storeAnalysis"; };
        h.fillWheelArea = [this](bool toFall) {
            log << (toFall ? "fillWheelArea to fall" : "fillWheelArea");
        };
    }
    void TearDown() override
    {
        testRunHooks() = TestRunHooks{};
        ReleaseAnalysisResult();
        ResetLiveValues();
        ResetSampleTick();
        ResetControlCommands();
        ResetLiveControl();
        SysPara = savedSys;
        TestPara = savedTest;
    }
    QStringList logFrom(const QString &first) const
    {
        const qsizetype at = log.indexOf(first);
        return at < 0 ? QStringList{} : log.mid(at);
    }

    SYSPARA sys{};
    std::unique_ptr<TESTPARAMETER> test = std::make_unique<TESTPARAMETER>();
    SYSPARA *savedSys = nullptr;
    TESTPARAMETER *savedTest = nullptr;
    QTemporaryDir dir;
    ScopedEnvironment env;
    QString install;
    AnsweringMessageService messages;
    QStringList log;
    RecordingPanel panel{log};
    QString recordState = QStringLiteral("未完成");
};

TEST_F(TestRun, StartRunsItsStepsInOrderAndSetsTheRunFlagLast)
{
    sys.CardType = 1;
    sys.CurrentTestType = 1;
    sys.LockInterfaceForTest = true;
    sys.AxisAutoFit = true;
    sys.AutoZeroStroke = true;
    sys.StrokeToDefor = true;
    AnalysisResult->fLo = 50;
    fLoadValue = 1.5f;
    fStrokeValue = 12.5f;
    nStrokeTotal = 400;
    nSampleIndex = 77;
    nCurveCount = 9;
    LoadCurve[5] = 3;
    nSpringPointsRecorded = 0x3FF; // the spring points the test before recorded
    testRunHooks().takeRowTyping = [this] {
        log << "takeRowTyping";
        return true;
    };
    ASSERT_TRUE(StartTest(panel));
    EXPECT_TRUE(bTestRunning.load());
    EXPECT_EQ(nSpringPointsRecorded.load(), 0u);
    EXPECT_EQ(log, (QStringList{"takeRowTyping", "pageRefusesStart", "record 试验状态=未完成", "board 1 status 1061",
                                "pictures running", "TestModeToolBtn 0", "UpDownSpeedBtn 0", "lockForTest",
                                "hideDispPp", "freshDeforTake 1", "runTip 程控", "record 引伸计标距=50.0",
                                "zeroDeforAd", "startPageControl 0", "restoreCurveAxes", "startCurveZoom",
                                "clearCurve"}));
    EXPECT_EQ(nSampleIndex.load(), 0);
    EXPECT_EQ(nCurveCount.load(), 0);
    EXPECT_EQ(fLoadPeak.load(), 1.5f); // the peak starts at the present force
    EXPECT_EQ(fStrokeValue.load(), 0.0f);
    EXPECT_EQ(nStrokeZeroCount.load(), 400);
    EXPECT_EQ(fReturnTarget.load(), 0.0f);
    EXPECT_EQ(AnalysisResult->fLe, 50.0f);
    EXPECT_EQ(LoadCurve[5], 0.0f);
    EXPECT_TRUE(bRunSymbol.load());

    // A second start while the test runs does nothing at all.
    log.clear();
    EXPECT_FALSE(StartTest(panel));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The live proof point takes P1 and P2 at fractions of the running test's
// peak, on the stress chart as on the force chart: a test after a stronger
// one finds its Pp where it does in a program just started.
TEST_F(TestRun, TheLiveProofPointTakesTheRunningTestsPeak)
{
    sys.CardType = 1;
    sys.CurrentTestType = 1;
    AnalysisResult->fSo = 100;
    AnalysisResult->fLo = 50;
    ANALYSISPARA para{};
    para.ModulusPoint1 = 10;
    para.ModulusPoint2 = 60;
    para.Rp = 0.2;
    // The second specimen (So 100, Lo = Le = 50): 2500 MPa per % up to
    // 300 MPa, then 100 MPa per % up to 400 MPa; 0.01 % a sample.
    std::vector<double> strain, stress;
    for (int j = 0; j <= 112; ++j) {
        strain.push_back(j / 100.0);
        stress.push_back(j <= 12 ? 25.0 * j : 288 + j);
    }
    const auto secondTest = [&](bool stressStrain) {
        fLoadValue = 0;
        fStressValue = 0;
        EXPECT_TRUE(StartTest(panel));
        // The tick's peaks while it runs.
        for (double y : stress) {
            fStressValue = float(y);
            fLoadValue = float(y / 10);
            TrackPeaks();
        }
        bTestRunning = false;
        ANALYSISRESULT r;
        r.fLe = r.fLo = 50;
        r.fSo = 100;
        const SeriesPoints drawn{int32_t(stress.size()),
                                 [&](int32_t j) { return stressStrain ? strain[j] : strain[j] / 2; },
                                 [&](int32_t j) { return stressStrain ? stress[j] : stress[j] / 10; }};
        CalcLiveElasticSlope(r, drawn, fLoadPeak.load(), fStressPeak.load(), sys, para, stressStrain);
        return r.nPp;
    };
    for (const bool stressStrain : {true, false}) {
        SCOPED_TRACE(stressStrain ? "stress-strain" : "force-deformation");
        sys.StressStrainCurve = stressStrain;
        ResetLiveValues();
        // P1 at 50 MPa, P2 at 250 MPa; the offset line 2500 (x − 0.32) + 50
        // meets 288 + 100 x past 0.4325 %.
        EXPECT_EQ(secondTest(stressStrain), 44);
        // After a first test of 600 MPa (60 kN).
        ResetLiveValues();
        EXPECT_TRUE(StartTest(panel));
        fStressValue = 600;
        fLoadValue = 60;
        TrackPeaks();
        bTestRunning = false;
        EXPECT_EQ(secondTest(stressStrain), 44);
    }
}

TEST_F(TestRun, StartRefusalsChangeNothing)
{
    struct Case
    {
        const char *name;
        int machine;
        bool stressStrain;
        int page;
        QString program;
        QString state;
        std::deque<MsgAnswer> answers;
        bool started;
        QStringList texts;
        int32_t testType = 0; // 0: the fixture's
    };
    const QString ask = QStringLiteral("选择应力应变曲线后，开始试验之前必须输入试样面积和标距!");
    const QString redo = QStringLiteral("本试样测试已经完成,是否重做?");
    const QString choose = QStringLiteral("请选择控制程序!");
    const Case cases[] = {
        {"area missing, No", 0, true, 0, "p", "未完成", {MsgAnswer::No}, false, {ask}},
        {"area missing, Yes", 0, true, 0, "p", "未完成", {MsgAnswer::Yes}, true, {ask}},
        {"no program chosen", 0, false, 4, "", "未完成", {}, false, {choose}},
        {"program never checked on type 1", 1, false, 4, "", "未完成", {}, true, {}},
        {"finished record, No", 0, false, 0, "p", "已完成", {MsgAnswer::No}, false, {redo}},
        {"finished record, Yes", 0, false, 0, "p", "已完成", {MsgAnswer::Yes}, true, {redo}},
        {"type 3 asks nothing", 3, false, 4, "", "已完成", {}, true, {}},
        // Boards whose inputs give neither: nobody there could answer.
        {"no area on the peel board", 0, true, 0, "p", "未完成", {}, true, {}, TestType::Peel},
        {"no area on the spring board", 0, true, 0, "p", "未完成", {}, true, {}, TestType::Spring},
        {"no area on the cupping board", 0, true, 0, "p", "未完成", {}, true, {}, TestType::MetalsCupping},
        {"no area on the bend board, its span given", 0, true, 0, "p", "未完成", {}, true, {}, TestType::Bend},
        {"no area on the wood board", 0, true, 0, "p", "未完成", {MsgAnswer::No}, false, {ask}, TestType::Wood},
    };
    const int32_t fixtureType = sys.CurrentTestType;
    for (const Case &c : cases) {
        sys.CurrentTestType = c.testType ? c.testType : fixtureType;
        ResetLiveValues();
        ResetSampleTick();
        log.clear();
        messages.shown.clear();
        messages.answers = c.answers;
        sys.MachineType = c.machine;
        sys.StressStrainCurve = c.stressStrain;
        AnalysisResult->fSo = 0.005f; // below 0.01
        AnalysisResult->fLo = 50;
        panel.page = c.page;
        panel.program = c.program;
        recordState = c.state;
        nCurveCount = 7;
        EXPECT_EQ(StartTest(panel), c.started) << c.name;
        EXPECT_EQ(bTestRunning.load(), c.started) << c.name;
        EXPECT_EQ(messages.texts(), c.texts) << c.name;
        if (!c.started) {
            EXPECT_TRUE(log.isEmpty()) << c.name;
            EXPECT_EQ(nCurveCount.load(), 7) << c.name;
        } else {
            // A redone finished record keeps the stored curve's count.
            const bool keeps = c.state == QStringLiteral("已完成");
            EXPECT_EQ(nCurveCount.load(), keeps ? 7 : 0) << c.name;
        }
    }
}

TEST_F(TestRun, StartRecordStateByCardAndMachine)
{
    // No card: the record keeps its state and the board is not told.
    sys.CardType = 0;
    sys.CurrentTestType = 16;
    ASSERT_TRUE(StartTest(panel));
    EXPECT_FALSE(log.join('|').contains("record"));
    EXPECT_FALSE(log.join('|').contains("status 1061"));

    // A card on the wood-panel machine: start time written, end time emptied.
    bTestRunning = false;
    log.clear();
    sys.CardType = 2;
    sys.MachineType = 4;
    sys.CurrentTestType = 16;
    ASSERT_TRUE(StartTest(panel));
    ASSERT_GE(log.size(), 4);
    EXPECT_TRUE(log[1].startsWith("record 试验开始时间=20"));
    EXPECT_EQ(log[2], "record 试验结束时间=");
    EXPECT_EQ(log[3], "record 试验状态=未完成");
    EXPECT_EQ(log[4], "board 16 status 1061");

    // With no record set open nothing is written, the gauge length included.
    bTestRunning = false;
    log.clear();
    panel.recordOpen = false;
    sys.CurrentTestType = 1;
    nCurveCount = 5;
    ASSERT_TRUE(StartTest(panel));
    EXPECT_FALSE(log.join('|').contains("record"));
    EXPECT_EQ(nCurveCount.load(), 0);

    // Hydraulic: no drive, the status bar says so.
    bTestRunning = false;
    log.clear();
    sys.MachineType = 2;
    ASSERT_TRUE(StartTest(panel));
    EXPECT_TRUE(log.contains("status 试验开始"));
    EXPECT_FALSE(log.join('|').contains("startPageControl"));
    EXPECT_FALSE(bRunSymbol.load());
}

// Each start measures over the row's gauge length as its show reads it, not
// over the Lo the end before lengthened by its pre-load (50.2 here): the
// page's check, the 引伸计标距 of 以位移代替变形 and the run take it. A
// start the page refuses leaves the Lo in memory (a waiting test's) as it
// was; without a row shown Lo stays. What is typed into the row and not yet
// left is taken first, once, before anything reads the row (the
// stress-strain question among them); a text the take refuses, or a run
// that holds, starts nothing and reads nothing, and a run takes nothing.
TEST_F(TestRun, EachStartMeasuresOverTheRowsGaugeLength)
{
    struct Case
    {
        const char *name;
        std::optional<float> row;
        bool refused;
        float checked, run; // checked -1: the page was not asked
        const char *gauge;  // the 引伸计标距 written; none where not checked
        // What the take finds typed and not yet left: a length it writes
        // into the row, or a text it refuses.
        std::optional<float> typed = std::nullopt;
        bool typingRefused = false;
        bool running = false;
        bool stressStrain = false;
    };
    const Case cases[] = {
        {"a row of 50", 50.0f, false, 50.0f, 50.0f, "50.0"},
        {"a row that gives none", 0.0f, false, 0.0f, 0.0f, nullptr},
        {"no row", std::nullopt, false, 50.2f, 50.2f, "50.2"},
        {"refused by the page", 50.0f, true, 50.0f, 50.2f, nullptr},
        {"60 typed over the row's 50", 50.0f, false, 60.0f, 60.0f, "60.0", 60.0f},
        {"60 typed into an empty row, stress-strain", 0.0f, false, 60.0f, 60.0f, "60.0", 60.0f, false, false,
         true},
        {"a typed text that is no number", 50.0f, false, -1.0f, 50.2f, nullptr, std::nullopt, true},
        {"a run holds", 50.0f, false, -1.0f, 50.2f, nullptr, 60.0f, false, true},
    };
    sys.CardType = 1;
    sys.CurrentTestType = TestType::Tension;
    sys.StrokeToDefor = true;
    ANALYSISRESULT &r = *AnalysisResult;
    r.fSo = 78.5f;
    std::optional<float> row;
    int takes = 0;
    testRunHooks().rowGaugeLength = [&row] { return row; };
    float checked = -1;
    panel.pageChecked = [&] { checked = r.fLo; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bTestRunning = c.running;
        log.clear();
        messages.shown.clear();
        row = c.row;
        takes = 0;
        testRunHooks().takeRowTyping = [&] {
            ++takes;
            if (c.typed)
                row = c.typed;
            return !c.typingRefused;
        };
        sys.StressStrainCurve = c.stressStrain;
        panel.refuse = c.refused;
        checked = -1;
        r.fLo = 50.2f;
        r.fLe = -1;
        const bool starts = !c.refused && !c.typingRefused && !c.running;
        EXPECT_EQ(StartTest(panel), starts);
        EXPECT_EQ(takes, c.running ? 0 : 1);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_FLOAT_EQ(checked, c.checked);
        EXPECT_FLOAT_EQ(r.fLo, c.run);
        EXPECT_FLOAT_EQ(r.fLe, starts ? c.run : -1.0f);
        if (c.gauge)
            EXPECT_TRUE(log.contains(QStringLiteral("record 引伸计标距=") + QString::fromUtf8(c.gauge)))
                << log.join('|').toStdString();
        if (!starts && !c.refused) {
            EXPECT_TRUE(log.isEmpty()) << log.join('|').toStdString();
        }
    }
    bTestRunning = false;
}

TEST_F(TestRun, DemonstrationRedoKeepsTheStoredCurve)
{
    sys.CardType = 0;
    recordState = QStringLiteral("已完成");
    messages.answers = {MsgAnswer::Yes};
    nCurveCount = 500;
    LoadCurve[10] = 4;
    ASSERT_TRUE(StartTest(panel));
    EXPECT_EQ(LoadCurve[10], 4.0f);
    bTestRunning = false;
    recordState = QStringLiteral("未完成");
    ASSERT_TRUE(StartTest(panel));
    EXPECT_EQ(LoadCurve[10], 0.0f);
}

// The program's end before a start, or inside one of its questions (the way
// out runs in the box's loop; what the box then returns is no answer, and a
// 否 to the area question would go on): nothing starts. No record write, no
// status, no command to the drive, no test running, no box after it.
TEST_F(TestRun, NothingStartsOnceTheProgramHasEnded)
{
    const QString area = QStringLiteral("试验之前，请先输入试样面积!");
    const QString stressStrain = QStringLiteral("选择应力应变曲线后，开始试验之前必须输入试样面积和标距!");
    const QString redo = QStringLiteral("本试样测试已经完成,是否重做?");
    const QString save = QStringLiteral(" 数据还未保存，保存吗?");
    struct Case
    {
        const char *name;
        int32_t machine;
        bool noStroke;
        QString endsIn; // empty: ended before the start
        MsgAnswer returns;
        QString state = QStringLiteral("未完成");
        bool stressStrain = false;
        bool waiting = false;
    };
    const Case cases[] = {
        {"before the start", 0, false, {}, MsgAnswer::Ok},
        {"before the start on the panel without displacement", 3, true, {}, MsgAnswer::Ok},
        {"area question", 3, true, area, MsgAnswer::No},
        {"stress-strain question", 0, false, stressStrain, MsgAnswer::Yes, QStringLiteral("未完成"), true},
        {"redo question", 0, false, redo, MsgAnswer::Yes, QStringLiteral("已完成")},
        {"redo question on the panel without displacement", 3, true, redo, MsgAnswer::Yes,
         QStringLiteral("已完成")},
        {"save question of a waiting test", 2, false, save, MsgAnswer::Yes, QStringLiteral("未完成"), false,
         true},
    };
    bool ended = false;
    TestRunHooks &h = testRunHooks();
    h.programEnded = [&ended] { return ended; };
    h.askSaveWaiting = [&save](int32_t) {
        MessageBox(save, QStringLiteral("提示"), MsgButtons::YesNo, MsgIcon::Question);
        return true;
    };
    sys.CardType = 1;
    sys.CurrentTestType = TestType::Tension;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ended = c.endsIn.isEmpty();
        bTestRunning = false;
        bDataUnsaved = c.waiting;
        sys.MachineType = c.machine;
        sys.StressStrainCurve = c.stressStrain;
        AnalysisResult->fSo = 0;
        AnalysisResult->fLo = 0;
        recordState = c.state;
        nCurveCount = 7;
        log.clear();
        ResetControlCommands();
        WayOutInsideBox signal(
            c.endsIn.isEmpty() ? QStringLiteral("no box") : c.endsIn, [&ended] { ended = true; }, c.returns);
        EXPECT_FALSE(StartTest(panel, c.noStroke ? NoStrokePanelSteps : ControlPanelSteps));
        EXPECT_EQ(signal.ran(), !c.endsIn.isEmpty()) << signal.texts().join('|').toStdString();
        EXPECT_FALSE(bTestRunning.load());
        EXPECT_TRUE(log.isEmpty()) << log.join('|').toStdString();
        EXPECT_FALSE(ControlCommandPending());
        EXPECT_EQ(nCurveCount.load(), 7);
        EXPECT_FALSE(bRunSymbol.load());
    }
}

TEST_F(TestRun, EndRunsOnceAndInOrder)
{
    sys.CurrentTestType = 2;
    sys.bShiftToNext = true;
    sys.bShiftToDataPanel = true;
    sys.bUnloadRate = true;
    sys.MotorType = 1;
    bTestRunning = true;
    nSampleIndex = 3;
    for (int i = 0; i < 3; ++i) {
        LoadCurve[i] = float(i);
        TimeCurve[i] = 0.5f * i;
    }
    ASSERT_TRUE(EndTest(panel));
    EXPECT_EQ(log, (QStringList{"pictures idle", "status 试验停止", "TestModeToolBtn 1", "UpDownSpeedBtn 1",
                                "idleAfterTest", "save 2", "autoCalculate", "storeAnalysis", "findNext", "reopen",
                                "postReturn"}));
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_TRUE(bDataUnsaved.load());
    EXPECT_EQ(nCurveCount.load(), 3);
    EXPECT_EQ(nPrevCurveCount.load(), 3);
    EXPECT_EQ(PrevLoadCurve[2], 2.0f);
    EXPECT_EQ(ControlView().nCtrlState, CtrlStateStopping); // a stepper runs down
    EXPECT_EQ(ControlView().nCtrlMode, ControlModeNone);

    QByteArray bytes = ReadCurveFile(install + "/tmp.crv");
    std::vector<float> load(3), defor(3), stroke(3), stress(3), strain(3), time(3);
    EXPECT_EQ(ReadCurveFileBytes(bytes, {load.data(), defor.data(), stroke.data(), stress.data(), strain.data(),
                                         time.data(), 3}),
              3);
    EXPECT_EQ(time[2], 1.0f);

    // Asked again (the tick, the display timer, F6): nothing at all.
    log.clear();
    EXPECT_FALSE(EndTest(panel));
    EXPECT_TRUE(log.isEmpty());
}

// The curve a test end stores holds no stress without an area (0.1 mm² or
// less) and no strain without a gauge length (1 mm or less), in the file and
// in the previous-test copy; where the record gives them the tick's values
// stay, and the live values keep their stand-ins.
TEST_F(TestRun, EndStoresNoStressOrStrainTheRowDoesNotGive)
{
    sys.CurrentTestType = 6;
    const struct
    {
        float area, gauge;
        bool stress, strain;
    } cases[] = {{0, 0, false, false}, {0.05f, 40, false, true}, {50, 1, true, false}, {50, 40, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " " << c.gauge);
        StoreShared(AnalysisResult->fSo, c.area);
        StoreShared(AnalysisResult->fLo, c.gauge);
        for (int i = 0; i < 3; ++i) {
            LoadCurve[i] = float(i);
            StressCurve[i] = 10.0f * float(i);
            StrainCurve[i] = 2.0f * float(i);
        }
        fStressValue = 20;
        fStrainValue = 4;
        bTestRunning = true;
        nSampleIndex = 3;
        ASSERT_TRUE(EndTest(panel));
        std::vector<float> load(3), defor(3), stroke(3), stress(3), strain(3), time(3);
        ASSERT_EQ(ReadCurveFileBytes(ReadCurveFile(install + "/tmp.crv"),
                                     {load.data(), defor.data(), stroke.data(), stress.data(), strain.data(),
                                      time.data(), 3}),
                  3);
        EXPECT_EQ(stress[2], c.stress ? 20.0f : 0.0f);
        EXPECT_EQ(strain[2], c.strain ? 4.0f : 0.0f);
        EXPECT_EQ(PrevStressCurve[2], stress[2]);
        EXPECT_EQ(PrevStrainCurve[2], strain[2]);
        EXPECT_EQ(fStressValue.load(), 20.0f);
        EXPECT_EQ(fStrainValue.load(), 4.0f);
    }
}

// What the run before measured (a wood hardness) is no part of a new run:
// the start clears it before the page's control starts, where a hardness
// method sets its own force; the end's previous-test copy holds what this
// run measured, none where it measured none.
TEST_F(TestRun, AStartClearsWhatTheRunBeforeMeasured)
{
    const ScopedValue keepCopy(PrevRunMeasurements);
    sys.CardType = 1;
    sys.CurrentTestType = TestType::Wood;
    StoreShared(AnalysisResult->fSo, 100);
    const struct
    {
        const char *name;
        bool brinell;
        RunMeasurements measured;
    } cases[] = {{"another item", false, {}}, {"Brinell", true, {2450, 0.5f, 0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The row's record, as the show of a tested Brinell row loads it.
        PutBackMeasured(*AnalysisResult, {1000, 0.25f, 300});
        RunMeasurements atPageStart{-1, -1, -1};
        panel.pageStarted = [&](int) {
            atPageStart = MeasuredByRun(*AnalysisResult);
            if (c.brinell)
                AnalysisResult->fBrinellForce = 2450;
        };
        ASSERT_TRUE(StartTest(panel));
        EXPECT_EQ(atPageStart, RunMeasurements{});
        // The hardness step's depth, while the test runs.
        if (c.brinell)
            AnalysisResult->fBrinellDepth = 0.5f;
        for (int i = 0; i < 3; ++i)
            LoadCurve[i] = float(i);
        nSampleIndex = 3;
        ASSERT_TRUE(EndTest(panel));
        EXPECT_EQ(PrevRunMeasurements, c.measured);
        EXPECT_EQ(MeasuredByRun(*AnalysisResult), c.measured);
        WaitingTest::End();
    }
}

TEST_F(TestRun, OfManySimultaneousRequestsOneEnds)
{
    testRunHooks() = TestRunHooks{};
    for (int round = 0; round < 20; ++round) {
        bTestRunning = true;
        std::atomic<int> ends{0};
        std::vector<std::thread> askers;
        for (int k = 0; k < 3; ++k)
            askers.emplace_back([&] {
                QStringList own;
                RecordingPanel p(own);
                ends += EndTest(p) ? 1 : 0;
            });
        for (auto &t : askers)
            t.join();
        EXPECT_EQ(ends.load(), 1);
    }
}

// While the end stores the run under one of its boxes (the curve file's,
// the save's error, the move's question), a start from either panel or by
// force starts nothing and says nothing: no question about the test the end
// is storing, no typing taken, no force zeroed, the buffers it stores as the
// run left them; the start by force waits for the force to fall. After the
// end a start goes as before.
TEST_F(TestRun, NothingStartsWhileTheEndStores)
{
    sys.CardType = 1;
    sys.MachineType = 2;
    sys.CurrentTestType = TestType::Compression;
    sys.bShiftToNext = true;
    sys.bAutoRunByValue = true;
    sys.fAutoRunByValue = 2; // 1 kN on the 50 kN range
    sys.LoadRangeFullScale = 50;
    sys.CompressZeroLoad = true;
    fLoadValue = 10;
    SupervisionState supervision;
    SupervisionSink bySupervision;
    int zeroes = 0;
    bySupervision.zeroLoad = [&zeroes] { ++zeroes; };
    bySupervision.autoStart = [this] { EXPECT_FALSE(StartTest(panel)); };
    bTestRunning = true;
    nSampleIndex = 3;
    for (int i = 0; i < 3; ++i)
        LoadCurve[i] = float(i + 1);
    QDir(install).mkdir("tmp.crv"); // the curve file's box
    TestRunHooks &h = testRunHooks();
    h.takeRowTyping = [this] {
        log << "takeRowTyping";
        return true;
    };
    h.askSaveWaiting = [this](int32_t) {
        log << "askSaveWaiting";
        return true;
    };
    QStringList tried;
    std::optional<InsideBox> box;
    const auto tryStarts = [&](const char *where) {
        SCOPED_TRACE(where);
        tried << where;
        const QStringList logged = log;
        const size_t said = box->shown.size();
        EXPECT_FALSE(StartTest(panel));
        EXPECT_FALSE(StartTest(panel, NoStrokePanelSteps));
        bAutoRunLatch = false;
        DisplaySupervisionEvent(supervision, sys, bySupervision);
        EXPECT_TRUE(bAutoRunLatch.load());
        EXPECT_EQ(zeroes, 0);
        EXPECT_EQ(log, logged);
        EXPECT_EQ(box->shown.size(), said);
        EXPECT_FALSE(bTestRunning.load());
        EXPECT_EQ(nSampleIndex.load(), 3);
        EXPECT_EQ(LoadCurve[2], 3.0f);
    };
    h.boardSave = [&](int32_t) {
        log << "save";
        tryStarts("the save's error box");
    };
    h.boardFindNext = [&](int32_t) {
        log << "findNext";
        tryStarts("the move's question");
    };
    box.emplace(QStringLiteral("无法写入曲线文件"), [&] { tryStarts("the curve file's box"); });
    ASSERT_TRUE(EndTest(panel));
    EXPECT_EQ(tried, (QStringList{"the curve file's box", "the save's error box", "the move's question"}));
    box.reset();
    // The force still stands: the start by force waits for it to fall.
    DisplaySupervisionEvent(supervision, sys, bySupervision);
    EXPECT_FALSE(bTestRunning.load());
    log.clear();
    EXPECT_TRUE(StartTest(panel));
    EXPECT_EQ(log.value(0), "takeRowTyping");
    EXPECT_TRUE(log.contains("askSaveWaiting"));
}

TEST_F(TestRun, EndWithoutBoardOrWritableFileGoesOn)
{
    sys.CurrentTestType = 0;
    bTestRunning = true;
    nSampleIndex = 0;
    // tmp.crv cannot be written: a folder stands in its place.
    QDir(install).mkdir("tmp.crv");
    ASSERT_TRUE(EndTest(panel));
    const QStringList texts = messages.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("无法写入曲线文件")));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(texts[1], QStringLiteral("请打开一个数据板，以便于数据的分析和保存!"));
    EXPECT_EQ(messages.shown[1].caption, QStringLiteral("提示"));
    EXPECT_TRUE(log.contains("autoCalculate"));
    EXPECT_TRUE(bDataUnsaved.load());
}

TEST_F(TestRun, EndByMachineType)
{
    // Cupping machine: the cupping value from the displacement.
    sys.MachineType = 7;
    sys.Type = 1;
    sys.AdjustZeroDelta = 0.5f;
    fStrokeValue = 8.25f;
    bTestRunning = true;
    EndTest(panel);
    EXPECT_TRUE(log.contains("record 杯突值=8.25"));
    sys.Type = 2;
    bTestRunning = true;
    log.clear();
    EndTest(panel);
    EXPECT_TRUE(log.contains("record 杯突值=7.75"));

    // Spring machines evaluate; wheel compression fills its area.
    sys.MachineType = 5;
    sys.CurrentTestType = 5;
    bTestRunning = true;
    log.clear();
    EndTest(panel);
    EXPECT_TRUE(log.contains("evaluateSpring 5"));
    EXPECT_TRUE(log.contains("fillWheelArea"));
    EXPECT_LT(log.indexOf("fillWheelArea"), log.indexOf("autoCalculate"));
    // The results record goes into the row once more after the analysis and the evaluation.
    EXPECT_LT(log.indexOf("evaluateSpring 5"), log.indexOf("storeAnalysis"));
}

TEST(ElongationAfterFracture, PreLoadPointAndGaugeLength)
{
    // The deformation at the first force reaching the pre-load is taken off.
    Elongation e = ElongationAfterFracture({0, 1, 2, 3}, {0, 0.1f, 0.2f, 5}, 2, true, 0.5f, 50);
    EXPECT_FLOAT_EQ(e.fDeforAtProLoad, 0.2f);
    EXPECT_FLOAT_EQ(e.fLo, 50.2f);
    EXPECT_FLOAT_EQ(*e.fLu, 5 - 0.2f + 50.2f - 0.5f);
    // Never reached: Lu = Dmax + Lo - error.
    e = ElongationAfterFracture({0, 1}, {0, 3}, 10, true, 0.5f, 50);
    EXPECT_EQ(e.fDeforAtProLoad, 0.0f);
    EXPECT_EQ(e.fLo, 50.0f);
    EXPECT_FLOAT_EQ(*e.fLu, 3 + 50 - 0.5f);
    // A gauge length of 0.001 or less is left out of Lu.
    e = ElongationAfterFracture({0, 1}, {0, 3}, 10, true, 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(*e.fLu, 3 - 0.5f);
    // A row without a gauge length keeps Lo 0: Lu leaves the pre-load out.
    e = ElongationAfterFracture({0, 1, 2, 3}, {0, 0.1f, 0.2f, 5}, 2, true, 0.5f, 0);
    EXPECT_FLOAT_EQ(e.fDeforAtProLoad, 0.2f);
    EXPECT_EQ(e.fLo, 0.0f);
    EXPECT_FLOAT_EQ(*e.fLu, 5 - 0.2f - 0.5f);
    // Without MaxDeforToLu no Lu; a short deformation curve abandons the rest.
    EXPECT_FALSE(ElongationAfterFracture({0, 5}, {0, 1}, 2, false, 0, 50).fLu);
    e = ElongationAfterFracture({0, 1, 5}, {0}, 2, true, 0, 50);
    EXPECT_EQ(e.fLo, 50.0f);
    EXPECT_FALSE(e.fLu);
}

TEST(DataBoards, StatusMessages)
{
    const std::pair<int, int> messages[] = {{1, 1061},  {2, 1032},   {12, 1034}, {15, 1061}, {16, 1061},
                                            {17, 1061}, {18, 1071},  {100, 1049}, {101, 1055}, {102, 1051},
                                            {0, 0},     {19, 0}};
    for (const auto &[type, message] : messages)
        EXPECT_EQ(BoardStatusMessage(type), message) << type;
}

} // namespace

// ---- The panel of the machine without displacement

TEST_F(TestRun, NoStrokeStartLeavesOutTheDriveAndMovesTheZoom)
{
    sys.MachineType = 3;
    sys.CardType = 1;
    sys.CurrentTestType = 1;
    sys.LockInterfaceForTest = false; // locked all the same
    sys.AxisAutoFit = true;
    sys.AutoZeroStroke = true;
    sys.StrokeToDefor = true;
    AnalysisResult->fSo = 78.5f;
    AnalysisResult->fLo = 50;
    fStrokeValue = 12.5f;
    nStrokeTotal = 400;
    fReturnTarget = 3;
    fTestTime = 7;
    fCuppingValue = 2;
    ResetControlCommands();
    testRunHooks().takeRowTyping = [this] {
        log << "takeRowTyping";
        return true;
    };
    ASSERT_TRUE(StartTest(panel, NoStrokePanelSteps));
    EXPECT_TRUE(bTestRunning.load());
    EXPECT_EQ(log, (QStringList{"takeRowTyping", "record 试验状态=未完成", "board 1 status 1061", "pictures running",
                                "TestModeToolBtn 0", "UpDownSpeedBtn 0", "lockForTest", "hideDispPp",
                                "freshDeforTake 1", "status 试验开始", "restoreCurveAxes", "startCurveZoom",
                                "record 引伸计标距=50.0", "clearCurve always"}));
    EXPECT_FALSE(bRunSymbol.load());
    // No displacement zero, return target, test time or cupping reset, and no command to the drive.
    EXPECT_EQ(fStrokeValue.load(), 12.5f);
    EXPECT_EQ(nStrokeZeroCount.load(), 0);
    EXPECT_EQ(fReturnTarget.load(), 3.0f);
    EXPECT_EQ(fTestTime.load(), 7.0f);
    EXPECT_EQ(fCuppingValue.load(), 2.0f);
    EXPECT_FALSE(ControlCommandPending());
}

TEST_F(TestRun, NoStrokeStartAsksForTheAreaAndAlwaysForARedo)
{
    sys.MachineType = 3;
    const QString area = QStringLiteral("试验之前，请先输入试样面积!");
    const QString redo = QStringLiteral("本试样测试已经完成,是否重做?");
    struct Case
    {
        const char *name;
        float fSo;
        QString state;
        std::deque<MsgAnswer> answers;
        bool started;
        QStringList texts;
        int curveCount; // after the start
        int32_t testType = 0; // 0: the fixture's
    };
    const Case cases[] = {
        {"no area, Yes ends", 0.0001f, "未完成", {MsgAnswer::Yes}, false, {area}, 9},
        {"no area, No goes on", 0, "未完成", {MsgAnswer::No}, true, {area}, 0},
        {"finished, No", 10, "已完成", {MsgAnswer::No}, false, {redo}, 9},
        {"finished, Yes keeps the count", 10, "已完成", {MsgAnswer::Yes}, true, {redo}, 9},
        {"no area asked on the tear board", 0, "未完成", {}, true, {}, 0, TestType::Tear},
        {"no area asked on the bend board", 0, "未完成", {}, true, {}, 0, TestType::Bend},
    };
    const int32_t fixtureType = sys.CurrentTestType;
    for (const Case &c : cases) {
        sys.CurrentTestType = c.testType ? c.testType : fixtureType;
        bTestRunning = false;
        nCurveCount = 9;
        AnalysisResult->fSo = c.fSo;
        recordState = c.state;
        messages.shown.clear();
        messages.answers = c.answers;
        EXPECT_EQ(StartTest(panel, NoStrokePanelSteps), c.started) << c.name;
        EXPECT_EQ(messages.texts(), c.texts) << c.name;
        EXPECT_EQ(nCurveCount.load(), c.curveCount) << c.name;
        if (!c.texts.isEmpty() && c.texts[0] == area) {
            EXPECT_EQ(messages.shown[0].caption, QStringLiteral("试提示"));
            EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        }
    }
}

// Each board is asked only about the sizes its inputs give, on both panels,
// with the stress-strain option on and off: the area question where an area
// is given and empty, the stress-strain one where a given size is empty.
TEST_F(TestRun, StartAsksOnlyAboutTheSizesTheBoardsInputsGive)
{
    const QString area = QStringLiteral("试验之前，请先输入试样面积!");
    const QString stressStrain = QStringLiteral("选择应力应变曲线后，开始试验之前必须输入试样面积和标距!");
    using namespace TestType;
    const struct
    {
        int32_t type;
        bool area, gauge; // what its inputs give
    } boards[] = {
        {Tension, true, true},
        {Compression, true, true},
        {Bend, false, true},
        {Shear, true, true},
        {WheelCompression, true, false},
        {Peel, false, false},
        {SteelStrand, true, true},
        {SteelWireStrand, true, true},
        {VehicleWire, true, false},
        {Tear, false, false},
        {RubberTension, true, true},
        {AdhesiveShear, true, false},
        {MetalScaffolding, false, false},
        {SteelBars, true, true},
        {Slippage, false, false},
        {HuiTan, false, false},
        {MetalsCupping, false, false},
        {PressboardPresspaper, true, false},
        {Wood, true, false},
        {Spring, false, false},
        {TorsionSpring, false, false},
    };
    const struct
    {
        const char *name;
        float fSo, fLo;
    } inputs[] = {{"filled", 78.5f, 50}, {"no area", 0, 50}, {"no gauge length", 78.5f, 0}, {"empty", 0, 0}};
    for (const auto &b : boards)
        for (const bool noStroke : {false, true})
            for (const bool option : {false, true})
                for (const auto &in : inputs) {
                    SCOPED_TRACE(testing::Message() << "type " << b.type << (noStroke ? " no-stroke " : " ")
                                                    << (option ? "option on, " : "option off, ") << in.name);
                    sys.CurrentTestType = b.type;
                    sys.StressStrainCurve = option;
                    const bool areaMissing = b.area && in.fSo == 0;
                    QStringList asked;
                    messages.answers.clear();
                    // The answers that go on with the start.
                    if (noStroke && areaMissing) {
                        asked << area;
                        messages.answers.push_back(MsgAnswer::No);
                    }
                    if (option && (areaMissing || (b.gauge && in.fLo == 0))) {
                        asked << stressStrain;
                        messages.answers.push_back(MsgAnswer::Yes);
                    }
                    messages.shown.clear();
                    EXPECT_TRUE(CheckTestStart(sys, in.fSo, in.fLo, 0, QStringLiteral("p"),
                                               noStroke ? NoStrokePanelSteps : ControlPanelSteps)
                                    .has_value());
                    EXPECT_EQ(messages.texts(), asked);
                }
}

TEST_F(TestRun, NoStrokeEndAnalysesBeforeTheSaveAndLeavesTheDriveAlone)
{
    sys.MachineType = 3;
    sys.bShiftToNext = true;
    sys.bShiftToDataPanel = true;
    sys.bUnloadRate = true;
    sys.CardType = 6;
    struct Case
    {
        int32_t type;
        QStringList calls; // of the save and after
    };
    const Case cases[] = {
        {1, {"autoCalculate", "save 1", "storeAnalysis", "findNext", "reopen"}},
        {5, {"autoCalculate", "save 5", "fillWheelArea to fall", "storeAnalysis", "findNext", "reopen"}},
        {101, {"autoCalculate", "save 101", "storeAnalysis", "findNext", "reopen"}},
        {100, {"autoCalculate", "save 100", "storeAnalysis"}},
        {102, {"autoCalculate", "storeAnalysis"}},
    };
    for (const Case &c : cases) {
        sys.CurrentTestType = c.type;
        bTestRunning = true;
        bJogUp = true;
        nReturnDir = 2;
        log.clear();
        ResetControlCommands();
        ASSERT_TRUE(EndTest(panel, NoStrokePanelSteps)) << c.type;
        EXPECT_EQ(logFrom("autoCalculate"), c.calls) << c.type;
        EXPECT_FALSE(log.contains("idleAfterTest")) << c.type;
        EXPECT_FALSE(log.contains("postReturn")) << c.type;
        EXPECT_TRUE(log.contains("status 试验停止")) << c.type;
        EXPECT_FALSE(ControlCommandPending()) << c.type; // no control-state reset, no stop
        EXPECT_TRUE(bJogUp.load()) << c.type;
        EXPECT_EQ(nReturnDir.load(), 0) << c.type;
        EXPECT_FALSE(bRunSymbol.load()) << c.type;
    }
    // The elongation after fracture on every test type.
    sys.CurrentTestType = 3;
    sys.MaxDeforToLu = true;
    AnalysisResult->fLo = 50;
    AnalysisResult->fLu = 0;
    nSampleIndex = 3;
    DeforCurve[0] = 0, DeforCurve[1] = 1, DeforCurve[2] = 4;
    bTestRunning = true;
    EndTest(panel, NoStrokePanelSteps);
    EXPECT_FLOAT_EQ(AnalysisResult->fLu, 54.0f);
}

TEST(WheelArea, FillEndsAtSeventyPercentAfterThePeak)
{
    const std::vector<float> curve = {0, 5, 10, 8, 7.1f, 7, 3, 9};
    EXPECT_EQ(WheelAreaPointCount(curve, false), 7);        // all but the last
    EXPECT_EQ(WheelAreaPointCount(curve, true), 6);         // up to 7 (70 % of 10) included
    EXPECT_EQ(WheelAreaPointCount({0, 5, 10, 8}, true), 4); // never falls: the whole curve
    EXPECT_EQ(WheelAreaPointCount({3, 2, 10, 1}, true), 4); // points before the peak do not end it
    EXPECT_EQ(WheelAreaPointCount({}, true), 0);
    EXPECT_EQ(WheelAreaPointCount({}, false), 0);
}

TEST_F(TestRun, NoStrokeSendsStartAndStopToTheRemoteStation)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    NetLineClient client;
    NetLineClient *savedClient = ClientSocket;
    ClientSocket = &client;
    sys.MachineType = 3;
    sys.bTelecontrol = true;
    AnalysisResult->fSo = 10;

    // Not connected: nothing is handed to the client.
    ASSERT_TRUE(StartTest(panel, NoStrokePanelSteps));
    ASSERT_TRUE(EndTest(panel, NoStrokePanelSteps));
    EXPECT_EQ(client.socket()->bytesToWrite(), 0);

    client.connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.isActive() && server.hasPendingConnections(); }, 5000));
    QTcpSocket *peer = server.nextPendingConnection();
    QByteArray received;
    const auto receive = [&](const QByteArray &expected) {
        return QTest::qWaitFor(
            [&] {
                received += peer->readAll();
                return received.size() >= expected.size();
            },
            5000);
    };
    ASSERT_TRUE(StartTest(panel, NoStrokePanelSteps));
    EXPECT_TRUE(receive("StartTest"));
    EXPECT_EQ(received, "StartTest");
    ASSERT_TRUE(EndTest(panel, NoStrokePanelSteps));
    EXPECT_TRUE(receive("StartTestStopTest"));
    EXPECT_EQ(received, "StartTestStopTest");

    // The other panel sends neither.
    ASSERT_TRUE(StartTest(panel));
    ASSERT_TRUE(EndTest(panel));
    QTest::qWait(50);
    received += peer->readAll();
    EXPECT_EQ(received, "StartTestStopTest");
    client.close();
    ClientSocket = savedClient;
}

// Agt, Ag and Ae are over the extensometer's Le only for a point before the
// deformation where the extensometer came off in this run, however it came
// off: the automatic removal by each rule, the value board's button, the
// start of 以位移代替变形; never, with no take. A Ø10 bar (So 78.54, Lo 80,
// Le 50): 100 per mm up to 40 at 0.4 mm, hardening to Fm 50 at Dm 3 mm
// (Agt 6 % of Le, 3.75 % of Lo), falling to 4 mm; 0.01 mm a sample. The same
// curve analysed again as a stored row takes its removal from the settings'
// rule, which tells the run's apart from a take by hand or a proof point the
// live search did not find.
TEST_F(TestRun, TheExtensionsAreOverLeOnlyBeforeTheExtensometerCameOff)
{
    ANALYSISPARA para{};
    para.ModulusMethod = 1;
    para.ModulusPoint1 = 10;
    para.ModulusPoint2 = 60;
    para.Rp = 0.2;
    const ScopedValue analysisSettings(AnalysisPara, &para);
    sys.LoadRangeFullScale = 1000; // no overload
    panel.recordOpen = false;      // the row's Le stays as entered
    const int32_t n = 400;
    std::vector<float> F(n), D(n);
    for (int32_t i = 0; i < n; ++i) {
        const double d = 0.01 * i, u = (3 - d) / 2.6;
        D[size_t(i)] = float(d);
        F[size_t(i)] = float(i <= 40 ? 100 * d : i <= 300 ? 40 + 10 * (1 - u * u) : 50 - 20 * (d - 3));
    }
    const float Le = 50, Lo = 80;

    enum class Way { ByDefor, ByForce, AfterRp, Button, StrokeToDefor, None };
    struct Case
    {
        const char *what;
        Way way;
        double setting;  // 变形达到, 力值达到, or where the button goes down (mm)
        int32_t proofAt; // the sample from which the live proof point is found (-1 never)
        int32_t pe;      // the sample where Pe is placed
        float endPm, endPe, againPm, againPe;
    } cases[] = {
        {"变形达到 2: Pm past the removal, Pe before it", Way::ByDefor, 2, -1, 100, Lo, Le, Lo, Le},
        {"变形达到 3.5: both before it", Way::ByDefor, 3.5, -1, 100, Le, Le, Le, Le},
        {"力值达到 45, reached at 1.17 mm", Way::ByForce, 45, -1, 100, Lo, Le, Lo, Le},
        {"力值达到 60, never reached", Way::ByForce, 60, -1, 100, Le, Le, Le, Le},
        {"after Rp, found live at 0.6 mm", Way::AfterRp, 0, 60, 100, Lo, Lo, Lo, Lo},
        // Analysed again, the proof point found (0.51 mm) says where it came
        // off: a Pe between it and the real removal is then past it.
        {"after Rp, found live at 0.6 mm, Pe at 0.55 mm", Way::AfterRp, 0, 60, 55, Lo, Le, Lo, Lo},
        {"after Rp, never found live", Way::AfterRp, 0, -1, 100, Le, Le, Lo, Lo},
        // The settings cannot tell a take by hand: analysed again as measured.
        {"the button at 2 mm", Way::Button, 2, -1, 100, Lo, Le, Le, Le},
        {"the button at 3.5 mm", Way::Button, 3.5, -1, 100, Le, Le, Le, Le},
        {"以位移代替变形", Way::StrokeToDefor, 0, -1, 100, Lo, Lo, Le, Le},
        {"no take", Way::None, 0, -1, 100, Le, Le, Le, Le},
    };
    TestRunHooks &h = testRunHooks();
    // The value board's button, as the automatic removal presses it too.
    h.pressFreshDeforTake = [](bool down) {
        bDeforTaken = down;
        if (down)
            RecordExtensometerTake(fDeforValue.load());
    };
    h.autoCalculate = [] { Analysis()->AutoAnalyze(); };
    int32_t sample = 0;
    int32_t proofAt = -1;
    SupervisionSink sink;
    sink.takeDefor = [&h] { h.pressFreshDeforTake(true); };
    sink.liveProofFound = [&] { return proofAt >= 0 && sample >= proofAt; };

    struct Extensions
    {
        float Agt, Ag, Ae, plasticDe;
    };
    const auto extensions = [&](int32_t type, int32_t pe) {
        ANALYSISRESULT &r = *AnalysisResult;
        if (type == TestType::Tension) {
            SetPointAt(r, CurvePoint::Pe, pe);
            Analysis()->CalcMovedPoint(CurvePoint::Pe);
        }
        return Extensions{r.fAgt, r.fAg, r.fAe, r.fPlasticDe};
    };
    const auto expectOver = [](const Extensions &e, int32_t type, float pm, float pe) {
        EXPECT_NEAR(e.Agt, 300 / pm, 1e-4);
        if (type == TestType::Tension || type == TestType::SteelStrand)
            EXPECT_NEAR(e.Ag, 250 / pm, 1e-3); // (3 − 50/100) mm
        if (type == TestType::Tension) {
            ASSERT_GT(e.plasticDe, 0.1f);
            EXPECT_NEAR(e.Ae, 100 * e.plasticDe / pe, 1e-4);
        }
    };

    for (const int32_t type :
         {TestType::Tension, TestType::SteelStrand, TestType::SteelWireStrand, TestType::SteelBars}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(type) + ": " + c.what);
            // The start alone forgets the case before's take.
            ResetLiveValues();
            sys.CurrentTestType = type;
            sys.StrokeToDefor = c.way == Way::StrokeToDefor;
            test->bAutoTakeDefor = c.way == Way::ByDefor || c.way == Way::ByForce || c.way == Way::AfterRp;
            test->IndexOfAutoTakeDefor = c.way == Way::ByDefor ? 0 : c.way == Way::ByForce ? 1 : 2;
            test->fTakeDeforValue = c.way == Way::ByDefor ? c.setting : 6;
            test->fTakeLoadValue = c.way == Way::ByForce ? c.setting : 100;
            bTakeDeforArmed = test->bAutoTakeDefor;
            proofAt = c.proofAt;
            ANALYSISRESULT &r = *AnalysisResult;
            ClearResults(r);
            r.fSo = 78.54f;
            r.fLo = Lo;
            r.fLe = Le;

            ASSERT_TRUE(StartTest(panel));
            SupervisionState supervision;
            for (sample = 0; sample < n; ++sample) {
                LoadCurve[sample] = F[size_t(sample)];
                DeforCurve[sample] = D[size_t(sample)];
                nSampleIndex = sample + 1;
                fLoadValue = F[size_t(sample)];
                fDeforValue = D[size_t(sample)];
                if (c.way == Way::Button && !bDeforTaken && fDeforValue >= c.setting)
                    h.pressFreshDeforTake(true);
                DisplaySupervisionEvent(supervision, sys, sink);
            }
            ASSERT_TRUE(EndTest(panel));
            WaitingTest::End();
            ASSERT_EQ(r.nPm, 300);
            {
                SCOPED_TRACE("the test's end");
                expectOver(extensions(type, c.pe), type, c.endPm, c.endPe);
            }

            // The row shown again and analysed anew, as an import's curve
            // is: no point of the analysis before stays.
            EnterMeasuredCurve(n);
            Analysis()->ClearResults();
            Analysis()->AutoAnalyze();
            SCOPED_TRACE("analysed again");
            expectOver(extensions(type, c.pe), type, c.againPm, c.againPe);
        }
    }
}
