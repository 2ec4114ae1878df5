// A spring or torsion-spring test on its own machine, from the panel's start
// to the row its end stores: the evaluation judges only the rated points this
// test recorded, whatever an earlier test left in the spring-point arrays.
#include "../control/ControlFixture.h"
#include "../tick/RequestDrain.h"
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "common/CodeTables.h"
#include "common/ControlProgramFile.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"

#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace spring_test_end {

struct Machine
{
    int32_t machineType, board;
    const char *rated, *up, *measured; // the columns of mode 0
};

const Machine Machines[] = {
    {5, 101, "额定力值", "高度上限", "实际高度"},
    {6, 102, "额定扭距", "角度上限", "实际角度"},
};

struct Case
{
    const char *name;
    int32_t programPoints;       // the program listed
    std::vector<int32_t> before; // points recorded by earlier tests of the row
    bool program;                // this test runs the program
    int32_t recorded;            // points this test records
};

const Case Cases[] = {
    {"NoPointRecorded", 10, {}, false, 0},
    {"TenPointsThenATestWithoutAProgram", 10, {10}, false, 0},
    {"AProgramOfThreePoints", 3, {}, true, 3},
    {"TenPoints", 10, {}, true, 10},
};

void PrintTo(const Machine &m, std::ostream *os)
{
    *os << "machine " << m.machineType;
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class SpringTestEnd : public StartupFormsFixture,
                      public ::testing::WithParamInterface<std::tuple<Machine, Case>>
{
protected:
    void SetUp() override
    {
        StartupFormsFixture::SetUp();
        ResetSpringPoints();
    }
    void TearDown() override
    {
        takeRequests();
        StartupFormsFixture::TearDown();
        ResetSpringPoints();
    }

    // Mode 0 (the force or torque given): point k rated at k + 1 kN (kN·m),
    // its height or angle between 40 and 50; the end marker last.
    void writeProgram(const QString &name, int32_t points)
    {
        auto p = std::make_unique<TESTPARAMETER>();
        p->SpringTestMode = 0;
        for (int32_t k = 0; k < points; ++k) {
            for (int32_t s = 0; s < SpringRecordsPerStep; ++s)
                p->Step[p->Count++] = TestStep{ControlModeOpenLoop, 5, 0, false, 0, 0, false, 0, 1, 0, 0, {}};
            p->Step[3 * k].UpLimitvalue = 50;
            p->Step[3 * k].DownLimitvalue = 40;
            p->Step[3 * k + 1].JumpValue = k + 1;
        }
        p->Step[p->Count++] = TestStep{ControlModeStop, 0, 0, false, 0, 0, false, 0, 1, 0, 0, {}};
        ASSERT_TRUE(WriteControlProgram(*p, name));
    }

    // The program chosen in the list, as the operator picks it.
    void listProgram(const QString &name)
    {
        TestCtrl->NameComboBoxDropDown();
        TestCtrl->NameComboBox->setCurrentText(name);
        TestCtrl->NameComboBoxChange();
    }

    // One test: started from the program page (the program listed runs and
    // records `recorded` points, the height or angle of point k 48 − k) or
    // from the displacement page, then ended by the panel.
    void runTest(bool program, int32_t recorded)
    {
        const int page = program ? AutoCtrlPageIndex : StrokePageIndex;
        TestCtrl->ModePageControl->setCurrentIndex(page);
        activeModePage.store(page);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        RecordingDrive drive; // the tick's
        ApplyPendingControlCommand(*TestPara, drive);
        ControlReadings r{};
        for (int32_t k = 0; k < recorded; ++k) {
            r.fStrokeValue = 48.0f - float(k);
            for (int32_t s = 0; s < SpringRecordsPerStep; ++s)
                NextProgramStep(*TestPara, *SysPara, r, 0, drive);
        }
        takeRequests();
        RecordSamplesRisingTo40();
        TestCtrl->AutoStopImageClick();
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The one row of the board's table as stored.
    StoredRow stored()
    {
        const std::vector<StoredRow> rows = storedRows(TestTypeTable(std::get<0>(GetParam()).board));
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? StoredRow{} : rows.front();
    }
};

// A row's column as text.
QString text(const std::map<QString, QByteArray> &row, const QString &column)
{
    const auto it = row.find(column);
    return it == row.end() ? QStringLiteral("<no column>") : QString::fromUtf8(it->second);
}

TEST_P(SpringTestEnd, OnlyThePointsThisTestRecordedAreJudged)
{
    const auto &[m, c] = GetParam();
    startWith(m.machineType, QStringLiteral("数据板类型=%1\r\n").arg(m.board));
    frame->TestDataToolButtonClick();
    settle();
    ASSERT_EQ(SysPara->CurrentTestType, m.board);
    messages.defaultAnswer = MsgAnswer::Yes; // the redo of a finished row
    writeProgram(QStringLiteral("p"), c.programPoints);
    listProgram(QStringLiteral("p"));
    if (m.machineType == 5) {
        RecordSet &set = *MainDataModule->testADOQuery;
        set.Edit();
        set.FieldByName(QStringLiteral("初拉力")).SetAsString(QStringLiteral("7.5"));
        set.Post();
    }
    for (const int32_t points : c.before)
        runTest(true, points);
    runTest(c.program, c.recorded);

    const StoredRow row = stored();
    EXPECT_EQ(text(row, QStringLiteral("试验状态")), QStringLiteral("已完成"));
    for (int32_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(k + 1);
        const QString n = QString::number(k + 1);
        // The rated values and limits as the program listed them.
        const bool listed = k < c.programPoints;
        EXPECT_EQ(text(row, m.rated + n), listed ? QString::number(1000 * (k + 1)) + ".0" : "0.0");
        EXPECT_EQ(text(row, m.up + n), listed ? "50.0" : "0.0");
        const bool measured = k < c.recorded;
        EXPECT_EQ(text(row, m.measured + n), measured ? QString::number(48 - k) + ".0" : "");
        EXPECT_EQ(text(row, "判定结果" + n), measured ? (48 - k > 40 ? "合格" : "弱") : "");
        if (k < 9)
            EXPECT_EQ(text(row, "分段刚度" + n), k + 1 < c.recorded ? "1000.0" : "");
    }
    // F1 − |x1 − x2| × 1000 N/mm where both points are this test's; a test
    // without them leaves the row's own: the value typed, or an earlier test's.
    const bool segment = c.recorded >= 2 || (!c.before.empty() && c.before.back() >= 2);
    if (m.machineType == 5)
        EXPECT_EQ(text(row, QStringLiteral("初拉力")), segment ? "0.0" : "7.5");
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Machine, Case>> &info)
{
    const Machine &m = std::get<0>(info.param);
    return std::string(m.machineType == 5 ? "Spring" : "TorsionSpring") + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Machines, SpringTestEnd,
                         ::testing::Combine(::testing::ValuesIn(Machines), ::testing::ValuesIn(Cases)),
                         caseName);

} // namespace spring_test_end
