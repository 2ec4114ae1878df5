/*
 * Works on one shared record set whose cursor is the only notion of "the current user". Callers
 * reopen it, list the names or step to a position, and the password functions then read or write
 * whichever row the cursor is on.
 */
#include "kovratest/shell/UserTable.h"

#include "common/Password.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/shell/LoginRules.h"
#include "platform/RecordSet.h"

int UserPasswordIterations = PasswordIterations;

RecordSet *UserTable()
{
    return MainDataModule ? MainDataModule->SubADOTable : nullptr;
}

void ReopenUserTable(RecordSet &table)
{
    table.Close();
    // Without a data module the set keeps the connection it already has.
    if (MainDataModule)
        table.SetConnection(MainDataModule->MainADOConnection);
    table.SetTableName(QStringLiteral("login"));
    table.Open();
}

QStringList UserNames(RecordSet &table)
{
    QStringList names;
    for (table.First(); !table.Eof(); table.Next())
        names << table.FieldByName(UserNameField).AsString();
    table.First();
    return names;
}

void MoveToUser(RecordSet &table, int position)
{
    table.First();
    table.MoveBy(position);
}

bool CheckUserPassword(RecordSet &table, const QString &typed)
{
    const QString stored = table.FieldByName(UserPasswordField).AsString();
    if (!CheckPassword(typed, stored))
        return false;
    // Runs only after a match, so the digest is made from the password the row already held.
    if (!IsHashedPassword(stored))
        SetUserPassword(table, typed);
    return true;
}

void SetUserPassword(RecordSet &table, const QString &password)
{
    table.Edit();
    table.FieldByName(UserPasswordField).SetAsString(HashPassword(password, UserPasswordIterations));
    table.Post();
}

int AdministratorCount(RecordSet &table)
{
    int count = 0;
    const int at = table.RecNo();
    for (table.First(); !table.Eof(); table.Next())
        if (ParseRole(table.FieldByName(UserRightField).AsString()) == 2)
            ++count;
    // The count walks the shared cursor to the end, so the caller's row is restored.
    if (at > 0)
        table.SetRecNo(at);
    return count;
}
