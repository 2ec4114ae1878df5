#include "kovratest/shell/ResultsCompaction.h"

#include "platform/RecordSetConnection.h"

QString CompactResultsDatabase(DbConnection &connection)
{
    if (!connection.Connected())
        return QStringLiteral("no connection");
    try {
        // Every row keeps its key: the record sets, a waiting test and every
        // kept row mean their rows by it. A failure leaves the file as it was.
        connection.Compact();
        // The rebuilt pages reach the file itself, which then shrinks.
        connection.Prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))->Step();
        return {};
    } catch (const RecordSetError &e) {
        return e.message();
    }
}
