/*
 * Exercises a bounded request queue, and the pump that hands its requests to handlers on the GUI
 * thread. The queue tests stay on one thread and cover order, refusal when full, reserved room and
 * the wake descriptor. The last test posts from a second thread while the handlers run on the GUI
 * thread, so they fill their vectors without a lock.
 */
#include "kovratest/tick/TickRequests.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TickRequest request(TickRequestKind kind, int32_t arg)
{
    TickRequest r;
    r.kind = kind;
    r.arg = arg;
    // Half of arg, so 7 travels with 3.5 and a mix-up of two requests' fields shows.
    r.values[0] = float(arg) / 2;
    return r;
}

} // namespace

TEST(TickRequestQueue, KeepsOrderAcrossManyWrapsOfTheRing)
{
    TickRequestQueue queue;
    int32_t next = 0, expected = 0;
    for (int round = 0; round < 5; ++round) {
        // Each round stops three short of full and is then emptied, so the next starts at another
        // slot and wraps elsewhere.
        for (size_t i = 0; i < TickRequestQueue::capacity - 3; ++i)
            ASSERT_TRUE(queue.post(request(TickRequestKind::NetLine, next++)));
        TickRequest taken;
        while (queue.take(taken)) {
            ASSERT_EQ(taken.arg, expected);
            ASSERT_FLOAT_EQ(taken.values[0], float(expected) / 2);
            ++expected;
        }
    }
    EXPECT_EQ(expected, next);
    EXPECT_EQ(queue.dropped(), 0u);
}

TEST(TickRequestQueue, AFullRingDropsAndCountsInsteadOfOverwriting)
{
    TickRequestQueue queue;
    for (size_t i = 0; i < TickRequestQueue::capacity; ++i)
        ASSERT_TRUE(queue.post(TickRequestKind::RangeSettled, int32_t(i)));
    EXPECT_FALSE(queue.post(TickRequestKind::HandStop, -1));
    EXPECT_EQ(queue.dropped(), 1u);
    EXPECT_EQ(queue.size(), TickRequestQueue::capacity);

    TickRequest first;
    ASSERT_TRUE(queue.take(first));
    EXPECT_EQ(first.arg, 0) << "the oldest request survives";
    EXPECT_TRUE(queue.post(TickRequestKind::HandStop, -1));
}

TEST(TickRequestQueue, LossyRequestsLeaveTheReservedRoomToTheOthers)
{
    TickRequestQueue queue;
    const size_t keepFree = 10;
    size_t lossy = 0;
    // With 10 kept free, these posts are refused once capacity - 10 are queued; ten ordinary posts
    // then fit and the eleventh fails.
    while (queue.post(request(TickRequestKind::NetLine, 0), keepFree))
        ++lossy;
    EXPECT_EQ(lossy, TickRequestQueue::capacity - keepFree);
    for (size_t i = 0; i < keepFree; ++i)
        EXPECT_TRUE(queue.post(TickRequestKind::RangeSettled));
    EXPECT_FALSE(queue.post(TickRequestKind::RangeSettled));
}

TEST(TickRequestQueue, OnlyTheFirstPostAfterARearmSignals)
{
    TickRequestQueue queue;
    ASSERT_GE(queue.wakeFd(), 0);
    EXPECT_FALSE(readable(queue.wakeFd()));
    queue.post(TickRequestKind::RangeSettled);
    queue.post(TickRequestKind::RangeSettled);
    ASSERT_TRUE(readable(queue.wakeFd()));
    // Read as a 64-bit counter: the two posts above must give 1, not 2.
    uint64_t count = 0;
    ASSERT_EQ(read(queue.wakeFd(), &count, sizeof count), ssize_t(sizeof count));
    EXPECT_EQ(count, 1u) << "a burst costs one write";

    queue.rearm();
    EXPECT_FALSE(readable(queue.wakeFd()));
    queue.post(TickRequestKind::RangeSettled);
    EXPECT_TRUE(readable(queue.wakeFd()));
}

TEST(TickRequestPump, RunsRequestsPostedOnAnotherThreadOnTheGuiThreadInOrder)
{
    TickRequestQueue queue;
    TickRequestPump pump(queue);
    std::vector<int32_t> settled, lines;
    bool allOnGuiThread = true;
    QThread *gui = QThread::currentThread();
    pump.setHandler(TickRequestKind::RangeSettled, [&](const TickRequest &r) {
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == gui;
        settled.push_back(r.arg);
    });
    pump.setHandler(TickRequestKind::NetLine, [&](const TickRequest &r) {
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == gui;
        lines.push_back(r.arg);
        // back() needs an entry: RangeSettled i is posted just ahead of NetLine i + 1, so settled
        // is filled first.
        EXPECT_GT(r.arg, settled.back()) << "handled before the request posted ahead of it";
    });

    std::thread producer([&] {
        for (int32_t i = 0; i < 200; i += 2) {
            queue.post(request(TickRequestKind::RangeSettled, i));
            queue.post(request(TickRequestKind::NetLine, i + 1));
            queue.post(request(TickRequestKind::SampleStoreFull, -1)); // no handler: taken and ignored
            if (i % 20 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The GUI thread is blocked here and runs no handlers, so the requests pile up in the ring; a
    // dropped NetLine would make the wait below time out.
    producer.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lines.size() == 100; }, 5000));

    ASSERT_EQ(settled.size(), 100u);
    for (int32_t i = 0; i < 100; ++i) {
        EXPECT_EQ(settled[i], 2 * i);
        EXPECT_EQ(lines[i], 2 * i + 1);
    }
    EXPECT_TRUE(allOnGuiThread);
    // The last post is a SampleStoreFull behind the hundredth line, so an empty queue shows it was
    // taken too.
    EXPECT_EQ(queue.size(), 0u);
}
