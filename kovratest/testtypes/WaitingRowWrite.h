#pragma once
// A write into the row of the board's record set that a writer of its own
// makes: an input's handler, a take, a put-back, a control panel's texts.
// While a test waits on that row, nothing but its save posts the row and
// nothing but the answer no cancels it: the write joins the test's pending
// row, unposted, and a write that fails takes back only the cells it
// changed. With no test waiting, a writer that stores its value posts the
// row, and a failure drops the row's edit.

#include <functional>

namespace WaitingTest {

enum class AfterWrite {
    Keep, // the row stays in edit mode, stored with the row later
    Post, // the row is stored now, unless a test waits on it
};

// `write` into the current row of the board's record set (open, on a row;
// put into edit mode first), then the row posted when asked. A database
// error, or a text that is no number, goes on to the caller once the write
// is taken back: while a test waits on the row, the text cells the write
// changed go back to what the pending row held (the writers write no
// blobs), the rest of the row as it was; with no test waiting, a database
// error cancels the row's edit, and so does any error of a write that was
// to be posted. True when the write joined a waiting test's row.
bool WriteRow(const std::function<void()> &write, AfterWrite after);

} // namespace WaitingTest
