#pragma once
// The colours of the curves of several specimens drawn together: one table for
// every chart that overlays stored curves (the office curve picture, the
// report program's overlay chart), so a specimen has the same colour in each.
// The table's two desktop colours (hot-tracked items, desktop) are fixed at
// their usual values, so the colours do not change with the
// desktop's theme.

#include <QColor>

// Colour of the curve at place i (0-based) of a list of specimens: red, blue,
// maroon, green, yellow, navy, fuchsia, aqua, purple, lime, olive, teal, gray,
// (0,102,204), silver, (0,78,152); place 16 and later (and a negative place)
// are black.
QColor CurveColorOf(int i);
