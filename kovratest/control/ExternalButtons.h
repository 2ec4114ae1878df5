#pragma once
// The machine's own hand buttons: a remote box with up, down and stop keys
// and a program-control switch, wired to a digital input of the card. The
// tick polls the input and turns each new press into one request to the main
// window (jog up, jog down, stop); the main window's handlers
// (kovratest/shell/ExternalButtonHandlers.h) carry them out through the
// control panel's jog and stop.

#include "common/SysPara.h"
#include "kovratest/tick/TickRequests.h"

#include <QString>

#include <atomic>
#include <cstdint>

// Requests to the main window, numbered as its window messages.
constexpr TickRequestKind WM_EXT_UP = TickRequestKind(1028);
constexpr TickRequestKind WM_EXT_DOWN = TickRequestKind(1029);
// arg: which requests the stop follows, taken from the latches when it was
// posted (the poll clears them right after), so the handler never depends on
// what the poll has done since.
constexpr TickRequestKind WM_EXT_STOP = TickRequestKind(1030);
constexpr int32_t ExtStopAfterUp = 1;
constexpr int32_t ExtStopAfterDown = 2;

// Latches, written by the poll only: an up or down request was posted and its
// button is still held; a stop request was posted (re-armed by the next up or
// down request).
extern std::atomic<bool> bExtUpPressed, bExtDownPressed, bExtStopSent;

// Whether the control panel TTestCtrl is shown; kept by the panel. The poll
// acts only while it is.
extern std::atomic<bool> testCtrlVisible;

// What the poll writes into the displacement board's RunTipLabel (the arg of
// ControlRunTip requests, ControlStep.h).
enum ExternalTip : int32_t {
    ExtTipProgram = 0, // "程控"
    ExtTipUp = 1,      // "外部按下上升按钮"
    ExtTipDown = 2,    // "外部按下下降按钮"
    ExtTipStop = 3,    // "外部按下停止按钮"
};
QString ExternalTipText(int32_t tip);

// One poll (every tick, when SYSPARA bTelecontrol is set). ctrlState is the
// control state in force: during a test the stop request is posted only while
// a control state is active.
void PollExternalButtons(const SYSPARA &sp, int32_t ctrlState);

// Latches and the last tip back to their start (tests).
void ResetExternalButtons();

// The control panel's actions the external-button handlers press (TTestCtrl
// implements them with its handlers of the same names and registers itself;
// the main window's handlers, kovratest/shell/ExternalButtonHandlers.h, press
// them).
class ExternalButtonPanel
{
public:
    virtual ~ExternalButtonPanel() = default;
    virtual void HandAdjustImageClick() = 0;
    virtual void UpImageClick() = 0;
    virtual void DownImageClick() = 0;
    virtual void HandStopImageClick() = 0;
};

// The panel the handlers press; nullptr while there is none.
// Returns the one it replaces, for a caller that puts it back.
ExternalButtonPanel *SetExternalButtonPanel(ExternalButtonPanel *panel);
ExternalButtonPanel *ExternalButtonPanelInUse();
