/*
 * Draws one of four test curves into a bitmap file for a report and works out where such a picture
 * goes on a page. MakeTemplateCurvePicture runs the chain: it finds the template's curve picture,
 * reads the wanted size, fetches the series through BoardCurveSeries, has DrawCurvePicture write
 * the file and loads that file into the picture. The series comes from a replaceable source or
 * else from the curve board, and the drawing also consults the global AnalysisResult.
 * FitCurvePicture and CurvePictureLeft are pure page arithmetic, separate from that chain.
 */
#include "kovratest/reports/CurvePictures.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/boards/CurveAxes.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/reports/ReportFormParts.h"
#include "platform/Chart.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRender.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

// The index is the curve type used throughout: the axis titles and BoardCurveSeries choose by the
// same numbers 0 to 3, so reordering the rows means changing those too.
const std::array<CurveType, 4> CurveTypes{{
    {"试验力-时间", "Picture_LoadTime", "试验力-时间曲线"},
    {"变形-时间", "Picture_DeforTime", "变形-时间曲线"},
    {"试验力-变形", "Picture_LoadDefor", "试验力-变形曲线"},
    {"试验力-位移", "Picture_LoadStroke", "试验力-位移曲线"},
}};

// The picture export of the curve board uses the same stepped maximum.
int32_t CurveAxisMaximum(float x)
{
    return NiceAxisStep(x);
}

// Exactly 5 still gives N. Only the label is chosen; no value is converted.
QString CurveForceTitle(const SYSPARA &sys)
{
    return sys.CurMaxLoad > 5 ? QStringLiteral("试验力(kN)") : QStringLiteral("试验力(N)");
}

// Types 0 and 3 always show force; type 2 shows it unless stress against strain is on.
QString CurveLeftTitle(int type, const SYSPARA &sys)
{
    if (type == 1)
        return QStringLiteral("变形(mm)");
    if (type == 2 && sys.StressStrainCurve)
        return QStringLiteral("应力(MPa)");
    return CurveForceTitle(sys);
}

// The stress-strain test must agree with the one in CurveLeftTitle, or one axis would show stress
// or strain and the other force or deformation.
QString CurveBottomTitle(int type, const SYSPARA &sys)
{
    switch (type) {
    case 2:
        return sys.StressStrainCurve ? QStringLiteral("应变(%)") : QStringLiteral("变形(mm)");
    case 3:
        return QStringLiteral("位移(mm)");
    default:
        return QStringLiteral("时间(s)");
    }
}

namespace {

// An empty or missing series scales its axis from 0.
double largest(const ChartSeries *source, bool x)
{
    if (!source || source->count() == 0)
        return 0;
    return x ? source->maxXValue() : source->maxYValue();
}

void scaleAxis(ChartAxis &axis, double largestValue)
{
    // The factor is 10/9, which leaves headroom above the curve: a largest value of 90 asks for a
    // maximum of 100 before stepping.
    const int32_t maximum = CurveAxisMaximum(float(largestValue * 1.1111111111111112));
    axis.setAutomatic(false);
    axis.setMinMax(0, maximum);
    // A tenth of the maximum, so the axis has ten divisions whatever its range.
    axis.setIncrement(maximum * 0.1);
}

} // namespace

bool DrawCurvePicture(int type, const ChartSeries *source, int width, int height, const SYSPARA &sys,
                      const QString &fileName)
{
    // Sizes come from template text, so they are bounded before the image is allocated: at four
    // bytes a pixel, 10000 by 10000 already takes 400 MB.
    if (type < 0 || type >= int(CurveTypes.size()) || width <= 0 || height <= 0 || width > 10000 ||
        height > 10000)
        return false;
    // Made and freed per picture: nothing of it outlives the drawing.
    Chart chart;
    chart.setLegendVisible(false);
    chart.setBackColour(Qt::white);
    chart.setPanelColour(Qt::white);
    // The board's curve is drawn as the shown row is: stress against strain
    // only where the row has an area and a gauge length.
    SYSPARA drawn = sys;
    // A copy is changed because the caller's settings are const. The null test comes first, so
    // without a results record the flag is simply off. It affects the titles only; the points are
    // drawn as the source gives them.
    drawn.StressStrainCurve = AnalysisResult && DrawsStressStrain(sys, *AnalysisResult);
    chart.leftAxis().setTitle(CurveLeftTitle(type, drawn));
    chart.bottomAxis().setTitle(CurveBottomTitle(type, drawn));
    ChartSeries *line = chart.addSeries(SeriesKind::Line);
    // Deformation and stroke can run backwards during a test, so the points must stay in recorded
    // order; sorted by x, the line would take another shape.
    line->setXOrdered(false);
    line->setColour(Qt::red);
    // With four points or fewer no line is drawn, yet the axes are still scaled from the source
    // and the picture is saved.
    if (source && source->count() > 4) {
        for (int i = 0; i < source->count(); ++i)
            line->addXY(source->xValue(i), source->yValue(i), QString(), Qt::red);
    }
    scaleAxis(chart.leftAxis(), largest(source, false));
    scaleAxis(chart.bottomAxis(), largest(source, true));

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        const int titleHeight = QFontMetrics(painter.font()).height() + 4;
        painter.drawText(QRect(0, 2, width, titleHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                         QString::fromUtf8(CurveTypes[size_t(type)].title));
        // The chart gets the height below the title. The lower bound of 1 covers pictures shorter
        // than the title, where the difference would be zero or negative.
        chart.resize(width, std::max(1, height - titleHeight));
        chart.draw(painter,
                   QRect(2, titleHeight, std::max(1, width - 7), std::max(1, height - titleHeight - 2)));
    }
    return image.save(fileName, "BMP");
}

namespace {

// Holds the replacement source, empty by default. It is returned by reference so that
// SetBoardCurveSource can exchange it.
std::function<const ChartSeries *(int)> &curveSource()
{
    static std::function<const ChartSeries *(int)> source;
    return source;
}

} // namespace

const ChartSeries *BoardCurveSeries(int type)
{
    // A source that is set decides alone: if it returns null, the board is not asked instead.
    if (curveSource())
        return curveSource()(type);
    // Null is a usable answer, as DrawCurvePicture then draws empty axes.
    if (!DispCurve)
        return nullptr;
    switch (type) {
    case 0:
        return DispCurve->Series1;
    case 1:
        return DispCurve->Series2;
    case 2:
        return DispCurve->Series3;
    case 3:
        return DispCurve->Series4;
    default:
        return nullptr;
    }
}

// Returns the previous source so that the caller can put it back; an empty function switches back
// to the board.
std::function<const ChartSeries *(int)> SetBoardCurveSource(std::function<const ChartSeries *(int)> source)
{
    return std::exchange(curveSource(), std::move(source));
}

// A missing memo falls back to 600 or 400, but one with unreadable text makes the call fail. Width
// may already be written when height fails, so use neither after false.
bool TemplateCurveSize(const Report &report, int *width, int *height)
{
    const auto read = [&report](const char *name, int fallback, int *value) {
        const ReportMemoView *memo = report.findMemo(QLatin1String(name));
        if (!memo) {
            *value = fallback;
            return true;
        }
        bool ok = false;
        const double number = MemoText(*memo).toDouble(&ok);
        // The limit keeps the conversion to int in range. Zero and negative sizes pass here and
        // are refused by DrawCurvePicture.
        if (!ok || !std::isfinite(number) || std::abs(number) > 1e9)
            return false;
        *value = int(std::trunc(number));
        return true;
    };
    return read("Memo_Cruve_Width", 600, width) && read("Memo_Cruve_Height", 400, height);
}

void MakeTemplateCurvePicture(Report &report, const SYSPARA &sys, const QString &bitmapPath)
{
    int type = -1;
    ReportPictureView *target = nullptr;
    // The loop runs to the end, so if a template holds several curve pictures the last in
    // CurveTypes order is filled.
    for (int t = 0; t < int(CurveTypes.size()); ++t) {
        if (ReportPictureView *found = report.findPicture(QLatin1String(CurveTypes[size_t(t)].picture))) {
            type = t;
            target = found;
        }
    }
    int width = 0;
    int height = 0;
    if (!target || bitmapPath.isEmpty() || !TemplateCurveSize(report, &width, &height))
        return;
    // The file is loaded only after a successful save; otherwise the picture keeps what it had.
    if (DrawCurvePicture(type, BoardCurveSeries(type), width, height, sys, bitmapPath))
        (void)target->loadBitmap(bitmapPath);
}

int CurvePictureLeft(const ReportPage &page)
{
    // Paper width is in tenths of a millimetre: 2100 gives 373.3 - 300, cut to 73. Widths well
    // below 1687.5 give a negative left edge.
    return int(std::trunc(page.paperWidth() * 6.4 / 36 - 300));
}

// Page 0 is the current page and 1 the next. The picture is only ever shrunk, with one scale for
// both sides. If the size or the printable area is not positive, the request comes back unchanged.
CurvePicturePlace FitCurvePicture(const ReportPage &page, int top, int width, int height)
{
    CurvePicturePlace place{0, top, width, height};
    if (width <= 0 || height <= 0)
        return place;
    // Rounding the top up and the bottom down keeps the result inside the margins.
    const double printTop = std::ceil(reportUnitsFromTenthsMm(page.marginTop));
    const double printBottom = std::floor(reportUnitsFromTenthsMm(page.paperHeight() - page.marginBottom));
    const double printWidth =
        std::floor(reportUnitsFromTenthsMm(page.paperWidth() - page.marginLeft - page.marginRight));
    const double pageRoom = printBottom - printTop;
    if (pageRoom <= 0 || printWidth <= 0)
        return place;
    // The largest scale at which the picture fits a whole page.
    const double fullScale = std::min({1.0, printWidth / width, pageRoom / height});
    // Negative when `top` lies below the printable area; the scale is then negative too and the
    // picture moves on.
    const double roomLeft = printBottom - std::max(double(top), printTop);
    const double leftScale = std::min(fullScale, roomLeft / height);
    const auto scaled = [&](double scale) {
        place.width = std::max(1, int(std::floor(width * scale)));
        place.height = std::max(1, int(std::floor(height * scale)));
    };
    // The picture stays while it keeps at least half its full-page scale. For 600 by 400 at full
    // scale 1, 300 units of room give 0.75 and 450 by 300 here; 160 units give 0.4, so it goes to
    // the next page at full size.
    if (leftScale >= fullScale || leftScale >= 0.5 * fullScale) {
        place.top = int(std::max(double(top), printTop));
        scaled(leftScale);
        return place;
    }
    place.page = 1;
    place.top = int(printTop);
    scaled(fullScale);
    return place;
}

bool IsCurvePictureName(const QString &name)
{
    return std::any_of(CurveTypes.begin(), CurveTypes.end(), [&name](const CurveType &type) {
        return name.compare(QLatin1String(type.picture), Qt::CaseInsensitive) == 0;
    });
}
