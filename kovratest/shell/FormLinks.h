#pragma once
// Links the test run to the forms that exist: the curve board's part of the
// hooks, and the display timer's supervision with its sink (the control
// panel's stop, hand stop and start, the dial, the load rate, the live proof
// point on the curve board, the card-fault message).

// Fills the curve board's hooks (DispCurve); call once it exists.
void ConnectCurveBoard();

// The stop image of the machine's control panel, clicked in code: the end of
// a running test.
void StopTestAsStopImage();

// One DispTimer event of the main window after its boards are drawn: the
// card-fault message, the supervision, the dial of the visible panel.
void DispTimerSupervision();
