// A finished tension row tested again on the whole program (是 to the redo,
// which keeps the row's count until the end) with 自动分析 pressed during the
// run: the row stores what the tick wrote, under every curve preprocessing.
#include "StartupFormsFixture.h"
#include "kovratest/analysis/EachPreprocessing.h"

#include "ScopedValue.h"
#include "common/CurveFile.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace redone_row {

const QString RedoQuestion = QStringLiteral("本试样测试已经完成,是否重做?");

// Sample i of a tension curve that each preprocessing changes within its
// first 600 samples: noise, two short spikes of 40 kN and an extensometer
// standing still for 20 samples. Every value is a sixteenth, which the curve
// file's four decimals hold exactly.
std::array<float, 4> tensionSample(int32_t i)
{
    const auto sixteenths = [](double v) { return float(std::round(v * 16) / 16); };
    const double x = i;
    double f = i < 200   ? 1.5 * x
               : i < 300 ? 285 + 6 * std::sin(0.3 * x)
               : i < 800 ? 285 + 195 * std::sin((x - 300) / 500 * 1.5708)
                         : 480 - 2 * (x - 800);
    if (i == 350 || i == 555)
        f += 40;
    f += 0.25 * ((i * 7) % 5 - 2);
    const int32_t held = i >= 400 && i < 420 ? 400 : i;
    return {sixteenths(f), sixteenths(0.0625 * held), sixteenths(0.125 * x), sixteenths(0.0625 * x)};
}

// The force, deformation, displacement and time of each row of a curve
// file, as the file's text.
QList<QByteArray> measuredText(const QByteArray &file)
{
    QList<QByteArray> rows;
    const QList<QByteArray> lines = file.split('\n');
    for (qsizetype l = 2; l < lines.size(); ++l) {
        QList<QByteArray> fields = lines[l].trimmed().split('\t');
        fields.removeAll(QByteArray());
        if (fields.size() == 6)
            rows << fields[0] + ' ' + fields[1] + ' ' + fields[2] + ' ' + fields[5];
    }
    return rows;
}

// The first row where two files' texts differ ("" when they are the same).
std::string firstDifference(const QList<QByteArray> &actual, const QList<QByteArray> &expected)
{
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QByteArray a = actual.value(i, "(none)"), e = expected.value(i, "(none)");
        if (a != e)
            return "row " + std::to_string(i) + ": " + a.toStdString() + " against " + e.toStdString();
    }
    return {};
}

class RedoneRow : public StartupFormsFixture
{
protected:
    QByteArray storedCurve(const QString &num) const
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement = db.Prepare(QStringLiteral("SELECT curve FROM \"Tension\" WHERE \"Num\" = ?"));
        statement->Bind(1, num);
        return statement->Step() ? statement->Bytes(0) : QByteArray();
    }

    // A finished row with a stored curve of 1000 samples, the only row open
    // on the tension board.
    void showFinishedRow(const QString &num)
    {
        std::vector<float> load(1000), defor(1000), stroke(1000), time(1000);
        for (int32_t i = 0; i < 1000; ++i) {
            const auto s = tensionSample(i);
            // Another specimen: its force a tenth higher.
            load[size_t(i)] = s[0] * 1.1f;
            defor[size_t(i)] = s[1];
            stroke[size_t(i)] = s[2];
            time[size_t(i)] = s[3];
        }
        const QByteArray curve = CurveFileBytes(
            {load.data(), defor.data(), stroke.data(), load.data(), defor.data(), time.data()}, 1000);
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        db.Execute(QStringLiteral("INSERT INTO \"Tension\" (\"Num\", \"批号\", \"试验状态\", \"试验日期\", "
                                  "\"面积\", \"原始标距\", curve) "
                                  "VALUES (?, 'B1', '已完成', '2007-03-01', '78.54', '50', ?)"),
                   {num, curve});
        board = DataBoardOf(1);
        ASSERT_NE(board, nullptr);
        const ScopedValue modal(TDataBoardFrame::RunModal, [this, num](QDialog &) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.Close();
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from \"Tension\" where \"Num\" = '%1'").arg(num));
            q.Open();
            board->nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        });
        board->OpenToolButtonClick();
        settle();
        ASSERT_EQ(nCurveCount.load(), 1000);
    }

    // The tick's samples from..to − 1 of the run, as it stores them; `run`
    // keeps the six channels as written.
    void tick(int32_t from, int32_t to)
    {
        float *const buffers[] = {LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve};
        for (int32_t i = from; i < to; ++i) {
            const auto [load, defor, stroke, time] = tensionSample(i);
            const float values[] = {load, defor, stroke, load * 12.5f, defor * 2, time};
            for (size_t k = 0; k < run.size(); ++k) {
                buffers[k][i] = values[k];
                run[k].push_back(values[k]);
            }
        }
        nSampleIndex.store(to, std::memory_order_release);
    }
    QByteArray runFile() const
    {
        return CurveFileBytes(
            {run[0].data(), run[1].data(), run[2].data(), run[3].data(), run[4].data(), run[5].data()},
            int32_t(run[0].size()));
    }

    static std::vector<std::vector<float>> previousCopy()
    {
        std::vector<std::vector<float>> copy;
        for (float *channel : PreviousCurveBuffers())
            copy.emplace_back(channel, channel + 1000);
        return copy;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TDataBoardFrame *board = nullptr;
    // In file order: force, deformation, displacement, stress, strain, time.
    std::array<std::vector<float>, 6> run;
};

// Under each preprocessing: 600 samples recorded, 自动分析, 100 more, 停止.
// The press leaves the previous test's copy as it was; the row stores the
// 700 samples as the tick wrote them (the press's smoothed curve, and the
// row's old samples past the run's, in none of them), and the copy then
// holds them too.
TEST_F(RedoneRow, APressOfAutoAnalysisDuringTheRunStoresTheTicksSamples)
{
    startWith(0);
    int row = 0;
    for (const PreprocessingCase &c : EachPreprocessing) {
        SCOPED_TRACE(c.name);
        const QString num = QStringLiteral("r%1").arg(++row);
        ASSERT_NO_FATAL_FAILURE(showFinishedRow(num));
        SwitchPreprocessing(*SysPara, c);
        for (std::vector<float> &channel : run)
            channel.clear();

        messages.shown.clear();
        messages.answers = {MsgAnswer::Yes};
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        settle();
        ASSERT_TRUE(bTestRunning.load());
        EXPECT_EQ(texts(), QStringList{RedoQuestion});
        EXPECT_EQ(nCurveCount.load(), 1000); // the redo keeps the row's count
        tick(0, 600);
        const auto copy = previousCopy();
        const int32_t copyCount = nPrevCurveCount.load();

        AnalyzeData->AutoCalculateSpeedBtnClick();
        settle();
        EXPECT_TRUE(previousCopy() == copy) << "the previous test's copy was written";
        EXPECT_EQ(nPrevCurveCount.load(), copyCount);

        tick(600, 700);
        TestCtrl->AutoStopImageClick();
        settle();
        ASSERT_FALSE(bTestRunning.load());
        EXPECT_FALSE(bDataUnsaved);
        const QByteArray stored = storedCurve(num);
        EXPECT_EQ(firstDifference(measuredText(stored), measuredText(runFile())), "");
        // The end's copy for 导入上次试验数据: the same samples.
        EXPECT_EQ(nPrevCurveCount.load(), 700);
        const QByteArray previous = CurveFileBytes(
            {PrevLoadCurve, PrevDeforCurve, PrevStrokeCurve, PrevStressCurve, PrevStrainCurve, PrevTimeCurve},
            700);
        EXPECT_EQ(firstDifference(measuredText(previous), measuredText(runFile())), "");
    }
}

} // namespace redone_row
