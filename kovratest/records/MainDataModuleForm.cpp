/*
 * Holds the program's database connection and record sets in one object, published through a
 * global pointer, and guards the moments when their state could be lost. ConnectMainDataModule
 * finds the results file and opens it, turning a failure into a message and false.
 * PostPendingEdits stores unfinished changes across the sets. ShownRowOf and PutRecordSetBack form
 * a pair around a window that walks a set: the first notes the row and the run count, the second
 * returns there if no run has intervened.
 */
#include "kovratest/records/MainDataModuleForm.h"

#include "common/InstallDir.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/testrun/TestRun.h"
#include "platform/DatabaseOpenReason.h"
#include "platform/MessageBox.h"

#include <QDir>

TMainDataModule *MainDataModule = nullptr;

TMainDataModule::TMainDataModule(QObject *owner)
    : QObject(owner), MainADOConnection(DataModuleComponent<DbConnection>(this, "MainADOConnection")),
      SubADOQuery(DataModuleComponent<RecordSet>(this, "SubADOQuery")),
      SubDataSource(DataModuleComponent<DataSource>(this, "SubDataSource")),
      OverLoadADOQuery(DataModuleComponent<RecordSet>(this, "OverLoadADOQuery")),
      MultiReportADOTable(DataModuleComponent<RecordSet>(this, "MultiReportADOTable")),
      testADOQuery(DataModuleComponent<RecordSet>(this, "testADOQuery")),
      RepADOQuery(DataModuleComponent<RecordSet>(this, "RepADOQuery")),
      MainDataSource(DataModuleComponent<DataSource>(this, "MainDataSource")),
      SampleADOQuery(DataModuleComponent<RecordSet>(this, "SampleADOQuery")),
      SubADOTable(DataModuleComponent<RecordSet>(this, "SubADOTable")),
      ADOTableFastReport(DataModuleComponent<RecordSet>(this, "ADOTableFastReport")),
      DataSourceFastReport(DataModuleComponent<DataSource>(this, "DataSourceFastReport"))
{
    setObjectName(QStringLiteral("MainDataModule"));
    MainDataModule = this;
    // Only these three sets are bound to the connection here, before the analysis session receives
    // testADOQuery.
    OverLoadADOQuery->SetConnection(MainADOConnection);
    OverLoadADOQuery->SetSQL(QStringLiteral("select * from overload"));
    testADOQuery->SetConnection(MainADOConnection);
    RepADOQuery->SetConnection(MainADOConnection);
    Analysis()->SetRecords(testADOQuery);
}

// The record sets go before the connection they read through.
TMainDataModule::~TMainDataModule()
{
    // The session must let go of the set before it is deleted below. If it has meanwhile been
    // given another set, that one is left in place.
    if (Analysis()->Records() == testADOQuery)
        Analysis()->SetRecords(nullptr);
    for (RecordSet *set : {SubADOQuery, OverLoadADOQuery, MultiReportADOTable, testADOQuery, RepADOQuery,
                           SampleADOQuery, SubADOTable, ADOTableFastReport})
        delete set;
    // Clears the global only while it still names this object, so a module created later is not
    // unhooked.
    if (MainDataModule == this)
        MainDataModule = nullptr;
}

bool TMainDataModule::ConnectMainADOConnection(const QString &path, QString *error, bool requireTables)
{
    try {
        // The former connection is closed before the new path is tried, so a failed attempt does
        // not leave the old database in use.
        MainADOConnection->Close();
        MainADOConnection->Open(path, false, requireTables);
        return true;
    } catch (const RecordSetError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool PostPendingEdit(RecordSet *set)
{
    // A null or closed set has nothing to store and counts as success.
    if (!set || !set->Active())
        return true;
    try {
        // The bound controls hand over what they hold before the state is read.
        emit set->UpdateRecord();
        const RecordSet::State state = set->GetState();
        if (state == RecordSet::State::Edit || state == RecordSet::State::Insert)
            set->Post();
        return true;
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return false;
    }
}

void PutRecordSetBack(RecordSet &set, qint64 key)
{
    try {
        // Key 0 stands for a set that was closed when the key was taken, so there is no row to
        // look for.
        if (set.Active() && key != 0)
            (void)set.GotoBookmark(key);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

ShownRow ShownRowOf(const RecordSet &set)
{
    return {set.Active() ? set.Bookmark() : 0, RunsBegunOrStored()};
}

void PutRecordSetBack(RecordSet &set, const ShownRow &row)
{
    // With 3 runs counted at the show and 4 at the close, the set stays where it is, even if no
    // run is active any more.
    if (!TestRunOrEndStoring() && RunsBegunOrStored() == row.runs)
        PutRecordSetBack(set, row.key);
}

bool PostPendingEdits()
{
    if (!MainDataModule)
        return true;
    const TMainDataModule &m = *MainDataModule;
    bool posted = true;
    for (RecordSet *set : {m.testADOQuery, m.SubADOQuery, m.OverLoadADOQuery, m.MultiReportADOTable,
                           m.RepADOQuery, m.SampleADOQuery, m.SubADOTable, m.ADOTableFastReport})
        posted = PostPendingEdit(set) && posted;
    return posted;
}

bool ConnectMainDataModule()
{
    // An empty installation folder would name a file at the root of the disk:
    // that is no database of this installation.
    const QString dir = InstallDir();
    // The reason stays empty when the folder is known but the data module does not exist; the
    // message then has its first sentence only.
    QString reason = dir.isEmpty() ? QStringLiteral("没有设置安装目录") : QString();
    if (MainDataModule && !dir.isEmpty()) {
        const QString path = QDir(dir).filePath(QLatin1String(ResultsDatabaseName));
        QString error;
        // A file without any table holds no schema of ours (an empty file is
        // an empty database): refused before it is written to. A missing user
        // table alone is the login's own message.
        if (MainDataModule->ConnectMainADOConnection(path, &error, true))
            return true;
        reason = DatabaseOpenReason(path, error, true);
    }
    MessageBox(NoDatabaseConnectionText(reason), QStringLiteral("警告对话框"), MsgButtons::Ok,
               MsgIcon::Warning);
    return false;
}

QString NoDatabaseConnectionText(const QString &reason)
{
    const QString text = QStringLiteral("与数据库连接未成功，请检查数据库是否存在!");
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}
