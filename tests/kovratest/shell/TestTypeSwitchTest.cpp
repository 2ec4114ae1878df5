#include "kovratest/shell/TestTypeSwitch.h"

#include "MainFrameFixture.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/CompressionTestDataForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/HuiTanTestDataForm.h"
#include "kovratest/testtypes/MetalsCuppingTestDataForm.h"
#include "kovratest/testtypes/PressboardPresspaperTestDataForm.h"
#include "kovratest/testtypes/SpringTestDataForm.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "platform/Chart.h"
#include "platform/PtyPair.h"
#include "platform/RecordSetControls.h"

#include <QDir>
#include <QLabel>
#include <QToolButton>

#include <map>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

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
        {101, 0, true, 9, "微机控制电子万能试验机测控系统(登陆者身份：试验观察员)--[弹簧性能试验]"},
        {101, 4, false, 0, nullptr},
        {101, 7, true, 2, nullptr},
        {17, 2, true, 0, "微机屏显液压式万能试验机测量系统(登陆者身份：试验观察员)--[金属杯突试验(GB4156-84/E643-78)]"},
        {17, 6, true, 1, nullptr},
        {18, 7, true, 2, "微机控制杯突试验机测控系统(登陆者身份：试验管理员)--[电工用压纸板和薄纸板试验方法(JB/T 8989.2-1999)]"},
        {18, 1, false, 1, "微机控制电子万能试验机测控系统--[电工用压纸板和薄纸板试验方法(JB/T 8989.2-1999)]"},
        {16, 0, false, 0, "微机控制压缩回弹试验机测控系统"},
        {16, 4, true, 2, "微机控制压缩回弹试验机测控系统(登陆者身份：试验管理员)"},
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
        fullDatabase();
    }
    void TearDown() override
    {
        boards.clear();
        MainFrameFixture::TearDown();
    }

    // The frame's boards of the codes besides tension; compression is its
    // own board when asked (its layouts look for its controls).
    void start(int32_t currentType, const QString &more = {}, std::vector<int32_t> others = {2, 3, 100},
               bool compressionBoard = false)
    {
        settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n数据板类型=%1\r\n").arg(currentType) + more);
        createForms();
        tension = new TTensionTestData();
        boards.emplace_back(tension);
        for (int32_t code : others) {
            if (code == 2 && compressionBoard)
                boards.push_back(std::make_unique<TCompressionTestData>());
            else
                boards.push_back(std::make_unique<PlainBoard>(code));
        }
        shown();
    }

    TDataBoardFrame *board(int32_t code) { return DataBoardOf(code); }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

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

// A switch sets the force-deformation chart up for the new board's shown row,
// force over deformation for a row without sizes and with no row shown
// (whatever sizes the results record still holds), and leaves nothing of the
// previous board's read-out or axis markers, nor of its offset line. The
// type chosen again sets the chart up only for the other kind.
TEST_F(TestTypeSwitchTest, TheChartFollowsTheNewBoardsShownRow)
{
    start(1, {}, {3, 11});
    SysPara->StressStrainCurve = true;
    const struct
    {
        void (TMainFrame::*from)();
        void (TMainFrame::*to)();
        const char *name;
    } cases[] = {
        {&TMainFrame::TensionTestDataSubMenuClick, &TMainFrame::BendTestDataSubMenuClick, "tension to bend"},
        {&TMainFrame::RubberTensionTestDataSubMenuClick, &TMainFrame::TensionTestDataSubMenuClick,
         "rubber to tension"},
        {&TMainFrame::TensionTestDataSubMenuClick, &TMainFrame::ShearTestDataSubMenuClick, "no row shown"},
        {&TMainFrame::ShearTestDataSubMenuClick, &TMainFrame::ShearTestDataSubMenuClick,
         "no row shown, the sizes left"},
    };
    TDispCurve &c = *DispCurve;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        (frame.get()->*k.from)();
        settle();
        AnalysisResult->fSo = 78.54f;
        AnalysisResult->fLo = 50;
        c.IntialSpeedBtnClick();
        ASSERT_EQ(c.CurvePageControl->tabText(LoadDeforCurve), "应力-应变");
        c.XYPanel->setText("应力(MPa): 200.0   应变(%): 1.000");
        c.findChild<QLabel *>("LoadDeforYAxisLineLabel")->show();
        c.bELineShown = true;
        c.ELinePanel->show();
        c.ELineLabel->show();
        c.Series8->addXY(0.1, 0);

        (frame.get()->*k.to)();
        settle();
        EXPECT_EQ(c.CurvePageControl->tabText(LoadDeforCurve), "力-变形");
        EXPECT_EQ(c.LoadDeforYAxisUnitLabel->text(), c.LoadTimeYAxisUnitLabel->text());
        EXPECT_EQ(c.LoadDeforXAxisUnitLabel->text(), "变形(mm)");
        EXPECT_FLOAT_EQ(c.fLoadDeforYMax, float(SysPara->LoadFullScale));
        EXPECT_FLOAT_EQ(c.fLoadDeforXMax, float(SysPara->DeforFullScale));
        // The type chosen again keeps its board, what is drawn on it and the
        // pointer's read-out and marks.
        const bool sameType = k.from == k.to;
        EXPECT_EQ(c.XYPanel->text().isEmpty(), !sameType);
        EXPECT_EQ(c.findChild<QLabel *>("LoadDeforYAxisLineLabel")->isHidden(), !sameType);
        if (sameType)
            continue;
        EXPECT_FALSE(c.bELineShown);
        EXPECT_TRUE(c.ELinePanel->isHidden());
        EXPECT_TRUE(c.ELineLabel->isHidden());
    }
    EXPECT_FLOAT_EQ(AnalysisResult->fSo, 78.54f);
    EXPECT_TRUE(DispCurve->DrawsStressStrain());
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
    // The start takes the wood type as tension on this machine: made current here.
    start(1);
    SysPara->CurrentTestType = 100;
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
    // The force pair as the board lays it out when first shown.
    const QRect fmLabel = tension->FmLabel->geometry(), fmEdit = tension->Edit(16)->geometry();
    frame->ReHeTensionTestDataSubMenuClick();
    EXPECT_TRUE(SysPara->bReHeTensionStandard);
    EXPECT_FALSE(SysPara->bOldTensionStandard);
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[塑料薄膜包装带热合试验]"));
    EXPECT_FALSE(tension->Edit(10)->isVisible());
    EXPECT_FALSE(tension->FeHLabel->isVisible());
    EXPECT_TRUE(tension->FmLabel->text().startsWith(QStringLiteral("热合强度(")));
    EXPECT_EQ(tension->Edit(16)->width(), 150);
    // Up into the emptied specimen rows: the shape list's row, below the tester's.
    QWidget *shapeCaption = tension->LabelNamed("Label8");
    EXPECT_EQ(tension->FmLabel->y(), shapeCaption->y());
    EXPECT_EQ(tension->FmLabel->x(), shapeCaption->x());
    EXPECT_EQ(tension->Edit(16)->y(), tension->DBComboBox1_6->y());
    EXPECT_FALSE(tension->Edit(16)->geometry().intersects(tension->Edit(5)->geometry()));
    EXPECT_FALSE(tension->FmLabel->geometry().intersects(tension->Edit(16)->geometry()));
    EXPECT_GE(tension->FmLabel->width(),
              tension->FmLabel->fontMetrics().horizontalAdvance(tension->FmLabel->text()));

    frame->OldTensionTestDataSubMenuClick();
    EXPECT_TRUE(SysPara->bOldTensionStandard);
    EXPECT_FALSE(SysPara->bReHeTensionStandard);
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[金属材料室温拉伸试验(GB/T228-87)]"));
    for (int n : {7, 10, 18, 33, 34, 29})
        EXPECT_TRUE(tension->Edit(n)->isVisible()) << n;
    // The dimensions are the shape's: a round bar shows its diameter alone.
    ASSERT_EQ(tension->DBComboBox1_6->currentText(), QStringLiteral("圆材"));
    EXPECT_FALSE(tension->Edit(8)->isVisible());
    EXPECT_FALSE(tension->SampleLWLabel1->isVisible());
    EXPECT_FALSE(tension->Edit(9)->isVisible());
    EXPECT_FALSE(tension->FmLabel->text().startsWith(QStringLiteral("热合强度(")));
    EXPECT_EQ(tension->FmLabel->geometry(), fmLabel);
    EXPECT_EQ(tension->Edit(16)->geometry(), fmEdit);

    frame->SimpleTensionTestDataSubMenuClick();
    EXPECT_TRUE(SysPara->bSimpleTensionStandard);
    EXPECT_FALSE(tension->FeHLabel->isVisible());
    EXPECT_FALSE(tension->Edit(33)->isVisible());
    EXPECT_TRUE(tension->RmLabel->isVisible());
    EXPECT_EQ(tension->FmLabel->geometry(), fmLabel);
    EXPECT_EQ(tension->Edit(16)->geometry(), fmEdit);

    // The plain entry brings the results back, the second proof row with
    // them; Fm stays off the Le row.
    frame->TensionTestDataSubMenuClick();
    EXPECT_FALSE(SysPara->bSimpleTensionStandard);
    EXPECT_TRUE(tension->FeHLabel->isVisible());
    EXPECT_TRUE(tension->Edit(33)->isVisible());
    EXPECT_EQ(tension->FmLabel->text(),
              SysPara->CurMaxLoad > 5 ? QStringLiteral("Fm(kN):") : QStringLiteral("Fm(N):"));
    EXPECT_EQ(tension->FmLabel->geometry(), fmLabel);
    EXPECT_EQ(tension->Edit(16)->geometry(), fmEdit);
    EXPECT_FALSE(tension->Edit(16)->geometry().intersects(tension->Edit(32)->geometry()));
    EXPECT_FALSE(tension->FmLabel->geometry().intersects(tension->Label10->geometry()));
}

TEST_F(TestTypeSwitchTest, LeavingCompressionWithTheMeterGivesEveryRangeBack)
{
    for (int32_t ranges : {0, 1, 2, 3}) {
        SCOPED_TRACE(ranges);
        start(1, QStringLiteral("CompressDefor=1\r\n[Defor]\r\nCurDeforSelRange=%1\r\n").arg(ranges));
        SysPara->CompressDefor = true;
        SysPara->CurDeforSelRange = ranges;
        SysPara->DeforFullScale = 50;
        SysPara->UseLargeDefor = false;
        SysPara->DeforSensor[std::size_t(BoundedSensorSlot(SysPara->DeforSensorIndex))].MaxDefor = 50;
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

// A test that outgrew the deformation axis doubled DeforFullScale; the range
// buttons name what the extensometer measures.
TEST_F(TestTypeSwitchTest, LeavingCompressionLabelsTheRangesByTheMeasuringFullScale)
{
    start(1, QStringLiteral("CompressDefor=1\r\n[Defor]\r\nCurDeforSelRange=3\r\n"));
    SysPara->CompressDefor = true;
    SysPara->CurDeforSelRange = 3;
    SysPara->UseLargeDefor = false;
    SysPara->DeforSensor[std::size_t(BoundedSensorSlot(SysPara->DeforSensorIndex))].MaxDefor = 50;
    SysPara->DeforFullScale = 50;
    frame->CompressionTestDataSubMenuClick();
    SysPara->DeforFullScale = 100;
    frame->TensionTestDataSubMenuClick();
    EXPECT_EQ(QStringList({DispLoadValue->DeforRangeOneSpeedBtn->text(),
                           DispLoadValue->DeforRangeTwoSpeedBtn->text(),
                           DispLoadValue->DeforRangeThreeSpeedBtn->text(),
                           DispLoadValue->DeforRangeFourSpeedBtn->text()}),
              QStringList({"50mm", "25mm", "10mm", "5mm"}));
}

// The plain entry names the points by the force unit and by the standard it
// has just set, on the tension and the analysis board, without waiting for
// either board to be activated.
TEST_F(TestTypeSwitchTest, PlainEntryNamesByUnitAndStandardAtOnce)
{
    start(1);
    auto analysis = std::make_unique<TAnalyzeData>();
    SysPara->CurMaxLoad = 5;
    frame->TensionTestDataSubMenuClick();
    EXPECT_EQ(tension->FmLabel->text(), QStringLiteral("Fm(N):"));
    EXPECT_EQ(tension->FeHLabel->text(), QStringLiteral("FeH(N):"));

    for (void (TMainFrame::*variant)() :
         {&TMainFrame::OldTensionTestDataSubMenuClick, &TMainFrame::ReHeTensionTestDataSubMenuClick}) {
        (frame.get()->*variant)();
        frame->TensionTestDataSubMenuClick();
        EXPECT_EQ(tension->FmLabel->text(), QStringLiteral("Fm(N):"));
        EXPECT_EQ(tension->RmLabel->text(), QStringLiteral("Rm(MPa):"));
        EXPECT_EQ(tension->ALabel->text(), QStringLiteral("A(％):"));
        EXPECT_EQ(tension->Rp1Label->text(), QStringLiteral("Rp0.1(MPa):"));
        EXPECT_EQ(analysis->Row(BoardPoint::Pm).Label->text(), QStringLiteral("Pm/Pbc(最大力点)"));
        EXPECT_EQ(analysis->Row(BoardPoint::PeH).Label->text(), QStringLiteral("PeH(上屈服力点)"));
    }
}

// The heat-seal caption names the unit the force is shown in, at the entry
// and after a click into the board, its label as wide as its text.
TEST_F(TestTypeSwitchTest, HeatSealCaptionNamesTheForceUnit)
{
    start(1);
    const std::pair<double, const char *> cases[] = {
        {5, "热合强度(N/15mm):"}, {10, "热合强度(kN/15mm):"}, {100, "热合强度(kN/15mm):"}};
    for (const auto &[capacity, caption] : cases) {
        SCOPED_TRACE(capacity);
        SysPara->CurMaxLoad = capacity;
        frame->ReHeTensionTestDataSubMenuClick();
        EXPECT_EQ(tension->FmLabel->text(), QString::fromUtf8(caption));
        tension->FormActivate();
        EXPECT_EQ(tension->FmLabel->text(), QString::fromUtf8(caption));
        EXPECT_GE(tension->FmLabel->width(),
                  tension->FmLabel->fontMetrics().horizontalAdvance(tension->FmLabel->text()));
        EXPECT_EQ(tension->FeHLabel->text(),
                  capacity > 5 ? QStringLiteral("FeH(kN):") : QStringLiteral("FeH(N):"));
    }
}

namespace {

using TensionEntry = void (TMainFrame::*)();
const std::pair<const char *, TensionEntry> TensionEntries[] = {
    {"plain", &TMainFrame::TensionTestDataSubMenuClick},
    {"GB228-87", &TMainFrame::OldTensionTestDataSubMenuClick},
    {"film", &TMainFrame::SimpleTensionTestDataSubMenuClick},
    {"heat-seal", &TMainFrame::ReHeTensionTestDataSubMenuClick},
};

// Every named control of the tension board's panel: shown, where, and a
// label's caption.
std::map<QString, QString> tensionRows(TTensionTestData &board)
{
    std::map<QString, QString> rows;
    for (QWidget *w : board.Panel1->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        const QRect g = w->geometry();
        QString row = QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(w->isVisibleTo(board.Panel1) ? "shown" : "hidden")
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height());
        if (auto *label = qobject_cast<QLabel *>(w))
            row += QStringLiteral(" \"%1\"").arg(label->text());
        rows[w->objectName()] = row;
    }
    return rows;
}

} // namespace

// Each entry sets every row it owns: after any other entry the board looks as
// a fresh start into that entry leaves it.
TEST_F(TestTypeSwitchTest, EachTensionEntryLaysOutTheBoardWhateverCameBefore)
{
    std::map<std::string, std::map<QString, QString>> fresh;
    for (const auto &[name, entry] : TensionEntries) {
        start(0);
        (frame.get()->*entry)();
        fresh[name] = tensionRows(*tension);
        TearDown();
        dataModule = nullptr;
        SetUp();
    }
    start(0);
    for (const auto &[first, firstEntry] : TensionEntries) {
        for (const auto &[second, secondEntry] : TensionEntries) {
            SCOPED_TRACE(testing::Message() << first << " then " << second);
            (frame.get()->*firstEntry)();
            (frame.get()->*secondEntry)();
            const auto rows = tensionRows(*tension);
            for (const auto &[control, expected] : fresh[second])
                EXPECT_EQ(rows.count(control) ? rows.at(control).toStdString() : "<missing>",
                          expected.toStdString())
                    << control.toStdString();
        }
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

// The serial deformation meter: its line opened on entry (9600 8N1, DTR and
// RTS on), closed on leaving; the remembered range pressed again.
TEST_F(TestTypeSwitchTest, CompressionMeterLineAndTheRememberedRange)
{
    PtyPair com1;
    ASSERT_TRUE(com1.ok());
    env.set("KOVRATEST_COM1", com1.slavePath().toLocal8Bit());
    struct Case
    {
        bool save;
        int32_t index;
        int before; // the button down before leaving
        int pressed;
    };
    // Two ranges: an index above them takes the first; a negative one
    // presses none, so the one down before stays down.
    for (const Case &c : {Case{false, 1, 1, 0}, Case{true, 1, 0, 1}, Case{true, 3, 1, 0}, Case{true, -1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.save << " " << c.index);
        start(1, QStringLiteral("CompressDefor=1\r\n"));
        SysPara->CompressDefor = true;
        SysPara->CurDeforSelRange = 1;
        SysPara->DeforFullScale = 10;
        SysPara->UseLargeDefor = false;
        SysPara->DeforSensor[std::size_t(BoundedSensorSlot(SysPara->DeforSensorIndex))].MaxDefor = 10;
        SysPara->SaveDeforRange = c.save;
        SysPara->SaveDeforRangeIndex = c.index;
        frame->CompressionTestDataSubMenuClick();
        ASSERT_TRUE(CompressDeforComm->GetPortOpen());
        EXPECT_EQ(CompressDeforComm->GetCommPort(), TComPortNumber::pnCOM1);
        EXPECT_TRUE(CompressDeforComm->GetDTRStatus());
        EXPECT_TRUE(CompressDeforComm->GetRTSStatus());
        {
            const int fd = ::open(com1.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
            ASSERT_GE(fd, 0);
            termios t{};
            ASSERT_EQ(::tcgetattr(fd, &t), 0);
            EXPECT_EQ(::cfgetospeed(&t), speed_t(B9600));
            EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
            EXPECT_EQ(t.c_cflag & PARENB, tcflag_t(0));
            EXPECT_EQ(t.c_cflag & CSTOPB, tcflag_t(0));
            ::close(fd);
        }
        // A second entry opens nothing twice and widens nothing.
        const QRect bar = DispLoadValue->DeforRangeOneSpeedBtn->geometry();
        frame->CompressionTestDataSubMenuClick();
        EXPECT_EQ(DispLoadValue->DeforRangeOneSpeedBtn->geometry(), bar);

        (c.before == 0 ? DispLoadValue->DeforRangeOneSpeedBtn : DispLoadValue->DeforRangeTwoSpeedBtn)
            ->setChecked(true);
        frame->TensionTestDataSubMenuClick();
        EXPECT_FALSE(CompressDeforComm->GetPortOpen());
        EXPECT_EQ(DispLoadValue->DeforRangeOneSpeedBtn->text(), QStringLiteral("10mm"));
        EXPECT_EQ(DispLoadValue->DeforRangeTwoSpeedBtn->text(), QStringLiteral("5mm"));
        EXPECT_EQ(DispLoadValue->DeforRangeOneSpeedBtn->isChecked(), c.pressed == 0);
        EXPECT_EQ(DispLoadValue->DeforRangeTwoSpeedBtn->isChecked(), c.pressed == 1);
        TearDown();
        dataModule = nullptr;
        SetUp();
    }
}

// Without the meter, compression touches neither the line nor the ranges.
TEST_F(TestTypeSwitchTest, CompressionWithoutTheMeterTouchesNothing)
{
    start(1);
    SysPara->CompressDefor = false;
    SysPara->DeforDecimalsAuto = true;
    SysPara->DeforDecimals = 2;
    const QString caption = DispLoadValue->DeforRangeOneSpeedBtn->text();
    const QRect place = DispLoadValue->DeforRangeOneSpeedBtn->geometry();
    frame->CompressionTestDataSubMenuClick();
    frame->TensionTestDataSubMenuClick();
    EXPECT_FALSE(CompressDeforComm->GetPortOpen());
    EXPECT_EQ(DispLoadValue->DeforRangeOneSpeedBtn->text(), caption);
    EXPECT_EQ(DispLoadValue->DeforRangeOneSpeedBtn->geometry(), place);
    EXPECT_TRUE(DispLoadValue->FreshDeforTakeSpeedBtn->isEnabled());
    EXPECT_TRUE(SysPara->DeforDecimalsAuto);
    EXPECT_EQ(SysPara->DeforDecimals, 2);
}

// Paper-box compression hides the specimen rows and lifts the maximum force;
// the standard entry brings every control back to its place.
TEST_F(TestTypeSwitchTest, PaperboxLayoutAndBack)
{
    start(1, {}, {2}, true);
    frame->CompressionTestDataSubMenuClick();
    TDataBoardFrame *compression = board(2);
    ASSERT_TRUE(compression->isVisible());
    auto *fbc = compression->findChild<QWidget *>("DBEdit1_12");
    auto *fbcLabel = compression->findChild<QWidget *>("FbcLabel");
    ASSERT_TRUE(fbc && fbcLabel);
    const QRect edit = fbc->geometry(), label = fbcLabel->geometry();
    const char *hidden[] = {"Label8", "DBComboBox1_6", "DBEdit1_7", "DBEdit1_8", "DBEdit1_10", "DBEdit1_11", "DBEdit1_13",
                            "DBEdit1_14", "DBEdit1_16", "DBEdit1_18", "DBEdit1_20", "ELabel", "FscLabel"};

    frame->PaperboxCompressTestDataSubMenuClick();
    EXPECT_TRUE(SysPara->bPaperboxCompressStandard);
    EXPECT_EQ(frame->FrontMainLabel->text(), QStringLiteral("微机控制电子万能试验机测控系统--[纸箱压缩试验]"));
    for (const char *name : hidden) {
        auto *w = compression->findChild<QWidget *>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isVisible()) << name;
    }
    EXPECT_TRUE(fbc->isVisible());
    EXPECT_EQ(fbcLabel->y(), 155);
    EXPECT_EQ(fbc->y(), 150);
    EXPECT_EQ(fbc->width(), 214);
    EXPECT_EQ(fbc->x(), edit.x());
    EXPECT_EQ(fbcLabel->x(), label.x());

    frame->CompressionTestDataSubMenuClick();
    EXPECT_FALSE(SysPara->bPaperboxCompressStandard);
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[金属材料压缩试验(GB7314-87)]"));
    // All come back but the dimensions a round bar does not use.
    ASSERT_EQ(compression->findChild<QComboBox *>("DBComboBox1_6")->currentText(), QStringLiteral("圆材"));
    const QStringList unused{"SampleLWLabel1", "SampleLWLabel2", "DBEdit1_8", "DBEdit1_9"};
    for (const char *name : hidden)
        EXPECT_EQ(compression->findChild<QWidget *>(name)->isVisible(), !unused.contains(name)) << name;
    EXPECT_EQ(fbc->geometry(), edit);
    EXPECT_EQ(fbcLabel->geometry(), label);
}

namespace {

struct FrameSwitch
{
    int32_t code;
    void (TMainFrame::*click)();
    bool activates; // the board's and the analysis board's refresh after docking
};

const FrameSwitch FrameSwitches[] = {
    {6, &TMainFrame::PeelTestDataSubMenuClick, false},
    {7, &TMainFrame::SteelStrandTestDataSubMenuClick, true},
    {8, &TMainFrame::SteelWireStrandTestDataSubMenuClick, true},
    {9, &TMainFrame::VehicleWireTestDataSubMenuClick, true},
    {10, &TMainFrame::TearTestDataSubMenuClick, false},
    {11, &TMainFrame::RubberTensionTestDataSubMenuClick, false},
    {12, &TMainFrame::AdhesiveShearTestDataSubMenuClick, false},
    {13, &TMainFrame::MetalScaffoldingTestDataSubMenuClick, false},
    {14, &TMainFrame::SteelBarsTestDataSubMenuClick, true},
    {15, &TMainFrame::SlippageTestDataSubMenuClick, false},
};

} // namespace

// Each switch of a frame board from the tension board: the old board
// retired, the code stored, the board shown and docked in both modes, the
// caption with the test's own text, the refresh calls only where the test
// has them (also with the analysis board hidden), the plain title when no
// set is open, and nothing written to the settings file.
TEST_F(TestTypeSwitchTest, FrameBoardSwitchesFromTensionInBothModes)
{
    std::vector<int32_t> codes;
    for (const FrameSwitch &s : FrameSwitches)
        codes.push_back(s.code);
    start(1, {}, codes);
    auto analysis = std::make_unique<TAnalyzeData>();
    analysis->setGeometry(10, 300, 400, 200);
    const QByteArray ini = fileBytes(root + "/KovraTest.ini");
    for (int mode : {0, 1}) {
        frame->nBoardMode = mode;
        if (mode == 1)
            analysis->show();
        for (const FrameSwitch &s : FrameSwitches) {
            SCOPED_TRACE(testing::Message() << "code " << s.code << " mode " << mode);
            frame->TensionTestDataSubMenuClick();
            settle();
            ASSERT_TRUE(tension->isVisible());
            analysis->LoadPanel->setText("x");
            (frame.get()->*s.click)();
            settle();
            EXPECT_EQ(SysPara->CurrentTestType, s.code);
            EXPECT_FALSE(tension->isVisible());
            EXPECT_EQ(tension->Edit(1)->GetDataSource(), nullptr);
            TDataBoardFrame *b = board(s.code);
            ASSERT_TRUE(b->isVisible());
            const QWidget *left = mode == 0 ? static_cast<QWidget *>(DispLoadValue) : analysis.get();
            EXPECT_EQ(b->pos(), QPoint(left->x() + left->frameGeometry().width(),
                                       frame->y() + frame->frameGeometry().height()));
            const TestTypeSwitchRow *row = TestTypeSwitchOf(s.code);
            EXPECT_EQ(frame->FrontMainLabel->text(), QStringLiteral("微机控制电子万能试验机测控系统--[") +
                                                         QString::fromUtf8(row->testText) + "]");
            EXPECT_EQ(analysis->LoadPanel->text(), s.activates ? QStringLiteral("负荷(kN)/应力(MPa)") : "x");

            // Chosen again with its set closed: the plain title.
            dataModule->testADOQuery->Close();
            b->FrontDataBaseTitleLabel->setText("y");
            (frame.get()->*s.click)();
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->FrontDataBaseTitleLabel->text(), QString::fromUtf8(row->title));
        }
    }
    EXPECT_EQ(fileBytes(root + "/KovraTest.ini"), ini);
}

// The own-type rule on a frame board: hidden with its set closed it lets go
// of its controls and is shown again; hidden with its set open nothing of it
// changes; another machine type keeps the caption.
TEST_F(TestTypeSwitchTest, OwnTypeRuleAndCaptionOnOtherMachines)
{
    start(1, {}, {6, 14});
    frame->PeelTestDataSubMenuClick();
    TDataBoardFrame *peel = board(6);
    ASSERT_TRUE(dataModule->testADOQuery->Active());
    peel->hide();
    frame->PeelTestDataSubMenuClick();
    EXPECT_TRUE(dataModule->testADOQuery->Active());
    EXPECT_EQ(dataModule->MainDataSource->DataSet(), dataModule->testADOQuery);
    EXPECT_TRUE(peel->isVisible());

    SysPara->MachineType = 5;
    frame->FrontMainLabel->setText("kept");
    frame->SteelBarsTestDataSubMenuClick();
    EXPECT_EQ(SysPara->CurrentTestType, 14);
    EXPECT_TRUE(board(14)->isVisible());
    EXPECT_FALSE(peel->isVisible());
    EXPECT_EQ(frame->FrontMainLabel->text(), "kept");

    SysPara->MachineType = 2;
    SysPara->RightsManagement = true;
    nUserRight = 2;
    frame->SteelBarsTestDataSubMenuClick();
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机屏显液压式万能试验机测量系统(登陆者身份：试验管理员)--[预应力混凝土用钢棒试验(GB/T5223.3-2005)]"));
    nUserRight = 0;
}

namespace {

struct MenuSwitch
{
    int32_t code;
    void (TMainFrame::*click)();
    const char *boardTitle; // with the set closed after the show; null: left alone
    const char *caption;    // on an electronic machine without rights management
};

const MenuSwitch MenuSwitches[] = {
    {16, &TMainFrame::HuiTanTestDataSubMenuClick, nullptr, "微机控制压缩回弹试验机测控系统"},
    {101, &TMainFrame::SpringTestDataSubMenuClick, "数据板-弹簧性能试验",
     "微机控制电子万能试验机测控系统--[弹簧性能试验]"},
    {17, &TMainFrame::MetalsCuppingTestDataSubMenuClick, "数据板-杯突试验",
     "微机控制电子万能试验机测控系统--[金属杯突试验(GB4156-84/E643-78)]"},
    {18, &TMainFrame::PressboardPresspaperTestDataSubMenuClick, "数据板",
     "微机控制电子万能试验机测控系统--[电工用压纸板和薄纸板试验方法(JB/T 8989.2-1999)]"},
};

// What was current when the switch ran.
enum class Before { Board, NoType, Wood, Torsion, Unknown, SameVisible, SameHiddenClosed, SameHiddenOpen };

} // namespace

// The four menu switches from every kind of current type. A board of another
// type is retired with the curve board reset; type 0 and an unknown code
// leave the curves (the unknown one closes only the set); the own type tears
// nothing down while its board shows or its set is open, and a hidden board
// with its set closed comes back bound.
TEST_F(TestTypeSwitchTest, MenuSwitchesFromEveryKindOfCurrentType)
{
    start(1, {}, {100, 102});
    boards.push_back(std::make_unique<THuiTanTestData>());
    boards.push_back(std::make_unique<TSpringTestData>());
    boards.push_back(std::make_unique<TMetalsCuppingTestData>());
    boards.push_back(std::make_unique<TPressboardPresspaperTestData>());
    RecordSet *set = dataModule->testADOQuery;
    const auto bound = [&](TDataBoardFrame *b) {
        return b->findChild<DbEdit *>()->GetDataSource() == dataModule->MainDataSource;
    };
    // The curve board after the switch: reset by the teardown, kept as it
    // was, or whatever the new board's show draws on its freshly opened set.
    enum class Curve { Reset, Kept, Shown };
    struct Case
    {
        Before before;
        Curve curve;
    };
    const Case cases[] = {{Before::Board, Curve::Reset},          {Before::NoType, Curve::Shown},
                          {Before::Wood, Curve::Reset},           {Before::Torsion, Curve::Reset},
                          {Before::Unknown, Curve::Shown},        {Before::SameVisible, Curve::Kept},
                          {Before::SameHiddenClosed, Curve::Shown}, {Before::SameHiddenOpen, Curve::Kept}};
    for (const MenuSwitch &s : MenuSwitches) {
        TDataBoardFrame *b = board(s.code);
        ASSERT_NE(b, nullptr);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << s.code << " before " << int(c.before));
            frame->TensionTestDataSubMenuClick();
            settle();
            ASSERT_TRUE(set->Active());
            switch (c.before) {
            case Before::Board:
                break;
            case Before::NoType:
                // As at a start with no type: nothing shown, bound or open.
                tension->hide();
                tension->UnbindControls();
                dataModule->MainDataSource->SetDataSet(nullptr);
                set->Close();
                SysPara->CurrentTestType = 0;
                break;
            case Before::Unknown:
                tension->hide();
                SysPara->CurrentTestType = 55;
                break;
            case Before::Wood:
            case Before::Torsion: {
                const int32_t code = c.before == Before::Wood ? 100 : 102;
                frame->TensionTestDataSubMenuClick();
                tension->hide();
                board(code)->show();
                SysPara->CurrentTestType = code;
                break;
            }
            case Before::SameVisible:
            case Before::SameHiddenClosed:
            case Before::SameHiddenOpen:
                (frame.get()->*s.click)();
                settle();
                ASSERT_TRUE(b->isVisible());
                if (c.before != Before::SameVisible)
                    b->hide();
                if (c.before == Before::SameHiddenClosed)
                    set->Close();
                break;
            }
            DispCurve->Series3->addXY(5, 5);
            const int points = DispCurve->Series3->count();
            DispCurve->LoadDeforPmLabel->show();
            frame->FrontMainLabel->setText("x");

            // The caption of the switch itself; the cupping board's status,
            // posted by its show, then names the row's own method.
            (frame.get()->*s.click)();
            EXPECT_EQ(frame->FrontMainLabel->text().toStdString(), s.caption);
            settle();
            EXPECT_EQ(SysPara->CurrentTestType, s.code);
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(set->Active());
            EXPECT_TRUE(bound(b));
            EXPECT_FALSE(tension->isVisible());
            EXPECT_FALSE(board(100)->isVisible());
            EXPECT_FALSE(board(102)->isVisible());
            if (c.curve == Curve::Reset) {
                EXPECT_LT(DispCurve->Series3->count(), points);
                EXPECT_FALSE(DispCurve->LoadDeforPmLabel->isVisible());
            } else if (c.curve == Curve::Kept) {
                EXPECT_EQ(DispCurve->Series3->count(), points);
            }
            EXPECT_EQ(b->pos(), QPoint(DispLoadValue->x() + DispLoadValue->frameGeometry().width(),
                                       frame->y() + frame->frameGeometry().height()));
        }
        // Chosen again with its set closed: the board title of its row, or
        // none for the compression rebound.
        set->Close();
        b->FrontDataBaseTitleLabel->setText("y");
        (frame.get()->*s.click)();
        EXPECT_EQ(b->FrontDataBaseTitleLabel->text(), s.boardTitle ? QString::fromUtf8(s.boardTitle) : "y");
        b->hide();
    }
}

// Placement: right of the value board in the test mode, of the analysis board
// in the analysis mode, and where it stands in any other mode.
TEST_F(TestTypeSwitchTest, MenuSwitchPlacementByBoardMode)
{
    start(1, {}, {16, 17, 18, 101});
    auto analysis = std::make_unique<TAnalyzeData>();
    analysis->setGeometry(10, 300, 400, 200);
    analysis->show();
    for (const MenuSwitch &s : MenuSwitches) {
        TDataBoardFrame *b = board(s.code);
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "code " << s.code << " mode " << mode);
            frame->nBoardMode = mode;
            frame->TensionTestDataSubMenuClick();
            b->move(3, 4);
            (frame.get()->*s.click)();
            settle();
            ASSERT_TRUE(b->isVisible());
            const QWidget *left = mode == 0 ? static_cast<QWidget *>(DispLoadValue) : analysis.get();
            EXPECT_EQ(b->pos(), mode == 2 ? QPoint(3, 4)
                                          : QPoint(left->x() + left->frameGeometry().width(),
                                                   frame->y() + frame->frameGeometry().height()));
        }
    }
}

// A finished test with "shift to the data board" re-opens its board through
// the entry of its type: the tension variant its flags name, the standard
// compression entry whatever variant was chosen.
TEST_F(TestTypeSwitchTest, TestEndReopensTheBoardThroughItsEntry)
{
    start(1, {}, {2}, true);
    ASSERT_TRUE(testRunHooks().reopenDataBoard);
    frame->OldTensionTestDataSubMenuClick();
    tension->hide();
    frame->FrontMainLabel->setText("x");
    testRunHooks().reopenDataBoard(1);
    EXPECT_TRUE(tension->isVisible());
    EXPECT_TRUE(SysPara->bOldTensionStandard);
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[金属材料室温拉伸试验(GB/T228-87)]"));

    frame->PaperboxCompressTestDataSubMenuClick();
    board(2)->hide();
    testRunHooks().reopenDataBoard(2);
    EXPECT_TRUE(board(2)->isVisible());
    EXPECT_FALSE(SysPara->bPaperboxCompressStandard);
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[金属材料压缩试验(GB7314-87)]"));
    frame.reset();
    EXPECT_FALSE(testRunHooks().reopenDataBoard);
}

// The machine type set back from the wood machine's to 0 leaves the wood
// board's type current: the start, "数据板" and a test end's re-open take it
// as tension, as its menu entry does. On the wood machine the end keeps the
// wood board.
TEST_F(TestTypeSwitchTest, ATypeWithoutAnEntryOpensTensionAndTheWoodMachineKeepsItsBoard)
{
    start(100);
    EXPECT_EQ(SysPara->CurrentTestType, 1) << "the start's switch";
    EXPECT_FALSE(tension->isVisible()) << "closed again by the test mode";
    frame->TestDataToolButtonClick();
    EXPECT_TRUE(tension->isVisible());
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统--[金属材料室温拉伸试验(GB/T228-2002)]"));

    ASSERT_TRUE(testRunHooks().reopenDataBoard);
    for (int32_t type : {0, 102}) {
        tension->hide();
        SysPara->CurrentTestType = type;
        testRunHooks().reopenDataBoard(type);
        EXPECT_EQ(SysPara->CurrentTestType, 1) << type;
        EXPECT_TRUE(tension->isVisible()) << type;
    }

    tension->hide();
    SysPara->MachineType = 4;
    SysPara->CurrentTestType = 100;
    board(100)->show();
    testRunHooks().reopenDataBoard(100);
    EXPECT_EQ(SysPara->CurrentTestType, 100);
    EXPECT_TRUE(board(100)->isVisible());
    EXPECT_FALSE(tension->isVisible());
}

// A test end with "shift to the data board" on every machine type and each
// of its types: the board of the type shown beside the value board. The wood
// and torsion-spring machines and the spring machine press the data button
// (its caption the machine's own); machine types 0 to 3 take the entry of the
// type, a type without one as tension.
TEST_F(TestTypeSwitchTest, TestEndReopensTheBoardOfEveryMachineAndType)
{
    std::vector<int32_t> codes;
    for (int32_t code = 2; code <= 18; ++code)
        codes.push_back(code);
    for (int32_t code : {100, 101, 102})
        codes.push_back(code);
    start(1, {}, codes);
    ASSERT_TRUE(testRunHooks().reopenDataBoard);
    struct Case
    {
        int32_t machine;
        int32_t type;
        int32_t board;
        const char *caption; // null: the entry's, not looked at here
    };
    std::vector<Case> cases;
    for (int32_t machine = 0; machine <= 3; ++machine) {
        for (int32_t type = 1; type <= 18; ++type)
            cases.push_back({machine, type, type, nullptr});
        cases.push_back({machine, 101, 101,
                         machine <= 1 ? "微机控制电子万能试验机测控系统--[弹簧性能试验]"
                                      : "微机屏显液压式万能试验机测量系统--[弹簧性能试验]"});
        for (int32_t type : {0, 100, 102})
            cases.push_back({machine, type, 1, nullptr});
    }
    cases.push_back({4, 100, 100, "微机控制人造板万能试验机测控系统"});
    // The spring machines' captions name the spring kind or the direction in force.
    cases.push_back({5, 101, 101, "微机控制弹簧试验机测控系统--压簧试验"});
    cases.push_back({6, 102, 102, "微机控制扭转弹簧试验机测控系统--右旋"});
    ControlCommand kind;
    kind.SpringTCMode = 2;
    PostControlCommand(kind);
    SysPara->LoadDirection = 2;
    cases.push_back({7, 17, 17, nullptr});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "machine " << c.machine << " type " << c.type);
        tension->hide();
        for (int32_t code : codes)
            board(code)->hide();
        SysPara->MachineType = c.machine;
        SysPara->CurrentTestType = c.type;
        frame->FrontMainLabel->setText("x");
        testRunHooks().reopenDataBoard(c.type);
        settle();
        EXPECT_EQ(SysPara->CurrentTestType, c.board);
        TDataBoardFrame *shown = board(c.board);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->pos(), QPoint(DispLoadValue->x() + DispLoadValue->frameGeometry().width(),
                                       frame->y() + frame->frameGeometry().height()));
        for (int32_t code : codes)
            if (code != c.board)
                EXPECT_FALSE(board(code)->isVisible()) << code;
        if (c.board != 1)
            EXPECT_FALSE(tension->isVisible());
        if (c.caption)
            EXPECT_EQ(frame->FrontMainLabel->text().toStdString(), c.caption);
        else
            EXPECT_NE(frame->FrontMainLabel->text(), "x");
    }
}

// The main window's activation clears the specimen panel; the board of the
// current type writes into it again what its show of the row writes there
// (also while the board is closed, as before a test). A board that writes
// nothing there, or no row shown, leaves it empty.
TEST_F(TestTypeSwitchTest, ActivationKeepsTheShownRowsSpecimenText)
{
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        db.Execute(QStringLiteral("INSERT INTO \"Tension\" (\"Num\", \"批号\", \"试验状态\", \"面积\") "
                                  "VALUES ('a1', 'B1', '未完成', '78.54')"));
    }
    start(1, {}, {13});
    frame->TensionTestDataSubMenuClick();
    settle();
    {
        // Opened as the open dialog's OK opens it.
        const ScopedValue modal(TDataBoardFrame::RunModal, [this](QDialog &) {
            RecordSet &q = *dataModule->testADOQuery;
            q.Close();
            q.SetConnection(dataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from \"Tension\" where \"Num\" = 'a1'"));
            q.Open();
            tension->nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        });
        tension->OpenToolButtonClick();
        settle();
    }
    ASSERT_TRUE(dataModule->testADOQuery->Active());
    ASSERT_EQ(dataModule->testADOQuery->FieldByName(QStringLiteral("Num")).AsString(), "a1");
    const QString area = frame->StatusPanel(1);
    // As the area's Enter writes it: by the settings' area format.
    EXPECT_EQ(area, QStringLiteral("试样面积:78.54mm^2"));
    for (bool boardShown : {true, false}) {
        SCOPED_TRACE(boardShown);
        tension->setVisible(boardShown);
        frame->SetStatusPanel(1, "x");
        frame->FormActivate();
        EXPECT_EQ(frame->StatusPanel(1), area);
    }

    // No row shown.
    dataModule->testADOQuery->Close();
    frame->SetStatusPanel(1, "x");
    frame->FormActivate();
    EXPECT_EQ(frame->StatusPanel(1), "");

    // A board without a specimen text.
    frame->MetalScaffoldingTestDataSubMenuClick();
    settle();
    frame->SetStatusPanel(1, "x");
    frame->FormActivate();
    EXPECT_EQ(frame->StatusPanel(1), "");
}

// A results file without the boards' tables: each switch's board says so
// once, opens no record set and shows the switch's title.
TEST_F(TestTypeSwitchTest, SwitchOnAResultsFileWithoutTablesShowsItsTitle)
{
    database({});
    start(1, {}, {3, 4, 5});
    settle();
    const struct
    {
        void (TMainFrame::*click)();
        const char *title;
    } switches[] = {
        {&TMainFrame::BendTestDataSubMenuClick, "数据板-弯曲试验"},
        {&TMainFrame::ShearTestDataSubMenuClick, "数据板-剪切试验"},
        {&TMainFrame::WheelCompressionTestDataSubMenuClick, "数据板-车轮静压试验"},
        {&TMainFrame::TensionTestDataSubMenuClick, "数据板-拉伸试验"},
    };
    for (const auto &s : switches) {
        SCOPED_TRACE(s.title);
        messages.shown.clear();
        (frame.get()->*s.click)();
        settle();
        TDataBoardFrame *b = board(SysPara->CurrentTestType);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->FrontDataBaseTitleLabel->text(), QString::fromUtf8(s.title));
        EXPECT_FALSE(dataModule->testADOQuery->Active());
        EXPECT_EQ(messages.shown.size(), 1u) << texts().join('|').toStdString();
    }
}

// Pictures of the paper-box and heat-seal layouts for a person to look at:
// runs only when KOVRA_SCREENSHOT_DIR names a folder.
TEST_F(TestTypeSwitchTest, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    start(1, {}, {2}, true);
    frame->ReHeTensionTestDataSubMenuClick();
    settle();
    tension->grab().save(out + "/heat-seal.png");
    frame->PaperboxCompressTestDataSubMenuClick();
    settle();
    board(2)->grab().save(out + "/paper-box.png");
}
