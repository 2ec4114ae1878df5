/*
 * Drives the login dialog and the user manager through the main window, with a fresh user table
 * for each test. A test queues steps in dialogs.steps, and each step acts on a modal dialog while
 * it is open, so it has to be queued before the call that opens the dialog. The outcome is then
 * read from the login globals, the window's buttons and captions, the recorded messages and the
 * stored user rows. The user manager tests build on the login tests: they log in as administrator
 * first and then call the form's handlers directly.
 */
#include "MainFrameFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

// The data board's switch names the current test after the login.
const QString TensionTestPart = QStringLiteral("--[金属材料室温拉伸试验(GB/T228-2002)]");

// Tests of the login itself. SetUp only prepares settings and users; the window is not shown
// there, so that a test can still replace the users or queue its step before calling shown().
class Login : public MainFrameFixture
{
protected:
    // Settings and users come before any shown(), because the login runs inside it. The order of
    // the users matters: positions 0, 1 and 2 in the list, and the same indexes in userRows(), are
    // admin, op and watcher.
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        settings(QStringLiteral("MachineType=0\r\nCardType=1\r\n权限管理=1\r\n"));
        database({{"admin", "adminpw", "2"}, {"op", "oppw", "1"}, {"watcher", "w", "0"}});
    }

    // Picks the user at a position of the dropped-down list (none: -1) and
    // presses OK with the password; more presses may follow in the same show.
    static ModalAnswers::Step login(int position, const QString &password)
    {
        // The step runs later, inside the dialog's modal show, so position and password are
        // captured by value.
        return [=](QDialog &d) { enter(static_cast<TLoginIn &>(d), position, password); };
    }
    // One attempt at the open dialog. It can be called again in the same step when the dialog
    // stays open; position -1 leaves the user chosen before as it is.
    static void enter(TLoginIn &dialog, int position, const QString &password)
    {
        if (position >= 0) {
            dialog.UserNameComboBox->showPopup();
            dialog.UserNameComboBox->hidePopup();
            dialog.UserNameComboBox->setCurrentIndex(position);
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the test emits it itself.
            emit dialog.UserNameComboBox->activated(position);
        }
        dialog.PasswordEdit->setText(password);
        dialog.OKBitBtn->click();
    }

    // The action is looked up by object name and must exist: the result of findChild is used
    // without a check.
    bool itemShown(const char *name) { return frame->findChild<QAction *>(QLatin1String(name))->isVisible(); }
};

// An operator's login from start to end: op is row 1 with role 1, so the configuration button
// shows while the adjust button and the settings items are hidden. This is the {1, 1, 0} case of
// the login rules, seen on the real window.
TEST_F(Login, TheChosenUsersPasswordAndRoleSetTheMainWindow)
{
    dialogs.steps.push_back(login(1, QStringLiteral("oppw")));
    shown();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("LoginIn")});
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(nLoginResult, 1);
    EXPECT_TRUE(bStarted);
    EXPECT_EQ(nUserRight, 1);
    EXPECT_EQ(strUserName, QStringLiteral("op"));
    // The dialog compares against the stored digest, never a clear text.
    EXPECT_EQ(strUserPassword, userRows()[1][1]);
    EXPECT_TRUE(IsHashedPassword(strUserPassword));
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统(登陆者身份：试验操作员)") + TensionTestPart);
    EXPECT_FALSE(frame->ConfigToolBtn->isHidden());
    EXPECT_TRUE(frame->AdjustToolBtn->isHidden());
    EXPECT_FALSE(itemShown("SetSysSubMenu"));
    EXPECT_FALSE(itemShown("AnalysisParaSubMenu"));
    // (The show's machine rules, which come after the login, give PID back on
    // machine type 0; the command itself still wants an administrator.)
    EXPECT_TRUE(frame->TestSubMenu->isChecked());
    EXPECT_TRUE(DispLoadValue->isVisible()); // the test mode is open
}

TEST_F(Login, AWrongPasswordKeepsTheDialogUntilTheRightOne)
{
    // Both attempts belong to one step because the dialog is shown only once. After the first, the
    // dialog is still open with its password field emptied, and bStarted is still false, so the
    // program has not gone on behind it.
    dialogs.steps.push_back([](QDialog &d) {
        auto &dialog = static_cast<TLoginIn &>(d);
        enter(dialog, 0, QStringLiteral("ADMINPW")); // letter case matters
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.PasswordEdit->text().isEmpty());
        EXPECT_FALSE(bStarted);
        // Position -1 keeps admin selected from the first attempt; only the password is entered
        // again.
        enter(dialog, -1, QStringLiteral("adminpw"));
    });
    shown();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("密码错误，请重新输入！")});
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("错误提示"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(nUserRight, 2);
    EXPECT_TRUE(bStarted);
    EXPECT_FALSE(frame->ConfigToolBtn->isHidden());
    EXPECT_FALSE(frame->AdjustToolBtn->isHidden());
    EXPECT_TRUE(itemShown("SetSysSubMenu"));
}

// Pressing OK without picking a user checks the password against row 0, here admin. The role is
// taken from that row, but no name was chosen, so strUserName stays empty while the caption still
// names the administrator.
TEST_F(Login, WithoutAChoiceTheFirstRowIsChecked)
{
    dialogs.steps.push_back(login(-1, QStringLiteral("adminpw")));
    shown();
    EXPECT_EQ(nLoginResult, 1);
    EXPECT_EQ(nUserRight, 2);
    EXPECT_TRUE(strUserName.isEmpty());
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统(登陆者身份：试验管理员)") + TensionTestPart);
}

TEST_F(Login, RoleCodesOutsideTheThreeRoles)
{
    // Replaces the users of SetUp. Role 3 is a number outside the three roles and logs in with an
    // observer's caption and buttons, and nUserRight keeps the 3. The role "admin" is no number
    // and is refused below, although its password is right.
    database({{"odd", "x", "3"}, {"broken", "y", "admin"}});
    dialogs.steps.push_back(login(0, QStringLiteral("x")));
    shown();
    EXPECT_EQ(nUserRight, 3);
    EXPECT_EQ(frame->FrontMainLabel->text(),
              QStringLiteral("微机控制电子万能试验机测控系统(登陆者身份：试验观察员)") + TensionTestPart);
    EXPECT_TRUE(frame->ConfigToolBtn->isHidden());
    EXPECT_TRUE(frame->AdjustToolBtn->isHidden());

    // A role that is no number: the login does not complete, the dialog stays.
    nLoginResult = 0;
    dialogs.steps.push_back([](QDialog &d) {
        enter(static_cast<TLoginIn &>(d), 1, QStringLiteral("y"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(nLoginResult, 0);
    });
    // The window is already up, so the login dialog is run again on its own. The step ends with
    // the dialog still open, and it is then closed as a cancel, which gives the result 2. The role
    // of the first login, 3, is not overwritten by the failed one.
    ShowModal(*LoginIn);
    EXPECT_EQ(texts().last(), QStringLiteral("用户权限“admin”不是整数，不能登录!"));
    EXPECT_EQ(nLoginResult, 2); // then cancelled
    EXPECT_EQ(nUserRight, 3);
}

TEST_F(Login, AnOldPlainPasswordIsAcceptedOnceAndStoredAsItsDigest)
{
    // The fourth field stores the password as clear text instead of a digest. After one successful
    // login the row holds a digest that still matches "secret", and strUserPassword holds that
    // same digest, so later comparisons work on the new form.
    database({{"old", "secret", "2", true}});
    dialogs.steps.push_back(login(0, QStringLiteral("secret")));
    shown();
    EXPECT_EQ(nLoginResult, 1);
    const QString stored = userRows()[0][1];
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckPassword(QStringLiteral("secret"), stored));
    EXPECT_EQ(strUserPassword, stored);
}

TEST_F(Login, CancelOrAnyOtherEndClosesTheProgramWithoutTheQuestion)
{
    // The cancel button and closing the dialog must end alike: result 2, one quit, no start and no
    // quit question.
    for (const ModalAnswers::Step &step :
         {ModalAnswers::press("CancelBitBtn"), ModalAnswers::Step([](QDialog &d) { d.close(); })}) {
        SCOPED_TRACE(dialogs.shown.size());
        quits = 0;
        // Each pass needs a program that has not started yet. The window, the data module and the
        // main records of the pass before are released, and the quit counter is set back, so that
        // the 1 expected below belongs to this pass alone.
        frame.reset();
        delete dataModule;
        dataModule = nullptr;
        ReleaseMainRecords();
        dialogs.steps.push_back(step);
        shown();
        EXPECT_EQ(nLoginResult, 2);
        EXPECT_FALSE(bStarted);
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(texts().contains(QuitQuestionText));
        EXPECT_FALSE(DispLoadValue->isVisible());
    }
}

TEST_F(Login, NoUsersTableEndsTheProgram)
{
    database({});
    {
        // The table is dropped through a connection of its own, in a block that closes it before
        // the program starts. No dialog step is queued: without the table the login ends with a
        // message and the result 2.
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        db.Execute(QStringLiteral("DROP TABLE login"));
    }
    shown();
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(), QStringList{NoUserTableText});
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("警告对话框"));
    EXPECT_EQ(nLoginResult, 2);
    EXPECT_EQ(quits, 1);
}

// ---- User manager

class Users : public Login
{
protected:
    // Logs in as admin, row 0, since only role 2 may add and delete users. The form is then opened
    // with show() and not modally, so the test keeps control and can call its handlers while it is
    // visible.
    void SetUp() override
    {
        Login::SetUp();
        dialogs.steps.push_back(login(0, QStringLiteral("adminpw")));
        shown();
        ASSERT_EQ(nUserRight, 2);
        UserManager->show();
    }
    // The form is hidden before the base class takes the fixture down.
    void TearDown() override
    {
        UserManager->hide();
        Login::TearDown();
    }

    // Setting the row from code is not a mouse click, so the form's click handler is called by
    // hand; it updates the hint and the buttons for the selected user.
    void select(int row)
    {
        UserManager->UserListBox->setCurrentRow(row);
        UserManager->UserListBoxClick();
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < UserManager->UserListBox->count(); ++i)
            names << UserManager->UserListBox->item(i)->text();
        return names;
    }
    // Fills in the dialog for a new user and presses OK. The step is queued first because the add
    // handler runs the dialog modally. The role is the combo box index, which is also the code
    // stored: index 1 is stored as "1".
    void add(const QString &name, const QString &password, const QString &confirm, int role)
    {
        dialogs.steps.push_back([=](QDialog &d) {
            auto &insert = static_cast<TInsertUser &>(d);
            insert.Edit1->setText(name);
            insert.Edit2->setText(password);
            insert.Edit3->setText(confirm);
            insert.ComboBox1->setCurrentIndex(role);
            // click() does nothing on a disabled button, so passwords that do not match would add
            // no user.
            insert.BitBtn1->click();
        });
        UserManager->AddUserBitBtnClick();
    }
};

TEST_F(Users, TheListCaptionAndButtonsFollowTheRole)
{
    EXPECT_EQ(listed(), (QStringList{"admin", "op", "watcher"}));
    EXPECT_EQ(UserManager->windowTitle(), QStringLiteral("请选择用户(登陆者身份：试验管理员)"));
    EXPECT_TRUE(UserManager->AddUserBitBtn->isEnabled());
    select(1);
    EXPECT_EQ(UserManager->HintStatusBar->currentMessage(), QStringLiteral("试验操作员"));
    // FormShow applies the current nUserRight again, so changing the global and calling it is
    // enough to see the form as another role. Role 3 gets the same disabled buttons as 0 and 1.
    for (int32_t role : {0, 1, 3}) {
        nUserRight = role;
        UserManager->FormShow();
        EXPECT_FALSE(UserManager->AddUserBitBtn->isEnabled()) << role;
        EXPECT_FALSE(UserManager->DeleteUserBitBtn->isEnabled()) << role;
        EXPECT_EQ(UserManager->windowTitle(), UserManagerCaption(role));
    }
}

TEST_F(Users, AddStoresADigestAndRefusesOnlyTheExactSameName)
{
    // The two calls differ only in letter case from, or equal, the stored "op". The first becomes
    // the fourth row at index 3; the second is refused, so four rows remain and op keeps its old
    // password.
    add("Op", "pw", "pw", 1); // differs in letter case only: a new user
    add("op", "other", "other", 2);
    EXPECT_EQ(texts(), QStringList{UserExistsText});
    const auto rows = userRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][0], QStringLiteral("Op"));
    EXPECT_TRUE(CheckPassword(QStringLiteral("pw"), rows[3][1]));
    EXPECT_TRUE(IsHashedPassword(rows[3][1]));
    EXPECT_EQ(rows[3][2], QStringLiteral("1"));
    EXPECT_TRUE(CheckPassword(QStringLiteral("oppw"), rows[1][1])); // untouched
    EXPECT_EQ(listed().size(), 4);
    EXPECT_TRUE(UserManager->UserListBox->selectedItems().isEmpty());
}

TEST_F(Users, AddWantsAConfirmedPasswordWhicheverEditChanges)
{
    // The dialog is shown without a modal loop, so the button can be checked after each change. It
    // has to follow both edits: changing only the password from "abc" to "abcd" must disable it
    // again.
    TInsertUser insert(UserManager);
    insert.show();
    insert.Edit2->setText("abc");
    insert.Edit3->setText("abc");
    EXPECT_TRUE(insert.BitBtn1->isEnabled());
    insert.Edit2->setText("abcd"); // the password changed after its confirmation
    EXPECT_FALSE(insert.BitBtn1->isEnabled());
    insert.Edit3->setText("abcd");
    EXPECT_TRUE(insert.BitBtn1->isEnabled());
    insert.Edit2->clear();
    insert.Edit3->clear();
    EXPECT_FALSE(insert.BitBtn1->isEnabled()); // empty is no password here
}

TEST_F(Users, DeleteActsOnTheSelectionAndKeepsTheLastUserAndAdministrator)
{
    UserManager->UserListBox->clearSelection();
    UserManager->DeleteUserBitBtnClick();
    EXPECT_EQ(userRows().size(), 3u); // nothing selected, nothing deleted
    // admin is the only role 2 user, so it is refused while others remain. Rows 2 and 1 can go.
    // Then admin is the last user as well as the last administrator, and the message is the one
    // for the last user.
    select(0);
    UserManager->DeleteUserBitBtnClick();
    EXPECT_EQ(texts(), QStringList{LastAdministratorText});
    EXPECT_EQ(userRows().size(), 3u);
    select(2);
    UserManager->DeleteUserBitBtnClick();
    EXPECT_EQ(listed(), (QStringList{"admin", "op"}));
    select(1);
    UserManager->DeleteUserBitBtnClick();
    EXPECT_EQ(listed(), QStringList{"admin"});
    select(0);
    UserManager->DeleteUserBitBtnClick();
    EXPECT_EQ(texts().last(), LastUserText);
    ASSERT_EQ(userRows().size(), 1u);
    EXPECT_EQ(userRows()[0][0], QStringLiteral("admin"));
}

TEST_F(Users, OnlyTheOwnPasswordChangesAndTheAccessDialogFollowsIt)
{
    // The own password is the one of the row whose name equals strUserName; row 1 is op and does
    // not qualify.
    strUserName = QStringLiteral("admin");
    select(1);
    EXPECT_FALSE(UserManager->ChangePasswordBitBtn->isEnabled());
    // Called directly, past the disabled button: the handler itself must also refuse, and no
    // dialog opens.
    UserManager->ChangePasswordBitBtnClick();
    EXPECT_FALSE(dialogs.shown.contains(QStringLiteral("ChangePassword")));

    select(0);
    ASSERT_TRUE(UserManager->ChangePasswordBitBtn->isEnabled());
    // Walks the dialog in its order: the new password can be typed only after the right old one,
    // and OK is enabled only after a matching confirmation. The wrong old password and the
    // mismatch each leave one message, checked after the dialog.
    dialogs.steps.push_back([this](QDialog &d) {
        auto &change = static_cast<TChangePassword &>(d);
        EXPECT_FALSE(change.NewPasswordEdit->isEnabled());
        change.OldPasswordEdit->setText("wrong");
        change.OldPasswordEditKeyPress();
        EXPECT_FALSE(change.NewPasswordEdit->isEnabled());
        change.OldPasswordEdit->setText("adminpw");
        change.OldPasswordEditKeyPress();
        EXPECT_TRUE(change.NewPasswordEdit->isEnabled());
        change.NewPasswordEdit->setText("new1");
        change.ConfigNewPasswordEdit->setText("new2");
        change.ConfigNewPasswordEditKeyPress();
        EXPECT_FALSE(change.OkBitBtn->isEnabled());
        change.ConfigNewPasswordEdit->setText("new1");
        change.ConfigNewPasswordEditKeyPress();
        EXPECT_TRUE(change.OkBitBtn->isEnabled());
        // A new password edited after its confirmation must be confirmed again.
        change.NewPasswordEdit->setText("new1x");
        // setText does not emit textEdited, which Qt keeps for typing, so the signal is sent by
        // hand.
        emit change.NewPasswordEdit->textEdited("new1x");
        EXPECT_FALSE(change.OkBitBtn->isEnabled());
        change.NewPasswordEdit->setText("new1");
        change.ConfigNewPasswordEditKeyPress();
        change.OkBitBtn->click();
    });
    UserManager->ChangePasswordBitBtnClick();
    EXPECT_EQ(texts(), (QStringList{OldPasswordWrongText, NewPasswordMismatchText}));
    const auto rows = userRows();
    EXPECT_TRUE(CheckPassword(QStringLiteral("new1"), rows[0][1]));
    EXPECT_TRUE(CheckPassword(QStringLiteral("oppw"), rows[1][1]));
    // The global follows the stored digest; the access dialog below depends on it.
    EXPECT_EQ(strUserPassword, rows[0][1]);

    // The access-password dialog now takes the new password, not the old one.
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("adminpw")));
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("new1")));
    EXPECT_TRUE(AskPassword(*PasswordDlg, [] { return bPasswordOk; }));
    EXPECT_EQ(texts().last(), WrongPasswordText);
}

} // namespace
