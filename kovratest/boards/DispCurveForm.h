#pragma once
// The curve board: four live charts of a test (force-time, deformation-time,
// force-deformation or stress-strain, force-displacement) with painted axes,
// zoom steps and scroll bars, and the marks of the characteristic points.
//
// Each chart's own axes are hidden and serve only as its window; every axis
// is painted beside the chart: eleven tick marks and labels in the strips, a
// grid of tenths drawn before the series. The windows are the board's float
// fields below, on which the zoom, scroll, reset and start operations work
// (CurveAxis); other forms write some of them directly.

#include "kovratest/boards/CurveAxes.h"
#include "kovratest/boards/CurveAxis.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class Chart;
class ChartSeries;
class CurveScrollBar;
class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QTabWidget;
class QTimer;
class QToolButton;

// Length of the time axes in seconds, from CurveMaxTime; the display timer reads it.
extern float fTimeAxisSpan;

// The charts in page order, and the eight axes.
enum CurveChart { LoadTimeCurve = 0, DeforTimeCurve = 1, LoadDeforCurve = 2, LoadStrokeCurve = 3 };
enum CurveAxisId {
    LoadTimeXAxis,
    LoadTimeYAxis,
    DeforTimeXAxis,
    DeforTimeYAxis,
    LoadDeforXAxis,
    LoadDeforYAxis,
    LoadStrokeXAxis,
    LoadStrokeYAxis
};

class TDispCurve : public QWidget
{
    Q_OBJECT
public:
    explicit TDispCurve(QWidget *parent = nullptr);
    ~TDispCurve() override;

    // ---- components
    QLabel *TitleImage;
    QLabel *FrontMainLabel;
    QWidget *WinZoomPanel;
    QToolButton *WinZoomSpeedBtn;
    QWidget *BackPanel;
    QTabWidget *CurvePageControl;
    QLabel *XYPanel;
    QWidget *ToolButnPanel;
    QToolButton *NoSelectSpeedBtn;
    QToolButton *MoveSpeedBtn;
    QToolButton *ZoomSpeedBtn;
    QToolButton *ReduceSpeedBtn;
    QToolButton *IntialSpeedBtn;
    QToolButton *HidePointSpeedBtn;
    QToolButton *PrintCurveSpeedBtn;
    QToolButton *SaveBMPCurveSpeedBtn;
    QToolButton *ShiftCurvePeriodSpeedBtn;
    QToolButton *ClearSpeedBtn;

    Chart *LoadTimeChart;
    QWidget *LoadTimeYPanel;
    QLabel *LoadTimeYAxisUnitLabel;
    CurveScrollBar *LoadTimeXAxisScrollBar;
    QFrame *LoadTimeXAxisLinePanel;
    CurveScrollBar *LoadTimeYAxisScrollBar;
    QFrame *LoadTimeYAxisLinePanel;
    Chart *DeforTimeChart;
    CurveScrollBar *DeforTimeXAxisScrollBar;
    CurveScrollBar *DeforTimeYAxisScrollBar;
    QWidget *LoadDeforCurvePanel;
    Chart *LoadDeforChart;
    QWidget *LoadDeforXPanel;
    QLabel *LoadDeforYAxisUnitLabel;
    QLabel *LoadDeforXAxisUnitLabel;
    std::array<QLabel *, 11> LoadDeforXAxisLabels; // LoadDeforXAxisLabel1 .. LoadDeforXAxisLabel11
    CurveScrollBar *LoadDeforXAxisScrollBar;
    QFrame *LoadDeforXAxisLinePanel;
    std::array<QLabel *, 11> LoadDeforYAxisLabels; // LoadDeforYAxisLabel1 .. LoadDeforYAxisLabel11
    CurveScrollBar *LoadDeforYAxisScrollBar;
    Chart *LoadStrokeChart;
    QLabel *LoadStrokeYAxisUnitLabel;
    QLabel *LoadStrokeXAxisUnitLabel;
    CurveScrollBar *LoadStrokeXAxisScrollBar;
    CurveScrollBar *LoadStrokeYAxisScrollBar;

    // Curve series (the first series of each chart) and the mark, line and area series.
    ChartSeries *Series1, *Series2, *Series3, *Series4;
    ChartSeries *Series5, *Series6, *Series7, *Series8, *Series9, *Series10;
    // Text shapes named after the points, parked outside every window.
    ChartSeries *LoadTimePmSeries, *LoadTimePeHSeries, *LoadTimePeLSeries;
    ChartSeries *LoadDeforPmSeries, *LoadDeforPpSeries, *LoadDeforPtSeries, *LoadDeforP1Series,
        *LoadDeforP2Series, *LoadDeforPeHSeries, *LoadDeforPeLSeries, *LoadDeforPeSeries,
        *LoadDeforPinitSeries, *LoadDeforPendSeries, *LoadDeforPmaxSeries, *LoadDeforPminSeries;

    // Offset-line marker of the force-deformation chart and the Rp read-out.
    QFrame *ELinePanel;
    QLabel *ELineLabel;
    QLabel *DispPpLabel;

    // Point-name labels.
    QLabel *LoadTimePmLabel, *LoadTimePeHLabel, *LoadTimePeLLabel, *LoadTimePxLabel;
    QLabel *LoadDeforPmLabel, *LoadDeforPeHLabel, *LoadDeforPeLLabel, *LoadDeforPpLabel, *LoadDeforPtLabel,
        *LoadDeforPeLabel, *LoadDeforP1Label, *LoadDeforP2Label, *LoadDeforPmaxLabel, *LoadDeforPminLabel,
        *LoadDeforPinitLabel, *LoadDeforPendLabel, *LoadDeforPxLabel;

    QTimer *CurveTipTimer;
    QMenu *AnalyzeCurvePopupMenu;
    QAction *PmSubMenu, *PeHSubMenu, *PeLSubMenu, *PpSubMenu, *PtSubMenu, *PeSubMenu, *P1SubMenu, *P2SubMenu,
        *PinitSubMenu, *PendSubMenu, *N1, *N3;
    QMenu *DeleteDotPopupMenu;
    QMenu *SaveCurvePopupMenu;

    // ---- board state
    // Zoom-step tables: full scale x 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002.
    float fLoadTimeXZoomSteps[ZoomStepCount] = {};
    float fLoadTimeYZoomSteps[ZoomStepCount] = {};
    float fDeforTimeXZoomSteps[ZoomStepCount] = {};
    float fDeforTimeYZoomSteps[ZoomStepCount] = {};
    float fLoadDeforXZoomSteps[ZoomStepCount] = {};
    float fLoadDeforYZoomSteps[ZoomStepCount] = {};
    float fLoadStrokeXZoomSteps[ZoomStepCount] = {};
    float fLoadStrokeYZoomSteps[ZoomStepCount] = {};
    // The window before the last scroll change.
    float fLoadTimeYPrevMax = 0, fLoadTimeXPrevMax = 0, fLoadTimeYPrevMin = 0, fLoadTimeXPrevMin = 0;
    float fDeforTimeYPrevMax = 0, fDeforTimeXPrevMax = 0, fDeforTimeYPrevMin = 0, fDeforTimeXPrevMin = 0;
    float fLoadDeforYPrevMax = 0, fLoadDeforXPrevMax = 0, fLoadDeforYPrevMin = 0, fLoadDeforXPrevMin = 0;
    float fLoadStrokeYPrevMax = 0, fLoadStrokeXPrevMax = 0, fLoadStrokeYPrevMin = 0, fLoadStrokeXPrevMin = 0;
    // Page size last given to each Y bar.
    int32_t nLoadTimeYPageSize = 1000, nDeforTimeYPageSize = 1000, nLoadDeforYPageSize = 1000,
            nLoadStrokeYPageSize = 1000;
    // Windows: maximum, minimum, span (a copy of a zoom step) and tick step (a tenth of it).
    float fLoadTimeYMax = 0, fLoadTimeXMax = 0, fLoadTimeYMin = 0, fLoadTimeXMin = 0;
    float fLoadTimeYSpan = 0, fLoadTimeXSpan = 0, fLoadTimeYTickStep = 0, fLoadTimeXTickStep = 0;
    float fDeforTimeYMax = 0, fDeforTimeXMax = 0, fDeforTimeYMin = 0, fDeforTimeXMin = 0;
    float fDeforTimeYSpan = 0, fDeforTimeXSpan = 0, fDeforTimeYTickStep = 0, fDeforTimeXTickStep = 0;
    float fLoadDeforYMax = 0, fLoadDeforXMax = 0, fLoadDeforYMin = 0, fLoadDeforXMin = 0;
    float fLoadDeforYSpan = 0, fLoadDeforXSpan = 0, fLoadDeforYTickStep = 0, fLoadDeforXTickStep = 0;
    float fLoadStrokeYMax = 0, fLoadStrokeXMax = 0, fLoadStrokeYMin = 0, fLoadStrokeXMin = 0;
    float fLoadStrokeYSpan = 0, fLoadStrokeXSpan = 0, fLoadStrokeYTickStep = 0, fLoadStrokeXTickStep = 0;
    // Rubber-band corners in axis values.
    float fLoadTimeBandY1 = 0, fLoadTimeBandY2 = 0, fLoadTimeBandX2 = 0, fLoadTimeBandX1 = 0;
    float fDeforTimeBandY1 = 0, fDeforTimeBandY2 = 0, fDeforTimeBandX2 = 0, fDeforTimeBandX1 = 0;
    float fLoadDeforBandY1 = 0, fLoadDeforBandY2 = 0, fLoadDeforBandX2 = 0, fLoadDeforBandX1 = 0;
    float fLoadStrokeBandY1 = 0, fLoadStrokeBandY2 = 0, fLoadStrokeBandX2 = 0, fLoadStrokeBandX1 = 0;
    int32_t nPointerMode = 0; // 0 none, 1 zoom, 3 pick
    bool bDragging = false;
    QPoint ptDragStart, ptDragEnd;
    float fELineOffset = 0;
    bool bELineShown = false;
    bool bBoardMaximized = false;
    bool bMarksHidden = false;
    QList<ChartSeries *> ExportSeriesList;
    ChartSeries *LoadTimeExportSeries = nullptr, *DeforTimeExportSeries = nullptr,
                *LoadDeforExportSeries = nullptr, *LoadStrokeExportSeries = nullptr;

    // The main window's bBoardsLocked (set by the main window).
    std::function<bool()> boardsLocked;

    // ---- frame
    void FormShow();
    void LoadTimeTabSheetShow();
    void DeforTimeTabSheetShow();
    void LoadDeforTabSheetShow();
    void LoadStrokeTabSheetShow();
    void NoSelectSpeedBtnClick();
    void MoveSpeedBtnClick();
    void ZoomSpeedBtnClick();
    void ReduceSpeedBtnClick();
    void ShiftCurvePeriodSpeedBtnClick();
    void LoadTimeChartClickSeries() {}
    void LoadDeforChartClickSeries() {}
    bool FormCloseQuery();
    // Title-strip hit test: HTCAPTION over the strip, HTCLIENT elsewhere,
    // nowhere (0) while the boards are locked.
    int WMNCHitTest(const QPoint &screenPoint) const;

    // ---- the kind of the force-deformation chart
    // Whether the force-deformation chart draws stress over strain: for the
    // whole of a running test as decided at its start, else by the rule for
    // the row in memory (DrawsStressStrain of ResultRules). Every draw of the
    // chart, its marks, lines, read-outs and scales asks this.
    bool DrawsStressStrain() const;
    // Decides the kind for the test that starts and sets the chart up for it
    // on the row's present sizes.
    void DecideLiveChart();
    // The chart's scale from the row's So and Lo by its kind: the full
    // scales, the zoom steps, both axes at full scale, the grid and the tab's
    // and axes' captions. The other charts keep their windows, and the
    // settings' stress and strain full scales stay as they are.
    void SetupLoadDeforAxes();
    void SetupLoadDeforAxes(bool stressStrain);
    // The kind every draw of the chart's curve uses: the chart is set up for
    // it first when it is set up for the other kind.
    bool LoadDeforPlane();
    // After a switch of test type, and when a set's last row goes: the chart
    // set up for the shown row's kind (force over deformation with no row
    // shown, whatever sizes the results record still holds), the previous
    // read-out cleared.
    void SetUpForShownRow(bool rowShown);
    // The same type's board shown again: set up as above only when the chart
    // is set up for the other kind; window, zoom and read-out stay.
    void KeepPlaneForShownRow(bool rowShown);
    // The tab's and the axes' captions of the chart by its kind.
    void ShowLoadDeforCaptions();
    // The force-deformation series from the first `count` samples of the
    // buffers in the plane of the chart's kind.
    void PlotLoadDeforSeries(int32_t count);

    // ---- painted axes
    void DrawLoadTimeChartGrid(const QColor &colour);
    void DrawDeforTimeChartGrid(const QColor &colour);
    void DrawLoadDeforChartGrid(const QColor &colour);
    void DrawLoadStrokeChartGrid(const QColor &colour);
    void SetLoadTimeXAxisLabels(float maximum, float minimum);
    void SetLoadTimeYAxisLabels(float maximum, float minimum);
    void SetDeforTimeXAxisLabels(float maximum, float minimum);
    void SetDeforTimeYAxisLabels(float maximum, float minimum);
    void SetLoadDeforXAxisLabels(float maximum, float minimum);
    void SetLoadDeforYAxisLabels(float maximum, float minimum);
    void SetLoadStrokeXAxisLabels(float maximum, float minimum);
    void SetLoadStrokeYAxisLabels(float maximum, float minimum);
    void LoadTimeChartBeforeDrawSeries(QPainter &painter, const QRect &plot);
    void DeforTimeChartBeforeDrawSeries(QPainter &painter, const QRect &plot);
    void LoadDeforChartBeforeDrawSeries(QPainter &painter, const QRect &plot);
    void LoadStrokeChartBeforeDrawSeries(QPainter &painter, const QRect &plot);
    void ResetCurveAxes();
    void StartCurveZoom();
    // With 坐标自适应 on: both time windows as the fit leaves them at the end
    // of a test whose last time this is (for a stored curve shown).
    void FitTimeWindows(float lastTime);
    int32_t NiceAxisStep(float x) const { return ::NiceAxisStep(x); }

    // ---- zoom steps and scroll bars
    void LoadTimeXAxisZoomInSpeedBtnClick();
    void LoadTimeXAxisZoomOutSpeedBtnClick();
    void LoadTimeXAxisScrollBarChange();
    void LoadTimeYAxisZoomInSpeedBtnClick();
    void LoadTimeYAxisZoomOutSpeedBtnClick();
    void LoadTimeYAxisScrollBarChange();
    void DeforTimeXAxisZoomInSpeedBtnClick();
    void DeforTimeXAxisZoomOutSpeedBtnClick();
    void DeforTimeXAxisScrollBarChange();
    void DeforTimeYAxisZoomInSpeedBtnClick();
    void DeforTimeYAxisZoomOutSpeedBtnClick();
    void DeforTimeYAxisScrollBarChange();
    void LoadDeforXAxisZoomInSpeedBtnClick();
    void LoadDeforXAxisZoomOutSpeedBtnClick();
    void LoadDeforXAxisScrollBarChange();
    void LoadDeforYAxisZoomInSpeedBtnClick();
    void LoadDeforYAxisZoomOutSpeedBtnClick();
    void LoadDeforYAxisScrollBarChange();
    void LoadStrokeXAxisZoomInSpeedBtnClick();
    void LoadStrokeXAxisZoomOutSpeedBtnClick();
    void LoadStrokeXAxisScrollBarChange();
    void LoadStrokeYAxisZoomInSpeedBtnClick();
    void LoadStrokeYAxisZoomOutSpeedBtnClick();
    void LoadStrokeYAxisScrollBarChange();
    void ZoomAxisToSpan(CurveAxisId axis, float a, float b);
    void IntialSpeedBtnClick();
    void CurveTipTimerTimer();
    CurveAxis &Axis(CurveAxisId axis) { return *axes_[axis]; }

    // ---- marks of the characteristic points
    void ShowAnalysisPoints();
    void PlaceLoadTimeMarkLabels();
    void PlaceLoadDeforMarkLabels();
    void HidePointSpeedBtnClick();
    void AnalyzeCurvePopupMenuPopup();
    // The data boards' clearing: Series1 to Series9 emptied (Series10 stays),
    // and the seventeen point-name labels hidden.
    void ClearCurveSeries();
    // The offset line (Series8) emptied with its foot marker and value,
    // bELineShown cleared: every clear of the line that draws none anew.
    void ClearOffsetLine();
    void HidePointLabels();
    // Each clears its point and flag in the results record, redraws the marks
    // and lets the analysis board rewrite the point's results.
    void DeletePxPoint();
    void DeletePmPoint();
    void DeletePeHPoint();
    void DeletePeLPoint();
    void DeletePpPoint();
    void DeletePtPoint();
    void DeletePePoint();
    void DeleteP1Point();
    void DeleteP2Point();
    void DeletePinitPoint();
    void DeletePendPoint();
    void DeletePmaxPoint();
    void DeletePminPoint();
    // The label menus: delete the point last right-clicked (nClickedPoint),
    // delete Px, or make Px the named point.
    void N2Click();
    void N3Click();
    void PmSubMenuClick();
    void PeHSubMenuClick();
    void PeLSubMenuClick();
    void PpSubMenuClick();
    void PtSubMenuClick();
    void PeSubMenuClick();
    void P1SubMenuClick();
    void P2SubMenuClick();
    void PinitSubMenuClick();
    void PendSubMenuClick();

    // ---- pointer tools on the charts (positions in chart pixels)
    void ChartMouseDown(CurveChart chart, Qt::MouseButton button, const QPoint &pos);
    void ChartMouseMove(CurveChart chart, const QPoint &pos);
    void ChartMouseUp(CurveChart chart, const QPoint &pos);
    void LoadTimeChartMouseDown(Qt::MouseButton b, const QPoint &p) { ChartMouseDown(LoadTimeCurve, b, p); }
    void DeforTimeChartMouseDown(Qt::MouseButton b, const QPoint &p) { ChartMouseDown(DeforTimeCurve, b, p); }
    void LoadDeforChartMouseDown(Qt::MouseButton b, const QPoint &p) { ChartMouseDown(LoadDeforCurve, b, p); }
    void LoadStrokeChartMouseDown(Qt::MouseButton b, const QPoint &p)
    {
        ChartMouseDown(LoadStrokeCurve, b, p);
    }
    void LoadTimeChartMouseMove(const QPoint &p) { ChartMouseMove(LoadTimeCurve, p); }
    void DeforTimeChartMouseMove(const QPoint &p) { ChartMouseMove(DeforTimeCurve, p); }
    void LoadDeforChartMouseMove(const QPoint &p) { ChartMouseMove(LoadDeforCurve, p); }
    void LoadStrokeChartMouseMove(const QPoint &p) { ChartMouseMove(LoadStrokeCurve, p); }
    void LoadTimeChartMouseUp(const QPoint &p) { ChartMouseUp(LoadTimeCurve, p); }
    void DeforTimeChartMouseUp(const QPoint &p) { ChartMouseUp(DeforTimeCurve, p); }
    void LoadDeforChartMouseUp(const QPoint &p) { ChartMouseUp(LoadDeforCurve, p); }
    void LoadStrokeChartMouseUp(const QPoint &p) { ChartMouseUp(LoadStrokeCurve, p); }
    void XYPanelMouseMove();
    void WinZoomSpeedBtnClick();
    // F5 and F6 by machine type; true when the key was taken.
    bool FormKeyDown(int key);
    // The read-out text of a chart for the axis values (x, y).
    QString ReadoutText(CurveChart chart, double x, double y) const;

    // ---- the point labels as handles: a right press with no tool arms the
    // delete menu for the point, a hover reads the point out, a move with the
    // left button held drags the point along the curve. The pointer position
    // is the one on the label's chart, in chart pixels.
    void PointLabelMouseDown(QLabel *label, Qt::MouseButton button);
    void PointLabelMouseMove(QLabel *label, Qt::MouseButtons buttons, const QPoint &chartPos);
    // The menu a right click on the label opens (null: none).
    QMenu *LabelPopupMenu(const QLabel *label) const { return labelMenus_.value(label); }

    // ---- crop, print and picture export
    void ClearSpeedBtnClick();
    void PrintCurveSpeedBtnClick();
    void SaveBMPCurveSpeedBtnClick();
    // The export's file dialog (tests choose the file); unset: the dialog.
    std::function<QString(QFileDialog &)> runFileDialog;

    Chart *ChartOf(CurveChart chart) const;
    // The specimen's area So and gauge length Lo from the results record (0 without one).
    static float SpecimenArea();
    static float SpecimenGaugeLength();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The components of one chart's page, as the generic code reaches them.
    struct AxisParts
    {
        std::array<QLabel *, 11> labels{};
        std::array<QFrame *, 11> panels{};
        QToolButton *zoomIn = nullptr;
        QToolButton *zoomOut = nullptr;
        CurveScrollBar *bar = nullptr;
        QFrame *linePanel = nullptr;
        QLabel *lineLabel = nullptr;
    };
    struct ChartParts
    {
        QWidget *tab = nullptr;
        QWidget *curvePanel = nullptr;
        Chart *chart = nullptr;
        QWidget *yPanel = nullptr;
        QWidget *xPanel = nullptr;
        QLabel *yUnit = nullptr;
        QLabel *xUnit = nullptr;
        AxisParts x, y;
    };

    void buildForm();
    void buildToolBar();
    ChartParts buildChartPage(CurveChart chart);
    void nameChartParts();
    void buildSeries();
    void buildMarkLabels();
    void buildMenus();
    void buildAxes();
    void layoutPage(CurveChart chart);
    void drawGrid(CurveChart chart, const QColor &colour);
    void paintGrid(CurveChart chart, QPainter &painter, const QRect &plot) const;
    void setAxisLabels(CurveAxisId axis, float maximum, float minimum);
    void placeAxisLabels(CurveAxisId axis);
    void resetDrag();
    void setPointerTool(int mode);
    // The tip timer's placing of the labels of every shown point.
    void PlaceTipLabels();
    // The offset line through (x, y) parallel to the elastic line, its foot
    // marker and the caption of Pp's non-proportional extension.
    void drawOffsetLine(double x, double y, const QColor &colour = {});
    void buildLabelHandles();
    // The peel start or end written into the open record; false (said once
    // per drag) when the record set cannot take it.
    bool writePeelRecord(const QString &field, float deformation);
    void drawElasticLine(bool deformationGuards);
    double yFullScale(CurveChart chart, bool stressStrainFromRecord) const;
    double xFullScale(CurveChart chart, bool stressStrainFromRecord) const;
    // The force-deformation chart's full scale of one axis in one kind.
    double loadDeforFullScale(bool y, bool stressStrain, bool fromRecord) const;
    void showLoadDeforCaptions(bool stressStrain);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Mouse events of the charts and the read-out panel to the pointer tools.
    void routePointerEvent(QObject *watched, QEvent *event);
    // Mouse events of the point labels to their handlers; true when taken.
    bool routeLabelEvent(QObject *watched, QEvent *event);
    void resizeEvent(QResizeEvent *event) override;
    void setUpIfOtherPlane(bool stressStrain);

    std::array<ChartParts, 4> parts_;
    std::array<std::unique_ptr<CurveAxis>, 8> axes_;
    std::array<QColor, 4> gridColour_;
    bool dragging_ = false;
    QPoint dragOffset_;
    QHash<const QLabel *, QMenu *> labelMenus_;
    bool peelRefusalSaid_ = false;
    // The kind decided at the start of the running test.
    bool liveStressStrain_ = false;
    // The kind the force-deformation chart's captions and scale are set for.
    bool loadDeforStressStrain_ = false;
};

extern TDispCurve *DispCurve;

// The point whose label was last right-clicked with no pointer tool: 1 Pm,
// 2 PeH, 3 PeL, 4 Pp, 5 Pt, 6 Pe, 7 P1, 8 P2, 9 Pinit, 10 Pend, 11 Pmax, 12 Pmin.
extern int32_t nClickedPoint;
