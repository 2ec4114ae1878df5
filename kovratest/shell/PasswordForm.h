#pragma once
// The access-password dialog "输入权限密码": accepts the master password or
// the logged-in user's password and says which through bPasswordOk and
// bMasterPassword. AskPassword is the one way a privileged command shows a
// password dialog.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    // masterPassword gives the stored master password at each check (by
    // default the settings file's).
    explicit TPasswordDlg(QWidget *parent = nullptr, std::function<QString()> masterPassword = {});
    ~TPasswordDlg() override;

    QLabel *Label1;
    QLineEdit *PasswordEdit;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    // Checks the typed text, sets or clears the flags (with the message on a
    // wrong password) and closes with OK in every case; Enter does the same.
    void BitBtn1Click();
    // The field is emptied at every close.
    void done(int result) override;

private:
    std::function<QString()> masterPassword_;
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
