#pragma once
// The PCI cards' bus-interface functions under the names and failure values the
// card code expects. Behind them stands either a simulated card (tests, the
// demonstration) or a CH365 device found on the PCI bus through sysfs, whose I/O
// window is then reached with direct port access.

#include <QString>

#include <cstdint>
#include <vector>

class PortIo;
class SimulatedPortIo;

// Failure value of CH365mOpenDevice.
constexpr intptr_t CH365_INVALID_HANDLE = -1;

// Opens device iIndex; returns a handle (not negative) or CH365_INVALID_HANDLE.
// The two flags are accepted for the callers' sake; memory and interrupts are not used.
intptr_t CH365mOpenDevice(unsigned long iIndex, bool iEnableMemory, bool iEnableInterrupt);
// Writes the I/O base of the opened device iIndex; false (0) when it has none or is not open.
bool CH365mGetIoBaseAddr(unsigned long iIndex, int32_t *oIoBaseAddr);
// Waits iDelay microseconds.
bool CH365DelayUS(unsigned long iDelay);
void CH365mCloseDevice(unsigned long iIndex);

// Port access of the opened device iIndex, nullptr while it is not open. The object
// stays valid after the close (its accesses then do nothing).
PortIo *ch365PortIo(unsigned long iIndex = 0);

// Puts a simulated card behind device 0 with the given I/O base (nullptr takes it
// away). The caller keeps ownership.
void installSimulatedCh365(SimulatedPortIo *card, int32_t ioBase);

// A CH365 bridge on the PCI bus (vendor 0x4348, device 0x5049) and its I/O window.
struct Ch365Device
{
    QString path;
    uint32_t ioBase = 0;
    uint32_t ioSize = 0;
};
// The CH365 devices below a sysfs devices folder (normally /sys/bus/pci/devices),
// in name order; devices without an I/O window are left out.
std::vector<Ch365Device> findCh365Devices(const QString &devicesDir);
// The folder CH365mOpenDevice searches; tests point it at a made-up tree.
void setCh365DevicesDir(const QString &devicesDir);
