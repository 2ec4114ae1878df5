/*
 * Turns a machine's speed limits into the preset buttons of a rate page and converts rates between
 * edit texts, scroll positions and units. BuildPresetTable finds its first entry with
 * PresetStartIndex, copies consecutive series values and puts the maximum in the last shown slot;
 * neighbouring table entries then form the intervals that ScrollRateText divides and FollowPreset
 * searches. The stress and strain functions come in inverse pairs that share one fallback area or
 * gauge length, so a pair must be changed together. No state is kept between calls.
 */
#include "kovratest/panel/SpeedPages.h"

#include "platform/NumberFormat.h"

#include <cmath>

MasterSeries MakeMasterSpeedSeries()
{
    return {0.0002f, 0.0005f, 0.001f, 0.002f, 0.005f, 0.01f, 0.02f,  0.05f,  0.1f,   0.2f,   0.5f,
            1.0f,    2.0f,    5.0f,   10.0f,  20.0f,  50.0f, 100.0f, 200.0f, 500.0f, 1000.0f};
}

PresetCaptions DesignPresetCaptions()
{
    return {QStringLiteral("0.005"), QStringLiteral("0.01"), QStringLiteral("0.02"), QStringLiteral("0.05"),
            QStringLiteral("0.1"),   QStringLiteral("0.2"),  QStringLiteral("0.5"),  QStringLiteral("1"),
            QStringLiteral("2"),     QStringLiteral("5"),    QStringLiteral("10"),   QStringLiteral("20"),
            QStringLiteral("50"),    QStringLiteral("100"),  QStringLiteral("200"),  QStringLiteral("500"),
            QStringLiteral("1000")};
}

// Finds the pair of neighbouring series values that encloses the minimum. A minimum of 0.003 lies
// between entries 3 (0.002) and 4 (0.005): the deformation page starts at 3, the other two pages
// at 4. A minimum outside the searched pairs gives 0.
int PresetStartIndex(RatePage page, const MasterSeries &series, double minSpeed)
{
    // 19 is the last pair, since i + 1 then reaches entry 20, the end of the series; going higher
    // would read past the array.
    const int lastBracket = page == RatePage::Stroke ? 19 : 16;
    for (int i = 0; i <= lastBracket; ++i) {
        if (static_cast<double>(series[i]) <= minSpeed && minSpeed < static_cast<double>(series[i + 1]))
            return page == RatePage::Defor ? i : i + 1;
    }
    return 0;
}

namespace {

QString PresetCaption(RatePage page, double value)
{
    return FormatFloat(
        page == RatePage::Stroke ? QStringLiteral("####0.#######") : QStringLiteral("####0.###"), value);
}

QString MaximumCaption(RatePage page, double value)
{
    return FormatFloat(
        page == RatePage::Stroke ? QStringLiteral("####0.#######") : QStringLiteral("####0.####"), value);
}

QString FailMessage(RatePage page)
{
    switch (page) {
    case RatePage::Stroke:
        return QStringLiteral("加载位移速度控制参数失败!");
    case RatePage::Load:
        return QStringLiteral("加载力速度控制参数失败!");
    case RatePage::Defor:
        break;
    }
    return QStringLiteral("加载变形速度控制参数失败!");
}

} // namespace

PresetBuild BuildPresetTable(RatePage page, const MasterSeries &series, double minSpeed, int steps,
                             double maxSpeed, const PresetCaptions &captionsBefore)
{
    PresetBuild build;
    build.captions = captionsBefore;
    const int start = PresetStartIndex(page, series, minSpeed);
    // A table started high in the series can run past its 21 values; the missing ones read as 0.
    auto seriesValue = [&](int i) { return i < MasterSpeedCount ? series[i] : 0.0f; };

    if (steps >= 1 && steps <= PresetButtonCount) {
        for (int k = 0; k < steps; ++k) {
            build.table[k] = seriesValue(start + k);
            build.captions[k] = PresetCaption(page, build.table[k]);
        }
        // The last shown button carries the page's maximum in place of a series value: start 5, 5
        // steps and maximum 0.3 give 0.01, 0.02, 0.05, 0.1, 0.3.
        build.captions[steps - 1] = MaximumCaption(page, maxSpeed);
        build.table[steps - 1] = static_cast<float>(maxSpeed);
        build.buttonsShown = steps;
        // 13 to 17 steps keep 92 px, 7 to 12 give 62 and 1 to 6 give 32.
        build.panelHeight = PresetPanelHeight - (steps < 13 ? 30 : 0) - (steps < 7 ? 30 : 0);
        build.minSpeed = minSpeed;
        build.maxSpeed = build.table[steps - 1];
        return build;
    }

    // More steps than buttons: the buttons took the series' values before the
    // build ran out of them. Fewer than one: nothing was replaced.
    if (steps > PresetButtonCount) {
        for (int k = 0; k < PresetButtonCount; ++k)
            build.captions[k] = PresetCaption(page, seriesValue(start + k));
    }
    build.ok = false;
    build.failMessage = FailMessage(page);
    for (int k = 0; k < PresetButtonCount; ++k)
        build.table[k] = static_cast<float>(StrToFloatDef(build.captions[k], 0));
    // Gives the last button an upper bound too: a last entry of 1000 puts 2000 behind it.
    build.table[PresetButtonCount] = build.table[PresetButtonCount - 1] * 2;
    build.minSpeed = build.table[0];
    build.maxSpeed = build.table[PresetButtonCount - 1];
    return build;
}

QString PresetRateText(float low)
{
    return FormatFloat(QStringLiteral("###0.#####"), low);
}

QString ScrollRateText(RatePage page, float low, float high, int position)
{
    // The position counts as a percentage of the interval: low 1, high 2 and position 25 give
    // 1.25.
    const long double value =
        static_cast<long double>(low) + position * (static_cast<long double>(high) - low) * 0.01L;
    return FormatFloat(page == RatePage::Load ? QStringLiteral("###0.######") : QStringLiteral("###0.#####"),
                       static_cast<double>(value));
}

// In a table built without failure the entry after the maximum is 0, so the maximum itself opens
// no interval and gives nothing. Between entries 1 and 2 a rate of 1.5 gives position 50;
// fractions of a position are cut off.
std::optional<PresetFollow> FollowPreset(const SpeedTable &table, float rate)
{
    for (int k = 0; k < PresetButtonCount; ++k) {
        if (table[k] <= rate && rate < table[k + 1]) {
            const double share = 100.0 * (static_cast<double>(rate) - table[k]) /
                                 (static_cast<double>(table[k + 1]) - table[k]);
            return PresetFollow{k, static_cast<int>(std::trunc(share))};
        }
    }
    return std::nullopt;
}

bool RateInRange(float rate, double minSpeed, double maxSpeed)
{
    return !(rate < static_cast<float>(minSpeed) || rate > static_cast<float>(maxSpeed));
}

QString RateEditText(double rate)
{
    return FormatFloat(QStringLiteral("###0.###"), rate);
}

QString StressRateText(double forceRate, bool kiloNewton, float fSo)
{
    // Brought to N before dividing: 2 kN/s over 100 mm² is 2000 N/s, shown as 20. The fallback
    // factor 0.01 is the division by 100 mm².
    const double force = kiloNewton ? forceRate * 1000 : forceRate;
    return RateEditText(static_cast<double>(fSo) > 0.1 ? force / fSo : force * 0.01);
}

double ForceRateFromStress(double stressRate, bool kiloNewton, float fSo)
{
    // 20 over 100 mm² gives 2000 N/s, or 2 on a kN machine.
    const double force = static_cast<double>(fSo) > 0.1 ? stressRate * fSo : stressRate * 100;
    return kiloNewton ? force * 0.001 : force;
}

namespace {

// The gauge length the strain edit converts over: the specimen's where the
// live strain has one (above 1 mm) and it is below 100000 mm, otherwise 50 mm.
double StrainGaugeLength(float fLo)
{
    const double gauge = fLo;
    return gauge > 1 && gauge < 100000 ? gauge : 50;
}

} // namespace

QString StrainRateText(double deforRate, float fLo)
{
    return RateEditText(deforRate / StrainGaugeLength(fLo) * 100);
}

double DeforRateFromStrain(double strainRate, float fLo)
{
    return strainRate * StrainGaugeLength(fLo) / 100;
}
