/*
 * Makes the list of label names and caption texts for the tension board without touching a widget.
 * The sensor's maximum load picks the force unit, the standard picks the symbols, and the
 * percentages, if given, are written into the proof and total extension captions. The caller finds
 * each label by name and sets its text.
 */
#include "kovratest/testtypes/TensionCaptions.h"

#include "platform/NumberFormat.h"

std::vector<std::pair<const char *, QString>>
TensionCaptions(double curMaxLoad, bool oldStandard, const std::optional<TensionPercentages> &percent)
{
    // Strictly above 5: a sensor of exactly 5 still gives N. HeatSealCaption repeats this test, so
    // the two must agree.
    const QString unit = curMaxLoad > 5 ? QStringLiteral("(kN):") : QStringLiteral("(N):");
    const auto pick = [oldStandard](const char *current, const char *old) {
        return QString::fromUtf8(oldStandard ? old : current);
    };
    const auto pct = [&](double value) {
        return percent ? FormatFloat(QStringLiteral("#0.0#"), value) : QString();
    };
    // Empty without percentages, which gives "Fp(kN):". With Rp at 0.2 and a 10 kN sensor the old
    // standard gives "Fp0.2(kN):" and "σp0.2(MPa):".
    const QString p = percent ? pct(percent->Rp) : QString();
    const QString t = percent ? pct(percent->Rt) : QString();
    std::vector<std::pair<const char *, QString>> captions = {
        {"LuLabel", pick("Lu(mm):", "L1(mm):")},
        {"ALabel", pick("A(％):", "δ(％):")},
        {"SuLabel", pick("Su(mm^2):", "S1(mm^2):")},
        {"ZLabel", pick("Z(％):", "ψ(％):")},
        {"FmLabel", pick("Fm", "Fb") + unit},
        {"RmLabel", pick("Rm(MPa):", "σb(MPa):")},
        {"FeHLabel", pick("FeH", "FsU") + unit},
        {"ReHLabel", pick("ReH(MPa):", "σsU(MPa):")},
        {"FeLLabel", pick("FeL", "FsL") + unit},
        {"ReLLabel", pick("ReL(MPa):", "σsL(MPa):")},
        {"FpLabel", QStringLiteral("Fp") + p + unit},
        {"RpLabel", pick("Rp", "σp") + p + QStringLiteral("(MPa):")},
    };
    if (percent) {
        const QString p1 = pct(percent->Rp1);
        captions.emplace_back("Fp1Label", QStringLiteral("Fp") + p1 + unit);
        captions.emplace_back("Rp1Label", pick("Rp", "σp") + p1 + QStringLiteral("(MPa):"));
    }
    // Fp and Ft read the same under both standards; only their strengths go through pick.
    captions.emplace_back("FtLabel", QStringLiteral("Ft") + t + unit);
    captions.emplace_back("RtLabel", pick("Rt", "σt") + t + QStringLiteral("(MPa):"));
    captions.emplace_back("ELabel", QStringLiteral("E(GPa):"));
    captions.emplace_back("AeLabel", pick("Ae(％):", "δs(％):"));
    captions.emplace_back("AgLabel", pick("Ag(％):", "δg(％):"));
    captions.emplace_back("AgtLabel", pick("Agt(％):", "δgt(％):"));
    return captions;
}

QString HeatSealCaption(double curMaxLoad)
{
    return curMaxLoad > 5 ? QStringLiteral("热合强度(kN/15mm):") : QStringLiteral("热合强度(N/15mm):");
}
