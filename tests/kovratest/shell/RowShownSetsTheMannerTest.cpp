// On the machines whose board names what a test runs with, a row shown puts
// that in force for the next test, as the operator's pick does: the torsion
// spring's 试验方式 the loading direction (with the value board's button and
// the main title), the spring's 试验方式 the spring kind (with the title),
// the wood item its direction. A row that names none leaves them, and while
// a test runs nothing a row shows changes them; the end's move to the next
// specimen puts the next row's in force.
#include "BoardRowsFixture.h"
#include "WaitingCurves.h"

#include "common/CodeTables.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"

#include <QLabel>
#include <QToolButton>

#include <map>
#include <vector>

namespace row_shown_sets_the_manner {

class RowShownSetsTheManner : public BoardRowsFixture
{
protected:
    // The machine's own board shown on its set-up row.
    void startOn(int32_t machineType, int32_t code, const QString &more = {})
    {
        startWith(machineType, QStringLiteral("坐标自适应=0\r\n数据板类型=%1\r\n").arg(code) + more);
        frame->TestDataToolButtonClick();
        settle();
        board = DataBoardOf(code);
        ASSERT_TRUE(board && board->isVisible());
        table = TestTypeTable(code);
    }

    // Untested rows with these columns, opened on the board; the first shown.
    void openRows(const std::vector<std::map<QString, QString>> &rows)
    {
        BoardRowsFixture::openRows(rows, QStringLiteral("r"));
    }

    void next()
    {
        board->FindNextSpeedBtnClick();
        settle();
    }
    void prior()
    {
        board->FindPriorSpeedBtnClick();
        settle();
    }

    // The direction in force and shown: the value board's button and, on
    // the torsion-spring machine, the main title where a row wrote it last.
    void expectDirection(int32_t direction, bool title = true) const
    {
        const bool torsion = SysPara->MachineType == TorsionSpringMachineType;
        EXPECT_EQ(SysPara->LoadDirection, direction);
        const char *caption = direction == 1 ? (torsion ? "左" : "拉") : (torsion ? "右" : "压");
        EXPECT_EQ(DispLoadValue->UpDownSpeedBtn->text(), QString::fromUtf8(caption));
        if (torsion && title)
            EXPECT_EQ(frame->FrontMainLabel->text(),
                      QStringLiteral("微机控制扭转弹簧试验机测控系统--") +
                          (direction == 1 ? QStringLiteral("左旋") : QStringLiteral("右旋")));
    }
};

std::map<QString, QString> torsionRow(const char *manner)
{
    return {{QStringLiteral("试验方式"), QString::fromUtf8(manner)},
            {QStringLiteral("试验方法"), QStringLiteral("设扭距求对应点的角度")}};
}

// Started with 右旋 in the settings, the set-up row (左旋, the first carried
// manner) puts 左 in force; then rows by 打开 and by the pages, each in turn.
TEST_F(RowShownSetsTheManner, TorsionSpringRowsByTheStartOpenAndThePages)
{
    ASSERT_NO_FATAL_FAILURE(
        startOn(TorsionSpringMachineType, TestType::TorsionSpring, QStringLiteral("拉压试验=2\r\n")));
    ASSERT_EQ(column("试验方式"), QStringLiteral("左旋"));
    // The data button writes its own title after the board's show.
    expectDirection(1, false);

    ASSERT_NO_FATAL_FAILURE(
        openRows({torsionRow("右旋"), torsionRow("左旋"), torsionRow("右旋"), torsionRow("")}));
    {
        SCOPED_TRACE("打开");
        expectDirection(2);
    }
    const int32_t expected[] = {1, 2, 2}; // the last row names none: 右 stays
    for (int32_t direction : expected) {
        next();
        SCOPED_TRACE(column("Num").toStdString());
        expectDirection(direction);
    }
    prior();
    prior();
    SCOPED_TRACE(column("Num").toStdString());
    expectDirection(1);
}

// 试验结束后转到下一个试样: a 右旋 row run on the 角度 page runs and is
// stored 右旋; the end's move to the 左旋 row after it puts 左 in force. A
// row shown during the run changes nothing.
TEST_F(RowShownSetsTheManner, TorsionSpringEndsMoveToTheNextRowsDirection)
{
    ASSERT_NO_FATAL_FAILURE(
        startOn(TorsionSpringMachineType, TestType::TorsionSpring, QStringLiteral("bShiftToNext=1\r\n")));
    ASSERT_NO_FATAL_FAILURE(openRows({torsionRow("右旋"), torsionRow("左旋")}));
    expectDirection(2);

    TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
    activeModePage.store(StrokePageIndex);
    TestCtrl->AutoRunImageClick();
    ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
    EXPECT_EQ(ControlView().LoadPlusDirect, 2);
    // The row as a writer during the run might leave it, shown again.
    MainDataModule->testADOQuery->Edit();
    MainDataModule->testADOQuery->FieldByName(QStringLiteral("试验方式")).SetAsString(QStringLiteral("左旋"));
    board->ShowRecord();
    expectDirection(2);
    MainDataModule->testADOQuery->FieldByName(QStringLiteral("试验方式")).SetAsString(QStringLiteral("右旋"));
    RecordSamplesRisingTo40();
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());

    const std::vector<StoredRow> rows = storedRows(table);
    std::map<QByteArray, StoredRow> byNum;
    for (const StoredRow &row : rows)
        byNum[row.at(QStringLiteral("Num"))] = row;
    const StoredRow &run = byNum["r1"];
    EXPECT_EQ(QString::fromUtf8(run.at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
    EXPECT_EQ(QString::fromUtf8(run.at(QStringLiteral("试验方式"))), QStringLiteral("右旋"));
    EXPECT_EQ(StoredPointCount(run.at(QStringLiteral("curve"))), 300);
    ASSERT_EQ(column("Num"), QStringLiteral("r2"));
    expectDirection(1);
}

// The spring machine: the kind of each row shown, 拉伸 then 压缩.
TEST_F(RowShownSetsTheManner, SpringRowsPutTheirKindInForce)
{
    ASSERT_NO_FATAL_FAILURE(startOn(SpringMachineType, TestType::Spring));
    const auto row = [](const char *kind) {
        return std::map<QString, QString>{
            {QStringLiteral("试验方式"), QString::fromUtf8(kind)},
            {QStringLiteral("试验方法"), QStringLiteral("设力值求对应点的高度")}};
    };
    ASSERT_NO_FATAL_FAILURE(openRows({row("拉伸"), row("压缩"), row("")}));
    EXPECT_EQ(ControlView().SpringTCMode, 1);
    EXPECT_EQ(frame->FrontMainLabel->text(), QStringLiteral("微机控制弹簧试验机测控系统--拉簧试验"));
    next();
    EXPECT_EQ(ControlView().SpringTCMode, 2);
    EXPECT_EQ(frame->FrontMainLabel->text(), QStringLiteral("微机控制弹簧试验机测控系统--压簧试验"));
    next();
    EXPECT_EQ(ControlView().SpringTCMode, 2);
    EXPECT_EQ(frame->FrontMainLabel->text(), QStringLiteral("微机控制弹簧试验机测控系统--压簧试验"));
}

// The wood machine: a row of the item laid out already, shown after the
// button set the other direction, puts the item's direction in force.
TEST_F(RowShownSetsTheManner, WoodRowsPutTheirItemsDirectionInForce)
{
    ASSERT_NO_FATAL_FAILURE(startOn(4, TestType::Wood));
    const std::map<QString, QString> bending{{QStringLiteral("测试项目"), QStringLiteral("静曲强度")}};
    ASSERT_NO_FATAL_FAILURE(openRows({bending, bending}));
    expectDirection(2);
    DispLoadValue->UpDownSpeedBtn->click();
    settle();
    expectDirection(1);
    next();
    expectDirection(2);
    DispLoadValue->UpDownSpeedBtn->click();
    settle();
    prior();
    expectDirection(2);
}

} // namespace row_shown_sets_the_manner
