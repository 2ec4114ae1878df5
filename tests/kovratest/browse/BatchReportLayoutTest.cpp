#include "kovratest/browse/BatchReportLayout.h"
#include "kovratest/browse/BrowseSettings.h"

#include "common/SettingsTestSupport.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

namespace {

struct Box
{
    int left, top, width, height;
    bool operator==(const Box &) const = default;
};

template <typename View> Box box(const View &v)
{
    return {v->left, v->top, v->width, v->height};
}

std::vector<Box> lineBoxes(const BatchReportObjects &o)
{
    std::vector<Box> boxes;
    for (const auto &line : o.lines)
        boxes.push_back(box(line));
    return boxes;
}

} // namespace

TEST(BatchReportLayout, HeadingsOnTheWorkedExampleOfAnA4Page)
{
    BrowseSettings s; // defaults: 80, 20, 20, 200, 50
    s.strTitle = QStringLiteral("钢筋拉伸报告");  // six Chinese characters: 12 bytes
    s.strSubTitle = QStringLiteral("No.7 试验"); // 9 bytes
    s.strLeftHead = "L";
    s.strCenterHead = QStringLiteral("中间");
    s.strRightHead = "Right";
    s.strLeftFoot = "lf";
    s.strCenterFoot = QStringLiteral("页脚");
    s.strRightFoot = "r";
    const BatchReportObjects o = BatchReportHeadings(s, 2970);
    ASSERT_EQ(o.memos.size(), 8u);
    EXPECT_TRUE(o.lines.empty());
    const struct
    {
        const char *name;
        int size;
        BandAlign align;
        Box bounds;
    } expected[] = {
        {"Memo_Caption1", 18, BandAlign::Center, {297, 50, 180, 40}},
        {"Memo_Caption2", 16, BandAlign::Center, {317, 90, 135, 40}}, // trunc(379 - 61.2)
        {"Memo_LeftHead", 6, BandAlign::Left, {20, 20, 7, 20}},
        {"Memo_CenterHead", 6, BandAlign::Center, {20, 20, 28, 20}},
        {"Memo_RightHead", 6, BandAlign::Right, {20, 20, 35, 20}},
        {"Memo_LeftFoot", 6, BandAlign::Left, {20, 1036, 14, 20}},
        {"Memo_Centerfoot", 6, BandAlign::Center, {20, 1036, 28, 20}},
        {"Memo_RightFoot", 6, BandAlign::Right, {20, 1036, 7, 20}},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto &m = o.memos[i];
        EXPECT_EQ(m->name(), expected[i].name);
        EXPECT_EQ(m->fontName, "宋体");
        EXPECT_EQ(m->fontSize, expected[i].size);
        EXPECT_EQ(m->bandAlign, expected[i].align);
        EXPECT_EQ(box(m), expected[i].bounds);
        EXPECT_EQ(m->lines.size(), 1);
    }
    EXPECT_EQ(o.memos[0]->lines, QStringList{s.strTitle});
}

TEST(BatchReportLayout, EmptyTextsMakeNoMemoAndLongTitlesTruncateTowardZero)
{
    BrowseSettings s;
    EXPECT_TRUE(BatchReportHeadings(s, 2970).memos.empty());

    const struct
    {
        int bytes;
        int left;
    } cases[] = {{1, 372}, {5, 345}, {55, 5}, {56, -1}, {57, -8}, {100, -301}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        s.strTitle = QString(c.bytes, QLatin1Char('x'));
        const BatchReportObjects o = BatchReportHeadings(s, 2970);
        ASSERT_EQ(o.memos.size(), 1u);
        EXPECT_EQ(o.memos[0]->left, c.left);
        EXPECT_EQ(o.memos[0]->width, 15 * c.bytes);
    }
    // The feet follow the paper height given: a landscape A4 height of 2100.
    s.strTitle.clear();
    s.strRightFoot = "f";
    EXPECT_EQ(BatchReportHeadings(s, 2100).memos.at(0)->top, 726);
}

TEST(BatchReportLayout, TableOfThreeRowsOnTheDefaults)
{
    BrowseSettings s;
    const BatchReportObjects o =
        BatchReportTable(s, {QStringLiteral("批号"), QStringLiteral("编号")},
                         {{"a1", "b1"}, {"a2", "b2"}, {QStringLiteral("长的值超过了列宽很多"), ""}});
    ASSERT_EQ(o.memos.size(), 8u);
    const std::vector<std::pair<QString, Box>> cells = {
        {"批号", {25, 205, 200, 20}}, {"编号", {105, 205, 200, 20}}, {"a1", {25, 225, 200, 20}},
        {"b1", {105, 225, 200, 20}},  {"a2", {25, 245, 200, 20}},    {"b2", {105, 245, 200, 20}},
        {"长的值超过了列宽很多", {25, 265, 200, 20}}, {"", {105, 265, 200, 20}}};
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o.memos[i]->lines, QStringList{cells[i].first});
        EXPECT_EQ(box(o.memos[i]), cells[i].second);
        EXPECT_EQ(o.memos[i]->fontSize, 12);
        EXPECT_EQ(o.memos[i]->bandAlign, BandAlign::None);
        EXPECT_EQ(o.memos[i]->name(), QStringLiteral("Memo%1").arg(i + 1));
    }
    const std::vector<Box> expectedLines = {
        // head row: two column lines, the line under it
        {100, 200, 0, 20}, {180, 200, 0, 20}, {20, 220, 160, 0},
        // three data rows
        {100, 220, 0, 20}, {180, 220, 0, 20}, {20, 240, 160, 0},
        {100, 240, 0, 20}, {180, 240, 0, 20}, {20, 260, 160, 0},
        {100, 260, 0, 20}, {180, 260, 0, 20}, {20, 280, 160, 0},
        // top, left and bottom borders
        {20, 200, 160, 0}, {20, 200, 0, 80}, {20, 280, 160, 0}};
    EXPECT_EQ(lineBoxes(o), expectedLines);
    EXPECT_EQ(o.lines.back()->name(), "Line15");
}

TEST(BatchReportLayout, NoVisibleColumnGivesZeroWidthLinesAndNoCells)
{
    BrowseSettings s;
    s.nWidth = 50;
    s.nHeight = 30;
    s.nLeft = -10;
    s.nTop = 100;
    const BatchReportObjects o = BatchReportTable(s, {}, {{}, {}});
    EXPECT_TRUE(o.memos.empty());
    const std::vector<Box> expectedLines = {{-10, 130, 0, 0}, {-10, 160, 0, 0}, {-10, 190, 0, 0},
                                            {-10, 100, 0, 0}, {-10, 100, 0, 90}, {-10, 190, 0, 0}};
    EXPECT_EQ(lineBoxes(o), expectedLines);
}

TEST(BatchReportLayout, GbkLengthCountsTwoBytesPerChineseCharacter)
{
    EXPECT_EQ(GbkLength(""), 0);
    EXPECT_EQ(GbkLength("abc"), 3);
    EXPECT_EQ(GbkLength(QStringLiteral("试验ab")), 6);
    EXPECT_EQ(GbkLength(QStringLiteral("（，）")), 6);
}

TEST(BrowseSettings, TablesAndSectionsFollowTheSpecimenTables)
{
    const struct
    {
        int code;
        const char *work;
        const char *section;
    } cases[] = {{1, "tempTension", "BrowseTension"},
                 {8, "tempSteelWireStrand", "BrowseSteelWireStrand"},
                 {18, "tempPressboardPresspaper", "BrowsePressboardPresspaper"},
                 {100, "tempWood", "BrowseWood"},
                 {102, "tempTorsionSpring", "BrowseTorsionSpring"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const auto tables = BrowseTablesOf(c.code);
        ASSERT_TRUE(tables);
        EXPECT_EQ(tables->workTable, c.work);
        EXPECT_EQ(tables->section, c.section);
    }
    for (int code : {0, 19, 99, 103, -1})
        EXPECT_FALSE(BrowseTablesOf(code)) << code;
}

TEST(BrowseSettings, DispVisibilityByPosition)
{
    using V = std::vector<bool>;
    const struct
    {
        const char *disp;
        int listed;
        V visible;
    } cases[] = {
        {"", 5, {}},
        {"000", 3, {false, false, false}},
        {"01", 4, {false, true}},           // short: the rest keep their state
        {"x0", 2, {true, false}},           // anything but '0' shows
        {"1101111", 3, {true, true, false}}, // too long: the rest is ignored
        {"10", 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.disp);
        EXPECT_EQ(DispVisibility(c.disp, c.listed), c.visible);
    }
    EXPECT_EQ(DispText({true, false, false, true}), "1001");
    EXPECT_EQ(DispText({}), "");
}

TEST(BrowseSettings, SectionReadsDefaultsAndWritesTheFourteenKeysInOrder)
{
    TempInstallFolder install;
    const QString path = install.path("KovraTest.ini");
    IniFile ini(path);
    BrowseSettings read;
    read.nWidth = 1;
    read.strTitle = "old";
    ReadBrowseSection(ini, "BrowseTension", read);
    EXPECT_EQ(read.strTitle, "");
    EXPECT_EQ(read.nWidth, 80);
    EXPECT_EQ(read.nHeight, 20);
    EXPECT_EQ(read.nLeft, 20);
    EXPECT_EQ(read.nTop, 200);
    EXPECT_EQ(read.nTitleTop, 50);
    EXPECT_FALSE(read.bLandscapePrint);

    writeGbkFile(path, "[BrowseTension]\r\nDisp=101\r\n");
    BrowseSettings values;
    values.strTitle = QStringLiteral("标题");
    values.strRightFoot = "rf";
    values.nWidth = -3;
    values.nTitleTop = 7;
    values.bLandscapePrint = true;
    values.strDisp = "ignored";
    ASSERT_TRUE(WriteBrowseReportKeys(ini, "BrowseTension", values));
    EXPECT_EQ(readGbkFile(path), QStringLiteral("[BrowseTension]\r\nDisp=101\r\nTitle=标题\r\nSubTitle=\r\n"
                                                "LeftHead=\r\nCenterHead=\r\nRightHead=\r\nLeftFoot=\r\n"
                                                "CenterFoot=\r\nRightFoot=rf\r\nWidth=-3\r\nHeight=20\r\n"
                                                "Left=20\r\nTop=200\r\nTitleTop=7\r\nLandscapePrint=1\r\n"));
    BrowseSettings back;
    ReadBrowseSection(ini, "BrowseTension", back);
    EXPECT_EQ(back.strDisp, "101");
    EXPECT_EQ(back.strTitle, QStringLiteral("标题"));
    EXPECT_EQ(back.nWidth, -3);
    EXPECT_TRUE(back.bLandscapePrint);
}
