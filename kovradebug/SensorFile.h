#pragma once
// The sensor parameter file: one sensor's capacity (or range), gain code and
// calibration coefficients in a single section, Load or Defor.

#include "common/SysPara.h"

#include <QString>

// Writes the keys of the slot into the file in their order; other sections
// and keys of an existing file stay. False (with error) when it could not be
// written; the file is then as it was.
bool WriteLoadSensorFile(const QString &fileName, const LOADSENSOR &slot, QString *error = nullptr);
bool WriteDeforSensorFile(const QString &fileName, const DEFORSENSOR &slot, QString *error = nullptr);

// Reads the file's keys into the slot, a missing key as its default; the range
// count, gauge length, filter length and in-use flag stay. A file that is not
// there, or holds no section of the kind, changes nothing and gives false
// with error.
bool ReadLoadSensorFile(const QString &fileName, LOADSENSOR &slot, QString *error = nullptr);
bool ReadDeforSensorFile(const QString &fileName, DEFORSENSOR &slot, QString *error = nullptr);

// The file an export writes: the chosen name with the extension ".ini".
QString SensorFileName(const QString &chosen);
