#pragma once
// The force and deformation ranges: each range's fraction of the channel's
// full scale and the amplifier gain codes that select it on the ISA and PCI
// cards, the gain write, the new range made current, the dial's scale texts
// and the calibration dialogs' texts. No widgets: the value board's range
// buttons run these in order.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

struct SYSPARA;

// Gain codes of one range for gain sets 0 and 1; NoGainCode where a set has none.
constexpr int32_t NoGainCode = -1;
struct RangeGain
{
    double factor;
    std::array<int32_t, 2> isa;
    std::array<int32_t, 2> pci;
};
extern const std::array<RangeGain, 6> LoadRangeGains;
extern const std::array<RangeGain, 4> DeforRangeGains;

// The code a range (1-based) takes on a card family for a gain set, or nothing
// (no such range or set, or range 6 of set 1).
std::optional<int32_t> LoadGainCode(int32_t range, int32_t gainSet, bool pci);
std::optional<int32_t> DeforGainCode(int32_t range, int32_t gainSet, bool pci);

// Writes the amplifier gain of a force / deformation range to the card, by
// CardType: nothing for no card and the serial measurement controllers; PCI
// cards take the code whole at nIoBase + 1 (force) / + 0 (deformation); every
// other card type takes it in the low five bits of port 0x301 / 0x300 through
// the port's shadow byte. A gain set without a code writes nothing. True when
// a byte was written.
bool WriteLoadGain(const SYSPARA &sp, int32_t range);
bool WriteDeforGain(const SYSPARA &sp, int32_t range);

// The deformation full scale a range divides: what the selected extensometer
// measures (MaxLargeDefor with the large deformation in use, else its slot's
// MaxDefor), or the crosshead travel on the spring machines, which measure the
// deformation by the displacement. DeforFullScale itself may have been widened
// by the curve axes of a running test and is not used for measuring.
double DeforMeasuringFullScale(const SYSPARA &sp);

// Makes range r current: its full scale, its index and the index remembered
// for the next start (r - 1). r must be 1..6 / 1..4.
void SelectLoadRange(SYSPARA &sp, int32_t range);
void SelectDeforRange(SYSPARA &sp, int32_t range);

// The dial's scale, one "_level0.Name=value" assignment each, in the order they
// are given: TextField1..4 at a fifth of the full scale each, TextField0, and
// MaxTextField.
std::array<QString, 6> LoadDialAssignments(double rangeFullScale);

// What the calibration dialogs show for a new range. group and unit are
// nothing where their captions stay (the cupping machine, unknown types).
struct AdjustRangeTexts
{
    QString range;                // RangeEdit
    std::optional<QString> group; // RangeGroupBox
    std::optional<QString> unit;  // UnitLabel (force only)
};
AdjustRangeTexts LoadAdjustTexts(int32_t machineType, double curMaxLoad, double rangeFullScale);
AdjustRangeTexts DeforAdjustTexts(double rangeFullScale);

// The ports of the force and deformation offset converters by CardType: none
// without a card (0) and on the serial measurement controllers (6 to 8);
// nIoBase + 5 and + 4 on the PCI cards (4, 5); 0x30C and 0x30F on the ISA
// cards and any other card type.
struct HardwareZeroPorts
{
    uint16_t load;
    uint16_t defor;
};
std::optional<HardwareZeroPorts> HardwareZeroPortsFor(int32_t cardType);

// Hardware zero codes written when the value board is shown (and when a
// sensor is chosen): the force code of LoadDirection (none for another
// direction) and the deformation code, each as one byte to its converter.
void WriteHardwareZeros(const SYSPARA &sp);
// The analogue large-deformation sensor's gain reset: the deformation gain
// bits of port 0x300 cleared (ISA), gain code 4 at nIoBase (card type 4).
void ResetLargeDeforGain(const SYSPARA &sp);
// Whether the value board's show gives the deformation channel that gain in
// place of its range's: the analogue large deformation (UseLargeDefor with
// LargeDeforType 2) on machine types 0 to 4.
bool LargeDeforGainInForce(const SYSPARA &sp);
