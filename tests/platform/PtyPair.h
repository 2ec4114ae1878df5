#pragma once
// A pseudo-terminal pair standing in for a serial cable: the program opens the slave as its COM
// port (KOVRATEST_COMn points at it) and the test plays the device on the master side.

#include "platform/SerialDevice.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

class PtyPair
{
public:
    PtyPair()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            slave_ = QString::fromLocal8Bit(::ptsname(master_));
    }
    ~PtyPair() { closeMaster(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool ok() const { return master_ >= 0 && !slave_.isEmpty(); }
    QString slavePath() const { return slave_; }
    void closeMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    // The device sends bytes to the program.
    bool send(const QByteArray &bytes) const
    {
        return ::write(master_, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // The next `count` bytes the program wrote (fewer only when they do not come).
    QByteArray receive(int count) const
    {
        QByteArray got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[256];
            const ssize_t n = ::read(master_, buf, size_t(std::min<int>(count - int(got.size()), 256)));
            if (n > 0)
                got.append(buf, int(n));
        }
        return got;
    }

private:
    int master_ = -1;
    QString slave_;
};

// Points KOVRATEST_COMn at a device file for the life of this object.
class ComEnvironment
{
public:
    ComEnvironment(int comNumber, const QString &path)
        : name_(QByteArray("KOVRATEST_COM") + QByteArray::number(comNumber))
    {
        had_ = qEnvironmentVariableIsSet(name_.constData());
        old_ = qgetenv(name_.constData());
        qputenv(name_.constData(), path.toLocal8Bit());
    }
    ~ComEnvironment()
    {
        if (had_)
            qputenv(name_.constData(), old_);
        else
            qunsetenv(name_.constData());
    }

private:
    QByteArray name_;
    QByteArray old_;
    bool had_ = false;
};

// The pty hands bytes to the slave side asynchronously: wait until `count` are waiting there.
inline bool waitForInput(const SerialDevice &device, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device.inQueue() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
