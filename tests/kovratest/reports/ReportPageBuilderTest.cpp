/*
 * Drives the report designer the way its user does: fill the edits and the item table, build or
 * save, then compare what came out. The first half checks the built page by object names,
 * coordinates and texts. The second half saves templates and compares the files in the Report
 * folder, the bytes of KovraTest.ini and the list of the report window. Items travel through the
 * work table of the data module, which a build reads and may also change, while prompts are
 * answered from a prepared list and shown messages are collected. A later window reads EditMode
 * and TempletName when the designer is shown, so tests set these before calling the designer's
 * FormShow.
 */
#include "kovratest/reports/ReportFixture.h"

#include "kovratest/reports/CurvePictures.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <unistd.h>

namespace {

using Build = TFastSimpleReport::PageBuild;

// Brings each test to the point where a new template has been started and the designer is open
// with its default numbers. The expected coordinates below rest on those defaults: top 210, left
// 100, row height 30, title width 134 and data width 145.
class PageBuilderTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        sys.CurMaxLoad = 10;
        makeWindows();
        openBoard("Tension", "B-1");
        // A failed ASSERT here keeps the test body from running, so tests can use the window and
        // the designer without checking them first.
        ASSERT_TRUE(window->FormShow());
        // Mode 0 saves under a name that is asked for, mode 1 rewrites the template in
        // TempletName. Tests of the second kind set both values and then show the designer again.
        window->EditMode = 0;
        window->NewSpeedButtonClick();
        ASSERT_TRUE(designer->FormShow());
    }

    // Appends one row to the work table. An item belongs to the head or the foot if flagged so and
    // otherwise to the body, and whole gives it a full line instead of half of one. Call order
    // matters: the position in the table becomes the index in the object names and decides which
    // half items share a row.
    void addItem(const QString &name, const QString &title, bool whole = false, bool head = false,
                 bool foot = false)
    {
        RecordSet &table = *module.ADOTableFastReport;
        table.Append();
        table.FieldByName("项目名称").SetAsString(name);
        table.FieldByName("项目标题").SetAsString(title);
        // Flags are stored as the words 是 and 否, not as booleans, and a build can later turn a 否
        // in this column into 是.
        table.FieldByName("通栏").SetAsString(whole ? "是" : "否");
        table.FieldByName("表头").SetAsString(head ? "是" : "否");
        table.FieldByName("表尾").SetAsString(foot ? "是" : "否");
        table.Post();
    }

    // The page's objects from `from` on, as "name left,top,width,height".
    QStringList objects(int from = 0) const
    {
        // Each object becomes one string, so a single comparison covers its name, place, size and
        // order on the page. A missing, extra or reordered object then shows up as a plain list
        // difference.
        QStringList described;
        const ReportPage &page = designer->frReport1.page(0);
        for (int i = from; i < page.count(); ++i) {
            const ReportObject *o = page.object(i);
            described << QString("%1 %2,%3,%4,%5")
                             .arg(o->name())
                             .arg(o->left)
                             .arg(o->top)
                             .arg(o->width)
                             .arg(o->height);
        }
        return described;
    }

    QStringList names() const
    {
        QStringList found;
        // Cuts at the first blank, which works because the item names used here contain no blank
        // themselves.
        for (const QString &o : objects())
            found << o.section(' ', 0, 0);
        return found;
    }

    // Gives a null pointer when the page has no such memo, which the tests use to prove absence.
    // Fetch the memo again after a build instead of keeping the pointer.
    const ReportMemoView *memo(const QString &name) const { return designer->frReport1.findMemo(name); }

    // Raw bytes, so a comparison also catches changed line ends, reordered sections or a different
    // encoding, which a comparison of parsed values would miss.
    QByteArray iniBytes() { return fileBytes(install.path("KovraTest.ini")); }

    QStringList reportFiles() const
    {
        // Sorted by name, so lists taken before and after a save can be compared whatever order
        // the file system reports.
        return QDir(install.path("Report")).entryList(QDir::Files, QDir::Name);
    }
};

// Titles of n bytes: Chinese characters count 2.
QString bytesOfText(int bytes)
{
    // An odd count is filled up with one Latin letter: 5 bytes give two Chinese characters and an
    // a, 56 bytes give 28 characters. Zero gives an empty text.
    return QString(bytes / 2, QChar(0x5B57)) + QString(bytes % 2, 'a');
}

} // namespace

TEST_F(PageBuilderTest, LayoutNumbersAreWholeNumbersOrTheBuildIsRefused)
{
    // A leading blank and a leading zero are accepted, and the page stores the number and not the
    // typed text, so 080 turns into 80.
    designer->EditTop->setText(" 080");
    designer->EditLeft->setText("-5");
    ASSERT_EQ(designer->BuildReportPage(), Build::Built);
    EXPECT_EQ(memo("Memo_Top")->lines, QStringList({"80"}));
    EXPECT_EQ(memo("Memo_Left")->lines, QStringList({"-5"}));
    const QStringList built = objects();
    const int lastRowTop = designer->LastRowTop;
    // With no items the row position stays at the top, and LastRowTop is that position plus the
    // inset of 5 less one row height of 30, here 55.
    EXPECT_EQ(lastRowTop, 80 + 5 - 30);

    QLineEdit *const edits[] = {designer->EditWidth_c, designer->EditWidth_d, designer->EditHeight,
                                designer->EditLeft,    designer->EditTop,     designer->EditTitleTop};
    // One edit at a time is made bad while the others stay valid, so a refusal can only come from
    // the edit under test.
    for (QLineEdit *edit : edits) {
        // The last two are whole numbers that are still refused: 100001 is too large, and the
        // other is the smallest 32-bit integer, which has no positive counterpart in that type.
        for (const char *bad : {"", "12.5", " ", "1a", "100001", "-2147483648"}) {
            SCOPED_TRACE(edit->objectName().toStdString() + " '" + bad + "'");
            const QString kept = edit->text();
            edit->setText(bad);
            messages.shown.clear();
            // A successful build points the data set at RepADOQuery. Clearing it first makes
            // visible whether a refused build got that far; it must still be null afterwards.
            designer->frDBDataSet1.DataSet = nullptr;
            EXPECT_EQ(designer->BuildReportPage(), Build::SettingsRefused);
            EXPECT_EQ(messages.texts(), QStringList({"标题宽度、数据宽度、行高度不能为空！"}));
            // The page and LastRowTop of the earlier good build must survive, so the numbers have
            // to be checked before the old page is cleared.
            EXPECT_EQ(objects(), built);
            EXPECT_EQ(designer->LastRowTop, lastRowTop);
            EXPECT_EQ(designer->frDBDataSet1.DataSet, nullptr);
            // Without putting the good text back, the following passes would be refused because of
            // this edit and would prove nothing about their own.
            edit->setText(kept);
        }
    }
}

TEST_F(PageBuilderTest, SettingsMemosAndTextsWithTheirGeometry)
{
    designer->EditHint->setText(" 提示 ");
    designer->EditCaption1->setText("拉伸试验报告"); // 12 bytes
    designer->EditCaption2->setText("abc");
    designer->EditLeftHead->setText("左眉");
    designer->EditCenterFoot->setText("中a");
    designer->EditRightFoot->setText("右");
    ASSERT_EQ(designer->BuildReportPage(), Build::Built);
    // The eight settings memos come first and share one dummy rectangle, since they only carry
    // values. Text widths follow the byte count: 15 per byte in captions, so 12 bytes give 180,
    // and 7 per byte in head and foot texts, so the 3 bytes of 中a give 21. The second caption sits
    // one caption height of 40 below the first. Empty texts such as the centre head get no memo.
    EXPECT_EQ(
        objects(),
        (QStringList{"Memo_Hint 20,20,50,20", "Memo_Check 20,20,50,20", "Memo_TitleTop 20,20,50,20",
                     "Memo_Top 20,20,50,20", "Memo_Left 20,20,50,20", "Memo_Height 20,20,50,20",
                     "Memo_Width_c 20,20,50,20", "Memo_Width_d 20,20,50,20", "Memo_Caption1 297,100,180,40",
                     "Memo_Caption2 358,140,45,40", "Memo_LeftHead 20,20,28,20",
                     "Memo_Centerfoot 20,1036,21,20", "Memo_RightFoot 20,1036,14,20"}));
    const std::pair<const char *, const char *> settings[] = {
        {"Memo_Hint", " 提示 "}, {"Memo_Check", "0"},   {"Memo_TitleTop", "100"}, {"Memo_Top", "210"},
        {"Memo_Left", "100"},    {"Memo_Height", "30"}, {"Memo_Width_c", "134"},  {"Memo_Width_d", "145"}};
    // Settings travel inside the template as hidden memos, which is how a saved design can later
    // be read back into the edits. The hint keeps its outer blanks, and Memo_Check holds 0 or 1
    // for the landscape box.
    for (const auto &[name, text] : settings) {
        const ReportMemoView *m = memo(name);
        EXPECT_EQ(m->lines, QStringList({text})) << name;
        EXPECT_FALSE(m->visible) << name;
        EXPECT_EQ(m->bandAlign, BandAlign::None) << name;
    }
    const struct
    {
        const char *name;
        int size;
        BandAlign align;
    } texts[] = {{"Memo_Caption1", 18, BandAlign::Center},
                 {"Memo_Caption2", 18, BandAlign::Center},
                 {"Memo_LeftHead", 6, BandAlign::Left},
                 {"Memo_Centerfoot", 6, BandAlign::Center},
                 {"Memo_RightFoot", 6, BandAlign::Right}};
    // The rectangles above give head and foot texts a left of 20 whatever their side; the band
    // alignment checked here is what distinguishes left, centre and right.
    for (const auto &t : texts) {
        const ReportMemoView *m = memo(t.name);
        EXPECT_EQ(m->fontName, "宋体") << t.name;
        EXPECT_EQ(m->fontSize, t.size) << t.name;
        EXPECT_EQ(m->bandAlign, t.align) << t.name;
        EXPECT_TRUE(m->visible) << t.name;
    }
    EXPECT_EQ(memo("Memo_Caption1")->lines, QStringList({"拉伸试验报告"}));
    EXPECT_EQ(designer->frDBDataSet1.DataSet, module.RepADOQuery);

    // Landscape paper is 2100 high; an empty hint is one empty line.
    designer->LandscapePrintCheckBox->setChecked(true);
    designer->EditHint->clear();
    ASSERT_EQ(designer->BuildReportPage(), Build::Built);
    EXPECT_EQ(memo("Memo_Check")->lines, QStringList({"1"}));
    EXPECT_EQ(memo("Memo_Hint")->lines, QStringList({""}));
    // The foot moves up from 1036 to 726 because its top is derived from the paper height, which
    // the landscape box changes.
    EXPECT_EQ(memo("Memo_Centerfoot")->top, 726);

    // Title left for 56 and 60 bytes: -1 and -28 (extended precision).
    const std::pair<int, int> lefts[] = {{56, -1}, {60, -28}, {1, 372}, {0, 0}};
    // The left edge is not held at zero, so a title too wide for the page starts outside it. The
    // width stays 15 per byte in such cases: 60 bytes give 900.
    for (const auto &[bytes, left] : lefts) {
        designer->EditCaption1->setText(bytesOfText(bytes));
        ASSERT_EQ(designer->BuildReportPage(), Build::Built);
        // An empty title has no memo at all, so the geometry checks below would follow a null
        // pointer.
        if (bytes == 0) {
            EXPECT_EQ(memo("Memo_Caption1"), nullptr);
            continue;
        }
        EXPECT_EQ(memo("Memo_Caption1")->left, left) << bytes;
        EXPECT_EQ(memo("Memo_Caption1")->width, 15 * bytes) << bytes;
    }
}

TEST_F(PageBuilderTest, ItemGridOfThreeHalfBodyItems)
{
    designer->EditCaption1->setText("标题");
    designer->EditCaption2->setText("副标题");
    addItem("批号", "批号");
    addItem("编号", "试样编号");
    addItem("材质", "材质");
    ASSERT_EQ(designer->BuildReportPage(), Build::Built);
    // Skips the eight settings memos and the two captions. Columns add up from the left edge: 100,
    // then 234, 379, 513 and 658, by turns 134 and 145 further, and memos are inset by 5. The
    // third item has no partner and ends the table, so its data moves to the third column at 384
    // and its row has no further separators. The number in a line's name is its position on the
    // page. The frame comes last, once its height of two rows is known.
    EXPECT_EQ(objects(10),
              (QStringList{"Line10 100,210,558,0", "Memo_CText批号0 105,215,200,20", "Line12 234,210,0,30",
                           "Memo_CData批号0 239,215,200,20", "Line14 379,210,0,30",
                           "Memo_CText编号1 384,215,200,20", "Line16 513,210,0,30",
                           "Memo_CData编号1 518,215,200,20", "Line18 658,210,0,30", "Line19 100,240,558,0",
                           "Memo_CText材质2 105,245,200,20", "Line21 234,240,0,30",
                           "Memo_CData材质2 384,245,200,20", "Line_Bottom 100,270,558,0",
                           "Line_Left 100,210,0,60", "Line_Right 658,210,0,60"}));
    // The body ends at 270, and 270 + 5 - 30 is the top of the memos in the last row.
    EXPECT_EQ(designer->LastRowTop, 245);
    const ReportMemoView *title = memo("Memo_CText编号1");
    EXPECT_EQ(title->lines, QStringList({"试样编号"}));
    EXPECT_EQ(title->fontName, "宋体");
    EXPECT_EQ(title->fontSize, 12);
    EXPECT_EQ(title->bandAlign, BandAlign::None);
    EXPECT_EQ(memo("Memo_CData编号1")->lines, QStringList({"[MainDataModule.RepADOQuery.编号]"}));
    // Holds the record number of the latest half item placed on the left, here 材质 in row 3. A
    // whole-line item that follows such an item makes the build go back and change it.
    EXPECT_EQ(designer->LeftItemBookmark, 3);
    EXPECT_EQ(module.ADOTableFastReport->RecNo(), 3);
    // Every object on the page is recorded in the lists.
    EXPECT_EQ(designer->MemoViews.size() + designer->LineViews.size(),
              size_t(designer->frReport1.page(0).count()));
}

TEST_F(PageBuilderTest, RowIndicesAndHalfItemsClosingTheirBlock)
{
    // Head, body, body, foot: indices count all rows; the half body item last
    // in its block (a foot item follows) keeps its data cell and line and
    // closes the row; the half foot item last in the table puts its data at
    // the right title place.
    addItem("批号", "批号", false, true);
    addItem("编号", "编号");
    addItem("材质", "材质", false, false, false);
    addItem("面积", "面积");
    addItem("试验人", "试验人", false, false, true);
    // No captions are set, so the items start at object 8. Head and foot items get memos only,
    // while the frame and the separators belong to the body. An unpaired half item keeps its data
    // at 239 if another block follows, but moves it to 384 if it is the last row of the table.
    ASSERT_EQ(designer->BuildReportPage(), Build::Built);
    EXPECT_EQ(objects(8),
              (QStringList{// head: one half item, the row closed (R 210 -> 240)
                           "Memo_HText批号0 105,215,200,20", "Memo_HData批号0 239,215,200,20",
                           // body from 240
                           "Line10 100,240,558,0", "Memo_CText编号1 105,245,200,20", "Line12 234,240,0,30",
                           "Memo_CData编号1 239,245,200,20", "Line14 379,240,0,30",
                           "Memo_CText材质2 384,245,200,20", "Line16 513,240,0,30",
                           "Memo_CData材质2 518,245,200,20", "Line18 658,240,0,30", "Line19 100,270,558,0",
                           "Memo_CText面积3 105,275,200,20", "Line21 234,270,0,30",
                           "Memo_CData面积3 239,275,200,20", "Line23 379,270,0,30",
                           "Line_Bottom 100,300,558,0", "Line_Left 100,240,0,60", "Line_Right 658,240,0,60",
                           // foot from 300, last row of the table
                           "Memo_FText试验人4 105,305,200,20", "Memo_FData试验人4 384,305,200,20"}));
    // Five items take four rows: one for the head, two for the body and one for the foot. The
    // position ends at 210 + 4 * 30 = 330.
    EXPECT_EQ(designer->LastRowTop, 330 + 5 - 30);
}

TEST_F(PageBuilderTest, OnlyHeadOrFootItemsAndAnEmptyTable)
{
    // An empty table: no items and no frame; the curve step still runs.
    designer->CheckBoxPrintCurve->setChecked(true);
    // No curve type is selected, so what the curve step adds here are its five settings memos.
    designer->ComboBoxCurveType->setCurrentIndex(-1);
    ASSERT_EQ(designer->BuildReportPage(), Build::Built);
    EXPECT_EQ(names(),
              (QStringList{"Memo_Hint", "Memo_Check", "Memo_TitleTop", "Memo_Top", "Memo_Left", "Memo_Height",
                           "Memo_Width_c", "Memo_Width_d", "Memo_Cruve_Height", "Memo_Cruve_Width",
                           "Memo_Cruve_Caption", "Memo_Cruve_CaptionX", "Memo_Cruve_CaptionY"}));
    // Nothing moved the row position, so this is 210 + 5 - 30.
    EXPECT_EQ(designer->LastRowTop, 185);

    designer->CheckBoxPrintCurve->setChecked(false);
    addItem("批号", "", true, true);
    addItem("编号", "编号", false, true);
    addItem("材质", "材质", false, false, true);
    ASSERT_EQ(designer->BuildReportPage(), Build::Built);
    // A T after the block letter marks a whole-line item, as in Memo_HTText, and puts its data at
    // 384. With items but no body the frame is still made, with height 0 at 270, where the head
    // ends and the foot begins. The foot therefore starts at the same height as the frame.
    EXPECT_EQ(objects(8),
              (QStringList{"Memo_HTText批号0 105,215,200,20", "Memo_HTData批号0 384,215,200,20",
                           "Memo_HText编号1 105,245,200,20", "Memo_HData编号1 239,245,200,20",
                           "Line_Bottom 100,270,558,0", "Line_Left 100,270,0,0", "Line_Right 658,270,0,0",
                           "Memo_FText材质2 105,275,200,20", "Memo_FData材质2 384,275,200,20"}));
    // An empty title is one empty line.
    EXPECT_EQ(memo("Memo_HTText批号0")->lines, QStringList({""}));
    EXPECT_EQ(designer->LastRowTop, 300 + 5 - 30);
}

TEST_F(PageBuilderTest, AWholeLineItemAfterAHalfLeftItemRebuildsOnce)
{
    // The curve step adds memos with fixed names, so running it in both the abandoned pass and the
    // repeated one would show up as duplicates.
    designer->CheckBoxPrintCurve->setChecked(true);
    designer->ComboBoxCurveType->setCurrentIndex(-1);
    const std::pair<bool, bool> blocks[] = {{true, false}, {false, false}, {false, true}};
    // The same five items go through the head, the body and the foot in turn, since each block has
    // to handle the change by itself.
    for (const auto &[head, foot] : blocks) {
        SCOPED_TRACE(head ? "head" : foot ? "foot" : "body");
        module.ADOTableFastReport->First();
        // Rows of the previous block must go first, as they would shift the indices and the row
        // count.
        while (!module.ADOTableFastReport->IsEmpty())
            module.ADOTableFastReport->Delete();
        addItem("批号", "批号", false, head, foot);
        addItem("编号", "编号", true, head, foot);
        addItem("材质", "材质", false, head, foot);
        // A full item after a completed row changes nothing.
        addItem("面积", "面积", false, head, foot);
        addItem("规格", "规格", true, head, foot);
        ASSERT_EQ(designer->BuildReportPage(), Build::Built);
        const char *h = head ? "是" : "否";
        const char *f = foot ? "是" : "否";
        // The build writes to the work table: 批号 stood alone on the left when the whole-line 编号
        // arrived, so its flag changed from 否 to 是. 材质 and 面积 fill a row together, so 规格 after
        // them leaves both alone.
        EXPECT_EQ(items(), (Rows{{"批号", "批号", "是", h, f},
                                 {"编号", "编号", "是", h, f},
                                 {"材质", "材质", "否", h, f},
                                 {"面积", "面积", "否", h, f},
                                 {"规格", "规格", "是", h, f}}));
        const QStringList built = objects();
        // One set of objects, and the curve step ran once.
        EXPECT_EQ(names().removeDuplicates(), 0);
        EXPECT_EQ(names().count("Memo_Cruve_Height"), 1);
        const QString letter = head ? "H" : foot ? "F" : "C";
        EXPECT_TRUE(names().contains("Memo_" + letter + "TText批号0"));
        EXPECT_TRUE(names().contains("Memo_" + letter + "Text材质2"));
        // The two lists must be cleared together with the page, or they would still hold entries
        // from the abandoned pass.
        EXPECT_EQ(designer->MemoViews.size() + designer->LineViews.size(),
                  size_t(designer->frReport1.page(0).count()));
        // The same table builds the same page without a further change.
        ASSERT_EQ(designer->BuildReportPage(), Build::Built);
        EXPECT_EQ(objects(), built);
        // Rows: 批号, 编号, 材质+面积, 规格.
        EXPECT_EQ(designer->LastRowTop, 210 + 4 * 30 + 5 - 30);
    }
}

TEST_F(PageBuilderTest, AWorkTableFailureEndsTheBuildWithItsText)
{
    // This pair is chosen because it forces the build to change 批号 to a whole line, the one update
    // that the trigger below refuses.
    addItem("批号", "批号");
    addItem("编号", "编号", true);
    execute("create trigger refuse before update on fastsimplereport begin "
            "select raise(abort, 'work table refused'); end");
    EXPECT_EQ(designer->BuildReportPage(), Build::Failed);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("work table refused"));
    // The failed edit has to be given up, or the table would stay in edit state and hold the
    // refused change.
    EXPECT_EQ(module.ADOTableFastReport->GetState(), RecordSet::State::Browse);

    // The save stops there: no name is asked, nothing is written.
    messages.shown.clear();
    const QStringList files = reportFiles();
    // Saving builds the page before it asks for a name, so the same failure ends it without a
    // prompt.
    designer->SpeedButtonSaveClick();
    EXPECT_TRUE(messages.prompts.isEmpty());
    EXPECT_EQ(reportFiles(), files);
}

TEST_F(PageBuilderTest, ASavedTemplateReadsBackIntoTheDesigner)
{
    // The report window reads the settings file when shown, so it is shown again after the file is
    // replaced.
    settings("[TENSION_Templates]\r\nReportCount=0\r\n");
    ASSERT_TRUE(window->FormShow());
    designer->EditWidth_c->setText("120");
    designer->EditTop->setText(" 0250");
    designer->EditHint->setText("拉伸提示");
    designer->EditCaption1->setText("拉伸报告");
    designer->EditCenterFoot->setText("第页");
    designer->EditRightHead->setText("右眉");
    designer->LandscapePrintCheckBox->setChecked(true);
    designer->CheckBoxPrintCurve->setChecked(true);
    designer->ComboBoxCurveType->setCurrentIndex(2);
    // Called by hand after the index is set, as the handler of the box. The curve captions
    // expected further down are never typed in this test.
    designer->ComboBoxCurveTypeChange();
    designer->EditCruveWidth->setText("500");
    designer->EditCruveHeight->setText("300");
    addItem("批号", "批号", false, true);
    addItem("编号", "试样编号", false, true);
    addItem("材质", "材质");
    addItem("面积", "面积(mm^2)", true);
    addItem("最大力", "最大力(kN)");
    addItem("试验人", "试验人", false, false, true);
    messages.inputs = {QString("往返")};
    designer->SpeedButtonSaveClick();
    ASSERT_TRUE(QFile::exists(templatePath("往返")));
    // The whole-line 面积 after the half 材质 on the left made 材质 whole-line.
    const Rows saved = items();
    EXPECT_EQ(saved[2], (std::vector<QByteArray>{"材质", "材质", "是", "否", "否"}));

    // A window that never saw this design reads it back.
    makeWindows();
    ASSERT_TRUE(window->FormShow());
    // Mode and name come before the designer is shown, since that call is what loads the template.
    window->EditMode = 1;
    window->TempletName = "往返";
    ASSERT_TRUE(designer->FormShow());
    EXPECT_EQ(items(), saved);
    // The top comes back as 250 although 0250 was typed, because the template stores the parsed
    // number. A caption that had no memo comes back as an empty edit.
    const std::pair<QLineEdit *, const char *> edits[] = {{designer->EditWidth_c, "120"},
                                                          {designer->EditWidth_d, "145"},
                                                          {designer->EditTop, "250"},
                                                          {designer->EditHint, "拉伸提示"},
                                                          {designer->EditCaption1, "拉伸报告"},
                                                          {designer->EditCaption2, ""},
                                                          {designer->EditCenterFoot, "第页"},
                                                          {designer->EditRightHead, "右眉"},
                                                          {designer->EditCruveWidth, "500"},
                                                          {designer->EditCruveHeight, "300"},
                                                          {designer->EditCruveCaption, "试验力-变形曲线"},
                                                          {designer->EditCruveCaptionX, "变形(mm)"},
                                                          {designer->EditCruveCaptionY, "试验力(kN)"}};
    for (const auto &[edit, value] : edits)
        EXPECT_EQ(edit->text(), value) << edit->objectName().toStdString();
    EXPECT_TRUE(designer->LandscapePrintCheckBox->isChecked());
    EXPECT_TRUE(designer->CheckBoxPrintCurve->isChecked());
    EXPECT_EQ(designer->ComboBoxCurveType->currentIndex(), 2);
}

TEST_F(PageBuilderTest, SaveRegistersANewTemplateForTheTestType)
{
    // Entry 2 names a template without a file: it stays in the settings and counts towards
    // ReportCount, but the window does not list it.
    settings("[System]\r\nMachineType=0\r\n[TENSION_Templates]\r\nReportCount=4\r\n0=甲\r\n1=Abc\r\n"
             "2=丁\r\n3=乙\r\n[COMPRESS_Templates]\r\nReportCount=1\r\n0=压\r\n");
    for (const char *name : {"甲", "Abc", "乙"})
        makeTemplate(name);
    ASSERT_TRUE(window->FormShow());
    ASSERT_EQ(listed(), (QStringList{"甲", "Abc", "乙"}));
    ASSERT_TRUE(designer->FormShow());
    addItem("批号", "批号");

    messages.inputs = {QString("拉伸新")};
    designer->SpeedButtonSaveClick();
    EXPECT_EQ(messages.prompts, QStringList({"新建报表模版: 请输入模版名称"}));
    EXPECT_TRUE(messages.shown.empty());
    Report saved;
    ASSERT_TRUE(saved.loadFromFile(templatePath("拉伸新")).ok());
    EXPECT_NE(saved.findMemo("Memo_CText批号0"), nullptr);
    // The new entry takes the old count, 4, as its key, and the count then becomes 5. Keys are not
    // reused for missing files, and the rest of the file, including the other section, stays as it
    // was byte for byte.
    EXPECT_EQ(
        iniBytes(),
        toGbk("[System]\r\nMachineType=0\r\n[TENSION_Templates]\r\nReportCount=5\r\n0=甲\r\n"
              "1=Abc\r\n2=丁\r\n3=乙\r\n4=拉伸新\r\n[COMPRESS_Templates]\r\nReportCount=1\r\n0=压\r\n"));
    EXPECT_EQ(listed(), (QStringList{"甲", "Abc", "乙", "拉伸新"}));
    // TempletCount follows the entries in the settings, not the list, which shows four names at
    // this point.
    EXPECT_EQ(window->TempletCount, 5);
    EXPECT_EQ(window->EditMode, 0);

    // A listed name (exactly): refused. Letter case differs, or a name deleted
    // from the list earlier: accepted, with a further entry.
    const QByteArray before = iniBytes();
    messages.inputs = {QString("拉伸新")};
    designer->SpeedButtonSaveClick();
    EXPECT_EQ(messages.texts(), QStringList({"报表名重复"}));
    EXPECT_EQ(iniBytes(), before);
    messages.shown.clear();
    // Two answers for two saves, used in order. 丁 is compared with the visible list, where it is
    // absent, and not with the old entry under key 2.
    messages.inputs = {QString("abc"), QString("丁")};
    designer->SpeedButtonSaveClick();
    designer->SpeedButtonSaveClick();
    EXPECT_TRUE(messages.shown.empty());
    IniFile ini(install.path("KovraTest.ini"));
    // Five entries plus the two saves. The old 丁 under key 2 is kept next to the new one under key
    // 6.
    EXPECT_EQ(ini.ReadInteger("TENSION_Templates", "ReportCount", 0), 7);
    EXPECT_EQ(ini.ReadString("TENSION_Templates", "5", ""), "abc");
    EXPECT_EQ(ini.ReadString("TENSION_Templates", "6", ""), "丁");
    EXPECT_EQ(ini.ReadString("TENSION_Templates", "2", ""), "丁");
    EXPECT_EQ(listed(), (QStringList{"甲", "Abc", "乙", "拉伸新", "abc", "丁"}));
    EXPECT_TRUE(QFile::exists(templatePath("abc")));
    EXPECT_TRUE(QFile::exists(templatePath("丁")));

    // Re-shown, the report window lists every entry whose file exists.
    ASSERT_TRUE(window->FormShow());
    // 丁 now appears twice, because both of its entries name the file that the last save created.
    EXPECT_EQ(listed(), (QStringList{"甲", "Abc", "丁", "乙", "拉伸新", "abc", "丁"}));
}

TEST_F(PageBuilderTest, ANewTemplateTakesNoFileAndNoNameOfAnotherType)
{
    // Tension has 报表1; compression (and shear) 压; 旧 is a file no type lists.
    settings("[TENSION_Templates]\r\nReportCount=1\r\n0=报表1\r\n[COMPRESS_Templates]\r\nReportCount=1\r\n"
             "0=压\r\n[SHEAR_Templates]\r\nReportCount=1\r\n0=压\r\n");
    for (const char *name : {"报表1", "压", "旧"})
        makeTemplate(name);
    const QByteArray tension = fileBytes(templatePath("报表1"));
    // The type is switched before the window is shown again, so that it reads the compression
    // section.
    sys.CurrentTestType = 2;
    openBoard("Compress", "C-1");
    ASSERT_TRUE(window->FormShow());
    ASSERT_EQ(listed(), QStringList({"压"}));
    ASSERT_TRUE(designer->FormShow());
    addItem("批号", "批号");
    const QByteArray ini = iniBytes();
    const QStringList files = reportFiles();
    const QString taken = "报表名重复\n已有同名的报表模板，或该名称属于其他试验类型！";

    // Tension's template, the leftover, then tension's name after tension
    // deleted its template (the file gone, the entry kept).
    for (const char *name : {"报表1", "旧", "", "报表1"}) {
        if (!*name) {
            ASSERT_TRUE(QFile::remove(templatePath("报表1")));
            continue;
        }
        SCOPED_TRACE(name);
        messages.shown.clear();
        messages.inputs = {QString(name)};
        designer->SpeedButtonSaveClick();
        EXPECT_EQ(messages.texts(), QStringList({taken}));
        EXPECT_EQ(iniBytes(), ini);
        EXPECT_EQ(listed(), QStringList({"压"}));
        EXPECT_EQ(window->TempletCount, 1);
        EXPECT_EQ(window->EditMode, 0);
    }
    // The refused save must not have created the file either. It is then put back with its old
    // bytes, so that the folder can be compared with the list taken at the start.
    EXPECT_FALSE(QFile::exists(templatePath("报表1")));
    ASSERT_TRUE(writeFileBytes(templatePath("报表1"), tension));
    EXPECT_EQ(reportFiles(), files);

    // A name that is nobody's saves as before.
    messages.shown.clear();
    messages.inputs = {QString("压2")};
    designer->SpeedButtonSaveClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(listed(), QStringList({"压", "压2"}));
    EXPECT_EQ(fileBytes(templatePath("报表1")), tension);

    // Edit mode rewrites compression's own 压, which shear registers too.
    const QByteArray registered = iniBytes();
    const QByteArray before = fileBytes(templatePath("压"));
    // Edit mode skips the test for taken names, which would otherwise refuse 压 for its existing
    // file and for shear's entry. Only the template changes; the settings file stays the same.
    window->EditMode = 1;
    window->TempletName = "压";
    ASSERT_TRUE(designer->FormShow());
    designer->EditCaption1->setText("压缩报告");
    designer->SpeedButtonSaveClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_NE(fileBytes(templatePath("压")), before);
    EXPECT_EQ(iniBytes(), registered);
}

TEST_F(PageBuilderTest, NamesThatEndTheSaveBeforeAnythingIsWritten)
{
    settings("[TENSION_Templates]\r\nReportCount=1\r\n0=甲\r\n");
    makeTemplate("甲");
    ASSERT_TRUE(window->FormShow());
    ASSERT_TRUE(designer->FormShow());
    const QByteArray ini = iniBytes();
    const QStringList files = reportFiles();

    // Cancelled or empty: nothing at all, no message.
    messages.inputs = {std::nullopt, QString("")};
    designer->SpeedButtonSaveClick();
    designer->SpeedButtonSaveClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(messages.prompts.size(), 2);

    // Names that would leave the folder, hold control characters, lose their
    // blanks or quotes in the settings file, hold what GBK cannot, or are the
    // scratch template.
    for (const QString &name :
         {QString("a/b"), QString("a\\b"), QString(".."), QString("..\\x"), QString("x\ty"), QString(" 报告"),
          QString("报告 "), QString("\"报告\""), QString("tmp"), QString::fromUtf8("표")}) {
        SCOPED_TRACE(name.toStdString());
        messages.shown.clear();
        messages.inputs = {name};
        designer->SpeedButtonSaveClick();
        // One message per name, and no second prompt follows; the save ends with the refusal.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.startsWith("模版名称无效！"));
    }
    // Compared once after the loop, which is enough, since a write by any of the names would still
    // show here.
    EXPECT_EQ(iniBytes(), ini);
    EXPECT_EQ(reportFiles(), files);
    EXPECT_EQ(listed(), QStringList({"甲"}));
    EXPECT_EQ(window->TempletCount, 1);

    // A name the file system refuses (too long): the write's failure is
    // shown, nothing is registered.
    messages.shown.clear();
    // The characters are valid in a name, so this passes the name check and fails only at the
    // write. In UTF-8 they take 600 bytes, well over the 255 that common file systems allow for
    // one name.
    messages.inputs = {QString(200, QChar(0x5B57))};
    designer->SpeedButtonSaveClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("保存文件失败！"));
    EXPECT_EQ(iniBytes(), ini);
    EXPECT_EQ(listed(), QStringList({"甲"}));
}

TEST_F(PageBuilderTest, AMissingFolderOrSettingsFileRegistersNothing)
{
    settings("[TENSION_Templates]\r\nReportCount=1\r\n0=甲\r\n");
    makeTemplate("甲");
    ASSERT_TRUE(window->FormShow());
    ASSERT_TRUE(designer->FormShow());
    const QByteArray ini = iniBytes();

    // The folder Report gone: the message, and the program goes on.
    ASSERT_TRUE(QDir(install.path("Report")).removeRecursively());
    messages.inputs = {QString("新")};
    designer->SpeedButtonSaveClick();
    EXPECT_EQ(messages.texts(), QStringList({"Report文件夹不存在，请重新安装软件！"}));
    EXPECT_EQ(iniBytes(), ini);
    EXPECT_EQ(listed(), QStringList({"甲"}));

    // The settings file cannot be written: the template file goes again,
    // nothing is listed or counted.
    ASSERT_TRUE(QDir().mkpath(install.path("Report")));
    ASSERT_TRUE(QFile::remove(install.path("KovraTest.ini")));
    // A folder under the name of the settings file makes writing fail whatever the user's rights
    // are, so this also works when the tests run as root.
    ASSERT_TRUE(QDir().mkpath(install.path("KovraTest.ini")));
    messages.shown.clear();
    messages.inputs = {QString("新")};
    designer->SpeedButtonSaveClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("模版登记失败！"));
    // The template is written before it is registered, so a failed registration has to remove the
    // file again. If it stayed behind, the retry below would be refused as a name already taken.
    EXPECT_FALSE(QFile::exists(templatePath("新")));
    EXPECT_EQ(listed(), QStringList({"甲"}));
    EXPECT_EQ(window->TempletCount, 1);

    // With the file back the same name saves.
    ASSERT_TRUE(QDir(install.path("KovraTest.ini")).removeRecursively());
    // The bytes are written anew, because the blocking folder took the place of the original file.
    writeGbkFile(install.path("KovraTest.ini"), "[TENSION_Templates]\r\nReportCount=1\r\n0=甲\r\n");
    messages.shown.clear();
    messages.inputs = {QString("新")};
    designer->SpeedButtonSaveClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(listed(), QStringList({"甲", "新"}));
}

TEST_F(PageBuilderTest, EditModeRewritesTheTemplateOnly)
{
    settings("[TENSION_Templates]\r\nReportCount=1\r\n0=甲\r\n");
    makeTemplate("甲");
    ASSERT_TRUE(window->FormShow());
    window->EditMode = 1;
    window->TempletName = "甲";
    ASSERT_TRUE(designer->FormShow());
    // Taken after the designer has opened the template, so the later comparison covers the save
    // alone.
    const QByteArray ini = iniBytes();
    designer->EditCaption1->setText("新标题");
    addItem("批号", "批号");
    designer->SpeedButtonSaveClick();
    EXPECT_TRUE(messages.prompts.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
    Report saved;
    ASSERT_TRUE(saved.loadFromFile(templatePath("甲")).ok());
    ASSERT_NE(saved.findMemo("Memo_Caption1"), nullptr);
    EXPECT_EQ(saved.findMemo("Memo_Caption1")->lines, QStringList({"新标题"}));
    EXPECT_EQ(iniBytes(), ini);
    EXPECT_EQ(listed(), QStringList({"甲"}));
    // The window stays in edit mode, so the second save below rewrites the same template without a
    // prompt.
    EXPECT_EQ(window->EditMode, 1);

    // A failed write says so and leaves the old file whole.
    const QByteArray stored = fileBytes(templatePath("甲"));
    // Only the folder loses its write permission, not the template file. The save still has to
    // fail, so it must need a new entry in the folder and not write into the old file, which is
    // what keeps that file whole.
    ASSERT_TRUE(QFile::setPermissions(install.path("Report"), QFile::ReadOwner | QFile::ExeOwner));
    designer->EditCaption1->setText("再改");
    designer->SpeedButtonSaveClick();
    // Restored before anything is checked, because a failing ASSERT leaves the test at once and
    // the folder would stay locked for the cleanup.
    ASSERT_TRUE(QFile::setPermissions(install.path("Report"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Root is not bound by the folder's permissions, so for root the save succeeds and there is no
    // failure to check.
    if (::geteuid() != 0) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.startsWith("保存文件失败！"));
        EXPECT_EQ(fileBytes(templatePath("甲")), stored);
    }
}
