#pragma once
// The one place that knows the database engine: the driver, how the results
// file is opened and created, its engine settings, how identifiers are quoted
// and how a stored row is told apart from the others. Everything above it
// (record sets, bound controls, forms) speaks plain SELECT/INSERT/UPDATE/DELETE
// with bound values. A server database later changes this unit and the schema.
//
// The connection is opened through Qt's SQLite driver; statements run on the
// driver's own engine handle, because reading every value through a QVariant
// made opening a large table several times slower.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// The one error of the database layer. Its text is the database's own where
// the database refused something.
class RecordSetError : public std::runtime_error
{
public:
    explicit RecordSetError(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

// The set's owner would not let it leave the current row (it has said why to
// the operator): the mover's whole walk ends, and nobody reports it again.
class RecordSetLeaveRefused : public RecordSetError
{
public:
    RecordSetLeaveRefused();
};

class DbConnection;

// One prepared statement. Values are bound by ":name" or by 1-based position:
// a QByteArray binds as bytes, a null QVariant as NULL, anything else as its
// text (numbers as their shortest round-trip text).
class DbStatement
{
public:
    ~DbStatement();
    DbStatement(const DbStatement &) = delete;
    DbStatement &operator=(const DbStatement &) = delete;

    void Bind(const QString &name, const QVariant &value);
    void Bind(int position, const QVariant &value);
    int ParameterCount() const;

    // Runs to the next row: true while a row is ready, false when done.
    bool Step();
    // Ready to run again with new values.
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    // Declared as bytes in the table (the curve and analysis columns).
    bool ColumnIsBlob(int column) const;
    // Declared with a numeric type (INTEGER, REAL, NUMERIC ...): the column
    // holds numbers, where a TEXT column holds text even when it reads as one.
    bool ColumnIsNumeric(int column) const;

    bool IsNull(int column) const;
    // Valid until the next Step; UTF-8 for text, raw for bytes.
    std::string_view Text(int column) const;
    QByteArray Bytes(int column) const;
    qint64 Int64(int column) const;
    // Text and IsNull of the columns first .. first + count - 1 of the current
    // row together, for reading whole rows: one engine call per cell.
    void Cells(int first, int count, std::string_view *texts, char *nulls) const;

private:
    friend class DbConnection;
    DbStatement(sqlite3 *db, sqlite3_stmt *statement, const QString &sql);
    [[noreturn]] void fail(int code) const;

    sqlite3 *db_;
    sqlite3_stmt *statement_;
    QString sql_;
};

class DbConnection : public QObject
{
    Q_OBJECT
public:
    explicit DbConnection(QObject *parent = nullptr);
    ~DbConnection() override;

    // Opens an existing results file; a missing file is an error and nothing
    // is created. A read-only connection (the report program) never blocks the
    // writer, and the writer waits for a short read instead of failing. With
    // requireTables, a file without any table (an empty file is an empty
    // database to SQLite) is refused before anything is written to it.
    void Open(const QString &fileName, bool readOnly = false, bool requireTables = false);
    void Close();
    bool Connected() const { return db_ != nullptr; }
    const QString &FileName() const { return fileName_; }

    std::unique_ptr<DbStatement> Prepare(const QString &sql) const;
    // Runs one statement without rows; returns the number of rows it changed.
    int Execute(const QString &sql, const QVariantList &positional = {}) const;
    // Undoes the open transaction; where the failure that called for it has
    // ended the transaction already, there is nothing left to undo.
    void RollBack() const;
    qint64 LastInsertKey() const;
    int Changes() const;
    // A transaction is open (BEGIN without its COMMIT or ROLLBACK yet).
    bool InTransaction() const;

    // Rebuilds the open file without its free space, in place: every row
    // keeps its key (the engine's own VACUUM renumbers the rows of a table
    // without an INTEGER PRIMARY KEY, and every record set and kept row
    // means a row by its key). All or nothing: a failure, a transaction or a
    // statement still running on this connection leaves the file as it was,
    // and a commit that another connection or program makes while it runs is
    // kept (the compaction starts over, and gives up when that keeps
    // happening). The freed pages leave the file at the next full checkpoint.
    void Compact();
    // Called by a compaction between reading its copy and writing it back,
    // where another writer's commit must not be lost (tests commit there).
    static std::function<void()> CompactionCopied;

    // A new results file: refuses an existing one, runs the statements in one
    // transaction and sets the file up for one writer beside readers. A
    // failure leaves no file behind.
    static void Create(const QString &fileName, const QStringList &statements);

    // An identifier as the statements spell it, quoted.
    static QString QuoteName(const QString &name);
    // The expression that selects a row's stored key.
    static QString RowKey();

private:
    void setUp(bool readOnly, bool requireTables);
    static std::unique_ptr<DbStatement> prepareOn(sqlite3 *db, const QString &sql);
    // Reads every row of the file, with its key, into the empty database copy.
    void readCopy(sqlite3 *copy) const;

    sqlite3 *db_ = nullptr;
    QString qtName_;
    QString fileName_;
};
