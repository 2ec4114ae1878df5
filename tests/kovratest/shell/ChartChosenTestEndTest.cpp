// A tension test on the whole program, on a row without an area or without a
// gauge length: the chart chosen changes nothing its end stores, and the
// proof points are found with either chart.
#include "../analysis/BarCurve.h"
#include "StartupFormsFixture.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <QTest>

#include <map>
#include <string>

namespace chart_chosen_test_end {

struct Sizes
{
    const char *name;
    const char *area, *gaugeLength; // 面积, 原始标距; the extensometer's 50 mm
};

const Sizes Rows[] = {{"NoArea", "", "50"}, {"NoGaugeLength", "113.1", ""}};

class ChartChosenTestEnd : public StartupFormsFixture, public ::testing::WithParamInterface<Sizes>
{
protected:
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A value typed into the board's edit of a column, then Enter.
    void type(const char *column, const char *value)
    {
        DbEdit *edit = boardEdit("TensionTestData", QString::fromUtf8(column));
        ASSERT_NE(edit, nullptr) << column;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(value));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // A test of a Ø12 bar from the displacement page on the shown row.
    void runTest()
    {
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        const int32_t n = RecordTwelveMillimetreBarCurve();
        // The live channels over the tick's stand-ins (100 mm², 1 mm).
        for (int32_t i = 0; i < n; ++i) {
            StressCurve[i] = LoadCurve[i] * 10;
            StrainCurve[i] = DeforCurve[i] * 100;
        }
        nSampleIndex.store(n, std::memory_order_release);
        TestCtrl->AutoStopImageClick();
        settle();
    }
};

TEST_P(ChartChosenTestEnd, StoresWhatTheForceDeformationChartStores)
{
    const Sizes &s = GetParam();
    startWith(0, QStringLiteral("应力应变=0\r\n"));
    ASSERT_EQ(SysPara->CurrentTestType, 1);
    TDataBoardFrame *board = DataBoardOf(1);
    ASSERT_NE(board, nullptr);
    messages.defaultAnswer = MsgAnswer::Yes; // the start's question about the sizes
    // One row with the force-deformation chart, the next with the stress-strain one.
    for (const bool stressStrain : {false, true}) {
        SysPara->StressStrainCurve = stressStrain;
        if (stressStrain) {
            board->QuickNewToolButtonClick();
            settle();
        }
        type("面积", s.area);
        type("原始标距", s.gaugeLength);
        type("引伸计标距", "50");
        runTest();
    }
    const std::vector<StoredRow> rows = storedRows(QStringLiteral("Tension"));
    ASSERT_EQ(rows.size(), 2u);
    const StoredRow &off = rows[0], &on = rows[1];
    for (const char *column : {"规定非比例延伸力", "规定非比例延伸力1", "规定总延伸力"})
        EXPECT_FALSE(off.at(QString::fromUtf8(column)).isEmpty()) << column;
    ANALYSISRESULT offRecord{}, onRecord{};
    LoadResultsFromRecord(offRecord, off.at(QStringLiteral("analysis")));
    LoadResultsFromRecord(onRecord, on.at(QStringLiteral("analysis")));
    EXPECT_GT(offRecord.nPp, 0);
    EXPECT_GT(offRecord.nPp1, 0);
    EXPECT_EQ(AnalysisResultBytes(onRecord), AnalysisResultBytes(offRecord));
    for (const auto &[column, value] : off) {
        if (column == QStringLiteral("Num"))
            continue;
        EXPECT_EQ(on.at(column).toStdString(), value.toStdString()) << column.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ChartChosenTestEnd, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Sizes> &info) {
                             return std::string(info.param.name);
                         });

} // namespace chart_chosen_test_end
