/*
 * Writes the two side-by-side demonstration templates, a workbook and a document, from the same
 * title, specimen count and naming function, so both use the same value names.
 */
#include "kovratest/office/DemoComplexTemplates.h"

#include "kovratest/office/DemoOfficeTemplates.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ComplexTitle = QStringLiteral("金属材料室温拉伸试验对比报告");
const QString ComplexBaseName = QStringLiteral("拉伸对比报告");

// KovraReport's name of a tension specimen's value.
QString specimenName(const QString &column, int n)
{
    // Column "X" of specimen 2, for example, gives "ID1X2".
    return QStringLiteral("ID1") + column + QString::number(n);
}

} // namespace

QStringList WriteDemoComplexTemplates(const QString &templeFolder)
{
    QStringList written;
    const QString workbook = QDir(templeFolder).filePath(ComplexBaseName + QStringLiteral(".xlsx"));
    // Each file is checked by itself: deleting one brings back only that one, and a user's edited
    // template is not overwritten.
    if (!QFileInfo::exists(workbook)) {
        // The skeleton's one sheet "Sheet1" is the report sheet.
        WriteDemoSideBySideWorkbook(workbook, ComplexTitle, QString(), DemoComplexSpecimens, specimenName);
        written << workbook;
    }
    const QString document = QDir(templeFolder).filePath(ComplexBaseName + QStringLiteral(".docx"));
    if (!QFileInfo::exists(document)) {
        WriteDemoSideBySideDocument(document, ComplexTitle, DemoComplexSpecimens, specimenName);
        written << document;
    }
    return written;
}
