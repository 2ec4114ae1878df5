/*
 * Checks the captions TensionCaptions gives the tension board's labels for a load, a choice of old
 * or new symbols and optional percentages. A helper gathers the name and caption pairs into a map,
 * so the test can look captions up by label and count them.
 */
#include "kovratest/testtypes/TensionCaptions.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The defaults are the percentages the case table expects in its captions: Fp0.2, Fp0.1 and
// Ft10.0. The three are ignored when activation is false.
std::map<std::string, QString> captions(double load, bool old, bool activation, double rp = 0.2,
                                        double rp1 = 0.1, double rt = 10)
{
    // Left empty without activation, which yields captions with no number, such as "Fp(kN):".
    std::optional<TensionPercentages> percent;
    if (activation)
        percent = TensionPercentages{rp, rp1, rt};
    // A label named twice would collapse into one entry, so the sizes checked below count distinct
    // labels.
    std::map<std::string, QString> byLabel;
    for (const auto &[name, caption] : TensionCaptions(load, old, percent))
        byLabel[name] = caption;
    return byLabel;
}

TEST(TensionCaptions, ByUnitStandardAndPercentages)
{
    struct Case
    {
        double load;
        bool old, activation;
        const char *label;
        const char *caption;
    };
    // The first two cases pin the unit boundary: a load of exactly 5 still reads N, 5.001 already
    // kN.
    const Case cases[] = {
        {5.0, false, true, "FmLabel", "Fm(N):"},      {5.001, false, true, "FmLabel", "Fm(kN):"},
        {100, false, true, "FpLabel", "Fp0.2(kN):"},  {100, false, true, "RpLabel", "Rp0.2(MPa):"},
        {100, false, true, "Fp1Label", "Fp0.1(kN):"}, {100, false, true, "Rp1Label", "Rp0.1(MPa):"},
        {100, false, true, "FtLabel", "Ft10.0(kN):"}, {100, false, true, "RtLabel", "Rt10.0(MPa):"},
        {1, true, true, "Rp1Label", "σp0.1(MPa):"},   {1, true, true, "FeHLabel", "FsU(N):"},
        {1, true, true, "ALabel", "δ(％):"},          {1, true, true, "AgtLabel", "δgt(％):"},
        {1, true, true, "ELabel", "E(GPa):"},         {100, false, false, "FpLabel", "Fp(kN):"},
        {100, false, false, "RpLabel", "Rp(MPa):"},   {100, true, false, "RpLabel", "σp(MPa):"},
        {3, false, false, "FtLabel", "Ft(N):"},       {100, true, false, "RtLabel", "σt(MPa):"},
        {100, false, false, "LuLabel", "Lu(mm):"},    {100, true, false, "SuLabel", "S1(mm^2):"},
        {100, false, false, "ReLLabel", "ReL(MPa):"}, {100, true, false, "ReLLabel", "σsL(MPa):"},
    };
    for (const Case &c : cases) {
        const auto byLabel = captions(c.load, c.old, c.activation);
        // Stops here on a missing label, since at() below would throw.
        ASSERT_TRUE(byLabel.count(c.label)) << c.label;
        EXPECT_EQ(byLabel.at(c.label), QString::fromUtf8(c.caption)) << c.label << " " << c.load;
    }
    EXPECT_EQ(captions(100, false, true).size(), 20u);
    // At show the second proof point keeps its caption.
    EXPECT_EQ(captions(100, false, false).size(), 18u);
    EXPECT_EQ(captions(100, false, false).count("Fp1Label"), 0u);
    // "#0.0#": at least one and at most two decimals.
    EXPECT_EQ(captions(100, false, true, 0.05, 1.234, 10).at("RpLabel"), "Rp0.05(MPa):");
    // 1.234 is cut to two decimals, giving 1.23.
    EXPECT_EQ(captions(100, false, true, 0.05, 1.234, 10).at("Fp1Label"), "Fp1.23(kN):");
}

} // namespace
