#pragma once
// What the automatic analysis does, as data: the curve preprocessing chosen by
// the three switches, and per test type the point search, the calculators and
// writers in their order, the points shown and stored, and the one extra step
// some types end with. The analysis board runs a plan; nothing here touches a
// widget.

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/CurveData.h"

#include "common/CurveFile.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

// ---- Preprocessing

struct PreprocessSwitches
{
    bool cutSpine = false; // de-spiking and jump removal of the force
    bool inter = false;    // deformation repair
    bool slipMean = false; // smoothing of the force
};

// The preprocessed curve P of a stored curve S: its own arrays when a stage
// ran, S itself (no copy) when every switch is off.
class PreprocessedCurve
{
public:
    PreprocessedCurve(CURVEDATA stored, const PreprocessSwitches &switches);
    const CURVEDATA &curve() const { return view_; }

private:
    OwnedCurve owned_;
    CURVEDATA view_;
};

// ---- Write-back

// The previous-test copy and the write-back of one analysis over the sample
// buffers of `count` samples: all `count` samples of the six channels go to
// the previous-test buffers, then P's force, deformation, displacement and
// time of samples 0 .. count − 2 into the buffers (the last sample keeps its
// recorded values).
// The copy also takes what the record holds of the test's run (the
// previous test's measurements, brought back with its curve).
void CopyToPreviousTest(int32_t count);
extern RunMeasurements PrevRunMeasurements;
void WriteBackProcessed(const CURVEDATA &processed, int32_t count);

// The curve in memory of `count` samples as it was measured, as everything
// written out of memory takes it: the buffers' six channels while they hold
// the measured curve; after a write-back of P, the measured copy's force,
// deformation, displacement and time with the stress and strain derived from
// them on the record's So and Lo (on `gaugeLength` where given).
class MeasuredColumns
{
public:
    explicit MeasuredColumns(int32_t count, std::optional<float> gaugeLength = std::nullopt);
    const CurveColumns &columns() const { return columns_; }
    MeasuredColumns(const MeasuredColumns &) = delete;
    MeasuredColumns &operator=(const MeasuredColumns &) = delete;

private:
    std::vector<float> stress_, strain_;
    CurveColumns columns_;
};
// Those columns as the curve file's bytes.
QByteArray MeasuredCurveFileBytes(int32_t count, std::optional<float> gaugeLength = std::nullopt);

// ---- Per test type

enum class PointSearch { None, Pm, PmYield, PmYieldPe, Peel };

// The calculators and writers a plan may name, run in the order listed.
enum class AnalysisStep {
    FindMaxForce,
    CalcMaxForceStrength,
    FindMaxForcePoint,
    CalcAgt,
    CalcUpperYieldStrength,
    CalcLowerYieldStrength,
    FindElasticPoints,
    CalcElasticSlope,
    CalcAg,
    FindRpPoint,
    CalcRpStrength,
    FindRp1Point,
    CalcRp1Strength,
    FindRtPoint,
    CalcRtStrength,
    // CalcElongationAfterFracture and ShowElongationAfterFracture, only while
    // MaxDeforToLu is set; the second one always.
    ElongationAfterFractureByMaxDefor,
    ElongationAfterFracture,
    CalcAValue,
    ShowAValue,
    CalcPeelForces,
    ShowPeelResults,
    ShowAnalysisPoints,
    FindRubberYieldPoint,
    CalcYieldPointExtension,
    ShowYieldPointExtension,
    TakeBreakPoint,
    CalcBreakStress,
    ShowBreakResults,
    CalcBreakElongation,
    FindSpecifiedStressPoint,
    ShowElongationAtSpecifiedStress,
    FindSpecifiedElongationPoint,
    ShowStressAtSpecifiedElongation,
};

// Points whose results are shown and stored when their include box is ticked
// (P1 and P2 together, only when both boxes are ticked), in this order. ListPe:
// Pe found but no result of the analysis, its row listed on the board only.
enum ShownPoint : uint8_t {
    ShowPm = 1,
    ShowPeH = 2,
    ShowPeL = 4,
    ShowPp = 8,
    ShowPt = 16,
    ShowP1P2 = 32,
    ListPe = 64
};

// The step a few types end with (after the shown points).
enum class AnalysisExtra {
    None,
    VehicleWire,        // the calculators only for methods 1 to 5; Pm shown whatever its box says
    Scaffolding,        // Δ1, Δ3 and L2 looked up on the curve, then their writer
    Slippage,           // the first two actual deformations, then their writer
    CompressionRebound, // P1 and P2 of the board into the open record
    Springs,            // actual deformations or forces by SpringTestMode
};

struct AutoAnalysisPlan
{
    int32_t testType;
    PointSearch search;
    std::vector<AnalysisStep> steps;
    uint8_t shown;
    AnalysisExtra extra;
};

// The plan of a test type; null for a type that runs no block.
const AutoAnalysisPlan *AutoAnalysisPlanFor(int32_t testType);
// The points a plan's analysis shows: those of its mask, and Pm where its
// extra shows it.
uint8_t PointsShownBy(const AutoAnalysisPlan &plan);

// Whether the test type of `plan` (null: none) computes what `step` computes:
// the plan runs it (the vehicle wire by its method 1 to 5 only), or, for the
// yield point extension, the plan lists Pe, whose extension is computed at
// the place the operator gives it.
bool PlanComputes(const AutoAnalysisPlan *plan, AnalysisStep step, int32_t vehicleWireMethod);
