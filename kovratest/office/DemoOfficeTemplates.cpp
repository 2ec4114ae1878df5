/*
 * Builds report templates by putting an office skeleton on disk, opening it, adding labels and
 * places for values, and saving it back. One list of column names drives the rows of the workbooks
 * and the lines of the documents. The same names become cell names and percent-sign placeholders,
 * which is how a later fill finds where a value goes. The folder-level function writes the single
 * templates itself and hands the batch ones to the side-by-side writers, which get each specimen's
 * names from a callback.
 */
#include "kovratest/office/DemoOfficeTemplates.h"

#include "platform/OfficeDocx.h"
#include "platform/OfficeSkeleton.h"
#include "platform/OfficeXlsx.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString DemoTitle = QStringLiteral("金属材料室温拉伸试验报告");
const QString DemoBaseName = QStringLiteral("拉伸报告");
const QString DemoBatchTitle = QStringLiteral("金属材料室温拉伸试验报告（成批）");
const QString DemoBatchBaseName = QStringLiteral("拉伸成批报告");

// The empty workbook first, then the office layer fills it in place.
XlsxDocument newWorkbook(const QString &path, const QString &sheetName, const QString &title)
{
    WriteOfficeSkeleton(path);
    XlsxDocument book = XlsxDocument::open(path);
    if (!sheetName.isEmpty())
        book.renameWorksheet(0, sheetName);
    // Sheets count from 0 but rows and columns from 1, so this is A1 of the first sheet.
    book.setCellText(0, CellRef{1, 1}, title);
    // Handed back open and unsaved: the callers add their cells and then save to the same path.
    return book;
}

} // namespace

// The fills look a place up by the record set's field name, so a name changed here alone would
// leave its place without a value. None of the names ends in a digit, which keeps them distinct
// from a batch name with its record number.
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

void WriteDemoSideBySideWorkbook(const QString &path, const QString &title, const QString &sheetName,
                                 int specimens, const DemoSpecimenName &nameOf)
{
    XlsxDocument book = newWorkbook(path, sheetName, title);
    book.setColumnWidth(0, 1, 1, DemoLabelColumnWidth);
    // Specimen n sits in column 1 + n, so four specimens take columns 2 to 5, B to E.
    book.setColumnWidth(0, 2, 1 + specimens, DemoValueColumnWidth);
    book.setCellText(0, CellRef{3, 1}, QStringLiteral("项目"));
    for (int n = 1; n <= specimens; ++n)
        book.setCellText(0, CellRef{3, 1 + n}, QStringLiteral("试样%1").arg(n));
    int row = 4;
    for (const QString &column : DemoOfficeColumns()) {
        book.setCellText(0, CellRef{row, 1}, column);
        // Only names the cells and puts no text in them: 最大力 is the ninth name, so its specimen 2
        // is row 12, column 3, C12.
        for (int n = 1; n <= specimens; ++n)
            book.defineName(nameOf(column, n), 0, CellRef{row, 1 + n});
        ++row;
    }
    // The 16 names fill rows 4 to 19 and leave row at 20, so the curve's name lands on A21 with a
    // blank row above it.
    book.defineName(QStringLiteral("曲线"), 0, CellRef{row + 1, 1});
    book.save(path);
}

void WriteDemoSideBySideDocument(const QString &path, const QString &title, int specimens,
                                 const DemoSpecimenName &nameOf)
{
    WriteOfficeSkeleton(path);
    DocxDocument doc = DocxDocument::open(path);
    doc.appendParagraph(title);
    for (const QString &column : DemoOfficeColumns()) {
        QStringList marks;
        // + binds tighter than <<, so each pass appends one whole mark such as %最大力1%.
        for (int n = 1; n <= specimens; ++n)
            marks << QLatin1Char('%') + nameOf(column, n) + QLatin1Char('%');
        doc.appendParagraph(column + QStringLiteral("：") + marks.join(QStringLiteral(" / ")));
    }
    doc.appendParagraph(QStringLiteral("%曲线%"));
    doc.save(path);
}

QStringList WriteDemoOfficeTemplates(const QString &reportFolder)
{
    QStringList written;
    const QStringList columns = DemoOfficeColumns();
    // filePath only joins names; it neither creates the folder nor checks that it exists.
    const QDir folder(reportFolder);
    const QString workbook = folder.filePath(DemoBaseName + QStringLiteral(".xlsx"));
    // Each file is tested on its own, so a deleted template comes back while the others keep their
    // edits.
    if (!QFileInfo::exists(workbook)) {
        XlsxDocument book = newWorkbook(workbook, QStringLiteral("试验报表"), DemoTitle);
        book.setColumnWidth(0, 1, 1, DemoLabelColumnWidth);
        book.setColumnWidth(0, 2, 2, DemoValueColumnWidth);
        // There is no head row here, so the labels start at row 3: 最大力 is A11 with its value in
        // B11, and the curve's name falls on A20.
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
    const QString document = folder.filePath(DemoBaseName + QStringLiteral(".docx"));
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
    // A batch report numbers its records: each one's values under its number.
    const auto batchName = [](const QString &column, int n) { return column + QString::number(n); };
    const QString batchWorkbook = folder.filePath(DemoBatchBaseName + QStringLiteral(".xlsx"));
    if (!QFileInfo::exists(batchWorkbook)) {
        // With four specimens the names run from 最大力1 to 最大力4. A fill with a fifth record finds no
        // cell for it and passes over its values.
        WriteDemoSideBySideWorkbook(batchWorkbook, DemoBatchTitle, QStringLiteral("试验报表"),
                                    DemoBatchSpecimens, batchName);
        written << batchWorkbook;
    }
    const QString batchDocument = folder.filePath(DemoBatchBaseName + QStringLiteral(".docx"));
    if (!QFileInfo::exists(batchDocument)) {
        WriteDemoSideBySideDocument(batchDocument, DemoBatchTitle, DemoBatchSpecimens, batchName);
        written << batchDocument;
    }
    return written;
}
