/*
 * Shows the curve page in a preview, prints it and edits its page settings. FormActivate copies
 * the settings out of CurvePreview, refills its series, axes and title from the board's active
 * chart and redraws the preview; it runs on each programmatic show and each activation while
 * visible. Printing and previewing both call CurvePreview->paintPage, so they differ only in the
 * printer passed. The board, the printer and the page set-up dialog are reached through
 * replaceable function members, which the constructor fills with the real ones. Without a
 * CurvePreview the window still opens but has no page to draw.
 */
#include "kovratest/curveprint/PrintCurveForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/curveprint/CurvePreviewForm.h"
#include "kovratest/office/OfficeCurvePicture.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "platform/Chart.h"
#include "platform/DefaultPrinter.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/NamedChild.h"

#include <QEvent>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TPrintCurve *PrintCurve = nullptr;

namespace {

QToolButton *toolButton(QToolBar *bar, const char *name, const QString &caption)
{
    auto *button = NamedChild<QToolButton>(bar, QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(55, 35);
    bar->addWidget(button);
    return button;
}

std::optional<CurvePageValues> systemPageSetup(const CurvePageValues &initial, QWidget *parent)
{
    // No default printer gives no settings: the dialog is not shown.
    if (!HasDefaultPrinter())
        return std::nullopt;
    // A temporary printer carries the values into the dialog and back; the dialog writes the
    // accepted layout into it.
    QPrinter printer(QPrinterInfo::defaultPrinter());
    printer.setPageLayout(QPageLayout(CurvePaperSize(initial.paperCode),
                                      initial.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(initial.leftMargin / 100.0, initial.topMargin / 100.0,
                                                initial.rightMargin / 100.0, initial.bottomMargin / 100.0),
                                      QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    CurvePageValues chosen;
    // A size without a Windows code comes back as 0, which CurvePaperSize later turns into A4.
    chosen.paperCode = layout.pageSize().windowsId();
    chosen.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    // Back to hundredths of a millimetre, cut to whole numbers: a 10 mm margin gives 1000.
    chosen.leftMargin = int(margins.left() * 100);
    chosen.topMargin = int(margins.top() * 100);
    chosen.rightMargin = int(margins.right() * 100);
    chosen.bottomMargin = int(margins.bottom() * 100);
    return chosen;
}

// The axis of the page: 0 .. largest × 10/9, a tenth of it per step. A series
// whose largest value is below 0 gets 0 .. 1; an empty one 0 .. 0.
void scalePageAxis(ChartAxis &axis, const ChartSeries *series, bool x)
{
    double maximum = 0;
    if (series && series->count() > 0) {
        // Leaves the top tenth of the axis free: a largest value of 900 gives an axis to 1000 in
        // steps of 100.
        maximum = (x ? series->maxXValue() : series->maxYValue()) * 1.1111111111111112;
        // Written as a negated comparison so that NaN, which fails every comparison, also ends up
        // as 1.
        if (!(maximum >= 0))
            maximum = 1;
    }
    axis.setAutomatic(false);
    axis.setMinMax(0, maximum);
    axis.setIncrement(maximum * 0.1);
}

} // namespace

// The preview printer works at screen resolution. The page is laid out in millimetres, so it keeps
// its proportions on the high-resolution printer used for printing.
TPrintCurve::TPrintCurve(QWidget *parent) : QDialog(parent), previewPrinter_(QPrinter::ScreenResolution)
{
    setObjectName(QStringLiteral("PrintCurve"));
    setWindowTitle(QStringLiteral("曲线打印"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(718, 495);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = NamedChild<QToolBar>(this, QStringLiteral("ToolBar1"));
    PrintToolButton = toolButton(ToolBar1, "PrintToolButton", QStringLiteral("打印"));
    PrintConfigToolButton = toolButton(ToolBar1, "PrintConfigToolButton", QStringLiteral("打印设置"));
    ZoomInToolButton = toolButton(ToolBar1, "ZoomInToolButton", QStringLiteral("放大"));
    ZoomOutToolButton = toolButton(ToolBar1, "ZoomOutToolButton", QStringLiteral("缩小"));
    QuitToolButton = toolButton(ToolBar1, "QuitToolButton", QStringLiteral("关闭"));
    layout->addWidget(ToolBar1);
    SampleQRPreview = new QPrintPreviewWidget(&previewPrinter_, this);
    SampleQRPreview->setObjectName(QStringLiteral("SampleQRPreview"));
    SampleQRPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // Must agree with the starting value of zoom_, 100 percent, because the zoom buttons count on
    // from there.
    SampleQRPreview->setZoomFactor(1.0);
    layout->addWidget(SampleQRPreview, 1);
    // Runs whenever the preview needs its pages again, so it paints what CurvePreview holds at
    // that moment, not what it held when the window opened.
    connect(SampleQRPreview, &QPrintPreviewWidget::paintRequested, this, [](QPrinter *printer) {
        if (CurvePreview)
            CurvePreview->paintPage(printer);
    });

    connect(PrintToolButton, &QToolButton::clicked, this, &TPrintCurve::PrintToolButtonClick);
    connect(PrintConfigToolButton, &QToolButton::clicked, this, &TPrintCurve::PrintConfigToolButtonClick);
    connect(ZoomInToolButton, &QToolButton::clicked, this, &TPrintCurve::ZoomInToolButtonClick);
    connect(ZoomOutToolButton, &QToolButton::clicked, this, &TPrintCurve::ZoomOutToolButtonClick);
    connect(QuitToolButton, &QToolButton::clicked, this, &TPrintCurve::QuitToolButtonClick);

    // -1 stands for no board; FormActivate then leaves the curve empty.
    activeChart = [] { return DispCurve ? DispCurve->CurvePageControl->currentIndex() : -1; };
    boardSeries = [](int chart) -> const ChartSeries * {
        // The range is checked before the cast, so only 0 to 3 become an OfficeCurveType.
        return chart >= 0 && chart <= 3 ? CurveBoardSeries(OfficeCurveType(chart)) : nullptr;
    };
    makePrinter = [] { return std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution); };
    pageSetup = systemPageSetup;
    PrintCurve = this;
}

TPrintCurve::~TPrintCurve()
{
    if (PrintCurve == this)
        PrintCurve = nullptr;
}

void TPrintCurve::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show asked for by the program refills the page here.
    if (!event->spontaneous())
        FormActivate();
    QDialog::showEvent(event);
}

bool TPrintCurve::event(QEvent *event)
{
    // Back from another window: the board may show another chart by now.
    if (event->type() == QEvent::WindowActivate && isVisible())
        FormActivate();
    return QDialog::event(event);
}

void TPrintCurve::preparePreview()
{
    // The layout has to be in place before updatePreview(), which asks for the pages through
    // paintRequested and takes paper size and margins from the printer.
    if (CurvePreview)
        previewPrinter_.setPageLayout(CurvePreview->pageLayout());
    SampleQRPreview->updatePreview();
}

void TPrintCurve::FormActivate()
{
    if (!CurvePreview)
        return;
    TCurvePreview &page = *CurvePreview;
    nPaperSize = page.page.paperCode;
    nOrientation = page.page.orientation == QPageLayout::Landscape ? 2 : 1;
    // The page keeps whole millimetres and these fields hundredths: 10 mm becomes 1000.
    // Orientation is 2 for landscape and 1 for portrait.
    nLeftMargin = page.page.leftMargin * 100;
    nTopMargin = page.page.topMargin * 100;
    nRightMargin = page.page.rightMargin * 100;
    nBottomMargin = page.page.bottomMargin * 100;

    // Cleared before the chart is checked, so an inactive board or a missing series leaves no old
    // curve. With no valid chart, the axes and title keep their last values.
    page.Series1->clear();
    const int chart = activeChart ? activeChart() : -1;
    if (chart >= 0 && chart <= 3) {
        const ChartSeries *source = boardSeries ? boardSeries(chart) : nullptr;
        scalePageAxis(page.CurveQRChart->leftAxis(), source, false);
        scalePageAxis(page.CurveQRChart->bottomAxis(), source, true);
        // Default parameters stand in when SysPara is not set, so titles can still be formed.
        const SYSPARA none{};
        const OfficeCurveTitles titles =
            OfficeCurveTitlesOf(OfficeCurveType(chart), SysPara ? *SysPara : none, RowDrawsStressStrain());
        page.CurveQRLabel = titles.left + QLatin1Char('-') + titles.bottom + QStringLiteral("曲线");
        page.CurveQRChart->leftAxis().setTitle(titles.left);
        page.CurveQRChart->bottomAxis().setTitle(titles.bottom);
        // Every point but the last, in ascending order of X.
        CurvePoints points;
        // With 5 points, indexes 0 to 3 are copied; with one point or none, or without a source,
        // nothing is. The axes were scaled from the whole source series, so they also take account
        // of the point left out here.
        for (int i = 0; source && i + 1 < source->count(); ++i) {
            points.xs.push_back(source->xValue(i));
            points.ys.push_back(source->yValue(i));
        }
        // Sorted in a copy, because the board's series is const and must keep its own order.
        SortByX(points);
        page.Series1->addXYs(points.xs.data(), points.ys.data(), int(points.xs.size()));
    }
    preparePreview();
}

void TPrintCurve::PrintToolButtonClick()
{
    if (!CurvePreview || !makePrinter)
        return;
    const std::unique_ptr<QPrinter> printer = makePrinter();
    if (!printer)
        return;
    // Layout and copies must be set before paintPage, whose painter starts the print job. The job
    // ends when that painter is destroyed, still inside paintPage and before the printer goes.
    printer->setPageLayout(CurvePreview->pageLayout());
    printer->setCopyCount(1);
    CurvePreview->paintPage(printer.get());
}

void TPrintCurve::PrintConfigToolButtonClick()
{
    if (CurvePreview && pageSetup) {
        const CurvePageValues initial{nPaperSize, nOrientation, nLeftMargin, nTopMargin, nRightMargin, nBottomMargin};
        if (const std::optional<CurvePageValues> chosen = pageSetup(initial, this)) {
            // Codes above 28 become 9 (A4), the same limit that CurvePaperSize applies.
            nPaperSize = chosen->paperCode > 28 ? 9 : chosen->paperCode;
            nOrientation = chosen->orientation;
            nLeftMargin = chosen->leftMargin;
            nTopMargin = chosen->topMargin;
            nRightMargin = chosen->rightMargin;
            nBottomMargin = chosen->bottomMargin;
            CurvePageSetup &page = CurvePreview->page;
            page.orientation = nOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
            page.paperCode = nPaperSize;
            // Integer division drops fractions of a millimetre: 1270 gives 12 mm. The next
            // FormActivate reads that back as 1200, so the dialog then opens with the rounded
            // value.
            page.leftMargin = nLeftMargin / 100;
            page.rightMargin = nRightMargin / 100;
            page.topMargin = nTopMargin / 100;
            page.bottomMargin = nBottomMargin / 100;
        }
    }
    // Also reached after a cancel; the settings are then unchanged and the same page is drawn
    // again.
    preparePreview();
}

void TPrintCurve::ZoomInToolButtonClick()
{
    // Steps of 5 from 100 land exactly on the limits, so the zoom stays within 5 to 200 percent.
    if (zoom_ < 200) {
        zoom_ += 5;
        SampleQRPreview->setZoomFactor(zoom_ / 100.0);
    }
}

void TPrintCurve::ZoomOutToolButtonClick()
{
    if (zoom_ > 5) {
        zoom_ -= 5;
        SampleQRPreview->setZoomFactor(zoom_ / 100.0);
    }
}

void TPrintCurve::QuitToolButtonClick()
{
    close();
}

void OpenPrintCurve()
{
    // The device name "Unknown" in either case means there is no default printer.
    if (DefaultPrinterDevice().compare(QStringLiteral("Unknown"), Qt::CaseInsensitive) == 0) {
        MessageBox(QStringLiteral("没有缺省打印机，请退出本系统后安装打印机..."), QStringLiteral("警告"),
                   MsgButtons::Ok);
        return;
    }
    if (PrintCurve)
        ShowModal(*PrintCurve);
}
