/*
 * Turns a machine type, a test type and the variant flags of SYSPARA into titles, visibility,
 * board positions and menu item names, for the window code to carry out. Visibility is looked up
 * in ShowRules by component name and machine column; the test-type functions search
 * TestDataMenuItems, where a type may have a plain row and several variant rows.
 * ApplyTestTypeSwitch alone writes to SYSPARA, and the lookups read back the type and flags it
 * leaves. Names and items returned point to string literals or into the table, so callers do not
 * free them.
 */
#include "kovratest/shell/MainFrameRules.h"

#include "common/CodeTables.h"
#include "kovratest/panel/PanelPages.h"

#include <cstring>

namespace {

// One-letter forms keep each row of ShowRules on one line, so its columns can be read by machine
// type.
constexpr Vis K = Vis::Keep;
constexpr Vis S = Vis::Show;
constexpr Vis H = Vis::Hide;

// Also the bounds check for MachineRule::byMachine: its eight columns match 0 to 7, so a new
// machine type needs both this range and the table widened.
bool knownMachine(int32_t machineType)
{
    return machineType >= 0 && machineType <= 7;
}

// Rows with a variant flag are skipped, so type 1 gives TensionTestDataSubMenu whatever flags are
// set. Types without a row, such as 100 and 102, give null, which callers must expect.
const char *plainItemOf(int32_t testType)
{
    for (const TestDataMenuItem &item : TestDataMenuItems)
        if (item.testType == testType && !item.variant)
            return item.item;
    return nullptr;
}

// The order of the tests settles flags that contradict each other: with old and reHe both set the
// old entry wins. IsCurrentTestDataEntry is stricter and accepts no entry in that state.
const char *tensionEntry(bool old, bool simple, bool reHe)
{
    if (old)
        return "OldTensionTestDataSubMenu";
    if (simple)
        return "SimpleTensionTestDataSubMenu";
    if (reHe)
        return "ReHeTensionTestDataSubMenu";
    return "TensionTestDataSubMenu";
}

const char *tensionSwitch(const SYSPARA &sp)
{
    return tensionEntry(sp.bOldTensionStandard, sp.bSimpleTensionStandard, sp.bReHeTensionStandard);
}

} // namespace

// ---- Titles

std::optional<QString> ShowTitle(int32_t machineType, int32_t springTCMode)
{
    switch (machineType) {
    case 0:
    case 1:
        return QStringLiteral("微机控制电子万能试验机测控系统");
    case 2:
    case 3:
        return QStringLiteral("微机屏显液压式万能试验机测量系统");
    case 4:
        return QStringLiteral("微机控制人造板万能试验机测控系统");
    case 5:
        // A mode other than 1 or 2 falls through to the title without a spring kind.
        if (springTCMode == 1)
            return QStringLiteral("微机控制弹簧试验机测控系统--拉簧试验");
        if (springTCMode == 2)
            return QStringLiteral("微机控制弹簧试验机测控系统--压簧试验");
        return QStringLiteral("微机控制弹簧试验机测控系统");
    case 6:
        return QStringLiteral("微机控制扭转弹簧试验机测控系统");
    case 7:
        return QStringLiteral("微机控制杯突试验机测控系统");
    default:
        return std::nullopt;
    }
}

std::optional<bool> ShowHelpItems(int32_t machineType)
{
    // An unknown machine gives no answer rather than false, so a caller can tell "leave the items
    // alone" from "hide them".
    if (!knownMachine(machineType))
        return std::nullopt;
    return machineType == 2 || machineType == 3;
}

// Takes no spring mode, and its wording for types 5 to 7 differs from ShowTitle, so sharing one
// set of strings would change what is displayed.
std::optional<QString> LoginTitle(int32_t machineType)
{
    switch (machineType) {
    case 0:
    case 1:
        return QStringLiteral("微机控制电子万能试验机测控系统");
    case 2:
    case 3:
        return QStringLiteral("微机屏显液压式万能试验机测量系统");
    case 4:
        return QStringLiteral("微机控制人造板万能试验机测控系统");
    case 5:
        return QStringLiteral("微机控制弹簧机试验机测控系统");
    case 6:
        return QStringLiteral("微机控制扭转弹簧机试验机测控系统");
    case 7:
        return QStringLiteral("微机控制杯突机试验机测控系统");
    default:
        return std::nullopt;
    }
}

QString RoleSuffix(int32_t userRight)
{
    switch (userRight) {
    case 1:
        return QStringLiteral("(登陆者身份：试验操作员)");
    case 2:
        return QStringLiteral("(登陆者身份：试验管理员)");
    // Any value other than 1 and 2, zero and negatives included, is shown as the observer.
    default:
        return QStringLiteral("(登陆者身份：试验观察员)");
    }
}

std::optional<QString> DataBoardTitle(int32_t machineType, int32_t springTCMode, int32_t loadDirection)
{
    switch (machineType) {
    case 4:
        return QStringLiteral("微机控制人造板万能试验机测控系统");
    case 5:
    case 6:
        return MachineTitle(machineType, springTCMode, loadDirection);
    case 7:
        return QStringLiteral("微机控制机杯突试验机测控系统");
    default:
        return std::nullopt;
    }
}

// ---- Visibility by machine type

// Columns: machine types 0 1 2 3 4 5 6 7 (5 and 6 alike).
const std::array<MachineRule, 21> ShowRules{{
    {"PIDParaSubMenu", {S, H, H, H, S, H, H, H}},
    {"PIDAdjustSubMenu", {S, H, H, H, S, H, H, H}},
    {"CtrParaSeeSubMenu", {S, H, H, H, S, S, S, H}},
    {"ToolsToolBtn", {S, S, S, S, S, S, S, S}},
    {"StepAdjustSubMenu", {K, K, H, H, K, K, K, H}},
    {"StrokeAdjustSubMenu", {K, K, S, H, K, H, H, S}},
    {"StrokeRateAdjustSubMenu", {K, K, H, H, K, H, H, S}},
    {"AdjustDivisionSubMenu", {K, K, H, H, K, K, K, K}},
    {"AnalysisParaSubMenu", {K, K, K, K, K, H, H, H}},
    {"DeforAdjustSubMenu", {K, K, K, K, K, H, H, S}},
    {"AnalyseSubMenu", {K, K, K, K, K, K, K, H}},
    {"SelectLoadSensorSubMenu", {K, K, K, K, K, K, K, H}},
    {"SelectDeforSensorSubMenu", {K, K, K, K, K, K, K, H}},
    {"ConfigDivisionSubMenu", {K, K, K, K, K, K, K, H}},
    {"AnalyseToolButton", {S, S, S, S, H, H, H, H}},
    {"AutoCtrlTabSheet", {S, K, K, K, H, S, S, H}},
    {"WoodAutoCtrlTabSheet", {H, H, H, H, S, H, H, H}},
    {"TensionTabSheet", {S, K, K, K, H, H, H, H}},
    {"DeforTabSheet", {S, K, K, K, H, H, H, H}},
    {"StrokeTabSheet", {K, K, K, K, K, S, S, S}},
    {"LoadTabSheet", {K, K, K, K, K, H, H, H}},
}};

Vis ShowRuleFor(const char *component, int32_t machineType, int32_t cardType)
{
    // Must come before the table is indexed: a negative type cast to size_t would become a huge
    // index.
    if (!knownMachine(machineType))
        return Vis::Keep;
    // Decided ahead of the table because it depends on the card type as well. Each path in this
    // block returns, so a row for this button in ShowRules would have no effect.
    if (std::strcmp(component, "AdjustToolBtn") == 0) {
        if (machineType != 1)
            return Vis::Keep;
        // On machine type 1, cards 1 to 5 show the button and 6 to 8 hide it; any other card
        // leaves it as it is.
        if (cardType >= 1 && cardType <= 5)
            return Vis::Show;
        if (cardType >= 6 && cardType <= 8)
            return Vis::Hide;
        return Vis::Keep;
    }
    // Names are compared by content and the first match wins. StrokeAdjustSubMenu on machine 2
    // reads the third column of its row and gives Show.
    for (const MachineRule &rule : ShowRules)
        if (std::strcmp(rule.component, component) == 0)
            return rule.byMachine[size_t(machineType)];
    return Vis::Keep;
}

std::vector<const char *> RightsOffHidden(int32_t machineType)
{
    if (machineType == 5)
        return {"AnalyseSubMenu", "SelectDeforSensorSubMenu"};
    // ShowRules already hides AnalysisParaSubMenu, PIDParaSubMenu and PIDAdjustSubMenu on this
    // machine; the other five are Keep there, so their hiding comes from this list.
    if (machineType == 6)
        return {"AnalyseSubMenu",           "AnalysisParaSubMenu",  "PIDParaSubMenu",
                "AdjustDivisionSubMenu",    "PIDAdjustSubMenu",     "SelectLoadSensorSubMenu",
                "SelectDeforSensorSubMenu", "ConfigDivisionSubMenu"};
    return {};
}

bool DataButtonDropsDown(int32_t machineType)
{
    return machineType >= 0 && machineType <= 3;
}

// ---- Boards of the two modes

std::vector<Placement> TestLayout(const QRect &mf, const BoardSizes &sizes, int32_t machineType)
{
    // Top plus height is the first row below the frame; QRect::bottom() is one less and would
    // overlap it by a pixel.
    const QPoint load(mf.left(), mf.top() + mf.height());
    const QPoint curve(mf.left(), load.y() + sizes.loadValue.height());
    std::vector<Placement> layout{{Board::DispLoadValue, load}, {Board::DispCurve, curve}};
    // With a frame at (0,0) 100 high, a value board of 400x150 and a curve board 600 wide, the
    // value board goes to (0,100), the curve to (0,250), the displacement board to (400,100) and
    // the panel to (600,250).
    const QPoint rightOfLoad(load.x() + sizes.loadValue.width(), mf.top() + mf.height());
    // One panel takes the displacement board's place here. An unknown machine type gets only the
    // value and curve boards.
    if (machineType == 3) {
        layout.push_back({Board::TestCtrlNoStroke, rightOfLoad});
    } else if (knownMachine(machineType)) {
        layout.push_back({Board::DispStroke, rightOfLoad});
        layout.push_back({Board::TestCtrl, QPoint(curve.x() + sizes.curve.width(), curve.y())});
    }
    return layout;
}

std::vector<Placement> AnalysisLayout(const QRect &mf, const BoardSizes &sizes)
{
    const QPoint analyze(mf.left(), mf.top() + mf.height());
    return {{Board::AnalyzeData, analyze},
            {Board::DataBoard, QPoint(analyze.x() + sizes.analyze.width(), mf.top() + mf.height())},
            {Board::DispCurve, QPoint(mf.left(), analyze.y() + sizes.analyze.height())}};
}

QPoint DataBoardPlace(const QRect &mf, const QRect &leftBoard)
{
    // Only the horizontal position follows the left board; the vertical one comes from the main
    // window, even if the left board has been moved.
    return {leftBoard.left() + leftBoard.width(), mf.top() + mf.height()};
}

HitResult MainFrameHitTest(const QPoint &client, bool autoArrange, const QRect &titleImage)
{
    // Without automatic arrangement every point drags the window, and the boards stay where they
    // are.
    if (!autoArrange)
        return {HTCAPTION, false};
    // All four comparisons are strict: an image at left 10 and 100 wide catches x from 11 to 109.
    // The lower limit is the fixed strip height, not the image's own.
    const bool onStrip = titleImage.left() < client.x() &&
                         client.x() < titleImage.left() + titleImage.width() &&
                         titleImage.top() < client.y() && client.y() < TitleStripBottom;
    if (!onStrip)
        return {HTCLIENT, false};
    return {HTCAPTION, true};
}

// ---- Test types and their data boards

const std::array<TestDataMenuItem, 23> TestDataMenuItems{{
    {"TensionTestDataSubMenu", 1, nullptr},
    {"OldTensionTestDataSubMenu", 1, &SYSPARA::bOldTensionStandard},
    {"CompressionTestDataSubMenu", 2, nullptr},
    {"BendTestDataSubMenu", 3, nullptr},
    {"ShearTestDataSubMenu", 4, nullptr},
    {"WheelCompressionTestDataSubMenu", 5, nullptr},
    {"PeelTestDataSubMenu", 6, nullptr},
    {"SteelStrandTestDataSubMenu", 7, nullptr},
    {"SteelWireStrandTestDataSubMenu", 8, nullptr},
    {"VehicleWireTestDataSubMenu", 9, nullptr},
    {"SimpleTensionTestDataSubMenu", 1, &SYSPARA::bSimpleTensionStandard},
    {"TearTestDataSubMenu", 10, nullptr},
    {"RubberTensionTestDataSubMenu", 11, nullptr},
    {"AdhesiveShearTestDataSubMenu", 12, nullptr},
    {"MetalScaffoldingTestDataSubMenu", 13, nullptr},
    {"SteelBarsTestDataSubMenu", 14, nullptr},
    {"HuiTanTestDataSubMenu", 16, nullptr},
    {"SpringTestDataSubMenu", 101, nullptr},
    {"SlippageTestDataSubMenu", 15, nullptr},
    {"MetalsCuppingTestDataSubMenu", 17, nullptr},
    {"PressboardPresspaperTestDataSubMenu", 18, nullptr},
    {"ReHeTensionTestDataSubMenu", 1, &SYSPARA::bReHeTensionStandard},
    {"PaperboxCompressTestDataSubMenu", 2, &SYSPARA::bPaperboxCompressStandard},
}};

const TestDataMenuItem *FindTestDataMenuItem(const char *name)
{
    for (const TestDataMenuItem &item : TestDataMenuItems)
        if (std::strcmp(item.item, name) == 0)
            return &item;
    return nullptr;
}

// Flags of other families are left alone, so a tension variant stays set through a switch to
// bending, for example.
void ApplyTestTypeSwitch(SYSPARA &sp, const TestDataMenuItem &item)
{
    sp.CurrentTestType = item.testType;
    // The whole family is cleared before the item's own flag is set, which leaves at most one
    // tension flag on. Going from simple to old clears all three, then sets old.
    if (item.testType == TestType::Tension) {
        sp.bOldTensionStandard = sp.bSimpleTensionStandard = sp.bReHeTensionStandard = false;
    } else if (item.testType == TestType::Compression) {
        sp.bPaperboxCompressStandard = false;
    }
    if (item.variant)
        sp.*item.variant = true;
}

bool IsCurrentTestDataEntry(const SYSPARA &sp, const TestDataMenuItem &item)
{
    if (item.testType != sp.CurrentTestType)
        return false;
    // Each flag of the family must be on exactly when it is this item's own. For a plain item no
    // flag matches its null variant, so all must be off; a type without variant rows passes on the
    // type alone.
    for (const TestDataMenuItem &entry : TestDataMenuItems)
        if (entry.testType == item.testType && entry.variant &&
            sp.*entry.variant != (entry.variant == item.variant))
            return false;
    return true;
}

const TestDataMenuItem *NamedTestDataEntry(int32_t machineType, const NamedTestType &named)
{
    if (!DataButtonDropsDown(machineType))
        return nullptr;
    const int32_t type = named.CurrentTestType;
    if (type == TestType::Tension)
        return FindTestDataMenuItem(tensionEntry(named.bOldTensionStandard, named.bSimpleTensionStandard,
                                                 named.bReHeTensionStandard));
    if (type == TestType::Compression)
        return FindTestDataMenuItem(named.bPaperboxCompressStandard ? "PaperboxCompressTestDataSubMenu"
                                                                    : "CompressionTestDataSubMenu");
    // The null check matters, since FindTestDataMenuItem passes the name straight to strcmp.
    const char *plain = plainItemOf(type);
    return plain ? FindTestDataMenuItem(plain) : nullptr;
}

const char *EntryInUse(const SYSPARA &sp)
{
    // At most one row can match, as each demands a different flag pattern, so table order does not
    // affect the result.
    for (const TestDataMenuItem &item : TestDataMenuItems)
        if (IsCurrentTestDataEntry(sp, item))
            return item.item;
    return nullptr;
}

ReopenSwitch AnalysisReopenSwitch(const SYSPARA &sp)
{
    const int32_t type = sp.CurrentTestType;
    // Tension is handled apart because plainItemOf would ignore its variant flags.
    if (type == TestType::Tension)
        return {false, tensionSwitch(sp)};
    if (type >= TestType::Compression && type <= TestType::PressboardPresspaper)
        return {false, plainItemOf(type)};
    // The spring type has a menu item, but machine 5 has no drop-down menu and goes through the
    // data button.
    if (type == TestType::Spring)
        return sp.MachineType == 5 ? ReopenSwitch{true, nullptr}
                                   : ReopenSwitch{false, plainItemOf(TestType::Spring)};
    if (type == TestType::Wood || type == TestType::TorsionSpring)
        return {true, nullptr};
    // Names neither the data button nor an item, so there is no board to re-open.
    return {};
}

const char *DataButtonSwitch(const SYSPARA &sp)
{
    const int32_t type = sp.CurrentTestType;
    // Tested before the fallback below, so a type with its own item keeps it on every machine.
    // Type 100 gets past this: on machine 0 it becomes the tension entry, on machine 4 null.
    if ((type >= TestType::Compression && type <= TestType::PressboardPresspaper) || type == TestType::Spring)
        return plainItemOf(type);
    // A type these machines have no entry for (the wood board's, left by a
    // change of the machine type) would leave the button without a board.
    if (type == TestType::Tension || DataButtonDropsDown(sp.MachineType))
        return tensionSwitch(sp);
    return nullptr;
}

// The inverse of the drop-down rule: machines 0 to 3 choose their type from the menu and get no
// value here.
std::optional<int32_t> SingleTypeOfMachine(int32_t machineType)
{
    switch (machineType) {
    case 4:
        return 100;
    case 5:
        return 101;
    case 6:
        return 102;
    case 7:
        return 17;
    default:
        return std::nullopt;
    }
}
