/*
 * Builds PasswordDialog from a name, caption and prompt, and hands it the global result flag and
 * both password sources; the base class does the rest.
 */
#include "common/DebugPasswordForm.h"

TDebugPasswordDlg *DebugPasswordDlg = nullptr;
bool bDebugPasswordOk = false;

TDebugPasswordDlg::TDebugPasswordDlg(std::function<QString()> debugPassword, QWidget *parent,
                                     std::function<QString()> masterPassword)
    : PasswordDialog(
          {QStringLiteral("DebugPasswordDlg"), QStringLiteral("身份验证"), QStringLiteral("输入配置密码：")},
          bDebugPasswordOk, std::move(debugPassword), std::move(masterPassword), parent)
{
}
