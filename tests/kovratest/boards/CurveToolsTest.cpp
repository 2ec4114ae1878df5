#include "kovratest/analysisboard/AnalysisBoardFixture.h"

#include "kovratest/boards/CurvePicking.h"
#include "kovratest/testrun/RunState.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/Chart.h"
#include "platform/DefaultPrinter.h"

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <cmath>

// ---- Without widgets

TEST(CurvePicking, TheSampleUnderTheCursorAndTheNearestWhereNoPairBracketsIt)
{
    const float rising[] = {0, 1, 2, 3};
    const float falling[] = {3, 2, 1, 0};
    const float back[] = {0, 2, 1, 3, 2.5f}; // 2 -> 1 falls, 1 -> 3 rises
    struct Case
    {
        const float *x;
        int32_t count;
        double v;
        int32_t index;
    };
    const Case cases[] = {
        {rising, 4, 1.0, 1},  // exactly on a sample
        {rising, 4, 1.7, 1},  // between two: the left one
        {rising, 4, -5, 0},   // before the first
        {rising, 4, 3.0, 3},  // at the last
        {rising, 4, 9, 3},    // past the last
        {falling, 4, 1.2, 2}, // falling only: the nearest
        {back, 5, 1.5, 0},    // the first rising pair in index order wins
        {back, 5, 2.8, 3},    // no pair holds it: the nearest
        {rising, 1, 7, 0},    // one sample
        {rising, 0, 1, -1},   // none
    };
    for (const Case &c : cases)
        EXPECT_EQ(SampleUnderCursor(c.x, c.count, c.v), c.index) << c.v << " over " << c.count;
}

TEST(CurvePicking, ReadoutNumbersByMagnitude)
{
    EXPECT_EQ(ReadoutNumber(10).toStdString(), "10.00");
    EXPECT_EQ(ReadoutNumber(9.9).toStdString(), "9.900");
    EXPECT_EQ(ReadoutNumber(-250).toStdString(), "-250.0");
    EXPECT_EQ(ReadoutNumber(1234.4).toStdString(), " 1234");
    EXPECT_EQ(ReadoutNumber(0.5).toStdString(), "0.500");
}

TEST(CurvePicking, CropGaugeLengthsCountThePreLoadOnce)
{
    const float force[] = {0, 1, 2, 3, 4};
    const float defor[] = {0, 0.1f, 0.2f, 0.3f, 5};
    // Lo 50 holds no pre-load yet: it gains the 0.2 mm at the first force of 2.
    CropGauge g = CropGaugeLengths(force, defor, 5, 2, true, 50, 0);
    EXPECT_FLOAT_EQ(g.preLoadDefor, 0.2f);
    EXPECT_FLOAT_EQ(g.fLo, 50.2f);
    ASSERT_TRUE(g.fLu);
    EXPECT_FLOAT_EQ(*g.fLu, 5 - 0.2f + 50.2f);
    // Cut again: the same 0.2 mm replaces itself.
    g = CropGaugeLengths(force, defor, 4, 2, false, g.fLo, g.preLoadDefor);
    EXPECT_FLOAT_EQ(g.fLo, 50.2f);
    EXPECT_FALSE(g.fLu);
    // No force reaches the pre-load, Lo 0: Lu is the largest deformation.
    g = CropGaugeLengths(force, defor, 5, 10, true, 0, 0);
    EXPECT_FLOAT_EQ(g.preLoadDefor, 0);
    EXPECT_FLOAT_EQ(*g.fLu, 5.0f);
}

// ---- On the board

namespace {

class CurveTools : public AnalysisBoardFixture
{
protected:
    void SetUp() override
    {
        AnalysisBoardFixture::SetUp();
        std::vector<float> force, defor;
        for (int i = 0; i < 100; ++i) {
            force.push_back(0.5f * float(i));
            defor.push_back(0.01f * float(i));
        }
        loadCurve(force, defor);
        for (int i = 0; i < 100; ++i) {
            StressCurve[i] = 25 * LoadCurve[i];
            StrainCurve[i] = 2 * DeforCurve[i];
        }
        sys.CurrentTestType = 1;
        sys.ProLoadToLu = 10;
        board->AutoCalculateSpeedBtn->click();
    }
    QPoint pixel(CurveChart chart, double x, double y) const
    {
        const Chart *c = curve->ChartOf(chart);
        return {c->xToPixel(x), c->yToPixel(y)};
    }
};

} // namespace

TEST_F(CurveTools, BandZoomsEachAxisPastItsFloorWhicheverWayItIsDrawn)
{
    curve->ZoomSpeedBtn->click();
    ASSERT_EQ(curve->nPointerMode, 1);
    const Chart *c = curve->LoadTimeChart;
    const int w = c->width(), h = c->height();
    const float xFull = curve->Axis(LoadTimeXAxis).Span();
    const float yFull = curve->Axis(LoadTimeYAxis).Span();

    // A click zooms nothing.
    curve->LoadTimeChartMouseDown(Qt::LeftButton, {100, 100});
    curve->LoadTimeChartMouseUp({100, 100});
    EXPECT_EQ(curve->Axis(LoadTimeXAxis).Span(), xFull);

    // 8 % wide and 1 % high, drawn right to left: X goes to the 5 % step, Y stays.
    const QPoint right(int(w * 0.6), int(h * 0.5)), left(int(w * 0.52), int(h * 0.51));
    curve->LoadTimeChartMouseDown(Qt::LeftButton, right);
    curve->LoadTimeChartMouseMove(left);
    EXPECT_TRUE(curve->bDragging);
    curve->LoadTimeChartMouseUp(left);
    EXPECT_FALSE(curve->bDragging);
    EXPECT_EQ(curve->ptDragStart, left);
    EXPECT_FLOAT_EQ(curve->Axis(LoadTimeXAxis).Span(), xFull * 0.05f);
    EXPECT_EQ(curve->Axis(LoadTimeYAxis).Span(), yFull);
    EXPECT_LT(curve->fLoadTimeBandX1, curve->fLoadTimeBandX2);

    // The right button starts no band on a force chart, but does on the deformation-time chart.
    curve->LoadTimeChartMouseDown(Qt::RightButton, {10, 10});
    EXPECT_FALSE(curve->bDragging);
    curve->DeforTimeChartMouseDown(Qt::RightButton, {10, 10});
    EXPECT_TRUE(curve->bDragging);
    // From bottom left to top right, 60 % of both: both axes to the 50 % step.
    const Chart *d = curve->DeforTimeChart;
    const float dxFull = curve->Axis(DeforTimeXAxis).Span();
    const float dyFull = curve->Axis(DeforTimeYAxis).Span();
    curve->DeforTimeChartMouseDown(Qt::LeftButton, {int(d->width() * 0.1), int(d->height() * 0.9)});
    curve->DeforTimeChartMouseUp({int(d->width() * 0.7), int(d->height() * 0.3)});
    EXPECT_FLOAT_EQ(curve->Axis(DeforTimeXAxis).Span(), dxFull * 0.5f);
    EXPECT_FLOAT_EQ(curve->Axis(DeforTimeYAxis).Span(), dyFull * 0.5f);
}

TEST_F(CurveTools, ReadoutAndPickTakeTheSampleLeftOfTheCursor)
{
    EXPECT_EQ(curve->ReadoutText(LoadTimeCurve, 12.5, 250).toStdString(), "力(kN): 250.0   时间(s): 12.50");
    sys.CurMaxLoad = 5;
    EXPECT_EQ(curve->ReadoutText(LoadStrokeCurve, 1, 2).toStdString(), "力(N): 2.000   位移(mm): 1.000");
    sys.StressStrainCurve = true;
    EXPECT_EQ(curve->ReadoutText(LoadDeforCurve, 1, 2).toStdString(), "应力(MPa): 2.000   应变(%): 1.000");
    sys.StressStrainCurve = false;

    curve->MoveSpeedBtn->click();
    ASSERT_EQ(curve->nPointerMode, 3);
    curve->LoadDeforChartMouseMove(pixel(LoadDeforCurve, 0.3, 10));
    EXPECT_FALSE(curve->XYPanel->isHidden());
    EXPECT_TRUE(curve->XYPanel->text().startsWith(QStringLiteral("力(N): ")));

    // A pick between samples 40 and 41 takes 40.
    const ANALYSISRESULT &r = *AnalysisResult;
    const Chart *c = curve->LoadDeforChart;
    const int px = c->xToPixel(0.4);
    int32_t expected = SampleUnderCursor(DeforCurve, nCurveCount, c->xFromPixel(px));
    curve->LoadDeforChartMouseDown(Qt::LeftButton, {px, 10});
    EXPECT_EQ(r.nPx, expected);
    EXPECT_FLOAT_EQ(r.fFx, LoadCurve[expected]);
    EXPECT_FLOAT_EQ(r.fEx, StrainCurve[expected]);
    EXPECT_TRUE(r.bPxShown);
    EXPECT_FALSE(curve->LoadDeforPxLabel->isHidden());
    // Past the curve: its last sample.
    curve->LoadTimeChartMouseDown(Qt::LeftButton, {curve->LoadTimeChart->width() - 1, 10});
    EXPECT_EQ(r.nPx, 99);
    // Nothing to pick in an empty curve.
    nCurveCount = 0;
    curve->LoadTimeChartMouseDown(Qt::LeftButton, {10, 10});
    EXPECT_EQ(r.nPx, 99);
}

TEST_F(CurveTools, PxBecomesANamedPointAndTheMenusDelete)
{
    openTable("Tension");
    board->AutoCalculateSpeedBtn->click();
    ANALYSISRESULT &r = *AnalysisResult;
    r.nPx = 30;
    r.fFx = LoadCurve[30];
    r.fDx = DeforCurve[30];
    r.fTx = TimeCurve[30];
    r.bPxShown = true;
    curve->PmSubMenu->trigger();
    EXPECT_EQ(r.nPm, 30);
    EXPECT_FLOAT_EQ(r.fFm, LoadCurve[30]);
    EXPECT_FLOAT_EQ(r.fTm, TimeCurve[30]);
    EXPECT_TRUE(r.bPmShown);
    EXPECT_FALSE(r.bPxShown);
    EXPECT_EQ(r.nPx, 0);
    EXPECT_EQ(board->Row(BoardPoint::Pm).LoadLabel->text().toStdString(), "15.00");

    // The delete menu of a right-clicked label; P1 takes Pp with it.
    ASSERT_TRUE(r.bPpShown && r.bP1Shown);
    nClickedPoint = 7;
    curve->findChild<QAction *>(QStringLiteral("N2"))->trigger();
    EXPECT_FALSE(r.bP1Shown);
    EXPECT_FALSE(r.bPpShown);
    EXPECT_EQ(r.fElasticSlope, 0.0f);
    EXPECT_EQ(r.fFp, 0.0f);
    nClickedPoint = 13; // nothing
    curve->N2Click();
    EXPECT_TRUE(r.bPmShown);
    nClickedPoint = 1;
    curve->N2Click();
    EXPECT_FALSE(r.bPmShown);
    EXPECT_EQ(r.fAgt, 0.0f);
    nClickedPoint = 0;
}

TEST_F(CurveTools, CropCutsTheEndOnceAndRefusesWhatItCannot)
{
    ANALYSISRESULT &r = *AnalysisResult;
    const int drawn = curve->Series1->count(); // the analysis leaves the last sample out
    ASSERT_EQ(drawn, 99);
    r.fLo = 50;
    fDeforAtProLoad = 0;

    messages.inputs.push_back(QStringLiteral("9"));
    curve->ClearSpeedBtn->click();
    EXPECT_EQ(messages.prompts.size(), 1);
    EXPECT_EQ(nCurveCount.load(), 90);
    EXPECT_EQ(nPrevCurveCount.load(), 90); // the analysis ran on the shortened curve
    EXPECT_TRUE(bDataUnsaved.load());
    EXPECT_FLOAT_EQ(r.fLo, 50.2f); // the pre-load of 10 kN is reached at 0.2 mm
    EXPECT_FLOAT_EQ(fDeforAtProLoad, 0.2f);

    // A second crop does not lengthen Lo again.
    messages.inputs.push_back(QStringLiteral("0"));
    curve->ClearSpeedBtn->click();
    EXPECT_EQ(nCurveCount.load(), 89);
    EXPECT_FLOAT_EQ(r.fLo, 50.2f);

    // Cancelled, not a number, more than the curve holds, a test running: nothing changes.
    messages.inputs.push_back(std::nullopt);
    curve->ClearSpeedBtn->click();
    messages.inputs.push_back(QStringLiteral("x"));
    curve->ClearSpeedBtn->click();
    messages.inputs.push_back(QStringLiteral("30000"));
    curve->ClearSpeedBtn->click();
    bTestRunning = true;
    curve->ClearSpeedBtn->click();
    bTestRunning = false;
    EXPECT_EQ(nCurveCount.load(), 89);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text.toStdString(), "'x' is not a valid integer value");
    EXPECT_EQ(messages.shown[1].text.toStdString(), "裁剪点数超过了曲线的点数，曲线未裁剪!");

    // A count out of range cuts one point.
    messages.inputs.push_back(QStringLiteral("-5"));
    curve->ClearSpeedBtn->click();
    EXPECT_EQ(nCurveCount.load(), 87);
}

TEST_F(CurveTools, PrintNeedsADefaultPrinterAndThePictureIsWrittenOrSaysWhy)
{
    const DefaultPrinterLookup previous = SetDefaultPrinterLookup([] { return QStringLiteral("Unknown"); });
    curve->PrintCurveSpeedBtn->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.toStdString(), "没有缺省打印机，请退出本系统后安装打印机...");
    EXPECT_EQ(messages.shown[0].caption.toStdString(), "警告");
    SetDefaultPrinterLookup(previous);
    messages.shown.clear();

    curve->CurvePageControl->setCurrentIndex(2);
    const QString name = folder.outside("picture");
    curve->runFileDialog = [&name](QFileDialog &) { return name; };
    curve->SaveBMPCurveSpeedBtn->click();
    const QImage image(name + ".bmp");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 480));
    // The curve is drawn in red.
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
    EXPECT_TRUE(messages.shown.empty());

    const QString unwritable = folder.outside("no-such-folder/picture.bmp");
    curve->runFileDialog = [&unwritable](QFileDialog &) { return unwritable; };
    curve->SaveBMPCurveSpeedBtn->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("无法写入图片文件")));
    curve->runFileDialog = [](QFileDialog &) { return QString(); };
    curve->SaveBMPCurveSpeedBtn->click();
    EXPECT_EQ(messages.shown.size(), 1u);
}
