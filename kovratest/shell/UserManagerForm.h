#pragma once
// The user manager "请选择用户" and its two dialogs: an administrator adds
// and deletes users, every user changes his own password. All three work on
// the users table as the login left it (UserTable()).

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

class TUserManager : public QDialog
{
    Q_OBJECT
public:
    explicit TUserManager(QWidget *parent = nullptr);
    ~TUserManager() override;

    QListWidget *UserListBox;
    QPushButton *AddUserBitBtn;        // 添加
    QPushButton *DeleteUserBitBtn;     // 删除
    QPushButton *ChangePasswordBitBtn; // 更改密码
    QPushButton *BitBtn3;              // 关闭
    QStatusBar *HintStatusBar;

    void FormShow();
    void FormActivate();
    void UserListBoxClick();
    void AddUserBitBtnClick();
    void DeleteUserBitBtnClick();
    void ChangePasswordBitBtnClick();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fillList();
    // The selected row's position, or -1 with none selected.
    int selectedPosition() const;
    void showRoleOfCurrentRow();
};

class TInsertUser : public QDialog
{
    Q_OBJECT
public:
    explicit TInsertUser(QWidget *parent = nullptr);

    QLineEdit *Edit1; // user name
    QLineEdit *Edit2; // password
    QLineEdit *Edit3; // confirmation
    QComboBox *ComboBox1;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void FormShow();
    // Runs when either password edit changes: OK only with a confirmed, non-empty password.
    void Edit3Change();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
};

class TChangePassword : public QDialog
{
    Q_OBJECT
public:
    explicit TChangePassword(QWidget *parent = nullptr);

    QLabel *OldPasswordLabel;
    QLineEdit *OldPasswordEdit;
    QLabel *NewPasswordLabel;
    QLineEdit *NewPasswordEdit;
    QLabel *ConfigNewPasswordLabel;
    QLineEdit *ConfigNewPasswordEdit;
    QPushButton *OkBitBtn; // 确定
    QPushButton *BitBtn2;  // 取消

    void FormShow();
    void OldPasswordEditKeyPress();       // Enter
    void ConfigNewPasswordEditKeyPress(); // Enter
    void OkBitBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void enableNew(bool enabled);
};

extern TUserManager *UserManager;

inline const QString LastUserText = QStringLiteral("用户帐户不能为空，最后一名用户不能删除!");
inline const QString LastAdministratorText = QStringLiteral("最后一名试验管理员不能删除!");
inline const QString UserExistsText = QStringLiteral("已存在此用户，请重新输入用户名！");
inline const QString OldPasswordWrongText = QStringLiteral("密码错误!");
inline const QString NewPasswordMismatchText = QStringLiteral("密码错误! 请重新输入...");
