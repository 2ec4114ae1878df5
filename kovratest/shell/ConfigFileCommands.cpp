#include "kovratest/shell/ConfigFileCommands.h"

#include "common/ConfigFile.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/RangeSwitch.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/settings/SelectSensorForms.h"
#include "kovratest/testrun/TestRun.h"
#include "platform/MessageBox.h"
#include "platform/NameOnlyFileTypes.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString configFilter = QStringLiteral("配置文件(*.ini)");

// The form's settings shared by both dialogs. The suffix completes a name
// typed without one, so that the file shows under the filter afterwards.
void initDialog(QFileDialog &dialog, const QString &objectName, const QString &title)
{
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    dialog.setNameFilter(QStringLiteral("ini (*.ini)"));
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    TypeFilesByName(dialog);
}

// What both handlers set before they show their dialog (filter index 1).
void prepare(QFileDialog &dialog, const QString &title)
{
    dialog.setWindowTitle(title);
    dialog.setNameFilter(configFilter);
    dialog.selectNameFilter(configFilter);
}

void reportError()
{
    MessageBox(ConfigFileErrorText, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace

void InitOpenConfigFileDialog(QFileDialog &dialog)
{
    initDialog(dialog, QStringLiteral("OpenConfigFileDialog"), QStringLiteral("调入配置文件"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
}

void InitSaveConfigFileDialog(QFileDialog &dialog)
{
    initDialog(dialog, QStringLiteral("SaveConfigFileDialog"), QStringLiteral("导出配置文件"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The command asks its own question before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
}

bool SaveConfigFileCommand(QFileDialog &dialog, const SettingsRecords &records, const MainWindowLink &link,
                           const FileDialogRunner &run)
{
    prepare(dialog, QStringLiteral("配置文件另存为"));
    const QString path = run(dialog);
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path) && MessageBox(QStringLiteral("是否覆盖原有文件"), QStringLiteral("确认"),
                                              MsgButtons::OkCancel, MsgIcon::Question) != MsgAnswer::Ok)
        return false;
    if (!ExportConfigFile(path, records, link)) {
        reportError();
        return false;
    }
    return true;
}

bool LoadConfigFileCommand(QFileDialog &dialog, const SettingsRecords &records, const MainWindowLink &link,
                           const FileDialogRunner &run, NamedTestType *named)
{
    // A run stores and drives by the settings it began with; one may begin
    // while the dialog stands.
    const QString what = QStringLiteral("调入配置文件");
    if (RefusedWhileRunOwnsRow(what))
        return false;
    prepare(dialog, QStringLiteral("调入配置文件"));
    const QString path = run(dialog);
    if (path.isEmpty() || RefusedWhileRunOwnsRow(what))
        return false;
    if (!ImportConfigFile(path, records, link, named)) {
        reportError();
        return false;
    }
    return true;
}

void PutImportedSetUpInForce(const NamedTestType &named)
{
    if (!SysPara || !TestPara)
        return;
    const SYSPARA &sp = *SysPara;
    // The import already holds the file's slots and the selection: the
    // dialogs' code makes the card, the boards and the dial follow them.
    if (named.NewLoadSensor) {
        PutLoadSensorInForce(BoundedSensorSlot(sp.LoadSensorIndex));
        // Named and laid out as this machine's board shows them, before a
        // named range is looked for among the buttons.
        if (DispLoadValue)
            DispLoadValue->showLoadRangeRow();
    }
    if (named.NewDeforSensor)
        PutDeforSensorInForce(BoundedSensorSlot(sp.DeforSensorIndex));
    // Each range pressed starts a settle of the displays and the storing:
    // the ranges already in force are left as they are.
    bool deforRangePressed = named.NewDeforSensor;
    if (DispLoadValue) {
        DispLoadValue->pressNamedLoadRange(named.LoadRangeIndex);
        deforRangePressed = DispLoadValue->pressNamedDeforRange(named.DeforRangeIndex) || deforRangePressed;
    }
    // The analogue large deformation keeps the gain the value board's show
    // gave it, not that of the range pressed.
    if (deforRangePressed && LargeDeforGainInForce(sp))
        ResetLargeDeforGain(sp);
    if (sp.MachineType == 3) {
        if (TestCtrlNoStroke)
            TestCtrlNoStroke->FormShow();
    } else if (TestCtrl) {
        TestCtrl->showTensionSettings();
    }
}
