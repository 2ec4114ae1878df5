/*
 * Tests the curve pictures of a report, from the axis scale and titles to the drawn bitmap and its
 * place on the page. BoardCurves supplies four series through SetBoardCurveSource, so
 * MakeTemplateCurvePicture can find its points without a curve board. Drawing is judged by image
 * size, white corners and the number of red pixels; placement is checked with numbers alone.
 */
#include "kovratest/reports/CurvePictures.h"

#include "ScopedValue.h"
#include "kovratest/reports/ReportFixture.h"
#include "platform/Chart.h"

#include <QImage>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The curve board's four series stand-in.
class BoardCurves
{
public:
    // The lambda keeps this object's address, so the object must stay where it was made. A type
    // outside 0 to 3 gives no series.
    BoardCurves()
    {
        for (int i = 0; i < 4; ++i)
            series[i] = chart.addSeries(SeriesKind::Line);
        source_.emplace(SetBoardCurveSource,
                        [this](int type) { return type >= 0 && type < 4 ? series[type] : nullptr; });
    }

    Chart chart;
    ChartSeries *series[4];

private:
    // Declared last and so destroyed first, while the chart and the series its lambda refers to
    // still exist.
    std::optional<ScopedValue> source_;
};

// Leaves room for slightly blended pixels, but an even mix of red and white, about (255, 128,
// 128), does not count.
bool reddish(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += reddish(image.pixel(x, y));
    return count;
}

} // namespace

TEST(CurveAxisMaximum, FromTheBoardsMaximumAndAtTheBandBounds)
{
    // m is the board's largest value; the axis asks for m x 10/9.
    const std::pair<double, int> fromBoard[] = {{0, 1},     {1.2, 2},    {1.5, 2},     {9, 10},
                                                {10, 15},   {45, 60},    {100, 150},   {180, 200},
                                                {500, 600}, {900, 1000}, {1000, 1200}, {30000, 36600}};
    for (const auto &[m, expected] : fromBoard)
        EXPECT_EQ(CurveAxisMaximum(float(m * 1.1111111111111112)), expected) << m;
    // Values on and next to the band bounds. A bound does not behave alike everywhere: 10, 20 and
    // 100 keep their own value, but 5 goes up to 6 and 50 to 60.
    const std::pair<float, int> bands[] = {{0.0049f, 1}, {0.5f, 1},   {0.99f, 1}, {1, 1},     {1.33f, 2},
                                           {2, 2},       {4.99f, 5},  {5, 6},     {10, 10},   {20, 20},
                                           {50, 60},     {100, 100},  {200, 200}, {500, 500}, {999, 1000},
                                           {1000, 1000}, {1001, 1200}};
    for (const auto &[x, expected] : bands)
        EXPECT_EQ(CurveAxisMaximum(x), expected) << x;
    // NaN fails every ordered comparison, so a plain chain of "x <= bound" tests would run through
    // to the highest band; it must give 1 like a negative value.
    for (float x : {-5.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(CurveAxisMaximum(x), 1);
    // Never below its argument.
    for (float x = 1; x < 5000; x *= 1.37f)
        EXPECT_GE(CurveAxisMaximum(x), x);
}

TEST(CurveTitles, ForceUnitAndStressStrain)
{
    SYSPARA sys;
    sys.CurMaxLoad = 5;
    EXPECT_EQ(CurveForceTitle(sys), "试验力(N)");
    // The unit changes above 5, not at it. This value stays set, which is why the titles below are
    // in kN.
    sys.CurMaxLoad = 5.01;
    EXPECT_EQ(CurveForceTitle(sys), "试验力(kN)");
    const char *left[] = {"试验力(kN)", "变形(mm)", "试验力(kN)", "试验力(kN)"};
    const char *bottom[] = {"时间(s)", "时间(s)", "变形(mm)", "位移(mm)"};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(CurveLeftTitle(t, sys), left[t]);
        EXPECT_EQ(CurveBottomTitle(t, sys), bottom[t]);
    }
    // Of the curves checked here, the switch changes the axis titles of type 2 but not the left
    // title of type 0, and the title in the CurveTypes table stays as it is.
    sys.StressStrainCurve = true;
    EXPECT_EQ(CurveLeftTitle(2, sys), "应力(MPa)");
    EXPECT_EQ(CurveBottomTitle(2, sys), "应变(%)");
    EXPECT_STREQ(CurveTypes[2].title, "试验力-变形曲线");
    EXPECT_EQ(CurveLeftTitle(0, sys), "试验力(kN)");
}

TEST(CurvePicture, BitmapOfTheRequestedSizeOnWhiteWithTheCurveInRed)
{
    QTemporaryDir dir;
    SYSPARA sys;
    sys.CurMaxLoad = 100;
    BoardCurves board;
    const QString file = dir.filePath("curve.bmp");
    // Four points: an empty chart.
    for (int i = 0; i < 4; ++i)
        board.series[0]->addXY(i * 10, i * 20);
    // Too few points are not a failure: the call succeeds and writes a white picture without a
    // curve.
    ASSERT_TRUE(DrawCurvePicture(0, board.series[0], 640, 360, sys, file));
    QImage image(file);
    ASSERT_EQ(image.size(), QSize(640, 360));
    EXPECT_EQ(fileBytes(file).left(2), QByteArray("BM"));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(639, 359), qRgb(255, 255, 255));
    EXPECT_EQ(redPixels(image), 0);

    // Five points, running back in X as recorded: drawn in red.
    board.series[0]->addXY(5, 90);
    // Writes over the first file, so the image has to be loaded again.
    ASSERT_TRUE(DrawCurvePicture(0, board.series[0], 640, 360, sys, file));
    image = QImage(file);
    EXPECT_GT(redPixels(image), 100);

    // A zero width, a type past the last one and a missing folder are each refused; the first two
    // must leave no file behind.
    EXPECT_FALSE(DrawCurvePicture(0, board.series[0], 0, 360, sys, dir.filePath("none.bmp")));
    EXPECT_FALSE(DrawCurvePicture(4, board.series[0], 100, 100, sys, dir.filePath("none.bmp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.bmp")));
    EXPECT_FALSE(DrawCurvePicture(0, board.series[0], 100, 100, sys, dir.filePath("no/folder/curve.bmp")));
}

TEST(CurvePicture, ThePrintRedrawsTheLastPictureTheTemplateHolds)
{
    QTemporaryDir dir;
    SYSPARA sys;
    sys.CurMaxLoad = 100;
    BoardCurves board;
    for (int i = 0; i < 50; ++i)
        board.series[3]->addXY(i, i * i);
    const QString bitmap = dir.filePath("curve.bmp");

    // Starts as 8 x 8 blue, so a picture that was not redrawn can be told by its size or colour.
    const auto picture = [](const char *name) {
        auto made = ReportPictureView::create(name);
        made->setBounds(10, 10, 100, 80);
        made->picture = QImage(8, 8, QImage::Format_RGB32);
        made->picture.fill(Qt::blue);
        return made;
    };
    const auto memo = [](const char *name, const QString &text) {
        auto made = ReportMemoView::create(name);
        made->lines = {text};
        return made;
    };

    Report none;
    none.addPage().append(memo("Memo1", "x"));
    const Report noneBefore = none;
    // Without a curve picture the report stays equal to its copy and no bitmap is written.
    MakeTemplateCurvePicture(none, sys, bitmap);
    EXPECT_TRUE(none == noneBefore);
    EXPECT_FALSE(QFile::exists(bitmap));

    // Both names are curve pictures, but just the stroke one is redrawn, and its lower-case name
    // is still found. The size texts are cleaned up first: " 800\r\n" gives 800 and "300.9" is cut
    // to 300.
    Report two;
    two.addPage().append(picture("Picture_LoadTime"));
    two.page(0).append(picture("picture_loadstroke"));
    two.page(0).append(memo("Memo_Cruve_Width", " 800\r\n"));
    two.page(0).append(memo("Memo_Cruve_Height", "300.9"));
    MakeTemplateCurvePicture(two, sys, bitmap);
    EXPECT_EQ(two.findPicture("Picture_LoadTime")->picture.pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(two.findPicture("Picture_LoadStroke")->picture.size(), QSize(800, 300));
    EXPECT_EQ(QImage(bitmap).size(), QSize(800, 300));
    // Only series 3 holds points, so red pixels also show that the picture took its curve from the
    // matching series.
    EXPECT_GT(redPixels(two.findPicture("Picture_LoadStroke")->picture), 100);

    // Without the size memos: 600 x 400. A size that is no number: nothing.
    Report bare;
    bare.addPage().append(picture("Picture_DeforTime"));
    MakeTemplateCurvePicture(bare, sys, bitmap);
    EXPECT_EQ(bare.findPicture("Picture_DeforTime")->picture.size(), QSize(600, 400));
    // Removes the file left by the previous report; otherwise the last check could not tell
    // whether the bad size wrote one.
    ASSERT_TRUE(QFile::remove(bitmap));
    Report bad;
    bad.addPage().append(picture("Picture_LoadDefor"));
    bad.page(0).append(memo("Memo_Cruve_Width", "宽"));
    MakeTemplateCurvePicture(bad, sys, bitmap);
    EXPECT_EQ(bad.findPicture("Picture_LoadDefor")->picture.size(), QSize(8, 8));
    EXPECT_FALSE(QFile::exists(bitmap));
}

// A4 with 10 mm margins prints from 36 to 1020 down and 675 across (view units).
TEST(CurvePicture, FitsWithinTheMarginsOfItsPage)
{
    ReportPage portrait;
    ReportPage landscape;
    landscape.setOrientation(ReportOrientation::Landscape);
    // Expected values are page (0 the same, 1 the next), top, width and height. At 662 there are
    // 1020 - 662 = 358 units left, so the width becomes 600 x 358 / 400 = 537. At 900 just 120 are
    // left and the picture moves on. On a new page 1020 - 36 = 984 is the most, so 600 x 2000
    // becomes 295 x 984, with the fraction dropped.
    const struct
    {
        const ReportPage *page;
        int top, width, height;
        CurvePicturePlace expected;
    } cases[] = {
        {&portrait, 262, 600, 400, {0, 262, 600, 400}}, // fits as it is
        {&portrait, 662, 600, 400, {0, 662, 537, 358}}, // shrinks into the room left
        {&portrait, 900, 600, 400, {1, 36, 600, 400}},  // too little room: a page of its own
        {&portrait, 100, 800, 600, {0, 100, 675, 506}}, // never wider than the printable width
        {&portrait, 10, 600, 400, {0, 36, 600, 400}},   // never above the top margin
        {&landscape, 662, 600, 400, {1, 36, 600, 400}}, // landscape prints down to 711
        {&portrait, 900, 600, 2000, {1, 36, 295, 984}}, // higher than a page: as high as one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.top);
        const CurvePicturePlace place = FitCurvePicture(*c.page, c.top, c.width, c.height);
        EXPECT_EQ(place.page, c.expected.page);
        EXPECT_EQ(place.top, c.expected.top);
        EXPECT_EQ(place.width, c.expected.width);
        EXPECT_EQ(place.height, c.expected.height);
    }
    // The name is matched without regard to case, and the memos that carry the size are not taken
    // for pictures.
    EXPECT_TRUE(IsCurvePictureName("picture_loaddefor"));
    EXPECT_FALSE(IsCurvePictureName("Memo_Cruve_Width"));
}
