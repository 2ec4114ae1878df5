/*
 * Turns force, deformation and displacement signals into the live values on a sample tick, or
 * replays or simulates them for card type 0. Force is converted first because the spring free
 * height, the stress and the spring stroke correction read it. Displacement comes last, so the
 * deformation steps before it work with the stroke an earlier tick stored. Results go into shared
 * atomics, while area, gauge length and free height are reached through exchangeable pointers into
 * the results record. Conversions run under the calibration lock; the averaging windows and their
 * position are plain variables, so a reset must not overlap a tick.
 */
#include "kovratest/tick/Acquisition.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "kovratest/tick/TickControl.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

int32_t nLoadWindow[AverageWindowLength];
int32_t nDeforWindow[AverageWindowLength];

namespace {

// One position serves both windows. AcquireChannels advances it after both averages; advancing it
// inside average() would move it twice a tick.
int32_t windowPos = 0;

// The specimen fields belong to the results record, which the GUI writes while
// the tick runs: the pointers and the values are reached atomically.
float noSpecimenArea = 0, noGaugeLength = 0, noFreeHeight = 0;
// Until a record is attached these point at local zeros, so the accessors below need no null test
// and a zero area or gauge length selects the fallback scaling.
std::atomic<float *> specimenArea{&noSpecimenArea};
std::atomic<float *> specimenGaugeLength{&noGaugeLength};
std::atomic<float *> specimenFreeHeight{&noFreeHeight};

float loadSpecimen(const std::atomic<float *> &field)
{
    return std::atomic_ref<float>(*field.load(std::memory_order_acquire)).load(std::memory_order_relaxed);
}

void storeSpecimen(const std::atomic<float *> &field, float value)
{
    std::atomic_ref<float>(*field.load(std::memory_order_acquire)).store(value, std::memory_order_relaxed);
}

// Full scales from which each resolution step applies, largest first.
struct StepRow
{
    double fromFullScale;
    float step;
};
constexpr StepRow stepTable[] = {
    {2000, 1.0f}, {1000, 0.5f}, {400, 0.2f}, {200, 0.1f},  {100, 0.05f},   {40, 0.02f},    {20, 0.01f},
    {10, 0.005f}, {4, 0.002f},  {2, 0.001f}, {1, 0.0005f}, {0.4, 0.0002f}, {0.2, 0.0001f}, {0.1, 0.00005f},
};

// The product of two calibration factors, exact: a 32-bit product would turn
// factors above about 4.6 (46341) negative.
double factorProduct(int32_t a, int32_t b)
{
    return double(int64_t(a) * b);
}

// Wraps through unsigned arithmetic, since signed overflow is undefined. A difference taken across
// the wrap stays right: a total of 2147483647 plus 1 becomes -2147483648, and sub32 of the two
// still gives 1.
int32_t add32(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}
int32_t sub32(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}

// Appends a reading to its window and returns the window's sum >> 2 (four
// times the mean; a full-scale reading is about 8000).
int32_t average(int32_t (&window)[AverageWindowLength], int32_t reading)
{
    window[windowPos] = reading;
    int32_t sum = 0;
    for (int32_t value : window)
        sum += value;
    // The shift rounds a negative sum down, so -5 gives -2. After a reset the zeros still in the
    // window pull the result towards zero until readings have replaced them.
    return sum >> 2;
}

// Deformation while the extensometer is off: held, or carried on by the
// displacement once the specimen has been touched.
void deforFromRemoval(const SYSPARA &sp)
{
    const double stroke = fStrokeValue.load();
    // Without StrokeToDefor the removal point is fixed: the deformation is held there, or grows by
    // the distance travelled since. Removed at stroke 12 with 0.5 held, a stroke of 15 gives 3.5.
    if (!sp.StrokeToDefor) {
        if (!TestPara->AutoTakeDeforToStroke)
            fDeforValue.store(fDeforAtTake.load());
        else
            fDeforValue.store(float(std::fabs(stroke - fStrokeAtTake.load()) + fDeforAtTake.load()));
        return;
    }
    // Until the force reaches StrokeToDeforValue the reference follows the stroke and the
    // deformation stays 0. The flag then latches, so a later drop in force does not move the
    // reference, which is the last stroke seen below the threshold.
    if (!bStrokeDeforStarted.load()) {
        if (fLoadValue.load() >= sp.StrokeToDeforValue) {
            bStrokeDeforStarted.store(true);
        } else {
            fStrokeAtTake.store(float(stroke));
            fDeforAtTake.store(0);
        }
    }
    fDeforValue.store(float(std::fabs(stroke - fStrokeAtTake.load()) + fDeforAtTake.load()));
}

// Needs the force and deformation of this tick to be stored already. Above a CurMaxLoad of 5 the
// force counts as kN and is scaled by 1000 to give N/mm².
void stressAndStrain(const SYSPARA &sp)
{
    const double load = fLoadValue.load();
    const bool kiloNewton = sp.CurMaxLoad > 5;
    // Without a usable area or gauge length the live values still move: as
    // over 100 mm² and 1 mm.
    const std::optional<double> stress = SpecimenStress(load, loadSpecimen(specimenArea), kiloNewton);
    fStressValue.store(float(stress ? *stress : kiloNewton ? 0.01 * load * 1000 : 0.01 * load));

    const double defor = fDeforValue.load();
    const std::optional<double> strain = SpecimenStrain(defor, loadSpecimen(specimenGaugeLength));
    fStrainValue.store(float(strain ? *strain : defor * 100));
}

// The curve shown at the last force sensor change, by its store number: its
// forces are of the old sensor's unit.
constexpr uint64_t noOldUnitCurve = std::numeric_limits<uint64_t>::max();
std::atomic<uint64_t> oldUnitCurve{noOldUnitCurve};

// The demonstration replays a loaded curve of more than five points, unless
// a force sensor change came after it.
int32_t replayedPoints()
{
    // The store number identifies the curve, so another curve stored later can be replayed again.
    if (nCurveCount.stores() == oldUnitCurve.load())
        return 0;
    // The limit keeps the replay index inside the curve arrays even if the count is larger than
    // the buffer.
    const int32_t count = std::min(nCurveCount.load(std::memory_order_acquire), CurveBufferSize);
    return count > 5 ? count : 0;
}

// Here 2000 counts above the zero make full scale, unlike the 8000 of the card path: 400 counts at
// a full scale of 100 give 20. An invalid range or direction leaves the last force standing.
void convertDemonstrationLoad(const SYSPARA &sp)
{
    const int32_t loadRange = sp.LoadRangeIndex;
    if (loadRange < 1 || loadRange > 6 || (sp.LoadDirection != 1 && sp.LoadDirection != 2))
        return;
    const int32_t zero = sp.LoadDirection == 1 ? sp.TensionSoftwareZero[loadRange - 1]
                                               : sp.CompressSoftwareZero[loadRange - 1];
    fLoadValue.store(float(0.0005 * double(sub32(nLoadAD.load(), zero)) * sp.LoadRangeFullScale));
}

// A demonstration test has run since the synthetic readings were last reset.
bool demonstrationRan = false;

void acquireDemonstration(const SYSPARA &sp)
{
    // A card's counts stay live after a test; the synthetic ones would hold
    // the stop's value, and a zero taken then would shift every later force.
    // The shown values are the replay's and stay.
    if (bTestRunning.load()) {
        demonstrationRan = true;
    } else if (demonstrationRan) {
        demonstrationRan = false;
        // Runs on the first idle tick after a test, ahead of the replay branch, so the counts are
        // cleared even when a curve is being shown.
        ResetSimulatedReadings();
        nLoadAD.store(0);
        nDeforAD.store(0);
    }

    if (const int32_t count = replayedPoints()) {
        // Replay of a loaded curve; the store step moves the position on. The
        // position may reach the point count: the last point is held there.
        const int32_t i = std::clamp(nDemoIndex.load(), 0, count - 1);
        fLoadValue.store(LoadCurve[i]);
        fDeforValue.store(DeforCurve[i]);
        fStrokeValue.store(StrokeCurve[i]);
        fCurveTime.store(TimeCurve[i]);
        stressAndStrain(sp);
        return;
    }

    if (bTestRunning.load()) {
        // Without a replay nDemoIndex is a tick counter rather than a curve position. New
        // synthetic counts are made once 50 ms of ticks have passed, and it restarts from 0.
        const int32_t ticks = nDemoIndex.load() + 1;
        nDemoIndex.store(ticks);
        if (ticks * SamplePeriodMs >= 50) {
            nLoadAD.store(SimulateLoadAD(2));
            nDeforAD.store(SimulateDeforAD(2));
            nDemoIndex.store(0);
        }
    }

    convertDemonstrationLoad(sp);

    if (bDeforTaken.load()) {
        deforFromRemoval(sp);
    } else {
        const int32_t deforRange = sp.DeforRangeIndex;
        if (deforRange >= 1 && deforRange <= 4)
            fDeforValue.store(
                float(0.0005 * double(sub32(nDeforAD.load(), sp.DeforSoftwareZero[deforRange - 1])) *
                      sp.DeforRangeFullScale));
    }
    stressAndStrain(sp);
}

// The range index is 1-based and also selects the zero; it is checked first because it indexes the
// arrays. An invalid range or direction keeps the previous force.
void convertLoad(const SYSPARA &sp)
{
    const int32_t range = sp.LoadRangeIndex;
    const int32_t direction = sp.LoadDirection;
    if (range < 1 || range > 6 || (direction != 1 && direction != 2))
        return;
    const auto &adjust = direction == 1 ? sp.CurUpAdjust : sp.CurDownAdjust;
    const auto &zero = direction == 1 ? sp.TensionSoftwareZero : sp.CompressSoftwareZero;
    const double c = LoadCalibration(range, SharedValue(adjust[0]), SharedValue(adjust[range - 1]));
    const float value = QuantisedReading(c, sub32(nLoadAD.load(), zero[range - 1]), sp.LoadRangeFullScale);
    // Compression counts that fall below the zero are turned into a positive force: a value of
    // -500 is stored as 500.
    fLoadValue.store(direction == 2 ? -value : value);
}

void convertDefor(const SYSPARA &sp)
{
    const int32_t range = sp.DeforRangeIndex;
    if (range < 1 || range > 4)
        return;
    const double c =
        DeforCalibration(range, SharedValue(sp.CurDeforAdjust[0]), SharedValue(sp.CurDeforAdjust[range - 1]));
    fDeforValue.store(
        QuantisedReading(c, sub32(nDeforAD.load(), sp.DeforSoftwareZero[range - 1]), sp.DeforRangeFullScale));
}

// Takes the spring's free height once per run, at the stroke where the force reaches the preload.
// SpringProLoadRate is a percentage: 2 at a full scale of 1000 means a force of 20. A height of
// zero or below means not yet taken, and control state 0 clears it for the next run.
void springFreeHeight(const SYSPARA &sp)
{
    if (CurrentCtrlState() == 0) {
        storeSpecimen(specimenFreeHeight, 0);
        return;
    }
    if (loadSpecimen(specimenFreeHeight) <= 0 &&
        double(fLoadValue.load()) >= 0.01 * sp.LoadRangeFullScale * double(sp.SpringProLoadRate))
        storeSpecimen(specimenFreeHeight, fStrokeValue.load());
}

// Chooses the deformation source by machine type and settings. Machine types without a branch here
// keep the value they have.
void acquireDefor(const SYSPARA &sp)
{
    const int32_t machine = sp.MachineType;
    if ((machine >= 0 && machine <= 4) || machine == 7) {
        if (!sp.UseLargeDefor) {
            if (sp.CompressDefor) {
                // The serial meters are polled once at least 10 ms of ticks have passed, not
                // necessarily on each tick.
                const int32_t ticks = nMeterTicks.load() + 1;
                nMeterTicks.store(ticks);
                if (ticks * SamplePeriodMs >= 10) {
                    readSerialMeters(sp.SlippageStroke);
                    nMeterTicks.store(0);
                }
            } else if (bDeforTaken.load()) {
                deforFromRemoval(sp);
            } else {
                convertDefor(sp);
            }
            return;
        }
        switch (sp.LargeDeforType) {
        case 0:
            fDeforValue.store(fLargeDefor1.load() - fLargeDefor2.load());
            break;
        case 1:
            fDeforValue.store(fLargeDefor1.load());
            break;
        case 2:
            // This type uses the deformation channel with its own factor, and takes the zero of
            // range 1 whatever range is selected.
            fDeforValue.store(QuantisedReading(double(sp.LargeDeforStrokeAdjust) * 0.0001,
                                               sub32(nDeforAD.load(), sp.DeforSoftwareZero[0]),
                                               sp.DeforRangeFullScale));
            break;
        default:
            break;
        }
    } else if (machine == 5) {
        const double freeHeight = loadSpecimen(specimenFreeHeight);
        // Spring deflection is the distance from the free height, and stays 0 until that height
        // has been taken.
        fDeforValue.store(freeHeight > 0 ? float(std::fabs(double(fStrokeValue.load()) - freeHeight)) : 0.0f);
    }
}

// The two bytes form a signed 16-bit step: FF and FB give -5. A step of 100 or more in either
// direction is dropped as 0 instead of being added to the total.
int32_t pciIncrement(uint16_t highPort, uint16_t lowPort)
{
    const uint8_t high = PortIn(highPort);
    const uint8_t low = PortIn(lowPort);
    const int32_t increment = int16_t(uint16_t(high << 8 | low));
    return std::abs(increment) >= 100 ? 0 : increment;
}

void countIsaStroke()
{
    CardPortLock lock;
    const uint8_t inputs = PortIn(Isa::InputPort);
    nPortBase10 = inputs;
    const int32_t now = ReadStrokeCounter();
    const int32_t prev = nCounterPrev.load();
    nCounterNow.store(now);
    // The counter runs down, so the pulses are the previous reading minus the new one, and the
    // input bit gives their sign: 5000 then 4990 is 10 pulses. The tick after a reload adds
    // nothing, because its previous reading predates the reload.
    if (!bCounterReloaded.load() && uint32_t(prev) > uint32_t(now)) {
        const int32_t pulses = prev - now;
        const int32_t total = nStrokeTotal.load();
        nStrokeTotal.store((inputs & Isa::CountDown) ? sub32(total, pulses) : add32(total, pulses));
    }
    nCounterPrev.store(now);
    bCounterReloaded.store(false);
    // Reloaded well before zero, so that the count does not run through it between ticks. The
    // start value goes out low byte first.
    if (now < 1000) {
        PortOut(Isa::TimerControlPort, Isa::LatchCounter2);
        PortOut(Isa::Counter2Port, Isa::CounterStart & 0xFF);
        PortOut(Isa::Counter2Port, Isa::CounterStart >> 8);
        bCounterReloaded.store(true);
    }
}

// The latch pulse must come before the reads of its counter. What is read is added as an
// increment, not taken as a position.
void countPciStroke(const SYSPARA &sp)
{
    CardPortLock lock;
    const uint16_t base = uint16_t(nIoBase);
    PulsePciLatch(Pci::LatchStroke);
    nStrokeTotal.store(
        add32(nStrokeTotal.load(), pciIncrement(base + Pci::StrokeHigh, base + Pci::StrokeLow)));
    if (!sp.UseLargeDefor)
        return;
    PulsePciLatch(Pci::LatchLargeDefor1);
    const int32_t one = pciIncrement(base + Pci::LargeDefor1High, base + Pci::LargeDefor1Low);
    PulsePciLatch(Pci::LatchLargeDefor2);
    // The second large-deformation counter is read at the offsets named for the gains.
    const int32_t two = pciIncrement(base + Pci::DeforGain, base + Pci::LoadGain);
    nLargeDefor1Total.store(add32(nLargeDefor1Total.load(), one));
    nLargeDefor2Total.store(add32(nLargeDefor2Total.load(), two));
    fLargeDefor1.store(
        float(double(sub32(nLargeDefor1Total.load(), nLargeDefor1Zero.load())) * sp.LargeDeforOnePerPulse));
    fLargeDefor2.store(
        float(double(sub32(nLargeDefor2Total.load(), nLargeDefor2Zero.load())) * sp.LargeDeforTwoPerPulse));
}

void acquireStroke(const SYSPARA &sp)
{
    if (sp.MachineType == 3 || sp.SlippageStroke)
        return;
    const int32_t card = sp.CardType;
    if (card >= 1 && card <= 3)
        countIsaStroke();
    else if (card == 4)
        countPciStroke(sp);
    // For card type 5 nStrokeZero is not derived from the pulse total but used as it stands.
    if (card != 5)
        nStrokeZero.store(sub32(nStrokeTotal.load(), nStrokeZeroCount.load()));

    const double zero = nStrokeZero.load();
    const double perPulse = SharedValue(sp.StrokePerPulse);
    const float count = float(zero * perPulse);
    fStrokeCount.store(count);
    if (sp.MachineType != 5) {
        fStrokeValue.store(count);
        return;
    }
    // The share of travel caused by the force is taken off the spring machine's stroke;
    // fStrokeCount keeps the uncorrected travel.
    const double compensation = SpringStrokeCorrection(fLoadValue.load(), sp.StrokeRepair, sp.LoadFullScale);
    // The mode decides whether pulses shorten or lengthen the initial stroke. With 1000 pulses of
    // 0.01, an initial stroke of 50 and a correction of 0.2, mode 1 gives 39.8 and mode 2 gives
    // 59.8. Other modes leave fStrokeValue unchanged.
    switch (TestPara->SpringTCMode) {
    case 1:
        fStrokeValue.store(float((-zero * perPulse + sp.InitialStroke) - compensation));
        break;
    case 2:
        fStrokeValue.store(float((zero * perPulse + sp.InitialStroke) - compensation));
        break;
    default:
        break;
    }
}

void raise(std::atomic<float> &peak, float value)
{
    // A compare-exchange, so that a reset from the GUI thread is never
    // overwritten by the old peak.
    float current = peak.load();
    // A failed exchange reloads current, so the value is compared again with whatever peak another
    // thread has just set.
    while (value > current && !peak.compare_exchange_weak(current, value)) {
    }
}

} // namespace

// The first row reached wins, which is why the table must stay in descending order: 500 gives 0.2.
// Anything below the last row gets the finest step.
float ResolutionStep(double fullScale)
{
    for (const StepRow &row : stepTable)
        if (fullScale >= row.fromFullScale)
            return row.step;
    return stepTable[std::size(stepTable) - 1].step;
}

// Factors are stored in ten-thousandths. Range 1 uses its own factor alone; higher ranges multiply
// it by theirs, so 10000 and 20000 give 2.0. A range outside 1 to 6 gives 0, and with it a zero
// reading.
double LoadCalibration(int32_t range, int32_t u1, int32_t ur)
{
    if (range == 1)
        return u1 * 0.0001;
    if (range >= 2 && range <= 5)
        return factorProduct(u1, ur) * 1e-8;
    // The double 1.25 comes between the factors, so this product is not formed in 32 bits either.
    if (range == 6)
        return u1 * 1.25 * ur * 1e-8;
    return 0;
}

double DeforCalibration(int32_t range, int32_t a1, int32_t ar)
{
    if (range == 1)
        return a1 * 0.0001;
    if (range >= 2 && range <= 4)
        return factorProduct(a1, ar) * 1e-8;
    return 0;
}

// Scales counts so that 8000 with a factor of 1 is full scale, then cuts to whole resolution
// steps. At full scale 1000 the step is 0.5: 4001 counts make 1000.25 steps, cut to 1000, which
// gives 500.
float QuantisedReading(double c, int32_t counts, double fullScale)
{
    const float step = ResolutionStep(fullScale);
    const long double quotient = (long double)c * counts * fullScale / ((long double)step * 8000);
    // Truncation goes towards zero, so noise of less than one step on either side of zero shows as
    // 0.
    return float(step * std::trunc(quotient));
}

std::optional<double> SpecimenStress(double load, double area, bool kiloNewton)
{
    // Written as a negated comparison so that NaN is refused along with small areas.
    if (!(area > 0.1))
        return std::nullopt;
    return kiloNewton ? load * 1000 / area : load / area;
}

// Strain in percent: 0.5 over a gauge length of 50 gives 1. A gauge length of exactly 1 is refused
// too.
std::optional<double> SpecimenStrain(double defor, double gauge)
{
    if (!(gauge > 1))
        return std::nullopt;
    return defor * 100 / gauge;
}

// The pointers are kept, not the values, so the fields must outlive their use here. Passing null
// returns a field to its local fallback; do so before the record goes away.
void SetSpecimenFields(float *fSo, float *fLo, float *fFreeHeight)
{
    specimenArea.store(fSo ? fSo : &noSpecimenArea, std::memory_order_release);
    specimenGaugeLength.store(fLo ? fLo : &noGaugeLength, std::memory_order_release);
    specimenFreeHeight.store(fFreeHeight ? fFreeHeight : &noFreeHeight, std::memory_order_release);
}

void AcquireChannels()
{
    // The conversion reads the calibration set whole.
    CalibrationLock calibration;
    const SYSPARA &sp = *SysPara;
    const int32_t card = sp.CardType;
    if (card == 0) {
        acquireDemonstration(sp);
        return;
    }
    // An unknown card type leaves the live values and the windows as they are.
    if (card < 1 || card > 5)
        return;

    const int32_t loadRaw = ReadLoadAD();
    const int32_t deforRaw = ReadDeforAD();
    nLoadADRaw.store(loadRaw);
    nDeforADRaw.store(deforRaw);
    nLoadAD.store(average(nLoadWindow, loadRaw));
    nDeforAD.store(average(nDeforWindow, deforRaw));
    windowPos = (windowPos + 1) % AverageWindowLength;

    convertLoad(sp);
    if (sp.MachineType == 5)
        springFreeHeight(sp);
    acquireDefor(sp);
    stressAndStrain(sp);
    acquireStroke(sp);
}

// Converts the latest counts again at once with the new sensor's settings, without adding a
// reading to the averages.
void ConvertLoadOfNewSensor()
{
    CalibrationLock calibration;
    // Marked before replayedPoints() is asked, so the curve on show no longer blocks the
    // demonstration conversion.
    oldUnitCurve.store(nCurveCount.stores());
    const SYSPARA &sp = *SysPara;
    const int32_t card = sp.CardType;
    if (card == 0 && !replayedPoints())
        convertDemonstrationLoad(sp);
    else if (card >= 1 && card <= 5)
        convertLoad(sp);
}

// Reads the stored live values, so it belongs after the acquisition of the same tick.
void TrackPeaks()
{
    raise(fLoadPeak, fLoadValue.load());
    raise(fStressPeak, fStressValue.load());
}

// Makes the present total the new origin. The total itself runs on, so no pulses are lost by
// zeroing.
void ZeroStrokeCounts()
{
    nStrokeZeroCount.store(nStrokeTotal.load());
    nStrokeZero.store(0);
    fStrokeValue.store(0);
    fStrokeCount.store(0);
}

// The removal reference is cleared as well, since it was measured from the old origin.
void ZeroStroke()
{
    ZeroStrokeCounts();
    fDeforAtTake.store(0);
    fStrokeAtTake.store(0);
}

// Proportional to the force: 500 of 1000 with a repair value of 0.4 gives 0.2. A zero full scale
// gives no correction instead of a division by zero.
double SpringStrokeCorrection(double load, double strokeRepair, double loadFullScale)
{
    return loadFullScale == 0 ? 0.0 : load * strokeRepair / loadFullScale;
}

void SetSpecimenFreeHeight(float freeHeight)
{
    storeSpecimen(specimenFreeHeight, freeHeight);
}

// Clearing oldUnitCurve lets a curve barred by a sensor change be replayed again.
void ResetAcquisition()
{
    std::fill(std::begin(nLoadWindow), std::end(nLoadWindow), 0);
    std::fill(std::begin(nDeforWindow), std::end(nDeforWindow), 0);
    windowPos = 0;
    demonstrationRan = false;
    oldUnitCurve.store(noOldUnitCurve);
}
