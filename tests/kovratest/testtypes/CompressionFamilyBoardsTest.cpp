// What the compression, bend, shear and wheel-compression boards share on
// the frame, checked on each of them.
#include "CompressionFamilyFixture.h"

#include "ScopedValue.h"
#include "kovratest/records/TestDataFile.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/tick/Acquisition.h"
#include "platform/Gbk.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QToolButton>

namespace {

class CompressionFamily : public CompressionFamilyFixture
{
};

// Per board: control count, message pair, carried defaults, print button,
// export error text and the form's own names.
TEST_F(CompressionFamily, EachBoardsRowOfTheFrame)
{
    struct Expected
    {
        int controls;
        int showRecord;
        std::vector<QString> carried;
        bool printShown;
        const char *printHint;
    };
    const Expected expected[] = {
        {19, 1031, {"/", "圆材", "", "", "", "", "", "", "", ""}, true, "缺省报表"},
        {12, 1038, {"/", "圆材", "", "", "", "", "", ""}, true, "缺省报表"},
        {13, 1040, {"/", "/", "圆材", "", "", "", "", "", "", "", ""}, true, "打印报告"},
        {14, 1042, {"/", "/", "/", "", "", "", ""}, false, "缺省报表"},
    };
    for (size_t i = 0; i < FamilyBoards().size(); ++i) {
        const FamilyBoard &fb = FamilyBoards()[i];
        SCOPED_TRACE(fb.name);
        TSpecimenInputsBoard &b = make(fb);
        EXPECT_EQ(b.objectName(), fb.name);
        EXPECT_EQ(DataBoardOf(fb.code), &b);
        EXPECT_EQ(b.size(), QSize(278, 516));
        EXPECT_EQ(b.Panel1->findChildren<DbEdit *>().size() + b.Panel1->findChildren<DbComboBox *>().size(),
                  expected[i].controls);
        EXPECT_EQ(DataBoardShowRecordMessage(fb.code), expected[i].showRecord);
        EXPECT_EQ(DataBoardUpdateStatusMessage(fb.code), expected[i].showRecord + 1);
        EXPECT_EQ(b.strCarriedValues, expected[i].carried);
        EXPECT_EQ(!b.PrintToolButton->isHidden(), expected[i].printShown);
        EXPECT_EQ(b.PrintToolButton->toolTip(), expected[i].printHint);
        EXPECT_STREQ(b.Constants().exportErrorText, "有错误！");
        EXPECT_EQ(b.DateTimePicker1_3->objectName(), "DateTimePicker1_3");
    }
    EXPECT_EQ(WheelCompressionTestData, made.get());
}

// The set-up removes the '/' rows of tests never run that hold no more than
// quick new writes (a number keeps one), makes one row with the carried
// values, and after a save the next quick new carries the saved row.
TEST_F(CompressionFamily, SetUpQuickNewAndCarriedValuesAfterASave)
{
    for (const FamilyBoard &fb : FamilyBoards()) {
        SCOPED_TRACE(fb.name);
        make(fb);
        insertRow(table, {{"Num", "open-" + table}, {"批号", "/"}, {"试验状态", "未完成"}});
        insertRow(table, {{"Num", "left-" + table},
                          {"批号", "/"},
                          {"试验状态", "未完成"},
                          {"试验温度", "23"},
                          {"试验人", "王"}});
        insertRow(table, {{"Num", "numbered-" + table}, {"批号", "/"}, {"试验状态", "未完成"}, {"编号", "C1"}});
        insertRow(table, {{"Num", "done-" + table}, {"批号", "/"}, {"试验状态", "已完成"}});
        TSpecimenInputsBoard &b = shown();
        EXPECT_EQ(column(table, "Num"), (QStringList{"numbered-" + table, "done-" + table, key(0)}));
        EXPECT_EQ(b.nRecordCount, 1);
        EXPECT_EQ(text(key(0), "批号"), "/");
        EXPECT_EQ(text(key(0), "试验日期"), "2007-03-05");
        EXPECT_EQ(text(key(0), "试验状态"), "未完成");
        query().Edit();
        query().FieldByName("批号").SetAsString("L-" + table);
        query().FieldByName("试验温度").SetAsString("23");
        b.SaveToolButtonClick();
        settle();
        EXPECT_EQ(b.strCarriedValues.front(), "L-" + table);
        b.QuickNewToolButtonClick();
        settle();
        // The new row (the show reset the counter, so its key ends in 0 again).
        EXPECT_EQ(field("试验状态"), "未完成");
        EXPECT_EQ(field("批号"), "L-" + table);
        EXPECT_EQ(field("试验温度"), "23");
        EXPECT_EQ(column(table, "批号").count("L-" + table), 2);
        EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), QString::fromUtf8(b.Constants().title) + "(测试未完成)");
        made.reset();
        query().Close();
    }
}

// Open and paging post the pair in each board's own order; the new-specimen
// dialog's re-display posts the record (compression, wheel) or the status.
TEST_F(CompressionFamily, OrderOfThePostedPair)
{
    const char *const expected[][3] = {// open, page, new
                                       {"US", "SU", "S"},
                                       {"SU", "US", "U"},
                                       {"SU", "US", "U"},
                                       {"US", "SU", "S"}};
    for (size_t i = 0; i < FamilyBoards().size(); ++i) {
        const FamilyBoard &fb = FamilyBoards()[i];
        SCOPED_TRACE(fb.name);
        make(fb);
        insertTested("p1-" + table, 10, 1);
        insertTested("p2-" + table, 10, 2);
        TSpecimenInputsBoard &b = shown();
        PairRecorder recorder(&b, fb.code);
        openRows({"p1-" + table, "p2-" + table});
        // The activation of the shown board may post its status first.
        EXPECT_TRUE(recorder.seen.endsWith(expected[i][0])) << recorder.seen.toStdString();
        EXPECT_EQ(recorder.seen.count('S'), 1);
        recorder.seen.clear();
        b.FindNextSpeedBtnClick();
        settle();
        EXPECT_EQ(recorder.seen, expected[i][1]);
        recorder.seen.clear();
        const ScopedValue saved(TDataBoardFrame::RunModal);
        // The dialog's OK committed the rows the set stands on.
        TDataBoardFrame::RunModal = [&b](QDialog &dialog) {
            static_cast<TNewTable &>(dialog).CommittedCount = b.nRecordCount;
            return int(QDialog::Accepted);
        };
        b.NewSubMenuClick();
        settle();
        EXPECT_EQ(recorder.seen, expected[i][2]);
        // A cancelled new or open posts nothing.
        recorder.seen.clear();
        TDataBoardFrame::RunModal = [](QDialog &) { return int(QDialog::Rejected); };
        b.NewSubMenuClick();
        settle();
        openRows({"p1-" + table}, true);
        EXPECT_EQ(recorder.seen, "");
        made.reset();
        query().Close();
    }
}

TEST_F(CompressionFamily, ForceCaptionsOnBothSidesOfFiveKiloNewton)
{
    const std::pair<const char *, const char *> labels[] = {
        {"FbcLabel", "Fbc"}, {"FmLabel", "Fbb"}, {"FmLabel", "Fb"}, {"FbcLabel", "Fbc"}};
    for (size_t i = 0; i < FamilyBoards().size(); ++i) {
        SCOPED_TRACE(FamilyBoards()[i].name);
        TSpecimenInputsBoard &b = make(FamilyBoards()[i]);
        const auto caption = [&] { return b.LabelNamed(labels[i].first)->text(); };
        sys.CurMaxLoad = 5;
        b.FormShow();
        EXPECT_EQ(caption(), QString(labels[i].second) + "(N):");
        sys.CurMaxLoad = 5.001;
        b.FormShow();
        EXPECT_EQ(caption(), QString(labels[i].second) + "(kN):");
        made.reset();
        query().Close();
    }
}

// A stored row shown and left again: the curve and results come back, the
// row's own area (span for bend) replaces the stored one, and not one byte of
// the row changes, nor of its neighbour.
TEST_F(CompressionFamily, ShowingAStoredRowChangesNoByteOfIt)
{
    const std::map<QString, QString> values[] = {
        {{"形状", "管材"},
         {"尺寸1", "20"},
         {"尺寸2", "2"},
         {"面积", "78.54"},
         {"原始标距", "30"},
         {"最大压缩力", "9"}},
        {{"形状", "板材"}, {"尺寸1", "10"}, {"尺寸2", "4"}, {"跨距", "80"}, {"最大力", "9"}},
        {{"形状", "圆材"}, {"尺寸1", "12"}, {"面积", "78.54"}, {"原始标距", "30"}, {"最大力", "9"}},
        {{"类型", "后轮"},
         {"厂家", "duz"},
         {"面积", "78.54"},
         {"W", "3"},
         {"WU", "1"},
         {"WO", "2"},
         {"最大压缩力", "9"},
         {"抗压强度", "77"}},
    };
    for (size_t i = 0; i < FamilyBoards().size(); ++i) {
        const FamilyBoard &fb = FamilyBoards()[i];
        SCOPED_TRACE(fb.name);
        make(fb);
        insertTested("s1-" + table, 300, 100, values[i]);
        insertTested("s2-" + table, 200, 200, {{fb.code == 3 ? "跨距" : "面积", ""}}, 33.0f);
        const auto s1 = row("s1-" + table, table), s2 = row("s2-" + table, table);
        TSpecimenInputsBoard &b = shown();
        openRows({"s1-" + table, "s2-" + table});
        EXPECT_EQ(nCurveCount.load(), 300);
        EXPECT_EQ(curve->Series1->count(), 300);
        EXPECT_EQ(result.fFm, 100.0f);
        EXPECT_TRUE(analysis->Row(BoardPoint::Pm).CheckBox->isChecked());
        if (fb.code == 3) {
            EXPECT_EQ(result.fLo, 80.0f); // the span
            EXPECT_EQ(result.fWidth, 10.0f);
            EXPECT_EQ(result.fDim2, 4.0f);
        } else {
            EXPECT_FLOAT_EQ(result.fSo, 78.54f);
        }
        EXPECT_EQ(b.DateTimePicker1_3->date(), QDate(2007, 3, 1));
        b.DateTimePicker1_3->setDate(QDate(2001, 1, 1));

        b.FindNextSpeedBtnClick();
        settle();
        EXPECT_EQ(nCurveCount.load(), 200);
        if (fb.code != 3) {
            // An empty area is none, whatever the stored results held; the date is the row's.
            EXPECT_EQ(result.fSo, 0.0f);
            EXPECT_EQ(b.DateTimePicker1_3->date(), QDate(2007, 3, 1));
        }
        b.FindFirstSpeedBtnClick();
        settle();
        b.FindLastSpeedBtnClick();
        settle();
        query().Close();
        EXPECT_EQ(row("s1-" + table, table), s1);
        EXPECT_EQ(row("s2-" + table, table), s2);
        made.reset();
    }
}

// Deleting the last row: the wheel board takes only Pm off; the others all eight.
TEST_F(CompressionFamily, DeletingTheLastRow)
{
    for (const FamilyBoard &fb : FamilyBoards()) {
        SCOPED_TRACE(fb.name);
        TSpecimenInputsBoard &b = make(fb);
        insertTested("d-" + table, 10, 1);
        shown();
        openRows({"d-" + table});
        result.bPmShown = true;
        result.bPeHShown = true;
        messages.answers = {MsgAnswer::Yes};
        b.DeleteToolButtonClick();
        settle();
        EXPECT_EQ(messages.shown.back().text, "是否删除当前记录?");
        EXPECT_FALSE(query().Active());
        EXPECT_EQ(b.RecNoPanel->text(), "当前无记录");
        EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), QString::fromUtf8(b.Constants().title));
        EXPECT_FALSE(result.bPmShown);
        EXPECT_EQ(result.bPeHShown, fb.code == 5);
        EXPECT_EQ(curve->Series1->count(), 0);
        EXPECT_FALSE(column(table, "Num").contains("d-" + table));
        made.reset();
    }
}

// The text export: the board's code and name, the row's columns and the
// curve in memory; the open dialog's reader takes the file back.
TEST_F(CompressionFamily, ExportCarriesTheBoardsCodeAndName)
{
    const char *const names[] = {"金属材料压缩试验(GB7314-87)", "金属材料弯曲试验(三点)(GB/T14452-93)",
                                 "金属材料剪切试验(用户定制)", "车轮静压试验(用户定制)"};
    QString chosen;
    const ScopedValue saved(TDataBoardFrame::RunSaveDialog);
    TDataBoardFrame::RunSaveDialog = [&](QFileDialog &) { return chosen; };
    for (size_t i = 0; i < FamilyBoards().size(); ++i) {
        const FamilyBoard &fb = FamilyBoards()[i];
        SCOPED_TRACE(fb.name);
        TSpecimenInputsBoard &b = make(fb);
        insertTested("e-" + table, 12, 5, {{"编号", "N 1"}});
        shown();
        openRows({"e-" + table});
        chosen = dir.filePath(table + ".txt");
        b.SaveAsToolButtonClick();
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(
            toGbk(QStringLiteral("试验ID：%1\r\n试验名称：%2\r\n").arg(fb.code).arg(names[i]))));
        EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("\r\n编号: N 1\t\r\n"))));
        const QStringList columns = query().FieldNames();
        TestDataFileProblem problem{};
        const auto parsed = ParseTestDataFile(bytes, fb.code, columns.mid(1, columns.size() - 4), &problem);
        ASSERT_TRUE(parsed.has_value()) << int(problem);
        EXPECT_EQ(parsed->PointCount(), 12);
        EXPECT_EQ(parsed->analysis, AnalysisResultBytes(result));

        // An existing file is overwritten only on OK; a folder that is not there is reported.
        messages.answers = {MsgAnswer::Cancel};
        file.close();
        b.SaveAsToolButtonClick();
        EXPECT_EQ(messages.shown.back().text, "是否覆盖原有文件");
        chosen = dir.filePath("missing/" + table + ".txt");
        b.SaveAsToolButtonClick();
        EXPECT_EQ(messages.shown.back().text, "存文件时出现错误");
        EXPECT_EQ(messages.shown.back().caption, "错误");
        made.reset();
        query().Close();
    }
}

// The restore of the previous test: declined nothing changes; with no test
// run there is nothing to bring back and nothing waits; after a test it
// redraws it, its stress taken on the row's area (0 where its inputs give none),
// and the save stores exactly the restored curve.
TEST_F(CompressionFamily, RestoreThePreviousTestThenSave)
{
    for (const FamilyBoard &fb : FamilyBoards()) {
        SCOPED_TRACE(fb.name);
        TSpecimenInputsBoard &b = make(fb);
        shown();
        nPrevCurveCount = 0;
        messages.answers = {MsgAnswer::No};
        b.ExportToolBtnClick();
        EXPECT_EQ(messages.shown.back().text, "确信要导入上一次试验的数据吗？");
        EXPECT_EQ(messages.shown.back().icon, MsgIcon::Warning);
        EXPECT_FALSE(bDataUnsaved);

        messages.answers = {MsgAnswer::Yes};
        b.ExportToolBtnClick();
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(nCurveCount.load(), 0);
        b.SaveToolButtonClick();
        settle();
        EXPECT_EQ(text(key(0), "试验状态"), "未完成");

        for (int32_t i = 0; i < 500; ++i) {
            PrevLoadCurve[i] = float(i);
            PrevDeforCurve[i] = 0.01f * float(i);
            PrevStrokeCurve[i] = 0.02f * float(i);
            PrevTimeCurve[i] = 0.1f * float(i);
            PrevStressCurve[i] = 2.0f * float(i);
            PrevStrainCurve[i] = 0.001f * float(i);
        }
        nPrevCurveCount = 500;
        messages.answers = {MsgAnswer::Yes};
        b.ExportToolBtnClick();
        // Drawn again by the automatic analysis: all but the last sample.
        EXPECT_EQ(curve->Series1->count(), 499);
        const std::optional<double> stress =
            SpecimenStress(499.0, LoadShared(AnalysisResult->fSo), ForceInKiloNewton(sys.CurMaxLoad));
        // The bend row's inputs give no area: no stress, never the copy's.
        EXPECT_EQ(StressCurve[499], float(stress.value_or(0)));
        b.SaveToolButtonClick();
        settle();
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(text(key(0), "试验状态"), "已完成");
        EXPECT_EQ(blob(key(0), "curve", table),
                  CurveFileBytes({PrevLoadCurve, PrevDeforCurve, PrevStrokeCurve, StressCurve, StrainCurve,
                                  PrevTimeCurve},
                                 500));
        made.reset();
        query().Close();
        exec("delete from " + DbConnection::QuoteName(table));
    }
}

// A compression row restored after a tension row: the clear of the row
// before leaves the extensometer length the boards read, so Rpc and Rtc are
// found on the restored curve, stored, and shown again with the row.
TEST_F(CompressionFamily, ARestoreAfterATensionRowFindsRpcAndRtc)
{
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    // 2 % of 50 mm: within the curve's 4 mm.
    analysisPara.Rt = 2;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TCompressionTestData &b = make<TCompressionTestData>(2);
    insertRow(table, {{"Num", "c1"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"形状", "圆材"},
                      {"尺寸1", "10"}, {"面积", "78.54"}, {"原始标距", "50"}});
    insertRow(table, {{"Num", "c2"}, {"批号", "B1"}, {"试验状态", "未完成"}});
    shown();
    // What the tension row before leaves: its area, lengths and Pe's move.
    StoreShared(result.fSo, 113.1f);
    StoreShared(result.fLo, 55.0f);
    result.fLe = 50;
    result.fPlasticDe = 1.21307f;
    openRows({"c1", "c2"});
    ASSERT_EQ(field("Num"), "c1");
    EXPECT_FLOAT_EQ(result.fSo, 78.54f);
    EXPECT_EQ(result.fPlasticDe, 0.0f);
    testOnShownRow(b);
    const ANALYSISRESULT tested = result;
    ASSERT_GT(tested.fRp, 0.0f);
    ASSERT_GT(tested.fRt, 0.0f);

    // The test's end kept its curve as the previous test.
    ASSERT_EQ(nPrevCurveCount.load(), 400);
    restorePreviousTest(b);
    EXPECT_EQ(result.nPp, tested.nPp);
    EXPECT_EQ(result.nPt, tested.nPt);
    EXPECT_FLOAT_EQ(result.fRp, tested.fRp);
    EXPECT_FLOAT_EQ(result.fRt, tested.fRt);
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const QString rpc = text("c1", "规定非比例压缩应力"), rtc = text("c1", "规定总压缩应力");
    EXPECT_FALSE(rpc.isEmpty());
    EXPECT_FALSE(rtc.isEmpty());
    b.FindNextSpeedBtnClick();
    settle();
    b.FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "c1");
    EXPECT_FLOAT_EQ(result.fRp, tested.fRp);
    EXPECT_FLOAT_EQ(result.fRt, tested.fRt);
    EXPECT_EQ(field("规定非比例压缩应力"), rpc);
    EXPECT_EQ(field("规定总压缩应力"), rtc);
}

// Aqua while an edit or the date picker has the focus, the window colour
// after; the area's blink paints over it.
TEST_F(CompressionFamily, FocusColoursAndTheBlinkOverThem)
{
    TCompressionTestData &b = make<TCompressionTestData>(2);
    shown();
    const auto base = [](QWidget *w) { return w->palette().color(QPalette::Base); };
    for (QWidget *w : std::initializer_list<QWidget *>{b.Edit(1), b.Edit(20), b.DateTimePicker1_3}) {
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &in);
        EXPECT_EQ(base(w), QColor(Qt::cyan)) << w->objectName().toStdString();
        QCoreApplication::sendEvent(w, &out);
        EXPECT_NE(base(w), QColor(Qt::cyan));
    }
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(b.Edit(10), &in);
    result.fSo = 0;
    b.TipTimerTimer();
    EXPECT_EQ(base(b.Edit(10)), QColor(Qt::red));
    EXPECT_NE(b.DBComboBox1_6->palette().color(QPalette::Base), QColor(Qt::cyan));
}

} // namespace

namespace {

// Pictures of the boards for a person to look at: runs only when
// KOVRA_SCREENSHOT_DIR names a folder (under Xvfb with the xcb platform).
TEST_F(CompressionFamily, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    for (const FamilyBoard &fb : FamilyBoards()) {
        TSpecimenInputsBoard &b = make(fb);
        shown();
        b.FormActivate();
        settle();
        b.grab().save(out + "/" + fb.name + ".png");
        made.reset();
        query().Close();
    }
}

} // namespace
