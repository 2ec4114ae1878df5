#include "kovratest/browse/BrowseFixture.h"

#include "ScopedValue.h"
#include "platform/report/RenderedPageCheck.h"
#include "platform/report/ReportOutput.h"

#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <optional>

namespace {

class BatchReportTest : public BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        output = std::make_unique<PdfReportOutput>(out.path());
        installedOutput.emplace(setReportOutput, output.get());
    }
    void TearDown() override
    {
        installedOutput.reset();
        BrowseFixture::TearDown();
    }

    QString scratch() const { return install.path("Report/tmp.frf"); }

    // Shows only 批号 and 编号 among the listed columns.
    void showTwoColumns()
    {
        const int listed = fieldCount() - 3;
        QString disp(listed, '0');
        disp[module.testADOQuery->FieldIndex("批号") - 1] = '1';
        disp[module.testADOQuery->FieldIndex("编号") - 1] = '1';
        settings("[BrowseTension]\r\nDisp=" + disp + "\r\nTitle=" + QStringLiteral("钢筋拉伸报告") +
                 "\r\nCenterFoot=cf\r\n");
        browse->FormShow();
    }

    std::vector<QStringList> memoTexts(const Report &report) const
    {
        std::vector<QStringList> texts;
        for (const auto &object : report.page(0).objects())
            if (object->kind() == ReportObject::Kind::Memo)
                texts.push_back(static_cast<const ReportMemoView &>(*object).lines);
        return texts;
    }

    QTemporaryDir out;
    std::unique_ptr<PdfReportOutput> output;
    std::optional<ScopedValue> installedOutput;
};

} // namespace

TEST_F(BatchReportTest, PreviewCopiesTheSelectionAndLaysOutThePage)
{
    openBoard(5);
    showTwoColumns();
    selectRows({3, 0, 2}); // clicked out of order
    browse->PrintViewBitBtnClick();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('|').toStdString();
    ASSERT_EQ(output->previews, 1);

    // The work table holds exactly the selected rows in record order, byte for byte.
    const auto source = rows("select * from Tension");
    const auto work = rows("select * from tempTension");
    ASSERT_EQ(work.size(), 3u);
    EXPECT_EQ(work[0], source[0]);
    EXPECT_EQ(work[1], source[2]);
    EXPECT_EQ(work[2], source[3]);
    EXPECT_EQ(work[2].back(), analysisOf(4));
    EXPECT_EQ(work[2][work[2].size() - 2], curveOf(4));
    // The board stands on the last record copied.
    EXPECT_EQ(module.testADOQuery->RecNo(), 4);

    // The saved page, read back: headings, 4 x 2 cells, 4 x 3 + 3 lines.
    Report saved;
    ASSERT_TRUE(saved.loadFromFile(scratch()).ok());
    EXPECT_EQ(saved.page(0).orientation(), ReportOrientation::Portrait);
    const ReportMemoView *title = saved.findMemo("Memo_Caption1");
    ASSERT_TRUE(title);
    EXPECT_EQ(QRect(title->left, title->top, title->width, title->height), QRect(297, 50, 180, 40));
    const ReportMemoView *foot = saved.findMemo("Memo_Centerfoot");
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->top, 1036);
    EXPECT_EQ(memoTexts(saved), (std::vector<QStringList>{{"钢筋拉伸报告"},
                                                          {"cf"},
                                                          {"批号"},
                                                          {"编号"},
                                                          {"批-1"},
                                                          {"1"},
                                                          {"批-3"},
                                                          {"3"},
                                                          {"批-4"},
                                                          {"4"}}));
    int lines = 0;
    for (const auto &object : saved.page(0).objects())
        lines += object->kind() == ReportObject::Kind::Line;
    EXPECT_EQ(lines, 15);
    const ReportObject *leftBorder = saved.page(0).object(saved.page(0).count() - 2);
    // The table starts 10 below the title (50 to 90), not at Top (200): no empty band.
    EXPECT_EQ(QRect(leftBorder->left, leftBorder->top, leftBorder->width, leftBorder->height),
              QRect(20, 100, 0, 80));

    // The built objects were let go; the window's report holds what it loaded.
    EXPECT_TRUE(browse->MemoViewList.empty());
    EXPECT_TRUE(browse->LineViewList.empty());
    EXPECT_EQ(browse->frReport1, saved);
    ASSERT_EQ(output->lastPages.size(), 1u);
    EXPECT_EQ(output->lastPages[0].items.size(), 25u);
}

TEST_F(BatchReportTest, ASecondPreviewReplacesTheRowsAndLandscapeTurnsThePage)
{
    openBoard(4);
    showTwoColumns();
    selectRows({0, 1, 2, 3});
    browse->PrintViewBitBtnClick();
    browse->DelAllBitBtnClick();
    selectRows({1});
    browse->bLandscapePrint = true;
    browse->PrintViewBitBtnClick();
    const auto work = rows("select * from tempTension");
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0], rows("select * from Tension")[1]);
    Report saved;
    ASSERT_TRUE(saved.loadFromFile(scratch()).ok());
    EXPECT_EQ(saved.page(0).orientation(), ReportOrientation::Landscape);
    // The feet stand at the foot of the landscape paper, not below it at the
    // portrait paper's 1036.
    EXPECT_EQ(saved.findMemo("Memo_Centerfoot")->top, 726);
    EXPECT_EQ(output->lastPages.at(0).paperWidth, 2970);
}

TEST_F(BatchReportTest, NoSelectionPreviewsTheHeadingsOnly)
{
    openBoard(3);
    showTwoColumns();
    browse->PrintViewBitBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "未选择打印数据,请选择后重试!");
    EXPECT_EQ(messages.shown[0].caption, "提示信息");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    ASSERT_EQ(output->previews, 1);
    Report saved;
    ASSERT_TRUE(saved.loadFromFile(scratch()).ok());
    EXPECT_EQ(memoTexts(saved), (std::vector<QStringList>{{"钢筋拉伸报告"}, {"cf"}}));
    EXPECT_EQ(saved.page(0).count(), 2);
}

TEST_F(BatchReportTest, AClosedWorkTableIsADatabaseErrorAndTheTableStaysAsItWas)
{
    openBoard(3);
    showTwoColumns();
    selectRows({0});
    browse->PrintViewBitBtnClick();
    ASSERT_EQ(rows("select * from tempTension").size(), 1u);
    module.MultiReportADOTable->Close();
    selectRows({1});
    browse->PrintViewBitBtnClick();
    ASSERT_EQ(messageTexts(), QStringList{"数据库访问错误,请确认数据库是否安装正确!"});
    EXPECT_EQ(messages.shown[0].caption, "KovraTest");
    EXPECT_EQ(rows("select * from tempTension").size(), 1u);
    EXPECT_EQ(output->previews, 2);
}

TEST_F(BatchReportTest, AFailedCopyRollsBackEverything)
{
    openBoard(3);
    showTwoColumns();
    selectRows({0, 1});
    browse->PrintViewBitBtnClick();
    // The second appended row is refused: the emptying and the first row go back too.
    module.MainADOConnection->Execute(
        "create trigger refuse before insert on tempTension when new.\"编号\" = '3' "
        "begin select raise(abort, 'refused'); end");
    browse->DelAllBitBtnClick();
    selectRows({0, 2});
    browse->PrintViewBitBtnClick();
    EXPECT_EQ(messageTexts(), QStringList{"数据库访问错误,请确认数据库是否安装正确!"});
    const auto work = rows("select * from tempTension");
    ASSERT_EQ(work.size(), 2u);
    EXPECT_EQ(work[1], rows("select * from Tension")[1]);
    EXPECT_EQ(module.MultiReportADOTable->RecordCount(), 2);
}

TEST_F(BatchReportTest, PrintLoadsTheScratchFileAsItStands)
{
    openBoard(2);
    showTwoColumns();
    // Nothing to print yet: said so, nothing printed, the program goes on.
    browse->PrintBitBtnClick();
    EXPECT_EQ(messageTexts(), QStringList{"打开文件失败！"});
    EXPECT_EQ(output->prints, 0);

    // A page the designer left there prints as it is.
    Report designed;
    auto memo = ReportMemoView::create("Memo1");
    memo->setBounds(100, 100, 200, 20);
    memo->lines = {"设计器的页"};
    designed.addPage().append(memo);
    ASSERT_TRUE(designed.saveToFile(scratch()).ok());
    browse->PrintBitBtnClick();
    ASSERT_EQ(output->prints, 1);
    EXPECT_TRUE(QFileInfo(output->files.last()).size() > 0);
    ASSERT_EQ(output->lastPages.at(0).items.size(), 1u);
    EXPECT_EQ(output->lastPages[0].items[0].lines, QStringList{"设计器的页"});

    // A damaged file is refused with the reason.
    QFile bad(scratch());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a report");
    bad.close();
    browse->PrintBitBtnClick();
    EXPECT_EQ(output->prints, 1);
    EXPECT_TRUE(messageTexts().last().startsWith("打开文件失败！\n"));
}

TEST_F(BatchReportTest, WithoutAReportFolderThePreviewSaysSoAndStops)
{
    ASSERT_TRUE(QDir(install.path("Report")).removeRecursively());
    openBoard(2);
    showTwoColumns();
    selectRows({0});
    browse->PrintViewBitBtnClick();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].contains(scratch())) << messageTexts()[0].toStdString();
    EXPECT_EQ(output->previews, 0);
    EXPECT_TRUE(rows("select * from tempTension").empty());
    EXPECT_TRUE(browse->MemoViewList.empty());
}

// 数据浏览 → 全选 → 预览 with every column and thirty records, as printed at
// 300 dpi: each sheet within the printable area (the feet aside, which stand
// 5.6 mm above the paper's bottom by their rule, so none is set here), no
// text crossed by a rule, and the preview counting the sheets it draws.
TEST_F(BatchReportTest, EveryColumnOfThirtyRecordsPrintsReadably)
{
    openBoard(30);
    settings("[BrowseTension]\r\nTitle=" + QStringLiteral("拉伸试验批量报表") + "\r\n");
    browse->FormShow();
    browse->SelectAllBitBtnClick();
    browse->PrintViewBitBtnClick();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('|').toStdString();
    const std::vector<PreparedPage> &pages = output->lastPages;
    ASSERT_GT(pages.size(), 1u);
    int cells = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        expectPageFitsItsPaper(pages[p]);
        for (const PreparedItem &item : pages[p].items)
            cells += item.kind == ReportObject::Kind::Memo && !item.name.startsWith("Memo_");
    }
    // Every visible column of every record, and a head row per sheet.
    int columns = 0;
    for (const bool shown : browse->VisibleColumns())
        columns += shown;
    ASSERT_GT(columns, 20);
    EXPECT_GE(cells, columns * 31);
    ReportPreviewDialog preview(pages);
    preview.Preview->updatePreview();
    EXPECT_EQ(preview.Preview->pageCount(), int(pages.size()));
}
