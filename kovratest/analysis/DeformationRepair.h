#pragma once
// Repair of the deformation channel before the point search: stretches where
// the extensometer falls back, stands still or slides while the force goes on
// are re-interpolated against the force. Force, displacement and time are
// copied unchanged; the input curve is not changed.

#include "kovratest/analysis/CurveData.h"

#include <cstdint>

OwnedCurve RepairDeformation(CURVEDATA curve);

// More than 1 % of the samples have a deformation of 0.01 mm or more (in magnitude).
bool HasDeformation(CURVEDATA curve);

struct DropFill
{
    int32_t c = 0;  // last index of the largest force
    float Dmax = 0; // largest deformation
};
// Re-fills, in place, every stretch where the deformation falls below its
// running maximum and later rises above it again.
DropFill FillDeformationDrops(CURVEDATA curve);
// D[a .. b − 1] linear in the force between samples a − 1 and b (1 ≤ a ≤ b).
void InterpolateDeformation(CURVEDATA curve, int32_t a, int32_t b);
// D[a + 1 .. b − 1] linear in the force between a and b, unless the force
// changes there by 5 % of F[c] or less (false, nothing changed).
bool InterpolateDeformationSpan(CURVEDATA curve, int32_t a, int32_t b, int32_t c);
// The windows the walk below tests the angle α of a force–deformation step
// against (α in degrees, both steps normalised by Fc and Dmax; 0 when the
// force does not move, 90 when only the deformation stands still):
// |α| ≤ 10, |α − 90| ≤ 10 and |α + 90| ≤ 60.
struct StepWindows
{
    bool flat = false, upright = false, falling = false;
};
StepWindows StepAngleWindows(double dF, double dD, double Fc, double Dmax);
// Walks the curve for stretches where the deformation stands still or slides
// while the force changes, and re-interpolates them.
void RepairDeformationStalls(CURVEDATA curve, int32_t c, float Dmax);
