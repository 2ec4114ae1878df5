/*
 * Checks how the CH365 card is found and opened, using a temporary directory in place of the
 * system's PCI device list. One test fills it with made-up devices and scans it; the others leave
 * it empty, so that a real card in the computer cannot affect them. The directory and the
 * simulated card are global settings, which the fixture resets after each test.
 */
#include "platform/Ch365.h"
#include "platform/PortIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    // Closed by its destructor on return, so the text is on disk before the scan reads it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void addDevice(const QDir &root, const QString &name, const QByteArray &vendor, const QByteArray &device,
               const QByteArray &resource)
{
    ASSERT_TRUE(root.mkpath(name));
    writeFile(root.filePath(name + "/vendor"), vendor + "\n");
    writeFile(root.filePath(name + "/device"), device + "\n");
    writeFile(root.filePath(name + "/resource"), resource);
}

// Restores the real bus and takes the simulated card away after each test.
class Ch365 : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Also runs when no device was opened or the test has already closed it.
        CH365mCloseDevice(0);
        installSimulatedCh365(nullptr, 0);
        setCh365DevicesDir("/sys/bus/pci/devices");
    }
};

} // namespace

TEST_F(Ch365, FindsTheBridgesIoWindowInTheSysfsResourceTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    // Memory region first, then the I/O region (flag 0x100).
    addDevice(root, "0000:03:00.0", "0x4348", "0x5049",
              "0x00000000fe900000 0x00000000fe9000ff 0x0000000000040200\n"
              "0x000000000000e000 0x000000000000e0ff 0x0000000000040101\n"
              "0x0000000000000000 0x0000000000000000 0x0000000000000000\n");
    // Two decoys: this one has an I/O window but another vendor, the next has the right ids but
    // only a memory region.
    addDevice(root, "0000:01:00.0", "0x8086", "0x5049", "0x000000000000d000 0x000000000000d0ff 0x101\n");
    addDevice(root, "0000:04:00.0", "0x4348", "0x5049", "0x00000000fe800000 0x00000000fe8000ff 0x40200\n");

    const std::vector<Ch365Device> found = findCh365Devices(dir.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].path.endsWith("0000:03:00.0"));
    EXPECT_EQ(found[0].ioBase, 0xE000u);
    // The table's end address is inclusive: 0xE0FF - 0xE000 + 1 = 0x100.
    EXPECT_EQ(found[0].ioSize, 0x100u);
}

TEST_F(Ch365, WithoutACardTheFunctionsGiveTheirFailureValues)
{
    QTemporaryDir dir;
    setCh365DevicesDir(dir.path());
    EXPECT_EQ(CH365mOpenDevice(0, true, true), CH365_INVALID_HANDLE);
    // A marker value: a failed call must leave the caller's variable untouched.
    int32_t base = 7;
    EXPECT_FALSE(CH365mGetIoBaseAddr(0, &base));
    EXPECT_EQ(base, 7);
    EXPECT_EQ(ch365PortIo(0), nullptr);
    EXPECT_TRUE(CH365DelayUS(100));
}

TEST_F(Ch365, TheSimulatedCardStandsBehindDeviceZeroUntilClosed)
{
    QTemporaryDir dir;
    setCh365DevicesDir(dir.path());
    SimulatedPortIo card;
    installSimulatedCh365(&card, 0xE000);

    EXPECT_EQ(CH365mOpenDevice(0, true, true), 0);
    EXPECT_EQ(CH365mOpenDevice(1, true, true), CH365_INVALID_HANDLE);
    int32_t base = 0;
    ASSERT_TRUE(CH365mGetIoBaseAddr(0, &base));
    EXPECT_EQ(base, 0xE000);
    EXPECT_EQ(ch365PortIo(0), &card);

    CH365mCloseDevice(0);
    // The card is still installed here, so it is the close alone that takes its port away.
    EXPECT_EQ(ch365PortIo(0), nullptr);
    EXPECT_FALSE(CH365mGetIoBaseAddr(0, &base));
}
