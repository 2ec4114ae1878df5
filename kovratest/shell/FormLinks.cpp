/*
 * Lets the test run and its supervision act on forms through function objects. ConnectCurveBoard
 * stores the curve board's functions in the shared testRunHooks(); DispTimerSupervision builds a
 * new sink at each timer event, partly from those hooks, and hands it to DisplaySupervisionEvent
 * together with the shared supervision state. The functions look at the form pointers when they
 * are called, so a form that does not exist turns the call into a no-op or an empty answer.
 */
#include "kovratest/shell/FormLinks.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/machine/CardFault.h"
#include "kovratest/panel/CtrlParaSeeForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/Chart.h"

#include <QLabel>

void ConnectCurveBoard()
{
    TestRunHooks &h = testRunHooks();
    h.hideDispPp = [] {
        if (!DispCurve)
            return;
        DispCurve->DispPpLabel->hide();
        DispCurve->DispPpLabel->clear();
    };
    h.decideLiveChart = [] {
        if (DispCurve)
            DispCurve->DecideLiveChart();
    };
    h.restoreCurveAxes = [] {
        if (DispCurve)
            DispCurve->IntialSpeedBtnClick();
    };
    h.startCurveZoom = [] {
        if (DispCurve)
            DispCurve->StartCurveZoom();
    };
    h.clearCurveForStart = [](bool always) {
        TDispCurve *c = DispCurve;
        if (!c)
            return;
        // Without `always`, a Series1 of 0 or 1 points leaves the series and the offset line
        // alone, and 2 points or more clear them. The point labels are hidden either way.
        if (always || c->Series1->count() >= 2) {
            for (ChartSeries *s : {c->Series1, c->Series2, c->Series3, c->Series4, c->Series5, c->Series6,
                                   c->Series7, c->Series9, c->Series10})
                s->clear();
            c->ClearOffsetLine();
        }
        c->HidePointLabels();
    };
    h.seriesY = [](int series) {
        std::vector<float> ys;
        if (!DispCurve)
            return ys;
        // Only 1 means Series1; any other number reads Series2.
        const ChartSeries *s = series == 1 ? DispCurve->Series1 : DispCurve->Series2;
        ys.reserve(size_t(s->count()));
        for (int i = 0; i < s->count(); ++i)
            ys.push_back(float(s->yValue(i)));
        return ys;
    };
    h.fillWheelArea = [](bool toFall) {
        if (!DispCurve)
            return;
        const ChartSeries *curve = DispCurve->Series3;
        std::vector<float> force;
        for (int i = 0; i < curve->count(); ++i)
            force.push_back(float(curve->yValue(i)));
        const int points = WheelAreaPointCount(force, toFall);
        // The count is the length of a leading stretch of Series3: a count of 5 copies points 0 to
        // 4. Series9 is not emptied here, so the caller has to clear it before filling it again.
        for (int i = 0; i < points; ++i)
            DispCurve->Series9->addXY(curve->xValue(i), curve->yValue(i), QString(), Qt::yellow);
    };
    h.setDispPpText = [](const QString &text) {
        if (DispCurve)
            DispCurve->DispPpLabel->setText(text);
    };
    h.rebuildCurveAxes = [] {
        if (DispCurve)
            DispCurve->FormShow();
    };
    // Keeps the hook found at this moment and passes it every form but the curve board. The main
    // window's own formWindow must therefore be set before ConnectCurveBoard runs, as wireTestRun
    // does; set afterwards, it would replace this one.
    h.formWindow = [previous = h.formWindow](LockForm form) -> QObject * {
        if (form == LockForm::DispCurve)
            return DispCurve;
        return previous ? previous(form) : nullptr;
    };
}

namespace {

// The control panel of the machine: the one without displacement on type 3.
bool noStrokeMachine()
{
    return SysPara->MachineType == 3;
}

QWidget *machinePanel()
{
    // The casts give both branches one type. The result is null while the machine's panel does not
    // exist.
    return noStrokeMachine() ? static_cast<QWidget *>(TestCtrlNoStroke) : static_cast<QWidget *>(TestCtrl);
}

ForceDial *machineDial()
{
    if (noStrokeMachine())
        return TestCtrlNoStroke ? TestCtrlNoStroke->LoadShockwaveFlash : nullptr;
    return TestCtrl ? TestCtrl->LoadShockwaveFlash : nullptr;
}

} // namespace

void StopTestAsStopImage()
{
    // The machine type picks the panel, not visibility, so a test also ends when its panel is
    // hidden.
    if (noStrokeMachine()) {
        if (TestCtrlNoStroke)
            TestCtrlNoStroke->AutoStopImageClick();
    } else if (TestCtrl) {
        TestCtrl->AutoStopImageClick();
    }
}

void DispTimerSupervision()
{
    ShowCardFault();
    SYSPARA &sp = *SysPara;
    TestRunHooks &h = testRunHooks();
    SupervisionSink sink;
    sink.stopTest = StopTestAsStopImage;
    sink.handStop = [] {
        if (TestCtrl)
            TestCtrl->HandStopImageClick();
    };
    sink.autoStart = [] {
        // Here visibility decides, unlike the stop: the panel on screen gets the start, TestCtrl
        // first, and with neither visible nothing starts.
        if (TestCtrl && TestCtrl->isVisible())
            TestCtrl->AutoRunImageClick();
        else if (TestCtrlNoStroke && TestCtrlNoStroke->isVisible())
            TestCtrlNoStroke->AutoRunImageClick();
    };
    // Taken over anew at each event, so a hook that was set or removed since the last one counts
    // at once.
    sink.zeroLoad = h.zeroLoad;
    sink.postOverload = h.postOverload;
    sink.postJogLimit = h.postJogLimit;
    sink.blinkRunSymbol = [&h](bool shown) {
        // Symbol 0 hides the picture, 1 shows the up picture and 2 the down one. With nReturnDir
        // at 1 the blinking alternates between 2 and 0, with any other value between 1 and 0.
        if (h.runSymbol)
            h.runSymbol(shown ? (nReturnDir.load() == 1 ? 2 : 1) : 0);
    };
    sink.takeDefor = [&h] {
        if (h.pressFreshDeforTake)
            h.pressFreshDeforTake(true);
    };
    sink.liveProofFound = [] {
        return DispCurve &&
               Analysis()->CalcLiveElasticSlope(*DispCurve->Series3, DispCurve->DrawsStressStrain());
    };
    sink.setDispPp = h.setDispPpText;
    sink.panelVisible = [] {
        return (TestCtrl && TestCtrl->isVisible()) || (TestCtrlNoStroke && TestCtrlNoStroke->isVisible());
    };
    sink.showLoadRate = [](const QString &text) {
        if (noStrokeMachine()) {
            if (TestCtrlNoStroke)
                TestCtrlNoStroke->LoadRateLabel->setText(text);
        } else if (TestCtrl) {
            TestCtrl->LoadRateLabel->setText(text);
        }
    };
    sink.timeAxisSpan = [] { return fTimeAxisSpan; };
    sink.rebuildCurveAxes = h.rebuildCurveAxes;
    DisplaySupervisionEvent(supervisionState(), sp, sink);

    // The observation window while it is open, on the machines that control.
    const int32_t m = sp.MachineType;
    if (CtrlParaSee && CtrlParaSee->isVisible() && (m == 0 || m == 4 || m == 5 || m == 6))
        CtrlParaSee->ShowTexts(ObservationTexts(ControlView(), supervisionState(), fTestTime.load()));

    QWidget *panel = machinePanel();
    ForceDial *dial = machineDial();
    // The dial of a hidden panel is left at the frame it had.
    if (sp.LoadFullScale > 0.0001 && panel && dial && panel->isVisible())
        dial->setFrameNum(DialFrame(dial->TotalFrames(), fLoadValue.load(), sp.LoadRangeFullScale));
}
