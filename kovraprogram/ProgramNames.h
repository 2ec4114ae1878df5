#pragma once
// Program names as the user types them become file names in the folder
// Control, so a name may not be empty nor reach another folder, and the list
// of programs is built from that folder. Free of widgets.

#include "common/ControlProgramFile.h"

#include <QString>
#include <QStringList>

// The refusal of a name, or an empty text when the name may be used. A "." is
// refused too: the list shows a file only up to its first ".", so "a.b" would
// be saved where the list can never open it again.
QString ProgramNameError(const QString &name);
