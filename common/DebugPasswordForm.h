#pragma once
// The configuration-password dialog "身份验证", shared by KovraTest and the
// configuration tool. It accepts the master password or the configuration
// password and says which through the two flags; it never writes the settings
// file.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TDebugPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    // debugPassword gives the stored configuration password (digest or plain)
    // at each check; masterPassword the stored master password (by default
    // the settings file's).
    explicit TDebugPasswordDlg(std::function<QString()> debugPassword, QWidget *parent = nullptr,
                               std::function<QString()> masterPassword = {});

    QLabel *Label1;
    QLineEdit *PasswordEdit;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    // Checks the typed text, sets or clears the flags (with the message on a
    // wrong password) and closes with OK in every case.
    void BitBtn1Click();
    // The field is emptied at every close.
    void done(int result) override;

private:
    std::function<QString()> debugPassword_;
    std::function<QString()> masterPassword_;
};

extern TDebugPasswordDlg *DebugPasswordDlg;
// Set by the dialog at every check, left as they are when it is cancelled.
extern bool bDebugPasswordOk;
extern bool bMasterPassword;

inline const QString WrongPasswordText = QStringLiteral("密码错误! ");
