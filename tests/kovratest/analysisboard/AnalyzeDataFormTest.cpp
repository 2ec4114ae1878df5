/*
 * Checks the analysis board on its own: the include switches and their settings keys, captions,
 * point indices, axis full scales, the drag strip and the buttons. SetUp points the global
 * settings pointers at the fixture's records, created builds the board on them, and TearDown
 * removes the board before the old pointers return. Tests change a record first and then trigger
 * the board, by FormActivate, show or a direct call, because the board reads the records at that
 * moment. The curve counts are globals shared with other tests, so a test that sets them puts them
 * back to zero.
 */
#include "kovratest/analysisboard/AnalyzeDataForm.h"

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TitleStripDrag.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <memory>

namespace {

// In the order of the board's rows, so one index serves both the key and Rows: 1 is PeH and 7 is
// P2.
const char *const Marks[] = {"PmChecked", "PeHChecked", "PeLChecked", "PpChecked",
                             "PtChecked", "PeChecked",  "P1Checked",  "P2Checked"};

class AnalyzeDataBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureRes();
        savedSys = SysPara;
        savedPara = AnalysisPara;
        SysPara = &sys;
        AnalysisPara = &para;
        // Remembers whether a result record was there already; TearDown releases it only if it
        // came into being during this test.
        hadRecord = AnalysisResult != nullptr;
        sys.CurMaxLoad = 600;
        sys.LoadFullScale = 600;
        sys.DeforFullScale = 10;
    }

    void TearDown() override
    {
        // Members would otherwise be destroyed after TearDown, when the global pointers no longer
        // lead to this fixture's records. The board goes before the module whose record set it
        // uses.
        board.reset();
        module.reset();
        if (!hadRecord)
            ReleaseAnalysisResult();
        SysPara = savedSys;
        AnalysisPara = savedPara;
        // Drops events still queued by this test's widgets, so that the next test does not process
        // them.
        QCoreApplication::removePostedEvents(nullptr);
    }

    // Not part of SetUp, so a test chooses when the board reads the settings. A test that wants a
    // second board resets the first beforehand, since the assignment builds the new one before it
    // deletes the old.
    TAnalyzeData &created()
    {
        board = std::make_unique<TAnalyzeData>();
        return *board;
    }

    // Opens the file anew on each call, so a check sees what the board has written since the last
    // one.
    IniFile settings() const { return IniFile(folder.path("KovraTest.ini")); }

    TempInstallFolder folder;
    SYSPARA sys;
    ANALYSISPARA para;
    SYSPARA *savedSys = nullptr;
    ANALYSISPARA *savedPara = nullptr;
    bool hadRecord = false;
    std::unique_ptr<TMainDataModule> module;
    std::unique_ptr<TAnalyzeData> board;
};

} // namespace

TEST_F(AnalyzeDataBoard, IncludeSwitchesComeFromTheSettingsFileAndGoBackOnClose)
{
    // No section 分析: every point included, every up-down usable.
    TAnalyzeData &b = created();
    EXPECT_EQ(AnalyzeData, &b);
    ASSERT_NE(AnalysisResult, nullptr);
    for (int i = 0; i < BoardPointCount; ++i) {
        EXPECT_TRUE(b.Rows[i].CheckBox->isChecked()) << i;
        EXPECT_TRUE(b.Rows[i].UpDown->isEnabled()) << i;
        EXPECT_TRUE(b.markChecked(i));
    }

    // Clearing a box disables its up-down; closing writes the eight keys.
    b.Row(BoardPoint::PeH).CheckBox->setChecked(false);
    b.Row(BoardPoint::P2).CheckBox->setChecked(false);
    EXPECT_FALSE(b.Row(BoardPoint::PeH).UpDown->isEnabled());
    EXPECT_FALSE(b.markChecked(1));
    b.show();
    b.close();
    // Closing hides the board without destroying it; the fixture still owns it, and b stays valid
    // until the reset below.
    EXPECT_TRUE(b.isHidden());
    for (int i = 0; i < BoardPointCount; ++i)
        EXPECT_EQ(settings().ReadString("分析", Marks[i], "missing"), i == 1 || i == 7 ? "0" : "1")
            << Marks[i];

    // A new board reads them back.
    board.reset();
    TAnalyzeData &again = created();
    for (int i = 0; i < BoardPointCount; ++i) {
        EXPECT_EQ(again.Rows[i].CheckBox->isChecked(), i != 1 && i != 7) << i;
        EXPECT_EQ(again.Rows[i].UpDown->isEnabled(), i != 1 && i != 7) << i;
    }
}

TEST_F(AnalyzeDataBoard, CaptionsFollowTheStandardAndTheForceUnit)
{
    // Before the first activation the Pp caption still names bending (弯曲), which neither
    // standard's caption does; that shows FormActivate has replaced it.
    TAnalyzeData &b = created();
    auto caption = [&b](BoardPoint p) { return b.Row(p).Label->text().toStdString(); };
    EXPECT_EQ(caption(BoardPoint::Pp), "Pp/Ppc(规定非比例延伸/压缩/弯曲力点)"); // design caption

    sys.bOldTensionStandard = true;
    sys.CurMaxLoad = 5; // exactly 5: forces in N
    b.FormActivate();
    EXPECT_EQ(caption(BoardPoint::Pm), "Pb/Pbc(最大力点)");
    EXPECT_EQ(caption(BoardPoint::PeH), "PsU(上屈服力点)");
    EXPECT_EQ(caption(BoardPoint::PeL), "PsL/Psc(下屈服力点)");
    EXPECT_EQ(caption(BoardPoint::Pp), "Pp/Ppc(规定非比例伸长/压缩力点)");
    EXPECT_EQ(caption(BoardPoint::Pt), "Pt/Ptc(规定总伸长/压缩力点)");
    EXPECT_EQ(caption(BoardPoint::Pe), "Pe(屈服结束点)");
    EXPECT_EQ(caption(BoardPoint::P1), "P1(弹性段标志点)");
    EXPECT_EQ(caption(BoardPoint::P2), "P2(弹性段标志点)");
    EXPECT_EQ(b.LoadPanel->text().toStdString(), "负荷(N)/应力(MPa)");

    sys.bOldTensionStandard = false;
    // Just above the bound: a capacity up to and including 5 shows N, anything larger kN.
    sys.CurMaxLoad = 5.01;
    b.FormActivate();
    EXPECT_EQ(caption(BoardPoint::Pm), "Pm/Pbc(最大力点)");
    EXPECT_EQ(caption(BoardPoint::PeH), "PeH(上屈服力点)");
    EXPECT_EQ(caption(BoardPoint::PeL), "PeL/Psc(下屈服力点)");
    EXPECT_EQ(caption(BoardPoint::Pp), "Pp/Ppc(规定非比例延伸/压缩力点)");
    EXPECT_EQ(caption(BoardPoint::Pt), "Pt/Ptc(规定总延伸/压缩力点)");
    EXPECT_EQ(b.LoadPanel->text().toStdString(), "负荷(kN)/应力(MPa)");
}

TEST_F(AnalyzeDataBoard, ShowTakesTheIndicesOnlyWithAnOpenRecordSet)
{
    TAnalyzeData &b = created();
    // Three kinds of index: 250 is shown as it is, the negative -5 is shown as 0, and 0 stays 0.
    AnalysisResult->nPm = 250;
    AnalysisResult->nPeL = -5;
    AnalysisResult->nP2 = 0;
    // A text that matches no index, so it can survive the first show only if the board leaves the
    // labels alone.
    b.Row(BoardPoint::Pm).StaticText->setText("17");

    // No record set: the texts stay, the names are disabled, the boxes are not.
    b.show();
    EXPECT_EQ(b.Row(BoardPoint::Pm).StaticText->text().toStdString(), "17");
    EXPECT_FALSE(b.PointPanel->isEnabled());
    EXPECT_TRUE(b.PositionPanel->isEnabled());
    // Hidden so that the next show counts as a new showing and takes the indices from the record.
    b.hide();

    module = std::make_unique<TMainDataModule>();
    CreateResultsDatabaseCopy(folder.path("KovraTest.db"));
    ASSERT_TRUE(module->ConnectMainADOConnection(folder.path("KovraTest.db")));
    module->testADOQuery->SetTableName("Tension");
    module->testADOQuery->Open();
    b.show();
    EXPECT_TRUE(b.PointPanel->isEnabled());
    EXPECT_EQ(b.Row(BoardPoint::Pm).StaticText->text().toStdString(), "250");
    EXPECT_EQ(b.Row(BoardPoint::PeL).StaticText->text().toStdString(), "0");
    EXPECT_EQ(b.Row(BoardPoint::P2).StaticText->text().toStdString(), "0");

    // The up-down steps from the index shown, past 5000 too, and its move
    // stays within the curve (here the whole buffer).
    nCurveCount = CurveBufferSize;
    UpDownControl *upDown = b.Row(BoardPoint::Pm).UpDown;
    // The step starts from the text of the label, not from a position of its own: 250 becomes 251,
    // and after the text is set to 5000 the next step gives 5001.
    upDown->Step(true);
    EXPECT_EQ(b.Row(BoardPoint::Pm).StaticText->text().toStdString(), "251");
    b.Row(BoardPoint::Pm).StaticText->setText("5000");
    upDown->Step(true);
    EXPECT_EQ(upDown->Position(), 5001);
    // The ends hold: a step up from 29999 stays there, and so does a step down from 0.
    b.Row(BoardPoint::Pm).StaticText->setText("29999");
    upDown->Step(true);
    EXPECT_EQ(upDown->Position(), 29999);
    b.Row(BoardPoint::Pm).StaticText->setText("0");
    upDown->Step(false);
    EXPECT_EQ(upDown->Position(), 0);
    nCurveCount = 0;

    // A writer reaches the board's labels and the record (a row being made).
    sys.CurrentTestType = 1;
    AnalysisResult->fFm = 12.5f;
    module->testADOQuery->Append();
    b.ShowMaxForceResults();
    EXPECT_EQ(b.Row(BoardPoint::Pm).LoadLabel->text().toStdString(), "12.50");
    EXPECT_EQ(module->testADOQuery->FieldByName("最大力").AsString().toStdString(), "12.50");
    // The writer fills the new row but does not post it, so the row can still be cancelled and the
    // table stays empty.
    EXPECT_EQ(module->testADOQuery->GetState(), RecordSet::State::Insert);
    module->testADOQuery->Cancel();
}

// The stress scale is the load full scale over So, times 1000 when forces are in kN; the capacity
// only picks the unit. With the 600 from SetUp and So 100 that gives 6000 in kN and 6 in N. The
// strain scale is the extension full scale over Lo in percent: 10 / 50 x 100 = 20. A tiny So or Lo
// does not enter the division: Lo 0.5 gives 1000, not 2000.
TEST_F(AnalyzeDataBoard, FullScalesOfTheStressAndStrainAxesAtTheirBounds)
{
    TAnalyzeData &b = created();
    struct Case
    {
        double capacity;
        float so, lo;
        double stress, strain;
    };
    const Case cases[] = {
        {600, 100, 50, 6000, 20},                          // kN: 600 x 1000 / 100
        {600, 0.09f, 1, 6000, 1000},                       // So 0.1 or less, Lo 1 or less: the fallbacks
        {600, 0.5f, 2, 1200000, 500}, {5, 100, 50, 6, 20}, // exactly 5: N
        {5, 0.05f, 0.5f, 6, 1000},
    };
    for (const Case &c : cases) {
        sys.CurMaxLoad = c.capacity;
        // Stored in the result record before the update, which takes no arguments and reads So and
        // Lo from there.
        StoreShared(AnalysisResult->fSo, c.so);
        StoreShared(AnalysisResult->fLo, c.lo);
        b.UpdateStressStrainScale();
        EXPECT_DOUBLE_EQ(sys.StressFullScale, c.stress) << c.capacity << " " << c.so;
        EXPECT_DOUBLE_EQ(sys.StrainFullScale, c.strain) << c.lo;
    }
}

TEST_F(AnalyzeDataBoard, DraggedByTheTopStripUnlessLocked)
{
    TAnalyzeData &b = created();
    // Captured by reference, so flipping the flag later locks the board without setting the
    // callback again.
    bool locked = false;
    b.boardsLocked = [&locked] { return locked; };
    b.move(100, 100);
    b.show();
    EXPECT_EQ(b.width(), 508);
    EXPECT_EQ(b.height(), 204); // the title strip, the header and all eight rows
    EXPECT_EQ(b.WMNCHitTest(b.mapToGlobal(QPoint(300, 10))), HTCAPTION);
    // The strip covers the heights 0 to 19; at 20 the client area begins.
    EXPECT_EQ(b.WMNCHitTest(b.mapToGlobal(QPoint(300, 19))), HTCAPTION);
    EXPECT_EQ(b.WMNCHitTest(b.mapToGlobal(QPoint(300, 20))), HTCLIENT);
    locked = true;
    // Locked, the strip is client area (not "nowhere"): the buttons still answer.
    EXPECT_EQ(b.WMNCHitTest(b.mapToGlobal(QPoint(300, 10))), HTCLIENT);

    // A point inside the strip, pressed while the board is locked. If the strip still dragged, the
    // move by (40, 30) would take the board to (140, 130).
    const QPoint from(300, 8);
    const QPoint fromGlobal = b.mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(fromGlobal), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &press);
    // A move event names no button of its own; the held left button is given in the buttons state,
    // which is what marks it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, 30)), QPointF(fromGlobal + QPoint(40, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &move);
    EXPECT_EQ(b.pos(), QPoint(100, 100));

    // The button runs the automatic analysis (which sets the previous-test
    // count); with no row shown no test waits for a save.
    nCurveCount = 2;
    // Differs from the curve count, so the 2 expected below can come only from the click.
    nPrevCurveCount = 7;
    b.AutoCalculateSpeedBtn->click();
    EXPECT_EQ(nPrevCurveCount.load(), 2);
    EXPECT_FALSE(bDataUnsaved);
    // Both counts are global and would otherwise carry over into the next test.
    nCurveCount = 0;
    nPrevCurveCount = 0;
    EXPECT_EQ(b.AutoCalculateSpeedBtn->toolTip().toStdString(), "自动分析");
    EXPECT_EQ(b.SpeedButton1->toolTip().toStdString(), "分析方法设置");
    EXPECT_EQ(b.DeletePointSpeedBtn->toolTip().toStdString(), "删除所有点");
}
