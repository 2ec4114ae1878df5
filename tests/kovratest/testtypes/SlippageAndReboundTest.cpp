// The slippage board's slips at the loads and the compression rebound
// board's ratios under the automatic analysis.
#include "MaterialBoardsFixture.h"

#include "kovratest/testtypes/WaitingTest.h"

#include <QLabel>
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

// The loads are compared with the curve's forces as they stand: on a 5 kN
// machine the captions say N and a typed P1 is looked up in newtons; above
// 5 kN they say kN.
TEST_F(SlipAndRebound, LoadCaptionsFollowTheForceUnit)
{
    const std::pair<float, const char *> machines[] = {{5, "(N):"}, {100, "(kN):"}};
    for (const auto &[capacity, unit] : machines) {
        SCOPED_TRACE(capacity);
        sys.CurMaxLoad = capacity;
        TSlippageTestData &b = shown<TSlippageTestData>(15);
        const std::pair<const char *, const char *> captions[] = {
            {"P1Label", "载荷P1"}, {"P2Label", "载荷P2"}, {"PmLabel", "最大载荷Pm"}};
        for (const auto &[name, caption] : captions) {
            auto *label = b.Panel1->findChild<QLabel *>(QLatin1String(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->text(), QString::fromUtf8(caption) + QLatin1String(unit));
        }
        // On the newton machine the curve's forces are N: a P1 of 10 is 10 N.
        slipCurve();
        type(edit(8), "10");
        EXPECT_FLOAT_EQ(result.fRatedForce[0], 10.0f);
        EXPECT_EQ(field("△S1"), "0.52");
        b.hide();
    }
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

// The number of specimens and the method have no length unit.
TEST_F(SlipAndRebound, ReboundCountAndMethodCaptionsHaveNoUnit)
{
    THuiTanTestData &b = shown<THuiTanTestData>(16);
    QStringList captions;
    for (const QLabel *label : b.Panel1->findChildren<QLabel *>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("试样个数:")) << captions.join(' ').toStdString();
    EXPECT_TRUE(captions.contains("试验方法:")) << captions.join(' ').toStdString();
    EXPECT_TRUE(captions.contains("试样厚度(mm):"));
    EXPECT_FALSE(captions.contains("试样个数(mm):"));
    EXPECT_FALSE(captions.contains("试验方法(mm):"));
    b.hide();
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

    // A ratio the waiting test wrote is given back by the no; a ratio typed
    // during the wait stays.
    insertTested("r1", 6, ANALYSISRESULT{}, {{"P1", "2.5"}, {"P2", "4.0"}});
    insertTested("r2", 6, ANALYSISRESULT{});
    openRows({"r1", "r2"});
    // What the end of a test leaves before its save.
    slipCurve();
    WaitingTest::Begin();
    type(edit(14), "6", false);
    edit(1)->setFocus();
    b.fRatioP1 = 3.0f;
    analysis->AutoCalculateSpeedBtn->click();
    EXPECT_EQ(field("P1"), "3.0");
    messages.shown.clear();
    messages.answers = {MsgAnswer::No};
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(" 数据还未保存，保存吗?")});
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(text("r1", "P1"), "2.5");
    EXPECT_EQ(text("r1", "P2"), "6");
    b.FindPriorSpeedBtnClick();
    settle();
    EXPECT_EQ(edit(13)->text(), "2.5");
    EXPECT_EQ(edit(14)->text(), "6");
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
