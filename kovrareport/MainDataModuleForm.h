#pragma once
// The report program's own data module: one read-only connection to the
// results database, the record set of the chosen test type's table, and the
// command with its data set that every other query of the program runs
// through. The names are those of KovraTest's data module.

#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QObject>
#include <QVariant>

#include <utility>
#include <vector>

namespace kovrareport {

// A statement with bound values; running it hands its rows to a data set.
class ReportCommand : public QObject
{
    Q_OBJECT
public:
    explicit ReportCommand(QObject *parent = nullptr) : QObject(parent) {}

    void SetConnection(DbConnection *connection) { connection_ = connection; }
    // Forgets the values bound to the previous text.
    void SetCommandText(const QString &sql);
    const QString &CommandText() const { return sql_; }
    void SetParameter(const QString &name, const QVariant &value);
    // Opens `into` on the statement and its values. Throws RecordSetError.
    void Execute(RecordSet &into) const;

private:
    DbConnection *connection_ = nullptr;
    QString sql_;
    std::vector<std::pair<QString, QVariant>> parameters_;
};

class TMainDataModule : public QObject
{
    Q_OBJECT
public:
    // Sets MainDataModule; the destructor clears it.
    explicit TMainDataModule(QObject *owner = nullptr);
    ~TMainDataModule() override;

    // Opens the results file read-only, never creating it. False, with the
    // database's reason in *error, when the file is missing or no database.
    bool ConnectMainADOConnection(const QString &path, QString *error = nullptr);

    DbConnection *MainADOConnection;
    RecordSet *testADOQuery;    // "select * from" the chosen test type's table
    DataSource *MainDataSource; // linked to testADOQuery while it is open
    ReportCommand *RepADOCommand;
    RecordSet *RepADODataSet;
};

extern TMainDataModule *MainDataModule;

// The results file in the installation folder.
inline constexpr const char *ReportDatabaseName = "KovraTest.db";

} // namespace kovrareport
