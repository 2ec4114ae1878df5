#pragma once
// Our own chart widget, in place of the vendor chart component the forms were
// written against: line, point, area and shape series on a left and a bottom
// axis, drawn with QPainter onto the widget or onto any other painter.
//
// Drawing model. The widget keeps its last rendering in an image. A change of
// an axis window, a resize or any change to a series other than an append at
// its end marks that image stale and the next paint renders everything. An
// append at the end of a line or point series only adds the new segments to
// the image, so a live curve costs per new point, not per point held.
// Long line series are drawn decimated: every run of consecutive points that
// falls into one pixel column is drawn as its first, lowest, highest and last
// point, which sets exactly the pixels of the full polyline.

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Chart;

enum class SeriesKind { Line, Point, Area, Shape };

class ChartSeries
{
public:
    ChartSeries(Chart *chart, SeriesKind kind, const QString &name);

    SeriesKind kind() const { return kind_; }
    const QString &name() const { return name_; }
    Chart *chart() const { return chart_; }

    // Adds a point and returns its index. An invalid colour draws the point
    // in the series' colour; a line segment takes the colour of its end point.
    int addXY(double x, double y, const QString &label = {}, const QColor &colour = {});
    // Appends n points in the order given, in the series' own colour and
    // without labels, and redraws once: a stored curve of many points costs
    // one rendering, not one per point. Not X-ordered series only.
    void addXYs(const double *xs, const double *ys, int n);
    void clear();
    int count() const { return int(xs_.size()); }

    // Values of point i; an index outside the series throws std::out_of_range.
    double xValue(int i) const;
    double yValue(int i) const;
    QColor pointColour(int i) const;
    QString pointLabel(int i) const;
    double minXValue() const;
    double maxXValue() const;
    double minYValue() const;
    double maxYValue() const;

    // Points kept sorted by X (true) or in the order added (false, the default).
    void setXOrdered(bool ordered) { xOrdered_ = ordered; }
    bool xOrdered() const { return xOrdered_; }

    void setColour(const QColor &colour);
    QColor colour() const { return colour_; }
    void setPenStyle(Qt::PenStyle style);
    Qt::PenStyle penStyle() const { return penStyle_; }
    void setPenWidth(int width);

    void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Pointers: circles of the given half width and half height at each point
    // (point series show them by default, line series do not).
    void setPointerVisible(bool visible);
    bool pointerVisible() const { return pointerVisible_; }
    void setPointerSize(int halfWidth, int halfHeight);
    QSize pointerSize() const { return {pointerHalfWidth_, pointerHalfHeight_}; }

    // Point labels drawn beside the points (off by default).
    void setMarksVisible(bool visible);

    // Area series: the fill under the line and whether its outline is drawn.
    void setAreaBrush(const QColor &colour, Qt::BrushStyle style);
    void setAreaLinesVisible(bool visible);

    // Shape series: a rectangle in axis values and the text drawn in it.
    void setShapeBounds(double x0, double y0, double x1, double y1);
    void setShapeText(const QString &text);
    double shapeX0() const { return shapeX0_; }
    double shapeY0() const { return shapeY0_; }
    double shapeX1() const { return shapeX1_; }
    double shapeY1() const { return shapeY1_; }

    // The mouse cursor shown while the pointer is over one of the series' points.
    void setCursor(const QCursor &cursor);
    std::optional<QCursor> cursor() const { return cursor_; }

    // Value <-> pixel of the owning chart's axes, in the chart's coordinates.
    int xToPixel(double x) const;
    int yToPixel(double y) const;
    double xFromPixel(int px) const;
    double yFromPixel(int py) const;

private:
    friend class Chart;
    void changed();

    Chart *chart_;
    SeriesKind kind_;
    QString name_;
    std::vector<double> xs_, ys_;
    std::vector<QRgb> colours_;   // 0: the series' own colour
    std::vector<QString> labels_; // grown only when a label is given
    bool xOrdered_ = false;
    QColor colour_ = Qt::red;
    Qt::PenStyle penStyle_ = Qt::SolidLine;
    int penWidth_ = 1;
    bool visible_ = true;
    bool pointerVisible_;
    int pointerHalfWidth_ = 2, pointerHalfHeight_ = 2;
    bool marksVisible_ = false;
    QColor areaColour_ = Qt::gray;
    Qt::BrushStyle areaStyle_ = Qt::SolidPattern;
    bool areaLinesVisible_ = true;
    double shapeX0_ = 0, shapeY0_ = 0, shapeX1_ = 0, shapeY1_ = 0;
    QString shapeText_;
    std::optional<QCursor> cursor_;
    int drawnCount_ = 0; // points already in the chart's rendering
};

class ChartAxis
{
public:
    ChartAxis(Chart *chart, bool horizontal) : chart_(chart), horizontal_(horizontal) {}

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // The window is set as one pair and is never inverted: a pair given the
    // wrong way round is swapped. Switches automatic scaling off.
    void setMinMax(double minimum, double maximum);

    // Automatic: the window follows the data of the visible series.
    void setAutomatic(bool automatic);
    bool automatic() const { return automatic_; }

    // Distance of the axis' own labels and grid lines; 0 chooses one.
    void setIncrement(double increment);
    double increment() const { return increment_; }

    // The axis' own line, labels and title; hidden axes take no room.
    void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    void setTitle(const QString &title);
    const QString &title() const { return title_; }
    void setGridVisible(bool visible);
    bool gridVisible() const { return gridVisible_; }
    // Picture of the tick labels (FormatFloat); empty: up to six significant digits.
    void setLabelFormat(const QString &format);
    const QString &labelFormat() const { return labelFormat_; }
    QString labelText(double value) const;

    bool horizontal() const { return horizontal_; }

private:
    friend class Chart;
    Chart *chart_;
    bool horizontal_;
    double minimum_ = 0, maximum_ = 100;
    bool automatic_ = true;
    double increment_ = 0;
    bool visible_ = true;
    QString title_;
    bool gridVisible_ = true;
    QString labelFormat_;
};

class Chart : public QWidget
{
    Q_OBJECT
public:
    explicit Chart(QWidget *parent = nullptr);
    ~Chart() override;

    // Series are owned by the chart and drawn in the order added.
    ChartSeries *addSeries(SeriesKind kind, const QString &name = {});
    int seriesCount() const { return int(series_.size()); }
    ChartSeries *series(int index) const { return series_.at(index).get(); }
    // Frees a series of this chart; pointers to it are dangling afterwards.
    void removeSeries(ChartSeries *series);

    ChartAxis &leftAxis() { return left_; }
    ChartAxis &bottomAxis() { return bottom_; }
    const ChartAxis &leftAxis() const { return left_; }
    const ChartAxis &bottomAxis() const { return bottom_; }

    // Colour of the plot area and of the frame around it.
    void setBackColour(const QColor &colour);
    void setPanelColour(const QColor &colour);
    // Room kept around the plot area (besides that of visible axes).
    void setMargins(int margin);
    // A legend at the right of the plot: every series' name beside a swatch
    // of its colour, in the order added; it takes its width from the plot.
    void setLegendVisible(bool visible);
    bool legendVisible() const { return legendVisible_; }

    // The plot area in the chart's coordinates, and the value <-> pixel
    // mapping of the axes' windows onto it: the minimum at the left (bottom)
    // edge, the maximum one plot width (height) further.
    QRect plotRect() const;
    int xToPixel(double x) const;
    int yToPixel(double y) const;
    double xFromPixel(int px) const;
    double yFromPixel(int py) const;

    // Called before the series are drawn, with the painter and the plot area,
    // on every full rendering (not for the segments an append adds).
    void setBeforeDrawSeries(std::function<void(QPainter &, const QRect &)> handler);

    // The whole chart onto any painter, fitted into target.
    void draw(QPainter &painter, const QRect &target) const;
    // Marks the rendering stale: the next paint draws everything.
    void invalidate();

    // The chart's own zoom (left drag down-right zooms, up-left undoes) and
    // panning (right drag); both off unless switched on.
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    void setPanEnabled(bool enabled) { panEnabled_ = enabled; }
    bool zoomEnabled() const { return zoomEnabled_; }
    bool panEnabled() const { return panEnabled_; }
    // The button that drags the view while panning is on (right by default).
    void setPanButton(Qt::MouseButton button) { panButton_ = button; }
    // A band zoom moves each axis' window from where it is to the band in
    // this many equal steps, one per tick of the zoom step timer, repainting
    // after each, so that the movement is seen; 1 (the default) jumps. An
    // axis window set meanwhile ends the movement where it is.
    void setZoomSteps(int steps);
    int zoomSteps() const { return zoomSteps_; }
    static constexpr int ZoomStepInterval = 30; // ms
    const QTimer &zoomStepTimer() const { return zoomTimer_; }
    void zoomToRect(const QRect &pixels);
    void undoZoom();
    bool isZoomed() const { return zoomed_; }
    void scrollBy(int dx, int dy);

    // A rectangle drawn over the plot (rubber bands); an empty one hides it.
    void setBand(const QRect &band, const QPen &pen);

private:
    friend class ChartSeries;
    friend class ChartAxis;
    // Axis windows and plot area of one rendering target.
    struct Mapping
    {
        QRect plot;
        double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
        double sx = 0, sy = 0; // pixels per axis unit; 0 for an empty window
        int x(double v) const;
        int y(double v) const;
        double xFrom(int px) const;
        double yFrom(int py) const;
    };

    void seriesAppended(ChartSeries *series);
    Mapping mappingFor(const QRect &target) const;
    void renderAll(QPainter &painter, const Mapping &map, QImage *direct = nullptr,
                   bool plotFilled = false) const;
    // direct: the chart's own rendering image, into which thin solid lines
    // are set pixel by pixel instead of through the painter. plotFilled: the
    // plot area holds its background already.
    void drawSeries(QPainter &painter, const Mapping &map, const ChartSeries &series, int from,
                    QImage *direct = nullptr) const;
    void renderCache();
    // Copies the rendering's rectangle r into the window image the painter
    // paints on, when it can do so byte for byte; false to leave it to the
    // painter.
    bool copyToWindow(QPainter &painter, const QImage &window, const QRect &r) const;
    void drawAxes(QPainter &painter, const Mapping &map, bool grid) const;
    int legendWidth(const QFontMetrics &fm) const;
    void drawLegend(QPainter &painter, const Mapping &map) const;
    std::pair<double, double> effectiveRange(const ChartAxis &axis) const;
    void zoomStep();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::vector<std::unique_ptr<ChartSeries>> series_;
    ChartAxis left_{this, false};
    ChartAxis bottom_{this, true};
    QColor backColour_ = Qt::white;
    QColor panelColour_ = QColor(0xF0, 0xF0, 0xF0);
    int margin_ = 0;
    std::function<void(QPainter &, const QRect &)> beforeDrawSeries_;
    QImage cache_;
    Mapping cacheMap_;
    bool cacheValid_ = false;
    bool zoomEnabled_ = false, panEnabled_ = false;
    int zoomSteps_ = 1;
    QTimer zoomTimer_;
    int zoomStep_ = 0;
    bool steppingZoom_ = false;
    // Bottom minimum, maximum, left minimum, maximum: where a band zoom
    // started and where it ends.
    std::array<double, 4> zoomFrom_{}, zoomTo_{};
    Qt::MouseButton panButton_ = Qt::RightButton;
    bool legendVisible_ = false;
    bool zoomed_ = false;
    struct SavedAxis
    {
        double minimum, maximum;
        bool automatic;
    };
    SavedAxis unzoomedLeft_{}, unzoomedBottom_{};
    enum class Drag { None, Zoom, Pan } drag_ = Drag::None;
    QPoint dragStart_, dragLast_;
    QRect band_;
    QPen bandPen_;
    bool seriesCursorShown_ = false;
    QCursor chartCursor_;
};

// Appends to out the polyline through points, decimated: each run of
// consecutive points with one X becomes its first, its extreme Y values in the
// order they occur, and its last point. Drawn with a solid pen it sets the
// same pixels as the full polyline, also where X runs backwards.
void DecimatePolyline(const QPoint *points, int count, std::vector<QPoint> &out);

// The same decimation fed one point at a time, without the full polyline:
// add each point in order, then finish once.
class PolylineDecimator
{
public:
    explicit PolylineDecimator(std::vector<QPoint> &out);
    void add(const QPoint &p);
    void finish();

private:
    void put(const QPoint &p);
    void flush();

    std::vector<QPoint> &out_;
    size_t start_;
    int count_ = 0;
    QPoint first_, lo_, hi_, last_; // the run of one X so far
    bool loFirst_ = true;           // its lowest Y came no later than its highest
};

// Sets the pixels of a one-pixel polyline in a 32-bit image, inside clip:
// each segment's pixels are those of the midpoint rule along its longer
// axis, both ends included. The chart draws its own rendering this way.
// A polyline of at least RasterBandMinimumPoints points is set in up to
// RasterBands bands of rows on spare threads of the global pool.
void RasterizePolyline(QImage &image, const QRect &clip, const QPoint *points, int count, QRgb colour);
inline constexpr int RasterBands = 4;
inline constexpr int RasterBandMinimumPoints = 2048;
