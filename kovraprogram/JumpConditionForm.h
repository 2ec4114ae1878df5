#pragma once
// Jump condition of a step on machine types 0 and 8.

#include "common/TestParameter.h"

#include "kovraprogram/DialogFields.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TJumpCondition : public EditorDialog
{
    Q_OBJECT
public:
    // Without a step the window only exists (the program keeps one for its
    // whole run); the editor's cells open one with the selected step.
    explicit TJumpCondition(TestStep *step = nullptr, QWidget *parent = nullptr);

    QCheckBox *AutoJumpCheckBox;
    QRadioButton *StrokeUpToRadioBtn;
    QLineEdit *StrokeUpToEdit;
    QLabel *StrokeUpToUnitLabel;
    QRadioButton *LoadByRadioButn;
    QRadioButton *LoadUpToRadioBtn;
    QLineEdit *LoadUpToEdit;
    QLabel *LoadUpToUnitLabel;
    QRadioButton *StressUpToRadioBtn;
    QLineEdit *StressUpToEdit;
    QLabel *StressUpToUnitLabel;
    QRadioButton *DeforByRadioButn;
    QRadioButton *DeforUpToRadioBtn;
    QLineEdit *DeforUpToEdit;
    QLabel *DeforUpToUnitLabel;
    QRadioButton *StrainUpToRadioBtn;
    QLineEdit *StrainUpToEdit;
    QLabel *StrainUpToUnitLabel;
    QRadioButton *HoldTimeRadioBtn;
    QLineEdit *HoldTimeEdit;
    QLabel *HoldTimeUnitLabel;
    QRadioButton *LoadPeakUpToRadioBtn;
    QLineEdit *LoadPeakUpToEdit;
    QLabel *LoadPeakUpToUnitLabel;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;

    void FormShow() override;
    void AutoJumpCheckBoxClick();
    void OKBitBtnClick();
    void StrokeUpToRadioBtnClick();
    void LoadByRadioButnClick();
    void LoadUpToRadioBtnClick();
    void StressUpToRadioBtnClick();
    void DeforByRadioButnClick();
    void DeforUpToRadioBtnClick();
    void StrainUpToRadioBtnClick();
    void HoldTimeRadioBtnClick();
    void LoadPeakUpToRadioBtnClick();

private:
    void applyEnabling();
    // The option chosen by the radios with its edit.
    int32_t chosenOption() const;
    QLineEdit *optionEdit(int32_t option) const;

    TestStep *step_;
};

extern TJumpCondition *JumpCondition;
