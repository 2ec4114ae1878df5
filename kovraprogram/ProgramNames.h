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

// The refusal of a name for a program that is created, renamed or saved: on
// top of ProgramNameError, the name must come back unchanged from the settings
// file, where it is stored as the current program in GBK on one line and read
// with surrounding blanks and enclosing quotes removed. So no characters
// outside GBK, no blanks before or after, no line breaks or other control
// characters, and no pair of quotes around it.
QString StorableProgramNameError(const QString &name);
