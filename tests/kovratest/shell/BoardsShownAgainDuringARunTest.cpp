// 分析 then 试验 while a test runs, with the interface lock off, on the whole
// program over an ISA card: the value board shown again keeps the ranges,
// their gains, the extensometer as the run took it and the direction, the
// automatic removal does not come again, and the panel shown again leaves the
// drive running. Between tests the same switch sets the board and stops the
// drive as ever.
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlFixture.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <QToolButton>

#include <algorithm>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace boards_shown_again {

struct Case
{
    const char *name;
    int32_t machineType, board;
    bool strokeToDefor; // 以位移代替变形: the start takes the extensometer off
};

const Case Cases[] = {
    {"ExtensometerTakenOffByTheAutomaticRemoval", 0, 1, false},
    {"DisplacementForDeformation", 0, 1, true},
    // The board takes the extensometer off at each show between tests; the
    // start refits it and the automatic removal takes it off.
    {"SpringMachine", 5, 101, false},
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// What the run set and took that a show could change.
struct RunState
{
    int32_t loadRange = 0, deforRange = 0, direction = 0;
    double loadRangeScale = 0;
    uint8_t gainShadow = 0;
    bool taken = false, buttonDown = false;
    float deforAtTake = 0, strokeAtTake = 0;
    std::optional<float> removal;
    bool operator==(const RunState &) const = default;
};

void PrintTo(const RunState &s, std::ostream *os)
{
    *os << "ranges " << s.loadRange << "/" << s.deforRange << " direction " << s.direction << " gain "
        << int(s.gainShadow) << " taken " << s.taken << "/" << s.buttonDown << " at " << s.deforAtTake << "/"
        << s.strokeAtTake << " removal " << (s.removal ? *s.removal : -1.0f);
}

class BoardsShownAgainDuringARun : public StartupFormsFixture, public ::testing::WithParamInterface<Case>
{
protected:
    static RunState runState()
    {
        return {SysPara->LoadRangeIndex,
                SysPara->DeforRangeIndex,
                SysPara->LoadDirection,
                SysPara->LoadRangeFullScale,
                nPort300,
                bDeforTaken.load(),
                DispLoadValue->FreshDeforTakeSpeedBtn->isChecked(),
                fDeforAtTake.load(),
                fStrokeAtTake.load(),
                RunExtensometerRemoval()};
    }

    void analysisThenTest()
    {
        frame->AnalyseToolButtonClick();
        settle();
        ASSERT_FALSE(DispLoadValue->isVisible());
        frame->TestToolButtonClick();
        settle();
        ASSERT_TRUE(DispLoadValue->isVisible());
        ASSERT_TRUE(TestCtrl->isVisible());
    }

    // The tick's control step: what the panel posted takes effect; true when
    // it stopped the drive.
    bool controlStepStops()
    {
        ApplyPendingControlCommand(*TestPara, drive);
        PublishControlState(*TestPara);
        const std::vector<RecordingDrive::Call> calls = drive.take();
        return std::find(calls.begin(), calls.end(), RecordingDrive::stop()) != calls.end();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    RecordingDrive drive;
};

TEST_P(BoardsShownAgainDuringARun, KeepWhatTheRunSetAndTook)
{
    const Case &c = GetParam();
    startWith(
        c.machineType,
        QStringLiteral("LockInterfaceForTest=0\r\n坐标自适应=0\r\nStrokeToDefor=%1\r\n数据板类型=%2\r\n")
            .arg(int(c.strokeToDefor))
            .arg(c.board),
        1);
    frame->TestDataToolButtonClick();
    settle();
    ASSERT_EQ(SysPara->CurrentTestType, c.board);
    ASSERT_EQ(SysPara->StrokeToDefor, c.strokeToDefor);
    SysPara->CurLoadSelRange = 5;
    SysPara->CurDeforSelRange = 3;
    TestPara->bAutoTakeDefor = 1;
    TestPara->IndexOfAutoTakeDefor = 0;
    TestPara->fTakeDeforValue = 6;
    analysisThenTest(); // the panel's show arms the automatic removal
    ASSERT_TRUE(bTakeDeforArmed.load());

    // The run on force range 2 and deformation range 2.
    DispLoadValue->pressLoadRange(2);
    DispLoadValue->pressDeforRange(2);
    fDeforValue = 1.5f;
    fStrokeValue = 4.0f;
    TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
    TestCtrl->StrokeAdjFreEdit->setText(QStringLiteral("10"));
    TestCtrl->AutoRunImageClick();
    ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
    controlStepStops();
    ASSERT_EQ(SysPara->LoadRangeIndex, 2);
    ASSERT_EQ(SysPara->DeforRangeIndex, 2);
    // The automatic removal at 6 mm, where the start has not taken it off.
    fDeforValue = 6.5f;
    fStrokeValue = 12.0f;
    frame->DispTimerTimer();
    ASSERT_TRUE(bDeforTaken.load());
    ASSERT_TRUE(DispLoadValue->FreshDeforTakeSpeedBtn->isChecked());
    const RunState during = runState();
    if (c.strokeToDefor) {
        EXPECT_EQ(during.deforAtTake, 1.5f) << "the start's own take";
        EXPECT_EQ(during.removal, -std::numeric_limits<float>::infinity());
    } else {
        EXPECT_EQ(during.deforAtTake, 6.5f);
        EXPECT_EQ(during.removal, 6.5f);
    }

    // The extensometer's present reading, again past the removal's 6 mm.
    fDeforValue = 8.0f;
    fStrokeValue = 20.0f;
    card.clearWrites();
    messages.shown.clear();
    analysisThenTest();
    EXPECT_TRUE(card.takeWrites().empty()) << "no gain, hardware zero or drive stop";
    EXPECT_FALSE(controlStepStops());
    frame->DispTimerTimer();
    EXPECT_EQ(runState(), during);
    EXPECT_TRUE(bTestRunning.load());
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();

    RecordSamplesRisingTo40();
    TestCtrl->AutoStopImageClick();
    settle();
    ASSERT_FALSE(bTestRunning.load());
    controlStepStops();

    // Between tests: range 1 and its gain, the zeros, the extensometer as the
    // settings say, and the drive stopped.
    card.clearWrites();
    analysisThenTest();
    EXPECT_EQ(SysPara->LoadRangeIndex, 1);
    EXPECT_EQ(SysPara->DeforRangeIndex, 1);
    EXPECT_FALSE(card.takeWrites().empty());
    EXPECT_EQ(bDeforTaken.load(), c.strokeToDefor || c.machineType == 5);
    EXPECT_TRUE(controlStepStops());
}

INSTANTIATE_TEST_SUITE_P(Runs, BoardsShownAgainDuringARun, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace boards_shown_again
