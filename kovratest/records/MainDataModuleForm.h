#pragma once
// The data module: the connection to the results database KovraTest.db in the
// installation folder. Only the connection step the main window's show uses.

#include <QObject>
#include <QSqlDatabase>
#include <QString>

class TMainDataModule : public QObject
{
    Q_OBJECT
public:
    explicit TMainDataModule(QObject *parent = nullptr);
    ~TMainDataModule() override;

    // Disconnects MainADOConnection and connects it to the database file at
    // path. False, with the reason in *error, when the file does not exist
    // (SQLite would silently create an empty one) or is not a database.
    bool ConnectMainADOConnection(const QString &path, QString *error = nullptr);
    QSqlDatabase MainADOConnection() const;

private:
    QString connectionName_;
};

extern TMainDataModule *MainDataModule;
