// The browse window works on the board's own record set: its grid, 全选 and
// the batch copies move it. Closing the window puts the board back on the
// specimen it showed; Esc closes and leaves the board's row as it is; Ctrl+Del
// is the board's own delete; and a walk asks the board before it leaves a
// row the board keeps, once, and stops whole when refused.
#include "kovratest/testtypes/BoardFollowsFixture.h"

#include "platform/MessageBox.h"

#include <QFileDialog>
#include <QScopeGuard>
#include <QTest>

namespace browse_ways {

const QString LeaveQuestion = QStringLiteral(" 数据还未保存，保存吗?");

class BrowseWindowFixture : public BoardFollowsFixture
{
protected:
    // The board on T1, the window shown over it.
    void openOnT1()
    {
        shown();
        openRowsOn(*tension, "Tension", {"t1", "t2", "t3"});
        expectBoardOn(FollowedSpecimens[0], 1);
        browse->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browse.get()));
        messages.shown.clear();
    }

    DbGrid &grid() const { return *browse->BrowseDBGrid; }
    QPoint cell(int row) const { return grid().visualRect(grid().model()->index(row, 2)).center(); }

    void select(const std::vector<int> &rows)
    {
        browse->DelAllBitBtnClick();
        for (int row : rows)
            grid().selectionModel()->select(grid().model()->index(row, 1),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // 编号 of the work table's rows.
    QStringList workLabels()
    {
        QStringList labels;
        const auto statement = db().Prepare(QStringLiteral("select \"编号\" from \"tempTension\""));
        while (statement->Step())
            labels << QString::fromUtf8(statement->Bytes(0));
        return labels;
    }
};

// ---- Closing puts the board back

enum class Way { Click, SelectAllPreviewPrint, FailedCopy, ClickThenEsc };

class BrowseClosePutsBack : public BrowseWindowFixture, public ::testing::WithParamInterface<Way>
{
};

TEST_P(BrowseClosePutsBack, OnTheSpecimenTheBoardShowed)
{
    openOnT1();
    switch (GetParam()) {
    case Way::Click:
    case Way::ClickThenEsc:
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell(2));
        break;
    case Way::SelectAllPreviewPrint:
        browse->SelectAllBitBtnClick();
        browse->PrintViewBitBtnClick();
        browse->PrintBitBtnClick();
        EXPECT_EQ(output->prints, 1);
        break;
    case Way::FailedCopy:
        // The copy has walked to T3 when the work table refuses it.
        exec("create trigger refuse before insert on \"tempTension\" when new.\"编号\" = 'T3' "
             "begin select raise(abort, 'refused'); end");
        browse->SelectAllBitBtnClick();
        browse->PrintViewBitBtnClick();
        EXPECT_EQ(messages.texts(), QStringList{DatabaseAccessErrorText()});
        break;
    }
    settleAll();
    ASSERT_NE(query().RecNo(), 1);
    if (GetParam() == Way::ClickThenEsc)
        QTest::keyClick(&grid(), Qt::Key_Escape);
    else
        browse->reject();
    settleAll();
    EXPECT_FALSE(browse->isVisible());
    expectBoardOn(FollowedSpecimens[0], 1);
}

const char *const WayNames[] = {"Click", "SelectAllPreviewPrint", "FailedCopy", "ClickThenEsc"};

INSTANTIATE_TEST_SUITE_P(Ways, BrowseClosePutsBack,
                         ::testing::Values(Way::Click, Way::SelectAllPreviewPrint, Way::FailedCopy,
                                           Way::ClickThenEsc),
                         [](const ::testing::TestParamInfo<Way> &info) {
                             return std::string(WayNames[int(info.param)]);
                         });

// ---- A copy stores what the board's row holds before it begins

// A value typed on the board and not yet left: 预览 and 输出至Word store it
// before their copy, so a copy the work table refuses leaves it stored as
// the board shows it; a row that refuses the value is said so and nothing
// is copied.
enum class Copy { Preview, Word };
struct TypedBeforeCopy
{
    Copy copy;
    bool rowRefuses; // else the work table refuses the copy's T3
};

class BrowseCopyStoresTypedFirst : public BrowseWindowFixture,
                                   public ::testing::WithParamInterface<TypedBeforeCopy>
{
};

TEST_P(BrowseCopyStoresTypedFirst, ThenFailsWithoutTakingItBack)
{
    const TypedBeforeCopy &c = GetParam();
    shown();
    openRowsOn(*tension, "Tension", {"t1", "t2", "t3"});
    DbEdit *batch = nullptr;
    for (DbEdit *edit : tension->findChildren<DbEdit *>())
        if (edit->DataField() == QStringLiteral("批号"))
            batch = edit;
    ASSERT_NE(batch, nullptr);
    batch->setFocus();
    batch->selectAll();
    QTest::keyClicks(batch, QStringLiteral("B-typed"));
    ASSERT_EQ(batch->text(), QStringLiteral("B-typed"));
    browse->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browse.get()));
    select({0, 1, 2});
    const QStringList work = workLabels();
    if (c.rowRefuses)
        exec("create trigger refuse before update on \"Tension\" begin select raise(abort, 'refused'); end");
    else
        exec("create trigger refuse before insert on \"tempTension\" when new.\"编号\" = 'T3' "
             "begin select raise(abort, 'refused'); end");
    int templateDialogs = 0;
    browse->OpenFileDialog = [&](QFileDialog &) {
        ++templateDialogs;
        return QString();
    };
    messages.shown.clear();
    if (c.copy == Copy::Preview)
        browse->PrintViewBitBtnClick();
    else
        browse->Button1Click();
    settleAll();
    EXPECT_EQ(templateDialogs, 0);
    EXPECT_EQ(workLabels(), work);
    ASSERT_EQ(messages.shown.size(), 1u);
    if (c.rowRefuses) {
        // Said why; the board's row keeps the value pending, the table its own.
        EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("refused")))
            << messages.shown[0].text.toStdString();
        EXPECT_EQ(output->previews, 0);
        EXPECT_EQ(query().RecNo(), 1);
        EXPECT_EQ(query().GetState(), RecordSet::State::Edit);
        EXPECT_EQ(blob("t1", "批号"), QByteArray("B1"));
    } else {
        EXPECT_EQ(messages.texts(), QStringList{DatabaseAccessErrorText()});
        EXPECT_EQ(blob("t1", "批号"), QByteArray("B-typed"));
    }
    exec("drop trigger refuse");
    browse->reject();
    settleAll();
    // The board on T1 shows the value, stored or still pending.
    EXPECT_EQ(query().RecNo(), 1);
    EXPECT_EQ(field("批号"), QStringLiteral("B-typed"));
    EXPECT_EQ(batch->text(), QStringLiteral("B-typed"));
}

INSTANTIATE_TEST_SUITE_P(Copies, BrowseCopyStoresTypedFirst,
                         ::testing::Values(TypedBeforeCopy{Copy::Preview, false},
                                           TypedBeforeCopy{Copy::Preview, true},
                                           TypedBeforeCopy{Copy::Word, false},
                                           TypedBeforeCopy{Copy::Word, true}),
                         [](const ::testing::TestParamInfo<TypedBeforeCopy> &info) {
                             return std::string(info.param.copy == Copy::Preview ? "Preview" : "Word") +
                                    (info.param.rowRefuses ? "RowRefuses" : "CopyFails");
                         });

// ---- The grid's keys act as the board's own

class BrowseGridKeys : public BrowseWindowFixture
{
};

TEST_F(BrowseGridKeys, EscClosesTheWindowAndKeepsWhatTheBoardsRowHolds)
{
    openOnT1();
    query().Edit();
    query().FieldByName(QStringLiteral("批号")).SetAsString(QStringLiteral("B-typed"));
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_FALSE(browse->isVisible());
    EXPECT_EQ(browse->result(), QDialog::Rejected);
    EXPECT_EQ(query().GetState(), RecordSet::State::Edit);
    EXPECT_EQ(field("批号"), QStringLiteral("B-typed"));
    EXPECT_TRUE(messages.shown.empty());
}

// The board's question and the board's delete; the row the window opened on
// gone, closing leaves the board on the row the set stands on.
TEST_F(BrowseGridKeys, CtrlDelIsTheBoardsDelete)
{
    openOnT1();
    grid().setFocus();
    messages.answers = {MsgAnswer::No, MsgAnswer::Yes};
    QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    settleAll();
    EXPECT_FALSE(row("t1").empty());
    QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    settleAll();
    ASSERT_EQ(messages.texts(), QStringList(2, QStringLiteral("是否删除当前记录?")));
    EXPECT_EQ(messages.shown[1].caption, QStringLiteral("提示"));
    EXPECT_TRUE(row("t1").empty());
    EXPECT_EQ(tension->nRecordCount, 2);
    expectBoardOn(FollowedSpecimens[1], 1, 2);
    EXPECT_EQ(grid().currentIndex().row(), 0);
    browse->reject();
    settleAll();
    expectBoardOn(FollowedSpecimens[1], 1, 2);
}

// ---- A walk asks first, once; refused, it does nothing

enum class Walk { Click, SelectAll, Preview, Word };
const char *const WalkNames[] = {"Click", "SelectAll", "Preview", "Word"};

struct WalkCase
{
    Walk walk;
    bool allowed;
    int recNo;                 // where the set stands afterwards
    std::vector<int> selected; // the grid's selection afterwards
    QStringList work;          // the work table afterwards
};

const QStringList WorkBefore{QStringLiteral("T1")};
const QStringList WorkCopied{QStringLiteral("T2"), QStringLiteral("T3")};

class BrowseWalkAsksFirst : public BrowseWindowFixture, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(BrowseWalkAsksFirst, OnceAndRefusedItDoesNothing)
{
    const WalkCase &c = GetParam();
    openOnT1();
    // An earlier preview left T1 in the work table.
    select({0});
    browse->PrintViewBitBtnClick();
    ASSERT_EQ(workLabels(), WorkBefore);
    ASSERT_EQ(output->previews, 1);
    select({1, 2});

    // The board keeps T1 as a waiting test's row: its question, yes lets go.
    RecordSet &set = query();
    ASSERT_EQ(set.LeaveGateKey(), 0);
    int asked = 0;
    set.SetLeaveGate(set.Bookmark(), [&] {
        ++asked;
        const bool yes =
            MessageBox(LeaveQuestion, QStringLiteral("提示"), MsgButtons::YesNo) == MsgAnswer::Yes;
        if (yes)
            set.SetLeaveGate(0, {});
        return yes;
    });
    const auto noGate = qScopeGuard([&] { set.SetLeaveGate(0, {}); });
    messages.shown.clear();
    messages.answers = {c.allowed ? MsgAnswer::Yes : MsgAnswer::No};
    int templateDialogs = 0;
    browse->OpenFileDialog = [&](QFileDialog &) {
        ++templateDialogs;
        return QString();
    };

    switch (c.walk) {
    case Walk::Click: {
        // Pressed, dragged a little, released.
        const QPoint at = cell(1);
        QTest::mousePress(grid().viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(grid().viewport(), at + QPoint(4, 1));
        QTest::mouseMove(grid().viewport(), at + QPoint(8, 2));
        QTest::mouseRelease(grid().viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(8, 2));
        break;
    }
    case Walk::SelectAll:
        browse->SelectAllBitBtnClick();
        break;
    case Walk::Preview:
        browse->PrintViewBitBtnClick();
        break;
    case Walk::Word:
        browse->Button1Click();
        break;
    }
    settleAll();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(messages.texts(), QStringList{LeaveQuestion});
    EXPECT_EQ(set.RecNo(), c.recNo);
    EXPECT_EQ(grid().currentIndex().row(), c.recNo - 1);
    EXPECT_EQ(browse->SelectedRows(), c.selected);
    EXPECT_EQ(workLabels(), c.work);
    EXPECT_EQ(output->previews, c.walk == Walk::Preview && c.allowed ? 2 : 1);
    EXPECT_EQ(templateDialogs, c.walk == Walk::Word && c.allowed ? 1 : 0);
    EXPECT_EQ(tension->RecNoPanel->text(), QStringLiteral("%1/3").arg(c.recNo));
}

INSTANTIATE_TEST_SUITE_P(Walks, BrowseWalkAsksFirst,
                         ::testing::Values(WalkCase{Walk::Click, false, 1, {1, 2}, WorkBefore},
                                           WalkCase{Walk::Click, true, 2, {2}, WorkBefore},
                                           WalkCase{Walk::SelectAll, false, 1, {1, 2}, WorkBefore},
                                           WalkCase{Walk::SelectAll, true, 1, {0, 1, 2}, WorkBefore},
                                           WalkCase{Walk::Preview, false, 1, {1, 2}, WorkBefore},
                                           WalkCase{Walk::Preview, true, 3, {1, 2}, WorkCopied},
                                           WalkCase{Walk::Word, false, 1, {1, 2}, WorkBefore},
                                           WalkCase{Walk::Word, true, 3, {1, 2}, WorkCopied}),
                         [](const ::testing::TestParamInfo<WalkCase> &info) {
                             return std::string(WalkNames[int(info.param.walk)]) +
                                    (info.param.allowed ? "Allowed" : "Refused");
                         });

} // namespace browse_ways
