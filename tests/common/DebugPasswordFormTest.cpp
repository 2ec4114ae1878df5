/*
 * Drives one password dialog through typed passwords, a changed configuration and Cancel, and
 * checks two global flags, the dialog result, the messages and the emptied field. The dialog gets
 * both hashes through callables. The master password sets both flags, the configuration password
 * only bDebugPasswordOk.
 */
#include "common/DebugPasswordForm.h"
#include "ScopedValue.h"
#include "common/Password.h"
#include "common/PasswordDialog.h"
#include "platform/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(DebugPasswordDlg, FlagsByPasswordAndTheFieldEmptiedAtEveryClose)
{
    AnsweringMessageService messages;
    const ScopedValue keptDebugPasswordOk(bDebugPasswordOk);
    const ScopedValue keptMasterPassword(bMasterPassword);
    const QString master = HashPassword("kfrn6294wqe", 10);
    QString configuration = HashPassword("cfg", 10);
    TDebugPasswordDlg dlg([&] { return configuration; }, nullptr, [&] { return master; });
    EXPECT_EQ(dlg.windowTitle(), "身份验证");
    EXPECT_EQ(dlg.PasswordEdit->echoMode(), QLineEdit::Password);

    struct Case
    {
        const char *typed;
        bool ok, masterFlag;
    } cases[] = {
        {"kfrn6294wqe", true, true},   {"cfg", true, false}, {"CFG", false, false},
        {"Kfrn6294wqe", false, false}, {"", false, false},   {"cfg ", false, false},
    };
    for (const Case &c : cases) {
        messages.shown.clear();
        // Both flags start as the opposite of what the case expects, so a click that left them
        // untouched would fail. For "cfg" they go from false and true to true and false.
        bDebugPasswordOk = !c.ok;
        bMasterPassword = !c.masterFlag;
        dlg.PasswordEdit->setText(QString::fromUtf8(c.typed));
        dlg.BitBtn1Click();
        EXPECT_EQ(bDebugPasswordOk, c.ok) << c.typed;
        EXPECT_EQ(bMasterPassword, c.masterFlag) << c.typed;
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.typed; // OK closes in every case
        EXPECT_TRUE(dlg.PasswordEdit->text().isEmpty()) << c.typed;
        EXPECT_EQ(messages.texts(), c.ok ? QStringList() : QStringList{"密码错误! "}) << c.typed;
    }

    // A plain configuration password of an old file, and Cancel leaving the flags.
    configuration = "846";
    dlg.PasswordEdit->setText("846");
    dlg.BitBtn1Click();
    EXPECT_TRUE(bDebugPasswordOk);
    dlg.PasswordEdit->setText("wrong");
    dlg.BitBtn2->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(bDebugPasswordOk);
    EXPECT_TRUE(dlg.PasswordEdit->text().isEmpty());
}
