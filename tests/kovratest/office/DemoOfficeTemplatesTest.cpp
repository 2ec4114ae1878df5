#include "kovratest/office/DemoOfficeTemplates.h"
#include "kovratest/office/DemoComplexTemplates.h"

#include "platform/OfficeDocx.h"
#include "platform/OfficeXlsx.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

// The demonstration's office templates carry the names and placeholders that
// the office report fills: each column by its name, and "曲线" for the picture.
TEST(DemoOfficeTemplates, CarryTheNamesAndPlaceholdersOfTheOfficeReport)
{
    QTemporaryDir folder;
    const QStringList written = WriteDemoOfficeTemplates(folder.path());
    ASSERT_EQ(written.size(), 4);
    const QStringList columns = DemoOfficeColumns();
    ASSERT_TRUE(columns.contains("最大力"));
    ASSERT_TRUE(columns.contains("批号"));

    XlsxDocument book = XlsxDocument::open(folder.filePath("拉伸报告.xlsx"));
    EXPECT_EQ(book.worksheetName(0), "试验报表");
    for (int i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].toStdString());
        const auto cell = book.namedCell(0, columns[i]);
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(*cell, (CellRef{3 + i, 2}));
        EXPECT_EQ(book.cell(0, CellRef{3 + i, 1}).text, columns[i]); // its label beside it
    }
    const auto curve = book.namedCell(0, "曲线");
    ASSERT_TRUE(curve.has_value());
    EXPECT_GT(curve->row, 2 + int(columns.size()));

    DocxDocument document = DocxDocument::open(folder.filePath("拉伸报告.docx"));
    const QStringList paragraphs = document.paragraphTexts();
    EXPECT_TRUE(paragraphs.contains("最大力：%最大力%"));
    EXPECT_TRUE(paragraphs.contains("批号：%批号%"));
    EXPECT_TRUE(paragraphs.contains("%曲线%"));
    EXPECT_EQ(document.replaceAll("%批号%", "B-1", false, false), 1);

    // A second run keeps what is there.
    QFile::remove(folder.filePath("拉伸报告.docx"));
    const QByteArray workbook = [&] {
        QFile f(folder.filePath("拉伸报告.xlsx"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QFile::remove(folder.filePath("拉伸成批报告.xlsx"));
    EXPECT_EQ(WriteDemoOfficeTemplates(folder.path()),
              (QStringList{folder.filePath("拉伸报告.docx"), folder.filePath("拉伸成批报告.xlsx")}));
    QFile again(folder.filePath("拉伸报告.xlsx"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), workbook);
}

// The batch templates hold each record's values under its number, side by
// side: 最大力1 ... in the workbook, %最大力1% ... in the document.
TEST(DemoOfficeTemplates, BatchTemplatesCarryNumberedNamesAndPlaceholders)
{
    QTemporaryDir folder;
    ASSERT_EQ(WriteDemoOfficeTemplates(folder.path()).size(), 4);
    const QStringList columns = DemoOfficeColumns();
    XlsxDocument book = XlsxDocument::open(folder.filePath("拉伸成批报告.xlsx"));
    EXPECT_EQ(book.worksheetName(0), "试验报表");
    EXPECT_EQ(book.cell(0, CellRef{3, 1 + DemoBatchSpecimens}).text,
              QStringLiteral("试样%1").arg(DemoBatchSpecimens));
    for (int i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].toStdString());
        EXPECT_EQ(book.cell(0, CellRef{4 + i, 1}).text, columns[i]);
        for (int n = 1; n <= DemoBatchSpecimens; ++n)
            EXPECT_EQ(book.namedCell(0, columns[i] + QString::number(n)), (CellRef{4 + i, 1 + n}));
        EXPECT_FALSE(book.namedCell(0, columns[i] + QString::number(DemoBatchSpecimens + 1)).has_value());
    }
    EXPECT_TRUE(book.namedCell(0, "曲线").has_value());

    DocxDocument document = DocxDocument::open(folder.filePath("拉伸成批报告.docx"));
    const QStringList paragraphs = document.paragraphTexts();
    EXPECT_TRUE(paragraphs.contains("批号：%批号1% / %批号2% / %批号3% / %批号4%"))
        << paragraphs.join('|').toStdString();
    EXPECT_EQ(paragraphs.last(), "%曲线%");
}

namespace {

// What a text needs at least, in Excel's column width (digits of the default
// font): a CJK character is as wide as two digits, and a little room is kept
// at the cell's edges.
double neededWidth(const QString &text)
{
    double width = 1;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

} // namespace

// Every demonstration workbook shows its labels and values whole: the
// labels' column takes the longest label, "规定非比例延伸强度", and each value
// column a date.
TEST(DemoOfficeTemplates, WorkbookColumnsTakeTheLongestLabelAndADate)
{
    QTemporaryDir folder;
    ASSERT_EQ(WriteDemoOfficeTemplates(folder.path()).size(), 4);
    ASSERT_EQ(WriteDemoComplexTemplates(folder.path()).size(), 2);
    double longest = 0;
    for (const QString &column : DemoOfficeColumns())
        longest = std::max(longest, neededWidth(column));
    ASSERT_EQ(longest, neededWidth("规定非比例延伸强度"));
    const struct
    {
        const char *file;
        int values;
    } workbooks[] = {{"拉伸报告.xlsx", 1},
                     {"拉伸成批报告.xlsx", DemoBatchSpecimens},
                     {"拉伸对比报告.xlsx", DemoComplexSpecimens}};
    for (const auto &workbook : workbooks) {
        SCOPED_TRACE(workbook.file);
        XlsxDocument book = XlsxDocument::open(folder.filePath(QString::fromUtf8(workbook.file)));
        EXPECT_GE(book.columnWidth(0, 1).value_or(0), longest);
        for (int column = 2; column <= 1 + workbook.values; ++column)
            EXPECT_GE(book.columnWidth(0, column).value_or(0), neededWidth("2026-12-15")) << column;
    }
}
