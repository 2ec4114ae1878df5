// The main window's record paging and its ways out.
#include "common/CodeTables.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/shell/FormLinks.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/SingleInstance.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QScopedValueRollback>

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

// The board's paging from here too: while a test owns its row it stays there.
void TMainFrame::LeftToolButtonClick()
{
    const int32_t type = SysPara->CurrentTestType;
    if (hasDataBoard(type) && !RefusedWhileRunOwnsRow(MoveRecordWhat))
        boardCommand(testRunHooks().boardFindPrior, type);
}

void TMainFrame::RightToolButtonClick()
{
    const int32_t type = SysPara->CurrentTestType;
    if (!hasDataBoard(type) || RefusedWhileRunOwnsRow(MoveRecordWhat))
        return;
    if (bDataUnsaved) {
        const bool yes = askSave(SavePromptText);
        if (ended_)
            return;
        if (yes) {
            boardCommand(testRunHooks().boardSave, type);
            // Not stored (a refused post, a curve too short): the test stays
            // on its row, never shown under another specimen.
            if (bDataUnsaved || ended_)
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
    const bool yes = askSave(QuitSavePrompt(command, type));
    if (ended_)
        return false;
    if (!yes) {
        dropWaitingAtQuit_ = true; // a no to the quit leaves it waiting
        return true;
    }
    // Not stored (no row, too short, refused): the save has said why, and
    // the test the operator chose to keep waits in the open program.
    boardCommand(testRunHooks().boardSave, type);
    return !bDataUnsaved && !ended_;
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
        return; // a second signal while the first one's way out runs, or after it
    quiet_ = true;
    // At a shutdown nobody answers a box: what the way out would say (a test
    // it cannot store, a refused row or text) goes to stderr, and every
    // question gets the answer that keeps nothing it was not going to keep.
    // Kept until the end: a box open when the signal came returns into code
    // that may go on to ask.
    unattended_ = std::make_unique<QuietMessages>();
    // Before anything ends: what the dialog staged goes its cancel's way.
    TNewTable::GiveUpOpen();
    keepTestForExit();
    if (closeUnderWay_) {
        // A box of the window's own close is open, and Qt sends no close
        // event while one is under way: the closing steps run here, and the
        // close that resumes when the box returns finds the program ended.
        prepareQuit(QuitCommand::WindowManager);
        bool canClose = false;
        FormCloseQuery(canClose);
        FormClose();
        hide();
        endProgram();
    } else {
        QuitProgram(QuitCommand::WindowManager);
    }
    if (!ended_) {
        quiet_ = false;
        unattended_.reset();
    }
}

void TMainFrame::endProgram()
{
    endSecondStartAnswers();
    if (!std::exchange(ended_, true))
        hooks_.quitProgram();
}

void TMainFrame::endSecondStartAnswers()
{
    RemoveOnlyOneHook();
    if (onlyOneNotice_)
        onlyOneNotice_->close();
}

void TMainFrame::keepTestForExit()
{
    if (!bStarted || !SysPara)
        return;
    // The operator's no to this quit's save question stands.
    if (dropWaitingAtQuit_)
        return;
    // What the stop and the save would say is said once, with what is given
    // up; when the test is stored, as usual.
    KeptQuietMessages said;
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
    if (!bDataUnsaved || !hasDataBoard(type))
        return;
    QString why;
    if (TDataBoardFrame::SaveUnderWay()) {
        // The signal came inside a save (its error box): a second one would
        // write the row the first is still holding.
        why = QStringLiteral("its save was under way");
    } else {
        boardCommand(testRunHooks().boardSave, type);
        why = said.take();
        if (!bDataUnsaved)
            return;
    }
    // Stored nowhere: nothing of it may reach its row with the last posts.
    dropWaitingAtQuit_ = true;
    WriteDropped(QStringLiteral("the waiting test"), why);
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
    // A signal's way out may end the program from inside a box of this
    // close: what the box returns then is no answer, and nothing after it acts.
    const QScopedValueRollback<bool> underWay(closeUnderWay_, true);
    const auto ended = [&] {
        if (ended_)
            event->accept();
        return ended_;
    };
    if (ended())
        return;
    if (!quiet_ && refusedWhileTesting()) {
        if (ended())
            return;
        quitPrepared_ = false;
        event->ignore();
        return;
    }
    // The window system's close goes the quit commands' way.
    const bool prepared = quitPrepared_ || prepareQuit(QuitCommand::WindowManager);
    quitPrepared_ = false;
    if (ended())
        return;
    if (!prepared) {
        event->ignore();
        return;
    }
    bool canClose = false;
    FormCloseQuery(canClose);
    if (ended())
        return;
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    endProgram();
}

void TMainFrame::FormCloseQuery(bool &canClose)
{
    canClose = false;
    // A start-up that did not complete, and a signal, close without asking.
    if (bStarted && !quiet_) {
        const bool yes = MessageBox(QuitQuestionText, QStringLiteral("警告"), MsgButtons::YesNo,
                                    MsgIcon::Warning) == MsgAnswer::Yes;
        if (ended_)
            return;
        if (!yes) {
            dropWaitingAtQuit_ = false;
            return;
        }
    }
    const bool dropWaiting = std::exchange(dropWaitingAtQuit_, false);
    closing_ = true;
    // Before the pending edits are posted: nothing of it goes into its row.
    if (dropWaiting && bDataUnsaved && SysPara && hasDataBoard(SysPara->CurrentTestType))
        boardCommand(testRunHooks().boardDropWaiting, SysPara->CurrentTestType);
    // What the record sets still hold unposted (results the last analysis
    // wrote, a value typed and not yet left) goes into its row before the
    // sets close with the program, on every way out. Each of these steps may
    // raise a box (a refusal, a database error): when the end of the program
    // closed it, the way out ran the closing steps from inside it, and none
    // runs a second time.
    if (TDataBoardFrame *board = SysPara ? DataBoardOf(SysPara->CurrentTestType) : nullptr)
        board->takeTypedValues();
    if (ended_)
        return;
    PostPendingEdits();
    if (ended_)
        return;
    // After those: a value typed into the set-up's blank row keeps it.
    DropUntouchedSetUpRows();
    if (ended_)
        return;
    // Nothing of the live loop runs after this: the timers and the tick
    // stop before the drive, the lines and the records.
    StopForExit();
    endSecondStartAnswers();
    canClose = true;
}

void TMainFrame::FormClose()
{
    if (SysPara && (SysPara->CardType == 4 || SysPara->CardType == 5))
        hooks_.card.closeDevice(0);
}
