#pragma once
// A test waiting for the operator's save: a finished test, a crop, an
// imported or restored curve, held in memory (its results unposted in its
// row) until 保存 stores it or the operator gives it up.
//
// It belongs to the row of the board's record set that was shown when it
// began to wait, by that row's key, or to none when no row was shown; quick
// new and new carry a test without a row into the row they make for it.
// While it waits on a row, the record set asks the board before it leaves
// that row, whoever moves it. The flag `bDataUnsaved` and the row are set and
// forgotten together, here only. What the answer no gives back (the test's
// columns, the operator's typing) is the board's, in WaitingTestDrop.cpp.

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

enum class CurvePoint;

namespace WaitingTest {

// The test now waits with a new curve (a test end, an import, a restore),
// on the row the board's record set stands on (none without a current row).
// A test already waiting keeps the row it has, and its curve is new now too.
void Begin();
// A curve is there to cut: a row is shown, or a test waits (with its row or
// without one). With neither, what memory holds is a deleted row's or a
// closed set's curve, which nobody could store: the crop refuses it.
bool CurveHeld();
// The operator cut the shown curve: a new curve, which waits as Begin says
// where a change would (a row shown, or a test waiting already).
void BeginCrop();
// The operator changes the shown test's analysis (a point moved, set or
// deleted, the analysis run again): from here the test waits on the row
// shown, before the change writes anything; its curve stays the stored one.
// False when the change must not be made: with no curve in memory no save
// could store it. A running test begins no wait (its end stores what it
// leaves), nor does a waiting one, nor a change with no row shown, which is
// made in memory only.
bool BeginChange();
// An input of the shown row changed the area or a length its curve's stress
// and strain are derived on, and the test waits as Begin says. A new curve
// waiting is derived again and stays new. Without one, `rowCurve` is the
// row's own stored curve with the new stress and strain (empty when the row
// holds none): the save stores it in place of the buffers, which an analysis
// may have processed, and the wait's curve stays the row's (CurveIsNew
// false). A wait this begins is the input's own: its no gives up the sizes
// typed with it (BegunByInput).
void BeginInputChange(const std::optional<QByteArray> &rowCurve = std::nullopt);
bool BegunByInput();
// The waiting test's curve is not the one its row holds: the save stores it.
// False while only its analysis changed, whose save leaves the row's curve,
// or an input derived the row's own curve again (RowCurve).
bool CurveIsNew();
// The row's stored curve on the sizes an input of this wait gave it, for
// the save to store; empty when no input derived it (or the row holds none)
// and while a new curve waits.
QByteArray RowCurve();
// Stored or given up: forgotten with its row.
void End();
// Given up by the operator (no to its question, the quit's or the signal's
// drop, a start that gives it up): the previous-test copy, six channels and
// count, goes back to what it held when the wait began, since an analysis
// during the wait (a crop's) renewed it with a curve nobody kept; then End.
// (WaitingTestRestore.cpp)
void Drop();
// The previous-test copy as it stands now is what a drop puts back: a test
// end's own curve stays there, for 导入上次试验数据 to bring back. The first
// change of a wait takes it too.
void HoldPreviousTest();
// The key of the test's row; 0 when no test waits or it has no row.
qint64 Row();
inline bool HasRow()
{
    return Row() != 0;
}
// The test waits on the row the board's record set stands on.
bool OnShownRow();
// A waiting test without a row now belongs to row `key`, the row quick new
// or new made for it, which holds no curve of it yet. Nothing for a test that
// has a row.
void Carry(qint64 key);

// The operator placed a point of the waiting test by hand (moved it, made Px
// it, deleted it): carrying the test into a row keeps the point as he left
// it, until the wait ends or the automatic analysis runs again. Nothing
// while no test waits. (WaitingTestCarry.cpp)
void MarkOperatorPoint(CurvePoint point);

// Who answers a leave of the row: the board of the test type in use. True
// lets the record set leave.
extern std::function<bool()> AskBeforeLeave;

// While one lives, leaving the row asks nothing: for a way out whose own
// question is the test's (deleting its rows).
class Unasked
{
public:
    Unasked();
    ~Unasked();
    Unasked(const Unasked &) = delete;
    Unasked &operator=(const Unasked &) = delete;
};

// While one lives, a save that cannot store the waiting test does not say
// why: nobody asked for that save (the test end's own).
class UnaskedSave
{
public:
    UnaskedSave();
    ~UnaskedSave();
    UnaskedSave(const UnaskedSave &) = delete;
    UnaskedSave &operator=(const UnaskedSave &) = delete;
};
bool SavingUnasked();

} // namespace WaitingTest
