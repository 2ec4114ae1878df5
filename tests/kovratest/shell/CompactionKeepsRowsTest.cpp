// 压缩数据库 on the whole program, over a tension table with a gap (its first
// specimen deleted) and the board on a later specimen: whatever holds a row
// (the board's record set, the browse window, a waiting test, a run) still
// means the same specimen afterwards, so every change lands in that row and
// no other row changes. While a test runs or its end stores it, the command
// only says so.
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <QAction>
#include <QTest>

#include <map>

namespace {

const QString Shown = QStringLiteral("n6");
const QString Typed = QStringLiteral("B-typed");

class CompactionKeepsRows : public StartupFormsFixture
{
protected:
    void execute(const QString &sql, const QVariantList &values = {})
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        db.Execute(sql, values);
    }
    qint64 freePages()
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement = db.Prepare(QStringLiteral("PRAGMA freelist_count"));
        return statement->Step() ? statement->Int64(0) : -1;
    }

    using Rows = std::map<QString, StoredRow>;
    // Every stored specimen, every column, by its Num.
    Rows rowsByNum() const
    {
        Rows rows;
        for (const StoredRow &row : storedRows(QStringLiteral("Tension")))
            rows[QString::fromUtf8(row.at(QStringLiteral("Num")))] = row;
        return rows;
    }

    // Eight finished specimens n1 .. n8, n1 deleted, the rest open on the
    // tension board in Num order, the board on n6; a large row deleted
    // leaves free pages for a compaction to take.
    void openWithGap()
    {
        startWith(0, QStringLiteral("LockInterfaceForTest=0\r\n"));
        for (int i = 1; i <= 8; ++i)
            execute(QStringLiteral(
                        "INSERT INTO \"Tension\" (\"Num\", \"批号\", \"试验状态\", \"试验日期\", curve) "
                        "VALUES (?, ?, '已完成', '2007-03-01', ?)"),
                    {QStringLiteral("n%1").arg(i), QStringLiteral("B%1").arg(i),
                     RisingCurveOf(100 + 10 * i, float(i))});
        execute(
            QStringLiteral("INSERT INTO \"Tension\" (\"Num\", curve) VALUES ('filler', zeroblob(200000))"));
        execute(QStringLiteral("DELETE FROM \"Tension\" WHERE \"Num\" IN ('n1', 'filler')"));
        board = DataBoardOf(1);
        ASSERT_NE(board, nullptr);
        const ScopedValue modal(TDataBoardFrame::RunModal, [this](QDialog &) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.Close();
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from \"Tension\" order by \"Num\""));
            q.Open();
            board->nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        });
        board->OpenToolButtonClick();
        settle();
        for (int i = 0; i < 7 && shownNum() != Shown; ++i) {
            board->FindNextSpeedBtnClick();
            settle();
        }
        ASSERT_EQ(shownNum(), Shown);
        ASSERT_GT(freePages(), 0);
        messages.shown.clear();
    }

    static QString shownNum()
    {
        return MainDataModule->testADOQuery->FieldByName(QStringLiteral("Num")).AsString();
    }

    void type(const QString &text)
    {
        DbEdit *batch = boardEdit("TensionTestData", QStringLiteral("批号"));
        ASSERT_NE(batch, nullptr);
        batch->setFocus();
        batch->selectAll();
        QTest::keyClicks(batch, text);
    }

    void compact()
    {
        frame->CompactDbSubMenu->trigger();
        settle();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        EXPECT_EQ(freePages(), 0);
    }

    void startTest()
    {
        messages.answers = {MsgAnswer::Yes}; // 本试样测试已经完成,是否重做?
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        messages.shown.clear();
    }

    // The shown specimen holds what the run measured, stored whole.
    static void expectRunStoredIn(const StoredRow &row)
    {
        EXPECT_EQ(QString::fromUtf8(row.at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
        EXPECT_EQ(StoredPointCount(row.at(QStringLiteral("curve"))), 300);
    }

    // Every specimen but the shown one exactly as before, in every column.
    static void expectOthersUnchanged(const Rows &before, const Rows &after)
    {
        ASSERT_EQ(after.size(), before.size());
        for (const auto &[num, row] : before) {
            if (num == Shown)
                continue;
            SCOPED_TRACE(num.toStdString());
            ASSERT_EQ(after.count(num), 1u);
            EXPECT_TRUE(after.at(num) == row);
        }
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TDataBoardFrame *board = nullptr;
};

// What holds the shown row across the compaction, and what then writes it.
enum class Holder { Save, PageAwayAndBack, TestRun, WaitingTest, BrowseWindow };

struct HolderCase
{
    const char *name;
    Holder holder;
};

class RowHolders : public CompactionKeepsRows, public ::testing::WithParamInterface<HolderCase>
{
};

TEST_P(RowHolders, EachChangeLandsInTheShownSpecimenAndNoOtherRowChanges)
{
    openWithGap();
    const Rows before = rowsByNum();
    ASSERT_EQ(before.count(QStringLiteral("n1")), 0u);
    QByteArray waiting;
    switch (GetParam().holder) {
    case Holder::WaitingTest:
        waiting = LeaveWaitingTest();
        break;
    case Holder::BrowseWindow:
        ASSERT_NE(BrowseData, nullptr);
        BrowseData->show();
        BrowseData->SelectAllBitBtnClick(); // the board's set walked, to its first row
        settle();
        ASSERT_NE(shownNum(), Shown);
        break;
    default:
        break;
    }

    compact();

    switch (GetParam().holder) {
    case Holder::Save:
        EXPECT_EQ(shownNum(), Shown);
        type(Typed);
        board->SaveToolButtonClick();
        break;
    case Holder::PageAwayAndBack:
        type(Typed); // posted by the move away
        board->FindNextSpeedBtnClick();
        settle();
        EXPECT_EQ(shownNum(), QStringLiteral("n7"));
        board->FindPriorSpeedBtnClick();
        settle();
        break;
    case Holder::TestRun:
        startTest();
        RecordSamplesRisingTo40();
        TestCtrl->AutoStopImageClick();
        ASSERT_FALSE(bTestRunning.load());
        break;
    case Holder::WaitingTest:
        EXPECT_EQ(WaitingTest::Row(), MainDataModule->testADOQuery->Bookmark());
        board->SaveToolButtonClick();
        EXPECT_FALSE(bDataUnsaved);
        break;
    case Holder::BrowseWindow:
        BrowseData->reject(); // puts the board back on the specimen it showed
        settle();
        EXPECT_EQ(shownNum(), Shown);
        type(Typed);
        board->SaveToolButtonClick();
        break;
    }
    settle();
    EXPECT_EQ(shownNum(), Shown);

    const Rows after = rowsByNum();
    expectOthersUnchanged(before, after);
    const StoredRow &shown = after.at(Shown);
    switch (GetParam().holder) {
    case Holder::TestRun:
        expectRunStoredIn(shown);
        break;
    case Holder::WaitingTest:
        EXPECT_EQ(shown.at(QStringLiteral("curve")), waiting);
        break;
    default:
        EXPECT_EQ(QString::fromUtf8(shown.at(QStringLiteral("批号"))), Typed);
        EXPECT_EQ(shown.at(QStringLiteral("curve")), before.at(Shown).at(QStringLiteral("curve")));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, RowHolders,
                         ::testing::Values(HolderCase{"Save", Holder::Save},
                                           HolderCase{"PageAwayAndBack", Holder::PageAwayAndBack},
                                           HolderCase{"TestRun", Holder::TestRun},
                                           HolderCase{"WaitingTest", Holder::WaitingTest},
                                           HolderCase{"BrowseWindow", Holder::BrowseWindow}),
                         [](const ::testing::TestParamInfo<HolderCase> &info) {
                             return std::string(info.param.name);
                         });

// During the run, or while its end stores it: one notice, nothing compacted, and the run stored whole into
// the row it ran on. After the end the command compacts again.
class DuringARun : public CompactionKeepsRows, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DuringARun, TheCompactionIsRefusedAndTheRunIsStoredInItsRow)
{
    const bool insideTheEnd = GetParam();
    openWithGap();
    const Rows before = rowsByNum();
    const qint64 freeBefore = freePages();
    const QString notice = RunOwnsRowText(QStringLiteral("压缩数据库"));
    ASSERT_EQ(notice, QStringLiteral("试验进行中，不能压缩数据库!"));
    startTest();
    RecordSamplesRisingTo40();
    if (insideTheEnd) {
        // Just before the end writes the run into its row.
        TestRunHooks &h = testRunHooks();
        const ScopedValue keptSave(h.boardSave);
        int compactions = 0;
        h.boardSave = [&, save = h.boardSave](int32_t type) {
            const qint64 free = freePages();
            frame->CompactDbSubMenu->trigger();
            ++compactions;
            EXPECT_EQ(freePages(), free);
            save(type);
        };
        TestCtrl->AutoStopImageClick();
        ASSERT_EQ(compactions, 1);
        EXPECT_EQ(texts().count(notice), 1) << texts().join('|').toStdString();
    } else {
        frame->CompactDbSubMenu->trigger();
        ASSERT_EQ(texts(), QStringList{notice});
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("提示"));
        EXPECT_TRUE(bTestRunning.load());
        EXPECT_EQ(freePages(), freeBefore);
        TestCtrl->AutoStopImageClick();
    }
    ASSERT_FALSE(bTestRunning.load());
    EXPECT_EQ(shownNum(), Shown);
    const Rows after = rowsByNum();
    expectOthersUnchanged(before, after);
    expectRunStoredIn(after.at(Shown));

    messages.shown.clear();
    compact();
    EXPECT_TRUE(rowsByNum() == after);
}

INSTANTIATE_TEST_SUITE_P(Moments, DuringARun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "WhileTheEndStores" : "WhileRunning");
                         });

} // namespace
