/*
 * Turns the text of a hold edit into a target or time plus the wording to show, without touching
 * any widget. The Apply functions return a result that the caller carries out, while the OrNone
 * functions give just the number. Both target paths share NoTarget, so an empty edit means the
 * same value in each. A text that is not a number leaves through the exception of StrToFloat,
 * before any result is returned.
 */
#include "kovratest/panel/HoldTargets.h"

#include "common/SysPara.h"
#include "platform/NumberFormat.h"

namespace {

constexpr double NoStrokeTarget = 1000.0;

// For force the value lies above what a typed target may reach: with a full scale of 100 it is
// 120, while ApplyHoldTarget refuses anything over 100. The deformation case falls out of the
// switch to the last return.
double NoTarget(RatePage page, const SYSPARA &para)
{
    switch (page) {
    case RatePage::Stroke:
        return NoStrokeTarget;
    case RatePage::Load:
        return para.LoadFullScale * 1.2;
    case RatePage::Defor:
        break;
    }
    return para.DeforFullScale * 1.2;
}

bool AngleMachine(int machineType)
{
    return machineType == 6;
}

} // namespace

QString HoldTargetNoneLabel(RatePage page, int machineType)
{
    switch (page) {
    case RatePage::Stroke:
        return AngleMachine(machineType) ? QStringLiteral("角度保持目标：无")
                                         : QStringLiteral("位移保持目标：无");
    case RatePage::Load:
        return QStringLiteral("负荷保持目标：无");
    case RatePage::Defor:
        break;
    }
    return QStringLiteral("变形保持目标：无");
}

HoldTargetApply ApplyHoldTarget(RatePage page, const QString &text, const SYSPARA &para)
{
    HoldTargetApply apply;
    const int machineType = para.MachineType;
    if (text.isEmpty()) {
        apply.setTarget = true;
        apply.target = NoTarget(page, para);
        // On the force page only machine types 0 and 4 get a new label; for others label stays
        // unset and the old text remains.
        if (page != RatePage::Load || machineType == 0 || machineType == 4)
            apply.label = HoldTargetNoneLabel(page, machineType);
        return apply;
    }

    const double value = StrToFloat(text);
    switch (page) {
    case RatePage::Stroke:
        apply.setTarget = true;
        apply.target = value;
        apply.label = AngleMachine(machineType)
                          ? QStringLiteral("角度保持目标：") + text + QStringLiteral(" °")
                          : QStringLiteral("位移保持目标：") + text + QStringLiteral(" mm");
        break;
    case RatePage::Load:
        // The lower limit follows the current range, the upper one the machine's full scale. With
        // a range of 50 and a full scale of 100, 0.4 is refused, 0.5 and 100 pass, and 100.1 is
        // refused.
        if (value < para.LoadRangeFullScale * 0.01) {
            apply.refusal = QStringLiteral("保持目标值不能小于当前量程的1%!");
            return apply;
        }
        if (value > para.LoadFullScale) {
            apply.refusal = QStringLiteral("保持目标值不能大于最大量程!");
            return apply;
        }
        // Reached with such a value only when the range full scale is itself zero or negative,
        // since the 1% test then lets it through.
        if (value <= 0) {
            apply.refusal = QStringLiteral("保持目标值不能小于当前量程的1%!");
            return apply;
        }
        apply.setTarget = true;
        apply.target = value;
        if (machineType == 0 || machineType == 4)
            apply.label = QStringLiteral("负荷保持目标：") + text +
                          (ForceInKiloNewton(para.CurMaxLoad) ? QStringLiteral(" kN") : QStringLiteral(" N"));
        break;
    case RatePage::Defor:
        if (value > 0) {
            apply.setTarget = true;
            apply.target = value;
            apply.label = QStringLiteral("变形保持目标：") + text + QStringLiteral(" mm");
        } else {
            apply.label = HoldTargetNoneLabel(page, machineType);
        }
        break;
    }
    return apply;
}

HoldTimeApply ApplyHoldTime(const QString &text)
{
    if (text.isEmpty())
        return {0, QStringLiteral(" 保持时间：无")};
    return {StrToFloat(text), QStringLiteral(" 保持时间：") + text + QStringLiteral(" s")};
}

double HoldTargetOrNone(RatePage page, const QString &text, const SYSPARA &para)
{
    // Applies none of the force limits of ApplyHoldTarget and gives no label, only the number.
    return text.isEmpty() ? NoTarget(page, para) : StrToFloat(text);
}

double HoldTimeOrNone(const QString &text)
{
    return text.isEmpty() ? 0 : StrToFloat(text);
}
