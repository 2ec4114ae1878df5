/*
 * Gives byte access to I/O ports, either simulated in memory or on the real processor through
 * ioperm. The simulated side answers a read from a per-port queue first and a fixed value after
 * that, and logs the writes in order, with its own mutex around each call. The real side has to
 * get its port range through open(), which returns no object when the kernel refuses; accesses are
 * then checked against that range until release() gives it back.
 */
#include "platform/PortIo.h"

#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define KOVRA_HAVE_PORT_IO 1
#else
#define KOVRA_HAVE_PORT_IO 0
#endif

// Built on the first call, which C++ makes thread-safe, so it can be used even while other static
// objects are being set up.
std::recursive_mutex &portIoMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// ---- SimulatedPortIo ----

uint8_t SimulatedPortIo::inb(uint16_t port)
{
    std::lock_guard lock(mutex_);
    ++readCounts_[port];
    // After setRead(p, 5) and scriptReads(p, {1, 2}) the reads of p give 1, 2, 5, 5.
    auto script = scripts_.find(port);
    if (script != scripts_.end() && !script->second.empty()) {
        const uint8_t value = script->second.front();
        script->second.pop_front();
        return value;
    }
    return readValues_[port];
}

void SimulatedPortIo::outb(uint16_t port, uint8_t value)
{
    std::lock_guard lock(mutex_);
    writes_.emplace_back(port, value);
    lastWritten_[port] = value;
}

void SimulatedPortIo::setRead(uint16_t port, uint8_t value)
{
    std::lock_guard lock(mutex_);
    readValues_[port] = value;
}

void SimulatedPortIo::scriptReads(uint16_t port, const std::vector<uint8_t> &values)
{
    std::lock_guard lock(mutex_);
    auto &script = scripts_[port];
    script.insert(script.end(), values.begin(), values.end());
}

int SimulatedPortIo::readCount(uint16_t port) const
{
    std::lock_guard lock(mutex_);
    auto it = readCounts_.find(port);
    return it == readCounts_.end() ? 0 : it->second;
}

std::vector<SimulatedPortIo::Write> SimulatedPortIo::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<SimulatedPortIo::Write> SimulatedPortIo::takeWrites()
{
    std::lock_guard lock(mutex_);
    // Taking and emptying under one lock means a write from another thread lands either in this
    // list or in the next.
    return std::exchange(writes_, {});
}

void SimulatedPortIo::clearWrites()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
}

uint8_t SimulatedPortIo::lastWritten(uint16_t port) const
{
    std::lock_guard lock(mutex_);
    return lastWritten_[port];
}

void SimulatedPortIo::reset()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
    readValues_.fill(0);
    lastWritten_.fill(0);
    scripts_.clear();
    readCounts_.clear();
}

// ---- Linux direct port access ----

namespace {

bool acquirePorts(uint16_t first, uint16_t count, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QString("I/O ports 0x%1-0x%2: %3")
                         .arg(first, 0, 16)
                         .arg(first + count - 1, 0, 16)
                         .arg(reason);
        return false;
    };
    // The sum is an int and cannot wrap: first 0xFFFF with count 1 gives 0x10000 and passes, count
    // 2 is refused.
    if (count == 0 || first + count > 0x10000)
        return fail("empty or outside the port space");
#if KOVRA_HAVE_PORT_IO
    if (ioperm(first, count, 1) != 0) {
        // Saved at once, as the calls below may change errno.
        const int err = errno;
        return fail(QString::fromLocal8Bit(std::strerror(err)) +
                    (err == EPERM ? QStringLiteral(" (root privileges are needed)") : QString()));
    }
    return true;
#else
    return fail("no port I/O on this processor");
#endif
}

} // namespace

LinuxDirectPortIo::~LinuxDirectPortIo()
{
    release();
}

std::unique_ptr<LinuxDirectPortIo> LinuxDirectPortIo::open(uint16_t first, uint16_t count, QString *error)
{
    if (!acquirePorts(first, count, error))
        return nullptr;
    return std::unique_ptr<LinuxDirectPortIo>(new LinuxDirectPortIo(first, count));
}

uint8_t LinuxDirectPortIo::inb(uint16_t port)
{
#if KOVRA_HAVE_PORT_IO
    if (inWindow(port))
        return ::inb(port);
#else
    (void)port;
#endif
    return 0;
}

void LinuxDirectPortIo::outb(uint16_t port, uint8_t value)
{
#if KOVRA_HAVE_PORT_IO
    // The system's outb takes the value first, the reverse of this method.
    if (inWindow(port))
        ::outb(value, port);
#else
    (void)port;
    (void)value;
#endif
}

void LinuxDirectPortIo::release()
{
    // The destructor comes here again after an explicit release; the flag keeps the ports from
    // being given back twice.
    if (!open_)
        return;
    open_ = false;
#if KOVRA_HAVE_PORT_IO
    ioperm(first_, count_, 0);
#endif
}

std::unique_ptr<LinuxIsaPortIo> LinuxIsaPortIo::open(QString *error)
{
    if (!acquirePorts(kFirstPort, kPortCount, error))
        return nullptr;
    return std::unique_ptr<LinuxIsaPortIo>(new LinuxIsaPortIo());
}
