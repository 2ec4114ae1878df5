// The specimen inputs of the compression, bend, shear and wheel-compression
// boards: areas, wheel loads and the results their Enter recomputes.
#include "CompressionFamilyFixture.h"
#include "kovratest/analysisboard/UpDownControl.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace {

class FamilyInputs : public CompressionFamilyFixture
{
protected:
    // The blink phases are stepped by hand: the board's own timer must not
    // step them as well when a slow run lets it fire.
    TSpecimenInputsBoard &shown()
    {
        CompressionFamilyFixture::shown();
        made->TipTimer->stop();
        return *made;
    }
    // The bend board on an untested round bar of 10 mm over a span of 100 mm, b1.
    void showUntestedRoundBend()
    {
        insertRow(table, {{"Num", "b1"},
                          {"批号", "B1"},
                          {"试验状态", "未完成"},
                          {"形状", "圆材"},
                          {"尺寸1", "10"},
                          {"跨距", "100"}});
        shown();
        openRows({"b1"});
        ASSERT_EQ(field("Num"), "b1");
    }
    bool red(QWidget *w) { return w->palette().color(QPalette::Base) == QColor(Qt::red); }
    static QColor textColour(QWidget *w) { return w->palette().color(QPalette::Text); }
};

// Tube 20 x 2 is about 113.1 mm^2; t = D gives 0 and the area blinks; with
// "其他" typing into the area edit puts back the area held.
TEST_F(FamilyInputs, CompressionAreaByShapeAndTheAreaEdit)
{
    TCompressionTestData &b = make<TCompressionTestData>(2);
    shown();
    b.DBComboBox1_6->setCurrentIndex(2);
    type(b.Edit(7), "20", false);
    EXPECT_EQ(textColour(b.Edit(7)), QColor(Qt::red));
    type(b.Edit(8), "2");
    // The area as the row holds it: the strengths and curve of a tested row take it so.
    EXPECT_EQ(result.fSo, 113.1f);
    EXPECT_EQ(field("面积"), "113.1");
    EXPECT_EQ(b.Edit(10)->text(), "113.1");
    EXPECT_EQ(status[1], "试样面积:113.1mm^2");
    EXPECT_EQ(textColour(b.Edit(8)), QColor(Qt::black));
    EXPECT_EQ(field("尺寸2"), "2");
    b.TipTimerTimer();
    EXPECT_FALSE(red(b.Edit(10)));

    type(b.Edit(8), "20");
    EXPECT_EQ(result.fSo, 0.0f);
    b.TipTimerTimer();
    EXPECT_TRUE(red(b.Edit(10)));
    b.TipTimerTimer();
    EXPECT_FALSE(red(b.Edit(10)));

    // "其他": no dimension shows, and the area edit cannot be typed over.
    b.DBComboBox1_6->setCurrentIndex(3);
    EXPECT_TRUE(b.Edit(7)->isHidden());
    EXPECT_TRUE(b.Edit(8)->isHidden());
    EXPECT_EQ(b.SampleLWLabel->text(), "试样尺寸:");
    result.fSo = 12.5f;
    type(b.Edit(10), "9", false);
    EXPECT_EQ(b.Edit(10)->text(), "12.50");
    EXPECT_EQ(field("面积"), "12.50");
    EXPECT_EQ(result.fSo, 12.5f);

    // The shape layout lines the dimensions up under the area edit.
    b.DBComboBox1_6->setCurrentIndex(1);
    EXPECT_EQ(b.SampleLWLabel->text(), "试样尺寸[宽度(mm)*厚度(mm)]:");
    EXPECT_EQ(b.Edit(7)->x(), b.Edit(10)->x());
    EXPECT_EQ(b.SampleLWLabel1->x(), b.Edit(7)->x() + b.Edit(7)->width() + 4);
    EXPECT_EQ(b.Edit(8)->x(), b.SampleLWLabel1->x() + b.SampleLWLabel1->width() + 2);
    EXPECT_TRUE(b.Edit(9)->isHidden());
}

// Enter in a force edit recomputes and stores its own pair only; Enter in the
// gauge length changes no result; the picked shape is remembered for the
// new-specimen dialog, not forced on a quick-new row.
TEST_F(FamilyInputs, CompressionForceEntersAndTheRememberedShape)
{
    TCompressionTestData &b = make<TCompressionTestData>(2);
    shown();
    b.DBComboBox1_6->setCurrentIndex(0);
    type(b.Edit(7), "10");
    EXPECT_EQ(field("面积"), "78.54");
    type(b.Edit(14), "10");
    EXPECT_EQ(result.fFeL, 10.0f);
    EXPECT_FALSE(field("压缩屈服强度").isEmpty());
    EXPECT_NEAR(result.fReL, 10 * 1000 / 78.539816, 0.1);
    EXPECT_EQ(field("最大压缩力"), "");
    EXPECT_EQ(field("抗压强度"), "");
    type(b.Edit(11), "30");
    EXPECT_EQ(result.fLo, 30.0f);
    EXPECT_EQ(field("规定总压缩应力"), "");

    // A lone sign is a number being typed: no box at the key; Enter cannot
    // read it and reports it once.
    const size_t before = messages.shown.size();
    type(b.Edit(12), "-", false);
    EXPECT_EQ(messages.shown.size(), before);
    QTest::keyClick(b.Edit(12), Qt::Key_Return);
    ASSERT_EQ(messages.shown.size(), before + 1);
    EXPECT_EQ(messages.shown.back().icon, MsgIcon::Error);

    b.DBComboBox1_6->setCurrentIndex(2);
    emit b.DBComboBox1_6->activated(2);
    EXPECT_EQ(sys.nCompressionSampleFormTypeIndex, 2);
    // The quick-new row shows the shape it holds; the remembered one only
    // preselects the new-specimen dialog.
    b.QuickNewToolButtonClick();
    settle();
    EXPECT_EQ(field("形状"), "圆材");
    EXPECT_EQ(b.DBComboBox1_6->currentText(), "圆材");
    EXPECT_EQ(b.SampleLWLabel->text(), "试样尺寸[直径(mm)]:");
    EXPECT_EQ(sys.nCompressionSampleFormTypeIndex, 2);

    sys.AllowModifyData = false;
    b.FormActivate();
    for (int number : {12, 14, 16, 18})
        EXPECT_FALSE(b.Edit(number)->isEnabled()) << number;
    EXPECT_TRUE(b.Edit(13)->isEnabled());
}

// The span always blinks below 0.1; d for a round bar, b and h for a plate.
TEST_F(FamilyInputs, BendBlinkBySpanAndShape)
{
    TBendTestData &b = make<TBendTestData>(3);
    shown();
    EXPECT_EQ(result.fSpan, 0.0f);
    b.DBComboBox1_6->setCurrentIndex(0);
    b.TipTimerTimer();
    EXPECT_TRUE(red(b.Edit(10)));
    EXPECT_TRUE(red(b.Edit(7)));
    EXPECT_FALSE(red(b.Edit(8)));
    type(b.Edit(10), "0.1", false);
    EXPECT_FLOAT_EQ(result.fSpan, 0.1f);
    type(b.Edit(7), "12");
    EXPECT_EQ(result.fDim1, 12.0f);
    b.TipTimerTimer();
    EXPECT_FALSE(red(b.Edit(10)));
    EXPECT_FALSE(red(b.Edit(7)));
    // 0.09 blinks again, the phase going on where it stopped.
    type(b.Edit(10), "0.09", false);
    b.TipTimerTimer();
    EXPECT_FALSE(red(b.Edit(10)));
    b.TipTimerTimer();
    EXPECT_TRUE(red(b.Edit(10)));

    // A plate watches b on the first edit and h on the second.
    b.DBComboBox1_6->setCurrentIndex(1);
    result.fWidth = 5;
    result.fDim2 = 0;
    b.TipTimerTimer();
    EXPECT_FALSE(red(b.Edit(7)));
    EXPECT_TRUE(red(b.Edit(8)));
    // A tube has no bend formula: Enter reads no dimension.
    b.DBComboBox1_6->setCurrentIndex(2);
    type(b.Edit(7), "30");
    EXPECT_EQ(result.fDim1, 12.0f);
    EXPECT_EQ(result.fWidth, 5.0f);
}

// Every load takes the row's own dimensions by its shape; the force typed
// into 最大力 is the force the strength is computed from.
TEST_F(FamilyInputs, BendDimensionsOfEachLoadAndTheTypedForce)
{
    TBendTestData &b = make<TBendTestData>(3);
    insertTested("b1", 20, 1, {{"形状", "圆材"}, {"尺寸1", "12"}, {"跨距", "80"}});
    insertTested("b2", 20, 1, {{"形状", "板材"}, {"尺寸1", "10"}, {"尺寸2", "4"}, {"跨距", "60"}});
    shown();
    openRows({"b1", "b2"});
    EXPECT_EQ(result.fDim1, 12.0f);
    EXPECT_EQ(result.fSpan, 80.0f);
    b.FindNextSpeedBtnClick();
    settle();
    EXPECT_EQ(result.fWidth, 10.0f);
    EXPECT_EQ(result.fDim2, 4.0f);
    EXPECT_EQ(result.fLo, 60.0f);
    EXPECT_EQ(b.DBComboBox1_6->currentIndex(), 1);

    // Quick new: the carried round bar without a diameter, not the 12 shown before.
    b.FindFirstSpeedBtnClick();
    settle();
    b.QuickNewToolButtonClick();
    settle();
    EXPECT_EQ(result.fDim1, 0.0f);
    EXPECT_EQ(b.DBComboBox1_6->currentIndex(), 0);

    // No curve: the typed force stays and gives 8 F L / (π d³).
    nCurveCount = 0;
    type(b.Edit(10), "100");
    type(b.Edit(7), "10");
    type(b.Edit(11), "5");
    EXPECT_EQ(result.fFm, 5.0f);
    EXPECT_EQ(field("最大力"), "5.00");
    EXPECT_NEAR(result.fRm, 8 * 5000 * 100 / (3.1415926 * 1000), 0.5);
    EXPECT_FALSE(field("抗弯强度").isEmpty());
    sys.AllowModifyData = false;
    b.FormActivate();
    EXPECT_FALSE(b.Edit(11)->isEnabled());
}

// The span is the gauge length of the bend curve's strain: corrected on a
// tested row (100 to 80 mm) it derives the strain again, which waits and is
// stored with fLo 80; typed on an untested row it is the length a test
// started then records over; a running test keeps the length it started on.
TEST_F(FamilyInputs, BendSpanIsTheLengthOfTheStrain)
{
    TBendTestData &b = make<TBendTestData>(3);
    insertTested("b1", 60, 1, {{"形状", "圆材"}, {"尺寸1", "10"}, {"跨距", "100"}});
    insertRow(table,
              {{"Num", "b2"}, {"批号", "B1"}, {"试验状态", "未完成"}, {"形状", "圆材"}, {"跨距", "100"}});
    shown();
    openRows({"b1", "b2"});
    ASSERT_EQ(field("Num"), "b1");
    ASSERT_EQ(result.fLo, 100.0f);
    ASSERT_EQ(nCurveCount.load(), 60);

    type(b.Edit(10), "80");
    settle();
    EXPECT_EQ(result.fSpan, 80.0f);
    EXPECT_EQ(result.fLo, 80.0f);
    EXPECT_TRUE(bDataUnsaved);
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    ANALYSISRESULT stored{};
    ASSERT_TRUE(LoadResultsFromRecord(stored, blob("b1", "analysis", table)));
    EXPECT_EQ(stored.fSpan, 80.0f);
    EXPECT_EQ(stored.fLo, 80.0f);
    // recordCurve's deformation is 0.01 mm a point: 0.5 mm is 0.625 % of 80 mm.
    EXPECT_FLOAT_EQ(StrainCurve[50], 0.625f);
    EXPECT_EQ(blob("b1", "curve", table), curveBytes(60));

    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "b2");
    ASSERT_EQ(result.fLo, 100.0f);
    type(b.Edit(10), "60", false);
    EXPECT_EQ(result.fLo, 60.0f);
    EXPECT_FALSE(bDataUnsaved);
    bTestRunning = true;
    const auto ended = qScopeGuard([] { bTestRunning = false; });
    type(b.Edit(10), "70", false);
    EXPECT_EQ(result.fSpan, 70.0f);
    EXPECT_EQ(result.fLo, 60.0f);
}

// A size corrected on a tested and saved bend row (round bar of 10 mm, span
// 100 mm; the curve's maximum 39 kN) keeps the force the record holds, typed
// or moved with Pm: the force, Pm's index and mark stay, and the strength is
// 8 F L / (π d³) of that force over the new span or diameter.
struct BendSizeAfterForce
{
    const char *name;
    bool typedForce; // 最大力 7 typed; else Pm moved to sample 40 (10 kN)
    int size;        // DBEdit1_<size>
    const char *sizeText;
    float span, diameter;
};
const BendSizeAfterForce BendSizesAfterForce[] = {
    {"TypedForceThroughTheSpan", true, 10, "80", 80, 10},
    {"TypedForceThroughTheDiameter", true, 7, "12", 100, 12},
    {"MovedPmThroughTheSpan", false, 10, "80", 80, 10},
    {"MovedPmThroughTheDiameter", false, 7, "12", 100, 12},
};

class BendSizeCorrected : public FamilyInputs, public ::testing::WithParamInterface<BendSizeAfterForce>
{
};

TEST_P(BendSizeCorrected, KeepsTheForceTheRecordHolds)
{
    const BendSizeAfterForce &c = GetParam();
    sys.AllowModifyData = true;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TBendTestData &b = make<TBendTestData>(3);
    showUntestedRoundBend();
    testOnShownRow(b);
    ASSERT_EQ(result.fFm, 39.0f);
    ASSERT_EQ(result.nPm, 300);
    if (c.typedForce) {
        type(b.Edit(11), "7");
    } else {
        TAnalyzeData::PointRow &pm = analysis->Row(BoardPoint::Pm);
        pm.UpDown->SetPosition(41);
        pm.UpDown->DownButton->click();
        ASSERT_EQ(result.nPm, 40);
    }
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const float force = c.typedForce ? 7.0f : 10.0f;
    const int32_t pm = result.nPm;
    ASSERT_EQ(result.fFm, force);

    type(b.Edit(c.size), QString::fromUtf8(c.sizeText));
    settle();
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const double strength = 8 * double(force) * 1000 * c.span / (3.14159265 * std::pow(c.diameter, 3));
    ANALYSISRESULT stored{};
    ASSERT_TRUE(LoadResultsFromRecord(stored, blob("b1", "analysis", table)));
    for (const ANALYSISRESULT *r : {&result, &stored}) {
        EXPECT_EQ(r->fFm, force);
        EXPECT_EQ(r->nPm, pm);
        EXPECT_TRUE(MarkShown(r->bPmShown));
        EXPECT_EQ(r->fSpan, c.span);
        EXPECT_NEAR(r->fRm, strength, 0.05);
    }
    EXPECT_EQ(text("b1", "最大力"), c.typedForce ? "7.00" : "10.00");
    EXPECT_NEAR(text("b1", "抗弯强度").toDouble(), strength, 0.006);
}

INSTANTIATE_TEST_SUITE_P(FamilyInputs, BendSizeCorrected, ::testing::ValuesIn(BendSizesAfterForce),
                         [](const ::testing::TestParamInfo<BendSizeAfterForce> &info) {
                             return info.param.name;
                         });

// With the stress-strain chart chosen, a bend row (round bar 10 mm, span
// 100 mm) has a gauge length but no area: through the test's end, the show
// and 自动分析 its curve board draws force over deformation, Pbb's mark at
// its deformation and force inside the window, and it stores the curve and
// the results it stores with the chart not chosen.
TEST_F(FamilyInputs, BendRowWithoutAreaIsDrawnAsForceOverDeformation)
{
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    QByteArray curves[2], records[2];
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "not chosen");
        sys.StressStrainCurve = chosen;
        TBendTestData &b = make<TBendTestData>(3);
        curve->show();
        showUntestedRoundBend();
        ASSERT_EQ(result.fLo, 100.0f);
        const auto expectForceOverDeformation = [&](const char *way, int32_t drawn) {
            SCOPED_TRACE(way);
            EXPECT_EQ(curve->CurvePageControl->tabText(LoadDeforCurve), "力-变形");
            EXPECT_EQ(curve->LoadDeforYAxisUnitLabel->text(), "力(kN)");
            EXPECT_EQ(curve->LoadDeforXAxisUnitLabel->text(), "变形(mm)");
            ASSERT_EQ(curve->Series3->count(), drawn);
            for (int32_t k : {0, 150, drawn - 1}) {
                EXPECT_EQ(curve->Series3->xValue(k), double(DeforCurve[k]));
                EXPECT_EQ(curve->Series3->yValue(k), double(LoadCurve[k]));
            }
            ASSERT_EQ(result.fFm, 39.0f);
            bool marked = false;
            for (int k = 0; k < curve->Series6->count(); ++k)
                marked = marked || (curve->Series6->xValue(k) == double(result.fDm) &&
                                    curve->Series6->yValue(k) == double(result.fFm));
            EXPECT_TRUE(marked);
            EXPECT_EQ(curve->LoadDeforPmLabel->text(), "Pbb");
            EXPECT_LE(result.fFm, curve->fLoadDeforYMax);
            EXPECT_LE(result.fDm, curve->fLoadDeforXMax);
        };
        // The save after the test end draws the stored curve whole.
        testOnShownRow(b);
        expectForceOverDeformation("test end", 400);
        curves[chosen] = blob("b1", "curve", table);
        records[chosen] = blob("b1", "analysis", table);

        openRows({"b1"});
        expectForceOverDeformation("show", 400);
        analysis->AutoCalculateSpeedBtn->click();
        settle();
        expectForceOverDeformation("自动分析", 399);
        curve->hide();
        made.reset();
        query().Close();
        exec("delete from " + DbConnection::QuoteName(table));
    }
    EXPECT_EQ(curves[1], curves[0]);
    EXPECT_EQ(records[1], records[0]);
}

// F / (2 So), times 1000 above 5 kN of capacity; the area edit keeps the
// area of the dimensions, fSo the area as the row holds it.
TEST_F(FamilyInputs, ShearStrengthWithAndWithoutTheThousand)
{
    TShearTestData &b = make<TShearTestData>(4);
    shown();
    sys.bAreaEffective = false;
    sys.nAeraPrecision = 2;
    type(b.Edit(7), "10");
    EXPECT_EQ(result.fSo, 78.54f);
    EXPECT_EQ(b.Edit(10)->text(), "78.54");
    EXPECT_EQ(field("面积"), "78.54");
    type(b.Edit(12), "10");
    EXPECT_NEAR(result.fRm, 10 * 1000 / (2 * 78.53982), 0.01);
    EXPECT_EQ(field("剪切强度"), "63.66");

    sys.CurMaxLoad = 5;
    type(b.Edit(12), "10");
    // As shown: the row is untested, its results the operator's.
    EXPECT_EQ(field("剪切强度"), "0.06");
    EXPECT_EQ(result.fRm, 0.06f);
    // Typing into the area puts the area of the dimensions back.
    type(b.Edit(10), "1", false);
    EXPECT_EQ(b.Edit(10)->text(), "78.54");
    // A tube with a wall thinner than the area's floor: 0, and the area blinks.
    b.DBComboBox1_6->setCurrentIndex(2);
    type(b.Edit(8), "0.001");
    EXPECT_EQ(result.fSo, 0.0f);
    b.TipTimerTimer();
    EXPECT_TRUE(red(b.Edit(10)));
}

// WU = 2 W; WO = 6 W for a front wheel, 5 W for a rear one, kept without a
// wheel type; the manufacturer names the two loads.
TEST_F(FamilyInputs, WheelLoadsAndCaptions)
{
    TWheelCompressionTestData &b = make<TWheelCompressionTestData>(5);
    shown();
    EXPECT_EQ(b.DBComboBox1_7->currentIndex(), -1);
    result.fWO = 7;
    type(b.Edit(9), "10", false);
    EXPECT_EQ(result.fWU, 20.0f);
    EXPECT_EQ(result.fWO, 7.0f);
    EXPECT_EQ(field("WU"), "20");

    b.DBComboBox1_7->setCurrentIndex(0);
    emit b.DBComboBox1_7->activated(0);
    EXPECT_EQ(result.fWO, 60.0f);
    EXPECT_EQ(field("类型"), "前轮");
    EXPECT_EQ(field("WO"), "60");
    b.DBComboBox1_7->setCurrentIndex(1);
    emit b.DBComboBox1_7->activated(1);
    EXPECT_EQ(field("WO"), "50");
    EXPECT_EQ(b.Edit(9)->text(), "10");
    type(b.Edit(9), "", false);
    EXPECT_EQ(field("W"), "0");
    EXPECT_EQ(field("WU"), "0");
    EXPECT_EQ(field("WO"), "0");

    b.DBComboBox1_6->setCurrentIndex(1);
    EXPECT_EQ(b.Label1_12->text(), "Fi(kN):");
    EXPECT_EQ(b.Label1_13->text(), "Fs(kN):");
    b.DBComboBox1_6->setCurrentIndex(0);
    EXPECT_EQ(b.Label1_12->text(), "WU(kN):");
    EXPECT_EQ(b.Label1_13->text(), "WO(kN):");
    sys.CurMaxLoad = 5;
    b.FormShow();
    EXPECT_EQ(b.FbcLabel->text(), "Fbc(N):");
    EXPECT_EQ(b.Label1_9->text(), "W(kN):");
}

// Typing the maximum force writes the strength at every keystroke; with no
// area (right after quick new) the strength held is written.
TEST_F(FamilyInputs, WheelForceTypedWritesTheStrength)
{
    TWheelCompressionTestData &b = make<TWheelCompressionTestData>(5);
    shown();
    EXPECT_EQ(result.fSo, 0.0f);
    type(b.Edit(10), "5", false);
    EXPECT_EQ(field("抗压强度"), "0");
    type(b.Edit(8), "100");
    EXPECT_EQ(result.fSo, 100.0f);
    type(b.Edit(10), "50", false);
    EXPECT_EQ(result.fRm, 500.0f);
    EXPECT_EQ(field("抗压强度"), "500");
    sys.AllowModifyData = false;
    b.FormActivate();
    EXPECT_FALSE(b.Edit(10)->isEnabled());
}

// With no record set the inputs keep memory and neither fail nor append.
TEST_F(FamilyInputs, InputsWithoutARecordSetAppendNothing)
{
    TWheelCompressionTestData &w = make<TWheelCompressionTestData>(5);
    shown();
    query().Close();
    result.fW = 4;
    w.DBComboBox1_7->setCurrentIndex(0);
    emit w.DBComboBox1_7->activated(0);
    EXPECT_EQ(result.fWO, 24.0f);
    EXPECT_EQ(rowCount("WheelCompress"), 1);

    TShearTestData &s = make<TShearTestData>(4);
    shown();
    query().Close();
    s.DBComboBox1_6->setCurrentIndex(0);
    s.Edit(7)->setText("10");
    emit s.Edit(7)->returnPressed();
    EXPECT_NEAR(result.fSo, 78.54, 0.01);
    EXPECT_EQ(s.Edit(10)->text(), "78.54");
    EXPECT_EQ(status[1], "试样面积:78.54mm^2");
    EXPECT_EQ(rowCount("Shear"), 1);
    EXPECT_TRUE(messages.shown.empty());
}

// A row without an area stores no strength: the set-up's row of a fresh
// start (the start's 100 mm² until then) and a quick-new row after a tube of
// 113.1 mm²; neither record keeps an area or gauge length of another.
TEST_F(FamilyInputs, CompressionRowWithoutAreaStoresNoStrength)
{
    StoreShared(result.fSo, 100.0f);
    StoreShared(result.fLo, 50.0f);
    // Every point the analysis finds is shown and stored.
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TCompressionTestData &b = make<TCompressionTestData>(2);
    shown();
    ANALYSISRESULT tube{};
    tube.fSo = 113.1f;
    tube.fLo = 40;
    tube.bPmShown = true;
    insertTestedRow(
        table, "k1", 150, tube,
        {{"形状", "管材"}, {"尺寸1", "20"}, {"尺寸2", "2"}, {"面积", "113.1"}, {"原始标距", "40"}});
    for (const bool afterTube : {false, true}) {
        SCOPED_TRACE(afterTube ? "quick new after the tube" : "fresh start");
        if (afterTube) {
            openRows({"k1"});
            ASSERT_FLOAT_EQ(result.fSo, 113.1f);
            b.QuickNewToolButtonClick();
            settle();
        }
        ASSERT_EQ(field("面积"), "");
        EXPECT_EQ(result.fSo, 0.0f);
        EXPECT_EQ(result.fLo, 0.0f);
        // A test ends on the row: 49.67 kN at its last point.
        const QString num = field("Num");
        endAnalyseAndSave(b, 150);
        EXPECT_EQ(text(num, "试验状态"), "已完成");
        EXPECT_EQ(text(num, "最大压缩力"), "49.67");
        for (const char *column :
             {"面积", "抗压强度", "压缩屈服强度", "规定非比例压缩应力", "规定总压缩应力"})
            EXPECT_EQ(text(num, column), "") << column;
        ANALYSISRESULT stored{};
        ASSERT_TRUE(LoadResultsFromRecord(stored, blob(num, "analysis", table)));
        EXPECT_EQ(stored.fSo, 0.0f);
        EXPECT_EQ(stored.fLo, 0.0f);
        for (const float strength : {stored.fRm, stored.fReL, stored.fRp, stored.fRt})
            EXPECT_EQ(strength, 0.0f);
    }
}

// Each board's inputs feed its results record from the row shown or made,
// whatever the record held before: a show, a page, quick new and a carry.
TEST_F(FamilyInputs, EachWayToARowTakesItsInputs)
{
    using R = ANALYSISRESULT;
    const struct
    {
        int32_t code;
        std::vector<RowInputSlot> inputs;
    } boards[] = {
        {2, {{"面积", slotOf(&R::fSo)}, {"原始标距", slotOf(&R::fLo)}}},
        {3, {{"跨距", slotOf(&R::fSpan)}, {"跨距", slotOf(&R::fLo)}, givenByNoInput(&R::fSo)}},
        {4, {{"面积", slotOf(&R::fSo)}, {"原始标距", slotOf(&R::fLo)}}},
        // No wheel type: WO is the row's own, WU twice W.
        {5,
         {{"面积", slotOf(&R::fSo)},
          {"W", slotOf(&R::fW)},
          {"WO", slotOf(&R::fWO)},
          {nullptr, slotOf(&R::fWU), 0, [](const R &r) { return 2 * r.fW; }}}},
    };
    for (const auto &board : boards) {
        SCOPED_TRACE(board.code);
        if (query().Active())
            query().Close();
        TSpecimenInputsBoard &b = make(FamilyBoards()[size_t(board.code - 2)]);
        shown();
        expectInputsOfEachRow(b, table, board.inputs);
    }
}

} // namespace
