// The panel's start, end and hand moves with the tick's control step run
// directly: a demonstration test from start to tmp.crv, one end for every
// asker, jogs, reversal, stops of both drive types, the return, and the
// characters the measurement controller gets.

#include "kovratest/panel/TestCtrlForm.h"

#include "PanelMachine.h"
#include "ScopedValue.h"

#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlFixture.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/panel/PanelEvents.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TuningDialogs.h"
#include "kovratest/shell/FormLinks.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/RequestDrain.h"
#include "kovratest/tick/SampleTick.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/MessageBox.h"
#include "platform/PtyPair.h"
#include "platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class PanelRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSys = SysPara;
        savedTest = TestPara;
        SysPara = &sys;
        TestPara = test.get();
        SetPanelMachine(sys);
        sys.StrokePID = sys.LoadPID = sys.DeforPID = PIDPARA{1, 0, 0, 0, 50};
        SetLiveControlDefaults(*test);
        install = UseInstallFolder(dir, env);
        ResetControlCommands();
        ResetLiveValues();
        ResetLiveControl();
        ResetSampleTick();
        testRunHooks() = TestRunHooks{};
        testRunHooks().setLockItemEnabled = [this](const InterfaceLockItem &, bool on) { lockCalls += on ? 1 : -1; };
        testRunHooks().runSymbol = [this](int32_t s) { symbol = s; };
        takeRequests();
        panel = std::make_unique<TTestCtrl>();
        panel->show();
        panel->InstallTestRunRequestHandlers(pump);
        tick();
        drive.take();
    }
    void TearDown() override
    {
        panel.reset();
        QCoreApplication::removePostedEvents(nullptr);
        takeRequests();
        testRunHooks() = TestRunHooks{};
        ResetControlCommands();
        ResetLiveValues();
        ResetLiveControl();
        ResetSampleTick();
        RLComm = nullptr;
        SysPara = savedSys;
        TestPara = savedTest;
    }
    // One control period of the tick, then the GUI thread's share of it; with
    // `stepperProfile` the stepper's profile drives a stepper where the tick
    // runs it instead (the displacement page without the closed loop, a stop).
    void tick(bool stepperProfile = false)
    {
        ApplyPendingControlCommand(*test, drive);
        const int32_t state = test->nCtrlState;
        if (stepperProfile && sys.MotorType == 1 &&
            (state == CtrlStateStopping ||
             (activeModePage.load() == StrokePageIndex && !ctrlModeChecked.load()))) {
            StepperOpenLoopProfile(*test, sys, ReturnPosition(sys, r), drive);
        } else if (state != CtrlStateIdle) {
            StepSetPoint(*test, sys, r, activeModePage.load(), drive);
            ControlOutput(*test, sys, r, drive);
        }
        PublishControlState(*test);
        for (const TickRequest &q : takeRequests())
            tickRequests().post(q);
        pump.drain();
    }
    void events() { QCoreApplication::sendPostedEvents(); }
    // One control period as the tick takes it, the panel's events, then the
    // crosshead moves 50 ms and the readings, the tick's and the panel's,
    // follow it.
    void moveTick(Crosshead &x)
    {
        tick(true);
        events();
        x.obey(drive.take());
        x.move(0.05);
        r = x.read(sys, test->SpringTCMode);
        fStrokeValue = r.fStrokeValue;
        fStrokeCount = r.fStrokeCount;
    }
    // Periods until the control stands and no hand move runs (at most `limit`).
    bool untilStill(Crosshead &x, int limit)
    {
        for (int n = 0; n < limit; ++n) {
            moveTick(x);
            if (test->nCtrlState == CtrlStateIdle && !TestOrHandMoveRuns() && !ControlCommandPending())
                return true;
        }
        return false;
    }
    // A start on this machine marks the open record 未完成 (counted in
    // recordWrites) and locks the interface (lockCalls).
    void startsWriteTheRecord()
    {
        sys.CardType = 1;
        sys.LockInterfaceForTest = true;
        testRunHooks().readRecordField = [](const QString &) {
            return std::optional<QString>(QStringLiteral("未完成"));
        };
        panel->writeSpecimenFields = [this](const std::vector<std::pair<QString, QString>> &) {
            ++recordWrites;
            return true;
        };
    }
    // A displacement run at 10 mm/min started from its page, and the tick's
    // first control period.
    void startDisplacementRun()
    {
        panel->ModePageControl->setCurrentIndex(StrokePageIndex);
        panel->StrokeAdjFreEdit->setText(QStringLiteral("10"));
        panel->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load());
        tick();
    }
    // A refused start: one box, the refused field has focus, and nothing of
    // the start happened (no command, record, lock or drive).
    void expectStartRefused(const QString &box, const char *focus, const std::string &name)
    {
        EXPECT_FALSE(bTestRunning.load()) << name;
        EXPECT_EQ(messages.texts(), QStringList{box}) << name;
        EXPECT_EQ(panel->focusWidget(), panel->findChild<QWidget *>(QString::fromLatin1(focus))) << name;
        EXPECT_FALSE(ControlCommandPending()) << name;
        EXPECT_EQ(recordWrites, 0) << name;
        EXPECT_EQ(lockCalls, 0) << name;
        EXPECT_TRUE(panel->HandAdjustImage->isEnabled()) << name;
        tick();
        EXPECT_TRUE(drive.take().empty()) << name;
        EXPECT_EQ(test->nCtrlState, CtrlStateIdle) << name;
    }

    SYSPARA sys{};
    std::unique_ptr<TESTPARAMETER> test = std::make_unique<TESTPARAMETER>();
    SYSPARA *savedSys = nullptr;
    TESTPARAMETER *savedTest = nullptr;
    QTemporaryDir dir;
    ScopedEnvironment env;
    QString install;
    AnsweringMessageService messages;
    TickRequestPump pump;
    ControlReadings r;
    RecordingDrive drive;
    std::unique_ptr<TTestCtrl> panel;
    int lockCalls = 0;
    int recordWrites = 0;
    int32_t symbol = -1;
};

TEST_F(PanelRun, ADemonstrationTestStartsStoresItsCurveAndEndsOnce)
{
    TTestCtrl &p = *panel;
    ASSERT_NO_FATAL_FAILURE(startDisplacementRun());
    EXPECT_EQ(test->nCtrlState, CtrlStateRunning);
    EXPECT_EQ(test->nCtrlMode, ControlModeOpenLoop); // the closed-loop switch is off
    EXPECT_NE(std::find(drive.calls.begin(), drive.calls.end(), RecordingDrive::run()), drive.calls.end());

    // The tick stores three samples.
    for (int i = 0; i < 3; ++i) {
        LoadCurve[i] = 1.5f * i;
        TimeCurve[i] = 0.1f * i;
        nSampleIndex.store(i + 1, std::memory_order_release);
    }
    // The tick ends the test at a stop step: its own stop, then the panel's end.
    tickRequests().post(ControlTestEnd);
    pump.drain();
    EXPECT_FALSE(bTestRunning.load());
    p.AutoStopImageClick(); // F6 as well: nothing more
    EXPECT_EQ(nCurveCount.load(), 3);
    EXPECT_EQ(PrevLoadCurve[2], 3.0f);
    std::vector<float> load(3), none(3), time(3);
    EXPECT_EQ(ReadCurveFileBytes(ReadCurveFile(install + "/tmp.crv"),
                                 {load.data(), none.data(), none.data(), none.data(), none.data(), time.data(), 3}),
              3);
    EXPECT_EQ(time[2], 0.2f);
    EXPECT_FALSE(p.StrokeRunSpeedBtn->isEnabled());
    tick();
    EXPECT_EQ(test->nCtrlState, CtrlStateIdle);
    EXPECT_EQ(test->nCtrlMode, ControlModeNone);
    // The board was asked for (test type 0): the message, then the end went on.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请打开一个数据板，以便于数据的分析和保存!")});
}

// Shown again during a run (the mode switch with the interface lock off),
// the panel leaves the drive running; between tests its show stops it.
TEST_F(PanelRun, AShowDuringARunLeavesTheDriveRunning)
{
    TTestCtrl &p = *panel;
    ASSERT_NO_FATAL_FAILURE(startDisplacementRun());
    ASSERT_EQ(test->nCtrlState, CtrlStateRunning);
    drive.take();
    const auto stopped = [this] {
        const std::vector<RecordingDrive::Call> calls = drive.take();
        return std::find(calls.begin(), calls.end(), RecordingDrive::stop()) != calls.end();
    };

    p.hide();
    p.show();
    EXPECT_FALSE(ControlCommandPending());
    tick();
    EXPECT_FALSE(stopped());
    EXPECT_EQ(test->nCtrlState, CtrlStateRunning);
    EXPECT_TRUE(bTestRunning.load());

    p.AutoStopImageClick();
    QCoreApplication::removePostedEvents(nullptr);
    tick();
    ASSERT_FALSE(bTestRunning.load());
    drive.take();
    p.hide();
    p.show();
    tick();
    EXPECT_TRUE(stopped());
}

// A rate page's start reads the texts its run reads (the rate; the hold value
// and hold time on the force and deformation pages and, with 闭环控制, on the
// displacement page). One that is neither empty nor a number refuses the start
// before anything of it changes; empty texts and numbers start as they did,
// and so does a start while a page run already holds the control.
TEST_F(PanelRun, ARatePageTextThatIsNoNumberRefusesTheStart)
{
    TTestCtrl &p = *panel;
    startsWriteTheRecord();
    struct Case
    {
        int page;
        bool closedLoop;
        bool timeBoxOn;
        bool heldRun;                      // a force run holds the control before the start
        std::array<const char *, 3> texts; // rate, hold value, hold time
        int bad;                           // refused: the text the box names, else -1
        const char *focus;                 // refused: the widget given focus
        int32_t mode;                      // started: the run's control mode and target
        double target;
    };
    const Case cases[] = {
        {StrokePageIndex, true, true, false, {".", "", ""}, 0, "StrokeAdjFreEdit", 0, 0},
        {StrokePageIndex, true, true, false, {"10", "5-", ""}, 1, "StrokeHoldValueEdit", 0, 0},
        {StrokePageIndex, true, true, false, {"10", "5", "-"}, 2, "StrokeHoldTimeEdit", 0, 0},
        {LoadPageIndex, false, true, false, {".", "", ""}, 0, "LoadAdjFreEdit", 0, 0},
        {LoadPageIndex, false, true, false, {"2", "5-", ""}, 1, "LoadHoldValueEdit", 0, 0},
        {LoadPageIndex, false, true, false, {"2", "", "-"}, 2, "LoadHoldTimeEdit", 0, 0},
        {DeforPageIndex, false, true, false, {".", "", ""}, 0, "DeforAdjFreEdit", 0, 0},
        {DeforPageIndex, false, true, false, {"0.5", "5-", ""}, 1, "DeforHoldValueEdit", 0, 0},
        {DeforPageIndex, false, true, false, {"0.5", "", "-"}, 2, "DeforHoldTimeEdit", 0, 0},
        // The hold time is read with its box off too; the disabled edit's box gets focus.
        {LoadPageIndex, false, false, false, {"2", "", "-"}, 2, "LoadHoldTimeCheckBox", 0, 0},
        {StrokePageIndex, true, false, false, {"10", "", "-"}, 2, "StrokeHoldTimeCheckBox", 0, 0},
        // The open-loop displacement run reads no hold text.
        {StrokePageIndex, false, false, false, {"10", "5-", "-"}, -1, nullptr, ControlModeOpenLoop, 0},
        // Empty texts: speed 0, no target; numbers as typed.
        {StrokePageIndex, true, false, false, {"", "", ""}, -1, nullptr, ControlModeStroke, 1000},
        {LoadPageIndex, false, false, false, {"", "", ""}, -1, nullptr, ControlModeLoad, 720},
        {DeforPageIndex, false, true, false, {"0.5", "3", "2"}, -1, nullptr, ControlModeDefor, 3},
        // The held run stays as it is: its page's run reads nothing.
        {LoadPageIndex, false, true, true, {".", "5-", "-"}, -1, nullptr, ControlModeLoad, 50},
    };
    const char *const prefixes[] = {"Stroke", "Load", "Defor"};
    // The operator was last in another window: the refusal brings the panel back.
    QWidget elsewhere;
    elsewhere.show();
    for (const Case &c : cases) {
        const QString prefix = QString::fromLatin1(prefixes[c.page]);
        QLineEdit *edits[] = {p.findChild<QLineEdit *>(prefix + "AdjFreEdit"),
                              p.findChild<QLineEdit *>(prefix + "HoldValueEdit"),
                              p.findChild<QLineEdit *>(prefix + "HoldTimeEdit")};
        for (size_t i = 0; i < 3; ++i)
            edits[i]->setText(QString::fromUtf8(c.texts[i]));
        p.findChild<QCheckBox *>(prefix + "HoldTimeCheckBox")->setChecked(c.timeBoxOn);
        p.CtrlModeCheckBox->setChecked(c.closedLoop);
        p.ModePageControl->setCurrentIndex(c.page);
        if (c.heldRun) {
            ControlCommand held;
            held.nCtrlMode = ControlModeLoad;
            held.nCtrlState = CtrlStateRunning;
            held.nNextCtrlMode = ControlModeLoad;
            held.nTargetState = TargetRamping;
            held.fTarget = 50;
            PostControlCommand(held);
        }
        p.AutoRunImage->setFocus();
        elsewhere.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &elsewhere);
        tick();
        drive.take();
        messages.shown.clear();
        recordWrites = lockCalls = 0;
        const std::string name =
            prefix.toStdString() + " " + c.texts[0] + "|" + c.texts[1] + "|" + c.texts[2];

        p.AutoRunImageClick();
        if (c.bad >= 0) {
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::activeWindow(), &p) << name;
            expectStartRefused("“" + QString::fromUtf8(c.texts[size_t(c.bad)]) + "”不是有效的数字!", c.focus,
                               name);
            continue;
        }
        ASSERT_TRUE(bTestRunning.load()) << name;
        EXPECT_TRUE(messages.texts().isEmpty()) << name;
        EXPECT_EQ(recordWrites, 1) << name;
        tick();
        EXPECT_EQ(test->nNextCtrlMode, c.mode) << name; // the force and deformation runs pre-load first
        if (c.mode != ControlModeOpenLoop)
            EXPECT_FLOAT_EQ(test->fTarget, c.target) << name;
        EXPECT_NE(std::find(drive.calls.begin(), drive.calls.end(), RecordingDrive::run()), drive.calls.end())
            << name;
        p.AutoStopImageClick();
        QCoreApplication::removePostedEvents(nullptr);
        tick();
    }
}

// A field typed without Enter (red) is checked and applied at the start as
// its Enter would: the run goes at the value shown (a stress or strain rate
// converted over the specimen). A text that is no number or a value out of
// range gives the Enter's box and the focus: no run, nothing applied or moved.
// A field in black starts as before, and so does a second edit rewritten by a
// preset after it was typed.
TEST_F(PanelRun, AFieldTypedWithoutEnterIsCheckedAndAppliedAtTheStart)
{
    TTestCtrl &p = *panel;
    startsWriteTheRecord();
    // The extensometer gauge length is the row's: no rate taken at the start writes it.
    float so = 50, lo = 50, le = 40; // mm², mm; the machine shows kN
    sys.CurGaugeLength = 50;
    p.setSpecimenFields(&so, &lo, &le);

    struct Typed
    {
        const char *edit;
        const char *text;
    };
    struct Case
    {
        int page;
        std::vector<Typed> typed;
        const char *box = nullptr;   // refused: the box; started: nothing
        const char *focus = nullptr; // refused: the field given focus
        double speed = 0;            // started: the run's rate (the stage-1 stress rate on 拉伸)
        double target = 0;           // started on 拉伸: the yield hold stress and the separation speed
        double split = 0;
        int presetAfter = -1; // a deformation preset pressed after the typing
        float loAtStart = 50; // the gauge length when 开始 is pressed
    };
    const char *const range = "超出有效范围!";
    const char *const noNumber = "“.”不是有效的数字!";
    const int stroke = StrokePageIndex, load = LoadPageIndex, defor = DeforPageIndex,
              tension = TensionPageIndex;
    const Case cases[] = {
        {stroke, {{"StrokeAdjFreEdit", "50"}}, nullptr, nullptr, 50},
        {stroke, {{"StrokeAdjFreEdit", "600"}}, range, "StrokeAdjFreEdit"},
        {load, {{"LoadAdjFreEdit", "2"}}, nullptr, nullptr, 2},
        {load, {{"StressAdjFreEdit", "20"}}, nullptr, nullptr, 1}, // 20 MPa/s x 50 mm²
        {load, {{"LoadAdjFreEdit", "600"}}, range, "LoadAdjFreEdit"},
        {load, {{"StressAdjFreEdit", "."}}, noNumber, "StressAdjFreEdit"},
        {load, {{"StressAdjFreEdit", "20000"}}, range, "StressAdjFreEdit"},
        // Both edits typed: each is checked, the rate edit's value runs.
        {load, {{"LoadAdjFreEdit", "2"}, {"StressAdjFreEdit", "20"}}, nullptr, nullptr, 2},
        {load, {{"LoadAdjFreEdit", "2"}, {"StressAdjFreEdit", "."}}, noNumber, "StressAdjFreEdit"},
        {defor, {{"DeforAdjFreEdit", "0.2"}}, nullptr, nullptr, 0.2},
        {defor, {{"StrainAdjFreEdit", "0.02"}}, nullptr, nullptr, 0.01}, // 0.02 % of 50 mm
        {defor, {{"DeforAdjFreEdit", "600"}}, range, "DeforAdjFreEdit"},
        {defor, {{"StrainAdjFreEdit", "."}}, noNumber, "StrainAdjFreEdit"},
        {defor, {{"StrainAdjFreEdit", "2000"}}, range, "StrainAdjFreEdit"},
        // The 1 mm/s preset pressed after it: the strain edit shows 2 %/s of the
        // 50 mm as a value in force, not typed, so another row's gauge length
        // at the start leaves the run at 1 mm/s.
        {defor, {{"StrainAdjFreEdit", "2000"}}, nullptr, nullptr, 1, 0, 0, 7, 200},
        {tension, {}, nullptr, nullptr, 100, 200, 20},
        {tension, {{"TensionStressAdjFreEdit", "50"}}, nullptr, nullptr, 50, 200, 20},
        {tension, {{"TensionLoadHoldTargetEdit", "150"}}, nullptr, nullptr, 100, 150, 20},
        {tension, {{"SplitStrokeGoSpeedEdit", "30"}}, nullptr, nullptr, 100, 200, 30},
        {tension, {{"TensionStressAdjFreEdit", "."}}, noNumber, "TensionStressAdjFreEdit"},
        {tension, {{"TensionStressAdjFreEdit", "20000"}}, range, "TensionStressAdjFreEdit"},
        // 650 kN over the 600 kN full scale; the valid stress rate typed before it is not applied either.
        {tension,
         {{"TensionStressAdjFreEdit", "50"}, {"TensionLoadHoldTargetEdit", "13000"}},
         "目标值不能大于最大量程!",
         "TensionLoadHoldTargetEdit"},
        {tension, {{"SplitStrokeGoSpeedEdit", "600"}}, range, "SplitStrokeGoSpeedEdit"},
    };
    for (const Case &c : cases) {
        std::string name = std::to_string(c.page);
        for (const Typed &t : c.typed)
            name += std::string(" ") + t.edit + "=" + t.text;
        // Applied values in black on every page.
        lo = 50;
        test->fStressRate = 100;
        test->fYieldHoldPoint = 200;
        test->fSplitSpeed = 20;
        p.FormShow();
        TTestCtrl::Press(p.StrokeAdjFreSpeedBtn[13]); // 10 mm/min
        TTestCtrl::Press(p.LoadAdjFreSpeedBtn[6]);    // 1 kN/s
        TTestCtrl::Press(p.DeforAdjFreSpeedBtn[6]);   // 0.5 mm/s
        p.ModePageControl->setCurrentIndex(c.page);
        for (const Typed &t : c.typed) {
            QLineEdit *edit = p.findChild<QLineEdit *>(QString::fromLatin1(t.edit));
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(t.text));
            ASSERT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red)) << name;
        }
        if (c.presetAfter >= 0)
            TTestCtrl::Press(p.DeforAdjFreSpeedBtn[size_t(c.presetAfter)]);
        lo = c.loAtStart;
        tick();
        drive.take();
        messages.shown.clear();
        recordWrites = lockCalls = 0;

        p.AutoRunImageClick();
        if (c.box) {
            expectStartRefused(QString::fromUtf8(c.box), c.focus, name);
            EXPECT_DOUBLE_EQ(test->fStressRate, 100) << name;
            EXPECT_DOUBLE_EQ(test->fYieldHoldPoint, 200) << name;
            EXPECT_DOUBLE_EQ(test->fSplitSpeed, 20) << name;
        } else {
            EXPECT_TRUE(bTestRunning.load()) << name;
            EXPECT_TRUE(messages.texts().isEmpty()) << name;
            EXPECT_EQ(recordWrites, 1) << name;
            tick();
            EXPECT_FLOAT_EQ(test->fSpeed, c.speed) << name;
            EXPECT_EQ(le, 40.0f) << name;
            if (c.page == TensionPageIndex) {
                EXPECT_EQ(test->nTensionStage, 1) << name;
                EXPECT_FLOAT_EQ(test->fTarget, c.target) << name;
                EXPECT_DOUBLE_EQ(test->fSplitSpeed, c.split) << name;
            }
        }
        // Each row starts idle, whatever the last one did.
        if (bTestRunning.load())
            p.AutoStopImageClick();
        QCoreApplication::removePostedEvents(nullptr);
        tick();
    }
}

// 闭环控制 switched during a displacement run reads the texts its command
// uses (the rate; switching on, the hold value) before it changes anything:
// a refused one leaves the switch, the tick's flag, the hold controls and the
// control as they were, on either drive.
TEST_F(PanelRun, TheClosedLoopSwitchDuringARunReadsItsTextsFirst)
{
    TTestCtrl &p = *panel;
    struct Case
    {
        bool closedLoop; // the run's switch before the click
        const char *rate;
        const char *hold;
        const char *refused; // the text the box names, or nothing: switched
        double speed;        // switched: the command's speed
    };
    const Case cases[] = {
        {true, ".", "20", ".", 0},
        {false, "10", "5-", "5-", 0},
        {false, "-.", "20", "-.", 0},
        {true, "10", "20", nullptr, 10},
        {false, "10", "20", nullptr, 10},
        // An empty rate is refused as well.
        {true, "", "20", "", 0},
    };
    for (const int32_t motor : {0, 1}) {
        sys.MotorType = motor;
        for (const Case &c : cases) {
            const std::string name = std::string(motor ? "stepper " : "servo ") +
                                     (c.closedLoop ? "closed loop, rate " : "open loop, rate ") + c.rate +
                                     ", hold " + c.hold;
            p.ModePageControl->setCurrentIndex(StrokePageIndex);
            p.CtrlModeCheckBox->setChecked(c.closedLoop);
            p.StrokeAdjFreEdit->setText(QStringLiteral("10"));
            p.StrokeHoldValueEdit->setText(QStringLiteral("20"));
            p.AutoRunImageClick();
            ASSERT_TRUE(bTestRunning.load()) << name;
            tick();
            const int32_t runMode = test->nNextCtrlMode;
            ASSERT_EQ(runMode, c.closedLoop ? ControlModeStroke : ControlModeOpenLoop) << name;
            drive.take();
            messages.shown.clear();
            p.StrokeAdjFreEdit->setText(QString::fromUtf8(c.rate));
            p.StrokeHoldValueEdit->setText(QString::fromUtf8(c.hold));

            p.CtrlModeCheckBox->click();
            const bool on = c.refused ? c.closedLoop : !c.closedLoop;
            EXPECT_EQ(p.CtrlModeCheckBox->isChecked(), on) << name;
            EXPECT_EQ(ctrlModeChecked.load(), on) << name;
            EXPECT_EQ(p.StrokeHoldValueEdit->isVisible(), on) << name;
            if (c.refused) {
                EXPECT_EQ(messages.texts(),
                          QStringList{"“" + QString::fromUtf8(c.refused) + "”不是有效的数字!"})
                    << name;
                EXPECT_FALSE(ControlCommandPending()) << name;
                tick();
                EXPECT_EQ(test->nNextCtrlMode, runMode) << name;
            } else {
                EXPECT_TRUE(messages.texts().isEmpty()) << name;
                ASSERT_TRUE(ControlCommandPending()) << name;
                tick();
                EXPECT_EQ(test->nNextCtrlMode, on ? ControlModeStroke : ControlModeOpenLoop) << name;
                EXPECT_FLOAT_EQ(test->fSpeed, c.speed) << name;
                if (on)
                    EXPECT_FLOAT_EQ(test->fTarget, 20) << name;
            }
            p.AutoStopImageClick();
            QCoreApplication::removePostedEvents(nullptr);
            tick();
        }
    }
}

TEST_F(PanelRun, JogReversalAndServoStop)
{
    TTestCtrl &p = *panel;
    p.HandAdjustImageClick();
    ASSERT_TRUE(bHandRun.load());
    EXPECT_EQ(p.ModePageControl->tabPosition(), QTabWidget::South);
    p.StrokeAdjFreEdit->setText(QStringLiteral("20"));
    fStrokeValue = 3;
    p.UpImageClick();
    tick();
    EXPECT_EQ(test->nCtrlState, CtrlStateJogUp);
    const auto calls = drive.take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<RecordingDrive::Call>(calls.begin(), calls.begin() + 3),
              (std::vector<RecordingDrive::Call>{RecordingDrive::direction(1), RecordingDrive::speed(20),
                                                 RecordingDrive::run()}));
    EXPECT_EQ(fReturnTarget.load(), 3.0f);
    EXPECT_EQ(symbol, 1);
    p.UpImageClick(); // its own image again: nothing
    EXPECT_FALSE(ControlCommandPending());

    fStrokeValue = 7;
    p.DownImageClick(); // reverses at once
    tick();
    EXPECT_EQ(test->nCtrlState, CtrlStateJogDown);
    EXPECT_EQ(drive.take().front(), RecordingDrive::direction(2));
    EXPECT_EQ(fReturnTarget.load(), 7.0f);
    EXPECT_TRUE(bJogUp.load() && bJogDown.load());

    p.HandStopImageClick();
    tick();
    EXPECT_EQ(test->nCtrlState, CtrlStateIdle);
    EXPECT_FALSE(bJogUp.load() || bJogDown.load());
    EXPECT_EQ(symbol, 0);
    events(); // no WM_CTRL_HAND after a jog: hand mode stays
    EXPECT_TRUE(bHandRun.load());

    // Leaving hand mode on machine type 0 brings the recorded page back.
    sys.ModePageIndex = LoadPageIndex;
    p.HandAdjustImageClick();
    EXPECT_EQ(p.ModePageControl->tabPosition(), QTabWidget::North);
    EXPECT_EQ(p.ModePageControl->currentIndex(), LoadPageIndex);
}

TEST_F(PanelRun, StepperStopRunsDownAndANonNumericRatePostsNothing)
{
    sys.MotorType = 1;
    TTestCtrl &p = *panel;
    p.HandAdjustImageClick();
    p.StrokeAdjFreEdit->setText(QStringLiteral("1..2"));
    p.DownImageClick();
    EXPECT_FALSE(ControlCommandPending());
    EXPECT_FALSE(bJogDown.load());
    ASSERT_EQ(messages.texts().size(), 1);

    p.StrokeAdjFreEdit->setText(QStringLiteral("20"));
    p.DownImageClick();
    tick();
    drive.take();
    p.HandStopImageClick();
    tick();
    EXPECT_EQ(test->nCtrlState, CtrlStateStopping); // the tick steps the speed down
}

TEST_F(PanelRun, ReturnByUnloadRateAndBackOutOfHandMode)
{
    TTestCtrl &p = *panel;
    sys.fUnloadRate = 50;
    fMaxStrokeSpeed = 500;
    test->fMinStrokeSpeed = 0.0005;
    p.HandAdjustImageClick();
    p.StrokeAdjFreEdit->setText(QStringLiteral("abc")); // not read: the unload rate is in range
    fReturnTarget = 5;
    fStrokeValue = r.fStrokeValue = 10; // the tick's reading as well
    p.ResetImageClick();
    tick();
    EXPECT_EQ(test->nCtrlState, CtrlStateReturn);
    EXPECT_EQ(test->fSpeed, 50);
    EXPECT_EQ(nReturnDir.load(), 1);
    EXPECT_EQ(drive.take().front(), RecordingDrive::direction(2));
    EXPECT_TRUE(messages.texts().isEmpty());
    p.ResetImageClick(); // again during the return: nothing
    EXPECT_FALSE(ControlCommandPending());

    // Stopped: the panel leaves hand mode once WM_CTRL_HAND arrives.
    p.HandStopImageClick();
    EXPECT_TRUE(bHandRun.load());
    events();
    EXPECT_FALSE(bHandRun.load());

    // At the target: armed, no direction, no run.
    p.HandAdjustImageClick();
    tick();
    drive.take();
    fReturnTarget = 10;
    p.ResetImageClick();
    EXPECT_EQ(ControlView().nCtrlState, CtrlStateReturn);
    EXPECT_TRUE(bReturnRun.load());
    EXPECT_EQ(nReturnDir.load(), 0);
    tick();
    for (const RecordingDrive::Call &c : drive.take()) {
        EXPECT_NE(c.op, RecordingDrive::Op::Direction);
        EXPECT_NE(c.op, RecordingDrive::Op::Run);
    }
    fMaxStrokeSpeed = 0;
}

// A jog, then 复位: the return comes back to where the jog began and stops
// there by itself, whatever drive takes the direction and whatever spring kind
// was put in force since. A serial or voltage drive turns only with a speed: the
// return sends its own even where the jog sent the same. On the spring machine
// the return runs on the crosshead's own count.
TEST_F(PanelRun, AReturnArrivesWhereItsJogBegan)
{
    struct Case
    {
        const char *what;
        int32_t machine;
        bool doubleSpace;
        int32_t ctrlMode;
        int32_t motorType;
        int page;
        bool up;                         // the jog's way
        int32_t kindAtJog, kindAtReturn; // SpringTCMode
        double unloadRate; // 10 and 20: the jog's rate; 1000 is outside the page: the typed rate
    };
    const Case cases[] = {
        {"serial drive, the unload rate", 0, false, CtrlModeSerial, 0, StrokePageIndex, true, 0, 0, 10},
        {"voltage drive, the typed rate", 0, false, CtrlModeVoltage, 0, StrokePageIndex, true, 0, 0, 1000},
        {"voltage drive, two spaces, down", 0, true, CtrlModeVoltage, 0, StrokePageIndex, false, 0, 0, 10},
        {"torsion spring, two spaces, down", 6, true, CtrlModePulse, 0, StrokePageIndex, false, 0, 0, 20},
        {"torsion spring, two spaces, up", 6, true, CtrlModeSerial, 0, StrokePageIndex, true, 0, 0, 20},
        {"torsion spring, two spaces, stepper, 力 page", 6, true, CtrlModePulse, 1, LoadPageIndex, false, 0,
         0, 20},
        {"spring, one space, 压簧 then 拉簧", 5, false, CtrlModeVoltage, 0, StrokePageIndex, false, 2, 1, 20},
        {"spring, one space, 拉簧 then 压簧", 5, false, CtrlModeVoltage, 0, StrokePageIndex, true, 1, 2, 20},
        {"spring, two spaces, 压簧 then 拉簧", 5, true, CtrlModeVoltage, 0, StrokePageIndex, false, 2, 1, 20},
        {"spring, two spaces, 拉簧 then 压簧", 5, true, CtrlModePulse, 0, StrokePageIndex, true, 1, 2, 20},
        {"spring, one space, stepper", 5, false, CtrlModePulse, 1, StrokePageIndex, false, 2, 1, 20},
        {"spring, two spaces, stepper", 5, true, CtrlModePulse, 1, StrokePageIndex, true, 1, 2, 20},
        {"spring, two spaces, stepper, 压簧 kept", 5, true, CtrlModePulse, 1, StrokePageIndex, false, 2, 2,
         20},
    };
    TTestCtrl &p = *panel;
    ScopedValue maxSpeed(fMaxStrokeSpeed, 500.0);
    test->fMinStrokeSpeed = 0.0005;
    sys.CardType = 1; // the displacement is counted from the card's pulses
    sys.InitialStroke = 60;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sys.MachineType = c.machine;
        sys.DoubleSpace = c.doubleSpace;
        sys.CtrlMode = c.ctrlMode;
        sys.MotorType = c.motorType;
        sys.fUnloadRate = c.unloadRate;
        test->fTargetSpeed = 20; // the stepper's speed, reached at once
        test->fVoSpeed = 100;
        test->SpringTCMode = c.kindAtJog;
        Crosshead x;
        x.directionWithSpeed = c.motorType == 0 && c.ctrlMode != CtrlModePulse;
        x.position = 20;
        r = x.read(sys, test->SpringTCMode);
        fStrokeValue = r.fStrokeValue;
        fStrokeCount = r.fStrokeCount;
        fOpenLoopSpeed = 0;

        p.HandAdjustImageClick();
        ASSERT_TRUE(bHandRun.load());
        activeModePage.store(c.page);
        const double jogRate = c.unloadRate <= 500 ? c.unloadRate : 10;
        p.StrokeAdjFreEdit->setText(QString::number(jogRate));
        c.up ? p.UpImageClick() : p.DownImageClick();
        for (int n = 0; n < 200; ++n) // 10 s
            moveTick(x);
        EXPECT_NEAR(x.position, 20 + (c.up ? 1 : -1) * jogRate / 6, 0.1);
        p.HandStopImageClick();
        ASSERT_TRUE(untilStill(x, 20));
        const double stoppedAt = x.position;

        // A row of the other kind shown, the kind put in force as the board does.
        ControlCommand kind;
        kind.SpringTCMode = c.kindAtReturn;
        PostControlCommand(kind);
        moveTick(x);

        p.ResetImageClick();
        EXPECT_TRUE(bReturnRun.load());
        EXPECT_TRUE(untilStill(x, 5000)) << "at " << x.position << " from " << stoppedAt;
        EXPECT_NEAR(x.position, 20, 0.05);
        events(); // WM_CTRL_HAND: out of hand mode
        if (bHandRun.load())
            p.HandAdjustImageClick();
        ASSERT_FALSE(bHandRun.load());
        drive.take();
    }
    sys.MotorType = 0;
    activeModePage.store(0);
}

// On the spring machine a displacement run loads downwards, one space or two,
// and the end's 卸载返回 brings the crosshead back to where the test began,
// although the end put the next row's spring kind in force before it.
TEST_F(PanelRun, ASpringTestsReturnComesBackToWhereItBegan)
{
    TTestCtrl &p = *panel;
    ScopedValue maxSpeed(fMaxStrokeSpeed, 500.0);
    startsWriteTheRecord();
    test->fMinStrokeSpeed = 0.0005;
    sys.MachineType = SpringMachineType;
    sys.CtrlMode = CtrlModeVoltage;
    sys.InitialStroke = 60;
    sys.bUnloadRate = true;
    sys.fUnloadRate = 20;
    for (bool doubleSpace : {false, true})
        for (const auto &[run, next] : {std::pair{2, 1}, std::pair{1, 2}}) {
            SCOPED_TRACE(::testing::Message() << (doubleSpace ? "two spaces, " : "one space, ") << "kind "
                                              << run << " then " << next);
            sys.DoubleSpace = doubleSpace;
            test->SpringTCMode = run;
            Crosshead x;
            x.directionWithSpeed = true;
            x.position = 20;
            r = x.read(sys, run);
            fStrokeValue = r.fStrokeValue;
            fStrokeCount = r.fStrokeCount;

            p.ModePageControl->setCurrentIndex(StrokePageIndex);
            activeModePage.store(StrokePageIndex);
            p.CtrlModeCheckBox->setChecked(false);
            p.StrokeAdjFreEdit->setText(QStringLiteral("10"));
            p.AutoRunImageClick();
            ASSERT_TRUE(bTestRunning.load());
            for (int n = 0; n < 1200; ++n) // 60 s at 10 mm/min
                moveTick(x);
            EXPECT_EQ(x.direction, 2) << "down";
            EXPECT_NEAR(x.position, 10, 0.05);

            p.AutoStopImageClick();
            ASSERT_FALSE(bTestRunning.load());
            // The next row's kind in force before the return is taken.
            ControlCommand kind;
            kind.SpringTCMode = next;
            PostControlCommand(kind);
            ApplyPendingControlCommand(*test, drive);
            r = x.read(sys, next);
            fStrokeValue = r.fStrokeValue;
            fStrokeCount = r.fStrokeCount;

            EXPECT_TRUE(untilStill(x, 5000)) << "at " << x.position;
            EXPECT_NEAR(x.position, 20, 0.05);
            events();
            if (bHandRun.load())
                p.HandAdjustImageClick();
            drive.take();
        }
    activeModePage.store(0);
}

// The displacement page's open-loop run and 闭环控制 turned off during it
// drive the way the machine loads (two spaces: down, but up on the cupping
// machine; one space: by the loading direction, but down on the spring
// machine), and the switch sends its speed in its first control period
// although the run's first open-loop period sent the same.
TEST_F(PanelRun, TheDisplacementRunAndTheSwitchTurnedOffDriveTheRunsWay)
{
    struct Case
    {
        int32_t machine;
        bool doubleSpace;
        int32_t loadDirection;
        int direction;
    };
    const Case cases[] = {
        {0, true, 1, 2},  {7, true, 1, 1},  {0, false, 2, 2},
        {0, false, 1, 1}, {5, false, 1, 2}, {5, true, 1, 2},
    };
    TTestCtrl &p = *panel;
    ScopedValue maxSpeed(fMaxStrokeSpeed, 500.0);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "machine " << c.machine << (c.doubleSpace ? " two spaces" : "")
                                          << " loading " << c.loadDirection);
        sys.MachineType = c.machine;
        sys.DoubleSpace = c.doubleSpace;
        sys.LoadDirection = c.loadDirection;
        p.ModePageControl->setCurrentIndex(StrokePageIndex);
        activeModePage.store(StrokePageIndex);
        p.CtrlModeCheckBox->setChecked(false);
        p.StrokeAdjFreEdit->setText(QStringLiteral("10"));
        p.StrokeHoldValueEdit->setText(QStringLiteral("20"));
        p.AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load());
        tick();
        auto calls = drive.take();
        const auto isDirection = [](const RecordingDrive::Call &call) {
            return call.op == RecordingDrive::Op::Direction;
        };
        const auto first = std::find_if(calls.begin(), calls.end(), isDirection);
        ASSERT_NE(first, calls.end());
        EXPECT_EQ(*first, RecordingDrive::direction(c.direction));

        p.CtrlModeCheckBox->click(); // on: the displacement loop
        for (int n = 0; n < 5; ++n)
            tick();
        drive.take();
        p.CtrlModeCheckBox->click(); // off: the open-loop run again
        tick();
        calls = drive.take();
        const auto direction = std::find(calls.begin(), calls.end(), RecordingDrive::direction(c.direction));
        EXPECT_NE(direction, calls.end());
        EXPECT_NE(std::find(direction, calls.end(), RecordingDrive::speed(10)), calls.end());
        EXPECT_EQ(symbol, c.direction);
        p.AutoStopImageClick();
        QCoreApplication::removePostedEvents(nullptr);
        tick();
    }
    activeModePage.store(0);
}

TEST_F(PanelRun, LeavingHandModeDuringATestEndsIt)
{
    TTestCtrl &p = *panel;
    p.AutoRunImageClick();
    ASSERT_TRUE(bTestRunning.load());
    p.HandAdjustImageClick();
    p.HandAdjustImageClick();
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_TRUE(bDataUnsaved.load()); // the end ran: the curve waits for its record
    EXPECT_FALSE(ReadCurveFile(install + "/tmp.crv").isEmpty());
    tick();
    EXPECT_EQ(test->nCtrlState, CtrlStateIdle);
}

// 步进电机调节's 上升 and 运行 drive with no control state: an overload seen
// by the display timer, 停止 and F6 stop them all the same, in hand mode and
// out of it, and do nothing else of a stop.
TEST_F(PanelRun, StopsReachTheStepperTrialsRuns)
{
    TTestCtrl &p = *panel;
    TAdjustStepMotor trial;
    const ScopedValue panelInUse(TestCtrl, &p);
    const ScopedValue keepSupervision(supervisionState());
    float overload = 320; // above 1.03 × 300 kN; a new force each time
    struct Stop
    {
        const char *name;
        bool handMode;
        std::function<void()> stop;
    };
    const Stop stops[] = {
        {"overload", false,
         [&] {
             fLoadValue = overload++;
             DispTimerSupervision();
         }},
        {"停止", false, [&] { p.AutoStopImageClick(); }},
        {"停止 in hand mode", true, [&] { p.HandStopImageClick(); }},
        {"F6", false, [&] { p.FormKeyDown(117); }},
        {"F6 in hand mode", true, [&] { p.FormKeyDown(117); }},
    };
    for (const Stop &s : stops) {
        for (const bool jog : {true, false}) {
            SCOPED_TRACE(std::string(s.name) + (jog ? " after 上升" : " after 运行"));
            if (bHandRun.load() != s.handMode)
                p.HandAdjustImageClick();
            if (jog)
                trial.SpeedButton1Click();
            else
                trial.BitBtn1Click();
            tick();
            drive.take();
            ASSERT_EQ(bJogUp.load(), jog);
            s.stop();
            tick();
            EXPECT_EQ(drive.take(), std::vector<RecordingDrive::Call>{RecordingDrive::stop()});
            EXPECT_FALSE(bJogUp.load() || bJogDown.load());
            EXPECT_EQ(test->nCtrlState, CtrlStateIdle);
            EXPECT_EQ(symbol, -1); // no stop pictures, symbol or status
        }
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PanelRun, TheControllerHearsUpDownAndStop)
{
    PtyPair line;
    ASSERT_TRUE(line.ok());
    ComEnvironment com1{1, line.slavePath()};
    TComm rl;
    RLComm = &rl;
    rl.SetPortOpen(true);
    sys.CardType = 7;
    TTestCtrl &p = *panel;
    p.HandAdjustImageClick();
    p.StrokeAdjFreEdit->setText(QStringLiteral("20"));
    p.UpImageClick();
    tick();
    p.DownImageClick();
    tick();
    p.HandStopImageClick();
    tick();
    EXPECT_EQ(line.receive(3), QByteArray("UDT"));
    fReturnTarget = 1;
    fStrokeValue = 2;
    p.ResetImageClick(); // the return sends nothing
    tick();
    EXPECT_EQ(line.receive(1), QByteArray());
    rl.SetPortOpen(false);
    RLComm = nullptr;
}

} // namespace
