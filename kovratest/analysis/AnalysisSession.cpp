/*
 * Evaluates a finished materials test: finds the characteristic points of its curve, calculates
 * strengths, elongations and moduli from them, and sends these to the record and the board.
 * AutoAnalyze does the whole pass by the plan of the current test type, while Compute redoes one
 * result group. Results and settings live in the globals AnalysisResult, SysPara and AnalysisPara
 * and the samples in shared buffers, so the calculators work by what earlier steps left there. The
 * order therefore matters: searches first, then calculators, then the Show writers. Views are told
 * through signals, and values typed on a page come in through optional callbacks that are asked
 * before the record.
 */
#include "kovratest/analysis/AnalysisSession.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/PointPlacement.h"
#include "kovratest/analysis/PointSearch.h"
#include "kovratest/analysis/ResultCalculators.h"
#include "kovratest/analysis/SpringEvaluation.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Force, deformation and time of sample i of a curve; 0 outside it.
struct Sample
{
    float f = 0, d = 0, t = 0;
};
Sample sampleAt(const CURVEDATA &c, int32_t i)
{
    if (!IndexInCurve(i, c.nCount))
        return {};
    return {c.pLoad[i], c.pDefor[i], c.pTime[i]};
}

// The count is read at the call, so the curve describes the samples taken up to that moment and
// has to be fetched again when more may have come in.
CURVEDATA sampleBuffers()
{
    return CURVEDATA{SampleBufferCurve().count, LoadCurve, DeforCurve, StrokeCurve, TimeCurve, 0};
}

// The count is the caller's to vouch for: AutoAnalyze uses this curve only when
// MeasuredCurveCount() equals the count of the sample buffers.
CURVEDATA measuredCurve(int32_t count)
{
    const auto [load, defor, stroke, time] = MeasuredCurveBuffers();
    return CURVEDATA{count, load, defor, stroke, time, 0};
}

// Without test parameters the mode is 0.
int32_t springTestMode()
{
    return TestPara ? TestPara->SpringTestMode : 0;
}

} // namespace

// The session is created on the first call and lives until the program ends; callers get a plain
// pointer and must not delete it. As a QObject it belongs to the thread of that first call, and
// AutoAnalyze asserts that it runs there, so the first call has to come from the GUI thread.
AnalysisSession *Analysis()
{
    static const std::unique_ptr<AnalysisSession> session = std::make_unique<AnalysisSession>();
    return session.get();
}

AnalysisSession::AnalysisSession(QObject *parent) : QObject(parent)
{
    // Every board point starts ticked, so the first analysis lists its points without the operator
    // choosing any.
    included_.fill(true);
}

AnalysisSession::~AnalysisSession() = default;

ANALYSISRESULT *AnalysisSession::Record()
{
    return AnalysisResult;
}

SYSPARA *AnalysisSession::Settings()
{
    return SysPara;
}

ANALYSISPARA *AnalysisSession::AnalysisSettings()
{
    return AnalysisPara;
}

// An inactive set counts as none, so callers have a single null test to make.
RecordSet *AnalysisSession::OpenRecords() const
{
    return records_ && records_->Active() ? records_ : nullptr;
}

// An empty text stands alike for no open set, an unknown column, no current row and an empty cell;
// callers cannot tell these apart.
QString AnalysisSession::RecordText(const QString &column) const
{
    RecordSet *set = OpenRecords();
    if (!set || set->FieldIndex(column) < 0)
        return {};
    try {
        return set->FieldByName(column).AsString();
    } catch (const RecordSetError &) {
        return {}; // no current row
    }
}

// A callback, when set, wins over the record. Otherwise the text of the column is compared whole
// with the four names and its position is the answer: 管材 gives 2. Any other text, an empty one
// included, gives -1. The order of the names is thus part of what CalcMaxForceStrength and the
// writers receive.
int32_t AnalysisSession::CurrentBendShape() const
{
    if (bendShape)
        return bendShape();
    static const char *const shapes[] = {"圆材", "板材", "管材", "其他"};
    const QString text = RecordText(QStringLiteral("形状"));
    for (int32_t i = 0; i < 4; ++i)
        if (text == QString::fromUtf8(shapes[i]))
            return i;
    return -1;
}

QString AnalysisSession::CurrentModulusText() const
{
    return modulusText ? modulusText() : RecordText(QStringLiteral("弹性模量"));
}

const QStringList AnalysisSession::ReboundRatioColumns{QStringLiteral("P1"), QStringLiteral("P2")};

// Without a callback the pointers in the result are null, and the rebound step of runExtra then
// skips both columns.
AnalysisSession::ReboundValues AnalysisSession::CurrentReboundValues() const
{
    return reboundValues ? reboundValues() : ReboundValues{};
}

// Once the callbacks are cleared, bend shape and modulus come from the record again and the
// rebound values are empty. A page whose widgets the callbacks read has to call this before those
// widgets go.
void AnalysisSession::ClearInputs()
{
    boardsLocked = nullptr;
    bendShape = nullptr;
    modulusText = nullptr;
    reboundValues = nullptr;
}

// The signal goes out only on a real change, so a tick box that reports its new state back here
// ends at the early return instead of looping.
void AnalysisSession::IncludePoint(BoardPoint point, bool included)
{
    bool &mark = included_[static_cast<size_t>(point)];
    if (mark == included)
        return;
    mark = included;
    emit pointIncludedChanged(point, included);
}

void AnalysisSession::IncludeAllPoints()
{
    for (int i = 0; i < BoardPointCount; ++i)
        IncludePoint(static_cast<BoardPoint>(i), true);
}

void AnalysisSession::ShowPointIndex(BoardPoint point, int32_t index)
{
    emit pointIndexShown(point, index);
}

// The mark lasts until the next AutoAnalyze, which forgets all of them. It is set here without any
// signal or write to the record.
void AnalysisSession::MarkOperatorPoint(CurvePoint point)
{
    operatorPoints_[static_cast<size_t>(point)] = true;
}

void AnalysisSession::SetPointsEditable(bool editable)
{
    emit pointsEditableChanged(editable);
}

// Empties the board only: the index cell gets the text for index 0 and the other cells an empty
// text, while the points in the record stay as they are.
void AnalysisSession::ShowNoPoints()
{
    for (int i = 0; i < BoardPointCount; ++i) {
        const auto point = static_cast<BoardPoint>(i);
        emit cellShown(point, BoardCell::Index, PointIndexText(0));
        for (BoardCell cell : {BoardCell::Load, BoardCell::Stress, BoardCell::Defor})
            emit cellShown(point, cell, QString());
    }
}

// ---- Calculators

void AnalysisSession::ClearResults()
{
    ANALYSISRESULT &r = *AnalysisResult;
    ::ClearResults(r);
    // A and Z are measured on the specimen, not on its curve: whatever curve
    // the row takes, they stay those of its own Lu and Su.
    if (!SysPara)
        return;
    // A is recalculated only when a Lu has been entered; at 0 it stays as the clearing left it.
    if (r.fLu > 0)
        ::CalcElongationAfterFracture(r, *SysPara);
    ::CalcReductionOfArea(r, *SysPara);
}
// This and the wrappers below feed the free function of the same name from the globals. The
// leading :: is needed, since a bare name would find the member first. They dereference the
// globals unchecked, so a caller must know that results and settings exist, as Compute and
// AutoAnalyze make sure.
void AnalysisSession::FindMaxForce()
{
    ::FindMaxForce(*AnalysisResult, SampleBufferCurve());
}
void AnalysisSession::FindMaxForcePoint()
{
    ::FindMaxForcePoint(*AnalysisResult, SampleBufferCurve());
}
// The bend shape may be -1 for unknown. It and the wood test item are read at the call, so a
// change made on the page counts from the next calculation on.
void AnalysisSession::CalcMaxForceStrength()
{
    ::CalcMaxForceStrength(*AnalysisResult, *SysPara, CurrentBendShape(), nWoodTestItem.load());
}
void AnalysisSession::CalcUpperYieldStrength()
{
    ::CalcUpperYieldStrength(*AnalysisResult, *SysPara);
}
void AnalysisSession::CalcLowerYieldStrength()
{
    ::CalcLowerYieldStrength(*AnalysisResult, *SysPara);
}
// A true return means that the slope was not taken in the way asked for, and the operator is told
// so in the status line; the calculation itself is already done by then.
void AnalysisSession::CalcElasticSlope()
{
    if (::CalcElasticSlope(*AnalysisResult, SampleBufferCurve(), *SysPara, *AnalysisPara,
                           CurrentModulusText()))
        emit statusShown(QString::fromUtf8(TwoPointSlopeInsteadText));
}
void AnalysisSession::FindElasticPoints()
{
    ::FindElasticPoints(*AnalysisResult, SampleBufferCurve(), *AnalysisPara);
}
void AnalysisSession::FindRubberYieldPoint()
{
    ::FindRubberYieldPoint(*AnalysisResult, SampleBufferCurve(), *SysPara, *AnalysisPara);
}
void AnalysisSession::FindRp1Point()
{
    ::FindRp1Point(*AnalysisResult, SampleBufferCurve(), *SysPara, *AnalysisPara);
}
void AnalysisSession::FindRpPoint()
{
    ::FindRpPoint(*AnalysisResult, SampleBufferCurve(), *SysPara, *AnalysisPara);
}
void AnalysisSession::FindRtPoint()
{
    ::FindRtPoint(*AnalysisResult, SampleBufferCurve(), *SysPara, *AnalysisPara);
}
void AnalysisSession::CalcRpStrength()
{
    ::CalcRpStrength(*AnalysisResult, *SysPara);
}
void AnalysisSession::CalcRp1Strength()
{
    ::CalcRp1Strength(*AnalysisResult, *SysPara);
}
void AnalysisSession::CalcRtStrength()
{
    ::CalcRtStrength(*AnalysisResult, *SysPara);
}
void AnalysisSession::CalcAgt()
{
    ::CalcAgt(*AnalysisResult, *SysPara, CurrentExtensometerRemoval());
}
void AnalysisSession::CalcAg()
{
    ::CalcAg(*AnalysisResult, *SysPara, CurrentExtensometerRemoval());
}
void AnalysisSession::CalcAValue()
{
    ::CalcAValue(*AnalysisResult, SampleBufferCurve(), *AnalysisPara);
}
void AnalysisSession::CalcYieldPointExtension()
{
    ::CalcYieldPointExtension(*AnalysisResult, *SysPara, CurrentExtensometerRemoval());
}
void AnalysisSession::CalcElongationAfterFracture()
{
    ::CalcElongationAfterFracture(*AnalysisResult, *SysPara);
}
void AnalysisSession::CalcReductionOfArea()
{
    ::CalcReductionOfArea(*AnalysisResult, *SysPara);
}
void AnalysisSession::CalcPeelForces()
{
    ::CalcPeelForces(*AnalysisResult, SampleBufferCurve(), *SysPara);
}
void AnalysisSession::TakeBreakPoint()
{
    ::TakeBreakPoint(*AnalysisResult, SampleBufferCurve());
}
void AnalysisSession::CalcBreakStress()
{
    ::CalcBreakStress(*AnalysisResult, *SysPara);
}
void AnalysisSession::CalcBreakElongation()
{
    ::CalcBreakElongation(*AnalysisResult);
}
void AnalysisSession::FindSpecifiedStressPoint(float force)
{
    ::FindSpecifiedStressPoint(*AnalysisResult, SampleBufferCurve(), force);
}
void AnalysisSession::FindSpecifiedElongationPoint(float deformation)
{
    ::FindSpecifiedElongationPoint(*AnalysisResult, SampleBufferCurve(), deformation);
}
float AnalysisSession::DeformationAtForce(float force) const
{
    return ::DeformationAtForce(SampleBufferCurve(), force);
}
float AnalysisSession::ForceAtDeformation(float deformation) const
{
    return ::ForceAtDeformation(SampleBufferCurve(), deformation);
}
// The curve holds force in the unit of the channel, so the newtons are converted before the
// lookup. With a factor of 0.001, for a channel in kN, 500 N is looked up as 0.5.
float AnalysisSession::SpringDeformationAtForce(float newtons) const
{
    return DeformationAtForce(float(newtons * ForceUnitPerNewton(SysPara->CurMaxLoad)));
}
// The reverse way: the force read from the curve is divided by the same factor, so 0.5 at a factor
// of 0.001 comes back as 500 N. Both directions must use the same sensor range.
float AnalysisSession::SpringForceAtDeformation(float deformation) const
{
    return float(ForceAtDeformation(deformation) / ForceUnitPerNewton(SysPara->CurMaxLoad));
}

// Works on the points of a chart series instead of the sample buffers, and takes the peaks from
// the live values. False is also the answer when results or settings do not exist yet.
bool AnalysisSession::CalcLiveElasticSlope(const ChartSeries &series, bool stressStrain)
{
    if (!AnalysisResult || !AnalysisPara || !SysPara)
        return false;
    const ChartSeries *s = &series;
    // The accessors keep the address of the series, not its points, so this object is good only
    // while the series exists; it goes no further than the call below.
    const SeriesPoints points{s->count(), [s](int32_t i) { return s->xValue(i); },
                              [s](int32_t i) { return s->yValue(i); }};
    return ::CalcLiveElasticSlope(*AnalysisResult, points, fLoadPeak.load(), fStressPeak.load(), *SysPara,
                                  *AnalysisPara, stressStrain);
}

// ---- Spring evaluations

// A test waiting to be saved (its save refused) keeps its evaluation in the
// row with its results: stored by its save, given up with it.

void AnalysisSession::EvaluateSpringTest()
{
    const float freeHeight = AnalysisResult ? LoadShared(AnalysisResult->fFreeHeight) : 0.0f;
    // The last argument is true only when no test is waiting for its save; with one waiting, the
    // evaluation has to stay in the open row.
    WriteEvaluationRow(records_, SpringEvaluationColumns(springTestMode(), CurrentSpringPoints(), freeHeight),
                       QStringLiteral("弹簧试验"), !bDataUnsaved.load());
}

// A sensor of exactly 5 still counts as newton metres and one of 10 does not. Without settings the
// torque is taken as kN·m.
void AnalysisSession::EvaluateTorsionSpringTest()
{
    // The force channel gives N·m up to a 5 kN·m sensor, kN·m above.
    const bool newtonMetres = SysPara && SysPara->CurMaxLoad <= 5;
    WriteEvaluationRow(records_,
                       TorsionSpringEvaluationColumns(springTestMode(), CurrentSpringPoints(), newtonMetres),
                       QStringLiteral("扭转弹簧试验"), !bDataUnsaved.load());
}

// ---- Writers

void AnalysisSession::Write(ResultWriter writer)
{
    if (!AnalysisResult || !SysPara || !AnalysisPara)
        return;
    // The target is built anew for each write, so bend shape, wire method and the state of typed
    // results are those of this moment. Board cells leave through the callback as signals, which
    // keeps the writers free of any knowledge of widgets.
    const ResultTarget target{
        *AnalysisResult,
        *SysPara,
        *AnalysisPara,
        records_,
        [this](BoardPoint point, BoardCell cell, const QString &text) { emit cellShown(point, cell, text); },
        CurrentBendShape(),
        nVehicleWireMethod.load(),
        SampleBufferCurve().count > 0,
        KeepingTypedResults(),
    };
    WriteResults(writer, target);
    // Emitted after the writer has returned, so a listener finds its work already done.
    emit resultsWritten(writer);
}

namespace {

using Step = void (AnalysisSession::*)();
// What one result group needs: the calculators that renew its values and the writers that show
// them.
struct GroupSteps
{
    std::vector<Step> calculators;
    std::vector<Step> writers;
};

// The row is picked by the numeric value of the group, so the rows must stand in the order of the
// ResultGroup enumerators. A new enumerator needs its row at the same position; without one the
// index would run past the table.
const GroupSteps &stepsOf(ResultGroup group)
{
    using S = AnalysisSession;
    static const GroupSteps groups[] = {
        {{&S::CalcMaxForceStrength}, {&S::ShowMaxForceResults}},
        {{&S::CalcUpperYieldStrength}, {&S::ShowUpperYieldResults}},
        {{&S::CalcLowerYieldStrength}, {&S::ShowLowerYieldResults}},
        {{&S::CalcRpStrength}, {&S::ShowRpResults}},
        {{&S::CalcRtStrength}, {&S::ShowRtResults}},
        {{&S::CalcElasticSlope}, {&S::ShowElasticPoints, &S::ShowModulusResults}},
        {{&S::CalcPeelForces}, {&S::ShowPeelResults}},
        {{&S::CalcReductionOfArea}, {&S::ShowReductionOfArea}},
    };
    return groups[static_cast<size_t>(group)];
}

} // namespace

// Recalculates one group from the points the record holds now, without runSearch or any of the
// Find steps. This suits a point that has been moved or a setting that has changed, where a full
// AutoAnalyze would replace the points.
void AnalysisSession::Compute(ResultGroup group)
{
    if (!AnalysisResult || !SysPara || !AnalysisPara)
        return;
    const GroupSteps &steps = stepsOf(group);
    // All calculators run before the first writer, since the writers show what the record then
    // holds.
    for (Step step : steps.calculators)
        (this->*step)();
    for (Step step : steps.writers)
        (this->*step)();
    emit groupComputed(group);
}

// ---- The automatic analysis

void AnalysisSession::AutoAnalyze(bool renewPreviousTest)
{
    // Series and the record set: the GUI thread only (a test end asked for
    // by the tick arrives through its request queue).
    Q_ASSERT(QThread::currentThread() == thread());
    if (!AnalysisResult || !SysPara || !AnalysisPara)
        return;
    const SYSPARA &sp = *SysPara;
    // While a test runs the buffers are the tick's and hold no finished curve
    // (after a redo, the row's old samples lie past the new ones): nothing is
    // analysed, and neither they nor the previous test's copy are written.
    const bool running = bTestRunning.load();
    // Taken once, so that the copy, the write-back and the redraw below agree on the length.
    const int32_t count = SampleBufferCurve().count;
    const int32_t type = sp.CurrentTestType;
    // Every point is found anew: none is the operator's any more.
    ForgetOperatorPoints();

    // 1. P from the stored curve S: the measured copy of the curve in the
    // buffers, which an earlier analysis may have overwritten with its P, so
    // that the same press on the same curve gives the same results.
    const CURVEDATA stored = MeasuredCurveCount() == count ? measuredCurve(count) : sampleBuffers();
    // P has to be made before the write-back further down, which overwrites the very buffers that
    // the stored curve may refer to.
    const PreprocessedCurve processed(stored, {sp.bCurveCutSpine, sp.bCurveInter, sp.bCurveSlipMean});

    // 2. to 4. The curve board emptied, the previous-test copy (all samples),
    // P written back and redrawn (all but the last sample).
    emit curveCleared();
    if (!running) {
        if (renewPreviousTest) {
            // Copied ahead of the write-back, so that this run's processing does not reach the
            // previous test's curve.
            CopyToPreviousTest(count);
            // The count follows the samples, so that the new length appears only once they are in
            // place.
            nPrevCurveCount.store(count);
        }
        WriteBackProcessed(processed.curve(), count);
        // The stress and strain drawn, and taken at the points, are those of
        // the processed force and deformation.
        if (sp.bCurveCutSpine || sp.bCurveInter || sp.bCurveSlipMean)
            DeriveSampleStressAndStrain(count);
    }
    // Comes after the write-back, so a view that reads the buffers draws the processed values, and
    // after curveCleared, so nothing old stays underneath.
    emit curveRedrawn(count, type);

    // 5. The block of the current test type.
    if (const AutoAnalysisPlan *plan = AutoAnalysisPlanFor(type)) {
        // Only this search looks for Pe; with the others a moved Pe is left alone.
        if (plan->search == PointSearch::PmYieldPe)
            forgetMovedPe();
        runSearch(plan->search, type, processed.curve());
        // The steps of the vehicle wire plan depend on the chosen method, so runExtra runs them
        // itself after checking it; running them here too would do them twice.
        if (plan->extra != AnalysisExtra::VehicleWire)
            for (AnalysisStep step : plan->steps)
                runStep(step);
        // Shown only after the steps, because the writers present the strengths that the steps
        // calculate.
        showPoints(plan->shown, PointShow::Analysis);
        runExtra(plan->extra, type);
    }

    // 6.
    emit pointsMarked();
}

// The searches build on each other: Pm alone, then PeH and PeL, then Pe. Each early return leaves
// the fields of the later points as they were. Peel tests take their points from typed edges
// instead, and None touches nothing.
void AnalysisSession::runSearch(PointSearch search, int32_t testType, const CURVEDATA &processed)
{
    if (search == PointSearch::Peel) {
        takePeelPoints();
        return;
    }
    if (search == PointSearch::None)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    const SYSPARA &sp = *SysPara;
    const CURVEDATA stored = sampleBuffers();
    // The settings hold Rp and Rt in percent while the analysis takes ratios: 0.2 becomes 0.002.
    CharacterPointAnalysis analysis(stored, processed, static_cast<float>(AnalysisPara->Rp * 0.01),
                                    static_cast<float>(AnalysisPara->Rt * 0.01));
    // Tension reads its points from P; the others from the buffers, which hold
    // P but for the last sample.
    const CURVEDATA &source = testType == TestType::Tension ? processed : stored;

    // A point found takes force, deformation and time from the source and its
    // strain from the buffers; one not found takes 0 throughout.
    const AnalysisCurve buffers = SampleBufferCurve();
    const auto place = [&](CurvePoint point, const PointFound &found) {
        // The field table names the members of each point, so this one lambda fills all four
        // points alike.
        const PointFields &p = PointFieldsOf(point);
        const Sample s = found.found ? sampleAt(source, found.index) : Sample{};
        r.*p.index = found.found ? found.index : 0;
        r.*p.force = s.f, r.*p.defor = s.d, r.*p.time = s.t;
        r.*p.strain = found.found ? StrainAt(buffers, found.index) : 0.0f;
    };

    // FindPm gives a bare index with no found mark, so it is placed as found; sampleAt turns an
    // index outside the curve into zeros.
    analysis.nPm = FindPm(processed);
    place(CurvePoint::Pm, {true, analysis.nPm});
    if (search == PointSearch::Pm)
        return;

    const PointFound h = FindPeH(stored, processed, AnalysisPara->YieldStartPercent,
                                 AnalysisPara->ReHThreshold, sp.CurMaxLoad);
    // Not found is -1 here, because 0 is a valid sample index. FindPeL and FindPe receive this
    // value, so PeH has to be settled first.
    analysis.nPeH = h.found ? h.index : -1;
    place(CurvePoint::PeH, h);

    const PointFound l = FindPeL(analysis.nPeH, processed);
    analysis.nPeL = l.found ? l.index : -1;
    place(CurvePoint::PeL, l);
    if (search != PointSearch::PmYieldPe)
        return;

    // Searched last, as it needs the results for both PeH and PeL, either of which may be -1.
    const PointFound e = FindPe(analysis.nPeH, analysis.nPeL, processed);
    analysis.nPe = e.found ? e.index : 0;
    place(CurvePoint::Pe, e);
}

// Drops a Pe that was moved by hand before the new search. Without the shown flag nothing was
// moved, and the search simply writes over the fields.
void AnalysisSession::forgetMovedPe()
{
    ANALYSISRESULT &r = *AnalysisResult;
    if (!MarkShown(r.bPeShown))
        return;
    // The search may find no Pe: nothing of the moved one may stay beside it.
    const PointFields &pe = PointFieldsOf(CurvePoint::Pe);
    // Stress is in the list as well: the search fills only index, force, deformation, time and
    // strain, so an old stress would stay even beside a newly found Pe.
    for (float ANALYSISRESULT::*value : {pe.force, pe.defor, pe.time, pe.stress, pe.strain})
        r.*value = 0;
    r.*pe.index = 0;
    r.fPlasticDe = r.fAe = 0;
    r.bPeShown = false;
    // Called once the zeros are in, so that the extension shown goes together with the point.
    ShowYieldPointExtension();
}

void AnalysisSession::takePeelPoints()
{
    ANALYSISRESULT &r = *AnalysisResult;
    r.bPmaxShown = r.bPminShown = r.bPinitShown = r.bPendShown = true;
    takePeelPoint(QStringLiteral("剥离开始点"), r.fPeelStart, r.fFinit, r.fDinit, r.nPinit);
    takePeelPoint(QStringLiteral("剥离结束点"), r.fPeelEnd, r.fFend, r.fDend, r.nPend);
}

// Reads an edge from the record and takes the first sample that reaches it. With deformations 0,
// 1, 2, 3 an edge of 1.5 gives sample 2; an edge of 5 lies beyond the curve and gives the last
// one, sample 3. The references are fields of the result record, so the outcome is stored at once.
void AnalysisSession::takePeelPoint(const QString &column, float &edge, float &force, float &defor,
                                    int32_t &index)
{
    bool ok = false;
    const double typed = RecordText(column).trimmed().toDouble(&ok);
    edge = ok ? static_cast<float>(typed) : 0.0f;
    const CURVEDATA c = sampleBuffers();
    // The edge is kept even without samples; only the point is zeroed, as the last sample read
    // below would not exist.
    if (c.nCount == 0) {
        force = defor = 0;
        index = 0;
        return;
    }
    // The last sample is the answer unless the curve ends beyond the edge; only then is there
    // something to scan for.
    int32_t i = c.nCount - 1;
    if (c.pDefor[c.nCount - 1] > edge) {
        i = 0;
        while (i < c.nCount - 1 && c.pDefor[i] < edge)
            ++i;
    }
    force = c.pLoad[i];
    defor = c.pDefor[i];
    index = i;
}

// Turns one entry of a plan into the matching call. The order is wholly the plan's: a calculator
// placed ahead of the search it depends on would work with the point from before.
void AnalysisSession::runStep(AnalysisStep step)
{
    ANALYSISRESULT &r = *AnalysisResult;
    switch (step) {
    case AnalysisStep::FindMaxForce:
        FindMaxForce();
        break;
    case AnalysisStep::CalcMaxForceStrength:
        CalcMaxForceStrength();
        break;
    case AnalysisStep::FindMaxForcePoint:
        FindMaxForcePoint();
        break;
    case AnalysisStep::CalcAgt:
        CalcAgt();
        break;
    case AnalysisStep::CalcUpperYieldStrength:
        CalcUpperYieldStrength();
        break;
    case AnalysisStep::CalcLowerYieldStrength:
        CalcLowerYieldStrength();
        break;
    case AnalysisStep::FindElasticPoints:
        FindElasticPoints();
        break;
    case AnalysisStep::CalcElasticSlope:
        CalcElasticSlope();
        break;
    case AnalysisStep::CalcAg:
        CalcAg();
        break;
    case AnalysisStep::FindRpPoint:
        FindRpPoint();
        break;
    case AnalysisStep::CalcRpStrength:
        CalcRpStrength();
        break;
    case AnalysisStep::FindRp1Point:
        FindRp1Point();
        break;
    case AnalysisStep::CalcRp1Strength:
        CalcRp1Strength();
        break;
    case AnalysisStep::FindRtPoint:
        FindRtPoint();
        break;
    case AnalysisStep::CalcRtStrength:
        CalcRtStrength();
        break;
    case AnalysisStep::ElongationAfterFractureByMaxDefor:
        // With the setting off the step does nothing, and neither the value nor its display
        // changes. With it on, it goes on as the ordinary elongation step.
        if (!SysPara->MaxDeforToLu)
            break;
        [[fallthrough]];
    case AnalysisStep::ElongationAfterFracture:
        CalcElongationAfterFracture();
        ShowElongationAfterFracture();
        break;
    case AnalysisStep::CalcAValue:
        CalcAValue();
        break;
    case AnalysisStep::ShowAValue:
        ShowAValue();
        break;
    case AnalysisStep::CalcPeelForces:
        CalcPeelForces();
        break;
    case AnalysisStep::ShowPeelResults:
        ShowPeelResults();
        break;
    case AnalysisStep::ShowAnalysisPoints:
        // Lets the view mark the points found so far in the middle of a plan; AutoAnalyze emits
        // the same signal once more at its end.
        emit pointsMarked();
        break;
    case AnalysisStep::FindRubberYieldPoint:
        FindRubberYieldPoint();
        break;
    case AnalysisStep::CalcYieldPointExtension:
        CalcYieldPointExtension();
        break;
    case AnalysisStep::ShowYieldPointExtension:
        ShowYieldPointExtension();
        break;
    case AnalysisStep::TakeBreakPoint:
        TakeBreakPoint();
        break;
    case AnalysisStep::CalcBreakStress:
        CalcBreakStress();
        break;
    case AnalysisStep::ShowBreakResults:
        ShowBreakResults();
        break;
    case AnalysisStep::CalcBreakElongation:
        CalcBreakElongation();
        break;
    case AnalysisStep::FindSpecifiedStressPoint:
        FindSpecifiedStressPoint(r.fSpecStress);
        break;
    case AnalysisStep::ShowElongationAtSpecifiedStress:
        ShowElongationAtSpecifiedStress();
        break;
    case AnalysisStep::FindSpecifiedElongationPoint:
        FindSpecifiedElongationPoint(r.fSpecElong);
        break;
    case AnalysisStep::ShowStressAtSpecifiedElongation:
        ShowStressAtSpecifiedElongation();
        break;
    }
}

// Writes the points named in the bit mask, in one of three ways. Analysis goes by the operator's
// ticks and sets the shown flags, Listing goes by the flags and sets the ticks, and Follow goes by
// the flags and changes neither.
void AnalysisSession::showPoints(uint8_t shown, PointShow how)
{
    using S = AnalysisSession;
    ANALYSISRESULT &r = *AnalysisResult;
    const auto marked = [&](BoardPoint p, ShownFlag flag) {
        if (how != PointShow::Analysis)
            return MarkShown(flag);
        // A point the operator placed counts by its shown flag, whatever its tick says; a point
        // found by search counts by its tick.
        return OperatorPlaced(CurvePointOf(p)) ? flag != 0 : PointIncluded(p);
    };
    const auto mark = [&](BoardPoint p, ShownFlag &flag) {
        if (how == PointShow::Analysis)
            flag = true;
        else if (how == PointShow::Listing)
            IncludePoint(p, true);
    };
    // The points that have a flag and a writer of their own, written in this order. P1 and P2
    // share their writers and Pe follows other rules, so both are handled after the loop.
    const std::tuple<uint8_t, BoardPoint, ShownFlag ANALYSISRESULT::*, void (S::*)()> points[] = {
        {ShowPm, BoardPoint::Pm, &ANALYSISRESULT::bPmShown, &S::ShowMaxForceResults},
        {ShowPeH, BoardPoint::PeH, &ANALYSISRESULT::bPeHShown, &S::ShowUpperYieldResults},
        {ShowPeL, BoardPoint::PeL, &ANALYSISRESULT::bPeLShown, &S::ShowLowerYieldResults},
        {ShowPp, BoardPoint::Pp, &ANALYSISRESULT::bPpShown, &S::ShowRpResults},
        {ShowPt, BoardPoint::Pt, &ANALYSISRESULT::bPtShown, &S::ShowRtResults},
    };
    for (const auto &[bit, point, flag, writer] : points) {
        if ((shown & bit) && marked(point, r.*flag)) {
            mark(point, r.*flag);
            (this->*writer)();
        }
    }
    if (shown & ShowP1P2) {
        // The modulus needs both elastic points, so one alone writes nothing. This is settled
        // before the loop below, which changes the flags and ticks it is read from.
        const bool pair = marked(BoardPoint::P1, r.bP1Shown) && marked(BoardPoint::P2, r.bP2Shown);
        // Listed one by one: a single elastic mark is ticked all the same.
        for (const auto &[point, flag] : {std::pair{BoardPoint::P1, &ANALYSISRESULT::bP1Shown},
                                          std::pair{BoardPoint::P2, &ANALYSISRESULT::bP2Shown}})
            if (how == PointShow::Listing ? MarkShown(r.*flag) : pair)
                mark(point, r.*flag);
        if (pair) {
            ShowElasticPoints();
            ShowModulusResults();
        }
    }
    // Pe found is listed when ticked, with no flag, mark or column of its
    // own; its up-down steps from the index the record holds. Moved, its
    // flag lists it, and its extension follows new lengths.
    if (!(shown & ListPe))
        return;
    // The flag is set for a Pe moved by hand, not for one merely found.
    const bool moved = MarkShown(r.bPeShown);
    // Ticking the point here makes the test further down succeed, so its row is listed in the same
    // pass.
    if (how == PointShow::Listing && moved)
        IncludePoint(BoardPoint::Pe, true);
    // New lengths change the extension of a moved Pe, so it is calculated again before it is
    // shown; in the other cases the row alone is written.
    if (how == PointShow::Follow && moved) {
        CalcYieldPointExtension();
        ShowYieldPointExtension();
    } else if (how == PointShow::Analysis ? marked(BoardPoint::Pe, r.bPeShown)
                                          : PointIncluded(BoardPoint::Pe)) {
        ShowYieldPointRow();
    }
}

void AnalysisSession::runExtra(AnalysisExtra extra, int32_t testType)
{
    ANALYSISRESULT &r = *AnalysisResult;
    switch (extra) {
    case AnalysisExtra::None:
        break;
    case AnalysisExtra::VehicleWire: {
        const int32_t method = nVehicleWireMethod.load();
        // Methods 1 to 5 are known. With any other value, 0 for example, no step runs and the
        // maximum force is not shown.
        if (method < 1 || method > 5)
            break;
        // These are the steps AutoAnalyze held back. The type comes from a plan found there, so
        // the lookup gives a plan here too.
        for (AnalysisStep step : AutoAnalysisPlanFor(testType)->steps)
            runStep(step);
        r.bPmShown = true;
        ShowMaxForceResults();
        break;
    }
    case AnalysisExtra::Scaffolding:
        // Two given forces are looked up as deformations and one given deformation as a force. All
        // three must be in the record before the results are shown.
        r.fDelta1 = DeformationAtForce(r.fL1);
        r.fDelta3 = DeformationAtForce(r.fL3);
        r.fL2 = ForceAtDeformation(r.fDelta2);
        ShowScaffoldingResults();
        break;
    case AnalysisExtra::Slippage:
        for (int i = 0; i < 2; ++i)
            r.fActualDefor[i] = DeformationAtForce(r.fRatedForce[i]);
        ShowSlippageResults();
        break;
    case AnalysisExtra::CompressionRebound: {
        RecordSet *set = OpenRecords();
        if (!set)
            break;
        const ReboundValues values = CurrentReboundValues();
        try {
            // The row must be in edit mode before a field is set; if that is refused, both columns
            // are left alone.
            if (!set->EditCurrent())
                break;
            const std::pair<QString, float *> columns[] = {{ReboundRatioColumns[0], values.P1},
                                                           {ReboundRatioColumns[1], values.P2}};
            for (const auto &[column, value] : columns) {
                // A null pointer means that the page has no such value, and its column keeps its
                // content.
                if (!value)
                    continue;
                const float v = *value;
                // Anything up to 0.0001 counts as no value, negative numbers too: 0.00005 empties
                // the column and sets the page's own value to 0 through the pointer, so that both
                // agree.
                if (v > 0.0001) {
                    set->FieldByName(column).SetAsString(FormatFloat(QStringLiteral("##0.0#"), v));
                } else {
                    set->FieldByName(column).SetAsString(QString());
                    *value = 0;
                }
            }
        } catch (const RecordSetError &e) {
            // A failing column ends the loop and is reported, but the analysis itself goes on to
            // its end.
            MessageBox(e.message(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
        }
        break;
    }
    case AnalysisExtra::Springs: {
        if (SysPara->MachineType == 5)
            break; // evaluated at the end of the test
        // Mode 1 and the modes above 3 start from rated forces and look up deformations; mode 3
        // starts from rated deformations and looks up forces. Modes 0 and 2 calculate nothing
        // here.
        const int32_t mode = TestPara ? TestPara->SpringTestMode : 0;
        if (mode == 1 || mode > 3) {
            for (int i = 0; i < 10; ++i)
                r.fActualDefor[i] = SpringDeformationAtForce(r.fRatedForce[i]);
            ShowSpringActualDeformations();
        } else if (mode == 3) {
            for (int i = 0; i < 10; ++i)
                r.fActualForce[i] = SpringForceAtDeformation(r.fRatedDefor[i]);
            ShowSpringActualForces();
        }
        break;
    }
    }
}
