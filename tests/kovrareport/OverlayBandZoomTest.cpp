#include "platform/Chart.h"
#include "tests/kovrareport/ReportTestSupport.h"

#include <QEvent>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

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
