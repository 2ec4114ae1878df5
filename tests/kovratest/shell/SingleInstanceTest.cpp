#include "kovratest/shell/SingleInstance.h"
#include "ModalAnswers.h"
#include "ScopedValue.h"
#include "common/InstallDir.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <grp.h>
#include <map>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

// ---- One KovraTest on one installation folder

const char ChildRuntime[] = "KOVRA_FOLDER_CHILD_RUNTIME";
const char ChildUser[] = "KOVRA_FOLDER_CHILD_UID";
// Another user, where the tests run as root; otherwise the file and folder
// modes keep this user out as they would keep out another.
constexpr uid_t AnotherUid = 65534;

QString lockIn(const QString &runtime)
{
    return runtime + "/OneInstanceAllowed.lock";
}

QString serverIn(const QString &runtime)
{
    return runtime + "/OnlyOne";
}

void print(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// A KovraTest in a process of its own, run by InstallFolderTest: it starts on
// the registered folder with its own runtime folder (as another user where
// one is named) and, once in, runs until it is killed.
TEST(InstallFolderChild, StartsAndRunsUntilKilled)
{
    const QString runtime = qEnvironmentVariable(ChildRuntime);
    if (runtime.isEmpty())
        GTEST_SKIP() << "started by InstallFolderTest";
    if (const QString uid = qEnvironmentVariable(ChildUser); !uid.isEmpty()) {
        ASSERT_EQ(::setgroups(0, nullptr), 0);
        ASSERT_EQ(::setgid(gid_t(uid.toUInt())), 0);
        ASSERT_EQ(::setuid(uid_t(uid.toUInt())), 0);
    }
    AnsweringMessageService messages;
    const ScopedValue hook(SetOnlyOneHook, [] { print("notice"); });
    SingleInstance instance(lockIn(runtime), serverIn(runtime));
    RunAsOnlyKovraTest(instance, [] {
        print("running");
        QEventLoop().exec();
        return 0;
    });
    for (const QString &text : messages.texts())
        print("box " + text);
    print("ended");
}

class InstallFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath("install");
        ASSERT_TRUE(QDir().mkpath(folder + "/Control"));
        const QString registry = dir.filePath("registry.ini");
        ASSERT_TRUE(writeFileBytes(registry, toGbk("[Software\\KovraTest]\r\nDir=" + folder + "\r\n")));
        environment.set("KOVRATEST_REGISTRY", QFile::encodeName(registry));
        ASSERT_TRUE(writeFileBytes(folder + "/KovraTest.ini", "[System]\r\nMachineType=0\r\n"));
        ASSERT_TRUE(writeFileBytes(folder + "/KovraTest.db", "rows"));
        leaveStaleCopies();
    }

    void TearDown() override
    {
        // A case that failed halfway may have left the folder closed to its removal.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // What a write killed halfway leaves, which every start removes.
    void leaveStaleCopies() const
    {
        ASSERT_TRUE(writeFileBytes(folder + "/KovraTest.ini.tmp-a1B2c3", "[System]\r\n"));
        ASSERT_TRUE(writeFileBytes(folder + "/Control/p.prg.tmp-a1B2c3", "[Steps]\r\n"));
    }

    QString runtime(const QString &name) const
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // The program behind the start: it prepares the folder and writes its settings.
    std::function<int()> program(int &runs) const
    {
        return [&runs] {
            ++runs;
            if (!PrepareInstallDir())
                return 1;
            IniFile(InstallPath("KovraTest.ini")).WriteString("System", "Started", "1");
            return 0;
        };
    }

    // Every file of the folder with its bytes.
    std::map<QString, QByteArray> files() const
    {
        std::map<QString, QByteArray> all;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            all[QDir(folder).relativeFilePath(path)] = fileBytes(path);
        }
        return all;
    }
    QString lockFile() const { return InstallFolderLock::lockPath(folder); }

    // The folders another user's start reaches, the installation folder
    // writable by everyone.
    void openToEveryone() const
    {
        ASSERT_TRUE(QFile::setPermissions(dir.path(), everyoneMayWrite));
        ASSERT_TRUE(QFile::setPermissions(folder, everyoneMayWrite));
        ASSERT_TRUE(QFile::setPermissions(dir.filePath("registry.ini"), QFileDevice::ReadOwner |
                                                                            QFileDevice::ReadGroup |
                                                                            QFileDevice::ReadOther));
    }
    static constexpr QFileDevice::Permissions everyoneMayWrite{
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther};

    QTemporaryDir dir;
    QString folder;
    ScopedEnvironment environment;
};

TEST_F(InstallFolderTest, ASecondStartRunsNothingOfTheFolderAndIsToldOrSaysSo)
{
    struct Case
    {
        const char *name;
        bool sameRuntime;   // the same user in the same session
        const char *holder; // the name the lock's file gives; null: the first's own
        int notices;        // in the first
        bool box;           // the second's own
    };
    const Case cases[] = {
        {"AsTodayForTheSameUser", true, nullptr, 1, false},
        {"TheSameUserFromAnotherRuntimeFolder", false, nullptr, 1, false},
        {"AnotherUserWhoCannotBeReached", false, "nobody/OnlyOne", 0, true},
        // The holder could not write its name into a file this user made.
        {"AnotherUserInAFileThisStartMade", false, "second/OnlyOne", 0, true},
    };
    const QString first = runtime("first");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString second = c.sameRuntime ? first : runtime("second");
        int notices = 0;
        const ScopedValue hook(SetOnlyOneHook, [&] { ++notices; });
        AnsweringMessageService messages;
        int firstRuns = 0;
        int secondRuns = 0;
        std::map<QString, QByteArray> before;
        SingleInstance instance(lockIn(first), serverIn(first));
        const int result = RunAsOnlyKovraTest(instance, [&] {
            EXPECT_EQ(program(firstRuns)(), 0);
            leaveStaleCopies();
            if (c.holder) {
                EXPECT_TRUE(writeFileBytes(lockFile(), QFile::encodeName(dir.filePath(c.holder)) + "\n"));
            }
            before = files();
            // The second start in a thread of its own (one of Qt's: its
            // socket listens there), as another process would run it, while
            // the first goes on answering.
            std::atomic<bool> ended{false};
            const std::unique_ptr<QThread> start(QThread::create([&] {
                SingleInstance other(lockIn(second), serverIn(second));
                EXPECT_EQ(RunAsOnlyKovraTest(other, program(secondRuns)), 0);
                ended = true;
            }));
            start->start();
            while (!ended)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            start->wait();
            QCoreApplication::processEvents();
            return 7;
        });
        EXPECT_EQ(result, 7);
        EXPECT_EQ(firstRuns, 1);
        EXPECT_EQ(secondRuns, 0);
        EXPECT_TRUE(files() == before) << "the second start touched the folder";
        EXPECT_EQ(notices, c.notices);
        if (c.box) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, QStringLiteral("KovraTest程序已经运行了!"));
            EXPECT_EQ(messages.shown[0].caption, QStringLiteral("信息"));
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

TEST_F(InstallFolderTest, AProgramItStartedDoesNotKeepTheFolderLocked)
{
    qint64 started = 0;
    {
        SingleInstance instance(lockIn(runtime("first")), serverIn(runtime("first")));
        // As the main window starts KovraReport.
        RunAsOnlyKovraTest(instance, [&] {
            EXPECT_TRUE(QProcess::startDetached("/bin/sleep", {"600"}, folder, &started));
            return 0;
        });
    }
    ASSERT_GT(started, 0);
    int runs = 0;
    AnsweringMessageService messages;
    SingleInstance next(lockIn(runtime("next")), serverIn(runtime("next")));
    EXPECT_EQ(RunAsOnlyKovraTest(next, program(runs)), 0);
    ::kill(pid_t(started), SIGKILL);
    EXPECT_EQ(runs, 1) << "the program started from the first holds its lock";
    EXPECT_TRUE(messages.shown.empty());
}

// KovraTest in a process of its own on the folder (InstallFolderChild), as
// another user where one can be taken; returns when it runs or has ended.
class ChildStart
{
public:
    ChildStart(const QString &runtime, bool anotherUser)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(ChildRuntime), runtime);
        if (anotherUser && ::geteuid() == 0)
            environment.insert(QLatin1String(ChildUser), QString::number(AnotherUid));
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=InstallFolderChild.StartsAndRunsUntilKilled")});
        while (!output_.contains("running\n") && process_.waitForReadyRead(180000))
            output_ += process_.readAllStandardOutput();
    }
    ~ChildStart() { kill(); }

    bool running() const { return output_.contains("running\n") && process_.state() == QProcess::Running; }
    // Reads what it has printed until the line comes or it ends.
    bool printed(const QByteArray &line)
    {
        while (!output_.contains(line) && process_.waitForReadyRead(180000))
            output_ += process_.readAllStandardOutput();
        return output_.contains(line);
    }
    std::string output() const { return output_.toStdString(); }
    // As a crash would end it: nothing of its own runs.
    void kill()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(180000);
    }

private:
    QProcess process_;
    QByteArray output_;
};

TEST_F(InstallFolderTest, AnotherProcessHoldsTheFolderUntilItDiesWhoeverMadeTheLocksFile)
{
    // The folders the child reaches, also as another user.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto unwritable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), everyone));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("registry.ini"), readable));

    struct Case
    {
        const char *name;
        bool anotherUser;
        bool fileMadeHere; // by a start of this user, then kept from other users' writes (mode 0644)
        bool folderWritable;
        bool holds;
    };
    const Case cases[] = {
        {"TheSameUser", false, false, true, true},
        {"AnotherUserOnAFileThisUserMade", true, true, true, true},
        {"AnotherUserWhoCannotWriteTheFolder", true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(!QFile::exists(lockFile()) || QFile::remove(lockFile()));
        if (c.fileMadeHere) {
            int runs = 0;
            SingleInstance made(lockIn(runtime("made")), serverIn(runtime("made")));
            EXPECT_EQ(RunAsOnlyKovraTest(made, program(runs)), 0);
            EXPECT_EQ(runs, 1);
            // Where this user is not root, a mode that keeps this user out as well.
            ASSERT_TRUE(QFile::setPermissions(
                lockFile(), ::geteuid() == 0 ? readable | QFileDevice::WriteOwner : readable));
        }
        leaveStaleCopies();
        ASSERT_TRUE(QFile::setPermissions(folder, c.folderWritable ? everyone : unwritable));
        const QString childRuntime = runtime(QStringLiteral("child-") + c.name);
        ASSERT_TRUE(QFile::setPermissions(childRuntime, everyone));
        std::map<QString, QByteArray> before = files();

        ChildStart child(childRuntime, c.anotherUser);
        ASSERT_TRUE(child.running()) << child.output();
        // Apart from the lock's file it makes nothing in the folder; where it
        // cannot make it, it starts as today.
        EXPECT_EQ(QFile::exists(lockFile()), c.folderWritable);
        std::map<QString, QByteArray> now = files();
        now.erase("KovraTest.lock");
        before.erase("KovraTest.lock");
        EXPECT_TRUE(now == before);

        before = files();
        int runs = 0;
        AnsweringMessageService messages;
        {
            SingleInstance second(lockIn(runtime("second")), serverIn(runtime("second")));
            EXPECT_EQ(RunAsOnlyKovraTest(second,
                                         [&] {
                                             ++runs;
                                             return 0;
                                         }),
                      0);
        }
        EXPECT_EQ(runs, c.holds ? 0 : 1);
        if (c.holds) {
            EXPECT_TRUE(files() == before) << "the second start touched the folder";
            // Told in the child where it can be reached, otherwise by this start's own box.
            if (c.anotherUser) {
                EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("KovraTest程序已经运行了!")});
            } else {
                EXPECT_TRUE(messages.shown.empty());
                EXPECT_TRUE(child.printed("notice\n")) << child.output();
            }
        }

        child.kill();
        ASSERT_TRUE(QFile::setPermissions(folder, everyone));
        int next = 0;
        SingleInstance after(lockIn(runtime("after")), serverIn(runtime("after")));
        EXPECT_EQ(RunAsOnlyKovraTest(after, program(next)), 0);
        EXPECT_EQ(next, 1) << "the killed child's lock blocks";
    }
}

// The lock's file is made for every user who can write the folder, whatever
// the umask of the start that made it.
TEST_F(InstallFolderTest, ALockMadeUnderAStrictUmaskIsTakenByAnotherUser)
{
    openToEveryone();
    InstallFolderLock first(folder);
    {
        const ScopedValue mask(::umask, mode_t(077));
        ASSERT_EQ(first.take(dir.filePath("nobody/OnlyOne")), InstallFolderLock::Take::Taken);
    }
    struct stat status{};
    ASSERT_EQ(::stat(QFile::encodeName(lockFile()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666u);
    const QString childRuntime = runtime("child");
    ASSERT_TRUE(QFile::setPermissions(childRuntime, everyoneMayWrite));
    ChildStart child(childRuntime, true);
    // It found the lock held and ended, having run nothing.
    ASSERT_FALSE(child.running()) << "another user's start ran beside the first: " << child.output();
    EXPECT_TRUE(child.printed("ended\n")) << child.output();
}

// A name that is no plain file, or a file an earlier start left that this
// user cannot open, is no lock: it stays as it is and the start goes on.
TEST_F(InstallFolderTest, ANameThatIsNoUsableLockIsLeftAsItIs)
{
    const QByteArray lock = QFile::encodeName(lockFile());
    {
        SCOPED_TRACE("a symbolic link");
        const QString target = dir.filePath("target");
        ASSERT_TRUE(writeFileBytes(target, "keep\n"));
        ASSERT_TRUE(QFile::link(target, lockFile()));
        InstallFolderLock folderLock(folder);
        EXPECT_EQ(folderLock.take(dir.filePath("first/OnlyOne")), InstallFolderLock::Take::NotMade);
        EXPECT_EQ(fileBytes(target), "keep\n");
        EXPECT_TRUE(QFileInfo(lockFile()).isSymLink());
        ASSERT_TRUE(QFile::remove(lockFile()));
    }
    {
        SCOPED_TRACE("a FIFO");
        ASSERT_EQ(::mkfifo(lock.constData(), 0666), 0);
        InstallFolderLock folderLock(folder);
        EXPECT_EQ(folderLock.take(dir.filePath("first/OnlyOne")), InstallFolderLock::Take::NotMade);
        struct stat status{};
        ASSERT_EQ(::lstat(lock.constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        ASSERT_TRUE(QFile::remove(lockFile()));
    }
    {
        SCOPED_TRACE("a file another user's start left to itself");
        openToEveryone();
        ASSERT_TRUE(writeFileBytes(lockFile(), QFile::encodeName(dir.filePath("held/OnlyOne")) + "\n"));
        // Where this user is not root, a mode that keeps this user out as well.
        const mode_t mode = ::geteuid() == 0 ? 0600 : 0;
        ASSERT_EQ(::chmod(lock.constData(), mode), 0);
        struct stat before{};
        ASSERT_EQ(::stat(lock.constData(), &before), 0);
        const QByteArray bytes = fileBytes(lockFile());
        const QString childRuntime = runtime("child");
        ASSERT_TRUE(QFile::setPermissions(childRuntime, everyoneMayWrite));
        ChildStart child(childRuntime, true);
        EXPECT_TRUE(child.running()) << child.output();
        child.kill();
        struct stat after{};
        ASSERT_EQ(::stat(lock.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(fileBytes(lockFile()), bytes);
    }
}

} // namespace
