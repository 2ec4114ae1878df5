#include "kovratest/analysisboard/AnalysisBoardFixture.h"

#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysisboard/UpDownControl.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

// The board follows the session: whoever computes, the rows show it.
class BoardFollowingSession : public AnalysisBoardFixture
{
};

TEST_F(BoardFollowingSession, RowsRepaintWhenTheSessionComputesWithoutTheBoard)
{
    sys.CurrentTestType = 1;
    openTable("Tension");
    AnalysisResult->fFm = 12.5f;
    Analysis()->Compute(ResultGroup::MaxForce);
    TAnalyzeData::PointRow &pm = board->Row(BoardPoint::Pm);
    EXPECT_EQ(pm.LoadLabel->text().toStdString(), "12.50");
    EXPECT_EQ(pm.StressLabel->text().toStdString(), "625.00");
    EXPECT_EQ(column("抗拉强度").toStdString(), "625"); // a number column

    // A cell, an index, the include box and the point panel, each from its signal.
    emit Analysis()->cellShown(BoardPoint::PeL, BoardCell::Defor, QStringLiteral("1.234"));
    EXPECT_EQ(board->Row(BoardPoint::PeL).DeforLabel->text().toStdString(), "1.234");
    Analysis()->ShowPointIndex(BoardPoint::Pt, 41);
    EXPECT_EQ(board->Row(BoardPoint::Pt).UpDown->Position(), 41);
    Analysis()->IncludePoint(BoardPoint::P2, false);
    EXPECT_FALSE(board->Row(BoardPoint::P2).CheckBox->isChecked());
    EXPECT_FALSE(board->Row(BoardPoint::P2).UpDown->isEnabled());
    Analysis()->SetPointsEditable(false);
    EXPECT_FALSE(board->PointPanel->isEnabled());
    Analysis()->SetPointsEditable(true);
    EXPECT_TRUE(board->PointPanel->isEnabled());

    // The other way: the operator's box reaches the session.
    board->Row(BoardPoint::P2).CheckBox->setChecked(true);
    EXPECT_TRUE(Analysis()->PointIncluded(BoardPoint::P2));
    board->Row(BoardPoint::Pe).CheckBox->setChecked(false);
    EXPECT_FALSE(Analysis()->PointIncluded(BoardPoint::Pe));
}

TEST_F(BoardFollowingSession, TheBoardsInputsAreTheSessionsAndGoWithTheBoard)
{
    board->bendShape = [] { return 1; };
    EXPECT_EQ(Analysis()->CurrentBendShape(), 1);
    board->Row(BoardPoint::Pm).CheckBox->setChecked(false);
    EXPECT_FALSE(Analysis()->PointIncluded(BoardPoint::Pm));
    board.reset();
    // Without the board: the record's columns, every point included.
    EXPECT_FALSE(Analysis()->bendShape);
    EXPECT_EQ(Analysis()->CurrentBendShape(), -1);
    EXPECT_TRUE(Analysis()->PointIncluded(BoardPoint::Pm));
}
