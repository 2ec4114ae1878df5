/*
 * Lists the sensor slots in use, copies a chosen slot from the slot tables of SYSPARA into its
 * working fields, and words the range buttons to match. A caller passes the slot of the picked
 * item to the take function and asks for captions only afterwards, since they are worked out from
 * the full scale stored there. The gains and zeros are shared with the tick, so they are written
 * under CalibrationLock.
 */
#include "kovratest/settings/SensorSelection.h"

#include "common/SysPara.h"
#include "kovratest/machine/CardIo.h"
#include "platform/NumberFormat.h"

namespace {

const QString CapacityPicture = QStringLiteral("###0.####");

// Slots count from 0 in the code and from 1 on screen, so slot 0 reads "序号: 1".
QString slotSuffix(int slot)
{
    return QStringLiteral("(序号: ") + QString::number(slot + 1) + QStringLiteral(")");
}

// The tick converts with these while the choice is copied in: each gain is
// one whole store.
template <size_t N> void storeGains(std::array<int32_t, N> &to, const std::array<int32_t, N> &from)
{
    for (size_t k = 0; k < N; ++k)
        SetSharedValue(to[k], from[k]);
}

template <size_t N> void clearZeros(std::array<int32_t, N> &zeros)
{
    for (int32_t &zero : zeros)
        SetSharedValue(zero, int32_t(0));
}

} // namespace

std::vector<SensorItem> LoadSensorItems(const SYSPARA &sp)
{
    std::vector<SensorItem> items;
    for (int slot = 0; slot < SensorSlotCount; ++slot) {
        const LOADSENSOR &s = sp.LoadSensor[size_t(slot)];
        // Unused slots leave no gap in the list, so an item's position is not its slot: with slots
        // 0 and 2 in use, the second item carries slot 2.
        if (s.AddSymbol)
            items.push_back(
                {FormatFloat(CapacityPicture, s.MaxLoad) + QStringLiteral("kN") + slotSuffix(slot), slot});
    }
    return items;
}

std::vector<SensorItem> DeforSensorItems(const SYSPARA &sp)
{
    std::vector<SensorItem> items;
    for (int slot = 0; slot < SensorSlotCount; ++slot) {
        const DEFORSENSOR &d = sp.DeforSensor[size_t(slot)];
        if (d.AddSymbol)
            items.push_back({QStringLiteral("量程:") + FormatFloat(CapacityPicture, d.MaxDefor) +
                                 QStringLiteral("mm, ") + QStringLiteral("标距:") +
                                 FormatFloat(CapacityPicture, d.Range) + QStringLiteral("mm") +
                                 slotSuffix(slot),
                             slot});
    }
    return items;
}

void TakeLoadSensor(SYSPARA &sp, int slot)
{
    CalibrationLock calibration;
    // The slot indexes the array directly, so it must already lie within 0 to 3.
    const LOADSENSOR &s = sp.LoadSensor[size_t(slot)];
    sp.LoadSensorIndex = slot;
    sp.CurMaxLoad = s.MaxLoad;
    // Derived from the capacity stored just above; computed any earlier it would still describe
    // the previous sensor.
    sp.LoadFullScale = LoadFullScaleFor(sp.CurMaxLoad);
    sp.CurLoadFilter = s.FilterData;
    sp.CurLoadAmplify = s.Amplify;
    sp.CurLoadSelRange = s.SelRange;
    storeGains(sp.CurUpAdjust, s.UpAdjust);
    storeGains(sp.CurDownAdjust, s.DownAdjust);
}

void TakeDeforSensor(SYSPARA &sp, int slot)
{
    CalibrationLock calibration;
    const DEFORSENSOR &d = sp.DeforSensor[size_t(slot)];
    sp.DeforSensorIndex = slot;
    sp.DeforFullScale = d.MaxDefor;
    // Range of an extensometer slot is its gauge length; the measuring range is MaxDefor.
    sp.CurGaugeLength = d.Range;
    sp.CurDeforFilter = d.FilterData;
    sp.CurDeforSelRange = d.SelRange;
    sp.CurDeforAmplify = d.Amplify;
    storeGains(sp.CurDeforAdjust, d.Adjust);
}

void ClearLoadSoftwareZeros(SYSPARA &sp)
{
    CalibrationLock calibration;
    clearZeros(sp.TensionSoftwareZero);
    clearZeros(sp.CompressSoftwareZero);
}

void ClearDeforSoftwareZeros(SYSPARA &sp)
{
    CalibrationLock calibration;
    clearZeros(sp.DeforSoftwareZero);
}

LoadSensorCaptions LoadSensorCaptionsFor(double curMaxLoad, double loadFullScale)
{
    const bool kiloNewton = ForceInKiloNewton(curMaxLoad);
    const QString unit = kiloNewton ? QStringLiteral("kN") : QStringLiteral("N");
    LoadSensorCaptions captions;
    captions.title = kiloNewton ? QStringLiteral("试验力(kN)") : QStringLiteral("试验力(N)");
    // The unit follows the capacity but the number comes from the full scale, so both arguments
    // must belong to the same sensor. The full scale is already in the unit shown: a 2 kN sensor
    // has 2000, and a factor of 0.5 gives "1000N".
    for (size_t k = 0; k < captions.ranges.size(); ++k)
        captions.ranges[k] =
            FormatFloat(QStringLiteral("####0.###"), loadFullScale * LoadRangeFactors[k]) + unit;
    return captions;
}

std::array<QString, 4> DeforSensorCaptionsFor(double deforFullScale)
{
    std::array<QString, 4> captions;
    for (size_t k = 0; k < captions.size(); ++k)
        captions[k] = FormatFloat(QStringLiteral("###0.###"), deforFullScale * DeforRangeFactors[k]) +
                      QStringLiteral("mm");
    return captions;
}

void CentreDeforOffsetOnIsa(int cardType)
{
    if (cardType >= 1 && cardType <= 3)
        PortOut(Isa::DeforZeroPort, 128);
}
