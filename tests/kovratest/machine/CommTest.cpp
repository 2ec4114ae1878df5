/*
 * Checks the serial component TComm from its defaults through opening, reading, writing and
 * polling to its modem state. Where a real line is needed, TComm opens the slave side of a
 * pseudo-terminal while the test plays the device on the other side, and a ComEnvironment ties a
 * COM number to the path. Properties set before opening take effect when the port opens, so most
 * of these tests configure, open, then exchange bytes. Arrived data is awaited with waitForInput
 * before it is read, and polls are stepped by calling ProcTimer directly. The message service
 * records what the user would be told, so silence can be checked as well as text.
 */
#include "kovratest/machine/Comm.h"

#include "platform/MessageBox.h"
#include "platform/PtyPair.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <termios.h>

namespace {

const QString NotOpened = "COM Port is not opened yet!";

// Declaration order matters here: com asks pty for its path while it is being built, and comm,
// declared last, is destroyed first, while the environment and the pseudo-terminal still exist.
class CommOverPty : public ::testing::Test
{
protected:
    AnsweringMessageService messages;
    PtyPair pty;
    ComEnvironment com{1, pty.slavePath()};
    TComm comm;

    // A fatal failure in SetUp keeps the test body from running, so no test starts without a
    // working pseudo-terminal.
    void SetUp() override { ASSERT_TRUE(pty.ok()); }

    // Set whatever the opening must already apply before calling this. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void open()
    {
        comm.SetPortOpen(true);
        ASSERT_TRUE(comm.GetPortOpen());
    }

    // Asks the terminal driver through the component's own descriptor, so the tests see what was
    // really applied and not what TComm remembers. The port must be open; if the query fails, the
    // expectation fails and the zeroed struct is returned.
    termios lineSettings()
    {
        termios t{};
        EXPECT_EQ(tcgetattr(comm.Device().handle(), &t), 0);
        return t;
    }
};

} // namespace

TEST(CommDefaults, ComponentDefaults)
{
    TComm comm;
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_EQ(comm.GetCommPort(), TComPortNumber::pnCOM1);
    EXPECT_EQ(comm.GetBaudRate(), 9600);
    EXPECT_EQ(comm.GetHwHandShaking(), THwHandShaking::hhNone);
    EXPECT_EQ(comm.GetSwHandShaking(), TSwHandShaking::shNone);
    EXPECT_EQ(comm.GetDataBits(), TDataBits::DB8);
    EXPECT_EQ(comm.GetParity(), TParity::None);
    EXPECT_EQ(comm.GetStopBits(), TStopBits::SB1);
    EXPECT_EQ(comm.GetInputLen(), 0);
    EXPECT_EQ(comm.GetRThreshold(), 0);
    EXPECT_FALSE(comm.GetDTRStatus());
    EXPECT_FALSE(comm.GetRTSStatus());
    EXPECT_EQ(comm.PollTimer()->interval(), 10);
    EXPECT_FALSE(comm.PollTimer()->isActive());
}

TEST(CommSettings, PropertiesBecomeLineSettings)
{
    // LineSettings is worked out from the properties alone, so a closed component is enough here.
    TComm comm;
    SerialSettings s = comm.LineSettings();
    EXPECT_EQ(s.baudRate, 9600);
    EXPECT_EQ(s.byteSize, 8);
    EXPECT_EQ(s.parity, SerialParity::None);
    EXPECT_FALSE(s.parityCheckOff);
    EXPECT_EQ(s.stopBits, SerialStopBits::One);
    EXPECT_EQ(s.rtsControl, SerialRtsControl::Off);
    EXPECT_FALSE(s.xonXoff);

    const std::pair<TDataBits, int> sizes[] = {
        {TDataBits::DB5, 5}, {TDataBits::DB6, 6}, {TDataBits::DB7, 7}, {TDataBits::DB8, 8}};
    for (const auto &[bits, size] : sizes) {
        comm.SetDataBits(bits);
        EXPECT_EQ(comm.LineSettings().byteSize, size);
    }
    const std::pair<TParity, SerialParity> parities[] = {{TParity::Odd, SerialParity::Odd},
                                                         {TParity::Even, SerialParity::Even},
                                                         {TParity::Mark, SerialParity::Mark},
                                                         {TParity::Space, SerialParity::Space}};
    for (const auto &[parity, line] : parities) {
        comm.SetParity(parity);
        EXPECT_EQ(comm.LineSettings().parity, line);
        EXPECT_TRUE(comm.LineSettings().parityCheckOff) << "parity in use: received parity unchecked";
    }
    const std::pair<TStopBits, SerialStopBits> stops[] = {{TStopBits::SB1, SerialStopBits::One},
                                                          {TStopBits::SB1_5, SerialStopBits::OneAndHalf},
                                                          {TStopBits::SB2, SerialStopBits::Two}};
    for (const auto &[stop, line] : stops) {
        comm.SetStopBits(stop);
        EXPECT_EQ(comm.LineSettings().stopBits, line);
    }
    // hhNone gave Off above; the other two modes checked here keep RTS on or hand it to the
    // handshake.
    comm.SetHwHandShaking(THwHandShaking::hhNoneRTSON);
    EXPECT_EQ(comm.LineSettings().rtsControl, SerialRtsControl::On);
    comm.SetHwHandShaking(THwHandShaking::hhRTSCTS);
    EXPECT_EQ(comm.LineSettings().rtsControl, SerialRtsControl::Handshake);
    comm.SetSwHandShaking(TSwHandShaking::shXonXoff);
    EXPECT_TRUE(comm.LineSettings().xonXoff);
}

// The length is clamped to 0..4096: 5000 becomes 4096, -1 becomes 0, and 11 is kept. At the
// default 0, the reads further down take all that is waiting.
TEST(CommSettings, InputLenStaysWithinTheReceiveBuffer)
{
    TComm comm;
    comm.SetInputLen(5000);
    EXPECT_EQ(comm.GetInputLen(), 4096);
    comm.SetInputLen(-1);
    EXPECT_EQ(comm.GetInputLen(), 0);
    comm.SetInputLen(11);
    EXPECT_EQ(comm.GetInputLen(), 11);
}

TEST_F(CommOverPty, OpenConfiguresTheLineAndPollsUntilClosed)
{
    comm.SetParity(TParity::Even);
    comm.SetBaudRate(19200);
    open();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(comm.PollTimer()->isActive());
    termios t = lineSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_EQ(t.c_iflag & INPCK, 0u) << "even parity on the line, received parity not checked";
    // Canonical mode would hold input back until a line end, and binary data may never contain
    // one.
    EXPECT_EQ(t.c_lflag & ICANON, 0u);

    // A setter re-applies the settings at once while the port is open.
    comm.SetBaudRate(4800);
    comm.SetStopBits(TStopBits::SB2);
    comm.SetHwHandShaking(THwHandShaking::hhRTSCTS);
    // The struct is a snapshot, so it has to be fetched again to see what the setters changed.
    t = lineSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B4800));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);

    comm.SetPortOpen(false);
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_FALSE(comm.Device().isOpen());
    EXPECT_FALSE(comm.PollTimer()->isActive());
    comm.SetPortOpen(false); // closing a closed port changes nothing
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommOverPty, CommPortTakesEffectAtTheNextOpen)
{
    PtyPair third;
    // The fixture ties only COM1 to its own pseudo-terminal. The text arriving on the third one
    // proves that the new number was the one opened.
    ComEnvironment com3(3, third.slavePath());
    comm.SetCommPort(TComPortNumber::pnCOM3);
    open();
    EXPECT_TRUE(comm.OutputString("on three"));
    EXPECT_EQ(third.receive(8), "on three");
}

TEST_F(CommOverPty, OpeningAnOpenPortOnlySaysSo)
{
    open();
    comm.SetPortOpen(true);
    EXPECT_EQ(messages.texts(), QStringList{"COM Port has been opened!"});
    EXPECT_TRUE(comm.GetPortOpen());
    EXPECT_TRUE(comm.PollTimer()->isActive()) << "the open port keeps polling";
    EXPECT_TRUE(comm.OutputString("x"));
}

TEST_F(CommOverPty, APortHeldByAnotherComponentCannotBeOpened)
{
    open();
    // Its port number is also COM1 by default, so it goes for the same line although both
    // components live in one process.
    TComm other;
    other.SetPortOpen(true);
    EXPECT_EQ(messages.texts(), QStringList{"Error opening serial port"});
    EXPECT_FALSE(other.GetPortOpen());
    EXPECT_FALSE(other.PollTimer()->isActive());
}

// Opening can fail at two stages: the missing path cannot be opened at all, while the plain file
// opens but is no terminal, so setup fails and the device must be closed again. Each stage gives
// its own single message.
TEST(CommOpen, FailuresLeaveThePortClosedAndSaySo)
{
    AnsweringMessageService messages;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TComm comm;
    {
        ComEnvironment missing(1, dir.filePath("no-such-line"));
        comm.SetPortOpen(true);
    }
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_FALSE(comm.PollTimer()->isActive());

    QFile plain(dir.filePath("plain"));
    // Opening for writing creates the file, which is all that is needed of it.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    {
        ComEnvironment notALine(1, plain.fileName());
        comm.SetPortOpen(true);
    }
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_FALSE(comm.Device().isOpen());
    EXPECT_FALSE(comm.PollTimer()->isActive());
    EXPECT_EQ(messages.texts(), (QStringList{"Error opening serial port", "Cannot setup comm buffer"}));
}

TEST(CommClosed, ReadsAndWritesSayThePortIsNotOpen)
{
    AnsweringMessageService messages;
    TComm comm;
    EXPECT_TRUE(comm.ReadInputData().isEmpty());
    EXPECT_TRUE(comm.ReadInputByte().isEmpty());
    EXPECT_FALSE(comm.OutputString("T"));
    EXPECT_FALSE(comm.OutputByte("T"));
    EXPECT_EQ(comm.ReadInDataCount(), 0);
    // Five calls but four messages: ReadInDataCount answers 0 without a word.
    EXPECT_EQ(messages.texts(), QStringList(4, NotOpened));
}

TEST_F(CommOverPty, ClosedAfterReadingKeepsThePreviousInput)
{
    open();
    ASSERT_TRUE(pty.send("#+05678\r"));
    ASSERT_TRUE(waitForInput(comm.Device(), 8));
    EXPECT_EQ(comm.ReadInputData(), "#+05678\r");
    comm.SetPortOpen(false);
    // The closed port is reported, yet the last block read is still returned; a component that has
    // never read anything returns an empty one.
    EXPECT_EQ(comm.ReadInputByte(), "#+05678\r");
    EXPECT_EQ(messages.texts(), QStringList{NotOpened});
}

TEST_F(CommOverPty, ReadsWhatIsWaitingAndRepeatsTheLastBlockWhenNothingCame)
{
    open();
    EXPECT_TRUE(comm.ReadInputData().isEmpty());
    // The explicit length is needed because the second byte is zero, where a plain C string would
    // end.
    ASSERT_TRUE(pty.send(QByteArray("\x0d\x00\x01\xf4", 4)));
    ASSERT_TRUE(waitForInput(comm.Device(), 4));
    EXPECT_EQ(comm.ReadInDataCount(), 4);
    EXPECT_EQ(comm.ReadInputByte(), QByteArray("\x0d\x00\x01\xf4", 4));
    EXPECT_EQ(comm.GetInput(), QByteArray("\x0d\x00\x01\xf4", 4));
    EXPECT_EQ(comm.ReadInDataCount(), 0);
    // With nothing waiting, a read returns the previous block again. A caller that must tell new
    // data from a repeat has to look at ReadInDataCount first.
    EXPECT_EQ(comm.ReadInputByte(), QByteArray("\x0d\x00\x01\xf4", 4));
    EXPECT_EQ(comm.ReadInputData(), QByteArray("\x0d\x00\x01\xf4", 4));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommOverPty, InputLenLimitsEachRead)
{
    comm.SetInputLen(3);
    open();
    ASSERT_TRUE(pty.send("abcdefg"));
    ASSERT_TRUE(waitForInput(comm.Device(), 7));
    EXPECT_EQ(comm.ReadInputData(), "abc");
    EXPECT_EQ(comm.ReadInputData(), "def");
    // The limit is a ceiling and not an amount to wait for: seven bytes come out as 3, 3 and 1.
    EXPECT_EQ(comm.ReadInputData(), "g");
}

TEST_F(CommOverPty, InDataCountZeroDiscardsWhatIsWaiting)
{
    open();
    ASSERT_TRUE(pty.send("stale"));
    ASSERT_TRUE(waitForInput(comm.Device(), 5));
    // A value other than zero, here 3, leaves the five waiting bytes alone.
    comm.SetInDataCount(3);
    EXPECT_EQ(comm.ReadInDataCount(), 5);
    comm.SetInDataCount(0);
    EXPECT_EQ(comm.ReadInDataCount(), 0);
    // Discarded bytes never become the last block, so there is nothing to repeat.
    EXPECT_TRUE(comm.ReadInputData().isEmpty());
}

TEST_F(CommOverPty, OutputStringWritesTheBytesInOneGo)
{
    open();
    EXPECT_TRUE(comm.OutputString(QByteArray("V;\?\?>\r", 6)));
    EXPECT_EQ(pty.receive(6), QByteArray("V;\?\?>\r", 6));
    EXPECT_TRUE(comm.OutputString(QByteArray())) << "an empty write succeeds and sends nothing";
    EXPECT_TRUE(comm.OutputByte(QByteArray("F>\r", 3)));
    EXPECT_EQ(pty.receive(3), "F>\r");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommOverPty, WritesToALineThatHungUpReportFailure)
{
    open();
    // With the other side gone, the port still counts as open, so the failure shows only in the
    // return value and no message appears, unlike a write to a closed port.
    pty.closeMaster();
    EXPECT_FALSE(comm.OutputString("F?\r"));
    EXPECT_FALSE(comm.OutputByte("F?\r")) << "a failed byte write is not reported as success";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommOverPty, PollRaisesReceivedDataWhileTheThresholdIsReached)
{
    int received = 0, modem = 0, errors = 0;
    comm.OnReceiveData = [&](TComm *sender) {
        EXPECT_EQ(sender, &comm);
        ++received;
    };
    comm.OnModemStateChange = [&](TComm *, unsigned long) { ++modem; };
    comm.OnReceiveError = [&](TComm *, unsigned long) { ++errors; };

    comm.ProcTimer(); // closed: nothing
    open();
    comm.ProcTimer(); // threshold 0: never
    ASSERT_TRUE(pty.send("ab"));
    ASSERT_TRUE(waitForInput(comm.Device(), 2));
    comm.ProcTimer();
    EXPECT_EQ(received, 0);

    // Two bytes are waiting, one short of the threshold.
    comm.SetRThreshold(3);
    comm.ProcTimer();
    EXPECT_EQ(received, 0);
    ASSERT_TRUE(pty.send("c"));
    ASSERT_TRUE(waitForInput(comm.Device(), 3));
    comm.ProcTimer();
    // The handler reads nothing, so three bytes still wait and the second poll fires too. Only
    // reading them, as below, stops the event.
    comm.ProcTimer();
    EXPECT_EQ(received, 2) << "fires on every poll while enough is waiting";
    EXPECT_EQ(comm.ReadInputData(), "abc");
    comm.ProcTimer();
    EXPECT_EQ(received, 2);
    // A pseudo-terminal has no modem lines and no line errors.
    EXPECT_EQ(modem, 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(comm.ReadCommEvent(), 0u);
    EXPECT_EQ(comm.ReadCommError(), 0u);
}

// The event value is the sum of the lines that are on: CTS 8, DSR 16, CD 32 and ring 256, together
// 312. UpdateModemState takes the full state of the lines, not a change, and needs no open port.
TEST(CommModemState, LinesAddTheirValuesWhileOn)
{
    TComm comm;
    ModemLines lines;
    lines.cts = true;
    comm.UpdateModemState(lines);
    EXPECT_EQ(comm.ReadCommEvent(), 8u);
    EXPECT_TRUE(comm.ReadCTSHolding());
    lines.dsr = true;
    comm.UpdateModemState(lines);
    EXPECT_EQ(comm.ReadCommEvent(), 24u);
    lines.cd = true;
    comm.UpdateModemState(lines);
    EXPECT_EQ(comm.ReadCommEvent(), 56u);
    lines.ring = true;
    comm.UpdateModemState(lines);
    comm.UpdateModemState(lines); // unchanged lines change nothing
    EXPECT_EQ(comm.ReadCommEvent(), 312u);
    EXPECT_TRUE(comm.ReadDSRHolding());
    EXPECT_TRUE(comm.ReadCDHolding());
    EXPECT_TRUE(comm.ReadRIHolding());

    lines.cts = false;
    lines.cd = false;
    comm.UpdateModemState(lines);
    // Dropping CTS and CD takes away 8 and 32: 312 - 40 = 272, which is DSR and ring.
    EXPECT_EQ(comm.ReadCommEvent(), 272u);
    EXPECT_FALSE(comm.ReadCTSHolding());
    EXPECT_FALSE(comm.ReadCDHolding());
    comm.UpdateModemState(ModemLines{});
    EXPECT_EQ(comm.ReadCommEvent(), 0u);
}
