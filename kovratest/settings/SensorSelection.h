#pragma once
// Choosing which of the configured force sensors and extensometers the machine
// works with: the list the dialogs offer, the copy of the chosen slot into the
// working copies and the captions of the value board's range buttons. No
// widgets; the dialogs run these in their order.

#include <QString>

#include <array>
#include <vector>

struct SYSPARA;

// One entry of a sensor list: its text and the slot (0..3) it stands for.
struct SensorItem
{
    QString text;
    int slot;
};
// The slots in use, in slot order: "600kN(序号: 1)" and
// "量程:50mm, 标距:50mm(序号: 1)".
std::vector<SensorItem> LoadSensorItems(const SYSPARA &sp);
std::vector<SensorItem> DeforSensorItems(const SYSPARA &sp);

// The chosen slot made the selected one and copied into the working copies:
// the capacity, the full scale (N below 5 kN), filter, gain set, range count
// and the twelve gains; the extensometer's range (also with the large
// deformation in use), gauge length, filter, range count, gain set and the
// four gains. Unwritten working gains are overwritten.
void TakeLoadSensor(SYSPARA &sp, int slot);
void TakeDeforSensor(SYSPARA &sp, int slot);

// Every software zero of the channel to 0.
void ClearLoadSoftwareZeros(SYSPARA &sp);
void ClearDeforSoftwareZeros(SYSPARA &sp);

// The force display's caption and the six range captions of a sensor:
// "试验力(kN)", "600kN" ... "12kN"; in N up to a 5 kN capacity.
struct LoadSensorCaptions
{
    QString title;
    std::array<QString, 6> ranges;
};
LoadSensorCaptions LoadSensorCaptionsFor(double curMaxLoad, double loadFullScale);
// "50mm", "25mm", "10mm", "5mm" for a 50 mm extensometer.
std::array<QString, 4> DeforSensorCaptionsFor(double deforFullScale);

// The extensometer's offset converter set to the middle of its range (128) on
// the ISA cards (1 to 3); nothing on any other card.
void CentreDeforOffsetOnIsa(int cardType);
