// A simple-report template as a new user builds it (添加全部 and the
// force-deformation curve at 600 x 400) prints within the paper: checked on
// the pages as they print at 300 dpi, and on the preview's page count.
#include "kovratest/reports/ReportFixture.h"

#include "ScopedValue.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/reports/DemoSimpleTemplate.h"
#include "platform/Chart.h"
#include "platform/report/RenderedPageCheck.h"
#include "platform/report/ReportOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <optional>

namespace {

class ReportPageFitTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        sys.CurMaxLoad = 100;
        makeWindows();
        openBoard("Tension", "B-1");
        ASSERT_TRUE(window->FormShow());
        curve = chart.addSeries(SeriesKind::Line);
        // A tension curve: linear part, yield, hardening, break.
        for (int i = 0; i <= 300; ++i) {
            const double d = i * 0.1;
            const double f = d < 2 ? 20 * d : d < 4 ? 40 : 40 + 10 * std::sqrt(d - 4);
            curve->addXY(d, i == 300 ? 0 : f);
        }
        curveSource.emplace(SetBoardCurveSource, [this](int type) { return type == 2 ? curve : nullptr; });
        window->EditMode = 0;
        window->NewSpeedButtonClick();
        ASSERT_TRUE(designer->FormShow());
    }

    void TearDown() override
    {
        curveSource.reset();
        ReportFixture::TearDown();
    }

    // 预览 of the designer with every column and the curve.
    std::vector<PreparedPage> previewAll(bool landscape)
    {
        designer->AddAllSpeedBtnClick();
        designer->CheckBoxPrintCurve->setChecked(true);
        designer->ComboBoxCurveType->setCurrentIndex(2);
        designer->EditCruveWidth->setText("600");
        designer->EditCruveHeight->setText("400");
        designer->LandscapePrintCheckBox->setChecked(landscape);
        designer->LandscapePrintCheckBoxClick();
        designer->SpeedButtonCreateClick();
        EXPECT_EQ(output.previews, 1);
        return output.lastPages;
    }

    QTemporaryDir out;
    PdfReportOutput output{out.path()};
    Chart chart;
    ChartSeries *curve = nullptr;
    std::optional<ScopedValue> curveSource;
};

const PreparedItem *pageFitPicture(const std::vector<PreparedPage> &pages, size_t *onPage)
{
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PreparedItem &item : pages[p].items)
            if (item.kind == ReportObject::Kind::Picture) {
                *onPage = p;
                return &item;
            }
    return nullptr;
}

// Each title memo with the data memo that follows it in its row.
std::vector<std::pair<const ReportMemoView *, const ReportMemoView *>> titlesAndValues(const Report &report)
{
    std::vector<std::pair<const ReportMemoView *, const ReportMemoView *>> pairs;
    const ReportMemoView *title = nullptr;
    for (const auto &object : report.page(0).objects()) {
        auto *memo = dynamic_cast<const ReportMemoView *>(object.get());
        if (!memo || !memo->visible)
            continue;
        if (memo->name().contains("Text"))
            title = memo;
        else if (title && memo->name().contains("Data") && memo->top == title->top) {
            pairs.emplace_back(title, memo);
            title = nullptr;
        }
    }
    return pairs;
}

} // namespace

TEST_F(ReportPageFitTest, EveryColumnAndTheCurvePrintWithinThePaper)
{
    {
        const std::vector<PreparedPage> pages = previewAll(false);
        ASSERT_FALSE(pages.empty());
        size_t memos = 0;
        for (const PreparedPage &page : pages)
            for (const PreparedItem &item : page.items)
                memos += item.kind == ReportObject::Kind::Memo;
        ASSERT_GT(memos, 60u) << "添加全部 puts a title and a value of every column on the page";

        // The curve is on a page, whole, within the margins (10 mm).
        size_t pictureOn = 0;
        const PreparedItem *picture = pageFitPicture(pages, &pictureOn);
        ASSERT_NE(picture, nullptr);
        const PreparedPage &page = pages[pictureOn];
        const QRect printable(int(std::ceil(reportUnitsFromTenthsMm(100))),
                              int(std::ceil(reportUnitsFromTenthsMm(100))),
                              int(reportUnitsFromTenthsMm(page.paperWidth - 200)),
                              int(reportUnitsFromTenthsMm(page.paperHeight - 200)));
        EXPECT_TRUE(printable.contains(picture->rect))
            << picture->rect.x() << "," << picture->rect.y() << " " << picture->rect.width() << "x"
            << picture->rect.height();
        // Shrunk at most to half, in its proportions.
        EXPECT_GE(picture->rect.height(), 200);
        EXPECT_NEAR(double(picture->rect.width()) / picture->rect.height(), 1.5, 0.02);

        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            expectPageFitsItsPaper(pages[p]);
        }

        // A build again gives the same pages, not one more for the curve.
        ASSERT_EQ(designer->BuildReportPage(), TFastSimpleReport::PageBuild::Built);
        EXPECT_EQ(designer->frReport1.pageCount(), int(pages.size()));

        // The preview counts the pages it draws.
        ReportPreviewDialog preview(pages);
        preview.Preview->updatePreview();
        EXPECT_EQ(preview.Preview->pageCount(), int(pages.size()));
    }
}

// 添加全部 starts the template with a title column as wide as its longest
// title, so no title runs into its value. A longer title typed afterwards
// keeps the template's width: it stays within its column as printed.
TEST_F(ReportPageFitTest, LongTitlesStayInTheirColumn)
{
    designer->AddAllSpeedBtnClick();
    const int width = designer->EditWidth_c->text().toInt();
    EXPECT_GT(width, 134) << "the longest column name is wider than the start value";
    designer->CheckBoxPrintCurve->setChecked(false);
    ASSERT_EQ(designer->BuildReportPage(), TFastSimpleReport::PageBuild::Built);
    const auto pairs = titlesAndValues(designer->frReport1);
    ASSERT_GT(pairs.size(), 20u);
    for (const auto &[title, data] : pairs)
        EXPECT_LT(title->left + reportTextWidth(title->lines[0], title->fontName, title->fontSize),
                  data->left - 5)
            << title->lines[0].toStdString();
    EXPECT_EQ(designer->frReport1.findMemo("Memo_Width_c")->lines, QStringList{QString::number(width)});

    RecordSet &items = *module.ADOTableFastReport;
    items.First();
    items.Edit();
    const QString longer = QStringLiteral("规定非比例延伸强度(MPa)(Rp0.2)");
    items.FieldByName("项目标题").SetAsString(longer);
    items.Post();
    designer->SpeedButtonCreateClick();
    ASSERT_EQ(output.previews, 1);
    EXPECT_EQ(designer->frReport1.findMemo("Memo_Width_c")->lines, QStringList{QString::number(width)});
    ASSERT_FALSE(output.lastPages.empty());
    bool printed = false;
    for (size_t p = 0; p < output.lastPages.size(); ++p) {
        SCOPED_TRACE(p);
        expectPageFitsItsPaper(output.lastPages[p]);
        for (const PreparedItem &item : output.lastPages[p].items)
            printed = printed || (!item.lines.isEmpty() && longer.startsWith(item.lines[0]) &&
                                  item.lines[0].size() >= 8);
    }
    EXPECT_TRUE(printed);
}

// The demonstration's tension template prints each title whole on its line,
// "规定非比例延伸强度(MPa)" included, clear of its value.
TEST_F(ReportPageFitTest, DemonstrationTemplateHoldsItsLongestTitle)
{
    DesignDemoSimpleTemplate(*designer);
    designer->SpeedButtonCreateClick();
    ASSERT_EQ(output.previews, 1);
    const std::vector<PreparedPage> &pages = output.lastPages;
    ASSERT_FALSE(pages.empty());
    QStringList titles;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        expectPageFitsItsPaper(pages[p]);
        for (const PreparedItem &item : pages[p].items)
            if (item.name.startsWith("Memo_CText"))
                titles += item.lines.join('|');
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("规定非比例延伸强度(MPa)"))) << titles.join(' ').toStdString();
    EXPECT_EQ(titles.size(), 12);
    for (const auto &[title, data] : titlesAndValues(designer->frReport1))
        EXPECT_LT(title->left + reportTextWidth(title->lines[0], title->fontName, title->fontSize),
                  data->left - 5)
            << title->lines[0].toStdString();
}
