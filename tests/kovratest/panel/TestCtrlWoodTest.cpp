// The control panel's wood page and settings buttons: the chosen method's
// values stored in the settings file (GBK, all keys or none), the start's
// check of those values, and the settings dialogs the buttons open.

#include "kovratest/panel/TestCtrlForm.h"

#include "PanelMachine.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/CtrlParaSeeForm.h"
#include "kovratest/panel/TensionDialogs.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Runs each test against a panel built on its own records and on a temporary install folder. The
// records, the machine type and the reset live state have to be in place before the panel is
// constructed, so SetUp creates it last.
class WoodPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPanelMachine(sys);
        sys.MachineType = 4;
        SetLiveControlDefaults(test);
        install = UseInstallFolder(dir, env);
        ResetControlCommands();
        ResetLiveValues();
        ResetLiveControl();
        panel = std::make_unique<TTestCtrl>();
    }
    void TearDown() override
    {
        // The panel goes first, then the events still posted are dropped so that none is delivered
        // during a later test. The method number and the live state are globals that outlive the
        // fixture, hence the explicit resets.
        panel.reset();
        QCoreApplication::removePostedEvents(nullptr);
        nWoodTestItem.store(-1);
        ResetControlCommands();
        ResetLiveValues();
        ResetLiveControl();
    }

    // Fills the four edits in index order. What an edit means depends on the method in
    // nWoodTestItem, so a test stores the method and the texts together before it calls the panel.
    void type(std::array<const char *, 4> texts)
    {
        for (size_t i = 0; i < 4; ++i)
            panel->ValueEdit[i]->setText(QString::fromUtf8(texts[i]));
    }
    QString ini() const { return install + "/KovraTest.ini"; }

    ScopedRecords records;
    // These references point into records, which therefore has to be declared before them.
    SYSPARA &sys = records.sys;
    TESTPARAMETER &test = records.test;
    QTemporaryDir dir;
    ScopedEnvironment env;
    QString install;
    AnsweringMessageService messages;
    std::unique_ptr<TTestCtrl> panel;
};

// Each case selects a method, applies four texts and reads the method's section back. The
// comparison covers names, values and order, so an extra key fails as surely as a missing one.
TEST_F(WoodPage, ApplyStoresTheMethodsKeysInItsSection)
{
    ASSERT_TRUE(writeFileBytes(ini(), toGbk("[拉伸试验]\r\n预紧速度=2\r\n")));
    struct Case
    {
        int method;
        std::array<const char *, 4> texts;
        const char *section;
        QStringList keys;
    };
    const Case cases[] = {
        {11,
         {"25", "3", "2450", "1.5"},
         "布氏硬度测定试验",
         {"预紧速度=25", "加载速度=3", "保持载荷=2450", "保持时间=1.5"}},
        {12, {"20", "2", "5.64", "x"}, "木材硬度测定试验", {"预紧速度=20", "加载速度=2", "压入深度=5.64"}},
        {10, {"12", "x", "x", "x"}, "平面抗拉强度试验", {"加载速度=12"}},
        {4, {"30", "", "", ""}, "握螺钉力试验", {"拔除速度=30"}},
        {1, {"10", "6", "", ""}, "静曲强度试验", {"预紧速度=10", "加载速度=6"}},
    };
    for (const Case &c : cases) {
        nWoodTestItem.store(c.method);
        type(c.texts);
        panel->ApplyWoodAutoCtrlBitBtnClick();
        // The message list is not cleared between cases, so it has to stay empty through the whole
        // loop.
        EXPECT_TRUE(messages.shown.empty()) << c.method;
        IniFile file(ini());
        QStringList stored;
        const QString section = QString::fromUtf8(c.section);
        for (const QString &key : file.ReadSection(section))
            stored << key + "=" + file.ReadString(section, key, {});
        EXPECT_EQ(stored, c.keys) << c.method;
    }
    const QByteArray bytes = fileBytes(ini());
    // The section that was there beforehand must still open the file byte for byte, and the new
    // one must be GBK with CRLF line ends. The read through IniFile above would not show a change
    // in either.
    EXPECT_TRUE(bytes.startsWith(toGbk("[拉伸试验]\r\n预紧速度=2\r\n")));
    EXPECT_TRUE(bytes.contains(toGbk("[布氏硬度测定试验]\r\n预紧速度=25\r\n加载速度=3\r\n")));
}

TEST_F(WoodPage, ApplyWithABadNumberOrNoMethodWritesNothing)
{
    nWoodTestItem.store(11);
    // The empty third edit is enough to refuse the whole set for method 11, although the other
    // three convert. Applying is stricter than starting here: the start accepts the same method
    // with four empty edits.
    type({"25", "3", "", "1"});
    panel->ApplyWoodAutoCtrlBitBtnClick();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(fileBytes(ini()), "<missing>");

    // With no method chosen there is no section to write to, so even four good numbers leave the
    // file absent.
    nWoodTestItem.store(-1);
    type({"25", "3", "2450", "1"});
    panel->ApplyWoodAutoCtrlBitBtnClick();
    EXPECT_EQ(fileBytes(ini()), "<missing>");
}

// WoodValuesReady has to return the expected answer and show exactly one message per refusal. The
// messages are cleared for each case because that count is per case.
TEST_F(WoodPage, StartRefusesValuesThatDoNotConvert)
{
    struct Case
    {
        int method;
        std::array<const char *, 4> texts;
        bool ready;
    };
    const Case cases[] = {
        {0, {"", "", "", ""}, true},    // both take their defaults
        {1, {"20", "", "", ""}, false}, // a stress rate has no default
        {7, {"", "", "", ""}, false},   //
        {7, {"", "6", "", ""}, true},   //
        {4, {"-", "", "", ""}, false},  // a lone sign
        {11, {"", "", "", ""}, true},   //
        {11, {"", "", "", "1.2.3"}, false},
        {12, {"", "", "5.64", "x"}, true}, // the fourth edit is not this method's
        {-1, {"x", "x", "x", "x"}, true},  // no method: only the drive starts
    };
    for (const Case &c : cases) {
        nWoodTestItem.store(c.method);
        type(c.texts);
        messages.shown.clear();
        EXPECT_EQ(panel->WoodValuesReady(), c.ready) << c.method << " " << c.texts[1];
        EXPECT_EQ(messages.shown.size(), c.ready ? 0u : 1u) << c.method;
    }
}

TEST_F(WoodPage, StartOfAPreloadMethodHidesTheRateTabsAndHandsTheRunOver)
{
    nWoodTestItem.store(0);
    type({"", "6000", "", ""});
    panel->StartWoodMethod();
    EXPECT_TRUE(sys.RuptureCheck);
    EXPECT_EQ(sys.LoadDirection, 1);
    EXPECT_FALSE(panel->ModePageControl->isTabVisible(0));
    EXPECT_FALSE(panel->ModePageControl->isTabVisible(1));
    EXPECT_TRUE(bRunSymbol.load());
    const ControlSnapshot v = ControlView();
    // 6000 / 60 = 100 N/s, and 100 / 1000 = 0.1 kN/s.
    EXPECT_DOUBLE_EQ(v.fSpeed, 0.1); // 6000 N/min on a kN machine
    // The first edit was left empty, so 20 is the method's default preload speed and not a typed
    // value.
    EXPECT_EQ(v.fCurPreloadSpeed, 20);
    EXPECT_EQ(v.nCtrlState, CtrlStatePreload);
}

TEST_F(WoodPage, SettingsButtonsOpenTheirDialogsModally)
{
    test.fPreloadSpeed = 7;
    QString seen;
    auto answer = [&seen](const char *editName) {
        // The click below does not return while the modal dialog is open. The zero timer is
        // therefore queued beforehand and fires inside the dialog's own event loop, where it reads
        // the edit and presses the button that ends the dialog.
        QTimer::singleShot(0, [&seen, editName] {
            // A dialog opened without modality would give null here.
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            seen = dialog->windowTitle() + " " + dialog->findChild<QLineEdit *>(editName)->text();
            dialog->findChild<QPushButton *>("BitBtn2")->click();
        });
    };
    answer("LoadInitSpeedEdit");
    panel->MoreCtrParaSpeedBtnClick();
    EXPECT_EQ(seen, "拉伸控制设置 7");
    test.fTakeLoadValue = 30;
    answer("LoadJumpValueEdit");
    panel->AutoTakeDeforSpeedBtnClick();
    EXPECT_EQ(seen, "设置 30");
    // Leaving through BitBtn2 must not alter the record.
    EXPECT_EQ(test.fPreloadSpeed, 7);
}

TEST(CtrlParaSee, PanelsInTheirOrderAndZeroingTheTestTime)
{
    TCtrlParaSee see;
    EXPECT_EQ(CtrlParaSee, &see);
    EXPECT_EQ(see.windowTitle(), "控制观察");
    ASSERT_EQ(see.Panels().size(), 25u);
    EXPECT_EQ(see.Panels().front(), see.CtrlErrorPanel);
    EXPECT_EQ(see.Panels()[8], see.TotalStepPanel);
    EXPECT_EQ(see.Panels().back(), see.StrainRatePanel);
    EXPECT_EQ(see.JumpOptionPanel->text(), "无");
    EXPECT_EQ(see.RunnedTimesPanel->text(), "0");
    EXPECT_EQ(see.StepSpeedPanel->text(), "0.0");
    int withMenu = 0;
    // Adds one for each panel with a custom context menu; the other panels must keep a different
    // policy.
    for (QLabel *panel : see.Panels())
        withMenu += panel->contextMenuPolicy() == Qt::CustomContextMenu;
    EXPECT_EQ(withMenu, 5);
    fTestTime.store(12.5f);
    // Triggering the action directly avoids popping up the menu, which would wait for a user.
    see.ZeroTimePopupMenu->actions().front()->trigger();
    EXPECT_EQ(fTestTime.load(), 0.0f);

    // The display timer's texts land on their panels by name; the others keep theirs.
    ControlSnapshot view;
    view.nCtrlMode = 99; // no text: the mode panels keep theirs
    view.Count = 3;
    view.nJumpOption = 0;
    const auto texts = ObservationTexts(view, SupervisionState{}, 4.25f);
    see.ShowTexts(texts);
    EXPECT_EQ(see.TotalStepPanel->text(), "3");
    // 4.25 is exact in binary, so this pins how a tie is rounded: up, to 4.3.
    EXPECT_EQ(see.TimePanel->text(), "4.3");
    EXPECT_EQ(see.ControlModePanel->text(), "0.0");
    EXPECT_EQ(see.JumpOptionPanel->text(), "按保持时间");
    // The loop count reaches its panel through this separate call, not through the texts above.
    see.ShowLoopsDone(2);
    EXPECT_EQ(see.RunnedTimesPanel->text(), "2");
}

} // namespace
