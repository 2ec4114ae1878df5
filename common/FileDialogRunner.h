#pragma once
// File dialogs run through one function, so that tests choose a file in place
// of a user. Shared by KovraTest and the configuration tool.

#include <QString>

#include <functional>

class QFileDialog;

// Shows a file dialog and returns the chosen file, or empty text when the
// user cancelled. Tests pass their own to choose a file without a dialog.
using FileDialogRunner = std::function<QString(QFileDialog &dialog)>;
QString RunFileDialog(QFileDialog &dialog);
