#include "kovratest/analysisboard/AnalysisBoardFixture.h"

#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/boards/CurvePicking.h"
#include "kovratest/curveprint/CurvePreviewForm.h"
#include "kovratest/curveprint/PrintCurveForm.h"
#include "kovratest/testrun/RunState.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/Chart.h"
#include "platform/DefaultPrinter.h"
#include "platform/ModalDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>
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
        {back, 5, 2.8, 2},    // the rising pair 1 -> 3 holds it, not the falling 3 -> 2.5
        {back, 5, 3.5, 3},    // no pair holds it: the nearest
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

    // The right button starts no band on a force chart, and its release does not
    // zoom again with the last band; on the deformation-time chart it starts one.
    curve->LoadTimeChartMouseDown(Qt::RightButton, {10, 10});
    EXPECT_FALSE(curve->bDragging);
    curve->LoadTimeChartMouseUp({10, 10});
    EXPECT_FLOAT_EQ(curve->Axis(LoadTimeXAxis).Span(), xFull * 0.05f);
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
    for (int32_t outside : {13, 0, -1, INT32_MIN}) { // nothing
        nClickedPoint = outside;
        curve->N2Click();
        EXPECT_TRUE(r.bPmShown) << outside;
    }
    nClickedPoint = 1;
    curve->N2Click();
    EXPECT_FALSE(r.bPmShown);
    EXPECT_EQ(r.fAgt, 0.0f);
    nClickedPoint = 0;
}

// The crop counts the samples in memory, not those the analysis drew (all
// but the last).
TEST_F(CurveTools, CropCutsTheEndOnceAndRefusesWhatItCannot)
{
    ANALYSISRESULT &r = *AnalysisResult;
    ASSERT_EQ(curve->Series1->count(), 99);
    ASSERT_EQ(nCurveCount.load(), 100);
    r.fLo = 50;
    fDeforAtProLoad = 0;

    // No row shown and no test waiting: nobody holds the curve, nothing is cut.
    const int32_t previous = nPrevCurveCount.load();
    messages.inputs.push_back(QStringLiteral("9"));
    curve->ClearSpeedBtn->click();
    EXPECT_EQ(nCurveCount.load(), 100);
    EXPECT_EQ(nPrevCurveCount.load(), previous);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.toStdString(), "裁剪点数超过了曲线的点数，曲线未裁剪!");
    messages.shown.clear();

    // On a row shown the cut curve waits for the save.
    openTable("Tension");
    messages.inputs.push_back(QStringLiteral("9"));
    curve->ClearSpeedBtn->click();
    EXPECT_EQ(messages.prompts.size(), 2);
    EXPECT_EQ(nCurveCount.load(), 91);
    EXPECT_EQ(nPrevCurveCount.load(), 91); // the analysis ran on the shortened curve
    EXPECT_TRUE(bDataUnsaved.load());
    EXPECT_FLOAT_EQ(r.fLo, 50.2f); // the pre-load of 10 kN is reached at 0.2 mm
    EXPECT_FLOAT_EQ(fDeforAtProLoad, 0.2f);

    // A second crop does not lengthen Lo again. 0 cuts nothing.
    messages.inputs.push_back(QStringLiteral("0"));
    curve->ClearSpeedBtn->click();
    EXPECT_EQ(nCurveCount.load(), 91);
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
    EXPECT_EQ(nCurveCount.load(), 91);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text.toStdString(), "“x”不是有效的整数!");
    EXPECT_EQ(messages.shown[1].text.toStdString(), "裁剪点数超过了曲线的点数，曲线未裁剪!");

    // A count out of range cuts one point.
    messages.inputs.push_back(QStringLiteral("-5"));
    curve->ClearSpeedBtn->click();
    EXPECT_EQ(nCurveCount.load(), 90);

    // Lo 0 and no force reaching the pre-load: Lu is the largest deformation left.
    sys.MaxDeforToLu = true;
    sys.ProLoadToLu = 1000;
    r.fLo = 0;
    fDeforAtProLoad = 0;
    messages.inputs.push_back(QStringLiteral("0"));
    curve->ClearSpeedBtn->click();
    ASSERT_EQ(nCurveCount.load(), 90);
    EXPECT_FLOAT_EQ(r.fLu, 0.89f);
    EXPECT_EQ(r.fLo, 0.0f);
}

TEST_F(CurveTools, PrintShowsThePrintWindowOfTheActivePage)
{
    TCurvePreview preview;
    TPrintCurve window;
    QTemporaryDir out;
    const QString pdf = out.filePath("curve.pdf");
    window.makePrinter = [&pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    };
    int shown = 0;
    ScopedModalRunner runner([&](QDialog &dialog) {
        EXPECT_EQ(&dialog, &window);
        ++shown;
        window.FormActivate();
        window.PrintToolButtonClick();
        return 0;
    });
    const DefaultPrinterLookup previous =
        SetDefaultPrinterLookup([] { return QStringLiteral("Office-Laser"); });
    curve->CurvePageControl->setCurrentIndex(2);
    curve->PrintCurveSpeedBtn->click();
    SetDefaultPrinterLookup(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(messages.shown.empty());
    // One A4 page with the force-deformation curve on it (every point but the last).
    ASSERT_EQ(curve->Series3->count(), 99);
    EXPECT_EQ(preview.Series1->count(), 98);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595.000000 842.000000]"));
    EXPECT_EQ(bytes.count("/MediaBox"), 1);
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
    // The curve is drawn in red, whole inside the axes: they reach past the data.
    QRect red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::red))
                red |= QRect(x, y, 1, 1);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_LT(red.right(), image.width() - 10);
    EXPECT_GT(red.top(), 30); // below the title
    EXPECT_GT(red.width(), image.width() / 4);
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

// ---- The point labels as handles

namespace {

// The fixture's curve with the force-time window at 10 s and the
// force-deformation window at 1 mm (2 % strain in stress-strain form), so
// that a sample spans several pixels: sample i lies at 0.1 i s, 0.01 i mm,
// 0.02 i % and 0.5 i kN.
class PointLabels : public CurveTools
{
protected:
    void SetUp() override
    {
        CurveTools::SetUp();
        narrowWindows();
    }
    void narrowWindows()
    {
        curve->IntialSpeedBtnClick();
        curve->ZoomAxisToSpan(LoadTimeXAxis, 0, 10.5f);
        curve->ZoomAxisToSpan(LoadDeforXAxis, 0, sys.StressStrainCurve ? 2.1f : 1.05f);
    }
    QPoint at(CurveChart chart, double x) const { return {curve->ChartOf(chart)->xToPixel(x), 20}; }
    void drag(QLabel *label, CurveChart chart, double x)
    {
        curve->PointLabelMouseDown(label, Qt::LeftButton);
        curve->PointLabelMouseMove(label, Qt::LeftButton, at(chart, x));
    }
    int upDown(BoardPoint point) { return board->Row(point).UpDown->Position(); }
    static bool red(const QLabel *label)
    {
        return label->styleSheet().contains(QStringLiteral("color: red"));
    }
};

} // namespace

TEST_F(PointLabels, ARightPressWithNoToolArmsTheDeleteMenuForItsPoint)
{
    struct Case
    {
        QLabel *label;
        int32_t code;
    };
    const Case cases[] = {
        {curve->LoadTimePmLabel, 1},     {curve->LoadTimePeHLabel, 2},  {curve->LoadTimePeLLabel, 3},
        {curve->LoadDeforPmLabel, 1},    {curve->LoadDeforPeHLabel, 2}, {curve->LoadDeforPeLLabel, 3},
        {curve->LoadDeforPpLabel, 4},    {curve->LoadDeforPtLabel, 5},  {curve->LoadDeforPeLabel, 6},
        {curve->LoadDeforP1Label, 7},    {curve->LoadDeforP2Label, 8},  {curve->LoadDeforPinitLabel, 9},
        {curve->LoadDeforPendLabel, 10},
    };
    for (const Case &c : cases) {
        const std::string name = c.label->objectName().toStdString();
        nClickedPoint = 0;
        curve->NoSelectSpeedBtn->click();
        curve->PointLabelMouseDown(c.label, Qt::RightButton);
        EXPECT_EQ(nClickedPoint, c.code) << name;
        EXPECT_EQ(curve->LabelPopupMenu(c.label), curve->DeleteDotPopupMenu) << name;
        // A left press, or a right one under another tool, opens no menu.
        curve->PointLabelMouseDown(c.label, Qt::LeftButton);
        EXPECT_EQ(curve->LabelPopupMenu(c.label), nullptr) << name;
        curve->PointLabelMouseDown(c.label, Qt::RightButton);
        curve->MoveSpeedBtn->click();
        nClickedPoint = 0;
        curve->PointLabelMouseDown(c.label, Qt::RightButton);
        EXPECT_EQ(nClickedPoint, 0) << name;
        EXPECT_EQ(curve->LabelPopupMenu(c.label), nullptr) << name;
    }
    // Pmax and Pmin arm nothing; the Px labels keep the point menu.
    curve->NoSelectSpeedBtn->click();
    for (QLabel *label : {curve->LoadDeforPmaxLabel, curve->LoadDeforPminLabel}) {
        curve->PointLabelMouseDown(label, Qt::RightButton);
        EXPECT_EQ(nClickedPoint, 0);
        EXPECT_EQ(curve->LabelPopupMenu(label), nullptr);
    }
    for (QLabel *label : {curve->LoadTimePxLabel, curve->LoadDeforPxLabel}) {
        curve->PointLabelMouseDown(label, Qt::LeftButton);
        EXPECT_EQ(curve->LabelPopupMenu(label), curve->AnalyzeCurvePopupMenu);
    }
    // The form's first state: the delete menu on Pm to P2 only.
    TDispCurve fresh;
    EXPECT_EQ(fresh.LabelPopupMenu(fresh.LoadDeforP2Label), fresh.DeleteDotPopupMenu);
    EXPECT_EQ(fresh.LabelPopupMenu(fresh.LoadDeforPinitLabel), nullptr);
}

TEST_F(PointLabels, AHoverReadsThePointOutAndChangesNothing)
{
    ANALYSISRESULT &r = *AnalysisResult;
    r.nPm = 40;
    r.fFm = 7; // the read-out shows the buffer at the index, not the stored value
    r.bPmShown = true;
    const int pmUpDown = upDown(BoardPoint::Pm);
    curve->NoSelectSpeedBtn->click();
    curve->PointLabelMouseMove(curve->LoadTimePmLabel, Qt::NoButton, at(LoadTimeCurve, 6.05));
    EXPECT_TRUE(red(curve->LoadTimePmLabel));
    EXPECT_EQ(curve->XYPanel->text().toStdString(), "力(kN): 20.00   时间(s): 4.000");
    EXPECT_FALSE(curve->LoadTimeXAxisLinePanel->isHidden());
    EXPECT_FALSE(curve->LoadTimeYAxisLinePanel->isHidden());
    EXPECT_EQ(curve->LoadTimeXAxisLinePanel->x(),
              curve->Series1->xToPixel(4.0) + curve->LoadTimeYPanel->x() + curve->LoadTimeYPanel->width());
    EXPECT_EQ(curve->LoadTimeYAxisLinePanel->y(), curve->Series1->yToPixel(20.0));
    EXPECT_EQ(r.nPm, 40);
    EXPECT_EQ(r.fFm, 7.0f);
    EXPECT_EQ(upDown(BoardPoint::Pm), pmUpDown);

    // Stress-strain form: stress and strain, but the peel points read force and deformation.
    sys.StressStrainCurve = true;
    sys.CurMaxLoad = 5;
    r.nP1 = 10;
    curve->PointLabelMouseMove(curve->LoadDeforP1Label, Qt::NoButton, at(LoadDeforCurve, 1));
    EXPECT_EQ(curve->XYPanel->text().toStdString(), "应力(MPa): 125.0   应变(%): 0.200");
    r.nPinit = 10;
    curve->PointLabelMouseMove(curve->LoadDeforPinitLabel, Qt::NoButton, at(LoadDeforCurve, 1));
    EXPECT_EQ(curve->XYPanel->text().toStdString(), "力(N): 5.000   变形(mm): 0.100");
    // A stored index past the curve reads its last sample.
    r.nPinit = 5000;
    curve->PointLabelMouseMove(curve->LoadDeforPinitLabel, Qt::NoButton, at(LoadDeforCurve, 1));
    EXPECT_EQ(curve->XYPanel->text().toStdString(), "力(N): 49.50   变形(mm): 0.990");

    // The chart's own move under no tool ends the highlight.
    curve->LoadTimeChartMouseMove({5, 5});
    EXPECT_FALSE(red(curve->LoadTimePmLabel));
    EXPECT_TRUE(curve->LoadTimeXAxisLinePanel->isHidden());

    // Under the zoom tool a label neither lights up nor moves.
    curve->ZoomSpeedBtn->click();
    curve->PointLabelMouseMove(curve->LoadTimePmLabel, Qt::LeftButton, at(LoadTimeCurve, 6.05));
    EXPECT_FALSE(red(curve->LoadTimePmLabel));
    EXPECT_EQ(r.nPm, 40);
}

TEST_F(PointLabels, ADragMovesEachPointToTheSampleLeftOfTheCursor)
{
    openTable("Tension");
    board->AutoCalculateSpeedBtn->click();
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    using A = ANALYSISRESULT;
    // Cursor between samples 30 and 31 (3.05 s, 0.305 mm): sample 30, force 15 kN.
    struct Case
    {
        QLabel *label;
        CurveChart chart;
        int32_t A::*index;
        float A::*force;
        float A::*defor;
        float A::*time; // null: the point has none
        float A::*strain;
        ShownFlag A::*shown;
        std::optional<BoardPoint> upDown;
    };
    const Case cases[] = {
        {curve->LoadTimePmLabel, LoadTimeCurve, &A::nPm, &A::fFm, &A::fDm, &A::fTm, &A::fEm, &A::bPmShown,
         BoardPoint::Pm},
        {curve->LoadTimePeHLabel, LoadTimeCurve, &A::nPeH, &A::fFeH, &A::fDeH, &A::fTeH, &A::fEeH,
         &A::bPeHShown, BoardPoint::PeH},
        {curve->LoadTimePeLLabel, LoadTimeCurve, &A::nPeL, &A::fFeL, &A::fDeL, &A::fTeL, &A::fEeL,
         &A::bPeLShown, BoardPoint::PeL},
        {curve->LoadTimePxLabel,
         LoadTimeCurve,
         &A::nPx,
         &A::fFx,
         &A::fDx,
         &A::fTx,
         &A::fEx,
         &A::bPxShown,
         {}},
        {curve->LoadDeforPmLabel, LoadDeforCurve, &A::nPm, &A::fFm, &A::fDm, &A::fTm, &A::fEm, &A::bPmShown,
         BoardPoint::Pm},
        {curve->LoadDeforPeHLabel, LoadDeforCurve, &A::nPeH, &A::fFeH, &A::fDeH, &A::fTeH, &A::fEeH,
         &A::bPeHShown, BoardPoint::PeH},
        {curve->LoadDeforPeLLabel, LoadDeforCurve, &A::nPeL, &A::fFeL, &A::fDeL, &A::fTeL, &A::fEeL,
         &A::bPeLShown, BoardPoint::PeL},
        {curve->LoadDeforPpLabel, LoadDeforCurve, &A::nPp, &A::fFp, &A::fDp, nullptr, &A::fEp, &A::bPpShown,
         BoardPoint::Pp},
        {curve->LoadDeforPtLabel, LoadDeforCurve, &A::nPt, &A::fFt, &A::fDt, nullptr, &A::fEt, &A::bPtShown,
         BoardPoint::Pt},
        {curve->LoadDeforPeLabel, LoadDeforCurve, &A::nPe, &A::fFe, &A::fDe, &A::fTe, &A::fEe, &A::bPeShown,
         BoardPoint::Pe},
        {curve->LoadDeforP1Label, LoadDeforCurve, &A::nP1, &A::fF1, &A::fD1, nullptr, &A::fE1, &A::bP1Shown,
         BoardPoint::P1},
        {curve->LoadDeforP2Label, LoadDeforCurve, &A::nP2, &A::fF2, &A::fD2, nullptr, &A::fE2, &A::bP2Shown,
         BoardPoint::P2},
        {curve->LoadDeforPxLabel,
         LoadDeforCurve,
         &A::nPx,
         &A::fFx,
         &A::fDx,
         &A::fTx,
         &A::fEx,
         &A::bPxShown,
         {}},
    };
    for (const Case &c : cases) {
        const std::string name = c.label->objectName().toStdString();
        if (c.strain)
            r.*c.strain = 0;
        if (c.time)
            r.*c.time = 0;
        drag(c.label, c.chart, c.chart == LoadTimeCurve ? 3.05 : 0.305);
        EXPECT_EQ(r.*c.index, 30) << name;
        EXPECT_FLOAT_EQ(r.*c.force, 15) << name;
        EXPECT_FLOAT_EQ(r.*c.defor, 0.3f) << name;
        if (c.time)
            EXPECT_FLOAT_EQ(r.*c.time, 3) << name;
        if (c.strain)
            EXPECT_FLOAT_EQ(r.*c.strain, 0.6f) << name;
        EXPECT_TRUE(r.*c.shown) << name;
        if (c.upDown)
            EXPECT_EQ(upDown(*c.upDown), 30) << name;
    }
    // The dragged point's results follow it: Pm of 15 kN on 20 mm² is 750 MPa,
    // on the board and in the record.
    EXPECT_FLOAT_EQ(r.fRm, 750);
    EXPECT_EQ(board->Row(BoardPoint::Pm).LoadLabel->text().toStdString(), "15.00");
    EXPECT_EQ(column("最大力").toStdString(), "15.00");
    EXPECT_FALSE(curve->LoadDeforPmLabel->isHidden());

    // Before the curve its first sample, past it its last.
    drag(curve->LoadTimePmLabel, LoadTimeCurve, -1);
    EXPECT_EQ(r.nPm, 0);
    drag(curve->LoadTimePmLabel, LoadTimeCurve, 15);
    EXPECT_EQ(r.nPm, 99);
    // The stress-strain form searches the strain: 0.61 % lies after sample 30.
    sys.StressStrainCurve = true;
    narrowWindows();
    drag(curve->LoadDeforPxLabel, LoadDeforCurve, 0.61);
    EXPECT_EQ(r.nPx, 30);
    EXPECT_FLOAT_EQ(r.fEx, 0.6f);
    // An empty curve moves nothing.
    nCurveCount = 0;
    drag(curve->LoadDeforPxLabel, LoadDeforCurve, 1.5);
    EXPECT_EQ(r.nPx, 30);
}

TEST_F(PointLabels, TheTestTypeGatesAndTheUpDowns)
{
    ANALYSISRESULT &r = *AnalysisResult;
    curve->MoveSpeedBtn->click(); // the pick tool drags as well
    board->Row(BoardPoint::PeH).UpDown->SetPosition(0);
    board->Row(BoardPoint::PeL).UpDown->SetPosition(0);
    board->Row(BoardPoint::Pe).UpDown->SetPosition(0);
    r.nPeH = r.nPeL = r.nPe = 5;

    // Compression: PeH's up-down moves, the point stays; PeL moves.
    sys.CurrentTestType = 2;
    drag(curve->LoadTimePeHLabel, LoadTimeCurve, 2.05);
    EXPECT_EQ(upDown(BoardPoint::PeH), 20);
    EXPECT_EQ(r.nPeH, 5);
    drag(curve->LoadDeforPeLabel, LoadDeforCurve, 0.205);
    EXPECT_EQ(upDown(BoardPoint::Pe), 20);
    EXPECT_EQ(r.nPe, 5);
    drag(curve->LoadTimePeLLabel, LoadTimeCurve, 2.05);
    EXPECT_EQ(r.nPeL, 20);
    EXPECT_EQ(upDown(BoardPoint::PeL), 20);

    // Rubber tension: PeL changes nothing, not even its up-down; PeH takes
    // its strain as under tension.
    sys.CurrentTestType = 11;
    drag(curve->LoadDeforPeLLabel, LoadDeforCurve, 0.405);
    EXPECT_EQ(r.nPeL, 20);
    EXPECT_EQ(upDown(BoardPoint::PeL), 20);
    r.fEeH = 0;
    drag(curve->LoadDeforPeHLabel, LoadDeforCurve, 0.405);
    EXPECT_EQ(r.nPeH, 40);
    EXPECT_FLOAT_EQ(r.fTeH, 4);
    EXPECT_FLOAT_EQ(r.fEeH, 0.8f);
    sys.CurrentTestType = 1;

    // Pe takes its time, and a label on the force-time chart its strain.
    r.fTe = 77;
    drag(curve->LoadDeforPeLabel, LoadDeforCurve, 0.505);
    EXPECT_EQ(r.nPe, 50);
    EXPECT_FLOAT_EQ(r.fTe, 5);
    r.fEm = 9;
    drag(curve->LoadTimePmLabel, LoadTimeCurve, 5.05);
    EXPECT_FLOAT_EQ(r.fEm, 1);
    // Pmax and Pmin have no drag.
    r.nPmax = 3;
    drag(curve->LoadDeforPmaxLabel, LoadDeforCurve, 0.505);
    EXPECT_EQ(r.nPmax, 3);
}

TEST_F(PointLabels, MovingP1FindsPpAgainOnlyWhileItIsShown)
{
    openTable("Tension");
    board->AutoCalculateSpeedBtn->click();
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    ASSERT_TRUE(r.bP1Shown && r.bP2Shown && r.bPpShown);
    QLabel *ppForce = board->Row(BoardPoint::Pp).LoadLabel;
    QLabel *p1Force = board->Row(BoardPoint::P1).LoadLabel;
    ppForce->setText(QStringLiteral("x"));
    p1Force->setText(QStringLiteral("x"));
    drag(curve->LoadDeforP1Label, LoadDeforCurve, 0.105);
    EXPECT_EQ(r.nP1, 10);
    EXPECT_FLOAT_EQ(r.fF1, 5);
    EXPECT_NE(p1Force->text(), "x");
    EXPECT_NE(ppForce->text(), "x"); // Pp's results shown again

    curve->DeletePpPoint();
    ppForce->setText(QStringLiteral("x"));
    drag(curve->LoadDeforP2Label, LoadDeforCurve, 0.905);
    EXPECT_EQ(r.nP2, 90);
    EXPECT_FALSE(r.bPpShown);
    EXPECT_EQ(ppForce->text(), "x");
    // The elastic line through the new P1 and P2 of the straight curve: 50 kN/mm.
    EXPECT_NEAR(r.fElasticSlope, 50, 0.01);
}

TEST_F(PointLabels, PeelPointsWriteTheRecordOrStayWhereTheyAre)
{
    ANALYSISRESULT &r = *AnalysisResult;
    sys.CurrentTestType = 6;
    curve->NoSelectSpeedBtn->click();

    // No record set: said once per drag, nothing moved.
    r.nPinit = 5;
    r.fDinit = 0.05f;
    drag(curve->LoadDeforPinitLabel, LoadDeforCurve, 0.405);
    curve->PointLabelMouseMove(curve->LoadDeforPinitLabel, Qt::LeftButton, at(LoadDeforCurve, 0.505));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.toStdString(), "没有打开的试样记录，剥离开始点未移动!");
    EXPECT_EQ(r.nPinit, 5);
    EXPECT_FLOAT_EQ(r.fDinit, 0.05f);
    EXPECT_EQ(r.fPeelStart, 0.0f);
    drag(curve->LoadDeforPinitLabel, LoadDeforCurve, 0.405);
    EXPECT_EQ(messages.shown.size(), 2u);
    messages.shown.clear();

    openTable("Peel");
    drag(curve->LoadDeforPinitLabel, LoadDeforCurve, 0.405);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(r.nPinit, 40);
    EXPECT_FLOAT_EQ(r.fFinit, 20);
    EXPECT_FLOAT_EQ(r.fDinit, 0.4f);
    EXPECT_FLOAT_EQ(r.fPeelStart, 0.4f);
    EXPECT_TRUE(r.bPinitShown);
    EXPECT_EQ(column("剥离开始点").toStdString(), "0.40");
    drag(curve->LoadDeforPendLabel, LoadDeforCurve, 0.805);
    EXPECT_EQ(column("剥离结束点").toStdString(), "0.80");
    // The peel extremes between the two follow: the force rises, so Pmax is at the end.
    EXPECT_FLOAT_EQ(r.fFmax, 40);
    // At deformation 0 the field empties and the point's deformation is 0.
    drag(curve->LoadDeforPendLabel, LoadDeforCurve, -0.2);
    EXPECT_EQ(r.nPend, 0);
    EXPECT_EQ(r.fDend, 0.0f);
    EXPECT_EQ(column("剥离结束点").toStdString(), "");
}

TEST_F(PointLabels, TheLabelsMouseNeverReachesTheChartBeneath)
{
    ANALYSISRESULT &r = *AnalysisResult;
    curve->MoveSpeedBtn->click();
    r.nPm = 10;
    r.bPmShown = true;
    curve->ShowAnalysisPoints();
    QLabel *label = curve->LoadTimePmLabel;
    ASSERT_FALSE(label->isHidden());
    const QPoint global = curve->LoadTimeChart->mapToGlobal(at(LoadTimeCurve, 6.05));
    const QPoint local = label->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    EXPECT_FALSE(r.bPxShown); // no pick under the label
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    EXPECT_EQ(r.nPm, 60); // the chart's position, not the label's
    EXPECT_TRUE(red(label));
}

TEST_F(PointLabels, HoveringPpDrawsTheOffsetLineWithItsExtension)
{
    ANALYSISRESULT &r = *AnalysisResult;
    curve->NoSelectSpeedBtn->click();
    // Elastic line through the origin at 50 kN/mm, Pp at 0.4 mm and 15 kN,
    // P1 on the line: the foot lies 0.1 mm out, 0.2 % of Le 50.
    r.fElasticSlope = 50;
    r.fDp = 0.4f;
    r.fFp = 15;
    r.fD1 = 0.1f;
    r.fF1 = 5;
    r.fLe = 50;
    curve->PointLabelMouseMove(curve->LoadDeforPpLabel, Qt::NoButton, at(LoadDeforCurve, 0.5));
    EXPECT_TRUE(curve->bELineShown);
    EXPECT_FALSE(curve->ELinePanel->isHidden());
    ASSERT_EQ(curve->Series8->count(), 2);
    EXPECT_FLOAT_EQ(curve->Series8->xValue(0), 0.1f); // the foot, in X order
    EXPECT_FLOAT_EQ(curve->Series8->xValue(1), 0.4f);
    EXPECT_EQ(curve->ELineLabel->text().toStdString(), "0.2%Le");
    // The read-out under the pick tool draws it through the pointer.
    curve->MoveSpeedBtn->click();
    curve->LoadDeforChartMouseMove(at(LoadDeforCurve, 0.5) + QPoint(0, 0));
    EXPECT_EQ(curve->ELineLabel->text().toStdString(), "0.2%Le");
    EXPECT_NEAR(curve->Series8->xValue(1), 0.5, 0.01);
    // A slope of 0.1 draws nothing new.
    r.fElasticSlope = 0.1f;
    curve->Series8->clear();
    curve->NoSelectSpeedBtn->click();
    curve->PointLabelMouseMove(curve->LoadDeforPpLabel, Qt::NoButton, at(LoadDeforCurve, 0.5));
    EXPECT_EQ(curve->Series8->count(), 0);
    EXPECT_EQ(curve->ELineLabel->text().toStdString(), "0.2%Le");

    // On the stress-strain chart the line rises as the curve's stress and
    // strain do: 50 kN/mm over 100 mm² and 50 mm is 250 MPa a %, so from Pp
    // at 0.8 % and 150 MPa its foot lies at 0.2 %, 0.1 % beyond P1's line.
    sys.StressStrainCurve = true;
    r.fElasticSlope = 50;
    r.fSo = 100;
    r.fLo = 50;
    r.fEp = 0.8f;
    r.fRp = 150;
    r.fE1 = 0.1f;
    r.fR1 = 0;
    curve->PointLabelMouseMove(curve->LoadDeforPpLabel, Qt::NoButton, at(LoadDeforCurve, 0.5));
    ASSERT_EQ(curve->Series8->count(), 2);
    EXPECT_NEAR(curve->Series8->xValue(0), 0.2, 1e-6);
    EXPECT_NEAR(curve->Series8->xValue(1), 0.8, 1e-6);
    EXPECT_EQ(curve->ELineLabel->text().toStdString(), "0.1%Le");
    // A row without an area is drawn as force over deformation: the line
    // through Pp's deformation and force at 50 kN/mm.
    r.fSo = 0;
    curve->Series8->clear();
    curve->PointLabelMouseMove(curve->LoadDeforPpLabel, Qt::NoButton, at(LoadDeforCurve, 0.5));
    ASSERT_EQ(curve->Series8->count(), 2);
    EXPECT_FLOAT_EQ(curve->Series8->xValue(0), 0.1f);
    EXPECT_FLOAT_EQ(curve->Series8->xValue(1), 0.4f);
}
