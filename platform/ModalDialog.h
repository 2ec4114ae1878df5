#pragma once
// Every modal dialog of the forms is shown through ShowModal, so that tests
// can answer a dialog (fill its edits, press its buttons) without an event
// loop of its own, as they answer message boxes.

#include <functional>

class QDialog;

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int ShowModal(QDialog &dialog);

// Replaces exec() for as long as it lives; nested runners restore each other.
class ScopedModalRunner
{
public:
    using Runner = std::function<int(QDialog &dialog)>;
    explicit ScopedModalRunner(Runner runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner &) = delete;
    ScopedModalRunner &operator=(const ScopedModalRunner &) = delete;

private:
    Runner previous_;
};
