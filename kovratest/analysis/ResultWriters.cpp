#include "kovratest/analysis/ResultWriters.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultRules.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A float field of the record, or one element of one of its ten-point arrays.
struct FieldRef
{
    FieldRef() = default;
    FieldRef(float ANALYSISRESULT::*member) : scalar(member) {}
    FieldRef(float (ANALYSISRESULT::*member)[10], int element) : array(member), element(element) {}

    explicit operator bool() const { return scalar || array; }
    float &of(ANALYSISRESULT &r) const { return scalar ? r.*scalar : (r.*array)[element]; }

    float ANALYSISRESULT::*scalar = nullptr;
    float (ANALYSISRESULT::*array)[10] = nullptr;
    int element = 0;
};

// "fixed d" (decimals from 0) or a digit pattern.
struct Format
{
    int decimals = -1;
    const char *pattern = nullptr;

    bool unset() const { return decimals < 0 && !pattern; }
    QString text(double v) const
    {
        return pattern ? FormatFloat(QString::fromLatin1(pattern), v) : FormatFixed(v, decimals);
    }
};
constexpr Format F0{0}, F1{1}, F2{2}, F3{3}, F5{5};
constexpr Format TwoDigits{-1, "###0.##"};
constexpr Format OneOrTwo{-1, "###0.0#"};
constexpr Format OneToThree{-1, "###0.0##"};

using Value = double (*)(const ANALYSISRESULT &);
using Condition = bool (*)(const ANALYSISRESULT &);

// One label or column of a writer. A row is present when its tested field is
// above the threshold and its condition holds; a missing row writes `missing`
// and sets the tested field to 0 (a failed condition only where it says so).
struct Row
{
    std::vector<int32_t> types; // empty: every type the writer handles
    uint32_t choices = 0;       // bits of the board list's item index; 0: any item
    BoardPoint point = BoardPoint::Pm;
    BoardCell cell = BoardCell::Load;
    QString column;                           // set: a column of the record; else the board's text
    FieldRef field;                           // tested, and set to 0 when missing
    FieldRef shown;                           // the value written when it differs from the tested field
    int32_t ANALYSISRESULT::*index = nullptr; // an index text
    bool rawIndex = false;                    // the index as it is, even below 1
    bool tested = true;
    double threshold = 0.0001;
    Condition condition = nullptr;
    bool conditionZeroes = true;
    Value value = nullptr; // computed from the record once the row is present
    Format kN = {};        // forces in kN (CurMaxLoad above 5)
    Format N = {};         // forces in N; unset: as kN
    double factorKN = 1;
    const char *missing = "";
    // On a row whose results are typed (ResultTarget::keepsTyped): the column
    // is the operator's, written only where the values it comes from are
    // there (`typedInputs`, when set, also holds); `measured` columns are the
    // curve's alone and written as on any row; `asTyped` ones never.
    Condition typedInputs = nullptr;
    bool measured = false;
    bool asTyped = false;
};

struct Table
{
    std::vector<int32_t> types; // handled test types; empty: every type
    bool needsRecordSet = true;
    bool (*keepsColumns)(const ResultTarget &) = nullptr; // edit request only
    enum class Choice { None, BendShape, VehicleWireMethod } choice = Choice::None;
    std::vector<Row> rows;
};

bool handles(const std::vector<int32_t> &types, int32_t type)
{
    if (types.empty())
        return true;
    for (int32_t t : types)
        if (t == type)
            return true;
    return false;
}

uint32_t bit(std::initializer_list<int> items)
{
    uint32_t bits = 0;
    for (int i : items)
        bits |= 1u << i;
    return bits;
}

Row label(BoardPoint point, BoardCell cell, FieldRef field, Format format, std::vector<int32_t> types = {})
{
    Row row;
    row.types = std::move(types);
    row.point = point;
    row.cell = cell;
    row.field = field;
    row.kN = format;
    return row;
}

Row indexText(BoardPoint point, int32_t ANALYSISRESULT::*index, std::vector<int32_t> types = {})
{
    Row row;
    row.types = std::move(types);
    row.point = point;
    row.cell = BoardCell::Index;
    row.index = index;
    row.tested = false;
    return row;
}

Row column(const char *name, FieldRef field, Format kN, std::vector<int32_t> types = {}, Format N = {},
           const char *missing = "")
{
    Row row;
    row.types = std::move(types);
    row.column = QString::fromUtf8(name);
    row.field = field;
    row.kN = kN;
    row.N = N;
    row.missing = missing;
    return row;
}

// Force column holding N in both units.
Row newtonColumn(const char *name, FieldRef field, Format kN, std::vector<int32_t> types = {}, Format N = {})
{
    Row row = column(name, field, kN, std::move(types), N);
    row.factorKN = 1000;
    return row;
}

Row withChoices(Row row, uint32_t choices)
{
    row.choices = choices;
    return row;
}

Row measuredOnly(Row row)
{
    row.measured = true;
    return row;
}

Row keptAsTyped(Row row)
{
    row.asTyped = true;
    return row;
}

using R = ANALYSISRESULT;
using P = BoardPoint;
using C = BoardCell;

const std::vector<int32_t> MaxForceTypes{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 100};

float so(const R &r)
{
    return LoadShared(r.fSo);
}
float lo(const R &r)
{
    return LoadShared(r.fLo);
}

Table maxForceTable()
{
    const std::vector<int32_t> all = MaxForceTypes;
    auto except = [&](std::initializer_list<int32_t> out) {
        std::vector<int32_t> kept;
        for (int32_t t : all)
            if (!handles(std::vector<int32_t>(out), t))
                kept.push_back(t);
        return kept;
    };
    Row yieldRatio = column("屈强比", &R::fRm, TwoDigits, {7, 8, 14});
    yieldRatio.value = [](const R &r) { return double(r.fRp) / r.fRm; };
    yieldRatio.typedInputs = [](const R &r) { return r.fRp > 0.0001f; };

    Table t;
    t.types = all;
    t.choice = Table::Choice::VehicleWireMethod;
    t.rows = {
        label(P::Pm, C::Load, &R::fFm, F2, except({10, 100})),
        label(P::Pm, C::Load, &R::fFm, F1, {10, 100}),
        label(P::Pm, C::Stress, &R::fRm, F2, except({13})),
        // The force column of the type.
        column("最大力", &R::fFm, F2, {1, 11, 13, 15}),
        column("最大力", &R::fFm, F2, {3, 4, 7, 8, 14}, F5),
        column("最大压缩力", &R::fFm, F2, {2, 5}, F5),
        withChoices(column("自锁装置拔出力", &R::fFm, F2, {9}), bit({1, 2})),
        withChoices(column("插入护套力", &R::fFm, F2, {9}), bit({3})),
        withChoices(column("护套保持力", &R::fFm, F2, {9}), bit({4})),
        withChoices(column("导体附件最大力", &R::fFm, F2, {9}), bit({5})),
        newtonColumn("最大力", &R::fFm, F1, {10}, F2),
        newtonColumn("最大力", &R::fFm, F2, {12}, F5),
        column("最大扭距", &R::fFm, F2, {17}),
        column("F", &R::fFm, F2, {18}, F5),
        newtonColumn("最大力", &R::fFm, F1, {100}),
        // The strength column.
        column("抗拉强度", &R::fRm, TwoDigits, {1, 7, 8, 14}),
        yieldRatio,
        column("抗压强度", &R::fRm, TwoDigits, {2, 5}),
        column("抗弯强度", &R::fRm, TwoDigits, {3}),
        // fRm is already Fm / (2 So), the shear strength itself.
        column("剪切强度", &R::fRm, TwoDigits, {4}),
        withChoices(column("导体附件抗拉强度", &R::fRm, TwoDigits, {9}), bit({5})),
        column("撕裂强度", &R::fRm, TwoDigits, {10}),
        column("拉伸强度", &R::fRm, TwoDigits, {11}),
        column("拉伸剪切强度", &R::fRm, TwoDigits, {12}),
        column("σ", &R::fRm, TwoDigits, {18}),
        column("强度", &R::fRm, TwoDigits, {100}),
        label(P::Pm, C::Defor, &R::fDm, F3, except({15})),
        indexText(P::Pm, &R::nPm, except({15})),
        // Elongations at maximum force: tension's only from the curve's
        // points; on the steel boards a typed one is stored as typed.
        measuredOnly(column("最大力非比例伸长率", &R::fAg, F2, {1})),
        column("最大力总伸长", &R::fDm, F2, {7, 8, 14}, {}, "0"),
        measuredOnly(column("最大力总伸长率", &R::fAgt, F2, {1}, {}, "0")),
        keptAsTyped(column("最大力总伸长率", &R::fAgt, F2, {7, 8, 14}, {}, "0")),
    };
    return t;
}

Table peelTable()
{
    Table t;
    t.types = {6};
    t.rows = {
        newtonColumn("最大力", &R::fFmax, F2),
        newtonColumn("最小力", &R::fFmin, F2),
        newtonColumn("平均力", &R::fFmean, F2),
        column("最大剥离强度", &R::fPeelMaxStrength, F2),
        column("最小剥离强度", &R::fPeelMinStrength, F2),
        column("平均剥离强度", &R::fPeelMeanStrength, F2),
    };
    return t;
}

Table aValueTable()
{
    // Its own column: 面积 is the wheel board's So, which its edit reads back.
    Row a = column("A值", &R::fAValue, F2);
    a.tested = false;
    Table t;
    t.types = {5};
    t.rows = {a};
    return t;
}

Table upperYieldTable()
{
    Table t;
    t.types = {1, 11};
    t.rows = {
        label(P::PeH, C::Load, &R::fFeH, F2),
        label(P::PeH, C::Stress, &R::fReH, F2),
        // In the force unit, as rubber's 最大力 and 断裂力 under the same caption.
        column("上屈服力", &R::fFeH, F2, {1}),
        column("屈服力", &R::fFeH, F2, {11}),
        column("上屈服强度", &R::fReH, TwoDigits, {1}),
        column("屈服点拉伸应力", &R::fReH, TwoDigits, {11}),
        column("屈服点伸长", &R::fDeH, TwoDigits, {11}),
        label(P::PeH, C::Defor, &R::fDeH, F3),
        indexText(P::PeH, &R::nPeH),
    };
    return t;
}

Table lowerYieldTable()
{
    Table t;
    t.types = {1, 2};
    t.rows = {
        label(P::PeL, C::Load, &R::fFeL, F2),           label(P::PeL, C::Stress, &R::fReL, F2),
        column("下屈服力", &R::fFeL, F2, {1}),          column("压缩屈服力", &R::fFeL, F2, {2}),
        column("下屈服强度", &R::fReL, TwoDigits, {1}), column("压缩屈服强度", &R::fReL, TwoDigits, {2}),
        label(P::PeL, C::Defor, &R::fDeL, F3),          indexText(P::PeL, &R::nPeL),
    };
    return t;
}

Table yieldPointExtensionTable()
{
    Table t;
    t.types = {1, 11};
    t.rows = {
        label(P::Pe, C::Load, &R::fFe, F2),       label(P::Pe, C::Stress, &R::fRe, F2),
        column("屈服点延伸率", &R::fAe, F2, {1}), column("屈服点伸长率", &R::fAe, F2, {11}),
        label(P::Pe, C::Defor, &R::fDe, F2),      indexText(P::Pe, &R::nPe),
    };
    return t;
}

// Pe's row alone: where the automatic analysis finds Pe but computes no yield
// point extension, listing the point writes no column.
Table yieldPointRowTable()
{
    Table t = yieldPointExtensionTable();
    t.needsRecordSet = false;
    std::erase_if(t.rows, [](const Row &row) { return !row.column.isEmpty(); });
    return t;
}

// An elastic mark's row follows its force: shown whole when the force is
// present, "0" and empty texts otherwise.
std::vector<Row> elasticMark(P point, float R::*force, float R::*stress, float R::*defor, int32_t R::*index)
{
    Row number = indexText(point, index);
    number.field = force;
    number.tested = true;
    number.rawIndex = true;
    number.missing = "0";
    Row stressRow = label(point, C::Stress, force, F2);
    stressRow.shown = stress;
    Row deforRow = label(point, C::Defor, force, F2);
    deforRow.shown = defor;
    return {number, label(point, C::Load, force, F2), stressRow, deforRow};
}

Table elasticPointsTable()
{
    Table t;
    t.needsRecordSet = false;
    t.rows = elasticMark(P::P1, &R::fF1, &R::fR1, &R::fD1, &R::nP1);
    for (Row &row : elasticMark(P::P2, &R::fF2, &R::fR2, &R::fD2, &R::nP2))
        t.rows.push_back(row);
    return t;
}

Row modulus(std::vector<int32_t> types, Condition condition, Value value, Format format, uint32_t choices = 0)
{
    Row row;
    row.types = std::move(types);
    row.choices = choices;
    row.column = QStringLiteral("弹性模量");
    // From the curve's slope: on a row whose results are typed, one typed
    // stays where there is no slope (tension's is the curve's alone).
    row.measured = row.types == std::vector<int32_t>{TestType::Tension};
    row.tested = false;
    row.condition = condition;
    row.value = value;
    row.kN = format;
    return row;
}

double roundBarDivisor(const R &r)
{
    return 2.35619445 * std::pow(double(r.fDim1), 4);
}
double plateDivisor(const R &r)
{
    return 4.0 * r.fWidth * std::pow(double(r.fDim2), 3);
}

Table modulusTable()
{
    Table t;
    t.types = {1, 2, 3, 7, 100};
    t.choice = Table::Choice::BendShape;
    // With the fixed modulus the slope was taken from the typed modulus: a
    // modulus written back by another formula would change it on every
    // analysis, so the typed text stays.
    t.keepsColumns = [](const ResultTarget &target) {
        return target.para.ModulusMethod == 2 && target.sys.CurrentTestType != TestType::Wood;
    };
    t.rows = {
        // Tension: over the extensometer's Le when valid, as it measured the
        // elastic part; the bound stays on Lo, as the steel strand's.
        modulus(
            {1}, [](const R &r) { return r.fElasticSlope > 0.001 && so(r) > 0.001 && lo(r) > 0.005; },
            [](const R &r) { return double(ModulusGaugeLength(r.fLe, lo(r))) * r.fElasticSlope / so(r); }, F1),
        modulus(
            {2}, [](const R &r) { return r.fElasticSlope > 0.00001 && so(r) > 0.00001; },
            [](const R &r) { return double(lo(r)) * r.fElasticSlope / so(r); }, F1),
        // The bend formulas divide by the bar's dimensions: those are tested.
        modulus(
            {3}, [](const R &r) { return r.fElasticSlope > 0.00001 && roundBarDivisor(r) > 0.00001; },
            [](const R &r) { return r.fElasticSlope * std::pow(double(r.fSpan), 3) / roundBarDivisor(r); },
            F2, bit({0})),
        modulus(
            {3}, [](const R &r) { return r.fElasticSlope > 0.00001 && plateDivisor(r) > 0.00001; },
            [](const R &r) { return r.fElasticSlope * std::pow(double(r.fSpan), 3) / plateDivisor(r); }, F2,
            bit({1})),
        modulus(
            {7}, [](const R &r) { return r.fElasticSlope > 0.00001 && so(r) > 0.0001 && lo(r) > 0.0005; },
            [](const R &r) { return double(r.fLe) * r.fElasticSlope / so(r); }, F1),
        modulus(
            {100},
            [](const R &r) {
                return r.fElasticSlope > 0.001 && r.fThickness > 0.00001 && r.fWidth > 0.00001;
            },
            [](const R &r) {
                return r.fElasticSlope * std::pow(double(r.fSupportSpan), 3) /
                       (4.0 * r.fWidth * std::pow(double(r.fThickness), 3));
            },
            F0),
    };
    // The wood slope is in the force unit per mm, as the strength's force:
    // 1000 in kN, 1 in N.
    t.rows.back().factorKN = 1000;
    return t;
}

Table rpTable()
{
    Row yieldRatio = column("屈强比", &R::fRp, OneOrTwo, {7, 8, 14});
    yieldRatio.condition = [](const R &r) { return r.fRm > 0.0001; };
    yieldRatio.conditionZeroes = false;
    yieldRatio.value = [](const R &r) { return double(r.fRp) / r.fRm; };

    Table t;
    t.types = {1, 2, 7, 8, 14};
    t.rows = {
        label(P::Pp, C::Load, &R::fFp, F2),
        label(P::Pp, C::Stress, &R::fRp, F2),
        column("规定非比例延伸力", &R::fFp, F2, {1, 7, 8, 14}),
        column("规定非比例压缩力", &R::fFp, F2, {2}),
        column("规定非比例延伸力1", &R::fFp1, F2, {1}),
        column("规定非比例延伸强度", &R::fRp, TwoDigits, {1, 7, 8, 14}),
        column("规定非比例压缩应力", &R::fRp, TwoDigits, {2}),
        yieldRatio,
        column("规定非比例延伸强度1", &R::fRp1, TwoDigits, {1}),
        label(P::Pp, C::Defor, &R::fDp, F3),
        indexText(P::Pp, &R::nPp),
    };
    return t;
}

Table rtTable()
{
    Row deforTension = label(P::Pt, C::Defor, &R::fDt, F3, {1, 7, 8, 14});
    deforTension.threshold = 0.001;
    Table t;
    t.types = {1, 2, 7, 8, 14};
    t.rows = {
        label(P::Pt, C::Load, &R::fFt, F2),
        label(P::Pt, C::Stress, &R::fRt, F2),
        column("规定总延伸力", &R::fFt, F2, {1, 7, 8, 14}),
        column("规定总压缩力", &R::fFt, F2, {2}),
        column("规定总延伸强度", &R::fRt, TwoDigits, {1, 7, 8, 14}),
        column("规定总压缩应力", &R::fRt, TwoDigits, {2}),
        deforTension,
        label(P::Pt, C::Defor, &R::fDt, F3, {2}),
        indexText(P::Pt, &R::nPt),
    };
    return t;
}

Table reductionOfAreaTable()
{
    Table t;
    t.types = {1, 8};
    t.rows = {column("断后面积", &R::fSu, F2), column("断面收缩率", &R::fZ, OneOrTwo)};
    return t;
}

Table elongationAfterFractureTable()
{
    Row tensionA = column("断后伸长率", &R::fA, OneToThree, {1});
    tensionA.threshold = 0.00001;
    Table t;
    t.types = {1, 7, 8, 14};
    t.rows = {
        column("断后标距", &R::fLu, OneToThree, {1}),
        tensionA,
        column("断后标距", &R::fLu, OneOrTwo, {7, 8, 14}),
        column("断后伸长率", &R::fA, OneOrTwo, {7, 8, 14}),
    };
    return t;
}

Table breakTable()
{
    Table t;
    t.rows = {
        column("断裂力", &R::fFbreak, F2),
        column("断裂拉伸强度", &R::fRbreak, TwoDigits),
        column("拉断时伸长", &R::fDbreak, OneOrTwo),
        column("拉断伸长率", &R::fAbreak, F2),
    };
    return t;
}

Table elongationAtSpecifiedStressTable()
{
    Row row = column("定应力伸长率", &R::fElongAtSpecStress, OneToThree);
    row.condition = [](const R &r) { return lo(r) > 0.00001; };
    row.value = [](const R &r) { return r.fElongAtSpecStress * 100.0 / lo(r); };
    Table t;
    t.rows = {row};
    return t;
}

Table stressAtSpecifiedElongationTable()
{
    Row row = newtonColumn("定伸应力", &R::fStressAtSpecElong, OneToThree);
    row.condition = [](const R &r) { return so(r) > 0.00001; };
    row.value = [](const R &r) { return double(r.fStressAtSpecElong) / so(r); };
    Table t;
    t.rows = {row};
    return t;
}

Table scaffoldingTable()
{
    Table t;
    t.rows = {
        column("L1", &R::fL1, OneToThree),     column("L2", &R::fL2, OneToThree),
        column("L3", &R::fL3, OneToThree),     column("Δ1", &R::fDelta1, OneToThree),
        column("Δ2", &R::fDelta2, OneToThree), column("Δ3", &R::fDelta3, OneToThree),
    };
    return t;
}

Table springTable(const char *base, float (R::*values)[10])
{
    Table t;
    for (int i = 0; i < 10; ++i)
        t.rows.push_back(column((QByteArray(base) + QByteArray::number(i + 1)).constData(),
                                FieldRef(values, i), OneToThree));
    return t;
}

// Both slips, or only the one at load `only` (0 or 1).
Table slippageTable(int only = -1)
{
    Table t;
    for (int i = 0; i < 2; ++i)
        if (only < 0 || only == i)
            t.rows.push_back(column(i == 0 ? "△S1" : "△S2", FieldRef(&R::fActualDefor, i), OneToThree));
    return t;
}

// Every writer's table, in the order of ResultWriter.
const std::vector<Table> &allTables()
{
    static const std::vector<Table> tables = [] {
        std::vector<Table> all;
        all.push_back(maxForceTable());
        all.push_back(peelTable());
        all.push_back(aValueTable());
        all.push_back(upperYieldTable());
        all.push_back(lowerYieldTable());
        all.push_back(yieldPointExtensionTable());
        all.push_back(elasticPointsTable());
        all.push_back(modulusTable());
        all.push_back(rpTable());
        all.push_back(rtTable());
        all.push_back(reductionOfAreaTable());
        all.push_back(elongationAfterFractureTable());
        all.push_back(breakTable());
        all.push_back(elongationAtSpecifiedStressTable());
        all.push_back(stressAtSpecifiedElongationTable());
        all.push_back(scaffoldingTable());
        all.push_back(springTable("实际力值", &R::fActualForce));
        all.push_back(springTable("实际变形", &R::fActualDefor));
        all.push_back(slippageTable());
        all.push_back(slippageTable(0));
        all.push_back(slippageTable(1));
        all.push_back(yieldPointRowTable());
        return all;
    }();
    return tables;
}

const Table &tableOf(ResultWriter writer)
{
    return allTables()[static_cast<size_t>(writer)];
}

int recordLoads = 0;
int typedKeeps = 0;

// What a result is computed from, where it is computed: a strength's force,
// an elongation's length. Others are their own.
FieldRef sourceOf(const FieldRef &field)
{
    static const std::pair<float R::*, float R::*> sources[] = {
        {&R::fRm, &R::fFm},
        {&R::fReH, &R::fFeH},
        {&R::fReL, &R::fFeL},
        {&R::fRp, &R::fFp},
        {&R::fRp1, &R::fFp1},
        {&R::fRt, &R::fFt},
        {&R::fRbreak, &R::fFbreak},
        {&R::fAbreak, &R::fDbreak},
        {&R::fPeelMaxStrength, &R::fFmax},
        {&R::fPeelMinStrength, &R::fFmin},
        {&R::fPeelMeanStrength, &R::fFmean},
        {&R::fA, &R::fLu},
        {&R::fZ, &R::fSu},
        {&R::fAe, &R::fDeH},
    };
    for (const auto &[result, source] : sources)
        if (field.scalar == result)
            return source;
    return field;
}

// A column's text as its field holds it: empty or no number 0, newtons into
// the force unit.
float typedValue(const ResultTarget &target, const Row &row)
{
    double v = 0;
    if (!TryStrToFloat(target.set->FieldByName(row.column).AsString(), v))
        return 0;
    return float(target.sys.CurMaxLoad > 5 ? v / row.factorKN : v);
}

void writeRow(const Row &row, const ResultTarget &target, bool columns)
{
    ANALYSISRESULT &r = target.r;
    bool present = true;
    bool zeroField = false;
    if (row.field && row.tested) {
        // A float compared with the bound as a double; NaN is missing.
        present = double(row.field.of(r)) > row.threshold;
        zeroField = !present;
    }
    if (present && row.condition && !row.condition(r)) {
        present = false;
        zeroField = row.conditionZeroes && row.field;
    }

    if (columns && target.keepsTyped && !row.column.isEmpty() && !row.measured) {
        if (row.asTyped)
            return;
        if (present && row.typedInputs && !row.typedInputs(r))
            present = false;
        // Nothing to compute it from (a strength without its force; a size
        // missing still empties it): the typed text stays, and its field
        // holds it as the column's change handler would.
        if (!present && (row.value || !row.field || !(double(sourceOf(row.field).of(r)) > row.threshold))) {
            if (row.field && !row.value)
                row.field.of(r) = typedValue(target, row);
            return;
        }
    }

    QString text = row.column.isEmpty() || target.tested ? QString::fromLatin1(row.missing) : QString();
    if (row.index) {
        if (present)
            text = row.rawIndex ? QString::number(r.*row.index) : PointIndexText(r.*row.index);
    } else if (present) {
        const bool kN = target.sys.CurMaxLoad > 5;
        double v = row.value ? row.value(r) : double((row.shown ? row.shown : row.field).of(r));
        if (kN)
            v *= row.factorKN;
        text = (kN || row.N.unset() ? row.kN : row.N).text(v);
    }
    if (!row.column.isEmpty()) {
        if (columns)
            target.set->FieldByName(row.column).SetAsString(text);
    } else if (target.showText)
        target.showText(row.point, row.cell, text);
    if (zeroField)
        row.field.of(r) = 0;
}

} // namespace

RecordLoadGuard::RecordLoadGuard()
{
    ++recordLoads;
}

RecordLoadGuard::~RecordLoadGuard()
{
    --recordLoads;
}

bool RecordLoading()
{
    return recordLoads > 0;
}

TypedResultsKept::TypedResultsKept(bool keeps) : keeps_(keeps)
{
    if (keeps_)
        ++typedKeeps;
}

TypedResultsKept::~TypedResultsKept()
{
    if (keeps_)
        --typedKeeps;
}

bool KeepingTypedResults()
{
    return typedKeeps > 0;
}

QString PointIndexText(int32_t index)
{
    return index >= 1 ? QString::number(index) : QStringLiteral("0");
}

void WriteResults(ResultWriter writer, const ResultTarget &target)
{
    const Table &table = tableOf(writer);
    // While a record loads the writers show on the board only: the row stays
    // as stored. With no row shown (the set closed, as deleting the open rows
    // leaves it) the board still shows the test in memory, whose points the
    // up-downs step from.
    bool columns = table.needsRecordSet && !recordLoads && target.set && target.set->Active();
    const int32_t type = target.sys.CurrentTestType;
    if (!handles(table.types, type))
        return;
    int32_t choice = -1;
    if (table.choice == Table::Choice::BendShape)
        choice = target.bendShape;
    else if (table.choice == Table::Choice::VehicleWireMethod)
        choice = target.vehicleWireMethod;
    try {
        // A set without a current row (its last row deleted) gets no row
        // made for the results: the board alone shows them, as with no set.
        if (columns)
            columns = target.set->EditCurrent();
        if (table.keepsColumns && table.keepsColumns(target))
            return;
        for (const Row &row : table.rows) {
            if (!handles(row.types, type))
                continue;
            if (row.choices && !(choice >= 0 && choice < 32 && (row.choices >> choice) & 1u))
                continue;
            writeRow(row, target, columns);
        }
    } catch (const RecordSetError &e) {
        MessageBox(e.message(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
    }
}

void StoreAnalysisIntoRecord(RecordSet *set, const ANALYSISRESULT &r)
{
    if (!set || !set->Active())
        return;
    try {
        if (set->EditCurrent())
            set->FieldByName(QStringLiteral("analysis")).SetAsBytes(AnalysisResultBytes(r));
    } catch (const RecordSetError &e) {
        MessageBox(e.message(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
    }
}

namespace {

// The writers echo these back into the row, but the operator measures
// them: they are the specimen's inputs, not a test's results. Lu is not
// among them: where it is written, a test's curve may give it.
bool isSpecimenInput(const FieldRef &field)
{
    constexpr float R::*measured[] = {&R::fSu, &R::fL1, &R::fL3, &R::fDelta2};
    return field.scalar &&
           std::find(std::begin(measured), std::end(measured), field.scalar) != std::end(measured);
}

} // namespace

std::vector<TypedResultSlot> TypedResultSlots(int32_t testType, int32_t vehicleWireMethod)
{
    std::vector<TypedResultSlot> found;
    for (const Table &table : allTables()) {
        if (!handles(table.types, testType))
            continue;
        for (const Row &row : table.rows) {
            if (row.column.isEmpty() || !row.field.scalar || row.value || row.index || row.measured ||
                isSpecimenInput(row.field) || !handles(row.types, testType))
                continue;
            if (row.choices && table.choice == Table::Choice::VehicleWireMethod &&
                !(vehicleWireMethod >= 0 && vehicleWireMethod < 32 &&
                  (row.choices >> vehicleWireMethod) & 1u))
                continue;
            if (std::none_of(found.begin(), found.end(),
                             [&](const TypedResultSlot &s) { return s.column == row.column; }))
                found.push_back({row.column, row.field.scalar, row.factorKN != 1});
        }
    }
    return found;
}

std::vector<QString> ResultColumns(int32_t testType)
{
    std::vector<QString> columns;
    for (const Table &table : allTables()) {
        if (!handles(table.types, testType))
            continue;
        for (const Row &row : table.rows)
            if (!row.column.isEmpty() && handles(row.types, testType) && !isSpecimenInput(row.field) &&
                std::find(columns.begin(), columns.end(), row.column) == columns.end())
                columns.push_back(row.column);
    }
    return columns;
}
