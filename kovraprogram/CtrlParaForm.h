#pragma once
// Speed and target of the selected step.

#include "common/TestParameter.h"

#include "kovraprogram/DialogFields.h"

#include <span>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCtrlPara : public EditorDialog
{
    Q_OBJECT
public:
    // step: the step's record, or its three records on spring machines;
    // modeName: the text of the step's mode cell, the group's title.
    TCtrlPara(std::span<TestStep> step, int32_t machineType, const QString &modeName,
              QWidget *parent = nullptr);

    QGroupBox *CtrParaGroupBox;
    QLabel *SpeedLabel;
    QLineEdit *SpeedEdit;
    QLabel *TargetLabel;
    QLineEdit *TargetEdit;
    QPushButton *OkBitBtn;
    QPushButton *CancelBitBtn;

    void FormShow() override;
    void OkBitBtnClick();

private:
    std::span<TestStep> step_;
    int32_t machineType_;
    QString modeName_;
};
