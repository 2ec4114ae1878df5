/*
 * Runs a dialog with a single input line whose mode, fixed in the constructor, picks the prompt,
 * the accepted keys and the member that OK fills. FormShow sets the prompt and empties the line;
 * Enter and the OK button both end in OKBitBtnClick, which stores the value before it calls
 * accept(). After Cancel the result members are unchanged.
 */
#include "kovraprogram/tmpDlgForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TtmpDlg::TtmpDlg(int32_t inputMode, int32_t stepNumber, QWidget *parent)
    : EditorDialog(parent), inputMode_(inputMode), stepNumber_(stepNumber)
{
    setWindowTitle(QStringLiteral("加入步骤"));
    tmpLabel = Named(new QLabel(this), "tmpLabel");
    tmpEdit = Named(new QLineEdit(this), "tmpEdit");
    tmpEdit->setMinimumWidth(240);
    // Enter reaches the edit's own handler, which presses OK.
    OKBitBtn = NewButton(this, "OKBitBtn", "确定");
    OKBitBtn->setAutoDefault(false);
    CancelBitBtn = NewButton(this, "CancelBitBtn", "取消");
    CancelBitBtn->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tmpLabel);
    layout->addWidget(tmpEdit);
    layout->addLayout(ButtonRow({OKBitBtn, CancelBitBtn}));

    InstallKeyPress(tmpEdit, [this](QChar key) { return tmpEditKeyPress(key); });
    connect(OKBitBtn, &QPushButton::clicked, this, &TtmpDlg::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TtmpDlg::FormShow()
{
    switch (inputMode_) {
    case InputProgramName:
    case 1:
        tmpLabel->setText(QStringLiteral("请输入程序名称:"));
        break;
    case InputInsertPosition:
        tmpLabel->setText(QStringLiteral("请输入插入位置：步骤"));
        break;
    case InputStepMemo:
        tmpLabel->setText(QStringLiteral("输入控制步骤<%1>的说明").arg(stepNumber_));
        break;
    default:
        break;
    }
    tmpEdit->clear();
}

bool TtmpDlg::tmpEditKeyPress(QChar key)
{
    // Tested before the digit filter, which would drop Enter when a position is asked for.
    // Returning false keeps the key from being handled a second time.
    if (key == QChar(13)) {
        OKBitBtnClick();
        return false;
    }
    // Backspace (8) arrives as a key like the digits and has to be let through, or typing errors
    // could not be erased.
    if (inputMode_ == InputInsertPosition)
        return (key >= u'0' && key <= u'9') || key == QChar(8);
    return true;
}

void TtmpDlg::OKBitBtnClick()
{
    switch (inputMode_) {
    case InputProgramName:
    case 1:
        InputName = tmpEdit->text();
        break;
    case InputInsertPosition: {
        // An empty or overlong position is reported; the user corrects it or cancels the insert.
        const auto pos = EditInteger(tmpEdit);
        // Leaving without accept() keeps the dialog open and InsertPos as it was.
        if (!pos)
            return;
        InsertPos = *pos;
        break;
    }
    case InputStepMemo:
        InputMemo = tmpEdit->text();
        break;
    default:
        break;
    }
    accept();
}
