#pragma once
// The force calibration dialog "力传感器检定": rescales the working gain of the
// current force range and loading direction (CurUpAdjust for tension,
// CurDownAdjust for compression, 10000 meaning 1.0) so that the force shown
// equals a standard force, or steps it by single units. The range and the
// direction are chosen on the value board, whose range buttons fill the
// target, the captions and the gain field.

#include "kovratest/settings/CalibrationDialog.h"

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;

class TLoadAdjust : public CalibrationDialog
{
    Q_OBJECT
public:
    explicit TLoadAdjust(QWidget *parent = nullptr);
    ~TLoadAdjust() override;

    QGroupBox *RangeGroupBox; // "调整" + full scale + unit + "档"
    QGroupBox *GroupBox1;     // "校准系数微调"
    QGroupBox *GroupBox2;     // "快速校准"
    QLabel *UnitLabel;
    QLabel *Label11; // the advice to calibrate the largest range first
    QLabel *Image1;

    // The gains of the current direction when the dialog was last shown,
    // restored by "取消"; a set flag keeps a range's saved gain from being
    // refreshed by the range buttons.
    std::array<int32_t, 6> SavedAdjust{};
    std::array<bool, 6> AdjustTouched{};

    // Takes the gains of both directions, clears the flags, shows the current
    // range through its button's action and adapts the torsion captions.
    void FormShow() override;
    void AdjustBitBtnClick() override;
    void UpSpeedBtnClick() override;
    void DownSpeedBtnClick() override;
    // The whole text, as an integer, becomes the working gain.
    void AdjustEditChange() override;
    // Puts the gains taken at the show back (both directions; nothing when
    // the force sensor was changed since), then hides.
    void BitBtn2Click() override;

    // A force range button of the value board made `range` current: the gain
    // field shows `gain`, which becomes the range's saved gain unless the
    // range was changed here since the show.
    void RangeShown(int range, int32_t gain);

private:
    // The working gain of the current range and direction, or nothing.
    int32_t *currentGain();
    void fineStep(int delta);
    // After a direction change on the value board the saved gains and flags
    // of the new direction become SavedAdjust and AdjustTouched.
    void followDirection();

    int32_t savedDirection_ = 0; // the direction SavedAdjust belongs to
    std::array<int32_t, 6> otherSaved_{};
    std::array<bool, 6> otherTouched_{};
    int32_t shownSensor_ = -1; // LoadSensorIndex at the show
};

extern TLoadAdjust *LoadAdjust;
