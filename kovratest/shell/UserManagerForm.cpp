/*
 * Lets users be listed, added, deleted and given a new password, all on the one record set that
 * UserTable() returns. The manager ties a list position to a table position: choosing a row moves
 * the table's cursor there, and the role display, the deletion and the password dialog then work
 * on the table where it stands. The two smaller dialogs are made on the stack for one modal run.
 * After an addition or a deletion the list is rebuilt from the table, so that the positions match
 * again. Database errors raised in the guarded steps end in a message box, not in the event loop.
 */
#include "kovratest/shell/UserManagerForm.h"

#include "common/Password.h"
#include "kovratest/shell/LoginRules.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/shell/UserTable.h"
#include "platform/FormBuilders.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/RecordSet.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

// Set by the first instance constructed and cleared by that same instance; a further one leaves it
// alone.
TUserManager *UserManager = nullptr;

namespace {

// A database failure is reported as the platform reports any error; the
// dialog goes on.
void reportDbError(const RecordSetError &e)
{
    MessageBox(e.message(), QStringLiteral("错误提示"), MsgButtons::Ok, MsgIcon::Error);
}

// The widget argument is not used; the message box is given no owner.
void warn(QWidget *, const QString &text)
{
    MessageBox(text, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

// Auto-default is switched off because a QDialog otherwise lets Enter in a line edit press such a
// button. The password dialog needs Enter for its own checking steps.
QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// CustomizeWindowHint drops the default title bar buttons, and just the title is asked for again,
// so the dialog has no close box. The fixed-size hint gives it a frame that cannot be dragged
// larger on Windows.
Qt::WindowFlags noBorderIcons()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

} // namespace

// ---- User manager

TUserManager::TUserManager(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserManager"));
    setWindowTitle(QStringLiteral("请选择用户"));
    setWindowFlags(noBorderIcons());

    UserListBox = new QListWidget(this);
    UserListBox->setObjectName(QStringLiteral("UserListBox"));
    AddUserBitBtn = button(this, "AddUserBitBtn", QStringLiteral("添加"));
    DeleteUserBitBtn = button(this, "DeleteUserBitBtn", QStringLiteral("删除"));
    ChangePasswordBitBtn = button(this, "ChangePasswordBitBtn", QStringLiteral("更改密码"));
    // Stays off until the user's own row is selected; see UserListBoxClick().
    ChangePasswordBitBtn->setEnabled(false);
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("关闭"));
    HintStatusBar = new QStatusBar(this);
    HintStatusBar->setObjectName(QStringLiteral("HintStatusBar"));
    HintStatusBar->setSizeGripEnabled(false);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {AddUserBitBtn, DeleteUserBitBtn, ChangePasswordBitBtn, BitBtn3})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("用户名："), this));
    list->addWidget(UserListBox);
    auto *row = new QHBoxLayout;
    row->addLayout(list);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(HintStatusBar);
    resize(320, 260);

    // Both signals are needed: a click on the row that is already current does not change the row,
    // and moving with the keyboard is not a click. When both arrive for one action, the handler
    // just repeats the same positioning.
    connect(UserListBox, &QListWidget::itemClicked, this, [this] { UserListBoxClick(); });
    connect(UserListBox, &QListWidget::currentRowChanged, this, [this] { UserListBoxClick(); });
    connect(AddUserBitBtn, &QPushButton::clicked, this, &TUserManager::AddUserBitBtnClick);
    connect(DeleteUserBitBtn, &QPushButton::clicked, this, &TUserManager::DeleteUserBitBtnClick);
    connect(ChangePasswordBitBtn, &QPushButton::clicked, this, &TUserManager::ChangePasswordBitBtnClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TUserManager::BitBtn3Click);
    if (!UserManager)
        UserManager = this;
}

TUserManager::~TUserManager()
{
    if (UserManager == this)
        UserManager = nullptr;
}

void TUserManager::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// ActivationChange arrives when the window gains activation and when it loses it; the
// isActiveWindow() test keeps the gain. Returning from a message box or a modal dialog also
// counts, so the selection goes back to the first user then.
void TUserManager::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Runs at each show, so the rights of whoever is logged in at that moment decide about the
// buttons.
void TUserManager::FormShow()
{
    RecordSet *table = UserTable();
    if (!table)
        return;
    try {
        // Reopened before the list is filled, so that the names come from the fresh table. If this
        // fails, the list and the buttons keep their earlier state.
        ReopenUserTable(*table);
    } catch (const RecordSetError &e) {
        reportDbError(e);
        return;
    }
    fillList();
    // Right 2 is the administrator, the same code DeleteUserBitBtnClick() tests for.
    const bool administrator = nUserRight == 2;
    AddUserBitBtn->setEnabled(administrator);
    DeleteUserBitBtn->setEnabled(administrator);
    setWindowTitle(UserManagerCaption(nUserRight));
    // fillList() has left no current row, so this is a real change and already runs
    // UserListBoxClick() through the signal. With an empty list nothing gets selected, and the
    // call below returns at position -1.
    UserListBox->setCurrentRow(0);
    UserListBoxClick();
}

// Puts the list and the table on their first entries together, so that the role shown belongs to
// the selected name.
void TUserManager::FormActivate()
{
    RecordSet *table = UserTable();
    if (!table || !table->Active() || UserListBox->count() == 0)
        return;
    UserListBox->setCurrentRow(0);
    table->First();
    showRoleOfCurrentRow();
}

// Rebuilds the names and leaves nothing selected. Callers that want a selection must set it
// afterwards; until then deleting and changing a password do nothing.
void TUserManager::fillList()
{
    // Without the block, clearing the list could run UserListBoxClick() in the middle of the
    // rebuild and move the table's cursor for a half-filled list.
    UserListBox->blockSignals(true);
    UserListBox->clear();
    if (RecordSet *table = UserTable())
        UserListBox->addItems(UserNames(*table));
    UserListBox->setCurrentRow(-1);
    UserListBox->blockSignals(false);
    // Nothing selected: nothing to change.
    ChangePasswordBitBtn->setEnabled(false);
}

// The result also serves as the table position for MoveToUser(), so the list must keep the order
// UserNames() delivers. Sorting the list box would make the handlers act on another user's record.
int TUserManager::selectedPosition() const
{
    const QList<QListWidgetItem *> selected = UserListBox->selectedItems();
    return selected.isEmpty() ? -1 : UserListBox->row(selected.front());
}

// The row meant is the table's current record, not the list's. There is no check here: callers
// must have made sure that the table exists and is active, and must have moved it to the wanted
// user.
void TUserManager::showRoleOfCurrentRow()
{
    RecordSet *table = UserTable();
    const QString role = table->FieldByName(UserRightField).AsString();
    // A stored role that cannot be parsed is shown as role 0.
    HintStatusBar->showMessage(RoleName(ParseRole(role).value_or(0)));
}

void TUserManager::UserListBoxClick()
{
    const int position = selectedPosition();
    RecordSet *table = UserTable();
    if (position < 0 || !table || !table->Active())
        return;
    // Selecting somebody else's row switches the button off again, for an administrator as well.
    ChangePasswordBitBtn->setEnabled(UserListBox->item(position)->text() == strUserName);
    MoveToUser(*table, position);
    showRoleOfCurrentRow();
}

// The inner block destroys the dialog before the list is rebuilt. The rebuild also happens after a
// cancel, since the dialog's result is not looked at.
void TUserManager::AddUserBitBtnClick()
{
    {
        TInsertUser dialog(this);
        ShowModal(dialog);
    }
    fillList();
}

// Two rules protect the table: it keeps at least one user, and at least one administrator. With
// one administrator and three other users, deleting the administrator is refused, while deleting
// one of the others goes through.
void TUserManager::DeleteUserBitBtnClick()
{
    RecordSet *table = UserTable();
    const int position = selectedPosition();
    if (!table || !table->Active() || position < 0)
        return;
    if (table->RecordCount() <= 1) {
        warn(this, LastUserText);
        return;
    }
    try {
        // Delete() below takes no user, so the table has to stand on the selected one first.
        MoveToUser(*table, position);
        // An unparsable role gives an empty optional, which does not equal 2, so such a user
        // counts as no administrator.
        const bool administrator = ParseRole(table->FieldByName(UserRightField).AsString()) == 2;
        if (administrator && AdministratorCount(*table) <= 1) {
            warn(this, LastAdministratorText);
            return;
        }
        table->Delete();
    } catch (const RecordSetError &e) {
        reportDbError(e);
    }
    // Also reached after a database error, so the list shows what the table then holds. The two
    // refusals return earlier and keep the selection.
    fillList();
}

// Repeats the condition that enables the button, so the handler does not depend on the button's
// state being current.
void TUserManager::ChangePasswordBitBtnClick()
{
    RecordSet *table = UserTable();
    const int position = selectedPosition();
    // Only one's own password, and only with that row selected.
    if (!table || !table->Active() || position < 0 || UserListBox->item(position)->text() != strUserName)
        return;
    // The dialog is handed no user name, so the table must be on the user's record before it
    // opens.
    MoveToUser(*table, position);
    TChangePassword dialog(this);
    ShowModal(dialog);
}

void TUserManager::BitBtn3Click()
{
    accept();
}

// ---- Add

TInsertUser::TInsertUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InsertUser"));
    setWindowTitle(QStringLiteral("添加新用户"));
    setWindowFlags(noBorderIcons());
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = PasswordEdit(this, "Edit2");
    Edit3 = PasswordEdit(this, "Edit3");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // The box accepts typed text but does not add it to its items. The items thus stay in step
    // with Roles, which BitBtn1Click() relies on when it uses an item's index there.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (const RoleInfo &role : Roles)
        ComboBox1->addItem(QString::fromUtf8(role.name));
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("确定"));
    // Enabled by Edit3Change() once both password edits agree.
    BitBtn1->setEnabled(false);
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("取消"));

    auto *grid = new QGridLayout;
    const std::pair<const char *, QWidget *> rows[] = {
        {"用 户 名：", Edit1}, {"密    码：", Edit2}, {"确认密码：", Edit3}, {"用户级别：", ComboBox1}};
    int r = 0;
    // The row number is advanced in the second call, so a label and its field share one grid row.
    for (const auto &[label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        grid->addWidget(field, r++, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Ties the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Either edit: a password changed after its confirmation must be confirmed again.
    connect(Edit2, &QLineEdit::textChanged, this, &TInsertUser::Edit3Change);
    connect(Edit3, &QLineEdit::textChanged, this, &TInsertUser::Edit3Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TInsertUser::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TInsertUser::BitBtn2Click);
}

void TInsertUser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Clearing a filled edit runs Edit3Change(), which switches the OK button off, as an empty
// confirmation does not count.
void TInsertUser::FormShow()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    ComboBox1->setCurrentIndex(0);
}

void TInsertUser::Edit3Change()
{
    BitBtn1->setEnabled(!Edit3->text().isEmpty() && Edit3->text() == Edit2->text());
}

// The name is looked for in the whole table before anything is written. The comparison is exact,
// so names that differ in upper and lower case are different users.
void TInsertUser::BitBtn1Click()
{
    RecordSet *table = UserTable();
    if (table && table->Active()) {
        try {
            bool clash = false;
            for (table->First(); !table->Eof(); table->Next())
                if (table->FieldByName(UserNameField).AsString() == Edit1->text()) {
                    warn(this, UserExistsText);
                    clash = true;
                }
            if (!clash) {
                // findText() gives -1 for typed text that matches no role; max() turns that into
                // 0, the first entry of Roles.
                const int role = std::max(0, ComboBox1->findText(ComboBox1->currentText()));
                // Append() opens a new record, the three fields fill it and Post() stores it. The
                // password field receives the result of HashPassword(), not the typed text.
                table->Append();
                table->FieldByName(UserNameField).SetAsString(Edit1->text());
                table->FieldByName(UserPasswordField)
                    .SetAsString(HashPassword(Edit2->text(), UserPasswordIterations));
                table->FieldByName(UserRightField).SetAsString(QString::number(Roles[size_t(role)].code));
                table->Post();
            }
        } catch (const RecordSetError &e) {
            // An error between Append() and Post() leaves the shared table in the middle of an
            // edit, and the other dialogs would find it so. An error during the search leaves it
            // browsing, with nothing to cancel.
            if (table->GetState() != RecordSet::State::Browse)
                table->Cancel();
            reportDbError(e);
        }
    }
    accept();
}

void TInsertUser::BitBtn2Click()
{
    reject();
}

// ---- Change password

TChangePassword::TChangePassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangePassword"));
    setWindowTitle(QStringLiteral("密码更改"));
    setWindowFlags(noBorderIcons());
    // Names the label as well as creating it, which the plain labels of the other two dialogs do
    // without.
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    OldPasswordLabel = label("OldPasswordLabel", "原密码：");
    OldPasswordEdit = PasswordEdit(this, "OldPasswordEdit");
    NewPasswordLabel = label("NewPasswordLabel", "新密码：");
    NewPasswordEdit = PasswordEdit(this, "NewPasswordEdit");
    ConfigNewPasswordLabel = label("ConfigNewPasswordLabel", "确认新密码：");
    ConfigNewPasswordEdit = PasswordEdit(this, "ConfigNewPasswordEdit");
    OkBitBtn = button(this, "OkBitBtn", QStringLiteral("确定"));
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("取消"));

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

    // The dialog is worked through with Enter: in the first edit it checks the old password and
    // opens the new fields, in the last one it compares the two entries and enables OK.
    connect(OldPasswordEdit, &QLineEdit::returnPressed, this, &TChangePassword::OldPasswordEditKeyPress);
    connect(ConfigNewPasswordEdit, &QLineEdit::returnPressed, this,
            &TChangePassword::ConfigNewPasswordEditKeyPress);
    // What is stored is what was confirmed: a later edit asks for the confirmation again.
    for (QLineEdit *edit : {NewPasswordEdit, ConfigNewPasswordEdit})
        connect(edit, &QLineEdit::textEdited, OkBitBtn, [this] { OkBitBtn->setEnabled(false); });
    connect(OkBitBtn, &QPushButton::clicked, this, &TChangePassword::OkBitBtnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TChangePassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Labels and edits have different pointer types, so the list's element type has to be spelled out;
// a bare braced list would not compile.
void TChangePassword::enableNew(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{NewPasswordLabel, NewPasswordEdit,
                                                       ConfigNewPasswordLabel, ConfigNewPasswordEdit})
        w->setEnabled(enabled);
}

// The starting state of the sequence: new password locked until the old one has been accepted, OK
// locked until the confirmation has been.
void TChangePassword::FormShow()
{
    enableNew(false);
    OkBitBtn->setEnabled(false);
}

void TChangePassword::OldPasswordEditKeyPress()
{
    RecordSet *table = UserTable();
    bool right = false;
    try {
        // A missing or closed table counts as a wrong password. A database error is different: it
        // is reported, and the fields stay as they were.
        right = table && table->Active() && CheckUserPassword(*table, OldPasswordEdit->text());
    } catch (const RecordSetError &e) {
        reportDbError(e);
        return;
    }
    // Works in both directions: a wrong entry after a right one locks the new fields again.
    enableNew(right);
    if (!right)
        warn(this, OldPasswordWrongText);
}

// This is the one place that enables OK. Typing in either new-password edit afterwards takes it
// back, so the comparison must be repeated with Enter.
void TChangePassword::ConfigNewPasswordEditKeyPress()
{
    const bool same = ConfigNewPasswordEdit->text() == NewPasswordEdit->text();
    OkBitBtn->setEnabled(same);
    if (!same)
        warn(this, NewPasswordMismatchText);
}

void TChangePassword::OkBitBtnClick()
{
    RecordSet *table = UserTable();
    if (!OkBitBtn->isEnabled() || !table || !table->Active())
        return;
    try {
        // Like the check of the old password, this names no user; it relies on the manager having
        // placed the table before opening the dialog.
        SetUserPassword(*table, NewPasswordEdit->text());
        // The access-password dialog follows the logged-in user's own change.
        if (table->FieldByName(UserNameField).AsString() == strUserName)
            strUserPassword = table->FieldByName(UserPasswordField).AsString();
    } catch (const RecordSetError &e) {
        // Takes the shared table out of an unfinished edit. The return below then keeps the dialog
        // open, so the user can try again or cancel.
        if (table->GetState() != RecordSet::State::Browse)
            table->Cancel();
        reportDbError(e);
        return;
    }
    accept();
}
