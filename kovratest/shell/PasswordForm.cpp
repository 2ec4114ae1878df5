/*
 * Holds the login state that the password dialog reads and writes, and the loop that repeats a
 * dialog.
 */
#include "kovratest/shell/PasswordForm.h"

#include "platform/ModalDialog.h"

TPasswordDlg *PasswordDlg = nullptr;
QString strUserPassword;
QString strUserName;
bool bPasswordOk = false;

TPasswordDlg::TPasswordDlg(QWidget *parent, std::function<QString()> masterPassword)
    : PasswordDialog(
          {QStringLiteral("PasswordDlg"), QStringLiteral("输入权限密码"), QStringLiteral("输入密码：")},
          bPasswordOk, [] { return strUserPassword; }, std::move(masterPassword), parent)
{
    // The first live dialog keeps the global; the destructor clears it only for that one.
    if (!PasswordDlg)
        PasswordDlg = this;
}

TPasswordDlg::~TPasswordDlg()
{
    if (PasswordDlg == this)
        PasswordDlg = nullptr;
}

bool AskPassword(QDialog &dialog, const std::function<bool()> &accepted)
{
    do {
        // Cancelling returns before accepted() is consulted.
        if (ShowModal(dialog) != QDialog::Accepted)
            return false;
    } while (!accepted());
    return true;
}
