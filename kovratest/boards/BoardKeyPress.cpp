#include "kovratest/boards/BoardKeys.h"

#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"

bool PressBoardKey(BoardKeyAction action)
{
    switch (action) {
    case BoardKeyAction::Run:
        if (!TestCtrl)
            return false;
        TestCtrl->AutoRunImageClick();
        return true;
    case BoardKeyAction::Stop:
        if (!TestCtrl)
            return false;
        TestCtrl->AutoStopImageClick();
        return true;
    case BoardKeyAction::HandStop:
        if (!TestCtrl)
            return false;
        TestCtrl->HandStopImageClick();
        return true;
    case BoardKeyAction::NoStrokeRun:
        if (!TestCtrlNoStroke)
            return false;
        TestCtrlNoStroke->AutoRunImageClick();
        return true;
    case BoardKeyAction::NoStrokeStop:
        if (!TestCtrlNoStroke)
            return false;
        TestCtrlNoStroke->AutoStopImageClick();
        return true;
    case BoardKeyAction::None:
        break;
    }
    return false;
}
