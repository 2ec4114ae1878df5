/*
 * Checks how measured spring points become the texts of a result row. Tests fill a
 * SpringPointValues, turn it into an ordered list of column names and texts with
 * SpringEvaluationColumns or TorsionSpringEvaluationColumns, and compare single texts through
 * at(). The mode picks which quantity is given and which is measured, and the recorded mask picks
 * the points that count. The last test hands such a list to WriteEvaluationRow against database
 * tables and checks that a row is posted whole or left as it was.
 */
#include "kovratest/analysis/SpringEvaluation.h"

#include "../specimens/SpecimenFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A map built from a range keeps the first of two equal keys and loses the order, so neither a
// repeated column nor a wrong order shows here; the writing order test compares the list itself.
std::map<QString, QString> asMap(const ColumnTexts &columns)
{
    return std::map<QString, QString>(columns.begin(), columns.end());
}

// Keeps two outcomes apart: a column written with empty text gives "", a column missing from the
// list gives the marker.
QString at(const ColumnTexts &columns, const QString &name)
{
    const auto all = asMap(columns);
    const auto it = all.find(name);
    return it == all.end() ? QStringLiteral("<not written>") : it->second;
}

// Two points set, the rest zero.
void two(float (&array)[10], float first, float second)
{
    // The other eight elements keep what they held, so they are zero only in a fresh
    // SpringPointValues.
    array[0] = first;
    array[1] = second;
}

} // namespace

// The stiffness expected is the force difference of points 1 and 2 divided by the size of their
// height or deformation difference. The tension is the first force minus that stiffness times the
// same difference.
TEST(SpringEvaluationTest, StiffnessAndInitialTensionPerMode)
{
    // Rated forces and force limits come in kN, recorded forces in N.
    struct Case
    {
        const char *what;
        int32_t mode;
        std::function<void(SpringPointValues &)> fill;
        QString stiffness, tension;
    };
    const std::vector<Case> cases{
        {"force gives the height", 0,
         [](SpringPointValues &p) {
             // 30 N and 50 N at heights 4 apart give 20 / 4 = 5.0, then 30 - 5 * 4 = 10.0. The
             // height falls as the force rises, yet the stiffness is positive.
             two(p.ratedForce, 0.03f, 0.05f);
             two(p.actualHeight, 45.5f, 41.5f);
         },
         "5.0", "10.0"},
        {"force gives the deformation", 1,
         [](SpringPointValues &p) {
             two(p.ratedForce, 0.03f, 0.05f);
             two(p.actualDefor, 2, 6);
         },
         "5.0", "10.0"},
        {"height gives the force", 2,
         [](SpringPointValues &p) {
             // 200 N over 10 gives 20.0, then 100 - 20 * 10 = -100.0, so a tension below zero is
             // written with its sign.
             two(p.ratedHeight, 40, 30);
             two(p.actualForce, 100, 300);
         },
         "20.0", "-100.0"},
        {"deformation gives the force", 3,
         [](SpringPointValues &p) {
             two(p.ratedDefor, 10, 20);
             two(p.actualForce, 120, 220);
         },
         "10.0", "20.0"},
        {"the tension takes the stiffness as written", 0,
         [](SpringPointValues &p) {
             // 100 N over 3 is written as 33.333, and 100 - 33.333 * 3 leaves 0.001. The unrounded
             // quotient would leave 0.
             two(p.ratedForce, 0.1f, 0.2f);
             two(p.actualHeight, 3, 6);
         },
         "33.333", "0.001"},
        {"unknown mode 7 works as 0", 7,
         [](SpringPointValues &p) {
             two(p.ratedForce, 0.03f, 0.05f);
             two(p.actualHeight, 45.5f, 41.5f);
         },
         "5.0", "10.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SpringPointValues p;
        c.fill(p);
        const ColumnTexts columns = SpringEvaluationColumns(c.mode, p, 38.25f);
        EXPECT_EQ(at(columns, "分段刚度1"), c.stiffness);
        EXPECT_EQ(at(columns, "初拉力"), c.tension);
        EXPECT_EQ(at(columns, "自由高度"), "38.25");
    }
}

TEST(SpringEvaluationTest, ColumnsOfEachModeInWritingOrder)
{
    struct Case
    {
        int32_t mode;
        QStringList groups;
    };
    const std::vector<Case> cases{
        {0, {"额定力值", "高度上限", "高度下限", "实际高度"}},  {-1, {"额定力值", "高度上限", "高度下限", "实际高度"}},
        {1, {"额定力值", "变形上限", "变形下限", "实际变形"}},  {2, {"额定高度", "力值上限", "力值下限", "实际力值"}},
        {3, {"额定变形", "力值上限", "力值下限", "实际力值"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        SpringPointValues p;
        // Each mode takes its first segment from a different one of these arrays, so all four get
        // two unequal, nonzero values. Without them the last two columns would be missing from the
        // list. The forces stay zero, and a zero stiffness still counts as one.
        two(p.actualHeight, 1, 2);
        two(p.actualDefor, 1, 2);
        two(p.ratedHeight, 1, 2);
        two(p.ratedDefor, 1, 2);
        const ColumnTexts columns = SpringEvaluationColumns(c.mode, p, 0);
        QStringList expected;
        // Judgements follow the four groups of the mode, then come the nine segments between ten
        // points: 4 * 10 + 10 + 9 + 2 = 61 names.
        for (const QString &group : c.groups + QStringList{"判定结果"})
            for (int i = 1; i <= 10; ++i)
                expected << group + QString::number(i);
        for (int i = 1; i <= 9; ++i)
            expected << "分段刚度" + QString::number(i);
        expected << "初拉力" << "自由高度";
        QStringList names;
        for (const auto &column : columns)
            names << column.first;
        EXPECT_EQ(names, expected);
    }
}

TEST(SpringEvaluationTest, JudgementNumbersAndEmptySegments)
{
    SpringPointValues p;
    // Height limits of mode 0: at the upper limit, at the lower limit, inside,
    // crossed limits, a negative value below the band.
    const float measured[5] = {50, 40, 45, 45, -3};
    // The upper limit is tested first: at point 4, 45 is above 40 and also below 50, and 强 wins.
    // Reaching a limit already counts as outside. Point 5 is compared with its sign, since 3 would
    // lie between 1 and 5 but -3 gives 弱.
    const float up[5] = {50, 50, 50, 40, 5};
    const float down[5] = {40, 40, 40, 50, 1};
    for (int i = 0; i < 5; ++i) {
        p.actualHeight[i] = measured[i];
        p.heightUp[i] = up[i];
        p.heightDown[i] = down[i];
    }
    p.ratedForce[0] = 0.002f;
    const ColumnTexts columns = SpringEvaluationColumns(0, p, 0);
    // Points 6 to 10 have value and limits at zero, so they reach the upper limit and give 强.
    const QStringList judged{"强", "弱", "合格", "强", "弱", "强", "强", "强", "强", "强"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(at(columns, "判定结果" + QString::number(i + 1)), judged[i]) << i + 1;
    EXPECT_EQ(at(columns, "实际高度5"), "-3.0");
    EXPECT_EQ(at(columns, "额定力值1"), "2.0");
    EXPECT_EQ(at(columns, "额定力值2"), "0.0");
    // Equal heights (points 3 and 4) and a far point at zero (5 to 6) have no stiffness.
    EXPECT_EQ(at(columns, "分段刚度3"), "");
    EXPECT_EQ(at(columns, "分段刚度5"), "");
    EXPECT_EQ(at(columns, "分段刚度9"), "");

    // 2345.67891 N over a height change of 1 is rounded to three decimals.
    SpringPointValues steep;
    two(steep.ratedForce, 0, 2.34567891f);
    two(steep.actualHeight, 2, 1);
    EXPECT_EQ(at(SpringEvaluationColumns(0, steep, 0), "分段刚度1"), "2345.679");
}

TEST(SpringEvaluationTest, NoFirstStiffnessSkipsTensionAndFreeHeight)
{
    SpringPointValues p;
    two(p.ratedForce, 0.03f, 0.05f);
    // The zero height at point 2 leaves the first segment empty. Its column is still written,
    // while the free height is dropped although 38.25 was passed in.
    two(p.actualHeight, 45.5f, 0);
    ColumnTexts columns = SpringEvaluationColumns(0, p, 38.25f);
    EXPECT_EQ(at(columns, "分段刚度1"), "");
    EXPECT_EQ(at(columns, "初拉力"), "<not written>");
    EXPECT_EQ(at(columns, "自由高度"), "<not written>");

    // All arrays zero: every number 0.0, every point "强", no stiffness.
    columns = SpringEvaluationColumns(0, SpringPointValues{}, 0);
    // The 61 columns of a full list less the initial tension and the free height.
    ASSERT_EQ(columns.size(), 59u);
    for (const auto &[name, text] : columns) {
        if (name.startsWith("判定结果"))
            EXPECT_EQ(text, "强");
        else if (name.startsWith("分段刚度"))
            EXPECT_EQ(text, "");
        else
            EXPECT_EQ(text, "0.0") << name.toStdString();
    }
}

TEST(SpringEvaluationTest, TorsionSpringModes)
{
    SpringPointValues p;
    // Torque given (any mode but 1): rated torques in kN·m, angles as recorded.
    two(p.ratedForce, 0.002f, 0.004f);
    // 2 N·m over an angle change of 20 gives 0.1.
    two(p.actualHeight, 30, 10);
    // This angle is judged without its sign: 12.5 lies between 10 and 15, whereas -12.5 would fall
    // below the lower limit.
    p.actualHeight[2] = -12.5f;
    p.heightUp[2] = 15;
    p.heightDown[2] = 10;
    for (int32_t mode : {0, 2, 5}) {
        const ColumnTexts columns = TorsionSpringEvaluationColumns(mode, p, true);
        EXPECT_EQ(at(columns, "额定扭距2"), "4.0");
        EXPECT_EQ(at(columns, "分段刚度1"), "0.1");
        EXPECT_EQ(at(columns, "实际角度3"), "12.5");
        EXPECT_EQ(at(columns, "判定结果3"), "合格");
        EXPECT_EQ(at(columns, "额定角度1"), "<not written>");
        EXPECT_EQ(at(columns, "初拉力"), "<not written>");
        EXPECT_EQ(columns.size(), 59u);
    }
    // Rising instead of falling angles give the same stiffness, because the size of the difference
    // counts.
    two(p.actualHeight, 10, 30);
    EXPECT_EQ(at(TorsionSpringEvaluationColumns(0, p, true), "分段刚度1"), "0.1");

    // Angle given: the rated angle written without its sign, the recorded
    // torque with it, in N·m whatever the channel's unit.
    SpringPointValues a;
    // The stiffness uses the signed angles although the text drops the sign: (5 + 3) / (10 + 30) =
    // 0.2, where 30 and 10 would give 0.4.
    two(a.ratedHeight, -30, 10);
    a.forceUp[0] = 0.005f;
    a.forceDown[0] = 0.001f;
    for (bool newtonMetres : {true, false}) {
        SCOPED_TRACE(newtonMetres);
        // With false the recorded torque is in kN·m and is scaled by 1000; the limits are in kN·m
        // either way. The torque is judged with its sign, so -3 is below the lower limit of 1.
        two(a.actualForce, newtonMetres ? -3.0f : -0.003f, newtonMetres ? 5.0f : 0.005f);
        const ColumnTexts columns = TorsionSpringEvaluationColumns(1, a, newtonMetres);
        EXPECT_EQ(at(columns, "额定角度1"), "30.0");
        EXPECT_EQ(at(columns, "实际扭距1"), "-3.0");
        EXPECT_EQ(at(columns, "扭距上限1"), "5.0");
        EXPECT_EQ(at(columns, "判定结果1"), "弱");
        EXPECT_EQ(at(columns, "分段刚度1"), "0.2");
        EXPECT_EQ(at(columns, "额定扭距1"), "<not written>");
    }
}

// Only the points the test recorded are judged: a point it did not record
// has no actual value, judgement or segment, whatever the arrays hold for it
// (an earlier test's); its rated value and limits are written as listed.
TEST(SpringEvaluationTest, OnlyRecordedPointsAreJudged)
{
    // What an earlier test left: every point measured, inside its band.
    SpringPointValues p;
    // Neighbouring points differ by 1 and no measured value is zero, so each segment has a
    // stiffness. An empty text further down can then come only from the mask.
    for (int i = 0; i < 10; ++i) {
        p.ratedForce[i] = p.ratedHeight[i] = p.ratedDefor[i] = float(i + 1);
        p.actualForce[i] = p.actualHeight[i] = p.actualDefor[i] = float(48 - i);
        p.forceUp[i] = p.heightUp[i] = p.deforUp[i] = 50;
        p.forceDown[i] = p.heightDown[i] = p.deforDown[i] = 40;
    }
    struct Evaluation
    {
        const char *what;
        std::function<ColumnTexts(const SpringPointValues &)> columns;
        const char *rated, *measured;
    };
    const Evaluation evaluations[] = {
        {"spring, force given",
         [](const SpringPointValues &v) { return SpringEvaluationColumns(0, v, 38.25f); }, "额定力值",
         "实际高度"},
        {"spring, deformation given",
         [](const SpringPointValues &v) { return SpringEvaluationColumns(3, v, 1); }, "额定变形", "实际力值"},
        {"torsion spring, torque given",
         [](const SpringPointValues &v) { return TorsionSpringEvaluationColumns(0, v, true); }, "额定扭距",
         "实际角度"},
        {"torsion spring, angle given",
         [](const SpringPointValues &v) { return TorsionSpringEvaluationColumns(1, v, true); }, "额定角度",
         "实际扭距"},
    };
    const struct
    {
        const char *what;
        // Bit 0 stands for point 1, so 0b1011 means points 1, 2 and 4.
        uint32_t recorded;
    } runs[] = {{"none", 0}, {"the first three", 0b111}, {"1, 2 and 4", 0b1011}, {"all ten", 0x3FF}};
    for (const Evaluation &e : evaluations) {
        // The reference list. The mask in p is left at its default, which the non-empty checks
        // below show to cover all ten points.
        const ColumnTexts all = e.columns(p);
        for (const auto &run : runs) {
            SCOPED_TRACE(std::string(e.what) + ", recorded " + run.what);
            SpringPointValues v = p;
            v.recorded = run.recorded;
            const ColumnTexts columns = e.columns(v);
            const auto recorded = [&](int point) { return (run.recorded >> (point - 1) & 1u) != 0; };
            for (int i = 1; i <= 10; ++i) {
                const QString n = QString::number(i);
                EXPECT_EQ(at(columns, e.rated + n), at(all, e.rated + n));
                EXPECT_NE(at(all, e.measured + n), "");
                // An empty text means the column is written empty, since at() would return its
                // marker for a missing one.
                EXPECT_EQ(at(columns, e.measured + n), recorded(i) ? at(all, e.measured + n) : "") << i;
                EXPECT_EQ(at(columns, "判定结果" + n), recorded(i) ? at(all, "判定结果" + n) : "") << i;
            }
            for (int k = 1; k <= 9; ++k) {
                const QString n = "分段刚度" + QString::number(k);
                EXPECT_NE(at(all, n), "");
                // A segment needs both its ends: with points 1, 2 and 4 recorded only segment 1
                // remains. Torsion lists lack the two columns checked next, so there the marker is
                // compared with itself.
                EXPECT_EQ(at(columns, n), recorded(k) && recorded(k + 1) ? at(all, n) : "") << k;
            }
            // The initial tension and the free height follow the first segment.
            for (const char *column : {"初拉力", "自由高度"})
                EXPECT_EQ(at(columns, column),
                          recorded(1) && recorded(2) ? at(all, column) : "<not written>");
        }
    }
    // The spring's values as stated: ten points inside the band but the last two.
    const ColumnTexts all = SpringEvaluationColumns(0, p, 38.25f);
    EXPECT_EQ(at(all, "实际高度1"), "48.0");
    EXPECT_EQ(at(all, "判定结果1"), "合格");
    // Point 9 measures 40, exactly the lower limit.
    EXPECT_EQ(at(all, "判定结果9"), "弱");
    EXPECT_EQ(at(all, "分段刚度1"), "1000.0");
}

class SpringEvaluationRowTest : public SpecimenFixture
{
protected:
    // Reuses the module's one query object, so the references returned for different tables all
    // name the same set, and opening a table replaces the one before.
    RecordSet &openOn(const QString &table)
    {
        RecordSet &set = *module.testADOQuery;
        set.Close();
        set.SetConnection(module.MainADOConnection);
        set.SetSQL("select * from " + table);
        set.Open();
        return set;
    }
};

TEST_F(SpringEvaluationRowTest, PostsTheRowOrWritesNothing)
{
    insertRow("Spring", {{"Num", "1"}, {"初拉力", "old"}, {"自由高度", "old"}});
    insertRow("Tension", {{"Num", "1"}, {"批号", "T"}});
    SpringPointValues p;
    two(p.ratedForce, 0.03f, 0.05f);
    two(p.actualHeight, 45.5f, 41.5f);
    const ColumnTexts columns = SpringEvaluationColumns(0, p, 38.25f);

    // Closed set: nothing, silently.
    module.testADOQuery->Close();
    // A closed set is refused by the return value alone, without a message.
    EXPECT_FALSE(WriteEvaluationRow(module.testADOQuery, columns, "弹簧试验"));
    EXPECT_TRUE(messages.shown.empty());
    // A set without a row (its last one deleted): no row made for the results.
    RecordSet &none = openOn("Spring");
    // Leaves the set open but empty; the row count below proves that no row was added.
    none.Delete();
    EXPECT_FALSE(WriteEvaluationRow(&none, columns, "弹簧试验"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(rowCount("Spring"), 0);
    insertRow("Spring", {{"Num", "1"}, {"初拉力", "old"}, {"自由高度", "old"}});

    // Another test type's table: nothing written, the operator told.
    RecordSet &tension = openOn("Tension");
    EXPECT_FALSE(WriteEvaluationRow(&tension, columns, "弹簧试验"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "警告");
    // Browse state shows that no edit is left pending after the refusal.
    EXPECT_EQ(tension.GetState(), RecordSet::State::Browse);

    RecordSet &spring = openOn("Spring");
    EXPECT_TRUE(WriteEvaluationRow(&spring, columns, "弹簧试验"));
    EXPECT_EQ(spring.GetState(), RecordSet::State::Browse);
    // column() lists the values of the table, so a single entry also confirms that the table still
    // has one row.
    EXPECT_EQ(column("Spring", "分段刚度1"), QStringList({"5.0"}));
    EXPECT_EQ(column("Spring", "初拉力"), QStringList({"10.0"}));
    EXPECT_EQ(column("Spring", "自由高度"), QStringList({"38.25"}));
    EXPECT_EQ(column("Spring", "判定结果1"), QStringList({"强"}));

    // A refused post cancels the whole edit.
    exec("create trigger refuse before update on Spring begin select raise(abort, 'refused'); end");
    // The new heights would give 20 / 2 = 10.0, so a value left over from the refused edit would
    // differ from the stored 5.0.
    two(p.actualHeight, 45.5f, 43.5f);
    messages.shown.clear();
    EXPECT_FALSE(WriteEvaluationRow(&spring, SpringEvaluationColumns(0, p, 1), "弹簧试验"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(spring.GetState(), RecordSet::State::Browse);
    // Both the open set and the table must be back at the old value.
    EXPECT_EQ(spring.FieldByName("分段刚度1").AsString(), "5.0");
    EXPECT_EQ(column("Spring", "分段刚度1"), QStringList({"5.0"}));
}
