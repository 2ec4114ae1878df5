#pragma once
// Byte-wide I/O port access of the data-acquisition card. One implementation is
// active at a time: the simulated card (demonstration and tests) or direct Linux
// port access to a real card.

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class PortIo
{
public:
    virtual ~PortIo() = default;
    virtual uint8_t inb(uint16_t port) = 0;
    virtual void outb(uint16_t port, uint8_t value) = 0;
};

// The one lock around the card: every port sequence (an A/D conversion, a gain or
// zero write, a shadow read-modify-write) holds it, so the tick and the GUI
// thread never interleave on the card. Recursive, so a sequence may call the
// single-byte accessors that take it as well.
std::recursive_mutex &portIoMutex();
using PortIoLock = std::lock_guard<std::recursive_mutex>;

// No card reachable: writes go nowhere, reads give 0.
class NullPortIo : public PortIo
{
public:
    uint8_t inb(uint16_t) override { return 0; }
    void outb(uint16_t, uint8_t) override {}
};

// A register file standing in for a card. Every write is recorded in order; a
// read gives the next value scripted for that port, or else the port's set value
// (0 until set).
class SimulatedPortIo : public PortIo
{
public:
    using Write = std::pair<uint16_t, uint8_t>;

    uint8_t inb(uint16_t port) override;
    void outb(uint16_t port, uint8_t value) override;

    void setRead(uint16_t port, uint8_t value);
    // Values the next reads of the port give, first to last, before its set value again.
    void scriptReads(uint16_t port, const std::vector<uint8_t> &values);
    // Reads of the port made so far.
    int readCount(uint16_t port) const;

    std::vector<Write> writes() const;
    // The writes since the log was last cleared, then clears it.
    std::vector<Write> takeWrites();
    void clearWrites();
    // Last byte written to the port (0 when never written).
    uint8_t lastWritten(uint16_t port) const;
    // Forgets writes, scripts, read counts and set values.
    void reset();

private:
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
    std::array<uint8_t, 0x10000> readValues_{};
    std::array<uint8_t, 0x10000> lastWritten_{};
    std::map<uint16_t, std::deque<uint8_t>> scripts_;
    std::map<uint16_t, int> readCounts_;
};

// Direct port access on Linux (ioperm, inb, outb) to the ports [first, first + count).
// Accesses outside that window are ignored (reads give 0) instead of faulting.
class LinuxDirectPortIo : public PortIo
{
public:
    ~LinuxDirectPortIo() override;

    // Asks the kernel for the ports. Needs root (CAP_SYS_RAWIO); on failure returns
    // nothing and puts the reason into *error.
    static std::unique_ptr<LinuxDirectPortIo> open(uint16_t first, uint16_t count, QString *error);

    uint8_t inb(uint16_t port) override;
    void outb(uint16_t port, uint8_t value) override;

    uint16_t first() const { return first_; }
    uint16_t count() const { return count_; }

    // Gives the ports back; later accesses are ignored.
    void release();

protected:
    LinuxDirectPortIo(uint16_t first, uint16_t count) : first_(first), count_(count) {}

private:
    bool inWindow(uint16_t port) const { return open_ && port >= first_ && port - first_ < count_; }

    uint16_t first_;
    uint16_t count_;
    bool open_ = true;
};

// The ISA card's ports 0x300 to 0x313.
class LinuxIsaPortIo : public LinuxDirectPortIo
{
public:
    static constexpr uint16_t kFirstPort = 0x300;
    static constexpr uint16_t kPortCount = 0x14;

    static std::unique_ptr<LinuxIsaPortIo> open(QString *error);

private:
    LinuxIsaPortIo() : LinuxDirectPortIo(kFirstPort, kPortCount) {}
};
