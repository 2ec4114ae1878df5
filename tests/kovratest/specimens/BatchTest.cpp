/*
 * Exercises batch creation at two levels: the range dialog alone, then the new-table dialog that
 * turns an accepted range into staged database rows. A range travels from the three edits through
 * OKBitBtnClick, which converts it and passes it to the KeepRange hook, while
 * NewMultiTableBitBtnClick numbers its rows from the dialog itself. Tests replace the
 * runRangeDialog hook before the click, so the range is answered in code instead of by an
 * operator. The board, the recorded messages and the database come from the fixture and carry over
 * within a test, so loops clear what the next pass counts.
 */
#include "NewTableFixture.h"
#include "ScopedValue.h"
#include "common/CodeTables.h"
#include "kovratest/specimens/MultiNewTableForm.h"
#include "platform/RecordSetGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <climits>
#include <vector>

namespace {

class RangeDialogTest : public NewTableFixture
{
};

// Range texts through "确定": the board holds what converts; what does not
// leaves the dialog open with the conversion's message.
TEST_F(RangeDialogTest, RangeTextsThroughOk)
{
    // The two halves convert in order and each is stored as soon as it succeeds: "10-" leaves 10
    // and 0, and "1-2147483648" leaves 1 and 0 because the upper half is one past the int range.
    // Text without a dash, such as "10", has an empty lower half, which is why its message quotes
    // nothing.
    const struct
    {
        const char *range;
        bool closes;
        int first;
        int last;
        // Null for the cases that close the dialog; it is read only in the branch for those that
        // stay open.
        const char *message;
    } cases[] = {
        {"1-10", true, 1, 10, nullptr},
        {"5-5", true, 5, 5, nullptr},
        {"10-1", true, 10, 1, nullptr},
        {"001-010", true, 1, 10, nullptr},
        {"2147483646-2147483647", true, 2147483646, 2147483647, nullptr},
        {"10", false, 0, 0, "“”不是有效的整数!"},
        {"-7", false, 0, 0, "“”不是有效的整数!"},
        {"10-", false, 10, 0, "“”不是有效的整数!"},
        {"1*5-7", false, 0, 0, "“1*5”不是有效的整数!"},
        {"1-2147483648", false, 1, 0, "“2147483648”不是有效的整数!"},
        {"", false, 0, 0, "请输入编号范围!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        // Each case needs a board without the previous case's values: "10" expects 0 and 0
        // directly after a case that stored 2147483646 and 2147483647.
        useType(1);
        messages.shown.clear();
        TMultiNewTable range;
        range.show();
        range.ProEdit->setText("DORVAN2003-");
        // setText sends no key presses, so text that the key filter would refuse, such as the
        // leading dash of "-7", still reaches the conversion.
        range.RangeEdit->setText(c.range);
        range.EndEdit->setText("-NO");
        range.OKBitBtnClick();
        EXPECT_EQ(range.isVisible(), !c.closes);
        EXPECT_EQ(board->nBatchFrom, c.first);
        EXPECT_EQ(board->nBatchTo, c.last);
        // Unlike the bounds, prefix and suffix are stored only once both halves have converted, so
        // a half-read range leaves them empty.
        EXPECT_EQ(board->strBatchPrefix, c.closes ? "DORVAN2003-" : "");
        EXPECT_EQ(board->strBatchSuffix, c.closes ? "-NO" : "");
        if (c.closes) {
            EXPECT_EQ(range.result(), QDialog::Accepted);
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message);
        }
    }
}

TEST_F(RangeDialogTest, LayoutAndWaysOut)
{
    TMultiNewTable range;
    EXPECT_EQ(range.windowTitle(), "成批新建");
    EXPECT_EQ(range.Label1->text(), "前导字符串(不变):");
    EXPECT_EQ(range.Label2->text(), "变化部分(数字范围,例如1-10):");
    EXPECT_EQ(range.Label3->text(), "后缀字符串(不变):");
    EXPECT_TRUE(range.Label4->text().contains("则其前导字符为DORVAN2003-,而变化部分为1-10,后缀字符为-NO。"));
    // The dialog has not been shown yet, so isVisible would be false for every child; isVisibleTo
    // tells whether the button would appear along with the dialog.
    EXPECT_FALSE(range.BitBtn1->isVisibleTo(&range));
    EXPECT_TRUE(range.OKBitBtn->isDefault());

    // "取消", Esc and the title bar's close store nothing and make no batch.
    board->nBatchFrom = 3;
    // The 3 set on the board differs both from an untouched 0 and from the 1 that accepting "1-10"
    // would store, so either a reset or a store would show.
    for (int way = 0; way < 3; ++way) {
        TMultiNewTable dialog;
        dialog.show();
        dialog.RangeEdit->setText("1-10");
        if (way == 0)
            dialog.CancelBitBtn->click();
        else if (way == 1)
            QTest::keyClick(dialog.RangeEdit, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible()) << way;
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << way;
        EXPECT_EQ(board->nBatchFrom, 3) << way;
    }

    // Enter in any edit presses "确定".
    TMultiNewTable entered;
    entered.show();
    entered.RangeEdit->setText("4-6");
    QTest::keyClick(entered.EndEdit, Qt::Key_Return);
    EXPECT_EQ(entered.result(), QDialog::Accepted);
    EXPECT_EQ(board->nBatchTo, 6);
}

TEST_F(RangeDialogTest, RangeKeyFilter)
{
    TMultiNewTable range;
    range.show();
    // A dash or star is dropped until a digit has been entered, and letters and spaces are always
    // dropped: "a 1b*" leaves "1*". A second dash directly after the first is dropped too, so "1-"
    // followed by "-3" gives "1-3".
    const struct
    {
        const char *before;
        const char *typed;
        const char *after;
    } cases[] = {{"", "-*", ""},
                 {"", "1-2", "1-2"},
                 {"1-", "-3", "1-3"},
                 {"", "a 1b*", "1*"},
                 {"", "12-3*4", "12-3*4"}};
    for (const auto &c : cases) {
        // setText leaves the cursor at the end, so the typed keys are appended to this text.
        range.RangeEdit->setText(c.before);
        QTest::keyClicks(range.RangeEdit, c.typed);
        EXPECT_EQ(range.RangeEdit->text(), c.after) << c.before << " + " << c.typed;
    }
    // Backspace needs a digit first, as the other two keys do.
    range.RangeEdit->clear();
    EXPECT_TRUE(range.bRangeEmpty);
    // Character 8 is Backspace. The handler is called directly because Backspace in an empty edit
    // changes no text, whether the key was swallowed or not; swallowing shows only as the key set
    // to null.
    QChar key(8);
    range.RangeEditKeyPress(key);
    EXPECT_TRUE(key.isNull());
    range.RangeEdit->setText("12");
    EXPECT_FALSE(range.bRangeEmpty);
    QTest::keyClick(range.RangeEdit, Qt::Key_Backspace);
    EXPECT_EQ(range.RangeEdit->text(), "1");
}

class BatchTest : public NewTableFixture
{
protected:
    // The range dialog answered as the operator would.
    void answerRange(TNewTable &dialog, const QString &prefix, const QString &range, const QString &suffix)
    {
        dialog.runRangeDialog = [=](TMultiNewTable &rangeDialog) {
            rangeDialog.show();
            rangeDialog.ProEdit->setText(prefix);
            rangeDialog.RangeEdit->setText(range);
            rangeDialog.EndEdit->setText(suffix);
            rangeDialog.OKBitBtnClick();
            return rangeDialog.result();
        };
    }
};

// The batch numbers from what the range dialog read, whatever the wiring
// keeps of it; the wiring is handed the same range.
TEST_F(BatchTest, NumbersFromTheRangeTheDialogReturns)
{
    // KeepRange is static and the lambda put into it refers to a local vector, so the replacement
    // must not outlast this test.
    const ScopedValue savedKeep(TMultiNewTable::KeepRange);
    std::vector<BatchRange> kept;
    TMultiNewTable::KeepRange = [&](const BatchRange &range) { kept.push_back(range); };
    auto dialog = openDialog();
    answerRange(*dialog, "B", "7-9", "x");
    dialog->NewMultiTableBitBtnClick();

    EXPECT_EQ(column("tempTension", "编号"), (QStringList{"B7x", "B8x", "B9x"}));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].from, 7);
    EXPECT_EQ(kept[0].to, 9);
    EXPECT_EQ(kept[0].prefix, "B");
    EXPECT_EQ(kept[0].suffix, "x");
    // The board was not written behind the wiring's back.
    EXPECT_EQ(board->nBatchFrom, 0);
    EXPECT_TRUE(board->strBatchPrefix.isEmpty());
}

TEST_F(BatchTest, NumbersAndIdentifiersFromTheClickTime)
{
    auto dialog = openDialog();
    setText(*dialog, "Edit1_1", "P-1");
    dialog->NewTableBitBtnClick();
    // The range dialog takes its time: the stem is the click's.
    dialog->runRangeDialog = [&](TMultiNewTable &range) {
        // Moves the clock 75 seconds on while the range dialog is open; a stem read only after it
        // closes would not match the identifiers expected below.
        dialog->clock = [] { return FixedClock.addSecs(75); };
        range.RangeEdit->setText("1-10");
        range.ProEdit->setText("DORVAN2003-");
        range.EndEdit->setText("-NO");
        range.OKBitBtnClick();
        return range.result();
    };
    dialog->NewMultiTableBitBtnClick();

    // The single row first, with the sheet's own (empty) number.
    QStringList numbers{""}, identifiers{"2007359470"};
    // The identifier is the stem followed by the unpadded number, so n = 10 gives 20073594710, one
    // digit longer than the others. The single row took 0 in that place.
    for (int n = 1; n <= 10; ++n) {
        numbers << QString("DORVAN2003-%1-NO").arg(n);
        identifiers << QString("200735947%1").arg(n);
    }
    EXPECT_EQ(column("tempTension", "编号"), numbers);
    EXPECT_EQ(column("tempTension", "Num"), identifiers);
    EXPECT_EQ(column("tempTension", "批号"), QStringList(11, "P-1"));
    EXPECT_EQ(column("tempTension", "试验状态"), QStringList(11, "未更新"));
    EXPECT_EQ(column("tempTension", "引伸计标距"), QStringList(11, "50"));
    // Only the single row counts here; the ten batch rows leave the counter alone.
    EXPECT_EQ(dialog->RowCounter, 1);
    EXPECT_TRUE(dialog->OKBitBtn->isEnabled());
    EXPECT_TRUE(messages.shown.empty());
}

// The batch's own defaults for empty inputs: numbers where a single row
// writes some as text.
TEST_F(BatchTest, BatchEmptyInputRules)
{
    const struct
    {
        int32_t code;
        const char *input;
        const char *column;
        const char *stored;
    } cases[] = {
        {1, "Edit1_11", "面积", "100"},  {2, "Edit2_9", "面积", "100"},  {3, "Edit3_9", "跨距", "0"},
        {4, "Edit4_10", "面积", "100"},  {9, "Edit8_7", "面积", "100"},  {15, "Edit19_7", "载荷P1", "0"},
        {16, "Edit18_7", "预载荷", "0"}, {7, "Edit7_10", "面积", "100"}, {11, "Edit13_6", "原始标距", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        useType(c.code);
        auto dialog = openDialog();
        setText(*dialog, c.input, "");
        // Zero is a valid start, and both ends are included, so "0-2" makes three rows.
        answerRange(*dialog, "", "0-2", "");
        dialog->NewMultiTableBitBtnClick();
        const QString staging = TestTypeStagingTable(c.code);
        EXPECT_EQ(column(staging, "编号"), (QStringList{"0", "1", "2"}));
        EXPECT_EQ(column(staging, c.column), QStringList(3, c.stored));
        // Rows left behind would be counted again by a later case that reads the same table.
        exec("delete from " + DbConnection::QuoteName(staging));
    }
}

TEST_F(BatchTest, NoRowsForCancelReversedOrTooLargeRanges)
{
    auto dialog = openDialog();
    dialog->runRangeDialog = [](TMultiNewTable &range) {
        range.reject();
        return range.result();
    };
    dialog->NewMultiTableBitBtnClick();
    EXPECT_EQ(rowCount("tempTension"), 0);
    // Cancelling returns before the grid is bound to data. The reversed range below gets further:
    // it binds the grid, yet stages no row and shows no message.
    EXPECT_EQ(dialog->BrowseDBGrid->GetDataSource(), nullptr);
    EXPECT_TRUE(dialog->OKBitBtn->isEnabled());
    EXPECT_TRUE(messages.shown.empty());

    answerRange(*dialog, "", "10-1", "");
    dialog->NewMultiTableBitBtnClick();
    EXPECT_EQ(rowCount("tempTension"), 0);
    EXPECT_NE(dialog->BrowseDBGrid->GetDataSource(), nullptr);
    EXPECT_TRUE(messages.shown.empty());

    // "1-10001" is one row over the limit. "0-2147483647" spans 2147483648 numbers, more than a
    // 32-bit int can hold, so a count kept in an int would overflow and could slip under the
    // limit.
    for (const char *range : {"1-10001", "0-2147483647"}) {
        messages.shown.clear();
        answerRange(*dialog, "", range, "");
        dialog->NewMultiTableBitBtnClick();
        EXPECT_EQ(rowCount("tempTension"), 0) << range;
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "编号范围太大，一次最多成批新建10000个试样!");
    }
    // The largest number ends the batch instead of counting on past it.
    answerRange(*dialog, "", "2147483646-2147483647", "");
    // Every int is at most 2147483647, so a loop testing only n <= last could not end by itself
    // here.
    dialog->NewMultiTableBitBtnClick();
    EXPECT_EQ(column("tempTension", "编号"), (QStringList{"2147483646", "2147483647"}));
}

// A row refused halfway: the rows before it stay staged, no row follows,
// one warning and the way out.
TEST_F(BatchTest, FailureKeepsTheRowsBefore)
{
    // In SQLite, abort undoes just the refused insert and leaves earlier changes of the
    // transaction standing, so whether rows 1 and 2 survive is up to the dialog.
    exec("create trigger third before insert on tempTension when new.\"编号\" = '3' "
         "begin select raise(abort, 'refused'); end");
    auto dialog = openDialog();
    answerRange(*dialog, "", "1-5", "");
    dialog->NewMultiTableBitBtnClick();
    // The trigger would let 4 and 5 through, so their absence shows that the batch stopped at the
    // failure.
    EXPECT_EQ(column("tempTension", "编号"), (QStringList{"1", "2"}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "成批新建数据记录未成功，请检查数据库是否存在或者匹配!");
    EXPECT_EQ(messages.shown[0].caption, "警告对话框");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(dialog->OKBitBtn->isEnabled());
    // The kept rows are stored for good: another connection sees them.
    DbConnection other;
    other.Open(path);
    const auto count = other.Prepare("select count(*) from tempTension");
    ASSERT_TRUE(count->Step());
    EXPECT_EQ(count->Int64(0), 2);
}

TEST_F(BatchTest, SteelStrandBatchHidesMoreColumns)
{
    useType(7);
    auto dialog = openDialog();
    dialog->NewTableBitBtnClick();
    DbGrid &grid = *dialog->BrowseDBGrid;
    // Asserted first because the checks below use column indexes up to 27.
    ASSERT_EQ(grid.ColumnCount(), 28);
    // The last column (a state or stored-data column) is hidden on every table.
    EXPECT_FALSE(grid.ColumnVisible(27));
    EXPECT_TRUE(grid.ColumnVisible(13));
    // A range of one number is enough, since the batch path itself changes which columns show.
    // Column 13 is checked before and after as the neighbour that must stay visible beside the
    // hidden column 12.
    answerRange(*dialog, "", "1-1", "");
    dialog->NewMultiTableBitBtnClick();
    EXPECT_FALSE(grid.ColumnVisible(27));
    EXPECT_FALSE(grid.ColumnVisible(12));
    EXPECT_TRUE(grid.ColumnVisible(13));
}

} // namespace
