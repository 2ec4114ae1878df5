/*
 * Drives the password-change dialog through direct handler calls and simulated keys, and checks
 * what it enables, reports and writes. A test first writes a settings file with a known digest and
 * passes the main window's password gate, so the dialog works on a loaded record. From there an
 * accepted old password opens the two new fields, a matching pair enables 确定, and OkBitBtnClick
 * stores the result. The old password is checked when a timer runs out, so a test that just sets
 * that field's text has to let the timer run before it looks at the new part.
 */
#include "kovradebug/KovraDebugTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

class KovraDebugChangePassword : public KovraDebugFixture
{
protected:
    // The main window is opened first because the dialog is built on form->SysPara, which takes
    // its password from the file. The dialog's FormShow is then called directly, which resets it
    // without showing it.
    void openWithPassword(const QString &password)
    {
        writeSettings("[System]\r\nDebugPassword=" + quickDigest(password) + "\r\nMachineType=4\r\n");
        ASSERT_TRUE(open(password));
        changeDlg->FormShow();
    }
    // Lets the pause after typing pass, as the event loop runs it.
    void pauseTyping()
    {
        // The 10000 ms cap turns a timer that keeps running into a failed expectation below
        // instead of a hanging test. With no timer active the loop ends at once.
        QElapsedTimer waited;
        waited.start();
        while (changeDlg->OldPasswordTimer->isActive() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(changeDlg->OldPasswordTimer->isActive());
    }
    // True when both fields and both labels are enabled, so EXPECT_FALSE is already satisfied when
    // one of the four is disabled.
    bool newPartEnabled() const
    {
        return changeDlg->NewPasswordEdit->isEnabled() && changeDlg->ConfigNewPasswordEdit->isEnabled() &&
               changeDlg->NewPasswordLabel->isEnabled() && changeDlg->ConfigNewPasswordLabel->isEnabled();
    }
};

TEST_F(KovraDebugChangePassword, EnablingFollowsTheOldPasswordAndTheConfirmation)
{
    openWithPassword("Abc");
    EXPECT_EQ(changeDlg->windowTitle(), "密码更改");
    EXPECT_FALSE(newPartEnabled());
    EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());

    changeDlg->OldPasswordEdit->setText("abc"); // letter case counts
    pauseTyping();
    EXPECT_FALSE(newPartEnabled());
    // Enter is what reports a wrong password. The list compared next holds exactly one text, which
    // also shows that the check after the pause above stayed silent.
    changeDlg->OldPasswordEditKeyPress(QChar(13));
    EXPECT_EQ(messages.texts(), QStringList{"密码错误!"});
    EXPECT_EQ(messages.shown[0].caption, "警告");
    changeDlg->OldPasswordEdit->setText("Abc"); // enabled without Enter, once typing pauses
    pauseTyping();
    EXPECT_TRUE(newPartEnabled());
    changeDlg->OldPasswordEdit->setText("Ab"); // any change takes the new part back
    pauseTyping();
    EXPECT_FALSE(newPartEnabled());
    // Emptied so that the next comparison counts the coming Enter alone.
    messages.shown.clear();
    changeDlg->OldPasswordEditKeyPress(QChar(13)); // Enter on a wrong one warns
    EXPECT_FALSE(newPartEnabled());
    EXPECT_EQ(messages.texts(), QStringList{"密码错误!"});
    changeDlg->OldPasswordEdit->setText("Abc");
    pauseTyping();

    messages.shown.clear();
    changeDlg->NewPasswordEdit->setText("new");
    changeDlg->ConfigNewPasswordEdit->setText("ne");
    EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());
    EXPECT_TRUE(messages.shown.empty()); // reported only on Enter
    changeDlg->ConfigNewPasswordEditKeyPress(QChar(13));
    EXPECT_EQ(messages.texts(), QStringList{"密码错误! 请重新输入..."});
    changeDlg->ConfigNewPasswordEdit->setText("new");
    EXPECT_TRUE(changeDlg->OkBitBtn->isEnabled());

    // Shown again: the new part and 确定 start disabled.
    changeDlg->FormShow();
    EXPECT_FALSE(newPartEnabled());
    EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());
}

// Reopened, the window shows none of the passwords typed before, and what is
// typed first goes into the old-password field.
TEST_F(KovraDebugChangePassword, EachOpeningStartsWithThreeEmptyFields)
{
    openWithPassword("old");
    QStringList textsAtShow;
    // The fixture passes each dialog other than the password gate to this function, so it runs
    // once for each Button1Click below. It captures locals by reference and must not be called
    // after the test body ends.
    otherDialog = [&](QDialog &dialog) {
        dialog.show();
        EXPECT_FALSE(newPartEnabled());
        EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());
        EXPECT_EQ(changeDlg->focusWidget(), changeDlg->OldPasswordEdit);
        for (QLineEdit *edit :
             {changeDlg->OldPasswordEdit, changeDlg->NewPasswordEdit, changeDlg->ConfigNewPasswordEdit}) {
            textsAtShow << edit->text();
            edit->setFocus();
            QTest::keyClicks(edit, "old");
            // Return has the old password checked at once, which enables the next field before the
            // loop types into it; a disabled field would ignore the keys. With "old" in all three,
            // the old password is right and the new pair matches.
            QTest::keyClick(edit, Qt::Key_Return);
        }
        EXPECT_TRUE(changeDlg->OkBitBtn->isEnabled());
        changeDlg->BitBtn2->click();
        return dialog.result();
    };
    form->Button1Click();
    form->Button1Click();
    // Three fields read at two openings give six texts.
    EXPECT_EQ(textsAtShow, QStringList(6, ""));
}

// Once accepted, the old password holds only while it stays as it was; 确定
// checks it once more.
TEST_F(KovraDebugChangePassword, ChangingTheAcceptedOldPasswordTakesTheNewPartBack)
{
    openWithPassword("846");
    // Taken before typing, to show later that the refused 确定 left the file alone.
    const QString before = settingsText();
    QTest::keyClicks(changeDlg->OldPasswordEdit, "846");
    QTest::keyClick(changeDlg->OldPasswordEdit, Qt::Key_Return);
    ASSERT_TRUE(newPartEnabled());
    QTest::keyClicks(changeDlg->NewPasswordEdit, "999");
    QTest::keyClicks(changeDlg->ConfigNewPasswordEdit, "999");
    ASSERT_TRUE(changeDlg->OkBitBtn->isEnabled());

    // The new part has to close on the key itself, before the timer runs. The second look, after
    // the pause, shows that the check of "846x" does not open it again.
    QTest::keyClick(changeDlg->OldPasswordEdit, Qt::Key_X); // "846x"
    EXPECT_FALSE(newPartEnabled());
    EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());
    pauseTyping();
    EXPECT_FALSE(newPartEnabled());
    EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());

    changeDlg->OkBitBtn->setEnabled(true); // however it came to be enabled
    // The handler is called with matching new fields, so the wrong old password is the one reason
    // left to refuse.
    EXPECT_FALSE(changeDlg->OkBitBtnClick());
    EXPECT_EQ(messages.texts(), QStringList{"密码错误!"});
    EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());
    EXPECT_EQ(settingsText(), before);
    EXPECT_TRUE(CheckPassword("846", form->SysPara->DebugPassword));

    QTest::keyClick(changeDlg->OldPasswordEdit, Qt::Key_Backspace); // right again
    pauseTyping();
    EXPECT_TRUE(newPartEnabled());
}

TEST_F(KovraDebugChangePassword, OkComparesBothFieldsAgainAndWritesNothingOnAMismatch)
{
    openWithPassword("old");
    const QString before = settingsText();
    changeDlg->OldPasswordEdit->setText("old");
    changeDlg->NewPasswordEdit->setText("new1");
    changeDlg->ConfigNewPasswordEdit->setText("new1");
    // There is no pauseTyping before this: the matching confirmation is expected to enable 确定
    // without waiting for the timer.
    ASSERT_TRUE(changeDlg->OkBitBtn->isEnabled());
    changeDlg->NewPasswordEdit->setText("new2"); // edited after the match
    EXPECT_FALSE(changeDlg->OkBitBtnClick());
    EXPECT_EQ(messages.texts(), QStringList{"密码错误! 请重新输入..."});
    EXPECT_EQ(settingsText(), before);
    EXPECT_TRUE(CheckPassword("old", form->SysPara->DebugPassword));
}

TEST_F(KovraDebugChangePassword, TheChangeIsWrittenAtOnceAndSurvivesTheWindowsCancel)
{
    openWithPassword("old");
    // Stands in for the user while Button1Click runs the dialog, and hands the dialog's result
    // back to it as a real run would.
    otherDialog = [this](QDialog &dialog) {
        EXPECT_EQ(&dialog, changeDlg.get());
        changeDlg->OldPasswordEdit->setText("old");
        changeDlg->NewPasswordEdit->setText("New");
        changeDlg->ConfigNewPasswordEdit->setText("New");
        changeDlg->OkBitBtnClick();
        return changeDlg->result();
    };
    form->Button1Click();
    // Read through a new IniFile, so the value comes from the disk and not from the record in
    // memory.
    const QString stored = IniFile(settingsPath()).ReadString("System", "DebugPassword", "");
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckPassword("New", stored));
    EXPECT_FALSE(settingsText().contains("=New"));
    EXPECT_EQ(form->SysPara->DebugPassword, stored);
    // Cancelling the main window drops its page edits, but the password is already in the file and
    // must stay there.
    form->BitBtn2Click();

    // The next start opens with the new password only.
    SetUp();
    // open() appends "New" to this queue, so the gate gets "old" first and "New" second. One
    // refusal gives one message, and since the messages were not cleared, it also shows that the
    // change itself reported nothing.
    passwords = {"old"};
    EXPECT_TRUE(open("New"));
    EXPECT_EQ(messages.texts(), QStringList{"密码错误! "});
}

TEST_F(KovraDebugChangePassword, AnEmptyNewPasswordIsAllowed)
{
    openWithPassword("old");
    changeDlg->OldPasswordEdit->setText("old");
    // Enter is needed here because the new fields stay untouched, so no text change occurs that
    // could trigger the comparison.
    changeDlg->ConfigNewPasswordEditKeyPress(QChar(13)); // both empty: a match
    EXPECT_TRUE(changeDlg->OkBitBtn->isEnabled());
    EXPECT_TRUE(changeDlg->OkBitBtnClick());
    // The default "x" keeps a missing key from being read as an empty password.
    EXPECT_TRUE(CheckPassword("", IniFile(settingsPath()).ReadString("System", "DebugPassword", "x")));
}

TEST_F(KovraDebugChangePassword, AFailedWriteSaysSoAndKeepsThePasswordInMemory)
{
    openWithPassword("old");
    const QString before = form->SysPara->DebugPassword;
    QFile::remove(settingsPath());
    // A folder cannot be opened as a file for writing, so the write fails whatever rights the test
    // runs with.
    ASSERT_TRUE(QDir().mkpath(settingsPath())); // a folder in the file's place
    changeDlg->OldPasswordEdit->setText("old");
    changeDlg->NewPasswordEdit->setText("n");
    changeDlg->ConfigNewPasswordEdit->setText("n");
    EXPECT_FALSE(changeDlg->OkBitBtnClick());
    EXPECT_EQ(messages.shown.size(), 1u);
    // The record must go on matching what was last stored, so a failed write may not leave the new
    // digest in it.
    EXPECT_EQ(form->SysPara->DebugPassword, before);
    EXPECT_NE(changeDlg->result(), QDialog::Accepted);
}

TEST_F(KovraDebugChangePassword, EnterInTheFieldsRunsTheirChecks)
{
    openWithPassword("old");
    changeDlg->show();
    changeDlg->OldPasswordEdit->setText("x");
    // Sent as a real key, so it passes through the field's and the dialog's own key handling,
    // unlike the direct OldPasswordEditKeyPress calls above.
    QTest::keyClick(changeDlg->OldPasswordEdit, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{"密码错误!"});
    EXPECT_TRUE(changeDlg->isVisible()); // Enter does not close the dialog
}

// The old password's digest takes a noticeable time: it is checked once
// typing pauses, and at once on Enter or when the field is left, never at
// every key.
TEST_F(KovraDebugChangePassword, TheOldPasswordIsCheckedOnceTypingPauses)
{
    openWithPassword("Abcd1234");
    const auto typeQuickly = [this] {
        changeDlg->FormShow();
        changeDlg->OldPasswordEdit->clear();
        // Counted from after the reset, so digests computed by FormShow are left out. Eight keys
        // checked one by one would exceed the limit of 2; the callers then expect exactly 1 for
        // typing and check together.
        const quint64 before = PasswordDigestsComputed();
        QTest::keyClicks(changeDlg->OldPasswordEdit, "Abcd1234");
        EXPECT_LE(PasswordDigestsComputed() - before, 2u);
        return before;
    };

    quint64 before = typeQuickly();
    EXPECT_FALSE(newPartEnabled()); // not yet checked
    ASSERT_TRUE(changeDlg->OldPasswordTimer->isActive());
    EXPECT_TRUE(changeDlg->OldPasswordTimer->isSingleShot());
    pauseTyping();
    EXPECT_TRUE(newPartEnabled());
    EXPECT_EQ(PasswordDigestsComputed() - before, 1u);

    before = typeQuickly();
    QTest::keyClick(changeDlg->OldPasswordEdit, Qt::Key_Return);
    EXPECT_TRUE(newPartEnabled());
    // The timer has to be stopped by the early check, or it would fire later and compute the
    // digest a second time.
    EXPECT_FALSE(changeDlg->OldPasswordTimer->isActive());
    EXPECT_EQ(PasswordDigestsComputed() - before, 1u);

    before = typeQuickly();
    // The dialog is not shown in this test, so leaving the field is simulated by an event.
    // sendEvent delivers it before returning, so the result can be read at once.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(changeDlg->OldPasswordEdit, &leave);
    EXPECT_TRUE(newPartEnabled());
    EXPECT_FALSE(changeDlg->OldPasswordTimer->isActive());
    EXPECT_EQ(PasswordDigestsComputed() - before, 1u);
    EXPECT_TRUE(messages.shown.empty());
}

// Tab or Backtab right after typing runs the pending check before the tab
// chain picks the next widget: after the right password Tab reaches 新密码
// and what is typed next lands there; a wrong one is passed by.
TEST_F(KovraDebugChangePassword, TabRightAfterTheOldPasswordChecksItFirst)
{
    openWithPassword("Abcd1234");
    changeDlg->show();
    QApplication::setActiveWindow(changeDlg.get());
    // Focus moves and focus events need an active window, so the cases wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(changeDlg.get()));
    // Backtab from the first field wraps round to 取消 at the end of the chain. With "Abcd123", one
    // character short, the new fields and 确定 stay disabled and Tab skips to the same button.
    const struct
    {
        const char *typed;
        Qt::Key key;
        bool enabled;
        QWidget *focus;
    } cases[] = {
        {"Abcd1234", Qt::Key_Tab, true, changeDlg->NewPasswordEdit},
        {"Abcd1234", Qt::Key_Backtab, true, changeDlg->BitBtn2},
        {"Abcd123", Qt::Key_Tab, false, changeDlg->BitBtn2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.key == Qt::Key_Tab ? " Tab" : " Backtab"));
        changeDlg->FormShow();
        changeDlg->OldPasswordEdit->setFocus();
        QTest::keyClicks(changeDlg->OldPasswordEdit, c.typed);
        QTest::keyClick(changeDlg->OldPasswordEdit, c.key);
        EXPECT_EQ(newPartEnabled(), c.enabled);
        EXPECT_EQ(changeDlg->focusWidget(), c.focus);
    }
    EXPECT_TRUE(messages.shown.empty());

    // A space in the new password no longer presses 取消.
    changeDlg->FormShow();
    changeDlg->OldPasswordEdit->setFocus();
    QTest::keyClicks(changeDlg->OldPasswordEdit, "Abcd1234");
    QTest::keyClick(changeDlg->OldPasswordEdit, Qt::Key_Tab);
    // The space is the point of this text: had the focus gone to 取消, the space would have pressed
    // it and closed the dialog.
    QTest::keyClicks(changeDlg->focusWidget(), "n 1");
    QTest::keyClick(changeDlg->focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(changeDlg->focusWidget(), "n 1");
    EXPECT_EQ(changeDlg->NewPasswordEdit->text(), "n 1");
    EXPECT_EQ(changeDlg->ConfigNewPasswordEdit->text(), "n 1");
    EXPECT_TRUE(changeDlg->OkBitBtn->isEnabled());
    EXPECT_TRUE(changeDlg->isVisible());
    changeDlg->hide();
}
