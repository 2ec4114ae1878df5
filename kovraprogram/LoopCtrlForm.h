#pragma once
// Loop of a step: return to an earlier step a number of times.

#include "common/TestParameter.h"

#include "kovraprogram/DialogFields.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLoopCtrl : public EditorDialog
{
    Q_OBJECT
public:
    explicit TLoopCtrl(TestStep &step, QWidget *parent = nullptr);

    QCheckBox *LoopCheckBox;
    QLabel *RunTimesLabel;
    QLineEdit *RunTimesEdit;
    QLabel *GotoStepLabel;
    QLineEdit *GotoStepEdit;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void FormShow() override;
    void LoopCheckBoxClick();
    void BitBtn1Click();

private:
    TestStep &step_;
};
