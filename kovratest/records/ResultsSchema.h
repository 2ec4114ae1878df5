#pragma once
// The schema of the results database KovraTest.db, the one source from which
// the demonstration installation and the tests create the file. The programs
// never create or alter a table: they rely on this layout.
//
// Column order is part of the contract. In every specimen table `Num` is
// first, `试验状态` third-last and the bytes `curve` and `analysis` last; the
// columns between follow one fixed order per table, which the test-data export
// writes and both grids of the specimen dialogs show and hide by position. The
// inputs of the new-specimen dialog sit on the positions its staging grid
// shows. Each staging table (`temp` + table) repeats its table exactly.
// Specimen and staging tables have no key column and nothing unique: rows are
// told apart by the database's own row key.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct ResultsTable
{
    QString name;
    QStringList columns;
};

// The columns of the specimen table of a test type in stored order; empty for
// a code without a table.
QStringList SpecimenColumns(int32_t code);

// The 46 tables: per test type its specimen table and staging twin, then
// Sample, login, OverLoad and fastsimplereport.
std::vector<ResultsTable> ResultsTables();

// The user the database starts with (rights level "2", administrator); the
// README names them. The password is stored only as its digest.
inline constexpr const char *FirstAdministratorName = "admin";
inline constexpr const char *FirstAdministratorPassword = "admin";

// The statements that make an empty database: the tables and the first user.
QStringList ResultsSchemaStatements();

// Creates the results file; refuses an existing file (which is kept as it is).
// Throws RecordSetError.
void CreateResultsDatabase(const QString &fileName);
