#include "platform/Chart.h"
#include "tests/kovrareport/ReportTestSupport.h"

#include <QEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Window = std::array<double, 4>; // bottom minimum, maximum, left minimum, maximum

Window windowOf(const Chart &chart)
{
    return {chart.bottomAxis().minimum(), chart.bottomAxis().maximum(), chart.leftAxis().minimum(),
            chart.leftAxis().maximum()};
}

// The axis windows a chart showed, one per paint.
class PaintedWindows : public QObject
{
public:
    explicit PaintedWindows(Chart *chart) : chart_(chart) { chart_->installEventFilter(this); }
    ~PaintedWindows() override { chart_->removeEventFilter(this); }
    std::vector<Window> windows;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            windows.push_back(windowOf(*chart_));
        return false;
    }

private:
    Chart *chart_;
};

} // namespace

// The band zoom is seen to move: its five equal steps are paced by the
// chart's step timer, a few tens of milliseconds apart, each one painted, and
// the last one lands on the band.
TEST(KovraReportBandZoom, FiveEqualPacedStepsEachPaintedEndOnTheBand)
{
    ReportInstall install;
    install.addSpecimen("Tension", "Z", "1", makeCurve(20, [](int i) {
                            const float f = float(i) / 19;
                            return std::array<float, 4>{37.2f * f, 2 * f, 3 * f, 94 * f};
                        }));
    ReportWindow w;
    w.addByValue(0, "批号", "Z");
    Chart *chart = w->MutiCurveChart;
    w.window->resize(900, 600);
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    w->MutiCasingSelSpeedBtn->click();
    ASSERT_TRUE(chart->zoomEnabled());
    EXPECT_EQ(chart->zoomSteps(), 5);
    const QTimer &pace = chart->zoomStepTimer();
    EXPECT_GE(pace.interval(), 20);
    EXPECT_LE(pace.interval(), 60);
    EXPECT_FALSE(pace.isActive());

    const Window start = windowOf(*chart);
    ASSERT_EQ(start, (Window{0, 100, 0, 40}));
    const QRect plot = chart->plotRect();
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 5, plot.height() / 4);
    const QPoint to = plot.center() + QPoint(plot.width() / 6, plot.height() / 5);
    const Window band = {chart->xFromPixel(from.x()), chart->xFromPixel(to.x()), chart->yFromPixel(to.y()),
                         chart->yFromPixel(from.y())};

    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    PaintedWindows painted(chart);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    // Nothing has moved yet: the steps come with the timer.
    EXPECT_TRUE(pace.isActive());
    EXPECT_EQ(windowOf(*chart), start);
    QTRY_VERIFY_WITH_TIMEOUT(!pace.isActive(), 10000);

    // Each axis' minimum and maximum move a fifth of the way per step; the
    // paints of the band's removal show the start.
    std::vector<Window> steps;
    for (const Window &shown : painted.windows)
        if (shown != start && (steps.empty() || steps.back() != shown))
            steps.push_back(shown);
    ASSERT_EQ(steps.size(), 5u);
    for (int step = 1; step <= 5; ++step)
        for (int e = 0; e < 4; ++e)
            EXPECT_DOUBLE_EQ(steps[step - 1][e], start[e] + (band[e] - start[e]) * step / 5)
                << "step " << step << ", end " << e;
    EXPECT_EQ(steps[4], band);
    EXPECT_EQ(windowOf(*chart), band);
}

namespace {

// Pixels of the colour outside the plot area, as far as the legend box to
// its right (which shows each curve's colour itself).
int pixelsOutsidePlot(const QImage &image, const QRect &plot, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < std::min(image.width(), plot.right() + 6); ++x)
            n += !plot.contains(x, y) && image.pixel(x, y) == colour;
    return n;
}

} // namespace

// After a band zoom into the middle of a curve that runs out of the band on
// every side, the curve stays inside the plot area: on the screen and in the
// saved picture.
TEST(KovraReportBandZoom, AZoomedCurveStaysInsideThePlotOnScreenAndInThePicture)
{
    ReportInstall install;
    // A zigzag over the whole window: it crosses every edge of the band.
    install.addSpecimen("Tension", "Z", "1", makeCurve(400, [](int i) {
                            const float f = float(i) / 399;
                            const float zig = (i % 40 < 20 ? float(i % 20) : float(20 - i % 20)) / 20;
                            return std::array<float, 4>{37.2f * zig, 2 * f, 3 * f, 94 * f};
                        }));
    ReportWindow w;
    w.addByValue(0, "批号", "Z");
    Chart *chart = w->MutiCurveChart;
    w.window->resize(900, 600);
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    w->MutiCasingSelSpeedBtn->click();
    const QRect plot = chart->plotRect();
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 3, plot.height() / 3);
    const QPoint to = plot.center() + QPoint(plot.width() / 10, plot.height() / 10);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    QTRY_VERIFY_WITH_TIMEOUT(!chart->zoomStepTimer().isActive(), 10000);
    ASSERT_NE(chart->bottomAxis().minimum(), 0);

    const QRgb red = qRgb(255, 0, 0);
    const QRect zoomedPlot = chart->plotRect();
    const QImage screen = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(screen.size().width(), 0);
    int inside = 0;
    for (int y = zoomedPlot.top(); y <= zoomedPlot.bottom(); ++y)
        for (int x = zoomedPlot.left(); x <= zoomedPlot.right(); ++x)
            inside += screen.pixel(x, y) == red;
    EXPECT_GT(inside, 100); // the curve is there
    EXPECT_EQ(pixelsOutsidePlot(screen, zoomedPlot, red), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath("zoomed.bmp");
    w->askPictureFile = [&](const QString &) { return file; };
    w->MutiSaveAsBMPSpeedBtnClick();
    const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(pixelsOutsidePlot(picture, zoomedPlot, red), 0);
}
