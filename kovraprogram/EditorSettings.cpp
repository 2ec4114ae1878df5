/*
 * Resolves KovraTest.ini and the folder Control through InstallPath, so that reading and writing
 * meet in the same file; nothing is kept in memory between calls.
 */
#include "kovraprogram/EditorSettings.h"

#include "common/InstallDir.h"
#include "platform/IniFile.h"

namespace {

QString settingsFile()
{
    return InstallPath(QStringLiteral("KovraTest.ini"));
}

const QString systemSection = QStringLiteral("System");

} // namespace

// Fills three fields of sysPara and leaves its others as they are.
void ReadEditorSettings(SYSPARA &sysPara)
{
    IniFile ini(settingsFile());
    const IniFile::Batch onePass(ini); // one read of the file
    sysPara.CurrentProgram = ini.ReadString(systemSection, QStringLiteral("CurrentProgram"), QString());
    sysPara.MachineType = ini.ReadInteger(systemSection, QStringLiteral("MachineType"), 0);
    sysPara.DoubleSpace = ini.ReadBool(systemSection, QStringLiteral("DoubleSpace"), false);
}

bool WriteCurrentProgram(const QString &name)
{
    IniFile ini(settingsFile());
    return ini.WriteString(systemSection, QStringLiteral("CurrentProgram"), name);
}

QString ControlFolder()
{
    return InstallPath(QStringLiteral("Control"));
}
