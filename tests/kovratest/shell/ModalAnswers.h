#pragma once
// Answers the modal dialogs the code under test shows, in order: each step
// gets the dialog after its show handlers ran and works it as an operator
// would (type, press). A dialog left open, or one without a step, is cancelled.

#include "platform/ModalDialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>

#include <deque>
#include <functional>

class ModalAnswers
{
public:
    using Step = std::function<void(QDialog &)>;

    ModalAnswers() : runner_([this](QDialog &dialog) { return answer(dialog); }) {}

    std::deque<Step> steps;
    QStringList shown; // objectNames, in order

    // A step that types into an edit and presses a button.
    static Step typeAndPress(const QString &text, const char *edit = "PasswordEdit",
                             const char *button = "BitBtn1")
    {
        return [=](QDialog &d) {
            d.findChild<QLineEdit *>(QLatin1String(edit))->setText(text);
            d.findChild<QAbstractButton *>(QLatin1String(button))->click();
        };
    }
    static Step press(const char *button)
    {
        return [=](QDialog &d) { d.findChild<QAbstractButton *>(QLatin1String(button))->click(); };
    }

private:
    int answer(QDialog &dialog)
    {
        dialog.setResult(0);
        dialog.show();
        QCoreApplication::processEvents();
        shown << dialog.objectName();
        if (!steps.empty()) {
            Step step = std::move(steps.front());
            steps.pop_front();
            if (dialog.isVisible())
                step(dialog);
        }
        QCoreApplication::processEvents();
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }

    ScopedModalRunner runner_;
};
