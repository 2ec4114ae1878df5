// The editor's main window: start-up, machine variants and the program file commands.
#include "kovraprogram/CtrlParaForm.h"
#include "kovraprogram/EditorTestSupport.h"
#include "kovraprogram/SpringJumpConditionForm.h"
#include "kovraprogram/tmpDlgForm.h"

#include "common/ControlProgramFile.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// Queues one answer for a name dialog and opens nothing itself, so it has to come before the click
// that opens the dialog. The lambda runs later, inside that click, and therefore takes the name by
// copy. It presses OK and does not set the result, so a refused name still goes through the
// dialog's own handling.
void answerName(DialogAnswers &answers, const QString &name)
{
    answers.then<TtmpDlg>([name](TtmpDlg &d) {
        d.tmpEdit->setText(name);
        d.OKBitBtnClick();
    });
}

QString readKey(const QString &file, const QString &section, const QString &key)
{
    return IniFile(file).ReadString(section, key, "<none>");
}

// The buttons that need a current program. NewSpeedBtn is left out because it has to work without
// one.
QList<QToolButton *> programButtons(const TProgramMain &e)
{
    return {e.SaveSpeedBtn, e.DelSpeedBtn, e.RenSpeedBtn, e.AddSpeedBtn, e.InsertSpeedBtn, e.MoveSpeedBtn};
}

// One value stands for the whole group: true once a program has a name, even if it has no file
// yet, and false when the name is empty. The object name is printed on failure, since the loop
// would otherwise not tell which button differs.
void expectButtons(const TProgramMain &e, bool enabled)
{
    for (QToolButton *b : programButtons(e))
        EXPECT_EQ(b->isEnabled(), enabled) << b->objectName().toStdString();
    EXPECT_TRUE(e.NewSpeedBtn->isEnabled());
}

} // namespace

// The settings name no CurrentProgram, so the editor may list programs but must not pick one. The
// files are written before the start because start-up is what fills the list. Two of the three
// count: "c.txt" lacks the program extension, and "b", though written first, has to come after
// "A".
TEST(ProgramMain, StartsWithoutProgramWhenNoneWasCurrent)
{
    EditorInstall install;
    writeFileBytes(install.programPath("b"), "");
    writeFileBytes(install.programPath("A"), "");
    writeFileBytes(install.path("Control/c.txt"), "");
    auto editor = startEditor();
    EXPECT_EQ(editor->windowTitle(), "程序编程器KovraProgram");
    EXPECT_EQ(editor->size(), QSize(740, 544));
    ASSERT_EQ(editor->NameComboBox->count(), 2);
    EXPECT_EQ(editor->NameComboBox->itemText(0), "A");
    EXPECT_EQ(editor->NameComboBox->itemText(1), "b");
    EXPECT_EQ(editor->programName(), "");
    expectButtons(*editor, false);
    EXPECT_EQ(editor->stepCount(), 0);
    EXPECT_FALSE(editor->bProgramChanged);
    const QStringList headers{"步骤", "控制模式", "控制参数", "跳转条件", "循环", "说明"};
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(editor->BrowseStringGrid->horizontalHeaderItem(col)->text(), headers[col]);
    EXPECT_EQ(editor->BrowseStringGrid->columnWidth(0), 30);
    EXPECT_EQ(editor->BrowseStringGrid->columnWidth(5), 170);
}

// The controls are looked up by object name as well as through their members, so renaming an
// object in the form breaks this test even if the member stays. The captions are UTF-8 bytes in
// char arrays, hence the explicit fromUtf8.
TEST(ProgramMain, CaptionsOfEveryNamedControl)
{
    EditorInstall install;
    auto editor = startEditor();
    // ASSERT_NE guards the pointer before its text is read; a missing button ends the test with
    // its name instead of dereferencing null.
    const std::pair<const char *, const char *> captions[] = {
        {"NewSpeedBtn", "新建程序"}, {"SaveSpeedBtn", "保存程序"}, {"DelSpeedBtn", "删除程序"},
        {"RenSpeedBtn", "重命名"},   {"AddSpeedBtn", "添加步骤"},  {"InsertSpeedBtn", "插入步骤"},
        {"MoveSpeedBtn", "移除步骤"}};
    for (const auto &[name, caption] : captions) {
        auto *b = editor->findChild<QToolButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption));
    }
    for (const char *name :
         {"NameComboBox", "SpringTestModeComboBox", "TorsionSpringTestModeComboBox", "ControlModeComboBox"})
        EXPECT_NE(editor->findChild<QComboBox *>(name), nullptr) << name;
    for (const char *name :
         {"TensionRadioBtn", "CompressRadioBtn", "SpringTensionRadioBtn", "SpringCompressRadioBtn"})
        EXPECT_NE(editor->findChild<QRadioButton *>(name), nullptr) << name;
    for (const char *name : {"LaYaModeGroupBox", "SpringPanel"})
        EXPECT_NE(editor->findChild<QGroupBox *>(name), nullptr) << name;
    EXPECT_NE(editor->findChild<QTableWidget *>("BrowseStringGrid"), nullptr);
    EXPECT_NE(editor->findChild<QWidget *>("CurrencyPanel"), nullptr);
    EXPECT_EQ(editor->findChild<QLabel *>("TestModeLabel")->text(), "试验方法:");
    EXPECT_EQ(editor->NameLabel->text(), "控制程序:");
    EXPECT_EQ(editor->SpringTestModeComboBox->count(), 4);
    EXPECT_EQ(editor->SpringTestModeComboBox->itemText(2), "设高度,求对应点的力值");
    EXPECT_EQ(editor->TorsionSpringTestModeComboBox->itemText(1), "设角度求对应点的扭距");
}

namespace {

// One row of the machine table: the MachineType written to the settings and what the window must
// then show. Two facts are derived instead of listed: the label of the test modes shows when
// either box does, and CurrencyPanel shows exactly when the spring panel does not.
struct VariantCase
{
    QByteArray machine;
    bool springBox;
    bool torsionBox;
    bool springPanel;
    const char *tension;
    const char *compress;
    // True when the loop column is offered. The grid is asked whether column 4 is hidden, so the
    // check below negates this value.
    bool loopColumn;
};

} // namespace

class MachineVariants : public testing::TestWithParam<VariantCase>
{
};

// Each case gets its own installation, because the machine type is read from the settings when the
// editor starts and the controls are arranged from it.
TEST_P(MachineVariants, ShowTheControlsOfTheMachine)
{
    const VariantCase &c = GetParam();
    EditorInstall install("MachineType=" + c.machine + "\r\n");
    auto editor = startEditor();
    // The window is never shown here, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the control would appear if the editor were shown, which is what
    // the machine type decides.
    EXPECT_EQ(editor->TestModeLabel->isVisibleTo(editor.get()), c.springBox || c.torsionBox);
    EXPECT_EQ(editor->SpringTestModeComboBox->isVisibleTo(editor.get()), c.springBox);
    EXPECT_EQ(editor->TorsionSpringTestModeComboBox->isVisibleTo(editor.get()), c.torsionBox);
    EXPECT_EQ(editor->SpringPanel->isVisibleTo(editor.get()), c.springPanel);
    EXPECT_EQ(editor->CurrencyPanel->isVisibleTo(editor.get()), !c.springPanel);
    EXPECT_EQ(editor->TensionRadioBtn->text(), QString::fromUtf8(c.tension));
    EXPECT_EQ(editor->CompressRadioBtn->text(), QString::fromUtf8(c.compress));
    EXPECT_EQ(editor->BrowseStringGrid->isColumnHidden(4), !c.loopColumn);
    if (c.springBox) {
        EXPECT_EQ(editor->SpringTestModeComboBox->currentIndex(), 0);
    }
    if (c.torsionBox) {
        EXPECT_EQ(editor->TorsionSpringTestModeComboBox->currentIndex(), 0);
    }
}

// Types 0 and 8 must look alike. Type 5 swaps the general panel for the spring panel; type 6 keeps
// the general panel but renames its two directions to left-hand and right-hand. Both spring types
// lose the loop column.
INSTANTIATE_TEST_SUITE_P(Types, MachineVariants,
                         testing::Values(VariantCase{"0", false, false, false, "拉伸", "压缩", true},
                                         VariantCase{"8", false, false, false, "拉伸", "压缩", true},
                                         VariantCase{"5", true, false, true, "拉伸", "压缩", false},
                                         VariantCase{"6", false, true, false, "左旋", "右旋", false}));

// Without a MachineType key, adding a step works as on type 0. With type 2 the buttons are still
// enabled, since a program is current, but adding a step and choosing a mode cell leave the
// program empty and unchanged. The program p has no file in either half; its name in the settings
// is enough to make it current.
TEST(ProgramMain, MissingMachineTypeEditsLikeTypeZeroAndOtherTypesEditNothing)
{
    {
        // The inner block ends the first editor and its installation before the second
        // installation points the registry variable elsewhere.
        EditorInstall install("CurrentProgram=p\r\n");
        auto editor = startEditor();
        editor->AddSpeedBtnClick();
        EXPECT_EQ(editor->stepCount(), 1);
        EXPECT_EQ(editor->cellText(2, 1), "速度:5mm/min,方向:向上");
    }
    EditorInstall install("MachineType=2\r\nCurrentProgram=p\r\n");
    auto editor = startEditor();
    expectButtons(*editor, true);
    editor->AddSpeedBtnClick();
    editor->BrowseStringGridSelectCell(1, 1);
    EXPECT_EQ(editor->stepCount(), 0);
    EXPECT_FALSE(editor->bProgramChanged);
}

// With DoubleSpace=1 the stored direction gives way to the machine: the file says
// LoadPlusDirect=2, the loaded value is 1, and the choice of direction is hidden. The default
// speed of 5 then reads as downwards, where the same step on a single-space type 0 machine reads
// as upwards. Saving writes the 1 back over the 2.
TEST(ProgramMain, DoubleSpaceLoadsDownwardsOnly)
{
    EditorInstall install("MachineType=0\r\nDoubleSpace=1\r\nCurrentProgram=p\r\n");
    writeFileBytes(install.programPath("p"), "[Steps]\r\nCount=0\r\nLoadPlusDirect=2\r\n");
    AnsweringMessageService messages;
    auto editor = startEditor();
    EXPECT_EQ(editor->testPara->LoadPlusDirect, 1);
    EXPECT_FALSE(editor->LaYaModeGroupBox->isVisibleTo(editor.get()));
    editor->AddSpeedBtnClick();
    EXPECT_EQ(editor->cellText(1, 1), "开环等速位移");
    EXPECT_EQ(editor->cellText(2, 1), "速度:5mm/min,方向:向下");
    editor->SaveSpeedBtnClick();
    EXPECT_EQ(readKey(install.programPath("p"), "Steps", "LoadPlusDirect"), "1");
}

// On a spring machine one grid row stands for three consecutive records, so row r starts at record
// 3 * (r - 1) + 1. Four rows give 3 * 4 = 12 records, and Count holds the records, not the rows.
// Starting again has to divide by three to get the four rows back.
TEST(ProgramMain, SpringProgramOfFourStepsIsSavedWithCountTwelve)
{
    EditorInstall install("MachineType=5\r\n");
    {
        // The block destroys the first editor and its dialog answers before the file is examined,
        // so what follows rests on the disk alone.
        AnsweringMessageService messages;
        DialogAnswers answers;
        auto editor = startEditor();
        answerName(answers, "弹簧程序");
        editor->NewSpeedBtnClick();
        EXPECT_EQ(answers.captions, QStringList{"新建程序文件"});
        for (int i = 0; i < 4; ++i)
            editor->AddSpeedBtnClick();
        EXPECT_EQ(editor->stepCount(), 4);
        EXPECT_EQ(editor->cellText(1, 4), "开环等速位移");
        EXPECT_EQ(editor->cellText(2, 4), "速度:5mm/min,方向:向下");
        EXPECT_EQ(editor->cellText(3, 4), "");
        // The test sets the index and then calls the handler itself. The radio button below is
        // treated the same way: first its state, then its click handler, because the handlers work
        // from the state of the controls.
        editor->SpringTestModeComboBox->setCurrentIndex(2);
        editor->testModeChosen();
        editor->SpringTensionRadioBtn->setChecked(true);
        editor->SpringTensionRadioBtnClick();
        editor->SaveSpeedBtnClick();
        EXPECT_FALSE(editor->bProgramChanged);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    const QString file = install.programPath("弹簧程序");
    EXPECT_EQ(readKey(file, "Steps", "Count"), "12");
    EXPECT_EQ(readKey(file, "Steps", "SpringTestMode"), "2");
    EXPECT_EQ(readKey(file, "Steps", "SpringTCMode"), "1");
    IniFile ini(file);
    // The section after the last one is checked too: a Count of 12 with a leftover Step13 would
    // mean that Count and the sections disagree.
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(ini.SectionExists("Step" + QString::number(n))) << n;
    EXPECT_FALSE(ini.SectionExists("Step13"));
    // Records 4 to 6 are row 2, with (2 - 1) * 3 + 1 = 4 as the first. The first two run at the
    // default speed of 5; the third, which holds the value, has the slow speed 0.005 and jumps by
    // itself.
    EXPECT_EQ(readKey(file, "Step4", "Speed"), "5");
    EXPECT_EQ(readKey(file, "Step5", "Speed"), "5");
    EXPECT_EQ(readKey(file, "Step6", "Speed"), "0.005");
    EXPECT_EQ(readKey(file, "Step6", "AutoJump"), "1");
    EXPECT_EQ(readKey(install.path("KovraTest.ini"), "System", "CurrentProgram"), "弹簧程序");

    // Started again with it as the current program: four rows and test mode 2.
    auto editor = startEditor();
    EXPECT_EQ(editor->programName(), "弹簧程序");
    EXPECT_EQ(editor->stepCount(), 4);
    EXPECT_EQ(editor->SpringTestModeComboBox->currentIndex(), 2);
    EXPECT_TRUE(editor->SpringTensionRadioBtn->isChecked());
    EXPECT_EQ(editor->cellText(0, 4), "4");
    EXPECT_EQ(editor->cellText(2, 4), "速度:5mm/min,方向:向下");
}

// One dialog fills three records: the approach to the rated value, the rated value itself and the
// hold. The user enters the last two, and the approach value is derived from the rated one.
TEST(ProgramMain, SpringDialogDerivesTheJumpValuesOfTheThreeRecords)
{
    EditorInstall install("MachineType=5\r\nCurrentProgram=s\r\n");
    AnsweringMessageService messages;
    DialogAnswers answers;
    auto editor = startEditor();
    editor->AddSpeedBtnClick();
    editor->AddSpeedBtnClick();
    answers.then<TSpringJumpCondition>([](TSpringJumpCondition &d) {
        EXPECT_EQ(d.RatedValueLabel->text(), "额定力值:");
        d.RatedValueEdit->setText("100");
        d.HoldTimeEdit->setText("5");
        d.UpLimitEdit->setText("30.5");
        d.DownLimitEdit->setText("29.5");
        d.OKBitBtnClick();
    });
    editor->BrowseStringGridSelectCell(3, 2);
    EXPECT_EQ(answers.captions, QStringList{"跳转条件(步骤2)"});
    EXPECT_EQ(editor->cellText(3, 2), "当力值达到100kN保持5s后跳转");
    EXPECT_TRUE(editor->bProgramChanged);
    // Row 2 begins at index (2 - 1) * 3 = 3. For a rated force of 100 the first record jumps at
    // 99.5, just short of it, the second at 100, and the third after the 5 seconds of hold time.
    const TestStep *s = editor->testPara->Step + 3;
    EXPECT_DOUBLE_EQ(s[0].JumpValue, 99.5);
    EXPECT_EQ(s[0].JumpOption, JumpOptionLoad);
    EXPECT_EQ(s[0].UpLimitvalue, 30.5f);
    EXPECT_DOUBLE_EQ(s[1].JumpValue, 100);
    EXPECT_EQ(s[2].JumpOption, JumpOptionHoldTime);
    EXPECT_DOUBLE_EQ(s[2].JumpValue, 5);

    // A compression spring in height mode approaches from above.
    editor->SpringTestModeComboBox->setCurrentIndex(2);
    editor->testModeChosen();
    answers.then<TSpringJumpCondition>([](TSpringJumpCondition &d) {
        EXPECT_EQ(d.RatedValueLabel->text(), "额定高度:");
        d.RatedValueEdit->setText("40");
        d.OKBitBtnClick();
    });
    editor->BrowseStringGridSelectCell(3, 1);
    // The height falls while the spring is pressed, so the first jump lies above the rated height:
    // 40.2 for 40. With force, which rises, it lay below. The hold time was left alone in this
    // dialog, hence the 0s in the wording.
    EXPECT_DOUBLE_EQ(editor->testPara->Step[0].JumpValue, 40.2);
    EXPECT_DOUBLE_EQ(editor->testPara->Step[1].JumpValue, 40);
    EXPECT_EQ(editor->cellText(3, 1), "当高度达到40mm保持0s后跳转");
}

// The user types a positive angle and the chosen hand gives it its sign: 30 with right-hand
// rotation is stored and shown as -30. The test then starts a second editor, because the sign must
// survive saving and loading without being turned again.
TEST(ProgramMain, TorsionRightHandAngleReadsNegative)
{
    EditorInstall install("MachineType=6\r\nCurrentProgram=t\r\n");
    AnsweringMessageService messages;
    DialogAnswers answers;
    {
        auto editor = startEditor();
        editor->TorsionSpringTestModeComboBox->setCurrentIndex(1);
        editor->testModeChosen();
        editor->CompressRadioBtn->setChecked(true);
        editor->CompressRadioBtnClick();
        editor->AddSpeedBtnClick();
        EXPECT_EQ(editor->cellText(1, 1), "开环等速");
        EXPECT_EQ(editor->cellText(2, 1), "速度:1r/min,方向:左旋");
        answers.then<TSpringJumpCondition>([](TSpringJumpCondition &d) {
            EXPECT_EQ(d.RatedValueLabel->text(), "额定角度:");
            d.RatedValueEdit->setText("30");
            d.HoldTimeEdit->setText("2");
            d.OKBitBtnClick();
        });
        editor->BrowseStringGridSelectCell(3, 1);
        EXPECT_EQ(editor->cellText(3, 1), "当角度达到-30°保持2s后跳转");
        // The approach value lies between zero and the target, so for -30 it is -29.5 and not
        // -30.5. A derivation that forgot the sign would put it beyond the target.
        EXPECT_DOUBLE_EQ(editor->testPara->Step[0].JumpValue, -29.5);
        editor->SaveSpeedBtnClick();
    }
    auto editor = startEditor();
    EXPECT_TRUE(editor->CompressRadioBtn->isChecked());
    EXPECT_EQ(editor->TorsionSpringTestModeComboBox->currentIndex(), 1);
    EXPECT_EQ(editor->cellText(2, 1), "速度:1r/min,方向:右旋");
    EXPECT_EQ(editor->cellText(3, 1), "当角度达到-30°保持2s后跳转");
}

// A new program exists in memory until it is saved. A name already in the folder is refused before
// anything changes, so the editor is still without a program after the first attempt.
TEST(ProgramMain, NewProgramIsWrittenOnlyBySaveAndListedOnce)
{
    EditorInstall install("MachineType=0\r\n");
    writeFileBytes(install.programPath("old"), "");
    AnsweringMessageService messages;
    DialogAnswers answers;
    auto editor = startEditor();
    answerName(answers, "old");
    editor->NewSpeedBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"同名程序文件已存在"});
    EXPECT_EQ(editor->programName(), "");

    answerName(answers, "新程序");
    editor->NewSpeedBtnClick();
    EXPECT_EQ(editor->programName(), "新程序");
    expectButtons(*editor, true);
    EXPECT_FALSE(QFile::exists(install.programPath("新程序")));
    // Not on disk yet: the program counts as changed until it is saved.
    EXPECT_TRUE(editor->bProgramChanged);
    editor->SaveSpeedBtnClick();
    // The second save is there to show that the list gains one entry, not one per save: "old" and
    // the new name make two.
    editor->SaveSpeedBtnClick();
    EXPECT_EQ(readKey(install.programPath("新程序"), "Steps", "Count"), "0");
    // A program without steps is still a valid file: it has Count=0 and no step section.
    EXPECT_FALSE(IniFile(install.programPath("新程序")).SectionExists("Step1"));
    EXPECT_EQ(editor->NameComboBox->count(), 2);
    EXPECT_EQ(editor->NameComboBox->findText("新程序"), 1);
    EXPECT_FALSE(editor->bProgramChanged);
}

// Twelve names go through both New and Rename, so the two commands must share the same rules. All
// files below the temporary folder are compared, not just those in Control, because a name such as
// "../evil" would put its file one folder higher.
TEST(ProgramMain, NamesThatAreEmptyLeaveTheFolderOrWouldNotComeBackAreRefused)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=p\r\n");
    writeFileBytes(install.programPath("p"), "[Steps]\r\nCount=0\r\n");
    const QStringList before = install.allFiles();
    AnsweringMessageService messages;
    DialogAnswers answers;
    auto editor = startEditor();
    for (const char *bad : {"", "../evil", "a/b", "a\\b", "..", "x.y", " lead", "trail ", "  ", "two\nlines",
                            "\"quoted\"", "ไทย"}) {
        answerName(answers, QString::fromUtf8(bad));
        editor->NewSpeedBtnClick();
        answerName(answers, QString::fromUtf8(bad));
        editor->RenSpeedBtnClick();
    }
    // The counts are two per name: 2 empty names give 4, 5 with a slash, backslash or dot give 10,
    // 2 with outer spaces give 4, and the last three names give 2 each, together 24. The name of
    // two spaces counts as empty, so that test has to come before the one for outer spaces.
    EXPECT_EQ(messages.texts().size(), 24);
    EXPECT_EQ(messages.texts().count("程序名称不能为空!"), 4);
    EXPECT_EQ(messages.texts().count("程序名称不能含有\"/\"、\"\\\"或\".\"!"), 10);
    EXPECT_EQ(messages.texts().count("程序名称前后不能有空格!"), 4);
    EXPECT_EQ(messages.texts().count("程序名称不能含有换行或控制字符!"), 2);
    EXPECT_EQ(messages.texts().count("程序名称不能用引号括起!"), 2);
    EXPECT_EQ(messages.texts().count("程序名称含有无法保存的字符!"), 2);
    EXPECT_EQ(editor->programName(), "p");
    editor->SaveSpeedBtnClick();
    EXPECT_EQ(install.allFiles(), before);
}

// The name in the settings is held to the same rule as a typed one. It is dropped at start-up, and
// the editor behaves as if no program had been current.
TEST(ProgramMain, CurrentProgramThatWouldLeaveTheFolderIsNotTakenUp)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=../../evil\r\n");
    auto editor = startEditor();
    EXPECT_EQ(editor->programName(), "");
    expectButtons(*editor, false);
}

// Three attempts run in turn: a name that is taken, a cancelled dialog and a free name. The bytes
// are compared rather than the keys, since a rename must move the file as it is and not write it
// anew from memory; the short content here would gain keys if it were rewritten.
TEST(ProgramMain, RenameMovesTheFileAndNeverOverwrites)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=p1\r\n");
    const QByteArray content = "[Steps]\r\nCount=1\r\n[Step1]\r\nSpeed=7\r\n";
    writeFileBytes(install.programPath("p1"), content);
    writeFileBytes(install.programPath("p3"), "three");
    AnsweringMessageService messages;
    DialogAnswers answers;
    auto editor = startEditor();
    answerName(answers, "p3");
    editor->RenSpeedBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"同名程序文件已存在"});
    EXPECT_EQ(fileBytes(install.programPath("p3")), "three");
    EXPECT_EQ(fileBytes(install.programPath("p1")), content);

    answers.then<TtmpDlg>([](TtmpDlg &d) { d.reject(); });
    editor->RenSpeedBtnClick();
    answerName(answers, "p2");
    editor->RenSpeedBtnClick();
    EXPECT_EQ(answers.captions, (QStringList{"重命名", "重命名", "重命名"}));
    EXPECT_FALSE(QFile::exists(install.programPath("p1")));
    EXPECT_EQ(fileBytes(install.programPath("p2")), content);
    EXPECT_EQ(editor->programName(), "p2");
    EXPECT_EQ(editor->NameComboBox->findText("p1"), -1);
    EXPECT_GE(editor->NameComboBox->findText("p2"), 0);
    // A later save goes to the new name.
    editor->SaveSpeedBtnClick();
    EXPECT_FALSE(QFile::exists(install.programPath("p1")));
    EXPECT_EQ(readKey(install.programPath("p2"), "Step1", "Speed"), "7");
}

// The two answers are used in order, so the first delete is declined and must leave both file and
// name alone. A step is added beforehand to make the program changed: deleting must not offer to
// save it first, and must clear the flag afterwards.
TEST(ProgramMain, DeleteAsksThenRemovesTheFile)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=p1\r\n");
    writeFileBytes(install.programPath("p1"), "[Steps]\r\nCount=0\r\n");
    writeFileBytes(install.programPath("p2"), "");
    AnsweringMessageService messages;
    messages.answers = {MsgAnswer::No, MsgAnswer::Yes};
    auto editor = startEditor();
    editor->AddSpeedBtnClick();
    editor->DelSpeedBtnClick();
    EXPECT_TRUE(QFile::exists(install.programPath("p1")));
    EXPECT_EQ(editor->programName(), "p1");
    editor->DelSpeedBtnClick();
    EXPECT_EQ(messages.texts(), (QStringList{"是否删除控制程序[p1]?", "是否删除控制程序[p1]?"}));
    EXPECT_EQ(messages.shown[0].caption, "提示");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_FALSE(QFile::exists(install.programPath("p1")));
    EXPECT_TRUE(QFile::exists(install.programPath("p2")));
    EXPECT_EQ(editor->NameComboBox->count(), 1);
    EXPECT_EQ(editor->programName(), "");
    expectButtons(*editor, false);
    EXPECT_EQ(editor->stepCount(), 0);
    // Nothing is left to save, so closing asks nothing.
    EXPECT_FALSE(editor->bProgramChanged);
    EXPECT_TRUE(editor->FormClose());
    // Still the two delete questions, so closing added none. The settings then store an empty
    // current program, not the name of the deleted one.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(readKey(install.path("KovraTest.ini"), "System", "CurrentProgram"), "");
}

// An editable combo box in Qt normally adds the typed text as an item when Return is pressed. The
// count of 0 shows that this does not happen; p itself is not listed, as it has no file.
TEST(ProgramMain, TypingInTheProgramBoxHasNoEffect)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=p\r\n");
    auto editor = startEditor();
    editor->show();
    QTest::keyClicks(editor->NameComboBox->lineEdit(), "xyz");
    QTest::keyClick(editor->NameComboBox->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(editor->programName(), "p");
    EXPECT_EQ(editor->NameComboBox->count(), 0);
    EXPECT_FALSE(editor->NameComboBoxKeyPress(QChar('a')));
}

// Loading is more lenient than saving, so that an existing file can at least be looked at. Closing
// succeeds without storing the name, because the next start would not get it back with its leading
// space.
TEST(ProgramMain, AProgramWhoseNameWouldNotComeBackIsNotSavedOrStoredUnderIt)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=p\r\n");
    writeFileBytes(install.programPath("p"), "[Steps]\r\nCount=0\r\n");
    AnsweringMessageService messages;
    // A program whose file came with such a name loads, but is neither saved
    // nor stored as the current one under it.
    writeFileBytes(install.programPath(" old"), "[Steps]\r\nCount=0\r\n");
    auto editor = startEditor();
    editor->NameComboBox->setCurrentIndex(editor->NameComboBox->findText(" old"));
    editor->NameComboBoxChange();
    ASSERT_EQ(editor->programName(), " old");
    editor->SaveSpeedBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"程序名称前后不能有空格!"});
    EXPECT_TRUE(editor->FormClose());
    EXPECT_EQ(readKey(install.path("KovraTest.ini"), "System", "CurrentProgram"), "");
}

// The file breaks two limits at once. Fifty records are more than the ten rows of three a spring
// machine takes, so 30 remain. Test mode 7 has no entry in the box of four, so nothing is
// selected, yet the number is kept and written back as long as the user chooses no other mode.
TEST(ProgramMain, SpringProgramBeyondItsGroupsOrWithAnUnknownModeKeepsWhatItCan)
{
    EditorInstall install("MachineType=5\r\nCurrentProgram=big\r\n");
    QByteArray text = "[Steps]\r\nCount=50\r\nSpringTCMode=2\r\nSpringTestMode=7\r\n";
    // The speed of each record is its own number, so the saved file shows which records were kept:
    // Step30 must still read 30.
    for (int n = 1; n <= 50; ++n)
        text += "[Step" + QByteArray::number(n) + "]\r\nControlMode=1\r\nSpeed=" + QByteArray::number(n) + "\r\n";
    writeFileBytes(install.programPath("big"), text);
    {
        AnsweringMessageService messages;
        auto editor = startEditor();
        EXPECT_EQ(editor->stepCount(), 10) << "the spring machine takes ten groups";
        EXPECT_EQ(messages.texts(), QStringList{"控制程序[big]超过10步，只读入前10步!"});
        EXPECT_EQ(editor->SpringTestModeComboBox->currentIndex(), -1);
        // Cutting the program short on loading does not count as a change by the user. The file
        // shrinks when it is saved, and that save brings no second message.
        EXPECT_FALSE(editor->bProgramChanged);
        editor->SaveSpeedBtnClick();
        EXPECT_EQ(messages.texts().size(), 1);
    }
    const QString file = install.programPath("big");
    EXPECT_EQ(readKey(file, "Steps", "Count"), "30");
    EXPECT_EQ(readKey(file, "Steps", "SpringTestMode"), "7");
    EXPECT_EQ(readKey(file, "Step30", "Speed"), "30");
    EXPECT_EQ(readKey(file, "Step31", "Speed"), "<none>");
}
