// The pointer tools on the curve board's charts: the zoom band, the read-out
// with its axis markers, the pick of the operator's point Px, the end of a
// label's highlight under no tool; the F5 and F6 keys and the read-out
// panel's hover.

#include "kovratest/boards/DispCurveForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/PointPlacement.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/boards/CurvePicking.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"

#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The limit itself belongs to the smaller unit: a CurMaxLoad of exactly 5 still gives N, and only
// a value above 5 gives kN. Just the caption is chosen here; the number beside it is not
// converted.
QString forceName()
{
    return SysPara->CurMaxLoad > 5 ? QStringLiteral("力(kN): ") : QStringLiteral("力(N): ");
}

} // namespace

// Builds the read-out from values already in axis units, the vertical one first. Only the
// load-deformation chart depends on DrawsStressStrain(), so its captions must switch together with
// what that chart plots; the other charts keep theirs.
QString TDispCurve::ReadoutText(CurveChart chart, double x, double y) const
{
    const bool ss = DrawsStressStrain();
    QString yName, xName;
    switch (chart) {
    case LoadTimeCurve:
        yName = forceName();
        xName = QStringLiteral("时间(s): ");
        break;
    case DeforTimeCurve:
        yName = QStringLiteral("变形(mm): ");
        xName = QStringLiteral("时间(s): ");
        break;
    case LoadDeforCurve:
        yName = ss ? QStringLiteral("应力(MPa): ") : forceName();
        xName = ss ? QStringLiteral("应变(%): ") : QStringLiteral("变形(mm): ");
        break;
    case LoadStrokeCurve:
        yName = forceName();
        xName = QStringLiteral("位移(mm): ");
        break;
    }
    return yName + ReadoutNumber(y) + QStringLiteral("   ") + xName + ReadoutNumber(x);
}

// Mode 1 starts a band on each of the charts, mode 3 picks Px on the two force charts only, and
// other modes do nothing here. The band's end is set to its start, so a press released without a
// move has no size.
void TDispCurve::ChartMouseDown(CurveChart chart, Qt::MouseButton button, const QPoint &pos)
{
    if (nPointerMode == 1) {
        // The force charts start a band with the left button only.
        const bool forceChart = chart == LoadTimeCurve || chart == LoadDeforCurve;
        if (forceChart && button != Qt::LeftButton)
            return;
        ptDragStart = ptDragEnd = pos;
        bDragging = true;
        return;
    }
    // The pick needs the left button as well. Deformation-time and load-stroke have no pick, so a
    // click there leaves Px as it was.
    if (nPointerMode != 3 || button != Qt::LeftButton || !(chart == LoadTimeCurve || chart == LoadDeforCurve))
        return;
    if (!AnalysisResult)
        return;
    // Pick: the sample under the cursor becomes Px.
    const bool ss = DrawsStressStrain();
    const Chart *c = ChartOf(chart);
    const double v = c->xFromPixel(pos.x());
    // The samples searched must hold the quantity on the chart's x axis, because v is in that
    // axis' units: time, strain or deformation. Searching DeforCurve while strain is drawn would
    // compare mm with %.
    const float *xs = chart == LoadTimeCurve ? TimeCurve : (ss ? StrainCurve : DeforCurve);
    // A negative index means no sample was found; the return comes before anything is written, so
    // the former Px stays.
    const int32_t i = SampleUnderCursor(xs, ReadableCurveSamples(), v);
    if (i < 0)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    // SetPointAt fills the fields of Px that the pointer placement below reads, so it has to come
    // first. The flag is set before ShowAnalysisPoints so that the redraw already finds Px shown.
    SetPointAt(r, PxFields, i);
    r.bPxShown = true;
    ShowAnalysisPoints();
    // The pointer onto the new mark (a coordinate only from a value above 0.0001).
    QPoint at = pos;
    const ChartSeries *marks = chart == LoadTimeCurve ? Series5 : Series6;
    const double mx = chart == LoadTimeCurve ? r.fTx : (ss ? r.fEx : r.fDx);
    const double my = chart == LoadDeforCurve && ss ? r.fRx : r.fFx;
    // The test uses the stored time or deformation, even when strain is what is plotted. Each
    // direction is judged separately: with fTx at 0 and fFx at 12 on the load-time chart, the
    // pointer moves vertically and keeps the clicked x.
    const double gx = chart == LoadTimeCurve ? r.fTx : r.fDx;
    if (gx > 0.0001)
        at.setX(marks->xToPixel(mx));
    if (double(r.fFx) > 0.0001)
        at.setY(marks->yToPixel(my));
    // The position is in the chart's own pixels, while QCursor takes screen coordinates.
    QCursor::setPos(c->mapToGlobal(at));
}

void TDispCurve::ChartMouseMove(CurveChart chart, const QPoint &pos)
{
    Chart *c = ChartOf(chart);
    ChartParts &p = parts_[chart];
    if (bDragging && nPointerMode == 1) {
        ptDragEnd = pos;
        QPen pen(Qt::red);
        pen.setStyle(Qt::DotLine);
        // Dragging left or up gives a rectangle with negative width or height; normalized() puts
        // the corners in order. The two stored points keep the drag's direction, which
        // ChartMouseUp sorts out later.
        c->setBand(QRect(ptDragStart, ptDragEnd).normalized(), pen);
        return;
    }
    if (nPointerMode == 3) {
        const double x = c->xFromPixel(pos.x());
        const double y = c->yFromPixel(pos.y());
        // The offset line follows the cursor only with a usable slope. Deleting P1 or P2 sets
        // fElasticSlope to 0, which fails this test and stops the line from being drawn.
        if (chart == LoadDeforCurve && bELineShown && AnalysisResult && AnalysisResult->fElasticSlope > 0.1f)
            drawOffsetLine(x, y, QColor(0, 255, 255));
        XYPanel->raise();
        XYPanel->show();
        XYPanel->setText(ReadoutText(chart, x, y));
        // The mouse position is relative to the chart, so the x marker is shifted past the y axis
        // panel. With that panel at 10 and 50 wide, a cursor at 200 puts the marker at 260. The y
        // marker takes the cursor's height unchanged.
        p.x.linePanel->move(pos.x() + p.yPanel->x() + p.yPanel->width(), p.x.linePanel->y());
        p.y.linePanel->move(p.y.linePanel->x(), pos.y());
        return;
    }
    if (nPointerMode != 0 || !(chart == LoadTimeCurve || chart == LoadDeforCurve))
        return;
    // No tool: the highlight a label hover left ends.
    const std::initializer_list<QLabel *> timeLabels = {LoadTimePmLabel, LoadTimePeHLabel, LoadTimePeLLabel,
                                                        LoadTimePxLabel};
    const std::initializer_list<QLabel *> deforLabels = {
        LoadDeforPmLabel,   LoadDeforPeHLabel,  LoadDeforPeLLabel, LoadDeforPpLabel, LoadDeforPtLabel,
        LoadDeforPeLabel,   LoadDeforP1Label,   LoadDeforP2Label,  LoadDeforPxLabel, LoadDeforPinitLabel,
        LoadDeforPendLabel, LoadDeforPmaxLabel, LoadDeforPminLabel};
    for (QLabel *label : chart == LoadTimeCurve ? timeLabels : deforLabels)
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    ToolButnPanel->raise();
    p.x.linePanel->hide();
    p.y.linePanel->hide();
    if (chart == LoadDeforCurve)
        ClearOffsetLine();
}

void TDispCurve::ChartMouseUp(CurveChart chart, const QPoint &pos)
{
    // A release that ends no band (a right click on a force chart) zooms nothing.
    if (nPointerMode != 1 || !bDragging)
        return;
    Chart *c = ChartOf(chart);
    // Orders the ends by x only, so x1 is never above x2. A drag from (300, 50) to (100, 200)
    // becomes start (100, 200) and end (300, 50). The y values may still run either way, hence the
    // fabs, min and max below.
    if (pos.x() > ptDragStart.x()) {
        ptDragEnd = pos;
    } else {
        ptDragEnd = ptDragStart;
        ptDragStart = pos;
    }
    // The empty rectangle removes the drawn band. This and the flag come before the size test, so
    // a band too small to zoom also ends the drag.
    c->setBand(QRect(), QPen());
    bDragging = false;
    // Relies on the axis ids lying in pairs in the order of the charts, x before y: chart value 2
    // has axes 4 and 5.
    const CurveAxis &xAxis = Axis(CurveAxisId(chart * 2));
    const CurveAxis &yAxis = Axis(CurveAxisId(chart * 2 + 1));
    // At least 1, so a chart without size cannot cause a division by zero.
    const double w = std::max(c->width(), 1);
    const double h = std::max(c->height(), 1);
    const float x1 = float(xAxis.Minimum() + ptDragStart.x() * double(xAxis.Span()) / w);
    const float x2 = float(xAxis.Minimum() + ptDragEnd.x() * double(xAxis.Span()) / w);
    // Pixels count downwards and the axis upwards, so the height is turned round. With a minimum
    // of 0, a span of 100 and a height of 400, pixel 100 gives 300 * 100 / 400 = 75.
    const float y1 = float(yAxis.Minimum() + (h - ptDragStart.y()) * double(yAxis.Span()) / h);
    const float y2 = float(yAxis.Minimum() + (h - ptDragEnd.y()) * double(yAxis.Span()) / h);
    // The chart's value picks the row, so the rows must stay in the order of CurveChart. The
    // limits are stored before the floors are tested, so they are replaced even when no axis is
    // zoomed.
    float *band[4][4] = {
        {&fLoadTimeBandX1, &fLoadTimeBandY1, &fLoadTimeBandX2, &fLoadTimeBandY2},
        {&fDeforTimeBandX1, &fDeforTimeBandY1, &fDeforTimeBandX2, &fDeforTimeBandY2},
        {&fLoadDeforBandX1, &fLoadDeforBandY1, &fLoadDeforBandX2, &fLoadDeforBandY2},
        {&fLoadStrokeBandX1, &fLoadStrokeBandY1, &fLoadStrokeBandX2, &fLoadStrokeBandY2},
    };
    *band[chart][0] = x1;
    *band[chart][1] = y1;
    *band[chart][2] = x2;
    *band[chart][3] = y2;
    // Floors: 2 % of each axis' full scale.
    const double xFloor = xFullScale(chart, true) * 0.02;
    // Each axis is judged by itself. With a full scale of 60 the floor is 1.2: a band 1.0 wide
    // leaves the x axis alone, but can still zoom the y axis if it is high enough.
    const double yFloor = yFullScale(chart, true) * 0.02;
    const bool wide = double(x2 - x1) >= xFloor;
    const bool high = std::fabs(double(y1 - y2)) >= yFloor;
    if (!wide && !high)
        return;
    if (wide)
        ZoomAxisToSpan(CurveAxisId(chart * 2), x1, x2);
    if (high)
        ZoomAxisToSpan(CurveAxisId(chart * 2 + 1), std::min(y1, y2), std::max(y1, y2));
    c->update();
    if (chart == LoadTimeCurve)
        PlaceLoadTimeMarkLabels();
    else if (chart == LoadDeforCurve)
        PlaceLoadDeforMarkLabels();
}

void TDispCurve::WinZoomSpeedBtnClick()
{
    bBoardMaximized = !bBoardMaximized;
    if (bBoardMaximized)
        showMaximized();
    else
        showNormal();
}

void TDispCurve::XYPanelMouseMove()
{
    ToolButnPanel->raise();
    ToolButnPanel->show();
}

// False tells keyPressEvent to hand the key to QWidget. That happens for keys other than F5 and
// F6, and also when PressBoardKey itself returns false.
bool TDispCurve::FormKeyDown(int key)
{
    if (key != Qt::Key_F5 && key != Qt::Key_F6)
        return false;
    return PressBoardKey(
        LoadBoardKeyAction(SysPara->MachineType, key == Qt::Key_F5 ? KeyF5 : KeyF6, bHandRun.load()));
}

// Sends mouse events on the read-out panel and the charts to their handlers. It returns nothing
// and does not mark the event as accepted, so whether the event goes further is left to the
// caller.
void TDispCurve::routePointerEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return;
    if (watched == XYPanel) {
        if (type == QEvent::MouseMove)
            XYPanelMouseMove();
        return;
    }
    for (CurveChart chart : {LoadTimeCurve, DeforTimeCurve, LoadDeforCurve, LoadStrokeCurve}) {
        if (watched != parts_[chart].chart)
            continue;
        // The cast holds because the type test at the top lets only press, move and release
        // through, which Qt delivers as QMouseEvent. The position is relative to the watched
        // chart, as the handlers expect.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        if (type == QEvent::MouseButtonPress)
            ChartMouseDown(chart, mouse->button(), pos);
        else if (type == QEvent::MouseMove)
            ChartMouseMove(chart, pos);
        else
            ChartMouseUp(chart, pos);
        return;
    }
}

void TDispCurve::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key()))
        QWidget::keyPressEvent(event);
}
