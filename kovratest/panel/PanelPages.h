#pragma once
// Which pages and controls the control panel shows on each machine type, what
// the status bar says for a page, what a page change or a lock does to the
// other pages, the texts the force dial is given and the program list of the
// folder Control. Controls are named by their objectName. Free of widgets.

#include "kovratest/panel/SpeedPages.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Pages of ModePageControl.
constexpr int StrokePageIndex = 0;
constexpr int LoadPageIndex = 1;
constexpr int DeforPageIndex = 2;
constexpr int TensionPageIndex = 3;
constexpr int AutoCtrlPageIndex = 4;
constexpr int WoodAutoCtrlPageIndex = 5;
constexpr int ModePageCount = 6;

// The seven FlashVars assignments of the force dial, in the order they are given:
// scale texts at 0.2 ... 0.8 of the full scale, 0, the full scale, the unit.
QStringList DialFlashVars(double loadFullScale, double curMaxLoad);
QString LoadRateHintText(double curMaxLoad); // "加载速度  (kN/s)" or "加载速度  (N/s)"

enum class Visibility { Unchanged, Shown, Hidden };

// What the panel's show sets by machine type.
struct MachineLayout
{
    Visibility pages = Visibility::Unchanged; // ModePageControl
    Visibility dial = Visibility::Unchanged;  // ClockPanel
    Visibility handAdjust = Visibility::Unchanged;
    std::optional<int> activePage;
    std::vector<int> hiddenTabs;
    QStringList hidden; // controls
    QStringList shown;
    QStringList disabled;
};
MachineLayout LayoutForMachine(int machineType, int cardType);

// The five hold controls of the displacement page.
QStringList StrokeHoldControls();

// Status-bar text of a page ("位移控制" ...), empty for a page without one.
QString PageModeText(int page);

// Activation: the status text of the active page (empty: no text), or nothing
// on machine types that leave the status bar alone (and post no notice).
std::optional<QString> ActivationStatus(int machineType, int page);

// A page change during a test: the rate page whose lock is pressed, and the status text.
struct PageChange
{
    std::optional<RatePage> lock;
    std::optional<QString> status;
};
PageChange PageChangeDuringTest(int machineType, int page);

// Tabs a lock shows or hides again, by machine type: (page index, shown).
std::vector<std::pair<int, bool>> TabsAfterLock(RatePage lock, int machineType);
// Tabs a run hides: every rate, tension and program page but its own.
std::vector<int> TabsHiddenByRun(RatePage run);

// Title of the main window on the spring (5) and torsion-spring (6) machines;
// nothing on the others.
std::optional<QString> MachineTitle(int machineType, int springTCMode, int loadDirection);
