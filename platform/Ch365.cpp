/*
 * Finds CH365 cards through sysfs, or takes an installed simulated card, and hands out port
 * objects by device index. Opening puts an entry in a shared map; the base address and the port
 * object are then looked up there until the close removes the entry. That map and the other shared
 * state are touched only while portIoMutex() is held. Device 0 must therefore be opened before its
 * base or port object can be asked for.
 */
#include "platform/Ch365.h"

#include "platform/PortIo.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kVendorId = 0x4348;
constexpr uint32_t kDeviceId = 0x5049;
constexpr uint64_t kIoResourceFlag = 0x100; // IORESOURCE_IO of the sysfs resource table

struct OpenDevice
{
    PortIo *io = nullptr;
    int32_t ioBase = 0;
};

struct Ch365State
{
    SimulatedPortIo *simulated = nullptr;
    int32_t simulatedBase = 0;
    QString devicesDir = QStringLiteral("/sys/bus/pci/devices");
    std::map<unsigned long, OpenDevice> open;
    // Port objects handed out stay alive for the program's life, so a pointer kept
    // by the card code never dangles after a close.
    std::vector<std::unique_ptr<LinuxDirectPortIo>> handedOut;
};

Ch365State &state()
{
    static Ch365State s;
    return s;
}

// Base 0 lets the prefix choose the number base, so "0x4348" is read as hexadecimal; trimming
// drops the line end that sysfs files carry. False means that the file could not be opened or held
// no number.
bool readHex(const QString &file, uint64_t *value)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    *value = f.readAll().trimmed().toULongLong(&ok, 0);
    return ok;
}

} // namespace

std::vector<Ch365Device> findCh365Devices(const QString &devicesDir)
{
    std::vector<Ch365Device> found;
    const QDir dir(devicesDir);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        uint64_t vendor = 0, device = 0;
        if (!readHex(path + "/vendor", &vendor) || !readHex(path + "/device", &device) ||
            vendor != kVendorId || device != kDeviceId)
            continue;
        QFile resource(path + "/resource");
        if (!resource.open(QIODevice::ReadOnly))
            continue;
        // One line per region: start, end, flags. The first I/O region is the card's window.
        while (!resource.atEnd()) {
            const QList<QByteArray> fields = resource.readLine().simplified().split(' ');
            if (fields.size() < 3)
                continue;
            bool okStart = false, okEnd = false, okFlags = false;
            const uint64_t start = fields[0].toULongLong(&okStart, 0);
            const uint64_t end = fields[1].toULongLong(&okEnd, 0);
            const uint64_t flags = fields[2].toULongLong(&okFlags, 0);
            // A region that is not in use has start 0. Port addresses end at 0xFFFF, and the base
            // is later narrowed to 16 bits, so a higher start cannot be used.
            if (!okStart || !okEnd || !okFlags || !(flags & kIoResourceFlag) || start == 0 || end < start ||
                start > 0xFFFF)
                continue;
            // The end is inclusive: 0xD000 to 0xD0FF gives a size of 256.
            const uint64_t last = std::min<uint64_t>(end, 0xFFFF);
            found.push_back({path, uint32_t(start), uint32_t(last - start + 1)});
            break;
        }
    }
    return found;
}

void setCh365DevicesDir(const QString &devicesDir)
{
    PortIoLock lock(portIoMutex());
    state().devicesDir = devicesDir;
}

void installSimulatedCh365(SimulatedPortIo *card, int32_t ioBase)
{
    PortIoLock lock(portIoMutex());
    Ch365State &s = state();
    s.simulated = card;
    s.simulatedBase = ioBase;
    // Device 0 is forgotten with the card, so that the map keeps no pointer to an object its owner
    // may now delete.
    if (!card)
        s.open.erase(0);
}

intptr_t CH365mOpenDevice(unsigned long iIndex, bool /*iEnableMemory*/, bool /*iEnableInterrupt*/)
{
    PortIoLock lock(portIoMutex());
    Ch365State &s = state();
    // Opening an open device again gives the same handle and makes no second port object. Opens
    // are not counted, so one close ends them all.
    if (s.open.count(iIndex))
        return intptr_t(iIndex);
    if (iIndex == 0 && s.simulated) {
        s.open[0] = {s.simulated, s.simulatedBase};
        return 0;
    }
    const std::vector<Ch365Device> devices = findCh365Devices(s.devicesDir);
    // The index is the place in the name-ordered list of cards found. With a simulated card
    // installed, index 0 has been answered above, and index 1 is still the second real card.
    if (iIndex >= devices.size())
        return CH365_INVALID_HANDLE;
    const Ch365Device &device = devices[iIndex];
    QString error;
    auto io = LinuxDirectPortIo::open(uint16_t(device.ioBase), uint16_t(device.ioSize), &error);
    if (!io) {
        qWarning("CH365 device %s: %s", qPrintable(device.path), qPrintable(error));
        return CH365_INVALID_HANDLE;
    }
    // The plain pointer is taken before ownership moves to handedOut; the object itself stays
    // where it is.
    s.open[iIndex] = {io.get(), int32_t(device.ioBase)};
    s.handedOut.push_back(std::move(io));
    return intptr_t(iIndex);
}

bool CH365mGetIoBaseAddr(unsigned long iIndex, int32_t *oIoBaseAddr)
{
    PortIoLock lock(portIoMutex());
    auto it = state().open.find(iIndex);
    if (it == state().open.end() || !oIoBaseAddr)
        return false;
    *oIoBaseAddr = it->second.ioBase;
    return true;
}

bool CH365DelayUS(unsigned long iDelay)
{
    std::this_thread::sleep_for(std::chrono::microseconds(iDelay));
    return true;
}

void CH365mCloseDevice(unsigned long iIndex)
{
    PortIoLock lock(portIoMutex());
    Ch365State &s = state();
    auto it = s.open.find(iIndex);
    if (it == s.open.end())
        return;
    // Only port objects made here are released. A simulated card matches none of them and is left
    // to its owner.
    for (auto &io : s.handedOut)
        if (io.get() == it->second.io)
            io->release();
    s.open.erase(it);
}

PortIo *ch365PortIo(unsigned long iIndex)
{
    PortIoLock lock(portIoMutex());
    auto it = state().open.find(iIndex);
    return it == state().open.end() ? nullptr : it->second.io;
}
