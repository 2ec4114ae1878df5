#pragma once
// The main window's handlers of the external-button requests (WM_EXT_UP,
// WM_EXT_DOWN, WM_EXT_STOP, kovratest/control/ExternalButtons.h): they run the
// control panel's hand-adjust, jog and stop actions. TMainFrame::ExternalUp,
// TMainFrame::ExternalDown and TMainFrame::ExternalStop are these functions.

#include "kovratest/control/ExternalButtons.h"

#include <QString>

#include <cstdint>
#include <functional>

class TickRequestPump;

// Writes a text into the displacement board's RunTipLabel (set by that board).
// Returns the one it replaces, for a caller that puts it back.
std::function<void(const QString &)> SetRunTipSink(std::function<void(const QString &)> sink);

// WM_EXT_UP: hand-adjust action, then jog up.
void ExternalUp();
// WM_EXT_DOWN: hand-adjust action, then jog down.
void ExternalDown();
// WM_EXT_STOP: acts only when the stop follows an external up or down request
// (`pressed`, the request's arg); then hand mode is marked, the hand-adjust
// action toggles it off and the hand stop stops the crosshead.
void ExternalStop(int32_t pressed);

// Binds the three requests and the poll's run tips to the handlers above.
void InstallExternalButtonHandlers(TickRequestPump &pump);
