#include "UnansweredDialogGuard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Code that opens its dialog again after each refusal would loop for ever;
// past this many closed dialogs in one test the process stops.
constexpr int MostClosedPerTest = 50;

// A modal window shown while no dialog loop runs (a test that shows one itself
// and answers it) is looked at again this often, until it closes or waits.
constexpr int RecheckMs = 20;

// How long a dialog may wait in its own loop for an answer the test arranged.
constexpr int GraceMs = 100;

bool waitsForInput(const QWidget &window)
{
    return window.isVisible() && (window.isModal() || window.windowType() == Qt::Popup);
}

QString currentTestName()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return QStringLiteral("(outside any test)");
    return QString::fromUtf8(test->test_suite_name()) + '.' + QString::fromUtf8(test->name());
}

} // namespace

UnansweredDialogGuard::UnansweredDialogGuard()
{
    qApp->installEventFilter(this);
}

UnansweredDialogGuard::~UnansweredDialogGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QString UnansweredDialogGuard::describe(const QWidget &window)
{
    QString text = QString::fromUtf8(window.metaObject()->className());
    if (!window.objectName().isEmpty())
        text += " \"" + window.objectName() + '"';
    text += ", title \"" + window.windowTitle() + '"';
    if (const auto *box = qobject_cast<const QMessageBox *>(&window))
        text += ", text \"" + box->text() + '"';
    else if (const auto *input = qobject_cast<const QInputDialog *>(&window))
        text += ", prompt \"" + input->labelText() + '"';
    return text;
}

bool UnansweredDialogGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && waitsForInput(*window)) {
            // Its count goes with it, so that the guard keeps nothing of the
            // windows of earlier tests.
            if (!shows_.contains(window))
                connect(window, &QObject::destroyed, this, [this, window] { shows_.remove(window); });
            watch(window, QThread::currentThread()->loopLevel(), ++shows_[window]);
        }
    }
    return false;
}

// exec() shows the window and then runs an event loop of its own: a window
// still waiting in a deeper loop than the one it was shown from, a moment
// after that loop started (time for an answer the test arranged with a timer
// or a posted call), waits for an answer nobody arranged. A watch ends when
// the window closes; showing it again starts another.
void UnansweredDialogGuard::watch(QPointer<QWidget> window, int loopLevelWhenShown, int show, bool waited)
{
    QMetaObject::invokeMethod(
        this,
        [this, window, loopLevelWhenShown, show, waited] {
            if (!window || !waitsForInput(*window) || shows_.value(window.data()) != show)
                return;
            const bool inItsLoop = QThread::currentThread()->loopLevel() > loopLevelWhenShown;
            if (inItsLoop && waited) {
                closeUnanswered(*window);
                return;
            }
            // The timer goes with its window: nothing of a closed test's
            // dialog waits on into the next test.
            auto *again = new QTimer(window.data());
            again->setSingleShot(true);
            connect(again, &QTimer::timeout, this,
                    [this, again, window, loopLevelWhenShown, show, inItsLoop] {
                        again->deleteLater();
                        watch(window, loopLevelWhenShown, show, inItsLoop);
                    });
            again->start(inItsLoop ? GraceMs : RecheckMs);
        },
        Qt::QueuedConnection);
}

void UnansweredDialogGuard::closeUnanswered(QWidget &window)
{
    const void *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test != test_) {
        test_ = test;
        closedInThisTest_ = 0;
    }
    const QString name = currentTestName();
    ADD_FAILURE() << name.toStdString()
                  << " opened a modal dialog and arranged no answer: " << describe(window).toStdString()
                  << ". The dialog is closed (rejected) so that the test ends; answer it with a "
                     "ScopedModalRunner, a RunModal hook or an AnsweringMessageService.";
    ++closed_;
    if (++closedInThisTest_ > MostClosedPerTest) {
        std::fprintf(stderr, "%s opened more than %d unanswered dialogs; stopping\n", qPrintable(name),
                     MostClosedPerTest);
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // The base class's done(): the code under test may have its own, which
    // could ask again before closing.
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->QDialog::done(QDialog::Rejected);
    else
        window.hide();
}
