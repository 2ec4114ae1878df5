#include "platform/report/ReportRender.h"
#include "platform/report/ReportOutput.h"

#include "ScopedValue.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <new>

namespace {

QString field(const QString &column)
{
    return QLatin1Char('[') + kReportFieldPrefix + column + QLatin1Char(']');
}

QString recordValue(const QString &column)
{
    if (column == QStringLiteral("抗拉强度"))
        return QStringLiteral("535");
    if (column == QStringLiteral("试样编号"))
        return QStringLiteral("[MainDataModule.RepADOQuery.抗拉强度]"); // a value is never expanded again
    if (column == QStringLiteral("备注"))
        return QStringLiteral("第一行\r\n第二行");
    return QString(); // an unknown column prints empty
}

int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

TEST(ReportFieldTest, ReplacesOnlyTheRecordsFields)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {field(QStringLiteral("抗拉强度")) + QStringLiteral(" MPa"), QStringLiteral("535 MPa")},
        {field(QStringLiteral("抗拉强度")) + "/" + field(QStringLiteral("抗拉强度")),
         QStringLiteral("535/535")},
        {QStringLiteral("[mainDataModule.repADOQuery.抗拉强度]"), QStringLiteral("535")},
        {field(QStringLiteral("没有这列")) + QStringLiteral("x"), QStringLiteral("x")},
        {field(QStringLiteral("试样编号")), QStringLiteral("[MainDataModule.RepADOQuery.抗拉强度]")},
        {QStringLiteral("[Other.Query.抗拉强度] [抗拉强度] [] a]b"),
         QStringLiteral("[Other.Query.抗拉强度] [抗拉强度] [] a]b")},
        {QStringLiteral("[MainDataModule.RepADOQuery.抗拉强度"),
         QStringLiteral("[MainDataModule.RepADOQuery.抗拉强度")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(substituteReportFields(c.text, recordValue), c.expected) << c.text.toStdString();
    // Without a record every field prints empty.
    EXPECT_EQ(substituteReportFields(field(QStringLiteral("抗拉强度")) + "!", nullptr), QStringLiteral("!"));
}

class ReportPrepareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReportPage &page = report_.addPage();
        page.append(
            memo(QStringLiteral("Memo_Left"), BandAlign::None, 100, {field(QStringLiteral("抗拉强度"))}));
        page.append(memo(QStringLiteral("Memo_LeftHead"), BandAlign::Left, 56, {QStringLiteral("左")}));
        page.append(memo(QStringLiteral("Memo_Caption1"), BandAlign::Center, 180, {QStringLiteral("标题")}));
        page.append(memo(QStringLiteral("Memo_RightHead"), BandAlign::Right, 56, {QStringLiteral("右")}));
        auto hidden = memo(QStringLiteral("Memo_Hint"), BandAlign::None, 50, {QStringLiteral("不打印")});
        hidden->visible = false;
        page.append(hidden);
        page.append(memo(QStringLiteral("Memo_Note"), BandAlign::None, 200,
                         {field(QStringLiteral("备注")), field(QStringLiteral("没有这列"))}));
        auto line = ReportLineView::create(QStringLiteral("Line10"));
        line->setBounds(100, 210, 558, 0);
        page.append(line);
    }

    static std::shared_ptr<ReportMemoView> memo(const QString &name, BandAlign align, int width,
                                                const QStringList &lines)
    {
        auto view = ReportMemoView::create(name);
        view->setBounds(20, 215, width, 20);
        view->bandAlign = align;
        view->lines = lines;
        return view;
    }

    Report report_;
};

TEST_F(ReportPrepareTest, ResolvesFieldsAndPlacesBandAlignedObjects)
{
    const Report before = report_;
    std::vector<PreparedPage> pages;
    ASSERT_TRUE(prepareReport(report_, recordValue, &pages).ok());
    EXPECT_TRUE(report_ == before); // the template keeps its fields

    ASSERT_EQ(pages.size(), 1u);
    const PreparedPage &page = pages.front();
    EXPECT_EQ(page.paperWidth, 2100);
    EXPECT_EQ(page.paperHeight, 2970);
    ASSERT_EQ(page.items.size(), 6u); // the hidden memo does not print
    struct Expected
    {
        const char *name;
        QRect rect;
        QStringList lines;
    };
    // Margins of 10 mm: the left margin lies at 35.6 units, the right one at
    // 711.1 of the 746.7 units of A4's width.
    const Expected expected[] = {
        {"Memo_Left", QRect(20, 215, 100, 20), {QStringLiteral("535")}},
        {"Memo_LeftHead", QRect(35, 215, 56, 20), {QStringLiteral("左")}},
        {"Memo_Caption1", QRect(283, 215, 180, 20), {QStringLiteral("标题")}},
        {"Memo_RightHead", QRect(655, 215, 56, 20), {QStringLiteral("右")}},
        {"Memo_Note",
         QRect(20, 215, 200, 20),
         {QStringLiteral("第一行"), QStringLiteral("第二行"), QString()}},
        {"Line10", QRect(100, 210, 558, 0), {}},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(page.items[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(page.items[i].rect, expected[i].rect);
        EXPECT_EQ(page.items[i].lines, expected[i].lines);
    }

    // In landscape the right margin moves with the paper.
    report_.page(0).setOrientation(ReportOrientation::Landscape);
    ASSERT_TRUE(prepareReport(report_, recordValue, &pages).ok());
    EXPECT_EQ(pages.front().paperWidth, 2970);
    EXPECT_EQ(pages.front().items[3].rect.left(), 964); // (2970 - 100) * 6.4 / 18 - 56 = 964.4
}

TEST_F(ReportPrepareTest, ReportWithoutPagesIsAnError)
{
    Report empty;
    std::vector<PreparedPage> pages(2);
    const ReportResult result = prepareReport(empty, recordValue, &pages);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(pages.empty());

    QTemporaryDir dir;
    PdfReportOutput output(dir.path());
    EXPECT_FALSE(previewReport(empty, recordValue, nullptr).ok());
    EXPECT_FALSE(printReport(empty, recordValue, nullptr).ok());
    EXPECT_TRUE(output.files.isEmpty());
}

// Paints into a 300 dpi picture of the paper's top-left corner.
QImage paint300Dpi(const PreparedPage &page)
{
    QImage image(1200, 1200, QImage::Format_RGB32);
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(11811);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPreparedPage(painter, page);
    painter.end();
    return image;
}

bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

TEST(ReportPaintTest, LinesLandOnTheirPixelsAtTheDevicesResolution)
{
    PreparedPage page;
    PreparedItem horizontal;
    horizontal.kind = ReportObject::Kind::Line;
    horizontal.rect = QRect(100, 210, 200, 0);
    PreparedItem vertical;
    vertical.kind = ReportObject::Kind::Line;
    vertical.rect = QRect(150, 250, 0, 50);
    page.items = {horizontal, vertical};
    const QImage image = paint300Dpi(page);

    // 210 units of 0.28125 mm at 300 dpi: 697.7 pixels, so row 698.
    const int row = qRound(210 * 0.28125 / 25.4 * 300);
    ASSERT_EQ(row, 698);
    EXPECT_TRUE(dark(image, 600, row));
    EXPECT_TRUE(dark(image, 340, row));
    EXPECT_FALSE(dark(image, 600, row - 6));
    EXPECT_FALSE(dark(image, 600, row + 6));
    EXPECT_FALSE(dark(image, 320, row)); // before its left end at 332
    // The vertical line at 150 units: column 498, rows 830 to 997.
    EXPECT_TRUE(dark(image, 498, 900));
    EXPECT_FALSE(dark(image, 492, 900));
    EXPECT_FALSE(dark(image, 498, 820));
}

TEST(ReportPaintTest, LongTextRunsOnPastItsBox)
{
    PreparedPage page;
    PreparedItem text;
    text.kind = ReportObject::Kind::Memo;
    text.rect = QRect(100, 50, 20, 20); // ends at x = 398 pixels
    text.fontName = QStringLiteral("宋体");
    text.fontSize = 12;
    text.lines = {QStringLiteral("试验力试验力试验力")};
    page.items = {text};
    const QImage image = paint300Dpi(page);

    auto darkIn = [&image](int x0, int x1) {
        for (int y = 160; y < 260; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (dark(image, x, y))
                    return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(darkIn(0, 320));
    EXPECT_TRUE(darkIn(332, 398));
    EXPECT_TRUE(darkIn(500, 700));
}

TEST_F(ReportPrepareTest, ExportsTheRecordAsPdfWithoutAWindow)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(exportPdf(report_, recordValue, file).ok());
    const QByteArray pdf = fileBytes(file);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    EXPECT_FALSE(exportPdf(Report(), recordValue, file).ok());
    EXPECT_EQ(fileBytes(file), pdf);
}

TEST(ReportPdfTest, WritesOnePdfPagePerReportPage)
{
    QTemporaryDir dir;
    std::vector<PreparedPage> pages(1);
    PreparedItem title;
    title.kind = ReportObject::Kind::Memo;
    title.rect = QRect(297, 100, 180, 40);
    title.fontName = QStringLiteral("宋体");
    title.fontSize = 18;
    title.lines = {QStringLiteral("拉伸试验报告")};
    pages[0].items = {title};

    const QString one = QDir(dir.path()).filePath(QStringLiteral("one.pdf"));
    ASSERT_TRUE(exportReportPdf(pages, one).ok());
    const QByteArray pdf = fileBytes(one);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GT(pdf.size(), 1000);
    EXPECT_EQ(pdfPageCount(pdf), 1);

    pages.push_back(PreparedPage{2970, 2100, {}});
    const QString two = QDir(dir.path()).filePath(QStringLiteral("two.pdf"));
    ASSERT_TRUE(exportReportPdf(pages, two).ok());
    EXPECT_EQ(pdfPageCount(fileBytes(two)), 2);

    const ReportResult bad = exportReportPdf(pages, QDir(dir.path()).filePath(QStringLiteral("no/such.pdf")));
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(exportReportPdf({}, one).ok());
    EXPECT_EQ(fileBytes(one), pdf);
}

TEST_F(ReportPrepareTest, PreviewAndPrintGoThroughTheInstalledOutput)
{
    QTemporaryDir dir;
    {
        PdfReportOutput output(dir.path());
        ASSERT_EQ(reportOutput(), &output);
        ASSERT_TRUE(previewReport(report_, recordValue, nullptr).ok());
        ASSERT_TRUE(printReport(report_, recordValue, nullptr).ok());
        EXPECT_EQ(output.previews, 1);
        EXPECT_EQ(output.prints, 1);
        ASSERT_EQ(output.files.size(), 2);
        EXPECT_TRUE(output.files[0].endsWith(QStringLiteral("preview1.pdf")));
        EXPECT_EQ(pdfPageCount(fileBytes(output.files[1])), 1);
        ASSERT_EQ(output.lastPages.size(), 1u);
        EXPECT_EQ(output.lastPages[0].items[0].lines, QStringList{QStringLiteral("535")});
    }
    EXPECT_NE(reportOutput(), nullptr); // the dialogs are back
}

namespace {

// An output that runs out of memory the moment it is asked for anything.
class ExhaustedReportOutput : public ReportOutput
{
public:
    ReportResult preview(const std::vector<PreparedPage> &, QWidget *) override { throw std::bad_alloc(); }
    ReportResult print(const std::vector<PreparedPage> &, QWidget *) override { throw std::bad_alloc(); }

private:
    const ScopedValue installed_{setReportOutput, this};
};

} // namespace

// An allocation failure in a preview or print ends that action with a failure
// that says so, never the program.
TEST_F(ReportPrepareTest, RunningOutOfMemoryIsAFailureNotTheEnd)
{
    ExhaustedReportOutput output;
    for (const ReportResult &result :
         {previewReport(report_, recordValue, nullptr), printReport(report_, recordValue, nullptr)}) {
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error(), QStringLiteral("内存不够!"));
    }
}

TEST(ReportPreviewTest, ShowsEveryPageAndPrintsThroughTheInstalledOutput)
{
    QTemporaryDir dir;
    PdfReportOutput output(dir.path());
    std::vector<PreparedPage> pages(2);
    pages[1].paperWidth = 2970;
    pages[1].paperHeight = 2100;
    ReportPreviewDialog dialog(pages);
    dialog.show();
    dialog.Preview->updatePreview();
    EXPECT_EQ(dialog.Preview->pageCount(), 2);

    dialog.Preview->setZoomFactor(1.0);
    dialog.ZoomInAction->trigger();
    EXPECT_GT(dialog.Preview->zoomFactor(), 1.0);
    dialog.NextPageAction->trigger();
    EXPECT_EQ(dialog.Preview->currentPage(), 2);

    dialog.PrintAction->trigger();
    EXPECT_EQ(output.prints, 1);
    ASSERT_EQ(output.files.size(), 1);
    EXPECT_EQ(pdfPageCount(fileBytes(output.files[0])), 2);

    dialog.CloseAction->trigger();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
