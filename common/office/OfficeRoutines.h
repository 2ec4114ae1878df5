#pragma once
// The office routines the report outputs of KovraTest and KovraReport share.
// They act on the open workbook or document (in place of the running office
// application); the caller saves it and opens it for the operator.

#include "platform/OfficeDocx.h"
#include "platform/OfficeXlsx.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The curve picture, "curve.bmp" in the installation directory.
QString CurvePicturePath();

// Replaces every occurrence in the document. Each caller passes the whole-word
// rule of its output: the office report window and the browse window false,
// KovraReport true. With `wildcards` the find text must be "%*%" (the clean-up
// of placeholders left unfilled). Failures (OfficeError) reach the caller.
void WordReplaceAll(DocxDocument &document, const QString &findText, const QString &replaceText,
                    bool wildcards, bool matchWholeWord);

// Selects the next whole-word occurrence of the text; true when the selection
// then equals it, letter case included.
bool WordFindText(DocxDocument &document, const QString &text);

// The curve picture on the first worksheet at the range "曲线" (A1 without
// one), moved by ReportPara.Left/Top points. Without the picture nothing
// happens; every failure ends the routine quietly.
void ExcelInsertCurvePicture(XlsxDocument &workbook);

// The curve picture floating in the selected paragraph, ReportPara.Left points
// from the column and ReportPara.Top from the paragraph. Quiet as above.
void WordInsertCurvePicture(DocxDocument &document,
                            DocxDocument::TextWrap wrap = DocxDocument::TextWrap::None);

// Writes the text into the cell a name designates on the active sheet, as
// XlsxDocument::setCellValue does; a name the sheet does not know writes
// nothing. Quiet on every failure.
void ExcelSetNamedCell(XlsxDocument &workbook, const QString &rangeName, const QString &text,
                       bool number = false);

// Where a report filled from a template is saved: "<template name>_<yyyyMMdd-
// hhmmss>.<xlsx|docx>" in the output folder; a name already taken gets "-2",
// "-3" ... so no earlier report is replaced.
QString OfficeOutputPath(const QString &outputFolder, const QString &templatePath, bool word,
                         const QDateTime &now);

// Lines as GBK text, each ended by CR LF (the column lists for template authors).
QByteArray GbkLinesBytes(const QStringList &lines);
