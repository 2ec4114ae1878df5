#pragma once
// The office templates of the demonstration folder: workbooks and documents
// for single and batch tension reports, written with the office layer itself
// so that a new user can fill one at once (办公报表 → 输出).

#include <QString>
#include <QStringList>

#include <functional>

// The columns the demonstration templates carry, in their order.
QStringList DemoOfficeColumns();

// How many records the demonstration's batch templates hold.
inline constexpr int DemoBatchSpecimens = 4;

// Widths of the demonstration workbooks' columns (characters of the default
// font): the labels' column takes the longest label, "规定非比例延伸强度",
// and each value column a date ("2026-12-15") or a result, whole; a batch
// workbook's records fit across a portrait page.
inline constexpr double DemoLabelColumnWidth = 21;
inline constexpr double DemoValueColumnWidth = 12;

// Writes Report/拉伸报告.xlsx (sheet "试验报表": a title, one row per column
// with its name in A and the cell defined by that name in B, and the name
// "曲线" below them for the curve picture), Report/拉伸报告.docx (a title,
// "column：%column%" per column and "%曲线%"), and the batch templates
// Report/拉伸成批报告.xlsx and .docx, laid out as WriteDemoSideBySideWorkbook
// and WriteDemoSideBySideDocument lay them, with the names and placeholders
// column + record number (最大力1, %最大力1%). A file that exists is kept.
// Returns the files written; OfficeError when one cannot be written.
QStringList WriteDemoOfficeTemplates(const QString &reportFolder);

// The name of specimen n's value of a column in a side-by-side template.
using DemoSpecimenName = std::function<QString(const QString &column, int n)>;

// A workbook of several specimens side by side: a title, a head row "项目",
// "试样1" ..., one row per column of DemoOfficeColumns with its name in A and
// the cells named nameOf(column, n) beside it, and the name "曲线" below them.
// The first sheet is renamed to sheetName unless that is empty.
void WriteDemoSideBySideWorkbook(const QString &path, const QString &title, const QString &sheetName,
                                 int specimens, const DemoSpecimenName &nameOf);
// A document of the same: a title, one line "column：%name1% / %name2% ..."
// per column, and "%曲线%" last.
void WriteDemoSideBySideDocument(const QString &path, const QString &title, int specimens,
                                 const DemoSpecimenName &nameOf);
