/*
 * Carries requests from the tick's thread to the GUI thread through a fixed ring of slots. post()
 * fills a slot, publishes it by moving the tail and writes to an eventfd unless a wake-up is
 * already pending. The socket notifier of the pump then calls drain(), which rearms the queue
 * first and takes requests until none is left. The tail is stored by the posting side and the head
 * by the taking side, so neither needs a lock.
 */
#include "kovratest/tick/TickRequests.h"

#include <QSocketNotifier>
#include <sys/eventfd.h>
#include <unistd.h>

TickRequestQueue::TickRequestQueue()
{
    // If no descriptor can be had, post() still queues, but nothing wakes the pump: drain() must
    // then be called directly.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TickRequestQueue::~TickRequestQueue()
{
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

bool TickRequestQueue::post(const TickRequest &request, size_t keepFree)
{
    const size_t tail = tail_.load(std::memory_order_relaxed);
    // Both indexes count up and are reduced only to address a slot, so their difference is the
    // fill. With keepFree 24 a post is refused once 1000 requests wait, since 1000 + 24 reaches
    // 1024.
    if (tail - head_.load(std::memory_order_acquire) + keepFree >= capacity) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    ring_[tail % capacity] = request;
    tail_.store(tail + 1, std::memory_order_release);
    if (wakeFd_ >= 0 && !wakePending_.exchange(true, std::memory_order_acq_rel)) {
        const uint64_t one = 1;
        // A full counter (never reached) or EAGAIN still leaves the descriptor readable.
        [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
    }
    return true;
}

bool TickRequestQueue::post(TickRequestKind kind, int32_t arg)
{
    TickRequest request;
    request.kind = kind;
    request.arg = arg;
    return post(request);
}

bool TickRequestQueue::take(TickRequest &request)
{
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire))
        return false;
    request = ring_[head % capacity];
    head_.store(head + 1, std::memory_order_release);
    return true;
}

size_t TickRequestQueue::size() const
{
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
}

void TickRequestQueue::rearm()
{
    uint64_t count;
    if (wakeFd_ >= 0) [[maybe_unused]]
        ssize_t n = read(wakeFd_, &count, sizeof count);
    // Cleared before the consumer takes: a post that lands during the drain
    // signals again, so no request is left waiting without a wake-up.
    wakePending_.store(false, std::memory_order_release);
}

TickRequestQueue &tickRequests()
{
    static TickRequestQueue queue;
    return queue;
}

TickRequestPump::TickRequestPump(TickRequestQueue &queue, QObject *parent) : QObject(parent), queue_(queue)
{
    if (queue_.wakeFd() >= 0) {
        notifier_ = new QSocketNotifier(queue_.wakeFd(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
    }
}

TickRequestPump::~TickRequestPump() = default;

void TickRequestPump::setHandler(TickRequestKind kind, Handler handler)
{
    const size_t index = size_t(kind);
    // Kinds skipped over by the growth get empty handlers, which drain() passes by.
    if (handlers_.size() <= index)
        handlers_.resize(index + 1);
    handlers_[index] = std::move(handler);
}

int TickRequestPump::drain()
{
    queue_.rearm();
    int ran = 0;
    TickRequest request;
    while (queue_.take(request)) {
        const size_t index = size_t(request.kind);
        if (index < handlers_.size() && handlers_[index]) {
            const Handler handler = handlers_[index]; // a handler may replace handlers
            handler(request);
        }
        // Counts each request taken, also one whose kind has no handler.
        ++ran;
    }
    return ran;
}
