/*
 * Lays out one printed page in millimetres and paints it at whatever resolution the target device
 * has. The page settings, series and title are public members that the caller fills in first;
 * pageLayout() then turns the settings into a printer layout, and paintPage() draws the frame, the
 * chart and the title in that order. The printer overload only works out dots per millimetre and
 * hands over to the painter overload, so preview and print share one drawing path.
 */
#include "kovratest/curveprint/CurvePreviewForm.h"

#include <QPainter>
#include <QPrinter>

TCurvePreview *CurvePreview = nullptr;

namespace {

// The band's items in millimetres from the band's top-left corner.
struct MmRect
{
    double left, top, width, height;
};
// The lines are filled rectangles, so their 0.26 mm thickness scales with the device: about one
// dot at 96 dpi.
const MmRect FrameLines[] = {
    {10.32, 10.05, 0.26, 108.74},  // QRShapeY1
    {168.01, 10.32, 0.26, 108.48}, // QRShapeY5
    {10.58, 10.32, 157.69, 0.26},  // QRShape7
    {10.58, 118.27, 157.69, 0.26}, // QRShapeX
};
constexpr MmRect ChartBounds{11.38, 11.11, 148.96, 106.89};
constexpr MmRect LabelBounds{78.05, 14.55, 22.23, 4.50};
// The chart is laid out as on a 96 dpi screen and scaled onto the page.
constexpr double ChartDotsPerMm = 96.0 / 25.4;
constexpr int ChartFontPixels = 12;

} // namespace

QPageSize CurvePaperSize(int paperCode)
{
    if (paperCode >= 1 && paperCode <= 28) {
        const QPageSize::PageSizeId id = QPageSize::id(paperCode);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    return QPageSize(QPageSize::A4);
}

int CurvePaperCode(const QPageSize &size)
{
    // A size without a Windows code gives 0 here and so falls back to 9, as do codes above 28.
    const int code = size.windowsId();
    return code >= 1 && code <= 28 ? code : 9;
}

TCurvePreview::TCurvePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CurvePreview"));
    setWindowFlag(Qt::Window);
    CurveQRChart = new Chart(this);
    CurveQRChart->setObjectName(QStringLiteral("CurveQRChart"));
    CurveQRChart->hide();
    CurveQRChart->setLegendVisible(false);
    CurveQRChart->setBackColour(Qt::white);
    CurveQRChart->setPanelColour(Qt::white);
    QFont chartFont(QStringLiteral("宋体"));
    chartFont.setPixelSize(ChartFontPixels);
    CurveQRChart->setFont(chartFont);
    Series1 = CurveQRChart->addSeries(SeriesKind::Line, QStringLiteral("Series1"));
    Series1->setColour(Qt::red);
    CurvePreview = this;
}

TCurvePreview::~TCurvePreview()
{
    // Cleared only if it still points here, so destroying an older form does not drop a newer one.
    if (CurvePreview == this)
        CurvePreview = nullptr;
}

QPageLayout TCurvePreview::pageLayout() const
{
    return QPageLayout(CurvePaperSize(page.paperCode), page.orientation,
                       QMarginsF(page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin),
                       QPageLayout::Millimeter);
}

void TCurvePreview::paintPage(QPrinter *printer)
{
    QPainter painter(printer);
    // 25.4 mm to the inch: 96 dpi gives about 3.78 dots per mm, 1200 dpi about 47.2.
    paintPage(painter, printer->resolution() / 25.4);
}

void TCurvePreview::paintPage(QPainter &painter, double dotsPerMm)
{
    // The band starts at the margins; the printer's origin is already there
    // when it prints inside the margins (full-page mode off).
    const auto rect = [dotsPerMm](const MmRect &r) {
        return QRectF(r.left * dotsPerMm, r.top * dotsPerMm, r.width * dotsPerMm, r.height * dotsPerMm);
    };
    painter.save();
    for (const MmRect &line : FrameLines)
        painter.fillRect(rect(line), Qt::black);

    const QRectF chartArea = rect(ChartBounds);
    const double scale = dotsPerMm / ChartDotsPerMm;
    painter.save();
    painter.translate(chartArea.topLeft());
    painter.scale(scale, scale);
    // The device resolution cancels out, so the chart is laid out at 563 × 404 dots on screen and
    // paper alike, and only the painter's scale differs.
    const QSize chartSize((chartArea.size() / scale).toSize());
    CurveQRChart->resize(chartSize);
    painter.setFont(CurveQRChart->font());
    CurveQRChart->draw(painter, QRect(QPoint(0, 0), chartSize));
    painter.restore();

    // The title: 宋体 bold 11 pt, centred on its place, on white.
    QFont labelFont(QStringLiteral("宋体"));
    labelFont.setBold(true);
    // 11 pt is 3.88 mm, or 15 pixels at 96 dpi. A pixel size must be above 0, hence the lower
    // bound of 1.
    labelFont.setPixelSize(qMax(1, qRound(11.0 * 25.4 / 72.0 * dotsPerMm)));
    painter.setFont(labelFont);
    const QRectF label = rect(LabelBounds);
    // Measured with the title font already set; only the size counts, since the rectangle is then
    // moved onto the label's centre.
    QRectF text = painter.boundingRect(QRectF(0, 0, 0, 0), Qt::AlignCenter, CurveQRLabel);
    text.moveCenter(label.center());
    painter.fillRect(text, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(text, Qt::AlignCenter, CurveQRLabel);
    painter.restore();
}
