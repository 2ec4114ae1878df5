/*
 * Saves one sensor slot to an INI file and loads it back, with the load and extensometer sensors
 * in separate sections. Both writers hand their keys to writeKeys, which commits them as one batch
 * and reports the error. Both readers first ask readable whether the file and section exist, and
 * touch the slot only after that. Key names count ranges from 1 while the slot arrays count from
 * 0, so UpAdjust[0] is stored as UpAdjust1.
 */
#include "kovradebug/SensorFile.h"

#include "platform/IniFile.h"

#include <QFileInfo>

#include <cmath>

namespace {

const QString LoadSection = QStringLiteral("Load");
const QString DeforSection = QStringLiteral("Defor");

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. NaN, infinity and magnitudes
// above 2e9 give 0; the limit lies below the int32_t maximum of 2147483647, so the cast stays
// defined.
int32_t truncatedCode(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 2e9)
        return 0;
    return static_cast<int32_t>(std::trunc(value));
}

// Must run before the first assignment to a slot, because the reads that follow replace missing
// keys with defaults and would otherwise fill the slot from a wrong file.
bool readable(const QString &fileName, IniFile &ini, const QString &section, QString *error)
{
    if (!QFileInfo(fileName).isFile()) {
        if (error)
            *error = QStringLiteral("传感器参数文件不存在：%1").arg(fileName);
        return false;
    }
    if (!ini.SectionExists(section)) {
        if (error)
            *error = QStringLiteral("%1 中没有传感器参数 [%2]").arg(fileName, section);
        return false;
    }
    return true;
}

template <typename Write> bool writeKeys(const QString &fileName, QString *error, Write write)
{
    IniFile ini(fileName);
    IniFile::Batch batch(ini);
    bool ok = write(ini);
    // commit() stands left of the && so that it runs even when a write returned false; either
    // failure makes the result false.
    ok = batch.commit() && ok;
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}

} // namespace

bool WriteLoadSensorFile(const QString &fileName, const LOADSENSOR &slot, QString *error)
{
    return writeKeys(fileName, error, [&](IniFile &ini) {
        // In the writers each call stands before && ok, so one failed key does not skip the ones
        // after it.
        bool ok = ini.WriteFloat(LoadSection, QStringLiteral("MaxLoad"), slot.MaxLoad);
        ok = ini.WriteFloat(LoadSection, QStringLiteral("Amplify"), double(slot.Amplify)) && ok;
        for (int r = 0; r < LoadRangeCount; ++r)
            ok = ini.WriteInteger(LoadSection, QStringLiteral("UpAdjust%1").arg(r + 1), slot.UpAdjust[r]) &&
                 ok;
        for (int r = 0; r < LoadRangeCount; ++r)
            ok = ini.WriteInteger(LoadSection, QStringLiteral("DownAdjust%1").arg(r + 1),
                                  slot.DownAdjust[r]) &&
                 ok;
        return ok;
    });
}

bool WriteDeforSensorFile(const QString &fileName, const DEFORSENSOR &slot, QString *error)
{
    return writeKeys(fileName, error, [&](IniFile &ini) {
        // The range as its decimal value: a 2.5 mm extensometer must come back as 2.5.
        bool ok = ini.WriteFloat(DeforSection, QStringLiteral("MaxDefor"), slot.MaxDefor);
        ok = ini.WriteInteger(DeforSection, QStringLiteral("Amplify"), slot.Amplify) && ok;
        for (int r = 0; r < DeforRangeCount; ++r)
            ok = ini.WriteInteger(DeforSection, QStringLiteral("Adjust%1").arg(r + 1), slot.Adjust[r]) && ok;
        return ok;
    });
}

bool ReadLoadSensorFile(const QString &fileName, LOADSENSOR &slot, QString *error)
{
    IniFile ini(fileName);
    IniFile::Batch batch(ini);
    if (!readable(fileName, ini, LoadSection, error))
        return false;
    slot.MaxLoad = ini.ReadFloat(LoadSection, QStringLiteral("MaxLoad"), 600);
    // Read as a decimal and then truncated, since the writer stores this code through WriteFloat;
    // a missing key gives 0.
    slot.Amplify = truncatedCode(ini.ReadFloat(LoadSection, QStringLiteral("Amplify"), 0));
    for (int r = 0; r < LoadRangeCount; ++r)
        slot.UpAdjust[r] = ini.ReadInteger(LoadSection, QStringLiteral("UpAdjust%1").arg(r + 1), 10000);
    for (int r = 0; r < LoadRangeCount; ++r)
        slot.DownAdjust[r] = ini.ReadInteger(LoadSection, QStringLiteral("DownAdjust%1").arg(r + 1), 10000);
    return true;
}

bool ReadDeforSensorFile(const QString &fileName, DEFORSENSOR &slot, QString *error)
{
    IniFile ini(fileName);
    IniFile::Batch batch(ini);
    if (!readable(fileName, ini, DeforSection, error))
        return false;
    slot.MaxDefor = ini.ReadFloat(DeforSection, QStringLiteral("MaxDefor"), 600);
    slot.Amplify = truncatedCode(ini.ReadFloat(DeforSection, QStringLiteral("Amplify"), 0));
    for (int r = 0; r < DeforRangeCount; ++r)
        slot.Adjust[r] = ini.ReadInteger(DeforSection, QStringLiteral("Adjust%1").arg(r + 1), 10000);
    return true;
}

// Replaces only the last extension: "cell.v2.dat" becomes "cell.v2.ini", and "cell" becomes
// "cell.ini". The extra 1 taken off the length is the dot. A dot in a folder name does not count,
// as suffix() looks at the file name alone.
QString SensorFileName(const QString &chosen)
{
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? chosen : chosen.left(chosen.size() - suffix.size() - 1);
    return base + QStringLiteral(".ini");
}
