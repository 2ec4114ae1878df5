// A test on the whole program with the interface lock off: while it runs, or
// while its end stores it, no other test type or entry can be chosen, so the
// run ends in the row, the board and by the rounding it began on. The entry
// in use chosen again (数据板, the end's re-open) only shows its board and
// keeps the chart as the run left it.
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "common/CurveFile.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/shell/MainFrameRules.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <QAction>
#include <QLabel>

#include <functional>
#include <optional>

namespace {

class TestTypeSwitchDuringTest : public StartupFormsFixture
{
protected:
    void startWithLockOff(const QString &more = {})
    {
        startWith(0, QStringLiteral("LockInterfaceForTest=0\r\n坐标自适应=0\r\n") + more);
        ASSERT_EQ(SysPara->CurrentTestType, 1);
        frame->TestDataToolButtonClick();
        ASSERT_TRUE(DataBoardOf(1)->isVisible());
        ASSERT_EQ(tensionRows().size(), 1u);
    }

    void startTest()
    {
        // A displacement run: no control program to choose.
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        messages.shown.clear();
    }

    std::vector<StoredRow> tensionRows() const { return storedRows(QStringLiteral("Tension")); }

    // Chosen by the test-type menu, as the operator chooses it.
    void choose(const char *entry)
    {
        QAction *item = frame->TestDataItem(entry);
        ASSERT_NE(item, nullptr) << entry;
        item->trigger();
        QCoreApplication::processEvents();
    }

    // What a switch would change: the type and entry, the boards shown, the
    // run's row, the caption and the buffers the run fills.
    struct Snapshot
    {
        int32_t type;
        bool old, simple, reHe, paperbox;
        std::vector<int32_t> shownBoards;
        bool recordsOpen;
        qint64 row;
        QString caption;
        std::vector<float> load, defor;
        int32_t samples;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const
    {
        const SYSPARA &sp = *SysPara;
        Snapshot s{sp.CurrentTestType, sp.bOldTensionStandard, sp.bSimpleTensionStandard,
                   sp.bReHeTensionStandard, sp.bPaperboxCompressStandard};
        for (int32_t code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 101})
            if (QWidget *board = TMainFrame::DataBoardWindow(code); board && board->isVisible())
                s.shownBoards.push_back(code);
        RecordSet *q = MainDataModule->testADOQuery;
        s.recordsOpen = q->Active();
        s.row = q->Active() ? q->Bookmark() : 0;
        s.caption = frame->FrontMainLabel->text();
        s.load.assign(LoadCurve, LoadCurve + 100);
        s.defor.assign(DeforCurve, DeforCurve + 100);
        s.samples = nSampleIndex.load();
        return s;
    }

    // The force-deformation chart's window (both axes), the time chart's,
    // the measured curve drawn and the pointer's read-out.
    struct ChartState
    {
        std::vector<float> window;
        QString tab;
        int32_t drawn;
        QString readOut;
        bool operator==(const ChartState &) const = default;
    };
    static ChartState chartState()
    {
        TDispCurve &c = *DispCurve;
        ChartState s;
        for (CurveAxisId axis : {LoadDeforXAxis, LoadDeforYAxis, LoadTimeXAxis, LoadTimeYAxis})
            s.window.insert(s.window.end(), {c.Axis(axis).Minimum(), c.Axis(axis).Maximum()});
        s.tab = c.CurvePageControl->tabText(LoadDeforCurve);
        s.drawn = c.Series3->count();
        s.readOut = c.XYPanel->text();
        return s;
    }
    // The operator zooms both charts and points at the curve.
    static void zoomAndPoint()
    {
        TDispCurve &c = *DispCurve;
        c.ZoomAxisToSpan(LoadDeforXAxis, 0, 1.05f);
        c.ZoomAxisToSpan(LoadDeforYAxis, 0, 10.5f);
        c.ZoomAxisToSpan(LoadTimeXAxis, 0, 10.5f);
        c.XYPanel->setText(QStringLiteral("力(kN): 5.0   变形(mm): 0.500"));
    }
};

// Another type and every other entry of the running type, by the menu: one
// notice each, and nothing of the run changes; the run is stored into its
// own row at the stop. The entry in use and 数据板 only show the board.
TEST_F(TestTypeSwitchDuringTest, AnotherEntryIsRefusedWhileATestRuns)
{
    startWithLockOff();
    startTest();
    RecordSamplesRisingTo40();
    zoomAndPoint();
    const Snapshot before = snapshot();
    const ChartState chart = chartState();
    for (const char *entry :
         {"BendTestDataSubMenu", "OldTensionTestDataSubMenu", "SimpleTensionTestDataSubMenu",
          "ReHeTensionTestDataSubMenu", "CompressionTestDataSubMenu", "PaperboxCompressTestDataSubMenu",
          "SpringTestDataSubMenu"}) {
        SCOPED_TRACE(entry);
        messages.shown.clear();
        choose(entry);
        ASSERT_EQ(texts(), QStringList{TestRunningSwitchText});
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("提示"));
        EXPECT_TRUE(bTestRunning.load());
        EXPECT_TRUE(snapshot() == before);
    }
    for (const auto &[name, again] : std::initializer_list<std::pair<const char *, std::function<void()>>>{
             {"the entry in use", [&] { choose("TensionTestDataSubMenu"); }},
             {"数据板", [&] { frame->TestDataToolButtonClick(); }}}) {
        SCOPED_TRACE(name);
        messages.shown.clear();
        again();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        EXPECT_TRUE(snapshot() == before);
        EXPECT_TRUE(chartState() == chart);
    }

    TestCtrl->AutoStopImageClick();
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_EQ(SysPara->CurrentTestType, 1);
    const std::vector<StoredRow> rows = tensionRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(rows[0].at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
    EXPECT_EQ(StoredPointCount(rows[0].at(QStringLiteral("curve"))), 300);
    EXPECT_TRUE(storedRows(QStringLiteral("Bend")).empty());
}

// The end's own box standing (the scratch curve file cannot be written):
// another type, or another entry of the run's type, chosen there is refused,
// and the end stores the run into the row it ran on, by its own entry.
struct EndCase
{
    const char *runEntry;
    const char *other;
    friend void PrintTo(const EndCase &c, std::ostream *os) { *os << c.runEntry << " then " << c.other; }
};

class RefusedWhileTheEndStores : public TestTypeSwitchDuringTest,
                                 public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(RefusedWhileTheEndStores, TheRunIsStoredInItsOwnRow)
{
    const EndCase &c = GetParam();
    startWithLockOff();
    choose(c.runEntry);
    const Snapshot chosen = snapshot();
    QDir(root).mkpath(QStringLiteral("tmp.crv")); // the curve file's place taken
    startTest();
    RecordSamplesRisingTo40();
    {
        InsideBox box(QStringLiteral("无法写入曲线文件"), [&] {
            const Snapshot before = snapshot();
            choose(c.other);
            EXPECT_TRUE(snapshot() == before);
        });
        TestCtrl->AutoStopImageClick();
        ASSERT_TRUE(box.ran());
        EXPECT_EQ(box.texts().count(TestRunningSwitchText), 1) << box.texts().join('|').toStdString();
    }
    EXPECT_FALSE(bTestRunning.load());
    const Snapshot after = snapshot();
    EXPECT_EQ(after.type, chosen.type);
    EXPECT_EQ(after.old, chosen.old);
    EXPECT_EQ(after.shownBoards, chosen.shownBoards);
    EXPECT_EQ(after.caption, chosen.caption);
    const std::vector<StoredRow> rows = tensionRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(rows[0].at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
    EXPECT_EQ(StoredPointCount(rows[0].at(QStringLiteral("curve"))), 300);
    EXPECT_TRUE(storedRows(QStringLiteral("Bend")).empty());

    // After the end the choice is free again.
    messages.shown.clear();
    choose(c.other);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_NE(snapshot().caption, chosen.caption);
}

INSTANTIATE_TEST_SUITE_P(Entries, RefusedWhileTheEndStores,
                         ::testing::Values(EndCase{"TensionTestDataSubMenu", "BendTestDataSubMenu"},
                                           EndCase{"OldTensionTestDataSubMenu", "TensionTestDataSubMenu"}),
                         [](const ::testing::TestParamInfo<EndCase> &info) {
                             return std::string(info.index == 0 ? "AnotherType" : "AnotherEntry");
                         });

// 调入配置文件 of a file naming bend by the older tension standard, while the
// test runs and under the end's own box: one notice, the dialog not shown,
// nothing of the file read, and the run stored by the tension board into its
// row, with its results.
class ImportDuringARun : public TestTypeSwitchDuringTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ImportDuringARun, ReadsNothingAndTheRunIsStoredByItsOwnBoard)
{
    const bool underEndsBox = GetParam();
    startWithLockOff();
    const int32_t period = SysPara->DisplayPeriod;
    ASSERT_NE(period, 250);
    if (underEndsBox)
        QDir(root).mkpath(QStringLiteral("tmp.crv")); // the curve file's place taken
    startTest();
    RecordSamplesRisingTo40();
    int dialogs = 0;
    const auto import = [&] {
        const Snapshot before = snapshot();
        dialogs += importConfigFile(QStringLiteral("[System]\r\n数据板类型=3\r\nbOldTensionStandard=1\r\n"
                                                   "bPaperboxCompressStandard=1\r\n[显示]\r\n周期=250\r\n"));
        EXPECT_TRUE(snapshot() == before);
    };
    QStringList refusals;
    const QString refused = QStringLiteral("试验进行中，不能调入配置文件!");
    if (underEndsBox) {
        InsideBox box(QStringLiteral("无法写入曲线文件"), import);
        TestCtrl->AutoStopImageClick();
        ASSERT_TRUE(box.ran());
        refusals = box.texts().filter(QStringLiteral("试验进行中"));
    } else {
        import();
        refusals = texts();
        TestCtrl->AutoStopImageClick();
    }
    EXPECT_EQ(refusals, QStringList{refused});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_EQ(SysPara->DisplayPeriod, period);
    EXPECT_EQ(SysPara->CurrentTestType, 1);
    EXPECT_FALSE(SysPara->bOldTensionStandard);
    EXPECT_FALSE(SysPara->bPaperboxCompressStandard);
    EXPECT_TRUE(DataBoardOf(1)->isVisible());
    EXPECT_FALSE(TMainFrame::DataBoardWindow(3)->isVisible());
    const std::vector<StoredRow> rows = tensionRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(rows[0].at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
    EXPECT_EQ(StoredPointCount(rows[0].at(QStringLiteral("curve"))), 300);
    EXPECT_NEAR(rows[0].at(QStringLiteral("最大力")).toDouble(), 40.0, 0.01);
    EXPECT_TRUE(storedRows(QStringLiteral("Bend")).empty());
}

INSTANTIATE_TEST_SUITE_P(When, ImportDuringARun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "UnderTheEndsBox" : "WhileItRuns");
                         });

// 试验结束后转到数据板: the end re-opens the board through the entry in use,
// which leaves the chart's window, zoom, read-out and the curve just measured
// as the run left them.
TEST_F(TestTypeSwitchDuringTest, TheEndsReopenKeepsTheChartAsTheRunLeftIt)
{
    startWithLockOff(QStringLiteral("bShiftToDataPanel=1\r\n"));
    TestRunHooks &h = testRunHooks();
    const ScopedValue keptReopen(h.reopenDataBoard);
    std::optional<ChartState> beforeReopen;
    h.reopenDataBoard = [&, reopen = h.reopenDataBoard](int32_t type) {
        zoomAndPoint();
        beforeReopen = chartState();
        reopen(type);
    };
    startTest();
    RecordSamplesRisingTo40();
    TestCtrl->AutoStopImageClick();
    ASSERT_FALSE(bTestRunning.load());
    ASSERT_TRUE(beforeReopen);
    EXPECT_GT(beforeReopen->drawn, 1);
    EXPECT_TRUE(texts().filter(TestRunningSwitchText).isEmpty());
    EXPECT_TRUE(DataBoardOf(1)->isVisible());
    const ChartState after = chartState();
    EXPECT_EQ(after.window, beforeReopen->window);
    EXPECT_EQ(after.tab, beforeReopen->tab);
    EXPECT_EQ(after.drawn, beforeReopen->drawn);
    EXPECT_EQ(after.readOut, beforeReopen->readOut);
    EXPECT_EQ(tensionRows().size(), 1u);
}

// A paper-box run: 分析 and 数据板 choose the entry in use again, not the
// plain compression entry they pick otherwise: no notice, the paper-box
// board shown, nothing of the run changed; the run is stored in its row.
// After the run they pick the plain entry again.
TEST_F(TestTypeSwitchDuringTest, AnalysisAndDataButtonsKeepThePaperboxEntryOfARun)
{
    startWithLockOff();
    choose("PaperboxCompressTestDataSubMenu");
    ASSERT_TRUE(SysPara->bPaperboxCompressStandard);
    ASSERT_EQ(storedRows(QStringLiteral("Compress")).size(), 1u);
    startTest();
    RecordSamplesRisingTo40();
    const Snapshot before = snapshot();
    for (const auto &[name, click] : std::initializer_list<std::pair<const char *, void (TMainFrame::*)()>>{
             {"分析", &TMainFrame::AnalyseToolButtonClick},
             {"数据板", &TMainFrame::TestDataToolButtonClick}}) {
        SCOPED_TRACE(name);
        messages.shown.clear();
        (frame.get()->*click)();
        QCoreApplication::processEvents();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        EXPECT_TRUE(DataBoardOf(2)->isVisible());
        EXPECT_TRUE(snapshot() == before);
    }

    TestCtrl->AutoStopImageClick();
    ASSERT_FALSE(bTestRunning.load());
    const std::vector<StoredRow> rows = storedRows(QStringLiteral("Compress"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(rows[0].at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
    EXPECT_EQ(StoredPointCount(rows[0].at(QStringLiteral("curve"))), 300);
    EXPECT_TRUE(SysPara->bPaperboxCompressStandard);
    frame->TestDataToolButtonClick();
    EXPECT_FALSE(SysPara->bPaperboxCompressStandard);
}

// A zoom or a scroll left after a run (its end keeps them): the next run
// starts with every axis of every chart as 复原 sets it, lower bounds at 0;
// with 坐标自适应 on the start zoom then narrows each to 2 % of its full
// scale from 0.
class RunStartWindows : public TestTypeSwitchDuringTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RunStartWindows, EveryAxisStartsFromFullScaleWhateverZoomWasLeft)
{
    const bool autoFit = GetParam();
    startWithLockOff();
    const ScopedValue fit(SysPara->AxisAutoFit, autoFit);
    TDispCurve &c = *DispCurve;
    c.IntialSpeedBtnClick();
    std::vector<float> full;
    for (int axis = LoadTimeXAxis; axis <= LoadStrokeYAxis; ++axis) {
        ASSERT_EQ(c.Axis(CurveAxisId(axis)).Minimum(), 0.0f);
        full.push_back(c.Axis(CurveAxisId(axis)).Maximum());
    }
    startTest();
    RecordSamplesRisingTo40();
    TestCtrl->AutoStopImageClick();
    ASSERT_FALSE(bTestRunning.load());

    // Every window moved off 0, to half its full scale or above.
    for (int axis = LoadTimeXAxis; axis <= LoadStrokeYAxis; ++axis) {
        c.ZoomAxisToSpan(CurveAxisId(axis), 0.5f * full[size_t(axis)], 0.6f * full[size_t(axis)]);
        ASSERT_GE(c.Axis(CurveAxisId(axis)).Minimum(), 0.5f * full[size_t(axis)]) << axis;
    }
    messages.answers = {MsgAnswer::Yes}; // the row's test done again
    startTest();
    EXPECT_TRUE(messages.answers.empty());
    for (int axis = LoadTimeXAxis; axis <= LoadStrokeYAxis; ++axis) {
        SCOPED_TRACE(axis);
        const CurveAxis &a = c.Axis(CurveAxisId(axis));
        EXPECT_EQ(a.Minimum(), 0.0f);
        if (autoFit)
            EXPECT_FLOAT_EQ(a.Maximum(), 0.02f * full[size_t(axis)]);
        else
            EXPECT_EQ(a.Maximum(), full[size_t(axis)]);
    }
    TestCtrl->AutoStopImageClick();
    EXPECT_FALSE(bTestRunning.load());
}

INSTANTIATE_TEST_SUITE_P(AutoFit, RunStartWindows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "On" : "Off");
                         });

} // namespace
