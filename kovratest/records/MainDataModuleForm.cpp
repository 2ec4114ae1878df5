#include "kovratest/records/MainDataModuleForm.h"

#include "common/InstallDir.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"

#include <QDir>

TMainDataModule *MainDataModule = nullptr;

TMainDataModule::TMainDataModule(QObject *owner)
    : QObject(owner), MainADOConnection(NamedChild<DbConnection>(this, QStringLiteral("MainADOConnection"))),
      SubADOQuery(NamedChild<RecordSet>(this, QStringLiteral("SubADOQuery"))),
      SubDataSource(NamedChild<DataSource>(this, QStringLiteral("SubDataSource"))),
      OverLoadADOQuery(NamedChild<RecordSet>(this, QStringLiteral("OverLoadADOQuery"))),
      MultiReportADOTable(NamedChild<RecordSet>(this, QStringLiteral("MultiReportADOTable"))),
      testADOQuery(NamedChild<RecordSet>(this, QStringLiteral("testADOQuery"))),
      RepADOQuery(NamedChild<RecordSet>(this, QStringLiteral("RepADOQuery"))),
      MainDataSource(NamedChild<DataSource>(this, QStringLiteral("MainDataSource"))),
      SampleADOQuery(NamedChild<RecordSet>(this, QStringLiteral("SampleADOQuery"))),
      SubADOTable(NamedChild<RecordSet>(this, QStringLiteral("SubADOTable"))),
      ADOTableFastReport(NamedChild<RecordSet>(this, QStringLiteral("ADOTableFastReport"))),
      DataSourceFastReport(NamedChild<DataSource>(this, QStringLiteral("DataSourceFastReport")))
{
    setObjectName(QStringLiteral("MainDataModule"));
    MainDataModule = this;
    OverLoadADOQuery->SetConnection(MainADOConnection);
    OverLoadADOQuery->SetSQL(QStringLiteral("select * from overload"));
    testADOQuery->SetConnection(MainADOConnection);
    RepADOQuery->SetConnection(MainADOConnection);
}

// The record sets go before the connection they read through.
TMainDataModule::~TMainDataModule()
{
    for (RecordSet *set : {SubADOQuery, OverLoadADOQuery, MultiReportADOTable, testADOQuery, RepADOQuery,
                           SampleADOQuery, SubADOTable, ADOTableFastReport})
        delete set;
    if (MainDataModule == this)
        MainDataModule = nullptr;
}

bool TMainDataModule::ConnectMainADOConnection(const QString &path, QString *error)
{
    try {
        MainADOConnection->Close();
        MainADOConnection->Open(path);
        return true;
    } catch (const RecordSetError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool ConnectMainDataModule()
{
    // An empty installation folder would name a file at the root of the disk:
    // that is no database of this installation.
    const QString dir = InstallDir();
    const bool connected =
        !dir.isEmpty() && MainDataModule &&
        MainDataModule->ConnectMainADOConnection(QDir(dir).filePath(QLatin1String(ResultsDatabaseName)));
    if (!connected)
        MessageBox(QStringLiteral("与数据库连接未成功，请检查数据库是否存在!"), QStringLiteral("警告对话框"),
                   MsgButtons::Ok, MsgIcon::Warning);
    return connected;
}
