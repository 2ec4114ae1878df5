/*
 * Drives the report window's handlers directly and checks what they leave in the database, the
 * settings file, the template files and the list of shown messages. Most tests follow one path:
 * open a board's record, write a settings section and its template files, call FormShow to stage
 * the record and fill the list, choose a name, then click a button. The order matters, because
 * FormShow reads the test type, the open record and the settings as they stand at that moment.
 * Dialogs and message boxes are recorded instead of waiting for a user, and answers to questions
 * are queued before the click that asks them.
 */
#include "kovratest/reports/ReportFixture.h"

#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportOutput.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Adds to the shared fixture a way to pick a template as a user would, and a snapshot of the
// buttons that depend on that choice.
class TempleReportTest : public ReportFixture
{
protected:
    // The base set-up runs first because the windows are made on top of what it prepares. FormShow
    // is left to each test, so that a test can arrange its records and settings beforehand.
    void SetUp() override
    {
        ReportFixture::SetUp();
        makeWindows();
    }

    // Selects a listed name and moves the mouse over the list, then clicks.
    void choose(const QString &name)
    {
        // Looks the name up by exact text and takes the first match, which matters when a list
        // holds a name twice. A failed ASSERT here returns from this helper but not from the test
        // that called it.
        const auto found = window->TempletListBox->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        found.first()->setSelected(true);
        window->TempletListBoxMouseMove();
        window->TempletListBoxClick();
    }

    // The result follows the order of the braces: edit, delete, print, preview, design. New and
    // Cancel are left out because they stay enabled without a selection.
    std::vector<bool> templateButtons() const
    {
        std::vector<bool> enabled;
        for (QToolButton *b : {window->EditSpeedButton, window->DeleteSpeedButton, window->PrintSpeedButton,
                               window->PreviewSpeedButton, window->DesignSpeedButton})
            enabled.push_back(b->isEnabled());
        return enabled;
    }
};

// Five entries, one for each button in templateButtons; a button added there needs a longer vector
// here, or every comparison fails on size.
const std::vector<bool> allOff(5, false);
const std::vector<bool> allOn(5, true);

} // namespace

TEST_F(TempleReportTest, WindowComponentsAndInitialStates)
{
    // The global pointers have to name the very objects the fixture owns, since other code reaches
    // the windows through them.
    EXPECT_EQ(TempleReport, window.get());
    EXPECT_EQ(FastSimpleReport, designer.get());
    EXPECT_EQ(window->windowTitle(), "报表打印");
    EXPECT_EQ(window->size(), QSize(428, 335));
    EXPECT_EQ(window->TempletListBox->size(), QSize(342, 278));
    EXPECT_EQ(window->TempletListBox->toolTip(), "选择报表模板");
    // States as they are before the first FormShow: print and preview start enabled here, while
    // FormShow turns all five template buttons off.
    const struct
    {
        QToolButton *button;
        const char *name;
        const char *caption;
        const char *hint;
        bool enabled;
    } buttons[] = {{window->DesignSpeedButton, "DesignSpeedButton", "高级", "使用设计器设计报表", false},
                   {window->PrintSpeedButton, "PrintSpeedButton", "打印", "打印报表", true},
                   {window->PreviewSpeedButton, "PreviewSpeedButton", "预览", "预览报表", true},
                   {window->CancelSpeedButton, "CancelSpeedButton", "关闭", "关闭窗体", true},
                   {window->NewSpeedButton, "NewSpeedButton", "新建", "新建模版", true},
                   {window->EditSpeedButton, "EditSpeedButton", "编辑", "编辑模版", false},
                   {window->DeleteSpeedButton, "DeleteSpeedButton", "删除", "删除模版", false}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        // Finding the button by object name ties the name to the member, so swapping two names
        // fails even when the captions are right.
        EXPECT_EQ(window->findChild<QToolButton *>(b.name), b.button);
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->toolTip(), b.hint);
        EXPECT_EQ(b.button->isEnabled(), b.enabled);
    }
    EXPECT_EQ(window->Label1->text(), "报表打印模版：");
    // Destroying the window must also clear the global pointer, or later users would follow it to
    // a deleted object.
    window.reset();
    EXPECT_EQ(TempleReport, nullptr);
}

TEST_F(TempleReportTest, ShowStagesTheBoardsRecordAsTheOnlyRowOfItsTypesTable)
{
    // Every byte value, NULs and bytes that are no valid text included.
    QByteArray curve;
    // 7 and 256 share no factor, so the bytes run through all 256 values before repeating: 0, 7,
    // 14 and so on, with i = 37 giving 259 % 256 = 3. The 4096 bytes hold each value 16 times.
    for (int i = 0; i < 4096; ++i)
        curve.append(char(i * 7 % 256));
    // The explicit length builds 915 bytes: 912 NULs, then three bytes that are not valid UTF-8.
    // Treating the column as a C string would cut it to nothing, and a text conversion would
    // change its end.
    const QByteArray analysis = QByteArray(912, '\0') + QByteArray("\xff\xfe\x80", 3);
    // Each code is paired with its board table and its staging table. The codes are not
    // consecutive, so the list goes from 1 up to 101 to catch a lookup that takes the code as a
    // plain index.
    const struct
    {
        int32_t code;
        const char *table;
        const char *staging;
    } cases[] = {{1, "Tension", "tempTension"},
                 {8, "SteelWireStrand", "tempSteelWireStrand"},
                 {16, "HuiTan", "tempHuiTan"},
                 {101, "Spring", "tempSpring"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Set before FormShow, which picks the staging table from this code.
        sys.CurrentTestType = c.code;
        // Rows another writer left behind (a batch selection, say).
        for (const char *batch : {"old-1", "old-2"})
            execute(QString("insert into \"%1\" (\"批号\") values (?)").arg(c.staging), {batch});
        openBoard(c.table, QString("B-%1").arg(c.code), curve, analysis);

        ASSERT_TRUE(window->FormShow());
        EXPECT_EQ(module.RepADOQuery->SQL(), QString("select * from \"%1\"").arg(c.staging));
        EXPECT_EQ(window->frDBDataSet1.DataSet, module.RepADOQuery);
        // Two old rows were inserted above, so a count of 1 proves that staging empties the table
        // before it copies the board's record.
        EXPECT_EQ(module.RepADOQuery->RecordCount(), 1);
        EXPECT_EQ(window->frDBDataSet1.resolver()("批号"), QString("B-%1").arg(c.code));
        // An unknown column resolves to an empty string and raises no message, as the check after
        // the loop confirms.
        EXPECT_EQ(window->frDBDataSet1.resolver()("no such column"), "");

        // Both sides are read with "select *", so the comparison also requires the two tables to
        // have their columns in the same order.
        const auto staged = rows(QString("select * from \"%1\"").arg(c.staging));
        const auto board =
            rows(QString("select * from \"%1\" where \"批号\" = 'B-%2'").arg(c.table).arg(c.code));
        ASSERT_EQ(staged.size(), 1u);
        ASSERT_EQ(board.size(), 1u);
        EXPECT_EQ(staged[0], board[0]); // every column, curve and analysis byte for byte
        // The analysis is the last column and the curve the one before it. Comparing them with the
        // source bytes as well catches damage that happened on the way into the board table, which
        // both rows would share.
        EXPECT_EQ(staged[0].back(), analysis);
        EXPECT_EQ(staged[0][staged[0].size() - 2], curve);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TempleReportTest, AnEmptyBoardStagesOneEmptyRow)
{
    // The query is open but finds no record. Staging still has to replace the old row, so that a
    // report prints blanks and not the previous specimen's values.
    module.testADOQuery->SetSQL("select * from Tension");
    module.testADOQuery->Open();
    execute("insert into tempTension (\"批号\") values ('old')");
    ASSERT_TRUE(window->FormShow());
    const auto staged = rows("select \"批号\" from tempTension");
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_TRUE(staged[0][0].isEmpty());
}

TEST_F(TempleReportTest, ATestTypeOutsideTheTableStagesNothing)
{
    openBoard("Tension", "B-1");
    execute("insert into tempTension (\"批号\") values ('old')");
    // 0 lies below the first code, and 19 is another number without a table. Both must stop
    // FormShow before it touches any staging table.
    for (int32_t code : {0, 19}) {
        messages.shown.clear();
        sys.CurrentTestType = code;
        EXPECT_FALSE(window->FormShow());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.contains(QString::number(code)));
        // The leftover row is still there, so the refusal came before any delete.
        EXPECT_EQ(rows("select \"批号\" from tempTension"), (std::vector<std::vector<QByteArray>>{{"old"}}));
        EXPECT_EQ(window->TempletListBox->count(), 0);
    }
}

TEST_F(TempleReportTest, TheListHoldsRegisteredNamesInKeyOrderWhoseFileExists)
{
    openBoard("Tension", "B-1");
    // Seven keys, of which three give a list entry: 0, 2 and the repeated name at 3. Key 1 has no
    // file, 4 and 5 contain path separators, and 6 is empty. The other section's name has a file
    // too, but belongs to another test type.
    settings("[TENSION_Templates]\r\nReportCount=7\r\n0=甲\r\n1=乙\r\n2=丙\r\n3=甲\r\n4=../outside\r\n"
             "5=sub/name\r\n6=\r\n[BEND_Templates]\r\nReportCount=1\r\n0=弯曲\r\n");
    for (const char *name : {"甲", "丙", "弯曲"})
        makeTemplate(name);
    // Files the bad names would reach if they were taken as paths.
    makeTemplate("../outside");
    ASSERT_TRUE(QDir().mkpath(install.path("Report/sub")));
    makeTemplate("sub/name");
    makeTemplate("");

    ASSERT_TRUE(window->FormShow());
    // A name registered twice is listed twice; duplicates are not merged.
    EXPECT_EQ(listed(), QStringList({"甲", "丙", "甲"}));
    // The count and the names keep all seven entries, so a row number in the list is not an index
    // into TempletNames: row 1 shows the name stored at index 2.
    EXPECT_EQ(window->TempletCount, 7);
    EXPECT_EQ(window->TempletNames, QStringList({"甲", "乙", "丙", "甲", "../outside", "sub/name", ""}));
    EXPECT_EQ(templateButtons(), allOff);
    EXPECT_TRUE(window->TempletListBox->selectedItems().isEmpty());

    // A type without a section, and one whose count is 0.
    for (const char *text : {"", "[TENSION_Templates]\r\nReportCount=0\r\n0=甲\r\n"}) {
        // In the second text the count of 0 wins over the entry that follows it, although that
        // template's file exists.
        settings(text);
        ASSERT_TRUE(window->FormShow());
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_EQ(window->TempletCount, 0);
        EXPECT_EQ(templateButtons(), allOff);
        EXPECT_TRUE(window->NewSpeedButton->isEnabled());
        EXPECT_TRUE(window->CancelSpeedButton->isEnabled());
    }
    EXPECT_TRUE(messages.shown.empty());
}

// Opened, no template is drawn as chosen (selected, or current in the list
// that has the focus) while the buttons are off; what the keys select is
// what the buttons act on, and a selection taken away turns them off.
TEST_F(TempleReportTest, WhatLooksSelectedIsWhatTheButtonsActOn)
{
    openBoard("Tension", "B-1");
    settings("[TENSION_Templates]\r\nReportCount=2\r\n0=拉伸报告\r\n1=乙\r\n");
    makeTemplate("拉伸报告");
    makeTemplate("乙");
    QListWidget *list = window->TempletListBox;
    // Counts a row as chosen if it is selected or current, because Qt can draw either one as a
    // highlight, and the two can differ.
    const auto looksChosen = [list] {
        QStringList chosen;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected() || list->currentRow() == row)
                chosen << list->item(row)->text();
        return chosen;
    };
    // No explicit FormShow here: showing the window is what fills the list.
    window->show();
    // The list takes the focus as the window opens.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // Sent directly, so the test does not depend on the platform activating the window.
    QCoreApplication::sendEvent(list, &focus);
    EXPECT_EQ(looksChosen(), QStringList());
    EXPECT_EQ(templateButtons(), allOff);

    // The first Down has to land on the first row. Had a row already been current, the key would
    // have moved on to the second.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(looksChosen(), QStringList{"拉伸报告"});
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(window->TempletName, "拉伸报告");
    EXPECT_EQ(templateButtons(), allOn);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(window->TempletName, "乙");
    EXPECT_EQ(templateButtons(), allOn);

    // clearSelection leaves the current row in place, so the buttons must follow the selection and
    // not the current row.
    list->clearSelection();
    EXPECT_EQ(templateButtons(), allOff);
    window->hide();
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TempleReportTest, TheHintIsTheSelectedTemplatesTrimmedHintMemo)
{
    openBoard("Tension", "B-1");
    settings("[TENSION_Templates]\r\nReportCount=3\r\n0=甲\r\n1=乙\r\n2=丙\r\n");
    // The white space is at the outer ends of the joined text: the leading blank and tab, and the
    // line break and blank after the second line. The break between the two lines has to survive
    // the trimming.
    makeTemplate("甲", QStringList{" \t拉伸试验报告", "第二行\r\n "});
    makeTemplate("乙"); // no hint memo
    makeTemplate("丙", QStringList{"丙的提示"});
    ASSERT_TRUE(window->FormShow());

    // No selection: a mouse move does nothing.
    window->TempletListBoxMouseMove();
    window->TempletListBoxClick();
    EXPECT_EQ(window->TempletListBox->toolTip(), "选择报表模板");
    EXPECT_EQ(window->TempletName, "");
    EXPECT_EQ(templateButtons(), allOff);

    // The template without a hint is chosen first, to show that it leaves the default hint alone;
    // choosing it again later shows that it also keeps the hint of the template before it.
    choose("乙");
    EXPECT_EQ(window->TempletName, "乙");
    EXPECT_EQ(window->TempletListBox->toolTip(), "选择报表模板");
    EXPECT_EQ(templateButtons(), allOn);

    choose("甲");
    EXPECT_EQ(window->TempletListBox->toolTip(), "拉伸试验报告\n第二行");
    choose("乙");
    EXPECT_EQ(window->TempletName, "乙");
    EXPECT_EQ(window->TempletListBox->toolTip(), "拉伸试验报告\n第二行");

    // Name and hint outlive the next show; the buttons do not.
    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(window->TempletName, "乙");
    EXPECT_EQ(window->TempletListBox->toolTip(), "拉伸试验报告\n第二行");
    EXPECT_EQ(templateButtons(), allOff);
}

TEST_F(TempleReportTest, PrintAndPreviewFillTheStagedRowAndEmptyTheWorkTable)
{
    // Declared before the output object, so the directory is removed after the output has been
    // destroyed.
    QTemporaryDir out;
    PdfReportOutput output(out.path());
    openBoard("Tension", "批-0042");
    settings("[TENSION_Templates]\r\nReportCount=1\r\n0=甲\r\n");
    makeTemplate("甲");
    ASSERT_TRUE(window->FormShow());
    choose("甲");

    for (bool print : {true, false}) {
        SCOPED_TRACE(print);
        // Three rows are put in on each pass, so that printing and previewing each have to empty
        // the work table themselves.
        for (int i = 0; i < 3; ++i)
            execute("insert into fastsimplereport (\"项目名称\") values ('x')");
        const int before = int(output.files.size());
        print ? window->PrintSpeedButtonClick() : window->PreviewSpeedButtonClick();
        ASSERT_EQ(int(output.files.size()), before + 1);
        EXPECT_TRUE(QFileInfo(output.files.last()).size() > 0);
        ASSERT_EQ(output.lastPages.size(), 1u);
        ASSERT_EQ(output.lastPages[0].items.size(), 1u);
        // The memo's field is filled from the staged row, so the specimen's own batch number
        // appears after the label.
        EXPECT_EQ(output.lastPages[0].items[0].lines, QStringList({"批号:批-0042"}));
        EXPECT_TRUE(rows("select * from fastsimplereport").empty());
        EXPECT_EQ(module.DataSourceFastReport->DataSet(), module.ADOTableFastReport);
    }
    EXPECT_EQ(output.prints, 1);
    EXPECT_EQ(output.previews, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TempleReportTest, AMissingWorkTableOrTemplateFileStopsOnlyThatClick)
{
    QTemporaryDir out;
    PdfReportOutput output(out.path());
    openBoard("Tension", "B-1");
    settings("[TENSION_Templates]\r\nReportCount=2\r\n0=甲\r\n1=乙\r\n");
    makeTemplate("甲");
    makeTemplate("乙");
    ASSERT_TRUE(window->FormShow());
    choose("甲");

    // The file went after the list was filled: no other template prints in its place.
    ASSERT_TRUE(QFile::remove(templatePath("甲")));
    // The selection still names the removed file, so the click has to notice the loss itself.
    window->PrintSpeedButtonClick();
    EXPECT_EQ(messages.texts(), QStringList({"打开文件失败！"}));

    // A file that is no template.
    messages.shown.clear();
    // Chosen while the file is still a good template, so the preview click is the first step to
    // meet the bad bytes.
    choose("乙");
    ASSERT_TRUE(writeFileBytes(templatePath("乙"), "not a report"));
    window->PreviewSpeedButtonClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    // Only the start is compared, as a further line follows the fixed text when the file exists
    // but cannot be read as a template.
    EXPECT_TRUE(messages.shown[0].text.startsWith("打开文件失败！\n"));

    messages.shown.clear();
    // The template is made good again, which leaves the dropped table as the sole reason for the
    // two messages.
    makeTemplate("乙");
    execute("drop table fastsimplereport");
    window->PrintSpeedButtonClick();
    window->PreviewSpeedButtonClick();
    EXPECT_EQ(messages.texts(), QStringList({"连接数据库失败！fastsimplereport表不存在！",
                                             "连接数据库失败！fastsimplereport表不存在！"}));
    EXPECT_TRUE(output.files.isEmpty());
    // The window goes on: the other buttons still act.
    EXPECT_TRUE(window->FormShow());
    // The first template's file was removed above, so filling the list again drops its name.
    EXPECT_EQ(listed(), QStringList({"乙"}));
}

TEST_F(TempleReportTest, DeleteRemovesItemAndFileButNotTheEntry)
{
    openBoard("Tension", "B-1");
    settings("[TENSION_Templates]\r\nReportCount=2\r\n0=甲\r\n1=乙\r\n");
    // Kept to prove later that deleting a template does not write to the settings file.
    const QByteArray settingsBytes = fileBytes(install.path("KovraTest.ini"));
    makeTemplate("甲");
    makeTemplate("乙");
    ASSERT_TRUE(window->FormShow());
    choose("甲");

    // Answers are taken from this queue, so it is filled before the click. With No, the item and
    // the file must both stay.
    messages.answers = {MsgAnswer::No};
    window->DeleteSpeedButtonClick();
    EXPECT_EQ(listed(), QStringList({"甲", "乙"}));
    EXPECT_TRUE(QFile::exists(templatePath("甲")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "真的要删除该报表模板吗?");
    EXPECT_EQ(messages.shown[0].caption, "提示");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);

    messages.answers = {MsgAnswer::Yes};
    window->DeleteSpeedButtonClick();
    EXPECT_EQ(listed(), QStringList({"乙"}));
    EXPECT_FALSE(QFile::exists(templatePath("甲")));
    EXPECT_TRUE(QFile::exists(templatePath("乙")));
    EXPECT_EQ(fileBytes(install.path("KovraTest.ini")), settingsBytes);
    // Nothing is selected, so nothing may act on the deleted name.
    EXPECT_EQ(window->TempletName, "");
    EXPECT_EQ(templateButtons(), allOff);
    messages.shown.clear();
    // With the name cleared, delete asks no question and edit opens no dialog.
    window->DeleteSpeedButtonClick();
    window->EditSpeedButtonClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(modal.empty());

    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(listed(), QStringList({"乙"}));
    // The count still includes the deleted template's entry, since the settings keep it; the list
    // leaves it out because its file is gone.
    EXPECT_EQ(window->TempletCount, 2);
}

TEST_F(TempleReportTest, DeleteLeavesATemplateAnotherTypeRegisters)
{
    // The same name stands in two sections and both share one file, so deleting it for one type
    // would take it from the other.
    settings("[TENSION_Templates]\r\nReportCount=2\r\n0=甲\r\n1=乙\r\n[COMPRESS_Templates]\r\n"
             "ReportCount=1\r\n0=甲\r\n");
    const QByteArray settingsBytes = fileBytes(install.path("KovraTest.ini"));
    makeTemplate("甲");
    makeTemplate("乙");
    const QByteArray template1 = fileBytes(templatePath("甲"));
    sys.CurrentTestType = 2;
    openBoard("Compress", "C-1");
    ASSERT_TRUE(window->FormShow());
    choose("甲");
    // No answer is queued, and the refusal is the only message: the check for other types comes
    // before the question.
    window->DeleteSpeedButtonClick();
    EXPECT_EQ(messages.texts(), QStringList({"该报表模板也属于其他试验类型，不能删除！"}));
    EXPECT_EQ(listed(), QStringList({"甲"}));
    EXPECT_EQ(fileBytes(templatePath("甲")), template1);
    EXPECT_EQ(fileBytes(install.path("KovraTest.ini")), settingsBytes);
    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(listed(), QStringList({"甲"}));

    // Tension lists both still; its own 乙 deletes as before.
    sys.CurrentTestType = 1;
    openBoard("Tension", "B-1");
    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(listed(), QStringList({"甲", "乙"}));
    messages.shown.clear();
    choose("乙");
    // This name is registered for one type, so the usual question comes and Yes removes the file.
    messages.answers = {MsgAnswer::Yes};
    window->DeleteSpeedButtonClick();
    EXPECT_EQ(messages.texts(), QStringList({"真的要删除该报表模板吗?"}));
    EXPECT_FALSE(QFile::exists(templatePath("乙")));
    EXPECT_EQ(listed(), QStringList({"甲"}));
}

TEST_F(TempleReportTest, NewAndEditOpenTheSimpleDesignerInTheirMode)
{
    openBoard("Tension", "B-1");
    settings("[TENSION_Templates]\r\nReportCount=1\r\n0=甲\r\n");
    makeTemplate("甲");
    ASSERT_TRUE(window->FormShow());

    // A value that neither handler sets, so the 0 afterwards must come from the click.
    window->EditMode = 5;
    window->NewSpeedButtonClick();
    EXPECT_EQ(window->EditMode, 0);
    ASSERT_EQ(modal.size(), 1u);
    EXPECT_EQ(modal[0], designer.get());
    EXPECT_EQ(captions[0], "新建报表模板");
    Report scratch;
    // New leaves a blank scratch template on disk, with one page and no objects, for the designer
    // to start from.
    ASSERT_TRUE(scratch.loadFromFile(install.path("Report/tmp.frf")).ok());
    ASSERT_EQ(scratch.pageCount(), 1);
    EXPECT_EQ(scratch.page(0).count(), 0);

    choose("甲");
    window->EditSpeedButtonClick();
    EXPECT_EQ(window->EditMode, 1);
    ASSERT_EQ(modal.size(), 2u);
    EXPECT_EQ(captions[1], "编辑报表模板[甲]");

    // 高级: the engine's designer on the chosen template.
    bool designed = false;
    // Takes the place of the recording hook, so the count of recorded dialogs stays at 2 from here
    // on. The dialog is examined inside the call, while it is sure to be alive, and Memo1 shows
    // that the chosen template was loaded.
    window->showModal = [&](QDialog &dialog) {
        auto *design = dynamic_cast<ReportDesigner *>(&dialog);
        designed = design && design->report().findMemo("Memo1");
        return 0;
    };
    window->DesignSpeedButtonClick();
    EXPECT_TRUE(designed);
    EXPECT_TRUE(messages.shown.empty());

    // Without the designer window the click says so and the program goes on.
    designer.reset();
    // Cleared because the hook above sets it; it would turn true again if the click opened the
    // report designer.
    designed = false;
    window->EditSpeedButtonClick();
    EXPECT_FALSE(designed);
    EXPECT_EQ(messages.texts(), QStringList({"内存不够！无法建立FastSimpleReport窗体！"}));
    EXPECT_EQ(modal.size(), 2u);
}

TEST_F(TempleReportTest, TheBoardsPrintButtonNeedsAnOpenRecordSet)
{
    // No record set is open yet, so the call must end in the message without showing the window.
    OpenTempleReport();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "请先打开试样数据集!");
    EXPECT_EQ(messages.shown[0].caption, "提示");
    EXPECT_TRUE(modal.empty());

    openBoard("Tension", "B-1");
    OpenTempleReport();
    ASSERT_EQ(modal.size(), 1u);
    EXPECT_EQ(modal[0], window.get());
    // Still the one message from the first call; the second adds none.
    EXPECT_EQ(messages.shown.size(), 1u);
}
