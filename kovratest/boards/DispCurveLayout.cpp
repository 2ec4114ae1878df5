// The curve board's components and their places.

#include "kovratest/boards/DispCurveForm.h"

#include "kovratest/boards/CurveScrollBar.h"
#include "kovratest/panel/ResForm.h"
#include "platform/Chart.h"
#include "platform/NamedChild.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// The size the board is built with. Later sizes reach the children through resizeEvent, which
// reads width() and height() and not these two.
constexpr int ClientWidth = 508;
constexpr int ClientHeight = 381;
constexpr int TitleHeight = 15;
// Also the chart's left edge on its page: the strip takes x 0 to 49 and the chart begins at x 50.
constexpr int YStripWidth = 50;
constexpr int XStripHeight = 26;
// The Y strip reaches this far above and below the chart, so that the end
// labels, centred on the chart's top and bottom rows, are not cut off.
constexpr int YStripOverhang = 8;
constexpr int TopRowHeight = 20; // the X scroll bar's row above the chart
// Thickness of the scroll bars and also the side of the square zoom buttons, so that a bar and its
// two buttons line up in one row or column.
constexpr int BarThickness = 18;
// The ten tool buttons at this width make a panel 220 pixels wide, a little more than the 214 of
// XYPanel, which shares its place.
constexpr int ToolButtonWidth = 22;
constexpr int ToolBarHeight = 22;

const QColor PanelGrey(0x5F, 0x5F, 0x5F);
const QColor BackGrey(0x50, 0x50, 0x50);
const QColor LightCyan(128, 255, 255);

// Makes a flat text button as a child of the given parent, which then owns it. The caller stores
// the pointer, sets the geometry and connects the click.
QToolButton *SpeedButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint,
                         bool checkable)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A tool button can be reached with Tab by default; with no focus policy the keyboard focus
    // stays where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The label is a child of the chart, so move() takes chart pixels, the same pixels that the
// series' xToPixel and yToPixel are used for when the marks are placed. It starts hidden, and the
// code that draws the marks decides when it shows.
QLabel *PointLabel(QWidget *chart, const QString &name, const QString &caption)
{
    auto *label = Named(new QLabel(caption, chart), name);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // No layout manages the label, so its size must be fitted by hand, here and again after each
    // change of its text.
    label->adjustSize();
    label->hide();
    return label;
}

} // namespace

// Builds the widgets in an order the later steps rely on. The chart pages fill parts_,
// nameChartParts copies pointers from there into the named members, and buildSeries and
// buildMarkLabels then use those members. Moving one of these steps ahead of the one it depends on
// would make it work with pointers not yet set. Everything built here hangs below the board in
// Qt's parent tree and is deleted with it.
void TDispCurve::buildForm()
{
    setObjectName(QStringLiteral("DispCurve"));
    setWindowTitle(QStringLiteral("曲线板"));
    // Without a frame the window system draws no title, so the strip, caption and zoom button
    // built below stand in for the title bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QFont boardFont;
    // The second family is used where the first is not installed.
    boardFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    // A size in pixels, not points, keeps the text in step with the pixel constants whatever the
    // screen's resolution.
    boardFont.setPixelSize(12);
    setFont(boardFont);
    // For a window not yet shown Qt holds the resize event back until just before it is shown.
    // That matters because resizeEvent uses children made further down; on a visible board it
    // would run here, before they exist.
    resize(ClientWidth, ClientHeight);

    TitleImage = Named(new QLabel(this), QStringLiteral("TitleImage"));
    TitleImage->setScaledContents(true);
    TitleImage->setPixmap(TitleStripPicture(ClientWidth, TitleHeight));
    // The picture and the caption let mouse events through, so a press on the title strip reaches
    // the board itself.
    TitleImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    FrontMainLabel = Named(new QLabel(QStringLiteral("曲线板"), this), QStringLiteral("FrontMainLabel"));
    FrontMainLabel->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    FrontMainLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FrontMainLabel->setGeometry(6, 0, 200, TitleHeight);
    WinZoomPanel = Named(new QWidget(this), QStringLiteral("WinZoomPanel"));
    WinZoomSpeedBtn =
        SpeedButton(WinZoomPanel, QStringLiteral("WinZoomSpeedBtn"), QStringLiteral("□"), {}, false);
    WinZoomSpeedBtn->setGeometry(0, 0, 15, 14);

    BackPanel = Named(new QWidget(this), QStringLiteral("BackPanel"));
    CurvePageControl = Named(new QTabWidget(BackPanel), QStringLiteral("CurvePageControl"));
    CurvePageControl->setUsesScrollButtons(false);
    // The order of the pages is fixed: addTab numbers them as they come, the currentChanged
    // handler below compares that number with the CurveChart values, and nameChartParts reads
    // parts_[0] to parts_[3].
    for (CurveChart c : {LoadTimeCurve, DeforTimeCurve, LoadDeforCurve, LoadStrokeCurve})
        parts_[c] = buildChartPage(c);
    nameChartParts();

    XYPanel = Named(new QLabel(BackPanel), QStringLiteral("XYPanel"));
    XYPanel->setFrameShape(QFrame::Panel);
    XYPanel->setFrameShadow(QFrame::Sunken);
    XYPanel->setAutoFillBackground(true);
    XYPanel->resize(214, 22);
    // With tracking on, the panel gets move events while no button is down, and the event filter
    // passes them to the board.
    XYPanel->setMouseTracking(true);
    XYPanel->installEventFilter(this);
    buildToolBar();
    // resizeEvent sets both panels against the same right margin, so the tool bar covers the whole
    // of XYPanel while both are visible. Raising it settles which one is on top.
    ToolButnPanel->raise();

    buildSeries();
    buildMarkLabels();
    buildMenus();
    buildLabelHandles();

    // The timer runs from here on, once a second, whether or not there are results yet, so what
    // its slot calls has to accept an empty state. PlaceTipLabels, for one, returns at once
    // without a results record.
    CurveTipTimer = Named(new QTimer(this), QStringLiteral("CurveTipTimer"));
    CurveTipTimer->setInterval(1000);
    connect(CurveTipTimer, &QTimer::timeout, this, &TDispCurve::CurveTipTimerTimer);
    CurveTipTimer->start();

    // Connected only after the pages are in. The first addTab makes its page current and emits
    // currentChanged, which would otherwise run a show handler in the middle of the building.
    connect(CurvePageControl, &QTabWidget::currentChanged, this, [this](int index) {
        switch (index) {
        case LoadTimeCurve:
            LoadTimeTabSheetShow();
            break;
        case DeforTimeCurve:
            DeforTimeTabSheetShow();
            break;
        case LoadDeforCurve:
            LoadDeforTabSheetShow();
            break;
        case LoadStrokeCurve:
            LoadStrokeTabSheetShow();
            break;
        // Qt reports -1 when there is no current page.
        default:
            break;
        }
    });
}

// Makes the buttons from a table, then connects them. Each row holds the address of the member
// that receives its button, so these members are valid only after the loop, and the group and the
// connections must follow it. WinZoomSpeedBtn, connected at the end, has to exist before the call.
void TDispCurve::buildToolBar()
{
    ToolButnPanel = Named(new QWidget(BackPanel), QStringLiteral("ToolButnPanel"));
    ToolButnPanel->setAutoFillBackground(true);
    struct ButtonRow
    {
        QToolButton **button;
        // The object names are plain ASCII and read as Latin-1; caption and hint hold other
        // characters and must be read as UTF-8.
        const char *name;
        const char *caption;
        const char *hint;
        bool checkable;
    };
    const ButtonRow buttonRows[] = {
        {&NoSelectSpeedBtn, "NoSelectSpeedBtn", "↖", "空选", true},
        {&MoveSpeedBtn, "MoveSpeedBtn", "✛", "选点", true},
        {&ZoomSpeedBtn, "ZoomSpeedBtn", "⊕", "放大", true},
        {&ReduceSpeedBtn, "ReduceSpeedBtn", "⊖", "缩小", false},
        {&IntialSpeedBtn, "IntialSpeedBtn", "↺", "复原", false},
        {&HidePointSpeedBtn, "HidePointSpeedBtn", "•", "隐藏分析点", true},
        {&PrintCurveSpeedBtn, "PrintCurveSpeedBtn", "印", "单独打印曲线", false},
        {&SaveBMPCurveSpeedBtn, "SaveBMPCurveSpeedBtn", "存", "存储为BMP文件", false},
        {&ShiftCurvePeriodSpeedBtn, "ShiftCurvePeriodSpeedBtn", "频", "改变曲线采样频率", true},
        {&ClearSpeedBtn, "ClearSpeedBtn", "✂", "裁剪", false},
    };
    // Left edge of the next button: 0, 22, 44 and so on to 198 for the tenth. After the loop it is
    // the width of the whole row, 220.
    int x = 0;
    for (const ButtonRow &layout : buttonRows) {
        *layout.button =
            SpeedButton(ToolButnPanel, QString::fromLatin1(layout.name), QString::fromUtf8(layout.caption),
                        QString::fromUtf8(layout.hint), layout.checkable);
        (*layout.button)->setGeometry(x, 0, ToolButtonWidth, ToolBarHeight);
        x += ToolButtonWidth;
    }
    ToolButnPanel->resize(x, ToolBarHeight);

    // Exactly one of the three pointer tools is down at a time; a click on the one already down
    // leaves it down.
    auto *pointerTools = new QButtonGroup(this);
    pointerTools->setExclusive(true);
    for (QToolButton *b : {NoSelectSpeedBtn, MoveSpeedBtn, ZoomSpeedBtn})
        pointerTools->addButton(b);
    // An exclusive group starts with no button down, so one is pressed here. setChecked does not
    // emit clicked, so NoSelectSpeedBtnClick does not run for it.
    NoSelectSpeedBtn->setChecked(true);
    connect(NoSelectSpeedBtn, &QToolButton::clicked, this, &TDispCurve::NoSelectSpeedBtnClick);
    connect(MoveSpeedBtn, &QToolButton::clicked, this, &TDispCurve::MoveSpeedBtnClick);
    connect(ZoomSpeedBtn, &QToolButton::clicked, this, &TDispCurve::ZoomSpeedBtnClick);
    connect(ReduceSpeedBtn, &QToolButton::clicked, this, &TDispCurve::ReduceSpeedBtnClick);
    connect(IntialSpeedBtn, &QToolButton::clicked, this, &TDispCurve::IntialSpeedBtnClick);
    connect(ClearSpeedBtn, &QToolButton::clicked, this, &TDispCurve::ClearSpeedBtnClick);
    connect(PrintCurveSpeedBtn, &QToolButton::clicked, this, &TDispCurve::PrintCurveSpeedBtnClick);
    connect(SaveBMPCurveSpeedBtn, &QToolButton::clicked, this, &TDispCurve::SaveBMPCurveSpeedBtnClick);
    // Group 2 may have both buttons up; pressing one releases the other, and
    // the released one's handler runs so that what it stands for (the fast
    // period, the hidden marks) ends with it.
    const auto pressInGroup = [this](QToolButton *pressed, QToolButton *other,
                                     void (TDispCurve::*otherClick)()) {
        // A checkable button has already changed state when clicked arrives. If the pressed one is
        // now up, it was just released and the other is left alone.
        if (pressed->isChecked() && other->isChecked()) {
            // setChecked emits no clicked, so the other's handler is called by hand. The button
            // must be up before that, since HidePointSpeedBtnClick reads its state to decide
            // between hiding and showing.
            other->setChecked(false);
            (this->*otherClick)();
        }
    };
    // pressInGroup is a local of this function and is captured by copy, because the connection
    // outlives the call. The other button's state is ended first and this button's own begun after
    // it: with the marks hidden, a press on ShiftCurvePeriodSpeedBtn first brings the marks back,
    // then runs its own handler.
    connect(HidePointSpeedBtn, &QToolButton::clicked, this, [this, pressInGroup] {
        pressInGroup(HidePointSpeedBtn, ShiftCurvePeriodSpeedBtn, &TDispCurve::ShiftCurvePeriodSpeedBtnClick);
        HidePointSpeedBtnClick();
    });
    connect(ShiftCurvePeriodSpeedBtn, &QToolButton::clicked, this, [this, pressInGroup] {
        pressInGroup(ShiftCurvePeriodSpeedBtn, HidePointSpeedBtn, &TDispCurve::HidePointSpeedBtnClick);
        ShiftCurvePeriodSpeedBtnClick();
    });
    connect(WinZoomSpeedBtn, &QToolButton::clicked, this, &TDispCurve::WinZoomSpeedBtnClick);
}

// Builds one page and returns pointers to its parts. The argument indexes the four tables below,
// so a further chart needs an entry in each of them. The parts have no place yet; layoutPage sets
// the geometry. The returned struct owns nothing, the Qt parents do.
TDispCurve::ChartParts TDispCurve::buildChartPage(CurveChart c)
{
    static const char *const prefixes[] = {"LoadTime", "DeforTime", "LoadDefor", "LoadStroke"};
    static const char *const captions[] = {"力-时间", "变形-时间", "力-变形", "力-位移"};
    static const char *const yUnits[] = {"力(kN)", "变形(mm)", "力(kN)", "力(kN)"};
    static const char *const xUnits[] = {"时间(s)", "时间(s)", "变形(mm)", "位移(mm)"};
    const QString prefix = QString::fromLatin1(prefixes[c]);
    auto name = [&prefix](const char *rest) { return prefix + QString::fromLatin1(rest); };

    ChartParts p;
    // Made without a parent; addTab gives it one, and with it an owner.
    p.tab = Named(new QWidget, name("TabSheet"));
    p.tab->installEventFilter(this);
    CurvePageControl->addTab(p.tab, QString::fromUtf8(captions[c]));
    p.yPanel = Named(new QWidget(p.tab), name("YPanel"));
    p.xPanel = Named(new QWidget(p.tab), name("XPanel"));
    p.curvePanel = Named(new QWidget(p.tab), name("CurvePanel"));
    p.chart = Named(new Chart(p.curvePanel), name("Chart"));
    p.chart->setPanelColour(PanelGrey);
    p.chart->setBackColour(BackGrey);
    p.chart->setMargins(0);
    p.chart->setMouseTracking(true); // the read-out follows the pointer without a button
    p.chart->installEventFilter(this);
    // The chart's own axes stay hidden because the tick marks and numbers are separate widgets in
    // the two strips, built in the loop below. The axes still carry the range.
    p.chart->leftAxis().setVisible(false);
    p.chart->bottomAxis().setVisible(false);
    p.chart->leftAxis().setMinMax(0, 1);
    p.chart->bottomAxis().setMinMax(0, 1);
    // The chart number is captured by value, as the parameter is gone when the chart paints. The
    // board pointer stays good because the chart is a descendant of the board.
    p.chart->setBeforeDrawSeries([this, c](QPainter &painter, const QRect &plot) {
        switch (c) {
        case LoadTimeCurve:
            LoadTimeChartBeforeDrawSeries(painter, plot);
            break;
        case DeforTimeCurve:
            DeforTimeChartBeforeDrawSeries(painter, plot);
            break;
        case LoadDeforCurve:
            LoadDeforChartBeforeDrawSeries(painter, plot);
            break;
        case LoadStrokeCurve:
            LoadStrokeChartBeforeDrawSeries(painter, plot);
            break;
        }
    });
    p.yUnit = Named(new QLabel(QString::fromUtf8(yUnits[c]), p.tab), name("YAxisUnitLabel"));
    p.xUnit = Named(new QLabel(QString::fromUtf8(xUnits[c]), p.tab), name("XAxisUnitLabel"));

    // One pass for the X axis and one for Y, so that both get the same set of parts; y picks
    // names, parent strip and sizes.
    for (bool y : {false, true}) {
        AxisParts &a = y ? p.y : p.x;
        const QString axis = prefix + (y ? QStringLiteral("YAxis") : QStringLiteral("XAxis"));
        QWidget *strip = y ? p.yPanel : p.xPanel;
        // Eleven ticks bound ten equal divisions, both ends included. The object names count from
        // 1: k = 0 on the first page's X axis gives LoadTimeXAxisPanel1.
        for (int k = 0; k < 11; ++k) {
            a.panels[size_t(k)] = Named(new QFrame(strip), axis + QStringLiteral("Panel%1").arg(k + 1));
            a.panels[size_t(k)]->setFrameShape(QFrame::Box);
            a.panels[size_t(k)]->setStyleSheet(QStringLiteral("background: black;"));
            // Y ticks lie flat, 11 by 3, and X ticks stand upright, 3 by 6.
            a.panels[size_t(k)]->resize(y ? 11 : 3, y ? 3 : 6);
            a.labels[size_t(k)] = Named(new QLabel(strip), axis + QStringLiteral("Label%1").arg(k + 1));
        }
        a.bar = Named(new CurveScrollBar(y ? Qt::Vertical : Qt::Horizontal, p.tab),
                      axis + QStringLiteral("ScrollBar"));
        a.zoomIn =
            SpeedButton(p.tab, axis + QStringLiteral("ZoomInSpeedBtn"), QStringLiteral("−"), {}, false);
        a.zoomOut =
            SpeedButton(p.tab, axis + QStringLiteral("ZoomOutSpeedBtn"), QStringLiteral("+"), {}, false);
        // A one-pixel marker in the axis strip, with its value in a label that is a child of the
        // chart. The two have different parents, so the same x or y does not put them at the same
        // place on the page.
        a.linePanel = Named(new QFrame(strip), axis + QStringLiteral("LinePanel"));
        a.linePanel->setStyleSheet(QStringLiteral("background: red;"));
        a.linePanel->resize(y ? 12 : 1, y ? 1 : 12);
        a.linePanel->hide();
        a.lineLabel = Named(new QLabel(QStringLiteral("0.00"), p.chart), axis + QStringLiteral("LineLabel"));
        a.lineLabel->setStyleSheet(
            QStringLiteral("color: white; background: transparent; font-family: Arial;"));
        a.lineLabel->hide();
    }
    return p;
}

// Gives names to the parts that are addressed singly. The members and parts_ point to the same
// widgets, so a part replaced in one must be replaced in the other. Parts without a name, such as
// the zoom buttons, are reached through parts_ alone.
void TDispCurve::nameChartParts()
{
    LoadTimeChart = parts_[0].chart;
    LoadTimeYPanel = parts_[0].yPanel;
    LoadTimeYAxisUnitLabel = parts_[0].yUnit;
    LoadTimeXAxisScrollBar = parts_[0].x.bar;
    LoadTimeXAxisLinePanel = parts_[0].x.linePanel;
    LoadTimeYAxisScrollBar = parts_[0].y.bar;
    LoadTimeYAxisLinePanel = parts_[0].y.linePanel;
    DeforTimeChart = parts_[1].chart;
    DeforTimeXAxisScrollBar = parts_[1].x.bar;
    DeforTimeYAxisScrollBar = parts_[1].y.bar;
    LoadDeforCurvePanel = parts_[2].curvePanel;
    LoadDeforChart = parts_[2].chart;
    LoadDeforXPanel = parts_[2].xPanel;
    LoadDeforYAxisUnitLabel = parts_[2].yUnit;
    LoadDeforXAxisUnitLabel = parts_[2].xUnit;
    LoadDeforXAxisLabels = parts_[2].x.labels;
    LoadDeforXAxisScrollBar = parts_[2].x.bar;
    LoadDeforXAxisLinePanel = parts_[2].x.linePanel;
    LoadDeforYAxisLabels = parts_[2].y.labels;
    LoadDeforYAxisScrollBar = parts_[2].y.bar;
    LoadStrokeChart = parts_[3].chart;
    LoadStrokeYAxisUnitLabel = parts_[3].yUnit;
    LoadStrokeXAxisUnitLabel = parts_[3].xUnit;
    LoadStrokeXAxisScrollBar = parts_[3].x.bar;
    LoadStrokeYAxisScrollBar = parts_[3].y.bar;
}

// Adds the series to charts that nameChartParts has already named. Series1 to Series4 are the
// curves, one for each chart. Series5 and Series6 carry the dots of the characteristic points,
// Series7 the elastic line, Series8 the offset line through Pp and Series10 the mean force of a
// peel test.
void TDispCurve::buildSeries()
{
    auto line = [](Chart *chart, const QString &name, const QColor &colour, Qt::PenStyle style) {
        ChartSeries *s = chart->addSeries(SeriesKind::Line, name);
        s->setColour(colour);
        s->setPenStyle(style);
        return s;
    };
    auto points = [](Chart *chart, const QString &name, const QColor &colour) {
        ChartSeries *s = chart->addSeries(SeriesKind::Point, name);
        s->setColour(colour);
        s->setPointerSize(2, 2);
        s->setXOrdered(true);
        s->setCursor(Qt::PointingHandCursor);
        return s;
    };
    Series1 = line(LoadTimeChart, QStringLiteral("Series1"), Qt::red, Qt::SolidLine);
    Series2 = line(DeforTimeChart, QStringLiteral("Series2"), Qt::red, Qt::SolidLine);
    Series3 = line(LoadDeforChart, QStringLiteral("Series3"), LightCyan, Qt::SolidLine);
    Series4 = line(LoadStrokeChart, QStringLiteral("Series4"), Qt::red, Qt::SolidLine);
    Series5 = points(LoadTimeChart, QStringLiteral("Series5"), Qt::green);
    Series6 = points(LoadDeforChart, QStringLiteral("Series6"), Qt::red);
    Series7 = line(LoadDeforChart, QStringLiteral("Series7"), Qt::red, Qt::DashDotDotLine);
    Series8 = line(LoadDeforChart, QStringLiteral("Series8"), Qt::red, Qt::DotLine);
    Series9 = LoadDeforChart->addSeries(SeriesKind::Area, QStringLiteral("Series9"));
    Series9->setAreaBrush(QColor(0xC0, 0xC0, 0xC0), Qt::BDiagPattern);
    Series9->setAreaLinesVisible(false);
    Series10 = line(LoadDeforChart, QStringLiteral("Series10"), Qt::red, Qt::DotLine);
    for (ChartSeries *s : {Series7, Series8, Series9, Series10})
        s->setXOrdered(true);

    auto shape = [](Chart *chart, const QString &name) {
        ChartSeries *s = chart->addSeries(SeriesKind::Shape, name + QStringLiteral("Series"));
        s->setColour(Qt::white);
        // The text is the name from its first capital P on. LoadTimePeH has it at index 8, which
        // gives PeH. This holds because neither LoadTime nor LoadDefor contains a capital P; a
        // prefix with one would spoil the text.
        s->setShapeText(name.mid(name.indexOf(QLatin1Char('P'))));
        return s;
    };
    LoadTimePmSeries = shape(LoadTimeChart, QStringLiteral("LoadTimePm"));
    LoadTimePeHSeries = shape(LoadTimeChart, QStringLiteral("LoadTimePeH"));
    LoadTimePeLSeries = shape(LoadTimeChart, QStringLiteral("LoadTimePeL"));
    LoadDeforPmSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPm"));
    LoadDeforPpSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPp"));
    LoadDeforPtSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPt"));
    LoadDeforP1Series = shape(LoadDeforChart, QStringLiteral("LoadDeforP1"));
    LoadDeforP2Series = shape(LoadDeforChart, QStringLiteral("LoadDeforP2"));
    LoadDeforPeHSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPeH"));
    LoadDeforPeLSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPeL"));
    LoadDeforPeSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPe"));
    LoadDeforPinitSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPinit"));
    LoadDeforPendSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPend"));
    LoadDeforPmaxSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPmax"));
    LoadDeforPminSeries = shape(LoadDeforChart, QStringLiteral("LoadDeforPmin"));
}

// Each label starts hidden with its standard caption; ShowAnalysisPoints rewrites the captions of
// Pm, PeL, Pp and Pt by test type. The marks table reaches these labels through member pointers
// without a null test, so all of them must be made here before any mark is drawn.
void TDispCurve::buildMarkLabels()
{
    LoadTimePmLabel = PointLabel(LoadTimeChart, QStringLiteral("LoadTimePmLabel"), QStringLiteral("Pm"));
    LoadTimePeHLabel = PointLabel(LoadTimeChart, QStringLiteral("LoadTimePeHLabel"), QStringLiteral("PeH"));
    LoadTimePeLLabel = PointLabel(LoadTimeChart, QStringLiteral("LoadTimePeLLabel"), QStringLiteral("PeL"));
    LoadTimePxLabel = PointLabel(LoadTimeChart, QStringLiteral("LoadTimePxLabel"), QStringLiteral("Px"));
    LoadDeforPmLabel = PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPmLabel"), QStringLiteral("Pm"));
    LoadDeforPeHLabel =
        PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPeHLabel"), QStringLiteral("PeH"));
    LoadDeforPeLLabel =
        PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPeLLabel"), QStringLiteral("PeL"));
    LoadDeforPpLabel = PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPpLabel"), QStringLiteral("Pp"));
    LoadDeforPtLabel = PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPtLabel"), QStringLiteral("Pt"));
    LoadDeforPeLabel = PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPeLabel"), QStringLiteral("Pe"));
    LoadDeforP1Label = PointLabel(LoadDeforChart, QStringLiteral("LoadDeforP1Label"), QStringLiteral("P1"));
    LoadDeforP2Label = PointLabel(LoadDeforChart, QStringLiteral("LoadDeforP2Label"), QStringLiteral("P2"));
    LoadDeforPmaxLabel =
        PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPmaxLabel"), QStringLiteral("Pmax"));
    LoadDeforPminLabel =
        PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPminLabel"), QStringLiteral("Pmin"));
    LoadDeforPinitLabel =
        PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPinitLabel"), QStringLiteral("Pinit"));
    LoadDeforPendLabel =
        PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPendLabel"), QStringLiteral("Pend"));
    LoadDeforPxLabel = PointLabel(LoadDeforChart, QStringLiteral("LoadDeforPxLabel"), QStringLiteral("Px"));

    // The marker sits in the X strip and its value on the chart. drawOffsetLine later changes only
    // their x, so the y they have here is the one they keep.
    ELinePanel = Named(new QFrame(LoadDeforXPanel), QStringLiteral("ELinePanel"));
    ELinePanel->setStyleSheet(QStringLiteral("background: lime;"));
    ELinePanel->setGeometry(0, 0, 1, 15);
    ELinePanel->hide();
    ELineLabel = Named(new QLabel(QStringLiteral("0.00"), LoadDeforChart), QStringLiteral("ELineLabel"));
    ELineLabel->setStyleSheet(QStringLiteral("color: white; background: transparent; font-family: Arial;"));
    ELineLabel->hide();
    DispPpLabel = Named(new QLabel(QStringLiteral("Fp = 0.00kN, Rp = 0.00MPa"), LoadDeforChart),
                        QStringLiteral("DispPpLabel"));
    DispPpLabel->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    DispPpLabel->move(8, 8);
    DispPpLabel->adjustSize();
    DispPpLabel->hide();
}

// The menus are made once. What the analysis menu offers is decided anew at each opening, so the
// captions given here are only the starting ones.
void TDispCurve::buildMenus()
{
    AnalyzeCurvePopupMenu = Named(new QMenu(this), QStringLiteral("AnalyzeCurvePopupMenu"));
    auto item = [this](const char *name, const char *caption) {
        QAction *a = AnalyzeCurvePopupMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    PmSubMenu = item("PmSubMenu", "Pm(最大力点)");
    PeHSubMenu = item("PeHSubMenu", "PeH(上屈服力点)");
    PeLSubMenu = item("PeLSubMenu", "PeL(下屈服力点)");
    PpSubMenu = item("PpSubMenu", "Pp(规定非比例延伸力点)");
    PtSubMenu = item("PtSubMenu", "Pt(规定总延伸力点)");
    PeSubMenu = item("PeSubMenu", "Pe(屈服结束点)");
    P1SubMenu = item("P1SubMenu", "P1(弹性段标志点)");
    P2SubMenu = item("P2SubMenu", "P2(弹性段标志点)");
    PinitSubMenu = item("PinitSubMenu", "Pinit(剥离开始点)");
    PendSubMenu = item("PendSubMenu", "Pend(剥离结束点)");
    // The separator is kept as a member because the popup handler sets its visibility.
    N1 = AnalyzeCurvePopupMenu->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    N3 = item("N3", "删除");
    // aboutToShow comes before the menu is on screen, early enough to hide items and change
    // captions for the current test type and page.
    connect(AnalyzeCurvePopupMenu, &QMenu::aboutToShow, this, &TDispCurve::AnalyzeCurvePopupMenuPopup);

    DeleteDotPopupMenu = Named(new QMenu(this), QStringLiteral("DeleteDotPopupMenu"));
    QAction *n2 = DeleteDotPopupMenu->addAction(QStringLiteral("删除"));
    n2->setObjectName(QStringLiteral("N2"));
    connect(n2, &QAction::triggered, this, &TDispCurve::N2Click);
    connect(N3, &QAction::triggered, this, &TDispCurve::N3Click);
    // The handlers take no argument; connect drops the checked flag that triggered carries.
    const std::pair<QAction *, void (TDispCurve::*)()> subMenus[] = {
        {PmSubMenu, &TDispCurve::PmSubMenuClick},       {PeHSubMenu, &TDispCurve::PeHSubMenuClick},
        {PeLSubMenu, &TDispCurve::PeLSubMenuClick},     {PpSubMenu, &TDispCurve::PpSubMenuClick},
        {PtSubMenu, &TDispCurve::PtSubMenuClick},       {PeSubMenu, &TDispCurve::PeSubMenuClick},
        {P1SubMenu, &TDispCurve::P1SubMenuClick},       {P2SubMenu, &TDispCurve::P2SubMenuClick},
        {PinitSubMenu, &TDispCurve::PinitSubMenuClick}, {PendSubMenu, &TDispCurve::PendSubMenuClick}};
    for (const auto &[action, handler] : subMenus)
        connect(action, &QAction::triggered, this, handler);
    SaveCurvePopupMenu = Named(new QMenu(this), QStringLiteral("SaveCurvePopupMenu"));
    SaveCurvePopupMenu->addAction(QStringLiteral("放弃当前试验曲线"));
}

// Places the parts of one page from the page's present size, then redraws the grid to match. For a
// page of 500 by 340 the chart is 430 by 294 with its corner at (50, 20), and the right-hand
// column starts at x 482 and ends at the page's edge. The lower limits keep widths and heights
// positive while the page is very small or not yet sized.
void TDispCurve::layoutPage(CurveChart c)
{
    ChartParts &p = parts_[c];
    const int pageWidth = p.tab->width();
    const int pageHeight = p.tab->height();
    const int w = std::max(pageWidth - YStripWidth - BarThickness - 2, 20);
    const int h = std::max(pageHeight - TopRowHeight - XStripHeight, 20);
    // Starting 8 pixels higher than the chart, the strip has the chart's top row at its own y 8.
    // Anything placed in the strip must add that.
    p.yPanel->setGeometry(0, TopRowHeight - YStripOverhang, YStripWidth, h + 2 * YStripOverhang);
    p.curvePanel->setGeometry(YStripWidth, TopRowHeight, w, h);
    p.chart->setGeometry(0, 0, w, h);
    p.xPanel->setGeometry(0, TopRowHeight + h, pageWidth, XStripHeight);
    // Units above the axes' ends: Y at the top left, X at the top right.
    p.yUnit->adjustSize();
    p.yUnit->move(2, 0);
    p.yUnit->raise();
    // The label's width has to be right before it is read: the unit's place and the length of the
    // X scroll bar both follow from it.
    p.xUnit->adjustSize();
    const int xButtons = YStripWidth + w - 2 * BarThickness;
    p.xUnit->move(xButtons - p.xUnit->width() - 4, 1);
    const int barLeft = 60;
    // The bar fills what is left between x 60 and the unit. With the buttons at x 444 and a unit
    // 40 wide, the unit stands at 400 and the bar is 336 long.
    p.x.bar->setGeometry(barLeft, 1, std::max(p.xUnit->x() - 4 - barLeft, 10), BarThickness);
    p.x.zoomIn->setGeometry(xButtons, 1, BarThickness, BarThickness);
    p.x.zoomOut->setGeometry(xButtons + BarThickness, 1, BarThickness, BarThickness);
    const int right = YStripWidth + w + 2;
    p.y.zoomIn->setGeometry(right, TopRowHeight, BarThickness, BarThickness);
    p.y.zoomOut->setGeometry(right, TopRowHeight + BarThickness, BarThickness, BarThickness);
    // The two buttons and the bar together are as high as the chart: 18 + 18 + 258 for a height of
    // 294.
    p.y.bar->setGeometry(right, TopRowHeight + 2 * BarThickness, BarThickness,
                         std::max(h - 2 * BarThickness, 10));
    // The grid depends on the chart's size, so it is redrawn last, in the colour kept for this
    // chart.
    drawGrid(c, gridColour_[c]);
}

// Places only what lies directly on the board and on BackPanel; the parts inside a page are placed
// by layoutPage. The children must all exist by the time this runs.
void TDispCurve::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    TitleImage->setGeometry(0, 0, width(), TitleHeight);
    // Made anew at the present width, so that the label's scaling does not stretch an old picture.
    TitleImage->setPixmap(TitleStripPicture(width(), TitleHeight));
    WinZoomPanel->setGeometry(width() - 17, 0, 15, 14);
    // 17 is the button's width of 15 plus a margin of 2.
    BackPanel->setGeometry(0, TitleHeight, width(), height() - TitleHeight);
    CurvePageControl->setGeometry(0, 0, BackPanel->width(), BackPanel->height());
    // Right-aligned with a margin of 2. On a board 508 wide the tool bar starts at x 286 and
    // XYPanel at x 292.
    ToolButnPanel->move(BackPanel->width() - ToolButnPanel->width() - 2, 0);
    XYPanel->move(BackPanel->width() - XYPanel->width() - 2, 0);
}
