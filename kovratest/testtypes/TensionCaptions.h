#pragma once
// The tension board's symbol and unit captions: by force unit (kN above a
// 5 kN sensor, else N) and by standard (GB/T228-2002, or the symbols of
// GB/T228-87). At activation the proof and extension captions carry the
// analysis settings' percentages; at show they go without.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct TensionPercentages
{
    double Rp, Rp1, Rt;
};

// (label objectName, caption) in the labels' order. Without percentages the
// two captions of the second proof point are left out (they keep theirs).
std::vector<std::pair<const char *, QString>>
TensionCaptions(double curMaxLoad, bool oldStandard, const std::optional<TensionPercentages> &percent);

// The heat-seal layout's caption of the force, which is shown in the force
// unit: "热合强度(kN/15mm):" above a 5 kN sensor, else "热合强度(N/15mm):".
QString HeatSealCaption(double curMaxLoad);
