/*
 * Checks the curve print window, which copies the board's active chart onto a preview page, and
 * the button that opens it. The fixture supplies the active chart number and the four board series
 * through callbacks. A test fills a series, sets the chart number and calls FormActivate, which
 * rebuilds the page's points, axes and titles, and then reads the result from the preview. Page
 * setup, printer creation, the default printer lookup and modal display are replaced by test
 * functions where a test needs them, so nothing waits for a user or a real printer.
 */
#include "ScopedValue.h"
#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/curveprint/CurvePreviewForm.h"
#include "kovratest/curveprint/PrintCurveForm.h"
#include "platform/Chart.h"
#include "platform/DefaultPrinter.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Each test gets a fresh board, preview and window, with the global SysPara pointing at the
// fixture's own settings until TearDown.
class PrintCurveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSys = SysPara;
        SysPara = &sys;
        // A capacity of 100 gives force titles in kN; the title cases below use 5 and 2 to get N.
        sys.CurMaxLoad = 100;
        for (int i = 0; i < 4; ++i)
            series[i] = board.addSeries(SeriesKind::Line);
        preview = std::make_unique<TCurvePreview>();
        window = std::make_unique<TPrintCurve>();
        // Both callbacks read the fixture when they are called, so a test can change the chart or
        // add points after SetUp and then activate the window again. The chart number indexes a
        // four-element array directly, so boardSeries takes 0 to 3.
        window->activeChart = [this] { return active; };
        window->boardSeries = [this](int chart) { return series[chart]; };
    }
    void TearDown() override
    {
        // The window goes before the preview it fills, and both go before the global settings
        // pointer leaves this fixture's sys.
        window.reset();
        preview.reset();
        SysPara = savedSys;
    }

    ChartSeries *page() const { return preview->Series1; }
    const ChartAxis &left() const { return preview->CurveQRChart->leftAxis(); }
    const ChartAxis &bottom() const { return preview->CurveQRChart->bottomAxis(); }

    SYSPARA sys;
    SYSPARA *savedSys = nullptr;
    Chart board;
    ChartSeries *series[4]{};
    int active = 0;
    AnsweringMessageService messages;
    std::unique_ptr<TCurvePreview> preview;
    std::unique_ptr<TPrintCurve> window;
};

} // namespace

TEST_F(PrintCurveTest, WindowAndToolButtons)
{
    // SetUp only constructs the two forms, so these globals must be set by their constructors.
    EXPECT_EQ(PrintCurve, window.get());
    EXPECT_EQ(CurvePreview, preview.get());
    EXPECT_EQ(window->windowTitle(), "曲线打印");
    EXPECT_EQ(window->size(), QSize(718, 495));
    const QStringList captions = {"打印", "打印设置", "放大", "缩小", "关闭"};
    const QToolButton *buttons[] = {window->PrintToolButton, window->PrintConfigToolButton,
                                    window->ZoomInToolButton, window->ZoomOutToolButton, window->QuitToolButton};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[i]->text(), captions[i]);
        EXPECT_EQ(buttons[i]->size(), QSize(55, 35));
    }
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(PrintCurveTest, ThePageFollowsTheBoardsActiveChart)
{
    // Force against deformation with an unloading tail: drawn in order of X.
    const double xs[] = {0, 1, 2, 3, 2.5, 9};
    // The tail point (2.5, 15) was added after (3, 30), so it shows whether the points are sorted.
    // The last point (9, 45) holds both maxima and shows whether a point that is not drawn still
    // counts for the axes.
    const double ys[] = {0, 10, 20, 30, 15, 45};
    for (int i = 0; i < 6; ++i)
        series[2]->addXY(xs[i], ys[i]);
    active = 2;
    window->FormActivate();
    ASSERT_EQ(page()->count(), 5); // every point but the last
    std::vector<double> drawnX;
    for (int i = 0; i < page()->count(); ++i)
        drawnX.push_back(page()->xValue(i));
    EXPECT_EQ(drawnX, (std::vector<double>{0, 1, 2, 2.5, 3}));
    // The factor is 10/9, which leaves the largest value at nine tenths of the axis. Here 45 gives
    // a maximum of 50 with a step of 5, and 9 gives 10 along the bottom.
    EXPECT_DOUBLE_EQ(left().maximum(), 45 * 1.1111111111111112);
    EXPECT_DOUBLE_EQ(left().increment(), 45 * 1.1111111111111112 * 0.1);
    EXPECT_DOUBLE_EQ(bottom().maximum(), 9 * 1.1111111111111112);
    EXPECT_EQ(left().minimum(), 0);
    EXPECT_FALSE(left().automatic());
    EXPECT_EQ(preview->CurveQRLabel, "试验力(kN)-变形(mm)曲线");
    EXPECT_EQ(left().title(), "试验力(kN)");

    // The shown row: stress against strain only where it has an area and a
    // gauge length.
    ANALYSISRESULT row{};
    // Declared after row, so it is destroyed first and row outlives its use here.
    const ScopedValue shown(AnalysisResult, &row);
    const struct
    {
        int chart;
        double capacity;
        bool stressStrain;
        float so;
        const char *title;
        const char *bottomTitle;
    } cases[] = {{0, 100, false, 0, "试验力(kN)-时间(s)曲线", "时间(s)"},
                 {0, 5, false, 0, "试验力(N)-时间(s)曲线", "时间(s)"},
                 {1, 5, false, 0, "变形(mm)-时间(s)曲线", "时间(s)"},
                 {2, 100, true, 78.54f, "应力(MPa)-应变(%)曲线", "应变(%)"},
                 {2, 100, true, 0, "试验力(kN)-变形(mm)曲线", "变形(mm)"},
                 {3, 2, false, 0, "试验力(N)-位移(mm)曲线", "位移(mm)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        active = c.chart;
        sys.CurMaxLoad = c.capacity;
        sys.StressStrainCurve = c.stressStrain;
        row.fSo = c.so;
        row.fLo = 50;
        window->FormActivate();
        EXPECT_EQ(preview->CurveQRLabel, c.title);
        EXPECT_EQ(bottom().title(), c.bottomTitle);
    }
}

TEST_F(PrintCurveTest, EmptyOnePointNegativeAndNoChart)
{
    active = 1;
    window->FormActivate(); // an empty series: 0 .. 0, no curve
    EXPECT_EQ(page()->count(), 0);
    EXPECT_EQ(left().maximum(), 0);
    EXPECT_EQ(bottom().maximum(), 0);
    QImage image(800, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        preview->paintPage(painter, 4.0); // draws without dividing by zero
    }
    series[1]->addXY(1, -3);
    window->FormActivate(); // one point: nothing drawn; below 0: 0 .. 1
    EXPECT_EQ(page()->count(), 0);
    EXPECT_EQ(left().maximum(), 1);
    EXPECT_DOUBLE_EQ(bottom().maximum(), 1.1111111111111112);
    // The second point is now the last and is left out, so the first one, (1, -3), is the single
    // point drawn.
    series[1]->addXY(2, -1);
    window->FormActivate();
    EXPECT_EQ(page()->count(), 1);
    active = 5; // no chart: the page is emptied and nothing else changes
    window->FormActivate();
    EXPECT_EQ(page()->count(), 0);
    // The label is still the one from chart 1, the last valid chart.
    EXPECT_EQ(preview->CurveQRLabel, "变形(mm)-时间(s)曲线");
}

TEST_F(PrintCurveTest, ZoomStaysWithinFiveAndTwoHundredPercent)
{
    EXPECT_EQ(window->Zoom(), 100);
    // The size of one step is left open; 20 clicks only have to cover the 100 points up to the
    // limit, and the 50 below the 195 points down to 5.
    for (int i = 0; i < 20; ++i)
        window->ZoomInToolButtonClick();
    EXPECT_EQ(window->Zoom(), 200);
    window->ZoomInToolButtonClick();
    EXPECT_EQ(window->Zoom(), 200);
    EXPECT_DOUBLE_EQ(window->SampleQRPreview->zoomFactor(), 2.0);
    for (int i = 0; i < 50; ++i)
        window->ZoomOutToolButtonClick();
    EXPECT_EQ(window->Zoom(), 5);
    EXPECT_DOUBLE_EQ(window->SampleQRPreview->zoomFactor(), 0.05);
}

TEST_F(PrintCurveTest, PageSetupTakesPaperOrientationAndWholeMillimetres)
{
    std::vector<CurvePageValues> asked;
    std::optional<CurvePageValues> answer;
    // Captures by reference, so assigning or resetting answer decides what the next click
    // receives. An empty answer stands for a cancelled dialog.
    window->pageSetup = [&](const CurvePageValues &initial, QWidget *) {
        asked.push_back(initial);
        return answer;
    };
    window->FormActivate();
    // Paper code 9 is A4 and orientation 1 is portrait. Margins are in hundredths of a millimetre,
    // so 1000 is 10 mm.
    EXPECT_EQ(std::vector<int>({window->nPaperSize, window->nOrientation, window->nLeftMargin,
                                window->nTopMargin, window->nRightMargin, window->nBottomMargin}),
              std::vector<int>({9, 1, 1000, 1000, 1000, 1000}));
    answer = CurvePageValues{8, 2, 1270, 500, 2599, 1000};
    window->PrintConfigToolButtonClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].leftMargin, 1000);
    EXPECT_EQ(preview->page.paperCode, 8);
    EXPECT_EQ(preview->page.orientation, QPageLayout::Landscape);
    // The page holds whole millimetres and cuts off the rest: 1270 becomes 12 and 2599 becomes 25,
    // not 26.
    EXPECT_EQ(preview->page.leftMargin, 12);
    EXPECT_EQ(preview->page.rightMargin, 25);
    EXPECT_EQ(preview->pageLayout().pageSize().id(), QPageSize::A3);
    // Activation reads the window's values back from the page, so the 1270 that was entered
    // returns as 1200, while 500 survives unchanged.
    window->FormActivate();
    EXPECT_EQ(window->nLeftMargin, 1200);
    EXPECT_EQ(window->nTopMargin, 500);

    answer = CurvePageValues{30, 1, 1000, 1000, 1000, 1000}; // above 28: A4
    window->PrintConfigToolButtonClick();
    EXPECT_EQ(window->nPaperSize, 9);
    EXPECT_EQ(preview->pageLayout().pageSize().id(), QPageSize::A4);

    answer.reset(); // cancelled, or no printer to ask
    window->PrintConfigToolButtonClick();
    // Portrait comes from the previous answer; cancelling leaves the page as it was.
    EXPECT_EQ(preview->page.orientation, QPageLayout::Portrait);

    // Codes outside 1 to 28 fall back to A4; 0 and 29 are the values just beyond each end.
    EXPECT_EQ(CurvePaperSize(0).id(), QPageSize::A4);
    EXPECT_EQ(CurvePaperSize(1).id(), QPageSize::Letter);
    EXPECT_EQ(CurvePaperSize(29).id(), QPageSize::A4);
    EXPECT_EQ(CurvePaperCode(QPageSize(QPageSize::A4)), 9);
    EXPECT_EQ(CurvePaperCode(QPageSize(QPageSize::A3)), 8);
}

TEST_F(PrintCurveTest, PrintWritesTheA4PageAtOnce)
{
    QTemporaryDir out;
    const QString pdf = out.filePath("curve.pdf");
    // Sends the output to a PDF in the temporary folder, so the printed page can be read back as
    // bytes.
    window->makePrinter = [&pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    };
    for (int i = 0; i < 50; ++i)
        series[0]->addXY(i * 0.1, i * i * 0.01);
    window->FormActivate();
    window->PrintToolButtonClick();
    // The file is read straight after the click, so printing must have finished by the time the
    // handler returns.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // A4 in PDF points, 72 to the inch: 210 mm is about 595 and 297 mm about 842.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595.000000 842.000000]"));
    EXPECT_EQ(bytes.count("/MediaBox"), 1); // one page
}

TEST_F(PrintCurveTest, TheBoardsPrintButtonNeedsADefaultPrinter)
{
    int shown = 0;
    // Takes the place of running the dialog: it counts the call and returns 0 at once, so
    // OpenPrintCurve does not block.
    ScopedModalRunner runner([&](QDialog &dialog) {
        EXPECT_EQ(&dialog, window.get());
        ++shown;
        return 0;
    });
    // The name "unknown" counts as having no default printer, so a warning appears and the window
    // stays closed. The earlier lookup is kept and put back at the end, because the replacement
    // would otherwise carry over into later tests.
    const DefaultPrinterLookup previous = SetDefaultPrinterLookup([] { return QStringLiteral("unknown"); });
    OpenPrintCurve();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "没有缺省打印机，请退出本系统后安装打印机...");
    EXPECT_EQ(messages.shown[0].caption, "警告");
    SetDefaultPrinterLookup([] { return QStringLiteral("Office-Laser"); });
    OpenPrintCurve();
    EXPECT_EQ(shown, 1);
    SetDefaultPrinterLookup(previous);
}
