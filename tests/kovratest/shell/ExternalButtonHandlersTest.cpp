#include "kovratest/shell/ExternalButtonHandlers.h"

#include "ScopedValue.h"
#include "kovratest/control/ControlFixture.h"

#include <QString>

namespace {

// The control panel's jog and stop as far as the drive is concerned: the jog
// hands the tick a whole jog command, the stop the hand stop's command while
// a control state is active.
class FakePanel : public ExternalButtonPanel
{
public:
    void HandAdjustImageClick() override
    {
        calls.push_back("HandAdjust");
        bHandRun = !bHandRun.load();
    }
    void UpImageClick() override { jog(CtrlStateJogUp, 1, "Up"); }
    void DownImageClick() override { jog(CtrlStateJogDown, 2, "Down"); }
    void HandStopImageClick() override
    {
        calls.push_back("HandStop");
        const ControlSnapshot view = ControlView();
        if (view.nCtrlState == CtrlStateIdle)
            return;
        PostControlCommand(HandStopCommand(0, view.fTargetSpeed));
    }

    std::vector<QString> calls;

private:
    void jog(int32_t state, int32_t direction, const char *name)
    {
        calls.push_back(QString::fromLatin1(name));
        ControlCommand c;
        c.nCtrlMode = ControlModeOpenLoop;
        c.nCtrlState = state;
        c.nTargetState = TargetRamping;
        c.fSpeed = 50;
        c.motorDirection = direction;
        c.motorSpeed = 50;
        c.drive = DriveGate::Run;
        PostControlCommand(c);
    }
};

class ExternalButtonHandlers : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        InstallExternalButtonHandlers(pump);
        testCtrlVisible = true;
    }

    // Voltage drive: the enable bit of the card's drive port clear.
    bool driveEnabled() const
    {
        if (sys.CardType >= 4)
            return !(card.card.lastWritten(uint16_t(nIoBase + Pci::DriveControl)) & Pci::DriveDisable);
        return !(card.card.lastWritten(Isa::OutputPort) & Isa::DriveDisable);
    }

    ScopedSimulatedCard card{1};
    FakePanel panel;
    TickRequestPump pump;
    ScopedValue panelInUse{SetExternalButtonPanel, &panel};
    ScopedValue tipSink{SetRunTipSink, nullptr};
};

TEST_F(ExternalButtonHandlers, UpAndDownEnterHandModeAndJog)
{
    ExternalUp();
    EXPECT_EQ(panel.calls, (std::vector<QString>{"HandAdjust", "Up"}));
    panel.calls.clear();
    ExternalDown();
    EXPECT_EQ(panel.calls, (std::vector<QString>{"HandAdjust", "Down"}));

    SetExternalButtonPanel(nullptr);
    ExternalUp(); // no panel yet: nothing to press
    ExternalStop(ExtStopAfterUp);
}

TEST_F(ExternalButtonHandlers, StopActsOnlyAfterAnExternalUpOrDown)
{
    ExternalStop(0);
    EXPECT_TRUE(panel.calls.empty());
    bHandRun = false;
    ExternalStop(ExtStopAfterDown);
    EXPECT_EQ(panel.calls, (std::vector<QString>{"HandAdjust", "HandStop"}));
    EXPECT_FALSE(bHandRun.load()) << "marked, then toggled out of hand mode";
}

TEST_F(ExternalButtonHandlers, AStopOnTheRemoteBoxStopsTheDriveWhateverThePollDidSince)
{
    sys.CardType = 1;
    // Up pressed and released on the box; the poll posts both requests and
    // clears its latches at once, then goes on polling before the GUI runs.
    card.card.setRead(Isa::InputPort, 0x81);
    PollExternalButtons(sys, CtrlStateIdle);
    card.card.setRead(Isa::InputPort, 0x80);
    for (int i = 0; i < 50; ++i)
        PollExternalButtons(sys, CtrlStateIdle);
    EXPECT_FALSE(bExtUpPressed.load());
    EXPECT_FALSE(bExtDownPressed.load());

    // The main window handles both requests in order.
    EXPECT_EQ(pump.drain(), 4); // up, its tip, stop, its tip
    EXPECT_EQ(panel.calls, (std::vector<QString>{"HandAdjust", "Up", "HandAdjust", "HandStop"}));
    EXPECT_FALSE(driveEnabled()) << "stopped when the stop was handled";

    // The tick's next control period: the jog never starts, the state is idle.
    ApplyPendingControlCommand(t, CardDrive());
    EXPECT_FALSE(driveEnabled());
    EXPECT_EQ(t.nCtrlState, CtrlStateIdle);
    EXPECT_EQ(t.nCtrlMode, ControlModeNone);
}

TEST_F(ExternalButtonHandlers, ARunningJogStopsAtOnceAndAFreshPressJogsAgain)
{
    sys.CardType = 4;
    const ScopedValue ioBase(nIoBase, 0xE000);
    const uint16_t input = uint16_t(0xE000 + Pci::Input);
    card.card.setRead(input, 0x08); // down held
    PollExternalButtons(sys, CtrlStateIdle);
    pump.drain();
    ApplyPendingControlCommand(t, CardDrive());
    EXPECT_EQ(t.nCtrlState, CtrlStateJogDown);
    EXPECT_TRUE(driveEnabled());

    card.card.setRead(input, 0x00); // released ...
    PollExternalButtons(sys, t.nCtrlState);
    card.card.setRead(input, 0x08); // ... and pressed again before the GUI ran
    PollExternalButtons(sys, t.nCtrlState);
    panel.calls.clear();
    card.card.clearWrites();
    pump.drain();
    EXPECT_EQ(panel.calls, (std::vector<QString>{"HandAdjust", "HandStop", "HandAdjust", "Down"}));
    EXPECT_FALSE(driveEnabled()) << "the stop acted when it was handled";
    ApplyPendingControlCommand(t, CardDrive());
    EXPECT_EQ(t.nCtrlState, CtrlStateJogDown) << "the later press wins";
    EXPECT_TRUE(driveEnabled());
}

TEST_F(ExternalButtonHandlers, RunTipsGoToTheDisplacementBoard)
{
    std::vector<QString> tips;
    const ScopedValue sink(SetRunTipSink, [&](const QString &text) { tips.push_back(text); });
    sys.CardType = 4;
    const ScopedValue ioBase(nIoBase, 0xE000);
    card.card.setRead(uint16_t(0xE000 + Pci::Input), 0x04);
    PollExternalButtons(sys, CtrlStateIdle);
    card.card.setRead(uint16_t(0xE000 + Pci::Input), 0x01);
    PollExternalButtons(sys, CtrlStateIdle);
    pump.drain();
    EXPECT_EQ(tips, (std::vector<QString>{"程控", "外部按下上升按钮"}));
}

} // namespace
