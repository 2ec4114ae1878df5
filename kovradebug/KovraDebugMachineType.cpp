// The machine-type and card-type set-up of the configuration window.
#include "kovradebug/KovraDebugForm.h"

#include <QComboBox>

void TKovraDebug::MachineTypeComboBoxChange()
{
    SysPara->MachineType = MachineTypeComboBox->currentIndex();
    // The drive groups follow the control mode, reset from the record.
    CtrlModeComboBoxChange();
}

void TKovraDebug::DoubleSpaceCheckBoxClick() {}
