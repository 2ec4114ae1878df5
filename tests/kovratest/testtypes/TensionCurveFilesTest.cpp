#include "TensionBoardFixture.h"

#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/records/TestDataFile.h"
#include "kovratest/testrun/TestRun.h"
#include "platform/Gbk.h"
#include "platform/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// The text export of the tension board and its curve import.
class TensionCurveFiles : public TensionBoardFixture
{
protected:
    void SetUp() override
    {
        TensionBoardFixture::SetUp();
        savedSave = TDataBoardFrame::RunSaveDialog;
        savedOpen = TDataBoardFrame::RunOpenDialog;
        TDataBoardFrame::RunSaveDialog = [this](QFileDialog &) { return chosen; };
        TDataBoardFrame::RunOpenDialog = [this](QFileDialog &dialog) {
            openTitle = dialog.windowTitle();
            if (openThrows)
                throw std::runtime_error("dialog");
            return chosen;
        };
        shown();
        messages.shown.clear();
    }
    void TearDown() override
    {
        TDataBoardFrame::RunSaveDialog = savedSave;
        TDataBoardFrame::RunOpenDialog = savedOpen;
        TensionBoardFixture::TearDown();
    }

    QString writeFile(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // The import answered Yes with the given file chosen.
    void import(const QString &path)
    {
        chosen = path;
        messages.answers = {MsgAnswer::Yes};
        tension->ExportToolBtnClick();
    }

    QTemporaryDir dir;
    QString chosen;
    QString openTitle;
    bool openThrows = false;
    FileDialogRunner savedSave, savedOpen;
};

// The row's texts (an empty 材质 included), the curve in memory and the
// results record holding LF bytes; the reader of the open dialog gives them
// all back.
TEST_F(TensionCurveFiles, ExportThenReadGivesTheRowCurveAndRecordBack)
{
    RecordSet &q = query();
    q.Edit();
    q.FieldByName("批号").SetAsString("B7");
    q.FieldByName("材质").SetAsString("");
    q.FieldByName("面积").SetAsString("78.54");
    recordCurve(5);
    nCurveCount = 5;
    result.fSo = 78.54f;
    result.fFm = std::bit_cast<float>(uint32_t(0x410A0A0A)); // three LF bytes
    const QByteArray record = AnalysisResultBytes(result);
    const qsizetype k = record.count('\n');
    ASSERT_GE(k, 3);

    chosen = dir.filePath("t1.txt");
    tension->SaveAsToolButtonClick();
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
    const QByteArray bytes = readFile(chosen);
    EXPECT_TRUE(bytes.startsWith(toGbk(QStringLiteral("试验ID：1\r\n试验名称：金属材料室温拉伸试验\r\n"))));
    EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("\r\n批号: B7\t\r\n"))));
    EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("\r\n材质: (null)\t\r\n"))));
    // The curve block is tmp.crv's text for the same points.
    const QByteArray marker =
        toGbk(QString(25, '=') + QStringLiteral("曲线数据") + QString(26, '=') + "\r\n");
    EXPECT_TRUE(bytes.contains("\r\n" + marker + curveBytes(5) + "\r\n"));
    EXPECT_EQ(bytes.size() - bytes.indexOf(toGbk(QStringLiteral("分析信息="))) - 8 - 26 - 2, 912 + k);
    EXPECT_FALSE(bDataUnsaved);

    const QStringList columns = q.FieldNames();
    TestDataFileProblem problem{};
    const auto read = ParseTestDataFile(bytes, 1, columns.mid(1, columns.size() - 4), &problem);
    ASSERT_TRUE(read.has_value()) << int(problem);
    for (qsizetype i = 0; i < read->values.size(); ++i)
        EXPECT_EQ(read->values[i], q.Fields(int(i) + 1).AsString()) << columns[i + 1].toStdString();
    EXPECT_EQ(read->values[columns.indexOf("材质") - 1], "");
    ASSERT_EQ(read->PointCount(), 5);
    // Four decimals, as the curve file writes them.
    EXPECT_NEAR(read->load[4], LoadCurve[4], 0.00005f);
    EXPECT_NEAR(read->strain[4], StrainCurve[4], 0.00005f);
    EXPECT_EQ(read->analysis, record);

    // A failure of the platform: the tension board's own text, ASCII "!".
    TDataBoardFrame::RunSaveDialog = [](QFileDialog &) -> QString { throw std::runtime_error("dialog"); };
    tension->SaveAsToolButtonClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "有错误!");
    EXPECT_EQ(messages.shown[0].caption, "警告");
}

// The four-column file: count, header, rows; the analysis runs and the test
// is unsaved.
TEST_F(TensionCurveFiles, ImportReadsTheFourColumnsAndAnalyses)
{
    StressCurve[0] = 42; // an earlier test's
    const QByteArray text = toGbk(QStringLiteral("数据量：4\r\n试验力\t\t变形\t\t位移\t\t时间\r\n"
                                                 "1.5\t\t0.01\t\t0.02\t\t0.1\r\n"
                                                 "3\t\t0.02\t\t0.04\t\t0.2\r\n"
                                                 "4.5 0.03\n0.06\t0.3\r\n"
                                                 "-1e1\t\t+0.04\t\t.08\t\t0.4\r\n"));
    import(writeFile("c.txt", text));
    EXPECT_EQ(openTitle, "打开数据文本文件");
    EXPECT_EQ(messages.shown.at(0).text, "确信要导入上一次试验的数据吗？");
    EXPECT_EQ(messages.shown.at(0).icon, MsgIcon::Warning);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(nCurveCount.load(), 4);
    EXPECT_TRUE(bDataUnsaved);
    EXPECT_EQ(StressCurve[0], 0.0f); // the record has no area: no stress
    // The automatic analysis found the largest force of the file.
    EXPECT_FLOAT_EQ(result.fFm, 4.5f);
}

// The arrays hold an earlier test's stress and strain; the file's points get
// theirs from the record's So and Lo as a test's would (force x 1000 on a kN
// machine over So, deformation x 100 over Lo), or none without a usable So or
// Lo. With the stress-strain setting the analysis takes the elastic slope of
// the file's linear part, and the save stores nothing of the earlier test.
TEST_F(TensionCurveFiles, ImportedPointsGetTheirOwnStressAndStrain)
{
    // Linear up to 5 kN at 0.1 mm, then flatter up to 5.5 kN.
    QString text = QStringLiteral("数据量：21\r\n试验力\t\t变形\t\t位移\t\t时间\r\n");
    for (int i = 0; i <= 20; ++i) {
        const double force = i <= 10 ? 0.5 * i : 5 + 0.05 * (i - 10);
        text +=
            QStringLiteral("%1\t\t%2\t\t%3\t\t%4\r\n").arg(force).arg(0.01 * i).arg(0.02 * i).arg(0.1 * i);
    }
    const QString path = writeFile("linear.txt", toGbk(text));
    sys.StressStrainCurve = true;
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    struct Case
    {
        const char *what;
        float capacity, so, lo;
        double stressPerForce, strainPerDefor; // 0: none
    };
    const Case cases[] = {
        {"kN machine", 100, 50, 50, 20, 2},
        {"N machine", 5, 50, 50, 0.02, 2},
        {"no usable So", 100, 0.05f, 50, 0, 2},
        {"no usable Lo", 100, 50, 1, 20, 0}, // 1 itself is no gauge length
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sys.CurMaxLoad = c.capacity;
        for (int i = 0; i < 30000; ++i) {
            StressCurve[i] = 7.0f * float(i);
            StrainCurve[i] = 0.001f * float(i);
        }
        result.fSo = c.so;
        result.fLo = result.fLe = c.lo;
        messages.shown.clear();
        import(path);
        ASSERT_EQ(nCurveCount.load(), 21);
        for (int i = 0; i < 21; ++i) {
            EXPECT_FLOAT_EQ(StressCurve[i], float(c.stressPerForce * LoadCurve[i])) << i;
            EXPECT_FLOAT_EQ(StrainCurve[i], float(c.strainPerDefor * DeforCurve[i])) << i;
        }
        EXPECT_EQ(StressCurve[21], 0.0f);
        EXPECT_EQ(StrainCurve[29999], 0.0f);
        // 0.5 of the file's force per 0.01 mm, whichever chart is drawn.
        EXPECT_NEAR(result.fElasticSlope, 50, 0.05);
        if (c.stressPerForce > 0 && c.strainPerDefor > 0)
            EXPECT_FLOAT_EQ(result.fR1, float(c.stressPerForce * LoadCurve[result.nP1]));

        tension->SaveToolButtonClick();
        EXPECT_FALSE(bDataUnsaved);
        std::vector<float> six(6 * 30000, -1.0f);
        float *columns[6];
        for (int k = 0; k < 6; ++k)
            columns[k] = six.data() + k * 30000;
        const CurveScan scan =
            ScanCurveFile(blob(query().FieldByName("Num").AsString(), "curve"),
                          {columns[0], columns[1], columns[2], columns[3], columns[4], columns[5], 30000});
        ASSERT_EQ(scan.rows, 21);
        for (int i = 0; i < 21; ++i) {
            EXPECT_NEAR(columns[3][i], StressCurve[i], 0.00005f) << i;
            EXPECT_NEAR(columns[4][i], StrainCurve[i], 0.00005f) << i;
        }
    }
}

// A measured curve of n samples whose smoothing changes every force: a rise
// to a maximum and a fall with noise on it. Every value is a sixteenth, so
// the files' four decimals hold it exactly.
struct MeasuredSamples
{
    static constexpr int32_t n = 300;
    std::vector<float> load, defor, stroke, time;
    MeasuredSamples() : load(n), defor(n), stroke(n), time(n)
    {
        for (int32_t i = 0; i < n; ++i) {
            const float base = i < 200 ? 0.25f * float(i) : 50 - 0.125f * float(i - 200);
            load[size_t(i)] = base + 0.0625f * float((i * 7) % 5 - 2);
            defor[size_t(i)] = 0.0625f * float(i / 2);
            stroke[size_t(i)] = 0.125f * float(i);
            time[size_t(i)] = 0.0625f * float(i);
        }
    }
    // The six columns of a curve file of `rows` rows (none when it has another count).
    static std::array<std::vector<float>, 6> columnsOf(const QByteArray &bytes, int32_t rows)
    {
        std::array<std::vector<float>, 6> c;
        for (std::vector<float> &column : c)
            column.resize(size_t(CurveFileMaxPoints));
        if (ReadCurveFileBytes(bytes, {c[0].data(), c[1].data(), c[2].data(), c[3].data(), c[4].data(),
                                       c[5].data()}) != rows)
            return {};
        for (std::vector<float> &column : c)
            column.resize(size_t(rows));
        return c;
    }
    // Its force, deformation, displacement and time.
    static std::array<std::vector<float>, 4> channelsOf(const QByteArray &bytes, int32_t rows)
    {
        auto c = columnsOf(bytes, rows);
        return {c[0], c[1], c[2], c[5]};
    }
    std::array<std::vector<float>, 4> firstOf(int32_t rows) const
    {
        return {std::vector<float>(load.begin(), load.begin() + rows),
                std::vector<float>(defor.begin(), defor.begin() + rows),
                std::vector<float>(stroke.begin(), stroke.begin() + rows),
                std::vector<float>(time.begin(), time.begin() + rows)};
    }
    void intoBuffers() const
    {
        std::copy(load.begin(), load.end(), LoadCurve);
        std::copy(defor.begin(), defor.end(), DeforCurve);
        std::copy(stroke.begin(), stroke.end(), StrokeCurve);
        std::copy(time.begin(), time.end(), TimeCurve);
    }
    QByteArray fourColumnFile() const
    {
        QString text = QStringLiteral("数据量：%1\r\n试验力\t\t变形\t\t位移\t\t时间\r\n").arg(n);
        for (size_t i = 0; i < size_t(n); ++i)
            text += QString::asprintf("%.4f\t\t%.4f\t\t%.4f\t\t%.4f\r\n", double(load[i]), double(defor[i]),
                                      double(stroke[i]), double(time[i]));
        return toGbk(text);
    }
};

// With smoothing on, whatever writes the curve out of memory writes the one
// measured, however it came and whatever the analyses wrote into the buffers:
// 保存 after an import (the file's values), after a crop (the measured curve
// cut), after a test end in the order of the panel without displacement (the
// analysis before the save) and after 导入上次试验数据 of a test analysed
// twice; 另存为文本文件 after 自动分析. Its stress is that of the measured force.
TEST_F(TensionCurveFiles, SmoothingOnWritesOutTheMeasuredCurve)
{
    sys.bCurveSlipMean = true;
    const MeasuredSamples m;
    constexpr int32_t n = MeasuredSamples::n;
    RecordSet &q = query();
    q.Edit();
    q.FieldByName("面积").SetAsString("78.54");
    q.Post();
    result.fSo = 78.54f;
    result.fLo = 50;
    const auto stored = [&] { return q.FieldByName("curve").AsBytes(); };
    const auto save = [&] {
        tension->SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    };

    // The import: 保存 stores the file's values.
    import(writeFile("m.txt", m.fourColumnFile()));
    ASSERT_EQ(nCurveCount.load(), n);
    ASSERT_NE(std::vector<float>(LoadCurve, LoadCurve + n - 1),
              std::vector<float>(m.load.begin(), m.load.end() - 1));
    save();
    EXPECT_EQ(MeasuredSamples::channelsOf(stored(), n), m.firstOf(n));
    // Its stress: the measured force over the row's area.
    const std::vector<float> stress = MeasuredSamples::columnsOf(stored(), n)[3];
    ASSERT_EQ(stress.size(), size_t(n));
    float off = 0;
    for (size_t i = 0; i < size_t(n); ++i)
        off = std::max(off, std::abs(stress[i] - m.load[i] * 1000 / 78.54f));
    EXPECT_LT(off, 1e-3f);

    // 另存为文本文件 after a second 自动分析.
    Analysis()->AutoAnalyze();
    chosen = dir.filePath("t.txt");
    tension->SaveAsToolButtonClick();
    const QStringList columns = q.FieldNames();
    const auto text = ParseTestDataFile(readFile(chosen), 1, columns.mid(1, columns.size() - 4), nullptr);
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->PointCount(), n);
    EXPECT_EQ(std::vector<float>(text->load.begin(), text->load.begin() + n), m.load);

    // The crop of 20 points: the measured curve cut.
    messages.inputs = {QStringLiteral("20")};
    curve->ClearSpeedBtnClick();
    settle();
    const int32_t cut = nCurveCount.load();
    ASSERT_EQ(cut, n - 20);
    save();
    EXPECT_EQ(MeasuredSamples::channelsOf(stored(), cut), m.firstOf(cut));

    // A test's end: the run's samples, analysed before the save.
    m.intoBuffers();
    nSampleIndex = n;
    ASSERT_TRUE(StoreFinishedCurve(n));
    WaitingTest::Begin();
    Analysis()->AutoAnalyze();
    save();
    EXPECT_EQ(MeasuredSamples::channelsOf(stored(), n), m.firstOf(n));

    // Two presses, then the previous test brought back (the restore the
    // other boards share): the copy is the measured curve.
    Analysis()->AutoAnalyze();
    Analysis()->AutoAnalyze();
    EXPECT_EQ(std::vector<float>(PrevLoadCurve, PrevLoadCurve + n), m.load);
    messages.answers = {MsgAnswer::Yes};
    tension->TDataBoardFrame::ExportToolBtnClick();
    settle();
    ASSERT_TRUE(bDataUnsaved);
    EXPECT_EQ(MeasuredSamples::channelsOf(ReadCurveFile(CurveFilePath()), n), m.firstOf(n));
    save();
    EXPECT_EQ(MeasuredSamples::channelsOf(stored(), n), m.firstOf(n));
}

// ✂ 10 after any analysis's redraw (a test's end, an import, 自动分析 of a
// stored row), with smoothing off and on, cuts 10 samples of the 300 in
// memory, however many the charts draw, and 保存 stores the first 290
// measured samples as they were.
TEST_F(TensionCurveFiles, TheCropCutsTheSamplesAskedOfTheCurveInMemory)
{
    const MeasuredSamples m;
    constexpr int32_t n = MeasuredSamples::n;
    RecordSet &q = query();
    const auto stored = [&] { return q.FieldByName("curve").AsBytes(); };
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"a test's end",
         [&] {
             m.intoBuffers();
             nSampleIndex = n;
             ASSERT_TRUE(StoreFinishedCurve(n));
             WaitingTest::Begin();
             Analysis()->AutoAnalyze();
         }},
        {"an import", [&] { import(writeFile("m.txt", m.fourColumnFile())); }},
        {"自动分析",
         [&] {
             m.intoBuffers();
             q.Edit();
             q.FieldByName("curve").SetAsBytes(
                 CurveFileBytes({LoadCurve, DeforCurve, StrokeCurve, nullptr, nullptr, TimeCurve}, n));
             q.Post();
             tension->ShowRecord();
             ASSERT_EQ(curve->Series1->count(), n);
             analysis->AutoCalculateSpeedBtnClick();
         }},
    };
    for (const bool smoothing : {false, true}) {
        for (const auto &[way, bring] : ways) {
            SCOPED_TRACE(testing::Message() << way << (smoothing ? ", smoothing on" : ""));
            sys.bCurveSlipMean = smoothing;
            WaitingTest::End();
            bDataUnsaved = false;
            bring();
            settle();
            ASSERT_EQ(nCurveCount.load(), n);
            messages.inputs = {QStringLiteral("10")};
            curve->ClearSpeedBtnClick();
            settle();
            EXPECT_EQ(nCurveCount.load(), n - 10);
            EXPECT_EQ(MeasuredCurveCount(), n - 10);
            tension->SaveToolButtonClick();
            settle();
            ASSERT_FALSE(bDataUnsaved);
            EXPECT_EQ(MeasuredSamples::channelsOf(stored(), n - 10), m.firstOf(n - 10));
        }
    }
}

// Every preprocessing off: the buffers are the measured curve, and the save,
// the text file and the previous-test copy write them as they stand.
TEST_F(TensionCurveFiles, EveryPreprocessingOffWritesTheBuffers)
{
    sys.bCurveCutSpine = sys.bCurveInter = sys.bCurveSlipMean = false;
    const MeasuredSamples m;
    constexpr int32_t n = MeasuredSamples::n;
    result.fSo = 78.54f;
    result.fLo = 50;
    import(writeFile("m.txt", m.fourColumnFile()));
    Analysis()->AutoAnalyze();
    ASSERT_EQ(std::vector<float>(LoadCurve, LoadCurve + n), m.load);
    const QByteArray inMemory = curveBytes(n);
    const QByteArray record = SaveResultsForRecord(result);
    EXPECT_EQ(std::vector<float>(PrevStressCurve, PrevStressCurve + n),
              std::vector<float>(StressCurve, StressCurve + n));
    chosen = dir.filePath("t.txt");
    tension->SaveAsToolButtonClick();
    const QByteArray marker =
        toGbk(QString(25, '=') + QStringLiteral("曲线数据") + QString(26, '=') + "\r\n");
    EXPECT_TRUE(readFile(chosen).contains("\r\n" + marker + inMemory + "\r\n"));
    tension->SaveToolButtonClick();
    settle();
    EXPECT_EQ(query().FieldByName("curve").AsBytes(), inMemory);
    EXPECT_EQ(query().FieldByName("analysis").AsBytes(), record);
    EXPECT_EQ(ReadCurveFile(CurveFilePath()), inMemory);
}

// Two imports of a curve with a yield plateau, the second onto another row
// (quick new after 保存): each lists Pe on the analysis board where its
// record holds it, no 屈服点延伸率 is written for it, and one up-arrow click
// steps from there: Pe takes the force, deformation and the curve's stress
// of the next sample, and 保存 stores them. The row shown again lists Pe so.
TEST_F(TensionCurveFiles, EachImportListsPeWhereTheRecordHoldsIt)
{
    // Elastic to 50 kN, a drop to a 45 kN plateau, hardening to 80 kN.
    QString text = QStringLiteral("数据量：400\r\n试验力\t\t变形\t\t位移\t\t时间\r\n");
    for (int i = 0; i < 400; ++i) {
        double f;
        if (i < 100)
            f = 0.5 * i;
        else if (i < 110)
            f = 50 - 0.5 * (i - 100);
        else if (i < 160)
            f = 45 + ((i % 2) ? 0.01 : -0.01);
        else if (i < 350)
            f = 45 + 35.0 * (i - 160) / 189;
        else
            f = 80 - 0.4 * (i - 349);
        const double d = i < 100 ? 0.005 * i : 0.5 + 0.02 * (i - 100);
        text += QStringLiteral("%1\t\t%2\t\t%3\t\t%4\r\n").arg(f).arg(d).arg(2 * d).arg(0.1 * i);
    }
    const QString path = writeFile("yield.txt", toGbk(text));
    TAnalyzeData::PointRow &pe = analysis->Row(BoardPoint::Pe);
    pe.CheckBox->setChecked(true); // the fixture leaves every box unticked
    const auto onArea = [this] {
        query().Edit();
        query().FieldByName("面积").SetAsString("20");
        result.fSo = 20;
        result.fLo = result.fLe = 50;
    };
    const auto listsPe = [&] {
        EXPECT_EQ(pe.StaticText->text(), QString::number(result.nPe));
        EXPECT_EQ(pe.LoadLabel->text(), FormatFixed(double(result.fFe), 2));
        EXPECT_EQ(pe.DeforLabel->text(), FormatFixed(double(result.fDe), 2));
    };
    onArea();
    import(path);
    ASSERT_GT(result.nPe, 0);
    listsPe();
    tension->SaveToolButtonClick();
    ASSERT_FALSE(bDataUnsaved);

    tension->QuickNewToolButtonClick();
    settle();
    onArea();
    import(path);
    const int32_t found = result.nPe;
    ASSERT_GT(found, 0);
    listsPe();
    // The analysis computes no yield point extension: Pe writes none.
    EXPECT_TRUE(query().FieldByName("屈服点延伸率").AsString().isEmpty());

    pe.UpDown->UpButton->click();
    EXPECT_EQ(result.nPe, found + 1);
    EXPECT_FLOAT_EQ(result.fFe, LoadCurve[found + 1]);
    EXPECT_FLOAT_EQ(result.fRe, StressCurve[found + 1]);
    EXPECT_FLOAT_EQ(result.fRe, LoadCurve[found + 1] * 1000 / 20);
    EXPECT_EQ(pe.StaticText->text(), QString::number(found + 1));
    EXPECT_EQ(pe.StressLabel->text(), FormatFixed(double(StressCurve[found + 1]), 2));
    tension->SaveToolButtonClick();
    ASSERT_FALSE(bDataUnsaved);
    ANALYSISRESULT stored{};
    ASSERT_TRUE(LoadResultsFromRecord(stored, query().FieldByName("analysis").AsBytes()));
    EXPECT_EQ(stored.nPe, found + 1);
    EXPECT_FLOAT_EQ(stored.fFe, LoadCurve[found + 1]);
    EXPECT_FLOAT_EQ(stored.fRe, StressCurve[found + 1]);

    // The stored row shown again, over a board that listed another Pe.
    result.nPe = 0;
    pe.StaticText->setText(QStringLiteral("0"));
    pe.LoadLabel->clear();
    tension->FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(result.nPe, found + 1);
    listsPe();
    EXPECT_EQ(pe.StressLabel->text(), FormatFixed(double(StressCurve[found + 1]), 2));
}

// What the import makes of broken files: only the whole rows before a damaged
// one are kept, and the operator is told how many of how many; a file with no
// readable count line, or with no row that reads, is refused and the curve in
// memory stays; a count above the arrays is cut with a message.
TEST_F(TensionCurveFiles, ImportOfBrokenFiles)
{
    const QString head = QStringLiteral("数据量：%1\r\n试验力\t\t变形\t\t位移\t\t时间\r\n");
    QString full = head.arg(40000);
    for (int i = 0; i < 30000; ++i)
        full += QStringLiteral("1\t\t2\t\t3\t\t4\r\n");
    struct Case
    {
        const char *what;
        QString text;
        int32_t count;                  // 7: refused, the curve kept
        std::vector<float> load, defor; // the first points
        QString message;
    };
    const QString noCount = "文件中没有可读的数据量，不是曲线数据文件，未导入!";
    const QString nothing = "曲线数据有错误，一点也未能读入，未导入!";
    const Case cases[] = {
        {"a row breaking off",
         head.arg(3) + "1\t\t2\t\t3\t\t4\r\n5\t\t6\t\tx\t\t8\r\n9\t\t9\t\t9\t\t9\r\n",
         1,
         {1, 0, 0},
         {2, 0, 0},
         "曲线数据有错误或不完整，只读入3点中的前1点!"},
        {"a row beginning with a letter",
         head.arg(3) + "1\t\t2\t\t3\t\t4\r\nA\t\t6\t\t7\t\t8\r\n",
         1,
         {1, 0, 0},
         {2, 0, 0},
         "曲线数据有错误或不完整，只读入3点中的前1点!"},
        {"a bad header",
         QStringLiteral("数据量：2\r\n试验力\t\t应力\r\n1\t\t2\t\t3\t\t4\r\n"),
         7,
         {9, 5},
         {9, 5},
         nothing},
        {"no count line", QStringLiteral("count 2\r\n1\t\t2\t\t3\t\t4\r\n"), 7, {9, 5}, {9, 5}, noCount},
        {"a negative count", head.arg(-5) + "1\t\t2\t\t3\t\t4\r\n", 7, {9, 5}, {9, 5}, noCount},
        {"one row of 40000",
         head.arg(40000) + "1\t\t2\t\t3\t\t4\r\n",
         1,
         {1, 0},
         {2, 0},
         "曲线数据有错误或不完整，只读入40000点中的前1点!"},
        {"30000 rows of 40000", full, 30000, {1, 1}, {2, 2}, CurveCutText},
        {"a count of 0", head.arg(0), 0, {0, 0}, {0, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LoadCurve[0] = DeforCurve[0] = 9;
        LoadCurve[1] = DeforCurve[1] = 5;
        LoadCurve[29999] = 5;
        nCurveCount = 7;
        messages.shown.clear();
        import(writeFile("b.txt", toGbk(c.text)));
        EXPECT_EQ(nCurveCount.load(), c.count);
        for (size_t i = 0; i < c.load.size(); ++i) {
            EXPECT_EQ(LoadCurve[i], c.load[i]) << i;
            EXPECT_EQ(DeforCurve[i], c.defor[i]) << i;
        }
        const bool refused = c.count == 7;
        // Kept when refused; else a row of the file or 0.
        EXPECT_EQ(LoadCurve[29999], refused ? 5.0f : c.count == 30000 ? 1.0f : 0.0f);
        ASSERT_EQ(messages.shown.size(), c.message.isEmpty() ? 1u : 2u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages.shown[1].text, c.message);
            EXPECT_EQ(messages.shown[1].caption, "提示");
        }
        EXPECT_EQ(bool(bDataUnsaved), !refused);
        bDataUnsaved = false;
    }
}

// A 20-row file with a damaged row 5, in each way a row can be damaged: the
// board holds the 4 rows before it, the analysis sees only those, and the
// operator is told.
TEST_F(TensionCurveFiles, ImportKeepsTheRowsBeforeADamagedRow)
{
    const QString head = QStringLiteral("数据量：20\r\n试验力\t\t变形\t\t位移\t\t时间\r\n");
    auto row = [](int i) {
        return QStringLiteral("%1\t\t%2\t\t0\t\t%3\r\n").arg(i).arg(0.1 * i).arg(0.5 * i);
    };
    const char *const damaged[] = {"1e39", "１２", "nan", "12,5", "\0"};
    for (const char *bad : damaged) {
        SCOPED_TRACE(bad);
        QByteArray bytes = toGbk(head);
        for (int i = 1; i <= 20; ++i)
            bytes += i == 5 ? toGbk(QString::fromUtf8(bad, bad[0] ? -1 : 1) + "\t\t0.5\t\t0\t\t2.5\r\n")
                            : toGbk(row(i));
        recordCurve(30);
        nCurveCount = 30;
        messages.shown.clear();
        import(writeFile("d.txt", bytes));
        EXPECT_EQ(nCurveCount.load(), 4);
        EXPECT_EQ(LoadCurve[3], 4.0f);
        EXPECT_EQ(LoadCurve[4], 0.0f);
        EXPECT_FLOAT_EQ(result.fFm, 4.0f); // not the 20 of the rows after it
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[1].text, "曲线数据有错误或不完整，只读入20点中的前4点!");
        EXPECT_TRUE(bDataUnsaved);
        bDataUnsaved = false;
    }
}

// Nothing is cleared before the file is read: No, a cancelled dialog, a file
// that cannot be opened, a failing dialog, and a file that is no plain file or
// is too large (refused before it is read: a FIFO would block the window, a
// link to /dev/zero would never end) keep the curve in memory and on the
// charts.
TEST_F(TensionCurveFiles, ImportThatReadsNothingKeepsTheCurve)
{
    recordCurve(20);
    nCurveCount = 20;
    tension->PlotCurve(20);
    const float load = LoadCurve[19];
    const QString fifo = dir.filePath("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.txt");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString large = dir.filePath("large.txt");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize((8 << 20) + 1));
    }
    struct Case
    {
        const char *what;
        MsgAnswer answer;
        QString path;
        bool throws;
        QString message, caption; // after the question
    };
    const Case cases[] = {
        {"No", MsgAnswer::No, dir.filePath("x.txt"), false, {}, {}},
        {"a cancelled dialog", MsgAnswer::Yes, QString(), false, "打开文件时出现错误", "错误"},
        {"a missing file", MsgAnswer::Yes, dir.filePath("missing.txt"), false, "打开文件时出现错误", "错误"},
        {"a failing dialog", MsgAnswer::Yes, dir.filePath("x.txt"), true, "有错误！", "警告"},
        {"a FIFO", MsgAnswer::Yes, fifo, false, "文件“" + fifo + "”不是普通文件，不能导入!", "错误"},
        {"a link to /dev/zero", MsgAnswer::Yes, zero, false, "文件“" + zero + "”不是普通文件，不能导入!",
         "错误"},
        {"over 8 MB", MsgAnswer::Yes, large, false, "文件“" + large + "”过大(超过8 MB)，不能导入!", "错误"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        messages.answers = {c.answer};
        chosen = c.path;
        openThrows = c.throws;
        tension->ExportToolBtnClick();
        ASSERT_EQ(messages.shown.size(), c.message.isEmpty() ? 1u : 2u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages.shown[1].text, c.message);
            EXPECT_EQ(messages.shown[1].caption, c.caption);
        }
        EXPECT_EQ(nCurveCount.load(), 20);
        EXPECT_EQ(LoadCurve[19], load);
        EXPECT_EQ(curve->Series1->count(), 20);
        EXPECT_FALSE(bDataUnsaved);
    }
}

} // namespace
