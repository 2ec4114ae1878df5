#pragma once
// The change of the configuration password, "密码更改": the old password
// first, then the new one twice. The change is written at once, whatever the
// configuration window's 确定 or 取消.

#include "common/SysPara.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TDebugChangePassword : public QDialog
{
    Q_OBJECT
public:
    explicit TDebugChangePassword(SYSPARA *sysPara, QWidget *parent = nullptr);

    QLabel *OldPasswordLabel;
    QLineEdit *OldPasswordEdit;
    QLabel *NewPasswordLabel;
    QLineEdit *NewPasswordEdit;
    QLabel *ConfigNewPasswordLabel;
    QLineEdit *ConfigNewPasswordEdit;
    QPushButton *OkBitBtn;
    QPushButton *BitBtn2;
    // Restarted by each change of the old password: its digest is checked
    // once typing pauses, as it takes a noticeable time on every check.
    QTimer *OldPasswordTimer;

    void FormShow();
    void OldPasswordEditChange();
    void OldPasswordTimerTimer();
    void OldPasswordEditKeyPress(QChar key);
    void ConfigNewPasswordEditChange();
    void ConfigNewPasswordEditKeyPress(QChar key);
    // False while the dialog stays open (no match, or the file refused the write).
    bool OkBitBtnClick();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setNewPartEnabled(bool enabled);
    bool oldPasswordMatches();
    void refuseOldPassword();

    SYSPARA *sysPara_;
};

extern TDebugChangePassword *DebugChangePassword;

inline const QString NewPasswordMismatchText = QStringLiteral("密码错误! 请重新输入...");
