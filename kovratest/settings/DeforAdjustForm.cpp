/*
 * Edits the gains in the shared SysPara directly, so a change takes effect while the dialog is
 * still open. FormShow takes a snapshot of the four gains and then runs the value board's handler
 * for the current range. Calibrating, stepping and typing each pass the pointer from currentGain()
 * to a base class helper. BitBtn2Click undoes the edits by writing the snapshot back.
 */
#include "kovratest/settings/DeforAdjustForm.h"

#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/settings/CalibrationRule.h"
#include "kovratest/tick/LiveValues.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TDeforAdjust *DeforAdjust = nullptr;

TDeforAdjust::TDeforAdjust(QWidget *parent)
    : CalibrationDialog(parent, "DeforAdjust", QStringLiteral("引伸计检定"), /*centred=*/false,
                        /*onTop=*/false, /*wholeValue=*/true)
{
    RangeGroupBox = buildRangeGroup();
    buildValueAndTarget(RangeGroupBox, 24, {"GroupBox2", "GroupBox1", "Label3"}, QStringLiteral("mm"),
                        QStringLiteral("微调变形校准系数"), QStringLiteral("变形校准"));
    GroupBox2 = fineBox_;
    GroupBox1 = quickBox_;
    Label3 = unitLabel_;
    Label11 = buildAdvice(/*maroon=*/false);
    HintImage = buildHintImage("HintImage");
    buildButtons(244);
    setFixedSize(308, 282);
    move(160, 120); // its designed place

    // A gain is a whole number, so its field refuses the decimal point.
    NumericKeyFilter::install(AdjustEdit, /*allowSign=*/true, /*passEnter=*/true, /*allowPoint=*/false);
    NumericKeyFilter::install(RangeEdit, /*allowSign=*/true, /*passEnter=*/true);
    DeforAdjust = this;
}

TDeforAdjust::~TDeforAdjust()
{
    // A dialog created later may already have taken over the global pointer, which must then stay
    // as it is.
    if (DeforAdjust == this)
        DeforAdjust = nullptr;
}

// The range index counts from 1 and the array from 0, so range 3 yields CurDeforAdjust[2]. An
// index outside 1 to 4 yields null, which callers pass on without testing.
int32_t *TDeforAdjust::currentGain()
{
    SYSPARA &sp = *SysPara;
    const int32_t range = sp.DeforRangeIndex;
    if (range < 1 || range > 4)
        return nullptr;
    return &sp.CurDeforAdjust[size_t(range - 1)];
}

void TDeforAdjust::FormShow()
{
    const SYSPARA &sp = *SysPara;
    SavedAdjust = sp.CurDeforAdjust;
    // Cleared before the range handler below runs, because RangeShown consults these flags.
    AdjustTouched.fill(false);
    shownSensor_ = sp.DeforSensorIndex;
    const int32_t range = sp.DeforRangeIndex;
    if (DispLoadValue && range >= 1 && range <= 4) {
        const std::array<void (TDispLoadValue::*)(), 4> handlers{
            &TDispLoadValue::DeforRangeOneSpeedBtnClick, &TDispLoadValue::DeforRangeTwoSpeedBtnClick,
            &TDispLoadValue::DeforRangeThreeSpeedBtnClick, &TDispLoadValue::DeforRangeFourSpeedBtnClick};
        (DispLoadValue->*handlers[size_t(range - 1)])();
    }
    // Machine types not named here keep the title and hint they already had.
    const int32_t machine = sp.MachineType;
    if ((machine >= 0 && machine <= 3) || machine == 6) {
        setWindowTitle(QStringLiteral("引伸计检定"));
        HintImage->show();
    } else if (machine == 7) {
        // The cupping machine's deformation channel measures pressure.
        setWindowTitle(QStringLiteral("压力检定"));
        HintImage->hide();
    }
}

// An untouched range takes the gain now shown as its value to restore. Once the range was
// calibrated or stepped, its saved gain stays frozen, so cancelling still undoes the change. The
// range must be 1 to 4, as it indexes both arrays unchecked.
void TDeforAdjust::RangeShown(int range, int32_t gain)
{
    showAdjustText(QString::number(gain));
    const size_t i = size_t(range - 1);
    if (!AdjustTouched[i])
        SavedAdjust[i] = gain;
}

void TDeforAdjust::AdjustBitBtnClick()
{
    if (calibrateGain(DeforCalibrationRow(), double(fDeforValue.load()), currentGain()))
        AdjustTouched[size_t(SysPara->DeforRangeIndex - 1)] = true;
}

void TDeforAdjust::fineStep(int delta)
{
    if (stepGain(currentGain(), delta))
        AdjustTouched[size_t(SysPara->DeforRangeIndex - 1)] = true;
}

void TDeforAdjust::UpSpeedBtnClick()
{
    fineStep(1);
}

void TDeforAdjust::DownSpeedBtnClick()
{
    fineStep(-1);
}

void TDeforAdjust::AdjustEditChange()
{
    enterGain(currentGain());
}

void TDeforAdjust::BitBtn2Click()
{
    SYSPARA &sp = *SysPara;
    // Gains saved for another extensometer would be foreign to the one selected now.
    if (sp.DeforSensorIndex == shownSensor_)
        for (size_t i = 0; i < sp.CurDeforAdjust.size(); ++i)
            SetSharedValue(sp.CurDeforAdjust[i], SavedAdjust[i]);
    hide();
}
