#pragma once
// The control work the tick runs on its own thread (declared for the tick in
// kovratest/tick/TickControl.h, defined here): the external-button poll in
// every tick and, once per control period, the set-point step followed by the
// drive output (or the stepper's open-loop speed profile); and the two pieces
// of live control state the tick itself reads and writes.
//
// Each control period starts by applying the control command the GUI posted
// (ControlCommand.h) and ends by publishing the live state for the GUI.

#include "kovratest/control/ControlState.h"
#include "kovratest/tick/TickControl.h"
