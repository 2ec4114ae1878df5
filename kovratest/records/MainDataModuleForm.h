#pragma once
// The data module: the one connection to the results database and every
// record set and data source of KovraTest, reached by all forms through the
// global MainDataModule. It has no behaviour of its own; the main window's
// show connects it (ConnectMainDataModule).
//
// The object name "MainDataModule" and the component name "RepADOQuery" are
// part of the stored report templates ("[MainDataModule.RepADOQuery.批号]").

#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QObject>

class TMainDataModule : public QObject
{
    Q_OBJECT
public:
    // Sets MainDataModule; the destructor clears it.
    explicit TMainDataModule(QObject *owner = nullptr);
    ~TMainDataModule() override;

    // Closes MainADOConnection and opens it on the results file at path, never
    // creating one. False, with the database's reason in *error, when the file
    // is missing or is no database, or (with requireTables) holds no table.
    bool ConnectMainADOConnection(const QString &path, QString *error = nullptr, bool requireTables = false);

    DbConnection *MainADOConnection;  // the one connection
    RecordSet *SubADOQuery;           // staging table / field list of the specimen dialogs
    DataSource *SubDataSource;        // the dialogs' grid
    RecordSet *OverLoadADOQuery;      // the overload log
    RecordSet *MultiReportADOTable;   // staging table as the browse window's work table
    RecordSet *testADOQuery;          // the record set of the current test type
    RecordSet *RepADOQuery;           // staging table as report data
    DataSource *MainDataSource;       // the record set for the data boards' controls
    RecordSet *SampleADOQuery;        // sample templates
    RecordSet *SubADOTable;           // the user table
    RecordSet *ADOTableFastReport;    // items of the simple report designer
    DataSource *DataSourceFastReport; // the designer's grid
};

extern TMainDataModule *MainDataModule;

// Writes a change still pending in the record set (what a bound control holds
// typed but not yet left included) into its row. False, with the database's
// error shown and the change kept pending, when the row refuses it.
bool PostPendingEdit(RecordSet *set);
// The same for every open record set of the data module; true when nothing
// was refused. Every way out of the program runs it before the sets close.
bool PostPendingEdits();

// Puts a set that a window walked (the browse window, the office output's
// batch) back on the row of the key it stood on before, so the board goes on
// from the specimen it showed. Already there: nothing moves, a pending change
// stays pending. The row gone, a refused leave or a failure: the set stays
// where it is, and the board shows that row.
void PutRecordSetBack(RecordSet &set, qint64 key);

// The board's row as such a window found it at its show (the key, 0 for a
// closed set), with the count of runs begun or stored by then.
struct ShownRow
{
    qint64 key = 0;
    quint64 runs = 0;
};
ShownRow ShownRowOf(const RecordSet &set);
// At that window's close: the set back on its shown row, unless a run owns
// the row now or a run began or stored since the show: the set then stays
// where the run, or its end's move to the next specimen, left it.
void PutRecordSetBack(RecordSet &set, const ShownRow &row);

// The results file in the installation folder.
inline constexpr const char *ResultsDatabaseName = "KovraTest.db";

// Connects MainDataModule to the results file of the installation folder,
// without ever creating one. On failure (no installation folder registered,
// file missing, a folder, not readable or writable, locked, not a database)
// shows NoDatabaseConnectionText with the reason and returns false: the
// caller then ends the program.
bool ConnectMainDataModule();
// "与数据库连接未成功，请检查数据库是否存在!" and, on the next line, why.
QString NoDatabaseConnectionText(const QString &reason);
