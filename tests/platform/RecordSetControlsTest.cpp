/*
 * Exercises controls bound to a record set through a data source, on a real database file made
 * anew for each test. Moves and field writes in the set reach the attached controls at once;
 * typing, choices and grid edits go the other way, into the set, and are posted when the row is
 * left. The fixture starts with rows A, B and C, and stored values are read back through a second
 * set so that edits still pending do not show.
 */
#include "platform/RecordSetControls.h"
#include "platform/RecordSetGrid.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class BoundControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath("t.db");
        DbConnection::Create(file,
                             {R"(CREATE TABLE "T" ("Num" TEXT, "批号" TEXT, "形状" TEXT, "试验状态" TEXT,
                                       "curve" BLOB, "analysis" BLOB))"});
        connection.Open(file);
        for (const char *row : {"A", "B", "C"})
            connection.Execute(R"(insert into "T" ("Num", "批号", "形状") values (?, ?, '板材'))",
                               {QString(row) + "-n", QString(row)});
        set.setObjectName("testADOQuery");
        set.SetConnection(&connection);
        set.SetSQL("select * from T");
        set.Open();
        source.SetDataSet(&set);
    }

    // Opens a set of its own, so an edit still pending in `set` is not seen. recNo counts from 1.
    QString storedBatch(int recNo)
    {
        RecordSet check;
        check.SetConnection(&connection);
        check.SetSQL("select * from T");
        check.Open();
        check.SetRecNo(recNo);
        return check.FieldByName("批号").AsString();
    }

    // Counts what a fresh open finds, so a row begun in `set` but not posted is left out.
    int storedRows()
    {
        RecordSet check;
        check.SetConnection(&connection);
        check.SetSQL("select * from T");
        check.Open();
        return check.RecordCount();
    }

    // Members are destroyed in reverse order: the source goes before the set, the set before its
    // connection, and the directory last.
    QTemporaryDir dir;
    DbConnection connection;
    RecordSet set;
    DataSource source;
    // Gives the answers queued in it and keeps the messages shown, so a question in a test needs
    // nobody to click.
    AnsweringMessageService messages;
};

} // namespace

TEST_F(BoundControlsTest, EditFollowsEveryMoveAndItsChangeHandlerRunsAtOnce)
{
    DbEdit edit;
    QStringList changes;
    // Connected before the edit is bound, so the first fill with "A" is among the changes counted.
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString &text) { changes << text; });
    edit.SetDataField("批号");
    edit.SetDataSource(&source);
    EXPECT_EQ(edit.text(), "A");
    set.Next();
    EXPECT_EQ(edit.text(), "B"); // no event loop turn needed
    set.Last();
    EXPECT_EQ(changes, QStringList({"A", "B", "C"}));

    // A value set by a form shows at once too.
    set.Edit();
    set.FieldByName("批号").SetAsString("C2");
    EXPECT_EQ(edit.text(), "C2");
    set.Cancel();
    EXPECT_EQ(edit.text(), "C");
}

TEST_F(BoundControlsTest, EditLetsGoWhileTheSourceHasNoDataSet)
{
    DbEdit edit;
    edit.SetDataField("批号");
    edit.SetDataSource(&source);
    ASSERT_EQ(edit.text(), "A");
    EXPECT_FALSE(edit.isReadOnly());

    source.SetDataSet(nullptr); // a board detaches before a dialog reopens the set
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(edit.isReadOnly());
    set.Close();
    // The set now stands on B, so the text after attaching again comes from the current row and
    // not from what the edit showed before.
    set.SetSQL("Select * from T Where 批号 = 'B'");
    set.Open();
    EXPECT_EQ(edit.text(), ""); // detached: the reopen does not reach it

    source.SetDataSet(&set);
    EXPECT_EQ(edit.text(), "B");
    set.Close();
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(edit.isReadOnly());
}

TEST_F(BoundControlsTest, TypedTextIsWrittenWhenTheEditIsLeftAndPostedByAMove)
{
    DbEdit edit;
    edit.SetDataField("批号");
    edit.SetDataSource(&source);
    edit.show();
    edit.setFocus();
    // With all text selected, the typing replaces "A" instead of being added to it.
    edit.selectAll();
    QTest::keyClicks(&edit, "A9");
    EXPECT_EQ(set.GetState(), RecordSet::State::Edit);
    set.Next(); // the move hands over the typed text and posts it
    EXPECT_EQ(storedBatch(1), "A9");
    EXPECT_EQ(edit.text(), "B");
    EXPECT_TRUE(messages.shown.empty());
}

// On a set open without a current row (nothing matched, its last row
// deleted) the controls take no typing and no choice: no row is begun, none
// stored, nothing said. A row being appended takes them again.
TEST_F(BoundControlsTest, ASetWithoutARowTakesNoTyping)
{
    set.Close();
    set.SetSQL("Select * from T Where 批号 = 'none'");
    set.Open();
    DbEdit edit;
    edit.SetDataField("批号");
    edit.SetDataSource(&source);
    DbComboBox combo;
    combo.addItems({"圆材", "板材"});
    combo.SetDataField("形状");
    combo.SetDataSource(&source);
    edit.show();
    combo.show();
    EXPECT_TRUE(edit.isReadOnly());

    edit.setFocus();
    QTest::keyClicks(&edit, "A9");
    QTest::keyClick(&edit, Qt::Key_Return);
    combo.setFocus();
    QTest::keyClicks(combo.lineEdit(), "x1");
    // Qt emits activated for a user's choice, not for an index set by code, so the test emits it
    // by hand.
    emit combo.activated(1);
    // Taking the focus away gives the combo box its chance to hand over the typed text, which must
    // come to nothing here.
    edit.setFocus();
    EXPECT_EQ(set.GetState(), RecordSet::State::Browse);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(combo.currentText(), "");
    set.Close(); // would post a row begun
    EXPECT_EQ(storedRows(), 3);
    EXPECT_TRUE(messages.shown.empty());

    set.Open();
    set.Append();
    EXPECT_FALSE(edit.isReadOnly());
    edit.setFocus();
    QTest::keyClicks(&edit, "A9");
    emit combo.activated(1);
    set.Post();
    // The set's own statement still matches no stored row; the appended one is the fourth in the
    // table.
    EXPECT_EQ(storedRows(), 4);
    EXPECT_EQ(storedBatch(4), "A9");
    EXPECT_EQ(set.FieldByName("形状").AsString(), "板材");
}

TEST_F(BoundControlsTest, ComboBoxShowsTheColumnAndWritesAChoice)
{
    DbComboBox combo;
    combo.addItems({"圆材", "板材", "管材", "其他"});
    int changes = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
    combo.SetDataField("形状");
    // Whatever naming the field did to the index is left out, so the 1 expected below counts the
    // binding alone.
    changes = 0;
    combo.SetDataSource(&source);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(changes, 1);

    emit combo.activated(2); // the operator picks "管材"
    combo.setCurrentIndex(2);
    EXPECT_EQ(set.FieldByName("形状").AsString(), "管材");
    set.Post();
    EXPECT_EQ(set.FieldByName("形状").AsString(), "管材");

    source.SetDataSet(nullptr);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), "");
}

// A bound text shows the row's column, follows moves and values written by a
// form, lets go with its source, and never puts the set into edit state.
TEST_F(BoundControlsTest, TextFollowsTheRowAndLetsGo)
{
    DbText text;
    text.SetDataField("批号");
    text.SetDataSource(&source);
    EXPECT_EQ(text.text(), "A");
    set.Next();
    EXPECT_EQ(text.text(), "B");
    set.Edit();
    set.FieldByName("批号").SetAsString("B2");
    EXPECT_EQ(text.text(), "B2");
    set.Cancel();
    EXPECT_EQ(text.text(), "B");
    // The edit state came from the form's own Edit and ended with Cancel; showing the values must
    // not have begun another.
    EXPECT_EQ(set.GetState(), RecordSet::State::Browse);
    source.SetDataSet(nullptr);
    EXPECT_EQ(text.text(), "");
    source.SetDataSet(&set);
    EXPECT_EQ(text.text(), "B");
    set.Close();
    EXPECT_EQ(text.text(), "");
}

TEST_F(BoundControlsTest, GridFollowsTheCursorAndPostsAnEditWhenTheRowIsLeft)
{
    DbGrid grid;
    grid.SetDataSource(&source);
    ASSERT_EQ(grid.model()->rowCount(), 3);
    ASSERT_EQ(grid.ColumnCount(), 6);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "批号");

    set.Last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    // Grid rows count from 0 and record numbers from 1, so row 0 is record 1.
    EXPECT_EQ(set.RecNo(), 1);

    ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, 1), "A7", Qt::EditRole));
    EXPECT_EQ(set.GetState(), RecordSet::State::Edit);
    EXPECT_EQ(storedBatch(1), "A"); // not yet posted
    // Choosing another grid row is a move of the set, which posts "A7" before record 2 becomes
    // current.
    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(set.GetState(), RecordSet::State::Browse);
    EXPECT_EQ(storedBatch(1), "A7");
    EXPECT_EQ(set.RecNo(), 2);
}

TEST_F(BoundControlsTest, GridDeletesTheCurrentRowOnlyAfterYes)
{
    DbGrid grid;
    grid.SetDataSource(&source);
    set.SetRecNo(2);
    // Used in this order: No for the direct call, which keeps all three rows, then Yes for
    // Ctrl+Delete.
    messages.answers = {MsgAnswer::No, MsgAnswer::Yes};
    grid.DeleteCurrentRow();
    EXPECT_EQ(set.RecordCount(), 3);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::sendEvent(&grid, &press);
    EXPECT_EQ(set.RecordCount(), 2);
    // With B gone from record 2, the row after it moves up and becomes current.
    EXPECT_EQ(set.FieldByName("批号").AsString(), "C");
    EXPECT_EQ(grid.model()->rowCount(), 2);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "是否删除当前记录?");
}

TEST_F(BoundControlsTest, GridLayoutByPositionIsRebuiltWithTheColumns)
{
    DbGrid grid;
    grid.SetColor(QColor(128, 128, 128));
    grid.SetDataSource(&source);
    grid.SetColumnColor(1, Qt::white);
    grid.SetColumnWidth(1, 80);
    grid.SetColumnVisible(0, false);
    EXPECT_EQ(grid.ColumnColor(1), QColor(Qt::white));
    // Column 2 was given no color of its own, so it shows the grid's.
    EXPECT_EQ(grid.ColumnColor(2), QColor(128, 128, 128));
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1), Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::white));
    EXPECT_EQ(grid.ColumnWidth(1), 80);
    EXPECT_FALSE(grid.ColumnVisible(0));
    // Six columns have positions 0 to 5, so 6 is the first one out of range.
    EXPECT_THROW(grid.SetColumnVisible(6, false), RecordSetError);

    set.Close();
    set.Open(); // fresh columns: the form lays them out again
    EXPECT_TRUE(grid.ColumnVisible(0));
    EXPECT_EQ(grid.ColumnColor(1), QColor(128, 128, 128));
    EXPECT_NE(grid.ColumnWidth(1), 80);
}
