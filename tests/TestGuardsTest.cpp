// The guards of the test main: a modal dialog nobody answers fails its test
// and is closed, and a hook or global left changed is named.
#include "LeftStateCheck.h"
#include "ScopedValue.h"
#include "common/SysPara.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Should the guard be missing, the dialog is rejected after this long, so
// that the test fails instead of waiting for ever.
constexpr int FallbackMs = 5000;

// The fallback's timer goes with the test: a single shot of QTimer's would
// wait on past it.
template <typename Action> std::unique_ptr<QTimer> fallbackAfter(QObject *context, Action action)
{
    // The timer has no parent: the returned pointer owns it, so the caller has to keep it in a
    // local for as long as the wait may last. Destroying it stops it. Passing `context` to
    // connect() makes Qt drop the connection if that object is destroyed first.
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, context, action);
    timer->start(FallbackMs);
    return timer;
}

TEST(UnansweredDialogGuard, AWaitingModalDialogFailsTheTestNamingItAndIsRejected)
{
    // `open` starts the wait and returns its result as an int; `named` is the piece of text the
    // failure must contain.
    struct Case
    {
        const char *what;
        std::function<int(QDialog &)> open;
        const char *named;
    };
    // The first two cases wait in the dialog they are given. The third ignores it and lets
    // MessageBox() open a window of its own, so its expected text is a class name and not
    // LonelyDialog.
    const Case cases[] = {
        {"exec", [](QDialog &dialog) { return dialog.exec(); },
         "QDialog \"LonelyDialog\", title \"无人应答\""},
        {"ShowModal", [](QDialog &dialog) { return ShowModal(dialog); }, "LonelyDialog"},
        {"message box",
         [](QDialog &) { return int(MessageBox("没有人回答", "提示", MsgButtons::YesNo) == MsgAnswer::Yes); },
         "QMessageBox"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        dialog.setObjectName("LonelyDialog");
        dialog.setWindowTitle("无人应答");
        const auto fallback = fallbackAfter(&dialog, [&dialog] { dialog.reject(); });
        // -1 is what remains if the call never delivers a result. The guard ends a QDialog with
        // done(Rejected), which makes exec() return 0; a message box closed that way does not
        // answer Yes, so the third case gives 0 as well.
        int result = -1;
        // The macro swallows the failure the guard adds and passes only if there was exactly one,
        // non-fatal, containing the text. A guard that reported the same wait twice would
        // therefore fail here too.
        EXPECT_NONFATAL_FAILURE(result = c.open(dialog), c.named);
        EXPECT_EQ(result, 0) << "rejected, or No";
    }
}

TEST(UnansweredDialogGuard, TheFailureNamesTheTest)
{
    QDialog dialog;
    const auto fallback = fallbackAfter(&dialog, [&dialog] { dialog.reject(); });
    // The guard builds this name from the suite and test name gtest reports, so renaming this test
    // means changing the string as well.
    EXPECT_NONFATAL_FAILURE(dialog.exec(),
                            "UnansweredDialogGuard.TheFailureNamesTheTest opened a modal dialog");
}

TEST(UnansweredDialogGuard, APopupMenuThatWaitsIsClosed)
{
    // A menu is not a modal window; the guard watches it because its window type is Qt::Popup. It
    // is no QDialog either, so the guard hides it instead of calling done().
    QMenu menu;
    menu.addAction("一");
    const auto fallback = fallbackAfter(&menu, [&menu] { menu.close(); });
    // exec() returns the chosen action, or null when the menu closes without a choice.
    QAction *chosen = nullptr;
    EXPECT_NONFATAL_FAILURE(chosen = menu.exec(QPoint(10, 10)), "QMenu");
    EXPECT_EQ(chosen, nullptr);
}

// A dialog that the test answers itself, shown from the test and worked
// between event passes, is no failure.
TEST(UnansweredDialogGuard, ADialogTheTestAnswersIsLeftAlone)
{
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    // The passes let the guard's queued check run. They do not raise the loop level above the one
    // the dialog was shown from, so the guard only looks again later and records nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    dialog.accept();
    // The zero timer fires in the loop that exec() starts, well inside the 100 ms the guard grants
    // a dialog waiting in its own loop. Showing the dialog again starts a new watch, so this is a
    // second case and not a continuation of the first.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << "answered by a timer the test arranged";
}

TEST(LeftStateCheck, NamesAHookAGlobalAndAnEnvironmentVariableLeftChanged)
{
    // The snapshot has to come before the first change, because changesSince() compares with the
    // state at its construction.
    const StateSnapshot before;
    EXPECT_EQ(before.changesSince(), "");
    {
        // The inner scope matters: the replacements are undone in reverse order at its closing
        // brace, before the last check of the test looks for leftovers.
        const ScopedValue modal(TDataBoardFrame::RunModal, [](QDialog &dialog) { return dialog.exec(); });
        const ScopedValue source(SetBoardCurveSource, [](int) { return nullptr; });
        AnsweringMessageService messages;
        qputenv("KOVRA_LEFT_BEHIND", "1");
        // The report is taken as text while everything is still changed. The variable, which no
        // ScopedValue looks after, can then be removed before the expectations read the text.
        const std::string changes = before.changesSince();
        qunsetenv("KOVRA_LEFT_BEHIND");
        EXPECT_NE(changes.find("TDataBoardFrame::RunModal: was "), std::string::npos) << changes;
        EXPECT_NE(changes.find("SetBoardCurveSource: was empty, left "), std::string::npos) << changes;
        EXPECT_NE(changes.find("messageService(): was "), std::string::npos) << changes;
        EXPECT_NE(changes.find("environment variable KOVRA_LEFT_BEHIND: was unset, left \"1\""),
                  std::string::npos)
            << changes;
        // A hook nobody touched must not appear; without this check a report that listed
        // everything would pass.
        EXPECT_EQ(changes.find("TDataBoardFrame::Clock"), std::string::npos) << changes;
    }
    EXPECT_EQ(before.changesSince(), "") << "each ScopedValue put back what it found";
}

TEST(LeftStateCheck, NamesAWindowAGlobalFormAndTheSessionLeftBehind)
{
    const StateSnapshot before;
    {
        const ScopedValue interval(fXAxisInterval, 0.5f);
        const ScopedValue user(strUserName, QStringLiteral("操作员"));
        auto *window = new QWidget;
        window->setObjectName(QStringLiteral("Forgotten"));
        // Only the pointer's value counts here. The object is a plain QWidget and not a
        // TTensionTestData, so nothing in this scope may use the board through this pointer.
        const ScopedValue board(TensionTestData, reinterpret_cast<TTensionTestData *>(window));
        const QString folder = QDir::currentPath();
        QDir::setCurrent(QDir::tempPath());
        const std::string changes = before.changesSince();
        // The folder and the window are put back by hand as soon as the report is taken, so
        // nothing of them reaches the check after the scope.
        QDir::setCurrent(folder);
        delete window;
        EXPECT_NE(changes.find("window left alive: QWidget \"Forgotten\""), std::string::npos) << changes;
        EXPECT_NE(changes.find("fXAxisInterval: was "), std::string::npos) << changes;
        EXPECT_NE(changes.find("strUserName: was \"\", left \"操作员\""), std::string::npos) << changes;
        EXPECT_NE(changes.find("TensionTestData: was "), std::string::npos) << changes;
        EXPECT_NE(changes.find("the current folder: was "), std::string::npos) << changes;
    }
    auto *deleted = new QWidget;
    // No event pass runs between this call and the check, so changesSince() has to cope with a
    // window whose deletion is still pending.
    deleted->deleteLater();
    EXPECT_EQ(before.changesSince(), "") << "a window given to deleteLater() is not left";
}

// What a test leaves inside something that lives on (the application, the
// control images, a window made before it) slows every later test of the
// process: a child, a connection, a timer. A window made by the test goes
// with all it holds.
TEST(LeftStateCheck, NamesAnObjectAConnectionAndATimerLeftInWhatLivesOn)
{
    // The window must exist, with its name, before the snapshot: only then does it count as
    // something that lives on, whose children, connections and timers are compared.
    QWidget window;
    window.setObjectName(QStringLiteral("LivesOn"));
    const StateSnapshot before;
    {
        auto *child = new QObject(&window);
        child->setObjectName(QStringLiteral("LeftChild"));
        auto *inApplication = new QObject(QCoreApplication::instance());
        inApplication->setObjectName(QStringLiteral("LeftInApplication"));
        // The lambda has no context object, so the connection would last as long as the window.
        // Its handle is kept to disconnect it below.
        const auto connection = QObject::connect(&window, &QObject::objectNameChanged, [] {});
        // A minute is far longer than the test runs, so neither this timer nor the others fire
        // while the report is made.
        const int timer = window.startTimer(60000);
        QTimer running;
        running.setObjectName(QStringLiteral("Running"));
        running.start(60000);
        // This window is made after the snapshot and is given a child, a connection and a timer of
        // its own, to show that they are not listed beside it.
        auto *made = new QWidget;
        auto *inMade = new QObject(made);
        QObject::connect(made, &QObject::objectNameChanged, inMade, [] {});
        made->startTimer(60000);
        const std::string changes = before.changesSince();
        delete made;
        window.killTimer(timer);
        QObject::disconnect(connection);
        delete inApplication;
        delete child;
        EXPECT_NE(changes.find("object left alive: QObject \"LeftChild\" in QWidget \"LivesOn\""),
                  std::string::npos)
            << changes;
        EXPECT_NE(changes.find("object left alive: QObject \"LeftInApplication\" in QApplication"),
                  std::string::npos)
            << changes;
        EXPECT_NE(
            changes.find("connections to objectNameChanged(QString) of QWidget \"LivesOn\": were 0, left 1"),
            std::string::npos)
            << changes;
        EXPECT_NE(changes.find("timers started on QWidget \"LivesOn\": were 0, left 1"), std::string::npos)
            << changes;
        EXPECT_NE(changes.find("timers left running on QTimer \"Running\": 1"), std::string::npos) << changes;
        // The six lines are the two left objects, the connection, the timer on the old window, the
        // running QTimer and the new window. Listing the new window's child, connection and timer
        // separately would give more.
        EXPECT_EQ(std::count(changes.begin(), changes.end(), '\n'), 6)
            << "the window made since named once, with what it holds:" << changes;
    }
    EXPECT_EQ(before.changesSince(), "") << "all that was left is gone";
}

} // namespace
