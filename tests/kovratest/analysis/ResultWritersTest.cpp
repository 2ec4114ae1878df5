#include "kovratest/analysis/ResultWriters.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultCalculators.h"
#include "kovratest/records/ResultsSchema.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

using R = ANALYSISRESULT;
using P = BoardPoint;
using C = BoardCell;

// Every value a writer reads, each chosen so that its text shows the format.
R fullRecord()
{
    R r{};
    r.fSo = 78.54f;
    r.fLo = 50;
    r.fLe = 50;
    r.fFm = 35.2107f;
    r.fRm = 1300;
    r.fDm = 12.3456f;
    r.nPm = 120;
    r.fAg = 10.256f;
    r.fAgt = 11.5f;
    r.fFmax = 0.0456f;
    r.fFmin = 0.0123f;
    r.fFmean = 0.0333f;
    r.fPeelMaxStrength = 1.5f;
    r.fPeelMinStrength = 0.5f;
    r.fPeelMeanStrength = 1.25f;
    r.fAValue = 123.456f;
    r.fFeH = 0.0875f;
    r.fReH = 235.456f;
    r.fDeH = 12.3456f;
    r.nPeH = 80;
    r.fFeL = 20.5f;
    r.fReL = 220.004f;
    r.fDeL = 3.14159f;
    r.nPeL = -1;
    r.fFe = 21.25f;
    r.fRe = 230;
    r.fAe = 2.345f;
    r.fDe = 4.5678f;
    r.nPe = 90;
    r.fF1 = 5;
    r.fR1 = 50;
    r.fD1 = 0.1f;
    r.nP1 = 0;
    r.fF2 = 6.5f;
    r.fR2 = 65;
    r.fD2 = 0.13f;
    r.nP2 = -3;
    r.fElasticSlope = 157.08f;
    r.fFp = 30.5f;
    r.fRp = 1300;
    r.fFp1 = 28.25f;
    r.fRp1 = 1250.5f;
    r.fDp = 0.1235f; // a float just below the half: 0.123
    r.nPp = 100;
    r.fFt = 31.5f;
    r.fRt = 1250.678f;
    r.fDt = 0.0005f;
    r.nPt = 110;
    r.fSu = 40.125f; // a binary tie: 40.13
    r.fZ = 48.756f;
    r.fLu = 56.2345f; // a float a little above the half: 56.235
    r.fA = 0.00005f;
    r.fFbreak = 0.0456f;
    r.fRbreak = 12.345f;
    r.fDbreak = 100.5f;
    r.fAbreak = 201;
    r.fElongAtSpecStress = 25;
    r.fStressAtSpecElong = 0.5f;
    r.fL1 = 1.5f;
    r.fL2 = 2.25f;
    r.fL3 = 3.125f;
    r.fDelta1 = 0.1f;
    r.fDelta2 = 0.2345f;
    r.fDelta3 = 10;
    for (int i = 0; i < 10; ++i) {
        r.fActualForce[i] = i + 1.5f;
        r.fActualDefor[i] = 0.25f * (i + 1);
    }
    return r;
}

struct Text
{
    const char *column;
    const char *kN;
    const char *N = nullptr;  // nullptr: as in kN
    const char *missing = ""; // the text when the value is missing
};

struct Label
{
    P point;
    C cell;
    const char *text;
};

struct Case
{
    const char *what;
    ResultWriter writer;
    std::vector<int32_t> types;
    std::vector<Text> columns;
    std::vector<Label> labels;
    std::vector<float R::*> zeroed; // tested fields a missing value sets to 0
    std::function<void(R &)> adjust = nullptr;
    int32_t choice = -1; // the bend shape or the vehicle-wire method
};

const std::vector<Label> PmLabels{{P::Pm, C::Load, "35.21"},
                                  {P::Pm, C::Stress, "1300.00"},
                                  {P::Pm, C::Defor, "12.346"},
                                  {P::Pm, C::Index, "120"}};
const std::vector<float R::*> PmFields{&R::fFm, &R::fRm, &R::fDm};

const std::vector<Case> &cases()
{
    static const std::vector<Case> all{
        {"metal tension",
         ResultWriter::MaxForce,
         {1},
         {{"最大力", "35.21"},
          {"抗拉强度", "1300"},
          {"最大力非比例伸长率", "10.26"},
          {"最大力总伸长率", "11.50", nullptr, "0"}},
         PmLabels,
         {&R::fFm, &R::fRm, &R::fDm, &R::fAg, &R::fAgt}},
        {"compression, wheel compression",
         ResultWriter::MaxForce,
         {2, 5},
         {{"最大压缩力", "35.21", "35.21070"}, {"抗压强度", "1300"}},
         PmLabels,
         PmFields},
        {"bend",
         ResultWriter::MaxForce,
         {3},
         {{"最大力", "35.21", "35.21070"}, {"抗弯强度", "1300"}},
         PmLabels,
         PmFields},
        // fRm is already the shear strength: written as it is.
        {"shear",
         ResultWriter::MaxForce,
         {4},
         {{"最大力", "35.21", "35.21070"}, {"剪切强度", "1300"}},
         PmLabels,
         PmFields},
        {"steel strand, wire, bar",
         ResultWriter::MaxForce,
         {7, 8, 14},
         {{"最大力", "35.21", "35.21070"},
          {"抗拉强度", "1300"},
          {"屈强比", "1"},
          {"最大力总伸长", "12.35", nullptr, "0"},
          {"最大力总伸长率", "11.50", nullptr, "0"}},
         PmLabels,
         {&R::fFm, &R::fRm, &R::fDm, &R::fAgt}},
        {"vehicle wire, conductor",
         ResultWriter::MaxForce,
         {9},
         {{"导体附件最大力", "35.21"}, {"导体附件抗拉强度", "1300"}},
         PmLabels,
         PmFields,
         nullptr,
         5},
        {"vehicle wire, lock",
         ResultWriter::MaxForce,
         {9},
         {{"自锁装置拔出力", "35.21"}},
         PmLabels,
         PmFields,
         nullptr,
         2},
        {"vehicle wire, sheath insert",
         ResultWriter::MaxForce,
         {9},
         {{"插入护套力", "35.21"}},
         PmLabels,
         PmFields,
         nullptr,
         3},
        {"vehicle wire, sheath hold",
         ResultWriter::MaxForce,
         {9},
         {{"护套保持力", "35.21"}},
         PmLabels,
         PmFields,
         nullptr,
         4},
        {"vehicle wire, plug test: the board row only",
         ResultWriter::MaxForce,
         {9},
         {},
         PmLabels,
         PmFields,
         nullptr,
         0},
        {"tear",
         ResultWriter::MaxForce,
         {10},
         {{"最大力", "35210.7", "35.21"}, {"撕裂强度", "1300"}},
         {{P::Pm, C::Load, "35.2"},
          {P::Pm, C::Stress, "1300.00"},
          {P::Pm, C::Defor, "12.346"},
          {P::Pm, C::Index, "120"}},
         PmFields},
        {"rubber",
         ResultWriter::MaxForce,
         {11},
         {{"最大力", "35.21"}, {"拉伸强度", "1300"}},
         PmLabels,
         PmFields},
        {"adhesive shear",
         ResultWriter::MaxForce,
         {12},
         {{"最大力", "35210.70", "35.21070"}, {"拉伸剪切强度", "1300"}},
         PmLabels,
         PmFields},
        // No stress: the stress label and fRm are left alone.
        {"metal scaffolding",
         ResultWriter::MaxForce,
         {13},
         {{"最大力", "35.21"}},
         {{P::Pm, C::Load, "35.21"}, {P::Pm, C::Defor, "12.346"}, {P::Pm, C::Index, "120"}},
         {&R::fFm, &R::fDm}},
        {"slippage",
         ResultWriter::MaxForce,
         {15},
         {{"最大力", "35.21"}},
         {{P::Pm, C::Load, "35.21"}, {P::Pm, C::Stress, "1300.00"}},
         {&R::fFm, &R::fRm}},
        {"cupping", ResultWriter::MaxForce, {17}, {{"最大扭距", "35.21"}}, PmLabels, PmFields},
        {"pressboard",
         ResultWriter::MaxForce,
         {18},
         {{"F", "35.21", "35.21070"}, {"σ", "1300"}},
         PmLabels,
         PmFields},
        {"wood panels",
         ResultWriter::MaxForce,
         {100},
         {{"最大力", "35210.7", "35.2"}, {"强度", "1300"}},
         {{P::Pm, C::Load, "35.2"},
          {P::Pm, C::Stress, "1300.00"},
          {P::Pm, C::Defor, "12.346"},
          {P::Pm, C::Index, "120"}},
         PmFields},

        {"peel",
         ResultWriter::Peel,
         {6},
         {{"最大力", "45.60", "0.05"},
          {"最小力", "12.30", "0.01"},
          {"平均力", "33.30", "0.03"},
          {"最大剥离强度", "1.50"},
          {"最小剥离强度", "0.50"},
          {"平均剥离强度", "1.25"}},
         {},
         {&R::fFmax, &R::fFmin, &R::fFmean, &R::fPeelMaxStrength, &R::fPeelMinStrength,
          &R::fPeelMeanStrength}},
        // Untested: 0 is written as 0.00 and kept.
        {"A value", ResultWriter::AValue, {5}, {{"A值", "123.46", nullptr, "0.00"}}, {}, {}},

        {"upper yield, tension",
         ResultWriter::UpperYield,
         {1},
         {{"上屈服力", "0.09"}, {"上屈服强度", "235.46"}},
         {{P::PeH, C::Load, "0.09"},
          {P::PeH, C::Stress, "235.46"},
          {P::PeH, C::Defor, "12.346"},
          {P::PeH, C::Index, "80"}},
         {&R::fFeH, &R::fReH, &R::fDeH}},
        // The yield force in the force unit, as 最大力 and 断裂力.
        {"upper yield, rubber",
         ResultWriter::UpperYield,
         {11},
         {{"屈服力", "0.09"}, {"屈服点拉伸应力", "235.46"}, {"屈服点伸长", "12.35"}},
         {{P::PeH, C::Load, "0.09"},
          {P::PeH, C::Stress, "235.46"},
          {P::PeH, C::Defor, "12.346"},
          {P::PeH, C::Index, "80"}},
         {&R::fFeH, &R::fReH, &R::fDeH}},
        {"upper yield, rubber, 87.5",
         ResultWriter::UpperYield,
         {11},
         {{"屈服力", "87.50"}, {"屈服点拉伸应力", "235.46"}, {"屈服点伸长", "12.35"}},
         {{P::PeH, C::Load, "87.50"},
          {P::PeH, C::Stress, "235.46"},
          {P::PeH, C::Defor, "12.346"},
          {P::PeH, C::Index, "80"}},
         {&R::fFeH, &R::fReH, &R::fDeH},
         [](R &r) { r.fFeH = 87.5f; }},
        {"lower yield, tension",
         ResultWriter::LowerYield,
         {1},
         {{"下屈服力", "20.50"}, {"下屈服强度", "220"}},
         {{P::PeL, C::Load, "20.50"},
          {P::PeL, C::Stress, "220.00"},
          {P::PeL, C::Defor, "3.142"},
          {P::PeL, C::Index, "0"}},
         {&R::fFeL, &R::fReL, &R::fDeL}},
        {"lower yield, compression",
         ResultWriter::LowerYield,
         {2},
         {{"压缩屈服力", "20.50"}, {"压缩屈服强度", "220"}},
         {{P::PeL, C::Load, "20.50"},
          {P::PeL, C::Stress, "220.00"},
          {P::PeL, C::Defor, "3.142"},
          {P::PeL, C::Index, "0"}},
         {&R::fFeL, &R::fReL, &R::fDeL}},
        {"yield point extension, tension",
         ResultWriter::YieldPointExtension,
         {1},
         {{"屈服点延伸率", "2.35"}},
         {{P::Pe, C::Load, "21.25"},
          {P::Pe, C::Stress, "230.00"},
          {P::Pe, C::Defor, "4.57"},
          {P::Pe, C::Index, "90"}},
         {&R::fFe, &R::fRe, &R::fAe, &R::fDe}},
        {"yield point extension, rubber",
         ResultWriter::YieldPointExtension,
         {11},
         {{"屈服点伸长率", "2.35"}},
         {{P::Pe, C::Load, "21.25"},
          {P::Pe, C::Stress, "230.00"},
          {P::Pe, C::Defor, "4.57"},
          {P::Pe, C::Index, "90"}},
         {&R::fFe, &R::fRe, &R::fAe, &R::fDe}},

        {"modulus, tension and compression",
         ResultWriter::Modulus,
         {1, 2},
         {{"弹性模量", "100.0", nullptr, ""}},
         {},
         {}},
        {"modulus, steel strand", ResultWriter::Modulus, {7}, {{"弹性模量", "100.0", nullptr, ""}}, {}, {}},
        {"modulus, round bend bar",
         ResultWriter::Modulus,
         {3},
         {{"弹性模量", "21.22", nullptr, ""}},
         {},
         {},
         [](R &r) {
             r.fElasticSlope = 0.5f;
             r.fDim1 = 10;
             r.fSpan = 100;
         },
         0},
        {"modulus, bend plate",
         ResultWriter::Modulus,
         {3},
         {{"弹性模量", "312.50", nullptr, ""}},
         {},
         {},
         [](R &r) {
             r.fElasticSlope = 0.5f;
             r.fWidth = 50;
             r.fDim2 = 2;
             r.fSpan = 100;
         },
         1},
        {"modulus, bend tube: nothing written", ResultWriter::Modulus, {3}, {}, {}, {}, nullptr, 2},
        // The slope in the force unit per mm: 0.2 kN/mm gives 8000, 0.2 N/mm 8.
        {"modulus, wood panels",
         ResultWriter::Modulus,
         {100},
         {{"弹性模量", "8000", "8", ""}},
         {},
         {},
         [](R &r) {
             r.fElasticSlope = 0.2f;
             r.fSupportSpan = 200;
             r.fWidth = 50;
             r.fThickness = 10;
         }},

        {"proof point, tension",
         ResultWriter::Rp,
         {1},
         {{"规定非比例延伸力", "30.50"},
          {"规定非比例延伸力1", "28.25"},
          {"规定非比例延伸强度", "1300"},
          {"规定非比例延伸强度1", "1250.5"}},
         {{P::Pp, C::Load, "30.50"},
          {P::Pp, C::Stress, "1300.00"},
          {P::Pp, C::Defor, "0.123"},
          {P::Pp, C::Index, "100"}},
         {&R::fFp, &R::fRp, &R::fFp1, &R::fRp1, &R::fDp}},
        {"proof point, compression",
         ResultWriter::Rp,
         {2},
         {{"规定非比例压缩力", "30.50"}, {"规定非比例压缩应力", "1300"}},
         {{P::Pp, C::Load, "30.50"},
          {P::Pp, C::Stress, "1300.00"},
          {P::Pp, C::Defor, "0.123"},
          {P::Pp, C::Index, "100"}},
         {&R::fFp, &R::fRp, &R::fDp}},
        {"proof point, steels",
         ResultWriter::Rp,
         {7, 8, 14},
         {{"规定非比例延伸力", "30.50"}, {"规定非比例延伸强度", "1300"}, {"屈强比", "1.0"}},
         {{P::Pp, C::Load, "30.50"},
          {P::Pp, C::Stress, "1300.00"},
          {P::Pp, C::Defor, "0.123"},
          {P::Pp, C::Index, "100"}},
         {&R::fFp, &R::fRp, &R::fDp}},
        // fDt 0.0005 is below the tension's 0.001 and above the compression's 0.0001.
        {"total extension, tension and steels",
         ResultWriter::Rt,
         {1, 7, 8, 14},
         {{"规定总延伸力", "31.50"}, {"规定总延伸强度", "1250.68"}},
         {{P::Pt, C::Load, "31.50"},
          {P::Pt, C::Stress, "1250.68"},
          {P::Pt, C::Defor, ""},
          {P::Pt, C::Index, "110"}},
         {&R::fFt, &R::fRt, &R::fDt}},
        {"total extension, compression",
         ResultWriter::Rt,
         {2},
         {{"规定总压缩力", "31.50"}, {"规定总压缩应力", "1250.68"}},
         {{P::Pt, C::Load, "31.50"},
          {P::Pt, C::Stress, "1250.68"},
          {P::Pt, C::Defor, "0.001"},
          {P::Pt, C::Index, "110"}},
         {&R::fFt, &R::fRt, &R::fDt}},

        {"reduction of area",
         ResultWriter::ReductionOfArea,
         {1, 8},
         {{"断后面积", "40.13"}, {"断面收缩率", "48.76"}},
         {},
         {&R::fSu, &R::fZ}},
        // Tension keeps three decimals and counts A as present down to 0.00001.
        {"elongation after fracture, tension",
         ResultWriter::ElongationAfterFracture,
         {1},
         {{"断后标距", "56.235"}, {"断后伸长率", "0.0"}},
         {},
         {&R::fLu, &R::fA}},
        {"elongation after fracture, steels",
         ResultWriter::ElongationAfterFracture,
         {7, 8, 14},
         {{"断后标距", "56.23"}, {"断后伸长率", ""}},
         {},
         {&R::fLu, &R::fA}},

        {"break values",
         ResultWriter::Break,
         {11},
         {{"断裂力", "0.05"}, {"断裂拉伸强度", "12.35"}, {"拉断时伸长", "100.5"}, {"拉断伸长率", "201.00"}},
         {},
         {&R::fFbreak, &R::fRbreak, &R::fDbreak, &R::fAbreak}},
        {"elongation at a specified stress",
         ResultWriter::ElongationAtSpecifiedStress,
         {11},
         {{"定应力伸长率", "50.0"}},
         {},
         {&R::fElongAtSpecStress}},
        {"stress at a specified elongation",
         ResultWriter::StressAtSpecifiedElongation,
         {11},
         {{"定伸应力", "6.366", "0.006"}},
         {},
         {&R::fStressAtSpecElong}},
        {"scaffolding",
         ResultWriter::Scaffolding,
         {13},
         {{"L1", "1.5"}, {"L2", "2.25"}, {"L3", "3.125"}, {"Δ1", "0.1"}, {"Δ2", "0.235"}, {"Δ3", "10.0"}},
         {},
         {&R::fL1, &R::fL2, &R::fL3, &R::fDelta1, &R::fDelta2, &R::fDelta3}},
        {"spring forces",
         ResultWriter::SpringActualForces,
         {101},
         {{"实际力值1", "1.5"},
          {"实际力值2", "2.5"},
          {"实际力值3", "3.5"},
          {"实际力值4", "4.5"},
          {"实际力值5", "5.5"},
          {"实际力值6", "6.5"},
          {"实际力值7", "7.5"},
          {"实际力值8", "8.5"},
          {"实际力值9", "9.5"},
          {"实际力值10", "10.5"}},
         {},
         {}},
        {"spring deformations",
         ResultWriter::SpringActualDeformations,
         {101},
         {{"实际变形1", "0.25"},
          {"实际变形2", "0.5"},
          {"实际变形3", "0.75"},
          {"实际变形4", "1.0"},
          {"实际变形5", "1.25"},
          {"实际变形6", "1.5"},
          {"实际变形7", "1.75"},
          {"实际变形8", "2.0"},
          {"实际变形9", "2.25"},
          {"实际变形10", "2.5"}},
         {},
         {}},
        {"slippage", ResultWriter::Slippage, {15}, {{"△S1", "0.25"}, {"△S2", "0.5"}}, {}, {}},
    };
    return all;
}

// Types a writer handles (the rubber, scaffolding, spring and slippage writers
// have no branch and are left out of the refusal sweep).
std::vector<int32_t> handledTypes(ResultWriter writer)
{
    switch (writer) {
    case ResultWriter::MaxForce:
        return {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 100};
    case ResultWriter::Peel:
        return {6};
    case ResultWriter::AValue:
        return {5};
    case ResultWriter::UpperYield:
    case ResultWriter::YieldPointExtension:
        return {1, 11};
    case ResultWriter::LowerYield:
        return {1, 2};
    case ResultWriter::Modulus:
        return {1, 2, 3, 7, 100};
    case ResultWriter::Rp:
    case ResultWriter::Rt:
        return {1, 2, 7, 8, 14};
    case ResultWriter::ReductionOfArea:
        return {1, 8};
    case ResultWriter::ElongationAfterFracture:
        return {1, 7, 8, 14};
    default:
        return {};
    }
}

// The board texts that changed, as "row cell=text", for readable failures.
using Labels = QMap<QPair<int, int>, QString>;
std::string changed(const Labels &labels)
{
    std::string out;
    for (auto it = labels.begin(); it != labels.end(); ++it)
        if (it.value() != QLatin1String("old"))
            out += std::to_string(it.key().first) + " " + std::to_string(it.key().second) + "=" +
                   it.value().toStdString() + "; ";
    return out;
}

const char *const Typed = "typed";
const char *const Old = "old";

class ResultWritersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        CreateResultsDatabase(dir->filePath("KovraTest.db"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    // Each test works on its own copy of one database made from the schema.
    void SetUp() override
    {
        ASSERT_TRUE(own.isValid());
        ASSERT_TRUE(QFile::copy(dir->filePath("KovraTest.db"), own.filePath("KovraTest.db")));
        connection.Open(own.filePath("KovraTest.db"));
        set.SetConnection(&connection);
        sys.CurMaxLoad = 600;
        para.ModulusMethod = 1;
        resetLabels();
    }

    void resetLabels()
    {
        labels.clear();
        for (int p = 0; p < BoardPointCount; ++p)
            for (int c = 0; c < 4; ++c)
                labels[{p, c}] = QString::fromLatin1(Old);
    }

    // The specimen table of the type, open on one new row whose every text
    // column holds "typed".
    void openTypedRow(int32_t type)
    {
        if (set.Active())
            set.Cancel();
        set.Close();
        set.SetTableName(TestTypeTable(type));
        set.Open();
        set.Append();
        for (int c = 0; c < set.FieldCount(); ++c)
            if (!set.IsBlobField(c))
                set.Fields(c).SetAsString(QString::fromLatin1(Typed));
    }

    void write(ResultWriter writer, int32_t choice = -1, bool keepsTyped = false)
    {
        const ResultTarget target{r,
                                  sys,
                                  para,
                                  &set,
                                  [this](P point, C cell, const QString &text) {
                                      labels[{int(point), int(cell)}] = text;
                                  },
                                  choice,
                                  choice,
                                  true,
                                  keepsTyped};
        WriteResults(writer, target);
    }

    std::string column(const char *name) const
    {
        return set.FieldByName(QString::fromUtf8(name)).AsString().toStdString();
    }
    std::string label(P point, C cell) const { return labels.value({int(point), int(cell)}).toStdString(); }

    static QTemporaryDir *dir;
    AnsweringMessageService messages;
    QTemporaryDir own;
    DbConnection connection;
    RecordSet set;
    SYSPARA sys;
    ANALYSISPARA para;
    R r{};
    QMap<QPair<int, int>, QString> labels;
};

QTemporaryDir *ResultWritersTest::dir = nullptr;

} // namespace

TEST_F(ResultWritersTest, EveryWriterForEveryTypeInBothForceUnits)
{
    for (const Case &c : cases()) {
        for (int32_t type : c.types) {
            for (const double capacity : {600.0, 5.0}) {
                const bool kN = capacity > 5;
                SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(type) + (kN ? ", kN" : ", N"));
                sys.CurMaxLoad = capacity;
                sys.CurrentTestType = type;

                // Present values.
                r = fullRecord();
                if (c.adjust)
                    c.adjust(r);
                openTypedRow(type);
                resetLabels();
                write(c.writer, c.choice);
                EXPECT_EQ(set.GetState(), RecordSet::State::Insert);
                for (const Text &t : c.columns)
                    EXPECT_EQ(column(t.column), kN || !t.N ? t.kN : t.N) << t.column;
                QStringList written;
                for (const Text &t : c.columns)
                    written << QString::fromUtf8(t.column);
                for (int i = 0; i < set.FieldCount(); ++i) {
                    if (!set.IsBlobField(i) && !written.contains(set.FieldNames()[i])) {
                        EXPECT_EQ(set.Fields(i).AsString().toStdString(), Typed)
                            << set.FieldNames()[i].toStdString();
                    }
                }
                auto expected = [&](bool missing) {
                    QMap<QPair<int, int>, QString> want;
                    for (int p = 0; p < BoardPointCount; ++p)
                        for (int k = 0; k < 4; ++k)
                            want[{p, k}] = QString::fromLatin1(Old);
                    for (const Label &l : c.labels)
                        want[{int(l.point), int(l.cell)}] =
                            missing ? QString::fromLatin1(l.cell == C::Index ? "0" : "")
                                    : QString::fromUtf8(l.text);
                    return want;
                };
                EXPECT_EQ(changed(labels), changed(expected(false)));

                // A second call gives the same texts and the same record.
                const QByteArray once = AnalysisResultBytes(r);
                std::vector<std::string> texts;
                for (const Text &t : c.columns)
                    texts.push_back(column(t.column));
                write(c.writer, c.choice);
                EXPECT_EQ(AnalysisResultBytes(r), once);
                for (int i = 0; i < int(c.columns.size()); ++i)
                    EXPECT_EQ(column(c.columns[i].column), texts[i]);
                EXPECT_EQ(changed(labels), changed(expected(false)));
                set.Cancel();
                EXPECT_EQ(messages.texts(), QStringList());
                messages.shown.clear();

                // Missing values: "" or "0", the tested fields exactly 0.
                r = R{};
                for (float R::*field : c.zeroed)
                    r.*field = -0.5f;
                openTypedRow(type);
                resetLabels();
                write(c.writer, c.choice);
                for (const Text &t : c.columns)
                    EXPECT_EQ(column(t.column), t.missing) << t.column;
                for (float R::*field : c.zeroed)
                    EXPECT_EQ(r.*field, 0.0f);
                EXPECT_EQ(changed(labels), changed(expected(true)));
                set.Cancel();

                // A closed set (no row shown): the board shows the values
                // and indexes, and the record is left, as with a row; no
                // column is there to write.
                r = fullRecord();
                if (c.adjust)
                    c.adjust(r);
                set.Close();
                resetLabels();
                write(c.writer, c.choice);
                EXPECT_EQ(AnalysisResultBytes(r), once);
                EXPECT_EQ(changed(labels), changed(expected(false)));
            }
        }
    }
}

TEST_F(ResultWritersTest, TypesAWriterDoesNotHandleLeaveTheRowAlone)
{
    const int32_t allTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 100, 101, 102};
    for (int w = 0; w <= int(ResultWriter::ElongationAfterFracture); ++w) {
        const auto writer = static_cast<ResultWriter>(w);
        if (writer == ResultWriter::ElasticPoints)
            continue;
        const std::vector<int32_t> handled = handledTypes(writer);
        for (int32_t type : allTypes) {
            if (std::find(handled.begin(), handled.end(), type) != handled.end())
                continue;
            SCOPED_TRACE("writer " + std::to_string(w) + ", type " + std::to_string(type));
            sys.CurrentTestType = type;
            r = R{};
            const QByteArray before = AnalysisResultBytes(r);
            set.Close();
            set.SetTableName(TestTypeTable(type));
            set.Open();
            resetLabels();
            write(writer);
            EXPECT_EQ(set.GetState(), RecordSet::State::Browse);
            EXPECT_EQ(AnalysisResultBytes(r), before);
            EXPECT_EQ(changed(labels), "");
        }
    }
}

TEST_F(ResultWritersTest, ElasticMarksFollowTheirForceWithOrWithoutARecordSet)
{
    r = fullRecord();
    r.fF2 = 0.0001f; // the bound itself is missing
    set.Close();
    write(ResultWriter::ElasticPoints);
    EXPECT_EQ(label(P::P1, C::Index), "0"); // nP1 0 shown from the index itself
    EXPECT_EQ(label(P::P1, C::Load), "5.00");
    EXPECT_EQ(label(P::P1, C::Stress), "50.00");
    EXPECT_EQ(label(P::P1, C::Defor), "0.10");
    EXPECT_EQ(label(P::P2, C::Index), "0");
    EXPECT_EQ(label(P::P2, C::Load), "");
    EXPECT_EQ(label(P::P2, C::Stress), "");
    EXPECT_EQ(label(P::P2, C::Defor), "");
    EXPECT_EQ(r.fF2, 0.0f);
    EXPECT_EQ(r.fR2, 65.0f);
    EXPECT_EQ(r.nP2, -3);

    // A present mark shows its index as it is; an open set is not put in edit state.
    r.fF2 = 6.5f;
    sys.CurrentTestType = 4;
    set.SetTableName(TestTypeTable(4));
    set.Open();
    write(ResultWriter::ElasticPoints);
    EXPECT_EQ(label(P::P2, C::Index), "-3");
    EXPECT_EQ(label(P::P2, C::Stress), "65.00");
    EXPECT_EQ(set.GetState(), RecordSet::State::Browse);
}

// A modulus that cannot be computed is written empty, as the strengths beside it.
TEST_F(ResultWritersTest, GuardsOfTheModulusAndTheYieldRatio)
{
    // Tension: Lo of 0.004 fails its bound.
    sys.CurrentTestType = 1;
    r = fullRecord();
    r.fLo = 0.004f;
    openTypedRow(1);
    write(ResultWriter::Modulus);
    EXPECT_EQ(column("弹性模量"), "");

    // Bend: the bar's own dimensions guard the division, not So.
    sys.CurrentTestType = 3;
    r = fullRecord();
    r.fElasticSlope = 0.5f;
    r.fSpan = 100;
    r.fDim1 = 10;
    r.fSo = 0;
    openTypedRow(3);
    write(ResultWriter::Modulus, 0);
    EXPECT_EQ(column("弹性模量"), "21.22");
    r.fDim1 = 0;
    r.fSo = 78.54f;
    write(ResultWriter::Modulus, 0);
    EXPECT_EQ(column("弹性模量"), "");
    r.fWidth = 50;
    r.fDim2 = 0;
    write(ResultWriter::Modulus, 1);
    EXPECT_EQ(column("弹性模量"), "");

    // Steel strand multiplies by Le: none gives 0.0.
    sys.CurrentTestType = 7;
    r = fullRecord();
    r.fLe = 0;
    openTypedRow(7);
    write(ResultWriter::Modulus);
    EXPECT_EQ(column("弹性模量"), "0.0");

    // The fixed modulus keeps what was typed, but the row is in edit state.
    para.ModulusMethod = 2;
    for (int32_t type : {1, 2, 3, 7}) {
        sys.CurrentTestType = type;
        r = fullRecord();
        set.Cancel();
        set.Close();
        set.SetTableName(TestTypeTable(type));
        set.Open();
        set.Append();
        write(ResultWriter::Modulus, 0);
        EXPECT_EQ(set.GetState(), RecordSet::State::Insert) << type;
        EXPECT_EQ(column("弹性模量"), "") << type;
        set.Cancel();
    }
    sys.CurrentTestType = 100;
    r = fullRecord();
    r.fElasticSlope = 0.2f;
    r.fSupportSpan = 200;
    r.fWidth = 50;
    r.fThickness = 10;
    openTypedRow(100);
    write(ResultWriter::Modulus);
    EXPECT_EQ(column("弹性模量"), "8000");
    para.ModulusMethod = 1;

    // Yield ratio: Rp present, no Rm: empty, and Rp kept.
    sys.CurrentTestType = 14;
    r = fullRecord();
    r.fRm = 0;
    openTypedRow(14);
    write(ResultWriter::Rp);
    EXPECT_EQ(column("规定非比例延伸强度"), "1300");
    EXPECT_EQ(column("屈强比"), "");
    EXPECT_EQ(r.fRp, 1300.0f);
    // Rm 1300, Rp 1200: two decimals at most.
    r.fRm = 1300;
    r.fRp = 1200;
    write(ResultWriter::Rp);
    EXPECT_EQ(column("屈强比"), "0.92");
    // The maximum-force writer: no proof point gives a ratio of 0.
    r.fRp = 0;
    write(ResultWriter::MaxForce);
    EXPECT_EQ(column("屈强比"), "0");
}

// On a row whose results are typed, a value missing for want of what it is
// computed from keeps its column (a strength without its force, the yield
// ratio without Rp), its field taking the text; a missing size still
// empties it. The steel boards' typed Agt is never written; tension's Ag
// and Agt come from the curve alone and are written as on any row.
TEST_F(ResultWritersTest, ATypedRowKeepsWhatNothingComputes)
{
    sys.CurrentTestType = 14;
    openTypedRow(14);
    const auto type = [this](const char *name, const char *text) {
        set.FieldByName(QString::fromUtf8(name)).SetAsString(QString::fromUtf8(text));
    };
    type("最大力", "");
    type("抗拉强度", "500");
    type("屈强比", "0.8");
    type("最大力总伸长率", "4.5");
    r = R{};
    write(ResultWriter::MaxForce, -1, true);
    EXPECT_EQ(column("抗拉强度"), "500");
    EXPECT_EQ(r.fRm, 500.0f);
    EXPECT_EQ(column("屈强比"), "0.8");
    EXPECT_EQ(column("最大力总伸长率"), "4.5");

    // A force over no area: no strength.
    r.fFm = 30;
    r.fRm = 0;
    write(ResultWriter::MaxForce, -1, true);
    EXPECT_EQ(column("最大力"), "30.00");
    EXPECT_EQ(column("抗拉强度"), "");
    EXPECT_EQ(r.fRm, 0.0f);
    EXPECT_EQ(column("屈强比"), "0.8");
    EXPECT_EQ(column("最大力总伸长率"), "4.5");
    // Both strengths: the ratio is theirs.
    r.fRm = 400;
    r.fRp = 300;
    write(ResultWriter::MaxForce, -1, true);
    EXPECT_EQ(column("屈强比"), "0.75");

    // Any other row: written as the record holds them.
    r = R{};
    type("抗拉强度", "500");
    write(ResultWriter::MaxForce);
    EXPECT_EQ(column("抗拉强度"), "");
    EXPECT_EQ(column("屈强比"), "");
    EXPECT_EQ(column("最大力总伸长率"), "0");

    sys.CurrentTestType = 1;
    openTypedRow(1);
    type("最大力非比例伸长率", "3.5");
    type("最大力总伸长率", "4.5");
    type("上屈服强度", "350");
    r = R{};
    write(ResultWriter::MaxForce, -1, true);
    EXPECT_EQ(column("最大力非比例伸长率"), "");
    EXPECT_EQ(column("最大力总伸长率"), "0");
    write(ResultWriter::UpperYield, -1, true);
    EXPECT_EQ(column("上屈服强度"), "350");
    EXPECT_EQ(r.fReH, 350.0f);
}

TEST_F(ResultWritersTest, ValuesAtTheBoundAndTheEmptySet)
{
    sys.CurrentTestType = 1;
    // An open set without rows (its last row deleted): the board shows the
    // values, and no row is made for them.
    set.Close();
    set.SetTableName(TestTypeTable(1));
    set.Open();
    ASSERT_EQ(set.RecordCount(), 0);
    r = R{};
    r.fFm = 0.0001f;
    r.fRm = 0.00012f;
    write(ResultWriter::MaxForce);
    EXPECT_EQ(set.GetState(), RecordSet::State::Browse);
    EXPECT_EQ(r.fFm, 0.0f);
    EXPECT_EQ(label(P::Pm, C::Stress), "0.00");
    StoreAnalysisIntoRecord(&set, r);
    EXPECT_EQ(set.GetState(), RecordSet::State::Browse);
    set.Close();
    set.Open();
    EXPECT_EQ(set.RecordCount(), 0);

    // Not a number is missing.
    r.fFm = std::numeric_limits<float>::quiet_NaN();
    openTypedRow(1);
    write(ResultWriter::MaxForce);
    EXPECT_EQ(column("最大力"), "");
    EXPECT_EQ(r.fFm, 0.0f);
}

TEST_F(ResultWritersTest, AColumnTheTableLacksStopsTheWriterWithTheSetsError)
{
    // The tension writer on the compression table: 最大力 does not exist there.
    sys.CurrentTestType = 1;
    r = fullRecord();
    openTypedRow(2);
    write(ResultWriter::MaxForce);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("最大力")) << messages.shown[0].text.toStdString();
    // What came before the column stays written; nothing after it.
    EXPECT_EQ(label(P::Pm, C::Load), "35.21");
    EXPECT_EQ(label(P::Pm, C::Defor), Old);
    EXPECT_EQ(set.GetState(), RecordSet::State::Insert);
}

// ---- Break values, specified points and lookups on small curves

namespace {

struct SmallCurve
{
    std::vector<float> F, D, S, T;
    SmallCurve(std::vector<float> force, std::vector<float> defor) : F(std::move(force)), D(std::move(defor))
    {
        for (size_t i = 0; i < F.size(); ++i) {
            S.push_back(10.0f + i);
            T.push_back(0.5f * i);
        }
    }
    AnalysisCurve view() const
    {
        AnalysisCurve c;
        c.load = F.data();
        c.defor = D.data();
        c.time = T.data();
        c.count = static_cast<int32_t>(F.size());
        c.stroke = S.data();
        return c;
    }
};

} // namespace

TEST(CurveLookups, FirstSampleThatReachesTheValueWithoutInterpolation)
{
    // Rises to 3, falls to 1, rises to 5.
    const SmallCurve c({0, 1, 2, 3, 1, 2, 5}, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3});
    EXPECT_EQ(DeformationAtForce(c.view(), 2), 1.0f);    // equal: that sample
    EXPECT_EQ(DeformationAtForce(c.view(), 2.5f), 1.5f); // the first rise, not the second
    EXPECT_EQ(DeformationAtForce(c.view(), 4), 3.0f);
    EXPECT_EQ(DeformationAtForce(c.view(), 5.5f), 0.0f); // above every force
    EXPECT_EQ(DeformationAtForce(c.view(), 0), 0.0f);    // not entered: no point
    EXPECT_EQ(ForceAtDeformation(c.view(), 1.2f), 3.0f);
    EXPECT_EQ(ForceAtDeformation(c.view(), 2), 1.0f);
    EXPECT_EQ(ForceAtDeformation(c.view(), 3.1f), 0.0f);
    const SmallCurve empty({}, {});
    EXPECT_EQ(DeformationAtForce(empty.view(), 0), 0.0f);
    EXPECT_EQ(ForceAtDeformation(empty.view(), 0), 0.0f);

    ANALYSISRESULT r{};
    r.fElongAtSpecStress = 7;
    FindSpecifiedStressPoint(r, c.view(), 9);
    EXPECT_EQ(r.fElongAtSpecStress, 0.0f);
    FindSpecifiedElongationPoint(r, c.view(), 2.5f);
    EXPECT_EQ(r.fStressAtSpecElong, 2.0f);
}

// A rubber specimen whose 规定应力 or 规定伸长 is not entered (0): no point is
// taken from the start of a curve that begins under a preload.
TEST(CurveLookups, AnEmptySpecifiedValueFindsNoPoint)
{
    const SmallCurve c({0.02f, 0.5f, 1, 2}, {0.3f, 0.5f, 1, 1.5f});
    ANALYSISRESULT r{};
    for (float empty : {0.0f, -1.0f}) {
        r.fElongAtSpecStress = r.fStressAtSpecElong = 7;
        FindSpecifiedStressPoint(r, c.view(), empty);
        FindSpecifiedElongationPoint(r, c.view(), empty);
        EXPECT_EQ(r.fElongAtSpecStress, 0.0f) << empty;
        EXPECT_EQ(r.fStressAtSpecElong, 0.0f) << empty;
    }
    FindSpecifiedStressPoint(r, c.view(), 0.02f);
    EXPECT_EQ(r.fElongAtSpecStress, 0.3f);
    FindSpecifiedElongationPoint(r, c.view(), 0.3f);
    EXPECT_EQ(r.fStressAtSpecElong, 0.02f);
}

TEST(BreakValues, ThirdSampleFromTheEndAndItsStressAndElongation)
{
    std::vector<float> force(100), defor(100);
    for (int i = 0; i < 100; ++i) {
        force[i] = float(i);
        defor[i] = 2.0f * i;
    }
    const SmallCurve c(force, defor);
    ANALYSISRESULT r{};
    TakeBreakPoint(r, c.view());
    EXPECT_EQ(r.fFbreak, 97.0f);
    EXPECT_EQ(r.fDbreak, 194.0f);
    EXPECT_EQ(r.fSbreak, 107.0f);
    EXPECT_EQ(r.fTbreak, 48.5f);

    // Fewer than three samples: no break point, the values stay.
    for (int n = 0; n < 3; ++n) {
        const SmallCurve shortCurve(std::vector<float>(n, 9.0f), std::vector<float>(n, 9.0f));
        ANALYSISRESULT kept{};
        kept.fFbreak = 1.5f;
        kept.fDbreak = 2.5f;
        TakeBreakPoint(kept, shortCurve.view());
        EXPECT_EQ(kept.fFbreak, 1.5f) << n;
        EXPECT_EQ(kept.fDbreak, 2.5f) << n;
    }

    SYSPARA sys;
    r.fFbreak = 0.5f;
    r.fWidth = 10;
    r.fThickness = 2;
    sys.CurMaxLoad = 600;
    CalcBreakStress(r, sys);
    EXPECT_FLOAT_EQ(r.fRbreak, 25.0f);
    sys.CurMaxLoad = 5;
    r.fFbreak = 500;
    CalcBreakStress(r, sys);
    EXPECT_FLOAT_EQ(r.fRbreak, 25.0f);
    r.fThickness = 0.00001f;
    r.fFbreak = 900;
    CalcBreakStress(r, sys);
    EXPECT_FLOAT_EQ(r.fRbreak, 25.0f); // unchanged

    r.fDbreak = 100;
    r.fLo = 50;
    CalcBreakElongation(r);
    EXPECT_EQ(r.fAbreak, 200.0f);
    for (float lo : {0.0f, 100000.0f}) {
        r.fLo = lo;
        CalcBreakElongation(r);
        EXPECT_EQ(r.fAbreak, 0.0f) << lo;
    }
}

TEST_F(ResultWritersTest, RubberScaffoldingSpringAndSlippageFromASmallCurve)
{
    const SmallCurve c({0, 0.01f, 0.02f, 0.03f, 0.04f}, {0, 1.25f, 2.5f, 3.75f, 5});

    // Rubber in kN: a specified stress whose force lies above the curve.
    sys.CurrentTestType = 11;
    r = R{};
    r.fLo = 25;
    r.fSo = 4;
    FindSpecifiedStressPoint(r, c.view(), 0.05f);
    FindSpecifiedElongationPoint(r, c.view(), 2.5f);
    openTypedRow(11);
    write(ResultWriter::ElongationAtSpecifiedStress);
    write(ResultWriter::StressAtSpecifiedElongation);
    EXPECT_EQ(column("定应力伸长率"), "");
    EXPECT_EQ(column("定伸应力"), "5.0"); // 0.02 kN x 1000 / 4
    FindSpecifiedStressPoint(r, c.view(), 0.03f);
    write(ResultWriter::ElongationAtSpecifiedStress);
    EXPECT_EQ(column("定应力伸长率"), "15.0"); // 3.75 x 100 / 25

    // Scaffolding: Δ1, Δ3 from L1, L3, L2 from Δ2; a load above the curve writes empty.
    sys.CurrentTestType = 13;
    r = R{};
    r.fL1 = 0.02f;
    r.fL3 = 0.5f;
    r.fDelta2 = 3.75f;
    r.fDelta1 = DeformationAtForce(c.view(), r.fL1);
    r.fDelta3 = DeformationAtForce(c.view(), r.fL3);
    r.fL2 = ForceAtDeformation(c.view(), r.fDelta2);
    openTypedRow(13);
    write(ResultWriter::Scaffolding);
    EXPECT_EQ(column("L1"), "0.02");
    EXPECT_EQ(column("L2"), "0.03");
    EXPECT_EQ(column("L3"), "0.5");
    EXPECT_EQ(column("Δ1"), "2.5");
    EXPECT_EQ(column("Δ2"), "3.75");
    EXPECT_EQ(column("Δ3"), "");
    EXPECT_EQ(r.fDelta3, 0.0f);

    // Spring: actual deformations at the rated forces, none at a zero rated force.
    sys.CurrentTestType = 101;
    r = R{};
    r.fRatedForce[0] = 0.01f;
    r.fRatedForce[1] = 0.045f;
    for (int i = 0; i < 10; ++i)
        r.fActualDefor[i] = DeformationAtForce(c.view(), r.fRatedForce[i]);
    openTypedRow(101);
    write(ResultWriter::SpringActualDeformations);
    EXPECT_EQ(column("实际变形1"), "1.25");
    EXPECT_EQ(column("实际变形2"), "");
    EXPECT_EQ(column("实际变形3"), ""); // rated 0: not entered
    EXPECT_EQ(column("实际力值1"), Typed);
    r.fRatedDefor[0] = 5;
    r.fActualForce[0] = ForceAtDeformation(c.view(), r.fRatedDefor[0]);
    write(ResultWriter::SpringActualForces);
    EXPECT_EQ(column("实际力值1"), "0.04");

    // Slippage: only the two slips change.
    sys.CurrentTestType = 15;
    r = R{};
    r.fRatedForce[0] = 0.02f;
    r.fRatedForce[1] = 0.035f;
    r.fActualDefor[0] = DeformationAtForce(c.view(), r.fRatedForce[0]);
    r.fActualDefor[1] = DeformationAtForce(c.view(), r.fRatedForce[1]);
    openTypedRow(15);
    write(ResultWriter::Slippage);
    EXPECT_EQ(column("△S1"), "2.5");
    EXPECT_EQ(column("△S2"), "5.0");
    EXPECT_EQ(column("最大力"), Typed);
    EXPECT_EQ(changed(labels), "");
}

// While a record loads, the writers show on the board only: the row is not
// put into edit state and no column changes, with the set open or closed.
TEST_F(ResultWritersTest, WhileARecordLoadsTheWritersShowOnTheBoardOnly)
{
    r = fullRecord();
    sys.CurrentTestType = 1;
    set.SetTableName(TestTypeTable(1));
    set.Open();
    {
        const RecordLoadGuard loading;
        EXPECT_TRUE(RecordLoading());
        write(ResultWriter::MaxForce);
        write(ResultWriter::ElasticPoints);
        EXPECT_EQ(set.GetState(), RecordSet::State::Browse);
        set.Close();
        write(ResultWriter::UpperYield);
    }
    EXPECT_FALSE(RecordLoading());
    EXPECT_EQ(label(P::P1, C::Load), "5.00");
    EXPECT_NE(changed(labels), "");
    EXPECT_EQ(set.GetState(), RecordSet::State::Inactive);

    // Afterwards the writers write the row again.
    openTypedRow(1);
    write(ResultWriter::MaxForce);
    EXPECT_NE(column("最大力"), Typed);
}

// ---- Modulus and extensions over the extensometer's gauge length

namespace {

// An aluminium flat bar as a 50 mm extensometer measures it, forces in N:
// So 60 mm², E 70000 MPa (84000 N/mm over 50 mm) up to 12600 N at 0.15 mm,
// hardening to Fm 17640 N at 4.03 mm (Agt 8.06 %, Ag 7.64 % of 50 mm), then
// necking to 15876 N at 6 mm. The sample at 1 mm stands for the end of yield.
struct FlatBarOverExtensometer
{
    std::vector<float> F, D, T, S, E;
    int32_t pe = -1;

    FlatBarOverExtensometer()
    {
        auto add = [this](double d, double f) {
            D.push_back(float(d));
            F.push_back(float(f));
        };
        for (int i = 0; i <= 30; ++i)
            add(0.005 * i, 84000 * 0.005 * i);
        for (int k = 1; k < 388; ++k) {
            const double d = 0.15 + 0.01 * k, t = (d - 0.15) / 3.88;
            if (k == 85)
                pe = int32_t(D.size());
            add(d, 12600 + 5040 * (1 - (1 - t) * (1 - t)));
        }
        add(4.03, 17640);
        for (int k = 1; k <= 197; ++k)
            add(4.03 + 0.01 * k, 17640 - 1764 * (0.01 * k) / 1.97);
        for (size_t i = 0; i < F.size(); ++i) {
            T.push_back(0.1f * float(i));
            S.push_back(F[i] / 60);
            E.push_back(D[i] * 100 / 80); // percent of Lo, as the tick stores it
        }
    }
    AnalysisCurve view() const
    {
        return {F.data(), D.data(), T.data(), S.data(), E.data(), int32_t(F.size())};
    }
};

// The maximum, the elastic part and the extensions at maximum force, in the
// automatic analysis's order.
void AnalyseBar(R &r, const AnalysisCurve &c, const SYSPARA &sys, const ANALYSISPARA &para,
                const ExtensometerRemoval &removal, const QString &typedModulus)
{
    FindMaxForce(r, c);
    FindMaxForcePoint(r, c);
    FindElasticPoints(r, c, para);
    CalcElasticSlope(r, c, sys, para, typedModulus);
    CalcAgt(r, sys, removal);
    CalcAg(r, sys, removal);
}

} // namespace

TEST_F(ResultWritersTest, TensionModulusAndExtensionsAreOverLeWhileTheExtensometerMeasures)
{
    const FlatBarOverExtensometer bar;
    sys.CurMaxLoad = 5; // N
    para.ModulusPoint1 = 10;
    para.ModulusPoint2 = 60;

    struct Outcome
    {
        std::string modulus;
        float slope, Agt, Ag, Ae;
    };
    auto analyse = [&](float Le, ExtensometerRemoval removal, int32_t type = 1,
                       const QString &typedModulus = QString()) {
        sys.CurrentTestType = type;
        r = R{};
        r.fSo = 60;
        r.fLo = 80;
        r.fLe = Le;
        AnalyseBar(r, bar.view(), sys, para, removal, typedModulus);
        r.fDe = bar.D[size_t(bar.pe)];
        r.fFe = bar.F[size_t(bar.pe)];
        CalcYieldPointExtension(r, sys, removal);
        // The writer keeps a typed modulus; the two-point writer shows what the slope gives back.
        const int32_t method = para.ModulusMethod;
        para.ModulusMethod = 1;
        openTypedRow(type);
        write(ResultWriter::Modulus);
        para.ModulusMethod = method;
        return Outcome{column("弹性模量"), r.fElasticSlope, r.fAgt, r.fAg, r.fAe};
    };

    // Without a valid Le: over Lo 80, as always (E × 80/50, extensions × 50/80).
    const Outcome overLo = analyse(0, {});
    EXPECT_EQ(overLo.modulus, "112000.0");
    EXPECT_NEAR(overLo.slope, 84000, 0.1);
    EXPECT_NEAR(overLo.Agt, 5.0375, 1e-5);
    EXPECT_NEAR(overLo.Ag, 4.775, 1e-5);

    // The extensometer on to the end: the values the bar was built with.
    const Outcome overLe = analyse(50, {});
    EXPECT_EQ(overLe.modulus, "70000.0");
    EXPECT_NEAR(overLe.Agt, 8.06, 1e-5);
    EXPECT_NEAR(overLe.Ag, 7.64, 1e-5);
    EXPECT_NEAR(overLe.Ae, overLo.Ae * 80 / 50, 1e-5);
    EXPECT_GT(overLe.Ae, 0);

    // Which length each result is taken over, by Le, the removal and the test type.
    struct Case
    {
        const char *what;
        float Le;
        ExtensometerRemoval removal;
        int32_t type;
        bool modulusOverLe, pmOverLe, peOverLe;
    } cases[] = {
        {"Le = Lo", 80, {}, 1, false, false, false},
        {"Le 100000", 100000, {}, 1, false, false, false},
        {"removal armed at 6 mm, beyond Pm", 50, {true, 6}, 1, true, true, true},
        {"removal off, threshold 2 mm", 50, {false, 2}, 1, true, true, true},
        {"removal at 2 mm: Pm past it, Pe before", 50, {true, 2}, 1, true, false, true},
        {"removal exactly at Dm", 50, {true, double(4.03f)}, 1, true, false, true},
        {"removal at 0.5 mm: both past it", 50, {true, 0.5}, 1, true, false, false},
        {"steel strand as tension", 50, {}, 7, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = analyse(c.Le, c.removal, c.type);
        if (c.Le == 80) {
            // Exactly today's values.
            EXPECT_EQ(o.modulus, overLo.modulus);
            EXPECT_EQ(o.Agt, overLo.Agt);
            EXPECT_EQ(o.Ag, overLo.Ag);
            EXPECT_EQ(o.Ae, overLo.Ae);
            continue;
        }
        EXPECT_EQ(o.modulus, c.modulusOverLe ? overLe.modulus : overLo.modulus);
        EXPECT_EQ(o.Agt, c.pmOverLe ? overLe.Agt : overLo.Agt);
        EXPECT_EQ(o.Ag, c.pmOverLe ? overLe.Ag : overLo.Ag);
        if (c.type == 1)
            EXPECT_EQ(o.Ae, c.peOverLe ? overLe.Ae : overLo.Ae);
    }

    // A typed modulus comes back unchanged with Lo 80 and Le 50: the slope is
    // E × So / Le, the extensometer's own; without Le it stays E × So / Lo.
    para.ModulusMethod = 2;
    const Outcome typed = analyse(50, {}, 1, QStringLiteral("70000"));
    EXPECT_FLOAT_EQ(typed.slope, 84000);
    EXPECT_EQ(typed.modulus, "70000.0");
    EXPECT_NEAR(typed.Ag, 7.64, 1e-5);
    const Outcome typedOverLo = analyse(0, {}, 1, QStringLiteral("70000"));
    EXPECT_FLOAT_EQ(typedOverLo.slope, 52500);
    // Other test types keep Lo: compression's modulus is written over Lo.
    const Outcome compression = analyse(50, {}, 2, QStringLiteral("70000"));
    EXPECT_FLOAT_EQ(compression.slope, 52500);
    EXPECT_EQ(compression.modulus, "70000.0");
    para.ModulusMethod = 1;
}

// The steel strand, wire and bar boards measure one row over one length as
// tension does: a bar of Lo 500 under a 50 mm extensometer gives Agt, Ag and
// a typed modulus's slope over Le, so Rp is where Lo = Le = 50 finds it.
TEST_F(ResultWritersTest, SteelBoardsTakeAgtAndAFixedModulusOverLeAsTension)
{
    const FlatBarOverExtensometer bar;
    const AnalysisCurve c = bar.view();
    sys.CurMaxLoad = 5; // N
    para.ModulusPoint1 = 10;
    para.ModulusPoint2 = 60;
    para.Rp = 0.2;
    para.Rt = 0.5;
    auto analyse = [&](int32_t type, float Lo, float Le, ExtensometerRemoval removal,
                       const QString &typedModulus = QString()) {
        sys.CurrentTestType = type;
        r = R{};
        r.fSo = 60;
        r.fLo = Lo;
        r.fLe = Le;
        AnalyseBar(r, c, sys, para, removal, typedModulus);
        FindRpPoint(r, c, sys, para);
        FindRtPoint(r, c, sys, para);
        return r;
    };
    const QString typedE = QStringLiteral("70000");
    struct Case
    {
        const char *what;
        float Lo, Le;
        ExtensometerRemoval removal;
        bool pmOverLe, fixedOverLe;
    } cases[] = {
        {"Lo 500, Le 50, the extensometer on to Pm", 500, 50, {}, true, true},
        {"Lo 500, Le 50, the extensometer off at 2 mm, before Pm", 500, 50, {true, 2}, false, true},
        {"Lo = Le = 500", 500, 500, {}, false, false},
        {"Lo 500, no Le", 500, 0, {}, false, false},
    };
    for (const int32_t type : {7, 8, 14, 1, 2}) {
        const bool overLe = type != 2; // compression keeps Lo throughout
        para.ModulusMethod = 1;
        const R sameLengths = analyse(type, 50, 50, {});
        ASSERT_GT(sameLengths.nPt, 0);
        para.ModulusMethod = 2;
        const R sameLengthsFixed = analyse(type, 50, 50, {}, typedE);
        ASSERT_GT(sameLengthsFixed.nPp, 0);
        for (const Case &k : cases) {
            SCOPED_TRACE(std::to_string(type) + ": " + k.what);
            para.ModulusMethod = 1;
            const R two = analyse(type, k.Lo, k.Le, k.removal);
            const bool pmOverLe = overLe && k.pmOverLe;
            EXPECT_NEAR(two.fAgt, pmOverLe ? 8.06 : 0.806, 1e-5);
            EXPECT_NEAR(two.fAg, pmOverLe ? 7.64 : 0.764, 1e-5);
            // The total extension is over Le already.
            if (k.Le == 50)
                EXPECT_EQ(two.nPt, sameLengths.nPt);

            para.ModulusMethod = 2;
            const R fixed = analyse(type, k.Lo, k.Le, k.removal, typedE);
            // E × So over Le, or over Lo.
            EXPECT_FLOAT_EQ(fixed.fElasticSlope, overLe && k.fixedOverLe ? 84000 : 8400);
            if (overLe && k.fixedOverLe)
                EXPECT_EQ(fixed.nPp, sameLengthsFixed.nPp);
        }
    }
    // The strand's modulus column stays over Le.
    para.ModulusMethod = 1;
    analyse(7, 500, 50, {});
    openTypedRow(7);
    write(ResultWriter::Modulus);
    EXPECT_EQ(column("弹性模量"), "70000.0");
}
