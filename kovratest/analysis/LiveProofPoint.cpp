// The live proof-point detection that lets the extensometer come off.

#include "kovratest/analysis/ResultCalculators.h"

#include "common/SysPara.h"

#include <cmath>

bool CalcLiveElasticSlope(ANALYSISRESULT &r, const SeriesPoints &series, float loadPeak, float stressPeak,
                          const SYSPARA &sys, const ANALYSISPARA &para, bool stressStrain)
{
    const bool ss = stressStrain;
    const double peak = ss ? stressPeak : loadPeak;
    const double t1 = para.ModulusPoint1 * peak / 100;
    const double t2 = para.ModulusPoint2 * peak / 100;
    r.fF1 = r.fD1 = r.fF2 = r.fD2 = 0;
    // A stale P1 and P2 from an earlier call or test must not define the line.
    if (ss)
        r.fR1 = r.fE1 = r.fR2 = r.fE2 = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    auto firstReaching = [&](double t) {
        for (int32_t j = 1; j < series.count; ++j)
            if (series.y(j) >= t)
                return j;
        return -1;
    };
    const int32_t j1 = firstReaching(t1);
    int32_t j2 = -1;
    if (j1 >= 0) {
        r.nP1 = j1;
        x1 = series.x(j1);
        y1 = series.y(j1);
        j2 = firstReaching(t2);
        if (j2 >= 0) {
            r.nP2 = j2;
            x2 = series.x(j2);
            y2 = series.y(j2);
        }
    }
    float &p1x = ss ? r.fE1 : r.fD1;
    float &p1y = ss ? r.fR1 : r.fF1;
    float &p2x = ss ? r.fE2 : r.fD2;
    float &p2y = ss ? r.fR2 : r.fF2;
    if (std::fabs(x2 - x1) > 0.001) {
        p1y = static_cast<float>(y1);
        p1x = static_cast<float>(x1);
        p2y = static_cast<float>(y2);
        p2x = static_cast<float>(x2);
    }
    // The slope of the drawn plane. The record's slope is force per mm: one of
    // stress over strain stays here.
    const double dx = std::fabs(static_cast<double>(p2x) - p1x);
    const float slope =
        dx > 0.001 ? static_cast<float>(std::fabs(static_cast<double>(p2y) - p1y) / dx) : 0.0f;
    if (!ss)
        r.fElasticSlope = slope;

    if (ss)
        r.fRp = 0;
    else
        r.fFp = 0;
    // Without a slope or a valid gauge length the offset line collapses and
    // would let the extensometer come off at a meaningless point.
    const bool lineValid = slope > 0.00001 && GaugeLengthValid(r.fLe) && (!ss || r.fLo > 0.00001);
    const int32_t from = j1 < 0 ? 1 : (j2 < 0 ? series.count : j2 + 1);
    if (lineValid) {
        const double e = ss ? 1.5 * para.Rp * r.fLe / r.fLo : 1.5 * r.fLe * para.Rp / 100;
        for (int32_t j = from; j < series.count; ++j) {
            const double x = series.x(j), y = series.y(j);
            if (y <= (x - static_cast<double>(p1x) - e) * slope + p1y) {
                r.nPp = j;
                if (ss) {
                    r.fRp = static_cast<float>(y);
                    r.fEp = static_cast<float>(x);
                } else {
                    r.fFp = static_cast<float>(y);
                    r.fDp = static_cast<float>(x);
                }
                break;
            }
        }
    }
    if (ss) {
        if (r.fRp > 1.0)
            return true;
        r.nPp = 0;
        r.fFp = r.fDp = r.fRp = r.fEp = 0;
        return false;
    }
    if (r.fFp > 1.0) {
        CalcRpStrength(r, sys);
        return true;
    }
    r.nPp = 0;
    r.fFp = r.fDp = r.fRp = 0;
    return false;
}
