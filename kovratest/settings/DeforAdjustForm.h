#pragma once
// The deformation calibration dialog "引伸计检定" ("压力检定" on the cupping
// machine): rescales the working gain CurDeforAdjust of the current
// deformation range (10000 meaning 1.0) so that the deformation shown equals
// a standard extension, or steps it by single units. One set of gains serves
// both loading directions; the value board's deformation range buttons fill
// the target, the caption and the gain field.

#include "kovratest/settings/CalibrationDialog.h"

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;

class TDeforAdjust : public CalibrationDialog
{
    Q_OBJECT
public:
    explicit TDeforAdjust(QWidget *parent = nullptr);
    ~TDeforAdjust() override;

    QGroupBox *RangeGroupBox; // "调整" + full scale + "mm档"
    QGroupBox *GroupBox2;     // "校准系数微调"
    QGroupBox *GroupBox1;     // "快速校准"
    QLabel *Label3;           // "mm"
    QLabel *Label11;
    QLabel *HintImage; // hidden on the cupping machine

    // The four gains at the last show, restored by "取消"; a set flag keeps a
    // range's saved gain from being refreshed by the range buttons.
    std::array<int32_t, 4> SavedAdjust{};
    std::array<bool, 4> AdjustTouched{};

    void FormShow() override;
    void AdjustBitBtnClick() override;
    void UpSpeedBtnClick() override;
    void DownSpeedBtnClick() override;
    void AdjustEditChange() override;
    // Puts the gains taken at the show back (nothing when the extensometer
    // was changed since), then hides.
    void BitBtn2Click() override;

    // A deformation range button of the value board made `range` current.
    void RangeShown(int range, int32_t gain);

private:
    int32_t *currentGain();
    void fineStep(int delta);

    int32_t shownSensor_ = -1; // DeforSensorIndex at the show
};

extern TDeforAdjust *DeforAdjust;
