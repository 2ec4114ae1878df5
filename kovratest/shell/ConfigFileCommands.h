#pragma once
// The two configuration-file commands of the main window's menu "设置":
// "调入配置文件(&R)" (import) and "导出配置文件(&W)" (export).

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

// Import: the dialog titled "调入配置文件". True when the records were loaded.
bool LoadConfigFileCommand(QFileDialog &dialog, const SettingsRecords &records, const MainWindowLink &link,
                           const FileDialogRunner &run = RunFileDialog);

// Both commands report a file that cannot be read or written with this text
// under the caption "警告".
inline const QString ConfigFileErrorText = QStringLiteral("操作配置文件出现错误!");
