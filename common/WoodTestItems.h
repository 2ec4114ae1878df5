#pragma once
// The test items of the wood-based panel test, in the order of the wood data
// board's test-item list (its item index is the row's index), with the title
// a report item of the field 强度 takes for each.

#include <QString>

#include <array>
#include <cstdint>

struct WoodTestItem
{
    int32_t index;
    const char *item;        // the list's text, stored in the column 测试项目
    const char *reportTitle; // default report title of 强度
};

extern const std::array<WoodTestItem, 13> WoodTestItems;

// The report title of 强度 for a list index; empty for an index outside the
// table (no item shown, or a value that is none of the items).
QString WoodStrengthReportTitle(int32_t index);
