#include "common/MasterPassword.h"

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
