// The tuning dialogs: PID sets as numbers and on scroll bars, the stepper
// drive's ramp, all handed to the tick whole, and nothing stored from a
// dialog with a bad number.

#include "kovratest/panel/TuningDialogs.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// Applying a command requires a Drive. This one ignores every motor call, so the tests see only
// what changes in the records.
class NoDrive : public Drive
{
public:
    void SetMotorDirection(int) override {}
    void SetMotorSpeed(float) override {}
    void MotorRun() override {}
    void MotorStop() override {}
};

class TuningDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSys = SysPara;
        savedTest = TestPara;
        SysPara = &sys;
        TestPara = &test;
        sys.nCtrlPeriod = 50;
        sys.StrokePID = PIDPARA{1, 0.0125, 0, 5, 100};
        sys.LoadPID = PIDPARA{1500, 0, 0, 0, 0};
        sys.DeforPID = PIDPARA{2, 0, 0, 0, 0};
        sys.StepPID = {1, 0, 0};
        ResetControlCommands();
        ResetLiveControl();
    }
    void TearDown() override
    {
        // Pending commands are cleared while the pointers still lead to this fixture's records.
        // The old pointers are then put back, as the fixture's records are about to be destroyed.
        ResetControlCommands();
        ResetLiveControl();
        SysPara = savedSys;
        TestPara = savedTest;
    }
    // Plays the part of the control tick: applies waiting commands until none is left, then
    // publishes the resulting state for the views to read.
    void tickTakes()
    {
        NoDrive drive;
        while (ApplyPendingControlCommand(test, drive)) {
        }
        PublishControlState(test);
    }

    SYSPARA sys;
    TESTPARAMETER test;
    SYSPARA *savedSys = nullptr;
    TESTPARAMETER *savedTest = nullptr;
    AnsweringMessageService messages;
};

TEST_F(TuningDialogs, PidNumbersShowThreeDecimalsAndAreStoredAllOrNone)
{
    TPIDPara d;
    d.FormShow();
    // Rows run stroke, load, deformation; the columns run from P to IFull. The two object names
    // pin both ends of that grid.
    EXPECT_EQ(d.edits[0][0]->objectName(), "StrokePEdit");
    EXPECT_EQ(d.edits[2][4]->objectName(), "DeforIFullEdit");
    EXPECT_EQ(d.edits[0][0]->text(), "1.000");
    EXPECT_EQ(d.edits[0][4]->text(), "100.000");
    EXPECT_EQ(d.edits[1][0]->text(), "1500.000");

    // A bad number anywhere: not one of the fifteen changes.
    for (auto &row : d.edits)
        for (QLineEdit *e : row)
            e->setText("7");
    // The bad text sits in the last row, so the stroke and load rows before it would already have
    // changed if values were stored while being read.
    d.edits[2][2]->setText("x");
    d.SaveBitBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_DOUBLE_EQ(sys.StrokePID.P, 1);
    EXPECT_DOUBLE_EQ(sys.LoadPID.P, 1500);

    d.edits[2][2]->setText("0.5");
    d.SaveBitBtnClick();
    // No test is running, so the values are in the record at once, without a tick.
    EXPECT_DOUBLE_EQ(sys.StrokePID.P, 7);
    EXPECT_DOUBLE_EQ(sys.StrokePID.IFull, 7);
    EXPECT_DOUBLE_EQ(sys.LoadPID.IOff, 7);
    EXPECT_DOUBLE_EQ(sys.DeforPID.D, 0.5);
    EXPECT_DOUBLE_EQ(sys.DeforPID.IFull, 7);
}

TEST_F(TuningDialogs, OpeningTheBarsChangesNoGainOnlyAMovedBarDoes)
{
    TPIDParaAdjust d;
    int saves = 0;
    // Counts the calls and reports success, which lets the test tell a dialog that writes its
    // settings from one that does not.
    d.saveSettings = [&saves] { return ++saves, true; };
    d.FormShow();
    // This bar has 1000 steps per unit: 0.0125 gives 12.5 and shows as 12. Writing the bar's
    // position back on opening would turn the gain into 0.012.
    EXPECT_EQ(d.bar("StrokeIScrollBar")->value(), 12);
    EXPECT_EQ(d.bar("StrokeIScrollBar")->maximum(), 1000);
    // Ten steps per unit would put 1500 at 15000, so the bar stops at its maximum of 10000.
    // Written back, that would cut the gain to 1000.
    EXPECT_EQ(d.bar("LoadPScrollBar")->value(), 10000);
    EXPECT_DOUBLE_EQ(sys.StrokePID.I, 0.0125); // between two bar steps, kept
    EXPECT_DOUBLE_EQ(sys.LoadPID.P, 1500);     // past the bar's end, kept
    EXPECT_EQ(d.label("StrokeILabel")->text(), "0.0125");

    d.bar("StrokeIScrollBar")->setValue(13);
    EXPECT_DOUBLE_EQ(sys.StrokePID.I, 0.013);
    EXPECT_EQ(d.label("StrokeILabel")->text(), "0.013");
    // Moving one bar must leave the other gains alone, including one its own bar cannot represent.
    EXPECT_DOUBLE_EQ(sys.LoadPID.P, 1500);
    d.bar("DeforDScrollBar")->setValue(25);
    EXPECT_DOUBLE_EQ(sys.DeforPID.D, 2.5);

    // Cancel keeps what was moved and writes nothing; OK writes.
    d.CancelBitBtnClick();
    EXPECT_DOUBLE_EQ(sys.StrokePID.I, 0.013);
    EXPECT_EQ(saves, 0);
    d.SaveBitBtnClick();
    EXPECT_EQ(saves, 1);
}

TEST_F(TuningDialogs, GainsMovedDuringARunReachTheTickWhole)
{
    TPIDParaAdjust d;
    d.FormShow();
    bTestRunning.store(true);
    d.bar("LoadPScrollBar")->setValue(20);
    d.bar("LoadIScrollBar")->setValue(30);
    EXPECT_DOUBLE_EQ(sys.LoadPID.P, 1500); // not yet: the tick takes them together
    // The tuning view already shows the waiting value while the record still holds the old one.
    // The second bar move has to build on this view, or it would bring back the old P of 1500.
    EXPECT_DOUBLE_EQ(ControlTuningView().LoadPID.P, 2);
    tickTakes();
    // The flag is global, so it is cleared before the last checks.
    bTestRunning.store(false);
    EXPECT_DOUBLE_EQ(sys.LoadPID.P, 2);
    EXPECT_DOUBLE_EQ(sys.LoadPID.I, 0.03);
}

TEST_F(TuningDialogs, StepperBarsUseTheirOwnScales)
{
    sys.StepPID = {2.5, 0.37, 1};
    TStepMotorPIDParaAdjust d;
    d.FormShow();
    EXPECT_EQ(d.bar("StepPScrollBar")->value(), 25);
    EXPECT_EQ(d.bar("StepIScrollBar")->value(), 37);
    d.bar("StepIScrollBar")->setValue(40);
    EXPECT_DOUBLE_EQ(sys.StepPID[1], 0.4);
    EXPECT_DOUBLE_EQ(sys.StepPID[0], 2.5);
}

TEST_F(TuningDialogs, StepperApplyBuildsTheRampWithTheNewValuesAndRefusesBadOnes)
{
    TAdjustStepMotor d;
    d.InitSpeedEdit->setText("0");
    d.TargetSpeedEdit->setText("100");
    d.AcSpeedEdit->setText("0.5");
    d.CtrlPeriodEdit->setText("50");
    d.VoSpeedEdit->setText("20");
    ASSERT_TRUE(d.ApplayBitBtnClick());
    tickTakes();
    // A period of 50 gives 40 steps, so index 10 is a quarter of the sine, where it peaks.
    EXPECT_EQ(test.nSineSteps, 40);
    EXPECT_EQ(test.nSineIndex, 0);
    EXPECT_FLOAT_EQ(test.fSineTable[10], 100); // a quarter period: the target speed
    EXPECT_FLOAT_EQ(test.fTargetSpeed, 100);
    EXPECT_FLOAT_EQ(test.fAcSpeed, 0.5f);
    EXPECT_FLOAT_EQ(test.fVoSpeed, 20);

    // Periods the tick would not run, and a bad number last: nothing stored.
    for (const char *period : {"0", "1", "1000", "x"}) {
        messages.shown.clear();
        d.CtrlPeriodEdit->setText(period);
        // A valid new value beside the bad period: it would show up in the record if fields were
        // stored one by one.
        d.AcSpeedEdit->setText("0.25");
        EXPECT_FALSE(d.ApplayBitBtnClick()) << period;
        EXPECT_EQ(messages.shown.size(), 1u) << period;
        EXPECT_FLOAT_EQ(test.fAcSpeed, 0.5f) << period;
        // The view also includes waiting changes, so a refused period that had merely been queued
        // would be noticed here.
        EXPECT_EQ(ControlTuningView().nCtrlPeriod, 50) << period;
    }
    // The largest period accepted here, paired with a bad speed. The period must stay at 50 until
    // the speed is corrected, after which the same 999 goes through.
    d.CtrlPeriodEdit->setText("999");
    d.VoSpeedEdit->setText("fast");
    EXPECT_FALSE(d.ApplayBitBtnClick());
    EXPECT_FLOAT_EQ(test.fAcSpeed, 0.5f);
    EXPECT_EQ(sys.nCtrlPeriod, 50);

    d.VoSpeedEdit->setText("20");
    EXPECT_TRUE(d.ApplayBitBtnClick());
    EXPECT_EQ(sys.nCtrlPeriod, 999);
}

} // namespace
