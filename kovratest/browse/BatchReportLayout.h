#pragma once
// The page of the batch report as report objects, without any window: the
// heading memos (title, sub-title, three heads, three feet) and the ruled
// table of the selected records. Positions are the report page's units;
// every fraction is truncated toward zero, and text lengths are GBK bytes
// (two per Chinese character), as the page was laid out for them.

#include "kovratest/browse/BrowseSettings.h"
#include "platform/report/Report.h"

#include <QStringList>

#include <memory>
#include <vector>

struct BatchReportObjects
{
    std::vector<std::shared_ptr<ReportMemoView>> memos;
    std::vector<std::shared_ptr<ReportLineView>> lines;
};

// Bytes of the text in code page 936.
int GbkLength(const QString &text);

// The heading memos whose texts are not empty, in the order title, sub-title,
// left, centre and right head, left, centre and right foot. paperHeight is the
// page's paper height in tenths of a millimetre (it places the feet).
BatchReportObjects BatchReportHeadings(const BrowseSettings &settings, int paperHeight);

// The table: a head row of the visible columns' names, one row per record
// (each row one text per visible column, in the same order), the row and
// column lines and the borders. Memos are named Memo1, Memo2 ... and lines
// Line1, Line2 ... in the order they are made.
BatchReportObjects BatchReportTable(const BrowseSettings &settings, const QStringList &visibleNames,
                                    const std::vector<QStringList> &rows);
