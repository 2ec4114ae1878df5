#include "TickFixture.h"
#include "common/CalibrationLockHolder.h"

#include <algorithm>
#include <cmath>

// ---- Resolution step and quantisation ----

TEST(ResolutionStep, FollowsTheFullScaleTableAtEachBoundary)
{
    struct Case
    {
        double fullScale;
        float step;
    };
    const Case cases[] = {
        {5000, 1.0f},    {2000, 1.0f},   {1999.9, 0.5f},   {1000, 0.5f},    {999.9, 0.2f},    {400, 0.2f},
        {399.9, 0.1f},   {200, 0.1f},    {199.9, 0.05f},   {100, 0.05f},    {99.9, 0.02f},    {40, 0.02f},
        {39.9, 0.01f},   {20, 0.01f},    {19.9, 0.005f},   {10, 0.005f},    {9.99, 0.002f},   {4, 0.002f},
        {3.99, 0.001f},  {2, 0.001f},    {1.99, 0.0005f},  {1, 0.0005f},    {0.99, 0.0002f},  {0.4, 0.0002f},
        {0.39, 0.0001f}, {0.2, 0.0001f}, {0.19, 0.00005f}, {0.1, 0.00005f}, {0.05, 0.00005f}, {0, 0.00005f},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolutionStep(c.fullScale), c.step) << "full scale " << c.fullScale;
}

TEST(ResolutionStep, IsHeldInSinglePrecision)
{
    // 0.05 as a float is slightly larger than written, 0.02 slightly smaller.
    EXPECT_GT(double(ResolutionStep(100)), 0.05);
    EXPECT_LT(double(ResolutionStep(50)), 0.02);
    EXPECT_GT(double(ResolutionStep(1)), 0.0005);
    EXPECT_LT(double(ResolutionStep(0.1)), 0.00005);
}

TEST(Calibration, CombinesTheRangeOneFactorWithTheRangesOwn)
{
    EXPECT_DOUBLE_EQ(LoadCalibration(1, 10000, 5000), 1.0);
    EXPECT_DOUBLE_EQ(LoadCalibration(3, 10000, 9800), 0.98);
    EXPECT_DOUBLE_EQ(LoadCalibration(5, 9000, 11000), 0.99);
    EXPECT_DOUBLE_EQ(LoadCalibration(6, 10000, 10000), 1.25);
    EXPECT_DOUBLE_EQ(LoadCalibration(7, 10000, 10000), 0.0);
    EXPECT_DOUBLE_EQ(DeforCalibration(1, 9500, 1), 0.95);
    EXPECT_DOUBLE_EQ(DeforCalibration(4, 10000, 10200), 1.02);
    EXPECT_DOUBLE_EQ(DeforCalibration(5, 10000, 10000), 0.0);
    // Factors above 4.6 no longer wrap through a 32-bit product.
    EXPECT_DOUBLE_EQ(LoadCalibration(2, 50000, 50000), 25.0);
}

TEST(QuantisedReading, TruncatesToWholeFloatSteps)
{
    // 0.98 x 4000 x 100 / (8000 x K) = 979.99998... -> 979 steps of 0.05.
    EXPECT_EQ(QuantisedReading(LoadCalibration(3, 10000, 9800), 4000, 100), 48.95f);
    // An exact multiple falls a step short when the float step is above its decimal value ...
    EXPECT_EQ(QuantisedReading(1.0, 4000, 100), 49.95f);
    // ... and not when it is below.
    EXPECT_EQ(QuantisedReading(1.0, 4000, 50), 25.0f);
    // Toward zero: -979.5 steps give -979.
    EXPECT_EQ(QuantisedReading(0.98, -3998, 100), -48.95f);
    EXPECT_EQ(QuantisedReading(1.0, 0, 100), 0.0f);
}

// ---- Conversion through the tick ----

class Acquisition : public TickFixture
{
};

TEST_F(Acquisition, ForceOfEachCardFamilyRangeAndDirection)
{
    struct Case
    {
        int32_t card;
        int32_t direction;
        int32_t range;
        double fullScale;
        int raw; // 16 equal readings: nLoadAD = 4 x raw
        int32_t zero;
        int32_t u1, ur;
        float expected;
    };
    const Case cases[] = {
        {1, 1, 3, 100, 1000, 0, 10000, 9800, 48.95f},        {2, 2, 3, 100, 1000, 0, 10000, 9800, -48.95f},
        {3, 1, 1, 100, 1000, 0, 10000, 10000, 49.95f},       {4, 1, 1, 50, 1000, 0, 10000, 10000, 25.0f},
        {5, 2, 6, 2, 1000, 0, 10000, 10000, -1249 * 0.001f}, {4, 1, 2, 100, 1025, 100, 10000, 9800, 48.95f},
        {1, 2, 4, 10, -500, -10, 10000, 10000, 2.485f}, // -1990 counts: -497 steps, negated
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "card " << c.card << " direction " << c.direction << " range " << c.range);
        fresh();
        useCard(c.card);
        sys.LoadDirection = c.direction;
        sys.LoadRangeIndex = c.range;
        sys.LoadRangeFullScale = c.fullScale;
        // The other direction's factors and zeros must not be used.
        auto &adjust = c.direction == 1 ? sys.CurUpAdjust : sys.CurDownAdjust;
        auto &other = c.direction == 1 ? sys.CurDownAdjust : sys.CurUpAdjust;
        auto &zero = c.direction == 1 ? sys.TensionSoftwareZero : sys.CompressSoftwareZero;
        auto &otherZero = c.direction == 1 ? sys.CompressSoftwareZero : sys.TensionSoftwareZero;
        other.fill(5000);
        otherZero.fill(777);
        adjust[0] = c.u1;
        if (c.range > 1)
            adjust[c.range - 1] = c.ur;
        zero[c.range - 1] = c.zero;

        settleReadings(c.raw, 0);
        EXPECT_EQ(nLoadAD.load(), 4 * c.raw);
        EXPECT_EQ(nLoadADRaw.load(), c.raw);
        EXPECT_FLOAT_EQ(fLoadValue.load(), c.expected);
    }
}

TEST_F(Acquisition, ForceKeepsItsValueWithoutAUsableRangeOrDirection)
{
    for (auto [direction, range] : {std::pair{3, 1}, std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 7}}) {
        sys.LoadDirection = direction;
        sys.LoadRangeIndex = range;
        fLoadValue = 7.5f;
        settleReadings(1000, 0);
        EXPECT_EQ(fLoadValue.load(), 7.5f) << "direction " << direction << " range " << range;
    }
}

TEST_F(Acquisition, DeformationOfEachRangeFromItsOwnFactorAndZero)
{
    struct Case
    {
        int32_t card;
        int32_t range;
        double fullScale;
        int raw;
        int32_t zero;
        int32_t a1, ar;
        float expected;
    };
    const Case cases[] = {
        {1, 1, 10, 1000, 0, 10000, 1, 5.0f},         // 0.005 as a float is below 0.005: 1000.00002 steps
        {4, 2, 25, 1000, 0, 10000, 9800, 12.25f},    // 0.98: 1225.00002 steps of 0.01
        {2, 4, 1, -250, 0, 10000, 10000, -0.1245f},  // -249.99998 steps truncate toward zero
        {5, 3, 2, 1000, 2000, 10000, 10000, 0.499f}, // 2000 counts above the zero: 499.99997 steps
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "card " << c.card << " range " << c.range);
        fresh();
        useCard(c.card);
        sys.DeforRangeIndex = c.range;
        sys.DeforRangeFullScale = c.fullScale;
        sys.CurDeforAdjust[0] = c.a1;
        if (c.range > 1)
            sys.CurDeforAdjust[c.range - 1] = c.ar;
        sys.DeforSoftwareZero.fill(555);
        sys.DeforSoftwareZero[c.range - 1] = c.zero;
        settleReadings(0, c.raw);
        EXPECT_EQ(nDeforAD.load(), 4 * c.raw);
        EXPECT_FLOAT_EQ(fDeforValue.load(), c.expected);
    }
}

TEST_F(Acquisition, AveragesTheLastSixteenReadings)
{
    scriptReadings(1000, -3);
    tick();
    EXPECT_EQ(nLoadAD.load(), 250); // 1000 / 4 with fifteen zeros
    EXPECT_EQ(nDeforAD.load(), -1); // the sum shifts arithmetically
    settleReadings(1000, 8);
    EXPECT_EQ(nLoadAD.load(), 4000);
    EXPECT_EQ(nDeforAD.load(), 32);
    scriptReadings(0, 8);
    tick();
    EXPECT_EQ(nLoadAD.load(), 3750) << "the oldest reading leaves the window";
    EXPECT_EQ(nLoadADRaw.load(), 0);
}

TEST_F(Acquisition, IsaCounterAccumulatesDownCountsByDirectionAndReloads)
{
    struct Step
    {
        int counter;
        bool subtract;
        int32_t total;
    };
    const Step steps[] = {
        {5000, false, 0},                           // first reading: nothing before it
        {4990, false, 10},                          // 10 pulses added
        {4985, true, 5},                            // 5 pulses subtracted
        {900, false, 4090},                         // 4085 added, then reloaded (below 1000)
        {65521, false, 4090},                       // first reading after the reload is not counted
        {65500, false, 4111}, {65510, false, 4111}, // a rising reading adds nothing
    };
    for (const Step &s : steps) {
        card.setRead(Isa::InputPort, Isa::ConversionDone | (s.subtract ? Isa::CountDown : 0));
        card.scriptReads(Isa::Counter2Port, {uint8_t(s.counter & 0xFF), uint8_t(s.counter >> 8)});
        card.clearWrites();
        tick();
        EXPECT_EQ(nStrokeTotal.load(), s.total) << "counter " << s.counter;
        EXPECT_EQ(nCounterNow.load(), s.counter);
        const auto writes = card.takeWrites();
        const std::vector<SimulatedPortIo::Write> reload = {{0x313, 0x80}, {0x312, 0xF1}, {0x312, 0xFF}};
        const bool reloaded =
            std::search(writes.begin(), writes.end(), reload.begin(), reload.end()) != writes.end();
        EXPECT_EQ(reloaded, s.counter < 1000) << "counter " << s.counter;
        EXPECT_EQ(bCounterReloaded.load(), s.counter < 1000);
    }
    EXPECT_FLOAT_EQ(fStrokeValue.load(), 0.4111f);

    nStrokeZeroCount = 4000;
    card.scriptReads(Isa::Counter2Port, {uint8_t(65500 & 0xFF), uint8_t(65500 >> 8)});
    tick();
    EXPECT_EQ(nStrokeZero.load(), 121); // 4121 - 4000
    EXPECT_FLOAT_EQ(fStrokeValue.load(), 0.0121f);
}

TEST_F(Acquisition, PciIncrementsAreLatchedAndLargeOnesDiscarded)
{
    useCard(4);
    const uint16_t base = PciBase;
    int32_t expected = 0;
    for (int increment : {10, -20, 150, -100, 99, -99, 100, -7}) {
        const uint16_t word = uint16_t(int16_t(increment));
        card.scriptReads(base + Pci::StrokeHigh, {uint8_t(word >> 8)});
        card.scriptReads(base + Pci::StrokeLow, {uint8_t(word & 0xFF)});
        card.clearWrites();
        tick();
        if (std::abs(increment) < 100)
            expected += increment;
        EXPECT_EQ(nStrokeTotal.load(), expected) << "increment " << increment;

        // The latch: bit 7 of base+2 cleared, then set, the other bits kept.
        std::vector<uint8_t> control;
        for (const SimulatedPortIo::Write &w : card.takeWrites())
            if (w.first == base + Pci::AdControl)
                control.push_back(w.second);
        bool latched = false;
        for (size_t i = 0; i + 1 < control.size(); ++i)
            latched = latched ||
                      (!(control[i] & Pci::LatchStroke) && control[i + 1] == (control[i] | Pci::LatchStroke));
        EXPECT_TRUE(latched);
    }
    EXPECT_EQ(expected, -17);
    EXPECT_FLOAT_EQ(fStrokeValue.load(), -0.0017f);
}

TEST_F(Acquisition, LargeDeformationEncodersOfThePciCard)
{
    useCard(4);
    sys.UseLargeDefor = true;
    sys.LargeDeforType = 0;
    sys.LargeDeforOnePerPulse = 0.01;
    sys.LargeDeforTwoPerPulse = 0.02;
    nLargeDefor1Zero = 10;
    const uint16_t base = PciBase;
    card.scriptReads(base + Pci::LargeDefor1High, {0});
    card.scriptReads(base + Pci::LargeDefor1Low, {50});
    card.scriptReads(base + Pci::DeforGain, {0xFF}); // channel 2: -20
    card.scriptReads(base + Pci::LoadGain, {0xEC});
    tick();
    EXPECT_EQ(nLargeDefor1Total.load(), 50);
    EXPECT_EQ(nLargeDefor2Total.load(), -20);
    EXPECT_FLOAT_EQ(fLargeDefor1.load(), 0.4f); // (50 - 10) x 0.01
    EXPECT_FLOAT_EQ(fLargeDefor2.load(), -0.4f);
    tick(); // the deformation takes the encoders of the tick before
    EXPECT_FLOAT_EQ(fDeforValue.load(), 0.8f);

    sys.LargeDeforType = 1;
    tick();
    EXPECT_FLOAT_EQ(fDeforValue.load(), 0.4f);

    // The analogue sensor: range-1 formula with its own factor and zero 1, whatever the range.
    sys.LargeDeforType = 2;
    sys.LargeDeforStrokeAdjust = 5000;
    sys.DeforRangeIndex = 3;
    sys.DeforSoftwareZero = {0, 999, 999, 999};
    settleReadings(0, 1000);
    EXPECT_FLOAT_EQ(fDeforValue.load(), 2.5f); // 0.5 x 4000 x 10 / (8000 x 0.005f): 500.00001 steps
}

TEST_F(Acquisition, CounterIsLeftAloneWhereTheMachineHasNone)
{
    for (auto [cardType, machine, slippage] :
         {std::tuple{5, 0, false}, std::tuple{1, 3, false}, std::tuple{4, 0, true}}) {
        fresh();
        useCard(cardType);
        sys.MachineType = machine;
        sys.SlippageStroke = slippage;
        nStrokeZero = 250;
        fStrokeValue = 7.5f;
        tick(3);
        EXPECT_EQ(card.readCount(Isa::Counter2Port), 0);
        EXPECT_EQ(card.readCount(uint16_t(PciBase + Pci::StrokeHigh)), 0);
        if (cardType == 5) // the displacement still follows the unchanged count
            EXPECT_FLOAT_EQ(fStrokeValue.load(), 0.025f);
        else
            EXPECT_EQ(fStrokeValue.load(), 7.5f) << "machine " << machine << " slippage " << slippage;
    }
}

TEST_F(Acquisition, SpringMachineCompensatesTheFrameByForce)
{
    useCard(5); // no counter: nStrokeZero stays as set
    sys.MachineType = 5;
    sys.InitialStroke = 20;
    sys.StrokeRepair = 2;
    sys.LoadFullScale = 100;
    nStrokeZero = 1000;
    freeHeight = 5; // idle: the free height is forgotten
    test.SpringTCMode = 1;
    settleReadings(1000, 0); // 49.95 kN
    EXPECT_FLOAT_EQ(fStrokeValue.load(), float((-0.1 + 20) - 49.95f * 2 / 100.0));
    EXPECT_EQ(freeHeight, 0.0f);
    EXPECT_EQ(fDeforValue.load(), 0.0f);

    test.SpringTCMode = 2;
    scriptReadings(1000, 0);
    tick();
    EXPECT_FLOAT_EQ(fStrokeValue.load(), float((0.1 + 20) - 49.95f * 2 / 100.0));

    test.SpringTCMode = 0;
    fStrokeValue = 1.5f;
    tick();
    EXPECT_EQ(fStrokeValue.load(), 1.5f);
}

TEST_F(Acquisition, SpringCompensationNeedsAForceFullScale)
{
    useCard(5);
    sys.MachineType = 5;
    sys.InitialStroke = 20;
    sys.StrokeRepair = 2;
    sys.LoadFullScale = 0; // before a load sensor is configured
    nStrokeZero = 1000;
    test.SpringTCMode = 2;
    settleReadings(1000, 0);
    EXPECT_FLOAT_EQ(fStrokeValue.load(), float(0.1 + 20))
        << "no compensation instead of an infinite displacement";
}

// The demonstration card is used where the force and displacement must be set exactly.
class DemoAcquisition : public Acquisition
{
protected:
    void SetUp() override
    {
        Acquisition::SetUp();
        useCard(0);
    }
    // Force = 0.0005 x nLoadAD x 100.
    static void setForce(float force) { nLoadAD = int32_t(std::lround(force / 0.05)); }
};

TEST_F(DemoAcquisition, ExtensometerRemovalModes)
{
    bDeforTaken = true;
    fDeforAtTake = 1.5f;
    fStrokeAtTake = 4.0f;

    // Held at the removal.
    fStrokeValue = 10.0f;
    tick();
    EXPECT_FLOAT_EQ(fDeforValue.load(), 1.5f);

    // Carried on by the displacement, either way.
    test.AutoTakeDeforToStroke = true;
    tick();
    EXPECT_FLOAT_EQ(fDeforValue.load(), 7.5f);
    fStrokeValue = 2.0f;
    tick();
    EXPECT_FLOAT_EQ(fDeforValue.load(), 3.5f);

    // Displacement as deformation: nothing until the specimen is touched.
    sys.StrokeToDefor = true;
    sys.StrokeToDeforValue = 0.5f;
    setForce(0.2f);
    fStrokeValue = 10.0f;
    tick();
    EXPECT_EQ(fDeforValue.load(), 0.0f);
    EXPECT_EQ(fStrokeAtTake.load(), 10.0f);
    EXPECT_FALSE(bStrokeDeforStarted.load());
    setForce(0.5f);
    fStrokeValue = 10.5f;
    tick();
    EXPECT_TRUE(bStrokeDeforStarted.load());
    EXPECT_FLOAT_EQ(fDeforValue.load(), 0.5f);
    setForce(0.1f); // once started, the contact point stays
    fStrokeValue = 12.5f;
    tick();
    EXPECT_FLOAT_EQ(fDeforValue.load(), 2.5f);
}

TEST_F(Acquisition, ExtensometerRemovalReplacesTheAdReading)
{
    bDeforTaken = true;
    fDeforAtTake = 1.25f;
    settleReadings(0, 1000);
    EXPECT_FLOAT_EQ(fDeforValue.load(), 1.25f);
}

TEST_F(DemoAcquisition, StressAndStrainFromAreaAndGaugeLength)
{
    struct Case
    {
        double capacity; // > 5: kN
        float area, gauge;
        float stress, strain;
    };
    const Case cases[] = {
        {100, 50, 50, 200, 10},    // 10 kN over 50 mm²; 5 mm over 50 mm
        {100, 0.09f, 1, 100, 500}, // no usable area: 0.01 x force x 1000; gauge of 1: x 100
        {100, 0, 0, 100, 500},
        {5, 50, 100, 0.2f, 5}, // N display: 10 N over 50 mm²
        {5, 0.05f, 0.5f, 0.1f, 500},
        {5, 0.1f, 1.01f, 100, 495.04951f}, // 0.1 as a float is above 0.1: the area is used
    };
    for (const Case &c : cases) {
        sys.CurMaxLoad = c.capacity;
        so = c.area;
        lo = c.gauge;
        nLoadAD = 200;   // 10 (0.0005 x 200 x 100)
        nDeforAD = 1000; // 5 mm (0.0005 x 1000 x 10)
        tick();
        EXPECT_FLOAT_EQ(fLoadValue.load(), 10.0f);
        EXPECT_FLOAT_EQ(fDeforValue.load(), 5.0f);
        EXPECT_FLOAT_EQ(fStressValue.load(), c.stress) << "area " << c.area << " capacity " << c.capacity;
        EXPECT_FLOAT_EQ(fStrainValue.load(), c.strain) << "gauge " << c.gauge;
    }
}

TEST_F(DemoAcquisition, SoftwareZeroOfTheRangeAndDirectionWithoutQuantisationOrSignChange)
{
    struct Case
    {
        int32_t direction;
        int32_t loadRange;
        int32_t deforRange;
        float load, defor;
    };
    const Case cases[] = {
        {1, 3, 4, 48.5f, 3.0f}, // 0.0005 x (1000 - 30) x 100; 0.0005 x (1000 - 400) x 10
        {1, 1, 1, 49.5f, 4.5f},
        {2, 6, 2, 53.0f, 4.0f}, // compression zeros, and the force keeps its sign
        {2, 1, 3, 50.5f, 3.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "direction " << c.direction << " ranges " << c.loadRange << "/" << c.deforRange);
        sys.TensionSoftwareZero = {10, 20, 30, 40, 50, 60};
        sys.CompressSoftwareZero = {-10, -20, -30, -40, -50, -60};
        sys.DeforSoftwareZero = {100, 200, 300, 400};
        sys.LoadDirection = c.direction;
        sys.LoadRangeIndex = c.loadRange;
        sys.DeforRangeIndex = c.deforRange;
        nLoadAD = 1000;
        nDeforAD = 1000;
        tick();
        EXPECT_FLOAT_EQ(fLoadValue.load(), c.load);
        EXPECT_FLOAT_EQ(fDeforValue.load(), c.defor);
    }
}

TEST_F(DemoAcquisition, PeaksAreSignedMaxima)
{
    so = 100;
    for (int32_t ad : {200, 600, 400}) { // 10, 30, 20 kN
        nLoadAD = ad;
        tick();
    }
    EXPECT_FLOAT_EQ(fLoadPeak.load(), 30.0f);
    EXPECT_FLOAT_EQ(fStressPeak.load(), 300.0f);

    // As after a start in compression: the peak follows the force's signed value.
    fLoadPeak = -100.0f;
    for (int32_t ad : {-200, -400}) {
        nLoadAD = ad;
        tick();
    }
    EXPECT_FLOAT_EQ(fLoadPeak.load(), -10.0f);
}

TEST_F(DemoAcquisition, SyntheticReadingsEveryFiftyMillisecondsOfARunningTest)
{
    fStrokeValue = 3.0f;
    tick(100);
    EXPECT_EQ(nLoadAD.load(), 0) << "no test runs";

    bTestRunning = true;
    tick(24);
    EXPECT_EQ(nLoadAD.load(), 0);
    EXPECT_EQ(nDemoIndex.load(), 24);
    tick();
    EXPECT_EQ(nLoadAD.load(), 2); // profile 2 rises by 2 per reading
    EXPECT_EQ(nDeforAD.load(), 1);
    EXPECT_EQ(nDemoIndex.load(), 0);
    EXPECT_FLOAT_EQ(fLoadValue.load(), 0.1f);
    tick(25);
    EXPECT_EQ(nLoadAD.load(), 4);
    EXPECT_EQ(fStrokeValue.load(), 3.0f) << "the demonstration has no displacement";
}

TEST_F(DemoAcquisition, LoadedCurveReplaysAsATestAndHoldsItsLastPoint)
{
    constexpr int32_t points = 8;
    for (int32_t i = 0; i < points; ++i) {
        LoadCurve[i] = 10.0f * float(i + 1);
        DeforCurve[i] = float(i) + 0.5f;
        StrokeCurve[i] = -float(i);
        TimeCurve[i] = 0.4f * float(i + 1);
    }
    LoadCurve[points] = -1.0f; // never part of the replay
    nCurveCount = points;
    nCurvePeriod = 4; // a store every second tick moves the replay on
    so = 10;
    bTestRunning = true;

    std::vector<float> forces;
    for (int i = 0; i < 2 * points + 6; ++i) {
        tick();
        forces.push_back(fLoadValue.load());
    }
    const std::vector<float> expected = {10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60,
                                         60, 70, 70, 80, 80, 80, 80, 80, 80, 80, 80};
    EXPECT_EQ(forces, expected);
    EXPECT_EQ(nDemoIndex.load(), points);
    EXPECT_FLOAT_EQ(fDeforValue.load(), 7.5f);
    EXPECT_FLOAT_EQ(fStrokeValue.load(), -7.0f);
    EXPECT_FLOAT_EQ(fStressValue.load(), 8000.0f); // 80 kN over 10 mm²
    EXPECT_FLOAT_EQ(fLoadPeak.load(), 80.0f);
}

TEST_F(DemoAcquisition, ReplayOfAFullCurveNeverReadsPastTheBuffers)
{
    nCurveCount = CurveBufferSize;
    nDemoIndex = CurveBufferSize - 1;
    LoadCurve[CurveBufferSize - 1] = 42.0f;
    nCurvePeriod = 2;
    bTestRunning = true;
    tick(5);
    EXPECT_EQ(nDemoIndex.load(), CurveBufferSize);
    EXPECT_EQ(fLoadValue.load(), 42.0f);
}

// The conversion reads the calibration set under the calibration lock: while
// the GUI hands a new set over, the tick waits for the whole of it (the
// demonstration card too, which touches no port).
TEST_F(DemoAcquisition, ConversionWaitsForACalibrationHandOver)
{
    for (int32_t card : {0, 1}) {
        SCOPED_TRACE(card);
        useCard(card);
        CalibrationLockHolder handOver;
        tick();
        EXPECT_TRUE(handOver.released.load()) << "the tick converted during a hand-over";
    }
}
