#pragma once
// The deformation calibration dialog. What exists so far: the controls the
// deformation range buttons fill in for the current range, the gains it holds
// for its cancel button, and its show.

#include <QDialog>

#include <array>
#include <cstdint>

class QGroupBox;
class QLineEdit;

class TDeforAdjust : public QDialog
{
    Q_OBJECT
public:
    explicit TDeforAdjust(QWidget *parent = nullptr);
    ~TDeforAdjust() override;

    QLineEdit *RangeEdit;
    QGroupBox *RangeGroupBox; // "调整" + full scale + "mm档"
    QLineEdit *AdjustEdit;

    std::array<int32_t, 4> SavedAdjust{};
    std::array<bool, 4> AdjustTouched{};

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TDeforAdjust *DeforAdjust;
