#pragma once
// The analysis settings dialog "分析设置": the elastic-slope method and points,
// the A value's step and end, the yield thresholds, the proof and
// total-extension percentages and the three curve-preprocessing switches,
// saved into the settings file through the main window's settings writer.
// One instance lives from start-up (the analysis board's button); the main
// menu makes its own for one showing.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TAnalyzeConfigPara : public QDialog
{
    Q_OBJECT
public:
    explicit TAnalyzeConfigPara(QWidget *parent = nullptr);
    ~TAnalyzeConfigPara() override;

    QGroupBox *ERadioGroup;
    QButtonGroup *ERadioButtons; // ids 0 .. 2 in item order
    QLineEdit *FirstForceEdit;
    QLineEdit *SecondForceEdit;
    QLineEdit *StrokeIntervalEdit;
    QLineEdit *EndPointForAEdit;
    QLineEdit *perMaxEdit;
    QLineEdit *UpYeildSwitchEdit;
    QLabel *PpLabel;
    QComboBox *RpComboBox;
    QComboBox *Rp1ComboBox;
    QLabel *PtLabel;
    QComboBox *RtComboBox;
    QCheckBox *CurveCutSpineCheckBox;
    QCheckBox *CurveSlipMeanCheckBox;
    QCheckBox *CurveInterCheckBox;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    // The radio group's item index, -1 when none is selected.
    int ERadioGroupItemIndex() const;
    void SetERadioGroupItemIndex(int index);

    void FormShow();
    // Stores every control into the records and writes the settings file; a
    // text that does not convert stores nothing, says so and keeps the dialog
    // open (false).
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
};

// The instance created at start-up.
extern TAnalyzeConfigPara *AnalyzeConfigPara;
