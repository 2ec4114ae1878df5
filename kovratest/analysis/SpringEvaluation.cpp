/*
 * Turns the ten spring points into an ordered list of column names and texts and writes such a
 * list into a record row. The mode chooses which arrays serve as rated value, limits and measured
 * value, and which pair gives force and length for the stiffness. Both machines then share one
 * routine that makes the columns, so they differ in that choice, in units and in the two extra
 * spring columns. The lists of column names come from running the same evaluations on made-up
 * points, which keeps them in step with what is written.
 */
#include "kovratest/analysis/SpringEvaluation.h"

#include "common/CodeTables.h"
#include "kovratest/control/ProgramRun.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int Points = 10;
constexpr double ProgramToNewton = 1000.0; // kN (kN·m) of the program to N (N·m)

using Series = std::array<double, Points>;

QString number(double value)
{
    return FormatFloat(QStringLiteral("####0.0##"), value);
}

// Widens to double before scaling: 0.5 kN with scale 1000 gives 500 N. The magnitude is taken last
// and drops the sign for display and judging.
Series series(const float *values, double scale = 1.0, bool absolute = false)
{
    Series out{};
    for (int i = 0; i < Points; ++i)
        out[std::size_t(i)] = absolute ? std::fabs(double(values[i]) * scale) : double(values[i]) * scale;
    return out;
}

// One mode's values, already in the boards' units.
struct ModeValues
{
    // The brace lists in the evaluations fill these members by position, so their order must not
    // change. The names are prefixes, to which the point number 1 to 10 is added.
    const char *ratedColumn, *upColumn, *downColumn, *measuredColumn;
    Series rated, up, down, measured;
    // Kept apart from the rated and measured series because the mode decides which of those is the
    // force, and because torsion angles keep their sign here.
    Series force, length;                        // the stiffness series F and x
    uint32_t recorded = AllSpringPointsRecorded; // bit i: point i + 1 recorded by this test
};

// The group's ten columns; a point outside `points` is written empty.
template <typename Text>
void addGroup(ColumnTexts &out, const QString &column, Text text, uint32_t points = AllSpringPointsRecorded)
{
    // An unrecorded point still gets its column, with an empty text, so writing the list clears
    // what the row held there. With mask 0b101 points 1 and 3 have texts and point 2 is empty.
    for (std::size_t i = 0; i < Points; ++i)
        out.emplace_back(column + QString::number(i + 1), (points >> i & 1u) ? text(i) : QString());
}

void addGroup(ColumnTexts &out, const char *column, const Series &values,
              uint32_t points = AllSpringPointsRecorded)
{
    addGroup(
        out, QString::fromUtf8(column), [&](std::size_t i) { return number(values[i]); }, points);
}

// The four groups, the judgements and the segment stiffnesses. A segment
// whose far point has no length, or whose two points have the same length,
// has no stiffness. The actual values the arrays hold for a point this test
// did not record are an earlier test's: no value, judgement or segment.
ColumnTexts pointColumns(const ModeValues &m)
{
    ColumnTexts out;
    addGroup(out, m.ratedColumn, m.rated);
    addGroup(out, m.upColumn, m.up);
    addGroup(out, m.downColumn, m.down);
    addGroup(out, m.measuredColumn, m.measured, m.recorded);
    addGroup(
        out, QStringLiteral("判定结果"),
        [&](std::size_t i) { return SpringJudgement(m.measured[i], m.up[i], m.down[i]); }, m.recorded);
    // The stiffnesses go last: SpringEvaluationColumns finds the first one by counting back from
    // the end.
    for (std::size_t k = 0; k + 1 < Points; ++k) {
        // Tests bits k and k + 1 together. With points 1 to 3 recorded (0b111), k = 1 gives 3 and
        // passes, while k = 2 gives 1 and leaves segment 3 empty.
        const bool bothRecorded = (m.recorded >> k & 3u) == 3u;
        const double span = std::fabs(m.length[k] - m.length[k + 1]);
        QString text;
        // The span test also prevents a division by zero. Forces 200 and 350 N at lengths 10 and
        // 13 give 150 / 3 = 50. Only the far point needs a length, so a segment may start at 0.
        if (bothRecorded && std::fabs(m.length[k + 1]) > 0 && span > 0)
            text = number(std::fabs(m.force[k + 1] - m.force[k]) / span);
        out.emplace_back(QStringLiteral("分段刚度") + QString::number(k + 1), text);
    }
    return out;
}

} // namespace

SpringPointValues CurrentSpringPoints()
{
    // The result is a copy, so an evaluation is not affected by later changes to the global
    // arrays.
    SpringPointValues v;
    // The mark first: the values it covers were written before it.
    v.recorded = nSpringPointsRecorded.load(std::memory_order_acquire) & AllSpringPointsRecorded;
    auto copy = [](const float *from, float *to) { std::copy(from, from + Points, to); };
    copy(fRatedForce, v.ratedForce);
    copy(fRatedHeight, v.ratedHeight);
    copy(fRatedDefor, v.ratedDefor);
    copy(fSpringForce, v.actualForce);
    copy(fSpringHeight, v.actualHeight);
    copy(fSpringDefor, v.actualDefor);
    copy(fForceUpLimit, v.forceUp);
    copy(fForceDownLimit, v.forceDown);
    copy(fHeightUpLimit, v.heightUp);
    copy(fHeightDownLimit, v.heightDown);
    copy(fDeforUpLimit, v.deforUp);
    copy(fDeforDownLimit, v.deforDown);
    return v;
}

QString SpringJudgement(double measured, double up, double down)
{
    // The upper limit belongs to 强 and the lower one to 弱: for a band of 90 to 110, 110 is 强, 90.1
    // is 合格 and 90 is 弱.
    if (measured >= up)
        return QStringLiteral("强");
    if (measured > down)
        return QStringLiteral("合格");
    return QStringLiteral("弱");
}

ColumnTexts SpringEvaluationColumns(int32_t springTestMode, const SpringPointValues &p, float freeHeight)
{
    const Series ratedForce = series(p.ratedForce, ProgramToNewton);
    const Series forceUp = series(p.forceUp, ProgramToNewton);
    const Series forceDown = series(p.forceDown, ProgramToNewton);
    // Recorded forces are newtons already.
    const Series actualForce = series(p.actualForce);
    ModeValues m;
    switch (springTestMode) {
    // Force given, deformation measured: the stiffness pairs the rated force with the measured
    // deformation.
    case 1:
        m = {"额定力值", "变形上限", "变形下限", "实际变形", ratedForce, series(p.deforUp), series(p.deforDown),
             series(p.actualDefor), ratedForce, series(p.actualDefor)};
        break;
    // Height given, force measured, so force and length swap their sources; mode 3 does the same
    // with the rated deformation.
    case 2:
        m = {"额定高度", "力值上限", "力值下限", "实际力值", series(p.ratedHeight), forceUp, forceDown,
             actualForce, actualForce, series(p.ratedHeight)};
        break;
    case 3:
        m = {"额定变形", "力值上限", "力值下限", "实际力值", series(p.ratedDefor), forceUp, forceDown,
             actualForce, actualForce, series(p.ratedDefor)};
        break;
    // Mode 0 and unknown modes: force given, height measured.
    default:
        m = {"额定力值", "高度上限", "高度下限", "实际高度", ratedForce, series(p.heightUp), series(p.heightDown),
             series(p.actualHeight), ratedForce, series(p.actualHeight)};
        break;
    }
    // Set after the switch, because each assignment there replaces the whole struct and resets the
    // mask to all points.
    m.recorded = p.recorded;
    // The list has 59 entries, five groups of ten and nine stiffnesses, so the index taken below
    // is 50, that of 分段刚度1.
    ColumnTexts out = pointColumns(m);

    // The initial tension takes the first stiffness as written.
    const QString first = out.at(out.size() - (Points - 1)).second;
    // The two columns are then missing from the list rather than empty, so a row keeps what it
    // holds in them.
    if (first.isEmpty())
        return out;
    // Read back from the text, so the rounded stiffness the record shows is the one used.
    const double s = first.toDouble();
    out.emplace_back(QStringLiteral("初拉力"), number(m.force[0] - std::fabs(m.length[0] - m.length[1]) * s));
    out.emplace_back(QStringLiteral("自由高度"), number(freeHeight));
    return out;
}

ColumnTexts TorsionSpringEvaluationColumns(int32_t springTestMode, const SpringPointValues &p,
                                           bool recordedTorqueInNewtonMetres)
{
    ModeValues m;
    if (springTestMode == 1) {
        // Torque in N·m is taken as it is; otherwise 0.012 kN·m becomes 12 N·m.
        const Series torque = series(p.actualForce, recordedTorqueInNewtonMetres ? 1.0 : ProgramToNewton);
        // The height arrays hold angles on this machine. The rated angle is written as a
        // magnitude, but the stiffness uses the signed one: -10 and 20 span 30, not 10.
        m = {"额定角度", "扭距上限", "扭距下限", "实际扭距", series(p.ratedHeight, 1.0, true),
             series(p.forceUp, ProgramToNewton), series(p.forceDown, ProgramToNewton), torque, torque,
             series(p.ratedHeight)};
    } else {
        const Series rated = series(p.ratedForce, ProgramToNewton);
        // The measured angle is judged by magnitude, -45 as 45, while the limits keep their sign.
        m = {"额定扭距", "角度上限", "角度下限", "实际角度", rated, series(p.heightUp), series(p.heightDown),
             series(p.actualHeight, 1.0, true), rated, series(p.actualHeight)};
    }
    m.recorded = p.recorded;
    return pointColumns(m);
}

std::vector<QString> SpringEvaluationColumnNames(int32_t testType)
{
    // Points of distinct lengths give every segment a stiffness, so the
    // columns that follow only a stiffness are named too.
    SpringPointValues p;
    // Entries 1 to 10 are non-zero and one apart, so no segment is skipped. Only the names are
    // used afterwards.
    for (float *values :
         {p.ratedForce, p.ratedHeight, p.ratedDefor, p.actualForce, p.actualHeight, p.actualDefor, p.forceUp,
          p.forceDown, p.heightUp, p.heightDown, p.deforUp, p.deforDown})
        for (int i = 0; i < Points; ++i)
            values[i] = float(i + 1);
    std::vector<ColumnTexts> modes;
    // The loops must reach each mode with columns of its own; a new mode needs a higher bound
    // here.
    if (testType == TestType::Spring)
        for (int32_t mode = 0; mode <= 3; ++mode)
            modes.push_back(SpringEvaluationColumns(mode, p, 1.0f));
    else if (testType == TestType::TorsionSpring)
        for (int32_t mode = 0; mode <= 1; ++mode)
            modes.push_back(TorsionSpringEvaluationColumns(mode, p, true));
    std::vector<QString> names;
    // Modes share columns such as 判定结果, so a name is kept once, at its first appearance.
    for (const ColumnTexts &columns : modes)
        for (const auto &column : columns)
            if (std::find(names.begin(), names.end(), column.first) == names.end())
                names.push_back(column.first);
    return names;
}

std::vector<QString> SpringEvaluationResultColumnNames(int32_t testType)
{
    std::vector<QString> names = SpringEvaluationColumnNames(testType);
    // Selection is by name alone: a new input column counts as a result unless its name matches
    // one of these patterns.
    std::erase_if(names, [](const QString &name) {
        return name.startsWith(QStringLiteral("额定")) || name.contains(QStringLiteral("上限")) ||
               name.contains(QStringLiteral("下限")) || name == QStringLiteral("自由高度") ||
               name == QStringLiteral("初拉力");
    });
    return names;
}

bool WriteEvaluationRow(RecordSet *set, const ColumnTexts &columns, const QString &testName, bool post)
{
    // No row to write into: none is made for the results.
    if (!set || !set->HasCurrentRow())
        return false;
    // All columns are looked up before Edit, so a wrong table leaves the row untouched instead of
    // half written.
    for (const auto &[column, text] : columns) {
        if (set->FieldIndex(column) < 0) {
            MessageBox(QStringLiteral("当前打开的不是%1记录，试验结果未写入!").arg(testName), QStringLiteral("警告"),
                       MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
    }
    try {
        set->Edit();
        for (const auto &[column, text] : columns)
            set->FieldByName(column).SetAsString(text);
        if (post)
            set->Post();
        return true;
    } catch (const RecordSetError &e) {
        // Cancel may throw as well; that second error is swallowed so the operator is told the
        // original one.
        try {
            set->Cancel();
        } catch (const RecordSetError &) {
        }
        MessageBox(QStringLiteral("%1结果未能写入记录: %2").arg(testName, e.message()), QStringLiteral("警告"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
}
