#include "platform/RecordSetConnection.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

#include <utility>

namespace {

// Milliseconds a statement waits for another program's lock before it fails.
constexpr int BusyTimeoutMs = 5000;

QString driverText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

QString uniqueQtName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("kovra-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A URI with an explicit mode: "rw" never creates a missing file (a plain
// open would), "rwc" creates it, "ro" only reads.
QString fileUri(const QString &fileName, const char *mode)
{
    QUrl uri = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=%1").arg(QLatin1String(mode)));
    return uri.toString(QUrl::FullyEncoded);
}

// Opens the file through Qt's SQLite driver and hands back the engine handle;
// the Qt connection stays registered under qtName until closeQt.
sqlite3 *openQt(const QString &qtName, const QString &fileName, const char *mode)
{
    QString failure;
    sqlite3 *handle = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName);
        db.setDatabaseName(fileUri(fileName, mode));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            const QVariant h = db.driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                handle = *static_cast<sqlite3 *const *>(h.constData());
            if (!handle)
                failure = QStringLiteral("the SQLite driver gave no engine handle");
        }
    }
    if (!handle) {
        QSqlDatabase::removeDatabase(qtName);
        throw RecordSetError(failure);
    }
    return handle;
}

void closeQt(const QString &qtName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(qtName);
}

void execOrThrow(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : driverText(db);
        sqlite3_free(message);
        throw RecordSetError(text);
    }
}

} // namespace

RecordSetError::RecordSetError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

RecordSetLeaveRefused::RecordSetLeaveRefused()
    : RecordSetError(QStringLiteral("The record set may not leave its current row"))
{
}

// ---- DbStatement

DbStatement::DbStatement(sqlite3 *db, sqlite3_stmt *statement, const QString &sql)
    : db_(db), statement_(statement), sql_(sql)
{
}

DbStatement::~DbStatement()
{
    sqlite3_finalize(statement_);
}

void DbStatement::fail(int code) const
{
    QString text = driverText(db_);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        text += QStringLiteral(" (the database is in use by another program)");
    sqlite3_reset(statement_);
    throw RecordSetError(text);
}

int DbStatement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(statement_);
}

void DbStatement::Bind(const QString &name, const QVariant &value)
{
    QByteArray key = name.toUtf8();
    if (!key.startsWith(':') && !key.startsWith('@') && !key.startsWith('$'))
        key.prepend(':');
    const int position = sqlite3_bind_parameter_index(statement_, key.constData());
    if (position == 0)
        throw RecordSetError(QStringLiteral("Parameter '%1' not found").arg(name));
    Bind(position, value);
}

void DbStatement::Bind(int position, const QVariant &value)
{
    int rc;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(statement_, position);
    } else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(statement_, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
    } else {
        // Every column a form writes is text; numbers arrive as their
        // shortest round-trip text, so a text column holds "100", not "100.0".
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(statement_, position, text.constData(), sqlite3_uint64(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc == SQLITE_RANGE)
        throw RecordSetError(QStringLiteral("Parameter %1 not found").arg(position));
    if (rc != SQLITE_OK)
        fail(rc);
}

bool DbStatement::Step()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

void DbStatement::Reset()
{
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int DbStatement::ColumnCount() const
{
    return sqlite3_column_count(statement_);
}

QString DbStatement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

bool DbStatement::ColumnIsBlob(int column) const
{
    const char *type = sqlite3_column_decltype(statement_, column);
    return type && qstricmp(type, "BLOB") == 0;
}

bool DbStatement::ColumnIsNumeric(int column) const
{
    const char *declared = sqlite3_column_decltype(statement_, column);
    if (!declared)
        return false;
    // SQLite's affinity rules: INT, then CHAR/CLOB/TEXT, then BLOB, then the rest numeric.
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("INT"))
        return true;
    if (type.isEmpty() || type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT") ||
        type.contains("BLOB"))
        return false;
    return true;
}

bool DbStatement::IsNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::string_view DbStatement::Text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string_view(text, std::size_t(size)) : std::string_view();
}

void DbStatement::Cells(int first, int count, std::string_view *texts, char *nulls) const
{
    for (int i = 0; i < count; ++i) {
        // One column call per cell: every column call looks the column up and
        // checks the statement again, the calls on its value do not.
        sqlite3_value *value = sqlite3_column_value(statement_, first + i);
        // Only a NULL, an empty blob or a failed conversion give no text.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        if (!text) {
            nulls[i] = sqlite3_value_type(value) == SQLITE_NULL ? 1 : 0;
            texts[i] = std::string_view();
        } else {
            nulls[i] = 0;
            texts[i] = std::string_view(text, std::size_t(sqlite3_value_bytes(value)));
        }
    }
}

QByteArray DbStatement::Bytes(int column) const
{
    const void *bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? QByteArray(static_cast<const char *>(bytes), size) : QByteArray();
}

qint64 DbStatement::Int64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

// ---- DbConnection

DbConnection::DbConnection(QObject *parent) : QObject(parent) {}

DbConnection::~DbConnection()
{
    Close();
}

void DbConnection::Open(const QString &fileName, bool readOnly, bool requireTables)
{
    Close();
    if (fileName.isEmpty())
        throw RecordSetError(QStringLiteral("No database file named"));
    const QString qtName = uniqueQtName();
    db_ = openQt(qtName, fileName, readOnly ? "ro" : "rw");
    qtName_ = qtName;
    fileName_ = fileName;
    try {
        setUp(readOnly, requireTables);
    } catch (...) {
        Close();
        throw;
    }
}

void DbConnection::setUp(bool readOnly, bool requireTables)
{
    // Reading the catalogue proves that the file is a database at all; the
    // open itself reads nothing.
    execOrThrow(db_, "select count(*) from sqlite_master");
    if (requireTables && !Prepare(QStringLiteral("select 1 from sqlite_master where type = 'table'"))->Step())
        throw RecordSetError(QStringLiteral("%1 holds no tables").arg(fileName_));
    // Pages are read through a mapping of the file instead of a system call
    // each: opening a large table took twice as long the other way.
    execOrThrow(db_, "PRAGMA mmap_size=2147418112");
    if (!readOnly) {
        // One writer beside readers: a reader never makes a write fail, and
        // the journal mode is kept in the file for every later connection.
        execOrThrow(db_, "PRAGMA journal_mode=WAL");
        execOrThrow(db_, "PRAGMA synchronous=NORMAL");
    }
}

void DbConnection::Close()
{
    if (!db_)
        return;
    db_ = nullptr;
    closeQt(qtName_);
    qtName_.clear();
    fileName_.clear();
}

std::unique_ptr<DbStatement> DbConnection::Prepare(const QString &sql) const
{
    if (!db_)
        throw RecordSetError(QStringLiteral("Connection is not open"));
    return prepareOn(db_, sql);
}

std::unique_ptr<DbStatement> DbConnection::prepareOn(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, &tail) != SQLITE_OK)
        throw RecordSetError(driverText(db));
    if (!statement)
        throw RecordSetError(QStringLiteral("Empty statement"));
    // One statement per call: a second one after a ";" would silently not run.
    for (const char *p = tail; p && *p; ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            sqlite3_finalize(statement);
            throw RecordSetError(QStringLiteral("Only one statement may be run at a time"));
        }
    }
    return std::unique_ptr<DbStatement>(new DbStatement(db, statement, sql));
}

void DbConnection::RollBack() const
{
    try {
        Execute(QStringLiteral("ROLLBACK"));
    } catch (const RecordSetError &) {
    }
}

int DbConnection::Execute(const QString &sql, const QVariantList &positional) const
{
    const auto statement = Prepare(sql);
    for (int i = 0; i < positional.size(); ++i)
        statement->Bind(i + 1, positional[i]);
    while (statement->Step()) {
    }
    return Changes();
}

qint64 DbConnection::LastInsertKey() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

bool DbConnection::InTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

int DbConnection::Changes() const
{
    return db_ ? sqlite3_changes(db_) : 0;
}

void DbConnection::Create(const QString &fileName, const QStringList &statements)
{
    if (fileName.isEmpty())
        throw RecordSetError(QStringLiteral("No database file named"));
    if (QFileInfo::exists(fileName))
        throw RecordSetError(QStringLiteral("%1 already exists").arg(fileName));
    const QString qtName = uniqueQtName();
    sqlite3 *db = openQt(qtName, fileName, "rwc");
    try {
        execOrThrow(db, "PRAGMA journal_mode=WAL");
        execOrThrow(db, "BEGIN");
        for (const QString &sql : statements)
            execOrThrow(db, sql.toUtf8().constData());
        execOrThrow(db, "COMMIT");
    } catch (...) {
        closeQt(qtName);
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(fileName + QLatin1String(suffix));
        throw;
    }
    closeQt(qtName);
}

namespace {

// A connection of the compaction's own, closed with it.
struct PrivateDb
{
    sqlite3 *db = nullptr;
    ~PrivateDb() { sqlite3_close_v2(db); }
};

// The file of a connection, opened again only to read.
QString readOnlyUri(sqlite3 *db)
{
    return fileUri(QString::fromUtf8(sqlite3_db_filename(db, "main")), "ro");
}

QString textOf(const DbStatement &statement, int column)
{
    const std::string_view text = statement.Text(column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

std::function<void()> DbConnection::CompactionCopied;

void DbConnection::Compact()
{
    if (!db_)
        throw RecordSetError(QStringLiteral("Connection is not open"));
    if (InTransaction())
        throw RecordSetError(QStringLiteral("cannot compact - a transaction is open"));
    for (sqlite3_stmt *s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
        if (sqlite3_stmt_busy(s))
            throw RecordSetError(QStringLiteral("cannot compact - SQL statements in progress"));

    // The file's data version moves with every commit made through any
    // connection but the one that reads it, so it is read on a connection of
    // its own; that connection holds no transaction between its reads, or it
    // would go on seeing the commit it first saw.
    PrivateDb check;
    if (sqlite3_open_v2(readOnlyUri(db_).toUtf8().constData(), &check.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        throw RecordSetError(driverText(check.db));
    sqlite3_busy_timeout(check.db, BusyTimeoutMs);
    const auto dataVersion = [&] {
        const auto statement = prepareOn(check.db, QStringLiteral("PRAGMA data_version"));
        statement->Step();
        return statement->Int64(0);
    };

    // The rows are copied into a private temporary database with their keys
    // given explicitly, then that copy replaces the file's pages in one
    // write, as the engine's VACUUM does with its own copy. The copy is read
    // without holding the file's write lock, so another writer may commit
    // before the write-back takes it: that copy is thrown away, never written
    // over the commit, and a new one read.
    constexpr int Attempts = 3;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const qint64 copiedVersion = dataVersion();
        PrivateDb copy;
        if (sqlite3_open_v2("", &copy.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK)
            throw RecordSetError(driverText(copy.db));
        readCopy(copy.db);
        if (CompactionCopied)
            CompactionCopied();

        struct Backup
        {
            sqlite3_backup *backup;
            ~Backup() { finish(); }
            // Before the step that ends it, this rolls the write-back back.
            int finish()
            {
                sqlite3_backup *open = std::exchange(backup, nullptr);
                return open ? sqlite3_backup_finish(open) : SQLITE_OK;
            }
        } writeBack{sqlite3_backup_init(db_, "main", copy.db, "main")};
        if (!writeBack.backup)
            throw RecordSetError(driverText(db_));
        // A step that copies no page only takes the file's write lock, which
        // the backup keeps until it finishes: from here on no other writer can
        // commit, and one that did since the copy was read shows now. (The
        // copy always holds its header page, so this step never finishes it.)
        int stepped = sqlite3_backup_step(writeBack.backup, 0);
        if (stepped == SQLITE_OK) {
            if (dataVersion() != copiedVersion)
                continue;
            stepped = sqlite3_backup_step(writeBack.backup, -1);
        }
        const int finished = writeBack.finish();
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
            throw RecordSetError(driverText(db_));
        return;
    }
    throw RecordSetError(QStringLiteral("压缩期间数据库被其他程序修改"));
}

void DbConnection::readCopy(sqlite3 *copy) const
{
    sqlite3_busy_timeout(copy, BusyTimeoutMs);
    // The rows are copied as they stand: a compaction judges none of them.
    execOrThrow(copy, "PRAGMA ignore_check_constraints = ON");
    const auto run = [&](const QString &sql) {
        const auto statement = prepareOn(copy, sql);
        while (statement->Step()) {
        }
    };
    const auto scalar = [&](const QString &sql) {
        const auto statement = Prepare(sql);
        return statement->Step() ? textOf(*statement, 0) : QString();
    };

    // What the file holds outside its tables; the page size must match for
    // the copy to replace the pages of a file in WAL mode.
    run(QStringLiteral("PRAGMA encoding = '%1'").arg(scalar(QStringLiteral("PRAGMA main.encoding"))));
    for (const char *setting : {"page_size", "auto_vacuum", "user_version", "application_id"})
        run(QStringLiteral("PRAGMA main.%1 = %2")
                .arg(QLatin1String(setting),
                     scalar(QStringLiteral("PRAGMA main.%1").arg(QLatin1String(setting)))));

    {
        const auto attach = prepareOn(copy, QStringLiteral("ATTACH ? AS source"));
        attach->Bind(1, readOnlyUri(db_));
        attach->Step();
    }
    struct Entry
    {
        QString type, name, sql;
    };
    std::vector<Entry> entries;
    {
        const auto schema =
            prepareOn(copy, QStringLiteral("SELECT type, name, sql FROM source.sqlite_master "
                                           "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
                                           "ESCAPE '\\' ORDER BY rowid"));
        while (schema->Step())
            entries.push_back({textOf(*schema, 0), textOf(*schema, 1), textOf(*schema, 2)});
    }

    run(QStringLiteral("BEGIN"));
    for (const Entry &e : entries) {
        if (e.type != QLatin1String("table"))
            continue;
        run(e.sql);
        QStringList columns, named;
        {
            const auto info =
                prepareOn(copy, QStringLiteral("PRAGMA source.table_xinfo(%1)").arg(QuoteName(e.name)));
            while (info->Step()) {
                named << textOf(*info, 1).toLower();
                if (info->Int64(6) == 0) // generated columns are computed, not copied
                    columns << QuoteName(textOf(*info, 1));
            }
        }
        // The row key by a name no column takes; a table without one (WITHOUT
        // ROWID) is keyed by its own columns.
        for (const char *alias : {"rowid", "_rowid_", "oid"}) {
            if (named.contains(QLatin1String(alias)))
                continue;
            try {
                prepareOn(
                    copy,
                    QStringLiteral("SELECT %1 FROM source.%2").arg(QLatin1String(alias), QuoteName(e.name)));
                columns.prepend(QLatin1String(alias));
            } catch (const RecordSetError &) {
            }
            break;
        }
        const QString list = columns.join(QStringLiteral(", "));
        run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM source.%1").arg(QuoteName(e.name), list));
    }
    // AUTOINCREMENT's high-water marks, which may lie above the last key kept.
    if (!scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty() &&
        prepareOn(copy, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = 'sqlite_sequence'"))
            ->Step()) {
        run(QStringLiteral("DELETE FROM main.sqlite_sequence"));
        run(QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM source.sqlite_sequence"));
    }
    // Indexes, views and triggers after the rows: no trigger fires on the copy.
    for (const Entry &e : entries)
        if (e.type != QLatin1String("table"))
            run(e.sql);
    run(QStringLiteral("COMMIT"));
    run(QStringLiteral("DETACH source"));
}

QString DbConnection::QuoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DbConnection::RowKey()
{
    return QStringLiteral("rowid");
}
