/*
 * Checks the default titles that report items get for a test type code and a field name.
 * DefaultItemTitle gives a title with its unit where one is known, the bare field name for other
 * fields of a known code, and nothing for an unknown code. The helper title() turns the missing
 * case into text, so the case table can compare plain strings. Wood strength also depends on a
 * registered index source, which the last test drives through a local variable.
 */
#include "kovratest/reports/DefaultItemTitles.h"

#include "ScopedValue.h"
#include "common/WoodTestItems.h"

#include <gtest/gtest.h>

namespace {

class DefaultItemTitles : public ::testing::Test
{
};

QString title(int32_t code, const QString &field)
{
    return DefaultItemTitle(code, field).value_or("<none>");
}

} // namespace

TEST_F(DefaultItemTitles, TwentyOneGroupsOf418Fields)
{
    const std::pair<int32_t, int> counts[] = {{1, 25},   {2, 17},   {3, 8},   {4, 8},  {5, 4},   {6, 51},
                                              {7, 17},   {8, 18},   {9, 11},  {10, 4}, {11, 18}, {12, 6},
                                              {13, 8},   {14, 16},  {15, 6},  {16, 6}, {17, 7},  {18, 6},
                                              {100, 10}, {101, 96}, {102, 76}};
    int total = 0;
    for (const auto &[code, count] : counts) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DefaultItemTitleFields(code).size(), count);
        total += int(DefaultItemTitleFields(code).size());
    }
    // Sum of the table above; a count changed there needs this total changed too.
    EXPECT_EQ(total, 418);
    EXPECT_TRUE(DefaultItemTitleFields(0).isEmpty());
}

TEST_F(DefaultItemTitles, FieldWithUnitOwnTitlesAndNamesLeftAsTheyAre)
{
    // Fields with no title of their own are expected back unchanged, as 最大力21 of code 6, one past
    // a range that ends at 20.
    const struct
    {
        int32_t code;
        const char *field;
        const char *title;
    } cases[] = {
        // the unit depends on the group
        {1, "最大力", "最大力(kN)"},
        {6, "最大力", "最大力(N)"},
        {100, "最大力", "最大力(N)"},
        {1, "弹性模量", "弹性模量(GPa)"},
        {100, "弹性模量", "弹性模量(MPa)"},
        {101, "弹性模量", "弹性模量"},
        {1, "面积", "面积(mm^2)"},
        {1, "试验温度", "试验温度(℃)"},
        {1, "断面收缩率", "断面收缩率(%)"},
        {2, "尺寸3", "尺寸3(mm)"},
        {6, "分离速度", "分离速度(mm/min)"},
        {8, "断后面积", "断后面积(mm^2)"},
        {7, "断后面积", "断后面积"},
        // ranges: both ends, and one past
        {6, "最大力1", "最大力1(N)"},
        {6, "最大力20", "最大力20(N)"},
        {6, "最大力21", "最大力21"},
        {6, "最小力0", "最小力0"},
        {1, "尺寸4", "尺寸4"},
        {101, "分段刚度10", "分段刚度10(N/mm)"},
        {101, "额定高度1", "额定高度1(mm)"},
        {101, "实际力值10", "实际力值10(N)"},
        {101, "初拉力", "初拉力(N)"},
        {102, "初拉力", "初拉力(kN)"},
        {102, "额定扭距10", "额定扭距10(N.m)"},
        {102, "实际角度3", "实际角度3(°)"},
        {102, "分段刚度1", "分段刚度1(N.m/°)"},
        // own titles
        {9, "插入力1", "第1次插入力(N)"},
        {9, "拔出力1", "第1次拔出力(N)"},
        {9, "拔出力10", "第10次拔出力(N)"},
        {9, "拔出力5", "拔出力5"},
        {9, "插入力2", "插入力2"},
        {9, "自锁装置拔出力", "带自锁装置拔出力(N)"},
        {9, "插入护套力", "插接件插入护套力(N)"},
        {9, "护套保持力", "插接件护套保持力(N)"},
        {10, "撕裂强度", "抗拉强度(N/mm)"},
        {16, "预载荷", "试验预载荷(N)"},
        {16, "主载荷", "试验主载荷(N)"},
        {16, "厚度", "试样厚度(mm)"},
        {16, "P1", "压缩率P1(%)"},
        {16, "P2", "压缩率P2(%)"},
        {18, "ω", "试样宽度(mm)"},
        {18, "α", "试样厚度(mm)"},
        {18, "F", "最大力(N)"},
        {18, "σ", "抗张强度(N/mm^2)"},
        {18, "S", "面积(mm)"},
        {18, "H", "高度(mm)"},
        {13, "Δ1", "Δ1(kN)"},
        {13, "L3", "L3(kN)"},
        {15, "△S2", "△S2(mm)"},
        {15, "载荷P1", "载荷P1(kN)"},
        {17, "杯突值", "杯突值(mm)"},
        {12, "试验湿度", "试验湿度(%)"},
        // whole text, case-sensitive
        {1, "批号", "批号"},
        {1, "最大力 ", "最大力 "},
        {1, "最大", "最大"},
        {18, "s", "s"},
        {16, "p1", "p1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(title(c.code, QString::fromUtf8(c.field)), QString::fromUtf8(c.title));
    }
}

TEST_F(DefaultItemTitles, CodesOutsideTheTwentyOneGiveNone)
{
    // 0 and 103 lie just outside the ends, 19 and 99 at the edges of the gap between 18 and 100.
    // 批号 comes back as itself under code 1, but here even it gives nothing.
    for (int32_t code : {0, 19, 99, 103, -1, 200}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(DefaultItemTitle(code, "最大力"));
        EXPECT_FALSE(DefaultItemTitle(code, "批号"));
    }
}

TEST_F(DefaultItemTitles, WoodStrengthFollowsTheBoardsTestItem)
{
    // No wood board registered: no test item shown.
    EXPECT_FALSE(DefaultItemTitle(100, "强度"));

    int index = -1;
    // The lambda holds index by reference, so each later assignment changes the source's answer
    // without registering again. index is declared first and so outlives itemIndex.
    const ScopedValue itemIndex(SetWoodTestItemIndexSource, [&index] { return index; });
    EXPECT_FALSE(DefaultItemTitle(100, "强度"));
    const char *titles[] = {"内结合强度(MPa)",   "静曲强度(MPa)",     "强度(MPa)",         "静曲强度(MPa)",
                            "强度(MPa)",         "表面结合强度(MPa)", "表面胶合强度(MPa)", "胶合强度(MPa)",
                            "胶层剪切强度(MPa)", "顺纹抗压强度(MPa)", "平面抗拉强度(MPa)", "布氏硬度(MPa)",
                            "木材硬度(MPa)"};
    for (index = 0; index < 13; ++index)
        EXPECT_EQ(title(100, "强度"), QString::fromUtf8(titles[index])) << index;
    // Titles do not simply repeat the item names: item 4, 握螺钉力, is titled 强度(MPa), and item 10,
    // 表面抗拉强度, is titled 平面抗拉强度(MPa).
    EXPECT_STREQ(WoodTestItems[4].item, "握螺钉力");
    EXPECT_STREQ(WoodTestItems[10].item, "表面抗拉强度");
    // One past the last title, the upper counterpart of the -1 tested above.
    index = 13;
    EXPECT_FALSE(DefaultItemTitle(100, "强度"));
    // Only the wood type asks the board.
    index = 0;
    // The same index 0 gives 内结合强度(MPa) for code 100.
    EXPECT_EQ(title(1, "强度"), "强度");
}
