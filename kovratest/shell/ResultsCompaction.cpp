#include "kovratest/shell/ResultsCompaction.h"

#include "platform/RecordSetConnection.h"

QString CompactResultsDatabase(DbConnection &connection)
{
    if (!connection.Connected())
        return QStringLiteral("no connection");
    try {
        // VACUUM rebuilds the file inside SQLite's own transaction: a failure
        // leaves it as it was.
        connection.Execute(QStringLiteral("VACUUM"));
        // The rebuilt pages reach the file itself, which then shrinks.
        connection.Prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))->Step();
        return {};
    } catch (const RecordSetError &e) {
        return e.message();
    }
}
