// The program page: list texts by machine type, mode, jump and loop, and a
// written program run through the panel with the tick's control step called
// directly.

#include "kovratest/panel/ProgramList.h"
#include "kovratest/panel/TestCtrlForm.h"

#include "PanelMachine.h"

#include "common/ControlProgramFile.h"
#include "common/InstallDir.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/RequestDrain.h"
#include "kovratest/tick/TickMachine.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/MessageBox.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <cstdlib>
#include <memory>

namespace {

// The braces fill TestStep by position, so a field added or moved there has to be followed here.
// The defaults make a step that waits for a manual jump and doesn't loop.
TestStep Step(int32_t mode, double speed, double target, bool autoJump = false, int32_t option = 0,
              double jv = 0, bool loop = false, int32_t runTimes = 0, int32_t returnStep = 1)
{
    return TestStep{mode, speed, target, autoJump, option, jv, loop, runTimes, returnStep, 0, 0, {}};
}

TEST(ProgramListTexts, RecordRowsByModeJumpAndLoop)
{
    struct Case
    {
        TestStep step;
        ProgramListMachine machine;
        const char *mode, *jump, *loop;
    };
    // The last number picks the force unit: 5 gives N with values times 1000, so a speed of 0.5
    // reads 500N/s, and 100 gives kN. The third is the load direction, 2 for compression.
    const ProgramListMachine kN{0, false, 1, 100}, N{0, false, 1, 5}, compression{0, false, 2, 100};
    // Speeds are listed without their sign. For open-loop steps the sign shows in the direction
    // text together with the load direction: 5 under compression and -5 under tension both read
    // 向下. The stress step loops, so its jump text names no next step and the loop text names the
    // step it returns to. Its target 300.1234 is cut to six digits, 300.123.
    const Case cases[] = {
        {Step(ControlModeStroke, -5, 20), kN, "等速位移, 速度: 5mm/min, 目标: 20mm, ", "手动跳转到<步骤4>",
         ""},
        {Step(ControlModeLoad, 0.5, 10, true, JumpOptionLoad, 8), N, "等速力, 速度: 500N/s, 目标: 10000N, ",
         "当力值达到 8000N时跳转到<步骤4>", ""},
        {Step(ControlModeLoad, 0.5, 10, true, JumpOptionLoad, 8), kN, "等速力, 速度: 0.5kN/s, 目标: 10kN, ",
         "当力值达到 8kN时跳转到<步骤4>", ""},
        {Step(ControlModeOpenLoop, 5, 0), compression, "开环等速位移, 速度: 5mm/min, 方向: 向下,",
         "手动跳转到<步骤4>", ""},
        {Step(ControlModeOpenLoop, -5, 0), kN, "开环等速位移, 速度: 5mm/min, 方向: 向下,",
         "手动跳转到<步骤4>", ""},
        {Step(ControlModeStress, 10, 300.1234, true, JumpOptionHoldTime, 2.5, true, 3, 2), kN,
         "等速应力, 速度: 10MPa/s, 目标: 300.123MPa, ", "当保持时间达到 2.5s时跳转,",
         "循环执行 3 次,  返回到<步骤2>"},
        {Step(ControlModeDefor, 0.01, 2, true, JumpOptionLoadDrop, 0.2), N,
         "等速变形, 速度: 0.01mm/s, 目标: 2mm, ", "当试验力峰值下降 200N时跳转到<步骤4>", ""},
        {Step(ControlModeStrain, 0.1, 5, true, JumpOptionStrain, 5), kN, "等速应变, 速度: 0.1%/s, 目标: 5%, ",
         "当应变达到 5%时跳转到<步骤4>", ""},
        {Step(ControlModeOpenLoopLock, 0, 0), kN, "开环锁定,", "手动跳转到<步骤4>", ""},
        {Step(ControlModeStop, 0, 0), kN, "停止", "", ""},
    };
    auto program = std::make_unique<TESTPARAMETER>();
    program->Count = 3;
    for (const Case &c : cases) {
        // The record at index 2 is shown as step 3 and its jump names step 4, although the program
        // has only three records.
        program->Step[2] = c.step;
        program->Step[2].Memo = QStringLiteral("保载");
        const auto rows = ProgramListRows(*program, c.machine);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[2].title, QStringLiteral("<步骤3>  保载"));
        EXPECT_EQ(rows[2].mode, QString::fromUtf8(c.mode));
        EXPECT_EQ(rows[2].jump, QString::fromUtf8(c.jump));
        EXPECT_EQ(rows[2].loop, QString::fromUtf8(c.loop));
    }
}

TEST(ProgramListTexts, SpringGroupsAndOtherMachines)
{
    auto program = std::make_unique<TESTPARAMETER>();
    program->Count = 12; // four groups
    // A spring group is three records: the movement, the jump threshold and the hold time, the
    // last two carried in JumpValue. Group n gets the threshold 1.5 + n, so the fourth reads 4.5,
    // or 4500N.
    for (int n = 0; n < 4; ++n) {
        program->Step[3 * n] = Step(ControlModeOpenLoop, -20, 0, true, JumpOptionLoad);
        program->Step[3 * n + 1] = Step(ControlModeOpenLoop, 0, 0, false, 0, 1.5 + n);
        program->Step[3 * n + 2] = Step(ControlModeOpenLoop, 0, 0, false, 0, 3);
    }
    // Index 9 is the first record of the fourth group (3 * 3), where the loop of a group is kept;
    // the text therefore appears in row 3.
    program->Step[9].LoopFlag = true;
    program->Step[9].RunTimes = 2;
    program->Step[9].ReturnStep = 1;
    auto rows = ProgramListRows(*program, {SpringMachineType, false, 1, 5});
    ASSERT_EQ(rows.size(), 4u);
    // With direction 1 a negative speed reads 向上 here, whereas the type 0 machine above lists it
    // as 向下.
    EXPECT_EQ(rows[0].mode, QStringLiteral("开环等速位移, 速度: 20mm/min, 方向: 向上"));
    EXPECT_EQ(rows[0].jump, QStringLiteral("当力值达到 1500N, 保持 3s 后跳转到<步骤2>"));
    EXPECT_EQ(rows[3].jump, QStringLiteral("当力值达到 4500N, 保持 3s 后跳转,"));
    EXPECT_EQ(rows[3].loop, QStringLiteral("循环执行 2次,  返回到<步骤1>"));

    program->LoadPlusDirect = 2;
    // The jump option of a group's first record decides what its threshold means, so only row 0
    // turns to an angle and row 1 still names a torque.
    program->Step[0].JumpOption = JumpOptionStroke;
    rows = ProgramListRows(*program, {TorsionSpringMachineType, false, 2, 100});
    EXPECT_EQ(rows[0].mode, QStringLiteral("开环等速, 速度: 20r/min, 方向: 右旋"));
    EXPECT_EQ(rows[0].jump, QStringLiteral("当角度达到 1.5°,保持 3s 后跳转到<步骤2>"));
    EXPECT_EQ(rows[1].jump, QStringLiteral("当扭距达到 2.5kN.m, 保持 3s 后跳转到<步骤3>"));

    // Hydraulic and wood machines list nothing; an electronic one lists every
    // record, beyond the twelve the old label array held.
    EXPECT_TRUE(ProgramListRows(*program, {2, false, 1, 100}).empty());
    EXPECT_TRUE(ProgramListRows(*program, {4, false, 1, 100}).empty());
    program->Count = 20;
    EXPECT_EQ(ProgramListRows(*program, {0, false, 1, 100}).size(), 20u);
}

TEST(ProgramListTexts, LoopTextsOfTheStepAdvance)
{
    EXPECT_EQ(LoopRepeatText(3, 2), QStringLiteral("循环执行 3 次,  返回到<步骤2>"));
    EXPECT_EQ(LoopStateText(3, 2, 1), QStringLiteral(" 返回到<步骤2>, 循环计数2/3"));
    // With zeros in the first and third places the text announces the end of the loop instead of a
    // count.
    EXPECT_EQ(LoopStateText(0, 2, 0), QStringLiteral("循环结束"));
}

// Runs the panel against the control functions without the real tick. Each test writes a program
// file, creates the panel with shown(), and then calls tick() for every control period it wants to
// pass. The drive only counts its starts, and a test moves the machine by changing the readings in
// r.
class ProgramPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSys = SysPara;
        savedTest = TestPara;
        // The program's pointers lead to the fixture's records before any panel exists, since the
        // panel and the resets work through shared state; TearDown puts the old ones back last.
        SysPara = &sys;
        TestPara = test.get();
        SetPanelMachine(sys);
        sys.StrokePID = sys.LoadPID = sys.DeforPID = PIDPARA{1, 0, 0, 0, 50};
        SetLiveControlDefaults(*test);
        // Programs are written to and read from the Control folder below the installation folder,
        // so it has to exist before the first write().
        QDir().mkpath(UseInstallFolder(dir, env) + "/Control");
        ResetControlCommands();
        ResetLiveValues();
        ResetLiveControl();
        ResetSpringPoints();
        // Throws away requests an earlier test left in the queue; tick() would otherwise count
        // them as its own.
        takeRequests();
    }

    void TearDown() override
    {
        // The panel goes first, while SysPara and TestPara still point at this fixture's records.
        // Only then are its posted events, requests and commands cleared.
        panel.reset();
        QCoreApplication::removePostedEvents(nullptr);
        takeRequests();
        ResetControlCommands();
        ResetLiveValues();
        ResetLiveControl();
        ResetSpringPoints();
        SysPara = savedSys;
        TestPara = savedTest;
    }

    void write(const QString &name, std::initializer_list<TestStep> steps)
    {
        auto p = std::make_unique<TESTPARAMETER>();
        // Count starts at the new record's default and grows with each step, so an empty list
        // writes a program without steps.
        for (const TestStep &s : steps)
            p->Step[p->Count++] = s;
        ASSERT_TRUE(WriteControlProgram(*p, name));
    }

    TTestCtrl &shown()
    {
        panel = std::make_unique<TTestCtrl>();
        panel->show();
        // The handlers must be in place before the first tick, because tick() ends by draining the
        // pump. That first tick also applies the commands the new panel has posted.
        panel->InstallProgramRequestHandlers(pump);
        tick();
        return *panel;
    }

    // One control period of the tick, then the GUI thread's share of it.
    void tick()
    {
        // Commands come first, so a button pressed between two calls acts in the next period. The
        // next-step request follows, because the step it selects is the one whose set point and
        // output are computed below.
        ApplyPendingControlCommand(*test, drive);
        if (bNextProgramStepAsked) {
            bNextProgramStepAsked = false;
            NextProgramStep(*test, sys, r, 0, drive);
        }
        // An idle machine computes no set point and drives nothing.
        if (test->nCtrlState != CtrlStateIdle) {
            StepSetPoint(*test, sys, r, activeModePage.load(), drive);
            ControlOutput(*test, sys, r, drive);
        }
        PublishControlState(*test);
        // Taking the requests empties the queue. They are kept for the test to count and posted
        // again so that the pump still hands them to the panel.
        requests = takeRequests();
        for (const TickRequest &q : requests)
            tickRequests().post(q);
        pump.drain();
    }

    // Each row has four labels, with the title first and the mode next, so the title of row n is
    // label 4 * n. The palette is read, not the drawn pixels.
    QColor titleColour(int row) { return panel->ProgramLabels()[4 * row]->palette().color(QPalette::Window); }

    SYSPARA sys;
    std::unique_ptr<TESTPARAMETER> test = std::make_unique<TESTPARAMETER>();
    SYSPARA *savedSys = nullptr;
    TESTPARAMETER *savedTest = nullptr;
    QTemporaryDir dir;
    ScopedEnvironment env;
    AnsweringMessageService messages;
    class : public Drive
    {
    public:
        void SetMotorDirection(int) override {}
        void SetMotorSpeed(float) override {}
        void MotorRun() override { ++runs; }
        void MotorStop() override {}
        int runs = 0;
    } drive;
    // The simulated machine: tests write the stroke here, and the control step reads it in the
    // next tick.
    ControlReadings r;
    TickRequestPump pump;
    std::vector<TickRequest> requests;
    std::unique_ptr<TTestCtrl> panel;
};

TEST_F(ProgramPage, ListsOnlyLowerCasePrgFilesUpToTheirFirstDot)
{
    write(QStringLiteral("拉伸"), {Step(ControlModeStop, 0, 0)});
    writeFileBytes(InstallPath(QStringLiteral("Control/UPPER.PRG")), "");
    writeFileBytes(InstallPath(QStringLiteral("Control/a.b.prg")), "");
    TTestCtrl &p = shown();
    p.NameComboBoxDropDown();
    QStringList names;
    for (int i = 0; i < p.NameComboBox->count(); ++i)
        names << p.NameComboBox->itemText(i);
    // The check is about which names are listed; sorting takes the order of the directory out of
    // it.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("拉伸")}));
}

TEST_F(ProgramPage, AWrittenProgramRunsStepByStepAndEndsOnceAtItsEndMarker)
{
    // Two stroke steps at 60 mm/min, which jump by themselves at 1 mm and 2 mm, and a stop record
    // as the end marker.
    write(QStringLiteral("two"),
          {Step(ControlModeStroke, 60, 1, true, JumpOptionStroke, 1),
           Step(ControlModeStroke, 60, 2, true, JumpOptionStroke, 2), Step(ControlModeStop, 0, 0)});
    TTestCtrl &p = shown();
    p.NameComboBox->addItem(QStringLiteral("two"));
    p.NameComboBox->setCurrentText(QStringLiteral("two"));
    p.ModePageControl->setCurrentIndex(AutoCtrlPageIndex);
    // The control step reads this atomic and not the tab widget, so the program page is set in
    // both.
    activeModePage.store(AutoCtrlPageIndex);
    // Three records of four labels each; the end marker has a row too.
    ASSERT_EQ(p.ProgramLabels().size(), 12u);

    p.AutoRunImageClick();
    // The click marks the test as running at once, but the drive starts only in the tick that
    // follows.
    EXPECT_TRUE(bTestRunning.load());
    EXPECT_FALSE(p.BrushSpeedBtn->isEnabled());
    EXPECT_TRUE(p.NextStepSpeedBtn->isEnabled());
    EXPECT_FALSE(p.ModePageControl->isTabVisible(StrokePageIndex));
    EXPECT_EQ(titleColour(0), QColor(128, 128, 128));
    tick();
    EXPECT_EQ(drive.runs, 1);
    EXPECT_EQ(test->nCurStep, 0);
    EXPECT_EQ(test->Count, 3);

    int ends = 0;
    for (int i = 0; i < 200 && !ends; ++i) {
        // 0.05 mm per 50 ms period is 60 mm/min, the speed of the steps. The first jump is due
        // after about 20 rounds and the second after about 40; the limit of 200 only keeps a
        // failing run from looping forever.
        r.fStrokeValue = std::min(2.5f, r.fStrokeValue + 0.05f);
        tick();
        ends += countRequests(requests, ControlTestEnd);
        // Once the first title is back to silver, the second must already be grey, so the two rows
        // change together.
        if (test->nCurStep == 1 && titleColour(0) == QColor(192, 192, 192))
            EXPECT_EQ(titleColour(1), QColor(128, 128, 128));
    }
    EXPECT_EQ(ends, 1);
    // The run stops on the record of the end marker, index 2, and both real steps are shown as no
    // longer running.
    EXPECT_EQ(test->nCurStep, 2);
    EXPECT_EQ(titleColour(0), QColor(192, 192, 192));
    EXPECT_EQ(titleColour(1), QColor(192, 192, 192));
    // Further periods on the end marker must not ask for the end again; a repeated request would
    // end the test a second time.
    for (int i = 0; i < 5; ++i) {
        tick();
        EXPECT_EQ(countRequests(requests, ControlTestEnd), 0);
    }
}

TEST_F(ProgramPage, TheNextStepButtonActsAtTheNextControlPeriod)
{
    write(QStringLiteral("manual"),
          {Step(ControlModeOpenLoop, 5, 0), Step(ControlModeOpenLoop, 5, 0), Step(ControlModeStop, 0, 0)});
    TTestCtrl &p = shown();
    p.NameComboBox->addItem(QStringLiteral("manual"));
    p.NameComboBox->setCurrentText(QStringLiteral("manual"));
    p.ModePageControl->setCurrentIndex(AutoCtrlPageIndex);
    activeModePage.store(AutoCtrlPageIndex);
    p.AutoRunImageClick();
    tick();
    tick();
    // These steps have no automatic jump, so passing periods alone never leave step 0.
    EXPECT_EQ(test->nCurStep, 0);
    TTestCtrl::Press(p.NextStepSpeedBtn);
    // The press only leaves a request; the step number belongs to the control step and changes in
    // the next tick.
    EXPECT_EQ(test->nCurStep, 0);
    tick();
    EXPECT_EQ(test->nCurStep, 1);
    EXPECT_EQ(titleColour(1), QColor(128, 128, 128));
}

// The colours show as drawn, whatever style the panel gives its other
// controls: the running step's title grey with aqua text and its other labels
// green on white; a step not running black on silver and white.
TEST_F(ProgramPage, TheRunningStepShowsInItsOwnColours)
{
    write(QStringLiteral("marked"),
          {Step(ControlModeOpenLoop, 5, 0), Step(ControlModeOpenLoop, 5, 0), Step(ControlModeStop, 0, 0)});
    TTestCtrl &p = shown();
    p.NameComboBox->addItem(QStringLiteral("marked"));
    p.NameComboBox->setCurrentText(QStringLiteral("marked"));
    p.ModePageControl->setCurrentIndex(AutoCtrlPageIndex);
    activeModePage.store(AutoCtrlPageIndex);
    p.AutoRunImageClick();
    ASSERT_EQ(p.ProgramLabels().size(), 12u);
    struct Shown
    {
        QColor background;
        int textPixels = 0; // pixels of the text's colour, give or take the edges' smoothing
    };
    // Draws one label into an image and measures it. The background is read two pixels from the
    // right edge at half height, clear of the left part where text begins. A pixel counts as text
    // when its red, green and blue each differ by less than 40 from the wanted colour.
    auto shownOf = [&](int label, const QColor &text) {
        const QImage image = p.ProgramLabels()[size_t(label)]->grab().toImage();
        Shown s{image.pixelColor(image.width() - 2, image.height() / 2), 0};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                s.textPixels += std::abs(c.red() - text.red()) < 40 && std::abs(c.green() - text.green()) < 40 &&
                                std::abs(c.blue() - text.blue()) < 40;
            }
        return s;
    };
    const QColor gray(128, 128, 128), silver(192, 192, 192), white(255, 255, 255);
    const QColor aqua(0, 255, 255), green(0, 128, 0), black(0, 0, 0);
    // Labels 0 and 1 are the title and mode of the running row, labels 4 and 5 those of the row
    // after it.
    const Shown runningTitle = shownOf(0, aqua), runningMode = shownOf(1, green);
    const Shown waitingTitle = shownOf(4, black), waitingMode = shownOf(5, black);
    EXPECT_EQ(runningTitle.background, gray);
    EXPECT_GT(runningTitle.textPixels, 0);
    EXPECT_EQ(runningMode.background, white);
    EXPECT_GT(runningMode.textPixels, 0);
    EXPECT_EQ(waitingTitle.background, silver);
    EXPECT_GT(waitingTitle.textPixels, 0);
    EXPECT_EQ(waitingMode.background, white);
    EXPECT_GT(waitingMode.textPixels, 0);
    // Counting black pixels alone would not show that the waiting title is free of the running
    // colour.
    EXPECT_EQ(shownOf(4, aqua).textPixels, 0);
}

TEST_F(ProgramPage, TheEditorButtonStartsTheEditorOfTheInstallationFolder)
{
    TTestCtrl &p = shown();
    TTestCtrl::Press(p.ProgramSpeedBtn); // no editor there: nothing happens
    const QString marker = dir.path() + "/started";
    // The editor is replaced by a small script that creates the marker file, so the start can be
    // seen without a window opening.
    const QString editor = InstallPath(QStringLiteral("KovraProgram"));
    ASSERT_TRUE(writeFileBytes(editor, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n"));
    // A written file is not executable by itself, and the system would refuse to start it.
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TTestCtrl::Press(p.ProgramSpeedBtn);
    // The started process runs on its own, so its marker is awaited for up to 100 times 20 ms,
    // about 2 seconds.
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ProgramPage, AnEmptyProgramIsRefusedAtTheStart)
{
    write(QStringLiteral("empty"), {});
    // Locking is switched on so that the enabled hand-adjust control below proves something: a
    // start that locked first and refused afterwards would leave it disabled.
    sys.LockInterfaceForTest = true;
    TTestCtrl &p = shown();
    p.NameComboBox->addItem(QStringLiteral("empty"));
    p.NameComboBox->setCurrentText(QStringLiteral("empty"));
    p.ModePageControl->setCurrentIndex(AutoCtrlPageIndex);
    p.AutoRunImageClick();
    // The tick shows that the refused start has left no command behind that would set the drive
    // going.
    tick();
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_EQ(drive.runs, 0);
    // Refused before the interface was locked.
    EXPECT_TRUE(p.HandAdjustImage->isEnabled());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("控制程序没有任何步骤，不能开始试验!")});
}

TEST_F(ProgramPage, ASpringProgramWritesTheRecordAndFillsTheLimits)
{
    sys.MachineType = SpringMachineType;
    auto p = std::make_unique<TESTPARAMETER>();
    // Two groups of three records. The limits sit in the first record of a group and the rated
    // value in the JumpValue of the second.
    p->Count = 6;
    p->SpringTCMode = 2;
    p->SpringTestMode = 1;
    for (int n = 0; n < 2; ++n) {
        p->Step[3 * n] = Step(ControlModeOpenLoop, 20, 0, true, JumpOptionStroke);
        p->Step[3 * n].UpLimitvalue = 5.0f + n;
        p->Step[3 * n].DownLimitvalue = 1.0f;
        p->Step[3 * n + 1].JumpValue = 0.25 + n;
    }
    ASSERT_TRUE(WriteControlProgram(*p, QStringLiteral("spring")));
    TTestCtrl &panelRef = shown();
    std::vector<std::pair<QString, QString>> written;
    QString title;
    // These two callbacks take the place of the main window: the panel hands over the record
    // fields and the title, and the test keeps the last of each.
    panelRef.writeSpecimenFields = [&](const std::vector<std::pair<QString, QString>> &fields) {
        written = fields;
        return true;
    };
    panelRef.setMainTitle = [&](const QString &t) { title = t; };
    panelRef.NameComboBox->setCurrentText(QStringLiteral("spring")); // listed when the panel was shown
    TTestCtrl::Press(panelRef.BrushSpeedBtn);
    // A spring program has one row for each group, so six records give 2 * 4 = 8 labels.
    EXPECT_EQ(panelRef.ProgramLabels().size(), 8u);
    EXPECT_EQ(written, (std::vector<std::pair<QString, QString>>{
                           {QStringLiteral("试验方式"), QStringLiteral("压缩")},
                           {QStringLiteral("试验方法"), QStringLiteral("设力值求对应点的变形")}}));
    EXPECT_EQ(title, QStringLiteral("微机控制弹簧试验机测控系统--压簧试验"));
    // Index 1 is the second group: 0.25 + 1 = 1.25 for the rated value and 5 + 1 = 6 for the upper
    // limit.
    EXPECT_EQ(fRatedForce[1], 1.25f);
    EXPECT_EQ(fDeforUpLimit[1], 6.0f);
    // The program says compression in SpringTCMode, yet the load direction of a spring machine
    // stays 1.
    EXPECT_EQ(sys.LoadDirection, 1);
}

// The start of a torsion-spring program writes the direction and the
// program's method into the row and then runs the board's method switch, so
// the row never names one method while the evaluation writes the other's.
TEST_F(ProgramPage, ATorsionStartWritesTheProgramsMethodThenSwitches)
{
    sys.MachineType = TorsionSpringMachineType;
    auto p = std::make_unique<TESTPARAMETER>();
    p->Count = 4;
    p->LoadPlusDirect = 2;
    p->SpringTestMode = 1;
    for (int i = 0; i < 3; ++i)
        p->Step[i] = Step(ControlModeOpenLoop, 5, 0);
    p->Step[3] = Step(ControlModeStop, 0, 0);
    ASSERT_TRUE(WriteControlProgram(*p, QStringLiteral("torsion")));
    TTestCtrl &panelRef = shown();
    std::vector<std::vector<std::pair<QString, QString>>> written;
    QStringList events;
    // All writes are kept, not just the last, and each callback adds to one event list so that
    // their order can be compared.
    panelRef.writeSpecimenFields = [&](const std::vector<std::pair<QString, QString>> &fields) {
        written.push_back(fields);
        events << QStringLiteral("write");
        return true;
    };
    panelRef.setMainTitle = [&](const QString &t) { events << t; };
    panelRef.springMethodChanged = [&] { events << QStringLiteral("switch"); };
    panelRef.NameComboBox->addItem(QStringLiteral("torsion"));
    panelRef.NameComboBox->setCurrentText(QStringLiteral("torsion"));
    panelRef.ModePageControl->setCurrentIndex(AutoCtrlPageIndex);
    activeModePage.store(AutoCtrlPageIndex);
    // Choosing the program has already called the callbacks; clearing here leaves only what the
    // start does.
    written.clear();
    events.clear();
    panelRef.AutoRunImageClick();
    // The program is read again first (its own write and switch); the start's write comes last.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), (std::vector<std::pair<QString, QString>>{
                                  {QStringLiteral("试验方式"), QStringLiteral("右旋")},
                                  {QStringLiteral("试验方法"), QStringLiteral("设角度求对应点的扭距")}}));
    ASSERT_GE(events.size(), 3);
    // The title lies between the write and the switch. Only the last three events are compared,
    // because reading the program again adds its own before them.
    EXPECT_EQ(events.mid(events.size() - 3),
              (QStringList{QStringLiteral("write"), QStringLiteral("微机控制扭转弹簧试验机测控系统--右旋"),
                           QStringLiteral("switch")}));
    // Unlike the spring machine, the torsion machine takes over the program's direction.
    EXPECT_EQ(sys.LoadDirection, 2);
}

// The panel on the real tick, whose control step runs only while something
// moves: what the panel posts while the machine stands still must be in force
// when the first program test starts, and nothing the operator did between
// tests may act in it.
class ProgramOnTheTick : public ::testing::Test, public TickMachine
{
protected:
    void SetUp() override
    {
        SetPanelMachine(sys);
        sys.StrokePID = sys.LoadPID = sys.DeforPID = PIDPARA{1, 0, 0, 0, 50};
        // A global that the fixture has to set itself and put back to 0 in TearDown.
        fMaxStrokeSpeed = 500;
        QDir().mkpath(UseInstallFolder(dir, env) + "/Control");
        auto p = std::make_unique<TESTPARAMETER>();
        for (const TestStep &s :
             {Step(ControlModeOpenLoop, 5, 0), Step(ControlModeOpenLoop, 5, 0), Step(ControlModeStop, 0, 0)})
            p->Step[p->Count++] = s;
        ASSERT_TRUE(WriteControlProgram(*p, QStringLiteral("three")));
    }

    void TearDown() override
    {
        panel.reset();
        QCoreApplication::removePostedEvents(nullptr);
        takeRequests();
        ResetControlCommands();
        ResetLiveControl();
        ResetSpringPoints();
        fMaxStrokeSpeed = 0;
    }

    // The panel as the main window creates it, on a machine standing still.
    TTestCtrl &created()
    {
        // May be called repeatedly within a test. The old panel is destroyed before the resets, so
        // nothing it leaves behind survives them. The new one comes after them, because the
        // commands it posts while the machine stands still must remain for the first start.
        panel.reset();
        takeRequests();
        ResetControlCommands();
        ResetLiveControl();
        ResetLiveValues();
        SetLiveControlDefaults(test);
        nCurvePeriod = 400;
        panel = std::make_unique<TTestCtrl>();
        panel->show();
        return *panel;
    }

    // Needs a panel from created(); it chooses the program written in SetUp and presses start, but
    // lets no period pass.
    void startThree()
    {
        TTestCtrl &p = *panel;
        p.NameComboBox->addItem(QStringLiteral("three"));
        p.NameComboBox->setCurrentText(QStringLiteral("three"));
        p.ModePageControl->setCurrentIndex(AutoCtrlPageIndex);
        activeModePage.store(AutoCtrlPageIndex);
        p.AutoRunImageClick();
    }

    // One control period of the tick (50 ms); the test ends it asked for.
    int period()
    {
        // 25 tick steps make one control period of 50 ms, so a step is 2 ms.
        tick(25);
        // Taking the requests empties the queue, so each call counts only the ends asked for in
        // its own period.
        return countRequests(takeRequests(), ControlTestEnd);
    }

    QTemporaryDir dir;
    ScopedEnvironment env;
    AnsweringMessageService messages;
    std::unique_ptr<TTestCtrl> panel;
};

TEST_F(ProgramOnTheTick, TheFirstProgramTestRunsEveryRecordWhateverCameBefore)
{
    enum class Before { Nothing, IdleTicks, Jog };
    const std::pair<const char *, Before> cases[] = {
        {"the program test first", Before::Nothing},
        {"idle ticks first", Before::IdleTicks},
        {"a jog first", Before::Jog},
    };
    for (const auto &[name, before] : cases) {
        SCOPED_TRACE(name);
        TTestCtrl &p = created();
        if (before == Before::IdleTicks) {
            // 100 steps are 200 ms at a standstill, time for four control periods during which the
            // control step doesn't run.
            tick(100);
        } else if (before == Before::Jog) {
            p.HandAdjustImageClick();
            p.UpImageClick();
            period();
            // Makes sure the jog really ran, or this case would be the same as the first.
            ASSERT_EQ(test.nCtrlState, CtrlStateJogUp);
            p.HandStopImageClick();
            period();
            p.HandAdjustImageClick();
        }
        startThree();
        ASSERT_TRUE(bTestRunning.load());
        EXPECT_EQ(period(), 0);
        EXPECT_EQ(test.Count, 3);
        // Whatever came before, the first period of the test must be on record 0 with all three
        // records loaded; a leftover command or step request would show here.
        EXPECT_EQ(test.nCurStep, 0);
        EXPECT_EQ(test.nCtrlState, CtrlStateRunning);

        TTestCtrl::Press(p.NextStepSpeedBtn);
        EXPECT_EQ(period(), 0);
        EXPECT_EQ(test.nCurStep, 1);
        TTestCtrl::Press(p.NextStepSpeedBtn);
        // The second press moves to index 2, the stop record, which asks for the end in the same
        // period.
        EXPECT_EQ(period(), 1) << "the end marker ends the test";
        EXPECT_EQ(test.nCurStep, 2);
        // period() has taken the end request from the queue, so no panel handler sees it. The flag
        // is cleared by hand, or the next case would begin with a test still running.
        bTestRunning.store(false);
    }
}

// A program written on another machine, or before 两空间 was turned on,
// names compression. Where the choice of a program holds direction 1 (two
// test spaces, the spring machine) its start does too, so the force stays
// read with the tension sign, calibration and zero during the run and after
// it; elsewhere the start puts the program's direction in force.
TEST_F(ProgramOnTheTick, TheStartKeepsTheDirectionTheChoiceHolds)
{
    struct Case
    {
        const char *name;
        int32_t machineType;
        bool doubleSpace;
        int32_t direction;
    };
    const Case cases[] = {
        {"two spaces", 0, true, 1},
        {"two spaces, machine type 8", 8, true, 1},
        {"spring machine", 5, false, 1},
        {"one space", 0, false, 2},
        {"torsion-spring machine", 6, false, 2},
    };
    auto p = std::make_unique<TESTPARAMETER>();
    // The program names direction 2, so a result of 1 below can come only from the rule of the
    // machine.
    p->LoadPlusDirect = 2;
    for (const TestStep &s : {Step(ControlModeOpenLoop, 5, 0), Step(ControlModeOpenLoop, 5, 0),
                              Step(ControlModeOpenLoop, 5, 0), Step(ControlModeStop, 0, 0)})
        p->Step[p->Count++] = s;
    ASSERT_TRUE(WriteControlProgram(*p, QStringLiteral("compression")));
    useCard(1);
    sys.LoadRangeIndex = 1;
    sys.LoadRangeFullScale = 100;
    // The two directions get different factors and different zeros. The force read therefore tells
    // which direction is in use, and a mixture of one direction's factor with the other's zero
    // would give a third value.
    sys.CurUpAdjust.fill(10000);
    sys.CurDownAdjust.fill(5000);
    sys.TensionSoftwareZero[0] = 100;
    sys.CompressSoftwareZero[0] = 777;
    // 16 readings of 1025 (4100 counts): 4000 over the tension zero at the
    // factor 1, 3323 over the compression zero at 0.5, negated.
    const auto force = [](int32_t direction) { return direction == 1 ? 49.95f : -20.75f; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sys.MachineType = c.machineType;
        sys.DoubleSpace = c.doubleSpace;
        // Starts from 1 in every case, so a 2 has been set by choosing the program and not by the
        // case before.
        sys.LoadDirection = 1;
        TTestCtrl &panelRef = created();
        // Opening the list fills it from the Control folder; the program is then found by name,
        // since its position depends on the other files there.
        panelRef.NameComboBoxDropDown();
        panelRef.NameComboBox->setCurrentIndex(
            panelRef.NameComboBox->findText(QStringLiteral("compression")));
        // The choice alone already fixes the direction; the check after the start is that nothing
        // changes it again.
        ASSERT_EQ(sys.LoadDirection, c.direction);
        panelRef.ModePageControl->setCurrentIndex(AutoCtrlPageIndex);
        activeModePage.store(AutoCtrlPageIndex);
        panelRef.AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(sys.LoadDirection, c.direction);
        settleReadings(1025, 0);
        EXPECT_FLOAT_EQ(fLoadValue.load(), force(c.direction));
        // Closed-loop steps drive by the direction the force is read with.
        period();
        // The running copy of the program carries the direction in force and not the 2 from the
        // file. In the cases with direction 1 a copy left at 2 would drive against the sign of the
        // measured force.
        EXPECT_EQ(test.LoadPlusDirect, c.direction);
        panelRef.AutoStopImageClick();
        ASSERT_FALSE(bTestRunning.load());
        period();
        // Stopping must not bring back the program's own direction, so the force is read once more
        // with the same sign.
        EXPECT_EQ(sys.LoadDirection, c.direction);
        settleReadings(1025, 0);
        EXPECT_FLOAT_EQ(fLoadValue.load(), force(c.direction));
    }
}

TEST_F(ProgramOnTheTick, ANextStepPressedBetweenTestsDoesNothing)
{
    TTestCtrl &p = created();
    tick(100);
    // The handler is called directly, so the request is made whatever state the button is in. With
    // nothing moving, no control step runs to use it up.
    p.NextStepSpeedBtnClick();
    tick(100);
    startThree();
    // A request that survived until the start would move the test to record 1 in this period.
    EXPECT_EQ(period(), 0);
    EXPECT_EQ(test.nCurStep, 0) << "the program's first step runs";
    EXPECT_EQ(test.nCtrlState, CtrlStateRunning);
}

} // namespace
