/*
 * Holds the fixed list of lockable controls and the one hook set of the program, and applies a
 * lock to that list. A lock call takes each control in turn to the main window's hook or, with
 * that hook empty, to a search by object name. With neither hook set, nothing changes and nothing
 * is reported.
 */
#include "kovratest/testrun/TestRunHooks.h"

#include <QAction>
#include <QWidget>

const std::vector<InterfaceLockItem> &InterfaceLockList()
{
    static const std::vector<InterfaceLockItem> list = {
        {LockForm::MainFrame, "TestModeToolBtn"},
        {LockForm::MainFrame, "ConfigToolBtn"},
        {LockForm::MainFrame, "AdjustToolBtn"},
        {LockForm::MainFrame, "ToolsToolBtn"},
        {LockForm::MainFrame, "WindowsToolBtn"},
        {LockForm::MainFrame, "HelpToolBtn"},
        {LockForm::MainFrame, "QuitToolBtn"},
        {LockForm::MainFrame, "TestToolButton"},
        {LockForm::MainFrame, "AnalyseToolButton"},
        {LockForm::MainFrame, "TestDataToolButton"},
        {LockForm::MainFrame, "LeftToolButton"},
        {LockForm::MainFrame, "RightToolButton"},
        {LockForm::DispLoadValue, "UpDownSpeedBtn"},
        {LockForm::DispLoadValue, "FreshLoadPeakSpeedBtn"},
        {LockForm::DispLoadValue, "ZeroLoadAdSpeedBtn"},
        {LockForm::DispLoadValue, "ZeroDeforAdSpeedBtn"},
        {LockForm::DispStroke, "ZeroStrokeValueSpeedBtn"},
        {LockForm::DispCurve, "HidePointSpeedBtn"},
        {LockForm::DispCurve, "PrintCurveSpeedBtn"},
        {LockForm::DispCurve, "SaveBMPCurveSpeedBtn"},
    };
    return list;
}

TestRunHooks &testRunHooks()
{
    // Built on the first call, so the data-board hooks already hold their default functions while
    // the others start empty.
    static TestRunHooks hooks;
    return hooks;
}

void SetInterfaceEnabled(bool enabled, int32_t machineType)
{
    const TestRunHooks &h = testRunHooks();
    const bool hydraulic = machineType == 2 || machineType == 3;
    for (const InterfaceLockItem &item : InterfaceLockList()) {
        const bool upDown = item.form == LockForm::DispLoadValue && QLatin1StringView(item.name) == "UpDownSpeedBtn";
        // Freeing with machineType 2 gives false for UpDownSpeedBtn and true for the rest; locking
        // gives false for every item.
        const bool on = enabled && !(upDown && hydraulic);
        if (h.setLockItemEnabled) {
            h.setLockItemEnabled(item, on);
            continue;
        }
        QObject *window = h.formWindow ? h.formWindow(item.form) : nullptr;
        // A form that does not exist is passed over, and the rest of the list still gets its
        // state.
        if (!window)
            continue;
        const QString name = QString::fromLatin1(item.name);
        // A QAction is no QWidget, so it needs its own search.
        if (auto *widget = window->findChild<QWidget *>(name))
            widget->setEnabled(on);
        else if (auto *action = window->findChild<QAction *>(name))
            action->setEnabled(on);
    }
}
