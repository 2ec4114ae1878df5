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

// Both commands report a file that cannot be read or written with this text
// under the caption "警告".
inline const QString ConfigFileErrorText = QStringLiteral("操作配置文件出现错误!");
