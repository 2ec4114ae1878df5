#include "SteelBoardsFixture.h"

#include "kovratest/specimens/SpecimenAreas.h"

#include <QTest>

namespace {

class SteelInputs : public SteelBoardsFixture
{
protected:
    void SetUp() override
    {
        SteelBoardsFixture::SetUp();
        savedRun = TPrestressingSteelBoard::RunAnalysisStep;
        TPrestressingSteelBoard::RunAnalysisStep = [this](const AnalysisStep &step) { steps.push_back(step.name); };
        sys.bAreaEffective = false;
        sys.nAeraPrecision = 2;
    }
    void TearDown() override
    {
        TPrestressingSteelBoard::RunAnalysisStep = savedRun;
        SteelBoardsFixture::TearDown();
    }

    TPrestressingSteelBoard &steelBoard(int32_t code)
    {
        show(code);
        return static_cast<TPrestressingSteelBoard &>(*steel);
    }
    DbEdit *edit(int number) { return static_cast<TPrestressingSteelBoard &>(*steel).Edit(number); }
    void type(int number, const QString &text)
    {
        DbEdit *e = edit(number);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void enter(int number) { QTest::keyClick(edit(number), Qt::Key_Return); }

    std::function<void(const AnalysisStep &)> savedRun;
    std::vector<QString> steps;
};

// Strand areas by wire count from the decimal factors, two decimals.
TEST_F(SteelInputs, StrandAreaByWireCountAndDiameter)
{
    auto &b = static_cast<TSteelStrandTestData &>(steelBoard(7));
    type(9, "5.0");
    const std::pair<int, const char *> areas[] = {{0, "39.27"}, {1, "58.90"}, {2, "137.44"}};
    for (const auto &[index, area] : areas) {
        b.DBComboBox1_8->setCurrentIndex(index);
        b.DBComboBox1_8Change();
        EXPECT_EQ(query().FieldByName("面积").AsString(), area) << index;
        EXPECT_EQ(b.Edit(10)->text(), area) << index;
    }
    EXPECT_FLOAT_EQ(result.fSo, 137.44f);
    EXPECT_EQ(status[1], "试样面积:137.44mm^2");
    b.DBComboBox1_8->setCurrentIndex(3);
    b.DBComboBox1_8Change();
    EXPECT_FALSE(b.Edit(9)->isVisibleTo(&b));
    EXPECT_EQ(b.Edit(10)->text(), "137.44");
}

// Enter in the strand's diameter: the strengths always use the two-decimal
// area, the second time too; then the area by the settings.
TEST_F(SteelInputs, StrandDiameterEnterUsesTheShownArea)
{
    auto &b = static_cast<TSteelStrandTestData &>(steelBoard(7));
    b.DBComboBox1_8->setCurrentIndex(2);
    float seen = 0;
    TPrestressingSteelBoard::RunAnalysisStep = [&](const AnalysisStep &step) {
        steps.push_back(step.name);
        if (steps.size() == 1)
            seen = result.fSo;
    };
    for (int round = 0; round < 2; ++round) {
        steps.clear();
        type(9, "5.0");
        EXPECT_EQ(b.Edit(9)->palette().color(QPalette::Text), QColor(Qt::red));
        enter(9);
        EXPECT_FLOAT_EQ(seen, 137.44f) << round;
        EXPECT_EQ(steps, (std::vector<QString>{"CalcMaxForceStrength", "CalcRpStrength", "CalcRtStrength",
                                               "ShowMaxForceResults", "ShowRpResults", "ShowRtResults",
                                               "ShowModulusResults"}));
        EXPECT_EQ(b.Edit(9)->palette().color(QPalette::Text), QColor(Qt::black));
    }
    sys.bAreaEffective = true;
    sys.nAreaEffectiveNumber = 4;
    enter(9);
    EXPECT_EQ(b.Edit(10)->text(), SettingsAreaText(137.44f, sys));
}

// Wire and bar: pi d^2 / 4 unrounded for the strengths, shown by the settings.
TEST_F(SteelInputs, WireAndBarDiameterEnter)
{
    for (int32_t code : {8, 14}) {
        steelBoard(code);
        steps.clear();
        type(8, "5.0");
        enter(8);
        EXPECT_FLOAT_EQ(result.fSo, WireArea(5.0f)) << code;
        EXPECT_EQ(edit(9)->text(), "19.63") << code;
        EXPECT_EQ(status[1], "试样面积:19.63mm^2");
        EXPECT_EQ(steps, (std::vector<QString>{"CalcMaxForceStrength", "CalcRpStrength", "CalcRtStrength",
                                               "ShowMaxForceResults", "ShowRpResults", "ShowRtResults"}));
        // The area edit has no change handler: fSo stays.
        type(9, "20");
        EXPECT_FLOAT_EQ(result.fSo, WireArea(5.0f)) << code;
    }
}

// The gauge-length chain re-finds Pp and Pt only when they are set.
TEST_F(SteelInputs, GaugeLengthChainByTheFlags)
{
    steelBoard(7);
    result.bPpShown = false;
    result.bPtShown = false;
    enter(11);
    EXPECT_EQ(steps, (std::vector<QString>{"CalcElongationAfterFracture", "ShowElongationAfterFracture",
                                           "CalcElasticSlope", "ShowElasticPoints", "ShowModulusResults",
                                           "ShowModulusResults"}));
    steelBoard(8);
    steps.clear();
    result.bPpShown = true;
    result.bPtShown = true;
    enter(11);
    EXPECT_EQ(steps, (std::vector<QString>{"CalcElongationAfterFracture", "ShowElongationAfterFracture",
                                           "CalcElasticSlope", "ShowElasticPoints", "FindRpPoint", "CalcRpStrength",
                                           "ShowRpResults", "FindRtPoint", "CalcRtStrength", "ShowRtResults"}));
}

TEST_F(SteelInputs, ChangeHandlersAndFilter)
{
    steelBoard(8);
    type(11, "200");
    type(12, "210.5");
    EXPECT_EQ(result.fLo, 200.0f);
    EXPECT_EQ(result.fLu, 210.5f);
    type(14, "12.25");
    EXPECT_EQ(result.fSu, 12.25f);
    edit(14)->clear();
    EXPECT_EQ(result.fSu, 0.0f);
    // Letters, a second point and a second sign are refused.
    type(16, "-1.5a.-2");
    EXPECT_EQ(edit(16)->text(), "-1.52");
    EXPECT_EQ(result.fFm, -1.52f);
    EXPECT_EQ(edit(16)->palette().color(QPalette::Text), QColor(Qt::red));
    enter(16);
    EXPECT_EQ(edit(16)->palette().color(QPalette::Text), QColor(Qt::black));
    // No number: the conversion message, the slot kept.
    messages.shown.clear();
    type(16, "-");
    EXPECT_EQ(result.fFm, -1.52f);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_TRUE(messages.shown.back().text.contains("is not a valid"));
}

// What the operator types is stored formatted; a row only shown keeps its bytes.
TEST_F(SteelInputs, ElongationIsStoredFormattedOnlyWhenTyped)
{
    make(14);
    insertRow(table(), {{"Num", "r"}, {"试验状态", "未完成"}, {"断后伸长率", "3.1234"}});
    steelBoard(14);
    openRows({"r"});
    EXPECT_EQ(edit(13)->text(), "3.1234");
    EXPECT_EQ(query().FieldByName("断后伸长率").AsString(), "3.1234");
    type(13, "12");
    EXPECT_EQ(query().FieldByName("断后伸长率").AsString(), "12.0");
    EXPECT_EQ(edit(13)->text(), "12"); // the caret stays where it was
    EXPECT_EQ(result.fA, 12.0f);
    edit(12)->setFocus();
    emit edit(13)->editingFinished();
    EXPECT_EQ(edit(13)->text(), "12.0");
    steel->SaveToolButtonClick();
    EXPECT_EQ(text("r", "断后伸长率"), "12.0");
}

TEST_F(SteelInputs, AfterFractureButtonNeedsAnOpenSet)
{
    auto &b = static_cast<TSteelWireStrandTestData &>(steelBoard(8));
    int shown = 0;
    TPrestressingSteelBoard::ShowCalculateSu = [&] { ++shown; };
    b.CalculateSuSpeedBtnClick();
    EXPECT_EQ(shown, 1);
    query().Close();
    messages.shown.clear();
    b.CalculateSuSpeedBtnClick();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "请先打开试样数据集!");
    TPrestressingSteelBoard::ShowCalculateSu = nullptr;
}

} // namespace
