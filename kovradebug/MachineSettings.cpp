/*
 * Builds one table that ties each settings key to a field of the caller's record, then walks it
 * either to read or to write the file. Both directions use the same table, so an entry added to it
 * takes part in both. The entries refer to the record itself, so the record has to outlive the
 * table.
 */
#include "kovradebug/MachineSettings.h"

#include "common/CodeTables.h"
#include "common/SettingsFile.h"
#include "platform/IniFile.h"

using namespace SettingsKeys;

KeyTable MachineSettingsKeys(SYSPARA &s)
{
    KeyTable k(Program::KovraDebug);
    k.section("System");
    k.machineSection(s);

    k.section("Ctrol");
    k.machineSection(s);

    k.section("Load");
    for (int i = 1; i <= SensorSlotCount; ++i)
        AddLoadSlotKeys(k, s.LoadSensor[i - 1], i);

    // Slot 1's coefficients have always been read as numbers with decimals and
    // truncated; the other slots' as whole numbers.
    k.section("Defor");
    for (int i = 1; i <= SensorSlotCount; ++i)
        AddDeforSlotKeys(k, s.DeforSensor[i - 1], i, i == 1 ? Form::GainAsFloat : Form::Plain);

    k.section("TestMethod");
    for (const TestMethodFlag &flag : TestMethodFlags)
        k.add(flag.key, &(s.*flag.member), 1);

    k.section("Stroke");
    k.machineSection(s);
    return k;
}

void ReadMachineSettingsFile(const QString &fileName, SYSPARA &sys)
{
    IniFile ini(fileName);
    IniFile::Batch batch(ini); // one read of the file for the whole pass
    // The loop binds to a member of the temporary table, which keeps the whole table alive until
    // the loop ends.
    for (const Entry &e : MachineSettingsKeys(sys).entries)
        ReadEntry(ini, e, false);
}

bool WriteMachineSettingsFile(const QString &fileName, SYSPARA &sys, QString *error)
{
    IniFile ini(fileName);
    IniFile::Batch batch(ini);
    bool ok = true;
    for (const Entry &e : MachineSettingsKeys(sys).entries)
        if (!WriteEntry(ini, e)) {
            ok = false;
            break;
        }
    ok = batch.commit() && ok;
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}
