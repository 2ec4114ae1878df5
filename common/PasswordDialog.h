#pragma once
// The frame of the two password dialogs of the programs ("身份验证" and
// "输入权限密码"): one field, OK and Cancel. Each accepts the master password
// or its own second password, says which through its accepted flag and
// bMasterPassword, and never writes a password anywhere.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    QLabel *Label1;
    QLineEdit *PasswordEdit;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    // Checks the typed text, sets or clears the flags (with the message on a
    // wrong password) and closes with OK in every case; Enter does the same.
    void BitBtn1Click();
    // The field is emptied at every close.
    void done(int result) override;

protected:
    struct Texts
    {
        QString objectName;
        QString caption;
        QString label;
    };
    // secondPassword and masterPassword give the stored values (digest or
    // plain) at each check; an empty masterPassword reads the settings file's.
    PasswordDialog(const Texts &texts, bool &acceptedFlag, std::function<QString()> secondPassword,
                   std::function<QString()> masterPassword, QWidget *parent);

private:
    bool &accepted_;
    std::function<QString()> secondPassword_;
    std::function<QString()> masterPassword_;
};

// Set by either dialog at every check, left as it is when one is cancelled:
// the master password was given.
extern bool bMasterPassword;

inline const QString WrongPasswordText = QStringLiteral("密码错误! ");
