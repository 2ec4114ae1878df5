/*
 * Signal handlers write a byte to one end of a socket pair, and the event loop, woken by a
 * notifier on the other end, runs the callback as ordinary code. The handlers find the pair
 * through writeFd, since a handler gets no context argument.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int writeFd = -1;
struct sigaction previousTerm;
struct sigaction previousInt;

// Only async-signal-safe work here: one byte into the pipe.
void onSignal(int)
{
    const char byte = 1;
    if (writeFd >= 0) [[maybe_unused]]
        auto n = ::write(writeFd, &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> callback, QObject *parent)
    : QObject(parent), onSignal_(std::move(callback))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0)
        return;
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    // Set before the handlers go in, so the first signal already finds a descriptor.
    writeFd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(fds_[1], buffer, sizeof buffer) > 0) {
        }
        if (onSignal_)
            onSignal_();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm);
    sigaction(SIGINT, &action, &previousInt);
}

TerminationSignals::~TerminationSignals()
{
    if (fds_[0] < 0)
        return;
    // Handlers are put back before the descriptors close, so no late signal writes to a closed or
    // reused number.
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    writeFd = -1;
    delete notifier_;
    ::close(fds_[0]);
    ::close(fds_[1]);
}
