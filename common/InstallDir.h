#pragma once
// The installation directory that every program builds the paths of the
// shared files from (settings file, database, control programs, reports ...).

#include <QString>

// The text of a value in the per-user registry store, or the empty text when
// the key or the value is missing. Creates nothing.
QString ReadRegString(const QString &key, const QString &name);

// Value "Dir" of key "Software\KovraTest", without a trailing "/" or "\".
QString InstallDir();

// InstallDir() + "/" + relative; the empty text when no installation directory
// is registered, so that nothing is ever read or written from the system root.
QString InstallPath(const QString &relative);

// Every program calls this first. With no installation directory registered
// it shows MissingInstallDirText() and returns false: the program must end.
// Otherwise it removes the temporary copies that a write killed halfway left
// in the folder and in its Control folder, and returns true.
bool PrepareInstallDir();
// "没有登记安装目录，程序不能启动!" with the lookup file to set it in.
QString MissingInstallDirText();
