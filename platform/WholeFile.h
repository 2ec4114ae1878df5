#pragma once
// Whole files: replacing one (the bytes go to a temporary file that is renamed
// over the old one, so a failed write leaves the old file as it was), and
// reading one that must be a plain file.

#include <QByteArray>
#include <QString>

// False when the file could not be written completely.
bool WriteWholeFile(const QString &path, const QByteArray &bytes);

enum class PlainFileRead {
    Ok,
    Missing,  // no such file
    NotPlain, // a FIFO, a device, a folder ...: refused without waiting or reading
    TooLarge, // more than the bytes allowed
    Failed,   // could not be opened or read
};
// Reads a regular file whole into *bytes; anything else is refused before a
// byte is read (a FIFO would block for ever, a device such as /dev/zero never
// ends). maxBytes < 0: no bound. *bytes is set only on Ok.
PlainFileRead ReadPlainFile(const QString &path, qint64 maxBytes, QByteArray *bytes);
