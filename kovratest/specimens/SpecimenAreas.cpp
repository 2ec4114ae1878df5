#include "kovratest/specimens/SpecimenAreas.h"

#include "common/Rounding.h"
#include "common/SysPara.h"
#include "platform/NumberFormat.h"

namespace {

// The sheets' own constant; the wire and bar sheets use the full one.
constexpr double SheetPi = 3.1415926;
constexpr double FullPi = 3.141592653589793;

} // namespace

float DimensionValue(const QString &text)
{
    return text.isEmpty() ? 0.0f : float(StrToFloat(text));
}

bool IsDimensionText(const QString &text)
{
    double value = 0;
    return text.isEmpty() || TryStrToFloat(text, value);
}

float TypedDimensionValue(const QString &text)
{
    return IsNumberStart(text) ? 0.0f : DimensionValue(text);
}

float RoundArea(float diameter)
{
    return float(SheetPi * diameter * diameter * 0.25);
}

float PlateArea(float width, float thickness)
{
    return float(double(width) * thickness);
}

float PipeSection(float outer, float wall)
{
    return float(SheetPi * wall * double(outer - wall));
}

float PipeArea(float outer, float wall)
{
    const float area = PipeSection(outer, wall);
    return area < 0.1f ? 0.0f : area;
}

std::optional<float> StrandArea(int wireIndex, float diameter)
{
    // The wire count times 3.1415926 / 4.
    static constexpr double factors[] = {1.5707963, 2.35619445, 5.49778705};
    if (wireIndex < 0 || wireIndex > 2)
        return std::nullopt;
    return float(factors[wireIndex] * diameter * diameter);
}

float WireArea(float diameter)
{
    return float(FullPi * diameter * diameter * 0.25);
}

std::optional<WoodInputs> WoodItemInputs(int item)
{
    // clang-format off
    static constexpr WoodInputs items[] = {
        {1, 1, 0, 0, 1, 0, 0, 0}, // 内结合强度
        {0, 1, 1, 0, 1, 0, 1, 0}, // 静曲强度
        {0, 1, 1, 0, 1, 0, 1, 0}, // 弹性模量
        {0, 1, 1, 0, 1, 0, 1, 0}, // 静曲强度和弹性模量
        {1, 1, 1, 0, 0, 0, 0, 0}, // 握螺钉力
        {0, 0, 0, 1, 1, 0, 0, 0}, // 表面结合强度
        {0, 0, 0, 0, 1, 0, 0, 0}, // 表面胶合强度
        {1, 1, 0, 0, 1, 1, 0, 0}, // 胶合强度
        {1, 1, 0, 0, 1, 0, 0, 0}, // 胶层剪切强度
        {0, 1, 1, 0, 1, 0, 0, 0}, // 顺纹抗压强度
        {0, 1, 1, 0, 1, 0, 0, 0}, // 表面抗拉强度
        {0, 0, 0, 0, 0, 0, 0, 0}, // 布氏硬度
        {0, 0, 0, 0, 1, 1, 0, 1}, // 木材硬度
    };
    // clang-format on
    if (item < 0 || item >= int(std::size(items)))
        return std::nullopt;
    return items[item];
}

WoodAreaFormula WoodItemFormula(int item)
{
    // The wood board's rule, so that the sheet and the board derive one area.
    const WoodTestItem *entry = WoodTestItemAt(item);
    return entry ? entry->area : WoodAreaFormula::None;
}

std::optional<float> WoodItemArea(int item, const std::function<float(WoodInput)> &dimension)
{
    switch (WoodItemFormula(item)) {
    case WoodAreaFormula::LengthWidth: {
        const float length = dimension(WoodLength);
        return PlateArea(length, dimension(WoodWidth));
    }
    case WoodAreaFormula::WidthThickness: {
        const float width = dimension(WoodWidth);
        return PlateArea(width, dimension(WoodThickness));
    }
    case WoodAreaFormula::Diameter:
        return RoundArea(dimension(WoodDiameter));
    case WoodAreaFormula::None:
        break;
    }
    return std::nullopt;
}

QString FixedAreaText(float area)
{
    return FloatToStrFixed(area, 7, 2);
}

QString SettingsAreaText(float area, const SYSPARA &settings)
{
    if (settings.bAreaEffective)
        return RoundDecimalString(double(area), settings.nAreaEffectiveNumber);
    return FloatToStrFixed(area, 7, settings.nAeraPrecision);
}
