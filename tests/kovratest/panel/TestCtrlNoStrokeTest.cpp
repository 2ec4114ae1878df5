// The panel of the machine without displacement: its dial, its show, its
// keys and its button, and a test started and ended from its images.

#include "kovratest/panel/TestCtrlNoStrokeForm.h"

#include "PanelMachine.h"

#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/panel/ForceDial.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Fixture that builds a fresh panel for each test, on its own records, temporary install folder
// and message service. The control commands, live values and run hooks are process-wide, so they
// are reset both before the panel is built and after it is gone; otherwise a run left on by one
// test would show up in the next.
class NoStrokePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPanelMachine(records.sys);
        records.sys.MachineType = 3;
        records.sys.CurMaxLoad = 5;
        records.sys.LoadFullScale = 1000;
        SetLiveControlDefaults(records.test);
        UseInstallFolder(dir, env);
        ResetControlCommands();
        ResetLiveValues();
        testRunHooks() = TestRunHooks{};
        panel = std::make_unique<TTestCtrlNoStroke>();
        // Status texts are appended, never replaced, so a test compares the whole history. The
        // lambda holds this fixture, which outlives the panel because TearDown destroys the panel
        // first.
        panel->setMainStatus = [this](const QString &text) { status << text; };
    }
    void TearDown() override
    {
        panel.reset();
        // A null receiver drops the queued events of every object, so nothing posted during this
        // test is delivered in a later one.
        QCoreApplication::removePostedEvents(nullptr);
        testRunHooks() = TestRunHooks{};
        ResetControlCommands();
        ResetLiveValues();
    }

    ScopedRecords records;
    QTemporaryDir dir;
    ScopedEnvironment env;
    AnsweringMessageService messages;
    QStringList status;
    std::unique_ptr<TTestCtrlNoStroke> panel;
};

TEST_F(NoStrokePanel, DialInNewtonAndTheShowArmsTheRemoval)
{
    EXPECT_EQ(TestCtrlNoStroke, panel.get());
    EXPECT_EQ(panel->windowTitle(), "TestCtrlNoStroke");
    EXPECT_EQ(panel->FrontMainLabel->text(), "控制板");
    EXPECT_EQ(panel->LoadRateHintLabel->text(), "加载速度  (N/s)");
    EXPECT_EQ(panel->LoadShockwaveFlash->scale().value("MaxTextField"), "1000");
    EXPECT_EQ(panel->LoadShockwaveFlash->scale().value("UnitTextField"), "N");
    EXPECT_EQ(panel->LoadShockwaveFlash->BackgroundColor(), 12632256);
    EXPECT_EQ(panel->LoadRateLabel->text(), "0.0");
    EXPECT_EQ(panel->Panel5->toolTip(), "试验力加载速度");

    records.test.bAutoTakeDefor = true;
    // Cleared after the panel is built, so a true value below can only come from the show.
    bTakeDeforArmed = false;
    panel->show();
    EXPECT_TRUE(bTakeDeforArmed.load());
}

TEST_F(NoStrokePanel, ImagesAndKeysStartAndEndATest)
{
    // This local service receives the boxes in place of the fixture's, and its No also answers the
    // second start, made through the image.
    AnsweringMessageService answers;
    answers.defaultAnswer = MsgAnswer::No; // no area: go on without one
    panel->FormKeyDown(116);
    EXPECT_TRUE(bTestRunning.load());
    EXPECT_EQ(status, QStringList{"试验开始"});
    EXPECT_EQ(answers.texts(), QStringList{"试验之前，请先输入试样面积!"});
    EXPECT_FALSE(ControlCommandPending()); // the valve loads, not the drive

    panel->FormKeyDown(117);
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_EQ(status, (QStringList{"试验开始", "试验停止"}));
    EXPECT_FALSE(ControlCommandPending());

    emit panel->AutoRunImage->clicked();
    EXPECT_TRUE(bTestRunning.load());
    emit panel->AutoStopImage->clicked();
    EXPECT_FALSE(bTestRunning.load());
}

TEST_F(NoStrokePanel, OtherSettingsOpenTheRemovalDialog)
{
    records.test.fTakeDeforValue = 2.5;
    QString seen;
    // Queued before the click because the modal dialog blocks it: the timer fires inside the
    // dialog's own event loop, reads the fields and presses BitBtn2 so that the click can return.
    // With no dialog, the assertion leaves only the lambda and the text stays empty.
    QTimer::singleShot(0, [&seen] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        seen = dialog->windowTitle() + " " + dialog->findChild<QLineEdit *>("DeforJumpValueEdit")->text();
        dialog->findChild<QPushButton *>("BitBtn2")->click();
    });
    panel->AutoTakeDeforSpeedBtn->click();
    EXPECT_EQ(seen, "设置 2.5");
}

} // namespace
