#pragma once
// Helpers the editor's forms share: named widgets, the dialogs' common frame,
// reading numbers from edits so that a dialog checks every field before it
// stores any, and a key-press hook for edits.

#include "platform/NamedChild.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

QPushButton *NewButton(QWidget *parent, const char *name, const char *caption);
// The buttons at the right end of a row.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);

// A dialog of the editor: FormShow fills it whenever it is shown.
class EditorDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent *event) override;
};

// The edit's text as a number; on a text that is not one, the conversion
// error is shown, the edit takes the focus and nothing is returned.
std::optional<double> EditFloat(QLineEdit *edit);
std::optional<int> EditInteger(QLineEdit *edit);

// Calls `keyPress` for every typed character of the edit (as the key-press
// handlers of the forms see them: digits, '.', '\b' for Backspace, '\r' for
// Enter, control characters such as Ctrl+V); a false answer drops the key.
// Keys without a character (arrows, Delete) always pass.
void InstallKeyPress(QLineEdit *edit, std::function<bool(QChar)> keyPress);
