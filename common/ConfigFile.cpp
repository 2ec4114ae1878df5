#include "common/ConfigFile.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>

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
    if (named)
        *named = {sys.CurrentTestType,      sys.bOldTensionStandard,       sys.bSimpleTensionStandard,
                  sys.bReHeTensionStandard, sys.bPaperboxCompressStandard, sys.LoadDirection};
    // A board, its record set and a test's save belong to the type in use;
    // the direction in force is the one the value board shows.
    const SYSPARA &running = *records.sys;
    sys.CurrentTestType = running.CurrentTestType;
    sys.bOldTensionStandard = running.bOldTensionStandard;
    sys.bSimpleTensionStandard = running.bSimpleTensionStandard;
    sys.bReHeTensionStandard = running.bReHeTensionStandard;
    sys.bPaperboxCompressStandard = running.bPaperboxCompressStandard;
    sys.LoadDirection = running.LoadDirection;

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
