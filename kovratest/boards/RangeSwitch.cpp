/*
 * Turns a range number into an amplifier code on the card and into the full scale that goes with
 * it. gainPath decides by card type which column of the gain tables and which register apply, and
 * writeGain does lookup and output for both channels. The Write functions touch only the hardware
 * and the Select functions only the parameters, so a range change needs both. The remaining
 * functions prepare display texts and write the offset and large-deformation settings.
 */
#include "kovratest/boards/RangeSwitch.h"

#include "common/SysPara.h"
#include "kovratest/machine/CardIo.h"
#include "platform/NumberFormat.h"

// Row r - 1 belongs to range r; within a row come the factor, the ISA codes and the PCI codes,
// each pair indexed by gain set. The order must match the range buttons, whose ids are these range
// numbers.
const std::array<RangeGain, 6> LoadRangeGains{{
    {1, {0x12, 0x13}, {0x0A, 0x0E}},
    {0.5, {0x13, 0x14}, {0x0E, 0x12}},
    {0.2, {0x19, 0x1A}, {0x07, 0x0B}},
    {0.1, {0x1A, 0x1B}, {0x0B, 0x0F}},
    {0.05, {0x1B, 0x1C}, {0x0F, 0x13}},
    // 50 x 400 has no code: range 6 runs with 16000 and the conversion makes
    // up the factor 1.25. Set 1 offers no sixth range.
    {0.02, {0x1C, NoGainCode}, {0x13, NoGainCode}},
}};

// The same values as the first four force rows, kept separately because deformation has no ranges
// 5 and 6.
const std::array<RangeGain, 4> DeforRangeGains{{
    {1, {0x12, 0x13}, {0x0A, 0x0E}},
    {0.5, {0x13, 0x14}, {0x0E, 0x12}},
    {0.2, {0x19, 0x1A}, {0x07, 0x0B}},
    {0.1, {0x1A, 0x1B}, {0x0B, 0x0F}},
}};

namespace {

enum class GainPath { None, Isa, Pci };

// The gain registers by card type: any type the table does not know is
// driven as an ISA card.
GainPath gainPath(int32_t cardType)
{
    // HardwareZeroPortsFor sorts the card types in the same way, so a new type has to be added in
    // both places. Types 1 to 3, negative ones and those from 9 up end as ISA.
    if (cardType == 0 || (cardType >= 6 && cardType <= 8))
        return GainPath::None;
    if (cardType == 4 || cardType == 5)
        return GainPath::Pci;
    return GainPath::Isa;
}

template <size_t N>
std::optional<int32_t> gainCode(const std::array<RangeGain, N> &table, int32_t range, int32_t gainSet,
                                bool pci)
{
    // Checked before indexing, so a bad range or set yields nothing. Range 6 of the force table in
    // set 1 passes this test and is stopped below by NoGainCode.
    if (range < 1 || range > int32_t(N) || gainSet < 0 || gainSet > 1)
        return std::nullopt;
    const RangeGain &row = table[size_t(range - 1)];
    const int32_t code = (pci ? row.pci : row.isa)[size_t(gainSet)];
    if (code == NoGainCode)
        return std::nullopt;
    return code;
}

// The code of a range to the card's gain register: whole to the PCI register
// (remembered in pciCode), into the low bits of the ISA port's shadow otherwise.
template <size_t N>
bool writeGain(const std::array<RangeGain, N> &table, int32_t cardType, int32_t range, int32_t gainSet,
               int32_t &isaShadow, uint16_t isaPort, uint16_t pciOffset, int32_t &pciCode)
{
    const GainPath path = gainPath(cardType);
    if (path == GainPath::None)
        return false;
    const auto code = gainCode(table, range, gainSet, path == GainPath::Pci);
    // Leaves before any output, so the card, the shadow and the remembered code keep the previous
    // gain.
    if (!code)
        return false;
    if (path == GainPath::Pci) {
        PortOut(uint16_t(nIoBase + pciOffset), uint8_t(*code));
        pciCode = *code;
    } else {
        // The port also carries the pulse gate bits; going through the shadow changes the gain and
        // leaves those as they were.
        UpdateShadowPort(isaShadow, isaPort, Isa::PulseGateBits, uint8_t(*code));
    }
    return true;
}

// At most three decimals, without trailing zeros: 20 gives "20" and 0.5 gives "0.5".
QString scaleText(double value)
{
    return FormatFloat(QStringLiteral("###0.###"), value);
}

} // namespace

std::optional<int32_t> LoadGainCode(int32_t range, int32_t gainSet, bool pci)
{
    return gainCode(LoadRangeGains, range, gainSet, pci);
}

std::optional<int32_t> DeforGainCode(int32_t range, int32_t gainSet, bool pci)
{
    return gainCode(DeforRangeGains, range, gainSet, pci);
}

// For card type 4, range 3 and CurLoadAmplify 1 the lookup gives 0x0B, which goes to the PCI load
// gain register and into nLoadGainCode.
bool WriteLoadGain(const SYSPARA &sp, int32_t range)
{
    return writeGain(LoadRangeGains, sp.CardType, range, sp.CurLoadAmplify, nPort301, Isa::LoadGainPort,
                     Pci::LoadGain, nLoadGainCode);
}

bool WriteDeforGain(const SYSPARA &sp, int32_t range)
{
    return writeGain(DeforRangeGains, sp.CardType, range, sp.CurDeforAmplify, nPort300, Isa::DeforGainPort,
                     Pci::DeforGain, nDeforGainCode);
}

// The machine type is asked first, so on types 5 and 6 UseLargeDefor has no effect. The sensor
// index is bounded before it selects a slot.
double DeforMeasuringFullScale(const SYSPARA &sp)
{
    if (sp.MachineType == 5 || sp.MachineType == 6)
        return sp.MaxStroke;
    if (sp.UseLargeDefor)
        return sp.MaxLargeDefor;
    return sp.DeforSensor[size_t(BoundedSensorSlot(sp.DeforSensorIndex))].MaxDefor;
}

// The range is not checked here and must be valid. With a LoadFullScale of 300, range 3 stores a
// full scale of 300 x 0.2 = 60, index 3 and saved index 2.
void SelectLoadRange(SYSPARA &sp, int32_t range)
{
    // Held to the end of the function, so code taking the same lock never meets the new full scale
    // with the old index.
    CalibrationLock calibration;
    const double factor = LoadRangeGains[size_t(range - 1)].factor;
    sp.LoadRangeFullScale = range == 1 ? sp.LoadFullScale : sp.LoadFullScale * factor;
    sp.LoadRangeIndex = range;
    sp.SaveLoadRangeIndex = range - 1;
}

void SelectDeforRange(SYSPARA &sp, int32_t range)
{
    CalibrationLock calibration;
    // Read under the lock as well. A sensor with MaxDefor 25 gives 12.5 in range 2.
    const double fullScale = DeforMeasuringFullScale(sp);
    const double factor = DeforRangeGains[size_t(range - 1)].factor;
    sp.DeforRangeFullScale = range == 1 ? fullScale : fullScale * factor;
    sp.DeforRangeIndex = range;
    sp.SaveDeforRangeIndex = range - 1;
}

// A full scale of 50 labels the dial 10, 20, 30 and 40, then 0 for the start and 50 for the end.
std::array<QString, 6> LoadDialAssignments(double rangeFullScale)
{
    // Extended precision, as the dial's labels were always computed.
    const auto label = [rangeFullScale](int k) {
        return FloatToStr(double((long double)rangeFullScale * k * 0.2L));
    };
    return {QStringLiteral("_level0.TextField1=") + label(1),
            QStringLiteral("_level0.TextField2=") + label(2),
            QStringLiteral("_level0.TextField3=") + label(3),
            QStringLiteral("_level0.TextField4=") + label(4),
            QStringLiteral("_level0.TextField0=") + FloatToStr(0),
            QStringLiteral("_level0.MaxTextField=") + FloatToStr(rangeFullScale)};
}

AdjustRangeTexts LoadAdjustTexts(int32_t machineType, double curMaxLoad, double rangeFullScale)
{
    AdjustRangeTexts texts;
    texts.range = scaleText(rangeFullScale);
    if (machineType >= 0 && machineType <= 5) {
        // The machine's maximum load chooses the unit, not the range; exactly 5 still counts as N.
        // The number itself is not converted, so rangeFullScale must already be in that unit.
        if (curMaxLoad > 5) {
            texts.group = QStringLiteral("调整") + scaleText(rangeFullScale) + QStringLiteral("kN档");
            texts.unit = QStringLiteral("kN");
        } else {
            texts.group = QStringLiteral("调整") + FormatFloat(QStringLiteral("###0.## "), rangeFullScale) +
                          QStringLiteral("N档");
            texts.unit = QStringLiteral("N");
        }
    } else if (machineType == 6) {
        texts.group = QStringLiteral("调整") + scaleText(rangeFullScale) + QStringLiteral("N.m档");
        texts.unit = QStringLiteral("N.m");
    }
    return texts;
}

// Leaves unit empty, since only the force dialog has a unit label to change.
AdjustRangeTexts DeforAdjustTexts(double rangeFullScale)
{
    AdjustRangeTexts texts;
    texts.range = scaleText(rangeFullScale);
    texts.group = QStringLiteral("调整") + scaleText(rangeFullScale) + QStringLiteral("mm档");
    return texts;
}

std::optional<HardwareZeroPorts> HardwareZeroPortsFor(int32_t cardType)
{
    if (cardType == 0 || (cardType >= 6 && cardType <= 8))
        return std::nullopt;
    if (cardType == 4 || cardType == 5)
        return HardwareZeroPorts{uint16_t(nIoBase + Pci::LoadZero), uint16_t(nIoBase + Pci::DeforZero)};
    return HardwareZeroPorts{Isa::LoadZeroPort, Isa::DeforZeroPort};
}

// Writes the offset codes of both channels, or nothing on cards without offset converters.
void WriteHardwareZeros(const SYSPARA &sp)
{
    const auto ports = HardwareZeroPortsFor(sp.CardType);
    if (!ports)
        return;
    if (sp.LoadDirection == 1 || sp.LoadDirection == 2) {
        // Direction 1 takes the tension code and 2 the compression code. Only the low byte goes
        // out, so a code of 300 would arrive as 44.
        const int32_t code = sp.LoadDirection == 1 ? sp.TensionHardwareZero : sp.CompressHardwareZero;
        PortOut(ports->load, uint8_t(code));
    }
    // Does not depend on the load direction.
    PortOut(ports->defor, uint8_t(sp.DeforHardwareZero));
}

// Acts on card types 1 to 4 only; unlike writeGain it does not treat unknown types as ISA. On type
// 4 the code is also remembered in nDeforGainCode, as writeGain does.
void ResetLargeDeforGain(const SYSPARA &sp)
{
    if (sp.CardType >= 1 && sp.CardType <= 3) {
        UpdateShadowPort(nPort300, Isa::DeforGainPort, Isa::PulseGateBits, 0);
    } else if (sp.CardType == 4) {
        nDeforGainCode = 4;
        PortOut(uint16_t(nIoBase + Pci::DeforGain), 4);
    }
}

// Only answers the question and writes nothing. ResetLargeDeforGain does not test this condition
// itself, so its caller has to.
bool LargeDeforGainInForce(const SYSPARA &sp)
{
    return sp.MachineType >= 0 && sp.MachineType <= 4 && sp.UseLargeDefor && sp.LargeDeforType == 2;
}
