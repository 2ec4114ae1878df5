#pragma once
// The drawing side of the main window's curve timer (TMainFrame::CurveTimerTimer,
// every 200 ms on the GUI thread): the samples the 2 ms tick has stored since
// the last event go onto the curve board's four curves, and an axis that the
// curve has outgrown is widened by one zoom step.

#include <cstdint>

class TDispCurve;

// One timer event. nCurveDrawn is the main window's count of samples already
// drawn; it ends at the store index read once at the start of the event, so a
// sample stored meanwhile is drawn by the next event. Never waits on the tick.
void CurveTimerStep(TDispCurve &board, int32_t &nCurveDrawn);
