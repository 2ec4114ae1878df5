#pragma once
// Why a results database could not be opened, in words an operator can act
// on. The database engine says "unable to open database file" alike for a
// folder in the file's place, missing permissions and a read-only file
// system; the file system tells them apart.

#include <QString>

// The reason for a failed open of `fileName`, given the connection's own
// text: the file is missing, a folder, not readable (or, when `writing`, not
// writable), on a read-only file system, or locked by another program;
// otherwise the connection's text as it is.
QString DatabaseOpenReason(const QString &fileName, const QString &connectionText, bool writing);
