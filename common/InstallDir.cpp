/*
 * Finds the installation folder in the registry store and builds paths from it. The folder is
 * looked up again on each call, and an empty text stands for "not registered" throughout.
 */
#include "common/InstallDir.h"

#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>

QString ReadRegString(const QString &key, const QString &name)
{
    return readRegistryValue(key, name).value_or(QString());
}

QString InstallDir()
{
    QString dir = ReadRegString(QStringLiteral("Software\\KovraTest"), QStringLiteral("Dir"));
    // Trailing separators go one by one: "/opt/x//" becomes "/opt/x". A bare "/" becomes empty and
    // so counts as not registered.
    while (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        dir.chop(1);
    return dir;
}

QString InstallPath(const QString &relative)
{
    const QString dir = InstallDir();
    if (dir.isEmpty())
        return {};
    return dir + QLatin1Char('/') + relative;
}

QString MissingInstallDirText()
{
    return QStringLiteral("没有登记安装目录，程序不能启动!\n请在 %1 的 [Software\\KovraTest] 中写入 Dir=<安装目录>。")
        .arg(registryFilePath());
}

bool PrepareInstallDir()
{
    const QString dir = InstallDir();
    if (dir.isEmpty()) {
        MessageBox(MissingInstallDirText(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Needs a non-empty folder: with an empty one the second path would be "/Control" at the root.
    IniFile::RemoveStaleCopies(dir);
    IniFile::RemoveStaleCopies(dir + QStringLiteral("/Control"));
    return true;
}
