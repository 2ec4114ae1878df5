#pragma once
// The number typed in a dialog's edit. A text that does not convert shows the
// conversion error, puts the focus on that edit and gives nothing, so that a
// dialog can check all its edits before it stores any.

#include <optional>

class QLineEdit;

std::optional<double> NumberIn(QLineEdit *edit);
std::optional<int> IntegerIn(QLineEdit *edit);
