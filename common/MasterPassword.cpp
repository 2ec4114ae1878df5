/*
 * Reads the master password setting and turns a plain stored one into its digest.
 */
#include "common/MasterPassword.h"

#include "common/Password.h"
#include "common/SettingsFile.h"
#include "platform/IniFile.h"

QString ReadMasterPassword(const IniFile &ini)
{
    return ini.ReadString(QStringLiteral("System"), QStringLiteral("MasterPassword"), DefaultMasterPassword);
}

QString MasterPasswordSetting()
{
    const IniFile ini(SettingsFilePath());
    return ReadMasterPassword(ini);
}

void ConvertMasterPasswordSetting()
{
    IniFile ini(SettingsFilePath());
    const QString section = QStringLiteral("System");
    const QString key = QStringLiteral("MasterPassword");
    // Without this check the default would be read below and its digest written into a file that
    // has no key.
    if (!ini.ValueExists(section, key))
        return;
    const QString stored = ini.ReadString(section, key, DefaultMasterPassword);
    // A stored digest is left alone, so repeated starts never hash it twice.
    if (!IsHashedPassword(stored))
        ini.WriteString(section, key, HashPassword(stored));
}
