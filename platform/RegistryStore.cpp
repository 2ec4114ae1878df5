#include "platform/RegistryStore.h"

#include "platform/IniFile.h"

#include <QDir>

QString registryFilePath()
{
    const QString named = qEnvironmentVariable("KOVRATEST_REGISTRY");
    if (!named.isEmpty())
        return named;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/KovraTest/registry.ini");
}

std::optional<QString> readRegistryValue(const QString &keyPath, const QString &name)
{
    IniFile store(registryFilePath());
    const IniFile::Batch onePass(store); // one read of the file; nothing is written
    if (!store.ValueExists(keyPath, name))
        return std::nullopt;
    return store.ReadString(keyPath, name, QString());
}
