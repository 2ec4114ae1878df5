/*
 * Edits the jump condition held in one TestStep. FormShow copies the record into the widgets, the
 * check box and radio handlers all lead to applyEnabling, and OKBitBtnClick writes the choice
 * back; cancelling leaves the record as it was. The radios form two levels: the first picks
 * stroke, load, deformation, hold time or load drop, and load and deformation have a second pair
 * below them. chosenOption folds both levels into one option value, and optionEdit maps that value
 * to the edit holding its number. The step belongs to the caller and must outlive the dialog.
 */
#include "kovraprogram/JumpConditionForm.h"

#include "kovraprogram/StepText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TJumpCondition *JumpCondition = nullptr;

TJumpCondition::TJumpCondition(TestStep *step, QWidget *parent) : EditorDialog(parent), step_(step)
{
    setWindowTitle(QStringLiteral("跳转条件"));
    AutoJumpCheckBox = Named(new QCheckBox(QStringLiteral("自动跳转"), this), "AutoJumpCheckBox");

    auto edit = [this](const char *name, const char *text) {
        return Named(new QLineEdit(QString::fromLatin1(text), this), name);
    };
    auto unit = [this](const char *name, const char *text) {
        return Named(new QLabel(QString::fromUtf8(text), this), name);
    };
    auto radio = [this](const char *name, const char *text) {
        return Named(new QRadioButton(QString::fromUtf8(text), this), name);
    };
    StrokeUpToRadioBtn = radio("StrokeUpToRadioBtn", "当位移达到");
    StrokeUpToEdit = edit("StrokeUpToEdit", "1");
    StrokeUpToUnitLabel = unit("StrokeUpToUnitLabel", "mm");
    LoadByRadioButn = radio("LoadByRadioButn", "力判断");
    LoadUpToRadioBtn = radio("LoadUpToRadioBtn", "当力达到");
    LoadUpToEdit = edit("LoadUpToEdit", "1");
    LoadUpToUnitLabel = unit("LoadUpToUnitLabel", "kN");
    StressUpToRadioBtn = radio("StressUpToRadioBtn", "当应力达到");
    StressUpToEdit = edit("StressUpToEdit", "1");
    StressUpToUnitLabel = unit("StressUpToUnitLabel", "MPa");
    DeforByRadioButn = radio("DeforByRadioButn", "变形判断");
    DeforUpToRadioBtn = radio("DeforUpToRadioBtn", "变形达到");
    DeforUpToEdit = edit("DeforUpToEdit", "1");
    DeforUpToUnitLabel = unit("DeforUpToUnitLabel", "mm");
    StrainUpToRadioBtn = radio("StrainUpToRadioBtn", "当应变达到");
    StrainUpToEdit = edit("StrainUpToEdit", "1");
    StrainUpToUnitLabel = unit("StrainUpToUnitLabel", "%");
    HoldTimeRadioBtn = radio("HoldTimeRadioBtn", "保持时间");
    HoldTimeEdit = edit("HoldTimeEdit", "1");
    HoldTimeUnitLabel = unit("HoldTimeUnitLabel", "s");
    LoadPeakUpToRadioBtn = radio("LoadPeakUpToRadioBtn", "负荷峰降");
    LoadPeakUpToEdit = edit("LoadPeakUpToEdit", "10");
    LoadPeakUpToUnitLabel = unit("LoadPeakUpToUnitLabel", "kN");
    OKBitBtn = NewButton(this, "OKBitBtn", "确 定");
    OKBitBtn->setDefault(true);
    CancelBitBtn = NewButton(this, "CancelBitBtn", "取 消");

    // Three independent choices: the first level and one under each judgement.
    auto *first = new QButtonGroup(this);
    // Radios with the same parent exclude one another by default in Qt, so without these groups a
    // choice on the second level would uncheck its own first-level radio.
    for (QRadioButton *b :
         {StrokeUpToRadioBtn, LoadByRadioButn, DeforByRadioButn, HoldTimeRadioBtn, LoadPeakUpToRadioBtn})
        first->addButton(b);
    auto *load = new QButtonGroup(this);
    load->addButton(LoadUpToRadioBtn);
    load->addButton(StressUpToRadioBtn);
    auto *defor = new QButtonGroup(this);
    defor->addButton(DeforUpToRadioBtn);
    defor->addButton(StrainUpToRadioBtn);
    // One radio per group is checked from the start, so chosenOption has an answer even for a step
    // without an option: stroke, with the text 1 in its edit.
    StrokeUpToRadioBtn->setChecked(true);
    LoadUpToRadioBtn->setChecked(true);
    DeforUpToRadioBtn->setChecked(true);

    auto *grid = new QGridLayout;
    int row = 0;
    // Places one radio on the next row. It fills the columns before column 2, where the edit
    // starts: indent 0 gives column 0 with a span of 2, indent 1 gives column 1 with a span of 1.
    // The two judgement rows pass null and get neither edit nor unit.
    auto addRow = [&](QRadioButton *b, QLineEdit *e, QLabel *u, int indent) {
        grid->addWidget(b, row, indent, 1, 2 - indent);
        if (e) {
            grid->addWidget(e, row, 2);
            grid->addWidget(u, row, 3);
        }
        ++row;
    };
    // Indented rows leave column 0 empty, so this width is what makes the indent visible.
    grid->setColumnMinimumWidth(0, 20);
    addRow(StrokeUpToRadioBtn, StrokeUpToEdit, StrokeUpToUnitLabel, 0);
    addRow(LoadByRadioButn, nullptr, nullptr, 0);
    addRow(LoadUpToRadioBtn, LoadUpToEdit, LoadUpToUnitLabel, 1);
    addRow(StressUpToRadioBtn, StressUpToEdit, StressUpToUnitLabel, 1);
    addRow(DeforByRadioButn, nullptr, nullptr, 0);
    addRow(DeforUpToRadioBtn, DeforUpToEdit, DeforUpToUnitLabel, 1);
    addRow(StrainUpToRadioBtn, StrainUpToEdit, StrainUpToUnitLabel, 1);
    addRow(HoldTimeRadioBtn, HoldTimeEdit, HoldTimeUnitLabel, 0);
    addRow(LoadPeakUpToRadioBtn, LoadPeakUpToEdit, LoadPeakUpToUnitLabel, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AutoJumpCheckBox);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({OKBitBtn, CancelBitBtn}));

    // clicked fires on user action and not on setChecked, so code that checks a box or radio
    // itself, as FormShow does, has to call applyEnabling afterwards.
    connect(AutoJumpCheckBox, &QCheckBox::clicked, this, &TJumpCondition::AutoJumpCheckBoxClick);
    connect(StrokeUpToRadioBtn, &QRadioButton::clicked, this, &TJumpCondition::StrokeUpToRadioBtnClick);
    connect(LoadByRadioButn, &QRadioButton::clicked, this, &TJumpCondition::LoadByRadioButnClick);
    connect(LoadUpToRadioBtn, &QRadioButton::clicked, this, &TJumpCondition::LoadUpToRadioBtnClick);
    connect(StressUpToRadioBtn, &QRadioButton::clicked, this, &TJumpCondition::StressUpToRadioBtnClick);
    connect(DeforByRadioButn, &QRadioButton::clicked, this, &TJumpCondition::DeforByRadioButnClick);
    connect(DeforUpToRadioBtn, &QRadioButton::clicked, this, &TJumpCondition::DeforUpToRadioBtnClick);
    connect(StrainUpToRadioBtn, &QRadioButton::clicked, this, &TJumpCondition::StrainUpToRadioBtnClick);
    connect(HoldTimeRadioBtn, &QRadioButton::clicked, this, &TJumpCondition::HoldTimeRadioBtnClick);
    connect(LoadPeakUpToRadioBtn, &QRadioButton::clicked, this, &TJumpCondition::LoadPeakUpToRadioBtnClick);
    connect(OKBitBtn, &QPushButton::clicked, this, &TJumpCondition::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // AutoJumpCheckBox is still unchecked here, so both radio levels start disabled.
    applyEnabling();
}

// The stored option decides the radios on both levels. Its value goes into the matching edit,
// while the other edits keep the texts given by the constructor.
void TJumpCondition::FormShow()
{
    if (!step_)
        return;
    AutoJumpCheckBox->setChecked(step_->AutoJump);
    switch (step_->JumpOption) {
    case JumpOptionHoldTime:
        HoldTimeRadioBtn->setChecked(true);
        break;
    case JumpOptionStroke:
        StrokeUpToRadioBtn->setChecked(true);
        break;
    case JumpOptionLoad:
    case JumpOptionStress:
        // Both levels have to be set: the judgement here and the exact quantity below it. With the
        // second alone, chosenOption would still answer stroke.
        LoadByRadioButn->setChecked(true);
        (step_->JumpOption == JumpOptionLoad ? LoadUpToRadioBtn : StressUpToRadioBtn)->setChecked(true);
        break;
    case JumpOptionDefor:
    case JumpOptionStrain:
        DeforByRadioButn->setChecked(true);
        (step_->JumpOption == JumpOptionDefor ? DeforUpToRadioBtn : StrainUpToRadioBtn)->setChecked(true);
        break;
    case JumpOptionLoadDrop:
        LoadPeakUpToRadioBtn->setChecked(true);
        break;
    default:
        break; // none: the design choices stay
    }
    // An option outside the known ones has no edit, so its JumpValue is not shown.
    if (QLineEdit *edit = optionEdit(step_->JumpOption))
        edit->setText(StepNumberText(step_->JumpValue));
    applyEnabling();
}

// Asks a second-level pair only when its own judgement is checked, because each pair keeps a
// checked radio even while idle. With stroke chosen, a checked LoadUpToRadioBtn therefore has no
// effect. The state of AutoJumpCheckBox plays no part in the result.
int32_t TJumpCondition::chosenOption() const
{
    if (StrokeUpToRadioBtn->isChecked())
        return JumpOptionStroke;
    if (LoadByRadioButn->isChecked())
        return LoadUpToRadioBtn->isChecked() ? JumpOptionLoad : JumpOptionStress;
    if (DeforByRadioButn->isChecked())
        return DeforUpToRadioBtn->isChecked() ? JumpOptionDefor : JumpOptionStrain;
    if (HoldTimeRadioBtn->isChecked())
        return JumpOptionHoldTime;
    if (LoadPeakUpToRadioBtn->isChecked())
        return JumpOptionLoadDrop;
    return JumpOptionNone;
}

// Null means that the option has no number to edit; both callers test for it before use.
QLineEdit *TJumpCondition::optionEdit(int32_t option) const
{
    switch (option) {
    case JumpOptionHoldTime:
        return HoldTimeEdit;
    case JumpOptionStroke:
        return StrokeUpToEdit;
    case JumpOptionLoad:
        return LoadUpToEdit;
    case JumpOptionStress:
        return StressUpToEdit;
    case JumpOptionDefor:
        return DeforUpToEdit;
    case JumpOptionStrain:
        return StrainUpToEdit;
    case JumpOptionLoadDrop:
        return LoadPeakUpToEdit;
    default:
        return nullptr;
    }
}

// Derives the enabled states afresh from what is checked, with no memory of the previous choice,
// so it can run after any change.
void TJumpCondition::applyEnabling()
{
    const bool on = AutoJumpCheckBox->isChecked();
    for (QRadioButton *b :
         {StrokeUpToRadioBtn, LoadByRadioButn, DeforByRadioButn, HoldTimeRadioBtn, LoadPeakUpToRadioBtn})
        b->setEnabled(on);
    const bool load = on && LoadByRadioButn->isChecked();
    const bool defor = on && DeforByRadioButn->isChecked();
    LoadUpToRadioBtn->setEnabled(load);
    StressUpToRadioBtn->setEnabled(load);
    DeforUpToRadioBtn->setEnabled(defor);
    StrainUpToRadioBtn->setEnabled(defor);
    // With the box off the choice gives way to JumpOptionNone. That value must lie outside the
    // indexes of the table below, or an edit would stay enabled.
    const int32_t chosen = on ? chosenOption() : JumpOptionNone;
    // The index in this table is compared with the option value, so the order has to follow the
    // values of the option constants: index 0 serves hold time, 1 stroke, 2 load, and so on up to
    // 6 for load drop. An entry put in the wrong place would enable the edit of another option.
    const std::pair<QLineEdit *, QLabel *> fields[] = {
        {HoldTimeEdit, HoldTimeUnitLabel},         {StrokeUpToEdit, StrokeUpToUnitLabel},
        {LoadUpToEdit, LoadUpToUnitLabel},         {StressUpToEdit, StressUpToUnitLabel},
        {DeforUpToEdit, DeforUpToUnitLabel},       {StrainUpToEdit, StrainUpToUnitLabel},
        {LoadPeakUpToEdit, LoadPeakUpToUnitLabel},
    };
    for (int32_t option = 0; option < static_cast<int32_t>(std::size(fields)); ++option) {
        fields[option].first->setEnabled(option == chosen);
        fields[option].second->setEnabled(option == chosen);
    }
}

void TJumpCondition::AutoJumpCheckBoxClick()
{
    applyEnabling();
}
void TJumpCondition::StrokeUpToRadioBtnClick()
{
    applyEnabling();
}
void TJumpCondition::LoadByRadioButnClick()
{
    applyEnabling();
}
void TJumpCondition::LoadUpToRadioBtnClick()
{
    applyEnabling();
}
void TJumpCondition::StressUpToRadioBtnClick()
{
    applyEnabling();
}
void TJumpCondition::DeforByRadioButnClick()
{
    applyEnabling();
}
void TJumpCondition::DeforUpToRadioBtnClick()
{
    applyEnabling();
}
void TJumpCondition::StrainUpToRadioBtnClick()
{
    applyEnabling();
}
void TJumpCondition::HoldTimeRadioBtnClick()
{
    applyEnabling();
}
void TJumpCondition::LoadPeakUpToRadioBtnClick()
{
    applyEnabling();
}

void TJumpCondition::OKBitBtnClick()
{
    // The window without a step has nothing to store and just closes.
    if (!step_) {
        accept();
        return;
    }
    const int32_t option = chosenOption();
    std::optional<double> value;
    // An edit that yields no number ends the click before the first write, with the dialog still
    // open and the step unchanged. The test also runs with AutoJumpCheckBox off, since
    // chosenOption does not look at the box.
    if (QLineEdit *edit = optionEdit(option); edit && !(value = EditFloat(edit)))
        return;
    step_->AutoJump = AutoJumpCheckBox->isChecked();
    // Option and value are stored together or not at all. They are kept even with automatic
    // jumping off, so the next FormShow brings them back.
    if (value) {
        step_->JumpOption = option;
        step_->JumpValue = *value;
    }
    accept();
}
