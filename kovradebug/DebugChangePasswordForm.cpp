#include "kovradebug/DebugChangePasswordForm.h"

TDebugChangePassword *DebugChangePassword = nullptr;

TDebugChangePassword::TDebugChangePassword(SYSPARA *sysPara, QWidget *parent)
    : QDialog(parent), sysPara_(sysPara)
{
    setObjectName(QStringLiteral("DebugChangePassword"));
    setWindowTitle(QStringLiteral("密码更改"));
}
