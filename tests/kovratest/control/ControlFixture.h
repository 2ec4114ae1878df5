#pragma once
// Control tests: their own shared records and a simulated ISA card driving a
// voltage-mode servo, every piece of control state back at its start, the
// tick's request queue empty, and a drive that records what the control sends.

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/control/ControlStep.h"
#include "kovratest/control/ExternalButtons.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/RequestDrain.h"
#include "kovratest/tick/TickRequests.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What the control asked of the drive, in order.
class RecordingDrive : public Drive
{
public:
    enum class Op { Direction, Speed, Run, Stop };
    struct Call
    {
        Op op;
        float value;
        bool operator==(const Call &) const = default;
    };

    void SetMotorDirection(int direction) override { calls.push_back({Op::Direction, float(direction)}); }
    void SetMotorSpeed(float speed) override { calls.push_back({Op::Speed, speed}); }
    void MotorRun() override { calls.push_back({Op::Run, 0}); }
    void MotorStop() override { calls.push_back({Op::Stop, 0}); }

    static Call direction(int d) { return {Op::Direction, float(d)}; }
    static Call speed(float v) { return {Op::Speed, v}; }
    static Call run() { return {Op::Run, 0}; }
    static Call stop() { return {Op::Stop, 0}; }

    std::vector<Call> take()
    {
        std::vector<Call> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<Call> calls;
};

inline void PrintTo(const RecordingDrive::Call &c, std::ostream *os)
{
    static const char *const names[] = {"direction", "speed", "run", "stop"};
    *os << names[int(c.op)] << "(" << c.value << ")";
}

// A crosshead moved by what the control sends. Its position (mm) rises as it
// goes up (motor direction 1). The card counts it that way, but with two test
// spaces on the machines whose lower space works the other way round (all but
// the spring and the cupping machines), where the count rises going down. A
// serial or voltage drive (directionWithSpeed) turns only when a speed follows
// the direction, since its speed word carries both; a run restarts it with the
// last word. The readings are the tick's: on the spring machine the
// displacement is the height the spring kind gives (no force correction).
struct Crosshead
{
    bool directionWithSpeed = false;
    double position = 0;
    int direction = 0; // the drive's own
    int asked = 0;     // the last direction sent
    float speed = 0;
    bool runs = false;

    void obey(const std::vector<RecordingDrive::Call> &calls)
    {
        for (const RecordingDrive::Call &c : calls) {
            switch (c.op) {
            case RecordingDrive::Op::Direction:
                asked = int(c.value);
                if (!directionWithSpeed)
                    direction = asked;
                break;
            case RecordingDrive::Op::Speed:
                speed = c.value;
                direction = asked;
                break;
            case RecordingDrive::Op::Run:
                runs = true;
                break;
            case RecordingDrive::Op::Stop:
                runs = false;
                break;
            }
        }
    }
    void move(double seconds)
    {
        if (runs && (direction == 1 || direction == 2))
            position += (direction == 1 ? 1 : -1) * double(speed) * seconds / 60;
    }
    ControlReadings read(const SYSPARA &sp, int32_t springTCMode) const
    {
        const bool countsDown = sp.DoubleSpace && sp.MachineType != SpringMachineType && sp.MachineType != 7;
        const double count = countsDown ? -position : position;
        ControlReadings r;
        r.fStrokeCount = float(count);
        r.fStrokeValue = float(count);
        if (sp.MachineType == SpringMachineType && springTCMode == 1)
            r.fStrokeValue = float(sp.InitialStroke - count);
        else if (sp.MachineType == SpringMachineType && springTCMode == 2)
            r.fStrokeValue = float(sp.InitialStroke + count);
        return r;
    }
};

class ControlFixture : public ::testing::Test
{
protected:
    static constexpr int32_t MaxSpeed = 500; // mm/min, the highest displacement preset

    void SetUp() override
    {
        savedSysPara_ = SysPara;
        savedTestPara_ = TestPara;
        SysPara = &sys;
        TestPara = test.get();
        SetLiveControlDefaults(*test);
        sys.MachineType = 0;
        sys.CardType = 1;
        sys.CtrlMode = CtrlModeVoltage;
        sys.MotorType = 0;
        sys.StrokeRateSoftwareAdjust = 1;
        sys.nCtrlPeriod = 50;
        sys.CurMaxLoad = 100;
        sys.StrokePID = sys.LoadPID = sys.DeforPID = PIDPARA{1, 0, 0, 0, 50};
        fMaxStrokeSpeed = MaxSpeed;
        ResetCardIo();
        ResetLiveValues();
        ResetLiveControl();
        ResetControlCommands();
        ResetExternalButtons();
        takeRequests();
    }

    void TearDown() override
    {
        takeRequests();
        ResetControlCommands();
        ResetLiveControl();
        ResetLiveValues();
        ResetExternalButtons();
        ResetCardIo();
        fMaxStrokeSpeed = 0;
        SysPara = savedSysPara_;
        TestPara = savedTestPara_;
    }

    // A closed-loop run from rest as a run button hands it over: pre-load (or
    // straight in for displacement), then the mode towards the target.
    static ControlCommand runFromRest(int32_t mode, double speed, double target)
    {
        ControlCommand run;
        run.nCtrlState = CtrlStatePreload;
        run.nCtrlMode = run.nNextCtrlMode = mode;
        run.fSpeed = speed;
        run.fTarget = target;
        run.nTargetState = TargetRamping;
        run.bPreloadStarted = 0;
        run.nHoldTicks = 0;
        run.drive = DriveGate::Run;
        return run;
    }

    // One control period of the set-point step and the output with the readings r.
    void period(int32_t page = 0)
    {
        StepSetPoint(*test, sys, r, page, drive);
        ControlOutput(*test, sys, r, drive);
    }

    SYSPARA sys;
    std::unique_ptr<TESTPARAMETER> test = std::make_unique<TESTPARAMETER>();
    TESTPARAMETER &t = *test;
    ControlReadings r;
    RecordingDrive drive;

private:
    SYSPARA *savedSysPara_ = nullptr;
    TESTPARAMETER *savedTestPara_ = nullptr;
};
