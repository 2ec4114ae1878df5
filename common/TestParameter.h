#pragma once
// The step record of a control program, the test-parameter record that holds
// the loaded program, and the code tables of control modes, jump options and
// spring test modes.

#include <QString>
#include <cstdint>
#include <span>

// One record of a control program.
struct TestStep
{
    int32_t ControlMode = 0; // code of ControlModes
    double Speed = 0;        // unit of the mode; the sign of an open-loop speed is the direction
    double Target = 0;       // closed-loop target; 0 for open-loop steps
    bool AutoJump = false;   // the step ends by itself when its jump condition is met
    int32_t JumpOption = 0;  // code of JumpOptions; -1 none
    double JumpValue = 0;    // in the unit of the jump option
    bool LoopFlag = false;   // after this step the program returns to an earlier step
    int32_t RunTimes = 0;    // number of returns
    int32_t ReturnStep = 0;  // 1-based step to return to
    float UpLimitvalue = 0;  // limits of a spring or torsion-spring step
    float DownLimitvalue = 0;
    QString Memo;
};

constexpr int32_t MaxTestSteps = 50;        // records a program can hold
constexpr int32_t MaxSpringSteps = 10;      // grid rows of a spring or torsion-spring program
constexpr int32_t SpringRecordsPerStep = 3; // approach, final approach, hold
constexpr int32_t SineTableSize = 1000;     // entries of the stepper's start ramp
constexpr int32_t LevelTableSize = 1000;    // entries of the stepper's stop table (4 used)

struct TESTPARAMETER
{
    // --- The loaded control program -------------------------------------
    TestStep Step[MaxTestSteps];
    int32_t Count = 0;          // records in use (three per step on spring machines)
    int32_t LoadPlusDirect = 1; // 1 tension (torsion: left-hand), 2 compression (torsion: right-hand)
    int32_t SpringTestMode = 0; // code of SpringTestModes
    int32_t SpringTCMode = 0;   // 1 tension spring ("拉簧"), 2 compression spring ("压簧")

    // --- Hold times of the rate pages ----------------------------------------
    double fLoadHoldTime = 0;   // s at the force page's hold target; 0 none
    double fDeforHoldTime = 0;  // s at the deformation page's hold target
    double fStrokeHoldTime = 0; // s at the displacement page's hold target
    bool bLoadHoldTime = false; // the page's hold-time check box is on
    bool bDeforHoldTime = false;
    bool bStrokeHoldTime = false;

    // --- Settings kept in the settings file -------------------------------
    // Standard tension control (section 拉伸试验).
    double fPreloadSpeed = 0;   // mm/min
    double fStressRate = 0;     // MPa/s
    double fYieldHoldPoint = 0; // MPa
    bool bAutoTakeDefor = false;
    double fTakeDeforValue = 0;
    double fTakeLoadValue = 0;
    int32_t IndexOfAutoTakeDefor = 0; // 0 by deformation, 1 by force, 2 after Rp is found
    bool AutoTakeDeforToStroke = false;
    bool bAutoSplit = false;
    int32_t nSplitMode = 0;
    double fSplitDefor = 0;
    double fSplitStroke = 0;
    double fSplitSpeed = 0;    // mm/min
    int32_t nTensionStage = 0; // stage of the standard tension control: 1, 2, 3

    // Stepper speed ramp (section Step); fInitSpeed and fTargetSpeed are run
    // time only and cleared after every read of the settings.
    float fInitSpeed = 0;   // mm/min
    float fTargetSpeed = 0; // mm/min
    float fAcSpeed = 0;     // Hz
    float fVoSpeed = 0;     // mm/min

    // --- Live control state -----------------------------------------------
    // Written by the sampling tick, and by the GUI only through a
    // ControlCommand (kovratest/control/ControlCommand.h), which the tick applies
    // whole at the start of a control period. The defaults are those the main
    // window gives the record when it creates it.

    // Stepper speed tables: the quarter-sine start ramp and the four-level stop.
    float fSineTable[SineTableSize] = {};   // entries 0 ... nSineSteps div 4
    int32_t nSineSteps = 0;                 // control periods of one whole sine period
    int32_t nSineIndex = 0;                 // next entry of fSineTable or fLevelTable to send
    float fSineBase = 0;                    // smaller of fInitSpeed and fTargetSpeed
    float fSineAmplitude = 0;               // |fTargetSpeed - fInitSpeed|
    float fLevelTable[LevelTableSize] = {}; // entries 0 ... 3 used

    // The step or run in force (Count and LoadPlusDirect above belong here too).
    int32_t nCurStep = 1;       // 0-based index of the running step
    int32_t nCtrlMode = 10;     // ControlMode... code, 9 or 10 included
    int32_t nNextCtrlMode = 10; // mode taken when the pre-load ends
    double fSpeed = 0.005;      // in the unit of nCtrlMode
    bool bAutoJump = false;     // the running step ends by its jump condition
    int32_t nJumpOption = 0;
    double fJumpValue = 1.0;
    bool bLoopFlag = false; // the running step repeats
    int32_t nRunTimes = 0;
    int32_t nReturnStep = 0;         // 0-based step to repeat from
    double fCurPreloadSpeed = 0.005; // mm/min
    double fPreloadEnd = 0.02;       // |reading of nNextCtrlMode| that ends the pre-load
    double fRampStep = 0.005;        // set-point increment per control period
    double fTarget = 1.0;            // in the unit of nCtrlMode
    int32_t nTargetState = 2;        // 0 ramping, 1 held, 2 finished
    int32_t nApproachDir = 0;        // 1 the set point rises to fTarget, 2 it falls
    int32_t nCtrlState = 0;          // CtrlState... code
    // Accepted ranges of a typed rate. The highest displacement speed also
    // scales the drive output, so it lives with the card (fMaxStrokeSpeed in
    // kovratest/machine/CardIo.h), as do the drive directions nSerialDir,
    // nServoDir and nPulseDir.
    double fMinStrokeSpeed = 0;
    double fMinLoadSpeed = 0, fMaxLoadSpeed = 0;
    double fMinDeforSpeed = 0, fMaxDeforSpeed = 0;
};

extern TESTPARAMETER *TestPara;

// The live-control defaults the main window sets when it creates the record
// (the step or run in force, the control mode and state, the pre-load and the
// stepper ramp speeds); the program and the settings fields stay.
void SetLiveControlDefaults(TESTPARAMETER &para);

// Control states (nCtrlState).
constexpr int32_t CtrlStateIdle = 0;
constexpr int32_t CtrlStatePreload = 1;
constexpr int32_t CtrlStateRunning = 2;
constexpr int32_t CtrlStateReturn = 3;
constexpr int32_t CtrlStateJogUp = 4;
constexpr int32_t CtrlStateJogDown = 5;
constexpr int32_t CtrlStateStopping = 6;

// States of the target (nTargetState).
constexpr int32_t TargetRamping = 0;
constexpr int32_t TargetHeld = 1;
constexpr int32_t TargetFinished = 2;

// Control modes of a step. Units are those of machine types 0 and 8.
struct ControlModeInfo
{
    int32_t code;
    const char *name; // UTF-8
    const char *speedUnit;
    const char *targetUnit;
};
constexpr int32_t ControlModeOpenLoop = 0;
constexpr int32_t ControlModeStroke = 1;
constexpr int32_t ControlModeLoad = 2;
constexpr int32_t ControlModeStress = 3;
constexpr int32_t ControlModeDefor = 4;
constexpr int32_t ControlModeStrain = 5;
constexpr int32_t ControlModeOpenLoopLock = 6;
constexpr int32_t ControlModeStop = 7;
// Modes only the live state holds (nCtrlMode).
constexpr int32_t ControlModeChangePending = 9; // the pre-load is over: take nNextCtrlMode
constexpr int32_t ControlModeNone = 10;
std::span<const ControlModeInfo> ControlModes();
// Name of a mode on a machine type ("开环等速" for mode 0 on the torsion-spring
// machine); empty for an unknown code.
QString ControlModeName(int32_t code, int32_t machineType);

// Jump conditions of a step (machine types 0 and 8).
struct JumpOptionInfo
{
    int32_t code;
    const char *name; // UTF-8
    const char *unit;
};
constexpr int32_t JumpOptionNone = -1;
constexpr int32_t JumpOptionHoldTime = 0;
constexpr int32_t JumpOptionStroke = 1;
constexpr int32_t JumpOptionLoad = 2;
constexpr int32_t JumpOptionStress = 3;
constexpr int32_t JumpOptionDefor = 4;
constexpr int32_t JumpOptionStrain = 5;
constexpr int32_t JumpOptionLoadDrop = 6;
std::span<const JumpOptionInfo> JumpOptions(); // codes 0 ... 6
QString JumpOptionName(int32_t code);          // empty for -1 and unknown codes

// Machine types whose programs use three records per step.
constexpr int32_t SpringMachineType = 5;
constexpr int32_t TorsionSpringMachineType = 6;
bool IsSpringProgramMachine(int32_t machineType);

// The direction word of an open-loop step on the electronic machines (types 0
// and 8), as both programs show it: with two test spaces a speed of 0 or more
// loads the lower space, downwards; with one the program's 拉伸 (1) reads it
// upwards and its 压缩 (2) downwards. Empty for any other loading direction.
QString PlainOpenLoopDirection(double speed, bool doubleSpace, int32_t loadDirection);

// Test modes of spring (machine 5) and torsion-spring (machine 6) programs.
struct SpringTestModeInfo
{
    int32_t machineType;
    int32_t code;
    const char *name; // UTF-8
};
std::span<const SpringTestModeInfo> SpringTestModes();
QString SpringTestModeName(int32_t machineType, int32_t code); // empty when unknown

// The three records of a spring step: the jump option of the approach and the
// final approach (the quantity the test mode presets), and the fixed speeds
// of the final approach and the hold. -1 for an unknown machine or mode.
int32_t SpringJumpOption(int32_t machineType, int32_t springTestMode);
double SpringFinalApproachSpeed(int32_t machineType); // 5 (mm/min) or 0.1 (r/min)
double SpringHoldSpeed(int32_t machineType);          // 0.005 or 0.0005
// Record index (0-based) of the first record of a spring step (0-based).
constexpr int32_t SpringFirstRecord(int32_t step)
{
    return step * SpringRecordsPerStep;
}
