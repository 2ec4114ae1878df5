#pragma once
// The login "请输入用户名和密码": the operator picks his name from the users
// table and types his password; the role then decides the main window's
// caption and which settings and calibration menus it shows.

#include "platform/DropDownComboBox.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

class TLoginIn : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginIn(QWidget *parent = nullptr);
    ~TLoginIn() override;

    DropDownComboBox *UserNameComboBox;
    QLineEdit *PasswordEdit;
    QPushButton *OKBitBtn;     // 确定
    QPushButton *CancelBitBtn; // 取消

    // False when the users table cannot be opened: the message is shown and
    // the dialog ends as a cancel, which ends the program.
    bool FormShow();
    void UserNameComboBoxDropDown();
    void UserNameComboBoxChange();
    void OKBitBtnClick();
    void CancelBitBtnClick();
    // Any end but a successful login is a cancel (nLoginResult 2).
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyToMainFrame();
};

extern TLoginIn *LoginIn;

inline const QString NoUserTableText =
    QStringLiteral("与用户信息数据库连接未成功，请检查数据库是否存在或者禁止三级用户权限管理!");
inline const QString LoginWrongPasswordText = QStringLiteral("密码错误，请重新输入！");
