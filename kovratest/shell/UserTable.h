#pragma once
// The users table `login` as the login and user dialogs walk it: one shared
// record set (SubADOTable of the data module), rows addressed by position.
// Passwords are kept as digests; a row still holding a plain password is
// accepted once and then rewritten as a digest.

#include <QString>
#include <QStringList>

class RecordSet;

inline const QString UserNameField = QStringLiteral("用户名");
inline const QString UserPasswordField = QStringLiteral("密码");
inline const QString UserRightField = QStringLiteral("权限");

// Iterations of the digests the user dialogs store (tests lower it).
extern int UserPasswordIterations;

// The shared record set of the users table, or null without a data module.
RecordSet *UserTable();
// Closes the set and opens it again on the table `login` of the open
// connection; throws RecordSetError when it cannot.
void ReopenUserTable(RecordSet &table);
// The user names in table order; the table ends on its first row.
QStringList UserNames(RecordSet &table);
// Moves to the row at a position counted from the first (0-based).
void MoveToUser(RecordSet &table, int position);
// Whether the typed password is the current row's; a plain stored password
// that matches is replaced by its digest in the row.
bool CheckUserPassword(RecordSet &table, const QString &typed);
// Sets the current row's password, as a digest, and posts it.
void SetUserPassword(RecordSet &table, const QString &password);
// Rows whose role is administrator ("2").
int AdministratorCount(RecordSet &table);
