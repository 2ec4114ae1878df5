/*
 * Checks how a report template becomes output: bracketed fields are filled from a record, objects
 * are placed and fitted on pages, and the prepared pages are painted, written as PDF, or handed to
 * preview and print. recordValue plays the record, and ReportPrepareTest builds a template whose
 * prepared form is compared with worked coordinates. Object positions are in units of 0.28125 mm
 * while paper sizes are in tenths of a millimetre, so 6.4 / 18 converts the second into the first.
 * Preview and print go to the output installed at the time of the call, so a test declares its
 * output object before it triggers either.
 */
#include "platform/report/ReportRender.h"
#include "platform/report/ReportOutput.h"

#include "ScopedValue.h"
#include "platform/TestFiles.h"
#include "platform/report/RenderedPageCheck.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include <limits>
#include <map>
#include <new>

namespace {

// Builds a reference from the same prefix constant the renderer's header supplies. The cases that
// spell the prefix out as a literal pin its actual text, which this helper alone could not do.
QString field(const QString &column)
{
    return QLatin1Char('[') + kReportFieldPrefix + column + QLatin1Char(']');
}

// The record lookup passed to the functions under test. Its values are chosen for their edge
// cases: a plain number, a value that looks like a field itself, and a value holding a line break.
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
    // The lookahead rejects /Type /Pages, the node of the page tree, which would otherwise add to
    // the count. Latin-1 maps each byte to one character, so the binary parts of the file cannot
    // upset the conversion.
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
    // The prefix matches without regard to case, and an unknown column leaves nothing behind but
    // the text around it. Brackets with another prefix, with none, or without a closing bracket
    // stay as typed, as does a stray bracket.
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

// Holds a one-page template with one object for each placement rule. Tests refer to the prepared
// items by index, in the order SetUp appends them, so a new object belongs at the end or the
// indices must follow.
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
        // The hidden memo still uses up a row, so Memo_Note lies at 415 and not at 375, yet it
        // takes no index among the prepared items.
        hidden->visible = false;
        page.append(hidden);
        // Two template lines give three printed ones: the line break inside the first value splits
        // it in two, and the unknown column leaves an empty line instead of dropping it.
        page.append(memo(QStringLiteral("Memo_Note"), BandAlign::None, 200,
                         {field(QStringLiteral("备注")), field(QStringLiteral("没有这列"))}));
        auto line = ReportLineView::create(QStringLiteral("Line10"));
        line->setBounds(100, 210, 558, 0);
        page.append(line);
    }

    // Each memo in a row of its own, 40 below the one before.
    std::shared_ptr<ReportMemoView> memo(const QString &name, BandAlign align, int width,
                                         const QStringList &lines)
    {
        auto view = ReportMemoView::create(name);
        // rows_ advances with each call, which gives tops of 215, 255, 295 and so on. Reordering
        // the calls in SetUp therefore changes the expected rectangles.
        view->setBounds(20, 215 + 40 * rows_++, width, 20);
        view->bandAlign = align;
        view->lines = lines;
        return view;
    }

    int rows_ = 0;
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
    // Positions are cut to whole units, not rounded: the left margin of 35.6 becomes 35, the
    // centred caption starts at (746.7 - 180) / 2 = 283.3, so 283, and the right head at 711.1 -
    // 56 = 655.1, so 655. Only the horizontal position changes; tops and sizes stay as set.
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
        {"Memo_LeftHead", QRect(35, 255, 56, 20), {QStringLiteral("左")}},
        {"Memo_Caption1", QRect(283, 295, 180, 20), {QStringLiteral("标题")}},
        {"Memo_RightHead", QRect(655, 335, 56, 20), {QStringLiteral("右")}},
        {"Memo_Note",
         QRect(20, 415, 200, 20),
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
    // pages still holds the portrait result, so finding landscape values at the front shows that a
    // second call replaces the contents and does not append. The page reference taken above must
    // not be used after this call.
    ASSERT_TRUE(prepareReport(report_, recordValue, &pages).ok());
    EXPECT_EQ(pages.front().paperWidth, 2970);
    EXPECT_EQ(pages.front().items[3].rect.left(), 964); // (2970 - 100) * 6.4 / 18 - 56 = 964.4
}

TEST_F(ReportPrepareTest, ReportWithoutPagesIsAnError)
{
    Report empty;
    // Starts with two pages so that the check for an empty vector proves the failing call clears
    // old results.
    std::vector<PreparedPage> pages(2);
    const ReportResult result = prepareReport(empty, recordValue, &pages);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(pages.empty());

    QTemporaryDir dir;
    // Constructing this object installs it as the output, so a preview or print that went ahead
    // despite the error would leave a file in its list.
    PdfReportOutput output(dir.path());
    EXPECT_FALSE(previewReport(empty, recordValue, nullptr).ok());
    EXPECT_FALSE(printReport(empty, recordValue, nullptr).ok());
    EXPECT_TRUE(output.files.isEmpty());
}

// Paints into a 300 dpi picture of the paper's top-left corner.
QImage paint300Dpi(const PreparedPage &page)
{
    // At 300 dpi, 1200 pixels are 101.6 mm or about 361 units, so whatever a test inspects must
    // lie within that distance of the paper's corner. The resolution has to be set before the
    // painter opens, because the painting scales by it.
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
    // Half grey is the limit, so a faint smoothed edge does not count as ink.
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
    // Six pixels are about half a millimetre here. White at that distance on both sides bounds the
    // line's thickness as well as its position.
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

    // Looks for ink in the columns from x0 up to but not including x1. The rows 160 to 259 take in
    // the whole box, which runs from 50 units (pixel 166) to 70 units (pixel 232).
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
    // Nine full-width characters of 12 points take about 50 pixels each, so the text runs from 332
    // to roughly 782 and this range lies well beyond the box's end at 398.
    EXPECT_TRUE(darkIn(500, 700));
}

// A text that does not fit its cell, the room up to the next rule or text to
// its right and the rule or text below it, wraps there; what the cell's height
// does not hold is cut off. A text with nothing beside it runs on as before.
TEST(ReportCellTest, TextsWrapInTheirCellOrAreCutAtItsEdge)
{
    const QString title = QStringLiteral("规定非比例延伸强度(MPa)");
    Report report;
    ReportPage &page = report.addPage();
    // Each memo is 200 wide, more than any cell: one starting at 105 would reach 305, past the
    // rule at 234. The limit the test expects thus comes from the neighbours and not from the
    // memo's own width.
    const auto memo = [&page](const QString &name, int left, int top, const QString &text) {
        auto view = ReportMemoView::create(name);
        view->setBounds(left, top, 200, 20);
        view->fontName = QStringLiteral("宋体");
        view->fontSize = 12;
        view->lines = {text};
        page.append(view);
    };
    const auto line = [&page](int left, int top, int width, int height) {
        auto view = ReportLineView::create(QStringLiteral("Line%1").arg(page.count()));
        view->setBounds(left, top, width, height);
        page.append(view);
    };
    // A ruled row 60 high and one 30 high: title cells 134 wide, data cells 145.
    for (const auto &[top, height] : {std::pair{210, 60}, std::pair{270, 30}}) {
        line(100, top, 558, 0);
        for (int x : {100, 234, 379, 513, 658})
            line(x, top, 0, height);
        // The top is part of the name because the map below is keyed by name and would keep just
        // the last of two equal ones.
        memo(QStringLiteral("Memo_CText%1").arg(top), 105, top + 5, title);
        memo(QStringLiteral("Memo_CData%1").arg(top), 239, top + 5, field(QStringLiteral("抗拉强度")));
    }
    // Closes the low row, 270 + 30 = 300. The horizontal rule at 270 already serves as the bottom
    // of the high row.
    line(100, 300, 558, 0);
    // Unruled, as head and foot items stand: the next text is the edge.
    memo(QStringLiteral("Memo_HText"), 105, 405, title);
    memo(QStringLiteral("Memo_HData"), 239, 405, QStringLiteral("3790"));
    // Nothing beside it.
    memo(QStringLiteral("Memo_Alone"), 100, 600, title);

    std::vector<PreparedPage> pages;
    ASSERT_TRUE(prepareReport(report, recordValue, &pages).ok());
    // The map points into pages[0].items, so that vector must not change while the map is in use.
    std::map<QString, const PreparedItem *> items;
    for (const PreparedItem &item : pages[0].items)
        items[item.name] = &item;
    const auto widest = [](const PreparedItem &item) {
        double width = 0;
        for (const QString &text : item.lines)
            width = std::max(width, reportTextWidth(text, item.fontName, item.fontSize));
        return width;
    };

    // Two lines in the high row, within the 127 units before the rule at 234.
    const PreparedItem &high = *items.at(QStringLiteral("Memo_CText210"));
    ASSERT_EQ(high.lines.size(), 2);
    EXPECT_EQ(high.lines.join(QString()), title);
    EXPECT_LE(105 + widest(high), 234 - kReportCellGap);
    EXPECT_EQ(high.textRight, 232);
    // One line in the low row: cut at the cell's edge.
    const PreparedItem &low = *items.at(QStringLiteral("Memo_CText270"));
    // Starting 5 below the rule, the text has 25 units of height left, enough for one line but not
    // two. What remains must be a true beginning of the title, shorter than the whole.
    ASSERT_EQ(low.lines.size(), 1);
    EXPECT_TRUE(title.startsWith(low.lines[0]));
    EXPECT_LT(low.lines[0].size(), title.size());
    EXPECT_LE(105 + widest(low), 232);
    EXPECT_EQ(items.at(QStringLiteral("Memo_CData210"))->lines, QStringList{"535"});
    // Unruled: up to the value, in as many lines as the room below allows.
    const PreparedItem &head = *items.at(QStringLiteral("Memo_HText"));
    // The edge is the left of the next text less the gap, 239 - 2 = 237, just as the rule at 234
    // gave 232.
    EXPECT_EQ(head.textRight, 237);
    EXPECT_EQ(head.lines.join(QString()), title);
    EXPECT_LE(105 + widest(head), 237);
    const PreparedItem &alone = *items.at(QStringLiteral("Memo_Alone"));
    EXPECT_EQ(alone.lines, QStringList{title});
    // The largest int stands for no edge at all, so nothing limits the width.
    EXPECT_EQ(alone.textRight, std::numeric_limits<int>::max());

    // As printed: no text reaches into the next cell; the same page as
    // templates used to print it (every text on one line) is caught.
    EXPECT_EQ(textsIntoNextCell(pages[0]), 0);
    // A copy keeps the paper size, and its items are then rebuilt one object at a time, without
    // the step that looks at neighbours. The titles in both rows and the unruled one each run into
    // the value beside them, hence at least 3. This proves the check above can fail.
    PreparedPage unfitted = pages[0];
    unfitted.items.clear();
    for (const auto &object : report.page(0).objects())
        unfitted.items.push_back(prepareReportObject(*object, report.page(0), recordValue));
    EXPECT_GE(textsIntoNextCell(unfitted), 3);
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
    // A failed export must leave the file from the earlier success untouched, byte for byte.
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

    // A landscape page with no items must still produce a page of its own in the file.
    pages.push_back(PreparedPage{2970, 2100, {}});
    const QString two = QDir(dir.path()).filePath(QStringLiteral("two.pdf"));
    ASSERT_TRUE(exportReportPdf(pages, two).ok());
    EXPECT_EQ(pdfPageCount(fileBytes(two)), 2);

    // The folder "no" does not exist, so the file cannot be opened and the failure has to come
    // back as a result.
    const ReportResult bad = exportReportPdf(pages, QDir(dir.path()).filePath(QStringLiteral("no/such.pdf")));
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(exportReportPdf({}, one).ok());
    EXPECT_EQ(fileBytes(one), pdf);
}

TEST_F(ReportPrepareTest, PreviewAndPrintGoThroughTheInstalledOutput)
{
    QTemporaryDir dir;
    {
        // The inner block limits how long this output is installed; the last check of the test
        // relies on its destruction having put the former one back.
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
        // The output receives pages already prepared: item 0 is Memo_Left with its field replaced
        // by the record's value.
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
    // Passes this object to setReportOutput during construction, so a test installs the output
    // merely by declaring it.
    const ScopedValue installed_{setReportOutput, this};
};

} // namespace

// An allocation failure in a preview or print ends that action with a failure
// that says so, never the program.
TEST_F(ReportPrepareTest, RunningOutOfMemoryIsAFailureNotTheEnd)
{
    ExhaustedReportOutput output;
    // Both calls run while the list is being built, before the first check. An exception escaping
    // from either would end the test before the loop body is reached.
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
    // Generates the preview at once, so the page count can be read without waiting for the event
    // loop.
    dialog.Preview->updatePreview();
    EXPECT_EQ(dialog.Preview->pageCount(), 2);

    // A fixed starting zoom makes the comparison after zooming in independent of the factor the
    // dialog opened with.
    dialog.Preview->setZoomFactor(1.0);
    dialog.ZoomInAction->trigger();
    EXPECT_GT(dialog.Preview->zoomFactor(), 1.0);
    dialog.NextPageAction->trigger();
    EXPECT_EQ(dialog.Preview->currentPage(), 2);

    dialog.PrintAction->trigger();
    EXPECT_EQ(output.prints, 1);
    ASSERT_EQ(output.files.size(), 1);
    // The dialog's print action passes on both pages, not just page 2, which is the one on view.
    EXPECT_EQ(pdfPageCount(fileBytes(output.files[0])), 2);

    dialog.CloseAction->trigger();
    EXPECT_FALSE(dialog.isVisible());
}

// The counter names the page shown, whichever way it came into view: 页宽 and
// 整页 views, 下一页/上一页, and scrolling.
TEST(ReportPreviewTest, PageCounterFollowsThePageShownInEveryView)
{
    std::vector<PreparedPage> pages(5);
    ReportPreviewDialog dialog(pages);
    dialog.show();
    dialog.Preview->updatePreview();
    ASSERT_EQ(dialog.Preview->pageCount(), 5);
    // Reads the label afresh at each call, and trims it so that padding around the text does not
    // matter.
    const auto counter = [&dialog] { return dialog.PageLabel->text().trimmed(); };
    EXPECT_EQ(counter(), QStringLiteral("1 / 5"));

    dialog.FitWidthAction->trigger();
    dialog.NextPageAction->trigger();
    dialog.NextPageAction->trigger();
    EXPECT_EQ(counter(), QStringLiteral("3 / 5"));
    dialog.PreviousPageAction->trigger();
    EXPECT_EQ(counter(), QStringLiteral("2 / 5"));

    // The preview widget offers no access to its scroll area, so the test finds it among the child
    // objects. Moving the bar directly changes the page without any of the dialog's actions.
    auto *view = dialog.Preview->findChild<QAbstractScrollArea *>();
    ASSERT_NE(view, nullptr);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_EQ(counter(), QStringLiteral("5 / 5"));

    // Scrolling left page 5 on view. Stepping back to 4 here, and to 3 after zooming, shows that a
    // change of view keeps the current page as the starting point.
    dialog.FitPageAction->trigger();
    dialog.PreviousPageAction->trigger();
    EXPECT_EQ(counter(), QStringLiteral("4 / 5"));
    dialog.ZoomInAction->trigger();
    dialog.PreviousPageAction->trigger();
    EXPECT_EQ(counter(), QStringLiteral("3 / 5"));
    EXPECT_EQ(counter(), QStringLiteral("%1 / 5").arg(dialog.Preview->currentPage()));
    dialog.CloseAction->trigger();
}

} // namespace
