/*
 * Supplies the numbers behind a chart of several curves: colours by position, a rounded axis
 * maximum, and the x and y values of one stored curve. StoredCurvePoints decodes the bytes into
 * four columns and uses the curve type's row in CurveTypes to choose the two it copies out. The
 * functions keep no state between calls.
 */
#include "kovrareport/OverlayCurves.h"

#include "common/CurveColors.h"
#include "common/CurveFile.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kovrareport {

QColor CurveColor(int i)
{
    return CurveColorOf(i);
}

int ExcelSeriesColorIndex(int i)
{
    static constexpr std::array<int, 16> palette{3, 5, 9, 10, 6, 11, 7, 8, 13, 4, 12, 14, 16, 32, 15, 25};
    return i >= 0 && i < int(palette.size()) ? palette[size_t(i)] : 1;
}

float OverlayAxisMax(float v)
{
    if (!std::isfinite(v))
        return 1;
    // Small and negative values skip the step bands: 1.2 gives 2, and -3 gives 1.
    if (v < 2)
        return std::max(1.0f, std::ceil(v));
    double step;
    if (v < 5)
        step = 1;
    else if (v < 10)
        step = 2;
    else if (v < 20)
        step = 5;
    else if (v < 50)
        step = 10;
    else if (v < 100)
        step = 20;
    else if (v < 200)
        step = 50;
    else if (v < 1000)
        step = 100;
    else
        step = 200;
    // Truncation can land below v, and one more step is then added: 45 has step 10, 49.5 / 10
    // truncates to 4, and 40 is raised to 50.
    double m = std::trunc(1.1 * double(v) / step) * step;
    if (m < double(v))
        m += step;
    return float(m);
}

const std::array<CurveType, 4> CurveTypes{{
    {"试验力-时间", CurveQuantity::Time, CurveQuantity::Load},
    {"试验力-变形", CurveQuantity::Defor, CurveQuantity::Load},
    {"试验力-位移", CurveQuantity::Stroke, CurveQuantity::Load},
    {"变形-时间", CurveQuantity::Time, CurveQuantity::Defor},
}};

CurvePoints StoredCurvePoints(const QByteArray &curve, int curveType)
{
    CurvePoints points;
    if (curveType < 0 || curveType >= int(CurveTypes.size()) || curve.isEmpty())
        return points;
    // Only the four quantities a curve type can show are kept.
    std::vector<float> columns(size_t(4) * CurveFileMaxPoints);
    // The four columns lie back to back in one block, each with room for CurveFileMaxPoints
    // values.
    float *load = columns.data();
    float *defor = load + CurveFileMaxPoints;
    float *stroke = defor + CurveFileMaxPoints;
    float *time = stroke + CurveFileMaxPoints;
    CurveBuffers buffers;
    buffers.load = load;
    buffers.defor = defor;
    buffers.stroke = stroke;
    buffers.time = time;
    const int32_t n = ReadCurveFileBytes(curve, buffers);
    if (n <= 0)
        return points;
    auto column = [&](CurveQuantity q) -> const float * {
        switch (q) {
        case CurveQuantity::Load:
            return load;
        case CurveQuantity::Defor:
            return defor;
        case CurveQuantity::Stroke:
            return stroke;
        case CurveQuantity::Time:
            return time;
        }
        return load;
    };
    const float *x = column(CurveTypes[size_t(curveType)].x);
    const float *y = column(CurveTypes[size_t(curveType)].y);
    // Only the n samples read are copied, widened to double, because the columns die with this
    // call.
    points.xs.assign(x, x + n);
    points.ys.assign(y, y + n);
    return points;
}

} // namespace kovrareport
