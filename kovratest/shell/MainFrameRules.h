#pragma once
// The main window's decisions that need no widget: titles by machine type and
// role, which menu items, tool buttons and control-panel pages each machine
// type shows, where the boards of the two modes go, the title-strip hit test
// and which test-type switch re-opens the data board.

#include "common/ConfigFile.h"
#include "common/SysPara.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// ---- Titles

// The title FormShow writes with rights management off; none for a machine
// type above 7 (the label keeps its text).
std::optional<QString> ShowTitle(int32_t machineType, int32_t springTCMode);
// Whether FormShow with rights management off shows the help items; none above 7.
std::optional<bool> ShowHelpItems(int32_t machineType);
// The machine's title the login writes before the role; none above 7.
std::optional<QString> LoginTitle(int32_t machineType);
// "(登陆者身份：试验操作员)" for role 1, "...试验管理员)" for 2, the observer's otherwise.
QString RoleSuffix(int32_t userRight);
// The title "数据板" writes on the single-type machines 4 to 7; none for others.
// The spring machine names the spring kind in force, the torsion-spring machine
// the loading direction in force, as their setters write the title.
std::optional<QString> DataBoardTitle(int32_t machineType, int32_t springTCMode, int32_t loadDirection);

// ---- Visibility by machine type

enum class Vis : int8_t { Keep, Show, Hide };

// One component of the main window's menus and tool bars, or a page of the
// control panel, with what the show does to it on machine types 0 to 7.
struct MachineRule
{
    const char *component;
    std::array<Vis, 8> byMachine;
};
// The rules the show applies on every start, whatever the rights.
extern const std::array<MachineRule, 21> ShowRules;
// What the show does to a component on a machine with a card type: the table
// above, and AdjustToolBtn by card type on machine type 1. Keep for machine
// types above 7 and components the table does not name.
Vis ShowRuleFor(const char *component, int32_t machineType, int32_t cardType);
// Components the show hides on machines 5 and 6 when rights management is off.
std::vector<const char *> RightsOffHidden(int32_t machineType);
// The test-type menu drops down from "数据板" on machine types 0 to 3 only.
bool DataButtonDropsDown(int32_t machineType);

// ---- Boards of the two modes

enum class Board { DispLoadValue, DispStroke, DispCurve, TestCtrl, TestCtrlNoStroke, AnalyzeData, DataBoard };

struct Placement
{
    Board board;
    QPoint topLeft;
};

// Outer sizes of the boards the layouts stack against each other; a board
// that does not exist has an empty size.
struct BoardSizes
{
    QSize loadValue;
    QSize curve;
    QSize analyze;
};

// The test layout below the main window (frame rectangle mf), in the order
// the boards are placed: value board, curve board, then by machine type the
// panel without displacement (3) or the displacement board and the panel.
std::vector<Placement> TestLayout(const QRect &mf, const BoardSizes &sizes, int32_t machineType);
// The analysis layout: analysis board, data board to its right, curve board below it.
std::vector<Placement> AnalysisLayout(const QRect &mf, const BoardSizes &sizes);
// Where "数据板" puts the data board of a single-type machine: right of the
// value board (test mode) or of the analysis board (analysis mode).
QPoint DataBoardPlace(const QRect &mf, const QRect &leftBoard);

// Hit test of the main window at a point of its client area: HTCAPTION (2)
// drags the window, HTCLIENT (1) leaves the point to the controls. With
// automatic arrangement on only the title strip drags, and then the boards follow.
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int TitleStripBottom = 20;
struct HitResult
{
    int code;
    bool placeBoards;
};
HitResult MainFrameHitTest(const QPoint &client, bool autoArrange, const QRect &titleImage);

// ---- Test types and their data boards

// The test-type menu item (objectName) whose switch re-opens the data board of
// the current test type, or none when "数据板" does (types 100 and 102, and
// 101 on the spring machine) or the type has no board.
struct ReopenSwitch
{
    bool viaDataButton = false;
    const char *item = nullptr;
};
ReopenSwitch AnalysisReopenSwitch(const SYSPARA &sp);
// What "数据板" does on machine types 0 to 3, and the board a test's end
// re-opens where the analysis mode's re-open names no data button: the switch
// of the current test type (type 1 as the analysis mode re-opens it); on
// machine types 0 to 3 a type their menu has no entry for is taken as
// tension, elsewhere it has none.
const char *DataButtonSwitch(const SYSPARA &sp);

// The items of the test-type menu in menu order, index for index beside the
// test-method flags (TestMethodFlags): name, test type, and which variant
// flag of SYSPARA the switch sets (null: none; the plain tension and
// compression switches clear their family's flags).
struct TestDataMenuItem
{
    const char *item;
    int32_t testType;
    bool SYSPARA::*variant;
};
extern const std::array<TestDataMenuItem, 23> TestDataMenuItems;
const TestDataMenuItem *FindTestDataMenuItem(const char *item);
// Sets the current test type and the variant flags as the item's switch does.
void ApplyTestTypeSwitch(SYSPARA &sp, const TestDataMenuItem &item);
// The item is the entry in use: its test type is current and every variant
// flag of its family stands as its switch leaves it.
bool IsCurrentTestDataEntry(const SYSPARA &sp, const TestDataMenuItem &item);
// The entry a configuration file's test type and variant flags name: the
// tension variant its flags name (as the data button picks it), the paper-box
// or plain compression entry, the one entry of any other type. None where
// this machine type's menus have no entry for the type: the single-type
// machines 4 to 7, and on the others a single-type machine's type. A flag of
// another type's family names nothing.
const TestDataMenuItem *NamedTestDataEntry(int32_t machineType, const NamedTestType &named);
// The item of the entry in use, or none when the type has no entry or its
// variant flags name none.
const char *EntryInUse(const SYSPARA &sp);
// Any other entry chosen while a test runs or its end stores it.
inline const QString TestRunningSwitchText = QStringLiteral("试验进行中，不能切换试验类型!");

// Single-type machines: the test type "数据板" selects (4 → 100, 5 → 101,
// 6 → 102, 7 → 17); none for the other machine types.
std::optional<int32_t> SingleTypeOfMachine(int32_t machineType);
