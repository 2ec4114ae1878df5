#pragma once
// The access-password dialog "输入权限密码": accepts the master password or
// the logged-in user's password and says which through bPasswordOk and
// bMasterPassword. AskPassword is the one way a privileged command shows a
// password dialog.

#include "common/PasswordDialog.h"

class TPasswordDlg : public PasswordDialog
{
    Q_OBJECT
public:
    // masterPassword gives the stored master password at each check (by
    // default the settings file's).
    explicit TPasswordDlg(QWidget *parent = nullptr, std::function<QString()> masterPassword = {});
    ~TPasswordDlg() override;
};

extern TPasswordDlg *PasswordDlg;
// The stored password (digest) of the logged-in user; empty without a login.
extern QString strUserPassword;
extern QString strUserName;
// Set by the access-password dialog at every check, left when it is cancelled.
extern bool bPasswordOk;

// The password protocol: shows the dialog until accepted() holds after it
// closed with OK; false as soon as it ends any other way (the command then
// has no effect).
bool AskPassword(QDialog &dialog, const std::function<bool()> &accepted);
