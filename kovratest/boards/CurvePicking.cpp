#include "kovratest/boards/CurvePicking.h"

#include <algorithm>
#include <cmath>

int32_t SampleUnderCursor(const float *x, int32_t count, double v)
{
    if (!x || count <= 0)
        return -1;
    for (int32_t i = 0; i + 1 < count; ++i)
        if (double(x[i]) <= v && v < double(x[i + 1]))
            return i;
    int32_t nearest = 0;
    double best = std::fabs(double(x[0]) - v);
    for (int32_t i = 1; i < count; ++i) {
        const double d = std::fabs(double(x[i]) - v);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

QString ReadoutNumber(double value)
{
    const double m = std::fabs(value);
    const char *format = m < 10 ? "%5.3f" : m < 100 ? "%5.2f" : m < 1000 ? "%5.1f" : "%5.0f";
    return QString::asprintf(format, value);
}

CropGauge CropGaugeLengths(const float *force, const float *defor, int32_t count, double proLoadToLu,
                           bool maxDeforToLu, float lo, float preLoadDeforInLo)
{
    CropGauge g;
    for (int32_t i = 0; i < count; ++i)
        if (double(force[i]) >= proLoadToLu) {
            g.preLoadDefor = defor[i];
            break;
        }
    g.fLo = lo - preLoadDeforInLo + g.preLoadDefor;
    if (maxDeforToLu && count > 0) {
        const float dmax = *std::max_element(defor, defor + count);
        g.fLu = dmax - g.preLoadDefor;
        if (g.fLo > 0.001f && g.fLo < 1000000.0f)
            *g.fLu += g.fLo;
    }
    return g;
}
