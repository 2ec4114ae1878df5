/*
 * Reads force, deformation and stroke from the acquisition card and drives the motor through its
 * ports or, in serial mode, by commands to a drive controller. The public calls choose their
 * branch by card type and SysPara->CtrlMode, and change single output bits through setShadow,
 * which remembers the last byte written to a port. CardPortLock guards the shadows and the port
 * access; it is taken again while already held, as when a failed reading calls MotorStop, so it
 * must stay re-entrant. Direction has to be set before the run or speed call that uses it. The
 * synthetic readings at the end use no ports at all.
 */
#include "kovratest/machine/CardIo.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/machine/CardFault.h"
#include "kovratest/machine/Comm.h"
#include "platform/Ch365.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>

int32_t nIoBase = 0;
// Last bytes written to the output ports. One byte carries unrelated controls, such as gain beside
// A/D channel, so a port must be changed through its shadow or the other bits are lost.
int32_t nPort300 = 0, nPort301 = 0, nPort302 = 0, nPortBase2 = 0, nPortBase3 = 0;
int32_t nPortBase10 = 0;
int32_t nLoadGainCode = 0, nDeforGainCode = 0;
// Direction kept per control mode: 0 until SetMotorDirection stores 1 or 2, and 0 again after
// ResetCardIo.
int32_t nSerialDir = 0, nServoDir = 0, nPulseDir = 0;
// Scale for the voltage and serial outputs. While it is 0 the top speed counts as unknown and
// SetMotorSpeed sends nothing in those two modes.
double fMaxStrokeSpeed = 0;

bool SendToCtrlComm(const QByteArray &command)
{
    // The tick sends too: write the line itself, which shows no message box.
    if (!CtrlComm || !CtrlComm->GetPortOpen())
        return false;
    return CtrlComm->Device().write(command.constData(), int(command.size()));
}

// Replaceable path for the drive commands; when it is empty, sendSerial drops them.
std::function<bool(const QByteArray &)> DriveSerialSend = SendToCtrlComm;

namespace {

constexpr int32_t CardRQ30 = 4;

PortIo *activeIo = nullptr; // guarded by the card lock; nullptr is the demonstration card

PortIo &io()
{
    // A null pointer selects the demonstration card, so callers never have to test for one.
    return activeIo ? *activeIo : DemoCard();
}

uint16_t pciPort(uint16_t offset)
{
    return uint16_t(nIoBase + offset);
}

void out(uint16_t port, int32_t value)
{
    io().outb(port, uint8_t(value));
}

// Bits in keep survive and bits in set are added: shadow 0x92 with keep 0x9F and set 0x60 gives
// 0xF2. The caller must hold the card lock, or two threads could each write back a stale byte.
void setShadow(int32_t &shadow, uint16_t port, uint8_t keep, uint8_t set)
{
    shadow = (shadow & keep) | set;
    out(port, shadow);
}

int cardType()
{
    // SysPara is read without a check, so it must be set before the readings or drive calls are
    // used.
    return SysPara->CardType;
}

bool isIsa(int card)
{
    return CardFamilyOf(card) == CardFamily::Isa;
}

bool reversed()
{
    return SysPara->UpDownReverse;
}

// ---- A/D ----

// Where a family keeps its A/D controls.
struct AdPorts
{
    uint16_t channelPort;
    int32_t *channelShadow;
    uint8_t channelKeep;
    uint8_t channelBits[2];
    uint16_t startPort;
    int32_t *startShadow;
    uint8_t startBit;
    uint16_t donePort;
    uint8_t doneBit;
    uint16_t byteSelectPort;
    int32_t *byteSelectShadow;
    uint8_t lowByteBit;
    uint16_t dataPort;
    bool highByteFirst;
};

AdPorts isaAdPorts()
{
    // Selecting the channel also clears bit 7.
    return {.channelPort = Isa::LoadGainPort,
            .channelShadow = &nPort301,
            .channelKeep = 0x3F,
            .channelBits = {0, Isa::AdDeforChannel},
            .startPort = Isa::OutputPort,
            .startShadow = &nPort302,
            .startBit = Isa::AdStart,
            .donePort = Isa::InputPort,
            .doneBit = Isa::ConversionDone,
            .byteSelectPort = Isa::LoadGainPort,
            .byteSelectShadow = &nPort301,
            .lowByteBit = Isa::AdLowByte,
            .dataPort = Isa::AdDataPort,
            .highByteFirst = SysPara->AdReadOrder == 1};
}

AdPorts pciAdPorts()
{
    // Worked out for each reading, so a changed nIoBase takes effect at once.
    const uint16_t control = pciPort(Pci::AdControl);
    return {.channelPort = control,
            .channelShadow = &nPortBase2,
            .channelKeep = uint8_t(~Pci::AdChannelMask),
            .channelBits = {0, 1},
            .startPort = control,
            .startShadow = &nPortBase2,
            .startBit = Pci::AdStart,
            .donePort = pciPort(Pci::Input),
            .doneBit = Pci::ConversionDone,
            .byteSelectPort = control,
            .byteSelectShadow = &nPortBase2,
            .lowByteBit = Pci::AdLowByte,
            .dataPort = pciPort(Pci::AdData),
            .highByteFirst = false};
}

// Busy-waits with the card lock held, so the timeout also bounds how long other port users are
// kept waiting.
bool waitConversion(const AdPorts &p)
{
    using Clock = std::chrono::steady_clock;
    // A few polls before looking at the clock: a live card answers within them.
    constexpr int pollsBeforeClock = 16;
    const auto deadline = Clock::now() + std::chrono::microseconds(ConversionTimeoutMicroseconds);
    for (int polls = 0;; ++polls) {
        if (io().inb(p.donePort) & p.doneBit)
            return true;
        // Polls 0 to 15 skip the clock; from the 17th on, each poll is followed by a deadline
        // check, so at least 17 polls are made before giving up.
        if (polls >= pollsBeforeClock && Clock::now() >= deadline)
            return false;
    }
}

// Runs one conversion; on a timeout it returns false and leaves *value untouched.
bool convertOnce(const AdPorts &p, int *value)
{
    // High, low, high gives a falling and a rising edge on the start bit, whatever state the last
    // call left it in.
    setShadow(*p.startShadow, p.startPort, 0xFF, p.startBit);
    setShadow(*p.startShadow, p.startPort, uint8_t(~p.startBit), 0);
    setShadow(*p.startShadow, p.startPort, 0xFF, p.startBit);
    if (!waitConversion(p))
        return false;
    auto readByte = [&](bool low) {
        // The byte must be selected before the data port is read, as both halves of the result
        // come through that one port.
        setShadow(*p.byteSelectShadow, p.byteSelectPort, uint8_t(~p.lowByteBit), low ? p.lowByteBit : 0);
        return io().inb(p.dataPort);
    };
    uint8_t high, low;
    if (p.highByteFirst) {
        high = readByte(false);
        low = readByte(true);
    } else {
        low = readByte(true);
        high = readByte(false);
    }
    *value = DecodeAD(high, low);
    return true;
}

// Channels (bit 0 force, bit 1 deformation) whose conversions have stopped
// finishing; guarded by the card lock. The drive is stopped and the fault
// reported when the first channel fails, and again only when the drive has
// been run since: once per run while any channel stays failed, never at every
// reading.
int failedChannels = 0;
bool runSinceFaultStop = false;
// Last good median per channel, returned while conversions fail; 0 before the first good reading.
int lastAD[2] = {0, 0};

void onConversionTimeout(int channel)
{
    // Example: channel 0 fails and stops the drive; further failures on either channel return
    // below until MotorRun sets runSinceFaultStop, and the next failure then stops the drive
    // again.
    const bool firstFailure = failedChannels == 0;
    failedChannels |= 1 << channel;
    if (!firstFailure && !runSinceFaultStop)
        return;
    runSinceFaultStop = false;
    MotorStop();
    RaiseCardFault();
}

int readAD(int channel)
{
    // Held over the whole reading: a channel change or byte select from another thread between the
    // steps would mix up the results.
    CardPortLock lock;
    AdPorts p;
    switch (CardFamilyOf(cardType())) {
    case CardFamily::Isa:
        p = isaAdPorts();
        break;
    case CardFamily::Pci:
        p = pciAdPorts();
        break;
    default:
        return 0;
    }
    setShadow(*p.channelShadow, p.channelPort, p.channelKeep, p.channelBits[channel]);
    int v[4];
    // All four conversions must finish. One timeout abandons the reading and the previous value is
    // returned.
    for (int &conversion : v) {
        if (!convertOnce(p, &conversion)) {
            onConversionTimeout(channel);
            return lastAD[channel];
        }
    }
    // Once both bits are clear, the next timeout counts as a first failure again.
    failedChannels &= ~(1 << channel);
    // The first conversion after the channel change is discarded; the median of the rest.
    lastAD[channel] = v[1] + v[2] + v[3] - std::max({v[1], v[2], v[3]}) - std::min({v[1], v[2], v[3]});
    return lastAD[channel];
}

// ---- Speed outputs ----

// t × scale / maxStrokeSpeed held to [0, limit]; nothing when the top speed is unknown.
bool scaledOutput(double t, double scale, double maxStrokeSpeed, double limit, int *result)
{
    // The negated test also rejects a NaN top speed.
    if (!(maxStrokeSpeed > 0))
        return false;
    // Half speed at scale 127 gives 63.5, cut to 63. Clamping comes before the conversion to int,
    // which is undefined for a double out of range.
    const double x = t * scale / maxStrokeSpeed;
    *result = int(std::clamp(std::isnan(x) ? 0.0 : x, 0.0, limit));
    return true;
}

uint8_t clampByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

void writeIsaDivisor(uint16_t port, int divisor)
{
    // Both bytes go to the same port, low byte first, so the two writes must not be separated or
    // swapped.
    out(port, divisor & 0xFF);
    out(port, (divisor >> 8) & 0xFF);
}

// Splits the division over two counters whose product is about 2 × 8353420 / p. For p = 1000 that
// is 8353 × 2, for p = 100 it is 167 × 1000, and for p = 10 it is 1671 × 1000. Within these ranges
// both divisors fit in 16 bits; the largest is 41767, just above p = 200.
void isaPulseSpeed(double t)
{
    const double p = 200 * t;
    int counter1, counter0;
    if (p > 200 && p <= 200000) {
        counter1 = int(8353420 / p);
        counter0 = 2;
    } else if (p > 40 && p <= 200) {
        counter1 = 8353420 / 50000;
        counter0 = int(50000 / (p / 2));
    } else if (p >= 1 && p <= 40) {
        counter1 = 1671; // fixed first divisor of the slow range: 8353420 / 5000, rounded
        counter0 = int(5000 / (p / 2));
    } else {
        return; // the previous rate stays
    }
    writeIsaDivisor(Isa::Counter1Port, counter1);
    writeIsaDivisor(Isa::Counter0Port, counter0);
}

void pciPulseSpeed(double t)
{
    const double tp = t * 100;
    // Below the slowest decade the 13-bit divisor would overflow: the previous rate stays.
    if (!(tp >= 0.05))
        return;
    static constexpr double decadeFloor[] = {5000, 500, 50, 5, 0.5, 0.05};
    static constexpr double decade[] = {1, 10, 100, 1000, 10000, 100000};
    int code = 0;
    // Finds the first floor not above tp, giving 1 to 5; speeds from 5000 up keep code 0. The
    // check for 0.05 above guarantees a match.
    if (tp < 5000)
        code = int(std::find_if(std::begin(decadeFloor), std::end(decadeFloor),
                                [&](double floor) { return tp >= floor; }) -
                   std::begin(decadeFloor));
    // Each decade starts at a divisor of 3330, well inside 13 bits, and falls to about 333 before
    // the next one takes over.
    const int divisor = int(3.33e7 / (decade[code] * 2 * tp));
    // The code takes the top three bits and the divisor's upper five bits the rest. For t = 10, tp
    // is 1000, the code 1 and the divisor 1665 (0x681), so 0x26 and then 0x81 are written.
    out(pciPort(Pci::PulseRate), ((divisor >> 8) & 0x1F) | (code << 5));
    out(pciPort(Pci::PulseRate), divisor & 0xFF);
}

void voltageSpeed(double t, int card)
{
    int e;
    if (!scaledOutput(t, 127, fMaxStrokeSpeed, 255, &e))
        return;
    // Speed is an offset from the middle value 127: at top speed e is 127, giving 254 and 0; at
    // half speed e is 63, giving 190 and 64. Larger offsets are clamped to a byte below.
    int up = 127 + e, down = 127 - e; // byte for direction 1 and 2
    uint16_t da1 = Isa::DriveDa1Port, da2 = Isa::DriveDa2Port;
    if (card == CardRQ30) {
        // On this card the two directions lie the other way round, so the swap happens when the
        // directions are not reversed.
        if (!reversed())
            std::swap(up, down);
        da1 = pciPort(Pci::DriveDa1);
        da2 = pciPort(Pci::DriveDa2);
    } else if (!isIsa(card)) {
        return;
    }
    const uint8_t value = clampByte(nServoDir == 1 ? up : nServoDir == 2 ? down : e);
    out(da1, value);
    out(da2, value);
}

bool serialDriveCard(int card)
{
    return card >= 1 && card <= 5;
}

void sendSerial(const QByteArray &command)
{
    if (DriveSerialSend)
        DriveSerialSend(command);
}

// ---- Synthetic readings ----

struct SimulatedChannel
{
    std::atomic<int32_t> step{0};
    std::atomic<int32_t> value{0};
};
// Atomic, because the synthetic readings run without the card lock.
SimulatedChannel simulatedLoad, simulatedDefor;

// Change of the synthetic force by step number n, applied where after < n < until,
// at profile 1's step numbers (profile 2 runs the same curve at half the step
// numbers and values).
struct LoadRow
{
    int32_t after;
    int32_t until;
    int32_t change;
};
constexpr int32_t never = 1 << 30;
// Both bounds are exclusive, so 999 to 1050 covers steps 1000 to 1049. The last two rows overlap:
// from 2501 to 2699 both apply and the force falls by 9 a step.
constexpr LoadRow loadRows[] = {
    {999, 1050, -1},  {1049, 1100, +1}, {1099, 1200, -1},  {1199, 1300, +1}, {1299, 1400, -1},
    {1399, 1500, +6}, {1499, 1600, +4}, {1599, 1700, +2},  {1699, 1800, +1}, {1799, 1900, 0},
    {1899, 2100, -1}, {2100, 2700, -3}, {2500, never, -6},
};

} // namespace

// ---- Port access ----

void PortOut(unsigned short port, unsigned char value)
{
    CardPortLock lock;
    io().outb(port, value);
}

unsigned char PortIn(unsigned short port)
{
    CardPortLock lock;
    return io().inb(port);
}

void UpdateShadowPort(int32_t &shadow, unsigned short port, uint8_t keep, uint8_t set)
{
    // One lock covers the shadow change and the port write. The caller must pass the shadow that
    // belongs to the port.
    CardPortLock lock;
    setShadow(shadow, port, keep, set);
}

void PulsePciLatch(uint8_t latchBit)
{
    CardPortLock lock;
    // Low, then high: the bit ends up set, and the other bits of the shared A/D control byte keep
    // their state.
    setShadow(nPortBase2, pciPort(Pci::AdControl), uint8_t(~latchBit), 0);
    setShadow(nPortBase2, pciPort(Pci::AdControl), 0xFF, latchBit);
}

PortIo *CardPortIo()
{
    CardPortLock lock;
    return &io();
}

PortIo *SetCardPortIo(PortIo *portIo)
{
    CardPortLock lock;
    // When the demonstration card was in use, its address is returned and not null, so passing the
    // result back restores the same access. The object is not owned here and must live as long as
    // it is active.
    PortIo *previous = &io();
    activeIo = portIo;
    return previous;
}

SimulatedPortIo &DemoCard()
{
    static SimulatedPortIo card;
    return card;
}

QString OpenCardPortIo(int32_t type)
{
    static NullPortIo noCard;
    static std::unique_ptr<LinuxIsaPortIo> isaPorts;
    switch (CardFamilyOf(type)) {
    case CardFamily::Isa: {
        QString error;
        // Opened ports are kept for later calls; after a failure the pointer is still empty, so
        // the next call tries again.
        if (!isaPorts)
            isaPorts = LinuxIsaPortIo::open(&error);
        SetCardPortIo(isaPorts ? static_cast<PortIo *>(isaPorts.get()) : &noCard);
        if (isaPorts)
            return {};
        return QStringLiteral("无法访问采集卡端口0x300-0x313，请以root权限运行!\n") + error;
    }
    case CardFamily::Pci: {
        PortIo *device = ch365PortIo(0);
        SetCardPortIo(device ? device : &noCard);
        return {};
    }
    default:
        // Other card types select the demonstration card.
        SetCardPortIo(nullptr);
        return {};
    }
}

void PrepareSimulatedCard(SimulatedPortIo &card, int32_t type, int32_t ioBase)
{
    switch (CardFamilyOf(type)) {
    case CardFamily::Isa:
        // With the done bit always set, waitConversion succeeds at its first poll; without it each
        // reading would time out and stop the drive.
        card.setRead(Isa::InputPort, Isa::ConversionDone);
        break;
    case CardFamily::Pci:
        card.setRead(uint16_t(ioBase + Pci::Input), Pci::ConversionDone);
        break;
    default:
        break;
    }
}

ScopedSimulatedCard::ScopedSimulatedCard(int32_t cardType, int32_t ioBase)
{
    // Prepared before it is installed, so no reading can meet the card without its done bit.
    PrepareSimulatedCard(card, cardType, ioBase);
    previous_ = SetCardPortIo(&card);
}

ScopedSimulatedCard::~ScopedSimulatedCard()
{
    // Runs before the member card is destroyed, so the active pointer never refers to a dead card.
    // Nested scopes must end in reverse order.
    SetCardPortIo(previous_);
}

void InitCardPorts()
{
    CardPortLock lock;
    const int card = cardType();
    if (card >= 1 && card <= 3) {
        setShadow(nPort301, Isa::LoadGainPort, 0xE0, 0x12);
        // From a cleared shadow the three writes to this port send 0x12, 0x92 and 0x92 again; the
        // last clears bits 5 and 6, as MotorStop does in pulse mode.
        setShadow(nPort300, Isa::DeforGainPort, 0xE0, 0x12);
        setShadow(nPort300, Isa::DeforGainPort, 0xFF, 0x80);
        setShadow(nPort300, Isa::DeforGainPort, 0x9F, 0);
        for (int word : {0x36, 0x76, 0xB0})
            out(Isa::TimerControlPort, word);
        // The control words must come first, then the start value of the stroke counter.
        writeIsaDivisor(Isa::Counter2Port, Isa::CounterStart);
    } else if (card == CardRQ30) {
        for (uint8_t latch : {Pci::LatchStroke, Pci::LatchLargeDefor1, Pci::LatchLargeDefor2})
            PulsePciLatch(latch);
    }
}

void ResetCardIo()
{
    CardPortLock lock;
    // Clears only the remembered state and writes to no port; the next setShadow builds its byte
    // from 0. nIoBase and fMaxStrokeSpeed are kept.
    nPort300 = nPort301 = nPort302 = nPortBase2 = nPortBase3 = 0;
    nPortBase10 = 0;
    nLoadGainCode = nDeforGainCode = 0;
    nSerialDir = nServoDir = nPulseDir = 0;
    lastAD[0] = lastAD[1] = 0;
    failedChannels = 0;
    runSinceFaultStop = false;
}

// ---- Readings ----

int DecodeAD(uint8_t high, uint8_t low)
{
    // Twelve-bit two's complement: high holds the upper eight bits and low's upper half the other
    // four. 0x7F, 0xF0 gives 2047; 0x80, 0x00 gives -2048; 0xFF, 0xF0 gives -1.
    int value = high * 16 + (low >> 4);
    if (high & 0x80)
        value -= 4096;
    return value;
}

int ReadLoadAD()
{
    return readAD(0);
}

int ReadDeforAD()
{
    return readAD(1);
}

int ReadStrokeCounter()
{
    CardPortLock lock;
    // Latching first makes the two bytes belong to one count even while the counter runs. They
    // come low byte first: 0x34 then 0x12 gives 4660.
    out(Isa::TimerControlPort, Isa::LatchCounter2);
    const int low = io().inb(Isa::Counter2Port);
    const int high = io().inb(Isa::Counter2Port);
    return low + 256 * high;
}

// ---- Drive ----

void MotorRun()
{
    CardPortLock lock;
    // Set in every mode, so a channel that is still failing stops the new run at its next reading.
    runSinceFaultStop = true;
    const int card = cardType();
    switch (SysPara->CtrlMode) {
    case CtrlModePulse:
        if (isIsa(card)) {
            // Here set bits open the gate, while the PCI branches below open theirs by clearing a
            // bit.
            setShadow(nPort300, Isa::DeforGainPort, 0xFF, Isa::PulseGateBits);
        } else if (card == CardRQ30 && SysPara->PulseMode == 0) {
            setShadow(nPortBase3, pciPort(Pci::DriveControl), uint8_t(~Pci::PulseGateUp), 0);
        } else if (card == CardRQ30 && SysPara->PulseMode == 1) {
            // The gates are active low, as in the single-pulse mode: open the
            // direction's gate, keep the other one shut.
            if (nPulseDir == 1)
                setShadow(nPortBase3, pciPort(Pci::DriveControl), uint8_t(~Pci::PulseGateUp),
                          Pci::PulseGateDown);
            else if (nPulseDir == 2)
                setShadow(nPortBase3, pciPort(Pci::DriveControl), uint8_t(~Pci::PulseGateDown),
                          Pci::PulseGateUp);
        }
        break;
    case CtrlModeSerial:
        if (serialDriveCard(card))
            sendSerial(DriveRunCommand());
        break;
    case CtrlModeVoltage:
        if (isIsa(card))
            setShadow(nPort302, Isa::OutputPort, uint8_t(~Isa::DriveDisable), 0);
        else if (CardFamilyOf(card) == CardFamily::Pci)
            setShadow(nPortBase3, pciPort(Pci::DriveControl), uint8_t(~Pci::DriveDisable), 0);
        break;
    default:
        break;
    }
}

void MotorStop()
{
    CardPortLock lock;
    const int card = cardType();
    switch (SysPara->CtrlMode) {
    case CtrlModePulse:
        if (isIsa(card))
            setShadow(nPort300, Isa::DeforGainPort, 0x9F, 0);
        else if (card == CardRQ30 && SysPara->PulseMode == 0)
            setShadow(nPortBase3, pciPort(Pci::DriveControl), 0xFF, Pci::PulseGateUp);
        else if (card == CardRQ30 && SysPara->PulseMode == 1)
            setShadow(nPortBase3, pciPort(Pci::DriveControl), 0xFF, Pci::PulseGateUp | Pci::PulseGateDown);
        break;
    case CtrlModeSerial:
        if (serialDriveCard(card))
            sendSerial(DriveStopCommand());
        break;
    case CtrlModeVoltage:
        if (isIsa(card))
            setShadow(nPort302, Isa::OutputPort, 0xFF, Isa::DriveDisable);
        else if (CardFamilyOf(card) == CardFamily::Pci)
            setShadow(nPortBase3, pciPort(Pci::DriveControl), 0xFF, Pci::DriveDisable);
        break;
    default:
        break;
    }
}

void DriveToRest()
{
    {
        // The inner block releases the lock before MotorStop takes it again; the outputs are set
        // to 128 before the drive is disabled.
        CardPortLock lock;
        if (SysPara->CtrlMode == CtrlModeVoltage && isIsa(cardType())) {
            out(Isa::DriveDa1Port, 128);
            out(Isa::DriveDa2Port, 128);
        }
    }
    MotorStop();
}

void SetMotorDirection(int direction)
{
    // Other values are ignored and the previous direction stays.
    if (direction != 1 && direction != 2)
        return;
    CardPortLock lock;
    const int card = cardType();
    // Pulse direction line: cleared for up unless the directions are reversed.
    const bool lineSet = (direction == 2) != reversed();
    switch (SysPara->CtrlMode) {
    case CtrlModePulse:
        if (isIsa(card))
            setShadow(nPort302, Isa::OutputPort, uint8_t(~Isa::MotorDirection),
                      lineSet ? Isa::MotorDirection : 0);
        else if (card == CardRQ30 && SysPara->PulseMode == 0)
            setShadow(nPortBase3, pciPort(Pci::DriveControl), uint8_t(~Pci::MotorDirection),
                      lineSet ? Pci::MotorDirection : 0);
        else if (card == CardRQ30 && SysPara->PulseMode == 1)
            nPulseDir = direction;
        break;
    case CtrlModeSerial:
        if (serialDriveCard(card))
            nSerialDir = direction;
        break;
    case CtrlModeVoltage:
        if (card >= 1 && card <= 4)
            nServoDir = direction;
        break;
    default:
        break;
    }
}

void SetMotorSpeed(float speed)
{
    CardPortLock lock;
    const int card = cardType();
    // The sign of the speed is dropped; direction comes only from SetMotorDirection.
    double t = std::fabs(speed * SharedValue(SysPara->StrokeRateSoftwareAdjust));
    if (SysPara->MachineType == TorsionSpringMachineType)
        t *= 100;
    switch (SysPara->CtrlMode) {
    case CtrlModePulse:
        if (isIsa(card))
            isaPulseSpeed(t);
        else if (CardFamilyOf(card) == CardFamily::Pci)
            pciPulseSpeed(t);
        break;
    case CtrlModeSerial:
        // The top speed is checked here because SerialSpeedWord returns 0 when it is unknown, and
        // that would go out as a real speed command.
        if (serialDriveCard(card) && fMaxStrokeSpeed > 0)
            sendSerial(DriveSpeedCommand(SerialSpeedWord(t, fMaxStrokeSpeed, nSerialDir, reversed())));
        break;
    case CtrlModeVoltage:
        voltageSpeed(t, card);
        break;
    default:
        break;
    }
}

// ---- Serial drive controller ----

QByteArray DriveRunCommand()
{
    return QByteArray("F>\r");
}

QByteArray DriveStopCommand()
{
    return QByteArray("F?\r");
}

QByteArray DriveSpeedCommand(uint16_t word)
{
    QByteArray command("V");
    // Four half-bytes, highest first, each added to 0x30, so 10 to 15 become the characters ':' to
    // '?' and not letters: 0x1A2F is sent as "V1:2?" and a carriage return.
    for (int shift = 12; shift >= 0; shift -= 4)
        command.append(char(0x30 + ((word >> shift) & 0xF)));
    command.append('\r');
    return command;
}

uint16_t SerialSpeedWord(double t, double maxStrokeSpeed, int32_t direction, bool isReversed)
{
    constexpr int half = 0x7FFF;
    int v = 0;
    // The limit of 32766 keeps the upper half within 16 bits: 32766 + 32767 = 65533. Top speed
    // gives 16383 in the lower half and 49150 in the upper.
    if (!scaledOutput(t, 16383, maxStrokeSpeed, half - 1, &v))
        return 0;
    // Direction 1 lies in the lower half of the word, direction 2 in the upper
    // half (swapped when reversed).
    const bool upper = (direction == 2) != isReversed;
    if ((direction == 1 || direction == 2) && upper && v < half)
        v += half;
    return uint16_t(v);
}

// ---- Demonstration ----

int SimulateLoadAD(int profile)
{
    // Other profiles return the last value without advancing the curve.
    if (profile != 1 && profile != 2)
        return simulatedLoad.value.load();
    const int32_t n = simulatedLoad.step.fetch_add(1) + 1;
    int32_t value = simulatedLoad.value.load();
    const int32_t k = profile; // profile 2 halves the step numbers
    if (n < 1000 / k)
        value += 2;
    if (value >= 4000 / k)
        value = 0;
    // From a reset, profile 1 climbs to 1998 at step 999, wavers, peaks at 3198 from step 1799,
    // and is back at 0 by step 2701. It stays there until ResetSimulatedReadings.
    for (const LoadRow &row : loadRows)
        if (n > row.after / k && n < row.until / k)
            value += row.change;
    value = std::max(value, 0);
    simulatedLoad.value.store(value);
    return value;
}

int SimulateDeforAD(int profile)
{
    if (profile != 1 && profile != 2)
        return simulatedDefor.value.load();
    const int32_t k = profile;
    const int32_t n = simulatedDefor.step.fetch_add(1) + 1;
    // Rises by 1 a call with one extra count at step 120 (60 for profile 2), then holds at 3000
    // (1500).
    int32_t value = simulatedDefor.value.load() + (n == 120 / k ? 2 : 1);
    value = std::min(value, 3000 / k);
    // Only the step number starts over; the value stays at its limit until it is reset.
    if (n > 3399 / k)
        simulatedDefor.step.store(0);
    simulatedDefor.value.store(value);
    return value;
}

void ResetSimulatedReadings()
{
    simulatedLoad.step.store(0);
    simulatedLoad.value.store(0);
    simulatedDefor.step.store(0);
    simulatedDefor.value.store(0);
}
