/*
 * Follows a specimen size from typed text to printed area: the text is parsed to a float, a shape
 * formula turns the sizes into an area, and the area is printed either with two fixed decimals or
 * as SYSPARA's settings ask. Wood items take another route, where an item index selects the
 * enabled inputs and the formula, and the sizes are fetched through a callback. The tests share no
 * state, so their order does not matter.
 */
#include "kovratest/specimens/SpecimenAreas.h"

#include "common/SysPara.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(SpecimenAreas, DimensionsAreFloatsAndEmptyIsZero)
{
    EXPECT_EQ(DimensionValue(""), 0.0f);
    EXPECT_EQ(DimensionValue("0.1"), 0.1f);
    EXPECT_EQ(DimensionValue("1e2"), 100.0f);
    EXPECT_EQ(DimensionValue("-2.5"), -2.5f);
    // A lone space is refused although the empty text reads as 0, so callers cannot treat blank
    // and empty alike.
    for (const char *bad : {"-", ".", "12-", "abc", " "})
        EXPECT_THROW(DimensionValue(bad), EConvertError) << bad;
}

// While a dimension is typed, the start of a number reads as the empty text;
// every other text that is no number is still refused.
TEST(SpecimenAreas, StartsOfANumberWhileTyped)
{
    for (const char *start : {".", "-", "+", "-.", "+.", " - "}) {
        EXPECT_TRUE(IsNumberStart(start)) << start;
        EXPECT_EQ(TypedDimensionValue(start), 0.0f) << start;
        // The typing parser and the final check must disagree here: a lone sign or point reads as
        // 0 while typing, yet does not pass as a finished dimension.
        EXPECT_FALSE(IsDimensionText(start)) << start;
    }
    for (const char *other : {"", "5", ".5", "-.5", "+-", "..", "--", ".-", "1-", "e", "abc", " "})
        EXPECT_FALSE(IsNumberStart(other)) << other;
    EXPECT_EQ(TypedDimensionValue(""), 0.0f);
    EXPECT_EQ(TypedDimensionValue("-.5"), -0.5f);
    for (const char *bad : {"1-", "+-", "abc", " "})
        EXPECT_THROW(TypedDimensionValue(bad), EConvertError) << bad;
    for (const char *number : {"", "0.0", "5.", " 7 ", "1e2"})
        EXPECT_TRUE(IsDimensionText(number)) << number;
}

TEST(SpecimenAreas, ShapedSheetsInTheFixedTwoDecimalForm)
{
    // One circle of diameter 5 has area 19.635; StrandArea's indices 0, 1 and 2 give 2, 3 and 7
    // times that. For pipes, a wall of 0.02 on diameter 1 gives 0.00 although the ring would
    // measure about 0.06, and a wall wider than the radius gives 0.00, not a negative area.
    const struct
    {
        float area;
        const char *text;
    } cases[] = {
        {RoundArea(10), "78.54"},         {PlateArea(2.5f, 4), "10.00"}, {PlateArea(2.5f, 0), "0.00"},
        {PipeArea(20, 2), "113.10"},      {PipeArea(1, 0.02f), "0.00"},  {PipeArea(2, 3), "0.00"},
        {*StrandArea(2, 5), "137.44"},    {*StrandArea(0, 5), "39.27"},  {*StrandArea(1, 5), "58.90"},
        {*StrandArea(0, 0), "0.00"},      {RoundArea(0.1f), "0.01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FixedAreaText(c.area), c.text) << c.area;
    // Indices outside 0 to 2 return an empty optional, so a caller must test the result before
    // dereferencing it.
    EXPECT_FALSE(StrandArea(-1, 5));
    EXPECT_FALSE(StrandArea(3, 5));
    // The sheet's own 3.1415926, not the full constant of the wire sheets.
    EXPECT_EQ(RoundArea(1000), float(3.1415926 * 1000 * 1000 * 0.25));
    // The size must be large for this to hold: 785398.15 and about 785398.163 round to
    // neighbouring floats, 0.0625 apart.
    EXPECT_NE(RoundArea(1000), WireArea(1000));
}

TEST(SpecimenAreas, SettingsFormBySignificantDigitsOrDecimals)
{
    SYSPARA settings{};
    settings.bAreaEffective = true;
    settings.nAreaEffectiveNumber = 4;
    settings.nAeraPrecision = 2;
    // 126.677 is cut to four significant digits; the two decimals of nAeraPrecision play no part
    // while bAreaEffective is set.
    EXPECT_EQ(SettingsAreaText(WireArea(12.7f), settings), "126.7");
    EXPECT_EQ(SettingsAreaText(RoundArea(50), settings), "1963");
    EXPECT_EQ(SettingsAreaText(PlateArea(50, 20), settings), "1000");
    EXPECT_EQ(SettingsAreaText(PlateArea(3, 4), settings), "12.00");
    settings.nAreaEffectiveNumber = 3;
    // Whole digits beyond the significant ones become zeros, so 5641 keeps its magnitude as 5640.
    EXPECT_EQ(SettingsAreaText(PlateArea(5641, 1), settings), "5640");
    settings.bAreaEffective = false;
    EXPECT_EQ(SettingsAreaText(WireArea(12.7f), settings), "126.68");
    settings.nAeraPrecision = 3;
    EXPECT_EQ(SettingsAreaText(WireArea(12.7f), settings), "126.677");
}

TEST(SpecimenAreas, WoodItemsEnableTheirInputsAndPickTheirFormula)
{
    using F = WoodAreaFormula;
    // Items 2 and 3 enable the same inputs but differ in formula, so the formula cannot be derived
    // from the inputs.
    const struct
    {
        int item;
        WoodInputs inputs;
        F formula;
    } cases[] = {
        {0, {1, 1, 0, 0, 1, 0, 0, 0}, F::LengthWidth},
        {1, {0, 1, 1, 0, 1, 0, 1, 0}, F::WidthThickness},
        {2, {0, 1, 1, 0, 1, 0, 1, 0}, F::None},
        {3, {0, 1, 1, 0, 1, 0, 1, 0}, F::WidthThickness},
        {4, {1, 1, 1, 0, 0, 0, 0, 0}, F::None},
        {5, {0, 0, 0, 1, 1, 0, 0, 0}, F::Diameter},
        {6, {0, 0, 0, 0, 1, 0, 0, 0}, F::None},
        {7, {1, 1, 0, 0, 1, 1, 0, 0}, F::LengthWidth},
        {8, {1, 1, 0, 0, 1, 0, 0, 0}, F::LengthWidth},
        {9, {0, 1, 1, 0, 1, 0, 0, 0}, F::WidthThickness},
        {10, {0, 1, 1, 0, 1, 0, 0, 0}, F::WidthThickness},
        {11, {0, 0, 0, 0, 0, 0, 0, 0}, F::None},
        {12, {0, 0, 0, 0, 1, 1, 0, 1}, F::None},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WoodItemInputs(c.item), c.inputs) << c.item;
        EXPECT_EQ(WoodItemFormula(c.item), c.formula) << c.item;
    }
    // Outside 0 to 12 there is no input set at all, unlike item 11, whose set exists with every
    // input off.
    EXPECT_FALSE(WoodItemInputs(-1));
    EXPECT_FALSE(WoodItemInputs(13));
    EXPECT_EQ(WoodItemFormula(-1), F::None);

    // One rule: the area of each item as the sheet and the board derive it
    // from L 12.5, b 10, t 4, d 10.
    const auto dimension = [](WoodInput input) {
        return input == WoodLength      ? 12.5f
               : input == WoodWidth     ? 10.0f
               : input == WoodThickness ? 4.0f
                                        : 10.0f;
    };
    // Items without a formula yield nullopt, not 0, which keeps "no area" apart from an area of
    // zero.
    const std::optional<float> areas[] = {125.0f,     40.0f,        std::nullopt, 40.0f,  std::nullopt,
                                          78.539815f, std::nullopt, 125.0f,       125.0f, 40.0f,
                                          40.0f,      std::nullopt, std::nullopt};
    for (int item = 0; item < 13; ++item)
        EXPECT_EQ(WoodItemArea(item, dimension), areas[item]) << item;
    EXPECT_EQ(WoodItemArea(-1, dimension), std::nullopt);
}

} // namespace
