#pragma once
// What the 2 ms tick asks of the forms. The tick never touches a QObject and
// never allocates, so it writes fixed-size request records into one ordered
// ring; the GUI thread takes them out in the order they were posted and runs
// the handler registered for each kind.
//
// Wake-up: an eventfd. Writing to it is a plain system call, safe from a
// thread Qt knows nothing of; a QSocketNotifier on the GUI thread reads it and
// drains the ring. Only the first post after a drain writes to the eventfd,
// so a burst of requests costs one system call.

#include <QObject>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QSocketNotifier;

enum class TickRequestKind : int32_t {
    RangeSettled,    // a range change has settled: enable DispTimer and CurveTimer
    NetLine,         // send the live line; values = force, deformation, displacement, time
    SampleStoreFull, // the sample buffers are full: this test stores no more samples
    HandStop,        // a return reached its end: TTestCtrl::HandStopImageClick
};

struct TickRequest
{
    TickRequestKind kind = TickRequestKind::RangeSettled;
    int32_t arg = 0;
    float values[4] = {};
};

// Single producer (the thread that runs the tick), single consumer (the GUI
// thread). The producer writes the record and then publishes the new tail
// with release; the consumer reads the tail with acquire before it reads the
// record, and publishes the new head with release so the slot may be reused.
class TickRequestQueue
{
public:
    static constexpr size_t capacity = 1024; // a power of two

    TickRequestQueue();
    ~TickRequestQueue();
    TickRequestQueue(const TickRequestQueue &) = delete;
    TickRequestQueue &operator=(const TickRequestQueue &) = delete;

    // Tick side. False when no more than `keepFree` slots are free (the GUI
    // thread has not run for seconds): the request is dropped and counted
    // rather than blocking the tick. Lossy requests keep room for the others.
    bool post(const TickRequest &request, size_t keepFree = 0);
    bool post(TickRequestKind kind, int32_t arg = 0);

    // GUI side: the oldest request, or false when none waits.
    bool take(TickRequest &request);
    size_t size() const;
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

    // GUI side: descriptor that becomes readable after a post; rearm() reads
    // it and allows the next post to signal again. Call rearm() before taking.
    int wakeFd() const { return wakeFd_; }
    void rearm();

private:
    std::array<TickRequest, capacity> ring_;
    alignas(64) std::atomic<size_t> tail_{0}; // written by the producer
    alignas(64) std::atomic<size_t> head_{0}; // written by the consumer
    alignas(64) std::atomic<bool> wakePending_{false};
    std::atomic<uint64_t> dropped_{0};
    int wakeFd_ = -1;
};

// The queue the tick posts to.
TickRequestQueue &tickRequests();

// Lives on the GUI thread: woken by the queue's descriptor, it takes every
// waiting request and runs its handler, in order. Kinds without a handler are
// taken and ignored.
class TickRequestPump : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const TickRequest &)>;

    explicit TickRequestPump(TickRequestQueue &queue = tickRequests(), QObject *parent = nullptr);
    ~TickRequestPump() override;

    void setHandler(TickRequestKind kind, Handler handler);
    // Runs every waiting request now; returns how many ran.
    int drain();

private:
    TickRequestQueue &queue_;
    QSocketNotifier *notifier_ = nullptr;
    std::vector<Handler> handlers_; // by kind
};
