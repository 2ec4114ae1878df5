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
        return {};
    } catch (const RecordSetError &e) {
        return e.message();
    }
}
