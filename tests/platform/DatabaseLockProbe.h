#pragma once
// What another process finds of this process's hold on a WAL database, and a
// file dialog or folder model made to list a folder as it does when shown.

#include <QString>

class QFileDialog;
class QFileSystemModel;

// Starts this binary again as a second client of `database`. It asks the
// kernel who holds a lock on the shared-memory file, then opens the database
// read-write and closes it again: a client that finds no other holder takes
// itself for the last one and removes the WAL file. Expects this process's
// lock to be found and the WAL file to stay.
void ExpectDatabaseLocksKept(const QString &database);

// Waits until the model has listed `folder` and typed its entries (false
// after a generous limit).
bool WaitForListing(QFileSystemModel &model, const QString &folder);
// Points the dialog at `folder` and waits until its own model has listed it.
bool ListInDialog(QFileDialog &dialog, const QString &folder);
