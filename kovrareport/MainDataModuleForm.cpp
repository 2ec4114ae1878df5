/*
 * Keeps the report program's database objects under one owner and runs parameterised statements
 * through them. The constructor publishes the module through a global pointer and gives its query,
 * command and data set the same connection, which ConnectMainADOConnection opens later. A caller
 * sets the command text, then its parameters, then executes into a record set.
 */
#include "kovrareport/MainDataModuleForm.h"

namespace kovrareport {

TMainDataModule *MainDataModule = nullptr;

void ReportCommand::SetCommandText(const QString &sql)
{
    sql_ = sql;
    parameters_.clear();
}

void ReportCommand::SetParameter(const QString &name, const QVariant &value)
{
    parameters_.emplace_back(name, value);
}

void ReportCommand::Execute(RecordSet &into) const
{
    // The target is closed before its connection and text change, and the values are bound after
    // the text they belong to.
    into.Close();
    into.SetConnection(connection_);
    into.SetSQL(sql_);
    for (const auto &[name, value] : parameters_)
        into.SetParameter(name, value);
    into.Open();
}

TMainDataModule::TMainDataModule(QObject *owner)
    : QObject(owner), MainADOConnection(DataModuleComponent<DbConnection>(this, "MainADOConnection")),
      testADOQuery(DataModuleComponent<RecordSet>(this, "testADOQuery")),
      MainDataSource(DataModuleComponent<DataSource>(this, "MainDataSource")),
      RepADOCommand(DataModuleComponent<ReportCommand>(this, "RepADOCommand")),
      RepADODataSet(DataModuleComponent<RecordSet>(this, "RepADODataSet"))
{
    setObjectName(QStringLiteral("MainDataModule"));
    MainDataModule = this;
    testADOQuery->SetConnection(MainADOConnection);
    RepADOCommand->SetConnection(MainADOConnection);
    RepADODataSet->SetConnection(MainADOConnection);
}

// The record sets go before the connection they read through.
TMainDataModule::~TMainDataModule()
{
    MainDataSource->SetDataSet(nullptr);
    delete testADOQuery;
    delete RepADODataSet;
    if (MainDataModule == this)
        MainDataModule = nullptr;
}

bool TMainDataModule::ConnectMainADOConnection(const QString &path, QString *error)
{
    try {
        // The old connection is dropped first, so a failed open leaves the module without the
        // previous database too.
        MainADOConnection->Close();
        MainADOConnection->Open(path, true);
        return true;
    } catch (const RecordSetError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace kovrareport
