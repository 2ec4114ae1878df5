// KovraDebug: the configuration tool of the testing machine.
#include "common/DebugPasswordForm.h"
#include "kovradebug/DebugChangePasswordForm.h"
#include "kovradebug/KovraDebugForm.h"
#include "platform/ReportingApplication.h"

int main(int argc, char **argv)
{
    ReportingApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KovraDebug"));

    TKovraDebug mainWindow;
    KovraDebug = &mainWindow;
    if (!mainWindow.SysPara)
        return 1;
    TDebugPasswordDlg passwordDlg([&mainWindow] { return mainWindow.SysPara->DebugPassword; });
    DebugPasswordDlg = &passwordDlg;
    TDebugChangePassword changePassword(mainWindow.SysPara);
    DebugChangePassword = &changePassword;

    // The window stays unseen until the password is accepted.
    if (mainWindow.FormShow())
        mainWindow.exec();
    DebugChangePassword = nullptr;
    DebugPasswordDlg = nullptr;
    KovraDebug = nullptr;
    return 0;
}
