// KovraMakeDb FILE: creates an empty results database with the full schema and
// the first administrator. An existing file is never touched.

#include "kovratest/records/ResultsSchema.h"
#include "platform/RecordSetConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: KovraMakeDb FILE\n";
        return 2;
    }
    const QString file = args[1];
    if (QFileInfo::exists(file)) {
        QTextStream(stdout) << "kept: " << file << "\n";
        return 0;
    }
    try {
        CreateResultsDatabase(file);
    } catch (const RecordSetError &e) {
        err << "KovraMakeDb: " << e.message() << "\n";
        return 1;
    }
    QTextStream(stdout) << "created: " << file << "\n";
    return 0;
}
