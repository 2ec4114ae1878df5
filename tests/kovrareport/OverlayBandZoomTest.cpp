#include "platform/Chart.h"
#include "tests/kovrareport/ReportTestSupport.h"

#include <QEvent>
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

TEST(KovraReportBandZoom, FiveEqualStepsEachPaintedEndOnTheBand)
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

    // Each axis' minimum and maximum move a fifth of the way per step.
    ASSERT_EQ(painted.windows.size(), 5u);
    for (int step = 1; step <= 5; ++step)
        for (int e = 0; e < 4; ++e)
            EXPECT_DOUBLE_EQ(painted.windows[step - 1][e], start[e] + (band[e] - start[e]) * step / 5)
                << "step " << step << ", end " << e;
    EXPECT_EQ(painted.windows[4], band);
    EXPECT_EQ(windowOf(*chart), band);
}
