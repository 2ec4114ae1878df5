#pragma once
// Answers the modal dialogs the code under test shows, in order: each step
// gets the dialog after its show handlers ran and works it as an operator
// would (type, press). A dialog left open, or one without a step, is cancelled.
// Also: message services that run a way out, or any step, from inside one of
// their boxes.

#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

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

// Answers message boxes as AnsweringMessageService does, but from inside the
// first box whose text holds `text` it runs `wayOut`, as a signal delivered
// in that box's loop runs it; that box then returns `returns`, as a box whose
// loop the end of the program broke. A box after it fails the test: once
// the program ends, nothing asks.
class WayOutInsideBox : public AnsweringMessageService
{
public:
    WayOutInsideBox(QString text, std::function<void()> wayOut, MsgAnswer returns)
        : text_(std::move(text)), wayOut_(std::move(wayOut)), returns_(returns)
    {
    }

    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        if (ran_)
            ADD_FAILURE() << "asked after the way out: " << text.toStdString();
        const MsgAnswer answer = AnsweringMessageService::showMessage(text, caption, buttons, icon);
        if (ran_ || !text.contains(text_))
            return answer;
        ran_ = true;
        wayOut_();
        return returns_;
    }
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &initial,
                                     bool password) override
    {
        if (ran_)
            ADD_FAILURE() << "an input box after the way out: " << caption.toStdString();
        return AnsweringMessageService::inputText(caption, prompt, initial, password);
    }

    bool ran() const { return ran_; }

private:
    QString text_;
    std::function<void()> wayOut_;
    MsgAnswer returns_;
    bool ran_ = false;
};

// Answers as the answering double does; the first box or notice whose text
// holds `text` runs `inside` while it stands.
class InsideBox : public AnsweringMessageService
{
public:
    InsideBox(QString text, std::function<void()> inside) : text_(std::move(text)), inside_(std::move(inside))
    {
    }

    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        const MsgAnswer answer = AnsweringMessageService::showMessage(text, caption, buttons, icon);
        runInside(text);
        return answer;
    }
    void noticeShown(const QString &text, const QString &caption, MsgIcon icon) override
    {
        AnsweringMessageService::noticeShown(text, caption, icon);
        runInside(text);
    }
    bool ran() const { return ran_; }

private:
    void runInside(const QString &text)
    {
        if (ran_ || !text.contains(text_))
            return;
        ran_ = true;
        inside_();
    }
    QString text_;
    std::function<void()> inside_;
    bool ran_ = false;
};

// What a way out gave up, by the one pattern of its lines on the standard
// error output ("<program>: dropped <what>: <why>"): what and why.
inline std::vector<std::pair<QString, QString>> DroppedLines(const QString &said)
{
    static const QRegularExpression line(QStringLiteral("^[^\\s:]+: dropped (.+?): (.*)$"),
                                         QRegularExpression::MultilineOption);
    std::vector<std::pair<QString, QString>> dropped;
    for (auto it = line.globalMatch(said); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        dropped.emplace_back(m.captured(1), m.captured(2));
    }
    return dropped;
}
