// What the tension board and its neighbours show and keep when rows go or
// hold no test: deleting adds no row, a row without a curve shows no points
// of another, an imported curve is drawn whole.
#include "OpenBatchDialog.h"
#include "TensionBoardFixture.h"

#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testtypes/OpenTableForm.h"
#include "platform/DropDownComboBox.h"
#include "platform/Gbk.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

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
    // import's dialog and answered Yes: the tension board's import, or the
    // one the other boards share.
    void importCurve(int32_t n, bool fourColumnImport = false)
    {
        QString text = QStringLiteral("数据量：%1\r\n试验力\t\t变形\t\t位移\t\t时间\r\n").arg(n);
        for (int32_t i = 0; i < n; ++i)
            text += QString::asprintf("%d\t\t%.2f\t\t%.2f\t\t%.1f\r\n", i + 1, 0.01 * i, 0.02 * i, 0.5 * i);
        QFile file(dir.filePath("import.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toGbk(text));
        file.close();
        messages.answers = {MsgAnswer::Yes};
        if (fourColumnImport)
            tension->ImportFourColumnCurve();
        else
            tension->ExportToolBtnClick();
        settle();
        ASSERT_TRUE(bDataUnsaved);
    }
    // 导入上次试验数据 answered Yes: the kept test (keepPreviousTest's) waits.
    void restoreCurve()
    {
        messages.answers = {MsgAnswer::Yes};
        tension->TDataBoardFrame::ExportToolBtnClick();
        settle();
        ASSERT_TRUE(bDataUnsaved);
    }

    // Both time windows from 0 to `window` of the 200 s full scale, the
    // force axis at its full scale.
    void expectTimeWindows(float window)
    {
        for (CurveAxisId axis : {LoadTimeXAxis, DeforTimeXAxis}) {
            EXPECT_EQ(curve->Axis(axis).Minimum(), 0.0f) << axis;
            EXPECT_EQ(curve->Axis(axis).Maximum(), window) << axis;
            EXPECT_EQ(curve->Axis(axis).Span(), window) << axis;
        }
        EXPECT_EQ(curve->LoadTimeChart->bottomAxis().maximum(), window);
        EXPECT_EQ(fTimeAxisSpan, 200.0f);
        EXPECT_EQ(curve->Axis(LoadTimeYAxis).Maximum(), 100.0f);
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

    // A finished row with Pm, the upper and lower yield and P1 shown; its
    // results record may hold a gauge length other than its 原始标距 "50".
    void insertWithPoints(const QString &num, float lo = 50)
    {
        ANALYSISRESULT stored{};
        stored.fSo = 78.54f;
        stored.fLo = lo;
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

// The last row of a stress-strain set deleted, alone or with the rest: with
// no row shown the force-deformation chart is set up for force over
// deformation at full scale and the read-out cleared, as a switch sets it up.
TEST_F(BoardShowsOnlyItsRow, TheLastRowGoneLeavesTheChartOnForceOverDeformation)
{
    const ScopedValue savedSpan(fTimeAxisSpan);
    sys.StressStrainCurve = true;
    shown();
    curve->FormShow();
    for (auto handler : {&TDataBoardFrame::DeleteToolButtonClick, &TDataBoardFrame::ToolButton1Click}) {
        SCOPED_TRACE(handler == &TDataBoardFrame::DeleteToolButtonClick ? "删除" : "删除改组");
        insertTested("g1", 40, 1.0f, 13.0f);
        openRowsOn(*tension, "Tension", {"g1"});
        ASSERT_EQ(curve->CurvePageControl->tabText(LoadDeforCurve), "应力-应变");
        curve->ZoomAxisToSpan(LoadDeforXAxis, 0, 1.05f);
        curve->XYPanel->setText("应力(MPa): 200.0   应变(%): 1.000");
        messages.answers = {MsgAnswer::Yes};
        (tension.get()->*handler)();
        settle();
        ASSERT_EQ(tension->RecNoPanel->text(), "当前无记录");
        EXPECT_EQ(curve->CurvePageControl->tabText(LoadDeforCurve), "力-变形");
        EXPECT_EQ(curve->LoadDeforYAxisUnitLabel->text(), "力(kN)");
        EXPECT_EQ(curve->LoadDeforXAxisUnitLabel->text(), "变形(mm)");
        EXPECT_FLOAT_EQ(curve->fLoadDeforYMax, 100.0f);
        EXPECT_FLOAT_EQ(curve->fLoadDeforXMax, 10.0f);
        EXPECT_EQ(curve->Axis(LoadDeforXAxis).Maximum(), 10.0f);
        EXPECT_TRUE(curve->XYPanel->text().isEmpty());
    }
}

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

// A curve imported onto a row without an area, shown after a row whose
// results hold every strength: the row stores no strength and no modulus,
// none of the row before and none computed from its area.
TEST_F(BoardShowsOnlyItsRow, ARowWithoutAreaStoresNoStrength)
{
    shown();
    ANALYSISRESULT before{};
    before.fSo = 78.54f;
    before.fLo = 50;
    before.nPm = 112;
    before.fFm = 479.4f;
    before.fRm = 6100;
    before.bPmShown = true;
    before.nPp = before.nPp1 = 40;
    before.fFp = before.fFp1 = 24.7f;
    before.fRp = before.fRp1 = 315;
    before.bPpShown = true;
    before.fZ = 40;
    before.fElasticSlope = 2000;
    insertTestedRow("Tension", "t5", 150, before, {{"面积", "78.54"}, {"原始标距", "50"}});
    insertRow("Tension", {{"Num", "t6"}, {"试验状态", "未完成"}, {"批号", "B1"}, {"原始标距", "50"}});
    openRowsOn(*tension, "Tension", {"t5", "t6"});
    ASSERT_FLOAT_EQ(result.fRp1, 315);
    tension->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "t6");
    importCurve(120);
    tension->SaveToolButtonClick();
    const auto statement = db().Prepare(QStringLiteral("select * from \"Tension\" where \"Num\" = 't6'"));
    ASSERT_TRUE(statement->Step());
    std::map<QString, QByteArray> row;
    for (int c = 0; c < statement->ColumnCount(); ++c)
        row[statement->ColumnName(c)] = statement->Bytes(c);
    EXPECT_FALSE(row.at("最大力").isEmpty());
    for (const char *column : {"面积", "抗拉强度", "上屈服强度", "下屈服强度", "规定非比例延伸强度",
                               "规定非比例延伸强度1", "规定总延伸强度", "断面收缩率", "弹性模量"})
        EXPECT_TRUE(row.at(QString::fromUtf8(column)).isEmpty()) << column;
    ANALYSISRESULT stored{};
    ASSERT_TRUE(LoadResultsFromRecord(stored, row.at("analysis")));
    for (const float strength : {stored.fRm, stored.fReH, stored.fReL, stored.fRp, stored.fRp1, stored.fRt})
        EXPECT_EQ(strength, 0.0f);
    EXPECT_EQ(stored.fZ, 0.0f);
}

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

// With 坐标自适应 on, a stored curve shown (opened or paged to) gets the time
// windows a test's fit leaves at its end: from 0 to its last time rounded up
// to a zoom step, by the fit's mode, with the stress-strain chart chosen or
// not (the rows have an area and a gauge length). The full scale stays and
// the restore gives it back; off, or under a mode that never fits, nothing
// is fitted.
TEST_F(BoardShowsOnlyItsRow, AStoredCurveIsShownOnTheTimeWindowTheFitLeaves)
{
    const ScopedValue savedSpan(fTimeAxisSpan);
    shown();
    curve->FormShow(); // time full scale 200 s: windows 200, 100, 40, 20, 10, 4 s
    const std::pair<const char *, int32_t> rows[] = {{"s1", 661}, {"s2", 381}, {"s3", 21}, {"s4", 1901}};
    for (const auto &[num, n] : rows)
        insertTested(num, n, 1.0f, 5.0f);
    for (const bool stressStrain : {false, true}) {
        SCOPED_TRACE(stressStrain ? "stress-strain" : "force-deformation");
        sys.StressStrainCurve = stressStrain;
        struct Case
        {
            bool autoFit;
            int32_t mode;
            const char *num;
            float window;
        };
        // s1 66 s, s2 38 s (below 40, above 90 % of it), s3 2 s, s4 190 s.
        const Case cases[] = {
            {true, 0, "s1", 100}, {true, 1, "s1", 100}, {true, 0, "s2", 40},  {true, 1, "s2", 100},
            {true, 0, "s3", 4},   {true, 1, "s4", 200}, {true, 2, "s1", 200}, {false, 0, "s1", 200},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.num << " fit " << c.autoFit << " mode " << c.mode);
            sys.AxisAutoFit = c.autoFit;
            sys.AxisAutoFitMode = c.mode;
            curve->IntialSpeedBtnClick();
            openRowsOn(*tension, "Tension", {c.num});
            expectTimeWindows(c.window);
            curve->IntialSpeedBtnClick();
            EXPECT_EQ(curve->Axis(LoadTimeXAxis).Maximum(), 200.0f);
            EXPECT_EQ(curve->Axis(DeforTimeXAxis).Maximum(), 200.0f);
        }

        // Paging fits each row's own curve.
        sys.AxisAutoFit = true;
        sys.AxisAutoFitMode = 0;
        openRowsOn(*tension, "Tension", {"s1", "s2"});
        EXPECT_EQ(curve->Axis(LoadTimeXAxis).Maximum(), 100.0f);
        tension->FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "s2");
        EXPECT_EQ(curve->Axis(LoadTimeXAxis).Maximum(), 40.0f);
        tension->FindPriorSpeedBtnClick();
        settle();
        EXPECT_EQ(curve->Axis(DeforTimeXAxis).Maximum(), 100.0f);
    }
}

// With 坐标自适应 on, a curve brought into memory by any import way is shown
// on the time windows the show of the same curve as a stored row gives: a
// curve of 38 s on 40 s by the fit's mode 0 and on 100 s by mode 1, after
// windows zoomed to 10 s; off, on the whole 200 s. The force axes stay at
// full scale.
TEST_F(BoardShowsOnlyItsRow, EveryImportFitsTheTimeWindowsAsTheShowOfARow)
{
    const ScopedValue savedSpan(fTimeAxisSpan);
    shown();
    curve->FormShow();
    // Each of 38 s: 77 points of the file, 381 of the kept test.
    const std::tuple<const char *, int32_t, std::function<void()>> ways[] = {
        {"the tension board's import", 77, [&] { importCurve(77); }},
        {"the other boards' import", 77, [&] { importCurve(77, true); }},
        {"导入上次试验数据", 381,
         [&] {
             keepPreviousTest(381);
             restoreCurve();
         }},
    };
    struct Fit
    {
        bool autoFit;
        int32_t mode;
        float window;
    };
    const Fit fits[] = {{true, 0, 40}, {true, 1, 100}, {false, 0, 200}};
    for (const auto &[way, n, bring] : ways) {
        for (const Fit &fit : fits) {
            SCOPED_TRACE(testing::Message() << way << " fit " << fit.autoFit << " mode " << fit.mode);
            sys.AxisAutoFit = fit.autoFit;
            sys.AxisAutoFitMode = fit.mode;
            WaitingTest::End();
            bDataUnsaved = false;
            curve->IntialSpeedBtnClick();
            curve->StartCurveZoom();
            curve->Axis(LoadTimeXAxis).Widen();
            curve->Axis(DeforTimeXAxis).Widen();
            ASSERT_EQ(curve->Axis(DeforTimeXAxis).Maximum(), 10.0f);
            bring();
            ASSERT_EQ(nCurveCount.load(), n);
            ASSERT_EQ(TimeCurve[n - 1], 38.0f);
            expectTimeWindows(fit.window);
            EXPECT_EQ(curve->Axis(DeforTimeYAxis).Maximum(), 10.0f);
        }
    }
}

// A set open on no row (the new-specimen dialog's OK after every staged row
// was deleted): the board's inputs take no typing, the area's Enter writes
// into no row, and a save stores nothing and says why.
TEST_F(BoardShowsOnlyItsRow, ASetWithoutARowStoresNoRow)
{
    shown();
    insertTested("t1", 20, 1.0f, 5.0f);
    const QStringList before = column("Tension", "Num");
    openRowsOn(*tension, "Tension", {"none"});
    ASSERT_TRUE(query().Active());
    ASSERT_TRUE(query().IsEmpty());
    messages.shown.clear();
    type(tension->Edit(2), "N7");
    EXPECT_EQ(tension->Edit(2)->text(), "");
    tension->DBComboBox1_6->setCurrentIndex(0);
    tension->EnterPressed(7);
    tension->SaveToolButtonClick();
    EXPECT_EQ(messages.texts(), QStringList{"请先打开试样数据集!"});
    EXPECT_EQ(query().GetState(), RecordSet::State::Browse);
    query().Close();
    EXPECT_EQ(column("Tension", "Num"), before);
}

// 新建 or 打开历史数据记录 cancelled on a finished row changes nothing the board
// shows: the curve, its marks and the results stay (Lo 50.2 of the test's end
// beside 原始标距 50 included), and a save afterwards stores the row as it was.
TEST_F(BoardShowsOnlyItsRow, ACancelledNewLeavesTheShownRowAsItIs)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "new");
        const QString num = open ? QStringLiteral("t6") : QStringLiteral("t5");
        shown();
        insertWithPoints(num, 50.2f);
        openRowsOn(*tension, "Tension", {num});
        ASSERT_FLOAT_EQ(result.fLo, 50.2f);
        ASSERT_EQ(shownRow(BoardPoint::Pm)[1], "479.40");
        const auto stored = [this, num](const char *name) {
            const auto statement =
                db().Prepare(QStringLiteral("select %1 from \"Tension\" where \"Num\" = '%2'")
                                 .arg(DbConnection::QuoteName(name), num));
            return statement->Step() ? statement->Bytes(0) : QByteArray();
        };
        // What a save of the shown row stores, as a later save must store it again.
        tension->SaveToolButtonClick();
        const QByteArray storedCurve = stored("curve");
        const QByteArray storedResults = stored("analysis");
        ASSERT_EQ(storedResults.size(), AnalysisResultSize);
        const int32_t points = nCurveCount.load();
        const int drawn = curve->Series1->count();
        const QByteArray results = AnalysisResultBytes(result);
        const std::vector<QStringList> marks{shownRow(BoardPoint::Pm), shownRow(BoardPoint::PeH),
                                             shownRow(BoardPoint::PeL)};
        const int rows = rowCount("Tension");
        ASSERT_GT(points, 0);
        ASSERT_GT(drawn, 0);

        const ScopedValue modal(TDataBoardFrame::RunModal, [open](QDialog &dialog) {
            if (open) {
                auto &table = static_cast<TOpenTable &>(dialog);
                table.show();
                table.BitBtn2Click();
                return table.result();
            }
            auto &table = static_cast<TNewTable &>(dialog);
            table.show();
            table.NewTableBitBtnClick();
            table.CancelBitBtnClick();
            return table.result();
        });
        if (open)
            tension->OpenToolButtonClick();
        else
            tension->NewSubMenuClick();
        settle();
        EXPECT_EQ(field("Num"), num);
        EXPECT_EQ(nCurveCount.load(), points);
        EXPECT_EQ(curve->Series1->count(), drawn);
        EXPECT_EQ(AnalysisResultBytes(result), results);
        EXPECT_EQ((std::vector<QStringList>{shownRow(BoardPoint::Pm), shownRow(BoardPoint::PeH),
                                            shownRow(BoardPoint::PeL)}),
                  marks);

        tension->SaveToolButtonClick();
        EXPECT_EQ(stored("curve"), storedCurve);
        EXPECT_EQ(stored("analysis"), storedResults);
        ANALYSISRESULT kept{};
        ASSERT_TRUE(LoadResultsFromRecord(kept, stored("analysis")));
        EXPECT_FLOAT_EQ(kept.fLo, 50.2f);
        EXPECT_EQ(stored("原始标距"), QByteArray("50"));
        EXPECT_EQ(rowCount("Tension"), rows);
    }
}

} // namespace

// A batch opened through the open dialog right after the set-up (a switch)
// leaves the set-up's blank row out: untouched, the dialog's value list and
// preview do not offer it and OK drops it; anything written into it, also
// still pending, keeps it in the lists, the table and the batch. An open that
// finds no row leaves the board with none, as deleting them all does: no
// typing, and a save stores nothing.
TEST_F(BoardShowsOnlyItsRow, ABatchOpenedAfterTheSetUpListsItsBlankRowOnlyWhenUsed)
{
    struct Case
    {
        const char *what;
        QString batch; // the set-up row's, opened
        bool typed;    // written into the set-up row, still pending
        QStringList listed;
        int previewed;
        QString shown;
    };
    const std::vector<Case> cases{
        {"untouched", "B5", false, {"B5"}, 4, "1/4"},
        {"typed, pending", "B5", true, {"B5"}, 5, "1/5"},
        {"untouched, a batch of its own", "/", false, {"B5"}, 0, "当前无记录"},
        {"typed, a batch of its own", "/", true, {"B5", "/"}, 1, "1/1"},
    };
    OpenedBatch seen;
    const ScopedValue modal(TDataBoardFrame::RunModal, [&](QDialog &dialog) {
        return OpenBatchThroughDialog(dialog, tension->strCarriedValues[0], seen);
    });
    for (int i = 1; i <= 4; ++i)
        insertTested(QStringLiteral("b%1").arg(i), 20, 1.0f, 5.0f, {{"批号", "B5"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The set-up of a switch: the board shown without a record set.
        tension->strCarriedValues[0] = c.batch;
        tension->hide();
        query().Close();
        shown();
        const QString blank = field("Num");
        ASSERT_EQ(field("批号"), c.batch);
        if (c.typed) {
            query().Edit();
            query().FieldByName("材质").SetAsString("Q235");
        }
        const int rows = rowCount("Tension");
        // Every set-up row has the fixed clock's key.
        const qsizetype blanks = column("Tension", "Num").count(blank);
        tension->OpenToolButtonClick();
        settle();
        EXPECT_EQ(seen.listed, c.listed);
        EXPECT_EQ(seen.previewed, c.previewed);
        EXPECT_EQ(tension->RecNoPanel->text(), c.shown);
        EXPECT_EQ(column("Tension", "Num").count(blank), c.typed ? blanks : blanks - 1);
        EXPECT_EQ(rowCount("Tension"), c.typed ? rows : rows - 1);
        EXPECT_EQ(query().Active(), c.previewed > 0);
        if (query().Active()) {
            EXPECT_EQ(tension->nRecordCount, c.previewed);
            continue;
        }
        // Nothing to type into or to save.
        messages.shown.clear();
        DbEdit *number = tension->Edit(2);
        ASSERT_EQ(number->DataField(), "编号");
        type(number, "N7");
        EXPECT_EQ(number->text(), "");
        tension->SaveToolButtonClick();
        EXPECT_EQ(messages.texts(), QStringList{"请先打开试样数据集!"});
        EXPECT_EQ(rowCount("Tension"), rows - 1);
    }
    // The untouched rows went; those written into stay. No row without its key.
    EXPECT_EQ(rowCount("Tension"), 6);
    EXPECT_FALSE(column("Tension", "Num").contains(""));
}
