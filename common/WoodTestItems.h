#pragma once
// The thirteen test items of the wood-based panel test, defined once, in the
// order of the wood data board's item list (its list index is the item
// number the whole program uses): the list text stored in 测试项目, the
// settings section of the item's program values, the loading direction its
// pick sets, the rows of the control panel's wood page, the board's inputs
// and captions, the area rule, and the report title of 强度.

#include <QString>

#include <array>
#include <cstdint>

// Which dimensions give the area of an item; Unchanged keeps the area held.
enum class WoodAreaFormula { None, LengthWidth, WidthThickness, Diameter };

// The board's dimension inputs an item enables (label and edit), as bits.
enum WoodInput : uint8_t {
    WoodLength = 1,       // 长度 L
    WoodWidth = 2,        // 宽度 b
    WoodThickness = 4,    // 厚度 t
    WoodDiameter = 8,     // 直径 d
    WoodArea = 16,        // 面积 So
    WoodCoefficient = 32, // 系数 K
    WoodSpan = 64,        // 支座间距 l
};

// A row of the wood page: its caption and the key of its value in the item's
// section, with the value taken when the key is missing or no number. A row
// without a caption is hidden for the item.
struct WoodPageRow
{
    const char *caption = nullptr;
    const char *key = nullptr;
    double fallback = 0;
};

struct WoodTestItem
{
    int32_t index;
    const char *item;    // the list's text, stored in the column 测试项目
    const char *section; // settings section; also the page's group caption
    // LoadDirection the pick sets (1 tension "拉", 2 compression "压"); 0
    // leaves the direction and its button as they are.
    int32_t direction;
    std::array<WoodPageRow, 4> rows;
    uint8_t inputs;              // WoodInput bits
    const char *forceCaption;    // the 最大力 label
    const char *strengthCaption; // the 强度 label
    bool strengthEnabled;        // the 强度 label and edit
    bool modulus;                // 弹性模量 label and edit enabled
    bool moisture;               // 含水率 label and edit enabled
    WoodAreaFormula area;
    const char *reportTitle; // default report title of 强度
};

namespace WoodItemRows {
constexpr WoodPageRow Preload{"预紧速度(mm/min):", "预紧速度", 20.0};
constexpr WoodPageRow Speed{"加载速度(mm/min):", "加载速度", 20.0};
constexpr std::array<WoodPageRow, 4> PreloadForceRate{
    Preload, {"加载速度(N/min):", "加载速度", 50.0}, {}, {}};
constexpr std::array<WoodPageRow, 4> PreloadStressRate{
    Preload, {"加载速度(MPa/min):", "加载速度", 50.0}, {}, {}};
constexpr std::array<WoodPageRow, 4> SpeedOnly{Speed, {}, {}, {}};
constexpr const char *Breaking = "破坏载荷(N):";
constexpr const char *Maximum = "最大载荷(N):";
} // namespace WoodItemRows

// clang-format off
inline constexpr std::array<WoodTestItem, 13> WoodTestItems{{
    {0, "内结合强度", "内结合强度试验", 1, WoodItemRows::PreloadForceRate,
     WoodLength | WoodWidth | WoodArea, WoodItemRows::Breaking, "内结合强度(MPa):", true, false, false,
     WoodAreaFormula::LengthWidth, "内结合强度(MPa)"},
    {1, "静曲强度", "静曲强度试验", 2, WoodItemRows::PreloadStressRate,
     WoodWidth | WoodThickness | WoodSpan, WoodItemRows::Breaking, "静曲强度(MPa):", true, false, false,
     WoodAreaFormula::WidthThickness, "静曲强度(MPa)"},
    {2, "弹性模量", "弹性模量试验", 2, WoodItemRows::SpeedOnly,
     WoodWidth | WoodThickness | WoodSpan, WoodItemRows::Breaking, "静曲强度(MPa):", false, true, false,
     WoodAreaFormula::None, "强度(MPa)"},
    {3, "静曲强度和弹性模量", "静曲强度和弹性模量试验", 2, WoodItemRows::SpeedOnly,
     WoodWidth | WoodThickness | WoodSpan, WoodItemRows::Breaking, "静曲强度(MPa):", true, true, false,
     WoodAreaFormula::WidthThickness, "静曲强度(MPa)"},
    {4, "握螺钉力", "握螺钉力试验", 1, {{{"拔除速度(mm/min):", "拔除速度", 20.0}, {}, {}, {}}},
     WoodLength | WoodWidth | WoodThickness, WoodItemRows::Breaking, "强度(MPa):", false, false, false,
     WoodAreaFormula::None, "强度(MPa)"},
    {5, "表面结合强度", "表面结合强度试验", 1, WoodItemRows::PreloadForceRate,
     WoodDiameter, WoodItemRows::Breaking, "表面结合强度(MPa):", true, false, false,
     WoodAreaFormula::Diameter, "表面结合强度(MPa)"},
    {6, "表面胶合强度", "表面胶合强度试验", 1, WoodItemRows::SpeedOnly,
     WoodArea, WoodItemRows::Breaking, "表面胶合强度(MPa):", true, false, false,
     WoodAreaFormula::None, "表面胶合强度(MPa)"},
    {7, "胶合强度", "胶合强度试验", 1, WoodItemRows::PreloadStressRate,
     WoodLength | WoodWidth | WoodArea | WoodCoefficient, WoodItemRows::Breaking, "胶合强度(MPa):", true, false,
     false, WoodAreaFormula::LengthWidth, "胶合强度(MPa)"},
    {8, "胶层剪切强度", "胶层剪切强度试验", 2, WoodItemRows::SpeedOnly,
     WoodLength | WoodWidth | WoodArea, WoodItemRows::Breaking, "胶层剪切强度(MPa):", true, false, false,
     WoodAreaFormula::LengthWidth, "胶层剪切强度(MPa)"},
    {9, "顺纹抗压强度", "顺纹抗压强度试验", 2, WoodItemRows::SpeedOnly,
     WoodWidth | WoodThickness | WoodArea, WoodItemRows::Breaking, "顺纹抗压强度(MPa):", true, false, true,
     WoodAreaFormula::WidthThickness, "顺纹抗压强度(MPa)"},
    // Listed as 表面, stored and applied under the section of 平面抗拉强度.
    {10, "表面抗拉强度", "平面抗拉强度试验", 1, WoodItemRows::SpeedOnly,
     WoodWidth | WoodThickness | WoodArea, WoodItemRows::Breaking, "平面抗拉强度(MPa):", true, false, false,
     WoodAreaFormula::WidthThickness, "平面抗拉强度(MPa)"},
    {11, "布氏硬度", "布氏硬度测定试验", 0,
     {{WoodItemRows::Preload, {"加载速度(mm/min):", "加载速度", 50.0}, {"保持载荷(N):", "保持载荷", 2450.0},
       {"保持时间(min):", "保持时间", 1.0}}},
     0, WoodItemRows::Maximum, "布氏硬度(MPa):", true, false, true,
     WoodAreaFormula::None, "布氏硬度(MPa)"},
    // A force: its caption reads (N).
    {12, "木材硬度", "木材硬度测定试验", 0,
     {{WoodItemRows::Preload, {"加载速度(mm/min):", "加载速度", 50.0}, {"压入深度(mm):", "压入深度", 5.64}, {}}},
     WoodCoefficient, WoodItemRows::Maximum, "木材硬度(N):", true, false, true,
     WoodAreaFormula::None, "木材硬度(MPa)"},
}};
// clang-format on

// The item of a list index; null outside 0 ... 12 (no item selected).
constexpr const WoodTestItem *WoodTestItemAt(int32_t index)
{
    return index >= 0 && index < int32_t(WoodTestItems.size()) ? &WoodTestItems[size_t(index)] : nullptr;
}

// The report title of 强度 for a list index; empty for an index outside the
// table (no item shown, or a value that is none of the items).
QString WoodStrengthReportTitle(int32_t index);
