#pragma once
// Folder views that can show the installation folder type its files by their
// names alone. Typing a file by its content opens and closes it, and on Linux
// closing any descriptor of a file drops every POSIX lock the process holds on
// it: SQLite's locks on the results database and its -wal and -shm files.

class QAbstractFileIconProvider;
class QFileDialog;
class QFileSystemModel;
class QMimeType;
class QString;

// Icons and type names from the entry's kind and name, never from its content.
// One shared instance, alive as long as the program.
QAbstractFileIconProvider *NameOnlyIconProvider();

// Puts the provider on a folder model; before the model lists anything, as
// a listing is typed when its entries arrive.
void TypeFilesByName(QFileSystemModel &model);
// The same for a file dialog, which becomes Qt's own: a native one may type
// files by content inside this process.
void TypeFilesByName(QFileDialog &dialog);

// The MIME type of a file from its name; the file is not opened.
QMimeType MimeTypeByName(const QString &path);
