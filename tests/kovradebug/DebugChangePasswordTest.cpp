#include "kovradebug/KovraDebugTestSupport.h"

#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

class KovraDebugChangePassword : public KovraDebugFixture
{
protected:
    void openWithPassword(const QString &password)
    {
        writeSettings("[System]\r\nDebugPassword=" + quickDigest(password) + "\r\nMachineType=4\r\n");
        ASSERT_TRUE(open(password));
        changeDlg->FormShow();
    }
    // Lets the pause after typing pass, as the event loop runs it.
    void pauseTyping()
    {
        QElapsedTimer waited;
        waited.start();
        while (changeDlg->OldPasswordTimer->isActive() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(changeDlg->OldPasswordTimer->isActive());
    }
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
    changeDlg->OldPasswordEditKeyPress(QChar(13));
    EXPECT_EQ(messages.texts(), QStringList{"密码错误!"});
    EXPECT_EQ(messages.shown[0].caption, "警告");
    changeDlg->OldPasswordEdit->setText("Abc"); // enabled without Enter, once typing pauses
    pauseTyping();
    EXPECT_TRUE(newPartEnabled());
    changeDlg->OldPasswordEdit->setText("Ab"); // a mismatch typed changes nothing
    pauseTyping();
    EXPECT_TRUE(newPartEnabled());
    messages.shown.clear();
    changeDlg->OldPasswordEditKeyPress(QChar(13)); // Enter on a wrong one disables again
    EXPECT_FALSE(newPartEnabled());
    EXPECT_EQ(messages.texts(), QStringList{"密码错误!"});
    changeDlg->OldPasswordEdit->setText("Abc");

    messages.shown.clear();
    changeDlg->NewPasswordEdit->setText("new");
    changeDlg->ConfigNewPasswordEdit->setText("ne");
    EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());
    EXPECT_TRUE(messages.shown.empty()); // reported only on Enter
    changeDlg->ConfigNewPasswordEditKeyPress(QChar(13));
    EXPECT_EQ(messages.texts(), QStringList{"密码错误! 请重新输入..."});
    changeDlg->ConfigNewPasswordEdit->setText("new");
    EXPECT_TRUE(changeDlg->OkBitBtn->isEnabled());

    // Shown again: the new part and 确定 start disabled, the texts stay.
    changeDlg->FormShow();
    EXPECT_FALSE(newPartEnabled());
    EXPECT_FALSE(changeDlg->OkBitBtn->isEnabled());
    EXPECT_EQ(changeDlg->NewPasswordEdit->text(), "new");
}

TEST_F(KovraDebugChangePassword, OkComparesBothFieldsAgainAndWritesNothingOnAMismatch)
{
    openWithPassword("old");
    const QString before = settingsText();
    changeDlg->OldPasswordEdit->setText("old");
    changeDlg->NewPasswordEdit->setText("new1");
    changeDlg->ConfigNewPasswordEdit->setText("new1");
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
    otherDialog = [this](QDialog &dialog) {
        EXPECT_EQ(&dialog, changeDlg.get());
        changeDlg->OldPasswordEdit->setText("old");
        changeDlg->NewPasswordEdit->setText("New");
        changeDlg->ConfigNewPasswordEdit->setText("New");
        changeDlg->OkBitBtnClick();
        return changeDlg->result();
    };
    form->Button1Click();
    const QString stored = IniFile(settingsPath()).ReadString("System", "DebugPassword", "");
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckPassword("New", stored));
    EXPECT_FALSE(settingsText().contains("=New"));
    EXPECT_EQ(form->SysPara->DebugPassword, stored);
    form->BitBtn2Click();

    // The next start opens with the new password only.
    SetUp();
    passwords = {"old"};
    EXPECT_TRUE(open("New"));
    EXPECT_EQ(messages.texts(), QStringList{"密码错误! "});
}

TEST_F(KovraDebugChangePassword, AnEmptyNewPasswordIsAllowed)
{
    openWithPassword("old");
    changeDlg->OldPasswordEdit->setText("old");
    changeDlg->ConfigNewPasswordEditKeyPress(QChar(13)); // both empty: a match
    EXPECT_TRUE(changeDlg->OkBitBtn->isEnabled());
    EXPECT_TRUE(changeDlg->OkBitBtnClick());
    EXPECT_TRUE(CheckPassword("", IniFile(settingsPath()).ReadString("System", "DebugPassword", "x")));
}

TEST_F(KovraDebugChangePassword, AFailedWriteSaysSoAndKeepsThePasswordInMemory)
{
    openWithPassword("old");
    const QString before = form->SysPara->DebugPassword;
    QFile::remove(settingsPath());
    ASSERT_TRUE(QDir().mkpath(settingsPath())); // a folder in the file's place
    changeDlg->OldPasswordEdit->setText("old");
    changeDlg->NewPasswordEdit->setText("n");
    changeDlg->ConfigNewPasswordEdit->setText("n");
    EXPECT_FALSE(changeDlg->OkBitBtnClick());
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(form->SysPara->DebugPassword, before);
    EXPECT_NE(changeDlg->result(), QDialog::Accepted);
}

TEST_F(KovraDebugChangePassword, EnterInTheFieldsRunsTheirChecks)
{
    openWithPassword("old");
    changeDlg->show();
    changeDlg->OldPasswordEdit->setText("x");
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
    EXPECT_FALSE(changeDlg->OldPasswordTimer->isActive());
    EXPECT_EQ(PasswordDigestsComputed() - before, 1u);

    before = typeQuickly();
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(changeDlg->OldPasswordEdit, &leave);
    EXPECT_TRUE(newPartEnabled());
    EXPECT_FALSE(changeDlg->OldPasswordTimer->isActive());
    EXPECT_EQ(PasswordDigestsComputed() - before, 1u);
    EXPECT_TRUE(messages.shown.empty());
}
