#pragma once
// Where the start and stop keys of the boards go: to the control panel of the
// machine type, the panel without displacement on machine type 3 and the
// panel with displacement on every other one.

#include <cstdint>

constexpr int32_t KeyF5 = 116; // virtual-key codes the boards receive
constexpr int32_t KeyF6 = 117;

enum class BoardKeyAction {
    None,
    Run,          // TTestCtrl::AutoRunImageClick
    Stop,         // TTestCtrl::AutoStopImageClick
    HandStop,     // TTestCtrl::HandStopImageClick
    NoStrokeRun,  // TTestCtrlNoStroke::AutoRunImageClick
    NoStrokeStop, // TTestCtrlNoStroke::AutoStopImageClick
};

// The force and deformation board. On the hydraulic machines F6 always ends
// the test, also during a hand move.
BoardKeyAction LoadBoardKeyAction(int32_t machineType, int32_t key, bool handRun);
// The displacement board and the wood board: F6 stops a hand move first, on
// every machine type with displacement; any machine type but 3 is served by
// the panel with displacement.
BoardKeyAction StrokeBoardKeyAction(int32_t machineType, int32_t key, bool handRun);

// F6 in any window of the program: what the control panel of the machine type
// does with it, the stop, or the hand stop in hand mode.
BoardKeyAction PanelStopKeyAction(int32_t machineType, bool handRun);

// Runs the action on the control panel it names (the panels' globals; nothing
// while that panel does not exist). False when nothing ran.
bool PressBoardKey(BoardKeyAction action);
