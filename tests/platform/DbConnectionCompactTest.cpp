// Compaction of an open file in place: every row keeps its key in every kind
// of table a file may hold, with what the file keeps outside its rows; and a
// compaction that cannot run leaves the file as it was.
#include "platform/RecordSetConnection.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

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

} // namespace
