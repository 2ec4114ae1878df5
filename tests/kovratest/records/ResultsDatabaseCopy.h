#pragma once
// The results database of a new installation, for tests: made from the schema
// once per process and copied for each call. Making it computes the first
// user's password digest, slow on purpose and slower still under the
// sanitizers; a fixture that made it for every test would spend most of its
// time there.

#include "kovratest/records/ResultsSchema.h"
#include "platform/RecordSetConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// As CreateResultsDatabase: throws when the file exists or cannot be written.
inline void CreateResultsDatabaseCopy(const QString &fileName)
{
    static QTemporaryDir made;
    static const QString model = [] {
        const QString path = made.filePath(QStringLiteral("KovraTest.db"));
        CreateResultsDatabase(path);
        return path;
    }();
    if (QFileInfo::exists(fileName))
        throw RecordSetError(QStringLiteral("%1 already exists").arg(fileName));
    if (!QFile::copy(model, fileName))
        throw RecordSetError(QStringLiteral("cannot write %1").arg(fileName));
}
