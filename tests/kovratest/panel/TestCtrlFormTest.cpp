/*
 * Drives a TTestCtrl panel the way an operator and the control tick would, and checks its widgets,
 * its messages and the control state that results. A fixture puts its own SYSPARA and
 * TESTPARAMETER behind the global pointers, and each test builds the panel from them. A press or
 * typed value only queues a control command. The test then plays the tick: it applies the queue to
 * the parameters and a logging drive, and publishes the outcome. Machine settings therefore have
 * to be in place before the panel is created, and parameter checks have to follow the applying
 * step.
 */
#include "kovratest/panel/TestCtrlForm.h"

#include "PanelMachine.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/control/TensionStages.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/panel/PanelEvents.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/shell/ExternalButtonHandlers.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/MessageBox.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The drive operations the commands ask for, in order.
class CommandLogDrive : public Drive
{
public:
    void SetMotorDirection(int direction) override { calls << QStringLiteral("direction %1").arg(direction); }
    // arg() formats a float in the shortest general form, so 12.0f is logged as "speed 12" with no
    // trailing zeros. The expected call lists rely on that.
    void SetMotorSpeed(float speed) override { calls << QStringLiteral("speed %1").arg(speed); }
    void MotorRun() override { calls << QStringLiteral("run"); }
    void MotorStop() override { calls << QStringLiteral("stop"); }
    QStringList calls;
};

// Owns what a panel needs for one test. The globals point into this object while the test runs, so
// the panel must not outlive it.
class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous pointers are kept so that TearDown can put them back; otherwise the globals
        // would point into a destroyed fixture.
        savedSys = SysPara;
        savedTest = TestPara;
        SysPara = &sys;
        TestPara = &test;
        SetPanelMachine(sys);
        SetLiveControlDefaults(test);
        test.fAcSpeed = 0.1f;
        // Redirects the install folder into the temporary directory. Tests find its contents under
        // dir.path() + "/install".
        UseInstallFolder(dir, env);
        // Queue, live values and live control belong to the process, not to the fixture. They are
        // reset before and after a test so that nothing carries over in either direction.
        ResetControlCommands();
        ResetLiveValues();
        ResetLiveControl();
    }

    void TearDown() override
    {
        // The panel goes first, while SysPara and TestPara still point at the fixture's members.
        // Events still posted are dropped next, for whatever receiver, so that none is delivered
        // in a later test.
        panel.reset();
        QCoreApplication::removePostedEvents(nullptr);
        ResetControlCommands();
        ResetLiveValues();
        ResetLiveControl();
        SysPara = savedSys;
        TestPara = savedTest;
    }

    // Builds the panel and applies what its creation queued, so a test starts with an empty queue.
    // On a repeated call the new panel is constructed before the old one is destroyed, because the
    // assignment comes last; references from an earlier call are dead afterwards.
    TTestCtrl &create()
    {
        panel = std::make_unique<TTestCtrl>();
        applyCommands();
        return *panel;
    }

    // Like create(), but showing the panel may queue commands of its own, so the queue is applied
    // a second time.
    TTestCtrl &shown()
    {
        create().show();
        applyCommands();
        return *panel;
    }

    // What the tick would do with the commands handed to it so far.
    void applyCommands()
    {
        // The work is done in the condition: each call applies a command, and the loop ends once a
        // call reports that there was none.
        while (ApplyPendingControlCommand(test, drive)) {
        }
        // Has to follow the loop: ControlView() gives the published state, not the fields of test
        // directly.
        PublishControlState(test);
    }

    // Looks a widget up by object name and type. A wrong name is reported as a failure with that
    // name, so a call whose result is ignored serves as an existence check. Callers that use the
    // pointer need a name that exists.
    template <typename W> W *child(const char *name)
    {
        W *w = panel->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Asks relative to the panel, so the answer doesn't depend on the panel itself being shown. A
    // widget on a tab page that isn't the current one counts as invisible, since the tab widget
    // hides those pages.
    bool visible(const char *name) { return child<QWidget>(name)->isVisibleTo(panel.get()); }

    // Uses isHidden(), the button's own flag, rather than its visibility. The captions can thus be
    // read from pages that aren't current and from a panel that was never shown.
    QStringList presetCaptions(const std::array<QToolButton *, PresetButtonCount> &buttons)
    {
        QStringList captions;
        for (QToolButton *b : buttons)
            if (!b->isHidden())
                captions << b->text();
        return captions;
    }

    // Sends real key events, so the edit's key filter and its Enter handling both run. setText(),
    // used elsewhere, goes past the filter and applies nothing by itself.
    void typeEnter(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Members are destroyed in reverse order, so the panel, declared last, goes before the drive,
    // the message service and the parameters it works with.
    SYSPARA sys;
    TESTPARAMETER test;
    SYSPARA *savedSys = nullptr;
    TESTPARAMETER *savedTest = nullptr;
    QTemporaryDir dir;
    ScopedEnvironment env;
    ScopedSimulatedCard card{0};
    // Records message boxes in place of an operator answering them: shown holds caption, icon and
    // text, texts() the texts alone.
    AnsweringMessageService messages;
    CommandLogDrive drive;
    std::unique_ptr<TTestCtrl> panel;
};

} // namespace

TEST_F(PanelTest, OpenClosedLoopMachineShowsEveryControlPageButTheHoldControls)
{
    TTestCtrl &p = shown();
    EXPECT_EQ(p.objectName(), "TestCtrl");
    EXPECT_EQ(p.windowTitle(), "控制板");
    EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(p.size(), QSize(278, 381));
    EXPECT_TRUE(visible("ModePageControl"));
    EXPECT_FALSE(visible("ClockPanel"));
    EXPECT_TRUE(visible("HandAdjustImage"));
    EXPECT_TRUE(visible("AutoRunPanelPanel"));
    EXPECT_FALSE(visible("HandRunPanel"));
    for (const char *hidden : {"StrokeHoldValueLabel", "StrokeHoldValueEdit", "StrokeHoldTimeCheckBox",
                               "StrokeHoldTimeEdit", "StrokeHoldApplySpeedBtn", "PCSpeedBtn"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    EXPECT_TRUE(visible("CtrlModeCheckBox"));
    EXPECT_FALSE(child<QWidget>("NextStepSpeedBtn")->isEnabled());

    QTabWidget *pages = p.ModePageControl;
    const char *captions[] = {"位移", "力", "变形", "拉伸", "程控", "程控"};
    // The last two pages share a caption, so the index tells them apart: tabs 0 to 4 are visible,
    // tab 5 exists but is hidden.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pages->tabText(i), QString::fromUtf8(captions[i]));
        EXPECT_EQ(pages->isTabVisible(i), i < 5) << i;
    }
    // The lookups are the whole check: child() fails with the name of a sheet that is missing.
    for (const char *sheet : {"StrokeTabSheet", "LoadTabSheet", "DeforTabSheet", "TensionTabSheet",
                              "AutoCtrlTabSheet", "WoodAutoCtrlTabSheet"})
        child<QWidget>(sheet);
    EXPECT_EQ(p.LoadRateUnitLabel->text(), "kN/s");
    EXPECT_EQ(p.LoadRateTitleLabel->text(), "力速度(kN/s)");
}

TEST_F(PanelTest, ClosedLoopSwitchShowsTheDisplacementHoldControls)
{
    TTestCtrl &p = shown();
    p.CtrlModeCheckBox->setChecked(true);
    EXPECT_TRUE(visible("StrokeHoldValueEdit"));
    // The state of the check box is mirrored in a flag that can be read without touching the
    // widget.
    EXPECT_TRUE(ctrlModeChecked.load());
    // Outside a test the switch changes nothing of the control.
    EXPECT_FALSE(ControlCommandPending());
    p.CtrlModeCheckBox->setChecked(false);
    EXPECT_FALSE(visible("StrokeHoldValueEdit"));
}

TEST_F(PanelTest, OtherMachineTypesShowTheirPages)
{
    struct Case
    {
        int machine;
        int card;
    } cases[] = {{1, 2}, {1, 7}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "machine " << c.machine << " card " << c.card);
        // sys is what SysPara points at, so setting the fields before shown() is enough for the
        // new panel to lay itself out for this machine.
        sys.MachineType = c.machine;
        sys.CardType = c.card;
        TTestCtrl &p = shown();
        // Types 2 and 3 show the dial in place of the mode pages, so the checks on tabs and page
        // buttons below don't apply to them.
        const bool hydraulic = c.machine == 2 || c.machine == 3;
        EXPECT_EQ(visible("ModePageControl"), !hydraulic);
        EXPECT_EQ(visible("ClockPanel"), hydraulic);
        EXPECT_EQ(visible("HandAdjustImage"), !hydraulic);
        if (hydraulic)
            continue;
        // Types 1 and 7 have the displacement page only: for {1, 2} tabs 1 to 4 must be hidden and
        // page 0 current, while for {4, 1} the same four tabs must be visible.
        const bool stroke = c.machine == 1 || c.machine == 7;
        for (int tab = 1; tab <= 4; ++tab)
            EXPECT_EQ(p.ModePageControl->isTabVisible(tab), !stroke) << tab;
        EXPECT_EQ(visible("CtrlModeCheckBox"), c.machine == 0 || c.machine == 4);
        EXPECT_EQ(visible("StrokeRunSpeedBtn"), !stroke);
        // Depends on the card, not the machine type: {1, 7} shows the button and {1, 2} doesn't.
        EXPECT_EQ(visible("PCSpeedBtn"), c.card == 7);
        if (stroke)
            EXPECT_EQ(p.ModePageControl->currentIndex(), 0);
    }
}

TEST_F(PanelTest, LinkedControllerLeavesOnlyThePresetsAndTheLinkButton)
{
    sys.MachineType = 1;
    sys.CardType = 7;
    TTestCtrl &p = shown();
    QStringList visibleOnPage;
    // Collects the names of what is visible on the page, leaving out unnamed widgets and the
    // preset buttons. A control that wrongly stays visible then appears by name in the failure.
    for (QWidget *w : p.StrokeTabSheet->findChildren<QWidget *>())
        if (w->isVisibleTo(p.StrokeTabSheet) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith("StrokeAdjFreSpeedBtn"))
            visibleOnPage << w->objectName();
    // findChildren() returns the widgets in the order of the object tree; sorting keeps the
    // comparison independent of the layout.
    visibleOnPage.sort();
    EXPECT_EQ(visibleOnPage, QStringList({"PCSpeedBtn", "StrokeRatePanel", "StrokeRateTitleLabel"}));
}

TEST_F(PanelTest, HydraulicDialGetsTheScaleOfTheForceSensor)
{
    sys.MachineType = 2;
    // These two values make the panel show N instead of kN, and the full scale also labels the
    // dial. Its fields are fifths of the full scale: field 1 is 5000 / 5 = 1000 and field 4 is 4 *
    // 1000 = 4000.
    sys.CurMaxLoad = 5;
    sys.LoadFullScale = 5000;
    TTestCtrl &p = shown();
    const DialScale &scale = p.LoadShockwaveFlash->scale();
    EXPECT_EQ(scale.value("TextField1"), "1000");
    EXPECT_EQ(scale.value("TextField4"), "4000");
    EXPECT_EQ(scale.value("TextField0"), "0");
    EXPECT_EQ(scale.value("MaxTextField"), "5000");
    EXPECT_EQ(scale.value("UnitTextField"), "N");
    EXPECT_EQ(p.LoadShockwaveFlash->FlashVars(), "_level0.UnitTextField=N");
    EXPECT_EQ(p.LoadShockwaveFlash->BackgroundColor(), 12632256);
    EXPECT_EQ(p.LoadShockwaveFlash->FrameNum(), 0);
    EXPECT_EQ(p.LoadShockwaveFlash->Movie(), dir.path() + "/install/Clock.swf");
    EXPECT_EQ(p.LoadRateHintLabel->text(), "加载速度  (N/s)");
    EXPECT_EQ(p.LoadRateUnitLabel->text(), "N/s");
    EXPECT_EQ(p.LoadShockwaveFlash->size(), QSize(273, 251));
}

TEST_F(PanelTest, TorsionSpringMachineSpeaksOfTheAngle)
{
    sys.MachineType = 6;
    sys.LoadDirection = 2;
    QString title;
    create();
    // Set between create() and show(), because showing the panel is what sends the title. shown()
    // does both in one go and would leave no room for the hook.
    panel->setMainTitle = [&title](const QString &t) { title = t; };
    panel->show();
    EXPECT_EQ(panel->ModePageControl->tabText(0), "角度");
    EXPECT_EQ(panel->StrokeAdjFreLabel->text(), "r/min");
    EXPECT_EQ(panel->StrokeRateTitleLabel->text(), "转速(r/min)");
    EXPECT_EQ(panel->StrokeHoldValueLabel->text(), "角度保持目标：无");
    EXPECT_EQ(title, "微机控制扭转弹簧试验机测控系统--右旋");
    EXPECT_EQ(panel->UpImage->picture().toImage(), Res->TorsionSpringHandUpUpImage->picture().toImage());
}

TEST_F(PanelTest, DefaultPresetButtonsOfEachPage)
{
    // A created panel is enough here, as neither the captions nor the edits need it to be shown.
    TTestCtrl &p = create();
    EXPECT_EQ(presetCaptions(p.StrokeAdjFreSpeedBtn).join(' '),
              "0.0005 0.001 0.002 0.005 0.01 0.02 0.05 0.1 0.2 0.5 1 2 5 10 20 500");
    EXPECT_EQ(presetCaptions(p.LoadAdjFreSpeedBtn).join(' '),
              "0.01 0.02 0.05 0.1 0.2 0.5 1 2 5 10 20 50 100 200 500 500");
    EXPECT_EQ(presetCaptions(p.DeforAdjFreSpeedBtn).join(' '),
              "0.005 0.01 0.02 0.05 0.1 0.2 0.5 1 2 5 10 20 50 100 200 500");
    // Object names count from 1 and the arrays from 0, so button 16 is index 15, the last visible
    // preset.
    EXPECT_EQ(child<QToolButton>("LoadAdjFreSpeedBtn16")->text(), "500");
    EXPECT_TRUE(child<QToolButton>("LoadAdjFreSpeedBtn17")->isHidden());

    // Creation clicked the first preset of each page, in the order displacement, force, deformation.
    EXPECT_EQ(p.StrokeAdjFreEdit->text(), "0.0005");
    EXPECT_EQ(p.LoadAdjFreEdit->text(), "0.01");
    EXPECT_EQ(p.DeforAdjFreEdit->text(), "0.005");
    EXPECT_EQ(p.StressAdjFreEdit->text(), "0.1"); // 0.01 kN/s over the 100 mm² without a specimen
    // 0.005 mm/s over the 50 mm used without a specimen: 0.005 / 50 * 100 = 0.01 %/s.
    EXPECT_EQ(p.StrainAdjFreEdit->text(), "0.01");
    // The pair is the interval the scroll bar works in: the pressed preset and the next one up.
    EXPECT_EQ(p.StrokeRateLow, 0.0005f);
    EXPECT_EQ(p.StrokeRateHigh, 0.001f);
    // Deformation is clicked last, so its 0.005 mm/s is the speed left in force. The ramp step
    // follows from it: 50 * 0.005 * 0.001 = 0.00025.
    EXPECT_DOUBLE_EQ(test.fSpeed, 0.005);
    EXPECT_DOUBLE_EQ(test.fRampStep, 50 * 0.005 * 0.001);
    EXPECT_EQ(test.nCtrlMode, 10);
    EXPECT_EQ(test.nTargetState, 2);
    // The displacement limits are the first and last preset. The force minimum, 0.005, lies below
    // the first force preset, 0.01, so a limit can't be read off the buttons in general.
    EXPECT_EQ(test.fMinStrokeSpeed, 0.0005);
    EXPECT_EQ(fMaxStrokeSpeed, 500.0);
    EXPECT_EQ(test.fMinLoadSpeed, 0.005);
    EXPECT_EQ(test.fMaxDeforSpeed, 500.0);

    // The rate pages start locked, and a lock that is already in force can't be pressed again.
    for (QToolButton *b : {p.StrokeCtrlLockSpeedBtn, p.LoadCtrlLockSpeedBtn, p.DeforCtrlLockSpeedBtn}) {
        EXPECT_TRUE(b->isChecked());
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_TRUE(QDir(dir.path() + "/install/Control").exists());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PanelTest, StepCountOutsideTheButtonsIsReportedAndFallsBackToTheCaptions)
{
    // Zero steps fits no row of buttons. The panel must still come up, with one warning and a
    // usable force table: 17 force presets are then visible instead of the 16 of a valid setting.
    sys.LoadSpeedSteps = 0;
    TTestCtrl &p = create();
    // An assertion rather than an expectation, because the next line reads the first recorded box.
    ASSERT_EQ(messages.texts(), QStringList{"加载力速度控制参数失败!"});
    EXPECT_EQ(messages.shown[0].caption, "警告");
    EXPECT_EQ(p.LoadSpeedTable[16], 1000.0f);
    EXPECT_EQ(p.LoadSpeedTable[17], 2000.0f);
    EXPECT_EQ(presetCaptions(p.LoadAdjFreSpeedBtn).size(), 17);
}

TEST_F(PanelTest, PresetClickHandsTheTickTheSpeedOfThePage)
{
    TTestCtrl &p = create();
    TTestCtrl::Press(p.LoadAdjFreSpeedBtn[3]); // 0.1 kN/s
    EXPECT_EQ(p.LoadAdjFreEdit->text(), "0.1");
    // 0.1 kN/s is 100 N/s, and over 100 mm² that makes 1 MPa/s.
    EXPECT_EQ(p.StressAdjFreEdit->text(), "1");
    EXPECT_EQ(p.LoadRateLow, 0.1f);
    EXPECT_EQ(p.LoadRateHigh, 0.2f);
    // The press has only queued the speed; test.fSpeed still holds the old value until the
    // commands are applied.
    ASSERT_TRUE(ControlCommandPending());
    applyCommands();
    EXPECT_EQ(test.fSpeed, 0.1); // the number of the edit's text
    EXPECT_DOUBLE_EQ(test.fRampStep, 50 * 0.1 * 0.001);
    EXPECT_EQ(test.nCtrlMode, 10); // a speed alone, no mode

    // The displacement page also ramps the stepper from the speed in force.
    TTestCtrl::Press(p.StrokeAdjFreSpeedBtn[13]); // 10 mm/min
    applyCommands();
    EXPECT_EQ(test.fSpeed, 10.0);
    // The ramp starts at the speed that was in force before this press, the 0.1 set from the force
    // page above.
    EXPECT_FLOAT_EQ(test.fInitSpeed, 0.1f);
    EXPECT_EQ(test.fTargetSpeed, 10.0f);
    // This page's rate is per minute, hence the division by 60000 where the force page, with a
    // rate per second, multiplies by 0.001.
    EXPECT_DOUBLE_EQ(test.fRampStep, 50 * 10.0 / 60000);
    EXPECT_GT(test.nSineSteps, 0);
    EXPECT_TRUE(p.StrokeAdjFreScrollBar->isEnabled());

    // The maximum has no interval above it.
    TTestCtrl::Press(p.StrokeAdjFreSpeedBtn[15]);
    EXPECT_EQ(p.StrokeAdjFreEdit->text(), "500");
    EXPECT_FALSE(p.StrokeAdjFreScrollBar->isEnabled());
}

TEST_F(PanelTest, ScrollBarMovesTheSpeedInsideThePresetInterval)
{
    TTestCtrl &p = create();
    TTestCtrl::Press(p.StrokeAdjFreSpeedBtn[13]); // 10 .. 20
    // The position is a percentage of the interval set by the preset press: 10 + 35 % of (20 - 10)
    // = 13.5. Without that press the same position would give another speed.
    p.StrokeAdjFreScrollBarScroll(35);
    EXPECT_EQ(p.StrokeAdjFreEdit->text(), "13.5");
    applyCommands();
    EXPECT_EQ(test.fSpeed, 13.5);

    TTestCtrl::Press(p.DeforAdjFreSpeedBtn[2]); // 0.02 .. 0.05
    // 0.02 + 50 % of (0.05 - 0.02) = 0.035.
    p.DeforAdjFreScrollBarScroll(50);
    EXPECT_EQ(p.DeforAdjFreEdit->text(), "0.035");
    EXPECT_EQ(p.StrainAdjFreEdit->text(), "0.07"); // no gauge length: twice the rate
}

// The deformation page's strain edit is in %/s on every path: a typed strain
// rate becomes the speed the tick gets, and a deformation rate typed, pressed
// or scrolled is shown as a strain rate, over the specimen's gauge length or
// without one over 50 mm.
TEST_F(PanelTest, StrainRateIsInPercentOnEveryPath)
{
    TTestCtrl &p = create();
    struct Case
    {
        float lo;
        double fromStrain;        // "0.02" %/s typed: the speed in mm/s
        const char *typedRate;    // "0.5" mm/s typed: the strain edit
        const char *presetRate;   // the 0.5 mm/s preset pressed
        const char *scrolledRate; // scrolled half into 0.5 .. 1: 0.75 mm/s
    };
    // Speed is strain rate * length / 100, and the reverse for display. With 200 mm, 0.02 %/s
    // gives 0.04 mm/s, 0.5 mm/s shows as 0.25 and 0.75 mm/s as 0.375. Lengths 0 and 1 both count
    // as no gauge length, so their rows equal the one for 50 mm.
    const Case cases[] = {
        {50, 0.01, "1", "1", "1.5"},
        {200, 0.04, "0.25", "0.25", "0.375"},
        {0, 0.01, "1", "1", "1.5"},
        {1, 0.01, "1", "1", "1.5"},
    };
    float so = 0, lo = 0, le = 0;
    // The panel keeps the addresses, not the values, so assigning lo in the loop reaches it
    // without another call. The variables have to stay alive while the panel uses them.
    p.setSpecimenFields(&so, &lo, &le);
    for (const Case &c : cases) {
        lo = c.lo;
        typeEnter(p.StrainAdjFreEdit, "0.02");
        EXPECT_TRUE(messages.shown.empty()) << c.lo;
        applyCommands();
        EXPECT_FLOAT_EQ(test.fSpeed, c.fromStrain) << c.lo;
        EXPECT_EQ(p.DeforAdjFreEdit->text().toDouble(), c.fromStrain) << c.lo;

        typeEnter(p.DeforAdjFreEdit, "0.5");
        EXPECT_EQ(p.StrainAdjFreEdit->text(), c.typedRate) << c.lo;
        // Index 6 is the 0.5 preset. The press also sets the interval 0.5 to 1, which the scroll
        // to 50 below needs to arrive at 0.75.
        TTestCtrl::Press(p.DeforAdjFreSpeedBtn[6]);
        // Stops here on a mismatch, since the strain shown is derived from this rate and would
        // tell nothing more.
        ASSERT_EQ(p.DeforAdjFreEdit->text(), "0.5");
        EXPECT_EQ(p.StrainAdjFreEdit->text(), c.presetRate) << c.lo;
        p.DeforAdjFreScrollBarScroll(50);
        ASSERT_EQ(p.DeforAdjFreEdit->text(), "0.75");
        EXPECT_EQ(p.StrainAdjFreEdit->text(), c.scrolledRate) << c.lo;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PanelTest, TypedRateInsideTheRangeIsAppliedAndFollowsThePresets)
{
    TTestCtrl &p = create();
    typeEnter(p.StrokeAdjFreEdit, "100");
    EXPECT_TRUE(messages.shown.empty());
    applyCommands();
    EXPECT_EQ(test.fSpeed, 100.0);
    EXPECT_DOUBLE_EQ(test.fRampStep, 50 * 100.0 / 60000);
    // 100 is no preset, so the nearest one below it is checked: 20, whose interval runs up to 500.
    // The scroll bar follows with (100 - 20) / (500 - 20) = 16.67 %, cut to 16.
    EXPECT_TRUE(p.StrokeAdjFreSpeedBtn[14]->isChecked()); // "20"
    EXPECT_EQ(p.StrokeAdjFreScrollBar->value(), 16);
    EXPECT_EQ(p.StrokeAdjFreEdit->palette().color(QPalette::Text), QColor(Qt::black));

    // The stress edit converts to a force rate over the specimen's area.
    float so = 50, lo = 0, le = 0;
    p.setSpecimenFields(&so, &lo, &le);
    // 20 MPa/s over 50 mm² is 1000 N/s, so the force edit shows 1 kN/s. That is exactly preset 6,
    // which is then checked.
    typeEnter(p.StressAdjFreEdit, "20");
    EXPECT_EQ(p.LoadAdjFreEdit->text(), "1");
    applyCommands();
    EXPECT_EQ(test.fSpeed, 1.0);
    EXPECT_TRUE(p.LoadAdjFreSpeedBtn[6]->isChecked());

    // The typed minimum of the deformation page is its first preset. The
    // extensometer gauge length stays the row's, whatever the extensometer's.
    sys.CurGaugeLength = 50;
    le = 40;
    typeEnter(p.DeforAdjFreEdit, "0.005");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(le, 40.0f);
}

TEST_F(PanelTest, TypedRateOutsideTheRangeIsRefused)
{
    TTestCtrl &p = create();
    const double before = ControlView().fSpeed;
    // 600 is above the displacement maximum of 500. The text is set directly and the key handler
    // called by hand, so only the range check on Enter is exercised.
    p.StrokeAdjFreEdit->setText("600");
    QChar enter(13);
    p.StrokeAdjFreEditKeyPress(enter);
    ASSERT_EQ(messages.texts(), QStringList{"超出有效范围!"});
    EXPECT_EQ(messages.shown[0].caption, "警告");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(ControlCommandPending());
    EXPECT_EQ(ControlView().fSpeed, before);

    // A second point, letters and signs never reach the edit.
    QChar point('.');
    // The handler takes the character by reference and sets it to 0 to swallow the key, which is
    // why point has to be assigned again before the next call.
    p.StrokeAdjFreEdit->setText("1.5");
    p.StrokeAdjFreEditKeyPress(point);
    EXPECT_EQ(point, QChar(0));
    // Over the selected number the point replaces it.
    point = u'.';
    p.StrokeAdjFreEdit->selectAll();
    p.StrokeAdjFreEditKeyPress(point);
    EXPECT_EQ(point, QChar(u'.'));
    p.StrokeAdjFreEdit->clear();
    QTest::keyClicks(p.StrokeAdjFreEdit, "1.2.3-a");
    // The second point, the minus sign and the letter are dropped one by one, and the digits
    // around them stay: "1.2.3-a" becomes "1.23".
    EXPECT_EQ(p.StrokeAdjFreEdit->text(), "1.23");
    // Red marks a number that has been typed but not applied; after an accepted Enter the text is
    // black.
    EXPECT_EQ(p.StrokeAdjFreEdit->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(PanelTest, RunAndLockOfTheRatePages)
{
    TTestCtrl &p = shown();
    // No Enter follows: the run itself takes the rate from the edit's text.
    p.StrokeAdjFreEdit->setText("12");
    // Drops what creating and showing the panel logged, so the list below holds the calls of the
    // run alone.
    drive.calls.clear();
    TTestCtrl::Press(p.StrokeRunSpeedBtn);
    applyCommands();
    // The run sets direction and servo speed; the test start runs the drive.
    EXPECT_EQ(drive.calls, QStringList({"direction 1", "speed 12"}));
    EXPECT_EQ(test.nCtrlMode, ControlModeOpenLoop);
    EXPECT_EQ(test.nNextCtrlMode, ControlModeOpenLoop);
    EXPECT_EQ(test.nCtrlState, CtrlStateRunning);
    EXPECT_EQ(test.fSpeed, 12.0);
    EXPECT_EQ(test.nTargetState, TargetRamping);
    EXPECT_EQ(test.LoadPlusDirect, 1);
    EXPECT_TRUE(bRunSymbol.load());
    // While the run is active the other pages are out of reach; the lock further down brings them
    // back.
    for (int tab = 1; tab <= 4; ++tab)
        EXPECT_FALSE(p.ModePageControl->isTabVisible(tab));

    // A run is refused while a constant-rate run is active.
    p.LoadAdjFreEdit->setText("2");
    TTestCtrl::Press(p.LoadRunSpeedBtn);
    EXPECT_FALSE(ControlCommandPending());

    // Locking ends the run: the mode turns to open-loop lock, and only then does the force page
    // accept a run again.
    TTestCtrl::Press(p.StrokeCtrlLockSpeedBtn);
    applyCommands();
    EXPECT_EQ(test.nCtrlMode, ControlModeOpenLoopLock);
    EXPECT_TRUE(p.LoadRunSpeedBtn->isEnabled());
    EXPECT_TRUE(p.ModePageControl->isTabVisible(1));
    EXPECT_TRUE(p.ModePageControl->isTabVisible(2));

    // The force run is a closed-loop one and starts with a preload phase. The scroll bar gives its
    // speed, 5 mm/min, and it ends at 1 % of the 300 kN range, 3 kN. No hold time was entered, so
    // that stays 0.
    p.LoadHoldValueEdit->setText("100");
    p.LoadPreRateScrollBar->setValue(5);
    TTestCtrl::Press(p.LoadRunSpeedBtn);
    applyCommands();
    EXPECT_EQ(test.nCtrlMode, ControlModeLoad);
    EXPECT_EQ(test.nCtrlState, CtrlStatePreload);
    EXPECT_EQ(test.fSpeed, 2.0);
    EXPECT_EQ(test.fTarget, 100.0);
    EXPECT_EQ(test.fCurPreloadSpeed, 5.0);
    EXPECT_DOUBLE_EQ(test.fPreloadEnd, 3.0);
    EXPECT_EQ(test.fLoadHoldTime, 0.0);
    EXPECT_EQ(p.LoadPreRateLabel->text(), "5 mm/min");
    EXPECT_FALSE(p.LoadPreRateScrollBar->isEnabled());
}

TEST_F(PanelTest, HoldTargetLimitsOfTheForcePage)
{
    TTestCtrl &p = shown();
    p.LoadHoldTimeEdit->setText("20");
    // Just under the lower limit, which is 1 % of the current range: 0.01 * 300 = 3 kN.
    p.LoadHoldValueEdit->setText("2.99");
    EXPECT_TRUE(p.LoadHoldApplySpeedBtn->isEnabled());
    TTestCtrl::Press(p.LoadHoldApplySpeedBtn);
    ASSERT_EQ(messages.texts(), QStringList{"保持目标值不能小于当前量程的1%!"});
    EXPECT_EQ(messages.shown[0].caption, "警告");
    // Refused: the hold time stays unapplied too.
    EXPECT_TRUE(p.bLoadHoldValueChanged);
    EXPECT_TRUE(p.bLoadHoldTimeChanged);
    EXPECT_TRUE(p.LoadHoldApplySpeedBtn->isEnabled());
    EXPECT_FALSE(ControlCommandPending());

    // The upper limit goes by the largest range, 600 kN, not by the current one of 300 kN, so
    // 600.5 is the value that has to fail.
    p.LoadHoldValueEdit->setText("600.5");
    QChar enter(13);
    p.LoadHoldValueEditKeyPress(enter);
    EXPECT_EQ(messages.texts().last(), "保持目标值不能大于最大量程!");

    // A non-zero count, so that the check below can see a new target setting it back to 0.
    nHoldTicks = 7;
    p.LoadHoldValueEdit->setText("3"); // 1 % of the 300 kN range
    TTestCtrl::Press(p.LoadHoldApplySpeedBtn);
    applyCommands();
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(test.fTarget, 3.0);
    EXPECT_EQ(test.nTargetState, TargetRamping);
    EXPECT_EQ(nHoldTicks, 0);
    EXPECT_EQ(test.fLoadHoldTime, 20.0);
    EXPECT_EQ(p.LoadHoldValueLabel->text(), "负荷保持目标：3 kN");
    EXPECT_EQ(p.LoadHoldTimeCheckBox->text(), " 保持时间：20 s");
    EXPECT_FALSE(p.LoadHoldApplySpeedBtn->isEnabled());
    EXPECT_FALSE(p.bLoadHoldValueChanged);
    EXPECT_FALSE(p.bLoadHoldTimeChanged);

    // A hold time alone leaves the target alone.
    test.nTargetState = TargetHeld;
    // An empty edit stands for no hold time: the parameter becomes 0 and the caption says there is
    // none.
    p.LoadHoldTimeEdit->setText("");
    TTestCtrl::Press(p.LoadHoldApplySpeedBtn);
    applyCommands();
    EXPECT_EQ(test.nTargetState, TargetHeld);
    EXPECT_EQ(test.fLoadHoldTime, 0.0);
    EXPECT_EQ(p.LoadHoldTimeCheckBox->text(), " 保持时间：无");

    // The check box queues its command by itself; no press of the apply button is needed.
    p.LoadHoldTimeCheckBox->setChecked(true);
    applyCommands();
    EXPECT_TRUE(test.bLoadHoldTime);
    EXPECT_TRUE(p.LoadHoldTimeEdit->isEnabled());
}

TEST_F(PanelTest, PageChangeDuringATestLocksTheNewPage)
{
    QString status;
    TTestCtrl &p = shown();
    p.setMainStatus = [&status](const QString &s) { status = s; };
    // With no test running, a page change is only remembered in ModePageIndex: no command and no
    // status text.
    p.ModePageControl->setCurrentIndex(1);
    EXPECT_FALSE(ControlCommandPending());
    EXPECT_TRUE(status.isEmpty());
    EXPECT_EQ(sys.ModePageIndex, 1);

    // Back to the displacement page, where a run is started and applied first, so the page change
    // below meets a control that is active.
    p.ModePageControl->setCurrentIndex(0);
    TTestCtrl::Press(p.StrokeRunSpeedBtn);
    applyCommands();
    bTestRunning = true;
    // The run has hidden this tab, so it is made visible again to allow the change of page.
    p.ModePageControl->setTabVisible(1, true);
    p.ModePageControl->setCurrentIndex(1);
    applyCommands();
    EXPECT_TRUE(p.LoadCtrlLockSpeedBtn->isChecked());
    EXPECT_EQ(test.nCtrlMode, ControlModeOpenLoopLock);
    EXPECT_EQ(status, "力控制");
}

TEST_F(PanelTest, PrivateMessagesArriveAsEventsWithTheirNumbers)
{
    EXPECT_EQ(WM_CTRL_NOTIFY, 1035);
    EXPECT_EQ(WM_CTRL_RETURN, 1036);
    EXPECT_EQ(WM_CTRL_HAND, 1037);
    TTestCtrl &p = shown();
    // Posting only queues the message. The flag must still be false until the posted events are
    // sent, which proves that the panel isn't called directly.
    PostMessage(&p, WM_CTRL_HAND);
    EXPECT_FALSE(bHandRun.load());
    QCoreApplication::sendPostedEvents(&p);
    EXPECT_TRUE(bHandRun.load());
    EXPECT_TRUE(visible("HandRunPanel"));
    EXPECT_FALSE(visible("AutoRunPanelPanel"));
    // The same message switches hand mode off again: it is a toggle.
    PostMessage(&p, WM_CTRL_HAND);
    QCoreApplication::sendPostedEvents(&p);
    EXPECT_FALSE(bHandRun.load());
}

TEST_F(PanelTest, TitleStripDragsUnlessTheBoardsAreLocked)
{
    TTestCtrl &p = shown();
    bool locked = false;
    p.boardsLocked = [&locked] { return locked; };
    // One point in the title strip and one below it, both in global coordinates as the hit test
    // expects.
    const QPoint strip = p.mapToGlobal(QPoint(100, 8));
    const QPoint client = p.mapToGlobal(QPoint(100, 60));
    // The results are the Windows hit-test codes: 2 is the caption, by which a window can be
    // dragged, 1 the client area and 0 nowhere. Locked boards thus turn the strip from caption
    // into nothing.
    EXPECT_EQ(p.WMNCHitTest(strip), 2);
    EXPECT_EQ(p.WMNCHitTest(client), 1);
    locked = true;
    EXPECT_EQ(p.WMNCHitTest(strip), 0);
}

TEST_F(PanelTest, ProgramListTakesThePrgFilesOnce)
{
    const QString control = dir.path() + "/install/Control/";
    QDir().mkpath(control);
    // The files have to exist before the panel is shown. Of the three, "a.b.prg" is listed up to
    // its first point, as "a", and "Test.PRG" isn't listed.
    for (const char *name : {"a.b.prg", "Test.PRG", "tension.prg"})
        writeFileBytes(control + name, "[Steps]\r\n");
    TTestCtrl &p = shown();
    // Showing the panel a second time must not add the names again.
    p.hide();
    p.show();
    QStringList items;
    for (int i = 0; i < p.NameComboBox->count(); ++i)
        items << p.NameComboBox->itemText(i);
    items.sort();
    EXPECT_EQ(items, QStringList({"a", "tension"}));
}

#include "kovratest/control/ExternalButtons.h"

TEST_F(PanelTest, RemoteBoxReachesThePanelOnlyWhileItIsShown)
{
    TTestCtrl &p = create();
    // Creating the panel registers it for the external buttons, but the visible flag waits for
    // show() and falls again with hide().
    EXPECT_EQ(ExternalButtonPanelInUse(), &p);
    EXPECT_FALSE(testCtrlVisible.load());

    p.show();
    EXPECT_TRUE(testCtrlVisible.load());
    // WM_EXT_UP runs the panel's hand-adjust action first: hand mode on.
    ExternalUp();
    EXPECT_TRUE(bHandRun.load());

    p.hide();
    EXPECT_FALSE(testCtrlVisible.load());
    // Destroying the panel has to clear the registration, or the button handlers would keep a
    // pointer to a deleted object.
    panel.reset();
    EXPECT_EQ(ExternalButtonPanelInUse(), nullptr);
}

TEST_F(PanelTest, TensionEditsAcceptBothEndsOfTheirRanges)
{
    TTestCtrl &p = create();
    float area = 50; // mm²; the machine shows kN
    p.setSpecimenFields(&area, nullptr, nullptr);
    // The limits are force rates, the edits take stress. Over 50 mm², 0.5 kN/s is 10 MPa/s and 5
    // kN/s is 100 MPa/s, so 10 and 100 are accepted while 9.9 and 101 are refused. In the same way
    // 12000 MPa is the largest range, 600 kN.
    test.fMinLoadSpeed = 0.5; // kN/s
    test.fMaxLoadSpeed = 5;
    test.fMinStrokeSpeed = 1; // mm/min
    // This maximum is a global outside TESTPARAMETER, so the fixture doesn't restore it and the
    // test has to.
    const float savedMax = fMaxStrokeSpeed;
    fMaxStrokeSpeed = 300;
    // 7 is none of the values typed below, so a field that still holds 7 shows that the entry was
    // refused.
    test.fStressRate = test.fYieldHoldPoint = test.fSplitSpeed = 7;

    struct Case
    {
        QLineEdit *edit;
        double *field;
        QString text;
        bool accepted;
        QString hint;
    } cases[] = {
        {p.TensionStressAdjFreEdit, &test.fStressRate, "10", true, "力速度为0.5kN/s"},
        {p.TensionStressAdjFreEdit, &test.fStressRate, "100", true, "力速度为5kN/s"},
        {p.TensionStressAdjFreEdit, &test.fStressRate, "9.9", false, ""},
        {p.TensionStressAdjFreEdit, &test.fStressRate, "101", false, ""},
        {p.TensionLoadHoldTargetEdit, &test.fYieldHoldPoint, "12000", true, "力为600kN"},
        {p.TensionLoadHoldTargetEdit, &test.fYieldHoldPoint, "12000.2", false, ""},
        {p.SplitStrokeGoSpeedEdit, &test.fSplitSpeed, "1", true, ""},
        {p.SplitStrokeGoSpeedEdit, &test.fSplitSpeed, "300", true, ""},
        {p.SplitStrokeGoSpeedEdit, &test.fSplitSpeed, "0.9", false, ""},
        {p.SplitStrokeGoSpeedEdit, &test.fSplitSpeed, "300.1", false, ""},
    };
    for (const Case &c : cases) {
        *c.field = 7;
        // Boxes of the previous case are dropped, so the count below belongs to this entry alone.
        messages.shown.clear();
        typeEnter(c.edit, c.text);
        const QString name = c.edit->objectName() + " " + c.text;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(*c.field, c.text.toDouble()) << name.toStdString();
            EXPECT_TRUE(messages.shown.empty()) << name.toStdString();
            EXPECT_EQ(c.edit->palette().color(QPalette::Text), QColor(Qt::black)) << name.toStdString();
        } else {
            EXPECT_DOUBLE_EQ(*c.field, 7) << name.toStdString();
            ASSERT_EQ(messages.shown.size(), 1u) << name.toStdString();
            EXPECT_EQ(messages.shown[0].caption, "警告");
            EXPECT_EQ(messages.texts()[0],
                      c.edit == p.TensionLoadHoldTargetEdit ? "目标值不能大于最大量程!" : "超出有效范围!");
            EXPECT_EQ(c.edit->palette().color(QPalette::Text), QColor(Qt::red)) << name.toStdString();
        }
        // The split speed is a plain speed with no force behind it, so its edit has no converted
        // hint to check.
        if (c.edit != p.SplitStrokeGoSpeedEdit)
            EXPECT_EQ(c.edit->toolTip(), c.hint) << name.toStdString();
    }

    // A machine showing N: no factor 1000 in the hint.
    sys.CurMaxLoad = 5;
    sys.LoadFullScale = 5000;
    // 20 MPa over 50 mm² is 1000 N, which the hint now shows as it is.
    typeEnter(p.TensionLoadHoldTargetEdit, "20");
    EXPECT_EQ(p.TensionLoadHoldTargetEdit->toolTip(), "力为1000N");
    EXPECT_DOUBLE_EQ(test.fYieldHoldPoint, 20);
    fMaxStrokeSpeed = savedMax;
}

TEST_F(PanelTest, TensionStagesByPressAndByTheTick)
{
    TTestCtrl &p = shown();
    TickRequestPump pump;
    // Connects the panel to the pump; without it the request posted further down would not reach
    // the panel.
    p.InstallTensionRequestHandlers(pump);
    float area = 50;
    p.setSpecimenFields(&area, nullptr, nullptr);
    test.fPreloadSpeed = 4;
    test.fStressRate = 10;
    test.fYieldHoldPoint = 250;
    test.fSplitSpeed = 30;
    // The stage buttons are enabled by hand so that the stages can be pressed directly.
    for (QToolButton *b : {p.TensionOneSpeedBtn, p.TensionTwoSpeedBtn, p.TensionThreeSpeedBtn})
        b->setEnabled(true);

    TTestCtrl::Press(p.TensionOneSpeedBtn);
    applyCommands();
    EXPECT_EQ(test.nTensionStage, 1);
    EXPECT_EQ(test.nCtrlState, CtrlStatePreload);
    EXPECT_EQ(test.nCtrlMode, ControlModeStress);
    // 1 % of the 300 kN range as a stress: 3000 N over 50 mm² is 60 MPa. The target is the yield
    // hold point set above.
    EXPECT_DOUBLE_EQ(test.fPreloadEnd, 0.01 * 300000 / 50);
    EXPECT_DOUBLE_EQ(test.fTarget, 250);
    for (int tab : {StrokePageIndex, LoadPageIndex, DeforPageIndex, AutoCtrlPageIndex})
        EXPECT_FALSE(p.ModePageControl->isTabVisible(tab)) << tab;
    EXPECT_TRUE(p.ModePageControl->isTabVisible(TensionPageIndex));
    EXPECT_FALSE(p.TensionStressAdjFreEdit->isEnabled());
    EXPECT_FALSE(p.MoreCtrParaSpeedBtn->isEnabled());
    EXPECT_TRUE(p.TensionHintGroupBox->isVisible());
    EXPECT_EQ(p.TensionHintLabel->text(), "拉伸控制第一阶段，等速应力阶段，可以手动切换到屈服固定阶段");

    // The tick entered the yield stage: the panel follows and hands nothing back.
    test.nCtrlMode = ControlModeOpenLoopLock;
    test.nTensionStage = 2;
    PublishControlState(test);
    tickRequests().post(TensionStageEntered, 2);
    pump.drain();
    EXPECT_FALSE(ControlCommandPending());
    EXPECT_TRUE(p.TensionTwoSpeedBtn->isChecked());
    // The stages run one way: once the second is entered, the first can't be pressed again.
    EXPECT_FALSE(p.TensionOneSpeedBtn->isEnabled());
    EXPECT_EQ(p.TensionHintLabel->text(), "拉伸控制第二阶段，试样已经屈服，可以手动切换到等速分离阶段");

    // The operator's stage 3.
    drive.calls.clear();
    TTestCtrl::Press(p.TensionThreeSpeedBtn);
    applyCommands();
    EXPECT_EQ(test.nTensionStage, 3);
    EXPECT_EQ(test.nCtrlMode, ControlModeOpenLoop);
    EXPECT_EQ(test.nCtrlState, CtrlStateRunning);
    EXPECT_DOUBLE_EQ(test.fSpeed, 30);
    // value(0) gives an empty string when nothing was logged, so a missing call fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(drive.calls.value(0), "direction 1");
    EXPECT_FALSE(p.TensionTwoSpeedBtn->isEnabled());
    EXPECT_TRUE(p.TensionThreeSpeedBtn->isChecked());
    EXPECT_EQ(p.TensionHintLabel->text(), "拉伸控制第三阶段，等速分离控制，满足破型条件自动停机");
}

TEST_F(PanelTest, SpecimenAreaComesFromTheProgramsResultsRecord)
{
    TTestCtrl &p = shown();
    // The global must lead to this panel. No specimen fields are handed over here, so the area has
    // to come from the results record.
    ASSERT_EQ(TestCtrl, &p);
    ASSERT_TRUE(CreateAnalysisResult());
    StoreShared(AnalysisResult->fSo, 50);
    typeEnter(p.StressAdjFreEdit, "20"); // 20 MPa over 50 mm²: 1 kN/s
    EXPECT_EQ(p.LoadAdjFreEdit->text(), "1");
    // Freed, the record is no longer read (the sanitizer build would see a read).
    ReleaseAnalysisResult();
    typeEnter(p.StressAdjFreEdit, "20");
    applyCommands();
}
