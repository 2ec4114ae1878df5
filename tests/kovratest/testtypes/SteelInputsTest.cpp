// The input edits of the three prestressing steel boards over a real results
// file: key filter, change handlers, the areas from the diameter and the wire
// count, the Enter recalculations through the analysis board, colours, the
// elongation after fracture and the after-fracture dialog button.
#include "SteelBoardsFixture.h"
#include "kovratest/testtypes/CalculateSuForm.h"

#include "ScopedValue.h"
#include "kovratest/analysis/ResultLayout.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/WaitingTest.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

namespace {

using Calls = std::vector<QString>;

class SteelInputs : public SteelBoardsFixture
{
protected:
    void SetUp() override
    {
        SteelBoardsFixture::SetUp();
        savedRun = TPrestressingSteelBoard::RunAnalyzeCall;
        // Every call recorded, then run on the fixture's analysis board.
        TPrestressingSteelBoard::RunAnalyzeCall = [this](const AnalyzeCall &call) {
            if (calls.empty())
                soAtFirstCall = result.fSo;
            calls.push_back(call.name);
            savedRun(call);
        };
        sys.bAreaEffective = false;
        sys.nAeraPrecision = 2;
        sys.nAreaEffectiveNumber = 4;
    }
    void TearDown() override
    {
        TPrestressingSteelBoard::RunAnalyzeCall = savedRun;
        SteelBoardsFixture::TearDown();
    }

    TPrestressingSteelBoard &board(int32_t code)
    {
        show(code);
        calls.clear();
        return static_cast<TPrestressingSteelBoard &>(*steel);
    }
    TSteelStrandTestData &strand() { return static_cast<TSteelStrandTestData &>(*steel); }
    DbEdit *edit(int number) { return static_cast<TPrestressingSteelBoard &>(*steel).Edit(number); }
    // The operator types over the whole text, no Enter.
    void type(int number, const QString &text) { DataBoardFixture::type(edit(number), text, false); }
    void enter(int number)
    {
        calls.clear();
        QTest::keyClick(edit(number), Qt::Key_Return);
    }
    void pickWireCount(int index)
    {
        strand().DBComboBox1_8->setCurrentIndex(index);
        emit strand().DBComboBox1_8->activated(index);
    }
    QColor colour(int number) { return edit(number)->palette().color(QPalette::Text); }

    std::function<void(const AnalyzeCall &)> savedRun;
    Calls calls;
    float soAtFirstCall = 0;
};

// Strand: the area from the wire count's decimal factor with two decimals
// for the strengths, then by the area settings; wire and bar: pi d^2 / 4
// unrounded for the strengths of the Enter, shown by the settings; the row's
// area is then the one its cell holds, as a show of the row takes it.
TEST_F(SteelInputs, AreasFromTheDiameterBothAreaSettings)
{
    struct Case
    {
        int32_t code;
        int wires; // item of the wire count (strand)
        const char *diameter;
        bool effective;
        int digits; // significant digits, or decimals
        float soForStrengths;
        const char *areaText;
        float soAfter;
    };
    const float wire5 = WireArea(5.0f);
    const Case cases[] = {
        {7, 2, "5.0", false, 2, 137.44f, "137.44", 137.44f},
        {7, 0, "5.0", false, 2, 39.27f, "39.27", 39.27f},
        {7, 1, "5.0", false, 2, 58.90f, "58.90", 58.90f},
        {7, 2, "5.0", false, 3, 137.44f, "137.440", 137.44f},
        {7, 2, "5.0", true, 4, 137.44f, "137.4", 137.4f},
        {8, -1, "5.0", false, 2, wire5, "19.63", 19.63f},
        {8, -1, "5.0", true, 3, wire5, "19.6", 19.6f},
        {14, -1, "10.7", false, 2, WireArea(10.7f), "89.92", 89.92f},
        {14, -1, "10.7", true, 5, WireArea(10.7f), "89.920", 89.92f},
    };
    EXPECT_NEAR(wire5, 19.634954f, 1e-5f);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.wires << " " << c.areaText);
        board(c.code);
        const int diameter = c.code == 7 ? 9 : 8, area = c.code == 7 ? 10 : 9;
        if (c.code == 7)
            pickWireCount(c.wires);
        sys.bAreaEffective = c.effective;
        sys.nAeraPrecision = c.digits;
        sys.nAreaEffectiveNumber = c.digits;
        type(diameter, c.diameter);
        enter(diameter);
        EXPECT_FLOAT_EQ(soAtFirstCall, c.soForStrengths);
        EXPECT_EQ(field("面积"), c.areaText);
        EXPECT_EQ(edit(area)->text(), c.areaText);
        EXPECT_FLOAT_EQ(result.fSo, c.soAfter);
        EXPECT_EQ(status[1], QStringLiteral("试样面积:%1mm^2").arg(c.areaText));
    }
}

// The operator's pick of a wire count on an untested row computes what
// Enter in the diameter computes: the two-decimal area for the strengths,
// every strength and the modulus, then the area by the settings; "其他"
// hides the diameter and keeps the area for typing, recalculating nothing.
TEST_F(SteelInputs, WireCountPickSetsTheAreaOrHidesTheDiameter)
{
    board(7);
    type(9, "5.0");
    enter(9);
    const Calls diameterEnter = calls;
    ASSERT_EQ(diameterEnter.size(), 7u);
    result.fFm = 10;
    const std::tuple<int, const char *, float> picks[] = {
        {0, "39.27", 254.65f}, {1, "58.90", 169.78f}, {2, "137.44", 72.76f}};
    for (const auto &[index, area, rm] : picks) {
        calls.clear();
        pickWireCount(index);
        EXPECT_EQ(field("钢丝数目"), strand().DBComboBox1_8->itemText(index));
        EXPECT_EQ(field("面积"), area) << index;
        EXPECT_EQ(edit(10)->text(), area) << index;
        EXPECT_FLOAT_EQ(result.fSo, QString(area).toFloat()) << index;
        EXPECT_FLOAT_EQ(soAtFirstCall, QString(area).toFloat()) << index;
        EXPECT_EQ(calls, diameterEnter) << index;
        EXPECT_NEAR(result.fRm, rm, 0.01f) << index;
        EXPECT_EQ(status[1], QStringLiteral("试样面积:%1mm^2").arg(area));
        EXPECT_TRUE(edit(9)->isVisibleTo(steel.get()));
        EXPECT_FALSE(bDataUnsaved);
    }
    calls.clear();
    pickWireCount(3);
    EXPECT_EQ(field("钢丝数目"), "其他");
    EXPECT_FALSE(edit(9)->isVisibleTo(steel.get()));
    EXPECT_FALSE(strand().SampleLWLabel->isVisibleTo(steel.get()));
    EXPECT_EQ(field("面积"), "137.44");
    EXPECT_TRUE(calls.empty());
    // The typed area is the strand's area: Enter recalculates with it.
    result.fFm = 200;
    type(10, "100");
    EXPECT_FLOAT_EQ(result.fSo, 100.0f);
    EXPECT_EQ(status[1], "试样面积:100.00mm^2"); // the settings' area format, as the show writes it
    enter(10);
    EXPECT_FLOAT_EQ(result.fRm, 2000.0f);
    // A diameter that is no number: reported, the area left alone.
    pickWireCount(2);
    type(9, "5.");
    query().FieldByName("钢丝直径").SetAsString("5-");
    messages.shown.clear();
    pickWireCount(0);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(field("面积"), "137.44");
}

// Strengths after Enter, kN and N: the strand always takes the two-decimal
// area (the same diameter twice gives the same strength); on wire and bar a
// force typed after the diameter takes the area the row holds, and an area
// typed on the wire is the area the strengths take.
TEST_F(SteelInputs, StrengthsAfterEnterInDiameterAreaAndForces)
{
    struct Step
    {
        int edit;
        const char *text;
    };
    struct Case
    {
        int32_t code;
        double capacity;
        std::vector<Step> steps;
        float rm, rp, rt;
    };
    const Case cases[] = {
        {7,
         100,
         {{9, "5.0"}, {15, "200"}, {17, "150"}, {19, "160"}},
         200000 / 137.44f,
         150000 / 137.44f,
         160000 / 137.44f},
        {7,
         100,
         {{15, "200"}, {17, "150"}, {19, "160"}, {9, "5.0"}, {9, "5.0"}},
         200000 / 137.44f,
         150000 / 137.44f,
         160000 / 137.44f},
        {7,
         5,
         {{9, "5.0"}, {15, "2000"}, {17, "1500"}, {19, "1600"}},
         2000 / 137.44f,
         1500 / 137.44f,
         1600 / 137.44f},
        {8,
         100,
         {{16, "30"}, {18, "25"}, {20, "26"}, {8, "5.0"}, {9, "20"}},
         30000 / 20.0f,
         25000 / 20.0f,
         26000 / 20.0f},
        {14,
         5,
         {{8, "5.0"}, {14, "300"}, {16, "250"}, {18, "260"}},
         300 / 19.63f,
         250 / 19.63f,
         260 / 19.63f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.capacity << " " << c.steps.size());
        sys.CurMaxLoad = c.capacity;
        board(c.code);
        if (c.code == 7)
            pickWireCount(2);
        for (const Step &s : c.steps) {
            type(s.edit, s.text);
            enter(s.edit);
        }
        // The row is untested: the record holds each strength as shown.
        EXPECT_NEAR(result.fRm, c.rm, 0.005);
        EXPECT_NEAR(result.fRp, c.rp, 0.005);
        EXPECT_NEAR(result.fRt, c.rt, 0.005);
        // The writers put them into the row.
        EXPECT_NEAR(field("抗拉强度").toDouble(), c.rm, 0.5);
        EXPECT_NEAR(field("规定非比例延伸强度").toDouble(), c.rp, 0.5);
        EXPECT_NEAR(field("规定总延伸强度").toDouble(), c.rt, 0.5);
    }
}

// The order of every Enter chain on each board; the gauge length re-finds
// Pp and Pt only when their flags are set.
TEST_F(SteelInputs, EnterChainsInTheirOrder)
{
    const Calls fmRpRt = {"CalcMaxForceStrength", "ShowMaxForceResults", "CalcRpStrength",
                          "ShowRpResults",        "CalcRtStrength",      "ShowRtResults"};
    Calls strandArea = fmRpRt;
    strandArea.push_back("ShowModulusResults");
    const Calls diameter = {"CalcMaxForceStrength", "CalcRpStrength", "CalcRtStrength",
                            "ShowMaxForceResults",  "ShowRpResults",  "ShowRtResults"};
    Calls strandDiameter = diameter;
    strandDiameter.push_back("ShowModulusResults");
    const Calls extensometer = {"CalcRpStrength", "ShowRpResults", "CalcRtStrength", "ShowRtResults"};
    const Calls afterFracture = {"CalcElongationAfterFracture", "ShowElongationAfterFracture"};
    const Calls fm = {"CalcMaxForceStrength", "ShowMaxForceResults"};
    const Calls rp = {"CalcRpStrength", "ShowRpResults"};
    const Calls rt = {"CalcRtStrength", "ShowRtResults"};
    const Calls lo = {"CalcElongationAfterFracture", "ShowElongationAfterFracture", "CalcElasticSlope",
                      "ShowElasticPoints"};
    const Calls findRp = {"FindRpPoint", "CalcRpStrength", "ShowRpResults"};
    const Calls findRt = {"FindRtPoint", "CalcRtStrength", "ShowRtResults"};
    const auto join = [](std::initializer_list<Calls> parts) {
        Calls all;
        for (const Calls &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Calls modulus = {"ShowModulusResults"};
    struct Case
    {
        int32_t code;
        int edit;
        bool pp, pt;
        Calls expected;
    };
    const Case cases[] = {
        {7, 9, false, false, strandDiameter},
        {7, 10, false, false, strandArea},
        {7, 11, false, false, join({lo, modulus, modulus})},
        {7, 11, true, true, join({lo, modulus, findRp, findRt, modulus})},
        {7, 14, false, false, extensometer},
        {7, 12, false, false, afterFracture},
        {7, 15, false, false, fm},
        {7, 17, false, false, rp},
        {7, 19, false, false, rt},
        {7, 13, false, false, {}},
        {7, 21, false, false, {}},
        {8, 8, false, false, diameter},
        {8, 9, false, false, fmRpRt},
        {8, 11, false, false, lo},
        {8, 11, true, false, join({lo, findRp})},
        {8, 11, false, true, join({lo, findRt})},
        {8, 10, false, false, extensometer},
        {8, 12, false, false, afterFracture},
        {8, 14, false, false, {"CalcReductionOfArea", "ShowReductionOfArea"}},
        {8, 16, false, false, fm},
        {8, 18, false, false, rp},
        {8, 20, false, false, rt},
        {14, 8, false, false, diameter},
        {14, 9, false, false, fmRpRt},
        {14, 11, true, true, join({lo, findRp, findRt})},
        {14, 10, false, false, extensometer},
        {14, 12, false, false, afterFracture},
        {14, 14, false, false, fm},
        {14, 16, false, false, rp},
        {14, 18, false, false, rt},
        {14, 20, false, false, {}},
    };
    int32_t shown = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " DBEdit1_" << c.edit << " " << c.pp << c.pt);
        if (c.code != shown) {
            board(c.code);
            if (c.code == 7)
                pickWireCount(2);
            shown = c.code;
        }
        result.bPpShown = c.pp;
        result.bPtShown = c.pt;
        type(c.edit, "12");
        enter(c.edit);
        EXPECT_EQ(calls, c.expected);
    }
}

// A strand row of seven 5 mm wires tested, then three wires picked: the
// row stores what the same test stores on a row of three wires from the
// start (every column, the results record, the curve with its stress); the
// answer no gives the row back as stored, 钢丝数目 and 面积 with it.
TEST_F(SteelInputs, WireCountPickedAfterTheTestStoresWhatATestOnThatCountStores)
{
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    board(7);
    for (const char *num : {"s1", "s2"})
        insertRow(table(), {{"Num", num},
                            {"批号", "B1"},
                            {"试验状态", "未完成"},
                            {"钢丝数目", "7"},
                            {"钢丝直径", "5.0"},
                            {"面积", "137.44"},
                            {"原始标距", "50"},
                            {"引伸计标距", "50"}});
    openRows({"s1", "s2"});
    ASSERT_EQ(field("Num"), "s1");

    // s2 has three wires before its test.
    steel->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "s2");
    pickWireCount(1);
    ASSERT_EQ(field("面积"), "58.90");
    ASSERT_FALSE(bDataUnsaved);
    testOnShownRow(*steel);
    const std::map<QString, QByteArray> three = stored("s2");

    steel->FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "s1");
    testOnShownRow(*steel);
    const std::map<QString, QByteArray> seven = stored("s1");
    ASSERT_NE(seven.at("curve"), three.at("curve"));
    ASSERT_NE(seven.at("抗拉强度"), three.at("抗拉强度"));

    pickWireCount(1);
    settle();
    EXPECT_TRUE(bDataUnsaved);
    // The stored test is measured: its curve waits as stored, on the new area.
    EXPECT_FALSE(WaitingTest::CurveIsNew());
    messages.answers = {MsgAnswer::No};
    steel->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "s2");
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(stored("s1"), seven);
    steel->FindPriorSpeedBtnClick();
    settle();
    EXPECT_EQ(field("钢丝数目"), "7");
    EXPECT_EQ(strand().DBComboBox1_8->currentText(), "7");
    EXPECT_EQ(field("面积"), "137.44");
    EXPECT_FLOAT_EQ(result.fSo, 137.44f);

    pickWireCount(1);
    settle();
    ASSERT_TRUE(bDataUnsaved);
    steel->SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const std::map<QString, QByteArray> picked = stored("s1");
    for (const auto &[column, bytes] : three)
        if (column != "Num" && column != "analysis")
            EXPECT_EQ(picked.at(column), bytes) << column.toStdString();
    // The record's values as the follow computes them: a proof point's
    // deformation read off again may differ in its last bit.
    ANALYSISRESULT got{}, want{};
    ASSERT_TRUE(SetAnalysisResultBytes(got, picked.at("analysis")));
    ASSERT_TRUE(SetAnalysisResultBytes(want, three.at("analysis")));
    auto same = [&](int32_t offset, auto &field) {
        using T = std::remove_cvref_t<decltype(field)>;
        const T &other = *reinterpret_cast<const T *>(reinterpret_cast<const char *>(&want) +
                                                      (reinterpret_cast<const char *>(&field) -
                                                       reinterpret_cast<const char *>(&got)));
        if constexpr (std::is_same_v<T, float>)
            EXPECT_NEAR(field, other, 1e-5f * std::max(1.0f, std::abs(other))) << "byte " << offset;
        else
            EXPECT_EQ(field, other) << "byte " << offset;
    };
    VisitResultFields(got, same);
}

// The key filter: digits, one sign anywhere, one point, Enter; a selected
// sign or point still counts. The strand's yield ratio takes any text.
TEST_F(SteelInputs, KeyFilter)
{
    struct Case
    {
        int32_t code;
        int edit;
        const char *before;
        bool selectAll;
        const char *keys;
        const char *after;
    };
    const Case cases[] = {
        {8, 16, "", false, "-1.5a.-2", "-1.52"}, {8, 16, "", false, "12+3", "12+3"},
        {8, 16, "1.5", true, ".7", ".7"},        {8, 16, "-3", true, "+4", "+4"},
        {8, 24, "", false, "0.8x", "0.8"},       {14, 22, "", false, "0,85", "085"},
        {7, 24, "", false, "0.8x.", "0.8x."},    {7, 23, "", false, "E200", "200"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " DBEdit1_" << c.edit << " " << c.keys);
        if (!steel || steel->TestType() != c.code)
            board(c.code);
        DbEdit *e = edit(c.edit);
        e->setText(c.before);
        e->setFocus();
        if (c.selectAll)
            e->selectAll();
        else
            e->end(false);
        QTest::keyClicks(e, c.keys);
        EXPECT_EQ(e->text(), c.after);
    }
    // Enter is passed to the edit.
    board(8);
    type(16, "30");
    enter(16);
    EXPECT_EQ(calls, (Calls{"CalcMaxForceStrength", "ShowMaxForceResults"}));
}

// Change handlers: the text into its slot, empty is 0, no number reported
// with the slot kept; either gauge length refreshes fLo and fLu; nothing is
// recalculated. A row shown with a text that is no number is quiet.
TEST_F(SteelInputs, ChangeHandlersCopyTheTextIntoTheResults)
{
    struct Case
    {
        int32_t code;
        int edit;
        float ANALYSISRESULT::*slot;
    };
    using R = ANALYSISRESULT;
    const Case cases[] = {
        {7, 10, &R::fSo},  {7, 14, &R::fLe},  {7, 13, &R::fA},   {7, 15, &R::fFm},
        {7, 17, &R::fFp},  {7, 19, &R::fFt},  {8, 10, &R::fLe},  {8, 14, &R::fSu},
        {8, 16, &R::fFm},  {8, 18, &R::fFp},  {8, 20, &R::fFt},  {8, 13, &R::fA},
        {14, 10, &R::fLe}, {14, 14, &R::fFm}, {14, 16, &R::fFp}, {14, 18, &R::fFt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " DBEdit1_" << c.edit);
        if (!steel || steel->TestType() != c.code)
            board(c.code);
        // The input typed before computes as it is left; typing alone computes nothing.
        edit(c.edit)->setFocus();
        calls.clear();
        type(c.edit, "12.25");
        EXPECT_EQ(result.*c.slot, 12.25f);
        messages.shown.clear();
        type(c.edit, "12-");
        EXPECT_EQ(result.*c.slot, 12.0f) << "the text before the sign";
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.contains("12-"));
        type(c.edit, "");
        EXPECT_EQ(result.*c.slot, 0.0f);
        EXPECT_TRUE(calls.empty());
    }
    // The gauge pair, on every board.
    for (int32_t code : {7, 8, 14}) {
        board(code);
        type(11, "200");
        type(12, "210.5");
        result.fLo = 1;
        result.fLu = 1;
        type(12, "211");
        EXPECT_EQ(result.fLo, 200.0f) << code;
        EXPECT_EQ(result.fLu, 211.0f) << code;
        // Entered, so that leaving it computes nothing more.
        enter(12);
        result.fLu = 1;
        type(11, "190");
        EXPECT_EQ(result.fLo, 190.0f) << code;
        EXPECT_EQ(result.fLu, 211.0f) << code;
    }
    // Wire and bar: a typed area goes into the row, not into fSo.
    board(8);
    result.fSo = 19.5f;
    type(9, "20");
    EXPECT_EQ(result.fSo, 19.5f);
    EXPECT_EQ(field("面积"), "");
    edit(9)->UpdateRecord();
    EXPECT_EQ(field("面积"), "20");
    // A stored text that is no number, shown: no message.
    make(8);
    insertRow(table(), {{"Num", "bad"}, {"试验状态", "未完成"}, {"最大力", "abc"}});
    board(8);
    messages.shown.clear();
    openRows({"bad"});
    EXPECT_EQ(edit(16)->text(), "abc");
    EXPECT_TRUE(messages.shown.empty());
}

// Red and black cues: the diameter on every board, the forces on wire and
// bar; the strand's Fm turns black on change, its Fp and Ft keep theirs.
TEST_F(SteelInputs, TextColourCues)
{
    struct Case
    {
        int32_t code;
        int edit;
        QColor afterChange, afterEnter;
    };
    const QColor red(Qt::red), black(Qt::black), blue(Qt::blue);
    const Case cases[] = {
        {7, 9, red, black},   {7, 15, black, black}, {7, 17, blue, blue},  {7, 19, blue, blue},
        {7, 11, blue, blue},  {8, 8, red, black},    {8, 16, red, black},  {8, 18, red, black},
        {8, 20, red, black},  {8, 11, blue, blue},   {14, 8, red, black},  {14, 14, red, black},
        {14, 16, red, black}, {14, 18, red, black},  {14, 20, blue, blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " DBEdit1_" << c.edit);
        if (!steel || steel->TestType() != c.code)
            board(c.code);
        if (c.code == 7)
            pickWireCount(2);
        QPalette palette = edit(c.edit)->palette();
        palette.setColor(QPalette::Text, blue);
        edit(c.edit)->setPalette(palette);
        type(c.edit, "5");
        EXPECT_EQ(colour(c.edit), c.afterChange);
        enter(c.edit);
        EXPECT_EQ(colour(c.edit), c.afterEnter);
    }
    // Quick new sets the wire board's four black again.
    board(8);
    for (int e : {8, 16, 18, 20})
        type(e, "5");
    steel->QuickNewToolButtonClick();
    settle();
    for (int e : {8, 16, 18, 20})
        EXPECT_EQ(colour(e), black) << e;
}

// What the operator types is stored as "###0.0##" at once, the edit keeping
// the typed text until it is left; rows only shown keep their bytes.
TEST_F(SteelInputs, ElongationIsStoredFormattedOnlyWhenTyped)
{
    const std::pair<const char *, const char *> typed[] = {
        {"12", "12.0"}, {"1", "1.0"}, {"3.14159", "3.142"}, {"0.05", "0.05"}, {"", "0.0"}};
    for (int32_t code : {7, 8, 14}) {
        SCOPED_TRACE(code);
        make(code);
        insertRow(table(), {{"Num", "a"}, {"试验状态", "未完成"}, {"断后伸长率", "3.1234"}});
        insertRow(table(), {{"Num", "b"}, {"试验状态", "未完成"}, {"断后伸长率", ""}});
        board(code);
        openRows({"a", "b"});
        EXPECT_EQ(edit(13)->text(), "3.1234");
        // Shown, paged through and left: nothing written.
        steel->FindNextSpeedBtnClick();
        settle();
        steel->FindPriorSpeedBtnClick();
        settle();
        steel->SaveToolButtonClick();
        EXPECT_EQ(stored("a")["断后伸长率"], QByteArray("3.1234"));
        EXPECT_EQ(stored("b")["断后伸长率"], QByteArray(""));
        for (const auto &[keys, kept] : typed) {
            type(13, keys);
            EXPECT_EQ(field("断后伸长率"), kept) << keys;
            EXPECT_EQ(edit(13)->text(), keys) << "the caret stays where it was";
            EXPECT_FLOAT_EQ(result.fA, QString(keys).toFloat());
        }
        type(13, "12");
        emit edit(13)->editingFinished();
        EXPECT_EQ(edit(13)->text(), "12.0");
        steel->SaveToolButtonClick();
        EXPECT_EQ(text("a", "断后伸长率"), "12.0");
        EXPECT_EQ(stored("b")["断后伸长率"], QByteArray(""));
    }
}

// Quick new after saving a seven-wire row: the list, `钢丝数目` and `面积`
// agree, and the saved row keeps its values.
TEST_F(SteelInputs, StrandQuickNewKeepsTheCarriedWireCount)
{
    board(7);
    pickWireCount(2);
    type(9, "5.0");
    enter(9);
    steel->SaveToolButtonClick();
    const auto saved = stored(key(0));
    ASSERT_EQ(saved.at("钢丝数目"), QByteArray("7"));
    ASSERT_EQ(saved.at("面积"), QByteArray("137.44"));
    exec(QStringLiteral("update \"%1\" set \"Num\" = 'saved'").arg(table()));
    steel->QuickNewToolButtonClick();
    settle();
    EXPECT_EQ(strand().DBComboBox1_8->currentText(), "7");
    EXPECT_EQ(field("钢丝数目"), "7");
    EXPECT_EQ(field("面积"), "137.44");
    EXPECT_EQ(text(key(0), "钢丝数目"), "7");
    EXPECT_EQ(text(key(0), "面积"), "137.44");
    EXPECT_TRUE(edit(9)->isVisibleTo(steel.get()));
    auto now = stored("saved");
    for (const auto &[column, bytes] : saved) {
        if (column == "Num")
            continue;
        EXPECT_EQ(now[column], bytes) << column.toStdString();
    }
    // Paging and open only lay out: a row with a mismatching area keeps it.
    insertRow(
        table(),
        {{"Num", "x"}, {"试验状态", "未完成"}, {"钢丝数目", "3"}, {"钢丝直径", "5.0"}, {"面积", "50.00"}});
    openRows({"saved", "x"});
    steel->FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(strand().DBComboBox1_8->currentText(), "3");
    EXPECT_EQ(field("面积"), "50.00");
    steel->SaveToolButtonClick();
    EXPECT_EQ(text("x", "面积"), "50.00");
}

// The "..." button opens the after-fracture dialog only with an open set.
TEST_F(SteelInputs, AfterFractureButtonNeedsAnOpenSet)
{
    auto &b = static_cast<TSteelWireStrandTestData &>(board(8));
    TCalculateSu su;
    int opened = 0;
    const ScopedValue savedModal(TDataBoardFrame::RunModal);
    TDataBoardFrame::RunModal = [&](QDialog &d) {
        opened += &d == &su;
        return int(QDialog::Rejected);
    };
    messages.shown.clear();
    b.CalculateSuSpeedBtn->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(messages.shown.empty());
    query().Close();
    b.CalculateSuSpeedBtn->click();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "请先打开试样数据集!");
    EXPECT_EQ(messages.shown[0].caption, "提示");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
}

// Pictures for a person to look at (KOVRA_SCREENSHOT_DIR, Xvfb with xcb):
// the strand with "其他" and the wire board after a diameter entered.
TEST_F(SteelInputs, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    board(7);
    pickWireCount(3);
    type(10, "98.7");
    steel->FormActivate();
    settle();
    steel->grab().save(out + QStringLiteral("/strand-other.png"));
    board(8);
    type(8, "5.0");
    enter(8);
    type(16, "30");
    steel->FormActivate();
    settle();
    steel->grab().save(out + QStringLiteral("/wire.png"));
}

// Each steel board's area, lengths and length after fracture from the row on
// each way to it.
TEST_F(SteelInputs, EachWayToARowTakesItsInputs)
{
    using R = ANALYSISRESULT;
    for (const int32_t code : {7, 8, 14}) {
        SCOPED_TRACE(code);
        TPrestressingSteelBoard &b = board(code);
        expectInputsOfEachRow(b, table(),
                              {{"面积", slotOf(&R::fSo)},
                               {"原始标距", slotOf(&R::fLo)},
                               {"引伸计标距", slotOf(&R::fLe), 50},
                               {"断后标距", slotOf(&R::fLu)}});
    }
}

} // namespace
