#include "platform/Chart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// A chart as the curve board sets them up: no axes of its own, no margins.
struct BareChart
{
    Chart chart;
    int fullRenders = 0;

    BareChart(int w, int h, double xMax, double yMax)
    {
        chart.resize(w, h);
        chart.leftAxis().setVisible(false);
        chart.bottomAxis().setVisible(false);
        chart.bottomAxis().setMinMax(0, xMax);
        chart.leftAxis().setMinMax(0, yMax);
        chart.setBackColour(QColor(0x50, 0x50, 0x50));
        chart.setBeforeDrawSeries([this](QPainter &, const QRect &) { ++fullRenders; });
    }
};

// A test curve: noisy, with stretches where X runs backwards (a specimen
// relaxing after the break) and steep jumps.
void fillCurve(ChartSeries &s, int n)
{
    for (int i = 0; i < n; ++i) {
        double x = i * 0.01;
        if (i > n / 2 && i < n / 2 + 2000)
            x = (n / 2) * 0.01 - (i - n / 2) * 0.013;
        const double y = 50 + 40 * std::sin(i * 0.002) + 6 * std::sin(i * 1.7) + (i % 997 == 0 ? 30 : 0);
        s.addXY(x, y, {}, QColor(0, 255, 255));
    }
}

QImage render(const Chart &chart)
{
    QImage image(chart.size(), QImage::Format_RGB32);
    QPainter p(&image);
    chart.draw(p, image.rect());
    return image;
}

int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST(ChartMapping, AxisWindowFillsThePlotAreaFromFirstToLastPixel)
{
    BareChart c(201, 101, 100, 10);
    EXPECT_EQ(c.chart.plotRect(), QRect(0, 0, 201, 101));
    EXPECT_EQ(c.chart.xToPixel(0), 0);
    EXPECT_EQ(c.chart.xToPixel(100), 200);
    EXPECT_EQ(c.chart.xToPixel(50), 100);
    EXPECT_EQ(c.chart.yToPixel(0), 100);
    EXPECT_EQ(c.chart.yToPixel(10), 0);
    EXPECT_EQ(c.chart.yToPixel(2.5), 75);
    EXPECT_DOUBLE_EQ(c.chart.xFromPixel(100), 50);
    EXPECT_DOUBLE_EQ(c.chart.yFromPixel(25), 7.5);
    // Values outside the window map outside the plot area, proportionally.
    EXPECT_EQ(c.chart.xToPixel(-50), -100);
    EXPECT_EQ(c.chart.yToPixel(20), -100);

    ChartSeries *s = c.chart.addSeries(SeriesKind::Point);
    EXPECT_EQ(s->xToPixel(25), 50);
    EXPECT_DOUBLE_EQ(s->yFromPixel(100), 0);
}

TEST(ChartMapping, WindowIsOnePairAndNeverInverted)
{
    BareChart c(101, 101, 100, 100);
    c.chart.bottomAxis().setMinMax(80, 20);
    EXPECT_EQ(c.chart.bottomAxis().minimum(), 20);
    EXPECT_EQ(c.chart.bottomAxis().maximum(), 80);
    EXPECT_FALSE(c.chart.bottomAxis().automatic());
    // An empty window maps everything to its start instead of dividing by zero.
    c.chart.leftAxis().setMinMax(5, 5);
    EXPECT_EQ(c.chart.yToPixel(5), 100);
    EXPECT_EQ(c.chart.yToPixel(1e30), 100);
    EXPECT_DOUBLE_EQ(c.chart.yFromPixel(3), 5);
    // Not-a-number lands far outside instead of at a random pixel.
    EXPECT_LT(c.chart.xToPixel(std::nan("")), -1000);
}

TEST(ChartMapping, AutomaticAxisFollowsTheVisibleSeries)
{
    BareChart c(101, 101, 1, 1);
    c.chart.bottomAxis().setAutomatic(true);
    ChartSeries *s = c.chart.addSeries(SeriesKind::Line);
    s->addXY(-10, 0);
    s->addXY(40, 1);
    EXPECT_EQ(c.chart.xToPixel(-10), 0);
    EXPECT_EQ(c.chart.xToPixel(40), 100);
    s->setVisible(false);
    EXPECT_EQ(c.chart.xToPixel(0), 0); // back to the axis' own 0..1
}

TEST(ChartSeries, PointsColoursLabelsAndOrder)
{
    BareChart c(100, 100, 10, 10);
    ChartSeries *asAdded = c.chart.addSeries(SeriesKind::Line, "Series1");
    asAdded->setColour(Qt::red);
    asAdded->addXY(3, 1);
    asAdded->addXY(1, 2, "P", QColor(0, 255, 255));
    EXPECT_EQ(asAdded->name(), "Series1");
    EXPECT_EQ(asAdded->xValue(1), 1);
    EXPECT_EQ(asAdded->pointColour(0), QColor(Qt::red));
    EXPECT_EQ(asAdded->pointColour(1), QColor(0, 255, 255));
    EXPECT_EQ(asAdded->pointLabel(0), "");
    EXPECT_EQ(asAdded->pointLabel(1), "P");
    EXPECT_THROW(asAdded->yValue(2), std::out_of_range);
    EXPECT_THROW(asAdded->pointLabel(-1), std::out_of_range);

    ChartSeries *sorted = c.chart.addSeries(SeriesKind::Point);
    sorted->setXOrdered(true);
    for (double x : {5.0, 1.0, 3.0, 3.0, 9.0})
        sorted->addXY(x, x * 2, QString::number(x));
    ASSERT_EQ(sorted->count(), 5);
    EXPECT_EQ(sorted->xValue(0), 1);
    EXPECT_EQ(sorted->xValue(1), 3);
    EXPECT_EQ(sorted->xValue(3), 5);
    EXPECT_EQ(sorted->pointLabel(3), "5");
    EXPECT_EQ(sorted->maxYValue(), 18);
    EXPECT_EQ(sorted->minXValue(), 1);
    sorted->clear();
    EXPECT_EQ(sorted->count(), 0);
    EXPECT_EQ(sorted->maxYValue(), 0);
}

TEST(ChartDrawing, DecimatedCurveSetsThePixelsOfTheFullPolyline)
{
    // 30000 points on a chart of the maximised board's size: about sixteen
    // points per pixel column, and X running backwards in the middle.
    BareChart c(1800, 900, 300, 100);
    ChartSeries *s = c.chart.addSeries(SeriesKind::Line);
    fillCurve(*s, 30000);
    const QImage decimated = render(c.chart);

    QImage full(c.chart.size(), QImage::Format_RGB32);
    full.fill(QColor(0x50, 0x50, 0x50));
    QPainter p(&full);
    QPen pen(QColor(0, 255, 255), 1);
    pen.setCosmetic(true);
    p.setPen(pen);
    std::vector<QPoint> points;
    for (int i = 0; i < s->count(); ++i)
        points.emplace_back(c.chart.xToPixel(s->xValue(i)), c.chart.yToPixel(s->yValue(i)));
    p.drawPolyline(points.data(), int(points.size()));
    p.end();

    EXPECT_EQ(differingPixels(decimated, full), 0);

    std::vector<QPoint> thin;
    DecimatePolyline(points.data(), int(points.size()), thin);
    EXPECT_LT(thin.size(), points.size() / 3);
}

TEST(ChartDrawing, OwnRenderingOfADecimatedCurveSetsThePixelsOfTheFullPolyline)
{
    BareChart c(1800, 900, 300, 100);
    ChartSeries *s = c.chart.addSeries(SeriesKind::Line);
    fillCurve(*s, 30000);
    // Part of the curve runs outside the window on both sides.
    c.chart.bottomAxis().setMinMax(40, 140);
    c.chart.leftAxis().setMinMax(20, 80);
    c.chart.show();
    const QImage shown = c.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);

    QImage full(c.chart.size(), QImage::Format_RGB32);
    full.fill(QColor(0x50, 0x50, 0x50));
    std::vector<QPoint> points;
    for (int i = 0; i < s->count(); ++i)
        points.emplace_back(c.chart.xToPixel(s->xValue(i)), c.chart.yToPixel(s->yValue(i)));
    RasterizePolyline(full, full.rect(), points.data(), int(points.size()), QColor(0, 255, 255).rgb());
    EXPECT_EQ(differingPixels(shown, full), 0);
}

TEST(ChartDrawing, RasterizedSegmentsIncludeBothEndsAndStayInTheClip)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QPoint line[] = {{1, 1}, {8, 4}, {8, 9}, {-100, 200}};
    RasterizePolyline(image, QRect(0, 0, 10, 9), line, 4, qRgb(255, 0, 0));
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(1, 1), red);
    EXPECT_EQ(image.pixel(8, 4), red);
    EXPECT_EQ(image.pixel(8, 8), red);
    EXPECT_EQ(image.pixel(8, 9), qRgb(0, 0, 0)); // row 9 is outside the clip
    EXPECT_EQ(image.pixel(4, 2), red);           // 1 + 3 x 3 / 7 = 2.29: row 2
    int set = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            set += image.pixel(x, y) == red;
    EXPECT_EQ(set, 8 + 4); // the first segment and rows 5..8 of the second; the third runs below the clip
}

TEST(ChartDrawing, DecimationKeepsExtremesInOrderAndSinglePixelRuns)
{
    const QPoint in[] = {{0, 5}, {1, 5}, {1, 9}, {1, 2}, {1, 4}, {2, 4}, {1, 7}, {1, 3}};
    std::vector<QPoint> out;
    DecimatePolyline(in, 8, out);
    const std::vector<QPoint> expected = {{0, 5}, {1, 5}, {1, 9}, {1, 2}, {1, 4}, {2, 4}, {1, 7}, {1, 3}};
    EXPECT_EQ(out, expected);

    const QPoint same[] = {{3, 3}, {3, 3}, {3, 3}};
    out.clear();
    DecimatePolyline(same, 3, out);
    EXPECT_EQ(out.size(), 2u); // still draws the one pixel
}

TEST(ChartDrawing, AppendDrawsOnlyTheNewSegmentsAndAWindowChangeRedraws)
{
    BareChart c(400, 300, 100, 100);
    ChartSeries *s = c.chart.addSeries(SeriesKind::Line);
    s->addXY(0, 0, {}, Qt::cyan);
    c.chart.show();
    c.chart.grab();
    EXPECT_EQ(c.fullRenders, 1);

    for (int i = 1; i <= 50; ++i)
        s->addXY(i, i * 1.5, {}, Qt::cyan);
    QImage live = c.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(c.fullRenders, 1);
    // What the appends drew equals a full rendering of the same data.
    c.chart.invalidate();
    EXPECT_EQ(differingPixels(live, c.chart.grab().toImage().convertToFormat(QImage::Format_RGB32)), 0);
    EXPECT_EQ(c.fullRenders, 2);
    c.fullRenders = 1; // not counting that one
    EXPECT_EQ(live.pixelColor(c.chart.xToPixel(20), c.chart.yToPixel(30)), QColor(Qt::cyan));

    c.chart.bottomAxis().setMinMax(0, 50);
    c.chart.grab();
    EXPECT_EQ(c.fullRenders, 2);
    c.chart.bottomAxis().setMinMax(0, 50); // same window: nothing to redo
    c.chart.resize(500, 300);
    c.chart.grab();
    EXPECT_EQ(c.fullRenders, 3);
    s->clear();
    c.chart.grab();
    EXPECT_EQ(c.fullRenders, 4);
}

TEST(ChartDrawing, SeriesKindsAndAnyPainter)
{
    BareChart c(200, 100, 10, 10);
    ChartSeries *area = c.chart.addSeries(SeriesKind::Area);
    area->setAreaBrush(Qt::yellow, Qt::SolidPattern);
    area->setAreaLinesVisible(false);
    area->addXY(0, 5);
    area->addXY(5, 5);
    ChartSeries *points = c.chart.addSeries(SeriesKind::Point);
    points->addXY(8, 8, {}, Qt::green);
    ChartSeries *hidden = c.chart.addSeries(SeriesKind::Point);
    hidden->addXY(8, 2, {}, Qt::red);
    hidden->setPointerVisible(false);

    // Drawn at twice the size onto another image: the mapping follows the target.
    QImage image(400, 200, QImage::Format_RGB32);
    QPainter p(&image);
    c.chart.draw(p, image.rect());
    p.end();
    EXPECT_EQ(image.pixelColor(100, 150), QColor(Qt::yellow));      // under the area's line
    EXPECT_EQ(image.pixelColor(100, 50), QColor(0x50, 0x50, 0x50)); // above it
    EXPECT_EQ(image.pixelColor(319, 40), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(319, 160), QColor(0x50, 0x50, 0x50));
}

TEST(ChartZoom, ZoomUndoAndScroll)
{
    BareChart c(101, 101, 100, 100);
    c.chart.zoomToRect(QRect(QPoint(10, 20), QPoint(60, 70)));
    EXPECT_TRUE(c.chart.isZoomed());
    EXPECT_DOUBLE_EQ(c.chart.bottomAxis().minimum(), 10);
    EXPECT_DOUBLE_EQ(c.chart.bottomAxis().maximum(), 60);
    EXPECT_DOUBLE_EQ(c.chart.leftAxis().minimum(), 30);
    EXPECT_DOUBLE_EQ(c.chart.leftAxis().maximum(), 80);
    c.chart.scrollBy(10, 0); // content follows the pointer to the right
    EXPECT_DOUBLE_EQ(c.chart.bottomAxis().minimum(), 5);
    c.chart.undoZoom();
    EXPECT_FALSE(c.chart.isZoomed());
    EXPECT_DOUBLE_EQ(c.chart.bottomAxis().minimum(), 0);
    EXPECT_DOUBLE_EQ(c.chart.leftAxis().maximum(), 100);
}

TEST(ChartAxes, VisibleAxesTakeRoomForTheirLabels)
{
    Chart chart;
    chart.resize(300, 200);
    chart.bottomAxis().setMinMax(0, 1000);
    chart.leftAxis().setMinMax(0, 50);
    chart.leftAxis().setTitle("力(kN)");
    const QRect plot = chart.plotRect();
    EXPECT_GT(plot.left(), 20);
    EXPECT_LT(plot.bottom(), 190);
    EXPECT_EQ(chart.xToPixel(0), plot.left());
    EXPECT_EQ(chart.yToPixel(0), plot.bottom());
}

TEST(ChartOverlay, BulkAppendDrawsLikeSinglePointsAndSeriesCanBeRemoved)
{
    BareChart one(300, 200, 100, 100), bulk(300, 200, 100, 100);
    ChartSeries *a = one.chart.addSeries(SeriesKind::Line);
    ChartSeries *b = bulk.chart.addSeries(SeriesKind::Line);
    a->setColour(Qt::yellow);
    b->setColour(Qt::yellow);
    std::vector<double> xs, ys;
    for (int i = 0; i < 500; ++i) {
        // X runs back for a stretch: kept in the order given.
        xs.push_back(i < 300 ? i * 0.3 : 90 - (i - 300) * 0.2);
        ys.push_back(50 + 40 * std::sin(i * 0.05));
        a->addXY(xs.back(), ys.back());
    }
    b->addXYs(xs.data(), ys.data(), int(xs.size()));
    ASSERT_EQ(b->count(), 500);
    EXPECT_EQ(b->xValue(400), xs[400]);
    EXPECT_EQ(b->pointColour(10), QColor(Qt::yellow));
    EXPECT_EQ(differingPixels(render(one.chart), render(bulk.chart)), 0);

    ChartSeries *other = bulk.chart.addSeries(SeriesKind::Line);
    bulk.chart.removeSeries(b);
    ASSERT_EQ(bulk.chart.seriesCount(), 1);
    EXPECT_EQ(bulk.chart.series(0), other);
    bulk.chart.removeSeries(b); // no longer there: nothing happens
    EXPECT_EQ(bulk.chart.seriesCount(), 1);
}

TEST(ChartOverlay, LabelPictureAndLegendTakeTheirRoom)
{
    Chart chart;
    chart.resize(400, 300);
    chart.leftAxis().setLabelFormat("####0.#");
    EXPECT_EQ(chart.leftAxis().labelText(12.25), "12.3");
    EXPECT_EQ(chart.leftAxis().labelText(40), "40");
    EXPECT_EQ(chart.bottomAxis().labelText(0.5), "0.5");
    const int plainRight = chart.plotRect().right();
    chart.addSeries(SeriesKind::Line, "■抗拉-A-1")->setColour(Qt::red);
    chart.setLegendVisible(true);
    EXPECT_LT(chart.plotRect().right(), plainRight - 20);
    // The legend's swatch is drawn in the series' colour right of the plot.
    const QImage image = render(chart);
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = chart.plotRect().right() + 2; x < image.width() && !red; ++x)
            red = image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

// The left axis' title stands left of its widest tick label, never on it:
// the title's own pixels (those that differ from the chart without it) all
// lie left of the labels' first inked column.
TEST(ChartAxes, LeftTitleStaysClearOfWideTickLabels)
{
    for (const double maximum : {5.0, 1000.0, 120000.0}) {
        SCOPED_TRACE(maximum);
        Chart chart;
        chart.resize(600, 400);
        chart.setLegendVisible(false);
        chart.leftAxis().setAutomatic(false);
        chart.leftAxis().setMinMax(0, maximum);
        chart.leftAxis().setIncrement(maximum / 10);
        chart.bottomAxis().setMinMax(0, 10);
        // A blank title takes the same room and draws nothing.
        chart.leftAxis().setTitle(QStringLiteral(" "));
        const QImage plain = render(chart);
        chart.leftAxis().setTitle(QStringLiteral("试验力(kN)"));
        const QImage titled = render(chart);
        const int plotLeft = chart.plotRect().left();
        // The labels' first inked column in the chart without a title.
        int labelsLeft = plotLeft;
        for (int x = 5; x < plotLeft - 5; ++x)
            for (int y = 5; y < plain.height() - 5 && labelsLeft == plotLeft; ++y)
                if (qGray(plain.pixel(x, y)) < 128)
                    labelsLeft = x;
        int titleRight = -1;
        int titlePixels = 0;
        for (int y = 0; y < titled.height(); ++y)
            for (int x = 0; x < plotLeft - 5; ++x)
                if (qGray(titled.pixel(x, y)) < 128 && qGray(plain.pixel(x, y)) >= 128) {
                    ++titlePixels;
                    titleRight = std::max(titleRight, x);
                }
        ASSERT_GT(titlePixels, 0);
        EXPECT_LT(titleRight, labelsLeft);
    }
}

namespace {

// The midpoint rule pixel by pixel, as RasterizePolyline documents it: along
// the longer axis every step inside the clip, across it the nearest row
// (half rounds away from the start).
void ReferenceRasterSegment(QImage &image, const QRect &clip, QPoint a, QPoint b, QRgb colour)
{
    const long long dx = b.x() - a.x(), dy = b.y() - a.y();
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long n = std::max(adx, ady);
    for (long long s = 0; s <= n; ++s) {
        int x, y;
        if (n == 0) {
            x = a.x();
            y = a.y();
        } else if (adx >= ady) {
            x = int(a.x() + s * (dx < 0 ? -1 : 1));
            y = int(a.y() + (2 * s * ady + n) / (2 * n) * (dy < 0 ? -1 : 1));
        } else {
            y = int(a.y() + s * (dy < 0 ? -1 : 1));
            x = int(a.x() + (2 * s * adx + n) / (2 * n) * (dx < 0 ? -1 : 1));
        }
        if (clip.contains(x, y))
            image.setPixel(x, y, colour);
    }
}

// The decimation by whole runs of one X, as DecimatePolyline documents it.
std::vector<QPoint> ReferenceDecimation(const std::vector<QPoint> &points)
{
    std::vector<QPoint> out;
    auto put = [&out](const QPoint &p) {
        if (out.empty() || out.back() != p)
            out.push_back(p);
    };
    size_t i = 0;
    while (i < points.size()) {
        size_t lo = i, hi = i, j = i + 1;
        for (; j < points.size() && points[j].x() == points[i].x(); ++j) {
            if (points[j].y() < points[lo].y())
                lo = j;
            if (points[j].y() > points[hi].y())
                hi = j;
        }
        put(points[i]);
        put(points[std::min(lo, hi)]);
        put(points[std::max(lo, hi)]);
        put(points[j - 1]);
        i = j;
    }
    if (points.size() >= 2 && out.size() == 1)
        out.push_back(out.back());
    return out;
}

} // namespace

TEST(ChartDrawing, RasterizedPolylinesFollowTheMidpointRuleExactly)
{
    // Random polylines with ends inside and far outside the clip, many of
    // them straight across or down (the runs decimated curves are made of).
    uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range));
    };
    const QRect clip(5, 4, 40, 30);
    for (int round = 0; round < 300; ++round) {
        std::vector<QPoint> line;
        const int count = 1 + next(6);
        for (int k = 0; k < count; ++k) {
            QPoint p(next(70) - 10, next(60) - 10);
            if (k > 0 && next(3) == 0)
                p.setX(line.back().x()); // a vertical run
            else if (k > 0 && next(3) == 0)
                p.setY(line.back().y()); // a horizontal run
            if (next(20) == 0)
                p = QPoint(next(2) ? -100000 : 100000, p.y()); // far outside
            line.push_back(p);
        }
        QImage got(50, 40, QImage::Format_RGB32), expected(50, 40, QImage::Format_RGB32);
        got.fill(Qt::black);
        expected.fill(Qt::black);
        RasterizePolyline(got, clip, line.data(), int(line.size()), qRgb(0, 255, 255));
        ReferenceRasterSegment(expected, clip, line[0], line[0], qRgb(0, 255, 255));
        for (size_t k = 1; k < line.size(); ++k)
            ReferenceRasterSegment(expected, clip, line[k - 1], line[k], qRgb(0, 255, 255));
        ASSERT_EQ(differingPixels(got, expected), 0) << "round " << round;
    }
}

TEST(ChartDrawing, ALongPolylineSetInBandsSetsThePixelsOfOnePass)
{
    // A dense zigzag long enough to be set band by band, crossing the band
    // edges and the clip at every step, some points far outside.
    uint32_t seed = 3;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range));
    };
    std::vector<QPoint> line;
    for (int k = 0; k < RasterBandMinimumPoints * 2; ++k)
        line.emplace_back(next(300) - 20, next(600) - 40);
    line[100] = QPoint(-100000, 50);
    line[2000] = QPoint(150, 100000);
    const QRect clip(3, 2, 250, 520);
    ASSERT_GE(clip.height() / 64, 2);
    QImage got(280, 560, QImage::Format_RGB32), expected(280, 560, QImage::Format_RGB32);
    got.fill(Qt::black);
    expected.fill(Qt::black);
    RasterizePolyline(got, clip, line.data(), int(line.size()), qRgb(255, 0, 255));
    for (size_t k = 1; k < line.size(); ++k)
        ReferenceRasterSegment(expected, clip, line[k - 1], line[k], qRgb(255, 0, 255));
    EXPECT_EQ(differingPixels(got, expected), 0);
}

TEST(ChartDrawing, DecimationPointByPointEqualsDecimationByRuns)
{
    uint32_t seed = 11;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<QPoint> points(size_t(next(40)));
        int x = 0;
        for (QPoint &p : points) {
            x += next(4) - 1; // stays, moves on, or back
            p = QPoint(x, next(8));
        }
        std::vector<QPoint> got = {QPoint(-7, -7)}; // appended to what is there
        DecimatePolyline(points.data(), int(points.size()), got);
        std::vector<QPoint> expected = ReferenceDecimation(points);
        expected.insert(expected.begin(), QPoint(-7, -7));
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

TEST(ChartDrawing, ShownRenderingEqualsTheChartDrawnOntoAnyPainter)
{
    // Axes, grid, margins and a legend round the plot, painted series inside
    // (dashed line, area, points): the widget's cached rendering and the
    // chart drawn onto an image go through the same painter calls, so every
    // pixel agrees.
    for (const QColor &panel : {QColor(0xF0, 0xF0, 0xF0), QColor(0x20, 0x40, 0x60)}) {
        Chart chart;
        chart.resize(360, 240);
        chart.setMargins(7);
        chart.setPanelColour(panel);
        chart.setBackColour(QColor(0x50, 0x50, 0x50));
        chart.leftAxis().setMinMax(0, 100);
        chart.bottomAxis().setMinMax(0, 10);
        chart.leftAxis().setGridVisible(true);
        chart.setLegendVisible(true);
        ChartSeries *dashed = chart.addSeries(SeriesKind::Line, "dashed");
        dashed->setPenStyle(Qt::DashLine);
        for (int i = 0; i <= 200; ++i)
            dashed->addXY(i * 0.06, 50 + 45 * std::sin(i * 0.1), {}, i < 100 ? Qt::yellow : Qt::cyan);
        ChartSeries *area = chart.addSeries(SeriesKind::Area, "area");
        area->setAreaBrush(QColor(0, 128, 0), Qt::SolidPattern);
        area->addXY(1, 10);
        area->addXY(4, 30);
        ChartSeries *points = chart.addSeries(SeriesKind::Point, "points");
        points->addXY(8, 80, {}, Qt::red);

        QImage drawn(chart.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        QPainter p(&drawn);
        chart.draw(p, drawn.rect());
        p.end();
        // Shown on a window with alpha, on one without (the rendering is
        // copied row by row there), and shifted within a larger window.
        for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
            QImage shown(chart.size(), format);
            shown.fill(Qt::white);
            chart.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
            EXPECT_EQ(differingPixels(shown, drawn), 0)
                << panel.name(QColor::HexArgb).toStdString() << " format " << format;
            QImage larger(chart.size() + QSize(9, 5), format);
            larger.fill(Qt::white);
            chart.render(&larger, QPoint(6, 3), QRegion(), QWidget::RenderFlags());
            EXPECT_EQ(differingPixels(larger.copy(QRect(QPoint(6, 3), chart.size())), drawn), 0)
                << panel.name(QColor::HexArgb).toStdString() << " format " << format << " shifted";
            EXPECT_EQ(larger.pixel(2, 1), qRgb(255, 255, 255));
        }
    }
}
