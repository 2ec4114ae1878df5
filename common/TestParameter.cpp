/*
 * Supplies the code tables for control modes, jump conditions and spring test modes, the lookups
 * that turn a code into its name, and the live-control defaults. The lookups scan for a matching
 * code instead of using it as an index, so an unknown code yields an empty string rather than a
 * read outside the table. The spring helpers map a machine type, and for the jump option also a
 * test mode, to the values of a step's records.
 */
#include "common/TestParameter.h"

#include <array>

TESTPARAMETER *TestPara = nullptr;

namespace {

// The live-only codes 9 and 10 have no entry, so ControlModeName returns empty text for them.
constexpr std::array<ControlModeInfo, 8> controlModes{{
    {ControlModeOpenLoop, "开环等速位移", "mm/min", ""},
    {ControlModeStroke, "等速位移", "mm/min", "mm"},
    {ControlModeLoad, "等速力", "kN/s", "kN"},
    {ControlModeStress, "等速应力", "MPa/s", "MPa"},
    {ControlModeDefor, "等速变形", "mm/s", "mm"},
    {ControlModeStrain, "等速应变", "%/s", "%"},
    {ControlModeOpenLoopLock, "开环锁定", "", ""},
    {ControlModeStop, "停止", "", ""},
}};

constexpr std::array<JumpOptionInfo, 7> jumpOptions{{
    {JumpOptionHoldTime, "保持时间", "s"},
    {JumpOptionStroke, "当位移达到", "mm"},
    {JumpOptionLoad, "当力达到", "kN"},
    {JumpOptionStress, "当应力达到", "MPa"},
    {JumpOptionDefor, "变形达到", "mm"},
    {JumpOptionStrain, "当应变达到", "%"},
    {JumpOptionLoadDrop, "负荷峰降", "kN"},
}};

// Codes restart at 0 for each machine type, so a lookup must match both fields.
constexpr std::array<SpringTestModeInfo, 6> springTestModes{{
    {SpringMachineType, 0, "设力值,求对应点的高度"},
    {SpringMachineType, 1, "设力值,求对应点的变形"},
    {SpringMachineType, 2, "设高度,求对应点的力值"},
    {SpringMachineType, 3, "设变形,求对应点的力值"},
    {TorsionSpringMachineType, 0, "设扭距求对应点的角度"},
    {TorsionSpringMachineType, 1, "设角度求对应点的扭距"},
}};

} // namespace

std::span<const ControlModeInfo> ControlModes()
{
    return controlModes;
}

QString ControlModeName(int32_t code, int32_t machineType)
{
    // Must come before the scan, which would return the table's general name for mode 0.
    if (code == ControlModeOpenLoop && machineType == TorsionSpringMachineType)
        return QStringLiteral("开环等速");
    for (const ControlModeInfo &m : controlModes)
        if (m.code == code)
            return QString::fromUtf8(m.name);
    return {};
}

std::span<const JumpOptionInfo> JumpOptions()
{
    return jumpOptions;
}

QString JumpOptionName(int32_t code)
{
    for (const JumpOptionInfo &j : jumpOptions)
        if (j.code == code)
            return QString::fromUtf8(j.name);
    return {};
}

bool IsSpringProgramMachine(int32_t machineType)
{
    return machineType == SpringMachineType || machineType == TorsionSpringMachineType;
}

QString PlainOpenLoopDirection(double speed, bool doubleSpace, int32_t loadDirection)
{
    bool downwardsForPositive = true;
    if (!doubleSpace) {
        if (loadDirection != 1 && loadDirection != 2)
            return {};
        downwardsForPositive = loadDirection == 2;
    }
    // Equal sides mean down: speed -2 with direction 2 gives false == true, so up; with direction
    // 1 it gives false == false, so down. A speed of 0 counts as positive.
    return (speed >= 0) == downwardsForPositive ? QStringLiteral("向下") : QStringLiteral("向上");
}

std::span<const SpringTestModeInfo> SpringTestModes()
{
    return springTestModes;
}

QString SpringTestModeName(int32_t machineType, int32_t code)
{
    for (const SpringTestModeInfo &m : springTestModes)
        if (m.machineType == machineType && m.code == code)
            return QString::fromUtf8(m.name);
    return {};
}

int32_t SpringJumpOption(int32_t machineType, int32_t springTestMode)
{
    if (machineType == SpringMachineType) {
        switch (springTestMode) {
        case 0:
        case 1:
            return JumpOptionLoad;
        case 2:
            return JumpOptionStroke; // height
        case 3:
            return JumpOptionDefor;
        }
    } else if (machineType == TorsionSpringMachineType) {
        switch (springTestMode) {
        case 0:
            return JumpOptionLoad; // torque
        case 1:
            return JumpOptionStroke; // angle
        }
    }
    // Reached by a test mode without a case as well as by other machine types; the value equals
    // JumpOptionNone.
    return -1;
}

double SpringFinalApproachSpeed(int32_t machineType)
{
    return machineType == TorsionSpringMachineType ? 0.1 : 5.0;
}

double SpringHoldSpeed(int32_t machineType)
{
    return machineType == TorsionSpringMachineType ? 0.0005 : 0.005;
}

// Count is overwritten too, so a call after a program is loaded would replace its record count
// with 1. Apart from Count, the values equal the record's member initializers.
void SetLiveControlDefaults(TESTPARAMETER &para)
{
    para.nCtrlState = CtrlStateIdle;
    para.nCtrlMode = ControlModeNone;
    para.nNextCtrlMode = ControlModeNone;
    para.fTarget = 1.0;
    para.LoadPlusDirect = 1;
    para.nCurStep = 1;
    para.Count = 1;
    para.fCurPreloadSpeed = 0.005;
    para.fPreloadEnd = 0.02;
    para.fRampStep = 0.005;
    para.fSpeed = 0.005;
    para.nTargetState = TargetFinished;
    para.nJumpOption = 0;
    para.fJumpValue = 1.0;
    para.bAutoJump = false;
    para.fInitSpeed = 0;
    para.fTargetSpeed = 0;
}
