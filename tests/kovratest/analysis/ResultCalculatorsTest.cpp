#include "kovratest/analysis/ResultCalculators.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Six channels of a hand-made curve and the view the calculators read.
struct Curve
{
    std::vector<float> F, D, T, S, E;

    explicit Curve(int n = 0) : F(n), D(n), T(n), S(n), E(n)
    {
        for (int i = 0; i < n; ++i)
            T[i] = 0.5f * i;
    }
    Curve(std::vector<float> force, std::vector<float> defor) : Curve(static_cast<int>(force.size()))
    {
        F = std::move(force);
        defor.resize(F.size());
        D = std::move(defor);
    }
    AnalysisCurve view() const
    {
        return {F.data(), D.data(), T.data(), S.data(), E.data(), static_cast<int32_t>(F.size())};
    }
};

struct Settings
{
    SYSPARA sys;
    ANALYSISPARA para;
    ExtensometerRemoval removal;
    Settings()
    {
        sys.CurMaxLoad = 600; // kN
        sys.CurrentTestType = 1;
        sys.MachineType = 0;
        para.YieldStartPercent = 45;
        para.MaxForcePercent = 15;
        para.ReHThreshold = 20;
        para.ModulusMethod = 1;
        para.ModulusPoint1 = 10;
        para.ModulusPoint2 = 60;
        para.Rp = 0.2;
        para.Rp1 = 0.1;
        para.Rt = 10;
        para.AInterval = 0.5;
        para.AEndPercent = 70;
    }
};

} // namespace

// ---- Shared rules

TEST(ResultRulesTest, ForceFactorAboveFiveKiloNewton)
{
    SYSPARA sys;
    for (auto [capacity, factor] : {std::pair{600.0, 1000.0}, {5.0, 1.0}, {5.0001, 1000.0}, {1.0, 1.0}}) {
        sys.CurMaxLoad = capacity;
        EXPECT_EQ(ForceFactor(sys), factor) << capacity;
    }
}

TEST(ResultRulesTest, StrengthRoundingSteps)
{
    struct Case
    {
        float in, out;
    } cases[] = {
        {157.19f, 157}, {212.3f, 210},  {213.0f, 215},      {1567, 1570}, {200, 200},
        {1000, 1000},   {15678, 15678}, {0.0001f, 0.0001f}, {0, 0},       {-3.7f, -3.7f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RoundStrength(c.in, true), c.out) << c.in;
        EXPECT_EQ(RoundStrength(c.in, false), c.in) << c.in;
    }
}

TEST(ResultRulesTest, ElongationRoundingCurrentAndOld)
{
    using K = ElongationKind;
    struct Case
    {
        float in;
        K kind;
        float current, old;
    } cases[] = {
        {22.6f, K::AtMaxForce, 22.5f, 22.6f},      {22.4f, K::AfterFracture, 22.5f, 22},
        {9.8f, K::AfterFracture, 10.0f, 10.0f},    {49.0704f, K::ReductionOfArea, 49.0f, 49},
        {25.2f, K::ReductionOfArea, 25.0f, 25},    {24.8f, K::ReductionOfArea, 25.0f, 25.0f},
        {0.00005f, K::AfterFracture, 0, 0.00005f},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(RoundElongation(c.in, c.kind, true, false), c.current) << c.in;
        EXPECT_FLOAT_EQ(RoundElongation(c.in, c.kind, true, true), c.old) << c.in;
        EXPECT_EQ(RoundElongation(c.in, c.kind, false, true), c.in) << c.in;
    }
}

TEST(ResultRulesTest, LeadingNumberOfTheModulusBox)
{
    struct Case
    {
        const char *text;
        double value;
    } cases[] = {{"206", 206}, {"206.5GPa", 206.5}, {" 2.1e2", 210}, {"", 0}, {"GPa", 0},
                 {"-3", -3},   {".5", 0.5},         {"7e", 7},       {"+", 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// ---- Maximum force and strength at maximum force

TEST(MaxForceTest, FindMaxForceAndItsPoint)
{
    Curve c({1, 3, 2, 3}, {0.1f, 0.2f, 0.3f, 0.4f});
    ANALYSISRESULT r;
    FindMaxForce(r, c.view());
    EXPECT_EQ(r.fFm, 3);
    FindMaxForcePoint(r, c.view());
    EXPECT_EQ(r.nPm, 1);
    EXPECT_EQ(r.fDm, 0.2f);
    EXPECT_EQ(r.fTm, 0.5f);

    // A typed force above the curve: fDm 0, nPm and fTm as they were.
    r.fFm = 10;
    FindMaxForcePoint(r, c.view());
    EXPECT_EQ(r.fDm, 0);
    EXPECT_EQ(r.nPm, 1);
    EXPECT_EQ(r.fTm, 0.5f);

    // All forces negative: Fm 0 and the first sample of 0 or more.
    Curve negative({-2, -1, 0, -3}, {1, 2, 3, 4});
    FindMaxForce(r, negative.view());
    EXPECT_EQ(r.fFm, 0);
    FindMaxForcePoint(r, negative.view());
    EXPECT_EQ(r.nPm, 2);
    EXPECT_EQ(r.fDm, 3);

    Curve empty;
    r.fDm = 5;
    FindMaxForce(r, empty.view());
    FindMaxForcePoint(r, empty.view());
    EXPECT_EQ(r.fFm, 0);
    EXPECT_EQ(r.fDm, 0);
    EXPECT_EQ(r.nPm, 2);
}

TEST(MaxForceTest, StrengthByTestType)
{
    struct Case
    {
        const char *what;
        int32_t type;
        double capacity;
        int32_t machine;
        bool rounding;
        int32_t shape, item;
        float Fm, So, dim1, dim2, width, thickness, span;
        float expected;
    };
    const float kept = 123.4f; // fRm before the call
    const Case cases[] = {
        {"tension kN rounded", 1, 600, 0, true, -1, -1, 12.3456f, 78.54f, 0, 0, 0, 0, 0, 157},
        {"tension kN", 1, 600, 0, false, -1, -1, 12.3456f, 78.54f, 0, 0, 0, 0, 0,
         float(1000 * 12.3456f / 78.54f)},
        {"capacity 5 is N", 1, 5, 0, false, -1, -1, 12.3456f, 78.54f, 0, 0, 0, 0, 0,
         float(12.3456f / 78.54f)},
        {"no area: none", 2, 600, 0, false, -1, -1, 10, 0, 0, 0, 0, 0, 0, 0},
        {"tension, no area: none", 1, 600, 0, true, -1, -1, 10, 0, 0, 0, 0, 0, 0, 0},
        {"shear", 4, 600, 0, false, -1, -1, 10, 50, 0, 0, 0, 0, 0, 100},
        {"shear, no area: none", 4, 600, 0, false, -1, -1, 10, 0, 0, 0, 0, 0, 0, 0},
        {"bend round bar", 3, 600, 0, false, 0, -1, 1, 0, 10, 0, 0, 0, 100,
         float(8 * 1000.0 * 1 * 100 / (3.1415926 * 1000))},
        {"bend plate", 3, 600, 0, false, 1, -1, 1, 0, 0, 5, 20, 0, 100, 300},
        {"bend tube: unchanged", 3, 600, 0, false, 2, -1, 1, 0, 10, 5, 20, 0, 100, kept},
        {"tear N/mm", 10, 5, 0, false, -1, -1, 10, 0, 0, 0, 0, 2, 0, 5},
        {"tear, thickness below 0.001", 10, 5, 0, false, -1, -1, 10, 0, 0, 0, 0, 0.0009f, 0, kept},
        {"machine 5: never rounded", 1, 600, 5, true, -1, -1, 12.3456f, 78.54f, 0, 0, 0, 0, 0,
         float(1000 * 12.3456f / 78.54f)},
        {"machine 6: never rounded", 1, 600, 6, true, -1, -1, 12.3456f, 78.54f, 0, 0, 0, 0, 0,
         float(1000 * 12.3456f / 78.54f)},
        {"peel: not computed", 6, 600, 0, false, -1, -1, 10, 50, 0, 0, 0, 0, 0, kept},
        {"wood internal bond kN", 100, 600, 0, true, -1, 0, 1, 0, 0, 50, 50, 0, 0, 0.4f},
        {"wood internal bond, kN guard 0.01", 100, 600, 0, false, -1, 0, 1, 0, 0, 0.005f, 50, 0, 0, kept},
        {"wood internal bond, N guard", 100, 5, 0, false, -1, 0, 1, 0, 0, 0.005f, 50, 0, 0,
         float(1 / (0.005f * 50.0))},
        {"wood modulus item", 100, 600, 0, false, -1, 2, 1, 0, 0, 50, 50, 0, 0, 0},
        {"wood item on the area", 100, 600, 0, false, -1, 5, 1, 50, 0, 0, 0, 0, 0, 20},
        {"wood item on the area, no area: none", 100, 600, 0, false, -1, 5, 1, 0, 0, 0, 0, 0, 0, 0},
        {"wood shear of glue line", 100, 600, 0, false, -1, 8, 1, 0, 0, 0.005f, 50, 0, 0,
         float(1000.0 / (0.005f * 50.0))},
        {"wood unknown item", 100, 600, 0, false, -1, 13, 1, 0, 0, 50, 50, 0, 0, kept},
    };
    for (const Case &c : cases) {
        Settings s;
        s.sys.CurrentTestType = c.type;
        s.sys.CurMaxLoad = c.capacity;
        s.sys.MachineType = c.machine;
        s.sys.NumericRounding = c.rounding;
        ANALYSISRESULT r;
        r.fRm = kept;
        r.fFm = c.Fm;
        r.fSo = c.So;
        r.fDim1 = c.dim1;
        r.fDim2 = c.dim2;
        r.fWidth = c.width;
        r.fThickness = c.thickness;
        r.fSpan = c.span;
        CalcMaxForceStrength(r, s.sys, c.shape, c.item);
        EXPECT_FLOAT_EQ(r.fRm, c.expected) << c.what;
    }
}

TEST(MaxForceTest, WoodHardnessItemsAndTheRoundingSetting)
{
    Settings s;
    s.sys.CurrentTestType = 100;
    s.sys.NumericRounding = true;
    ANALYSISRESULT r;
    r.fBrinellForce = 1;
    r.fBrinellDepth = 0.1f;
    CalcMaxForceStrength(r, s.sys, -1, 11); // kN, yet no factor 1000
    EXPECT_FLOAT_EQ(r.fRm, float(1 / (15.7 * 0.1f)));
    r.fHardnessForce = 2;
    r.fCoefficient = 1.5f;
    CalcMaxForceStrength(r, s.sys, -1, 12);
    EXPECT_FLOAT_EQ(r.fRm, 3000);
    // The wood calculation leaves 数值修约 alone: the next tension result is rounded.
    EXPECT_TRUE(s.sys.NumericRounding);
    s.sys.CurrentTestType = 1;
    r.fFm = 12.3456f;
    r.fSo = 78.54f;
    CalcMaxForceStrength(r, s.sys);
    EXPECT_EQ(r.fRm, 157);
}

// ---- Yield

TEST(YieldTest, YieldStrengths)
{
    struct Case
    {
        float FeH, So;
        bool rounding;
        float ReH;
    } cases[] = {{40, 200, true, 200}, {41, 200, true, 205}, {41.3f, 200, false, 206.5f}, {40, 0, true, 0}};
    for (const Case &c : cases) {
        Settings s;
        s.sys.NumericRounding = c.rounding;
        s.sys.MachineType = 5; // no exception by machine type here
        ANALYSISRESULT r;
        r.fReH = r.fReL = 99;
        r.fFeH = r.fFeL = c.FeH;
        r.fSo = c.So;
        CalcUpperYieldStrength(r, s.sys);
        CalcLowerYieldStrength(r, s.sys);
        EXPECT_FLOAT_EQ(r.fReH, c.ReH) << c.FeH << " " << c.So;
        EXPECT_FLOAT_EQ(r.fReL, c.ReH);
    }
}

namespace {

// Rubber: rising 10 N per sample to 120 N at 12, falling 25 N by 15, then on to Fm 150 N.
Curve RubberCurve()
{
    Curve c(30);
    for (int i = 0; i <= 12; ++i)
        c.F[i] = 10.0f * i;
    c.F[13] = 119;
    c.F[14] = 118.5f;
    c.F[15] = 95;
    for (int i = 16; i < 30; ++i)
        c.F[i] = 95 + (i - 15) * 55 / 14.0f;
    for (int i = 0; i < 30; ++i)
        c.D[i] = 2.0f * i;
    return c;
}

} // namespace

TEST(YieldTest, RubberYieldPoint)
{
    struct Case
    {
        const char *what;
        int32_t maxForcePercent;
        double capacity;
        float scale;
        float FeH;
        int32_t nPeH;
    } cases[] = {
        {"default settings drop every candidate", 15, 5, 1, 0, 0},
        {"candidate kept below 90 % of Fm", 90, 5, 1, 120, 12},
        {"kN: 0.02 kN drop", 90, 600, 0.001f, 0.12f, 12},
    };
    for (const Case &c : cases) {
        Settings s;
        s.sys.CurMaxLoad = c.capacity;
        s.para.MaxForcePercent = c.maxForcePercent;
        Curve curve = RubberCurve();
        for (float &f : curve.F)
            f *= c.scale;
        ANALYSISRESULT r;
        r.fFm = 150 * c.scale;
        r.nPeH = 7;
        r.fReH = r.fEeH = 9;
        FindRubberYieldPoint(r, curve.view(), s.sys, s.para);
        EXPECT_FLOAT_EQ(r.fFeH, c.FeH) << c.what;
        EXPECT_EQ(r.nPeH, c.nPeH) << c.what;
        if (c.FeH > 0) {
            EXPECT_EQ(r.fDeH, 24) << c.what;
            EXPECT_EQ(r.fTeH, 6) << c.what;
            EXPECT_EQ(r.fReH, 9) << c.what;
        } else {
            EXPECT_EQ(r.fReH, 0) << c.what;
            EXPECT_EQ(r.fEeH, 0) << c.what;
        }
    }
}

TEST(YieldTest, RubberWithoutDropOrTooShortKeepsTheOldPoint)
{
    Settings s;
    s.para.MaxForcePercent = 90;
    s.sys.CurMaxLoad = 5;
    Curve rising(30);
    for (int i = 0; i < 30; ++i)
        rising.F[i] = 5.0f * i;
    ANALYSISRESULT r;
    r.fFm = 145;
    r.nPeH = 7;
    r.fDeH = 3;
    r.fFeH = 50;
    FindRubberYieldPoint(r, rising.view(), s.sys, s.para);
    EXPECT_EQ(r.fFeH, 0);
    EXPECT_EQ(r.nPeH, 7);
    EXPECT_EQ(r.fDeH, 3);
    Curve shortCurve({0, 50, 100, 140, 100, 90, 80}, {});
    FindRubberYieldPoint(r, shortCurve.view(), s.sys, s.para);
    EXPECT_EQ(r.fFeH, 0);
}

// ---- Elastic points and slope

TEST(ElasticTest, ElasticPoints)
{
    // Fm 50 kN with 10 % and 60 %: P1 at the first sample from 1 with 5 kN, P2 with 30 kN.
    Curve c({5, 2, 5, 20, 30, 40, 50}, {0, 0.01f, 0.05f, 0.2f, 0.3f, 0.4f, 0.5f});
    for (int i = 0; i < 7; ++i) {
        c.S[i] = 10.0f * c.F[i];
        c.E[i] = 0.1f * i;
    }
    Settings s;
    ANALYSISRESULT r;
    r.fFm = 50;
    FindElasticPoints(r, c.view(), s.para);
    EXPECT_EQ(r.nP1, 2);
    EXPECT_EQ(r.nP2, 4);
    EXPECT_EQ(r.fF1, 5);
    EXPECT_EQ(r.fD1, 0.05f);
    EXPECT_EQ(r.fF2, 30);
    EXPECT_EQ(r.fD2, 0.3f);
    EXPECT_EQ(r.fR1, 50);
    EXPECT_EQ(r.fE2, c.E[4]);

    // Deformations within 0.001 mm: indices written, forces and deformations 0.
    c.D[4] = 0.0505f;
    FindElasticPoints(r, c.view(), s.para);
    EXPECT_EQ(r.nP2, 4);
    EXPECT_EQ(r.fF1, 0);
    EXPECT_EQ(r.fD2, 0);

    // P2 never reached: its force and deformation count as 0 next to P1.
    r.fFm = 100;
    r.nP2 = 99;
    c.D[4] = 0.3f;
    FindElasticPoints(r, c.view(), s.para);
    EXPECT_EQ(r.nP1, 3); // 10 kN first at index 3
    EXPECT_EQ(r.nP2, 99);
    EXPECT_EQ(r.fF1, 20);
    EXPECT_EQ(r.fF2, 0);
    EXPECT_EQ(r.fD2, 0);

    // No P1: only the four values are cleared.
    r.fFm = 1000;
    FindElasticPoints(r, c.view(), s.para);
    EXPECT_EQ(r.nP1, 3);
    EXPECT_EQ(r.fF1, 0);
}

TEST(ElasticTest, SlopeByMethod)
{
    struct Case
    {
        const char *what;
        int32_t method, type;
        bool ss;
        const char *box;
        float Lo;
        float slope;
    } cases[] = {
        {"two points", 1, 1, false, "", 50, 100},
        // Force per mm whatever the chart shows.
        {"two points, stress-strain", 1, 1, true, "", 50, 100},
        {"fixed tension", 2, 1, false, "206", 50, 206 * 100 / 50.0f},
        {"fixed steel bars (strand box)", 2, 14, false, "206", 50, 206 * 100 / 50.0f},
        {"fixed ignores stress-strain", 2, 3, true, "206", 50, 206 * 100 / 50.0f},
        {"fixed, empty box", 2, 1, false, "", 50, 0},
        {"fixed, no gauge length", 2, 1, false, "206", 0, 0},
        {"fixed, vehicle wire", 2, 9, false, "206", 50, 0},
        {"fixed steel strand, empty box", 2, 7, false, "", 50, 0},
        // Wire and bar without a modulus: the two-point slope.
        {"fixed steel wire, no box", 2, 8, false, "", 50, 100},
        {"fixed steel bars, 0", 2, 14, false, "0", 50, 100},
        {"fixed steel wire, no box, stress-strain", 2, 8, true, "", 0, 100},
        {"fixed steel wire, a modulus", 2, 8, false, "206", 50, 206 * 100 / 50.0f},
        {"unknown method", 3, 1, false, "206", 50, 0},
    };
    for (const Case &c : cases) {
        Settings s;
        s.para.ModulusMethod = c.method;
        s.sys.CurrentTestType = c.type;
        s.sys.StressStrainCurve = c.ss;
        ANALYSISRESULT r;
        r.fElasticSlope = 77;
        r.fF1 = 5, r.fD1 = 0.05f, r.fF2 = 30, r.fD2 = 0.3f;
        r.fR1 = 100, r.fE1 = 0.05f, r.fR2 = 600, r.fE2 = 0.3f;
        r.fSo = 100;
        r.fLo = c.Lo;
        const bool twoPointsInstead =
            CalcElasticSlope(r, Curve().view(), s.sys, s.para, QString::fromUtf8(c.box));
        EXPECT_NEAR(r.fElasticSlope, c.slope, 1e-3 * std::max(1.0f, c.slope)) << c.what;
        EXPECT_EQ(twoPointsInstead,
                  c.method == 2 && (c.type == 8 || c.type == 14) && c.box != std::string("206"))
            << c.what;
    }
    // Points too close (0.001 mm): no slope.
    Settings s;
    ANALYSISRESULT r;
    r.fF1 = 5, r.fD1 = 0.05f, r.fF2 = 30, r.fD2 = 0.051f;
    CalcElasticSlope(r, Curve().view(), s.sys, s.para);
    EXPECT_EQ(r.fElasticSlope, 0);
}

TEST(ElasticTest, FitUsesAtMostAThousandSamples)
{
    // Straight y = 2x + 1 up to sample 1119, something else after: P1 = 120 and
    // P2 = 1500 fit the samples 120 to 1119 only.
    Curve c(2000);
    for (int i = 0; i < 2000; ++i) {
        c.D[i] = 0.01f * i;
        c.F[i] = i < 1120 ? 2 * c.D[i] + 1 : 50;
    }
    Settings s;
    s.para.ModulusMethod = 0;
    s.sys.LoadFullScale = 100;
    ANALYSISRESULT r;
    r.nP1 = 1500; // the order of the two points does not matter
    r.nP2 = 120;
    CalcElasticSlope(r, c.view(), s.sys, s.para);
    EXPECT_NEAR(r.fElasticSlope, 2, 1e-4);
    EXPECT_EQ(r.fElasticLineD1, 0);
    EXPECT_NEAR(r.fElasticLineF1, 1, 1e-4);
    EXPECT_EQ(r.fElasticLineF2, 100);
    EXPECT_NEAR(r.fElasticLineD2, 49.5, 1e-3);

    // A negative intercept puts the first end on the deformation axis at −b / a.
    for (int i = 0; i < 2000; ++i)
        c.F[i] = 2 * c.D[i] - 4;
    CalcElasticSlope(r, c.view(), s.sys, s.para);
    EXPECT_NEAR(r.fElasticLineD1, 2, 1e-4);
    EXPECT_EQ(r.fElasticLineF1, 0);

    // Indices from a record outside the curve: no fit, no read.
    r.nP1 = 5000;
    r.nP2 = 6000;
    CalcElasticSlope(r, c.view(), s.sys, s.para);
    EXPECT_EQ(r.fElasticSlope, 0);

    // On the stress-strain chart the slope is force per mm all the same (the
    // curve's stress and strain, left 0 here, are not read); the line is
    // drawn on the chart's plane, as the curve's stress (10 MPa a kN over
    // 100 mm²) and strain (2 % a mm over 50 mm) are scaled.
    for (int i = 0; i < 2000; ++i)
        c.F[i] = 2 * c.D[i] + 1;
    s.sys.StressStrainCurve = true;
    s.sys.StressFullScale = 500;
    r.nP1 = 120;
    r.nP2 = 1500;
    r.fSo = 100;
    r.fLo = 50;
    CalcElasticSlope(r, c.view(), s.sys, s.para);
    EXPECT_NEAR(r.fElasticSlope, 2, 1e-4);
    EXPECT_EQ(r.fElasticLineE1, 0);
    EXPECT_NEAR(r.fElasticLineR1, 10, 1e-3);
    EXPECT_EQ(r.fElasticLineR2, 500);
    EXPECT_NEAR(r.fElasticLineE2, 49, 1e-3);
    // Without an area the curve has no stress and is drawn force over
    // deformation: the slope, and the line's ends on that plane.
    r.fSo = 0;
    r.fElasticLineE2 = 3;
    r.fElasticLineD1 = r.fElasticLineF1 = r.fElasticLineD2 = r.fElasticLineF2 = 0;
    CalcElasticSlope(r, c.view(), s.sys, s.para);
    EXPECT_NEAR(r.fElasticSlope, 2, 1e-4);
    EXPECT_EQ(r.fElasticLineE2, 3);
    EXPECT_EQ(r.fElasticLineD1, 0);
    EXPECT_NEAR(r.fElasticLineF1, 1, 1e-4);
    EXPECT_EQ(r.fElasticLineF2, 100);
    EXPECT_NEAR(r.fElasticLineD2, 49.5, 1e-3);
}

// ---- Proof and total-extension points

namespace {

// 100 kN/mm up to 1 mm, then 10 kN/mm; 0.05 mm per sample.
Curve ProofCurve()
{
    Curve c(41);
    for (int i = 0; i <= 40; ++i) {
        c.D[i] = i / 20.0f;
        c.F[i] = c.D[i] <= 1 ? 100 * c.D[i] : 90 + 10 * c.D[i];
    }
    return c;
}

} // namespace

TEST(ProofTest, OffsetAndTotalExtensionSearches)
{
    Settings s;
    const Curve c = ProofCurve();
    ANALYSISRESULT r;
    r.fLe = 50; // offsets 0.1 and 0.05 mm, target 5 mm (beyond the curve)
    r.fF1 = 10;
    r.fD1 = 0.1f;
    r.fElasticSlope = 100;
    r.nPt = 3;
    r.fDt = 0.7f;
    FindRpPoint(r, c.view(), s.sys, s.para);
    EXPECT_EQ(r.nPp, 23); // 100 D − 10 ≥ 90 + 10 D from D = 1.11 on
    EXPECT_FLOAT_EQ(r.fFp, 101.5f);
    EXPECT_FLOAT_EQ(r.fDp, 1.15f);
    FindRp1Point(r, c.view(), s.sys, s.para);
    EXPECT_EQ(r.nPp1, 22);
    EXPECT_FLOAT_EQ(r.fFp1, 101);
    FindRtPoint(r, c.view(), s.sys, s.para);
    EXPECT_EQ(r.fFt, 0);
    EXPECT_EQ(r.nPt, 3);
    EXPECT_EQ(r.fDt, 0.7f);
    r.fLe = 10; // target 1 mm
    FindRtPoint(r, c.view(), s.sys, s.para);
    EXPECT_EQ(r.nPt, 20);
    EXPECT_EQ(r.fFt, 100);

    // Rp1 equal to Rp: the same sample.
    r.fLe = 50;
    s.para.Rp1 = s.para.Rp;
    FindRp1Point(r, c.view(), s.sys, s.para);
    EXPECT_EQ(r.nPp1, r.nPp);
}

TEST(ProofTest, NoSlopeOrGaugeLengthFindsNothing)
{
    struct Case
    {
        const char *what;
        float slope, Le;
    } cases[] = {{"no slope", 0, 50},
                 {"slope at the guard", 0.00001f, 50},
                 {"Le 0", 100, 0},
                 {"Le 100000", 100, 100000}};
    for (const Case &k : cases) {
        Settings s;
        const Curve c = ProofCurve();
        ANALYSISRESULT r;
        r.fLe = k.Le;
        r.fF1 = 10;
        r.fD1 = 0.1f;
        r.fElasticSlope = k.slope;
        r.fFp = r.fFp1 = r.fFt = 9;
        r.nPp = r.nPt = 4;
        FindRpPoint(r, c.view(), s.sys, s.para);
        FindRp1Point(r, c.view(), s.sys, s.para);
        EXPECT_EQ(r.fFp, 0) << k.what;
        EXPECT_EQ(r.fFp1, 0) << k.what;
        EXPECT_EQ(r.nPp, 0) << k.what;
        FindRtPoint(r, c.view(), s.sys, s.para);
        if (k.Le == 50)
            continue; // Pt does not need a slope
        EXPECT_EQ(r.fFt, 0) << k.what;
        EXPECT_EQ(r.nPt, 4) << k.what;
    }
}

TEST(ProofTest, StressStrainVariant)
{
    // 2000 MPa per % up to 0.5 %, then 100 MPa per %; 0.01 % per sample.
    Curve c(300);
    for (int i = 0; i < 300; ++i) {
        c.E[i] = i / 100.0f;
        c.S[i] = c.E[i] <= 0.5f ? 2000 * c.E[i] : 950 + 100 * c.E[i];
        c.F[i] = c.S[i] / 10;
        c.D[i] = 2 * c.E[i];
    }
    Settings s;
    s.sys.StressStrainCurve = true;
    ANALYSISRESULT r;
    r.fLe = 50;
    r.fLo = 200; // offset 0.05 % strain, target 2.5 %
    r.fSo = 100; // the curve's stress: 10 MPa a kN
    r.fR1 = 100;
    r.fE1 = 0.05f;
    r.fElasticSlope = 100; // kN per mm: 2000 MPa per % on this curve
    r.fFp = 7;
    FindRpPoint(r, c.view(), s.sys, s.para);
    EXPECT_EQ(r.nPp, 56);
    EXPECT_FLOAT_EQ(r.fRp, c.S[56]);
    EXPECT_FLOAT_EQ(r.fEp, 0.56f);
    EXPECT_FLOAT_EQ(r.fFp, c.F[56]);
    FindRtPoint(r, c.view(), s.sys, s.para);
    EXPECT_EQ(r.nPt, 250);
    EXPECT_FLOAT_EQ(r.fRt, c.S[250]);
    EXPECT_FLOAT_EQ(r.fEt, 2.5f);

    // A row without an area or without Lo is drawn force over deformation:
    // its points are those the force-deformation chart finds (the offset and
    // the target over Le alone), with no stress of the curve's.
    for (const bool noArea : {true, false}) {
        SCOPED_TRACE(noArea ? "no area" : "no Lo");
        ANALYSISRESULT row = r;
        if (noArea)
            row.fSo = 0;
        else
            row.fLo = 0;
        row.fR1 = row.fE1 = 0;
        ANALYSISRESULT chartOff = row;
        Settings off;
        FindRpPoint(chartOff, c.view(), off.sys, off.para);
        FindRtPoint(chartOff, c.view(), off.sys, off.para);
        row.nPp = row.nPt = 1;
        FindRpPoint(row, c.view(), s.sys, s.para);
        FindRtPoint(row, c.view(), s.sys, s.para);
        EXPECT_EQ(row.nPp, 56); // 100 D − 10 ≥ 95 + 5 D from D = 1.105 on
        EXPECT_FLOAT_EQ(row.fFp, c.F[56]);
        EXPECT_EQ(row.nPt, 250); // 10 % of Le 50: 5 mm
        EXPECT_FLOAT_EQ(row.fFt, c.F[250]);
        EXPECT_EQ(row.fRp, 0);
        EXPECT_EQ(row.fRt, 0);
        EXPECT_EQ(AnalysisResultBytes(row), AnalysisResultBytes(chartOff));
    }
}

namespace {

// A toe of 25 kN/mm up to 0.2 mm, the straight part of 100 kN/mm up to 1 mm,
// then a plateau of 2 kN/mm: 0.01 mm a sample, 300 samples. On So 100 mm^2
// and Lo 50 mm its stress is 10 MPa a kN and its strain 2 % a mm.
Curve ToeAndPlateauCurve()
{
    Curve c(300);
    for (int i = 0; i < 300; ++i) {
        const float d = 0.01f * float(i);
        c.D[i] = d;
        c.F[i] = d <= 0.2f ? 25 * d : d <= 1 ? 100 * d - 15 : 83 + 2 * d;
        c.S[i] = 10 * c.F[i];
        c.E[i] = 2 * d;
    }
    return c;
}

} // namespace

// The line through P1 (P1 the curve's own sample 40, on the straight part)
// meets the curve past P1 or nowhere; a slope that lifts it above the toe
// finds nothing there. The same on the stress-strain chart. Each point found
// takes its strain whatever the chart.
TEST(ProofTest, TheLineThroughP1MeetsTheCurvePastP1OrNowhere)
{
    struct Case
    {
        const char *what;
        float slope;   // kN per mm
        int32_t p, p1; // 0: not found
    } cases[] = {
        {"P1 and P2 on the straight part", 100, 111, 106},
        {"P2 in the plateau", 50, 173, 168},
        {"P2 far into the plateau: no crossing past P1", 1, 0, 0},
    };
    const Curve c = ToeAndPlateauCurve();
    for (const bool stressStrain : {false, true}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.what) + (stressStrain ? " stress-strain" : ""));
            Settings s;
            s.sys.StressStrainCurve = stressStrain;
            s.sys.NumericRounding = false;
            ANALYSISRESULT r;
            r.fLe = r.fLo = 50; // offsets 0.1 and 0.05 mm
            r.fSo = 100;
            r.nP1 = 40;
            r.fD1 = c.D[40];
            r.fF1 = c.F[40];
            r.fE1 = c.E[40];
            r.fR1 = c.S[40];
            r.fElasticSlope = k.slope;
            // A point found before, on another line.
            r.nPp = r.nPp1 = 3;
            r.fFp = r.fFp1 = r.fDp = r.fDp1 = r.fEp = r.fEp1 = r.fRp = r.fRp1 = 9;
            FindRpPoint(r, c.view(), s.sys, s.para);
            FindRp1Point(r, c.view(), s.sys, s.para);
            EXPECT_EQ(r.nPp, k.p);
            EXPECT_EQ(r.nPp1, k.p1);
            EXPECT_EQ(r.fFp, k.p ? c.F[k.p] : 0.0f);
            EXPECT_EQ(r.fDp, k.p ? c.D[k.p] : 0.0f);
            EXPECT_EQ(r.fEp, k.p ? c.E[k.p] : 0.0f);
            EXPECT_EQ(r.fFp1, k.p1 ? c.F[k.p1] : 0.0f);
            EXPECT_EQ(r.fDp1, k.p1 ? c.D[k.p1] : 0.0f);
            EXPECT_EQ(r.fEp1, k.p1 ? c.E[k.p1] : 0.0f);
            if (stressStrain) {
                EXPECT_EQ(r.fRp, k.p ? c.S[k.p] : 0.0f);
                EXPECT_EQ(r.fRp1, k.p1 ? c.S[k.p1] : 0.0f);
            }
            CalcRpStrength(r, s.sys);
            CalcRp1Strength(r, s.sys);
            EXPECT_NEAR(r.fRp, k.p ? c.S[k.p] : 0.0f, 1e-3);
            EXPECT_NEAR(r.fRp1, k.p1 ? c.S[k.p1] : 0.0f, 1e-3);

            // P1 no longer the curve's sample (found on the preprocessed
            // curve, the measured one shown again): past P1 all the same, on
            // the line through P1 as stored.
            const ANALYSISRESULT onTheSample = r;
            r.fD1 += 0.001f;
            r.fE1 += 0.002f;
            r.fF1 += 0.1f;
            r.fR1 += 1;
            FindRpPoint(r, c.view(), s.sys, s.para);
            FindRp1Point(r, c.view(), s.sys, s.para);
            for (const int32_t found : {r.nPp, r.nPp1})
                EXPECT_TRUE(found == 0 || found > 40) << found;
            if (k.p) {
                EXPECT_NEAR(r.nPp, onTheSample.nPp, 2);
            }

            // No P1 in the curve: from sample 1, where the lifted line lies
            // above the toe.
            r.nP1 = 300;
            FindRpPoint(r, c.view(), s.sys, s.para);
            if (k.slope < 100) {
                EXPECT_LT(r.nPp, 20);
            }
        }
    }
}

// A Pt no longer reached (a longer Le, or a higher setting) has no force,
// strain or strength on either chart, whatever it held; its index and
// deformation stay.
TEST(ProofTest, APtNoLongerReachedIsEmptyOnEitherChart)
{
    const Curve c = ToeAndPlateauCurve(); // to 2.99 mm: 5.98 % of Lo 50
    for (const bool stressStrain : {false, true}) {
        SCOPED_TRACE(stressStrain ? "stress-strain" : "force-deformation");
        Settings s;
        s.sys.StressStrainCurve = stressStrain;
        s.sys.NumericRounding = false;
        s.para.Rt = 2; // 1 mm at Le 50
        ANALYSISRESULT r;
        r.fLe = r.fLo = 50;
        r.fSo = 100;
        FindRtPoint(r, c.view(), s.sys, s.para);
        CalcRtStrength(r, s.sys);
        ASSERT_EQ(r.nPt, 100);
        EXPECT_FLOAT_EQ(r.fFt, c.F[100]);
        EXPECT_NEAR(r.fRt, c.S[100], 1e-3);
        for (const bool longerLe : {true, false}) {
            SCOPED_TRACE(longerLe ? "Le 200" : "Rt 10");
            ANALYSISRESULT after = r;
            Settings t = s;
            if (longerLe)
                after.fLe = 200; // 4 mm
            else
                t.para.Rt = 10; // 5 mm
            FindRtPoint(after, c.view(), t.sys, t.para);
            CalcRtStrength(after, t.sys);
            EXPECT_EQ(after.fFt, 0.0f);
            EXPECT_EQ(after.fEt, 0.0f);
            EXPECT_EQ(after.fRt, 0.0f);
            EXPECT_EQ(after.nPt, 100);
            EXPECT_FLOAT_EQ(after.fDt, c.D[100]);
        }
    }
}

TEST(ProofTest, Strengths)
{
    struct Case
    {
        const char *what;
        float Fp, Ft, So;
        bool rounding;
        float Rp, Rt;
    } cases[] = {
        {"rounded", 12.3456f, 12.3456f, 78.54f, true, 157, 157},
        {"no area: none", 12, 12, 0, false, 0, 0},
        {"Ft below 0.001", 12, 0.0009f, 78.54f, false, float(12000 / 78.54f), 0},
    };
    for (const Case &c : cases) {
        Settings s;
        s.sys.NumericRounding = c.rounding;
        ANALYSISRESULT r;
        r.fRp = r.fRp1 = r.fRt = 55;
        r.fFp = r.fFp1 = c.Fp;
        r.fFt = c.Ft;
        r.fSo = c.So;
        CalcRpStrength(r, s.sys);
        CalcRp1Strength(r, s.sys);
        CalcRtStrength(r, s.sys);
        EXPECT_FLOAT_EQ(r.fRp, c.Rp) << c.what;
        EXPECT_FLOAT_EQ(r.fRp1, c.Rp) << c.what;
        EXPECT_FLOAT_EQ(r.fRt, c.Rt) << c.what;
    }
}

// ---- Elongations

TEST(ElongationTest, AgtAgAZAndAe)
{
    Settings s;
    s.sys.NumericRounding = true;
    ANALYSISRESULT r;
    r.fLo = 50;
    r.fDm = 11.3f;
    CalcAgt(r, s.sys, s.removal);
    EXPECT_FLOAT_EQ(r.fAgt, 22.5f);
    s.sys.bOldTensionStandard = true;
    CalcAgt(r, s.sys, s.removal);
    EXPECT_FLOAT_EQ(r.fAgt, 22.6f);
    s.sys.bOldTensionStandard = false;

    r.fAg = 3.2f; // no slope: kept, but rounded
    CalcAg(r, s.sys, s.removal);
    EXPECT_FLOAT_EQ(r.fAg, 3.0f);

    r.fLu = 61.2f;
    CalcElongationAfterFracture(r, s.sys);
    EXPECT_FLOAT_EQ(r.fA, 22.5f);
    s.sys.bOldTensionStandard = true;
    CalcElongationAfterFracture(r, s.sys);
    EXPECT_FLOAT_EQ(r.fA, 22);
    r.fLu = 54.9f; // 9.8 %
    CalcElongationAfterFracture(r, s.sys);
    EXPECT_FLOAT_EQ(r.fA, 10);
    s.sys.bOldTensionStandard = false;

    r.fSo = 78.54f;
    r.fSu = 40;
    CalcReductionOfArea(r, s.sys);
    EXPECT_FLOAT_EQ(r.fZ, 49.0f);
    s.sys.bOldTensionStandard = true;
    CalcReductionOfArea(r, s.sys);
    EXPECT_FLOAT_EQ(r.fZ, 49);
    // No Su yet: no Z (not 100 %), whatever Z was before.
    r.fSu = 0;
    CalcReductionOfArea(r, s.sys);
    EXPECT_EQ(r.fZ, 0);
    s.sys.bOldTensionStandard = false;
    r.fZ = 49;
    CalcReductionOfArea(r, s.sys);
    EXPECT_EQ(r.fZ, 0);
    // Su but no area: no Z of the row before.
    r.fSu = 40;
    r.fSo = 0;
    r.fZ = 49;
    CalcReductionOfArea(r, s.sys);
    EXPECT_EQ(r.fZ, 0);
    r.fSo = 78.54f;
    s.sys.bOldTensionStandard = true;

    // Lo out of range: Agt 0, A kept.
    r.fLo = 100000;
    r.fA = 7;
    CalcAgt(r, s.sys, s.removal);
    CalcElongationAfterFracture(r, s.sys);
    EXPECT_EQ(r.fAgt, 0);
    EXPECT_EQ(r.fA, 7);

    // Ae: tension from Pe and the slope, rubber from DeH, compression unchanged.
    r.fLo = 50;
    r.fDe = 2;
    r.fFe = 50;
    r.fElasticSlope = 100;
    s.sys.CurrentTestType = 1;
    CalcYieldPointExtension(r, s.sys, s.removal);
    EXPECT_FLOAT_EQ(r.fPlasticDe, 1.5f);
    EXPECT_FLOAT_EQ(r.fAe, 3);
    s.sys.CurrentTestType = 11;
    r.fDeH = 10;
    CalcYieldPointExtension(r, s.sys, s.removal);
    EXPECT_FLOAT_EQ(r.fAe, 20);
    s.sys.CurrentTestType = 2;
    r.fDeH = 20;
    CalcYieldPointExtension(r, s.sys, s.removal);
    EXPECT_FLOAT_EQ(r.fAe, 20);
}

// A stored curve's removal, as far as the settings tell: by 变形达到 that
// deformation; by 力值达到 the first sample reaching the force; after Rp (any
// other rule) the proof point's deformation. A removal that never happened
// and the switch off leave the extensometer on.
TEST(ElongationTest, AStoredCurvesRemovalFollowsTheSettingsRule)
{
    const Curve c({0, 20, 45, 50, 45, 30}, {0, 0.5f, 1.2f, 3, 3.4f, 3.8f});
    ANALYSISRESULT r;
    r.nPp = 2;
    r.fDp = 1.25f;
    struct Case
    {
        const char *what;
        bool on;
        int32_t rule;
        double byDefor, byForce;
        int32_t nPp;
        ExtensometerRemoval removal;
    } cases[] = {
        {"switch off", false, 0, 2, 45, 2, {}},
        {"变形达到 2", true, 0, 2, 45, 2, {true, 2}},
        {"力值达到 45: the first sample holding it", true, 1, 2, 45, 2, {true, 1.2f}},
        {"力值达到 50.5: never reached", true, 1, 2, 50.5, 2, {}},
        {"after Rp", true, 2, 2, 45, 2, {true, 1.25f}},
        {"rule 4, as after Rp", true, 4, 2, 45, 2, {true, 1.25f}},
        {"after Rp, none found", true, 2, 2, 45, 0, {}},
        {"after Rp, found past this curve", true, 2, 2, 45, 6, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TESTPARAMETER t;
        t.bAutoTakeDefor = k.on;
        t.IndexOfAutoTakeDefor = k.rule;
        t.fTakeDeforValue = k.byDefor;
        t.fTakeLoadValue = k.byForce;
        r.nPp = k.nPp;
        const ExtensometerRemoval got = StoredExtensometerRemoval(t, r, c.view());
        EXPECT_EQ(got.automatic, k.removal.automatic);
        if (k.removal.automatic)
            EXPECT_EQ(got.threshold, k.removal.threshold);
    }
}

TEST(ElongationTest, AgIntermediatesAreWiderThanFloat)
{
    // Single-precision intermediates would give −0.154278278.
    Settings s;
    ANALYSISRESULT r;
    r.fLo = 50;
    r.fDm = 1.99718475f;
    r.fFm = 19.325573f;
    r.fElasticSlope = 9.31656456f;
    CalcAg(r, s.sys, s.removal);
    EXPECT_EQ(r.fAg, -0.154278383f);
}

TEST(ElongationTest, AValue)
{
    // 0.1 mm per sample, 5 N per sample: step points at 0.5, 1.0, 1.5 mm; the
    // sample at 1.5 mm (75 N) is the first above 70 % of 100 N and still counts.
    Curve c(30);
    for (int i = 0; i < 30; ++i) {
        c.D[i] = i / 10.0f;
        c.F[i] = 5.0f * i;
    }
    Settings s;
    ANALYSISRESULT r;
    r.fFm = 100;
    CalcAValue(r, c.view(), s.para);
    EXPECT_FLOAT_EQ(r.fAValue, (0.5f * 25 + 0.5f * 50 + 0.5f * 75 + 0.5f * 25 + 0.5f * 50) / 2);
    // Fm 0: the first positive force ends it.
    r.fFm = 0;
    CalcAValue(r, c.view(), s.para);
    EXPECT_EQ(r.fAValue, 0);
    CalcAValue(r, Curve().view(), s.para);
    EXPECT_EQ(r.fAValue, 0);
}

// ---- Peel

TEST(PeelTest, PeelForces)
{
    struct Case
    {
        const char *what;
        double capacity;
        float scale;
        int32_t type;
    } cases[] = {{"N", 5, 1, 6}, {"kN", 600, 0.001f, 6}};
    for (const Case &c : cases) {
        Curve curve({1, 10, 12, 11, 12, 9, 3}, {0, 1, 2, 3, 4, 5, 6});
        for (float &f : curve.F)
            f *= c.scale;
        Settings s;
        s.sys.CurMaxLoad = c.capacity;
        s.sys.CurrentTestType = c.type;
        ANALYSISRESULT r;
        r.nPinit = 1;
        r.nPend = 5;
        r.fWidth = 25;
        CalcPeelForces(r, curve.view(), s.sys);
        EXPECT_FLOAT_EQ(r.fFmax, 12 * c.scale) << c.what;
        EXPECT_EQ(r.nPmax, 2) << c.what;
        EXPECT_EQ(r.fDmax, 2) << c.what;
        EXPECT_FLOAT_EQ(r.fFmin, 9 * c.scale) << c.what;
        EXPECT_EQ(r.nPmin, 5) << c.what;
        EXPECT_FLOAT_EQ(r.fFmean, 10.8f * c.scale) << c.what;
        EXPECT_NEAR(r.fPeelMaxStrength, 0.48, 1e-5) << c.what;
        EXPECT_NEAR(r.fPeelMinStrength, 0.36, 1e-5) << c.what;
        EXPECT_NEAR(r.fPeelMeanStrength, 0.432, 1e-5) << c.what;
    }
}

TEST(PeelTest, StretchEdges)
{
    Curve curve({1, 10, 12, 11, 12, 9, 3}, {0, 1, 2, 3, 4, 5, 6});
    Settings s;
    s.sys.CurMaxLoad = 5;
    s.sys.CurrentTestType = 6;
    ANALYSISRESULT r;
    r.fWidth = 25;

    r.nPinit = r.nPend = 3; // one sample
    CalcPeelForces(r, curve.view(), s.sys);
    EXPECT_EQ(r.fFmax, 11);
    EXPECT_EQ(r.fFmin, 11);
    EXPECT_EQ(r.fFmean, 11);

    r.nPinit = 4; // empty: nothing found, nothing of 100000000 reported
    r.nPend = 3;
    CalcPeelForces(r, curve.view(), s.sys);
    EXPECT_EQ(r.fFmax, 0);
    EXPECT_EQ(r.fFmin, 0);
    EXPECT_EQ(r.fFmean, 0);
    EXPECT_EQ(r.fPeelMinStrength, 0);
    EXPECT_EQ(r.nPmin, 3);

    r.nPinit = -5; // indices from a record beyond the curve: only its samples
    r.nPend = 1000;
    CalcPeelForces(r, curve.view(), s.sys);
    EXPECT_EQ(r.fFmax, 12);
    EXPECT_EQ(r.fFmin, 1);
    EXPECT_FLOAT_EQ(r.fFmean, 58.0f / 7);

    // Another test type: nothing changes; no width: strengths kept.
    ANALYSISRESULT untouched = r;
    s.sys.CurrentTestType = 1;
    CalcPeelForces(r, Curve().view(), s.sys);
    EXPECT_EQ(AnalysisResultBytes(r), AnalysisResultBytes(untouched));
    s.sys.CurrentTestType = 6;
    r.fWidth = 0;
    r.fPeelMaxStrength = 4;
    CalcPeelForces(r, curve.view(), s.sys);
    EXPECT_EQ(r.fPeelMaxStrength, 4);
}

// ---- Live proof point

namespace {

// 100 kN per mm up to 0.4 mm, then 10 kN per mm; 0.01 mm per point.
struct LiveSeries
{
    std::vector<double> x, y;
    explicit LiveSeries(int count, double scale = 1)
    {
        for (int j = 0; j < count; ++j) {
            const double X = j / 100.0;
            x.push_back(X);
            y.push_back(scale * (X <= 0.4 ? 100 * X : 36 + 10 * X));
        }
    }
    SeriesPoints points() const
    {
        return {static_cast<int32_t>(x.size()), [this](int32_t j) { return x[j]; },
                [this](int32_t j) { return y[j]; }};
    }
};

} // namespace

TEST(LiveProofTest, FoundAboveTheForceBoundClearedBelow)
{
    Settings s;
    s.sys.NumericRounding = true;
    ANALYSISRESULT r;
    r.fLe = 50; // live offset 1.5 × 0.1 = 0.15 mm
    r.fSo = 100;
    const LiveSeries series(60);
    EXPECT_TRUE(CalcLiveElasticSlope(r, series.points(), 50, 0, s.sys, s.para, s.sys.StressStrainCurve));
    EXPECT_EQ(r.nP1, 5);
    EXPECT_EQ(r.nP2, 30);
    EXPECT_FLOAT_EQ(r.fElasticSlope, 100);
    EXPECT_EQ(r.nPp, 57); // 36 + 10 X ≤ 100 X − 15 from X = 0.567 on
    EXPECT_FLOAT_EQ(r.fFp, 41.7f);
    EXPECT_FLOAT_EQ(r.fDp, 0.57f);
    EXPECT_EQ(r.fRp, 415); // 417 MPa rounded to a multiple of 5

    // Not yet past the offset line.
    EXPECT_FALSE(
        CalcLiveElasticSlope(r, LiveSeries(50).points(), 50, 0, s.sys, s.para, s.sys.StressStrainCurve));
    EXPECT_EQ(r.nPp, 0);
    EXPECT_EQ(r.fFp, 0);
    EXPECT_EQ(r.fRp, 0);

    // Found with 0.834 kN: below the bound of 1.0, cleared.
    const LiveSeries small(60, 0.02);
    EXPECT_FALSE(CalcLiveElasticSlope(r, small.points(), 1, 0, s.sys, s.para, s.sys.StressStrainCurve));
    EXPECT_EQ(r.nPp, 0);
    EXPECT_EQ(r.fDp, 0);

    // Without a valid Le the line collapses: nothing found.
    r.fLe = 0;
    EXPECT_FALSE(CalcLiveElasticSlope(r, series.points(), 50, 0, s.sys, s.para, s.sys.StressStrainCurve));
}

TEST(LiveProofTest, StressStrainAndStalePoints)
{
    Settings s;
    s.sys.StressStrainCurve = true;
    s.para.ModulusMethod = 0; // the live slope is the two-point slope all the same
    ANALYSISRESULT r;
    r.fLe = 50;
    r.fLo = 200; // live offset 0.075 % strain
    r.fF1 = 3;
    r.fElasticSlope = 77;
    const LiveSeries series(80, 10); // strain %, stress MPa
    EXPECT_TRUE(CalcLiveElasticSlope(r, series.points(), 0, 500, s.sys, s.para, s.sys.StressStrainCurve));
    EXPECT_EQ(r.fF1, 0);
    EXPECT_FLOAT_EQ(r.fR1, 50);
    EXPECT_FLOAT_EQ(r.fE2, 0.3f);
    // The line rose at 1000 MPa per %; the record keeps no slope of stress over strain.
    EXPECT_FLOAT_EQ(r.fElasticSlope, 77);
    // 360 + 100 X ≤ 1000 X − 75 from X = 0.483 on
    EXPECT_EQ(r.nPp, 49);
    EXPECT_FLOAT_EQ(r.fEp, 0.49f);
    EXPECT_FLOAT_EQ(r.fRp, 409);

    // The next test: an empty series. The previous P1 and P2 must not define a line.
    EXPECT_FALSE(
        CalcLiveElasticSlope(r, LiveSeries(0).points(), 0, 0, s.sys, s.para, s.sys.StressStrainCurve));
    EXPECT_EQ(r.fR1, 0);
    EXPECT_EQ(r.fE2, 0);
    EXPECT_EQ(r.fElasticSlope, 77);
    EXPECT_EQ(r.fEp, 0);
}
