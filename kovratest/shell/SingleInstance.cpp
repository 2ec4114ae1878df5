#include "kovratest/shell/SingleInstance.h"

#include "platform/MessageBox.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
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
