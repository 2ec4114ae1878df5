/*
 * Places the curve picture and cell texts in an open report, and builds the report's file name and
 * the GBK column lists. Both picture routines take their PNG from curvePng, which converts the
 * bitmap at CurvePicturePath, and shift it by the offsets ReportPara holds at that moment. The
 * picture and named-cell routines swallow standard exceptions so that a report can still go out,
 * while the Word replace and find calls let them through.
 */
#include "common/office/OfficeRoutines.h"

#include "common/InstallDir.h"
#include "common/SysPara.h"
#include "platform/Gbk.h"
#include "platform/OfficeError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

// The picture as PNG, or empty when there is none or it cannot be read.
QByteArray curvePng()
{
    // An empty array stands alike for a missing file, an unreadable image and a failed encoding,
    // so callers need only test isEmpty.
    const QString path = CurvePicturePath();
    if (!QFileInfo::exists(path))
        return {};
    QImage image;
    if (!image.load(path))
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? png : QByteArray();
}

int reportLeft()
{
    // Zero while ReportPara is null, which leaves the picture unshifted at its anchor.
    return ReportPara ? ReportPara->Left : 0;
}

int reportTop()
{
    return ReportPara ? ReportPara->Top : 0;
}

} // namespace

QString CurvePicturePath()
{
    return InstallPath(QStringLiteral("curve.bmp"));
}

void WordReplaceAll(DocxDocument &document, const QString &findText, const QString &replaceText,
                    bool wildcards, bool matchWholeWord)
{
    document.replaceAll(findText, replaceText, matchWholeWord, wildcards);
}

bool WordFindText(DocxDocument &document, const QString &text)
{
    return document.findText(text);
}

void ExcelInsertCurvePicture(XlsxDocument &workbook)
{
    try {
        const QByteArray png = curvePng();
        if (png.isEmpty())
            return;
        const std::optional<CellRef> at =
            workbook.namedCell(workbook.activeWorksheet(), QStringLiteral("曲线"));
        workbook.insertPicture(0, png, at.value_or(CellRef{1, 1}), reportLeft(), reportTop());
    } catch (const std::exception &) {
        // The report goes out without the picture, as it always has.
    }
}

void WordInsertCurvePicture(DocxDocument &document, DocxDocument::TextWrap wrap)
{
    try {
        const QByteArray png = curvePng();
        if (png.isEmpty())
            return;
        document.insertPicture(png, reportLeft(), reportTop(), wrap);
    } catch (const std::exception &) {
    }
}

void ExcelSetNamedCell(XlsxDocument &workbook, const QString &rangeName, const QString &text, bool number)
{
    try {
        const int sheet = workbook.activeWorksheet();
        if (const std::optional<CellRef> cell = workbook.namedCell(sheet, rangeName)) {
            workbook.setCellValue(sheet, *cell, text, number);
            // The active cell follows the writing, so after a series of calls the last cell filled
            // is the active one.
            workbook.setActiveCell(sheet, *cell);
        }
    } catch (const std::exception &) {
    }
}

QString OfficeOutputPath(const QString &outputFolder, const QString &templatePath, bool word,
                         const QDateTime &now)
{
    // Only the last suffix is dropped: the template "A.v2.xlsx" gives a stem that starts with
    // "A.v2_".
    const QString stem = QFileInfo(templatePath).completeBaseName() + QLatin1Char('_') +
                         now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString extension = word ? QStringLiteral(".docx") : QStringLiteral(".xlsx");
    const QDir folder(outputFolder);
    QString path = folder.filePath(stem + extension);
    // The plain name counts as the first, hence the start at 2: with it and "-2" taken, the loop
    // ends at "-3" if that is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(stem + QStringLiteral("-%1").arg(n) + extension);
    return path;
}

QByteArray GbkLinesBytes(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return toGbk(text);
}
