#pragma once
// Configuration files: the settings of KovraTest.ini exported to, and imported
// from, a file of the user's choice, with the same sections and value forms.

#include "common/SettingsFile.h"

#include <QString>

#include <cstdint>

// Writes the export key set (the settings writer's keys without the live
// network line) after returning the working calibration into the selected
// sensor slots. Sections and keys the export does not write stay in an
// existing file. False when the file could not be written; it is then
// unchanged.
bool ExportConfigFile(const QString &path, const SettingsRecords &records, const MainWindowLink &link = {});

// The test type (key 数据板类型), the four standard variants and the loading
// direction (key 拉压试验, as the machine type bounds it) a configuration file
// names; a key it lacks names the records' value.
struct NamedTestType
{
    int32_t CurrentTestType = 0;
    bool bOldTensionStandard = false;
    bool bSimpleTensionStandard = false;
    bool bReHeTensionStandard = false;
    bool bPaperboxCompressStandard = false;
    int32_t LoadDirection = 1;
};

// Reads the import key set (the start-up read's keys without the pulse mode
// and the live network line): a key the file holds is read as at start-up, a
// key it lacks leaves its field as it is. Then derives the working copies and
// applies AdjustAfterSettingsRead. The records change only when the whole file
// was read, and only to values the sampling tick runs with. False when the
// file cannot be read; the records are then unchanged.
// The test type and the four variant flags stay as they are: they change only
// with the board shown, through the test-type switch. The loading direction
// stays as well: it is set where it is shown. What the file names for them
// goes to `named`.
bool ImportConfigFile(const QString &path, const SettingsRecords &records, const MainWindowLink &link = {},
                      NamedTestType *named = nullptr);
