// The editor's main window: step commands, cell dialogs and unsaved changes.
#include "kovraprogram/CtrlParaForm.h"
#include "kovraprogram/EditorTestSupport.h"
#include "kovraprogram/JumpConditionForm.h"
#include "kovraprogram/LoopCtrlForm.h"
#include "kovraprogram/tmpDlgForm.h"

#include "common/ControlProgramFile.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// The same one-line dialog asks for program names, insert positions and memos, so this helper
// serves them all. The text is copied into the answer because it is used only when the dialog
// opens, after this call has returned.
void answerText(DialogAnswers &answers, const QString &text)
{
    answers.then<TtmpDlg>([text](TtmpDlg &d) {
        d.tmpEdit->setText(text);
        d.OKBitBtnClick();
    });
}

// The answer is queued first because selecting a cell in column 5 opens the memo dialog at once
// and waits for its result. The row has to exist already.
void setMemo(TProgramMain &editor, DialogAnswers &answers, int row, const QString &memo)
{
    answerText(answers, memo);
    editor.BrowseStringGridSelectCell(5, row);
}

// Row 1 shows the first step, so the loop runs from 1 to stepCount() inclusive, while the record
// of the same step is Step[row - 1]. It reads the grid; tests compare the records separately to
// catch the two drifting apart.
QStringList memoColumn(const TProgramMain &editor)
{
    QStringList memos;
    for (int row = 1; row <= editor.stepCount(); ++row)
        memos << editor.cellText(5, row);
    return memos;
}

// Reads the step numbers as shown. After an insert or a removal they must run from 1 without a
// gap, whatever order the steps came in.
QStringList numberColumn(const TProgramMain &editor)
{
    QStringList numbers;
    for (int row = 1; row <= editor.stepCount(); ++row)
        numbers << editor.cellText(0, row);
    return numbers;
}

// Reads the file with the common reader and without an editor, so a test can judge what was saved
// apart from what the grid shows.
TESTPARAMETER readProgram(const QString &file)
{
    TESTPARAMETER para;
    ReadControlProgramFile(para, file, EditorMissingSpringTCMode);
    return para;
}

// Chooses a mode in the chooser of the row's mode cell, as a user would.
void chooseMode(TProgramMain &editor, int row, const QString &name)
{
    // Selecting the cell fills the chooser for that row and shows it, so the lookup has to come
    // after it. A closed-loop mode opens the parameter dialog from within the change handler; the
    // caller must have queued its answer by then. A failed ASSERT leaves this helper, not the
    // calling test.
    editor.BrowseStringGridSelectCell(1, row);
    ASSERT_TRUE(editor.ControlModeComboBox->isVisibleTo(&editor));
    const int index = editor.ControlModeComboBox->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    editor.ControlModeComboBox->setCurrentIndex(index);
    editor.ControlModeComboBoxChange();
}

// The items depend on the row last selected, so a mode cell must be selected before this is
// called.
QStringList chooserItems(const TProgramMain &editor)
{
    QStringList items;
    for (int i = 0; i < editor.ControlModeComboBox->count(); ++i)
        items << editor.ControlModeComboBox->itemText(i);
    return items;
}

// An editor for a type 0 machine with the program p, which has no file until a test saves it. The
// order of the members matters: the installation, the message answers and the dialog answers must
// exist before start-up runs in the last initialiser. They are destroyed in reverse, so the editor
// goes first and the check for unused answers comes after it.
class EditorWithProgram : public testing::Test
{
protected:
    EditorInstall install{"MachineType=0\r\nCurrentProgram=p\r\n"};
    AnsweringMessageService messages;
    DialogAnswers answers;
    std::unique_ptr<TProgramMain> editor = startEditor();

    // Goes through the button handler, so the limit on steps and its message apply here as well.
    void addSteps(int n)
    {
        for (int i = 0; i < n; ++i)
            editor->AddSpeedBtnClick();
    }
    // Gives the first rows their texts in order. The steps must have been added before; the memos
    // then serve as labels by which a test can follow steps that move.
    void memos(const QStringList &texts)
    {
        for (int row = 1; row <= texts.size(); ++row)
            setMemo(*editor, answers, row, texts[row - 1]);
    }
};

} // namespace

// The second step is examined because its index shows the offset: row 2 is Step[1]. A default step
// is open-loop at speed 5 with no target to show, and its jump, loop and memo cells are empty.
TEST_F(EditorWithProgram, AddedStepIsTheDefaultStep)
{
    addSteps(2);
    EXPECT_EQ(numberColumn(*editor), (QStringList{"1", "2"}));
    EXPECT_EQ(editor->cellText(1, 2), "开环等速位移");
    EXPECT_EQ(editor->cellText(2, 2), "速度:5mm/min,方向:向上");
    for (int col = 3; col <= 5; ++col)
        EXPECT_EQ(editor->cellText(col, 2), "");
    const TestStep &s = editor->testPara->Step[1];
    EXPECT_EQ(s.ControlMode, 0);
    EXPECT_EQ(s.Speed, 5);
    EXPECT_EQ(s.ReturnStep, 0);
    EXPECT_EQ(s.JumpOption, 0);
}

// On one space the program's 拉伸/压缩 words an open-loop step's direction,
// as KovraTest shows and drives it; a change of it rewords the rows at once.
TEST_F(EditorWithProgram, TensionOrCompressionRewordsTheOpenLoopRows)
{
    // The three rows cover the cases: a positive speed, a negative one and a closed-loop step. The
    // grid shows the speed without its sign and turns the sign into a direction, so -5 reads as 5
    // downwards.
    addSteps(3);
    answers.then<TCtrlPara>([](TCtrlPara &d) {
        d.SpeedEdit->setText("-5");
        d.OkBitBtnClick();
    });
    editor->BrowseStringGridSelectCell(2, 2);
    answers.then<TCtrlPara>([](TCtrlPara &d) {
        d.SpeedEdit->setText("10");
        d.TargetEdit->setText("25");
        d.OkBitBtnClick();
    });
    chooseMode(*editor, 3, "等速位移");
    // Changing to compression swaps the direction of the first two rows and leaves the third
    // alone, as that one moves to a target. The stored speeds need not change for this; only their
    // meaning does.
    const QStringList tension{"速度:5mm/min,方向:向上", "速度:5mm/min,方向:向下", "速度:10mm/min,目标:25mm"};
    const QStringList compression{"速度:5mm/min,方向:向下", "速度:5mm/min,方向:向上",
                                  "速度:10mm/min,目标:25mm"};
    // Reads the cells anew at each call, so one helper serves for before, after and back again.
    auto column = [&] {
        QStringList texts;
        for (int row = 1; row <= editor->stepCount(); ++row)
            texts << editor->cellText(2, row);
        return texts;
    };
    EXPECT_EQ(column(), tension);
    editor->CompressRadioBtn->setChecked(true);
    editor->CompressRadioBtnClick();
    EXPECT_EQ(column(), compression);
    // A step added under compression must take the current wording, and must then follow the
    // change back like the older rows.
    editor->AddSpeedBtnClick();
    EXPECT_EQ(editor->cellText(2, 4), "速度:5mm/min,方向:向下");
    editor->TensionRadioBtn->setChecked(true);
    editor->TensionRadioBtnClick();
    EXPECT_EQ(column(), tension + QStringList{"速度:5mm/min,方向:向上"});
}

// Inserting before step 1 moves every record up by one, so a copy done in the wrong direction
// would show as repeated memos. Grid, records and saved file are each checked, since all three
// have to agree on the new order.
TEST_F(EditorWithProgram, InsertAtOneMovesEveryStepBack)
{
    addSteps(3);
    memos({"s1", "s2", "s3"});
    // Set in the record alone, so that the move of the record is tested apart from the grid. The
    // 33 goes with s3 from index 2 to index 3.
    editor->testPara->Step[2].Speed = 33;
    answerText(answers, "1");
    editor->InsertSpeedBtnClick();
    EXPECT_EQ(answers.captions.last(), "插入步骤");
    EXPECT_EQ(editor->InsertPos, 1);
    EXPECT_EQ(numberColumn(*editor), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(memoColumn(*editor), (QStringList{"", "s1", "s2", "s3"}));
    EXPECT_EQ(editor->cellText(2, 1), "速度:5mm/min,方向:向上");
    EXPECT_EQ(editor->testPara->Step[0].Memo, "");
    EXPECT_EQ(editor->testPara->Step[0].Speed, 5);
    EXPECT_EQ(editor->testPara->Step[1].Memo, "s1");
    EXPECT_EQ(editor->testPara->Step[3].Memo, "s3");
    EXPECT_EQ(editor->testPara->Step[3].Speed, 33);
    editor->SaveSpeedBtnClick();
    const TESTPARAMETER saved = readProgram(install.programPath("p"));
    EXPECT_EQ(saved.Count, 4);
    EXPECT_EQ(saved.Step[3].Memo, "s3");
}

// A position must lie between 1 and the number of steps. An empty program therefore refuses even
// 1, and with three steps both 0 and 4 are refused: a step after the last one comes from Add, not
// from Insert.
TEST_F(EditorWithProgram, InsertOutsideTheStepsIsRefused)
{
    answerText(answers, "1");
    editor->InsertSpeedBtnClick();
    addSteps(3);
    answerText(answers, "0");
    editor->InsertSpeedBtnClick();
    answerText(answers, "4");
    editor->InsertSpeedBtnClick();
    EXPECT_EQ(messages.texts(), (QStringList{"超出范围!", "超出范围!", "超出范围!"}));
    EXPECT_EQ(messages.shown[0].caption, "警告");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(editor->stepCount(), 3);
    // A position left empty is reported by the dialog; cancelling it inserts nothing.
    answers.then<TtmpDlg>([](TtmpDlg &d) {
        // OK on the empty field brings the message, and reject() then closes the dialog as the
        // user's Cancel would. Both happen in one answer, because the dialog is opened once.
        d.OKBitBtnClick();
        d.reject();
    });
    editor->InsertSpeedBtnClick();
    EXPECT_EQ(messages.texts().last(), "“”不是有效的整数!");
    EXPECT_EQ(editor->stepCount(), 3);
}

// Removal works on the step selected last, here through its number cell. The first question is
// declined and must leave all five steps.
TEST_F(EditorWithProgram, RemoveTakesTheSelectedStepOutOfGridAndFile)
{
    addSteps(5);
    memos({"s1", "s2", "s3", "s4", "s5"});
    editor->BrowseStringGridSelectCell(0, 3);
    messages.answers = {MsgAnswer::No, MsgAnswer::Yes};
    editor->MoveSpeedBtnClick();
    EXPECT_EQ(editor->stepCount(), 5);
    editor->MoveSpeedBtnClick();
    EXPECT_EQ(messages.texts(), (QStringList{"是否移除步骤<3>?", "是否移除步骤<3>?"}));
    EXPECT_EQ(messages.shown[1].caption, "提示");
    EXPECT_EQ(memoColumn(*editor), (QStringList{"s1", "s2", "s4", "s5"}));
    EXPECT_EQ(numberColumn(*editor), (QStringList{"1", "2", "3", "4"}));
    editor->SaveSpeedBtnClick();
    const TESTPARAMETER saved = readProgram(install.programPath("p"));
    ASSERT_EQ(saved.Count, 4);
    EXPECT_EQ(saved.Step[2].Memo, "s4");
    EXPECT_EQ(saved.Step[3].Memo, "s5");
    // Saving the shorter program has to take the old fifth section out as well, so that no step is
    // left in the file beyond Count.
    EXPECT_FALSE(IniFile(install.programPath("p")).SectionExists("Step5"));
}

// The question is still asked and answered with Yes, yet both steps stay. The refusal comes after
// the question and brings no message of its own.
TEST_F(EditorWithProgram, FirstStepIsNeverRemoved)
{
    addSteps(2);
    editor->BrowseStringGridSelectCell(0, 1);
    messages.defaultAnswer = MsgAnswer::Yes;
    editor->MoveSpeedBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"是否移除步骤<1>?"});
    EXPECT_EQ(editor->stepCount(), 2);
}

// The limit itself is allowed and the next step is refused, by Add and by Insert alike. Insert
// asks for its position before it reports the limit: the queued "1" has to be used up, or the
// check for leftover answers would fail.
TEST_F(EditorWithProgram, FiftyStepsAreTheLimit)
{
    addSteps(50);
    EXPECT_TRUE(messages.texts().isEmpty());
    editor->AddSpeedBtnClick();
    answerText(answers, "1");
    editor->InsertSpeedBtnClick();
    EXPECT_EQ(messages.texts(), (QStringList{"程序只能设置50步!", "程序只能设置50步!"}));
    EXPECT_EQ(messages.shown[0].caption, "警告");
    EXPECT_EQ(editor->stepCount(), 50);
    editor->SaveSpeedBtnClick();
    EXPECT_EQ(readProgram(install.programPath("p")).Count, 50);
}

// Both spring machines stop at ten rows, which are 10 * 3 = 30 records. The loop presses Add
// eleven times, so the last press brings the first message and the insert brings the second.
TEST(ProgramMainSteps, TenSpringStepsAreTheLimit)
{
    for (const QByteArray machine : {"5", "6"}) {
        EditorInstall install("MachineType=" + machine + "\r\nCurrentProgram=s\r\n");
        AnsweringMessageService messages;
        DialogAnswers answers;
        auto editor = startEditor();
        for (int i = 0; i < 11; ++i)
            editor->AddSpeedBtnClick();
        answerText(answers, "2");
        editor->InsertSpeedBtnClick();
        EXPECT_EQ(messages.texts(), (QStringList{"程序只能设置10步!", "程序只能设置10步!"}));
        EXPECT_EQ(editor->stepCount(), 10);
    }
}

// An insert must move whole groups. Inserting before row 1 shifts the records by three: the memo
// goes from index 0 to 3 and the jump value of the hold record from 2 to 5. A shift by one would
// mix the records of two rows.
TEST(ProgramMainSteps, SpringInsertMovesGroupsOfThreeRecords)
{
    EditorInstall install("MachineType=5\r\nCurrentProgram=s\r\n");
    AnsweringMessageService messages;
    DialogAnswers answers;
    auto editor = startEditor();
    editor->AddSpeedBtnClick();
    editor->AddSpeedBtnClick();
    setMemo(*editor, answers, 1, "first");
    // The last record of the group is marked, since the memo shows only where the first one went.
    editor->testPara->Step[2].JumpValue = 9;
    answerText(answers, "1");
    editor->InsertSpeedBtnClick();
    EXPECT_EQ(editor->testPara->Step[3].Memo, "first");
    EXPECT_EQ(editor->testPara->Step[5].JumpValue, 9);
    EXPECT_EQ(editor->testPara->Step[0].Memo, "");
    // The slow speed of the third record proves that the gap was filled with a fresh group of
    // three, not just with one new step.
    EXPECT_EQ(editor->testPara->Step[2].Speed, 0.005);
    EXPECT_EQ(memoColumn(*editor), (QStringList{"", "first", ""}));
}

// The first step has no earlier step to take over from and offers just the two displacement modes.
// The list is filled anew for each row, so the order of the selections matters here.
TEST_F(EditorWithProgram, ModeChooserOffersTwoModesOnTheFirstStepAndEightAfter)
{
    addSteps(2);
    editor->BrowseStringGridSelectCell(1, 1);
    EXPECT_EQ(chooserItems(*editor), (QStringList{"开环等速位移", "等速位移"}));
    EXPECT_TRUE(editor->ControlModeComboBox->isVisibleTo(editor.get()));
    editor->BrowseStringGridSelectCell(1, 2);
    EXPECT_EQ(chooserItems(*editor), (QStringList{"开环等速位移", "等速位移", "等速力", "等速应力",
                                                  "等速变形", "等速应变", "开环锁定", "停止"}));
    editor->BrowseStringGridSelectCell(0, 2);
    // The selection is kept as an index from 0: row 2 gives 1, the same index as in the step
    // records.
    EXPECT_EQ(editor->nSelStep, 1);
}

// Loop and automatic jump are switched on beforehand, as a new step has them off and their
// clearing would not show. The mode number 7 is the position of the entry in the list of eight, as
// 6 is for the lock chosen at the end.
TEST_F(EditorWithProgram, StopEmptiesTheCellsAndOpensNoDialog)
{
    addSteps(2);
    editor->testPara->Step[1].LoopFlag = true;
    editor->testPara->Step[1].AutoJump = true;
    chooseMode(*editor, 2, "停止");
    EXPECT_TRUE(answers.captions.isEmpty());
    EXPECT_EQ(editor->cellText(1, 2), "停止");
    for (int col = 2; col <= 4; ++col)
        EXPECT_EQ(editor->cellText(col, 2), "");
    const TestStep &s = editor->testPara->Step[1];
    EXPECT_EQ(s.ControlMode, 7);
    EXPECT_EQ(s.JumpOption, -1);
    EXPECT_EQ(s.Speed, 0);
    EXPECT_FALSE(s.AutoJump);
    EXPECT_FALSE(s.LoopFlag);
    EXPECT_FALSE(editor->ControlModeComboBox->isVisibleTo(editor.get()));
    EXPECT_TRUE(editor->bProgramChanged);
    // The jump and loop cells of a stop step open nothing either.
    editor->BrowseStringGridSelectCell(3, 2);
    editor->BrowseStringGridSelectCell(4, 2);
    editor->BrowseStringGridSelectCell(2, 2);
    EXPECT_TRUE(answers.captions.isEmpty());
    editor->SaveSpeedBtnClick();
    // The -1 must reach the file, since it marks a step without a jump condition; 0 is what an
    // ordinary new step has.
    EXPECT_EQ(IniFile(install.programPath("p")).ReadString("Step2", "JumpOption", ""), "-1");

    // Leaving the stop mode again needs no dialog either, because the lock has no speed or target
    // to ask for.
    chooseMode(*editor, 2, "开环锁定");
    EXPECT_TRUE(answers.captions.isEmpty());
    EXPECT_EQ(editor->testPara->Step[1].ControlMode, 6);
}

// Choosing a closed-loop mode leads straight into the parameter dialog, whose title and unit
// follow the mode just chosen. The dialog must therefore see the new mode before it opens.
TEST_F(EditorWithProgram, ClosedLoopModeOpensTheSpeedDialog)
{
    addSteps(2);
    answers.then<TCtrlPara>([](TCtrlPara &d) {
        EXPECT_EQ(d.CtrParaGroupBox->title(), "等速力");
        EXPECT_EQ(d.TargetLabel->text(), "目标(kN):");
        d.SpeedEdit->setText("0.5");
        d.TargetEdit->setText("10");
        d.OkBitBtnClick();
    });
    chooseMode(*editor, 2, "等速力");
    EXPECT_EQ(answers.captions, QStringList{"控制参数(步骤2)"});
    EXPECT_EQ(editor->cellText(1, 2), "等速力");
    EXPECT_EQ(editor->cellText(2, 2), "速度:0.5kN/s,目标:10kN");

    // The parameter cell opens the same dialog; a field that is no number stores nothing.
    editor->bProgramChanged = false;
    answers.then<TCtrlPara>([](TCtrlPara &d) {
        d.SpeedEdit->setText("2");
        d.TargetEdit->setText("ten");
        d.OkBitBtnClick();
    });
    editor->BrowseStringGridSelectCell(2, 2);
    // The speed field held a valid 2, yet the old 0.5 stays: both fields are checked before either
    // is stored, so a step cannot end up with a new speed and an old target.
    EXPECT_EQ(editor->testPara->Step[1].Speed, 0.5);
    EXPECT_EQ(editor->testPara->Step[1].Target, 10);
    EXPECT_FALSE(editor->bProgramChanged);
    EXPECT_EQ(messages.texts(), QStringList{"“ten”不是有效的数字!"});
}

// Covers the three dialogs behind the jump, loop and memo cells, and then what remains of them
// after saving and loading.
TEST_F(EditorWithProgram, JumpAndLoopCellsShowTheEditedWording)
{
    addSteps(2);
    answers.then<TJumpCondition>([](TJumpCondition &d) {
        d.AutoJumpCheckBox->setChecked(true);
        d.HoldTimeRadioBtn->setChecked(true);
        d.HoldTimeEdit->setText("30");
        d.OKBitBtnClick();
    });
    editor->BrowseStringGridSelectCell(3, 2);
    EXPECT_EQ(editor->cellText(3, 2), "当保持时间达到30s");
    answers.then<TJumpCondition>([](TJumpCondition &d) {
        d.AutoJumpCheckBox->setChecked(false);
        d.OKBitBtnClick();
    });
    editor->BrowseStringGridSelectCell(3, 2);
    EXPECT_EQ(editor->cellText(3, 2), "");
    // Switching the automatic jump off empties the cell but keeps the condition and its 30
    // seconds, so they are still there when it is switched on again.
    EXPECT_EQ(editor->testPara->Step[1].JumpOption, JumpOptionHoldTime);
    EXPECT_EQ(editor->testPara->Step[1].JumpValue, 30);

    answers.then<TLoopCtrl>([](TLoopCtrl &d) {
        d.LoopCheckBox->setChecked(true);
        d.RunTimesEdit->setText("2");
        d.GotoStepEdit->setText("1");
        d.BitBtn1Click();
    });
    editor->BrowseStringGridSelectCell(4, 2);
    EXPECT_EQ(editor->cellText(4, 2), "返回2次, 返回到步骤1");
    EXPECT_EQ(answers.captions, (QStringList{"跳转条件(步骤2)", "跳转条件(步骤2)", "循环(步骤2)"}));
    setMemo(*editor, answers, 2, "保载");
    EXPECT_EQ(answers.captions.last(), "程序编辑");
    editor->SaveSpeedBtnClick();

    // Loaded again, the loop reads in the older wording.
    auto again = startEditor();
    EXPECT_EQ(again->cellText(4, 2), "返回2次,返回到步骤1");
    EXPECT_EQ(again->cellText(3, 2), "");
    EXPECT_EQ(again->cellText(5, 2), "保载");
}

// The steps differ on purpose: a closed-loop step with a target, an open-loop step with a negative
// speed and a stress condition, and a stop step. The file is compared with the editor's records
// field by field, and then with fixed values, as a loss on both sides would pass the first
// comparison.
TEST_F(EditorWithProgram, SavedProgramReadsBackStepForStep)
{
    addSteps(3);
    answers.then<TCtrlPara>([](TCtrlPara &d) {
        d.SpeedEdit->setText("10");
        d.TargetEdit->setText("25");
        d.OkBitBtnClick();
    });
    chooseMode(*editor, 1, "等速位移");
    answers.then<TCtrlPara>([](TCtrlPara &d) {
        d.SpeedEdit->setText("-3");
        d.OkBitBtnClick();
    });
    editor->BrowseStringGridSelectCell(2, 2);
    answers.then<TJumpCondition>([](TJumpCondition &d) {
        d.AutoJumpCheckBox->setChecked(true);
        d.LoadByRadioButn->setChecked(true);
        d.StressUpToRadioBtn->setChecked(true);
        d.StressUpToEdit->setText("235");
        d.OKBitBtnClick();
    });
    editor->BrowseStringGridSelectCell(3, 2);
    chooseMode(*editor, 3, "停止");
    setMemo(*editor, answers, 1, "预拉");
    editor->CompressRadioBtn->setChecked(true);
    editor->CompressRadioBtnClick();
    editor->SaveSpeedBtnClick();

    // Compression is stored once for the program as LoadPlusDirect 2. The speed keeps its sign of
    // -3 in the file, and the direction is worked out again on loading.
    const TESTPARAMETER saved = readProgram(install.programPath("p"));
    ASSERT_EQ(saved.Count, 3);
    EXPECT_EQ(saved.LoadPlusDirect, 2);
    for (int i = 0; i < 3; ++i) {
        const TestStep &a = saved.Step[i];
        const TestStep &b = editor->testPara->Step[i];
        EXPECT_EQ(a.ControlMode, b.ControlMode) << i;
        EXPECT_EQ(a.Speed, b.Speed) << i;
        EXPECT_EQ(a.Target, b.Target) << i;
        EXPECT_EQ(a.AutoJump, b.AutoJump) << i;
        EXPECT_EQ(a.JumpOption, b.JumpOption) << i;
        EXPECT_EQ(a.JumpValue, b.JumpValue) << i;
        EXPECT_EQ(a.LoopFlag, b.LoopFlag) << i;
        EXPECT_EQ(a.RunTimes, b.RunTimes) << i;
        EXPECT_EQ(a.ReturnStep, b.ReturnStep) << i;
        EXPECT_EQ(a.Memo, b.Memo) << i;
    }
    EXPECT_EQ(saved.Step[0].ControlMode, 1);
    EXPECT_EQ(saved.Step[0].Target, 25);
    EXPECT_EQ(saved.Step[1].Speed, -3);
    EXPECT_EQ(saved.Step[1].JumpOption, JumpOptionStress);
    EXPECT_EQ(saved.Step[2].ControlMode, 7);
    EXPECT_EQ(saved.Step[0].Memo, "预拉");

    auto again = startEditor();
    EXPECT_TRUE(again->CompressRadioBtn->isChecked());
    EXPECT_EQ(again->cellText(2, 1), "速度:10mm/min,目标:25mm");
    EXPECT_EQ(again->cellText(2, 2), "速度:3mm/min,方向:向上"); // 压缩: a negative speed rises
    EXPECT_EQ(again->cellText(3, 2), "当应力达到235MPa");
    EXPECT_EQ(again->cellText(1, 3), "停止");
}

// Every change of the program marks it changed, so nothing is lost unasked.
TEST(ProgramMainChanges, EveryChangeMarksTheProgramChanged)
{
    // Each entry makes one change on a fresh editor. The speed, jump and loop entries press OK
    // without editing anything, so confirming a dialog counts as a change even when the values
    // stay the same.
    const std::pair<const char *, std::function<void(TProgramMain &, DialogAnswers &)>> changes[] = {
        {"add", [](TProgramMain &e, DialogAnswers &) { e.AddSpeedBtnClick(); }},
        {"insert",
         [](TProgramMain &e, DialogAnswers &a) {
             answerText(a, "1");
             e.InsertSpeedBtnClick();
         }},
        {"remove",
         [](TProgramMain &e, DialogAnswers &) {
             // Row 2 is chosen because the first step cannot be removed; the question is answered
             // by the default Yes set in the loop below.
             e.BrowseStringGridSelectCell(0, 2);
             e.MoveSpeedBtnClick();
         }},
        {"memo", [](TProgramMain &e, DialogAnswers &a) { setMemo(e, a, 1, "m"); }},
        {"direction",
         [](TProgramMain &e, DialogAnswers &) {
             e.CompressRadioBtn->setChecked(true);
             e.CompressRadioBtnClick();
         }},
        {"mode", [](TProgramMain &e, DialogAnswers &) { chooseMode(e, 2, "开环锁定"); }},
        {"speed",
         [](TProgramMain &e, DialogAnswers &a) {
             a.then<TCtrlPara>([](TCtrlPara &d) { d.OkBitBtnClick(); });
             e.BrowseStringGridSelectCell(2, 1);
         }},
        {"jump",
         [](TProgramMain &e, DialogAnswers &a) {
             a.then<TJumpCondition>([](TJumpCondition &d) { d.OKBitBtnClick(); });
             e.BrowseStringGridSelectCell(3, 1);
         }},
        {"loop",
         [](TProgramMain &e, DialogAnswers &a) {
             a.then<TLoopCtrl>([](TLoopCtrl &d) { d.BitBtn1Click(); });
             e.BrowseStringGridSelectCell(4, 1);
         }},
    };
    EditorInstall install("MachineType=0\r\nCurrentProgram=p\r\n");
    writeFileBytes(install.programPath("p"),
                   "[Steps]\r\nCount=2\r\nLoadPlusDirect=1\r\n[Step1]\r\nSpeed=5\r\n"
                   "[Step2]\r\nSpeed=5\r\n");
    // None of the changes is saved, so every round starts from the same file of two steps. The two
    // ASSERT lines make sure of that; without them a flag left on by loading would pass as the
    // result of the change.
    for (const auto &[name, change] : changes) {
        AnsweringMessageService messages;
        messages.defaultAnswer = MsgAnswer::Yes;
        DialogAnswers answers;
        auto editor = startEditor();
        ASSERT_EQ(editor->stepCount(), 2);
        ASSERT_FALSE(editor->bProgramChanged);
        change(*editor, answers);
        EXPECT_TRUE(editor->bProgramChanged) << name;
    }
    // Cancelled dialogs change nothing.
    AnsweringMessageService messages;
    DialogAnswers answers;
    auto editor = startEditor();
    answers.then<TCtrlPara>([](TCtrlPara &d) { d.reject(); });
    editor->BrowseStringGridSelectCell(2, 1);
    answers.then<TJumpCondition>([](TJumpCondition &d) { d.reject(); });
    editor->BrowseStringGridSelectCell(3, 1);
    answers.then<TtmpDlg>([](TtmpDlg &d) { d.reject(); });
    editor->BrowseStringGridSelectCell(5, 1);
    // The file already says tension, so choosing it again is no change. This differs from the
    // dialogs, where OK alone is enough.
    editor->TensionRadioBtn->setChecked(true);
    editor->TensionRadioBtnClick();
    EXPECT_FALSE(editor->bProgramChanged);
}

// The file does not exist, so the editor starts with a compression spring and the first test mode,
// and both choices are real changes. The second part needs a new editor because the flag of the
// first is already set.
TEST(ProgramMainChanges, SpringKindAndTestModeMarkTheProgramChanged)
{
    EditorInstall install("MachineType=5\r\nCurrentProgram=s\r\n");
    auto editor = startEditor();
    editor->SpringTensionRadioBtn->setChecked(true);
    editor->SpringTensionRadioBtnClick();
    EXPECT_TRUE(editor->bProgramChanged);
    auto other = startEditor();
    other->SpringTestModeComboBox->setCurrentIndex(3);
    other->testModeChosen();
    EXPECT_TRUE(other->bProgramChanged);
}

// By the time the handler runs, the box already shows the program the user wants to go to. The
// question and the save must still concern the one being left, whose name the editor keeps for
// itself.
TEST(ProgramMainChanges, SwitchingProgramsAsksToSaveFirst)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=A\r\n");
    writeFileBytes(install.programPath("A"), "[Steps]\r\nCount=1\r\n[Step1]\r\nSpeed=1\r\n");
    writeFileBytes(install.programPath("B"),
                   "[Steps]\r\nCount=2\r\n[Step1]\r\nSpeed=2\r\n[Step2]\r\nSpeed=2\r\n");
    AnsweringMessageService messages;
    auto editor = startEditor();
    ASSERT_EQ(editor->stepCount(), 1);

    // No: A's change is dropped, B is shown.
    editor->AddSpeedBtnClick();
    messages.answers = {MsgAnswer::No};
    editor->NameComboBox->setCurrentIndex(editor->NameComboBox->findText("B"));
    editor->NameComboBoxChange();
    EXPECT_EQ(messages.texts(), QStringList{"程序已经改变，是否保存"});
    EXPECT_EQ(messages.shown[0].caption, "提示");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    // A still has one step in its file, so the added one was dropped and not written in passing.
    EXPECT_EQ(readProgram(install.programPath("A")).Count, 1);
    EXPECT_EQ(editor->programName(), "B");
    EXPECT_EQ(editor->stepCount(), 2);
    EXPECT_FALSE(editor->bProgramChanged);

    // Yes: B is saved before A is loaded.
    editor->AddSpeedBtnClick();
    messages.answers = {MsgAnswer::Yes};
    editor->NameComboBox->setCurrentIndex(editor->NameComboBox->findText("A"));
    editor->NameComboBoxChange();
    // B had two steps in its file and got a third in the editor. Finding 3 here, and a single step
    // in A just below, shows that the save went to B although the box already said A.
    EXPECT_EQ(readProgram(install.programPath("B")).Count, 3);
    EXPECT_EQ(editor->programName(), "A");
    EXPECT_EQ(editor->stepCount(), 1);

    // Unchanged: no question.
    editor->NameComboBox->setCurrentIndex(editor->NameComboBox->findText("B"));
    editor->NameComboBoxChange();
    EXPECT_EQ(messages.shown.size(), 2u);
}

// The question comes before the name is asked, and the save goes to A. The new program B then
// starts empty and does not take over the step added to A.
TEST(ProgramMainChanges, NewProgramAsksToSaveTheShownOne)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=A\r\n");
    AnsweringMessageService messages;
    messages.answers = {MsgAnswer::Yes};
    DialogAnswers answers;
    auto editor = startEditor();
    editor->AddSpeedBtnClick();
    answerText(answers, "B");
    editor->NewSpeedBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"程序已经改变，是否保存"});
    EXPECT_EQ(readProgram(install.programPath("A")).Count, 1);
    EXPECT_EQ(editor->programName(), "B");
    EXPECT_EQ(editor->stepCount(), 0);
}

// An unchanged program closes without a question and gets no file, even though it is the current
// one. The second part goes through the window's close(), which must lead to the same question as
// calling FormClose() directly.
TEST(ProgramMainChanges, ClosingWritesTheCurrentProgramAndOffersTheSave)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=A\r\n");
    AnsweringMessageService messages;
    {
        auto editor = startEditor();
        EXPECT_TRUE(editor->FormClose());
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_FALSE(QFile::exists(install.programPath("A")));
    }
    auto editor = startEditor();
    editor->AddSpeedBtnClick();
    messages.answers = {MsgAnswer::Yes};
    editor->show();
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(messages.texts(), QStringList{"程序已经改变，是否保存"});
    EXPECT_EQ(readProgram(install.programPath("A")).Count, 1);
    EXPECT_EQ(IniFile(install.path("KovraTest.ini")).ReadString("System", "CurrentProgram", ""), "A");
    // Storing the current program must leave the other keys of the settings alone; a lost
    // MachineType would read as -1 here.
    EXPECT_EQ(IniFile(install.path("KovraTest.ini")).ReadInteger("System", "MachineType", -1), 0);
}

// The flag may be cleared only after a successful write. When the user answers Yes on closing and
// the write fails again, FormClose() has to return false, or the window would go and take the
// added step with it.
TEST(ProgramMainChanges, FailedSaveKeepsTheChangesAndTheWindow)
{
    EditorInstall install("MachineType=0\r\nCurrentProgram=A\r\n");
    AnsweringMessageService messages;
    auto editor = startEditor();
    editor->AddSpeedBtnClick();
    // The folder Control is gone: the program cannot be written.
    QDir(install.path("Control")).removeRecursively();
    editor->SaveSpeedBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"控制程序[A]保存失败!"});
    EXPECT_TRUE(editor->bProgramChanged);
    messages.answers = {MsgAnswer::Yes};
    EXPECT_FALSE(editor->FormClose());
}
