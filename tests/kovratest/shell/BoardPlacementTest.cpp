#include "MainFrameFixture.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

// Stand-ins for the boards later work brings, found by their names.
class StandInBoard : public QWidget
{
public:
    // Without a parent the board is a top-level window, so pos() is in screen coordinates like
    // that of the frame. The fixed size matters because neighbouring boards are docked against its
    // edges.
    StandInBoard(const char *name, QSize size) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    {
        setObjectName(QString::fromLatin1(name));
        setFixedSize(size);
    }
};

class BoardPlacement : public MainFrameFixture
{
protected:
    void TearDown() override
    {
        standIns.clear();
        MainFrameFixture::TearDown();
    }

    // The returned pointer is borrowed and lasts until TearDown. Later calls may grow the vector,
    // but that moves only the owning pointers, not the widgets.
    QWidget *standIn(const char *name, QSize size)
    {
        standIns.push_back(std::make_unique<StandInBoard>(name, size));
        return standIns.back().get();
    }

    std::vector<std::unique_ptr<StandInBoard>> standIns;
};

TEST_F(BoardPlacement, TestLayoutPerMachineType)
{
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n"),
             QStringLiteral("[布局]\r\n主窗体左=100\r\n主窗体上=20\r\n"));
    shown();
    EXPECT_EQ(frame->pos(), QPoint(100, 20));
    // With the frame at (100, 20) the first row lies at 20 + 71 = 91, and the right column at 100
    // + 508 = 608.
    EXPECT_EQ(DispLoadValue->pos(), QPoint(100, 91));
    EXPECT_EQ(DispStroke->pos(), QPoint(608, 91));
    EXPECT_EQ(DispCurve->pos(), QPoint(100, 220));
    EXPECT_EQ(TestCtrl->pos(), QPoint(608, 220));
}

TEST_F(BoardPlacement, MachineWithoutDisplacementShowsNoDisplacementBoard)
{
    settings(QStringLiteral("MachineType=3\r\nCardType=0\r\n权限管理=0\r\n"));
    QWidget *panel = standIn("TestCtrlNoStroke", QSize(278, 381));
    shown();
    EXPECT_FALSE(DispStroke->isVisible());
    EXPECT_FALSE(TestCtrl->isVisible());
    EXPECT_TRUE(panel->isVisible());
    // The panel takes the place the displacement board has on other machines, top right at (508,
    // 71), not the lower slot of TestCtrl.
    EXPECT_EQ(panel->pos(), QPoint(508, 71));
}

TEST_F(BoardPlacement, AnalysisModeAndBackToTheTestMode)
{
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n数据板类型=3\r\n"));
    QWidget *analyze = standIn("AnalyzeData", QSize(400, 300));
    QWidget *bend = standIn("BendTestData", QSize(380, 300));
    shown();
    EXPECT_FALSE(bend->isVisible()); // prepared, then hidden by the test mode

    frame->AnalyseToolButtonClick();
    EXPECT_EQ(frame->nBoardMode, 1);
    EXPECT_TRUE(frame->AnalyseSubMenu->isChecked());
    EXPECT_FALSE(frame->TestSubMenu->isChecked());
    EXPECT_TRUE(analyze->isVisible());
    EXPECT_EQ(analyze->pos(), QPoint(0, 71));
    EXPECT_FALSE(DispLoadValue->isVisible());
    EXPECT_FALSE(DispStroke->isVisible());
    EXPECT_FALSE(TestCtrl->isVisible());
    EXPECT_TRUE(DispCurve->isVisible());
    EXPECT_TRUE(bend->isVisible());
    // The data board docks at the right edge of the analysis board, which is 400 wide.
    EXPECT_EQ(bend->pos(), QPoint(400, 71));
    frame->N11Click();
    // The curve goes under the analysis board: 71 + its height of 300 = 371. Returning to the test
    // mode puts it back at 200 without another N11Click.
    EXPECT_EQ(DispCurve->pos(), QPoint(0, 371));

    frame->TestToolButtonClick();
    EXPECT_EQ(frame->nBoardMode, 0);
    EXPECT_FALSE(analyze->isVisible());
    EXPECT_FALSE(bend->isVisible());
    EXPECT_TRUE(DispStroke->isVisible());
    EXPECT_EQ(DispCurve->pos(), QPoint(0, 200));
}

// Entering the analysis mode keeps the simple tension flag with test type 1, but clears the paper
// box flag and leaves plain compression, type 2.
TEST_F(BoardPlacement, FilmTensionIsKeptAndPaperBoxBecomesMetalCompression)
{
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n"));
    standIn("TensionTestData", QSize(300, 200));
    standIn("CompressionTestData", QSize(300, 200));
    shown();
    frame->TestDataItem("SimpleTensionTestDataSubMenu")->trigger();
    frame->AnalyseToolButtonClick();
    EXPECT_EQ(SysPara->CurrentTestType, 1);
    EXPECT_TRUE(SysPara->bSimpleTensionStandard);

    frame->TestToolButtonClick();
    frame->PaperboxCompressTestDataSubMenuClick();
    EXPECT_TRUE(SysPara->bPaperboxCompressStandard);
    frame->AnalyseToolButtonClick();
    EXPECT_EQ(SysPara->CurrentTestType, 2);
    EXPECT_FALSE(SysPara->bPaperboxCompressStandard);
}

TEST_F(BoardPlacement, DataButtonOfASingleTypeMachine)
{
    settings(QStringLiteral("MachineType=6\r\nCardType=0\r\n权限管理=1\r\n数据板类型=1\r\n"));
    QWidget *torsion = standIn("TorsionSpringTestData", QSize(300, 200));
    QWidget *analyze = standIn("AnalyzeData", QSize(400, 300));
    database({{"watcher", "w", "0"}}); // logs in as an observer
    // Queued before shown(), so that the login dialog finds its answer waiting: the password is
    // typed and OK pressed.
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("w"), "PasswordEdit", "OKBitBtn"));
    shown();
    EXPECT_EQ(SysPara->CurrentTestType, 102);
    frame->TestDataToolButtonClick();
    EXPECT_TRUE(torsion->isVisible());
    EXPECT_EQ(torsion->pos(), QPoint(508, 71));
    // The title names the direction in force, as its setter writes it, and the role.
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制扭转弹簧试验机测控系统--左旋(登陆者身份：试验观察员)"));
    SetLoadDirection(2);
    frame->TestDataToolButtonClick();
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制扭转弹簧试验机测控系统--右旋(登陆者身份：试验观察员)"));

    // In the analysis mode the data board docks right of the analysis board.
    frame->AnalyseToolButtonClick();
    EXPECT_TRUE(analyze->isVisible());
    EXPECT_EQ(torsion->pos(), QPoint(400, 71));
    frame->N11Click();
    EXPECT_EQ(DispCurve->pos(), QPoint(0, 371));
}

// On the spring machine the title names the spring kind in force, as the
// pick of 试验方式 writes it.
TEST_F(BoardPlacement, DataButtonOfTheSpringMachineNamesTheSpringKind)
{
    settings(QStringLiteral("MachineType=5\r\nCardType=0\r\n权限管理=0\r\n"));
    shown();
    for (const auto &[kind, title] : {std::pair{2, "微机控制弹簧试验机测控系统--压簧试验"},
                                      std::pair{1, "微机控制弹簧试验机测控系统--拉簧试验"}}) {
        ControlCommand command;
        command.SpringTCMode = kind;
        PostControlCommand(command);
        // A dummy title makes sure the text checked below was written by this click and is not
        // left from the previous pass.
        frame->FrontMainLabel->setText(QStringLiteral("x"));
        frame->TestDataToolButtonClick();
        EXPECT_EQ(frame->FrontMainLabel->text(), QString::fromUtf8(title));
    }
}

TEST_F(BoardPlacement, ArrangingPlacesHiddenBoardsAndKeepsThemHidden)
{
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n"));
    shown();
    // Hidden by hand so that arranging has a board to place without showing it; it must still land
    // at 300 + 508 = 808.
    DispStroke->hide();
    frame->move(300, 200);
    frame->N11Click();
    EXPECT_EQ(DispLoadValue->pos(), QPoint(300, 271));
    EXPECT_EQ(DispStroke->pos(), QPoint(808, 271));
    EXPECT_FALSE(DispStroke->isVisible());

    // Unlike N11Click, which arranges around the frame where it stands, this also moves the frame
    // to the screen origin.
    frame->N9Click();
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(TestCtrl->pos(), QPoint(508, 200));
    EXPECT_FALSE(DispStroke->isVisible());
}

TEST_F(BoardPlacement, TitleStripHitTestPullsTheBoardsAlong)
{
    shown();
    frame->move(50, 40);
    // The hit test takes screen points, so both are mapped after the move; points mapped earlier
    // would belong to the old position.
    const QPoint strip = frame->mapToGlobal(QPoint(300, 10));
    const QPoint below = frame->mapToGlobal(QPoint(300, 40));

    EXPECT_EQ(frame->WMNCHitTest(below), HTCLIENT);
    EXPECT_EQ(DispLoadValue->pos(), QPoint(0, 71)); // not yet
    // The hit on the strip is itself what moves the boards, to 40 + 71 = 111 here; the hit below
    // it left them where they were.
    EXPECT_EQ(frame->WMNCHitTest(strip), HTCAPTION);
    EXPECT_EQ(DispLoadValue->pos(), QPoint(50, 111));

    // Automatic arrangement off: the whole window drags and the boards stay.
    frame->AutoArraySubMenuClick();
    EXPECT_FALSE(frame->AutoArraySubMenu->isChecked());
    frame->move(200, 200);
    EXPECT_EQ(frame->WMNCHitTest(frame->mapToGlobal(QPoint(300, 40))), HTCAPTION);
    EXPECT_EQ(frame->WMNCHitTest(frame->mapToGlobal(QPoint(300, 10))), HTCAPTION);
    // Had the boards followed the frame to (200, 200), this would read (200, 271).
    EXPECT_EQ(DispLoadValue->pos(), QPoint(50, 111));
    // A click on the menu item flips the tick once, as the handler does.
    frame->AutoArraySubMenu->trigger();
    EXPECT_TRUE(frame->AutoArraySubMenu->isChecked());
}

} // namespace
