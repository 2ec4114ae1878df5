#pragma once
// The force calibration dialog. What exists so far: the controls the force
// range buttons fill in for the current range, the gains it holds for its
// cancel button, and its show.

#include <QDialog>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;

class TLoadAdjust : public QDialog
{
    Q_OBJECT
public:
    explicit TLoadAdjust(QWidget *parent = nullptr);
    ~TLoadAdjust() override;

    QLineEdit *RangeEdit;     // full scale of the current range
    QGroupBox *RangeGroupBox; // "调整" + full scale + unit + "档"
    QLabel *UnitLabel;
    QLineEdit *AdjustEdit; // calibration value of the current range

    // The gains of the current direction when the dialog was last shown,
    // restored by "取消"; a set flag keeps a range's saved gain from being
    // refreshed by the range buttons.
    std::array<int32_t, 6> SavedAdjust{};
    std::array<bool, 6> AdjustTouched{};

    // Takes the gains of the current direction, clears the flags and shows the
    // current range through its button's action.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TLoadAdjust *LoadAdjust;
