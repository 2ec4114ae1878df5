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

// The lowest top of the table that still leaves the head row and one row
// above the printable bottom (or the feet) of the paper. A lower nTop starts
// the table there.
int BatchReportLowestTop(const BrowseSettings &settings, const ReportPage &paper);

// The table over as many pages as it needs, one entry per page: each page
// has a head row of the visible columns' names, its share of the records
// (each row one text per visible column, in the same order), the row and
// column lines and the borders. Memos are named Memo1, Memo2 ... and lines
// Line1, Line2 ... in the order they are made, across the pages.
//
// The table is fitted to the paper (its size as it lies and its margins):
// - a column is nWidth wide, or wider where its widest text needs it, so no
//   text runs over a column line; a row is nHeight high, or as high as a line
//   of 12-point text needs, and its texts stand clear of the lines above and
//   below them;
// - the table starts at nTop, or right below the last heading text when that
//   lies lower, so no heading is printed over; with nTop 0 (a section
//   without Top) it starts right below the headings; an nTop below the
//   lowest top starts it at the lowest top, and the sheets that continue its
//   rows right below the headings;
// - columns that do not fit across the printable width continue on further
//   pages, each of which starts with the first two columns again (as far as
//   they leave room for a further one), so that a row can be told from its
//   neighbours; rows below the printable height (or above the feet) continue
//   on further pages too, each page with the head row again.
// With no visible column the pages have only lines, of width 0.
std::vector<BatchReportObjects> BatchReportTable(const BrowseSettings &settings, const ReportPage &paper,
                                                 const QStringList &visibleNames,
                                                 const std::vector<QStringList> &rows);
