/*
 * Checks how the values in force are derived from the shared parameter record. The data runs in a
 * loop: a slot index picks one of four load or deformation sensor slots, ApplyLoadSensor or
 * ApplyDeforSensor copies that slot into the Cur fields and sets the full scale, and
 * CopyBackCalibration returns edited adjustment factors to the slot. Changing an index has no
 * effect until the matching Apply call. The sensor and range tests work on records of their own,
 * while the allocation test uses the global pointers and leaves them null.
 */
#include "common/SysPara.h"

#include <gtest/gtest.h>

namespace {

// A record with four distinct sensor slots, as the settings reader leaves it.
class SensorSlots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            LOADSENSOR &s = para.LoadSensor[i];
            s.MaxLoad = 100.0 * (i + 1);
            s.Amplify = i % 2;
            s.SelRange = 3 + i;
            s.FilterData = 10 + i;
            s.AddSymbol = true;
            for (int k = 0; k < 6; ++k) {
                // Each factor spells out its origin, so a copy from the wrong array, slot or range
                // shows at once: 20205 is DownAdjust of slot 2 at index 5, and 30103 further down
                // is Adjust of deformation slot 1 at index 3.
                s.UpAdjust[k] = 10000 + 100 * i + k;
                s.DownAdjust[k] = 20000 + 100 * i + k;
            }
            DEFORSENSOR &d = para.DeforSensor[i];
            d.MaxDefor = 10.0 * (i + 1);
            d.Range = 25.0 + i;
            // Runs opposite to the load slots, so slot 1 holds 1 for load and 0 here.
            d.Amplify = (i + 1) % 2;
            d.SelRange = 1 + i;
            d.FilterData = 20 + i;
            d.AddSymbol = true;
            for (int k = 0; k < 4; ++k)
                d.Adjust[k] = 30000 + 100 * i + k;
        }
        // Larger than any slot's MaxDefor, which ends at 40, so the full scale shows which of the
        // two it was taken from.
        para.MaxLargeDefor = 100;
    }

    SYSPARA para;
};

} // namespace

TEST(SharedRecords, FreshRecordsAreAllZeroUntilTheReaderFillsThem)
{
    // A const object without an initializer compiles only if the type initializes its own members,
    // so these lines also hold that property in place.
    const SYSPARA sys;
    EXPECT_EQ(sys.LoadFullScale, 0.0);
    EXPECT_EQ(sys.MachineType, 0);
    EXPECT_FALSE(sys.RuptureCheck);
    EXPECT_TRUE(sys.DebugPassword.isEmpty());
    EXPECT_TRUE(sys.strIPAddr.isEmpty());
    EXPECT_EQ(sys.LoadSensor[3].UpAdjust[5], 0);
    EXPECT_FALSE(sys.LoadSensor[0].AddSymbol);
    EXPECT_EQ(sys.DeforPID.IFull, 0.0);
    EXPECT_EQ(sys.StepPID[2], 0.0);
    EXPECT_FALSE(sys.PaperboxCompress);
    EXPECT_EQ(sys.AdReadOrder, 0);

    const ANALYSISPARA analysis;
    EXPECT_EQ(analysis.AEndPercent, 0.0);
    const REPORTPARA report;
    EXPECT_EQ(report.Height, 0);
    EXPECT_TRUE(report.ReportSubTitle.isEmpty());
    EXPECT_FALSE(report.OfficePrintCurve);
}

TEST(SharedRecords, AllocateOnceAndReleaseToNull)
{
    // Starts from null pointers whatever an earlier test left, so the zero CardType below comes
    // from a new record.
    ReleaseSharedRecords();
    ASSERT_TRUE(AllocateSharedRecords());
    ASSERT_NE(SysPara, nullptr);
    ASSERT_NE(AnalysisPara, nullptr);
    ASSERT_NE(ReportPara, nullptr);
    EXPECT_EQ(SysPara->CardType, 0);

    // A second call keeps the records others already point at.
    SysPara->CardType = 4;
    SYSPARA *const kept = SysPara;
    ASSERT_TRUE(AllocateSharedRecords());
    EXPECT_EQ(SysPara, kept);
    EXPECT_EQ(SysPara->CardType, 4);

    ReleaseSharedRecords();
    EXPECT_EQ(SysPara, nullptr);
    EXPECT_EQ(AnalysisPara, nullptr);
    EXPECT_EQ(ReportPara, nullptr);
}

TEST(ForceUnit, KiloNewtonOnlyAboveFiveKiloNewton)
{
    // The limit itself still counts as newtons: 5 gives 5000, while 5.001 stays 5.001 in
    // kilonewtons.
    EXPECT_FALSE(ForceInKiloNewton(5));
    EXPECT_DOUBLE_EQ(LoadFullScaleFor(5), 5000);
    EXPECT_TRUE(ForceInKiloNewton(5.001));
    EXPECT_DOUBLE_EQ(LoadFullScaleFor(5.001), 5.001);
    EXPECT_DOUBLE_EQ(LoadFullScaleFor(0.5), 500);
    EXPECT_DOUBLE_EQ(LoadFullScaleFor(600), 600);
}

TEST_F(SensorSlots, LoadSensorCopiesTheSelectedSlotAndSetsTheFullScale)
{
    // Replaces the slot's 300 with the last capacity that is still scaled to newtons; slot 1 below
    // takes one just above it.
    para.LoadSensor[2].MaxLoad = 5;
    para.LoadSensorIndex = 2;
    ApplyLoadSensor(para);
    EXPECT_DOUBLE_EQ(para.CurMaxLoad, 5);
    EXPECT_DOUBLE_EQ(para.LoadFullScale, 5000);
    EXPECT_EQ(para.CurLoadFilter, 12);
    EXPECT_EQ(para.CurLoadAmplify, 0);
    EXPECT_EQ(para.CurLoadSelRange, 5);
    EXPECT_EQ(para.CurUpAdjust, para.LoadSensor[2].UpAdjust);
    EXPECT_EQ(para.CurDownAdjust[5], 20205);

    para.LoadSensor[1].MaxLoad = 5.001;
    para.LoadSensorIndex = 1;
    ApplyLoadSensor(para);
    EXPECT_DOUBLE_EQ(para.LoadFullScale, 5.001);
    EXPECT_EQ(para.CurUpAdjust[0], 10100);
}

TEST_F(SensorSlots, ChangingTheIndexAloneKeepsThePreviousSensorInForce)
{
    para.LoadSensorIndex = 0;
    ApplyLoadSensor(para);
    // A selection that took effect at once would show slot 3's 400 and 10300 below.
    para.LoadSensorIndex = 3;
    EXPECT_DOUBLE_EQ(para.CurMaxLoad, 100);
    EXPECT_EQ(para.CurUpAdjust[0], 10000);
}

TEST_F(SensorSlots, SlotIndexFromTheFileIsBoundedToTheFourSlots)
{
    para.LoadSensorIndex = 7;
    para.DeforSensorIndex = -1;
    ApplyLoadSensor(para);
    ApplyDeforSensor(para);
    EXPECT_EQ(para.LoadSensorIndex, 3);
    EXPECT_DOUBLE_EQ(para.CurMaxLoad, 400);
    EXPECT_EQ(para.DeforSensorIndex, 0);
    EXPECT_DOUBLE_EQ(para.CurGaugeLength, 25);

    // The indexes are set after the Apply calls, so CopyBackCalibration has to bound them itself:
    // -5 lands in slot 0 and 42 in slot 3.
    SYSPARA wild = para;
    wild.LoadSensorIndex = -5;
    wild.DeforSensorIndex = 42;
    wild.CurUpAdjust.fill(1);
    wild.CurDeforAdjust.fill(2);
    CopyBackCalibration(wild);
    EXPECT_EQ(wild.LoadSensor[0].UpAdjust[0], 1);
    EXPECT_EQ(wild.DeforSensor[3].Adjust[3], 2);
}

TEST_F(SensorSlots, DeforSensorTakesTheLargeDeformationFullScaleWhenInUse)
{
    para.DeforSensorIndex = 1;
    ApplyDeforSensor(para);
    EXPECT_DOUBLE_EQ(para.DeforFullScale, 20);
    EXPECT_DOUBLE_EQ(para.CurGaugeLength, 26);
    EXPECT_EQ(para.CurDeforFilter, 21);
    EXPECT_EQ(para.CurDeforAmplify, 0);
    EXPECT_EQ(para.CurDeforSelRange, 2);
    EXPECT_EQ(para.CurDeforAdjust[3], 30103);

    para.UseLargeDefor = true;
    ApplyDeforSensor(para);
    EXPECT_DOUBLE_EQ(para.DeforFullScale, 100);
    EXPECT_DOUBLE_EQ(para.CurGaugeLength, 26); // still the extensometer's
}

TEST(SlotInUse, SelectionNeverRestsOnOrBeyondTheFirstUnusedSlot)
{
    // index counts from 0 but the slots from 1, so slot 3 is index 2. An unused slot pulls an
    // index at or beyond it to the one before: with slot 3 unused, 3 becomes 1, and slot 4 being
    // in use changes nothing.
    struct Case
    {
        int32_t index;
        bool inUse2, inUse3, inUse4;
        int32_t result;
    } cases[] = {
        {3, true, true, false, 2},
        {2, false, true, true, 0}, // slot 3 in use does not bring it back
        {3, true, false, true, 1},
        {1, true, true, false, 1},
        {0, false, false, false, 0},
        {3, true, true, true, 3},
        {7, false, true, true, 0},
        {-1, false, false, false, -1}, // below every slot: bounded where it is used
    };
    for (const Case &c : cases) {
        int32_t index = c.index;
        // In slot order, each right after its flag is read, as the reader does.
        KeepSelectionOnSlotInUse(index, 2, c.inUse2);
        KeepSelectionOnSlotInUse(index, 3, c.inUse3);
        KeepSelectionOnSlotInUse(index, 4, c.inUse4);
        EXPECT_EQ(index, c.result) << "from " << c.index;
    }
    int32_t index = 3;
    KeepSelectionOnSlotInUse(index, 1, false); // slot 1 is never checked
    EXPECT_EQ(index, 3);
}

TEST(RangeFullScale, FactorsOfTheLoadAndDeformationRanges)
{
    SYSPARA para;
    para.LoadFullScale = 600;
    para.DeforFullScale = 50;
    // Full scale divided by 1, 2, 5, 10, 20 and 50; the deformation ranges use the first four
    // divisors.
    const double load[] = {600, 300, 120, 60, 30, 12};
    for (int r = 1; r <= 6; ++r)
        EXPECT_DOUBLE_EQ(LoadRangeFullScaleFor(para, r), load[r - 1]) << "load range " << r;
    const double defor[] = {50, 25, 10, 5};
    for (int r = 1; r <= 4; ++r)
        EXPECT_DOUBLE_EQ(DeforRangeFullScaleFor(para, r), defor[r - 1]) << "deformation range " << r;

    // Range numbers from the file outside the ranges are bounded.
    EXPECT_DOUBLE_EQ(LoadRangeFullScaleFor(para, 0), 600);
    EXPECT_DOUBLE_EQ(LoadRangeFullScaleFor(para, 9), 12);
    EXPECT_DOUBLE_EQ(DeforRangeFullScaleFor(para, -2), 50);
    EXPECT_DOUBLE_EQ(DeforRangeFullScaleFor(para, 5), 5);
    EXPECT_EQ(BoundedLoadRange(7), 6);
    EXPECT_EQ(BoundedDeforRange(0), 1);
    // Slots are bounded to 0 to 3, unlike ranges, which start at 1.
    EXPECT_EQ(BoundedSensorSlot(4), 3);
}

TEST_F(SensorSlots, CalibrationReturnsToTheRangeItCameFromInTheSelectedSlotOnly)
{
    // Different slots for the two sensors, so an index used for the wrong kind would show.
    para.LoadSensorIndex = 1;
    para.DeforSensorIndex = 2;
    ApplyLoadSensor(para);
    ApplyDeforSensor(para);
    const SYSPARA before = para;

    para.CurUpAdjust[4] = 10234;  // range 5
    para.CurDownAdjust[0] = 9876; // range 1
    para.CurDeforAdjust[3] = 10555;
    para.CurMaxLoad = 1; // not copied back
    CopyBackCalibration(para);

    EXPECT_EQ(para.LoadSensor[1].UpAdjust[4], 10234);
    EXPECT_EQ(para.LoadSensor[1].UpAdjust[5], before.LoadSensor[1].UpAdjust[5]);
    EXPECT_EQ(para.LoadSensor[1].DownAdjust[0], 9876);
    EXPECT_EQ(para.DeforSensor[2].Adjust[3], 10555);
    EXPECT_DOUBLE_EQ(para.LoadSensor[1].MaxLoad, 200);
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(para.LoadSensor[i].UpAdjust, before.LoadSensor[i].UpAdjust) << "load slot " << i;
        EXPECT_EQ(para.LoadSensor[i].DownAdjust, before.LoadSensor[i].DownAdjust) << "load slot " << i;
    }
    for (int i : {0, 1, 3})
        EXPECT_EQ(para.DeforSensor[i].Adjust, before.DeforSensor[i].Adjust) << "extensometer slot " << i;

    // The next derivation brings the calibrated factor back.
    para.CurUpAdjust.fill(0);
    // With the factors cleared, 10234 can only come from slot 1, where the copy back stored it.
    ApplyLoadSensor(para);
    EXPECT_EQ(para.CurUpAdjust[4], 10234);
}
