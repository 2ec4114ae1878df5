// The main window's menu commands: login, the guarded settings and calibration
// dialogs, the board lock, help, the complex-report program, compaction of the
// results database and the network client.
#include "common/DebugPasswordForm.h"
#include "common/InstallDir.h"
#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/settings/SelectSensorForms.h"
#include "kovratest/shell/LoginInForm.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/MenuDialogs.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/shell/ResultsCompaction.h"
#include "kovratest/shell/UserManagerForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/tick/NetLine.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/OfficeLauncher.h"

#include <QAction>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QProcess>
#include <QTcpSocket>

namespace {

void tell(const QString &text)
{
    MessageBox(text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
}

} // namespace

// ---- Login

void TMainFrame::runLogin()
{
    // Cleared so that the result of an earlier login cannot pass for this one. After ShowModal the
    // dialog has set 1 for a login or 2 for any other end.
    nLoginResult = 0;
    if (LoginIn)
        ShowModal(*LoginIn);
    else
        nLoginResult = 2; // nobody can log in: as a cancel
}

bool TMainFrame::privilegedCommandAllowed()
{
    // The role is tested first, then a password is asked for, anew at each command.
    // RightsManagement picks the dialog. Without it applyRightsOff has made everybody role 2, so
    // the debug password alone decides. A dialog that does not exist counts as a refusal.
    if (nUserRight != 2)
        return false;
    if (SysPara->RightsManagement)
        return PasswordDlg && AskPassword(*PasswordDlg, [] { return bPasswordOk; });
    return DebugPasswordDlg && AskPassword(*DebugPasswordDlg, [] { return bDebugPasswordOk; });
}

// ---- Dialogs

void TMainFrame::SetSysSubMenuClick()
{
    if (privilegedCommandAllowed())
        OpenOwnDialog("TConfigSysPara", this);
}

void TMainFrame::PIDParaSubMenuClick()
{
    if (privilegedCommandAllowed())
        OpenOwnDialog("TPIDPara", this);
}

void TMainFrame::LoadAdjustSubMenuClick()
{
    if (privilegedCommandAllowed())
        ShowStartupInstance("LoadAdjust", false);
}

void TMainFrame::DeforAdjustSubMenuClick()
{
    if (privilegedCommandAllowed())
        ShowStartupInstance("DeforAdjust", false);
}

void TMainFrame::StrokeAdjustSubMenuClick()
{
    if (privilegedCommandAllowed())
        ShowStartupInstance("StrokeAdjust", false);
}

void TMainFrame::StrokeRateAdjustSubMenuClick()
{
    if (privilegedCommandAllowed())
        ShowStartupInstance("StrokeRateAdjust", false);
}

void TMainFrame::PIDAdjustSubMenuClick()
{
    if (privilegedCommandAllowed())
        ShowStartupInstance("PIDParaAdjust", false);
}

void TMainFrame::AnalysisParaSubMenuClick()
{
    OpenOwnDialog("TAnalyzeConfigPara", this);
}

void TMainFrame::SelectLoadSensorSubMenuClick()
{
    if (!SensorChoiceRefused())
        OpenOwnDialog("TSelectLoadSensor", this);
}

void TMainFrame::SelectDeforSensorSubMenuClick()
{
    if (!SensorChoiceRefused())
        OpenOwnDialog("TSelectDeforSensor", this);
}

void TMainFrame::N13Click()
{
    ShowStartupInstance("HardwareZeroValue", false);
}

void TMainFrame::StepAdjustSubMenuClick()
{
    ShowStartupInstance("AdjustStepMotor", false);
}

void TMainFrame::CtrParaSeeSubMenuClick()
{
    ShowStartupInstance("CtrlParaSee", false);
}

void TMainFrame::AboutSubMenuClick()
{
    OpenOwnDialog("TAboutThisSoftWare", this);
}

void TMainFrame::N6Click()
{
    if (UserManager)
        ShowModal(*UserManager);
}

// ---- Board lock: exactly one of "锁定" and "浮动" is ticked

void TMainFrame::LockSubMenuClick()
{
    // connectHandlers has already put back the tick Qt flipped, so the handler flips it itself.
    // With 锁定 unticked, a click ticks it here, the next line unticks 浮动, and bBoardsLocked becomes
    // true. A click on the ticked 锁定 does the reverse and lets the boards float.
    LockSubMenu->setChecked(!LockSubMenu->isChecked());
    UnlockSubMenu->setChecked(!LockSubMenu->isChecked());
    bBoardsLocked = LockSubMenu->isChecked();
}

void TMainFrame::UnlockSubMenuClick()
{
    UnlockSubMenu->setChecked(!UnlockSubMenu->isChecked());
    LockSubMenu->setChecked(!UnlockSubMenu->isChecked());
    // Taken from LockSubMenu in both handlers, so it must follow the two setChecked calls. The
    // boards ask for this flag through their boardsLocked functions, so nobody has to be told of
    // the change.
    bBoardsLocked = LockSubMenu->isChecked();
}

// ---- Help and the complex-report program

void TMainFrame::HelpSubMenuClick()
{
    const QString help = InstallPath(QStringLiteral("operation.hlp"));
    if (help.isEmpty() || !QFileInfo(help).isFile())
        tell(QStringLiteral("找不到操作规程文件：") + help);
    else if (!OpenDocument(help))
        tell(QStringLiteral("没有可以打开操作规程文件的程序：") + help);
}

void TMainFrame::ComplexReportSubMenuClick()
{
    const QString program = InstallPath(QStringLiteral("KovraReport"));
    if (program.isEmpty() || !QFileInfo(program).isFile())
        tell(QStringLiteral("找不到复杂报表编辑器：") + program);
    else if (!QProcess::startDetached(program, {}, InstallDir()))
        tell(QStringLiteral("复杂报表编辑器不能启动：") + program);
}

// ---- Compaction

void TMainFrame::CompactDbSubMenuClick()
{
    // Asked before anything else, so that a refusal leaves the database untouched.
    if (RefusedWhileRunOwnsRow(QStringLiteral("压缩数据库")))
        return;
    DbConnection *connection = MainDataModule ? MainDataModule->MainADOConnection : nullptr;
    // An empty text means success. A missing connection is turned into a failure text, so it ends
    // in the same warning as a failed compaction.
    const QString failure =
        connection ? CompactResultsDatabase(*connection) : QStringLiteral("no connection");
    if (!failure.isEmpty())
        MessageBox(CompactFailedText + failure, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

// ---- Network client

void TMainFrame::connectClientSocket()
{
    // ClientSocket must exist by now; the constructor creates it just before this call.
    connect(ClientSocket->socket(), &QTcpSocket::connected, this, &TMainFrame::ClientSocketConnect);
    connect(ClientSocket->socket(), &QTcpSocket::errorOccurred, this, &TMainFrame::ClientSocketError);
}

void TMainFrame::N4Click()
{
    if (!SysPara->bSendNetData || SysPara->strIPAddr.isEmpty())
        return;
    // The outcome is not known here: it arrives later in ClientSocketConnect or ClientSocketError.
    ClientSocket->connectTo(SysPara->strIPAddr, clientSocketPort);
}

void TMainFrame::ClientSocketConnect()
{
    SetStatusPanel(0, QStringLiteral("Connect to: "));
    // The name arrives later; an address without one shows none.
    const QHostAddress peer = ClientSocket->socket()->peerAddress();
    // The lookup does not block the window, and with `this` as its context the answer is dropped
    // if the window is gone by then. The address is captured by value because the socket may have
    // closed in the meantime.
    QHostInfo::lookupHost(peer.toString(), this, [this, peer](const QHostInfo &info) {
        // A lookup that finds no name can hand back the address text itself, which does not count
        // as a name.
        const bool named = info.error() == QHostInfo::NoError && info.hostName() != peer.toString();
        // Another message, such as a connection error or an analysis status, may have taken the
        // panel while the lookup ran. Only the text written above is completed; a newer one stays.
        if (StatusPanel(0).startsWith(QLatin1String("Connect to: ")))
            SetStatusPanel(0, QStringLiteral("Connect to: ") + (named ? info.hostName() : QString()));
    });
}

void TMainFrame::ClientSocketError()
{
    SetStatusPanel(0, QStringLiteral("Error connecting to: ") + SysPara->strIPAddr);
}
