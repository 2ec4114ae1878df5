#pragma once
// The arithmetic of the overlay chart, without widgets: colours by place in
// the chosen list, the axis maximum, and the points of a stored curve for one
// of the four curve types.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <array>
#include <vector>

namespace kovrareport {

// Screen colour of the curve at place i of the chosen list (CurveColorOf).
QColor CurveColor(int i);
// The same place's index into the office program's default 56-colour palette:
// 3, 5, 9, 10, 6, 11, 7, 8, 13, 4, 12, 14, 16, 32, 15, 25, then 1 (black).
int ExcelSeriesColorIndex(int i);

// The chart holds at most this many specimens.
inline constexpr int MaxOverlayCurves = 50;

// The axis maximum for a largest value v: from 2 on, a whole number of steps
// of the 1-2-5 band of v with about a tenth of headroom (37.2 gives 40, 2.5
// gives 3, 1250 gives 1400); below 2 the least whole number not below v, at
// least 1 (an empty chart gives 1). A value that is no finite number gives 1.
float OverlayAxisMax(float v);

// Curve types, the item index of the curve-type list.
enum class CurveQuantity { Load, Defor, Stroke, Time };
struct CurveType
{
    const char *text;
    CurveQuantity x;
    CurveQuantity y;
};
extern const std::array<CurveType, 4> CurveTypes;

// The points of one stored curve (the bytes of its `curve` column) for a curve
// type, in recorded order. Bytes that are no curve, an empty curve or a curve
// type index outside the table give no points.
struct CurvePoints
{
    std::vector<double> xs;
    std::vector<double> ys;
};
CurvePoints StoredCurvePoints(const QByteArray &curve, int curveType);

} // namespace kovrareport
