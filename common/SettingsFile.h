#pragma once
// The settings file KovraTest.ini in the installation folder: every key of
// the shared records, read at start-up and written back by the settings
// dialogs and at quit. Configuration files (ConfigFile.h) use the same keys.

#include "common/SysPara.h"
#include "common/TestParameter.h"

#include <QString>

#include <cstdint>
#include <functional>

class IniFile;

// Default of System/DebugPassword when the file does not hold the key.
inline const QString DefaultDebugPassword = QStringLiteral("846");

// The records the settings file fills and stores.
struct SettingsRecords
{
    SYSPARA *sys = nullptr;
    ANALYSISPARA *analysis = nullptr;
    REPORTPARA *report = nullptr;
    TESTPARAMETER *test = nullptr;
    float *xAxisInterval = nullptr;   // fXAxisInterval
    float *yAxisInterval = nullptr;   // fYAxisInterval
    int32_t *typeForSingle = nullptr; // TypeForSingle
    int32_t *typeForTestData = nullptr;
};
// The program's one instance of each record (the global pointers).
SettingsRecords GlobalSettingsRecords();

// What the settings file exchanges with the main window, which common/ cannot
// see. Every member may be left empty (other programs, tests).
struct MainWindowLink
{
    // Main-window position stored under 布局; written as 0 when unset.
    std::function<int32_t()> left;
    std::function<int32_t()> top;
    // Called as the 布局 keys are read; the start-up read passes 0 for a
    // missing key, an import calls them only for keys the file holds.
    std::function<void(int32_t)> setLeft;
    std::function<void(int32_t)> setTop;
    // The live displacement, stored under System/InitialStroke; when unset
    // the field InitialStroke is stored.
    std::function<double()> strokeValue;
    // Check boxes of the analysis board, 0 ... 7 for PmChecked ... P2Checked;
    // stored as checked when unset.
    std::function<bool(int)> markChecked;
};

QString SettingsFilePath(); // <installation folder>/KovraTest.ini

// Fills the records from the settings file (a missing file or key gives the
// defaults), then derives the working copies of the selected sensors. A plain
// DebugPassword is replaced by its digest, in the record and in the file.
// The main window follows this with AdjustAfterSettingsRead.
void ReadSysParaIni(const SettingsRecords &records, const MainWindowLink &link = {});

// Returns the working calibration into the selected sensor slots and writes
// every key KovraTest owns, as one replace of the file. On failure the file is
// unchanged, the message "Unable to write to <file>" is shown and the result
// is false.
bool WriteSysParaIni(const SettingsRecords &records, const MainWindowLink &link = {});

// The program's main window hands in its link while it exists (an empty
// function when it goes), so that dialogs below it save as it does.
// Returns the one it replaces, for a caller that puts it back.
std::function<MainWindowLink()> SetMainWindowLink(std::function<MainWindowLink()> link);
// The link the main window handed in, or an empty one while there is none.
MainWindowLink GlobalMainWindowLink();
// Writes the global records with the main window's link when one is set,
// without it otherwise (a dialog on its own): what every settings dialog saves with.
bool WriteGlobalSysParaIni();

// Bounds that the sampling tick and the drive need, applied after every read
// of the records from a file: SamplePeriod 2; an nCtrlPeriod of 1 or less or
// of 1000 or more becomes 10; fAcSpeed 0.1 when not above 0, not finite or when
// nCtrlPeriod is 100 or more; fVoSpeed 10 when outside 0 ... 100; fInitSpeed
// and fTargetSpeed 0; LoadDirection 1 on machine types 2, 3 and 5.
void AdjustAfterSettingsRead(SYSPARA &sys, TESTPARAMETER &test);

// --- The key passes, for the settings file and the configuration files -----

enum class SettingsKeySet {
    SettingsFile, // every key of the start-up read and the settings writer
    ConfigFile,   // without the network keys; the import also leaves the keys KovraTest only reads
};

enum class MissingKey {
    Default, // a key the file does not hold takes its default
    Keep,    // a key the file does not hold leaves its field as it is
};

// Reads the key set in the start-up order, with rule R4 after each in-use
// flag of sensor slots 2 to 4. Does not derive the working copies. A plain
// DebugPassword becomes its digest in the record; with writeBackDigest the
// digest is also written to the file.
void ReadSettingsKeys(IniFile &ini, const SettingsRecords &records, const MainWindowLink &link,
                      SettingsKeySet keySet, MissingKey missing, bool writeBackDigest);

// Writes the key set in the writer's order; false when a write failed (the
// caller's IniFile::Batch then leaves the file as it was).
bool WriteSettingsKeys(IniFile &ini, const SettingsRecords &records, const MainWindowLink &link,
                       SettingsKeySet keySet);

// Copies the fields of every key that a read of the key set fills.
void CopySettingsFields(const SettingsRecords &from, const SettingsRecords &to, SettingsKeySet keySet);
