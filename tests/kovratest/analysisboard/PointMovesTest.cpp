#include "AnalysisBoardFixture.h"
#include "ScopedValue.h"

#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/Chart.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

// A straight curve of 400 samples: force 0.5 kN and deformation 0.005 mm a sample.
class PointMoves : public AnalysisBoardFixture
{
protected:
    void SetUp() override
    {
        AnalysisBoardFixture::SetUp();
        std::vector<float> force, defor;
        for (int i = 0; i < 400; ++i) {
            force.push_back(0.5f * float(i));
            defor.push_back(0.005f * float(i));
        }
        loadCurve(force, defor);
    }

    // The operator's arrow click from the index the row shows.
    void click(BoardPoint point, const char *shown, bool up)
    {
        TAnalyzeData::PointRow &row = board->Row(point);
        row.StaticText->setText(QString::fromLatin1(shown));
        (up ? row.UpDown->UpButton : row.UpDown->DownButton)->click();
    }
    QString indexText(BoardPoint point) const { return board->Row(point).StaticText->text(); }
    // A new row of another table, unless the set is on that table already.
    static void onTable(RecordSet &set, const char *table)
    {
        if (set.TableName() == QString::fromUtf8(table))
            return;
        set.Cancel();
        set.Close();
        set.SetTableName(QString::fromUtf8(table));
        set.Open();
        set.Append();
    }
    // A drag of a point's label to x on its chart.
    void drag(QLabel *label, CurveChart chart, double x)
    {
        curve->PointLabelMouseDown(label, Qt::LeftButton);
        curve->PointLabelMouseMove(label, Qt::LeftButton, {curve->ChartOf(chart)->xToPixel(x), 20});
    }
    std::function<void(BoardPoint, const char *, bool)> clicker()
    {
        return [this](BoardPoint point, const char *shown, bool up) { click(point, shown, up); };
    }

    // Straight to sample 100, then a tenth of the slope.
    static void loadBentCurve()
    {
        std::vector<float> force, defor;
        for (int i = 0; i < 400; ++i) {
            force.push_back(i < 100 ? 0.5f * float(i) : 50.0f + 0.05f * float(i - 100));
            defor.push_back(0.005f * float(i));
        }
        loadCurve(force, defor);
    }

    // A tension row of 113.1 mm² and 50 mm: 150 kN per mm up to 30 kN at sample
    // 8, then 29.4 kN up to sample 100, hardening to 35 kN at sample 209, then
    // falling; 0.025 mm a sample.
    static void loadYieldingCurve()
    {
        std::vector<float> force, defor;
        for (int i = 0; i < 240; ++i) {
            defor.push_back(0.025f * float(i));
            force.push_back(i <= 8     ? 150 * defor.back()
                            : i <= 100 ? 29.4f
                            : i <= 209 ? 29.4f + 5.6f * float(i - 100) / 109
                                       : 35 - float(i - 209) / 3);
        }
        loadCurve(force, defor);
        ANALYSISRESULT &r = *AnalysisResult;
        r.fSo = 113.1f;
        r.fLo = 50;
        r.fLe = 50;
    }
};

} // namespace

TEST_F(PointMoves, EachMoveStaysOnTheCurveAndShowsItsResults)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    const ANALYSISRESULT &r = *AnalysisResult;
    struct Case
    {
        const char *shown;
        bool up;
        int32_t index;
    };
    // Down at 0 stays at 0; a point beyond the curve (and beyond 5000) comes back to its last sample.
    for (const Case c : {Case{"250", true, 251}, Case{"0", false, 0}, Case{"7000", true, 399},
                         Case{"7000", false, 399}, Case{"399", true, 399}}) {
        SCOPED_TRACE(c.shown);
        click(BoardPoint::Pm, c.shown, c.up);
        EXPECT_EQ(r.nPm, c.index);
        EXPECT_EQ(board->Row(BoardPoint::Pm).UpDown->Position(), c.index);
        EXPECT_EQ(indexText(BoardPoint::Pm), QString::number(c.index));
        EXPECT_FLOAT_EQ(r.fFm, LoadCurve[c.index]);
        EXPECT_FLOAT_EQ(r.fDm, DeforCurve[c.index]);
        EXPECT_FLOAT_EQ(r.fTm, TimeCurve[c.index]);
        EXPECT_TRUE(r.bPmShown);
        EXPECT_EQ(column("最大力"), board->Row(BoardPoint::Pm).LoadLabel->text());
    }
    EXPECT_EQ(column("最大力").toStdString(), "199.50");
    EXPECT_EQ(column("抗拉强度").toStdString(), "9980"); // 199.5 kN over 20 mm², rounded to tens
    EXPECT_FALSE(curve->LoadDeforPmLabel->isHidden());

    // With no curve at all a move changes nothing.
    nCurveCount = 0;
    click(BoardPoint::PeL, "12", true);
    EXPECT_EQ(r.nPeL, 0);
    EXPECT_FALSE(r.bPeLShown);
}

// Each change the operator makes to the analysis of a stopped curve makes the
// test wait for the save on the row shown; a running test begins no wait, and
// a curve of fewer than 2 points, which no save could store, takes no change
// at all. With no row shown (the set closed, or open and empty) the change is
// made in memory only: no test waits to be carried into a row made later, and
// 删除所有点 with the set closed does nothing.
TEST_F(PointMoves, AChangeMakesTheTestWaitOnlyOnAStoppedCurve)
{
    sys.CurrentTestType = 1;
    RecordSet &set = openTable("Tension");
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    struct Change
    {
        const char *name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"up-down", [&] { click(BoardPoint::Pm, "250", false); }},
        {"自动分析", [&] { board->AutoCalculateSpeedBtn->click(); }},
        {"删除所有点", [&] { board->DeletePointSpeedBtn->click(); }},
        {"删除",
         [&] {
             nClickedPoint = 1;
             curve->N2Click();
         }},
        {"Px as Pm", [&] { curve->PmSubMenuClick(); }},
        {"drag Pm", [&] { drag(curve->LoadTimePmLabel, LoadTimeCurve, 20.05); }},
        {"drag P1", [&] { drag(curve->LoadDeforP1Label, LoadDeforCurve, 0.5); }},
    };
    enum class State { Stopped, Running, OnePoint, EmptySet, Closed };
    const auto rowTexts = [&set] {
        QStringList texts;
        for (int c = 0; set.HasCurrentRow() && c < set.FieldCount(); ++c)
            texts << set.Fields(c).AsString();
        return texts;
    };
    for (const State state :
         {State::Stopped, State::Running, State::OnePoint, State::EmptySet, State::Closed}) {
        if (state == State::EmptySet)
            set.Cancel();
        if (state == State::Closed)
            set.Close();
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(change.name) + " in state " + std::to_string(int(state)));
            nCurveCount = state == State::OnePoint ? 1 : 400;
            nSampleIndex = 400;
            bTestRunning = state == State::Running;
            r.nPm = 10;
            r.fFm = LoadCurve[10];
            r.bPmShown = true;
            r.nPx = 300;
            r.fFx = LoadCurve[300];
            r.bPxShown = true;
            const QByteArray record = AnalysisResultBytes(r);
            const QStringList row = rowTexts();
            change.make();
            bTestRunning = false;
            EXPECT_EQ(bDataUnsaved, state == State::Stopped);
            const bool noRow = state == State::EmptySet || state == State::Closed;
            // No row was made for the change.
            if (noRow)
                EXPECT_FALSE(set.HasCurrentRow() || set.RecordCount() > 0);
            const bool nothing = state == State::OnePoint ||
                                 (state == State::Closed && std::string(change.name) == "删除所有点");
            if (nothing) {
                EXPECT_EQ(AnalysisResultBytes(r), record);
                EXPECT_EQ(rowTexts(), row);
            } else {
                EXPECT_NE(AnalysisResultBytes(r), record);
            }
            WaitingTest::End();
        }
    }
}

// A test that waits already keeps the row it has: one that waits without a
// row is not carried into the row shown when its analysis changes.
TEST_F(PointMoves, AChangeLeavesAWaitingTestOnItsOwnRow)
{
    sys.CurrentTestType = 1;
    RecordSet &set = openTable("Tension");
    set.Post();
    set.Close();
    WaitingTest::Begin();
    set.Open();
    ASSERT_NE(set.Bookmark(), 0);
    click(BoardPoint::Pm, "250", false);
    EXPECT_EQ(AnalysisResult->nPm, 249);
    EXPECT_TRUE(bDataUnsaved);
    EXPECT_EQ(WaitingTest::Row(), 0);
}

// A move computes only what the row's test type computes: on a tear row,
// whose analysis gives the maximum force and its strength alone, moving the
// yield, proof, total-extension and elastic points leaves their strengths,
// the slope and the extensions at maximum force as the analysis left them.
TEST_F(PointMoves, AMoveComputesNothingItsTypeDoesNot)
{
    sys.CurrentTestType = 10;
    openTable("Tear");
    ANALYSISRESULT &r = *AnalysisResult;
    r.nPm = 300;
    r.fFm = LoadCurve[300];
    r.fDm = DeforCurve[300];
    r.bPmShown = true;
    for (const BoardPoint point :
         {BoardPoint::PeL, BoardPoint::Pp, BoardPoint::Pt, BoardPoint::P1, BoardPoint::P2}) {
        SCOPED_TRACE(TAnalyzeData::PointName(point).toStdString());
        click(point, point == BoardPoint::P2 ? "199" : "99", true);
        for (const float value : {r.fReL, r.fRp, r.fRt, r.fElasticSlope, r.fAg, r.fAgt})
            EXPECT_EQ(value, 0.0f);
    }
}

namespace {

// Stress over 20 mm² and strain over 50 mm: 25 MPa and 0.01 % a sample.
void deriveOnTheFixturesRow()
{
    for (int32_t i = 0; i < nCurveCount.load(); ++i) {
        StressCurve[i] = LoadCurve[i] * 1000 / 20;
        StrainCurve[i] = DeforCurve[i] * 100 / 50;
    }
}

using AR = ANALYSISRESULT;

// The values a point has at its index, and its label on each chart.
struct PointValues
{
    BoardPoint point;
    int32_t AR::*index;
    float AR::*force, AR::*defor, AR::*time, AR::*stress, AR::*strain;
    QLabel *TDispCurve::*label; // on the force-time chart where it has one
    CurveChart chart;
    void (TDispCurve::*makePx)();
};

// clang-format off
const PointValues PointsOnTheBoard[] = {
    {BoardPoint::Pm, &AR::nPm, &AR::fFm, &AR::fDm, &AR::fTm, &AR::fRm, &AR::fEm,
     &TDispCurve::LoadTimePmLabel, LoadTimeCurve, &TDispCurve::PmSubMenuClick},
    {BoardPoint::PeH, &AR::nPeH, &AR::fFeH, &AR::fDeH, &AR::fTeH, &AR::fReH, &AR::fEeH,
     &TDispCurve::LoadTimePeHLabel, LoadTimeCurve, &TDispCurve::PeHSubMenuClick},
    {BoardPoint::PeL, &AR::nPeL, &AR::fFeL, &AR::fDeL, &AR::fTeL, &AR::fReL, &AR::fEeL,
     &TDispCurve::LoadTimePeLLabel, LoadTimeCurve, &TDispCurve::PeLSubMenuClick},
    {BoardPoint::Pp, &AR::nPp, &AR::fFp, &AR::fDp, nullptr, &AR::fRp, &AR::fEp,
     &TDispCurve::LoadDeforPpLabel, LoadDeforCurve, &TDispCurve::PpSubMenuClick},
    {BoardPoint::Pt, &AR::nPt, &AR::fFt, &AR::fDt, nullptr, &AR::fRt, &AR::fEt,
     &TDispCurve::LoadDeforPtLabel, LoadDeforCurve, &TDispCurve::PtSubMenuClick},
    {BoardPoint::Pe, &AR::nPe, &AR::fFe, &AR::fDe, &AR::fTe, &AR::fRe, &AR::fEe,
     &TDispCurve::LoadDeforPeLabel, LoadDeforCurve, &TDispCurve::PeSubMenuClick},
    {BoardPoint::P1, &AR::nP1, &AR::fF1, &AR::fD1, nullptr, &AR::fR1, &AR::fE1,
     &TDispCurve::LoadDeforP1Label, LoadDeforCurve, &TDispCurve::P1SubMenuClick},
    {BoardPoint::P2, &AR::nP2, &AR::fF2, &AR::fD2, nullptr, &AR::fR2, &AR::fE2,
     &TDispCurve::LoadDeforP2Label, LoadDeforCurve, &TDispCurve::P2SubMenuClick},
};
// clang-format on

enum class MoveWay { UpDown, Drag, MakePx };
const char *const MoveWayNames[] = {"up-down", "drag", "make Px"};

// Moves the point to sample 60 (6 s, 0.6 %) by the given way: from 59 with its
// up arrow, a drag of its label, or "make Px" with Px standing there. The
// curve board's windows must be narrow enough for a drag to land.
void moveTo60(TDispCurve &curve, const std::function<void(BoardPoint, const char *, bool)> &click,
              MoveWay way, const PointValues &p)
{
    ANALYSISRESULT &r = *AnalysisResult;
    switch (way) {
    case MoveWay::UpDown:
        click(p.point, "59", true);
        ASSERT_EQ(r.*p.index, 60);
        break;
    case MoveWay::Drag: {
        const double x = p.chart == LoadTimeCurve ? 6.05 : 0.605;
        curve.PointLabelMouseDown(curve.*p.label, Qt::LeftButton);
        curve.PointLabelMouseMove(curve.*p.label, Qt::LeftButton, {curve.ChartOf(p.chart)->xToPixel(x), 20});
        ASSERT_NEAR(r.*p.index, 60, 1);
        break;
    }
    case MoveWay::MakePx:
        r.nPx = 60;
        r.fFx = LoadCurve[60];
        r.fDx = DeforCurve[60];
        r.fTx = TimeCurve[60];
        r.bPxShown = true;
        (curve.*p.makePx)();
        ASSERT_EQ(r.*p.index, 60);
        break;
    }
}

} // namespace

// A point moved on a stored row, in the stress-strain plane, by each way the
// operator has: it takes every value at its new index, stress and strain
// included (Re its own; Rm to Rt as their calculators compute them from the
// new force, on this row the curve's stress), and the board row and the mark
// on the curve board show them.
TEST_F(PointMoves, AMovedPointTakesEveryValueAtItsIndex)
{
    sys.CurrentTestType = 1;
    sys.StressStrainCurve = true;
    sys.NumericRounding = false; // every strength then is the curve's stress at its index
    openTable("Tension");
    deriveOnTheFixturesRow();
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    // Windows narrow enough for a drag to land on its sample.
    curve->ZoomAxisToSpan(LoadTimeXAxis, 0, 42);
    curve->ZoomAxisToSpan(LoadDeforXAxis, 0, 4.2f);
    for (const MoveWay way : {MoveWay::UpDown, MoveWay::Drag, MoveWay::MakePx}) {
        for (const PointValues &p : PointsOnTheBoard) {
            SCOPED_TRACE(std::string(MoveWayNames[int(way)]) + " " +
                         TAnalyzeData::PointName(p.point).toStdString());
            // Every value from another place.
            r.*p.index = 7;
            for (float AR::*value : {p.force, p.defor, p.time, p.stress, p.strain})
                if (value)
                    r.*value = 7777;
            ASSERT_NO_FATAL_FAILURE(moveTo60(*curve, clicker(), way, p));
            const int32_t i = r.*p.index;
            EXPECT_FLOAT_EQ(r.*p.force, LoadCurve[i]);
            EXPECT_FLOAT_EQ(r.*p.defor, DeforCurve[i]);
            if (p.time) {
                EXPECT_FLOAT_EQ(r.*p.time, TimeCurve[i]);
            }
            EXPECT_FLOAT_EQ(r.*p.stress, StressCurve[i]);
            EXPECT_FLOAT_EQ(r.*p.strain, StrainCurve[i]);
            EXPECT_EQ(board->Row(p.point).StressLabel->text().toStdString(),
                      QString::number(double(StressCurve[i]), 'f', 2).toStdString());
            // Its mark on the stress-strain chart.
            bool marked = false;
            for (int k = 0; k < curve->Series6->count(); ++k)
                marked = marked || (curve->Series6->xValue(k) == double(StrainCurve[i]) &&
                                    curve->Series6->yValue(k) == double(StressCurve[i]));
            EXPECT_TRUE(marked);
        }
    }
}

// Pm moved, by each way, on a row whose test type computes no strength at
// maximum force (a bend of shape 管材, a tear without thickness): it takes
// the force and place of its new sample, and the strength stays empty as the
// analysis left it, never the curve's stress at the new index; neither type
// computes an extension at maximum force, and the move computes none.
TEST_F(PointMoves, AMovedPmLeavesTheStrengthItsTypeDoesNotCompute)
{
    RecordSet &set = openTable("Bend");
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    curve->ZoomAxisToSpan(LoadTimeXAxis, 0, 42);
    struct Row
    {
        int32_t type;
        const char *table;
        const char *strength;
    };
    for (const Row row : {Row{3, "Bend", "抗弯强度"}, Row{10, "Tear", "撕裂强度"}}) {
        sys.CurrentTestType = row.type;
        onTable(set, row.table);
        if (row.type == 3)
            setColumn("形状", QStringLiteral("管材"));
        r.fThickness = 0;
        // The curve's stress on some area: 25 MPa a sample, 1500 MPa at sample 60.
        deriveOnTheFixturesRow();
        for (const MoveWay way : {MoveWay::UpDown, MoveWay::Drag, MoveWay::MakePx}) {
            SCOPED_TRACE(std::string(row.table) + " " + MoveWayNames[int(way)]);
            r.nPm = 7;
            r.fFm = LoadCurve[7];
            r.fRm = 0;
            r.fAgt = r.fAg = 0;
            setColumn(row.strength, QString());
            ASSERT_NO_FATAL_FAILURE(moveTo60(*curve, clicker(), way, PointsOnTheBoard[0])); // Pm
            const int32_t i = r.nPm;
            EXPECT_FLOAT_EQ(r.fFm, LoadCurve[i]);
            EXPECT_FLOAT_EQ(r.fEm, StrainCurve[i]);
            EXPECT_EQ(r.fRm, 0.0f);
            EXPECT_EQ(r.fAgt, 0.0f);
            EXPECT_EQ(r.fAg, 0.0f);
            EXPECT_TRUE(column(row.strength).isEmpty()) << column(row.strength).toStdString();
            EXPECT_TRUE(board->Row(BoardPoint::Pm).StressLabel->text().isEmpty());
            WaitingTest::End();
        }
    }
}

// Pm stepped back from its maximum at sample 209 (Ag 10.00 there) to sample
// 100 by every way of moving it: Fm 29.40, Rm 260 and Agt 5.00 follow, and so
// does Ag, which is no longer larger than Agt at the same point.
TEST_F(PointMoves, AMovedPmTakesItsExtensionsWithIt)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    loadYieldingCurve();
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    curve->ZoomAxisToSpan(LoadTimeXAxis, 0, 24);
    curve->ZoomAxisToSpan(LoadDeforXAxis, 0, 6);
    struct Way
    {
        const char *name;
        std::function<void()> move;
    };
    const Way ways[] = {
        {"up-down", [&] { click(BoardPoint::Pm, "101", false); }},
        {"drag on force-time", [&] { drag(curve->LoadTimePmLabel, LoadTimeCurve, 10.02); }},
        {"drag on force-deformation", [&] { drag(curve->LoadDeforPmLabel, LoadDeforCurve, 2.505); }},
        {"Px as Pm",
         [&] {
             r.nPx = 100;
             r.bPxShown = true;
             curve->PmSubMenuClick();
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        Analysis()->AutoAnalyze();
        ASSERT_EQ(r.nPm, 209);
        ASSERT_NEAR(r.fElasticSlope, 150, 0.01);
        ASSERT_EQ(column("最大力非比例伸长率").toStdString(), "10.00");
        // A record whose slope is not its curve's: 150 kN per mm stored in
        // MPa per % (Ag 5.0 on it).
        r.fElasticSlope = 663.1f;
        WaitingTest::Begin();
        way.move();
        ASSERT_EQ(r.nPm, 100);
        EXPECT_EQ(column("最大力").toStdString(), "29.40");
        EXPECT_EQ(column("抗拉强度").toStdString(), "260");
        EXPECT_EQ(column("最大力总伸长率").toStdString(), "5.00");
        // (2.5 mm − 29.4 / 150) over 50 mm: 4.6 %, in steps of 0.5.
        EXPECT_FLOAT_EQ(r.fAg, 4.5f);
        EXPECT_EQ(column("最大力非比例伸长率").toStdString(), "4.50");
        EXPECT_NEAR(r.fElasticSlope, 150, 0.01);
        WaitingTest::End();
    }
}

// PeH moved from sample 30 to 60 by every way: rubber tension, whose
// analysis takes the yield point extension at PeH, takes it at the new point
// (6 mm over Lo 25 mm: 24.00 in place of 12.00); on tension the extension is
// Pe's, and a PeH move leaves it.
TEST_F(PointMoves, AMovedUpperYieldTakesTheExtensionOnlyWhereItsTypeTakesIt)
{
    RecordSet &set = openTable("RubberTension");
    ANALYSISRESULT &r = *AnalysisResult;
    std::vector<float> force, defor;
    for (int i = 0; i < 400; ++i) {
        force.push_back(0.5f * float(i));
        defor.push_back(0.1f * float(i));
    }
    loadCurve(force, defor);
    curve->NoSelectSpeedBtn->click();
    curve->ZoomAxisToSpan(LoadTimeXAxis, 0, 42);
    struct Row
    {
        int32_t type;
        const char *table;
        const char *column;
        float before;
        bool follows;
    };
    for (const Row row : {Row{11, "RubberTension", "屈服点伸长率", 12, true},
                          Row{1, "Tension", "屈服点延伸率", 0.38f, false}}) {
        sys.CurrentTestType = row.type;
        onTable(set, row.table);
        r.fLo = 25;
        for (const MoveWay way : {MoveWay::UpDown, MoveWay::Drag, MoveWay::MakePx}) {
            SCOPED_TRACE(std::string(row.table) + " " + MoveWayNames[int(way)]);
            r.nPeH = 30;
            r.fFeH = LoadCurve[30];
            r.fDeH = DeforCurve[30];
            r.bPeHShown = true;
            r.fAe = row.before;
            const QString before = QString::number(double(row.before), 'f', 2);
            setColumn(row.column, before);
            ASSERT_NO_FATAL_FAILURE(moveTo60(*curve, clicker(), way, PointsOnTheBoard[1])); // PeH
            const int32_t i = r.nPeH;
            EXPECT_FLOAT_EQ(r.fDeH, DeforCurve[i]);
            if (row.follows) {
                EXPECT_NEAR(r.fAe, 100 * double(DeforCurve[i]) / 25, 0.0001);
                EXPECT_EQ(column(row.column), QString::number(double(r.fAe), 'f', 2));
                if (way != MoveWay::Drag) {
                    EXPECT_EQ(column(row.column).toStdString(), "24.00");
                }
            } else {
                EXPECT_EQ(r.fAe, row.before);
                EXPECT_EQ(column(row.column), before);
            }
            WaitingTest::End();
        }
    }
}

// A Pe placed by every way during a wait without a row, on a record whose
// slope is not its curve's: its extension reads the slope of the row's curve,
// (3.75 mm − 31.97 kN / 150 kN/mm) over 50 mm, not the stored one (7.40 on
// it). Then the test carried into a row of Le 100 mm: Pe stays at sample 150
// and takes its extension there on the row's length.
TEST_F(PointMoves, ACarriedTestTakesThePlacedPesExtensionAtItsPlace)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    loadYieldingCurve();
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    curve->ZoomAxisToSpan(LoadDeforXAxis, 0, 6);
    for (const MoveWay way : {MoveWay::UpDown, MoveWay::Drag, MoveWay::MakePx}) {
        SCOPED_TRACE(MoveWayNames[int(way)]);
        r.fLe = 50;
        Analysis()->AutoAnalyze();
        ASSERT_NEAR(r.fElasticSlope, 150, 0.01);
        // 150 kN per mm stored in MPa per %.
        r.fElasticSlope = 663.1f;
        WaitingTest::Begin();
        switch (way) {
        case MoveWay::UpDown:
            click(BoardPoint::Pe, "149", true);
            break;
        case MoveWay::Drag:
            drag(curve->LoadDeforPeLabel, LoadDeforCurve, 3.755);
            break;
        case MoveWay::MakePx:
            r.nPx = 150;
            r.bPxShown = true;
            curve->PeSubMenuClick();
            break;
        }
        // A drag lands within a sample of it.
        const int32_t i = r.nPe;
        ASSERT_NEAR(i, 150, 1);
        const double plastic = double(DeforCurve[i]) - double(LoadCurve[i]) / 150;
        EXPECT_NEAR(r.fElasticSlope, 150, 0.01);
        EXPECT_NEAR(r.fAe, plastic * 2, 0.001);
        EXPECT_EQ(column("屈服点延伸率"), QString::number(double(r.fAe), 'f', 2));
        if (way != MoveWay::Drag) {
            EXPECT_EQ(column("屈服点延伸率").toStdString(), "7.07");
        }

        r.fLe = 100;
        Analysis()->AnalyseCarried();
        EXPECT_EQ(r.nPe, i);
        EXPECT_TRUE(r.bPeShown);
        EXPECT_NEAR(r.fAe, plastic, 0.001);
        EXPECT_EQ(column("屈服点延伸率"), QString::number(double(r.fAe), 'f', 2));
        if (way != MoveWay::Drag) {
            EXPECT_EQ(column("屈服点延伸率").toStdString(), "3.54");
        }
        WaitingTest::End();
        r.bPeShown = false;
    }
}

// Pe moved where the analysis finds none, then 自动分析: the moved Pe goes
// whole, its flag, extension and stress, and 屈服点延伸率 is emptied.
TEST_F(PointMoves, AutoAnalysisForgetsAMovedPeItDoesNotFindAgain)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    loadBentCurve();
    deriveOnTheFixturesRow();
    ANALYSISRESULT &r = *AnalysisResult;
    Analysis()->AutoAnalyze();
    ASSERT_EQ(r.nPe, 0);
    ASSERT_NEAR(r.fElasticSlope, 100, 0.01);
    click(BoardPoint::Pe, "199", true);
    ASSERT_EQ(r.nPe, 200);
    // (1 mm − 55 kN / 100 kN/mm) over 50 mm.
    ASSERT_NEAR(r.fAe, 0.9, 0.001);
    ASSERT_EQ(column("屈服点延伸率").toStdString(), "0.90");
    ASSERT_NE(r.fRe, 0.0f);

    board->AutoCalculateSpeedBtn->click();
    EXPECT_EQ(r.nPe, 0);
    EXPECT_FALSE(r.bPeShown);
    for (const float value : {r.fAe, r.fRe, r.fFe, r.fDe, r.fEe})
        EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(column("屈服点延伸率").isEmpty()) << column("屈服点延伸率").toStdString();
    EXPECT_TRUE(board->Row(BoardPoint::Pe).StressLabel->text().isEmpty());
}

// A moved elastic point gives a new slope, and what the slope gives follows:
// the modulus, Pp and Pp1 on the new line, Ag at Pm, and the yield point
// extension at a Pe the operator placed.
TEST_F(PointMoves, AMovedElasticPointMovesWhatTheSlopeGives)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    loadYieldingCurve();
    ANALYSISRESULT &r = *AnalysisResult;
    Analysis()->AutoAnalyze();
    ASSERT_EQ(r.nPm, 209);
    ASSERT_TRUE(r.bPpShown);
    click(BoardPoint::Pe, "149", true);
    ASSERT_EQ(r.nPe, 150);
    // (3.75 − 31.97 / 150) × 2
    ASSERT_NEAR(r.fAe, 7.07, 0.01);
    const int32_t pp = r.nPp, pp1 = r.nPp1;

    // P1 onto the plateau: (29.4 − 22.5) kN over (0.5 − 0.15) mm.
    click(BoardPoint::P1, "19", true);
    ASSERT_EQ(r.nP1, 20);
    const double slope = 6.9 / 0.35;
    EXPECT_NEAR(r.fElasticSlope, slope, 0.001);
    EXPECT_EQ(column("弹性模量"), QString::number(50 * slope / 113.1, 'f', 1));
    // (5.225 − 35 / 19.71) × 2 = 6.9, in steps of 0.5.
    EXPECT_FLOAT_EQ(r.fAg, 7.0f);
    EXPECT_EQ(column("最大力非比例伸长率").toStdString(), "7.00");
    EXPECT_NEAR(r.fAe, (3.75 - double(LoadCurve[150]) / slope) * 2, 0.001);
    EXPECT_EQ(column("屈服点延伸率"), QString::number(double(r.fAe), 'f', 2));
    EXPECT_NE(r.nPp, pp);
    EXPECT_NE(r.nPp1, pp1);
    EXPECT_EQ(column("规定非比例延伸力"), QString::number(double(LoadCurve[r.nPp]), 'f', 2));
    EXPECT_EQ(column("规定非比例延伸力1"), QString::number(double(LoadCurve[r.nPp1]), 'f', 2));
}

// The elastic points carry their stress and strain into what is computed
// from them in the stress-strain plane: the two-point modulus, Pp found again
// on the elastic line, and Pp's offset line after its own move.
TEST_F(PointMoves, TheModulusAndProofPointFollowTheMovedPointsStressAndStrain)
{
    sys.CurrentTestType = 1;
    sys.StressStrainCurve = true;
    sys.NumericRounding = false;
    para.ModulusMethod = 1; // two points
    openTable("Tension");
    loadBentCurve();
    deriveOnTheFixturesRow();
    ANALYSISRESULT &r = *AnalysisResult;
    r.bPpShown = true;
    click(BoardPoint::P1, "19", true);
    click(BoardPoint::P2, "59", true);
    // 1000 MPa over 0.4 %.
    EXPECT_FLOAT_EQ(r.fR2, 1500);
    EXPECT_FLOAT_EQ(r.fE2, 0.6f);
    // 100 kN per mm: 2500 MPa per % on this row.
    EXPECT_NEAR(r.fElasticSlope, 100, 0.001);
    EXPECT_FALSE(column("弹性模量").isEmpty());
    // The line through P1 0.2 % to the right meets the curve at sample 123.
    EXPECT_EQ(r.nPp, 123);
    EXPECT_FLOAT_EQ(r.fEp, StrainCurve[123]);

    // Its own move draws the offset line from its new place.
    curve->Series8->clear();
    click(BoardPoint::Pp, "123", true);
    EXPECT_FLOAT_EQ(r.fEp, StrainCurve[124]);
    ASSERT_EQ(curve->Series8->count(), 2);
    std::vector<std::pair<double, double>> line;
    for (int k = 0; k < 2; ++k)
        line.emplace_back(curve->Series8->xValue(k), curve->Series8->yValue(k));
    std::sort(line.begin(), line.end());
    EXPECT_DOUBLE_EQ(line[1].first, double(StrainCurve[124]));
    EXPECT_NEAR(line[1].second, double(StressCurve[124]), 0.001);
    EXPECT_NEAR(line[0].first, double(StrainCurve[124]) - double(StressCurve[124]) / 2500, 1e-6);
}

// A curve with a toe (25 kN per mm to 0.2 mm), a straight part (100 kN per
// mm to 1 mm) and a plateau (2 kN per mm), 0.01 mm a sample: P1 on the
// straight part, P2 stepped near the curve's end. The offset lines through
// P1, shallower than the toe, lie above it but meet the curve nowhere past
// P1: neither Rp0.2 nor Rp0.1 is found, on either chart; both columns are
// empty and Pp's mark stands outside the chart.
TEST_F(PointMoves, AProofPointIsFoundOnlyPastP1)
{
    sys.CurrentTestType = 1;
    sys.NumericRounding = false;
    para.ModulusMethod = 1; // two points
    openTable("Tension");
    std::vector<float> force, defor;
    for (int i = 0; i < 300; ++i) {
        const float d = 0.01f * float(i);
        defor.push_back(d);
        force.push_back(d <= 0.2f ? 25 * d : d <= 1 ? 100 * d - 15 : 83 + 2 * d);
    }
    ANALYSISRESULT &r = *AnalysisResult;
    for (const bool stressStrain : {false, true}) {
        SCOPED_TRACE(stressStrain ? "stress-strain" : "force-deformation");
        sys.StressStrainCurve = stressStrain;
        loadCurve(force, defor);
        deriveOnTheFixturesRow();
        r.bPpShown = true;
        r.bP1Shown = r.bP2Shown = true;
        click(BoardPoint::P1, "39", true);
        click(BoardPoint::P2, "59", true);
        // On the straight part: Rp0.2 on the plateau.
        ASSERT_EQ(r.nP1, 40);
        EXPECT_GT(r.nPp, 100);
        EXPECT_FALSE(column("规定非比例延伸强度").isEmpty());
        click(BoardPoint::P2, "296", true);
        ASSERT_EQ(r.nP2, 297);
        for (int32_t AR::*index : {&AR::nPp, &AR::nPp1})
            EXPECT_EQ(r.*index, 0);
        for (float AR::*value :
             {&AR::fFp, &AR::fDp, &AR::fEp, &AR::fRp, &AR::fFp1, &AR::fDp1, &AR::fEp1, &AR::fRp1})
            EXPECT_EQ(r.*value, 0.0f);
        for (const char *name :
             {"规定非比例延伸力", "规定非比例延伸强度", "规定非比例延伸力1", "规定非比例延伸强度1"})
            EXPECT_TRUE(column(name).isEmpty()) << name;
        EXPECT_EQ(curve->LoadDeforPpLabel->x(), -10);

        // P1 as the analysis of a smoothed curve stored it, off the measured
        // sample the row shows again: still nothing at or before P1.
        r.fF1 += 0.2f;
        r.fD1 += 0.002f;
        r.fR1 += 10;
        r.fE1 += 0.004f;
        click(BoardPoint::P2, "295", true);
        ASSERT_EQ(r.nP2, 296);
        EXPECT_GT(r.fElasticSlope, 0);
        for (int32_t AR::*index : {&AR::nPp, &AR::nPp1})
            EXPECT_TRUE(r.*index == 0 || r.*index > 40) << r.*index;
        WaitingTest::End();
    }
}

// P2 placed in a wait, by each way, then the test carried into a row of
// 50 mm² and 40 mm: P2 keeps its index and takes the stress and strain of the
// row's curve there, and the modulus in the stress-strain plane and Pp follow.
TEST_F(PointMoves, ACarriedTestReadsItsPlacedPointsOffTheRowsCurve)
{
    sys.CurrentTestType = 1;
    sys.StressStrainCurve = true;
    sys.NumericRounding = false;
    para.ModulusMethod = 1;
    openTable("Tension");
    loadBentCurve();
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    curve->ZoomAxisToSpan(LoadDeforXAxis, 0, 4.2f);
    for (const MoveWay way : {MoveWay::UpDown, MoveWay::Drag, MoveWay::MakePx}) {
        SCOPED_TRACE(MoveWayNames[int(way)]);
        r.fSo = 20;
        r.fLo = 50;
        deriveOnTheFixturesRow();
        Analysis()->AutoAnalyze();
        WaitingTest::Begin();
        switch (way) {
        case MoveWay::UpDown:
            click(BoardPoint::P2, "59", true);
            break;
        case MoveWay::Drag:
            curve->PointLabelMouseDown(curve->LoadDeforP2Label, Qt::LeftButton);
            curve->PointLabelMouseMove(curve->LoadDeforP2Label, Qt::LeftButton,
                                       {curve->ChartOf(LoadDeforCurve)->xToPixel(0.605), 20});
            break;
        case MoveWay::MakePx:
            r.nPx = 60;
            r.bPxShown = true;
            curve->P2SubMenuClick();
            break;
        }
        ASSERT_NEAR(r.nP2, 60, 1);
        const int32_t placed = r.nP2;
        ASSERT_FLOAT_EQ(r.fR2, StressCurve[placed]);

        // The carry's row: 20 MPa a kN and 2.5 % a mm.
        r.fSo = 50;
        r.fLo = 40;
        for (int32_t i = 0; i < 400; ++i) {
            StressCurve[i] = LoadCurve[i] * 1000 / 50;
            StrainCurve[i] = DeforCurve[i] * 100 / 40;
        }
        Analysis()->AnalyseCarried();
        EXPECT_EQ(r.nP2, placed);
        EXPECT_FLOAT_EQ(r.fF2, LoadCurve[placed]);
        EXPECT_FLOAT_EQ(r.fR2, StressCurve[placed]);
        EXPECT_FLOAT_EQ(r.fE2, StrainCurve[placed]);
        EXPECT_EQ(board->Row(BoardPoint::P2).StressLabel->text().toStdString(),
                  QString::number(double(StressCurve[placed]), 'f', 2).toStdString());
        // P1 found again at 10 % of Pm; the straight part is 800 MPa a %.
        EXPECT_FLOAT_EQ(r.fR1, StressCurve[r.nP1]);
        // 100 kN per mm whatever the chart: E over Le 50 and 50 mm².
        EXPECT_NEAR(r.fElasticSlope, 100, 0.001);
        EXPECT_EQ(column("弹性模量").toStdString(), "100.0");
        // Pp on the offset line through P1, 0.2 % of Le (0.25 % of Lo) to the
        // right, rising 800 MPa a % on this row.
        ASSERT_TRUE(r.bPpShown);
        int32_t meets = -1;
        for (int32_t i = 1; i < 400 && meets < 0; ++i)
            if ((StrainCurve[i] - r.fE1 - 0.25) * 800 + r.fR1 >= StressCurve[i])
                meets = i;
        EXPECT_EQ(r.nPp, meets);
        EXPECT_FLOAT_EQ(r.fEp, StrainCurve[meets]);
        WaitingTest::End();
    }
}

TEST_F(PointMoves, UpperYieldAndYieldEndMoveOnlyWhereTheyBelong)
{
    ANALYSISRESULT &r = *AnalysisResult;
    r.nPeH = 5;
    r.fFeH = 1.5f;
    r.nPe = 6;
    r.fFe = 2.5f;
    sys.CurrentTestType = 2;
    click(BoardPoint::PeH, "10", true);
    EXPECT_EQ(indexText(BoardPoint::PeH).toStdString(), "11");
    click(BoardPoint::PeH, "0", false);
    EXPECT_EQ(indexText(BoardPoint::PeH).toStdString(), "0");
    click(BoardPoint::Pe, "10", true);
    EXPECT_EQ(r.nPeH, 5);
    EXPECT_FLOAT_EQ(r.fFeH, 1.5f);
    EXPECT_FALSE(r.bPeHShown);
    EXPECT_EQ(r.nPe, 6);
    EXPECT_FALSE(r.bPeShown);

    // Rubber tension moves PeH, but not Pe; tension both.
    sys.CurrentTestType = 11;
    click(BoardPoint::PeH, "10", true);
    click(BoardPoint::Pe, "10", true);
    EXPECT_EQ(r.nPeH, 11);
    EXPECT_FLOAT_EQ(r.fFeH, LoadCurve[11]);
    EXPECT_EQ(r.nPe, 6);
    sys.CurrentTestType = 1;
    click(BoardPoint::Pe, "20", false);
    EXPECT_EQ(r.nPe, 19);
    EXPECT_FLOAT_EQ(r.fDe, DeforCurve[19]);
    EXPECT_TRUE(r.bPeShown);
}

TEST_F(PointMoves, TheOffsetLineOnlyAboveItsThreshold)
{
    sys.CurrentTestType = 1;
    ANALYSISRESULT &r = *AnalysisResult;
    r.fD1 = 0.1f;
    r.fF1 = 20.0f;
    // The points of the line, foot first (the series keeps them in X order).
    auto series8 = [this] {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < curve->Series8->count(); ++i)
            points.emplace_back(curve->Series8->xValue(i), curve->Series8->yValue(i));
        std::sort(points.begin(), points.end());
        return points;
    };
    curve->Series8->clear();
    curve->Series8->addXY(7, 7);
    curve->ELineLabel->setText(QStringLiteral("before"));

    // Force-deformation: a slope of exactly 0.1 draws nothing; so does 0.
    for (float slope : {0.0f, 0.1f}) {
        r.fElasticSlope = slope;
        click(BoardPoint::Pp, "59", true);
        EXPECT_FLOAT_EQ(r.fFp, 30.0f);
        EXPECT_TRUE(r.bPpShown);
        EXPECT_EQ(series8(), (std::vector<std::pair<double, double>>{{7, 7}}));
        EXPECT_EQ(curve->ELineLabel->text().toStdString(), "before");
    }

    // Above it: from Pp parallel to the elastic line down to the axis, with its
    // extension beyond the foot of the line through P1 as a share of Le.
    r.fElasticSlope = 200;
    curve->fLoadDeforXSpan = 2;
    click(BoardPoint::Pp, "59", true);
    const double foot = double(DeforCurve[60]) - 30.0 / 200;
    ASSERT_EQ(series8().size(), 2u);
    EXPECT_DOUBLE_EQ(series8()[0].first, foot);
    EXPECT_DOUBLE_EQ(series8()[0].second, 0.0);
    EXPECT_DOUBLE_EQ(series8()[1].first, double(DeforCurve[60]));
    EXPECT_DOUBLE_EQ(series8()[1].second, 30.0);
    EXPECT_EQ(curve->Series8->pointColour(0), QColor(0, 255, 255));
    EXPECT_EQ(curve->Series8->pointColour(1), QColor(0, 255, 255));
    EXPECT_FLOAT_EQ(curve->fELineOffset, float(foot * curve->LoadDeforChart->width() / 2));
    EXPECT_FALSE(curve->ELineLabel->isHidden());
    EXPECT_EQ(curve->ELinePanel->x(),
              int(std::lround(curve->LoadDeforCurvePanel->x() + curve->fELineOffset)));
    // ((0.3 - 0.15) - (0.1 - 0.1)) / 50 x 100
    EXPECT_EQ(curve->ELineLabel->text().toStdString(), "0.3%Le");

    // No gauge length: the line but no share of it.
    r.fLe = 0;
    click(BoardPoint::Pp, "59", true);
    EXPECT_EQ(series8().size(), 2u);
    EXPECT_TRUE(curve->ELineLabel->text().isEmpty());

    // Stress-strain: the threshold is 0.00001 on the chart's slope, 25 MPa
    // per % for a kN per mm over 20 mm² and 50 mm.
    sys.StressStrainCurve = true;
    curve->Series8->clear();
    r.fElasticSlope = 0.0000003f;
    click(BoardPoint::Pp, "59", true);
    EXPECT_EQ(curve->Series8->count(), 0);
    r.fElasticSlope = 0.0000008f;
    click(BoardPoint::Pp, "59", true);
    EXPECT_EQ(curve->Series8->count(), 2);
    // A row without an area is drawn as force over deformation: the line
    // stands on Pp's deformation and force.
    curve->Series8->clear();
    r.fElasticSlope = 200;
    r.fSo = 0;
    click(BoardPoint::Pp, "59", true);
    ASSERT_EQ(curve->Series8->count(), 2);
    EXPECT_DOUBLE_EQ(series8()[1].first, double(r.fDp));
    EXPECT_DOUBLE_EQ(series8()[1].second, double(r.fFp));
}

TEST_F(PointMoves, AnElasticPointMovesProofOnlyWhileItIsShown)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    loadBentCurve(); // the proof point lies on the bend
    ANALYSISRESULT &r = *AnalysisResult;
    r.nP1 = 20;
    r.fF1 = LoadCurve[20];
    r.fD1 = DeforCurve[20];
    r.nPp = 3;
    r.fFp = 1.5f;
    click(BoardPoint::P2, "99", true);
    EXPECT_EQ(r.nP2, 100);
    EXPECT_NEAR(r.fElasticSlope, 100.0f, 0.01f); // 40 kN over 0.4 mm
    EXPECT_TRUE(r.bP2Shown);
    EXPECT_FALSE(column("弹性模量").isEmpty());
    EXPECT_EQ(r.nPp, 3);
    EXPECT_FLOAT_EQ(r.fFp, 1.5f);

    r.bPpShown = true;
    click(BoardPoint::P1, "20", false);
    EXPECT_EQ(r.nP1, 19);
    EXPECT_GT(r.nPp, 100);
    EXPECT_LT(r.nPp, 130);
    EXPECT_FLOAT_EQ(r.fFp, LoadCurve[r.nPp]);
    EXPECT_FALSE(column("规定非比例延伸力").isEmpty());
}

// Deleting P1 or P2 from the curve board takes Rp0.1 with Rp0.2: the point
// and both its columns; deleting Pp alone leaves Rp0.1.
TEST_F(PointMoves, AnElasticPointDeletedTakesBothProofPoints)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    ANALYSISRESULT &r = *AnalysisResult;
    const ScopedValue clicked(nClickedPoint);
    for (const int32_t code : {4, 7, 8}) {
        SCOPED_TRACE(code);
        r.nPp = 12, r.fFp = 7, r.fRp = 350, r.bPpShown = true;
        r.nPp1 = 11, r.fFp1 = 6.5f, r.fDp1 = 0.05f, r.fEp1 = 0.1f, r.fRp1 = 325;
        r.nP1 = 13, r.fF1 = 8, r.bP1Shown = true;
        r.nP2 = 14, r.fF2 = 9, r.fElasticSlope = 3, r.bP2Shown = true;
        setColumn("规定非比例延伸力1", QStringLiteral("6.50"));
        setColumn("规定非比例延伸强度1", QStringLiteral("325"));
        nClickedPoint = code;
        curve->N2Click();
        EXPECT_FALSE(r.bPpShown);
        EXPECT_EQ(r.fFp, 0.0f);
        const bool elastic = code != 4;
        EXPECT_EQ(r.nPp1, elastic ? 0 : 11);
        for (float value : {r.fFp1, r.fDp1, r.fEp1, r.fRp1})
            EXPECT_EQ(value == 0.0f, elastic);
        EXPECT_EQ(column("规定非比例延伸力1").toStdString(), elastic ? "" : "6.50");
        EXPECT_EQ(column("规定非比例延伸强度1").toStdString(), elastic ? "" : "325");
        WaitingTest::End();
    }
}

// The offset line shown after a Pp move follows Pp when a P2 step finds it
// again on the new elastic line, and goes when the step finds none.
TEST_F(PointMoves, TheOffsetLineShownFollowsPpFoundAgain)
{
    sys.CurrentTestType = 1;
    para.ModulusMethod = 1; // two points
    openTable("Tension");
    loadBentCurve();
    ANALYSISRESULT &r = *AnalysisResult;
    r.bPpShown = true;
    curve->fLoadDeforXSpan = 2;
    click(BoardPoint::P1, "19", true);
    click(BoardPoint::P2, "59", true);
    ASSERT_GT(r.nPp, 100);
    click(BoardPoint::Pp, QString::number(r.nPp - 1).toLatin1().constData(), true);
    ASSERT_EQ(curve->Series8->count(), 2);
    const auto top = [this] {
        const int k = curve->Series8->yValue(0) > curve->Series8->yValue(1) ? 0 : 1;
        return std::pair<double, double>(curve->Series8->xValue(k), curve->Series8->yValue(k));
    };
    const std::pair<double, double> before = top();
    EXPECT_DOUBLE_EQ(before.first, double(r.fDp));

    // P2 past the bend: a shallower line, Pp further on.
    click(BoardPoint::P2, "149", true);
    ASSERT_GT(r.fFp, 0.0f);
    ASSERT_NE(double(r.fDp), before.first);
    ASSERT_EQ(curve->Series8->count(), 2);
    EXPECT_DOUBLE_EQ(top().first, double(r.fDp));
    EXPECT_DOUBLE_EQ(top().second, double(r.fFp));
    EXPECT_FALSE(curve->ELineLabel->isHidden());

    // P2 at the curve's end: the line through P1 meets the curve nowhere.
    click(BoardPoint::P2, "398", true);
    EXPECT_EQ(r.fFp, 0.0f);
    EXPECT_EQ(curve->Series8->count(), 0);
    EXPECT_TRUE(curve->ELineLabel->isHidden());
}

// The offset line goes with its foot marker and value wherever it is cleared
// without being drawn again: 自动分析, 删除所有点, Pp deleted alone or with
// an elastic point, a data board's clearing and the hidden marks. Neither the
// pick tool nor the next redraw of the marks brings them back.
TEST_F(PointMoves, TheOffsetLineGoesWithItsMarkerAndValue)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    ANALYSISRESULT &r = *AnalysisResult;
    TDispCurve &c = *curve;
    const std::pair<const char *, std::function<void()>> clears[] = {
        {"自动分析", [this] { board->AutoCalculateSpeedBtn->click(); }},
        {"删除所有点", [this] { board->DeletePointSpeedBtn->click(); }},
        {"Pp", [&c] { c.DeletePpPoint(); }},
        {"P1", [&c] { c.DeleteP1Point(); }},
        {"clearing", [&c] { c.ClearCurveSeries(); }},
        {"hidden marks", [&c] { c.HidePointSpeedBtn->click(); }},
    };
    for (const auto &[name, clear] : clears) {
        SCOPED_TRACE(name);
        // Pp at 0.4 mm and 15 kN on an elastic line of 50 kN/mm through P1:
        // hovering Pp's label draws its offset line.
        r.nPp = 80, r.fDp = 0.4f, r.fFp = 15, r.bPpShown = true;
        r.nP1 = 20, r.fD1 = 0.1f, r.fF1 = 5, r.bP1Shown = true;
        r.fElasticSlope = 50;
        c.NoSelectSpeedBtn->click();
        c.PointLabelMouseMove(c.LoadDeforPpLabel, Qt::NoButton,
                              {c.ChartOf(LoadDeforCurve)->xToPixel(0.5), 20});
        ASSERT_EQ(c.Series8->count(), 2);
        ASSERT_FALSE(c.ELineLabel->isHidden());
        clear();
        if (c.HidePointSpeedBtn->isChecked())
            c.HidePointSpeedBtn->click();
        for (const int step : {0, 1}) {
            SCOPED_TRACE(step ? "pick tool and redraw" : "cleared");
            if (step) {
                c.MoveSpeedBtn->click();
                c.ShowAnalysisPoints();
            }
            EXPECT_EQ(c.Series8->count(), 0);
            EXPECT_TRUE(c.ELineLabel->isHidden());
            EXPECT_TRUE(c.ELinePanel->isHidden());
            EXPECT_FALSE(c.bELineShown);
        }
    }
}

TEST_F(PointMoves, DeleteAllPointsOnlyWithAnOpenRecordSet)
{
    sys.CurrentTestType = 1;
    ANALYSISRESULT &r = *AnalysisResult;
    auto place = [&r] {
        r.nPm = 10, r.fFm = 5, r.fRm = 250, r.bPmShown = true;
        r.nPeH = 11, r.fFeH = 6, r.bPeHShown = true;
        r.nPp = 12, r.fFp = 7, r.bPpShown = true;
        r.nPp1 = 11, r.fFp1 = 6.5f, r.fDp1 = 0.05f, r.fEp1 = 0.1f, r.fRp1 = 325;
        r.nP1 = 13, r.fF1 = 8, r.bP1Shown = true;
        r.nP2 = 14, r.fF2 = 9, r.fElasticSlope = 3, r.bP2Shown = true;
        r.nPinit = 15, r.bPinitShown = true;
    };
    place();
    board->DeletePointSpeedBtn->click();
    EXPECT_EQ(r.nPm, 10);
    EXPECT_TRUE(r.bPmShown && r.bP2Shown);

    openTable("Tension");
    setColumn("最大力", QStringLiteral("5.00"));
    setColumn("弹性模量", QStringLiteral("3"));
    setColumn("规定非比例延伸力1", QStringLiteral("6.50"));
    setColumn("规定非比例延伸强度1", QStringLiteral("325"));
    curve->Series7->addXY(1, 1);
    board->DeletePointSpeedBtn->click();
    for (bool shown :
         {r.bPmShown, r.bPeHShown, r.bPeLShown, r.bPpShown, r.bPtShown, r.bPeShown, r.bP1Shown, r.bP2Shown})
        EXPECT_FALSE(shown);
    for (int32_t index : {r.nPm, r.nPeH, r.nPp, r.nPp1, r.nP1, r.nP2})
        EXPECT_EQ(index, 0);
    for (float value :
         {r.fFm, r.fRm, r.fFeH, r.fFp, r.fFp1, r.fDp1, r.fEp1, r.fRp1, r.fF1, r.fF2, r.fElasticSlope})
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(curve->Series7->count(), 0);
    for (const char *deleted : {"最大力", "规定非比例延伸力1", "规定非比例延伸强度1"})
        EXPECT_TRUE(column(deleted).isEmpty()) << deleted;
    EXPECT_TRUE(board->Row(BoardPoint::Pm).LoadLabel->text().isEmpty());
    // The peel points are not touched.
    EXPECT_EQ(r.nPinit, 15);
    EXPECT_TRUE(r.bPinitShown);
    EXPECT_TRUE(curve->LoadDeforPmLabel->isHidden());
}

// A test analysed with no row and carried into one (the row's Le of 50 mm
// where the analysis had none): the points the operator placed during the
// wait, by an up-down, a drag, "Px as" or a delete, stay as he left them, a
// deleted one stays deleted, and Pp is found again on the row's Le on the
// elastic line through the placed P2 (and P1 at 10 % of a placed Pm). After
// 自动分析 every point is the analysis's again, found on the row's inputs.
TEST_F(PointMoves, ACarriedTestKeepsThePointsTheOperatorPlaced)
{
    sys.CurrentTestType = 1;
    para.Rt = 2; // Pt at 1 mm
    openTable("Tension");
    // 1 kN a sample to 100 kN, then 0.1 kN a sample; 0.01 mm a sample.
    std::vector<float> force, defor;
    for (int i = 0; i < 400; ++i) {
        force.push_back(i <= 100 ? float(i) : 100.0f + 0.1f * float(i - 100));
        defor.push_back(0.01f * float(i));
    }
    loadCurve(force, defor);
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    // The first sample under the offset line through P1 and P2, 0.1 mm (0.2 % of Le) to the right.
    const auto offsetLineMeets = [](int32_t p1, int32_t p2) {
        const double slope =
            (double(LoadCurve[p2]) - LoadCurve[p1]) / (double(DeforCurve[p2]) - DeforCurve[p1]);
        for (int32_t i = 1; i < 400; ++i)
            if ((DeforCurve[i] - DeforCurve[p1] - 0.1) * slope + LoadCurve[p1] >= LoadCurve[i])
                return i;
        return -1;
    };
    enum class Way { UpDowns, DragAndPx, DeleteP1, DeleteAll, AnalysedAgain };
    const char *const names[] = {"up-downs and 删除", "a drag of P2 and Px as Pt", "删除 P1", "删除所有点",
                                 "自动分析 after them"};
    for (const Way way : {Way::UpDowns, Way::DragAndPx, Way::DeleteP1, Way::DeleteAll, Way::AnalysedAgain}) {
        SCOPED_TRACE(names[int(way)]);
        r.fLe = 0;
        Analysis()->AutoAnalyze();
        WaitingTest::Begin();
        if (way == Way::DragAndPx) {
            curve->PointLabelMouseDown(curve->LoadDeforP2Label, Qt::LeftButton);
            curve->PointLabelMouseMove(curve->LoadDeforP2Label, Qt::LeftButton,
                                       {curve->ChartOf(LoadDeforCurve)->xToPixel(DeforCurve[120]), 20});
            r.nPx = 300;
            r.fFx = LoadCurve[300];
            r.fDx = DeforCurve[300];
            r.bPxShown = true;
            curve->PtSubMenuClick();
        } else if (way == Way::DeleteAll) {
            board->DeletePointSpeedBtn->click();
        } else if (way == Way::DeleteP1) {
            nClickedPoint = 7; // P1, and Pp with it
            curve->N2Click();
        } else {
            click(BoardPoint::Pm, "300", true);
            click(BoardPoint::P2, "119", true);
            nClickedPoint = 5; // Pt
            curve->N2Click();
        }
        if (way == Way::AnalysedAgain)
            board->AutoCalculateSpeedBtn->click();
        const int32_t placedPm = r.nPm, placedP2 = r.nP2;
        r.fLe = 50;
        Analysis()->AnalyseCarried();
        switch (way) {
        case Way::UpDowns:
        case Way::DragAndPx:
            EXPECT_EQ(r.nPm, way == Way::UpDowns ? 301 : 399);
            EXPECT_EQ(r.nPm, placedPm);
            EXPECT_EQ(column("最大力"), QString::number(double(LoadCurve[placedPm]), 'f', 2));
            // P1 at 10 % of Pm (1 kN a sample there).
            EXPECT_EQ(r.nP1, int32_t(std::ceil(0.1 * double(LoadCurve[placedPm]))));
            EXPECT_GT(placedP2, 110);
            EXPECT_LT(placedP2, 130);
            EXPECT_EQ(r.nP2, placedP2);
            EXPECT_EQ(r.nPp, offsetLineMeets(r.nP1, r.nP2));
            if (way == Way::UpDowns) {
                EXPECT_EQ(r.nPp, 132);
                // Deleted.
                EXPECT_FALSE(r.bPtShown);
                EXPECT_EQ(r.nPt, 0);
                EXPECT_EQ(r.fFt, 0.0f);
                EXPECT_TRUE(column("规定总延伸力").isEmpty());
            } else {
                EXPECT_TRUE(r.bPtShown);
                EXPECT_EQ(r.nPt, 300);
                EXPECT_EQ(column("规定总延伸力").toStdString(), "120.00");
            }
            EXPECT_TRUE(r.bPpShown);
            break;
        case Way::DeleteP1:
            EXPECT_FALSE(r.bP1Shown);
            EXPECT_EQ(r.nP1, 0);
            EXPECT_FALSE(r.bPpShown);
            EXPECT_EQ(r.nPp, 0);
            EXPECT_TRUE(column("规定非比例延伸力").isEmpty());
            EXPECT_TRUE(r.bPtShown);
            EXPECT_FALSE(column("规定总延伸力").isEmpty());
            break;
        case Way::DeleteAll:
            // Deleted, none is found again or shown.
            for (const ShownFlag shown : {r.bPmShown, r.bPeHShown, r.bPeLShown, r.bPpShown, r.bPtShown,
                                          r.bPeShown, r.bP1Shown, r.bP2Shown})
                EXPECT_FALSE(shown);
            for (const int32_t index : {r.nPm, r.nPp, r.nPt, r.nP1, r.nP2})
                EXPECT_EQ(index, 0);
            for (const char *deleted : {"最大力", "规定非比例延伸力", "规定总延伸力"})
                EXPECT_TRUE(column(deleted).isEmpty()) << deleted;
            break;
        case Way::AnalysedAgain:
            EXPECT_EQ(r.nPm, 399);
            EXPECT_EQ(column("最大力").toStdString(), "129.90");
            EXPECT_EQ(r.nP2, 78);
            // Through P1 and P2 on the straight part: at sample 112.
            EXPECT_EQ(r.nPp, 112);
            EXPECT_TRUE(r.bPtShown);
            ASSERT_GT(r.nPt, 0);
            EXPECT_GE(DeforCurve[r.nPt], 1.0f);
            EXPECT_LT(DeforCurve[r.nPt - 1], 1.0f);
            EXPECT_FALSE(column("规定总延伸力").isEmpty());
            break;
        }
        if (way != Way::DeleteAll && way != Way::DeleteP1) {
            EXPECT_FLOAT_EQ(r.fFp, LoadCurve[r.nPp]);
            EXPECT_EQ(column("规定非比例延伸力"), QString::number(double(r.fFp), 'f', 2));
        }
        // Placed by the operator until the wait ends.
        WaitingTest::End();
        for (int point = 0; point < CurvePointCount; ++point)
            EXPECT_FALSE(Analysis()->OperatorPlaced(CurvePoint(point))) << point;
        for (const char *result : {"最大力", "规定非比例延伸力", "规定总延伸力"})
            setColumn(result, QString());
    }
}
