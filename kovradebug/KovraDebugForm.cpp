/*
 * Drives the configuration window: it creates the settings record, loads it from the settings
 * file, asks for the password, fills the controls, and on 确定 converts, stores and writes them
 * back. The list from PageFields links controls to the record and serves both directions, filling
 * in two steps in FormShow and reading in BitBtn1Click. The remaining handlers keep dependent
 * controls in line with the current choice. FormCreate must have set SysPara before the handlers
 * that read it run, and FormShow must succeed before the controls show the stored settings.
 */
#include "kovradebug/KovraDebugForm.h"

#include "common/DebugPasswordForm.h"
#include "common/InputChecks.h"
#include "common/InstallDir.h"
#include "common/SettingsFile.h"
#include "kovradebug/DebugChangePasswordForm.h"
#include "kovradebug/MachineSettings.h"
#include "kovradebug/PageFields.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <new>

TKovraDebug *KovraDebug = nullptr;

TKovraDebug::TKovraDebug(QWidget *parent) : QDialog(parent)
{
    // FormShow and Button1Click open their dialogs through this member, so assigning another
    // callable changes how both are run.
    runDialog = [](QDialog &dialog) { return dialog.exec(); };
    // The controls must exist before they are connected. SysPara is set last, so nothing may
    // change the card type selection in between: its handler writes through that pointer.
    createControls();
    connectHandlers();
    FormCreate();
}

TKovraDebug::~TKovraDebug() = default;

bool TKovraDebug::FormCreate()
{
    // The nothrow form yields null instead of an exception, which allows the message below;
    // FormShow then refuses to start on the null SysPara. The global only borrows the record that
    // sysParaOwner holds.
    sysParaOwner.reset(new (std::nothrow) SYSPARA);
    SysPara = sysParaOwner.get();
    if (!SysPara) {
        MessageBox(OutOfMemoryText, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    return true;
}

void TKovraDebug::connectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, &TKovraDebug::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TKovraDebug::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TKovraDebug::BitBtn2Click);
    // currentIndexChanged also fires when code changes the selection, but not when the index set
    // is the one already shown. FormShow therefore calls the handlers itself after filling.
    connect(MachineTypeComboBox, &QComboBox::currentIndexChanged, this,
            &TKovraDebug::MachineTypeComboBoxChange);
    connect(CardTypeComboBox, &QComboBox::currentIndexChanged, this, &TKovraDebug::CardTypeComboBoxChange);
    connect(CtrlModeComboBox, &QComboBox::currentIndexChanged, this, &TKovraDebug::CtrlModeComboBoxChange);
    // clicked comes from the user's action and not from setChecked, so filling the radio buttons
    // from the record does not run these handlers.
    connect(DoubleEncoderRadioBtn, &QRadioButton::clicked, this, &TKovraDebug::DoubleEncoderRadioBtnClick);
    connect(SingleEncoderRadioBtn, &QRadioButton::clicked, this, &TKovraDebug::SingleEncoderRadioBtnClick);
    connect(StrokeSensorRadioBtn, &QRadioButton::clicked, this, &TKovraDebug::StrokeSensorRadioBtnClick);
    connect(AreaEffectiveRadioBtn, &QRadioButton::clicked, this, &TKovraDebug::AreaEffectiveRadioBtnClick);
    connect(AeraPrecisionRadioBtn, &QRadioButton::clicked, this, &TKovraDebug::AeraPrecisionRadioBtnClick);
    connect(DoubleSpaceCheckBox, &QCheckBox::clicked, this, &TKovraDebug::DoubleSpaceCheckBoxClick);

    // Key filters: the displacement per pulse takes a sign and a point, the
    // two area numbers whole numbers with a sign.
    NumericKeyFilter::install(StrokePerPulseEdit, true);
    NumericKeyFilter::install(AreaEffectiveEdit, true, false, false);
    NumericKeyFilter::install(AeraPrecisionEdit, true, false, false);

    connect(LoadAmplifyOneComboBox, &QComboBox::currentIndexChanged, this,
            &TKovraDebug::LoadAmplifyOneComboBoxChange);
    connect(DeforAmplifyOneComboBox, &QComboBox::currentIndexChanged, this,
            &TKovraDebug::DeforAmplifyOneComboBoxChange);
    connect(LoadRangeComboBox, &QComboBox::currentIndexChanged, this, &TKovraDebug::LoadRangeComboBoxChange);
    connect(DeforRangeComboBox, &QComboBox::currentIndexChanged, this,
            &TKovraDebug::DeforRangeComboBoxChange);
    // activated reports only picks by the user, including a repeated pick of the same slot; code
    // that sets the index must call the handler itself, as FormShow does.
    connect(LoadSensorIndexComboBox, &QComboBox::activated, this,
            &TKovraDebug::LoadSensorIndexComboBoxChange);
    connect(DeforSensorIndexComboBox, &QComboBox::activated, this,
            &TKovraDebug::DeforSensorIndexComboBoxChange);
    connect(AddLoadItemBtn, &QPushButton::clicked, this, &TKovraDebug::AddLoadItemBtnClick);
    connect(AddDeforItemBtn, &QPushButton::clicked, this, &TKovraDebug::AddDeforItemBtnClick);
    connect(SaveLoadItemBtn, &QPushButton::clicked, this, &TKovraDebug::SaveLoadItemBtnClick);
    connect(SaveDeforItemBtn, &QPushButton::clicked, this, &TKovraDebug::SaveDeforItemBtnClick);
    connect(DelLoadItemBtn, &QPushButton::clicked, this, &TKovraDebug::DelLoadItemBtnClick);
    connect(DelDeforItemBtn, &QPushButton::clicked, this, &TKovraDebug::DelDeforItemBtnClick);
    connect(BitBtn6, &QPushButton::clicked, this, &TKovraDebug::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TKovraDebug::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TKovraDebug::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TKovraDebug::BitBtn9Click);

    connect(MaxLoadComboBox, &QComboBox::currentTextChanged, this, &TKovraDebug::MaxLoadComboBoxChange);
    connect(MaxDeforComboBox, &QComboBox::currentTextChanged, this, &TKovraDebug::MaxDeforComboBoxChange);
    connect(ExtensometerRangeComboBox, &QComboBox::currentTextChanged, this,
            &TKovraDebug::ExtensometerRangeComboBoxChange);
    // Coefficient edits: each marks itself and filters the keys typed into it.
    std::vector<QLineEdit *> coefficients;
    for (QLineEdit *e : upLoadEdits())
        coefficients.push_back(e);
    for (QLineEdit *e : downLoadEdits())
        coefficients.push_back(e);
    for (QLineEdit *e : deforEdits())
        coefficients.push_back(e);
    for (QLineEdit *e : coefficients) {
        // The edit is captured by value, so each connection keeps its own pointer after the loop
        // variable and the vector are gone.
        connect(e, &QLineEdit::textChanged, this, [this, e] { markField(e); });
        NumericKeyFilter::install(e, true);
    }
}

void TKovraDebug::MaxLoadComboBoxChange()
{
    markField(MaxLoadComboBox);
}

void TKovraDebug::MaxDeforComboBoxChange()
{
    markField(MaxDeforComboBox);
}

void TKovraDebug::ExtensometerRangeComboBoxChange()
{
    markField(ExtensometerRangeComboBox);
}

void TKovraDebug::ReadMachineSettings()
{
    ReadMachineSettingsFile(SettingsFilePath(), *SysPara);
}

// The failure is reported here, so the caller only has to undo its changes and must not show a
// second message.
bool TKovraDebug::WriteMachineSettings()
{
    QString error;
    if (WriteMachineSettingsFile(SettingsFilePath(), *SysPara, &error))
        return true;
    MessageBox(QStringLiteral("设置文件写入失败，设置未保存：\n%1").arg(error), QStringLiteral("警告"),
               MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

// False means the window is not ready for use: no record, no usable installation directory, or a
// password dialog that is absent or was cancelled.
bool TKovraDebug::FormShow()
{
    if (!SysPara)
        return false;
    // Never fall back to a settings file in the system root; says so itself.
    if (!PrepareInstallDir())
        return false;
    ReadMachineSettings();

    // Cancelling the password dialog leaves FormShow at once. Accepting it with bDebugPasswordOk
    // still false puts the focus back in the field and asks again, without a limit on attempts.
    for (;;) {
        if (!DebugPasswordDlg || runDialog(*DebugPasswordDlg) != QDialog::Accepted)
            return false;
        if (bDebugPasswordOk)
            break;
        DebugPasswordDlg->PasswordEdit->setFocus();
    }

    // The list is built once and walked twice: System fields are filled first, then the handlers
    // and slot lists are run, and the Pages fields follow.
    const std::vector<PageField> fields = PageFields(*this);
    for (const PageField &f : fields)
        if (f.fill == PageField::FillStep::System)
            FillPageField(f);
    // Called outright because a stored index equal to the one already shown emits no signal.
    MachineTypeComboBoxChange();
    CardTypeComboBoxChange();

    // The slot lists hold the slots in use from the start, so that 添加 never
    // offers a slot in use.
    LoadSensorIndexComboBoxDropDown();
    // setCurrentIndex does not emit activated, so the slot's change handler has to be called on
    // the next line.
    LoadSensorIndexComboBox->setCurrentIndex(0);
    LoadSensorIndexComboBoxChange();
    LoadAmplifyOneComboBoxChange();
    DelLoadItemBtn->setEnabled(false);
    DeforSensorIndexComboBoxDropDown();
    DeforSensorIndexComboBox->setCurrentIndex(0);
    DeforSensorIndexComboBoxChange();
    DelDeforItemBtn->setEnabled(false);
    DeforAmplifyOneComboBoxChange();

    for (const PageField &f : fields)
        if (f.fill == PageField::FillStep::Pages)
            FillPageField(f);
    MachineTypeComboBoxChange();
    return true;
}

void TKovraDebug::Button1Click()
{
    if (DebugChangePassword)
        runDialog(*DebugChangePassword);
}

// Works in two passes: first every field is converted into values, then all are stored. If the
// third field is refused, two values have been collected and neither has reached the record.
bool TKovraDebug::BitBtn1Click()
{
    const std::vector<PageField> fields = PageFields(*this);
    std::vector<PageValue> values;
    values.reserve(fields.size());
    for (const PageField &f : fields) {
        QString error;
        PageValue value = ReadPageField(f, &error);
        if (!error.isEmpty()) {
            // The message comes first; after it is closed, the focus lands on the field to
            // correct.
            MessageBox(error, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
            // Show the page that holds the field, then the field.
            for (QWidget *w = f.control; w; w = w->parentWidget())
                if (PageControl->indexOf(w) >= 0) {
                    // The climb starts at the control itself and goes up through its parents until
                    // one is a tab of PageControl; indexOf gives -1 for the group boxes in
                    // between. A control outside the tabs runs the loop out and leaves the page as
                    // it is.
                    PageControl->setCurrentWidget(w);
                    break;
                }
            f.control->setFocus();
            return false;
        }
        values.push_back(std::move(value));
    }
    // Stored only once every field converted, so a refused 确定 leaves the record as it was.
    const SYSPARA before = *SysPara;
    // values[i] belongs to fields[i], because the first pass added exactly one value per field in
    // list order. Skipping a field there would shift all later values.
    for (size_t i = 0; i < fields.size(); ++i)
        StorePageValue(fields[i], values[i]);
    if (!WriteMachineSettings()) {
        *SysPara = before;
        // The copy has been put back, so the record again holds what it held before the click, and
        // the window stays open for another try.
        return false;
    }
    accept();
    return true;
}

void TKovraDebug::BitBtn2Click()
{
    reject();
}

void TKovraDebug::CardTypeComboBoxChange()
{
    // The list index itself is the stored card type, and it enters the record with the selection,
    // ahead of 确定.
    SysPara->CardType = CardTypeComboBox->currentIndex();
}

// Index 0 shows the motor and pulse groups with their buttons set from the record; other modes
// hide both groups and leave the record alone.
void TKovraDebug::CtrlModeComboBoxChange()
{
    if (CtrlModeComboBox->currentIndex() != 0) {
        MotorTypeGroupBox->setVisible(false);
        PulseModeGroupBox->setVisible(false);
        return;
    }
    MotorTypeGroupBox->setVisible(true);
    const bool stepper = SysPara->MotorType == 1;
    // Qt ignores unchecking the checked button of an exclusive group, so the call that passes true
    // is the one that moves the mark; both calls are needed to cover either motor type. A
    // MotorType other than 1 shows as servo.
    StepMotorRadioBtn->setChecked(stepper);
    ServoMotorRadioBtn->setChecked(!stepper);
    PulseModeGroupBox->setVisible(true);
    // A PulseMode other than 0 or 1 leaves both buttons as they were.
    if (SysPara->PulseMode == 0)
        SinglePulseRadioBtn->setChecked(true);
    else if (SysPara->PulseMode == 1)
        DoublePulseRadioBtn->setChecked(true);
}

// Each flag governs one input with its labels. The callers name all three, so a choice also
// switches off what the previous one enabled: going from double to single encoder changes (true,
// true, false) to (true, false, false).
void TKovraDebug::setRadioEnabled(bool one, bool two, bool strokeSensor)
{
    // The casts give labels and edits one common type, which the braced list needs for its element
    // type to be deduced.
    for (QWidget *w : {static_cast<QWidget *>(LargeDeforOnePerPulseLabel),
                       static_cast<QWidget *>(LargeDeforOnePerPulseEdit),
                       static_cast<QWidget *>(LargeDeforOnePerPulseUnitLabel)})
        w->setEnabled(one);
    for (QWidget *w : {static_cast<QWidget *>(LargeDeforTwoPerPulseLabel),
                       static_cast<QWidget *>(LargeDeforTwoPerPulseEdit),
                       static_cast<QWidget *>(LargeDeforTwoPerPulseUnitLabel)})
        w->setEnabled(two);
    LargeDeforStrokeAdjustLabel->setEnabled(strokeSensor);
    LargeDeforStrokeAdjustEdit->setEnabled(strokeSensor);
}

void TKovraDebug::DoubleEncoderRadioBtnClick()
{
    setRadioEnabled(true, true, false);
}

void TKovraDebug::SingleEncoderRadioBtnClick()
{
    setRadioEnabled(true, false, false);
}

void TKovraDebug::StrokeSensorRadioBtnClick()
{
    setRadioEnabled(false, false, true);
}

void TKovraDebug::AreaEffectiveRadioBtnClick()
{
    // A call while the button is unchecked changes nothing, so the handler can also be called
    // directly without swapping the two edits by mistake.
    if (!AreaEffectiveRadioBtn->isChecked())
        return;
    AreaEffectiveEdit->setEnabled(true);
    AeraPrecisionEdit->setEnabled(false);
}

void TKovraDebug::AeraPrecisionRadioBtnClick()
{
    if (!AeraPrecisionRadioBtn->isChecked())
        return;
    // Mirrors the handler above: exactly one of the two area edits is enabled after either choice.
    AreaEffectiveEdit->setEnabled(false);
    AeraPrecisionEdit->setEnabled(true);
}
