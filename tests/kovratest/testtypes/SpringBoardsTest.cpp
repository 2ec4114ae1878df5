// The spring and torsion-spring boards: the method switch by the row's text,
// the kind and direction with the main caption, the look-ups on Enter, the
// carried values and the loads of a row.
#include "SpringCuppingFixture.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/PressboardPresspaperTestDataForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/testtypes/WoodTestDataForm.h"
#include "platform/RecordSetControls.h"

#include <QDir>
#include <QScopeGuard>
#include <QScrollArea>

namespace {

class SpringBoards : public SpringCuppingFixture
{
public:
    // Each board by a pointer the tests' tables can hold.
    TDataBoardFrame &springBoard() { return spring(); }
    TDataBoardFrame &torsionBoard() { return torsion(); }
    TDataBoardFrame &cuppingBoard() { return cupping(); }

protected:

    QStringList methodTabs(int m)
    {
        const SpringMethod &method = static_cast<TSpringBoard &>(*made).Methods()[size_t(m)];
        return {QStringLiteral("SpringParaTabSheet"), QString::fromUtf8(method.presetTab),
                QString::fromUtf8(method.resultTab)};
    }
};

// Each stored text gives its method's tabs and SpringTestMode; the
// new-specimen dialog's words for a method select it too; an empty or
// unknown text shows method 0 and hands over -1.
TEST_F(SpringBoards, SpringMethodOfEachStoredText)
{
    TSpringTestData &b = spring();
    const struct
    {
        const char *text;
        int mode;
    } cases[] = {
        {"设力值求对应点的高度", 0},
        {"设力值求对应点的变形", 1},
        {"设高度求对应点的力值", 2},
        {"设变形求对应点的力值", 3},
        {"设力值，求对应点的变形量", 1},
        {"设高度及力值上下限，判对应点是否合格", 2},
        {"设变形及力值上下限，判对应点是否合格", 3},
        {"设力值,求对应点的变形", -1}, // the program list's words are no row text
        {"", -1},
    };
    QStringList nums;
    for (size_t i = 0; i < std::size(cases); ++i) {
        nums << QStringLiteral("r%1").arg(i);
        insertTested(nums.back(), 5, {{"试验方法", cases[i].text}});
    }
    shown();
    openRows(nums);
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (i > 0)
            b.FindNextSpeedBtnClick();
        settle();
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(ControlView().SpringTestMode, cases[i].mode);
        EXPECT_EQ(visibleTabs(b), methodTabs(std::max(cases[i].mode, 0)));
        EXPECT_EQ(b.DBComboBox1_9->currentIndex(), cases[i].mode);
        // The dialog's text stays in the row: the switch only reads it.
        EXPECT_EQ(field("试验方法"), QString::fromUtf8(cases[i].text));
    }
    EXPECT_EQ(query().GetState(), RecordSet::State::Browse);
}

// The operator's picks: the method writes the row and hands over its index;
// the kind hands over 2 or 1 and writes the spring machine's caption.
TEST_F(SpringBoards, SpringPicksOfMethodAndKind)
{
    TSpringTestData &b = spring();
    shown();
    EXPECT_EQ(visibleTabs(b), methodTabs(0));
    pick(b.DBComboBox1_9, 3);
    EXPECT_EQ(visibleTabs(b),
              (QStringList{"SpringParaTabSheet", "ProDeforByForLoadTabSheet", "ResultForDeforTabSheet"}));
    EXPECT_EQ(ControlView().SpringTestMode, 3);
    EXPECT_EQ(field("试验方法"), "设变形求对应点的力值");

    EXPECT_EQ(b.DBComboBox1_8->itemText(0), "压缩");
    pick(b.DBComboBox1_8, 0);
    EXPECT_EQ(ControlView().SpringTCMode, 2);
    EXPECT_EQ(caption, "微机控制弹簧试验机测控系统--压簧试验");
    pick(b.DBComboBox1_8, 1);
    EXPECT_EQ(ControlView().SpringTCMode, 1);
    EXPECT_EQ(caption, "微机控制弹簧试验机测控系统--拉簧试验");
    EXPECT_EQ(field("试验方式"), "拉伸");
}

// Enter in a rated force of method 1 or a rated deformation of method 3
// looks every point up on the loaded curve and rewrites all ten actual
// values; a point the curve never reaches, or no curve, gives an empty text.
TEST_F(SpringBoards, SpringLookUpsOnEnter)
{
    sys.CurMaxLoad = 5; // an N sensor: the curve's forces are the board's
    TSpringTestData &b = spring();
    // Force i / 3 and deformation 0.01 i at point i.
    insertTested("c1", 100, {{"实际变形1", "9"}, {"实际力值4", "9"}});
    shown();
    openRows({"c1"});
    ASSERT_EQ(nCurveCount.load(), 100);
    EXPECT_EQ(b.RatedForceEdits[2]->objectName(), "DBEdit1_56a");
    EXPECT_EQ(b.RatedDeforEdits[0]->objectName(), "DBEdit1_114a");

    type(b.RatedForceEdits[0], "40"); // above every force of the curve
    EXPECT_EQ(field("实际变形1"), "");
    type(b.RatedForceEdits[2], "10");
    EXPECT_FLOAT_EQ(result.fRatedForce[2], 10.0f);
    EXPECT_FLOAT_EQ(result.fActualDefor[2], 0.3f);
    EXPECT_EQ(result.fActualDefor[0], 0.0f);
    EXPECT_EQ(field("实际变形3"), "0.3");
    EXPECT_EQ(field("实际变形1"), "");
    EXPECT_EQ(b.EditOn("ResultForLoadDeforTabSheet", "实际变形3")->text(), "0.3");

    type(b.RatedDeforEdits[1], "0.5");
    EXPECT_NEAR(result.fActualForce[1], 50.0f / 3, 1e-4);
    EXPECT_EQ(field("实际力值2"), "16.667");
    EXPECT_EQ(field("实际力值4"), "");
    // 实际力值 is shared by the result tabs of methods 2 and 3.
    EXPECT_EQ(b.EditOn("ResultForHighTabSheet", "实际力值2")->text(), "16.667");

    // The same column on the method-0 tab: no filter, no look-up.
    DbEdit *plain = b.EditOn("ProLoadByForHighTabSheet", "额定力值5");
    type(plain, "5x");
    EXPECT_EQ(plain->text(), "5x");
    EXPECT_EQ(result.fRatedForce[4], 0.0f);
    EXPECT_EQ(field("实际变形5"), "");

    // A trailing minus passes the filter and fails the conversion: reported, slot kept.
    type(b.RatedForceEdits[2], "5-", false);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().icon, MsgIcon::Error);
    EXPECT_FLOAT_EQ(result.fRatedForce[2], 5.0f);
    type(b.RatedForceEdits[2], "1.2.3-+", false);
    EXPECT_EQ(b.RatedForceEdits[2]->text(), "1.23-");

    // No curve: every looked-up value is 0 and its column empty.
    b.SaveToolButtonClick();
    nCurveCount = 0;
    type(b.RatedForceEdits[2], "10");
    EXPECT_EQ(result.fActualDefor[2], 0.0f);
    EXPECT_EQ(field("实际变形3"), "");
}

// The board's forces are in N on every sensor: one spring measured on a kN
// and on an N sensor gives the same deformation at a rated force typed in N
// and the same actual force in N, by Enter and by the automatic analysis,
// shown and stored; the rated force stays as typed.
TEST_F(SpringBoards, SpringForcesAreNewtonsOnEverySensor)
{
    TESTPARAMETER test{};
    const ScopedValue installed(TestPara, &test);
    for (const float capacity : {5.0f, 600.0f}) {
        for (const bool byEnter : {true, false}) {
            SCOPED_TRACE(testing::Message() << capacity << (byEnter ? " Enter" : " analysis"));
            sys.CurMaxLoad = capacity;
            TSpringTestData &b = spring();
            // 10 N and 0.05 mm a sample, in the sensor's force unit.
            const int32_t n = 100;
            recordCurve(n);
            for (int32_t i = 0; i < n; ++i) {
                LoadCurve[i] = float(10.0 * i * ForceUnitPerNewton(capacity));
                DeforCurve[i] = 0.05f * float(i);
            }
            const QString num = QStringLiteral("s%1%2").arg(capacity).arg(byEnter);
            insertRow(table,
                      {{"Num", num}, {"试验状态", "已完成"}, {"额定力值1", "245"}, {"额定变形1", "2.02"}});
            exec("update \"Spring\" set \"curve\" = ? where \"Num\" = ?", {curveBytes(n), num});
            shown();
            openRows({num});
            ASSERT_EQ(nCurveCount.load(), n);
            if (byEnter) {
                type(b.RatedForceEdits[0], "245");
                type(b.RatedDeforEdits[0], "2.02");
            } else {
                for (const int32_t mode : {1, 3}) {
                    test.SpringTestMode = mode;
                    Analysis()->AutoAnalyze();
                }
            }
            EXPECT_FLOAT_EQ(result.fRatedForce[0], 245.0f);
            EXPECT_FLOAT_EQ(result.fActualDefor[0], 1.25f);
            EXPECT_NEAR(result.fActualForce[0], 410.0f, 1e-3);
            EXPECT_EQ(field("实际力值1"), "410.0");
            b.SaveToolButtonClick();
            settle();
            EXPECT_EQ(stored(num, "实际变形1"), "1.25");
            EXPECT_EQ(stored(num, "实际力值1"), "410.0");
            EXPECT_EQ(stored(num, "额定力值1"), "245");
        }
    }
}

// Each result row shows its judgement read-only in maroon, on all four
// result tabs; the stiffness between points 1 and 2 is 分段刚度1.
TEST_F(SpringBoards, SpringJudgementsAndStiffness)
{
    TSpringTestData &b = spring();
    insertTested("j1", 5, {{"判定结果1", "合格"}, {"判定结果10", "弱"}, {"分段刚度9", "3.5"}});
    shown();
    openRows({"j1"});
    for (const char *tab : {"ResultForLoadHighTabSheet", "ResultForLoadDeforTabSheet",
                            "ResultForHighTabSheet", "ResultForDeforTabSheet"}) {
        SCOPED_TRACE(tab);
        DbText *first = b.TextOn(tab, "判定结果1");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text(), "合格");
        EXPECT_EQ(b.TextOn(tab, "判定结果10")->text(), "弱");
        EXPECT_EQ(first->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        EXPECT_EQ(b.EditOn(tab, "分段刚度9")->text(), "3.5");
        EXPECT_EQ(b.EditOn(tab, "分段刚度10"), nullptr);
    }
    const QWidget *page = b.TabSheet("ResultForLoadHighTabSheet");
    QStringList captions;
    for (const QLabel *label : page->findChildren<QLabel *>())
        if (!qobject_cast<const DbText *>(label))
            captions << label->text();
    EXPECT_TRUE(captions.contains("分段刚度F'12(N/mm):"));
    EXPECT_TRUE(captions.contains("分段刚度F'910(N/mm):"));
    EXPECT_TRUE(captions.contains("实际高度10(mm):"));
    EXPECT_TRUE(b.TabSheet("ProHighByForLoadTabSheet")->findChildren<QLabel *>().size() == 30);

    // The evaluation of a test whose save could not store it waits with the
    // test: nothing reaches the table, and the no gives back what the row held.
    insertTested("j2", 5);
    openRows({"j1", "j2"});
    const std::map<QString, QString> before = row("j1", table);
    recordCurve(5);
    nCurveCount = 5;
    WaitingTest::Begin();
    messages.shown.clear();
    Analysis()->EvaluateSpringTest();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(field("额定力值1").isEmpty());
    EXPECT_EQ(row("j1", table), before);
    messages.answers = {MsgAnswer::No};
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(" 数据还未保存，保存吗?")});
    EXPECT_EQ(row("j1", table), before);
    b.FindPriorSpeedBtnClick();
    settle();
    EXPECT_EQ(field("额定力值1"), "");
    EXPECT_EQ(b.TextOn("ResultForLoadHighTabSheet", "判定结果1")->text(), "合格");
    EXPECT_EQ(b.EditOn("ResultForLoadHighTabSheet", "分段刚度9")->text(), "3.5");
}

// The 21 values of the saved row open the next quick-new row, its method
// among them; the free height follows every shown row, after its stored
// results, and a text that is no number is none.
TEST_F(SpringBoards, SpringCarriedValuesAndTheFreeHeight)
{
    TSpringTestData &b = spring();
    shown();
    EXPECT_EQ(field("批号"), "/");
    EXPECT_EQ(field("检测设备"), "/");
    EXPECT_EQ(field("试验方式"), "压缩");
    EXPECT_EQ(field("试验方法"), "设力值求对应点的高度");
    EXPECT_EQ(field("自由高度"), "");
    type(b.DBEdit1_12, "52.5", false);
    EXPECT_FLOAT_EQ(result.fFreeHeight, 52.5f);
    DbEdit *surface = b.EditOn("SpringParaTabSheet", "表面处理");
    surface->setText("镀锌");
    emit surface->textEdited(surface->text());
    pick(b.DBComboBox1_9, 2);
    type(b.EditOn("ProHighByForLoadTabSheet", "额定高度1"), "30", false);
    b.SaveToolButtonClick();
    b.QuickNewToolButtonClick();
    settle();
    EXPECT_EQ(made->nRecordCount, 1);
    EXPECT_EQ(field("试验方法"), "设高度求对应点的力值");
    EXPECT_EQ(field("自由高度"), "52.5");
    EXPECT_EQ(field("表面处理"), "镀锌");
    EXPECT_EQ(field("额定高度1"), "");
    EXPECT_EQ(ControlView().SpringTestMode, 2);
    EXPECT_EQ(visibleTabs(b), methodTabs(2));

    ANALYSISRESULT stored{};
    stored.fFreeHeight = 10;
    stored.fFm = 7;
    insertTested("h1", 5, {{"自由高度", "40"}}, stored);
    insertTested("h2", 5, {{"自由高度", "4x"}}, stored);
    insertTested("h3", 5, {{"自由高度", "41"}, {"试验日期", "no date"}}, stored);
    openRows({"h1", "h2", "h3"});
    EXPECT_FLOAT_EQ(result.fFreeHeight, 40.0f);
    EXPECT_FLOAT_EQ(result.fFm, 7.0f);
    EXPECT_EQ(b.DateTimePicker1_3->date(), QDate(2007, 3, 1));
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(result.fFreeHeight, 0.0f);
    // A date that is no date stops neither the results nor the free height.
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_FLOAT_EQ(result.fFm, 7.0f);
    EXPECT_FLOAT_EQ(result.fFreeHeight, 41.0f);
    EXPECT_EQ(b.DateTimePicker1_3->date(), QDate(2007, 3, 1));
    EXPECT_FALSE(status.count(1)) << "the spring board has no specimen text";
}

// The torsion board: the method shows its tabs and hands nothing over; the
// direction sets LoadDirection and the caption; 初拉力 is carried unseen; a
// date that is no date leaves the stored results loaded; panel 1 is emptied.
TEST_F(SpringBoards, TorsionMethodDirectionAndLoads)
{
    TTorsionSpringTestData &b = torsion();
    shown();
    EXPECT_EQ(visibleTabs(b), (QStringList{"SpringParaTabSheet", "ProTorsionByForAngleTabSheet",
                                           "ResultForTorsionTabSheet"}));
    EXPECT_EQ(field("试验方法"), "设扭距求对应点的角度");
    EXPECT_EQ(field("试验方式"), "左旋");
    EXPECT_EQ(status[1], "");
    PostControlCommand([] {
        ControlCommand c;
        c.SpringTestMode = 0;
        return c;
    }());
    pick(b.DBComboBox1_9, 1);
    EXPECT_EQ(visibleTabs(b),
              (QStringList{"SpringParaTabSheet", "ProAngleByForTorsionTabSheet", "ResultForAngleTabSheet"}));
    EXPECT_EQ(ControlView().SpringTestMode, 0);
    EXPECT_EQ(b.EditOn("ProAngleByForTorsionTabSheet", "扭距下限10") != nullptr, true);
    EXPECT_TRUE(b.TextOn("ResultForAngleTabSheet", "判定结果3"));

    sys.MachineType = TorsionSpringMachineType; // the caption names the direction on its machine
    sys.LoadDirection = 0;
    pick(b.DBComboBox1_8, 1);
    EXPECT_EQ(sys.LoadDirection, 2);
    EXPECT_EQ(caption, "微机控制扭转弹簧试验机测控系统--右旋");
    pick(b.DBComboBox1_8, 0);
    EXPECT_EQ(sys.LoadDirection, 1);
    EXPECT_EQ(caption, "微机控制扭转弹簧试验机测控系统--左旋");

    // 初拉力 has no control here, but travels with the carried values.
    query().Edit();
    query().FieldByName("初拉力").SetAsString("12.5");
    b.SaveToolButtonClick();
    b.QuickNewToolButtonClick();
    settle();
    EXPECT_EQ(field("初拉力"), "12.5");
    EXPECT_EQ(field("试验方法"), "设角度求对应点的扭距");
    EXPECT_EQ(visibleTabs(b),
              (QStringList{"SpringParaTabSheet", "ProAngleByForTorsionTabSheet", "ResultForAngleTabSheet"}));

    ANALYSISRESULT stored{};
    stored.fFm = 3;
    insertTested("t1", 5, {{"试验日期", "no date"}, {"试验方法", "其他"}}, stored);
    status[1] = "x";
    openRows({"t1"});
    EXPECT_FLOAT_EQ(result.fFm, 3.0f);
    EXPECT_EQ(nCurveCount.load(), 5);
    EXPECT_EQ(status[1], "");
    EXPECT_EQ(visibleTabs(b), (QStringList{"SpringParaTabSheet", "ProTorsionByForAngleTabSheet",
                                           "ResultForTorsionTabSheet"}));
}

// What the control panel hands over when a program is chosen: the kind and
// method written into the open row, then the method switch of the machine's
// board (the spring's on type 5, the torsion spring's on type 6).
TEST_F(SpringBoards, AProgramsTextsReachTheBoardOfTheMachine)
{
    EXPECT_FALSE(WriteOpenRecordFields({{"试验方法", "设变形求对应点的力值"}})) << "no record set open";
    TSpringTestData &b = spring();
    shown();
    ASSERT_TRUE(WriteOpenRecordFields({{"试验方式", "拉伸"}, {"试验方法", "设变形求对应点的力值"}}));
    EXPECT_EQ(stored(key(0), "试验方法"), "设变形求对应点的力值");
    RunSpringMethodSwitch(SpringMachineType);
    EXPECT_EQ(visibleTabs(b), methodTabs(3));
    EXPECT_EQ(ControlView().SpringTestMode, 3);

    TTorsionSpringTestData &t = torsion();
    query().Close();
    shown();
    ASSERT_TRUE(WriteOpenRecordFields({{"试验方式", "右旋"}, {"试验方法", "设角度求对应点的扭距"}}));
    RunSpringMethodSwitch(TorsionSpringMachineType);
    EXPECT_EQ(visibleTabs(t),
              (QStringList{"SpringParaTabSheet", "ProAngleByForTorsionTabSheet", "ResultForAngleTabSheet"}));
    // A row that refuses a field writes nothing and says why.
    EXPECT_FALSE(WriteOpenRecordFields({{"试验方法", "设扭距求对应点的角度"}, {"no such column", "x"}}));
    EXPECT_FALSE(messages.shown.empty());
    EXPECT_EQ(stored(key(0), "试验方法"), "设角度求对应点的扭距");
}

// What is written into the row while a test (a crop) waits there joins the
// test's results unposted: what a control panel hands over (a program's kind
// and method on the spring machine, the end's cupping value and wood end
// time), the cupping value typed with Enter and a stage reading taken on the
// pressboard. Nothing reaches the table before the answer, and a write the
// row refuses takes back only its own cells; yes stores it with the test; no
// gives back what the test wrote and keeps the operator's choice, with what
// the board computes from it; a take, which stores at once with no test
// waiting, is stored so at the no, with the results record.
enum class PanelWrite { SpringProgram, CuppingEnd, WoodEnd, CuppingTyped, PressboardTake };
const char *const PanelWriteNames[] = {"SpringProgram", "CuppingEnd", "WoodEnd", "CuppingTyped",
                                       "PressboardTake"};

struct WriteWhileWaiting
{
    PanelWrite write;
    bool yes;
};

class PanelWritesWhileATestWaits : public SpringBoards,
                                   public ::testing::WithParamInterface<WriteWhileWaiting>
{
protected:
    // The row as the board's set holds it, its pending edit included; BLOBs as hex.
    std::map<QString, QString> pendingRow()
    {
        std::map<QString, QString> cells;
        for (int c = 0; c < query().FieldCount(); ++c) {
            const RecordField f = query().Fields(c);
            cells[f.FieldName()] = f.IsBlob() ? QString::fromLatin1(f.AsBytes().toHex()) : f.AsString();
        }
        return cells;
    }
};

TEST_P(PanelWritesWhileATestWaits, JoinTheTestUntilTheAnswer)
{
    const WriteWhileWaiting &c = GetParam();
    const float savedDefor = fDeforValue.load();
    const float savedCupping = fCuppingValue.load();
    const auto restore = qScopeGuard([&] {
        fDeforValue = savedDefor;
        fCuppingValue = savedCupping;
    });
    std::map<QString, QString> stored;
    std::vector<std::pair<QString, QString>> written;
    // The write while the test waits, and one the row refuses (said once).
    std::function<void()> write = [&] { ASSERT_TRUE(WriteOpenRecordFields(written)); };
    std::function<void()> refuse = [&] {
        EXPECT_FALSE(WriteOpenRecordFields({{written[0].first, "x"}, {"no such column", "x"}}));
    };
    switch (c.write) {
    case PanelWrite::SpringProgram:
        spring();
        stored = {{"试验方式", "压缩"}, {"试验方法", "设力值求对应点的高度"}};
        written = {{"试验方式", "拉伸"}, {"试验方法", "设变形求对应点的力值"}};
        break;
    case PanelWrite::CuppingEnd:
        cupping();
        stored = {{"杯突值", "5.5"}};
        written = {{"杯突值", "7.25"}};
        break;
    case PanelWrite::WoodEnd:
        make<TWoodTestData>(100, "Wood");
        stored = {{"试验结束时间", "2007-03-01 10:00:00"}};
        written = {{"试验结束时间", "2007-03-01 11:30:00"}};
        break;
    case PanelWrite::CuppingTyped: {
        TMetalsCuppingTestData &b = cupping();
        stored = {{"杯突值", "5.5"}};
        written = {{"杯突值", "8.5"}};
        write = [&b] { type(b.Edit(15), "8.5"); };
        // No number: the value typed before it comes back.
        refuse = [&b] { type(b.Edit(15), "-"); };
        break;
    }
    case PanelWrite::PressboardTake: {
        auto &b = make<TPressboardPresspaperTestData>(18, "PressboardPresspaper");
        stored = {{"h0", "3.00"}, {"h1", "2.86"},    {"h2", "2.93"},
                  {"C", "4.67"},  {"Cres", "50.00"}, {"Crev", "50.00"}};
        written = {{"h1", "2.84"}, {"C", "5.33"}, {"Cres", "43.75"}, {"Crev", "56.25"}};
        write = [&b] {
            fDeforValue = 2.84f;
            b.SpeedButton1->click();
        };
        // With a thickness in the row that is no number the take of h0
        // computes nothing: h0 goes back.
        refuse = [this, &b] {
            query().FieldByName("h2").SetAsString("-");
            fDeforValue = 2.5f;
            b.CalculateSuSpeedBtn->click();
            EXPECT_EQ(field("h0"), "3.00");
            EXPECT_EQ(field("h2"), "-");
            query().FieldByName("h2").SetAsString("2.93");
        };
        break;
    }
    }
    // A test's end writes the test's own values; the rest is the operator's choice.
    const bool byOperator = c.write != PanelWrite::CuppingEnd && c.write != PanelWrite::WoodEnd;
    ANALYSISRESULT storedResults{};
    storedResults.fFm = 3;
    insertTested("p1", 5, stored, storedResults);
    shown();
    openRows({"p1"});
    const std::map<QString, QString> before = row("p1", table);

    // The waiting test: the shown curve cropped by a point, with its results
    // record (a maximum force the stored one lacks) pending in the row.
    messages.inputs = {QStringLiteral("1")};
    curve->ClearSpeedBtnClick();
    ASSERT_TRUE(bDataUnsaved);
    ASSERT_EQ(nCurveCount.load(), 4);
    const QByteArray waitingCurve = curveBytes(4);
    result.fFm = 9;
    query().Edit();
    query().FieldByName("analysis").SetAsBytes(AnalysisResultBytes(result));
    std::map<QString, QString> joined = pendingRow();

    write();
    if (c.write == PanelWrite::SpringProgram)
        RunSpringMethodSwitch(SpringMachineType);
    // Into the pending row beside the test's cells; nothing stored.
    for (const auto &[column, text] : written)
        joined[query().FieldByName(column).FieldName()] = text;
    EXPECT_EQ(pendingRow(), joined);
    EXPECT_EQ(row("p1", table), before);
    // A write the row refuses is said and takes back only itself.
    messages.shown.clear();
    refuse();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(pendingRow(), joined);
    EXPECT_EQ(row("p1", table), before);
    EXPECT_TRUE(bDataUnsaved);

    const QByteArray answeredResults = AnalysisResultBytes(result);
    messages.answers = {c.yes ? MsgAnswer::Yes : MsgAnswer::No};
    EXPECT_TRUE(made->AskSaveBeforeMove());
    EXPECT_FALSE(bDataUnsaved);
    QByteArray answeredRecord;
    if (c.write == PanelWrite::PressboardTake && !c.yes) {
        const std::map<QString, QString> atAnswer = row("p1", table);
        answeredRecord = blob("p1", "analysis", table);
        for (const auto &[column, text] : written)
            EXPECT_EQ(atAnswer.at(column), text.toUtf8().toHex()) << column.toStdString();
        // The stored record: the row's own, with the take and what it computes.
        EXPECT_EQ(blob("p1", "analysis", table), AnalysisResultBytes(result));
        ANALYSISRESULT record{};
        ASSERT_TRUE(SetAnalysisResultBytes(record, blob("p1", "analysis", table)));
        EXPECT_FLOAT_EQ(record.fFm, 3.0f);
        EXPECT_FLOAT_EQ(record.fH0, 3.0f);
        EXPECT_FLOAT_EQ(record.fH1, 2.84f);
        EXPECT_FLOAT_EQ(record.fH2, 2.93f);
        EXPECT_FLOAT_EQ(record.fC, 5.33f);
        EXPECT_FLOAT_EQ(record.fCres, 43.75f);
        EXPECT_FLOAT_EQ(record.fCrev, 56.25f);
    }
    ASSERT_TRUE(PostPendingEdit(&query()));
    const std::map<QString, QString> after = row("p1", table);
    std::map<QString, QString> expected = before;
    if (c.yes || byOperator)
        for (const auto &[column, text] : written)
            expected[column] = text.toUtf8().toHex();
    if (!answeredRecord.isEmpty())
        expected["analysis"] = QString::fromLatin1(answeredRecord.toHex());
    if (c.yes) {
        EXPECT_EQ(after.at("curve"), waitingCurve.toHex());
        EXPECT_EQ(blob("p1", "analysis", table), answeredResults);
        // Every cell the test and the writes left in the row.
        for (const auto &[column, text] : joined)
            if (column != "curve" && column != "analysis" && column != "试验日期" && column != "试验状态")
                EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(after.at(column).toLatin1())), text)
                    << column.toStdString();
    } else {
        EXPECT_EQ(after, expected);
        EXPECT_EQ(nCurveCount.load(), 5);
        EXPECT_FLOAT_EQ(result.fFm, 3.0f);
    }
    // What the board computes from the operator's value holds it.
    if (c.write == PanelWrite::CuppingTyped)
        EXPECT_FLOAT_EQ(fCuppingValue.load(), 8.5f);
    if (c.write == PanelWrite::PressboardTake) {
        EXPECT_FLOAT_EQ(result.fH1, 2.84f);
        EXPECT_FLOAT_EQ(result.fC, 5.33f);
        EXPECT_FLOAT_EQ(result.fCrev, 56.25f);
    }
    // The board shows the row as stored.
    for (const auto &[column, text] : written) {
        const QString shown = QString::fromUtf8(QByteArray::fromHex(expected.at(column).toLatin1()));
        EXPECT_EQ(query().FieldByName(column).AsString(), shown) << column.toStdString();
        for (DbEdit *edit : made->findChildren<DbEdit *>())
            EXPECT_TRUE(edit->DataField() != column || edit->text() == shown) << column.toStdString();
    }
    if (c.write == PanelWrite::SpringProgram) {
        EXPECT_EQ(visibleTabs(static_cast<TSpringBoard &>(*made)), methodTabs(3));
        EXPECT_EQ(ControlView().SpringTestMode, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, PanelWritesWhileATestWaits,
                         ::testing::Values(WriteWhileWaiting{PanelWrite::SpringProgram, false},
                                           WriteWhileWaiting{PanelWrite::SpringProgram, true},
                                           WriteWhileWaiting{PanelWrite::CuppingEnd, false},
                                           WriteWhileWaiting{PanelWrite::CuppingEnd, true},
                                           WriteWhileWaiting{PanelWrite::WoodEnd, false},
                                           WriteWhileWaiting{PanelWrite::CuppingTyped, false},
                                           WriteWhileWaiting{PanelWrite::CuppingTyped, true},
                                           WriteWhileWaiting{PanelWrite::PressboardTake, false},
                                           WriteWhileWaiting{PanelWrite::PressboardTake, true}),
                         [](const ::testing::TestParamInfo<WriteWhileWaiting> &info) {
                             return std::string(PanelWriteNames[int(info.param.write)]) +
                                    (info.param.yes ? "Yes" : "No");
                         });

// Every tab's page is as large as the controls laid on it, so the scroll box
// shows all of them (a page left at its first size shows nothing).
TEST_F(SpringBoards, EveryTabHoldsItsControls)
{
    const auto check = [](const TSpringBoard &b) {
        for (int t = 0; t < b.PageControl->count(); ++t) {
            const QWidget *page = static_cast<QScrollArea *>(b.PageControl->widget(t))->widget();
            SCOPED_TRACE(page->objectName().toStdString());
            const auto controls = page->findChildren<QWidget *>();
            ASSERT_FALSE(controls.isEmpty());
            for (const QWidget *control : controls)
                EXPECT_TRUE(page->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
    };
    check(spring());
    check(torsion());
}

// Pictures for a person to look at: every tab of the spring and torsion-spring
// boards and the cupping board; runs only when KOVRA_SCREENSHOT_DIR names a
// folder.
TEST_F(SpringBoards, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    const auto everyTab = [&](TSpringBoard &b, const QString &name) {
        for (int m = 0; m < int(b.Methods().size()); ++m) {
            b.ShowMethodTabs(m);
            for (int t = 0; t < b.PageControl->count(); ++t) {
                if (!b.PageControl->isTabVisible(t) || (m > 0 && t == 0))
                    continue;
                b.PageControl->setCurrentIndex(t);
                settle();
                b.grab().save(out + "/" + name + "-" + b.PageControl->widget(t)->objectName() + ".png");
            }
        }
    };
    TSpringTestData &s = spring();
    shown();
    everyTab(s, "spring");
    query().Close();
    TTorsionSpringTestData &t = torsion();
    shown();
    everyTab(t, "torsion");
    query().Close();
    cupping();
    shown();
    made->grab().save(out + "/cupping.png");
}

// 导入上次试验数据 onto an evaluated row: what only the test end wrote (a
// spring evaluation's measured values, judgements and stiffnesses; the
// cupping value) was the test's before and waits emptied with the restored
// curve, in the row and in the record; the rated values, limits, free
// height and initial tension, the row's inputs, stay, also on a row never
// tested. No gives the row back.
TEST_F(SpringBoards, ARestoreLeavesNothingOfTheEvaluationBefore)
{
    const struct
    {
        const char *name;
        int32_t machine;
        TDataBoardFrame &(SpringBoards::*board)();
        std::map<QString, QString> ended, inputs;
        bool tested = true;
    } cases[] = {
        {"spring",
         5,
         &SpringBoards::springBoard,
         {{"实际变形1", "1.5"}, {"判定结果1", "合格"}, {"分段刚度1", "3.5"}},
         {{"额定力值1", "10"}, {"变形上限1", "2"}, {"变形下限1", "1"}, {"自由高度", "40"}, {"初拉力", "2"}}},
        {"untested spring", 5, &SpringBoards::springBoard, {}, {{"初拉力", "5"}, {"自由高度", "40"}}, false},
        {"torsion",
         6,
         &SpringBoards::torsionBoard,
         {{"实际扭距1", "0.5"}, {"判定结果1", "弱"}, {"分段刚度1", "1.2"}},
         {{"额定角度1", "30"}, {"扭距上限1", "1"}}},
        {"cupping", 5, &SpringBoards::cuppingBoard, {{"杯突值", "8.25"}}, {{"厚度", "1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (query().Active())
            query().Close();
        sys.MachineType = c.machine;
        TDataBoardFrame &b = (this->*c.board)();
        // The board's table holds the two rows of this case alone.
        exec("delete from " + DbConnection::QuoteName(table));
        std::map<QString, QString> columns = c.ended;
        columns.insert(c.inputs.begin(), c.inputs.end());
        ANALYSISRESULT evaluated{};
        evaluated.fActualDefor[0] = 1.5f;
        evaluated.fActualForce[0] = 0.5f;
        if (c.tested) {
            insertTested("e1", 5, columns, evaluated);
        } else {
            columns.insert({{"Num", "e1"}, {"试验状态", "未完成"}});
            insertRow(table, columns);
        }
        insertTested("e2", 5);
        shown();
        openRows({"e1", "e2"});
        ASSERT_EQ(field("Num"), "e1");
        const std::map<QString, QString> before = row("e1", table);
        keepPreviousTest(25);
        const auto restore = [&] {
            restorePreviousTest(b);
            for (const auto &[column, text] : c.ended)
                EXPECT_EQ(field(column.toUtf8().constData()), "") << column.toStdString();
            for (const auto &[column, text] : c.inputs)
                EXPECT_EQ(field(column.toUtf8().constData()), text) << column.toStdString();
            EXPECT_EQ(result.fActualDefor[0], 0.0f);
            EXPECT_EQ(result.fActualForce[0], 0.0f);
        };
        restore();
        messages.answers = {MsgAnswer::No};
        b.FindNextSpeedBtnClick();
        settle();
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(row("e1", table), before);
        b.FindPriorSpeedBtnClick();
        settle();
        for (const auto &[column, text] : c.ended)
            EXPECT_EQ(field(column.toUtf8().constData()), text) << column.toStdString();

        restore();
        b.SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
        for (const auto &[column, text] : c.ended)
            EXPECT_EQ(stored("e1", column.toUtf8().constData()), "") << column.toStdString();
        for (const auto &[column, text] : c.inputs)
            EXPECT_EQ(stored("e1", column.toUtf8().constData()), text) << column.toStdString();
        ANALYSISRESULT record{};
        ASSERT_TRUE(LoadResultsFromRecord(record, blob("e1", "analysis", table)));
        EXPECT_EQ(record.fActualDefor[0], 0.0f);
        EXPECT_EQ(record.fActualForce[0], 0.0f);
    }
}

// The free height and the rated forces and deformations from the row on
// each way to it.
TEST_F(SpringBoards, EachWayToARowTakesItsInputs)
{
    std::vector<RowInputSlot> inputs{{"自由高度", slotOf(&ANALYSISRESULT::fFreeHeight)},
                                     givenByNoInput(&ANALYSISRESULT::fSo),
                                     givenByNoInput(&ANALYSISRESULT::fLo)};
    static const std::vector<QByteArray> columns = [] {
        std::vector<QByteArray> names;
        for (const char *rated : {"额定力值", "额定变形"})
            for (int k = 1; k <= 10; ++k)
                names.push_back(QByteArray(rated) + QByteArray::number(k));
        return names;
    }();
    for (int k = 0; k < 10; ++k) {
        inputs.push_back(
            {columns[size_t(k)].constData(), [k](ANALYSISRESULT &r) -> float & { return r.fRatedForce[k]; }});
        inputs.push_back({columns[size_t(10 + k)].constData(),
                          [k](ANALYSISRESULT &r) -> float & { return r.fRatedDefor[k]; }});
    }
    TSpringTestData &b = spring();
    shown();
    expectInputsOfEachRow(b, table, inputs);
}

} // namespace
