#pragma once
// The tension board with three finished specimens T1, T2 and T3 and the browse
// window, whose grid and walks move the board's record set from outside the
// board; the report output goes to a temporary folder.

#include "TensionBoardFixture.h"

#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/reports/TempleReportForm.h"
#include "platform/RecordSetGrid.h"
#include "platform/report/ReportOutput.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>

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

class BoardFollowsFixture : public TensionBoardFixture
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
    void expectBoardOn(const FollowedSpecimen &s, int recNo, int count = 3)
    {
        SCOPED_TRACE(s.label);
        EXPECT_EQ(query().RecNo(), recNo);
        EXPECT_EQ(tension->RecNoPanel->text(), QStringLiteral("%1/%2").arg(recNo).arg(count));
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
