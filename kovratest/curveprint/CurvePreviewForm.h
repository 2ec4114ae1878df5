#pragma once
// The page of the curve print: one A4 sheet (10 mm margins) with a frame, the
// chart of the curve board's active curve and its title, laid out in
// millimetres. The form is never shown; it holds the page and paints it onto
// a printer or into the print window's preview.

#include "platform/Chart.h"

#include <QPageLayout>
#include <QString>
#include <QWidget>

class QPainter;
class QPrinter;

// The page settings of the report: paper by its Windows paper code (9 = A4),
// orientation and margins in whole millimetres.
struct CurvePageSetup
{
    int paperCode = 9;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int leftMargin = 10;
    int topMargin = 10;
    int rightMargin = 10;
    int bottomMargin = 10;
};

// Windows paper code -> page size; codes the layer does not know, and codes
// above 28, give A4.
QPageSize CurvePaperSize(int paperCode);
int CurvePaperCode(const QPageSize &size);

class TCurvePreview : public QWidget
{
    Q_OBJECT
public:
    explicit TCurvePreview(QWidget *parent = nullptr);
    ~TCurvePreview() override;

    CurvePageSetup page;
    Chart *CurveQRChart; // never shown; drawn onto the page
    ChartSeries *Series1;
    QString CurveQRLabel; // the page title

    // The page layout of the printer for the current settings.
    QPageLayout pageLayout() const;
    // Paints the page onto a printer set up with pageLayout().
    void paintPage(QPrinter *printer);
    // The same onto any painter whose device has that resolution (dots per mm).
    void paintPage(QPainter &painter, double dotsPerMm);
};

extern TCurvePreview *CurvePreview;
