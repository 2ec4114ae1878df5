/*
 * Turns a wood-panel test method and its typed values into the command that starts the run.
 * WoodMethods joins each test item to a kind of run and its defaults; WoodValue reads the edits
 * against those defaults, and WoodStartCommand branches on the kind. Rate and constant-speed runs
 * fill the control fields directly. The two hardness runs build a program with WoodHardnessProgram
 * and pass it through ProgramStartCommand.
 */
#include "kovratest/control/WoodMethods.h"

#include "kovratest/control/ProgramRun.h"
#include "platform/NumberFormat.h"

#include <limits>

namespace {

// Marks a value without a default. NaN compares unequal even to itself, so it has to be tested
// with std::isnan.
constexpr double None = std::numeric_limits<double>::quiet_NaN();
constexpr double PreloadSpeed = 20;      // mm/min
constexpr double ForceRatePerMin = 3000; // N/min: 0.05 kN/s or 50 N/s
constexpr double BrinellLoad = 2450;     // N
constexpr double BrinellHoldMinutes = 1;
constexpr double IndentDepth = 5.64; // mm

using Defaults = std::array<double, WoodValueCount>;

constexpr Defaults SpeedOnly = {PreloadSpeed, None, None, None};

bool showsKiloNewton(const SYSPARA &sp)
{
    return sp.CurMaxLoad > 5;
}

// A method's name, section, direction and keys are its test item's.
constexpr WoodMethod method(int index, WoodRun run, Defaults defaults)
{
    // The index picks the item, so a method's number must equal its item's place in WoodTestItems.
    const WoodTestItem &item = WoodTestItems[size_t(index)];
    return {item.item,
            item.section,
            item.direction == 1,
            run,
            {item.rows[0].key, item.rows[1].key, item.rows[2].key, item.rows[3].key},
            defaults};
}

} // namespace

// The position in this table is the index WoodMethodAt takes, so the rows must stay in the order
// of their numbers.
const std::array<WoodMethod, WoodMethodCount> WoodMethods = {{
    method(0, WoodRun::PreloadForceRate, {PreloadSpeed, ForceRatePerMin, None, None}),
    method(1, WoodRun::PreloadStressRate, {PreloadSpeed, None, None, None}),
    method(2, WoodRun::ConstantSpeed, SpeedOnly),
    method(3, WoodRun::ConstantSpeed, SpeedOnly),
    method(4, WoodRun::ConstantSpeed, SpeedOnly),
    method(5, WoodRun::PreloadForceRate, {PreloadSpeed, ForceRatePerMin, None, None}),
    method(6, WoodRun::ConstantSpeed, SpeedOnly),
    method(7, WoodRun::PreloadStressRate, {PreloadSpeed, None, None, None}),
    method(8, WoodRun::ConstantSpeed, SpeedOnly),
    method(9, WoodRun::ConstantSpeed, SpeedOnly),
    method(10, WoodRun::ConstantSpeed, SpeedOnly),
    method(11, WoodRun::Brinell, {PreloadSpeed, 0, BrinellLoad, BrinellHoldMinutes}),
    method(12, WoodRun::Hardness, {PreloadSpeed, 0, IndentDepth, None}),
}};

const WoodMethod *WoodMethodAt(int index)
{
    return index >= 0 && index < WoodMethodCount ? &WoodMethods[size_t(index)] : nullptr;
}

int WoodValuesUsed(const WoodMethod &method)
{
    int used = 0;
    // Counting stops at the first null key, so a method's keys must be filled from the front
    // without gaps.
    while (used < WoodValueCount && method.keys[size_t(used)])
        ++used;
    return used;
}

std::optional<double> WoodValue(const WoodMethod &method, int edit, const QString &text)
{
    // The edit index is not checked here; callers must pass 0 to 3.
    const double fallback = method.defaults[size_t(edit)];
    // An empty text is settled before the conversion. A default of 0 is accepted like any other
    // number; only NaN refuses.
    if (text.isEmpty())
        return std::isnan(fallback) ? std::nullopt : std::optional<double>(fallback);
    try {
        return StrToFloat(text);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

ProgramCopy WoodHardnessProgram(const WoodMethod &method, const std::array<double, WoodValueCount> &values,
                                const SYSPARA &sp, const ProgramCopy &current)
{
    // Starting from the current records keeps every field that is not overwritten below.
    ProgramCopy p = current;
    p.LoadPlusDirect = 2;
    // Force values as a program file holds them: kN.
    const double toKiloNewton = showsKiloNewton(sp) ? 1.0 : 0.001;
    // Writes the loop fields as well, so a loop in the copied records cannot carry over into the
    // built-in program.
    auto set = [&p](int i, int32_t mode, double speed, double target, int32_t jumpOption, double jumpValue) {
        ProgramStepRecord &s = p.Step[i];
        s.ControlMode = mode;
        s.Speed = speed;
        s.Target = target;
        s.AutoJump = true;
        s.JumpOption = jumpOption;
        s.JumpValue = jumpValue;
        s.LoopFlag = false;
        s.RunTimes = 0;
        s.ReturnStep = 0;
    };
    // The approach ends at 1 % of the force range. Example: a 5000 N range on a machine showing N
    // gives 50 N, stored as 0.05 kN.
    const double approachEnd = sp.LoadRangeFullScale * 0.01 * toKiloNewton;
    set(0, ControlModeOpenLoop, values[0], 100, JumpOptionLoad, approachEnd);
    if (method.run == WoodRun::Brinell) {
        // Example: 2450 N becomes 2.45 kN. The second step runs open loop up to 95 % of it, 2.3275
        // kN, and load control covers the rest and the hold, whose minutes become seconds.
        const double load = values[2] * 0.001; // the hold load is typed in N
        set(1, ControlModeOpenLoop, values[1], 100, JumpOptionLoad, 0.95 * load);
        // 0.5 in the machine's unit per second.
        set(2, ControlModeLoad, 0.5 * toKiloNewton, load, JumpOptionHoldTime, values[3] * 60);
        set(3, ControlModeStop, 0, 0, JumpOptionHoldTime, 0);
        // In both branches the stop record sits at index Count.
        p.Count = 3;
    } else {
        set(1, ControlModeOpenLoop, values[1], 100, JumpOptionStroke, values[2]);
        set(2, ControlModeStop, 0, 0, JumpOptionNone, 0);
        p.Count = 2;
    }
    return p;
}

WoodStart WoodStartCommand(const WoodMethod &method, const std::array<double, WoodValueCount> &values,
                           const SYSPARA &sp, double fSo, const ProgramCopy &current,
                           const ControlReadings &r)
{
    WoodStart start;
    start.loadDirection = method.tension ? 1 : 2;
    start.symbol = method.tension ? 1 : 2;
    start.hideRateTabs = true;
    ControlCommand &c = start.command;
    const bool kN = showsKiloNewton(sp);

    switch (method.run) {
    case WoodRun::PreloadForceRate:
    case WoodRun::PreloadStressRate: {
        c.bAutoJump = false;
        c.nCurStep = 0;
        c.Count = 1;
        c.fCurPreloadSpeed = values[0];
        // The run is in load control, so the pre-load ends at a force in the machine's own unit, 1
        // % of its range.
        c.fPreloadEnd = sp.LoadRangeFullScale * 0.01;
        // A stress rate needs the area to become a force rate; a typed force rate is multiplied by
        // 1. An area of 0.01 or less counts as 100.
        const double area = method.run == WoodRun::PreloadStressRate ? (fSo > 0.01 ? fSo : 100.0) : 1.0;
        const double perSecond = values[1] * area / 60;
        // Example: 3000 N/min is 50 N/s, sent as 0.05 on a machine showing kN. A stress rate of 6
        // MPa/min on 2500 mm² gives 250 N/s, or 0.25 kN/s.
        c.fSpeed = kN ? perSecond * 0.001 : perSecond;
        // No end force is typed for these runs, so the ramp aims at full scale.
        c.fTarget = sp.LoadFullScale;
        c.nCtrlState = CtrlStatePreload;
        c.nCtrlMode = ControlModeLoad;
        c.nTargetState = TargetRamping;
        c.nNextCtrlMode = ControlModeLoad;
        c.bPreloadStarted = 0;
        c.LoadPlusDirect = start.loadDirection;
        c.drive = DriveGate::Run;
        break;
    }
    case WoodRun::ConstantSpeed:
        c.Count = 1;
        c.nCurStep = 0;
        c.bAutoJump = false;
        c.motorDirection = method.tension ? 1 : 2;
        c.fSpeed = values[0];
        c.nCtrlMode = ControlModeOpenLoop;
        // There is no pre-load here; the run goes straight to the running state.
        c.nCtrlState = CtrlStateRunning;
        // A stepper drive is brought to speed by the tick's ramp.
        if (method.tension && sp.MotorType != 1)
            c.motorSpeed = float(std::fabs(values[0]));
        c.bPreloadStarted = 0;
        c.nTargetState = TargetRamping;
        c.nNextCtrlMode = ControlModeOpenLoop;
        c.LoadPlusDirect = start.loadDirection;
        c.drive = DriveGate::Run;
        break;
    case WoodRun::Brinell:
    case WoodRun::Hardness: {
        if (method.run == WoodRun::Brinell)
            start.brinellForce = float(values[2]);
        start.hideRateTabs = false;
        // A changed copy makes the program start see compression while the caller's settings stay
        // as they are.
        SYSPARA compression = sp;
        compression.LoadDirection = 2;
        const ProgramCopy program = WoodHardnessProgram(method, values, sp, current);
        int32_t symbol = 0;
        // This replaces the whole command, so fields of c must be set after it, as LoadPlusDirect
        // is. The first step jumps automatically, so it brings its own jump option. A symbol of 0
        // leaves the compression symbol set above.
        c = ProgramStartCommand(program, compression, r, JumpOptionNone, symbol);
        c.LoadPlusDirect = 2;
        if (symbol)
            start.symbol = symbol;
        break;
    }
    }
    return start;
}
