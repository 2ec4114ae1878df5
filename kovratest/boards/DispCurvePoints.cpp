// Deleting a characteristic point from the curve board: its fields and flag
// cleared, the marks redrawn, and the analysis board's writer of the point
// rewriting its results as missing.

#include "kovratest/boards/DispCurveForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/PointPlacement.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "platform/Chart.h"

#include <vector>

namespace {

using A = ANALYSISRESULT;
using Board = AnalysisSession;

// Both is for points that also have a mark on the load-time chart. The load-deformation chart is
// redrawn in either case.
enum class Refresh { Both, LoadDefor };

// One member of the family: the fields set to 0 with the flag, the charts
// refreshed and the analysis board's routines run afterwards.
struct PointDeletion
{
    // Pointers to members rather than values, so one routine can clear any point in whatever
    // result is current when it runs.
    int32_t A::*index;
    std::vector<float A::*> fields;
    ShownFlag A::*shown;
    Refresh refresh;
    // Called in the order listed, after the fields are cleared. An empty list, as for Px, means
    // the analysis board has nothing to rewrite.
    std::vector<void (Board::*)()> then;
};

const PointDeletion PxDeletion{&A::nPx, {&A::fFx, &A::fDx, &A::fTx}, &A::bPxShown, Refresh::Both, {}};
const PointDeletion PmDeletion{&A::nPm,
                               {&A::fFm, &A::fDm, &A::fTm, &A::fRm, &A::fAgt, &A::fAg},
                               &A::bPmShown,
                               Refresh::Both,
                               {&Board::ShowMaxForceResults}};
const PointDeletion PeHDeletion{&A::nPeH,
                                {&A::fFeH, &A::fDeH, &A::fTeH, &A::fReH},
                                &A::bPeHShown,
                                Refresh::Both,
                                {&Board::ShowUpperYieldResults}};
const PointDeletion PeLDeletion{&A::nPeL,
                                {&A::fFeL, &A::fDeL, &A::fTeL, &A::fReL},
                                &A::bPeLShown,
                                Refresh::Both,
                                {&Board::ShowLowerYieldResults}};
const PointDeletion PpDeletion{
    &A::nPp, {&A::fFp, &A::fDp, &A::fRp}, &A::bPpShown, Refresh::LoadDefor, {&Board::ShowRpResults}};
const PointDeletion PtDeletion{
    &A::nPt, {&A::fFt, &A::fDt, &A::fRt}, &A::bPtShown, Refresh::LoadDefor, {&Board::ShowRtResults}};
const PointDeletion PeDeletion{&A::nPe,
                               {&A::fFe, &A::fDe, &A::fAe},
                               &A::bPeShown,
                               Refresh::LoadDefor,
                               {&Board::ShowYieldPointExtension}};
// The slope belongs to P1 and P2 together, so deleting either one clears it. The other point keeps
// its own force and deformation.
const PointDeletion P1Deletion{&A::nP1,
                               {&A::fF1, &A::fD1, &A::fElasticSlope},
                               &A::bP1Shown,
                               Refresh::LoadDefor,
                               {&Board::ShowElasticPoints, &Board::ShowModulusResults}};
const PointDeletion P2Deletion{&A::nP2,
                               {&A::fF2, &A::fD2, &A::fElasticSlope},
                               &A::bP2Shown,
                               Refresh::LoadDefor,
                               {&Board::ShowElasticPoints, &Board::ShowModulusResults}};
// CalcPeelForces has to stand before ShowPeelResults, so that the results shown are those worked
// out without the deleted end. Pmax and Pmin below clear their own strength instead and only show.
const PointDeletion PinitDeletion{&A::nPinit,
                                  {&A::fFinit, &A::fDinit},
                                  &A::bPinitShown,
                                  Refresh::LoadDefor,
                                  {&Board::CalcPeelForces, &Board::ShowPeelResults}};
const PointDeletion PendDeletion{&A::nPend,
                                 {&A::fFend, &A::fDend},
                                 &A::bPendShown,
                                 Refresh::LoadDefor,
                                 {&Board::CalcPeelForces, &Board::ShowPeelResults}};
const PointDeletion PmaxDeletion{&A::nPmax,
                                 {&A::fFmax, &A::fDmax, &A::fPeelMaxStrength},
                                 &A::bPmaxShown,
                                 Refresh::LoadDefor,
                                 {&Board::ShowPeelResults}};
const PointDeletion PminDeletion{&A::nPmin,
                                 {&A::fFmin, &A::fDmin, &A::fPeelMinStrength},
                                 &A::bPminShown,
                                 Refresh::LoadDefor,
                                 {&Board::ShowPeelResults}};

// Clears first, then redraws, then runs the analysis routines, so that these find the point
// already gone. Without a result it returns before touching the charts or the analysis board.
void deletePoint(TDispCurve &board, const PointDeletion &d)
{
    if (!AnalysisResult)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    r.*d.index = 0;
    for (float A::*field : d.fields)
        r.*field = 0;
    r.*d.shown = false;
    board.ShowAnalysisPoints();
    board.LoadDeforChart->update();
    if (d.refresh == Refresh::Both)
        board.LoadTimeChart->update();
    for (auto routine : d.then)
        (Analysis()->*routine)();
}

// The elastic line goes with either of its points, once both were there.
void clearElasticLine(TDispCurve &board)
{
    // Series7 is cleared only while both forces are non-zero, that is, while there were two points
    // to draw a line through.
    if (AnalysisResult && AnalysisResult->fF1 != 0 && AnalysisResult->fF2 != 0)
        board.Series7->clear();
}

// An elastic point takes the line and both proof points with it. Rp0.1 has
// no mark of its own: it goes before Pp's writer empties the proof columns.
void deleteElasticPoint(TDispCurve &board, const PointDeletion &d)
{
    // Must run before deletePoint, which sets fF1 or fF2 to 0. After that the test for both points
    // would fail and the line would stay on the chart.
    clearElasticLine(board);
    deletePoint(board, d);
    // Tested again because deletePoint returns silently when there is no result.
    if (AnalysisResult) {
        ANALYSISRESULT &r = *AnalysisResult;
        r.nPp1 = 0;
        r.fFp1 = r.fDp1 = r.fEp1 = r.fRp1 = 0;
    }
    // Clears Pp, has ShowRpResults rewrite its results and removes the offset line. It needs the
    // Rp0.1 fields above already at 0.
    board.DeletePpPoint();
}

} // namespace

void TDispCurve::DeletePxPoint()
{
    deletePoint(*this, PxDeletion);
}
void TDispCurve::DeletePmPoint()
{
    deletePoint(*this, PmDeletion);
}
void TDispCurve::DeletePeHPoint()
{
    deletePoint(*this, PeHDeletion);
}
void TDispCurve::DeletePeLPoint()
{
    deletePoint(*this, PeLDeletion);
}
void TDispCurve::DeletePpPoint()
{
    deletePoint(*this, PpDeletion);
    // Runs even without a result, since deletePoint's early return does not leave this method.
    ClearOffsetLine();
}
void TDispCurve::DeletePtPoint()
{
    deletePoint(*this, PtDeletion);
}
void TDispCurve::DeletePePoint()
{
    deletePoint(*this, PeDeletion);
}
void TDispCurve::DeleteP1Point()
{
    deleteElasticPoint(*this, P1Deletion);
}
void TDispCurve::DeleteP2Point()
{
    deleteElasticPoint(*this, P2Deletion);
}
void TDispCurve::DeletePinitPoint()
{
    deletePoint(*this, PinitDeletion);
}
void TDispCurve::DeletePendPoint()
{
    deletePoint(*this, PendDeletion);
}
void TDispCurve::DeletePmaxPoint()
{
    deletePoint(*this, PmaxDeletion);
}
void TDispCurve::DeletePminPoint()
{
    deletePoint(*this, PminDeletion);
}

// ---- The label menus

int32_t nClickedPoint = 0;

void TDispCurve::N2Click()
{
    // Any code outside 1 to 12 deletes nothing.
    if (nClickedPoint < 1 || nClickedPoint > 12 || !WaitingTest::BeginChange())
        return;
    WaitingTest::MarkOperatorPoint(CurvePointOfCode(nClickedPoint));
    // An elastic point takes Pp with it.
    if (nClickedPoint == 7 || nClickedPoint == 8)
        WaitingTest::MarkOperatorPoint(CurvePoint::Pp);
    // The cases must agree with CurvePointOfCode, which chose the point marked above; otherwise
    // one point would be marked and another deleted. Cases 7 and 8 also delete Pp, which is why it
    // was marked too.
    switch (nClickedPoint) {
    case 1:
        DeletePmPoint();
        break;
    case 2:
        DeletePeHPoint();
        break;
    case 3:
        DeletePeLPoint();
        break;
    case 4:
        DeletePpPoint();
        break;
    case 5:
        DeletePtPoint();
        break;
    case 6:
        DeletePePoint();
        break;
    case 7:
        DeleteP1Point();
        break;
    case 8:
        DeleteP2Point();
        break;
    case 9:
        DeletePinitPoint();
        break;
    case 10:
        DeletePendPoint();
        break;
    case 11:
        DeletePmaxPoint();
        break;
    case 12:
        DeletePminPoint();
        break;
    default:
        break;
    }
}

void TDispCurve::N3Click()
{
    // Px goes without BeginChange and without an operator mark, unlike the points in N2Click.
    DeletePxPoint();
}

namespace {

// Px made a characteristic point: the point and its flag.
struct PxTarget
{
    // Tells SetPointAt, CalcMovedPoint and WriteMovedPoint which point to work on; the flag is
    // kept beside it because makePxThe sets it directly. Pmax and Pmin have no target, so Px
    // cannot be turned into them here.
    CurvePoint point;
    ShownFlag A::*shown;
};

const PxTarget PmTarget{CurvePoint::Pm, &A::bPmShown};
const PxTarget PeHTarget{CurvePoint::PeH, &A::bPeHShown};
const PxTarget PeLTarget{CurvePoint::PeL, &A::bPeLShown};
const PxTarget PpTarget{CurvePoint::Pp, &A::bPpShown};
const PxTarget PtTarget{CurvePoint::Pt, &A::bPtShown};
const PxTarget PeTarget{CurvePoint::Pe, &A::bPeShown};
const PxTarget P1Target{CurvePoint::P1, &A::bP1Shown};
const PxTarget P2Target{CurvePoint::P2, &A::bP2Shown};
const PxTarget PinitTarget{CurvePoint::Pinit, &A::bPinitShown};
const PxTarget PendTarget{CurvePoint::Pend, &A::bPendShown};

void makePxThe(TDispCurve &board, const PxTarget &t)
{
    // The result is tested first, so BeginChange is asked only when there is something to change.
    if (!AnalysisResult || !WaitingTest::BeginChange())
        return;
    WaitingTest::MarkOperatorPoint(t.point);
    ANALYSISRESULT &r = *AnalysisResult;
    // Every value at Px's index, as the curve holds it now.
    SetPointAt(r, t.point, r.nPx);
    // Works from the values SetPointAt has just stored, so it follows that call and comes before
    // the marks are redrawn and the results written.
    Analysis()->CalcMovedPoint(t.point);
    r.*t.shown = true;
    board.ShowAnalysisPoints();
    Analysis()->WriteMovedPoint(t.point);
    // Last, because it sets nPx to 0. Done any earlier than SetPointAt, the target would be placed
    // at index 0 instead of at the picked sample.
    board.DeletePxPoint();
}

} // namespace

void TDispCurve::PmSubMenuClick()
{
    makePxThe(*this, PmTarget);
}
void TDispCurve::PeHSubMenuClick()
{
    makePxThe(*this, PeHTarget);
}
void TDispCurve::PeLSubMenuClick()
{
    makePxThe(*this, PeLTarget);
}
void TDispCurve::PpSubMenuClick()
{
    makePxThe(*this, PpTarget);
}
void TDispCurve::PtSubMenuClick()
{
    makePxThe(*this, PtTarget);
}
void TDispCurve::PeSubMenuClick()
{
    makePxThe(*this, PeTarget);
}
void TDispCurve::P1SubMenuClick()
{
    makePxThe(*this, P1Target);
}
void TDispCurve::P2SubMenuClick()
{
    makePxThe(*this, P2Target);
}
void TDispCurve::PinitSubMenuClick()
{
    makePxThe(*this, PinitTarget);
}
void TDispCurve::PendSubMenuClick()
{
    makePxThe(*this, PendTarget);
}
