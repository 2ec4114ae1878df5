#include "kovratest/shell/PasswordForm.h"

#include "common/DebugPasswordForm.h"
#include "common/MasterPassword.h"
#include "common/Password.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordDlg *PasswordDlg = nullptr;
QString strUserPassword;
QString strUserName;
bool bPasswordOk = false;

TPasswordDlg::TPasswordDlg(QWidget *parent, std::function<QString()> masterPassword)
    : QDialog(parent), masterPassword_(masterPassword ? std::move(masterPassword)
                                                      : std::function<QString()>(MasterPasswordSetting))
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("输入权限密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("输入密码："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setMinimumWidth(180);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TPasswordDlg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    if (!PasswordDlg)
        PasswordDlg = this;
}

TPasswordDlg::~TPasswordDlg()
{
    if (PasswordDlg == this)
        PasswordDlg = nullptr;
}

void TPasswordDlg::BitBtn1Click()
{
    const QString typed = PasswordEdit->text();
    if (CheckPassword(typed, masterPassword_())) {
        bPasswordOk = true;
        bMasterPassword = true;
    } else if (CheckPassword(typed, strUserPassword)) {
        bPasswordOk = true;
        bMasterPassword = false;
    } else {
        bPasswordOk = false;
        bMasterPassword = false;
        MessageBox(WrongPasswordText, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    }
    accept();
}

void TPasswordDlg::done(int result)
{
    PasswordEdit->clear();
    QDialog::done(result);
}

bool AskPassword(QDialog &dialog, const std::function<bool()> &accepted)
{
    do {
        if (ShowModal(dialog) != QDialog::Accepted)
            return false;
    } while (!accepted());
    return true;
}
