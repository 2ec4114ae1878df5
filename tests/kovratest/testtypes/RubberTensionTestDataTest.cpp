// The rubber tension board: captions by force unit, the speed presets, the
// recalculations of Enter and the specified stress kept while the specimen
// is typed.
#include "MaterialBoardsFixture.h"

#include "common/TestParameter.h"
#include "kovratest/panel/PanelMachine.h"
#include "kovratest/panel/TestCtrlForm.h"

#include <QCheckBox>
#include <QLabel>

#include <set>

namespace {

class RubberTensionBoard : public MaterialBoardsFixture
{
protected:
    TRubberTensionTestData &rubber() { return shown<TRubberTensionTestData>(11); }
    QString label(const char *name) { return made->Panel1->findChild<QLabel *>(name)->text(); }
};

// The force captions follow the load sensor's capacity at every show: N up
// to 5, kN above.
TEST_F(RubberTensionBoard, ForceCaptionsEitherSideOfFive)
{
    TRubberTensionTestData &b = make<TRubberTensionTestData>(11);
    const struct
    {
        double capacity;
        const char *fm, *fb, *feh;
    } cases[] = {
        {5.0, "最大力(N):", "断裂力(N):", "屈服力(N):"},
        {5.01, "最大力(kN):", "断裂力(kN):", "屈服力(kN):"},
        {0.5, "最大力(N):", "断裂力(N):", "屈服力(N):"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.capacity);
        sys.CurMaxLoad = c.capacity;
        b.show();
        settle();
        EXPECT_EQ(label("FmLabel"), c.fm);
        EXPECT_EQ(label("FbLabel"), c.fb);
        EXPECT_EQ(label("FeHLabel"), c.feh);
        b.hide();
    }
}

// Types 1 and 2 preset 450.0 mm/min, 3 and 4 200.0; a row of none (the first
// carried "0") applies the speed edit as it stands. Quick new, the open
// dialog and paging run the preset; a row merely shown does not.
TEST_F(RubberTensionBoard, SpeedPresets)
{
    TESTPARAMETER test{};
    TESTPARAMETER *savedTest = TestPara;
    TestPara = &test;
    SetPanelMachine(sys);
    SetLiveControlDefaults(test);
    auto panel = std::make_unique<TTestCtrl>();
    QLineEdit *speed = panel->StrokeAdjFreEdit;
    speed->setText("20");

    TRubberTensionTestData &b = rubber();
    // Quick new chose "1型" first; the new row's "0" then kept that speed.
    EXPECT_EQ(speed->text(), "450.0");
    EXPECT_EQ(b.DBComboBox1_6->currentIndex(), -1);
    for (const auto &[item, expected] :
         std::vector<std::pair<int, const char *>>{{2, "200.0"}, {1, "450.0"}, {3, "200.0"}, {0, "450.0"}}) {
        b.DBComboBox1_6->setCurrentIndex(item);
        emit b.DBComboBox1_6->activated(item);
        EXPECT_EQ(speed->text(), expected);
        EXPECT_EQ(field("类型"), b.DBComboBox1_6->itemText(item));
    }

    // No type: the edit's own text is applied again, and refused when out of range.
    query().Edit();
    query().FieldByName("类型").SetAsString("0");
    query().Post();
    speed->setText("99999");
    messages.shown.clear();
    b.DBComboBox1_6Change();
    EXPECT_EQ(speed->text(), "99999");
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, "超出有效范围!");

    insertRow(table, {{"Num", "a"}, {"类型", "3型"}, {"试验状态", "已完成"}});
    insertRow(table, {{"Num", "b"}, {"类型", "2型"}, {"试验状态", "已完成"}});
    speed->setText("20");
    openRows({"a", "b"});
    EXPECT_EQ(speed->text(), "200.0");
    b.FindNextSpeedBtnClick();
    EXPECT_EQ(speed->text(), "450.0");
    speed->setText("20");
    b.ShowRecord();
    b.FindFirstSpeedBtnClick();
    settle();
    EXPECT_EQ(speed->text(), "200.0");
    speed->setText("20");
    b.ShowRecord();
    EXPECT_EQ(speed->text(), "20");

    b.hide();
    made.reset();
    panel.reset();
    TestPara = savedTest;
}

// Each edit's Enter recalculates its own results, and only those: one table.
TEST_F(RubberTensionBoard, EnterRecalculatesItsResults)
{
    sys.CurMaxLoad = 5; // forces in N
    rubber();
    recordCurve(300);
    nCurveCount = 300;
    const std::pair<int, const char *> inputs[] = {{7, "10"},  {8, "2"},   {9, "50"}, {10, "40"},
                                                   {12, "30"}, {14, "2"},  {16, "2"}, {18, "1.5"},
                                                   {20, "20"}, {22, "0.5"}};
    for (const auto &[number, text] : inputs)
        type(edit(number), text, false);
    // The last one left too: what leaving it computes comes before the table.
    edit(7)->setFocus();
    const char *const results[] = {"拉伸强度", "断裂拉伸强度",   "拉断伸长率",  "定应力伸长率",
                                   "定伸应力", "屈服点拉伸应力", "屈服点伸长率"};
    const std::vector<std::pair<int, std::set<QString>>> table{
        {7, {"拉伸强度", "断裂拉伸强度", "拉断伸长率", "屈服点拉伸应力"}},
        {8, {"拉伸强度"}},
        {9, {"断裂拉伸强度", "拉断伸长率", "屈服点伸长率"}},
        {10, {"拉伸强度"}},
        {11, {}},
        {12, {"断裂拉伸强度", "拉断伸长率"}},
        {13, {}},
        {14, {"断裂拉伸强度", "拉断伸长率"}},
        {15, {}},
        {16, {"定应力伸长率"}},
        {17, {}},
        {18, {"定伸应力"}},
        {19, {}},
        {20, {"屈服点拉伸应力"}},
        {21, {}},
        {22, {"屈服点伸长率"}},
        {23, {}},
    };
    for (const auto &[number, expected] : table) {
        SCOPED_TRACE(number);
        query().Edit();
        for (const char *column : results)
            query().FieldByName(column).SetAsString("old");
        query().Post();
        edit(number)->setFocus();
        QTest::keyClick(edit(number), Qt::Key_Return);
        std::set<QString> written;
        for (const char *column : results)
            if (field(column) != "old")
                written.insert(column);
        EXPECT_EQ(written, expected);
    }
    // 10 x 2 mm at 2 MPa is 40 N, first reached at 1.2 mm: 2.4 % of 50 mm.
    EXPECT_FLOAT_EQ(result.fSpecStress, 40.0f);
    QTest::keyClick(edit(16), Qt::Key_Return);
    EXPECT_EQ(field("定应力伸长率"), "2.4");
    // 40 N over 20 mm^2.
    QTest::keyClick(edit(10), Qt::Key_Return);
    EXPECT_EQ(field("拉伸强度"), "2");
}

// Under the caption 屈服力(kN) the yield force typed is the one stored and
// written, as 最大力 and 断裂力 are: its stress is over So from it, and a
// second Enter changes nothing.
TEST_F(RubberTensionBoard, TheYieldForceTypedIsInTheForceUnit)
{
    sys.CurMaxLoad = 100; // forces in kN
    sys.NumericRounding = false;
    rubber();
    type(edit(7), "10");
    type(edit(8), "2");
    ASSERT_FLOAT_EQ(result.fSo, 20.0f);
    for (int enter = 0; enter < 2; ++enter) {
        SCOPED_TRACE(enter);
        if (enter == 0)
            type(edit(20), "271.2");
        else
            QTest::keyClick(edit(20), Qt::Key_Return);
        EXPECT_FLOAT_EQ(result.fFeH, 271.2f);
        EXPECT_EQ(field("屈服力"), "271.20");
        EXPECT_EQ(edit(20)->text(), "271.20");
        // 271.2 kN over 20 mm^2.
        EXPECT_NEAR(result.fReH, 13560.0f, 0.01f);
        EXPECT_EQ(field("屈服点拉伸应力"), "13560");
    }
}

// The specified stress is the operator's: typing the width and thickness key
// by key never rewrites it, and its force follows the area each time.
TEST_F(RubberTensionBoard, SpecifiedStressKeptWhileTheSpecimenIsTyped)
{
    struct Case
    {
        double capacity;
        float factor;
    };
    for (const Case c : {Case{5, 1.0f}, Case{100, 0.001f}}) {
        SCOPED_TRACE(c.capacity);
        sys.CurMaxLoad = c.capacity;
        TRubberTensionTestData &b = rubber();
        type(edit(16), "2", false);
        type(edit(8), "2", false);
        edit(7)->setFocus();
        edit(7)->selectAll();
        QTest::keyClick(edit(7), Qt::Key_1);
        EXPECT_EQ(edit(16)->text(), "2");
        EXPECT_FLOAT_EQ(result.fSpecStress, 4.0f * c.factor);
        QTest::keyClick(edit(7), Qt::Key_0);
        EXPECT_EQ(edit(16)->text(), "2");
        EXPECT_FLOAT_EQ(result.fSo, 20.0f);
        EXPECT_FLOAT_EQ(result.fSpecStress, 40.0f * c.factor);
        type(edit(7), "20", false);
        EXPECT_FLOAT_EQ(result.fSpecStress, 80.0f * c.factor);
        type(edit(16), "1.5", false);
        EXPECT_FLOAT_EQ(result.fSpecStress, 60.0f * c.factor);
        // A zero thickness: no area, no force.
        type(edit(8), "", false);
        EXPECT_FLOAT_EQ(result.fSpecStress, 0.0f);
        EXPECT_EQ(field("规定应力"), "1.5");
        // A lone sign is no number yet: the slot keeps its value, and no error
        // is said while the number is being typed.
        messages.shown.clear();
        type(edit(10), "12", false);
        type(edit(10), "-", false);
        EXPECT_FLOAT_EQ(result.fFm, 12.0f);
        EXPECT_TRUE(messages.shown.empty());
        b.hide();
    }
}

// A loaded row never writes itself: its criterion stays, and its stored Pm
// and PeH come back on the analysis board only.
TEST_F(RubberTensionBoard, AShownRowComesBackUnchanged)
{
    sys.CurMaxLoad = 100;
    ANALYSISRESULT stored{};
    stored.fFm = 0.0815f;
    stored.fSo = 20;
    stored.fFeH = 0.05f;
    stored.bPmShown = true;
    stored.bPeHShown = true;
    TRubberTensionTestData &b = make<TRubberTensionTestData>(11);
    insertTested("s", 40, stored,
                 {{"宽度", "10"}, {"厚度", "2"}, {"原始标距", "25"}, {"规定应力", "2"}, {"最大力", "typed"}});
    b.show();
    settle();
    openRows({"s"});
    EXPECT_EQ(query().GetState(), RecordSet::State::Browse);
    EXPECT_EQ(text("s", "规定应力"), "2");
    EXPECT_EQ(text("s", "最大力"), "typed");
    EXPECT_TRUE(analysis->Row(BoardPoint::Pm).CheckBox->isChecked());
    EXPECT_TRUE(analysis->Row(BoardPoint::PeH).CheckBox->isChecked());
    EXPECT_FLOAT_EQ(result.fWidth, 10.0f);
    EXPECT_FLOAT_EQ(result.fLo, 25.0f);
    EXPECT_FLOAT_EQ(result.fFm, 0.0815f);
}

} // namespace
