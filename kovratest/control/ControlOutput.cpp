/*
 * Turns the set point and readings of one control period into a direction and a speed for the
 * drive. ControlOutput branches on nCtrlMode: the closed loops run an incremental PID over the
 * shared fCtrl* memory, while the open loop sends the run's speed or the return's and resends it
 * when it changes or has gone stale. The memory is shifted once at the end of each call, so a
 * second call in one period would lose an error. StepperOpenLoopProfile bypasses that memory and
 * walks speed tables by nSineIndex.
 */
#include "kovratest/control/ControlOutput.h"

#include "kovratest/control/ControlCommand.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/tick/LiveValues.h"

#include <cmath>

namespace {

// Needs a mode from 1 to 5, because LoopPid's result is dereferenced without a check;
// ControlOutput calls it for these modes alone.
void closedLoop(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, Drive &drive)
{
    const int32_t mode = t.nCtrlMode;
    const PIDPARA &pid = *LoopPid(sp, mode);
    fCtrlError = fSetPoint - r.of(mode);
    fCtrlOutput = IncrementalPid(pid, mode, fCtrlError, fCtrlErrorPrev, fCtrlErrorPrev2, fCtrlOutputPrev);
    const int32_t direction = ClosedLoopDirection(sp, t.SpringTCMode, mode, fCtrlOutput, t.LoadPlusDirect);
    // With 0 no direction is sent and the drive keeps the one it has.
    if (direction != 0)
        drive.SetMotorDirection(direction);
    // The sign went into the direction, so the speed is the magnitude, capped at IFull. The cap
    // touches just the speed sent: fCtrlOutput keeps its full value and is the next period's u1.
    const double speed = std::fabs(fCtrlOutput);
    drive.SetMotorSpeed(float(speed >= pid.IFull ? pid.IFull : speed));
    ForgetOpenLoopSpeed();
}

void openLoop(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, Drive &drive)
{
    switch (t.nCtrlState) {
    case CtrlStateRunning:
    case CtrlStateJogUp:
    case CtrlStateJogDown:
        fCtrlOutput = float(t.fSpeed);
        break;
    case CtrlStateReturn: {
        const ReturnStep step = ReturnProgress(sp, nReturnDir.load(), ReturnPosition(sp, r),
                                               fReturnTarget.load(), fCuppingValue.load());
        // Without a known direction or machine the output stays as it was and no arrival is looked
        // for.
        if (!step.moving)
            break;
        fCtrlOutput = step.fast ? float(t.fSpeed) : step.creep;
        if (step.arrived)
            HandStopFromTick(t, sp, drive);
        break;
    }
    default: // idle, pre-load, stopping: the output keeps its value
        break;
    }
    // Above the limit the limit itself is sent, which is not fCtrlOutput, so the remembered speed
    // must be dropped. Otherwise, after 100, a capped 600 and 100 again, the last 100 would equal
    // fOpenLoopSpeed and not be sent.
    if (std::fabs(fCtrlOutput) > fMaxStrokeSpeed) {
        drive.SetMotorSpeed(float(fMaxStrokeSpeed));
        ForgetOpenLoopSpeed();
    } else if (bOpenLoopSpeedStale || fCtrlOutput != fOpenLoopSpeed) {
        drive.SetMotorSpeed(std::fabs(fCtrlOutput));
        // Kept with its sign, as the comparison above uses the signed output; a change of sign
        // alone therefore sends the speed again.
        fOpenLoopSpeed = fCtrlOutput;
        bOpenLoopSpeedStale = false;
    }
}

} // namespace

const PIDPARA *LoopPid(const SYSPARA &sp, int32_t ctrlMode)
{
    switch (ctrlMode) {
    case ControlModeStroke:
        return &sp.StrokePID;
    case ControlModeLoad:
    case ControlModeStress:
        return &sp.LoadPID;
    case ControlModeDefor:
    case ControlModeStrain:
        return &sp.DeforPID;
    default:
        return nullptr;
    }
}

// Adds a correction to the previous output instead of summing errors. With P = 2, I = 0.5, D = 0,
// u1 = 10, e1 = 3 and e = 4 the result is 10 + 2 + 2 = 14.
float IncrementalPid(const PIDPARA &pid, int32_t ctrlMode, float e, float e1, float e2, float u1)
{
    float integral = float(pid.I);
    // Stress shares LoadPID with force but keeps its integral part at any error.
    if (ctrlMode == ControlModeLoad && std::fabs(e) > pid.IOff)
        integral = 0;
    const long double E = e, E1 = e1, E2 = e2;
    return float(u1 + pid.P * (E - E1) + integral * E + pid.D * (E - 2 * E1 + E2));
}

int32_t ClosedLoopDirection(const SYSPARA &sp, int32_t springTCMode, int32_t ctrlMode, float u,
                            int32_t loadPlusDirect)
{
    const bool doubleSpace = sp.DoubleSpace;
    if (ctrlMode == ControlModeStroke) {
        // Zero still sends a direction in the displacement loop.
        const bool positive = u >= 0;
        // The spring machine's displacement is the height: a compression
        // spring's rises as the crosshead goes up, a tension spring's falls.
        if (sp.MachineType == SpringMachineType && (springTCMode == 1 || springTCMode == 2))
            return positive == (springTCMode == 2) ? 1 : 2;
        return positive != doubleSpace ? 1 : 2;
    }
    // Outside the displacement loop a zero output has no sign to choose by, so the drive's
    // direction is left alone.
    if (u == 0)
        return 0;
    if (doubleSpace)
        return u < 0 ? 1 : 2;
    if (loadPlusDirect == 1)
        return u > 0 ? 1 : 2;
    if (loadPlusDirect == 2)
        return u < 0 ? 1 : 2;
    return 0;
}

int32_t StrokeRunDirection(const SYSPARA &sp)
{
    if (sp.DoubleSpace)
        return sp.MachineType == 7 ? 1 : 2;
    if (sp.MachineType == SpringMachineType)
        return 2;
    return sp.LoadDirection == 1 || sp.LoadDirection == 2 ? sp.LoadDirection : 0;
}

ReturnStep ReturnProgress(const SYSPARA &sp, int32_t returnDir, float stroke, float returnTarget,
                          float cuppingValue)
{
    // Towards a smaller displacement: fast until 0.5 mm before the target,
    // over when at or below it; towards a larger one the mirror image.
    enum class Towards { Smaller, Larger };
    // With a target of 10 and direction Smaller, 10.6 is still fast, 10.5 creeps and 10 has
    // arrived.
    const double s = stroke, r = returnTarget;
    auto progress = [&](Towards towards, float creep) {
        ReturnStep step;
        step.moving = true;
        step.creep = creep;
        if (towards == Towards::Smaller) {
            step.fast = r + 0.5 < s;
            step.arrived = s <= r;
        } else {
            step.fast = r - 0.5 > s;
            step.arrived = s >= r;
        }
        return step;
    };
    if (returnDir != 1 && returnDir != 2)
        return {};
    // Direction 1 means a smaller displacement on one space and a larger one on two, hence the two
    // opposite mappings.
    const Towards byDir1 = returnDir == 1 ? Towards::Smaller : Towards::Larger;
    const Towards byDir2 = returnDir == 1 ? Towards::Larger : Towards::Smaller;
    const int32_t machine = sp.MachineType;
    // The spring machine's return runs on the crosshead's own count, which
    // falls going down on one space and on two.
    if (!sp.DoubleSpace || machine == SpringMachineType)
        return progress(byDir1, 2);
    if (machine == 0 || machine == 1 || machine == 4 || machine == 8 || machine == TorsionSpringMachineType)
        return progress(byDir2, 2);
    if (machine == 7) {
        if (returnDir == 2)
            return progress(Towards::Larger, 5);
        // The cupping return ends 3 mm beyond the cup just drawn.
        const double cup = -double(cuppingValue);
        ReturnStep step;
        step.moving = true;
        step.creep = 5;
        step.fast = cup - 2.5 < s;
        step.arrived = s <= cup - 3;
        return step;
    }
    return {};
}

void ControlOutput(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, Drive &drive)
{
    switch (t.nCtrlMode) {
    case ControlModeStroke:
    case ControlModeLoad:
    case ControlModeStress:
    case ControlModeDefor:
    case ControlModeStrain:
        closedLoop(t, sp, r, drive);
        break;
    case ControlModeOpenLoop:
        openLoop(t, sp, r, drive);
        break;
    case ControlModeOpenLoopLock: // the drive keeps its last command
        break;
    case ControlModeStop:
        EndTestFromTick(t, sp, drive);
        ClearControllerMemory();
        break;
    case ControlModeChangePending:
        // The new mode starts from zero errors and output, and sends nothing until the next
        // period. Clearing bPreloadStarted marks its phase as not yet set up.
        ClearControllerMemory();
        t.nCtrlMode = t.nNextCtrlMode;
        bPreloadStarted = 0;
        break;
    default:
        ClearControllerMemory();
        break;
    }
    // The older error must move first, or both would hold the present one. The shift runs in every
    // mode, so the output of an open-loop run is carried into fCtrlOutputPrev too.
    fCtrlErrorPrev2 = fCtrlErrorPrev;
    fCtrlErrorPrev = fCtrlError;
    fCtrlOutputPrev = fCtrlOutput;
}

void StepperOpenLoopProfile(TESTPARAMETER &t, const SYSPARA &sp, float position, Drive &drive)
{
    // The drive's speed is the profile's from here: an open loop taking over
    // sends its own.
    ForgetOpenLoopSpeed();
    if (t.nCtrlState == CtrlStateStopping) {
        // One table level goes out per period, then the motor stops and the state becomes idle. At
        // a target of 50 or less, or with an index outside the table, it stops at once.
        if (t.fTargetSpeed > 50 && t.nSineIndex >= 0 && t.nSineIndex < LevelTableLevels) {
            drive.SetMotorSpeed(t.fLevelTable[t.nSineIndex]);
            ++t.nSineIndex;
        } else {
            drive.MotorStop();
            t.nCtrlState = CtrlStateIdle;
        }
    } else if (t.fTargetSpeed <= t.fVoSpeed) {
        drive.SetMotorSpeed(t.fTargetSpeed);
    } else if (t.nSineIndex >= 0 && t.nSineIndex <= t.nSineSteps / 5 && t.nSineIndex < SineTableSize) {
        drive.SetMotorSpeed(t.fSineTable[t.nSineIndex]);
        ++t.nSineIndex;
    }
    if (t.nCtrlState != CtrlStateReturn)
        return;
    const int32_t dir = nReturnDir.load();
    const double s = position, r = fReturnTarget.load();
    const bool countFrame = !sp.DoubleSpace || sp.MachineType == SpringMachineType;
    // On two spaces the directions swap and the end comes 0.1 mm early: with a target of 20,
    // direction 1 arrives at 19.9 and direction 2 at 20.1.
    const bool arrived = countFrame ? (dir == 1 && s <= r) || (dir == 2 && s >= r)
                                    : (dir == 1 && s >= r - 0.1) || (dir == 2 && s <= r + 0.1);
    if (arrived)
        HandStopFromTick(t, sp, drive);
}
