// The tension page's further settings and the extensometer-removal settings:
// what the dialogs show, what "确定" stores (all or nothing), the key filters.

#include "kovratest/panel/TensionDialogs.h"

#include "PanelMachine.h"

#include "ScopedValue.h"
#include "StandingNotices.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/machine/CardFault.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// Gives each case its own records with known numbers, different from those the cases type in, so
// that a field left unstored shows up. sys and test are references into records, which therefore
// has to be declared before them.
class TensionDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At 600 the force unit in the removal dialog is kN; a later case sets 5 to get N.
        sys.CurMaxLoad = 600;
        sys.bAutoRunByValue = true;
        sys.fAutoRunByValue = 1.23456f;
        test.fPreloadSpeed = 2;
        test.fTakeDeforValue = 1.5;
        test.fTakeLoadValue = 12.3456;
        test.fSplitDefor = 3;
        test.fSplitStroke = 0.25;
        test.bAutoTakeDefor = true;
        test.bAutoSplit = false;
        test.nSplitMode = 1;
        test.IndexOfAutoTakeDefor = 1;
        // This flag is global and lies outside the records, so it is cleared here and again in
        // TearDown to keep one case from arming the next.
        bTakeDeforArmed.store(false);
    }
    void TearDown() override { bTakeDeforArmed.store(false); }

    ScopedRecords records;
    SYSPARA &sys = records.sys;
    TESTPARAMETER &test = records.test;
    AnsweringMessageService messages;
};

TEST_F(TensionDialogs, MoreSettingsShowAndStoreTheTensionFields)
{
    TMoreCtrPara d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "拉伸控制设置");
    EXPECT_EQ(d.LoadInitSpeedEdit->text(), "2");
    EXPECT_EQ(d.JumpValueEdit2->text(), "1.5");
    EXPECT_EQ(d.JumpValueEdit3_1->text(), "3");
    EXPECT_EQ(d.JumpValueEdit3_2->text(), "0.25");
    EXPECT_TRUE(d.AutoJumpTwoCheckBox->isChecked());
    EXPECT_FALSE(d.AutoJumpThreeCheckBox->isChecked());
    EXPECT_TRUE(d.JumpValueRadioBtn3_2->isChecked());

    d.LoadInitSpeedEdit->setText("5");
    d.JumpValueEdit2->setText("0.8");
    d.AutoJumpTwoCheckBox->setChecked(false);
    d.AutoJumpThreeCheckBox->setChecked(true);
    d.JumpValueRadioBtn3_1->setChecked(true);
    d.JumpValueEdit3_1->setText("4.5");
    d.JumpValueEdit3_2->setText("1");
    // Armed beforehand so that the check after the store means something: switching the removal
    // off must also disarm it.
    bTakeDeforArmed.store(true);
    ASSERT_TRUE(d.BitBtn1Click());
    EXPECT_EQ(test.fPreloadSpeed, 5);
    EXPECT_EQ(test.fTakeDeforValue, 0.8);
    EXPECT_FALSE(test.bAutoTakeDefor);
    EXPECT_FALSE(bTakeDeforArmed.load());
    EXPECT_TRUE(test.bAutoSplit);
    EXPECT_EQ(test.nSplitMode, 0);
    EXPECT_EQ(test.fSplitDefor, 4.5);
    EXPECT_EQ(test.fSplitStroke, 1);
    EXPECT_EQ(test.IndexOfAutoTakeDefor, 1); // not this dialog's
}

TEST_F(TensionDialogs, SplitModeOutsideTheButtonsShowsNeitherAndIsKept)
{
    // Mode 2 matches neither radio, so the dialog has no choice to store and must leave the field
    // alone; falling back to 0 or 1 would change the record unasked.
    test.nSplitMode = 2;
    TMoreCtrPara d;
    d.show();
    EXPECT_FALSE(d.JumpValueRadioBtn3_1->isChecked());
    EXPECT_FALSE(d.JumpValueRadioBtn3_2->isChecked());
    ASSERT_TRUE(d.BitBtn1Click());
    EXPECT_EQ(test.nSplitMode, 2);
}

TEST_F(TensionDialogs, ABadNumberStoresNothing)
{
    // The key filters judge single keys, so a text such as "1-" can be typed; the conversion on
    // "确定" has to refuse it.
    for (const char *bad : {"", "-", ".", "1-"}) {
        TMoreCtrPara more;
        more.show();
        // A good edit goes with a bad last one: a store that wrote field by field would have put
        // the 9 in the record before it failed.
        more.LoadInitSpeedEdit->setText("9");
        more.AutoJumpThreeCheckBox->setChecked(true);
        more.JumpValueEdit3_2->setText(QString::fromLatin1(bad)); // the last edit converted
        // Cleared in each round so that the count covers this dialog alone, without messages from
        // the round before.
        messages.shown.clear();
        EXPECT_FALSE(more.BitBtn1Click()) << bad;
        EXPECT_EQ(messages.shown.size(), 1u) << bad;
        EXPECT_EQ(test.fPreloadSpeed, 2) << bad;
        EXPECT_FALSE(test.bAutoSplit) << bad;

        TAutoTakeDefor take;
        take.show();
        take.AutoJumpTwoCheckBox->setChecked(false);
        take.DeforJumpValueEdit->setText("7");
        take.LoadJumpValueEdit->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(take.BitBtn1Click()) << bad;
        EXPECT_TRUE(test.bAutoTakeDefor) << bad;
        EXPECT_EQ(test.fTakeDeforValue, 1.5) << bad;
    }
}

TEST_F(TensionDialogs, RemovalSettingsShowTheRuleAndTheForceUnit)
{
    TAutoTakeDefor d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "设置");
    EXPECT_TRUE(d.AutoTakeDeforByLoadValueRadioBtn->isChecked());
    EXPECT_FALSE(d.AutoTakeDeforByDeforValueRadioBtn->isChecked());
    EXPECT_EQ(d.AutoTakeDeforByLoadValueRadioBtn->text(), "当力值达到              kN 时");
    // Numbers are shown to three decimals: 12.3456 becomes 12.346, and 1.23456 below becomes
    // 1.235.
    EXPECT_EQ(d.LoadJumpValueEdit->text(), "12.346");
    EXPECT_EQ(d.AutoRunByValueEdit->text(), "1.235");
    EXPECT_TRUE(d.AutoRunByValueCheckBox->isChecked());
    EXPECT_FALSE(d.AutoRunByValueCheckBox->isEnabled());
    EXPECT_FALSE(d.AutoRunByValueEdit->isEnabled());

    sys.CurMaxLoad = 5;
    test.IndexOfAutoTakeDefor = 2;
    // Called directly to reload the open dialog from the changed records; rule 2 must also uncheck
    // the radio of rule 1.
    d.FormShow();
    EXPECT_EQ(d.AutoTakeDeforByLoadValueRadioBtn->text(), "当力值达到               N 时");
    EXPECT_TRUE(d.AutoTakeDeforByCalRadioBtn->isChecked());
    EXPECT_FALSE(d.AutoTakeDeforByLoadValueRadioBtn->isChecked());
}

TEST_F(TensionDialogs, RemovalOffStillStoresTheThresholdsAndTheRule)
{
    TAutoTakeDefor d;
    d.show();
    // click() emits clicked as an operator's click would, which setChecked() does not. It disables
    // the three rule radios but leaves the threshold edits usable.
    d.AutoJumpTwoCheckBox->click();
    EXPECT_FALSE(d.AutoJumpTwoCheckBox->isChecked());
    for (QRadioButton *b : {d.AutoTakeDeforByDeforValueRadioBtn, d.AutoTakeDeforByLoadValueRadioBtn,
                            d.AutoTakeDeforByCalRadioBtn})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(d.DeforJumpValueEdit->isEnabled());
    EXPECT_TRUE(d.LoadJumpValueEdit->isEnabled());
    // setChecked() works on a disabled button where a mouse click would not, so the rule can
    // change while the removal is off.
    d.AutoTakeDeforByDeforValueRadioBtn->setChecked(true);
    d.DeforJumpValueEdit->setText("2.5");
    d.LoadJumpValueEdit->setText("40");
    d.AutoTakeDeforToStrokeCheckBox->setChecked(true);
    bTakeDeforArmed.store(true);
    ASSERT_TRUE(d.BitBtn1Click());
    EXPECT_FALSE(test.bAutoTakeDefor);
    EXPECT_FALSE(bTakeDeforArmed.load());
    EXPECT_EQ(test.IndexOfAutoTakeDefor, 0);
    EXPECT_EQ(test.fTakeDeforValue, 2.5);
    EXPECT_EQ(test.fTakeLoadValue, 40);
    EXPECT_TRUE(test.AutoTakeDeforToStroke);
    // The disabled automatic start carries its values through exactly.
    EXPECT_TRUE(sys.bAutoRunByValue);
    // The edit shows 1.235, so a store that converted its text back would lose digits.
    EXPECT_EQ(sys.fAutoRunByValue, 1.23456f);
}

// Each radio stands in a holder of its own; a click still leaves only that
// one checked, and "确定" stores the one that shows.
TEST_F(TensionDialogs, RadiosExcludeEachOtherAcrossTheirHolders)
{
    // Qt's automatic exclusion covers only radios with the same parent, so with separate holders
    // the dialog has to link them itself.
    TAutoTakeDefor take;
    take.show();
    const std::array<QRadioButton *, 3> rules = {take.AutoTakeDeforByDeforValueRadioBtn,
                                                 take.AutoTakeDeforByLoadValueRadioBtn,
                                                 take.AutoTakeDeforByCalRadioBtn};
    // The record starts at rule 1 and each step goes to another radio, so there is always an old
    // one to uncheck.
    for (int clicked : {0, 2, 1, 0}) {
        // Six pixels in at half height aims at the indicator on the left; the centre of a wide
        // button could miss its clickable part.
        QTest::mouseClick(rules[size_t(clicked)], Qt::LeftButton, {},
                          QPoint(6, rules[size_t(clicked)]->height() / 2));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rules[size_t(i)]->isChecked(), i == clicked) << clicked << " " << i;
        ASSERT_TRUE(take.BitBtn1Click());
        EXPECT_EQ(test.IndexOfAutoTakeDefor, clicked);
    }

    TMoreCtrPara more;
    more.show();
    const std::array<QRadioButton *, 2> modes = {more.JumpValueRadioBtn3_1, more.JumpValueRadioBtn3_2};
    for (int clicked : {0, 1, 0}) {
        QTest::mouseClick(modes[size_t(clicked)], Qt::LeftButton, {},
                          QPoint(6, modes[size_t(clicked)]->height() / 2));
        EXPECT_TRUE(modes[size_t(clicked)]->isChecked()) << clicked;
        EXPECT_FALSE(modes[size_t(1 - clicked)]->isChecked()) << clicked;
        ASSERT_TRUE(more.BitBtn1Click());
        EXPECT_EQ(test.nSplitMode, clicked);
    }
}

TEST_F(TensionDialogs, KeyFiltersLookAtTheEditThatTakesTheKey)
{
    TAutoTakeDefor d;
    d.show();
    // This edit already holds a point: a filter that looked here would refuse the point typed into
    // the load edit.
    d.DeforJumpValueEdit->setText("1.5");
    d.LoadJumpValueEdit->setText("40");
    QTest::keyClicks(d.LoadJumpValueEdit, ".5");
    EXPECT_EQ(d.LoadJumpValueEdit->text(), "40.5");
    // The second point, the letter and the plus are dropped, while the minus is taken even at the
    // end.
    QTest::keyClicks(d.LoadJumpValueEdit, ".a-+");
    EXPECT_EQ(d.LoadJumpValueEdit->text(), "40.5-");
    QTest::keyClick(d.LoadJumpValueEdit, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()); // Enter is dropped, not taken as "确定"

    TMoreCtrPara more;
    more.show();
    // Emptied first, because typing would otherwise add to the 2 already shown.
    more.LoadInitSpeedEdit->clear();
    QTest::keyClicks(more.LoadInitSpeedEdit, "-1.2.3");
    EXPECT_EQ(more.LoadInitSpeedEdit->text(), "-1.23");
}

// A constant answer for the condition set through SetInformAsNotice, so the case does not depend
// on any machine state.
bool dialogTestMachineMoves()
{
    return true;
}

// A card fault or a link fault raised while a settings dialog of the panel
// is the window the operator works in: its notice stands over the dialog,
// and when the dialog closes (it is freed then) the notice stays, over the
// panel, until the operator closes it.
TEST_F(TensionDialogs, AFaultNoticeStaysWhenTheDialogItStoodOverCloses)
{
    const ScopedValue condition(SetInformAsNotice, &dialogTestMachineMoves);
    QWidget panel;
    panel.show();
    // The text serves to find the notice again later. Each fault is paired with a different
    // dialog, so both dialogs are covered.
    struct Fault
    {
        QString text;
        std::function<void()> raiseAndShow;
        std::function<void(QWidget *)> showDialog;
    };
    const Fault faults[] = {
        {CardFaultText(),
         [] {
             RaiseCardFault();
             ShowCardFault();
         },
         ShowSettingsDialog<TAutoTakeDefor>},
        {SerialLinkFaultText(SerialLinkFault::ControllerSilent),
         [] {
             RaiseSerialLinkFault(SerialLinkFault::ControllerSilent);
             ShowSerialLinkFaults();
         },
         ShowSettingsDialog<TMoreCtrPara>},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.text.toStdString());
        // A failing ASSERT returns early and would leave its notice standing for later cases; the
        // guard closes it. After a full pass there is nothing left to close.
        const auto closeLeft = qScopeGuard([&] { CloseNotices(fault.text); });
        // QPointer turns null when the widget is destroyed, which tells a freed dialog from one
        // merely hidden.
        QPointer<QWidget> dialog;
        // Queued before the dialog opens, because showDialog returns only once it has closed; the
        // lambda runs in the dialog's event loop.
        QTimer::singleShot(0, [&] {
            dialog = QApplication::activeModalWidget();
            // Without a dialog no fault is raised, and the count of one notice further down fails
            // the case.
            if (!dialog)
                return;
            // The notice is expected to stand over the active window, so the activation must be
            // processed before the fault is raised.
            dialog->activateWindow();
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::activeWindow(), dialog.data());
            fault.raiseAndShow();
            const auto notices = StandingNotices(fault.text);
            EXPECT_EQ(notices.size(), 1u);
            if (!notices.empty())
                EXPECT_EQ(notices[0]->parentWidget(), dialog.data());
            dialog->findChild<QPushButton *>("BitBtn2")->click();
        });
        fault.showDialog(&panel);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.isNull());
        // Looked up afresh: Qt deletes children with their parent, so a notice still owned by the
        // dialog would be gone by now. It must have moved to the panel before the dialog was
        // freed.
        const auto notices = StandingNotices(fault.text);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0]->parentWidget(), &panel);
        CloseNotice(notices[0]);
        EXPECT_TRUE(StandingNotices(fault.text).empty());
    }
}

} // namespace
