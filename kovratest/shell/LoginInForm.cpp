/*
 * Checks the operator's name and password against the users table and leaves the outcome in shared
 * variables such as nLoginResult, nUserRight and strUserName. The table's current row ties the
 * steps together: dropping the list down loads the names, choosing one moves the table to its row,
 * and OK reads the role and password from that row. A successful login adjusts the main window and
 * then accepts. TMainFrame::runLogin shows the dialog modally, and nLoginResult is 1 or 2 once it
 * has ended.
 */
#include "kovratest/shell/LoginInForm.h"

#include "common/SysPara.h"
#include "kovratest/shell/LoginRules.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/shell/UserTable.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TLoginIn *LoginIn = nullptr;

TLoginIn::TLoginIn(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginIn"));
    setWindowTitle(QStringLiteral("请输入用户名和密码"));
    // No close button: the way out is "取消" or Esc.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    UserNameComboBox = new DropDownComboBox(this);
    UserNameComboBox->setObjectName(QStringLiteral("UserNameComboBox"));
    UserNameComboBox->setEditable(false);
    UserNameComboBox->setMinimumWidth(180);
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    OKBitBtn = new QPushButton(QStringLiteral("确定"), this);
    OKBitBtn->setObjectName(QStringLiteral("OKBitBtn"));
    // Return in the password field already runs OKBitBtnClick through returnPressed. An
    // auto-default button would be clicked by the same key, and a wrong password would then be
    // reported twice.
    OKBitBtn->setAutoDefault(false);
    CancelBitBtn = new QPushButton(QStringLiteral("取消"), this);
    CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
    CancelBitBtn->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(UserNameComboBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    grid->addWidget(PasswordEdit, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBitBtn);
    buttons->addWidget(CancelBitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    UserNameComboBox->onDropDown = [this] { UserNameComboBoxDropDown(); };
    // Mouse or keyboard, the choice moves the table to that user's row.
    connect(UserNameComboBox, &QComboBox::activated, this, [this] { UserNameComboBoxChange(); });
    connect(PasswordEdit, &QLineEdit::returnPressed, this, &TLoginIn::OKBitBtnClick);
    connect(OKBitBtn, &QPushButton::clicked, this, &TLoginIn::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &TLoginIn::CancelBitBtnClick);
    // The first dialog created holds the global pointer. A further one does not displace it, and
    // the destructor clears the pointer only if it is its own.
    if (!LoginIn)
        LoginIn = this;
}

TLoginIn::~TLoginIn()
{
    if (LoginIn == this)
        LoginIn = nullptr;
}

void TLoginIn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!FormShow())
        // After the show has returned, so that the modal loop is there to end.
        QTimer::singleShot(0, this, [this] { done(Rejected); });
}

bool TLoginIn::FormShow()
{
    PasswordEdit->clear();
    // The list stays empty until it is dropped down, which is when the names are read.
    UserNameComboBox->clear();
    RecordSet *table = UserTable();
    try {
        // Thrown as the error a failed open gives, so that both cases end in the same warning and
        // a false return.
        if (!table)
            throw RecordSetError(QStringLiteral("no data module"));
        ReopenUserTable(*table);
        return true;
    } catch (const RecordSetError &) {
        MessageBox(NoUserTableText, QStringLiteral("警告对话框"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
}

void TLoginIn::UserNameComboBoxDropDown()
{
    RecordSet *table = UserTable();
    if (!table)
        return;
    try {
        ReopenUserTable(*table);
        const QStringList names = UserNames(*table);
        UserNameComboBox->clear();
        UserNameComboBox->addItems(names);
        // Adding items to an empty combo box selects the first one; -1 takes that back, so no name
        // shows that the operator has not picked. Setting the index in code does not emit
        // activated, so the table is not moved by it.
        UserNameComboBox->setCurrentIndex(-1);
    } catch (const RecordSetError &e) {
        MessageBox(e.message(), QStringLiteral("错误提示"), MsgButtons::Ok, MsgIcon::Error);
    }
}

void TLoginIn::UserNameComboBoxChange()
{
    RecordSet *table = UserTable();
    // The list index serves as the row position, so the list must keep the order in which
    // UserNames read the rows. Sorting it would move the table to another user.
    if (table && table->Active() && UserNameComboBox->currentIndex() >= 0)
        MoveToUser(*table, UserNameComboBox->currentIndex());
    PasswordEdit->clear();
}

void TLoginIn::OKBitBtnClick()
{
    RecordSet *table = UserTable();
    if (!table || !table->Active() || table->IsEmpty()) {
        bStarted = false;
        MessageBox(LoginWrongPasswordText, QStringLiteral("错误提示"), MsgButtons::Ok, MsgIcon::Error);
        PasswordEdit->clear();
        return;
    }
    strUserName = UserNameComboBox->currentText();
    const QString roleText = table->FieldByName(UserRightField).AsString();
    // Parsed before the password is checked: a row whose role text is "abc" brings the message
    // about the role whatever was typed.
    const std::optional<int32_t> role = ParseRole(roleText);
    if (!role) {
        // A broken row: the login cannot complete, the dialog stays.
        MessageBox(QStringLiteral("用户权限“%1”不是整数，不能登录!").arg(roleText),
                   QStringLiteral("错误提示"), MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    try {
        if (!CheckUserPassword(*table, PasswordEdit->text())) {
            bStarted = false;
            MessageBox(LoginWrongPasswordText, QStringLiteral("错误提示"), MsgButtons::Ok, MsgIcon::Error);
            PasswordEdit->clear();
            return;
        }
    } catch (const RecordSetError &e) {
        MessageBox(e.message(), QStringLiteral("错误提示"), MsgButtons::Ok, MsgIcon::Error);
        PasswordEdit->clear();
        return;
    }
    // The order matters from here on. applyToMainFrame reads nUserRight, and nLoginResult has to
    // be 1 before accept, because done leaves it alone for an accepted dialog.
    nUserRight = *role;
    strUserPassword = table->FieldByName(UserPasswordField).AsString();
    applyToMainFrame();
    nLoginResult = 1;
    bStarted = true;
    accept();
}

void TLoginIn::applyToMainFrame()
{
    if (!MainFrame || !SysPara)
        return;
    const int32_t machine = SysPara->MachineType;
    const std::optional<LoginMenus> menus = LoginMenusFor(nUserRight, SysPara->CardType, machine);
    // Reached for machine types outside 0 to 7. The login still succeeds, the window keeps its
    // look, and LoginTitle is not dereferenced below.
    if (!menus)
        return;
    MainFrame->TestSubMenu->setChecked(true);
    MainFrame->TestSubMenu->setEnabled(true);
    auto apply = [](Vis v, auto *component) {
        // Keep leaves the component as it is, shown or hidden, instead of forcing a state.
        if (v != Vis::Keep)
            component->setVisible(v == Vis::Show);
    };
    apply(menus->configToolBtn, MainFrame->ConfigToolBtn);
    apply(menus->adjustToolBtn, MainFrame->AdjustToolBtn);
    for (QAction *item :
         {MainFrame->SetSysSubMenu, MainFrame->AnalysisParaSubMenu, MainFrame->PIDParaSubMenu})
        apply(menus->settingsItems, item);
    MainFrame->FrontMainLabel->setText(*LoginTitle(machine) + RoleSuffix(nUserRight));
}

void TLoginIn::CancelBitBtnClick()
{
    done(Rejected);
}

void TLoginIn::done(int result)
{
    // Esc comes here too, since QDialog's reject calls done. The result is stored before the base
    // call, which ends the modal loop, so the code after ShowModal finds it set.
    if (result != Accepted)
        nLoginResult = 2;
    QDialog::done(result);
}
