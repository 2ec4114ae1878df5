#include "kovratest/shell/SingleInstance.h"

#include "common/InstallDir.h"
#include "kovratest/shell/MainFrameForm.h"
#include "platform/MessageBox.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QByteArray NoticeLine = QByteArrayLiteral("OnlyOne\n");
const QByteArray AnswerLine = QByteArrayLiteral("Shown\n");

std::function<void()> &onlyOneHook()
{
    static std::function<void()> hook;
    return hook;
}

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

bool noticeAnswered(const QString &serverName, int timeoutMs)
{
    // One bound for the whole exchange: a running instance that is stuck must
    // not keep this one waiting.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(deadline.remainingTime()))
        return false;
    socket.write(NoticeLine);
    if (!socket.waitForBytesWritten(deadline.remainingTime()))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(deadline.remainingTime()))
            break;
    }
    return socket.canReadLine() && socket.readLine() == AnswerLine;
}

} // namespace

std::function<void()> SetOnlyOneHook(std::function<void()> hook)
{
    return std::exchange(onlyOneHook(), std::move(hook));
}

void RemoveOnlyOneHook()
{
    onlyOneHook() = nullptr;
}

bool OnlyOneHookInstalled()
{
    return bool(onlyOneHook());
}

QString SingleInstance::defaultLockPath()
{
    return runtimeFolder() + QStringLiteral("/OneInstanceAllowed.lock");
}

QString SingleInstance::defaultServerName()
{
    return runtimeFolder() + QStringLiteral("/OnlyOne");
}

SingleInstance::SingleInstance(const QString &lockPath, const QString &serverName, QObject *parent)
    : QObject(parent), lock_(lockPath), serverName_(serverName)
{
    // The lock stays ours however long the program runs: only a dead owner
    // makes it stale, never its age.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
    lock_.unlock();
}

bool SingleInstance::acquire()
{
    if (!lock_.tryLock(0))
        return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(serverName_);
    if (server_->listen(serverName_)) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = server_->nextPendingConnection())
                serve(socket);
        });
    } else {
        qWarning("KovraTest: a second start cannot reach this one: %s", qPrintable(server_->errorString()));
    }
    return true;
}

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Answer and let go before anything is shown: a modal notice here would run
    // its loop inside the socket's own signal, and the socket could be deleted
    // under it when the second start goes away.
    auto answer = [this, socket] {
        if (!socket->canReadLine())
            return;
        const bool told = socket->readLine() == NoticeLine && onlyOneHook();
        if (told) {
            socket->write(AnswerLine);
            socket->flush();
        }
        socket->disconnectFromServer();
        // The notice, one for each start, once this handler has returned; the
        // hook may have gone by then (the main window closed).
        if (told) {
            QMetaObject::invokeMethod(
                this,
                [] {
                    if (const std::function<void()> hook = onlyOneHook())
                        hook();
                },
                Qt::QueuedConnection);
        }
    };
    connect(socket, &QLocalSocket::readyRead, socket, answer);
    // The line may have arrived before the connection above.
    QMetaObject::invokeMethod(socket, answer, Qt::QueuedConnection);
}

bool SingleInstance::tellRunningInstance(const QString &serverName, int timeoutMs)
{
    const bool answered = noticeAnswered(serverName, timeoutMs);
    // This start ends either way; without an answer nobody was shown why.
    if (!answered)
        WriteDropped(QStringLiteral("this start"),
                     QStringLiteral("another instance holds the lock and does not answer"));
    return answered;
}

QString InstallFolderLock::lockPath(const QString &folder)
{
    return folder + QStringLiteral("/KovraTest.lock");
}

InstallFolderLock::InstallFolderLock(const QString &folder)
    : path_(folder.isEmpty() ? QString() : lockPath(folder))
{
}

InstallFolderLock::~InstallFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

InstallFolderLock::Take InstallFolderLock::take(const QString &serverName)
{
    if (path_.isEmpty())
        return Take::NotMade;
    const QByteArray path = QFile::encodeName(path_);
    // Close-on-exec: KovraReport or KovraProgram started from here must not
    // keep the folder locked once this program has ended. No open follows a
    // symbolic link planted under the name or waits on a FIFO there.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    bool writable = true;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | flags, 0666);
    if (fd >= 0) {
        // Made here: whoever can write the folder takes it later, whatever
        // this user's umask.
        ::fchmod(fd, 0666);
    } else {
        fd = ::open(path.constData(), O_RDWR | flags);
        if (fd < 0 && errno == EACCES) {
            // Another user's file, or a folder this user cannot write: a lock
            // taken through a descriptor that only reads holds all the same.
            writable = false;
            fd = ::open(path.constData(), O_RDONLY | flags);
        }
    }
    // A file an earlier start left that this user cannot open stays as it is
    // (another start may hold it); so does anything that is not a plain file.
    if (fd < 0)
        return Take::NotMade;
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Take::NotMade;
    }
    if (const int fileFlags = ::fcntl(fd, F_GETFL); fileFlags != -1)
        ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (held) {
            char text[4096];
            const ssize_t size = ::pread(fd, text, sizeof text, 0);
            holder_ = size > 0 ? QFile::decodeName(QByteArray(text, int(size))).trimmed() : QString();
        }
        ::close(fd);
        return held ? Take::HeldByAnother : Take::NotMade;
    }
    fd_ = fd;
    if (writable) {
        const QByteArray name = QFile::encodeName(serverName) + '\n';
        if (::ftruncate(fd_, 0) == 0) {
            [[maybe_unused]] const ssize_t written = ::pwrite(fd_, name.constData(), size_t(name.size()), 0);
        }
    }
    return Take::Taken;
}

QString InstallFolderLock::holderServerName() const
{
    return holder_;
}

int RunAsOnlyKovraTest(SingleInstance &instance, const std::function<int()> &run)
{
    if (!instance.acquire()) {
        // The running instance tells its operator and comes to the front.
        SingleInstance::tellRunningInstance(instance.serverName());
        return 0;
    }
    // Before anything of the folder is opened, made or removed: a second
    // program there would delete and take over the rows of the one running.
    InstallFolderLock folder(InstallDir());
    if (folder.take(instance.serverName()) != InstallFolderLock::Take::HeldByAnother)
        return run();
    // The holder is told where this user can reach it (another user's
    // instance cannot be); otherwise this start says so itself. This start's
    // own name is found where the holder could not write its name into a file
    // this user made: only this start listens there.
    const QString holder = folder.holderServerName();
    if (holder.isEmpty() || holder == instance.serverName() || !noticeAnswered(holder, 5000))
        MessageBox(AlreadyRunningText, QStringLiteral("信息"), MsgButtons::Ok, MsgIcon::Information);
    return 0;
}
