// The pressboard board: its change handlers, the takes of h0, h1 and h2, σ
// on Enter in F, and the four-column curve import.
#include "MaterialBoardsFixture.h"

#include "platform/Gbk.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>

namespace {

class PressboardBoard : public MaterialBoardsFixture
{
protected:
    void SetUp() override
    {
        MaterialBoardsFixture::SetUp();
        savedOpen = TDataBoardFrame::RunOpenDialog;
        TDataBoardFrame::RunOpenDialog = [this](QFileDialog &dialog) {
            dialogTitle = dialog.windowTitle();
            dialogFilters = dialog.nameFilters();
            return chosen;
        };
    }
    void TearDown() override
    {
        TDataBoardFrame::RunOpenDialog = savedOpen;
        fDeforValue = 0;
        MaterialBoardsFixture::TearDown();
    }

    TPressboardPresspaperTestData &pressboard() { return shown<TPressboardPresspaperTestData>(18); }

    // A GBK text file in the temporary folder.
    QString file(const char *name, const QString &text)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(text));
        return path;
    }
    // The import answered Yes with the given file (empty: the dialog cancelled).
    void import(TDataBoardFrame &b, const QString &path)
    {
        chosen = path;
        messages.answers = {MsgAnswer::Yes};
        messages.shown.clear();
        b.ExportToolBtnClick();
        settle();
    }

    // The rows of tmp.crv as it now stands.
    static int32_t scanCurveFile()
    {
        std::vector<float> columns(6 * 30000);
        float *six[6];
        for (int k = 0; k < 6; ++k)
            six[k] = columns.data() + k * 30000;
        return ScanCurveText(ReadCurveFile(CurveFilePath()), CurveFileHeader(), six, 6, 30000).rows;
    }

    FileDialogRunner savedOpen;
    QString chosen;
    QString dialogTitle;
    QStringList dialogFilters;
};

// Each edit keeps its slot; the area is ω x α when both hold numbers,
// otherwise S when it holds one, otherwise 0 (an empty S gives no default);
// an empty H gives its default.
TEST_F(PressboardBoard, ChangeHandlersKeepTheSlots)
{
    TPressboardPresspaperTestData &b = pressboard();
    type(edit(8), "10", false);
    type(edit(9), "0.5", false);
    EXPECT_FLOAT_EQ(result.fSo, 5.0f);
    type(edit(18), "100", false);
    EXPECT_FLOAT_EQ(result.fSo, 5.0f);
    type(edit(8), "", false);
    EXPECT_FLOAT_EQ(result.fSo, 100.0f);
    type(edit(18), "", false);
    EXPECT_FLOAT_EQ(result.fSo, 0.0f);
    type(edit(19), "3", false);
    EXPECT_FLOAT_EQ(result.fDim2, 3.0f);
    type(edit(19), "", false);
    EXPECT_FLOAT_EQ(result.fDim2, 25.0f);
    type(edit(8), "10", false);
    type(edit(9), "0.4", false);
    EXPECT_FLOAT_EQ(result.fSo, 4.0f);
    const std::pair<int, float ANALYSISRESULT::*> plain[] = {
        {10, &ANALYSISRESULT::fFm},   {11, &ANALYSISRESULT::fRm},   {12, &ANALYSISRESULT::fH0},
        {13, &ANALYSISRESULT::fH1},   {14, &ANALYSISRESULT::fH2},   {15, &ANALYSISRESULT::fC},
        {16, &ANALYSISRESULT::fCres}, {17, &ANALYSISRESULT::fCrev}, {19, &ANALYSISRESULT::fDim2}};
    for (const auto &[number, slot] : plain) {
        SCOPED_TRACE(number);
        type(edit(number), "1.25", false);
        EXPECT_FLOAT_EQ(result.*slot, 1.25f);
        type(edit(number), "", false);
        EXPECT_FLOAT_EQ(result.*slot, number == 19 ? 25.0f : 0.0f);
    }
    // A second point or sign, and letters, are refused.
    type(edit(12), "1.2.3-a+", false);
    EXPECT_EQ(edit(12)->text(), "1.23-");
    b.hide();
}

// The takes in sequence: each reading shown with at most two decimals, the
// per cents from the shown thicknesses; a value lacking a thickness or a
// divisor is written empty. Each take stores the row at once, its results
// record with the columns: the record holds what they show.
TEST_F(PressboardBoard, TakesInSequence)
{
    TPressboardPresspaperTestData &b = pressboard();
    const auto storedTogether = [this] {
        EXPECT_EQ(query().GetState(), RecordSet::State::Browse);
        const QByteArray stored = blob(key(0), "analysis", table);
        EXPECT_EQ(stored, AnalysisResultBytes(result));
        ANALYSISRESULT record{};
        ASSERT_TRUE(SetAnalysisResultBytes(record, stored));
        const std::pair<const char *, float ANALYSISRESULT::*> columnSlots[] = {
            {"h0", &ANALYSISRESULT::fH0}, {"h1", &ANALYSISRESULT::fH1},     {"h2", &ANALYSISRESULT::fH2},
            {"C", &ANALYSISRESULT::fC},   {"Cres", &ANALYSISRESULT::fCres}, {"Crev", &ANALYSISRESULT::fCrev}};
        for (const auto &[column, slot] : columnSlots)
            EXPECT_FLOAT_EQ(record.*slot, float(std::atof(text(key(0), column).toLatin1().constData())))
                << column;
    };
    fDeforValue = 2.0f;
    b.CalculateSuSpeedBtn->click();
    EXPECT_EQ(field("h0"), "2.0");
    // h1 and h2 not given yet: no value.
    EXPECT_EQ(field("C"), "");
    EXPECT_EQ(field("Cres"), "");
    EXPECT_EQ(field("Crev"), "");
    storedTogether();

    fDeforValue = 1.8f;
    b.SpeedButton1->click();
    storedTogether();
    fDeforValue = 1.9f;
    b.SpeedButton2->click();
    EXPECT_EQ(field("h1"), "1.8");
    EXPECT_EQ(field("h2"), "1.9");
    // Per cents, as the captions say.
    EXPECT_EQ(field("C"), "10.00");
    EXPECT_EQ(field("Cres"), "50.00");
    EXPECT_EQ(field("Crev"), "50.00");
    EXPECT_FLOAT_EQ(result.fC, 10.0f);
    EXPECT_FLOAT_EQ(result.fCres, 50.0f);
    storedTogether();

    // h1 at the reading of h0: nothing compressed.
    fDeforValue = 2.0f;
    b.SpeedButton1->click();
    EXPECT_EQ(field("C"), "0.00");
    EXPECT_EQ(field("Cres"), "");
    EXPECT_EQ(field("Crev"), "");
    EXPECT_FLOAT_EQ(result.fCres, 0.0f);
    storedTogether();

    // A reading of 1.236 is taken as shown, 1.24.
    fDeforValue = 1.236f;
    b.CalculateSuSpeedBtn->click();
    EXPECT_EQ(field("h0"), "1.24");
    EXPECT_FLOAT_EQ(result.fH0, 1.24f);
    EXPECT_EQ(text(key(0), "h0"), "1.24");
    storedTogether();

    // With no record set open the take says so and changes nothing.
    query().Close();
    const ANALYSISRESULT before = result;
    fDeforValue = 3.0f;
    messages.shown.clear();
    b.SpeedButton2->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "请先打开试样数据集!");
    EXPECT_EQ(AnalysisResultBytes(result), AnalysisResultBytes(before));
}

// C = (h0 - h1) / h0, Cres = (h0 - h2) / (h0 - h1) and Crev = (h2 - h1) /
// (h0 - h1) in per cent with two decimals: a stack compressed 4.7 % and one
// compressed 5.3 % read apart.
TEST_F(PressboardBoard, CompressibilityInPerCent)
{
    TPressboardPresspaperTestData &b = pressboard();
    struct Case
    {
        float h0, h1, h2;
        const char *c, *cres, *crev;
    };
    const Case cases[] = {
        {3.00f, 2.86f, 2.93f, "4.67", "50.00", "50.00"},
        {3.00f, 2.84f, 2.93f, "5.33", "43.75", "56.25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.c);
        fDeforValue = c.h0;
        b.CalculateSuSpeedBtn->click();
        fDeforValue = c.h1;
        b.SpeedButton1->click();
        fDeforValue = c.h2;
        b.SpeedButton2->click();
        EXPECT_EQ(field("C"), c.c);
        EXPECT_EQ(field("Cres"), c.cres);
        EXPECT_EQ(field("Crev"), c.crev);
        EXPECT_EQ(text(key(0), "C"), c.c);
        EXPECT_FLOAT_EQ(result.fC, float(std::atof(c.c)));
    }
}

// A typed thickness (Enter, or the field left) computes the per cents as a
// take does, a corrected one anew; on this row never tested an emptied one
// leaves the values needing it as they are, the operator's to keep or type
// over; a stored row is shown as it holds, also when the focus passes by.
TEST_F(PressboardBoard, TypedThicknessesComputeAndStoredRowsStay)
{
    TPressboardPresspaperTestData &b = pressboard();
    b.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
    struct Step
    {
        int number;
        const char *text;
        bool enter;
        const char *c, *cres, *crev;
    };
    const Step steps[] = {
        {12, "3.00", true, "", "", ""},
        {13, "2.86", true, "4.67", "", ""},
        {14, "2.93", true, "4.67", "50.00", "50.00"},
        {13, "2.84", true, "5.33", "43.75", "56.25"},
        {12, "4", false, "29.00", "92.24", "7.76"},
        {14, "", true, "29.00", "92.24", "7.76"},
        {12, "0", false, "29.00", "92.24", "7.76"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << step.number << " " << step.text);
        type(edit(step.number), step.text, step.enter);
        if (!step.enter)
            edit(19)->setFocus(); // the field left
        EXPECT_EQ(field("C"), step.c);
        EXPECT_EQ(field("Cres"), step.cres);
        EXPECT_EQ(field("Crev"), step.crev);
        EXPECT_FLOAT_EQ(result.fC, float(std::atof(step.c)));
    }
    type(edit(14), "2.93");
    b.FindFirstSpeedBtnClick(); // the move stores the row
    settle();
    EXPECT_EQ(text(key(0), "h0"), "0");
    EXPECT_EQ(text(key(0), "C"), "29.00");
    EXPECT_EQ(text(key(0), "h2"), "2.93");
    // A thickness typed and not yet left is taken, with what it computes, by a
    // way out of the row.
    type(edit(12), "3.00");
    type(edit(13), "2.86", false);
    b.FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(text(key(0), "h1"), "2.86");
    EXPECT_EQ(text(key(0), "C"), "4.67");
    EXPECT_EQ(text(key(0), "Crev"), "50.00");

    // Ratios stored before per cents: shown and kept, the focus passing through
    // the thicknesses without typing.
    ANALYSISRESULT stored{};
    stored.fC = 0.05f;
    insertTested(
        "old", 10, stored,
        {{"h0", "3.00"}, {"h1", "2.86"}, {"h2", "2.93"}, {"C", "0.05"}, {"Cres", "0.5"}, {"Crev", "0.5"}});
    openRows({"old"});
    for (int n : {12, 13, 14, 19})
        edit(n)->setFocus();
    EXPECT_EQ(field("C"), "0.05");
    EXPECT_EQ(field("Cres"), "0.5");
    b.FindLastSpeedBtnClick();
    settle();
    EXPECT_EQ(text("old", "C"), "0.05");
    EXPECT_EQ(text("old", "Crev"), "0.5");
    b.hide();
}

// σ on Enter in F in both force units; F's caption names the unit.
TEST_F(PressboardBoard, StrengthOnEnterInBothUnits)
{
    const struct
    {
        double capacity;
        const char *force, *writtenForce, *strength, *caption;
    } cases[] = {
        {100, "1.5", "1.50", "300", "F(kN):"},
        {5, "150", "150.00000", "30", "F(N):"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.capacity);
        sys.CurMaxLoad = c.capacity;
        TPressboardPresspaperTestData &b = pressboard();
        EXPECT_EQ(b.Panel1->findChild<QLabel *>("FLabel")->text(), c.caption);
        type(edit(8), "10", false);
        type(edit(9), "0.5", false);
        type(edit(10), c.force);
        EXPECT_EQ(field("σ"), c.strength);
        EXPECT_EQ(field("F"), c.writtenForce);
        EXPECT_FLOAT_EQ(result.fRm, float(QString(c.strength).toDouble()));
        // Enter elsewhere only filters.
        type(edit(11), "1");
        EXPECT_EQ(field("F"), c.writtenForce);
        b.hide();
    }
}

// The import: a short file, fewer rows than its count, a six-column file, a
// count above the arrays, a cancelled dialog; then a save stores the curve.
TEST_F(PressboardBoard, ImportsOfFourColumnFiles)
{
    sys.StressStrainCurve = true;
    TPressboardPresspaperTestData &b = pressboard();
    const QString header = "数据量：%1\n试验力\t\t变形\t\t位移\t\t时间\n";

    // An earlier test's curve with stress and strain.
    recordCurve(50);
    nCurveCount = 50;
    import(b, file("short.txt",
                   header.arg(3) + "1\t\t0.1\t\t0.2\t\t0.5\n2 0.2 0.4 1.0\n-3e0\t\t0.3\t\t0.6\t\t1.5\n"));
    EXPECT_EQ(dialogTitle, "打开数据文本文件");
    EXPECT_EQ(dialogFilters, QStringList{"文本文件 (*.txt)"});
    EXPECT_EQ(nCurveCount.load(), 3);
    EXPECT_FLOAT_EQ(LoadCurve[2], -3.0f);
    EXPECT_FLOAT_EQ(DeforCurve[1], 0.2f);
    EXPECT_FLOAT_EQ(StrokeCurve[1], 0.4f);
    EXPECT_FLOAT_EQ(TimeCurve[2], 1.5f);
    EXPECT_FLOAT_EQ(StressCurve[2], 0.0f);
    EXPECT_FLOAT_EQ(StrainCurve[1], 0.0f);
    EXPECT_FLOAT_EQ(LoadCurve[3], 0.0f);
    EXPECT_TRUE(bDataUnsaved);
    // The import's analysis draws Series3 as the row's show does: a row
    // without an area and a gauge length has no stress or strain, so force
    // against deformation though stress-strain is set.
    EXPECT_EQ(curve->Series3->count(), 2);
    for (int k = 0; k < curve->Series3->count(); ++k) {
        EXPECT_EQ(curve->Series3->xValue(k), double(DeforCurve[k]));
        EXPECT_EQ(curve->Series3->yValue(k), double(LoadCurve[k]));
    }
    EXPECT_EQ(curve->CurvePageControl->tabText(LoadDeforCurve), "力-变形");
    // tmp.crv follows the imported points.
    float load[4] = {}, stress[4] = {9, 9, 9, 9};
    float *columns[6] = {load, nullptr, nullptr, stress, nullptr, nullptr};
    float ignored[6][4];
    for (int i : {1, 2, 4, 5})
        columns[i] = ignored[i];
    const CurveScan scan = ScanCurveText(ReadCurveFile(CurveFilePath()), CurveFileHeader(), columns, 6, 4);
    EXPECT_EQ(scan.rows, 3);
    EXPECT_FLOAT_EQ(load[1], 2.0f);
    EXPECT_FLOAT_EQ(stress[2], 0.0f);
    // The analysis evaluated the three points: Pm at the second.
    EXPECT_FLOAT_EQ(result.fFm, 2.0f);

    // Five named, three there: the three are the curve, and the operator is told.
    import(b, file("fewer.txt", header.arg(5) + "1 0.1 0.2 0.5\n2 0.2 0.4 1.0\n3 0.3 0.6 1.5\n"));
    EXPECT_EQ(nCurveCount.load(), 3);
    EXPECT_TRUE(messages.texts().contains("曲线数据有错误或不完整，只读入5点中的前3点!"));
    EXPECT_FLOAT_EQ(LoadCurve[2], 3.0f);
    EXPECT_EQ(scanCurveFile(), 3); // tmp.crv holds those three, no phantom points

    // A bad row 5 of 20: the four rows before it.
    QString damaged = header.arg(20);
    for (int i = 1; i <= 20; ++i)
        damaged += i == 5 ? QStringLiteral("1e39 0.5 1 2.5\n") : QStringLiteral("%1 0.1 0.2 0.5\n").arg(i);
    import(b, file("damaged.txt", damaged));
    EXPECT_EQ(nCurveCount.load(), 4);
    EXPECT_TRUE(messages.texts().contains("曲线数据有错误或不完整，只读入20点中的前4点!"));
    EXPECT_FLOAT_EQ(LoadCurve[3], 4.0f);
    EXPECT_FLOAT_EQ(LoadCurve[4], 0.0f);
    EXPECT_EQ(scanCurveFile(), 4);
    EXPECT_FLOAT_EQ(result.fFm, 4.0f);

    // A tmp.crv of six columns stops at its header: no row reads, the file is
    // refused and the curve in memory stays.
    recordCurve(4);
    const QByteArray six = curveBytes(4);
    QFile sixFile(dir.filePath("six.txt"));
    ASSERT_TRUE(sixFile.open(QIODevice::WriteOnly));
    sixFile.write(six);
    sixFile.close();
    const float kept = LoadCurve[3];
    bDataUnsaved = false;
    import(b, sixFile.fileName());
    EXPECT_TRUE(messages.texts().contains("曲线数据有错误，一点也未能读入，未导入!"));
    EXPECT_EQ(nCurveCount.load(), 4);
    EXPECT_EQ(LoadCurve[3], kept);
    EXPECT_FALSE(bDataUnsaved);

    // No count line: refused, the curve stays.
    import(b, file("nocount.txt", "试验力\t\t变形\t\t位移\t\t时间\n1 0.1 0.2 0.5\n"));
    EXPECT_TRUE(messages.texts().contains("文件中没有可读的数据量，不是曲线数据文件，未导入!"));
    EXPECT_EQ(nCurveCount.load(), 4);
    EXPECT_EQ(LoadCurve[3], kept);

    // A count above the arrays is cut with a message.
    QString many = header.arg(40000);
    for (int i = 0; i < 30000; ++i)
        many += QStringLiteral("1 0.1 0.2 0.5\n");
    import(b, file("many.txt", many));
    EXPECT_EQ(nCurveCount.load(), 30000);
    EXPECT_TRUE(messages.texts().contains(CurveCutText));

    // A cancelled dialog keeps the curve in memory.
    import(b, file("keep.txt", header.arg(3) + "1 0.1 0.2 0.5\n7 0.2 0.4 1.0\n3 0.3 0.6 1.5\n"));
    import(b, QString());
    EXPECT_TRUE(messages.texts().contains("打开文件时出现错误"));
    EXPECT_EQ(nCurveCount.load(), 3);
    EXPECT_FLOAT_EQ(LoadCurve[1], 7.0f);
    EXPECT_EQ(curve->Series1->count(), 2);

    // Refused at the question: nothing happens.
    messages.answers = {MsgAnswer::No};
    chosen = file("no.txt", header.arg(1) + "1 1 1 1\n");
    b.ExportToolBtnClick();
    EXPECT_FLOAT_EQ(LoadCurve[1], 7.0f);

    // The save stores the imported curve.
    b.SaveToolButtonClick();
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(text(key(0), "试验状态"), "已完成");
    float stored[3] = {};
    float *storedColumns[6] = {stored, ignored[1], ignored[2], ignored[3], ignored[4], ignored[5]};
    EXPECT_EQ(ScanCurveText(blob(key(0), "curve", table), CurveFileHeader(), storedColumns, 6, 3).rows, 3);
    EXPECT_FLOAT_EQ(stored[1], 7.0f);
}

// An import onto a row of S 50 mm², and onto one of ω 10 and α 2 (20 mm²):
// the stress is the file's force over the row's area as a test there
// records it (kN to N), in memory, in tmp.crv and in the stored curve; no
// gauge length, so no strain.
TEST_F(PressboardBoard, AnImportDerivesStressOverTheRowsArea)
{
    TPressboardPresspaperTestData &b = pressboard();
    insertRow(table, {{"Num", "s1"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"S", "50"}});
    insertRow(table, {{"Num", "s2"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"ω", "10"}, {"α", "2"}});
    openRows({"s1", "s2"});
    const QString path = file("three.txt", "数据量：3\n试验力\t\t变形\t\t位移\t\t时间\n"
                                           "1 0.1 0.2 0.5\n2 0.2 0.4 1.0\n3 0.3 0.6 1.5\n");
    for (const auto &[num, area] : {std::pair{"s1", 50.0f}, std::pair{"s2", 20.0f}}) {
        SCOPED_TRACE(num);
        if (field("Num") != num) {
            b.FindNextSpeedBtnClick();
            settle();
        }
        ASSERT_EQ(field("Num"), num);
        // An earlier test's curve with stress and strain.
        recordCurve(50);
        import(b, path);
        ASSERT_EQ(nCurveCount.load(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(StressCurve[i], 1000.0f * float(i + 1) / area) << i;
            EXPECT_EQ(StrainCurve[i], 0.0f) << i;
        }
        EXPECT_EQ(ReadCurveFile(CurveFilePath()), curveBytes(3));
        b.SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
        EXPECT_EQ(blob(num, "curve", table), curveBytes(3));
    }
}

// The set-up's row of a fresh start and a quick-new row after a specimen of
// 20 mm² with its stack taken, ω and α empty: no area, so no σ, and none of
// that specimen's inputs or compressibility in the record or in what a test
// on the row stores.
TEST_F(PressboardBoard, RowWithoutAreaStoresNoStrength)
{
    StoreShared(result.fSo, 100.0f);
    // Every point the analysis finds is shown and stored.
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TPressboardPresspaperTestData &b = pressboard();
    ANALYSISRESULT before{};
    before.fWidth = 10;
    before.fThickness = 2;
    before.fSo = 20;
    before.fH0 = 3;
    before.fH1 = 2.86f;
    before.fH2 = 2.93f;
    before.fC = 4.67f;
    before.fCres = 50;
    before.fCrev = 50;
    insertTested("p1", 150, before,
                 {{"ω", "10"},
                  {"α", "2"},
                  {"H", "3"},
                  {"h0", "3.00"},
                  {"h1", "2.86"},
                  {"h2", "2.93"},
                  {"C", "4.67"},
                  {"Cres", "50.00"},
                  {"Crev", "50.00"}});
    for (const bool afterSpecimen : {false, true}) {
        SCOPED_TRACE(afterSpecimen ? "quick new after the specimen" : "fresh start");
        if (afterSpecimen) {
            openRows({"p1"});
            ASSERT_FLOAT_EQ(result.fSo, 20.0f);
            ASSERT_FLOAT_EQ(result.fC, 4.67f);
            b.QuickNewToolButtonClick();
            settle();
        }
        const auto expectNoInputs = [](const ANALYSISRESULT &r) {
            for (const float value :
                 {r.fWidth, r.fThickness, r.fSo, r.fH0, r.fH1, r.fH2, r.fC, r.fCres, r.fCrev})
                EXPECT_EQ(value, 0.0f);
            EXPECT_EQ(r.fDim2, 25.0f); // an empty H
        };
        expectNoInputs(result);
        const QString num = field("Num");
        endAnalyseAndSave(b, 150);
        EXPECT_EQ(text(num, "试验状态"), "已完成");
        EXPECT_FALSE(text(num, "F").isEmpty());
        EXPECT_EQ(text(num, "σ"), "");
        ANALYSISRESULT stored{};
        ASSERT_TRUE(LoadResultsFromRecord(stored, blob(num, "analysis", table)));
        expectNoInputs(stored);
        EXPECT_EQ(stored.fRm, 0.0f);
    }
}

// A row whose area is given as S alone keeps σ over S at its test, after a
// page and after 自动分析. ω and α typed after a test give σ as F's Enter
// does, over F as the row holds it: the row stores the force a row with them
// from the start stores, and σ over that force as shown.
TEST_F(PressboardBoard, TheAreaOfSOrOfOmegaAndAlphaGivesTheStrength)
{
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TPressboardPresspaperTestData &b = pressboard();
    const std::map<QString, QString> rows[] = {
        {{"Num", "s1"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"S", "50"}},
        {{"Num", "s2"}, {"批号", "B1"}, {"试验状态", "未完成"}},
        {{"Num", "s3"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"ω", "10"}, {"α", "2"}},
    };
    for (const auto &values : rows)
        insertRow(table, values);
    openRows({"s1", "s2", "s3"});
    ASSERT_EQ(field("Num"), "s1");
    EXPECT_FLOAT_EQ(result.fSo, 50.0f);
    endAnalyseAndSave(b, 150);
    const QString overS = text("s1", "σ");
    // 49.67 kN over 50 mm².
    EXPECT_EQ(overS.left(5), "993.3");
    b.FindNextSpeedBtnClick();
    settle();
    b.FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "s1");
    EXPECT_FLOAT_EQ(result.fSo, 50.0f);
    AnalyzeData->AutoCalculateSpeedBtnClick();
    b.SaveToolButtonClick();
    settle();
    EXPECT_EQ(text("s1", "σ"), overS);

    b.FindLastSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "s3");
    endAnalyseAndSave(b, 150);
    ANALYSISRESULT expected{};
    ASSERT_TRUE(LoadResultsFromRecord(expected, blob("s3", "analysis", table)));
    EXPECT_FLOAT_EQ(expected.fSo, 20.0f);

    b.FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "s2");
    EXPECT_EQ(result.fSo, 0.0f);
    endAnalyseAndSave(b, 150);
    EXPECT_EQ(text("s2", "σ"), "");
    type(edit(8), "10");
    type(edit(9), "2");
    settle();
    // 49.67 kN over 20 mm²; the test on s3 divided the force before its text.
    EXPECT_EQ(text("s3", "σ").toStdString(), "2483.33");
    EXPECT_EQ(field("σ").toStdString(), "2483.5");
    b.SaveToolButtonClick();
    settle();
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(text("s2", "F"), text("s3", "F"));
    EXPECT_EQ(text("s2", "σ").toStdString(), "2483.5");
    ANALYSISRESULT stored{};
    ASSERT_TRUE(LoadResultsFromRecord(stored, blob("s2", "analysis", table)));
    EXPECT_FLOAT_EQ(stored.fSo, 20.0f);
    EXPECT_EQ(stored.fFm, expected.fFm);
    EXPECT_EQ(stored.fRm, 2483.5f);
}

// Each row shows its own area in the status bar as its Enter does: ω×α,
// else S, else 0; never the row before's.
TEST_F(PressboardBoard, EachRowShowsItsOwnAreaInTheStatus)
{
    TPressboardPresspaperTestData &b = pressboard();
    const std::map<QString, QString> rows[] = {
        {{"Num", "p1"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"ω", "10"}, {"α", "2"}},
        {{"Num", "p2"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"ω", "15"}, {"α", "2"}},
        {{"Num", "p3"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"ω", "15"}, {"S", "50"}},
        {{"Num", "p4"}, {"批号", "B1"}, {"试验状态", "未完成"}},
    };
    for (const auto &values : rows)
        insertRow(table, values);
    openRows({"p1", "p2", "p3", "p4"});
    ASSERT_EQ(field("Num"), "p1");
    EXPECT_EQ(status[1], "试样面积:20mm^2");
    type(edit(8), "12");
    settle();
    EXPECT_EQ(status[1], "试样面积:24mm^2");
    b.SaveToolButtonClick();
    settle();
    const std::pair<const char *, const char *> moves[] = {
        {"p2", "试样面积:30mm^2"}, {"p3", "试样面积:50mm^2"}, {"p4", "试样面积:0mm^2"}};
    for (const auto &[num, text] : moves) {
        SCOPED_TRACE(num);
        status[1] = "x";
        b.FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), num);
        EXPECT_EQ(status[1], text);
    }
    status[1] = "x";
    b.FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(status[1], "试样面积:24mm^2");
}

// A tested row opened again or paged to lists Pm at its record's index. F
// typed on it stays through a corrected ω, the row and its record, and σ is
// computed over it.
TEST_F(PressboardBoard, ShownRowListsPmAndATypedForceStaysThroughTheArea)
{
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TPressboardPresspaperTestData &b = pressboard();
    for (const char *num : {"p1", "p2"})
        insertRow(table, {{"Num", num}, {"批号", "B1"}, {"试验状态", "未完成"}, {"ω", "10"}, {"α", "2"}});
    openRows({"p1", "p2"});
    endAnalyseAndSave(b, 150);
    const int32_t pm = result.nPm;
    ASSERT_GT(pm, 0);
    const TAnalyzeData::PointRow &row = analysis->Row(BoardPoint::Pm);
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"paged",
         [&] {
             b.FindNextSpeedBtnClick();
             settle();
             b.FindPriorSpeedBtnClick();
             settle();
         }},
        {"opened",
         [&] {
             openRows({"p1", "p2"});
         }},
    };
    for (const auto &[way, go] : ways) {
        SCOPED_TRACE(way);
        row.CheckBox->setChecked(false);
        go();
        ASSERT_EQ(field("Num"), "p1");
        EXPECT_EQ(row.StaticText->text().toStdString(), std::to_string(pm));
        EXPECT_EQ(row.LoadLabel->text().toStdString(), "49.67");
        EXPECT_TRUE(row.CheckBox->isChecked());
    }

    type(edit(10), "30");
    b.SaveToolButtonClick();
    settle();
    type(edit(8), "20");
    settle();
    EXPECT_TRUE(bDataUnsaved);
    b.SaveToolButtonClick();
    settle();
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(text("p1", "F").toStdString(), "30.00");
    // 30 kN over 20 × 2 mm².
    EXPECT_EQ(text("p1", "σ").toStdString(), "750");
    ANALYSISRESULT stored{};
    ASSERT_TRUE(LoadResultsFromRecord(stored, blob("p1", "analysis", table)));
    EXPECT_EQ(stored.fFm, 30.0f);
    EXPECT_EQ(stored.nPm, pm);
}

// Every input slot from the row on each way to it; the area is ω x α.
TEST_F(PressboardBoard, EachWayToARowTakesItsInputs)
{
    using R = ANALYSISRESULT;
    TPressboardPresspaperTestData &b = pressboard();
    expectInputsOfEachRow(
        b, table,
        {{"ω", slotOf(&R::fWidth)},
         {"α", slotOf(&R::fThickness)},
         {"H", slotOf(&R::fDim2), 25},
         {"h0", slotOf(&R::fH0)},
         {"h1", slotOf(&R::fH1)},
         {"h2", slotOf(&R::fH2)},
         {"C", slotOf(&R::fC)},
         {"Cres", slotOf(&R::fCres)},
         {"Crev", slotOf(&R::fCrev)},
         {nullptr, slotOf(&R::fSo), 0, [](const R &r) { return r.fWidth * r.fThickness; }}});
}

// The rubber and slippage boards' inputs, and what the rubber computes from
// them, from the row on each way to it.
TEST_F(PressboardBoard, RubberAndSlippageRowsGiveTheirInputs)
{
    using R = ANALYSISRESULT;
    TRubberTensionTestData &rubber = shown<TRubberTensionTestData>(11);
    expectInputsOfEachRow(
        rubber, table,
        {{"宽度", slotOf(&R::fWidth)},
         {"厚度", slotOf(&R::fThickness)},
         {"原始标距", slotOf(&R::fLo)},
         {"规定伸长", slotOf(&R::fSpecElong)},
         {nullptr, slotOf(&R::fSo), 0, [](const R &r) { return r.fWidth * r.fThickness; }}});
    TSlippageTestData &slippage = shown<TSlippageTestData>(15);
    expectInputsOfEachRow(slippage, table,
                          {{"载荷P1", [](R &r) -> float & { return r.fRatedForce[0]; }},
                           {"载荷P2", [](R &r) -> float & { return r.fRatedForce[1]; }},
                           givenByNoInput(&R::fSo),
                           givenByNoInput(&R::fLo)});
}

} // namespace
