// Pictures of the office curve pictures, the curve settings dialog and the
// curve print window for a person to look at. Runs only when
// KOVRA_SCREENSHOT_DIR names a folder (under Xvfb with the xcb platform, or offscreen).
#include "kovratest/office/OfficeFixture.h"

#include "kovratest/curveprint/CurvePreviewForm.h"
#include "kovratest/curveprint/PrintCurveForm.h"
#include "kovratest/office/ConfigPrintCurveForm.h"
#include "kovratest/office/OfficeCurvePicture.h"
#include "platform/Chart.h"

#include <QApplication>
#include <QPixmap>

#include <cmath>

using CurvePrintScreenshot = OfficeFixture;

TEST_F(CurvePrintScreenshot, PicturesDialogAndPrintWindow)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    // Without the variable the test is reported as skipped, not failed, so ordinary runs write no
    // pictures.
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    Chart board;
    ChartSeries *series = board.addSeries(SeriesKind::Line);
    // The sine runs to 2.8 radians, so the curve rises to about 30 near x = 11.2 and falls again,
    // much like a real test.
    for (int i = 0; i < 400; ++i)
        series->addXY(i * 0.05, 30 * std::sin(i / 400.0 * 2.8));
    ASSERT_TRUE(SaveSingleCurvePicture(OfficeCurveType::LoadTime, series, {}, sys, out + "/single.bmp",
                                       sys.StressStrainCurve));
    std::vector<QByteArray> curves;
    // Eighteen records exceed the sixteen coloured places, so the last two curves come out black;
    // their peaks rise from 10 to 27 to keep the lines apart.
    for (int r = 0; r < 18; ++r) {
        std::vector<Point> points;
        for (int i = 0; i < 300; ++i)
            points.push_back({float((10 + r) * std::sin(i / 300.0 * 2.8)), float(i * 0.01), 0, 0, 0, float(i)});
        curves.push_back(curveBytes(points));
    }
    openRecords(curves);
    CurvePictureSettings large;
    large.width = 640;
    large.height = 480;
    ASSERT_TRUE(SaveBatchCurvePicture(OfficeCurveType::LoadDefor, *module.testADOQuery, large, sys,
                                      out + "/batch.bmp"));

    for (const char *name : {"single", "batch"})
        QImage(out + "/" + name + ".bmp").save(out + "/" + name + ".png");

    TConfigPrintCurve dialog;
    dialog.show();
    dialog.FormShow();
    // Pending layout and paint events must run before grab, or the picture could show an
    // unfinished dialog.
    QApplication::processEvents();
    dialog.grab().save(out + "/config-print-curve.png");
    dialog.hide();

    TCurvePreview preview;
    TPrintCurve window;
    // Both callbacks are set before show, so the window has its data source when it first draws;
    // every chart index gets the same series.
    window.activeChart = [] { return 0; };
    window.boardSeries = [series](int) { return series; };
    window.show();
    QApplication::processEvents();
    window.grab().save(out + "/print-curve.png");
    // Zooming comes after the grab, so the saved picture shows the unzoomed window.
    window.ZoomInToolButtonClick();
    window.hide();
}
