#include "common/WoodTestItems.h"

const std::array<WoodTestItem, 13> WoodTestItems{{
    {0, "内结合强度", "内结合强度(MPa)"},
    {1, "静曲强度", "静曲强度(MPa)"},
    {2, "弹性模量", "强度(MPa)"},
    {3, "静曲强度和弹性模量", "静曲强度(MPa)"},
    {4, "握螺钉力", "强度(MPa)"},
    {5, "表面结合强度", "表面结合强度(MPa)"},
    {6, "表面胶合强度", "表面胶合强度(MPa)"},
    {7, "胶合强度", "胶合强度(MPa)"},
    {8, "胶层剪切强度", "胶层剪切强度(MPa)"},
    {9, "顺纹抗压强度", "顺纹抗压强度(MPa)"},
    {10, "表面抗拉强度", "平面抗拉强度(MPa)"},
    {11, "布氏硬度", "布氏硬度(MPa)"},
    {12, "木材硬度", "木材硬度(MPa)"},
}};

QString WoodStrengthReportTitle(int32_t index)
{
    if (index < 0 || index >= int32_t(WoodTestItems.size()))
        return QString();
    return QString::fromUtf8(WoodTestItems[size_t(index)].reportTitle);
}
