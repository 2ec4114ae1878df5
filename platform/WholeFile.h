#pragma once
// Replacing a file whole: the bytes go to a temporary file that is renamed
// over the old one, so a failed write leaves the old file as it was.

#include <QByteArray>
#include <QString>

// False when the file could not be written completely.
bool WriteWholeFile(const QString &path, const QByteArray &bytes);
