#pragma once
// Compaction of the results database in place, on the open connection: the
// file keeps its name and is never deleted or replaced by another.

#include <QString>

class DbConnection;

// Empty text on success, else the database's reason.
QString CompactResultsDatabase(DbConnection &connection);

inline const QString CompactFailedText = QStringLiteral("压缩数据库失败，数据库未改变：");
