/*
 * Runs the main window through its start, its timers and its closing, with a fixture that supplies
 * the settings, the database, the card and the answers to dialogs. A test writes its settings
 * first, then calls shown(), and reads the outcome from the global forms, the shared counters and
 * the recorded messages. Requests posted as if from the tick take effect when the frame's request
 * pump is drained, so each post is followed by a drain before the check. Forms and records are
 * global, so tests that show several machines in a loop take everything down between rounds.
 */
#include "MainFrameFixture.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/CtrlParaSeeForm.h"
#include "kovratest/testrun/RunState.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

using MainFrameShow = MainFrameFixture;

// A missing action is reported as a failure and returned as not shown, so a check for a hidden
// item cannot pass unnoticed on a misspelt name.
bool actionShown(TMainFrame &f, const char *name)
{
    auto *a = f.findChild<QAction *>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a && a->isVisible();
}

// Asks the tab rather than the page, because Qt hides each page that is not the current one and
// the page's own visibility would say nothing about the rule.
bool tabShown(const char *name)
{
    QWidget *page = TestCtrl->findChild<QWidget *>(QString::fromLatin1(name));
    EXPECT_NE(page, nullptr) << name;
    return TestCtrl->ModePageControl->isTabVisible(TestCtrl->ModePageControl->indexOf(page));
}

TEST_F(MainFrameShow, StartsTheTickAndTimersAndEntersTheTestMode)
{
    // The display timer takes its 300 as given, while the curve timer ends up at 200 for a setting
    // of 100. The configured 100 is kept in nCurvePeriod.
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n"),
             QStringLiteral("[显示]\r\n周期=300\r\n[Curve]\r\n周期=100\r\n"));
    // Leftovers of an earlier test, planted so that the show has something to clear; the stress
    // value is there to prove that not every curve is wiped.
    fLoadPeak = 12.5f;
    LoadCurve[5] = 3;
    PrevStrokeCurve[7] = 4;
    StressCurve[3] = 2;
    createForms();
    // These values have to be set after the forms exist and before the show, which replaces them:
    // fFm goes from 12 to 0 and fSo from 3 to 100.
    AnalysisResult->fFm = 12;
    AnalysisResult->fSo = 3;
    shown();
    EXPECT_EQ(tickStarts, 1);
    // The value board's show selects its ranges: the display waits for their settle.
    EXPECT_TRUE(bStorePaused.load());
    // The request carries the number of the latest range change, which marks it as the settle the
    // display is waiting for.
    tickRequests().post(TickRequest{TickRequestKind::RangeSettled, nRangeChanges.load(), {}});
    frame->RequestPump().drain();
    EXPECT_TRUE(frame->DispTimer->isActive());
    EXPECT_EQ(frame->DispTimer->interval(), 300);
    EXPECT_TRUE(frame->CurveTimer->isActive());
    EXPECT_EQ(frame->CurveTimer->interval(), 200);
    EXPECT_EQ(nCurvePeriod.load(), 100);
    EXPECT_TRUE(bStarted);
    // With rights management off nobody logs in, and the start itself sets the right to 2.
    EXPECT_EQ(nUserRight, 2);
    EXPECT_EQ(fLoadPeak.load(), 0.0f);
    EXPECT_EQ(LoadCurve[5], 0.0f);
    EXPECT_EQ(PrevStrokeCurve[7], 0.0f);
    EXPECT_EQ(StressCurve[3], 2.0f); // stress and strain keep theirs
    // The show left this value alone, so the test puts the shared array back itself.
    StressCurve[3] = 0;
    EXPECT_TRUE(frame->bOverloadArmed);
    EXPECT_EQ(AnalysisResult->fSo, 100.0f);
    EXPECT_EQ(AnalysisResult->fLo, 50.0f);
    EXPECT_EQ(AnalysisResult->fFm, 0.0f);

    EXPECT_EQ(frame->nBoardMode, 0);
    EXPECT_TRUE(frame->TestToolButton->isChecked());
    EXPECT_FALSE(frame->AnalyseToolButton->isChecked());
    // The casts give the list one element type; the four forms are of different classes.
    for (QWidget *board : {static_cast<QWidget *>(DispLoadValue), static_cast<QWidget *>(DispStroke),
                           static_cast<QWidget *>(DispCurve), static_cast<QWidget *>(TestCtrl)})
        EXPECT_TRUE(board->isVisible()) << board->objectName().toStdString();

    // No card: the demonstration notice, once, after the boards are up.
    EXPECT_EQ(texts(), QStringList({DemoNoticeText}));
}

TEST_F(MainFrameShow, ASecondShowRepeatsNothing)
{
    shown();
    frame->hide();
    frame->show();
    // Several rounds give anything the second show might have queued the chance to run before the
    // counts are checked.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(tickStarts, 1);
    EXPECT_EQ(texts().count(DemoNoticeText), 1);
}

TEST_F(MainFrameShow, NoDatabaseEndsTheProgramBeforeAnyLogin)
{
    // Rights management is on, so a login would normally follow. No dialog answer is queued,
    // because the missing file has to end the start before that point.
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=1\r\n"));
    QFile::remove(root + "/KovraTest.db");
    shown();
    EXPECT_EQ(texts(), QStringList({NoDatabaseText + "\n找不到文件“" + root + "/KovraTest.db”"}));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("警告对话框"));
    // The tick starts before the database is opened, so the failure path has to stop it again: one
    // start, one stop.
    EXPECT_EQ(tickStarts, 1);
    EXPECT_EQ(tickStops, 1);
    EXPECT_FALSE(frame->DispTimer->isActive());
    EXPECT_FALSE(frame->CurveTimer->isActive());
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(DispLoadValue->isVisible());
    // No file was made in its place.
    EXPECT_FALSE(QFile::exists(root + "/KovraTest.db"));
}

TEST_F(MainFrameShow, AFileThatIsNoDatabaseIsRefused)
{
    // The file exists, so a check for presence is not enough. Forty copies of the 39-byte line
    // make 1560 bytes, well over the 100-byte header of an SQLite file, and the second line of the
    // message is SQLite's own error text.
    writeFileBytes(root + "/KovraTest.db",
                   QByteArray("this is not a database, only some text\n").repeated(40));
    shown();
    EXPECT_EQ(texts(), QStringList({NoDatabaseText + "\nfile is not a database"}));
    EXPECT_EQ(quits, 1);
}

TEST_F(MainFrameShow, ATickThatDoesNotStartEndsTheProgram)
{
    // Makes one start of the tick fail. Nothing is running then, so no stop may follow, and the
    // single message shows that the start goes no further.
    failTickStarts = 1;
    shown();
    EXPECT_EQ(texts(), QStringList({NoTickText}));
    EXPECT_EQ(tickStops, 0);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(frame->DispTimer->isActive());
}

TEST_F(MainFrameShow, WithRightsManagementTheOperatorStartsAsObserver)
{
    settings(QStringLiteral("MachineType=0\r\nCardType=1\r\n权限管理=1\r\n"));
    database({{"watcher", "w", "0"}});
    // The answer has to be queued before shown(), because the login dialog is modal and runs
    // inside the show.
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("w"), "PasswordEdit", "OKBitBtn"));
    shown();
    EXPECT_EQ(nUserRight, 0);
    // The data board's switch names the current test after the login.
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统(登陆者身份：试验观察员)--[金属材料室温拉伸试验(GB/T228-2002)]"));
    EXPECT_TRUE(actionShown(*frame, "UserManageSubMenu"));
    // isHidden() reads the button's own flag, so the result does not depend on whether its parents
    // are on screen.
    EXPECT_TRUE(frame->ConfigToolBtn->isHidden());
    EXPECT_TRUE(frame->AdjustToolBtn->isHidden());
    EXPECT_TRUE(texts().isEmpty()); // a card: no demonstration notice
}

TEST_F(MainFrameShow, TitlesAndHelpWithRightsManagementOff)
{
    struct Case
    {
        QString lines;
        QString title;
        bool help;
    };
    // The rows cover three sources of the final text: the title of the machine type, the test name
    // added by the data board's switch, and the spring title, which carries no test name.
    const Case cases[] = {
        // The data board's switch adds the current test.
        {QStringLiteral("MachineType=1\r\n"),
         QStringLiteral("微机控制电子万能试验机测控系统--[金属材料室温拉伸试验(GB/T228-2002)]"), false},
        {QStringLiteral("MachineType=2\r\n"),
         QStringLiteral("微机屏显液压式万能试验机测量系统--[金属材料室温拉伸试验(GB/T228-2002)]"), true},
        // The panel writes the spring title again when it is shown.
        {QStringLiteral("MachineType=5\r\nSpringTCMode=2\r\n"),
         QStringLiteral("微机控制弹簧试验机测控系统--压簧试验"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.toStdString());
        // The card and rights lines are the same for all rows; a row adds only what makes its
        // machine different.
        settings(c.lines + QStringLiteral("CardType=0\r\n权限管理=0\r\n"));
        shown();
        EXPECT_EQ(frame->FrontMainLabel->text(), c.title);
        EXPECT_EQ(actionShown(*frame, "HelpSubMenu"), c.help);
        EXPECT_EQ(actionShown(*frame, "HelpLine"), c.help);
        EXPECT_FALSE(actionShown(*frame, "UserManageSubMenu"));
        // Each round needs a clean start. The data module goes first and its pointer is cleared,
        // then the frame, the records and the shared values, so the next machine does not meet
        // forms or settings of the one before.
        delete dataModule;
        dataModule = nullptr;
        frame.reset();
        ReleaseMainRecords();
        resetShared();
    }
}

TEST_F(MainFrameShow, MenusAndPanelPagesByMachineType)
{
    struct Case
    {
        int machine;
        std::vector<const char *> shown;
        std::vector<const char *> hidden;
        bool analyseButton;
        bool dropDown;
        std::vector<const char *> shownTabs;
        std::vector<const char *> hiddenTabs;
    };
    // A row lists only the items that tell its machine apart; an item it does not name is not
    // checked. Machine 4, for example, swaps the ordinary automatic page for the wood page and
    // loses the tension and deformation pages.
    const Case cases[] = {
        {0,
         {"PIDParaSubMenu", "PIDAdjustSubMenu", "CtrParaSeeSubMenu", "AnalyseSubMenu"},
         {},
         true,
         true,
         {"AutoCtrlTabSheet", "TensionTabSheet", "DeforTabSheet"},
         {"WoodAutoCtrlTabSheet"}},
        {3,
         {},
         {"PIDParaSubMenu", "StepAdjustSubMenu", "StrokeAdjustSubMenu", "AdjustDivisionSubMenu"},
         true,
         true,
         {},
         {"WoodAutoCtrlTabSheet"}},
        {4,
         {"PIDParaSubMenu"},
         {},
         false,
         false,
         {"WoodAutoCtrlTabSheet"},
         {"AutoCtrlTabSheet", "TensionTabSheet", "DeforTabSheet"}},
        {6,
         {"CtrParaSeeSubMenu"},
         {"AnalyseSubMenu", "AnalysisParaSubMenu", "SelectLoadSensorSubMenu", "ConfigDivisionSubMenu",
          "DeforAdjustSubMenu"},
         false,
         false,
         {"AutoCtrlTabSheet", "StrokeTabSheet"},
         {"LoadTabSheet", "TensionTabSheet"}},
        {7,
         {"StrokeAdjustSubMenu", "StrokeRateAdjustSubMenu", "DeforAdjustSubMenu"},
         {"AnalyseSubMenu", "SelectLoadSensorSubMenu", "StepAdjustSubMenu", "CtrParaSeeSubMenu"},
         false,
         false,
         {"StrokeTabSheet"},
         {"AutoCtrlTabSheet", "LoadTabSheet", "TensionTabSheet", "DeforTabSheet"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.machine);
        settings(QStringLiteral("MachineType=%1\r\nCardType=0\r\n权限管理=0\r\n").arg(c.machine));
        shown();
        for (const char *name : c.shown)
            EXPECT_TRUE(actionShown(*frame, name)) << name;
        for (const char *name : c.hidden)
            EXPECT_FALSE(actionShown(*frame, name)) << name;
        EXPECT_EQ(!frame->AnalyseToolButton->isHidden(), c.analyseButton);
        // The drop-down exists when the button owns a menu, so a null menu stands for a plain
        // button.
        EXPECT_EQ(frame->TestDataToolButton->menu() != nullptr, c.dropDown);
        for (const char *name : c.shownTabs)
            EXPECT_TRUE(tabShown(name)) << name;
        for (const char *name : c.hiddenTabs)
            EXPECT_FALSE(tabShown(name)) << name;
        // Two machines reuse a menu item for another quantity and change its caption: the
        // deformation item becomes the pressure one on type 7, and the load item becomes the
        // torque one on type 6.
        if (c.machine == 7) {
            EXPECT_EQ(frame->DeforAdjustSubMenu->text(), QStringLiteral("压力检定(&D)..."));
        }
        if (c.machine == 6) {
            EXPECT_EQ(frame->LoadAdjustSubMenu->text(), QStringLiteral("扭距传感器检定(&L)..."));
        }
        delete dataModule;
        dataModule = nullptr;
        frame.reset();
        ReleaseMainRecords();
        resetShared();
    }
}

TEST_F(MainFrameShow, AdjustButtonOfTheOpenLoopMachineFollowsTheCard)
{
    // Card 7 hides the button just as card 6 does in the rule table, here checked on the real
    // toolbar.
    settings(QStringLiteral("MachineType=1\r\nCardType=7\r\n权限管理=0\r\n"));
    shown();
    EXPECT_TRUE(frame->AdjustToolBtn->isHidden());
}

TEST_F(MainFrameShow, TestMethodFlagsShowTheirItems)
{
    // Only two keys are written. The others are absent and count as on, which leaves 23 - 2 = 21
    // items visible.
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n"),
             QStringLiteral("[TestMethod]\r\nPeel=0\r\nSpring=0\r\n"));
    shown();
    const QList<QAction *> items = frame->TestDataPopupMenu->actions();
    ASSERT_EQ(items.size(), 23);
    int shownCount = 0;
    // A visible item adds 1 and a hidden one 0, since the bool is converted to int.
    for (QAction *item : items)
        shownCount += item->isVisible();
    EXPECT_EQ(shownCount, 21); // the vehicle-wire item too, hidden only at design
    EXPECT_FALSE(frame->TestDataItem("PeelTestDataSubMenu")->isVisible());
    EXPECT_TRUE(frame->TestDataItem("VehicleWireTestDataSubMenu")->isVisible());
    EXPECT_EQ(items[0]->text(), QStringLiteral("金属材料室温拉伸试验(GB228-2002)"));
}

TEST_F(MainFrameShow, ASecondStartShowsTheNoticeAndBringsTheWindowBack)
{
    shown();
    // The window is minimised first, so the last check proves that the hook restored it and did
    // not merely leave it open.
    frame->showMinimized();
    QCoreApplication::processEvents();
    frame->OnlyOneHook();
    // Only the last message is compared, because the start may already have recorded notices of
    // its own.
    EXPECT_EQ(texts().last(), AlreadyRunningText);
    EXPECT_EQ(messages.shown.back().caption, QStringLiteral("信息"));
    EXPECT_FALSE(frame->isMinimized());
}

TEST_F(MainFrameShow, ARangeChangeThatSettledStartsTheTimersAgain)
{
    shown();
    // The timers are stopped by hand to stand for a range change still in progress.
    frame->DispTimer->stop();
    frame->CurveTimer->stop();
    // An older change's settle leaves them off while a newer one waits.
    tickRequests().post(TickRequest{TickRequestKind::RangeSettled, nRangeChanges.load() - 1, {}});
    frame->RequestPump().drain();
    EXPECT_FALSE(frame->DispTimer->isActive());
    // This number equals the current count, so no newer change is pending and both timers may run
    // again.
    tickRequests().post(TickRequest{TickRequestKind::RangeSettled, nRangeChanges.load(), {}});
    frame->RequestPump().drain();
    EXPECT_TRUE(frame->DispTimer->isActive());
    EXPECT_TRUE(frame->CurveTimer->isActive());
}

TEST_F(MainFrameShow, ClosingStopsEverythingBeforeTheRecordsGo)
{
    settings(QStringLiteral("MachineType=0\r\nCardType=1\r\nCtrlMode=2\r\n权限管理=0\r\n"));
    shown();
    // Drops what the start wrote to the card, so the comparison below sees the writes of the
    // closing alone.
    card.clearWrites();
    // The quit button asks for confirmation; without a Yes prepared here the closing would not go
    // through.
    messages.defaultAnswer = MsgAnswer::Yes; // "是否退出系统?"
    frame->QuitToolBtnClick();
    EXPECT_EQ(tickStops, 1);
    EXPECT_FALSE(frame->DispTimer->isActive());
    EXPECT_EQ(quits, 1);
    // The drive is at rest: the DA middle and the stop.
    EXPECT_EQ(card.writes(), (Writes{{0x30D, 128}, {0x30E, 128}, {0x302, 0x08}}));
    // The click stops the tick and asks the program to quit, but leaves the records in place; they
    // must outlast everything that still reads them.
    EXPECT_NE(SysPara, nullptr);
}

// What a running program asks of the forms reaches them: the wood run's
// hardness results land in the results record (the test end's analysis reads
// them there), the loops done in the observation window, and the direction
// button's caption or its removal on the value board.
TEST_F(MainFrameShow, TheProgramsRequestsReachTheirForms)
{
    createForms();
    // The observation window has to exist before the loop count is sent to it. The pointer is not
    // kept, since the check below reaches the window through CtrlParaSee.
    new TCtrlParaSee(frame.get());
    shown();
    tickRequests().post(TickRequest{ProgramWoodResult, WoodBrinellItem, {2.5f}});
    tickRequests().post(TickRequest{ProgramWoodResult, WoodHardnessItem, {1.75f}});
    tickRequests().post(TickRequest{ProgramWoodResult, 5, {9.0f}}); // no result of its own
    tickRequests().post(TickRequest{ProgramLoopCount, 3, {}});
    // One drain delivers all four requests, the one for item 5 included, which must leave both
    // results untouched.
    frame->RequestPump().drain();
    EXPECT_EQ(WoodBrinellItem, 11);
    EXPECT_EQ(WoodHardnessItem, 12);
    EXPECT_EQ(AnalysisResult->fBrinellDepth, 2.5f);
    EXPECT_EQ(AnalysisResult->fHardnessForce, 1.75f);
    EXPECT_EQ(CtrlParaSee->RunnedTimesPanel->text(), "3");

    ASSERT_TRUE(TestCtrl->hideUpDownButton);
    const int rupture = DispLoadValue->RuptureSpeedBtn->width();
    // The second call must change nothing. Hiding the direction button widens its neighbour by 24,
    // and a repeat that added the width again would give 48.
    TestCtrl->hideUpDownButton();
    TestCtrl->hideUpDownButton();
    EXPECT_TRUE(DispLoadValue->UpDownSpeedBtn->isHidden());
    EXPECT_EQ(DispLoadValue->RuptureSpeedBtn->width(), rupture + 24);
}

TEST_F(MainFrameShow, TheTimersAndTheTestRunReachTheBoards)
{
    createForms();
    new TAnalyzeData(frame.get());
    shown();
    // The show leaves the store paused until its range change settles, so that is finished before
    // the hooks are tried.
    tickRequests().post(TickRequest{TickRequestKind::RangeSettled, nRangeChanges.load(), {}});
    frame->RequestPump().drain();
    TestRunHooks &h = testRunHooks();
    // Stops the test if the window did not install the hook, as the next lines call it.
    ASSERT_TRUE(h.formWindow);
    EXPECT_EQ(h.formWindow(LockForm::MainFrame), frame.get());
    EXPECT_EQ(h.formWindow(LockForm::DispStroke), DispStroke);
    EXPECT_EQ(h.formWindow(LockForm::DispCurve), DispCurve);
    ASSERT_TRUE(h.setRunTip && h.runSymbol && h.pressFreshDeforTake);
    h.setRunTip(QStringLiteral("上升"));
    EXPECT_EQ(DispStroke->RunTipLabel->text(), QStringLiteral("上升"));
    h.runSymbol(2);
    EXPECT_TRUE(DispStroke->RunUpDownSymbolImage->isVisible());
    // Symbol 0 means no direction and hides the image; 2 shows it.
    h.runSymbol(0);
    EXPECT_FALSE(DispStroke->RunUpDownSymbolImage->isVisible());
    // The hook has to act like a real press: the button goes down and the shared flag that other
    // code reads follows it.
    h.pressFreshDeforTake(true);
    EXPECT_TRUE(DispLoadValue->FreshDeforTakeSpeedBtn->isChecked());
    EXPECT_TRUE(bDeforTaken.load());
    ASSERT_TRUE(h.autoCalculate && AnalyzeData);
    // The hook runs the analysis board's automatic analysis (which sets the previous-test count).
    nCurveCount = 0;
    // Starts at 7 so that the change to 0 can be seen; a count already at 0 would pass even if the
    // hook did nothing.
    nPrevCurveCount = 7;
    h.autoCalculate();
    EXPECT_EQ(nPrevCurveCount.load(), 0);

    // During a test the curve timer draws what the tick stored, once.
    nCurveDrawn = 0;
    TimeCurve[0] = 0, TimeCurve[1] = 0.1f, TimeCurve[2] = 0.2f;
    LoadCurve[0] = 1, LoadCurve[1] = 2, LoadCurve[2] = 3;
    // Three samples are stored and none is drawn yet, so the first timer call has exactly three
    // points to add.
    nSampleIndex = 3;
    bStorePaused = false;
    bTestRunning = true;
    // The first call draws samples 0 to 2 and moves nCurveDrawn to 3, equal to nSampleIndex. The
    // second finds nothing new, so the series stays at three points.
    frame->CurveTimerTimer();
    frame->CurveTimerTimer();
    bTestRunning = false;
    nSampleIndex = 0;
    EXPECT_EQ(DispCurve->Series1->count(), 3);
    EXPECT_EQ(DispCurve->Series1->yValue(2), 3.0);
    EXPECT_EQ(nCurveDrawn, 3);
    // The curves are shared arrays, so the three samples are wiped for the tests that follow.
    for (float *curve : {TimeCurve, LoadCurve})
        std::fill(curve, curve + 3, 0.0f);

    // The hooks outlive the window, so its destruction has to empty them; a hook left in place
    // would lead to a deleted form.
    frame.reset();
    EXPECT_FALSE(h.formWindow); // nothing points at the window that went
}

} // namespace
