/*
 * Computes zoom spans, scroll settings, label texts and full scales as plain numbers.
 * BuildZoomSteps fills a table that the caller keeps, and FindZoomStep and FittedZoomStep read it,
 * so it has to be built before either is used. The step index they give selects the scroll
 * settings in ZoomStepScrollOf. Only UpdateStressStrainScale touches shared state.
 */
#include "kovratest/boards/CurveAxes.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"

#include <climits>
#include <cmath>

const double CurveZoomFactors[ZoomStepCount] = {1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002};

void BuildZoomSteps(float (&steps)[ZoomStepCount], double fullScale)
{
    for (int k = 0; k < ZoomStepCount; ++k)
        steps[k] = float(fullScale * CurveZoomFactors[k]);
}

// Entries 6 to 8 serve only as tick steps and are not searched. The comparison is exact, so a span
// has to be copied from the table, not calculated again.
int FindZoomStep(const float (&steps)[ZoomStepCount], float span)
{
    for (int k = WidestZoomStep; k <= NarrowestZoomStep; ++k)
        if (steps[k] == span)
            return k;
    return -1;
}

bool CurveOutgrown(double value, double maximum, int32_t mode)
{
    // The 90 % is taken in extended precision, where the double 0.9 stays a
    // hair above 0.9: a curve at exactly 90 s of a 100 s window has not reached it.
    if (mode == 0)
        return value >= maximum;
    return (long double)value >= (long double)0.9 * maximum;
}

// Goes from the narrowest step outwards. With a full scale of 100, value 7 and mode 1, the limits
// 1.8 and 4.5 are outgrown but 9 is not, which gives step 3. Full scale is not tested, so a value
// beyond it still gives step 0.
int FittedZoomStep(const float (&steps)[ZoomStepCount], double value, int32_t mode)
{
    int k = NarrowestZoomStep;
    while (k > WidestZoomStep && CurveOutgrown(value, steps[k], mode))
        --k;
    return k;
}

ZoomStepScroll ZoomStepScrollOf(int step)
{
    static const ZoomStepScroll table[] = {
        {1000, 1000, "100％"}, {500, 50, "200％"}, {200, 20, "500％"},
        {100, 10, "1000％"},   {50, 5, "2000％"},  {20, 2, "5000％"},
    };
    // The -1 of FindZoomStep lands here too and gets the full-scale row.
    return table[step < 0 || step > NarrowestZoomStep ? 0 : step];
}

QString CurveValueText(double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude < 10)
        return QString::asprintf("%5.3f", value);
    if (magnitude < 100)
        return QString::asprintf("%5.2f", value);
    if (magnitude < 1000)
        return QString::asprintf("%5.1f", value);
    return QString::asprintf("%5.0f", value);
}

std::array<QString, 11> TickLabelTexts(float maximum, float minimum)
{
    const float span = maximum - minimum;
    std::array<QString, 11> texts;
    for (int k = 0; k <= 10; ++k) {
        // The tenths are taken in extended precision, then rounded to a float.
        const float v = float(maximum - (long double)span * k * 0.1L);
        texts[size_t(k)] = CurveValueText(v);
    }
    return texts;
}

int32_t NiceAxisStep(float x)
{
    if (!(x >= 0))
        return 1;
    struct Row
    {
        double below, step;
    };
    static const Row rows[] = {{0.005, 0.001}, {0.01, 0.002}, {0.02, 0.005}, {0.05, 0.01},
                               {0.1, 0.02},    {0.2, 0.05},   {0.5, 0.1},    {1, 0.2},
                               {2, 0.5},       {5, 1},        {10, 2},       {20, 5},
                               {50, 10},       {100, 20},     {200, 50},     {1000, 100}};
    double s = 200;
    for (const Row &row : rows) {
        if (x < row.below) {
            s = row.step;
            break;
        }
    }
    // For x = 45 the step is 10: 49.5 / 10 is cut to 4, and 40 lies below x, so one step more
    // gives 50. For x = 37 the 40 stands. One added step is enough, as the cut loses less than a
    // step.
    const double n = std::trunc(1.1 * x / s);
    double m = n * s;
    if (m < x)
        m += s;
    if (m <= 1)
        m = 1;
    // m is a multiple of s that may sit a hair above a whole number through
    // the binary steps; a whole number within that hair is the maximum.
    const double whole = std::ceil(m - 1e-9 * m);
    // Tested before the cast, because converting a double too large for int32_t is undefined.
    if (whole >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(whole);
}

double StressFullScaleOf(const SYSPARA &sys, float fSo)
{
    const double perKn = sys.CurMaxLoad > 5 ? 1000.0 : 1.0;
    // A full scale of 100 kN on an area of 50 gives 2000. An area of 0.1 or less is treated as
    // 100, which also avoids dividing by zero.
    if (fSo > 0.1)
        return sys.LoadFullScale * perKn / fSo;
    return sys.LoadFullScale * perKn * 0.01;
}

double StrainFullScaleOf(const SYSPARA &sys, float fLo)
{
    if (fLo > 1)
        return sys.DeforFullScale * 100 / fLo;
    return sys.DeforFullScale * 100;
}

// Writes the settings only; an axis shows the new scale once CurveAxis::Rescale or Setup is given
// it.
void UpdateStressStrainScale()
{
    if (!SysPara || !AnalysisResult)
        return;
    SysPara->StressFullScale = StressFullScaleOf(*SysPara, LoadShared(AnalysisResult->fSo));
    SysPara->StrainFullScale = StrainFullScaleOf(*SysPara, LoadShared(AnalysisResult->fLo));
}
