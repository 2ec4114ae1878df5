/*
 * Corrects the drive's speed factor from a wanted and an actually reached speed. The handlers
 * change SysPara->StrokeRateSoftwareAdjust directly, and cancelling restores what FormShow saved.
 * The actual speed lives twice, as text in StrokeRateRealEdit and as the number RealRate, which
 * follows the text through the change handler and is what the calibration uses.
 */
#include "kovratest/settings/StrokeRateAdjustForm.h"

#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/settings/CalibrationRule.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TStrokeRateAdjust *StrokeRateAdjust = nullptr;

namespace {

// Four decimals at most, matching FineStep, so a single step shows in the field.
const QString ValueFormat = QStringLiteral("###0.0###");
constexpr double FineStep = 0.0001;

} // namespace

TStrokeRateAdjust::TStrokeRateAdjust(QWidget *parent)
    : CalibrationDialog(parent, "StrokeRateAdjust", QStringLiteral("开环位移速度检定"), /*centred=*/true,
                        /*onTop=*/true, /*wholeValue=*/false)
{
    buildValueAndTarget(this, 14, {"GroupBox1", "GroupBox2", "UnitLabel"}, QStringLiteral("mm/min"),
                        QStringLiteral("微调位移校准系数"), QStringLiteral("试验力校准"));
    GroupBox1 = fineBox_;
    GroupBox2 = quickBox_;
    UnitLabel = unitLabel_;
    RangeEdit->setText(QStringLiteral("100"));

    // The actual value in a second row of the calibration group.
    GroupBox2->resize(GroupBox2->width(), 86);
    AdjustBitBtn->move(AdjustBitBtn->x(), 36);
    Label3 = new QLabel(QStringLiteral("实际值："), GroupBox2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(10, 52, 56, 22);
    StrokeRateRealEdit = new QLineEdit(QStringLiteral("100"), GroupBox2);
    StrokeRateRealEdit->setObjectName(QStringLiteral("StrokeRateRealEdit"));
    StrokeRateRealEdit->setGeometry(66, 52, 80, 22);
    StrokeRateRealEdit->setStyleSheet(QStringLiteral("QLineEdit { background-color: black; color: aqua; }"));
    Label4 = new QLabel(QStringLiteral("mm/min"), GroupBox2);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(150, 52, 54, 22);
    // Set by hand, because the field's change handler is connected only further down.
    RealRate = 100;

    buildButtons(204);
    setFixedSize(296, 244);
    for (QLineEdit *edit : {AdjustEdit, RangeEdit, StrokeRateRealEdit})
        NumericKeyFilter::install(edit, /*allowSign=*/true, /*passEnter=*/true);
    connect(StrokeRateRealEdit, &QLineEdit::textChanged, this, [this] { StrokeRateRealEditChange(); });
    StrokeRateAdjust = this;
}

TStrokeRateAdjust::~TStrokeRateAdjust()
{
    if (StrokeRateAdjust == this)
        StrokeRateAdjust = nullptr;
}

QString TStrokeRateAdjust::SpeedText(double speed)
{
    return FormatFloat(ValueFormat, speed);
}

void TStrokeRateAdjust::showFactor()
{
    showAdjustText(FormatFloat(ValueFormat, SysPara->StrokeRateSoftwareAdjust));
}

void TStrokeRateAdjust::FormShow()
{
    SavedRateAdjust = SysPara->StrokeRateSoftwareAdjust;
    showFactor();
    const double speed = ControlView().fSpeed;
    StrokeRateRealEdit->setText(SpeedText(speed));
    // Must follow setText: a changed text runs the change handler, which sets RealRate to the
    // rounded number shown. A speed of 33.33333 shows as 33.3333, and this line puts the full
    // value back. When the text stays the same no signal comes, and this is the only update.
    RealRate = speed;
}

void TStrokeRateAdjust::AdjustBitBtnClick()
{
    // The actual speed is the reading: an erased one is not the one typed before.
    if (!FieldFloat(StrokeRateRealEdit, fieldName(Label3)))
        return;
    // The check above only proves that the field holds a number; the reading is RealRate, which
    // keeps the unrounded speed until the text is edited. With 100 wanted and 80 reached, a factor
    // of 1 becomes 1.25.
    calibrateFactor(StrokeRateCalibrationRow(), RealRate, SysPara->StrokeRateSoftwareAdjust, ValueFormat);
}

void TStrokeRateAdjust::UpSpeedBtnClick()
{
    stepFactor(SysPara->StrokeRateSoftwareAdjust, FineStep, ValueFormat);
}

void TStrokeRateAdjust::DownSpeedBtnClick()
{
    stepFactor(SysPara->StrokeRateSoftwareAdjust, -FineStep, ValueFormat);
}

void TStrokeRateAdjust::AdjustEditChange()
{
    enterFactor(SysPara->StrokeRateSoftwareAdjust);
}

void TStrokeRateAdjust::StrokeRateRealEditChange()
{
    // Text that TypedFloat cannot read leaves RealRate at the last number, which is why the
    // calibration checks the field itself.
    if (const auto value = TypedFloat(StrokeRateRealEdit->text(), 0.0))
        RealRate = *value;
}

void TStrokeRateAdjust::BitBtn2Click()
{
    // Takes back calibrations, steps and typed factors alike, down to the value at the last show.
    SetSharedValue(SysPara->StrokeRateSoftwareAdjust, SavedRateAdjust);
    hide();
}
