/*
 * Drives the simple report designer through its whole use: loading start values or a stored
 * template, editing the item rows, building curve objects, previewing, and closing with or without
 * saving. The template list window supplies the mode, with EditMode 0 for a new design and 1 for
 * the template in TempletName, so these are set before the designer's FormShow. Item rows live in
 * the fastsimplereport table and are checked there with SQL, not through the grid. Message boxes
 * and prompts are answered from lists filled beforehand, and the texts shown are then compared.
 */
#include "kovratest/reports/ReportFixture.h"

#include "ScopedValue.h"
#include "kovratest/reports/CurvePictures.h"
#include "platform/Chart.h"
#include "platform/RecordSetGrid.h"
#include "platform/report/ReportOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Adds to the fixture a chart with four line series and helpers that build templates object by
// object, so a test can state exactly which names and texts the designer reads back.
class DesignerTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Must be set before the designer fills its captions: with 10 the force axis reads
        // 试验力(kN), with 5 it reads 试验力(N).
        sys.CurMaxLoad = 10;
        makeWindows();
        openBoard("Tension", "B-1");
        // The template window stages the board's record first; the designer's field list comes
        // from that record.
        ASSERT_TRUE(window->FormShow());
        for (int i = 0; i < 4; ++i)
            series[i] = chart.addSeries(SeriesKind::Line);
        // Curve types 0 to 3 map to the four series, other values to null, so a type outside the
        // range never indexes past the array.
        curveSource.emplace(SetBoardCurveSource,
                            [this](int type) { return type >= 0 && type < 4 ? series[type] : nullptr; });
    }

    void TearDown() override
    {
        // The registered lambda captures this, so it is dropped while the fixture and its series
        // still exist.
        curveSource.reset();
        ReportFixture::TearDown();
    }

    // Puts a memo at the end of the page, with one entry in lines for each line of text. An empty
    // text gives a single empty line, not an empty list.
    std::shared_ptr<ReportMemoView> memo(ReportPage &page, const QString &name, const QString &text)
    {
        auto made = ReportMemoView::create(name);
        made->lines = text.split('\n');
        page.append(made);
        return made;
    }

    // An item as the page builder names it: title and data memo, index n.
    void itemObjects(ReportPage &page, const QString &block, const QString &column, int n,
                     const QString &title)
    {
        // Block CT, column 材质 and index 3 give Memo_CTText材质3 for the title and Memo_CTData材质3 for
        // the data.
        memo(page, "Memo_" + block + "Text" + column + QString::number(n), title);
        memo(page, "Memo_" + block + "Data" + column + QString::number(n),
             "[MainDataModule.RepADOQuery." + column + "]");
    }

    // Stores the report under the template name, then points the window at it in edit mode. The
    // next FormShow of the designer reads that file.
    void editTemplate(const QString &name, const Report &report)
    {
        // A failed ASSERT returns from this helper only; the calling test runs on with the
        // previous mode and template name.
        ASSERT_TRUE(report.saveToFile(templatePath(name)).ok());
        window->TempletName = name;
        window->EditMode = 1;
    }

    // Enters new mode the way the user does, through the button handler and not by EditMode alone;
    // one test below sets EditMode without the click to cover the other case.
    void newMode()
    {
        window->EditMode = 0;
        window->NewSpeedButtonClick();
    }

    Chart chart;
    // Null until SetUp adds the series to chart; the index is the curve type.
    ChartSeries *series[4] = {};
    std::optional<ScopedValue> curveSource;
};

} // namespace

TEST_F(DesignerTest, NewModeStartsFromTheStartValues)
{
    newMode();
    designer->EditCaption1->setText("拉伸报告"); // kept from the last use
    designer->LandscapePrintCheckBox->setChecked(true);
    ASSERT_TRUE(designer->FormShow());
    EXPECT_TRUE(items().empty());
    // Layout fields are reset to these texts at each new design, unlike the caption and the
    // landscape box set above, which keep their last values.
    const std::pair<QLineEdit *, const char *> starts[] = {
        {designer->EditTop, "210"},        {designer->EditTitleTop, "100"},   {designer->EditLeft, "100"},
        {designer->EditHeight, "30"},      {designer->EditWidth_c, "134"},    {designer->EditWidth_d, "145"},
        {designer->EditCruveWidth, "600"}, {designer->EditCruveHeight, "400"}};
    for (const auto &[edit, value] : starts)
        EXPECT_EQ(edit->text(), value) << edit->objectName().toStdString();
    EXPECT_EQ(designer->ComboBoxCurveType->currentIndex(), 0);
    EXPECT_EQ(designer->EditCruveCaption->text(), "试验力-时间曲线");
    EXPECT_EQ(designer->EditCruveCaptionX->text(), "时间(s)");
    EXPECT_EQ(designer->EditCruveCaptionY->text(), "试验力(kN)");
    EXPECT_EQ(designer->EditCaption1->text(), "拉伸报告");
    EXPECT_TRUE(designer->LandscapePrintCheckBox->isChecked());

    // Changing the load alone alters no caption; the new unit appears once the change handler has
    // run below.
    sys.CurMaxLoad = 5;
    designer->ComboBoxCurveType->setCurrentIndex(2); // in code: no change handler
    EXPECT_EQ(designer->EditCruveCaption->text(), "试验力-时间曲线");
    designer->ComboBoxCurveTypeChange();
    EXPECT_EQ(designer->EditCruveCaption->text(), "试验力-变形曲线");
    EXPECT_EQ(designer->EditCruveCaptionX->text(), "变形(mm)");
    EXPECT_EQ(designer->EditCruveCaptionY->text(), "试验力(N)");
}

TEST_F(DesignerTest, EditModeReadsTheTemplateBackInOrder)
{
    Report report;
    ReportPage &page = report.addPage();
    // Every setting is stored as the text of a memo with a fixed name. The padded values here show
    // that the hint loses its spaces and tab, and that " 1 " still ticks the landscape box.
    const std::pair<const char *, const char *> settings[] = {{"Memo_Hint", " 拉伸提示\t"},
                                                              {"Memo_Caption1", "标题一"},
                                                              {"Memo_Caption2", "标题二"},
                                                              {"Memo_LeftHead", "左眉"},
                                                              {"Memo_CenterHead", "中眉"},
                                                              {"Memo_RightHead", "右眉"},
                                                              {"Memo_LeftFoot", "左脚"},
                                                              {"Memo_Centerfoot", "中脚"},
                                                              {"Memo_RightFoot", "右脚"},
                                                              {"Memo_Check", " 1 "},
                                                              {"Memo_TitleTop", "80"},
                                                              {"Memo_Top", "220"},
                                                              {"Memo_Left", "90"},
                                                              {"Memo_Height", "28"},
                                                              {"Memo_Width_c", "120"},
                                                              {"Memo_Width_d", "130"},
                                                              {"Memo_Cruve_Height", "300"},
                                                              {"Memo_Cruve_Width", "500"},
                                                              {"Memo_Cruve_Caption", "力位移"},
                                                              {"Memo_Cruve_CaptionX", "位移"},
                                                              {"Memo_Cruve_CaptionY", "力"}};
    for (const auto &[name, text] : settings)
        memo(page, name, text);
    // The picture's name carries the curve type: Picture_LoadStroke selects entry 3 of the combo
    // box, and its presence ticks the print box.
    page.append(ReportPictureView::create("Picture_LoadStroke"));
    // The index counts on across all blocks, from 0 to 6, and does not restart in each one. Rows
    // must come back in this order even though the blocks are mixed.
    itemObjects(page, "H", "批号", 0, "批号");
    itemObjects(page, "H", "编号", 1, " 试样编号 ");
    itemObjects(page, "C", "面积", 2, "面积(mm^2)");
    itemObjects(page, "CT", "材质", 3, "材质");
    itemObjects(page, "C", "最大力", 4, "最大力(kN)");
    itemObjects(page, "FT", "试验人", 5, "试验人");
    itemObjects(page, "F", "试验日期", 6, "日期");
    editTemplate("甲", report);

    ASSERT_TRUE(designer->FormShow());
    // The block letters become the last three flags 通栏, 表头 and 表尾: H sets 表头, F sets 表尾, C sets
    // none, and a T after the letter sets 通栏. FT therefore gives 是, 否, 是. The title comes from the
    // text memo, trimmed.
    EXPECT_EQ(items(), (Rows{{"批号", "批号", "否", "是", "否"},
                             {"编号", "试样编号", "否", "是", "否"},
                             {"面积", "面积(mm^2)", "否", "否", "否"},
                             {"材质", "材质", "是", "否", "否"},
                             {"最大力", "最大力(kN)", "否", "否", "否"},
                             {"试验人", "试验人", "是", "否", "是"},
                             {"试验日期", "日期", "否", "否", "是"}}));
    EXPECT_EQ(designer->EditHint->text(), "拉伸提示");
    EXPECT_EQ(designer->EditCenterFoot->text(), "中脚");
    EXPECT_EQ(designer->EditTitleTop->text(), "80");
    EXPECT_EQ(designer->EditWidth_d->text(), "130");
    EXPECT_TRUE(designer->LandscapePrintCheckBox->isChecked());
    EXPECT_EQ(designer->frReport1.page(0).orientation(), ReportOrientation::Landscape);
    EXPECT_TRUE(designer->CheckBoxPrintCurve->isChecked());
    EXPECT_TRUE(designer->ComboBoxCurveType->isEnabled());
    EXPECT_EQ(designer->ComboBoxCurveType->currentIndex(), 3);
    EXPECT_EQ(designer->EditCruveCaption->text(), "力位移");
    EXPECT_EQ(designer->EditCruveWidth->text(), "500");
    EXPECT_EQ(designer->EditCruveHeight->text(), "300");
    // The last of the seven rows read is left current.
    EXPECT_EQ(module.ADOTableFastReport->RecNo(), 7);

    // Memo_Check variants: "0" and "" untick, a missing memo keeps the box.
    for (const char *check : std::initializer_list<const char *>{"0", "", nullptr}) {
        Report variant;
        if (check)
            memo(variant.addPage(), "Memo_Check", check);
        else
            variant.addPage();
        editTemplate("乙", variant);
        // Ticked before each load, so that an untick by the template can be told from a box left
        // alone.
        designer->LandscapePrintCheckBox->setChecked(true);
        ASSERT_TRUE(designer->FormShow());
        EXPECT_EQ(designer->LandscapePrintCheckBox->isChecked(), check == nullptr)
            << (check ? check : "none");
        // Also shows that rows of the template loaded earlier are gone, since these variants hold
        // no items.
        EXPECT_TRUE(items().empty());
    }
}

TEST_F(DesignerTest, AnObjectIsReadBackOnceAsTheColumnItsDataMemoNames)
{
    // A staging table with a column and the same name with a digit after it.
    execute(
        "create table tempPoints (Num, \"最大力\", \"最大力1\", \"试验状态\", curve blob, analysis blob)");
    // Points the report query at the new table, so the designer takes its columns from there and
    // finds both 最大力 and 最大力1.
    module.RepADOQuery->Close();
    module.RepADOQuery->SetSQL("select * from tempPoints");
    module.RepADOQuery->Open();
    Report report;
    ReportPage &page = report.addPage();
    // With the two item memos the page holds 14 objects, so index 11 is a possible item number and
    // the two spellings really do collide.
    for (int i = 0; i < 12; ++i)
        memo(page, QString("Memo_Filler%1").arg(i), "");
    // "最大力1" + 1 and "最大力" + 11 spell the same name.
    itemObjects(page, "C", "最大力1", 1, "第一次最大力");
    editTemplate("丙", report);
    ASSERT_TRUE(designer->FormShow());
    // Both readings lead to Memo_CText最大力11. The data memo names the column 最大力1, which settles
    // it, and the object must not yield a second row for 最大力.
    EXPECT_EQ(items(), (Rows{{"最大力1", "第一次最大力", "否", "否", "否"}}));
}

TEST_F(DesignerTest, MissingOrBrokenFilesOfTheMode)
{
    // A missing file gives the bare message, while the unreadable one below may have more text
    // after it, hence startsWith there.
    window->TempletName = "无此模板";
    window->EditMode = 1;
    EXPECT_FALSE(designer->FormShow());
    EXPECT_EQ(messages.texts(), QStringList({"打开文件失败！"}));

    messages.shown.clear();
    ASSERT_TRUE(writeFileBytes(templatePath("坏"), "no report"));
    window->TempletName = "坏";
    EXPECT_FALSE(designer->FormShow());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("打开文件失败！"));

    // New mode without its scratch file: one empty page, not the last template.
    messages.shown.clear();
    // EditMode is set directly, so NewSpeedButtonClick has not run in this test.
    window->EditMode = 0;
    ASSERT_TRUE(designer->FormShow());
    EXPECT_EQ(designer->frReport1.pageCount(), 1);
    EXPECT_EQ(designer->frReport1.page(0).count(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DesignerTest, LayoutEditsTakeDigitsBackspaceAndPoints)
{
    QLineEdit *edit = designer->EditHeight;
    edit->clear();
    // The letter, the minus sign and the space are dropped. The filter works key by key and does
    // not judge the number as a whole, so the second point is accepted.
    QTest::keyClicks(edit, "12.5a- .");
    EXPECT_EQ(edit->text(), "12.5.");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "12.5");
    QGuiApplication::clipboard();
    edit->selectAll();
    edit->copy();
    // Drops the selection and puts the cursor at the end; a paste that got through would then show
    // as 12.512.5 instead of replacing the text with itself.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "12.5");
    // The standard context menu offers Paste, which would be another way past the key filter.
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(DesignerTest, FlagsTitlesAndMovesChangeTheCurrentRow)
{
    newMode();
    ASSERT_TRUE(designer->FormShow());
    RecordSet &table = *module.ADOTableFastReport;

    // Nothing acts on an empty table, and no row appears.
    designer->CheckBox_line->setChecked(true);
    designer->CheckBox_line->setChecked(false);
    designer->DBGrid1CellClick();
    // An answer is ready in case the double-click prompts; even then no row may appear. It is
    // cleared below so that it cannot answer a later prompt.
    messages.inputs = {QString("标题")};
    designer->DBGrid1DblClick();
    designer->UpSpeedBtnClick();
    designer->DownSpeedBtnClick();
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(messages.shown.empty());
    messages.inputs.clear();

    for (const char *field : {"批号", "编号", "材质"}) {
        // The selection has to be cleared each time, because Add takes every selected field and
        // earlier ones would be added again.
        designer->FieldListBox->clearSelection();
        designer->FieldListBox->findItems(field, Qt::MatchExactly).first()->setSelected(true);
        designer->AddSpeedBtnClick();
    }
    // Ticking 表头 on a row whose 表尾 is 是 clears the foot.
    table.SetRecNo(2);
    designer->CheckBox_foot->setChecked(true);
    EXPECT_EQ(items()[1], (std::vector<QByteArray>{"编号", "编号", "否", "否", "是"}));
    designer->CheckBox_head->setChecked(true);
    EXPECT_FALSE(designer->CheckBox_foot->isChecked());
    EXPECT_EQ(items()[1], (std::vector<QByteArray>{"编号", "编号", "否", "是", "否"}));
    designer->CheckBox_line->setChecked(true);
    EXPECT_EQ(items()[1], (std::vector<QByteArray>{"编号", "编号", "是", "是", "否"}));

    table.SetRecNo(1);
    // A cell click loads the boxes from the current row. It must not write them back: the row of
    // 批号 still has 否 in all three flags in the full comparison further down.
    designer->DBGrid1CellClick();
    EXPECT_FALSE(designer->CheckBox_line->isChecked());
    EXPECT_FALSE(designer->CheckBox_head->isChecked());
    table.SetRecNo(2);
    designer->DBGrid1CellClick();
    EXPECT_TRUE(designer->CheckBox_line->isChecked());
    EXPECT_TRUE(designer->CheckBox_head->isChecked());

    // Title: unchanged and cancelled write nothing; an emptied text is written.
    const Rows before = items();
    // Answers are used in order: the first double-click gets the title the row already has, the
    // second is cancelled.
    messages.inputs = {QString("编号"), std::nullopt};
    designer->DBGrid1DblClick();
    designer->DBGrid1DblClick();
    EXPECT_EQ(items(), before);
    EXPECT_EQ(messages.prompts.size(), 2);
    messages.inputs = {QString("")};
    designer->DBGrid1DblClick();
    EXPECT_EQ(items()[1][1], QByteArray(""));

    // Moves: the contents change places, the keys stay in order.
    const auto keys = rows("select ID from fastsimplereport order by ID");
    // The first row cannot move up and the last cannot move down; both calls leave the order as it
    // was.
    table.SetRecNo(1);
    designer->UpSpeedBtnClick();
    table.SetRecNo(3);
    designer->DownSpeedBtnClick();
    EXPECT_EQ(items()[0][0], QByteArray("批号"));
    EXPECT_EQ(items()[2][0], QByteArray("材质"));
    // The current row is still 材质 at position 3. It trades places with 编号, whose empty title and
    // flags go along, and the current position follows 材质 to 2.
    designer->UpSpeedBtnClick();
    EXPECT_EQ(items(), (Rows{{"批号", "批号", "否", "否", "否"},
                             {"材质", "材质", "否", "否", "否"},
                             {"编号", "", "是", "是", "否"}}));
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(rows("select ID from fastsimplereport order by ID"), keys);
    // Undoes the move: 材质 returns to position 3 and the order is again 批号, 编号, 材质.
    designer->DownSpeedBtnClick();
    EXPECT_EQ(items()[1][0], QByteArray("编号"));
    EXPECT_EQ(table.RecNo(), 3);

    // A refused second write leaves both rows as they were.
    execute(
        "create trigger refuse before update on fastsimplereport when new.\"项目名称\" = '编号' "
        "and old.ID = (select min(ID) from fastsimplereport) begin select raise(abort, 'move refused'); end");
    // Moving 编号 up needs two updates, 批号 into the second row and 编号 into the first. The trigger
    // refuses only the latter; had the other one stayed, 批号 would stand in both rows.
    const Rows stuck = items();
    table.SetRecNo(2);
    designer->UpSpeedBtnClick();
    EXPECT_EQ(items(), stuck);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("move refused"));
}

TEST_F(DesignerTest, CurveObjectsFollowTheCurveControls)
{
    newMode();
    ASSERT_TRUE(designer->FormShow());
    ReportPage &page = designer->frReport1.page(0);
    // The print box decides first: when it is off, nothing is built whatever the other controls
    // hold.
    designer->CheckBoxPrintCurve->setChecked(false);
    designer->CreateCurveObjects();
    EXPECT_EQ(page.count(), 0);

    designer->CheckBoxPrintCurve->setChecked(true);
    // Sizes are checked before anything is added, so the page stays empty after the message.
    designer->EditCruveHeight->setText("");
    designer->CreateCurveObjects();
    EXPECT_EQ(messages.texts(), QStringList({"曲线高度、曲线宽度不能为空！"}));
    EXPECT_EQ(page.count(), 0);

    // Sizes are stored as plain numbers, so " 0400 " becomes 400, while the caption keeps its
    // spaces and an empty caption still gets its memo.
    designer->EditCruveHeight->setText(" 0400 ");
    designer->EditCruveWidth->setText("600");
    designer->EditCruveCaption->setText(" 题 ");
    designer->EditCruveCaptionX->setText("");
    // With no curve type chosen the five setting memos are written, but neither a picture nor
    // curve.bmp.
    designer->ComboBoxCurveType->setCurrentIndex(-1);
    designer->CreateCurveObjects();
    ASSERT_EQ(page.count(), 5);
    const char *names[] = {"Memo_Cruve_Height", "Memo_Cruve_Width", "Memo_Cruve_Caption",
                           "Memo_Cruve_CaptionX", "Memo_Cruve_CaptionY"};
    for (int i = 0; i < 5; ++i) {
        const auto *m = dynamic_cast<const ReportMemoView *>(page.object(i));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name(), names[i]);
        // These memos only carry the settings for the next load, so they are hidden and all share
        // the same small rectangle.
        EXPECT_FALSE(m->visible);
        EXPECT_EQ(QRect(m->left, m->top, m->width, m->height), QRect(20, 20, 50, 20));
    }
    EXPECT_EQ(designer->frReport1.findMemo("Memo_Cruve_Height")->lines, QStringList({"400"}));
    EXPECT_EQ(designer->frReport1.findMemo("Memo_Cruve_Caption")->lines, QStringList({" 题 "}));
    EXPECT_EQ(designer->frReport1.findMemo("Memo_Cruve_CaptionX")->lines, QStringList({""}));
    EXPECT_FALSE(QFile::exists(install.path("curve.bmp")));

    // Type 1 draws from series[1], so that series needs points before its picture is built.
    for (int i = 0; i < 10; ++i)
        series[1]->addXY(i, i);
    // Left edges that centre a 600 wide picture: 73 + 600 + 73 = 746 in portrait and 228 + 600 +
    // 228 = 1056 in landscape.
    const std::pair<bool, int> papers[] = {{false, 73}, {true, 228}};
    for (const auto &[landscape, left] : papers) {
        // Empties the page from the round before; otherwise its six objects would be counted
        // again. The page reference taken at the start is used throughout.
        designer->ClearReportPage();
        designer->LandscapePrintCheckBox->setChecked(landscape);
        designer->ComboBoxCurveType->setCurrentIndex(1);
        designer->LastRowTop = 212; // the picture fits below it on either paper
        designer->CreateCurveObjects();
        ASSERT_EQ(page.count(), 6);
        const auto *picture = dynamic_cast<const ReportPictureView *>(page.object(5));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->name(), "Picture_DeforTime");
        EXPECT_EQ(picture->bandAlign, BandAlign::Center);
        // The top is LastRowTop plus a gap of 50: 212 + 50 = 262.
        EXPECT_EQ(QRect(picture->left, picture->top, picture->width, picture->height),
                  QRect(left, 262, 600, 400));
        EXPECT_EQ(picture->picture.size(), QSize(600, 400));
        EXPECT_EQ(QImage(install.path("curve.bmp")).size(), QSize(600, 400));
        // The lists hold this build only.
        EXPECT_EQ(designer->MemoViews.size(), 5u);
        EXPECT_EQ(designer->PictureViews.size(), 1u);
    }
}

TEST_F(DesignerTest, APreviewInEditModeLeavesTheTemplateAsItWas)
{
    QTemporaryDir out;
    // Created before the preview, so that it is counted here.
    PdfReportOutput output(out.path());
    Report report;
    memo(report.addPage(), "Memo_Hint", "提示");
    itemObjects(report.page(0), "C", "批号", 0, "批号");
    editTemplate("甲", report);
    // Kept as raw bytes, so that even a rewrite with a small difference would be noticed.
    const QByteArray stored = fileBytes(templatePath("甲"));
    ASSERT_TRUE(designer->FormShow());
    // The template has no Memo_Check, so this tick makes the design differ from the stored file
    // before it is previewed; the result goes to tmp.frf.
    designer->LandscapePrintCheckBox->setChecked(true);
    designer->SpeedButtonCreateClick();
    EXPECT_EQ(output.previews, 1);
    EXPECT_EQ(fileBytes(templatePath("甲")), stored);
    EXPECT_TRUE(QFile::exists(install.path("Report/tmp.frf")));
    EXPECT_TRUE(messages.shown.empty());
}

// 关闭 (and the frame's close button, and Esc) asks before a changed design is
// dropped: 取消 keeps it open, 否 discards, 是 saves first and stays open when
// nothing was saved.
TEST_F(DesignerTest, ClosingAChangedDesignAsksFirst)
{
    settings("[TENSION_Templates]\r\nReportCount=0\r\n");
    newMode();
    designer->show();
    ASSERT_TRUE(designer->isVisible());
    // The same handler serves every answer below; here no answer is queued because no question may
    // come.
    designer->SpeedButtonCancelClick();
    EXPECT_FALSE(designer->isVisible()) << "unchanged: closes at once";
    EXPECT_TRUE(messages.shown.empty());

    const auto addField = [this](const char *field) {
        designer->FieldListBox->clearSelection();
        designer->FieldListBox->findItems(field, Qt::MatchExactly).first()->setSelected(true);
        designer->AddSpeedBtnClick();
    };
    struct Change
    {
        const char *what;
        std::function<void()> make;
    };
    // One entry for each kind of edit: caption text, layout number, check box and item row. Each
    // is made alone after a fresh show, so a kind that is not noticed fails under its own name.
    const Change changes[] = {
        {"title", [this] { designer->EditCaption1->setText("新标题"); }},
        {"layout", [this] { designer->EditTop->setText("220"); }},
        {"landscape", [this] { designer->LandscapePrintCheckBox->toggle(); }},
        {"item", [&] { addField("批号"); }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        designer->show();
        change.make();
        messages.shown.clear();
        // Cancel comes first because the window stays open with its change, which lets the same
        // change be dropped with No straight after.
        messages.answers = {MsgAnswer::Cancel};
        designer->SpeedButtonCancelClick();
        EXPECT_TRUE(designer->isVisible());
        ASSERT_EQ(messages.texts(), QStringList({"报表模板已修改，保存吗?"}));
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNoCancel);
        messages.answers = {MsgAnswer::No};
        // Closes through the window itself, not the button handler, so both ways of closing have
        // to ask.
        designer->close();
        EXPECT_FALSE(designer->isVisible());
        EXPECT_FALSE(QFile::exists(templatePath("留下")));
    }

    // 是 with the name prompt cancelled: nothing saved, the design stays.
    designer->show();
    addField("编号");
    messages.answers = {MsgAnswer::Yes};
    // An empty optional stands for a cancelled prompt, as opposed to an empty name.
    messages.inputs = {std::nullopt};
    designer->SpeedButtonCancelClick();
    EXPECT_TRUE(designer->isVisible());
    // 是 with a name: saved, then closed; a saved design closes without a word.
    messages.answers = {MsgAnswer::Yes};
    messages.inputs = {QString("留下")};
    designer->SpeedButtonCancelClick();
    EXPECT_FALSE(designer->isVisible());
    EXPECT_TRUE(QFile::exists(templatePath("留下")));
    designer->show();
    // Removes the earlier questions, so the final check sees only what this last close shows.
    messages.shown.clear();
    designer->SpeedButtonCancelClick();
    EXPECT_FALSE(designer->isVisible());
    EXPECT_TRUE(messages.shown.empty());
}

// A picture of the designer for a person to look at. Runs only when
// KOVRA_SCREENSHOT_DIR names a folder (under Xvfb with the xcb platform).
TEST_F(DesignerTest, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    Report report;
    ReportPage &page = report.addPage();
    memo(page, "Memo_Caption1", "金属材料拉伸试验报告");
    memo(page, "Memo_Hint", "拉伸报告");
    memo(page, "Memo_Cruve_Height", "400");
    memo(page, "Memo_Cruve_Width", "600");
    page.append(ReportPictureView::create("Picture_LoadDefor"));
    itemObjects(page, "H", "批号", 0, "批号");
    itemObjects(page, "H", "编号", 1, "试样编号");
    itemObjects(page, "C", "材质", 2, "材质");
    itemObjects(page, "CT", "面积", 3, "面积(mm^2)");
    itemObjects(page, "F", "试验人", 4, "试验人");
    editTemplate("截图", report);
    designer->show();
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    designer->grab().save(out + "/simple-designer.png");
    designer->hide();
}
