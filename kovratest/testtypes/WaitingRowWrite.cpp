#include "kovratest/testtypes/WaitingRowWrite.h"

#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"

namespace WaitingTest {

namespace {

using Frame = TDataBoardFrame;

// The cells of `held` whose value the write changed, as they were before it.
Frame::HeldCells changedOf(const Frame::HeldCells &held)
{
    Frame::HeldCells changed;
    for (const auto &[field, before] : held) {
        // A cell the edit had not changed was not read: the write changed
        // it when the edit holds a value of its own for it now.
        if (before.unchanged) {
            if (field.IsChanged())
                changed.emplace_back(field, before);
            continue;
        }
        const Frame::StoredCell now = Frame::CellOf(field);
        if (now.null != before.null || now.text != before.text)
            changed.emplace_back(field, before);
    }
    return changed;
}

} // namespace

bool WriteRow(const std::function<void()> &write, AfterWrite after)
{
    RecordSet &q = *MainDataModule->testADOQuery;
    const bool waiting = OnShownRow();
    // The pending row as the write finds it: what a failed write changed
    // goes back. A row not being edited holds nothing pending but the
    // write's own, which a cancel takes back.
    const bool editing = q.GetState() != RecordSet::State::Browse;
    Frame::HeldCells held;
    if (waiting && editing)
        for (int column = 0; column < q.FieldCount(); ++column)
            if (!q.IsBlobField(column))
                Frame::Hold(held, q.Fields(column));
    const auto takeBack = [&](bool cancel) {
        try {
            if (waiting && editing)
                Frame::PutBack(changedOf(held));
            else if (waiting || cancel)
                q.Cancel();
        } catch (const RecordSetError &) {
        }
    };
    try {
        q.Edit();
        write();
        if (after == AfterWrite::Post && !waiting)
            q.Post();
    } catch (const RecordSetError &) {
        takeBack(true);
        throw;
    } catch (const EConvertError &) {
        // A text in the row that is no number: with no test waiting, a write
        // only kept in the row leaves the edit to the input that put the text
        // there; one that was to be stored stores nothing.
        takeBack(after == AfterWrite::Post);
        throw;
    }
    return waiting;
}

} // namespace WaitingTest
