#pragma once
// The curve print window "曲线打印": a preview of one A4 page carrying the
// curve of the curve board's active chart, with print (at once, on the
// default printer), page set-up and zoom. The page follows the board: it is
// refilled whenever the window is activated.

#include <QDialog>
#include <QPrinter>

#include <functional>
#include <memory>
#include <optional>

class ChartSeries;
class QPrintPreviewWidget;
class QToolBar;
class QToolButton;

// What the page set-up shows and gives back: Windows paper code, orientation
// (1 portrait, 2 landscape) and margins in hundredths of a millimetre.
struct CurvePageValues
{
    int paperCode = 9;
    int orientation = 1;
    int leftMargin = 1000;
    int topMargin = 1000;
    int rightMargin = 1000;
    int bottomMargin = 1000;
};

class TPrintCurve : public QDialog
{
    Q_OBJECT
public:
    explicit TPrintCurve(QWidget *parent = nullptr);
    ~TPrintCurve() override;

    QToolBar *ToolBar1;
    QToolButton *PrintToolButton;
    QToolButton *PrintConfigToolButton;
    QToolButton *ZoomInToolButton;
    QToolButton *ZoomOutToolButton;
    QToolButton *QuitToolButton;
    QPrintPreviewWidget *SampleQRPreview;

    int32_t nPaperSize = 9;
    int32_t nOrientation = 1;
    int32_t nLeftMargin = 1000;
    int32_t nTopMargin = 1000;
    int32_t nRightMargin = 1000;
    int32_t nBottomMargin = 1000;
    // The preview's zoom in percent.
    int Zoom() const { return zoom_; }

    void FormActivate();
    void PrintToolButtonClick();
    void PrintConfigToolButtonClick();
    void ZoomInToolButtonClick();
    void ZoomOutToolButtonClick();
    void QuitToolButtonClick();

    // The curve board: its active chart (0 to 3) and the series of a chart.
    std::function<int()> activeChart;
    std::function<const ChartSeries *(int chart)> boardSeries;
    // The printer "打印" prints on; the default printer unless replaced.
    std::function<std::unique_ptr<QPrinter>()> makePrinter;
    // The page set-up dialog: nothing when cancelled or when there is no
    // printer to ask; otherwise the values chosen.
    std::function<std::optional<CurvePageValues>(const CurvePageValues &initial, QWidget *parent)> pageSetup;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void preparePreview();
    QPrinter previewPrinter_;
    int zoom_ = 100;
};

extern TPrintCurve *PrintCurve;

// The curve board's print button: the window when a default printer is
// installed, else "没有缺省打印机，请退出本系统后安装打印机..." ("警告").
void OpenPrintCurve();
