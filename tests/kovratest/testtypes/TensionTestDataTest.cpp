#include "TensionBoardFixture.h"

#include "kovratest/panel/TitleStripDrag.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "platform/Gbk.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QToolButton>

namespace {

class TensionBoard : public TensionBoardFixture
{
protected:
    // The Num the fixed clock gives with the counter at n.
    static QString key(int n) { return QStringLiteral("200735947") + QString::number(n); }

    // Rows of the table whose Num is given, with state and batch.
    void insertTension(const QString &num, const QString &state, const QString &batch = QStringLiteral("B1"),
                       const QString &specimen = QString())
    {
        insertRow("Tension", {{"Num", num}, {"试验状态", state}, {"批号", batch}, {"编号", specimen}});
    }

    // Opens the given rows as the open dialog would, and shows the first.
    void openRows(const QStringList &nums) { openRowsOn(*tension, "Tension", nums); }
};

TEST_F(TensionBoard, FrameSkeletonAndControls)
{
    TTensionTestData &b = *tension;
    EXPECT_EQ(TensionTestData, &b);
    EXPECT_EQ(DataBoardOf(1), &b);
    EXPECT_EQ(b.objectName(), "TensionTestData");
    EXPECT_EQ(b.size(), QSize(278, 516));
    EXPECT_TRUE(b.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), "数据板");
    EXPECT_EQ(b.RecNoPanel->text(), "当前无记录");
    EXPECT_EQ(b.TipTimer->interval(), 1000);
    const std::pair<QToolButton *, const char *> hints[] = {
        {b.QuickNewToolButton, "快速新建记录"},     {b.OpenToolButton, "打开历史数据记录"},
        {b.ExportToolBtn, "导入上次试验数据"},      {b.SaveToolButton, "保存数据"},
        {b.SaveAsToolButton, "数据另存为文本文件"}, {b.DeleteToolButton, "删除当前数据"},
        {b.ToolButton1, "删除打开的所有数据"},      {b.PrintToolButton, "缺省报表"},
        {b.BrowseToolButton, "数据浏览"},           {b.FindFirstSpeedBtn, "第一笔记录"},
        {b.FindPriorSpeedBtn, "前一笔记录"},        {b.FindNextSpeedBtn, "后一笔记录"},
        {b.FindLastSpeedBtn, "最后一笔记录"}};
    for (const auto &[button, hint] : hints)
        EXPECT_EQ(button->toolTip(), hint) << button->objectName().toStdString();
    EXPECT_EQ(b.NewSubMenu->text(), "新建试样数据记录");
    EXPECT_EQ(b.Office1->text(), "输出报表至Office");

    // 32 edits and the shape list, each on its column.
    const auto edits = b.Panel1->findChildren<DbEdit *>();
    EXPECT_EQ(edits.size(), 32);
    EXPECT_EQ(b.Panel1->findChildren<DbComboBox *>().size(), 1);
    const std::pair<int, const char *> columns[] = {{1, "批号"},
                                                    {30, "材质"},
                                                    {32, "引伸计标距"},
                                                    {10, "面积"},
                                                    {14, "断后面积"},
                                                    {33, "规定非比例延伸力1"},
                                                    {29, "最大力总伸长率"},
                                                    {9, "尺寸3"}};
    for (const auto &[number, column] : columns)
        EXPECT_EQ(b.Edit(number)->DataField(), column) << number;
    EXPECT_EQ(b.DBComboBox1_6->count(), 4);
    EXPECT_EQ(b.DBComboBox1_6->itemText(2), "管材");
    EXPECT_TRUE(b.Edit(9)->isHidden());
    EXPECT_EQ(b.S0Label->toolTip(), "原始横截面积");
    EXPECT_EQ(b.Rp1Label->toolTip(), "规定非比例延伸强度");
    EXPECT_EQ(b.CalculateSuSpeedBtn->toolTip(), "试样断后截面尺寸");

    // The carried values before any save.
    const std::vector<QString> carried = {"/",   "/",   "/",    "圆材", "0.0",  "0.0",
                                          "0.0", "0.0", "50.0", "50.0", "20.0", "/"};
    EXPECT_EQ(b.strCarriedValues, carried);
}

// The first show makes one quick-new row with the carried defaults; the next
// set-up purges it but keeps a finished '/' row and a numbered one, and a
// stale "未更新" row joins.
TEST_F(TensionBoard, SetUpPurgesPlaceholdersAndQuickNewMakesTheRecordSet)
{
    insertTension("old-open", "未完成", "/");
    insertTension("old-numbered", "未完成", "/", "T3");
    insertTension("old-done", "已完成", "/");
    TTensionTestData &b = shown();
    EXPECT_EQ(column("Tension", "Num"), (QStringList{"old-numbered", "old-done", key(0)}));
    std::map<QString, QString> made = row(key(0));
    const std::pair<const char *, const char *> expected[] = {
        {"试验状态", "未完成"},    {"批号", "/"},          {"材质", "/"},
        {"形状", "圆材"},          {"尺寸1", "0.0"},       {"面积", "0.0"},
        {"原始标距", "50.0"},      {"引伸计标距", "50.0"}, {"试验温度", "20.0"},
        {"试验日期", "2007-03-05"}};
    for (const auto &[name, value] : expected)
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(made[name].toLatin1())), value) << name;
    EXPECT_EQ(b.nRecordCount, 1);
    EXPECT_EQ(b.nQuickNewCounter, 0);
    EXPECT_EQ(b.RecNoPanel->text(), "1/1");
    EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), "数据板-拉伸试验(测试未完成)");
    EXPECT_EQ(status[0], "共打开数据1条,当前位置为1,编号:");
    EXPECT_EQ(status[1], "试样面积:0mm^2");
    EXPECT_TRUE(b.TipTimer->isActive());
    EXPECT_EQ(result.fLo, 50.0f);

    // The same second: the counter, reset by the show, ends the key in 0
    // again, then in 1.
    exec("update \"Tension\" set \"Num\" = 'first' where \"Num\" = ?", {key(0)});
    b.QuickNewToolButtonClick();
    b.QuickNewToolButtonClick();
    EXPECT_EQ(column("Tension", "Num"), (QStringList{"old-numbered", "old-done", "first", key(0), key(1)}));

    // Switched away (the record set closed), then a stale row and a new set-up.
    b.hide();
    query().Close();
    insertTension("stale", "未更新", "S");
    b.show();
    settle();
    // The set-up's quick new used the counter as the last show left it.
    EXPECT_EQ(column("Tension", "Num"), (QStringList{"old-numbered", "old-done", "stale", key(2)}));
    EXPECT_EQ(b.nRecordCount, 2);
    EXPECT_EQ(column("Tension", "试验状态"), (QStringList{"未完成", "已完成", "未完成", "未完成"}));
}

TEST_F(TensionBoard, ShowWithTheRecordSetOpenRunsNoSetUp)
{
    TTensionTestData &b = shown();
    b.hide();
    b.nQuickNewCounter = 5;
    b.show();
    settle();
    EXPECT_EQ(rowCount("Tension"), 1);
    EXPECT_EQ(b.nQuickNewCounter, 0);
    EXPECT_TRUE(b.TipTimer->isActive());
    b.close();
    EXPECT_FALSE(b.TipTimer->isActive());
}

// A recorded test end, then the save: the stored curve is the test end's
// tmp.crv, the 912 bytes, "已完成", and the carried values follow the row.
TEST_F(TensionBoard, SaveStoresTheTestEndsCurveAndResults)
{
    TTensionTestData &b = shown();
    query().Edit();
    query().FieldByName("批号").SetAsString("L-7");
    recordCurve(500);
    nSampleIndex = 500;
    nCurveCount = 500;
    ASSERT_TRUE(StoreFinishedCurve(500));
    WaitingTest::Begin();
    result.fFm = 12.5f;
    b.SaveToolButtonClick();
    settle();
    EXPECT_EQ(blob(key(0), "curve"), ReadCurveFile(CurveFilePath()));
    EXPECT_EQ(blob(key(0), "curve").left(11), QByteArray("\xca\xfd\xbe\xdd\xc1\xbf\xa3\xba"
                                                         "500"));
    EXPECT_EQ(blob(key(0), "analysis"), AnalysisResultBytes(result));
    EXPECT_EQ(blob(key(0), "analysis").size(), 912);
    EXPECT_EQ(column("Tension", "试验状态"), QStringList{"已完成"});
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(curve->Series1->count(), 500);
    EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), "数据板-拉伸试验(测试已完成)");
    EXPECT_EQ(b.strCarriedValues[0], "L-7");

    // Again without a test: only the results and the date change.
    const auto before = row(key(0));
    result.fFm = 13.0f;
    b.DateTimePicker1_3->setDate(QDate(2007, 4, 1));
    b.SaveToolButtonClick();
    const auto after = row(key(0));
    for (const auto &[name, value] : before) {
        if (name == "analysis" || name == "试验日期")
            EXPECT_NE(after.at(name), value) << name.toStdString();
        else
            EXPECT_EQ(after.at(name), value) << name.toStdString();
    }
}

// The stored curve is the one in memory with the count the test end, a crop,
// an import or a restore left: a tmp.crv another row's show wrote meanwhile is
// never stored, and nSampleIndex (which only a test sets) does not count.
TEST_F(TensionBoard, SaveNeverStoresAForeignCurveFile)
{
    TTensionTestData &b = shown();
    recordCurve(40, 2.0f);
    nCurveCount = 40;
    nSampleIndex = 0;
    ASSERT_TRUE(WriteCurveFile(CurveFilePath(), QByteArray("数据量：3\r\nforeign")));
    WaitingTest::Begin();
    b.SaveToolButtonClick();
    EXPECT_EQ(blob(key(0), "curve"), curveBytes(40));
    EXPECT_EQ(ReadCurveFile(CurveFilePath()), curveBytes(40));

    // Under two points nothing of the curve: the test still waits.
    WaitingTest::Begin();
    nCurveCount = 1;
    b.SaveToolButtonClick();
    EXPECT_EQ(blob(key(0), "curve"), curveBytes(40));
    EXPECT_TRUE(bDataUnsaved);
}

TEST_F(TensionBoard, AnUnwritableScratchFileIsReportedAndTheRowStillStored)
{
    TTensionTestData &b = shown();
    recordCurve(10);
    nCurveCount = 10;
    WaitingTest::Begin();
    ASSERT_TRUE(QDir().mkpath(CurveFilePath())); // a folder where the file should be
    messages.shown.clear();
    b.SaveToolButtonClick();
    EXPECT_EQ(blob(key(0), "curve"), curveBytes(10));
    EXPECT_EQ(column("Tension", "试验状态"), QStringList{"已完成"});
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_TRUE(messages.shown.front().text.startsWith("无法写入曲线文件"));
    EXPECT_EQ(messages.shown.front().caption, "警告");
}

// A save whose row cannot be posted (a full disk) stored nothing: no message
// may say that the curve is in the record, and the test still waits.
TEST_F(TensionBoard, AFailedPostNeverSaysTheCurveWasStored)
{
    TTensionTestData &b = shown();
    recordCurve(10);
    nCurveCount = 10;
    WaitingTest::Begin();
    ASSERT_TRUE(QDir().mkpath(CurveFilePath())); // tmp.crv cannot be written either
    exec("create trigger \"full\" before update on \"Tension\" begin select raise(abort, 'database or disk "
         "is full'); end");
    messages.shown.clear();
    b.SaveToolButtonClick();
    exec("drop trigger \"full\"");
    EXPECT_FALSE(messages.shown.empty()) << "the failure is said";
    for (const auto &m : messages.shown)
        EXPECT_FALSE(m.text.contains("曲线已存入记录")) << m.text.toStdString();
    EXPECT_TRUE(bDataUnsaved);
    EXPECT_TRUE(blob(key(0), "curve").isEmpty());
}

TEST_F(TensionBoard, SaveWithoutARecordSetAsksForOne)
{
    tension->SaveToolButtonClick();
    for (auto handler : {&TDataBoardFrame::DeleteToolButtonClick, &TDataBoardFrame::ToolButton1Click,
                         &TDataBoardFrame::Office1Click, &TDataBoardFrame::BrowseToolButtonClick})
        (tension.get()->*handler)();
    ASSERT_EQ(messages.shown.size(), 5u);
    for (const auto &m : messages.shown) {
        EXPECT_EQ(m.text, "请先打开试样数据集!");
        EXPECT_EQ(m.caption, "提示");
    }
}

// Away and back restores the stored points and ticks their boxes; showing a
// row and leaving it changes nothing in it, although the writers run.
TEST_F(TensionBoard, PagingShowsStoredRowsAndNeverWritesThem)
{
    insertTested("r1", 300, 1.0f, 100.0f);
    insertTested("r2", 200, 3.0f, 200.0f);
    const auto r1 = row("r1");
    const auto r2 = row("r2");
    TTensionTestData &b = shown();
    openRows({"r1", "r2"});
    EXPECT_EQ(b.nRecordCount, 2);
    EXPECT_EQ(nCurveCount.load(), 300);
    EXPECT_EQ(result.fFm, 100.0f);
    EXPECT_EQ(curve->Series1->count(), 300);
    EXPECT_TRUE(analysis->Row(BoardPoint::Pm).CheckBox->isChecked());
    EXPECT_FALSE(analysis->Row(BoardPoint::PeH).CheckBox->isChecked());
    EXPECT_EQ(b.RecNoPanel->text(), "1/2");

    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(nCurveCount.load(), 200);
    EXPECT_FLOAT_EQ(LoadCurve[199], 3.0f * 199 / 3.0f);
    EXPECT_EQ(result.fFm, 200.0f);
    EXPECT_EQ(b.RecNoPanel->text(), "2/2");
    EXPECT_TRUE(b.FindFirstSpeedBtn->isEnabled() && b.FindPriorSpeedBtn->isEnabled());

    b.FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(nCurveCount.load(), 300);
    EXPECT_EQ(result.fFm, 100.0f);
    EXPECT_FALSE(b.FindFirstSpeedBtn->isEnabled());
    EXPECT_FALSE(b.FindPriorSpeedBtn->isEnabled());
    EXPECT_EQ(row("r1"), r1);
    EXPECT_EQ(row("r2"), r2);
    // The scratch file follows the shown row.
    EXPECT_EQ(ReadCurveFile(CurveFilePath()), blob("r1", "curve"));
}

// The board reads a stored curve by the same rules as the office picture and
// the report program: a header line of other words, lone CR line ends and a
// damaged last row give the same points everywhere.
TEST_F(TensionBoard, StoredCurvesReadAsEveryOtherReaderReadsThem)
{
    const QByteArray count = "\xca\xfd\xbe\xdd\xc1\xbf\xa3\xba"; // 数据量：
    const QByteArray rows = "1\t\t2\t\t3\t\t4\t\t5\t\t6\r\n7\t\t8\t\t9\t\t10\t\t11\t\t12\r\n"
                            "13\t\t14\t\t15\t\t16\t\t17\t\t18\r\n";
    const struct
    {
        const char *name;
        QByteArray curve;
        int32_t points;
    } cases[] = {
        {"other header", count + "3\r\nForce\tDefor\tStroke\tStress\tStrain\tTime\r\n" + rows, 3},
        {"lone CR", count + "3\r" + toGbk(CurveFileHeader()) + "\r" + QByteArray(rows).replace("\r\n", "\r"),
         3},
        {"damaged last row",
         count + "3\r\n" + curveBytes(0).mid(curveBytes(0).indexOf('\n') + 1) +
             QByteArray(rows).replace("17", "inf"),
         2},
    };
    TTensionTestData &b = shown();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        insertTested(c.name, 10, 1.0f, 1.0f);
        exec("update \"Tension\" set \"curve\" = ? where \"Num\" = ?", {c.curve, QString::fromUtf8(c.name)});
        openRows({QString::fromUtf8(c.name)});
        ASSERT_EQ(b.nRecordCount, 1);
        EXPECT_EQ(nCurveCount.load(), c.points);
        EXPECT_EQ(curve->Series1->count(), c.points);
        EXPECT_EQ(TimeCurve[1], 12.0f);
        float load[3], defor[3], stroke[3], stress[3], strain[3], time[3];
        EXPECT_EQ(ReadCurveFileBytes(c.curve, {load, defor, stroke, stress, strain, time, 3}), c.points);
    }
}

TEST_F(TensionBoard, StoredCurvesOutOfBoundsOrEmptyShowNothingStale)
{
    insertTested("big", 10, 1.0f, 1.0f);
    QByteArray big = "\xca\xfd\xbe\xdd\xc1\xbf\xa3\xba"
                     "40000\r\n" +
                     curveBytes(0).mid(curveBytes(0).indexOf('\n') + 1);
    for (int i = 0; i < 30001; ++i)
        big += "1.0000\t\t2.0000\t\t3.0000\t\t4.0000\t\t5.0000\t\t6.0000\r\n";
    exec("update \"Tension\" set \"curve\" = ? where \"Num\" = 'big'", {big});
    insertTested("empty", 10, 1.0f, 2.0f);
    exec("update \"Tension\" set \"curve\" = ?, \"analysis\" = ? where \"Num\" = 'empty'",
         {QByteArray(), QByteArray(913, '\1')});

    TTensionTestData &b = shown();
    messages.shown.clear();
    openRows({"big", "empty"});
    EXPECT_EQ(nCurveCount.load(), 30000);
    EXPECT_EQ(TimeCurve[29999], 6.0f);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, CurveCutText);

    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(nCurveCount.load(), 0);
    EXPECT_EQ(curve->Series1->count(), 0);
    // 913 bytes are not a results record: cleared, with the row's inputs.
    EXPECT_EQ(result.fFm, 0.0f);
    EXPECT_FALSE(result.bPmShown);
    EXPECT_FLOAT_EQ(result.fSo, 78.54f);
}

// While a finished test with no row waits (no set was open when it ended),
// quick new keeps it, makes its row as any new row (the carried values) and
// a save stores it into the new row; a move asks first and "No" gives the
// test up.
TEST_F(TensionBoard, AWaitingTestSurvivesQuickNewAndShowsAndIsAskedAbout)
{
    TTensionTestData &b = shown();
    exec("update \"Tension\" set \"Num\" = 'first'");
    query().Close();
    recordCurve(50);
    nCurveCount = 50;
    WaitingTest::Begin();
    b.QuickNewToolButtonClick();
    EXPECT_EQ(b.nRecordCount, 1);
    EXPECT_EQ(nCurveCount.load(), 50);
    EXPECT_FLOAT_EQ(LoadCurve[30], 10.0f);
    EXPECT_EQ(row(key(0)).at("批号"), QString::fromLatin1(b.strCarriedValues[0].toUtf8().toHex()));
    b.SaveToolButtonClick();
    EXPECT_EQ(blob(key(0), "curve"), curveBytes(50));

    WaitingTest::Begin();
    messages.answers = {MsgAnswer::No};
    b.FindFirstSpeedBtnClick();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, " 数据还未保存，保存吗?");
    EXPECT_EQ(messages.shown.back().caption, "提示");
    EXPECT_FALSE(bDataUnsaved);
}

// A quick-new row shows the shape and dimensions it holds, whatever shape
// was last remembered for the new-specimen dialog; quick new writes no shape
// of its own and no stored row changes.
TEST_F(TensionBoard, AQuickNewRowShowsTheShapeItHolds)
{
    insertTested("stored", 10, 1.0f, 3.0f, {{"形状", "板材"}, {"尺寸1", "5"}, {"尺寸2", "2"}});
    TTensionTestData &b = shown();
    exec("update \"Tension\" set \"Num\" = 'setup' where \"Num\" = ?", {key(0)});
    const std::map<QString, QString> stored = row("stored");
    const struct
    {
        int remembered;
        const char *shape, *first, *second, *area, *caption;
        bool firstShown, secondShown;
    } cases[] = {
        {3, "圆材", "10", "0.0", "78.54", "试样尺寸[直径(mm)]:", true, false},
        {0, "管材", "20", "2", "113.10", "试样尺寸[外径(mm)*壁厚(mm)]:", true, true},
        {1, "其他", "0.0", "0.0", "12.5", "试样尺寸:", false, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        sys.nTensionSampleFormTypeIndex = c.remembered;
        b.strCarriedValues = {"/",   "/",    "/",    c.shape, c.first, c.second,
                              "0.0", c.area, "50.0", "50.0",  "20.0",  "/"};
        b.QuickNewToolButtonClick();
        settle();
        EXPECT_EQ(b.DBComboBox1_6->currentText(), c.shape);
        EXPECT_EQ(b.SampleLWLabel->text(), c.caption);
        EXPECT_EQ(!b.Edit(7)->isHidden(), c.firstShown);
        EXPECT_EQ(!b.Edit(8)->isHidden(), c.secondShown);
        EXPECT_EQ(b.Edit(7)->text(), c.first);
        EXPECT_EQ(b.Edit(10)->text(), c.area);
        // The row keeps what was carried into it; the remembered shape stays for the dialog.
        const QString made = key(n++);
        EXPECT_EQ(QString::fromUtf8(blob(made, "形状")), c.shape);
        EXPECT_EQ(QString::fromUtf8(blob(made, "尺寸1")), c.first);
        EXPECT_EQ(QString::fromUtf8(blob(made, "面积")), c.area);
        EXPECT_EQ(sys.nTensionSampleFormTypeIndex, c.remembered);
    }
    EXPECT_EQ(row("stored"), stored);
}

TEST_F(TensionBoard, StatusShowsPositionAndStateOfTheRow)
{
    TTensionTestData &b = shown();
    for (int i = 1; i <= 5; ++i)
        insertTension(QString("s%1").arg(i), i == 2 ? "未更新" : "已完成", "B", QString("A1%1").arg(i));
    openRows({"s1", "s2", "s3", "s4", "s5"});
    EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), "数据板-拉伸试验(测试已完成)");
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(b.RecNoPanel->text(), "2/5");
    EXPECT_EQ(status[0], "共打开数据5条,当前位置为2,编号:A12");
    // "未更新" leaves the title as it was.
    EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), "数据板-拉伸试验(测试已完成)");

    b.FindLastSpeedBtnClick();
    settle();
    EXPECT_EQ(b.RecNoPanel->text(), "5/5");
    EXPECT_FALSE(b.FindNextSpeedBtn->isEnabled());
    EXPECT_FALSE(b.FindLastSpeedBtn->isEnabled());
}

// Deleting one row of several shows the row now current (a save then stores
// into it what belongs to it); the last one closes the set; delete all removes
// exactly the open rows.
TEST_F(TensionBoard, DeletingRows)
{
    insertTested("d1", 20, 1.0f, 11.0f);
    insertTested("d2", 30, 1.0f, 22.0f);
    insertTension("other", "已完成");
    TTensionTestData &b = shown();
    openRows({"d1", "d2"});
    EXPECT_EQ(result.fFm, 11.0f);
    messages.answers = {MsgAnswer::Yes};
    b.DeleteToolButtonClick();
    settle();
    EXPECT_EQ(messages.shown.back().text, "是否删除当前记录?");
    EXPECT_EQ(b.nRecordCount, 1);
    EXPECT_EQ(result.fFm, 22.0f);
    EXPECT_EQ(nCurveCount.load(), 30);

    messages.answers = {MsgAnswer::Yes};
    b.DeleteToolButtonClick();
    settle();
    EXPECT_FALSE(query().Active());
    EXPECT_EQ(b.RecNoPanel->text(), "当前无记录");
    EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), "数据板-拉伸试验");
    EXPECT_FALSE(result.bPmShown);
    EXPECT_EQ(curve->Series1->count(), 0);

    insertTested("a1", 5, 1.0f, 1.0f);
    insertTested("a2", 5, 1.0f, 1.0f);
    openRows({"a1", "a2"});
    messages.answers = {MsgAnswer::Yes};
    b.ToolButton1Click();
    settle();
    EXPECT_EQ(messages.shown.back().text, "是否删除改组的全部记录?");
    EXPECT_EQ(b.nRecordCount, 0);
    EXPECT_FALSE(query().Active());
    EXPECT_TRUE(column("Tension", "Num").contains("other"));
    EXPECT_FALSE(column("Tension", "Num").contains("a1"));
    EXPECT_FALSE(column("Tension", "Num").contains("a2"));
}

TEST_F(TensionBoard, CaptionsFollowUnitStandardAndActivation)
{
    TTensionTestData &b = shown();
    // A show without activation: no percentages; the second proof point keeps its caption.
    b.Fp1Label->setText("kept");
    b.FormShow();
    EXPECT_EQ(b.FpLabel->text(), "Fp(kN):");
    EXPECT_EQ(b.RtLabel->text(), "Rt(MPa):");
    EXPECT_EQ(b.Fp1Label->text(), "kept");
    b.FormActivate();
    EXPECT_EQ(b.FpLabel->text(), "Fp0.2(kN):");
    EXPECT_EQ(b.RpLabel->text(), "Rp0.2(MPa):");
    EXPECT_EQ(b.Fp1Label->text(), "Fp0.1(kN):");
    EXPECT_EQ(b.FtLabel->text(), "Ft10.0(kN):");
    EXPECT_EQ(b.RtLabel->text(), "Rt10.0(MPa):");

    sys.CurMaxLoad = 5;
    sys.bOldTensionStandard = true;
    sys.AllowModifyData = false;
    b.FormActivate();
    EXPECT_EQ(b.FmLabel->text(), "Fb(N):");
    EXPECT_EQ(b.Rp1Label->text(), "σp0.1(MPa):");
    EXPECT_EQ(b.ZLabel->text(), "ψ(％):");
    for (int number : {16, 18, 20, 22, 24})
        EXPECT_FALSE(b.Edit(number)->isEnabled()) << number;
    EXPECT_TRUE(b.Edit(33)->isEnabled());
}

TEST_F(TensionBoard, MissingInputsBlinkAndTheStripDragsUnlessLocked)
{
    TTensionTestData &b = shown();
    result.fSo = 0.0009f;
    result.fLo = 0.1f;
    result.fLe = 0.05f;
    auto colour = [&](int number) { return b.Edit(number)->palette().color(QPalette::Base); };
    b.TipTimerTimer();
    EXPECT_EQ(colour(10), QColor(Qt::red));
    EXPECT_EQ(colour(11), QColor(Qt::white));
    EXPECT_EQ(colour(32), QColor(Qt::red));
    b.TipTimerTimer();
    EXPECT_EQ(colour(10), QColor(Qt::white));
    result.fSo = 0.001f;
    b.TipTimerTimer();
    EXPECT_EQ(colour(10), QColor(Qt::white));
    EXPECT_EQ(colour(32), QColor(Qt::red));

    const QPoint origin = b.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(b.WMNCHitTest(origin + QPoint(100, 19)), HTCAPTION);
    EXPECT_EQ(b.WMNCHitTest(origin + QPoint(100, 20)), HTCLIENT);
    locked = true;
    EXPECT_EQ(b.WMNCHitTest(origin + QPoint(100, 10)), HTNOWHERE);
}

TEST_F(TensionBoard, QuitIsRefusedInTheAnalysisMode)
{
    TTensionTestData &b = shown();
    mode = 1;
    b.QuitSpeedBtnClick();
    EXPECT_TRUE(b.isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "分析模式锁定数据板!");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    mode = 0;
    b.QuitSpeedBtnClick();
    EXPECT_FALSE(b.isVisible());
    EXPECT_TRUE(query().Active()); // closing keeps the record set
}

// The test run and the main window reach the board of the current type
// through the default hooks.
TEST_F(TensionBoard, TheTestRunsHooksReachTheBoard)
{
    TTensionTestData &b = shown();
    const TestRunHooks hooks;
    EXPECT_EQ(hooks.readRecordField(QStringLiteral("试验状态")), QString("未完成"));
    query().Edit();
    query().FieldByName("试验状态").SetAsString("已完成");
    query().Post();
    hooks.postBoardStatus(1, BoardStatusMessage(1));
    settle();
    EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), "数据板-拉伸试验(测试已完成)");
    recordCurve(5);
    nCurveCount = 5;
    WaitingTest::Begin();
    hooks.boardSave(1);
    EXPECT_EQ(blob(key(0), "curve"), curveBytes(5));
    hooks.boardSave(2); // no compression board: nothing
    query().Close();
    EXPECT_EQ(hooks.readRecordField(QStringLiteral("试验状态")), std::nullopt);
}

} // namespace

namespace {

// Pictures of the board for a person to look at: runs only when
// KOVRA_SCREENSHOT_DIR names a folder (under Xvfb with the xcb platform).
TEST_F(TensionBoard, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    TTensionTestData &b = shown();
    b.FormActivate();
    settle();
    b.grab().save(out + "/tension-board-kN.png");
    sys.CurMaxLoad = 5;
    sys.bOldTensionStandard = true;
    b.FormActivate();
    settle();
    b.grab().save(out + "/tension-board-old-N.png");
}

} // namespace
