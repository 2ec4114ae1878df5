/*
 * Holds the per-type differences of the test-type switches as a constant table and builds captions
 * from it. A caller finds a row by its code and passes it on to get the main window's caption,
 * which is put together from machine title, role and test text. An empty result tells the caller
 * to leave the caption alone. The deformation range caption is independent of the table.
 */
#include "kovratest/shell/TestTypeSwitch.h"

#include "kovratest/shell/MainFrameRules.h"
#include "platform/NumberFormat.h"

#include <array>

namespace {

using A = SwitchActivation;
using S = SameTypeRule;

// The codes jump from 18 to 101, so a row is found by searching, not by index. Code 3 alone has
// CloseAndReshow, and code 16 alone has a fixed machine title.
const std::array<TestTypeSwitchRow, 19> rows{{
    {1, "数据板-拉伸试验", "金属材料室温拉伸试验(GB/T228-2002)", A::BoardAndAnalysis, S::Light, nullptr, false},
    {2, "数据板-压缩试验", "金属材料压缩试验(GB7314-87)", A::None, S::Light, nullptr, false},
    {3, "数据板-弯曲试验", "金属材料弯曲试验(三点)(GB/T14452-93)", A::None, S::CloseAndReshow, nullptr, false},
    {4, "数据板-剪切试验", "金属材料剪切试验(用户定制)", A::None, S::Light, nullptr, false},
    {5, "数据板-车轮静压试验", "车轮静压试验(用户定制)", A::None, S::Light, nullptr, false},
    {6, "数据板-剥离试验", "剥离强度试验", A::None, S::Light, nullptr, false},
    {7, "数据板-预应力混凝土用钢绞线试验", "预应力混凝土用钢绞线试验(GB/T5224-2003)", A::BoardAndAnalysis, S::Light,
     nullptr, false},
    {8, "数据板-预应力混凝土用钢丝试验", "预应力混凝土用钢丝试验(GB/T5223-2002)", A::BoardAndAnalysis, S::Light,
     nullptr, false},
    {9, "数据板-车用电线束插接器试验", "车用电线束插接器试验方法(QC/T417.1-2001)", A::BoardAndAnalysis, S::Light,
     nullptr, false},
    {10, "数据板-撕裂试验", "撕裂强度试验", A::None, S::Light, nullptr, false},
    {11, "数据板-橡胶拉伸强度试验", "橡胶拉伸强度试验(GB/T528-1998)", A::None, S::Light, nullptr, false},
    {12, "数据板-胶粘剂拉伸剪切强度试验", "胶粘剂拉伸剪切强度试验(GB7124-86)", A::None, S::Light, nullptr, false},
    {13, "数据板-金属三脚架试验", "金属三脚架性能试验(用户定制)", A::None, S::Light, nullptr, false},
    {14, "数据板-预应力混凝土用钢棒试验", "预应力混凝土用钢棒试验(GB/T5223.3-2005)", A::BoardAndAnalysis, S::Light,
     nullptr, false},
    {15, "数据板-滑移试验", "滑移性能试验(用户定制)", A::None, S::Light, nullptr, false},
    {16, nullptr, nullptr, A::None, S::Light, "微机控制压缩回弹试验机测控系统", false},
    {17, "数据板-杯突试验", "金属杯突试验(GB4156-84/E643-78)", A::None, S::Light, nullptr, true},
    {18, "数据板", "电工用压纸板和薄纸板试验方法(JB/T 8989.2-1999)", A::None, S::Light, nullptr, true},
    {101, "数据板-弹簧性能试验", "弹簧性能试验", A::None, S::Light, nullptr, false},
}};

// The universal machines' titles for every switch, the cupping machine's for
// the rows that name it; the main window's own title rule gives the texts.
std::optional<QString> machineTitle(const TestTypeSwitchRow &row, int32_t machineType)
{
    // Tested first, so code 16 gets its fixed title on any machine type.
    if (row.machineTitleAlways)
        return QString::fromUtf8(row.machineTitleAlways);
    // Types 0 to 3 get a title with every row. Type 7 gets one with codes 17 and 18, but nothing
    // with code 1, for example.
    const bool universal = machineType >= 0 && machineType <= 3;
    if (universal || (machineType == 7 && row.cuppingMachineTitle))
        return ShowTitle(machineType, 0);
    return std::nullopt;
}

} // namespace

// The pointer leads into the constant table: it stays valid for the whole run and must not be
// deleted.
const TestTypeSwitchRow *TestTypeSwitchOf(int32_t code)
{
    for (const TestTypeSwitchRow &row : rows)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The test text is a parameter of its own, and row.testText is not read here, so a caller can pass
// a variant's text with the same row.
std::optional<QString> SwitchCaption(const TestTypeSwitchRow &row, const SYSPARA &sp, int32_t userRight,
                                     const char *testText)
{
    const std::optional<QString> title = machineTitle(row, sp.MachineType);
    if (!title)
        return std::nullopt;
    QString caption = *title;
    if (sp.RightsManagement)
        caption += RoleSuffix(userRight);
    // Null leaves the part out; an empty text would still add "--[]".
    if (testText)
        caption += QStringLiteral("--[") + QString::fromUtf8(testText) + QStringLiteral("]");
    return caption;
}

// The button is used as an index unchecked and must be 0 to 3. A full scale of 2.5 with button 3
// gives 2.5 x 0.1 = 0.25, shown as "0.25mm".
QString DeforRangeCaption(double fullScale, int button)
{
    static constexpr double factors[4] = {1.0, 0.5, 0.2, 0.1};
    return FormatFloat(QStringLiteral("###0.###"), fullScale * factors[button]) + QStringLiteral("mm");
}
