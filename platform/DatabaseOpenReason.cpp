#include "platform/DatabaseOpenReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool readOnlyFileSystem(const QString &folder)
{
    struct statvfs fs;
    return statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

bool allowed(const QString &path, int mode)
{
    return access(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

QString DatabaseOpenReason(const QString &fileName, const QString &connectionText, bool writing)
{
    const QFileInfo info(fileName);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    const QString folder = info.absolutePath();
    if (!info.exists())
        return QStringLiteral("找不到文件“%1”").arg(shown);
    if (info.isDir())
        return QStringLiteral("“%1”是一个文件夹，不是数据库文件").arg(shown);
    if (!allowed(fileName, R_OK))
        return QStringLiteral("没有读取“%1”的权限").arg(shown);
    if (connectionText.contains(QLatin1String(sqlite3_errstr(SQLITE_BUSY))) ||
        connectionText.contains(QLatin1String(sqlite3_errstr(SQLITE_LOCKED))))
        return QStringLiteral("“%1”被另一个程序锁定").arg(shown);
    // A file read whole that is no database: the engine's word is the reason.
    if (connectionText.contains(QLatin1String(sqlite3_errstr(SQLITE_NOTADB))))
        return connectionText;
    // The engine opens a write-protected file for reading without a word and
    // fails at the first write, or when it cannot make its journal beside it.
    if (readOnlyFileSystem(folder))
        return QStringLiteral("“%1”所在的文件系统是只读的").arg(shown);
    if (writing && !allowed(fileName, W_OK))
        return QStringLiteral("没有写入“%1”的权限").arg(shown);
    if (writing && !allowed(folder, W_OK | X_OK))
        return QStringLiteral("没有在文件夹“%1”中写入的权限").arg(QDir::toNativeSeparators(folder));
    return connectionText;
}
