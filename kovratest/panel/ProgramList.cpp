/*
 * Turns a test program into the texts of the program list and builds the loop texts.
 * ProgramListRows picks the row form by machine type: type 0 goes through recordModeText and
 * recordJumpCondition, while the spring machines write the mode in place and use
 * springJumpCondition. Both pass the finished condition to jumpText, which adds the jump target.
 * An unknown control mode or jump option gives an empty text, not an error. Forces are held in kN
 * and multiplied by 1000 when curMaxLoad is 5 or less. Steps are shown counting from 1, while
 * records are indexed from 0.
 */
#include "kovratest/panel/ProgramList.h"

#include "platform/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

QString num(double v)
{
    // The pattern asks for at least one digit before the point and at most three after it, so 12.5
    // reads 12.5 without trailing zeros.
    return FormatFloat(QStringLiteral("###0.###"), v);
}

QString stepNo(int32_t n)
{
    return QStringLiteral("<步骤") + QString::number(n) + QStringLiteral(">");
}

QString openLoopDirection(double speed, const ProgramListMachine &m)
{
    // The comma is tied to the word, so an empty direction leaves no stray comma in the row.
    const QString word = PlainOpenLoopDirection(speed, m.doubleSpace, m.loadDirection);
    return word.isEmpty() ? word : word + QStringLiteral(",");
}

QString recordModeText(const TestStep &s, const ProgramListMachine &m)
{
    // The speed is shown without its sign; the open-loop case passes the signed value on to find
    // the direction. The target keeps its sign, so -2.5 reads -2.5.
    const QString speed = num(std::fabs(s.Speed)), target = num(s.Target);
    const bool newton = m.curMaxLoad <= 5;
    switch (s.ControlMode) {
    case ControlModeOpenLoop:
        return QStringLiteral("开环等速位移, 速度: ") + speed + QStringLiteral("mm/min, 方向: ") +
               openLoopDirection(s.Speed, m);
    case ControlModeStroke:
        return QStringLiteral("等速位移, 速度: ") + speed + QStringLiteral("mm/min, ") +
               QStringLiteral("目标: ") + target + QStringLiteral("mm, ");
    case ControlModeLoad:
        // The value is scaled before it is formatted, which saves decimals: with curMaxLoad 5 a
        // speed of 0.0125 reads 12.5N/s, while formatting first would have cut it to three
        // decimals.
        if (newton)
            return QStringLiteral("等速力, 速度: ") + num(std::fabs(s.Speed) * 1000) +
                   QStringLiteral("N/s, ") + QStringLiteral("目标: ") + num(s.Target * 1000) +
                   QStringLiteral("N, ");
        return QStringLiteral("等速力, 速度: ") + speed + QStringLiteral("kN/s, ") +
               QStringLiteral("目标: ") + target + QStringLiteral("kN, ");
    case ControlModeStress:
        return QStringLiteral("等速应力, 速度: ") + speed + QStringLiteral("MPa/s, ") +
               QStringLiteral("目标: ") + target + QStringLiteral("MPa") + QStringLiteral(", ");
    case ControlModeDefor:
        return QStringLiteral("等速变形, 速度: ") + speed + QStringLiteral("mm/s, ") +
               QStringLiteral("目标: ") + target + QStringLiteral("mm, ");
    case ControlModeStrain:
        return QStringLiteral("等速应变, 速度: ") + speed + QStringLiteral("%/s, ") +
               QStringLiteral("目标: ") + target + QStringLiteral("%, ");
    case ControlModeOpenLoopLock:
        return QStringLiteral("开环锁定,");
    case ControlModeStop:
        return QStringLiteral("停止");
    default:
        return {};
    }
}

QString recordJumpCondition(const TestStep &s, bool newton)
{
    // Serves the units that do not depend on the machine's size; the newton cases format JumpValue
    // afresh after multiplying it by 1000.
    const QString v = num(s.JumpValue);
    switch (s.JumpOption) {
    case JumpOptionHoldTime:
        return QStringLiteral("当保持时间达到 ") + v + QStringLiteral("s");
    case JumpOptionStroke:
        return QStringLiteral("当位移达到 ") + v + QStringLiteral("mm");
    case JumpOptionLoad:
        return newton ? QStringLiteral("当力值达到 ") + num(s.JumpValue * 1000) + QStringLiteral("N")
                      : QStringLiteral("当力值达到 ") + v + QStringLiteral("kN");
    case JumpOptionStress:
        return QStringLiteral("当应力达到 ") + v + QStringLiteral("MPa");
    case JumpOptionDefor:
        return QStringLiteral("当变形达到 ") + v + QStringLiteral("mm");
    case JumpOptionStrain:
        return QStringLiteral("当应变达到 ") + v + QStringLiteral("%");
    case JumpOptionLoadDrop:
        return newton ? QStringLiteral("当试验力峰值下降 ") + num(s.JumpValue * 1000) + QStringLiteral("N")
                      : QStringLiteral("当试验力峰值下降 ") + v + QStringLiteral("kN");
    default:
        return {};
    }
}

// The jump text's tail, shared by both kinds of list: the condition, then
// "...跳转," when the row loops or "...跳转到<步骤n+1>"; without automatic jump
// the manual jump, or nothing for a stop row.
QString jumpText(const TestStep &s, const QString &condition, const QString &verb, int32_t rowNumber)
{
    // Tested before the stop mode, so a stop row with AutoJump set still shows its condition.
    if (s.AutoJump) {
        // An option without a condition text blanks the whole entry, so a jump target is not shown
        // without its reason.
        if (condition.isEmpty())
            return {};
        // For rowNumber 2 without LoopFlag the text ends in 到<步骤3>. With LoopFlag the target is
        // left out, as the row's loop text names the step to return to.
        return condition + (s.LoopFlag ? verb + QStringLiteral(",")
                                       : verb + QStringLiteral("到") + stepNo(rowNumber + 1));
    }
    if (s.ControlMode == ControlModeStop)
        return {};
    return QStringLiteral("手动跳转到") + stepNo(rowNumber + 1);
}

QString springJumpCondition(const TestStep &f, double rated, double hold, bool torsion, bool newton)
{
    // The option comes from the first record of a group, rated and hold from the second and third.
    // On the torsion machine height becomes an angle and force a torque, and the deformation
    // option has no text.
    const QString r = num(rated), h = num(hold);
    switch (f.JumpOption) {
    case JumpOptionStroke:
        return (torsion ? QStringLiteral("当角度达到 ") + r + QStringLiteral("°,保持 ")
                        : QStringLiteral("当高度达到 ") + r + QStringLiteral("mm,保持 ")) +
               h + QStringLiteral("s ");
    case JumpOptionLoad: {
        const QString what = torsion ? QStringLiteral("当扭距达到 ") : QStringLiteral("当力值达到 ");
        const QString unit = torsion ? (newton ? QStringLiteral("N.m, 保持 ") : QStringLiteral("kN.m, 保持 "))
                                     : (newton ? QStringLiteral("N, 保持 ") : QStringLiteral("kN, 保持 "));
        // A rated value of 0.25 reads 250 on a newton machine, in N or, for torsion, in N.m.
        return what + (newton ? num(rated * 1000) : r) + unit + h + QStringLiteral("s ");
    }
    case JumpOptionDefor:
        if (torsion)
            return {};
        return QStringLiteral("当变形达到 ") + r + QStringLiteral("mm,保持 ") + h + QStringLiteral("s ");
    default:
        return {};
    }
}

} // namespace

QString LoopRepeatText(int32_t runTimes, int32_t returnStep)
{
    return QStringLiteral("循环执行 ") + QString::number(runTimes) + QStringLiteral(" 次, ") +
           QStringLiteral(" 返回到") + stepNo(returnStep);
}

QString LoopStateText(int32_t runTimes, int32_t returnStep, int32_t loopsDone)
{
    // loopsDone counts finished repetitions, so the one under way is shown one higher: runTimes 5
    // with loopsDone 2 reads 3/5.
    if (runTimes == loopsDone)
        return QStringLiteral("循环结束");
    return QStringLiteral(" 返回到") + stepNo(returnStep) + QStringLiteral(", ") +
           QStringLiteral("循环计数") + QString::number(loopsDone + 1) + QStringLiteral("/") +
           QString::number(runTimes);
}

std::vector<ProgramRowText> ProgramListRows(const TESTPARAMETER &program, const ProgramListMachine &m)
{
    std::vector<ProgramRowText> rows;
    // Bounds the record index: a negative Count gives no rows, and a Count above MaxTestSteps is
    // cut to that limit.
    const int32_t count = std::clamp(program.Count, 0, MaxTestSteps);
    const bool newton = m.curMaxLoad <= 5;
    if (m.machineType == 0) {
        for (int32_t i = 0; i < count; ++i) {
            const TestStep &s = program.Step[i];
            ProgramRowText row;
            row.title = stepNo(i + 1) + QStringLiteral("  ") + s.Memo;
            row.mode = recordModeText(s, m);
            row.jump = jumpText(s, recordJumpCondition(s, newton), QStringLiteral("时跳转"), i + 1);
            if (s.LoopFlag)
                row.loop = LoopRepeatText(s.RunTimes, s.ReturnStep);
            rows.push_back(row);
        }
    } else if (IsSpringProgramMachine(m.machineType)) {
        const bool torsion = m.machineType == TorsionSpringMachineType;
        // The division drops an incomplete group: with three records a step, a Count of 7 gives
        // two rows and the seventh record is passed over. It also keeps the + 1 and + 2 reads
        // below within count.
        for (int32_t n = 0; n < count / SpringRecordsPerStep; ++n) {
            // The first record describes the step: memo, mode, speed, jump and loop. The other two
            // contribute just their JumpValue, as the rated value and the hold time.
            const TestStep &f = program.Step[n * SpringRecordsPerStep];
            const TestStep &s = program.Step[n * SpringRecordsPerStep + 1];
            const TestStep &h = program.Step[n * SpringRecordsPerStep + 2];
            ProgramRowText row;
            row.title = stepNo(n + 1) + QStringLiteral("  ") + f.Memo;
            // Control modes other than open loop and stop leave the mode text empty. The torsion
            // direction comes from the program's LoadPlusDirect, while on the spring machine the
            // sign of the speed decides and a speed of 0 reads 向下.
            if (f.ControlMode == ControlModeOpenLoop) {
                const QString speed = num(std::fabs(f.Speed));
                if (torsion)
                    row.mode = QStringLiteral("开环等速, 速度: ") + speed + QStringLiteral("r/min, 方向: ") +
                               (program.LoadPlusDirect == 1   ? QStringLiteral("左旋")
                                : program.LoadPlusDirect == 2 ? QStringLiteral("右旋")
                                                              : QString());
                else
                    row.mode = QStringLiteral("开环等速位移, 速度: ") + speed +
                               QStringLiteral("mm/min, 方向: ") +
                               (f.Speed >= 0 ? QStringLiteral("向下") : QStringLiteral("向上"));
            } else if (f.ControlMode == ControlModeStop) {
                row.mode = QStringLiteral("停止");
            }
            // The number passed counts groups, not records, so the jump target matches the step
            // numbers in the titles.
            row.jump = jumpText(f, springJumpCondition(f, s.JumpValue, h.JumpValue, torsion, newton),
                                QStringLiteral("后跳转"), n + 1);
            // Written out here because LoopRepeatText puts a space before 次 and this list does
            // not.
            if (f.LoopFlag)
                row.loop = QStringLiteral("循环执行 ") + QString::number(f.RunTimes) +
                           QStringLiteral("次, ") + QStringLiteral(" 返回到") + stepNo(f.ReturnStep);
            rows.push_back(row);
        }
    }
    return rows;
}
