#include "kovratest/shell/SingleInstance.h"
#include "ModalAnswers.h"
#include "ScopedValue.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QHostInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    void TearDown() override { RemoveOnlyOneHook(); }

    QString lockPath() const { return dir.filePath("OneInstanceAllowed.lock"); }
    QString serverName() const { return dir.filePath("OnlyOne"); }

    // Second starts, all at once, each on a thread of its own as another
    // process would run it, while this thread keeps the first instance's event
    // loop going. Returns how many were answered.
    int secondStarts(int count)
    {
        const QString name = serverName();
        std::atomic<int> answered{0};
        running = count;
        std::vector<std::thread> starts;
        for (int i = 0; i < count; ++i) {
            starts.emplace_back([&] {
                answered += SingleInstance::tellRunningInstance(name, 5000);
                --running;
            });
        }
        while (running > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (std::thread &start : starts)
            start.join();
        // The notices follow the answers.
        QCoreApplication::processEvents();
        return answered;
    }
    bool secondStart() { return secondStarts(1) == 1; }

    std::atomic<int> running{0};
    QTemporaryDir dir;
};

TEST_F(SingleInstanceTest, SecondStartIsAnsweredWithANoticeEachAndFindsTheLockHeld)
{
    SingleInstance first(lockPath(), serverName());
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.isListening());

    // Before the main window installs its hook a second start gets no answer,
    // and says so in one line.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(secondStart());
    const auto unanswered = DroppedLines(QString::fromLocal8Bit(testing::internal::GetCapturedStderr()));
    ASSERT_EQ(unanswered.size(), 1u);
    EXPECT_EQ(unanswered[0].first, "this start");
    EXPECT_EQ(unanswered[0].second, "another instance holds the lock and does not answer");

    int notices = 0;
    const ScopedValue hook(SetOnlyOneHook, [&] { ++notices; });
    SingleInstance second(lockPath(), serverName());
    EXPECT_FALSE(second.acquire());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(secondStart());
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(secondStart());
    EXPECT_EQ(notices, 2);
    // An answered start leaves the telling to the first instance.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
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

// The notice as a modal box shows it, in an event loop of its own; it stays
// open until every second start has gone and the first instance's end of
// each connection is closed, then closes as 确定.
class NoticeOpenUntilTheStartsHaveGone : public AnsweringMessageService
{
public:
    NoticeOpenUntilTheStartsHaveGone(const std::atomic<int> &running, const QObject &first)
        : running_(running), first_(first)
    {
    }
    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (running_ > 0)
                return;
            for (const QLocalSocket *socket : first_.findChildren<QLocalSocket *>()) {
                if (socket->state() != QLocalSocket::UnconnectedState)
                    return;
            }
            look.stop();
            // Queued: what the closed connections posted runs before the box closes.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        look.start(5);
        loop.exec();
        return AnsweringMessageService::showMessage(text, caption, buttons, icon);
    }

private:
    const std::atomic<int> &running_;
    const QObject &first_;
};

// Whether each connection of the first instance gets its readyRead delivered
// past the instance's own handler, to a slot connected after it: a socket
// deleted while its own signal is still being delivered (under a notice that
// handler opened) never gets there, and Qt would go on with it afterwards.
class DeliveryWatch : public QObject
{
public:
    explicit DeliveryWatch(const SingleInstance &first)
    {
        QLocalServer *server = first.findChild<QLocalServer *>();
        connect(server, &QLocalServer::newConnection, this, [this, server] {
            for (QLocalSocket *socket : server->findChildren<QLocalSocket *>()) {
                if (watched_.contains(socket))
                    continue;
                watched_.insert(socket);
                connect(socket, &QLocalSocket::readyRead, this,
                        [this, socket] { delivered_.insert(socket); });
                connect(socket, &QObject::destroyed, this, [this, socket] {
                    watched_.remove(socket);
                    if (!delivered_.remove(socket))
                        ++deletedUnderItsSignal;
                });
            }
        });
    }
    int deletedUnderItsSignal = 0;

private:
    QSet<const QObject *> watched_;
    QSet<const QObject *> delivered_;
};

TEST_F(SingleInstanceTest, SecondStartsThatGoWhileTheNoticeIsOpenLeaveTheFirstRunning)
{
    SingleInstance first(lockPath(), serverName());
    ASSERT_TRUE(first.acquire());
    NoticeOpenUntilTheStartsHaveGone notice(running, first);
    const DeliveryWatch watch(first);
    const ScopedValue hook(SetOnlyOneHook, [] {
        MessageBox(QStringLiteral("KovraTest程序已经运行了!"), QStringLiteral("信息"), MsgButtons::Ok,
                   MsgIcon::Information);
    });

    // Each start is answered while the notice is still open (it closes only
    // after the start has gone), and the first goes on.
    EXPECT_EQ(secondStarts(1), 1);
    EXPECT_EQ(notice.shown.size(), 1u);
    EXPECT_EQ(secondStarts(2), 2);
    EXPECT_EQ(notice.shown.size(), 3u); // one notice for each start
    EXPECT_TRUE(first.isListening());
    EXPECT_EQ(secondStarts(1), 1);
    EXPECT_EQ(notice.shown.size(), 4u);
    EXPECT_EQ(watch.deletedUnderItsSignal, 0);
}

} // namespace
