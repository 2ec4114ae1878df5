#pragma once
// The editor's share of the settings file KovraTest.ini: it reads the machine
// type, the two-space flag and its last program, and writes only the last
// program back.

#include "common/SysPara.h"

#include <QString>

// Section System: MachineType (missing: 0), DoubleSpace (false), CurrentProgram ("").
void ReadEditorSettings(SYSPARA &sysPara);
// False when the settings file could not be written.
bool WriteCurrentProgram(const QString &name);
// The folder of the control programs.
QString ControlFolder();
