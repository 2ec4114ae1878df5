/*
 * Runs the card layer against a simulated port card and compares port writes, serial bytes and
 * decoded readings with literal values worked out by hand. The fixture points the layer's globals
 * at its own SYSPARA, base address and byte recorder; a test then picks a control mode and card
 * type, scripts the input bytes, makes the call and compares. Shadow globals such as nPort301 and
 * nPortBase3 carry port bits from one call to the next, so they are set before the call whose
 * writes are checked. A pending card fault is global too, and is drained before each fixture test.
 * The last tests cover start-up words, locking between threads, the synthetic readings and a real
 * serial path over a pty.
 */
#include "kovratest/machine/CardIo.h"

#include "ScopedValue.h"
#include "common/SysPara.h"
#include "kovratest/machine/CardFault.h"
#include "kovratest/machine/Comm.h"
#include "platform/MessageBox.h"
#include "platform/PtyPair.h"

#include <gtest/gtest.h>

#include <thread>

using Writes = std::vector<SimulatedPortIo::Write>;

namespace {

// The PCI ports are offsets from this base, while the ISA ports are fixed addresses such as 0x301
// and 0x302, so the two kinds cannot be mistaken for each other in a list of writes.
constexpr int32_t Base = 0xE000;

// A simulated card installed as the active card, with a fresh SYSPARA and the
// serial drive controller's bytes recorded.
class CardIoTest : public ::testing::Test
{
protected:
    // The starting point is pulse mode on ISA card type 1 with a speed factor of 1 and a top speed
    // of 500. Tests change only the settings they depend on, so altering a default here shifts the
    // expected numbers of many tables.
    void SetUp() override
    {
        SysPara = &sys;
        sys.CardType = 1;
        sys.CtrlMode = CtrlModePulse;
        sys.PulseMode = 0;
        sys.MachineType = 0;
        sys.StrokeRateSoftwareAdjust = 1;
        sys.UpDownReverse = false;
        sys.AdReadOrder = 0;
        ResetCardIo();
        ResetSimulatedReadings();
        nIoBase = Base;
        fMaxStrokeSpeed = 500;
        serialOpen = true;
        // Stands in for the serial port: false reports a closed port and records nothing, so an
        // empty sent list proves that no byte got out.
        DriveSerialSend = [this](const QByteArray &bytes) {
            if (!serialOpen)
                return false;
            sent.push_back(bytes);
            return true;
        };
        PrepareSimulatedCard(card, 4, Base); // and the ISA done bit from the scope
        // A fault left pending by an earlier test would make a later check of CardFaultPending()
        // fail. It is shown to a throwaway message service, outside the messages a test counts.
        while (CardFaultPending()) {
            AnsweringMessageService swallow;
            ShowCardFault();
        }
    }

    // Scripts the data bytes of conversions (the order the card is read in).
    void scriptIsaConversions(std::initializer_list<int> values, bool highFirst = false)
    {
        // A 12-bit value is sent left-justified in two bytes: 100 (0x064) becomes high 0x06 and
        // low 0x40, and -5 becomes 0xFF and 0xB0. highFirst must agree with sys.AdReadOrder, or
        // the two bytes are swapped when decoded.
        for (int v : values) {
            const uint8_t high = uint8_t(v >> 4), low = uint8_t((v & 0xF) << 4);
            if (highFirst)
                card.scriptReads(Isa::AdDataPort, {high, low});
            else
                card.scriptReads(Isa::AdDataPort, {low, high});
        }
    }

    // The same split as for the ISA card, but with the low byte first, whatever AdReadOrder says.
    void scriptPciConversions(std::initializer_list<int> values)
    {
        for (int v : values)
            card.scriptReads(Base + Pci::AdData, {uint8_t((v & 0xF) << 4), uint8_t(v >> 4)});
    }

    // Members are destroyed in reverse order, so the recorder list and the simulated card go
    // first, then sys, and these four last. Keep them declared ahead of sys: SysPara points at it
    // and the DriveSerialSend lambda captures this fixture.
    ScopedValue keepSysPara{SysPara};
    ScopedValue keepDriveSend{DriveSerialSend};
    ScopedValue keepMaxSpeed{fMaxStrokeSpeed};
    ScopedValue keepIoBase{nIoBase};
    SYSPARA sys{};
    ScopedSimulatedCard scope{1, Base};
    SimulatedPortIo &card = scope.card;
    std::vector<QByteArray> sent;
    bool serialOpen = true;

private:
};

QByteArray bytes(std::initializer_list<uint8_t> list)
{
    QByteArray out;
    for (uint8_t b : list)
        out.append(char(b));
    return out;
}

} // namespace

// ---- A/D decoding ----

TEST(CardIoDecode, LeftJustifiedTwelveBitTwosComplement)
{
    struct Case
    {
        uint8_t high, low;
        int value;
    };
    // The low four bits of the low byte carry no data: 0x12, 0x3F gives 0x123, and 0x00, 0x0F
    // gives 0. The sign comes from the top bit of the high byte, so 0xC0, 0x00 is -1024.
    const Case cases[] = {
        {0x80, 0x00, -2048}, {0x7F, 0xF0, 2047}, {0x7F, 0xFF, 2047},  {0x7F, 0xF7, 2047},  {0x00, 0x10, 1},
        {0x00, 0x0F, 0},     {0xFF, 0xF0, -1},   {0x12, 0x3F, 0x123}, {0xC0, 0x00, -1024},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeAD(c.high, c.low), c.value) << int(c.high) << " " << int(c.low);
}

TEST_F(CardIoTest, IsaLoadReadingWritesTheExactSequenceAndGivesTheMedianOfThree)
{
    // 0xB2 is gain 0x12 plus bits 5 and 7. The channel select clears bit 7 and gives 0x32, and the
    // gain bits must survive the whole reading.
    nPort301 = 0xB2; // gain 0x12, byte select and bit 7 set
    nPort302 = 0x02; // motor enable stays
    scriptIsaConversions({2047, 100, 2000, 102});
    EXPECT_EQ(ReadLoadAD(), 102); // the first conversion is discarded

    // One conversion: bit 6 of 0x302 goes high, low, high to start it, then bit 5 of 0x301 is set
    // to read the low byte and cleared to read the high byte.
    const Writes conversion = {{0x302, 0x42}, {0x302, 0x02}, {0x302, 0x42}, {0x301, 0x32}, {0x301, 0x12}};
    // The channel is selected once, followed by four conversions of five writes, so a complete
    // reading takes 21 writes.
    Writes expected = {{0x301, 0x32}};
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), conversion.begin(), conversion.end());
    EXPECT_EQ(card.writes(), expected);
    // The shadows must equal the last value written to their ports, because the next update builds
    // on them.
    EXPECT_EQ(nPort301, 0x12);
    EXPECT_EQ(nPort302, 0x42);
}

TEST_F(CardIoTest, IsaDeforReadingWithHighByteFirst)
{
    sys.CardType = 3;
    sys.AdReadOrder = 1;
    // The deformation channel is bit 6 of 0x301, so 0x05 becomes 0x45 on the select while the gain
    // bits stay.
    nPort301 = 0x05;
    scriptIsaConversions({0, -5, -2048, 7}, true);
    EXPECT_EQ(ReadDeforAD(), -5);

    const Writes writes = card.writes();
    // Index 0 is the channel select, 1 to 3 are the start pulse on 0x302, and 4 and 5 are the byte
    // selects of the first conversion.
    ASSERT_EQ(writes.size(), 21u);
    EXPECT_EQ(writes[0], (SimulatedPortIo::Write{0x301, 0x45}));
    // Byte select: high (bit 5 clear) first, then low.
    EXPECT_EQ(writes[4], (SimulatedPortIo::Write{0x301, 0x45}));
    EXPECT_EQ(writes[5], (SimulatedPortIo::Write{0x301, 0x65}));
}

TEST_F(CardIoTest, PciReadingUsesBasePlusTwoAndNine)
{
    for (int type : {4, 5}) {
        card.reset();
        PrepareSimulatedCard(card, type, Base);
        sys.CardType = type;
        nPortBase2 = 0xE0; // latches high
        scriptPciConversions({-2048, 300, 200, 250});
        EXPECT_EQ(ReadDeforAD(), 250);
        // On the PCI card one port does the whole job: bit 0 picks the deformation channel, bit 3
        // is the start pulse, and bit 2 is set for the low byte and cleared for the high one.
        const Writes conversion = {
            {Base + 2, 0xE9}, {Base + 2, 0xE1}, {Base + 2, 0xE9}, {Base + 2, 0xED}, {Base + 2, 0xE9}};
        Writes expected = {{Base + 2, 0xE1}};
        for (int i = 0; i < 4; ++i)
            expected.insert(expected.end(), conversion.begin(), conversion.end());
        EXPECT_EQ(card.writes(), expected) << type;
        // One poll of the input port for each conversion, as the done bit is already set when it
        // is first read.
        EXPECT_EQ(card.readCount(Base + Pci::Input), 4);

        card.clearWrites();
        scriptPciConversions({0, 1, 2, 3});
        EXPECT_EQ(ReadLoadAD(), 2);
        // The shadow was left at 0xE9 by the reading before. Choosing the load channel clears only
        // bit 0, which gives 0xE8.
        EXPECT_EQ(card.writes().front(), (SimulatedPortIo::Write{Base + 2, 0xE8}));
    }
}

TEST_F(CardIoTest, MedianWhateverTheOrder)
{
    // The middle value is expected in the first, second and third place, and with a duplicate: -7,
    // -7, 3 gives -7. The 0 scripted ahead of each triple is the discarded first conversion.
    const int orders[][3] = {{100, 2000, 102}, {2000, 102, 100}, {102, 100, 2000}, {-7, -7, 3}};
    const int medians[] = {102, 102, 102, -7};
    for (size_t i = 0; i < std::size(orders); ++i) {
        scriptIsaConversions({0, orders[i][0], orders[i][1], orders[i][2]});
        EXPECT_EQ(ReadLoadAD(), medians[i]);
    }
}

TEST_F(CardIoTest, CardsWithoutPortsReadZeroAndTouchNothing)
{
    // The card type is checked before any port is used, so even an out-of-range type such as -1
    // gives 0 without a write or a data read.
    for (int type : {0, 6, 7, 8, 9, -1}) {
        sys.CardType = type;
        EXPECT_EQ(ReadLoadAD(), 0);
        EXPECT_EQ(ReadDeforAD(), 0);
    }
    EXPECT_TRUE(card.writes().empty());
    EXPECT_EQ(card.readCount(Isa::AdDataPort), 0);
}

TEST_F(CardIoTest, DeadCardKeepsTheLastReadingStopsTheDriveAndReportsOnce)
{
    // In voltage mode the stop is a port write, so it shows up in the list of writes.
    sys.CtrlMode = CtrlModeVoltage;
    nPort301 = 0x12;
    // Each channel gets its own good value first, so that the checks below can tell which
    // remembered reading a timed-out call returns.
    scriptIsaConversions({0, 321, 321, 321});
    ASSERT_EQ(ReadLoadAD(), 321);
    scriptIsaConversions({0, -40, -40, -40});
    ASSERT_EQ(ReadDeforAD(), -40);
    EXPECT_FALSE(CardFaultPending());

    card.setRead(Isa::InputPort, 0); // conversions never finish
    card.clearWrites();
    EXPECT_EQ(ReadLoadAD(), 321);
    // 0x48 is the start line, bit 6, together with bit 3, which disables the voltage drive.
    EXPECT_EQ(card.writes().back(), (SimulatedPortIo::Write{0x302, 0x48})); // drive disabled
    EXPECT_TRUE(CardFaultPending());
    // Further time-outs of the same fault neither stop again nor report again:
    // each is the channel select and one conversion start.
    card.clearWrites();
    EXPECT_EQ(ReadDeforAD(), -40);
    EXPECT_EQ(ReadLoadAD(), 321);
    // Each call gives up at its first time-out: one select and three start-pulse writes, with no
    // byte selects and no further conversions. Bit 3 stays set throughout, so the pulses do not
    // enable the drive again.
    EXPECT_EQ(card.writes(), (Writes{{0x301, 0x52},
                                     {0x302, 0x48},
                                     {0x302, 0x08},
                                     {0x302, 0x48},
                                     {0x301, 0x12},
                                     {0x302, 0x48},
                                     {0x302, 0x08},
                                     {0x302, 0x48}}));

    {
        AnsweringMessageService messages;
        EXPECT_TRUE(ShowCardFault());
        // Showing the fault uses it up, so a second call has nothing to show.
        EXPECT_FALSE(ShowCardFault());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "采集卡无响应，已停止驱动!");
        EXPECT_EQ(messages.shown[0].caption, "警告");
    }

    // The card answers again; a later failure is a new fault.
    card.setRead(Isa::InputPort, Isa::ConversionDone);
    // Eight conversions, four for each channel, so both channels answer once before the card is
    // made to fail again.
    scriptIsaConversions({0, 5, 5, 5, 0, 6, 6, 6});
    EXPECT_EQ(ReadLoadAD(), 5);
    EXPECT_EQ(ReadDeforAD(), 6);
    card.setRead(Isa::InputPort, 0);
    // The remembered value is now 5, the last good reading, and no longer the 321 from before the
    // first fault.
    EXPECT_EQ(ReadLoadAD(), 5);
    EXPECT_TRUE(CardFaultPending());
    AnsweringMessageService messages;
    EXPECT_TRUE(ShowCardFault());
}

TEST_F(CardIoTest, SerialDriveIsStoppedOnceWhileAChannelStaysDead)
{
    sys.CtrlMode = CtrlModeSerial;
    card.setRead(Isa::InputPort, 0);
    // Three ticks: the force channel converts, the deformation channel never finishes.
    for (int tick = 0; tick < 3; ++tick) {
        // These four done bits serve the force reading only. The deformation reading then falls
        // back to the fixed 0 set above and times out.
        card.scriptReads(Isa::InputPort, {0x80, 0x80, 0x80, 0x80});
        scriptIsaConversions({0, 9, 9, 9});
        EXPECT_EQ(ReadLoadAD(), 9);
        // Zero, because this channel has had no good reading to fall back on.
        EXPECT_EQ(ReadDeforAD(), 0);
    }
    // Three time-outs but a single stop command: the good force readings in between must not make
    // the dead deformation channel count as a new fault.
    EXPECT_EQ(sent, (std::vector<QByteArray>{bytes({0x46, 0x3F, 0x0D})}));
    AnsweringMessageService messages;
    EXPECT_TRUE(ShowCardFault());
    EXPECT_FALSE(ShowCardFault());
}

TEST_F(CardIoTest, DeadCardStopsEveryNewRunOnceAndReportsItAgain)
{
    sys.CtrlMode = CtrlModeSerial;
    const QByteArray run = bytes({0x46, 0x3E, 0x0D}), stop = bytes({0x46, 0x3F, 0x0D});
    AnsweringMessageService messages;
    card.setRead(Isa::InputPort, 0); // no conversion ever finishes
    // The first failed reading stops the drive even though no run was commanded in this test.
    ReadLoadAD();
    EXPECT_EQ(sent, (std::vector<QByteArray>{stop}));
    EXPECT_TRUE(ShowCardFault());

    // A jog or a test start runs the drive again while both channels stay dead.
    MotorRun();
    ReadLoadAD();
    ReadDeforAD();
    // Both channels time out after the run, yet only one stop follows it.
    EXPECT_EQ(sent, (std::vector<QByteArray>{stop, run, stop}));
    EXPECT_TRUE(CardFaultPending());
    EXPECT_TRUE(ShowCardFault());

    // Readings without a new run repeat neither the stop nor the message.
    for (int tick = 0; tick < 3; ++tick) {
        ReadLoadAD();
        ReadDeforAD();
    }
    EXPECT_EQ(sent, (std::vector<QByteArray>{stop, run, stop}));
    EXPECT_FALSE(CardFaultPending());
    // One message for the first fault and one for the run that followed it.
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(CardIoTest, StrokeCounterIsLatchedThenReadLowHigh)
{
    // The counter is 16 bits wide and read low byte first, so 0x34, 0x12 is 0x1234. A full count
    // must come back as 65535, not as -1.
    card.scriptReads(Isa::Counter2Port, {0x34, 0x12});
    EXPECT_EQ(ReadStrokeCounter(), 0x1234);
    EXPECT_EQ(card.writes(), (Writes{{0x313, 0x80}}));
    card.scriptReads(Isa::Counter2Port, {0xFF, 0xFF});
    EXPECT_EQ(ReadStrokeCounter(), 65535);
}

// ---- Direction ----

namespace {
// One row holds the settings before the call, then the expected port writes and the three
// remembered directions. A 0 in the last three columns means that the call remembered nothing
// there.
struct DirectionCase
{
    int ctrlMode, card, pulseMode;
    bool reversed;
    int direction;
    int32_t shadow; // of 0x302 or base+3 before the call
    Writes writes;
    int serialDir, servoDir, pulseDir;
};
} // namespace

TEST_F(CardIoTest, DirectionByModeAndCard)
{
    // Each row that expects a write starts with bit 2 in the opposite state, so the change is
    // visible: up takes 0x06 to 0x02, and reversed up takes 0x02 to 0x06. In serial mode the
    // direction is remembered unreversed, as SerialSpeedWord applies the reversal itself.
    const DirectionCase cases[] = {
        // Pulse, ISA: 0x302 bit 2, cleared for up.
        {0, 1, 0, false, 1, 0x06, {{0x302, 0x02}}, 0, 0, 0},
        {0, 2, 0, false, 2, 0x02, {{0x302, 0x06}}, 0, 0, 0},
        {0, 3, 0, true, 1, 0x02, {{0x302, 0x06}}, 0, 0, 0},
        {0, 3, 0, true, 2, 0x06, {{0x302, 0x02}}, 0, 0, 0},
        // Pulse, PCI single pulse: base+3 bit 2; double pulse: remembered only.
        {0, 4, 0, false, 1, 0x8C, {{Base + 3, 0x88}}, 0, 0, 0},
        {0, 4, 0, false, 2, 0x88, {{Base + 3, 0x8C}}, 0, 0, 0},
        {0, 4, 0, true, 1, 0x88, {{Base + 3, 0x8C}}, 0, 0, 0},
        {0, 4, 1, false, 2, 0x88, {}, 0, 0, 2},
        {0, 4, 2, false, 2, 0x88, {}, 0, 0, 0},
        {0, 5, 0, false, 1, 0x8C, {}, 0, 0, 0},
        {0, 0, 0, false, 1, 0x06, {}, 0, 0, 0},
        // Serial and voltage: remembered for the speed.
        {1, 1, 0, false, 2, 0, {}, 2, 0, 0},
        {1, 5, 0, true, 1, 0, {}, 1, 0, 0},
        {1, 0, 0, false, 1, 0, {}, 0, 0, 0},
        {1, 6, 0, false, 1, 0, {}, 0, 0, 0},
        {2, 3, 0, false, 2, 0, {}, 0, 2, 0},
        {2, 4, 0, false, 1, 0, {}, 0, 1, 0},
        {2, 5, 0, false, 1, 0, {}, 0, 0, 0},
        {3, 1, 0, false, 1, 0, {}, 0, 0, 0},
    };
    for (const DirectionCase &c : cases) {
        // Clears the directions remembered by the row before, which would otherwise show up in
        // rows that expect 0.
        ResetCardIo();
        card.clearWrites();
        sys.CtrlMode = c.ctrlMode;
        sys.CardType = c.card;
        sys.PulseMode = c.pulseMode;
        sys.UpDownReverse = c.reversed;
        nPort302 = nPortBase3 = c.shadow;
        SetMotorDirection(c.direction);
        EXPECT_EQ(card.writes(), c.writes) << c.ctrlMode << "/" << c.card << "/" << c.direction;
        EXPECT_EQ(nSerialDir, c.serialDir);
        EXPECT_EQ(nServoDir, c.servoDir);
        EXPECT_EQ(nPulseDir, c.pulseDir);
    }
}

TEST_F(CardIoTest, DirectionOtherThanOneOrTwoChangesNothing)
{
    for (int mode : {0, 1, 2}) {
        sys.CtrlMode = mode;
        for (int type : {1, 4}) {
            sys.CardType = type;
            // Double pulse, so that on card type 4 the path that remembers the direction is tried
            // as well as those that write a port.
            sys.PulseMode = 1;
            nSerialDir = nServoDir = nPulseDir = 1;
            SetMotorDirection(3);
            SetMotorDirection(0);
            // Starting from 1 each, a direction that is overwritten on its own moves the sum away
            // from 3.
            EXPECT_EQ(nSerialDir + nServoDir + nPulseDir, 3);
        }
    }
    EXPECT_TRUE(card.writes().empty());
}

// ---- Run and stop ----

namespace {
// The stop is checked straight after the run, so its expected write builds on the shadow the run
// left behind, not on the shadow column.
struct RunStopCase
{
    int ctrlMode, card, pulseMode, pulseDir;
    int32_t shadow; // of the port the mode uses
    Writes run, stop;
};
} // namespace

TEST_F(CardIoTest, RunAndStopByModeAndCard)
{
    // ISA pulse drives run with bits 5 and 6 of 0x300 set: 0x12 becomes 0xF2, then 0x92 on stop.
    // PCI gates are active low, so run clears bit 7. In double pulse, direction 1 clears bit 7 and
    // direction 2 clears bit 6. With no direction chosen the run writes nothing, but the stop
    // still shuts both gates. Voltage drives run with bit 3 clear.
    const RunStopCase cases[] = {
        {0, 1, 0, 0, 0x12, {{0x300, 0xF2}}, {{0x300, 0x92}}},
        {0, 3, 0, 0, 0x92, {{0x300, 0xF2}}, {{0x300, 0x92}}},
        {0, 4, 0, 0, 0x88, {{Base + 3, 0x08}}, {{Base + 3, 0x88}}},
        // Double pulse: the direction's gate opens (low), the other stays shut.
        {0, 4, 1, 1, 0xC4, {{Base + 3, 0x44}}, {{Base + 3, 0xC4}}},
        {0, 4, 1, 2, 0xC4, {{Base + 3, 0x84}}, {{Base + 3, 0xC4}}},
        {0, 4, 1, 0, 0xC4, {}, {{Base + 3, 0xC4}}},
        {0, 5, 0, 0, 0x00, {}, {}},
        {0, 0, 0, 0, 0x00, {}, {}},
        {0, 6, 0, 0, 0x00, {}, {}},
        {2, 2, 0, 0, 0x0B, {{0x302, 0x03}}, {{0x302, 0x0B}}},
        {2, 4, 0, 0, 0x1C, {{Base + 3, 0x14}}, {{Base + 3, 0x1C}}},
        {2, 5, 0, 0, 0x08, {{Base + 3, 0x00}}, {{Base + 3, 0x08}}},
        {2, 0, 0, 0, 0x00, {}, {}},
        {3, 1, 0, 0, 0x00, {}, {}},
    };
    for (const RunStopCase &c : cases) {
        sys.CtrlMode = c.ctrlMode;
        sys.CardType = c.card;
        sys.PulseMode = c.pulseMode;
        nPulseDir = c.pulseDir;
        // The value goes into all three shadows, so a row need not say which port its mode uses.
        nPort300 = nPort302 = nPortBase3 = c.shadow;
        card.clearWrites();
        MotorRun();
        EXPECT_EQ(card.takeWrites(), c.run) << c.ctrlMode << "/" << c.card << "/" << c.pulseMode;
        MotorStop();
        EXPECT_EQ(card.takeWrites(), c.stop) << c.ctrlMode << "/" << c.card << "/" << c.pulseMode;
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(CardIoTest, SerialRunAndStopBytesOnlyWhileThePortIsOpen)
{
    sys.CtrlMode = CtrlModeSerial;
    for (int type : {1, 2, 3, 4, 5}) {
        sys.CardType = type;
        sent.clear();
        MotorRun();
        MotorStop();
        EXPECT_EQ(sent, (std::vector<QByteArray>{bytes({0x46, 0x3E, 0x0D}), bytes({0x46, 0x3F, 0x0D})}));
    }
    sent.clear();
    // These card types take no serial commands although the port is open.
    for (int type : {0, 6, 8}) {
        sys.CardType = type;
        MotorRun();
        MotorStop();
    }
    sys.CardType = 1;
    serialOpen = false;
    MotorRun();
    SetMotorSpeed(100);
    // With no sender installed at all, the stop must return quietly instead of calling an empty
    // function.
    DriveSerialSend = nullptr;
    MotorStop();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(card.writes().empty());
}

// ---- Speed ----

namespace {
struct IsaPulseCase
{
    double p; // pulses per second × 2
    Writes writes;
};
} // namespace

TEST_F(CardIoTest, IsaPulseDivisorsAtTheRangeBorders)
{
    // The two borders belong to the slower side: 200 is in the middle range and 40 in the slow
    // one. The second divisor is 100000 / p in the middle range and 10000 / p in the slow range,
    // cut to a whole number: 60 gives 1666 (0x0682), sent as 0x82 then 0x06. Below 1 or above
    // 200000 nothing is written, so the former rate stays.
    const IsaPulseCase cases[] = {
        {200000, {{0x311, 41}, {0x311, 0}, {0x310, 2}, {0x310, 0}}},
        {200.0001, {{0x311, 0x27}, {0x311, 0xA3}, {0x310, 2}, {0x310, 0}}},  // 41767
        {200, {{0x311, 167}, {0x311, 0}, {0x310, 0xF4}, {0x310, 0x01}}},     // 500
        {60, {{0x311, 167}, {0x311, 0}, {0x310, 0x82}, {0x310, 0x06}}},      // 1666
        {40.0001, {{0x311, 167}, {0x311, 0}, {0x310, 0xC3}, {0x310, 0x09}}}, // 2499
        // The slow range's first divisor is the fixed 1671.
        {40, {{0x311, 0x87}, {0x311, 0x06}, {0x310, 250}, {0x310, 0}}},    // 1671, 250
        {1, {{0x311, 0x87}, {0x311, 0x06}, {0x310, 0x10}, {0x310, 0x27}}}, // 1671, 10000
        {0.999, {}},
        {200001, {}},
        {0, {}},
    };
    for (const IsaPulseCase &c : cases) {
        // The speed below has size 1, so the factor alone sets p: a factor of 0.3 gives p = 60.
        sys.StrokeRateSoftwareAdjust = c.p / 200;
        card.clearWrites();
        SetMotorSpeed(-1.0f); // the sign is ignored
        EXPECT_EQ(card.writes(), c.writes) << c.p;
    }
}

namespace {
struct PciPulseCase
{
    double tp; // t × 100
    Writes writes;
};
} // namespace

TEST_F(CardIoTest, PciPulseRateCodeAndDivisor)
{
    // The first byte holds the rate code in its top three bits and the upper five bits of the
    // divisor; the second holds the lower eight. For 4999 the code is 1 and the divisor 333
    // (0x14D), hence 0x21 and 0x4D. Each code covers one decade, within which the divisor runs
    // from 333 to 3330.
    const PciPulseCase cases[] = {
        {60000, {{Base + 8, 0x01}, {Base + 8, 0x15}}}, // above the top decade: code 0, 277
        {50000, {{Base + 8, 0x01}, {Base + 8, 0x4D}}}, // code 0, 333
        {5000, {{Base + 8, 0x0D}, {Base + 8, 0x02}}},  // code 0, 3330
        {4999, {{Base + 8, 0x21}, {Base + 8, 0x4D}}},  // code 1, 333
        {500, {{Base + 8, 0x2D}, {Base + 8, 0x02}}},   // code 1, 3330
        {50, {{Base + 8, 0x4D}, {Base + 8, 0x02}}},
        {5, {{Base + 8, 0x6D}, {Base + 8, 0x02}}},
        {0.5, {{Base + 8, 0x8D}, {Base + 8, 0x02}}},
        {0.05, {{Base + 8, 0xAD}, {Base + 8, 0x02}}}, // code 5, 3330
        {0.049, {}},                                  // would overflow the 13-bit divisor
        {0.0005, {}},
        {0, {}},
    };
    for (int type : {4, 5}) {
        sys.CardType = type;
        for (const PciPulseCase &c : cases) {
            sys.StrokeRateSoftwareAdjust = c.tp / 100;
            card.clearWrites();
            SetMotorSpeed(1.0f);
            EXPECT_EQ(card.writes(), c.writes) << type << " " << c.tp;
        }
    }
}

// Both calls are chosen to land on 5000, the lower border of code 0, so the same pair of bytes is
// expected twice. If the calibration factor were lost, the first call would give 2500 and fall
// into code 1.
TEST_F(CardIoTest, CalibrationFactorAndTorsionMachineScaleTheSpeed)
{
    sys.CardType = 4;
    sys.StrokeRateSoftwareAdjust = 2;
    SetMotorSpeed(25.0f); // t' = 25 × 2 × 100 = 5000
    sys.StrokeRateSoftwareAdjust = 1;
    sys.MachineType = 6;
    SetMotorSpeed(0.5f); // r/min: t' = 0.5 × 100 × 100 = 5000
    EXPECT_EQ(card.writes(),
              (Writes{{Base + 8, 0x0D}, {Base + 8, 0x02}, {Base + 8, 0x0D}, {Base + 8, 0x02}}));
}

TEST_F(CardIoTest, SerialSpeedCommands)
{
    sys.CtrlMode = CtrlModeSerial;
    nSerialDir = 2;
    SetMotorSpeed(500); // the top speed, down: 16383 + 32767 = 0xBFFE
    // With the top speed equal to full scale, the word is the speed itself, which makes the four
    // hex digits easy to follow.
    fMaxStrokeSpeed = 16383;
    nSerialDir = 1;
    SetMotorSpeed(2652); // 0x0A5C
    // A speed command is 0x56, four digits with the highest first, and 0x0D. Each digit is 0x30
    // plus four bits of the word, so 0xB is sent as 0x3B, not as a letter.
    EXPECT_EQ(sent, (std::vector<QByteArray>{bytes({0x56, 0x3B, 0x3F, 0x3F, 0x3E, 0x0D}),
                                             bytes({0x56, 0x30, 0x3A, 0x35, 0x3C, 0x0D})}));
    EXPECT_TRUE(card.writes().empty());

    sent.clear();
    fMaxStrokeSpeed = 0; // no top speed yet: nothing is sent
    SetMotorSpeed(10);
    // Now the top speed is valid again, and the card type alone keeps the command back.
    sys.CardType = 6;
    fMaxStrokeSpeed = 500;
    SetMotorSpeed(10);
    EXPECT_TRUE(sent.empty());
}

TEST(CardIoSerialWord, DirectionHalvesReversalAndClamp)
{
    struct Case
    {
        double t, max;
        int dir;
        bool reversed;
        uint16_t word;
    };
    // The word is t / max × 16383, cut to a whole number, plus 32767 for down: 250 of 500 gives
    // 8191. The scaled part is held to 0x7FFE, so an up word cannot reach 0x7FFF, where the down
    // half starts, and the largest down word is 0xFFFD, which still fits 16 bits. Direction 0
    // counts as up, and reversal swaps the halves.
    const Case cases[] = {
        {500, 500, 2, false, 0xBFFE},
        {500, 500, 1, false, 16383},
        {500, 500, 1, true, 0xBFFE},
        {500, 500, 2, true, 16383},
        {250, 500, 0, false, 8191},
        {0, 500, 2, false, 0x7FFF},
        // Far above the top speed the word stays in its direction's half.
        {2500, 500, 2, false, 0xFFFD},
        {2500, 500, 1, false, 0x7FFE},
        {2500, 500, 1, true, 0xFFFD},
        {2500, 500, 2, true, 0x7FFE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SerialSpeedWord(c.t, c.max, c.dir, c.reversed), c.word) << c.t << " " << c.dir;
    EXPECT_EQ(DriveSpeedCommand(0xBFFE), bytes({0x56, 0x3B, 0x3F, 0x3F, 0x3E, 0x0D}));
    EXPECT_EQ(DriveSpeedCommand(0), bytes({0x56, 0x30, 0x30, 0x30, 0x30, 0x0D}));
    EXPECT_EQ(DriveRunCommand(), bytes({0x46, 0x3E, 0x0D}));
    EXPECT_EQ(DriveStopCommand(), bytes({0x46, 0x3F, 0x0D}));
}

namespace {
struct VoltageCase
{
    int card, dir;
    bool reversed;
    double adjust;
    uint8_t value;
};
} // namespace

TEST_F(CardIoTest, VoltageOutputAroundTheMiddleAndHeldToItsRange)
{
    sys.CtrlMode = CtrlModeVoltage;
    fMaxStrokeSpeed = 100;
    // e = speed / top speed × 127 × factor, cut to a whole number, and the output is 127 + e or
    // 127 - e. On ISA cards up is the plus side; on card type 4 it is the minus side. With
    // direction 0, e itself is written. For e = 152 the sums are 279 and -25, which would wrap to
    // 23 and 231 in a byte, so they are held to 255 and 0.
    const VoltageCase cases[] = {
        // Speed 50 of 100: e = 63.
        {1, 1, false, 1, 190},
        {2, 2, false, 1, 64},
        {3, 0, false, 1, 63},
        {1, 1, true, 1, 190}, // ISA cards ignore the reversal
        {4, 1, false, 1, 64},
        {4, 2, false, 1, 190},
        {4, 1, true, 1, 190},
        {4, 2, true, 1, 64},
        {4, 0, false, 1, 63},
        // Factor 2.4 at speed 50 → e = 152: up to 255 and down to 0, never wrapped.
        {1, 1, false, 2.4, 255},
        {1, 2, false, 2.4, 0},
        {4, 2, false, 2.4, 255},
        {4, 1, false, 2.4, 0},
        {3, 0, false, 2.4, 152},
        {3, 0, false, 6, 255},
    };
    for (const VoltageCase &c : cases) {
        sys.CardType = c.card;
        sys.UpDownReverse = c.reversed;
        sys.StrokeRateSoftwareAdjust = c.adjust;
        nServoDir = c.dir;
        card.clearWrites();
        SetMotorSpeed(50);
        // The same value goes to two neighbouring ports, the lower one first.
        const Writes expected = c.card == 4 ? Writes{{Base + 6, c.value}, {Base + 7, c.value}}
                                            : Writes{{0x30D, c.value}, {0x30E, c.value}};
        EXPECT_EQ(card.writes(), expected) << c.card << " " << c.dir << " " << c.adjust;
    }

    card.clearWrites();
    sys.StrokeRateSoftwareAdjust = 1;
    sys.CardType = 5; // no DA drive on this card
    SetMotorSpeed(50);
    // Back to a card that has the output, so only the missing top speed can explain the absence of
    // writes.
    sys.CardType = 1;
    fMaxStrokeSpeed = 0; // no top speed yet
    SetMotorSpeed(50);
    EXPECT_TRUE(card.writes().empty());
}

// ---- Start-up and shadows ----

TEST_F(CardIoTest, StartUpControlWordsByCardType)
{
    // Both shadows start with foreign low bits. Start-up replaces the low five with 0x12 and keeps
    // the upper three: 0xA5 becomes 0xB2 and 0xE5 becomes 0xF2. The last 0x300 word, 0x92, is the
    // one MotorStop leaves, so the pulse drive starts out stopped.
    nPort301 = 0xA5;
    nPort300 = 0xE5;
    InitCardPorts();
    EXPECT_EQ(card.takeWrites(), (Writes{{0x301, 0xB2},
                                         {0x300, 0xF2},
                                         {0x300, 0xF2},
                                         {0x300, 0x92},
                                         {0x313, 0x36},
                                         {0x313, 0x76},
                                         {0x313, 0xB0},
                                         {0x312, 0xF1},
                                         {0x312, 0xFF}}));

    sys.CardType = 4;
    InitCardPorts();
    EXPECT_EQ(card.takeWrites(), (Writes{{Base + 2, 0x00},
                                         {Base + 2, 0x80},
                                         {Base + 2, 0x80},
                                         {Base + 2, 0xC0},
                                         {Base + 2, 0xC0},
                                         {Base + 2, 0xE0}}));
    // No card, the second PCI card and the serial controllers take no start-up words.
    for (int32_t type : {0, 5, 7}) {
        sys.CardType = type;
        InitCardPorts();
    }
    EXPECT_TRUE(card.writes().empty());
}

TEST_F(CardIoTest, ShadowUpdatesChangeOnlyTheirBits)
{
    // The third argument is the mask of bits to keep and the fourth the bits to set: 0xA5 & 0xE0
    // is 0xA0, and with 0x19 it becomes 0xB9.
    nPort301 = 0xA5;
    UpdateShadowPort(nPort301, Isa::LoadGainPort, 0xE0, 0x19); // a force range's gain code
    // Bit 8 is set to show that the shadow is cut to a byte: 0x10F with the direction bit cleared
    // gives 0x0B in the shadow as well as on the port.
    nPort302 = 0x10F;
    UpdateShadowPort(nPort302, Isa::OutputPort, uint8_t(~Isa::MotorDirection), 0);
    EXPECT_EQ(card.writes(), (Writes{{0x301, 0xB9}, {0x302, 0x0B}}));
    EXPECT_EQ(nPort302, 0x0B);
}

TEST_F(CardIoTest, ConversionsNeverInterleaveWithGainWrites)
{
    // Records which thread made each write.
    class TaggedCard : public SimulatedPortIo
    {
    public:
        void outb(uint16_t port, uint8_t value) override
        {
            // The vector has no lock of its own. It relies on the card layer letting one thread at
            // a time through to outb.
            tags.push_back(std::this_thread::get_id());
            SimulatedPortIo::outb(port, value);
        }
        std::vector<std::thread::id> tags;
    } tagged;
    PrepareSimulatedCard(tagged, 1, Base);
    // The card under test is now a local object, so the fixture's card has to be put back before
    // this test ends.
    SetCardPortIo(&tagged);

    std::thread gui([] {
        // Masked to five bits, the value stays within the gain field, as mask 0xE0 keeps only the
        // bits above it.
        for (int i = 0; i < 300; ++i)
            UpdateShadowPort(nPort301, Isa::LoadGainPort, 0xE0, uint8_t(i & 0x1F));
    });
    for (int i = 0; i < 300; ++i)
        ReadLoadAD();
    gui.join();

    const std::thread::id tick = std::this_thread::get_id();
    const std::vector<std::thread::id> &tags = tagged.tags;
    // 21 writes for each of the 300 readings plus one for each of the 300 gain updates; a lost
    // write would show here.
    ASSERT_EQ(tags.size(), 300u * 21 + 300);
    // Gain writes may fall between readings, so they are skipped singly. A write by the reading
    // thread must open an unbroken block of 21, and stepping by 21 also copes with readings that
    // follow each other directly.
    for (size_t i = 0; i < tags.size();) {
        if (tags[i] != tick) {
            ++i;
            continue;
        }
        for (size_t j = i; j < i + 21; ++j)
            ASSERT_EQ(tags[j], tick) << "a gain write inside a reading at " << j;
        i += 21;
    }
    SetCardPortIo(&card);
}

TEST_F(CardIoTest, PortSelectionByCardType)
{
    EXPECT_EQ(OpenCardPortIo(0), "");
    EXPECT_EQ(CardPortIo(), &DemoCard());
    EXPECT_EQ(OpenCardPortIo(7), "");
    EXPECT_EQ(CardPortIo(), &DemoCard());
    // PCI without an opened device: a card that reads 0.
    EXPECT_EQ(OpenCardPortIo(4), "");
    EXPECT_NE(CardPortIo(), &DemoCard());
    // PortIn goes through the card selected just above, so the read reaches the unopened PCI card
    // and not the fixture's.
    EXPECT_EQ(PortIn(Base + Pci::Input), 0);
    SetCardPortIo(&card);
}

// ---- Demonstration readings ----

TEST_F(CardIoTest, SyntheticForceFollowsATensileCurve)
{
    EXPECT_EQ(SimulateLoadAD(1), 2);
    EXPECT_EQ(SimulateLoadAD(1), 4);
    EXPECT_EQ(SimulateLoadAD(1), 6);
    EXPECT_EQ(SimulateLoadAD(3), 6); // another profile: unchanged, not advanced
    EXPECT_EQ(SimulateLoadAD(0), 6);

    // Value after step n of profile 1.
    const std::pair<int, int> profile1[] = {
        {999, 1998},  {1000, 1997}, {1049, 1948}, {1099, 1998}, {1199, 1898}, {1299, 1998}, {1399, 1898},
        {1499, 2498}, {1599, 2898}, {1699, 3098}, {1799, 3198}, {1899, 3198}, {2099, 2998}, {2100, 2998},
        {2101, 2995}, {2500, 1798}, {2501, 1789}, {2699, 7},    {2700, 1},    {2701, 0},    {3000, 0},
    };
    // Three steps of profile 1 have been made so far; the calls with 3 and 0 returned the last
    // value without counting.
    int n = 3;
    for (const auto &[step, value] : profile1) {
        int v = 0;
        // v keeps the value of the last call, so the steps in the table must rise strictly: a
        // repeated step would skip the loop and compare 0.
        while (n < step)
            v = SimulateLoadAD(1), ++n;
        EXPECT_EQ(v, value) << step;
    }

    // Without the reset, profile 2 would go on from the value and step that profile 1 reached.
    ResetSimulatedReadings();
    // A curve of the same shape in half the steps: the first drop comes at 500 instead of 1000,
    // and the force is back at 0 by step 1351 instead of 2701.
    const std::pair<int, int> profile2[] = {
        {1, 2},       {499, 998},   {500, 997},  {524, 973},  {549, 998},  {599, 948},  {649, 998},
        {699, 948},   {749, 1248},  {799, 1448}, {849, 1548}, {899, 1598}, {949, 1598}, {1049, 1498},
        {1050, 1498}, {1051, 1495}, {1250, 898}, {1251, 889}, {1349, 7},   {1350, 1},   {1351, 0},
    };
    n = 0;
    for (const auto &[step, value] : profile2) {
        int v = 0;
        while (n < step)
            v = SimulateLoadAD(2), ++n;
        EXPECT_EQ(v, value) << step;
    }
}

TEST_F(CardIoTest, SyntheticDeformationRisesAndHolds)
{
    std::vector<int> values;
    for (int i = 0; i < 4000; ++i)
        values.push_back(SimulateDeforAD(2));
    // Index i holds the result of call i + 1. One call in the climb adds 2, so call 1498 gives
    // 1499.
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[58], 59);
    EXPECT_EQ(values[59], 61); // the 60th call adds 2
    EXPECT_EQ(values[1497], 1499);
    EXPECT_EQ(values[1498], 1500); // from the 1499th call on
    EXPECT_EQ(values[1699], 1500); // the counter restarts after 1699, the value holds
    EXPECT_EQ(values[3999], 1500);
    // A profile without a curve returns the held value, as it does for the force.
    EXPECT_EQ(SimulateDeforAD(5), 1500);

    ResetSimulatedReadings();
    values.clear();
    for (int i = 0; i < 3500; ++i)
        values.push_back(SimulateDeforAD(1));
    // Profile 1 climbs to 3000 instead of 1500, and its one extra count is in by the 120th call.
    EXPECT_EQ(values[119], 121);
    EXPECT_EQ(values[2997], 2999);
    EXPECT_EQ(values[2998], 3000);
    EXPECT_EQ(values[3499], 3000);
}

TEST_F(CardIoTest, SerialCommandsReachTheDriveControllersPortOnlyWhileOpen)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ComEnvironment com1(1, pty.slavePath());
    TComm comm;
    const ScopedValue ctrlComm(CtrlComm, &comm);
    // Replaces the fixture's recorder with the real sender, so the bytes pass through TComm to the
    // pty.
    DriveSerialSend = SendToCtrlComm;
    sys.CtrlMode = CtrlModeSerial;
    AnsweringMessageService messages;

    MotorRun(); // closed: nothing, and no message
    comm.SetPortOpen(true);
    ASSERT_TRUE(comm.GetPortOpen());
    const ScopedValue serialDir(nSerialDir, 2);
    // The speed is sent from a second thread, as a control tick would do. Joining it before
    // MotorStop fixes the order of the bytes read below.
    std::thread tick([] { SetMotorSpeed(500); });
    tick.join();
    MotorStop();
    // Six bytes of speed command and three of stop. That the speed comes first also shows that the
    // run made while the port was closed left nothing behind to be sent later.
    EXPECT_EQ(pty.receive(9), bytes({0x56, 0x3B, 0x3F, 0x3F, 0x3E, 0x0D, 0x46, 0x3F, 0x0D}));

    comm.SetPortOpen(false);
    MotorRun();
    // Covers the case of no port object at all, which must be as quiet as a closed one.
    CtrlComm = nullptr;
    MotorRun();
    EXPECT_TRUE(messages.shown.empty());
}
