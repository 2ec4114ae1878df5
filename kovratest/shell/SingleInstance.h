#pragma once
// KovraTest runs at most once per user session. The first start holds a lock
// file in the runtime folder and listens on a local socket; a second start
// finds the lock held, tells the running instance through the socket and
// waits, for a bounded time, for its answer; the running instance answers
// first and shows its operator the notice afterwards.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // Names of the lock ("OneInstanceAllowed") and of the notice ("OnlyOne")
    // in the runtime folder; tests pass their own.
    static QString defaultLockPath();
    static QString defaultServerName();

    SingleInstance(const QString &lockPath, const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override; // stops listening and releases the lock

    // True when this is the first instance: the lock is taken (a lock left by
    // a program that no longer runs is taken over) and the socket listens.
    // A socket that cannot listen is not fatal: the lock still holds.
    bool acquire();
    bool isListening() const;

    // Second start: tells the instance listening at serverName and waits at
    // most timeoutMs in all for its answer. False when nobody answered in
    // time (the first instance had not got as far as its main window, is
    // stuck, or is gone); that is said on the standard error output.
    static bool tellRunningInstance(const QString &serverName, int timeoutMs = 5000);

private:
    void serve(QLocalSocket *socket);

    QLockFile lock_;
    QString serverName_;
    QLocalServer *server_ = nullptr;
};

// The hook that answers a second start: the main window installs it while it
// is created and removes it when it closes. It returns when the operator has
// been told; until a hook is installed a second start gets no answer. It
// runs outside every socket signal, and a second start does not wait for it.
// Returns the one it replaces, for a caller that puts it back.
std::function<void()> SetOnlyOneHook(std::function<void()> hook);
void RemoveOnlyOneHook();
bool OnlyOneHookInstalled();
