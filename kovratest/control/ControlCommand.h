#pragma once
// The hand-over of control commands from the GUI thread to the sampling tick.
//
// A handler (run, lock, jog, stop, return, hold apply, speed change, test
// start and end, program step) fills one ControlCommand with every live
// control field it sets together, the drive operations it wants and, where it
// changes the stepper speed, the ramp table it built aside, and posts it. The
// tick takes the command at the start of its next control period and applies
// it whole, so it never runs a new mode or state with the previous run's
// speed, target or direction. Commands posted between two control periods are
// merged in order, a later field over an earlier one: the result is what
// applying them one after the other would give.
//
// While the tick runs, the GUI never writes the live fields of TESTPARAMETER
// or the controller memory itself, and reads them through ControlView(): the
// state the tick published last with every command not yet taken laid over
// it, so a handler sees what it and earlier handlers asked for.
//
// The tick runs its control step only while something moves or a waiting
// command brings a control state; a command without one posted while all is
// idle (the panel's defaults, a hold target, a new speed) is taken by the next
// tick without a control step, so that it never waits to be merged into a
// later, unrelated one. A stop also acts on the drive at once when it is
// posted.
//
// The tick never waits on the GUI: it takes the mailbox with a try-lock, and
// when the GUI holds it at that instant the command waits one more period.

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/control/ProgramCopy.h"

#include <cstdint>
#include <optional>

// ---- Stepper speed tables, built aside and copied in by the tick ----

// The quarter-sine start ramp (TESTPARAMETER fSineTable and its companions).
struct SineRamp
{
    float fSineTable[SineTableSize] = {};
    int32_t nSineSteps = 0; // bounded so that its entries fit fSineTable
    float fSineBase = 0;
    float fSineAmplitude = 0;
};

// The four-level stop (entries 0 ... 3 of TESTPARAMETER fLevelTable).
constexpr int32_t LevelTableLevels = 4;
struct LevelRamp
{
    float fLevelTable[LevelTableLevels] = {};
};

// fInitSpeed, fTargetSpeed in mm/min, fAcSpeed in Hz, nCtrlPeriod in ms.
SineRamp BuildSineTable(float fInitSpeed, float fTargetSpeed, float fAcSpeed, int32_t nCtrlPeriod);
// The same with TestPara's fAcSpeed and SysPara's control period.
SineRamp BuildSineTable(float fInitSpeed, float fTargetSpeed);
LevelRamp BuildLevelTable(float fTargetSpeed);

// ---- The command ----

// Live fields of TESTPARAMETER a command may set (type, name).
#define KOVRA_CONTROL_TEST_FIELDS(X)                                                                         \
    X(double, fLoadHoldTime)                                                                                 \
    X(double, fDeforHoldTime)                                                                                \
    X(double, fStrokeHoldTime)                                                                               \
    X(bool, bLoadHoldTime)                                                                                   \
    X(bool, bDeforHoldTime)                                                                                  \
    X(bool, bStrokeHoldTime)                                                                                 \
    X(int32_t, nTensionStage)                                                                                \
    X(float, fInitSpeed)                                                                                     \
    X(float, fTargetSpeed)                                                                                   \
    X(int32_t, nSineIndex)                                                                                   \
    X(int32_t, Count)                                                                                        \
    X(int32_t, nCurStep)                                                                                     \
    X(int32_t, nCtrlMode)                                                                                    \
    X(int32_t, nNextCtrlMode)                                                                                \
    X(int32_t, LoadPlusDirect)                                                                               \
    X(double, fSpeed)                                                                                        \
    X(bool, bAutoJump)                                                                                       \
    X(int32_t, nJumpOption)                                                                                  \
    X(double, fJumpValue)                                                                                    \
    X(bool, bLoopFlag)                                                                                       \
    X(int32_t, nRunTimes)                                                                                    \
    X(int32_t, nReturnStep)                                                                                  \
    X(double, fCurPreloadSpeed)                                                                              \
    X(double, fPreloadEnd)                                                                                   \
    X(double, fRampStep)                                                                                     \
    X(double, fTarget)                                                                                       \
    X(int32_t, nTargetState)                                                                                 \
    X(int32_t, nApproachDir)                                                                                 \
    X(int32_t, SpringTestMode)                                                                               \
    X(int32_t, SpringTCMode)                                                                                 \
    X(int32_t, nCtrlState)

// Control members of the main window a command may set (LiveControl.h).
#define KOVRA_CONTROL_LOOP_FIELDS(X)                                                                         \
    X(int32_t, bPreloadStarted)                                                                              \
    X(int32_t, nHoldTicks)                                                                                   \
    X(int32_t, nLoopsDone)                                                                                   \
    X(float, fStepLoadPeak)                                                                                  \
    X(float, fSetPoint)

enum class DriveGate : int32_t { Run, Stop };

// The controller settings of SYSPARA the tick reads every control period: the
// three PID sets and the control period (ms). They reach the tick as one piece
// so that a control period never mixes an old gain with a new one.
struct ControlTuning
{
    PIDPARA StrokePID, LoadPID, DeforPID;
    int32_t nCtrlPeriod = 0;
};
ControlTuning TuningOf(const SYSPARA &sp);
void ApplyTuning(SYSPARA &sp, const ControlTuning &tuning);

struct ControlCommand
{
    // Fields, written when set.
#define KOVRA_OPTIONAL_FIELD(type, name) std::optional<type> name;
    KOVRA_CONTROL_TEST_FIELDS(KOVRA_OPTIONAL_FIELD)
    KOVRA_CONTROL_LOOP_FIELDS(KOVRA_OPTIONAL_FIELD)
#undef KOVRA_OPTIONAL_FIELD

    // fCtrlError, fCtrlErrorPrev, fCtrlErrorPrev2, fCtrlOutput, fCtrlOutputPrev := 0.
    bool clearControllerMemory = false;

    // A control program read on the GUI thread: written into the record
    // (header and step numbers, never the texts) before the fields below.
    std::optional<ProgramCopy> program;
    // The operator's next step: true, the tick enters it in this control
    // period; false, a request still waiting is dropped (the program start and
    // the test end, so that no press carries over into the next test).
    std::optional<bool> nextProgramStep;

    // Stepper tables built aside (BuildSineTable, BuildLevelTable); applied
    // after the fields, each with nSineIndex := 0.
    std::optional<SineRamp> sineRamp;
    std::optional<LevelRamp> levelRamp;

    // Drive operations, applied after everything above in this order:
    // SetMotorDirection, SetMotorSpeed, then MotorRun or MotorStop. A stop
    // also stops the drive at once when the command is posted.
    std::optional<int32_t> motorDirection; // 1 up, 2 down
    std::optional<float> motorSpeed;       // mm/min, sign ignored
    std::optional<DriveGate> drive;

    // New controller settings, written into SysPara before everything above.
    std::optional<ControlTuning> tuning;

    // Lays `later` over this command, as if it were applied after it.
    void merge(const ControlCommand &later);
};

// GUI side: hands the command to the tick (merged with any not yet taken).
void PostControlCommand(const ControlCommand &command);

// GUI side: the controller settings in force, with any not yet taken laid over.
ControlTuning ControlTuningView();
// GUI side: new controller settings. While nothing runs (no test, jog, return
// or control state, nothing waiting) the tick runs no control step, and they
// are stored at once; otherwise they go to the tick with a command.
void SetControlTuning(const ControlTuning &tuning);

// Commands both threads give. The control-state and drive part of the test
// end (TTestCtrl::AutoStopImageClick) and of the hand stop
// (TTestCtrl::HandStopImageClick); motorType is SYSPARA MotorType (1 a
// stepper: the drive runs down through the four-level table, state 6), and
// fTargetSpeed the stepper's present end speed (ControlView().fTargetSpeed).
// The test end also drops an operator's next step still waiting.
ControlCommand TestEndCommand(int32_t motorType);
ControlCommand HandStopCommand(int32_t motorType, float fTargetSpeed);

// The control-state and drive part of the test end, done at once on the
// tick; the panel's test end (records, curve file) is asked of the GUI.
void EndTestFromTick(TESTPARAMETER &t, const SYSPARA &sp, Drive &drive);
// The control-state and drive part of the hand stop, done at once on the
// tick when a return has arrived; the panel's part is asked of the GUI.
void HandStopFromTick(TESTPARAMETER &t, const SYSPARA &sp, Drive &drive);

// ---- What the GUI reads ----

struct ControlSnapshot
{
#define KOVRA_PLAIN_FIELD(type, name) type name{};
    KOVRA_CONTROL_TEST_FIELDS(KOVRA_PLAIN_FIELD)
    KOVRA_CONTROL_LOOP_FIELDS(KOVRA_PLAIN_FIELD)
#undef KOVRA_PLAIN_FIELD
    // Read only: the controller memory and what the tick measured.
    float fCtrlError = 0, fCtrlErrorPrev = 0, fCtrlErrorPrev2 = 0;
    float fCtrlOutput = 0, fCtrlOutputPrev = 0;
    float fOpenLoopSpeed = 0, fCtrlFeedback = 0;
    int32_t nSineSteps = 0;
};

// The live control state as the tick last published it, with every command
// not yet taken laid over it.
ControlSnapshot ControlView();

// ---- Tick side ----

// True while a posted command waits for the tick.
bool ControlCommandPending();
// The control state the waiting command brings, or -1 when it brings none.
int32_t PendingCtrlState();
// Takes the waiting command, if any, and applies it to the record, the
// control members and the drive. Never blocks; false when nothing was applied.
bool ApplyPendingControlCommand(TESTPARAMETER &t, Drive &drive);
// Applies a command at once (the tick's own stops).
void ApplyControlCommand(const ControlCommand &command, TESTPARAMETER &t, Drive &drive);
// Publishes the record's live fields and the control members for ControlView.
// Never blocks; a busy mailbox leaves the previous picture for one period.
void PublishControlState(const TESTPARAMETER &t);

// Mailbox and published picture back to their start (tests).
void ResetControlCommands();
