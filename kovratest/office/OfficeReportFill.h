#pragma once
// Filling office templates with specimen records, without any window: the
// conventions of KovraTest's office templates. The data columns are those of
// index 1 to FieldCount - 4 (Num and the last three, 试验状态, curve and
// analysis, are never written).
//
// Excel: a single report writes each column into the cell defined by the
// column's name (最大力) on the first sheet, named "试验报表" (the second, if
// any, "数据"); a batch report writes record n into the names column + n
// (最大力1, 最大力2 ...). Word: the placeholders "%column%" (single) or
// "%column n%" (batch) are replaced, letter case ignored, then every text
// left between two percent signs that looks like a placeholder goes.
// A name or placeholder the template lacks receives nothing.

#include <QString>

#include <functional>

class DocxDocument;
class RecordSet;
class XlsxDocument;

// The data columns of a record set: the index range [first, last].
struct DataColumns
{
    int first = 1;
    int last = 0; // FieldCount - 4
};
DataColumns DataColumnsOf(const RecordSet &records);

// The picture step: draws curve.bmp; the fill places it only when the step
// says it was drawn for this output (true), never a file left from before.
using CurvePictureStep = std::function<bool()>;

// Single report from the current record; the picture (when given) goes to
// the range "曲线" after the fill.
void FillExcelSingle(XlsxDocument &book, RecordSet &records, const CurvePictureStep &picture);
// Batch report of every record from the first to the last (the set is left
// on its last record); *reportRecord ends as the last number written + 1.
void FillExcelBatch(XlsxDocument &book, RecordSet &records, const CurvePictureStep &picture,
                    int *reportRecord = nullptr);

// Single Word report. With a picture step the document must hold "%曲线%":
// without it only the fields are filled (no picture, no clean-up).
void FillWordSingle(DocxDocument &document, RecordSet &records, const CurvePictureStep &picture);
// Whether a template has a place for any value of a batch report: a name of
// a cell on the report sheet (Excel) or a placeholder (Word) made of a data
// column's name and a record number. A template without one would give a
// report with none of the records' values.
bool HasBatchPlaces(XlsxDocument &book, const RecordSet &records);
bool HasBatchPlaces(const DocxDocument &document, const RecordSet &records);
// What the operator is told when it has none.
QString NoBatchPlacesText(bool word);
// Whether a template has a place that only a single report fills: a name or
// placeholder that is a data column's name and not also another column's
// name followed by a record number. A batch template has none, and a single
// report into it would give a report without the record's values.
bool HasSinglePlaces(XlsxDocument &book, const RecordSet &records);
bool HasSinglePlaces(const DocxDocument &document, const RecordSet &records);
QString NoSinglePlacesText(bool word);

// Batch Word report of every row of the set. The picture (when given) stands
// where "%曲线%" was, or without the mark in a new first paragraph; the text
// runs above and below it, never under it.
void FillWordBatch(DocxDocument &document, RecordSet &records, const CurvePictureStep &picture,
                   int *reportRecord = nullptr);
