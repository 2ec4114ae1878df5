/*
 * Checks the rules that turn readings and settings into the texts, captions and button rows of the
 * boards, and the keys into actions. The functions take their input as arguments, mostly a SYSPARA
 * with a few fields set, so no window is needed. Most tests walk a table whose entries sit on or
 * just beside a limit. Several reuse one SYSPARA from step to step, so a field set earlier still
 * counts further down, and the order of the steps matters.
 */
#include "kovratest/boards/ValueTexts.h"
#include "kovratest/boards/BoardKeys.h"

#include "common/SysPara.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Converting to std::string lets the results be compared with plain literals and printed readably
// on failure.
std::string str(const QString &s)
{
    return s.toStdString();
}

} // namespace

TEST(LedTexts, SignCellShowsMinusOnlyForNegativeValues)
{
    EXPECT_EQ(SplitSign(0.0f).sign, QLatin1Char(' '));
    // Negative zero has its sign bit set but is not less than 0, so a test of the sign bit would
    // wrongly show a minus.
    EXPECT_EQ(SplitSign(-0.0f).sign, QLatin1Char(' '));
    const SignedReading negative = SplitSign(-3.5f);
    EXPECT_EQ(negative.sign, QLatin1Char('-'));
    EXPECT_EQ(negative.magnitude, 3.5f);
}

TEST(LedTexts, AutomaticForceAndPeakPicturesByCurrentFullScale)
{
    struct Case
    {
        double fullScale;
        double force;
        double peak;
        const char *load;
        const char *peakText;
    };
    // A limit belongs to the coarser format: 12.6 is "0013  " at full scale 2000 but "0012.6" at
    // 1999.9. Blanks fill the shorter texts up to six characters, which keeps the digits in their
    // cells.
    const Case cases[] = {
        {2000, 12.6, 12.6, "0013  ", "0013  "},
        {1999.9, 12.6, 12.6, "0012.6", "0012.6"},
        {1000, 5, 5, "0005.0", "0005.0"},
        {999, 12.34, 12.34, "012.3 ", "012.3 "},
        {200, 12.34, 12.34, "012.3 ", "012.3 "},
        {199, 1.234, 1.234, "001.23", "001.23"},
        {100, 1.234, 1.234, "001.23", "001.23"},
        {20, 1.234, 1.234, "01.23 ", "01.23 "},
        {10, 1.2346, 1.2346, "01.235", "01.235"},
        {2, 1.2346, 1.2346, "1.235 ", "1.235 "},
        {0.2, 0.12346, 0.12346, "0.1235", "0.1235"},
        {0.1, 0.012346, 0.012346, "0.01235", "0.01235"},
        // From 0.05 to 0.1 the force keeps five decimals (four drawn, cut), the peak rounds to four.
        {0.05, 0.012346, 0.012346, "0.01235", "0.0123"},
    };
    SYSPARA sp{};
    sp.LoadDecimalsAuto = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fullScale);
        sp.LoadRangeFullScale = c.fullScale;
        const auto texts = FormatLoadTexts(sp, c.force, c.peak);
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(str(texts->load), c.load);
        EXPECT_EQ(str(texts->peak), c.peakText);
    }
    sp.LoadRangeFullScale = 0.03;
    EXPECT_FALSE(FormatLoadTexts(sp, 0.01, 0.01).has_value()) << "below 0.05 nothing is drawn";
    // The limit itself, 0.05, still gives texts in the table above; a value just below it gives
    // none.
    sp.LoadRangeFullScale = 0.0499;
    EXPECT_FALSE(FormatLoadTexts(sp, 0.01, 0.01).has_value());
}

TEST(LedTexts, PeakKeepsItsOwnSign)
{
    SYSPARA sp{};
    sp.LoadDecimalsAuto = true;
    sp.LoadRangeFullScale = 100;
    // The minus is part of the peak text and comes on top of the six characters, so this text has
    // seven.
    EXPECT_EQ(str(FormatLoadTexts(sp, 1, -2.5)->peak), "-002.50");
}

TEST(LedTexts, FixedDecimalsAreZeroPaddedToSix)
{
    struct Case
    {
        double value;
        int decimals;
        const char *text;
    };
    // Six is a minimum width that includes the decimal point: "5.50" gets two zeros in front,
    // while "100.0000" with its eight characters is not cut.
    const Case cases[] = {{5.5, 2, "005.50"},
                          {12, 0, "000012"},
                          {2345.678, 2, "2345.68"},
                          {0.5, 3, "00.500"},
                          {100.0, 4, "100.0000"}};
    for (const Case &c : cases)
        EXPECT_EQ(str(FixedDecimalsText(c.value, c.decimals)), c.text) << c.value;

    SYSPARA sp{};
    sp.LoadDecimals = 2;
    // The range full scale is still 0 here, so the lower limit of the automatic format does not
    // apply to fixed decimals.
    const auto texts = FormatLoadTexts(sp, 5.5, 7.25);
    EXPECT_EQ(str(texts->load), "005.50");
    EXPECT_EQ(str(texts->peak), "007.25");
}

TEST(LedTexts, DeformationTextByFirstRuleThatApplies)
{
    SYSPARA sp{};
    sp.DeforDecimalsAuto = true;
    struct Case
    {
        double fullScale;
        double value;
        const char *text;
    };
    // Unlike force, deformation has no lower limit: a full scale of 0.01 still gives a text. The
    // formats for 5 and 2 also carry no trailing blank.
    const Case cases[] = {
        {2000, 12.6, "0013  "},    {1000, 12.6, "0012.6"},  {200, 12.34, "012.3 "}, {100, 1.234, "001.23"},
        {20, 1.234, "01.23 "},     {10, 1.2346, "01.235"},  {5, 1.23456, "1.235"},  {2, 1.23456, "1.235"},
        {1.99, 1.23456, "1.2346"}, {0.01, 0.001, "0.0010"},
    };
    for (const Case &c : cases) {
        sp.DeforRangeFullScale = c.fullScale;
        EXPECT_EQ(str(FormatDeforText(sp, c.value)), c.text) << c.fullScale;
    }
    sp.DeforDecimalsAuto = false;
    sp.DeforDecimals = 3;
    EXPECT_EQ(str(FormatDeforText(sp, 1.5)), "01.500");
    sp.UseLargeDefor = true; // before the automatic format
    sp.DeforDecimalsAuto = true;
    sp.LargeDeforPrecision = 1;
    // Automatic decimals are on and the full scale is still 0.01, which would give four decimals.
    // The single decimal shows that the large deformation is decided first.
    EXPECT_EQ(str(FormatDeforText(sp, 12.34)), "0012.3");
}

TEST(LedTexts, DisplacementAutomaticAndFixedFormats)
{
    SYSPARA sp{};
    sp.StrokeDecimalsAuto = true;
    struct Case
    {
        double value;
        const char *text;
    };
    // The number of decimals is chosen before rounding: 999.996 is below 1000, keeps two decimals
    // and becomes "1000.00 ", while 1000.0 gets one. These texts end in a blank and have no
    // leading zeros.
    const Case automatic[] = {{5.5, "5.50 "},      {2345.6, "2345.6 "},   {999.99, "999.99 "},
                              {1000.0, "1000.0 "}, {999.996, "1000.00 "}, {0, "0.00 "}};
    for (const Case &c : automatic)
        EXPECT_EQ(str(FormatStrokeText(sp, c.value)), c.text) << c.value;
    sp.StrokeDecimalsAuto = false;
    sp.StrokeDecimals = 2;
    EXPECT_EQ(str(FormatStrokeText(sp, 5.5)), "005.50");
    EXPECT_EQ(str(FormatStrokeText(sp, 2345.678)), "2345.68");
    sp.StrokeDecimals = 0;
    EXPECT_EQ(str(FormatStrokeText(sp, 12)), "000012");
}

TEST(RangeCaptions, ForceUnitsAndFactorsByMachineType)
{
    SYSPARA sp{};
    sp.LoadFullScale = 600;
    sp.CurMaxLoad = 600;
    sp.MachineType = 0;
    auto labels = LoadRangeLabelsFor(sp);
    ASSERT_TRUE(labels);
    EXPECT_EQ(str(labels->title), "试验力(kN)");
    // The captions are 600 times 1, 0.5, 0.2, 0.1, 0.05 and 0.02.
    const std::array<const char *, 6> kN{"600kN", "300kN", "120kN", "60kN", "30kN", "12kN"};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(str(labels->captions[k]), kN[k]);

    sp.CurMaxLoad = 5; // exactly 5 works in N
    // The unit follows CurMaxLoad and the numbers follow LoadFullScale, so the last caption is
    // 5000 * 0.02 = 100.
    sp.LoadFullScale = 5000;
    labels = LoadRangeLabelsFor(sp);
    EXPECT_EQ(str(labels->title), "试验力(N)");
    EXPECT_EQ(str(labels->captions[5]), "100N");

    // CurMaxLoad is still 5, yet the unit is N.m: for this type the machine type decides before
    // the N or kN rule.
    sp.MachineType = 6;
    sp.LoadFullScale = 12.5;
    labels = LoadRangeLabelsFor(sp);
    EXPECT_EQ(str(labels->title), "扭距(N.m)");
    EXPECT_EQ(str(labels->captions[1]), "6.25N.m");

    // Cupping: range 3 is a sixth of the full scale.
    sp.MachineType = 7;
    sp.CurMaxLoad = 60;
    sp.LoadFullScale = 60;
    labels = LoadRangeLabelsFor(sp);
    // 60 / 6 = 10, where the usual factor 0.2 would give 12. Range 2 stays at one half.
    EXPECT_EQ(str(labels->captions[2]), "10kN");
    EXPECT_EQ(str(labels->captions[1]), "30kN");

    sp.MachineType = 8;
    EXPECT_FALSE(LoadRangeLabelsFor(sp));
}

TEST(RangeCaptions, DeformationCaptionsByMachineType)
{
    const auto mm = DeforRangeCaptionsFor(0, 50);
    ASSERT_TRUE(mm);
    EXPECT_EQ(str((*mm)[0]), "50mm");
    EXPECT_EQ(str((*mm)[3]), "5mm");
    // 12.5 * 0.2 = 2.5, the same factor that force uses for range 3.
    EXPECT_EQ(str((*DeforRangeCaptionsFor(3, 12.5))[2]), "2.5mm");
    // Type 7 labels this row in kN although it is the deformation row: 20 * 0.5 = 10.
    EXPECT_EQ(str((*DeforRangeCaptionsFor(7, 20))[1]), "10kN");
    for (int machine : {4, 5, 6, 8, -1})
        EXPECT_FALSE(DeforRangeCaptionsFor(machine, 50)) << machine;
}

TEST(RangeRows, ForceRowByRangeCount)
{
    struct Case
    {
        int32_t selRange;
        int32_t count;
        int32_t width;
        std::array<int32_t, 6> offsets;
        bool single;
    };
    // The selection counts from 0, so the row has one button more than its value. The row is 288
    // wide; with five buttons each offset is cut from its own multiple of 57.6 (115.2 to 115,
    // 172.8 to 172), since adding up the cut width 57 would drift to 114 and 171.
    const Case cases[] = {
        {0, 1, 288, {0}, true},
        {1, 2, 144, {0, 144}, false},
        {2, 3, 96, {0, 96, 192}, false},
        {3, 4, 72, {0, 72, 144, 216}, false},
        {4, 5, 57, {0, 57, 115, 172, 230}, false}, // pitch 57.6 cut to whole pixels
        {5, 6, 48, {0, 48, 96, 144, 192, 240}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selRange);
        const auto row = LoadRangeRowFor(c.selRange);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->count, c.count);
        EXPECT_EQ(row->single, c.single);
        for (int32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(row->places[size_t(i)].offset, c.offsets[size_t(i)]);
            EXPECT_EQ(row->places[size_t(i)].width, c.width);
        }
    }
    EXPECT_FALSE(LoadRangeRowFor(6));
    EXPECT_FALSE(LoadRangeRowFor(-1));
}

TEST(RangeRows, DeformationRowByRangeCount)
{
    const auto three = DeforRangeRowFor(2);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->count, 3);
    // Here the pitch is cut before it is multiplied: 212 / 3 gives 70 and the third button starts
    // at 140. The last button takes the rest, 212 - 140 = 72, so the row stays filled.
    EXPECT_EQ(three->places[1].offset, 70);
    EXPECT_EQ(three->places[2].offset, 140);
    EXPECT_EQ(three->places[2].width, 72);
    const auto one = DeforRangeRowFor(0);
    EXPECT_TRUE(one->single);
    EXPECT_EQ(one->places[0].width, 212);
    EXPECT_EQ(DeforRangeRowFor(1)->places[1].offset, 106);
    EXPECT_EQ(DeforRangeRowFor(3)->places[3].offset, 159);
    EXPECT_FALSE(DeforRangeRowFor(4));
}

TEST(BoardKeys, StartAndStopGoToThePanelOfTheMachine)
{
    struct Case
    {
        int32_t machine;
        int32_t key;
        bool handRun;
        BoardKeyAction load;
    };
    // A running hand move changes the stop key to HandStop for types 0 and 7, but not for type 2.
    // It makes no difference to the start key, and type 3 gets its own actions either way.
    const Case cases[] = {
        {3, KeyF5, false, BoardKeyAction::NoStrokeRun}, {3, KeyF6, true, BoardKeyAction::NoStrokeStop},
        {2, KeyF5, false, BoardKeyAction::Run},         {2, KeyF6, true, BoardKeyAction::Stop},
        {0, KeyF6, true, BoardKeyAction::HandStop},     {0, KeyF6, false, BoardKeyAction::Stop},
        {7, KeyF6, true, BoardKeyAction::HandStop},     {4, KeyF5, true, BoardKeyAction::Run},
        {8, KeyF5, false, BoardKeyAction::None},        {0, 115, false, BoardKeyAction::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoadBoardKeyAction(c.machine, c.key, c.handRun), c.load) << c.machine << " " << c.key;
    // The displacement board checks the hand move on every machine type with
    // displacement, the hydraulic one too; machine type 3 has its own panel.
    const Case strokeCases[] = {
        {2, KeyF6, true, BoardKeyAction::HandStop}, {0, KeyF6, false, BoardKeyAction::Stop},
        {8, KeyF5, true, BoardKeyAction::Run},      {4, 0, true, BoardKeyAction::None},
        {3, KeyF5, false, BoardKeyAction::NoStrokeRun}, {3, KeyF6, true, BoardKeyAction::NoStrokeStop},
        {3, 115, false, BoardKeyAction::None},
    };
    // The table reuses Case, so its load field holds the action expected from the displacement
    // board. Type 2 with a hand move and type 8 differ from the force board: HandStop instead of
    // Stop, and Run instead of None.
    for (const Case &c : strokeCases)
        EXPECT_EQ(StrokeBoardKeyAction(c.machine, c.key, c.handRun), c.load) << c.machine << " " << c.key;
}
