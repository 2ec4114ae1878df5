#include "common/InstallDir.h"

#include "platform/RegistryStore.h"

QString ReadRegString(const QString &key, const QString &name)
{
    return readRegistryValue(key, name).value_or(QString());
}

QString InstallDir()
{
    QString dir = ReadRegString(QStringLiteral("Software\\KovraTest"), QStringLiteral("Dir"));
    while (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        dir.chop(1);
    return dir;
}

QString InstallPath(const QString &relative)
{
    return InstallDir() + QLatin1Char('/') + relative;
}
