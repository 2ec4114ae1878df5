#pragma once
// The only code that touches the data-acquisition and control card: the port
// maps with their shadow bytes, the three raw readings, the drive operations
// (run, stop, speed, direction) in each drive control mode and the synthetic
// readings of the demonstration state.
//
// Every port sequence runs under the card lock, so the tick's conversions and
// drive commands never interleave with the GUI's gain, zero and output writes.
// Code outside this unit that read-modify-writes a shadow holds CardPortLock
// around the change and the PortOut, or uses UpdateShadowPort.

#include "common/CodeTables.h"
#include "platform/PortIo.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Drive control modes (SYSPARA CtrlMode; names in DriveControlModes of the code tables).
constexpr int32_t CtrlModePulse = 0;
constexpr int32_t CtrlModeSerial = 1;
constexpr int32_t CtrlModeVoltage = 2;

// ---- Port map ----

namespace Isa {
constexpr uint16_t DeforGainPort = 0x300; // bits 0-4 gain, 5-7 pulse gate
constexpr uint16_t LoadGainPort = 0x301;  // bits 0-4 gain, 5 byte select, 6 channel
constexpr uint16_t OutputPort = 0x302;    // digital outputs, A/D start
constexpr uint16_t AdDataPort = 0x304;
constexpr uint16_t InputPort = 0x305; // bit 7 conversion done, bits 4-7 inputs
constexpr uint16_t LoadZeroPort = 0x30C;
constexpr uint16_t DriveDa1Port = 0x30D;
constexpr uint16_t DriveDa2Port = 0x30E;
constexpr uint16_t DeforZeroPort = 0x30F;
constexpr uint16_t Counter0Port = 0x310;
constexpr uint16_t Counter1Port = 0x311;
constexpr uint16_t Counter2Port = 0x312;
constexpr uint16_t TimerControlPort = 0x313;

constexpr uint8_t GainMask = 0x1F;
constexpr uint8_t PulseGateBits = 0xE0;
constexpr uint8_t AdLowByte = 0x20;
constexpr uint8_t AdDeforChannel = 0x40;
constexpr uint8_t OverloadOutput = 0x01;
constexpr uint8_t MotorEnable = 0x02;
constexpr uint8_t MotorDirection = 0x04;
constexpr uint8_t DriveDisable = 0x08;
constexpr uint8_t IsolatedOutput1 = 0x10;
constexpr uint8_t AdStart = 0x40;
constexpr uint8_t ConversionDone = 0x80;
constexpr uint8_t CountDown = 0x10;
constexpr uint8_t LatchCounter2 = 0x80;
constexpr uint16_t CounterStart = 0xFFF1;
} // namespace Isa

// Offsets from nIoBase.
namespace Pci {
constexpr uint16_t DeforGain = 0;    // out; in: large-deformation channel 2, high byte
constexpr uint16_t LoadGain = 1;     // out; in: large-deformation channel 2, low byte
constexpr uint16_t AdControl = 2;    // bits 0-1 channel, 2 byte select, 3 start, 5-7 latches
constexpr uint16_t DriveControl = 3; // bit 2 direction, 3 drive disable, 4 overload, 6-7 pulse gates
constexpr uint16_t DeforZero = 4;
constexpr uint16_t LoadZero = 5;
constexpr uint16_t DriveDa1 = 6;
constexpr uint16_t DriveDa2 = 7;
constexpr uint16_t PulseRate = 8;
constexpr uint16_t AdData = 9;
constexpr uint16_t Input = 10; // bit 7 conversion done, bit 0 cupping zero
constexpr uint16_t StrokeHigh = 11;
constexpr uint16_t StrokeLow = 12;
constexpr uint16_t LargeDefor1High = 13;
constexpr uint16_t LargeDefor1Low = 15;

constexpr uint8_t AdChannelMask = 0x03;
constexpr uint8_t AdLowByte = 0x04;
constexpr uint8_t AdStart = 0x08;
constexpr uint8_t LatchLargeDefor2 = 0x20;
constexpr uint8_t LatchLargeDefor1 = 0x40;
constexpr uint8_t LatchStroke = 0x80;
constexpr uint8_t MotorDirection = 0x04;
constexpr uint8_t DriveDisable = 0x08;
constexpr uint8_t OverloadOutput = 0x10;
constexpr uint8_t PulseGateDown = 0x40;
constexpr uint8_t PulseGateUp = 0x80;
constexpr uint8_t ConversionDone = 0x80;
constexpr uint8_t CuppingZero = 0x01;
} // namespace Pci

// ---- Card state ----

extern int32_t nIoBase; // I/O base of the PCI card
// Output shadows (low byte significant): the last byte written to each port.
extern int32_t nPort300, nPort301, nPort302, nPortBase2, nPortBase3;
extern int32_t nPortBase10; // last byte read from PCI base+10 (ISA: 0x305)
extern int32_t nLoadGainCode, nDeforGainCode;
// Direction last set for the serial controller, the voltage drive and the
// double-pulse drive (1 up, 2 down); the speed operation reads them.
extern int32_t nSerialDir, nServoDir, nPulseDir;
// Highest displacement speed preset; scales the serial and voltage outputs.
extern double fMaxStrokeSpeed;

// ---- Port access and the card lock ----

struct CardPortLock : PortIoLock
{
    CardPortLock() : PortIoLock(portIoMutex()) {}
};

void PortOut(unsigned short port, unsigned char value);
unsigned char PortIn(unsigned short port);
// shadow := (shadow AND keep) OR set, then the whole byte to the port, under the lock.
void UpdateShadowPort(int32_t &shadow, unsigned short port, uint8_t keep, uint8_t set);
// A PCI latch of base+2 (Pci::Latch...): the bit cleared, then set, each written.
void PulsePciLatch(uint8_t latchBit);

// The active card. Selected once at start; tests install a SimulatedPortIo.
PortIo *CardPortIo();
// Installs io as the active card (nullptr: the demonstration card); returns the previous one.
PortIo *SetCardPortIo(PortIo *io);
// The simulated card of the demonstration state.
SimulatedPortIo &DemoCard();
// Chooses the card's port access for the card type: the demonstration card for 0
// and 6 to 8, the ISA ports for 1 to 3, the opened CH365 device for 4 and 5 (so
// call it after CH365mOpenDevice). Returns the message to show ("" when none);
// the ISA ports need root, and without them the card reads 0.
QString OpenCardPortIo(int32_t cardType);
// Sets a simulated card's inputs so that its conversions complete (conversion-done
// bit of the card type's family, at ioBase for PCI cards).
void PrepareSimulatedCard(SimulatedPortIo &card, int32_t cardType, int32_t ioBase);
// Tests: a simulated card of the card type, active for the object's life.
class ScopedSimulatedCard
{
public:
    explicit ScopedSimulatedCard(int32_t cardType, int32_t ioBase = 0);
    ~ScopedSimulatedCard();
    ScopedSimulatedCard(const ScopedSimulatedCard &) = delete;
    ScopedSimulatedCard &operator=(const ScopedSimulatedCard &) = delete;

    SimulatedPortIo card;

private:
    PortIo *previous_;
};
// Start-up control words of the card (SYSPARA CardType): ISA gains, pulse gate,
// interval timers and displacement counter; PCI latches.
void InitCardPorts();
// Shadows, last readings and the card-fault state back to their start values.
void ResetCardIo();

// ---- Raw readings ----

// One reading in A/D counts (-2048..2047): the median of three conversions after
// a discarded one; 0 for card types 0 and 6 to 8. When a conversion does not
// finish in time the channel keeps its previous reading; the first channel to
// fail stops the drive and raises the card fault (CardFault.h), which is not
// raised again until every channel has converted again.
int ReadLoadAD();
int ReadDeforAD();
// The ISA displacement counter (0..65535).
int ReadStrokeCounter();
// A left-justified 12-bit two's-complement conversion result.
int DecodeAD(uint8_t high, uint8_t low);
// How long a conversion may take before the card counts as dead.
constexpr int ConversionTimeoutMicroseconds = 500;

// ---- Drive ----

void MotorRun();
void MotorStop();
// The drive brought to rest, at start and at every way out of the program: in
// voltage mode on an ISA card both DA outputs to their middle (128), then
// stopped. Nothing is written without a card.
void DriveToRest();
// speed in the unit of the displacement speed presets; the sign is ignored.
void SetMotorSpeed(float speed);
// 1 up, 2 down; other values do nothing.
void SetMotorDirection(int direction);

// Serial drive controller. Commands go through DriveSerialSend, which writes them
// to the controller's port and returns false, sending and showing nothing, while
// that port is closed; it is SendToCtrlComm (the main window's CtrlComm) unless a
// test puts another in its place. Unset, the port counts as closed.
bool SendToCtrlComm(const QByteArray &command);
extern std::function<bool(const QByteArray &)> DriveSerialSend;
QByteArray DriveRunCommand();
QByteArray DriveStopCommand();
QByteArray DriveSpeedCommand(uint16_t word);
// Speed word of a speed t (after the calibration factor) for the direction;
// the magnitude is held to 0..0x7FFE so it never wraps into the other direction.
uint16_t SerialSpeedWord(double t, double maxStrokeSpeed, int32_t direction, bool reversed);

// ---- Demonstration ----

// The next synthetic reading of profile 1 or 2; another profile returns the
// current value unchanged.
int SimulateLoadAD(int profile);
int SimulateDeforAD(int profile);
// Counters and values of both synthetic readings to 0.
void ResetSimulatedReadings();
