// The point labels of the force-time and force-deformation charts as the
// operator's handles: a right press with no pointer tool arms the delete menu
// for the point, a hover highlights the label and reads the point out, and a
// move with the left button held drags the point along the recorded curve,
// re-running what depends on it.

#include "kovratest/boards/DispCurveForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/PointPlacement.h"
#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/boards/CurvePicking.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetConnection.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using A = ANALYSISRESULT;
// One call of a drag step: what follows the moved point (its calculators,
// then its writers, by the analysis session), the point's shown flag, or the
// redraw of the marks.
enum class Call { Calc, Write, Flag, Redraw };
constexpr Call CALC = Call::Calc;
constexpr Call WRITE = Call::Write;
constexpr Call FLAG = Call::Flag;
constexpr Call SAP = Call::Redraw;

enum class Peel { None, Start, End };

// One label: its chart, the code a right press stores in nClickedPoint (0:
// the press does nothing, -1: no press handler, the label keeps its menu),
// the point's index, whether it reads and searches force and deformation
// whatever the chart shows, its up-down and whether that is set after the
// test-type gate, the gate (empty: all), the shown flag and the calls in
// order. A drag sets the point at its new index (Px for code -1). Pmax and
// Pmin have no drag step.
struct LabelHandle
{
    QLabel *TDispCurve::*label;
    CurveChart chart;
    int32_t code;
    int32_t A::*index;
    bool forceDeformation;
    std::optional<BoardPoint> upDown;
    bool upDownAfterGate;
    std::vector<int32_t> types;
    ShownFlag A::*shown;
    std::vector<Call> calls;
    Peel peel;
    bool drags;
};

using D = TDispCurve;
constexpr auto LT = LoadTimeCurve;
constexpr auto LD = LoadDeforCurve;

// clang-format off
const LabelHandle Handles[] = {
    {&D::LoadTimePmLabel, LT, 1, &A::nPm, false, BoardPoint::Pm, false, {}, &A::bPmShown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadTimePeHLabel, LT, 2, &A::nPeH, false, BoardPoint::PeH, false, {1, 11}, &A::bPeHShown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadTimePeLLabel, LT, 3, &A::nPeL, false, BoardPoint::PeL, true, {1, 2}, &A::bPeLShown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadTimePxLabel, LT, -1, &A::nPx, false, std::nullopt, false, {}, &A::bPxShown,
     {FLAG, SAP}, Peel::None, true},
    {&D::LoadDeforPmLabel, LD, 1, &A::nPm, false, BoardPoint::Pm, false, {}, &A::bPmShown,
     {CALC, WRITE, FLAG, SAP}, Peel::None, true},
    {&D::LoadDeforPeHLabel, LD, 2, &A::nPeH, false, BoardPoint::PeH, false, {1, 11}, &A::bPeHShown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadDeforPeLLabel, LD, 3, &A::nPeL, false, BoardPoint::PeL, true, {1, 2}, &A::bPeLShown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadDeforPpLabel, LD, 4, &A::nPp, false, BoardPoint::Pp, false, {}, &A::bPpShown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadDeforPtLabel, LD, 5, &A::nPt, false, BoardPoint::Pt, false, {}, &A::bPtShown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadDeforPeLabel, LD, 6, &A::nPe, false, BoardPoint::Pe, false, {1}, &A::bPeShown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadDeforP1Label, LD, 7, &A::nP1, false, BoardPoint::P1, false, {}, &A::bP1Shown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadDeforP2Label, LD, 8, &A::nP2, false, BoardPoint::P2, false, {}, &A::bP2Shown,
     {CALC, FLAG, SAP, WRITE}, Peel::None, true},
    {&D::LoadDeforPxLabel, LD, -1, &A::nPx, false, std::nullopt, false, {}, &A::bPxShown,
     {FLAG, SAP}, Peel::None, true},
    {&D::LoadDeforPinitLabel, LD, 9, &A::nPinit, true, std::nullopt, false, {}, &A::bPinitShown,
     {CALC, FLAG, SAP, WRITE}, Peel::Start, true},
    {&D::LoadDeforPendLabel, LD, 10, &A::nPend, true, std::nullopt, false, {}, &A::bPendShown,
     {CALC, FLAG, SAP, WRITE}, Peel::End, true},
    {&D::LoadDeforPmaxLabel, LD, 0, &A::nPmax, true, std::nullopt, false, {}, &A::bPmaxShown,
     {}, Peel::None, false},
    {&D::LoadDeforPminLabel, LD, 0, &A::nPmin, true, std::nullopt, false, {}, &A::bPminShown,
     {}, Peel::None, false},
};
// clang-format on

bool Among(const std::vector<int32_t> &types, int32_t type)
{
    return types.empty() || std::find(types.begin(), types.end(), type) != types.end();
}

QString ForceName()
{
    return SysPara->CurMaxLoad > 5 ? QStringLiteral("力(kN): ") : QStringLiteral("力(N): ");
}

const LabelHandle *HandleOf(const TDispCurve &board, const QObject *label)
{
    for (const LabelHandle &h : Handles)
        if (board.*h.label == label)
            return &h;
    return nullptr;
}

} // namespace

void TDispCurve::buildLabelHandles()
{
    for (const LabelHandle &h : Handles) {
        QLabel *label = this->*h.label;
        label->setMouseTracking(true); // the hover needs no button
        label->installEventFilter(this);
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QWidget::customContextMenuRequested, this, [this, label](const QPoint &at) {
            if (QMenu *menu = labelMenus_.value(label))
                menu->popup(label->mapToGlobal(at));
        });
        // As the form has them: the delete menu on Pm to P2, the point menu
        // on Px, none on the peel points.
        if (h.code == -1)
            labelMenus_.insert(label, AnalyzeCurvePopupMenu);
        else if (h.code >= 1 && h.code <= 8)
            labelMenus_.insert(label, DeleteDotPopupMenu);
    }
}

bool TDispCurve::routeLabelEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const LabelHandle *h = HandleOf(*this, watched);
    if (!h)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    QLabel *label = this->*h->label;
    if (type == QEvent::MouseButtonPress)
        PointLabelMouseDown(label, mouse->button());
    else if (type == QEvent::MouseMove)
        PointLabelMouseMove(label, mouse->buttons(),
                            ChartOf(h->chart)->mapFromGlobal(mouse->globalPosition()).toPoint());
    // Taken here: the chart under the label must not see the label's mouse.
    return true;
}

void TDispCurve::PointLabelMouseDown(QLabel *label, Qt::MouseButton button)
{
    const LabelHandle *h = HandleOf(*this, label);
    if (!h)
        return;
    if (button == Qt::LeftButton)
        peelRefusalSaid_ = false; // a new drag may say it again
    if (h->code <= 0)
        return;
    if (button == Qt::RightButton && nPointerMode == 0) {
        nClickedPoint = h->code;
        labelMenus_.insert(label, DeleteDotPopupMenu);
    } else {
        labelMenus_.remove(label);
    }
}

void TDispCurve::PointLabelMouseMove(QLabel *label, Qt::MouseButtons buttons, const QPoint &chartPos)
{
    const LabelHandle *h = HandleOf(*this, label);
    if (!h || !AnalysisResult || !SysPara)
        return;
    const Chart *chart = ChartOf(h->chart);
    const double cursorX = chart->xFromPixel(chartPos.x());
    if (nPointerMode != 0 && nPointerMode != 3)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    const bool ss = DrawsStressStrain();
    const bool stressStrain = ss && h->chart == LoadDeforCurve && !h->forceDeformation;

    if (h->label == &TDispCurve::LoadDeforPpLabel) {
        bELineShown = true;
        ELinePanel->show();
        ELineLabel->show();
        if (r.fElasticSlope > 0.1f) // as stored: a slope of exactly 0.1 draws nothing
            drawOffsetLine(ss ? r.fEp : r.fDp, ss ? r.fRp : r.fFp, QColor(0, 255, 255));
    }

    // Highlight.
    ChartParts &p = parts_[h->chart];
    label->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    XYPanel->raise();
    XYPanel->show();
    p.x.linePanel->show();
    p.y.linePanel->show();

    // The point where it stood before this event; a stored index outside the
    // curve is brought onto it, and an empty curve has nothing to read.
    const int32_t count = ReadableCurveSamples();
    if (count > 0) {
        const int32_t at = std::clamp(r.*h->index, 0, count - 1);
        const double y = stressStrain ? StressCurve[at] : LoadCurve[at];
        const double x = h->chart == LoadTimeCurve ? TimeCurve[at]
                         : stressStrain            ? StrainCurve[at]
                                                   : DeforCurve[at];
        const QString yName = stressStrain ? QStringLiteral("应力(MPa): ") : ForceName();
        const QString xName = h->chart == LoadTimeCurve ? QStringLiteral("时间(s): ")
                              : stressStrain            ? QStringLiteral("应变(%): ")
                                                        : QStringLiteral("变形(mm): ");
        XYPanel->setText(yName + ReadoutNumber(y) + QStringLiteral("   ") + xName + ReadoutNumber(x));
        const ChartSeries *curve = h->chart == LoadTimeCurve ? Series1 : Series3;
        p.x.linePanel->move(curve->xToPixel(x) + p.yPanel->x() + p.yPanel->width(), p.x.linePanel->y());
        p.y.linePanel->move(p.y.linePanel->x(), curve->yToPixel(y));
    }

    if (!(buttons & Qt::LeftButton) || !h->drags)
        return;

    // Drag step: the sample under the cursor along the chart's X buffer.
    const float *xs =
        h->chart == LoadTimeCurve ? TimeCurve : (ss && !h->forceDeformation ? StrainCurve : DeforCurve);
    const int32_t i = SampleUnderCursor(xs, count, cursorX);
    if (i < 0)
        return;
    const int32_t type = SysPara->CurrentTestType;
    if (h->upDown && !h->upDownAfterGate)
        Analysis()->ShowPointIndex(*h->upDown, i);
    if (!Among(h->types, type))
        return;
    if (h->upDown && h->upDownAfterGate)
        Analysis()->ShowPointIndex(*h->upDown, i);
    // Px is a reading, not a result: moving it changes nothing the row holds.
    if (h->code != -1 && !WaitingTest::BeginChange())
        return;

    // The peel record first, so that a record that cannot take the value
    // leaves the point where it was.
    float defor = DeforCurve[i];
    if (h->peel != Peel::None) {
        const QString field =
            h->peel == Peel::Start ? QStringLiteral("剥离开始点") : QStringLiteral("剥离结束点");
        if (!writePeelRecord(field, defor))
            return;
        (h->peel == Peel::Start ? r.fPeelStart : r.fPeelEnd) = defor;
        if (!(double(defor) > 0.0001))
            defor = 0;
    }
    const PointFields &fields = h->code == -1 ? PxFields : PointFieldsOf(CurvePointOfCode(h->code));
    if (h->code > 0)
        WaitingTest::MarkOperatorPoint(CurvePointOfCode(h->code));
    SetPointAt(r, fields, i);
    r.*fields.defor = defor; // a peel edge at 0 stands at 0, as its emptied field
    for (const Call call : h->calls) {
        switch (call) {
        case Call::Calc:
            Analysis()->CalcMovedPoint(CurvePointOfCode(h->code));
            break;
        case Call::Write:
            Analysis()->WriteMovedPoint(CurvePointOfCode(h->code));
            break;
        case Call::Flag:
            r.*h->shown = true;
            break;
        case Call::Redraw:
            ShowAnalysisPoints();
            break;
        }
    }
}

bool TDispCurve::writePeelRecord(const QString &field, float deformation)
{
    RecordSet *set = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    QString why;
    if (!set || !set->Active() || !set->CanModify())
        why = QStringLiteral("没有打开的试样记录");
    else if (set->FieldIndex(field) < 0)
        why = QStringLiteral("当前记录没有字段“") + field + QStringLiteral("”");
    if (why.isEmpty()) {
        try {
            // A set whose rows are all gone has no record to take it.
            if (set->EditCurrent()) {
                set->FieldByName(field).SetAsString(
                    double(deformation) > 0.0001 ? FloatToStrFixed(deformation, 7, 2) : QString());
                return true;
            }
            why = QStringLiteral("没有打开的试样记录");
        } catch (const RecordSetError &e) {
            why = e.message();
        }
    }
    if (!peelRefusalSaid_) {
        peelRefusalSaid_ = true;
        MessageBox(why + QStringLiteral("，") + field + QStringLiteral("未移动!"), QStringLiteral("提示"),
                   MsgButtons::Ok, MsgIcon::Warning);
    }
    return false;
}
