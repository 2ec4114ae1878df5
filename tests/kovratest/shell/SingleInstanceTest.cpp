#include "kovratest/shell/SingleInstance.h"
#include "ScopedValue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    void TearDown() override { RemoveOnlyOneHook(); }

    QString lockPath() const { return dir.filePath("OneInstanceAllowed.lock"); }
    QString serverName() const { return dir.filePath("OnlyOne"); }

    // A second start on a thread of its own, as another process would run it,
    // while this thread keeps the first instance's event loop going.
    bool secondStart()
    {
        std::atomic<bool> done{false};
        bool answered = false;
        std::thread second([&] {
            answered = SingleInstance::tellRunningInstance(serverName(), 5000);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.join();
        return answered;
    }

    QTemporaryDir dir;
};

TEST_F(SingleInstanceTest, SecondStartIsAnsweredAfterTheNoticeAndFindsTheLockHeld)
{
    SingleInstance first(lockPath(), serverName());
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.isListening());

    // Before the main window installs its hook a second start gets no answer.
    EXPECT_FALSE(secondStart());

    int notices = 0;
    const ScopedValue hook(SetOnlyOneHook, [&] { ++notices; });
    SingleInstance second(lockPath(), serverName());
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(secondStart());
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(secondStart());
    EXPECT_EQ(notices, 2);
}

TEST_F(SingleInstanceTest, LockIsFreeAgainAfterTheFirstEnds)
{
    {
        SingleInstance first(lockPath(), serverName());
        ASSERT_TRUE(first.acquire());
    }
    EXPECT_FALSE(QFile::exists(lockPath()));
    SingleInstance next(lockPath(), serverName());
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(next.isListening());
}

TEST_F(SingleInstanceTest, LockOfAProgramThatNoLongerRunsDoesNotBlock)
{
    // A lock left by a process that has ended, in the lock file's own layout.
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QFile stale(lockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(pid) + "\nKovraTest\n" + QSysInfo::machineHostName().toUtf8() + "\n" +
                QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId() + "\n");
    stale.close();
    // And a socket file left behind with it.
    QFile socket(serverName());
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    SingleInstance next(lockPath(), serverName());
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(next.isListening());
}

} // namespace
