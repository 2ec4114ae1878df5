#include "kovratest/shell/TestTypeSwitch.h"

#include "MainFrameFixture.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "platform/Chart.h"
#include "platform/RecordSetControls.h"

#include <QLabel>
#include <QToolButton>

TEST(TestTypeSwitchRules, MainCaptionByMachineRoleAndTest)
{
    struct Case
    {
        int32_t code;
        int32_t machine;
        bool rights;
        int32_t role;
        const char *expected; // null: the caption stays
    };
    const std::vector<Case> cases{
        {1, 0, false, 2, "微机控制电子万能试验机测控系统--[金属材料室温拉伸试验(GB/T228-2002)]"},
        {1, 3, true, 2, "微机屏显液压式万能试验机测量系统(登陆者身份：试验管理员)--[金属材料室温拉伸试验(GB/T228-2002)]"},
        {3, 1, true, 1, "微机控制电子万能试验机测控系统(登陆者身份：试验操作员)--[金属材料弯曲试验(三点)(GB/T14452-93)]"},
        {4, 2, false, 1, "微机屏显液压式万能试验机测量系统--[金属材料剪切试验(用户定制)]"},
        {5, 3, true, 7, "微机屏显液压式万能试验机测量系统(登陆者身份：试验观察员)--[车轮静压试验(用户定制)]"},
        {2, 4, false, 0, nullptr},
        {7, 7, false, 0, nullptr},
        {13, 3, true, 2, "微机屏显液压式万能试验机测量系统(登陆者身份：试验管理员)--[金属三脚架性能试验(用户定制)]"},
        {11, 0, false, 0, "微机控制电子万能试验机测控系统--[橡胶拉伸强度试验(GB/T528-1998)]"},
        {17, 7, false, 0, "微机控制杯突试验机测控系统--[金属杯突试验(GB4156-84/E643-78)]"},
        {18, 5, false, 0, nullptr},
        {16, 6, true, 1, "微机控制压缩回弹试验机测控系统(登陆者身份：试验操作员)"},
        {101, 3, true, 1, "微机屏显液压式万能试验机测量系统(登陆者身份：试验操作员)--[弹簧性能试验]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.code << " machine " << c.machine);
        SYSPARA sp{};
        sp.MachineType = c.machine;
        sp.RightsManagement = c.rights;
        const TestTypeSwitchRow *row = TestTypeSwitchOf(c.code);
        ASSERT_NE(row, nullptr);
        const auto caption = SwitchCaption(*row, sp, c.role, row->testText);
        if (c.expected)
            EXPECT_EQ(caption.value_or("<unchanged>"), QString::fromUtf8(c.expected));
        else
            EXPECT_FALSE(caption.has_value());
    }
    EXPECT_EQ(TestTypeSwitchOf(100), nullptr);
    EXPECT_EQ(TestTypeSwitchOf(102), nullptr);
}

TEST(TestTypeSwitchRules, RangeCaptionsFromTheFullScale)
{
    QStringList fifty, odd;
    for (int i = 0; i < 4; ++i) {
        fifty << DeforRangeCaption(50, i);
        odd << DeforRangeCaption(12.5, i);
    }
    EXPECT_EQ(fifty, QStringList({"50mm", "25mm", "10mm", "5mm"}));
    EXPECT_EQ(odd, QStringList({"12.5mm", "6.25mm", "2.5mm", "1.25mm"}));
}

namespace {

// A board of a type whose own board is not built here: the frame alone, with
// the controls a layout looks for.
class PlainBoard : public TDataBoardFrame
{
public:
    explicit PlainBoard(int32_t code) : TDataBoardFrame(code) { setObjectName(DataBoardName(code)); }
};

} // namespace

class TestTypeSwitchTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        QFile::remove(root + "/KovraTest.db");
        CreateResultsDatabase(root + "/KovraTest.db");
    }
    void TearDown() override
    {
        boards.clear();
        MainFrameFixture::TearDown();
    }

    void start(int32_t currentType, const QString &more = {})
    {
        settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n数据板类型=%1\r\n").arg(currentType) + more);
        createForms();
        tension = new TTensionTestData();
        boards.emplace_back(tension);
        for (int32_t code : {2, 3, 100}) {
            boards.push_back(std::make_unique<PlainBoard>(code));
        }
        shown();
    }

    TDataBoardFrame *board(int32_t code) { return DataBoardOf(code); }

    void expectCurveReset()
    {
        for (ChartSeries *s : {DispCurve->Series1, DispCurve->Series2, DispCurve->Series3, DispCurve->Series4,
                               DispCurve->Series5, DispCurve->Series6, DispCurve->Series7, DispCurve->Series8,
                               DispCurve->Series9, DispCurve->Series10}) {
            ASSERT_EQ(s->count(), 1);
            EXPECT_EQ(s->xValue(0), 0.0);
            EXPECT_EQ(s->yValue(0), 0.0);
            EXPECT_EQ(s->pointColour(0), QColor(0, 255, 255));
        }
        EXPECT_FALSE(DispCurve->LoadDeforPmLabel->isVisible());
        EXPECT_FALSE(DispCurve->LoadTimePxLabel->isVisible());
    }

    std::vector<std::unique_ptr<QWidget>> boards;
    TTensionTestData *tension = nullptr;
};

TEST_F(TestTypeSwitchTest, LeavingTensionRetiresItsBoard)
{
    start(1);
    frame->TensionTestDataSubMenuClick();
    ASSERT_TRUE(tension->isVisible());
    ASSERT_TRUE(dataModule->testADOQuery->Active());
    ASSERT_EQ(tension->Edit(1)->GetDataSource(), dataModule->MainDataSource);
    DispCurve->Series3->addXY(5, 5);
    DispCurve->LoadDeforPmLabel->show();

    // Shear has no board here, so nothing draws after the teardown.
    frame->ShearTestDataSubMenuClick();
    EXPECT_EQ(SysPara->CurrentTestType, 4);
    EXPECT_FALSE(tension->isVisible());
    EXPECT_FALSE(dataModule->testADOQuery->Active());
    EXPECT_EQ(dataModule->MainDataSource->DataSet(), nullptr);
    EXPECT_EQ(tension->Edit(1)->GetDataSource(), nullptr);
    EXPECT_EQ(tension->DBComboBox1_6->GetDataSource(), nullptr);
    expectCurveReset();
    EXPECT_EQ(frame->FrontMainLabel->text(), QStringLiteral("微机控制电子万能试验机测控系统--[金属材料剪切试验(用户定制)]"));

    frame->BendTestDataSubMenuClick();
    EXPECT_EQ(SysPara->CurrentTestType, 3);
    TDataBoardFrame *bend = board(3);
    EXPECT_TRUE(bend->isVisible());
    EXPECT_EQ(bend->pos(), QPoint(DispLoadValue->x() + DispLoadValue->frameGeometry().width(),
                                  frame->y() + frame->frameGeometry().height()));
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[金属材料弯曲试验(三点)(GB/T14452-93)]"));
}

TEST_F(TestTypeSwitchTest, ReselectingTheVisibleTypeKeepsItsRecords)
{
    start(1);
    frame->TensionTestDataSubMenuClick();
    ASSERT_TRUE(dataModule->testADOQuery->Active());
    DispCurve->Series3->addXY(5, 5);
    frame->FrontMainLabel->setText("x");
    frame->TensionTestDataSubMenuClick();
    EXPECT_TRUE(tension->isVisible());
    EXPECT_TRUE(dataModule->testADOQuery->Active());
    EXPECT_EQ(tension->Edit(1)->GetDataSource(), dataModule->MainDataSource);
    EXPECT_GT(DispCurve->Series3->count(), 0);
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[金属材料室温拉伸试验(GB/T228-2002)]"));
    EXPECT_EQ(SysPara->CurrentTestType, 1);
}

TEST_F(TestTypeSwitchTest, AWoodBoardIsRetiredLikeAnyOther)
{
    start(100);
    TDataBoardFrame *wood = board(100);
    wood->show();
    ASSERT_TRUE(wood->isVisible());
    frame->TensionTestDataSubMenuClick();
    EXPECT_FALSE(wood->isVisible());
    EXPECT_EQ(SysPara->CurrentTestType, 1);
    EXPECT_TRUE(tension->isVisible());
}

TEST_F(TestTypeSwitchTest, TensionVariantsSetFlagsCaptionAndLayout)
{
    start(1);
    frame->ReHeTensionTestDataSubMenuClick();
    EXPECT_TRUE(SysPara->bReHeTensionStandard);
    EXPECT_FALSE(SysPara->bOldTensionStandard);
    EXPECT_EQ(frame->FrontMainLabel->text(), QStringLiteral("微机控制电子万能试验机测控系统--[塑料薄膜包装带热合试验]"));
    EXPECT_FALSE(tension->Edit(10)->isVisible());
    EXPECT_FALSE(tension->FeHLabel->isVisible());
    EXPECT_EQ(tension->FmLabel->text(), QStringLiteral("热合强度(N/15mm):"));
    EXPECT_EQ(tension->Edit(16)->width(), 150);

    frame->OldTensionTestDataSubMenuClick();
    EXPECT_TRUE(SysPara->bOldTensionStandard);
    EXPECT_FALSE(SysPara->bReHeTensionStandard);
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[金属材料室温拉伸试验(GB/T228-87)]"));
    for (int n : {7, 8, 10, 18, 33, 34, 29})
        EXPECT_TRUE(tension->Edit(n)->isVisible()) << n;
    EXPECT_FALSE(tension->Edit(9)->isVisible());
    EXPECT_NE(tension->FmLabel->text(), QStringLiteral("热合强度(N/15mm):"));
    const QRect oldPlace = tension->Edit(16)->geometry();

    frame->SimpleTensionTestDataSubMenuClick();
    EXPECT_TRUE(SysPara->bSimpleTensionStandard);
    EXPECT_FALSE(tension->FeHLabel->isVisible());
    EXPECT_FALSE(tension->Edit(33)->isVisible());
    EXPECT_TRUE(tension->RmLabel->isVisible());

    // The plain entry brings the results back, not the second proof row.
    frame->TensionTestDataSubMenuClick();
    EXPECT_FALSE(SysPara->bSimpleTensionStandard);
    EXPECT_TRUE(tension->FeHLabel->isVisible());
    EXPECT_FALSE(tension->Edit(33)->isVisible());
    EXPECT_EQ(tension->Edit(16)->geometry(), oldPlace);
    EXPECT_EQ(tension->FmLabel->text(), QStringLiteral("Fm(kN):"));
}

TEST_F(TestTypeSwitchTest, LeavingCompressionWithTheMeterGivesEveryRangeBack)
{
    for (int32_t ranges : {0, 1, 2, 3}) {
        SCOPED_TRACE(ranges);
        start(1, QStringLiteral("CompressDefor=1\r\n[Defor]\r\nCurDeforSelRange=%1\r\n").arg(ranges));
        SysPara->CompressDefor = true;
        SysPara->CurDeforSelRange = ranges;
        SysPara->DeforFullScale = 50;
        SysPara->SaveDeforRange = false;
        frame->CompressionTestDataSubMenuClick();
        EXPECT_EQ(SysPara->CurrentTestType, 2);
        EXPECT_FALSE(DispLoadValue->DeforRangeOneSpeedBtn->isEnabled());
        EXPECT_FALSE(DispLoadValue->DeforRangeTwoSpeedBtn->isVisibleTo(DispLoadValue));
        EXPECT_FALSE(DispLoadValue->FreshDeforTakeSpeedBtn->isEnabled());
        EXPECT_EQ(SysPara->DeforDecimals, 3);
        EXPECT_FALSE(SysPara->DeforDecimalsAuto);

        frame->TensionTestDataSubMenuClick();
        const std::array<QToolButton *, 4> b{DispLoadValue->DeforRangeOneSpeedBtn, DispLoadValue->DeforRangeTwoSpeedBtn,
                                             DispLoadValue->DeforRangeThreeSpeedBtn,
                                             DispLoadValue->DeforRangeFourSpeedBtn};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b[std::size_t(i)]->isVisibleTo(DispLoadValue), i <= ranges) << i;
        EXPECT_TRUE(b[0]->isEnabled());
        EXPECT_TRUE(DispLoadValue->FreshDeforTakeSpeedBtn->isEnabled());
        EXPECT_TRUE(SysPara->DeforDecimalsAuto);
        if (ranges > 0)
            EXPECT_EQ(b[1]->text(), QStringLiteral("25mm"));
        TearDown();
        dataModule = nullptr;
        SetUp();
    }
}

TEST_F(TestTypeSwitchTest, BendClosesAndShowsItsBoardAgainAndNothingIsWritten)
{
    start(3);
    const QByteArray ini = fileBytes(root + "/KovraTest.ini");
    frame->BendTestDataSubMenuClick();
    TDataBoardFrame *bend = board(3);
    ASSERT_TRUE(bend->isVisible());
    int hides = 0;
    struct HideCounter : QObject
    {
        int *hides;
        explicit HideCounter(int *counter) : hides(counter) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide)
                ++*hides;
            return false;
        }
    } counter(&hides);
    bend->installEventFilter(&counter);
    frame->BendTestDataSubMenuClick();
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(bend->isVisible());
    bend->removeEventFilter(&counter);

    // Analysis mode docks the board beside the analysis board.
    frame->nBoardMode = 1;
    auto analyze = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    analyze->setObjectName("AnalyzeData");
    analyze->setGeometry(10, 300, 400, 200);
    analyze->show();
    frame->ShearTestDataSubMenuClick();
    frame->BendTestDataSubMenuClick();
    EXPECT_EQ(bend->x(), analyze->x() + analyze->frameGeometry().width());
    EXPECT_EQ(fileBytes(root + "/KovraTest.ini"), ini);
}
