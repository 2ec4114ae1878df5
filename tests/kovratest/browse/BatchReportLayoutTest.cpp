#include "kovratest/browse/BatchReportLayout.h"
#include "kovratest/browse/BrowseSettings.h"

#include "common/SettingsTestSupport.h"
#include "platform/IniFile.h"
#include "platform/report/ReportRender.h"

#include <gtest/gtest.h>

#include <map>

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
    BrowseSettings s;                            // defaults: 80, 20, 20, 0, 50
    s.strTitle = QStringLiteral("钢筋拉伸报告"); // six Chinese characters: 12 bytes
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
    // A title that ends at 190: the table starts 10 below it.
    s.strTitle = "t";
    s.nTitleTop = 150;
    const std::vector<BatchReportObjects> pages =
        BatchReportTable(s, ReportPage(), {QStringLiteral("批号"), QStringLiteral("编号")},
                         {{"a1", "b1"}, {"a2", "b2"}, {QStringLiteral("长值"), ""}});
    ASSERT_EQ(pages.size(), 1u);
    const BatchReportObjects &o = pages[0];
    ASSERT_EQ(o.memos.size(), 8u);
    // The 12-point texts (an em of 15 units) stand 2 units below their row's
    // top line and end 3 above the next: no line runs through them.
    const std::vector<std::pair<QString, Box>> cells = {
        {"批号", {25, 202, 75, 18}}, {"编号", {105, 202, 75, 18}}, {"a1", {25, 222, 75, 18}},
        {"b1", {105, 222, 75, 18}},  {"a2", {25, 242, 75, 18}},    {"b2", {105, 242, 75, 18}},
        {"长值", {25, 262, 75, 18}}, {"", {105, 262, 75, 18}}};
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o.memos[i]->lines, QStringList{cells[i].first});
        EXPECT_EQ(box(o.memos[i]), cells[i].second);
        EXPECT_EQ(o.memos[i]->fontSize, 12);
        EXPECT_EQ(o.memos[i]->bandAlign, BandAlign::None);
        EXPECT_EQ(o.memos[i]->name(), QStringLiteral("Memo%1").arg(i + 1));
    }
    const std::vector<Box> expectedLines = {// head row: two column lines, the line under it
                                            {100, 200, 0, 20},
                                            {180, 200, 0, 20},
                                            {20, 220, 160, 0},
                                            // three data rows
                                            {100, 220, 0, 20},
                                            {180, 220, 0, 20},
                                            {20, 240, 160, 0},
                                            {100, 240, 0, 20},
                                            {180, 240, 0, 20},
                                            {20, 260, 160, 0},
                                            {100, 260, 0, 20},
                                            {180, 260, 0, 20},
                                            {20, 280, 160, 0},
                                            // top, left and bottom borders
                                            {20, 200, 160, 0},
                                            {20, 200, 0, 80},
                                            {20, 280, 160, 0}};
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
    s.strTitle = "t"; // ends at 90: the table stays at nTop
    const std::vector<BatchReportObjects> pages = BatchReportTable(s, ReportPage(), {}, {{}, {}});
    ASSERT_EQ(pages.size(), 1u);
    const BatchReportObjects &o = pages[0];
    EXPECT_TRUE(o.memos.empty());
    const std::vector<Box> expectedLines = {{-10, 130, 0, 0}, {-10, 160, 0, 0},  {-10, 190, 0, 0},
                                            {-10, 100, 0, 0}, {-10, 100, 0, 90}, {-10, 190, 0, 0}};
    EXPECT_EQ(lineBoxes(o), expectedLines);
}

// About thirty columns and more rows than a sheet holds, as 数据浏览 → 全选
// gives them: every text stays within its column, the table starts right
// below the headings, and what does not fit continues on further sheets.
// A sheet that continues the columns starts with 批号 and 编号 again, so a
// row there can be told from its neighbours.
TEST(BatchReportLayout, ColumnsAndRowsThatDoNotFitContinueOnFurtherPages)
{
    BrowseSettings s; // 80, 20, 20, 0, 50
    QStringList names;
    for (int k = 0; k < 30; ++k)
        names << (k == 0   ? QStringLiteral("批号")
                  : k == 1 ? QStringLiteral("编号")
                  : k == 3 ? QStringLiteral("规定非比例延伸强度")
                           : QStringLiteral("列%1").arg(k));
    std::vector<QStringList> rows;
    for (int r = 0; r < 60; ++r) {
        QStringList row;
        for (int k = 0; k < 30; ++k)
            row << (k == 5 ? QStringLiteral("2026-12-14 10:22:56") : QString::number(r * 100 + k));
        rows.push_back(row);
    }
    const ReportPage a4;
    const std::vector<BatchReportObjects> pages = BatchReportTable(s, a4, names, rows);

    // No heading: the table starts 10 below the top margin (36).
    const int right = int(2000 * 6.4 / 18);  // 711: the right margin
    const int bottom = int(2870 * 6.4 / 18); // 1020: the bottom margin
    std::vector<int> columnsPerPage;
    int rowsOnFirstSheets = 0;
    std::map<QString, int> headCells; // head-row texts: how often each is printed
    int cells = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        int columns = 0;
        for (const auto &line : pages[p].lines) {
            EXPECT_GE(line->left, s.nLeft);
            EXPECT_LE(line->left + line->width, right);
            EXPECT_GE(line->top, 46);
            EXPECT_LE(line->top + line->height, bottom);
            if (line->height > 0 && line->width == 0 && line->left > s.nLeft && line->top == 46)
                ++columns;
        }
        columnsPerPage.push_back(columns);
        ASSERT_GE(int(pages[p].memos.size()), columns);
        for (size_t m = 0; m < pages[p].memos.size(); ++m) {
            const auto &memo = pages[p].memos[m];
            ++cells;
            if (int(m) < columns)
                ++headCells[memo->lines.value(0)];
            // A text fits its cell: the cell lies between two column lines.
            EXPECT_LE(reportTextWidth(memo->lines.value(0), memo->fontName, memo->fontSize), memo->width)
                << memo->lines.value(0).toStdString();
        }
        // The head row begins with 批号 and 编号, at the table's left, and
        // each row of records with that record's own.
        ASSERT_GE(columns, 3);
        EXPECT_EQ(pages[p].memos[0]->lines, QStringList{"批号"});
        EXPECT_EQ(pages[p].memos[1]->lines, QStringList{"编号"});
        EXPECT_EQ(pages[p].memos[0]->left, s.nLeft + 5);
        EXPECT_EQ(pages[p].memos[size_t(columns)]->lines.value(0).toInt() % 100, 0);
        EXPECT_EQ(pages[p].memos[size_t(columns) + 1]->lines.value(0).toInt() % 100, 1);
        if (p == 0)
            rowsOnFirstSheets = int(pages[p].memos.size()) / std::max(1, columns) - 1;
    }
    // The head row on each sheet; every column other than the first two on
    // one sheet of each run of rows, those two on every sheet.
    const int sheetsOfRows = (60 + rowsOnFirstSheets - 1) / rowsOnFirstSheets;
    ASSERT_GT(rowsOnFirstSheets, 20);
    ASSERT_LT(rowsOnFirstSheets, 60);
    EXPECT_EQ(int(pages.size()) % sheetsOfRows, 0);
    const int sheetsAcross = int(pages.size()) / sheetsOfRows;
    EXPECT_GT(sheetsAcross, 2);
    EXPECT_EQ(cells, (28 + 2 * sheetsAcross) * (60 + sheetsOfRows));
    int total = 0;
    for (int p = 0; p < sheetsAcross; ++p)
        total += columnsPerPage[size_t(p)];
    EXPECT_EQ(total, 30 + 2 * (sheetsAcross - 1));
    ASSERT_EQ(headCells.size(), 30u);
    for (const auto &[name, count] : headCells)
        EXPECT_EQ(count, name == "批号" || name == "编号" ? int(pages.size()) : sheetsOfRows)
            << name.toStdString();
    EXPECT_GT(pages.size(), 4u);
    EXPECT_EQ(pages.back().lines.back()->name(), QStringLiteral("Line%1").arg([&] {
        int n = 0;
        for (const auto &page : pages)
            n += int(page.lines.size());
        return n;
    }()));
}

// Where the first two columns and the next one do not fit across a sheet,
// only the first is repeated.
TEST(BatchReportLayout, RepeatedColumnsLeaveRoomForTheNextOne)
{
    BrowseSettings s;
    const QString wideA(36, QChar(u'宽')); // about 550 units at 12 points
    const QString wideB(36, QChar(u'长'));
    const std::vector<BatchReportObjects> pages = BatchReportTable(
        s, ReportPage(), {QStringLiteral("批号"), wideA, wideB}, {QStringList{"B1", "1", "2"}});
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[1].memos.size(), 4u); // two columns, head row and one record
    EXPECT_EQ(pages[1].memos[0]->lines, QStringList{"批号"});
    EXPECT_EQ(pages[1].memos[1]->lines, QStringList{wideB});
    EXPECT_EQ(pages[1].memos[2]->lines, QStringList{"B1"});
    EXPECT_EQ(pages[1].memos[3]->lines, QStringList{"2"});
}

TEST(BatchReportLayout, TableStartsBelowTheHeadingsAndStaysAboveTheFeet)
{
    BrowseSettings s;
    s.strTitle = QStringLiteral("拉伸报告");  // 50 to 90
    s.strSubTitle = QStringLiteral("副标题"); // 90 to 130
    s.strCenterFoot = QStringLiteral("第一页");
    std::vector<QStringList> rows(80, QStringList{QStringLiteral("1")});
    ReportPage landscape;
    landscape.setOrientation(ReportOrientation::Landscape);
    const std::vector<BatchReportObjects> pages =
        BatchReportTable(s, landscape, {QStringLiteral("批号")}, rows);
    ASSERT_GT(pages.size(), 2u);
    EXPECT_EQ(pages[0].lines.front()->top, 140); // 10 below the sub-title
    const int feet = int(2100 * 6.4 / 18 - 20);
    for (const auto &page : pages)
        for (const auto &line : page.lines)
            EXPECT_LE(line->top + line->height, feet);
}

// 上边距 moves the table down; it never lifts the table over the headings,
// and a section without Top starts it right below them.
TEST(BatchReportLayout, TopMarginMovesTheTableDownButNeverOverTheHeadings)
{
    const struct
    {
        int top;
        bool headings; // title and sub-title, 50 to 130
        int tableTop;
    } cases[] = {{300, true, 300}, {300, false, 300}, {200, true, 200}, {150, true, 150},
                 {100, true, 140}, {0, true, 140},    {0, false, 46}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << (c.headings ? " with headings" : ""));
        BrowseSettings s;
        s.nTop = c.top;
        if (c.headings) {
            s.strTitle = QStringLiteral("拉伸报告");
            s.strSubTitle = QStringLiteral("副标题");
        }
        const std::vector<BatchReportObjects> pages =
            BatchReportTable(s, ReportPage(), {QStringLiteral("批号")}, {QStringList{"B1"}});
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].memos.size(), 2u);
        EXPECT_EQ(pages[0].lines.back()->top, c.tableTop + 40); // the bottom border under one record
        EXPECT_EQ(pages[0].memos[0]->top, c.tableTop + 2);      // the head row
        EXPECT_EQ(pages[0].memos[1]->top, c.tableTop + 22);     // the record
    }

    TempInstallFolder install;
    writeGbkFile(install.path("KovraTest.ini"), "[BrowseTension]\r\nTitle=拉伸报告\r\nSubTitle=副标题\r\n");
    BrowseSettings read;
    ReadBrowseSection(IniFile(install.path("KovraTest.ini")), "BrowseTension", read);
    EXPECT_EQ(BatchReportTable(read, ReportPage(), {QStringLiteral("批号")}, {}).at(0).memos.at(0)->top, 142);
}

// A 上边距 below the paper (1200 on A4, whose printable bottom is 1020, or
// 711 turned): the table starts as low as the head row and one row still
// fit, the sheets that continue it right below the headings, and every row
// stays on the paper; a larger value lays out the same.
TEST(BatchReportLayout, ATopBelowThePaperStartsTheTableAtTheLowestTopThatFits)
{
    const struct
    {
        ReportOrientation orientation;
        int bottom; // the printable bottom
    } papers[] = {{ReportOrientation::Portrait, 1020}, {ReportOrientation::Landscape, 711}};
    std::vector<QStringList> rows;
    for (int r = 0; r < 60; ++r)
        rows.push_back({QString::number(r), QStringLiteral("编%1").arg(r)});
    const QStringList names = {QStringLiteral("批号"), QStringLiteral("编号")};
    for (const auto &p : papers) {
        SCOPED_TRACE(p.bottom);
        ReportPage paper;
        paper.setOrientation(p.orientation);
        BrowseSettings s;
        s.strTitle = QStringLiteral("拉伸报告"); // 50 to 90
        s.nTop = 1200;
        EXPECT_EQ(BatchReportLowestTop(s, paper), p.bottom - 40);
        const std::vector<BatchReportObjects> pages = BatchReportTable(s, paper, names, rows);
        ASSERT_GT(pages.size(), 1u);
        EXPECT_EQ(pages[0].memos.at(0)->top, p.bottom - 40 + 2); // head row at the lowest top
        QStringList printed;
        for (size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE(n);
            for (const auto &line : pages[n].lines) {
                EXPECT_GE(line->top, 100);
                EXPECT_LE(line->top + line->height, p.bottom);
            }
            const auto &memos = pages[n].memos;
            ASSERT_GE(memos.size(), 4u);
            EXPECT_EQ(memos[0]->lines, QStringList{"批号"});
            for (size_t m = 2; m < memos.size(); m += 2)
                printed << memos[m]->lines.value(0);
            if (n > 0) {
                EXPECT_EQ(memos[0]->top, 102); // right below the title
                if (n + 1 < pages.size())
                    EXPECT_GT(memos.size() / 2 - 1, 10u); // rows on the sheet
            }
        }
        QStringList expected;
        for (const QStringList &row : rows)
            expected << row[0];
        EXPECT_EQ(printed, expected);

        s.nTop = 5000;
        const std::vector<BatchReportObjects> larger = BatchReportTable(s, paper, names, rows);
        ASSERT_EQ(larger.size(), pages.size());
        for (size_t n = 0; n < pages.size(); ++n)
            EXPECT_EQ(lineBoxes(larger[n]), lineBoxes(pages[n])) << n;
    }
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
        {"01", 4, {false, true}},            // short: the rest keep their state
        {"x0", 2, {true, false}},            // anything but '0' shows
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
    EXPECT_EQ(read.nTop, 0);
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
                                                "Left=20\r\nTop=0\r\nTitleTop=7\r\nLandscapePrint=1\r\n"));
    BrowseSettings back;
    ReadBrowseSection(ini, "BrowseTension", back);
    EXPECT_EQ(back.strDisp, "101");
    EXPECT_EQ(back.strTitle, QStringLiteral("标题"));
    EXPECT_EQ(back.nWidth, -3);
    EXPECT_TRUE(back.bLandscapePrint);
}
