/*
 * Calibrates the displacement factor in place: the calibrate, step and edit handlers hand
 * SysPara->StrokePerPulse itself to the base class, so a change does not wait for a confirmation.
 * FormShow has to run at each showing, because the factor it saves is the one the cancel handler
 * puts back.
 */
#include "kovratest/settings/StrokeAdjustForm.h"

#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/settings/CalibrationRule.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/NumberFormat.h"

#include <QLabel>
#include <QLineEdit>

TStrokeAdjust *StrokeAdjust = nullptr;

namespace {

// Shows at most six decimals, just enough for one FineStep to be visible in the text that is read
// back.
const QString ValueFormat = QStringLiteral("#0.0#####");
constexpr double FineStep = 0.000001;

} // namespace

TStrokeAdjust::TStrokeAdjust(QWidget *parent)
    : CalibrationDialog(parent, "StrokeAdjust", QStringLiteral("位移传感器检定"), /*centred=*/true,
                        /*onTop=*/true, /*wholeValue=*/false)
{
    buildValueAndTarget(this, 14, {"GroupBox1", "GroupBox2", "UnitLabel"}, QStringLiteral("mm"),
                        QStringLiteral("微调位移校准系数"), QStringLiteral("试验力校准"));
    GroupBox1 = fineBox_;
    GroupBox2 = quickBox_;
    UnitLabel = unitLabel_;
    Image1 = buildHintImage("Image1", 8);
    buildButtons(174);
    setFixedSize(296, 214);
    for (QLineEdit *edit : {AdjustEdit, RangeEdit})
        NumericKeyFilter::install(edit, /*allowSign=*/true, /*passEnter=*/true);
    StrokeAdjust = this;
}

TStrokeAdjust::~TStrokeAdjust()
{
    // Only the dialog the pointer names clears it, so destroying an older one leaves a newer one
    // reachable.
    if (StrokeAdjust == this)
        StrokeAdjust = nullptr;
}

void TStrokeAdjust::showValue()
{
    showAdjustText(FormatFloat(ValueFormat, SysPara->StrokePerPulse));
}

void TStrokeAdjust::FormShow()
{
    SavedStrokePerPulse = SysPara->StrokePerPulse;
    showValue();
}

void TStrokeAdjust::AdjustBitBtnClick()
{
    // The reading is the live displacement: with 50 mm shown and 51 mm measured, a factor of 0.002
    // becomes 0.00204.
    calibrateFactor(StrokeCalibrationRow(), double(fStrokeValue.load()), SysPara->StrokePerPulse,
                    ValueFormat);
}

void TStrokeAdjust::UpSpeedBtnClick()
{
    stepFactor(SysPara->StrokePerPulse, FineStep, ValueFormat);
}

void TStrokeAdjust::DownSpeedBtnClick()
{
    stepFactor(SysPara->StrokePerPulse, -FineStep, ValueFormat);
}

void TStrokeAdjust::AdjustEditChange()
{
    enterFactor(SysPara->StrokePerPulse);
}

void TStrokeAdjust::BitBtn2Click()
{
    SetSharedValue(SysPara->StrokePerPulse, SavedStrokePerPulse);
    hide();
}
