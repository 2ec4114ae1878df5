#pragma once
// The system settings dialog "系统设置" (menu "系统参数(&S)..."): break
// detection, contact, elongation after fracture, display, curve, protections,
// springs, extensometer removal, remote box, cupping speed change and the live
// network line, on six pages. Filled from the records at each opening; 确定
// checks every field, then stores them all and writes the settings file; a
// field that does not convert stores nothing and keeps the dialog open.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TDispCurve;
struct SYSPARA;

// The force-deformation chart's window to 0 .. StrainFullScale (X) and
// 0 .. StressFullScale (Y) at full scale, as the settings save leaves it.
void StressStrainRescale(TDispCurve &curve, const SYSPARA &sys);

class TConfigSysPara : public QDialog
{
    Q_OBJECT
public:
    explicit TConfigSysPara(QWidget *owner = nullptr);

    QTabWidget *PageControl1;
    QWidget *SysTabSheet, *TabSheet1, *TabSheet3, *TabSheet2, *SpringParaTabSheet, *OptionTabSheet;
    QPushButton *SaveBitBtn;   // 确定
    QPushButton *CancelBitBtn; // 取消

    // 系统
    QGroupBox *GroupBox2, *GroupBox3, *TouchGroupBox, *ProLoadToLuGroupBox;
    QLineEdit *RuptureStartValueEdit, *RuptureValueEdit, *RuptureScaleEdit, *RuptureValueToEdit;
    QRadioButton *RuptureValueRadioBtn, *RuptureScaleRadioBtn, *RuptureValueToRadioBtn;
    QLabel *RuptureValueUnitLabel, *RuptureValueToUnitLabel, *StrokeToDeforValueLabel;
    QLineEdit *StrokeToDeforValueEdit, *ProLoadToLuEdit, *SystemErrorEdit;
    QCheckBox *ShiftToNextCheckBox, *ShiftToDataPanelCheckBox, *MaxDeforToLuCheckBox;
    // 显示
    QComboBox *DisplayPeriodComboBox, *LoadPrecisionComboBox, *DeforPrecisionComboBox,
        *StrokePrecisionComboBox;
    QGroupBox *GroupBox1;
    QLabel *LoadPrecisionLabel, *StrokePrecisionLabel, *StrokePrecisionUnitLabel;
    QCheckBox *LoadPrecisionStateCheck, *DeforPrecisionStateCheck, *StrokePrecisionStateCheck;
    QCheckBox *LoadRangeStateCheck, *DeforRangeStateCheck, *SaveLoadRangeCheckBox, *SaveDeforRangeCheckBox;
    QCheckBox *LockInterfaceForTestCheckBox, *LockInterfaceForUpDownResetCheckBox;
    // 曲线
    QComboBox *CurveRefreshPeriodComboBox, *CurveHighSpeedPeriodComboBox, *CurveMaxPeriodComboBox,
        *MaxStrokeComboBox;
    QLabel *MaxStrokeLabel, *MaxStrokeUnitLabel;
    QCheckBox *CurveAxisAutoFitCheckBox, *HaveDrawCurveLoadCheckBox, *StressStrainCurveCheckBox;
    QGroupBox *GroupBox5;
    QRadioButton *CurveAxisAutoFitOneRadioBtn, *CurveAxisAutoFitTwoRadioBtn;
    QLineEdit *DrawCurveLoadEdit;
    // 保护
    QLineEdit *OverLoadRateEdit, *UnloadRateEdit, *RunLoadValueEdit, *tmpLoadTargetEdit;
    QPushButton *BrowseOverLoadBitBtn;
    QLabel *UnloadRateLabel, *UnloadRateUnitLabel, *RunLoadRateLabel, *RunLoadRateUnitLabel,
        *tmpLoadTargetLabel, *tmpLoadTargetUnitLabel;
    QCheckBox *tmpLoadTargetCheckBox, *UnloadRateCheckBox, *RunLoadValueCheckBox;
    // 弹簧
    QLabel *ProSpringLoadLabel, *StrokeRepairLabel, *StrokeRepairUnitLabel, *InitStrokeLabel,
        *InitStrokeUnitLabel;
    QLineEdit *SpringProLoadEdit, *StrokeRepairEdit, *InitStrokeEdit;
    // 选项
    QGroupBox *AutoTakeDeforGroupBox, *MetalsCuppingGroupBox;
    QCheckBox *AutoJumpTwoCheckBox, *AutoTakeDeforToStrokeCheckBox, *TelecontrolCheckBox,
        *SendDataForNetCheckBox;
    QRadioButton *AutoTakeDeforByDeforValueRadioBtn, *AutoTakeDeforByCalRadioBtn,
        *AutoTakeDeforByLoadValueRadioBtn;
    QLineEdit *DeforJumpValueEdit, *LoadJumpValueEdit;
    QLineEdit *MetalsCuppingAdjustToStrokeEdit, *MetalsCuppingAdjustToSpeedEdit,
        *MetalsCuppingAdjustZeroDeltaEdit;
    QLineEdit *IPAddrEdit;

    // Writes the settings file; true when it was written. The main window's
    // writer unless a test puts another in its place.
    std::function<bool()> writeSettings;

    // The fill: values, then enabling, force-unit captions and the layout by machine type.
    void FormShow();
    // 确定: every field checked, then stored in order, then the file written.
    void SaveBitBtnClick();

    void RuptureValueRadioBtnClick();
    void RuptureScaleRadioBtnClick();
    void RuptureValueToRadioBtnClick();
    void LoadPrecisionStateCheckClick();
    void DeforPrecisionStateCheckClick();
    void StrokePrecisionStateCheckClick();
    void AutoJumpTwoCheckBoxClick();
    void SendDataForNetCheckBoxClick();
    void BrowseOverLoadBitBtnClick();
    // The operator's edit of the present position (spring machines): the
    // counted displacement restarts here and InitialStroke takes the text.
    void InitStrokeEditChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildSystemPage();
    void buildDisplayPage();
    void buildCurvePage();
    void buildProtectionPage();
    void buildSpringPage();
    void buildOptionPage();
    void installKeyFilters();
    void placeEditsInBlanks();
    void connectHandlers();

    void fillValues();
    void applyEnabling();
    void applyCaptions();
    void applyLayout();

    QString initStrokeText_; // the position edit's text as last taken
    QLabel *cuppingStrokeLabel_ = nullptr;
};
