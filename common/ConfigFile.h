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

// What a configuration file names of the set-up that is put in force where
// it is shown: the test type (key 数据板类型), the four standard variants,
// the loading direction (key 拉压试验, as the machine bounds it: 1 on the
// hydraulic and spring machines and with two test spaces) and the force and
// deformation ranges (keys 档位); a key the file lacks names the records'
// value. Whether its force sensor and extensometer differ from the ones in
// force before: another slot, or the slot in force with another capacity or
// range count.
struct NamedTestType
{
    int32_t CurrentTestType = 0;
    bool bOldTensionStandard = false;
    bool bSimpleTensionStandard = false;
    bool bReHeTensionStandard = false;
    bool bPaperboxCompressStandard = false;
    int32_t LoadDirection = 1;
    int32_t LoadRangeIndex = 1;
    int32_t DeforRangeIndex = 1;
    bool NewLoadSensor = false;
    bool NewDeforSensor = false;
};

// Reads the import key set (the start-up read's keys without the live network
// line and without the keys KovraTest only reads, which describe the machine
// this program was opened for): a key the file holds is read as at start-up,
// a key it lacks leaves its field as it is. Then derives the working copies
// and applies AdjustAfterSettingsRead. The records change only when the whole
// file was read, and only to values the sampling tick runs with. False when
// the file cannot be read; the records are then unchanged.
// The test type and the four variant flags stay as they are: they change only
// with the board shown, through the test-type switch. The loading direction
// and the two ranges stay as well: they are put in force where they are
// shown. What the file names for them goes to `named`. On the spring machine
// the spring kind in force stays, as the row or the program put it there and
// the title shows it.
bool ImportConfigFile(const QString &path, const SettingsRecords &records, const MainWindowLink &link = {},
                      NamedTestType *named = nullptr);
