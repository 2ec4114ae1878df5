#include "SteelBoardsFixture.h"

#include "../records/TestDataFixture.h"
#include "ScopedValue.h"
#include "kovratest/records/TestDataFile.h"
#include "kovratest/testtypes/WaitingTest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace {

struct BoardCase
{
    int32_t code;
    const char *title;
    const char *datePicker;
    // Columns of the first quick-new row besides Num, state and date.
    std::vector<std::pair<const char *, const char *>> firstRow;
    std::vector<const char *> typedResults; // enabled only with AllowModifyData
    bool areaLine;                          // status panel 1
    const char *exportName;
    // A value quick new writes into a row (a carried input where the board
    // carries one), and a result column it never writes.
    std::pair<const char *, const char *> quickNewValue;
    const char *result;
};

const BoardCase Cases[] = {
    {7,
     "数据板-预应力混凝土用钢绞线试验",
     "DateTimePicker1_5",
     {{"批号", "/"}, {"品种", "/"}, {"规格", "/"}, {"强度级别", ""}, {"钢丝数目", "3"}, {"引伸计标距", "50"}},
     {"DBEdit1_15", "DBEdit1_17", "DBEdit1_19", "DBEdit1_21"},
     true,
     "预应力混凝土用钢绞线试验(GB/T5224-2003)",
     {"钢丝直径", "5.0"},
     "抗拉强度"},
    {8,
     "数据板-预应力混凝土用钢丝试验",
     "DateTimePicker1_5",
     {{"批号", "/"}, {"品种", "/"}, {"规格", "/"}, {"引伸计标距", "50"}},
     {"DBEdit1_16", "DBEdit1_18", "DBEdit1_20", "DBEdit1_22"},
     true,
     "预应力混凝土用钢丝试验(GB/T5223-2002)",
     {"钢丝直径", "4.8"},
     "抗拉强度"},
    {14,
     "数据板-预应力混凝土用钢棒试验",
     "DateTimePicker1_5",
     {{"批号", "/"}, {"规格", "/"}, {"钢棒直径", ""}, {"引伸计标距", "50"}},
     {"DBEdit1_14", "DBEdit1_16", "DBEdit1_18", "DBEdit1_20"},
     true,
     "预应力混凝土用钢棒试验(GB/T5223.3-2005)",
     {"钢棒直径", "12"},
     "抗拉强度"},
    {9,
     "数据板-车用电线束插接器试验",
     "DateTimePicker1_3",
     {{"试验方法", "拔插试验"}, {"批号", ""}},
     {"DBEdit1_8", "DBEdit1_10", "DBEdit1_11", "DBEdit1_12"},
     true,
     "车用电线束插接器试验方法(QC/T417.1-2001)",
     {"试验方法", "拔插试验"},
     "插入力1"},
    {13,
     "数据板-金属三脚架试验",
     "DateTimePicker1_5",
     {{"批号", "/"}, {"材质", "/"}, {"规格", "/"}, {"级别", "A级"}, {"试验温度", "20.0"}, {"试验人", "/"}},
     {},
     false,
     "金属三脚架性能试验",
     {"级别", "B级"},
     "最大力"},
};

class SteelBoards : public SteelBoardsFixture
{
protected:
    // A tested row: a stored curve of n points, results with Pm shown, inputs.
    void insertTested(const QString &num, int32_t n, float fFm, const QString &date = "2007-03-01")
    {
        recordCurve(n);
        ANALYSISRESULT r{};
        r.fFm = fFm;
        r.bPmShown = true;
        r.fL1 = 3.5f;
        std::map<QString, QString> values{
            {"Num", num}, {"试验状态", "已完成"}, {"批号", "B1"}, {"试验日期", date}};
        if (steel->TestType() != 13)
            values["面积"] = "12.5";
        else
            values["L1"] = "3.5"; // the row holds what its results record does
        insertRow(table(), values);
        exec(QStringLiteral("update \"%1\" set \"curve\" = ?, \"analysis\" = ? where \"Num\" = ?")
                 .arg(table()),
             {curveBytes(n), AnalysisResultBytes(r), num});
    }
};

// Set-up over every board: only the unfinished '/' rows that hold no more than
// quick new writes are purged (a number, a result or a curve keeps a row),
// one quick-new row with the board's appended and carried columns, title,
// position, status lines, the blink timer on the steel boards only.
TEST_F(SteelBoards, FirstShowPurgesAndMakesTheQuickNewRow)
{
    for (const BoardCase &c : Cases) {
        SCOPED_TRACE(c.code);
        make(c.code);
        const QString t = table();
        const auto unfinished = [&](const char *num, std::map<QString, QString> values) {
            values["Num"] = num;
            values["试验状态"] = "未完成";
            values["批号"] = "/";
            insertRow(t, values);
        };
        unfinished("open", {});
        std::map<QString, QString> quickNewRow{{c.quickNewValue.first, c.quickNewValue.second},
                                               {"试验日期", "2007-03-01"}};
        for (const auto &[name, value] : c.firstRow)
            quickNewRow.insert({name, value});
        unfinished("left", quickNewRow);
        unfinished("numbered", {{"编号", "B5"}, {c.quickNewValue.first, c.quickNewValue.second}});
        unfinished("typed", {{c.result, "1570"}});
        unfinished("tested", {});
        exec(QStringLiteral("update \"%1\" set \"curve\" = ? where \"Num\" = 'tested'").arg(t), {curveBytes(30)});
        insertRow(t, {{"Num", "done"}, {"试验状态", "已完成"}, {"批号", "/"}});
        status.clear();
        TDataBoardFrame &b = show(c.code);
        EXPECT_EQ(DataBoardOf(c.code), &b);
        EXPECT_EQ(b.objectName(), DataBoardName(c.code));
        EXPECT_EQ(b.DatePicker, b.Panel1->findChild<QDateEdit *>(c.datePicker));
        EXPECT_EQ(column(t, "Num"), (QStringList{"numbered", "typed", "tested", "done", key(0)}));
        EXPECT_EQ(text(key(0), "试验状态"), "未完成");
        EXPECT_EQ(text(key(0), "试验日期"), "2007-03-05");
        for (const auto &[name, value] : c.firstRow)
            EXPECT_EQ(text(key(0), name), value) << name;
        EXPECT_EQ(b.nRecordCount, 1);
        EXPECT_EQ(b.RecNoPanel->text(), "1/1");
        EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), QString(c.title) + "(测试未完成)");
        EXPECT_EQ(status[0], "共打开数据1条,当前位置为1,编号:");
        EXPECT_EQ(status.count(1), c.areaLine ? 1u : 0u);
        EXPECT_EQ(b.TipTimer->isActive(), c.code != 9 && c.code != 13);

        // Closed set: the plain title, no position.
        query().Close();
        b.PostUpdateStatus();
        settle();
        EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), c.title);
        EXPECT_EQ(b.RecNoPanel->text(), "当前无记录");
        b.close();
        EXPECT_FALSE(b.TipTimer->isActive());
    }
}

// A save refreshes the carried texts; the steel boards write the
// extensometer's gauge length, never the carried `引伸计标距`.
TEST_F(SteelBoards, QuickNewCarriesWhatTheLastSaveLeft)
{
    const std::pair<int32_t, std::vector<std::pair<const char *, const char *>>> edits[] = {
        {7,
         {{"批号", "L-7"}, {"钢丝数目", "7"}, {"钢丝直径", "5.0"}, {"引伸计标距", "40"}, {"试验人", "王"}}},
        {8, {{"批号", "W-1"}, {"钢丝直径", "4.8"}, {"原始标距", "200"}, {"引伸计标距", "40"}}},
        {14, {{"品种", "螺旋槽"}, {"钢棒直径", "10.7"}, {"引伸计标距", "40"}}},
        {13, {{"批号", "S-1"}, {"级别", "B级"}, {"试验温度", "23.0"}}},
    };
    for (const auto &[code, values] : edits) {
        SCOPED_TRACE(code);
        TDataBoardFrame &b = show(code);
        query().Edit();
        for (const auto &[name, value] : values)
            query().FieldByName(name).SetAsString(value);
        b.SaveToolButtonClick();
        exec(QStringLiteral("update \"%1\" set \"Num\" = 'saved'").arg(table()));
        b.QuickNewToolButtonClick();
        settle();
        for (const auto &[name, value] : values)
            EXPECT_EQ(text(key(0), name), QString::fromUtf8(name) == "引伸计标距" ? "50" : value) << name;
        if (code != 13) {
            // The carried `引伸计标距` (after the wire count on the strand).
            EXPECT_EQ(b.strCarriedValues.at(code == 7 ? 8 : 7), "40");
        }
    }
}

// The stress-strain chart chosen: a test carried into a row of 10 mm after a
// 12 mm row was shown is drawn on the stress-strain scale of 10 mm, its
// maximum force's mark inside the window.
TEST_F(SteelBoards, ACarriedTestIsScaledByItsRowsArea)
{
    sys.StressStrainCurve = true;
    sys.LoadFullScale = 50;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TDataBoardFrame &b = show(8);
    DataBoardFixture::type(b.Edit(8), "12");
    DataBoardFixture::type(b.Edit(11), "50");
    b.SaveToolButtonClick();
    settle();
    curve->IntialSpeedBtnClick();
    ASSERT_FLOAT_EQ(curve->fLoadDeforYMax, float(50000 / 113.1));
    // The next row carries 10 mm: a waiting test without a row goes into it.
    exec(QStringLiteral("update \"%1\" set \"Num\" = 'saved'").arg(table()));
    query().Close();
    b.strCarriedValues.at(4) = "10";
    b.strCarriedValues.at(5) = "78.54";
    b.strCarriedValues.at(6) = "50";
    // The test ended and was analysed on the sizes in memory, 12 mm.
    recordEndedTest();
    DeriveStressAndStrain(nCurveCount.load());
    WaitingTest::Begin();
    Analysis()->AutoAnalyze();
    b.QuickNewToolButtonClick();
    settle();
    ASSERT_FLOAT_EQ(result.fSo, 78.54f);
    EXPECT_FLOAT_EQ(curve->fLoadDeforYMax, float(50000 / 78.54f));
    EXPECT_FLOAT_EQ(curve->fLoadDeforYZoomSteps[0], curve->fLoadDeforYMax);
    EXPECT_FLOAT_EQ(curve->fLoadDeforXMax, float(10 * 100 / 50));
    ASSERT_TRUE(MarkShown(result.bPmShown));
    EXPECT_GT(result.fRm, 50000 / 113.1);
    EXPECT_LE(result.fRm, curve->fLoadDeforYMax);
    bool marked = false;
    for (int k = 0; k < curve->Series6->count(); ++k)
        marked = marked || (curve->Series6->xValue(k) == double(result.fEm) &&
                            curve->Series6->yValue(k) == double(result.fRm));
    EXPECT_TRUE(marked);
}

// A row the operator numbered, typed into and saved without a test is a
// specimen: the next start keeps it. The quick-new row made after that save,
// left as it came (the diameter and Lo carried from the save), is a
// placeholder and goes.
TEST_F(SteelBoards, NextStartKeepsANumberedRowSavedUntested)
{
    for (const int32_t code : {14, 8}) {
        SCOPED_TRACE(code);
        TDataBoardFrame &b = show(code);
        DataBoardFixture::type(b.Edit(2), "B5");
        DataBoardFixture::type(b.Edit(8), "12");
        DataBoardFixture::type(b.Edit(11), "60");
        b.SaveToolButtonClick();
        settle();
        exec(QStringLiteral("update \"%1\" set \"Num\" = 'B5' where \"编号\" = 'B5'").arg(table()));
        EXPECT_EQ(text("B5", "批号"), "/");
        EXPECT_EQ(text("B5", "试验状态"), "未完成");
        EXPECT_EQ(text("B5", "面积"), "113.1");
        b.QuickNewToolButtonClick();
        settle();
        EXPECT_EQ(text(key(0), "原始标距"), "60");
        EXPECT_EQ(column(table(), "Num"), (QStringList{"B5", key(0)}));

        // The program ended and started again: a new board, a new set-up.
        show(code);
        EXPECT_EQ(column(table(), "Num"), (QStringList{"B5", key(0)}));
        EXPECT_EQ(text(key(0), "原始标距"), "");
        EXPECT_EQ(text("B5", "编号"), "B5");
        EXPECT_EQ(text("B5", "原始标距"), "60");
    }
}

TEST_F(SteelBoards, VehicleWireCarriesNothingAndSwapsItsFirstButton)
{
    auto &b = static_cast<TVehicleWireTestData &>(show(9));
    EXPECT_EQ(b.NewToolButton->objectName(), "NewToolButton");
    EXPECT_EQ(b.NewToolButton->toolTip(), "新建试样数据记录");
    EXPECT_EQ(b.QuickNewSubMenu->objectName(), "QuickNewSubMenu");
    EXPECT_EQ(b.QuickNewSubMenu->text(), "快速新建记录");
    EXPECT_TRUE(b.strCarriedValues.empty());

    query().Edit();
    query().FieldByName("批号").SetAsString("V-1");
    query().FieldByName("面积").SetAsString("2.5");
    b.SaveToolButtonClick();
    exec("update \"VehicleWire\" set \"Num\" = 'saved'");
    result.fSo = 2.5f;
    b.QuickNewSubMenu->trigger();
    EXPECT_EQ(text(key(0), "批号"), "");
    EXPECT_EQ(text(key(0), "试验方法"), "拔插试验");
    EXPECT_EQ(result.fSo, 0.0f);

    // The button runs the new-specimen dialog.
    QString dialog;
    const ScopedValue saved(TDataBoardFrame::RunModal);
    TDataBoardFrame::RunModal = [&](QDialog &d) {
        dialog = d.metaObject()->className();
        return int(QDialog::Rejected);
    };
    b.NewToolButton->click();
    EXPECT_EQ(dialog, "TNewTable");
    EXPECT_EQ(rowCount(table()), 2);
}

TEST_F(SteelBoards, ForceCaptionsAndTypedResultsByActivation)
{
    for (const BoardCase &c : Cases) {
        SCOPED_TRACE(c.code);
        sys.CurMaxLoad = 100;
        sys.AllowModifyData = false;
        TDataBoardFrame &b = show(c.code);
        b.FormActivate();
        for (const char *name : c.typedResults)
            EXPECT_FALSE(b.Panel1->findChild<QWidget *>(name)->isEnabled()) << name;
        sys.AllowModifyData = true;
        b.FormActivate();
        for (const char *name : c.typedResults)
            EXPECT_TRUE(b.Panel1->findChild<QWidget *>(name)->isEnabled()) << name;
    }

    // Steel: the captions follow the sensor at every show.
    const auto label = [this](const char *name) { return steel->Panel1->findChild<QLabel *>(name)->text(); };
    sys.CurMaxLoad = 5;
    show(7);
    EXPECT_EQ(label("FmLabel"), "Fm(N):");
    EXPECT_EQ(label("FtLabel"), "Ft(N):");
    sys.CurMaxLoad = 5.01;
    show(8);
    EXPECT_EQ(label("FmLabel"), "Fb(kN):");
    EXPECT_EQ(label("FpLabel"), "Fp(kN):");
    EXPECT_EQ(label("RmLabel"), "σb(MPa):");

    // Vehicle wire: also at activation; 5 itself is N.
    TDataBoardFrame &v = show(9);
    EXPECT_EQ(label("AccessoryLoadLabel"), "导体附件最大力(kN):");
    sys.CurMaxLoad = 5;
    v.FormActivate();
    EXPECT_EQ(label("AccessoryLoadLabel"), "导体附件最大力(N):");
    EXPECT_EQ(label("AccessoryStressLabel"), "导体附件抗拉强度(MPa):");
    EXPECT_EQ(label("DrawForTenLoadLabel"), "第10次拔出力(N):");
    EXPECT_EQ(label("LinkerHoldLoadLabel"), "插接件护套保持力(N):");

    // Scaffolding: activation does nothing, not even a status refresh.
    TDataBoardFrame &s = show(13);
    status[0] = "kept";
    s.FormActivate();
    settle();
    EXPECT_EQ(status[0], "kept");
}

// Posting order: open shows then refreshes the status, paging the reverse.
TEST_F(SteelBoards, OpenAndPagingPostTheirPairInOrder)
{
    make(8);
    insertTested("p1", 10, 1.0f);
    insertTested("p2", 20, 2.0f);
    TDataBoardFrame &b = show(8);
    std::vector<QString> order;
    QObject::connect(&b, &TDataBoardFrame::RecordShown, [&] { order.push_back("show"); });
    const ScopedValue saved(TDataBoardFrame::SetMainStatus);
    TDataBoardFrame::SetMainStatus = [&](int panel, const QString &) {
        if (panel == 0)
            order.push_back("status");
    };
    // The last two handled (an activation may post a status refresh of its own).
    const auto lastTwo = [&] {
        return order.size() < 2 ? order : std::vector<QString>(order.end() - 2, order.end());
    };
    openRows({"p1", "p2"});
    EXPECT_EQ(lastTwo(), (std::vector<QString>{"show", "status"}));
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(lastTwo(), (std::vector<QString>{"status", "show"}));
}

TEST_F(SteelBoards, MissingSteelInputsBlinkAndEveryBoardHasTheStartKeys)
{
    const std::pair<int32_t, const char *> leInputs[] = {
        {7, "DBEdit1_14"}, {8, "DBEdit1_10"}, {14, "DBEdit1_10"}};
    for (const auto &[code, le] : leInputs) {
        TDataBoardFrame &b = show(code);
        result.fSo = 0.1f;
        result.fLo = 0.1f;
        result.fLe = 0.05f;
        const auto colour = [&](const char *name) {
            return b.Panel1->findChild<QLineEdit *>(name)->palette().color(QPalette::Base);
        };
        b.TipTimerTimer();
        EXPECT_EQ(colour(le), QColor(Qt::red)) << code;
        EXPECT_EQ(colour("DBEdit1_11"), QColor(Qt::white)) << code;
        b.TipTimerTimer();
        EXPECT_EQ(colour(le), QColor(Qt::white)) << code;
    }
    for (int32_t code : FiveBoards) {
        QList<QKeySequence> keys;
        for (QShortcut *s : make(code).findChildren<QShortcut *>())
            keys << s->key();
        // F6 is no shortcut: the main window's key filter takes it in every window.
        EXPECT_TRUE(keys.contains(QKeySequence(Qt::Key_F5)) && !keys.contains(QKeySequence(Qt::Key_F6)))
            << code;
    }
}

// A recorded test saved, then shown again after another row: curve, results
// and inputs come back; the points go back on the analysis board; a row shown
// and left keeps its bytes.
TEST_F(SteelBoards, SaveAfterATestThenShowItAgain)
{
    for (const BoardCase &c : Cases) {
        SCOPED_TRACE(c.code);
        for (auto &row : analysis->Rows)
            row.CheckBox->setChecked(false);
        make(c.code);
        insertTested("1other", 5, 1.0f);
        TDataBoardFrame &b = show(c.code);
        if (c.areaLine) {
            query().Edit();
            query().FieldByName("面积").SetAsString("20");
            query().Post();
        }
        recordCurve(120, 2.0f);
        nCurveCount = 120;
        nSampleIndex = 120;
        WaitingTest::Begin();
        result = ANALYSISRESULT{};
        result.fFm = 42.0f;
        result.bPmShown = true;
        b.SaveToolButtonClick();
        settle();
        // The test end reads the curve board right after the save.
        EXPECT_EQ(curve->Series1->count(), 120);
        EXPECT_EQ(curve->Series2->count(), 120);
        EXPECT_EQ(text(key(0), "试验状态"), "已完成");
        EXPECT_EQ(stored(key(0))["curve"], curveBytes(120));
        const auto saved = stored(key(0));

        openRows({"1other", key(0)});
        EXPECT_EQ(nCurveCount.load(), 5);
        b.FindNextSpeedBtnClick();
        settle();
        EXPECT_EQ(nCurveCount.load(), 120);
        EXPECT_NEAR(LoadCurve[119], 2.0f * 119 / 3.0f, 1e-4); // stored with four decimals
        EXPECT_EQ(result.fFm, 42.0f);
        EXPECT_TRUE(analysis->Row(BoardPoint::Pm).CheckBox->isChecked());
        if (c.areaLine) {
            EXPECT_EQ(result.fSo, 20.0f);
            // The steel boards' in the settings' area format, as their Enters write 面积.
            EXPECT_EQ(status[1], c.code == 9 ? "试样面积:20mm^2" : "试样面积:20.00mm^2");
        }
        b.FindFirstSpeedBtnClick();
        settle();
        EXPECT_EQ(stored(key(0)), saved);
        // The other row's results record, and the scaffolding's load from its row.
        EXPECT_EQ(result.fFm, 1.0f);
        EXPECT_EQ(result.fL1, c.code == 13 ? 3.5f : 0.0f);
        b.close();
    }
}

// The scaffolding's results load whatever its date does: a save after showing
// a row with a bad date keeps the row's results.
TEST_F(SteelBoards, ScaffoldingRowWithABadDateKeepsItsResultsThroughASave)
{
    make(13);
    insertTested("bad", 10, 7.0f, "not a date");
    const QByteArray analysisBefore = stored("bad")["analysis"];
    TDataBoardFrame &b = show(13);
    openRows({"bad"});
    EXPECT_EQ(result.fL1, 3.5f);
    b.SaveToolButtonClick();
    EXPECT_EQ(stored("bad")["analysis"], analysisBefore);
}

// A failing show: the vehicle wire board reports it, the others drop it.
TEST_F(SteelBoards, AFailingShowIsReportedOnTheVehicleWireBoardOnly)
{
    for (int32_t code : {9, 7}) {
        make(code);
        insertTested("r", 10, 1.0f);
        show(code);
        messages.shown.clear();
        // A set without the results column: the show fails on it.
        openRows({"r"}, QStringLiteral(
                            "\"Num\", \"批号\", \"编号\", \"面积\", \"试验日期\", \"试验状态\", \"curve\""));
        EXPECT_EQ(messages.shown.size(), code == 9 ? 1u : 0u) << code;
    }
}

// The export of a fixture row against a hand-made file of the same content.
TEST_F(SteelBoards, ExportWritesTheTestDataFileOfEachBoard)
{
    const QString path = install.outside("row.txt");
    for (const BoardCase &c : Cases) {
        SCOPED_TRACE(c.code);
        make(c.code);
        insertRow(table(), {{"Num", "x"}, {"试验状态", "已完成"}, {"批号", "B 7"}, {"编号", ""}});
        show(c.code);
        openRows({"x"});
        recordCurve(3);
        nCurveCount = 3;
        ASSERT_TRUE(SetAnalysisResultBytes(result, AwkwardRecord()));

        TestDataFixture expected;
        expected.id = c.code;
        expected.name = c.exportName;
        const QStringList names = query().FieldNames();
        expected.columns = names.mid(1, names.size() - 4);
        for (const QString &name : expected.columns) {
            const QString value = query().FieldByName(name).AsString();
            // An empty value is the word the reader takes for empty.
            expected.values << (value.isEmpty() ? QStringLiteral("(null)") : value);
        }
        EXPECT_EQ(expected.values.value(0), "B 7");
        for (int i = 0; i < 3; ++i)
            expected.points.push_back(
                {LoadCurve[i], DeforCurve[i], StrokeCurve[i], StressCurve[i], StrainCurve[i], TimeCurve[i]});
        expected.record = AnalysisResultBytes(result);
        EXPECT_TRUE(expected.record.contains('\n'));

        QFile::remove(path);
        TDataBoardFrame::RunSaveDialog = [&](QFileDialog &) { return path; };
        steel->SaveAsToolButtonClick();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QByteArray want = expected.bytes();
        EXPECT_EQ(bytes.size(), want.size());
        int at = 0;
        while (at < bytes.size() && at < want.size() && bytes[at] == want[at])
            ++at;
        EXPECT_EQ(at, want.size()) << bytes.mid(at - 20, 60).toHex().toStdString() << "\n"
                                   << want.mid(at - 20, 60).toHex().toStdString();
        TestDataFileProblem problem;
        EXPECT_TRUE(ParseTestDataFile(bytes, c.code, expected.columns, &problem).has_value());
    }
    TDataBoardFrame::RunSaveDialog = RunFileDialog;
}

TEST_F(SteelBoards, ExportAsksBeforeReplacingAndRefusesDuringATest)
{
    const QString path = install.outside("old");
    TDataBoardFrame &b = show(14);
    QFile old(path + ".txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep");
    old.close();
    int dialogs = 0;
    TDataBoardFrame::RunSaveDialog = [&](QFileDialog &d) {
        ++dialogs;
        EXPECT_EQ(d.windowTitle(), "另存为文本文件");
        return path; // typed without extension
    };
    messages.answers = {MsgAnswer::Cancel};
    b.SaveAsToolButtonClick();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, "是否覆盖原有文件");
    EXPECT_EQ(messages.shown.back().caption, "确认");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "keep");
    old.close();

    messages.answers = {MsgAnswer::Ok};
    b.SaveAsToolButtonClick();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().startsWith("\xca\xd4\xd1\xe9"
                                         "ID\xa3\xba"
                                         "14\r\n"));
    old.close();

    // While a test runs neither the export nor the restore touch the samples.
    bTestRunning = true;
    messages.shown.clear();
    recordCurve(10);
    nCurveCount = 10;
    nPrevCurveCount = 4;
    b.SaveAsToolButtonClick();
    b.ExportToolBtnClick();
    bTestRunning = false;
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto &m : messages.shown)
        EXPECT_TRUE(m.text.startsWith("试验进行中")) << m.text.toStdString();
    EXPECT_EQ(nCurveCount.load(), 10);
    EXPECT_FALSE(bDataUnsaved);
    TDataBoardFrame::RunSaveDialog = RunFileDialog;
}

// The restore brings the previous test back; the save then stores it.
TEST_F(SteelBoards, RestoreThenSaveStoresThePreviousTest)
{
    for (int32_t code : FiveBoards) {
        SCOPED_TRACE(code);
        TDataBoardFrame &b = show(code);
        recordCurve(30, 4.0f);
        KeepPreviousCurve(30);
        nPrevCurveCount = 30;
        recordCurve(30, 1.0f);
        nCurveCount = 2;
        messages.answers = {MsgAnswer::No};
        b.ExportToolBtnClick();
        EXPECT_EQ(nCurveCount.load(), 2);
        messages.answers = {MsgAnswer::Yes};
        b.ExportToolBtnClick();
        EXPECT_EQ(messages.shown.back().text, "确信要导入上一次试验的数据吗？");
        EXPECT_EQ(nCurveCount.load(), 30);
        EXPECT_TRUE(bDataUnsaved);
        // The test's force and deformation; its stress and strain on the row's inputs.
        EXPECT_EQ(LoadCurve[29], 4.0f * 29.0f / 3.0f);
        const QByteArray restored = curveBytes(30);
        b.SaveToolButtonClick();
        EXPECT_EQ(stored(key(0))["curve"], restored);
        EXPECT_EQ(text(key(0), "试验状态"), "已完成");
        EXPECT_FALSE(bDataUnsaved);
    }
}

// The strand's list lays the diameter out by the row's wire count.
TEST_F(SteelBoards, StrandHidesTheDiameterForAnOtherWireCount)
{
    make(7);
    insertRow(table(), {{"Num", "a"}, {"试验状态", "未完成"}, {"钢丝数目", "其他"}});
    insertRow(table(), {{"Num", "b"}, {"试验状态", "未完成"}, {"钢丝数目", "7"}});
    auto &b = static_cast<TSteelStrandTestData &>(show(7));
    EXPECT_TRUE(b.Edit(9)->isVisibleTo(&b));
    openRows({"a", "b"});
    EXPECT_EQ(b.DBComboBox1_8->currentText(), "其他");
    EXPECT_FALSE(b.Edit(9)->isVisibleTo(&b));
    EXPECT_FALSE(b.SampleLWLabel->isVisibleTo(&b));
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_TRUE(b.Edit(9)->isVisibleTo(&b));
    EXPECT_EQ(text("a", "钢丝数目"), "其他");
}

TEST_F(SteelBoards, PanelsBindTheirColumns)
{
    const std::pair<int32_t, std::vector<std::pair<const char *, const char *>>> bound[] = {
        {7,
         {{"DBEdit1_9", "钢丝直径"},
          {"DBEdit1_14", "引伸计标距"},
          {"DBEdit1_23", "弹性模量"},
          {"DBComboBox1_8", "钢丝数目"}}},
        {8,
         {{"DBEdit1_8", "钢丝直径"},
          {"DBEdit1_10", "引伸计标距"},
          {"DBEdit1_14", "断后面积"},
          {"DBEdit1_24", "屈强比"}}},
        {14, {{"DBEdit1_8", "钢棒直径"}, {"DBEdit1_14", "最大力"}, {"DBEdit1_22", "屈强比"}}},
        {9, {{"DBEdit1_7", "面积"}, {"DBEdit1_13", "自锁装置拔出力"}, {"DBComboBox1_5", "试验方法"}}},
        {13, {{"DBEdit1_9", "L1"}, {"DBEdit1_14", "Δ3"}, {"DBComboBox1_8", "级别"}}},
    };
    const int edits[] = {22, 23, 21, 13, 12};
    int i = 0;
    for (const auto &[code, columns] : bound) {
        TDataBoardFrame &b = make(code);
        EXPECT_EQ(b.Panel1->findChildren<DbEdit *>().size(), edits[i++]) << code;
        for (const auto &[name, column] : columns) {
            QObject *control = b.Panel1->findChild<QObject *>(name);
            ASSERT_TRUE(control) << name;
            const auto *link = dynamic_cast<DataFieldLink *>(control);
            ASSERT_TRUE(link) << name;
            EXPECT_EQ(link->DataField(), column) << name;
        }
    }
    auto &wire = static_cast<TSteelWireStrandTestData &>(make(8));
    EXPECT_EQ(wire.CalculateSuSpeedBtn->toolTip(), "钢丝断后截面尺寸");
    EXPECT_EQ(wire.Edit(8)->toolTip(), "按回车后生效");
    EXPECT_EQ(wire.Edit(14)->geometry().right() + 2, wire.CalculateSuSpeedBtn->x());
    // An area typed into 面积 takes effect: its edit says nothing otherwise.
    for (const auto &[code, area] : {std::pair{7, 10}, {8, 9}, {14, 9}}) {
        TDataBoardFrame &steel = make(code);
        ASSERT_EQ(steel.Edit(area)->DataField(), "面积") << code;
        EXPECT_EQ(steel.Edit(area)->toolTip(), "") << code;
    }
}

// Pictures of the boards for a person to look at: runs only when
// KOVRA_SCREENSHOT_DIR names a folder (under Xvfb with the xcb platform).
TEST_F(SteelBoards, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    for (int32_t code : FiveBoards) {
        TDataBoardFrame &b = show(code);
        b.FormActivate();
        settle();
        b.grab().save(out + QStringLiteral("/board-%1.png").arg(code));
    }
}

} // namespace
