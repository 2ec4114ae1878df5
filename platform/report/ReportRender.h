#pragma once
// Preparing a report for output and painting it. Preparing resolves the data
// fields and the band alignment into drawn items with final texts and
// rectangles; painting puts those items onto any QPainter (printer, PDF,
// image, screen) at the device's own resolution.

#include "platform/report/Report.h"

#include <QFont>
#include <QPageLayout>
#include <QRect>

#include <functional>
#include <limits>
#include <vector>

class QPainter;

// The one kind of data field a template holds: "[MainDataModule.RepADOQuery."
// + column + "]". The resolver gives the column's text for the record being
// printed; an unknown column gives an empty text.
extern const QString kReportFieldPrefix;
using ReportFieldResolver = std::function<QString(const QString &column)>;

// The text with every data field replaced by its value. Nothing else in the
// text is interpreted, and a value is never scanned again.
QString substituteReportFields(const QString &text, const ReportFieldResolver &resolver);

// View units: 18/64 mm each, measured from the paper's top-left corner.
inline constexpr double kReportUnitMm = 18.0 / 64.0;
// Paper sizes and margins are kept in tenths of a millimetre.
inline double reportUnitsFromTenthsMm(double tenths)
{
    return tenths * 6.4 / 18.0;
}
// Device pixels per view unit at a resolution in dots per inch.
inline double reportPixelsPerUnit(double dpi)
{
    return dpi * kReportUnitMm / 25.4;
}

struct PreparedItem
{
    ReportObject::Kind kind = ReportObject::Kind::Memo;
    QString name;
    QRect rect; // view units, band alignment applied
    bool visible = true;
    // Memo only.
    QStringList lines; // fields resolved; a value with line breaks gives several lines
    // Where the text must end on the right (view units): short of the first
    // rule or other item to its right. INT_MAX: nothing there, it runs on.
    int textRight = std::numeric_limits<int>::max();
    QString fontName;
    int fontSize = 10;
    BandAlign bandAlign = BandAlign::None;
    // Picture only.
    QImage picture;
};

struct PreparedPage
{
    int paperWidth = 2100; // tenths of a millimetre, as the paper lies
    int paperHeight = 2970;
    std::vector<PreparedItem> items; // in page order, visible objects only
};

// One object as it is drawn on its page.
PreparedItem prepareReportObject(const ReportObject &object, const ReportPage &page,
                                 const ReportFieldResolver &resolver);
// Every page of the report, with the objects that print. The report itself is
// not changed. A report without pages has nothing to print: an error.
// A text stays in its cell, the room up to the next rule or item to its right
// and below it: where it does not fit, it wraps there, and what does not fit
// the cell's height is cut off.
ReportResult prepareReport(const Report &report, const ReportFieldResolver &resolver,
                           std::vector<PreparedPage> *pages);

// The font of a memo: "宋体" is the CJK serif font that the set-up installs.
QFont reportFont(const QString &name, int pointSize);

// A memo's text lines: the baseline lies this far into the line, and the
// lines follow each other at this pitch, in ems of the memo's font size.
inline constexpr double kReportBaseline = 0.88;
inline constexpr double kReportLineSpacing = 1.125;

// The printed width of one line of text in that font, in view units.
double reportTextWidth(const QString &text, const QString &fontName, int pointSize);

// The room between a text and whatever follows it, in view units.
inline constexpr int kReportCellGap = 2;

// Fits the memos' texts of a prepared page to their cells (see prepareReport).
void fitTextsToCells(PreparedPage &page);

// Paints one item with the paper's top-left corner at the painter's origin,
// pixelsPerUnit device pixels per view unit. A text is cut at its textRight;
// elsewhere it is not clipped to its box.
void paintReportItem(QPainter &painter, const PreparedItem &item, double pixelsPerUnit);
// Paints a prepared page at the resolution of the painter's device.
void paintPreparedPage(QPainter &painter, const PreparedPage &page);

// The paper of a prepared page as it lies, without margins, so that the
// painter's origin is the paper's corner.
QPageLayout reportPageLayout(const PreparedPage &page);

// Writes the pages as a PDF file (replacing it whole, or leaving the old one
// on failure).
ReportResult exportReportPdf(const std::vector<PreparedPage> &pages, const QString &fileName);
