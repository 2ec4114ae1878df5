// Deleting a characteristic point from the curve board: its fields and flag
// cleared, the marks redrawn, and the analysis board's writer of the point
// rewriting its results as missing.

#include "kovratest/boards/DispCurveForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "platform/Chart.h"

#include <vector>

namespace {

using A = ANALYSISRESULT;
using Board = TAnalyzeData;

enum class Refresh { Both, LoadDefor };

// One member of the family: the fields set to 0 with the flag, the charts
// refreshed and the analysis board's routines run afterwards.
struct PointDeletion
{
    int32_t A::*index;
    std::vector<float A::*> fields;
    bool A::*shown;
    Refresh refresh;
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

} // namespace

namespace {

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
    if (AnalyzeData)
        for (auto routine : d.then)
            (AnalyzeData->*routine)();
}

// The elastic line goes with either of its points, once both were there.
void clearElasticLine(TDispCurve &board)
{
    if (AnalysisResult && AnalysisResult->fF1 != 0 && AnalysisResult->fF2 != 0)
        board.Series7->clear();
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
    clearElasticLine(*this);
    deletePoint(*this, P1Deletion);
    DeletePpPoint();
}
void TDispCurve::DeleteP2Point()
{
    clearElasticLine(*this);
    deletePoint(*this, P2Deletion);
    DeletePpPoint();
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
