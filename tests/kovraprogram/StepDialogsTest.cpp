/*
 * Drives the dialogs that edit one program step, calling their handlers directly in most tests and
 * sending key presses where input filtering matters. Each dialog is built on the caller's data,
 * FormShow() fills the widgets from it, the test changes them, and the OK handler writes the
 * result back and accepts. A field that fails to parse is reported through the message service,
 * and then neither the step nor the result may change. FormShow() has to come before any text is
 * set, since it overwrites the edits.
 */
#include "kovraprogram/CtrlParaForm.h"
#include "kovraprogram/JumpConditionForm.h"
#include "kovraprogram/LoopCtrlForm.h"
#include "kovraprogram/SpringJumpConditionForm.h"
#include "kovraprogram/tmpDlgForm.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>
#include <array>
#include <gtest/gtest.h>

namespace {

// One control mode with the labels it must produce; the units are part of the label text.
struct CtrlParaCase
{
    int32_t mode;
    const char *speedLabel;
    const char *targetLabel; // nullptr: no target
};

} // namespace

class CtrlParaLabels : public testing::TestWithParam<CtrlParaCase>
{
};

// The speed keeps its sign, and the target is shown with three decimals: 12.3456 becomes 12.346.
TEST_P(CtrlParaLabels, FollowTheStepsMode)
{
    const CtrlParaCase &c = GetParam();
    TestStep step;
    step.ControlMode = c.mode;
    step.Speed = -2.5;
    step.Target = 12.3456;
    TCtrlPara dlg({&step, 1}, 0, "等速力");
    dlg.FormShow();
    EXPECT_EQ(dlg.CtrParaGroupBox->title(), "等速力");
    EXPECT_EQ(dlg.SpeedLabel->text(), QString::fromUtf8(c.speedLabel));
    EXPECT_EQ(dlg.SpeedEdit->text(), "-2.5");
    // The dialog itself is never shown here, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the edit would appear once the dialog does.
    EXPECT_EQ(dlg.TargetEdit->isVisibleTo(&dlg), c.targetLabel != nullptr);
    if (c.targetLabel) {
        EXPECT_EQ(dlg.TargetLabel->text(), QString::fromUtf8(c.targetLabel));
        EXPECT_EQ(dlg.TargetEdit->text(), "12.346");
    }
}

// The speed unit cannot be derived from the target unit: modes 1 and 4 both aim at mm, but one
// runs in mm/min and the other in mm/s.
INSTANTIATE_TEST_SUITE_P(Modes, CtrlParaLabels,
                         testing::Values(CtrlParaCase{0, "速度(mm/min):", nullptr},
                                         CtrlParaCase{1, "速度(mm/min):", "目标(mm):"},
                                         CtrlParaCase{2, "速度(kN/s):", "目标(kN):"},
                                         CtrlParaCase{3, "速度(MPa/s):", "目标(MPa):"},
                                         CtrlParaCase{4, "速度(mm/s):", "目标(mm):"},
                                         CtrlParaCase{5, "速度(%/s):", "目标(%):"}));

// The old target of 40 must not survive, because an open loop step has none; OK overwrites it with
// 0. The sign of the speed is kept.
TEST(CtrlPara, OpenLoopStepStoresSignedSpeedAndZeroTarget)
{
    TestStep step;
    step.Target = 40;
    TCtrlPara dlg({&step, 1}, 8, "开环等速位移");
    dlg.FormShow();
    dlg.SpeedEdit->setText("-12");
    dlg.OkBitBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(step.Speed, -12);
    EXPECT_EQ(step.Target, 0);
}

// Only record 0 takes the typed speed. The final approach and the hold keep their own 5 and 0.005,
// so editing a spring step cannot speed up its last two phases.
TEST(CtrlPara, SpringStepEditsOnlyTheApproachSpeed)
{
    std::array<TestStep, 3> step{};
    step[0].Speed = 5;
    step[1].Speed = 5;
    step[2].Speed = 0.005;
    step[0].Target = 3;
    for (int32_t machine : {5, 6}) {
        TCtrlPara dlg(step, machine, "开环等速");
        dlg.FormShow();
        EXPECT_EQ(dlg.SpeedLabel->text(), machine == 5 ? "速度(mm/min):" : "速度(r/min):");
        EXPECT_FALSE(dlg.TargetEdit->isVisibleTo(&dlg));
        dlg.SpeedEdit->setText("20");
        dlg.OkBitBtnClick();
        EXPECT_EQ(step[0].Speed, 20);
        EXPECT_EQ(step[0].Target, 0);
        EXPECT_EQ(step[1].Speed, 5);
        EXPECT_EQ(step[2].Speed, 0.005);
    }
}

TEST(CtrlPara, AFieldThatIsNoNumberStoresNothing)
{
    // The service is never handed to the dialog; it only has to exist before the OK click to
    // collect the texts.
    AnsweringMessageService messages;
    TestStep step;
    // A mode with a target is chosen so that both fields count; in open loop the target would be
    // stored as 0.
    step.ControlMode = ControlModeStroke;
    step.Speed = 1;
    step.Target = 2;
    TCtrlPara dlg({&step, 1}, 0, "等速位移");
    dlg.FormShow();
    dlg.SpeedEdit->setText("7");
    dlg.TargetEdit->setText("1x");
    dlg.OkBitBtnClick();
    // Rejected is also the initial result of a QDialog, so this means the dialog was not accepted.
    // The valid 7 was not stored either: both fields are parsed before the first write.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(step.Speed, 1);
    EXPECT_EQ(step.Target, 2);
    EXPECT_EQ(messages.texts(), QStringList{"“1x”不是有效的数字!"});
    // Corrected, the same dialog stores both.
    dlg.TargetEdit->setText("30");
    dlg.OkBitBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(step.Speed, 7);
    EXPECT_EQ(step.Target, 30);
}

// The choice has two levels: a judgement (stroke, force, deformation) enables its sub-choices, and
// the chosen sub-choice enables its edit. A strain option therefore checks the deformation
// judgement as well, leaves the deformation sub-choice selectable and keeps that one's edit
// disabled.
TEST(JumpCondition, ShowsTheStepsOptionAndEnablesOnlyItsEdit)
{
    TestStep step;
    step.AutoJump = true;
    step.JumpOption = JumpOptionStrain;
    step.JumpValue = 0.25;
    TJumpCondition dlg(&step);
    dlg.FormShow();
    EXPECT_TRUE(dlg.DeforByRadioButn->isChecked());
    EXPECT_TRUE(dlg.StrainUpToRadioBtn->isChecked());
    EXPECT_EQ(dlg.StrainUpToEdit->text(), "0.25");
    EXPECT_TRUE(dlg.StrainUpToEdit->isEnabled());
    EXPECT_FALSE(dlg.DeforUpToEdit->isEnabled());
    EXPECT_TRUE(dlg.DeforUpToRadioBtn->isEnabled());
    EXPECT_FALSE(dlg.LoadUpToRadioBtn->isEnabled());
    EXPECT_FALSE(dlg.StrokeUpToEdit->isEnabled());
    EXPECT_TRUE(dlg.HoldTimeRadioBtn->isEnabled());

    // Choosing the force judgement moves the enabled sub-choices over.
    dlg.LoadByRadioButn->setChecked(true);
    // setChecked() does not emit clicked(), so the click handler is called by hand. The same goes
    // for the check boxes below.
    dlg.LoadByRadioButnClick();
    EXPECT_TRUE(dlg.LoadUpToRadioBtn->isEnabled());
    EXPECT_TRUE(dlg.LoadUpToEdit->isEnabled());
    EXPECT_FALSE(dlg.StressUpToEdit->isEnabled());
    EXPECT_FALSE(dlg.StrainUpToRadioBtn->isEnabled());
    EXPECT_FALSE(dlg.StrainUpToEdit->isEnabled());

    dlg.AutoJumpCheckBox->setChecked(false);
    dlg.AutoJumpCheckBoxClick();
    // Without automatic jump the widgets of both levels go grey, down to the unit labels.
    for (QWidget *w :
         std::initializer_list<QWidget *>{dlg.StrokeUpToRadioBtn, dlg.LoadByRadioButn, dlg.LoadUpToEdit,
                                          dlg.LoadUpToUnitLabel, dlg.HoldTimeRadioBtn})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST(JumpCondition, StoresOptionAndValueAlsoWithoutAutomaticJump)
{
    TestStep step;
    step.JumpOption = JumpOptionNone;
    TJumpCondition dlg(&step);
    dlg.FormShow();
    // No option yet: the design choices stand.
    EXPECT_TRUE(dlg.StrokeUpToRadioBtn->isChecked());
    EXPECT_EQ(dlg.LoadPeakUpToEdit->text(), "10");
    // Only the sub-choice is checked, without a click on the force judgement, and that is enough
    // for OK to store the force drop option.
    dlg.LoadPeakUpToRadioBtn->setChecked(true);
    dlg.LoadPeakUpToEdit->setText("0.5");
    dlg.OKBitBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // AutoJump off does not discard the choice: option and value are stored anyway, so they are
    // there when the jump is switched on later.
    EXPECT_FALSE(step.AutoJump);
    EXPECT_EQ(step.JumpOption, JumpOptionLoadDrop);
    EXPECT_EQ(step.JumpValue, 0.5);
}

namespace {

// Expected texts for one machine and test mode; limitUnit holds for the upper and the lower limit
// alike.
struct SpringLabelCase
{
    int32_t machineType;
    int32_t testMode;
    const char *rated;
    const char *ratedUnit;
    const char *up;
    const char *down;
    const char *limitUnit;
};

} // namespace

class SpringJumpLabels : public testing::TestWithParam<SpringLabelCase>
{
};

TEST_P(SpringJumpLabels, FollowMachineAndTestMode)
{
    const SpringLabelCase &c = GetParam();
    std::array<TestStep, 3> step{};
    TSpringJumpCondition dlg(step, c.machineType, c.testMode, 2, 1);
    dlg.FormShow();
    EXPECT_EQ(dlg.RatedValueLabel->text(), QString::fromUtf8(c.rated));
    EXPECT_EQ(dlg.RatedValueUnitLabel->text(), QString::fromUtf8(c.ratedUnit));
    EXPECT_EQ(dlg.UpLimitLabel->text(), QString::fromUtf8(c.up));
    EXPECT_EQ(dlg.DownLimitLabel->text(), QString::fromUtf8(c.down));
    EXPECT_EQ(dlg.UpLimitUnitLabel->text(), QString::fromUtf8(c.limitUnit));
    EXPECT_EQ(dlg.DownLimitUnitLabel->text(), QString::fromUtf8(c.limitUnit));
    EXPECT_EQ(dlg.HoldTimeLabel->text(), "保持时间:");
    EXPECT_EQ(dlg.HoldTimeUnitLabel->text(), "s");
}

// The limits are always given in the quantity that is not preset: a rated force is judged by
// height or deformation, a rated height or deformation by force, and torque and angle swap in the
// same way. Mode -1 on machine 5 reads like mode 0.
INSTANTIATE_TEST_SUITE_P(
    MachinesAndModes, SpringJumpLabels,
    testing::Values(SpringLabelCase{5, 0, "额定力值:", "kN", "高度上限:", "高度下限:", "mm"},
                    SpringLabelCase{5, 1, "额定力值:", "kN", "变形上限:", "变形下限:", "mm"},
                    SpringLabelCase{5, 2, "额定高度:", "mm", "力值上限:", "力值下限:", "kN"},
                    SpringLabelCase{5, 3, "额定变形:", "mm", "力值上限:", "力值下限:", "kN"},
                    SpringLabelCase{5, -1, "额定力值:", "kN", "高度上限:", "高度下限:", "mm"},
                    SpringLabelCase{6, 0, "额定扭距:", "kN.m", "角度上限:", "角度下限:", "°"},
                    SpringLabelCase{6, 1, "额定角度:", "°", "扭距上限:", "扭距下限:", "kN.m"}));

TEST(SpringJumpCondition, RightHandAngleIsStoredNegativeAndShownPositiveAgain)
{
    // The first dialog is gone before the second one is built, so the second can get its values
    // only from the records.
    std::array<TestStep, 3> step{};
    {
        TSpringJumpCondition dlg(step, 6, 1, 2, 2);
        dlg.FormShow();
        dlg.RatedValueEdit->setText("90");
        dlg.HoldTimeEdit->setText("3");
        dlg.UpLimitEdit->setText("0.1");
        dlg.DownLimitEdit->setText("-0.1");
        dlg.OKBitBtnClick();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_DOUBLE_EQ(step[0].JumpValue, -89.5);
    EXPECT_DOUBLE_EQ(step[1].JumpValue, -90);
    // The limits are compared as float because they are narrowed on storing; the double 0.1 would
    // not be equal to 0.1f. The text below still reads 0.1.
    EXPECT_EQ(step[0].UpLimitvalue, 0.1f);
    EXPECT_EQ(step[0].DownLimitvalue, -0.1f);
    EXPECT_EQ(step[2].JumpValue, 3);
    TSpringJumpCondition again(step, 6, 1, 2, 2);
    again.FormShow();
    // The rated value comes from the final approach: -90 in record 1 is shown as 90, whereas
    // record 0 would give 89.5. The limits keep their sign.
    EXPECT_EQ(again.RatedValueEdit->text(), "90");
    EXPECT_EQ(again.HoldTimeEdit->text(), "3");
    EXPECT_EQ(again.UpLimitEdit->text(), "0.1");
    EXPECT_EQ(again.DownLimitEdit->text(), "-0.1");
}

// The rated 100 is valid and would give 99.5 and 100, but the empty hold time stops the storing
// before the first record is touched, AutoJump included.
TEST(SpringJumpCondition, HoldTimeThatIsNoNumberStoresNothing)
{
    AnsweringMessageService messages;
    std::array<TestStep, 3> step{};
    step[0].JumpValue = 1;
    step[1].JumpValue = 2;
    TSpringJumpCondition dlg(step, 5, 0, 2, 1);
    dlg.FormShow();
    dlg.RatedValueEdit->setText("100");
    dlg.HoldTimeEdit->setText("");
    dlg.OKBitBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(step[0].AutoJump);
    EXPECT_EQ(step[0].JumpValue, 1);
    EXPECT_EQ(step[1].JumpValue, 2);
    EXPECT_EQ(messages.texts(), QStringList{"“”不是有效的数字!"});
}

TEST(SpringJumpCondition, RatedValueTakesDigitsAndOnePoint)
{
    std::array<TestStep, 3> step{};
    TSpringJumpCondition dlg(step, 5, 0, 2, 1);
    dlg.show();
    dlg.RatedValueEdit->clear();
    // The minus, the letter, the second point and the plus are swallowed one by one while the
    // other keys go through, which leaves 12.53.
    QTest::keyClicks(dlg.RatedValueEdit, "-1a2.5.3+");
    EXPECT_EQ(dlg.RatedValueEdit->text(), "12.53");
    QTest::keyClick(dlg.RatedValueEdit, Qt::Key_Backspace);
    EXPECT_EQ(dlg.RatedValueEdit->text(), "12.5");
    // A point typed over the selected number replaces it with the rest.
    dlg.RatedValueEdit->selectAll();
    QTest::keyClicks(dlg.RatedValueEdit, ".7");
    EXPECT_EQ(dlg.RatedValueEdit->text(), ".7");
    EXPECT_TRUE(dlg.RatedValueEditKeyPress(QChar(13)));
    // The other edits take any key.
    dlg.HoldTimeEdit->clear();
    // Such text can stand in the hold time edit, so it is the parsing on OK that has to catch it.
    QTest::keyClicks(dlg.HoldTimeEdit, "-1a");
    EXPECT_EQ(dlg.HoldTimeEdit->text(), "-1a");
}

// The valid 3 must not be stored while the step number is "x", and the loop flag stays off
// although the box is checked. Both fields have to be integers; a negative one such as -4 is
// stored as typed.
TEST(LoopCtrl, EditsFollowTheBoxAndBothNumbersAreCheckedFirst)
{
    AnsweringMessageService messages;
    TestStep step;
    step.RunTimes = 1;
    step.ReturnStep = 2;
    TLoopCtrl dlg(step);
    dlg.FormShow();
    EXPECT_FALSE(dlg.LoopCheckBox->isChecked());
    EXPECT_FALSE(dlg.RunTimesEdit->isEnabled());
    EXPECT_FALSE(dlg.GotoStepLabel->isEnabled());
    EXPECT_EQ(dlg.RunTimesEdit->text(), "1");
    dlg.LoopCheckBox->setChecked(true);
    dlg.LoopCheckBoxClick();
    EXPECT_TRUE(dlg.RunTimesEdit->isEnabled());
    EXPECT_TRUE(dlg.GotoStepEdit->isEnabled());

    dlg.RunTimesEdit->setText("3");
    dlg.GotoStepEdit->setText("x");
    dlg.BitBtn1Click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(step.LoopFlag);
    EXPECT_EQ(step.RunTimes, 1);
    EXPECT_EQ(messages.texts(), QStringList{"“x”不是有效的整数!"});

    dlg.GotoStepEdit->setText("-4");
    dlg.BitBtn1Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(step.LoopFlag);
    EXPECT_EQ(step.RunTimes, 3);
    EXPECT_EQ(step.ReturnStep, -4);
}

// The second constructor argument is the step number, which appears in the memo prompt only. The
// old text must be gone in each mode, so that input starts from an empty edit.
TEST(tmpDlg, PromptsByInputMode)
{
    const std::pair<int32_t, const char *> prompts[] = {{0, "请输入程序名称:"},
                                                        {1, "请输入程序名称:"},
                                                        {2, "请输入插入位置：步骤"},
                                                        {3, "输入控制步骤<4>的说明"}};
    for (const auto &[mode, prompt] : prompts) {
        TtmpDlg dlg(mode, 4);
        dlg.tmpEdit->setText("old");
        dlg.FormShow();
        EXPECT_EQ(dlg.tmpLabel->text(), QString::fromUtf8(prompt));
        EXPECT_EQ(dlg.tmpEdit->text(), "");
    }
}

// The filter drops the letter, the minus and the point, so "1a-.2" becomes 12. No handler is
// called here: the Return key alone has to store the position and accept.
TEST(tmpDlg, InsertPositionTakesDigitsAndEnterPressesOk)
{
    TtmpDlg dlg(InputInsertPosition, 1);
    dlg.show();
    QTest::keyClicks(dlg.tmpEdit, "1a-.2");
    EXPECT_EQ(dlg.tmpEdit->text(), "12");
    QTest::keyClick(dlg.tmpEdit, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.InsertPos, 12);
}

TEST(tmpDlg, EmptyPositionIsReportedAndStoresNothing)
{
    AnsweringMessageService messages;
    TtmpDlg dlg(InputInsertPosition, 1);
    // The 3 is a marker: it must still be there after the failed OK, which finds the edit emptied
    // by FormShow().
    dlg.InsertPos = 3;
    dlg.FormShow();
    dlg.OKBitBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.InsertPos, 3);
    EXPECT_EQ(messages.texts(), QStringList{"“”不是有效的整数!"});
}

// The dialog does not judge names: "a.b/1" is accepted although ProgramNameError() refuses both
// the dot and the slash, so that check is up to the caller. The input mode decides whether the
// text goes to InputName or InputMemo.
TEST(tmpDlg, NameAndMemoTakeAnyText)
{
    TtmpDlg name(InputProgramName, 1);
    name.show();
    QTest::keyClicks(name.tmpEdit, "a.b/1");
    name.OKBitBtnClick();
    EXPECT_EQ(name.InputName, "a.b/1");
    TtmpDlg memo(InputStepMemo, 2);
    memo.FormShow();
    memo.tmpEdit->setText("预加载 5kN");
    memo.OKBitBtnClick();
    EXPECT_EQ(memo.InputMemo, "预加载 5kN");
    EXPECT_EQ(memo.result(), QDialog::Accepted);
}
