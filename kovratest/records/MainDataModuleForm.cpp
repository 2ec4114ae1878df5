#include "kovratest/records/MainDataModuleForm.h"

#include "common/InstallDir.h"
#include "platform/MessageBox.h"

#include <QDir>

TMainDataModule *MainDataModule = nullptr;

namespace {

template <typename T> T *component(QObject *owner, const char *name)
{
    auto *made = new T(owner);
    made->setObjectName(QLatin1String(name));
    return made;
}

} // namespace

TMainDataModule::TMainDataModule(QObject *owner)
    : QObject(owner), MainADOConnection(component<DbConnection>(this, "MainADOConnection")),
      SubADOQuery(component<RecordSet>(this, "SubADOQuery")),
      SubDataSource(component<DataSource>(this, "SubDataSource")),
      OverLoadADOQuery(component<RecordSet>(this, "OverLoadADOQuery")),
      MultiReportADOTable(component<RecordSet>(this, "MultiReportADOTable")),
      testADOQuery(component<RecordSet>(this, "testADOQuery")),
      RepADOQuery(component<RecordSet>(this, "RepADOQuery")),
      MainDataSource(component<DataSource>(this, "MainDataSource")),
      SampleADOQuery(component<RecordSet>(this, "SampleADOQuery")),
      SubADOTable(component<RecordSet>(this, "SubADOTable")),
      ADOTableFastReport(component<RecordSet>(this, "ADOTableFastReport")),
      DataSourceFastReport(component<DataSource>(this, "DataSourceFastReport"))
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
