// Compaction of an open file in place: every row keeps its key in every kind
// of table a file may hold, with what the file keeps outside its rows; a
// compaction that cannot run leaves the file as it was; and what another
// connection commits while a compaction runs is never undone.
#include "platform/RecordSetConnection.h"

#include "ScopedValue.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Rows = std::vector<std::vector<QByteArray>>;

class DbConnectionCompact : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("KovraTest.db");
        DbConnection::Create(
            file,
            {R"(CREATE TABLE "Tension" ("Num" TEXT, "批号" TEXT, "curve" BLOB))",
             R"(CREATE TABLE "OverLoad" ("ID" INTEGER PRIMARY KEY, "过载试验力" TEXT))",
             R"(CREATE TABLE "login" ("用户名" TEXT NOT NULL UNIQUE, "密码" TEXT))",
             R"(CREATE TABLE "log" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "t" TEXT))",
             R"(CREATE TABLE "odd" ("rowid" TEXT, "v" TEXT CHECK ("v" <> 'bad')))",
             R"(CREATE TABLE "keyed" ("k" TEXT PRIMARY KEY, "v" TEXT) WITHOUT ROWID)",
             R"(CREATE TABLE "twice" ("a" INTEGER, "b" INTEGER GENERATED ALWAYS AS ("a" * 2)))",
             R"(CREATE INDEX "oddByV" ON "odd" ("v"))",
             R"(CREATE VIEW "finished" AS SELECT "Num" FROM "Tension")",
             R"(CREATE TRIGGER "stamp" AFTER INSERT ON "Tension" BEGIN INSERT INTO "log" ("t") VALUES (new."Num"); END)"});
        db.Open(file);
        db.Execute(QStringLiteral("PRAGMA user_version = 7"));
        for (int i = 1; i <= 8; ++i) {
            const QString n = QString::number(i);
            db.Execute(R"(INSERT INTO "Tension" VALUES (?, ?, ?))",
                       {"n" + n, "B" + n, QByteArray(20000 + i, char('a' + i))});
            db.Execute(R"(INSERT INTO "OverLoad" ("过载试验力") VALUES (?))", {n});
            db.Execute(R"(INSERT INTO "login" VALUES (?, ?))", {"u" + n, "p" + n});
            db.Execute(R"(INSERT INTO "odd" VALUES (?, ?))", {"x" + n, "v" + n});
            db.Execute(R"(INSERT INTO "keyed" VALUES (?, ?))", {"k" + n, "v" + n});
            db.Execute(R"(INSERT INTO "twice" ("a") VALUES (?))", {i});
        }
        // A row the table's own check would refuse now, stored before the check.
        db.Execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        db.Execute(R"(INSERT INTO "odd" VALUES ('y', 'bad'))");
        db.Execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        // Gaps first, in the middle and at the end of each table.
        for (const char *table : {"Tension", "OverLoad", "login", "log", "odd", "twice"})
            db.Execute(
                QStringLiteral("DELETE FROM \"%1\" WHERE _rowid_ IN (1, 4, 8)").arg(QLatin1String(table)));
        db.Execute(R"(DELETE FROM "keyed" WHERE "k" IN ('k1', 'k4'))");
        db.Prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))->Step();
    }

    Rows rows(const QString &sql) const
    {
        Rows all;
        const auto statement = db.Prepare(sql);
        while (statement->Step()) {
            std::vector<QByteArray> row;
            for (int c = 0; c < statement->ColumnCount(); ++c)
                row.push_back(statement->IsNull(c) ? QByteArray("<null>") : statement->Bytes(c));
            all.push_back(row);
        }
        return all;
    }

    // Every row with its key, and what the file keeps beside its rows.
    std::vector<Rows> everything() const
    {
        std::vector<Rows> all;
        for (const char *sql :
             {R"(SELECT rowid, * FROM "Tension")", R"(SELECT rowid, * FROM "OverLoad")",
              R"(SELECT rowid, * FROM "login")", R"(SELECT rowid, * FROM "log")",
              R"(SELECT _rowid_, * FROM "odd")", R"(SELECT * FROM "keyed")",
              R"(SELECT rowid, * FROM "twice")", "SELECT * FROM sqlite_sequence",
              "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name", "PRAGMA user_version",
              "PRAGMA page_size", "PRAGMA journal_mode", "PRAGMA encoding"})
            all.push_back(rows(QString::fromUtf8(sql)));
        return all;
    }

    qint64 freePages() const { return rows(QStringLiteral("PRAGMA freelist_count"))[0][0].toLongLong(); }

    QTemporaryDir dir;
    QString file;
    DbConnection db;
};

TEST_F(DbConnectionCompact, EveryRowKeepsItsKeyAndTheFileShrinksInPlace)
{
    const std::vector<Rows> before = everything();
    ASSERT_EQ(before[0].size(), 5u);
    ASSERT_EQ(before[0][0][0], QByteArray("2")); // the gap the engine's VACUUM would close
    ASSERT_EQ(before[7], (Rows{{"log", "8"}}));
    ASSERT_GT(freePages(), 10);
    struct stat was = {}, is = {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &was), 0);

    db.Compact();
    EXPECT_EQ(freePages(), 0);
    EXPECT_TRUE(everything() == before);
    db.Prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))->Step();
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &is), 0);
    EXPECT_LT(is.st_size, was.st_size);
    EXPECT_EQ(is.st_ino, was.st_ino);
    // Sound, but for the row its check refuses, as before.
    EXPECT_EQ(rows(QStringLiteral("PRAGMA integrity_check")), (Rows{{"CHECK constraint failed in odd"}}));

    // The trigger runs again, on the kept high-water mark; another
    // connection opens the file as before.
    db.Execute(R"(INSERT INTO "Tension" ("Num") VALUES ('n9'))");
    EXPECT_EQ(rows(R"(SELECT rowid, "Num" FROM "Tension" WHERE "Num" = 'n9')"), (Rows{{"8", "n9"}}));
    EXPECT_EQ(rows(R"(SELECT id, t FROM "log" WHERE t = 'n9')"), (Rows{{"9", "n9"}}));
    DbConnection again;
    again.Open(file, false, true);
    EXPECT_EQ(again.Prepare(R"(SELECT count(*) FROM "finished")")->Step(), true);
}

TEST_F(DbConnectionCompact, ACompactionThatCannotRunLeavesTheFileAsItWas)
{
    const std::vector<Rows> before = everything();
    const qint64 free = freePages();

    db.Execute(QStringLiteral("BEGIN"));
    EXPECT_THROW(db.Compact(), RecordSetError);
    EXPECT_TRUE(db.InTransaction());
    db.Execute(QStringLiteral("COMMIT"));

    {
        const auto reading = db.Prepare(R"(SELECT * FROM "Tension")");
        ASSERT_TRUE(reading->Step());
        try {
            db.Compact();
            ADD_FAILURE() << "compacted under a running statement";
        } catch (const RecordSetError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("in progress"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(freePages(), free);
    EXPECT_TRUE(everything() == before);
}

// What another program does under its own write lock: a row changed and a
// row added (whose trigger adds a row to "log").
const QStringList TheirChanges = {R"(UPDATE "Tension" SET "批号" = 'theirs' WHERE rowid = 2)",
                                  R"(INSERT INTO "Tension" ("Num", "批号") VALUES ('n9', 'B9'))"};

// Another program's connection on a thread of its own: it takes the file's
// write lock and makes its changes before the constructor returns, and
// commits only when told.
class OtherWriter
{
public:
    explicit OtherWriter(const QString &file) : thread_([this, file] { run(file); })
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return locked_; });
    }
    ~OtherWriter()
    {
        Commit(false);
        thread_.join();
    }
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    // With wait, returns once its COMMIT has returned.
    void Commit(bool wait)
    {
        std::unique_lock lock(mutex_);
        go_ = true;
        changed_.notify_all();
        if (wait)
            changed_.wait(lock, [this] { return done_; });
    }
    // Empty once its COMMIT has succeeded.
    QString Failure()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return done_; });
        return failure_;
    }

private:
    void run(const QString &file)
    {
        DbConnection connection;
        QString failure;
        try {
            connection.Open(file);
            connection.Execute(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString &sql : TheirChanges)
                connection.Execute(sql);
        } catch (const RecordSetError &e) {
            failure = e.message();
        }
        std::unique_lock lock(mutex_);
        locked_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return go_; });
        lock.unlock();
        try {
            if (failure.isEmpty())
                connection.Execute(QStringLiteral("COMMIT"));
        } catch (const RecordSetError &e) {
            failure = e.message();
        }
        connection.Close();
        lock.lock();
        failure_ = failure;
        done_ = true;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool locked_ = false, go_ = false, done_ = false;
    QString failure_ = QStringLiteral("not committed");
    std::thread thread_;
};

struct WriterCase
{
    const char *name;
    // When the compaction's copy is read, the writer is told to commit; with
    // waitForCommit the compaction goes on once it has, else at once, so that
    // its write-back waits for the writer's lock.
    bool commitAfterCopy;
    bool waitForCommit;
    int busyTimeoutMs;
    bool compacts; // else it gives up, and the writer commits after it
};

void PrintTo(const WriterCase &c, std::ostream *out)
{
    *out << c.name;
}

class DbConnectionCompactBesideWriter : public DbConnectionCompact,
                                        public ::testing::WithParamInterface<WriterCase>
{
protected:
    // The whole file as it stands once their changes are committed.
    std::vector<Rows> withTheirChanges()
    {
        db.Execute(QStringLiteral("BEGIN"));
        for (const QString &sql : TheirChanges)
            db.Execute(sql);
        std::vector<Rows> all = everything();
        db.RollBack();
        return all;
    }
};

TEST_P(DbConnectionCompactBesideWriter, EveryCommitOfTheOtherWriterIsKeptWithEveryKey)
{
    const WriterCase &c = GetParam();
    const std::vector<Rows> expected = withTheirChanges();
    ASSERT_FALSE(expected == everything());
    const qint64 free = freePages();
    db.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(c.busyTimeoutMs));

    OtherWriter writer(file);
    int copies = 0;
    ScopedValue copied(DbConnection::CompactionCopied, [&] {
        ++copies;
        if (c.commitAfterCopy)
            writer.Commit(c.waitForCommit);
    });
    QString failure;
    try {
        db.Compact();
    } catch (const RecordSetError &e) {
        failure = e.message();
    }
    if (c.compacts) {
        EXPECT_EQ(failure, QString());
        // The copy read before their commit was thrown away, the next one kept.
        EXPECT_EQ(copies, 2);
        EXPECT_EQ(freePages(), 0);
    } else {
        EXPECT_TRUE(failure.contains(QStringLiteral("locked"))) << failure.toStdString();
        EXPECT_EQ(copies, 1);
        writer.Commit(true);
        EXPECT_EQ(freePages(), free);
    }
    EXPECT_EQ(writer.Failure(), QString());
    EXPECT_TRUE(everything() == expected);
}

// The busy timeouts: one the writer cannot outlast, and a short one it does.
INSTANTIATE_TEST_SUITE_P(
    , DbConnectionCompactBesideWriter,
    ::testing::Values(WriterCase{"CommitsBeforeTheWriteBack", true, true, 60000, true},
                      WriterCase{"CommitsWhileTheWriteBackWaits", true, false, 60000, true},
                      WriterCase{"HoldsTheLockPastTheBusyTimeout", false, false, 100, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DbConnectionCompact, AWriterThatCommitsAtEveryCopyMakesItGiveUpAndKeepsEveryCommit)
{
    std::vector<Rows> expected = everything();
    const qint64 free = freePages();
    DbConnection other;
    other.Open(file);
    int copies = 0;
    ScopedValue copied(DbConnection::CompactionCopied, [&] {
        ++copies;
        other.Execute(R"(UPDATE "OverLoad" SET "过载试验力" = "过载试验力" || '+' WHERE "ID" = 2)");
    });
    try {
        db.Compact();
        ADD_FAILURE() << "compacted over another writer's commit";
    } catch (const RecordSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("压缩期间数据库被其他程序修改"));
    }
    EXPECT_GT(copies, 1); // it tried again
    expected[1][0] = {"2", "2", "2" + QByteArray(copies, '+')};
    EXPECT_TRUE(everything() == expected);
    EXPECT_EQ(freePages(), free);
}

} // namespace
