#pragma once
// Members of the main window that hold the run state of one test, beside the
// tick's shared values (LiveValues.h). Only the GUI thread touches them.

#include <cstdint>

extern int32_t nCurveDrawn;    // stored samples the curve timer has drawn
extern float fDeforAtProLoad;  // deformation at the pre-load, for the elongation after fracture
