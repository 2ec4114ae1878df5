/*
 * Routes requests from the tick's pump to the external-button panel in use, by clicking its images
 * in code. Up, down and stop look the panel up at each request and do nothing when there is none.
 * Run tips go another way, as text given to a replaceable sink.
 */
#include "kovratest/shell/ExternalButtonHandlers.h"

#include "kovratest/control/ControlStep.h"
#include "kovratest/control/ExternalButtons.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickRequests.h"
#include <utility>

namespace {

std::function<void(const QString &)> runTipSink;

} // namespace

std::function<void(const QString &)> SetRunTipSink(std::function<void(const QString &)> sink)
{
    return std::exchange(runTipSink, std::move(sink));
}

void ExternalUp()
{
    ExternalButtonPanel *panel = ExternalButtonPanelInUse();
    if (!panel)
        return;
    panel->HandAdjustImageClick();
    panel->UpImageClick();
}

void ExternalDown()
{
    ExternalButtonPanel *panel = ExternalButtonPanelInUse();
    if (!panel)
        return;
    panel->HandAdjustImageClick();
    panel->DownImageClick();
}

void ExternalStop(int32_t pressed)
{
    ExternalButtonPanel *panel = ExternalButtonPanelInUse();
    if (!panel || !(pressed & (ExtStopAfterUp | ExtStopAfterDown)))
        return;
    // Marked before the click: the hand-adjust action is a toggle and must find hand mode on to
    // switch it off.
    bHandRun.store(true);
    panel->HandAdjustImageClick();
    panel->HandStopImageClick();
}

void InstallExternalButtonHandlers(TickRequestPump &pump)
{
    pump.setHandler(WM_EXT_UP, [](const TickRequest &) { ExternalUp(); });
    pump.setHandler(WM_EXT_DOWN, [](const TickRequest &) { ExternalDown(); });
    pump.setHandler(WM_EXT_STOP, [](const TickRequest &request) { ExternalStop(request.arg); });
    pump.setHandler(ControlRunTip, [](const TickRequest &request) {
        // Read when a tip arrives, so a sink set after the installation still gets it.
        if (runTipSink)
            runTipSink(ExternalTipText(request.arg));
    });
}
