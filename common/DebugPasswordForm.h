#pragma once
// The configuration-password dialog "身份验证", shared by KovraTest and the
// configuration tool. It accepts the master password or the configuration
// password and says which through the two flags; it never writes the settings
// file.

#include "common/PasswordDialog.h"

class TDebugPasswordDlg : public PasswordDialog
{
    Q_OBJECT
public:
    // debugPassword gives the stored configuration password (digest or plain)
    // at each check; masterPassword the stored master password (by default
    // the settings file's).
    explicit TDebugPasswordDlg(std::function<QString()> debugPassword, QWidget *parent = nullptr,
                               std::function<QString()> masterPassword = {});
};

extern TDebugPasswordDlg *DebugPasswordDlg;
// Set by the dialog at every check, left as it is when it is cancelled.
extern bool bDebugPasswordOk;
