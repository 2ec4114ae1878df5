#pragma once
// The displacement-rate calibration dialog "开环位移速度检定": the crosshead is
// run at a chosen speed, the speed actually reached is typed as the actual
// value, and StrokeRateSoftwareAdjust (the drive's speed correction factor)
// is rescaled by wanted / measured, or stepped by 0.0001. The factor is shown
// as "###0.0###" and is what the field shows. The control panel's
// displacement speed presets write the speed chosen into the actual value,
// shown or not.

#include "kovratest/settings/CalibrationDialog.h"

class QGroupBox;
class QLabel;

class TStrokeRateAdjust : public CalibrationDialog
{
    Q_OBJECT
public:
    explicit TStrokeRateAdjust(QWidget *parent = nullptr);
    ~TStrokeRateAdjust() override;

    QGroupBox *GroupBox1; // "校准系数微调"
    QGroupBox *GroupBox2; // "快速校准"
    QLabel *UnitLabel;    // "mm/min"
    QLabel *Label3;       // "实际值："
    QLineEdit *StrokeRateRealEdit;
    QLabel *Label4; // "mm/min"

    double SavedRateAdjust = 0; // the factor at the last show, for "取消"
    double RealRate = 0;        // the actual speed, from StrokeRateRealEdit

    void FormShow() override;
    // "校准" from RealRate, while the actual value holds a number.
    void AdjustBitBtnClick() override;
    void UpSpeedBtnClick() override;
    void DownSpeedBtnClick() override;
    void AdjustEditChange() override;
    // The text becomes RealRate: 0 when empty.
    void StrokeRateRealEditChange();
    void BitBtn2Click() override;

    // The text a speed is shown with in the actual value.
    static QString SpeedText(double speed);

private:
    void showFactor();
};

extern TStrokeRateAdjust *StrokeRateAdjust;
