#include "kovratest/boards/BoardKeys.h"

BoardKeyAction LoadBoardKeyAction(int32_t machineType, int32_t key, bool handRun)
{
    if (key != KeyF5 && key != KeyF6)
        return BoardKeyAction::None;
    switch (machineType) {
    case 2:
        return key == KeyF5 ? BoardKeyAction::Run : BoardKeyAction::Stop;
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return StrokeBoardKeyAction(machineType, key, handRun);
    default:
        return BoardKeyAction::None;
    }
}

BoardKeyAction StrokeBoardKeyAction(int32_t machineType, int32_t key, bool handRun)
{
    // Every caller of the keys picks the panel by machine type: the machine
    // without displacement has only its own.
    if (machineType == 3 && (key == KeyF5 || key == KeyF6))
        return key == KeyF5 ? BoardKeyAction::NoStrokeRun : BoardKeyAction::NoStrokeStop;
    if (key == KeyF5)
        return BoardKeyAction::Run;
    if (key == KeyF6)
        return handRun ? BoardKeyAction::HandStop : BoardKeyAction::Stop;
    return BoardKeyAction::None;
}

BoardKeyAction PanelStopKeyAction(int32_t machineType, bool handRun)
{
    // The displacement board's F6 is the panel's own.
    return StrokeBoardKeyAction(machineType, KeyF6, handRun);
}
