#pragma once
// The numbers of the curve board's painted axes, without widgets: the zoom
// ladder, the tick-label texts, the picture export's axis maximum and the
// stress and strain full scales of the force-deformation chart.

#include <QString>

#include <array>
#include <cstdint>

struct SYSPARA;

// Window spans of the zoom steps as fractions of the full scale. Entries 0 to
// 5 are the six spans; entry k + 3 is a tenth of entry k, the tick step of k.
constexpr int ZoomStepCount = 9;
constexpr int WidestZoomStep = 0;
constexpr int NarrowestZoomStep = 5;
extern const double CurveZoomFactors[ZoomStepCount];

// Entry k := full scale x factor k, stored as a float.
void BuildZoomSteps(float (&steps)[ZoomStepCount], double fullScale);
// The step whose span equals the given one exactly (spans are always copied
// from the table), or -1 when none does.
int FindZoomStep(const float (&steps)[ZoomStepCount], float span);

// Whether a curve's last value has outgrown a window ending at maximum, as
// the fit mode (AxisAutoFitMode) 0 (at its end) or 1 (at 90 % of it) has it.
bool CurveOutgrown(double value, double maximum, int32_t mode);
// The step the fit leaves a window from 0 at for a last value: the narrowest
// whose window the value has not outgrown, else full scale.
int FittedZoomStep(const float (&steps)[ZoomStepCount], double value, int32_t mode);

// The scroll bar of an axis at step k: page size 1000 x factor, small and
// large change, hint, and the highest position used (1000 - page size).
struct ZoomStepScroll
{
    int pageSize;
    int change;
    const char *hint; // UTF-8, with the full-width percent sign
    int highest() const { return 1000 - pageSize; }
};
ZoomStepScroll ZoomStepScrollOf(int step);

// A value as the curve board prints it: by its magnitude "%5.3f" below 10,
// "%5.2f" below 100, "%5.1f" below 1000, else "%5.0f".
QString CurveValueText(double value);

// The eleven tick-label texts of a window, from its maximum (k = 0) down to
// its minimum (k = 10): value k is maximum - span x k / 10, as a float.
std::array<QString, 11> TickLabelTexts(float maximum, float minimum);

// The picture export's axis maximum for a largest value x: the stepped
// maximum of the table raised to a whole number, never below x and at least 1.
// A negative or not-a-number x gives 1; an x beyond the integer range gives
// the largest integer.
int32_t NiceAxisStep(float x);

// Full scales of the stress-strain chart from the specimen's area So and
// gauge length Lo (forces in kN when CurMaxLoad is above 5).
double StressFullScaleOf(const SYSPARA &sys, float fSo);
double StrainFullScaleOf(const SYSPARA &sys, float fLo);
// Both into the settings from the current results record (nothing without either).
void UpdateStressStrainScale();
