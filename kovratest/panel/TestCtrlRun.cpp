// The control panel's part of a test (start, end) and of the hand moves
// (hand mode, jog, stop, return). The order of a start or an end and what
// it does to the other forms live in kovratest/testrun.

#include "kovratest/panel/TestCtrlForm.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/panel/PanelEvents.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TuningDialogs.h"
#include "kovratest/testrun/HandMoves.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// True only for card types 6 to 8 with the serial link present and its port open. The null test on
// RLComm must stay ahead of GetPortOpen, because the pointer may be unset.
bool serialController()
{
    return SysPara->CardType >= 6 && SysPara->CardType <= 8 && RLComm && RLComm->GetPortOpen();
}

// Sends a single command byte: jog() sends U or D and HandStopImageClick sends T. Without a serial
// controller the byte is dropped silently, so callers need no check of their own.
void sendRL(char command)
{
    if (serialController())
        RLComm->OutputString(QByteArray(1, command));
}

// The hook is optional. It is tested before the call, so a program that installs no tip display
// still runs.
void setRunTip()
{
    if (const auto &tip = testRunHooks().setRunTip)
        tip(QStringLiteral("程控"));
}

} // namespace

// The panel as the test start and end see it.
class TestCtrlRunPanel : public TestRunPanel
{
public:
    // Holds just a reference to the panel and no state of its own. The click handlers build one as
    // a local for a single call, so StartTest and EndTest must not keep it.
    explicit TestCtrlRunPanel(TTestCtrl &panel) : p(panel) {}

    int activePage() const override { return p.ModePageControl->currentIndex(); }
    QString programName() const override { return p.NameComboBox->currentText(); }

    // Returns true to refuse. The branches go by page: wood values, rate pages, tension fields,
    // then the control program. A refusal here comes before the interface is locked, so the
    // operator can correct the entry and start again.
    bool pageRefusesStart() override
    {
        // A wood value that does not convert is refused here, not after the lock.
        if (activePage() == WoodAutoCtrlPageIndex)
            return !p.WoodValuesReady();
        // So is a rate page's text its run would not read as a number, and a
        // field typed without Enter that its Enter would refuse; the others
        // typed are applied, so the run goes at the values shown.
        if (activePage() >= StrokePageIndex && activePage() <= DeforPageIndex)
            return p.runInputsRefused(static_cast<RatePage>(activePage())) ||
                   p.typedFieldsRefused(activePage());
        if (activePage() == TensionPageIndex)
            return p.typedFieldsRefused(activePage());
        // Any page left at this point has no input to check and may start.
        if (activePage() != AutoCtrlPageIndex)
            return false;
        // The program is read again as the start reads it; one without steps,
        // or none chosen, is refused before anything of the start is changed.
        if (p.readChosenProgram() && p.program_->Count > 0)
            return false;
        // Reached when the program could not be read or has a Count of 0. The read comes first in
        // the test above, so program_ is not touched after a failed read.
        MessageBox(QStringLiteral("控制程序没有任何步骤，不能开始试验!"), QStringLiteral("警告"), MsgButtons::Ok,
                   MsgIcon::Warning);
        return true;
    }

    // The two images work as a pair with opposite states: while a test runs, run is shown pressed
    // and stop raised, and afterwards the reverse.
    void showRunning(bool running) override
    {
        TRes *res = EnsureRes();
        p.AutoRunImage->setPicture((running ? res->TestRunDownImage : res->TestRunUpImage)->picture());
        p.AutoStopImage->setPicture((running ? res->TestStopUpImage : res->TestStopDownImage)->picture());
    }

    // Takes the hand mode switch away for the length of the test but leaves the return image
    // usable. idleAfterTest brings the switch back.
    void lockForTest() override
    {
        p.HandAdjustImage->setEnabled(false);
        p.HandAdjustImage->hide();
        p.ResetImage->setEnabled(true);
    }

    // Brings the chosen page's buttons into their running state and then lets the drive go. Each
    // branch has to end with a run command: the program and wood pages post theirs inside the
    // methods called here, the others post the plain one built below.
    void startPageControl(int page) override
    {
        // Only the drive gate is set in this command; its other members keep their defaults.
        ControlCommand run;
        run.drive = DriveGate::Run;
        if (page >= StrokePageIndex && page <= DeforPageIndex) {
            // The strain rate converted over the gauge length this run measures over.
            if (const auto rate = EditNumber(p.DeforAdjFreEdit->text()); rate && page == DeforPageIndex)
                p.showSecondRate(RatePage::Defor, *rate);
            // Indexed by the page number itself, so the stroke, force and deformation pages must
            // stay at 0, 1 and 2, in the order of these rows. Page 1, for example, picks
            // LoadCtrlLockSpeedBtn and LoadRunSpeedBtn.
            const std::pair<QToolButton *, QToolButton *> buttons[] = {
                {p.StrokeCtrlLockSpeedBtn, p.StrokeRunSpeedBtn},
                {p.LoadCtrlLockSpeedBtn, p.LoadRunSpeedBtn},
                {p.DeforCtrlLockSpeedBtn, p.DeforRunSpeedBtn}};
            const auto [lock, runButton] = buttons[page];
            // idleAfterTest left both buttons disabled, so they are enabled before the run button
            // is pressed.
            lock->setEnabled(true);
            runButton->setEnabled(true);
            TTestCtrl::Press(runButton);
            PostControlCommand(run);
        } else if (page == TensionPageIndex) {
            // All three speeds become selectable, and the run begins with the first one pressed.
            for (QToolButton *b : {p.TensionOneSpeedBtn, p.TensionTwoSpeedBtn, p.TensionThreeSpeedBtn})
                b->setEnabled(true);
            TTestCtrl::Press(p.TensionOneSpeedBtn);
            PostControlCommand(run);
        } else if (page == AutoCtrlPageIndex) {
            p.StartControlProgram(); // ends with the drive's run
        } else if (page == WoodAutoCtrlPageIndex) {
            p.StartWoodMethod();
        } else {
            PostControlCommand(run);
        }
    }

    // Undoes lockForTest and startPageControl: images and hand mode switch come back, the tabs are
    // set for the machine type, and the rate pages return to locked with their buttons off.
    void idleAfterTest() override
    {
        TRes *res = EnsureRes();
        p.HandAdjustImage->setEnabled(true);
        p.HandAdjustImage->show();
        for (ImageControl *image : {p.UpImage, p.DownImage, p.ResetImage})
            image->setEnabled(true);
        p.ResetImage->setPicture(res->ResetUpImage->picture());
        p.BrushSpeedBtn->setEnabled(true);

        QTabWidget *tabs = p.ModePageControl;
        const std::initializer_list<QWidget *> tension = {p.TensionOneSpeedBtn, p.TensionTwoSpeedBtn,
                                                          p.TensionThreeSpeedBtn};
        const std::initializer_list<QWidget *> tensionEdits = {p.TensionStressAdjFreEdit, p.TensionLoadHoldTargetEdit,
                                                               p.SplitStrokeGoSpeedEdit, p.MoreCtrParaSpeedBtn};
        // Decides which pages the machine type offers. Type 0 has the tension and program pages
        // and no wood page; types 4 to 6 have no tension page; any other type just has the wood
        // page hidden.
        switch (SysPara->MachineType) {
        case 0:
            tabs->setTabVisible(TensionPageIndex, true);
            // The speed buttons belong to a running tension test, so they are off when idle, while
            // the edits below can be filled in for the next one.
            for (QWidget *w : tension)
                w->setEnabled(false);
            for (QWidget *w : tensionEdits)
                w->setEnabled(true);
            p.TensionHintGroupBox->hide();
            p.TensionHintLabel->hide();
            tabs->setTabVisible(AutoCtrlPageIndex, true);
            tabs->setTabVisible(WoodAutoCtrlPageIndex, false);
            p.NextStepSpeedBtn->setEnabled(false);
            break;
        case 4:
        case 5:
        case 6: {
            // Type 4 shows the wood page in place of the program page; types 5 and 6 do the
            // opposite and also lose the force and deformation pages. For type 5, wood is false,
            // so AutoCtrlPageIndex is shown and WoodAutoCtrlPageIndex hidden.
            const bool wood = SysPara->MachineType == 4;
            tabs->setTabVisible(TensionPageIndex, false);
            if (!wood) {
                tabs->setTabVisible(LoadPageIndex, false);
                tabs->setTabVisible(DeforPageIndex, false);
            }
            for (QWidget *w : tension)
                w->setEnabled(false);
            for (QWidget *w : tensionEdits)
                w->setEnabled(false);
            p.TensionHintGroupBox->hide();
            p.TensionHintLabel->hide();
            tabs->setTabVisible(AutoCtrlPageIndex, !wood);
            tabs->setTabVisible(WoodAutoCtrlPageIndex, wood);
            break;
        }
        default:
            tabs->setTabVisible(WoodAutoCtrlPageIndex, false);
            break;
        }

        // The lock buttons are pressed while still enabled, and the six buttons are disabled
        // afterwards. The next start enables the pair of its page again.
        TTestCtrl::Press(p.StrokeCtrlLockSpeedBtn);
        TTestCtrl::Press(p.LoadCtrlLockSpeedBtn);
        TTestCtrl::Press(p.DeforCtrlLockSpeedBtn);
        for (QToolButton *b : {p.StrokeCtrlLockSpeedBtn, p.StrokeRunSpeedBtn, p.LoadCtrlLockSpeedBtn,
                               p.LoadRunSpeedBtn, p.DeforCtrlLockSpeedBtn, p.DeforRunSpeedBtn})
            b->setEnabled(false);
    }

    // Returns false both when no callback is set and when the callback itself reports failure, so
    // the caller cannot tell the two apart.
    bool writeRecord(const RecordFields &fields) override
    {
        return p.writeSpecimenFields && p.writeSpecimenFields(fields);
    }

    void setMainStatus(const QString &text) override
    {
        if (p.setMainStatus)
            p.setMainStatus(text);
    }

    // Posted instead of called, so the return is handled from the message queue and not in the
    // middle of the test's end.
    void postReturn() override { PostMessage(&p, WM_CTRL_RETURN); }

private:
    TTestCtrl &p;
};

void TTestCtrl::AutoRunImageClick()
{
    TestCtrlRunPanel panel(*this);
    StartTest(panel);
}

void TTestCtrl::AutoStopImageClick()
{
    TestCtrlRunPanel panel(*this);
    // With no test and no control state a run of the stepper trial may still
    // drive the crosshead: 停止 and F6 stop it all the same.
    if (!EndTest(panel) && ControlView().nCtrlState == CtrlStateIdle)
        StopDriveOutsideControl();
}

void TTestCtrl::InstallTestRunRequestHandlers(TickRequestPump &pump)
{
    // The tick has stopped the drive already; the end itself runs here, as a
    // click of the stop image would.
    pump.setHandler(ControlTestEnd, [this](const TickRequest &) { AutoStopImageClick(); });
    // The drive needs no command here, just the display. The request's argument is the control
    // state before the stop, which handStopDisplay needs to recognise an ended return.
    pump.setHandler(TickRequestKind::HandStop, [this](const TickRequest &r) { handStopDisplay(r.arg); });
    // The hook is looked up on each request, so one installed or replaced after this registration
    // still takes effect.
    pump.setHandler(ControlRunSymbol, [](const TickRequest &r) {
        if (const auto &symbol = testRunHooks().runSymbol)
            symbol(r.arg);
    });
}

// ---- Hand moves

void TTestCtrl::showHandPictures(HandAction action)
{
    // The picture set is chosen once by machine type, and the cases below work on it alike. Only
    // pictures change here; whether an image accepts clicks is set in lockForHandMove and
    // handStopDisplay.
    TRes *res = EnsureRes();
    const bool t = SysPara->MachineType == TorsionSpringMachineType;
    ImageControl *upUp = t ? res->TorsionSpringHandUpUpImage : res->HandUpUpImage;
    ImageControl *upDown = t ? res->TorsionSpringHandUpDownImage : res->HandUpDownImage;
    ImageControl *upGray = t ? res->TorsionSpringHandUpUpGrayImage : res->HandUpUpGrayImage;
    ImageControl *downUp = t ? res->TorsionSpringHandDownUpImage : res->HandDownUpImage;
    ImageControl *downDown = t ? res->TorsionSpringHandDownDownImage : res->HandDownDownImage;
    ImageControl *downGray = t ? res->TorsionSpringHandDownUpGrayImage : res->HandDownUpGrayImage;
    switch (action) {
    // During a jog the return image is gray, and the raised stop image shows that stop is
    // available.
    case HandAction::JogUp:
        UpImage->setPicture(upDown->picture());
        DownImage->setPicture(downUp->picture());
        HandStopImage->setPicture(res->TestStopUpImage->picture());
        ResetImage->setPicture(res->ResetUpGrayImage->picture());
        break;
    case HandAction::JogDown:
        UpImage->setPicture(upUp->picture());
        DownImage->setPicture(downDown->picture());
        HandStopImage->setPicture(res->TestStopUpImage->picture());
        ResetImage->setPicture(res->ResetUpGrayImage->picture());
        break;
    // Both direction images are gray during a return, the counterpart of the gray return image
    // during a jog.
    case HandAction::Return:
        UpImage->setPicture(upGray->picture());
        DownImage->setPicture(downGray->picture());
        HandStopImage->setPicture(res->TestStopUpImage->picture());
        ResetImage->setPicture(res->ResetDownImage->picture());
        break;
    case HandAction::Stop:
        UpImage->setPicture(upUp->picture());
        DownImage->setPicture(downUp->picture());
        HandStopImage->setPicture(res->TestStopDownImage->picture());
        ResetImage->setPicture(res->ResetUpImage->picture());
        break;
    }
}

// Does nothing unless the setting asks for the lock. A return passes true and loses the up and
// down images; a jog passes false and loses the return image. handStopDisplay enables all of them
// again.
void TTestCtrl::lockForHandMove(bool keepReset)
{
    if (!SysPara->LockInterfaceForUpDownReset)
        return;
    SetInterfaceEnabled(false, SysPara->MachineType);
    HandAdjustImage->setEnabled(false);
    HandAdjustImage->hide();
    if (keepReset) {
        UpImage->setEnabled(false);
        DownImage->setEnabled(false);
    } else {
        ResetImage->setEnabled(false);
    }
}

// Switches the tab pages between hand mode, where the stroke page alone remains, and the layout of
// the machine type. Call it for types 0, 4, 5 and 6 only, since the table below has rows for no
// others.
void TTestCtrl::setHandLayout(bool hand)
{
    const int machine = SysPara->MachineType;
    QTabWidget *tabs = ModePageControl;
    const std::initializer_list<QWidget *> rate = {StrokeCtrlLockSpeedBtn, StrokeRunSpeedBtn, StrokeAdjFreScrollBar,
                                                   StrokeRateLabel,        StrokeAdjFreEdit,  StrokeAdjFreLabel};
    const std::initializer_list<QWidget *> hold = {StrokeHoldValueLabel, StrokeHoldValueEdit, StrokeHoldTimeCheckBox,
                                                   StrokeHoldTimeEdit, StrokeHoldApplySpeedBtn};
    if (hand) {
        CtrlModeCheckBox->hide();
        // The stroke page is made current before the others are hidden. Hiding the current tab
        // would make Qt select another page by itself.
        setActivePage(StrokePageIndex);
        for (int page : {LoadPageIndex, DeforPageIndex, TensionPageIndex, AutoCtrlPageIndex})
            tabs->setTabVisible(page, false);
        if (machine == 4 || machine == 5 || machine == 6)
            tabs->setTabVisible(WoodAutoCtrlPageIndex, false);
        tabs->setTabPosition(QTabWidget::South);
        for (QWidget *w : rate)
            w->hide();
        for (QWidget *w : hold)
            w->hide();
        return;
    }
    CtrlModeCheckBox->show();
    tabs->setTabPosition(QTabWidget::North);
    // force, deformation, tension, program, wood program; -1 unchanged
    static const int shown[4][5] = {{1, 1, 1, 1, -1}, {1, 0, 0, 0, 1}, {0, 0, 0, 1, 0}, {1, 0, 0, 1, 0}};
    // Types 4, 5 and 6 map to rows 1, 2 and 3. Type 5 gives row 2, where only k = 3 holds a 1, so
    // of these five pages the program page alone is shown.
    const int row = machine == 0 ? 0 : machine - 3;
    // Adding k to LoadPageIndex relies on the five pages being numbered consecutively in the
    // column order of the table.
    for (int k = 0; k < 5; ++k)
        if (shown[row][k] >= 0)
            tabs->setTabVisible(LoadPageIndex + k, shown[row][k] == 1);
    for (QWidget *w : rate)
        w->show();
    // The hold fields come back only if their check box is ticked, whereas hand mode hid them
    // regardless.
    if (CtrlModeCheckBox->isChecked())
        for (QWidget *w : hold)
            w->show();
    // Done after the tabs are visible again, so that the remembered page can be selected.
    if (machine == 0)
        setActivePage(SysPara->ModePageIndex);
}

// Toggles hand mode by bHandRun. Types 2 and 3 have no hand mode, so the click is ignored there.
void TTestCtrl::HandAdjustImageClick()
{
    const int machine = SysPara->MachineType;
    if (machine == 2 || machine == 3)
        return;
    TRes *res = EnsureRes();
    const bool torsion = machine == TorsionSpringMachineType;
    // The types whose tab pages change with hand mode. This is also what keeps setHandLayout
    // within its table; the torsion spring machine and other types just swap the two panels.
    const bool pages = machine == 0 || machine == 4 || machine == 5 || machine == 6;
    if (bHandRun) {
        HandAdjustImage->setPicture(torsion ? res->TorsionSpringHandAdjustUpImage->picture()
                                            : res->HandAdjustUpImage->picture());
        // Panel, flag and tabs are back in their normal state before a running test is ended
        // below, so the end works on the normal layout.
        AutoRunPanelPanel->show();
        HandRunPanel->hide();
        bHandRun = false;
        if (pages)
            setHandLayout(false);
        // A test still running is ended properly (drive, curve, record), not
        // just forgotten.
        if (bTestRunning)
            AutoStopImageClick();
    } else {
        HandAdjustImage->setPicture(torsion ? res->TorsionSpringHandAdjustDownImage->picture()
                                            : res->HandAdjustDownImage->picture());
        AutoRunPanelPanel->hide();
        HandRunPanel->show();
        bHandRun = true;
        if (pages)
            setHandLayout(true);
    }
}

// Starts a hand move up or down. All refusals come first; after them the return target is noted,
// the drive is started, and the display and locks follow.
void TTestCtrl::jog(bool up)
{
    // One flag per direction swallows repeated clicks in that direction until HandStopImageClick
    // clears both.
    std::atomic<bool> &own = up ? bJogUp : bJogDown;
    if (own)
        return;
    // A rate that is not a number leaves everything as it was.
    const std::optional<double> speed = EditNumber(StrokeAdjFreEdit->text());
    if (!speed)
        return;
    own = true;
    // Taken before the drive starts, because ResetImageClick compares against it to find its way
    // back. A later jog overwrites it: jogging from 10 to 20, stopping and then jogging on to 35
    // leaves 20 as the target.
    fReturnTarget = ReturnPosition(*SysPara, LiveReadings());
    // The speed is the rate typed on the stroke page; the current target speed goes along so that
    // the command can be built from the present state.
    PostControlCommand(JogCommand(up, *speed, SysPara->MotorType, ControlView().fTargetSpeed));
    sendRL(up ? 'U' : 'D');
    showHandPictures(up ? HandAction::JogUp : HandAction::JogDown);
    bOverloadCancelled = false;
    bRunSymbol = true;
    // 1 is the up symbol, 2 the down symbol and 0 clears it.
    setRunSymbol(up ? 1 : 2);
    // Shared with the supervision code, so this is armed with each jog.
    supervisionState().bJogLimitArmed = true;
    // Hidden even when the interface lock is switched off, since lockForHandMove then returns
    // early.
    HandAdjustImage->hide();
    setRunTip();
    lockForHandMove(false);
    notifyControlChanged();
}

void TTestCtrl::UpImageClick()
{
    jog(true);
}

void TTestCtrl::DownImageClick()
{
    jog(false);
}

// Stops a jog or return: clears the move flags, halts the drive and then resets the display. With
// the control idle it only reaches for a drive running outside the control.
void TTestCtrl::HandStopImageClick()
{
    // Read before the stop command is posted, because the command may change the state and
    // handStopDisplay must know whether a return was under way.
    const int32_t before = ControlView().nCtrlState;
    if (before == CtrlStateIdle) {
        // No jog, return or test: a run of the stepper trial is stopped all
        // the same (an overload, 停止, F6); nothing else of a stop happens.
        StopDriveOutsideControl();
        return;
    }
    // Cleared so that the next jog or return click is accepted; both methods return at once while
    // their flag is set.
    bJogUp = false;
    bJogDown = false;
    bReturnRun = false;
    bRunSymbol = false;
    nReturnDir = 0;
    PostControlCommand(HandStopCommand(SysPara->MotorType, ControlView().fTargetSpeed));
    sendRL('T');
    handStopDisplay(before);
}

// The display half of a stop, shared by the stop click and by the tick's HandStop request. It
// sends nothing to the drive.
void TTestCtrl::handStopDisplay(int32_t stateBefore)
{
    showHandPictures(HandAction::Stop);
    setRunSymbol(0);
    if (setMainStatus)
        setMainStatus(QStringLiteral("手动调整 停止"));
    // Unlocks without looking at the lock setting, so changing that setting during a move cannot
    // leave the panel locked.
    SetInterfaceEnabled(true, SysPara->MachineType);
    HandAdjustImage->setEnabled(true);
    HandAdjustImage->show();
    for (ImageControl *image : {UpImage, DownImage, ResetImage})
        image->setEnabled(true);
    // Only an ended return posts this message; a stopped jog does not.
    if (stateBefore == CtrlStateReturn)
        PostMessage(this, WM_CTRL_HAND);
    notifyControlChanged();
}

// Starts the return towards the target noted by jog(). Clicks are ignored while a return is
// already flagged, and an unusable rate refuses before anything has changed.
void TTestCtrl::ResetImageClick()
{
    if (bReturnRun)
        return;
    const SYSPARA &sp = *SysPara;
    // The typed rate is read only when the unload rate is outside the page's
    // range; one that is not a number leaves everything as it was.
    const bool unloadInRange = TestPara->fMinStrokeSpeed <= sp.fUnloadRate && sp.fUnloadRate <= fMaxStrokeSpeed;
    // Both limits count as inside. With limits of 0.5 and 500, an unload rate of 200 needs no
    // typed rate and the 0 merely passes the check below; an unload rate of 0 is outside, so the
    // text must be a number.
    const std::optional<double> typed = unloadInRange ? std::optional<double>(0) : EditNumber(StrokeAdjFreEdit->text());
    if (!typed)
        return;
    const double speed = ReturnSpeed(sp.fUnloadRate, TestPara->fMinStrokeSpeed, fMaxStrokeSpeed, *typed);
    showHandPictures(HandAction::Return);
    bReturnRun = true;
    bOverloadCancelled = false;
    bRunSymbol = true;
    const int32_t direction = ReturnDirection(sp.MachineType, sp.DoubleSpace,
                                              ReturnPosition(sp, LiveReadings()), fReturnTarget.load());
    // With direction 0 the symbol and nReturnDir stay as they are, but the command is still posted
    // with that 0.
    if (direction != 0) {
        nReturnDir = direction;
        setRunSymbol(direction == ReturnDown ? 2 : 1);
    }
    // The flags and direction are set before this command, so they are in place when the drive
    // begins to move.
    PostControlCommand(ReturnCommand(speed, direction, sp.fUnloadRate, ControlView().fTargetSpeed));
    setRunTip();
    // True, because this move belongs to the return image: up and down are locked instead.
    lockForHandMove(true);
    notifyControlChanged();
}
