// What the tension board and its neighbours show and keep when rows go or
// hold no test: deleting adds no row, a row without a curve shows no points
// of another, an imported curve is drawn whole.
#include "TensionBoardFixture.h"

#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/testtypes/OpenTableForm.h"
#include "platform/DropDownComboBox.h"
#include "platform/Gbk.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace {

class BoardShowsOnlyItsRow : public TensionBoardFixture
{
protected:
    void SetUp() override
    {
        TensionBoardFixture::SetUp();
        TDataBoardFrame::RunOpenDialog = [this](QFileDialog &) { return dir.filePath("import.txt"); };
    }

    // A four-column curve file of n points, one every 0.5 s, chosen by the
    // import's dialog and answered Yes.
    void importCurve(int32_t n)
    {
        QString text = QStringLiteral("数据量：%1\r\n试验力\t\t变形\t\t位移\t\t时间\r\n").arg(n);
        for (int32_t i = 0; i < n; ++i)
            text += QString::asprintf("%d\t\t%.2f\t\t%.2f\t\t%.1f\r\n", i + 1, 0.01 * i, 0.02 * i, 0.5 * i);
        QFile file(dir.filePath("import.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toGbk(text));
        file.close();
        messages.answers = {MsgAnswer::Yes};
        tension->ExportToolBtnClick();
        settle();
        ASSERT_TRUE(bDataUnsaved);
    }

    // The analysis board's row of a point: index, force, stress, deformation.
    QStringList shownRow(BoardPoint point)
    {
        const TAnalyzeData::PointRow &row = analysis->Row(point);
        return {row.StaticText->text(), row.LoadLabel->text(), row.StressLabel->text(),
                row.DeforLabel->text()};
    }
    void expectNoPoints()
    {
        for (BoardPoint point : {BoardPoint::Pm, BoardPoint::PeH, BoardPoint::PeL, BoardPoint::P1})
            EXPECT_EQ(shownRow(point), QStringList({"0", "", "", ""})) << int(point);
    }

    // A finished row with Pm, the upper and lower yield and P1 shown.
    void insertWithPoints(const QString &num)
    {
        ANALYSISRESULT stored{};
        stored.fSo = 78.54f;
        stored.fLo = 50;
        stored.nPm = 112;
        stored.fFm = 479.4f;
        stored.fRm = 6100;
        stored.bPmShown = true;
        stored.nPeH = 60;
        stored.fFeH = 297.9f;
        stored.fReH = 3790;
        stored.bPeHShown = true;
        stored.nPeL = 70;
        stored.fFeL = 290;
        stored.fReL = 3690;
        stored.bPeLShown = true;
        insertTestedRow("Tension", num, 150, stored, {{"面积", "78.54"}, {"原始标距", "50"}});
    }

    QTemporaryDir dir;
    const ScopedValue savedOpen{TDataBoardFrame::RunOpenDialog};
};

// Deleting the last open row, one by one or all at once, removes rows and
// adds none, also while an imported curve waits to be saved.
struct DeleteCase
{
    const char *name;
    bool all;
    bool waitingImport;
    friend void PrintTo(const DeleteCase &c, std::ostream *os) { *os << c.name; }
};

class DeletingAddsNoRow : public BoardShowsOnlyItsRow, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeletingAddsNoRow, TheTableKeepsOnlyTheRowsNotDeleted)
{
    const DeleteCase &c = GetParam();
    shown();
    insertTested("s2", 40, 1.0f, 13.0f, {{"批号", "X2"}, {"编号", "S2"}});
    const QStringList before = column("Tension", "Num");
    openRowsOn(*tension, "Tension", {"s2"});
    if (c.waitingImport)
        importCurve(60);
    messages.answers = {MsgAnswer::Yes};
    if (c.all)
        tension->ToolButton1Click();
    else
        tension->DeleteToolButtonClick();
    settle();
    EXPECT_FALSE(query().Active());
    EXPECT_EQ(tension->RecNoPanel->text(), "当前无记录");
    QStringList expected = before;
    expected.removeAll("s2");
    EXPECT_EQ(column("Tension", "Num"), expected);
    EXPECT_FALSE(column("Tension", "Num").contains(""));
    EXPECT_EQ(rowCount("Tension"), before.size() - 1);
    // Nothing pending either: a later open and close posts nothing.
    openRowsOn(*tension, "Tension", expected);
    query().Close();
    EXPECT_EQ(rowCount("Tension"), before.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, DeletingAddsNoRow,
                         ::testing::Values(DeleteCase{"Delete", false, false},
                                           DeleteCase{"DeleteWithAWaitingImport", false, true},
                                           DeleteCase{"DeleteAll", true, false},
                                           DeleteCase{"DeleteAllWithAWaitingImport", true, true}),
                         [](const ::testing::TestParamInfo<DeleteCase> &info) {
                             return std::string(info.param.name);
                         });

// A row without a curve shows no characteristic points and no values of the
// row shown before it, reached by paging or by deleting that row, in the test
// mode and in the analysis mode.
struct NoCurveCase
{
    const char *name;
    int32_t mode;
    bool byDelete;
    friend void PrintTo(const NoCurveCase &c, std::ostream *os) { *os << c.name; }
};

class RowWithoutCurve : public BoardShowsOnlyItsRow, public ::testing::WithParamInterface<NoCurveCase>
{
};

TEST_P(RowWithoutCurve, ShowsNoPointsOfAnotherRow)
{
    const NoCurveCase &c = GetParam();
    mode = c.mode;
    shown();
    insertWithPoints("t5");
    insertRow("Tension", {{"Num", "t6"}, {"试验状态", "未完成"}, {"批号", "B1"}});
    openRowsOn(*tension, "Tension", {"t5", "t6"});
    ASSERT_EQ(shownRow(BoardPoint::Pm).mid(0, 3), QStringList({"112", "479.40", "6100.00"}));
    ASSERT_EQ(shownRow(BoardPoint::PeH)[1], "297.90");
    if (c.byDelete) {
        messages.answers = {MsgAnswer::Yes};
        tension->DeleteToolButtonClick();
    } else {
        tension->FindNextSpeedBtnClick();
    }
    settle();
    ASSERT_EQ(field("Num"), "t6");
    EXPECT_EQ(nCurveCount.load(), 0);
    expectNoPoints();
    EXPECT_EQ(field("最大力"), "");

    // Back on the tested row its own points come back; a quick new row shows
    // none of them, and deleting the tested row as the last one leaves none.
    if (!c.byDelete) {
        tension->FindFirstSpeedBtnClick();
        settle();
        EXPECT_EQ(shownRow(BoardPoint::Pm)[1], "479.40");
        tension->QuickNewToolButtonClick();
        settle();
        expectNoPoints();
        openRowsOn(*tension, "Tension", {"t5"});
        ASSERT_EQ(shownRow(BoardPoint::Pm)[1], "479.40");
        messages.answers = {MsgAnswer::Yes};
        tension->ToolButton1Click();
        settle();
        EXPECT_FALSE(query().Active());
        expectNoPoints();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RowWithoutCurve,
                         ::testing::Values(NoCurveCase{"PagingInTestMode", 0, false},
                                           NoCurveCase{"PagingInAnalysisMode", 1, false},
                                           NoCurveCase{"DeleteInTestMode", 0, true},
                                           NoCurveCase{"DeleteInAnalysisMode", 1, true}),
                         [](const ::testing::TestParamInfo<NoCurveCase> &info) {
                             return std::string(info.param.name);
                         });

// After a short test grew the time axis to 10 s of its 200 s, an imported
// curve of 70 s is shown on the whole axis, and a batch opened next keeps it.
TEST_F(BoardShowsOnlyItsRow, AnImportedCurveIsDrawnOnTheWholeTimeAxis)
{
    const ScopedValue savedSpan(fTimeAxisSpan);
    shown();
    curve->FormShow();
    curve->StartCurveZoom();
    curve->Axis(LoadTimeXAxis).Widen();
    ASSERT_EQ(curve->Axis(LoadTimeXAxis).Maximum(), 10.0f);
    importCurve(141);
    ASSERT_EQ(TimeCurve[140], 70.0f);
    for (CurveAxisId axis : {LoadTimeXAxis, DeforTimeXAxis}) {
        EXPECT_EQ(curve->Axis(axis).Minimum(), 0.0f);
        EXPECT_EQ(curve->Axis(axis).Maximum(), 200.0f);
    }
    EXPECT_EQ(curve->Axis(LoadTimeYAxis).Maximum(), 100.0f);

    insertTested("b1", 20, 1.0f, 5.0f);
    bDataUnsaved = false;
    openRowsOn(*tension, "Tension", {"b1"});
    EXPECT_EQ(curve->Axis(LoadTimeXAxis).Maximum(), 200.0f);
}

} // namespace

// A batch opened through the open dialog right after the set-up (a switch)
// leaves the set-up's blank row out: untouched it is gone; anything written
// into it, also still pending, keeps it in the table and in the batch.
TEST_F(BoardShowsOnlyItsRow, ABatchOpenedAfterTheSetUpListsItsBlankRowOnlyWhenUsed)
{
    struct Case
    {
        const char *what;
        std::function<void(RecordSet &)> use;
        bool kept;
    };
    const std::vector<Case> cases{
        {"untouched", [](RecordSet &) {}, false},
        {"typed, pending",
         [](RecordSet &q) {
             q.Edit();
             q.FieldByName("材质").SetAsString("Q235");
         },
         true},
    };
    const ScopedValue modal(TDataBoardFrame::RunModal, [](QDialog &dialog) {
        auto &open = static_cast<TOpenTable &>(dialog);
        open.show();
        open.QueryByComboBox->setCurrentText(QStringLiteral("批号"));
        open.QuerySpanComboBoxDropDown();
        open.QuerySpanComboBox->setCurrentIndex(open.QuerySpanComboBox->findText(QStringLiteral("B5")));
        open.BitBtn1->click();
        return open.result();
    });
    for (int i = 1; i <= 4; ++i)
        insertTested(QStringLiteral("b%1").arg(i), 20, 1.0f, 5.0f, {{"批号", "B5"}});
    tension->strCarriedValues[0] = QStringLiteral("B5");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The set-up of a switch: the board shown without a record set.
        tension->hide();
        query().Close();
        shown();
        const QString blank = field("Num");
        ASSERT_EQ(field("批号"), "B5");
        c.use(query());
        tension->OpenToolButtonClick();
        settle();
        EXPECT_EQ(tension->nRecordCount, c.kept ? 5 : 4);
        EXPECT_EQ(tension->RecNoPanel->text(), c.kept ? "1/5" : "1/4");
        EXPECT_EQ(column("Tension", "Num").contains(blank), c.kept);
        EXPECT_EQ(rowCount("Tension"), c.kept ? 5 : 4);
    }
}
