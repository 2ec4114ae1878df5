/*
 * Checks the rules for drawing several specimens' curves on one chart and for naming those
 * specimens in a list, without opening a window or a database. Stored curve bytes become x and y
 * values, the largest value gives the axis its upper end, and a curve's place gives its colour on
 * screen and its colour index for Excel. A specimen's type code, batch and number are joined into
 * one item text, from which all three are read back; the code then leads to the specimen table.
 * The tests share no state and can run in any order.
 */
#include "kovrareport/OverlayCurves.h"
#include "kovrareport/ReportTestTypes.h"
#include "tests/kovrareport/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Inside the namespace rather than with a using-directive, which would reach
// the other test files compiled in the same batch.
namespace kovrareport {
namespace {

TEST(OverlayAxisMax, OneTwoFiveStepsWithHeadroom)
{
    struct Case
    {
        float largest, maximum;
    } cases[] = {
        {37.2f, 40},
        {2.5f, 3},
        {15, 15},
        {999, 1000},
        {1000, 1000},
        {1250, 1400},
        // each band: its step, and a whole step more where k steps fall below the value
        {2, 2},
        {4.99f, 5},
        {5, 6},
        {9.5f, 10},
        {10, 10},
        {14, 15},
        {45, 50},
        {50, 60},
        {150, 150},
        {300, 300},
        {950, 1000},
        // below 2: the least whole number not below the value, at least 1
        {0.5f, 1},
        {1.2f, 2},
        {1.99f, 2},
        {0, 1},
        {-3, 1},
    };
    // A value already on a step is kept, as 15 and 150 are. 5, 50 and 1250 go up to 6, 60 and
    // 1400, which fits steps of 2, 20 and 200.
    for (const Case &c : cases)
        EXPECT_EQ(OverlayAxisMax(c.largest), c.maximum) << c.largest;
    // NaN fails every ordered comparison and no finite maximum reaches infinity, so both must end
    // at the same floor of 1 as 0 and -3.
    EXPECT_EQ(OverlayAxisMax(std::numeric_limits<float>::quiet_NaN()), 1);
    EXPECT_EQ(OverlayAxisMax(std::numeric_limits<float>::infinity()), 1);
}

TEST(OverlayColours, ScreenAndOfficePaletteByPlace)
{
    const QRgb screen[] = {qRgb(255, 0, 0),     qRgb(0, 0, 255),   qRgb(128, 0, 0),     qRgb(0, 128, 0),
                           qRgb(255, 255, 0),   qRgb(0, 0, 128),   qRgb(255, 0, 255),   qRgb(0, 255, 255),
                           qRgb(128, 0, 128),   qRgb(0, 255, 0),   qRgb(128, 128, 0),   qRgb(0, 128, 128),
                           qRgb(128, 128, 128), qRgb(0, 102, 204), qRgb(192, 192, 192), qRgb(0, 78, 152)};
    const int office[] = {3, 5, 9, 10, 6, 11, 7, 8, 13, 4, 12, 14, 16, 32, 15, 25};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(CurveColor(i).rgb(), screen[i]) << i;
        EXPECT_EQ(ExcelSeriesColorIndex(i), office[i]) << i;
    }
    // Places outside 0 to 15 do not wrap round: 16 gives black and index 1, not the red of place
    // 0.
    for (int i : {16, 17, 49, -1}) {
        EXPECT_EQ(CurveColor(i), QColor(Qt::black)) << i;
        EXPECT_EQ(ExcelSeriesColorIndex(i), 1) << i;
    }
}

TEST(OverlayCurvePoints, QuantitiesOfEachCurveTypeInRecordedOrder)
{
    // Displacement runs back after point 2 (unloading): kept as recorded.
    const QByteArray curve = makeCurve(4, [](int i) {
        // Quarters and halves are exact in float, so the points can be compared with double
        // literals without a tolerance.
        const float stroke[] = {0, 1, 2, 1.5f};
        return std::array<float, 4>{10.0f * i, 0.5f * i, stroke[i], 0.25f * i};
    });
    // Types 0 to 2 plot force against time, deformation and displacement; type 3 plots deformation
    // against time. Point 2 is force 20, deformation 1, displacement 2 and time 0.5.
    struct Case
    {
        int type;
        std::vector<double> xs, ys;
    } cases[] = {
        {0, {0, 0.25, 0.5, 0.75}, {0, 10, 20, 30}},
        {1, {0, 0.5, 1, 1.5}, {0, 10, 20, 30}},
        {2, {0, 1, 2, 1.5}, {0, 10, 20, 30}},
        {3, {0, 0.25, 0.5, 0.75}, {0, 0.5, 1, 1.5}},
    };
    for (const Case &c : cases) {
        const CurvePoints points = StoredCurvePoints(curve, c.type);
        EXPECT_EQ(points.xs, c.xs) << c.type;
        EXPECT_EQ(points.ys, c.ys) << c.type;
    }
    EXPECT_TRUE(StoredCurvePoints(curve, 4).xs.empty());
    EXPECT_TRUE(StoredCurvePoints(curve, -1).xs.empty());
    // Bytes that hold no readable curve must give an empty result, just as an unknown curve type
    // does.
    for (const QByteArray &bad : {QByteArray(), QByteArray("/"), QByteArray("garbage\r\n1\t\t2\r\n")})
        EXPECT_TRUE(StoredCurvePoints(bad, 0).xs.empty()) << bad.constData();
}

TEST(ReportTestTypes, ThirteenTypesNameKovraTestTables)
{
    const char *tables[] = {
        "Tension",         "Compress",    "Bend", "Shear", "WheelCompress", "Peel",         "SteelStrand",
        "SteelWireStrand", "VehicleWire", "Tear", "Wood",  "Spring",        "TorsionSpring"};
    const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100, 200, 201};
    // Stops the test here on a different size, since the loop indexes both arrays by the table's
    // own length.
    ASSERT_EQ(ReportTestTypes.size(), 13u);
    for (size_t i = 0; i < ReportTestTypes.size(); ++i) {
        EXPECT_EQ(ReportTestTypes[i].code, codes[i]);
        EXPECT_EQ(ReportSpecimenTable(codes[i]), QString::fromLatin1(tables[i])) << codes[i];
        // The ID follows the place, not the code: Spring has code 200 but stands twelfth, so it is
        // ID12.
        EXPECT_EQ(QString::fromUtf8(ReportTestTypes[i].officeId), QStringLiteral("ID%1").arg(i + 1));
    }
    // An unknown code gives an empty table name. 0 is also the code read from an item text with an
    // unknown prefix.
    EXPECT_EQ(ReportSpecimenTable(101), QString());
    EXPECT_EQ(ReportSpecimenTable(0), QString());
}

TEST(ReportItemText, PrefixBatchNumberAndTheTextRules)
{
    EXPECT_EQ(SpecimenItemText({1, "A7", "3"}), QStringLiteral("■抗拉-A7-3"));
    EXPECT_EQ(SpecimenItemText({201, "B", "1"}), QStringLiteral("■扭转弹簧-B-1"));
    struct Case
    {
        const char *item;
        int code;
        const char *batch, *number;
    } cases[] = {
        {"■抗拉-A7-3", 1, "A7", "3"},
        // A batch holding "-" reads back wrongly by the text rules.
        {"■抗拉-A-1-5", 1, "A", "1-5"},
        {"■弹簧-S-2", 200, "S", "2"},
        {"■扭转弹簧-T-9", 201, "T", "9"},
        {"■人造板--", 100, "", ""},
        {"none-x-y", 0, "x", "y"},
    };
    // 扭转弹簧 ends in 弹簧, so matching the shorter name anywhere in the text would read 201 as 200.
    for (const Case &c : cases) {
        const QString item = QString::fromUtf8(c.item);
        EXPECT_EQ(TestTypeOfItemText(item), c.code) << c.item;
        EXPECT_EQ(BatchOfItemText(item), QString::fromUtf8(c.batch)) << c.item;
        EXPECT_EQ(NumberOfItemText(item), QString::fromUtf8(c.number)) << c.item;
    }
}

} // namespace
} // namespace kovrareport
