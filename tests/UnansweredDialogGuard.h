#pragma once
// A modal dialog that a test opens without arranging its answer (a
// ScopedModalRunner, a RunModal hook, an AnsweringMessageService, a timer
// that presses its button) would wait for an operator for ever. The guard
// notices such a dialog as soon as it waits, records a failure that names the
// test and the dialog, and closes the dialog, so that the test goes on and ends.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

class UnansweredDialogGuard : public QObject
{
public:
    // Watches every window of the application from now on.
    UnansweredDialogGuard();
    ~UnansweredDialogGuard() override;

    // How many dialogs the guard closed since the process started.
    int closed() const { return closed_; }

    // What the failure calls a dialog: its class, name, title and text.
    static QString describe(const QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QPointer<QWidget> window, int loopLevelWhenShown, int show, bool waited = false);
    void closeUnanswered(QWidget &window);

    QHash<const QWidget *, int> shows_; // how often each window was shown
    int closed_ = 0;
    int closedInThisTest_ = 0;
    const void *test_ = nullptr;
};
