#pragma once
// Rated value, hold time and limits of a spring or torsion-spring step.

#include "common/TestParameter.h"

#include "kovraprogram/DialogFields.h"

#include <span>

class QLabel;
class QLineEdit;
class QPushButton;

class TSpringJumpCondition : public EditorDialog
{
    Q_OBJECT
public:
    // step: the step's three records; springTestMode: the entry selected in
    // the main window's test-mode box (-1 none).
    TSpringJumpCondition(std::span<TestStep> step, int32_t machineType, int32_t springTestMode,
                         int32_t springTCMode, int32_t loadPlusDirect, QWidget *parent = nullptr);

    QLabel *RatedValueLabel;
    QLineEdit *RatedValueEdit;
    QLabel *RatedValueUnitLabel;
    QLabel *HoldTimeLabel;
    QLineEdit *HoldTimeEdit;
    QLabel *HoldTimeUnitLabel;
    QLabel *UpLimitLabel;
    QLineEdit *UpLimitEdit;
    QLabel *UpLimitUnitLabel;
    QLabel *DownLimitLabel;
    QLineEdit *DownLimitEdit;
    QLabel *DownLimitUnitLabel;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;

    void FormShow() override;
    void OKBitBtnClick();
    // False drops the key: the rated value takes digits, Backspace, Enter and one ".".
    bool RatedValueEditKeyPress(QChar key);

private:
    std::span<TestStep> step_;
    int32_t machineType_;
    int32_t springTestMode_;
    int32_t springTCMode_;
    int32_t loadPlusDirect_;
};
