// Every command of the main window's menus on the forms of the whole start-up
// list: each opens its window, dialog or message, or refuses as documented.
#include "StartupFormsFixture.h"

#include "common/CodeTables.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/panel/CtrlParaSeeForm.h"
#include "kovratest/shell/LoginRules.h"
#include "kovratest/shell/MainFrameRules.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/WoodTestDataForm.h"
#include "kovratest/tick/NetLine.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTcpSocket>
#include <QToolButton>

#include <cstring>
#include <functional>

namespace {

using MenuWalkFixture = StartupFormsFixture;

// The four tuning and observation windows the menus name exist once, modeless;
// three of them stay on top.
TEST_F(MenuWalkFixture, TheTuningAndObservationWindowsAreStartupForms)
{
    startWith(0);
    for (const char *name : {"PIDParaAdjust", "StepMotorPIDParaAdjust", "AdjustStepMotor", "CtrlParaSee"}) {
        QWidget *w = window(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isVisible()) << name;
        EXPECT_FALSE(w->isModal()) << name;
        EXPECT_EQ(w->parentWidget(), frame.get()) << name;
        EXPECT_EQ(bool(w->windowFlags() & Qt::WindowStaysOnTopHint), std::strcmp(name, "AdjustStepMotor") != 0)
            << name;
    }
    EXPECT_EQ(CtrlParaSee, window("CtrlParaSee"));
    // Every data board of the test types is a start-up form, hidden.
    for (const int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 100, 101, 102}) {
        const QByteArray board = DataBoardName(type).toLatin1();
        EXPECT_NE(window(board.constData()), nullptr) << board.constData();
    }
    // The dialogs their buttons make each time are not.
    for (const char *name : {"MoreCtrPara", "AutoTakeDefor", "BrowseOverLoadMessage"})
        EXPECT_EQ(window(name), nullptr) << name;
}

struct MenuWalkCase
{
    const char *action;
    bool password;       // asks the configuration password first
    const char *modal;   // the modal dialog shown, or none
    const char *modeless; // the window shown, or none
    const char *message; // the start of the message shown, or none
};

// Each command of the six menus, as the administrator without rights
// management: what appears, or nothing where the command documents that.
TEST_F(MenuWalkFixture, EveryMenuCommandOpensWhatItNames)
{
    startWith(0);
    const MenuWalkCase cases[] = {
        {"SelectLoadSensorSubMenu", false, "SelectLoadSensor", nullptr, nullptr},
        {"SelectDeforSensorSubMenu", false, "SelectDeforSensor", nullptr, nullptr},
        {"SetSysSubMenu", true, "ConfigSysPara", nullptr, nullptr},
        {"AnalysisParaSubMenu", false, "AnalyzeConfigPara", nullptr, nullptr},
        {"PIDParaSubMenu", true, "PIDPara", nullptr, nullptr},
        {"LoadConfigFileSubMenu", false, "OpenConfigFileDialog", nullptr, nullptr},
        {"SaveConfigFileSubMenu", false, "SaveConfigFileDialog", nullptr, nullptr},
        {"N13", false, nullptr, "HardwareZeroValue", nullptr},
        {"LoadAdjustSubMenu", true, nullptr, "LoadAdjust", nullptr},
        {"DeforAdjustSubMenu", true, nullptr, "DeforAdjust", nullptr},
        {"StrokeAdjustSubMenu", true, nullptr, "StrokeAdjust", nullptr},
        {"StrokeRateAdjustSubMenu", true, nullptr, "StrokeRateAdjust", nullptr},
        {"PIDAdjustSubMenu", true, nullptr, "PIDParaAdjust", nullptr},
        {"StepAdjustSubMenu", false, nullptr, "AdjustStepMotor", nullptr},
        {"ComplexReportSubMenu", false, nullptr, nullptr, "找不到复杂报表编辑器："},
        {"CtrParaSeeSubMenu", false, nullptr, "CtrlParaSee", nullptr},
        {"N6", false, "UserManager", nullptr, nullptr},
        {"AboutSubMenu", false, "AboutThisSoftWare", nullptr, nullptr},
        {"HelpSubMenu", false, nullptr, nullptr, "找不到操作规程文件："},
    };
    for (const MenuWalkCase &c : cases) {
        SCOPED_TRACE(c.action);
        auto *action = frame->findChild<QAction *>(QLatin1String(c.action));
        ASSERT_NE(action, nullptr);
        dialogs.shown.clear();
        messages.shown.clear();
        QWidget *target = c.modeless ? window(c.modeless) : nullptr;
        if (c.modeless) {
            ASSERT_NE(target, nullptr);
            target->hide();
        }
        if (c.password)
            dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("846")));
        action->trigger();
        QCoreApplication::processEvents();
        dialogs.steps.clear();
        QStringList expected;
        if (c.password)
            expected << QStringLiteral("DebugPasswordDlg");
        if (c.modal)
            expected << QString::fromLatin1(c.modal);
        EXPECT_EQ(dialogs.shown, expected);
        if (target) {
            EXPECT_TRUE(target->isVisible());
            target->hide();
        }
        if (c.message) {
            ASSERT_EQ(texts().size(), 1);
            EXPECT_TRUE(texts()[0].startsWith(QString::fromUtf8(c.message))) << texts()[0].toStdString();
        } else {
            EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        }
    }

    // Commands that open nothing by their own rule.
    dialogs.shown.clear();
    messages.shown.clear();
    SysPara->bSendNetData = false;
    frame->N4->trigger(); // no live line asked for: no connection
    EXPECT_EQ(ClientSocket->socket()->state(), QAbstractSocket::UnconnectedState);
    frame->CompactDbSubMenu->trigger(); // silent when it succeeds
    EXPECT_TRUE(QFileInfo::exists(root + "/KovraTest.db"));
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // Without role 2 a privileged command asks nothing and opens nothing.
    nUserRight = 1;
    window("PIDParaAdjust")->hide();
    frame->PIDAdjustSubMenu->trigger();
    frame->PIDParaSubMenu->trigger();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(window("PIDParaAdjust")->isVisible());
    nUserRight = 2;
}

TEST_F(MenuWalkFixture, ModeWindowAndQuitCommands)
{
    startWith(0);
    frame->AnalyseSubMenu->trigger();
    EXPECT_TRUE(window("AnalyzeData")->isVisible());
    EXPECT_FALSE(TestCtrl->isVisible());
    frame->TestSubMenu->trigger();
    EXPECT_TRUE(TestCtrl->isVisible());
    EXPECT_TRUE(DispLoadValue->isVisible());

    frame->LockSubMenu->trigger();
    EXPECT_TRUE(frame->bBoardsLocked);
    frame->UnlockSubMenu->trigger();
    EXPECT_FALSE(frame->bBoardsLocked);
    const bool arranged = frame->AutoArraySubMenu->isChecked();
    frame->AutoArraySubMenu->trigger();
    EXPECT_NE(frame->AutoArraySubMenu->isChecked(), arranged);
    frame->AutoArraySubMenu->trigger();

    // "排列子窗口" puts a moved board back; "移到屏幕左上角" moves the strip first.
    const QPoint placed = DispCurve->pos();
    DispCurve->move(placed + QPoint(37, 41));
    frame->N11->trigger();
    EXPECT_EQ(DispCurve->pos(), placed);
    frame->move(20, 30);
    frame->N9->trigger();
    EXPECT_EQ(frame->pos(), QPoint(0, 0));

    // Both quit commands ask before the window goes; "No" keeps the program.
    for (QAction *quit : {frame->ExitSubMenu}) {
        messages.shown.clear();
        messages.answers = {MsgAnswer::No};
        quit->trigger();
        EXPECT_EQ(texts(), QStringList{QuitQuestionText});
        EXPECT_TRUE(frame->isVisible());
    }
    messages.shown.clear();
    messages.answers = {MsgAnswer::No};
    frame->QuitToolBtn->click();
    EXPECT_EQ(texts(), QStringList{QuitQuestionText});
    EXPECT_TRUE(frame->isVisible());
}

// Each entry of the data-board menu brings its board, the four material
// boards among them.
TEST_F(MenuWalkFixture, EveryTestTypeEntryShowsItsBoard)
{
    startWith(0);
    for (const TestDataMenuItem &item : TestDataMenuItems) {
        SCOPED_TRACE(item.item);
        auto *action = frame->findChild<QAction *>(QLatin1String(item.item));
        ASSERT_NE(action, nullptr);
        action->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(SysPara->CurrentTestType, item.testType);
        const QByteArray board = DataBoardName(item.testType).toLatin1();
        QWidget *w = window(board.constData());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
    }
}

// The display timer fills the observation window while it is open, on the
// machine types that control the drive in closed loop.
TEST_F(MenuWalkFixture, TheDisplayTimerFillsTheObservationWindowOnTheControlledMachines)
{
    startWith(0);
    frame->CtrParaSeeSubMenu->trigger();
    ASSERT_TRUE(CtrlParaSee->isVisible());
    const int32_t machine = SysPara->MachineType;
    for (int32_t m = 0; m <= 7; ++m) {
        SysPara->MachineType = m;
        for (QLabel *panel : CtrlParaSee->Panels())
            panel->setText(QStringLiteral("-"));
        frame->DispTimerTimer();
        const bool filled = m == 0 || m == 4 || m == 5 || m == 6;
        EXPECT_EQ(CtrlParaSee->TimePanel->text() != QStringLiteral("-"), filled) << m;
        EXPECT_EQ(CtrlParaSee->ControlModePanel->text() != QStringLiteral("-"), filled) << m;
    }
    SysPara->MachineType = machine;
    CtrlParaSee->hide();
    for (QLabel *panel : CtrlParaSee->Panels())
        panel->setText(QStringLiteral("-"));
    frame->DispTimerTimer();
    EXPECT_EQ(CtrlParaSee->TimePanel->text(), QStringLiteral("-")); // not while closed
}

// Machine type 3 has only the panel without displacement: F5 from the main
// window and from every board starts the test there (it first asks for the
// area, and Yes ends the start), never on the panel with displacement.
TEST_F(MenuWalkFixture, StartKeyOnTheMachineWithoutDisplacementGoesToItsPanel)
{
    startWith(3);
    const QString areaQuestion = QStringLiteral("试验之前，请先输入试样面积!");
    messages.defaultAnswer = MsgAnswer::Yes;
    QWidget *tension = window("TensionTestData");
    ASSERT_NE(tension, nullptr);
    const std::pair<const char *, std::function<void()>> callers[] = {
        {"main window", [&] { frame->FormKeyDown(Qt::Key_F5); }},
        {"force board", [&] { DispLoadValue->FormKeyDown(KeyF5); }},
        {"displacement board", [&] { DispStroke->FormKeyDown(KeyF5); }},
        {"curve board", [&] { DispCurve->FormKeyDown(Qt::Key_F5); }},
        {"tension board", [&] { static_cast<TDataBoardFrame *>(tension)->FormKeyDown(KeyF5); }},
        {"wood board", [&] { WoodTestData->FormKeyDown(KeyF5); }},
    };
    for (const auto &[name, press] : callers) {
        SCOPED_TRACE(name);
        messages.shown.clear();
        AnalysisResult->fSo = 0;
        press();
        EXPECT_EQ(texts(), QStringList{areaQuestion});
        EXPECT_FALSE(bTestRunning.load());
    }
}

} // namespace
