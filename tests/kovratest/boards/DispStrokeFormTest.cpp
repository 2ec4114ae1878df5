/*
 * Clicks the buttons of the displacement and value boards and runs their display tick, then checks
 * the texts, the counters and the bytes that leave the serial ports. The boards read their
 * settings from the shared sys and their readings from shared n... and f... globals, so a test
 * sets those first and then clicks, shows or ticks. DispStrokeBoard tests look at the local
 * effects. BoardCommands tests also put two pseudo-terminals behind COM1 and COM2 and read what
 * was sent.
 */
#include "BoardFixture.h"

#include "kovratest/boards/LedImage.h"
#include "kovratest/boards/ValueBoardsTick.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "platform/PtyPair.h"

#include <QLabel>

class DispStrokeBoard : public BoardFixture
{
};

TEST_F(DispStrokeBoard, DisplayTickTextsAndSign)
{
    sys.StrokeDecimalsAuto = true;
    stroke->show();
    // The sign has a cell of its own, so -3.5 splits into '-' and the unsigned text "3.50 ".
    fStrokeValue = -3.5f;
    stroke->ShowStrokeValue();
    EXPECT_EQ(stroke->ShownStrokeSign, QLatin1Char('-'));
    EXPECT_EQ(stroke->ShownStrokeText.toStdString(), "3.50 ");

    fStrokeValue = 2345.6f;
    stroke->ShowStrokeValue();
    EXPECT_EQ(stroke->ShownStrokeSign, QLatin1Char(' '));
    EXPECT_EQ(stroke->ShownStrokeText.toStdString(), "2345.6 ");

    // A shorter text blanks the cells the longer one used.
    fStrokeValue = 0.0f;
    // This is a reference to the board's own picture, so it follows later ticks. The states to be
    // compared are therefore taken with copy().
    QImage &image = stroke->DispStrokeImage->image;
    stroke->ShowStrokeValue();
    const QImage zero = image.copy();
    EXPECT_EQ(stroke->ShownStrokeText.toStdString(), "0.00 ");
    // The expected picture is drawn from scratch on a cleared image of the same size. "2345.6 "
    // has seven characters and "0.00 " five, so a segment left lit from the longer text would make
    // the two differ.
    LEDFRAME fresh{};
    QImage blank(image.size(), QImage::Format_RGB32);
    BuildLedSegments(fresh, blank, 25, 8, 18, 4, 3, 1, 5, 7, 0xFFFF00, 0);
    ClearLedImage(blank, 0xFFFF00, 0);
    DrawLedCell(fresh, blank, QLatin1Char(' '), QChar());
    DrawLedText(fresh, blank, 6, QStringLiteral("0.00 "), QString());
    EXPECT_EQ(zero, blank);

    // The odd pixel acts as a marker: a tick that cleared and redrew the picture would wipe it.
    // The value is still 0, so the marker has to survive.
    image.setPixel(0, 0, qRgb(9, 9, 9));
    const QImage marked = image.copy();
    stroke->ShowStrokeValue();
    EXPECT_EQ(image, marked) << "an unchanged tick draws nothing";
}

TEST_F(DispStrokeBoard, CaptionsByMachineType)
{
    sys.MachineType = 2;
    sys.SlippageStroke = true;
    stroke->show();
    EXPECT_EQ(stroke->StrokeTitleStaticText->text().toStdString(), "滑移(mm)");
    EXPECT_EQ(stroke->FrontMainLabel->text().toStdString(), "滑移显示板");
    // The settings change while the board is hidden, because the captions are expected to follow
    // at the next show; calling show() on a visible widget would not trigger another show event.
    stroke->hide();
    sys.SlippageStroke = false;
    stroke->show();
    EXPECT_EQ(stroke->StrokeTitleStaticText->text().toStdString(), "位移(mm)");
    EXPECT_EQ(stroke->FrontMainLabel->text().toStdString(), "位移显示板");
    stroke->hide();
    sys.MachineType = 6;
    stroke->show();
    EXPECT_EQ(stroke->StrokeTitleStaticText->text().toStdString(), "角度(°)");
    EXPECT_EQ(stroke->FrontMainLabel->text().toStdString(), "位移显示板");
}

TEST_F(DispStrokeBoard, ZeroByMachineType)
{
    struct Case
    {
        int32_t machine;
        bool slippage;
        bool zeroed;
    };
    // Type 2 appears twice because the slippage setting alone decides whether it zeroes locally.
    // Type 5 is left out since it asks first and has its own test below.
    const Case cases[] = {{0, false, true},  {1, false, true},  {2, false, true}, {2, true, false},
                          {3, false, true},  {4, false, true},  {6, false, true}, {7, false, true},
                          {8, false, false}, {-1, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.machine << " " << c.slippage);
        sys.MachineType = c.machine;
        sys.SlippageStroke = c.slippage;
        // The counts agree with each other: 5000 in total less a zero at 100 leaves 4900. Zeroing
        // moves the zero count up to the total, so the difference becomes 0. They are set again
        // for each case because the previous click may have changed them.
        nStrokeTotal = 5000;
        nStrokeZeroCount = 100;
        nStrokeZero = 4900;
        fStrokeValue = 0.49f;
        fDeforAtTake = 2;
        fStrokeAtTake = 7;
        stroke->ZeroStrokeValueSpeedBtn->click();
        EXPECT_EQ(nStrokeZeroCount.load(), c.zeroed ? 5000 : 100);
        EXPECT_EQ(nStrokeZero.load(), c.zeroed ? 0 : 4900);
        EXPECT_EQ(fStrokeValue.load(), c.zeroed ? 0.0f : 0.49f);
        EXPECT_EQ(fDeforAtTake.load(), c.zeroed ? 0.0f : 2.0f);
        EXPECT_EQ(fStrokeAtTake.load(), c.zeroed ? 0.0f : 7.0f);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DispStrokeBoard, SpringZeroAsksAndSetsTheInitialPosition)
{
    sys.MachineType = 5;
    sys.StrokeRepair = 0.5;
    sys.LoadFullScale = 2;
    // The 9 is a start value that no calculation here produces, so it shows whether the initial
    // position was written at all.
    sys.InitialStroke = 9;
    nStrokeTotal = 300;
    fLoadValue = 1.5f;
    fStrokeValue = 3;
    // The answer is queued before the click, as the question is put and answered within it. A No
    // must leave both the zero count and the initial position untouched.
    messages.answers = {MsgAnswer::No};
    stroke->ZeroStrokeValueSpeedBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.toStdString(), "该步操作会改变位移零点，确信你的操作？");
    EXPECT_EQ(messages.shown[0].caption.toStdString(), "警告");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(nStrokeZeroCount.load(), 0);
    EXPECT_EQ(sys.InitialStroke, 9);

    messages.answers = {MsgAnswer::Yes};
    stroke->ZeroStrokeValueSpeedBtnClick();
    EXPECT_EQ(nStrokeZeroCount.load(), 300);
    EXPECT_EQ(fStrokeValue.load(), 0.0f);
    // The initial position becomes force times StrokeRepair over the force full scale: 1.5 * 0.5 /
    // 2 = 0.375.
    EXPECT_DOUBLE_EQ(sys.InitialStroke, 1.5 * 0.5 / 2);

    // Without a force full scale the correction stays 0 instead of dividing by it.
    sys.LoadFullScale = 0;
    messages.answers = {MsgAnswer::Yes};
    stroke->ZeroStrokeValueSpeedBtnClick();
    EXPECT_EQ(sys.InitialStroke, 0);
}

// The boards' one-character commands, on pseudo-terminals: the measurement
// controller on COM1, the deformation and slip meters on COM2.
class BoardCommands : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // pseudo-terminals.
        ASSERT_TRUE(line1.ok());
        ASSERT_TRUE(line2.ok());
        RLComm = &rl;
        // Both meter pointers share one port object, so deformation and slip commands are read
        // from the same line2.
        CompressDeforComm = &meter;
        SlippageComm = &meter;
        meter.SetCommPort(TComPortNumber::pnCOM2);
        useCard(7);
        shown();
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, which are destroyed after TearDown. They
        // are cleared first so that nothing can reach the ports through them later.
        RLComm = CompressDeforComm = SlippageComm = nullptr;
        BoardFixture::TearDown();
    }

    // The order of these members matters: the COM environments read slavePath() of the lines while
    // they are constructed, and the ports, declared last, are destroyed before the lines they use.
    PtyPair line1, line2;
    ComEnvironment com1{1, line1.slavePath()};
    ComEnvironment com2{2, line2.slavePath()};
    TComm rl, meter;
};

TEST_F(BoardCommands, ControllerCommandsOnlyWhileItsPortIsOpen)
{
    board->UpDownSpeedBtn->click();
    board->FreshLoadPeakSpeedBtn->click();
    stroke->ZeroStrokeValueSpeedBtn->click();
    EXPECT_TRUE(messages.shown.empty()) << "a closed port is skipped silently";

    rl.SetPortOpen(true);
    // The direction is set after the clicks on the closed port, so the two direction clicks below
    // start from a known state and send Y, then Z.
    sys.LoadDirection = 1;
    board->UpDownSpeedBtn->click();           // Y: compression
    board->UpDownSpeedBtn->click();           // Z: tension
    board->FreshLoadPeakSpeedBtn->click();    // P
    board->FreshDeforTakeSpeedBtn->click();   // I
    board->FreshDeforTakeSpeedBtn->click();   // K
    board->ZeroLoadAdSpeedBtn->click();       // L
    board->ZeroDeforAdSpeedBtn->click();      // H
    stroke->ZeroStrokeValueSpeedBtn->click(); // S
    // Reading the bytes as one string checks their order too, and an extra command between two
    // clicks would shift the rest.
    EXPECT_EQ(line1.receive(8).toStdString(), "YZPIKLHS");

    // Not a measurement controller: nothing goes out, the local change still happens.
    useCard(1);
    fLoadValue = 3;
    board->FreshLoadPeakSpeedBtn->click();
    EXPECT_EQ(fLoadPeak.load(), 3.0f);
    useCard(8);
    board->ZeroLoadAdSpeedBtn->click();
    // The first waiting byte tells about the earlier click as well: had the peak button sent P
    // with card 1, it would arrive before this L.
    EXPECT_EQ(line1.receive(1).toStdString(), "L") << "nothing went out before";
    EXPECT_TRUE(messages.shown.empty());
}

// Where the machine's own steps take the extensometer off (以位移代替变形, the
// springs), the show between tests tells the controller so; shown again
// during a run, the board sends nothing.
TEST_F(BoardCommands, AShowDuringARunSendsNoRemoval)
{
    rl.SetPortOpen(true);
    for (const int32_t machine : {0, 5}) {
        SCOPED_TRACE(machine);
        sys.MachineType = machine;
        sys.StrokeToDefor = machine == 0;
        // Hiding comes first because only a change from hidden to visible counts as a show.
        board->hide();
        board->show();
        EXPECT_EQ(line1.receive(1).toStdString(), "I");
        bTestRunning = true;
        board->hide();
        board->show();
        board->FreshLoadPeakSpeedBtn->click();
        EXPECT_EQ(line1.receive(1).toStdString(), "P") << "nothing went out before";
        bTestRunning = false;
    }
}

TEST_F(BoardCommands, MeterZeroesAndTheSpringsNo)
{
    rl.SetPortOpen(true);
    meter.SetPortOpen(true);
    sys.CompressDefor = true;
    board->ZeroDeforAdSpeedBtn->click();
    EXPECT_EQ(line2.receive(1).toStdString(), "C");
    EXPECT_EQ(line1.receive(1).toStdString(), "H");
    EXPECT_EQ(sys.DeforSoftwareZero, (std::array<int32_t, 4>{}));

    sys.MachineType = 2;
    sys.SlippageStroke = true;
    // A total other than 0 makes a local zeroing visible: it would set the zero count to 50.
    nStrokeTotal = 50;
    stroke->ZeroStrokeValueSpeedBtn->click();
    EXPECT_EQ(line2.receive(1).toStdString(), "C");
    EXPECT_EQ(line1.receive(1).toStdString(), "S");
    EXPECT_EQ(nStrokeZeroCount.load(), 0) << "the slip meter zeroes itself";

    // Slip meter closed: only the controller's command.
    meter.SetPortOpen(false);
    stroke->ZeroStrokeValueSpeedBtn->click();
    EXPECT_EQ(line1.receive(1).toStdString(), "S");

    // The spring's No sends nothing.
    sys.MachineType = 5;
    messages.answers = {MsgAnswer::No, MsgAnswer::Yes};
    // After the No, an S sent by mistake would be read in place of the P below.
    stroke->ZeroStrokeValueSpeedBtn->click();
    board->FreshLoadPeakSpeedBtn->click();
    EXPECT_EQ(line1.receive(1).toStdString(), "P") << "nothing went out before";
}

TEST_F(DispStrokeBoard, DisplayTickRefreshesTheVisibleBoardsAndChoosesRanges)
{
    sys.LoadDecimalsAuto = true;
    sys.StrokeDecimalsAuto = true;
    sys.AutoRangeThreshold = 50;
    fLoadValue = 30;
    fStrokeValue = 5.5f;
    // A tick skips hidden boards, so their shown texts stay empty although both values are set.
    ShowValueBoards(); // both hidden
    EXPECT_TRUE(board->ShownLoadText.isEmpty());
    EXPECT_TRUE(stroke->ShownStrokeText.isEmpty());

    shown();
    board->pressLoadRange(2); // 50 kN: 30 is above half of it
    stroke->show();
    ShowValueBoards();
    EXPECT_EQ(board->ShownLoadText.toStdString(), "30.00 ");
    EXPECT_EQ(stroke->ShownStrokeText.toStdString(), "5.50 ");
    EXPECT_EQ(sys.LoadRangeIndex, 2) << "automatic range off";
    // 30 is 60 % of the 50 kN range and so above the threshold of 50. With automatic ranging on,
    // one tick moves up to range 1.
    sys.LoadAutoRange = true;
    ShowValueBoards();
    EXPECT_EQ(sys.LoadRangeIndex, 1);
}
