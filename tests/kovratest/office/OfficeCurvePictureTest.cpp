/*
 * Checks how office curve pictures are made, from the axis rounding and titles up to the pixels of
 * the saved bitmap. Records are stored as curve bytes, read back by ReadBatchCurves into sorted
 * points with a colour and axis maxima, and drawn by SaveBatchCurvePicture; single pictures start
 * from a chart series instead. The six values of a point are force, deformation, stroke, stress,
 * strain and time, in that order, which the expected columns depend on. The fixture supplies the
 * folder, the settings and the record set, and some tests change these step by step, so later
 * expectations build on earlier ones. Grid lines and labels are counted in the finished image,
 * because they show only there.
 */
#include "kovratest/office/OfficeFixture.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/office/OfficeCurvePicture.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/Gbk.h"

#include <cmath>
#include <limits>

TEST(NiceAxisMax, TheStepTableOnItsExamplesAndBounds)
{
    // Zero, negative values and NaN all end at 1, so an axis never gets an empty or undefined
    // range. The pairs around a bound show that a value such as 500 stays while 501 goes on to
    // 600, and that the steps widen: 1050 becomes 1200.
    const struct
    {
        float a;
        float expected;
    } cases[] = {{0, 1},       {0.95f, 1},   {1.5f, 1.5f},
                 {12.5f, 15},  {100, 100},   {950, 1000},
                 {1050, 1200}, {2, 2},       {1.01f, 1.5f},
                 {4.5f, 5},    {9.9f, 10},   {20, 20},
                 {499, 500},   {500, 500},   {501, 600},
                 {999, 1000},  {1000, 1000}, {30000, 33000},
                 {-3, 1},      {-0.0f, 1},   {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_FLOAT_EQ(NiceAxisMax(c.a), c.expected);
    }
}

TEST(NiceAxisMax, ThroughTheCallersFactorOfTenNinths)
{
    const struct
    {
        double largest;
        float expected;
    } cases[] = {{11.25, 15}, {90, 100}, {0.9, 1}, {0.91, 1.5f}, {0.5, 1}, {-5, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.largest);
        // The product is formed in double and then narrowed to float. For 90 it may land a hair
        // above 100, and the narrowing brings it back to exactly 100, so the axis ends there and
        // not one step further. 0.91 gives 1.011 and so 1.5.
        EXPECT_FLOAT_EQ(NiceAxisMax(float(c.largest * 1.1111111111111112)), c.expected);
    }
}

TEST(OfficeCurveTitles, ByTypeUnitAndStressStrainMode)
{
    SYSPARA sys;
    // The lambda holds sys by reference, so each later change of the load range or the mode shows
    // in the next call.
    const auto titles = [&sys](OfficeCurveType type) {
        const OfficeCurveTitles t = OfficeCurveTitlesOf(type, sys, sys.StressStrainCurve);
        return QStringList{t.chart, t.left, t.bottom};
    };
    sys.CurMaxLoad = 5; // 5 itself shows N
    EXPECT_EQ(titles(OfficeCurveType::LoadTime), QStringList({"试验力-时间曲线", "试验力(N)", "时间(s)"}));
    EXPECT_EQ(titles(OfficeCurveType::DeforTime), QStringList({"变形-时间曲线", "变形(mm)", "时间(s)"}));
    EXPECT_EQ(titles(OfficeCurveType::LoadDefor), QStringList({"试验力-变形曲线", "试验力(N)", "变形(mm)"}));
    EXPECT_EQ(titles(OfficeCurveType::LoadStroke), QStringList({"试验力-位移曲线", "试验力(N)", "位移(mm)"}));
    sys.CurMaxLoad = 5.01;
    EXPECT_EQ(titles(OfficeCurveType::LoadStroke),
              QStringList({"试验力-位移曲线", "试验力(kN)", "位移(mm)"}));
    // The mode changes only the axis titles of the force-deformation type. Its chart title stays,
    // and the other types keep force with its unit.
    sys.StressStrainCurve = true;
    EXPECT_EQ(titles(OfficeCurveType::LoadDefor), QStringList({"试验力-变形曲线", "应力(MPa)", "应变(%)"}));
    EXPECT_EQ(titles(OfficeCurveType::LoadTime), QStringList({"试验力-时间曲线", "试验力(kN)", "时间(s)"}));
}

TEST(OfficeCurvePicture, OneStableSortByX)
{
    CurvePoints curve;
    curve.xs = {3, 1, 2, 1, 0};
    curve.ys = {30, 10, 20, 11, 0};
    // Two points share x = 1, with y 10 before 11. They must keep that order, or a curve with
    // repeated x values would be drawn with its points swapped.
    SortByX(curve);
    EXPECT_EQ(curve.xs, (std::vector<double>{0, 1, 1, 2, 3}));
    EXPECT_EQ(curve.ys, (std::vector<double>{0, 10, 11, 20, 30}));
}

using OfficeCurvePictureFile = OfficeFixture;

// The same series is saved twice, once with four points and once with five, so the single added
// point is all that can bring the red line in.
TEST_F(OfficeCurvePictureFile, SinglePictureSizeGroundDepthAndTheFourPointRule)
{
    Chart board;
    ChartSeries *series = board.addSeries(SeriesKind::Line);
    for (int i = 0; i < 4; ++i)
        series->addXY(i, i * 2.0);
    const QString path = install.path("curve.bmp");
    CurvePictureSettings settings;
    settings.width = 400;
    settings.height = 300;
    ASSERT_TRUE(SaveSingleCurvePicture(OfficeCurveType::LoadTime, series, settings, sys, path,
                                       sys.StressStrainCurve));
    EXPECT_EQ(bitsPerPixel(path), 24);
    QImage picture(path);
    // An assertion, because the corner pixel at (399, 299) exists only if the size is right.
    ASSERT_EQ(picture.size(), QSize(400, 300));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(399, 299), QColor(Qt::white));
    EXPECT_EQ(pixelsOf(picture, Qt::red), 0); // four points: no curve

    series->addXY(4, 8);
    ASSERT_TRUE(SaveSingleCurvePicture(OfficeCurveType::LoadTime, series, settings, sys, path,
                                       sys.StressStrainCurve));
    EXPECT_GT(pixelsOf(QImage(path), Qt::red), 50);
    // Saving must leave nothing beside the picture, neither a temporary file nor a renamed copy.
    EXPECT_TRUE(QDir(install.path("")).entryList({"*.tmp*", "curve.bmp.*"}, QDir::Files).isEmpty());
}

TEST_F(OfficeCurvePictureFile, ABadSizeOrPathLeavesTheOldPicture)
{
    const QString path = install.path("curve.bmp");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old picture");
    old.close();
    // A zero width, a negative height and a width of 10001 must each be refused before the file at
    // the path is touched.
    for (QSize size : {QSize(0, 260), QSize(320, -1), QSize(10001, 10)}) {
        CurvePictureSettings settings;
        settings.width = size.width();
        settings.height = size.height();
        EXPECT_FALSE(SaveSingleCurvePicture(OfficeCurveType::LoadTime, nullptr, settings, sys, path,
                                            sys.StressStrainCurve));
    }
    // The default settings have a valid size, so the missing folder is the only reason for this
    // call to fail.
    EXPECT_FALSE(SaveSingleCurvePicture(OfficeCurveType::LoadTime, nullptr, {}, sys,
                                        install.path("no/such/x.bmp"), sys.StressStrainCurve));
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "old picture");
}

TEST_F(OfficeCurvePictureFile, BatchCurvesColoursPointsAndMaxima)
{
    // Record 2 has no curve and record 3 a damaged one; they keep their colour places.
    std::vector<QByteArray> curves = {
        curveBytes({{1, 0.1f, 0.5f, 10, 1, 2}, {3, 0.2f, 0.4f, 30, 2, 1}, {2, 0.3f, 0.6f, 20, 3, 3}}),
        QByteArray(), QByteArray("no curve at all")};
    // Fifteen more records with one point each bring the total to 18. Their forces run from 3 to
    // 17, so the largest force of the batch comes from the last record and not from the first.
    for (int i = 3; i < 18; ++i)
        curves.push_back(curveBytes({{float(i), 0, 0, 0, 0, 1}}));
    openRecords(curves);
    BatchCurves batch = ReadBatchCurves(OfficeCurveType::LoadTime, *module.testADOQuery, sys);
    ASSERT_EQ(batch.curves.size(), 18u);
    // Record 1: force against time, ordered by time.
    EXPECT_EQ(batch.curves[0].xs, (std::vector<double>{1, 2, 3}));
    // Record 1 was stored with times 2, 1, 3 and forces 1, 3, 2. Sorting by time moves each force
    // along with its time, giving 3, 1, 2.
    EXPECT_EQ(batch.curves[0].ys, (std::vector<double>{3, 1, 2}));
    EXPECT_TRUE(batch.curves[1].xs.empty());
    EXPECT_TRUE(batch.curves[2].xs.empty());
    EXPECT_EQ(batch.curves[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(batch.curves[1].colour, QColor(0, 0, 255));
    EXPECT_EQ(batch.curves[2].colour, QColor(128, 0, 0));
    EXPECT_EQ(batch.curves[13].colour, QColor(0, 102, 204));
    EXPECT_EQ(batch.curves[15].colour, QColor(0, 78, 152));
    // The colours end at place 15; every later record is black instead of starting over with red.
    EXPECT_EQ(batch.curves[16].colour, QColor(Qt::black));
    EXPECT_EQ(batch.curves[17].colour, QColor(Qt::black));
    // Largest force 17 → 18.89 → 20; largest time 3 → 3.33 → 4.
    EXPECT_FLOAT_EQ(batch.yMax, 20);
    EXPECT_FLOAT_EQ(batch.xMax, 4);
    // Reading the batch leaves the record set on its last record.
    EXPECT_EQ(module.testADOQuery->RecNo(), 18);

    // In the stress-strain mode, force against deformation while a record
    // has no area or gauge length; stress against strain once every record
    // has both.
    sys.StressStrainCurve = true;
    batch = ReadBatchCurves(OfficeCurveType::LoadDefor, *module.testADOQuery, sys);
    EXPECT_FALSE(batch.stressStrain);
    EXPECT_EQ(batch.curves[0].xs, (std::vector<double>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(batch.curves[0].ys, (std::vector<double>{1, 3, 2}));
    ANALYSISRESULT sized{};
    sized.fSo = 78.54f;
    sized.fLo = 50;
    RecordSet &set = *module.testADOQuery;
    for (int r = 1; r <= 18; ++r) {
        // The last record has none at the first look.
        if (r == 18) {
            // Seventeen of the eighteen records have their sizes by now, and the one left still
            // holds the whole batch on force over deformation: all curves share one pair of axes,
            // so the kinds are never mixed.
            batch = ReadBatchCurves(OfficeCurveType::LoadDefor, set, sys);
            EXPECT_FALSE(batch.stressStrain);
        }
        set.SetRecNo(r);
        set.Edit();
        set.FieldByName("analysis").SetAsBytes(AnalysisResultBytes(sized));
        set.Post();
    }
    batch = ReadBatchCurves(OfficeCurveType::LoadDefor, *module.testADOQuery, sys);
    EXPECT_TRUE(batch.stressStrain);
    EXPECT_EQ(batch.curves[0].xs, (std::vector<double>{1, 2, 3}));
    // Stress takes the place of force here, not just the title: the values are the stored 10, 30,
    // 20 of the fourth column.
    EXPECT_EQ(batch.curves[0].ys, (std::vector<double>{10, 30, 20}));
    EXPECT_FLOAT_EQ(batch.yMax, 40); // 33.3 → step 10
    sys.StressStrainCurve = false;
    batch = ReadBatchCurves(OfficeCurveType::LoadStroke, *module.testADOQuery, sys);
    // The strokes were stored as 0.5, 0.4, 0.6, so sorting puts the second point first and its
    // force 3 with it.
    EXPECT_EQ(batch.curves[0].xs, (std::vector<double>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(batch.curves[0].ys, (std::vector<double>{3, 1, 2}));
}

TEST_F(OfficeCurvePictureFile, AnEmptyRecordSetDrawsTitlesOnZeroAxes)
{
    openRecords({});
    const BatchCurves batch = ReadBatchCurves(OfficeCurveType::DeforTime, *module.testADOQuery, sys);
    EXPECT_TRUE(batch.curves.empty());
    // The maxima stay at 0 without records, although NiceAxisMax(0) would give 1, and the picture
    // must still be saved from them.
    EXPECT_EQ(batch.xMax, 0);
    EXPECT_EQ(batch.yMax, 0);
    const QString path = install.path("curve.bmp");
    ASSERT_TRUE(SaveBatchCurvePicture(OfficeCurveType::DeforTime, *module.testADOQuery, {}, sys, path));
    EXPECT_EQ(QImage(path).size(), QSize(320, 260));
    // An interval of 0 leaves the steps to the chart.
    CurvePictureSettings zero;
    zero.xInterval = 0;
    zero.yInterval = 0;
    EXPECT_TRUE(SaveBatchCurvePicture(OfficeCurveType::DeforTime, *module.testADOQuery, zero, sys, path));
}

TEST_F(OfficeCurvePictureFile, ABatchLeavesTheLiveCurveAndTmpCrvAlone)
{
    // Marker values that no stored curve contains, so that any write to the live buffers during
    // the batch would show.
    for (int i = 0; i < 10; ++i) {
        LoadCurve[i] = -7.0f;
        TimeCurve[i] = -8.0f;
    }
    nCurveCount = 123;
    const QByteArray live = curveBytes({{9, 9, 9, 9, 9, 9}});
    ASSERT_TRUE(WriteCurveFile(install.path("tmp.crv"), live));
    std::vector<QByteArray> curves;
    for (int i = 0; i < 25; ++i) // more records than the old 20 slots
        curves.push_back(curveBytes({{float(i), 1, 1, 1, 1, 1}, {float(i) + 1, 1, 1, 1, 1, 2}}));
    openRecords(curves);
    const BatchCurves batch = ReadBatchCurves(OfficeCurveType::LoadTime, *module.testADOQuery, sys);
    EXPECT_EQ(batch.curves.size(), 25u);
    // The last record has forces 24 and 25 at times 1 and 2, which shows that records past the
    // twentieth are read in full.
    EXPECT_EQ(batch.curves[24].ys, (std::vector<double>{24, 25}));
    EXPECT_EQ(LoadCurve[0], -7.0f);
    EXPECT_EQ(TimeCurve[9], -8.0f);
    EXPECT_EQ(nCurveCount, 123);
    EXPECT_EQ(ReadCurveFile(install.path("tmp.crv")), live);
}

TEST_F(OfficeCurvePictureFile, ACountBeyondTheBuffersIsBounded)
{
    // The bytes end up with 30001 rows and a header that claims 99999. The result must be 30000,
    // so the limit follows neither the header nor the number of rows.
    std::vector<Point> points(30000, Point{1, 1, 1, 1, 1, 1});
    QByteArray bytes = curveBytes(points);
    bytes.replace(toGbk(QStringLiteral("数据量：30000")),
                  toGbk(QStringLiteral("数据量：99999"))); // a count the rows do not hold
    bytes.append("5.0\t\t1\t\t1\t\t1\t\t1\t\t1\r\n");
    openRecords({bytes});
    const BatchCurves batch = ReadBatchCurves(OfficeCurveType::LoadTime, *module.testADOQuery, sys);
    EXPECT_EQ(batch.curves.at(0).xs.size(), 30000u);
}

namespace {

// What a reader sees of a picture's axes, found in its pixels: grid lines are
// dotted gray lines across the plot, and a tick is labelled when dark text
// stands just beyond its end of the axis.
struct AxisMarks
{
    int xGrid = 0;
    int xLabelled = 0;
    int yGrid = 0;
    int yLabelled = 0;
};

AxisMarks axisMarksOf(const QImage &image)
{
    const QColor gray(Qt::gray);
    // One counter for each column and each row. A vertical grid line piles up gray in its column,
    // a horizontal one in its row.
    std::vector<int> columnGray(size_t(image.width())), rowGray(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == gray) {
                ++columnGray[size_t(x)];
                ++rowGray[size_t(y)];
            }
    // A dotted line across the plot marks a third of its pixels or more; lines
    // across it mark a column or row at most once each.
    const auto lines = [](const std::vector<int> &counts) {
        std::vector<int> at;
        // A count of 25 separates grid lines from stray gray. A column directly after a recorded
        // one is skipped, so a line two pixels wide at 40 and 41 counts once, as 40.
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] >= 25 && (at.empty() || at.back() != int(i) - 1))
                at.push_back(int(i));
        return at;
    };
    const std::vector<int> xs = lines(columnGray);
    const std::vector<int> ys = lines(rowGray);
    AxisMarks marks;
    marks.xGrid = int(xs.size());
    marks.yGrid = int(ys.size());
    // Without lines in both directions the plot's edges are unknown, so the label counts stay 0
    // while the grid counts are still returned.
    if (xs.empty() || ys.empty())
        return marks;
    // The range is clamped to the image, so a search beside the edge reads no pixel outside it.
    // All three channels must be below 100, which leaves out the gray grid and the red curve.
    const auto darkIn = [&image](int x0, int x1, int y0, int y1) {
        for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                    return true;
            }
        return false;
    };
    // The lines were collected in ascending order, so the first column is the plot's left edge and
    // the last row its bottom, as y grows downwards.
    const int plotLeft = xs.front();
    const int plotBottom = ys.back();
    // Each hit adds 1. For a line at x = 60 with the bottom at 220, the search covers columns 56
    // to 64 and rows 226 to 234, starting below the axis itself.
    for (int x : xs)
        marks.xLabelled += darkIn(x - 4, x + 4, plotBottom + 6, plotBottom + 14);
    for (int y : ys)
        marks.yLabelled += darkIn(plotLeft - 30, plotLeft - 6, y - 3, y + 3);
    return marks;
}

} // namespace

// With the settings' defaults (X轴间距 0.5, Y轴间距 10) both axes of every
// curve type carry labelled ticks and grid lines: the X step the interval
// gives would lie beyond the axis, so the chart chooses it. An interval of 1
// or more keeps its own step.
TEST_F(OfficeCurvePictureFile, EveryAxisOfTheDefaultPictureIsLabelledAndGridded)
{
    // Forty-one points end at force 12.5, deformation 3.2, stroke 8 and time 40, so each curve
    // type is checked on axes of a different length.
    std::vector<Point> points;
    for (int i = 0; i <= 40; ++i)
        points.push_back({12.5f * float(i) / 40, 3.2f * float(i) / 40, 8.0f * float(i) / 40,
                          400.0f * float(i) / 40, 0.9f * float(i) / 40, float(i)});
    openRecords({curveBytes(points)});
    // The line counts below hold only for these two intervals, so a changed default stops the test
    // here.
    ASSERT_EQ(fXAxisInterval, 0.5f);
    ASSERT_EQ(fYAxisInterval, 10.0f);
    const CurvePictureSettings defaults = CurrentCurvePictureSettings();
    const QString path = install.path("curve.bmp");
    for (const bool stressStrain : {false, true}) {
        sys.StressStrainCurve = stressStrain;
        for (const OfficeCurveType type : {OfficeCurveType::LoadTime, OfficeCurveType::DeforTime,
                                           OfficeCurveType::LoadDefor, OfficeCurveType::LoadStroke}) {
            // The trace number joins both loop values: type 2 with the mode on reads 21.
            SCOPED_TRACE(int(type) * 10 + stressStrain);
            // The points for the single picture come from the stored record, so both ways of
            // drawing are compared on the same curve.
            const BatchCurves batch = ReadBatchCurves(type, *module.testADOQuery, sys);
            Chart board;
            ChartSeries *series = board.addSeries(SeriesKind::Line);
            series->addXYs(batch.curves[0].xs.data(), batch.curves[0].ys.data(),
                           int(batch.curves[0].xs.size()));
            ASSERT_TRUE(SaveSingleCurvePicture(type, series, defaults, sys, path, sys.StressStrainCurve));
            // Both pictures use the same path, so the marks of the first must be taken before the
            // batch overwrites it.
            const AxisMarks single = axisMarksOf(QImage(path));
            ASSERT_TRUE(SaveBatchCurvePicture(type, *module.testADOQuery, defaults, sys, path));
            const AxisMarks stored = axisMarksOf(QImage(path));
            for (const AxisMarks &marks : {single, stored}) {
                EXPECT_GE(marks.xGrid, 3);
                EXPECT_GE(marks.xLabelled, 3);
                EXPECT_EQ(marks.yGrid, 11); // 0 to the maximum in ten steps
                EXPECT_EQ(marks.yLabelled, 11);
            }
        }
    }
    EXPECT_EQ(fXAxisInterval, 0.5f); // the settings stay as they are

    sys.StressStrainCurve = false;
    // The interval is the number of steps along the axis, so n steps give n + 1 lines: 1 gives two
    // and 4 gives five. By the same rule 0.5 would make one step twice as long as the axis.
    for (const auto &[interval, lines] : {std::pair{1.0f, 2}, std::pair{4.0f, 5}}) {
        SCOPED_TRACE(interval);
        CurvePictureSettings settings = defaults;
        settings.xInterval = interval;
        ASSERT_TRUE(
            SaveBatchCurvePicture(OfficeCurveType::LoadTime, *module.testADOQuery, settings, sys, path));
        const AxisMarks marks = axisMarksOf(QImage(path));
        EXPECT_EQ(marks.xGrid, lines);
        EXPECT_EQ(marks.xLabelled, lines);
    }
}
