#pragma once
// The dialogs the main menu opens that other parts of the program bring:
// those the command creates for itself (owned by the main window, shown
// modally, freed), and the forms created once at start that it shows.

#include <array>

class QDialog;
class QWidget;

struct OwnDialog
{
    const char *name;                   // the class, as the menu table names it
    QDialog *(*create)(QWidget *owner);
};
extern const std::array<OwnDialog, 6> OwnDialogs;

// Creates the dialog, shows it modally and frees it; false when it does not exist.
bool OpenOwnDialog(const char *name, QWidget *owner);
// Shows the form of the start-up list by its global name (its objectName),
// modeless or modal; false when no such form exists.
bool ShowStartupInstance(const char *name, bool modal);
