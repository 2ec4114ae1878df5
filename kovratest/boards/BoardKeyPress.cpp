#include "kovratest/boards/BoardKeys.h"

#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"

void PressBoardKey(BoardKeyAction action)
{
    switch (action) {
    case BoardKeyAction::Run:
        if (TestCtrl)
            TestCtrl->AutoRunImageClick();
        break;
    case BoardKeyAction::Stop:
        if (TestCtrl)
            TestCtrl->AutoStopImageClick();
        break;
    case BoardKeyAction::HandStop:
        if (TestCtrl)
            TestCtrl->HandStopImageClick();
        break;
    case BoardKeyAction::NoStrokeRun:
        if (TestCtrlNoStroke)
            TestCtrlNoStroke->AutoRunImageClick();
        break;
    case BoardKeyAction::NoStrokeStop:
        if (TestCtrlNoStroke)
            TestCtrlNoStroke->AutoStopImageClick();
        break;
    case BoardKeyAction::None:
        break;
    }
}
