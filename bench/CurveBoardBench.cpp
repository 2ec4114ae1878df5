// The curve board maximised on a 1920 x 1080 screen with a full test on it:
// a 30000-point curve on each of the four charts.
//  - BM_CurveBoardRepaintFourCharts: each chart renders everything anew (a
//    window change or resize) and shows it.
//  - BM_CurveBoardAppend100: the curve timer appends 100 samples to each of
//    the four curves and the shown chart brings them to the screen.

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/DispCurveForm.h"
#include "platform/Chart.h"

#include <benchmark/benchmark.h>

#include "BenchApp.h"

#include <QApplication>
#include <QTabWidget>

#include <cmath>
#include <memory>

namespace {

QApplication &App()
{
    return BenchApp();
}

struct BoardOnScreen
{
    SYSPARA sys;
    ANALYSISPARA analysis;
    ANALYSISRESULT result;
    std::unique_ptr<TDispCurve> board;
    int next = 0;

    BoardOnScreen()
    {
        App();
        sys.CurMaxLoad = 100;
        sys.LoadFullScale = 100;
        sys.DeforFullScale = 10;
        sys.MaxStroke = 500;
        sys.CurveMaxTime = 300;
        SysPara = &sys;
        AnalysisPara = &analysis;
        AnalysisResult = &result;
        board = std::make_unique<TDispCurve>();
        board->setGeometry(0, 0, 1920, 1080);
        board->show();
        QApplication::processEvents();
        append(30000);
        QApplication::processEvents();
    }

    ~BoardOnScreen()
    {
        board.reset();
        SysPara = nullptr;
        AnalysisPara = nullptr;
        AnalysisResult = nullptr;
    }

    // Samples of a tensile test: a rising, noisy force with a yield wobble.
    void append(int n)
    {
        const QColor aqua(0, 255, 255);
        for (int k = 0; k < n; ++k, ++next) {
            const double i = next % 30000;
            const double t = i * 0.01;
            const double f =
                95 * std::sin(i / 30000.0 * 2.8) + 1.5 * std::sin(i * 0.9) + 3 * std::sin(i * 0.05);
            const double d = 9.5 * i / 30000 + 0.02 * std::sin(i * 1.3);
            board->Series1->addXY(t, f, {}, aqua);
            board->Series2->addXY(t, d, {}, aqua);
            board->Series3->addXY(d, f, {}, aqua);
            board->Series4->addXY(d * 45, f, {}, aqua);
        }
    }
};

void BM_CurveBoardRepaintFourCharts(benchmark::State &state)
{
    BoardOnScreen screen;
    TDispCurve &b = *screen.board;
    state.counters["chart_w"] = b.LoadTimeChart->width();
    state.counters["chart_h"] = b.LoadTimeChart->height();
    for (auto _ : state) {
        // Each chart in turn on its page, as the operator pages through them.
        for (CurveChart c : {LoadTimeCurve, DeforTimeCurve, LoadDeforCurve, LoadStrokeCurve}) {
            state.PauseTiming();
            b.CurvePageControl->setCurrentIndex(c);
            QApplication::processEvents();
            b.ChartOf(c)->invalidate();
            state.ResumeTiming();
            b.ChartOf(c)->repaint();
        }
    }
}
BENCHMARK(BM_CurveBoardRepaintFourCharts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CurveBoardAppend100(benchmark::State &state)
{
    BoardOnScreen screen;
    TDispCurve &b = *screen.board;
    b.CurvePageControl->setCurrentIndex(LoadTimeCurve);
    QApplication::processEvents();
    for (auto _ : state) {
        screen.append(100);
        // The shown chart paints what the appends marked; the others keep
        // theirs until their page is shown.
        QApplication::processEvents();
        state.PauseTiming();
        if (b.Series1->count() > 60000) {
            for (ChartSeries *s : {b.Series1, b.Series2, b.Series3, b.Series4})
                s->clear();
            screen.append(30000);
            QApplication::processEvents();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CurveBoardAppend100)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
