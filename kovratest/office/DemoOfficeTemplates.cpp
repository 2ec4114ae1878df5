#include "kovratest/office/DemoOfficeTemplates.h"

#include "platform/OfficeDocx.h"
#include "platform/OfficeSkeleton.h"
#include "platform/OfficeXlsx.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString DemoTitle = QStringLiteral("金属材料室温拉伸试验报告");
const QString DemoBaseName = QStringLiteral("拉伸报告");

} // namespace

QStringList DemoOfficeColumns()
{
    return {QStringLiteral("批号"),
            QStringLiteral("编号"),
            QStringLiteral("材质"),
            QStringLiteral("规格"),
            QStringLiteral("试验日期"),
            QStringLiteral("试验人"),
            QStringLiteral("面积"),
            QStringLiteral("原始标距"),
            QStringLiteral("最大力"),
            QStringLiteral("抗拉强度"),
            QStringLiteral("上屈服强度"),
            QStringLiteral("下屈服强度"),
            QStringLiteral("规定非比例延伸强度"),
            QStringLiteral("断后伸长率"),
            QStringLiteral("断面收缩率"),
            QStringLiteral("弹性模量")};
}

QStringList WriteDemoOfficeTemplates(const QString &reportFolder)
{
    QStringList written;
    const QStringList columns = DemoOfficeColumns();
    const QString workbook = QDir(reportFolder).filePath(DemoBaseName + QStringLiteral(".xlsx"));
    if (!QFileInfo::exists(workbook)) {
        // The empty workbook first, then the office layer fills it in place.
        WriteOfficeSkeleton(workbook);
        XlsxDocument book = XlsxDocument::open(workbook);
        book.renameWorksheet(0, QStringLiteral("试验报表"));
        book.setCellText(0, CellRef{1, 1}, DemoTitle);
        int row = 3;
        for (const QString &column : columns) {
            book.setCellText(0, CellRef{row, 1}, column);
            book.defineName(column, 0, CellRef{row, 2});
            ++row;
        }
        book.defineName(QStringLiteral("曲线"), 0, CellRef{row + 1, 1});
        book.save(workbook);
        written << workbook;
    }
    const QString document = QDir(reportFolder).filePath(DemoBaseName + QStringLiteral(".docx"));
    if (!QFileInfo::exists(document)) {
        WriteOfficeSkeleton(document);
        DocxDocument doc = DocxDocument::open(document);
        doc.appendParagraph(DemoTitle);
        for (const QString &column : columns)
            doc.appendParagraph(column + QStringLiteral("：%") + column + QLatin1Char('%'));
        doc.appendParagraph(QStringLiteral("%曲线%"));
        doc.save(document);
        written << document;
    }
    return written;
}
