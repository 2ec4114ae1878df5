/*
 * Runs the password change as a sequence of gates: the new part opens only after the old password
 * has matched, and 确定 opens only after the two new texts have agreed. Typing in the old field
 * closes both gates and restarts a timer whose expiry makes the check; Enter, Tab or loss of focus
 * makes it sooner. OkBitBtnClick relies on neither gate: it repeats both comparisons, writes the
 * new digest to the settings file, and only then updates the SYSPARA record shared with the
 * caller.
 */
#include "kovradebug/DebugChangePasswordForm.h"

#include "common/Password.h"
#include "common/SettingsFile.h"
#include "platform/FormBuilders.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TDebugChangePassword *DebugChangePassword = nullptr;

// The SYSPARA record is kept as a bare pointer and not owned, so it must outlive the dialog.
TDebugChangePassword::TDebugChangePassword(SYSPARA *sysPara, QWidget *parent)
    : QDialog(parent), sysPara_(sysPara)
{
    setObjectName(QStringLiteral("DebugChangePassword"));
    setWindowTitle(QStringLiteral("密码更改"));
    // A fixed frame without title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    OldPasswordLabel = NamedWidget<QLabel>(this, "OldPasswordLabel", "原密码：");
    OldPasswordEdit = PasswordEdit(this, "OldPasswordEdit");
    NewPasswordLabel = NamedWidget<QLabel>(this, "NewPasswordLabel", "新密码：");
    NewPasswordEdit = PasswordEdit(this, "NewPasswordEdit");
    ConfigNewPasswordLabel = NamedWidget<QLabel>(this, "ConfigNewPasswordLabel", "确认新密码：");
    ConfigNewPasswordEdit = PasswordEdit(this, "ConfigNewPasswordEdit");
    for (QLineEdit *edit : {OldPasswordEdit, NewPasswordEdit, ConfigNewPasswordEdit})
        edit->setMinimumWidth(160);
    OkBitBtn = new QPushButton(QStringLiteral("确定"), this);
    OkBitBtn->setObjectName(QStringLiteral("OkBitBtn"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {OkBitBtn, BitBtn2})
        b->setAutoDefault(false); // Enter belongs to the fields
    OldPasswordTimer = new QTimer(this);
    OldPasswordTimer->setObjectName(QStringLiteral("OldPasswordTimer"));
    // Each start() begins the 300 ms anew: keys typed at 0, 100 and 200 ms lead to one check, at
    // about 500 ms.
    OldPasswordTimer->setSingleShot(true);
    OldPasswordTimer->setInterval(300);

    auto *grid = new QGridLayout;
    grid->addWidget(OldPasswordLabel, 0, 0);
    grid->addWidget(OldPasswordEdit, 0, 1);
    grid->addWidget(NewPasswordLabel, 1, 0);
    grid->addWidget(NewPasswordEdit, 1, 1);
    grid->addWidget(ConfigNewPasswordLabel, 2, 0);
    grid->addWidget(ConfigNewPasswordEdit, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBitBtn);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OldPasswordEdit, &QLineEdit::textChanged, this, &TDebugChangePassword::OldPasswordEditChange);
    connect(OldPasswordTimer, &QTimer::timeout, this, &TDebugChangePassword::OldPasswordTimerTimer);
    connect(ConfigNewPasswordEdit, &QLineEdit::textChanged, this,
            &TDebugChangePassword::ConfigNewPasswordEditChange);
    connect(OkBitBtn, &QPushButton::clicked, this, &TDebugChangePassword::OkBitBtnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The new password field has no filter: with auto-default off on both buttons, Enter there
    // presses nothing.
    OldPasswordEdit->installEventFilter(this);
    ConfigNewPasswordEdit->installEventFilter(this);
    FormShow();
}

void TDebugChangePassword::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Sees the events of the two watched fields before they do, and turns Enter into the key handlers'
// character 13.
bool TDebugChangePassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == OldPasswordEdit)
                OldPasswordEditKeyPress(QChar(13));
            else if (watched == ConfigNewPasswordEdit)
                ConfigNewPasswordEditKeyPress(QChar(13));
            // Enter is consumed whether or not the password matched, so it reaches neither the
            // field nor the dialog's own key handling.
            return true;
        }
        // The tab chain picks the next widget before the field loses focus:
        // the pending check must enable 新密码 first for Tab to reach it.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && watched == OldPasswordEdit &&
            OldPasswordTimer->isActive())
            OldPasswordTimerTimer();
    }
    // Leaving the field does not wait for the pause.
    if (event->type() == QEvent::FocusOut && watched == OldPasswordEdit && OldPasswordTimer->isActive())
        OldPasswordTimerTimer();
    // Tab and focus events are passed on after the early check, since the field still has to act
    // on them.
    return QDialog::eventFilter(watched, event);
}

void TDebugChangePassword::setNewPartEnabled(bool enabled)
{
    NewPasswordLabel->setEnabled(enabled);
    NewPasswordEdit->setEnabled(enabled);
    ConfigNewPasswordLabel->setEnabled(enabled);
    ConfigNewPasswordEdit->setEnabled(enabled);
}

void TDebugChangePassword::FormShow()
{
    // Each showing starts afresh: no password typed before is left in a field.
    OldPasswordEdit->clear();
    // Cleared before the confirmation: emptying that field runs ConfigNewPasswordEditChange, which
    // then finds two empty texts and enables 确定. The disabling further down must therefore stay
    // after all three clears.
    NewPasswordEdit->clear();
    ConfigNewPasswordEdit->clear();
    // Clearing a filled old password field has just started the timer through its change signal;
    // stopped here, it cannot check the empty text later.
    OldPasswordTimer->stop();
    setNewPartEnabled(false);
    OkBitBtn->setEnabled(false);
    // Focus left in the new part would pass to 取消 as it is disabled.
    OldPasswordEdit->setFocus();
}

bool TDebugChangePassword::oldPasswordMatches()
{
    // Stopping the timer first drops the pending check, so one text is not hashed twice and a
    // focus change caused by a following message box starts no second check.
    OldPasswordTimer->stop();
    return CheckPassword(OldPasswordEdit->text(), sysPara_->DebugPassword);
}

void TDebugChangePassword::OldPasswordEditChange()
{
    // An accepted old password counts only as long as it stays as it was.
    setNewPartEnabled(false);
    // A later match reopens only the new part; 确定 stays off until the confirmation is edited or
    // Enter is pressed in it.
    OkBitBtn->setEnabled(false);
    OldPasswordTimer->start();
}

void TDebugChangePassword::OldPasswordTimerTimer()
{
    // A mismatch stays silent here, as the user may just have paused in mid-word; only Enter and
    // 确定 report it.
    if (oldPasswordMatches())
        setNewPartEnabled(true);
}

void TDebugChangePassword::OldPasswordEditKeyPress(QChar key)
{
    if (key != QChar(13))
        return;
    if (oldPasswordMatches()) {
        setNewPartEnabled(true);
        return;
    }
    refuseOldPassword();
}

void TDebugChangePassword::refuseOldPassword()
{
    setNewPartEnabled(false);
    OkBitBtn->setEnabled(false);
    MessageBox(QStringLiteral("密码错误!"), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

void TDebugChangePassword::ConfigNewPasswordEditChange()
{
    // Runs on every keystroke, so a difference raises no message: while "abc" is being confirmed,
    // "a" and "ab" are simply not equal yet.
    if (ConfigNewPasswordEdit->text() == NewPasswordEdit->text())
        OkBitBtn->setEnabled(true);
}

void TDebugChangePassword::ConfigNewPasswordEditKeyPress(QChar key)
{
    if (key != QChar(13))
        return;
    if (ConfigNewPasswordEdit->text() == NewPasswordEdit->text()) {
        OkBitBtn->setEnabled(true);
        return;
    }
    OkBitBtn->setEnabled(false);
    MessageBox(NewPasswordMismatchText, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

// The order matters: old password, agreement of the new texts, file, record, close. Each failure
// returns before the next step, with the dialog still open.
bool TDebugChangePassword::OkBitBtnClick()
{
    if (!oldPasswordMatches()) {
        refuseOldPassword();
        return false;
    }
    // The new password may have been edited after the confirmation matched.
    if (ConfigNewPasswordEdit->text() != NewPasswordEdit->text()) {
        OkBitBtn->setEnabled(false);
        MessageBox(NewPasswordMismatchText, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    const QString digest = HashPassword(NewPasswordEdit->text());
    IniFile ini(SettingsFilePath());
    if (!ini.WriteString(QStringLiteral("System"), QStringLiteral("DebugPassword"), digest)) {
        MessageBox(QStringLiteral("密码未能保存：%1").arg(ini.errorString()), QStringLiteral("警告"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    // Set only after the file has taken the digest, so a refused write leaves the old password
    // valid in memory as well.
    sysPara_->DebugPassword = digest;
    accept();
    return true;
}
