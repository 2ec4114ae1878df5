/*
 * Draws a chart of line, point, area and shape series into a cached image and copies that image to
 * the widget. A Mapping, worked out from the axis ranges and the room for labels, turns values
 * into pixels; the one used for the cached image is kept beside it. Most changes drop the cache,
 * while a point appended under fixed axes is drawn onto it at the next paint. Dense solid lines
 * are first thinned per pixel column, and one-pixel lines are then set directly in the image, in
 * parallel bands when long. Mouse drags zoom and pan by setting the axis ranges.
 */
#include "platform/Chart.h"

#include "platform/NumberFormat.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Pixel coordinates stay well inside the painter's range; a point further out
// than this is off every chart anyway.
constexpr double PixelLimit = 1.0e6;

// Infinities are clamped to the limit and a NaN becomes the negative limit, which puts it far left
// of the plot, or far below it once Mapping::y() has subtracted it. The conversion to int
// therefore cannot overflow.
int toPixel(double v)
{
    if (std::isnan(v))
        return -int(PixelLimit);
    const double clamped = std::clamp(v, -PixelLimit, PixelLimit);
#if defined(__SSE2__)
    // What lrint does (the current rounding mode), without the library call.
    return _mm_cvtsd_si32(_mm_set_sd(clamped));
#else
    return int(std::lrint(clamped));
#endif
}

QPen seriesPen(const QColor &colour, Qt::PenStyle style, int width)
{
    // A cosmetic pen keeps its width in pixels whatever transform the painter has.
    QPen pen(colour, width, style);
    pen.setCosmetic(true);
    return pen;
}

QColor colourOf(QRgb own, const QColor &fallback)
{
    // Zero stands for "no own colour". QColor::rgb() sets the alpha to 255, so even a black point
    // is stored as a value other than zero.
    return own ? QColor::fromRgb(own) : fallback;
}

// A tick distance of 1, 2 or 5 times a power of ten giving about ten steps.
double niceIncrement(double span)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    // A span of 37 gives raw 3.7 and power 1, so the distance is 5. A span of 80 gives raw 8,
    // which is above 5, and falls through to 10.
    const double raw = span / 10;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0})
        if (raw <= f * power)
            return f * power;
    return 10 * power;
}

std::vector<double> tickValues(double minimum, double maximum, double increment)
{
    std::vector<double> ticks;
    const double span = maximum - minimum;
    double step = increment > 0 ? increment : niceIncrement(span);
    // A NaN, negative or infinite span gives no ticks; without this test the loop below might not
    // end. A span of zero passes and can give one tick.
    if (!(span >= 0) || !std::isfinite(span))
        return ticks;
    // A fixed increment that is far too fine is replaced: a span of 1000 with an increment of 1
    // would need 1000 ticks, so the step becomes 100.
    if (span / step > 200)
        step = niceIncrement(span);
    // The tolerance of a billionth of a step keeps a tick at either end that rounding would push
    // just outside the range. A sum that should be zero but is off by rounding is stored as 0, so
    // its label reads 0.
    for (double v = std::ceil(minimum / step - 1e-9) * step; v <= maximum + step * 1e-9; v += step)
        ticks.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    return ticks;
}

QString tickText(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

// ---- decimation

PolylineDecimator::PolylineDecimator(std::vector<QPoint> &out) : out_(out), start_(out.size()) {}

// Drops a point equal to the one before it, but compares only with points put since start_. A
// polyline added to a vector that already holds others thus keeps its own first point.
inline void PolylineDecimator::put(const QPoint &p)
{
    if (out_.size() == start_ || out_.back() != p)
        out_.push_back(p);
}

// Ends a pixel column with at most four points: the first, the two extremes in the order they
// occurred, and the last. The extremes keep the column's height, and the first and last keep its
// joins to the neighbouring columns.
inline void PolylineDecimator::flush()
{
    put(first_);
    put(loFirst_ ? lo_ : hi_);
    put(loFirst_ ? hi_ : lo_);
    put(last_);
}

// Collects points for as long as they stay in one pixel column. For y values 3, 9, 1, 6, 4 in one
// column, 9 becomes the high and then 1 the low, so loFirst_ ends false and flush() puts 3, 9, 1,
// 4; the 6 is dropped. A point in another column flushes the old one and starts anew.
inline void PolylineDecimator::add(const QPoint &p)
{
    if (count_++ > 0 && p.x() == first_.x()) {
        // The first occurrence of each extreme; ties keep the earlier point.
        if (p.y() < lo_.y()) {
            lo_ = p;
            loFirst_ = false;
        }
        if (p.y() > hi_.y()) {
            hi_ = p;
            loFirst_ = true;
        }
        last_ = p;
        return;
    }
    if (count_ > 1)
        flush();
    first_ = lo_ = hi_ = last_ = p;
    loFirst_ = true;
}

void PolylineDecimator::finish()
{
    if (count_ == 0)
        return;
    flush();
    // A polyline that stays on one pixel still sets that pixel.
    if (count_ >= 2 && out_.size() == start_ + 1)
        out_.push_back(out_.back());
}

// The output is appended to out, so the caller clears the vector first if it wants this polyline
// alone.
void DecimatePolyline(const QPoint *points, int count, std::vector<QPoint> &out)
{
    PolylineDecimator decimator(out);
    for (int i = 0; i < count; ++i)
        decimator.add(points[i]);
    decimator.finish();
}

namespace {

// Sets the pixels of one segment, both ends included. The clip must lie within the image, because
// it is the only bound on the memory written. A segment wholly beyond one side is dropped at once,
// one wholly inside takes a loop without tests, and the rest are cut to the clip along their
// longer axis.
void rasterizeSegment(uchar *bits, qsizetype bytesPerLine, const QRect &clip, QPoint a, QPoint b, QRgb colour)
{
    if ((a.x() < clip.left() && b.x() < clip.left()) || (a.x() > clip.right() && b.x() > clip.right()) ||
        (a.y() < clip.top() && b.y() < clip.top()) || (a.y() > clip.bottom() && b.y() > clip.bottom()))
        return;
    auto plot = [&](int x, int y) {
        if (x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom())
            reinterpret_cast<QRgb *>(bits + y * bytesPerLine)[x] = colour;
    };
    const long long dx = b.x() - a.x(), dy = b.y() - a.y();
    const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // rasterizeRange() draws a lone point as a segment from the point to itself and relies on this
    // case.
    if (adx == 0 && ady == 0) {
        plot(a.x(), a.y());
        return;
    }
    const auto inside = [&clip](const QPoint &q) {
        return q.x() >= clip.left() && q.x() <= clip.right() && q.y() >= clip.top() && q.y() <= clip.bottom();
    };
    if (inside(a) && inside(b)) {
        // Wholly inside: the same pixels as below, stepping a pointer with
        // no clip tests (the usual case, and most of a dense curve's time).
        const int n = int(std::max(adx, ady)), minor = int(std::min(adx, ady));
        const int twoN = 2 * n, twoMinor = 2 * minor;
        const qsizetype rowStep = sy * bytesPerLine;
        const qsizetype majorStep = adx >= ady ? sx * qsizetype(sizeof(QRgb)) : rowStep;
        const qsizetype minorStep = adx >= ady ? rowStep : sx * qsizetype(sizeof(QRgb));
        uchar *at = bits + a.y() * bytesPerLine + a.x() * qsizetype(sizeof(QRgb));
        // Starting at n, half of twoN, rounds halves up. From (0,0) to (4,2), n is 4, twoMinor 4
        // and twoN 8: the remainder reaches 8 after the first and third pixels, so the rows are 0,
        // 1, 1, 2, 2.
        int rem = n;
        for (int k = 0; k <= n; ++k) {
            *reinterpret_cast<QRgb *>(at) = colour;
            at += majorStep;
            rem += twoMinor;
            // Without a branch: which steps carry follows the slope, not a
            // pattern the processor could predict.
            const int carry = -int(rem >= twoN);
            // carry is 0 or -1, that is no bits or all bits, so each mask passes its value whole
            // or not at all.
            rem -= twoN & carry;
            at += minorStep & qsizetype(carry);
        }
        return;
    }
    // Steps along the longer axis, limited to those inside the clip on that
    // axis; the other coordinate is the nearest to the exact line.
    const bool xMajor = adx >= ady;
    const long long n = xMajor ? adx : ady;
    const long long minor = xMajor ? ady : adx;
    const int start = xMajor ? a.x() : a.y();
    const int step = xMajor ? sx : sy;
    const int lo = xMajor ? clip.left() : clip.top();
    const int hi = xMajor ? clip.right() : clip.bottom();
    // s0 and s1 are the first and last step inside the clip. With a clip from 0 to 99 and a
    // segment from x = -10 to 50, s0 is 10 and s1 is the smaller of 109 and 60, so x runs from 0
    // to 50.
    long long s0 = step > 0 ? lo - start : start - hi;
    long long s1 = step > 0 ? hi - start : start - lo;
    s0 = std::max(s0, 0LL);
    s1 = std::min(s1, n);
    if (s0 > s1)
        return;
    // Pixel s along the major axis sits off = round-half-up(s × minor / n)
    // along the minor one: (2 s minor + n) / (2n), kept as a quotient and a
    // remainder that grow by 2 minor (at most 2n) per step.
    const long long twoN = 2 * n;
    long long off = 0, rem = n;
    if (s0 > 0) {
        // Only a segment that starts outside the clip needs the division.
        off = (2 * s0 * minor + n) / twoN;
        // This is the state the loop would have reached by stepping. At step 10 of a segment 60
        // long and 30 across, 660 / 120 gives offset 5 and remainder 60.
        rem = (2 * s0 * minor + n) % twoN;
    }
    const int minorStart = xMajor ? a.y() : a.x();
    const int minorStep = xMajor ? sy : sx;
    const int minorLo = xMajor ? clip.top() : clip.left();
    const int minorHi = xMajor ? clip.bottom() : clip.right();
    if (minor == 0) {
        // A horizontal or vertical run: one row or column, no per-pixel tests.
        if (minorStart < minorLo || minorStart > minorHi)
            return;
        // A segment running left or up has its steps mirrored, so that from is never above to;
        // std::fill and the loop below both need that order.
        const int from = int(start + (step > 0 ? s0 : -s1)), to = int(start + (step > 0 ? s1 : -s0));
        if (xMajor) {
            QRgb *row = reinterpret_cast<QRgb *>(bits + minorStart * bytesPerLine);
            std::fill(row + from, row + to + 1, colour);
        } else {
            for (int y = from; y <= to; ++y)
                reinterpret_cast<QRgb *>(bits + y * bytesPerLine)[minorStart] = colour;
        }
        return;
    }
    for (long long s2 = s0; s2 <= s1; ++s2) {
        const int along = int(start + s2 * step);
        const int across = int(minorStart + off * minorStep);
        if (across >= minorLo && across <= minorHi) {
            if (xMajor)
                reinterpret_cast<QRgb *>(bits + across * bytesPerLine)[along] = colour;
            else
                reinterpret_cast<QRgb *>(bits + along * bytesPerLine)[across] = colour;
        }
        rem += 2 * minor;
        if (rem >= twoN) {
            rem -= twoN;
            ++off;
        }
    }
}

} // namespace

namespace {

void rasterizeRange(uchar *bits, qsizetype bpl, const QRect &clip, const QPoint *points, int count,
                    QRgb colour)
{
    // Neighbouring segments share an end point, which is set twice. That changes nothing, since
    // the colour is stored and not blended.
    if (count == 1)
        rasterizeSegment(bits, bpl, clip, points[0], points[0], colour);
    for (int i = 1; i < count; ++i)
        rasterizeSegment(bits, bpl, clip, points[i - 1], points[i], colour);
}

// How many bands of rows a whole-image pass over `rows` is split into: at
// least 64 rows each, no more than the processor has threads for.
int bandsFor(const QRect &rows)
{
    // 300 rows allow at most 4 bands. Fewer than 64 rows give 0, which is raised to 1.
    return std::max(1, std::min({RasterBands, QThread::idealThreadCount(), rows.height() / 64}));
}

// Band k of `bands` equal bands of r's rows.
QRect bandOf(const QRect &r, int k, int bands)
{
    // A band ends just above the start of the next, so the bands leave no gap and never overlap:
    // 100 rows in 3 bands are 0 to 32, 33 to 65 and 66 to 99. The 64-bit product keeps the
    // multiplication from overflowing.
    const int top = r.top() + int(qint64(r.height()) * k / bands);
    const int bottom = r.top() + int(qint64(r.height()) * (k + 1) / bands) - 1;
    return QRect(QPoint(r.left(), top), QPoint(r.right(), bottom));
}

// Runs work(band) for each band of r's rows: band 0 here, the others on
// spare threads of the global pool where one is free (here otherwise), and
// returns when all are done. Each band's rows are that call's alone.
template <typename Work> void inBands(const QRect &r, int bands, const Work &work)
{
    // The tasks refer to work and to this semaphore on the caller's stack, so the function may not
    // return before each started task has released it. tryStart() does not queue: with no spare
    // thread the band runs here, and a busy pool cannot leave this call waiting for a task that
    // never starts.
    QSemaphore done;
    int started = 0;
    for (int k = 1; k < bands; ++k) {
        const QRect rows = bandOf(r, k, bands);
        if (QThreadPool::globalInstance()->tryStart([&work, &done, rows] {
                work(rows);
                done.release();
            }))
            ++started;
        else
            work(rows);
    }
    work(bandOf(r, 0, bands));
    done.acquire(started);
}

// Sets a run of pixels to one value, sixteen bytes at a time.
void fillPixels(QRgb *from, QRgb *to, QRgb value)
{
#if defined(__SSE2__)
    // The aligned store below needs an address divisible by 16. Pixels take four bytes, so at most
    // three are set singly first; the last loop sets the up to three left over.
    while (from < to && (reinterpret_cast<quintptr>(from) & 15) != 0)
        *from++ = value;
    const __m128i four = _mm_set1_epi32(int(value));
    for (; to - from >= 4; from += 4)
        _mm_store_si128(reinterpret_cast<__m128i *>(from), four);
#endif
    while (from < to)
        *from++ = value;
}

} // namespace

void RasterizePolyline(QImage &image, const QRect &clip, const QPoint *points, int count, QRgb colour)
{
    // Bounding the clip by the image is what lets the segment code write without further checks.
    // The image must have 32 bits per pixel.
    const QRect bounded = clip & image.rect();
    if (bounded.isEmpty() || count <= 0)
        return;
    // bits() may detach an image whose data is shared, so it is called once, before the bands
    // start, and they all write through the one pointer.
    uchar *bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    // A long polyline is set band by band, the bands side by side. A
    // segment's pixels do not depend on the clip, which only keeps those
    // outside, so the bands together set exactly the pixels of one pass.
    const int bands = bandsFor(bounded);
    if (count < RasterBandMinimumPoints || bands < 2) {
        rasterizeRange(bits, bpl, bounded, points, count, colour);
        return;
    }
    inBands(bounded, bands,
            [&](const QRect &rows) { rasterizeRange(bits, bpl, rows, points, count, colour); });
}

// ---- series

ChartSeries::ChartSeries(Chart *chart, SeriesKind kind, const QString &name)
    : chart_(chart), kind_(kind), name_(name), pointerVisible_(kind == SeriesKind::Point)
{
}

// Returns the index at which the point landed. In an ordered series a smaller x is inserted after
// any equal ones: adding 3 to 1, 3, 3, 5 gives index 3. An insertion redraws the whole chart,
// while a point at the end goes through seriesAppended(), which may need only a small update.
int ChartSeries::addXY(double x, double y, const QString &label, const QColor &colour)
{
    const QRgb own = colour.isValid() ? colour.rgb() : 0;
    // The label list stays empty until the first label arrives. From then on it has one entry per
    // point, blank where none was given, and drawSeries() indexes it on that condition.
    const bool keepLabels = !labels_.empty() || !label.isEmpty();
    if (xOrdered_ && !xs_.empty() && x < xs_.back()) {
        const auto at = std::upper_bound(xs_.begin(), xs_.end(), x) - xs_.begin();
        if (keepLabels) {
            labels_.resize(xs_.size());
            labels_.insert(labels_.begin() + at, label);
        }
        xs_.insert(xs_.begin() + at, x);
        ys_.insert(ys_.begin() + at, y);
        colours_.insert(colours_.begin() + at, own);
        changed();
        return int(at);
    }
    if (keepLabels) {
        labels_.resize(xs_.size());
        labels_.push_back(label);
    }
    xs_.push_back(x);
    ys_.push_back(y);
    colours_.push_back(own);
    chart_->seriesAppended(this);
    return count() - 1;
}

// Values go to the end as given, without the ordering that addXY() applies, and one redraw covers
// the whole batch. Colour 0 lets the points follow the series colour.
void ChartSeries::addXYs(const double *xs, const double *ys, int n)
{
    if (n <= 0)
        return;
    xs_.insert(xs_.end(), xs, xs + n);
    ys_.insert(ys_.end(), ys, ys + n);
    colours_.resize(colours_.size() + size_t(n), 0);
    if (!labels_.empty())
        labels_.resize(xs_.size());
    changed();
}

void ChartSeries::clear()
{
    xs_.clear();
    ys_.clear();
    colours_.clear();
    labels_.clear();
    changed();
}

double ChartSeries::xValue(int i) const
{
    return xs_.at(size_t(i));
}

double ChartSeries::yValue(int i) const
{
    return ys_.at(size_t(i));
}

QColor ChartSeries::pointColour(int i) const
{
    return colourOf(colours_.at(size_t(i)), colour_);
}

// An index out of range throws, as in the other accessors; a point in a series that has no labels
// yet gives an empty text.
QString ChartSeries::pointLabel(int i) const
{
    if (i < 0 || i >= count())
        throw std::out_of_range("ChartSeries::pointLabel");
    return size_t(i) < labels_.size() ? labels_[size_t(i)] : QString();
}

// The values need not be sorted, so all are searched. An empty series gives 0, which the caller
// can tell from a real 0 only by count(). The next three methods work alike.
double ChartSeries::minXValue() const
{
    return xs_.empty() ? 0 : *std::min_element(xs_.begin(), xs_.end());
}

double ChartSeries::maxXValue() const
{
    return xs_.empty() ? 0 : *std::max_element(xs_.begin(), xs_.end());
}

double ChartSeries::minYValue() const
{
    return ys_.empty() ? 0 : *std::min_element(ys_.begin(), ys_.end());
}

double ChartSeries::maxYValue() const
{
    return ys_.empty() ? 0 : *std::max_element(ys_.begin(), ys_.end());
}

void ChartSeries::setColour(const QColor &colour)
{
    colour_ = colour;
    changed();
}

void ChartSeries::setPenStyle(Qt::PenStyle style)
{
    penStyle_ = style;
    changed();
}

void ChartSeries::setPenWidth(int width)
{
    penWidth_ = std::max(width, 1);
    changed();
}

void ChartSeries::setVisible(bool visible)
{
    visible_ = visible;
    changed();
}

void ChartSeries::setPointerVisible(bool visible)
{
    pointerVisible_ = visible;
    changed();
}

void ChartSeries::setPointerSize(int halfWidth, int halfHeight)
{
    // The half sizes also set how near the mouse must come in mouseMoveEvent(), so they are kept
    // from going negative.
    pointerHalfWidth_ = std::max(halfWidth, 0);
    pointerHalfHeight_ = std::max(halfHeight, 0);
    changed();
}

void ChartSeries::setMarksVisible(bool visible)
{
    marksVisible_ = visible;
    changed();
}

void ChartSeries::setAreaBrush(const QColor &colour, Qt::BrushStyle style)
{
    areaColour_ = colour;
    areaStyle_ = style;
    changed();
}

void ChartSeries::setAreaLinesVisible(bool visible)
{
    areaLinesVisible_ = visible;
    changed();
}

// The corners may come in any order: effectiveRange() takes the smaller and larger of each pair,
// and drawSeries() normalizes the rectangle.
void ChartSeries::setShapeBounds(double x0, double y0, double x1, double y1)
{
    shapeX0_ = x0;
    shapeY0_ = y0;
    shapeX1_ = x1;
    shapeY1_ = y1;
    changed();
}

void ChartSeries::setShapeText(const QString &text)
{
    shapeText_ = text;
    changed();
}

void ChartSeries::setCursor(const QCursor &cursor)
{
    cursor_ = cursor;
    // Without mouse tracking Qt sends move events only while a button is held, and the cursor
    // could not change on hovering. The picture itself is unaffected, so nothing is invalidated.
    chart_->setMouseTracking(true);
}

int ChartSeries::xToPixel(double x) const
{
    return chart_->xToPixel(x);
}

int ChartSeries::yToPixel(double y) const
{
    return chart_->yToPixel(y);
}

double ChartSeries::xFromPixel(int px) const
{
    return chart_->xFromPixel(px);
}

double ChartSeries::yFromPixel(int py) const
{
    return chart_->yFromPixel(py);
}

// Drops the cached image of the whole chart. It is right for any change to points already drawn or
// to their look; only addXY() at the end of the series goes another way.
void ChartSeries::changed()
{
    chart_->invalidate();
}

// ---- axis

void ChartAxis::setMinMax(double minimum, double maximum)
{
    if (minimum > maximum)
        std::swap(minimum, maximum);
    // Setting the fixed range already in force costs no redraw.
    const bool same = !automatic_ && minimum == minimum_ && maximum == maximum_;
    automatic_ = false;
    minimum_ = minimum;
    maximum_ = maximum;
    // A range set from elsewhere ends a zoom in progress, which would otherwise overwrite it at
    // its next step. zoomStep() raises steppingZoom_ around its own calls so that they do not stop
    // the timer.
    if (!chart_->steppingZoom_)
        chart_->zoomTimer_.stop();
    if (!same)
        chart_->invalidate();
}

// The last fixed limits are kept, and effectiveRange() falls back on them while there is nothing
// to measure.
void ChartAxis::setAutomatic(bool automatic)
{
    automatic_ = automatic;
    chart_->invalidate();
}

void ChartAxis::setIncrement(double increment)
{
    increment_ = increment;
    chart_->invalidate();
}

void ChartAxis::setVisible(bool visible)
{
    visible_ = visible;
    chart_->invalidate();
}

void ChartAxis::setTitle(const QString &title)
{
    title_ = title;
    chart_->invalidate();
}

void ChartAxis::setGridVisible(bool visible)
{
    gridVisible_ = visible;
    chart_->invalidate();
}

void ChartAxis::setLabelFormat(const QString &format)
{
    labelFormat_ = format;
    chart_->invalidate();
}

QString ChartAxis::labelText(double value) const
{
    return labelFormat_.isEmpty() ? tickText(value) : FormatFloat(labelFormat_, value);
}

// ---- mapping

inline int Chart::Mapping::x(double v) const
{
    // With a range of 0 to 10, a plot that starts at pixel 50 and is 101 pixels wide has a scale
    // of 10, so 2.5 falls on pixel 75.
    return plot.left() + toPixel((v - xMin) * sx);
}

inline int Chart::Mapping::y(double v) const
{
    // Pixel rows count downwards, so the distance is taken from the bottom row.
    return plot.bottom() - toPixel((v - yMin) * sy);
}

double Chart::Mapping::xFrom(int px) const
{
    // Without a positive scale, as for a range of no width, each pixel maps to the minimum instead
    // of being divided by zero.
    return sx > 0 ? xMin + (px - plot.left()) / sx : xMin;
}

double Chart::Mapping::yFrom(int py) const
{
    return sy > 0 ? yMin + (plot.bottom() - py) / sy : yMin;
}

// ---- chart

Chart::Chart(QWidget *parent) : QWidget(parent)
{
    // Tells Qt not to clear the widget before painting, so paintEvent() has to cover each pixel of
    // the update itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    zoomTimer_.setInterval(ZoomStepInterval);
    connect(&zoomTimer_, &QTimer::timeout, this, &Chart::zoomStep);
}

Chart::~Chart() = default;

ChartSeries *Chart::addSeries(SeriesKind kind, const QString &name)
{
    // Each series is allocated on its own, so the pointer returned stays good while the list
    // grows. It ends with removeSeries() or with the chart.
    series_.push_back(std::make_unique<ChartSeries>(this, kind, name));
    invalidate();
    return series_.back().get();
}

void Chart::removeSeries(ChartSeries *series)
{
    const auto it =
        std::find_if(series_.begin(), series_.end(),
                     [series](const std::unique_ptr<ChartSeries> &s) { return s.get() == series; });
    if (it == series_.end())
        return;
    // The series is destroyed here, and the caller's pointer with it. A pointer that is not in the
    // list was ignored above.
    series_.erase(it);
    invalidate();
}

void Chart::setLegendVisible(bool visible)
{
    legendVisible_ = visible;
    invalidate();
}

// Swatch, gap, widest name and padding; at most a third of the chart.
int Chart::legendWidth(const QFontMetrics &fm) const
{
    int widest = 0;
    for (const auto &s : series_)
        widest = std::max(widest, fm.horizontalAdvance(s->name_));
    // No room is reserved without series, in step with drawLegend(), which then draws nothing.
    if (series_.empty())
        return 0;
    // With a widest name of 50 pixels the legend wants 76; a chart 180 wide allows 60, and
    // drawLegend() shortens the names to fit.
    return std::min(10 + 4 + widest + 12, std::max(width() / 3, 40));
}

void Chart::drawLegend(QPainter &p, const Mapping &m) const
{
    if (series_.empty())
        return;
    const QFontMetrics fm(p.fontMetrics());
    // mappingFor() has already moved the plot's right edge in by the full legend width. The 6
    // pixels taken off here are the gap between plot and box.
    const int w = legendWidth(fm) - 6;
    const int line = fm.height() + 2;
    // Series that find no row in the height of the plot are left out of the legend, but at least
    // one row is shown.
    const int rows = std::max(1, (m.plot.height() - 6) / line);
    const int shown = std::min(int(series_.size()), rows);
    const QRect box(m.plot.right() + 6, m.plot.top() + 4, w, shown * line + 4);
    p.save();
    // A one-pixel shadow under a white box, as the forms' legends have.
    p.fillRect(box.translated(1, 1), Qt::gray);
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    for (int i = 0; i < shown; ++i) {
        const ChartSeries &s = *series_[size_t(i)];
        const int y = box.top() + 2 + i * line;
        p.fillRect(QRect(box.left() + 3, y + line / 2 - 2, 10, 4), s.colour_);
        // A hidden series keeps its row, with its name in grey.
        p.setPen(s.visible_ ? palette().color(QPalette::WindowText) : QColor(Qt::gray));
        p.drawText(QRect(box.left() + 16, y, w - 18, line), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(s.name_, Qt::ElideRight, w - 18));
    }
    p.restore();
}

void Chart::setBackColour(const QColor &colour)
{
    backColour_ = colour;
    invalidate();
}

void Chart::setPanelColour(const QColor &colour)
{
    panelColour_ = colour;
    invalidate();
}

void Chart::setMargins(int margin)
{
    margin_ = std::max(margin, 0);
    invalidate();
}

void Chart::setBeforeDrawSeries(std::function<void(QPainter &, const QRect &)> handler)
{
    beforeDrawSeries_ = std::move(handler);
    invalidate();
}

// A fixed axis gives its own limits. An automatic one spans the finite values of the visible
// series, shape bounds included, so hiding a series can change the scale. It scans each visible
// point on every call.
std::pair<double, double> Chart::effectiveRange(const ChartAxis &axis) const
{
    if (!axis.automatic())
        return {axis.minimum(), axis.maximum()};
    // The limits start crossed over, so finding no value leaves lo above hi, which the test after
    // the loop recognises.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto &s : series_) {
        if (!s->visible_)
            continue;
        const auto &values = axis.horizontal() ? s->xs_ : s->ys_;
        for (double v : values) {
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        if (s->kind_ == SeriesKind::Shape) {
            const double a = axis.horizontal() ? s->shapeX0_ : s->shapeY0_;
            const double b = axis.horizontal() ? s->shapeX1_ : s->shapeY1_;
            lo = std::min({lo, a, b});
            hi = std::max({hi, a, b});
        }
    }
    if (!(lo <= hi))
        return {axis.minimum(), axis.maximum()};
    // A single value still needs a span for the scale to divide by: 5 alone gives 4 to 6.
    if (lo == hi)
        return {lo - 1, hi + 1};
    return {lo, hi};
}

Chart::Mapping Chart::mappingFor(const QRect &target) const
{
    Mapping m;
    const auto [xMin, xMax] = effectiveRange(bottom_);
    const auto [yMin, yMax] = effectiveRange(left_);
    m.xMin = xMin;
    m.xMax = xMax;
    m.yMin = yMin;
    m.yMax = yMax;
    QRect plot = target.adjusted(margin_, margin_, -margin_, -margin_);
    const QFontMetrics fm(font());
    // The room for labels is measured from the same tick values and texts that drawAxes() will
    // draw, so a change to the one has to be made in the other. It depends on the range, which is
    // why the ranges are settled first.
    if (left_.isVisible()) {
        int widest = 0;
        for (double v : tickValues(yMin, yMax, left_.increment()))
            widest = std::max(widest, fm.horizontalAdvance(left_.labelText(v)));
        plot.setLeft(plot.left() + widest + 8 + (left_.title().isEmpty() ? 0 : fm.height() + 2));
        // The topmost label is centred on its tick and reaches half a line above the plot.
        plot.setTop(plot.top() + fm.height() / 2);
    }
    if (bottom_.isVisible()) {
        plot.setBottom(plot.bottom() - fm.height() - 6 - (bottom_.title().isEmpty() ? 0 : fm.height() + 2));
        // The label at the right end is centred on its tick too, so half its width is kept free
        // beyond the plot.
        plot.setRight(plot.right() - fm.horizontalAdvance(bottom_.labelText(xMax)) / 2 - 1);
    }
    if (legendVisible_)
        plot.setRight(plot.right() - legendWidth(fm));
    m.plot = plot;
    // The axis runs from the first to the last pixel of the plot area.
    if (xMax > xMin && plot.width() > 1)
        m.sx = (plot.width() - 1) / (xMax - xMin);
    if (yMax > yMin && plot.height() > 1)
        m.sy = (plot.height() - 1) / (yMax - yMin);
    return m;
}

// This and the four conversions below work out the mapping afresh on each call, measuring labels
// and, for automatic axes, scanning the points. Code that converts many values should hold one
// Mapping, as the drawing methods do.
QRect Chart::plotRect() const
{
    return mappingFor(rect()).plot;
}

int Chart::xToPixel(double x) const
{
    return mappingFor(rect()).x(x);
}

int Chart::yToPixel(double y) const
{
    return mappingFor(rect()).y(y);
}

double Chart::xFromPixel(int px) const
{
    return mappingFor(rect()).xFrom(px);
}

double Chart::yFromPixel(int py) const
{
    return mappingFor(rect()).yFrom(py);
}

void Chart::invalidate()
{
    cacheValid_ = false;
    // update() only schedules a paint, so several changes in a row are drawn once.
    update();
}

void Chart::seriesAppended(ChartSeries *series)
{
    // A new point can be added to the existing image only if nothing already drawn has to move. An
    // automatic axis might rescale, so it rules this out, as do marks and the filled and shape
    // kinds.
    const bool incremental = cacheValid_ &&
                             (series->kind_ == SeriesKind::Line || series->kind_ == SeriesKind::Point) &&
                             !left_.automatic() && !bottom_.automatic() && !series->marksVisible_;
    // A hidden series changes neither the picture nor an automatic range, and setVisible() redraws
    // everything when it is shown again.
    if (!series->visible_)
        return;
    if (!incremental) {
        invalidate();
        return;
    }
    // Only the new segment and pointer need the screen.
    const int n = series->count();
    // The kept mapping is used and not a fresh one, because the new pixels have to line up with
    // those in the cached image.
    const QPoint p(cacheMap_.x(series->xs_[size_t(n - 1)]), cacheMap_.y(series->ys_[size_t(n - 1)]));
    QRect dirty(p, p);
    if (n >= 2 && series->kind_ == SeriesKind::Line)
        dirty |=
            QRect(QPoint(cacheMap_.x(series->xs_[size_t(n - 2)]), cacheMap_.y(series->ys_[size_t(n - 2)])),
                  QSize(1, 1));
    // The padding covers half the pen, the pointer's outline and rounding, so that nothing drawn
    // for the new point falls outside the area updated.
    const int pad = series->penWidth_ + std::max(series->pointerHalfWidth_, series->pointerHalfHeight_) + 2;
    dirty = dirty.adjusted(-pad, -pad, pad, pad) & cacheMap_.plot;
    // A point outside the plot asks for no paint. It stays above drawnCount_ until the next paint
    // takes it in.
    if (!dirty.isEmpty())
        update(dirty);
}

// Draws a series from point from onwards; earlier points are taken to be in the picture already.
// If direct is given, it has to be the image that p paints on, with one logical pixel to one image
// pixel.
void Chart::drawSeries(QPainter &p, const Mapping &m, const ChartSeries &s, int from, QImage *direct) const
{
    const int n = s.count();
    const auto &xs = s.xs_;
    const auto &ys = s.ys_;
    const auto &cs = s.colours_;
    switch (s.kind_) {
    case SeriesKind::Line: {
        std::vector<QPoint> line, thin;
        const bool solid = s.penStyle_ == Qt::SolidLine;
        // Segment i-1 -> i takes point i's colour; draw runs of one colour.
        for (int i = std::max(from, 1); i < n;) {
            // A run starts at point i - 1 so that its first segment joins the line before it. With
            // colours A, A, B, B the first run draws points 0 to 1 in A and the second points 1 to
            // 3 in B. Continuing from point 5 likewise begins at point 4.
            const QRgb c = cs[size_t(i)];
            int j = i;
            while (j + 1 < n && cs[size_t(j + 1)] == c)
                ++j;
            p.setPen(seriesPen(colourOf(c, s.colour_), s.penStyle_, s.penWidth_));
            if (solid) {
                // Mapped and decimated in one pass: the full polyline is never built.
                thin.clear();
                PolylineDecimator decimator(thin);
                for (int k = i - 1; k <= j; ++k)
                    decimator.add(QPoint(m.x(xs[size_t(k)]), m.y(ys[size_t(k)])));
                decimator.finish();
                // The direct route knows nothing of the painter's clip, so the plot area is passed
                // along. Wider pens go through the painter.
                if (direct && s.penWidth_ == 1)
                    RasterizePolyline(*direct, m.plot, thin.data(), int(thin.size()),
                                      colourOf(c, s.colour_).rgb());
                else
                    p.drawPolyline(thin.data(), int(thin.size()));
            } else {
                // Dashes are laid out along the length of the line, so leaving points out would
                // shift them; such a line keeps all its points.
                line.clear();
                for (int k = i - 1; k <= j; ++k)
                    line.emplace_back(m.x(xs[size_t(k)]), m.y(ys[size_t(k)]));
                p.drawPolyline(line.data(), int(line.size()));
            }
            i = j + 1;
        }
        break;
    }
    case SeriesKind::Area: {
        // The fill reaches down to the bottom of the plot, not to the value zero. The loops ignore
        // from, because a point added to a visible area series invalidates the cache and the
        // series is then drawn whole.
        const int base = m.plot.bottom();
        p.setPen(Qt::NoPen);
        for (int i = 1; i < n; ++i) {
            const QPoint a(m.x(xs[size_t(i - 1)]), m.y(ys[size_t(i - 1)]));
            const QPoint b(m.x(xs[size_t(i)]), m.y(ys[size_t(i)]));
            const QPoint quad[4] = {a, b, QPoint(b.x(), base), QPoint(a.x(), base)};
            p.setBrush(QBrush(colourOf(cs[size_t(i)], s.areaColour_), s.areaStyle_));
            p.drawPolygon(quad, 4);
        }
        p.setBrush(Qt::NoBrush);
        // The outline is drawn after the last fill, since the next segment's fill would otherwise
        // cover part of it.
        if (s.areaLinesVisible_) {
            for (int i = 1; i < n; ++i) {
                p.setPen(seriesPen(colourOf(cs[size_t(i)], s.colour_), s.penStyle_, s.penWidth_));
                p.drawLine(m.x(xs[size_t(i - 1)]), m.y(ys[size_t(i - 1)]), m.x(xs[size_t(i)]),
                           m.y(ys[size_t(i)]));
            }
        }
        break;
    }
    case SeriesKind::Shape: {
        const QRect r =
            QRect(QPoint(m.x(s.shapeX0_), m.y(s.shapeY1_)), QPoint(m.x(s.shapeX1_), m.y(s.shapeY0_)))
                .normalized();
        p.setPen(s.colour_);
        p.drawText(r, Qt::AlignCenter, s.shapeText_);
        break;
    }
    case SeriesKind::Point:
        break;
    }
    if (s.pointerVisible_ && s.kind_ != SeriesKind::Shape) {
        // Pointers come after the line and so lie on top of it. Only new ones are drawn when the
        // series is being continued.
        for (int i = from; i < n; ++i) {
            const QColor c = colourOf(cs[size_t(i)], s.colour_);
            p.setPen(seriesPen(c.darker(160), Qt::SolidLine, 1));
            p.setBrush(c);
            p.drawEllipse(QPoint(m.x(xs[size_t(i)]), m.y(ys[size_t(i)])), s.pointerHalfWidth_,
                          s.pointerHalfHeight_);
        }
        p.setBrush(Qt::NoBrush);
    }
    if (s.marksVisible_ && !s.labels_.empty()) {
        p.setPen(s.colour_);
        for (int i = from; i < n; ++i)
            p.drawText(QPoint(m.x(xs[size_t(i)]) + 3, m.y(ys[size_t(i)]) - 3), s.labels_[size_t(i)]);
    }
}

// Called twice for one picture: with grid true before the series, so that the curves cover the
// grid lines, and with grid false afterwards for the ticks, labels, axis lines and titles outside
// the plot.
void Chart::drawAxes(QPainter &p, const Mapping &m, bool grid) const
{
    const QFontMetrics fm(p.fontMetrics());
    const QRect &plot = m.plot;
    if (left_.isVisible()) {
        int widestLabel = 0;
        for (double v : tickValues(m.yMin, m.yMax, left_.increment())) {
            const int y = m.y(v);
            if (grid) {
                if (left_.gridVisible()) {
                    p.setPen(QPen(Qt::gray, 0, Qt::DotLine));
                    p.drawLine(plot.left(), y, plot.right(), y);
                }
                continue;
            }
            p.setPen(palette().color(QPalette::WindowText));
            p.drawLine(plot.left() - 4, y, plot.left() - 1, y);
            const QString text = left_.labelText(v);
            widestLabel = std::max(widestLabel, fm.horizontalAdvance(text));
            p.drawText(QPoint(plot.left() - 6 - fm.horizontalAdvance(text), y + fm.ascent() / 2), text);
        }
        if (!grid) {
            p.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom());
            if (!left_.title().isEmpty()) {
                p.save();
                // Beyond the widest tick label, so that the two never overlap.
                p.translate(plot.left() - widestLabel - 8, plot.center().y());
                // After the quarter turn the text runs upwards, and a negative y lies to the left,
                // so the title grows away from the tick labels.
                p.rotate(-90);
                p.drawText(QRect(-plot.height() / 2, -fm.height(), plot.height(), fm.height()),
                           Qt::AlignCenter, left_.title());
                p.restore();
            }
        }
    }
    if (bottom_.isVisible()) {
        for (double v : tickValues(m.xMin, m.xMax, bottom_.increment())) {
            const int x = m.x(v);
            if (grid) {
                if (bottom_.gridVisible()) {
                    p.setPen(QPen(Qt::gray, 0, Qt::DotLine));
                    p.drawLine(x, plot.top(), x, plot.bottom());
                }
                continue;
            }
            p.setPen(palette().color(QPalette::WindowText));
            p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
            const QString text = bottom_.labelText(v);
            p.drawText(QPoint(x - fm.horizontalAdvance(text) / 2, plot.bottom() + 5 + fm.ascent()), text);
        }
        if (!grid) {
            p.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);
            if (!bottom_.title().isEmpty())
                p.drawText(QRect(plot.left(), plot.bottom() + 6 + fm.height(), plot.width(), fm.height() + 2),
                           Qt::AlignCenter, bottom_.title());
        }
    }
}

// Paints from back to front: background, grid, the handler of setBeforeDrawSeries(), series, axes,
// legend. plotFilled tells that the background is already in place. The handler runs before the
// clip to the plot is set, so it must keep within the rectangle it is given.
void Chart::renderAll(QPainter &p, const Mapping &m, QImage *direct, bool plotFilled) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!plotFilled)
        p.fillRect(m.plot, backColour_);
    drawAxes(p, m, true);
    if (beforeDrawSeries_)
        beforeDrawSeries_(p, m.plot);
    p.save();
    p.setClipRect(m.plot, Qt::IntersectClip);
    for (const auto &s : series_)
        if (s->visible_)
            drawSeries(p, m, *s, 0, direct);
    p.restore();
    drawAxes(p, m, false);
    if (legendVisible_)
        drawLegend(p, m);
    p.restore();
}

void Chart::renderCache()
{
    // The mapping is kept for as long as the image, and points appended later are placed with it.
    cacheMap_ = mappingFor(rect());
    const QRect plot = cacheMap_.plot;
    bool plotFilled = false;
    if (cache_.devicePixelRatio() == 1 && backColour_.alpha() == 255 && !plot.isEmpty() &&
        cache_.rect().contains(plot)) {
        // The frame takes the panel colour and the plot area its opaque
        // background, row by row in bands side by side: every pixel is set
        // once, as the painter's fills would set it.
        QImage one(1, 1, cache_.format());
        // Filling a one-pixel image converts the colour to the raw value the cache's format
        // stores, premultiplied where the panel colour is translucent.
        one.fill(panelColour_);
        const QRgb panel = reinterpret_cast<const QRgb *>(one.constBits())[0];
        one.fill(backColour_);
        const QRgb back = reinterpret_cast<const QRgb *>(one.constBits())[0];
        const int w = cache_.width();
        // The pointer is fetched once, before the bands start, because bits() may detach the
        // image.
        uchar *bits = cache_.bits();
        const qsizetype bpl = cache_.bytesPerLine();
        inBands(cache_.rect(), bandsFor(cache_.rect()), [&](const QRect &rows) {
            for (int y = rows.top(); y <= rows.bottom(); ++y) {
                QRgb *row = reinterpret_cast<QRgb *>(bits + y * bpl);
                if (y < plot.top() || y > plot.bottom()) {
                    fillPixels(row, row + w, panel);
                } else {
                    fillPixels(row, row + plot.left(), panel);
                    fillPixels(row + plot.left(), row + plot.right() + 1, back);
                    fillPixels(row + plot.right() + 1, row + w, panel);
                }
            }
        });
        plotFilled = true;
    } else {
        cache_.fill(panelColour_);
    }
    QPainter cp(&cache_);
    // Pixels are set directly only where one logical pixel is one image pixel.
    renderAll(cp, cacheMap_, cache_.devicePixelRatio() == 1 ? &cache_ : nullptr, plotFilled);
    // Hidden series are marked as drawn as well; showing one invalidates the cache, so its points
    // are not lost.
    for (auto &s : series_)
        s->drawnCount_ = s->count();
    cacheValid_ = true;
}

void Chart::draw(QPainter &painter, const QRect &target) const
{
    // The mapping is made for the target, whose size may differ from the widget's, and the cached
    // image is neither used nor changed.
    const Mapping m = mappingFor(target);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.fillRect(target, panelColour_);
    renderAll(painter, m);
    painter.restore();
}

void Chart::paintEvent(QPaintEvent *event)
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    // The image has the size of the screen's pixels: 400 by 300 at a ratio of 2 makes 800 by 600.
    // Moving to a screen with another ratio changes that size and so forces a new image.
    const QSize pixels = size() * dpr;
    if (!cacheValid_ || cache_.size() != pixels) {
        if (cache_.size() != pixels) {
            // The screen's own format: showing the image is a plain copy.
            cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            cache_.setDevicePixelRatio(dpr);
        }
        renderCache();
    } else {
        // The image is still good and only points appended since are added. The painter is started
        // for the first series that needs it and ends with this block, before the image is read
        // below.
        QPainter cp;
        for (auto &s : series_) {
            if (s->drawnCount_ == s->count())
                continue;
            if (s->visible_) {
                if (!cp.isActive()) {
                    cp.begin(&cache_);
                    // The same clip as in renderAll(), so that added segments cannot run over the
                    // axes.
                    cp.setClipRect(cacheMap_.plot);
                }
                drawSeries(cp, cacheMap_, *s, s->drawnCount_,
                           cache_.devicePixelRatio() == 1 ? &cache_ : nullptr);
            }
            s->drawnCount_ = s->count();
        }
    }
    QPainter p(this);
    const QRect r = event->rect();
    const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const QImage *window =
        target && target->devType() == QInternal::Image ? static_cast<const QImage *>(target) : nullptr;
    // Everything in the image was drawn over the opaque panel colour, so
    // showing it is a copy, not a blend, where the window allows one.
    if (!window || panelColour_.alpha() != 255 || !p.transform().isIdentity() || !copyToWindow(p, *window, r))
        p.drawImage(QRectF(r), cache_, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
    // The band is drawn on the widget and not into the cache, so dragging it costs a copy of the
    // image and no redraw of the series.
    if (!band_.isEmpty()) {
        p.setPen(bandPen_);
        p.setBrush(Qt::NoBrush);
        p.drawRect(band_);
    }
}

// Copies the part r of the cache straight into the window's memory. False means that nothing was
// copied and the caller has to draw the image through the painter; true also covers an update with
// nothing visible to copy.
bool Chart::copyToWindow(QPainter &p, const QImage &window, const QRect &r) const
{
    // Only where the window's pixels are the image's bytes, one to one, and
    // the painter's own clip is the one rectangle of the update.
    if (cache_.devicePixelRatio() != 1 || p.hasClipping() ||
        (window.format() != QImage::Format_RGB32 && window.format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    // A row-by-row copy can follow only a shift by whole pixels; scaling, rotation or a fractional
    // shift is left to the painter.
    const QTransform device = p.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::trunc(device.dx()) ||
        device.dy() != std::trunc(device.dy()))
        return false;
    const QPoint offset(int(device.dx()), int(device.dy()));
    // The target is in window coordinates and is cut to the window and to the shifted cache, so
    // both reads and writes stay in bounds. With an offset of (10,20), window pixel (15,25) comes
    // from cache pixel (5,5).
    QRect target = r.translated(offset) & window.rect() & cache_.rect().translated(offset);
    const QRegion system = p.paintEngine()->systemClip();
    if (!system.isEmpty()) {
        // A clip of several rectangles has parts in between that must not be overwritten, so it is
        // left to the painter.
        if (system.rectCount() != 1)
            return false;
        target &= system.boundingRect();
    }
    if (target.isEmpty())
        return true;
    // The painter writes straight into the window's own pixels too; this
    // copies into the same memory, beside it.
    uchar *to = const_cast<uchar *>(window.constBits());
    const qsizetype toLine = window.bytesPerLine();
    const uchar *from = cache_.constBits();
    const qsizetype fromLine = cache_.bytesPerLine();
    const size_t bytes = size_t(target.width()) * sizeof(QRgb);
    inBands(target, bandsFor(target), [&](const QRect &rows) {
        for (int y = rows.top(); y <= rows.bottom(); ++y)
            std::memcpy(to + y * toLine + target.left() * qsizetype(sizeof(QRgb)),
                        from + (y - offset.y()) * fromLine +
                            (target.left() - offset.x()) * qsizetype(sizeof(QRgb)),
                        bytes);
    });
    return true;
}

void Chart::resizeEvent(QResizeEvent *event)
{
    // The mapping follows from the widget's size, so the image has to be made again.
    cacheValid_ = false;
    QWidget::resizeEvent(event);
}

void Chart::setBand(const QRect &band, const QPen &pen)
{
    const QRect old = band_;
    band_ = band;
    bandPen_ = pen;
    // Both the old and the new place are repainted, with a margin because the outline of a
    // rectangle falls one pixel beyond its right and bottom edges. An empty band just removes the
    // old one.
    update(old.adjusted(-2, -2, 2, 2) | band.adjusted(-2, -2, 2, 2));
}

void Chart::setZoomSteps(int steps)
{
    // One step means that zoomToRect() sets the new range at once, without the timer.
    zoomSteps_ = std::max(1, steps);
}

void Chart::zoomToRect(const QRect &pixels)
{
    zoomTimer_.stop();
    const Mapping m = mappingFor(rect());
    // Only the first of several zooms saves the ranges, so undoZoom() goes back to the state
    // before all of them, automatic scaling included.
    if (!zoomed_) {
        unzoomedLeft_ = {left_.minimum(), left_.maximum(), left_.automatic()};
        unzoomedBottom_ = {bottom_.minimum(), bottom_.maximum(), bottom_.automatic()};
        zoomed_ = true;
    }
    const QRect r = pixels.normalized();
    zoomFrom_ = {m.xMin, m.xMax, m.yMin, m.yMax};
    // The bottom pixel row holds the smallest value, so it gives the lower y limit. The targets
    // are fixed here as values, because the mapping changes with each step of the zoom.
    zoomTo_ = {m.xFrom(r.left()), m.xFrom(r.right()), m.yFrom(r.bottom()), m.yFrom(r.top())};
    zoomStep_ = 0;
    if (zoomSteps_ > 1) {
        zoomTimer_.start();
        return;
    }
    bottom_.setMinMax(zoomTo_[0], zoomTo_[1]);
    left_.setMinMax(zoomTo_[2], zoomTo_[3]);
}

void Chart::zoomStep()
{
    ++zoomStep_;
    // Starting from the target makes the last step land on it exactly. From 0 to 8 in 4 steps the
    // limit passes 2, 4 and 6 and then takes 8 without arithmetic.
    std::array<double, 4> window = zoomTo_;
    if (zoomStep_ < zoomSteps_) {
        const double f = double(zoomStep_) / zoomSteps_;
        for (size_t e = 0; e < window.size(); ++e)
            window[e] = zoomFrom_[e] + (zoomTo_[e] - zoomFrom_[e]) * f;
    } else {
        zoomTimer_.stop();
    }
    steppingZoom_ = true;
    bottom_.setMinMax(window[0], window[1]);
    left_.setMinMax(window[2], window[3]);
    steppingZoom_ = false;
    // Paints at once instead of scheduling, so that each step is shown.
    repaint();
}

void Chart::undoZoom()
{
    if (!zoomed_)
        return;
    zoomed_ = false;
    // setMinMax() switches automatic scaling off and also stops a zoom still in progress, so the
    // saved flags can only be put back after both calls. The invalidate() at the end is needed
    // because the flags are set directly.
    left_.setMinMax(unzoomedLeft_.minimum, unzoomedLeft_.maximum);
    bottom_.setMinMax(unzoomedBottom_.minimum, unzoomedBottom_.maximum);
    left_.automatic_ = unzoomedLeft_.automatic;
    bottom_.automatic_ = unzoomedBottom_.automatic;
    invalidate();
}

void Chart::scrollBy(int dx, int dy)
{
    const Mapping m = mappingFor(rect());
    const double ddx = m.sx > 0 ? dx / m.sx : 0;
    const double ddy = m.sy > 0 ? dy / m.sy : 0;
    // The contents follow the pointer: at 10 pixels per unit, a move of 20 to the right turns 0 to
    // 10 into -2 to 8. Rows count downwards, hence the opposite sign for y. Both axes are fixed
    // afterwards, even if they were automatic.
    bottom_.setMinMax(m.xMin - ddx, m.xMax - ddx);
    left_.setMinMax(m.yMin + ddy, m.yMax + ddy);
}

void Chart::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // If zooming and panning share the left button, zooming wins.
    if (zoomEnabled_ && event->button() == Qt::LeftButton)
        drag_ = Drag::Zoom;
    else if (panEnabled_ && event->button() == panButton_)
        drag_ = Drag::Pan;
    dragStart_ = dragLast_ = pos;
    QWidget::mousePressEvent(event);
}

void Chart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (drag_ == Drag::Zoom) {
        // The band is measured from where the drag began, while panning uses only the distance
        // since the last move, because the range has already shifted by the rest.
        setBand(QRect(dragStart_, pos).normalized(), QPen(Qt::white, 0, Qt::DotLine));
    } else if (drag_ == Drag::Pan) {
        scrollBy(pos.x() - dragLast_.x(), pos.y() - dragLast_.y());
    } else {
        // A series' own cursor while the pointer is over one of its points.
        const ChartSeries *hit = nullptr;
        const Mapping m = mappingFor(rect());
        for (const auto &s : series_) {
            if (!s->cursor_ || !s->visible_)
                continue;
            for (int i = 0; i < s->count() && !hit; ++i)
                if (std::abs(m.x(s->xs_[size_t(i)]) - pos.x()) <= s->pointerHalfWidth_ + 1 &&
                    std::abs(m.y(s->ys_[size_t(i)]) - pos.y()) <= s->pointerHalfHeight_ + 1)
                    hit = s.get();
        }
        if (hit) {
            // The chart's own cursor is saved only on entering a point. Saving it again while
            // moving from point to point would store a series' cursor in its place.
            if (!seriesCursorShown_)
                chartCursor_ = cursor();
            seriesCursorShown_ = true;
            setCursor(*hit->cursor_);
        } else if (seriesCursorShown_) {
            seriesCursorShown_ = false;
            setCursor(chartCursor_);
        }
    }
    dragLast_ = pos;
    QWidget::mouseMoveEvent(event);
}

void Chart::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (drag_ == Drag::Zoom) {
        // The band is removed first, whatever the drag turns out to mean.
        setBand({}, {});
        // From (100,100), a release at (104,104) zooms, one at (90,200) undoes the zoom, and one
        // at (103,150) does nothing, being neither far enough right nor to the left or above.
        if (pos.x() > dragStart_.x() + 3 && pos.y() > dragStart_.y() + 3)
            zoomToRect(QRect(dragStart_, pos));
        else if (pos.x() < dragStart_.x() || pos.y() < dragStart_.y())
            undoZoom();
    }
    drag_ = Drag::None;
    QWidget::mouseReleaseEvent(event);
}
