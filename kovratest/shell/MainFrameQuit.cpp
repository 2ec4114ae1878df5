// The main window's record paging and its ways out.
#include "common/CodeTables.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/shell/FormLinks.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/SingleInstance.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>

#include <functional>
#include <utility>

namespace {

bool hasDataBoard(int32_t testType)
{
    return !DataBoardName(testType).isEmpty();
}

void boardCommand(const std::function<void(int32_t)> &command, int32_t testType)
{
    if (command)
        command(testType);
}

bool askSave(const QString &text)
{
    return MessageBox(text, QStringLiteral("提示"), MsgButtons::YesNo) == MsgAnswer::Yes;
}

// A test is never dropped by closing the window, whatever the interface lock says.
bool refusedWhileTesting()
{
    if (!bTestRunning)
        return false;
    MessageBox(TestRunningQuitText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

} // namespace

// ---- Paging

void TMainFrame::LeftToolButtonClick()
{
    const int32_t type = SysPara->CurrentTestType;
    if (hasDataBoard(type))
        boardCommand(testRunHooks().boardFindPrior, type);
}

void TMainFrame::RightToolButtonClick()
{
    const int32_t type = SysPara->CurrentTestType;
    if (!hasDataBoard(type))
        return;
    if (bDataUnsaved) {
        if (askSave(SavePromptText)) {
            boardCommand(testRunHooks().boardSave, type);
            // Not stored (a refused post, a curve too short): the test stays
            // on its row, never shown under another specimen.
            if (bDataUnsaved)
                return;
        } else {
            boardCommand(testRunHooks().boardDropWaiting, type);
        }
    }
    boardCommand(testRunHooks().boardFindNext, type);
}

// ---- Quit

bool TMainFrame::offerSave(QuitCommand command)
{
    const int32_t type = SysPara->CurrentTestType;
    dropWaitingAtQuit_ = false;
    if (!bDataUnsaved || !hasDataBoard(type))
        return true;
    if (!askSave(QuitSavePrompt(command, type))) {
        dropWaitingAtQuit_ = true; // a no to the quit leaves it waiting
        return true;
    }
    // Not stored (no row, too short, refused): the save has said why, and
    // the test the operator chose to keep waits in the open program.
    boardCommand(testRunHooks().boardSave, type);
    return !bDataUnsaved;
}

bool TMainFrame::prepareQuit(QuitCommand command)
{
    // Before the question: "No" to it leaves the settings written.
    if (bStarted && SysPara) {
        if (!quiet_ && !offerSave(command))
            return false;
        WriteSysParaIni();
    }
    return true;
}

void TMainFrame::QuitProgram(QuitCommand command)
{
    if (!quiet_ && refusedWhileTesting())
        return;
    if (!prepareQuit(command))
        return;
    quitPrepared_ = true;
    close();
    quitPrepared_ = false;
}

void TMainFrame::QuitWithoutQuestions()
{
    if (quiet_)
        return; // a second signal while the first one's way out runs
    quiet_ = true;
    // At a shutdown nobody answers a box: what the way out would say (a test
    // it cannot store, a refused row or text) goes to stderr, and every
    // question gets the answer that keeps nothing it was not going to keep.
    const QuietMessages unattended;
    keepTestForExit();
    QuitProgram(QuitCommand::WindowManager);
}

void TMainFrame::keepTestForExit()
{
    if (!bStarted || !SysPara)
        return;
    if (bTestRunning) {
        // The end without the moves that serve the next specimen: the test
        // goes into the row it ran on, and nothing asks.
        TestRunHooks &h = testRunHooks();
        struct Restore
        {
            TestRunHooks &h;
            std::function<void(int32_t)> next = std::exchange(h.boardFindNext, nullptr);
            std::function<void(int32_t)> reopen = std::exchange(h.reopenDataBoard, nullptr);
            ~Restore()
            {
                h.boardFindNext = std::move(next);
                h.reopenDataBoard = std::move(reopen);
            }
        } restore{h};
        StopTestAsStopImage();
    }
    const int32_t type = SysPara->CurrentTestType;
    if (bDataUnsaved && hasDataBoard(type))
        boardCommand(testRunHooks().boardSave, type);
    // Stored nowhere: nothing of it may reach its row with the last posts.
    if (bDataUnsaved)
        dropWaitingAtQuit_ = true;
}

void TMainFrame::ExitSubMenuClick()
{
    QuitProgram(QuitCommand::ExitSubMenu);
}

void TMainFrame::QuitToolBtnClick()
{
    QuitProgram(QuitCommand::QuitToolBtn);
}

void TMainFrame::QuitSpeedBtnClick()
{
    QuitToolBtnClick();
}

void TMainFrame::closeEvent(QCloseEvent *event)
{
    if (!quiet_ && refusedWhileTesting()) {
        quitPrepared_ = false;
        event->ignore();
        return;
    }
    // The window system's close goes the quit commands' way.
    const bool prepared = quitPrepared_ || prepareQuit(QuitCommand::WindowManager);
    quitPrepared_ = false;
    if (!prepared) {
        event->ignore();
        return;
    }
    bool canClose = false;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    hooks_.quitProgram();
}

void TMainFrame::FormCloseQuery(bool &canClose)
{
    // A start-up that did not complete, and a signal, close without asking.
    const bool dropWaiting = std::exchange(dropWaitingAtQuit_, false);
    if (bStarted && !quiet_ &&
        MessageBox(QuitQuestionText, QStringLiteral("警告"), MsgButtons::YesNo, MsgIcon::Warning) !=
            MsgAnswer::Yes) {
        canClose = false;
        return;
    }
    closing_ = true;
    // Before the pending edits are posted: nothing of it goes into its row.
    if (dropWaiting && bDataUnsaved && SysPara && hasDataBoard(SysPara->CurrentTestType))
        boardCommand(testRunHooks().boardDropWaiting, SysPara->CurrentTestType);
    // What the record sets still hold unposted (results the last analysis
    // wrote, a value typed and not yet left) goes into its row before the
    // sets close with the program, on every way out.
    if (TDataBoardFrame *board = SysPara ? DataBoardOf(SysPara->CurrentTestType) : nullptr)
        board->takeTypedValues();
    PostPendingEdits();
    // After those: a value typed into the set-up's blank row keeps it.
    DropUntouchedSetUpRows();
    // Nothing of the live loop runs after this: the timers and the tick
    // stop before the drive, the lines and the records.
    StopForExit();
    RemoveOnlyOneHook();
    canClose = true;
}

void TMainFrame::FormClose()
{
    if (SysPara && (SysPara->CardType == 4 || SysPara->CardType == 5))
        hooks_.card.closeDevice(0);
}
