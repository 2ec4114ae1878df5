/*
 * Builds a stroke board and a load value board for each test on top of preset ranges, and replaces
 * the load board's outward calls with counters. A test usually calls shown() first, acts on the
 * board, then reads the card writes, the counters or the range buttons still on view. The hooks
 * capture the fixture, so the board must not outlive it; TearDown destroys it first.
 */
#pragma once
// Board tests: the value boards on a fresh tick machine (its own records and a
// simulated ISA card), the image store, a recording message service, and the
// calibration dialogs and the no-displacement panel the range buttons reach.

#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/settings/DeforAdjustForm.h"
#include "kovratest/settings/LoadAdjustForm.h"
#include "kovratest/tick/TickMachine.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QToolButton>

#include <memory>

class BoardFixture : public ::testing::Test, public TickMachine
{
protected:
    void SetUp() override
    {
        EnsureRes();
        useCard(1);
        sys.CurMaxLoad = 100;
        sys.LoadFullScale = 100;
        sys.CurLoadSelRange = 5;
        sys.CurDeforSelRange = 3;
        sys.DeforSensor[0].MaxDefor = 10;
        sys.MaxStroke = 500;
        sys.AxisAutoFit = true;
        stroke = std::make_unique<TDispStroke>();
        board = std::make_unique<TDispLoadValue>();
        board->disableDispTimer = [this] {
            // The write count and pause flag are sampled inside the call, so a test can check
            // order: 0 writes here after shown() means the timer stopped before any new card
            // write. A later stop overwrites both.
            ++dispTimerStops;
            writesAtStop = card.writes().size();
            pausedAtStop = bStorePaused.load();
        };
        board->resetCurveAxes = [this] { ++axisResets; };
        board->beep = [this] { ++beeps; };
    }

    void TearDown() override
    {
        board.reset();
        stroke.reset();
        // A null receiver drops the posted events of every object, so none queued here runs in a
        // later test.
        QCoreApplication::removePostedEvents(nullptr);
    }

    // Shows the board (its show runs) and forgets what the show wrote and asked.
    TDispLoadValue &shown()
    {
        // The clearing must follow the show. The counters are not reset, so calls made by the show
        // stay counted.
        board->show();
        card.clearWrites();
        takeRequests();
        return *board;
    }

    std::vector<int> visibleRange(const std::array<QToolButton *, 6> &buttons) const
    {
        std::vector<int> shownRanges;
        // Ranges count from 1: buttons 0 and 4 unhidden give {1, 5}. Null entries, which pad the
        // four deformation buttons to six, are skipped.
        for (size_t k = 0; k < buttons.size(); ++k)
            if (buttons[k] && !buttons[k]->isHidden())
                shownRanges.push_back(int(k + 1));
        return shownRanges;
    }

    std::array<QToolButton *, 6> loadButtons() const
    {
        return {board->LoadRangeOneSpeedBtn,  board->LoadRangeTwoSpeedBtn,  board->LoadRangeThreeSpeedBtn,
                board->LoadRangeFourSpeedBtn, board->LoadRangeFiveSpeedBtn, board->LoadRangeSixSpeedBtn};
    }
    std::array<QToolButton *, 6> deforButtons() const
    {
        return {board->DeforRangeOneSpeedBtn,
                board->DeforRangeTwoSpeedBtn,
                board->DeforRangeThreeSpeedBtn,
                board->DeforRangeFourSpeedBtn,
                nullptr,
                nullptr};
    }

    AnsweringMessageService messages;
    std::unique_ptr<TDispStroke> stroke;
    std::unique_ptr<TDispLoadValue> board;
    int dispTimerStops = 0;
    size_t writesAtStop = 0;
    bool pausedAtStop = false;
    int axisResets = 0;
    int beeps = 0;
};
