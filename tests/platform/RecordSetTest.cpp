/*
 * Checks a record set over a real database file: where its cursor stands, when edits reach the
 * table, which errors it raises, how cells keep NULL, empty and text apart, and who may hold it on
 * a row. Most tests put rows in with statements on the connection, open the set, act on it, and
 * then look at the set itself or at the table through a second set or statement. Moves, Close and
 * a new statement post a pending edit, and several checks lean on that. Two tests use connections
 * alone, for opening files and for reading beside a writer.
 */
#include "platform/RecordSet.h"

#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

// A small results-like table on a real file: text columns, the two byte
// columns last, no key column.
class RecordSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("t.db");
        DbConnection::Create(file,
                             {R"(CREATE TABLE "T" ("Num" TEXT, "批号" TEXT, "面积" TEXT, "试验状态" TEXT,
                                       "curve" BLOB, "analysis" BLOB))"});
        connection.Open(file);
        // Error texts of the set begin with this name; the test of messages compares them whole.
        set.setObjectName("testADOQuery");
        set.SetConnection(&connection);
    }

    // Writes past the set, so it is called before the open that should find the rows. Batch "A"
    // gets the Num "A-n"; 面积 and the two byte columns stay NULL.
    void insertRows(const QStringList &batches, const QString &state = "未完成")
    {
        for (const QString &batch : batches)
            connection.Execute(R"(insert into "T" ("Num", "批号", "试验状态") values (?, ?, ?))",
                               {batch + "-n", batch, state});
    }

    // On a set that is still open, giving a new statement counts as leaving the row, so a pending
    // edit is posted.
    void openAll(const QString &sql = "select * from T")
    {
        set.SetSQL(sql);
        set.Open();
    }

    // Ends with eof set and the cursor on the last row, so a caller that wants to read from the
    // start calls First again. An empty set gives an empty list, because First leaves eof true
    // there.
    QStringList walk()
    {
        QStringList seen;
        for (set.First(); !set.Eof(); set.Next())
            seen << set.FieldByName("批号").AsString();
        return seen;
    }

    // Declared first and so destroyed last: the set and the connection are gone before the
    // directory is removed.
    QTemporaryDir dir;
    QString file;
    DbConnection connection;
    RecordSet set;
};

// Where a set stands. recNo counts from 1 and is -1 without a row, when both flags are true. The
// flags do not simply mean first or last row: MoveBy(2) over three rows stops on row 3 with eof
// false, while Last stops on the same row with eof true.
struct Position
{
    int recNo;
    bool bof;
    bool eof;
};

// Compares the flags as well as the number, since the number alone cannot tell standing on the
// last row from having run past it.
void expectAt(const RecordSet &set, Position want, const char *step)
{
    EXPECT_EQ(set.RecNo(), want.recNo) << step;
    EXPECT_EQ(set.Bof(), want.bof) << step;
    EXPECT_EQ(set.Eof(), want.eof) << step;
}

} // namespace

TEST_F(RecordSetTest, CursorCases)
{
    // One scenario: `rows` are the batches stored before the open, `act` is done to the freshly
    // opened set, and `want` and `batch` tell where it must stand afterwards.
    struct Case
    {
        const char *name;
        QStringList rows;
        std::function<void(RecordSet &)> act;
        Position want;
        QString batch; // current row's 批号 afterwards ("" when none)
    };
    const QStringList three{"A", "B", "C"};
    const Case cases[] = {
        {"open on an empty set", {}, [](RecordSet &) {}, {-1, true, true}, ""},
        {"next on an empty set", {}, [](RecordSet &s) { s.Next(); }, {-1, true, true}, ""},
        {"last on an empty set", {}, [](RecordSet &s) { s.Last(); }, {-1, true, true}, ""},
        {"open lands on the first row", three, [](RecordSet &) {}, {1, true, false}, "A"},
        {"next", three, [](RecordSet &s) { s.Next(); }, {2, false, false}, "B"},
        {"next past the end stays on the last row",
         three,
         [](RecordSet &s) {
             // Last has already set eof, so the Next has nowhere to go and must leave both the row
             // and the flag as they are.
             s.Last();
             s.Next();
         },
         {3, false, true},
         "C"},
        {"prior before the start stays on the first row",
         three,
         [](RecordSet &s) {
             s.Next();
             // Reaches row 1 from row 2; it is the second Prior that tries to go before the start.
             s.Prior();
             s.Prior();
         },
         {1, true, false},
         "A"},
        {"last sets eof", three, [](RecordSet &s) { s.Last(); }, {3, false, true}, "C"},
        {"first after last",
         three,
         [](RecordSet &s) {
             s.Last();
             s.First();
         },
         {1, true, false},
         "A"},
        {"move by two", three, [](RecordSet &s) { EXPECT_EQ(s.MoveBy(2), 2); }, {3, false, false}, "C"},
        {"move by beyond the end",
         three,
         [](RecordSet &s) { EXPECT_EQ(s.MoveBy(7), 2); },
         {3, false, true},
         "C"},
        {"move by back beyond the start",
         three,
         [](RecordSet &s) {
             s.Last();
             // The result counts the steps really made, with their sign: from row 3 only two steps
             // back are left, so -9 gives -2 and sets bof.
             EXPECT_EQ(s.MoveBy(-9), -2);
         },
         {1, true, false},
         "A"},
        {"record number set", three, [](RecordSet &s) { s.SetRecNo(2); }, {2, false, false}, "B"},
        {"append then move posts the row at the end",
         three,
         [](RecordSet &s) {
             s.First();
             // The new row goes to the end although the cursor stood on row 1. The First after it
             // posts the row, which makes the count 4.
             s.Append();
             s.FieldByName("批号").SetAsString("D");
             s.First();
             EXPECT_EQ(s.RecordCount(), 4);
             s.Last();
         },
         {4, false, true},
         "D"},
        {"delete in the middle lands on the next row",
         three,
         [](RecordSet &s) {
             s.Next();
             // The record number stays 2, but the row under it is now C.
             s.Delete();
         },
         {2, false, false},
         "C"},
        {"delete at the end lands on the new last row",
         three,
         [](RecordSet &s) {
             s.Last();
             // The cursor falls back to row 2, and eof is false again although Last had set it.
             s.Delete();
         },
         {2, false, false},
         "B"},
        {"delete the only row empties the set",
         {"A"},
         [](RecordSet &s) { s.Delete(); },
         {-1, true, true},
         ""},
        {"cancel an append goes back",
         three,
         [](RecordSet &s) {
             s.Next();
             s.Append();
             s.FieldByName("批号").SetAsString("X");
             // Drops the new row and returns to row 2, where the append began, not to the first or
             // last row.
             s.Cancel();
         },
         {2, false, false},
         "B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The set of the case before is still open here. That works because no case leaves an edit
        // pending, which the Close below would try to post to the emptied table.
        connection.Execute(R"(delete from "T")");
        insertRows(c.rows);
        set.Close();
        openAll();
        c.act(set);
        expectAt(set, c.want, c.name);
        // On an empty but open set the field is still found and reads as empty text.
        EXPECT_EQ(set.FieldByName("批号").AsString(), c.batch);
    }
}

// Only Append makes a row: on a set without a current row Edit raises and
// EditCurrent declines, and nothing reaches the file; a row present or being
// made takes the values.
TEST_F(RecordSetTest, EditNeverStartsARow)
{
    // `before` brings the opened set into the state to be tried, and `hasRow` tells whether an
    // edit may then begin.
    struct Case
    {
        const char *name;
        QStringList rows;
        std::function<void(RecordSet &)> before;
        bool hasRow;
    };
    const Case cases[] = {
        {"an empty set", {}, [](RecordSet &) {}, false},
        {"its only row deleted", {"A"}, [](RecordSet &s) { s.Delete(); }, false},
        {"an append cancelled",
         {},
         [](RecordSet &s) {
             // On an empty set there is no row to go back to, so the Cancel must leave the set
             // without a current one.
             s.Append();
             s.Cancel();
         },
         false},
        {"a row being appended", {}, [](RecordSet &s) { s.Append(); }, true},
        {"on a row", {"A"}, [](RecordSet &) {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Closed before the table is emptied, so a row still pending would be stored first and
        // then deleted with the rest.
        set.Close();
        connection.Execute(R"(delete from "T")");
        insertRows(c.rows);
        openAll();
        c.before(set);
        EXPECT_EQ(set.HasCurrentRow(), c.hasRow);
        // Kept to show that a refused Edit leaves the state as it was.
        const RecordSet::State state = set.GetState();
        if (c.hasRow) {
            EXPECT_TRUE(set.EditCurrent());
            // Edit must also be accepted right after EditCurrent and on a row that is being
            // appended.
            set.Edit();
            set.FieldByName("批号").SetAsString("N");
            set.Post();
            EXPECT_EQ(set.FieldByName("批号").AsString(), "N");
        } else {
            EXPECT_FALSE(set.EditCurrent());
            EXPECT_THROW(set.Edit(), RecordSetError);
            EXPECT_EQ(set.GetState(), state);
            EXPECT_THROW(set.FieldByName("批号").SetAsString("N"), RecordSetError);
            // Close would post a row begun by mistake, and the reopen then counts what is really
            // in the file.
            set.Close();
            openAll();
        }
        EXPECT_EQ(set.RecordCount(), c.hasRow ? 1 : 0);
    }
    set.Close();
    EXPECT_FALSE(set.HasCurrentRow());
}

TEST_F(RecordSetTest, EditsReachTheFileAndAMovePostsThem)
{
    insertRows({"A", "B"});
    openAll();
    set.Edit();
    set.FieldByName("批号").SetAsString("A2");
    EXPECT_EQ(set.GetState(), RecordSet::State::Edit);
    set.Next(); // posts
    EXPECT_EQ(set.GetState(), RecordSet::State::Browse);

    RecordSet other;
    other.SetConnection(&connection);
    other.SetSQL("select * from T");
    other.Open();
    EXPECT_EQ(other.FieldByName("批号").AsString(), "A2");

    // Cancel throws away the change; Close posts what is pending.
    set.Edit();
    set.FieldByName("批号").SetAsString("lost");
    set.Cancel();
    EXPECT_EQ(set.FieldByName("批号").AsString(), "B");
    set.Edit();
    set.FieldByName("批号").SetAsString("B2");
    set.Close();
    // Closed and opened again so that it reads the file afresh and finds what the Close of `set`
    // posted.
    other.Close();
    other.Open();
    other.Last();
    EXPECT_EQ(other.FieldByName("批号").AsString(), "B2");
}

TEST_F(RecordSetTest, ARowThatStopsMatchingStaysInTheSet)
{
    // The commit of new specimens walks the rows in "未更新" and moves each on;
    // every one of them must stay reachable while it does.
    insertRows({"A", "B", "C"}, "未更新");
    // Outside the filter from the start, so the count of 3 also shows that the condition was
    // applied.
    insertRows({"old"}, "已完成");
    openAll("Select * from T Where 试验状态 = '未更新'");
    ASSERT_EQ(set.RecordCount(), 3);
    for (set.First(); !set.Eof(); set.Next()) {
        set.Edit();
        set.FieldByName("试验状态").SetAsString("未完成");
        // The row no longer matches the statement after this post. If it dropped out of the set,
        // the rows behind it would move up and the next step would pass one over.
        set.Post();
    }
    EXPECT_EQ(set.RecordCount(), 3);
    EXPECT_EQ(walk(), QStringList({"A", "B", "C"}));
    set.First();
    EXPECT_EQ(set.FieldByName("试验状态").AsString(), "未完成");
    // Counts the rows still in the old state without changing a value: Num is set to itself and
    // the number of rows touched comes back, here 0.
    EXPECT_EQ(connection.Execute(R"(update "T" set "Num" = "Num" where "试验状态" = '未更新')"), 0);
}

TEST_F(RecordSetTest, NumbersAreStoredAsTheirShortestTextAndNullReadsEmpty)
{
    insertRows({"A"});
    openAll();
    // The stored text is the shortest one that reads back as the same number: 100.0 becomes "100"
    // with no decimal point, while 12.5 stays "12.5".
    const struct
    {
        double value;
        const char *stored;
    } numbers[] = {{100.0, "100"}, {0.0, "0"}, {12.5, "12.5"}, {0.1, "0.1"}, {50.0, "50"}, {-3.25, "-3.25"}};
    for (const auto &n : numbers) {
        set.Edit();
        set.FieldByName("面积").SetAsFloat(n.value);
        set.Post();
        EXPECT_EQ(set.FieldByName("面积").AsString(), n.stored);
        EXPECT_EQ(set.FieldByName("面积").AsFloat(), n.value);
        // Reads the table without the set. SQLite turns a real bound to a TEXT column into text of
        // its own form, such as "100.0", so the exact text proves more here than typeof does.
        const auto check = connection.Prepare(R"(select "面积", typeof("面积") from "T")");
        ASSERT_TRUE(check->Step());
        EXPECT_EQ(QString::fromUtf8(check->Text(0).data(), qsizetype(check->Text(0).size())), n.stored);
        EXPECT_EQ(check->Text(1), "text") << n.stored; // bound as text, never as a real
    }

    set.Edit();
    // Stores NULL, not an empty text. AsString reads the same for both, so code that wants a
    // number has to check before calling AsFloat, which raises here.
    set.FieldByName("面积").Clear();
    set.Post();
    EXPECT_TRUE(set.FieldByName("面积").IsNull());
    EXPECT_EQ(set.FieldByName("面积").AsString(), "");
    EXPECT_THROW(set.FieldByName("面积").AsFloat(), RecordSetError); // StrToFloat of ""
}

TEST_F(RecordSetTest, ErrorsCarryTheSetAndTheDatabaseText)
{
    insertRows({"A"});
    // Runs the call and returns the text of its error. A call that raises nothing gives a marker
    // text instead, so the comparison fails and shows it.
    const auto message = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const RecordSetError &e) {
            return e.message();
        }
        return QString("<no error>");
    };
    EXPECT_EQ(message([&] { set.FieldByName("批号"); }),
              "testADOQuery: Cannot perform this operation on a closed dataset");
    openAll();
    EXPECT_EQ(message([&] { set.FieldByName("缺少的列"); }), "testADOQuery: Field '缺少的列' not found");
    // Finding the field works while browsing; it is the write that needs Edit or Append first.
    EXPECT_EQ(message([&] { set.FieldByName("批号").SetAsString("x"); }),
              "testADOQuery: Dataset not in edit or insert mode");
    set.Close();
    set.SetSQL("select * from Missing");
    // The part after the set's name is SQLite's own wording. A failed open leaves the set closed.
    EXPECT_EQ(message([&] { set.Open(); }), "testADOQuery: no such table: Missing");
    EXPECT_FALSE(set.Active());

    // Column names compare without letter case, as the database's do.
    openAll("select * from t");
    EXPECT_EQ(set.FieldIndex("NUM"), 0);
    EXPECT_EQ(set.FieldIndex("Curve"), 4);
}

TEST_F(RecordSetTest, BytesRoundTripExactlyAndAreNotReadByTheOpen)
{
    // The results record: 912 bytes with zero bytes and line ends in it.
    QByteArray analysis(912, '\0');
    // Bytes 7, 8 and 9 become 0, 10 and 9, and the pattern goes on so. Code that took the data for
    // a C string would stop at the first zero byte, and text handling of files could change the
    // line ends.
    for (int i = 0; i < analysis.size(); ++i)
        analysis[i] = char(i % 7 == 0 ? 0 : i % 7 == 1 ? 10 : i % 256);
    ASSERT_TRUE(writeFileBytes(dir.filePath("tmp.dat"), analysis));

    insertRows({"A"});
    openAll();
    set.Edit();
    set.FieldByName("analysis").LoadFromFile(dir.filePath("tmp.dat"));
    set.FieldByName("curve").SetAsBytes("数据量：2\r\n");
    set.Post();

    // Closing and opening again makes the reads below come from the table and not from values the
    // edit held.
    set.Close();
    openAll();
    EXPECT_TRUE(set.FieldByName("analysis").IsBlob());
    EXPECT_EQ(set.FieldByName("analysis").AsBytes(), analysis);
    EXPECT_FALSE(set.FieldByName("analysis").IsNull());
    set.FieldByName("analysis").SaveToFile(dir.filePath("back.dat"));
    EXPECT_EQ(fileBytes(dir.filePath("back.dat")), analysis);
    EXPECT_EQ(set.FieldByName("curve").AsBytes(), QByteArray("数据量：2\r\n"));

    // The grid reads no bytes; the open left them in the file.
    EXPECT_EQ(set.CellText(0, set.FieldIndex("analysis")), "");

    // A row without bytes.
    set.Append();
    set.FieldByName("批号").SetAsString("B");
    set.Post();
    EXPECT_TRUE(set.FieldByName("curve").IsNull());
    EXPECT_TRUE(set.FieldByName("curve").AsBytes().isEmpty());

    // A value of the edit's own, dropped: the field reads the table again,
    // and the post stores the rest of the edit.
    const RecordField curve = set.FieldByName("curve");
    // Both fields are held through Edit, Revert and Post, and each read must follow the state of
    // the set at that moment.
    const RecordField batch = set.FieldByName("批号");
    EXPECT_FALSE(curve.IsChanged());
    set.Edit();
    EXPECT_FALSE(curve.IsChanged());
    curve.SetAsBytes("数据量：3\r\n");
    batch.SetAsString("C");
    EXPECT_TRUE(curve.IsChanged());
    EXPECT_TRUE(batch.IsChanged());
    // Any row's bytes without moving, the edit's own on its row.
    EXPECT_EQ(set.CellBytes(0, curve.Index()), QByteArray("数据量：2\r\n"));
    EXPECT_EQ(set.CellBytes(1, curve.Index()), QByteArray("数据量：3\r\n"));
    // With two rows, 2 is past the end: it gives empty bytes and no error.
    EXPECT_EQ(set.CellBytes(2, curve.Index()), QByteArray());
    EXPECT_EQ(set.RecNo(), 2);
    EXPECT_EQ(set.GetState(), RecordSet::State::Edit);
    curve.Revert();
    EXPECT_FALSE(curve.IsChanged());
    EXPECT_TRUE(curve.IsNull());
    EXPECT_TRUE(curve.AsBytes().isEmpty());
    EXPECT_EQ(batch.AsString(), "C");
    set.Post();
    EXPECT_FALSE(batch.IsChanged());
    EXPECT_TRUE(curve.IsNull());
    EXPECT_EQ(batch.AsString(), "C");
    // An empty blob in the table is no NULL.
    connection.Execute(R"(update "T" set "curve" = x'' where "批号" = 'C')");
    // The table was changed past the set and the held field sees it without a reopen, because it
    // goes to the table for these bytes.
    EXPECT_FALSE(curve.IsNull());
}

TEST_F(RecordSetTest, BoundValuesAndReadOnlyStatements)
{
    insertRows({"O'Neil", "B"});
    set.SetSQL("Select * from T Where 批号 = :value");
    // A bound value needs no quoting; pasted into the statement, the apostrophe would end the text
    // too early.
    set.SetParameter("value", "O'Neil");
    set.Open();
    ASSERT_EQ(set.RecordCount(), 1);
    EXPECT_EQ(set.FieldByName("Num").AsString(), "O'Neil-n");
    EXPECT_TRUE(set.CanModify());

    // A row of a distinct result may stand for several rows of the table, so there is no single
    // one to write an edit back to.
    set.SetSQL("select distinct 批号 from T order by 批号 desc");
    set.Open();
    EXPECT_FALSE(set.CanModify());
    EXPECT_EQ(walk(), QStringList({"O'Neil", "B"}));
    EXPECT_THROW(set.Edit(), RecordSetError);

    set.SetSQL(R"(delete from "T" where "批号" = :b)");
    set.SetParameter("b", "B");
    // Returns the number of rows deleted.
    EXPECT_EQ(set.ExecSQL(), 1);
    // One statement at a time: a second one after ";" never runs unseen.
    set.SetSQL(R"(delete from "T"; drop table "T")");
    EXPECT_THROW(set.ExecSQL(), RecordSetError);
    openAll();
    // The row is still there, so the refused text did not run its first statement either.
    EXPECT_EQ(set.RecordCount(), 1);
}

TEST_F(RecordSetTest, ATableByNameOpensInStoredOrder)
{
    insertRows({"C", "A", "B"});
    // A table name takes the place of a statement. The batches went in unsorted, so C, A, B coming
    // back shows that no sorting was done.
    set.SetTableName("T");
    set.Open();
    EXPECT_EQ(walk(), QStringList({"C", "A", "B"}));
    EXPECT_EQ(set.FieldCount(), 6);
    EXPECT_EQ(set.FieldNames().first(), "Num");
}

TEST_F(RecordSetTest, RowDeletedBehindTheSetIsReportedOnPost)
{
    insertRows({"A"});
    openAll();
    connection.Execute(R"(delete from "T")");
    // Still succeeds, since the set holds the row from its open. Only the post, which finds no row
    // to update, can notice the loss.
    set.Edit();
    set.FieldByName("批号").SetAsString("Z");
    EXPECT_THROW(set.Post(), RecordSetError);
    // Gives up the edit, so none is left for a later Close to post.
    set.Cancel();
}

TEST_F(RecordSetTest, UsedOnTheGuiThreadOnly)
{
    insertRows({"A"});
    openAll();
    bool refused = false;
    EXPECT_EQ(set.FieldByName("批号").AsString(), "A"); // checked on this thread first
    int refusedReads = 0;
    QThread *worker = QThread::create([&] {
        // Errors are caught inside the thread's own function, because an exception that left it
        // would end the program.
        try {
            set.Next();
        } catch (const RecordSetError &) {
            refused = true;
        }
        for (int i = 0; i < 2; ++i) {
            try {
                set.FieldByName("批号").AsString();
            } catch (const RecordSetError &) {
                ++refusedReads;
            }
        }
    });
    worker->start();
    // The worker has ended when wait returns, so the plain variables it wrote can be read here
    // without a lock.
    worker->wait();
    delete worker;
    EXPECT_TRUE(refused);
    EXPECT_EQ(refusedReads, 2); // a cell read from another thread too, every time
    EXPECT_EQ(set.FieldByName("批号").AsString(), "A");
}

TEST_F(RecordSetTest, CellsKeepNullEmptyAndTextApartAcrossReopenedSets)
{
    // Enough rows for several blocks of row memory, which a closed set
    // leaves to the next one.
    connection.Execute("begin");
    // The remainder of i by 3 picks the batch: row 0 gets NULL, row 1 an empty text, row 2 "批-2",
    // and so on. One transaction around the loop spares SQLite a commit for each of the 20000
    // rows.
    for (int i = 0; i < 20000; ++i)
        connection.Execute(R"(insert into "T" ("Num", "批号", "面积") values (?, ?, ?))",
                           {QString::number(i),
                            i % 3 == 0   ? QVariant()
                            : i % 3 == 1 ? QVariant(QString(""))
                                         : QVariant(QString("批-%1").arg(i)),
                            QString(40, QChar(u'面'))});
    connection.Execute("commit");
    for (int round = 0; round < 2; ++round) {
        // The second round asks for other columns in another order, so memory left by the first is
        // filled in a different shape. Its third column is a blob of no bytes in each row.
        openAll(round == 0 ? "select * from T" : R"(select "批号", "Num", x'' as "b" from T)");
        int row = 0;
        for (set.First(); !set.Eof(); set.Next(), ++row) {
            const RecordField batch = set.FieldByName("批号");
            // AsString gives empty text for rows 0 and 1 alike, so only IsNull tells NULL from
            // empty. ASSERT stops at the first bad row instead of reporting thousands.
            ASSERT_EQ(batch.IsNull(), row % 3 == 0) << row;
            ASSERT_EQ(batch.AsString(), row % 3 == 2 ? QString("批-%1").arg(row) : QString()) << row;
            ASSERT_EQ(set.FieldByName("Num").AsString(), QString::number(row));
            if (round == 1) {
                ASSERT_FALSE(set.FieldByName("b").IsNull()); // an empty blob is no NULL
            }
        }
        EXPECT_EQ(row, 20000);
        set.Close();
    }
}

TEST_F(RecordSetTest, CellsOfEveryLengthReadBackIntoTheirOwnColumns)
{
    // Bytes between the text columns, so the columns the open reads are not
    // the first ones of the table; texts of every length up to 40 bytes, some
    // with a zero byte inside; numbers read as their text.
    connection.Execute(R"(CREATE TABLE "M" ("a" TEXT, "b" BLOB, "c" TEXT, "n" INTEGER, "r" REAL))");
    // Letters counted on from the base and shifted by the length, with a zero character in the
    // middle from length 3 on: length 4 from 'a' gives e, f, zero, h. The shift makes texts of
    // different lengths differ in their letters too, so a cell read from the wrong row shows.
    const auto textOf = [](int length, char base) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += i == length / 2 && length >= 3 ? QChar(0) : QChar(base + (i + length) % 26);
        return text;
    };
    // Every third byte is zero and the others are above 127: length 5 gives 0, 201, 202, 0, 204.
    const auto bytesOf = [](int length) {
        QByteArray bytes(length, '\0');
        for (int i = 0; i < length; ++i)
            bytes[i] = char(i % 3 == 0 ? 0 : 200 + i % 50);
        return bytes;
    };
    // Lengths 0 to 40.
    constexpr int lengths = 41;
    connection.Execute("begin");
    // "a" grows while "c" shrinks: row 0 holds 0 and 40 characters, row 40 holds 40 and 0. A
    // column boundary that is off by a few bytes would therefore show in one of the two.
    for (int n = 0; n < lengths; ++n)
        connection.Execute(R"(insert into "M" values (?, ?, ?, ?, ?))",
                           {textOf(n, 'a'), bytesOf(n), textOf(lengths - 1 - n, 'A'), n, n + 0.5});
    // NULL beside the empty text and the empty bytes; a row of more text
    // than short offsets reach.
    connection.Execute(R"(insert into "M" values (NULL, NULL, '', NULL, NULL))");
    connection.Execute(R"(insert into "M" values ('', x'', NULL, 7, NULL))");
    const QString longText = textOf(40000, 'a');
    connection.Execute(R"(insert into "M" values (?, NULL, 'tail', NULL, 3))", {longText});
    connection.Execute("commit");

    // The second open fills the row memory the first one left; the last reads
    // the bytes with the rows.
    for (const char *sql :
         {"select * from M", "select * from M", R"(select "c", "b", "a", "n", "r" from M)"}) {
        SCOPED_TRACE(sql);
        openAll(sql);
        // The 41 rows of the loop and the three special ones, 44 in all.
        ASSERT_EQ(set.RecordCount(), lengths + 3);
        int n = 0;
        // Ends by count and not by Eof. The last Next already moves onto the row of NULLs, so the
        // checks after the loop start there without a move of their own.
        for (set.First(); n < lengths; set.Next(), ++n) {
            ASSERT_EQ(set.FieldByName("a").AsString(), textOf(n, 'a')) << n;
            ASSERT_EQ(set.FieldByName("c").AsString(), textOf(lengths - 1 - n, 'A')) << n;
            ASSERT_EQ(set.FieldByName("b").AsBytes(), bytesOf(n)) << n;
            ASSERT_EQ(set.FieldByName("n").AsString(), QString::number(n)) << n;
            ASSERT_EQ(set.FieldByName("r").AsString(), QString::number(n + 0.5)) << n;
            // Matters most for row 0, whose text is empty but not NULL.
            ASSERT_FALSE(set.FieldByName("a").IsNull()) << n;
        }
        EXPECT_TRUE(set.FieldByName("a").IsNull());
        EXPECT_TRUE(set.FieldByName("b").IsNull());
        EXPECT_FALSE(set.FieldByName("c").IsNull());
        EXPECT_TRUE(set.FieldByName("n").IsNull());
        set.Next();
        EXPECT_FALSE(set.FieldByName("a").IsNull());
        EXPECT_FALSE(set.FieldByName("b").IsNull()); // empty bytes are no NULL
        EXPECT_TRUE(set.FieldByName("c").IsNull());
        EXPECT_EQ(set.FieldByName("n").AsString(), "7");
        set.Next();
        EXPECT_EQ(set.FieldByName("a").AsString(), longText);
        EXPECT_TRUE(set.FieldByName("b").IsNull());
        EXPECT_EQ(set.FieldByName("c").AsString(), "tail");
        EXPECT_TRUE(set.FieldByName("n").IsNull());
        // The column is REAL, so SQLite keeps the 3 as a real and writes it as "3.0". Reading does
        // not shorten it as SetAsFloat does when it stores a number.
        EXPECT_EQ(set.FieldByName("r").AsString(), "3.0");
        set.Close();
    }
}

TEST(DbConnection, OpenNeverCreatesAFile)
{
    QTemporaryDir dir;
    DbConnection connection;
    const QString missing = dir.filePath("KovraTest.db");
    EXPECT_THROW(connection.Open(missing), RecordSetError);
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(QFile::exists(missing));
    // The whole directory has to stay empty, so a side file left by the failed open would be
    // noticed too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // A file that is not a database is refused at the open, not at the first query.
    ASSERT_TRUE(writeFileBytes(missing, "not a database at all, just text"));
    // SQLite does not look into a file until something is read from it, so Open has to read before
    // it can refuse this one.
    EXPECT_THROW(connection.Open(missing), RecordSetError);
    EXPECT_FALSE(connection.Connected());

    // Create refuses an existing file and leaves it as it was.
    EXPECT_THROW(DbConnection::Create(missing, {"CREATE TABLE x (a TEXT)"}), RecordSetError);
    EXPECT_EQ(fileBytes(missing), QByteArray("not a database at all, just text"));
}

TEST(DbConnection, AReaderNeverFailsTheWriter)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("KovraTest.db");
    DbConnection::Create(file, {R"(CREATE TABLE "T" ("a" TEXT))"});
    DbConnection writer;
    writer.Open(file);
    writer.Execute(R"(insert into "T" values ('1'))");

    // The report program holds a read open in the middle of a walk.
    DbConnection reader;
    reader.Open(file, true);
    const auto reading = reader.Prepare(R"(select "a" from "T")");
    // One step and no end: the statement stays in the middle of its result, which keeps its read
    // open during the writes below.
    ASSERT_TRUE(reading->Step());

    // In SQLite's rollback journal mode the reader's shared lock would keep this commit from
    // finishing.
    EXPECT_EQ(writer.Execute(R"(insert into "T" values ('2'))"), 1);
    // Two rows are changed, so the one inserted during the open read is counted as well.
    EXPECT_EQ(writer.Execute(R"(update "T" set "a" = 'x')"), 2);
    EXPECT_THROW(reader.Execute(R"(insert into "T" values ('3'))"), RecordSetError); // read only
}

namespace {

// Each way the set can leave its current row, and a few that stay on it.
struct Leave
{
    const char *name;
    std::function<void(RecordSet &)> move;
    // True when the move would take the set off the gated row, and the gate must then be asked
    // exactly once.
    bool leaves;
};

// Written for three rows with the set on row 2: MoveBy(-5) ends on row 1, SetRecNo(2) is the row
// it stands on, and SetRecNo(9) names no row and so goes nowhere.
const Leave Leaves[] = {
    {"First", [](RecordSet &s) { s.First(); }, true},
    {"Last", [](RecordSet &s) { s.Last(); }, true},
    {"Next", [](RecordSet &s) { s.Next(); }, true},
    {"Prior", [](RecordSet &s) { s.Prior(); }, true},
    {"MoveBy", [](RecordSet &s) { s.MoveBy(-5); }, true},
    {"SetRecNo", [](RecordSet &s) { s.SetRecNo(3); }, true},
    {"Append", [](RecordSet &s) { s.Append(); }, true},
    {"Close", [](RecordSet &s) { s.Close(); }, true},
    {"SetSQL", [](RecordSet &s) { s.SetSQL("select * from T"); }, true},
    {"SetTableName", [](RecordSet &s) { s.SetTableName("T"); }, true},
    {"SetRecNoSameRow", [](RecordSet &s) { s.SetRecNo(2); }, false},
    {"SetRecNoOutOfRange", [](RecordSet &s) { s.SetRecNo(9); }, false},
    {"MoveByZero", [](RecordSet &s) { s.MoveBy(0); }, false},
};

} // namespace

TEST_F(RecordSetTest, LeavingTheGatedRowAsksItsOwnerFirst)
{
    insertRows({"A", "B", "C"});
    for (const Leave &leave : Leaves) {
        for (bool allow : {false, true}) {
            SCOPED_TRACE(std::string(leave.name) + (allow ? " allowed" : " refused"));
            // Clears the mark a round before may have stored; otherwise the count at the end would
            // find it again.
            connection.Execute(R"(update "T" set "面积" = NULL)");
            openAll();
            set.SetRecNo(2);
            const qint64 key = set.Bookmark();
            int asked = 0;
            // The gate belongs to the row with this bookmark. It counts how often it is asked and
            // gives this round's answer.
            set.SetLeaveGate(key, [&] {
                ++asked;
                return allow;
            });
            set.Edit();
            // Left pending on purpose: whether this text reaches the table shows whether the move
            // posted.
            set.FieldByName("面积").SetAsString("waiting");
            bool refused = false;
            try {
                leave.move(set);
            } catch (const RecordSetLeaveRefused &) {
                refused = true;
            }
            EXPECT_EQ(asked, leave.leaves ? 1 : 0);
            EXPECT_EQ(refused, leave.leaves && !allow);
            if (refused) {
                // Nothing moved and nothing was written.
                EXPECT_EQ(set.Bookmark(), key);
                EXPECT_EQ(set.GetState(), RecordSet::State::Edit);
                EXPECT_EQ(set.FieldByName("面积").AsString(), "waiting");
                set.Cancel();
            }
            RecordSet other;
            other.SetConnection(&connection);
            other.SetSQL(R"(select * from T where "面积" = 'waiting')");
            other.Open();
            // A move that stays on the row still posts, as every move does.
            EXPECT_EQ(other.RecordCount(), refused ? 0 : 1);
            // The gate refers to variables of this round, so it is taken off before they go, and
            // before the Close below, which would ask it again.
            set.SetLeaveGate(0, {});
            // After an allowed Append this drops the new row, which Close would otherwise post.
            // After an allowed Close it meets a closed set and must do nothing.
            set.Cancel();
            set.Close();
        }
    }
}

TEST_F(RecordSetTest, TheGateIsNotAskedInsideATransactionOrWhileItAnswers)
{
    insertRows({"A", "B", "C"});
    openAll();
    const qint64 key = set.Bookmark();
    int asked = 0;
    // Kept apart from the gate, so a later step can change the answer while the same gate stays in
    // place.
    std::function<bool()> answer = [] { return true; };
    set.SetLeaveGate(key, [&] {
        ++asked;
        return answer();
    });

    // A walk that opened a transaction is refused unasked; one that asks first goes.
    connection.Execute("BEGIN IMMEDIATE");
    // Refused although the answer would be yes: inside a transaction the gate is not asked at all,
    // as the count of 0 below shows.
    EXPECT_THROW(set.Next(), RecordSetLeaveRefused);
    connection.Execute("ROLLBACK");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(set.Bookmark(), key);

    // A leave that comes while the question is open is refused, not asked again.
    bool innerRefused = false;
    answer = [&] {
        try {
            set.Last();
        } catch (const RecordSetLeaveRefused &) {
            innerRefused = true;
        }
        return true;
    };
    // The gate is asked once, the Last made inside it is refused, and this Next still goes on to
    // row 2.
    set.Next();
    EXPECT_TRUE(innerRefused);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(set.RecNo(), 2);

    // An answer after which the set no longer stands on the row ends the move.
    set.First();
    asked = 0;
    answer = [&] {
        // With the gate off, the Last goes through to row 3. The yes that follows no longer fits
        // the row it was asked for, so the outer Next must stop instead of moving on from there.
        set.SetLeaveGate(0, {});
        set.Last();
        return true;
    };
    EXPECT_THROW(set.Next(), RecordSetLeaveRefused);
    EXPECT_EQ(set.RecNo(), 3);

    // AskLeave is the same question without a move.
    set.First();
    answer = [] { return false; };
    // Set anew, because the answer before took the gate off.
    set.SetLeaveGate(key, [&] { return answer(); });
    EXPECT_FALSE(set.AskLeave());
    answer = [] { return true; };
    EXPECT_TRUE(set.AskLeave());
    set.Next();
    EXPECT_TRUE(set.AskLeave()); // off the gated row: nothing to ask
    EXPECT_TRUE(set.GotoBookmark(key));
    EXPECT_EQ(set.RecNo(), 1);
    // No row has this key: the call returns false and leaves the set on row 1.
    EXPECT_FALSE(set.GotoBookmark(key + 100));
    EXPECT_EQ(set.RecNo(), 1);
}
