#include "kovratest/shell/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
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
    // The hook shows a modal notice: the socket may go while it is open.
    QPointer<QLocalSocket> guard(socket);
    auto answer = [guard] {
        if (!guard || !guard->canReadLine())
            return;
        const QByteArray line = guard->readLine();
        if (line == NoticeLine && onlyOneHook()) {
            std::function<void()> hook = onlyOneHook();
            hook();
            if (guard && guard->state() == QLocalSocket::ConnectedState) {
                guard->write(AnswerLine);
                guard->flush();
            }
        }
        if (guard)
            guard->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, socket, answer);
    // The line may have arrived before the connection above.
    QMetaObject::invokeMethod(socket, answer, Qt::QueuedConnection);
}

bool SingleInstance::tellRunningInstance(const QString &serverName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(NoticeLine);
    if (!socket.waitForBytesWritten(2000))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine() == AnswerLine;
}
