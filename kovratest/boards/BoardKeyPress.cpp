/*
 * Turns a key action into a call of the matching click handler on one of two global panel
 * pointers, read anew at each press.
 */
#include "kovratest/boards/BoardKeys.h"

#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"

namespace {

// Clicks the panel's image as the operator would; false while the panel does
// not exist.
template <typename Panel> bool click(Panel *panel, void (Panel::*handler)())
{
    if (!panel)
        return false;
    (panel->*handler)();
    return true;
}

} // namespace

// True means only that the handler was called, not what came of it. None, or a value outside the
// enumeration, reaches the last return and gives false.
bool PressBoardKey(BoardKeyAction action)
{
    switch (action) {
    case BoardKeyAction::Run:
        return click(TestCtrl, &TTestCtrl::AutoRunImageClick);
    case BoardKeyAction::Stop:
        return click(TestCtrl, &TTestCtrl::AutoStopImageClick);
    case BoardKeyAction::HandStop:
        return click(TestCtrl, &TTestCtrl::HandStopImageClick);
    case BoardKeyAction::NoStrokeRun:
        return click(TestCtrlNoStroke, &TTestCtrlNoStroke::AutoRunImageClick);
    case BoardKeyAction::NoStrokeStop:
        return click(TestCtrlNoStroke, &TTestCtrlNoStroke::AutoStopImageClick);
    case BoardKeyAction::None:
        break;
    }
    return false;
}
