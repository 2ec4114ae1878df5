#include "kovratest/shell/ExternalButtonHandlers.h"

#include "kovratest/core/ControlStep.h"
#include "kovratest/core/ExternalButtons.h"
#include "kovratest/core/LiveValues.h"
#include "kovratest/core/TickRequests.h"

namespace {

ExternalButtonPanel *panelInUse = nullptr;
std::function<void(const QString &)> runTipSink;

} // namespace

void SetExternalButtonPanel(ExternalButtonPanel *panel)
{
    panelInUse = panel;
}

ExternalButtonPanel *ExternalButtonPanelInUse()
{
    return panelInUse;
}

void SetRunTipSink(std::function<void(const QString &)> sink)
{
    runTipSink = std::move(sink);
}

void ExternalUp()
{
    if (!panelInUse)
        return;
    panelInUse->HandAdjustImageClick();
    panelInUse->UpImageClick();
}

void ExternalDown()
{
    if (!panelInUse)
        return;
    panelInUse->HandAdjustImageClick();
    panelInUse->DownImageClick();
}

void ExternalStop(int32_t pressed)
{
    if (!panelInUse || !(pressed & (ExtStopAfterUp | ExtStopAfterDown)))
        return;
    bHandRun.store(true);
    panelInUse->HandAdjustImageClick();
    panelInUse->HandStopImageClick();
}

void InstallExternalButtonHandlers(TickRequestPump &pump)
{
    pump.setHandler(WM_EXT_UP, [](const TickRequest &) { ExternalUp(); });
    pump.setHandler(WM_EXT_DOWN, [](const TickRequest &) { ExternalDown(); });
    pump.setHandler(WM_EXT_STOP, [](const TickRequest &request) { ExternalStop(request.arg); });
    pump.setHandler(ControlRunTip, [](const TickRequest &request) {
        if (runTipSink)
            runTipSink(ExternalTipText(request.arg));
    });
}
