/*
 * Tests each board pointer for null before its visibility, so a tick may come while a board does
 * not exist. The force board's values are written before either range choice runs.
 */
#include "kovratest/boards/ValueBoardsTick.h"

#include "common/SysPara.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"

void ShowValueBoards()
{
    if (DispLoadValue && DispLoadValue->isVisible()) {
        DispLoadValue->ShowLoadDeforValues();
        if (SysPara->LoadAutoRange)
            DispLoadValue->AutoRangeLoad();
        if (SysPara->DeforAutoRange)
            DispLoadValue->AutoRangeDefor();
    }
    if (DispStroke && DispStroke->isVisible())
        DispStroke->ShowStrokeValue();
}
