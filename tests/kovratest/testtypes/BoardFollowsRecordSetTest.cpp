// The tension board follows its record set wherever the set is moved from
// outside the board (the browse grid, its batch copy): every part of the board
// and every output made afterwards name the one row the set stands on.
#include "BoardFollowsFixture.h"

#include "kovratest/testtypes/WaitingTest.h"

namespace {

class BoardFollowsRecordSet : public BoardFollowsFixture
{
};

TEST_F(BoardFollowsRecordSet, AfterABatchPreviewTheBoardIsWholeOnTheLastRowCopied)
{
    shown();
    openRowsOn(*tension, "Tension", {"t1", "t2", "t3"});
    expectBoardOn(FollowedSpecimens[0], 1);

    browse->FormShow();
    browse->SelectAllBitBtnClick();
    browse->PrintViewBitBtnClick();
    settleAll();
    ASSERT_EQ(output->previews, 1);
    expectBoardOn(FollowedSpecimens[2], 3);

    // A value typed now is stored in the specimen the board shows.
    type(tension->Edit(1), QStringLiteral("B-33"));
    tension->SaveToolButtonClick();
    EXPECT_EQ(QString::fromLatin1(QByteArray::fromHex(row("t3").at("批号").toLatin1())),
              QStringLiteral("B-33"));
    EXPECT_EQ(QString::fromLatin1(QByteArray::fromHex(row("t1").at("批号").toLatin1())),
              QStringLiteral("B1"));
}

TEST_F(BoardFollowsRecordSet, AClickInTheBrowseGridBringsTheBoardToThatRow)
{
    shown();
    openRowsOn(*tension, "Tension", {"t1", "t2", "t3"});
    browse->FormShow();
    DbGrid &grid = *browse->BrowseDBGrid;
    grid.setCurrentIndex(grid.model()->index(1, 1));
    settleAll();
    expectBoardOn(FollowedSpecimens[1], 2);
    // Its own paging goes on from there.
    tension->FindNextSpeedBtnClick();
    settleAll();
    expectBoardOn(FollowedSpecimens[2], 3);
}

// While a test waits, the board asks before it follows: 是 stores the test
// into the row it belongs to, 否 gives it up; either way the board then shows
// the row the operator chose.
TEST_F(BoardFollowsRecordSet, AWaitingTestIsAskedAboutAndStoredIntoItsOwnRow)
{
    shown();
    openRowsOn(*tension, "Tension", {"t1", "t2", "t3"});
    recordCurve(40, 5.0f);
    nCurveCount = 40;
    WaitingTest::Begin();
    const QByteArray waiting = curveBytes(40);
    messages.shown.clear();
    messages.answers = {MsgAnswer::Yes};
    browse->FormShow();
    DbGrid &grid = *browse->BrowseDBGrid;
    grid.setCurrentIndex(grid.model()->index(2, 1));
    settleAll();
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral(" 数据还未保存，保存吗?")});
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(blob("t1", "curve"), waiting);
    EXPECT_NE(blob("t3", "curve"), waiting);
    expectBoardOn(FollowedSpecimens[2], 3);
}

} // namespace
