#pragma once
// The machine part of KovraTest.ini as the configuration tool reads and writes
// it: one table of keys in writing order, with the tool's own defaults.

#include "common/SettingsKeys.h"
#include "common/SysPara.h"

#include <QString>

// The tool's keys bound to the fields of a record, sections System, Ctrol,
// Load, Defor, TestMethod and Stroke in this order.
SettingsKeys::KeyTable MachineSettingsKeys(SYSPARA &sys);

// Fills every field of the table from the file; a missing file, section or
// key gives the table's default. Writes nothing, not even a password digest.
void ReadMachineSettingsFile(const QString &fileName, SYSPARA &sys);

// Writes every key of the table in its order as one replace of the file, the
// configuration password as a digest. Keys the table does not name keep their
// value and place. On failure the file is as it was, the result is false and
// error says why.
bool WriteMachineSettingsFile(const QString &fileName, SYSPARA &sys, QString *error = nullptr);
