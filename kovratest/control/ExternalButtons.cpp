#include "kovratest/control/ExternalButtons.h"

#include "kovratest/control/ControlState.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/tick/LiveValues.h"
#include <utility>

std::atomic<bool> bExtUpPressed, bExtDownPressed, bExtStopSent;
std::atomic<bool> testCtrlVisible;

namespace {

// ISA: low four bits of port 0x305.
constexpr uint8_t IsaUp = 1;
constexpr uint8_t IsaDown = 8;
// PCI: bits of base + 10.
constexpr uint8_t PciUp = 0x01;
constexpr uint8_t PciProgram = 0x04;
constexpr uint8_t PciDown = 0x08;

// The tip the poll last asked for, so that a held button does not ask again
// in every tick.
int32_t lastTip = -1;

void setTip(int32_t tip)
{
    if (tip != lastTip && tickRequests().post(ControlRunTip, tip))
        lastTip = tip;
}

// Posts the request of a newly pressed up or down button; a running test
// ignores them, a held button asks once. True when it posted.
bool press(std::atomic<bool> &latch, TickRequestKind kind)
{
    if (bTestRunning.load() || latch.load())
        return false;
    if (!tickRequests().post(kind))
        return false; // asked again by the next poll
    latch.store(true);
    bExtStopSent.store(false);
    return true;
}

// A reading with neither button: one stop request after an up or down
// request (during a test only while a control state is active); the latches
// are cleared whatever happens.
void release(int32_t ctrlState)
{
    if ((!bTestRunning.load() || ctrlState != 0) && !bExtStopSent.load()) {
        const int32_t pressed =
            (bExtUpPressed.load() ? ExtStopAfterUp : 0) | (bExtDownPressed.load() ? ExtStopAfterDown : 0);
        if (tickRequests().post(WM_EXT_STOP, pressed)) {
            bExtStopSent.store(true);
            setTip(ExtTipStop);
        }
    }
    bExtUpPressed.store(false);
    bExtDownPressed.store(false);
}

uint8_t readInput(uint16_t port)
{
    CardPortLock lock;
    const uint8_t value = PortIn(port);
    nPortBase10 = value;
    return value;
}

void pollIsa(int32_t ctrlState)
{
    const uint8_t c = readInput(Isa::InputPort) & 0x0F;
    if (c == IsaUp)
        press(bExtUpPressed, WM_EXT_UP);
    if (c == IsaDown) {
        if (press(bExtDownPressed, WM_EXT_DOWN))
            setTip(ExtTipDown);
    } else if (c == IsaUp) {
        setTip(ExtTipProgram); // the up reading shows "程控", also right after its request
    } else {
        release(ctrlState);
    }
}

void pollPci(int32_t ctrlState)
{
    const uint8_t v = readInput(uint16_t(nIoBase + Pci::Input));
    if (v & PciUp) {
        if (press(bExtUpPressed, WM_EXT_UP))
            setTip(ExtTipUp);
    } else if (v & PciDown) {
        if (press(bExtDownPressed, WM_EXT_DOWN))
            setTip(ExtTipDown);
    } else if (!(v & PciProgram))
        release(ctrlState);
    else
        setTip(ExtTipProgram);
}

} // namespace

QString ExternalTipText(int32_t tip)
{
    switch (tip) {
    case ExtTipUp:
        return QStringLiteral("外部按下上升按钮");
    case ExtTipDown:
        return QStringLiteral("外部按下下降按钮");
    case ExtTipStop:
        return QStringLiteral("外部按下停止按钮");
    default:
        return QStringLiteral("程控");
    }
}

void PollExternalButtons(const SYSPARA &sp, int32_t ctrlState)
{
    if (!testCtrlVisible.load())
        return;
    const CardFamily family = CardFamilyOf(sp.CardType);
    if (family == CardFamily::Isa)
        pollIsa(ctrlState);
    else if (family == CardFamily::Pci)
        pollPci(ctrlState);
}

void ResetExternalButtons()
{
    bExtUpPressed.store(false);
    bExtDownPressed.store(false);
    bExtStopSent.store(false);
    testCtrlVisible.store(false);
    lastTip = -1;
}

namespace {

ExternalButtonPanel *panelInUse = nullptr;

} // namespace

ExternalButtonPanel *SetExternalButtonPanel(ExternalButtonPanel *panel)
{
    return std::exchange(panelInUse, panel);
}

ExternalButtonPanel *ExternalButtonPanelInUse()
{
    return panelInUse;
}
