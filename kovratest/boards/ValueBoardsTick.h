#pragma once
// What the main window's display timer does with the value boards on each
// tick: the force board's LEDs and, behind their settings, its automatic range
// choice while it is visible; the displacement board's LED while that one is.

void ShowValueBoards();
