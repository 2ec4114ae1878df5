#pragma once
// The configuration tool's window "配置工具箱": eight pages over the machine
// part of the settings file, opened behind the configuration password and
// written back on 确定.

#include "common/FileDialogRunner.h"
#include "common/SysPara.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TKovraDebug : public QDialog
{
    Q_OBJECT
public:
    explicit TKovraDebug(QWidget *parent = nullptr);
    ~TKovraDebug() override;

    // The tool's one record, the working copy of every page.
    std::unique_ptr<SYSPARA> sysParaOwner;
    SYSPARA *SysPara = nullptr;

    // Shows a dialog modally; tests answer it in place of a user.
    std::function<int(QDialog &)> runDialog;
    // Runs the sensor-file dialogs; tests choose a file in its place.
    FileDialogRunner runFileDialog = RunFileDialog;

    QTabWidget *PageControl;
    QWidget *SystemTabSheet, *LoadTabSheet, *DeforTabSheet, *LargeDeforTabSheet, *StrokeTabSheet,
        *CtrolTabSheet, *OptionTabSheet, *TestMethodTabSheet;

    // 系统
    QComboBox *MachineTypeComboBox;
    QComboBox *CardTypeComboBox;
    QLineEdit *TitleEdit;
    QLabel *CtrlModeLabel;
    QComboBox *CtrlModeComboBox;
    QGroupBox *MotorTypeGroupBox;
    QRadioButton *ServoMotorRadioBtn;
    QRadioButton *StepMotorRadioBtn;
    QGroupBox *PulseModeGroupBox;
    QRadioButton *SinglePulseRadioBtn;
    QRadioButton *DoublePulseRadioBtn;
    QPushButton *Button1;

    // 力传感器
    QComboBox *LoadSensorIndexComboBox;
    QComboBox *MaxLoadComboBox;
    QLabel *MaxLoadUnitLabel;
    QGroupBox *GroupBox4;
    QLabel *Label29;
    QLabel *UpLoadSoftwareAdjustLabel;
    QLabel *DownLoadSoftwareAdjustLabel;
    QLabel *LoadSoftwareAdjustOneLabel, *LoadSoftwareAdjustTwoLabel, *LoadSoftwareAdjustThreeLabel,
        *LoadSoftwareAdjustFourLabel, *LoadSoftwareAdjustFiveLabel, *LoadSoftwareAdjustSixLabel;
    QComboBox *LoadAmplifyOneComboBox;
    QLineEdit *LoadAmplifyTwoEdit, *LoadAmplifyThreeEdit, *LoadAmplifyFourEdit, *LoadAmplifyFiveEdit,
        *LoadAmplifySixEdit;
    QLineEdit *UpLoadSoftwareAdjustOneEdit, *UpLoadSoftwareAdjustTwoEdit, *UpLoadSoftwareAdjustThreeEdit,
        *UpLoadSoftwareAdjustFourEdit, *UpLoadSoftwareAdjustFiveEdit, *UpLoadSoftwareAdjustSixEdit;
    QLineEdit *DownLoadSoftwareAdjustOneEdit, *DownLoadSoftwareAdjustTwoEdit,
        *DownLoadSoftwareAdjustThreeEdit, *DownLoadSoftwareAdjustFourEdit, *DownLoadSoftwareAdjustFiveEdit,
        *DownLoadSoftwareAdjustSixEdit;
    QComboBox *LoadRangeComboBox;
    QPushButton *AddLoadItemBtn, *DelLoadItemBtn, *SaveLoadItemBtn;
    QPushButton *BitBtn6; // 调入传感器参数
    QPushButton *BitBtn7; // 输出传感器参数
    QFileDialog *LoadOpenDialog;
    QFileDialog *LoadSaveDialog;

    // 引伸计
    QComboBox *DeforSensorIndexComboBox;
    QLabel *MaxDeforTitleLabel;
    QComboBox *MaxDeforComboBox;
    QLabel *MaxDeforLabel;
    QLabel *ExtensometerRangeLabel;
    QComboBox *ExtensometerRangeComboBox;
    QLabel *ExtensometerRangeUnitLabel;
    QGroupBox *GroupBox5;
    QLabel *Label41;
    QLabel *Label42;
    QLabel *DeforSoftwareAdjustOneLabel, *DeforSoftwareAdjustTwoLabel, *DeforSoftwareAdjustThreeLabel,
        *DeforSoftwareAdjustFourLabel;
    QComboBox *DeforAmplifyOneComboBox;
    QLineEdit *DeforAmplifyTwoEdit, *DeforAmplifyThreeEdit, *DeforAmplifyFourEdit;
    QLineEdit *DeforSoftwareAdjustOneEdit, *DeforSoftwareAdjustTwoEdit, *DeforSoftwareAdjustThreeEdit,
        *DeforSoftwareAdjustFourEdit;
    QComboBox *DeforRangeComboBox;
    QPushButton *AddDeforItemBtn, *DelDeforItemBtn, *SaveDeforItemBtn;
    QPushButton *BitBtn8; // 调入传感器参数
    QPushButton *BitBtn9; // 输出传感器参数
    QFileDialog *DeforOpenDialog;
    QFileDialog *DeforSaveDialog;

    // 大变形
    QLineEdit *MaxLargeDeforEdit;
    QComboBox *LargeDeforPrecisionComboBox;
    QGroupBox *LargeDeforTypeGroupBox;
    QRadioButton *DoubleEncoderRadioBtn;
    QRadioButton *SingleEncoderRadioBtn;
    QRadioButton *StrokeSensorRadioBtn;
    QLabel *LargeDeforOnePerPulseLabel, *LargeDeforOnePerPulseUnitLabel;
    QLineEdit *LargeDeforOnePerPulseEdit;
    QLabel *LargeDeforTwoPerPulseLabel, *LargeDeforTwoPerPulseUnitLabel;
    QLineEdit *LargeDeforTwoPerPulseEdit;
    QLabel *LargeDeforStrokeAdjustLabel;
    QLineEdit *LargeDeforStrokeAdjustEdit;
    QCheckBox *UseLargeDeforCheckBox;

    // 位移
    QLineEdit *StrokePerPulseEdit;
    QLabel *StrokePerPulseUnitLabel;
    QCheckBox *StrokeToDeforCheckBox;

    // 控制
    QGroupBox *StrokeRateGroupBox, *LoadRateGroupBox, *DeforRateGroupBox;
    QLineEdit *MinStrokeRateEdit, *StrokeRateRangeNumEdit, *MaxStrokeRateEdit;
    QLabel *MinStrokeRateUnitLabel, *MaxStrokeRateUnitLabel;
    QLineEdit *MinLoadRateEdit, *LoadRateRangeNumEdit, *MaxLoadRateEdit;
    QLineEdit *MinDeforRateEdit, *DeforRateRangeNumEdit, *MaxDeforRateEdit;

    // 选项
    QCheckBox *LoginUserManagementCheckBox;
    QCheckBox *UpdateSwitchCheckBox;
    QCheckBox *ModifyAnalyzeDataCheckBox;
    QCheckBox *AutoZeroStrokeCheckBox;
    QCheckBox *DoubleSpaceCheckBox;
    QCheckBox *CompressDeforCheckBox;
    QCheckBox *CompressZeroLoadCheckBox;
    QCheckBox *RuptureToStopCheckBox;
    QGroupBox *AreaGroupBox;
    QRadioButton *AreaEffectiveRadioBtn;
    QLineEdit *AreaEffectiveEdit;
    QRadioButton *AeraPrecisionRadioBtn;
    QLineEdit *AeraPrecisionEdit;
    QCheckBox *UpDownReverseCheckBox;
    QCheckBox *SlippageStrokeCheckBox;

    // 试验方法
    QListWidget *TestMethodCheckListBox;

    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    // Allocates the record; false (after the message) when it cannot.
    bool FormCreate();
    // Reads the settings, asks for the password and fills the pages; runs
    // before the window is shown. False when the tool must end unseen.
    bool FormShow();
    void ReadMachineSettings();
    // False (after saying so) when the file could not be written.
    bool WriteMachineSettings();

    void Button1Click();
    // 确定: every field is checked first; a bad one is named and focused and
    // nothing is stored or written. False while the window stays open.
    bool BitBtn1Click();
    void BitBtn2Click();

    void MachineTypeComboBoxChange();
    void CardTypeComboBoxChange();
    void CtrlModeComboBoxChange();
    void DoubleEncoderRadioBtnClick();
    void SingleEncoderRadioBtnClick();
    void StrokeSensorRadioBtnClick();
    void AreaEffectiveRadioBtnClick();
    void AeraPrecisionRadioBtnClick();
    void DoubleSpaceCheckBoxClick();

    // Sensor pages.
    void LoadSensorIndexComboBoxDropDown();
    void DeforSensorIndexComboBoxDropDown();
    void LoadSensorIndexComboBoxChange();
    void DeforSensorIndexComboBoxChange();
    void LoadAmplifyOneComboBoxChange();
    void DeforAmplifyOneComboBoxChange();
    void LoadRangeComboBoxChange();
    void DeforRangeComboBoxChange();
    void AddLoadItemBtnClick();
    void AddDeforItemBtnClick();
    void SaveLoadItemBtnClick();
    void SaveDeforItemBtnClick();
    void DelLoadItemBtnClick();
    void DelDeforItemBtnClick();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    // Change marks: a field's font turns red while it differs from its slot.
    void MaxLoadComboBoxChange();
    void MaxDeforComboBoxChange();
    void ExtensometerRangeComboBoxChange();
    void markField(QWidget *field);
    void unmarkField(QWidget *field);
    static bool IsMarked(const QWidget *field);

    std::array<QLabel *, 6> loadColumnLabels() const;
    std::array<QWidget *, 6> loadGainFields() const;
    std::array<QLineEdit *, 6> upLoadEdits() const;
    std::array<QLineEdit *, 6> downLoadEdits() const;
    std::array<QLabel *, 4> deforColumnLabels() const;
    std::array<QWidget *, 4> deforGainFields() const;
    std::array<QLineEdit *, 4> deforEdits() const;

private:
    void createControls(); // KovraDebugLayout.cpp
    void connectHandlers();
    void fillPages();
    void setRadioEnabled(bool one, bool two, bool strokeSensor);
    void unmarkLoadFields();
    void unmarkDeforFields();
    // The file an export writes (after the overwrite question) or an import
    // reads; empty when the user gave up.
    QString chooseExportFile(QFileDialog &dialog);
    QString chooseImportFile(QFileDialog &dialog);
};

extern TKovraDebug *KovraDebug;

inline const QString OutOfMemoryText = QStringLiteral("内存不够！试验结果\r\n关闭无用程序!");
