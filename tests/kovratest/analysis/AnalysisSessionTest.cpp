#include "kovratest/analysis/AnalysisSession.h"

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetConnection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>

// No analysis board anywhere: the session alone computes, writes and tells.
class SessionWithoutBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sys.CurMaxLoad = 600; // forces in kN
        sys.LoadFullScale = 600;
        sys.DeforFullScale = 10;
        sys.CurrentTestType = 1;
        ResetSampleTick();
        ASSERT_TRUE(CreateAnalysisResult());
        ClearResults(*AnalysisResult);
        StoreShared(AnalysisResult->fSo, 20);
        StoreShared(AnalysisResult->fLo, 50);
        CreateResultsDatabase(folder.path("KovraTest.db"));
        connection.Open(folder.path("KovraTest.db"));
        rows.SetConnection(&connection);
        Analysis()->SetRecords(&rows); // as the data module does when made
        set().SetTableName(QStringLiteral("Tension"));
        set().Open();
        set().Append();
    }

    void TearDown() override
    {
        if (set().Active())
            set().Cancel();
        Analysis()->SetRecords(nullptr);
        rows.Close();
        connection.Close();
        ReleaseAnalysisResult();
        ResetSampleTick();
        QCoreApplication::removePostedEvents(nullptr);
    }

    RecordSet &set() { return rows; }
    std::string column(const char *name)
    {
        return set().FieldByName(QString::fromUtf8(name)).AsString().toStdString();
    }

    TempInstallFolder folder;
    AnsweringMessageService messages;
    InstalledRecords records;
    SYSPARA &sys = records.sys;
    DbConnection connection;
    RecordSet rows;
};

TEST_F(SessionWithoutBoard, AGroupIsComputedIntoTheRecordAndTheRowAndSignalled)
{
    AnalysisSession &session = *Analysis();
    ASSERT_EQ(session.OpenRecords(), &rows);
    QSignalSpy cells(&session, &AnalysisSession::cellShown);
    QSignalSpy written(&session, &AnalysisSession::resultsWritten);
    QSignalSpy computed(&session, &AnalysisSession::groupComputed);

    // 12.5 kN on 20 mm²: 625 MPa.
    AnalysisResult->fFm = 12.5f;
    session.Compute(ResultGroup::MaxForce);
    EXPECT_FLOAT_EQ(AnalysisResult->fRm, 625.0f);
    EXPECT_EQ(column("最大力"), "12.50");
    EXPECT_EQ(column("抗拉强度"), "625"); // a number column
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).value<ResultWriter>(), ResultWriter::MaxForce);
    ASSERT_EQ(computed.count(), 1);
    EXPECT_EQ(computed.at(0).at(0).value<ResultGroup>(), ResultGroup::MaxForce);
    // The board's Pm row gets its force and stress from the signal.
    bool load = false, stress = false;
    for (const QList<QVariant> &cell : cells) {
        if (cell.at(0).value<BoardPoint>() != BoardPoint::Pm)
            continue;
        const auto which = cell.at(1).value<BoardCell>();
        load |= which == BoardCell::Load && cell.at(2).toString() == QStringLiteral("12.50");
        stress |= which == BoardCell::Stress && cell.at(2).toString() == QStringLiteral("625.00");
    }
    EXPECT_TRUE(load);
    EXPECT_TRUE(stress);

    // Without a record the group computes nothing and says nothing.
    ANALYSISRESULT *saved = AnalysisResult;
    AnalysisResult = nullptr;
    session.Compute(ResultGroup::LowerYield);
    AnalysisResult = saved;
    EXPECT_EQ(computed.count(), 1);
}

TEST_F(SessionWithoutBoard, TheAutomaticAnalysisFindsTheMaximumWithEveryPointIncluded)
{
    const float force[] = {0, 2, 5, 9, 12, 11, 10, 4};
    const float defor[] = {0, 0.1f, 0.2f, 0.4f, 0.8f, 1.2f, 1.5f, 1.6f};
    for (int i = 0; i < 8; ++i) {
        LoadCurve[i] = force[i];
        DeforCurve[i] = defor[i];
        TimeCurve[i] = 0.1f * float(i);
    }
    nCurveCount = 8;
    sys.CurrentTestType = 2; // compression: the maximum and its strength
    set().Cancel();
    set().Close();
    set().SetTableName(QStringLiteral("Compress"));
    set().Open();
    set().Append();
    QSignalSpy cleared(Analysis(), &AnalysisSession::curveCleared);
    QSignalSpy redrawn(Analysis(), &AnalysisSession::curveRedrawn);
    QSignalSpy marked(Analysis(), &AnalysisSession::pointsMarked);
    for (int i = 0; i < BoardPointCount; ++i)
        EXPECT_TRUE(Analysis()->PointIncluded(static_cast<BoardPoint>(i)));
    Analysis()->AutoAnalyze();
    EXPECT_EQ(AnalysisResult->nPm, 4);
    EXPECT_FLOAT_EQ(AnalysisResult->fFm, 12.0f);
    EXPECT_EQ(AnalysisResult->bPmShown, 1);
    EXPECT_EQ(column("最大压缩力"), "12.00");
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_EQ(redrawn.count(), 1);
    EXPECT_EQ(redrawn.at(0).at(0).toInt(), 8);
    EXPECT_GE(marked.count(), 1);
}

TEST_F(SessionWithoutBoard, AnExcludedPointIsNeitherShownNorStored)
{
    AnalysisSession &session = *Analysis();
    QSignalSpy changed(&session, &AnalysisSession::pointIncludedChanged);
    session.IncludePoint(BoardPoint::Pm, false);
    session.IncludePoint(BoardPoint::Pm, false); // no change, no signal
    EXPECT_EQ(changed.count(), 1);
    const float force[] = {0, 4, 8, 3};
    const float defor[] = {0, 0.5f, 1, 1.5f};
    for (int i = 0; i < 4; ++i) {
        LoadCurve[i] = force[i];
        DeforCurve[i] = defor[i];
    }
    nCurveCount = 4;
    sys.CurrentTestType = 2;
    set().Cancel();
    set().Close(); // the record alone
    session.AutoAnalyze();
    EXPECT_EQ(AnalysisResult->nPm, 2);
    EXPECT_EQ(AnalysisResult->bPmShown, 0);
    session.IncludeAllPoints();
    EXPECT_TRUE(session.PointIncluded(BoardPoint::Pm));
    EXPECT_EQ(changed.count(), 2);
}
