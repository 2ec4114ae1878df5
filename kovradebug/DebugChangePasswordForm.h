#pragma once
// The change of the configuration password, "密码更改".

#include "common/SysPara.h"

#include <QDialog>

class TDebugChangePassword : public QDialog
{
    Q_OBJECT
public:
    explicit TDebugChangePassword(SYSPARA *sysPara, QWidget *parent = nullptr);

private:
    SYSPARA *sysPara_;
};

extern TDebugChangePassword *DebugChangePassword;
