#pragma once
// The hardware part of the main window's creation: the PCI card's device and
// I/O base, the counters of the live loop and the serial lines the machine
// type needs. The main window shows the messages; these only decide.

#include "common/SysPara.h"
#include "kovratest/machine/Comm.h"

#include <QString>

#include <cstdint>
#include <functional>

// The CH365 functions and the choice of port access the bring-up uses. Tests
// put recording or failing stand-ins in their place.
struct CardLibrary
{
    std::function<intptr_t(unsigned long, bool, bool)> openDevice;
    std::function<bool(unsigned long)> delayUs;
    std::function<bool(unsigned long, int32_t *)> getIoBaseAddr;
    std::function<void(unsigned long)> closeDevice;
    std::function<QString(int32_t)> openPortIo; // the message to show, or empty text

    static CardLibrary System(); // the platform's functions and OpenCardPortIo
};

enum class PciOpen {
    Opened,   // device 0 open, nIoBase holds its I/O base
    NoDevice, // two opens failed: "请插入万能试验卡!"
    NoIoBase, // open, but no I/O base: "获得I/O基址失败！"
};
// Opens device 0 of the card interface, waits 100 µs and, when the open
// failed, opens once more; then reads the I/O base into nIoBase (unchanged
// when that fails).
PciOpen OpenPciCard(const CardLibrary &library);

inline const QString NoCardText = QStringLiteral("请插入万能试验卡!");
inline const QString NoIoBaseText = QStringLiteral("获得I/O基址失败！");

// The displacement and large-deformation counts the live loop starts from,
// after the card's start-up control words: the ISA counter as just loaded,
// the PCI totals and zeros at 0.
void ResetStartupCounters(int32_t cardType);

// Machine types whose crosshead a motor drives (0, 1 and 4 to 7).
bool IsMotorDrivenMachine(int32_t machineType);

// Opens the serial lines of the machine type: on hydraulic machines (2, 3)
// with the stored test type compression the deformation meter (COM1) and
// the slip meter (COM2) as configured, DTR and RTS on; on motor-driven
// machines with a serial drive and a card the drive controller (COM1). A line
// that cannot be opened shows its own notice and the start goes on.
void OpenMachineSerialLines(const SYSPARA &sp);
// Opens a meter's line on the port with DTR and RTS on (the meter is powered from them).
void OpenWithModemLines(TComm *comm, TComPortNumber port);
// Closes every serial line of the main window that is open.
void CloseMachineSerialLines();
