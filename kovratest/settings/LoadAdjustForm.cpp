/*
 * Changes the working force gains in SysPara while the dialog is open and can put the earlier ones
 * back. FormShow copies the gains of both directions and then runs the action of the current
 * range's button on the value board; RangeShown takes the gain of a range that was made current.
 * The calibration and the fine steps work through the base class on the entry currentGain points
 * to, and mark the range as touched. followDirection runs first in these paths, so that
 * SavedAdjust and its flags match the direction in use when they are read or written.
 */
#include "kovratest/settings/LoadAdjustForm.h"

#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/settings/CalibrationRule.h"
#include "kovratest/tick/LiveValues.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TLoadAdjust *LoadAdjust = nullptr;

TLoadAdjust::TLoadAdjust(QWidget *parent)
    : CalibrationDialog(parent, "LoadAdjust", QStringLiteral("力传感器检定"), /*centred=*/true,
                        /*onTop=*/true, /*wholeValue=*/true)
{
    RangeGroupBox = buildRangeGroup();
    buildValueAndTarget(RangeGroupBox, 24, {"GroupBox1", "GroupBox2", "UnitLabel"}, QStringLiteral("kN"),
                        QStringLiteral("微调试验力校准系数"), QStringLiteral("试验力校准"));
    // These members are second names for boxes the base class owns; they can only be copied after
    // buildValueAndTarget has made them.
    GroupBox1 = fineBox_;
    GroupBox2 = quickBox_;
    UnitLabel = unitLabel_;
    Label11 = buildAdvice(/*maroon=*/true);
    Image1 = buildHintImage("Image1");
    buildButtons(244);
    setFixedSize(308, 282);

    // The gain is a whole number, so its field takes no decimal point, while the standard force in
    // RangeEdit may have one.
    NumericKeyFilter::install(AdjustEdit, /*allowSign=*/true, /*passEnter=*/true, /*allowPoint=*/false);
    NumericKeyFilter::install(RangeEdit, /*allowSign=*/true, /*passEnter=*/true, /*allowPoint=*/true,
                              /*checkPoint=*/false);
    LoadAdjust = this;
}

TLoadAdjust::~TLoadAdjust()
{
    if (LoadAdjust == this)
        LoadAdjust = nullptr;
}

// Ranges count from 1 and the arrays from 0: range 3 in direction 1 is CurUpAdjust[2]. The pointer
// leads into the live settings, so a write through it takes effect without a further copy.
int32_t *TLoadAdjust::currentGain()
{
    SYSPARA &sp = *SysPara;
    const int32_t range = sp.LoadRangeIndex;
    if (range < 1 || range > 6)
        return nullptr;
    if (sp.LoadDirection == 1)
        return &sp.CurUpAdjust[size_t(range - 1)];
    if (sp.LoadDirection == 2)
        return &sp.CurDownAdjust[size_t(range - 1)];
    return nullptr;
}

// If the dialog was shown in direction 1 and the board now has 2, the swap brings the direction 2
// copies to the front; going back swaps them again. A direction outside 1 and 2 changes nothing,
// so passing through it on the way back to the same direction causes no swap.
void TLoadAdjust::followDirection()
{
    const int32_t direction = SysPara->LoadDirection;
    if ((savedDirection_ != 1 && savedDirection_ != 2) || (direction != 1 && direction != 2) ||
        direction == savedDirection_)
        return;
    std::swap(SavedAdjust, otherSaved_);
    std::swap(AdjustTouched, otherTouched_);
    savedDirection_ = direction;
}

void TLoadAdjust::FormShow()
{
    const SYSPARA &sp = *SysPara;
    if (sp.LoadDirection == 1 || sp.LoadDirection == 2) {
        SavedAdjust = sp.LoadDirection == 1 ? sp.CurUpAdjust : sp.CurDownAdjust;
        otherSaved_ = sp.LoadDirection == 1 ? sp.CurDownAdjust : sp.CurUpAdjust;
        savedDirection_ = sp.LoadDirection;
    } else {
        savedDirection_ = 0;
    }
    // The copies and the cleared flags must be in place before the range button's action below,
    // because RangeShown reads the flags and may refresh a saved gain.
    AdjustTouched.fill(false);
    otherTouched_.fill(false);
    shownSensor_ = sp.LoadSensorIndex;

    const int32_t range = sp.LoadRangeIndex;
    if (DispLoadValue && range >= 1 && range <= 6) {
        const std::array<void (TDispLoadValue::*)(), 6> handlers{
            &TDispLoadValue::LoadRangeOneSpeedBtnClick,   &TDispLoadValue::LoadRangeTwoSpeedBtnClick,
            &TDispLoadValue::LoadRangeThreeSpeedBtnClick, &TDispLoadValue::LoadRangeFourSpeedBtnClick,
            &TDispLoadValue::LoadRangeFiveSpeedBtnClick,  &TDispLoadValue::LoadRangeSixSpeedBtnClick};
        (DispLoadValue->*handlers[size_t(range - 1)])();
    }

    // The machine type does not change while the program runs: nothing restores these.
    if (sp.MachineType == 6) {
        setWindowTitle(QStringLiteral("扭距传感器检定"));
        UnitLabel->setText(QStringLiteral("N.m"));
        AdjustBitBtn->setToolTip(QStringLiteral("扭距校准"));
        UpSpeedBtn->setToolTip(QStringLiteral("微调试验力校准系数加"));
        DownSpeedBtn->setToolTip(QStringLiteral("微调试验力校准系数减"));
    }
}

// range must be 1 to 6. If range 2 is untouched and arrives with 10050, SavedAdjust[1] becomes
// 10050; once it has been calibrated to 10100, pressing its button again shows the new gain but
// keeps 10050 for the cancel.
void TLoadAdjust::RangeShown(int range, int32_t gain)
{
    followDirection();
    showAdjustText(QString::number(gain));
    const size_t i = size_t(range - 1);
    if (!AdjustTouched[i])
        SavedAdjust[i] = gain;
}

void TLoadAdjust::AdjustBitBtnClick()
{
    // The direction is followed before the gain changes, so that the flag lands in the set of the
    // direction being calibrated. It is set only when calibrateGain reports success.
    followDirection();
    if (calibrateGain(ForceCalibrationRow(), double(fLoadValue.load()), currentGain()))
        AdjustTouched[size_t(SysPara->LoadRangeIndex - 1)] = true;
}

void TLoadAdjust::fineStep(int delta)
{
    followDirection();
    if (stepGain(currentGain(), delta))
        AdjustTouched[size_t(SysPara->LoadRangeIndex - 1)] = true;
}

void TLoadAdjust::UpSpeedBtnClick()
{
    fineStep(1);
}

void TLoadAdjust::DownSpeedBtnClick()
{
    fineStep(-1);
}

void TLoadAdjust::AdjustEditChange()
{
    enterGain(currentGain());
}

void TLoadAdjust::BitBtn2Click()
{
    followDirection();
    SYSPARA &sp = *SysPara;
    // Gains saved for another sensor would be foreign to the one selected now.
    if (sp.LoadSensorIndex == shownSensor_ && (sp.LoadDirection == 1 || sp.LoadDirection == 2)) {
        // followDirection has just run, so SavedAdjust belongs to the direction chosen here as
        // current and otherSaved_ to the opposite one.
        auto &current = sp.LoadDirection == 1 ? sp.CurUpAdjust : sp.CurDownAdjust;
        auto &other = sp.LoadDirection == 1 ? sp.CurDownAdjust : sp.CurUpAdjust;
        for (size_t i = 0; i < current.size(); ++i)
            SetSharedValue(current[i], SavedAdjust[i]);
        if (savedDirection_ != 0)
            for (size_t i = 0; i < other.size(); ++i)
                SetSharedValue(other[i], otherSaved_[i]);
    }
    hide();
}
