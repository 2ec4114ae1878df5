// The slippage board's slips at the loads and the compression rebound
// board's ratios under the automatic analysis.
#include "MaterialBoardsFixture.h"

#include <QToolButton>

namespace {

class SlipAndRebound : public MaterialBoardsFixture
{
protected:
    // Forces passing 9.8 and then 10.2 at 0.50 and 0.52 mm.
    static void slipCurve()
    {
        const float force[] = {0, 5, 9.8f, 10.2f, 12, 11};
        const float defor[] = {0, 0.3f, 0.50f, 0.52f, 0.6f, 0.7f};
        for (int i = 0; i < 6; ++i) {
            LoadCurve[i] = force[i];
            DeforCurve[i] = defor[i];
            TimeCurve[i] = float(i);
        }
        nCurveCount = 6;
    }
};

// Enter in a load finds the first point whose force reaches it and writes
// that slip only; a load above the curve gives no slip.
TEST_F(SlipAndRebound, SlipAtALoadReachedAndAboveTheCurve)
{
    TSlippageTestData &b = shown<TSlippageTestData>(15);
    // The first carried loads are empty: P1 and P2 are 0.
    EXPECT_FLOAT_EQ(result.fRatedForce[0], 0.0f);
    EXPECT_FLOAT_EQ(result.fRatedForce[1], 0.0f);
    slipCurve();
    query().Edit();
    query().FieldByName("△S2").SetAsString("0.75");
    query().Post();

    type(edit(8), "10");
    EXPECT_FLOAT_EQ(result.fRatedForce[0], 10.0f);
    EXPECT_FLOAT_EQ(result.fActualDefor[0], 0.52f);
    EXPECT_EQ(field("△S1"), "0.52");
    EXPECT_EQ(field("△S2"), "0.75");

    type(edit(9), "12.5");
    EXPECT_FLOAT_EQ(result.fActualDefor[1], 0.0f);
    EXPECT_EQ(field("△S2"), "");
    EXPECT_EQ(field("△S1"), "0.52");

    // The automatic analysis writes both from the loads.
    type(edit(9), "5", false);
    slipCurve();
    analysis->AutoCalculateSpeedBtn->click();
    EXPECT_EQ(field("△S2"), "0.3");
    b.hide();
}

// A shown row's loads are P1 and P2 over those of its stored results, and
// Enter right after recalculates at them.
TEST_F(SlipAndRebound, AShownRowsLoads)
{
    ANALYSISRESULT stored{};
    stored.fRatedForce[0] = 3;
    TSlippageTestData &b = make<TSlippageTestData>(15);
    insertTested("s", 6, stored, {{"载荷P1", "10"}, {"载荷P2", "12"}, {"△S1", "typed"}});
    b.show();
    settle();
    openRows({"s"});
    EXPECT_FLOAT_EQ(result.fRatedForce[0], 10.0f);
    EXPECT_FLOAT_EQ(result.fRatedForce[1], 12.0f);
    EXPECT_EQ(text("s", "△S1"), "typed");
    slipCurve();
    edit(8)->setFocus();
    QTest::keyClick(edit(8), Qt::Key_Return);
    EXPECT_EQ(field("△S1"), "0.52");
}

// Nothing computes the ratios: an analysis keeps what the operator typed
// into P1 and P2; a ratio once set is written "##0.0#", a tiny one emptied.
TEST_F(SlipAndRebound, TypedRatiosSurviveAnAnalysis)
{
    THuiTanTestData &b = shown<THuiTanTestData>(16);
    type(edit(13), "3.5", false);
    type(edit(14), "7", false);
    edit(1)->setFocus();
    EXPECT_EQ(field("P2"), "7");
    slipCurve();
    analysis->AutoCalculateSpeedBtn->click();
    EXPECT_EQ(field("P1"), "3.5");
    EXPECT_EQ(field("P2"), "7");

    b.fRatioP1 = 3.0f;
    b.fRatioP2 = 0.00005f;
    slipCurve();
    analysis->AutoCalculateSpeedBtn->click();
    EXPECT_EQ(field("P1"), "3.0");
    EXPECT_EQ(field("P2"), "");
    EXPECT_FLOAT_EQ(*b.fRatioP2, 0.0f);
    b.fRatioP1 = 12.5f;
    slipCurve();
    analysis->AutoCalculateSpeedBtn->click();
    EXPECT_EQ(field("P1"), "12.5");
}

// The restore of the previous test hides the point labels first and waits to be saved.
TEST_F(SlipAndRebound, RestoreHidesThePointLabels)
{
    for (int32_t code : {15, 16}) {
        SCOPED_TRACE(code);
        TDataBoardFrame &b = code == 15 ? static_cast<TDataBoardFrame &>(shown<TSlippageTestData>(code))
                                        : shown<THuiTanTestData>(code);
        curve->LoadDeforPmLabel->show();
        nPrevCurveCount = 4;
        messages.answers = {MsgAnswer::No};
        b.ExportToolBtnClick();
        EXPECT_FALSE(curve->LoadDeforPmLabel->isHidden());
        EXPECT_FALSE(bDataUnsaved);
        messages.answers = {MsgAnswer::Yes};
        b.ExportToolBtnClick();
        EXPECT_TRUE(curve->LoadDeforPmLabel->isHidden());
        EXPECT_EQ(nCurveCount.load(), 4);
        EXPECT_TRUE(bDataUnsaved);
        bDataUnsaved = false;
        b.hide();
    }
}

} // namespace
