#pragma once
// The two configuration-file commands of the main window's menu "设置":
// "调入配置文件(&R)" (import) and "导出配置文件(&W)" (export).

#include "common/ConfigFile.h"
#include "common/FileDialogRunner.h"
#include "common/SettingsFile.h"

#include <QString>

#include <functional>

class QFileDialog;

// The two dialogs as the main window's form creates them
// (OpenConfigFileDialog, SaveConfigFileDialog).
void InitOpenConfigFileDialog(QFileDialog &dialog);
void InitSaveConfigFileDialog(QFileDialog &dialog);

// Export: the dialog titled "配置文件另存为"; an existing file is replaced
// only after "是否覆盖原有文件" is answered OK. True when the file was written.
bool SaveConfigFileCommand(QFileDialog &dialog, const SettingsRecords &records, const MainWindowLink &link,
                           const FileDialogRunner &run = RunFileDialog);

// Import: the dialog titled "调入配置文件". True when the records were loaded;
// `named` then holds the test type and variants the file names. While a test
// runs or its end stores it, before the dialog or when it is answered, the
// command gives its one notice and reads nothing.
bool LoadConfigFileCommand(QFileDialog &dialog, const SettingsRecords &records, const MainWindowLink &link,
                           const FileDialogRunner &run = RunFileDialog, NamedTestType *named = nullptr);

// After an import, what the file names that the value board and the panel
// show, put in force by their own code: where the file names another force
// sensor or extensometer, it is taken as its dialog's 确定 takes it; then the
// force and deformation ranges the file names are pressed as their buttons
// press them (range 1 where the sensor lacks the range or the button is
// hidden); then the panel's tension page shows the imported rates and the
// automatic take is armed as the imported setting says (on machine type 3,
// whose panel has no tension page, only the take).
void PutImportedSetUpInForce(const NamedTestType &named);

// Both commands report a file that cannot be read or written with this text
// under the caption "警告".
inline const QString ConfigFileErrorText = QStringLiteral("操作配置文件出现错误!");
