/*
 * Drives the password prompts with scripted answers, then checks the flags they set, the message
 * on a refusal and the windows that open behind them. Each test queues its steps before the call
 * that shows a dialog, since that call returns only after the dialog has closed. OK closes a
 * dialog even on a wrong entry, so the verdict travels in shared flags. AskPassword reads those
 * through the caller's condition to choose between finishing and asking again.
 */
#include "MainFrameFixture.h"

#include "common/MasterPassword.h"
#include "platform/IniFile.h"

#include <QKeyEvent>

namespace {

using Passwords = MainFrameFixture;

// Each dialog accepts its own password and the master one, and refuses the other dialog's. Letter
// case counts, and only the master entry raises bMasterPassword.
TEST_F(Passwords, WhichPasswordEachDialogTakesAndTheFlagsItSets)
{
    createForms();
    strUserPassword = HashPassword(QStringLiteral("mine"), 1);
    SysPara->DebugPassword = HashPassword(QStringLiteral("846"), 1);
    struct Case
    {
        bool access; // PasswordDlg, else DebugPasswordDlg
        const char *typed;
        bool ok, master;
    };
    const Case cases[] = {
        {true, "kfrn6294wqe", true, true},    {true, "mine", true, false},  {true, "846", false, false},
        {true, "KFRN6294WQE", false, false},  {true, "Mine", false, false}, {true, "", false, false},
        {false, "kfrn6294wqe", true, true},   {false, "846", true, false},  {false, "mine", false, false},
        {false, "KFRN6294WQE", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.access ? "access " : "config ") + c.typed);
        // A refused row starts with all three flags true, so the check has to clear both its own
        // flag and the master flag to pass.
        bPasswordOk = bDebugPasswordOk = bMasterPassword = !c.ok; // each check writes them
        messages.shown.clear();
        // The cast gives both arms of the conditional the common type QDialog, which two different
        // dialog classes would not have by themselves.
        QDialog &dialog = c.access ? static_cast<QDialog &>(*PasswordDlg) : *DebugPasswordDlg;
        dialogs.steps.push_back(ModalAnswers::typeAndPress(QString::fromUtf8(c.typed)));
        // OK closes the dialog whatever was typed; the field is empty afterwards.
        EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
        EXPECT_TRUE(dialog.findChild<QLineEdit *>("PasswordEdit")->text().isEmpty());
        EXPECT_EQ(c.access ? bPasswordOk : bDebugPasswordOk, c.ok);
        EXPECT_EQ(bMasterPassword, c.master);
        EXPECT_EQ(texts(), c.ok ? QStringList() : QStringList{WrongPasswordText});
    }
    // Cancel leaves the flags as they were.
    bPasswordOk = true;
    bMasterPassword = true;
    // The entry "x" would be refused if it were checked, and that would clear both flags; they
    // stay true because Cancel skips the check.
    dialogs.steps.push_back([](QDialog &d) {
        d.findChild<QLineEdit *>("PasswordEdit")->setText("x");
        ModalAnswers::press("BitBtn2")(d);
    });
    EXPECT_EQ(ShowModal(*PasswordDlg), QDialog::Rejected);
    EXPECT_TRUE(bPasswordOk);
    EXPECT_TRUE(bMasterPassword);
    EXPECT_TRUE(PasswordDlg->PasswordEdit->text().isEmpty());
}

TEST_F(Passwords, WithoutALoginAnEmptyEntryIsTheUsersPassword)
{
    // No user password is set here, and the empty entry passes. The table above refuses the same
    // entry once a password exists.
    createForms();
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QString()));
    EXPECT_TRUE(AskPassword(*PasswordDlg, [] { return bPasswordOk; }));
    EXPECT_FALSE(bMasterPassword);
}

TEST_F(Passwords, TheProtocolAsksAgainUntilAcceptedAndCancelEndsIt)
{
    createForms();
    strUserPassword = HashPassword(QStringLiteral("mine"), 1);
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("wrong")));
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("mine")));
    EXPECT_TRUE(AskPassword(*PasswordDlg, [] { return bPasswordOk; }));
    EXPECT_EQ(dialogs.shown.size(), 2);

    // bPasswordOk is still true from the accepted entry, so the wrong one must clear it for the
    // dialog to come back. The count of showings runs on: 2 before, 2 more here, 4 in all.
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("wrong")));
    dialogs.steps.push_back(ModalAnswers::press("BitBtn2"));
    EXPECT_FALSE(AskPassword(*PasswordDlg, [] { return bPasswordOk; }));
    EXPECT_EQ(dialogs.shown.size(), 4);
}

TEST_F(Passwords, TheMasterPasswordIsASettingStoredAsItsDigest)
{
    // Missing: the long-standing value, letter case and all.
    create();
    TPasswordDlg missing(nullptr);
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("KFRN6294WQE")));
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("kfrn6294wqe")));
    EXPECT_TRUE(AskPassword(missing, [] { return bMasterPassword; }));
    EXPECT_EQ(dialogs.shown.size(), 2);
    // The frame and its records go before the settings are rewritten, so that the second create()
    // starts the program afresh and reads the new file.
    frame.reset();
    ReleaseMainRecords();

    // Set in the file: converted to its digest by the start, then it opens the dialogs.
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\nMasterPassword=Other9\r\n"));
    create();
    const QString stored = IniFile(root + "/KovraTest.ini").ReadString("System", "MasterPassword", {});
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckPassword(QStringLiteral("Other9"), stored));
    EXPECT_FALSE(fileBytes(root + "/KovraTest.ini").contains("Other9"));
    TPasswordDlg set(nullptr);
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("Other9")));
    EXPECT_TRUE(AskPassword(set, [] { return bMasterPassword; }));
}

// ---- Commands behind a password

class Guarded : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        createForms();
        // The frame owns this dialog as its Qt parent. Its visibility tells the tests whether the
        // command got past the password.
        target = new QDialog(frame.get());
        target->setObjectName(QStringLiteral("LoadAdjust"));
    }
    QDialog *target = nullptr;
};

TEST_F(Guarded, TheRoleAndThePasswordDialogByRightsManagement)
{
    strUserPassword = HashPassword(QStringLiteral("mine"), 1);
    // Stored as plain text here, not as a digest, and typing it still opens the window in the
    // sixth case.
    SysPara->DebugPassword = QStringLiteral("846");
    struct Case
    {
        bool rights;
        int32_t role;
        std::vector<const char *> typed; // one entry per showing of the dialog
        const char *dialog;              // the dialog asked, none: empty
        bool opens;
    };
    const Case cases[] = {
        {true, 1, {}, "", false},
        {true, 0, {}, "", false},
        {true, 2, {"mine"}, "PasswordDlg", true},
        {true, 2, {"846", "kfrn6294wqe"}, "PasswordDlg", true},
        {true, 2, {"nope"}, "PasswordDlg", false}, // then cancelled
        {false, 2, {"846"}, "DebugPasswordDlg", true},
        {false, 2, {"mine"}, "DebugPasswordDlg", false},
        {false, 1, {}, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rights << " " << c.role << " " << c.typed.size());
        // The target outlives each case, so one left open would make the next case look as if it
        // had opened.
        target->hide();
        dialogs.shown.clear();
        SysPara->RightsManagement = c.rights;
        nUserRight = c.role;
        for (const char *typed : c.typed)
            dialogs.steps.push_back(ModalAnswers::typeAndPress(QString::fromUtf8(typed)));
        frame->LoadAdjustSubMenuClick();
        // Drops any entry that was not used, which would otherwise answer a dialog in the next
        // case.
        dialogs.steps.clear();
        const QStringList asked = c.dialog[0] ? QStringList(QString::fromUtf8(c.dialog)) : QStringList();
        // Only the first showing is compared, because a refused entry brings the same dialog up
        // again, as in the fourth case.
        EXPECT_EQ(dialogs.shown.isEmpty() ? QStringList() : QStringList(dialogs.shown.first()), asked);
        EXPECT_EQ(target->isVisible(), c.opens);
    }
}

TEST_F(Guarded, F8WantsTheMasterPasswordBeforeTheHardwareTest)
{
    strUserPassword = HashPassword(QStringLiteral("mine"), 1);
    // Qt::Window makes this a window of its own despite its parent, so isVisible() does not depend
    // on the frame being shown.
    auto *hardwareTest = new QWidget(frame.get(), Qt::Window);
    hardwareTest->setObjectName(QStringLiteral("HardwareTest"));
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("mine"))); // accepted, not the master
    dialogs.steps.push_back(ModalAnswers::typeAndPress(QStringLiteral("kfrn6294wqe")));
    frame->FormKeyDown(Qt::Key_F8);
    EXPECT_EQ(dialogs.shown, (QStringList{"PasswordDlg", "PasswordDlg"}));
    EXPECT_TRUE(hardwareTest->isVisible());

    // Cancel leaves bMasterPassword as the first F8 set it, yet the window must stay hidden: an
    // earlier master entry does not carry over to a new key press.
    hardwareTest->hide();
    dialogs.steps.push_back(ModalAnswers::press("BitBtn2"));
    frame->FormKeyDown(Qt::Key_F8);
    EXPECT_FALSE(hardwareTest->isVisible());
}

} // namespace
