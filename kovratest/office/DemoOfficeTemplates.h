#pragma once
// The office templates of the demonstration folder: a workbook and a document
// for single tension reports, written with the office layer itself so that a
// new user can fill one at once (办公报表 → 输出).

#include <QString>
#include <QStringList>

// The columns the demonstration templates carry, in their order.
QStringList DemoOfficeColumns();

// Writes Report/拉伸报告.xlsx (sheet "试验报表": a title, one row per column
// with its name in A and the cell defined by that name in B, and the name
// "曲线" below them for the curve picture) and Report/拉伸报告.docx (a title,
// "column：%column%" per column and "%曲线%"). A file that exists is kept.
// Returns the files written; OfficeError when one cannot be written.
QStringList WriteDemoOfficeTemplates(const QString &reportFolder);
