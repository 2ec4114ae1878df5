#pragma once
// The editor opens its step dialogs modally through one function, so tests can
// answer a dialog in place of a user: a replacement runner gets the dialog
// (already shown), fills its fields, presses its buttons and returns the result.

#include <QDialog>
#include <functional>

using DialogRunner = std::function<int(QDialog &)>;

// Shows the dialog and returns QDialog::Accepted or Rejected.
int RunDialog(QDialog &dialog);

// Replaces the runner (an empty one restores exec()) and returns the previous.
DialogRunner SetDialogRunner(DialogRunner runner);
