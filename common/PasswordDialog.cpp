/*
 * Builds the password window and decides which of two stored passwords the typed text matches.
 * BitBtn1Click sets the caller's flag and the global one together before it closes the dialog. A
 * caller must read these flags and not the dialog result, which is Accepted even after a wrong
 * password.
 */
#include "common/PasswordDialog.h"

#include "common/MasterPassword.h"
#include "common/Password.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool bMasterPassword = false;

// The flag is held by reference, so the caller's variable must outlive the dialog.
PasswordDialog::PasswordDialog(const Texts &texts, bool &acceptedFlag,
                               std::function<QString()> secondPassword,
                               std::function<QString()> masterPassword, QWidget *parent)
    : QDialog(parent), accepted_(acceptedFlag), secondPassword_(std::move(secondPassword)),
      masterPassword_(masterPassword ? std::move(masterPassword)
                                     : std::function<QString()>(MasterPasswordSetting))
{
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(texts.label, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setMinimumWidth(180);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true); // Enter in the field runs the same check
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(PasswordEdit);
    layout->addLayout(buttons);
    // The window follows the size its contents ask for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &PasswordDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordDialog::BitBtn1Click()
{
    const QString typed = PasswordEdit->text();
    // The master password is tried first, so a text matching both counts as the master. The stored
    // values are fetched anew at each check, and the second one only when the first comparison
    // fails.
    if (CheckPassword(typed, masterPassword_())) {
        accepted_ = true;
        bMasterPassword = true;
    } else if (CheckPassword(typed, secondPassword_ ? secondPassword_() : QString())) {
        accepted_ = true;
        bMasterPassword = false;
    } else {
        accepted_ = false;
        bMasterPassword = false;
        MessageBox(WrongPasswordText, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    }
    accept();
}

void PasswordDialog::done(int result)
{
    // Both accept and reject end here, so the text goes on either way out; BitBtn1Click has taken
    // its copy by then.
    PasswordEdit->clear();
    QDialog::done(result);
}
