/*
 * Moves a running control program from record to record and builds the command that starts one.
 * Once per control period AdvanceProgramStep tests the running step's hold time or jump condition;
 * when it is met, NextProgramStep either marks the end or loads the next record into TESTPARAMETER
 * by the rules of the machine type. Loading a record clears bPreloadStarted, which makes
 * StepSetPoint enter the step afresh from the present readings. ProgramStartCommand prepares the
 * first record in the same way, but as a command, without touching the live state. Hold ticks,
 * loop count and step peak are shared with the tick, and news for the window goes out as tick
 * requests.
 */
#include "kovratest/control/ProgramRun.h"

#include "common/CodeTables.h"
#include "kovratest/control/ControlOutput.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <algorithm>
#include <cmath>
#include <optional>

// Rated point the program is at, counted from 0. While a step is being left it briefly holds the
// point just completed, or -1 inside the first group.
int32_t nSpringPoint;
float fRatedForce[SpringPoints], fRatedHeight[SpringPoints], fRatedDefor[SpringPoints];
float fSpringForce[SpringPoints], fSpringHeight[SpringPoints], fSpringDefor[SpringPoints];
float fForceUpLimit[SpringPoints], fForceDownLimit[SpringPoints];
float fHeightUpLimit[SpringPoints], fHeightDownLimit[SpringPoints];
float fDeforUpLimit[SpringPoints], fDeforDownLimit[SpringPoints];
// One bit for each rated point whose measured value has been stored. Bits add up until
// ResetSpringPoints clears them.
std::atomic<uint32_t> nSpringPointsRecorded{0};

// The start value -1 matches neither of the methods tested below, so no insert or pull force is
// posted until a method is stored.
std::atomic<int32_t> nVehicleWireMethod{-1};
std::atomic<int32_t> nWoodTestItem{-1};

namespace {

constexpr int32_t ProgramPage = 4;
constexpr int32_t WoodMachineType = 4;

// The program holds kN; a machine showing N (CurMaxLoad 5 or less) works in N.
bool showsNewton(const SYSPARA &sp)
{
    return sp.CurMaxLoad <= 5;
}

// Gates only the messages about the step list. The jumps themselves also run when the wood machine
// advances from its own page.
bool programPageShown()
{
    return activeModePage.load() == ProgramPage;
}

// Pull-and-insert methods of the vehicle-wire test: "拔插试验" and
// "拔插试验及自锁装置强度试验".
bool vehicleWireForcesWanted(const SYSPARA &sp)
{
    // Read once, so that both comparisons see the same method even if it is changed meanwhile.
    const int32_t method = nVehicleWireMethod.load();
    return sp.CurrentTestType == TestType::VehicleWire && (method == 0 || method == 2);
}

void postValue(TickRequestKind kind, int32_t arg, float v0, float v1 = 0, float v2 = 0)
{
    TickRequest request;
    request.kind = kind;
    request.arg = arg;
    request.values[0] = v0;
    request.values[1] = v1;
    request.values[2] = v2;
    tickRequests().post(request);
}

// The record of a live index; a loop or a torsion program may point one past
// the program, or past the 50 records.
const TestStep &recordAt(const TESTPARAMETER &t, int32_t index)
{
    // Static, because the function returns a reference that must outlive the call.
    static const TestStep none;
    const TestStep *step = StepRecord(t, index);
    return step ? *step : none;
}

void showSymbol(bool up)
{
    bRunSymbol.store(true);
    ShowRunSymbol(up);
}

// The machines whose program steps end in the direction they drive their
// reading (types 0, 4 and 8); the spring machines keep the rules of their
// three records.
bool endsWhereItDrives(int32_t machine)
{
    return machine == 0 || machine == WoodMachineType || machine == 8;
}

// Displacement, force, stress, deformation and strain: the jumps a reading reaches.
bool readingReaches(int32_t option)
{
    // Relies on these five options being numbered consecutively, from displacement to strain.
    return option >= JumpOptionStroke && option <= JumpOptionStrain;
}

// Options outside the five fall through to strain, so callers check readingReaches first.
float jumpReading(const ControlReadings &r, int32_t option)
{
    switch (option) {
    case JumpOptionStroke:
        return r.fStrokeValue;
    case JumpOptionLoad:
        return r.fLoadValue;
    case JumpOptionStress:
        return r.fStressValue;
    case JumpOptionDefor:
        return r.fDeforValue;
    default:
        return r.fStrainValue;
    }
}

// Motor direction (1 up, 2 down; 0 none) and nApproachDir of an open-loop step.
struct OpenLoopDirection
{
    int32_t motor = 0;
    std::optional<int32_t> approach; // unset: nApproachDir stays
};

// Only the sign of the speed counts here. On one space with LoadDirection 2, a type 0 machine
// given speed 5 and a displacement jump drives down (motor 2) with approach 2, a falling reading.
// Speed -5 gives motor 1, and the approach is turned from 2 to 1. With a force jump the same two
// speeds give approach 1 and 2.
OpenLoopDirection openLoopDirection(const SYSPARA &sp, double speed, int32_t option)
{
    OpenLoopDirection d;
    const bool backwards = speed < 0;
    const bool drives = endsWhereItDrives(sp.MachineType);
    // The spring machine loads downwards on one space as on two: a positive
    // speed, which the programs word 向下, drives down whatever the spring kind.
    if (sp.DoubleSpace || sp.MachineType == SpringMachineType) {
        d.motor = backwards ? 1 : 2;
        // Spring machines get approach 1 even when driving backwards, since their displacement
        // jump is decided by SpringTCMode instead.
        d.approach = drives && backwards ? 2 : 1;
        return d;
    }
    const bool knownOption = option >= 0 && option <= JumpOptionLoadDrop;
    if (sp.LoadDirection == 1) {
        // A LoadDirection other than 1 or 2 leaves motor at 0 and approach unset, and the callers
        // then change neither.
        d.motor = backwards ? 2 : 1;
        if (knownOption)
            d.approach = 1;
    } else if (sp.LoadDirection == 2) {
        d.motor = backwards ? 1 : 2;
        if (knownOption)
            d.approach = option == JumpOptionStroke ? 2 : 1;
    }
    // An unloading or return step drives its reading back down.
    if (d.approach && drives && backwards && readingReaches(option))
        d.approach = 3 - *d.approach;
    return d;
}

// The direction (1 rise to JV, 2 fall to it, 0 neither) in which the running
// step's jump on `option` compares. Pressing on one space drives the
// displacement down while the force reads positive, so a step controlled on
// the one moves the other the opposite way; the sign a compression
// extensometer gives is not settled, so deformation and strain keep theirs.
int32_t jumpDirection(const TESTPARAMETER &t, const SYSPARA &sp, int32_t option)
{
    // Example on one space with LoadDirection 2: a displacement step from 100 down to 80 has
    // nApproachDir 2, yet its force grows while pressing. A force jump is therefore compared as
    // rising, 3 - 2 = 1.
    const int32_t dir = t.nApproachDir;
    if (sp.DoubleSpace || sp.LoadDirection != 2 || !endsWhereItDrives(sp.MachineType) ||
        (dir != 1 && dir != 2))
        return dir;
    const int32_t mode = t.nCtrlMode;
    const bool byForce = option == JumpOptionLoad || option == JumpOptionStress;
    const bool forceControlled = mode == ControlModeLoad || mode == ControlModeStress;
    if ((mode == ControlModeStroke && byForce) || (forceControlled && option == JumpOptionStroke))
        return 3 - dir;
    return dir;
}

// The running step drives the force down: an unloading or return step.
bool drivesForceDown(const TESTPARAMETER &t, const SYSPARA &sp)
{
    // Asks for the direction of the force whatever the step's own jump option is. An unset
    // approach compares unequal to 2 and so counts as not falling.
    if (t.nCtrlMode == ControlModeOpenLoop)
        return openLoopDirection(sp, t.fSpeed, JumpOptionLoad).approach == 2;
    if (t.nCtrlMode >= ControlModeStroke && t.nCtrlMode <= ControlModeStrain)
        return jumpDirection(t, sp, JumpOptionLoad) == 2;
    return false;
}

// The jump condition of one step (hold times are counted by the caller).
bool jumpConditionHolds(const TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, float loadPeak)
{
    // The jump value must already be in the unit of the reading. nextRecordStep and
    // ProgramStartCommand convert it on entry, so nothing is scaled here.
    const double jv = t.fJumpValue;
    const int32_t machine = sp.MachineType;
    const int32_t option = t.nJumpOption;
    if (option == JumpOptionLoadDrop) {
        // A negative fStepLoadPeak means the step has no peak of its own and the test's peak is
        // used. With a peak of 12, a reading of 9.5 and a jump value of 2, the drop of 2.5 ends
        // the step.
        const float peak = fStepLoadPeak >= 0 ? fStepLoadPeak : std::fabs(loadPeak);
        return peak - std::fabs(r.fLoadValue) >= jv;
    }
    if (!readingReaches(option))
        return false;
    const float reading = jumpReading(r, option);
    // A compression spring's height falls to its rated height, a tension
    // spring's rises to it, with one test space as with two.
    if (option == JumpOptionStroke && machine == SpringMachineType)
        return t.SpringTCMode == 1 ? reading >= jv : reading <= jv;
    const int32_t dir = jumpDirection(t, sp, option);
    if (sp.DoubleSpace) {
        // With two spaces an unknown direction (0) is treated as rising, whereas with one space it
        // ends no step.
        if (endsWhereItDrives(machine))
            return dir == 2 ? reading <= jv : reading >= jv;
        // For the remaining machine types a displacement jump never holds on two spaces; other
        // readings are compared as rising only.
        return option != JumpOptionStroke && reading >= jv;
    }
    // Blocks only the force jump for other machine types. Stress, deformation and strain still go
    // on to the comparison by direction.
    if (option == JumpOptionLoad && machine != 0 && machine != WoodMachineType &&
        machine != SpringMachineType && machine != TorsionSpringMachineType && machine != 8)
        return false;
    if (dir == 1)
        return reading >= jv;
    if (dir == 2) {
        // On the wood machine a falling displacement step ends only for the hardness item, and
        // there the jump value is compared with the deformation, not with the displacement.
        if (option == JumpOptionStroke && machine == WoodMachineType)
            return nWoodTestItem.load() == WoodHardnessItem && r.fDeforValue >= jv;
        return reading <= jv;
    }
    return false;
}

// Direction and set point of a step just entered (machine types 0, 4 and 8).
void enterStepDirection(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, const TestStep &step,
                        Drive &drive)
{
    // Call this after nCtrlMode, fSpeed, fTarget and nJumpOption hold the new step. The
    // closed-loop cases use the scaled speed and target from t, not the raw numbers of the record.
    const int32_t period = BoundedCtrlPeriod(sp.nCtrlPeriod);
    switch (t.nCtrlMode) {
    case ControlModeOpenLoop: {
        const OpenLoopDirection d = openLoopDirection(sp, step.Speed, t.nJumpOption);
        // Motor 0 means no direction could be derived; the drive and the symbol then stay as the
        // previous step left them.
        if (d.motor != 0) {
            drive.SetMotorDirection(d.motor);
            ForgetOpenLoopSpeed();
            showSymbol(d.motor == 1);
        }
        if (d.approach)
            t.nApproachDir = *d.approach;
        break;
    }
    case ControlModeStroke:
        fSetPoint = r.fStrokeValue;
        // Displacement speeds are per minute, the speeds of the other closed-loop modes per
        // second, hence the two ramp functions.
        t.fRampStep = PerMinuteRampStep(period, t.fSpeed);
        t.nApproachDir = r.fStrokeValue <= t.fTarget ? 1 : 2;
        showSymbol(t.nApproachDir == 1);
        break;
    case ControlModeLoad:
    case ControlModeStress:
    case ControlModeDefor:
    case ControlModeStrain: {
        const float reading = r.of(t.nCtrlMode);
        fSetPoint = reading;
        t.fRampStep = PerSecondRampStep(period, t.fSpeed);
        // A reading exactly at the target takes neither branch, so direction and symbol carry over
        // from the step before.
        if (reading < t.fTarget) {
            t.nApproachDir = 1;
            showSymbol(t.LoadPlusDirect == 1);
        } else if (reading > t.fTarget) {
            t.nApproachDir = 2;
            showSymbol(t.LoadPlusDirect != 1);
        }
        break;
    }
    default:
        break;
    }
}

void enterRunningState(TESTPARAMETER &t)
{
    // In the running state this flag says that the step entry has been done. StepSetPoint tests it
    // right after the jump check, so clearing it makes the new step start within the same control
    // period.
    bPreloadStarted = 0;
    nHoldTicks = 0;
    t.nCtrlState = CtrlStateRunning;
    t.nTargetState = TargetRamping;
    t.nNextCtrlMode = t.nCtrlMode;
}

// Machine types 0, 4 and 8.
void nextRecordStep(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, float loadPeak,
                    Drive &drive)
{
    // Read once, so that the finished and running messages of one jump are either both posted or
    // both left out, even if the page changes in between.
    const bool listed = programPageShown();
    if (listed)
        tickRequests().post(ProgramStepFinished, t.nCurStep);
    // Must be asked before the fields of t are overwritten below: it looks at the mode, speed and
    // direction of the step being left.
    const bool afterUnloading = drivesForceDown(t, sp);

    const bool more = t.nCurStep < t.Count - 1;
    // nRunTimes counts passes, not repeats. With 3, the step jumps back at nLoopsDone 0 and 1, and
    // at 2 the condition fails, so the loop body has run three times.
    if (t.bLoopFlag && nLoopsDone < t.nRunTimes - 1) {
        tickRequests().post(ProgramLoopCount, nLoopsDone + 1);
        ++nLoopsDone;
        // Taken at the first jump back only, from the force reading of this moment, not from the
        // peak.
        if (vehicleWireForcesWanted(sp) && nLoopsDone == 1)
            postValue(ProgramVehicleWireForce, InsertForce1, std::fabs(r.fLoadValue));
        // Fetched before nCurStep moves to the return step, so the message carries the record that
        // closed the loop.
        const TestStep &finished = recordAt(t, t.nCurStep);
        postValue(ProgramLoopRepeat, t.nCurStep, float(finished.RunTimes), float(finished.ReturnStep));
        t.nCurStep = t.nReturnStep;
        // Each repeat starts with a fresh peak, so a pull force posted later is the peak of its
        // own pass. The loadPeak argument is a copy and keeps the old value for this call.
        if (sp.CurrentTestType == TestType::VehicleWire)
            fLoadPeak.store(0);
    } else if (t.bLoopFlag) {
        if (more)
            ++t.nCurStep;
        // The last pass is over. Without the reset, a later loop in the same program would start
        // with these passes already counted.
        nLoopsDone = 0;
    } else {
        if (more)
            ++t.nCurStep;
        if (vehicleWireForcesWanted(sp)) {
            // A count of 1 means the second pass is running, 9 the tenth. The posted value is the
            // peak collected since the last jump back.
            if (nLoopsDone == 1)
                postValue(ProgramVehicleWireForce, PullForce1, loadPeak);
            else if (nLoopsDone == 9)
                postValue(ProgramVehicleWireForce, PullForce10, loadPeak);
        }
    }

    const TestStep &step = recordAt(t, t.nCurStep);
    // Factor from the program's kN to the unit of the readings: with CurMaxLoad 5, a force target
    // of 2.5 becomes 2500.
    const double scale = showsNewton(sp) ? 1000.0 : 1.0;
    t.nCtrlMode = step.ControlMode;
    t.fSpeed = step.Speed;
    t.fTarget = step.Target;
    // Only force control is scaled; displacement, stress, deformation and strain records are used
    // as they stand.
    if (t.nCtrlMode == ControlModeLoad) {
        t.fSpeed *= scale;
        t.fTarget *= scale;
    }
    t.bAutoJump = step.AutoJump;
    t.nJumpOption = step.JumpOption;
    t.fJumpValue = step.JumpValue;
    // Depends on the jump option, not on the control mode: a displacement step that ends at 0.5 kN
    // also needs its jump value turned into 500 N.
    if (t.nJumpOption == JumpOptionLoad || t.nJumpOption == JumpOptionLoadDrop)
        t.fJumpValue *= scale;

    enterStepDirection(t, sp, r, step, drive);
    // After an unloading step the test's peak lies behind: the drop counts
    // from what this step reaches, so that it does not end at once.
    fStepLoadPeak = t.nJumpOption == JumpOptionLoadDrop && afterUnloading ? std::fabs(r.fLoadValue) : -1.0f;

    t.bLoopFlag = step.LoopFlag;
    if (t.bLoopFlag) {
        t.nRunTimes = step.RunTimes;
        // Records are numbered from 1 in the program and from 0 here: return step 1 becomes index
        // 0.
        t.nReturnStep = step.ReturnStep - 1;
    }
    BoundStepFields(t);
    enterRunningState(t);
    if (t.nCurStep < t.Count && listed) {
        tickRequests().post(ProgramStepRunning, t.nCurStep);
        if (t.bLoopFlag)
            postValue(ProgramLoopState, t.nCurStep, float(step.RunTimes), float(step.ReturnStep),
                      float(nLoopsDone));
    }
}

// Spring (5) and torsion-spring (6) machines: three records a rated point.
void nextSpringStep(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r)
{
    // Unlike nextRecordStep, this one gives the drive no direction and leaves nApproachDir alone.
    // A closed-loop step gets its direction from StepSetPoint when it is entered.
    const bool torsion = sp.MachineType == TorsionSpringMachineType;
    // A point is complete when the third record of its group is left: index 2 gives point 0 and
    // index 5 point 1. Index 1 gives -1 and stores nothing.
    nSpringPoint = (t.nCurStep + 1) / SpringRecordsPerStep - 1;
    if ((t.nCurStep + 1) % SpringRecordsPerStep == 0 && nSpringPoint >= 0 && nSpringPoint < SpringPoints) {
        const int32_t p = nSpringPoint;
        // What is stored is the quantity the program does not prescribe, and it must match the
        // limits chosen in storeRatedPoint. In mode 1, for instance, a spring machine stores
        // deformation here and has deformation limits there.
        if (torsion) {
            if (t.SpringTestMode == 1)
                fSpringForce[p] = r.fLoadValue;
            else
                fSpringHeight[p] = r.fStrokeValue;
        } else {
            switch (t.SpringTestMode) {
            case 1:
                fSpringDefor[p] = r.fDeforValue;
                break;
            case 2:
            case 3:
                // Stored in N on every spring machine: a machine showing kN has its reading
                // multiplied, so 0.25 becomes 250.
                fSpringForce[p] = showsNewton(sp) ? r.fLoadValue : r.fLoadValue * 1000;
                break;
            default:
                fSpringHeight[p] = r.fStrokeValue;
                break;
            }
        }
        // Set after the value is written and with release order, so a reader that sees the bit
        // through an acquire load also sees the value.
        nSpringPointsRecorded.fetch_or(1u << p, std::memory_order_release);
    }
    if (t.nCurStep < (torsion ? t.Count : t.Count - 1))
        ++t.nCurStep;

    const TestStep &step = recordAt(t, t.nCurStep);
    t.nCtrlMode = step.ControlMode;
    t.fSpeed = step.Speed;
    t.fTarget = step.Target;
    t.bAutoJump = step.AutoJump;
    t.nJumpOption = step.JumpOption;
    t.fJumpValue = step.JumpValue;
    t.bLoopFlag = step.LoopFlag;
    enterRunningState(t);
    // From here on it is the point of the record just entered: index 3 belongs to point 1.
    nSpringPoint = t.nCurStep / SpringRecordsPerStep;

    const int32_t lastRow = torsion ? t.Count - 1 : t.Count;
    // A row message goes out only when the first record of a group is entered, so once for a point
    // and not for each of its three records.
    if (programPageShown() && t.nCurStep % SpringRecordsPerStep == 0 && t.nCurStep < lastRow)
        tickRequests().post(ProgramPointRows, nSpringPoint);
}

// The rated value (when given) and the limits of one rated point; the limits
// are those of the group's first record, the rated value the jump value of
// its second.
void storeRatedPoint(const ProgramCopy &program, int32_t machineType, int32_t point, const float *rated)
{
    // With three records a group, point 1 takes its limits from record 3, while its rated value
    // comes from record 4. The caller keeps point below SpringPoints.
    const ProgramStepRecord &first = program.Step[point * SpringRecordsPerStep];
    const float up = first.UpLimitvalue, down = first.DownLimitvalue;
    auto store = [&](float *ratedArray, float *upArray, float *downArray) {
        // A null rated value leaves the stored one untouched, which lets the start refresh the
        // limits alone.
        if (rated)
            ratedArray[point] = *rated;
        upArray[point] = up;
        downArray[point] = down;
    };
    if (machineType == TorsionSpringMachineType) {
        // Each mode pairs a rated quantity with limits for another one, the measured one. Here the
        // height is prescribed and the force judged; otherwise it is the reverse.
        if (program.SpringTestMode == 1)
            store(fRatedHeight, fForceUpLimit, fForceDownLimit);
        else
            store(fRatedForce, fHeightUpLimit, fHeightDownLimit);
        return;
    }
    switch (program.SpringTestMode) {
    case 1:
        store(fRatedForce, fDeforUpLimit, fDeforDownLimit);
        break;
    case 2:
        store(fRatedHeight, fForceUpLimit, fForceDownLimit);
        break;
    case 3:
        store(fRatedDefor, fForceUpLimit, fForceDownLimit);
        break;
    default:
        store(fRatedForce, fHeightUpLimit, fHeightDownLimit);
        break;
    }
}

} // namespace

void StoreSpringRatedPoints(const ProgramCopy &program, int32_t machineType)
{
    if (!IsSpringProgramMachine(machineType))
        return;
    // Integer division drops an incomplete group, such as a lone end marker: 7 records give 2
    // points. The second bound protects the arrays.
    const int32_t groups = std::min(program.Count / SpringRecordsPerStep, SpringPoints);
    for (int32_t n = 0; n < groups; ++n) {
        const float rated = float(program.Step[n * SpringRecordsPerStep + 1].JumpValue);
        storeRatedPoint(program, machineType, n, &rated);
    }
}

void StoreSpringStartLimits(const ProgramCopy &program, int32_t machineType)
{
    // Only point 0 is written; the limits of the later points and all rated values stay as they
    // are.
    if (IsSpringProgramMachine(machineType))
        storeRatedPoint(program, machineType, 0, nullptr);
}

void ResetSpringPoints()
{
    nSpringPoint = 0;
    nSpringPointsRecorded.store(0);
    for (float *a :
         {fRatedForce, fRatedHeight, fRatedDefor, fSpringForce, fSpringHeight, fSpringDefor, fForceUpLimit,
          fForceDownLimit, fHeightUpLimit, fHeightDownLimit, fDeforUpLimit, fDeforDownLimit})
        std::fill(a, a + SpringPoints, 0.0f);
}

void AdvanceProgramStep(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, float loadPeak,
                        Drive &drive)
{
    // A hold-time step is decided here alone and returns before any reading is compared. On
    // machine types outside the two branches it never ends by itself.
    if (t.nJumpOption == JumpOptionHoldTime) {
        const int32_t period = BoundedCtrlPeriod(sp.nCtrlPeriod);
        const int32_t machine = sp.MachineType;
        if (endsWhereItDrives(machine)) {
            // An open-loop step has no target: its hold counts from its entry.
            if (t.nCtrlMode == ControlModeOpenLoop || t.nTargetState == TargetHeld || nHoldTicks > 0) {
                ++nHoldTicks;
                // The period is in milliseconds and the jump value in seconds: at 20 ms, a hold of
                // 5 s takes 250 periods.
                if (period * nHoldTicks * 0.001 >= t.fJumpValue) {
                    // Cleared before the jump, because at the end marker NextProgramStep returns
                    // without going through enterRunningState.
                    nHoldTicks = 0;
                    NextProgramStep(t, sp, r, loadPeak, drive);
                }
            } else {
                nHoldTicks = 0;
            }
        } else if (machine == SpringMachineType || machine == TorsionSpringMachineType) {
            // On spring machines the hold counts from the step's entry, whether or not a target
            // has been reached.
            ++nHoldTicks;
            if (double(period) * nHoldTicks >= t.fJumpValue * 1000) {
                nHoldTicks = 0;
                NextProgramStep(t, sp, r, loadPeak, drive);
            }
        }
        return;
    }
    // The step's own peak takes in the present reading before the comparison, so the drop cannot
    // come out negative.
    if (t.nJumpOption == JumpOptionLoadDrop && fStepLoadPeak >= 0)
        fStepLoadPeak = std::max(fStepLoadPeak, std::fabs(r.fLoadValue));
    if (jumpConditionHolds(t, sp, r, loadPeak))
        NextProgramStep(t, sp, r, loadPeak, drive);
}

void NextProgramStep(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, float loadPeak,
                     Drive &drive)
{
    // A program with no record or just one ends at its first jump, since 0 is already at or past
    // Count - 1.
    if (t.nCurStep >= t.Count - 1) {
        // The last record is the program's end marker: the next control
        // period ends the test.
        if (sp.MachineType == WoodMachineType) {
            // The result is the reading at the moment of the last jump: deformation for the
            // Brinell item, force for the hardness item. Other items post nothing.
            const int32_t item = nWoodTestItem.load();
            if (item == WoodBrinellItem)
                postValue(ProgramWoodResult, item, r.fDeforValue);
            else if (item == WoodHardnessItem)
                postValue(ProgramWoodResult, item, r.fLoadValue);
        }
        // StepSetPoint ends the test on either mark: on the stop mode while a step entry is still
        // pending, on the finished state once the entry is done.
        t.nTargetState = TargetFinished;
        t.nCtrlMode = ControlModeStop;
        return;
    }
    switch (sp.MachineType) {
    case 0:
    case WoodMachineType:
    case 8:
        nextRecordStep(t, sp, r, loadPeak, drive);
        break;
    case SpringMachineType:
    case TorsionSpringMachineType:
        nextSpringStep(t, sp, r);
        break;
    default: // hydraulic and other machines: only the end marker acts
        break;
    }
}

ControlCommand ProgramStartCommand(const ProgramCopy &program, const SYSPARA &sp, const ControlReadings &r,
                                   int32_t jumpOptionInForce, int32_t &symbol)
{
    // Only the command is filled in. The symbol to show (1 up, 2 down, 0 none) goes back to the
    // caller instead of being shown here.
    ControlCommand c;
    c.program = program;
    c.nextProgramStep = false;
    symbol = 0;
    const ProgramStepRecord &step = program.Step[0];
    // Scaled by the same rule as nextRecordStep, so that the first step and those entered later
    // work in one unit.
    const double scale = showsNewton(sp) ? 1000.0 : 1.0;
    const int32_t mode = step.ControlMode;
    double speed = step.Speed, target = step.Target;
    if (mode == ControlModeLoad) {
        speed *= scale;
        target *= scale;
    }
    c.nCurStep = 0;
    c.nCtrlMode = mode;
    c.fSpeed = speed;
    c.fTarget = target;
    c.bAutoJump = step.AutoJump;
    // If the first record does not jump by itself, the option in force still decides the open-loop
    // direction, while the jump fields of the command stay unset.
    int32_t jumpOption = jumpOptionInForce;
    if (step.AutoJump) {
        jumpOption = step.JumpOption;
        c.nJumpOption = jumpOption;
        c.fJumpValue = jumpOption == JumpOptionLoad || jumpOption == JumpOptionLoadDrop
                           ? step.JumpValue * scale
                           : step.JumpValue;
    }
    c.bLoopFlag = step.LoopFlag;
    if (step.LoopFlag) {
        c.nRunTimes = step.RunTimes;
        c.nReturnStep = step.ReturnStep - 1;
    }
    c.bPreloadStarted = 0;
    c.nHoldTicks = 0;
    c.nCtrlState = CtrlStateRunning;
    c.nTargetState = TargetRamping;
    c.nNextCtrlMode = mode;
    c.nLoopsDone = 0;
    // The first step has no peak of its own, so a force-drop jump is measured from the test's
    // peak.
    c.fStepLoadPeak = -1.0f;

    // Used by open-loop starts only. Closed-loop starts set a symbol but no motor direction in the
    // command.
    auto move = [&](bool up) {
        c.motorDirection = up ? 1 : 2;
        symbol = up ? 1 : 2;
    };
    const int32_t period = BoundedCtrlPeriod(sp.nCtrlPeriod);
    switch (mode) {
    case ControlModeOpenLoop:
        // A torsion machine with one space takes its direction from LoadDirection alone; the sign
        // of the speed is ignored. With any jump but displacement or force, no direction is given.
        if (!sp.DoubleSpace && sp.MachineType == TorsionSpringMachineType) {
            if (jumpOption == JumpOptionStroke || jumpOption == JumpOptionLoad) {
                if (sp.LoadDirection == 1) {
                    move(true);
                    c.nApproachDir = 1;
                } else if (sp.LoadDirection == 2) {
                    move(false);
                    c.nApproachDir = jumpOption == JumpOptionStroke ? 2 : 1;
                }
            }
        } else if (sp.DoubleSpace || (sp.MachineType >= 0 && sp.MachineType <= 8)) {
            const OpenLoopDirection d = openLoopDirection(sp, step.Speed, jumpOption);
            if (d.motor != 0)
                move(d.motor == 1);
            if (d.approach)
                c.nApproachDir = *d.approach;
        }
        break;
    case ControlModeStroke:
        c.fSetPoint = r.fStrokeValue;
        c.fRampStep = PerMinuteRampStep(period, speed);
        // A reading equal to the target counts as rising here, so a displacement start always has
        // a direction and a symbol.
        c.nApproachDir = r.fStrokeValue <= target ? 1 : 2;
        symbol = *c.nApproachDir;
        break;
    case ControlModeLoad:
    case ControlModeStress:
    case ControlModeDefor:
    case ControlModeStrain: {
        const float reading = r.of(mode);
        c.fSetPoint = reading;
        c.fRampStep = PerSecondRampStep(period, speed);
        // At equality nApproachDir stays unset and the symbol stays 0.
        if (reading < target) {
            c.nApproachDir = 1;
            // Uses the direction in the program being started, as the one in the live record may
            // still belong to the previous program.
            symbol = program.LoadPlusDirect == 1 ? 1 : 2;
        } else if (reading > target) {
            c.nApproachDir = 2;
            symbol = program.LoadPlusDirect == 1 ? 2 : 1;
        }
        break;
    }
    default:
        break;
    }
    c.drive = DriveGate::Run;
    return c;
}
