#pragma once
// The analysis of the current test without any window: the results record,
// the analysis settings, the sample buffers and the open record set, with the
// calculators, the writers, the spring evaluations and the automatic analysis
// run on them. One session for the program (Analysis()); the analysis board,
// the data boards, the curve board and the test run all call it, and the
// windows follow it through its signals: the analysis board repaints its rows
// and include boxes, the curve board is cleared and redrawn.

#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/analysis/ResultWriters.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

struct ANALYSISRESULT;
struct ANALYSISPARA;
struct CURVEDATA;
struct SYSPARA;
class ChartSeries;
class RecordSet;

// A result computed and written in one call: its calculators, then its writers.
enum class ResultGroup {
    MaxForce,        // CalcMaxForceStrength, ShowMaxForceResults
    UpperYield,      // CalcUpperYieldStrength, ShowUpperYieldResults
    LowerYield,      // CalcLowerYieldStrength, ShowLowerYieldResults
    Rp,              // CalcRpStrength, ShowRpResults
    Rt,              // CalcRtStrength, ShowRtResults
    Modulus,         // CalcElasticSlope, ShowElasticPoints, ShowModulusResults
    Peel,            // CalcPeelForces, ShowPeelResults
    ReductionOfArea, // CalcReductionOfArea, ShowReductionOfArea
};

class AnalysisSession : public QObject
{
    Q_OBJECT
public:
    explicit AnalysisSession(QObject *parent = nullptr);
    ~AnalysisSession() override;

    // ---- What the session works on (null while there is none).
    static ANALYSISRESULT *Record();
    static SYSPARA *Settings();
    static ANALYSISPARA *AnalysisSettings();
    // The record set of the current test type, as the data module opened it.
    RecordSet *Records() const { return records_; }
    void SetRecords(RecordSet *set) { records_ = set; }
    // The open record set: null while it is closed.
    RecordSet *OpenRecords() const;
    // The text of a column of the open record; empty without such a column.
    QString RecordText(const QString &column) const;

    // ---- Inputs of the boards around it.
    std::function<bool()> boardsLocked; // unset: never locked
    // The bend board's shape list (-1 none) and the current board's modulus
    // box. Unset, they are read from the open record's columns 形状 and 弹性模量,
    // to which those controls are bound.
    std::function<int32_t()> bendShape;
    std::function<QString()> modulusText;
    // The compression-rebound board's values P1 and P2 (the analysis may reset
    // them to 0) and its reference deformation. A null value is a ratio nobody
    // set: its column keeps what the operator typed. Unset: both null, 0.
    struct ReboundValues
    {
        float *P1 = nullptr;
        float *P2 = nullptr;
        float referenceDefor = 0;
    };
    std::function<ReboundValues()> reboundValues;
    // The columns of P1 and P2, in this order.
    static const QStringList ReboundRatioColumns;
    int32_t CurrentBendShape() const;
    QString CurrentModulusText() const;
    ReboundValues CurrentReboundValues() const;
    // Back to unset, as at start.
    void ClearInputs();

    // ---- The points the operator placed by hand on the test in memory
    // (moved, made Px, deleted) since its automatic analysis, which forgets them.
    void MarkOperatorPoint(CurvePoint point);
    bool OperatorPlaced(CurvePoint point) const { return operatorPoints_[static_cast<size_t>(point)]; }
    void ForgetOperatorPoints() { operatorPoints_.fill(false); }

    // ---- The include marks of the eight board points (all included at start).
    bool PointIncluded(BoardPoint point) const { return included_[static_cast<size_t>(point)]; }
    void IncludePoint(BoardPoint point, bool included);
    void IncludeAllPoints();
    // The index shown for a point, as a drag on the curve board moves it.
    void ShowPointIndex(BoardPoint point, int32_t index);
    // Whether the points may be moved now (a record is open).
    void SetPointsEditable(bool editable);
    // The board rows of a record without points: every index 0, no values.
    void ShowNoPoints();

    // ---- Calculators on the sample buffers
    // The results of a new curve start empty, but for A and Z, which follow
    // the record's Lu and Su.
    void ClearResults();
    void FindMaxForce();
    void FindMaxForcePoint();
    void CalcMaxForceStrength();
    void CalcUpperYieldStrength();
    void CalcLowerYieldStrength();
    void CalcElasticSlope();
    void FindElasticPoints();
    void FindRubberYieldPoint();
    void FindRpPoint();
    void FindRp1Point();
    void FindRtPoint();
    void CalcRpStrength();
    void CalcRp1Strength();
    void CalcRtStrength();
    void CalcAgt();
    void CalcAg();
    void CalcAValue();
    void CalcYieldPointExtension();
    void CalcElongationAfterFracture();
    void CalcReductionOfArea();
    void CalcPeelForces();
    void TakeBreakPoint();
    void CalcBreakStress();
    void CalcBreakElongation();
    void FindSpecifiedStressPoint(float force);
    void FindSpecifiedElongationPoint(float deformation);
    float DeformationAtForce(float force) const;
    float ForceAtDeformation(float deformation) const;
    // The same look-ups for the spring test, whose rated and actual forces
    // are in N on every sensor while the curve is in the force unit.
    float SpringDeformationAtForce(float newtons) const;
    float SpringForceAtDeformation(float deformation) const;
    // The display timer's live proof point over the drawn force–deformation
    // series, stress over strain where the board draws it so.
    bool CalcLiveElasticSlope(const ChartSeries &series, bool stressStrain);

    // End of a test on the spring (5) and torsion-spring (6) machines: the
    // rated points into the current row, judged, with the segment stiffness.
    void EvaluateSpringTest();
    void EvaluateTorsionSpringTest();

    // ---- Writers: the record's values into the board rows and the open record.
    void Write(ResultWriter writer);
    void ShowMaxForceResults() { Write(ResultWriter::MaxForce); }
    void ShowPeelResults() { Write(ResultWriter::Peel); }
    void ShowAValue() { Write(ResultWriter::AValue); }
    void ShowUpperYieldResults() { Write(ResultWriter::UpperYield); }
    void ShowLowerYieldResults() { Write(ResultWriter::LowerYield); }
    void ShowYieldPointExtension() { Write(ResultWriter::YieldPointExtension); }
    void ShowYieldPointRow() { Write(ResultWriter::YieldPointRow); }
    void ShowElasticPoints() { Write(ResultWriter::ElasticPoints); }
    void ShowModulusResults() { Write(ResultWriter::Modulus); }
    void ShowRpResults() { Write(ResultWriter::Rp); }
    void ShowRtResults() { Write(ResultWriter::Rt); }
    void ShowReductionOfArea() { Write(ResultWriter::ReductionOfArea); }
    void ShowElongationAfterFracture() { Write(ResultWriter::ElongationAfterFracture); }
    void ShowBreakResults() { Write(ResultWriter::Break); }
    void ShowElongationAtSpecifiedStress() { Write(ResultWriter::ElongationAtSpecifiedStress); }
    void ShowStressAtSpecifiedElongation() { Write(ResultWriter::StressAtSpecifiedElongation); }
    void ShowScaffoldingResults() { Write(ResultWriter::Scaffolding); }
    void ShowSpringActualForces() { Write(ResultWriter::SpringActualForces); }
    void ShowSpringActualDeformations() { Write(ResultWriter::SpringActualDeformations); }
    void ShowSlippageResults() { Write(ResultWriter::Slippage); }
    // The slip at load 0 (P1) or 1 (P2) only, the other column left as it is.
    void ShowSlipAtLoad(int load)
    {
        Write(load == 0 ? ResultWriter::SlipAtFirstLoad : ResultWriter::SlipAtSecondLoad);
    }

    // A group computed into the record and written; groupComputed follows.
    void Compute(ResultGroup group);

    // ---- A point the operator moved (its up-down, a drag of its mark, Px
    // made that point), already at its new place: what is taken at it
    // follows, by the calculators of the row's test type that read it, as its
    // automatic analysis runs them, and by no others; an extension that
    // reads the elastic slope reads the one of the row's curve. (MovedPoint.cpp)
    void CalcMovedPoint(CurvePoint point);
    // Then the point's writers, and after an elastic point what the new
    // elastic line moves: Pp where shown (and Pp1 beside it), Ag and Pe's
    // extension where the type computes them.
    void WriteMovedPoint(CurvePoint point);

    // The automatic analysis of the curve in the sample buffers. GUI thread
    // only. Without renewPreviousTest the previous-test copy stays as it is:
    // the curve analysed was brought back from it.
    void AutoAnalyze(bool renewPreviousTest = true);
    // A test analysed without a row, now in a row whose inputs the record
    // holds: what the automatic analysis of its curve on that row stores, the
    // curve neither preprocessed again nor copied as the previous test. The
    // points the test's own search found (no input places them) and those the
    // operator placed stay; every other point is found again on the inputs,
    // the calculators and the test type's extra run on them, and the points
    // shown are written. (CarriedAnalysis.cpp)
    void AnalyseCarried();
    // The shown test's curve was derived again on new inputs (its area,
    // gauge length or extensometer length): every point stays at its index,
    // its force, deformation and time as the row holds them (typed or found),
    // and what it read off the stress and strain there is read again; then
    // what the automatic analysis computes from the inputs follows (the
    // modulus, every strength and extension from the forces held; Pp, Pp1
    // and Pt where shown, searched again on the new elastic line only when
    // lengthChanged: the area places none of them), and the points shown are
    // written, Pe's row with them. (CarriedAnalysis.cpp)
    void FollowInputs(bool lengthChanged);
    // A row shown: the points its record marks shown, of those the row's type
    // shows, ticked on the board and listed there.
    void ListStoredPoints();

signals:
    // A writer put this text into a cell of a board row.
    void cellShown(BoardPoint point, BoardCell cell, const QString &text);
    // A writer ran (the record and the open row hold its values).
    void resultsWritten(ResultWriter writer);
    // Compute() finished the group.
    void groupComputed(ResultGroup group);
    void pointIncludedChanged(BoardPoint point, bool included);
    void pointIndexShown(BoardPoint point, int32_t index);
    void pointsEditableChanged(bool editable);
    // The automatic analysis: the curve board's marks and series are to be
    // emptied; then redrawn from the written-back buffers (count samples); then
    // the characteristic points are to be marked again.
    void curveCleared();
    void curveRedrawn(int32_t count, int32_t testType);
    void pointsMarked();
    // Pp was searched again on an elastic line the operator moved (found or
    // not): an offset line shown is to follow it.
    void proofPointSearchedAgain();
    // A notice for the main window's status bar (how a result was found).
    void statusShown(const QString &text);
    // The program's results record was made or freed (Record() is the new
    // one, or null): whoever keeps pointers into it takes them anew.
    void recordReplaced();

private:
    bool typeComputes(AnalysisStep step) const;
    void runSearch(PointSearch search, int32_t testType, const CURVEDATA &processed);
    // A Pe the operator moved, cleared with everything taken at it and its
    // writer run, before the search places Pe anew.
    void forgetMovedPe();
    void runStep(AnalysisStep step);
    // Which of a plan's points are written, and what picking one does.
    enum class PointShow {
        Analysis, // those ticked on the board, their flags set; a point the operator placed by its own flag
        Follow,   // those whose flags are set; a moved Pe's extension computed again
        Listing,  // those whose flags are set, their boxes ticked
    };
    void showPoints(uint8_t shown, PointShow how);
    void runExtra(AnalysisExtra extra, int32_t testType);
    // The peel stretch from the open row's 剥离开始点 and 剥离结束点.
    void takePeelPoints();
    void takePeelPoint(const QString &column, float &edge, float &force, float &defor, int32_t &index);

    RecordSet *records_ = nullptr;
    std::array<bool, BoardPointCount> included_;
    std::array<bool, CurvePointCount> operatorPoints_{};
};

// The program's session; made on first use, there for as long as the program runs.
AnalysisSession *Analysis();
