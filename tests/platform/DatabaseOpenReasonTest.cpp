#include "platform/DatabaseOpenReason.h"
#include "platform/RecordSetConnection.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// What the connection says when it cannot open the file, and the reason made
// of it for a program that writes (KovraTest) and one that only reads.
struct Failure
{
    QString text;
    QString writing;
    QString reading;
};

Failure openFailure(const QString &path)
{
    Failure failure;
    for (const bool readOnly : {false, true}) {
        DbConnection connection;
        try {
            connection.Open(path, readOnly);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const RecordSetError &e) {
            if (!readOnly)
                failure.text = e.message();
            (readOnly ? failure.reading : failure.writing) = DatabaseOpenReason(path, e.message(), !readOnly);
        }
    }
    return failure;
}

} // namespace

// The database engine's "unable to open database file" covers a folder, a
// missing file and a file nobody may read alike; the reason tells them apart.
TEST(DatabaseOpenReason, SaysWhatKeepsTheFileFromOpening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("KovraTest.db");
    const QString shown = QDir::toNativeSeparators(path);

    const Failure missing = openFailure(path);
    EXPECT_EQ(missing.writing, QStringLiteral("找不到文件“%1”").arg(shown));
    EXPECT_EQ(missing.reading, missing.writing);

    ASSERT_TRUE(QDir().mkdir(path));
    const Failure folder = openFailure(path);
    EXPECT_EQ(folder.writing, QStringLiteral("“%1”是一个文件夹，不是数据库文件").arg(shown));
    EXPECT_EQ(folder.reading, folder.writing);
    ASSERT_TRUE(QDir().rmdir(path));

    // A file that is no database keeps the engine's own words.
    ASSERT_TRUE(writeFileBytes(path, QByteArray("no database, only text\n").repeated(100)));
    const Failure text = openFailure(path);
    EXPECT_EQ(text.writing, text.text);
    EXPECT_TRUE(text.writing.contains("not a database")) << text.writing.toStdString();

    // Unreadable (the super-user reads every file, so only for another user).
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::remove(path));
        DbConnection::Create(path, {QStringLiteral("create table t (a)")});
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
        const Failure unreadable = openFailure(path);
        EXPECT_EQ(unreadable.writing, QStringLiteral("没有读取“%1”的权限").arg(shown));
        EXPECT_EQ(unreadable.reading, unreadable.writing);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
}

// Another program holds the database with an exclusive lock: the open waits
// its five seconds for it and then says so.
TEST(DatabaseOpenReason, ALockOfAnotherProgramIsNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("KovraTest.db");
    DbConnection::Create(path, {QStringLiteral("create table t (a)")});
    DbConnection holder;
    holder.Open(path);
    holder.Execute(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    holder.Execute(QStringLiteral("insert into t values (1)"));
    DbConnection connection;
    try {
        connection.Open(path);
        ADD_FAILURE() << "opened beside the lock";
    } catch (const RecordSetError &e) {
        EXPECT_EQ(DatabaseOpenReason(path, e.message(), true),
                  QStringLiteral("“%1”被另一个程序锁定").arg(QDir::toNativeSeparators(path)))
            << e.message().toStdString();
    }
}
