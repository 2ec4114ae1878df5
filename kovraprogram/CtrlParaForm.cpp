/*
 * Edits the speed and, where the control mode has one, the target of a program step. FormShow
 * picks the labels by machine type and control mode and fills the edits from the first record of
 * the span. OkBitBtnClick converts the edits and writes them back to that same record, closing the
 * dialog only when the conversions succeed. The span does not own the records, so the caller must
 * keep them alive and in place while the dialog is in use.
 */
#include "kovraprogram/CtrlParaForm.h"

#include "kovraprogram/StepText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ModeLabels
{
    const char *speed;
    const char *target; // nullptr: the mode has no target
};

// Indexed directly by ControlMode, so the entries must stay in the order of the mode constants,
// from ControlModeOpenLoop to ControlModeStrain.
constexpr ModeLabels plainModeLabels[] = {
    {"速度(mm/min):", nullptr},     {"速度(mm/min):", "目标(mm):"}, {"速度(kN/s):", "目标(kN):"},
    {"速度(MPa/s):", "目标(MPa):"}, {"速度(mm/s):", "目标(mm):"},   {"速度(%/s):", "目标(%):"},
};

} // namespace

TCtrlPara::TCtrlPara(std::span<TestStep> step, int32_t machineType, const QString &modeName, QWidget *parent)
    : EditorDialog(parent), step_(step), machineType_(machineType), modeName_(modeName)
{
    setWindowTitle(QStringLiteral("控制参数"));
    CtrParaGroupBox = Named(new QGroupBox(this), "CtrParaGroupBox");
    SpeedLabel = Named(new QLabel(QStringLiteral("速度(mm/min):"), CtrParaGroupBox), "SpeedLabel");
    SpeedEdit = Named(new QLineEdit(CtrParaGroupBox), "SpeedEdit");
    TargetLabel = Named(new QLabel(QStringLiteral("目标(mm):"), CtrParaGroupBox), "TargetLabel");
    TargetEdit = Named(new QLineEdit(CtrParaGroupBox), "TargetEdit");
    OkBitBtn = NewButton(this, "OkBitBtn", "确 定");
    OkBitBtn->setDefault(true);
    CancelBitBtn = NewButton(this, "CancelBitBtn", "取 消");

    auto *fields = new QGridLayout(CtrParaGroupBox);
    fields->addWidget(SpeedLabel, 0, 0);
    fields->addWidget(SpeedEdit, 0, 1);
    fields->addWidget(TargetLabel, 1, 0);
    fields->addWidget(TargetEdit, 1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(OkBitBtn);
    buttons->addWidget(CancelBitBtn);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(CtrParaGroupBox, 1);
    layout->addLayout(buttons);
    resize(312, 83);

    // Not wired to accept(), so that a text that is not a number keeps the dialog open.
    connect(OkBitBtn, &QPushButton::clicked, this, &TCtrlPara::OkBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCtrlPara::FormShow()
{
    CtrParaGroupBox->setTitle(modeName_);
    if (step_.empty())
        return;
    const TestStep &s = step_.front();
    bool targetShown = false;
    if (IsSpringProgramMachine(machineType_)) {
        SpeedLabel->setText(machineType_ == TorsionSpringMachineType ? QStringLiteral("速度(r/min):")
                                                                     : QStringLiteral("速度(mm/min):"));
    } else if (s.ControlMode >= ControlModeOpenLoop && s.ControlMode <= ControlModeStrain) {
        const ModeLabels &labels = plainModeLabels[s.ControlMode];
        SpeedLabel->setText(QString::fromUtf8(labels.speed));
        if (labels.target) {
            TargetLabel->setText(QString::fromUtf8(labels.target));
            targetShown = true;
        }
    }
    // Set on each showing, so a target row hidden for one mode comes back for another. The edit is
    // filled even while hidden.
    TargetLabel->setVisible(targetShown);
    TargetEdit->setVisible(targetShown);
    SpeedEdit->setText(StepNumberText(s.Speed));
    TargetEdit->setText(StepNumberText(s.Target));
}

void TCtrlPara::OkBitBtnClick()
{
    if (step_.empty()) {
        accept();
        return;
    }
    TestStep &s = step_.front();
    const bool plain = IsPlainProgramMachine(machineType_);
    // A machine that is neither plain nor spring closes with OK and leaves the record unchanged.
    if (!plain && !IsSpringProgramMachine(machineType_)) {
        accept();
        return;
    }
    const auto speed = EditFloat(SpeedEdit);
    if (!speed)
        return;
    const bool hasTarget = plain && s.ControlMode >= ControlModeStroke && s.ControlMode <= ControlModeStrain;
    // Starts with a value so that the test below fails only on a bad text; without a target the
    // edit is not read at all.
    std::optional<double> target = 0.0;
    if (hasTarget && !(target = EditFloat(TargetEdit)))
        return;
    // Both numbers are converted by now, so a bad target cannot leave a new speed beside the old
    // target. Open loop resets the target to 0; the remaining cases without a target, such as a
    // spring machine in another mode, keep the stored one.
    s.Speed = *speed;
    if (hasTarget)
        s.Target = *target;
    else if (s.ControlMode == ControlModeOpenLoop)
        s.Target = 0;
    accept();
}
