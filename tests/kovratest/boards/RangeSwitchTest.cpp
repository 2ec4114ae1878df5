/*
 * Checks the choice of measuring ranges from the arithmetic down to the bytes written to the card.
 * A simulated card records port and value of each write, and the RangeGainWrites tests compare
 * that record with tables by card type, gain set and range. nPort300 and nPort301 shadow the ISA
 * output ports and carry bits from one write to the next, so tests set them before a write. The
 * remaining tests need no card: they cover full scales, dial labels, calibration captions and
 * software zeros.
 */
#include "kovratest/boards/RangeSwitch.h"
#include "kovratest/boards/SoftwareZero.h"

#include "common/SysPara.h"
#include "kovratest/machine/CardIo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Writes = std::vector<SimulatedPortIo::Write>;
// The simulated card only records addresses, so this base just has to differ from the fixed ISA
// ports; PCI writes are expected at offsets from it.
constexpr int32_t PciBase = 0xE000;

class RangeGainWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCardIo();
        // The base is a global shared with other tests, so it is saved here and put back in
        // TearDown.
        savedBase = nIoBase;
        nIoBase = PciBase;
    }
    void TearDown() override
    {
        nIoBase = savedBase;
        ResetCardIo();
    }
    ScopedSimulatedCard card{1};
    SYSPARA sp{};
    int32_t savedBase = 0;
};

} // namespace

TEST_F(RangeGainWrites, ForceCodesPerCardFamilyAndGainSet)
{
    struct Case
    {
        int32_t cardType;
        int32_t gainSet;
        int32_t range;
        Writes writes;
    };
    // An empty write list means the call must be refused. Types 1 to 3 write to port 0x301, types
    // 4 and 5 to the base plus 1, and types 0, 6 and 8 write nothing. One code can belong to
    // different ranges: 0x1C is range 6 of set 0 and range 5 of set 1.
    const Case cases[] = {
        {1, 0, 1, {{0x301, 0x12}}},
        {2, 1, 5, {{0x301, 0x1C}}},
        {3, 0, 6, {{0x301, 0x1C}}},
        {9, 0, 3, {{0x301, 0x19}}}, // an unknown card type is driven as ISA
        {-1, 1, 2, {{0x301, 0x14}}},
        {4, 0, 1, {{PciBase + 1, 0x0A}}},
        {5, 1, 4, {{PciBase + 1, 0x0F}}},
        {4, 0, 6, {{PciBase + 1, 0x13}}},
        {1, 1, 6, {}}, // set 1 has no sixth range
        {4, 1, 6, {}},
        {1, 2, 1, {}}, // no such gain set
        {0, 0, 1, {}},
        {6, 0, 1, {}},
        {8, 1, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "card " << c.cardType << " set " << c.gainSet << " range " << c.range);
        // ISA writes keep the upper bits of the shadow, so it is cleared to make the written byte
        // equal the bare code.
        nPort301 = 0;
        card.card.clearWrites();
        sp.CardType = c.cardType;
        sp.CurLoadAmplify = c.gainSet;
        // The return value is true exactly when a write is expected.
        EXPECT_EQ(WriteLoadGain(sp, c.range), !c.writes.empty());
        EXPECT_EQ(card.card.takeWrites(), c.writes);
    }
}

TEST_F(RangeGainWrites, IsaCodesKeepTheShadowsHighBits)
{
    sp.CardType = 1;
    // Only the low five bits carry the gain code: 0xA5 keeps 0xA0, and with code 0x19 for range 3
    // the byte is 0xB9.
    nPort301 = 0xA5;
    WriteLoadGain(sp, 3);
    EXPECT_EQ(card.card.takeWrites(), (Writes{{0x301, 0xB9}}));
    EXPECT_EQ(nPort301, 0xB9);

    // Range 6 of set 1 leaves the shadow as it was.
    sp.CurLoadAmplify = 1;
    EXPECT_FALSE(WriteLoadGain(sp, 6));
    EXPECT_EQ(nPort301, 0xB9);

    // The deformation port follows the same rule: 0xE0 stays and code 0x14 is added, giving 0xF4.
    nPort300 = 0xE0; // drive outputs set
    sp.CurDeforAmplify = 1;
    WriteDeforGain(sp, 2);
    EXPECT_EQ(card.card.takeWrites(), (Writes{{0x300, 0xF4}}));
}

TEST_F(RangeGainWrites, DeformationCodesPerCardFamilyAndGainSet)
{
    // Rows are the gain sets 0 and 1, columns the ranges 1 to 4, hence the index range - 1 below.
    const int32_t isa[2][4] = {{0x12, 0x13, 0x19, 0x1A}, {0x13, 0x14, 0x1A, 0x1B}};
    const int32_t pci[2][4] = {{0x0A, 0x0E, 0x07, 0x0B}, {0x0E, 0x12, 0x0B, 0x0F}};
    for (int32_t set = 0; set < 2; ++set)
        for (int32_t range = 1; range <= 4; ++range) {
            sp.CurDeforAmplify = set;
            sp.CardType = 2;
            nPort300 = 0;
            WriteDeforGain(sp, range);
            sp.CardType = 5;
            WriteDeforGain(sp, range);
            EXPECT_EQ(card.card.takeWrites(), (Writes{{0x300, uint8_t(isa[set][range - 1])},
                                                      {PciBase, uint8_t(pci[set][range - 1])}}))
                << set << " " << range;
            // The PCI write goes last, so its code is the one remembered here.
            EXPECT_EQ(nDeforGainCode, pci[set][range - 1]);
        }
    // The card type is still 5, which does have a gain port, so the refusal can only come from the
    // gain set.
    sp.CurDeforAmplify = 2;
    EXPECT_FALSE(WriteDeforGain(sp, 1));
    sp.CurDeforAmplify = 0;
    // The gain set is valid again, so here the card type alone causes the refusal.
    for (int32_t none : {0, 6, 7, 8}) {
        sp.CardType = none;
        EXPECT_FALSE(WriteDeforGain(sp, 1));
    }
    EXPECT_TRUE(card.card.takeWrites().empty());
}

TEST_F(RangeGainWrites, HardwareZerosOnShowByCardFamilyAndDirection)
{
    // Three different values show in the record which setting went to which port.
    sp.TensionHardwareZero = 0x81;
    sp.CompressHardwareZero = 0x7F;
    sp.DeforHardwareZero = 0x90;
    struct Case
    {
        int32_t cardType;
        int32_t direction;
        Writes writes;
    };
    // The force zero is written before the deformation zero. Direction 1 takes the tension value
    // and direction 2 the compression value.
    const Case cases[] = {
        {1, 1, {{0x30C, 0x81}, {0x30F, 0x90}}},
        {3, 2, {{0x30C, 0x7F}, {0x30F, 0x90}}},
        {4, 1, {{PciBase + 5, 0x81}, {PciBase + 4, 0x90}}},
        {5, 2, {{PciBase + 5, 0x7F}, {PciBase + 4, 0x90}}},
        {0, 1, {}},
        {6, 1, {}},
        {7, 2, {}},
        {8, 1, {}},
        // Any other card type takes the ISA ports; another direction no force code.
        {9, 1, {{0x30C, 0x81}, {0x30F, 0x90}}},
        {1, 0, {{0x30F, 0x90}}},
    };
    for (const Case &c : cases) {
        sp.CardType = c.cardType;
        sp.LoadDirection = c.direction;
        WriteHardwareZeros(sp);
        EXPECT_EQ(card.card.takeWrites(), c.writes) << c.cardType;
    }
}

TEST_F(RangeGainWrites, AnalogueLargeDeformationGainReset)
{
    sp.CardType = 2;
    nPort300 = 0xFA;
    ResetLargeDeforGain(sp);
    sp.CardType = 4;
    ResetLargeDeforGain(sp);
    sp.CardType = 5;
    ResetLargeDeforGain(sp);
    // Three calls give two writes, so one of types 4 and 5 writes nothing. On the ISA card the
    // gain bits are cleared and the upper three kept: 0xFA becomes 0xE0.
    EXPECT_EQ(card.card.takeWrites(), (Writes{{0x300, 0xE0}, {PciBase, 4}}));
    EXPECT_EQ(nDeforGainCode, 4);
}

TEST(RangeSelection, FullScaleIndexAndRememberedIndex)
{
    SYSPARA sp{};
    sp.LoadFullScale = 600;
    // Factors for ranges 1 to 6; range 5 of 600 is 600 * 0.05 = 30. Deformation uses the first
    // four. The remembered index counts from 0, the current one from 1.
    const double factors[] = {1, 0.5, 0.2, 0.1, 0.05, 0.02};
    for (int32_t r = 1; r <= 6; ++r) {
        SelectLoadRange(sp, r);
        EXPECT_DOUBLE_EQ(sp.LoadRangeFullScale, 600 * factors[r - 1]);
        EXPECT_EQ(sp.LoadRangeIndex, r);
        EXPECT_EQ(sp.SaveLoadRangeIndex, r - 1);
    }
    sp.DeforSensorIndex = 1;
    sp.DeforSensor[1].MaxDefor = 50;
    for (int32_t r = 1; r <= 4; ++r) {
        SelectDeforRange(sp, r);
        EXPECT_DOUBLE_EQ(sp.DeforRangeFullScale, 50 * factors[r - 1]);
        EXPECT_EQ(sp.DeforRangeIndex, r);
        EXPECT_EQ(sp.SaveDeforRangeIndex, r - 1);
    }
}

TEST(RangeSelection, DeformationRangesDivideWhatIsMeasuredNotTheWidenedAxis)
{
    SYSPARA sp{};
    sp.DeforSensor[0].MaxDefor = 10;
    sp.DeforFullScale = 40; // doubled twice by the curve axes of a running test
    SelectDeforRange(sp, 2);
    // Half of the sensor's 10, not half of the widened 40, which would give 20.
    EXPECT_DOUBLE_EQ(sp.DeforRangeFullScale, 5);
    sp.UseLargeDefor = true;
    sp.MaxLargeDefor = 800;
    SelectDeforRange(sp, 1);
    EXPECT_DOUBLE_EQ(sp.DeforRangeFullScale, 800);
    // UseLargeDefor is still set, so this also shows that the machine type is looked at before the
    // large deformation: 300 wins over 800.
    for (int32_t spring : {5, 6}) {
        sp.MachineType = spring;
        sp.MaxStroke = 300;
        EXPECT_DOUBLE_EQ(DeforMeasuringFullScale(sp), 300);
    }
}

TEST(DialScale, LabelsAtFifthsOfTheFullScaleInOrder)
{
    // The order counts as well as the values: the zero label comes fifth, after the four inner
    // labels, and the maximum last.
    const auto vars = LoadDialAssignments(100);
    const std::array<const char *, 6> expected{"_level0.TextField1=20", "_level0.TextField2=40",
                                               "_level0.TextField3=60", "_level0.TextField4=80",
                                               "_level0.TextField0=0",  "_level0.MaxTextField=100"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(vars[i].toStdString(), expected[i]);
    const auto small = LoadDialAssignments(12);
    // Three fifths of 12 is 7.2, so a label keeps its decimals when the division is not even.
    EXPECT_EQ(small[2].toStdString(), "_level0.TextField3=7.2");
    EXPECT_EQ(small[5].toStdString(), "_level0.MaxTextField=12");
}

TEST(CalibrationTexts, ForceAndDeformationRangeCaptions)
{
    auto t = LoadAdjustTexts(0, 600, 120);
    EXPECT_EQ(t.range.toStdString(), "120");
    EXPECT_EQ(t.group->toStdString(), "调整120kN档");
    EXPECT_EQ(t.unit->toStdString(), "kN");
    // The second argument picks the unit and the third is the number shown.
    t = LoadAdjustTexts(2, 5, 2.5); // exactly 5: N, and a blank after the number
    EXPECT_EQ(t.group->toStdString(), "调整2.5 N档");
    EXPECT_EQ(t.unit->toStdString(), "N");
    t = LoadAdjustTexts(6, 50, 12.345);
    EXPECT_EQ(t.group->toStdString(), "调整12.345N.m档");
    // For type 7 only the number is given; group and unit come back as empty optionals.
    t = LoadAdjustTexts(7, 600, 100);
    EXPECT_EQ(t.range.toStdString(), "100");
    EXPECT_FALSE(t.group);
    EXPECT_FALSE(t.unit);
    EXPECT_EQ(DeforAdjustTexts(2.5).group->toStdString(), "调整2.5mm档");
}

TEST(SoftwareZeros, TenPerCentRuleCountsInFloat)
{
    // The texts tested below show 400 counts as 5 %, so 800 counts are 10 %. The limit itself
    // already warns, in both directions.
    EXPECT_TRUE(ZeroNeedsWarning(800));
    EXPECT_TRUE(ZeroNeedsWarning(-800));
    EXPECT_FALSE(ZeroNeedsWarning(799));
    EXPECT_FALSE(ZeroNeedsWarning(-799));
    EXPECT_FALSE(ZeroNeedsWarning(0));
    // The magnitude of INT32_MIN does not fit into an int32_t, so an integer absolute value would
    // overflow where a float one does not.
    EXPECT_TRUE(ZeroNeedsWarning(INT32_MIN));
}

TEST(SoftwareZeros, EntryByDirectionAndRange)
{
    SYSPARA sp{};
    // Ranges count from 1 and the arrays from 0, so range 3 is entry 2. Force has six entries and
    // deformation four; a range or direction outside gives a null pointer.
    EXPECT_EQ(LoadZeroEntry(sp, 1, 3), &sp.TensionSoftwareZero[2]);
    EXPECT_EQ(LoadZeroEntry(sp, 2, 6), &sp.CompressSoftwareZero[5]);
    EXPECT_EQ(LoadZeroEntry(sp, 3, 1), nullptr);
    EXPECT_EQ(LoadZeroEntry(sp, 1, 0), nullptr);
    EXPECT_EQ(LoadZeroEntry(sp, 1, 7), nullptr);
    EXPECT_EQ(DeforZeroEntry(sp, 4), &sp.DeforSoftwareZero[3]);
    EXPECT_EQ(DeforZeroEntry(sp, 5), nullptr);
}

TEST(SoftwareZeros, DialogTextsInPerCentAndCounts)
{
    struct Case
    {
        int32_t counts;
        const char *rate;
        const char *countsText;
    };
    // 250 counts are exactly 3.125 %, a tie that has to round up to 3.13; rounding ties to even
    // would give 3.12.
    for (const Case &c : {Case{400, "5.00", "400.00"}, Case{-160, "-2.00", "-160.00"},
                          Case{250, "3.13", "250.00"}, Case{0, "0.00", "0.00"}}) {
        const ZeroDialogTexts t = ZeroTexts(c.counts);
        EXPECT_EQ(t.rate.toStdString(), c.rate) << c.counts;
        EXPECT_EQ(t.counts.toStdString(), c.countsText) << c.counts;
    }
}
