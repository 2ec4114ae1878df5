/*
 * Checks how the byte read from a simulated I/O card becomes button requests and tip requests in
 * the tick queue. A test picks the card type, sets the byte, polls once or many times, then drains
 * the queue with posted(), which returns the button requests and leaves the tips in lastTips. The
 * poller remembers in global state what it last asked for, so cases in a loop call
 * ResetExternalButtons() first. The second fixture reaches the same poller through a whole tick.
 */
#include "ControlFixture.h"
#include "kovratest/tick/TickMachine.h"

namespace {

constexpr int32_t PciBase = 0xE000;

class ExternalButtons : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // nIoBase is global, so its old value is kept here and put back in TearDown() for the
        // tests that follow.
        savedIoBase_ = nIoBase;
        nIoBase = PciBase;
        testCtrlVisible = true;
    }

    void TearDown() override
    {
        nIoBase = savedIoBase_;
        ControlFixture::TearDown();
    }

    void useCard(int32_t cardType) { sys.CardType = cardType; }

    // The remote box as the card shows it: ISA low four bits (1 up, 8 down),
    // PCI bits (0 up, 3 down, 2 program control).
    void buttons(uint8_t value)
    {
        // The branch follows the current card type, so useCard() has to come before buttons();
        // otherwise the byte lands on the other family's port.
        if (sys.CardType >= 4)
            card.card.setRead(uint16_t(PciBase + Pci::Input), value);
        else
            card.card.setRead(Isa::InputPort, uint8_t(0x80 | value)); // bit 7: conversion done
    }

    void poll(int times = 1, int32_t ctrlState = CtrlStateIdle)
    {
        for (int i = 0; i < times; ++i)
            PollExternalButtons(sys, ctrlState);
    }

    // The button requests posted since the last call, as (message number, arg).
    std::vector<std::pair<int, int32_t>> posted()
    {
        std::vector<std::pair<int, int32_t>> out;
        // Tips are replaced on each call, so lastTips covers just the requests drained by the
        // latest posted().
        lastTips.clear();
        for (const TickRequest &q : takeRequests()) {
            if (q.kind == ControlRunTip)
                lastTips.push_back(q.arg);
            else
                out.emplace_back(int(q.kind), q.arg);
        }
        return out;
    }

    using Posts = std::vector<std::pair<int, int32_t>>;
    // Plain numbers pin the posted message values, so renumbering the constants fails here.
    static std::pair<int, int32_t> up() { return {1028, 0}; }
    static std::pair<int, int32_t> down() { return {1029, 0}; }
    static std::pair<int, int32_t> stop(int32_t after) { return {1030, after}; }

    ScopedSimulatedCard card{1};
    std::vector<int32_t> lastTips;

private:
    int32_t savedIoBase_ = 0;
};

TEST_F(ExternalButtons, AHeldButtonAsksOnceAndItsReleaseStopsOnce)
{
    struct Case
    {
        int32_t cardType;
        uint8_t upValue, downValue, none;
    };
    const Case cases[] = {{1, 1, 8, 0}, {3, 1, 8, 0}, {4, 0x01, 0x08, 0x00}, {5, 0x01, 0x08, 0x00}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cardType);
        ResetExternalButtons();
        testCtrlVisible = true;
        useCard(c.cardType);
        buttons(c.none);
        poll();
        EXPECT_EQ(posted(), Posts{stop(0)}) << "the first empty reading after start";

        buttons(c.upValue);
        // The reading stays the same for 1000 polls, so a single request shows that a change
        // posts, not a level.
        poll(1000); // two seconds of ticks
        EXPECT_EQ(posted(), Posts{up()});
        EXPECT_TRUE(bExtUpPressed.load());

        buttons(c.none);
        poll(1000);
        EXPECT_EQ(posted(), Posts{stop(ExtStopAfterUp)});
        EXPECT_FALSE(bExtUpPressed.load()) << "cleared right after posting";
        EXPECT_EQ(lastTips, std::vector<int32_t>{ExtTipStop});

        buttons(c.downValue);
        poll(3);
        EXPECT_EQ(posted(), Posts{down()});
        EXPECT_EQ(lastTips, std::vector<int32_t>{ExtTipDown});
        buttons(c.none);
        poll(3);
        EXPECT_EQ(posted(), Posts{stop(ExtStopAfterDown)});
    }
}

TEST_F(ExternalButtons, FromUpStraightToDownTheStopFollowsBoth)
{
    useCard(4);
    buttons(0x01);
    poll();
    // The byte goes from up to down with no empty reading between them, so no stop separates the
    // two requests and the final stop carries both flags joined by OR.
    buttons(0x08);
    poll();
    buttons(0x00);
    poll();
    EXPECT_EQ(posted(), (Posts{up(), down(), stop(ExtStopAfterUp | ExtStopAfterDown)}));
}

TEST_F(ExternalButtons, DuringATestOnlyAStopWhileAControlStateIsActive)
{
    for (int32_t card : {1, 4}) {
        SCOPED_TRACE(card);
        ResetExternalButtons();
        testCtrlVisible = true;
        useCard(card);
        bTestRunning = true;
        buttons(card >= 4 ? 0x01 : 1);
        poll(5);
        buttons(card >= 4 ? 0x08 : 8);
        poll(5);
        EXPECT_TRUE(posted().empty()) << "up and down are ignored";
        buttons(0);
        // The empty reading in the idle state must not use up the stop: the running state below
        // still gets it, with 0 because the ignored buttons set no flag.
        poll(5, CtrlStateIdle);
        EXPECT_TRUE(posted().empty());
        poll(5, CtrlStateRunning);
        EXPECT_EQ(posted(), Posts{stop(0)});
        poll(5, CtrlStateRunning);
        EXPECT_TRUE(posted().empty()) << "once until the next up or down request";
        bTestRunning = false;
    }
}

TEST_F(ExternalButtons, InputCodingOfTheTwoCardFamilies)
{
    struct Case
    {
        int32_t cardType;
        uint8_t value;
        std::pair<int, int32_t> request; // {0, 0}: none
        int32_t tip;                     // -1: none
    };
    // ISA compares the low four bits as one number, so 0x0F is neither 1 nor 8 and reads as stop.
    // PCI looks at single bits, up before down: 0x09 is up, 0x0C is down although bit 2 is set,
    // and 0x02 has none of the three bits, so it is a stop.
    const Case cases[] = {
        {1, 1, up(), ExtTipProgram}, // the ISA up reading ends on "程控"
        {1, 8, down(), ExtTipDown},     {1, 4, stop(0), ExtTipStop},
        {1, 0x0F, stop(0), ExtTipStop}, {1, 0x10, stop(0), ExtTipStop}, // only the low four bits count
        {4, 0x09, up(), ExtTipUp},                                      // bits 0 and 3: up
        {4, 0x0C, down(), ExtTipDown},  {4, 0x04, {0, 0}, ExtTipProgram},
        {4, 0x02, stop(0), ExtTipStop}, {4, 0xF0, stop(0), ExtTipStop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cardType << " 0x" << std::hex << int(c.value));
        ResetExternalButtons();
        testCtrlVisible = true;
        useCard(c.cardType);
        buttons(c.value);
        poll();
        const Posts p = posted();
        EXPECT_EQ(p, c.request.first ? Posts{c.request} : Posts{});
        ASSERT_FALSE(lastTips.empty());
        EXPECT_EQ(lastTips.back(), c.tip);
        // Bit 7 is masked out because buttons() adds it for ISA cards.
        EXPECT_EQ(nPortBase10 & 0x7F, c.value & 0x7F) << "the byte read is kept";
    }
    EXPECT_EQ(ExternalTipText(ExtTipUp), QStringLiteral("外部按下上升按钮"));
    EXPECT_EQ(ExternalTipText(ExtTipDown), QStringLiteral("外部按下下降按钮"));
    EXPECT_EQ(ExternalTipText(ExtTipStop), QStringLiteral("外部按下停止按钮"));
    EXPECT_EQ(ExternalTipText(ExtTipProgram), QStringLiteral("程控"));
}

TEST_F(ExternalButtons, ATipIsAskedForOnlyWhenItChanges)
{
    useCard(4);
    buttons(0x04);
    poll(100);
    // Called for its side effect: it drains the queue and refills lastTips.
    posted();
    EXPECT_EQ(lastTips, std::vector<int32_t>{ExtTipProgram});
    buttons(0x01);
    poll(100);
    posted();
    EXPECT_EQ(lastTips, std::vector<int32_t>{ExtTipUp});
}

TEST_F(ExternalButtons, NothingWithoutThePanelOrWithoutAnInput)
{
    useCard(1);
    buttons(1);
    testCtrlVisible = false;
    poll(3);
    EXPECT_TRUE(takeRequests().empty());
    EXPECT_EQ(card.card.readCount(Isa::InputPort), 0);

    testCtrlVisible = true;
    // The ISA port still holds the pressed up button from above, so a type that wrongly read it
    // would post an up.
    for (int32_t cardType : {0, 6, 7, 8}) {
        useCard(cardType);
        poll(3);
    }
    EXPECT_TRUE(takeRequests().empty());
}

// The tick polls only on motor-driven machines and with the remote box on.
class ExternalButtonsOnTheTick : public ::testing::Test, public TickMachine
{
protected:
    void SetUp() override
    {
        ResetExternalButtons();
        testCtrlVisible = true;
        sys.bTelecontrol = true;
    }
    void TearDown() override { ResetExternalButtons(); }

    int ups()
    {
        int n = 0;
        // Each match adds 1; requests of other kinds are drained and dropped.
        for (const TickRequest &q : takeRequests())
            n += q.kind == WM_EXT_UP;
        return n;
    }
};

TEST_F(ExternalButtonsOnTheTick, OnlyMotorMachinesWithTheRemoteBoxOn)
{
    card.setRead(Isa::InputPort, 0x81);
    tick();
    EXPECT_EQ(ups(), 1);

    for (int32_t machine : {2, 3}) {
        // Without the reset the button still held would post nothing anyway, and the zero would
        // say nothing about the machine type.
        ResetExternalButtons();
        testCtrlVisible = true;
        sys.MachineType = machine;
        tick();
        EXPECT_EQ(ups(), 0) << machine;
    }
    ResetExternalButtons();
    testCtrlVisible = true;
    sys.MachineType = 0;
    sys.bTelecontrol = false;
    tick();
    EXPECT_EQ(ups(), 0);
}

} // namespace
