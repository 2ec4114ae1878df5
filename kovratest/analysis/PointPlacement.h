#pragma once
// Where a characteristic point stands on the curve: its index into the
// sample buffers and the values the buffers hold there. Every way a point is
// placed by hand (its up-down, a drag of its mark, "make Px this point", the
// pick of Px) and the carry of a test into a row set it here, so that no
// value of a point is left from its old place or from another curve.

#include "kovratest/analysis/ResultWriters.h"

#include <cstdint>

struct ANALYSISRESULT;

// The fields of a point that are read off the curve (null: the point has none).
// `stress` is the point's own stress (Re, R1, R2, Rx), never a strength a
// calculator computes from the point's force.
struct PointFields
{
    int32_t ANALYSISRESULT::*index;
    float ANALYSISRESULT::*force;
    float ANALYSISRESULT::*defor;
    float ANALYSISRESULT::*time;
    float ANALYSISRESULT::*stress;
    float ANALYSISRESULT::*strain;
};

const PointFields &PointFieldsOf(CurvePoint point);
// The operator's free point, and the second proof point (no mark of its own).
extern const PointFields PxFields;
extern const PointFields Pp1Fields;

// The point at sample i of the buffers (values 0 outside them): its index and
// every value it has there, its own stress and strain included. A strength
// that a calculator computes from the point's force (Rm, ReH, ReL, Rp, Rt) is
// not touched: that calculator computes it from the new force, or, where the
// test type computes none, it stays as it was.
void SetPointAt(ANALYSISRESULT &r, const PointFields &point, int32_t i);
inline void SetPointAt(ANALYSISRESULT &r, CurvePoint point, int32_t i)
{
    SetPointAt(r, PointFieldsOf(point), i);
}

// The strain of the buffers at the point's index, where the point stands on
// the curve (past its first sample, or holding a force or deformation
// there); 0 where it stands nowhere.
void TakeStrainAt(ANALYSISRESULT &r, const PointFields &point);
