#include "kovratest/boards/BoardKeys.h"

BoardKeyAction LoadBoardKeyAction(int32_t machineType, int32_t key, bool handRun)
{
    if (key != KeyF5 && key != KeyF6)
        return BoardKeyAction::None;
    const bool run = key == KeyF5;
    switch (machineType) {
    case 3:
        return run ? BoardKeyAction::NoStrokeRun : BoardKeyAction::NoStrokeStop;
    case 2:
        return run ? BoardKeyAction::Run : BoardKeyAction::Stop;
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
        return StrokeBoardKeyAction(key, handRun);
    default:
        return BoardKeyAction::None;
    }
}

BoardKeyAction StrokeBoardKeyAction(int32_t key, bool handRun)
{
    if (key == KeyF5)
        return BoardKeyAction::Run;
    if (key == KeyF6)
        return handRun ? BoardKeyAction::HandStop : BoardKeyAction::Stop;
    return BoardKeyAction::None;
}
