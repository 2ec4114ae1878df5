#pragma once
// The result writers: each copies one point's or one group's values out of the
// results record into the analysis board's row of that point and, as text,
// into the current row of the open record set, by the current test type.
// Every writer follows one rule: nothing for a test type it does not handle;
// otherwise one edit request, then its values in order, a value present above
// its threshold (0.0001 as a rule) and otherwise written as "" (or "0") with
// its field set to 0, but on a row whose results are typed (keepsTyped); the
// row is left in edit state, never posted. With no row to write (the set
// closed, or open without a current row) they show on the board only and
// make no row. The writers are tables (ResultWriters.cpp), one row per label
// or column.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct ANALYSISRESULT;
struct ANALYSISPARA;
struct SYSPARA;
class RecordSet;

// The eight rows of the analysis board, in its order.
enum class BoardPoint { Pm, PeH, PeL, Pp, Pt, Pe, P1, P2 };
inline constexpr int BoardPointCount = 8;
// The texts of a row: index, force, stress, deformation.
enum class BoardCell { Index, Load, Stress, Defor };

// The points the operator places by hand: the eight rows, then the peel
// points. The curve board's codes of its point menus are these plus 1.
enum class CurvePoint { Pm, PeH, PeL, Pp, Pt, Pe, P1, P2, Pinit, Pend, Pmax, Pmin };
inline constexpr int CurvePointCount = 12;
inline CurvePoint CurvePointOf(BoardPoint point)
{
    return static_cast<CurvePoint>(static_cast<int>(point));
}
// Of a curve board code, 1 to 12.
inline CurvePoint CurvePointOfCode(int32_t code)
{
    return static_cast<CurvePoint>(code - 1);
}

enum class ResultWriter {
    MaxForce,
    Peel,
    AValue,
    UpperYield,
    LowerYield,
    YieldPointExtension,
    ElasticPoints,
    Modulus,
    Rp,
    Rt,
    ReductionOfArea,
    ElongationAfterFracture,
    Break,
    ElongationAtSpecifiedStress,
    StressAtSpecifiedElongation,
    Scaffolding,
    SpringActualForces,
    SpringActualDeformations,
    Slippage,
    // One slip only: what the operator's Enter in one load writes.
    SlipAtFirstLoad,
    SlipAtSecondLoad,
    // Pe's row on the board, no column: Pe as the analysis finds it.
    YieldPointRow,
};

// What a writer reads and where it writes.
struct ResultTarget
{
    ANALYSISRESULT &r;
    const SYSPARA &sys;
    const ANALYSISPARA &para;
    RecordSet *set = nullptr; // the record set of the current test type
    // The board's label of a point; unset: no board.
    std::function<void(BoardPoint, BoardCell, const QString &)> showText;
    // Item indices of the data boards' lists the writers read (-1: none chosen).
    int32_t bendShape = -1;         // 0 round bar, 1 plate, 2 tube, 3 other
    int32_t vehicleWireMethod = -1; // the vehicle-wire board's test method
    // False while the row has no test (no curve): nothing was measured, so a
    // missing value's column is left empty, never "0".
    bool tested = true;
    // The row's results are the operator's, typed on a row with no test: a
    // column with nothing to compute it from keeps its text, its field taking
    // it; a typed 最大力总伸长率 of the steel boards is never written.
    bool keepsTyped = false;
};

// Runs one writer. A column the open table lacks, or a set that refuses the
// edit, stops the writer with the record set's error shown; what it wrote
// before stays written.
void WriteResults(ResultWriter writer, const ResultTarget &target);

// While a data board loads a stored row into memory and onto the boards: the
// writers show on the analysis board only and the input change handlers touch
// memory only, so showing a row never changes it. GUI thread only.
class RecordLoadGuard
{
public:
    RecordLoadGuard();
    ~RecordLoadGuard();
    RecordLoadGuard(const RecordLoadGuard &) = delete;
    RecordLoadGuard &operator=(const RecordLoadGuard &) = delete;
};
bool RecordLoading();

// While a data board's Enter works on a row whose results are typed (true
// given): the writers it runs keep them (ResultTarget::keepsTyped). GUI
// thread only.
class TypedResultsKept
{
public:
    explicit TypedResultsKept(bool keeps);
    ~TypedResultsKept();
    TypedResultsKept(const TypedResultsKept &) = delete;
    TypedResultsKept &operator=(const TypedResultsKept &) = delete;

private:
    bool keeps_;
};
bool KeepingTypedResults();

// The index text of a board row: the index from 1 on, "0" below.
QString PointIndexText(int32_t index);

// The results record's 912 bytes into the column `analysis` of the open
// record, which is left in edit state like the writers leave it; nothing
// while the set is closed or has no current row. A refused edit shows the record set's error.
void StoreAnalysisIntoRecord(RecordSet *set, const ANALYSISRESULT &r);

// Every column of the record some writer fills for the test type (whatever
// the board's lists choose) with a result of the test: not those echoing what
// the operator measured on the specimen (Su, the scaffolding's L1, L3 and
// Δ2). Lu is one where the curve gives it (types 1, 7, 8, 14).
std::vector<QString> ResultColumns(int32_t testType);

// A result column the operator may type over, and the field of the results
// record that holds it (its text × factor: newtons into the force unit).
struct TypedResultSlot
{
    QString column;
    float ANALYSISRESULT::*slot = nullptr;
    bool newtons = false;
};
// Those the writers write from the results record as it stands, for the
// test type under the vehicle-wire method given (-1: none chosen): the
// forces, the strengths and the other values with a field of their own; not
// the values computed at writing (屈强比, the modulus), the inputs the
// writers echo, nor what only a curve gives (tension's Ag and Agt).
std::vector<TypedResultSlot> TypedResultSlots(int32_t testType, int32_t vehicleWireMethod);
