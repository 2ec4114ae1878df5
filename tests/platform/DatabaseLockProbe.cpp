/*
 * Checks from outside that this process still holds its locks on an open WAL database, and drives
 * Qt's event loop until a folder has been listed. The lock check runs the test binary again with
 * the database path in an environment variable; the child test reports through its standard
 * output, which the parent matches against its own process id. The listing helpers work inside
 * this process and return whether the folder was reported in time.
 */
#include "platform/DatabaseLockProbe.h"

#include "platform/RecordSetConnection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char ChildDatabase[] = "KOVRA_LOCK_CHILD_DATABASE";

} // namespace

// The second client, run by ExpectDatabaseLocksKept in a process of its own:
// POSIX locks are per process, so only another process sees them.
TEST(DatabaseLockChild, FindsTheHolderThenOpensAndCloses)
{
    const QString database = qEnvironmentVariable(ChildDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "started by ExpectDatabaseLocksKept";
    const int fd = ::open(QFile::encodeName(database + QStringLiteral("-shm")).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct flock probe = {};
    // A write lock conflicts with shared and exclusive locks alike, so asking for one finds either
    // kind. F_GETLK only asks and takes no lock.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0; // the whole file
    ASSERT_EQ(::fcntl(fd, F_GETLK, &probe), 0);
    ::close(fd);
    // The kernel sets l_type to F_UNLCK when nothing conflicts; otherwise l_pid names a holder.
    std::printf("holder %d\n", probe.l_type == F_UNLCK ? 0 : int(probe.l_pid));
    DbConnection second;
    second.Open(database, false, false);
    second.Execute(QStringLiteral("select count(*) from sqlite_master"));
    second.Close();
    std::printf("closed\n");
    std::fflush(stdout);
}

void ExpectDatabaseLocksKept(const QString &database)
{
    ASSERT_TRUE(QFileInfo::exists(database + QStringLiteral("-wal")));
    ASSERT_TRUE(QFileInfo::exists(database + QStringLiteral("-shm")));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ChildDatabase), database);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DatabaseLockChild.FindsTheHolderThenOpensAndCloses")});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().toStdString();
    // An exit code of 0 is not enough: a skipped test, or a filter that matches none, gives it
    // too.
    ASSERT_TRUE(output.contains(QStringLiteral("closed\n"))) << output.toStdString();
    // The newline ends the number, so process 12 is not found in "holder 123".
    EXPECT_TRUE(output.contains(QStringLiteral("holder %1\n").arg(QCoreApplication::applicationPid())))
        << "no lock of this process on the shared-memory file: " << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(database + QStringLiteral("-wal")))
        << "a second client took itself for the last one and removed the WAL file";
}

// Only listens: the caller has to set the listing going.
bool WaitForListing(QFileSystemModel &model, const QString &folder)
{
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    bool listed = false;
    const auto connection =
        QObject::connect(&model, &QFileSystemModel::directoryLoaded, &model, [&](const QString &path) {
            if (QDir::cleanPath(path) == wanted)
                listed = true;
        });
    QElapsedTimer waited;
    waited.start();
    while (!listed && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The lambda writes to a local by reference, so it must not outlive this call.
    QObject::disconnect(connection);
    // The entries' types arrive before the folder is reported loaded; what is
    // still posted is taken in too.
    QCoreApplication::processEvents();
    return listed;
}

bool ListInDialog(QFileDialog &dialog, const QString &folder)
{
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!model)
        return false;
    dialog.setDirectory(folder);
    return WaitForListing(*model, folder);
}
