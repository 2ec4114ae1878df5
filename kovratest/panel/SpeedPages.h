#pragma once
// The arithmetic of the control panel's three rate pages (displacement, force,
// deformation): the preset tables cut from the master speed series, the rate
// texts of presets and scroll bars, the follow-up of a typed rate onto the
// presets, the range check and the conversions between force and stress rate
// and between deformation and strain rate. Free of widgets.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

enum class RatePage : int32_t { Stroke = 0, Load = 1, Defor = 2 };

constexpr int PresetButtonCount = 17;
constexpr int SpeedTableLength = 30;
constexpr int MasterSpeedCount = 21;
using SpeedTable = std::array<float, SpeedTableLength>;
using MasterSeries = std::array<float, MasterSpeedCount>;
using PresetCaptions = std::array<QString, PresetButtonCount>;

// The 1-2-5 series 0.0002 ... 1000 the preset tables are cut from.
MasterSeries MakeMasterSpeedSeries();

// Captions the preset buttons carry before any table is built.
PresetCaptions DesignPresetCaptions();

// Button rows: 3 rows of 6 inside a 92 px panel; one row fewer is 30 px less.
constexpr int PresetPanelHeight = 92;

// Index of the first series value of the page's table (the series is held in
// single precision and compared widened to double with the minimum).
int PresetStartIndex(RatePage page, const MasterSeries &series, double minSpeed);

struct PresetBuild
{
    bool ok = true;
    QString failMessage; // shown with caption "警告" when the build failed
    SpeedTable table{};
    PresetCaptions captions; // every button's caption after the build
    int buttonsShown = PresetButtonCount;
    int panelHeight = PresetPanelHeight;
    // The accepted range of a typed rate on the page.
    double minSpeed = 0;
    double maxSpeed = 0;
};

// Builds the table of a page from its minimum, step count and maximum. A step
// count the 17 buttons cannot hold fails: the table then comes from the
// captions as the build left them, entry 17 doubles entry 16, and the range
// spans the first to the last caption.
PresetBuild BuildPresetTable(RatePage page, const MasterSeries &series, double minSpeed, int steps,
                             double maxSpeed, const PresetCaptions &captionsBefore);

// Text of the rate edit for a pressed preset (its interval's lower bound).
QString PresetRateText(float low);
// Text of the rate edit for scroll position p inside [low, high].
QString ScrollRateText(RatePage page, float low, float high, int position);

// The preset a typed rate falls into: the first k of the 17 with
// T[k] <= v < T[k+1], and the scroll position inside that interval.
struct PresetFollow
{
    int index = 0;
    int scrollPosition = 0;
};
std::optional<PresetFollow> FollowPreset(const SpeedTable &table, float rate);

// A typed rate lies within the page's range. Compared in single precision, the
// precision of the rate itself, so a typed minimum such as 0.005 is accepted.
bool RateInRange(float rate, double minSpeed, double maxSpeed);

// Conversions between the two edits of the force and deformation pages; the
// texts are "###0.###". Without a specimen area (fSo not above 0.1) the force
// page converts as if it were 100 mm². The strain rate is in %/s over the
// gauge length fLo (mm) where 1 < fLo < 100000, otherwise over 50 mm.
QString StressRateText(double forceRate, bool kiloNewton, float fSo);
double ForceRateFromStress(double stressRate, bool kiloNewton, float fSo);
QString StrainRateText(double deforRate, float fLo);
double DeforRateFromStrain(double strainRate, float fLo);

// Format of a rate written back into the other edit of its page.
QString RateEditText(double rate);
