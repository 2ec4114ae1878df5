/*
 * Drives the force and deformation board, TDispLoadValue, through its buttons and methods and
 * checks what comes out: widgets, the settings in sys, simulated port writes, tick requests and
 * message boxes. A typical test fills sys first and shows the board afterwards, because show()
 * reads the machine type, range counts and directions to lay out the rows and to write gains and
 * hardware zeros. Range clicks then pause storing, and calls of tick() run the settle time down
 * until a request is posted. Settings, measured values and port shadows are shared variables that
 * the tests and the board both write, so the order of assignments, clicks and ticks within a test
 * matters.
 */
#include "BoardFixture.h"

#include "ScopedValue.h"
#include "kovratest/boards/LedImage.h"
#include "kovratest/boards/SoftwareZero.h"
#include "kovratest/boards/SoftwareZeroForm.h"
#include "kovratest/panel/ForceDial.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/SampleTick.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <limits>
#include <optional>

using Writes = std::vector<SimulatedPortIo::Write>;

namespace {

// Reads the caption colour from the palette, which is how the break button tells its state: black
// when up, dark red when down.
QColor fontColor(const QToolButton *b)
{
    return b->palette().color(QPalette::ButtonText);
}

} // namespace

// Adds nothing to BoardFixture; the separate name groups the tests of what show() does.
class DispLoadValueShow : public BoardFixture
{
};

// Runs one show per machine type and compares title, visible buttons and widths. The widths
// expected here follow from sharing a fixed row among the ranges on offer.
TEST_F(DispLoadValueShow, LayoutByMachineTypeAndRangeCount)
{
    struct Case
    {
        int32_t machine;
        // Both are the highest range counted from 0, so 5 offers six force ranges and 3 offers
        // four deformation ranges, unless the machine type restricts or merges the row.
        int32_t loadSel, deforSel;
        double curMaxLoad;
        const char *title;
        std::vector<int> loadRanges;
        // The force row is 288 wide and is divided by the number of buttons, rounded down: six
        // give 48, five give 57 (from 57.6), two give 144.
        int loadWidth;
        std::vector<int> deforRanges;
        // The deformation row is 212 wide and divided the same way: four give 53, three give 70
        // (from 70.67), and a single merged button takes the full 212.
        int deforWidth;
        bool upDownShown;
        bool extensometerShown;
    };
    const Case cases[] = {
        {0, 5, 3, 100, "试验力(kN)", {1, 2, 3, 4, 5, 6}, 48, {1, 2, 3, 4}, 53, true, true},
        {1, 2, 1, 100, "试验力(kN)", {1, 2, 3}, 96, {1, 2}, 106, true, true},
        {4, 4, 2, 5, "试验力(N)", {1, 2, 3, 4, 5}, 57, {1, 2, 3}, 70, true, true},
        {2, 3, 0, 100, "试验力(kN)", {1, 2, 3, 4}, 72, {1}, 212, false, true},
        {3, 1, 3, 100, "试验力(kN)", {1, 2}, 144, {1, 2, 3, 4}, 53, false, true},
        // Springs measure the deformation by the displacement: one merged row.
        {5, 5, 3, 100, "试验力(kN)", {1, 2, 3, 4, 5, 6}, 48, {1}, 212, false, false},
        {6, 5, 3, 100, "扭距(N.m)", {1, 2, 3, 4, 5, 6}, 48, {1}, 212, true, false},
        // Cupping: ranges 1 and 3 only, each half the row.
        {7, 5, 3, 100, "试验力(kN)", {1, 3}, 144, {1, 2, 3, 4}, 53, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.machine);
        // A new board for each case keeps buttons hidden or resized by the previous case out of
        // the result. It is built before the settings change, so the layout must come from show()
        // and not from the constructor.
        board = std::make_unique<TDispLoadValue>();
        sys.MachineType = c.machine;
        sys.CurLoadSelRange = c.loadSel;
        sys.CurDeforSelRange = c.deforSel;
        sys.CurMaxLoad = c.curMaxLoad;
        sys.LoadDirection = 2;
        board->show();
        EXPECT_EQ(board->DispLoadStaticText->text().toStdString(), c.title);
        EXPECT_EQ(visibleRange(loadButtons()), c.loadRanges);
        EXPECT_EQ(board->LoadRangeOneSpeedBtn->width(), c.loadWidth);
        EXPECT_EQ(visibleRange(deforButtons()), c.deforRanges);
        EXPECT_EQ(board->DeforRangeOneSpeedBtn->width(), c.deforWidth);
        EXPECT_EQ(!board->UpDownSpeedBtn->isHidden(), c.upDownShown);
        EXPECT_EQ(!board->FreshDeforTakeSpeedBtn->isHidden(), c.extensometerShown);
        board->hide();
    }
}

// Walks through a cupping machine, a torsion spring machine and one with two test spaces, whose
// captions, units and direction handling differ.
TEST_F(DispLoadValueShow, CaptionsUnitsAndDirectionByMachineType)
{
    sys.MachineType = 7;
    sys.LoadFullScale = 60;
    sys.CurMaxLoad = 60;
    sys.LoadDirection = 2;
    // Tells the two possible sources of the range captions apart. Range 2 is half the full scale,
    // so the sensor's 20 gives the expected 10, while the widened 80 would give 40.
    sys.DeforSensor[0].MaxDefor = 20;
    sys.DeforFullScale = 80; // widened by the curve axes of the last test
    shown();
    EXPECT_EQ(board->LoadRangeThreeSpeedBtn->text().toStdString(), "10kN") << "a sixth of the full scale";
    // Range 2 is not offered here, so range 3 moves up against range 1, whose width is 144.
    EXPECT_EQ(board->LoadRangeThreeSpeedBtn->x(), board->LoadRangeOneSpeedBtn->x() + 144);
    EXPECT_EQ(board->DeforRangeTwoSpeedBtn->text().toStdString(), "10kN");
    EXPECT_EQ(board->DeforTitleStaticText->text().toStdString(), "夹紧压力(kN)");
    EXPECT_EQ(board->UpDownSpeedBtn->text().toStdString(), "压");
    board->hide();

    sys.MachineType = 6;
    sys.LoadDirection = 1;
    // With this machine type the deformation scale is taken from the stroke, so 360 must turn up
    // in DeforFullScale after the show.
    sys.MaxStroke = 360;
    board->show();
    EXPECT_EQ(board->FrontMainLabel->text().toStdString(), "扭距显示板");
    EXPECT_EQ(board->DeforTitleStaticText->text().toStdString(), "试验时间(min)");
    EXPECT_EQ(board->UpDownSpeedBtn->text().toStdString(), "左");
    EXPECT_EQ(sys.DeforFullScale, 360);
    board->hide();

    // Two test spaces: tension, no direction switch, break button 24 wider.
    board = std::make_unique<TDispLoadValue>();
    sys.MachineType = 0;
    sys.DoubleSpace = true;
    // Starts in compression on purpose, so that the show has to force the direction back to 1.
    sys.LoadDirection = 2;
    // Taken before the first show, since that show widens the button. The second show further down
    // then proves that the 24 is not added again.
    const int ruptureWidth = board->RuptureSpeedBtn->width();
    board->show();
    EXPECT_EQ(sys.LoadDirection, 1);
    EXPECT_TRUE(board->UpDownSpeedBtn->isHidden());
    EXPECT_EQ(board->RuptureSpeedBtn->width(), ruptureWidth + 24);
    board->hide();
    board->show();
    EXPECT_EQ(board->RuptureSpeedBtn->width(), ruptureWidth + 24) << "grows once";
}

// Covers rows that leave nothing to choose. One force range fills the whole 288 without a caption
// and is disabled; CompressDefor likewise leaves one disabled deformation range and disables the
// extensometer button.
TEST_F(DispLoadValueShow, SingleRangeSensorsAndTheExternalDeformationMeter)
{
    sys.CurLoadSelRange = 0;
    sys.CompressDefor = true;
    sys.DeforDecimalsAuto = true;
    // The second pass shows the same board again, so a layout step that adds to the previous
    // geometry instead of computing it afresh would fail here.
    for (int showing = 0; showing < 2; ++showing) {
        board->show();
        EXPECT_EQ(board->LoadRangeOneSpeedBtn->width(), 288);
        EXPECT_TRUE(board->LoadRangeOneSpeedBtn->text().isEmpty());
        EXPECT_FALSE(board->LoadRangeOneSpeedBtn->isEnabled());
        EXPECT_EQ(visibleRange(deforButtons()), std::vector<int>{1});
        EXPECT_EQ(board->DeforRangeOneSpeedBtn->width(), 212);
        EXPECT_FALSE(board->DeforRangeOneSpeedBtn->isEnabled());
        EXPECT_FALSE(board->FreshDeforTakeSpeedBtn->isEnabled());
        // The show itself switches automatic decimals off and fixes three places, although the
        // setting was on before the first pass.
        EXPECT_FALSE(sys.DeforDecimalsAuto);
        EXPECT_EQ(sys.DeforDecimals, 3);
        board->hide();
    }
}

// Checks that the break button takes its checked state and colour from RuptureCheck, and that
// StrokeToDefor decides whether the show treats the extensometer as removed.
TEST_F(DispLoadValueShow, BreakDetectionAndExtensometerFollowTheSettings)
{
    sys.RuptureCheck = false;
    sys.StrokeToDefor = false;
    shown();
    EXPECT_FALSE(board->RuptureSpeedBtn->isChecked());
    EXPECT_EQ(fontColor(board->RuptureSpeedBtn), QColor(Qt::black));
    EXPECT_FALSE(bDeforTaken.load());
    board->hide();

    // Deformation from the displacement: the extensometer counts as removed and its button goes.
    sys.RuptureCheck = true;
    sys.StrokeToDefor = true;
    sys.CurDeforSelRange = 3;
    // Distinct readings, so that the values stored at the take can be told apart: 1.5 must land in
    // fDeforAtTake and 7.5 in fStrokeAtTake.
    fDeforValue = 1.5f;
    fStrokeValue = 7.5f;
    board->show();
    EXPECT_TRUE(board->RuptureSpeedBtn->isChecked());
    EXPECT_EQ(fontColor(board->RuptureSpeedBtn), QColor(0x80, 0, 0));
    EXPECT_TRUE(bDeforTaken.load());
    EXPECT_EQ(fDeforAtTake.load(), 1.5f);
    EXPECT_EQ(fStrokeAtTake.load(), 7.5f);
    EXPECT_TRUE(board->FreshDeforTakeSpeedBtn->isHidden());
    EXPECT_EQ(visibleRange(deforButtons()), std::vector<int>{1}) << "merged";
    // Removal is silent, also when the show does it. A beep belongs to refitting the extensometer
    // with its button.
    EXPECT_EQ(beeps, 0);
}

// The saved index counts from 0 while ranges count from 1, so a saved 2 restores range 3. The show
// behaves as if the button had been pressed, which is why the full scale follows as well.
TEST_F(DispLoadValueShow, RememberedRangesAreClickedAndShownDown)
{
    struct Case
    {
        bool save;
        int32_t index;
        int32_t selRange;
        int32_t expected; // 0: nothing restored
    };
    // In order: index 2 gives range 3; 5 gives 6; 3 lies above the highest offered index 2 and
    // falls back to range 1; -1 presses nothing; with saving off, range 1 is chosen whatever the
    // index says.
    const Case cases[] = {
        {true, 2, 5, 3}, {true, 5, 5, 6}, {true, 3, 2, 1}, {true, -1, 5, 0}, {false, 4, 5, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.save << " " << c.index << " " << c.selRange);
        sys.SaveLoadRange = c.save;
        // Set again for each case because pressing a range overwrites the saved index.
        sys.SaveLoadRangeIndex = c.index;
        sys.CurLoadSelRange = c.selRange;
        // A marker: where nothing is restored the 4 must survive, and in the other cases it must
        // be replaced.
        sys.LoadRangeIndex = 4;
        board->show();
        const int32_t range = c.expected ? c.expected : 4;
        EXPECT_EQ(sys.LoadRangeIndex, range);
        if (c.expected) {
            EXPECT_TRUE(board->loadRangeButton(c.expected)->isChecked());
            EXPECT_DOUBLE_EQ(sys.LoadRangeFullScale, 100 * LoadRangeFactors[size_t(range - 1)]);
        }
        board->hide();
    }
    // The same rule for the deformation row: saved index 3 gives range 4, whose full scale is 1.
    sys.SaveDeforRange = true;
    sys.SaveDeforRangeIndex = 3;
    sys.CurDeforSelRange = 3;
    board->show();
    EXPECT_EQ(sys.DeforRangeIndex, 4);
    EXPECT_DOUBLE_EQ(sys.DeforRangeFullScale, 1);
    EXPECT_TRUE(board->DeforRangeFourSpeedBtn->isChecked());
}

// Compares the ordered list of port writes, so a changed order fails as much as a changed value.
// The sequence is force gain, deformation gain, force hardware zero, deformation hardware zero.
TEST_F(DispLoadValueShow, CardWritesOfTheShowPerCardType)
{
    // Three different values show which zero was sent. Direction 1 must send the tension value
    // 0x81, and direction 2, further down, the compression value 0x7F.
    sys.TensionHardwareZero = 0x81;
    sys.CompressHardwareZero = 0x7F;
    sys.DeforHardwareZero = 0x90;
    sys.LoadDirection = 1;
    board->show();
    EXPECT_EQ(card.takeWrites(), (Writes{{0x301, 0x12}, {0x300, 0x12}, {0x30C, 0x81}, {0x30F, 0x90}}));
    board->hide();

    useCard(4);
    sys.CurLoadAmplify = 1;
    sys.LoadDirection = 2;
    board->show();
    EXPECT_EQ(card.takeWrites(),
              (Writes{{PciBase + 1, 0x0E}, {PciBase, 0x0A}, {PciBase + 5, 0x7F}, {PciBase + 4, 0x90}}));
    board->hide();

    // The analogue large-deformation sensor has its gain reset last.
    sys.UseLargeDefor = true;
    sys.LargeDeforType = 2;
    sys.MaxLargeDefor = 800;
    board->show();
    const Writes writes = card.takeWrites();
    ASSERT_FALSE(writes.empty());
    // Checks just the last write, because the reset must come after the gain that the show's range
    // selection sends to the same port; the other way round that gain would win.
    EXPECT_EQ(writes.back(), (SimulatedPortIo::Write{PciBase, 4}));
    EXPECT_DOUBLE_EQ(sys.DeforRangeFullScale, 800);
    board->hide();

    // With these card types the show must not touch a port at all.
    for (int32_t none : {0, 6, 7, 8}) {
        useCard(none);
        board->show();
        EXPECT_TRUE(card.takeWrites().empty()) << none;
        board->hide();
    }
}

// Shown again while a test runs (the mode switch with the interface lock
// off): the ranges and their gains, the hardware zeros, the extensometer as
// the run took it (also where the machine's own steps take it off), the
// direction and the run's deformation axis stay; the rows are laid out as
// between tests and the board counts as shown. After the run the same show
// does all of it again.
TEST_F(DispLoadValueShow, AShowDuringARunKeepsWhatTheRunSetAndTook)
{
    // One machine set-up with the run's own actions; the two flags at the end steer which buttons
    // are pressed during the run.
    struct Case
    {
        const char *name;
        int32_t machine, card;
        bool strokeToDefor, largeDefor, doubleSpace;
        bool takenInTheRun; // the extensometer's button pressed during the run
        bool deforRanges;   // the deformation row is not merged
    };
    const Case cases[] = {
        {"extensometer taken off", 0, 1, false, false, false, true, true},
        {"extensometer on", 0, 4, false, false, false, false, true},
        {"以位移代替变形", 0, 1, true, false, false, false, false},
        {"analogue large deformation", 4, 4, false, true, false, false, false},
        {"two test spaces", 1, 1, false, false, true, true, true},
        {"spring", 5, 1, false, false, false, false, false},
        {"torsion spring", 6, 4, false, false, false, false, false},
        {"cupping", 7, 1, false, false, false, false, true},
    };
    // Snapshot of everything a show could disturb. The defaulted comparison covers each member, so
    // a field added here is checked without further code, provided the lambda below fills it.
    struct State
    {
        int32_t loadRange, deforRange, direction;
        double loadScale, deforRangeScale, deforScale;
        uint8_t gainShadow;
        int32_t deforGainCode;
        bool taken, buttonDown, buttonShown;
        float deforAtTake, strokeAtTake;
        std::optional<float> removal;
        std::vector<int> loadRow, deforRow;
        std::vector<QRect> places;
        bool operator==(const State &) const = default;
    };
    // Captures the fixture and not the board, so it reads whichever board is current after each
    // case has replaced it.
    const auto state = [this] {
        // The values must stand in the order in which State declares its members. The geometry
        // list starts empty and is filled from both rows below.
        State s{sys.LoadRangeIndex,
                sys.DeforRangeIndex,
                sys.LoadDirection,
                sys.LoadRangeFullScale,
                sys.DeforRangeFullScale,
                sys.DeforFullScale,
                nPort300,
                nDeforGainCode,
                bDeforTaken.load(),
                board->FreshDeforTakeSpeedBtn->isChecked(),
                !board->FreshDeforTakeSpeedBtn->isHidden(),
                fDeforAtTake.load(),
                fStrokeAtTake.load(),
                RunExtensometerRemoval(),
                visibleRange(loadButtons()),
                visibleRange(deforButtons()),
                {}};
        for (QToolButton *b : loadButtons())
            s.places.push_back(b->geometry());
        // The deformation list may contain null entries, which have no geometry to record.
        for (QToolButton *b : deforButtons())
            if (b)
                s.places.push_back(b->geometry());
        return s;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Begins each case anew, then sets every field the case depends on before the board is
        // built and shown.
        fresh();
        useCard(c.card);
        sys.CurMaxLoad = sys.LoadFullScale = 100;
        sys.CurLoadSelRange = 5;
        sys.CurDeforSelRange = 3;
        sys.DeforSensor[0].MaxDefor = 10;
        sys.MaxStroke = 500;
        sys.MachineType = c.machine;
        sys.StrokeToDefor = c.strokeToDefor;
        sys.UseLargeDefor = c.largeDefor;
        sys.LargeDeforType = 2;
        sys.MaxLargeDefor = 800;
        sys.DoubleSpace = c.doubleSpace;
        sys.TensionHardwareZero = 0x81;
        sys.CompressHardwareZero = 0x7F;
        sys.DeforHardwareZero = 0x90;
        board = std::make_unique<TDispLoadValue>();
        // The hook belongs to the board object, so the new board needs it again, otherwise beeps
        // would no longer be counted.
        board->beep = [this] { ++beeps; };
        beeps = 0;
        fDeforValue = 1.5f;
        fStrokeValue = 7.5f;
        board->show();
        // The show between tests must write to the card, which proves that the silence expected
        // later comes from the run and not from the set-up. Taking the writes also empties the
        // log.
        ASSERT_FALSE(card.takeWrites().empty());

        // The run: its start, range 3 and deformation range 2, compression
        // (a spring program's), the extensometer off where it is taken.
        BeginRunExtensometer(sys.StrokeToDefor);
        // The flag goes up after BeginRunExtensometer has forgotten the previous run and before
        // the button is clicked, because a take counts as the run's just while this flag is set.
        bTestRunning = true;
        // Range 3 differs from the range 1 that an ordinary show would select, so a reset during
        // the run cannot go unnoticed.
        board->pressLoadRange(3);
        if (c.deforRanges)
            board->pressDeforRange(2);
        // For the machine with two test spaces an ordinary show would force direction 1, so 2
        // reveals whether that step is skipped.
        sys.LoadDirection = 2;
        if (c.takenInTheRun)
            board->FreshDeforTakeSpeedBtn->click();
        sys.DeforFullScale *= 2; // the run's curve axis widened
        const State during = state();
        const int beepsDuring = beeps;
        // Changed after the snapshot: if the show took the extensometer off a second time, the
        // stored 1.5 and 7.5 would become 3 and 9 and the comparison would fail.
        fDeforValue = 3.0f;
        fStrokeValue = 9.0f;
        // Drops the gains written by the range presses above, so that what remains afterwards
        // stems from the hidden and repeated show.
        card.clearWrites();
        takeRequests();

        board->hide();
        board->show();
        EXPECT_TRUE(card.takeWrites().empty());
        EXPECT_TRUE(state() == during);
        // Already part of the comparison above; checked separately so that a failure prints the
        // differing rectangles instead of a bare false.
        EXPECT_EQ(state().places, during.places);
        EXPECT_EQ(beeps, beepsDuring);
        // The extensometer counts as off when the button was pressed, or when the set-up takes the
        // deformation from elsewhere: displacement, the spring types 5 and 6, or the
        // large-deformation sensor.
        EXPECT_EQ(c.takenInTheRun || c.strokeToDefor || c.machine == 5 || c.machine == 6 || c.largeDefor,
                  bDeforTaken.load());

        // Between tests the show acts as ever: range 1, its gain and the zeros.
        bTestRunning = false;
        board->hide();
        board->show();
        EXPECT_EQ(sys.LoadRangeIndex, 1);
        EXPECT_FALSE(card.takeWrites().empty());
        // The button's take is now missing from the condition: the show after the run puts the
        // extensometer back on, and just the set-ups without one keep it off.
        EXPECT_EQ(bDeforTaken.load(), c.strokeToDefor || c.machine == 5 || c.machine == 6 || c.largeDefor);
        board->hide();
    }
}

class DispLoadValueRanges : public BoardFixture
{
};

// Follows one click through its steps: storing is paused, the display timer stops, the gain is
// written, and then settings, adjustment form, dial and curve axes take the new full scale.
TEST_F(DispLoadValueRanges, RangeClickPausesFirstThenSwitchesAndRelabels)
{
    TTestCtrlNoStroke panel;
    TLoadAdjust adjust;
    // A different value per range, so the form's 10020 proves that the third entry was read.
    sys.CurUpAdjust = {10000, 10010, 10020, 10030, 10040, 10050};
    sys.AxisAutoFit = false;
    shown();
    const int stopsBefore = dispTimerStops;
    const int resetsBefore = axisResets;
    // Marks the adjustment of range 3 as edited. An untouched entry would have its saved copy
    // refreshed with the current value, as the deformation form shows in the next test.
    adjust.AdjustTouched[2] = true;
    adjust.SavedAdjust[2] = 9999;
    // The gain is merged into the port shadow. From 0xA5 to 0xB9 the top three bits, 101, stay and
    // the low five change.
    nPort301 = 0xA5;

    board->LoadRangeThreeSpeedBtn->click();

    EXPECT_EQ(dispTimerStops, stopsBefore + 1);
    // The fixture noted the state at the moment of the stop: no write yet, pause already on. With
    // the order reversed, the display could still show a reading taken at the new gain with the
    // old scale.
    EXPECT_EQ(writesAtStop, 0u) << "the display stopped before the gain was written";
    EXPECT_TRUE(pausedAtStop);
    EXPECT_EQ(card.takeWrites(), (Writes{{0x301, 0xB9}}));
    EXPECT_EQ(sys.LoadRangeIndex, 3);
    // Stored from 0, so range 3 is remembered as 2, the form in which a later show restores it.
    EXPECT_EQ(sys.SaveLoadRangeIndex, 2);
    EXPECT_DOUBLE_EQ(sys.LoadRangeFullScale, 20);
    EXPECT_TRUE(bRangeChanged.load());
    EXPECT_TRUE(bStorePaused.load());
    EXPECT_EQ(adjust.RangeEdit->text().toStdString(), "20");
    EXPECT_EQ(adjust.RangeGroupBox->title().toStdString(), "调整20kN档");
    EXPECT_EQ(adjust.AdjustEdit->text().toStdString(), "10020");
    EXPECT_EQ(adjust.SavedAdjust[2], 9999) << "a changed value keeps its saved one";
    EXPECT_EQ(panel.LoadShockwaveFlash->scale().value("TextField3").toStdString(), "12");
    EXPECT_EQ(panel.LoadShockwaveFlash->FlashVars().toStdString(), "_level0.MaxTextField=20");
    EXPECT_EQ(axisResets, resetsBefore + 1);

    // The same range again repeats every step; with automatic axes they keep their extent.
    sys.AxisAutoFit = true;
    board->LoadRangeThreeSpeedBtn->click();
    EXPECT_EQ(card.takeWrites(), (Writes{{0x301, 0xB9}}));
    EXPECT_EQ(axisResets, resetsBefore + 1);
    EXPECT_EQ(dispTimerStops, stopsBefore + 2);

    // Range 6 without a code in gain set 1: nothing written, all else follows.
    sys.CurLoadAmplify = 1;
    board->LoadRangeSixSpeedBtn->click();
    EXPECT_TRUE(card.takeWrites().empty());
    // The shadow keeps the previous code as well, so it still agrees with what was last sent to
    // the port.
    EXPECT_EQ(nPort301, 0xB9);
    EXPECT_EQ(sys.LoadRangeIndex, 6);
    EXPECT_DOUBLE_EQ(sys.LoadRangeFullScale, 2);
    EXPECT_EQ(panel.LoadShockwaveFlash->scale().value("MaxTextField").toStdString(), "2");
}

// The deformation counterpart of a range click. The dial shows the force, so its variables must be
// the same before and after.
TEST_F(DispLoadValueRanges, DeformationRangeLeavesTheDialAlone)
{
    TTestCtrlNoStroke panel;
    TDeforAdjust adjust;
    sys.CurDeforAdjust = {10000, 10100, 10200, 10300};
    sys.CurDeforAmplify = 1;
    shown();
    const QString dial = panel.LoadShockwaveFlash->FlashVars();
    // Here too the shadow's top three bits survive: 0xE0 becomes 0xF4.
    nPort300 = 0xE0;
    board->DeforRangeTwoSpeedBtn->click();
    EXPECT_EQ(card.takeWrites(), (Writes{{0x300, 0xF4}}));
    EXPECT_DOUBLE_EQ(sys.DeforRangeFullScale, 5);
    EXPECT_EQ(sys.SaveDeforRangeIndex, 1);
    EXPECT_EQ(adjust.RangeGroupBox->title().toStdString(), "调整5mm档");
    EXPECT_EQ(adjust.AdjustEdit->text().toStdString(), "10100");
    // Nobody has edited this entry, so the saved copy follows the current adjustment value.
    EXPECT_EQ(adjust.SavedAdjust[1], 10100);
    EXPECT_EQ(panel.LoadShockwaveFlash->FlashVars(), dial);
    EXPECT_TRUE(bStorePaused.load());
}

// Each tick uses up 2 units of the settle time. While the pause lasts no sample may be stored, and
// the latest click decides when it ends.
TEST_F(DispLoadValueRanges, TheTickStoresNothingUntilTheLatestChangeHasSettled)
{
    useCard(9);               // acquires nothing; gains go to the ISA ports
    sys.RangeSettleTime = 50; // 25 ticks
    shown();
    tick(30); // the show's own range changes settle
    takeRequests();
    nCurvePeriod = 2; // a sample every tick
    bTestRunning = true;

    board->LoadRangeTwoSpeedBtn->click();
    // Leaves 5 of the 25 ticks. If the second click did not restart the count, the pause would end
    // during the 24 ticks that follow.
    tick(20);
    EXPECT_EQ(nSampleIndex.load(), 0);
    // A second change during the pause waits its whole settle time again.
    board->DeforRangeTwoSpeedBtn->click();
    tick(24);
    EXPECT_EQ(nSampleIndex.load(), 0);
    EXPECT_TRUE(takeRequests().empty());
    // The 25th tick after the second click ends the pause, posts a single request for both changes
    // and stores its own sample.
    tick();
    const auto requests = takeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, TickRequestKind::RangeSettled);
    EXPECT_TRUE(RangeSettleIsLatest(requests[0].arg));
    EXPECT_FALSE(bStorePaused.load());
    EXPECT_EQ(nSampleIndex.load(), 1) << "the settling tick stores again";
}

// A settle request can still be waiting when the next click comes. Its argument identifies the
// change it belongs to, so the receiver can recognise it as outdated and leave the timers off.
TEST_F(DispLoadValueRanges, AClickAfterTheSettleWasPostedKeepsThePause)
{
    useCard(9);
    sys.RangeSettleTime = 10;
    shown();
    // A settle time of 10 takes 5 ticks, so 10 ticks are ample for the changes made by the show;
    // their requests are then discarded.
    tick(10);
    takeRequests();

    board->LoadRangeTwoSpeedBtn->click();
    tick(5);
    const auto first = takeRequests();
    ASSERT_EQ(first.size(), 1u);
    // The operator clicks again before the GUI takes the request: the timers stay off.
    board->LoadRangeThreeSpeedBtn->click();
    EXPECT_FALSE(RangeSettleIsLatest(first[0].arg));
    EXPECT_TRUE(bStorePaused.load());
    // The new pause runs its full 5 ticks: nothing after four, the request on the fifth.
    tick(4);
    EXPECT_TRUE(takeRequests().empty());
    tick();
    const auto second = takeRequests();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(RangeSettleIsLatest(second[0].arg));
}

// A range pressed while the board is not on screen settles in the same time.
TEST_F(DispLoadValueRanges, HiddenBoardEndsThePauseInItsSettleTime)
{
    useCard(9);
    sys.RangeSettleTime = 10;
    // Guards the premise, since the pause must end through the ticks alone without the board ever
    // being shown.
    ASSERT_TRUE(board->isHidden());
    board->LoadRangeTwoSpeedBtn->click();
    tick(4);
    EXPECT_TRUE(bStorePaused.load());
    EXPECT_TRUE(takeRequests().empty());
    tick();
    EXPECT_FALSE(bStorePaused.load());
    const auto requests = takeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, TickRequestKind::RangeSettled);
}

TEST_F(DispLoadValueRanges, AutomaticRangeMovesOneStepUpAtTheThreshold)
{
    sys.AutoRangeThreshold = 50;
    shown();
    struct Case
    {
        int32_t range;
        float force;
        int32_t expected;
    };
    // Full scales 100, 50, 20, 10, 5, 2: the threshold is half the current one.
    const Case cases[] = {{2, 25.0f, 1}, {2, 24.99f, 2}, {2, -25.0f, 1}, {1, 1000.0f, 1},
                          {6, 1.0f, 5},  {6, 0.99f, 6},  {4, -5.0f, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.force);
        // Each case presses its own starting range, as the previous one may have moved it. Range 1
        // is the largest, so even 1000 has nowhere to go.
        board->pressLoadRange(c.range);
        fLoadValue = c.force;
        board->AutoRangeLoad();
        EXPECT_EQ(sys.LoadRangeIndex, c.expected);
        EXPECT_TRUE(board->loadRangeButton(c.expected)->isChecked());
    }
    board->pressDeforRange(4); // 1 mm
    // Just under half of 1 mm, so range 4 stays; -0.5 then meets the limit exactly and moves to
    // range 3.
    fDeforValue = -0.49f;
    board->AutoRangeDefor();
    EXPECT_EQ(sys.DeforRangeIndex, 4);
    fDeforValue = -0.5f;
    board->AutoRangeDefor();
    EXPECT_EQ(sys.DeforRangeIndex, 3);
    board->pressDeforRange(1);
    fDeforValue = 100;
    board->AutoRangeDefor();
    EXPECT_EQ(sys.DeforRangeIndex, 1);
}

class DispLoadValueLeds : public BoardFixture
{
};

// The board remembers sign and digits of each display and redraws when they differ. The digits
// have a fixed width that follows the full scale: two decimals at 100, three at 10.
TEST_F(DispLoadValueLeds, DisplayTickDrawsOnlyWhatChanged)
{
    sys.LoadDecimalsAuto = true;
    sys.DeforDecimalsAuto = true;
    shown();
    fLoadValue = -3.5f;
    fLoadPeak = 12.25f;
    fDeforValue = 0.0f;
    board->ShowLoadDeforValues();
    EXPECT_EQ(board->ShownLoadSign, QLatin1Char('-'));
    EXPECT_EQ(board->ShownLoadText.toStdString(), "003.50");
    EXPECT_EQ(board->ShownPeakText.toStdString(), "012.25");
    EXPECT_EQ(board->ShownDeforSign, QLatin1Char(' '));
    EXPECT_EQ(board->ShownDeforText.toStdString(), "00.000");

    // A pixel marked by hand stays: an unchanged tick draws nothing.
    QImage &image = board->DispLoadRealImage->image;
    image.setPixel(0, 0, qRgb(1, 2, 3));
    // A deep copy, while image is a reference to the live picture. Any redraw would therefore show
    // up as a difference, including one that wipes the marked pixel.
    const QImage before = image.copy();
    board->ShowLoadDeforValues();
    EXPECT_EQ(image, before);

    // Negative zero must not show a minus sign, so the sign cannot be taken from the sign bit.
    fLoadValue = -0.0f;
    board->ShowLoadDeforValues();
    EXPECT_EQ(board->ShownLoadSign, QLatin1Char(' '));
    EXPECT_EQ(board->ShownLoadText.toStdString(), "000.00");
    EXPECT_NE(image, before);

    // Below a full scale of 0.05 the force and peak LEDs keep what they show.
    sys.LoadRangeFullScale = 0.03;
    fLoadValue = 0.01f;
    board->ShowLoadDeforValues();
    EXPECT_EQ(board->ShownLoadText.toStdString(), "000.00");
    EXPECT_EQ(board->ShownPeakText.toStdString(), "012.25");
}

// The board keeps the addresses of the frames it is given and fills them in place. The size of the
// dots and the distance between cells differ between the force and the peak display.
TEST_F(DispLoadValueLeds, LedsUseTheFramesTheyAreGiven)
{
    LEDFRAME load{}, peak{}, defor{};
    board->useLedFrames(&load, &peak, &defor);
    EXPECT_EQ(board->LoadLedFrame, &load);
    EXPECT_EQ(load[1].DotRadius, 3);
    EXPECT_EQ(peak[1].DotRadius, 1);
    EXPECT_EQ(defor[0].OnColor, 0xFFFF00);
    EXPECT_EQ(load[1].Segment[0][0].x - load[0].Segment[0][0].x, 27) << "cell pitch";
    EXPECT_EQ(peak[1].Segment[0][0].x - peak[0].Segment[0][0].x, 10);
}

class DispLoadValueCommands : public BoardFixture
{
};

// A click swaps directions 1 and 2, and the caption and the arrow on the stroke board follow. The
// arrow's picture is exchanged although the arrow is hidden.
TEST_F(DispLoadValueCommands, DirectionSwitchTogglesCaptionAndArrow)
{
    sys.LoadDirection = 1;
    shown();
    board->UpDownSpeedBtn->click();
    EXPECT_EQ(sys.LoadDirection, 2);
    EXPECT_EQ(board->UpDownSpeedBtn->text().toStdString(), "压");
    EXPECT_TRUE(stroke->RunUpDownSymbolImage->isHidden());
    EXPECT_EQ(stroke->RunUpDownSymbolImage->picture().toImage(), Res->RunDownImage->picture().toImage());
    board->UpDownSpeedBtn->click();
    EXPECT_EQ(sys.LoadDirection, 1);
    EXPECT_EQ(board->UpDownSpeedBtn->text().toStdString(), "拉");

    QString title;
    // Kept in a named object so that the replaced caption function stays in place until the end of
    // the test, as long as the title it writes to.
    const ScopedValue caption(TDataBoardFrame::SetMainCaption, [&title](const QString &t) { title = t; });
    sys.MachineType = 6;
    board->UpDownSpeedBtn->click();
    EXPECT_EQ(board->UpDownSpeedBtn->text().toStdString(), "右");
    EXPECT_EQ(title.toStdString(), "微机控制扭转弹簧试验机测控系统--右旋");

    // Neither tension nor compression: the click must leave direction and caption as they are.
    sys.LoadDirection = 3;
    board->UpDownSpeedBtn->click();
    EXPECT_EQ(sys.LoadDirection, 3);
    EXPECT_EQ(board->UpDownSpeedBtn->text().toStdString(), "右");
}

// Clicks the three buttons in turn and checks the shared values they change, not just their looks.
TEST_F(DispLoadValueCommands, PeakBreakAndExtensometer)
{
    shown();
    fLoadPeak = 50;
    fLoadValue = 20;
    board->FreshLoadPeakSpeedBtn->click();
    EXPECT_EQ(fLoadPeak.load(), 20.0f) << "the present force, also below the old peak";

    // Puts the button down without a click; in Qt setChecked() does not emit clicked(), so the
    // next click is the first to run the handler and releases the button.
    board->RuptureSpeedBtn->setChecked(true);
    board->RuptureSpeedBtn->click(); // up
    EXPECT_FALSE(sys.RuptureCheck);
    EXPECT_EQ(fontColor(board->RuptureSpeedBtn), QColor(Qt::black));
    board->RuptureSpeedBtn->click();
    EXPECT_TRUE(sys.RuptureCheck);
    EXPECT_EQ(fontColor(board->RuptureSpeedBtn), QColor(0x80, 0, 0));

    fDeforValue = 2.5f;
    fStrokeValue = 40;
    board->FreshDeforTakeSpeedBtn->click(); // down: removed
    EXPECT_TRUE(bDeforTaken.load());
    EXPECT_EQ(fDeforAtTake.load(), 2.5f);
    EXPECT_EQ(fStrokeAtTake.load(), 40.0f);
    EXPECT_EQ(board->FreshDeforTakeSpeedBtn->palette().color(QPalette::Button), QColor(Qt::red));
    EXPECT_EQ(beeps, 0);
    board->FreshDeforTakeSpeedBtn->click(); // up: refitted
    // Refitting clears both values stored at the take and, unlike the removal, beeps.
    EXPECT_FALSE(bDeforTaken.load());
    EXPECT_EQ(fDeforAtTake.load(), 0.0f);
    EXPECT_EQ(fStrokeAtTake.load(), 0.0f);
    EXPECT_EQ(beeps, 1);
}

// Where a run's extensometer came off is the deformation at its first take
// by the button (which the automatic removal presses as well), kept through a
// deformation zero and a re-fit, which both rewrite the deformation at the
// take; a take while no test runs is none of a run's.
TEST_F(DispLoadValueCommands, ARunKeepsWhereItsExtensometerFirstCameOff)
{
    shown();
    BeginRunExtensometer(false);
    fDeforValue = 1.5f;
    board->FreshDeforTakeSpeedBtn->click(); // down before the run's flag
    board->FreshDeforTakeSpeedBtn->click(); // up
    // Infinity means that the run has no removal yet. The take above happened before the flag was
    // set and so does not count.
    EXPECT_EQ(RunExtensometerRemoval(), std::numeric_limits<float>::infinity());

    bTestRunning = true;
    fDeforValue = 2.5f;
    fStrokeValue = 40;
    board->FreshDeforTakeSpeedBtn->click(); // down
    EXPECT_EQ(RunExtensometerRemoval(), 2.5f);
    // Moves the deformation at the take from 2.5 to 0 while the run's own record keeps 2.5. The
    // two must stay separate values.
    board->ZeroDeforAdSpeedBtn->click();
    EXPECT_EQ(fDeforAtTake.load(), 0.0f);
    board->FreshDeforTakeSpeedBtn->click(); // up: re-fitted
    fDeforValue = 4;
    board->FreshDeforTakeSpeedBtn->click(); // down again
    EXPECT_EQ(fDeforAtTake.load(), 4.0f);
    EXPECT_EQ(RunExtensometerRemoval(), 2.5f);
    bTestRunning = false;

    // The next start forgets it.
    BeginRunExtensometer(false);
    EXPECT_EQ(RunExtensometerRemoval(), std::numeric_limits<float>::infinity());
}

// Zeroing stores the current count as software zero for the present direction and range. A large
// count brings up a question first, and Yes means that the operator will do the hardware zero
// instead.
TEST_F(DispLoadValueCommands, ForceZeroAsksAboveATenthOfTheRange)
{
    shown();
    board->pressLoadRange(3);
    sys.LoadDirection = 1;
    // Exactly at the limit and negative, so the magnitude is compared and the limit itself already
    // asks. The limit is a tenth of 8000 counts.
    nLoadAD = -800;
    messages.answers = {MsgAnswer::Yes};
    board->ZeroLoadAdSpeedBtn->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.toStdString(), "软件零点大于当前量程的10%! 请先进行硬件调零...");
    EXPECT_EQ(messages.shown[0].caption.toStdString(), "警告");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    // After Yes nothing is stored; No, just below, stores the -800.
    EXPECT_EQ(sys.TensionSoftwareZero[2], 0);

    messages.answers = {MsgAnswer::No};
    board->ZeroLoadAdSpeedBtn->click();
    EXPECT_EQ(sys.TensionSoftwareZero[2], -800);

    // One count below the limit: it is stored without a question, which is why the number of
    // messages stays at 2.
    nLoadAD = 799;
    sys.LoadDirection = 2;
    board->ZeroLoadAdSpeedBtn->click();
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(sys.CompressSoftwareZero[2], 799);
    EXPECT_EQ(sys.TensionSoftwareZero[2], -800);

    // The dialog shows the zero of the present direction and range, and resets that one.
    TLoadSoftwareZero dialog(board.get());
    dialog.FormShow();
    // 799 of 8000 counts is 9.9875 percent, shown rounded as 9.99.
    EXPECT_EQ(dialog.RateEdit->text().toStdString(), "9.99");
    EXPECT_EQ(dialog.zeroEdit->text().toStdString(), "799.00");
    dialog.SpeedButton1Click();
    EXPECT_EQ(sys.CompressSoftwareZero[2], 0);
    EXPECT_EQ(sys.TensionSoftwareZero[2], -800);
    EXPECT_EQ(dialog.zeroEdit->text().toStdString(), "0.00");

    // This direction has no zero entry, so the dialog has to cope without one and shows a rate of
    // 0.0.
    sys.LoadDirection = 3;
    TLoadSoftwareZero none(board.get());
    none.FormShow();
    EXPECT_EQ(none.RateEdit->text().toStdString(), "0.0");

    board->ClearAllLoadzeroSubMenuClick();
    sys.DeforSoftwareZero[1] = 5;
    // The bitwise OR is 0 just when both entries are, so one comparison covers both directions of
    // each range.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sys.TensionSoftwareZero[size_t(i)] | sys.CompressSoftwareZero[size_t(i)], 0);
    EXPECT_EQ(sys.DeforSoftwareZero[1], 5);
    board->N4Click();
    EXPECT_EQ(sys.DeforSoftwareZero[1], 0);
}

// The demonstration's counts are synthetic: after a stopped test they are
// no longer the stop's, so that a zero taken then holds about 0, as on a
// card whose counts stay live. The shown force is the replay's.
TEST_F(DispLoadValueCommands, ADemonstrationZeroAfterAStoppedTestHoldsAboutZero)
{
    useCard(0);
    shown();
    // Points into the table at the entry for the present direction and range, so the result of the
    // zero button can be read directly. The 77 stored next shows whether the button wrote
    // anything.
    int32_t *zero = LoadZeroEntry(sys, sys.LoadDirection, sys.LoadRangeIndex);
    ASSERT_NE(zero, nullptr);
    *zero = 77;
    bTestRunning = true;
    // The demonstration produces a reading every 25 ticks. The two checks that follow make sure
    // the counts are well away from 0 before the stop.
    tick(25 * 300); // 300 synthetic readings
    ASSERT_GT(nLoadAD.load(), 100);
    ASSERT_GT(nDeforAD.load(), 100);

    // The stop: the stored curve is replayed and holds its last point.
    bTestRunning = false;
    constexpr int32_t points = 8;
    for (int32_t i = 0; i < points; ++i) {
        LoadCurve[i] = -9.6f * float(i + 1);
        DeforCurve[i] = 0.25f * float(i);
    }
    nCurveCount = points;
    // The replay index stands past the last point, so the tick holds that point: -9.6 times 8 is
    // -76.8 for the force, 0.25 times 7 is 1.75 for the deformation.
    nDemoIndex = points;
    tick();
    EXPECT_FLOAT_EQ(fLoadValue.load(), -76.8f);
    EXPECT_FLOAT_EQ(fDeforValue.load(), 1.75f);
    EXPECT_EQ(nLoadAD.load(), 0);
    EXPECT_EQ(nDeforAD.load(), 0);

    board->ZeroLoadAdSpeedBtn->click();
    EXPECT_EQ(*zero, 0);
    EXPECT_TRUE(messages.shown.empty());
    // The shown force comes from the replayed curve and not from the counts, so the new zero must
    // not shift it.
    tick();
    EXPECT_FLOAT_EQ(fLoadValue.load(), -76.8f);
}

// One button, several meanings: what gets zeroed depends on the source of the deformation. The
// cases run one after the other on the same settings, and the 300 stored first serves as a check
// that later cases leave that entry alone.
TEST_F(DispLoadValueCommands, DeformationZeroBySource)
{
    shown();
    board->pressDeforRange(3);
    nDeforAD = 300;

    // Extensometer on the card: the range's software zero.
    board->ZeroDeforAdSpeedBtn->click();
    EXPECT_EQ(sys.DeforSoftwareZero[2], 300);

    // Extensometer removed: the displacement-derived deformation restarts.
    bDeforTaken = true;
    fDeforAtTake = 3;
    fStrokeValue = 12;
    // Large enough to raise the question if the count were used. No message appears and the entry
    // stays 300, so with the extensometer off the count is ignored.
    nDeforAD = 5000;
    board->ZeroDeforAdSpeedBtn->click();
    EXPECT_EQ(fDeforAtTake.load(), 0.0f);
    EXPECT_EQ(fStrokeAtTake.load(), 12.0f);
    EXPECT_EQ(sys.DeforSoftwareZero[2], 300);
    EXPECT_TRUE(messages.shown.empty());
    bDeforTaken = false;

    // Two encoders: their counts are the new base and the deformation reads 0 at once.
    sys.UseLargeDefor = true;
    sys.LargeDeforType = 0;
    nLargeDefor1Total = 1234;
    nLargeDefor2Total = -55;
    fLargeDefor1 = 4;
    fDeforValue = 4;
    board->ZeroDeforAdSpeedBtn->click();
    EXPECT_EQ(nLargeDefor1Zero.load(), 1234);
    EXPECT_EQ(nLargeDefor2Zero.load(), -55);
    EXPECT_EQ(fLargeDefor1.load(), 0.0f);
    EXPECT_EQ(fDeforValue.load(), 0.0f);

    // Analogue sensor in range 3: entry 0, after the operator's No.
    sys.LargeDeforType = 2;
    messages.answers = {MsgAnswer::No};
    board->ZeroDeforAdSpeedBtn->click();
    // The analogue sensor has a single range and uses entry 0, although range 3 is still selected.
    EXPECT_EQ(sys.DeforSoftwareZero[0], 5000);
    EXPECT_EQ(sys.DeforSoftwareZero[2], 300);
    TDeforSoftwareZero dialog(board.get());
    dialog.FormShow();
    EXPECT_EQ(dialog.zeroEdit->text().toStdString(), "300.00") << "the dialog follows the range";
    sys.UseLargeDefor = false;

    // Spring: the present displacement is the free height.
    float freeHeight = 0;
    // Redirects the free height to a local variable, so that the value written by the button can
    // be read here.
    SetSpecimenFields(&so, &lo, &freeHeight);
    sys.MachineType = 5;
    fStrokeValue = 87.5f;
    fDeforValue = 3;
    board->ZeroDeforAdSpeedBtn->click();
    EXPECT_EQ(freeHeight, 87.5f);
    EXPECT_EQ(fDeforValue.load(), 0.0f);
    // Must be undone before the local variable goes out of scope, or the registered pointer would
    // dangle. It is written with this-> because the local hides the member of the same name.
    SetSpecimenFields(&so, &lo, &this->freeHeight);

    // Torsion spring: nothing.
    sys.MachineType = 6;
    nDeforAD = 100;
    board->ZeroDeforAdSpeedBtn->click();
    EXPECT_EQ(sys.DeforSoftwareZero[2], 300);
}

// The results are the Windows hit-test codes: 2 for the caption, which makes the window draggable,
// 1 for the client area and 0 for nowhere. The strip covers the top 20 rows, 0 to 19.
TEST_F(DispLoadValueCommands, TitleStripDragsUnlessLocked)
{
    bool locked = false;
    // The function is asked at each hit test, so changing the variable later takes effect without
    // connecting it again.
    board->boardsLocked = [&locked] { return locked; };
    board->move(100, 100);
    board->show();
    const QPoint strip = board->mapToGlobal(QPoint(200, 10));
    const QPoint client = board->mapToGlobal(QPoint(200, 60));
    EXPECT_EQ(board->WMNCHitTest(strip), 2);
    EXPECT_EQ(board->WMNCHitTest(client), 1);
    EXPECT_EQ(board->WMNCHitTest(board->mapToGlobal(QPoint(200, 19))), 2);
    EXPECT_EQ(board->WMNCHitTest(board->mapToGlobal(QPoint(200, 20))), 1);
    locked = true;
    EXPECT_EQ(board->WMNCHitTest(strip), 0);
    EXPECT_EQ(stroke->WMNCHitTest(stroke->mapToGlobal(QPoint(10, 10))), 2) << "not wired to the lock here";
    stroke->boardsLocked = [&locked] { return locked; };
    EXPECT_EQ(stroke->WMNCHitTest(stroke->mapToGlobal(QPoint(10, 10))), 0);
}

// Checks the actual dragging with mouse events, where the previous test checks just the hit-test
// answer.
TEST_F(DispLoadValueCommands, PressOnTheStripMovesTheBoard)
{
    bool locked = false;
    board->boardsLocked = [&locked] { return locked; };
    board->move(100, 100);
    board->show();
    // Sends press, move and release directly to the board. Both global points are computed before
    // the press, because the board moves during the drag and mapToGlobal() would then give shifted
    // results.
    const auto drag = [this](QPoint from, QPoint to) {
        const QPoint fromGlobal = board->mapToGlobal(from);
        const QPoint toGlobal = fromGlobal + (to - from);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(fromGlobal), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent() returns after the event has been handled, so the position can be compared
        // straight after the drag without an event loop.
        QCoreApplication::sendEvent(board.get(), &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(toGlobal), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(board.get(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), QPointF(toGlobal), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(board.get(), &release);
    };
    const QPoint start = board->pos();
    drag(QPoint(200, 8), QPoint(230, 48));
    // The board moves by the distance between the two points: (230, 48) minus (200, 8) is (30,
    // 40). The two later drags must leave it there.
    EXPECT_EQ(board->pos(), start + QPoint(30, 40));
    drag(QPoint(200, 60), QPoint(230, 100)); // below the strip
    EXPECT_EQ(board->pos(), start + QPoint(30, 40));
    locked = true;
    drag(QPoint(200, 8), QPoint(230, 48));
    EXPECT_EQ(board->pos(), start + QPoint(30, 40)) << "no drag while the boards are locked";
}
