/*
 * Checks how the preset speed buttons of three rate pages are built, and how rates become text,
 * button positions and other units. BuildPresetTable picks a start in the single-precision master
 * series, takes one entry per step and puts the maximum on the last button. FollowPreset then
 * searches the resulting table for a typed rate. Several expected values hang on the small gap
 * between a float and the double of the same decimal.
 */
#include "kovratest/panel/SpeedPages.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList Shown(const PresetBuild &build)
{
    QStringList captions;
    for (int k = 0; k < build.buttonsShown; ++k)
        captions << build.captions[k];
    return captions;
}

PresetBuild Build(RatePage page, double min, int steps, double max)
{
    return BuildPresetTable(page, MakeMasterSpeedSeries(), min, steps, max, DesignPresetCaptions());
}

} // namespace

TEST(PresetTables, DefaultSettingsGiveTheKnownButtonRows)
{
    const PresetBuild stroke = Build(RatePage::Stroke, 0.0005, 16, 500);
    // Fifteen entries run on from the start and the sixteenth is replaced by the maximum: 500
    // stands where the series has 50.
    EXPECT_EQ(Shown(stroke).join(' '), "0.0005 0.001 0.002 0.005 0.01 0.02 0.05 0.1 0.2 0.5 1 2 5 10 20 500");
    const PresetBuild load = Build(RatePage::Load, 0.005, 16, 500);
    // Load starts above its minimum, so the fifteenth entry is already 500 and the maximum, put in
    // place of 1000, repeats it.
    EXPECT_EQ(Shown(load).join(' '), "0.01 0.02 0.05 0.1 0.2 0.5 1 2 5 10 20 50 100 200 500 500");
    const PresetBuild defor = Build(RatePage::Defor, 0.005, 16, 500);
    EXPECT_EQ(Shown(defor).join(' '), "0.005 0.01 0.02 0.05 0.1 0.2 0.5 1 2 5 10 20 50 100 200 500");

    for (const PresetBuild *b : {&stroke, &load, &defor}) {
        EXPECT_TRUE(b->ok);
        EXPECT_EQ(b->buttonsShown, 16);
        EXPECT_EQ(b->panelHeight, 92);
        EXPECT_EQ(b->table[15], 500.0f);
        EXPECT_EQ(b->table[16], 0.0f);
        EXPECT_EQ(b->maxSpeed, 500.0);
    }
    EXPECT_EQ(stroke.minSpeed, 0.0005);
    // The limit stays the configured double even where the first button is higher: 0.005 here,
    // with 0.01 as Load's lowest button.
    EXPECT_EQ(load.minSpeed, 0.005);
    EXPECT_EQ(stroke.table[0], 0.0005f);
    EXPECT_EQ(load.table[0], 0.01f);
    EXPECT_EQ(defor.table[0], 0.005f);
}

TEST(PresetTables, StartIndexFollowsTheSinglePrecisionSeries)
{
    // The start comes from the pair of neighbouring entries around the minimum: Stroke and Load
    // take the upper one, Defor the lower. 0.005 falls between entries 4 and 5 (0.005f and 0.01f),
    // giving 5, 5 and 4; 0.0005 falls between entries 0 and 1, giving 1, 1 and 0.
    const MasterSeries m = MakeMasterSpeedSeries();
    struct Case
    {
        RatePage page;
        double min;
        int start;
    } cases[] = {
        // 0.0005 lies below the float 0.0005, 0.005 above the float 0.005.
        {RatePage::Stroke, 0.0005, 1},
        {RatePage::Load, 0.0005, 1},
        {RatePage::Defor, 0.0005, 0},
        {RatePage::Stroke, 0.005, 5},
        {RatePage::Load, 0.005, 5},
        {RatePage::Defor, 0.005, 4},
        // No bracket: below the series, or past the last bracket searched.
        {RatePage::Stroke, 0.0001, 0},
        {RatePage::Stroke, 1000, 0},
        {RatePage::Stroke, 999, 20},
        {RatePage::Load, 100, 0},
        {RatePage::Defor, 100, 0},
        {RatePage::Load, 99, 17},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PresetStartIndex(c.page, m, c.min), c.start) << "page " << int(c.page) << " min " << c.min;
}

TEST(PresetTables, StepCountSetsButtonsAndPanelHeight)
{
    // Buttons stand six to a row, with 30 of height per row plus 2: 13 steps need three rows, 3 x
    // 30 + 2 = 92, while 12 fill two, 62.
    struct Case
    {
        int steps;
        int height;
    } cases[] = {{17, 92}, {13, 92}, {12, 62}, {7, 62}, {6, 32}, {1, 32}};
    for (const Case &c : cases) {
        const PresetBuild b = Build(RatePage::Defor, 0.005, c.steps, 300);
        EXPECT_EQ(b.buttonsShown, c.steps);
        EXPECT_EQ(b.panelHeight, c.height) << c.steps;
        EXPECT_EQ(b.captions[c.steps - 1], "300");
        EXPECT_EQ(b.maxSpeed, 300.0);
    }
}

TEST(PresetTables, EntriesPastTheSeriesAreZeroButTheLastIsTheMaximum)
{
    // Stroke starts at 200, the upper neighbour of 100. After 1000 the series has nothing left, so
    // entries 3 to 6 are 0, yet entry 7 is still set from the maximum.
    const PresetBuild b = Build(RatePage::Stroke, 100, 8, 800);
    EXPECT_EQ(Shown(b).join(' '), "200 500 1000 0 0 0 0 800");
    EXPECT_EQ(b.table[3], 0.0f);
    EXPECT_EQ(b.table[7], 800.0f);
}

TEST(PresetTables, MaximumCaptionsKeepTheirOwnDecimals)
{
    EXPECT_EQ(Build(RatePage::Stroke, 0.0005, 3, 0.00012347).captions[2], "0.0001235");
    EXPECT_EQ(Build(RatePage::Load, 0.0005, 3, 0.12346).captions[2], "0.1235");
    EXPECT_EQ(Build(RatePage::Load, 0.0005, 3, 0.12345).captions[1], "0.001");
}

TEST(PresetTables, AStepCountTheButtonsCannotHoldFallsBackToTheCaptions)
{
    // With no steps there is no last button to carry the maximum. The table then follows the
    // captions, 0.005 to 1000, with entry 17 at twice the last button.
    const PresetBuild none = Build(RatePage::Load, 0.005, 0, 500);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.failMessage, "加载力速度控制参数失败!");
    EXPECT_EQ(none.captions, DesignPresetCaptions());
    EXPECT_EQ(none.table[0], 0.005f);
    EXPECT_EQ(none.table[16], 1000.0f);
    EXPECT_EQ(none.table[17], 2000.0f);
    EXPECT_EQ(none.buttonsShown, 17);

    // Eighteen steps: the buttons took the series before the build ran out of them.
    const PresetBuild many = Build(RatePage::Stroke, 0.0005, 18, 500);
    EXPECT_FALSE(many.ok);
    EXPECT_EQ(many.failMessage, "加载位移速度控制参数失败!");
    EXPECT_EQ(many.captions[0], "0.0005");
    EXPECT_EQ(many.captions[16], "100");
    EXPECT_EQ(many.table[16], 100.0f);
    EXPECT_EQ(many.table[17], 200.0f);
    // After the fallback the limits come from the float table, not from the arguments: the maximum
    // is the last button's 100, not the 500 asked for.
    EXPECT_EQ(many.minSpeed, double(0.0005f));
    EXPECT_EQ(many.maxSpeed, 100.0);

    EXPECT_EQ(Build(RatePage::Defor, 0.005, -1, 500).failMessage, "加载变形速度控制参数失败!");
}

TEST(RateTexts, PresetAndScrollBar)
{
    EXPECT_EQ(PresetRateText(0.0005f), "0.0005");
    EXPECT_EQ(PresetRateText(0.01f), "0.01");
    EXPECT_EQ(PresetRateText(500.0f), "500");
    // The position counts hundredths of the way between two presets: 10 + (20 - 10) x 35 / 100 =
    // 13.5.
    EXPECT_EQ(ScrollRateText(RatePage::Stroke, 10.0f, 20.0f, 35), "13.5");
    EXPECT_EQ(ScrollRateText(RatePage::Stroke, 0.001f, 0.002f, 33), "0.00133");
    EXPECT_EQ(ScrollRateText(RatePage::Load, 0.001f, 0.002f, 33), "0.00133");
    EXPECT_EQ(ScrollRateText(RatePage::Load, 0.0005f, 0.001f, 1), "0.000505");
    // The value is 0.000505 as for Load above, but Defor rounds it to five decimals.
    EXPECT_EQ(ScrollRateText(RatePage::Defor, 0.0005f, 0.001f, 1), "0.00051");
}

TEST(RateTexts, TypedRateFollowsThePresets)
{
    const PresetBuild b = Build(RatePage::Stroke, 0.0005, 16, 500);
    auto inside = FollowPreset(b.table, 100.0f);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->index, 14); // the "20" button
    // (100 - 20) x 100 / (500 - 20) = 16.67, cut to 16 and not rounded up.
    EXPECT_EQ(inside->scrollPosition, 16);
    auto lower = FollowPreset(b.table, 5.0f);
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->index, 12);
    EXPECT_EQ(lower->scrollPosition, 0);
    // The maximum presses nothing.
    EXPECT_FALSE(FollowPreset(b.table, 500.0f));
}

TEST(RateTexts, RangeCheckInTheRatesPrecision)
{
    // The float 0.005 is slightly below the double, so a comparison in double would refuse the
    // minimum itself.
    EXPECT_TRUE(RateInRange(0.005f, 0.005, 500));
    EXPECT_TRUE(RateInRange(500.0f, 0.005, 500));
    EXPECT_FALSE(RateInRange(500.5f, 0.005, 500));
    EXPECT_FALSE(RateInRange(0.004f, 0.005, 500));
}

TEST(RateConversions, ForceAndStress)
{
    // The flag marks a force in kN, which is turned into N first: 1 x 1000 / 50 = 20.
    EXPECT_EQ(StressRateText(1, true, 50), "20");      // 1 kN/s over 50 mm²
    EXPECT_EQ(StressRateText(1, false, 50), "0.02");   // 1 N/s
    EXPECT_EQ(StressRateText(1, true, 0.05f), "10");   // no area: 100 mm²
    EXPECT_EQ(StressRateText(1, true, 0.1f), "10000"); // the float 0.1 is above 0.1
    EXPECT_EQ(StressRateText(1, false, 0.05f), "0.01");
    EXPECT_DOUBLE_EQ(ForceRateFromStress(20, true, 50), 1);
    EXPECT_DOUBLE_EQ(ForceRateFromStress(20, false, 50), 1000);
    EXPECT_DOUBLE_EQ(ForceRateFromStress(10, true, 0), 1);
    EXPECT_DOUBLE_EQ(ForceRateFromStress(10, false, 0), 1000);
}

// The strain edit is in %/s over the gauge length where the live strain has
// one (1 < Lo < 100000), otherwise over 50 mm: both ways, whichever way the
// deformation rate came (typed, preset or scroll bar).
TEST(RateConversions, DeformationAndStrain)
{
    struct Case
    {
        float lo;
        double deforRate;
        const char *strainText; // the deformation rate shown as a strain rate
        double strainRate;
        double fromStrain; // the strain rate typed, as a deformation rate
    };
    const Case cases[] = {
        {50, 0.5, "1", 0.02, 0.01},
        {200, 0.5, "0.25", 0.02, 0.04},
        {1.5f, 0.03, "2", 2, 0.03},
        {80000, 400, "0.5", 1, 800},
        // No usable gauge length: over 50 mm (D x 2, E x 0.5).
        {0, 0.5, "1", 0.02, 0.01},
        {1, 0.5, "1", 0.02, 0.01},
        {0.5f, 0.035, "0.07", 0.02, 0.01},
        {100000, 0.5, "1", 0.02, 0.01},
    };
    // Strain is rate / Lo x 100, and back it is rate x Lo / 100: for 200, 0.5 gives 0.25 and 0.02
    // gives 0.04. Both limits of Lo are exclusive: at 1, dividing by Lo itself would show 50, not
    // 1.
    for (const Case &c : cases) {
        EXPECT_EQ(StrainRateText(c.deforRate, c.lo), c.strainText) << c.lo;
        EXPECT_DOUBLE_EQ(DeforRateFromStrain(c.strainRate, c.lo), c.fromStrain) << c.lo;
    }
}
