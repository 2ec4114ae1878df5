#pragma once
// The configuration tool as its program entry builds it, on a temporary
// installation folder, with the dialogs answered in place of a user.

#include "common/DebugPasswordForm.h"
#include "common/Password.h"
#include "common/SettingsTestSupport.h"
#include "kovradebug/DebugChangePasswordForm.h"
#include "kovradebug/KovraDebugForm.h"

#include "ScopedValue.h"

#include <QLineEdit>
#include <QPushButton>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// A digest that is cheap to check.
inline QString quickDigest(const QString &password)
{
    return HashPassword(password, 10);
}

class KovraDebugFixture : public ::testing::Test
{
protected:
    // The password flags are the process's; the window sets them.
    ScopedValue keptDebugPasswordOk{bDebugPasswordOk};
    ScopedValue keptMasterPassword{bMasterPassword};
    TempInstallFolder folder;
    AnsweringMessageService messages;
    std::unique_ptr<TKovraDebug> form;
    std::unique_ptr<TDebugPasswordDlg> passwordDlg;
    std::unique_ptr<TDebugChangePassword> changeDlg;

    // Typed into the password dialog at each showing; nothing left cancels it.
    std::deque<QString> passwords;
    int passwordShowings = 0;
    QStringList editTextsAtShow;
    // Answers any other dialog (the password change); rejects by default.
    std::function<int(QDialog &)> otherDialog = [](QDialog &) { return int(QDialog::Rejected); };

    void SetUp() override
    {
        bDebugPasswordOk = false;
        bMasterPassword = false;
        form = std::make_unique<TKovraDebug>();
        KovraDebug = form.get();
        passwordDlg = std::make_unique<TDebugPasswordDlg>([this] { return form->SysPara->DebugPassword; });
        DebugPasswordDlg = passwordDlg.get();
        changeDlg = std::make_unique<TDebugChangePassword>(form->SysPara);
        DebugChangePassword = changeDlg.get();
        form->runDialog = [this](QDialog &dialog) {
            if (&dialog != passwordDlg.get())
                return otherDialog(dialog);
            ++passwordShowings;
            editTextsAtShow << passwordDlg->PasswordEdit->text();
            if (passwords.empty()) {
                passwordDlg->reject();
                return int(QDialog::Rejected);
            }
            passwordDlg->PasswordEdit->setText(passwords.front());
            passwords.pop_front();
            passwordDlg->BitBtn1Click();
            return passwordDlg->result();
        };
    }

    void TearDown() override
    {
        DebugChangePassword = nullptr;
        DebugPasswordDlg = nullptr;
        KovraDebug = nullptr;
    }

    QString settingsPath() const { return folder.path("KovraTest.ini"); }
    void writeSettings(const QString &text) { writeGbkFile(settingsPath(), text); }
    QString settingsText() const { return readGbkFile(settingsPath()); }

    // Reads the settings and opens the window with the configuration password.
    bool open(const QString &password = QStringLiteral("846"))
    {
        passwords.push_back(password);
        return form->FormShow();
    }
};
