/*
 * Edits the loop fields of one step through a reference, so the record must outlive the dialog.
 * FormShow loads the widgets, LoopCheckBoxClick disables the two numbers while looping is off, and
 * BitBtn1Click parses and stores them; cancelling writes nothing.
 */
#include "kovraprogram/LoopCtrlForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoopCtrl::TLoopCtrl(TestStep &step, QWidget *parent) : EditorDialog(parent), step_(step)
{
    setWindowTitle(QStringLiteral("循环"));
    LoopCheckBox = Named(new QCheckBox(QStringLiteral("循环执行"), this), "LoopCheckBox");
    RunTimesLabel = Named(new QLabel(QStringLiteral("返回次数"), this), "RunTimesLabel");
    RunTimesEdit = Named(new QLineEdit(this), "RunTimesEdit");
    GotoStepLabel = Named(new QLabel(QStringLiteral("返回到步骤"), this), "GotoStepLabel");
    GotoStepEdit = Named(new QLineEdit(this), "GotoStepEdit");
    BitBtn1 = NewButton(this, "BitBtn1", "确 定");
    BitBtn1->setDefault(true);
    BitBtn2 = NewButton(this, "BitBtn2", "取 消");

    auto *grid = new QGridLayout;
    grid->addWidget(RunTimesLabel, 0, 0);
    grid->addWidget(RunTimesEdit, 0, 1);
    grid->addWidget(GotoStepLabel, 1, 0);
    grid->addWidget(GotoStepEdit, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LoopCheckBox);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));

    connect(LoopCheckBox, &QCheckBox::clicked, this, &TLoopCtrl::LoopCheckBoxClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TLoopCtrl::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TLoopCtrl::FormShow()
{
    LoopCheckBox->setChecked(step_.LoopFlag);
    RunTimesEdit->setText(QString::number(step_.RunTimes));
    GotoStepEdit->setText(QString::number(step_.ReturnStep));
    // setChecked does not emit clicked, so the enabled states are refreshed by hand.
    LoopCheckBoxClick();
}

void TLoopCtrl::LoopCheckBoxClick()
{
    const bool on = LoopCheckBox->isChecked();
    // The element type is spelled out because labels and edits are different pointer types, from
    // which a braced list cannot deduce one.
    for (QWidget *w :
         std::initializer_list<QWidget *>{RunTimesLabel, RunTimesEdit, GotoStepLabel, GotoStepEdit})
        w->setEnabled(on);
}

void TLoopCtrl::BitBtn1Click()
{
    // Both numbers are parsed before the first write, so a bad second one cannot leave the step
    // half changed. They are checked even with looping off.
    const auto runTimes = EditInteger(RunTimesEdit);
    if (!runTimes)
        return;
    const auto returnStep = EditInteger(GotoStepEdit);
    if (!returnStep)
        return;
    step_.LoopFlag = LoopCheckBox->isChecked();
    step_.RunTimes = *runTimes;
    step_.ReturnStep = *returnStep;
    accept();
}
