#pragma once
// A control program on the tick: the jump condition of the running step, the
// entry of the next step, loops and the program's end, and the rated points
// of spring and torsion-spring programs. The program itself reaches the tick
// whole with a control command (ProgramCopy); the forms' part of a step change
// (row colours, loop texts, the loop counter, the vehicle-wire forces, the
// wood results) goes to the GUI thread as number-only requests.

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/control/ProgramCopy.h"

#include <atomic>
#include <cstdint>

// ---- Rated points of spring and torsion-spring programs (main-window members)

constexpr int32_t SpringPoints = 10; // one entry per rated point

extern int32_t nSpringPoint; // rated point being run (step index div 3)
extern float fRatedForce[SpringPoints], fRatedHeight[SpringPoints], fRatedDefor[SpringPoints];
extern float fSpringForce[SpringPoints], fSpringHeight[SpringPoints], fSpringDefor[SpringPoints];
extern float fForceUpLimit[SpringPoints], fForceDownLimit[SpringPoints];
extern float fHeightUpLimit[SpringPoints], fHeightDownLimit[SpringPoints];
extern float fDeforUpLimit[SpringPoints], fDeforDownLimit[SpringPoints];

// The rated value and limits of every group of a spring or torsion-spring
// program (program page), by machine type and SpringTestMode. Groups past the
// ten entries store nothing.
void StoreSpringRatedPoints(const ProgramCopy &program, int32_t machineType);
// The limits of the first group at the program start.
void StoreSpringStartLimits(const ProgramCopy &program, int32_t machineType);
// Every spring array and nSpringPoint to zero, no point recorded (tests, start-up).
void ResetSpringPoints();

// The rated points the running (or last) test recorded, bit i for the entry
// i: set on the tick by the step group that records the point, after its
// measured value (release), so that the GUI thread that reads the mark
// (acquire) reads the value with it. The measured values of the other
// entries are an earlier test's. Cleared at every start.
extern std::atomic<uint32_t> nSpringPointsRecorded;

// Published by the data boards for the tick (-1 while no such board is shown):
// the vehicle-wire board's test method and the wood board's test item.
extern std::atomic<int32_t> nVehicleWireMethod;
extern std::atomic<int32_t> nWoodTestItem;

// ---- Requests of the step advance to the forms (arg and values as noted)

// A step finished: arg the step index (rows of records on machine types 0, 4
// and 8; the spring list uses ProgramPointRows).
constexpr TickRequestKind ProgramStepFinished = TickRequestKind(19);
// A step was entered and runs: arg the step index.
constexpr TickRequestKind ProgramStepRunning = TickRequestKind(20);
// A spring rated point changed: arg the point just entered (its row runs, the
// row before it is finished).
constexpr TickRequestKind ProgramPointRows = TickRequestKind(21);
// The finished step's loop text "循环执行 ... 返回到<步骤R>": arg the step index,
// values[0] RunTimes, values[1] ReturnStep.
constexpr TickRequestKind ProgramLoopRepeat = TickRequestKind(22);
// The new step's loop text: arg the step index, values[0] RunTimes,
// values[1] ReturnStep, values[2] repetitions done.
constexpr TickRequestKind ProgramLoopState = TickRequestKind(23);
// RunnedTimesPanel of the observation window: arg the repetitions done.
constexpr TickRequestKind ProgramLoopCount = TickRequestKind(24);
// A vehicle-wire force for the open specimen record: arg the field
// (VehicleWireField), values[0] the force.
constexpr TickRequestKind ProgramVehicleWireForce = TickRequestKind(25);
// A wood-panel result at the end of the program: arg the test item (11
// Brinell depth from the deformation, 12 hardness force), values[0] the value.
constexpr TickRequestKind ProgramWoodResult = TickRequestKind(26);
inline constexpr int32_t WoodBrinellItem = 11;  // "布氏硬度"
inline constexpr int32_t WoodHardnessItem = 12; // "木材硬度"

enum VehicleWireField : int32_t { InsertForce1 = 0, PullForce1 = 1, PullForce10 = 2 };

// ---- The step advance (tick thread only)

// The jump condition of the running step, once per control period while the
// program page is shown and bAutoJump is set; enters the next step when it holds.
void AdvanceProgramStep(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, float loadPeak,
                        Drive &drive);
// Enters the next step, repeats a loop, or marks the end of the program.
void NextProgramStep(TESTPARAMETER &t, const SYSPARA &sp, const ControlReadings &r, float loadPeak,
                     Drive &drive);

// ---- The program start (GUI thread)

// The command that enters the first step of a program read afresh (the
// program goes with it): the run fields of step 1, the direction and set point
// by its mode, and the drive's run; an operator's next step still waiting is
// dropped. `jumpOptionInForce` is the jump option the last run left (a first
// step without automatic jump keeps it). `symbol` gets the direction symbol to
// show: 1 up, 2 down, 0 none.
ControlCommand ProgramStartCommand(const ProgramCopy &program, const SYSPARA &sp, const ControlReadings &r,
                                   int32_t jumpOptionInForce, int32_t &symbol);
