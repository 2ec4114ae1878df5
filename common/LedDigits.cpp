#include "common/LedDigits.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>

namespace {

enum : int32_t { Top, UpperLeft, UpperRight, Middle, LowerLeft, LowerRight, Bottom };

struct Join
{
    int8_t fromSegment, fromPoint, toSegment, toPoint;
};

struct DigitShape
{
    uint8_t litMask; // bit k: segment k
    int8_t joinCount;
    Join joins[6];
};

constexpr uint8_t bits(std::initializer_list<int> segments)
{
    uint8_t mask = 0;
    for (int s : segments)
        mask |= uint8_t(1u << s);
    return mask;
}

// Lit segments of each digit, and the short lines that close the gaps between
// the tips of neighbouring lit segments.
const DigitShape DigitShapes[10] = {
    {bits({0, 1, 2, 4, 5, 6}),
     6,
     {{0, 0, 1, 0}, {0, 3, 2, 0}, {1, 3, 4, 0}, {2, 3, 5, 0}, {4, 3, 6, 0}, {5, 3, 6, 3}}},
    {bits({2, 5}), 1, {{2, 3, 5, 0}}},
    {bits({0, 2, 3, 4, 6}), 4, {{0, 3, 2, 0}, {2, 3, 3, 3}, {3, 0, 4, 0}, {4, 3, 6, 0}}},
    {bits({0, 2, 3, 5, 6}), 3, {{0, 3, 2, 0}, {2, 3, 5, 0}, {5, 3, 6, 3}}},
    {bits({1, 2, 3, 5}), 2, {{1, 3, 3, 0}, {2, 3, 5, 0}}},
    {bits({0, 1, 3, 5, 6}), 4, {{0, 0, 1, 0}, {1, 3, 3, 0}, {3, 3, 5, 0}, {5, 3, 6, 3}}},
    {bits({0, 1, 3, 4, 5, 6}), 5, {{0, 0, 1, 0}, {1, 3, 4, 0}, {3, 3, 5, 0}, {4, 3, 6, 0}, {5, 3, 6, 3}}},
    {bits({0, 2, 5}), 2, {{0, 3, 2, 0}, {2, 3, 5, 0}}},
    {bits({0, 1, 2, 3, 4, 5, 6}),
     6,
     {{0, 0, 1, 0}, {0, 3, 2, 0}, {1, 3, 4, 0}, {2, 3, 5, 0}, {4, 3, 6, 0}, {5, 3, 6, 3}}},
    {bits({0, 1, 2, 3, 5, 6}), 4, {{0, 0, 1, 0}, {0, 3, 2, 0}, {1, 3, 3, 0}, {2, 3, 5, 0}}},
};

// Stored colours keep the byte order blue, green, red from high to low.
QColor toQColor(int32_t color)
{
    const auto c = static_cast<uint32_t>(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QPoint toQPoint(LedPoint p)
{
    return QPoint(p.x, p.y);
}

void setPolygon(LedPoint (&segment)[14], std::initializer_list<LedPoint> corners)
{
    std::copy(corners.begin(), corners.end(), segment);
    segment[corners.size()] = segment[0];
}

// Bar thick below its base line y (top and middle segments).
void horizontalDown(LedPoint (&s)[14], int32_t X, int32_t y, int32_t L, int32_t h, int32_t m)
{
    setPolygon(s,
               {{X, y}, {X + h, y - h}, {X + L - h, y - h}, {X + L, y}, {X + L - m, y + m}, {X + m, y + m}});
}

// Bar thick above its base line y (bottom segment).
void horizontalUp(LedPoint (&s)[14], int32_t X, int32_t y, int32_t L, int32_t h, int32_t m)
{
    setPolygon(s,
               {{X, y}, {X + m, y - m}, {X + L - m, y - m}, {X + L, y}, {X + L - h, y + h}, {X + h, y + h}});
}

// Bar standing on line x from t down, thick towards the right.
void verticalLeft(LedPoint (&s)[14], int32_t x, int32_t t, int32_t L, int32_t h, int32_t m)
{
    setPolygon(s,
               {{x, t}, {x + m, t + m}, {x + m, t + L - m}, {x, t + L}, {x - h, t + L - h}, {x - h, t + h}});
}

// Bar standing on line x from t down, thick towards the left.
void verticalRight(LedPoint (&s)[14], int32_t x, int32_t t, int32_t L, int32_t h, int32_t m)
{
    setPolygon(s,
               {{x, t}, {x + h, t + h}, {x + h, t + L - h}, {x, t + L}, {x - m, t + L - m}, {x - m, t + m}});
}

// The cell's own area, from its outermost segment corners plus a 3-pixel margin
// on the right and bottom; neighbouring cells never reach into it.
QRect cellRect(const LedCell &c)
{
    const int32_t left = c.Segment[UpperLeft][4].x;
    const int32_t top = c.Segment[Top][1].y;
    const int32_t right = c.Segment[UpperRight][1].x + 3; // exclusive
    const int32_t bottom = c.Segment[Bottom][4].y + 3;    // exclusive
    return QRect(left, top, right - left, bottom - top);
}

void fillSegment(QPainter &painter, const LedCell &c, int32_t segment)
{
    QPoint points[7];
    for (int i = 0; i < 7; ++i)
        points[i] = toQPoint(c.Segment[segment][i]);
    painter.drawPolygon(points, 7);
}

} // namespace

void BuildLedSegments(LEDFRAME &frame, const QImage & /*image*/, int32_t x0, int32_t y0,
                      int32_t segmentLength, int32_t segmentWidth, int32_t dotRadius, int32_t gap,
                      int32_t cellSpacing, int32_t cellCount, int32_t onColor, int32_t offColor)
{
    const int32_t L = segmentLength, W = segmentWidth, G = gap;
    const int32_t h = W / 3, m = (2 * W) / 3;
    const int32_t n = std::min(cellCount, LedCellCount);
    for (int32_t i = 0; i < n; ++i) {
        LedCell &c = frame[i];
        const int32_t X = x0 + i * (W + L + 2 * G + cellSpacing), Y = y0;
        const int32_t y1 = Y, y2 = Y + G, y3 = Y + L + 2 * G, y4 = Y + L + 3 * G, y5 = Y + 2 * L + 4 * G;
        const int32_t left = X - G, right = X + L + G;
        horizontalDown(c.Segment[Top], X, y1, L, h, m);
        verticalLeft(c.Segment[UpperLeft], left, y2, L, h, m);
        verticalRight(c.Segment[UpperRight], right, y2, L, h, m);
        horizontalDown(c.Segment[Middle], X, y3, L, h, m);
        verticalLeft(c.Segment[LowerLeft], left, y4, L, h, m);
        verticalRight(c.Segment[LowerRight], right, y4, L, h, m);
        horizontalUp(c.Segment[Bottom], X, y5, L, h, m);
        c.DotX = X + L - m;
        c.DotY = y5 - m;
        c.DotRadius = dotRadius;
        c.OnColor = onColor;
        c.OffColor = offColor;
    }
}

void ClearLedImage(QImage &image, int32_t /*penColor*/, int32_t brushColor)
{
    if (image.isNull())
        return;
    image.fill(toQColor(brushColor));
}

void DrawLedChar(const LEDFRAME &frame, QImage &image, int32_t cellIndex, QChar character)
{
    if (cellIndex < 0 || cellIndex >= LedCellCount || image.isNull())
        return;
    const LedCell &c = frame[cellIndex];
    QPainter painter(&image);
    const QColor on = toQColor(c.OnColor);
    painter.fillRect(cellRect(c), toQColor(c.OffColor));
    painter.setPen(on);
    painter.setBrush(on);

    const char16_t ch = character.unicode();
    if (ch >= u'0' && ch <= u'9') {
        const DigitShape &shape = DigitShapes[ch - u'0'];
        for (int32_t s = 0; s < 7; ++s) {
            if (shape.litMask & (1u << s))
                fillSegment(painter, c, s);
        }
        for (int i = 0; i < shape.joinCount; ++i) {
            const Join &j = shape.joins[i];
            painter.drawLine(toQPoint(c.Segment[j.fromSegment][j.fromPoint]),
                             toQPoint(c.Segment[j.toSegment][j.toPoint]));
        }
    } else if (ch == u'-') {
        fillSegment(painter, c, Middle);
    } else if (ch == u'.' && c.DotRadius > 0) {
        // The dot's box ends before its right and bottom edges; a 1-pixel pen
        // strokes one pixel beyond the rectangle's width, hence the - 1.
        const int32_t r = c.DotRadius;
        painter.drawEllipse(QRect(c.DotX - r, c.DotY - r, 2 * r - 1, 2 * r - 1));
    }
}

void DrawLedText(const LEDFRAME &frame, QImage &image, int32_t count, QStringView newText,
                 QStringView oldText)
{
    const int32_t n = std::min(count, LedCellCount - 1);
    for (int32_t i = 0; i < n; ++i) {
        const QChar now = i < newText.size() ? newText[i] : QChar();
        const QChar shown = i < oldText.size() ? oldText[i] : QChar();
        if (now != shown)
            DrawLedChar(frame, image, i + 1, now);
    }
}

void DrawLedCell(const LEDFRAME &frame, QImage &image, QChar newChar, QChar oldChar)
{
    if (newChar != oldChar)
        DrawLedChar(frame, image, 0, newChar);
}
