#include "kovratest/office/DemoComplexTemplates.h"

#include "kovratest/office/DemoOfficeTemplates.h"
#include "platform/OfficeDocx.h"
#include "platform/OfficeSkeleton.h"
#include "platform/OfficeXlsx.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ComplexTitle = QStringLiteral("金属材料室温拉伸试验对比报告");
const QString ComplexBaseName = QStringLiteral("拉伸对比报告");

// KovraReport's name of a tension specimen's value.
QString specimenName(const QString &column, int n)
{
    return QStringLiteral("ID1") + column + QString::number(n);
}

} // namespace

QStringList WriteDemoComplexTemplates(const QString &templeFolder)
{
    QStringList written;
    const QStringList columns = DemoOfficeColumns();
    const QString workbook = QDir(templeFolder).filePath(ComplexBaseName + QStringLiteral(".xlsx"));
    if (!QFileInfo::exists(workbook)) {
        WriteOfficeSkeleton(workbook);
        XlsxDocument book = XlsxDocument::open(workbook);
        // The skeleton's one sheet "Sheet1" is the report sheet.
        book.setCellText(0, CellRef{1, 1}, ComplexTitle);
        book.setCellText(0, CellRef{3, 1}, QStringLiteral("项目"));
        for (int n = 1; n <= DemoComplexSpecimens; ++n)
            book.setCellText(0, CellRef{3, 1 + n}, QStringLiteral("试样%1").arg(n));
        int row = 4;
        for (const QString &column : columns) {
            book.setCellText(0, CellRef{row, 1}, column);
            for (int n = 1; n <= DemoComplexSpecimens; ++n)
                book.defineName(specimenName(column, n), 0, CellRef{row, 1 + n});
            ++row;
        }
        book.defineName(QStringLiteral("曲线"), 0, CellRef{row + 1, 1});
        book.save(workbook);
        written << workbook;
    }
    const QString document = QDir(templeFolder).filePath(ComplexBaseName + QStringLiteral(".docx"));
    if (!QFileInfo::exists(document)) {
        WriteOfficeSkeleton(document);
        DocxDocument doc = DocxDocument::open(document);
        doc.appendParagraph(ComplexTitle);
        for (const QString &column : columns) {
            QStringList marks;
            for (int n = 1; n <= DemoComplexSpecimens; ++n)
                marks << QLatin1Char('%') + specimenName(column, n) + QLatin1Char('%');
            doc.appendParagraph(column + QStringLiteral("：") + marks.join(QStringLiteral(" / ")));
        }
        doc.appendParagraph(QStringLiteral("%曲线%"));
        doc.save(document);
        written << document;
    }
    return written;
}
