// The curve board's commands on the whole curve: cutting points off its end,
// printing it and saving the active page's curve as a picture.

#include "kovratest/boards/DispCurveForm.h"

#include "common/FileDialogRunner.h"
#include "common/InstallDir.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/boards/CurveAxes.h"
#include "kovratest/curveprint/PrintCurveForm.h"
#include "kovratest/testrun/RunState.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <vector>

void TDispCurve::ClearSpeedBtnClick()
{
    // The tick writes the buffers while a test runs.
    if (bTestRunning.load())
        return;
    const std::optional<QString> answer =
        InputBox(QStringLiteral("裁剪曲线点"), QStringLiteral("裁剪点数:"), QStringLiteral("1"));
    if (!answer)
        return; // cancelled: nothing cut
    int n = 0;
    try {
        n = StrToInt(*answer);
    } catch (const EConvertError &error) {
        ShowConvertError(error);
        return;
    }
    if (n < 0 || n > CurveBufferSize)
        n = 1;
    // The curve in memory is what is cut, never the charts' copy of it: an
    // analysis draws all of it but the last sample.
    const int32_t held = std::clamp(nCurveCount.load(), 0, CurveBufferSize);
    if (n > held || !WaitingTest::CurveHeld()) {
        MessageBox(QStringLiteral("裁剪点数超过了曲线的点数，曲线未裁剪!"), QStringLiteral("提示"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const int32_t count = held - n;
    // The kept samples' strain is over the Lo the end derived it over: the
    // row's gauge length, whether or not the row was shown since; without a
    // row, the Lo in memory less the pre-load counted in it.
    if (AnalysisResult) {
        const auto &rowGaugeLength = testRunHooks().rowGaugeLength;
        const std::optional<float> rowLo = rowGaugeLength ? rowGaugeLength() : std::nullopt;
        const float lo = LoadShared(AnalysisResult->fLo);
        StoreShared(AnalysisResult->fLo, rowLo.value_or(lo > 0 ? lo - fDeforAtProLoad : lo));
    }
    // The measured curve is what is cut: an analysis's processed curve in the
    // buffers goes, and the stress and strain follow the measured samples.
    if (CutMeasuredCurve(count))
        DeriveSampleStressAndStrain(count);

    for (ChartSeries *s : {Series1, Series2, Series3, Series4})
        s->clear();
    const bool ss = DrawsStressStrain();
    std::vector<double> t(count), f(count), d(count), x3(count), y3(count), st(count);
    for (int32_t i = 0; i < count; ++i) {
        t[i] = TimeCurve[i];
        f[i] = LoadCurve[i];
        d[i] = DeforCurve[i];
        x3[i] = ss ? StrainCurve[i] : DeforCurve[i];
        y3[i] = ss ? StressCurve[i] : LoadCurve[i];
        st[i] = StrokeCurve[i];
    }
    Series1->addXYs(t.data(), f.data(), count);
    Series2->addXYs(t.data(), d.data(), count);
    Series3->addXYs(x3.data(), y3.data(), count);
    Series4->addXYs(st.data(), f.data(), count);
    WaitingTest::BeginCrop();

    if (AnalysisResult) {
        // Lo holds the pre-load deformation of the shortened curve once.
        ANALYSISRESULT &r = *AnalysisResult;
        const Elongation e =
            ElongationAfterFracture(std::vector<float>(LoadCurve, LoadCurve + count),
                                    std::vector<float>(DeforCurve, DeforCurve + count), SysPara->ProLoadToLu,
                                    SysPara->MaxDeforToLu, 0, LoadShared(r.fLo));
        fDeforAtProLoad = e.fDeforAtProLoad;
        StoreShared(r.fLo, e.fLo);
        if (e.fLu)
            r.fLu = *e.fLu;
    }
    Analysis()->AutoAnalyze();
}

void TDispCurve::PrintCurveSpeedBtnClick()
{
    OpenPrintCurve();
}

namespace {

struct ExportPage
{
    const char *title;
    const char *yTitle; // null: the force title by unit
    const char *xTitle;
};

QString forceTitle()
{
    return SysPara->CurMaxLoad > 5 ? QStringLiteral("试验力(kN)") : QStringLiteral("试验力(N)");
}

} // namespace

void TDispCurve::SaveBMPCurveSpeedBtnClick()
{
    const int page = CurvePageControl->currentIndex();
    QFileDialog dialog(this, QStringLiteral("存贮为BMP文件"), InstallPath(QStringLiteral("Curve")),
                       QStringLiteral("曲线BMP文件 (*.bmp)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QString file = runFileDialog ? runFileDialog(dialog) : RunFileDialog(dialog);
    if (file.isEmpty() || page < 0 || page > 3)
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".bmp");

    const bool ss = DrawsStressStrain();
    const QString titles[4][3] = {
        {QStringLiteral("试验力-时间曲线"), forceTitle(), QStringLiteral("时间(s)")},
        {QStringLiteral("变形-时间曲线"), QStringLiteral("变形(mm)"), QStringLiteral("时间(s)")},
        {QStringLiteral("试验力-变形曲线"), ss ? QStringLiteral("应力(MPa)") : forceTitle(),
         ss ? QStringLiteral("应变(%)") : QStringLiteral("变形(mm)")},
        {QStringLiteral("试验力-位移曲线"), forceTitle(), QStringLiteral("位移(mm)")},
    };
    const ChartSeries *source = std::array<ChartSeries *, 4>{Series1, Series2, Series3, Series4}[page];

    // A chart of its own, never shown, freed with its series on every way out.
    Chart picture;
    picture.setBackColour(Qt::white);
    picture.setPanelColour(Qt::white);
    picture.setMargins(4);
    ChartSeries *line = picture.addSeries(SeriesKind::Line, QStringLiteral("Export"));
    line->setColour(Qt::red);
    if (source->count() >= 5) {
        std::vector<double> xs(source->count()), ys(source->count());
        for (int i = 0; i < source->count(); ++i) {
            xs[i] = source->xValue(i);
            ys[i] = source->yValue(i);
        }
        line->addXYs(xs.data(), ys.data(), int(xs.size()));
    }
    // Each axis from 0 to a round number above its largest value.
    auto axis = [](ChartAxis &a, double largest, const QString &title) {
        const double maximum = ::NiceAxisStep(float(largest * 1.1111111111111112));
        a.setMinMax(0, maximum);
        a.setIncrement(maximum * 0.1);
        a.setTitle(title);
    };
    axis(picture.leftAxis(), source->count() ? source->maxYValue() : 0, titles[page][1]);
    axis(picture.bottomAxis(), source->count() ? source->maxXValue() : 0, titles[page][2]);

    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        const QRect titleRect(0, 2, image.width(), 24);
        painter.drawText(titleRect, Qt::AlignCenter, titles[page][0]);
        picture.draw(painter, QRect(2, titleRect.bottom() + 2, image.width() - 7, image.height() - 30));
    }
    if (!image.save(file, "BMP"))
        MessageBox(QStringLiteral("无法写入图片文件") + QDir::toNativeSeparators(file) + QStringLiteral("!"),
                   QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}
