#pragma once
// The displacement calibration dialog "位移传感器检定": rescales
// StrokePerPulse (mm per pulse of the displacement counter) so that the
// displacement shown equals a measured distance, or steps it by 0.000001.
// The value is shown as "#0.0#####" and is what the field shows: each change
// of the shown text converts it back.

#include "kovratest/settings/CalibrationDialog.h"

class QGroupBox;
class QLabel;

class TStrokeAdjust : public CalibrationDialog
{
    Q_OBJECT
public:
    explicit TStrokeAdjust(QWidget *parent = nullptr);
    ~TStrokeAdjust() override;

    QGroupBox *GroupBox1; // "校准系数微调"
    QGroupBox *GroupBox2; // "快速校准"
    QLabel *UnitLabel;    // "mm"
    QLabel *Image1;

    double SavedStrokePerPulse = 0; // at the last show, for "取消"

    void FormShow() override;
    void AdjustBitBtnClick() override;
    void UpSpeedBtnClick() override;
    void DownSpeedBtnClick() override;
    void AdjustEditChange() override;
    void BitBtn2Click() override;

private:
    void showValue();
};

extern TStrokeAdjust *StrokeAdjust;
