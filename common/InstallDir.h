#pragma once
// The installation directory that every program builds the paths of the
// shared files from (settings file, database, control programs, reports ...).

#include <QString>

// The text of a value in the per-user registry store, or the empty text when
// the key or the value is missing. Creates nothing.
QString ReadRegString(const QString &key, const QString &name);

// Value "Dir" of key "Software\KovraTest", without a trailing "/" or "\".
QString InstallDir();

// InstallDir() + "/" + relative. With no installation directory registered the
// path starts at "/", as the programs have always behaved.
QString InstallPath(const QString &relative);
