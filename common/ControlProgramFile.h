#pragma once

#include <QStringList>
// Control-program files: "<installation folder>/Control/<name>.prg", ini text
// with a section Steps and one section Step<n> per record.

#include "common/TestParameter.h"

#include <QString>
#include <cstdint>

// What a missing Steps/SpringTCMode reads as: the editor takes a compression
// spring, the measurement program a tension spring.
constexpr int32_t EditorMissingSpringTCMode = 2;
constexpr int32_t KovraTestMissingSpringTCMode = 1;

// Full name of the program file; empty when the name would leave the folder
// Control (it holds a path separator or a NUL) or is empty.
QString ControlProgramPath(const QString &name);

// Writes Count, LoadPlusDirect, SpringTCMode, SpringTestMode and records
// 0 ... Count-1 (at most MaxTestSteps) after erasing the record sections
// Step1 ... Step50 of the old file; other sections stay. False when the name
// is not allowed or the file cannot be written.
bool WriteControlProgram(const TESTPARAMETER &para, const QString &name);
bool WriteControlProgramFile(const TESTPARAMETER &para, const QString &path);

// Fills Count, LoadPlusDirect, SpringTCMode, SpringTestMode and the records
// read. A missing file or key gives the defaults (an empty program). At most
// MaxTestSteps records are read; Count is held to 0 ... MaxTestSteps. False when the name is
// not allowed or the file does not exist.
bool ReadControlProgram(TESTPARAMETER &para, const QString &name, int32_t missingSpringTCMode);
bool ReadControlProgramFile(TESTPARAMETER &para, const QString &path, int32_t missingSpringTCMode);

// Section Steps only (the test start); Count is bounded like the full read.
struct ControlProgramHeader
{
    int32_t Count = 0;
    int32_t LoadPlusDirect = 1;
    int32_t SpringTCMode = 0;
    int32_t SpringTestMode = 0;
};
ControlProgramHeader ReadControlProgramHeader(const QString &name, int32_t missingSpringTCMode);

// Program names from file names of the folder Control, in the order given:
// files whose extension is exactly ".prg", each named up to its first "."
// (a file that leaves no name, such as ".prg", names no program).
QStringList ControlProgramNames(const QStringList &fileNames);

// The programs of a Control folder, in name order without regard to case.
QStringList ListControlPrograms(const QString &controlDir);
