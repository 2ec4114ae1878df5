#include "kovratest/office/DemoOfficeTemplates.h"

#include "platform/OfficeDocx.h"
#include "platform/OfficeXlsx.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The demonstration's office templates carry the names and placeholders that
// the office report fills: each column by its name, and "曲线" for the picture.
TEST(DemoOfficeTemplates, CarryTheNamesAndPlaceholdersOfTheOfficeReport)
{
    QTemporaryDir folder;
    const QStringList written = WriteDemoOfficeTemplates(folder.path());
    ASSERT_EQ(written.size(), 2);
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
    EXPECT_EQ(WriteDemoOfficeTemplates(folder.path()), QStringList{folder.filePath("拉伸报告.docx")});
    QFile again(folder.filePath("拉伸报告.xlsx"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), workbook);
}
