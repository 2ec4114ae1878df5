/*
 * Keeps a test's step program as ini text, one section for the header values and one per step, and
 * turns it back into a TESTPARAMETER. Callers give either a program name, which is first checked
 * and turned into a path, or a full path; the name versions hand on to the path versions. Reading
 * the whole program and reading only its header go through the same helper, so both apply the same
 * defaults and the same bound on the count. The caller supplies the value for a missing
 * SpringTCMode, as programs differ in it. A further pair of functions lists the program names of a
 * folder.
 */
#include "common/ControlProgramFile.h"

#include "common/InstallDir.h"
#include "platform/IniFile.h"
#include "platform/NumberFormat.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString stepsSection = QStringLiteral("Steps");

// Section numbers start at 1 while the records start at index 0: Step1 holds Step[0] and Step50
// holds Step[49].
QString recordSection(int32_t n)
{
    return QStringLiteral("Step") + QString::number(n);
}

ControlProgramHeader readHeader(const IniFile &ini, int32_t missingSpringTCMode)
{
    ControlProgramHeader h;
    h.Count = ini.ReadInteger(stepsSection, QStringLiteral("Count"), 0);
    h.LoadPlusDirect = ini.ReadInteger(stepsSection, QStringLiteral("LoadPlusDirect"), 1);
    h.SpringTCMode = ini.ReadInteger(stepsSection, QStringLiteral("SpringTCMode"), missingSpringTCMode);
    h.SpringTestMode = ini.ReadInteger(stepsSection, QStringLiteral("SpringTestMode"), 0);
    // The records hold 50 steps; a count in a file never reaches past them or below none.
    h.Count = std::clamp(h.Count, 0, MaxTestSteps);
    return h;
}

// Sets every field it reads, so a missing section or key replaces what the record held before with
// a default. ReturnStep defaults to 1, the first step's number, the others to 0, false or empty
// text.
void readStep(const IniFile &ini, int32_t n, TestStep &step)
{
    const QString s = recordSection(n);
    step.ControlMode = ini.ReadInteger(s, QStringLiteral("ControlMode"), 0);
    step.Speed = ini.ReadFloat(s, QStringLiteral("Speed"), 0);
    step.Target = ini.ReadFloat(s, QStringLiteral("Target"), 0);
    step.AutoJump = ini.ReadBool(s, QStringLiteral("AutoJump"), false);
    step.JumpOption = ini.ReadInteger(s, QStringLiteral("JumpOption"), 0);
    step.JumpValue = ini.ReadFloat(s, QStringLiteral("JumpValue"), 0);
    // A limit beyond the float range is unreadable and takes the default.
    step.UpLimitvalue = NarrowToFloat(ini.ReadFloat(s, QStringLiteral("UpLimitvalue"), 0)).value_or(0.0f);
    step.DownLimitvalue = NarrowToFloat(ini.ReadFloat(s, QStringLiteral("DownLimitvalue"), 0)).value_or(0.0f);
    step.LoopFlag = ini.ReadBool(s, QStringLiteral("LoopFlag"), false);
    step.RunTimes = ini.ReadInteger(s, QStringLiteral("RunTimes"), 0);
    step.ReturnStep = ini.ReadInteger(s, QStringLiteral("ReturnStep"), 1);
    step.Memo = ini.ReadString(s, QStringLiteral("Memo"), QString());
}

// The chain stops at the first write that fails, so the keys after it are not tried. The key names
// must match those in readStep, or a value would read back as its default.
bool writeStep(IniFile &ini, int32_t n, const TestStep &step)
{
    const QString s = recordSection(n);
    return ini.WriteInteger(s, QStringLiteral("ControlMode"), step.ControlMode) &&
           ini.WriteFloat(s, QStringLiteral("Speed"), step.Speed) &&
           ini.WriteFloat(s, QStringLiteral("Target"), step.Target) &&
           ini.WriteBool(s, QStringLiteral("AutoJump"), step.AutoJump) &&
           ini.WriteInteger(s, QStringLiteral("JumpOption"), step.JumpOption) &&
           ini.WriteFloat(s, QStringLiteral("JumpValue"), step.JumpValue) &&
           ini.WriteFloat(s, QStringLiteral("UpLimitvalue"), double(step.UpLimitvalue)) &&
           ini.WriteFloat(s, QStringLiteral("DownLimitvalue"), double(step.DownLimitvalue)) &&
           ini.WriteBool(s, QStringLiteral("LoopFlag"), step.LoopFlag) &&
           ini.WriteInteger(s, QStringLiteral("RunTimes"), step.RunTimes) &&
           ini.WriteInteger(s, QStringLiteral("ReturnStep"), step.ReturnStep) &&
           ini.WriteString(s, QStringLiteral("Memo"), step.Memo);
}

} // namespace

QString ControlProgramPath(const QString &name)
{
    // The name is typed by the operator: it may name a file in Control, never
    // a path elsewhere.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return {};
    return InstallPath(QStringLiteral("Control/") + name + QStringLiteral(".prg"));
}

bool WriteControlProgramFile(const TESTPARAMETER &para, const QString &path)
{
    IniFile ini(path);
    IniFile::Batch batch(ini); // the old program stays whole until the new one is complete
    bool ok = true;
    // Erases all 50 sections, whatever the old Count was. Saving 4 steps over a program of 10
    // would otherwise leave Step5 to Step10 of the old one in the file.
    for (int32_t n = 1; n <= MaxTestSteps && ok; ++n)
        ok = ini.EraseSection(recordSection(n));
    // The bounded count is both written and used for the loop below, so the file names as many
    // steps as it holds and Step[n - 1] stays inside the array: 60 becomes 50, -1 becomes 0.
    const int32_t count = std::clamp(para.Count, 0, MaxTestSteps);
    ok = ok && ini.WriteInteger(stepsSection, QStringLiteral("Count"), count) &&
         ini.WriteInteger(stepsSection, QStringLiteral("LoadPlusDirect"), para.LoadPlusDirect) &&
         ini.WriteInteger(stepsSection, QStringLiteral("SpringTCMode"), para.SpringTCMode) &&
         ini.WriteInteger(stepsSection, QStringLiteral("SpringTestMode"), para.SpringTestMode);
    for (int32_t n = 1; n <= count && ok; ++n)
        ok = writeStep(ini, n, para.Step[n - 1]);
    return batch.commit() && ok;
}

bool WriteControlProgram(const TESTPARAMETER &para, const QString &name)
{
    const QString path = ControlProgramPath(name);
    return !path.isEmpty() && WriteControlProgramFile(para, path);
}

// para is filled even when the result is false, so a caller that must keep its program has to
// check or copy beforehand.
bool ReadControlProgramFile(TESTPARAMETER &para, const QString &path, int32_t missingSpringTCMode)
{
    const bool exists = QFileInfo(path).isFile();
    IniFile ini(path);
    IniFile::Batch batch(ini); // one read of the file
    const ControlProgramHeader h = readHeader(ini, missingSpringTCMode);
    para.Count = h.Count;
    para.LoadPlusDirect = h.LoadPlusDirect;
    para.SpringTCMode = h.SpringTCMode;
    para.SpringTestMode = h.SpringTestMode;
    // Count is already bounded here. Records past it are left alone: with a Count of 3, Step[0] to
    // Step[2] are replaced and Step[3] onwards keep their old contents.
    for (int32_t n = 1; n <= para.Count; ++n)
        readStep(ini, n, para.Step[n - 1]);
    return exists;
}

bool ReadControlProgram(TESTPARAMETER &para, const QString &name, int32_t missingSpringTCMode)
{
    const QString path = ControlProgramPath(name);
    if (path.isEmpty()) {
        // Reads as a missing file would: an empty program.
        para.Count = 0;
        para.LoadPlusDirect = 1;
        para.SpringTCMode = missingSpringTCMode;
        para.SpringTestMode = 0;
        return false;
    }
    return ReadControlProgramFile(para, path, missingSpringTCMode);
}

// Gives no sign of failure: a refused name looks like an empty program, with a Count of 0.
ControlProgramHeader ReadControlProgramHeader(const QString &name, int32_t missingSpringTCMode)
{
    const QString path = ControlProgramPath(name);
    if (path.isEmpty()) {
        ControlProgramHeader h;
        // The other initial values of the struct equal the defaults in readHeader; only
        // SpringTCMode depends on the caller and must be set.
        h.SpringTCMode = missingSpringTCMode;
        return h;
    }
    IniFile ini(path);
    const IniFile::Batch onePass(ini); // one read of the file
    return readHeader(ini, missingSpringTCMode);
}

QStringList ControlProgramNames(const QStringList &fileNames)
{
    QStringList names;
    for (const QString &file : fileNames) {
        // The match is case-sensitive, so a file ending in ".PRG" is not listed.
        if (!file.endsWith(QLatin1String(".prg"), Qt::CaseSensitive))
            continue;
        const QString name = file.left(file.indexOf(QLatin1Char('.')));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QStringList ListControlPrograms(const QString &controlDir)
{
    // Sorting happens in entryList, and ControlProgramNames keeps that order. A folder that does
    // not exist gives an empty list.
    return ControlProgramNames(QDir(controlDir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}
