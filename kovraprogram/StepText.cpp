/*
 * Turns the step records of a control program into the Chinese texts of the grid's cells. The
 * cells for parameters and jumps depend on the machine type: the plain and the spring machines
 * each have their own wording, and a machine or mode without one gets an empty text. Both
 * functions test the span with hasRecords before reading a record, so the spring branch can use
 * the second and third one. Nothing is stored between calls.
 */
#include "kovraprogram/StepText.h"

#include "platform/NumberFormat.h"

#include <cmath>

bool IsPlainProgramMachine(int32_t machineType)
{
    return machineType == 0 || machineType == 8;
}

int32_t RecordsPerStep(int32_t machineType)
{
    return IsSpringProgramMachine(machineType) ? SpringRecordsPerStep : 1;
}

QString StepNumberText(double value)
{
    return FormatFloat(QStringLiteral("###0.###"), value);
}

QString StepModeName(int32_t mode, int32_t machineType)
{
    return ControlModeName(mode, machineType);
}

namespace {

// RecordsPerStep sets the minimum length: two records on a spring machine count as no step at all,
// because springJumpText reads up to step[2].
bool hasRecords(std::span<const TestStep> step, int32_t machineType)
{
    return !step.empty() && static_cast<int32_t>(step.size()) >= RecordsPerStep(machineType);
}

// On the torsion-spring machine the sign of the speed plays no part: only loadPlusDirect 1 or 2
// gives a word, and any other value leaves the direction blank.
QString directionText(double speed, int32_t machineType, bool doubleSpace, int32_t loadPlusDirect)
{
    if (machineType == TorsionSpringMachineType) {
        if (loadPlusDirect == 1)
            return QStringLiteral("左旋");
        if (loadPlusDirect == 2)
            return QStringLiteral("右旋");
        return {};
    }
    // Zero counts as positive, so a spring step with speed 0 reads 向下 and one with speed -5 reads
    // 向上.
    const bool positive = speed >= 0;
    // Spring machines always press downwards.
    if (machineType == SpringMachineType)
        return positive ? QStringLiteral("向下") : QStringLiteral("向上");
    // The electronic machines word it as KovraTest's program page does; a
    // program with neither 拉伸 nor 压缩 on one space reads a speed of 0 or
    // more upwards.
    const QString word = PlainOpenLoopDirection(speed, doubleSpace, loadPlusDirect);
    if (!word.isEmpty())
        return word;
    return positive ? QStringLiteral("向上") : QStringLiteral("向下");
}

} // namespace

QString StepParameterText(std::span<const TestStep> step, int32_t machineType, bool doubleSpace,
                          int32_t loadPlusDirect)
{
    if (!hasRecords(step, machineType))
        return {};
    const TestStep &s = step.front();
    // The sign is dropped because the direction word carries it: in open loop a speed of -5 shows
    // as 5 plus a direction.
    const QString v = StepNumberText(std::fabs(s.Speed));
    const QString speed = QStringLiteral("速度:") + v;
    if (IsSpringProgramMachine(machineType)) {
        if (s.ControlMode != ControlModeOpenLoop)
            return {};
        const char *unit = machineType == TorsionSpringMachineType ? "r/min,方向:" : "mm/min,方向:";
        return speed + QString::fromUtf8(unit) +
               directionText(s.Speed, machineType, doubleSpace, loadPlusDirect);
    }
    if (!IsPlainProgramMachine(machineType))
        return {};
    // Open loop has a direction instead of a target, so it is handled before the search for the
    // mode's units.
    if (s.ControlMode == ControlModeOpenLoop)
        return speed + QStringLiteral("mm/min,方向:") +
               directionText(s.Speed, machineType, doubleSpace, loadPlusDirect);
    for (const ControlModeInfo &m : ControlModes()) {
        // A mode coded above ControlModeStrain is passed over even when it matches, so its cell
        // stays empty.
        if (m.code != s.ControlMode || m.code > ControlModeStrain)
            continue;
        const QString unit = QString::fromUtf8(m.targetUnit);
        return speed + QString::fromUtf8(m.speedUnit) + QStringLiteral(",目标:") + StepNumberText(s.Target) +
               unit;
    }
    return {};
}

namespace {

QString plainJumpText(const TestStep &s)
{
    // Indexed by the jump option's code, so the order must follow the codes 0 to 6. An option
    // added to JumpOptions() needs its prefix here as well.
    static const char *const prefixes[] = {"当保持时间达到", "当位移达到", "当力值达到",      "当应力达到",
                                           "当变形达到",     "当应变达到", "当试验力峰值下降"};
    for (const JumpOptionInfo &j : JumpOptions()) {
        if (j.code != s.JumpOption)
            continue;
        return QString::fromUtf8(prefixes[j.code]) + StepNumberText(s.JumpValue) + QString::fromUtf8(j.unit);
    }
    return {};
}

QString springJumpText(std::span<const TestStep> step, int32_t machineType, StepTextForm form)
{
    // The three records share the work: the first holds the option, the second the value to reach,
    // the third the hold time in seconds.
    const int32_t option = step[0].JumpOption;
    QString prefix;
    QString unit;
    if (machineType == SpringMachineType) {
        switch (option) {
        case JumpOptionStroke:
            prefix = QStringLiteral("当高度达到"), unit = QStringLiteral("mm");
            break;
        case JumpOptionLoad:
            prefix = QStringLiteral("当力值达到"), unit = QStringLiteral("kN");
            break;
        case JumpOptionDefor:
            prefix = QStringLiteral("当变形达到"), unit = QStringLiteral("mm");
            break;
        default:
            return {};
        }
    } else {
        switch (option) {
        case JumpOptionStroke:
            prefix = QStringLiteral("当角度达到"), unit = QStringLiteral("°");
            break;
        case JumpOptionLoad:
            // A loaded program has always read "扭转" here; the dialog writes "扭距".
            prefix =
                form == StepTextForm::Edited ? QStringLiteral("当扭距达到") : QStringLiteral("当扭转达到");
            unit = QStringLiteral("kN.m");
            break;
        default:
            return {};
        }
    }
    // Example for a spring machine with JumpOptionLoad, 0.5 in the second record and 10 in the
    // third: 当力值达到0.5kN保持10s后跳转.
    return prefix + StepNumberText(step[1].JumpValue) + unit + QStringLiteral("保持") +
           StepNumberText(step[2].JumpValue) + QStringLiteral("s后跳转");
}

} // namespace

QString StepJumpText(std::span<const TestStep> step, int32_t machineType, StepTextForm form)
{
    // The span is tested first, since front() must not be called on an empty one. AutoJump counts
    // in the first record only.
    if (!hasRecords(step, machineType) || !step.front().AutoJump)
        return {};
    if (IsSpringProgramMachine(machineType))
        return springJumpText(step, machineType, form);
    if (IsPlainProgramMachine(machineType))
        return plainJumpText(step.front());
    return {};
}

QString StepLoopText(const TestStep &step, StepTextForm form)
{
    if (!step.LoopFlag)
        return {};
    const QString separator = form == StepTextForm::Edited ? QStringLiteral(", ") : QStringLiteral(",");
    // With RunTimes 3 and ReturnStep 2 a loaded program reads 返回3次,返回到步骤2; the edited form has a
    // space after the comma.
    return QStringLiteral("返回") + QString::number(step.RunTimes) + QStringLiteral("次") + separator +
           QStringLiteral("返回到步骤") + QString::number(step.ReturnStep);
}
