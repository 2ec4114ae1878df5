// The tension board follows its record set wherever the set is moved from
// outside the board (the browse grid, its batch copy): every part of the board
// and every output made afterwards name the one row the set stands on.
#include "TensionBoardFixture.h"

#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/reports/TempleReportForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "platform/RecordSetGrid.h"
#include "platform/report/ReportOutput.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>

namespace {

struct FollowedSpecimen
{
    const char *num;
    const char *label; // 编号
    int32_t points;
    float scale;
    float fFm;
};
const FollowedSpecimen FollowedSpecimens[] = {
    {"t1", "T1", 120, 1.0f, 100.0f},
    {"t2", "T2", 150, 2.0f, 200.0f},
    {"t3", "T3", 180, 3.0f, 300.0f},
};

class BoardFollowsRecordSet : public TensionBoardFixture
{
protected:
    void SetUp() override
    {
        TensionBoardFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(QDir().mkpath(install.path("Report")));
        savedOutput = reportOutput();
        output = std::make_unique<PdfReportOutput>(out.path());
        setReportOutput(output.get());
        for (const FollowedSpecimen &s : FollowedSpecimens)
            insertTested(s.num, s.points, s.scale, s.fFm,
                         {{"编号", s.label}, {"最大力", QString::number(s.fFm)}});
        browse = std::make_unique<TBrowseData>();
    }
    void TearDown() override
    {
        browse.reset();
        setReportOutput(savedOutput);
        TensionBoardFixture::TearDown();
    }

    static void settleAll()
    {
        for (int i = 0; i < 4; ++i)
            settle();
    }

    // Every part of the board names this specimen.
    void expectBoardOn(const FollowedSpecimen &s, int recNo)
    {
        SCOPED_TRACE(s.label);
        EXPECT_EQ(query().RecNo(), recNo);
        EXPECT_EQ(tension->RecNoPanel->text(), QStringLiteral("%1/3").arg(recNo));
        EXPECT_EQ(tension->Edit(2)->text(), QString::fromUtf8(s.label));
        EXPECT_TRUE(status[0].endsWith(QStringLiteral("编号:") + QString::fromUtf8(s.label)))
            << status[0].toStdString();
        EXPECT_EQ(result.fFm, s.fFm);
        EXPECT_TRUE(result.bPmShown);
        EXPECT_EQ(nCurveCount.load(), s.points);
        // Stored with four decimals.
        EXPECT_NEAR(LoadCurve[s.points - 1], s.scale * float(s.points - 1) / 3.0f, 0.0001);
        // What a report's curve picture is drawn from.
        const ChartSeries *drawn = BoardCurveSeries(0);
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->count(), s.points);
        EXPECT_NEAR(drawn->yValue(s.points - 1), s.scale * float(s.points - 1) / 3.0f, 0.0001);
        // A single report made now stages this row.
        TTempleReport report;
        ASSERT_TRUE(report.FormShow());
        EXPECT_EQ(module.RepADOQuery->FieldByName(QStringLiteral("编号")).AsString(),
                  QString::fromUtf8(s.label));
        EXPECT_EQ(module.RepADOQuery->FieldByName(QStringLiteral("最大力")).AsString(),
                  QString::number(s.fFm));
    }

    QTemporaryDir out;
    ReportOutput *savedOutput = nullptr;
    std::unique_ptr<PdfReportOutput> output;
    std::unique_ptr<TBrowseData> browse;
};

TEST_F(BoardFollowsRecordSet, AfterABatchPreviewTheBoardIsWholeOnTheLastRowCopied)
{
    shown();
    openRowsOn(*tension, "Tension", {"t1", "t2", "t3"});
    expectBoardOn(FollowedSpecimens[0], 1);

    browse->FormShow();
    browse->SelectAllBitBtnClick();
    browse->PrintViewBitBtnClick();
    settleAll();
    ASSERT_EQ(output->previews, 1);
    expectBoardOn(FollowedSpecimens[2], 3);

    // A value typed now is stored in the specimen the board shows.
    type(tension->Edit(1), QStringLiteral("B-33"));
    tension->SaveToolButtonClick();
    EXPECT_EQ(QString::fromLatin1(QByteArray::fromHex(row("t3").at("批号").toLatin1())),
              QStringLiteral("B-33"));
    EXPECT_EQ(QString::fromLatin1(QByteArray::fromHex(row("t1").at("批号").toLatin1())),
              QStringLiteral("B1"));
}

TEST_F(BoardFollowsRecordSet, AClickInTheBrowseGridBringsTheBoardToThatRow)
{
    shown();
    openRowsOn(*tension, "Tension", {"t1", "t2", "t3"});
    browse->FormShow();
    DbGrid &grid = *browse->BrowseDBGrid;
    grid.setCurrentIndex(grid.model()->index(1, 1));
    settleAll();
    expectBoardOn(FollowedSpecimens[1], 2);
    // Its own paging goes on from there.
    tension->FindNextSpeedBtnClick();
    settleAll();
    expectBoardOn(FollowedSpecimens[2], 3);
}

// While a test waits, the board asks before it follows: 是 stores the test
// into the row it belongs to, 否 gives it up; either way the board then shows
// the row the operator chose.
TEST_F(BoardFollowsRecordSet, AWaitingTestIsAskedAboutAndStoredIntoItsOwnRow)
{
    shown();
    openRowsOn(*tension, "Tension", {"t1", "t2", "t3"});
    recordCurve(40, 5.0f);
    nCurveCount = 40;
    WaitingTest::Begin();
    const QByteArray waiting = curveBytes(40);
    messages.shown.clear();
    messages.answers = {MsgAnswer::Yes};
    browse->FormShow();
    DbGrid &grid = *browse->BrowseDBGrid;
    grid.setCurrentIndex(grid.model()->index(2, 1));
    settleAll();
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral(" 数据还未保存，保存吗?")});
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(blob("t1", "curve"), waiting);
    EXPECT_NE(blob("t3", "curve"), waiting);
    expectBoardOn(FollowedSpecimens[2], 3);
}

} // namespace
