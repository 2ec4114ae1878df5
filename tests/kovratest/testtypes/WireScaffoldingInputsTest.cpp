// The numeric inputs of the vehicle wire and scaffolding boards: the slots
// their edits keep, the strength and columns Enter recalculates, the curve
// look-ups, and the cycle forces written into the open row.
#include "SteelBoardsFixture.h"

#include "kovratest/control/ProgramRun.h"
#include "kovratest/testrun/TestRunHooks.h"

namespace {

class WireScaffoldingInputs : public SteelBoardsFixture
{
protected:
    void TearDown() override
    {
        SteelBoardsFixture::TearDown();
        nVehicleWireMethod.store(-1);
    }

    TVehicleWireTestData &wire()
    {
        auto &b = static_cast<TVehicleWireTestData &>(show(9));
        messages.shown.clear();
        return b;
    }
    TMetalScaffoldingTestData &scaffolding()
    {
        auto &b = static_cast<TMetalScaffoldingTestData &>(show(13));
        messages.shown.clear();
        return b;
    }
    static void pick(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The row holds a test, its curve and results record: the force in
    // memory is its analysis's, not one typed into the row.
    void holdResultsRecord()
    {
        query().EditCurrent();
        query().FieldByName(QStringLiteral("curve")).SetAsBytes(curveBytes(10));
        query().FieldByName(QStringLiteral("analysis")).SetAsBytes(AnalysisResultBytes(result));
    }
};

const char *const ForceColumns[] = {"自锁装置拔出力", "插入护套力", "护套保持力", "导体附件最大力",
                                    "导体附件抗拉强度"};

// Enter in 面积 works the strength out of the curve's maximum force and writes
// the column of the chosen method; kN and N give the strength by 1000 or not.
TEST_F(WireScaffoldingInputs, EnterInTheAreaWritesTheMethodsColumn)
{
    struct Case
    {
        int method;
        float capacity;
        std::map<std::string, QString> written; // the rest stay empty
        float strength;
    };
    const Case cases[] = {
        {0, 100, {}, 750},
        {1, 100, {{"自锁装置拔出力", "1.50"}}, 750},
        {2, 100, {{"自锁装置拔出力", "1.50"}}, 750},
        {3, 100, {{"插入护套力", "1.50"}}, 750},
        {4, 100, {{"护套保持力", "1.50"}}, 750},
        {5, 100, {{"导体附件最大力", "1.50"}, {"导体附件抗拉强度", "750"}}, 750},
        {5, 5, {{"导体附件最大力", "1.50"}, {"导体附件抗拉强度", "0.75"}}, 0.75f},
        {-1, 100, {}, 750},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", capacity " << c.capacity);
        sys.CurMaxLoad = c.capacity;
        TVehicleWireTestData &b = wire();
        if (c.method >= 0)
            pick(b.DBComboBox1_5, c.method);
        else
            b.DBComboBox1_5->setCurrentIndex(-1);
        EXPECT_EQ(nVehicleWireMethod.load(), c.method);
        result.fFm = 1.5f;
        result.fRm = 0;
        holdResultsRecord();
        type(b.Edit(7), "2");
        EXPECT_EQ(result.fSo, 2.0f);
        EXPECT_FLOAT_EQ(result.fRm, c.strength);
        EXPECT_EQ(field("面积"), "2");
        for (const char *column : ForceColumns) {
            const auto it = c.written.find(column);
            EXPECT_EQ(field(column), it == c.written.end() ? QString() : it->second) << column;
        }
        EXPECT_TRUE(messages.shown.empty());
    }
}

// On a row with a results record, no maximum force found: the method's
// column is emptied, a force typed there too.
TEST_F(WireScaffoldingInputs, NoMaximumForceEmptiesTheMethodsColumn)
{
    TVehicleWireTestData &b = wire();
    pick(b.DBComboBox1_5, 3);
    type(b.Edit(14), "4.2");
    EXPECT_EQ(field("插入护套力"), "4.2");
    EXPECT_EQ(result.fSheathInsertForce, 4.2f);
    result.fFm = 0;
    holdResultsRecord();
    type(b.Edit(7), "2");
    EXPECT_EQ(field("插入护套力"), "");
    EXPECT_EQ(result.fSheathInsertForce, 0.0f);
}

// A maximum force typed for the conductor attachment is the one the strength
// follows and the column keeps, on a tested row also through a corrected
// area; with another method Enter in it writes that method's column from the
// curve and leaves the typed force alone.
TEST_F(WireScaffoldingInputs, TypedConductorForceIsTheForceOfItsStrength)
{
    {
        TVehicleWireTestData &b = wire();
        pick(b.DBComboBox1_5, 5);
        type(b.Edit(7), "2");
        const QString num = field("Num");
        endAnalyseAndSave(b, 120);
        ASSERT_EQ(text(num, "导体附件最大力"), "39.67");
        type(b.Edit(8), "2.5");
        b.SaveToolButtonClick();
        settle();
        type(b.Edit(7), "4");
        settle();
        ASSERT_TRUE(bDataUnsaved);
        b.SaveToolButtonClick();
        settle();
        EXPECT_EQ(text(num, "导体附件最大力").toStdString(), "2.50");
        EXPECT_EQ(text(num, "导体附件抗拉强度").toStdString(), "625");
        ANALYSISRESULT record{};
        ASSERT_TRUE(LoadResultsFromRecord(record, stored(num)["analysis"]));
        EXPECT_EQ(record.fFm, 2.5f);
    }
    TVehicleWireTestData &b = wire();
    pick(b.DBComboBox1_5, 5);
    type(b.Edit(7), "2");
    result.fFm = 0; // no curve
    type(b.Edit(8), "2.5");
    EXPECT_EQ(result.fFm, 2.5f);
    EXPECT_EQ(field("导体附件最大力"), "2.50");
    EXPECT_EQ(field("导体附件抗拉强度"), "1250");
    EXPECT_FLOAT_EQ(result.fConductorForce, 2.5f);

    pick(b.DBComboBox1_5, 1);
    result.fFm = 1.5f;
    holdResultsRecord();
    type(b.Edit(8), "3");
    EXPECT_EQ(field("导体附件最大力"), "3");
    EXPECT_EQ(field("自锁装置拔出力"), "1.50");
    EXPECT_EQ(result.fFm, 1.5f);
}

// Every edit keeps its slot equal to its text; empty is 0; a text that is no
// number is reported and the slot keeps its value; the filter takes one
// sign and one point.
TEST_F(WireScaffoldingInputs, VehicleWireChangeHandlersAndFilter)
{
    using R = ANALYSISRESULT;
    const std::pair<int, float R::*> inputs[] = {
        {6, &R::fTestSpeed},     {7, &R::fSo},           {8, &R::fConductorForce}, {9, &R::fConductorStrength},
        {10, &R::fInsertForce1}, {11, &R::fPullForce1},  {12, &R::fPullForce10},   {13, &R::fLockPullForce},
        {14, &R::fSheathInsertForce}, {15, &R::fSheathHoldForce},
    };
    TVehicleWireTestData &b = wire();
    pick(b.DBComboBox1_5, 0);
    for (const auto &[edit, slot] : inputs) {
        SCOPED_TRACE(edit);
        type(b.Edit(edit), "7.25", false);
        EXPECT_EQ(result.*slot, 7.25f);
        type(b.Edit(edit), "", false);
        EXPECT_EQ(result.*slot, 0.0f);
        EXPECT_EQ(b.Edit(edit)->toolTip(), "按回车后生效");
    }
    type(b.Edit(6), "12", false);
    messages.shown.clear();
    // A lone sign is no error while the number is being typed; the speed stays.
    type(b.Edit(6), "-", false);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(result.fTestSpeed, 12.0f);
    QTest::keyClicks(b.Edit(6), "5");
    EXPECT_EQ(result.fTestSpeed, -5.0f);

    type(b.Edit(9), "1.2.3a+4-", false);
    EXPECT_EQ(b.Edit(9)->text(), "1.23+4");
}

// Without AllowModifyData the four measured forces cannot be typed but show
// what the tick and the analysis write; the method follows the row shown and
// the closed set.
TEST_F(WireScaffoldingInputs, MeasuredForcesAndTheMethodFollowTheRow)
{
    sys.AllowModifyData = false;
    TVehicleWireTestData &b = wire();
    b.FormActivate();
    settle();
    for (int n : {8, 10, 11, 12})
        EXPECT_FALSE(b.Edit(n)->isEnabled()) << n;
    for (int n : {6, 7, 9, 13, 14, 15})
        EXPECT_TRUE(b.Edit(n)->isEnabled()) << n;
    EXPECT_EQ(nVehicleWireMethod.load(), 0); // the quick-new row's "拔插试验"

    // The cycle forces as the sampling tick's requests write them.
    EXPECT_TRUE(WriteOpenRecordFields({{"插入力1", "3.5"}, {"拔出力10", "2.25"}}));
    EXPECT_EQ(b.Edit(10)->text(), "3.5");
    EXPECT_EQ(result.fInsertForce1, 3.5f);
    EXPECT_EQ(result.fPullForce10, 2.25f);

    insertRow(table(), {{"Num", "a"}, {"试验状态", "已完成"}, {"试验方法", "导体附件抗拉强度试验"}});
    insertRow(table(), {{"Num", "b"}, {"试验状态", "已完成"}, {"试验方法", "其他方法"}});
    openRows({"a", "b"});
    EXPECT_EQ(nVehicleWireMethod.load(), 5);
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(nVehicleWireMethod.load(), -1);
    b.FindPriorSpeedBtnClick();
    settle();
    EXPECT_EQ(nVehicleWireMethod.load(), 5);
    query().Close();
    EXPECT_EQ(nVehicleWireMethod.load(), -1);
    EXPECT_FALSE(WriteOpenRecordFields({{"插入力1", "1"}}));
}

// Enter in a load reads its deformation off the curve, Enter in Δ2 its load,
// and each writes all six columns; Δ1 and Δ3 derive nothing. Loads beyond
// the curve give empty columns; with no curve in memory this untested row
// has nothing to read off: the load is stored, nothing else written.
TEST_F(WireScaffoldingInputs, ScaffoldingLookUpsOverTheCurve)
{
    TMetalScaffoldingTestData &b = scaffolding();
    // Forces 0 to 12, deformations half of them.
    for (int i = 0; i <= 12; ++i) {
        LoadCurve[i] = float(i);
        DeforCurve[i] = 0.5f * float(i);
    }
    nCurveCount = 13;
    type(b.Edit(9), "10");
    EXPECT_EQ(result.fL1, 10.0f);
    EXPECT_EQ(result.fDelta1, 5.0f);
    EXPECT_EQ(field("L1"), "10.0");
    EXPECT_EQ(field("Δ1"), "5.0");
    EXPECT_EQ(b.Edit(10)->text(), "5.0");
    EXPECT_EQ(field("L2"), "");
    EXPECT_EQ(field("Δ2"), "");

    type(b.Edit(12), "2.3");
    EXPECT_EQ(result.fL2, 5.0f);
    EXPECT_EQ(b.Edit(11)->text(), "5.0");
    EXPECT_EQ(field("L2"), "5.0");
    type(b.Edit(13), "7.5");
    EXPECT_EQ(field("L2"), "5.0");
    EXPECT_EQ(field("Δ2"), "2.3");
    EXPECT_EQ(field("Δ3"), "4.0");

    const std::vector<QString> before{field("L1"), field("L2"), field("L3"), field("Δ2")};
    const float l2 = result.fL2, d2 = result.fDelta2;
    type(b.Edit(10), "1");
    type(b.Edit(14), "2");
    EXPECT_EQ((std::vector<QString>{field("L1"), field("L2"), field("L3"), field("Δ2")}), before);
    EXPECT_EQ(field("Δ3"), "2");
    EXPECT_EQ(result.fL2, l2);
    EXPECT_EQ(result.fDelta2, d2);

    type(b.Edit(9), "15");
    EXPECT_EQ(field("Δ1"), "");
    EXPECT_EQ(result.fDelta1, 0.0f);
    nCurveCount = 0;
    type(b.Edit(13), "1");
    EXPECT_EQ(field("L3"), "1");
    EXPECT_EQ(field("Δ3"), "2.0");
    type(b.Edit(13), "", false);
    EXPECT_EQ(result.fL3, 0.0f);
    EXPECT_TRUE(messages.shown.empty());
}

// Δ2 corrected after a test, + Enter, 保存: L2 shown and stored is the
// curve's force at the new Δ2, not the one the test found at the old.
TEST_F(WireScaffoldingInputs, ACorrectedDeltaTwoStoresItsLoad)
{
    TMetalScaffoldingTestData &b = scaffolding();
    // 24.3 a millimetre.
    for (int i = 0; i <= 20; ++i) {
        LoadCurve[i] = 24.3f * float(i);
        DeforCurve[i] = float(i);
    }
    nCurveCount = 21;
    type(b.Edit(9), "100");
    type(b.Edit(12), "10", false);
    type(b.Edit(13), "200");
    Analysis()->AutoAnalyze();
    EXPECT_EQ(field("L2"), "243.0");

    type(b.Edit(12), "12");
    EXPECT_EQ(b.Edit(11)->text(), "291.6");
    b.SaveToolButtonClick();
    settle();
    const QString num = field("Num");
    EXPECT_EQ(text(num, "Δ2"), "12.0");
    EXPECT_EQ(text(num, "L2"), "291.6");
    EXPECT_TRUE(messages.shown.empty());
}

// The loads are the curve's forces as they stand: their captions follow the
// force unit.
TEST_F(WireScaffoldingInputs, ScaffoldingLoadCaptionsFollowTheForceUnit)
{
    for (const auto &[capacity, unit] : {std::pair{5.0f, "(N):"}, std::pair{5.5f, "(kN):"}}) {
        sys.CurMaxLoad = capacity;
        TMetalScaffoldingTestData &b = scaffolding();
        for (const char *name : {"L1Label", "L2Label", "L3Label"}) {
            auto *label = b.Panel1->findChild<QLabel *>(QLatin1String(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_TRUE(label->text().endsWith(QLatin1String(unit))) << name << " " << capacity;
        }
        EXPECT_EQ(b.Panel1->findChild<QLabel *>("L2Label")->text(), QStringLiteral("L(Δ2)") + unit);
    }
}

// The vehicle wire's speed and area and the scaffolding's loads and
// deformations from the row on each way to it.
TEST_F(WireScaffoldingInputs, EachWayToARowTakesItsInputs)
{
    using R = ANALYSISRESULT;
    TVehicleWireTestData &w = wire();
    expectInputsOfEachRow(w, table(), {{"试验速度", slotOf(&R::fTestSpeed)}, {"面积", slotOf(&R::fSo)}});
    TMetalScaffoldingTestData &s = scaffolding();
    expectInputsOfEachRow(s, table(),
                          {{"L1", slotOf(&R::fL1)},
                           {"Δ1", slotOf(&R::fDelta1)},
                           {"L2", slotOf(&R::fL2)},
                           {"Δ2", slotOf(&R::fDelta2)},
                           {"L3", slotOf(&R::fL3)},
                           {"Δ3", slotOf(&R::fDelta3)}});
}

} // namespace
