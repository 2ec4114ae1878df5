#include "DataBoardFixture.h"

#include "ScopedValue.h"
#include "common/CodeTables.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/ResultLayout.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/PanelMachine.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/records/TestDataFile.h"
#include "kovratest/testtypes/AdhesiveShearTestDataForm.h"
#include "kovratest/testtypes/PeelTestDataForm.h"
#include "kovratest/testtypes/TearTestDataForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/testtypes/WoodTestDataForm.h"
#include "platform/Chart.h"
#include "platform/Gbk.h"

#include <QTest>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

namespace {

// The peel, tear and adhesive-shear boards over the real results file.
class PeelBoards : public DataBoardFixture
{
protected:
    void TearDown() override
    {
        boards.clear();
        DataBoardFixture::TearDown();
    }

    template <typename Board> Board &make()
    {
        auto board = std::make_unique<Board>();
        Board &b = *board;
        sys.CurrentTestType = b.TestType();
        boards.push_back(std::move(board));
        return b;
    }
    template <typename Board> Board &show()
    {
        Board &b = make<Board>();
        b.show();
        settle();
        return b;
    }

    static QString key(int n) { return QStringLiteral("200735947") + QString::number(n); }

    QString text(const QString &table, const QString &num, const char *name)
    {
        return QString::fromUtf8(blob(num, name, table));
    }

    // A stored row with a curve and results as a finished test leaves them.
    void insertStored(const QString &table, const QString &num, const std::map<QString, QString> &columns,
                      const ANALYSISRESULT &stored, int32_t points = 20)
    {
        std::map<QString, QString> all = columns;
        all["Num"] = num;
        all["试验状态"] = "已完成";
        all["试验日期"] = "2007-03-01";
        insertRow(table, all);
        recordCurve(points);
        exec(QStringLiteral("update \"%1\" set \"curve\" = ?, \"analysis\" = ? where \"Num\" = ?").arg(table),
             {curveBytes(points), AnalysisResultBytes(stored), num});
    }

    // The open dialog's OK on these rows of the board's table.
    void openRows(TDataBoardFrame &b, const QStringList &nums)
    {
        const ScopedValue saved(TDataBoardFrame::RunModal);
        TDataBoardFrame::RunModal = [&](QDialog &) {
            RecordSet &q = query();
            q.Close();
            q.SetConnection(module.MainADOConnection);
            q.SetSQL(QStringLiteral("select * from \"%1\" where \"Num\" in ('%2') order by \"Num\"")
                         .arg(b.TableName(), nums.join("','")));
            q.Open();
            b.nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        };
        b.OpenToolButtonClick();
        settle();
    }

    // Types into an edit of the board as the operator does, then Enter.
    static void typeEnter(TDataBoardFrame &b, const char *name, const QString &typed)
    {
        DbEdit *edit = b.Panel1->findChild<DbEdit *>(QLatin1String(name));
        edit->setFocus();
        edit->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static DbEdit *edit(TDataBoardFrame &b, const char *name)
    {
        return b.Panel1->findChild<DbEdit *>(QLatin1String(name));
    }
    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }

    std::vector<std::unique_ptr<TDataBoardFrame>> boards;
};

// The eleven rows of the boards' constants: titles, specimen texts, export
// names, message pairs, print hints, carried columns and their first values.
TEST(DataBoardRows, ElevenBoardsCarryTheirConstants)
{
    struct Row
    {
        int32_t code;
        const char *title;
        const char *specimen;
        int showRecord;
        const char *exportName;
        const char *printHint;
        size_t carried;
        const char *firstCarried; // column=value of one carried input
    };
    const Row rows[] = {
        {6, "数据板-剥离试验", "试样宽度:", 1058, "剥离强度试验(用户定制)", "打印报告", 8, "批号=/"},
        {12, "数据板-胶粘剂拉伸剪切试验", "试样面积:", 1033, "胶粘剂拉伸剪切强度测定", "打印报告", 6,
         "试验湿度="},
        {10, "数据板-撕裂试验", "试样厚度:", 1046, "撕裂强度试验", "缺省报表", 6, "规格=/"},
        {11, "数据板-橡胶拉伸试验", "试样面积:", 1052, "硫化橡胶或热塑性橡胶拉伸应力应变性能测定", "缺省报表",
         7, "原始标距=50.0"},
        {15, "数据板-滑移性能试验", nullptr, 1060, "滑移性能试验", "缺省报表", 7, "试验温度=20.0"},
        {100, "数据板", "试样面积:", 1048, "人造板理化性能试验", "缺省报表", 12, "含水率="},
        {101, "数据板", nullptr, 1054, "弹簧性能试验", "缺省报表", 21, "试验方法=设力值求对应点的高度"},
        {102, "数据板", nullptr, 1050, "扭转弹簧性能试验", "缺省报表", 20, "试验方式=左旋"},
        {16, "数据板-压缩回弹试验", nullptr, 1060, "压缩回弹试验", "缺省报表", 7, "主载荷=218"},
        {17, "数据板-金属杯突试验", "试样面积:", 1060, "金属杯突试验", "缺省报表", 7, "厚度=0"},
        {18, "数据板-电工用压纸板和薄纸板试验", nullptr, 1070, "电工用压纸板和薄纸板试验", "缺省报表", 5,
         "试验温度=20.0"},
    };
    for (const Row &row : rows) {
        const DataBoardConstants *constants = DataBoardConstantsOf(row.code);
        ASSERT_NE(constants, nullptr) << row.code;
        EXPECT_STREQ(constants->title, row.title) << row.code;
        if (row.specimen)
            EXPECT_STREQ(constants->specimenCaption, row.specimen) << row.code;
        else
            EXPECT_EQ(constants->specimenCaption, nullptr) << row.code;
        EXPECT_EQ(DataBoardShowRecordMessage(row.code), row.showRecord) << row.code;
        EXPECT_EQ(DataBoardUpdateStatusMessage(row.code), row.showRecord + 1) << row.code;
        EXPECT_EQ(NameOfCode(TestTypes, row.code), QString::fromUtf8(row.exportName)) << row.code;
        // The pressboard board alone writes the ASCII mark.
        EXPECT_STREQ(constants->exportErrorText, row.code == 18 ? "有错误!" : "有错误！") << row.code;
        EXPECT_STREQ(constants->printHint, row.printHint) << row.code;
        ASSERT_EQ(constants->carried.size(), row.carried) << row.code;
        const QStringList pair = QString::fromUtf8(row.firstCarried).split('=');
        const auto it =
            std::find_if(constants->carried.begin(), constants->carried.end(),
                         [&](const CarriedColumn &c) { return QString::fromUtf8(c.column) == pair[0]; });
        ASSERT_NE(it, constants->carried.end()) << row.code;
        EXPECT_EQ(QString::fromUtf8(it->first), pair[1]) << row.code;
    }
    EXPECT_FALSE(DataBoardConstantsOf(10)->purgesPlaceholders);
    EXPECT_TRUE(DataBoardConstantsOf(6)->purgesPlaceholders);
    // Every bound control of a row names a column of its table.
    for (int32_t code : {6, 10, 11, 12, 15, 16, 17, 18}) {
        const QStringList columns = SpecimenColumns(code);
        for (const BoundControl &control : DataBoardConstantsOf(code)->controls)
            EXPECT_TRUE(columns.contains(QString::fromUtf8(control.column))) << code << " " << control.column;
        for (const CarriedColumn &carried : DataBoardConstantsOf(code)->carried)
            EXPECT_TRUE(columns.contains(QString::fromUtf8(carried.column))) << code << " " << carried.column;
    }
}

// The first show of each board: placeholder rows purged (kept on the tear
// board), one "未完成" row with the carried first values, status, titles; a
// finished test saved and shown; the export's first lines; delete closes.
TEST_F(PeelBoards, EachBoardsFirstShowSaveExportAndDelete)
{
    struct Case
    {
        int32_t code;
        const char *table;
        const char *title;
        const char *specimenStatus;
        const char *carriedColumn, *carriedValue;
        bool purges;
    };
    const Case cases[] = {
        {6, "Peel", "数据板-剥离试验", "试样宽度:0mm", "批号", "/", true},
        {12, "AdhesiveShear", "数据板-胶粘剂拉伸剪切试验", "试样面积:0mm^2", "批号", "/", true},
        {10, "Tear", "数据板-撕裂试验", "试样厚度:0mm", "材质", "/", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        query().Close();
        insertRow(c.table, {{"Num", "ph"}, {"批号", "/"}, {"试验状态", "未完成"}});
        TDataBoardFrame *b = nullptr;
        if (c.code == 6)
            b = &show<TPeelTestData>();
        else if (c.code == 12)
            b = &show<TAdhesiveShearTestData>();
        else
            b = &show<TTearTestData>();
        EXPECT_EQ(column(c.table, "Num").contains("ph"), !c.purges);
        EXPECT_EQ(text(c.table, key(0), "试验状态"), "未完成");
        EXPECT_EQ(text(c.table, key(0), c.carriedColumn), c.carriedValue);
        EXPECT_EQ(b->RecNoPanel->text(), "1/1");
        EXPECT_EQ(b->FrontDataBaseTitleLabel->text(), QString::fromUtf8(c.title) + "(测试未完成)");
        EXPECT_EQ(status[0], "共打开数据1条,当前位置为1,编号:");
        EXPECT_EQ(status[1], c.specimenStatus);
        EXPECT_TRUE(b->TipTimer->isActive());

        // A finished test saved into the row.
        recordCurve(30);
        nCurveCount = 30;
        WaitingTest::Begin();
        b->SaveToolButtonClick();
        settle();
        EXPECT_EQ(text(c.table, key(0), "试验状态"), "已完成");
        EXPECT_EQ(b->FrontDataBaseTitleLabel->text(), QString::fromUtf8(c.title) + "(测试已完成)");

        // The export's first lines, GBK with CR LF.
        const QString file = install.outside(QStringLiteral("%1.txt").arg(c.table));
        TDataBoardFrame::RunSaveDialog = [&](QFileDialog &) { return file; };
        b->SaveAsToolButtonClick();
        TDataBoardFrame::RunSaveDialog = RunFileDialog;
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        const QByteArray head = toGbk(QStringLiteral("试验ID：%1\r\n试验名称：%2\r\n批号: ")
                                          .arg(c.code)
                                          .arg(NameOfCode(TestTypes, c.code)));
        EXPECT_TRUE(bytes.startsWith(head)) << bytes.left(60).toHex().toStdString();
        EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("数据量：30\r\n"))));

        messages.answers = {MsgAnswer::Yes};
        b->DeleteToolButtonClick();
        settle();
        EXPECT_FALSE(query().Active());
        EXPECT_EQ(b->RecNoPanel->text(), "当前无记录");
        EXPECT_EQ(b->FrontDataBaseTitleLabel->text(), QString::fromUtf8(c.title));
        b->hide();
        boards.clear();
    }
}

// Quick new leaves no curve: the old count over zeroed arrays would export phantom points.
TEST_F(PeelBoards, QuickNewLeavesNoCurveAndABadDateStopsNothing)
{
    TTearTestData &b = show<TTearTestData>();
    recordCurve(40);
    nCurveCount = 40;
    b.QuickNewToolButtonClick();
    EXPECT_EQ(nCurveCount.load(), 0);

    ANALYSISRESULT stored{};
    stored.fFm = 0.1f;
    insertStored("Tear", "t1", {{"厚度", "2"}}, stored);
    exec("update \"Tear\" set \"试验日期\" = 'no date' where \"Num\" = 't1'");
    b.DateTimePicker1_5->setDate(QDate(2001, 1, 1));
    openRows(b, {"t1"});
    EXPECT_EQ(b.DateTimePicker1_5->date(), QDate(2001, 1, 1));
    EXPECT_FLOAT_EQ(result.fThickness, 2.0f);
    EXPECT_EQ(nCurveCount.load(), 20);
    EXPECT_FLOAT_EQ(result.fFm, 0.1f);
}

// Quick new with no test waiting, after tests on other boards left their
// results in the record (every field holds 7): the new row's record starts
// from the results of no test, then takes the row's own inputs.
TEST_F(PeelBoards, ANewRowsRecordHoldsNothingOfOtherTests)
{
    using R = ANALYSISRESULT;
    TTearTestData &b = show<TTearTestData>();
    auto poison = [](int32_t, auto &field) {
        using T = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int32_t>)
            field = 7;
        else if constexpr (std::is_same_v<T, ShownFlag>)
            field = 1;
    };
    VisitResultFields(result, poison);
    b.QuickNewToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const std::pair<const char *, float R::*> values[] = {
        // The strains at the points.
        {"fEm", &R::fEm}, {"fEeH", &R::fEeH}, {"fEeL", &R::fEeL}, {"fEp", &R::fEp}, {"fEt", &R::fEt},
        {"fEe", &R::fEe}, {"fE1", &R::fE1}, {"fE2", &R::fE2},
        // Px.
        {"fFx", &R::fFx}, {"fDx", &R::fDx}, {"fTx", &R::fTx}, {"fRx", &R::fRx}, {"fEx", &R::fEx},
        // A peel test's points and strengths.
        {"fFmax", &R::fFmax}, {"fFmin", &R::fFmin}, {"fFmean", &R::fFmean}, {"fFinit", &R::fFinit},
        {"fFend", &R::fFend}, {"fDmax", &R::fDmax}, {"fDmin", &R::fDmin}, {"fDinit", &R::fDinit},
        {"fDend", &R::fDend}, {"fPeelMaxStrength", &R::fPeelMaxStrength},
        {"fPeelMinStrength", &R::fPeelMinStrength}, {"fPeelMeanStrength", &R::fPeelMeanStrength},
        // A rubber test's break and specified point.
        {"fFbreak", &R::fFbreak}, {"fDbreak", &R::fDbreak}, {"fTbreak", &R::fTbreak}, {"fRbreak", &R::fRbreak},
        {"fAbreak", &R::fAbreak}, {"fSbreak", &R::fSbreak}, {"fStressAtSpecElong", &R::fStressAtSpecElong},
        {"fElongAtSpecStress", &R::fElongAtSpecStress},
        // A bend specimen's or another board's dimensions.
        {"fDim1", &R::fDim1}, {"fDim2", &R::fDim2}, {"fWidth", &R::fWidth},
        // And no area or gauge length: the tear board's inputs give none.
        {"fSo", &R::fSo}, {"fLo", &R::fLo}};
    for (const auto &[name, value] : values)
        EXPECT_EQ(result.*value, 0.0f) << name;
    const std::pair<const char *, int32_t R::*> indexes[] = {
        {"nPx", &R::nPx}, {"nPmax", &R::nPmax}, {"nPmin", &R::nPmin}, {"nPinit", &R::nPinit}, {"nPend", &R::nPend}};
    for (const auto &[name, index] : indexes)
        EXPECT_EQ(result.*index, 0) << name;
    const std::pair<const char *, ShownFlag R::*> flags[] = {{"bPxShown", &R::bPxShown},
                                                             {"bPmaxShown", &R::bPmaxShown},
                                                             {"bPminShown", &R::bPminShown},
                                                             {"bPinitShown", &R::bPinitShown},
                                                             {"bPendShown", &R::bPendShown}};
    for (const auto &[name, flag] : flags)
        EXPECT_EQ(result.*flag, 0) << name;
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(result.fActualForce[k], 0.0f) << k;
        EXPECT_EQ(result.fActualDefor[k], 0.0f) << k;
    }
    // The row's own input, read after.
    EXPECT_EQ(result.fThickness, field("厚度").toFloat());
}

// Peel: the points found on the curve by the first sample at or beyond them,
// the strengths over the stretch, the type list, the force edits.
TEST_F(PeelBoards, PeelPointsWidthAndType)
{
    TPeelTestData &b = show<TPeelTestData>();
    sys.CurMaxLoad = 5; // forces in N
    recordCurve(100);   // deformation 0.01 i, force i / 3
    nCurveCount = 100;
    typeEnter(b, "DBEdit1_7", "0.195");
    EXPECT_EQ(result.nPinit, 20);
    EXPECT_FLOAT_EQ(result.fFinit, 20.0f / 3.0f);
    EXPECT_TRUE(result.bPinitShown);
    typeEnter(b, "DBEdit1_8", "0.495");
    EXPECT_EQ(result.nPend, 50);
    EXPECT_TRUE(result.bPendShown);
    // Beyond the curve: the start point found before stays.
    typeEnter(b, "DBEdit1_7", "5");
    EXPECT_EQ(result.nPinit, 20);
    EXPECT_FLOAT_EQ(result.fPeelStart, 5.0f);
    typeEnter(b, "DBEdit1_7", "0");
    EXPECT_EQ(result.nPinit, 0);

    typeEnter(b, "DBEdit1_6", "25");
    EXPECT_FLOAT_EQ(result.fWidth, 25.0f);
    EXPECT_EQ(status[1], "试样宽度:25mm");
    EXPECT_FLOAT_EQ(result.fFmax, 50.0f / 3.0f);
    EXPECT_FLOAT_EQ(result.fPeelMaxStrength, result.fFmax / 25.0f);
    EXPECT_EQ(query().FieldByName("最大力").AsString(), "16.67");
    EXPECT_FALSE(query().FieldByName("最大剥离强度").AsString().isEmpty());

    // Without a width the strengths are written empty, not the last ones.
    typeEnter(b, "DBEdit1_6", "");
    EXPECT_EQ(result.fPeelMaxStrength, 0.0f);
    EXPECT_EQ(query().FieldByName("最大剥离强度").AsString(), "");

    // The type: "解卷" is 2 when picked and blinks.
    b.DBComboBox1_17->setCurrentIndex(2);
    b.DBComboBox1_17Change();
    EXPECT_EQ(result.nPeelType, 2);
    b.TipTimerTimer();
    EXPECT_EQ(base(b.DBComboBox1_17), QColor(Qt::red));
    b.TipTimerTimer();
    EXPECT_EQ(base(b.DBComboBox1_17), QColor(Qt::white));
    b.DBComboBox1_17->setCurrentIndex(1);
    b.DBComboBox1_17Change();
    b.TipTimerTimer();
    EXPECT_EQ(base(b.DBComboBox1_17), QColor(Qt::white));
}

// A peel mark dragged on a shown row takes 剥离开始点 with it and makes the
// test wait: no gives the row back as stored, yes stores the mark beside its
// results record.
TEST_F(PeelBoards, ADraggedPeelMarkWaitsWithItsColumn)
{
    TPeelTestData &b = show<TPeelTestData>();
    sys.CurMaxLoad = 5; // forces in N
    ANALYSISRESULT stored{};
    stored.nPinit = 20;
    stored.fDinit = 0.2f;
    stored.fFinit = 20.0f / 3.0f;
    stored.bPinitShown = true;
    stored.fPeelStart = 0.2f;
    stored.fWidth = 25;
    for (const char *num : {"p1", "p2"})
        insertStored("Peel", QString::fromLatin1(num), {{"剥离开始点", "0.20"}, {"宽度", "25"}}, stored, 100);
    curve->show();
    curve->NoSelectSpeedBtnClick();
    for (const bool yes : {false, true}) {
        const QString num = yes ? QStringLiteral("p2") : QStringLiteral("p1");
        SCOPED_TRACE(num.toStdString());
        openRows(b, {num});
        ASSERT_EQ(nCurveCount.load(), 100);
        ASSERT_FALSE(bDataUnsaved);
        const std::map<QString, QString> before = row(num, QStringLiteral("Peel"));
        curve->PointLabelMouseDown(curve->LoadDeforPinitLabel, Qt::LeftButton);
        curve->PointLabelMouseMove(curve->LoadDeforPinitLabel, Qt::LeftButton,
                                   {curve->ChartOf(LoadDeforCurve)->xToPixel(0.705), 20});
        ASSERT_TRUE(bDataUnsaved);
        const QString moved = field("剥离开始点");
        ASSERT_NE(moved, QStringLiteral("0.20"));
        ASSERT_NE(result.nPinit, 20);
        const QByteArray record = AnalysisResultBytes(result);
        messages.shown.clear();
        messages.answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
        b.QuickNewToolButtonClick();
        settle();
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown[0].text, QStringLiteral(" 数据还未保存，保存吗?"));
        EXPECT_FALSE(bDataUnsaved);
        if (yes) {
            EXPECT_EQ(QString::fromUtf8(blob(num, "剥离开始点", QStringLiteral("Peel"))), moved);
            EXPECT_EQ(blob(num, "analysis", QStringLiteral("Peel")), record);
        } else {
            EXPECT_EQ(row(num, QStringLiteral("Peel")), before);
        }
    }
}

// A typed force reaches its slot in the force unit of the system; a text
// that is no number is reported and the slot kept.
TEST_F(PeelBoards, ForceEditsFollowTheForceUnit)
{
    TPeelTestData &peel = show<TPeelTestData>();
    for (const auto &[capacity, expected] : {std::pair{5.0, 1500.0f}, std::pair{5.001, 1.5f}}) {
        sys.CurMaxLoad = capacity;
        edit(peel, "DBEdit1_11")->setText("");
        edit(peel, "DBEdit1_11")->setText("1500");
        EXPECT_FLOAT_EQ(result.fFmax, expected) << capacity;
    }
    // Typed key by key: the last good text stays in the slot, the error once.
    messages.shown.clear();
    edit(peel, "DBEdit1_11")->clear();
    QTest::keyClicks(edit(peel, "DBEdit1_11"), "15-");
    EXPECT_EQ(edit(peel, "DBEdit1_11")->text(), "15-");
    EXPECT_FLOAT_EQ(result.fFmax, 0.015f);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "“15-”不是有效的数字!");
    // Shown by a row, a text that is no number keeps the slot silently.
    edit(peel, "DBEdit1_11")->setText("-");
    EXPECT_FLOAT_EQ(result.fFmax, 0.015f);
    EXPECT_EQ(messages.shown.size(), 1u);

    sys.AllowModifyData = false;
    peel.FormActivate();
    for (const char *name : {"DBEdit1_11", "DBEdit1_13", "DBEdit1_15"})
        EXPECT_FALSE(edit(peel, name)->isEnabled()) << name;
    for (const char *name : {"DBEdit1_12", "DBEdit1_14", "DBEdit1_16"})
        EXPECT_TRUE(edit(peel, name)->isEnabled()) << name;
}

// Loading: "解卷" stays type 2 (it was saved as -1 before); an empty type
// keeps the stored one; a stored row shown and left stays byte-identical.
// A new row with no type has none (-1, the list's own no item), made by
// quick new or carrying a test into it, whatever the row before held.
TEST_F(PeelBoards, PeelRowsLoadTheirTypeAndNewRowsHaveNone)
{
    ANALYSISRESULT stored{};
    stored.nPeelType = 1;
    stored.fFmax = 3;
    insertStored("Peel", "p1", {{"剥离类型", "解卷"}, {"宽度", "20"}}, stored);
    insertStored("Peel", "p2", {{"剥离类型", ""}, {"宽度", "30"}}, stored);
    const auto p1 = row("p1", "Peel"), p2 = row("p2", "Peel");
    TPeelTestData &b = show<TPeelTestData>();
    openRows(b, {"p1", "p2"});
    EXPECT_EQ(result.nPeelType, 2);
    EXPECT_FLOAT_EQ(result.fWidth, 20.0f);
    EXPECT_EQ(status[1], "试样宽度:20mm");
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(result.nPeelType, 1);
    EXPECT_FLOAT_EQ(result.fWidth, 30.0f);
    b.FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(row("p1", "Peel"), p1);
    EXPECT_EQ(row("p2", "Peel"), p2);

    b.QuickNewToolButtonClick();
    settle();
    ASSERT_EQ(field("剥离类型"), "");
    EXPECT_EQ(result.nPeelType, -1);
    EXPECT_EQ(b.DBComboBox1_17->currentIndex(), -1);
    // A test ended with no row open, carried into the row quick new makes.
    result.nPeelType = 1;
    query().Close();
    recordCurve(60);
    nCurveCount = 60;
    nSampleIndex = 60;
    WaitingTest::Begin();
    b.QuickNewToolButtonClick();
    settle();
    ASSERT_EQ(field("剥离类型"), "");
    EXPECT_EQ(result.nPeelType, -1);
    const QString carried = field("Num");
    b.SaveToolButtonClick();
    ASSERT_FALSE(bDataUnsaved);
    ANALYSISRESULT record{};
    ASSERT_TRUE(LoadResultsFromRecord(record, blob(carried, "analysis", "Peel")));
    EXPECT_EQ(record.nPeelType, -1);
}

// Adhesive shear: So = L x b in the change handlers, the force in the unit of
// the system, Enter in the force uses the typed force.
TEST_F(PeelBoards, AdhesiveAreaForceAndStrength)
{
    TAdhesiveShearTestData &b = show<TAdhesiveShearTestData>();
    sys.CurMaxLoad = 5;
    typeEnter(b, "DBEdit1_7", "10");
    typeEnter(b, "DBEdit1_8", "12.5");
    EXPECT_FLOAT_EQ(result.fSo, 125.0f);
    b.UpdateStatus();
    EXPECT_EQ(status[1], "试样面积:125mm^2");
    edit(b, "DBEdit1_7")->setText("12.5");
    edit(b, "DBEdit1_8")->setText("10.25");
    b.UpdateStatus();
    EXPECT_EQ(status[1], "试样面积:128.1mm^2");

    typeEnter(b, "DBEdit1_7", "12.5");
    typeEnter(b, "DBEdit1_8", "10");
    typeEnter(b, "DBEdit1_9", "1500"); // N, no curve loaded
    EXPECT_FLOAT_EQ(result.fFm, 1500.0f);
    EXPECT_FLOAT_EQ(result.fRm, 12.0f);
    EXPECT_EQ(query().FieldByName("拉伸剪切强度").AsString(), "12");
    EXPECT_EQ(query().FieldByName("最大力").AsString(), "1500.00000");

    sys.CurMaxLoad = 5.001;
    edit(b, "DBEdit1_9")->setText("1500");
    EXPECT_FLOAT_EQ(result.fFm, 1.5f);

    // A missing area: the strength is written empty, not the last one.
    typeEnter(b, "DBEdit1_8", "");
    EXPECT_EQ(result.fSo, 0.0f);
    EXPECT_EQ(result.fRm, 0.0f);
    EXPECT_EQ(query().FieldByName("拉伸剪切强度").AsString(), "");

    // Width below 0.1 blinks like an empty one.
    edit(b, "DBEdit1_7")->setText("0.05");
    b.TipTimerTimer();
    EXPECT_EQ(base(edit(b, "DBEdit1_7")), QColor(Qt::red));
    EXPECT_EQ(base(edit(b, "DBEdit1_8")), QColor(Qt::red));
}

// The speed preset at every show; refused by the speed limits; never while a
// test runs.
TEST_F(PeelBoards, AdhesiveSpeedPreset)
{
    TESTPARAMETER test{};
    TESTPARAMETER *savedTest = TestPara;
    TestPara = &test;
    SetPanelMachine(sys);
    SetLiveControlDefaults(test);
    auto panel = std::make_unique<TTestCtrl>();
    panel->StrokeAdjFreEdit->setText("20");
    TAdhesiveShearTestData &b = show<TAdhesiveShearTestData>();
    EXPECT_EQ(panel->StrokeAdjFreEdit->text(), "5.0");
    EXPECT_TRUE(messages.shown.empty());

    b.hide();
    panel->StrokeAdjFreEdit->setText("20");
    bTestRunning = true;
    b.show();
    settle();
    bTestRunning = false;
    EXPECT_EQ(panel->StrokeAdjFreEdit->text(), "20");

    b.hide();
    test.fMinStrokeSpeed = 10;
    b.show();
    settle();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, "超出有效范围!");
    b.hide();
    boards.clear();
    panel.reset();
    TestPara = savedTest;
}

// Tear: the thickness red until Enter, the status text as typed, the strength
// in kN/m in both force units, the maximum-force point shown again on load.
TEST_F(PeelBoards, TearThicknessStrengthAndStoredPoint)
{
    TTearTestData &b = show<TTearTestData>();
    auto textColour = [&] { return edit(b, "DBEdit1_8")->palette().color(QPalette::Text); };
    EXPECT_EQ(textColour(), QColor(Qt::black));
    edit(b, "DBEdit1_8")->setText("2");
    EXPECT_EQ(textColour(), QColor(Qt::red));
    EXPECT_FLOAT_EQ(result.fThickness, 2.0f);
    typeEnter(b, "DBEdit1_8", "2.00");
    EXPECT_EQ(textColour(), QColor(Qt::black));
    EXPECT_EQ(status[1], "试样厚度:2.00mm");

    for (double capacity : {5.0, 100.0}) {
        sys.CurMaxLoad = capacity;
        typeEnter(b, "DBEdit1_9", "100");
        EXPECT_EQ(query().FieldByName("撕裂强度").AsString(), "50") << capacity;
    }
    // A missing thickness: written empty, not the last strength.
    typeEnter(b, "DBEdit1_8", "");
    EXPECT_EQ(query().FieldByName("撕裂强度").AsString(), "");
    b.TipTimerTimer();
    EXPECT_EQ(base(edit(b, "DBEdit1_8")), QColor(Qt::red));
    b.SaveToolButtonClick();

    ANALYSISRESULT stored{};
    stored.bPmShown = true;
    stored.fFm = 0.2f;
    stored.fRm = 100;
    stored.fThickness = 2;
    insertStored("Tear", "t1", {{"厚度", "2"}, {"最大力", "200.0"}, {"撕裂强度", "100"}}, stored);
    insertStored("Tear", "t2", {{"厚度", "3"}}, ANALYSISRESULT{});
    const auto t1 = row("t1", "Tear");
    openRows(b, {"t1", "t2"});
    EXPECT_TRUE(analysis->Row(BoardPoint::Pm).CheckBox->isChecked());
    EXPECT_EQ(textColour(), QColor(Qt::black)); // an open confirms it
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(textColour(), QColor(Qt::red)); // another thickness shown
    b.FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(row("t1", "Tear"), t1);
}

// The previous test restored twice gives the same curve; tmp.crv follows the
// restored arrays, so the file, the arrays and the next save agree.
TEST_F(PeelBoards, RestoredTestRewritesTheScratchCurve)
{
    TPeelTestData &b = show<TPeelTestData>();
    recordCurve(25, 2.0f);
    KeepPreviousCurve(25);
    nPrevCurveCount = 25;
    recordCurve(40);
    nCurveCount = 40;
    ASSERT_TRUE(WriteCurveFile(CurveFilePath(), QByteArray("数据量：3\r\nstale")));
    for (int round = 0; round < 2; ++round) {
        messages.answers = {MsgAnswer::Yes};
        b.ExportToolBtnClick();
        EXPECT_EQ(messages.shown.back().text, "确信要导入上一次试验的数据吗？");
        EXPECT_EQ(nCurveCount.load(), 25);
        EXPECT_EQ(ReadCurveFile(CurveFilePath()), curveBytes(25));
        EXPECT_TRUE(bDataUnsaved);
        // Drawn again by the automatic analysis: all but the last sample.
        EXPECT_EQ(curve->Series1->count(), 24);
    }
    b.SaveToolButtonClick();
    EXPECT_EQ(text("Peel", key(0), "试验状态"), "已完成");
    EXPECT_EQ(blob(key(0), "curve", "Peel"), curveBytes(25));
    // "No" restores nothing.
    messages.answers = {MsgAnswer::No};
    nCurveCount = 3;
    b.ExportToolBtnClick();
    EXPECT_EQ(nCurveCount.load(), 3);
}

// F5 and F6 by machine type; the wood board always to the panel with displacement.
TEST_F(PeelBoards, StartAndStopKeysByMachineType)
{
    TPeelTestData &peel = make<TPeelTestData>();
    const TWoodTestData wood;
    struct Case
    {
        int32_t machine;
        int key;
        bool handRun;
        BoardKeyAction peel, wood;
    };
    const Case cases[] = {
        {0, KeyF5, false, BoardKeyAction::Run, BoardKeyAction::Run},
        {3, KeyF5, false, BoardKeyAction::NoStrokeRun, BoardKeyAction::NoStrokeRun},
        {3, KeyF6, false, BoardKeyAction::NoStrokeStop, BoardKeyAction::NoStrokeStop},
        {2, KeyF6, true, BoardKeyAction::Stop, BoardKeyAction::HandStop},
        {1, KeyF6, true, BoardKeyAction::HandStop, BoardKeyAction::HandStop},
        {8, KeyF5, false, BoardKeyAction::None, BoardKeyAction::Run},
        {0, 65, false, BoardKeyAction::None, BoardKeyAction::None},
    };
    for (const Case &c : cases) {
        sys.MachineType = c.machine;
        bHandRun = c.handRun;
        EXPECT_EQ(peel.KeyAction(c.key), c.peel) << c.machine << " " << c.key;
        EXPECT_EQ(wood.KeyAction(c.key), c.wood) << c.machine << " " << c.key;
    }
    bHandRun = false;
}

// An adhesive row shown and left stays byte-identical; its area follows the
// row's dimensions even when their texts did not change.
TEST_F(PeelBoards, AdhesiveRowsLoadAndStayUnchanged)
{
    ANALYSISRESULT stored{};
    stored.fFm = 1.2f;
    stored.bPmShown = true;
    insertStored("AdhesiveShear", "a1", {{"宽度", "10"}, {"长度", "5"}, {"最大力", "1200.00"}}, stored);
    insertStored("AdhesiveShear", "a2", {{"宽度", "10"}, {"长度", "5"}}, ANALYSISRESULT{});
    const auto a1 = row("a1", "AdhesiveShear"), a2 = row("a2", "AdhesiveShear");
    TAdhesiveShearTestData &b = show<TAdhesiveShearTestData>();
    openRows(b, {"a1", "a2"});
    EXPECT_FLOAT_EQ(result.fSo, 50.0f);
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_FLOAT_EQ(result.fSo, 50.0f);
    EXPECT_EQ(status[1], "试样面积:50mm^2");
    b.FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(row("a1", "AdhesiveShear"), a1);
    EXPECT_EQ(row("a2", "AdhesiveShear"), a2);
}

// Pictures of the three boards for a person to look at (KOVRA_SCREENSHOT_DIR, under Xvfb).
TEST_F(PeelBoards, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    show<TPeelTestData>().grab().save(out + "/peel-board.png");
    boards.back()->hide();
    query().Close();
    show<TAdhesiveShearTestData>().grab().save(out + "/adhesive-shear-board.png");
    boards.back()->hide();
    query().Close();
    show<TTearTestData>().grab().save(out + "/tear-board.png");
}

// The peel, tear and adhesive-shear inputs, and the adhesive's area, from the
// row on each way to it.
TEST_F(PeelBoards, EachWayToARowTakesItsInputs)
{
    using R = ANALYSISRESULT;
    TPeelTestData &peel = show<TPeelTestData>();
    expectInputsOfEachRow(peel, "Peel",
                          {{"宽度", slotOf(&R::fWidth)},
                           {"剥离开始点", slotOf(&R::fPeelStart)},
                           {"剥离结束点", slotOf(&R::fPeelEnd)},
                           givenByNoInput(&R::fSo),
                           givenByNoInput(&R::fLo)});
    boards.clear();
    query().Close();
    TTearTestData &tear = show<TTearTestData>();
    expectInputsOfEachRow(tear, "Tear",
                          {{"厚度", slotOf(&R::fThickness)}, givenByNoInput(&R::fSo), givenByNoInput(&R::fLo)});
    boards.clear();
    query().Close();
    TAdhesiveShearTestData &adhesive = show<TAdhesiveShearTestData>();
    expectInputsOfEachRow(adhesive, "AdhesiveShear",
                          {{"宽度", slotOf(&R::fWidth)},
                           {"长度", slotOf(&R::fDim2)},
                           {nullptr, slotOf(&R::fSo), 0, [](const R &r) { return r.fWidth * r.fDim2; }},
                           givenByNoInput(&R::fLo)});
}

} // namespace
