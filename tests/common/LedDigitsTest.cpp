/*
 * Checks seven-segment digits in two steps: BuildLedSegments turns sizes into corner points and
 * colours for a frame of cells, then the drawing calls paint single cells of a QImage from that
 * frame. Cell 0 holds the sign and is drawn by DrawLedCell; DrawLedText puts character i of a text
 * into cell i + 1. The drawing tests read pixels back: a probe in each segment tells lit from
 * unlit, and a comparison with an earlier copy of the image tells which cells were repainted. Most
 * expectations are worked out here from the display sizes, separately from the frame.
 */
#include "common/LedDigits.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

// Colours as stored: 0x00BBGGRR.
constexpr int32_t clAqua = 0x00FFFF00;
constexpr int32_t clBlack = 0x00000000;
constexpr int32_t clWhite = 0x00FFFFFF;
// The same colours in Qt's red-green-blue order with full alpha, which is what pixel() returns for
// a Format_RGB32 image, so the values compare directly.
const QRgb AquaRgb = qRgb(0, 255, 255);
const QRgb BlackRgb = qRgb(0, 0, 0);
const QRgb WhiteRgb = qRgb(255, 255, 255);
// Red is neither a segment, an off nor a brush colour of the tests that use it, so a mark cannot
// be mistaken for drawn content.
const QRgb MarkRgb = qRgb(255, 0, 0);

struct LedDisplay
{
    const char *name;
    int32_t x0, y0, L, W, R, G, S, N;
    QPoint dotProbeOffset; // a pixel of the dot that no segment or joining line covers
};

// With these sizes the first dot is centred at (26, 46), so the probe reads (25, 44): left of
// segment 5, which starts at x = 27, and above segment 6, which starts at y = 46.
const LedDisplay ForceDisplay{"force", 10, 8, 18, 4, 3, 1, 3, 7, QPoint(-1, -2)};
const LedDisplay PeakDisplay{"peak", 5, 12, 5, 1, 1, 1, 2, 7, QPoint(-1, -1)};

// GoogleTest finds this by argument lookup and prints the display's name for a parameter instead
// of its raw bytes.
void PrintTo(const LedDisplay &d, std::ostream *os)
{
    *os << d.name;
}

LEDFRAME build(const LedDisplay &d, const QImage &image)
{
    LEDFRAME frame;
    BuildLedSegments(frame, image, d.x0, d.y0, d.L, d.W, d.R, d.G, d.S, d.N, clAqua, clBlack);
    return frame;
}

QImage blankImage(int32_t brush = clWhite)
{
    QImage image(220, 70, QImage::Format_RGB32);
    ClearLedImage(image, clAqua, brush);
    return image;
}

// Mean of the six corners: inside the convex bar, on the line when it is degenerate.
QPoint segmentCentre(const LedCell &c, int segment)
{
    int sx = 0, sy = 0;
    // The seventh point repeats the first to close the outline and would pull the mean towards
    // that corner, so it is left out. Adding 3 before dividing by 6 rounds to the nearest pixel:
    // for the force display's segment 0 the sums 114 and 50 give (19, 8).
    for (int i = 0; i < 6; ++i) {
        sx += c.Segment[segment][i].x;
        sy += c.Segment[segment][i].y;
    }
    return QPoint((sx + 3) / 6, (sy + 3) / 6);
}

// Segment numbers lit in the cell, as a string like "0125"; every probed pixel
// must be either the lit or the background colour.
std::string litSegments(const QImage &image, const LedCell &c)
{
    std::string lit;
    for (int s = 0; s < 7; ++s) {
        const QRgb px = image.pixel(segmentCentre(c, s));
        // A cell that was never painted passes this only on a black image, so tests that probe
        // untouched cells start from a black brush.
        EXPECT_TRUE(px == AquaRgb || px == BlackRgb) << "segment " << s << " has colour " << std::hex << px;
        if (px == AquaRgb)
            lit += char('0' + s);
    }
    return lit;
}

bool dotLit(const QImage &image, const LedCell &c, const LedDisplay &d)
{
    return image.pixel(QPoint(c.DotX, c.DotY) + d.dotProbeOffset) == AquaRgb;
}

// The area DrawLedChar clears: left/top inclusive, right/bottom exclusive.
QRect expectedCellRect(const LedDisplay &d, int cell)
{
    // For force cell 1, h = 1 and X = 10 + 27 = 37, so the area runs from x = 35 to 59. Cell 0
    // ends at x = 32, which leaves columns 33 and 34 free between them. The "- 1" turns the
    // exclusive right and bottom edges into the inclusive corners this QRect constructor takes.
    const int h = d.W / 3;
    const int X = d.x0 + cell * (d.W + d.L + 2 * d.G + d.S);
    const int y5 = d.y0 + 2 * d.L + 4 * d.G;
    return QRect(QPoint(X - d.G - h, d.y0 - h), QPoint(X + d.L + d.G + h + 3 - 1, y5 + h + 3 - 1));
}

QRect changedArea(const QImage &before, const QImage &after)
{
    // The result is the bounding rectangle of the differing pixels: changes in cells 1 and 3 would
    // give one area that spans cell 2 as well. It is empty when the images are equal. Use
    // changesOutside where separate cells must be told apart.
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

// Pixels that differ outside `allowed`.
int changesOutside(const QImage &before, const QImage &after, const QRegion &allowed)
{
    int outside = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !allowed.contains(QPoint(x, y)))
                ++outside;
    return outside;
}

// What one character must light. The dot and the two gap lines have their own fields because
// litSegments probes only the seven bars.
struct CharCase
{
    QChar ch;
    const char *segments;
    bool dot;
    // The vertical gaps between the upper and lower side segments are closed by
    // joining lines (1.3 -> 4.0 left, 2.3 -> 5.0 right), only where a digit asks.
    bool leftGap, rightGap;
};

// Segments: 0 top, 1 upper left, 2 upper right, 3 middle, 4 lower left, 5 lower right, 6 bottom.
const CharCase CharCases[] = {
    {u'0', "012456", false, true, true},  {u'1', "25", false, false, true},
    {u'2', "02346", false, false, false}, {u'3', "02356", false, false, true},
    {u'4', "1235", false, false, true},   {u'5', "01356", false, false, false},
    {u'6', "013456", false, true, false}, {u'7', "025", false, false, true},
    {u'8', "0123456", false, true, true}, {u'9', "012356", false, false, true},
    {u'-', "3", false, false, false},     {u'.', "", true, false, false},
    {u' ', "", false, false, false},      {u'A', "", false, false, false},
    {QChar(), "", false, false, false},
};

const char *expectedSegments(QChar ch)
{
    // Characters missing from the table count as blank, the same as the null QChar used for a
    // position past the end of a text.
    for (const CharCase &c : CharCases)
        if (c.ch == ch)
            return c.segments;
    return "";
}

} // namespace

TEST(LedGeometry, ForceDisplayCornersFromTheBuilder)
{
    QImage image = blankImage();
    const LEDFRAME f = build(ForceDisplay, image);
    // W = 4: h = 1, m = 2; the cell's origin is (10, 8), bottom line y5 = 8 + 36 + 4 = 48.
    struct Corners
    {
        int segment;
        std::vector<std::pair<int, int>> points;
    } expected[] = {
        {0, {{10, 8}, {11, 7}, {27, 7}, {28, 8}, {26, 10}, {12, 10}, {10, 8}}},
        {1, {{9, 9}, {11, 11}, {11, 25}, {9, 27}, {8, 26}, {8, 10}, {9, 9}}},
        {2, {{29, 9}, {30, 10}, {30, 26}, {29, 27}, {27, 25}, {27, 11}, {29, 9}}},
        {3, {{10, 28}, {11, 27}, {27, 27}, {28, 28}, {26, 30}, {12, 30}, {10, 28}}},
        {4, {{9, 29}, {11, 31}, {11, 45}, {9, 47}, {8, 46}, {8, 30}, {9, 29}}},
        {5, {{29, 29}, {30, 30}, {30, 46}, {29, 47}, {27, 45}, {27, 31}, {29, 29}}},
        {6, {{10, 48}, {12, 46}, {26, 46}, {28, 48}, {27, 49}, {11, 49}, {10, 48}}},
    };
    for (const Corners &e : expected) {
        // Point 6 equals point 0 in each row, because the outline has to be closed.
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(f[0].Segment[e.segment][i].x, e.points[i].first)
                << "segment " << e.segment << " point " << i;
            EXPECT_EQ(f[0].Segment[e.segment][i].y, e.points[i].second)
                << "segment " << e.segment << " point " << i;
        }
        EXPECT_EQ(f[0].Segment[e.segment][7].x, 0); // room beyond the 7 points stays empty
    }
    EXPECT_EQ(f[0].DotX, 26);
    EXPECT_EQ(f[0].DotY, 46);
    EXPECT_EQ(f[0].DotRadius, 3);
    EXPECT_EQ(f[0].OnColor, clAqua);
    EXPECT_EQ(f[0].OffColor, clBlack);
    // Cells follow each other 4 + 18 + 2 + 3 = 27 pixels apart.
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(f[i].Segment[0][0].x, 10 + 27 * i);
        EXPECT_EQ(f[i].Segment[0][0].y, 8);
        EXPECT_EQ(f[i].DotX, 26 + 27 * i);
    }
}

TEST(LedGeometry, ThinSegmentsDegenerateToLinesBetweenTheirTips)
{
    QImage image = blankImage();
    const LEDFRAME f = build(PeakDisplay, image);
    // W = 1: h = m = 0. Cell 0 at (5, 12); y5 = 12 + 10 + 4 = 26.
    const LedCell &c = f[0];
    // Points 0 and 1 fall together at one tip and points 2 and 3 at the other, so the bar has no
    // thickness.
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(c.Segment[s][1].x, c.Segment[s][0].x);
        EXPECT_EQ(c.Segment[s][1].y, c.Segment[s][0].y);
        EXPECT_EQ(c.Segment[s][2].x, c.Segment[s][3].x);
        EXPECT_EQ(c.Segment[s][2].y, c.Segment[s][3].y);
    }
    EXPECT_EQ(c.Segment[6][3].x, 10);
    EXPECT_EQ(c.Segment[6][3].y, 26);
    EXPECT_EQ(c.DotX, 10); // the bottom segment's right tip
    EXPECT_EQ(c.DotY, 26);
    // The pitch is W + L + 2G + S = 1 + 5 + 2 + 2 = 10, so cell 1 starts at x = 15.
    EXPECT_EQ(f[1].Segment[0][0].x, 5 + 1 + 5 + 2 + 2);
}

TEST(LedGeometry, BuilderFillsOnlyTheCellsAskedForAndNeverMoreThanTen)
{
    QImage image = blankImage();
    const QImage before = image;
    LEDFRAME seven = build(ForceDisplay, image);
    EXPECT_EQ(image, before); // building draws nothing
    for (int i = 7; i < LedCellCount; ++i) {
        EXPECT_EQ(seven[i].Segment[0][0].x, 0);
        // OnColor tells a filled cell from an empty one, since aqua is not 0. OffColor could not,
        // because the black passed for it is 0 itself.
        EXPECT_EQ(seven[i].OnColor, 0);
    }

    LedDisplay many = ForceDisplay;
    many.N = 25;
    // Without the gap S the pitch is 4 + 18 + 2 = 24. Cell 9 then starts at x = 226, past the 220
    // pixels of the image: the corners are computed without being limited to its width.
    many.S = 0;
    const LEDFRAME ten = build(many, image);
    EXPECT_EQ(ten[9].Segment[0][0].x, 10 + 9 * 24);
    EXPECT_EQ(ten[9].OnColor, clAqua);

    LEDFRAME none;
    // A negative count fills no cell.
    BuildLedSegments(none, image, 10, 8, 18, 4, 3, 1, 3, -1, clAqua, clBlack);
    EXPECT_EQ(none[0].OnColor, 0);
}

TEST(LedImage, ClearFillsTheWholeImageWithTheBrushColourInStoredByteOrder)
{
    struct Case
    {
        int32_t brush;
        QRgb rgb;
    } cases[] = {
        {0x000000FF, qRgb(255, 0, 0)}, {0x00FF0000, qRgb(0, 0, 255)}, {clAqua, AquaRgb}, {clBlack, BlackRgb}};
    // The low byte is red, so the brush 0x000000FF must come out as pure red and 0x00FF0000 as
    // pure blue; swapped bytes would exchange the two.
    for (const Case &c : cases) {
        QImage image(40, 30, QImage::Format_RGB32);
        // Green is no expected result, so a pixel the clearing missed would fail.
        image.fill(Qt::green);
        ClearLedImage(image, clAqua, c.brush);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), c.rgb) << std::hex << c.brush << " at " << x << "," << y;
    }
    QImage null;
    ClearLedImage(null, clAqua, clBlack); // nothing to paint, no crash
}

TEST(LedImage, DrawingACharacterRepaintsExactlyItsCell)
{
    // Force display: the first cell spans x 8 .. 32 and y 7 .. 51; the next one 27 pixels on.
    EXPECT_EQ(expectedCellRect(ForceDisplay, 0), QRect(QPoint(8, 7), QPoint(32, 51)));
    const LedDisplay displays[] = {ForceDisplay, PeakDisplay};
    for (const LedDisplay &d : displays) {
        for (int cell : {0, 1, 6}) {
            QImage image = blankImage();
            // QImage copies share their pixels until one is written to, so drawing into image
            // detaches it and this copy keeps the old state.
            const QImage before = image;
            const LEDFRAME f = build(d, image);
            // On a white image both the black background and the aqua bars count as changes, so
            // the bounding rectangle shows the full cleared area, not just the digit.
            DrawLedChar(f, image, cell, u'8');
            EXPECT_EQ(changedArea(before, image), expectedCellRect(d, cell)) << d.name << " cell " << cell;
        }
    }
}

TEST(LedImage, IndexOutsideTheFrameDrawsNothing)
{
    QImage image = blankImage();
    const QImage before = image;
    const LEDFRAME f = build(ForceDisplay, image);
    DrawLedChar(f, image, -1, u'8');
    DrawLedChar(f, image, LedCellCount, u'8');
    EXPECT_EQ(image, before);
}

// Carries the display as the test parameter, so the tests below run once with thick bars and once
// with bars reduced to lines.
class LedCharacters : public testing::TestWithParam<LedDisplay>
{
};

TEST_P(LedCharacters, EachCharacterLightsItsSegments)
{
    const LedDisplay &d = GetParam();
    for (const CharCase &c : CharCases) {
        // A fresh black image for each character means an aqua pixel can come only from this one
        // drawing call.
        QImage image = blankImage(clBlack);
        const LEDFRAME f = build(d, image);
        DrawLedChar(f, image, 2, c.ch);
        EXPECT_EQ(litSegments(image, f[2]), c.segments) << "character " << int(c.ch.unicode());
        EXPECT_EQ(dotLit(image, f[2], d), c.dot) << "character " << int(c.ch.unicode());
        // Point 3 is the lower tip of an upper side segment. In the force display's cell 0 the
        // left one is (9, 27) and the lower segment starts at (9, 29), so the pixel at (9, 28) is
        // lit only by the joining line.
        const LedPoint upperLeftEnd = f[2].Segment[1][3], upperRightEnd = f[2].Segment[2][3];
        EXPECT_EQ(image.pixel(upperLeftEnd.x, upperLeftEnd.y + 1) == AquaRgb, c.leftGap)
            << "character " << int(c.ch.unicode());
        EXPECT_EQ(image.pixel(upperRightEnd.x, upperRightEnd.y + 1) == AquaRgb, c.rightGap)
            << "character " << int(c.ch.unicode());
    }
}

TEST_P(LedCharacters, ANewCharacterLeavesNothingOfTheOldOne)
{
    const LedDisplay &d = GetParam();
    QImage image = blankImage(clBlack);
    const LEDFRAME f = build(d, image);
    // The order matters: "8" lights all seven bars, "." adds the dot that "8" lacks, and "1" must
    // then clear five bars and the dot.
    DrawLedChar(f, image, 1, u'8');
    DrawLedChar(f, image, 1, u'.');
    DrawLedChar(f, image, 1, u'1');
    EXPECT_EQ(litSegments(image, f[1]), "25");
    EXPECT_FALSE(dotLit(image, f[1], d));
    DrawLedChar(f, image, 1, u' ');
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), BlackRgb) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Displays, LedCharacters, testing::Values(ForceDisplay, PeakDisplay),
                         [](const testing::TestParamInfo<LedDisplay> &info) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(LedText, OnlyCellsWhoseCharacterChangedAreRedrawn)
{
    struct Case
    {
        QString shown, next;
        std::vector<int> redrawn; // cell numbers
    } cases[] = {
        {"12.345", "12.345", {}},         {"12.345", "12.346", {6}},
        {" 0.000", "10.000", {1}},        {"888888", "111111", {1, 2, 3, 4, 5, 6}},
        {"12.345", "1", {2, 3, 4, 5, 6}}, // missing characters read as an empty cell
        {"", "0.5", {1, 2, 3}},           // first refresh over a cleared image
    };
    for (const Case &c : cases) {
        QImage image = blankImage(clBlack);
        const LEDFRAME f = build(ForceDisplay, image);
        // An empty previous text makes each character of c.shown count as new, so the image really
        // holds what the next call is told is shown.
        DrawLedText(f, image, 6, c.shown, QString());
        // A mark in every cell's clear area shows whether the cell was repainted.
        for (int cell = 0; cell < 7; ++cell)
            image.setPixel(expectedCellRect(ForceDisplay, cell).topLeft(), MarkRgb);
        const QImage before = image;

        // Characters are compared by position. From "12.345" to "12.346" only index 5 differs, so
        // only cell 6 is repainted. From "" to "0.5" positions 3 to 5 are missing in both texts,
        // so cells 4 to 6 stay as they are.
        DrawLedText(f, image, 6, c.next, c.shown);

        QRegion allowed;
        for (int cell = 0; cell < 7; ++cell) {
            const bool redrawn = std::count(c.redrawn.begin(), c.redrawn.end(), cell) > 0;
            const QRect r = expectedCellRect(ForceDisplay, cell);
            EXPECT_EQ(image.pixel(r.topLeft()) == MarkRgb, !redrawn)
                << c.next.toStdString() << " cell " << cell;
            // Adding rectangles to a QRegion keeps them separate, so a change in an unlisted cell
            // between two listed ones is still counted.
            if (redrawn)
                allowed += r;
            // Cell 0 belongs to the sign, so DrawLedText must leave it and its mark alone.
            if (cell >= 1) {
                const QChar ch = cell - 1 < c.next.size() ? c.next[cell - 1] : QChar();
                EXPECT_EQ(litSegments(image, f[cell]), expectedSegments(ch))
                    << c.shown.toStdString() << " -> " << c.next.toStdString() << " cell " << cell;
            }
        }
        const QRect changed = changedArea(before, image);
        // A repainted cell loses at least its red mark, so a case that lists cells must show a
        // change and one with an empty list must show none.
        EXPECT_TRUE(changed.isEmpty() == c.redrawn.empty()) << c.next.toStdString();
        EXPECT_EQ(changesOutside(before, image, allowed), 0) << c.next.toStdString();
    }
}

TEST(LedText, CountIsBoundedByTheFrameAndShortTextsAreSafe)
{
    LedDisplay wide = ForceDisplay;
    wide.N = LedCellCount;
    wide.S = 0; // 10 cells of 24 pixels fit the image
    QImage image(260, 70, QImage::Format_RGB32);
    ClearLedImage(image, clAqua, clWhite);
    const LEDFRAME f = build(wide, image);
    // Both the count of 40 and the 13 characters exceed the frame. Nine characters fit, "1" in
    // cell 1 up to "9" in cell 9, and the rest are dropped.
    DrawLedText(f, image, 40, u"1234567890123", u"");
    for (int cell = 1; cell < LedCellCount; ++cell)
        EXPECT_EQ(litSegments(image, f[cell]), expectedSegments(QChar(u'0' + cell % 10))) << cell;
    // Nothing lands right of the last cell.
    const int end = expectedCellRect(wide, LedCellCount - 1).right() + 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = end; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), WhiteRgb) << x << "," << y;

    const QImage before = image;
    // The character differs from the shown one, so only the count of zero or less keeps these
    // calls from drawing.
    DrawLedText(f, image, 0, u"9", u"");
    DrawLedText(f, image, -3, u"9", u"");
    EXPECT_EQ(image, before);
}

TEST(LedText, SignCellIsRedrawnOnlyWhenTheSignChanges)
{
    struct Case
    {
        QChar next, shown;
        bool redrawn;
        const char *segments;
    } cases[] = {
        {u'-', u' ', true, "3"},
        {u' ', u'-', true, ""},
        {u'-', u'-', false, ""}, // never drawn: the cell keeps what the image had
        {u' ', u' ', false, ""},
    };
    for (const Case &c : cases) {
        QImage image = blankImage(clBlack);
        const LEDFRAME f = build(ForceDisplay, image);
        const QRect r = expectedCellRect(ForceDisplay, 0);
        // The mark sits in the corner of the cell's area, away from the bars, so it vanishes only
        // when the cell is cleared.
        image.setPixel(r.topLeft(), MarkRgb);
        const QImage before = image;
        DrawLedCell(f, image, c.next, c.shown);
        EXPECT_EQ(image.pixel(r.topLeft()) == MarkRgb, !c.redrawn);
        EXPECT_EQ(litSegments(image, f[0]), c.segments);
        EXPECT_EQ(changesOutside(before, image, QRegion(r)), 0);
    }
}
