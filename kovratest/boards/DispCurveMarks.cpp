// The marks of the characteristic points on the force-time and the
// force-deformation (stress-strain) chart, drawn from the results record.

#include "kovratest/boards/DispCurveForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultRules.h"
#include "platform/Chart.h"
#include "platform/NumberFormat.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

#include <map>
#include <vector>

namespace {

const QColor Aqua(0, 255, 255);

using FloatField = float ANALYSISRESULT::*;
using FlagField = ShownFlag ANALYSISRESULT::*;

// One point: its flag, its values on the force-time chart (time null when it
// has no mark there), on the force-deformation and the stress-strain chart
// (strain null when it has no stress-strain pair), its labels, and whether
// the tip timer puts a label with a value at 0 outside the chart (-10).
struct MarkPoint
{
    FlagField shown;
    // Two pairs are null together: t with timeLabel, and r with e. The code tests one of a pair
    // and then uses the other, so a row that sets only one would dereference a null member
    // pointer. deforLabel is used untested and must be set in every row.
    FloatField t, f, d, r, e;
    QLabel *TDispCurve::*timeLabel;
    QLabel *TDispCurve::*deforLabel;
    bool tipTimeOutside;
    bool tipDeforOutside;
};

// Indexes into Points, so the names must keep the order of its rows. A row added or moved there
// needs the same change here.
enum PointIndex { Pm, PeH, PeL, Pp, Pt, Pe, P1, P2, Px, Pinit, Pend, Pmax, Pmin };

// In the order of the tip timer's table.
const MarkPoint Points[] = {
    {&ANALYSISRESULT::bPmShown, &ANALYSISRESULT::fTm, &ANALYSISRESULT::fFm, &ANALYSISRESULT::fDm,
     &ANALYSISRESULT::fRm, &ANALYSISRESULT::fEm, &TDispCurve::LoadTimePmLabel, &TDispCurve::LoadDeforPmLabel,
     true, true},
    {&ANALYSISRESULT::bPeHShown, &ANALYSISRESULT::fTeH, &ANALYSISRESULT::fFeH, &ANALYSISRESULT::fDeH,
     &ANALYSISRESULT::fReH, &ANALYSISRESULT::fEeH, &TDispCurve::LoadTimePeHLabel,
     &TDispCurve::LoadDeforPeHLabel, false, true},
    {&ANALYSISRESULT::bPeLShown, &ANALYSISRESULT::fTeL, &ANALYSISRESULT::fFeL, &ANALYSISRESULT::fDeL,
     &ANALYSISRESULT::fReL, &ANALYSISRESULT::fEeL, &TDispCurve::LoadTimePeLLabel,
     &TDispCurve::LoadDeforPeLLabel, false, true},
    {&ANALYSISRESULT::bPpShown, nullptr, &ANALYSISRESULT::fFp, &ANALYSISRESULT::fDp, &ANALYSISRESULT::fRp,
     &ANALYSISRESULT::fEp, nullptr, &TDispCurve::LoadDeforPpLabel, false, true},
    {&ANALYSISRESULT::bPtShown, nullptr, &ANALYSISRESULT::fFt, &ANALYSISRESULT::fDt, &ANALYSISRESULT::fRt,
     &ANALYSISRESULT::fEt, nullptr, &TDispCurve::LoadDeforPtLabel, false, true},
    {&ANALYSISRESULT::bPeShown, nullptr, &ANALYSISRESULT::fFe, &ANALYSISRESULT::fDe, &ANALYSISRESULT::fRe,
     &ANALYSISRESULT::fEe, nullptr, &TDispCurve::LoadDeforPeLabel, false, true},
    {&ANALYSISRESULT::bP1Shown, nullptr, &ANALYSISRESULT::fF1, &ANALYSISRESULT::fD1, &ANALYSISRESULT::fR1,
     &ANALYSISRESULT::fE1, nullptr, &TDispCurve::LoadDeforP1Label, false, true},
    {&ANALYSISRESULT::bP2Shown, nullptr, &ANALYSISRESULT::fF2, &ANALYSISRESULT::fD2, &ANALYSISRESULT::fR2,
     &ANALYSISRESULT::fE2, nullptr, &TDispCurve::LoadDeforP2Label, false, true},
    {&ANALYSISRESULT::bPxShown, &ANALYSISRESULT::fTx, &ANALYSISRESULT::fFx, &ANALYSISRESULT::fDx,
     &ANALYSISRESULT::fRx, &ANALYSISRESULT::fEx, &TDispCurve::LoadTimePxLabel, &TDispCurve::LoadDeforPxLabel,
     false, true},
    {&ANALYSISRESULT::bPinitShown, nullptr, &ANALYSISRESULT::fFinit, &ANALYSISRESULT::fDinit, nullptr,
     nullptr, nullptr, &TDispCurve::LoadDeforPinitLabel, false, false},
    {&ANALYSISRESULT::bPendShown, nullptr, &ANALYSISRESULT::fFend, &ANALYSISRESULT::fDend, nullptr, nullptr,
     nullptr, &TDispCurve::LoadDeforPendLabel, false, false},
    {&ANALYSISRESULT::bPmaxShown, nullptr, &ANALYSISRESULT::fFmax, &ANALYSISRESULT::fDmax, nullptr, nullptr,
     nullptr, &TDispCurve::LoadDeforPmaxLabel, false, false},
    {&ANALYSISRESULT::bPminShown, nullptr, &ANALYSISRESULT::fFmin, &ANALYSISRESULT::fDmin, nullptr, nullptr,
     nullptr, &TDispCurve::LoadDeforPminLabel, false, false},
};

// Compared in double, so a float holding 0.0001 fails, being slightly below that value. Negative
// values and NaN fail as well.
bool Guard(float v)
{
    return double(v) > 0.0001;
}

// Only the stored byte 1 shows a point; a Pt not reached has no force, and
// no mark on either chart.
bool Marked(const ANALYSISRESULT &r, const MarkPoint &p)
{
    // Pt is recognised by its address, so p must be a reference to the row in Points; a copy of
    // the row would slip past the test on the force.
    return MarkShown(r.*p.shown) && (&p != &Points[Pt] || Guard(r.fFt));
}

// Left 5 pixels left of the mark and Top 5 below it. A coordinate whose guard
// value is 0 or less goes to -10 (outside the chart) or stays where it was.
void PlaceLabel(QLabel *label, const ChartSeries *series, float x, float y, float guardX, float guardY,
                bool outside)
{
    // Starts from the label's present place, so that a coordinate that fails its guard is left
    // alone when outside is false. The two axes are judged separately: with guardX 0, guardY 12
    // and outside true, the label goes to x -10 and still gets its proper y.
    int left = label->x();
    int top = label->y();
    if (Guard(guardX))
        left = series->xToPixel(x) - 5;
    else if (outside)
        left = -10;
    if (Guard(guardY))
        top = series->yToPixel(y) + 5;
    else if (outside)
        top = -10;
    label->move(left, top);
}

// The plotted pair on the force-deformation chart.
std::pair<float, float> DeforPair(const ANALYSISRESULT &r, const MarkPoint &p, bool stressStrain)
{
    // Strain is x and stress is y. Points without such a pair fall back to deformation and force
    // even on the stress-strain chart.
    if (stressStrain && p.e)
        return {r.*p.e, r.*p.r};
    return {r.*p.d, r.*p.f};
}

// A test type missing from the map returns the text passed in. Callers pass either the label's own
// text, which keeps what it shows, or a fixed caption, which resets it.
QString CaptionByType(const std::map<int, const char *> &captions, const QString &current)
{
    const auto it = captions.find(SysPara->CurrentTestType);
    return it == captions.end() ? current : QString::fromUtf8(it->second);
}

} // namespace

// Without a results record this returns 0, so a caller that divides by the area has to test it
// first.
float TDispCurve::SpecimenArea()
{
    return AnalysisResult ? LoadShared(AnalysisResult->fSo) : 0.0f;
}

float TDispCurve::SpecimenGaugeLength()
{
    return AnalysisResult ? LoadShared(AnalysisResult->fLo) : 0.0f;
}

// Redraws the marks from the results record. It empties the dots and hides the labels, then goes
// through the points one by one, setting captions where they depend on the test type, and adds the
// elastic, offset and mean-force lines. It can be called at any time on the GUI thread; without a
// record it stops after the clearing.
void TDispCurve::ShowAnalysisPoints()
{
    // Widgets and series: only ever from the GUI thread (the end of a test
    // that the tick asks for reaches here through a posted request).
    Q_ASSERT(QThread::currentThread() == thread());
    // Everything goes first, so that a point no longer in the record leaves neither a dot nor a
    // label behind.
    Series5->clear();
    Series6->clear();
    for (const MarkPoint &p : Points) {
        if (p.timeLabel)
            (this->*p.timeLabel)->hide();
        (this->*p.deforLabel)->hide();
    }
    // Under 隐藏分析点 the points are still put in place, for the button's
    // release, but neither dot, label nor line shows: the button, not the
    // redraw, decides what is seen.
    const bool hidden = HidePointSpeedBtn->isChecked();
    Series5->setPointerVisible(!hidden);
    Series6->setPointerVisible(!hidden);
    if (!AnalysisResult)
        return;
    const ANALYSISRESULT &r = *AnalysisResult;
    const bool stressStrain = DrawsStressStrain();
    auto shown = [&](const MarkPoint &p) { return Marked(r, p); };

    // A point on both charts (force-time only where it has a time).
    auto mark = [&](const MarkPoint &p) {
        // A null t means the point has no force-time mark; its timeLabel is null too and must not
        // be used.
        if (p.t) {
            Series5->addXY(r.*p.t, r.*p.f, {}, Aqua);
            QLabel *label = this->*p.timeLabel;
            label->setVisible(!hidden);
            PlaceLabel(label, Series5, r.*p.t, r.*p.f, r.*p.t, r.*p.f, true);
        }
        const auto [x, y] = DeforPair(r, p, stressStrain);
        Series6->addXY(x, y, {}, Aqua);
        QLabel *label = this->*p.deforLabel;
        label->setVisible(!hidden);
        // On the stress-strain chart the guards stay deformation and force.
        PlaceLabel(label, Series6, x, y, r.*p.d, r.*p.f, true);
    };
    // A new caption can be longer than the last one, and the label does not grow by itself.
    auto setCaption = [](QLabel *label, const QString &caption) {
        label->setText(caption);
        label->adjustSize();
    };

    if (shown(Points[Pm])) {
        static const std::map<int, const char *> pm = {
            {1, "Pm"},    {2, "Pbc"}, {3, "Pbb"}, {4, "Pb"},  {5, "Pbc"}, {7, "Pm"},  {8, "Pb"},
            {10, "Pmax"}, {11, "Pm"}, {12, "Pb"}, {13, "Pm"}, {14, "Pb"}, {15, "Pm"}, {100, "Pmax"}};
        // Both labels use the same map, but each falls back to its own text. Type 2 shows Pbc on
        // both charts; type 9 is not in the map and leaves each label as it was.
        setCaption(LoadTimePmLabel, CaptionByType(pm, LoadTimePmLabel->text()));
        setCaption(LoadDeforPmLabel, CaptionByType(pm, LoadDeforPmLabel->text()));
        mark(Points[Pm]);
    }
    if (shown(Points[Px]))
        mark(Points[Px]);
    if (shown(Points[PeH]))
        mark(Points[PeH]);
    if (shown(Points[PeL])) {
        static const std::map<int, const char *> pel = {{1, "PeL"}, {2, "Psc"}, {7, "PeL"}};
        setCaption(LoadTimePeLLabel, CaptionByType(pel, LoadTimePeLLabel->text()));
        setCaption(LoadDeforPeLLabel, CaptionByType(pel, LoadDeforPeLLabel->text()));
        mark(Points[PeL]);
    }
    if (shown(Points[Pp])) {
        // Compression names its own; every other type the plain name, whatever was shown before.
        static const std::map<int, const char *> pp = {{2, "Ppc"}};
        setCaption(LoadDeforPpLabel, CaptionByType(pp, QStringLiteral("Pp")));
        mark(Points[Pp]);
        // Needs the pick tool's flag and a usable slope. The line goes through Pp as plotted, so
        // the pair is chosen for the same plane as the dot above.
        if (bELineShown && r.fElasticSlope > 0.1 && !hidden)
            drawOffsetLine(stressStrain ? r.fEp : r.fDp, stressStrain ? r.fRp : r.fFp);
    }
    if (shown(Points[Pt])) {
        static const std::map<int, const char *> pt = {{2, "Ptc"}};
        setCaption(LoadDeforPtLabel, CaptionByType(pt, QStringLiteral("Pt")));
        mark(Points[Pt]);
    }
    for (PointIndex i : {Pe, P1, P2})
        if (shown(Points[i]))
            mark(Points[i]);
    if (!hidden)
        drawElasticLine(true);
    // The mean force is a level line across the deformation scale, so it takes two points with the
    // same y.
    if (SysPara->CurrentTestType == TestType::Peel) {
        if (!hidden) {
            Series10->clear();
            Series10->addXY(0, r.fFmean, {}, Qt::red);
            Series10->addXY(SysPara->DeforFullScale, r.fFmean, {}, Qt::red);
        }
        for (PointIndex i : {Pinit, Pend, Pmax, Pmin}) {
            const MarkPoint &p = Points[i];
            if (!shown(p))
                continue;
            Series6->addXY(r.*p.d, r.*p.f, {}, Aqua);
            QLabel *label = this->*p.deforLabel;
            label->setVisible(!hidden);
            PlaceLabel(label, Series6, r.*p.d, r.*p.f, r.*p.d, r.*p.f, true);
        }
    }
}

// Draws Series7 through the elastic part of the curve. P1 and P2 must both be shown. The caller
// must have checked AnalysisResult, which is dereferenced at once. With deformationGuards both
// points also need a positive deformation; the full redraw asks for this, the release of
// HidePointSpeedBtn does not.
void TDispCurve::drawElasticLine(bool deformationGuards)
{
    const ANALYSISRESULT &r = *AnalysisResult;
    if (!MarkShown(r.bP1Shown) || !MarkShown(r.bP2Shown))
        return;
    if (deformationGuards && !(Guard(r.fD1) && Guard(r.fD2)))
        return;
    const bool ss = DrawsStressStrain();
    switch (AnalysisPara->ModulusMethod) {
    // The line's two ends are stored in the record, apart from P1 and P2.
    case 0:
        Series7->clear();
        if (ss) {
            Series7->addXY(r.fElasticLineE1, r.fElasticLineR1);
            Series7->addXY(r.fElasticLineE2, r.fElasticLineR2);
        } else {
            Series7->addXY(r.fElasticLineD1, r.fElasticLineF1);
            Series7->addXY(r.fElasticLineD2, r.fElasticLineF2);
        }
        break;
    case 1:
        // Here the line runs through P1 and P2 themselves, so both need a force or a stress. The
        // clearing is inside the test: when it fails, Series7 is not touched.
        if (ss ? (r.fR1 != 0 && r.fR2 != 0) : (r.fF1 != 0 && r.fF2 != 0)) {
            Series7->clear();
            if (ss) {
                Series7->addXY(r.fE1, r.fR1);
                Series7->addXY(r.fE2, r.fR2);
            } else {
                Series7->addXY(r.fD1, r.fF1);
                Series7->addXY(r.fD2, r.fF2);
            }
        }
        break;
    default:
        break; // a fixed modulus draws no line of its own
    }
}

// Draws the line through (x, y) with the elastic slope down to the horizontal axis, then moves the
// foot marker and writes the value. x and y must belong to the plane that DrawsStressStrain
// reports, and AnalysisResult must not be null.
void TDispCurve::drawOffsetLine(double x, double y, const QColor &colour)
{
    const ANALYSISRESULT &r = *AnalysisResult;
    const bool ss = DrawsStressStrain();
    // On stress and strain the line rises as the curve's stress and strain
    // do; without them it has no place.
    const double e = PlaneElasticSlope(r, *SysPara, ss);
    // Written this way round so that a NaN slope is turned away together with zero and negative
    // ones; the slope is a divisor below.
    if (!(e > 0))
        return;
    // Where the line meets y = 0. For x 0.5, y 20 and slope 50 the foot is 0.5 - 20 / 50 = 0.1.
    const double foot = x - y / e;
    Series8->clear();
    Series8->addXY(x, y, {}, colour);
    Series8->addXY(foot, 0, {}, colour);
    // Turns the foot into pixels: 0.1 on a span of 1 and a chart 430 wide gives 43. With no usable
    // span the earlier offset is kept and nothing is divided by zero.
    if (double(fLoadDeforXSpan) > 0.0001)
        fELineOffset = float(foot * LoadDeforChart->width() / fLoadDeforXSpan);
    // The marker's parent is the X strip, which begins at the page's left edge, so the chart's own
    // x is added: 50 + 43 = 93. The label is a child of the chart and needs no such shift.
    ELinePanel->move(int(LoadDeforCurvePanel->x() + fELineOffset), ELinePanel->y());
    ELineLabel->move(int(ELineLabel->width() + fELineOffset - 20), ELineLabel->y());
    // The non-proportional extension at Pp, from the foot of the elastic line through P1.
    const double value = ss ? (double(r.fEp) - double(r.fRp) / e) - (double(r.fE1) - double(r.fR1) / e)
                            : ((double(r.fDp) - double(r.fFp) / e) - (double(r.fD1) - double(r.fF1) / e)) /
                                  double(r.fLe) * 100;
    ELineLabel->setText(FormatFloat(QStringLiteral("##0.0##"), value) + QStringLiteral("%Le"));
    ELineLabel->adjustSize();
}

// Only moves labels and does not ask whether a point is shown. A time or force that fails the
// guard leaves that coordinate where it was.
void TDispCurve::PlaceLoadTimeMarkLabels()
{
    if (!AnalysisResult)
        return;
    const ANALYSISRESULT &r = *AnalysisResult;
    for (PointIndex i : {Pm, PeH, PeL}) {
        const MarkPoint &p = Points[i];
        PlaceLabel(this->*p.timeLabel, Series5, r.*p.t, r.*p.f, r.*p.t, r.*p.f, false);
    }
}

// As for the force-time chart, but the guards are the plotted values, so on the stress-strain
// chart strain and stress decide, where ShowAnalysisPoints goes by deformation and force.
void TDispCurve::PlaceLoadDeforMarkLabels()
{
    if (!AnalysisResult)
        return;
    const ANALYSISRESULT &r = *AnalysisResult;
    for (PointIndex i : {Pm, PeH, PeL, Pp, Pt, Pe, P1, P2}) {
        const MarkPoint &p = Points[i];
        const auto [x, y] = DeforPair(r, p, DrawsStressStrain());
        PlaceLabel(this->*p.deforLabel, Series6, x, y, x, y, false);
    }
}

// Puts the labels of the shown points back in place without changing whether they are visible. The
// two flags in Points decide, for each chart, whether a failed guard sends the label outside or
// leaves it.
void TDispCurve::PlaceTipLabels()
{
    if (!AnalysisResult)
        return;
    const ANALYSISRESULT &r = *AnalysisResult;
    for (const MarkPoint &p : Points) {
        if (!MarkShown(r.*p.shown))
            continue;
        if (p.timeLabel)
            PlaceLabel(this->*p.timeLabel, Series5, r.*p.t, r.*p.f, r.*p.t, r.*p.f, p.tipTimeOutside);
        const auto [x, y] = DeforPair(r, p, DrawsStressStrain());
        PlaceLabel(this->*p.deforLabel, Series6, x, y, x, y, p.tipDeforOutside);
    }
}

void TDispCurve::ClearCurveSeries()
{
    for (ChartSeries *s : {Series1, Series2, Series3, Series4, Series5, Series6, Series7, Series9})
        s->clear();
    // Series8 is left out of the list above because its marker, value and flag have to go with it.
    ClearOffsetLine();
}

void TDispCurve::ClearOffsetLine()
{
    // The foot marker and its value go with the line, and stay away at the
    // next pick tool or redraw of the marks.
    bELineShown = false;
    ELinePanel->hide();
    ELineLabel->hide();
    if (Series8->count())
        Series8->clear();
}

// Hides the labels only. The dots stay in their series, and no results record is needed.
void TDispCurve::HidePointLabels()
{
    for (QLabel *l : {LoadTimePmLabel, LoadTimePeHLabel, LoadTimePeLLabel, LoadTimePxLabel, LoadDeforPmLabel,
                      LoadDeforPeHLabel, LoadDeforPeLLabel, LoadDeforPpLabel, LoadDeforPtLabel,
                      LoadDeforPeLabel, LoadDeforP1Label, LoadDeforP2Label, LoadDeforPinitLabel,
                      LoadDeforPendLabel, LoadDeforPmaxLabel, LoadDeforPminLabel, LoadDeforPxLabel})
        l->hide();
}

// Works from the button's state, which must be set before the call; the tool bar also calls it
// after releasing the button itself. Dots and labels stay in place and are only switched, while
// the lines are emptied and have to be drawn again on release.
void TDispCurve::HidePointSpeedBtnClick()
{
    const bool hide = HidePointSpeedBtn->isChecked();
    // The hint names what the next click will do.
    HidePointSpeedBtn->setToolTip(hide ? QStringLiteral("显示分析点") : QStringLiteral("隐藏分析点"));
    bMarksHidden = hide;
    if (AnalysisResult) {
        const ANALYSISRESULT &r = *AnalysisResult;
        for (const MarkPoint &p : Points) {
            if (!Marked(r, p))
                continue;
            if (p.timeLabel)
                (this->*p.timeLabel)->setVisible(!hide);
            (this->*p.deforLabel)->setVisible(!hide);
        }
    }
    Series5->setPointerVisible(!hide);
    Series6->setPointerVisible(!hide);
    if (hide) {
        for (ChartSeries *s : {Series7, Series9, Series10})
            s->clear();
        // This also drops bELineShown, so releasing the button does not bring the offset line
        // back.
        ClearOffsetLine();
        return;
    }
    if (!AnalysisResult)
        return;
    drawElasticLine(false);
    if (SysPara->CurrentTestType == TestType::Peel) {
        Series10->clear();
        Series10->addXY(0, AnalysisResult->fFmean, {}, Qt::red);
        Series10->addXY(SysPara->MaxStroke, AnalysisResult->fFmean, {}, Qt::red);
    }
}

// Runs just before the menu opens. The test type selects a rule, the page selects which of its
// masks applies, and visibility and captions follow. Actions keep their text between openings, so
// a caption set for one test type stays until a rule replaces it; that is why rules also list the
// standard captions to restore.
void TDispCurve::AnalyzeCurvePopupMenuPopup()
{
    // The order must match items and standard below, since one index serves all three.
    enum Item { IPm, IPeH, IPeL, IPp, IPt, IPe, IP1, IP2, IPinit, IPend, ItemCount };
    QAction *const items[ItemCount] = {PmSubMenu, PeHSubMenu, PeLSubMenu, PpSubMenu,    PtSubMenu,
                                       PeSubMenu, P1SubMenu,  P2SubMenu,  PinitSubMenu, PendSubMenu};
    static const char *const standard[ItemCount] = {
        "Pm(最大力点)",       "PeH(上屈服力点)", "PeL(下屈服力点)",  "Pp(规定非比例延伸力点)",
        "Pt(规定总延伸力点)", "Pe(屈服结束点)",  "P1(弹性段标志点)", "P2(弹性段标志点)",
        "Pinit(剥离开始点)",  "Pend(剥离结束点)"};
    // Packs items into a mask with one bit each: IPm and IPeL are bits 0 and 2, which gives 5.
    auto bits = [](std::initializer_list<Item> list) {
        unsigned b = 0;
        for (Item i : list)
            b |= 1u << i;
        return b;
    };
    struct Rule
    {
        // page0 and page2 are the items visible on tabs 0 and 2. standardCaptions marks the items
        // to get their text from standard, and captions holds the type's own wording.
        unsigned page0 = 0, page2 = 0, standardCaptions = 0;
        std::vector<std::pair<Item, const char *>> captions;
    };
    const int type = SysPara->CurrentTestType;
    const int page = CurvePageControl->currentIndex();
    // Set before the switch, so that the separator and the delete item are there even for the
    // types that return early.
    N1->setVisible(true);
    N3->setVisible(true);
    // One bit for each of the ten items: 1024 - 1 = 1023.
    const unsigned all = (1u << ItemCount) - 1;
    Rule rule;
    switch (type) {
    case TestType::Tension:
        rule = {bits({IPm, IPeH, IPeL}), bits({IPm, IPeH, IPeL, IPp, IPt, IPe, IP1, IP2}), all, {}};
        break;
    case TestType::Compression:
        // PeH and Pe are in neither mask, so a compression test does not offer them.
        rule = {bits({IPm, IPeL}),
                bits({IPm, IPeL, IPp, IPt, IP1, IP2}),
                bits({IP1, IP2}),
                {{IPm, "Pbc(最大压缩力点)"},
                 {IPeL, "Psc(压缩屈服力点)"},
                 {IPp, "Ppc(规定非比例压缩力点)"},
                 {IPt, "Ptc(规定总压缩力点)"}}};
        break;
    case TestType::Bend:
        rule = {bits({IPm}), bits({IPm, IP1, IP2}), bits({IP1, IP2}), {{IPm, "Pbc(最大弯曲力点)"}}};
        break;
    case TestType::Shear:
    case TestType::AdhesiveShear:
        rule = {bits({IPm}), bits({IPm}), 0, {{IPm, "Pbc(最大剪切力点)"}}};
        break;
    case TestType::WheelCompression:
        // Wheel compression offers no point, whatever the page.
        for (QAction *a : items)
            a->setVisible(false);
        return;
    case TestType::Peel:
    case TestType::VehicleWire:
        rule = {0, bits({IPinit, IPend}), page == 2 ? bits({IPinit, IPend}) : 0u, {}};
        break;
    case TestType::SteelStrand:
        rule = {bits({IPm}), bits({IPm, IPp, IPt, IP1, IP2}), all, {}};
        break;
    case TestType::SteelWireStrand:
        rule = {bits({IPm}), bits({IPm}), 0, {{IPm, "Pb(最大力点)"}}};
        break;
    case TestType::Tear:
        // Every standard caption except that of Pm, which gets its own wording in the same rule.
        rule = {bits({IPm}), bits({IPm}), all & ~bits({IPm}), {{IPm, "Pmax(最大力点)"}}};
        break;
    case TestType::RubberTension:
        rule = {bits({IPm, IPeH, IPeL}),
                bits({IPm, IPeH, IPeL, IPp, IPt, IPe, IP1, IP2}),
                0,
                {{IPm, "Pm(最大力点)"}, {IPeH, "PeH(屈服力点)"}}};
        break;
    case TestType::MetalScaffolding:
    case TestType::SteelBars:
    case TestType::Slippage:
        rule = {bits({IPm}), bits({IPm}), 0, {{IPm, "Pm(最大力点)"}}};
        break;
    case TestType::Wood:
        // The one type whose caption for Pm depends on the page.
        if (page == 0)
            rule = {bits({IPm}), bits({IPm, IP1, IP2}), 0, {{IPm, "Pmax(最大力点)"}}};
        else
            rule = {bits({IPm}), bits({IPm, IP1, IP2}), bits({IP1, IP2}), {{IPm, "Pm(最大力点)"}}};
        break;
    case TestType::Spring:
    case TestType::TorsionSpring:
        rule = {0, bits({IP1, IP2}), 0, {}};
        break;
    default:
        return; // 16, 17, 18 and other types leave the menu as it is
    }
    // The rules cover the force-time and the force-deformation tab. On the other two the items
    // stay as the last opening left them.
    if (page != 0 && page != 2)
        return;
    const unsigned shown = page == 0 ? rule.page0 : rule.page2;
    for (int i = 0; i < ItemCount; ++i) {
        items[i]->setVisible(shown & (1u << i));
        if (rule.standardCaptions & (1u << i))
            items[i]->setText(QString::fromUtf8(standard[i]));
    }
    // Comes after the standard captions, so a type's own wording would win if a rule gave an item
    // both.
    for (const auto &[i, caption] : rule.captions)
        items[i]->setText(QString::fromUtf8(caption));
}
