/*
 * Tests SerialDevice at three levels: the path a COM number maps to, the termios flags made from
 * SerialSettings, and real input and output. The flag tests work on a termios structure in memory
 * and need no device. The input and output tests run over a pseudo-terminal pair, where COM1 is
 * pointed at the slave end and the test plays the remote side through PtyPair.
 */
#include "platform/SerialDevice.h"

#include "platform/PtyPair.h"
#include "platform/ScopedEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SerialDevicePath, ComNumberNamesTtySUnlessTheEnvironmentNamesAnother)
{
    ScopedEnvironment environment;
    // Cleared first, since a value inherited from the shell running the tests would replace the
    // default path.
    environment.unset("KOVRATEST_COM1");
    environment.unset("KOVRATEST_COM16");
    EXPECT_EQ(SerialDevice::devicePath(1), "/dev/ttyS0");
    EXPECT_EQ(SerialDevice::devicePath(16), "/dev/ttyS15");
    // The override applies to its own number alone: COM3 follows it while COM4 keeps the default,
    // one below its number, /dev/ttyS3.
    ComEnvironment com3(3, "/tmp/my-line");
    EXPECT_EQ(SerialDevice::devicePath(3), "/tmp/my-line");
    EXPECT_EQ(SerialDevice::devicePath(4), "/dev/ttyS3");
}

// One row of the table: the settings to apply and the flags expected afterwards. A Set mask lists
// bits that must be on, a Clear mask bits that must be off, and a zero mask checks nothing.
struct TermiosCase
{
    const char *name;
    SerialSettings settings;
    tcflag_t cflagSet, cflagClear, iflagSet, iflagClear;
    // Compared for equality under CSIZE, because the character size is a field of several bits and
    // a set or clear mask could not tell the sizes apart.
    tcflag_t size;
};

class SerialSettingsTable : public ::testing::TestWithParam<TermiosCase>
{
};

TEST_P(SerialSettingsTable, AppliesFramingFlowControlAndRawMode)
{
    const TermiosCase &c = GetParam();
    // The structure starts with flags that most rows expect to be gone, so applySettings has to
    // clear them actively. Starting from zero, a forgotten clear would pass unnoticed.
    termios t{};
    // A line as a fresh terminal comes: canonical, echoing, CR translated, XON/XOFF, parity checked.
    t.c_iflag = ICRNL | IXON | INPCK | ISTRIP;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    t.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
    ASSERT_TRUE(SerialDevice::applySettings(c.settings, t));
    EXPECT_EQ(t.c_cflag & c.cflagSet, c.cflagSet) << c.name;
    EXPECT_EQ(t.c_cflag & c.cflagClear, 0u) << c.name;
    EXPECT_EQ(t.c_iflag & c.iflagSet, c.iflagSet) << c.name;
    EXPECT_EQ(t.c_iflag & c.iflagClear, 0u) << c.name;
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.name;
    // Byte-transparent whatever the settings.
    EXPECT_EQ(t.c_iflag & (ICRNL | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    // With VMIN and VTIME both zero, a read returns at once with whatever has arrived, even if
    // that is nothing.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

// Starts from default settings and changes only what a row is about. The parameter is a plain
// function pointer, so the lambdas passed in cannot capture anything.
SerialSettings settingsWith(void (*change)(SerialSettings &))
{
    SerialSettings s;
    change(s);
    return s;
}

// After the name and settings, each row gives cflag set, cflag clear, iflag set, iflag clear and
// size. Mark and space parity both need CMSPAR with PARENB, and PARODD alone separates them: on
// for mark, off for space.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialSettingsTable,
    ::testing::Values(
        // No parity: parity checking stays as the line had it.
        TermiosCase{"8N1", settingsWith([](SerialSettings &) {}), 0,
                    PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS, INPCK, IXON | IXOFF, CS8},
        TermiosCase{"even, unchecked", settingsWith([](SerialSettings &s) {
                        s.parity = SerialParity::Even;
                        // INPCK is on in the starting state, so this row proves that it gets
                        // switched off.
                        s.parityCheckOff = true;
                    }),
                    PARENB, PARODD | CMSPAR, 0, INPCK, CS8},
        TermiosCase{"odd", settingsWith([](SerialSettings &s) { s.parity = SerialParity::Odd; }),
                    PARENB | PARODD, CMSPAR, 0, 0, CS8},
        TermiosCase{"mark", settingsWith([](SerialSettings &s) { s.parity = SerialParity::Mark; }),
                    PARENB | PARODD | CMSPAR, 0, 0, 0, CS8},
        TermiosCase{"space", settingsWith([](SerialSettings &s) { s.parity = SerialParity::Space; }),
                    PARENB | CMSPAR, PARODD, 0, 0, CS8},
        TermiosCase{"5 bits, one and a half stop bits", settingsWith([](SerialSettings &s) {
                        s.byteSize = 5;
                        // termios has a single flag for more than one stop bit, so this row
                        // expects the same CSTOPB as two stop bits.
                        s.stopBits = SerialStopBits::OneAndHalf;
                    }),
                    CSTOPB, 0, 0, 0, CS5},
        TermiosCase{"6 bits, two stop bits", settingsWith([](SerialSettings &s) {
                        s.byteSize = 6;
                        s.stopBits = SerialStopBits::Two;
                    }),
                    CSTOPB, 0, 0, 0, CS6},
        TermiosCase{"7 bits", settingsWith([](SerialSettings &s) { s.byteSize = 7; }), 0, CSTOPB, 0, 0, CS7},
        TermiosCase{"RTS/CTS handshake",
                    settingsWith([](SerialSettings &s) { s.rtsControl = SerialRtsControl::Handshake; }),
                    CRTSCTS, 0, 0, 0, CS8},
        TermiosCase{"RTS held on",
                    settingsWith([](SerialSettings &s) { s.rtsControl = SerialRtsControl::On; }), 0, CRTSCTS,
                    0, 0, CS8},
        TermiosCase{"XON/XOFF", settingsWith([](SerialSettings &s) { s.xonXoff = true; }), 0, 0, IXON | IXOFF,
                    0, CS8}));

TEST(SerialSettingsBaud, StandardRatesSetBothSpeedsAndOthersLeaveTheLineUntouched)
{
    termios t{};
    SerialSettings s;
    s.baudRate = 19200;
    ASSERT_TRUE(SerialDevice::applySettings(s, t));
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B19200));
    const termios before = t;
    s.baudRate = 12345;
    // Changed along with the bad rate so that a partial update would show: even parity would add
    // PARENB to c_cflag, which must stay as it was.
    s.parity = SerialParity::Even;
    EXPECT_FALSE(SerialDevice::applySettings(s, t));
    EXPECT_EQ(t.c_cflag, before.c_cflag);
}

// The member order matters: com takes its path from pty, so pty must be constructed first.
// Destruction runs the other way, so the device goes before the override and the pair.
class SerialDeviceOverPty : public ::testing::Test
{
protected:
    PtyPair pty;
    ComEnvironment com{1, pty.slavePath()};
    SerialDevice device;

    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a pair that was
    // not set up.
    void SetUp() override { ASSERT_TRUE(pty.ok()); }
};

TEST_F(SerialDeviceOverPty, OpensExclusivelyAndCountsSessions)
{
    EXPECT_EQ(device.generation(), 0u);
    ASSERT_TRUE(device.open(1));
    EXPECT_TRUE(device.isOpen());
    EXPECT_TRUE(device.setupQueues());
    EXPECT_EQ(device.generation(), 1u);

    SerialDevice second;
    EXPECT_FALSE(second.open(1)) << "a COM line is held by one opener at a time";

    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_TRUE(second.open(1));
    // Released again so that the first device can reopen the line. Its generation then goes from 1
    // to 2, as the session held by the other object does not count.
    second.close();
    ASSERT_TRUE(device.open(1));
    EXPECT_EQ(device.generation(), 2u);
}

TEST(SerialDeviceOpen, MissingFileFailsAndAFileThatIsNoLineHasNoQueues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SerialDevice device;
    ComEnvironment missing(2, dir.filePath("nothing"));
    EXPECT_FALSE(device.open(2));
    // After the failed open, reading reports -1, which differs from the 0 of an open line with
    // nothing waiting.
    EXPECT_EQ(device.read(nullptr, 4), -1);
    EXPECT_FALSE(device.write("x", 1));

    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Overrides the same COM number a second time. The two objects are destroyed in reverse order,
    // so the nested changes unwind correctly.
    ComEnvironment file(2, plain.fileName());
    // Opening an ordinary file succeeds, so it is setupQueues that tells a serial line from
    // something else.
    ASSERT_TRUE(device.open(2));
    EXPECT_FALSE(device.setupQueues());
}

TEST_F(SerialDeviceOverPty, ConfiguredLinePassesEveryByteUnchanged)
{
    // The length is given explicitly because the data ends in a zero byte, which a constructor
    // relying on the terminator would drop.
    ASSERT_TRUE(device.open(1));
    ASSERT_TRUE(device.configure(SerialSettings{}));
    // CR, LF, XON, XOFF, Ctrl-C, DEL and a high byte: what a binary frame may hold.
    const QByteArray bytes("\x0d\x0a\x11\x13\x03\x7f\xff\x00", 8);
    ASSERT_TRUE(pty.send(bytes));
    // The checks below expect exact counts, so all eight bytes have to be waiting before the queue
    // is measured and read.
    ASSERT_TRUE(waitForInput(device, bytes.size()));
    EXPECT_EQ(device.inQueue(), bytes.size());
    char buf[16];
    ASSERT_EQ(device.read(buf, sizeof buf), bytes.size());
    EXPECT_EQ(QByteArray(buf, bytes.size()), bytes);
    EXPECT_EQ(device.read(buf, sizeof buf), 0) << "nothing waiting reads nothing, without blocking";

    ASSERT_TRUE(device.write(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(pty.receive(int(bytes.size())), bytes);
}

TEST_F(SerialDeviceOverPty, PurgeDiscardsWaitingInput)
{
    ASSERT_TRUE(device.open(1));
    ASSERT_TRUE(device.configure(SerialSettings{}));
    ASSERT_TRUE(pty.send("abcdef"));
    // Without this wait the purge could run on a queue still empty or half filled, and the test
    // would prove little.
    ASSERT_TRUE(waitForInput(device, 6));
    EXPECT_TRUE(device.purge(true, false));
    EXPECT_EQ(device.inQueue(), 0);
}

TEST_F(SerialDeviceOverPty, WriteToAHungUpLineFails)
{
    ASSERT_TRUE(device.open(1));
    // Closing the master end hangs up the slave, while the device object still holds its
    // descriptor. The write must then report failure.
    pty.closeMaster();
    EXPECT_FALSE(device.write("F?\r", 3));
}
