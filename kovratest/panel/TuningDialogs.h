#pragma once
// The administrator's tuning windows: the three PID sets as numbers
// (TPIDPara), their gains on scroll bars while a test runs (TPIDParaAdjust),
// the stepper's set on scroll bars (TStepMotorPIDParaAdjust), and the stepper
// drive's start ramp and control period with a trial run (TAdjustStepMotor).
//
// The PID sets and the control period reach the tick whole through
// SetControlTuning. Every dialog checks all its numbers before it stores any.

#include "common/SysPara.h"
#include "kovratest/control/ControlCommand.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QToolButton;

// Writes the settings file with the controller settings in force (those a
// command still carries included), through the main window's link as every
// settings write does (window position, live displacement, the analysis
// board's marks).
bool WriteSettingsWithTuning();

class TPIDPara : public QDialog
{
    Q_OBJECT
public:
    explicit TPIDPara(QWidget *parent = nullptr);

    // Rows stroke, load, deformation; columns P, I, D, IOff, IFull.
    std::array<std::array<QLineEdit *, 5>, 3> edits{};
    QPushButton *SaveBitBtn;
    QPushButton *CancelBitBtn;

    void FormShow();
    // Stores the fifteen numbers and closes; a text that is no number is
    // reported at its edit and nothing is stored.
    void SaveBitBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// Scroll bars over gains: field = position x scale. Placing the bars when the
// window opens changes nothing; only a bar the operator moves sets its field.
class PidBarDialog : public QDialog
{
    Q_OBJECT
public:
    QTabWidget *PIDPageControl;
    QPushButton *SaveBitBtn;
    QPushButton *CancelBitBtn;
    std::function<bool()> saveSettings = WriteSettingsWithTuning;

    QScrollBar *bar(const char *name) const;
    QLabel *label(const char *name) const;

    // Writes the settings file and closes. Cancel closes; moved values stay.
    void SaveBitBtnClick();
    void CancelBitBtnClick();

protected:
    PidBarDialog(QWidget *parent, const QStringList &pages);
    void addBar(int page, const char *caption, const char *barName, const char *labelName, int maximum,
                double scale, std::function<double &()> field, const char *initial);
    // Bars placed from the fields, labels showing them; no field changes.
    void placeBars();
    // A field changed by a bar: hand it on.
    virtual void fieldChanged() = 0;

private:
    struct Bar
    {
        QScrollBar *bar;
        QLabel *label;
        double scale;
        std::function<double &()> field;
    };
    std::vector<Bar> bars_;
    bool placing_ = false;
};

class TPIDParaAdjust : public PidBarDialog
{
    Q_OBJECT
public:
    explicit TPIDParaAdjust(QWidget *parent = nullptr);
    void FormShow();
    // The page of the panel's displacement, force or deformation page, else 0.
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void fieldChanged() override;

private:
    ControlTuning tuning_;
};

// StepPID is kept for the settings file; the control does not use it.
class TStepMotorPIDParaAdjust : public PidBarDialog
{
    Q_OBJECT
public:
    explicit TStepMotorPIDParaAdjust(QWidget *parent = nullptr);
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    void fieldChanged() override {}
};

// Stops a run of the drive that no control state drives (the stepper trial's
// 运行, 上升 and 下降): the jog flags cleared, the ramp back at its start, the
// drive stopped at once. The trial's own 停止, and the panel's stops when they
// find neither a test nor a control state.
void StopDriveOutsideControl();

class TAdjustStepMotor : public QDialog
{
    Q_OBJECT
public:
    explicit TAdjustStepMotor(QWidget *parent = nullptr);

    QLineEdit *InitSpeedEdit;
    QLineEdit *TargetSpeedEdit;
    QLineEdit *AcSpeedEdit;
    QLineEdit *CtrlPeriodEdit;
    QLineEdit *VoSpeedEdit;
    QPushButton *ApplayBitBtn;
    QPushButton *BitBtn1;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    std::function<bool()> saveSettings = WriteSettingsWithTuning;

    void FormShow();
    // "生效": false (a message said why, nothing stored) when a number does
    // not convert or the control period is outside 2 ... 999 ms.
    bool ApplayBitBtnClick();
    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void SpeedButton4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void jog(int direction);
};
