#pragma once
// The thirteen test methods of the wood-based panel machine: the run each
// test item gets at the test start and the values an empty page edit takes
// (its name, section, direction and keys are the item table's).
// WoodStartCommand turns a method and the page's values into the one command
// that starts it.

#include "common/SysPara.h"
#include "common/WoodTestItems.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ProgramCopy.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

enum class WoodRun {
    PreloadForceRate,  // pre-load, then a force rate typed per minute
    PreloadStressRate, // pre-load, then a force rate from a stress rate per minute
    ConstantSpeed,     // open loop at a constant crosshead speed
    Brinell,           // built-in program: approach, load, hold, stop
    Hardness,          // built-in program: approach, indent to a depth, stop
};

constexpr int WoodMethodCount = 13;
constexpr int WoodValueCount = 4; // ValueEdit1 ... ValueEdit4

struct WoodMethod
{
    const char *name;    // item of the wood board's method combo
    const char *section; // section of the settings file
    bool tension;        // loading direction: tension, else compression
    WoodRun run;
    // Key of each value in the section; nullptr: the method has no such value.
    std::array<const char *, WoodValueCount> keys;
    // Value taken for an empty edit; NaN: an empty edit is refused.
    std::array<double, WoodValueCount> defaults;
};

extern const std::array<WoodMethod, WoodMethodCount> WoodMethods;

// The method at a combo index; nullptr outside 0 ... 12 (no method chosen).
const WoodMethod *WoodMethodAt(int index);

// How many values the method uses (its keys, ValueEdit1 onwards).
int WoodValuesUsed(const WoodMethod &method);

// The value of an edit's text for a method: the default for an empty text,
// else the number; nothing when it does not convert (or is empty without a
// default).
std::optional<double> WoodValue(const WoodMethod &method, int edit, const QString &text);

struct WoodStart
{
    ControlCommand command;            // control fields (and program), drive direction, speed and run
    int32_t loadDirection;             // SYSPARA LoadDirection: 1 tension, 2 compression
    int32_t symbol;                    // picture of the direction symbol: 1 up, 2 down (kept hidden)
    bool hideRateTabs;                 // StrokeTabSheet and LoadTabSheet are hidden, WM_CTRL_NOTIFY posted
    std::optional<float> brinellForce; // ANALYSISRESULT fBrinellForce (Brinell hardness only)
};

// The start of a method from its values (WoodValue of each used edit). `fSo`
// is the specimen area, `current` the program records in force (a built-in
// program keeps their limit fields), `r` the readings at the start.
WoodStart WoodStartCommand(const WoodMethod &method, const std::array<double, WoodValueCount> &values,
                           const SYSPARA &sp, double fSo, const ProgramCopy &current,
                           const ControlReadings &r);

// The built-in program of a hardness method, in the program file's units
// (force in kN): on a machine showing N the step entry scales the force steps
// and jumps to N, which gives the run the machine's own values.
ProgramCopy WoodHardnessProgram(const WoodMethod &method, const std::array<double, WoodValueCount> &values,
                                const SYSPARA &sp, const ProgramCopy &current);
