/*
 * Edits the jump condition of one spring step in a dialog with four numbers: rated value, hold
 * time and two limits. FormShow words the labels for the machine type and test mode and loads the
 * fields from the step's three records. OK reads all the fields back and leaves the writing to
 * SetSpringJump, which derives the approach threshold and the sign of an angle. The dialog works
 * directly on the caller's records through a span, so these must outlive it and must not be
 * shifted while it is open.
 */
#include "kovraprogram/SpringJumpConditionForm.h"

#include "common/InputChecks.h"
#include "kovraprogram/ProgramSteps.h"
#include "platform/NumberFormat.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace {

// The limits share one unit because both bound the same quantity, which is a different one from
// the rated value.
struct SpringLabels
{
    const char *rated;
    const char *ratedUnit;
    const char *up;
    const char *down;
    const char *limitUnit;
};

// The rated quantity named here has to agree with the jump option SetSpringJump picks for the same
// mode, or the operator would enter a height where a load is stored. On a spring machine, mode 1
// differs from the default only in its limits, which are deformation instead of height; both rate
// the load.
SpringLabels labelsFor(int32_t machineType, int32_t springTestMode)
{
    if (machineType == TorsionSpringMachineType) {
        if (springTestMode == 1)
            return {"额定角度:", "°", "扭距上限:", "扭距下限:", "kN.m"};
        return {"额定扭距:", "kN.m", "角度上限:", "角度下限:", "°"};
    }
    switch (springTestMode) {
    case 1:
        return {"额定力值:", "kN", "变形上限:", "变形下限:", "mm"};
    case 2:
        return {"额定高度:", "mm", "力值上限:", "力值下限:", "kN"};
    case 3:
        return {"额定变形:", "mm", "力值上限:", "力值下限:", "kN"};
    default:
        return {"额定力值:", "kN", "高度上限:", "高度下限:", "mm"};
    }
}

// Shows at most three decimals and drops trailing zeros, so 9.950 appears as 9.95. OK stores what
// the field shows: a value of 12.34567 comes back as 12.346.
QString springNumber(double value)
{
    return FormatFloat(QStringLiteral("####0.###"), value);
}

} // namespace

TSpringJumpCondition::TSpringJumpCondition(std::span<TestStep> step, int32_t machineType,
                                           int32_t springTestMode, int32_t springTCMode,
                                           int32_t loadPlusDirect, QWidget *parent)
    : EditorDialog(parent), step_(step), machineType_(machineType), springTestMode_(springTestMode),
      springTCMode_(springTCMode), loadPlusDirect_(loadPlusDirect)
{
    setWindowTitle(QStringLiteral("跳转条件"));
    auto label = [this](const char *name, const char *text = "") {
        return Named(new QLabel(QString::fromUtf8(text), this), name);
    };
    auto edit = [this](const char *name) { return Named(new QLineEdit(this), name); };
    // Qt's tab order follows creation order, so the fields are created in the order of the grid
    // rows below.
    RatedValueLabel = label("RatedValueLabel");
    RatedValueEdit = edit("RatedValueEdit");
    RatedValueUnitLabel = label("RatedValueUnitLabel");
    HoldTimeLabel = label("HoldTimeLabel", "保持时间:");
    HoldTimeEdit = edit("HoldTimeEdit");
    HoldTimeUnitLabel = label("HoldTimeUnitLabel", "s");
    UpLimitLabel = label("UpLimitLabel");
    UpLimitEdit = edit("UpLimitEdit");
    UpLimitUnitLabel = label("UpLimitUnitLabel");
    DownLimitLabel = label("DownLimitLabel");
    DownLimitEdit = edit("DownLimitEdit");
    DownLimitUnitLabel = label("DownLimitUnitLabel");
    OKBitBtn = NewButton(this, "OKBitBtn", "确 定");
    OKBitBtn->setDefault(true);
    CancelBitBtn = NewButton(this, "CancelBitBtn", "取 消");

    auto *grid = new QGridLayout;
    // Each inner array is one grid row of label, field and unit; the indices serve directly as
    // grid row and column.
    const std::array<std::array<QWidget *, 3>, 4> rows{{
        {RatedValueLabel, RatedValueEdit, RatedValueUnitLabel},
        {HoldTimeLabel, HoldTimeEdit, HoldTimeUnitLabel},
        {UpLimitLabel, UpLimitEdit, UpLimitUnitLabel},
        {DownLimitLabel, DownLimitEdit, DownLimitUnitLabel},
    }};
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < 3; ++c)
            grid->addWidget(rows[r][c], r, c);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({OKBitBtn, CancelBitBtn}));

    // Only the rated value is filtered while typing; the other three fields are first checked when
    // OK reads them.
    InstallKeyPress(RatedValueEdit, [this](QChar key) { return RatedValueEditKeyPress(key); });
    connect(OKBitBtn, &QPushButton::clicked, this, &TSpringJumpCondition::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSpringJumpCondition::FormShow()
{
    const SpringLabels labels = labelsFor(machineType_, springTestMode_);
    RatedValueLabel->setText(QString::fromUtf8(labels.rated));
    RatedValueUnitLabel->setText(QString::fromUtf8(labels.ratedUnit));
    UpLimitLabel->setText(QString::fromUtf8(labels.up));
    UpLimitUnitLabel->setText(QString::fromUtf8(labels.limitUnit));
    DownLimitLabel->setText(QString::fromUtf8(labels.down));
    DownLimitUnitLabel->setText(QString::fromUtf8(labels.limitUnit));
    // Without a full spring step the labels are set but the fields are left alone, since records 0
    // to 2 are all read below.
    if (step_.size() < static_cast<size_t>(SpringRecordsPerStep))
        return;
    // A right-hand angle is stored negative; the operator always enters it positive.
    RatedValueEdit->setText(springNumber(std::fabs(step_[1].JumpValue)));
    HoldTimeEdit->setText(springNumber(step_[2].JumpValue));
    // The limits are read from the approach record, the only one SetSpringJump writes them to.
    UpLimitEdit->setText(springNumber(step_[0].UpLimitvalue));
    DownLimitEdit->setText(springNumber(step_[0].DownLimitvalue));
}

bool TSpringJumpCondition::RatedValueEditKeyPress(QChar key)
{
    // Enter passes ahead of the character check; in a QDialog it presses the default button, which
    // is OK here.
    return key == QChar(13) || EditKeyAccepted(key, *RatedValueEdit, false);
}

void TSpringJumpCondition::OKBitBtnClick()
{
    // All four fields are read before anything is stored. The first one that yields no number ends
    // the click with the dialog open and the step's records unchanged.
    const auto rated = EditFloat(RatedValueEdit);
    if (!rated)
        return;
    const auto up = EditFloat(UpLimitEdit);
    if (!up)
        return;
    const auto down = EditFloat(DownLimitEdit);
    if (!down)
        return;
    const auto hold = EditFloat(HoldTimeEdit);
    if (!hold)
        return;
    // The rated value is passed as entered. For a torsion angle of 90 with loadPlusDirect other
    // than 1, the final record gets -90, which FormShow turns back into 90 next time.
    SetSpringJump(step_, machineType_, springTestMode_, springTCMode_, loadPlusDirect_, *rated, *hold,
                  static_cast<float>(*up), static_cast<float>(*down));
    accept();
}
