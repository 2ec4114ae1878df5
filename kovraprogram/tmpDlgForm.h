#pragma once
// One line of text: a program name, an insert position or a step's memo.

#include "kovraprogram/DialogFields.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

// What the one-line dialog asks for (the editor's nInputMode).
constexpr int32_t InputProgramName = 0;
constexpr int32_t InputInsertPosition = 2;
constexpr int32_t InputStepMemo = 3;

class TtmpDlg : public EditorDialog
{
    Q_OBJECT
public:
    // stepNumber: the step a memo is asked for (1-based).
    TtmpDlg(int32_t inputMode, int32_t stepNumber, QWidget *parent = nullptr);

    QLabel *tmpLabel;
    QLineEdit *tmpEdit;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;

    // What OK stored, by the input mode.
    QString InputName;
    int32_t InsertPos = 0;
    QString InputMemo;

    void FormShow() override;
    // False drops the key. Enter presses OK.
    bool tmpEditKeyPress(QChar key);
    void OKBitBtnClick();

private:
    int32_t inputMode_;
    int32_t stepNumber_;
};
