#pragma once
// What "应用" of a rate page's hold controls stores: the hold target with its
// label (the force target within its limits) and the hold time with the check
// box caption. Free of widgets.

#include "kovratest/panel/SpeedPages.h"

#include <QString>

#include <optional>

struct SYSPARA;

// The label of a page without a hold target ("位移保持目标：无" ...; the
// torsion-spring machine's displacement page speaks of the angle).
QString HoldTargetNoneLabel(RatePage page, int machineType);

struct HoldTargetApply
{
    QString refusal;        // not empty: shown with caption "警告"; nothing is applied
    bool setTarget = false; // fTarget := target and the run approaches it afresh
    double target = 0;
    std::optional<QString> label; // new text of the page's target label
};

// The target part of an apply. An empty text means no target (displacement
// 1000.0, force LoadFullScale x 1.2, deformation DeforFullScale x 1.2).
// Throws EConvertError when the text is not a number.
HoldTargetApply ApplyHoldTarget(RatePage page, const QString &text, const SYSPARA &para);

struct HoldTimeApply
{
    double holdTime = 0; // s; 0 = none
    QString caption;     // of the page's hold-time check box
};

// The hold-time part of an apply. Throws EConvertError when the text is not a number.
HoldTimeApply ApplyHoldTime(const QString &text);

// Hold targets when a run starts from the edits as they stand: the number, or
// the page's "no target" value when the edit is empty.
double HoldTargetOrNone(RatePage page, const QString &text, const SYSPARA &para);
// The hold time of an edit as it stands (0 when empty).
double HoldTimeOrNone(const QString &text);
