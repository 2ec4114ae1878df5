#include "kovratest/testtypes/WaitingTest.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/RecordSet.h"

#include <QCoreApplication>
#include <QPointer>

namespace WaitingTest {

namespace {

int unasked = 0;
int unaskedSaves = 0;
// Set by the ways that make a curve, cleared only when the wait ends.
bool curveIsNew = false;
// The wait was begun by an input of its row (BeginInputChange).
bool byInput = false;
// The row's curve an input derived again, while no new curve waits.
QByteArray rowCurve;
// The set the gate is on: the data module may have made a new one since.
QPointer<RecordSet> gated;

RecordSet *boardSet()
{
    return MainDataModule ? MainDataModule->testADOQuery : nullptr;
}

bool rowShown()
{
    const RecordSet *q = boardSet();
    return q && q->HasCurrentRow();
}

bool askAtGate()
{
    if (unasked > 0 || QCoreApplication::closingDown() ||
        (TDataBoardFrame::MainClosing && TDataBoardFrame::MainClosing()))
        return true;
    return !AskBeforeLeave || AskBeforeLeave();
}

// The row is kept as the gate's key on the board's set: a set made anew, or
// a flag set or cleared elsewhere, leaves no stale row behind.
void setGate(qint64 row)
{
    if (gated && gated != boardSet())
        gated->SetLeaveGate(0, {});
    gated = boardSet();
    if (gated)
        gated->SetLeaveGate(row, row != 0 ? std::function<bool()>(askAtGate) : std::function<bool()>());
}

// A test already waiting keeps its row; a new wait starts on the curve shown.
void beginWait()
{
    if (bDataUnsaved && Row() != 0)
        return;
    if (!bDataUnsaved) {
        curveIsNew = false;
        rowCurve.clear();
        HoldPreviousTest();
    }
    const RecordSet *q = boardSet();
    bDataUnsaved = true;
    setGate(q && q->Active() ? q->Bookmark() : 0);
}

} // namespace

std::function<bool()> AskBeforeLeave = [] {
    TDataBoardFrame *board = DataBoardOf(SysPara ? SysPara->CurrentTestType : 0);
    return !board || board->AskSaveBeforeMove();
};

void Begin()
{
    beginWait();
    curveIsNew = true;
    rowCurve.clear();
}

bool CurveHeld()
{
    return bDataUnsaved || rowShown();
}

void BeginCrop()
{
    if (CurveHeld())
        Begin();
}

bool BeginChange()
{
    if (bTestRunning.load())
        return true;
    if (nCurveCount.load() < 2)
        return false;
    if (!bDataUnsaved && rowShown())
        beginWait();
    return true;
}

void BeginInputChange(const std::optional<QByteArray> &derivedRowCurve)
{
    const bool fresh = !bDataUnsaved;
    if (derivedRowCurve && !CurveIsNew()) {
        beginWait();
        rowCurve = *derivedRowCurve;
    } else {
        Begin();
    }
    if (fresh)
        byInput = true;
}

bool BegunByInput()
{
    return bDataUnsaved && byInput;
}

bool CurveIsNew()
{
    return bDataUnsaved && curveIsNew;
}

QByteArray RowCurve()
{
    return bDataUnsaved && !curveIsNew ? rowCurve : QByteArray();
}

void End()
{
    bDataUnsaved = false;
    curveIsNew = false;
    byInput = false;
    rowCurve.clear();
    setGate(0);
    Analysis()->ForgetOperatorPoints();
}

qint64 Row()
{
    return bDataUnsaved && gated && gated == boardSet() ? gated->LeaveGateKey() : 0;
}

bool OnShownRow()
{
    const RecordSet *q = boardSet();
    return Row() != 0 && q->Active() && q->Bookmark() == Row();
}

void Carry(qint64 key)
{
    if (bDataUnsaved && Row() == 0) {
        curveIsNew = true;
        setGate(key);
    }
}

Unasked::Unasked()
{
    ++unasked;
}

Unasked::~Unasked()
{
    --unasked;
}

UnaskedSave::UnaskedSave()
{
    ++unaskedSaves;
}

UnaskedSave::~UnaskedSave()
{
    --unaskedSaves;
}

bool SavingUnasked()
{
    return unaskedSaves > 0;
}

} // namespace WaitingTest
