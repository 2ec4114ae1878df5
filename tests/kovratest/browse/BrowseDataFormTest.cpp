/*
 * Drives the browse window, its column chooser and its print settings dialog by calling their
 * handlers directly, then compares grid, members, settings file and recorded messages. A test
 * usually opens a board of records, writes the settings text and calls FormShow, which carries the
 * file into the window's members and the column visibility. The two dialogs take their starting
 * values from the window or its grid, so browse->FormShow comes before theirs. The current test
 * type code decides which section of the file is read or written, and changing it in mid-test
 * redirects the next load or store.
 */
#include "kovratest/browse/BrowseFixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

namespace {

// Adds nothing to BrowseFixture; it gives these tests a suite name of their own.
class BrowseDataTest : public BrowseFixture
{
};

} // namespace

TEST_F(BrowseDataTest, WindowAndButtons)
{
    // The global follows the window's lifetime: it points to the window while that lives and is
    // null once the window is destroyed, as the end of this test checks.
    EXPECT_EQ(BrowseData, browse.get());
    EXPECT_EQ(browse->windowTitle(), "数据浏览");
    EXPECT_EQ(browse->size(), QSize(646, 425));
    EXPECT_EQ(grid().selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_EQ(grid().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid().editTriggers(), QAbstractItemView::NoEditTriggers);
    const struct
    {
        QPushButton *button;
        const char *caption;
        QRect bounds;
    } buttons[] = {{browse->SelectDispFieldBitBtn, "选择显示字段", {1, 6, 88, 25}},
                   {browse->ConfigPrintBitBtn, "打印设置", {97, 6, 70, 25}},
                   {browse->PrintViewBitBtn, "预览", {173, 6, 70, 25}},
                   {browse->PrintBitBtn, "打印", {250, 6, 70, 25}},
                   {browse->Button1, "输出至Word", {328, 6, 75, 25}},
                   {browse->SelectAllBitBtn, "全选", {489, 6, 70, 25}},
                   {browse->DelAllBitBtn, "全清", {566, 6, 70, 25}}};
    // The geometry is read after show, because Qt may put off layout and resize work until a
    // widget is shown.
    browse->show();
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->geometry(), b.bounds);
    }
    // isHidden reports the button's own hidden state, so it holds even though its parent window is
    // on screen.
    EXPECT_TRUE(browse->Button1->isHidden());
    // 全选 and 全清 stay at the right edge when the window grows.
    browse->resize(846, 425);
    // The window grew by 846 - 646 = 200, so the button moves from x 566 to 766.
    EXPECT_EQ(browse->DelAllBitBtn->x(), 766);
    EXPECT_EQ(browse->BrowseDBGrid->geometry(), QRect(0, 0, 846, 392));
    browse->hide();
    browse.reset();
    EXPECT_EQ(BrowseData, nullptr);
}

TEST_F(BrowseDataTest, ShowOpensTheTypesWorkTableAndReadsItsSection)
{
    openBoard(2, "TorsionSpring");
    // Both sections carry a Title and a Width with different values, so reading the wrong section
    // would show up at once.
    settings("[BrowseTension]\r\nTitle=T\r\nWidth=11\r\n"
             "[BrowseTorsionSpring]\r\nTitle=扭转\r\nSubTitle=s\r\nLeftHead=lh\r\nCenterHead=ch\r\nRightHead=rh\r\n"
             "LeftFoot=lf\r\nCenterFoot=cf\r\nRightFoot=rf\r\nWidth=90\r\nHeight=25\r\nLeft=-5\r\nTop=300\r\n"
             "TitleTop=60\r\nLandscapePrint=1\r\nDisp=10\r\n");
    const struct
    {
        int code;
        const char *workTable;
        const char *title;
        int width;
    } cases[] = {{102, "tempTorsionSpring", "扭转", 90}, {1, "tempTension", "T", 11}};
    // The order matters. Code 102 first loads height 25, top 300 and landscape; the tension
    // section lacks those keys, so the checks after the loop show that a later show puts defaults
    // in place of the previous type's values.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        sys.CurrentTestType = c.code;
        browse->FormShow();
        EXPECT_TRUE(module.MultiReportADOTable->Active());
        EXPECT_EQ(module.MultiReportADOTable->TableName(), c.workTable);
        EXPECT_EQ(browse->strTitle, c.title);
        EXPECT_EQ(browse->nWidth, c.width);
    }
    // Missing keys gave the defaults for tension.
    EXPECT_EQ(browse->nHeight, 20);
    EXPECT_EQ(browse->nTop, 0);
    EXPECT_FALSE(browse->bLandscapePrint);

    sys.CurrentTestType = 102;
    browse->FormShow();
    // The loaded values are members the window inherits from BrowseSettings, so the whole section
    // can be read through this base reference.
    const BrowseSettings &s = *browse;
    EXPECT_EQ(QStringList({s.strSubTitle, s.strLeftHead, s.strCenterHead, s.strRightHead, s.strLeftFoot,
                           s.strCenterFoot, s.strRightFoot, s.strDisp}),
              QStringList({"s", "lh", "ch", "rh", "lf", "cf", "rf", "10"}));
    EXPECT_EQ(std::vector<int>({s.nWidth, s.nHeight, s.nLeft, s.nTop, s.nTitleTop}),
              std::vector<int>({90, 25, -5, 300, 60}));
    EXPECT_TRUE(s.bLandscapePrint);

    // A second show reads the file as it is then.
    settings("[BrowseTorsionSpring]\r\nTitle=新\r\n");
    browse->FormShow();
    EXPECT_EQ(browse->strTitle, "新");
    // The rewritten section has no Width, so the 90 loaded before gives way to the default 80, and
    // the old Disp text is emptied in the same way.
    EXPECT_EQ(browse->nWidth, 80);
    EXPECT_TRUE(browse->strDisp.isEmpty());

    // An unknown code opens nothing, reads nothing and keeps the members.
    module.MultiReportADOTable->Close();
    // The new title and the closed table are there to be ignored: had code 55 been taken for a
    // known type, the title would become "again" and the table would be active.
    settings("[BrowseTorsionSpring]\r\nTitle=again\r\nDisp=0\r\n");
    sys.CurrentTestType = 55;
    browse->strDisp = "0";
    browse->FormShow();
    EXPECT_FALSE(module.MultiReportADOTable->Active());
    EXPECT_EQ(browse->strTitle, "新");
    // strDisp is the exception among the kept members: the "0" set by hand is cleared, so a column
    // mask does not carry over to a type without a section.
    EXPECT_TRUE(browse->strDisp.isEmpty());
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(BrowseDataTest, DispShowsAndHidesListedColumnsByPosition)
{
    openBoard(1);
    const int n = fieldCount();
    // With more than 8 fields at least 6 are listed, so the two-character Disp used below really
    // is shorter than the list.
    ASSERT_GT(n, 8);
    const int listed = n - 3;
    // Builds the state of the whole grid from the listed columns: one hidden column in front for
    // Num and two behind. With 12 fields, 9 listed states become 1 + 9 + 2 = 12 entries.
    const auto expectVisible = [&](std::vector<bool> listedVisible) {
        std::vector<bool> expected{false};
        expected.insert(expected.end(), listedVisible.begin(), listedVisible.end());
        expected.push_back(false); // curve
        expected.push_back(false); // analysis
        EXPECT_EQ(visibleColumns(), expected);
    };
    // First use: every listed column shown, Num and the two large-object columns hidden.
    browse->FormShow();
    expectVisible(std::vector<bool>(size_t(listed), true));

    settings("[BrowseTension]\r\nDisp=" + QString(listed, '0') + "\r\n");
    browse->FormShow();
    expectVisible(std::vector<bool>(size_t(listed), false));

    // Short: the first columns follow it, the others keep their state; "x" shows.
    settings("[BrowseTension]\r\nDisp=x1\r\n");
    browse->FormShow();
    // The show before this one hid every listed column, so the columns beyond the second must
    // still be hidden here. Had a short Disp fallen back to showing them, this would fail.
    std::vector<bool> shortDisp(size_t(listed), false);
    shortDisp[0] = shortDisp[1] = true;
    expectVisible(shortDisp);
    EXPECT_EQ(grid().ColumnWidth(1), 80);
    EXPECT_EQ(grid().ColumnColor(1), QColor(Qt::white));

    // Too long: characters for Num, curve and analysis never show them.
    settings("[BrowseTension]\r\nDisp=0" + QString(listed + 5, '1') + "\r\n");
    browse->FormShow();
    std::vector<bool> tooLong(size_t(listed), true);
    tooLong[0] = false;
    expectVisible(tooLong);
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(BrowseDataTest, SelectAllEndsOnRecordOneAndClearDoesNotMove)
{
    openBoard(4);
    browse->FormShow();
    // Starting on record 3 makes the final position 1 a result of selecting all, not a leftover.
    module.testADOQuery->SetRecNo(3);
    browse->SelectAllBitBtnClick();
    EXPECT_EQ(browse->SelectedRows(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(module.testADOQuery->RecNo(), 1);
    module.testADOQuery->SetRecNo(2);
    browse->DelAllBitBtnClick();
    EXPECT_TRUE(browse->SelectedRows().empty());
    EXPECT_EQ(module.testADOQuery->RecNo(), 2);
}

TEST_F(BrowseDataTest, APlainClickTogglesItsRowAndKeepsTheOthers)
{
    openBoard(4);
    browse->show();
    // The clicks go to cell coordinates, which need a window that is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browse.get()));
    const auto click = [this](int row) {
        // visualRect gives viewport coordinates, so the mouse event goes to the viewport and not
        // to the grid itself. Column 2 lies past Num, which is kept hidden and offers no cell to
        // hit.
        const QRect cell = grid().visualRect(grid().model()->index(row, 2));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    click(2);
    click(0);
    click(3);
    // Record order, whatever the click order; the record set follows the last click.
    EXPECT_EQ(browse->SelectedRows(), std::vector<int>({0, 2, 3}));
    // Rows count from 0 and records from 1, so the last click, on row 3, leaves the record set on
    // record 4.
    EXPECT_EQ(module.testADOQuery->RecNo(), 4);
    click(2);
    EXPECT_EQ(browse->SelectedRows(), std::vector<int>({0, 3}));
    browse->hide();
}

TEST_F(BrowseDataTest, TheBoardsBrowseButtonNeedsAnOpenRecordSet)
{
    int shown = 0;
    // The callback counts the dialog and returns a result for it, so OpenBrowseData comes back
    // without waiting for a user.
    ScopedModalRunner runner([&](QDialog &dialog) {
        EXPECT_EQ(&dialog, browse.get());
        ++shown;
        return int(QDialog::Rejected);
    });
    OpenBrowseData();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(messageTexts(), QStringList{"请先打开试样数据集!"});
    EXPECT_EQ(messages.shown.at(0).caption, "提示");
    openBoard(1);
    OpenBrowseData();
    EXPECT_EQ(shown, 1);
}

TEST_F(BrowseDataTest, ColumnChoiceListsTheGridsColumnsAndStoresDisp)
{
    openBoard(2);
    settings("[BrowseTension]\r\nDisp=01\r\n[BrowseCompress]\r\nDisp=1\r\n");
    browse->FormShow();
    const int listed = fieldCount() - 3;
    select->FormShow();
    ASSERT_EQ(select->FieldCheckListBox->count(), listed);
    // Num is left out of the list, so list item i stands for field and grid column i + 1.
    EXPECT_EQ(select->FieldCheckListBox->item(0)->text(), module.testADOQuery->Fields(1).FieldName());
    EXPECT_EQ(select->FieldCheckListBox->item(listed - 1)->text(), "试验状态");
    // Disp=01 hides the first listed column and shows the second; the rest have no character and
    // stay visible. The marks mirror that grid state, not the length of the stored text.
    std::vector<bool> marks(size_t(listed), true);
    marks[0] = false;
    EXPECT_EQ(select->Checked(), marks);

    // 全清, 确定: every listed column hidden and n - 3 zeros stored at once.
    select->BitBtn3Click();
    select->BitBtn1Click();
    EXPECT_EQ(select->result(), QDialog::Accepted);
    EXPECT_EQ(visibleColumns(), std::vector<bool>(size_t(fieldCount()), false));
    EXPECT_EQ(browse->strDisp, QString(listed, '0'));
    // Comparing the whole file shows that the neighbouring section survives the store unchanged.
    EXPECT_EQ(settingsText(), "[BrowseTension]\r\nDisp=" + QString(listed, '0') + "\r\n[BrowseCompress]\r\nDisp=1\r\n");
    browse->FormShow();
    EXPECT_EQ(visibleColumns(), std::vector<bool>(size_t(fieldCount()), false));

    // Marks changed and the dialog cancelled: the next show shows the grid again.
    select->FormShow();
    // Marks everything without confirming. The grid is still all hidden, so the next FormShow must
    // bring back empty marks.
    select->BitBtn2Click();
    select->reject();
    select->FormShow();
    EXPECT_EQ(select->Checked(), std::vector<bool>(size_t(listed), false));

    // 全选, 确定: white, 80 wide, all ones.
    select->BitBtn2Click();
    select->BitBtn1Click();
    EXPECT_EQ(browse->strDisp, QString(listed, '1'));
    // Grid column number listed is the last listed column, because Num occupies column 0.
    EXPECT_EQ(grid().ColumnWidth(listed), 80);
    EXPECT_FALSE(grid().ColumnVisible(0));
    EXPECT_FALSE(grid().ColumnVisible(fieldCount() - 1));
    EXPECT_TRUE(settingsText().contains("[BrowseCompress]\r\nDisp=1\r\n"));

    // A type without a section changes the grid but writes nothing.
    const QString before = settingsText();
    sys.CurrentTestType = 77;
    select->BitBtn3Click();
    select->BitBtn1Click();
    EXPECT_EQ(settingsText(), before);
    EXPECT_FALSE(grid().ColumnVisible(1));
}

TEST_F(BrowseDataTest, SettingsDialogShowsTheMembersAndStoresOnOk)
{
    openBoard(1);
    settings("[BrowseTension]\r\nDisp=1\r\nTitle=甲\r\nTop=150\r\nLandscapePrint=1\r\n");
    browse->FormShow();
    config->FormShow();
    EXPECT_EQ(config->windowTitle(), "格式设置");
    EXPECT_EQ(config->EditCaption1->text(), "甲");
    EXPECT_EQ(config->EditTop->text(), "150");
    // The section has no Width, so the edit shows the default that the window loaded.
    EXPECT_EQ(config->EditWidth_d->text(), "80");
    EXPECT_TRUE(config->LandscapePrintCheckBox->isChecked());

    // Cancel after editing: nothing changes.
    const QString before = settingsText();
    config->EditCaption1->setText("乙");
    config->CancelBitBtn->click();
    EXPECT_EQ(config->result(), QDialog::Rejected);
    EXPECT_EQ(browse->strTitle, "甲");
    EXPECT_EQ(settingsText(), before);

    // OK: numbers as decimal text (leading zeros dropped, negatives kept); Disp untouched.
    config->FormShow();
    config->EditCaption2->setText("副");
    config->EditWidth_d->setText("007");
    config->EditLeft->setText("-12");
    config->LandscapePrintCheckBox->setChecked(false);
    config->OKBitBtnClick();
    EXPECT_EQ(config->result(), QDialog::Accepted);
    EXPECT_EQ(browse->strSubTitle, "副");
    EXPECT_EQ(browse->nWidth, 7);
    EXPECT_EQ(browse->nLeft, -12);
    EXPECT_FALSE(browse->bLandscapePrint);
    EXPECT_EQ(browse->strDisp, "1");
    // Keys already in the section keep their places and take the new values, as LandscapePrint
    // does here; the missing ones follow after them.
    EXPECT_EQ(settingsText(), QStringLiteral("[BrowseTension]\r\nDisp=1\r\nTitle=甲\r\nTop=150\r\nLandscapePrint=0\r\n"
                                             "SubTitle=副\r\nLeftHead=\r\nCenterHead=\r\nRightHead=\r\n"
                                             "LeftFoot=\r\nCenterFoot=\r\nRightFoot=\r\nWidth=7\r\nHeight=20\r\n"
                                             "Left=-12\r\nTitleTop=50\r\n"));
}

// Beside 上边距 the dialog says when the value lies below the lowest top the
// default A4 page leaves for the head row and one row (printable bottom 1020,
// 711 turned); the value is still stored as typed.
TEST_F(BrowseDataTest, SettingsDialogSaysWhenTheTopIsBeyondThePage)
{
    openBoard(1);
    browse->FormShow();
    config->FormShow();
    EXPECT_EQ(config->TopBeyondLabel->text(), "超出页面,按最低位置打印");
    EXPECT_TRUE(config->TopBeyondLabel->isHidden());
    const struct
    {
        // The limit is the printable bottom less two row heights: 1020 - 2 x 20 = 980, 1020 - 2 x
        // 30 = 960, and 711 - 2 x 20 = 671 when turned. A top equal to the limit still fits; one
        // more is reported. A top that is no number is not reported, while 1200 is reported even
        // when the height cannot be read.
        const char *top, *height;
        bool landscape, said;
    } cases[] = {{"980", "20", false, false}, {"981", "20", false, true}, {"1200", "20", false, true},
                 {"960", "30", false, false}, {"961", "30", false, true}, {"671", "20", true, false},
                 {"800", "20", true, true},   {"x", "20", false, false},  {"1200", "x", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.height << (c.landscape ? " landscape" : ""));
        config->EditTop->setText(c.top);
        config->EditHeight->setText(c.height);
        config->LandscapePrintCheckBox->setChecked(c.landscape);
        // The dialog itself is not shown in this test, so isVisible would be false in every case;
        // isHidden tells the label's own state.
        EXPECT_EQ(!config->TopBeyondLabel->isHidden(), c.said);
    }
    config->EditHeight->setText("20");
    config->EditTop->setText("1200");
    // The note does not block OK: 1200 is accepted and stored without a message.
    config->OKBitBtnClick();
    EXPECT_EQ(config->result(), QDialog::Accepted);
    EXPECT_EQ(browse->nTop, 1200);
    EXPECT_TRUE(messageTexts().isEmpty());
    // Shown again with a value that fits: not said.
    browse->nTop = 200;
    config->FormShow();
    EXPECT_TRUE(config->TopBeyondLabel->isHidden());
}

TEST_F(BrowseDataTest, SettingsDialogRefusesABadNumberAndAFailedWrite)
{
    openBoard(1);
    browse->FormShow();
    config->show();
    config->FormShow();
    config->EditCaption1->setText("新标题");
    config->EditHeight->setText("2x");
    // Accepted is 1 and Rejected is 0 in Qt, so a result still at -1 means that OK closed the
    // dialog neither way.
    config->setResult(-1);
    config->OKBitBtnClick();
    EXPECT_EQ(config->result(), -1); // still open
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().at(0).startsWith("行高度")) << messageTexts().at(0).toStdString();
    // Application focus depends on whether the test's window is active, so the dialog's own record
    // of its focus widget counts as well.
    EXPECT_EQ(QApplication::focusWidget() == config->EditHeight || config->EditHeight->hasFocus() ||
                  config->focusWidget() == config->EditHeight,
              true);
    // The title edit was valid, yet it is not taken over either: one bad number keeps all the
    // edits out of the members and the file.
    EXPECT_EQ(browse->strTitle, "");
    EXPECT_FALSE(QFile::exists(install.path("KovraTest.ini")));

    // An empty edit is no number either.
    config->EditHeight->setText("20");
    config->EditTitleTop->setText("");
    config->OKBitBtnClick();
    EXPECT_TRUE(messageTexts().at(1).startsWith("页顶边距"));

    // The file cannot be written: said so, no member changes, still open.
    config->EditTitleTop->setText("50");
    // A directory under the settings file's name makes the write fail, since it cannot be opened
    // as a file.
    ASSERT_TRUE(QDir().mkpath(install.path("KovraTest.ini")));
    config->OKBitBtnClick();
    EXPECT_EQ(config->result(), -1);
    ASSERT_EQ(messageTexts().size(), 3);
    EXPECT_TRUE(messageTexts().at(2).startsWith("打印设置未能保存"));
    // The members change after a successful write, so a failed one leaves window and file in
    // agreement.
    EXPECT_EQ(browse->strTitle, "");
    config->hide();
}

TEST_F(BrowseDataTest, SettingsGoToTheTypesOwnSectionOrNowhere)
{
    openBoard(1);
    browse->FormShow();
    // The board holds tension records, but the section follows the type code, so the values land
    // under BrowseWood. No settings file was written beforehand; the store creates it, with Title
    // as the first key and LandscapePrint as the last.
    sys.CurrentTestType = 100;
    config->FormShow();
    config->EditCaption1->setText("木");
    config->OKBitBtnClick();
    EXPECT_TRUE(settingsText().startsWith(QStringLiteral("[BrowseWood]\r\nTitle=木\r\n")));
    EXPECT_TRUE(settingsText().endsWith("LandscapePrint=0\r\n"));

    const QString before = settingsText();
    // The code changes while the dialog's values are already loaded, so the section is looked up
    // when OK is handled. Without a section the members still take the edits and the file stays as
    // it was.
    sys.CurrentTestType = 200;
    config->EditCaption1->setText("无");
    config->OKBitBtnClick();
    EXPECT_EQ(config->result(), QDialog::Accepted);
    EXPECT_EQ(browse->strTitle, "无");
    EXPECT_EQ(settingsText(), before);
}
