// The control panel's settings dialogs and its wood page: the apply button
// that stores the chosen method's values, and the start of a wood method.

#include "kovratest/panel/TestCtrlForm.h"

#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/control/WoodMethods.h"
#include "kovratest/panel/EditNumbers.h"
#include "kovratest/panel/PanelEvents.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TensionDialogs.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

void TTestCtrl::MoreCtrParaSpeedBtnClick()
{
    ShowSettingsDialog<TMoreCtrPara>(this);
}

void TTestCtrl::AutoTakeDeforSpeedBtnClick()
{
    ShowSettingsDialog<TAutoTakeDefor>(this);
}

// Works in two passes: all the values are read first, then written to the method's section in one
// batch. Without a chosen method there is nothing to store.
void TTestCtrl::ApplyWoodAutoCtrlBitBtnClick()
{
    const WoodMethod *method = WoodMethodAt(nWoodTestItem.load());
    if (!method)
        return;
    // A method may use fewer values than there are edits, so the loops stop at this count and the
    // remaining edits are not read.
    const int used = WoodValuesUsed(*method);
    std::array<double, WoodValueCount> values{};
    for (int i = 0; i < used; ++i) {
        const auto value = NumberIn(ValueEdit[size_t(i)]);
        if (!value)
            return; // nothing written: the method's keys change together
        values[size_t(i)] = *value;
    }
    IniFile ini(SettingsFilePath());
    // Groups the writes until commit. Declared after ini, it is also destroyed before it, so the
    // file object it refers to is still alive.
    IniFile::Batch batch(ini);
    const QString section = QString::fromUtf8(method->section);
    for (int i = 0; i < used; ++i)
        ini.WriteFloat(section, QString::fromUtf8(method->keys[size_t(i)]), values[size_t(i)]);
    // A failed commit is reported with the file's own error text; the values stay in the edits for
    // another try.
    if (!batch.commit())
        MessageBox(ini.errorString(), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

// The wood page's check before a start, called from pageRefusesStart. It stops at the first bad
// value, shows why and puts the focus there. No chosen method counts as ready, because
// StartWoodMethod then posts a plain run.
bool TTestCtrl::WoodValuesReady()
{
    const WoodMethod *method = WoodMethodAt(nWoodTestItem.load());
    if (!method)
        return true;
    const int used = WoodValuesUsed(*method);
    for (int i = 0; i < used; ++i) {
        QLineEdit *edit = ValueEdit[size_t(i)];
        if (WoodValue(*method, i, edit->text()))
            continue;
        // The conversion's own message; an empty edit without a default says so too.
        try {
            // Called for its exception alone; the converted number is not used.
            StrToFloat(edit->text());
        } catch (const EConvertError &error) {
            ShowConvertError(error);
        }
        edit->setFocus();
        return false;
    }
    return true;
}

// Builds the whole start from the values, the program and the live readings before it changes any
// state, then sets up the panel and posts the command last.
void TTestCtrl::StartWoodMethod()
{
    const WoodMethod *method = WoodMethodAt(nWoodTestItem.load());
    if (!method) {
        ControlCommand run;
        run.drive = DriveGate::Run;
        PostControlCommand(run);
        return;
    }
    std::array<double, WoodValueCount> values{};
    const int used = WoodValuesUsed(*method);
    for (int i = 0; i < used; ++i) {
        // Uses the same conversion as WoodValuesReady, so a value accepted there, default
        // included, is read alike here.
        const auto value = WoodValue(*method, i, ValueEdit[size_t(i)]->text());
        if (!value)
            return; // the start's checks refuse such values before anything changes
        values[size_t(i)] = *value;
    }

    const WoodStart start =
        WoodStartCommand(*method, values, *SysPara, specimenArea(), CopyOfProgram(*TestPara), LiveReadings());

    // Break detection on.
    SysPara->RuptureCheck = true;
    if (DispLoadValue)
        Press(DispLoadValue->RuptureSpeedBtn);
    SetLoadDirection(start.loadDirection);
    // The direction symbol takes the method's picture but stays hidden for the run.
    setRunSymbol(start.symbol);
    setRunSymbol(0);
    // Set only if the method supplies a force and the result form exists.
    if (start.brinellForce && AnalysisResult)
        AnalysisResult->fBrinellForce = *start.brinellForce;
    if (start.hideRateTabs) {
        ModePageControl->setTabVisible(StrokePageIndex, false);
        ModePageControl->setTabVisible(LoadPageIndex, false);
    }
    // Set ahead of the command, so the flag already holds when the run begins.
    bRunSymbol.store(true);
    PostControlCommand(start.command);
    // The notification is needed only when the visible tabs were changed above.
    if (start.hideRateTabs)
        notifyControlChanged();
}
