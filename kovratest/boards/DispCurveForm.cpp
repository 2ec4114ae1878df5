/*
 * Implements the curve board: four charts, each with an X and a Y axis that can be zoomed,
 * scrolled and relabelled, plus the pointer tools and the dragging of the window. Button, scroll
 * bar and timer actions end in a CurveAxis object, which calls back into the board to write its
 * labels. An axis id is twice its chart's number, plus one for Y, and the code relies on this
 * throughout. The third chart has two planes, force-deformation and stress-strain; the board
 * remembers which one it is set up for and rescales when the wanted plane differs. FormShow loads
 * the full scales from the system parameters, so it precedes normal use of the axes.
 */
#include "kovratest/boards/DispCurveForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/boards/CurveScrollBar.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

// Full scale of the two time axes. It stays 0 until FormShow copies CurveMaxTime into it.
float fTimeAxisSpan = 0;
// The board constructed last, or null. It is not an owning pointer.
TDispCurve *DispCurve = nullptr;

namespace {

// These three have the values of the Windows hit-test codes of the same names.
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
// The title strip reaches this row whatever the title picture's height.
constexpr int TitleStripBottom = 20;

const QColor GridGrey(128, 128, 128);

// The zoom tool's cursor: a magnifying glass.
QCursor ZoomCursor()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QPoint(9, 9), 7, 7);
    p.drawLine(14, 14, 22, 22);
    p.drawLine(6, 9, 12, 9);
    p.drawLine(9, 6, 9, 12);
    // The hot spot (9, 9) is the centre of the lens, so the tool acts where the glass points and
    // not at the pixmap's corner.
    return QCursor(pixmap, 9, 9);
}

} // namespace

// The order matters: buildForm has to come first because buildAxes takes the charts, scroll bars
// and zoom buttons out of parts_ and connects to them.
TDispCurve::TDispCurve(QWidget *parent) : QWidget(parent)
{
    buildForm();
    gridColour_.fill(GridGrey);
    buildAxes();
    DispCurve = this;
}

TDispCurve::~TDispCurve()
{
    // A second board may have taken over the global pointer since, and then it must be left alone.
    if (DispCurve == this)
        DispCurve = nullptr;
}

// ZoomIn widens the axis window and ZoomOut narrows it, on all eight axes. The tool buttons are
// wired straight to the axis in buildAxes; this handler is what the curve timer presses through
// its member pointer table.
void TDispCurve::LoadTimeXAxisZoomInSpeedBtnClick()
{
    Axis(LoadTimeXAxis).Widen();
}

void TDispCurve::LoadTimeXAxisZoomOutSpeedBtnClick()
{
    Axis(LoadTimeXAxis).Narrow();
}

// Does the same as the bar's own OnChange callback, for a caller that has only the board.
void TDispCurve::LoadTimeXAxisScrollBarChange()
{
    Axis(LoadTimeXAxis).ScrollChange();
}

// Takes the maximum first. The axis objects reach the same setAxisLabels through their setLabels
// callback.
void TDispCurve::SetLoadTimeXAxisLabels(float maximum, float minimum)
{
    setAxisLabels(LoadTimeXAxis, maximum, minimum);
}

void TDispCurve::LoadTimeYAxisZoomInSpeedBtnClick()
{
    Axis(LoadTimeYAxis).Widen();
}

void TDispCurve::LoadTimeYAxisZoomOutSpeedBtnClick()
{
    Axis(LoadTimeYAxis).Narrow();
}

void TDispCurve::LoadTimeYAxisScrollBarChange()
{
    Axis(LoadTimeYAxis).ScrollChange();
}

void TDispCurve::SetLoadTimeYAxisLabels(float maximum, float minimum)
{
    setAxisLabels(LoadTimeYAxis, maximum, minimum);
}

// Besides setting the colour this moves the ticks and labels of both axes, so it also serves to
// realign them after a size change.
void TDispCurve::DrawLoadTimeChartGrid(const QColor &colour)
{
    drawGrid(LoadTimeCurve, colour);
}

// Runs before the series are drawn, so the curves lie on top of the grid lines.
void TDispCurve::LoadTimeChartBeforeDrawSeries(QPainter &painter, const QRect &plot)
{
    paintGrid(LoadTimeCurve, painter, plot);
}

void TDispCurve::DeforTimeXAxisZoomInSpeedBtnClick()
{
    Axis(DeforTimeXAxis).Widen();
}

void TDispCurve::DeforTimeXAxisZoomOutSpeedBtnClick()
{
    Axis(DeforTimeXAxis).Narrow();
}

void TDispCurve::DeforTimeXAxisScrollBarChange()
{
    Axis(DeforTimeXAxis).ScrollChange();
}

void TDispCurve::SetDeforTimeXAxisLabels(float maximum, float minimum)
{
    setAxisLabels(DeforTimeXAxis, maximum, minimum);
}

void TDispCurve::DeforTimeYAxisZoomInSpeedBtnClick()
{
    Axis(DeforTimeYAxis).Widen();
}

void TDispCurve::DeforTimeYAxisZoomOutSpeedBtnClick()
{
    Axis(DeforTimeYAxis).Narrow();
}

void TDispCurve::DeforTimeYAxisScrollBarChange()
{
    Axis(DeforTimeYAxis).ScrollChange();
}

// On a Y axis the maximum goes to the top label, on an X axis to the right-hand one; setAxisLabels
// does the turning round.
void TDispCurve::SetDeforTimeYAxisLabels(float maximum, float minimum)
{
    setAxisLabels(DeforTimeYAxis, maximum, minimum);
}

void TDispCurve::DrawDeforTimeChartGrid(const QColor &colour)
{
    drawGrid(DeforTimeCurve, colour);
}

void TDispCurve::DeforTimeChartBeforeDrawSeries(QPainter &painter, const QRect &plot)
{
    paintGrid(DeforTimeCurve, painter, plot);
}

void TDispCurve::LoadDeforXAxisZoomInSpeedBtnClick()
{
    Axis(LoadDeforXAxis).Widen();
}

void TDispCurve::LoadDeforXAxisZoomOutSpeedBtnClick()
{
    Axis(LoadDeforXAxis).Narrow();
}

void TDispCurve::LoadDeforXAxisScrollBarChange()
{
    Axis(LoadDeforXAxis).ScrollChange();
}

void TDispCurve::SetLoadDeforXAxisLabels(float maximum, float minimum)
{
    setAxisLabels(LoadDeforXAxis, maximum, minimum);
}

void TDispCurve::LoadDeforYAxisZoomInSpeedBtnClick()
{
    Axis(LoadDeforYAxis).Widen();
}

void TDispCurve::LoadDeforYAxisZoomOutSpeedBtnClick()
{
    Axis(LoadDeforYAxis).Narrow();
}

void TDispCurve::LoadDeforYAxisScrollBarChange()
{
    Axis(LoadDeforYAxis).ScrollChange();
}

void TDispCurve::SetLoadDeforYAxisLabels(float maximum, float minimum)
{
    setAxisLabels(LoadDeforYAxis, maximum, minimum);
}

// Also called by SetupLoadDeforAxes after a change of plane, to put the ticks in place and have
// the chart repainted.
void TDispCurve::DrawLoadDeforChartGrid(const QColor &colour)
{
    drawGrid(LoadDeforCurve, colour);
}

void TDispCurve::LoadDeforChartBeforeDrawSeries(QPainter &painter, const QRect &plot)
{
    paintGrid(LoadDeforCurve, painter, plot);
}

// Widens in the units of the stroke axis, whatever caption the machine type has given it.
void TDispCurve::LoadStrokeXAxisZoomInSpeedBtnClick()
{
    Axis(LoadStrokeXAxis).Widen();
}

void TDispCurve::LoadStrokeXAxisZoomOutSpeedBtnClick()
{
    Axis(LoadStrokeXAxis).Narrow();
}

void TDispCurve::LoadStrokeXAxisScrollBarChange()
{
    Axis(LoadStrokeXAxis).ScrollChange();
}

void TDispCurve::SetLoadStrokeXAxisLabels(float maximum, float minimum)
{
    setAxisLabels(LoadStrokeXAxis, maximum, minimum);
}

void TDispCurve::LoadStrokeYAxisZoomInSpeedBtnClick()
{
    Axis(LoadStrokeYAxis).Widen();
}

void TDispCurve::LoadStrokeYAxisZoomOutSpeedBtnClick()
{
    Axis(LoadStrokeYAxis).Narrow();
}

void TDispCurve::LoadStrokeYAxisScrollBarChange()
{
    Axis(LoadStrokeYAxis).ScrollChange();
}

void TDispCurve::SetLoadStrokeYAxisLabels(float maximum, float minimum)
{
    setAxisLabels(LoadStrokeYAxis, maximum, minimum);
}

void TDispCurve::DrawLoadStrokeChartGrid(const QColor &colour)
{
    drawGrid(LoadStrokeCurve, colour);
}

void TDispCurve::LoadStrokeChartBeforeDrawSeries(QPainter &painter, const QRect &plot)
{
    paintGrid(LoadStrokeCurve, painter, plot);
}

// Creates the eight axis objects and ties each to its member variables, scroll bar, chart axis and
// buttons. Needs the widgets from buildForm.
void TDispCurve::buildAxes()
{
    // The rows must stay in the order of CurveAxisId, X before Y for each chart, because the loop
    // pairs row i with id i. The last entry is null for the X axes; only the Y axes have a page
    // size variable.
    const CurveAxis::Fields fields[8] = {
        {&fLoadTimeXZoomSteps, &fLoadTimeXMax, &fLoadTimeXMin, &fLoadTimeXSpan, &fLoadTimeXTickStep,
         &fLoadTimeXPrevMax, &fLoadTimeXPrevMin, nullptr},
        {&fLoadTimeYZoomSteps, &fLoadTimeYMax, &fLoadTimeYMin, &fLoadTimeYSpan, &fLoadTimeYTickStep,
         &fLoadTimeYPrevMax, &fLoadTimeYPrevMin, &nLoadTimeYPageSize},
        {&fDeforTimeXZoomSteps, &fDeforTimeXMax, &fDeforTimeXMin, &fDeforTimeXSpan, &fDeforTimeXTickStep,
         &fDeforTimeXPrevMax, &fDeforTimeXPrevMin, nullptr},
        {&fDeforTimeYZoomSteps, &fDeforTimeYMax, &fDeforTimeYMin, &fDeforTimeYSpan, &fDeforTimeYTickStep,
         &fDeforTimeYPrevMax, &fDeforTimeYPrevMin, &nDeforTimeYPageSize},
        {&fLoadDeforXZoomSteps, &fLoadDeforXMax, &fLoadDeforXMin, &fLoadDeforXSpan, &fLoadDeforXTickStep,
         &fLoadDeforXPrevMax, &fLoadDeforXPrevMin, nullptr},
        {&fLoadDeforYZoomSteps, &fLoadDeforYMax, &fLoadDeforYMin, &fLoadDeforYSpan, &fLoadDeforYTickStep,
         &fLoadDeforYPrevMax, &fLoadDeforYPrevMin, &nLoadDeforYPageSize},
        {&fLoadStrokeXZoomSteps, &fLoadStrokeXMax, &fLoadStrokeXMin, &fLoadStrokeXSpan, &fLoadStrokeXTickStep,
         &fLoadStrokeXPrevMax, &fLoadStrokeXPrevMin, nullptr},
        {&fLoadStrokeYZoomSteps, &fLoadStrokeYMax, &fLoadStrokeYMin, &fLoadStrokeYSpan, &fLoadStrokeYTickStep,
         &fLoadStrokeYPrevMax, &fLoadStrokeYPrevMin, &nLoadStrokeYPageSize},
    };
    for (int i = 0; i < 8; ++i) {
        const auto id = CurveAxisId(i);
        // Example: i = 5 gives chart 5 / 2 = 2 and an odd remainder, so it is the Y axis of the
        // force-deformation chart, and row 5 holds the fLoadDeforY variables.
        const auto chart = CurveChart(i / 2);
        const bool y = i % 2 == 1;
        AxisParts &a = y ? parts_[chart].y : parts_[chart].x;
        ChartAxis *chartAxis = y ? &parts_[chart].chart->leftAxis() : &parts_[chart].chart->bottomAxis();
        axes_[size_t(i)] = std::make_unique<CurveAxis>(fields[i], a.bar, chartAxis);
        // The callbacks below keep a reference to this object. It stays valid because the object
        // lives on the heap under axes_; replacing an entry later would leave the bar and buttons
        // with a dangling reference.
        CurveAxis &axis = *axes_[size_t(i)];
        // The id is captured by value, since the loop variable is gone when the callback runs.
        axis.setLabels = [this, id](float maximum, float minimum) { setAxisLabels(id, maximum, minimum); };
        axis.releaseFocus = [this] { CurvePageControl->setFocus(); };
        // The force-time and force-deformation charts carry point labels
        // that follow a moved window; the other two repaint by themselves.
        if (chart == LoadTimeCurve)
            axis.afterScroll = [this] {
                LoadTimeChart->update();
                PlaceLoadTimeMarkLabels();
            };
        else if (chart == LoadDeforCurve)
            axis.afterScroll = [this] {
                LoadDeforChart->update();
                PlaceLoadDeforMarkLabels();
            };
        a.bar->OnChange = [&axis] { axis.ScrollChange(); };
        connect(a.zoomIn, &QToolButton::clicked, this, [&axis] { axis.Widen(); });
        connect(a.zoomOut, &QToolButton::clicked, this, [&axis] { axis.Narrow(); });
    }
}

Chart *TDispCurve::ChartOf(CurveChart chart) const
{
    return parts_[chart].chart;
}

// ---- painted axes

void TDispCurve::drawGrid(CurveChart c, const QColor &colour)
{
    // The grid lines are painted before the series (paintGrid); here the
    // tick marks and labels follow the chart's present size.
    gridColour_[c] = colour;
    // Both axes of the chart: id c * 2 is X and c * 2 + 1 is Y.
    placeAxisLabels(CurveAxisId(c * 2));
    placeAxisLabels(CurveAxisId(c * 2 + 1));
    parts_[c].chart->invalidate();
}

void TDispCurve::paintGrid(CurveChart c, QPainter &painter, const QRect &plot) const
{
    const int w = parts_[c].chart->width();
    const int h = parts_[c].chart->height();
    // The quick path needs an unscaled, unrotated painter, where one unit is one pixel, and an
    // opaque colour. Any other painter or colour takes the pen below.
    if (painter.transform().type() <= QTransform::TxTranslate && gridColour_[c].alpha() == 255) {
        // One pixel wide on a plain painter: the lines are the pixel rows and
        // columns from end to end, set as rectangles (a line would go through
        // the rasterizer pixel by pixel).
        for (int i = 1; i <= 9; ++i)
            painter.fillRect(QRect(plot.left(), plot.top() + i * h / 10, plot.width(), 1), gridColour_[c]);
        for (int i = 1; i <= 9; ++i)
            painter.fillRect(QRect(plot.left() + i * w / 10, plot.top(), 1, plot.height()), gridColour_[c]);
        return;
    }
    painter.setPen(QPen(gridColour_[c], 1, Qt::SolidLine));
    for (int i = 1; i <= 9; ++i) {
        const int y = plot.top() + i * h / 10;
        painter.drawLine(plot.left(), y, plot.right(), y);
    }
    for (int i = 1; i <= 9; ++i) {
        const int x = plot.left() + i * w / 10;
        painter.drawLine(x, plot.top(), x, plot.bottom());
    }
}

// Moves the eleven ticks and labels of one axis to the tenths of the chart's present size. It
// reads each label's width and height, so the texts must be set and the labels resized before the
// call.
void TDispCurve::placeAxisLabels(CurveAxisId id)
{
    const CurveChart c = CurveChart(id / 2);
    const ChartParts &p = parts_[c];
    const int w = p.chart->width();
    const int h = p.chart->height();
    if (id % 2 == 1) {
        // Y: label 1 and tick 1 at the top, 11 at the bottom, each label
        // centred on its tick (label 1 three pixels lower, label 11 three
        // higher, so the ends stay inside the strip). Rows are counted from
        // the chart's top row as the strip sees it.
        const int chartTop = p.curvePanel->y() - p.yPanel->y();
        for (int k = 1; k <= 11; ++k) {
            QFrame *tick = p.y.panels[size_t(k - 1)];
            // The last tick is drawn two pixels inside the chart's end. With a height of 400 tick
            // 10 is at 360 and tick 11 at 398, not 400.
            const int tickTop = k == 11 ? chartTop - 2 + h : chartTop + (k - 1) * h / 10;
            tick->move(p.yPanel->width() - 12, tickTop);
            QLabel *label = p.y.labels[size_t(k - 1)];
            // With a label 16 pixels high, label 1 starts at 0 - 8 + 3 = -5 from the chart's top,
            // and label 6 of a 400 pixel chart at 200 - 8 = 192.
            const int shift = k == 1 ? 3 : k == 11 ? -3 : 0;
            label->move(tick->x() - label->width() - 4,
                        chartTop + (k - 1) * h / 10 - label->height() / 2 + shift);
        }
    } else {
        // X: the strip starts under the Y strip, 50 pixels left of the chart.
        const int chartLeft = p.curvePanel->x() - p.xPanel->x();
        for (int k = 1; k <= 11; ++k) {
            QFrame *tick = p.x.panels[size_t(k - 1)];
            tick->move(chartLeft + (k - 1) * w / 10, 1);
            QLabel *label = p.x.labels[size_t(k - 1)];
            label->move(chartLeft + (k - 1) * w / 10 - label->width() / 2, tick->y() + tick->height() + 2);
        }
    }
}

void TDispCurve::setAxisLabels(CurveAxisId id, float maximum, float minimum)
{
    // The texts run from the maximum down to the minimum, so index 0 is the maximum.
    const std::array<QString, 11> texts = TickLabelTexts(maximum, minimum);
    const bool y = id % 2 == 1;
    const ChartParts &p = parts_[id / 2];
    const auto &labels = y ? p.y.labels : p.x.labels;
    for (int k = 0; k <= 10; ++k) {
        // X: the maximum at the right end (label 11); Y: at the top (label 1).
        QLabel *label = labels[size_t(y ? k : 10 - k)];
        label->setText(texts[size_t(k)]);
        // Must come before placeAxisLabels, which centres or right-aligns the label by its new
        // size.
        label->adjustSize();
    }
    placeAxisLabels(id);
}

// ---- frame

double TDispCurve::yFullScale(CurveChart chart, bool fromRecord) const
{
    const SYSPARA &sys = *SysPara;
    // fromRecord matters only to the force-deformation chart in its stress-strain plane. Both
    // charts that plot force against time or stroke fall to the default.
    switch (chart) {
    case DeforTimeCurve:
        return sys.DeforFullScale;
    case LoadDeforCurve:
        return loadDeforFullScale(true, DrawsStressStrain(), fromRecord);
    default:
        return sys.LoadFullScale;
    }
}

// The counterpart for the horizontal axes; the default covers the two time charts, whose scale is
// the global time span.
double TDispCurve::xFullScale(CurveChart chart, bool fromRecord) const
{
    const SYSPARA &sys = *SysPara;
    switch (chart) {
    case LoadDeforCurve:
        return loadDeforFullScale(false, DrawsStressStrain(), fromRecord);
    case LoadStrokeCurve:
        return sys.MaxStroke;
    default:
        return fTimeAxisSpan;
    }
}

// Full scale of one axis of the third chart in the given plane. With fromRecord the stress and
// strain scales are worked out from the specimen's present area and gauge length; without it the
// values last stored in SysPara are used.
double TDispCurve::loadDeforFullScale(bool y, bool stressStrain, bool fromRecord) const
{
    const SYSPARA &sys = *SysPara;
    if (!stressStrain)
        return y ? sys.LoadFullScale : sys.DeforFullScale;
    if (y)
        return fromRecord ? StressFullScaleOf(sys, SpecimenArea()) : sys.StressFullScale;
    return fromRecord ? StrainFullScaleOf(sys, SpecimenGaugeLength()) : sys.StrainFullScale;
}

// Brings the whole board back to its starting state: axis scales, tool, captions, visible pages
// and marks. showEvent runs it each time the program shows the board, so zoomed windows do not
// survive hiding and showing.
void TDispCurve::FormShow()
{
    SYSPARA &sys = *SysPara;
    // Set before the loop, because xFullScale reads it for the time axes.
    fTimeAxisSpan = float(sys.CurveMaxTime);
    for (CurveChart c : {LoadTimeCurve, DeforTimeCurve, LoadDeforCurve, LoadStrokeCurve}) {
        if (c == LoadDeforCurve) {
            // The stress-strain scale follows the specimen's present So and Lo.
            sys.StressFullScale = StressFullScaleOf(sys, SpecimenArea());
            sys.StrainFullScale = StrainFullScaleOf(sys, SpecimenGaugeLength());
        }
        // For the third chart this must follow the two assignments above: called with false, the
        // scale functions read the stored stress and strain scales.
        Axis(CurveAxisId(c * 2 + 1)).Setup(yFullScale(c, false));
        Axis(CurveAxisId(c * 2)).Setup(xFullScale(c, false));
        parts_[c].chart->setCursor(Qt::ArrowCursor);
        parts_[c].chart->setZoomEnabled(false);
        parts_[c].chart->setPanEnabled(false);
        drawGrid(c, GridGrey);
    }
    for (QLabel *label :
         {LoadTimePmLabel, LoadTimePeHLabel, LoadTimePeLLabel, LoadTimePxLabel, LoadDeforPmLabel,
          LoadDeforPeHLabel, LoadDeforPeLLabel, LoadDeforPpLabel, LoadDeforPtLabel, LoadDeforPeLabel,
          LoadDeforP1Label, LoadDeforP2Label, LoadDeforPinitLabel, LoadDeforPendLabel, LoadDeforPmaxLabel,
          LoadDeforPminLabel, LoadDeforPxLabel})
        label->hide();
    bBoardMaximized = false;
    bMarksHidden = false;
    // Sets pointer mode 0, which also hides the measuring lines and their labels.
    NoSelectSpeedBtnClick();

    const bool old = sys.bOldTensionStandard;
    PmSubMenu->setText(old ? QStringLiteral("Pb(最大力点)") : QStringLiteral("Pm(最大力点)"));
    PeHSubMenu->setText(old ? QStringLiteral("PsU(上屈服力点)") : QStringLiteral("PeH(上屈服力点)"));
    PeLSubMenu->setText(old ? QStringLiteral("PsL(下屈服力点)") : QStringLiteral("PeL(下屈服力点)"));

    // A largest load above 5 selects kN, otherwise N. Exactly 5 still gives N.
    const QString force = sys.CurMaxLoad > 5 ? QStringLiteral("力(kN)") : QStringLiteral("力(N)");
    LoadTimeYAxisUnitLabel->setText(force);
    LoadDeforYAxisUnitLabel->setText(force);
    LoadStrokeYAxisUnitLabel->setText(force);
    // Comes after the force captions because in the stress-strain plane it replaces the one just
    // written on the third chart.
    ShowLoadDeforCaptions();

    // Which pages are visible, and some captions, depend on the machine type. This stands after
    // the general captions since types 2 and 6 overwrite some of them.
    switch (sys.MachineType) {
    case 0:
    case 1:
    case 4:
    case 5:
        CurvePageControl->setTabVisible(LoadStrokeCurve, true);
        break;
    case 2:
        CurvePageControl->setTabVisible(LoadStrokeCurve, true);
        CurvePageControl->setTabText(LoadStrokeCurve, sys.SlippageStroke ? QStringLiteral("力-滑移")
                                                                         : QStringLiteral("力-位移"));
        LoadStrokeXAxisUnitLabel->setText(sys.SlippageStroke ? QStringLiteral("滑移(mm)")
                                                             : QStringLiteral("位移(mm)"));
        break;
    case 3:
        CurvePageControl->setTabVisible(LoadStrokeCurve, false);
        break;
    // This type shows torque over time and over angle; both pages that use deformation are hidden.
    case 6:
        CurvePageControl->setTabVisible(DeforTimeCurve, false);
        CurvePageControl->setTabVisible(LoadDeforCurve, false);
        CurvePageControl->setTabVisible(LoadStrokeCurve, true);
        LoadTimeYAxisUnitLabel->setText(QStringLiteral("扭距(N.m)"));
        LoadStrokeYAxisUnitLabel->setText(QStringLiteral("扭距(N.m)"));
        LoadStrokeXAxisUnitLabel->setText(QStringLiteral("角度(°)"));
        CurvePageControl->setTabText(LoadTimeCurve, QStringLiteral("扭距-时间"));
        CurvePageControl->setTabText(LoadStrokeCurve, QStringLiteral("扭距-角度"));
        break;
    case 7:
        CurvePageControl->setTabVisible(DeforTimeCurve, false);
        CurvePageControl->setTabVisible(LoadDeforCurve, false);
        CurvePageControl->setTabVisible(LoadStrokeCurve, true);
        break;
    default:
        break;
    }
    // The captions may have changed in the switch, so the labels are resized only now.
    for (QLabel *unit : {LoadTimeYAxisUnitLabel, LoadDeforYAxisUnitLabel, LoadDeforXAxisUnitLabel,
                         LoadStrokeYAxisUnitLabel, LoadStrokeXAxisUnitLabel})
        unit->adjustSize();

    // Collapses every marker shape to the single point (-10, -10), so none keeps the place of an
    // earlier mark.
    for (ChartSeries *shape :
         {LoadTimePmSeries, LoadTimePeHSeries, LoadTimePeLSeries, LoadDeforPmSeries, LoadDeforPpSeries,
          LoadDeforPtSeries, LoadDeforP1Series, LoadDeforP2Series, LoadDeforPeHSeries, LoadDeforPeLSeries,
          LoadDeforPeSeries, LoadDeforPinitSeries, LoadDeforPendSeries, LoadDeforPmaxSeries,
          LoadDeforPminSeries})
        shape->setShapeBounds(-10, -10, -10, -10);
}

void TDispCurve::ShowLoadDeforCaptions()
{
    showLoadDeforCaptions(DrawsStressStrain());
}

// Writes the tab and unit captions and records the plane they stand for. setUpIfOtherPlane
// compares against that record, so captions changed by another way would leave it stale.
void TDispCurve::showLoadDeforCaptions(bool stressStrain)
{
    loadDeforStressStrain_ = stressStrain;
    if (stressStrain) {
        CurvePageControl->setTabText(LoadDeforCurve, QStringLiteral("应力-应变"));
        LoadDeforYAxisUnitLabel->setText(QStringLiteral("应力(MPa)"));
        LoadDeforXAxisUnitLabel->setText(QStringLiteral("应变(%)"));
    } else {
        CurvePageControl->setTabText(LoadDeforCurve, QStringLiteral("力-变形"));
        LoadDeforYAxisUnitLabel->setText(SysPara->CurMaxLoad > 5 ? QStringLiteral("力(kN)")
                                                                 : QStringLiteral("力(N)"));
        LoadDeforXAxisUnitLabel->setText(QStringLiteral("变形(mm)"));
    }
    LoadDeforYAxisUnitLabel->adjustSize();
    LoadDeforXAxisUnitLabel->adjustSize();
}

// While a test runs the answer is the one fixed by DecideLiveChart, so a change to the row cannot
// switch the plane in the middle of a live curve. At other times the present row decides.
bool TDispCurve::DrawsStressStrain() const
{
    if (bTestRunning.load())
        return liveStressStrain_;
    return RowDrawsStressStrain();
}

// Fixes the plane for the coming live curve. It asks the row directly, because DrawsStressStrain
// would return the previous live decision if the running flag were already set.
void TDispCurve::DecideLiveChart()
{
    // Set up every time: the row's sizes may have changed since the chart
    // was last scaled, and the live curve must not outgrow a stale scale.
    liveStressStrain_ = RowDrawsStressStrain();
    SetupLoadDeforAxes(liveStressStrain_);
}

void TDispCurve::SetupLoadDeforAxes()
{
    SetupLoadDeforAxes(DrawsStressStrain());
}

// Rescales both axes from the present specimen, then redraws the grid and updates captions and the
// remembered plane. It works even if the plane is unchanged, which is how new specimen sizes reach
// the scale.
void TDispCurve::SetupLoadDeforAxes(bool stressStrain)
{
    Axis(LoadDeforXAxis).Rescale(loadDeforFullScale(false, stressStrain, true));
    Axis(LoadDeforYAxis).Rescale(loadDeforFullScale(true, stressStrain, true));
    DrawLoadDeforChartGrid(GridGrey);
    showLoadDeforCaptions(stressStrain);
}

// Returns the plane to plot in and makes sure the chart is set up for it first. Code that adds
// points to the third chart calls this once per batch and uses the result for every point.
bool TDispCurve::LoadDeforPlane()
{
    const bool stressStrain = DrawsStressStrain();
    setUpIfOtherPlane(stressStrain);
    return stressStrain;
}

// Does nothing when the plane already fits, so a window the user has zoomed or scrolled is kept.
void TDispCurve::setUpIfOtherPlane(bool stressStrain)
{
    if (stressStrain != loadDeforStressStrain_)
        SetupLoadDeforAxes(stressStrain);
}

// Without a shown row the chart falls back to force-deformation. The window is rescaled only if
// that means a change of plane.
void TDispCurve::KeepPlaneForShownRow(bool rowShown)
{
    setUpIfOtherPlane(rowShown && DrawsStressStrain());
}

// Unlike KeepPlaneForShownRow this rescales in every case, and it also clears the coordinate
// readout and the line labels, which belonged to the previous curve.
void TDispCurve::SetUpForShownRow(bool rowShown)
{
    SetupLoadDeforAxes(rowShown && DrawsStressStrain());
    XYPanel->clear();
    for (const ChartParts &p : parts_)
        for (const AxisParts *a : {&p.x, &p.y})
            a->lineLabel->hide();
}

// Replaces the third chart's curve with the first count samples of the buffers. A count outside
// the buffer is clamped: negative gives an empty curve, too large gives CurveBufferSize points.
void TDispCurve::PlotLoadDeforSeries(int32_t count)
{
    count = std::clamp(count, 0, CurveBufferSize);
    // May rescale the axes, so it runs before the points are replaced.
    const bool stressStrain = LoadDeforPlane();
    std::vector<double> xs(static_cast<size_t>(count)), ys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        xs[size_t(i)] = stressStrain ? StrainCurve[i] : DeforCurve[i];
        ys[size_t(i)] = stressStrain ? StressCurve[i] : LoadCurve[i];
    }
    Series3->clear();
    Series3->addXYs(xs.data(), ys.data(), count);
}

void TDispCurve::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. It must not reset the axes and marks.
    if (!event->spontaneous())
        FormShow();
}

// Forgets a half-finished drag, so that a start point from one page or tool is not joined to an
// end point in another.
void TDispCurve::resetDrag()
{
    bDragging = false;
    ptDragStart = QPoint(0, 0);
    ptDragEnd = QPoint(0, 0);
}

void TDispCurve::LoadTimeTabSheetShow()
{
    resetDrag();
    // The page's size may have changed while another was in front; the ticks are realigned before
    // the mark labels are placed.
    DrawLoadTimeChartGrid(GridGrey);
    LoadTimeChart->update();
    PlaceLoadTimeMarkLabels();
}

void TDispCurve::DeforTimeTabSheetShow()
{
    resetDrag();
}

void TDispCurve::LoadDeforTabSheetShow()
{
    resetDrag();
    // The E line starts hidden and without offset each time this page is entered.
    bELineShown = false;
    fELineOffset = 0;
    LoadDeforChart->update();
    PlaceLoadDeforMarkLabels();
}

void TDispCurve::LoadStrokeTabSheetShow()
{
    resetDrag();
}

// Switches all four charts to one tool. Mode 3 gives the cross cursor and the measuring lines,
// mode 1 the magnifying glass, and other values the plain arrow.
void TDispCurve::setPointerTool(int mode)
{
    nPointerMode = mode;
    const QCursor cursor = mode == 3   ? QCursor(Qt::CrossCursor)
                           : mode == 1 ? ZoomCursor()
                                       : QCursor(Qt::ArrowCursor);
    for (const ChartParts &p : parts_) {
        p.chart->setCursor(cursor);
        // The charts' built-in zoom and pan stay off in every mode.
        p.chart->setZoomEnabled(false);
        p.chart->setPanEnabled(false);
    }
    const bool pick = mode == 3;
    Series5->setCursor(pick ? cursor : QCursor(Qt::PointingHandCursor));
    Series6->setCursor(pick ? cursor : QCursor(Qt::PointingHandCursor));
    // The E line needs both the picking tool and its own flag. Leaving the tool hides it but keeps
    // bELineShown, so it returns with the tool.
    ELinePanel->setVisible(pick && bELineShown);
    ELineLabel->setVisible(pick && bELineShown);
    for (const ChartParts &p : parts_) {
        for (const AxisParts *a : {&p.x, &p.y}) {
            // The line panels follow the tool both ways, but their labels are only hidden here;
            // choosing the tool does not show them.
            a->linePanel->setVisible(pick);
            if (!pick)
                a->lineLabel->hide();
        }
    }
}

void TDispCurve::NoSelectSpeedBtnClick()
{
    setPointerTool(0);
}

void TDispCurve::MoveSpeedBtnClick()
{
    setPointerTool(3);
    resetDrag();
}

void TDispCurve::ZoomSpeedBtnClick()
{
    setPointerTool(1);
    resetDrag();
    // Keeps a right click on a chart from opening the chart's own context menu while zooming.
    for (const ChartParts &p : parts_)
        p.chart->setContextMenuPolicy(Qt::NoContextMenu);
}

// Widens both axes of the page in front by one step, which makes the curve look smaller. The page
// index equals the chart number; -1, when no page is current, does nothing.
void TDispCurve::ReduceSpeedBtnClick()
{
    const int page = CurvePageControl->currentIndex();
    if (page < 0 || page > 3)
        return;
    Axis(CurveAxisId(page * 2)).Widen();
    Axis(CurveAxisId(page * 2 + 1)).Widen();
}

void TDispCurve::ShiftCurvePeriodSpeedBtnClick()
{
    // Stored atomically, so a reader on another thread sees either the old or the new period.
    nCurvePeriod.store(ShiftCurvePeriodSpeedBtn->isChecked() ? SysPara->CurveFastPeriod
                                                             : SysPara->CurvePeriod);
}

// Never refuses the close; its work is to stop the tip timer first.
bool TDispCurve::FormCloseQuery()
{
    CurveTipTimer->stop();
    return true;
}

void TDispCurve::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
}

// Tells whether a screen point lies on the title strip. While the boards are locked it answers
// HTNOWHERE, so a press cannot start a drag.
int TDispCurve::WMNCHitTest(const QPoint &screenPoint) const
{
    if (boardsLocked && boardsLocked())
        return HTNOWHERE;
    const QPoint p = mapFromGlobal(screenPoint);
    // A QRect made from two points includes both, hence the two subtractions of 1: row 19 still
    // belongs to the strip, row 20 does not.
    const QRect strip(QPoint(TitleImage->x(), TitleImage->y()),
                      QPoint(TitleImage->width() - 1, TitleStripBottom - 1));
    return strip.contains(p) ? HTCAPTION : HTCLIENT;
}

void TDispCurve::mousePressEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton && WMNCHitTest(global) == HTCAPTION) {
        dragging_ = true;
        // Distance from the window's corner to the pointer. Pressed at (500, 300) with the corner
        // at (420, 290) it is (80, 10); with the pointer at (510, 305) the move handler puts the
        // corner at (430, 295).
        dragOffset_ = global - frameGeometry().topLeft();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TDispCurve::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TDispCurve::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any button ends the drag, not just the left one.
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

bool TDispCurve::eventFilter(QObject *watched, QEvent *event)
{
    // A label event that has been handled stops here. Pointer events are only looked at and still
    // go on to the watched widget.
    if (routeLabelEvent(watched, event))
        return true;
    routePointerEvent(watched, event);
    // A resized tab page gets its charts and strips laid out again; resizes of other watched
    // objects are ignored.
    if (event->type() == QEvent::Resize) {
        for (CurveChart c : {LoadTimeCurve, DeforTimeCurve, LoadDeforCurve, LoadStrokeCurve})
            if (watched == parts_[c].tab)
                layoutPage(c);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- axis resets

void TDispCurve::ResetCurveAxes()
{
    // Opens every axis to the full scale of the selected load and deformation ranges, whereas
    // IntialSpeedBtnClick uses the machine's full scales and the specimen.
    const SYSPARA &sys = *SysPara;
    const double load = sys.LoadRangeFullScale;
    const double defor = sys.DeforRangeFullScale;
    // The factor 1000 turns kN into N. With CurMaxLoad 20 and a load range of 20 this gives 20 *
    // 1000 * 0.01 = 200; with CurMaxLoad 5 and a range of 5 it gives 0.05.
    const double stress = sys.CurMaxLoad > 5 ? load * 1000 * 0.01 : load * 0.01;
    const bool stressStrain = DrawsStressStrain();
    const double yMax[4] = {load, defor, stressStrain ? stress : load, load};
    const double xMax[4] = {fTimeAxisSpan, fTimeAxisSpan, stressStrain ? defor * 1 : defor, sys.MaxStroke};
    for (int c = 0; c < 4; ++c) {
        Axis(CurveAxisId(c * 2 + 1)).FullWindow(float(yMax[c]));
        Axis(CurveAxisId(c * 2)).FullWindow(float(xMax[c]));
    }
}

void TDispCurve::StartCurveZoom()
{
    for (int c = 0; c < 4; ++c) {
        Axis(CurveAxisId(c * 2)).StartZoom();
        Axis(CurveAxisId(c * 2 + 1)).StartZoom();
    }
}

// Fits only the two time axes to the given last time, and only when auto fit is on and its mode is
// 0 or 1. The force, deformation and stroke windows stay as they are.
void TDispCurve::FitTimeWindows(float lastTime)
{
    const SYSPARA &sys = *SysPara;
    if (!sys.AxisAutoFit || (sys.AxisAutoFitMode != 0 && sys.AxisAutoFitMode != 1))
        return;
    for (CurveAxisId axis : {LoadTimeXAxis, DeforTimeXAxis})
        Axis(axis).FitFromZero(lastTime, sys.AxisAutoFitMode);
}

void TDispCurve::IntialSpeedBtnClick()
{
    // The third chart is left out of the loop because its captions and remembered plane must
    // change together with its scale.
    for (CurveChart c : {LoadTimeCurve, DeforTimeCurve, LoadStrokeCurve}) {
        Axis(CurveAxisId(c * 2 + 1)).FullWindow(float(yFullScale(c, true)));
        Axis(CurveAxisId(c * 2)).FullWindow(float(xFullScale(c, true)));
    }
    // The force-deformation chart by the kind the present row draws, its
    // stress-strain scale by the row's So and Lo.
    SetupLoadDeforAxes();
}

void TDispCurve::ZoomAxisToSpan(CurveAxisId axis, float a, float b)
{
    Axis(axis).ZoomToSpan(a, b);
}

void TDispCurve::CurveTipTimerTimer()
{
    const int page = CurvePageControl->currentIndex();
    if (page >= 0 && page <= 3) {
        // The zoom tool has nothing left to do when both windows are at the
        // narrowest step (2 % of full scale).
        const auto c = CurveChart(page);
        // Example for the float comparison below: a full scale of 5 gives 0.1, but 0.1 stored as a
        // float is slightly larger than the double, so comparing against the double would miss the
        // narrowest step.
        const double xFull = xFullScale(c, true);
        const double yFull = yFullScale(c, true);
        const CurveAxis &x = Axis(CurveAxisId(page * 2));
        const CurveAxis &y = Axis(CurveAxisId(page * 2 + 1));
        // Compared as floats: the narrowest span is itself 2 % of full scale stored as a float.
        const bool narrow = x.Span() <= float(xFull * 0.02) && y.Span() <= float(yFull * 0.02);
        ZoomSpeedBtn->setEnabled(!narrow);
    }
    // Placed on every timer event, whatever page is in front.
    PlaceTipLabels();
    // Cropping also returns at once while a test runs; the greyed button shows this beforehand.
    ClearSpeedBtn->setEnabled(!bTestRunning.load());
}
