/*
 * Carries commands from the GUI thread to the tick through one mailbox and a picture of the live
 * state back. Posting merges into `pending` under the mutex; the tick takes it with a try-lock,
 * lays it over `published`, and applies it to the record, the control globals and the drive after
 * unlocking. The view is `published` with `pending` laid over it. The X-macro field lists drive
 * copying, overlaying, merging and applying alike, whereas members outside the lists need their
 * own lines in each of these functions.
 */
#include "kovratest/control/ControlCommand.h"

#include "common/SysPara.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "kovratest/tick/TickRequests.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// Longest sine period whose quarter (nSineSteps div 4 + 1 entries) fits fSineTable.
constexpr int32_t MaxSineSteps = 4 * (SineTableSize - 1) + 3;

constexpr long double TwoPi = 6.28318530717958L;

// The GUI holds it while it merges a command or reads the view; the tick only
// ever tries it.
std::mutex mailboxMutex;
// Guarded by mailboxMutex. The two atomics below repeat whether a command waits and which
// nCtrlState it brings, so they can be read without the lock; they are written only while it is
// held.
ControlCommand pending;
std::atomic<bool> hasPending{false};
std::atomic<int32_t> pendingState{-1};

ControlSnapshot snapshotOf(const TESTPARAMETER &t)
{
    ControlSnapshot s;
#define KOVRA_SNAPSHOT_TEST(type, name) s.name = t.name;
    KOVRA_CONTROL_TEST_FIELDS(KOVRA_SNAPSHOT_TEST)
#undef KOVRA_SNAPSHOT_TEST
    s.nSineSteps = t.nSineSteps;
    return s;
}

// What the view shows before the tick has published anything: the record as
// the main window creates it.
ControlSnapshot startSnapshot()
{
    const auto t = std::make_unique<TESTPARAMETER>();
    SetLiveControlDefaults(*t);
    return snapshotOf(*t);
}

// Also guarded by mailboxMutex. It is initialised before main, so startSnapshot must not rely on
// objects that other source files construct dynamically.
ControlSnapshot published = startSnapshot();

// Follows apply's order, program first and single fields after it, so a field set beside a program
// wins in the view as it does in the record. It serves both the GUI's copy and the tick's
// `published`.
void overlay(ControlSnapshot &s, const ControlCommand &c)
{
    if (c.program) {
        s.Count = c.program->Count;
        s.LoadPlusDirect = c.program->LoadPlusDirect;
        s.SpringTCMode = c.program->SpringTCMode;
        s.SpringTestMode = c.program->SpringTestMode;
    }
#define KOVRA_OVERLAY(type, name)                                                                            \
    if (c.name)                                                                                              \
        s.name = *c.name;
    KOVRA_CONTROL_TEST_FIELDS(KOVRA_OVERLAY)
    KOVRA_CONTROL_LOOP_FIELDS(KOVRA_OVERLAY)
#undef KOVRA_OVERLAY
    if (c.clearControllerMemory)
        s.fCtrlError = s.fCtrlErrorPrev = s.fCtrlErrorPrev2 = s.fCtrlOutput = s.fCtrlOutputPrev = 0;
    if (c.sineRamp)
        s.nSineSteps = c.sineRamp->nSineSteps;
}

// Runs on the taking thread without the mailbox lock. The order matters: tuning and program come
// first so that single fields can override the program, the step fields are bounded after they are
// all written, and the drive is addressed last, when the record already holds the new state.
void apply(const ControlCommand &c, TESTPARAMETER &t, Drive &drive)
{
    if (c.tuning && SysPara)
        ApplyTuning(*SysPara, *c.tuning);
    if (c.program)
        ApplyProgram(*c.program, t);
// The first list goes into the record, the second into the global variables of the same names,
// which `::name` reaches.
#define KOVRA_APPLY_TEST(type, name)                                                                         \
    if (c.name)                                                                                              \
        t.name = *c.name;
    KOVRA_CONTROL_TEST_FIELDS(KOVRA_APPLY_TEST)
#undef KOVRA_APPLY_TEST
#define KOVRA_APPLY_LOOP(type, name)                                                                         \
    if (c.name)                                                                                              \
        ::name = *c.name;
    KOVRA_CONTROL_LOOP_FIELDS(KOVRA_APPLY_LOOP)
#undef KOVRA_APPLY_LOOP
    if (c.nCurStep || c.bLoopFlag || c.nReturnStep)
        BoundStepFields(t);
    if (c.clearControllerMemory)
        ClearControllerMemory();
    if (c.nextProgramStep)
        bNextProgramStepAsked = *c.nextProgramStep;
    // Table, length and start index change together. An index kept from an earlier ramp would
    // enter the new one midway, so it returns to 0 unless the command names one itself.
    if (c.sineRamp) {
        std::copy(std::begin(c.sineRamp->fSineTable), std::end(c.sineRamp->fSineTable), t.fSineTable);
        t.nSineSteps = c.sineRamp->nSineSteps;
        t.fSineBase = c.sineRamp->fSineBase;
        t.fSineAmplitude = c.sineRamp->fSineAmplitude;
        t.nSineIndex = c.nSineIndex.value_or(0);
    }
    // The stop levels share nSineIndex with the start ramp, so without the reset the stop would
    // begin at whatever entry the start had reached.
    if (c.levelRamp) {
        std::copy(std::begin(c.levelRamp->fLevelTable), std::end(c.levelRamp->fLevelTable), t.fLevelTable);
        t.nSineIndex = c.nSineIndex.value_or(0);
    }
    // A command that sets a direction, runs the drive or enters a run, jog or
    // return has the open loop send its own speed from this period on; a stop
    // leaves the cache alone.
    const bool moves = c.nCtrlState == CtrlStateRunning || c.nCtrlState == CtrlStateJogUp ||
                       c.nCtrlState == CtrlStateJogDown || c.nCtrlState == CtrlStateReturn;
    // An empty optional compares unequal to each value, so only a field that was really set can
    // trigger this.
    if (c.motorDirection || c.motorSpeed || c.drive == DriveGate::Run || moves)
        ForgetOpenLoopSpeed();
    // Direction and speed go out before MotorRun, so the motor does not start with those of the
    // previous move.
    if (c.motorDirection)
        drive.SetMotorDirection(*c.motorDirection);
    if (c.motorSpeed)
        drive.SetMotorSpeed(*c.motorSpeed);
    if (c.drive == DriveGate::Run)
        drive.MotorRun();
    else if (c.drive == DriveGate::Stop)
        drive.MotorStop();
}

} // namespace

// Fills a quarter of a sine between the two speeds: rising uses 0 to 90 degrees, falling 90 to
// 180. For 0 to 100 mm/min at 0.5 Hz and 20 ms, steps is 1000 / 20 / 0.5 = 100 and q is 25, so
// entry 0 is 0 and entry 25 is 100, provided the table holds 26 entries. From 100 to 0 the same
// entries give 100 and 0.
SineRamp BuildSineTable(float fInitSpeed, float fTargetSpeed, float fAcSpeed, int32_t nCtrlPeriod)
{
    SineRamp r;
    const bool rising = fTargetSpeed >= fInitSpeed;
    r.fSineBase = rising ? fInitSpeed : fTargetSpeed;
    r.fSineAmplitude = std::fabs(fTargetSpeed - fInitSpeed);
    // A short control period or a low frequency would ask for more entries
    // than the table holds: the ramp is then run faster, never cut short, so
    // the drive still reaches its speed.
    double steps = 1000.0 / nCtrlPeriod / double(fAcSpeed);
    // NaN passes through std::clamp unchanged, and converting it to an integer is undefined. An
    // fAcSpeed of 0 gives infinity instead, which the clamp turns into the longest ramp.
    if (std::isnan(steps))
        steps = 0;
    // Clamped while still a double, because an out-of-range conversion is undefined. MaxSineSteps
    // / 4 is SineTableSize - 1, the last valid index.
    r.nSineSteps = int32_t(std::clamp(steps, -double(MaxSineSteps), double(MaxSineSteps)));
    // Index of the last entry written; those after it stay 0.
    const int32_t q = r.nSineSteps / 4;
    for (int32_t i = 0; i <= q; ++i) {
        // A period shorter than one control period (nSineSteps 0) is a single entry, never 0 / 0.
        const long double angle = r.nSineSteps ? TwoPi * (rising ? i : i + q) / r.nSineSteps : 0;
        r.fSineTable[i] = float(std::sin(angle) * r.fSineAmplitude + r.fSineBase);
    }
    return r;
}

// Falls back to 0.1 Hz without TestPara, and passes 0 to BoundedCtrlPeriod without SysPara.
SineRamp BuildSineTable(float fInitSpeed, float fTargetSpeed)
{
    return BuildSineTable(fInitSpeed, fTargetSpeed, TestPara ? TestPara->fAcSpeed : 0.1f,
                          BoundedCtrlPeriod(SysPara ? SysPara->nCtrlPeriod : 0));
}

// Steps down in quarters of the speed: 100 gives 100, 75, 50, 25. The last level is not
// standstill, and the factor 0.25 belongs to four levels, so the two change together.
LevelRamp BuildLevelTable(float fTargetSpeed)
{
    LevelRamp r;
    const long double x = fTargetSpeed;
    for (int32_t i = 0; i < LevelTableLevels; ++i)
        r.fLevelTable[i] = float(x - i * (x * 0.25L));
    return r;
}

// An empty field in `later` leaves the earlier value. If the first command sets a state and
// fTarget 5 and the second only fTarget 8, the result is that state with 8.
void ControlCommand::merge(const ControlCommand &later)
{
#define KOVRA_MERGE(type, name)                                                                              \
    if (later.name)                                                                                          \
        name = later.name;
    KOVRA_CONTROL_TEST_FIELDS(KOVRA_MERGE)
    KOVRA_CONTROL_LOOP_FIELDS(KOVRA_MERGE)
#undef KOVRA_MERGE
    clearControllerMemory = clearControllerMemory || later.clearControllerMemory;
    if (later.nextProgramStep)
        nextProgramStep = later.nextProgramStep;
    // Example: an earlier command set Count to 3 and the later program has Count 5. Without the
    // reset below, apply would write 5 and then overwrite it with 3.
    if (later.program) {
        program = later.program;
        // The later program's header wins over what an earlier command set
        // (the panel's defaults, a board's spring modes): applied after the
        // program, those fields would overwrite the program's own.
        if (!later.Count)
            Count.reset();
        if (!later.LoadPlusDirect)
            LoadPlusDirect.reset();
        if (!later.SpringTestMode)
            SpringTestMode.reset();
        if (!later.SpringTCMode)
            SpringTCMode.reset();
    }
    // A later table restarts the stepper profile, whatever index came before.
    if ((later.sineRamp || later.levelRamp) && !later.nSineIndex)
        nSineIndex.reset();
    if (later.sineRamp)
        sineRamp = later.sineRamp;
    if (later.levelRamp)
        levelRamp = later.levelRamp;
    if (later.motorDirection)
        motorDirection = later.motorDirection;
    if (later.motorSpeed)
        motorSpeed = later.motorSpeed;
    // A Stop followed by a Run before the tick takes them leaves only the Run; the Stop has
    // already acted on the drive when it was posted.
    if (later.drive)
        drive = later.drive;
    if (later.tuning)
        tuning = later.tuning;
}

ControlTuning TuningOf(const SYSPARA &sp)
{
    return ControlTuning{sp.StrokePID, sp.LoadPID, sp.DeforPID, sp.nCtrlPeriod};
}

void ApplyTuning(SYSPARA &sp, const ControlTuning &tuning)
{
    sp.StrokePID = tuning.StrokePID;
    sp.LoadPID = tuning.LoadPID;
    sp.DeforPID = tuning.DeforPID;
    sp.nCtrlPeriod = tuning.nCtrlPeriod;
}

ControlTuning ControlTuningView()
{
    std::lock_guard lock(mailboxMutex);
    // The mutex already orders this read, so relaxed is enough.
    if (hasPending.load(std::memory_order_relaxed) && pending.tuning)
        return *pending.tuning;
    return SysPara ? TuningOf(*SysPara) : ControlTuning{};
}

void SetControlTuning(const ControlTuning &tuning)
{
    if (!SysPara)
        return;
    // A waiting command counts as well: tuning inside it would be applied after a direct write and
    // bring the older gains back. ControlView takes the mailbox mutex, so this function must not
    // be called with it held.
    const bool controlling =
        TestOrHandMoveRuns() || ControlCommandPending() || ControlView().nCtrlState != CtrlStateIdle;
    if (!controlling) {
        ApplyTuning(*SysPara, tuning);
        return;
    }
    ControlCommand c;
    c.tuning = tuning;
    PostControlCommand(c);
}

void PostControlCommand(const ControlCommand &command)
{
    {
        // The inner block releases the lock before the drive call below, so that call cannot make
        // the tick's try-lock fail.
        std::lock_guard lock(mailboxMutex);
        pending.merge(command);
        // Taken from the merged command, so a state posted earlier still counts. It is stored
        // before the flag's release store, so a reader that sees the flag with acquire also sees
        // this state.
        pendingState.store(pending.nCtrlState.value_or(-1), std::memory_order_relaxed);
        hasPending.store(true, std::memory_order_release);
    }
    // A stop does not wait for the next control period. Harmless ahead of the
    // rest: the tick never starts the drive by itself.
    if (command.drive == DriveGate::Stop && SysPara)
        CardDrive().MotorStop();
}

ControlCommand TestEndCommand(int32_t motorType)
{
    ControlCommand c;
    c.nextProgramStep = false;
    c.nCtrlState = motorType == 1 ? CtrlStateStopping : CtrlStateIdle;
    c.nTargetState = TargetFinished;
    c.nApproachDir = 0;
    c.nCtrlMode = ControlModeNone;
    // Zero is a set value and is written to the record; an empty optional would leave the old
    // speed and target in force.
    c.fRampStep = c.fSpeed = c.fTarget = c.fCurPreloadSpeed = c.fPreloadEnd = 0.0;
    c.nHoldTicks = 0;
    c.drive = DriveGate::Stop;
    return c;
}

ControlCommand HandStopCommand(int32_t motorType, float fTargetSpeed)
{
    ControlCommand c;
    c.nTargetState = TargetFinished;
    c.nApproachDir = 0;
    c.nCtrlMode = ControlModeNone;
    c.fRampStep = c.fSpeed = c.fTarget = c.fCurPreloadSpeed = c.fPreloadEnd = 0.0;
    // The stepper branch sets no drive operation: a Stop would halt the motor at once and the
    // levels would not be run through.
    if (motorType == 1) {
        // The stepper keeps running and steps down through the level table.
        c.fInitSpeed = 0.0f;
        c.levelRamp = BuildLevelTable(fTargetSpeed);
        c.nCtrlState = CtrlStateStopping;
    } else {
        c.drive = DriveGate::Stop;
        c.nCtrlState = CtrlStateIdle;
    }
    return c;
}

ControlSnapshot ControlView()
{
    std::lock_guard lock(mailboxMutex);
    // The overlay goes onto a copy, so `published` keeps what the tick reported and the next call
    // starts from it again.
    ControlSnapshot view = published;
    if (hasPending.load(std::memory_order_relaxed))
        overlay(view, pending);
    return view;
}

bool ControlCommandPending()
{
    return hasPending.load(std::memory_order_acquire);
}

int32_t PendingCtrlState()
{
    // If the tick takes the command between the two reads, the result is -1, as if nothing had
    // been waiting.
    return hasPending.load(std::memory_order_acquire) ? pendingState.load(std::memory_order_relaxed) : -1;
}

bool ApplyPendingControlCommand(TESTPARAMETER &t, Drive &drive)
{
    // The flag spares the tick the mutex in periods where nothing waits.
    if (!hasPending.load(std::memory_order_acquire))
        return false;
    std::unique_lock lock(mailboxMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    // Copied out and cleared under the lock, then applied after unlocking, so the drive calls do
    // not hold up the GUI. A command posted meanwhile lands in the fresh `pending` and is taken at
    // a later call.
    const ControlCommand command = pending;
    pending = ControlCommand{};
    hasPending.store(false, std::memory_order_relaxed);
    pendingState.store(-1, std::memory_order_relaxed);
    // The view must not fall back to the old state between the take and the next publish.
    overlay(published, command);
    lock.unlock();
    apply(command, t, drive);
    return true;
}

void ApplyControlCommand(const ControlCommand &command, TESTPARAMETER &t, Drive &drive)
{
    apply(command, t, drive);
}

void PublishControlState(const TESTPARAMETER &t)
{
    std::unique_lock lock(mailboxMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    ControlSnapshot &s = published;
    // Replaces the whole picture. snapshotOf leaves the loop fields and the controller memory at
    // 0, so they must be refilled below before the lock is released.
    s = snapshotOf(t);
#define KOVRA_PUBLISH_LOOP(type, name) s.name = ::name;
    KOVRA_CONTROL_LOOP_FIELDS(KOVRA_PUBLISH_LOOP)
#undef KOVRA_PUBLISH_LOOP
    s.fCtrlError = fCtrlError;
    s.fCtrlErrorPrev = fCtrlErrorPrev;
    s.fCtrlErrorPrev2 = fCtrlErrorPrev2;
    s.fCtrlOutput = fCtrlOutput;
    s.fCtrlOutputPrev = fCtrlOutputPrev;
    s.fOpenLoopSpeed = fOpenLoopSpeed;
    s.fCtrlFeedback = fCtrlFeedback;
}

// Resets only the mailbox and the picture; the record, SysPara and the drive keep what earlier
// commands did to them.
void ResetControlCommands()
{
    std::lock_guard lock(mailboxMutex);
    pending = ControlCommand{};
    hasPending.store(false);
    pendingState.store(-1);
    published = startSnapshot();
}

void EndTestFromTick(TESTPARAMETER &t, const SYSPARA &sp, Drive &drive)
{
    HideRunSymbol();
    // Bypasses the mailbox: a waiting command stays waiting, and the view shows the end only after
    // the next PublishControlState.
    ApplyControlCommand(TestEndCommand(sp.MotorType), t, drive);
    tickRequests().post(ControlTestEnd);
}

void HandStopFromTick(TESTPARAMETER &t, const SYSPARA &sp, Drive &drive)
{
    // Saved because the command below overwrites nCtrlState, and the request to the GUI has to say
    // which state was ended. When already idle, nothing is changed or posted.
    const int32_t before = t.nCtrlState;
    if (before == CtrlStateIdle)
        return;
    bJogUp.store(false);
    bJogDown.store(false);
    bReturnRun.store(false);
    HideRunSymbol();
    nReturnDir.store(0);
    // The present end speed becomes the first stop level: with a stepper at 40 the levels are 40,
    // 30, 20 and 10.
    ApplyControlCommand(HandStopCommand(sp.MotorType, t.fTargetSpeed), t, drive);
    tickRequests().post(TickRequestKind::HandStop, before);
}
