#include "kovratest/office/OfficeReportFill.h"

#include "common/office/OfficeRoutines.h"
#include "platform/OfficeDocx.h"
#include "platform/OfficeError.h"
#include "platform/OfficeXlsx.h"
#include "platform/RecordSet.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString CurveMark = QStringLiteral("%曲线%");

// One column's write: a failure of the office layer skips that column, but a
// refused template ends the whole fill (the caller says why, naming it).
template <typename Write> void skipOnOfficeError(Write write)
{
    try {
        write();
    } catch (const OfficeError &e) {
        if (e.kind() == OfficeError::Kind::Refused)
            throw;
    }
}

void writeNamedCell(XlsxDocument &book, const QString &name, const RecordField &field)
{
    skipOnOfficeError([&] {
        if (const auto cell = book.namedCell(0, name))
            book.setCellValue(0, *cell, field.AsString(), field.IsNumeric());
    });
}

void replaceField(DocxDocument &document, const QString &name, const QString &text)
{
    skipOnOfficeError(
        [&] { WordReplaceAll(document, QLatin1Char('%') + name + QLatin1Char('%'), text, false, false); });
}

void cleanUp(DocxDocument &document)
{
    WordReplaceAll(document, DocxDocument::PlaceholderPattern, QString(), true, false);
}

// Every row from the first, numbered from 1.
template <typename Row> void forEachRecord(RecordSet &records, int *reportRecord, Row row)
{
    int n = 1;
    if (reportRecord)
        *reportRecord = n;
    for (int r = 1; r <= records.RecordCount(); ++r, ++n) {
        records.SetRecNo(r);
        row(n);
        if (reportRecord)
            *reportRecord = n + 1;
    }
}

// The data columns' names, case-folded, as the fills match them.
QStringList foldedColumnNames(const RecordSet &records)
{
    QStringList names;
    const DataColumns columns = DataColumnsOf(records);
    for (int i = columns.first; i <= columns.last; ++i)
        names << records.Fields(i).FieldName().toCaseFolded();
    return names;
}

// A column's name followed by a record number as a batch fill writes it
// (no leading zero); a column's name may itself end in digits.
bool isBatchName(const QString &name, const QStringList &foldedColumns)
{
    static const QRegularExpression recordNumber(QStringLiteral("^[1-9][0-9]*$"));
    const QString folded = name.toCaseFolded();
    for (const QString &column : foldedColumns)
        if (folded.size() > column.size() && folded.startsWith(column) &&
            recordNumber.match(QStringView(folded).mid(column.size())).hasMatch())
            return true;
    return false;
}

// A data column's name that a single report fills and a batch report never
// does: 规定非比例延伸强度1, a column of its own, is also specimen 1's
// 规定非比例延伸强度 to a batch template.
bool isSingleName(const QString &name, const QStringList &foldedColumns)
{
    return foldedColumns.contains(name.toCaseFolded()) && !isBatchName(name, foldedColumns);
}

// The names of a template's places: the defined names of cells on the
// report sheet; the spans between two percent signs of the text.
QStringList placeNames(XlsxDocument &book)
{
    QStringList names;
    for (const QString &name : book.definedNameList())
        if (book.namedCell(0, name))
            names << name;
    return names;
}

QStringList placeNames(const DocxDocument &document)
{
    static const QRegularExpression placeholder(QStringLiteral("%([^%]+)%"));
    QStringList names;
    for (const QString &text : document.paragraphTexts()) {
        // Every span between two percent signs, also one that follows another's closing sign.
        for (qsizetype from = text.indexOf(QLatin1Char('%')); from >= 0;
             from = text.indexOf(QLatin1Char('%'), from + 1)) {
            const QRegularExpressionMatch match = placeholder.match(
                text, from, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch())
                names << match.captured(1);
        }
    }
    return names;
}

bool anyPlace(const QStringList &names, const RecordSet &records,
              bool (*accept)(const QString &, const QStringList &))
{
    const QStringList columns = foldedColumnNames(records);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &name) { return accept(name, columns); });
}

} // namespace

bool HasBatchPlaces(XlsxDocument &book, const RecordSet &records)
{
    return anyPlace(placeNames(book), records, isBatchName);
}

bool HasBatchPlaces(const DocxDocument &document, const RecordSet &records)
{
    return anyPlace(placeNames(document), records, isBatchName);
}

bool HasSinglePlaces(XlsxDocument &book, const RecordSet &records)
{
    return anyPlace(placeNames(book), records, isSingleName);
}

bool HasSinglePlaces(const DocxDocument &document, const RecordSet &records)
{
    return anyPlace(placeNames(document), records, isSingleName);
}

QString NoBatchPlacesText(bool word)
{
    return word ? QStringLiteral("模版文件中没有成批报表的占位符(列名加记录号,如%最大力1%),未生成报表!")
                : QStringLiteral("模版文件中没有成批报表的单元格名称(列名加记录号,如最大力1),未生成报表!");
}

QString NoSinglePlacesText(bool word)
{
    return word ? QStringLiteral("模版文件中没有单个报表的占位符(列名,如%最大力%),未生成报表!")
                : QStringLiteral("模版文件中没有单个报表的单元格名称(列名,如最大力),未生成报表!");
}

DataColumns DataColumnsOf(const RecordSet &records)
{
    return {1, records.FieldCount() - 4};
}

void FillExcelSingle(XlsxDocument &book, RecordSet &records, const CurvePictureStep &picture)
{
    skipOnOfficeError([&] {
        book.renameWorksheet(0, QStringLiteral("试验报表"));
        // A one-sheet workbook has no second sheet to name.
        book.renameWorksheet(1, QStringLiteral("数据"));
    });
    const DataColumns columns = DataColumnsOf(records);
    for (int i = columns.first; i <= columns.last; ++i) {
        const RecordField field = records.Fields(i);
        writeNamedCell(book, field.FieldName(), field);
    }
    if (picture && picture())
        ExcelInsertCurvePicture(book);
}

void FillExcelBatch(XlsxDocument &book, RecordSet &records, const CurvePictureStep &picture,
                    int *reportRecord)
{
    skipOnOfficeError([&] { book.renameWorksheet(0, QStringLiteral("试验报表")); });
    const DataColumns columns = DataColumnsOf(records);
    forEachRecord(records, reportRecord, [&](int n) {
        for (int i = columns.first; i <= columns.last; ++i) {
            const RecordField field = records.Fields(i);
            writeNamedCell(book, field.FieldName() + QString::number(n), field);
        }
    });
    skipOnOfficeError([&] {
        book.setActiveWorksheet(0);
        book.setActiveCell(0, CellRef{1, 1});
    });
    if (picture && picture())
        ExcelInsertCurvePicture(book);
}

void FillWordSingle(DocxDocument &document, RecordSet &records, const CurvePictureStep &picture)
{
    const DataColumns columns = DataColumnsOf(records);
    for (int i = columns.first; i <= columns.last; ++i) {
        const RecordField field = records.Fields(i);
        replaceField(document, field.FieldName(), field.AsString());
    }
    if (picture) {
        if (!WordFindText(document, CurveMark))
            return;
        if (picture())
            WordInsertCurvePicture(document);
    }
    cleanUp(document);
}

void FillWordBatch(DocxDocument &document, RecordSet &records, const CurvePictureStep &picture,
                   int *reportRecord)
{
    const DataColumns columns = DataColumnsOf(records);
    forEachRecord(records, reportRecord, [&](int n) {
        for (int i = columns.first; i <= columns.last; ++i) {
            const RecordField field = records.Fields(i);
            replaceField(document, field.FieldName() + QString::number(n), field.AsString());
        }
    });
    // The mark goes with the clean-up: where it stood is found first.
    const bool marked = picture && WordFindText(document, CurveMark);
    cleanUp(document);
    if (!picture || !picture())
        return;
    // The text only above and below the picture, so that it hides none.
    if (!marked)
        document.selectNewFirstParagraph();
    WordInsertCurvePicture(document, DocxDocument::TextWrap::TopAndBottom);
}
