// The main window's messages, its overload record and its function keys.
#include "common/DebugPasswordForm.h"
#include "common/SysPara.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/panel/OverloadDialogs.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/MenuDialogs.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/shell/SplashForm.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/RecordSet.h"

#include <QApplication>
#include <QKeyEvent>

#include <memory>

bool TMainFrame::event(QEvent *event)
{
    switch (int(event->type())) {
    case WM_OVERLOAD:
    case WM_JOG_LIMIT:
        LogOverload(int(event->type()));
        return true;
    case WM_DEMO_NOTICE:
        ShowDemoNotice();
        return true;
    case WM_AUTO_RUN:
        AutoRunTest();
        return true;
    case WM_SHOW_SPLASH:
        ShowSplash();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TMainFrame::LogOverload(int message)
{
    // The jog limit captures nothing of its own: its values would be the last
    // overload's, so it only raises the alarm.
    if (message == WM_OVERLOAD) {
        try {
            const SupervisionState &captured = supervisionState();
            AppendOverloadRow(captured.fOverloadForce, captured.strOverloadTime,
                              captured.fOverloadRecordFactor);
        } catch (const RecordSetError &e) {
            MessageBox(QStringLiteral("过载记录未能保存：") + e.message(), QStringLiteral("错误提示"),
                       MsgButtons::Ok, MsgIcon::Error);
        }
    }
    if (showOverLoadMessage)
        showOverLoadMessage();
    else
        MessageBox(QStringLiteral("试验力过载!"), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    bOverloadArmed = true;
    supervisionState().bOverloadArmed = true;
}

void TMainFrame::AutoRunTest()
{
    if (TestCtrl)
        TestCtrl->AutoRunImageClick();
}

void TMainFrame::ShowSplash()
{
    hide();
    TSplash splash(this);
    ShowModal(splash);
    // However the splash ended, the main window comes back.
    show();
}

bool TMainFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // F6 stops from every window of the program, also under a modal box,
        // where no shortcut fires: taken where it is delivered first and
        // consumed there, so that it acts once a press (a held key once).
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F6) {
            if (!key->isAutoRepeat())
                FormKeyDown(Qt::Key_F6);
            key->accept();
            return true;
        }
        // Each other key once, where it is delivered first (the focus widget,
        // or this window without one), before the control sees it; never
        // consumed.
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *first = QApplication::focusWidget();
        if (first && first->window() != this)
            first = nullptr;
        if (widget && widget == (first ? first : this))
            FormKeyDown(static_cast<QKeyEvent *>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}

void TMainFrame::FormKeyDown(int key)
{
    if (key == Qt::Key_F5) {
        if (SysPara)
            PressBoardKey(LoadBoardKeyAction(SysPara->MachineType, KeyF5, bHandRun.load()));
    } else if (key == Qt::Key_F6) {
        if (SysPara)
            PressBoardKey(PanelStopKeyAction(SysPara->MachineType, bHandRun.load()));
    } else if (key == Qt::Key_F8 && PasswordDlg) {
        // Only the master password opens the hardware test.
        if (AskPassword(*PasswordDlg, [] { return bMasterPassword; }))
            ShowStartupInstance("HardwareTest", false);
    }
}
