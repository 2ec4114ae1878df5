/*
 * Drives a Linux serial line through termios and ioctl calls on one descriptor, fd_, which is -1
 * while the line is closed. open() claims the line but sets no speed or format; configure() does
 * that afterwards. Methods that change fd_ or lastCounts_ hold mutex_ exclusively and the others
 * that use the descriptor share it, so a read and a write can run side by side while close() waits
 * for both.
 */
#include "platform/SerialDevice.h"

#include <QFile>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Longest wait for room in a full output queue; the GUI thread must not hang on a stalled line.
constexpr int WriteWaitMs = 200;

// B0 marks a rate without a termios code. applySettings refuses it, because setting B0 would hang
// up the line.
speed_t speedCode(int baud)
{
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 500000:
        return B500000;
    case 576000:
        return B576000;
    case 921600:
        return B921600;
    case 1000000:
        return B1000000;
    case 1152000:
        return B1152000;
    case 1500000:
        return B1500000;
    case 2000000:
        return B2000000;
    default:
        return B0;
    }
}

} // namespace

SerialDevice::~SerialDevice()
{
    close();
}

QString SerialDevice::devicePath(int comNumber)
{
    const QString named = qEnvironmentVariable(QStringLiteral("KOVRATEST_COM%1").arg(comNumber).toLatin1());
    if (!named.isEmpty())
        return named;
    // COM numbers count from 1 and device nodes from 0: COM3 is /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

bool SerialDevice::open(int comNumber)
{
    std::unique_lock lock(mutex_);
    if (fd_ >= 0 || comNumber < 1)
        return false;
    const QByteArray path = QFile::encodeName(devicePath(comNumber));
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting for a carrier and makes a full output queue show
        // as EAGAIN, which write() needs for its limited wait. O_NOCTTY keeps the line from
        // becoming the controlling terminal.
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // Exclusive like a COM port: a second open of the same line fails while this one holds it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    serial_icounter_struct counts{};
    // The driver's counts may already stand above 0, so they become the starting point and
    // takeLineErrors() does not report older errors.
    if (::ioctl(fd_, TIOCGICOUNT, &counts) == 0) {
        lastCounts_[0] = counts.overrun;
        lastCounts_[1] = counts.buf_overrun;
        lastCounts_[2] = counts.parity;
        lastCounts_[3] = counts.frame;
        lastCounts_[4] = counts.brk;
    } else {
        for (int &c : lastCounts_)
            c = 0;
    }
    generation_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void SerialDevice::close()
{
    // Waits for reads and writes in progress, so the descriptor cannot be closed, and its number
    // reused, under them.
    std::unique_lock lock(mutex_);
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool SerialDevice::isOpen() const
{
    std::shared_lock lock(mutex_);
    return fd_ >= 0;
}

int SerialDevice::handle() const
{
    std::shared_lock lock(mutex_);
    return fd_;
}

// Sets no queue sizes; it only tells whether the descriptor is an open terminal whose settings can
// be read.
bool SerialDevice::setupQueues()
{
    std::shared_lock lock(mutex_);
    termios t{};
    return fd_ >= 0 && ::isatty(fd_) && ::tcgetattr(fd_, &t) == 0;
}

bool SerialDevice::applySettings(const SerialSettings &s, termios &t)
{
    const speed_t speed = speedCode(s.baudRate);
    if (speed == B0)
        return false;
    termios n = t;
    // Byte-transparent: no line editing, no translation of CR or LF, no flow-control bytes
    // taken out of the data unless XON/XOFF is asked for.
    n.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    n.c_oflag &= ~OPOST;
    n.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    n.c_cflag |= CLOCAL | CREAD;
    // With both at 0 a read returns at once with what has arrived, even if that is nothing.
    n.c_cc[VMIN] = 0;
    n.c_cc[VTIME] = 0;
    cfsetispeed(&n, speed);
    cfsetospeed(&n, speed);

    // Cleared first so that nothing of the former parity stays. CMSPAR makes the parity bit
    // constant: 1 with PARODD (mark), 0 without it (space).
    n.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (s.parity) {
    case SerialParity::None:
        break;
    case SerialParity::Odd:
        n.c_cflag |= PARENB | PARODD;
        break;
    case SerialParity::Even:
        n.c_cflag |= PARENB;
        break;
    case SerialParity::Mark:
        n.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case SerialParity::Space:
        n.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (s.parityCheckOff)
        n.c_iflag &= ~INPCK;

    n.c_cflag &= ~CSIZE;
    switch (s.byteSize) {
    case 5:
        n.c_cflag |= CS5;
        break;
    case 6:
        n.c_cflag |= CS6;
        break;
    case 7:
        n.c_cflag |= CS7;
        break;
    default:
        n.c_cflag |= CS8;
        break;
    }
    // Two stop bits on a 5-bit word are one and a half on the line.
    if (s.stopBits == SerialStopBits::One)
        n.c_cflag &= ~CSTOPB;
    else
        n.c_cflag |= CSTOPB;

    if (s.rtsControl == SerialRtsControl::Handshake)
        n.c_cflag |= CRTSCTS;
    else
        n.c_cflag &= ~CRTSCTS;
    if (s.xonXoff)
        n.c_iflag |= IXON | IXOFF;
    t = n;
    return true;
}

bool SerialDevice::configure(const SerialSettings &settings)
{
    std::shared_lock lock(mutex_);
    if (fd_ < 0)
        return false;
    // Starts from the line's present settings, so flags that applySettings does not touch keep
    // their value. TCSANOW switches at once, without waiting for queued output.
    termios t{};
    if (::tcgetattr(fd_, &t) != 0 || !applySettings(settings, t))
        return false;
    return ::tcsetattr(fd_, TCSANOW, &t) == 0;
}

bool SerialDevice::purge(bool input, bool output)
{
    std::shared_lock lock(mutex_);
    if (fd_ < 0 || (!input && !output))
        return false;
    return ::tcflush(fd_, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH) == 0;
}

int SerialDevice::inQueue() const
{
    std::shared_lock lock(mutex_);
    int n = 0;
    // 0 also stands for a closed line or a failed query, not just for an empty queue.
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0)
        return 0;
    return n;
}

int SerialDevice::outQueue() const
{
    std::shared_lock lock(mutex_);
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &n) != 0)
        return 0;
    return n;
}

int SerialDevice::read(char *buffer, int maxBytes)
{
    std::shared_lock lock(mutex_);
    if (fd_ < 0 || maxBytes < 0)
        return -1;
    if (maxBytes == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(maxBytes));
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EINTR)
            continue;
        // Nothing waiting is 0, not an error; -1 is left for a closed line, a negative size and
        // real failures.
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

// False can come after part of the data is already queued, so sending it all again would repeat
// those bytes.
bool SerialDevice::write(const char *data, int size)
{
    std::shared_lock lock(mutex_);
    if (fd_ < 0 || size < 0)
        return false;
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n > 0) {
            // The queue may take only a part: with 60 of 100 bytes taken, the next round offers 40
            // from data + 60.
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // Reached when the queue took nothing. The wait starts afresh after each part taken, so a
        // slow line may need more than WriteWaitMs in all, while a stalled one fails after a
        // single wait.
        pollfd p{fd_, POLLOUT, 0};
        int r;
        do {
            r = ::poll(&p, 1, WriteWaitMs);
        } while (r < 0 && errno == EINTR);
        if (r <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

ModemLines SerialDevice::modemLines() const
{
    std::shared_lock lock(mutex_);
    int bits = 0;
    ModemLines lines;
    if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &bits) != 0)
        return lines;
    lines.cts = bits & TIOCM_CTS;
    lines.dsr = bits & TIOCM_DSR;
    lines.cd = bits & TIOCM_CAR;
    lines.ring = bits & TIOCM_RNG;
    return lines;
}

bool SerialDevice::setModemBit(int bit, bool on)
{
    std::shared_lock lock(mutex_);
    // Changes just the given bit, so DTR and RTS do not disturb each other.
    return fd_ >= 0 && ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

bool SerialDevice::setDtr(bool on)
{
    return setModemBit(TIOCM_DTR, on);
}

bool SerialDevice::setRts(bool on)
{
    return setModemBit(TIOCM_RTS, on);
}

// Reports what happened since the last call or since open(): if the parity count went from 3 to 5
// and the others stand still, the result is LineErrorParity, and a second call without new errors
// gives 0. The lock is exclusive because lastCounts_ is rewritten.
unsigned long SerialDevice::takeLineErrors()
{
    std::unique_lock lock(mutex_);
    serial_icounter_struct counts{};
    if (fd_ < 0 || ::ioctl(fd_, TIOCGICOUNT, &counts) != 0)
        return 0;
    // Same order as in open(), since the entries are compared with lastCounts_ by position.
    const int now[5] = {counts.overrun, counts.buf_overrun, counts.parity, counts.frame, counts.brk};
    const unsigned long bits[5] = {LineErrorOverrun, LineErrorRxOver, LineErrorParity, LineErrorFrame,
                                   LineErrorBreak};
    unsigned long mask = 0;
    for (int i = 0; i < 5; ++i) {
        if (now[i] != lastCounts_[i])
            mask |= bits[i];
        lastCounts_[i] = now[i];
    }
    return mask;
}
