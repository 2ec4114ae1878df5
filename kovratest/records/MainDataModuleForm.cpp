#include "kovratest/records/MainDataModuleForm.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

TMainDataModule *MainDataModule = nullptr;

TMainDataModule::TMainDataModule(QObject *parent) : QObject(parent)
{
    MainDataModule = this;
    setObjectName(QStringLiteral("MainDataModule"));
    connectionName_ = QStringLiteral("MainADOConnection");
}

TMainDataModule::~TMainDataModule()
{
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
    if (MainDataModule == this)
        MainDataModule = nullptr;
}

QSqlDatabase TMainDataModule::MainADOConnection() const
{
    return QSqlDatabase::database(connectionName_, false);
}

bool TMainDataModule::ConnectMainADOConnection(const QString &path, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.close();
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("no such file: ") + path);
    db.setDatabaseName(path);
    if (!db.open())
        return fail(db.lastError().text());
    // SQLite opens any file; reading its schema proves it is a database.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString reason = probe.lastError().text();
        probe.finish();
        db.close();
        return fail(reason);
    }
    return true;
}
