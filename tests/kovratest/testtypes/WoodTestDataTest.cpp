// The wood-based panel board: the thirteen test items laying out the board,
// the control panel's wood page and the loading direction; the area, strength
// and modulus by item in both force units; what Enter runs in each input; and
// the page following the shown row's item without writing the row.
#include "DataBoardFixture.h"

#include "ScopedValue.h"
#include "common/SettingsFile.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/reports/DefaultItemTitles.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/WoodTestDataForm.h"
#include "platform/IniFile.h"

#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QTest>
#include <QToolButton>

namespace {

class WoodBoard : public DataBoardFixture
{
protected:
    void SetUp() override
    {
        DataBoardFixture::SetUp();
        savedTestPara = TestPara;
        TestPara = testPara.get();
        sys.MachineType = 4;
        sys.CurrentTestType = 100;
        sys.LoadDirection = 1;
        analysisPara.ModulusMethod = 1; // the slope of the two points P1 and P2
        panel = std::make_unique<TTestCtrl>();
        values = std::make_unique<TDispLoadValue>();
        wood = std::make_unique<TWoodTestData>();
    }

    void TearDown() override
    {
        wood.reset();
        values.reset();
        panel.reset();
        // The direction images the panel asked for live on their own.
        delete Res;
        Res = nullptr;
        QCoreApplication::removePostedEvents(nullptr);
        TestPara = savedTestPara;
        DataBoardFixture::TearDown();
    }

    TWoodTestData &shown()
    {
        wood->show();
        settle();
        return *wood;
    }

    // The operator picks an item from the list.
    void pick(int item)
    {
        wood->DBComboBox1_4->setCurrentIndex(item);
        emit wood->DBComboBox1_4->activated(item);
        settle();
    }

    // Texts written into the current row, as the open dialog or another form
    // would: the edits show them and their change handlers follow.
    void setRow(std::initializer_list<std::pair<const char *, const char *>> texts)
    {
        query().Edit();
        for (const auto &[column, text] : texts)
            query().FieldByName(QString::fromUtf8(column)).SetAsString(QString::fromUtf8(text));
        query().Post();
        settle();
    }
    QString ini() const { return install.path("KovraTest.ini"); }

    // The page as the operator sees it: "caption=value" of each shown row.
    QString page() const
    {
        QStringList shownRows;
        for (size_t k = 0; k < 4; ++k)
            if (!panel->NameLabel[k]->isHidden())
                shownRows << panel->NameLabel[k]->text() + "=" + panel->ValueEdit[k]->text();
        return shownRows.join(" ");
    }

    // The enabled inputs of the board, by their column: 长 宽 厚 径 面 系 距 力 强 模 水.
    QString enabledInputs() const
    {
        static const std::pair<int, const char *> inputs[] = {{6, "长"},  {7, "宽"},  {8, "厚"},  {9, "径"},
                                                              {10, "面"}, {11, "系"}, {12, "距"}, {13, "力"},
                                                              {14, "强"}, {15, "模"}, {20, "水"}};
        QString enabled;
        for (const auto &[number, name] : inputs) {
            const bool edit = wood->Edit(number)->isEnabled();
            const bool label =
                wood->LabelNamed(QStringLiteral("Label1_%1").arg(number).toLatin1().constData())->isEnabled();
            EXPECT_EQ(edit, label) << number;
            if (edit)
                enabled += QString::fromUtf8(name);
        }
        return enabled;
    }

    void openRows(const QStringList &nums) { openRowsOn(*wood, "Wood", nums); }

    std::unique_ptr<TESTPARAMETER> testPara = std::make_unique<TESTPARAMETER>();
    TESTPARAMETER *savedTestPara = nullptr;
    std::unique_ptr<TTestCtrl> panel;
    std::unique_ptr<TDispLoadValue> values;
    std::unique_ptr<TWoodTestData> wood;
};

// Every item with no settings file at all: its section as the group caption,
// its rows with their defaults in "###.0##", the board's inputs and captions,
// and the direction (items 11 and 12 leave it as the item before left it).
TEST_F(WoodBoard, EachItemLaysOutThePageTheBoardAndTheDirection)
{
    ASSERT_FALSE(QFile::exists(ini()));
    shown();
    struct Case
    {
        const char *list;
        const char *section;
        int direction; // 0: as before
        const char *page;
        const char *inputs;
        const char *force;
        const char *strength;
    };
    const char *const preForce = "预紧速度(mm/min):=20.0 加载速度(N/min):=50.0";
    const char *const preStress = "预紧速度(mm/min):=20.0 加载速度(MPa/min):=50.0";
    const char *const speed = "加载速度(mm/min):=20.0";
    const Case cases[] = {
        {"内结合强度", "内结合强度试验", 1, preForce, "长宽面力强", "破坏载荷(N):", "内结合强度(MPa):"},
        {"静曲强度", "静曲强度试验", 2, preStress, "宽厚距力强", "破坏载荷(N):", "静曲强度(MPa):"},
        {"弹性模量", "弹性模量试验", 2, speed, "宽厚距力模", "破坏载荷(N):", "静曲强度(MPa):"},
        {"静曲强度和弹性模量", "静曲强度和弹性模量试验", 2, speed, "宽厚距力强模",
         "破坏载荷(N):", "静曲强度(MPa):"},
        {"握螺钉力", "握螺钉力试验", 1, "拔除速度(mm/min):=20.0", "长宽厚力", "破坏载荷(N):", "强度(MPa):"},
        {"表面结合强度", "表面结合强度试验", 1, preForce, "径力强", "破坏载荷(N):", "表面结合强度(MPa):"},
        {"表面胶合强度", "表面胶合强度试验", 1, speed, "面力强", "破坏载荷(N):", "表面胶合强度(MPa):"},
        {"胶合强度", "胶合强度试验", 1, preStress, "长宽面系力强", "破坏载荷(N):", "胶合强度(MPa):"},
        {"胶层剪切强度", "胶层剪切强度试验", 2, speed, "长宽面力强", "破坏载荷(N):", "胶层剪切强度(MPa):"},
        {"顺纹抗压强度", "顺纹抗压强度试验", 2, speed, "宽厚面力强水", "破坏载荷(N):", "顺纹抗压强度(MPa):"},
        {"表面抗拉强度", "平面抗拉强度试验", 1, speed, "宽厚面力强", "破坏载荷(N):", "平面抗拉强度(MPa):"},
        {"布氏硬度", "布氏硬度测定试验", 0,
         "预紧速度(mm/min):=20.0 加载速度(mm/min):=50.0 保持载荷(N):=2450.0 保持时间(min):=1.0", "力强水",
         "最大载荷(N):", "布氏硬度(MPa):"},
        {"木材硬度", "木材硬度测定试验", 0,
         "预紧速度(mm/min):=20.0 加载速度(mm/min):=50.0 压入深度(mm):=5.64", "系力强水",
         "最大载荷(N):", "木材硬度(N):"},
    };
    ASSERT_EQ(wood->DBComboBox1_4->count(), 13);
    for (int item = 0; item < 13; ++item) {
        const Case &c = cases[item];
        SCOPED_TRACE(c.list);
        // The item before: the opposite direction where the item sets one.
        pick(c.direction == 2 ? 0 : 1);
        const int before = sys.LoadDirection;
        pick(item);
        EXPECT_EQ(wood->DBComboBox1_4->currentText(), QString::fromUtf8(c.list));
        EXPECT_EQ(field("测试项目"), QString::fromUtf8(c.list));
        EXPECT_EQ(wood->currentItem(), item);
        EXPECT_EQ(nWoodTestItem.load(), item);
        EXPECT_EQ(panel->TestTypeGroupBox->title(), QString::fromUtf8(c.section));
        EXPECT_EQ(page(), QString::fromUtf8(c.page));
        EXPECT_EQ(enabledInputs(), QString::fromUtf8(c.inputs));
        EXPECT_EQ(wood->LabelNamed("Label1_13")->text(), QString::fromUtf8(c.force));
        EXPECT_EQ(wood->LabelNamed("Label1_14")->text(), QString::fromUtf8(c.strength));
        const int direction = c.direction ? c.direction : before;
        EXPECT_EQ(sys.LoadDirection, direction);
        EXPECT_EQ(values->UpDownSpeedBtn->text(), direction == 1 ? "拉" : "压");
    }
    // The report designer's title of 强度 follows the item shown.
    pick(2);
    EXPECT_EQ(DefaultItemTitle(100, QStringLiteral("强度")), "强度(MPa)");

    // A hidden row keeps its caption and value.
    pick(11);
    pick(2);
    EXPECT_TRUE(panel->NameLabel[2]->isHidden());
    EXPECT_TRUE(panel->ValueEdit[3]->isHidden());
    EXPECT_EQ(panel->NameLabel[2]->text(), "保持载荷(N):");
    EXPECT_EQ(panel->ValueEdit[2]->text(), "2450.0");
    EXPECT_EQ(panel->ValueEdit[3]->text(), "1.0");
}

// The page's values come from the item's section; what is no number, a
// missing key or a file without the section gives the defaults. Item 10
// reads the section of 平面抗拉强度.
TEST_F(WoodBoard, PageValuesFromTheSettingsFile)
{
    shown();
    {
        IniFile settings(ini());
        settings.WriteString("其他", "加载速度", "7");
    }
    pick(1);
    EXPECT_EQ(page(), "预紧速度(mm/min):=20.0 加载速度(MPa/min):=50.0"); // no such section
    {
        IniFile settings(ini());
        settings.WriteString("静曲强度试验", "预紧速度", "0.5");
        settings.WriteString("静曲强度试验", "加载速度", "abc");
        settings.WriteString("布氏硬度测定试验", "保持载荷", "1225");
        settings.WriteString("布氏硬度测定试验", "保持时间", "2.125");
        settings.WriteString("平面抗拉强度试验", "加载速度", "12");
        settings.WriteString("表面抗拉强度试验", "加载速度", "99");
    }
    pick(1);
    EXPECT_EQ(page(), "预紧速度(mm/min):=.5 加载速度(MPa/min):=50.0");
    pick(11);
    EXPECT_EQ(page(),
              "预紧速度(mm/min):=20.0 加载速度(mm/min):=50.0 保持载荷(N):=1225.0 保持时间(min):=2.125");
    pick(10);
    EXPECT_EQ(page(), "加载速度(mm/min):=12.0");

    // Values typed on the page and not applied are lost to a new pick.
    panel->ValueEdit[0]->setText("33");
    pick(10);
    EXPECT_EQ(panel->ValueEdit[0]->text(), "12.0");
}

// Before any pick the page's eight controls are hidden and read 0.0, in
// their group "试验方法".
TEST_F(WoodBoard, ThePageBeforeAnyItem)
{
    EXPECT_EQ(panel->TestTypeGroupBox->title(), "试验方法");
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(panel->NameLabel[k]->isHidden()) << k;
        EXPECT_TRUE(panel->ValueEdit[k]->isHidden()) << k;
        EXPECT_EQ(panel->NameLabel[k]->text(), "0.0");
        EXPECT_EQ(panel->ValueEdit[k]->text(), "0.0");
        EXPECT_EQ(panel->NameLabel[k]->parentWidget(), panel->TestTypeGroupBox);
        EXPECT_EQ(panel->ValueEdit[k]->parentWidget(), panel->TestTypeGroupBox);
    }
}

// The typed results follow AllowModifyData whichever item is picked, and an
// activation keeps the item's modulus state.
TEST_F(WoodBoard, TypedResultsOnlyAsTheSettingsAllow)
{
    shown();
    sys.AllowModifyData = false;
    pick(3);
    EXPECT_FALSE(wood->Edit(13)->isEnabled());
    EXPECT_FALSE(wood->Edit(15)->isEnabled());
    EXPECT_TRUE(wood->LabelNamed("Label1_13")->isEnabled());
    EXPECT_TRUE(wood->LabelNamed("Label1_15")->isEnabled());
    sys.AllowModifyData = true;
    wood->FormActivate();
    EXPECT_TRUE(wood->Edit(13)->isEnabled());
    EXPECT_TRUE(wood->Edit(15)->isEnabled());
    pick(0);
    wood->FormActivate();
    EXPECT_TRUE(wood->Edit(13)->isEnabled());
    EXPECT_FALSE(wood->Edit(15)->isEnabled());
    EXPECT_FALSE(wood->LabelNamed("Label1_15")->isEnabled());
}

// The change handlers: every input but the modulus into its slot, the
// maximum force typed in N and held in kN above 5 kN of capacity; an empty
// text is 0.
TEST_F(WoodBoard, InputsIntoTheResultsRecord)
{
    shown();
    pick(12);
    const std::pair<int, float ANALYSISRESULT::*> mirrors[] = {
        {6, &ANALYSISRESULT::fDim2},         {7, &ANALYSISRESULT::fWidth},
        {8, &ANALYSISRESULT::fThickness},    {9, &ANALYSISRESULT::fDim1},
        {10, &ANALYSISRESULT::fSo},          {11, &ANALYSISRESULT::fCoefficient},
        {12, &ANALYSISRESULT::fSupportSpan}, {14, &ANALYSISRESULT::fRm}};
    for (const auto &[number, slot] : mirrors) {
        wood->Edit(number)->setEnabled(true);
        type(wood->Edit(number), "12.5", false);
        EXPECT_EQ(result.*slot, 12.5f) << number;
        type(wood->Edit(number), "", false);
        EXPECT_EQ(result.*slot, 0.0f) << number;
    }
    // The modulus stays in its column: the record's slope is the curve's.
    result.fElasticSlope = 3.57f;
    wood->Edit(15)->setEnabled(true);
    type(wood->Edit(15), "12.5", false);
    EXPECT_EQ(result.fElasticSlope, 3.57f);
    type(wood->Edit(15), "", false);
    EXPECT_EQ(result.fElasticSlope, 3.57f);
    for (const auto &[capacity, held] : {std::pair{10.0, 1.5f}, {5.0, 1500.0f}}) {
        sys.CurMaxLoad = capacity;
        type(wood->Edit(13), "1500", false);
        EXPECT_EQ(result.fFm, held) << capacity;
    }
    // A sign after the digits passes the filter and then fails the conversion.
    type(wood->Edit(13), "12-", false);
    EXPECT_EQ(wood->Edit(13)->text(), "12-");
    EXPECT_EQ(result.fFm, 12.0f);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().icon, MsgIcon::Error);
    type(wood->Edit(13), "1.2.", false);
    EXPECT_EQ(wood->Edit(13)->text(), "1.2");
}

// The area by item on Enter, rounded by either area setting, is the area the
// calculators use; Enter in the area keeps the typed value.
TEST_F(WoodBoard, AreaByItemWithBothAreaSettings)
{
    shown();
    struct Case
    {
        int item; // -1: no item
        int edit; // where Enter is pressed
        bool effective;
        const char *text; // shown and stored
        float fSo;
    };
    // L 12.5, b 10, t 4, d 10; the area held before is 33.
    const Case cases[] = {
        {5, 9, false, "78.54", 78.54f}, {5, 9, true, "78.5", 78.5f},     {0, 6, false, "125.00", 125.0f},
        {7, 7, true, "125", 125.0f},    {8, 7, false, "125.00", 125.0f}, {1, 8, false, "40.00", 40.0f},
        {3, 12, true, "40.0", 40.0f},   {9, 7, false, "40.00", 40.0f},   {10, 8, true, "40.0", 40.0f},
        {2, 7, false, "33.00", 33.0f},  {4, 6, true, "33.0", 33.0f},     {6, 6, false, "33.00", 33.0f},
        {11, 6, false, "33.00", 33.0f}, {12, 6, false, "33.00", 33.0f},  {-1, 6, false, "33.00", 33.0f},
        {0, 10, false, "33.00", 33.0f},
    };
    sys.nAeraPrecision = 2;
    sys.nAreaEffectiveNumber = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << ", Enter in " << c.edit);
        if (c.item >= 0)
            pick(c.item);
        else
            setRow({{"测试项目", ""}});
        ASSERT_EQ(wood->currentItem(), c.item);
        sys.bAreaEffective = c.effective;
        setRow({{"长度", "12.5"}, {"宽度", "10"}, {"厚度", "4"}, {"直径", "10"}, {"面积", "33"}});
        wood->Edit(c.edit)->setEnabled(true);
        type(wood->Edit(c.edit), wood->Edit(c.edit)->text());
        EXPECT_EQ(wood->Edit(10)->text(), c.text);
        EXPECT_EQ(field("面积"), c.text);
        EXPECT_EQ(result.fSo, c.fSo);
        EXPECT_EQ(status[1], QStringLiteral("试样面积:%1mm^2").arg(c.text));
    }
    // An empty length gives the item 0 area 0.
    pick(0);
    type(wood->Edit(6), "");
    EXPECT_EQ(result.fSo, 0.0f);
    EXPECT_EQ(field("面积"), "0.00");
}

// The strength of each item on Enter in the maximum force, and the modulus
// on Enter in the span, in kN and in N: the same results either way.
TEST_F(WoodBoard, StrengthAndModulusByItemInBothForceUnits)
{
    shown();
    sys.bAreaEffective = false;
    struct Case
    {
        int item;
        const char *strength; // 强度 as stored
    };
    // L 50, b 50, t 10, d 10, l 200, K 0.8, F 1500 N.
    const Case cases[] = {
        {0, "0.6"},  {1, "90"},  {2, ""},  {3, "90"}, {4, ""},       {5, "19.1"}, {6, "1.5"},
        {7, "0.48"}, {8, "0.6"}, {9, "3"}, {10, "3"}, {11, "312.1"}, {12, "960"},
    };
    for (const double capacity : {100.0, 5.0}) {
        const bool kN = capacity > 5;
        sys.CurMaxLoad = capacity;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "item " << c.item << (kN ? ", kN" : ", N"));
            pick(c.item);
            // The area Enter leaves: a typed one for the items without a rule.
            setRow({{"长度", "50"},
                    {"宽度", "50"},
                    {"厚度", "10"},
                    {"直径", "10"},
                    {"系数", "0.8"},
                    {"支座间距", "200"},
                    {"面积", "1000"}});
            wood->Edit(7)->setEnabled(true);
            type(wood->Edit(7), "50");
            result.fBrinellForce = 2450;
            result.fBrinellDepth = 0.5f;
            result.fHardnessForce = kN ? 1.2f : 1200.0f;
            type(wood->Edit(13), "1500");
            EXPECT_EQ(field("强度"), c.strength);
            EXPECT_EQ(field("最大力"), "1500.0");
        }
        // Modulus: 1 kN (1000 N) over 0.5 mm between P1 and P2, l 200, b 50, t 10.
        pick(3);
        result.fF1 = kN ? 0.2f : 200.0f;
        result.fF2 = kN ? 1.2f : 1200.0f;
        result.fD1 = 0.1f;
        result.fD2 = 0.6f;
        type(wood->Edit(12), "200");
        EXPECT_EQ(field("弹性模量"), "80000") << capacity;
    }
}

// What Enter runs in each input: the area step, the strength and the modulus.
TEST_F(WoodBoard, WhatEnterRunsInEachInput)
{
    shown();
    sys.bAreaEffective = false;
    struct Case
    {
        int item;
        int edit;
        bool area, strength, modulus;
    };
    const Case cases[] = {
        {0, 6, true, true, false},    {0, 7, true, true, false},    {2, 8, true, true, true},
        {3, 9, true, true, true},     {0, 10, true, true, true},    {0, 12, true, true, true},
        {0, 11, false, true, false},  {0, 13, false, true, false},  {0, 14, false, false, false},
        {2, 15, false, false, false}, {9, 20, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << ", Enter in " << c.edit);
        pick(c.item);
        setRow({{"长度", "50"},
                {"宽度", "40"},
                {"厚度", "10"},
                {"直径", "10"},
                {"系数", "1"},
                {"支座间距", "200"},
                {"最大力", "1500"},
                {"强度", "7"},
                {"弹性模量", "9"},
                {"含水率", "12"},
                {"面积", "1"}});
        wood->Edit(c.edit)->setEnabled(true);
        result.fF1 = 0.2f;
        result.fF2 = 1.2f;
        result.fD1 = 0.1f;
        result.fD2 = 0.6f;
        type(wood->Edit(c.edit), wood->Edit(c.edit)->text());
        EXPECT_EQ(field("面积") != "1", c.area) << field("面积").toStdString();
        EXPECT_EQ(field("强度") != "7", c.strength) << field("强度").toStdString();
        EXPECT_EQ(field("弹性模量") != "9", c.modulus) << field("弹性模量").toStdString();
    }
}

// Moving to a row of another item lays the page, the direction and the
// inputs out for it, writes nothing, and a shown row stays byte-identical;
// a 试验日期 that is no date does not keep its results from loading.
TEST_F(WoodBoard, ThePageFollowsTheShownRowWhichStaysUntouched)
{
    ANALYSISRESULT stored{};
    stored.fFm = 1.5f;
    stored.fRm = 0.6f;
    stored.bPmShown = true;
    stored.bP1Shown = true;
    stored.bP2Shown = true;
    stored.fElasticSlope = 2;
    stored.fSupportSpan = 200;
    stored.fWidth = 50;
    stored.fThickness = 10;
    recordCurve(100);
    const std::pair<const char *, std::map<QString, QString>> rows[] = {
        {"w1",
         {{"测试项目", "内结合强度"}, {"试验日期", "2007-03-01"}, {"长度", "50"}, {"最大力", "1500.0"}}},
        {"w2", {{"测试项目", "静曲强度和弹性模量"}, {"试验日期", "no date"}, {"支座间距", "200"}}},
        {"w3", {{"测试项目", ""}, {"试验日期", "2007-03-02"}}},
    };
    for (const auto &[num, values] : rows) {
        std::map<QString, QString> all = values;
        all["Num"] = num;
        all["试验状态"] = "已完成";
        insertRow("Wood", all);
        exec("update \"Wood\" set \"curve\" = ?, \"analysis\" = ? where \"Num\" = ?",
             {curveBytes(100), AnalysisResultBytes(stored), QString::fromLatin1(num)});
    }
    const auto w1 = row("w1", "Wood"), w2 = row("w2", "Wood"), w3 = row("w3", "Wood");
    TWoodTestData &b = shown();
    pick(1);
    openRows({"w1", "w2", "w3"});
    EXPECT_EQ(b.currentItem(), 0);
    EXPECT_EQ(nWoodTestItem.load(), 0);
    EXPECT_EQ(panel->TestTypeGroupBox->title(), "内结合强度试验");
    EXPECT_EQ(page(), "预紧速度(mm/min):=20.0 加载速度(N/min):=50.0");
    EXPECT_EQ(sys.LoadDirection, 1);
    EXPECT_EQ(enabledInputs(), "长宽面力强");
    EXPECT_EQ(b.DateTimePicker1_5->date(), QDate(2007, 3, 1));

    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(b.currentItem(), 3);
    EXPECT_EQ(panel->TestTypeGroupBox->title(), "静曲强度和弹性模量试验");
    EXPECT_EQ(page(), "加载速度(mm/min):=20.0");
    EXPECT_EQ(sys.LoadDirection, 2);
    EXPECT_EQ(values->UpDownSpeedBtn->text(), "压");
    EXPECT_EQ(enabledInputs(), "宽厚距力强模");
    // The bad date left the date picker, not the results and their points.
    EXPECT_EQ(b.DateTimePicker1_5->date(), QDate(2007, 3, 1));
    EXPECT_EQ(result.fFm, 1.5f);
    EXPECT_EQ(result.fElasticSlope, 2.0f);
    EXPECT_TRUE(analysis->Row(BoardPoint::Pm).CheckBox->isChecked());
    EXPECT_TRUE(analysis->Row(BoardPoint::P1).CheckBox->isChecked());
    EXPECT_TRUE(analysis->Row(BoardPoint::P2).CheckBox->isChecked());

    // A row without an item shows none; the page stays as the last item left it.
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(b.currentItem(), -1);
    EXPECT_EQ(nWoodTestItem.load(), -1);
    EXPECT_EQ(panel->TestTypeGroupBox->title(), "静曲强度和弹性模量试验");
    EXPECT_FALSE(DefaultItemTitle(100, QStringLiteral("强度")));
    b.FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(panel->TestTypeGroupBox->title(), "内结合强度试验");
    query().Close();
    EXPECT_EQ(row("w1", "Wood"), w1);
    EXPECT_EQ(row("w2", "Wood"), w2);
    EXPECT_EQ(row("w3", "Wood"), w3);
}

// A fresh board's first row carries 批号 and 试验人 "/" and no item; a save
// makes the twelve carried columns the next quick new's.
TEST_F(WoodBoard, CarriedValuesAndTheFirstRow)
{
    TWoodTestData &b = shown();
    EXPECT_EQ(field("批号"), "/");
    EXPECT_EQ(field("试验人"), "/");
    EXPECT_EQ(field("测试项目"), "");
    EXPECT_EQ(b.currentItem(), -1);
    pick(9);
    const std::pair<const char *, const char *> typed[] = {
        {"批号", "B7"},   {"试样类型", "刨花板"}, {"长度", "50"},  {"宽度", "40"},      {"厚度", "10"},
        {"直径", "8"},    {"面积", "400"},        {"系数", "0.9"}, {"支座间距", "200"}, {"试验人", "王"},
        {"含水率", "12"}, {"备注", "不带"},       {"编号", "N1"}};
    query().Edit();
    for (const auto &[column, text] : typed)
        query().FieldByName(QString::fromUtf8(column)).SetAsString(QString::fromUtf8(text));
    b.SaveToolButtonClick();
    b.QuickNewToolButtonClick();
    settle();
    EXPECT_EQ(query().RecordCount(), 1);
    for (const auto &[column, text] : typed) {
        const bool carried = QString::fromUtf8(column) != "备注" && QString::fromUtf8(column) != "编号";
        EXPECT_EQ(field(column), carried ? QString::fromUtf8(text) : QString()) << column;
    }
    EXPECT_EQ(field("测试项目"), "顺纹抗压强度");
    EXPECT_EQ(b.currentItem(), 9);
}

// The new-specimen round ends with item 0 when the list shows none, laid out
// as a pick lays it out, without writing it into the row.
TEST_F(WoodBoard, NewSpecimensEndWithAnItem)
{
    TWoodTestData &b = shown();
    pick(1);
    insertRow("Wood", {{"Num", "n1"}, {"试验状态", "未完成"}, {"试验日期", "2007-03-01"}});
    const ScopedValue saved(TDataBoardFrame::RunModal);
    TDataBoardFrame::RunModal = [&](QDialog &dialog) {
        RecordSet &q = query();
        q.Close();
        q.SetConnection(module.MainADOConnection);
        q.SetSQL(QStringLiteral("select * from \"Wood\" where \"Num\" = 'n1'"));
        q.Open();
        b.nRecordCount = 1;
        static_cast<TNewTable &>(dialog).CommittedCount = 1;
        return int(QDialog::Accepted);
    };
    b.NewSubMenuClick();
    settle();
    EXPECT_EQ(b.currentItem(), 0);
    EXPECT_EQ(b.DBComboBox1_4->currentText(), "内结合强度");
    EXPECT_EQ(panel->TestTypeGroupBox->title(), "内结合强度试验");
    EXPECT_EQ(sys.LoadDirection, 1);
    EXPECT_EQ(field("测试项目"), "");
}

// F5 and F6 go to the panel with displacement on every machine type that has
// one; the machine without displacement has only its own panel.
TEST_F(WoodBoard, StartAndStopKeysGoToThePanelOfTheMachine)
{
    sys.MachineType = 3;
    EXPECT_EQ(wood->KeyAction(KeyF5), BoardKeyAction::NoStrokeRun);
    bHandRun = true;
    EXPECT_EQ(wood->KeyAction(KeyF6), BoardKeyAction::NoStrokeStop);
    bHandRun = false;
    for (const int machine : {2, 4}) {
        sys.MachineType = machine;
        EXPECT_EQ(wood->KeyAction(KeyF5), BoardKeyAction::Run) << machine;
        bHandRun = true;
        EXPECT_EQ(wood->KeyAction(KeyF6), BoardKeyAction::HandStop) << machine;
        bHandRun = false;
        EXPECT_EQ(wood->KeyAction(KeyF6), BoardKeyAction::Stop) << machine;
        EXPECT_EQ(wood->KeyAction(115), BoardKeyAction::None) << machine;
    }
}

TEST_F(WoodBoard, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    shown();
    for (const auto &[item, name] : {std::pair{1, "bending"}, {11, "brinell"}, {12, "hardness"}}) {
        pick(item);
        wood->FormActivate();
        settle();
        wood->grab().save(out + "/WoodTestData-" + name + ".png");
        panel->ModePageControl->setCurrentWidget(panel->WoodAutoCtrlTabSheet);
        panel->show();
        settle();
        panel->WoodAutoCtrlTabSheet->grab().save(out + "/WoodPage-" + name + ".png");
    }
}

// 导入上次试验数据 onto a tested row: the times of the test before are not
// the restored curve's, emptied pending with it; no gives both back, and a
// save stores them empty.
TEST_F(WoodBoard, ARestoreEmptiesTheTimesOfTheTestBefore)
{
    TWoodTestData &b = shown();
    ANALYSISRESULT tested{};
    tested.fFm = 1.5f;
    for (const char *num : {"w1", "w2"}) {
        insertTestedRow("Wood", num, 30, tested,
                        {{"测试项目", "内结合强度"},
                         {"试验开始时间", "2007-03-01 09:00:00"},
                         {"试验结束时间", "2007-03-01 09:05:00"}});
    }
    openRows({"w1", "w2"});
    ASSERT_EQ(field("Num"), "w1");
    const std::map<QString, QString> before = row("w1", "Wood");
    keepPreviousTest(25);
    const auto restore = [&] {
        restorePreviousTest(b);
        EXPECT_EQ(field("试验开始时间"), "");
        EXPECT_EQ(field("试验结束时间"), "");
    };
    restore();
    messages.answers = {MsgAnswer::No};
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "w2");
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(row("w1", "Wood"), before);
    b.FindPriorSpeedBtnClick();
    settle();
    EXPECT_EQ(field("试验开始时间"), "2007-03-01 09:00:00");
    EXPECT_EQ(field("试验结束时间"), "2007-03-01 09:05:00");

    restore();
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const std::map<QString, QString> saved = row("w1", "Wood");
    EXPECT_EQ(saved.at("试验开始时间"), "");
    EXPECT_EQ(saved.at("试验结束时间"), "");
}

// A Brinell test ended with no row open, carried into the row quick new
// makes: its strength is of the force and depth its run measured, not
// cleared with the results of the row before (2450 N over 15.7 × 0.5 mm).
TEST_F(WoodBoard, ACarriedHardnessTestKeepsWhatItsRunMeasured)
{
    analysis->Row(BoardPoint::Pm).CheckBox->setChecked(true);
    TWoodTestData &b = shown();
    b.strCarriedValues[2] = QStringLiteral("布氏硬度");
    query().Close();
    recordCurve(60);
    nCurveCount = 60;
    nSampleIndex = 60;
    WaitingTest::Begin();
    result.fBrinellForce = 2450;
    result.fBrinellDepth = 0.5f;
    b.QuickNewToolButtonClick();
    settle();
    ASSERT_EQ(field("测试项目"), "布氏硬度");
    EXPECT_EQ(field("强度"), "312.1");
    EXPECT_EQ(result.fBrinellDepth, 0.5f);
}

// What a Brinell test's run measured goes with its copy, made at the test
// end or renewed by 自动分析: restored onto another wood row (one that holds
// another hardness, 2450 N over 15.7 × 0.25 mm) it stores the strength of
// its own (2450 N over 15.7 × 0.5 mm). A test whose run measured none,
// restored onto a row that holds a hardness, stores none, also after a
// renewed copy was dropped.
TEST_F(WoodBoard, ARestoreStoresWhatItsTestsRunMeasured)
{
    const ScopedValue keepCopy(PrevRunMeasurements);
    analysis->Row(BoardPoint::Pm).CheckBox->setChecked(true);
    TWoodTestData &b = shown();
    ANALYSISRESULT measured{}, other{};
    measured.fBrinellForce = other.fBrinellForce = 2450;
    measured.fBrinellDepth = 0.5f;
    other.fBrinellDepth = 0.25f;
    const auto stored = [&](const char *num) {
        ANALYSISRESULT r{};
        EXPECT_TRUE(LoadResultsFromRecord(r, blob(num, "analysis", "Wood")));
        return r;
    };
    const auto saved = [&] {
        b.SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    };
    enum class Copy { TestEnd, AutoAnalysis };
    for (const Copy copy : {Copy::TestEnd, Copy::AutoAnalysis}) {
        SCOPED_TRACE(copy == Copy::TestEnd ? "the test end's copy" : "自动分析's copy");
        exec("delete from \"Wood\"");
        if (copy == Copy::TestEnd)
            insertRow("Wood", {{"Num", "w1"}, {"试验状态", "未完成"}, {"测试项目", "布氏硬度"}});
        else
            insertTestedRow("Wood", "w1", 30, measured, {{"测试项目", "布氏硬度"}, {"强度", "312.1"}});
        insertTestedRow("Wood", "w2", 30, other, {{"测试项目", "布氏硬度"}, {"强度", "624.2"}});
        openRows({"w1", "w2"});
        ASSERT_EQ(field("Num"), "w1");
        if (copy == Copy::TestEnd) {
            recordCurve(60);
            nCurveCount = 60;
            nSampleIndex = 60;
            result.fBrinellForce = 2450;
            result.fBrinellDepth = 0.5f;
            ASSERT_TRUE(StoreFinishedCurve(60));
            nPrevCurveCount = 60;
            WaitingTest::Begin();
        } else {
            ASSERT_EQ(result.fBrinellDepth, 0.5f);
            analysis->AutoCalculateSpeedBtnClick();
            settle();
            ASSERT_TRUE(bDataUnsaved);
        }
        saved();
        b.FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "w2");
        ASSERT_EQ(result.fBrinellDepth, 0.25f);
        restorePreviousTest(b);
        EXPECT_EQ(field("强度"), "312.1");
        saved();
        EXPECT_EQ(field("强度"), "312.1");
        EXPECT_EQ(stored("w2").fBrinellForce, 2450.0f);
        EXPECT_EQ(stored("w2").fBrinellDepth, 0.5f);
        query().Close();
    }

    // A test of 内结合强度 on w3 ends and is analysed: its copy measured no
    // hardness, and w2 now holds one.
    insertRow(
        "Wood",
        {{"Num", "w3"}, {"试验状态", "未完成"}, {"测试项目", "内结合强度"}, {"长度", "50"}, {"宽度", "50"}});
    openRows({"w2", "w3"});
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "w3");
    recordCurve(60);
    nCurveCount = 60;
    nSampleIndex = 60;
    ASSERT_TRUE(StoreFinishedCurve(60));
    WaitingTest::Begin();
    Analysis()->AutoAnalyze();
    saved();
    b.FindFirstSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "w2");
    ASSERT_EQ(field("强度"), "312.1");
    // 自动分析 renews the copy with w2's test; the 否 that drops it gives
    // back w3's, with what its run measured.
    analysis->AutoCalculateSpeedBtnClick();
    settle();
    ASSERT_TRUE(bDataUnsaved);
    messages.answers = {MsgAnswer::No};
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    b.FindFirstSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "w2");
    restorePreviousTest(b);
    saved();
    EXPECT_EQ(field("强度"), "");
    EXPECT_EQ(stored("w2").fBrinellForce, 0.0f);
    EXPECT_EQ(stored("w2").fBrinellDepth, 0.0f);
    EXPECT_EQ(stored("w2").fHardnessForce, 0.0f);
}

// 静曲强度和弹性模量: the record's slope is the curve's rise in kN per mm
// (0.25 kN over 0.01 mm a sample on the straight part) on every way to the
// row, never the modulus its column shows; a modulus typed stays in its
// column.
TEST_F(WoodBoard, TheRecordsSlopeIsTheCurvesOnEveryWay)
{
    for (const BoardPoint point : {BoardPoint::Pm, BoardPoint::P1, BoardPoint::P2})
        analysis->Row(point).CheckBox->setChecked(true);
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    TWoodTestData &b = shown();
    // Quick new's rows take the same key as the set-up's: one at a time.
    exec("delete from \"Wood\"");
    for (const char *num : {"w1", "w2"})
        insertRow("Wood", {{"Num", num},
                           {"试验状态", "未完成"},
                           {"测试项目", "静曲强度和弹性模量"},
                           {"宽度", "50"},
                           {"厚度", "10"},
                           {"支座间距", "200"}});
    openRows({"w1", "w2"});
    ASSERT_EQ(b.currentItem(), 3);
    constexpr float Slope = 25;
    const auto storedSlope = [&](const QString &num) {
        ANALYSISRESULT r{};
        EXPECT_TRUE(LoadResultsFromRecord(r, blob(num, "analysis", "Wood")));
        return r.fElasticSlope;
    };
    const auto saved = [&] {
        b.SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    };

    // The test end, which also renews the previous test's copy.
    testOnShownRow(b);
    ASSERT_NE(field("弹性模量"), "");
    EXPECT_NEAR(result.fElasticSlope, Slope, 0.001f);
    EXPECT_NEAR(storedSlope("w1"), Slope, 0.001f) << "the test end";

    // The thickness corrected.
    type(b.Edit(8), "12");
    ASSERT_TRUE(bDataUnsaved);
    saved();
    EXPECT_NEAR(storedSlope("w1"), Slope, 0.001f) << "a corrected thickness";

    // A modulus typed.
    type(b.Edit(15), "5000");
    EXPECT_EQ(field("弹性模量"), "5000");
    EXPECT_NEAR(result.fElasticSlope, Slope, 0.001f) << "a typed modulus";
    saved();
    EXPECT_NEAR(storedSlope("w1"), Slope, 0.001f) << "a typed modulus";

    // A restore onto the untested w2.
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "w2");
    restorePreviousTest(b);
    ASSERT_NE(field("弹性模量"), "");
    saved();
    EXPECT_NEAR(storedSlope("w2"), Slope, 0.001f) << "a restore";

    // A test ended with no row open, carried into the row quick new makes
    // with w2's item and sizes.
    query().Close();
    recordEndedTest();
    WaitingTest::Begin();
    b.QuickNewToolButtonClick();
    settle();
    ASSERT_EQ(field("测试项目"), "静曲强度和弹性模量");
    ASSERT_NE(field("弹性模量"), "");
    const QString carried = field("Num");
    saved();
    EXPECT_NEAR(storedSlope(carried), Slope, 0.001f) << "a carry";
}

// The dimensions, area, coefficient and span from the row on each way to it,
// also where a text did not change or quick new let the controls go.
TEST_F(WoodBoard, EachWayToARowTakesItsInputs)
{
    using R = ANALYSISRESULT;
    TWoodTestData &b = shown();
    expectInputsOfEachRow(b, "Wood",
                          {{"长度", slotOf(&R::fDim2)},
                           {"宽度", slotOf(&R::fWidth)},
                           {"厚度", slotOf(&R::fThickness)},
                           {"直径", slotOf(&R::fDim1)},
                           {"面积", slotOf(&R::fSo)},
                           {"系数", slotOf(&R::fCoefficient)},
                           {"支座间距", slotOf(&R::fSupportSpan)}});
}

} // namespace
