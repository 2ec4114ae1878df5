#pragma once
// KovraTest runs at most once per user session. The first start holds a lock
// file in the runtime folder and listens on a local socket; a second start
// finds the lock held, tells the running instance through the socket and
// waits, for a bounded time, for its answer; the running instance answers
// first and shows its operator the notice afterwards.
//
// And at most once on one installation folder, whoever started it: two
// programs on one folder delete and take over each other's rows. Other users
// have other runtime folders, so that rule is a lock of its own in the
// installation folder (InstallFolderLock).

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
    QString serverName() const { return serverName_; }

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

// An exclusive lock on the file KovraTest.lock of the installation folder,
// held while this object lives. The operating system releases it when its
// owner dies, however it dies, and it is not inherited by the programs this
// one starts. Any user who can write the folder takes it, whoever made the
// file and whatever the maker's umask: a file another user made that this
// one cannot write is locked through a descriptor that only reads.
class InstallFolderLock
{
public:
    static QString lockPath(const QString &folder);

    explicit InstallFolderLock(const QString &folder);
    ~InstallFolderLock(); // releases the lock
    InstallFolderLock(const InstallFolderLock &) = delete;
    InstallFolderLock &operator=(const InstallFolderLock &) = delete;

    enum class Take {
        Taken,         // ours until this object goes
        HeldByAnother, // another KovraTest runs on the folder
        NotMade,       // no lock (a folder that cannot be written, a name that is no plain
                       // file, a file this user cannot open): refuses nothing
    };
    // Takes the lock and leaves serverName in the file, where a later start
    // on the folder finds whom to tell (when the file can be written).
    Take take(const QString &serverName);
    // The name the holder left, for a start that found the lock held; the
    // empty text when none could be read.
    QString holderServerName() const;

private:
    QString path_;
    int fd_ = -1;
    QString holder_;
};

// KovraTest's own start: today's check for this user (instance), then the
// lock of the installation folder looked up, then run (which prepares the
// folder and runs the program) with both held; returns run's result. A start
// that finds either held opens, makes and removes nothing of the folder and
// returns 0: the running instance is told where it can be reached, otherwise
// this start says "KovraTest程序已经运行了!" itself.
int RunAsOnlyKovraTest(SingleInstance &instance, const std::function<int()> &run);

// The hook that answers a second start: the main window installs it while it
// is created and removes it when it closes. It returns when the operator has
// been told; until a hook is installed a second start gets no answer. It
// runs outside every socket signal, and a second start does not wait for it.
// Returns the one it replaces, for a caller that puts it back.
std::function<void()> SetOnlyOneHook(std::function<void()> hook);
void RemoveOnlyOneHook();
bool OnlyOneHookInstalled();
