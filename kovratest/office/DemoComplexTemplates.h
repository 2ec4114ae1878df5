#pragma once
// The complex-report program's office templates of the demonstration folder:
// a workbook and a document in "Temple" for several tension specimens side by
// side, named as KovraReport names each specimen's values (the tension Office
// id "ID1", the column, the specimen's running number), with the place of the
// curve chart.

#include <QString>
#include <QStringList>

// How many tension specimens the demonstration's templates hold.
inline constexpr int DemoComplexSpecimens = 3;

// Writes Temple/拉伸对比报告.xlsx (sheet "Sheet1": a title, a head row
// "项目", "试样1" ..., one row per column of DemoOfficeColumns with its name in
// A and the cells named ID1<column>1 ... beside it, and the name "曲线" below
// them for the chart) and Temple/拉伸对比报告.docx (a title, one line
// "column：%ID1<column>1% / %ID1<column>2% ..." per column, and "%曲线%" last,
// since the chart floats over what follows). A file that exists is kept.
// Returns the files written; OfficeError when one cannot be written.
QStringList WriteDemoComplexTemplates(const QString &templeFolder);
