#pragma once
// One serial line through POSIX termios: open by COM number, configure, queue counts, purge,
// modem lines, reads and writes. A plain object with its own lock, so the sampling thread may
// read a line while the GUI thread writes to it, and a close never pulls the descriptor away
// from a read in progress.

#include <QString>

#include <atomic>
#include <cstdint>
#include <shared_mutex>

#include <termios.h>

enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialStopBits { One, OneAndHalf, Two };
// RTS line use: held low, held high, or driven by the receiver (with CTS output flow control).
enum class SerialRtsControl { Off, On, Handshake };

struct SerialSettings
{
    int baudRate = 9600;
    int byteSize = 8; // 5 to 8
    SerialParity parity = SerialParity::None;
    // Received parity is not checked; false leaves the line's checking as it was.
    bool parityCheckOff = false;
    SerialStopBits stopBits = SerialStopBits::One;
    SerialRtsControl rtsControl = SerialRtsControl::Off;
    bool xonXoff = false;
};

struct ModemLines
{
    bool cts = false;
    bool dsr = false;
    bool cd = false;
    bool ring = false;
};

// Line errors since the previous ask, as a mask.
enum SerialLineError : unsigned long {
    LineErrorRxOver = 0x0001,  // receive buffer overflow
    LineErrorOverrun = 0x0002, // hardware overrun
    LineErrorParity = 0x0004,
    LineErrorFrame = 0x0008,
    LineErrorBreak = 0x0010,
};

class SerialDevice
{
public:
    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;

    // Device file of COMn (n from 1): the one KOVRATEST_COMn names, else /dev/ttyS(n-1).
    static QString devicePath(int comNumber);

    // Opens COMn for reading and writing, exclusively (no other open of the same file may hold
    // it). False when the file does not exist, cannot be opened or is held elsewhere.
    bool open(int comNumber);
    void close();
    bool isOpen() const;
    // Counts successful opens, so a reader can tell a new session from the one it knew.
    uint64_t generation() const { return generation_.load(std::memory_order_acquire); }
    int handle() const;

    // The kernel's line buffers are fixed (4096 bytes of input, as much as TComm reads at once);
    // this confirms that the open file is a terminal line whose settings can be set.
    bool setupQueues();
    bool configure(const SerialSettings &settings);
    // Discards what is queued in either direction.
    bool purge(bool input, bool output);

    // Bytes waiting to be read or to be sent; 0 when closed.
    int inQueue() const;
    int outQueue() const;

    // Reads up to maxBytes of what is waiting without blocking: the count read, 0 when nothing
    // was waiting, -1 when closed or on an error.
    int read(char *buffer, int maxBytes);
    // Writes every byte or reports failure; waits a little when the output queue is full.
    bool write(const char *data, int size);

    ModemLines modemLines() const;
    bool setDtr(bool on);
    bool setRts(bool on);
    unsigned long takeLineErrors();

    // Turns a line's settings into raw, byte-transparent ones with these settings applied.
    // False for a baud rate the line cannot take (the settings are then left untouched).
    static bool applySettings(const SerialSettings &settings, termios &t);

private:
    bool setModemBit(int bit, bool on);

    mutable std::shared_mutex mutex_; // exclusive for open/close, shared for I/O
    int fd_ = -1;
    std::atomic<uint64_t> generation_{0};
    // Line counters at the previous takeLineErrors (overrun, buffer overrun, parity, frame, break).
    int lastCounts_[5] = {0, 0, 0, 0, 0};
};
