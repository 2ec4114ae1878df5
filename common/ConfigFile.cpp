#include "common/ConfigFile.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace {

// A sensor as far as the value board and the card see it: its slot, its
// capacity (which also gives the force unit) and its range count.
struct SensorShown
{
    int32_t slot;
    double capacity;
    int32_t rangeCount;
    bool operator==(const SensorShown &) const = default;
};

SensorShown loadSensorOf(const SYSPARA &sys)
{
    const int32_t slot = BoundedSensorSlot(sys.LoadSensorIndex);
    return {slot, sys.LoadSensor[size_t(slot)].MaxLoad, sys.LoadSensor[size_t(slot)].SelRange};
}

SensorShown deforSensorOf(const SYSPARA &sys)
{
    const int32_t slot = BoundedSensorSlot(sys.DeforSensorIndex);
    return {slot, sys.DeforSensor[size_t(slot)].MaxDefor, sys.DeforSensor[size_t(slot)].SelRange};
}

} // namespace

bool ExportConfigFile(const QString &path, const SettingsRecords &records, const MainWindowLink &link)
{
    CopyBackCalibration(*records.sys); // R6
    IniFile ini(path);
    IniFile::Batch batch(ini);
    const bool written = WriteSettingsKeys(ini, records, link, SettingsKeySet::ConfigFile);
    return batch.commit() && written;
}

bool ImportConfigFile(const QString &path, const SettingsRecords &records, const MainWindowLink &link,
                      NamedTestType *named)
{
    QFile probe(path);
    if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly))
        return false;
    probe.close();

    // Read into copies, so that the sampling tick, which reads the records at
    // any time, never sees a half-read file or an unbounded period or speed.
    SYSPARA sys = *records.sys;
    ANALYSISPARA analysis = *records.analysis;
    REPORTPARA report = *records.report;
    auto test = std::make_unique<TESTPARAMETER>();
    float xAxisInterval = *records.xAxisInterval;
    float yAxisInterval = *records.yAxisInterval;
    int32_t typeForSingle = *records.typeForSingle;
    int32_t typeForTestData = *records.typeForTestData;
    const SettingsRecords staged{&sys,           &analysis,      &report,        test.get(),
                                 &xAxisInterval, &yAxisInterval, &typeForSingle, &typeForTestData};
    CopySettingsFields(records, staged, SettingsKeySet::ConfigFile);

    std::optional<int32_t> left, top;
    MainWindowLink stagedLink;
    stagedLink.setLeft = [&left](int32_t v) { left = v; };
    stagedLink.setTop = [&top](int32_t v) { top = v; };
    {
        IniFile ini(path);
        IniFile::Batch batch(ini); // one read of the file
        ReadSettingsKeys(ini, staged, stagedLink, SettingsKeySet::ConfigFile, MissingKey::Keep, false);
        if (!batch.commit())
            return false;
    }
    AdjustAfterSettingsRead(sys, *test);
    const SYSPARA &running = *records.sys;
    if (named) {
        *named = {sys.CurrentTestType,
                  sys.bOldTensionStandard,
                  sys.bSimpleTensionStandard,
                  sys.bReHeTensionStandard,
                  sys.bPaperboxCompressStandard,
                  sys.DoubleSpace ? 1 : sys.LoadDirection,
                  sys.LoadRangeIndex,
                  sys.DeforRangeIndex,
                  loadSensorOf(sys) != loadSensorOf(running),
                  deforSensorOf(sys) != deforSensorOf(running)};
    }
    // A board, its record set and a test's save belong to the type in use;
    // the direction and the ranges in force are the ones the value board shows.
    sys.CurrentTestType = running.CurrentTestType;
    sys.bOldTensionStandard = running.bOldTensionStandard;
    sys.bSimpleTensionStandard = running.bSimpleTensionStandard;
    sys.bReHeTensionStandard = running.bReHeTensionStandard;
    sys.bPaperboxCompressStandard = running.bPaperboxCompressStandard;
    sys.LoadDirection = running.LoadDirection;
    sys.LoadRangeIndex = running.LoadRangeIndex;
    sys.LoadRangeFullScale = running.LoadRangeFullScale;
    sys.DeforRangeIndex = running.DeforRangeIndex;
    sys.DeforRangeFullScale = running.DeforRangeFullScale;
    // The spring kind gives the sign of the measured height and the return's
    // way: the one in force is the one the title and the row show.
    if (running.MachineType == SpringMachineType)
        test->SpringTCMode = records.test->SpringTCMode;

    {
        // Into the running records in one hand-over to the tick.
        CalibrationLock calibration;
        CopySettingsFields(staged, records, SettingsKeySet::ConfigFile);
        ApplyLoadSensor(*records.sys);  // R1 with R2
        ApplyDeforSensor(*records.sys); // R3
        AdjustAfterSettingsRead(*records.sys, *records.test);
    }
    if (left && link.setLeft)
        link.setLeft(*left);
    if (top && link.setTop)
        link.setTop(*top);
    return true;
}
