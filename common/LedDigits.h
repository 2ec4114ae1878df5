#pragma once
// Seven-segment digits painted on the images of the value boards. The segment
// polygons of every cell are computed once; a refresh redraws only the cells
// whose character changed.
#include <QChar>
#include <QStringView>

#include <array>
#include <cstdint>

class QImage;

struct LedPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

// One character cell. Segments: 0 top, 1 upper left, 2 upper right, 3 middle,
// 4 lower left, 5 lower right, 6 bottom; each is a closed polygon of 7 points
// (the 7th repeats the 1st) in room for 14; points 0 and 3 are its tips.
struct LedCell
{
    LedPoint Segment[7][14] = {};
    int32_t DotX = 0;
    int32_t DotY = 0;
    int32_t DotRadius = 0;
    int32_t OnColor = 0;  // lit segments, decimal point and pen; 0x00BBGGRR
    int32_t OffColor = 0; // cell background; 0x00BBGGRR
};

// Cell 0 holds the sign; the characters of a text go to cells 1, 2, 3 ...
constexpr int32_t LedCellCount = 10;
using LEDFRAME = std::array<LedCell, LedCellCount>;

// Fills cells 0 .. cellCount-1 (at most the frame's 10) from the origin (x0, y0),
// segment length and width, dot radius, gap between segment tips and spacing
// between cells. Draws nothing; the image only keeps the calls uniform.
void BuildLedSegments(LEDFRAME &frame, const QImage &image, int32_t x0, int32_t y0, int32_t segmentLength,
                      int32_t segmentWidth, int32_t dotRadius, int32_t gap, int32_t cellSpacing,
                      int32_t cellCount, int32_t onColor, int32_t offColor);

// Fills the whole image with the brush colour (the pen colour only matters to
// later drawing, which sets its own).
void ClearLedImage(QImage &image, int32_t penColor, int32_t brushColor);

// Clears cell `cellIndex` and draws "0".."9", "-" or "."; any other character
// leaves the cell cleared. An index outside the frame draws nothing.
void DrawLedChar(const LEDFRAME &frame, QImage &image, int32_t cellIndex, QChar character);

// For i = 0 .. count-1, redraws cell i + 1 with newText[i] where it differs from
// oldText[i]. Characters past the end of a text read as NUL (an empty cell); the
// count is bounded by the cells 1 .. 9 of the frame.
void DrawLedText(const LEDFRAME &frame, QImage &image, int32_t count, QStringView newText,
                 QStringView oldText);

// Redraws the sign cell 0 with the new character when it differs from the old one.
void DrawLedCell(const LEDFRAME &frame, QImage &image, QChar newChar, QChar oldChar);
