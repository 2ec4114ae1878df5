// The report window's step before a print: a template's curve picture drawn
// afresh from a 30000-point curve (copy of the series, render at 600 x 400,
// BMP write and load into the picture object).
#include "BenchApp.h"

#include "common/SysPara.h"
#include "kovratest/reports/CurvePictures.h"
#include "platform/Chart.h"
#include "platform/report/Report.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

static void BM_MakeCurvePicture30000(benchmark::State &state)
{
    BenchApp();
    Chart board;
    ChartSeries *curve = board.addSeries(SeriesKind::Line);
    for (int i = 0; i < 30000; ++i)
        curve->addXY(i * 0.01, 80 * std::sin(i * 0.0005) + (i % 7) * 0.05);
    SetBoardCurveSource([curve](int) { return curve; });
    SYSPARA sys;
    sys.CurMaxLoad = 100;
    QTemporaryDir dir;
    const QString bitmap = dir.filePath("curve.bmp");
    Report report;
    report.addPage().append(ReportPictureView::create(QStringLiteral("Picture_LoadTime")));
    for (auto _ : state) {
        MakeTemplateCurvePicture(report, sys, bitmap);
        benchmark::DoNotOptimize(report.findPicture(QStringLiteral("Picture_LoadTime"))->picture.width());
    }
    SetBoardCurveSource(nullptr);
}
BENCHMARK(BM_MakeCurvePicture30000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
